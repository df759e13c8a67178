/*
 * Copies a unit's recent actions out of its record and shows one list item for each. Fill rebuilds
 * the items and m_actions together, so a row number indexes both. The delegate paints from
 * m_actions by that number, not from the item's text, which lets it put the time and the action in
 * separate columns.
 */
#include "shell/FGForceActionListControl.h"

#include "mapview/GameTimeText.h"

#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>

#include <algorithm>
#include <array>

namespace
{
// The index is the action kind, so the order is fixed: kind 0 reads "Resting" and kind 45
// "Resupply Suspended". A name put in the middle would shift the meaning of those after it.
constexpr std::array<const char*, 46> kUnitActionNames = {
    "Resting",          "Bypassing",           "Force Marching",        "Withdrawing",
    "Bunkering Down",   "Reorging",            "Attacking",             "Probing",
    "Change Formation", "Change Facing",       "Retreating",            "Routing",
    "New Orders",       "Engaging",            "Under Fire",            "Being Bombarded",
    "Air Strike",       "Taking Casualties",   "Surrendering",          "Falling Back",
    "Securing Objective", "Resupply Requested", "Resupply On Way",      "Resupply Arrived",
    "Resupply Aborted", "Changing Firebase",   "Calling Off Attack",    "Waking up",
    "SlowingDown",      "SecureReplanning",    "LaunchingCounterAttack", "DelayReplanning",
    "Recovering",       "ChangingDepotLoc",    "AbsorbingIndependents", "Halting",
    "Replanning All",   "Refueling",           "Cribbing Attack",       "Ending Assault",
    "Stalled and Waiting", "Stalled and Replanning", "Recalcing Route", "Redistributing Ammo",
    "Resupply Wiped Out", "Resupply Suspended"};

// Draws a log row: the time cell, then the action.
class ActionRowPainter final : public QStyledItemDelegate
{
public:
    explicit ActionRowPainter(const FGForceActionListControl& list) : QStyledItemDelegate(nullptr), m_list(list) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const auto& actions = m_list.GetActions();
        // A row without a stored action is left blank rather than read past the end of the vector.
        if (index.row() < 0 || index.row() >= static_cast<int>(actions.size()))
            return;
        const GameAnimForceData::Action& action = actions[static_cast<std::size_t>(index.row())];
        painter->save();
        if ((option.state & QStyle::State_Selected) != 0)
            painter->fillRect(option.rect, option.palette.highlight());
        painter->setPen(option.palette.text().color());
        QRect time = option.rect;
        time.setWidth(FGForceActionListControl::kTimeCellWidth);
        QRect text = option.rect;
        // A QRect's right() is its last column inside, hence the 1: in a row starting at x 0 the
        // time covers 0 to 63 and the action starts at 64.
        text.setLeft(time.right() + 1);
        painter->drawText(time.adjusted(2, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                          QString::fromStdString(GameTimeText::Format(action.time)));
        painter->drawText(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                          QString::fromLatin1(FGForceActionListControl::GetActionName(action.kind)));
        painter->restore();
    }

private:
    const FGForceActionListControl& m_list;
};
} // namespace

FGForceActionListControl::FGForceActionListControl(QWidget* parent) : QListWidget(parent)
{
    setItemDelegate(new ActionRowPainter(*this));
    // The view does not take ownership of a delegate, so the list is made its parent and deletes
    // it.
    itemDelegate()->setParent(this);
    setUniformItemSizes(true);
}

const char* FGForceActionListControl::GetActionName(std::int32_t kind)
{
    // The kind comes from the record unchecked, so both ends are tested before it is used as an
    // index.
    return kind >= 0 && kind < static_cast<std::int32_t>(kUnitActionNames.size())
               ? kUnitActionNames[static_cast<std::size_t>(kind)]
               : "";
}

void FGForceActionListControl::Fill(const GameAnimForceData& data)
{
    clear();
    m_actions.clear();
    // The record's count is the model's; never read past what it keeps.
    const int count = std::clamp<int>(data.GetActionCount(), 0, GameAnimForceData::kActionCapacity);
    // Walks backwards: with a count of 3 it copies actions 2, 1 and 0 into rows 0, 1 and 2. The
    // action is stored before its item is added, so a row has its action from the start.
    for (int i = count - 1; i >= 0; --i) {
        const GameAnimForceData::Action& action = data.GetActions()[static_cast<std::size_t>(i)];
        m_actions.push_back(action);
        // This text is not what is drawn, but the delegate overrides paint alone, so the row's
        // size hint still comes from it.
        addItem(QString::fromStdString(GameTimeText::Format(action.time)) + QStringLiteral("  ") +
                QString::fromLatin1(GetActionName(action.kind)));
    }
}

void FGForceActionListControl::SetScrollPosition(int position)
{
    verticalScrollBar()->setValue(position);
}
