#pragma once

#include "foundation/FPPoint.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

class FPRouteInput;
class FPRouteOutput;

// The cost grid of a route search: for every terrain cell the best known cost
// of reaching it from the search start, -1 when none and -2 when the cell is
// closed to the search. One grid serves all legs of a request.
//
// A reset to the same size does not refill the grid: the grid keeps a list of
// the cells it has written since the last reset and clears only those, so a
// leg pays for the cells its search touched, not for the whole map.
class MapSearchCostGrid
{
public:
    using Point = FPPoint<std::int32_t>;

    static constexpr std::int32_t kNoCost = -1;
    static constexpr std::int32_t kClosed = -2;
    // Packed cells hold a column and a row in 16 bits each.
    static constexpr std::int32_t kMaxSide = 32767;

    // Every cell reads -1. Other sizes reallocate; a side above kMaxSide or
    // below 0 is taken as 0.
    void Reset(std::int32_t width, std::int32_t height, std::int32_t cellSize);

    std::int32_t GetWidth() const { return m_width; }
    std::int32_t GetHeight() const { return m_height; }
    std::int32_t GetCellSize() const { return m_cellSize; }
    std::int32_t GetBlockWidth() const { return m_blockWidth; }
    std::int32_t GetBlockHeight() const { return m_blockHeight; }
    std::int32_t GetBlockValue(std::int32_t index) const;

    bool IsInside(std::int32_t column, std::int32_t row) const
    {
        return column >= 0 && row >= 0 && column < m_width && row < m_height;
    }
    std::int32_t GetIndex(std::int32_t column, std::int32_t row) const { return row * m_width + column; }

    // The cost of a cell; -1 outside the grid.
    std::int32_t GetCost(std::int32_t column, std::int32_t row) const
    {
        return IsInside(column, row) ? GetCostAt(GetIndex(column, row)) : kNoCost;
    }
    // Stores the cost when the cell has none or a larger one (so a closed
    // cell never takes a cost); false otherwise and outside the grid.
    bool TryRecord(std::int32_t column, std::int32_t row, std::int32_t cost)
    {
        return IsInside(column, row) && TryRecordAt(GetIndex(column, row), cost);
    }
    bool IsVisited(std::int32_t column, std::int32_t row) const { return GetCost(column, row) != kNoCost; }

    // By cell index, for the searches, which only ask about cells inside.
    std::int32_t GetCostAt(std::int32_t index) const { return m_costs[static_cast<std::size_t>(index)]; }
    // The costs, row-major, for loops that have checked their cells already.
    const std::int32_t* GetCostData() const { return m_costs.data(); }
    bool TryRecordAt(std::int32_t index, std::int32_t cost)
    {
        std::int32_t& cell = m_costs[static_cast<std::size_t>(index)];
        if (cell == kNoCost)
            m_written.push_back(index);
        else if (cell <= cost)
            return false;
        cell = cost;
        return true;
    }

    // A copy of the other grid's costs and block values; false (this grid
    // unchanged) when the sizes differ.
    bool CopyFrom(const MapSearchCostGrid& other);

    // The leg's route traced back from the search's goal along strictly
    // falling costs to its start, then evaluated against the leg request.
    // The walk is bounded by the cell count, so a damaged grid cannot trap
    // it. False when the walk breaks off (the output is then empty) or the
    // evaluation fails.
    bool BuildRoute(const FPRouteInput& leg, FPRouteOutput& output, bool forward) const;

    // A cell's cost as a trace reads it; uncertain when the cell may hold
    // that cost or none (a search that stops at the first of equally good
    // nodes may or may not have reached it).
    struct TraceCost
    {
        std::int32_t cost = kNoCost;
        bool uncertain = false;
    };
    // What one step of a walk read round the cell it stood in: the cost of
    // each neighbour in the walk's order (-1 for none, and for a neighbour
    // off the grid) and which of them were uncertain, one bit each.
    struct TraceStep
    {
        std::int32_t cell = 0;
        std::uint8_t uncertain = 0;
        std::array<std::int32_t, 8> costs{};
    };
    // Everything a walk read, for walking it again: the cell it started in
    // and what it read there, then its steps.
    struct TraceRecord
    {
        std::int32_t firstCell = -1;
        TraceCost first;
        std::vector<TraceStep> steps;
        // The walk itself, once it has run to its end: the grid's size and
        // cell size, the corners of the box the map clamped its points into,
        // whether it broke off, how many cells it stood in and the points
        // between its two ends (the centres it stepped to, clamped). A walk
        // again from the same first cell over the same grid in the same box
        // reads the same costs and takes the same steps, so it is taken from
        // here whole.
        bool walked = false;
        std::int32_t walkedWidth = 0;
        std::int32_t walkedHeight = 0;
        std::int32_t walkedCellSize = 0;
        bool brokeOff = false;
        Point least;
        Point most;
        std::size_t cellCount = 0;
        std::vector<Point> between;
    };
    // The walk of BuildRoute over costs read by costAt(row * width + column)
    // instead of a grid's: 1 when it builds the route and the evaluation
    // passes, 0 when BuildRoute would return false, -1 when an uncertain
    // cost could change a step (the output is then of no use). What it
    // read goes into the record when one is given.
    static int TraceRoute(const FPRouteInput& leg, FPRouteOutput& output, bool forward, std::int32_t width,
                          std::int32_t height, std::int32_t cellSize,
                          const std::function<TraceCost(std::int32_t)>& costAt, TraceRecord* record = nullptr);
    // The walk of TraceRoute again over the costs a former walk read: each
    // step is chosen afresh from what was read round its cell. As TraceRoute
    // over those costs, or -1 when this walk stands in another cell than
    // the former one did (it starts elsewhere, or its map clamps its points
    // otherwise) or goes on past it.
    static int RetraceRoute(const FPRouteInput& leg, FPRouteOutput& output, bool forward, std::int32_t width,
                            std::int32_t height, std::int32_t cellSize, const TraceRecord& record);

private:
    std::int32_t m_cellSize = 0;
    std::int32_t m_width = 0;
    std::int32_t m_height = 0;
    std::int32_t m_blockWidth = 0;
    std::int32_t m_blockHeight = 0;
    std::vector<std::int32_t> m_costs;
    // The cells written since the last reset.
    std::vector<std::int32_t> m_written;
    std::vector<std::int32_t> m_blockValues;
};
