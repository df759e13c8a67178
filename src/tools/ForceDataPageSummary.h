#pragma once

#include "tools/ForceDataPage.h"

#include <cstdint>

// The Summary page: command, establishment, superior, figures, status, strength, the eight unit ratings, deployment, staff and history.
class ForceDataPageSummary final : public ForceDataPage
{
public:
    explicit ForceDataPageSummary(ForceDataWindow& window);

    // The name of a unit status as the page shows it; empty outside the table.
    static const char* StatusName(std::int32_t status);
    // "Remove From Map": the displayed status becomes Inactive.
    void RemoveFromMap();

protected:
    void BuildControls(QGridLayout& grid, int row) override;
    bool InitPage() override;
    void DoDataExchange(DataExchange& exchange) override;
};
