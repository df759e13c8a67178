#pragma once

#include "intel/FPRouteInput.h"
#include "intel/SearchExpandContext.h"
#include "map/MapMovementTable.h"
#include "pod/CPodFloat.h"

#include <array>
#include <cstdint>
#include <vector>

class MapMovementTable;
class MapSearchCostGrid;
class MapTerrainTable;
class RouteAvoidanceGrid;

// A packed cell: the column in the low 16 bits, the row in the high 16 bits,
// both signed.
inline constexpr std::int32_t PackCell(std::int32_t column, std::int32_t row)
{
    return static_cast<std::int32_t>((static_cast<std::uint32_t>(row) << 16) |
                                     (static_cast<std::uint32_t>(column) & 0xFFFFu));
}
inline constexpr std::int32_t GetPackedColumn(std::int32_t cell)
{
    return static_cast<std::int16_t>(static_cast<std::uint32_t>(cell) & 0xFFFFu);
}
inline constexpr std::int32_t GetPackedRow(std::int32_t cell)
{
    return static_cast<std::int16_t>(static_cast<std::uint32_t>(cell) >> 16);
}

// 10 per straight cell and 15 per diagonal one: max + min / 2 of the tenfold differences.
inline constexpr std::int32_t GetCellDistance(std::int32_t a, std::int32_t b)
{
    const std::int32_t columns = GetPackedColumn(a) - GetPackedColumn(b);
    const std::int32_t rows = GetPackedRow(a) - GetPackedRow(b);
    const std::int32_t dx = 10 * (columns < 0 ? -columns : columns);
    const std::int32_t dy = 10 * (rows < 0 ? -rows : rows);
    return (dx > dy ? dx : dy) + (dx < dy ? dx : dy) / 2;
}

// The eight cells around a cell, row above first, left to right; the
// caller drops those outside the grid.
void GetNeighbourCells(std::int32_t cell, std::array<std::int32_t, 8>& cells, int& count);

// Column and row offsets of the eight neighbours, row above first, left to right.
inline constexpr std::int32_t kMapAStarNeighbourOffsets[8][2] = {{-1, -1}, {0, -1}, {1, -1}, {-1, 0},
                                                                 {1, 0},   {-1, 1}, {0, 1},  {1, 1}};

// The cost of one step into a cell of plain movement value v (no threat,
// cover or avoidance), straight and diagonal, for every byte a table holds.
struct MapAStarPlainStepCosts
{
    std::array<std::int32_t, 256> straight{};
    std::array<std::int32_t, 256> diagonal{};
};

// The step costs into the cells one search has entered, each worked out
// once. A search whose steps weigh threat, cover or avoidance reaches most
// cells from several neighbours, and where cheap ground lets the estimate
// overshoot it opens the same cells again at lower costs: without a memo
// each visit would read the threat, cover and avoidance of the cell anew.
// One per thread, kept between searches; an entry counts only for the
// search whose mark it carries.
struct MapAStarStepMemo
{
    struct Entry
    {
        std::uint32_t mark = 0;
        // -1 when the step cannot enter the cell.
        std::int32_t straight = 0;
        std::int32_t diagonal = 0;
    };
    std::vector<Entry> entries;
    std::uint32_t lastMark = 0;
};

// While one is held on a thread, a terrain-cost search there keeps the step
// costs the thread's last search worked out when its own steps cost what
// that one's did (HasSameStepCosts) but for the avoidance cells changed
// since, which it works out again: a planner that searches the same ground
// several times in one call, stamping more avoidance between the searches,
// pays once for the threat and cover of each cell. Only for callers that
// know the threat, control and terrain the searches read stay as they are
// while it is held. Holds nest; the last one let go forgets the kept costs.
class MapAStarStepMemoShare
{
public:
    MapAStarStepMemoShare();
    ~MapAStarStepMemoShare();
    MapAStarStepMemoShare(const MapAStarStepMemoShare&) = delete;
    MapAStarStepMemoShare& operator=(const MapAStarStepMemoShare&) = delete;
};

// A node of the terrain-cost search.
struct MapAStarSearchState
{
    std::int32_t cell = 0;
    std::int32_t cost = 0;
    std::int32_t priority = 0;
};

// The terrain-cost search of one leg: step costs inversely proportional to
// the movement value of the cell entered, made heavier by threat, by open
// ground on covered routes and by the avoidance grid; the estimate is the
// cell distance to the goal at the cost of open road.
class MapAStarSearchParams
{
public:
    using State = MapAStarSearchState;
    using Point = FPPoint<std::int32_t>;

    // The search runs from the leg's start to its end unless the caller
    // swaps them (see SwapEnds).
    MapAStarSearchParams(MapTerrainTable& terrain, const FPRouteInput& leg, MapSearchCostGrid& grid);

    // Runs the search from the end when the end is less threatened than
    // the start, so that the route leaves the threat as early as it can.
    void SwapEndsByThreat();

    bool Init(State& start);
    // The cells the search would start and end in; false when it could
    // not start at all (no table, an end off the grid or on ground the
    // table cannot enter). Touches no cost grid.
    bool FindEndCells(std::int32_t& startCell, std::int32_t& goalCell) const;
    // Whether another search pays exactly these step costs for every step
    // (the same table, terrain, threat, control, cover and avoidance); two
    // such searches differ only in their ends.
    bool HasSameStepCosts(const MapAStarSearchParams& other) const;
    bool IsGoal(const State& node) const;
    template <class Context>
    void Expand(const State& node, Context& context) const;
    void GetNeighbours(std::int32_t cell, std::array<std::int32_t, 8>& cells, int& count) const;
    // The cost of walking from one cell to another, one cell at a time; false
    // when a cell on the way cannot be entered.
    bool GetStepCost(std::int32_t from, std::int32_t to, std::int32_t& distance, std::int32_t& cost) const;
    void SetPriority(State& node) const;
    // Whether the estimate never falls by more than a step costs, anywhere
    // on the grid: no movement byte above 100 (a step then costs at least
    // 100 straight and 150 diagonally, what the estimate can fall in one),
    // no covered route (cover raises values) and no avoidance that raises
    // one; threat only lowers values. Then every cell the search takes from
    // its open list comes out at its cheapest cost.
    bool HasConsistentEstimate() const;
    // After Init: the cost of a step into the cell (inside the grid),
    // straight or diagonal, as Expand weighs it; false when the step cannot
    // enter the cell.
    bool GetStepInto(std::int32_t column, std::int32_t row, bool diagonal, std::int32_t& cost) const;
    // The estimate from the cell to the goal, as SetPriority adds it (after Init).
    std::int32_t GetEstimate(std::int32_t cell) const { return 10 * GetCellDistance(cell, m_goalCell); }
    // Asks the caches for the costs and movement values around a node's cell
    // ahead of its expansion; changes nothing.
    void Prefetch(const State& node) const;

    bool IsForward() const { return m_forward; }
    // Whether covered ground weighs in the step costs (a covered route).
    bool IsCovered() const { return m_covered; }
    // Whether a step costs only what the movement value of the cell entered
    // gives it (no threat, cover or avoidance).
    bool HasPlainStepCosts() const { return m_plainStepCosts != nullptr; }
    // The search grid's columns and rows.
    std::int32_t GetColumnCount() const { return m_gridWidth; }
    std::int32_t GetRowCount() const { return m_gridHeight; }
    const FPRouteInput& GetLeg() const { return m_leg; }
    std::int32_t GetStartCell() const { return m_startCell; }
    std::int32_t GetGoalCell() const { return m_goalCell; }
    MapSearchCostGrid& GetGrid() const { return *m_grid; }
    MapTerrainTable& GetTerrain() const { return *m_terrain; }

protected:
    bool IsInsideSearchGrid(std::int32_t column, std::int32_t row) const;
    // The cost of the step from the cell into its neighbour at column and
    // row (inside the grid), as GetStepCost gives it; false when the step
    // cannot enter. Read from the thread's memo once Init has set it up.
    bool GetNeighbourStepCost(std::int32_t from, std::int32_t column, std::int32_t row, bool diagonal,
                              std::int32_t& cost) const;
    // The movement value of the cell as a step into it weighs it, with
    // threat, cover and avoidance; false when the step cannot enter.
    bool GetEnteredValue(std::int32_t column, std::int32_t row, CPodFloat& value) const;
    // Takes over the mark of the thread's last weighted search, its entries
    // made stale where the avoidance has changed since, when a
    // MapAStarStepMemoShare is held and that search's steps cost what this
    // one's do; false (nothing changed) otherwise.
    bool KeepSharedStepMemo(MapAStarStepMemo& memo);
    // Works out the memo entry of the cell for this search.
    void FillStepMemo(MapAStarStepMemo::Entry& entry, std::int32_t column, std::int32_t row) const;

    MapTerrainTable* m_terrain;
    FPRouteInput m_leg;
    bool m_forward = true;
    Point m_startPoint;
    Point m_endPoint;
    std::int32_t m_threatCellSize = 0;
    std::int32_t m_terrainCellSize = 0;
    std::int32_t m_controlCellSize = 0;
    std::int32_t m_startCell = 0;
    std::int32_t m_goalCell = 0;
    std::int32_t m_coverColumn = 0;
    MapSearchCostGrid* m_grid;
    // Cached for the step costs.
    const MapMovementTable* m_table = nullptr;
    std::int32_t m_gridWidth = 0;
    std::int32_t m_gridHeight = 0;
    // Set when no threat, cover or avoidance changes the step costs.
    const MapAStarPlainStepCosts* m_plainStepCosts = nullptr;
    // The table's bytes when its grid is the search's, so that cells known
    // to lie inside can be read without a check.
    const std::uint8_t* m_tableCells = nullptr;
    std::int32_t m_goalColumn = 0;
    std::int32_t m_goalRow = 0;
    bool m_covered = false;
    const RouteAvoidanceGrid* m_avoidance = nullptr;
    // Set by Init for searches whose steps are not plain.
    MapAStarStepMemo* m_stepMemo = nullptr;
    // The memo's entries when the memo is laid out as the search grid is,
    // for the unchecked reads of Expand.
    MapAStarStepMemo::Entry* m_stepMemoCells = nullptr;
    std::uint32_t m_stepMemoMark = 0;
    std::size_t m_stepMemoSize = 0;
};

#include "intel/MapSearchCostGrid.h"

// Adds two costs without leaving the int32 range: a route so costly is
// beyond any search's interest, and a wrap would make it look cheap.
inline std::int32_t AddSearchCost(std::int32_t a, std::int64_t b)
{
    const std::int64_t sum = static_cast<std::int64_t>(a) + b;
    return sum > INT32_MAX ? INT32_MAX : static_cast<std::int32_t>(sum);
}

template <class Context>
void MapAStarSearchParams::Expand(const State& node, Context& context) const
{
    MapSearchCostGrid& grid = *m_grid;
    const std::int32_t column = GetPackedColumn(node.cell);
    const std::int32_t row = GetPackedRow(node.cell);
    const std::int32_t width = grid.GetWidth();
    const std::int32_t index = grid.GetIndex(column, row);
    if (!grid.TryRecordAt(index, node.cost))
        return;
    // Plain ground away from the border, the common case: all eight
    // neighbours lie inside, so they are read by index offset, unchecked.
    if (m_tableCells != nullptr && column > 0 && row > 0 && column < width - 1 && row < grid.GetHeight() - 1) {
        const std::uint8_t* cells = m_tableCells;
        const std::int32_t* costs = grid.GetCostData();
        for (const auto& offset : kMapAStarNeighbourOffsets) {
            const std::int32_t next = index + offset[1] * width + offset[0];
            const std::uint8_t value = cells[next];
            if (value == 0)
                continue;
            const std::int32_t step = (offset[0] != 0 && offset[1] != 0) ? m_plainStepCosts->diagonal[value]
                                                                         : m_plainStepCosts->straight[value];
            const std::int32_t cost = AddSearchCost(node.cost, step);
            const std::int32_t recorded = costs[next];
            if (recorded == MapSearchCostGrid::kNoCost || cost < recorded) {
                const std::int32_t nextColumn = column + offset[0];
                const std::int32_t nextRow = row + offset[1];
                const std::int32_t columns = nextColumn - m_goalColumn;
                const std::int32_t rows = nextRow - m_goalRow;
                const std::int32_t dx = 10 * (columns < 0 ? -columns : columns);
                const std::int32_t dy = 10 * (rows < 0 ? -rows : rows);
                const std::int32_t distance = (dx > dy ? dx : dy) + (dx < dy ? dx : dy) / 2;
                context.AddState(
                    State{PackCell(nextColumn, nextRow), cost, AddSearchCost(cost, std::int64_t{10} * distance)});
            }
        }
        return;
    }
    // Weighted steps away from the border: the costs come from the thread's
    // memo by index offset, each cell's worked out the first time a step
    // reaches it; the neighbours, their costs and their order are those of
    // the loop below.
    if (m_stepMemoCells != nullptr && m_stepMemo->entries.data() == m_stepMemoCells &&
        m_stepMemo->entries.size() == m_stepMemoSize && column > 0 && row > 0 &&
        column < width - 1 && row < grid.GetHeight() - 1) {
        MapAStarStepMemo::Entry* entries = m_stepMemoCells;
        const std::int32_t* costs = grid.GetCostData();
        for (const auto& offset : kMapAStarNeighbourOffsets) {
            const std::int32_t next = index + offset[1] * width + offset[0];
            const std::int32_t nextColumn = column + offset[0];
            const std::int32_t nextRow = row + offset[1];
            MapAStarStepMemo::Entry& entry = entries[next];
            if (entry.mark != m_stepMemoMark)
                FillStepMemo(entry, nextColumn, nextRow);
            const std::int32_t step = (offset[0] != 0 && offset[1] != 0) ? entry.diagonal : entry.straight;
            if (step < 0)
                continue;
            const std::int32_t cost = AddSearchCost(node.cost, step);
            const std::int32_t recorded = costs[next];
            if (recorded == MapSearchCostGrid::kNoCost || cost < recorded) {
                const std::int32_t columns = nextColumn - m_goalColumn;
                const std::int32_t rows = nextRow - m_goalRow;
                const std::int32_t dx = 10 * (columns < 0 ? -columns : columns);
                const std::int32_t dy = 10 * (rows < 0 ? -rows : rows);
                const std::int32_t distance = (dx > dy ? dx : dy) + (dx < dy ? dx : dy) / 2;
                context.AddState(
                    State{PackCell(nextColumn, nextRow), cost, AddSearchCost(cost, std::int64_t{10} * distance)});
            }
        }
        return;
    }
    // The neighbours in GetNeighbourCells' order; on plain ground the step
    // cost comes from the table of worked-out costs, one table read a cell.
    for (const auto& offset : kMapAStarNeighbourOffsets) {
        const std::int32_t nextColumn = column + offset[0];
        const std::int32_t nextRow = row + offset[1];
        if (!grid.IsInside(nextColumn, nextRow))
            continue;
        const std::int32_t cell = PackCell(nextColumn, nextRow);
        std::int32_t cost = 0;
        if (m_plainStepCosts != nullptr) {
            const std::uint8_t value = m_table->GetValue(nextColumn, nextRow);
            if (value == 0)
                continue;
            cost = (offset[0] != 0 && offset[1] != 0) ? m_plainStepCosts->diagonal[value]
                                                       : m_plainStepCosts->straight[value];
        } else if (!GetNeighbourStepCost(node.cell, nextColumn, nextRow, offset[0] != 0 && offset[1] != 0, cost)) {
            continue;
        }
        State next{cell, AddSearchCost(node.cost, cost), 0};
        const std::int32_t recorded = grid.GetCostAt(grid.GetIndex(nextColumn, nextRow));
        if (recorded == MapSearchCostGrid::kNoCost || next.cost < recorded) {
            SetPriority(next);
            context.AddState(next);
        }
    }
}

inline bool MapAStarSearchParams::GetNeighbourStepCost(std::int32_t from, std::int32_t column, std::int32_t row,
                                                       bool diagonal, std::int32_t& cost) const
{
    // A memo another search on this thread has since resized is left alone.
    if (m_stepMemo == nullptr || m_stepMemo->entries.size() != m_stepMemoSize) {
        std::int32_t distance = 0;
        return GetStepCost(from, PackCell(column, row), distance, cost);
    }
    MapAStarStepMemo::Entry& entry =
        m_stepMemo->entries[static_cast<std::size_t>(row) * static_cast<std::size_t>(m_gridWidth) +
                            static_cast<std::size_t>(column)];
    if (entry.mark != m_stepMemoMark)
        FillStepMemo(entry, column, row);
    cost = diagonal ? entry.diagonal : entry.straight;
    return cost >= 0;
}

inline bool MapAStarSearchParams::GetStepInto(std::int32_t column, std::int32_t row, bool diagonal,
                                              std::int32_t& cost) const
{
    if (m_plainStepCosts != nullptr) {
        const std::uint8_t value = m_table->GetValue(column, row);
        if (value == 0)
            return false;
        cost = diagonal ? m_plainStepCosts->diagonal[value] : m_plainStepCosts->straight[value];
        return true;
    }
    // A step's cost depends only on the cell entered and on its kind: any
    // neighbour of that kind serves as the cell it comes from.
    return GetNeighbourStepCost(PackCell(column - 1, diagonal ? row - 1 : row), column, row, diagonal, cost);
}

// Forced inline: g++ counts a function that only prefetches as doing
// nothing and drops the calls to it before it would inline them.
[[gnu::always_inline]] inline void MapAStarSearchParams::Prefetch(const State& node) const
{
    if (m_tableCells == nullptr)
        return;
    const std::int32_t column = GetPackedColumn(node.cell);
    const std::int32_t row = GetPackedRow(node.cell);
    if (column <= 0 || row <= 0 || column >= m_grid->GetWidth() - 1 || row >= m_grid->GetHeight() - 1)
        return;
    const std::int32_t index = m_grid->GetIndex(column, row);
    __builtin_prefetch(m_grid->GetCostData() + index);
    __builtin_prefetch(m_tableCells + index);
}

inline void MapAStarSearchParams::SetPriority(State& node) const
{
    node.priority = AddSearchCost(node.cost, std::int64_t{GetEstimate(node.cell)});
}
