#include "anim/Win32GameAnimRefreshContext.h"

#include "anim/GameAnimTaskData.h"
#include "anim/GameAnimWayPointData.h"
#include "anim/Win32CurveCache.h"
#include "anim/Win32RingRuns.h"
#include "app/GameLog.h"
#include "foundation/Bezier.h"
#include "foundation/FPRect.h"
#include "mapview/D2DRuntimeException.h"
#include "mapview/D2DService.h"
#include "mapview/OutlinedTextCache.h"
#include "mapview/Win32TaskIcons.h"

#include <QBrush>
#include <QColor>
#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QLine>
#include <QPolygon>
#include <QTransform>
#include <QVector>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

// The curve's points lie a pixel or two apart: those within half a pixel of
// the straight line between the points kept on either side are left out, so
// that the line drawn is the same and far fewer segments are drawn.
QPolygon ThinCurve(const std::vector<FPPoint<int32_t>>& curve)
{
    std::vector<QPoint> points;
    points.reserve(curve.size());
    for (const FPPoint<int32_t>& p : curve) {
        const QPoint point(p.x, p.y);
        if (points.empty() || points.back() != point)
            points.push_back(point);
    }
    QPolygon kept;
    if (points.size() < 3) {
        for (const QPoint& point : points)
            kept << point;
        return kept;
    }
    std::vector<bool> keep(points.size(), false);
    keep.front() = true;
    keep.back() = true;
    std::vector<std::pair<std::size_t, std::size_t>> spans{{0, points.size() - 1}};
    while (!spans.empty()) {
        const auto [first, last] = spans.back();
        spans.pop_back();
        const int64_t dx = points[last].x() - points[first].x();
        const int64_t dy = points[last].y() - points[first].y();
        const int64_t length2 = dx * dx + dy * dy;
        std::size_t farthest = first;
        int64_t farthestCross = 0;
        for (std::size_t i = first + 1; i < last; ++i) {
            const int64_t ex = points[i].x() - points[first].x();
            const int64_t ey = points[i].y() - points[first].y();
            // Twice the triangle's area: the distance from the line times its length;
            // with the ends together, the distance from the end itself.
            const int64_t cross = length2 == 0 ? (ex * ex + ey * ey) : std::llabs(ex * dy - ey * dx);
            if (cross > farthestCross) {
                farthestCross = cross;
                farthest = i;
            }
        }
        // Half a pixel: cross^2 > length^2 / 4 (or distance^2 > 1/4 with the ends together),
        // in floating point, for points far off the picture.
        const auto wide = static_cast<double>(farthestCross);
        const bool far = length2 == 0 ? wide * 4 > 1 : wide * wide * 4 > static_cast<double>(length2);
        if (farthest != first && far) {
            keep[farthest] = true;
            spans.emplace_back(first, farthest);
            spans.emplace_back(farthest, last);
        }
    }
    for (std::size_t i = 0; i < points.size(); ++i) {
        if (keep[i])
            kept << points[i];
    }
    return kept;
}

QColor ToQColor(const FPColor& colour)
{
    return QColor(colour.GetRed(), colour.GetGreen(), colour.GetBlue());
}

QPen SolidPen(const FPColor& colour, int width)
{
    QPen pen(ToQColor(colour));
    pen.setWidth(width);
    pen.setStyle(Qt::SolidLine);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    return pen;
}

// A line of thinned points in a solid pen. A wide line without smoothing is
// drawn as separate segments with square ends: these the painter fills
// straight away, where a line with rounded joins is outlined first; the
// square ends fill each join, and the two differ by a few pixels at the
// line's ends.
void DrawThinnedLine(QPainter& dc, const QPolygon& polygon, const FPColor& colour, int width)
{
    QPen pen = SolidPen(colour, width);
    if (width <= 1 || dc.testRenderHint(QPainter::Antialiasing) || polygon.size() < 2) {
        dc.setPen(pen);
        dc.drawPolyline(polygon);
        return;
    }
    pen.setCapStyle(Qt::SquareCap);
    dc.setPen(pen);
    QVector<QLine> segments;
    segments.reserve(polygon.size() - 1);
    for (qsizetype i = 1; i < polygon.size(); ++i)
        segments.append(QLine(polygon[i - 1], polygon[i]));
    dc.drawLines(segments);
}

// Selects a pen and brush for one shape and gives the painter's own back,
// also when the drawing throws.
class PainterStateScope {
public:
    explicit PainterStateScope(QPainter& painter) : m_painter(painter) { m_painter.save(); }
    ~PainterStateScope() { m_painter.restore(); }
    PainterStateScope(const PainterStateScope&) = delete;
    PainterStateScope& operator=(const PainterStateScope&) = delete;

private:
    QPainter& m_painter;
};

// Whether a ring `width` pixels wide in the box (device pixels) shows on the
// device: one that misses it, or holds all of it inside, shows nothing.
bool RingShows(const QRect& onDevice, const QRect& shown, int width)
{
    if (!onDevice.adjusted(-width, -width, width, width).intersects(shown))
        return false;
    const QPoint middle = onDevice.center();
    const int64_t inner = std::max(0, onDevice.width() / 2 - width);
    const auto inside = [&middle, inner](const QPoint& corner) {
        const int64_t dx = corner.x() - middle.x();
        const int64_t dy = corner.y() - middle.y();
        return dx * dx + dy * dy < inner * inner;
    };
    return !(inside(shown.topLeft()) && inside(shown.topRight()) && inside(shown.bottomLeft()) &&
             inside(shown.bottomRight()));
}

constexpr FPColor kBlack(0x000000u);
constexpr FPColor kYellow(0x00FFFFu);
constexpr FPColor kWhite(0xFFFFFFu);
constexpr FPColor kGrey(0xB6B6B6u);          // RGB(182, 182, 182)
constexpr FPColor kOlive(0x00A6A6u);         // RGB(166, 166, 0)
constexpr FPColor kDarkBlue(0xB60000u);      // RGB(0, 0, 182)
constexpr FPColor kGreen(0x00FF00u);

// What a kept curve was made from: a route's points (its ends sharp, the
// rest rounded) or an outline's points with their own marks.
constexpr int32_t kRouteCurve = 1;
constexpr int32_t kOutlineCurve = 2;

}  // namespace

// Defined before the constructor, which makes the list of them.
struct Win32GameAnimRefreshContext::PendingLabel
{
    QRect icon;
    QString text;
    QFont font;
    QColor fill;
    QColor outline;
    bool selected;
};

Win32GameAnimRefreshContext::Win32GameAnimRefreshContext(QPainter* dc, QPoint origin, FPMapViewOptions* options)
    : GameAnimRefreshContext(options), m_dc(dc), m_origin(origin)
{
}

Win32GameAnimRefreshContext::~Win32GameAnimRefreshContext()
{
    if (m_transforming)
        EndTransformedDrawing();
}

struct Win32GameAnimRefreshContext::TouchedTiles {
    // One byte a tile of `size` pixels, row by row.
    std::vector<std::uint8_t> tiles;
    int columns = 0;
    int rows = 0;
    int size = 1;
    bool all = false;

    void MarkSpan(int64_t row, double left, double right)
    {
        if (row < 0 || row >= rows || !(right >= 0.0) || !(left < static_cast<double>(columns) * size))
            return;
        const auto column = [this](double x) {
            return static_cast<int>(std::clamp(std::floor(x / size), 0.0, static_cast<double>(columns - 1)));
        };
        std::uint8_t* line = tiles.data() + static_cast<std::size_t>(row) * static_cast<std::size_t>(columns);
        std::fill(line + column(left), line + column(right) + 1, std::uint8_t{1});
    }

    // Every tile holding a pixel within `margin` of the segment (device
    // pixels): such a pixel lies in a row within the margin of some point
    // of the segment, whose place along the row lies between the segment's
    // places at the top and bottom of that reach.
    void MarkSegment(double x0, double y0, double x1, double y1, double margin)
    {
        if (y0 > y1) {
            std::swap(x0, x1);
            std::swap(y0, y1);
        }
        const double first = std::max(0.0, std::floor((y0 - margin) / size));
        const double last = std::min(static_cast<double>(rows - 1), std::floor((y1 + margin) / size));
        for (double row = first; row <= last; ++row) {
            const double top = std::clamp(row * size - margin, y0, y1);
            const double bottom = std::clamp((row + 1) * size - 1 + margin, y0, y1);
            double a = x0;
            double b = x1;
            if (y1 > y0) {
                a = x0 + (x1 - x0) * (top - y0) / (y1 - y0);
                b = x0 + (x1 - x0) * (bottom - y0) / (y1 - y0);
            }
            MarkSpan(static_cast<int64_t>(row), std::min(a, b) - margin, std::max(a, b) + margin);
        }
    }
};

void Win32GameAnimRefreshContext::TouchAll() const
{
    if (m_touched != nullptr)
        m_touched->all = true;
}

bool Win32GameAnimRefreshContext::TouchShift(QPointF& shift) const
{
    if (m_touched == nullptr || m_touched->all)
        return false;
    const QTransform transform = m_dc->deviceTransform();
    // Marks are worked out for a shift alone; anything else marks the lot.
    if (transform.type() > QTransform::TxTranslate) {
        m_touched->all = true;
        return false;
    }
    shift = QPointF(transform.dx(), transform.dy());
    return true;
}

void Win32GameAnimRefreshContext::Touch(const QRect& rectangle, int margin) const
{
    QPointF shift;
    if (!TouchShift(shift))
        return;
    // The rectangle's corners as drawn, whichever way round it was given.
    const double left = std::min(rectangle.left(), rectangle.right()) + shift.x() - margin - 1;
    const double right = std::max(rectangle.left(), rectangle.right()) + shift.x() + margin + 1;
    const double top = std::min(rectangle.top(), rectangle.bottom()) + shift.y() - margin - 1;
    const double bottom = std::max(rectangle.top(), rectangle.bottom()) + shift.y() + margin + 1;
    const double first = std::max(0.0, std::floor(top / m_touched->size));
    const double last = std::min(static_cast<double>(m_touched->rows - 1), std::floor(bottom / m_touched->size));
    for (double row = first; row <= last; ++row)
        m_touched->MarkSpan(static_cast<int64_t>(row), left, right);
}

void Win32GameAnimRefreshContext::TouchLine(const QPoint& from, const QPoint& to, int margin) const
{
    QPointF shift;
    if (!TouchShift(shift))
        return;
    m_touched->MarkSegment(from.x() + shift.x(), from.y() + shift.y(), to.x() + shift.x(), to.y() + shift.y(),
                           margin + 1.0);
}

void Win32GameAnimRefreshContext::SetDrawOffset(int x, int y)
{
    m_offset = QPoint(x, y);
}

void Win32GameAnimRefreshContext::GetDrawOffset(int& x, int& y) const
{
    x = m_offset.x();
    y = m_offset.y();
}

QPoint Win32GameAnimRefreshContext::MapToView(const FPPoint<int32_t>& point) const
{
    const int zoom = GetZoomLevel();
    return QPoint((point.x >> zoom) - m_origin.x() + m_offset.x(), (point.y >> zoom) - m_origin.y() + m_offset.y());
}

FPPoint<int32_t> Win32GameAnimRefreshContext::ViewToMap(const QPoint& point) const
{
    const int zoom = GetZoomLevel();
    const auto x = static_cast<uint32_t>(point.x() + m_origin.x() - m_offset.x());
    const auto y = static_cast<uint32_t>(point.y() + m_origin.y() - m_offset.y());
    return FPPoint<int32_t>(static_cast<int32_t>(x << zoom), static_cast<int32_t>(y << zoom));
}

QRect Win32GameAnimRefreshContext::RectToView(const FPRect<int32_t>& rectangle) const
{
    const QPoint topLeft = MapToView(rectangle.topLeft);
    const QPoint bottomRight = MapToView(rectangle.bottomRight);
    // QRect's right and bottom are inclusive: the corners are the rectangle's.
    return QRect(topLeft, QSize(bottomRight.x() - topLeft.x(), bottomRight.y() - topLeft.y()));
}

void Win32GameAnimRefreshContext::DrawSelectionCorners(const FPRect<int32_t>& rectangle)
{
    if (m_dc == nullptr)
        return;
    const QRect view = RectToView(rectangle);
    const int left = view.left();
    const int top = view.top();
    const int right = view.left() + view.width();
    const int bottom = view.top() + view.height();
    const int a = view.width() / 3;
    const int b = view.height() / 3;
    Touch(QRect(QPoint(left, top), QPoint(right, bottom)), 1);
    PainterStateScope scope(*m_dc);
    m_dc->setPen(SolidPen(kYellow, 0));
    m_dc->drawLine(left, top, left + a, top);
    m_dc->drawLine(left, top, left, top + b);
    m_dc->drawLine(right, top, right - a, top);
    m_dc->drawLine(right, top, right, top + b);
    m_dc->drawLine(left, bottom, left + a, bottom);
    m_dc->drawLine(left, bottom, left, bottom - b);
    m_dc->drawLine(right, bottom, right - a, bottom);
    m_dc->drawLine(right, bottom, right, bottom - b);
}

void Win32GameAnimRefreshContext::DrawRoute(const GameAnimRoutePoints& points, FPColor line, FPColor edge)
{
    if (m_dc == nullptr || points.empty())
        return;
    // The curve depends on the points, the zoom and the view's shift alone.
    std::vector<int32_t> key;
    key.reserve(4 + 2 * points.size());
    key.insert(key.end(), {kRouteCurve, GetZoomLevel(), m_offset.x() - m_origin.x(), m_offset.y() - m_origin.y()});
    for (const FPPoint<int32_t>& point : points)
        key.insert(key.end(), {point.x, point.y});
    const QPolygon& polygon = Win32CurveCache::Get().Find(key, [this, &points] {
        Bezier curve;
        curve.Reserve(static_cast<unsigned>(points.size()));
        for (std::size_t i = 0; i < points.size(); ++i) {
            const QPoint p = MapToView(points[i]);
            const bool inner = i != 0 && i + 1 != points.size();
            curve.AddPoint(p.x(), p.y(), inner);
        }
        curve.CloseAndGenerate();
        return ThinCurve(curve.GetOutput());
    });
    // A route wholly off the picture shows nothing.
    if (const QPaintDevice* device = m_dc->device(); device != nullptr && m_dc->deviceTransform().isAffine()) {
        const QRect onDevice = m_dc->deviceTransform().mapRect(polygon.boundingRect()).adjusted(-2, -2, 2, 2);
        if (!onDevice.intersects(QRect(0, 0, device->width(), device->height())))
            return;
    }
    // The edge is 3 pixels wide, with square ends.
    if (polygon.size() == 1)
        Touch(QRect(polygon.front(), polygon.front()), 3);
    for (qsizetype i = 1; i < polygon.size(); ++i)
        TouchLine(polygon[i - 1], polygon[i], 3);
    PainterStateScope scope(*m_dc);
    m_dc->setBrush(Qt::NoBrush);
    DrawThinnedLine(*m_dc, polygon, edge, 3);
    m_dc->setPen(SolidPen(line, 1));
    m_dc->drawPolyline(polygon);
}

void Win32GameAnimRefreshContext::DrawRouteWhite(const GameAnimRoutePoints& points) { DrawRoute(points, kWhite, kBlack); }
void Win32GameAnimRefreshContext::DrawRouteYellow(const GameAnimRoutePoints& points) { DrawRoute(points, kYellow, kBlack); }
void Win32GameAnimRefreshContext::DrawRouteGreyOnBlue(const GameAnimRoutePoints& points) { DrawRoute(points, kGrey, kDarkBlue); }
void Win32GameAnimRefreshContext::DrawRouteOliveOnBlue(const GameAnimRoutePoints& points) { DrawRoute(points, kOlive, kDarkBlue); }
void Win32GameAnimRefreshContext::DrawRouteGrey(const GameAnimRoutePoints& points) { DrawRoute(points, kGrey, kBlack); }
void Win32GameAnimRefreshContext::DrawRouteOlive(const GameAnimRoutePoints& points) { DrawRoute(points, kOlive, kBlack); }
void Win32GameAnimRefreshContext::DrawRouteGreen(const GameAnimRoutePoints& points) { DrawRoute(points, kGreen, kBlack); }

void Win32GameAnimRefreshContext::DrawRouteInColour(const GameAnimRoutePoints& points, FPColor colour)
{
    DrawRoute(points, colour, kBlack);
}

void Win32GameAnimRefreshContext::DrawWaypointMarker(const GameAnimWayPointData& waypoint)
{
    if (m_dc == nullptr)
        return;
    // The marker lies from the point to 15 x 16 pixels beyond it; a held
    // objective's has a frame two pixels around it.
    Touch(QRect(MapToView(waypoint.location), QSize(15, 16)), 2);
    Win32TaskIcons::GetInstance().DrawTaskIcon(*m_dc, MapToView(waypoint.location), waypoint.markerCode,
                                                   waypoint.GetMarkerStyle());
}

QRect Win32GameAnimRefreshContext::PlaceNameLabel(const QRect& icon, const QSize& size, const QString& text)
{
    const int left = icon.left() + icon.width() / 2 - size.width() / 2;
    const QRect under(QPoint(left, icon.bottom() + 2), size);
    const QRect over(QPoint(left, icon.top() - 1 - size.height()), size);
    const int line = size.height() + 2;
    const int middle = icon.top() + icon.height() / 2 - size.height() / 2;
    // A pixel of ground between a label and its icon on every side.
    const QRect right(QPoint(icon.right() + 2, middle), size);
    const QRect beforeIcon(QPoint(icon.left() - 1 - size.width(), middle), size);
    const QRect candidates[] = {under, over, under.translated(0, line), over.translated(0, -line), right, beforeIcon};
    for (const QRect& place : candidates) {
        // A pixel apart, so that two outlines never touch.
        const QRect room = place.adjusted(-1, -1, 1, 1);
        bool free = (m_labelBounds.isNull() || m_labelBounds.contains(place)) &&
                    std::none_of(m_coveredAreas.begin(), m_coveredAreas.end(),
                                 [&room](const QRect& covered) { return covered.intersects(room); });
        for (const NameLabel& placed : m_nameLabels)
            if (free && placed.place.intersects(room)) {
                free = false;
                break;
            }
        for (const QRect& other : m_labelledIcons)
            if (free && other.intersects(place))
                free = false;
        if (free) {
            m_nameLabels.push_back({place, text});
            return place;
        }
    }
    return {};
}

void Win32GameAnimRefreshContext::AddNameLabel(const QRect& icon, const QString& text, const QFont& font,
                                               const QColor& fill, const QColor& outline, bool selected)
{
    // A unit drawn again in the same paint (over a selected headquarters'
    // links) is named once.
    for (PendingLabel& pending : m_pendingLabels)
        if (pending.icon == icon && pending.text == text) {
            pending.selected = pending.selected || selected;
            return;
        }
    m_labelledIcons.push_back(icon);
    m_pendingLabels.push_back({icon, text, font, fill, outline, selected});
}

void Win32GameAnimRefreshContext::DrawNameLabels()
{
    TouchAll();
    std::vector<PendingLabel> pending;
    pending.swap(m_pendingLabels);
    // The name the player asked for by selecting its unit is never the one left out.
    std::stable_partition(pending.begin(), pending.end(), [](const PendingLabel& label) { return label.selected; });
    for (const PendingLabel& label : pending) {
        const QSize size(QFontMetrics(label.font).horizontalAdvance(label.text) + 4, 14);
        const QRect place = PlaceNameLabel(label.icon, size, label.text);
        if (place.isEmpty() || m_dc == nullptr)
            continue;
        if (!m_dc->clipBoundingRect().isEmpty() && !m_dc->clipBoundingRect().intersects(QRectF(place)))
            continue;
        // The name's outline in its fill colour and its inside in its
        // outline colour, from the glyph outlines kept since the name was
        // first drawn: laying the name out into outlines at every paint cost
        // a third of a frame with names.
        D2D::OutlinedTextCache::DrawText(*m_dc, label.text, label.font, QRectF(place).adjusted(2, 0, 0, 0),
                                         label.fill, label.outline);
    }
}

namespace {

// A route's label: the name, bold, white on a dark box a little larger than it.
QSize RouteLabelSize(const QFont& font, const QString& label)
{
    const QFontMetrics metrics(font);
    return QSize(metrics.horizontalAdvance(label) + 6, metrics.height() + 2);
}

void DrawRouteLabelIn(QPainter& painter, const QRect& box, const QFont& font, const QString& label)
{
    painter.fillRect(box, QColor(0, 0, 0, 190));
    painter.setFont(font);
    painter.setPen(QColor(255, 255, 255));
    painter.drawText(box, Qt::AlignCenter, label);
}

// The routes' labels as pictures, one per name and font, kept per thread:
// laying a name out and drawing its glyphs was most of a frame with the
// player's orders shown, and the same names come back every frame. The
// picture is the label drawn over a clear image, so that it falls on the
// map as the label drawn there does (each pixel within a level of a colour
// channel).
const QImage& RouteLabelPicture(const std::string& text, const QFont& font)
{
    // The font is kept by its description, not as a font: a thread's list
    // outlives the application, and fonts must not.
    struct Kept {
        QString font;
        std::map<std::string, QImage> pictures;
    };
    // The most pictures kept; past it the list starts again.
    constexpr std::size_t kMostRouteLabels = 1024;
    thread_local Kept kept;
    const QString described = font.key();
    if (kept.font != described || kept.pictures.size() >= kMostRouteLabels) {
        kept.pictures.clear();
        kept.font = described;
    }
    const auto found = kept.pictures.find(text);
    if (found != kept.pictures.end())
        return found->second;
    const QString label = QString::fromStdString(text);
    QImage picture(RouteLabelSize(font, label), QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    {
        QPainter painter(&picture);
        DrawRouteLabelIn(painter, picture.rect(), font, label);
    }
    return kept.pictures.emplace(text, std::move(picture)).first->second;
}

} // namespace

void Win32GameAnimRefreshContext::DrawRouteLabel(const FPPoint<int32_t>& point, const std::string& text)
{
    if (m_dc == nullptr || text.empty())
        return;
    TouchAll();
    QFont font = m_dc->font();
    font.setPixelSize(11);
    font.setBold(true);
    // Right of the 15 x 16 task marker drawn from the point, level with it;
    // left of it where the view's right edge would cut the name, and inside
    // the view's top and bottom.
    const auto place = [this, &point](const QSize& size) {
        const QPoint marker = MapToView(point);
        QRect box(marker + QPoint(18, 1), size);
        if (!m_labelBounds.isNull()) {
            if (box.right() > m_labelBounds.right() && marker.x() - 3 - box.width() >= m_labelBounds.left())
                box.moveLeft(marker.x() - 3 - box.width());
            if (box.bottom() > m_labelBounds.bottom())
                box.moveBottom(m_labelBounds.bottom());
            if (box.top() < m_labelBounds.top())
                box.moveTop(m_labelBounds.top());
        }
        return box;
    };
    // A painter that only shifts what it draws by whole pixels takes the
    // label from its kept picture; any other draws it afresh.
    const QTransform shift = m_dc->deviceTransform();
    if (shift.type() <= QTransform::TxTranslate && shift.dx() == std::trunc(shift.dx()) &&
        shift.dy() == std::trunc(shift.dy())) {
        const QImage& picture = RouteLabelPicture(text, font);
        m_dc->drawImage(place(picture.size()).topLeft(), picture);
        return;
    }
    const QString label = QString::fromStdString(text);
    m_dc->save();
    DrawRouteLabelIn(*m_dc, place(RouteLabelSize(font, label)), font, label);
    m_dc->restore();
}

void Win32GameAnimRefreshContext::DrawWaypointMarkerSelected(const GameAnimWayPointData& waypoint)
{
    if (m_dc == nullptr)
        return;
    Touch(QRect(MapToView(waypoint.location), QSize(15, 16)), 2);
    Win32TaskIcons::GetInstance().DrawTaskIcon(*m_dc, MapToView(waypoint.location), waypoint.markerCode,
                                                   waypoint.GetMarkerStyle() + 8);
}

void Win32GameAnimRefreshContext::DrawWaypointOutline(const GameAnimWayPointData& waypoint)
{
    DrawTaskOutlineAt(waypoint.location);
}

void Win32GameAnimRefreshContext::DrawTaskOutlineAt(const FPPoint<int32_t>& point)
{
    if (m_dc == nullptr)
        return;
    Touch(QRect(MapToView(point), QSize(16, 17)), 1);
    Win32TaskIcons::DrawTaskOutline(*m_dc, MapToView(point));
}

void Win32GameAnimRefreshContext::DrawFootprintCircle(const GameAnimWayPointData& waypoint,
                                                      const GameAnimTaskData& task)
{
    DrawCircle(waypoint.location, static_cast<uint32_t>(task.GetShownFrontage() / 2), kYellow, 2);
}

void Win32GameAnimRefreshContext::DrawObjectiveCircle(const GameAnimWayPointData& waypoint)
{
    DrawCircle(waypoint.location, static_cast<uint32_t>(waypoint.objectiveRadius), kYellow, 2);
}

void Win32GameAnimRefreshContext::DrawLine(const FPPoint<int32_t>& from, const FPPoint<int32_t>& to,
                                           const FPColor& colour, int width)
{
    if (m_dc == nullptr)
        return;
    TouchLine(MapToView(from), MapToView(to), width + 2);
    PainterStateScope scope(*m_dc);
    m_dc->setPen(SolidPen(colour, width));
    m_dc->drawLine(MapToView(from), MapToView(to));
}

namespace
{
// Interface thread only, as all drawing.
std::uint64_t g_keptPictureBuilds = 0;
constexpr int kKeptPictureTile = 32;
// The tiles a drawing whose extent is known is looked over in: a thin ring
// or line crosses a small tile with a larger share of its pixels.
constexpr int kKeptTile = 8;

class Win32KeptPicture final : public GameAnimKeptPicture {
public:
    std::vector<int32_t> signature;
    // Whether the picture holds the drawing the signature names.
    bool drawn = false;
    // Kept only where the drawing is opaque wherever it shows (a drawing
    // without smoothing): it is kept as its pixels' runs along each row,
    // which a paint into a plain image writes straight in. Laying a whole
    // picture over the view would blend every pixel of it, most of them
    // clear, where the runs of a screen of thin rings are a tenth of that;
    // and a partly clear pixel laid over the ground rounds otherwise than
    // the same pixel drawn on it, so such a drawing is drawn afresh at each
    // paint.
    struct Run {
        int32_t y = 0;
        int32_t x = 0;
        int32_t length = 0;
    };
    bool opaque = false;
    // Whether its last making had the whole device looked over (a drawing
    // straight through the painter): such a drawing, once changed, is drawn
    // directly until it shows the same twice.
    bool unbounded = false;
    // Whether what it shows changed at the paint before this one.
    bool changedLastPaint = false;
    std::vector<Run> runs;
    // The runs' pixels one after another, in the runs' order.
    std::vector<QRgb> pixels;
};

// Rings kept as runs worked out from their ellipses (Win32RingRuns): made
// afresh whenever they change, since that costs less than a paint of them.
class Win32KeptRings final : public GameAnimKeptPicture {
public:
    std::vector<int32_t> signature;
    Win32RingRuns runs;
};

// Where every kept picture is drawn before it is kept: one image the size
// of the view, wholly clear between builds, so that a picture made again
// neither asks for new memory nor clears a screenful of it.
struct KeptPictureScratch {
    QImage image;
    bool clear = false;
    // The most runs and pixels a picture has held: a new picture's lists
    // take that room at once, where grown run by run they would ask for
    // memory again and again as a screenful of rings is read.
    std::size_t mostRuns = 0;
    std::size_t mostPixels = 0;
};

KeptPictureScratch& GetKeptPictureScratch()
{
    static KeptPictureScratch scratch;
    return scratch;
}

bool TileIsClear(const QImage& image, const QRect& tile)
{
    for (int y = tile.top(); y <= tile.bottom(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y)) + tile.left();
        QRgb any = 0;
        for (int x = 0; x < tile.width(); ++x)
            any |= line[x];
        if (any != 0)
            return false;
    }
    return true;
}

// The parts of the image that are not wholly clear: tiles, joined along each row.
std::vector<QRect> FindShownPieces(const QImage& image)
{
    std::vector<QRect> pieces;
    for (int top = 0; top < image.height(); top += kKeptPictureTile) {
        QRect run;
        for (int left = 0; left < image.width(); left += kKeptPictureTile) {
            const QRect tile = QRect(left, top, kKeptPictureTile, kKeptPictureTile).intersected(image.rect());
            if (TileIsClear(image, tile)) {
                if (!run.isNull())
                    pieces.push_back(run);
                run = QRect();
            } else {
                run = run.isNull() ? tile : run.united(tile);
            }
        }
        if (!run.isNull())
            pieces.push_back(run);
    }
    return pieces;
}

// Calls `row(y, left, right)` for the shown parts of each row of the
// pieces, row after row down the image (the pieces of one band of tiles
// lie side by side), so that runs kept in that order are written in the
// order of the image's memory.
template <class Row>
void ForEachShownRow(const std::vector<QRect>& pieces, Row row)
{
    for (std::size_t first = 0; first < pieces.size();) {
        std::size_t last = first;
        while (last < pieces.size() && pieces[last].top() == pieces[first].top())
            ++last;
        for (int y = pieces[first].top(); y <= pieces[first].bottom(); ++y)
            for (std::size_t i = first; i < last; ++i)
                row(y, pieces[i].left(), pieces[i].right());
        first = last;
    }
}

// The image's shown pixels as runs, when every one of them is opaque (a
// premultiplied pixel is clear exactly when it is zero); false, with
// nothing kept, when some pixel is partly clear. Read in one pass: the
// lists keep their room from the picture's last making.
bool KeepOpaqueRuns(const QImage& image, const std::vector<QRect>& pieces, Win32KeptPicture& picture)
{
    picture.runs.clear();
    picture.pixels.clear();
    QRgb alpha = 0xFF000000u;
    ForEachShownRow(pieces, [&](int y, int left, int right) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = left; x <= right;) {
            if (line[x] == 0) {
                ++x;
                continue;
            }
            const int first = x;
            while (x <= right && line[x] != 0)
                alpha &= line[x++];
            picture.runs.push_back({y, first, x - first});
            picture.pixels.insert(picture.pixels.end(), line + first, line + x);
        }
    });
    if (alpha == 0xFF000000u)
        return true;
    picture.runs.clear();
    picture.pixels.clear();
    return false;
}

// As KeepOpaqueRuns, over the tiles marked (one byte a tile of `size`
// pixels, row by row) in one pass, with no look for the clear ones first;
// the pixels kept are cleared in the image as they are read, which leaves
// it wholly clear when nothing was drawn outside the tiles marked.
bool KeepOpaqueRunsInTiles(QImage& image, const std::vector<std::uint8_t>& marked, int size,
                           std::vector<Win32KeptPicture::Run>& runs, std::vector<QRgb>& pixels)
{
    runs.clear();
    pixels.clear();
    const int width = image.width();
    const int height = image.height();
    const int columns = (width + size - 1) / size;
    uchar* bits = image.bits();
    const qsizetype stride = image.bytesPerLine();
    QRgb alpha = 0xFF000000u;
    // The band's marked tiles as spans of pixels along its rows, found once
    // for all its rows; a band has at most a span for every other tile.
    std::vector<std::pair<int, int>> spans;
    spans.reserve(static_cast<std::size_t>(columns / 2 + 1));
    for (int band = 0; band * size < height; ++band) {
        const std::uint8_t* tiles = marked.data() + static_cast<std::size_t>(band) * static_cast<std::size_t>(columns);
        spans.clear();
        for (int column = 0; column < columns;) {
            if (tiles[column] == 0) {
                ++column;
                continue;
            }
            int last = column;
            while (last < columns && tiles[last] != 0)
                ++last;
            spans.emplace_back(column * size, std::min(width, last * size));
            column = last;
        }
        if (spans.empty())
            continue;
        const int bottom = std::min(height, (band + 1) * size);
        for (int y = band * size; y < bottom; ++y) {
            auto* line = reinterpret_cast<QRgb*>(bits + static_cast<qsizetype>(y) * stride);
            for (const auto& [left, right] : spans) {
                for (int x = left; x < right;) {
                    // Most of a tile is clear: passed over four pixels at a time.
                    while (x + 4 <= right && (line[x] | line[x + 1] | line[x + 2] | line[x + 3]) == 0)
                        x += 4;
                    while (x < right && line[x] == 0)
                        ++x;
                    if (x == right)
                        break;
                    const int first = x;
                    while (x < right && line[x] != 0) {
                        alpha &= line[x];
                        pixels.push_back(line[x]);
                        line[x++] = 0;
                    }
                    runs.push_back({y, first, x - first});
                }
            }
        }
    }
    if (alpha == 0xFF000000u)
        return true;
    runs.clear();
    pixels.clear();
    return false;
}

// The image the painter draws on, when opaque pixels may be written into
// it directly with the result the painter's own drawing of them gives: a
// plain painter (no clip, full opacity, drawing over) on an image of 32-bit
// pixels, not shared with another image.
QImage* DirectlyWritable(QPainter& painter)
{
    QPaintDevice* device = painter.device();
    if (device == nullptr || device->devType() != QInternal::Image)
        return nullptr;
    auto* target = static_cast<QImage*>(device);
    const QImage::Format format = target->format();
    if (format != QImage::Format_RGB32 && format != QImage::Format_ARGB32 &&
        format != QImage::Format_ARGB32_Premultiplied)
        return nullptr;
    // Writing into an image shared with another would part the two, and
    // the painter would go on drawing into the other one.
    if (!target->isDetached() || target->devicePixelRatio() != 1.0)
        return nullptr;
    if (painter.hasClipping() || painter.opacity() != 1.0 ||
        painter.compositionMode() != QPainter::CompositionMode_SourceOver)
        return nullptr;
    return target;
}

// Writes the runs' pixels into the image.
void WriteOpaqueRuns(const Win32KeptPicture& picture, QImage& target)
{
    uchar* bits = target.bits();
    const qsizetype stride = target.bytesPerLine();
    const QRgb* from = picture.pixels.data();
    for (const Win32KeptPicture::Run& run : picture.runs) {
        QRgb* to = reinterpret_cast<QRgb*>(bits + static_cast<qsizetype>(run.y) * stride) + run.x;
        // Most runs are a ring's or a line's side, a pixel or a few across:
        // a call to copy them would cost more than the copy, and a choice
        // by their length is mostly guessed wrong. Up to four pixels are
        // written by four stores that overlap for the shorter ones.
        const int32_t length = run.length;
        if (length <= 4) {
            to[0] = from[0];
            to[length - 1] = from[length - 1];
            to[length / 2] = from[length / 2];
            to[(length - 1) / 2] = from[(length - 1) / 2];
        } else {
            std::memcpy(to, from, static_cast<std::size_t>(length) * sizeof(QRgb));
        }
        from += run.length;
    }
}
} // namespace

std::uint64_t Win32GameAnimRefreshContext::GetKeptPictureBuilds()
{
    return g_keptPictureBuilds;
}

void Win32GameAnimRefreshContext::DrawKeptPicture(std::unique_ptr<GameAnimKeptPicture>& kept,
                                                  const std::vector<int32_t>& signature,
                                                  const std::function<void(GameAnimRefreshContext&)>& draw)
{
    DrawKept(kept, signature, draw, nullptr);
}

void Win32GameAnimRefreshContext::DrawKeptRings(std::unique_ptr<GameAnimKeptPicture>& kept,
                                                const std::vector<int32_t>& rings, int width, bool pictureOtherwise)
{
    std::vector<int32_t> signature = rings;
    signature.push_back(width);
    if (DrawRingRuns(kept, rings, width, signature))
        return;
    if (!pictureOtherwise) {
        kept.reset();
        DrawRings(*this, rings, width);
        return;
    }
    const auto draw = [&rings, width](GameAnimRefreshContext& on) { DrawRings(on, rings, width); };
    const QTransform shift = m_dc != nullptr ? m_dc->deviceTransform() : QTransform();
    // A ring's pixels lie within a few of its radius on either side (the
    // pen's width, the inner of the two thin rings, the box's rounding).
    // Each band of tiles is marked where it meets the outer bound, but not
    // where it lies wholly inside the inner one. Worked in half pixels, so
    // that a box of odd size has its centre on the grid.
    const KeptCover cover = [&](std::vector<std::uint8_t>& tiles, int columns, int rows, int size) {
        const int64_t margin = 2 * (static_cast<int64_t>(width) + 3);
        const int64_t tile = 2 * static_cast<int64_t>(size);
        const auto floorDiv = [tile](int64_t value) { return value >= 0 ? value / tile : -((-value + tile - 1) / tile); };
        const auto column = [&](int64_t x) { return static_cast<int>(std::clamp<int64_t>(floorDiv(x), 0, columns - 1)); };
        // Square roots rounded outward of the span they bound.
        const auto rootAbove = [](int64_t v) { return static_cast<int64_t>(std::sqrt(static_cast<double>(v))) + 2; };
        const auto rootBelow = [](int64_t v) {
            return std::max<int64_t>(0, static_cast<int64_t>(std::sqrt(static_cast<double>(v))) - 2);
        };
        for (std::size_t i = 0; i + 3 < rings.size(); i += 4) {
            const QRect box =
                shift.mapRect(CircleBox(FPPoint<int32_t>(rings[i], rings[i + 1]), static_cast<uint32_t>(rings[i + 2])));
            const int64_t cx = 2 * static_cast<int64_t>(box.left()) + box.width();
            const int64_t cy = 2 * static_cast<int64_t>(box.top()) + box.height();
            const int64_t outer = std::max<int64_t>(box.width(), box.height()) + margin;
            const int64_t inner = std::max<int64_t>(0, std::min<int64_t>(box.width(), box.height()) - margin);
            const int64_t firstRow = std::max<int64_t>(0, floorDiv(cy - outer));
            const int64_t lastRow = std::min<int64_t>(rows - 1, floorDiv(cy + outer));
            for (int64_t row = firstRow; row <= lastRow; ++row) {
                const int64_t y0 = row * tile;
                const int64_t y1 = y0 + tile - 2;
                const int64_t nearY = cy < y0 ? y0 - cy : (cy > y1 ? cy - y1 : 0);
                const int64_t farY = std::max(cy - y0, y1 - cy);
                if (nearY > outer)
                    continue;
                const int64_t across = rootAbove(outer * outer - nearY * nearY);
                const int64_t hollow = inner > farY ? rootBelow(inner * inner - farY * farY) : 0;
                std::uint8_t* line = tiles.data() + static_cast<std::size_t>(row) * static_cast<std::size_t>(columns);
                const auto mark = [&](int64_t from, int64_t to) {
                    if (to < 0 || from > 2 * static_cast<int64_t>(columns) * size)
                        return;
                    std::fill(line + column(from), line + column(to) + 1, std::uint8_t{1});
                };
                if (hollow == 0) {
                    mark(cx - across, cx + across);
                } else {
                    mark(cx - across, cx - hollow);
                    mark(cx + hollow, cx + across);
                }
            }
        }
    };
    DrawKept(kept, signature, draw, &cover);
}

std::vector<int32_t> Win32GameAnimRefreshContext::ViewSignature(const std::vector<int32_t>& signature) const
{
    // The drawing's own terms, then the view's: the picture lies in device
    // pixels, so the painter's shift counts as the origin does.
    std::vector<int32_t> full = signature;
    const QPaintDevice* device = m_dc->device();
    const QTransform shift = m_dc->deviceTransform();
    full.insert(full.end(), {GetZoomLevel(), m_origin.x(), m_origin.y(), m_offset.x(), m_offset.y(), device->width(),
                             device->height(), static_cast<int32_t>(shift.dx()), static_cast<int32_t>(shift.dy())});
    return full;
}

bool Win32GameAnimRefreshContext::DrawRingRuns(std::unique_ptr<GameAnimKeptPicture>& kept,
                                               const std::vector<int32_t>& rings, int width,
                                               const std::vector<int32_t>& signature)
{
    // Two thin rings a ring, drawn by a plain painter without smoothing into
    // an image, shifted by whole pixels if at all: the runs are those pixels.
    if (width != 2 || m_dc == nullptr || m_touched != nullptr || m_transforming ||
        m_dc->testRenderHint(QPainter::Antialiasing))
        return false;
    const QTransform shift = m_dc->deviceTransform();
    if (shift.type() > QTransform::TxTranslate || shift.dx() != std::trunc(shift.dx()) ||
        shift.dy() != std::trunc(shift.dy()))
        return false;
    QImage* target = DirectlyWritable(*m_dc);
    if (target == nullptr)
        return false;
    std::vector<int32_t> full = ViewSignature(signature);
    auto* picture = dynamic_cast<Win32KeptRings*>(kept.get());
    if (picture == nullptr || picture->signature != full) {
        const QSize device = target->size();
        const QRect shown(QPoint(0, 0), device);
        const auto boxOf = [&](std::size_t i) {
            return shift.mapRect(CircleBox(FPPoint<int32_t>(rings[i], rings[i + 1]), static_cast<uint32_t>(rings[i + 2])));
        };
        // Each ring the painter would draw must come out as it draws it.
        for (std::size_t i = 0; i + 3 < rings.size(); i += 4) {
            const QRect box = boxOf(i);
            if (RingShows(box, shown, width) && !Win32RingRuns::Fits(box, device))
                return false;
        }
        if (picture == nullptr) {
            kept = std::make_unique<Win32KeptRings>();
            picture = static_cast<Win32KeptRings*>(kept.get());
        }
        picture->signature.clear();
        picture->runs.Begin(device);
        for (std::size_t i = 0; i + 3 < rings.size(); i += 4) {
            const QRect box = boxOf(i);
            if (!RingShows(box, shown, width))
                continue;
            if (!picture->runs.Add(box, ToQColor(FPColor(static_cast<uint32_t>(rings[i + 3]))).rgb())) {
                kept.reset();
                return false;
            }
        }
        picture->runs.Finish();
        picture->signature = std::move(full);
        ++g_keptPictureBuilds;
    }
    picture->runs.Write(*target);
    return true;
}

void Win32GameAnimRefreshContext::DrawKept(std::unique_ptr<GameAnimKeptPicture>& kept,
                                           const std::vector<int32_t>& signature,
                                           const std::function<void(GameAnimRefreshContext&)>& draw,
                                           const KeptCover* cover)
{
    const QPaintDevice* device = m_dc != nullptr ? m_dc->device() : nullptr;
    // A smoothed drawing's edges are partly clear: it is never kept. One
    // drawn inside another's making is part of that one.
    if (device == nullptr || m_touched != nullptr || m_dc->deviceTransform().type() > QTransform::TxTranslate ||
        m_transforming || m_dc->testRenderHint(QPainter::Antialiasing)) {
        draw(*this);
        return;
    }
    std::vector<int32_t> full = ViewSignature(signature);
    const QTransform shift = m_dc->deviceTransform();
    // A drawing whose tiles are known is made at once: looking over those
    // few costs less than drawing it twice. One that changes from one paint
    // to the next (a selected unit on the move), or that had the whole
    // device looked over, is drawn directly once changed: the picture is
    // made at the second paint that shows the same, and drawn from then on.
    auto* picture = dynamic_cast<Win32KeptPicture*>(kept.get());
    const bool changed = picture == nullptr || picture->signature != full;
    if (picture != nullptr && !changed)
        picture->changedLastPaint = false;
    if (changed) {
        if (picture == nullptr) {
            kept = std::make_unique<Win32KeptPicture>();
            picture = static_cast<Win32KeptPicture*>(kept.get());
        }
        picture->signature = std::move(full);
        picture->drawn = false;
        picture->opaque = false;
        picture->runs.clear();
        picture->pixels.clear();
        const bool moving = picture->changedLastPaint;
        picture->changedLastPaint = true;
        if (picture->unbounded || moving) {
            draw(*this);
            return;
        }
    }
    if (!picture->drawn) {
        KeptPictureScratch& scratch = GetKeptPictureScratch();
        const QSize size(device->width(), device->height());
        if (scratch.image.size() != size) {
            scratch.image = QImage(size, QImage::Format_ARGB32_Premultiplied);
            scratch.clear = false;
        }
        if (scratch.image.isNull()) {
            draw(*this);
            return;
        }
        if (!scratch.clear)
            scratch.image.fill(Qt::transparent);
        // Until the parts drawn on are cleared again.
        scratch.clear = false;
        TouchedTiles touched;
        touched.size = kKeptTile;
        touched.columns = (size.width() + kKeptTile - 1) / kKeptTile;
        touched.rows = (size.height() + kKeptTile - 1) / kKeptTile;
        touched.tiles.assign(static_cast<std::size_t>(touched.columns) * static_cast<std::size_t>(touched.rows), 0);
        {
            QPainter painter(&scratch.image);
            painter.setRenderHints(m_dc->renderHints());
            painter.setTransform(shift);
            Win32GameAnimRefreshContext inner(&painter, m_origin, GetOptions());
            inner.SetDrawOffset(m_offset.x(), m_offset.y());
            // The cover's tiles stand for the drawing's own.
            if (cover == nullptr)
                inner.m_touched = &touched;
            draw(inner);
        }
        if (cover != nullptr)
            (*cover)(touched.tiles, touched.columns, touched.rows, kKeptTile);
        picture->unbounded = touched.all;
        if (!touched.all) {
            picture->runs.reserve(scratch.mostRuns);
            picture->pixels.reserve(scratch.mostPixels);
            picture->opaque =
                KeepOpaqueRunsInTiles(scratch.image, touched.tiles, kKeptTile, picture->runs, picture->pixels);
            scratch.mostRuns = std::max(scratch.mostRuns, picture->runs.size());
            scratch.mostPixels = std::max(scratch.mostPixels, picture->pixels.size());
        } else {
            const std::vector<QRect> pieces = FindShownPieces(scratch.image);
            picture->opaque = KeepOpaqueRuns(scratch.image, pieces, *picture);
            for (const QRect& piece : pieces)
                for (int y = piece.top(); y <= piece.bottom(); ++y) {
                    auto* line = reinterpret_cast<QRgb*>(scratch.image.scanLine(y));
                    std::fill(line + piece.left(), line + piece.right() + 1, QRgb{0});
                }
        }
        scratch.clear = true;
        picture->drawn = true;
        ++g_keptPictureBuilds;
    }
    // A painter the runs cannot be written through (a clip, say) draws the
    // picture afresh, as does a drawing that is not opaque throughout.
    QImage* target = picture->opaque ? DirectlyWritable(*m_dc) : nullptr;
    if (target != nullptr)
        WriteOpaqueRuns(*picture, *target);
    else
        draw(*this);
}

QRect Win32GameAnimRefreshContext::CircleBox(const FPPoint<int32_t>& centre, uint32_t radiusMetres) const
{
    // A radius beyond the coordinate range would wrap: keep it inside.
    const auto r = static_cast<int32_t>(std::min<uint32_t>(radiusMetres, 1u << 28));
    const QPoint topLeft = MapToView(FPPoint<int32_t>(centre.x - r, centre.y - r));
    const QPoint bottomRight = MapToView(FPPoint<int32_t>(centre.x + r, centre.y + r));
    return QRect(topLeft, QSize(bottomRight.x() - topLeft.x(), bottomRight.y() - topLeft.y()));
}

void Win32GameAnimRefreshContext::DrawCircle(const FPPoint<int32_t>& centre, uint32_t radiusMetres,
                                             const FPColor& colour, int width)
{
    if (m_dc == nullptr)
        return;
    const QRect box = CircleBox(centre, radiusMetres);
    if (const QPaintDevice* device = m_dc->device(); device != nullptr && m_dc->deviceTransform().isAffine()) {
        if (!RingShows(m_dc->deviceTransform().mapRect(box), QRect(0, 0, device->width(), device->height()), width))
            return;
    }
    Touch(box, width + 2);
    PainterStateScope scope(*m_dc);
    m_dc->setBrush(Qt::NoBrush);
    if (width == 2 && !m_dc->testRenderHint(QPainter::Antialiasing)) {
        // Two thin rings side by side look as one wide ring and take the
        // painter's fast path for thin lines, which a wide pen does not.
        m_dc->setPen(SolidPen(colour, 1));
        m_dc->drawEllipse(box);
        m_dc->drawEllipse(box.adjusted(1, 1, -1, -1));
        return;
    }
    m_dc->setPen(SolidPen(colour, width));
    m_dc->drawEllipse(box);
}

void Win32GameAnimRefreshContext::DrawFilledCircleInPixels(const FPPoint<int32_t>& centre, const FPColor& fill,
                                                           const FPColor& line, int radiusPixels, int width)
{
    if (m_dc == nullptr)
        return;
    const QPoint c = MapToView(centre);
    Touch(QRect(c, c), radiusPixels + width + 2);
    PainterStateScope scope(*m_dc);
    m_dc->setPen(SolidPen(line, width));
    m_dc->setBrush(QBrush(ToQColor(fill)));
    m_dc->drawEllipse(QRect(c - QPoint(radiusPixels, radiusPixels), QSize(2 * radiusPixels, 2 * radiusPixels)));
}

void Win32GameAnimRefreshContext::DrawLines(const GameAnimPackedPoints& points, const FPColor& colour, int width)
{
    if (m_dc == nullptr || points.empty())
        return;
    std::vector<int32_t> key;
    key.reserve(4 + 3 * points.size());
    key.insert(key.end(), {kOutlineCurve, GetZoomLevel(), m_offset.x() - m_origin.x(), m_offset.y() - m_origin.y()});
    for (const GameAnimPackedPoint& packed : points) {
        const FPPoint<int32_t> point = packed.GetPoint();
        key.insert(key.end(), {point.x, point.y, packed.GetFlag() ? 1 : 0});
    }
    const QPolygon& polygon = Win32CurveCache::Get().Find(key, [this, &points] {
        Bezier curve;
        curve.Reserve(static_cast<unsigned>(points.size()));
        for (const GameAnimPackedPoint& packed : points) {
            const QPoint p = MapToView(packed.GetPoint());
            curve.AddPoint(p.x(), p.y(), packed.GetFlag());
        }
        curve.CloseAndGenerate();
        return ThinCurve(curve.GetOutput());
    });
    if (polygon.size() == 1)
        Touch(QRect(polygon.front(), polygon.front()), width + 2);
    for (qsizetype i = 1; i < polygon.size(); ++i)
        TouchLine(polygon[i - 1], polygon[i], width + 2);
    PainterStateScope scope(*m_dc);
    DrawThinnedLine(*m_dc, polygon, colour, width);
}

void Win32GameAnimRefreshContext::DrawArc(const GameAnimPackedPoints& points, const FPColor& colour, int width)
{
    if (m_dc == nullptr || points.size() < 4)
        return;
    const QRect box = QRect(MapToView(points[1].GetPoint()), MapToView(points[0].GetPoint())).normalized();
    const QPointF centre = QRectF(box).center();
    const QPoint start = MapToView(points[2].GetPoint());
    const QPoint end = MapToView(points[3].GetPoint());
    // Counter-clockwise from the start's angle to the end's, as the device's
    // arc runs; y points down on the screen.
    const double a0 = std::atan2(centre.y() - start.y(), start.x() - centre.x());
    const double a1 = std::atan2(centre.y() - end.y(), end.x() - centre.x());
    double span = a1 - a0;
    if (span <= 0)
        span += 2 * M_PI;
    Touch(box, width + 2);
    PainterStateScope scope(*m_dc);
    m_dc->setPen(SolidPen(colour, width));
    m_dc->drawArc(box, static_cast<int>(std::lround(a0 * 180 / M_PI * 16)),
                  static_cast<int>(std::lround(span * 180 / M_PI * 16)));
}

void Win32GameAnimRefreshContext::DrawEllipse(const GameAnimEllipseRecord& ellipse)
{
    if (m_dc == nullptr || ellipse.points.size() < 4)
        return;
    const QRect box =
        QRect(MapToView(ellipse.points[3].GetPoint()), MapToView(ellipse.points[1].GetPoint())).normalized();
    Touch(box, ellipse.width + 2);
    PainterStateScope scope(*m_dc);
    m_dc->setPen(SolidPen(ellipse.colour, ellipse.width));
    m_dc->setBrush(Qt::NoBrush);
    m_dc->drawEllipse(box);
}

QTransform Win32GameAnimRefreshContext::GetViewTransform() const
{
    const double scale = 1.0 / static_cast<double>(1 << GetZoomLevel());
    // Scale first, then move by minus the origin (in pixels).
    return QTransform(scale, 0, 0, scale, -m_origin.x(), -m_origin.y());
}

template <class Draw>
void Win32GameAnimRefreshContext::DrawAntialiased(const char* name, Draw draw)
{
    if (m_dc == nullptr)
        return;
    TouchAll();
    D2D::D2DService& service = D2D::D2DService::GetInstance();
    try {
        service.BeginDraw(*m_dc);
        {
            PainterStateScope scope(*m_dc);
            m_dc->setTransform(GetViewTransform());
            draw(*m_dc);
        }
        service.EndDraw();
    } catch (const D2D::D2DRuntimeException& failure) {
        service.EndDraw();
        GetGameLog().WriteLine(std::string("Win32GameAnimRefreshContext::") + name + " exception: " + failure.what());
    }
}

void Win32GameAnimRefreshContext::DrawLine_D2D(const FPPoint<int32_t>& from, const FPPoint<int32_t>& to,
                                               const FPColor& colour, int width)
{
    DrawAntialiased("DrawLine_D2D", [&](QPainter& dc) {
        QPen pen(ToQColor(colour), width);
        dc.setPen(pen);
        QPainterPath path(QPointF(from.x, from.y));
        path.lineTo(QPointF(to.x, to.y));
        dc.drawPath(path);
    });
}

void Win32GameAnimRefreshContext::DrawLines_D2D(const GameAnimPackedPoints& points, const FPColor& colour, int width)
{
    if (points.empty())
        return;
    DrawAntialiased("DrawLines_D2D", [&](QPainter& dc) {
        dc.setPen(QPen(ToQColor(colour), width));
        dc.setBrush(Qt::NoBrush);
        QPainterPath path(QPointF(points[0].GetX(), points[0].y));
        for (std::size_t i = 1; i < points.size(); ++i)
            path.lineTo(QPointF(points[i].GetX(), points[i].y));
        dc.drawPath(path);
    });
}

void Win32GameAnimRefreshContext::DrawCircle_D2D(const GameAnimCircleRecord& circle)
{
    DrawAntialiased("DrawCircle_D2D", [&](QPainter& dc) {
        dc.setPen(QPen(ToQColor(circle.colour), circle.width));
        dc.setBrush(Qt::NoBrush);
        dc.drawEllipse(QPointF(circle.centre.x, circle.centre.y), circle.radius, circle.radius);
    });
}

void Win32GameAnimRefreshContext::DrawFilledCircleInPixels_D2D(const FPPoint<int32_t>& centre, const FPColor& fill,
                                                               const FPColor& line, int radius, int width)
{
    DrawAntialiased("DrawFilledCircleInPixels_D2D", [&](QPainter& dc) {
        dc.setPen(QPen(ToQColor(line), width));
        dc.setBrush(QBrush(ToQColor(fill)));
        dc.drawEllipse(QPointF(centre.x, centre.y), radius, radius);
    });
}

void Win32GameAnimRefreshContext::DrawSelectionRect_D2D(const FPRect<int32_t>& rectangle)
{
    DrawAntialiased("DrawSelectionRect_D2D", [&](QPainter& dc) {
        dc.setPen(QPen(ToQColor(kYellow), static_cast<double>(1 << GetZoomLevel())));
        dc.setBrush(Qt::NoBrush);
        const QRectF box(QPointF(rectangle.topLeft.x, rectangle.topLeft.y),
                         QPointF(rectangle.bottomRight.x, rectangle.bottomRight.y));
        dc.drawRect(box);
        const double third = box.width() / 3;
        dc.drawRect(QRectF(QPointF(box.left(), box.top() - third), QPointF(box.right(), box.bottom() + third)));
    });
}

void Win32GameAnimRefreshContext::BeginTransformedDrawing()
{
    if (m_dc == nullptr)
        return;
    m_savedTransform = m_dc->worldTransform();
    m_transforming = true;
    TouchAll();
}

void Win32GameAnimRefreshContext::ResetTransform()
{
    if (m_dc != nullptr)
        m_dc->setWorldTransform(QTransform());
}

void Win32GameAnimRefreshContext::Rotate(double radians)
{
    if (m_dc == nullptr)
        return;
    const double c = std::cos(radians);
    const double s = std::sin(radians);
    m_dc->setWorldTransform(m_dc->worldTransform() * QTransform(c, s, -s, c, 0, 0));
}

void Win32GameAnimRefreshContext::Translate(double dx, double dy)
{
    if (m_dc != nullptr)
        m_dc->setWorldTransform(m_dc->worldTransform() * QTransform::fromTranslate(dx, dy));
}

void Win32GameAnimRefreshContext::ApplyViewTransform()
{
    if (m_dc == nullptr)
        return;
    const QTransform view = GetViewTransform() * QTransform::fromTranslate(m_offset.x(), m_offset.y());
    m_dc->setWorldTransform(m_dc->worldTransform() * view);
}

void Win32GameAnimRefreshContext::RestoreTransform()
{
    if (m_dc != nullptr && m_transforming)
        m_dc->setWorldTransform(m_savedTransform);
}

void Win32GameAnimRefreshContext::EndTransformedDrawing()
{
    RestoreTransform();
    m_transforming = false;
}

void Win32GameAnimRefreshContext::AlphaBlendBitmap(const QImage& bitmap, const QRect& rectangle)
{
    if (m_dc == nullptr || bitmap.isNull())
        return;
    TouchAll();
    PainterStateScope scope(*m_dc);
    m_dc->setOpacity(127.0 / 255.0);
    m_dc->drawImage(rectangle, bitmap);
}
