/*
 * Draws and operates a two-level tree of layer rows with one or five check boxes each. No list of
 * rows is kept: a row number is found by walking the headers and the children of the expanded
 * ones, and painting and clicks both do this through FindRow, starting from m_firstVisibleRow. The
 * pixel positions in HitTest must therefore agree with those in DrawHeader and DrawItem. Clicks
 * write straight into the owner's records and then tell the owner through Send. The scroll bar
 * follows the row count when UpdateScrollBar runs.
 */
#include "frontend/MapLayerCtrl.h"

#include "frontend/LayerItem.h"

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QPalette>
#include <QScrollBar>
#include <QStyle>

#include <algorithm>

namespace
{
constexpr int kMapLayerMidline = MapLayerCtrl::kRowHeight / 2;
constexpr int kMapLayerCheckBoxSize = 12;
// The dialog-unit positions of the five columns: 90, 115 .. 190.
constexpr int kMapLayerFirstColumnUnits = 90;
constexpr int kMapLayerColumnStepUnits = 25;

// Built at the first call, when the application exists. A size in pixels keeps the text in step
// with the fixed row height.
const QFont& MapLayerFont()
{
    static const QFont font = [] {
        QFont arial(QStringLiteral("Arial"));
        arial.setStyleHint(QFont::SansSerif);
        arial.setPixelSize(10);
        return arial;
    }();
    return font;
}

// The tree lines are dotted: every other pixel, as the pattern brush
// makes them wherever they are drawn.
const QBrush& MapLayerTreeBrush()
{
    static const QBrush brush = [] {
        QImage pattern(2, 2, QImage::Format_RGB32);
        pattern.fill(Qt::white);
        // Grey falls where x and y are both even or both odd, so a vertical line at x = 8 shows
        // its dots at even y and its pieces join from row to row.
        pattern.setPixel(0, 0, MapLayerCtrl::GetTreeLineColour().rgb());
        pattern.setPixel(1, 1, MapLayerCtrl::GetTreeLineColour().rgb());
        return QBrush(pattern);
    }();
    return brush;
}

QImage MapLayerExpandBox(bool expanded)
{
    QImage box(9, 9, QImage::Format_RGB32);
    box.fill(Qt::white);
    QPainter painter(&box);
    painter.setPen(QColor(128, 128, 128));
    // Qt draws an outline one pixel past the given size, so 8 by 8 fills the 9 by 9 image to its
    // edge.
    painter.drawRect(0, 0, 8, 8);
    painter.setPen(Qt::black);
    painter.drawLine(2, 4, 6, 4);
    // The second stroke turns the minus into a plus.
    if (!expanded)
        painter.drawLine(4, 2, 4, 6);
    return box;
}

// The program's one set of column positions, from the first control that
// needs them.
std::array<int, MapLayerCtrl::kColumnCount>& MapLayerColumns()
{
    static std::array<int, MapLayerCtrl::kColumnCount> columns{};
    return columns;
}
// Set once and not cleared: the parent font of the first control to ask fixes the columns for the
// later ones.
bool g_mapLayerColumnsKnown = false;
} // namespace

MapLayerCtrl::MapLayerCtrl(QWidget* parent) : CustomCtrl(parent)
{
    setFont(MapLayerFont());
    // paintEvent fills the whole control itself, so Qt need not erase it first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_scrollBar = new QScrollBar(Qt::Vertical, this);
    m_scrollBar->hide();
    connect(m_scrollBar, &QScrollBar::valueChanged, this, [this](int value) {
        // The changes this class makes to the bar run with its signals blocked, so this answers
        // the player's scrolling.
        if (m_active && value != m_firstVisibleRow) {
            m_firstVisibleRow = value;
            update();
        }
    });
    UpdateScrollBar();
}

MapLayerCtrl::~MapLayerCtrl()
{
    // Each owned object goes before its texts.
    for (Entry& entry : m_entries)
        entry.object.reset();
}

// Keeps the pointer, not a copy, so the list and its records must outlive their use here. Null
// shows no rows.
void MapLayerCtrl::SetLayers(Layers* layers)
{
    m_layers = layers;
    UpdateScrollBar();
    update();
}

void MapLayerCtrl::SetIcons(const QImage* icons)
{
    m_icons = icons;
    update();
}

// An inactive control paints plain white and ignores clicks. Going inactive also sets the bar back
// to 0, so the list starts at its first row when it becomes active again.
void MapLayerCtrl::SetActive(bool active)
{
    m_active = active;
    UpdateScrollBar();
    update();
}

void MapLayerCtrl::SetMultiColumn(bool multiColumn)
{
    m_multiColumn = multiColumn;
    update();
}

// Takes ownership of the object and its two texts, but does not put the object into the list of
// layers.
void MapLayerCtrl::AdoptEntry(std::unique_ptr<LayerItem> object, std::string first, std::string second)
{
    m_entries.push_back({std::move(object), std::move(first), std::move(second)});
}

// An expanded header with 3 layers and a collapsed one with 5 make 1 + 3 + 1 = 5 rows. Null
// headers take no row but null children do; FindRow must count the same way.
std::int32_t MapLayerCtrl::GetRowCount() const
{
    if (m_layers == nullptr)
        return 0;
    std::int32_t rows = 0;
    for (const LayerHeader* header : *m_layers) {
        if (header == nullptr)
            continue;
        ++rows;
        if (header->expanded != 0)
            rows += static_cast<std::int32_t>(header->children.size());
    }
    return rows;
}

// Numbers the rows from the top until it meets the wanted one. With an expanded header of two
// layers followed by a second header, row 0 is the first header, rows 1 and 2 its layers and row 3
// the second header. For a header row item and header are the same pointer, which is how callers
// tell the two kinds apart. A false return covers negative rows and rows past the end.
bool MapLayerCtrl::FindRow(std::int32_t row, RowRef& ref) const
{
    if (m_layers == nullptr || row < 0)
        return false;
    // The last header is the last one of the list that is there at all.
    const LayerHeader* lastHeader = nullptr;
    for (const LayerHeader* header : *m_layers)
        if (header != nullptr)
            lastHeader = header;
    std::int32_t at = 0;
    for (LayerHeader* header : *m_layers) {
        if (header == nullptr)
            continue;
        if (at++ == row) {
            ref = {header, header, header == lastHeader, false};
            return true;
        }
        if (header->expanded == 0)
            continue;
        for (std::size_t child = 0; child < header->children.size(); ++child) {
            if (at++ == row) {
                ref = {header, header->children[child], header == lastHeader, child + 1 == header->children.size()};
                // An empty child slot uses up its row number but is reported as no row.
                return ref.item != nullptr;
            }
        }
    }
    return false;
}

LayerItem* MapLayerCtrl::GetRowItem(std::int32_t row) const
{
    RowRef ref;
    return FindRow(row, ref) ? ref.item : nullptr;
}

QRect MapLayerCtrl::GetClientRect() const
{
    // isHidden tells the bar's own state, while isVisible would be false as long as the control
    // itself is not on screen.
    const int bar = !m_scrollBar->isHidden() ? m_scrollBar->width() : 0;
    return QRect(0, 0, std::max(0, width() - bar), height());
}

const std::array<int, MapLayerCtrl::kColumnCount>& MapLayerCtrl::GetColumnPositions() const
{
    if (!g_mapLayerColumnsKnown) {
        g_mapLayerColumnsKnown = true;
        // Dialog units of the parent's font: a horizontal unit is a quarter
        // of the mean width of its letters.
        const QWidget* dialog = parentWidget() != nullptr ? parentWidget() : this;
        const QFontMetrics metrics(dialog->font());
        const int letters =
            metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
        // The mean width of the 52 letters, rounded: an advance of 312 gives 312 / 26 = 12, then
        // 13 / 2 = 6.
        const int baseUnit = std::max(1, (letters / 26 + 1) / 2);
        for (int column = 0; column < kColumnCount; ++column) {
            const int units = kMapLayerFirstColumnUnits + kMapLayerColumnStepUnits * column;
            // Rounds to whole pixels: with a base unit of 6, 90 units give (540 + 2) / 4 = 135 and
            // 115 units give 692 / 4 = 173.
            MapLayerColumns()[static_cast<std::size_t>(column)] = (units * baseUnit + 2) / 4;
        }
    }
    return MapLayerColumns();
}

// Turns a point into a row and the part of it that was hit. The row is -1 when no row lies there,
// but a hit on a layer's indent gives kHitNothing with a valid row. The column matters for a check
// box and is 0 otherwise.
MapLayerCtrl::HitResult MapLayerCtrl::HitTest(int x, int y, std::int32_t& row, std::int32_t& column) const
{
    column = 0;
    row = y / kRowHeight + m_firstVisibleRow;
    RowRef ref;
    // Integer division rounds toward zero, so a y just above the control would pass for the first
    // row without this test.
    if (y < 0 || !FindRow(row, ref)) {
        row = -1;
        return kHitNothing;
    }
    const bool header = ref.item == ref.header;
    if (m_multiColumn) {
        const auto& columns = GetColumnPositions();
        if (header && x <= 16)
            return kHitExpandBox;
        // Left of the first column a layer row takes no hit, while a header there counts as its
        // label.
        if (!header && x < columns[0])
            return kHitNothing;
        for (int i = 0; i < kColumnCount; ++i) {
            if (x >= columns[static_cast<std::size_t>(i)] && x < columns[static_cast<std::size_t>(i)] + kMapLayerCheckBoxSize) {
                column = i;
                return kHitCheckBox;
            }
        }
        // The gaps between the columns end here as well; clicks on a label do nothing in
        // multi-column mode.
        return kHitLabel;
    }
    // The single box is drawn from x = 19 to 30 on a header and from 23 to 34 on a layer. The
    // label begins at 31 and 36.
    if (header) {
        if (x <= 16)
            return kHitExpandBox;
        return x > 30 ? kHitLabel : kHitCheckBox;
    }
    if (x < 23)
        return kHitNothing;
    return x > 35 ? kHitLabel : kHitCheckBox;
}

void MapLayerCtrl::Send(std::int32_t message) const
{
    if (m_notify)
        m_notify(message);
}

void MapLayerCtrl::OnLeftButtonDown(int x, int y)
{
    if (!m_active)
        return;
    std::int32_t row = -1;
    std::int32_t column = 0;
    const HitResult hit = HitTest(x, y, row, column);
    RowRef ref;
    // HitTest returns just the row number, so the records behind it are looked up again.
    if (hit == kHitNothing || !FindRow(row, ref))
        return;
    if (hit == kHitExpandBox) {
        ref.header->expanded = ref.header->expanded != 0 ? 0 : 1;
        // Opening or closing a group changes the number of rows, so the bar is refitted before the
        // repaint.
        UpdateScrollBar();
        update();
    } else if (hit == kHitCheckBox) {
        const auto at = static_cast<std::size_t>(column);
        std::int32_t& check = ref.item->checks[at];
        // Whatever non-zero value was stored becomes 0, and 0 becomes 1. Toggling a layer leaves
        // its header's check as it was.
        check = check != 0 ? 0 : 1;
        // A header's check is given to each of its layers.
        if (ref.item == ref.header)
            for (LayerItem* child : ref.header->children)
                if (child != nullptr)
                    child->checks[at] = check;
        update();
        // In multi-column mode the record changes without a message to the owner.
        if (!m_multiColumn)
            Send(kCheckToggledMessage);
    } else if (hit == kHitLabel && !m_multiColumn) {
        const std::int32_t previous = m_selectedRow;
        // Stored before Send, so an owner that asks for the selection while handling the message
        // gets the new row.
        m_selectedRow = row;
        // A row above the view has nothing to repaint. With row 4 first, the old row 7 is the
        // strip three row heights down.
        if (previous >= m_firstVisibleRow)
            update(QRect(0, (previous - m_firstVisibleRow) * kRowHeight, width(), kRowHeight));
        Send(kSelectionChangedMessage);
    }
    update(QRect(0, (row - m_firstVisibleRow) * kRowHeight, width(), kRowHeight));
}

void MapLayerCtrl::OnLeftButtonDoubleClick(int x, int y)
{
    if (!m_multiColumn && m_notify && m_active) {
        std::int32_t row = -1;
        std::int32_t column = 0;
        if (HitTest(x, y, row, column) == kHitLabel) {
            Send(kLabelDoubleClickedMessage);
            return;
        }
    }
    // Qt sends a double click in place of the second press. Treating it as a press lets two quick
    // clicks on a check box toggle it twice.
    OnLeftButtonDown(x, y);
}

void MapLayerCtrl::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        OnLeftButtonDown(event->position().toPoint().x(), event->position().toPoint().y());
}

void MapLayerCtrl::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        OnLeftButtonDoubleClick(event->position().toPoint().x(), event->position().toPoint().y());
}

void MapLayerCtrl::resizeEvent(QResizeEvent* event)
{
    CustomCtrl::resizeEvent(event);
    UpdateScrollBar();
}

// Refits the bar to the control's size and row count, then takes the first visible row from it. It
// must run after any change to the size, the rows or the active state.
void MapLayerCtrl::UpdateScrollBar()
{
    const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    m_scrollBar->setGeometry(width() - bar, 0, bar, height());
    // Rounded up, so a row cut off at the bottom counts: a height of two and a half rows gives 3.
    // With 10 rows the range is then 0 to 7.
    const std::int32_t visible = (height() + kRowHeight - 1) / kRowHeight;
    const std::int32_t rows = GetRowCount();
    // A smaller range can move the value. With the signal blocked, m_firstVisibleRow is updated
    // once, at the end.
    const QSignalBlocker blocker(m_scrollBar);
    if (m_active && visible < rows) {
        // The last position shows the last row at the bottom.
        m_scrollBar->setRange(0, rows - visible);
        m_scrollBar->setPageStep(visible);
        m_scrollBar->show();
    } else {
        m_scrollBar->setRange(0, 0);
        m_scrollBar->hide();
    }
    if (m_active)
        m_firstVisibleRow = m_scrollBar->value();
}

// Moves the view by a scroll command; position is used by the two thumb codes, and an unknown code
// does nothing. With 20 rows and a height of six and a half rows, page is 6 and last is 20 - 6 - 1
// = 13.
void MapLayerCtrl::Scroll(ScrollCode code, std::int32_t position)
{
    const std::int32_t page = height() / kRowHeight;
    const std::int32_t last = GetRowCount() - page - 1;
    const std::int32_t current = m_scrollBar->value();
    std::int32_t wanted = current;
    switch (code) {
    case kLineUp:
        wanted = current - 1;
        break;
    case kLineDown:
        wanted = current + 1;
        break;
    case kPageUp:
        wanted = current - page;
        break;
    case kPageDown:
        wanted = current + page;
        break;
    case kThumbPosition:
    case kThumbTrack:
        wanted = position;
        break;
    case kTop:
        wanted = 0;
        break;
    case kBottom:
        wanted = last;
        break;
    default:
        return;
    }
    // When the rows fit, last is negative: 3 rows and a page of 6 give -4, which the outer max
    // brings back to 0.
    wanted = std::max(0, std::min(std::max(wanted, 0), last));
    if (wanted == current)
        return;
    const QSignalBlocker blocker(m_scrollBar);
    m_scrollBar->setValue(wanted);
    // Read back from the bar because setValue keeps the value within its range. The blocked signal
    // also means the repaint is asked for here.
    m_firstVisibleRow = m_scrollBar->value();
    update();
}

const QImage& MapLayerCtrl::GetCollapsedImage()
{
    static const QImage image = MapLayerExpandBox(false);
    return image;
}

const QImage& MapLayerCtrl::GetExpandedImage()
{
    static const QImage image = MapLayerExpandBox(true);
    return image;
}

QColor MapLayerCtrl::GetTreeLineColour()
{
    return QColor(128, 128, 128);
}

// The bottom is exclusive, so the pieces of adjoining rows meet without overlapping, and an empty
// span draws nothing.
void MapLayerCtrl::DrawTreeLine(QPainter& painter, int x, int top, int bottom) const
{
    if (bottom > top)
        painter.fillRect(QRect(x, top, 1, bottom - top), MapLayerTreeBrush());
}

void MapLayerCtrl::DrawCheckBox(QPainter& painter, int left, int midline, bool checked) const
{
    const int top = midline - kMapLayerCheckBoxSize / 2;
    painter.setPen(Qt::black);
    painter.setBrush(Qt::white);
    // The outline adds a pixel, so the box covers 12, the same width HitTest accepts. A set check
    // is drawn as a cross.
    painter.drawRect(left, top, kMapLayerCheckBoxSize - 1, kMapLayerCheckBoxSize - 1);
    if (checked) {
        painter.drawLine(left, top, left + kMapLayerCheckBoxSize - 1, top + kMapLayerCheckBoxSize - 1);
        painter.drawLine(left + kMapLayerCheckBoxSize - 1, top, left, top + kMapLayerCheckBoxSize - 1);
    }
}

// The highlight's right end is the text width plus highlightExtra, not counted from x. A
// single-column layer row has x = 67, highlightLeft = 65 and highlightExtra = 69, so a text 50
// wide fills 67 to 116 and its highlight 65 to 118, two pixels more on each side.
void MapLayerCtrl::DrawLabel(QPainter& painter, const std::string& name, int x, int midline, bool selected,
                             int highlightLeft, int highlightExtra) const
{
    const QFontMetrics metrics(font());
    const QString text = QString::fromStdString(name);
    const int textHeight = metrics.height();
    const int top = midline - textHeight / 2;
    if (selected) {
        const int right = metrics.horizontalAdvance(text) + highlightExtra;
        // A QRect made from two points includes both, hence right - 1.
        painter.fillRect(QRect(QPoint(highlightLeft, top - 1), QPoint(right - 1, midline + textHeight / 2)),
                         palette().color(QPalette::Highlight));
        painter.setPen(palette().color(QPalette::HighlightedText));
    } else {
        painter.setPen(Qt::black);
    }
    painter.drawText(QRect(x, top, std::max(0, width() - x), textHeight), Qt::AlignLeft | Qt::AlignVCenter, text);
}

void MapLayerCtrl::DrawHeader(QPainter& painter, const RowRef& ref, std::int32_t row, int y) const
{
    const int m = y + kMapLayerMidline;
    // The line joining the headers stops at the middle of the last one, as nothing follows below
    // it.
    DrawTreeLine(painter, 8, y, ref.lastHeader ? m : y + kRowHeight);
    if (ref.header->expanded != 0 && !ref.header->children.empty())
        DrawTreeLine(painter, 16, m, y + kRowHeight);
    painter.fillRect(QRect(9, m, 11, 1), MapLayerTreeBrush());
    // Drawn after the lines to cover them. The 9-pixel box at x = 4 is centred on the line at x =
    // 8.
    painter.drawImage(4, m - 4, ref.header->expanded != 0 ? GetExpandedImage() : GetCollapsedImage());
    if (m_multiColumn) {
        const auto& columns = GetColumnPositions();
        for (int i = 0; i < kColumnCount; ++i)
            DrawCheckBox(painter, columns[static_cast<std::size_t>(i)], m,
                         ref.header->checks[static_cast<std::size_t>(i)] != 0);
    } else {
        DrawCheckBox(painter, 19, m, ref.header->checks[0] != 0);
    }
    const bool selected = row == m_selectedRow;
    DrawLabel(painter, ref.header->name, m_multiColumn ? 21 : 36, m, selected, m_multiColumn ? 19 : 34, 41);
}

void MapLayerCtrl::DrawItem(QPainter& painter, const RowRef& ref, std::int32_t row, int y) const
{
    const int m = y + kMapLayerMidline;
    // The outer line runs past the layers of a group when another header follows. The inner one at
    // x = 16 ends in the middle of the group's last layer.
    if (!ref.lastHeader)
        DrawTreeLine(painter, 8, y, y + kRowHeight);
    DrawTreeLine(painter, 16, y, ref.lastChild ? m : y + kRowHeight);
    painter.fillRect(QRect(17, m, 8, 1), MapLayerTreeBrush());
    if (m_multiColumn) {
        const auto& columns = GetColumnPositions();
        for (int i = 0; i < kColumnCount; ++i)
            DrawCheckBox(painter, columns[static_cast<std::size_t>(i)], m,
                         ref.item->checks[static_cast<std::size_t>(i)] != 0);
        DrawLabel(painter, ref.item->name, 33, m, row == m_selectedRow, 31, 35);
        // Multi-column rows have no icon, so the label starts further left.
        return;
    }
    DrawCheckBox(painter, 23, m, ref.item->checks[0] != 0);
    if (m_icons != nullptr && ref.item->icon >= 0) {
        // Icons are numbered along the sheet's rows: number kIconsPerRow is the first cell of the
        // second row. A negative number draws none.
        const int cellX = (ref.item->icon % kIconsPerRow) * kIconSize;
        const int cellY = (ref.item->icon / kIconsPerRow) * kIconSize;
        painter.drawImage(QPoint(36, y), *m_icons, QRect(cellX, cellY, kIconSize, kIconSize));
    }
    DrawLabel(painter, ref.item->name, 67, m, row == m_selectedRow, 65, 69);
}

void MapLayerCtrl::paintEvent(QPaintEvent* event)
{
    (void)event;
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    // The white fill comes first, so an inactive control is left blank rather than with stale
    // pixels.
    if (!m_active)
        return;
    painter.setFont(font());
    const QRect client = GetClientRect();
    painter.setClipRect(client);
    std::int32_t row = m_firstVisibleRow;
    RowRef ref;
    // Ends at the bottom edge or at the first row FindRow does not give; the last row drawn may be
    // cut off by the edge.
    for (int y = 0; y < client.height() && FindRow(row, ref); y += kRowHeight, ++row) {
        if (ref.item == ref.header)
            DrawHeader(painter, ref, row, y);
        else
            DrawItem(painter, ref, row, y);
    }
}

// Gives CustomCtrl a factory under the class name, so the control can be made by name. Each new
// control belongs to the parent passed in.
bool RegisterMapLayerCtrlClass()
{
    return CustomCtrl::RegisterClass(MapLayerCtrl::kClassName, [](QWidget* parent) { return new MapLayerCtrl(parent); });
}
