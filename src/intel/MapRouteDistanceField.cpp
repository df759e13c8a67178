#include "intel/MapRouteDistanceField.h"

#include "intel/FPRouteOutput.h"
#include "map/MapTerrainTable.h"

#include <algorithm>
#include <climits>

namespace
{
// The least a straight and a diagonal step may cost for the search's
// estimate to stay consistent: ten times the most the cell distance to any
// goal changes in one step.
constexpr std::int32_t kFieldLeastStraightStep = 100;
constexpr std::int32_t kFieldLeastDiagonalStep = 150;
// Room kept below the largest cost for cost plus estimate, which the search
// would otherwise cut off at the largest cost.
constexpr std::int64_t kFieldEstimateRoom = std::int64_t{10} * 15 * (MapSearchCostGrid::kMaxSide + 1);
} // namespace

void MapRouteDistanceField::PrepareStepCosts(const MapAStarSearchParams& params, StepCosts& costs)
{
    const std::int32_t width = params.GetColumnCount();
    const std::int32_t height = params.GetRowCount();
    const bool usable = width > 0 && height > 0 && width <= MapSearchCostGrid::kMaxSide &&
                        height <= MapSearchCostGrid::kMaxSide;
    const std::size_t cells = usable ? static_cast<std::size_t>(width) * static_cast<std::size_t>(height) : 0;
    costs.m_params = &params;
    costs.m_width = usable ? width : 0;
    costs.m_costs.assign(2 * cells, StepCosts::kNotWorkedOut);
}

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

void MapRouteDistanceField::Build(const MapAStarSearchParams& params, StepCosts& steps,
                                  std::int32_t startCell, std::span<const std::int32_t> goalCells)
{
    m_width = params.GetColumnCount();
    m_height = params.GetRowCount();
    m_cellSize = params.GetTerrain().GetCellSize();
    m_offered.Reset(m_width, m_height, m_cellSize);
    m_width = m_offered.GetWidth();
    m_height = m_offered.GetHeight();
    m_settled.assign((static_cast<std::size_t>(m_width) * static_cast<std::size_t>(m_height) + 63) / 64, 0);
    m_startCell = startCell;
    m_consistent = true;
    m_settledCount = 0;
    const std::int32_t startColumn = GetPackedColumn(startCell);
    const std::int32_t startRow = GetPackedRow(startCell);
    const std::size_t cells = static_cast<std::size_t>(m_width) * static_cast<std::size_t>(m_height);
    if (!m_offered.IsInside(startColumn, startRow) || steps.GetCellCount() != cells || steps.m_width != m_width) {
        m_consistent = false;
        return;
    }
    std::vector<std::int32_t> goals(goalCells.begin(), goalCells.end());
    std::sort(goals.begin(), goals.end());
    goals.erase(std::unique(goals.begin(), goals.end()), goals.end());
    std::size_t remaining = goals.size();

    m_open.Clear();
    m_open.Push(MapAStarSearchState{startCell, 0, 0});
    m_offered.TryRecordAt(m_offered.GetIndex(startColumn, startRow), 0);
    while (!m_open.IsEmpty() && remaining > 0) {
        const MapAStarSearchState top = m_open.Pop();
        const std::int32_t column = GetPackedColumn(top.cell);
        const std::int32_t row = GetPackedRow(top.cell);
        // Taken in order of cost, a cell's first time out is its cheapest,
        // the cost last offered to it.
        const std::int32_t topIndex = m_offered.GetIndex(column, row);
        std::uint64_t& settledWord = m_settled[static_cast<std::size_t>(topIndex) >> 6];
        const std::uint64_t settledBit = std::uint64_t{1} << (static_cast<unsigned>(topIndex) & 63U);
        if ((settledWord & settledBit) != 0)
            continue;
        settledWord |= settledBit;
        ++m_settledCount;
        if (std::binary_search(goals.begin(), goals.end(), top.cell))
            --remaining;
        if (top.cost >= INT32_MAX - kFieldEstimateRoom) {
            m_consistent = false;
            return;
        }
        for (const auto& offset : kMapAStarNeighbourOffsets) {
            const std::int32_t nextColumn = column + offset[0];
            const std::int32_t nextRow = row + offset[1];
            if (!m_offered.IsInside(nextColumn, nextRow))
                continue;
            const std::int32_t index = m_offered.GetIndex(nextColumn, nextRow);
            const bool isDiagonal = offset[0] != 0 && offset[1] != 0;
            const std::int32_t step = steps.Get(index, isDiagonal);
            if (step < 0)
                continue;
            if (step < (isDiagonal ? kFieldLeastDiagonalStep : kFieldLeastStraightStep))
                m_consistent = false;
            const std::int32_t cost = AddSearchCost(top.cost, step);
            // A settled cell was offered its cost already, and costs come
            // out of the open list in order, so no later offer beats it.
            if (m_offered.TryRecordAt(index, cost))
                m_open.Push(MapAStarSearchState{PackCell(nextColumn, nextRow), cost, cost});
        }
    }
}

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

bool MapRouteDistanceField::AnswerLeg(const MapAStarSearchParams& params, std::int32_t goalCell,
                                      FPRouteOutput& legOutput, bool& found)
{
    if (!m_consistent || m_width <= 0)
        return false;
    const std::int32_t goalColumn = GetPackedColumn(goalCell);
    const std::int32_t goalRow = GetPackedRow(goalCell);
    if (!m_offered.IsInside(goalColumn, goalRow))
        return false;
    const std::int32_t goalCost = GetCostAt(m_offered.GetIndex(goalColumn, goalRow));
    if (goalCost == MapSearchCostGrid::kNoCost) {
        // The search would empty its open list without reaching the goal.
        legOutput.SetResultCode(FPRouteOutput::kResultSearchFailed);
        found = false;
        return true;
    }
    FPRouteOutput traced;
    const int result = MapSearchCostGrid::TraceRoute(
        params.GetLeg(), traced, params.IsForward(), m_width, m_height, m_cellSize,
        [this, goalCell, goalCost](std::int32_t index) { return ReadForGoal(index, goalCell, goalCost); });
    if (result < 0)
        return false;
    legOutput = traced;
    if (result == 0 && !legOutput.HasRoute()) {
        legOutput.SetResultCode(FPRouteOutput::kResultSearchFailed);
        found = false;
        return true;
    }
    legOutput.SetResultCode(FPRouteOutput::kResultSuccess);
    found = true;
    return true;
}
