#pragma once

#include "shell/FGTaskItem.h"

#include <QListWidget>

#include <cstdint>
#include <functional>
#include <vector>

class QPainter;

// The open orders of the player's plan, soonest first: each row the task
// type's icon and the unit's name with the task's, coloured by its status
// (grey done, green under way, yellow to come, red abandoned).
class FGTaskListBoxControl final : public QListWidget
{
public:
    static constexpr int kControlId = 6817;
    static constexpr int kHoldTaskType = 12;
    static constexpr int kIconWidth = 15;
    static constexpr int kIconHeight = 16;

    explicit FGTaskListBoxControl(QWidget* parent);

    // The name of a task type (0 to 26); empty for any other.
    static const char* GetTaskTypeText(std::int32_t type);
    // Whether an order is still to be carried out at the time: not done,
    // not ended, and no Hold.
    static bool IsOpen(const FGTaskItem& item, FPDateTime now);
    // The open orders with their texts, by start time, then the one with
    // less time left first.
    static std::vector<FGTaskItem> BuildItems(std::vector<FGTaskItem> orders, FPDateTime now);
    // A row's colour (0x00BBGGRR); false for a status without one.
    static bool StatusColour(std::int32_t status, std::uint32_t& colour);

    // Puts the rows in; the row whose order's marker the test says is
    // selected on the map becomes the selected row.
    void Refill(std::vector<FGTaskItem> items, const std::function<bool(const FGTaskItem&)>& selectedOnMap);
    const FGTaskItem* GetSelectedTask() const;
    const std::vector<FGTaskItem>& GetItems() const noexcept { return m_items; }
    QSize GetLineSize() const noexcept { return m_lineSize; }

    void DrawItemContent(QPainter& painter, const QRect& rect, int index);
    QSize sizeHint() const override;

private:
    std::vector<FGTaskItem> m_items;
    QSize m_lineSize;
};
