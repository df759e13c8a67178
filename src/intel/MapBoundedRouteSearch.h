#pragma once

#include <cstdint>

class FPRouteInput;
class FPRouteOutput;
class MapAStarSearchParams;
class MapSearchCostGrid;

// The terrain-cost search of one leg, answered as the plain search
// (AStarSearch over MapAStarSearchParams, then the trace back through its
// cost grid) answers it, for the legs the plain search is slowest on: both
// ends in threatened ground, open ground around. There a step costs a
// hundred times what the plain estimate (open road) allows for, so the
// plain search takes every cheap cell of the map within the leg's cost
// before it pays its way into the goal: a whole map for a leg of a
// kilometre.
//
// This search first works out the exact cost to the goal of the cells
// around it (a Dijkstra search backwards from the goal, over a bounded
// number of cells); a cell it did not reach costs at least the last cost it
// reached, plus what its plain estimate exceeds the largest estimate among
// the cells still waiting on its open list. The larger of that bound and
// the plain estimate is again an estimate that never falls by more than a
// step costs, so a search forward with it takes each cell at its cheapest
// cost, as the plain one does, and reaches the goal at the same cost, taking
// only the cells whose cost plus this estimate stays below the goal's.
//
// With a consistent estimate the plain search takes exactly the cells whose
// cost plus estimate is below the goal's, some of those equal to it, and
// each at its cheapest cost, which is one number whichever search works it
// out. Its trace reads the costs of cells around the route. Each such cell
// is read here as the plain grid would hold it: its cheapest cost when that
// plus the plain estimate is below the goal's, that cost marked uncertain
// when the sum equals the goal's (the trace then gives up where holding the
// cost or not would change its step), and none when the sum is larger or
// the cell cannot be entered. A cell this search has not taken costs at
// least the open list's least priority less its estimate: it is read as
// that bound, uncertain, and when the trace gives up on one, the search
// goes further and the trace runs again.
//
// Whenever it cannot tell (an estimate that could fall by more than a step,
// a cost near the integer limit, a search that grows past its limit, a
// trace that gives up at a tie), it says so and the caller runs the plain
// search.
class MapBoundedRouteSearch
{
public:
    enum class Answer
    {
        kUnknown,
        // The plain search finds the goal and legOutput holds its route.
        kRouted,
        // The plain search fails: the goal cannot be reached, or its trace
        // builds no route.
        kFailed,
    };

    // Cells the backward search takes at most.
    static constexpr std::int64_t kBackwardCells = 4096;

    // params: the leg's search as the plain search would run it (ends
    // swapped as they are), over grid; the grid is left holding this
    // search's costs, not the plain search's. forwardLimit bounds the cells
    // this search takes forwards. legOutput is written only when the answer
    // is known.
    Answer Search(const MapAStarSearchParams& params, const FPRouteInput& leg, FPRouteOutput& legOutput,
                  MapSearchCostGrid& grid, std::int64_t forwardLimit);

    // Cells taken from the open lists by the last Search, both directions.
    std::int64_t GetExpandedCount() const { return m_expandedCount; }

private:
    std::int64_t m_expandedCount = 0;
};
