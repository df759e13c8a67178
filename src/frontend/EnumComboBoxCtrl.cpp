/*
 * Shows an enumeration in a combo box whose Qt rows are identical placeholders, while names and
 * values stay in the caller's table. Three numberings meet here: the value, the table index and
 * the visible row, which skips hidden entries; the lookup methods convert between them. m_value is
 * the authority, and the current row merely follows it, being -1 when the value is hidden or
 * unlisted. The number of Qt rows must equal the number of entries not hidden, or drawing and
 * choosing would hit the wrong entry.
 */
#include "frontend/EnumComboBoxCtrl.h"

#include "frontend/DataExchange.h"

#include <QAbstractItemView>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QStylePainter>

#include <algorithm>

namespace
{
constexpr const char* kEnumPlaceholder = "Enum Item";

// Rows are placeholders: each is drawn from the control's table by its row.
class EnumComboRowDelegate final : public QStyledItemDelegate
{
public:
    explicit EnumComboRowDelegate(const EnumComboBoxCtrl& combo) : QStyledItemDelegate(nullptr), m_combo(combo) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const int row = index.row();
        const int tableIndex = m_combo.TableIndexOfVisible(row);
        const bool separator = tableIndex >= 0 && m_combo.IsSeparator(tableIndex);
        // A separator is never highlighted, even when the mouse or keyboard is on it.
        const bool selected = (option.state & QStyle::State_Selected) != 0 && !separator;
        const QPalette& palette = option.palette;
        painter->save();
        painter->fillRect(option.rect, palette.color(selected ? QPalette::Highlight : QPalette::Base));
        painter->setPen(palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
        m_combo.DrawItemContent(*painter, row, option.rect);
        painter->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const int row = index.row();
        const int tableIndex = m_combo.TableIndexOfVisible(row);
        if (tableIndex >= 0 && m_combo.IsSeparator(tableIndex))
            return QSize(option.rect.width(), m_combo.GetSeparatorHeight());
        // Never shorter than the text, whatever the font.
        return QSize(option.rect.width(), std::max(m_combo.RowHeight(row), option.fontMetrics.height() + 2));
    }

private:
    const EnumComboBoxCtrl& m_combo;
};
} // namespace

// m_hidden runs parallel to the table, one flag per entry, and everything starts out shown.
EnumComboBoxCtrl::EnumComboBoxCtrl(std::span<const EnumComboEntry> table, QWidget* parent)
    : QComboBox(parent), m_table(table), m_hidden(table.size(), 0), m_value(table.empty() ? 0 : table.front().value)
{
    auto* delegate = new EnumComboRowDelegate(*this);
    delegate->setParent(this);
    setItemDelegate(delegate);
    for (std::size_t entry = 0; entry < m_table.size(); ++entry)
        addItem(QString::fromLatin1(kEnumPlaceholder));
    setCurrentIndex(VisibleIndexOfValue(m_value));
    // Qt emits activated for the user's choice only, so setCurrentIndex calls made by the code do
    // not change m_value through this path.
    connect(this, &QComboBox::activated, this, [this](int row) { OnRowChosen(row); });
}

EnumComboBoxCtrl::~EnumComboBoxCtrl() = default;

void EnumComboBoxCtrl::SelectValue(std::int32_t value)
{
    setCurrentIndex(VisibleIndexOfValue(value));
    m_value = value;
    // The row index may stay the same, for example -1 for two unlisted values, yet a disabled box
    // draws by value and so needs the repaint.
    update();
}

int EnumComboBoxCtrl::TableIndexOfVisible(int visibleIndex) const
{
    if (visibleIndex < 0)
        return -1;
    // Counts the shown entries up to the wanted row: with the second of three entries hidden, row
    // 1 is table index 2 and row 2 gives -1.
    int seen = 0;
    for (std::size_t entry = 0; entry < m_table.size(); ++entry) {
        if (m_hidden[entry] != 0)
            continue;
        if (seen == visibleIndex)
            return static_cast<int>(entry);
        ++seen;
    }
    return -1;
}

std::int32_t EnumComboBoxCtrl::ValueAtVisibleIndex(int visibleIndex) const
{
    const int entry = TableIndexOfVisible(visibleIndex);
    return entry >= 0 ? m_table[static_cast<std::size_t>(entry)].value : -1;
}

int EnumComboBoxCtrl::VisibleIndexOfValue(std::int32_t value) const
{
    int visible = 0;
    for (std::size_t entry = 0; entry < m_table.size(); ++entry) {
        if (m_hidden[entry] != 0)
            continue;
        // Separators cannot match but still occupy a row: for the values 5, separator, 7, the
        // value 7 is in row 2.
        if (!IsSeparator(static_cast<int>(entry)) && m_table[entry].value == value)
            return visible;
        ++visible;
    }
    return -1;
}

int EnumComboBoxCtrl::IndexOfValue(std::int32_t value) const
{
    for (std::size_t entry = 0; entry < m_table.size(); ++entry) {
        if (!IsSeparator(static_cast<int>(entry)) && m_table[entry].value == value)
            return static_cast<int>(entry);
    }
    return -1;
}

bool EnumComboBoxCtrl::IsSeparator(int tableIndex) const
{
    return tableIndex >= 0 && static_cast<std::size_t>(tableIndex) < m_table.size() &&
           m_table[static_cast<std::size_t>(tableIndex)].value == kSeparator;
}

bool EnumComboBoxCtrl::IsItemHidden(std::int32_t value) const
{
    const int entry = IndexOfValue(value);
    return entry >= 0 && m_hidden[static_cast<std::size_t>(entry)] != 0;
}

void EnumComboBoxCtrl::SetItemHidden(std::int32_t value, bool hidden)
{
    // Separators are not found by value, so only named entries can be hidden. A repeated call with
    // the same state stops here, which keeps rows from being added or removed twice.
    const int entry = IndexOfValue(value);
    if (entry < 0 || (m_hidden[static_cast<std::size_t>(entry)] != 0) == hidden)
        return;
    m_selecting = true;
    if (hidden) {
        // The row is looked up before the flag is set, because a hidden entry no longer has a
        // visible index.
        removeItem(VisibleIndexOfValue(value));
        m_hidden[static_cast<std::size_t>(entry)] = 1;
    } else {
        // Rows are drawn by their place among the entries shown, so a row
        // added at the end still shows the entries in table order.
        addItem(QString::fromLatin1(kEnumPlaceholder));
        m_hidden[static_cast<std::size_t>(entry)] = 0;
    }
    // Adding or removing a row shifts the others, so the row is derived again from the value.
    // Hiding the selected entry leaves no row selected but keeps m_value, and showing it again
    // selects it once more.
    setCurrentIndex(VisibleIndexOfValue(m_value));
    m_selecting = false;
    update();
}

void EnumComboBoxCtrl::SetSelectionHeight(int height)
{
    m_selectionHeight = height;
    updateGeometry();
}

int EnumComboBoxCtrl::RowHeight(int visibleIndex) const
{
    // A row beyond the table maps to -1, which is no separator, and gets the item height.
    return IsSeparator(TableIndexOfVisible(visibleIndex)) ? m_separatorHeight : m_itemHeight;
}

void EnumComboBoxCtrl::DrawEntryName(QPainter& painter, int tableIndex, const QRect& rect) const
{
    if (tableIndex < 0 || static_cast<std::size_t>(tableIndex) >= m_table.size() || IsSeparator(tableIndex))
        return;
    painter.drawText(rect.adjusted(2, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     QString::fromStdString(m_table[static_cast<std::size_t>(tableIndex)].name));
}

// Both the rows of the open list and the field of an enabled box are drawn through here, so an
// override changes both; a disabled box calls DrawEntryName directly.
void EnumComboBoxCtrl::DrawItemContent(QPainter& painter, int visibleIndex, const QRect& rect) const
{
    DrawEntryName(painter, TableIndexOfVisible(visibleIndex), rect);
}

QSize EnumComboBoxCtrl::sizeHint() const
{
    QSize size = QComboBox::sizeHint();
    int widest = 0;
    // Qt knows only the placeholder text, so the real names are measured here, hidden ones
    // included. A widest name of 100 pixels asks for a width of at least 140.
    for (const EnumComboEntry& entry : m_table)
        widest = std::max(widest, fontMetrics().horizontalAdvance(QString::fromStdString(entry.name)));
    size.setWidth(std::max(size.width(), widest + 40));
    size.setHeight(std::max(size.height(), m_selectionHeight + 8));
    return size;
}

QSize EnumComboBoxCtrl::minimumSizeHint() const
{
    return sizeHint();
}

void EnumComboBoxCtrl::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    QStyleOptionComboBox option;
    initStyleOption(&option);
    // The style option carries the placeholder text of the current row, which must not appear; the
    // name is drawn separately below.
    option.currentText.clear();
    option.currentIcon = QIcon();
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    const QRect field = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
    if (isEnabled()) {
        painter.setPen(palette().color(QPalette::Text));
        DrawItemContent(painter, currentIndex(), field);
        return;
    }
    // Disabled: the name stays readable, in the normal text colour on the
    // button face, instead of greyed out. The entry is found by the value,
    // so a hidden or unlisted row cannot show another entry's name.
    painter.fillRect(field, palette().color(QPalette::Active, QPalette::Button));
    painter.setPen(palette().color(QPalette::Active, QPalette::WindowText));
    DrawEntryName(painter, IndexOfValue(m_value), field);
}

void EnumComboBoxCtrl::OnRowChosen(int row)
{
    if (m_selecting)
        return;
    // Qt has already moved to the clicked row at this point. Without this check m_value would
    // become -1.
    if (IsSeparator(TableIndexOfVisible(row))) {
        // A separator cannot be chosen: back to the row of the value.
        setCurrentIndex(VisibleIndexOfValue(m_value));
        return;
    }
    m_value = ValueAtVisibleIndex(row);
    update();
}

void DDX_EnumValue(DataExchange& exchange, std::int32_t id, std::int32_t& value)
{
    auto* combo = exchange.GetControl<EnumComboBoxCtrl>(id);
    if (combo == nullptr)
        return;
    // The control returns the value it was given even when no row shows it, so loading an unlisted
    // 9 and saving again yields 9.
    if (exchange.IsSaving())
        value = combo->GetValue();
    else
        combo->SelectValue(value);
}

void DDX_Deployment(DataExchange& exchange, std::int32_t id, std::int32_t& value)
{
    DDX_EnumValue(exchange, id, value);
}
