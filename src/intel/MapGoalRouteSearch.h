#pragma once

#include "intel/MapAStarSearchParams.h"
#include "intel/MapSearchCostGrid.h"
#include "intel/SearchRadixQueue.h"

#include <array>
#include <cstdint>
#include <map>
#include <vector>

class FPRouteInput;
class FPRouteOutput;
class MapMovementTable;
class MapTerrainTable;

// Terrain-cost route searches from many starts to one goal: every answer is
// exactly what MapRouteFinder's terrain-cost search (FindRoute, mode
// kModeAStar) gives the request alone.
//
// The cheapest cost from every cell to the goal is worked out by one search
// outward from the goal with the steps reversed (a step costs what entering
// its cell costs), carried as far as the legs need it and kept while
// requests go to the same goal cell in the same table over the same terrain
// (its content stamp). With it as its estimate, the search from a start goes
// to the goal along the cheapest routes and settles few cells beside them.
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
    // Legs answered again from the costs their first trace read.
    std::int64_t GetRetracedLegCount() const { return m_retracedLegs; }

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

    // Takes the step costs of the params' table for a field to the goal;
    // the costs to the goal are worked out as far as legs need them.
    void PrepareField(const MapAStarSearchParams& params, std::int32_t goalCell);
    // Works the costs to the goal out to the limit, or until the cell's is
    // known when one is given.
    void ExtendField(std::int64_t limit, std::int32_t untilIndex = -1);
    // The cell's cost on to the goal, the field worked out to it when it
    // is not yet; -1 when the goal cannot be reached from it.
    std::int32_t CostToGoal(std::int32_t index);
    // The cost of a step into the cell, straight or diagonal; -1 when it
    // cannot be entered.
    std::int32_t StepInto(std::int32_t index, bool diagonal) const
    {
        const std::uint8_t value = m_cells[static_cast<std::size_t>(index)];
        return value == 0 ? -1 : (diagonal ? m_diagonalSteps[value] : m_straightSteps[value]);
    }
    // Settles cells while the cheapest open one lies within the limit.
    void Settle(std::int64_t limit);
    // The trace of the leg over the costs settled so far: as TraceRoute.
    // What it reads is kept in m_record.
    int Trace(const FPRouteInput& leg, FPRouteOutput& traced, std::int32_t startIndex, std::int32_t goalCost);
    // The trace again over what a former trace from the start read: -1
    // when it would read other cells.
    int Retrace(const FPRouteInput& leg, FPRouteOutput& traced, const MapSearchCostGrid::TraceRecord& record) const;
    MapSearchCostGrid::TraceCost ReadForTrace(std::int32_t index, std::int32_t startIndex, std::int32_t goalCost);

    MapTerrainTable* m_terrain;

    // The field: its key, the step costs by movement value, the table's
    // values and the cost from each cell on to the goal (-1: not known yet,
    // or the goal cannot be reached), worked out outward from the goal as
    // far as the legs so far have needed.
    bool m_hasField = false;
    bool m_usable = false;
    std::uint64_t m_stamp = 0;
    const MapMovementTable* m_table = nullptr;
    std::int32_t m_goalCell = 0;
    std::int32_t m_width = 0;
    std::int32_t m_height = 0;
    std::int32_t m_cellSize = 0;
    std::array<std::int32_t, 256> m_straightSteps{};
    std::array<std::int32_t, 256> m_diagonalSteps{};
    std::int32_t m_dearestStep = 0;
    const std::uint8_t* m_cells = nullptr;
    std::vector<std::int32_t> m_toGoal;
    std::vector<std::int32_t> m_fieldOffered;
    SearchRadixQueue<Node> m_fieldOpen;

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
    // What the last trace read.
    MapSearchCostGrid::TraceRecord m_record;
    // For each start cell answered under the field, what its trace read:
    // the walk depends on those costs alone, so a later leg from the same
    // cell (an enemy that has not moved) is traced again without a search,
    // each of its steps chosen afresh from them; a walk that stands in
    // other cells (another map's edge) is searched.
    std::map<std::int32_t, MapSearchCostGrid::TraceRecord> m_traces;
    std::size_t m_tracedStepCount = 0;

    std::int64_t m_answeredLegs = 0;
    std::int64_t m_searchedLegs = 0;
    std::int64_t m_fields = 0;
    std::int64_t m_settledTotal = 0;
    std::int64_t m_retracedLegs = 0;
};
