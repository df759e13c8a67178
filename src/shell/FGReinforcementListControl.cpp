/*
 * Lists reinforcements as two-line painted rows held in two parallel stores: m_items with the
 * figures, and the Qt items that carry selection and row count. Row n of one must be row n of the
 * other, so Fill and RemoveArrived change both together. Fill filters, sorts and stores one
 * schedule; later calls for that schedule are ignored, and RemoveArrived thins the list as time
 * goes on. Painting runs from Qt through the delegate to DrawItemContent, which looks the figures
 * up by row number.
 */
#include "shell/FGReinforcementListControl.h"

#include "anim/GameAnimForceObject.h"
#include "mapview/GameTimeText.h"
#include "scenario/ScenScenario.h"

#include <QPainter>
#include <QStyledItemDelegate>

#include <algorithm>

namespace
{
class FGReinforcementRowDelegate final : public QStyledItemDelegate
{
public:
    explicit FGReinforcementRowDelegate(FGReinforcementListControl* list) : QStyledItemDelegate(list), m_list(list) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        painter->save();
        if (option.state & QStyle::State_Selected)
            painter->fillRect(option.rect, option.palette.color(QPalette::Highlight));
        m_list->DrawItemContent(*painter, option.rect, index.row());
        painter->restore();
    }
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override
    {
        // Keep this height rule equal to the one in the list's sizeHint(); with uniform item sizes
        // Qt measures one row for all.
        return QSize(FGReinforcementListControl::kIconWidth + m_list->GetTextSize().width() + 2,
                     std::max(FGReinforcementListControl::kIconHeight, m_list->GetTextSize().height()));
    }

private:
    FGReinforcementListControl* m_list;
};
} // namespace

FGReinforcementListControl::FGReinforcementListControl(QWidget* parent) : QListWidget(parent)
{
    setObjectName(QStringLiteral("control%1").arg(kControlId));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setUniformItemSizes(true);
    setItemDelegate(new FGReinforcementRowDelegate(this));
    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    std::string end = scenario != nullptr ? GameTimeText::Format(scenario->GetEndTime()) : std::string();
    if (end.empty())
        end = "D99, 23:59";
    const QFontMetrics metrics(font());
    // Two end times joined stand for the longest arrival window; the fixed text above replaces an
    // end time that is missing or formats to nothing.
    const QSize time = metrics.size(Qt::TextSingleLine, QString::fromStdString(end + " - " + end));
    const QSize count = metrics.size(Qt::TextSingleLine, QStringLiteral("9999 Units by Parachute"));
    // The 12 spare pixels cover the second line's indent: that line starts 12 pixels past the icon
    // cell, so the sample count text still ends inside the row.
    m_textSize = QSize(std::max(time.width(), count.width()) + 12, time.height() + count.height());
}

std::string FGReinforcementListControl::ArrivalText(const FGReinforcementItem& item, FPDateTime start)
{
    const auto format = [start](FPDateTime time) {
        return start.IsSet() ? GameTimeText::Format(time, start) : GameTimeText::Format(time);
    };
    std::string text = format(item.earliestArrival);
    if (item.latestArrival != item.earliestArrival)
        text += " - " + format(item.latestArrival);
    return text;
}

std::string FGReinforcementListControl::CountText(const FGReinforcementItem& item)
{
    // One unit of type 2 gives "1 Unit by Parachute"; twelve of type 1 give "12 Units", with no
    // way named.
    std::string text = item.unitCount == 1 ? std::string("1 Unit") : std::to_string(item.unitCount) + " Units";
    switch (item.arrivalType) {
    case 2: text += " by Parachute"; break;
    case 3: text += " by Glider"; break;
    case 4: text += " by Aircraft"; break;
    case 6: text += " by Bad Para"; break;
    default: break;
    }
    return text;
}

void FGReinforcementListControl::Fill(std::int32_t scheduleID, std::vector<FGReinforcementItem> reinforcements,
                                      FPDateTime end)
{
    // m_filled lets the very first call through even for schedule 0, which equals the initial
    // m_scheduleID. On a repeat, the new reinforcements and end are ignored.
    if (m_filled && scheduleID == m_scheduleID)
        return;
    m_filled = true;
    m_scheduleID = scheduleID;
    m_items.clear();
    clear();
    if (const ScenScenario* scenario = ScenScenario::GetCurrentScenario())
        m_start = scenario->GetStartTime();
    if (scheduleID == 0)
        return;
    std::vector<FGReinforcementItem> kept;
    // The event time decides whether a row is listed, and an event exactly at the end is left out.
    // An unset end cuts nothing.
    for (FGReinforcementItem& item : reinforcements)
        if (item.arrivalType != kNeverArrives && item.eventTime.IsSet() && (!end.IsSet() || item.eventTime < end))
            kept.push_back(std::move(item));
    // Stable, so rows with the same arrival window keep the schedule's order.
    std::stable_sort(kept.begin(), kept.end(), [](const FGReinforcementItem& a, const FGReinforcementItem& b) {
        if (a.earliestArrival != b.earliestArrival)
            return a.earliestArrival < b.earliestArrival;
        return a.latestArrival < b.latestArrival;
    });
    for (FGReinforcementItem& item : kept) {
        addItem(QString::fromStdString(item.name));
        m_items.push_back(std::move(item));
    }
}

void FGReinforcementListControl::RemoveArrived(FPDateTime now)
{
    if (!now.IsSet())
        return;
    // After a removal the next row moves into this number, so the index advances only past kept
    // rows. An event exactly at now stays until a later call.
    for (std::size_t row = 0; row < m_items.size();) {
        if (m_items[row].eventTime < now) {
            m_items.erase(m_items.begin() + static_cast<std::ptrdiff_t>(row));
            // takeItem() hands the item over to the caller, hence the delete.
            delete takeItem(static_cast<int>(row));
            continue;
        }
        ++row;
    }
}

// The pointer leads into m_items: use it at once, as Fill and RemoveArrived invalidate it.
const FGReinforcementItem* FGReinforcementListControl::GetSelectedReinforcement() const
{
    const int row = currentRow();
    // Qt can keep a current row that is no longer selected, so both are tested.
    if (row < 0 || static_cast<std::size_t>(row) >= m_items.size() || currentItem() == nullptr ||
        !currentItem()->isSelected())
        return nullptr;
    return &m_items[static_cast<std::size_t>(row)];
}

QSize FGReinforcementListControl::sizeHint() const
{
    const int rowHeight = std::max(kIconHeight, m_textSize.height());
    // With text 150 x 30 and a frame of 1, this gives 36 + 150 + 2 + 2 + 18 = 208 wide and 33 * 7
    // + 2 = 233 high.
    return QSize(kIconWidth + m_textSize.width() + 2 + 2 * frameWidth() + 18, rowHeight * 7 + 2 * frameWidth());
}

void FGReinforcementListControl::DrawItemContent(QPainter& painter, const QRect& rect, int index)
{
    if (index < 0 || static_cast<std::size_t>(index) >= m_items.size())
        return;
    const FGReinforcementItem& row = m_items[static_cast<std::size_t>(index)];
    const QFontMetrics metrics(painter.font());
    const int lineHeight = metrics.height();
    painter.setPen(palette().color(QPalette::Text));
    const QRect first(rect.left() + kIconWidth + 2, rect.top(), m_textSize.width(), lineHeight);
    painter.drawText(first, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     QString::fromStdString(ArrivalText(row, m_start)));
    const QRect second(rect.left() + kIconWidth + 12, rect.top() + kIconHeight / 2, m_textSize.width(),
                       std::max(lineHeight, rect.bottom() - rect.top() - kIconHeight / 2));
    painter.drawText(second, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                     QString::fromStdString(CountText(row)));
    // The unit's symbol: a framed box in its side's colour with the crossed
    // lines of a line unit.
    const QRect icon(rect.left() + 3, rect.top() + 5, kIconWidth - 8, kIconHeight - 12);
    // Kept when the unit has no live map object to give a side colour.
    QColor fill(90, 120, 170);
    if (const GameAnimForceObject* object = GameAnimForceObject::FindLive(row.unitClassID, row.unitObjectID)) {
        const FPColor colour = object->GetData().GetPrimaryColour();
        fill = QColor(colour.GetRed(), colour.GetGreen(), colour.GetBlue());
    }
    painter.fillRect(icon, fill);
    painter.setPen(Qt::black);
    painter.drawRect(icon);
    painter.drawLine(icon.topLeft(), icon.bottomRight());
    painter.drawLine(icon.bottomLeft(), icon.topRight());
}
