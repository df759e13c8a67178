/*
 * Shows one view of the map: it keeps the scroll offset, converts between map and window
 * positions, takes wheel, button, command and edge input, and composes the picture. Input ends in
 * ScrollBy, SetZoom or SetZoomAndScroll, which store the new state, call Invalidate and then tell
 * the observers. Invalidate only sets a flag and asks Qt for a paint; paintEvent later composes
 * the back buffer through Draw. The zoom level lives in the options object and is read afresh
 * through GetZoom, so a conversion gives another result once the level has changed. The map is
 * reached through the cache, and without one its size counts as zero.
 */
#include "mapview/Win32MapView.h"

#include "app/TestFileRecorder.h"
#include "foundation/FPMapViewOptions.h"
#include "map/Map.h"
#include "mapview/MapOffscreenCache.h"
#include "mapview/MapViewNotifier.h"
#include "mapview/VersionLabel.h"
#include "platform/FPSettingsStore.h"

#include <QCursor>
#include <QTimerEvent>

#include <QFont>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPen>
#include <QPolygon>
#include <QResizeEvent>
#include <QWheelEvent>

#include <algorithm>

Win32MapView::Win32MapView(FPMapViewOptions* options) : m_options(options)
{
    setObjectName("Win32MapView");
    // The back buffer covers every pixel: nothing is erased before a paint.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::StrongFocus);
    const FPSettingsStore& settings = FPSettingsStore::Get();
    // A missing setting counts as on here and as off for edge scrolling below; a stored number
    // other than 0 means on.
    m_reverseZoom = settings.GetInt(kViewOptionsSection, kReverseZoomKey).value_or(1) != 0;
    SetEdgeScrolling(settings.GetInt(kViewOptionsSection, kEdgeScrollingKey).value_or(0) != 0);
}

Win32MapView::~Win32MapView() = default;

void Win32MapView::SetEdgeScrolling(bool on)
{
    m_edgeScrolling = on;
    // The timer id doubles as the running state, with 0 for none, so setting the same value twice
    // neither starts a second timer nor kills one twice. A tick every 40 ms at 24 pixels a step
    // gives at most about 600 pixels a second along an axis.
    if (on && m_edgeTimer == 0)
        m_edgeTimer = startTimer(40);
    else if (!on && m_edgeTimer != 0) {
        killTimer(m_edgeTimer);
        m_edgeTimer = 0;
    }
}

QPoint Win32MapView::EdgeScrollStep(const QPoint& clientPoint)
{
    if (!m_edgeScrolling || !rect().contains(clientPoint))
        return {};
    QPoint step;
    // The axes are tested separately, so a corner scrolls diagonally. In a view 800 pixels wide, x
    // from 0 to 5 scrolls left and x from 794 to 799 scrolls right. Where a tiny view makes the
    // bands overlap, left and top win.
    if (clientPoint.x() < kEdgeScrollBand)
        step.rx() = -kEdgeScrollStep;
    else if (clientPoint.x() >= width() - kEdgeScrollBand)
        step.rx() = kEdgeScrollStep;
    if (clientPoint.y() < kEdgeScrollBand)
        step.ry() = -kEdgeScrollStep;
    else if (clientPoint.y() >= height() - kEdgeScrollBand)
        step.ry() = kEdgeScrollStep;
    if (!step.isNull())
        ScrollBy(step.x(), step.y());
    // This is the step asked for; ScrollBy may have shortened it at the end of the range.
    return step;
}

void Win32MapView::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != m_edgeTimer) {
        QWidget::timerEvent(event);
        return;
    }
    // Only the window the player is using scrolls.
    if (isVisible() && window()->isActiveWindow())
        EdgeScrollStep(mapFromGlobal(QCursor::pos()));
}

bool Win32MapView::Create(const QRect& rectangle, QWidget* parent)
{
    if (parent == nullptr)
        return false;
    setParent(parent);
    setGeometry(rectangle);
    show();
    // Sent last, so a listener that looks at the view finds its parent and geometry in place.
    MapViewNotifier::Get().Notify(MapViewNotifier::kViewActivated, this);
    return true;
}

int Win32MapView::GetZoom() const
{
    return m_options->GetZoomLevel();
}

Map* Win32MapView::GetMap() const
{
    return m_cache != nullptr ? m_cache->GetMap() : nullptr;
}

QSize Win32MapView::GetZoomedMapSize(int level) const
{
    const Map* map = GetMap();
    if (map == nullptr)
        return QSize(0, 0);
    const FPSize<std::int32_t> size = map->GetSize();
    // The shift rounds down: at level 3 a map 10007 metres wide is 1250 pixels wide.
    return QSize(size.cx >> level, size.cy >> level);
}

QSize Win32MapView::GetMapExtent() const
{
    const QSize map = GetZoomedMapSize(GetZoom());
    return QSize(map.width() + 2 * kMargin, map.height() + 2 * kMargin);
}

QPoint Win32MapView::GetCentringOffset() const
{
    const QSize extent = GetMapExtent();
    // In a window 1000 wide, a map of 200 pixels has an extent of 800 and gets an offset of 100.
    // With the scroll offset at -300 its corner then lies at 400, which leaves 400 pixels free on
    // either side.
    return QPoint(extent.width() < width() ? (width() - extent.width()) / 2 : 0,
                  extent.height() < height() ? (height() - extent.height()) / 2 : 0);
}

QPoint Win32MapView::GetMapOrigin() const
{
    return GetCentringOffset() - m_scrollOffset;
}

QPoint Win32MapView::MapToClient(const FPPoint<std::int32_t>& mapPoint) const
{
    const int level = GetZoom();
    return QPoint(mapPoint.x >> level, mapPoint.y >> level) - m_scrollOffset + GetCentringOffset();
}

QPoint Win32MapView::ZoomedToClient(const QPoint& pixelPoint) const
{
    return pixelPoint - m_scrollOffset + GetCentringOffset();
}

// Undoes the scrolling and centring, then scales back up. The result is the top-left corner of the
// square of metres that the pixel covers: at level 3, map x 1003 is drawn at pixel 125, which
// comes back as 1000. Nothing is clamped, so a point in the margin gives coordinates outside the
// map, negative ones included.
FPPoint<std::int32_t> Win32MapView::ClientToMap(const QPoint& clientPoint) const
{
    const int level = GetZoom();
    const QPoint zoomed = clientPoint - GetCentringOffset() + m_scrollOffset;
    // Shifting a negative value left is well defined from C++20 on.
    return FPPoint<std::int32_t>(zoomed.x() << level, zoomed.y() << level);
}

FPPoint<std::int32_t> Win32MapView::ScreenToMap(const QPoint& screenPoint) const
{
    return ClientToMap(screenPoint - mapToGlobal(QPoint(0, 0)));
}

QRect Win32MapView::GetScrollRange(int level) const
{
    const QSize map = GetZoomedMapSize(level);
    // For a map 2000 pixels wide in a window of 800 the offset runs from -300 to 1500, where the
    // window's right side reaches pixel 2300, the end of the margin. When map and margins fit into
    // the window, std::max closes the range to the single value -300 and GetCentringOffset places
    // the map.
    const int right = std::max(-kMargin, map.width() + kMargin - width());
    const int bottom = std::max(-kMargin, map.height() + kMargin - height());
    return QRect(QPoint(-kMargin, -kMargin), QPoint(right, bottom));
}

bool Win32MapView::ClampScroll(QPoint& offset, int level) const
{
    const QRect range = GetScrollRange(level);
    // The window rectangle test of the platform: right and bottom excluded.
    const bool inside = offset.x() >= range.left() && offset.x() < range.right() && offset.y() >= range.top() &&
                        offset.y() < range.bottom();
    if (inside)
        return true;
    // std::clamp needs a low bound that is not above the high one, which GetScrollRange ensures.
    // In a range of a single value the test above cannot succeed, so the result is then false even
    // for the right offset.
    offset.setX(std::clamp(offset.x(), range.left(), range.right()));
    offset.setY(std::clamp(offset.y(), range.top(), range.bottom()));
    return false;
}

// Call this only after the new offset is stored: the observers get no data and have to ask the
// view for it.
void Win32MapView::NotifyScrolled()
{
    Notify(kScrollOrZoomChanged, nullptr);
    MapViewNotifier::Get().Notify(MapViewNotifier::kVisibleAreaMoved, this);
}

void Win32MapView::NotifyZoomed()
{
    // A zoom change sends both codes, so an observer that only needs to know that the visible part
    // changed can follow the first one alone.
    Notify(kScrollOrZoomChanged, nullptr);
    Notify(kZoomLevelChanged, nullptr);
    MapViewNotifier::Get().Notify(MapViewNotifier::kZoomChanged, this);
    MapViewNotifier::Get().Notify(MapViewNotifier::kVisibleAreaMoved, this);
}

void Win32MapView::ScrollBy(int dx, int dy)
{
    QPoint offset = m_scrollOffset + QPoint(dx, dy);
    ClampScroll(offset, GetZoom());
    // Compared after clamping, so pushing against the end of the range causes neither a repaint
    // nor a notification. SetScrollOffset has no such test and notifies even when the offset stays
    // the same.
    if (offset == m_scrollOffset)
        return;
    m_scrollOffset = offset;
    Invalidate();
    NotifyScrolled();
}

void Win32MapView::SetScrollOffset(const QPoint& offset)
{
    QPoint clamped = offset;
    ClampScroll(clamped, GetZoom());
    m_scrollOffset = clamped;
    Invalidate();
    NotifyScrolled();
}

void Win32MapView::SetZoom(int level)
{
    // The scroll offset is left alone although it counts pixels of the old level; ZoomAbout
    // corrects it afterwards.
    m_options->SetZoomLevel(static_cast<std::int16_t>(level));
    Invalidate();
    NotifyZoomed();
}

void Win32MapView::SetZoomAndScroll(int level, const QPoint& offset)
{
    // Both values are stored before anyone is told, so no observer sees the new level with the old
    // offset.
    m_options->SetZoomLevel(static_cast<std::int16_t>(level));
    m_scrollOffset = offset;
    Invalidate();
    NotifyZoomed();
}

void Win32MapView::ZoomAbout(int level, const FPPoint<std::int32_t>& anchor)
{
    if (level == GetZoom())
        return;
    const QPoint before = MapToClient(anchor);
    SetZoom(level);
    const QPoint after = MapToClient(anchor);
    // Scrolling by the distance the anchor moved brings it back. With an anchor at x 8000, offset
    // 600 and no centring, going from level 3 to 2 moves it from 1000 - 600 = 400 to 2000 - 600 =
    // 1400; scrolling by 1000 returns it to 400. ScrollBy also clamps to the range of the new
    // level, even for a distance of zero.
    ScrollBy(after.x() - before.x(), after.y() - before.y());
    Invalidate();
}

void Win32MapView::ZoomAboutCentre(int level)
{
    ZoomAbout(level, ClientToMap(QPoint(width() / 2, height() / 2)));
}

void Win32MapView::ZoomToCentreOn(int level, const FPPoint<std::int32_t>& mapPoint)
{
    QPoint offset = QPoint(mapPoint.x >> level, mapPoint.y >> level) - QPoint(width() / 2, height() / 2);
    // The options still hold the old level here, so the range is asked for at the target level.
    ClampScroll(offset, level);
    SetZoomAndScroll(level, offset);
}

bool Win32MapView::ValidateScroll()
{
    if (m_cache == nullptr)
        return true;
    QPoint offset = m_scrollOffset;
    if (ClampScroll(offset, GetZoom()))
        return true;
    m_scrollOffset = offset;
    Invalidate();
    NotifyScrolled();
    return false;
}

void Win32MapView::SetGrid(bool on)
{
    // Returning early also keeps the event counter below from counting requests that change
    // nothing.
    if (m_cache == nullptr || m_cache->IsGridVisible() == on)
        return;
    m_cache->SetGridVisible(on);
    m_options->SetSwitch(FPMapViewOptions::kGridSwitch, on);
    Invalidate();
    MapViewNotifier::Get().Notify(MapViewNotifier::kDisplayOptionChanged, m_options);
    GetTestFileRecorder().CountEvent(on ? TestFileRecorder::kGridOnEvent : TestFileRecorder::kGridOffEvent);
}

void Win32MapView::SyncGridFromOptions()
{
    // The reverse direction of SetGrid: here the options are the source and the cache follows, and
    // no event is counted.
    const bool on = m_options->GetSwitch(FPMapViewOptions::kGridSwitch);
    if (m_cache != nullptr && m_cache->IsGridVisible() != on)
        m_cache->SetGridVisible(on);
    MapViewNotifier::Get().Notify(MapViewNotifier::kDisplayOptionChanged, this);
    Invalidate();
}

void Win32MapView::SetImageryVariant(int variant)
{
    if (m_cache != nullptr)
        m_cache->SetImageryVariant(variant);
    Invalidate();
}

void Win32MapView::Invalidate()
{
    // update() only schedules a paint, so several changes made in a row are composed once.
    m_repaint = true;
    update();
}

bool Win32MapView::OnCommand(std::int32_t command)
{
    if (command == kGridCommand || command == kGridCommandAlso) {
        // Without a cache this asks for the grid to be on, which SetGrid then ignores; the command
        // still counts as handled.
        SetGrid(m_cache == nullptr || !m_cache->IsGridVisible());
        return true;
    }
    if (command >= kFirstZoomCommand && command <= kLastZoomCommand) {
        // The ids run in step with the levels: 2386 - 2385 = 1 up to 2391 - 2385 = 6.
        ZoomAboutCentre(command - kGridCommand);
        return true;
    }
    return false;
}

bool Win32MapView::IsCommandChecked(std::int32_t command) const
{
    if (command == kGridCommand || command == kGridCommandAlso)
        return m_cache != nullptr && m_cache->IsGridVisible();
    if (command >= kFirstZoomCommand && command <= kLastZoomCommand)
        return command - kGridCommand == GetZoom();
    return false;
}

bool Win32MapView::OnMouseWheel(const QPoint& screenPoint, int delta)
{
    const QRect onScreen(mapToGlobal(QPoint(0, 0)), size());
    if (!onScreen.contains(screenPoint) || delta == 0)
        return true;
    // Taken before the level changes, because the conversion depends on it.
    const FPPoint<std::int32_t> anchor = ScreenToMap(screenPoint);
    if (IsReverseZoom())
        delta = -delta;
    // A higher level puts more metres into a pixel, so adding 1 zooms out. With reverse zoom on, a
    // delta of 120 becomes -120 and level 3 goes to 2. Only the sign counts: one event moves one
    // level, however large its delta.
    const int level = GetZoom() + (delta > 0 ? 1 : -1);
    if (level >= kMinZoom && level <= kMaxZoom)
        ZoomAbout(level, anchor);
    return true;
}

bool Win32MapView::OnExtraButton(int button)
{
    const int level = GetZoom() + (button == 1 ? 1 : button == 2 ? -1 : 0);
    if (level != GetZoom() && level >= kMinZoom && level <= kMaxZoom)
        ZoomAboutCentre(level);
    return true;
}

void Win32MapView::paintEvent(QPaintEvent*)
{
    bool rebuilt = false;
    // A new QImage holds undefined pixels, so it has to be composed even when no repaint was asked
    // for. For an empty window the image is null, and a pending repaint stays pending.
    if (m_backBuffer.size() != size()) {
        m_backBuffer = QImage(size(), QImage::Format_RGB32);
        rebuilt = true;
    }
    if (!m_backBuffer.isNull() && (rebuilt || m_repaint)) {
        QPainter buffer(&m_backBuffer);
        Draw(buffer);
        DrawVersionStamp(buffer);
        m_repaint = false;
    }
    // Between repaints a paint only copies the buffer.
    QPainter window(this);
    window.drawImage(0, 0, m_backBuffer);
}

void Win32MapView::Draw(QPainter& painter)
{
    const QPoint origin = GetMapOrigin();
    const QSize map = GetZoomedMapSize(GetZoom());
    const QRect client = rect();
    const QRect visible = QRect(origin, map).intersected(client);
    // When the map fills the whole window there is no margin or border to draw.
    if (visible != client) {
        painter.save();
        const QColor margin = QColor::fromRgb(kMarginColour);
        if (visible.isEmpty()) {
            painter.fillRect(client, margin);
        } else {
            // Exclusive right and bottom edges, as the layout reads them.
            const int left = visible.left();
            const int top = visible.top();
            const int right = visible.left() + visible.width();
            const int bottom = visible.top() + visible.height();
            // The side strips take the full height and the other two only the width between them,
            // so no pixel is filled twice.
            if (client.left() < left)
                painter.fillRect(QRect(client.left(), client.top(), left - client.left(), client.height()), margin);
            if (right < client.width())
                painter.fillRect(QRect(right, client.top(), client.width() - right, client.height()), margin);
            if (client.top() < top)
                painter.fillRect(QRect(left, client.top(), right - left, top - client.top()), margin);
            if (bottom < client.height())
                painter.fillRect(QRect(left, bottom, right - left, client.height() - bottom), margin);
            // The border lies just outside the visible part of the map. On a side where the map
            // runs past the window, its line falls outside the client area and does not show. The
            // second line thickens the right and bottom sides.
            painter.setPen(QPen(Qt::black, 0));
            painter.drawPolyline(QPolygon({QPoint(left - 1, top - 1), QPoint(right, top - 1), QPoint(right, bottom),
                                           QPoint(left - 1, bottom), QPoint(left - 1, top - 1)}));
            painter.drawPolyline(
                QPolygon({QPoint(right + 1, top + 1), QPoint(right + 1, bottom + 1), QPoint(left + 1, bottom + 1)}));
        }
        painter.restore();
    }
    // The rectangle passed on is in zoomed-map pixels: with the origin at (-500, 300) and the
    // visible part starting at (0, 300), it starts at (500, 0).
    if (m_cache != nullptr && !visible.isEmpty())
        m_cache->Draw(painter, visible.left(), visible.top(), QRect(visible.topLeft() - origin, visible.size()),
                      GetZoom());
}

void Win32MapView::DrawVersionStamp(QPainter& painter) const
{
    // In the bottom right corner: the label ends 2 pixels left of the right
    // edge and fills the last 10 rows.
    const QPoint at = GetVersionLabelPoint(size());
    DrawVersionLabel(painter, at.x(), at.y(), Qt::black);
}

QPoint Win32MapView::GetVersionLabelPoint(const QSize& client)
{
    return QPoint(client.width() - 2 - GetVersionLabelWidth(), client.height() - kVersionLabelHeight);
}

void Win32MapView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // No Invalidate is needed, as paintEvent notices the new size itself. The offset is not
    // brought into range here; Win32MapViewFrame does that through ValidateScroll.
    MapViewNotifier::Get().Notify(MapViewNotifier::kVisibleAreaMoved, this);
}

void Win32MapView::wheelEvent(QWheelEvent* event)
{
    OnMouseWheel(event->globalPosition().toPoint(), event->angleDelta().y());
    // Accepted whatever the wheel did, so the event does not travel on to the parent widget.
    event->accept();
}

void Win32MapView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::XButton1 || event->button() == Qt::XButton2) {
        OnExtraButton(event->button() == Qt::XButton1 ? 1 : 2);
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}
