#pragma once

#include "intel/MapSearchCostGrid.h"

#include <cstdint>

class FPRouteInput;
class MapMovementTable;
class MapTerrainTable;

// A node of the direct-path search.
struct MapDirectPathSearchState
{
    std::int16_t column = 0;
    std::int16_t row = 0;
    std::int32_t cost = 0;
    std::int32_t priority = 0;
};

// The shortest-path search of one leg on passability alone: every step
// costs the same (100 straight, 140 diagonal) wherever it can be taken.
// Threat, cover and avoidance play no part, and the search always runs from
// the leg's start.
class MapDirectPathSearchParams
{
public:
    using State = MapDirectPathSearchState;

    MapDirectPathSearchParams(MapTerrainTable& terrain, const FPRouteInput& leg, MapSearchCostGrid& grid);

    bool Init(State& start);
    bool IsGoal(const State& node) const;
    template <class Context>
    void Expand(const State& node, Context& context) const;
    void SetPriority(State& node) const;

private:
    MapTerrainTable* m_terrain;
    const MapMovementTable* m_table;
    std::int32_t m_startColumn = -1;
    std::int32_t m_startRow = -1;
    std::int32_t m_goalColumn = -1;
    std::int32_t m_goalRow = -1;
    MapSearchCostGrid* m_grid;
};

struct MapDirectPathDirection
{
    std::int32_t column;
    std::int32_t row;
    std::int32_t step;
};

// Neighbours in the order the search opens them, with the step length in tenths of a cell.
inline constexpr MapDirectPathDirection kMapDirectPathDirections[8] = {
    {-1, -1, 14}, {0, -1, 10}, {1, -1, 14}, {-1, 0, 10}, {1, 0, 10}, {-1, 1, 14}, {0, 1, 10}, {1, 1, 14}};

bool MapDirectPathIsEnterable(const MapMovementTable& table, std::int32_t column, std::int32_t row);

template <class Context>
void MapDirectPathSearchParams::Expand(const State& node, Context& context) const
{
    MapSearchCostGrid& grid = *m_grid;
    if (!grid.TryRecordAt(grid.GetIndex(node.column, node.row), node.cost))
        return;
    for (const MapDirectPathDirection& direction : kMapDirectPathDirections) {
        const std::int32_t column = node.column + direction.column;
        const std::int32_t row = node.row + direction.row;
        if (!grid.IsInside(column, row) || !MapDirectPathIsEnterable(*m_table, column, row))
            continue;
        State next{static_cast<std::int16_t>(column), static_cast<std::int16_t>(row), node.cost + direction.step * 10,
                   0};
        const std::int32_t recorded = grid.GetCostAt(grid.GetIndex(column, row));
        if (recorded == MapSearchCostGrid::kNoCost || recorded > next.cost) {
            SetPriority(next);
            context.AddState(next);
        }
    }
}
