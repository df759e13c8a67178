#include "intel/MapBoundedRouteSearch.h"

#include "intel/FPRouteOutput.h"
#include "intel/MapAStarSearchParams.h"
#include "intel/MapRouteDistanceField.h"
#include "intel/MapSearchCostGrid.h"
#include "intel/SearchOpenList.h"

#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

namespace
{
// Costs stay this far below the integer limit, where the plain search's
// sums would saturate and stop telling cells apart.
constexpr std::int64_t kBoundedCostCeiling = std::int64_t{1} << 30;
// The least steps with which the plain estimate stays consistent.
constexpr std::int32_t kBoundedLeastStraightStep = MapRouteDistanceField::StepCosts::kLeastStraightStep;
constexpr std::int32_t kBoundedLeastDiagonalStep = MapRouteDistanceField::StepCosts::kLeastDiagonalStep;

// What one thread's searches reuse from call to call: cells count for the
// search whose mark they carry.
struct BoundedScratch
{
    std::vector<std::int32_t> backCost;
    std::vector<std::uint32_t> backSeen;
    std::vector<std::uint32_t> backSettled;
    std::uint32_t mark = 0;
    // The backward search's open list: (cost, cell index), least first.
    std::vector<std::pair<std::int64_t, std::int32_t>> backOpen;
    SearchOpenList<MapAStarSearchState> forwardOpen;
};

BoundedScratch& BoundedGetScratch()
{
    thread_local BoundedScratch scratch;
    return scratch;
}

std::uint32_t BoundedNextMark(BoundedScratch& scratch, std::size_t cells)
{
    if (scratch.backCost.size() != cells) {
        scratch.backCost.assign(cells, 0);
        scratch.backSeen.assign(cells, 0);
        scratch.backSettled.assign(cells, 0);
        scratch.mark = 0;
    }
    if (++scratch.mark == 0) {
        std::fill(scratch.backSeen.begin(), scratch.backSeen.end(), 0);
        std::fill(scratch.backSettled.begin(), scratch.backSettled.end(), 0);
        scratch.mark = 1;
    }
    return scratch.mark;
}
} // namespace

MapBoundedRouteSearch::Answer MapBoundedRouteSearch::Search(const MapAStarSearchParams& given,
                                                            const FPRouteInput& leg, FPRouteOutput& legOutput,
                                                            MapSearchCostGrid& grid, std::int64_t forwardLimit)
{
    m_expandedCount = 0;
    MapAStarSearchParams params(given);
    MapAStarSearchState start{};
    if (!params.HasConsistentEstimate() || !params.Init(start))
        return Answer::kUnknown;
    const std::int32_t width = params.GetColumnCount();
    const std::int32_t height = params.GetRowCount();
    if (grid.GetWidth() != width || grid.GetHeight() != height || width <= 0 || height <= 0)
        return Answer::kUnknown;
    const std::int32_t startCell = params.GetStartCell();
    const std::int32_t goalCell = params.GetGoalCell();
    if (startCell == goalCell)
        return Answer::kUnknown;
    const auto indexOf = [width](std::int32_t cell) { return GetPackedRow(cell) * width + GetPackedColumn(cell); };
    const std::int32_t goalIndex = indexOf(goalCell);
    const std::int32_t startIndex = indexOf(startCell);

    // Both costs of a step into the cell; false when it cannot be entered
    // or a step there is cheaper than the estimate allows.
    bool cheapStep = false;
    const auto stepsInto = [&](std::int32_t column, std::int32_t row, std::int32_t& straight,
                               std::int32_t& diagonal) {
        if (!params.GetStepInto(column, row, false, straight) || !params.GetStepInto(column, row, true, diagonal))
            return false;
        if (straight < kBoundedLeastStraightStep || diagonal < kBoundedLeastDiagonalStep) {
            cheapStep = true;
            return false;
        }
        return true;
    };

    // Backwards from the goal: the exact cost from each cell it settles to
    // the goal; a step from a cell into its neighbour costs what entering
    // the neighbour costs.
    BoundedScratch& scratch = BoundedGetScratch();
    const std::uint32_t mark = BoundedNextMark(scratch, static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    std::vector<std::pair<std::int64_t, std::int32_t>>& backOpen = scratch.backOpen;
    backOpen.clear();
    const auto later = std::greater<std::pair<std::int64_t, std::int32_t>>();
    scratch.backCost[static_cast<std::size_t>(goalIndex)] = 0;
    scratch.backSeen[static_cast<std::size_t>(goalIndex)] = mark;
    backOpen.emplace_back(0, goalIndex);
    std::int64_t settled = 0;
    std::int64_t lastSettledCost = 0;
    while (!backOpen.empty() && settled < kBackwardCells) {
        std::pop_heap(backOpen.begin(), backOpen.end(), later);
        const auto [cost, index] = backOpen.back();
        backOpen.pop_back();
        const auto at = static_cast<std::size_t>(index);
        if (scratch.backSettled[at] == mark || cost > scratch.backCost[at])
            continue;
        scratch.backSettled[at] = mark;
        ++settled;
        ++m_expandedCount;
        lastSettledCost = cost;
        const std::int32_t column = index % width;
        const std::int32_t row = index / width;
        // A cell no step can enter (only the start can be one) is left by
        // the search but reached from nowhere.
        std::int32_t straight = 0;
        std::int32_t diagonal = 0;
        if (!stepsInto(column, row, straight, diagonal)) {
            if (cheapStep)
                return Answer::kUnknown;
            continue;
        }
        for (const auto& offset : kMapAStarNeighbourOffsets) {
            const std::int32_t fromColumn = column + offset[0];
            const std::int32_t fromRow = row + offset[1];
            if (fromColumn < 0 || fromRow < 0 || fromColumn >= width || fromRow >= height)
                continue;
            const std::int32_t from = fromRow * width + fromColumn;
            const auto fromAt = static_cast<std::size_t>(from);
            if (scratch.backSettled[fromAt] == mark)
                continue;
            // The search stands only in cells it entered, and in its start.
            std::int32_t unused = 0;
            if (from != startIndex && !params.GetStepInto(fromColumn, fromRow, false, unused))
                continue;
            const std::int64_t next = cost + (offset[0] != 0 && offset[1] != 0 ? diagonal : straight);
            if (next >= kBoundedCostCeiling)
                return Answer::kUnknown;
            if (scratch.backSeen[fromAt] != mark || next < scratch.backCost[fromAt]) {
                scratch.backSeen[fromAt] = mark;
                scratch.backCost[fromAt] = static_cast<std::int32_t>(next);
                backOpen.emplace_back(next, from);
                std::push_heap(backOpen.begin(), backOpen.end(), later);
            }
        }
    }
    // Every cell from which the goal can be reached was settled, and the
    // start is not among them: the plain search finds no route either.
    const auto startAt = static_cast<std::size_t>(startIndex);
    if (backOpen.empty() && scratch.backSettled[startAt] != mark)
        return Answer::kFailed;
    // Every cell cheaper than the last one settled has been settled, so a
    // cell not settled costs at least that much to the goal. A route from it
    // reaches the settled cells through one of those waiting on the open
    // list, each at least as costly, and getting there costs at least the
    // plain estimate of the way: at least what its estimate to the goal
    // exceeds the largest estimate among them.
    std::int64_t frontierEstimate = 0;
    for (const auto& [cost, index] : backOpen)
        if (scratch.backSettled[static_cast<std::size_t>(index)] != mark)
            frontierEstimate = std::max<std::int64_t>(frontierEstimate,
                                                      params.GetEstimate(PackCell(index % width, index / width)));
    const auto estimate = [&](std::int32_t cell, std::int32_t index) -> std::int64_t {
        const std::int64_t plain = params.GetEstimate(cell);
        const auto at = static_cast<std::size_t>(index);
        const std::int64_t bound = scratch.backSettled[at] == mark
                                       ? scratch.backCost[at]
                                       : lastSettledCost + std::max<std::int64_t>(0, plain - frontierEstimate);
        return std::max(plain, bound);
    };

    // Forwards from the start with the sharper estimate, as the plain search
    // expands a cell but for the priority.
    SearchOpenList<MapAStarSearchState>& open = scratch.forwardOpen;
    open.Clear();
    std::int64_t forwardTaken = 0;
    bool overLimit = false;
    const auto pushCell = [&](std::int32_t cell, std::int32_t index, std::int64_t cost) {
        const std::int64_t priority = cost + estimate(cell, index);
        if (priority >= kBoundedCostCeiling) {
            overLimit = true;
            return;
        }
        open.Push(MapAStarSearchState{cell, static_cast<std::int32_t>(cost), static_cast<std::int32_t>(priority)});
    };
    // Takes the next cell from the open list and expands it; false when it
    // cannot go on (the list empty, or the search can no longer tell).
    const auto takeNext = [&]() {
        if (open.IsEmpty() || overLimit || cheapStep)
            return false;
        const MapAStarSearchState node = open.Pop();
        const std::int32_t column = GetPackedColumn(node.cell);
        const std::int32_t row = GetPackedRow(node.cell);
        if (!grid.TryRecordAt(grid.GetIndex(column, row), node.cost))
            return true;
        ++m_expandedCount;
        if (++forwardTaken > forwardLimit) {
            overLimit = true;
            return false;
        }
        const std::int32_t* costs = grid.GetCostData();
        for (const auto& offset : kMapAStarNeighbourOffsets) {
            const std::int32_t nextColumn = column + offset[0];
            const std::int32_t nextRow = row + offset[1];
            if (nextColumn < 0 || nextRow < 0 || nextColumn >= width || nextRow >= height)
                continue;
            std::int32_t straight = 0;
            std::int32_t diagonal = 0;
            if (!stepsInto(nextColumn, nextRow, straight, diagonal)) {
                if (cheapStep)
                    return false;
                continue;
            }
            const std::int64_t cost =
                std::int64_t{node.cost} + (offset[0] != 0 && offset[1] != 0 ? diagonal : straight);
            const std::int32_t index = grid.GetIndex(nextColumn, nextRow);
            const std::int32_t recorded = costs[index];
            if (recorded == MapSearchCostGrid::kNoCost || cost < recorded)
                pushCell(PackCell(nextColumn, nextRow), index, cost);
        }
        return !overLimit;
    };

    pushCell(startCell, indexOf(startCell), 0);
    while (grid.GetCostAt(goalIndex) == MapSearchCostGrid::kNoCost)
        if (!takeNext()) {
            if (overLimit || cheapStep)
                return Answer::kUnknown;
            // The open list ran empty: the goal cannot be reached from the
            // start, and the plain search finds that too.
            return Answer::kFailed;
        }
    const std::int64_t goalCost = grid.GetCostAt(goalIndex);

    // The plain grid's cost of each cell the trace reads. A cell this search
    // has not taken costs at least the open list's least priority less its
    // estimate: read as that, uncertain, it lets the trace go on wherever
    // the cell could not change its step; and once that bound exceeds the
    // goal's cost less the plain estimate, the plain search never took it.
    bool unsure = false;
    bool boundRead = false;
    const auto costAt = [&](std::int32_t index) -> MapSearchCostGrid::TraceCost {
        if (index == goalIndex)
            return {static_cast<std::int32_t>(goalCost), false};
        const std::int32_t column = index % width;
        const std::int32_t row = index / width;
        const std::int32_t cell = PackCell(column, row);
        std::int32_t straight = 0;
        std::int32_t diagonal = 0;
        if (!stepsInto(column, row, straight, diagonal)) {
            if (!cheapStep)
                return {MapSearchCostGrid::kNoCost, false};
            unsure = true;
            return {0, true};
        }
        const std::int64_t plain = params.GetEstimate(cell);
        const std::int32_t cost = grid.GetCostAt(index);
        if (cost == MapSearchCostGrid::kNoCost) {
            if (open.IsEmpty())
                return {MapSearchCostGrid::kNoCost, false};
            const std::int64_t least = open.GetTop().priority - estimate(cell, index);
            if (least > goalCost - plain)
                return {MapSearchCostGrid::kNoCost, false};
            boundRead = true;
            return {static_cast<std::int32_t>(std::max<std::int64_t>(0, least)), true};
        }
        if (cost + plain > goalCost)
            return {MapSearchCostGrid::kNoCost, false};
        return {cost, cost + plain == goalCost};
    };
    // Traced again with the search taken further each time the trace meets
    // a cell it cannot tell, while it read bounds: a cell whose cost plus
    // the plain estimate equals the goal's stays uncertain however far the
    // search goes.
    std::int64_t level = goalCost;
    std::int64_t step = std::max<std::int64_t>(1, goalCost / 16);
    int traced = -1;
    for (;;) {
        boundRead = false;
        traced = MapSearchCostGrid::TraceRoute(leg, legOutput, params.IsForward(), width, height, grid.GetCellSize(),
                                               costAt);
        if (traced >= 0 || unsure || !boundRead || open.IsEmpty())
            break;
        // At least as far as the open list's least priority: a level below
        // it would take nothing and trace the same again.
        level = std::max<std::int64_t>(level + step, open.GetTop().priority);
        step *= 2;
        while (!open.IsEmpty() && open.GetTop().priority <= level)
            if (!takeNext()) {
                unsure = overLimit || cheapStep;
                break;
            }
        if (unsure)
            break;
    }
    if (traced < 0 || unsure)
        return Answer::kUnknown;
    // As the plain search's caller takes it: a trace that built points whose
    // evaluation failed still leaves a route.
    return traced == 1 || legOutput.HasRoute() ? Answer::kRouted : Answer::kFailed;
}
