#pragma once

#include "foundation/FPPoint.h"

#include <QListWidget>

#include <cstdint>
#include <string>
#include <vector>

// One row of the message log: what a report shows and where it leads. The
// sender is kept by its object IDs, never by a pointer, so a row outlives
// the unit it names without reaching freed memory.
struct FGMessageItem
{
    std::uint32_t colour = 0; // 0x00BBGGRR
    std::int32_t unitClassID = 0;
    std::int32_t unitObjectID = 0; // 0: no sender
    FPPoint<std::int32_t> location{-1, -1};
    std::string text;
    std::int32_t category = 0;
};

// The reports as coloured, word-wrapped lines, oldest at the top; each
// urgency can be hidden. A new visible line scrolls the list to its end
// unless the player is dragging the scroll bar.
class FGMessageListControl final : public QListWidget
{
public:
    static constexpr int kControlId = 6695;

    explicit FGMessageListControl(QWidget* parent);

    void AddMessage(const FGMessageItem& item);
    void SetFilter(bool flash, bool urgent, bool routine);
    // The item of the selected row, or null.
    const FGMessageItem* GetSelectedMessage() const;
    const std::vector<FGMessageItem>& GetItems() const noexcept { return m_items; }
    bool IsShown(std::int32_t category) const;

private:
    std::vector<FGMessageItem> m_items;
    bool m_showFlash = true;
    bool m_showUrgent = true;
    bool m_showRoutine = true;
};
