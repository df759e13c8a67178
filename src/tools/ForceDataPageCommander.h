#pragma once

#include "tools/ForceDataPage.h"

// The Commander page: the commander's name, rank, five ratings and biography.
class ForceDataPageCommander final : public ForceDataPage
{
public:
    explicit ForceDataPageCommander(ForceDataWindow& window);

protected:
    void BuildControls(QGridLayout& grid, int row) override;
    bool InitPage() override;
    void DoDataExchange(DataExchange& exchange) override;
};
