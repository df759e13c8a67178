#pragma once

#include "intel/MapAStarSearchParams.h"
#include "intel/MapSearchCostGrid.h"
#include "intel/SearchRadixQueue.h"

#include <cstdint>
#include <vector>

class FPRouteInput;
class FPRouteOutput;
class MapMovementTable;
class MapTerrainTable;

// Terrain-cost route searches from many starts to one goal: every answer is
// exactly what MapRouteFinder's terrain-cost search (FindRoute, mode
// kModeAStar) gives the request alone.
//
// The cheapest cost from every cell to the goal is worked out once, by one
// search outward from the goal with the steps reversed (a step costs what
// entering its cell costs), and kept while requests go to the same goal cell
// in the same table over the same terrain. With it as its estimate, the
// search from a start goes to the goal along the cheapest routes and settles
// few cells beside them.
//
// The single search leaves in its cost grid a cell's cheapest cost from the
// start when that cost plus its estimate (10 per tenth of a cell distance)
// is below the goal's cost, nothing when it is above, and either when equal,
// as its open list's ties fall; its route is traced back through that grid.
// The trace here reads the same costs from the narrow search: a cell that
// search has not settled yet is read as the least cost it can still have,
// and the search is carried further while the trace depends on such a cell.
// A trace that a cell of exactly the goal's cost could change, a leg with
// threat, cover or avoidance in its step costs, a leg to another goal and
// one over steps cheaper than the estimate allows (which the single search
// may settle out of order) are searched alone.
class MapGoalRouteSearch
{
public:
    explicit MapGoalRouteSearch(MapTerrainTable& terrain);

    // As MapRouteFinder(terrain).FindRoute(MapRouteFinder::kModeAStar, ...).
    bool FindRoute(const FPRouteInput& request, FPRouteOutput& output);

    MapTerrainTable& GetTerrain() const { return *m_terrain; }

    // Legs answered from the field and legs searched alone, since the
    // search was made; fields worked out.
    std::int64_t GetAnsweredLegCount() const { return m_answeredLegs; }
    std::int64_t GetSearchedLegCount() const { return m_searchedLegs; }
    std::int64_t GetFieldCount() const { return m_fields; }
    // Cells the narrow searches settled, all told.
    std::int64_t GetSettledCount() const { return m_settledTotal; }

    // Answers one leg (its request as MapRouteFinder::MakeLegRequest gives
    // it): false when the field cannot tell it; else true, with legOutput
    // and found as the leg's own search and trace would leave them.
    bool AnswerLeg(const FPRouteInput& leg, FPRouteOutput& legOutput, bool& found);

private:
    struct Node
    {
        std::int32_t cell = 0;
        // The cost from the start plus the cost on to the goal: the order
        // the narrow search takes cells in.
        std::int32_t cost = 0;
        std::int32_t fromStart = 0;
    };

    // Works out the costs to the goal under the params' step costs.
    void BuildField(const MapAStarSearchParams& params, std::int32_t goalCell);
    // Settles cells while the cheapest open one lies within the limit.
    void Settle(std::int64_t limit);
    // The trace of the leg over the costs settled so far: as TraceRoute.
    int Trace(const FPRouteInput& leg, FPRouteOutput& traced, std::int32_t startIndex, std::int32_t goalCost);
    MapSearchCostGrid::TraceCost ReadForTrace(std::int32_t index, std::int32_t startCell, std::int32_t goalCost);

    MapTerrainTable* m_terrain;

    // The field: its key, the step costs into each cell and the cost from
    // each cell on to the goal (-1: the goal cannot be reached).
    bool m_hasField = false;
    bool m_usable = false;
    std::uint64_t m_stamp = 0;
    const MapMovementTable* m_table = nullptr;
    std::int32_t m_goalCell = 0;
    std::int32_t m_width = 0;
    std::int32_t m_height = 0;
    std::int32_t m_cellSize = 0;
    std::vector<std::int32_t> m_straight;
    std::vector<std::int32_t> m_diagonal;
    std::vector<std::int32_t> m_toGoal;

    // The narrow search from one start.
    MapSearchCostGrid m_offered;
    MapSearchCostGrid m_settled;
    SearchRadixQueue<Node> m_open;
    // The least cost-plus-cost-on of any cell not settled; none once the
    // open list has run empty.
    std::int64_t m_frontier = 0;
    bool m_openEmpty = false;
    // A settled cell whose cost plus estimate is exactly the goal's was read.
    bool m_tieRead = false;

    std::int64_t m_answeredLegs = 0;
    std::int64_t m_searchedLegs = 0;
    std::int64_t m_fields = 0;
    std::int64_t m_settledTotal = 0;
};
