#pragma once

#include "tools/ForceDataPage.h"

// The Supply page: initial unit levels and quantities of ammunition, basics and fuel, a base's initial depot levels, and the ammunition list.
class ForceDataPageSupply final : public ForceDataPage
{
public:
    explicit ForceDataPageSupply(ForceDataWindow& window);

    void RefreshPage() override;

protected:
    void BuildControls(QGridLayout& grid, int row) override;
    void DoDataExchange(DataExchange& exchange) override;
};
