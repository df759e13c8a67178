/*
 * Builds the open orders of a plan as sorted rows and draws them in a list. BuildItems filters the
 * orders, gives them their texts and sorts them; Refill then stores the result in m_items and adds
 * one list row for each entry. Row number and m_items index must stay the same, because the row
 * delegate passes its row to DrawItemContent and GetSelectedTask looks the current row up there.
 * The delegate also takes its row size from the line size measured in the constructor.
 */
#include "shell/FGTaskListBoxControl.h"

#include "estab/EstabForce.h"
#include "mapview/Win32TaskIcons.h"

#include <QPainter>
#include <QStyledItemDelegate>

#include <algorithm>

namespace
{
// Draws the rows for the list: the delegate adds only the selection background and leaves icon and
// text to DrawItemContent. The list is its parent and so deletes it; m_list cannot outlive its
// target.
class FGTaskRowDelegate final : public QStyledItemDelegate
{
public:
    explicit FGTaskRowDelegate(FGTaskListBoxControl* list) : QStyledItemDelegate(list), m_list(list) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // DrawItemContent changes the pen, and the view paints its rows with one shared painter,
        // so the state is put back after each row.
        painter->save();
        if (option.state & QStyle::State_Selected)
            painter->fillRect(option.rect, QColor(40, 70, 110));
        m_list->DrawItemContent(*painter, option.rect, index.row());
        painter->restore();
    }
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override
    {
        const QSize line = m_list->GetLineSize();
        return QSize(line.width() + FGTaskListBoxControl::kIconWidth + 4,
                     std::max(line.height(), FGTaskListBoxControl::kIconHeight + 1));
    }

private:
    FGTaskListBoxControl* m_list;
};

// Unset times sort last.
bool FGTaskEarlier(FPDateTime a, FPDateTime b)
{
    // If just one time is set, that one comes first; two unset times go on to the plain
    // comparison. The result stays a consistent ordering, as the sort requires.
    if (a.IsSet() != b.IsSet())
        return a.IsSet();
    return a < b;
}
} // namespace

FGTaskListBoxControl::FGTaskListBoxControl(QWidget* parent) : QListWidget(parent)
{
    setObjectName(QStringLiteral("control%1").arg(kControlId));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The view may measure one row and use its size for the others, which holds because the
    // delegate's sizeHint ignores the index.
    setUniformItemSizes(true);
    QPalette colours = palette();
    colours.setColor(QPalette::Base, QColor(24, 28, 20));
    setPalette(colours);
    setItemDelegate(new FGTaskRowDelegate(this));
    const QFontMetrics metrics(font());
    m_lineSize = QSize(metrics.averageCharWidth() * 40, metrics.height() + 2);
}

const char* FGTaskListBoxControl::GetTaskTypeText(std::int32_t type)
{
    return GetTaskTypeName(type);
}

bool FGTaskListBoxControl::IsOpen(const FGTaskItem& item, FPDateTime now)
{
    // Status 3 is not refused here, so an abandoned order stays listed until its end time passes.
    if (item.status == 0 || item.taskType == kHoldTaskType)
        return false;
    // An unset end or an unset current time counts as not ended. An order that ends exactly now is
    // still open.
    return !item.endTime.IsSet() || !now.IsSet() || item.endTime >= now;
}

std::vector<FGTaskItem> FGTaskListBoxControl::BuildItems(std::vector<FGTaskItem> orders, FPDateTime now)
{
    std::vector<FGTaskItem> items;
    for (FGTaskItem& order : orders) {
        if (!IsOpen(order, now))
            continue;
        // The text is built before the move, while the order still holds its unit name.
        order.text = order.unitName + " " + GetTaskTypeText(order.taskType);
        items.push_back(std::move(order));
    }
    // With equal starts, the one with less time left (the sooner end) first.
    std::stable_sort(items.begin(), items.end(), [](const FGTaskItem& a, const FGTaskItem& b) {
        if (a.startAt != b.startAt)
            return FGTaskEarlier(a.startAt, b.startAt);
        // Orders equal in both times keep the sequence they came in, since the sort is stable.
        return FGTaskEarlier(a.endTime, b.endTime);
    });
    return items;
}

bool FGTaskListBoxControl::StatusColour(std::int32_t status, std::uint32_t& colour)
{
    // Red is the lowest byte: 0x0000FF is pure red, and 0xC0FFFF has red 255, green 255 and blue
    // 192, a pale yellow. For an unknown status the colour is left untouched and the caller uses
    // the palette's text colour.
    switch (status) {
    case 0: colour = 0x86B4B4; return true;
    case 1: colour = 0x00FF80; return true;
    case 2: colour = 0xC0FFFF; return true;
    case 3: colour = 0x0000FF; return true;
    default: return false;
    }
}

void FGTaskListBoxControl::Refill(std::vector<FGTaskItem> items,
                                  const std::function<bool(const FGTaskItem&)>& selectedOnMap)
{
    // Read before clear, which drops the current row.
    const int before = currentRow();
    m_items = std::move(items);
    clear();
    int selected = -1;
    for (std::size_t i = 0; i < m_items.size(); ++i) {
        addItem(QString::fromStdString(m_items[i].text));
        // The first match wins, and the test is not called for later rows. An empty function
        // selects nothing.
        if (selected < 0 && selectedOnMap && selectedOnMap(m_items[i]))
            selected = static_cast<int>(i);
    }
    if (selected >= 0) {
        setCurrentRow(selected);
        // Scrolls only if the selected row number has changed: from row 2 to row 5 it does, from 5
        // to 5 it does not.
        if (selected != before)
            scrollToItem(item(selected));
    } else {
        setCurrentRow(-1);
        clearSelection();
    }
}

const FGTaskItem* FGTaskListBoxControl::GetSelectedTask() const
{
    const int row = currentRow();
    // The current row need not be selected: a click with Ctrl can deselect it and leave it
    // current. The pointer returned points into m_items, so it is good only until the next Refill.
    if (row < 0 || static_cast<std::size_t>(row) >= m_items.size() || currentItem() == nullptr ||
        !currentItem()->isSelected())
        return nullptr;
    return &m_items[static_cast<std::size_t>(row)];
}

QSize FGTaskListBoxControl::sizeHint() const
{
    // The same row height as the delegate's; the hint makes room for 16 such rows.
    const int rowHeight = std::max(m_lineSize.height(), kIconHeight + 1);
    return QSize(m_lineSize.width() + kIconWidth + 4 + 2 * frameWidth() + 18, rowHeight * 16 + 2 * frameWidth());
}

void FGTaskListBoxControl::DrawItemContent(QPainter& painter, const QRect& rect, int index)
{
    if (index < 0 || static_cast<std::size_t>(index) >= m_items.size())
        return;
    const FGTaskItem& row = m_items[static_cast<std::size_t>(index)];
    std::uint32_t colour = 0;
    if (StatusColour(row.status, colour))
        painter.setPen(QColor(static_cast<int>(colour & 0xFF), static_cast<int>((colour >> 8) & 0xFF),
                              static_cast<int>((colour >> 16) & 0xFF)));
    else
        painter.setPen(palette().color(QPalette::Text));
    // QRect::right is left + width - 1. With a row from 0 to 199, the icon ends at 14 and the text
    // runs from 19 for 181 pixels, to 199. In a row too narrow for both, the text width stops at
    // 0.
    const QRect icon(rect.left(), rect.top(), kIconWidth, rect.height());
    const QRect text(icon.right() + 1 + 4, rect.top(), std::max(0, rect.right() - icon.right() - 4), rect.height());
    painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, QString::fromStdString(row.text));
    Win32TaskIcons::GetInstance().DrawTaskIcon(painter, QPoint(icon.left(), icon.top()), row.taskType, 0);
}
