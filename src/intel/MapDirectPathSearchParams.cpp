/*
 * Gives a grid search its start node, goal test and priority for a route that depends only on
 * whether cells can be entered. The constructor turns the leg's ends into cells, Init resets the
 * shared cost grid and yields the start, and IsGoal records the goal's cost there, as Expand does
 * for the nodes it takes.
 */
#include "intel/MapDirectPathSearchParams.h"

#include "intel/FPRouteInput.h"
#include "map/MapMovementTable.h"
#include "map/MapTerrainTable.h"

#include <algorithm>
#include <cstdlib>

bool MapDirectPathIsEnterable(const MapMovementTable& table, std::int32_t column, std::int32_t row)
{
    return table.IsSetAtCell(column, row);
}

MapDirectPathSearchParams::MapDirectPathSearchParams(MapTerrainTable& terrain, const FPRouteInput& leg,
                                                     MapSearchCostGrid& grid)
    : m_terrain(&terrain), m_table(leg.GetMiddleLegTable()), m_grid(&grid)
{
    const std::int32_t cellSize = terrain.GetCellSize();
    const FPPoint<std::int32_t>& start = leg.GetStartPoint();
    const FPPoint<std::int32_t>& end = leg.GetEndPoint();
    // A point off the grid keeps the cell at -1, which no search reaches.
    if (cellSize > 0 && start.x >= 0 && start.y >= 0) {
        // The sign test matters because division rounds towards zero: -50 / 100 would give column
        // 0.
        m_startColumn = start.x / cellSize;
        m_startRow = start.y / cellSize;
    }
    if (cellSize > 0 && end.x >= 0 && end.y >= 0) {
        m_goalColumn = end.x / cellSize;
        m_goalRow = end.y / cellSize;
    }
}

bool MapDirectPathSearchParams::Init(State& start)
{
    // Reset goes first so that IsInside tests against this terrain's size.
    m_grid->Reset(m_terrain->GetColumnCount(), m_terrain->GetRowCount(), m_terrain->GetCellSize());
    if (m_table == nullptr || !m_grid->IsInside(m_startColumn, m_startRow))
        return false;
    start = State{static_cast<std::int16_t>(m_startColumn), static_cast<std::int16_t>(m_startRow), 0, 0};
    if (!m_table->IsSetAtCell(m_startColumn, m_startRow))
        return false;
    SetPriority(start);
    return true;
}

bool MapDirectPathSearchParams::IsGoal(const State& node) const
{
    if (node.column != m_goalColumn || node.row != m_goalRow)
        return false;
    m_grid->TryRecord(node.column, node.row, node.cost);
    return true;
}

void MapDirectPathSearchParams::SetPriority(State& node) const
{
    const std::int32_t dx = std::abs(node.column - m_goalColumn);
    const std::int32_t dy = std::abs(node.row - m_goalRow);
    // With dx 5, dy 3 and cost 200 this is (5 + 1) * 100 + 200 = 800, the half of 3 rounding down.
    node.priority = (std::max(dx, dy) + std::min(dx, dy) / 2) * 100 + node.cost;
}
