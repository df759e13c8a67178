#pragma once

#include "shell/FGReinforcementItem.h"

#include <QListWidget>

#include <cstdint>
#include <string>
#include <vector>

class QPainter;

// The reinforcements still to come, earliest first: each row the unit's
// symbol, its arrival window and how many units come and how. Rows go once
// their reinforcement has arrived.
class FGReinforcementListControl final : public QListWidget
{
public:
    static constexpr int kControlId = 2535;
    static constexpr int kNeverArrives = 5;
    // The symbol's cell, as in the other unit lists.
    static constexpr int kIconWidth = 36;
    static constexpr int kIconHeight = 33;

    explicit FGReinforcementListControl(QWidget* parent);

    // Fills the list from a schedule (its object ID; 0 for none) with its
    // reinforcements, listing those that will come before the end. The same
    // schedule again changes nothing: the arrivals keep the list up to date.
    void Fill(std::int32_t scheduleID, std::vector<FGReinforcementItem> reinforcements, FPDateTime end);
    // Drops the rows whose arrival lies before now.
    void RemoveArrived(FPDateTime now);
    const FGReinforcementItem* GetSelectedReinforcement() const;
    const std::vector<FGReinforcementItem>& GetItems() const noexcept { return m_items; }
    std::int32_t GetScheduleID() const noexcept { return m_scheduleID; }

    // The row's two lines: the arrival window, and the count with the way.
    static std::string ArrivalText(const FGReinforcementItem& item, FPDateTime start);
    static std::string CountText(const FGReinforcementItem& item);

    void DrawItemContent(QPainter& painter, const QRect& rect, int index);
    QSize GetTextSize() const noexcept { return m_textSize; }
    QSize sizeHint() const override;

private:
    bool m_filled = false;
    std::int32_t m_scheduleID = 0;
    std::vector<FGReinforcementItem> m_items;
    QSize m_textSize;
    FPDateTime m_start;
};
