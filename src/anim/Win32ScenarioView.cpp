/*
 * Composes the frames of a scenario's map and answers the map menu's commands. The setters and
 * commands only store state and ask for a repaint; Draw later reads that state and paints it in
 * layers, each over the one before. The terrain popup goes through both halves: ShowTerrainInfo
 * fills it, the next Draw finds it a place and records the rectangle, and IsOverPopup tests
 * against that record.
 */
#include "anim/Win32ScenarioView.h"

#include "anim/GameAnimManager.h"
#include "anim/OverlayRenderer.h"
#include "anim/Win32GameAnimRefreshContext.h"
#include "anim/Win32MapTerrainPopup.h"
#include "app/GameDocument.h"
#include "events/ScenWeatherConditions.h"
#include "events/ScenWeatherRegion.h"
#include "foundation/FPContentFolders.h"
#include "foundation/FPMapViewOptions.h"
#include "map/Map.h"
#include "map/MapTerrainTable.h"
#include "mapview/MapOffscreenCache.h"
#include "scenario/ScenScenario.h"
#include "foundation/ThreadResourceLock.h"
#include "mapview/D2DService.h"

#include <QPainter>
#include <QPen>
#include <QPolygon>

#include <exception>
#include <utility>
#include <iostream>

Win32ScenarioView::Win32ScenarioView(FPMapViewOptions* options) : Win32MapView(options) {}

// Defined here, where the popup's full type is known, since the header only declares it and a
// unique_ptr holds it.
Win32ScenarioView::~Win32ScenarioView() = default;

void Win32ScenarioView::SetDocument(ScenarioDocument* document, MapOffscreenCache* cache)
{
    m_document = document;
    SetOffscreenCache(cache);
    SetZoomAndScroll(kMaxZoom, QPoint(0, 0));
}

GameAnimManager& Win32ScenarioView::GetAnimManager() const
{
    return m_manager != nullptr ? *m_manager : GetGameAnimManager();
}

void Win32ScenarioView::Draw(QPainter& painter)
{
    // Taken once for the frame, so that the lock held belongs to the manager whose objects are
    // drawn.
    GameAnimManager& manager = GetAnimManager();
    ThreadResourceLock lock(manager.GetLock(), true);
    PrepareDrawing();
    const QRect client = rect();
    // The far edges are built from the width and height because QRect's right() and bottom() name
    // the last pixel: for a view 800 wide at 0 this gives 800, where right() gives 799.
    D2D::D2DService::GetInstance().SetBindRect(client.left(), client.top(), client.left() + client.width(),
                                              client.top() + client.height());
    MapOffscreenCache* cache = GetOffscreenCache();
    // The marks are fetched once and given to both the cache and the drawing context. A null is
    // passed on to the cache too, so that marks from an earlier frame do not stay, and this comes
    // before the base class draws the map.
    MapGroundMarks* marks = cache != nullptr && m_groundMarks ? m_groundMarks() : nullptr;
    if (cache != nullptr)
        cache->SetGroundMarks(marks);
    Win32MapView::Draw(painter);
    OverlayRenderer& overlays = OverlayRenderer::GetInstance();
    overlays.Draw(painter, *this, IsGameRunning());
    {
        // The map origin is what DrawDragRect adds to reach client coordinates; the context takes
        // its negative. The areas, bounds and marks are set before anything is drawn through it.
        Win32GameAnimRefreshContext context(&painter, -GetMapOrigin(), GetOptions());
        context.SetCoveredAreas(m_coveredAreas);
        context.SetLabelBounds(client);
        context.SetGroundMarks(marks);
        manager.DrawAll(context);
        context.DrawNameLabels();
        // The context ends with this block, so the labels are copied out for GetLastNameLabels.
        m_lastNameLabels.clear();
        for (const Win32GameAnimRefreshContext::NameLabel& label : context.GetNameLabels())
            m_lastNameLabels.emplace_back(label.place, label.text);
        if (m_toolDrawing)
            m_toolDrawing(context);
    }
    DrawDragRect(painter);
    if (!m_sightLine.empty())
        overlays.DrawLineOfSight(painter, *this, m_sightLine);
    if (!m_sightArea.empty())
        overlays.DrawLineOfSightArea(painter, *this, m_sightArea);
    DrawPopup(painter);
}

void Win32ScenarioView::SetCoveredAreas(std::vector<QRect> areas)
{
    // An unchanged list costs no repaint, so this may be called as often as the windows report
    // their places.
    if (areas == m_coveredAreas)
        return;
    m_coveredAreas = std::move(areas);
    Invalidate();
}

bool Win32ScenarioView::IsGameRunning() const
{
    // The cast gives null both for no document and for one that is not a game.
    const auto* game = dynamic_cast<const GameDocument*>(m_document);
    return game != nullptr && game->IsGameRunning() && !game->IsPaused();
}

void Win32ScenarioView::SetSightLists(SightList line, SightList area)
{
    m_sightLine = std::move(line);
    m_sightArea = std::move(area);
    Invalidate();
    update();
}

std::string Win32ScenarioView::GetLegendSheet() const
{
    const Map* map = GetMap();
    if (map == nullptr || !FPContentFolders::HasContentRoot())
        return {};
    // Normal ground stands in when there is no current scenario or it has no weather region.
    std::int32_t ground = ScenWeatherConditions::kGroundNormal;
    if (const ScenScenario* scenario = ScenScenario::GetCurrentScenario())
        if (const ScenWeatherRegion* region = const_cast<ScenScenario*>(scenario)->GetWeatherRegion().Get()) {
            ScenWeatherConditions weather;
            region->GetCurrentWeather(weather);
            ground = weather.groundType;
        }
    const std::string stored =
        map->GetGraphicsFolder() + "\\" + MapOffscreenCache::GetGroundName(ground) + "\\MapKey.bmp";
    const auto resolved = FPContentFolders::ResolveInFolder(FPContentFolders::GetContentRoot(), stored);
    return resolved ? resolved->string() : std::string();
}

void Win32ScenarioView::ShowTerrainInfo(FPPoint<std::int32_t> mapPoint)
{
    const Map* map = GetMap();
    if (map == nullptr)
        return;
    // The clamp serves as the test for being on the map: a point 50 metres past the edge is moved
    // back, no longer equals the one asked for, and is refused.
    FPPoint<std::int32_t> clamped = mapPoint;
    map->ClampToMap(clamped);
    if (clamped != mapPoint)
        return;
    try {
        // Made on the first request and reused, so the legend sheet is looked up then and not at
        // each request.
        if (!m_popup)
            m_popup = std::make_unique<Win32MapTerrainPopup>(GetLegendSheet());
        m_popup->SetData(mapPoint, map->GetTerrainTable());
    } catch (const std::exception& error) {
        std::cerr << "Win32ScenarioView::ShowTerrainInfo: " << error.what() << '\n';
        // Dropping the popup keeps a half-filled one from being drawn; the repaint below clears
        // the old box, and the next request makes a new one.
        m_popup.reset();
    }
    Invalidate();
    update();
}

bool Win32ScenarioView::IsOverPopup(QPoint clientPoint) const
{
    // HidePopup leaves the rectangle as it was, so being shown has to be tested as well.
    return m_popup != nullptr && m_popup->IsShown() && m_popupRect.contains(clientPoint);
}

void Win32ScenarioView::HidePopup()
{
    if (m_popup == nullptr || !m_popup->IsShown())
        return;
    m_popup->Hide();
    Invalidate();
    update();
}

void Win32ScenarioView::DrawPopup(QPainter& painter)
{
    if (m_popup == nullptr || !m_popup->IsShown())
        return;
    // Worked out from the map point at each paint, so the popup follows scrolling and zooming.
    const QPoint anchor = MapToClient(m_popup->GetPoint());
    const QSize size = m_popup->MeasureWithFont(painter);
    QPoint topLeft;
    if (!Win32MapInfoPopup::ChoosePlace(anchor, size, rect(), topLeft)) {
        // With no place for it the popup is hidden, not just skipped: scrolling back does not
        // bring it out, only a new SetData does.
        m_popup->Hide();
        m_popupRect = QRect();
        return;
    }
    m_popupRect = QRect(topLeft, size);
    m_popup->DrawAt(painter, topLeft, anchor);
}

void Win32ScenarioView::SetDragRect(const FPRect<std::int32_t>& rectangle)
{
    m_dragRect = rectangle;
    Invalidate();
    update();
}

void Win32ScenarioView::ClearDragRect()
{
    SetDragRect(FPRect<std::int32_t>(-1, -1, -1, -1));
}

void Win32ScenarioView::DrawDragRect(QPainter& painter) const
{
    if (m_dragRect == FPRect<std::int32_t>(-1, -1, -1, -1))
        return;
    const int zoom = GetZoom();
    const QPoint origin = GetMapOrigin();
    // Each zoom level halves the scale: at zoom 2 an x of 800 metres becomes 200, and an origin of
    // -50 puts it at 150 in the view.
    const QPoint a = QPoint(m_dragRect.topLeft.x >> zoom, m_dragRect.topLeft.y >> zoom) + origin;
    const QPoint b = QPoint(m_dragRect.bottomRight.x >> zoom, m_dragRect.bottomRight.y >> zoom) + origin;
    painter.save();
    // A dotted outline that shows on any ground.
    painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    // A pen of width 0 stays one pixel wide under any transform. The save and restore around it
    // keep the exclusive-or mode from reaching the sight lines and popup drawn afterwards.
    painter.setPen(QPen(Qt::white, 0, Qt::DotLine));
    painter.drawPolyline(QPolygon({a, QPoint(b.x(), a.y()), b, QPoint(a.x(), b.y()), a}));
    painter.restore();
}

namespace
{
// The perspective and overlay commands of the map's menu and their values.
constexpr std::pair<std::int32_t, std::int32_t> kPerspectiveCommands[] = {{2361, 0}, {2362, 2}, {2363, 1}};
// The values do not follow the order of the command numbers (32926 gives 6, 32908 gives 7), so
// they are looked up, not calculated.
constexpr std::pair<std::int32_t, std::int32_t> kOverlayCommands[] = {
    {32906, 0}, {32915, 1}, {32916, 2}, {32918, 3}, {32924, 4},
    {32925, 5}, {32926, 6}, {32908, 7}, {32909, 8}, {32923, 9}};

// The value of the command in the table, or -1.
template <std::size_t N>
std::int32_t ValueOf(const std::pair<std::int32_t, std::int32_t> (&table)[N], std::int32_t command)
{
    for (const auto& [id, value] : table)
        if (id == command)
            return value;
    // Free to mean "not found" because the tables hold no negative value; 0 is a real value, so
    // callers test for >= 0.
    return -1;
}
} // namespace

bool Win32ScenarioView::OnCommand(std::int32_t command)
{
    // A command the tools accept ends here, with no repaint asked for by this method.
    if (m_toolCommands && m_toolCommands(command))
        return true;
    FPMapViewOptions* options = GetOptions();
    if (const std::int32_t perspective = ValueOf(kPerspectiveCommands, command); perspective >= 0) {
        options->SetPerspective(perspective);
        Invalidate();
        update();
        return true;
    }
    if (const std::int32_t overlay = ValueOf(kOverlayCommands, command); overlay >= 0) {
        options->SetOverlay(overlay);
        Invalidate();
        update();
        return true;
    }
    switch (command) {
    case kUnitsCommand:
        options->ToggleSwitch(FPMapViewOptions::kUnitsShownSwitch);
        break;
    case kObjectivesCommand:
        options->ToggleSwitch(FPMapViewOptions::kObjectivesSwitch);
        break;
    case kVictoryObjectivesCommand:
        options->ToggleSwitch(FPMapViewOptions::kVictoryObjectivesSwitch);
        break;
    default:
        // Returns at once, leaving any repaint to the base class; only the three switches above go
        // on to the shared one below.
        return Win32MapView::OnCommand(command);
    }
    Invalidate();
    update();
    return true;
}

// Looks commands up in the same order as OnCommand, through the same tables, so a new switch needs
// a case in both. The tools' commands are not asked about here.
bool Win32ScenarioView::IsCommandChecked(std::int32_t command) const
{
    if (const std::int32_t perspective = ValueOf(kPerspectiveCommands, command); perspective >= 0)
        return GetOptions()->GetPerspective() == perspective;
    if (const std::int32_t overlay = ValueOf(kOverlayCommands, command); overlay >= 0)
        return GetOptions()->GetOverlay() == overlay;
    switch (command) {
    case kUnitsCommand:
        return GetOptions()->GetSwitch(FPMapViewOptions::kUnitsShownSwitch);
    case kObjectivesCommand:
        return GetOptions()->GetSwitch(FPMapViewOptions::kObjectivesSwitch);
    case kVictoryObjectivesCommand:
        return GetOptions()->GetSwitch(FPMapViewOptions::kVictoryObjectivesSwitch);
    default:
        return Win32MapView::IsCommandChecked(command);
    }
}
