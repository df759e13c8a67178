/*
 * Builds, measures and paints the list of objectives with their percentages and bars. BuildItems
 * turns a side's figures into sorted rows with chain flags and shares; Refill puts such rows into
 * the widget and restores the selection. For painting, the delegate calls DrawItemContent, which
 * takes its rectangles from LayOutRow. Widget row n always stands for m_items[n], and m_textSize,
 * set by MeasureRows, gives the row height to both the delegate and sizeHint.
 */
#include "shell/FGObjectiveListBoxControl.h"

#include <QPainter>
#include <QStyledItemDelegate>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace
{
// Paints each row through the list's own drawing.
class FGObjectiveRowDelegate final : public QStyledItemDelegate
{
public:
    explicit FGObjectiveRowDelegate(FGObjectiveListBoxControl* list) : QStyledItemDelegate(list), m_list(list) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // DrawItemContent changes pen and brush; the restore keeps them from reaching the next
        // row. The base paint is not called, so the selection is filled in here.
        painter->save();
        if (option.state & QStyle::State_Selected)
            painter->fillRect(option.rect, QColor(40, 70, 110));
        m_list->DrawItemContent(*painter, option.rect, index.row());
        painter->restore();
    }
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override
    {
        // A list that fits its holder asks for no width of its own: its rows
        // take the viewport's width and cut their names to it.
        const int width = m_list->IsFittingWidth() ? 1 : m_list->GetTextSize().width() + 10;
        return QSize(width, m_list->GetTextSize().height());
    }

private:
    // Also the delegate's parent, so it is there as long as the delegate is used.
    FGObjectiveListBoxControl* m_list;
};

// When the earlier H-hour comes first; an unset time counts as the latest.
bool FGObjectiveStartsSooner(const FGObjectiveItem& a, const FGObjectiveItem& b)
{
    // The "Destroy the Enemy" row counts as having no time, whatever its hHour holds.
    const bool aSet = a.hHour.IsSet() && !a.IsDestroyTheEnemy();
    const bool bSet = b.hHour.IsSet() && !b.IsDestroyTheEnemy();
    if (aSet != bSet)
        return aSet;
    if (aSet && a.hHour != b.hHour)
        return a.hHour < b.hHour;
    // With equal or unset times the row worth more comes first. The comparison must stay strict,
    // as the sort requires; full ties keep their incoming order.
    return a.points > b.points;
}
} // namespace

FGObjectiveListBoxControl::FGObjectiveListBoxControl(QWidget* parent, bool fitWidth)
    : QListWidget(parent), m_fitWidth(fitWidth)
{
    setObjectName(QStringLiteral("control%1").arg(kControlId));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Holds because the delegate's size hint does not depend on the row.
    setUniformItemSizes(true);
    QPalette colours = palette();
    colours.setColor(QPalette::Base, QColor(24, 28, 20));
    setPalette(colours);
    setItemDelegate(new FGObjectiveRowDelegate(this));
    // Gives m_textSize a value before the first Refill, from the fixed name alone.
    MeasureRows({});
}

QColor FGObjectiveListBoxControl::ColourOf(std::uint32_t colour)
{
    // The low byte is red: 0x80FFFF becomes red 255, green 255 and blue 128.
    return QColor(static_cast<int>(colour & 0xFF), static_cast<int>((colour >> 8) & 0xFF),
                  static_cast<int>((colour >> 16) & 0xFF));
}

std::uint32_t FGObjectiveListBoxControl::TextColourOf(const FGObjectiveItem& item)
{
    // Held wins over active, and a row that is not live is idle even when held.
    if (item.live && item.held)
        return kHeldColour;
    if (item.live && item.active)
        return kOpenColour;
    return kIdleColour;
}

std::string FGObjectiveListBoxControl::PercentText(double share)
{
    // The share comes from points in the scenario's file: a damaged file can
    // make it anything, and a conversion of a value beyond int is undefined.
    double percent = 100.0 * share + 0.5;
    // Tested before the clamp, which would let a NaN through. Adding 0.5 above rounds to the
    // nearest whole: a share of 0.125 becomes 13.0 and shows 13.
    if (!std::isfinite(percent))
        percent = 0.0;
    percent = std::clamp(percent, 0.0, 999999.0);
    return std::to_string(static_cast<int>(percent));
}

int FGObjectiveListBoxControl::BarFill(int insideHeight, std::uint32_t earned, std::uint32_t points)
{
    if (points == 0 || insideHeight <= 0)
        return 0;
    // Earning more than the points fills the bar and no more. With 12 pixels inside and 5 of 8
    // points, 12 * 0.625 + 0.5 gives 8.
    const double part = std::min(1.0, static_cast<double>(earned) / static_cast<double>(points));
    return std::clamp(static_cast<int>(insideHeight * part + 0.5), 0, insideHeight);
}

std::vector<FGObjectiveItem> FGObjectiveListBoxControl::BuildItems(const SideFigures& side,
                                                                   std::vector<FGObjectiveItem> objectives)
{
    std::vector<FGObjectiveItem> items;
    items.reserve(objectives.size() + 1);
    FGObjectiveItem destroy;
    destroy.name = kDestroyTheEnemy;
    // Raised to 0 before the cast, since -1 would turn into 4294967295 points.
    destroy.points = static_cast<std::uint32_t>(std::max(side.destroyEnemyPoints, 0));
    destroy.earned = static_cast<std::uint32_t>(std::max(side.destroyEnemyEarned, 0));
    destroy.chain = -1;
    items.push_back(destroy);
    for (FGObjectiveItem& objective : objectives) {
        objective.chainHead = false;
        objective.chainMember = false;
        // Only the row made above may carry -1, because IsDestroyTheEnemy tests nothing else.
        if (objective.chain < 0)
            objective.chain = 0;
        items.push_back(std::move(objective));
    }
    // Two stable sorts in this order: the second groups by chain and keeps the time order inside
    // each group. Chain 2 at 06:00, no chain at 09:00 and chain 2 at 05:00 end as no chain, chain
    // 2 at 05:00, chain 2 at 06:00, with "Destroy the Enemy" (-1) ahead of them all.
    std::stable_sort(items.begin(), items.end(), FGObjectiveStartsSooner);
    std::stable_sort(items.begin(), items.end(),
                     [](const FGObjectiveItem& a, const FGObjectiveItem& b) { return a.chain < b.chain; });
    for (std::size_t i = 0; i < items.size(); ++i) {
        // A row already claimed by an earlier one cannot become a head, so each chain has one
        // head, its first row. A chain number borne by a single row sets neither flag, and the row
        // is drawn like an unchained one.
        if (items[i].chainMember || items[i].chain <= 0)
            continue;
        for (std::size_t j = i + 1; j < items.size(); ++j)
            if (items[j].chain == items[i].chain) {
                items[i].chainHead = true;
                items[j].chainMember = true;
            }
    }
    for (FGObjectiveItem& item : items) {
        // Also keeps the division below from a total of zero.
        if (side.totalPoints < 1) {
            item.share = 0.0;
            continue;
        }
        double points = item.points;
        // Each row of a chain gets the whole chain's part: rows of 30 and 20 points out of 200
        // both hold 0.25.
        if (item.chainHead || item.chainMember) {
            points = 0.0;
            for (const FGObjectiveItem& other : items)
                if (other.chain == item.chain)
                    points += other.points;
        }
        item.share = points / side.totalPoints;
    }
    return items;
}

void FGObjectiveListBoxControl::MeasureRows(const std::vector<FGObjectiveItem>& items)
{
    std::string longest = kDestroyTheEnemy;
    for (const FGObjectiveItem& item : items)
        if (item.name.size() > longest.size())
            longest = item.name;
    const QFontMetrics metrics(font());
    // The suffix reserves room for the mark and a four-digit figure beside the longest name. This
    // has to come before the width is set at the end, which sizeHint works out from m_textSize.
    const QSize size = metrics.size(Qt::TextSingleLine, QString::fromStdString(longest + " AE 9999"));
    // Room for the chain's tick before a name.
    m_textSize = QSize(size.width() + 9, size.height() + 2);
    if (m_fitWidth) {
        // Room at least for a few letters of a name beside the percentage
        // and the bar; the rest of a long name is in its row's tooltip.
        const int least =
            metrics.horizontalAdvance(QStringLiteral("Destroy... AE 9999")) + kBarWidth + 2 * frameWidth() + 28;
        setMinimumWidth(least);
        return;
    }
    // Every name whole: the list is as wide as its longest row.
    setMinimumWidth(sizeHint().width());
}

void FGObjectiveListBoxControl::Refill(std::vector<FGObjectiveItem> items, const SideFigures& side,
                                       const std::function<bool(const FGObjectiveItem&)>& selectedOnMap)
{
    // Whatever is needed of the old selection is read first: previous points into m_items, which
    // is replaced below, and clear() removes the rows.
    const int before = currentRow();
    const FGObjectiveItem* previous = GetSelectedObjective();
    const bool destroyWasSelected = previous != nullptr && previous->IsDestroyTheEnemy();
    // An objective with no place on the map cannot be picked there: its row
    // stays selected as "Destroy the Enemy" does.
    const std::int32_t unmarkedKey =
        previous != nullptr && !previous->IsDestroyTheEnemy() && previous->taskKey == 0 ? previous->conditionKey : 0;
    m_items = std::move(items);
    m_side = side;
    MeasureRows(m_items);
    clear();
    int selected = -1;
    for (std::size_t i = 0; i < m_items.size(); ++i) {
        addItem(QString::fromStdString(m_items[i].name));
        // The whole name, wherever the row has to cut it.
        item(static_cast<int>(i))->setToolTip(QString::fromStdString(m_items[i].name));
        // The first row the map reports as selected wins, ahead of the row selected before the
        // refill.
        if (selected < 0 && !m_items[i].IsDestroyTheEnemy() && selectedOnMap && selectedOnMap(m_items[i]))
            selected = static_cast<int>(i);
    }
    // Only with nothing picked on the map does the old selection return, and only for rows the map
    // cannot select.
    if (selected < 0 && (destroyWasSelected || unmarkedKey != 0))
        for (std::size_t i = 0; i < m_items.size(); ++i)
            if ((destroyWasSelected && m_items[i].IsDestroyTheEnemy()) ||
                (unmarkedKey != 0 && m_items[i].taskKey == 0 && m_items[i].conditionKey == unmarkedKey))
                selected = static_cast<int>(i);
    if (selected >= 0) {
        setCurrentRow(selected);
        // No scroll is asked for when the selection keeps its row number.
        if (selected != before)
            scrollToItem(item(selected));
    } else {
        setCurrentRow(-1);
        clearSelection();
    }
    // The size hint depends on the number of rows, so the layout has to ask for it again.
    updateGeometry();
}

const FGObjectiveItem* FGObjectiveListBoxControl::GetSelectedObjective() const
{
    const int row = currentRow();
    if (row < 0 || static_cast<std::size_t>(row) >= m_items.size() || currentItem() == nullptr ||
        !currentItem()->isSelected())
        return nullptr;
    // Points into m_items and is good only until the next Refill.
    return &m_items[static_cast<std::size_t>(row)];
}

QSize FGObjectiveListBoxControl::sizeHint() const
{
    // At least 10 rows high, otherwise one spare row: 3 items ask for 10, 14 items for 15.
    const int rows = std::max<int>(10, static_cast<int>(m_items.size()) + 1);
    const int width = m_fitWidth ? minimumWidth() : m_textSize.width() + 10 + 2 * frameWidth() + 18;
    return QSize(width, rows * m_textSize.height() + 2 * frameWidth());
}

QString FGObjectiveListBoxControl::ElideName(const QFontMetrics& metrics, const QString& name, int width)
{
    if (metrics.horizontalAdvance(name) <= width)
        return name;
    static const QString dots = QStringLiteral("...");
    // Tries the longest cut first, so the first that fits keeps the most letters. Trimming closes
    // the gap before the dots: "Hill 10" cut after the space becomes "Hill...".
    for (qsizetype length = name.size() - 1; length > 0; --length) {
        // Never half of a character outside the basic plane.
        if (name.at(length - 1).isHighSurrogate())
            continue;
        const QString shown = name.left(length).trimmed() + dots;
        if (metrics.horizontalAdvance(shown) <= width)
            return shown;
    }
    // Not even one letter fits: the dots alone, or nothing if they are too wide as well.
    return metrics.horizontalAdvance(dots) <= width ? dots : QString();
}

FGObjectiveListBoxControl::RowLayout FGObjectiveListBoxControl::LayOutRow(const QFontMetrics& metrics,
                                                                          const QRect& rect, int index) const
{
    RowLayout layout;
    if (index < 0 || static_cast<std::size_t>(index) >= m_items.size())
        return layout;
    const FGObjectiveItem& row = m_items[static_cast<std::size_t>(index)];
    const QRect bar(rect.right() - kBarWidth, rect.top() + 2, kBarWidth, std::max(0, rect.height() - 4));
    // Ends 4 pixels short of the bar's column, and does so for a later chain row too, though that
    // row gets no bar.
    const QRect textArea(rect.left(), rect.top(), std::max(0, bar.left() - 4 - rect.left()), rect.height());
    // A later row of a chain shares its first row's percentage and bar.
    if (!row.chainMember) {
        layout.bar = bar;
        layout.percentText = QString::fromStdString((row.ae ? "AE " : "") + PercentText(row.share));
    } else if (row.ae) {
        // Under the "AE" of the chain's first row.
        layout.percentText = QStringLiteral("AE     ");
    }
    int percentWidth = 0;
    if (!layout.percentText.isEmpty()) {
        percentWidth = metrics.horizontalAdvance(layout.percentText);
        layout.percent =
            QRect(textArea.left() + textArea.width() - percentWidth, rect.top(), percentWidth, rect.height());
    }
    const int nameLeft = row.chainHead || row.chainMember ? rect.left() + 9 : textArea.left();
    const int gap = percentWidth > 0 ? 6 : 0;
    // In a text area 150 wide with a percentage of 30, the percentage starts at 120 and the name
    // ends at 150 - 30 - 6 = 114; a chained name starts at 9 and has 105 left.
    const int nameRight = textArea.left() + textArea.width() - percentWidth - gap;
    layout.name = QRect(nameLeft, rect.top(), std::max(0, nameRight - nameLeft), rect.height());
    layout.shownName = ElideName(metrics, QString::fromStdString(row.name), layout.name.width());
    return layout;
}

void FGObjectiveListBoxControl::DrawItemContent(QPainter& painter, const QRect& rect, int index)
{
    if (index < 0 || static_cast<std::size_t>(index) >= m_items.size())
        return;
    FGObjectiveItem& row = m_items[static_cast<std::size_t>(index)];
    // Measured with the painter's own font, so the cut name fits as it is drawn.
    const RowLayout layout = LayOutRow(QFontMetrics(painter.font()), rect, index);
    const int middle = rect.top() + rect.height() / 2;
    row.connectorY = middle;
    if (row.chainHead || row.chainMember) {
        painter.setPen(QPen(ColourOf(kChainColour), 1));
        // A head draws just its tick. A later row also draws up to the middle of the row above,
        // which belongs to the same chain because BuildItems sorts by chain.
        int from = middle;
        if (row.chainMember && index > 0)
            from = visualItemRect(item(index - 1)).center().y();
        painter.drawLine(rect.left(), from, rect.left(), middle);
        painter.drawLine(rect.left(), middle, rect.left() + 5, middle);
    }
    painter.setPen(ColourOf(TextColourOf(row)));
    const int flags = Qt::AlignVCenter | Qt::TextSingleLine;
    painter.drawText(layout.name, Qt::AlignLeft | flags, layout.shownName);
    if (!layout.percentText.isEmpty())
        painter.drawText(layout.percent, Qt::AlignRight | flags, layout.percentText);
    // Left empty by LayOutRow for later rows of a chain, which end here.
    if (layout.bar.isEmpty())
        return;
    painter.setPen(ColourOf(kBarFrameColour));
    painter.setBrush(Qt::NoBrush);
    // drawRect with a one-pixel pen reaches one pixel beyond the rectangle's width and height;
    // shrunk by 1, the frame stays within the bar.
    painter.drawRect(layout.bar.adjusted(0, 0, -1, -1));
    const QRect inside = layout.bar.adjusted(1, 1, -1, -1);
    painter.fillRect(inside, ColourOf(kBarEmptyColour));
    const int filled = BarFill(inside.height(), row.earned, row.points);
    // Grows from the bottom: with the inside from 3 to 14 and 8 filled, it starts at 14 - 8 + 1 =
    // 7 and covers 7 to 14.
    if (filled > 0)
        painter.fillRect(QRect(inside.left(), inside.bottom() - filled + 1, inside.width(), filled),
                         ColourOf(kBarEarnedColour));
}
