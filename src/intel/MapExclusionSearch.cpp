/*
 * Adds exclusion zones to the base search by recording their cells as closed in the shared cost
 * grid during Init, and refuses the leg when either end lies in a zone.
 */
#include "intel/MapExclusionSearch.h"

#include "map/MapTerrainTable.h"

MapExclusionSearch::MapExclusionSearch(MapTerrainTable& terrain, const FPRouteInput& leg, MapSearchCostGrid& grid)
    : MapAStarSearchParams(terrain, leg, grid), m_zones(leg.GetExclusionZones())
{
}

bool MapExclusionSearch::Init(State& start)
{
    if (!MapAStarSearchParams::Init(start))
        return false;
    std::vector<FPPoint<std::int32_t>> points;
    for (const RouteExclusionZone& zone : m_zones)
        m_terrain->GetGridPointsInRadius(zone.centre, zone.radius, points);
    const std::int32_t cellSize = m_terrain->GetCellSize();
    for (const FPPoint<std::int32_t>& point : points) {
        // Dividing a small negative coordinate would round to 0 and close an edge cell.
        if (point.x < 0 || point.y < 0)
            continue;
        const std::int32_t column = point.x / cellSize;
        const std::int32_t row = point.y / cellSize;
        const std::int32_t cell = PackCell(column, row);
        // Cells closed before this return stay closed in the grid.
        if (cell == m_startCell || cell == m_goalCell)
            return false;
        m_grid->TryRecord(column, row, MapSearchCostGrid::kClosed);
    }
    return true;
}
