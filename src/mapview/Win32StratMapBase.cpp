/*
 * Paints a shrunken picture of the whole map and turns mouse presses on it into moves of the main
 * view. Attach comes first, since it records the map's size; each completed Draw then fits an
 * image rectangle into the control, and the outline, the dots and the mouse conversions all build
 * on that rectangle. The terrain is rendered coarsely, shrunk and kept until its size changes or
 * it is thrown away, while dots and outline are worked out afresh. Forces and weather are read
 * under the event thread's lock when there is such a thread.
 */
#include "mapview/Win32StratMapBase.h"

#include "app/GameDocument.h"
#include "app/GameEventThread.h"
#include "events/ScenWeatherRegion.h"
#include "forces/ScenRealForce.h"
#include "foundation/FPContentFolders.h"
#include "foundation/FPMapViewOptions.h"
#include "intel/ScenIntelEnemyForce.h"
#include "map/Map.h"
#include "mapview/BetterBitmap.h"
#include "mapview/InterfaceThread.h"
#include "mapview/MapOffscreenCache.h"
#include "mapview/MapPatternTable.h"
#include "mapview/MapViewNotifier.h"
#include "mapview/Win32MapView.h"
#include "mapview/Win32MiniMapDraw.h"
#include "scenario/ScenScenario.h"
#include "scenario/ScenSide.h"

#include <QPainter>

#include <filesystem>
#include <mutex>
#include <type_traits>
#include <utility>

namespace
{
// The codes that change what the overview shows: the selection (1003),
// a minute's end (9003), the map tool (819917), a view moved, left or taken up.
constexpr std::int32_t kStratMapSelectionCode = 1003;
constexpr std::int32_t kStratMapMinuteResetCode = 9003;
constexpr std::int32_t kStratMapToolSelectionCode = 819917;

std::int32_t StratMapScale(std::int32_t value, std::int32_t numerator, std::int32_t denominator)
{
    // A map without extent or an image not yet placed gives a zero divisor; the answer is then 0
    // instead of a division fault.
    if (denominator == 0)
        return 0;
    // The product is formed in 64 bits, since 200000 * 20000 already passes the 32-bit range. The
    // quotient is cut towards zero, so -3 * 1 / 2 gives -1.
    return static_cast<std::int32_t>(std::int64_t{value} * numerator / denominator);
}

// Appends a dot for every force of the list that is on the map.
template <class Force>
void AddStratMapDots(const CPodVector<CPodIDPtr<Force>>& forces, QRgb colour, std::int32_t knownEnemyDisplay,
                     std::vector<std::pair<FPPoint<std::int32_t>, QRgb>>& dots)
{
    for (const CPodIDPtr<Force>& entry : forces) {
        const Force* force = entry.Get();
        if (force == nullptr || !force->IsOnMap())
            continue;
        // Only intelligence reports are filtered by age: display 1 keeps band 0, display 2 keeps
        // bands 0 and 1, and 3 keeps them all. For other force types this test is not compiled in,
        // so the setting has no effect on them.
        if constexpr (std::is_same_v<Force, ScenIntelEnemyForce>) {
            const std::int32_t band = force->GetInfoAgeBand();
            if (knownEnemyDisplay == 0 || (knownEnemyDisplay == 1 && band > 0) ||
                (knownEnemyDisplay == 2 && band > 1))
                continue;
        }
        dots.emplace_back(force->GetLocation(), colour);
    }
}
} // namespace

Win32StratMapBase::Win32StratMapBase() = default;

Win32StratMapBase::~Win32StratMapBase()
{
    StopObserving();
}

void Win32StratMapBase::Attach(GameDocument* document, Win32MapView* mainView)
{
    m_document = document;
    m_mainView = mainView;
    if (document != nullptr)
        document->FPSubject::Attach(this);
    MapViewNotifier::Get().Attach(this);
    // The size is taken only here, and every conversion between map and control relies on it. The
    // old terrain is dropped as well, because a new map may fit the same image size and Draw would
    // then keep the old picture.
    const Map* map = GetCurrentMap();
    m_mapSize = map != nullptr ? map->GetSize() : FPSize<std::int32_t>();
    ThrowImageAway();
}

void Win32StratMapBase::Update(std::int32_t code, void* data)
{
    switch (code) {
    // The cast matters: data is compared with the address of the document's FPSubject part, which
    // can differ from the address of the GameDocument itself. Once the pointer is null, no dots
    // are collected and the ground falls back to 0.
    case kFPSubjectDestroyedCode:
        // The document goes: nothing of its game is read from now on.
        if (m_document != nullptr && data == static_cast<FPSubject*>(m_document))
            m_document = nullptr;
        break;
    case kStratMapSelectionCode:
    case kStratMapMinuteResetCode:
    case kStratMapToolSelectionCode:
    case MapViewNotifier::kVisibleAreaMoved:
    case MapViewNotifier::kFrameDeactivated:
    case MapViewNotifier::kViewActivated:
        Refresh();
        break;
    default:
        break;
    }
}

// Fits the map into the control with its proportions kept and centres it along the side with room
// to spare. In a 200 by 100 control, a 4000 by 1000 map would need 50 rows at full width, giving
// (0, 25, 200, 50); a square map gives (50, 0, 100, 100). The result is relative to the control's
// own corner, so the control's position plays no part.
QRect Win32StratMapBase::ComputeImageRect(const QRect& control, const FPSize<std::int32_t>& mapSize)
{
    if (mapSize.cx <= 0 || mapSize.cy <= 0)
        return QRect();
    const std::int64_t width = control.width();
    const std::int64_t height = control.height();
    // Each rounded by adding half the divisor.
    const auto heightForWidth = static_cast<int>((width * mapSize.cy + mapSize.cx / 2) / mapSize.cx);
    const auto widthForHeight = static_cast<int>((height * mapSize.cx + mapSize.cy / 2) / mapSize.cy);
    if (heightForWidth < widthForHeight)
        return QRect(0, (control.height() - heightForWidth) / 2, control.width(), heightForWidth);
    return QRect((control.width() - widthForHeight) / 2, 0, widthForHeight, control.height());
}

int Win32StratMapBase::ChooseTerrainLevel(const FPSize<std::int32_t>& mapSize, const QSize& image)
{
    // Starts at the coarsest level and steps finer until both sides cover the image, which keeps
    // the rendering small without stretching. For a 200 by 150 image, an 8000 by 6000 map is too
    // small at level 6 (125 by 93) but enough at level 5 (250 by 187).
    int level = Win32MapView::kMaxZoom;
    while (level > Win32MapView::kMinZoom &&
           ((mapSize.cx >> level) < image.width() || (mapSize.cy >> level) < image.height()))
        --level;
    return level;
}

QPoint Win32StratMapBase::MapToControl(const FPPoint<std::int32_t>& mapPoint) const
{
    return QPoint(StratMapScale(mapPoint.x, m_image.width(), m_mapSize.cx) + m_image.left(),
                  StratMapScale(mapPoint.y, m_image.height(), m_mapSize.cy) + m_image.top());
}

FPSize<std::int32_t> Win32StratMapBase::ControlToMapDelta(int dx, int dy) const
{
    return FPSize<std::int32_t>(StratMapScale(dx, m_mapSize.cx, m_image.width()),
                                StratMapScale(dy, m_mapSize.cy, m_image.height()));
}

// Takes off the image's offset before scaling. With an image 200 wide at left 50 and a map 4000
// wide, pixel 60 becomes map x 200, and MapToControl leads back to 60. Nothing is clamped: a point
// in the margin gives a position off the map.
FPPoint<std::int32_t> Win32StratMapBase::ControlToMap(const QPoint& point) const
{
    const FPSize<std::int32_t> delta = ControlToMapDelta(point.x() - m_image.left(), point.y() - m_image.top());
    return FPPoint<std::int32_t>(delta.cx, delta.cy);
}

QRect Win32StratMapBase::GetViewOutline() const
{
    if (m_mainView == nullptr)
        return QRect();
    const int level = m_mainView->GetZoom();
    // The view's client rectangle in zoomed-map pixels.
    const QPoint origin = m_mainView->GetMapOrigin();
    // The origin is where the map's corner lies in the view, so its sign is turned: an origin of
    // (-300, -200) means the view begins 300 pixels into the zoomed map and 200 down.
    const int left = -origin.x();
    const int top = -origin.y();
    const int right = left + m_mainView->width();
    const int bottom = top + m_mainView->height();
    const std::int32_t zoomedWidth = m_mapSize.cx >> level;
    const std::int32_t zoomedHeight = m_mapSize.cy >> level;
    const auto scaleX = [&](int x) { return StratMapScale(x, m_image.width(), zoomedWidth) + m_image.left(); };
    const auto scaleY = [&](int y) { return StratMapScale(y, m_image.height(), zoomedHeight) + m_image.top(); };
    // Right and bottom exclusive, as the view's rectangle.
    return QRect(QPoint(scaleX(left), scaleY(top)), QPoint(scaleX(right) - 1, scaleY(bottom) - 1));
}

void Win32StratMapBase::Draw(QPainter& painter, const QRect& control)
{
    // The terrain image, the view and the painter are the interface thread's.
    if (!InterfaceThread::IsCurrent())
        return;
    painter.save();
    // Must precede everything below, since the terrain size, the dots and the outline are all
    // computed from m_image. The clip and the fill use the painter's coordinates and so come
    // before the translation; what follows is relative to the control's corner.
    m_image = ComputeImageRect(control, m_mapSize);
    painter.setClipRect(control);
    painter.fillRect(control, QColor::fromRgb(kBackgroundColour));
    painter.translate(control.topLeft());
    Map* map = GetCurrentMap();
    if (map != nullptr && !m_image.isEmpty()) {
        if (m_showTerrain) {
            if (m_terrain.isNull() || m_terrain.size() != m_image.size())
                MakeTerrainImage();
            if (!m_terrain.isNull())
                painter.drawImage(m_image.topLeft(), m_terrain);
        }
        if (m_showForces && m_mainView != nullptr && m_document != nullptr) {
            for (const Dot& dot : CollectForceDots())
                painter.fillRect(QRect(MapToControl(dot.location), QSize(2, 2)), QColor::fromRgb(dot.colour));
        }
        const QRect outline = GetViewOutline();
        if (!outline.isNull()) {
            painter.setBrush(Qt::NoBrush);
            // drawRect with this pen covers one pixel more than the rectangle's width and height,
            // hence the adjustments. For an outline over columns 10 to 19, the inner line runs on
            // 10 and 19, the outer one on 9 and 20.
            painter.setPen(QPen(QColor::fromRgb(kOutlineInsideColour), 0));
            painter.drawRect(outline.adjusted(0, 0, -1, -1));
            painter.setPen(QPen(QColor::fromRgb(kOutlineAroundColour), 0));
            painter.drawRect(outline.adjusted(-1, -1, 0, 0));
        }
    }
    painter.restore();
}

void Win32StratMapBase::MakeTerrainImage()
{
    // Cleared first, so that a failure leaves a null image, not one of the wrong size; the next
    // draw then tries again.
    m_terrain = QImage();
    Map* map = GetCurrentMap();
    if (map == nullptr || m_image.isEmpty())
        return;
    const QImage full = RenderTerrain(*map, ChooseTerrainLevel(m_mapSize, m_image.size()), GetGroundName());
    if (full.isNull())
        return;
    // The level was chosen so that the picture is at least the image's size;
    // only a map too small even at the finest level is stretched instead.
    BetterBitmap shrunk;
    if (ShrinkBitmap(full, m_image.width(), m_image.height(), shrunk))
        m_terrain = shrunk.Image();
    else
        m_terrain = full.scaled(m_image.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

std::string Win32StratMapBase::GetGroundName() const
{
    std::int32_t ground = 0;
    if (m_document != nullptr) {
        GameEventThread* thread = m_document->GetEventThread();
        // Starts out holding nothing, so a document without an event thread is read without
        // locking. When taken, the lock lasts to the end of this block and covers the whole walk
        // from scenario to weather.
        std::unique_lock<std::mutex> lock;
        if (thread != nullptr)
            lock = std::unique_lock<std::mutex>(thread->GetStateLock());
        ScenScenario* scenario = m_document->GetScenario();
        const ScenWeatherRegion* weather = scenario != nullptr ? scenario->GetWeatherRegion().Get() : nullptr;
        if (weather != nullptr)
            ground = weather->GetCurrentGroundType();
    }
    return MapOffscreenCache::GetGroundName(ground);
}

QImage Win32StratMapBase::RenderTerrain(Map& map, int level, const std::string& groundName)
{
    const int width = map.GetSize().cx >> level;
    const int height = map.GetSize().cy >> level;
    // The shift can bring a thin map down to nothing: a height of 3 at level 2 is 0.
    if (width <= 0 || height <= 0)
        return QImage();
    std::vector<std::uint8_t> codes(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    Win32MiniMapDraw draw;
    draw.Render(map, level, 0, 0, width, height, codes.data(), 1);
    // The art folder named by the map file is looked up inside the content
    // root only; the default folder of the same ground stands in for it.
    MapPatternTable patterns;
    const std::filesystem::path root = FPContentFolders::GetContentRoot();
    bool loaded = false;
    for (const std::string& folder : {map.GetGraphicsFolder(), std::string(MapOffscreenCache::kDefaultGraphicsFolder)}) {
        const std::string base = folder + "\\" + groundName + "\\";
        const auto colour = FPContentFolders::ResolveInFolder(root, base + "MapPat.bmp");
        const auto alpha = FPContentFolders::ResolveInFolder(root, base + "MapPatA.bmp");
        // Colour and alpha must both come from the same folder; if either is missing or loading
        // fails, the next folder is tried as a pair.
        if (colour && alpha && patterns.Load(colour->string(), alpha->string())) {
            loaded = true;
            break;
        }
    }
    if (!loaded)
        return QImage();
    QImage image(width, height, QImage::Format_RGB32);
    // Codes are one byte a pixel with rows of exactly width bytes, whereas the image's row length
    // is passed in 32-bit pixels, hence the division by 4.
    patterns.ConvertCodesToRgb32(level, QRect(0, 0, width, height), codes.data(), width,
                                 reinterpret_cast<std::uint32_t*>(image.bits()),
                                 static_cast<int>(image.bytesPerLine() / 4), MapOffscreenCache::kDaylight);
    return image;
}

std::vector<Win32StratMapBase::Dot> Win32StratMapBase::CollectForceDots() const
{
    std::vector<std::pair<FPPoint<std::int32_t>, QRgb>> found;
    if (m_document == nullptr)
        return {};
    // Without a main view or its options this is the friendly perspective: own forces plus the
    // enemies known to the side. The actual one takes both sides' real lists. The enemy one takes
    // the enemy's forces and what the enemy knows of the player's, unfiltered by age because 3 is
    // passed.
    const std::int32_t perspective =
        m_mainView != nullptr && m_mainView->GetOptions() != nullptr ? m_mainView->GetOptions()->GetPerspective() : 0;
    {
        // The sides' lists are the simulation's: copied under its lock.
        GameEventThread* thread = m_document->GetEventThread();
        std::unique_lock<std::mutex> lock;
        if (thread != nullptr)
            lock = std::unique_lock<std::mutex>(thread->GetStateLock());
        ScenSide* side = m_document->GetSide();
        ScenSide* enemy = side != nullptr ? side->GetEnemySide() : nullptr;
        if (side != nullptr) {
            if (perspective == kFriendlyPerspective || perspective == kActualPerspective)
                AddStratMapDots(side->GetForces(), kOwnForceColour, m_knownEnemyDisplay, found);
            if (perspective == kEnemyPerspective && enemy != nullptr)
                AddStratMapDots(enemy->GetKnownEnemies(), kOwnForceColour, 3, found);
            if ((perspective == kActualPerspective || perspective == kEnemyPerspective) && enemy != nullptr)
                AddStratMapDots(enemy->GetForces(), kEnemyForceColour, m_knownEnemyDisplay, found);
            if (perspective == kFriendlyPerspective)
                AddStratMapDots(side->GetKnownEnemies(), kEnemyForceColour, m_knownEnemyDisplay, found);
        }
    }
    // Built after the lock is released; the dots hold copied locations, so painting needs no
    // access to the forces.
    std::vector<Dot> dots;
    dots.reserve(found.size());
    for (const auto& [location, colour] : found)
        dots.push_back(Dot{location, colour});
    return dots;
}

void Win32StratMapBase::CentreMainViewOn(const FPPoint<std::int32_t>& mapPoint)
{
    // Keeps the zoom and needs a main view; both mouse handlers check for one before calling.
    m_mainView->ZoomToCentreOn(m_mainView->GetZoom(), mapPoint);
}

bool Win32StratMapBase::OnMouseDown(const QPoint& point)
{
    if (m_mainView == nullptr)
        return true;
    const QRect outline = GetViewOutline();
    // Taken before the main view moves, because the drag is measured from this old centre.
    const QPoint centre = outline.center();
    if (!m_moveOnlyOutside || !outline.contains(point)) {
        CentreMainViewOn(ControlToMap(point));
        // Anchoring at the old centre makes the view's centre follow the pointer: with the centre
        // at pixel 50 and a drag to 90, the offset of 40 lands on 90. A press inside anchors at
        // the pointer instead, so grabbing at 55 and dragging to 65 moves the centre only from 50
        // to 60.
        m_dragAnchor = centre;
    } else {
        m_dragAnchor = point;
    }
    m_dragCentre = ControlToMap(centre);
    return true;
}

bool Win32StratMapBase::OnMouseDrag(const QPoint& point)
{
    if (m_mainView == nullptr)
        return true;
    // Measured from the press each time, not from the previous drag, so rounding does not add up.
    // OnMouseDown must have set the anchor and the centre.
    CentreMainViewOn(m_dragCentre + ControlToMapDelta(point.x() - m_dragAnchor.x(), point.y() - m_dragAnchor.y()));
    return true;
}
