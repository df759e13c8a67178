/*
 * Keeps the scenario entries in a vector beside list rows that carry empty text, and paints a row
 * from the entry at the same index. The constructor installs a delegate that hands painting to
 * DrawItem with the row number. Append and Clear change rows and entries together, while Sort
 * reorders the entries alone and asks for a repaint. A row number therefore names a different
 * entry after a sort, and callers must look it up again in GetEntries.
 */
#include "shell/GNScenarioListControl.h"

#include <QPainter>
#include <QStyledItemDelegate>

#include <algorithm>
#include <string_view>

namespace
{
class GNScenarioListDelegate final : public QStyledItemDelegate
{
public:
    GNScenarioListDelegate(const GNScenarioListControl& list, QObject* parent)
        : QStyledItemDelegate(parent), m_list(list)
    {
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        m_list.DrawItem(*painter, option.rect, index.row(), (option.state & QStyle::State_Selected) != 0);
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        // The rows' own text is empty, so the height is held to at least one line of the font plus
        // six pixels for the text DrawItem paints.
        size.setHeight(std::max(size.height(), option.fontMetrics.height() + 6));
        return size;
    }

private:
    // Borrowed: the delegate is owned by the list widget, so the control must live as long as that
    // widget can paint.
    const GNScenarioListControl& m_list;
};
} // namespace

GNScenarioListControl::GNScenarioListControl(KXDialog& dialog, std::int32_t id, QListWidget* list)
    : KXListBoxWidget(dialog, id, list)
{
    list->setItemDelegate(new GNScenarioListDelegate(*this, list));
}

void GNScenarioListControl::Clear()
{
    // Rows go before their entries, so no row is left pointing past the end of the vector.
    DeleteAllItems();
    m_entries.clear();
}

void GNScenarioListControl::Append(Entry entry)
{
    // The entry is stored first, so it is there as soon as its row can be painted.
    m_entries.push_back(std::move(entry));
    AddItem("");
}

// Walks both titles at once with separate positions, since equal numbers may differ in width. "Map
// 007" comes before "Map 12" because "7" is shorter than "12"; "Map 7" and "Map 007" rank as
// equal.
bool GNScenarioListControl::TitleBefore(const std::string& a, const std::string& b)
{
    const auto digit = [](char c) { return c >= '0' && c <= '9'; };
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < a.size() && j < b.size()) {
        if (digit(a[i]) && digit(b[j])) {
            // Numbers by value, however long: without their leading zeros,
            // the shorter is the smaller, and equal lengths compare as text.
            std::size_t endA = i;
            std::size_t endB = j;
            while (endA < a.size() && digit(a[endA]))
                ++endA;
            while (endB < b.size() && digit(b[endB]))
                ++endB;
            std::size_t startA = i;
            std::size_t startB = j;
            // Stops at the last digit, so "000" becomes "0" and not an empty number.
            while (startA + 1 < endA && a[startA] == '0')
                ++startA;
            while (startB + 1 < endB && b[startB] == '0')
                ++startB;
            const std::string_view numberA(a.data() + startA, endA - startA);
            const std::string_view numberB(b.data() + startB, endB - startB);
            if (numberA.size() != numberB.size())
                return numberA.size() < numberB.size();
            if (numberA != numberB)
                return numberA < numberB;
            i = endA;
            j = endB;
            continue;
        }
        // Compared as unsigned, so bytes above 127 sort after ASCII even where char is signed.
        if (a[i] != b[j])
            return static_cast<unsigned char>(a[i]) < static_cast<unsigned char>(b[j]);
        ++i;
        ++j;
    }
    // One title has run out: the one with less left comes first, as "Map" before "Map 2". Equal
    // remainders give false, which the sort needs for equal titles.
    return a.size() - i < b.size() - j;
}

void GNScenarioListControl::Sort(std::int32_t choice)
{
    // Entries with equal keys keep their earlier order: sorting by title and then by length leaves
    // scenarios of one length in title order.
    std::stable_sort(m_entries.begin(), m_entries.end(), [choice](const Entry& a, const Entry& b) {
        switch (choice) {
        case 1:
            return a.startMinutes < b.startMinutes;
        case 2:
            return a.lengthMinutes < b.lengthMinutes;
        case 3:
            return a.unitCount < b.unitCount;
        default:
            return TitleBefore(a.title, b.title);
        }
    });
    if (QListWidget* list = GetWidget())
        list->viewport()->update();
}

void GNScenarioListControl::DrawItem(QPainter& painter, const QRect& rect, std::int32_t item, bool selected) const
{
    if (item < 0 || static_cast<std::size_t>(item) >= m_entries.size())
        return;
    const Entry& entry = m_entries[static_cast<std::size_t>(item)];
    painter.save();
    if (selected)
        painter.fillRect(rect.adjusted(-4, -2, 4, 2), QColor(0x46, 0x46, 0x3C));
    painter.setPen(selected ? QColor(255, 240, 200) : QColor(20, 20, 20));
    const int top = rect.top();
    const int height = rect.height();
    const int flags = Qt::AlignVCenter | Qt::TextSingleLine;
    painter.drawText(QRect(rect.left(), top, 256, height), flags | Qt::AlignLeft, QString::fromStdString(entry.title));
    painter.drawText(QRect(rect.left() + 256, top, 128, height), flags | Qt::AlignLeft,
                     QString::fromStdString(entry.startText));
    painter.drawText(QRect(rect.left() + 384, top, 128, height), flags | Qt::AlignLeft,
                     QString::fromStdString(entry.lengthText));
    // The count ends two pixels short of the row's right edge: in a row from 0 to 639 the column
    // is 125 wide. Narrower rows clamp to zero instead of a negative width.
    painter.drawText(QRect(rect.left() + 512, top, std::max(0, rect.right() - 2 - (rect.left() + 512)), height),
                     flags | Qt::AlignRight, QString::fromStdString(entry.unitCountText));
    painter.restore();
}
