#pragma once

#include "foundation/FPPoint.h"
#include "foundation/FPSubject.h"

#include <QColor>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QWidget>

#include <cstdint>

class FPMapViewOptions;
class Map;
class MapOffscreenCache;
class QPainter;

// The window in which the map is seen: one view's zoom level and scroll
// position, the conversions between its three coordinate spaces, and a back
// buffer that is composed only when something changed.
//
// The three spaces:
// - map points: metres from the map's top-left corner, y downwards;
// - zoomed-map pixels: map points shifted right by the zoom level (one pixel
//   is 2^level metres), origin still at the map's corner;
// - client pixels: the window's own.
// The scroll offset is in zoomed-map pixels: the zoomed-map pixel shown at
// the window's corner, before the centring of a map smaller than the window.
//
// Tells its own observers 13201 when the offset or zoom changed and 13202
// when the zoom changed (no data); tells MapViewNotifier what other windows
// follow. Interface thread only.
class Win32MapView : public QWidget, public FPSubject
{
public:
    // Where the version label's rectangle starts in a client area of the size.
    static QPoint GetVersionLabelPoint(const QSize& client);

    static constexpr std::int32_t kScrollOrZoomChanged = 13201;
    static constexpr std::int32_t kZoomLevelChanged = 13202;

    static constexpr int kMinZoom = 1;
    static constexpr int kMaxZoom = 6;
    // Shown around the map at every zoom level, in pixels.
    static constexpr int kMargin = 300;
    static constexpr QRgb kMarginColour = qRgb(0x52, 0x4D, 0x39);

    // Commands: the grid on or off (two ids), and one zoom level each from
    // 2 m (2386) to 64 m per pixel (2391).
    static constexpr std::int32_t kGridCommand = 2385;
    static constexpr std::int32_t kGridCommandAlso = 32865;
    static constexpr std::int32_t kFirstZoomCommand = 2386;
    static constexpr std::int32_t kLastZoomCommand = 2391;

    // The options are not the view's: the scenario view passes its own.
    explicit Win32MapView(FPMapViewOptions* options);
    ~Win32MapView() override;

    // Makes the view a visible child of the parent at the rectangle and
    // tells MapViewNotifier 569004. False when there is no parent to hold it.
    bool Create(const QRect& rectangle, QWidget* parent);
    // The document's tile cache (not owned); null draws margins only.
    void SetOffscreenCache(MapOffscreenCache* cache) { m_cache = cache; }
    MapOffscreenCache* GetOffscreenCache() const { return m_cache; }
    FPMapViewOptions* GetOptions() const { return m_options; }

    int GetZoom() const;
    // The cache's map; null without a cache.
    Map* GetMap() const;
    QPoint GetScrollOffset() const { return m_scrollOffset; }
    // The map's size in zoomed pixels plus the margins on both sides.
    QSize GetMapExtent() const;
    // Half the room left in each direction where the map and its margins
    // are smaller than the window, else 0.
    QPoint GetCentringOffset() const;
    // Where the map's corner lies in client pixels.
    QPoint GetMapOrigin() const;

    QPoint MapToClient(const FPPoint<std::int32_t>& mapPoint) const;
    QPoint ZoomedToClient(const QPoint& pixelPoint) const;
    FPPoint<std::int32_t> ClientToMap(const QPoint& clientPoint) const;
    // A position on the screen (global coordinates), as the mouse gives it.
    FPPoint<std::int32_t> ScreenToMap(const QPoint& screenPoint) const;

    // The allowed scroll offsets at the current level, or at another one;
    // both corners are included (QRect's right and bottom are inclusive).
    QRect GetScrollRange() const { return GetScrollRange(GetZoom()); }
    QRect GetScrollRange(int level) const;
    // Clamps the offset into the range of the level. True when it was
    // already inside: an offset on the right or bottom end counts as outside
    // (and stays where it is).
    bool ClampScroll(QPoint& offset, int level) const;

    // Each of these ends by asking for a repaint.
    void ScrollBy(int dx, int dy);
    void SetScrollOffset(const QPoint& offset);
    void SetZoom(int level);
    // The offset is taken as it is, unclamped.
    void SetZoomAndScroll(int level, const QPoint& offset);
    // Keeps the anchor where it is on the screen as far as the range allows.
    void ZoomAbout(int level, const FPPoint<std::int32_t>& anchor);
    void ZoomAboutCentre(int level);
    void ZoomToCentreOn(int level, const FPPoint<std::int32_t>& mapPoint);
    // After a resize: false when the offset had to be brought into range.
    bool ValidateScroll();
    void SetGrid(bool on);
    void SyncGridFromOptions();
    // 0 daylight, 1 dim, 2 night: passed to the cache.
    void SetImageryVariant(int variant);
    // The next paint composes the back buffer again.
    void Invalidate();
    bool IsRepaintPending() const { return m_repaint; }

    // The view's menu commands; false for an id it does not handle.
    bool OnCommand(std::int32_t command);
    // Whether the command's menu item shows a check (the grid) or as the
    // selected radio item (the current zoom level).
    bool IsCommandChecked(std::int32_t command) const;
    // The wheel: a turn forwards (positive delta) zooms in while the
    // reverse-zoom setting is on. Returns true whatever it did.
    bool OnMouseWheel(const QPoint& screenPoint, int delta);
    // The first extra button zooms out one level, the second in.
    bool OnExtraButton(int button);

    const QImage& GetBackBuffer() const { return m_backBuffer; }

    // The player's map settings, read from the profile when the view is
    // made ("View Options"): the wheel's direction, and whether resting the
    // pointer at the view's edge scrolls the map that way.
    static constexpr const char* kViewOptionsSection = "View Options";
    static constexpr const char* kEdgeScrollingKey = "Edge Scrolling";
    static constexpr const char* kReverseZoomKey = "Reveerse Zoom";
    static constexpr int kEdgeScrollBand = 6;
    static constexpr int kEdgeScrollStep = 24;
    bool IsEdgeScrolling() const noexcept { return m_edgeScrolling; }
    void SetEdgeScrolling(bool on);
    bool GetReverseZoomFlag() const noexcept { return m_reverseZoom; }
    void SetReverseZoom(bool on) noexcept { m_reverseZoom = on; }
    // One step of edge scrolling for the pointer at that client point: the
    // direction it scrolled, (0, 0) when the point is not in the edge band.
    QPoint EdgeScrollStep(const QPoint& clientPoint);

protected:
    // Composes what is seen into the back buffer: the base draws the
    // margins, the map's border and the map tiles.
    virtual void Draw(QPainter& painter);
    // The game view's setting; the base keeps the default (on).
    virtual bool IsReverseZoom() const { return m_reverseZoom; }

    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    QSize GetZoomedMapSize(int level) const;
    void NotifyScrolled();
    void NotifyZoomed();
    void DrawVersionStamp(QPainter& painter) const;

    QImage m_backBuffer;
    bool m_repaint = false;
    QPoint m_scrollOffset{0, 0};
    MapOffscreenCache* m_cache = nullptr;
    FPMapViewOptions* m_options;
    bool m_reverseZoom = true;
    bool m_edgeScrolling = false;
    int m_edgeTimer = 0;

protected:
    void timerEvent(QTimerEvent* event) override;
};
