/*
 * Spreads costs outward from one start cell over the map grid until the wanted goal cells are
 * settled, then answers single route legs from the result. PrepareStepCosts must run first; Build
 * fills the shared step-cost table as it meets new cells, and AnswerLeg reads what Build settled.
 * One table can serve many fields, so a cheap step found by one makes every later Build on that
 * table give up. The bit sets and costs are kept between builds, with only the touched part
 * cleared. An AnswerLeg that returns false leaves the leg to the caller's own search.
 */
#include "intel/MapRouteDistanceField.h"

#include "intel/FPRouteOutput.h"
#include "map/MapTerrainTable.h"

#include <algorithm>
#include <climits>

namespace
{
// Serves as the queue's bucket width. With costs 230 and 260 in one bucket, a step from the first
// gives at least 330, so it cannot improve the second.
constexpr std::int32_t kFieldLeastStraightStep = MapRouteDistanceField::StepCosts::kLeastStraightStep;
// Room kept below the largest cost for cost plus estimate, which the search
// would otherwise cut off at the largest cost.
constexpr std::int64_t kFieldEstimateRoom = std::int64_t{10} * 15 * (MapSearchCostGrid::kMaxSide + 1);
} // namespace

// A grid with an unusable side gets an empty table and width 0. The params are kept by pointer,
// because WorkOut asks them for costs later, during Build.
void MapRouteDistanceField::PrepareStepCosts(const MapAStarSearchParams& params, StepCosts& costs)
{
    const std::int32_t width = params.GetColumnCount();
    const std::int32_t height = params.GetRowCount();
    const bool usable = width > 0 && height > 0 && width <= MapSearchCostGrid::kMaxSide &&
                        height <= MapSearchCostGrid::kMaxSide;
    const std::size_t cells = usable ? static_cast<std::size_t>(width) * static_cast<std::size_t>(height) : 0;
    costs.m_params = &params;
    costs.m_width = usable ? width : 0;
    costs.m_cheapStep = false;
    costs.m_costs.assign(2 * cells, StepCosts::kNotWorkedOut);
}

// A refused step becomes -1, which stays distinct from kNotWorkedOut (-2), so the refusal is
// remembered and not asked for again.
std::int32_t MapRouteDistanceField::StepCosts::WorkOut(std::int32_t index, bool diagonal) const
{
    const std::int32_t column = index % m_width;
    const std::int32_t row = index / m_width;
    const std::int32_t cell = PackCell(column, row);
    std::int32_t distance = 0;
    std::int32_t cost = 0;
    // A step from the west or from the north-west: the cost of a step lies
    // in the cell it enters and whether it is diagonal.
    const std::int32_t from = diagonal ? PackCell(column - 1, row - 1) : PackCell(column - 1, row);
    return m_params->GetStepCost(from, cell, distance, cost) ? cost : -1;
}

// With an unchanged word count, only the words between m_firstWord and m_lastWord are zeroed.
// Settled cells were all offered first, so that one range covers both sets. The goal bits need no
// clearing here because Build removes its own. The range is left empty (first = words, last = 0)
// for offer to widen.
void MapRouteDistanceField::ClearCells(std::size_t cells)
{
    const std::size_t words = (cells + 63) / 64;
    if (m_settled.size() != words) {
        m_settled.assign(words, 0);
        m_offered.assign(words, 0);
        m_goals.assign(words, 0);
    } else if (m_firstWord <= m_lastWord && m_lastWord < words) {
        const auto first = static_cast<std::ptrdiff_t>(m_firstWord);
        const auto last = static_cast<std::ptrdiff_t>(m_lastWord) + 1;
        std::fill(m_settled.begin() + first, m_settled.begin() + last, 0);
        std::fill(m_offered.begin() + first, m_offered.begin() + last, 0);
    }
    if (m_costs.size() != cells)
        m_costs.assign(cells, 0);
    m_firstWord = words;
    m_lastWord = 0;
}

// Only the table's width and cell count are compared with the params. The caller must therefore
// pass costs prepared from the same step costs, as a table from another movement setup on an
// equally large map would be accepted.
void MapRouteDistanceField::Build(const MapAStarSearchParams& params, StepCosts& steps,
                                  std::int32_t startCell, std::span<const std::int32_t> goalCells)
{
    const std::int32_t width = params.GetColumnCount();
    const std::int32_t height = params.GetRowCount();
    const bool usable = width > 0 && height > 0 && width <= MapSearchCostGrid::kMaxSide &&
                        height <= MapSearchCostGrid::kMaxSide;
    m_width = usable ? width : 0;
    m_height = usable ? height : 0;
    m_cellSize = params.GetTerrain().GetCellSize();
    const std::size_t cells = static_cast<std::size_t>(m_width) * static_cast<std::size_t>(m_height);
    ClearCells(cells);
    m_startCell = startCell;
    m_consistent = true;
    m_settledCount = 0;
    const std::int32_t startColumn = GetPackedColumn(startCell);
    const std::int32_t startRow = GetPackedRow(startCell);
    if (!IsInside(startColumn, startRow) || steps.GetCellCount() != cells || steps.m_width != m_width ||
        steps.HasCheapStep()) {
        m_consistent = false;
        return;
    }
    // The goals inside the grid, each once, marked in the goal bits until
    // the field is built.
    std::vector<std::int32_t> goals;
    for (const std::int32_t goal : goalCells) {
        const std::int32_t column = GetPackedColumn(goal);
        const std::int32_t row = GetPackedRow(goal);
        if (!IsInside(column, row))
            continue;
        const std::int32_t index = row * m_width + column;
        std::uint64_t& word = m_goals[static_cast<std::size_t>(index) >> 6];
        const std::uint64_t bit = std::uint64_t{1} << (static_cast<unsigned>(index) & 63U);
        // A cell settles once, so a goal listed twice must count once; otherwise remaining would
        // not reach zero and the search would run on until its queue was empty.
        if ((word & bit) == 0) {
            word |= bit;
            goals.push_back(index);
        }
    }
    std::size_t remaining = goals.size();

    // The eight neighbours' index offsets, their step kinds and where
    // their step costs lie from the cell's own, in the order of
    // kMapAStarNeighbourOffsets.
    std::int32_t offsets[8];
    bool diagonals[8];
    std::int32_t stepOffsets[8];
    // In a grid 100 wide, the neighbour one right and one down has offset 101 and step offset 203.
    // From cell 250 that reads entry 500 + 203 = 703, the diagonal cost of cell 351 (2 * 351 + 1).
    for (std::size_t k = 0; k < 8; ++k) {
        offsets[k] = kMapAStarNeighbourOffsets[k][1] * m_width + kMapAStarNeighbourOffsets[k][0];
        diagonals[k] = kMapAStarNeighbourOffsets[k][0] != 0 && kMapAStarNeighbourOffsets[k][1] != 0;
        stepOffsets[k] = 2 * offsets[k] + (diagonals[k] ? 1 : 0);
    }
    // The pointer stays valid through the loop because Get writes entries in place and does not
    // resize the table.
    const std::int32_t* stepData = steps.m_costs.data();
    // The queue holds packed cells, whose column and row need no division.
    const auto offer = [this](std::int32_t index, std::int32_t cell, std::int32_t cost) {
        // A lowered cost pushes the cell again and leaves its older entry in the queue. The
        // settled test in the main loop drops whichever entry comes out second.
        const std::size_t word = static_cast<std::size_t>(index) >> 6;
        const std::uint64_t bit = std::uint64_t{1} << (static_cast<unsigned>(index) & 63U);
        std::int32_t& held = m_costs[static_cast<std::size_t>(index)];
        if ((m_offered[word] & bit) == 0) {
            m_offered[word] |= bit;
            m_firstWord = std::min(m_firstWord, word);
            m_lastWord = std::max(m_lastWord, word);
        } else if (held <= cost) {
            return;
        }
        held = cost;
        m_open.Push(cell, cost);
    };

    m_open.Reset(kFieldLeastStraightStep);
    offer(startRow * m_width + startColumn, startCell, 0);
    while (!m_open.IsEmpty() && remaining > 0) {
        const std::int32_t topCell = m_open.Pop();
        const std::int32_t column = GetPackedColumn(topCell);
        const std::int32_t row = GetPackedRow(topCell);
        const std::int32_t topIndex = row * m_width + column;
        std::uint64_t& settledWord = m_settled[static_cast<std::size_t>(topIndex) >> 6];
        const std::uint64_t settledBit = std::uint64_t{1} << (static_cast<unsigned>(topIndex) & 63U);
        // A cell offered a lower cost after this one came out earlier.
        if ((settledWord & settledBit) != 0)
            continue;
        settledWord |= settledBit;
        ++m_settledCount;
        // Read from m_costs rather than from the queue, so the lowest offer counts whichever of
        // the cell's entries came out first.
        const std::int32_t topCost = m_costs[static_cast<std::size_t>(topIndex)];
        if (TestBit(m_goals, topIndex))
            --remaining;
        // Tested even when the last goal has just come out, so goals already settled go unanswered
        // too.
        if (topCost >= INT32_MAX - kFieldEstimateRoom) {
            m_consistent = false;
            break;
        }
        // A cell off the border has all eight neighbours inside the grid, which spares it the
        // bounds test.
        const bool border = column == 0 || row == 0 || column == m_width - 1 || row == m_height - 1;
        for (std::size_t k = 0; k < 8; ++k) {
            const std::int32_t nextColumn = column + kMapAStarNeighbourOffsets[k][0];
            const std::int32_t nextRow = row + kMapAStarNeighbourOffsets[k][1];
            if (border && !IsInside(nextColumn, nextRow))
                continue;
            // Needs the bounds test above: in a grid 100 wide, index 99 plus 1 is column 0 of the
            // next row, not a neighbour.
            const std::int32_t index = topIndex + offsets[k];
            // A settled neighbour has its cheapest cost already.
            if (TestBit(m_settled, index))
                continue;
            std::int32_t step = stepData[2 * static_cast<std::ptrdiff_t>(topIndex) + stepOffsets[k]];
            if (step == StepCosts::kNotWorkedOut)
                step = steps.Get(index, diagonals[k]);
            // Must follow the kNotWorkedOut test, since that marker is negative as well and would
            // pass for a blocked cell.
            if (step < 0)
                continue;
            offer(index, PackCell(nextColumn, nextRow), AddSearchCost(topCost, step));
        }
        if (steps.HasCheapStep()) {
            // Taken out of order of cost, the bucket's cells would no longer
            // be sure of their costs: the field answers nothing.
            m_consistent = false;
            break;
        }
    }
    // Runs after every way out of the loop. A bit left behind would make the next Build count down
    // remaining for a cell that is not its goal.
    for (const std::int32_t index : goals)
        m_goals[static_cast<std::size_t>(index) >> 6] &= ~(std::uint64_t{1} << (static_cast<unsigned>(index) & 63U));
}

// Shows the trace only what the leg's own search is sure to hold. For a goal cost of 1000, a cell
// of cost 700 at distance 20 sums to 900 and is given as certain; at distance 35 it sums to 1050
// and is hidden; at distance 30 it sums to exactly 1000 and is flagged as a tie.
MapSearchCostGrid::TraceCost MapRouteDistanceField::ReadForGoal(std::int32_t index, std::int32_t goalCell,
                                                                std::int32_t goalCost) const
{
    const std::int32_t cost = GetCostAt(index);
    const std::int32_t cell = PackCell(index % m_width, index / m_width);
    if (cost == MapSearchCostGrid::kNoCost || cell == goalCell || cell == m_startCell)
        return {cost, false};
    // A cell not reached costs at least as much as the goal: the trace
    // never steps to it, held or not.
    const std::int64_t sum = std::int64_t{cost} + std::int64_t{10} * GetCellDistance(cell, goalCell);
    if (sum < goalCost)
        return {cost, false};
    if (sum > goalCost)
        return {MapSearchCostGrid::kNoCost, false};
    return {cost, true};
}

// goalCell must be one of the goals given to Build. Build stops at its last goal, so another cell
// may be unsettled merely because the search ended before it.
bool MapRouteDistanceField::AnswerLeg(const MapAStarSearchParams& params, std::int32_t goalCell,
                                      FPRouteOutput& legOutput, bool& found)
{
    if (!m_consistent || m_width <= 0)
        return false;
    const std::int32_t goalColumn = GetPackedColumn(goalCell);
    const std::int32_t goalRow = GetPackedRow(goalCell);
    if (!IsInside(goalColumn, goalRow))
        return false;
    const std::int32_t goalCost = GetCostAt(goalRow * m_width + goalColumn);
    if (goalCost == MapSearchCostGrid::kNoCost) {
        // The search would empty its open list without reaching the goal.
        legOutput.SetResultCode(FPRouteOutput::kResultSearchFailed);
        found = false;
        return true;
    }
    FPRouteOutput traced;
    // Traced into a separate output, so legOutput is untouched when the tie flags leave the trace
    // undecided and the caller has to search.
    const int result = MapSearchCostGrid::TraceRoute(
        params.GetLeg(), traced, params.IsForward(), m_width, m_height, m_cellSize,
        [this, goalCell, goalCost](std::int32_t index) { return ReadForGoal(index, goalCell, goalCost); });
    if (result < 0)
        return false;
    legOutput = traced;
    // Zero alone is not a failure: the leg fails only if the trace also left no route, the same
    // rule the route finder applies to its own searches.
    if (result == 0 && !legOutput.HasRoute()) {
        legOutput.SetResultCode(FPRouteOutput::kResultSearchFailed);
        found = false;
        return true;
    }
    legOutput.SetResultCode(FPRouteOutput::kResultSuccess);
    found = true;
    return true;
}
