#pragma once

#include "intel/MapAStarSearchParams.h"
#include "intel/MapSearchCostGrid.h"
#include "intel/SearchStepBucketQueue.h"

#include <cstdint>
#include <span>
#include <vector>

class FPRouteInput;
class FPRouteOutput;

// The cheapest cost of every cell from one start cell under one set of step
// costs, worked out once so that the terrain-cost searches of many legs
// leaving that cell need not each search again.
//
// The terrain-cost search's estimate (10 per tenth of a cell distance) never
// falls by more than one step costs when every straight step costs at least
// 100 and every diagonal one at least 150. Then the search reaches every
// cell it takes from its open list at that cell's cheapest cost, takes every
// cell whose cost plus estimate is below the goal's cost, none above it, and
// of those equal to it some, as the open list's ties fall. Its cost grid,
// and so the route traced back through it, follows from these costs; a
// step of the trace that a cell of equal sum could change is not answered
// here, and the caller searches that leg itself. So is every leg when a
// step cheaper than those limits turns up.
//
// With every step costing 100 or more, the field takes its cells in buckets
// of 100 of cost, in any order within a bucket (SearchStepBucketQueue): no
// cell of a bucket can lower another's cost. A goal's trace reads only cells
// whose cost plus estimate reaches no higher than the goal's cost, and the
// estimate of any cell but the goal is 100 or more: such cells cost a step
// less than the goal at least, lie in earlier buckets and are all settled
// when the goal comes out. So the field stops at its last goal, as a field
// taken strictly in order of cost does, with the same answers.
class MapRouteDistanceField
{
public:
    // The cost of a straight and of a diagonal step into each cell (row
    // major), -1 for a cell the step cannot enter: the params' own step
    // costs, which depend on the cell stepped into alone. A cell's costs are
    // worked out the first time a field steps into it and kept for every
    // field under the same step costs, so a field that stops near its start
    // pays only for the cells it reached, not for the whole map.
    class StepCosts
    {
    public:
        static constexpr std::int32_t kNotWorkedOut = -2;
        // The least a straight and a diagonal step may cost for the
        // search's estimate to stay consistent: ten times the most the cell
        // distance to any goal changes in one step.
        static constexpr std::int32_t kLeastStraightStep = 100;
        static constexpr std::int32_t kLeastDiagonalStep = 150;

        std::size_t GetCellCount() const { return m_costs.size() / 2; }
        // The step's cost into the cell at index (row major), worked out now
        // if no field asked before.
        std::int32_t Get(std::int32_t index, bool diagonal)
        {
            std::int32_t& cost = m_costs[2 * static_cast<std::size_t>(index) + (diagonal ? 1 : 0)];
            if (cost == kNotWorkedOut) {
                cost = WorkOut(index, diagonal);
                if (cost >= 0 && cost < (diagonal ? kLeastDiagonalStep : kLeastStraightStep))
                    m_cheapStep = true;
            }
            return cost;
        }
        // Whether a step worked out so far costs less than the limits above
        // (every field on these costs then answers nothing: it cannot tell
        // which of the cells it reached have their cheapest costs).
        bool HasCheapStep() const { return m_cheapStep; }

    private:
        friend class MapRouteDistanceField;
        std::int32_t WorkOut(std::int32_t index, bool diagonal) const;

        const MapAStarSearchParams* m_params = nullptr;
        std::int32_t m_width = 0;
        bool m_cheapStep = false;
        // Each cell's straight step cost, then its diagonal one: a field
        // reads both of a neighbour's from one cache line.
        std::vector<std::int32_t> m_costs;
    };
    // Readies costs for the params' step costs; the params must outlive
    // every field built on them.
    static void PrepareStepCosts(const MapAStarSearchParams& params, StepCosts& costs);

    // Works out the costs from the start cell under the params' step costs
    // (as PrepareStepCosts readied them) until every goal cell has its cost (or
    // none can be reached). A step cheaper than the limits above ends it: the
    // field answers nothing then.
    void Build(const MapAStarSearchParams& params, StepCosts& steps, std::int32_t startCell,
               std::span<const std::int32_t> goalCells);

    // The leg's result, as the terrain-cost search of its params (ends
    // swapped as they are, searching from the field's start cell to
    // goalCell) gives it: false when the field cannot tell it; else true,
    // with legOutput and found as the search and its trace would leave them.
    bool AnswerLeg(const MapAStarSearchParams& params, std::int32_t goalCell, FPRouteOutput& legOutput, bool& found);

    // Whether every step met so far cost at least the limits above (and no
    // step under the same costs fell below them).
    bool IsConsistent() const { return m_consistent; }
    // Cells whose cheapest cost is known.
    std::int64_t GetSettledCount() const { return m_settledCount; }

private:
    static bool TestBit(const std::vector<std::uint64_t>& bits, std::int32_t index)
    {
        return (bits[static_cast<std::size_t>(index) >> 6] >> (static_cast<unsigned>(index) & 63U)) & 1U;
    }
    bool IsSettled(std::int32_t index) const { return TestBit(m_settled, index); }
    // The cell's cheapest cost, or MapSearchCostGrid::kNoCost when it is not settled.
    std::int32_t GetCostAt(std::int32_t index) const
    {
        return IsSettled(index) ? m_costs[static_cast<std::size_t>(index)] : MapSearchCostGrid::kNoCost;
    }
    bool IsInside(std::int32_t column, std::int32_t row) const
    {
        return column >= 0 && row >= 0 && column < m_width && row < m_height;
    }
    // Both bit sets cleared where the last field wrote, and sized for this one.
    void ClearCells(std::size_t cells);
    MapSearchCostGrid::TraceCost ReadForGoal(std::int32_t index, std::int32_t goalCell, std::int32_t goalCost) const;

    // The cheapest cost offered to each cell so far (row major), valid where
    // the cell's offered bit is set: a settled cell's cost. Never cleared:
    // the bits say which entries this field wrote.
    std::vector<std::int32_t> m_costs;
    // One bit a cell, row major: whether the field offered the cell a cost.
    std::vector<std::uint64_t> m_offered;
    // One bit a cell, row major: whether its cost is settled. A cell offered
    // a cost but not yet taken from the open list has no cost of the field.
    std::vector<std::uint64_t> m_settled;
    // One bit a cell: the goals of the field being built.
    std::vector<std::uint64_t> m_goals;
    // The words of the bit sets the last field wrote, from first to last.
    std::size_t m_firstWord = 0;
    std::size_t m_lastWord = 0;
    SearchStepBucketQueue m_open;
    std::int32_t m_startCell = 0;
    std::int32_t m_width = 0;
    std::int32_t m_height = 0;
    std::int32_t m_cellSize = 0;
    bool m_consistent = true;
    std::int64_t m_settledCount = 0;
};
