#include "intel/MapGoalRouteSearch.h"

#include "intel/FPRouteInput.h"
#include "intel/FPRouteOutput.h"
#include "intel/MapRouteFinder.h"
#include "map/MapTerrainTable.h"

#include <algorithm>
#include <array>
#include <climits>
#include <utility>

namespace
{
// The least a straight and a diagonal step may cost for the single
// search's estimate to stay consistent: ten times the most the cell
// distance to the goal changes in one step.
constexpr std::int32_t kGoalFieldLeastStraightStep = 100;
constexpr std::int32_t kGoalFieldLeastDiagonalStep = 150;
// Costs to the goal are kept well inside int32, so that a cost from the
// start plus a cost on never comes near its end.
constexpr std::int32_t kGoalFieldLargestCost = INT32_MAX / 4;
// How far past the goal's cost the narrow search first settles cells, and
// how often it carries on further before the leg is searched alone.
constexpr std::int64_t kGoalFieldFirstMargin = 200;
constexpr int kGoalFieldWidenings = 8;
// The kept traces' steps, all told, beyond which they are let go (some
// five megabytes of them).
constexpr std::size_t kGoalFieldMostKeptSteps = std::size_t{1} << 17;

// The legs of one request, each answered from the field when it can be.
class GoalRouteKnownLegs final : public MapRouteFinder::KnownLegs
{
public:
    GoalRouteKnownLegs(MapGoalRouteSearch& search, const FPRouteInput& request)
        : m_search(search), m_request(request)
    {
    }

    bool TakeLeg(int leg, FPRouteOutput& legOutput, bool& found) override
    {
        std::array<MapRouteFinder::Leg, 3> legs{};
        const int count = MapRouteFinder::GetLegs(m_request, legs);
        if (leg < 0 || leg >= count)
            return false;
        return m_search.AnswerLeg(MapRouteFinder::MakeLegRequest(m_request, legs[static_cast<std::size_t>(leg)]),
                                  legOutput, found);
    }

private:
    MapGoalRouteSearch& m_search;
    const FPRouteInput& m_request;
};
} // namespace

MapGoalRouteSearch::MapGoalRouteSearch(MapTerrainTable& terrain) : m_terrain(&terrain) {}

bool MapGoalRouteSearch::FindRoute(const FPRouteInput& request, FPRouteOutput& output)
{
    GoalRouteKnownLegs legs(*this, request);
    MapRouteFinder finder(*m_terrain);
    return finder.FindAStarRouteWithKnownLegs(request, output, legs);
}

void MapGoalRouteSearch::PrepareField(const MapAStarSearchParams& params, std::int32_t goalCell)
{
    ++m_fields;
    m_hasField = true;
    m_usable = false;
    m_stamp = m_terrain->GetContentStamp();
    m_table = params.GetLeg().GetMiddleLegTable();
    m_goalCell = goalCell;
    m_width = params.GetColumnCount();
    m_height = params.GetRowCount();
    m_cellSize = m_terrain->GetCellSize();
    m_traces.clear();
    m_tracedStepCount = 0;
    m_cells = m_table != nullptr ? m_table->GetCells() : nullptr;
    if (m_cells == nullptr || m_table->GetWidth() != m_width || m_table->GetHeight() != m_height)
        return;

    // A plain step costs what the movement value of the cell entered gives
    // it: the search's own cost of the first step into a cell of each value.
    m_straightSteps.fill(-1);
    m_diagonalSteps.fill(-1);
    m_dearestStep = 0;
    const std::size_t cells = static_cast<std::size_t>(m_width) * static_cast<std::size_t>(m_height);
    for (std::size_t index = 0; index < cells; ++index) {
        const std::uint8_t value = m_cells[index];
        if (value == 0 || m_straightSteps[value] >= 0)
            continue;
        const auto column = static_cast<std::int32_t>(index % static_cast<std::size_t>(m_width));
        const auto row = static_cast<std::int32_t>(index / static_cast<std::size_t>(m_width));
        const std::int32_t cell = PackCell(column, row);
        std::int32_t distance = 0;
        std::int32_t straight = 0;
        std::int32_t diagonal = 0;
        if (!params.GetStepCost(PackCell(column - 1, row), cell, distance, straight) ||
            !params.GetStepCost(PackCell(column - 1, row - 1), cell, distance, diagonal))
            return;
        // A cheaper step lets the single search settle a cell before its
        // cheapest cost is known, and its grid no longer follows from the costs.
        if (straight < kGoalFieldLeastStraightStep || diagonal < kGoalFieldLeastDiagonalStep)
            return;
        m_straightSteps[value] = straight;
        m_diagonalSteps[value] = diagonal;
        m_dearestStep = std::max({m_dearestStep, straight, diagonal});
    }

    m_toGoal.assign(cells, -1);
    m_fieldOffered.assign(cells, -1);
    m_fieldOpen.Clear();
    const std::int32_t goalIndex = GetPackedRow(goalCell) * m_width + GetPackedColumn(goalCell);
    m_fieldOpen.Push(Node{goalIndex, 0, 0});
    m_fieldOffered[static_cast<std::size_t>(goalIndex)] = 0;
    m_usable = true;
}

void MapGoalRouteSearch::ExtendField(std::int64_t limit, std::int32_t untilIndex)
{
    // Outward from the goal over the steps reversed: the cheapest cost of
    // reaching the goal from each cell, in order of that cost.
    while (!m_fieldOpen.IsEmpty()) {
        if (untilIndex >= 0 && m_toGoal[static_cast<std::size_t>(untilIndex)] >= 0)
            return;
        const Node top = m_fieldOpen.Pop();
        if (untilIndex < 0 && top.cost > limit) {
            m_fieldOpen.Push(top);
            return;
        }
        std::int32_t& cost = m_toGoal[static_cast<std::size_t>(top.cell)];
        if (cost >= 0)
            continue;
        if (top.cost > kGoalFieldLargestCost) {
            m_usable = false;
            return;
        }
        cost = top.cost;
        const std::int32_t column = top.cell % m_width;
        const std::int32_t row = top.cell / m_width;
        for (const auto& offset : kMapAStarNeighbourOffsets) {
            const std::int32_t fromColumn = column + offset[0];
            const std::int32_t fromRow = row + offset[1];
            if (fromColumn < 0 || fromRow < 0 || fromColumn >= m_width || fromRow >= m_height)
                continue;
            const std::int32_t from = fromRow * m_width + fromColumn;
            const auto fromIndex = static_cast<std::size_t>(from);
            // A cell the search cannot stand in starts no step.
            if (m_toGoal[fromIndex] >= 0 || m_cells[fromIndex] == 0)
                continue;
            const std::int32_t next = top.cost + StepInto(top.cell, offset[0] != 0 && offset[1] != 0);
            if (m_fieldOffered[fromIndex] >= 0 && m_fieldOffered[fromIndex] <= next)
                continue;
            m_fieldOffered[fromIndex] = next;
            m_fieldOpen.Push(Node{from, next, 0});
        }
    }
}

int MapGoalRouteSearch::Trace(const FPRouteInput& leg, FPRouteOutput& traced, std::int32_t startIndex,
                              std::int32_t goalCost)
{
    m_tieRead = false;
    return MapSearchCostGrid::TraceRoute(
        leg, traced, true, m_width, m_height, m_cellSize,
        [this, startIndex, goalCost](std::int32_t index) { return ReadForTrace(index, startIndex, goalCost); },
        &m_record);
}

int MapGoalRouteSearch::Retrace(const FPRouteInput& leg, FPRouteOutput& traced,
                                const MapSearchCostGrid::TraceRecord& record) const
{
    return MapSearchCostGrid::RetraceRoute(leg, traced, true, m_width, m_height, m_cellSize, record);
}

std::int32_t MapGoalRouteSearch::CostToGoal(std::int32_t index)
{
    // Worked out far enough beforehand; this only makes sure.
    if (m_toGoal[static_cast<std::size_t>(index)] < 0 && m_usable)
        ExtendField(0, index);
    return m_toGoal[static_cast<std::size_t>(index)];
}

void MapGoalRouteSearch::Settle(std::int64_t limit)
{
    while (!m_open.IsEmpty()) {
        const Node top = m_open.Pop();
        if (top.cost > limit) {
            // Back for the next widening; it costs no less than the last taken.
            m_open.Push(top);
            m_frontier = top.cost;
            return;
        }
        // With the costs on as the estimate, a cell's first time out is its cheapest.
        if (!m_settled.TryRecordAt(top.cell, top.fromStart))
            continue;
        ++m_settledTotal;
        const std::int32_t column = top.cell % m_width;
        const std::int32_t row = top.cell / m_width;
        for (const auto& offset : kMapAStarNeighbourOffsets) {
            const std::int32_t nextColumn = column + offset[0];
            const std::int32_t nextRow = row + offset[1];
            if (nextColumn < 0 || nextRow < 0 || nextColumn >= m_width || nextRow >= m_height)
                continue;
            const std::int32_t next = nextRow * m_width + nextColumn;
            if (m_settled.GetCostAt(next) != MapSearchCostGrid::kNoCost)
                continue;
            const std::int32_t step = StepInto(next, offset[0] != 0 && offset[1] != 0);
            if (step < 0)
                continue;
            const std::int32_t onward = CostToGoal(next);
            if (onward < 0)
                continue;
            const std::int32_t cost = top.fromStart + step;
            if (!m_offered.TryRecordAt(next, cost))
                continue;
            m_open.Push(Node{next, cost + onward, cost});
        }
    }
    m_openEmpty = true;
}

MapSearchCostGrid::TraceCost MapGoalRouteSearch::ReadForTrace(std::int32_t index, std::int32_t startIndex,
                                                              std::int32_t goalCost)
{
    const std::int32_t goalIndex = GetPackedRow(m_goalCell) * m_width + GetPackedColumn(m_goalCell);
    if (index == goalIndex)
        return {goalCost, false};
    if (index == startIndex)
        return {0, false};
    const std::int32_t cell = PackCell(index % m_width, index / m_width);
    const std::int64_t estimate = std::int64_t{10} * GetCellDistance(cell, m_goalCell);
    const std::int32_t settled = m_settled.GetCostAt(index);
    if (settled != MapSearchCostGrid::kNoCost) {
        const std::int64_t sum = settled + estimate;
        if (sum < goalCost)
            return {settled, false};
        if (sum > goalCost)
            return {MapSearchCostGrid::kNoCost, false};
        m_tieRead = true;
        return {settled, true};
    }
    // Never entered, never reached from the start: the single search leaves it empty.
    if (m_cells[static_cast<std::size_t>(index)] == 0 || m_openEmpty)
        return {MapSearchCostGrid::kNoCost, false};
    const std::int32_t onward = CostToGoal(index);
    if (onward < 0)
        return {MapSearchCostGrid::kNoCost, false};
    // Every cell not settled costs at least this much from the start.
    const std::int64_t least = std::max<std::int64_t>(0, m_frontier - onward);
    if (least + estimate > goalCost)
        return {MapSearchCostGrid::kNoCost, false};
    return {static_cast<std::int32_t>(least), true};
}

bool MapGoalRouteSearch::AnswerLeg(const FPRouteInput& leg, FPRouteOutput& legOutput, bool& found)
{
    MapSearchCostGrid unusedGrid;
    MapAStarSearchParams params(*m_terrain, leg, unusedGrid);
    params.SwapEndsByThreat();
    std::int32_t startCell = 0;
    std::int32_t goalCell = 0;
    if (!params.HasPlainStepCosts() || !params.IsForward() || !params.FindEndCells(startCell, goalCell)) {
        ++m_searchedLegs;
        return false;
    }
    if (!m_hasField || m_stamp != m_terrain->GetContentStamp() || m_table != leg.GetMiddleLegTable() ||
        m_goalCell != goalCell || m_width != params.GetColumnCount() || m_height != params.GetRowCount() ||
        m_cellSize != m_terrain->GetCellSize())
        PrepareField(params, goalCell);
    if (!m_usable) {
        ++m_searchedLegs;
        return false;
    }
    // The same content under the same stamp, whichever table object holds it.
    m_cells = m_table->GetCells();

    // The traced route in legOutput, as the leg's search would leave it.
    const auto answer = [this, &legOutput, &found](int result) {
        ++m_answeredLegs;
        if (result == 0 && !legOutput.HasRoute()) {
            legOutput.SetResultCode(FPRouteOutput::kResultSearchFailed);
            found = false;
            return;
        }
        legOutput.SetResultCode(FPRouteOutput::kResultSuccess);
        found = true;
    };

    const std::int32_t startIndex = GetPackedRow(startCell) * m_width + GetPackedColumn(startCell);
    if (const auto kept = m_traces.find(startIndex); kept != m_traces.end()) {
        const int result = Retrace(leg, legOutput, kept->second);
        if (result >= 0) {
            ++m_retracedLegs;
            answer(result);
            return true;
        }
        legOutput = FPRouteOutput();
    }

    ExtendField(0, startIndex);
    const std::int32_t goalCost = m_toGoal[static_cast<std::size_t>(startIndex)];
    if (m_usable && goalCost < 0) {
        // The single search would empty its open list without reaching the goal.
        ++m_answeredLegs;
        legOutput.SetResultCode(FPRouteOutput::kResultSearchFailed);
        found = false;
        return true;
    }

    m_offered.Reset(m_width, m_height, m_cellSize);
    m_settled.Reset(m_width, m_height, m_cellSize);
    m_open.Clear();
    m_openEmpty = false;
    m_frontier = 0;
    m_offered.TryRecordAt(startIndex, 0);
    m_open.Push(Node{startIndex, goalCost, 0});
    std::int64_t margin = kGoalFieldFirstMargin;
    for (int widening = 0; m_usable && widening <= kGoalFieldWidenings; ++widening, margin *= 2) {
        // A cell settled within the limit costs at most the limit on to the
        // goal, and its neighbours at most one step more.
        ExtendField(goalCost + margin + m_dearestStep);
        if (!m_usable)
            break;
        Settle(goalCost + margin);
        FPRouteOutput traced;
        const int result = Trace(leg, traced, startIndex, goalCost);
        if (!m_usable)
            break;
        if (result >= 0) {
            if (m_tracedStepCount + m_record.steps.size() > kGoalFieldMostKeptSteps) {
                m_traces.clear();
                m_tracedStepCount = 0;
            }
            m_tracedStepCount += m_record.steps.size();
            m_traces[startIndex] = m_record;
            legOutput = std::move(traced);
            answer(result);
            return true;
        }
        // A tie the single search's open list settles cannot be told here;
        // nor can more be learnt once every reachable cell is settled.
        if (m_tieRead || m_openEmpty)
            break;
    }
    ++m_searchedLegs;
    return false;
}
