/*
 * Samples how well one point sees along a line and gives the result to the view while the mouse is
 * dragged. The drag's start is kept in m_start; a drag event clamps the cursor to the map, traces
 * the cells from the start and sets the view's list, which the drag's end clears. The static
 * helpers find a usable terrain table, fill a query with weather and light, and clamp points; the
 * area tool builds on them too.
 */
#include "tools/ToolLOS.h"

#include "app/GameDocument.h"
#include "app/GameEventThread.h"
#include "events/ScenWeatherConditions.h"
#include "events/ScenWeatherRegion.h"
#include "map/Map.h"
#include "map/MapTerrainTable.h"
#include "scenario/ScenScenario.h"

#include <algorithm>
#include <mutex>

MapTerrainTable* ToolLOS::GetUsableTerrain()
{
    MapTerrainTable* terrain = ScenScenario::GetTerrainTable();
    return terrain != nullptr && terrain->GetCellSize() > 0 ? terrain : nullptr;
}

void ToolLOS::ReadSightConditions(MapSightLine& query)
{
    // Both defaults are written first because the returns below, and a negative level or light,
    // leave them standing: a query always comes back with usable conditions.
    query.visibilityLevel = 0;
    query.lightCondition = MapSightLine::kDaylight;
    ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    if (scenario == nullptr)
        return;
    // Declared outside the ifs so that a lock taken there lasts to the end of the function and
    // covers both the weather and the moon phase. Without a game or an event thread it holds
    // nothing.
    std::unique_lock<std::mutex> lock;
    if (auto* game = dynamic_cast<GameDocument*>(GetCurrentDocument()))
        if (GameEventThread* thread = game->GetEventThread())
            lock = std::unique_lock<std::mutex>(thread->GetStateLock());
    const ScenWeatherRegion* region = scenario->GetWeatherRegion().Get();
    if (region == nullptr)
        return;
    ScenWeatherConditions weather;
    if (CurrentDocumentIsEditor())
        ScenWeatherRegion::MakeStandardWeather(0, weather);
    else
        region->GetCurrentWeather(weather);
    const int light = ScenWeatherRegion::GetLightCondition(weather, region->GetCurrentMoonPhase());
    const int level = ScenWeatherRegion::GetVisibilityLevel(weather);
    if (light >= 0)
        query.lightCondition = light;
    if (level >= 0)
        query.visibilityLevel = level;
}

MapSightLine ToolLOS::MakePointQuery(FPPoint<std::int32_t> observer, FPPoint<std::int32_t> target)
{
    MapSightLine query(observer, target);
    ReadSightConditions(query);
    query.targetKind = 0;
    query.targetPosture = MapSightLine::kMoving;
    query.visibilitySlot = 1;
    query.targetFormation = 1;
    query.observerMounted = false;
    query.targetMounted = false;
    return query;
}

ToolView::SightList ToolLOS::SampleLine(MapTerrainTable& terrain, FPPoint<std::int32_t> start,
                                        FPPoint<std::int32_t> target)
{
    const FPPoint<std::int32_t>* points = nullptr;
    std::int32_t count = 0;
    terrain.TraceSightLine(start, target, points, count);
    // The trace's array is the thread's own and the next trace reuses it.
    const std::vector<FPPoint<std::int32_t>> cells(points, points + std::clamp(count, 0, kMaxSamples));
    // Observer and target both begin as the start; the loop changes only the target, so weather
    // and light are read, and the state lock taken, once per line instead of once for each of up
    // to 100 cells.
    MapSightLine query = MakePointQuery(start, start);
    ToolView::SightList list;
    list.reserve(cells.size());
    for (const FPPoint<std::int32_t>& cell : cells) {
        query.target = cell;
        list.emplace_back(cell, terrain.GetSightProbability(query, kFootprint, kFootprint));
    }
    return list;
}

bool ToolLOS::ClampedMapPoint(const ToolEvent& event, FPPoint<std::int32_t>& point)
{
    const Map* map = event.view != nullptr ? event.view->GetMap() : nullptr;
    if (map == nullptr)
        return false;
    point = event.GetMapPoint();
    map->ClampToMap(point);
    return true;
}

bool ToolLOS::IsOnMap(const ToolEvent& event)
{
    FPPoint<std::int32_t> clamped;
    return ClampedMapPoint(event, clamped) && clamped == event.GetMapPoint();
}

void ToolLOS::OnLeftDragStart(const ToolEvent& event)
{
    // Without a map the start becomes FPNullPoint, which OnLeftDrag tests, so such a drag samples
    // nothing and no older start is reused.
    if (!ClampedMapPoint(event, m_start))
        m_start = FPNullPoint;
}

void ToolLOS::OnLeftDrag(const ToolEvent& event)
{
    FPPoint<std::int32_t> target;
    MapTerrainTable* terrain = GetUsableTerrain();
    // ClampedMapPoint comes last since it also fills target, which is needed only when the other
    // checks have passed.
    if (event.view == nullptr || terrain == nullptr || m_start == FPNullPoint || !ClampedMapPoint(event, target))
        return;
    event.view->SetLOSList(SampleLine(*terrain, m_start, target));
}

void ToolLOS::OnLeftDragEnd(const ToolEvent& event)
{
    if (event.view != nullptr)
        event.view->ClearLOSList();
}

void ToolLOS::OnLeftDoubleClick(const ToolEvent&)
{
    SelectTool(ToolId::kArrow);
}

std::int32_t ToolLOS::GetCursorId() const
{
    return IsRightDragging() ? 3 : 6;
}
