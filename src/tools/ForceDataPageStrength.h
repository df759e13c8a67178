#pragma once

#include "tools/ForceDataPage.h"

// The Strength page: personnel, share of establishment, the equipment list and, for a unit that carries bridges, its bridge count.
class ForceDataPageStrength final : public ForceDataPage
{
public:
    explicit ForceDataPageStrength(ForceDataWindow& window);

    void RefreshPage() override;

protected:
    void BuildControls(QGridLayout& grid, int row) override;
    void DoDataExchange(DataExchange& exchange) override;
};
