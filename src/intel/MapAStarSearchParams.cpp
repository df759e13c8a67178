/*
 * Prices the steps of a grid A* search over one route leg and resolves the cells it starts and
 * ends in. The constructor picks the cost source: a table shared by all searches when threat,
 * cover and avoidance are absent, otherwise a per-thread memo filled as cells are entered. Init
 * must run before nodes are expanded, because it resets the cost grid, fixes the goal and prepares
 * that source. Memo entries are told apart by a mark per search, which a later search on the
 * thread may take over while a MapAStarStepMemoShare is held.
 */
#include "intel/MapAStarSearchParams.h"

#include "foundation/GridLoc.h"
#include "intel/RouteAvoidanceGrid.h"
#include "map/MapMovementTable.h"
#include "map/MapRegionLayer.h"
#include "map/MapTerrainTable.h"
#include "pod/FPFixed64.h"

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

namespace
{
// The value must not be 0, since it divides; callers rule that out first. A straight step (10)
// into value 50 costs 10 * 10 * (100 / 50) = 200, a diagonal one (15) costs 300.
std::int32_t AStarStepCostFor(std::int32_t distance, CPodFloat value)
{
    return (FPFixed64(distance) * FPFixed64(10) * (FPFixed64(100) / FPFixed64(value))).ToInt();
}

const MapAStarPlainStepCosts& AStarGetPlainStepCosts()
{
    // Built on the first call and only read afterwards, so searches on different threads can share
    // it.
    static const MapAStarPlainStepCosts costs = [] {
        MapAStarPlainStepCosts made;
        // Starts at 1 because 0 would divide by zero. Entry 0 stays at cost 0, so a reader must
        // reject byte 0 before the lookup or the step would come out free.
        for (int value = 1; value < 256; ++value) {
            made.straight[static_cast<std::size_t>(value)] = AStarStepCostFor(10, CPodFloat(value));
            made.diagonal[static_cast<std::size_t>(value)] = AStarStepCostFor(15, CPodFloat(value));
        }
        return made;
    }();
    return costs;
}

// The threat grid's value at the cell of a point taken on the map grid; 0
// off the grid.
std::int32_t AStarThreatAtPoint(const FPRouteInput& leg, const FPPoint<std::int32_t>& point)
{
    if (point.x < 0 || point.y < 0)
        return 0;
    const GridLoc cell(point);
    if (cell.column < 0 || cell.row < 0 || cell.column >= leg.GetThreatGridWidth())
        return 0;
    // Multiplied in 64 bits so that a far row cannot wrap into a valid index; an index beyond
    // int32 counts as off the grid.
    const std::int64_t index = static_cast<std::int64_t>(leg.GetThreatGridWidth()) * cell.row + cell.column;
    return index <= INT32_MAX ? leg.ReadThreatGrid(static_cast<std::int32_t>(index)) : 0;
}

// Which visibility-effect column serves as cover for each cover kind.
std::int32_t AStarCoverColumn(std::int32_t coverKind)
{
    if (coverKind == 1)
        return 4;
    if (coverKind == 2)
        return 7;
    return 1;
}

constexpr std::int32_t kAStarCoveredRouteType = 1;

// One memo per thread needs no locking, but a search keeps a pointer to it after Init and so has
// to stay on the thread that ran Init.
MapAStarStepMemo& AStarThreadStepMemo()
{
    thread_local MapAStarStepMemo memo;
    return memo;
}

// What the thread's last weighted search left in the memo, while a
// MapAStarStepMemoShare is held: that search (for HasSameStepCosts), the
// mark its entries carry and how far its avoidance grid had changed when it
// read it.
struct AStarStepMemoShareState
{
    std::int32_t holds = 0;
    // A full copy of the search, so the comparison still works after the original is gone.
    std::optional<MapAStarSearchParams> last;
    // 0 is never given to a search, so it stands for nothing to share.
    std::uint32_t mark = 0;
    std::uint64_t avoidanceGeneration = 0;
    // Boxes from this position on in the avoidance grid's change list are newer than the kept
    // costs.
    std::size_t avoidanceChanges = 0;
};

AStarStepMemoShareState& AStarThreadMemoShare()
{
    thread_local AStarStepMemoShareState share;
    return share;
}
} // namespace

MapAStarStepMemoShare::MapAStarStepMemoShare()
{
    ++AStarThreadMemoShare().holds;
}

MapAStarStepMemoShare::~MapAStarStepMemoShare()
{
    AStarStepMemoShareState& share = AStarThreadMemoShare();
    // The entries stay in the memo, but without the remembered search the next Init takes a fresh
    // mark and ignores them. Grids are compared by address, so remembering one past the hold could
    // match a different grid at the same address.
    if (--share.holds == 0)
        share.last.reset();
}

// The count is always 8. For column 0 the left neighbours come out as column -1, which the signed
// halves of a packed cell preserve, so the caller can still recognise them as outside.
void GetNeighbourCells(std::int32_t cell, std::array<std::int32_t, 8>& cells, int& count)
{
    const std::int32_t column = GetPackedColumn(cell);
    const std::int32_t row = GetPackedRow(cell);
    count = 0;
    for (const auto& offset : kMapAStarNeighbourOffsets)
        cells[static_cast<std::size_t>(count++)] = PackCell(column + offset[0], row + offset[1]);
}

// The leg is copied, but terrain and cost grid are kept as pointers and must outlive the search.
MapAStarSearchParams::MapAStarSearchParams(MapTerrainTable& terrain, const FPRouteInput& leg, MapSearchCostGrid& grid)
    : m_terrain(&terrain), m_leg(leg), m_startPoint(leg.GetStartPoint()), m_endPoint(leg.GetEndPoint()), m_grid(&grid)
{
    m_table = leg.GetMiddleLegTable();
    m_avoidance = leg.GetAvoidanceGrid();
    m_covered = leg.GetRouteType() == kAStarCoveredRouteType;
    m_gridWidth = terrain.GetColumnCount();
    m_gridHeight = terrain.GetRowCount();
    // Without a threat grid the three sizes stay 0; only the threat weighting reads them.
    if (leg.HasThreatGrid()) {
        m_threatCellSize = leg.GetThreatGridCellSize();
        m_terrainCellSize = terrain.GetCellSize();
        m_controlCellSize = leg.GetControlGridCellSize();
    }
    // This choice steers everything later: a non-null table makes Init skip the memo and the step
    // methods read costs by movement byte.
    if (!leg.HasThreatGrid() && !m_covered && m_avoidance == nullptr)
        m_plainStepCosts = &AStarGetPlainStepCosts();
}

// Call before Init, which turns the points into cells. The ends swap only when the end's threat is
// strictly greater: 0 at the start and 5 at the end swaps, a tie does not. IsForward then returns
// false, telling the caller that the search runs from the leg's end to its start.
void MapAStarSearchParams::SwapEndsByThreat()
{
    if (!m_leg.HasThreatGrid())
        return;
    if (AStarThreatAtPoint(m_leg, m_startPoint) < AStarThreatAtPoint(m_leg, m_endPoint)) {
        std::swap(m_startPoint, m_endPoint);
        m_forward = false;
    }
}

bool MapAStarSearchParams::Init(State& start)
{
    // Comes first because the layout checks below read the grid's new size. The grid is therefore
    // already reset when Init returns false.
    m_grid->Reset(m_gridWidth, m_gridHeight, m_terrain->GetCellSize());
    if (m_covered)
        m_coverColumn = AStarCoverColumn(m_leg.GetCoverKind());
    // Also rules out a null movement table, which the lines below dereference.
    if (!FindEndCells(m_startCell, m_goalCell))
        return false;
    m_goalColumn = GetPackedColumn(m_goalCell);
    m_goalRow = GetPackedRow(m_goalCell);
    const bool sameGrid = m_table->GetWidth() == m_grid->GetWidth() && m_table->GetHeight() == m_grid->GetHeight();
    // The raw bytes are indexed with the cost grid's index, so both must have the same width and
    // height. Otherwise the pointer stays null and Expand uses its bounds-checked loop.
    m_tableCells = m_plainStepCosts != nullptr && sameGrid ? m_table->GetCells() : nullptr;
    m_stepMemoCells = nullptr;
    if (m_plainStepCosts == nullptr) {
        // A fresh mark makes every entry left by earlier searches stale;
        // when the marks run out, the entries are cleared and they start over.
        MapAStarStepMemo& memo = AStarThreadStepMemo();
        AStarStepMemoShareState& share = AStarThreadMemoShare();
        m_stepMemoSize = static_cast<std::size_t>(m_gridWidth) * static_cast<std::size_t>(m_gridHeight);
        // Only the cell count matters here: a 20 by 30 grid reuses the entries of a 30 by 20 one.
        // The mark keeps the two layouts apart, since a mark is taken over only when width and
        // height match too.
        if (memo.entries.size() != m_stepMemoSize) {
            memo.entries.assign(m_stepMemoSize, MapAStarStepMemo::Entry{});
            share.last.reset();
        }
        if (!KeepSharedStepMemo(memo)) {
            // Mark 0 belongs to untouched and invalidated entries, so it must never be issued.
            // After 4294967295 the counter wraps to 0; all entries are then cleared, as old ones
            // could carry a mark about to be reused, and counting resumes at 1.
            if (++memo.lastMark == 0) {
                for (MapAStarStepMemo::Entry& entry : memo.entries)
                    entry.mark = 0;
                memo.lastMark = 1;
            }
            m_stepMemoMark = memo.lastMark;
        }
        m_stepMemo = &memo;
        // Recorded even when the mark was taken over, so that the next search replays only the
        // avoidance changes made after this one.
        if (share.holds > 0) {
            share.last.emplace(*this);
            share.mark = m_stepMemoMark;
            share.avoidanceGeneration = m_avoidance != nullptr ? m_avoidance->GetGeneration() : 0;
            share.avoidanceChanges = m_avoidance != nullptr ? m_avoidance->GetChangedBoxes().size() : 0;
        }
        // The memo is laid out by the terrain's width, while Expand indexes by the cost grid's;
        // the direct pointer is valid only when they agree.
        if (m_grid->GetWidth() == m_gridWidth && m_grid->GetHeight() == m_gridHeight)
            m_stepMemoCells = memo.entries.data();
    }
    start = State{m_startCell, 0, 0};
    // Needs the goal cell set above. With cost 0 the priority is the estimate alone: a goal 3
    // columns and 1 row away gives 10 * (30 + 10 / 2) = 350.
    SetPriority(start);
    return true;
}

bool MapAStarSearchParams::KeepSharedStepMemo(MapAStarStepMemo& memo)
{
    AStarStepMemoShareState& share = AStarThreadMemoShare();
    // The shared mark must still be the last one issued; a newer mark means another search may
    // have overwritten entries.
    if (share.holds <= 0 || !share.last.has_value() || share.mark == 0 || share.mark != memo.lastMark ||
        !share.last->HasSameStepCosts(*this))
        return false;
    if (m_avoidance != nullptr) {
        const std::vector<RouteAvoidanceGrid::ChangedBox>& changes = m_avoidance->GetChangedBoxes();
        // The remembered position in the change list only means something within the same
        // generation and while the list has not shrunk. Refusing here happens before any entry is
        // touched.
        if (m_avoidance->GetGeneration() != share.avoidanceGeneration || changes.size() < share.avoidanceChanges)
            return false;
        // The cells whose avoidance changed since are worked out again.
        for (std::size_t k = share.avoidanceChanges; k < changes.size(); ++k) {
            const RouteAvoidanceGrid::ChangedBox& box = changes[k];
            // Box bounds are inclusive and may reach past the grid: columns -2 to 4 clear 0 to 4,
            // and a box wholly outside clears nothing.
            const std::int32_t lastColumn = std::min(box.lastColumn, m_gridWidth - 1);
            const std::int32_t lastRow = std::min(box.lastRow, m_gridHeight - 1);
            for (std::int32_t row = std::max(0, box.firstRow); row <= lastRow; ++row)
                for (std::int32_t column = std::max(0, box.firstColumn); column <= lastColumn; ++column)
                    memo.entries[static_cast<std::size_t>(row) * static_cast<std::size_t>(m_gridWidth) +
                                 static_cast<std::size_t>(column)]
                        .mark = 0;
        }
    }
    m_stepMemoMark = share.mark;
    return true;
}

bool MapAStarSearchParams::FindEndCells(std::int32_t& startCell, std::int32_t& goalCell) const
{
    const std::int32_t cellSize = m_terrain->GetCellSize();
    // Negative points are refused before the division, which truncates towards zero: -5 / 10 is 0
    // and would pass as a cell of column 0.
    if (m_table == nullptr || cellSize <= 0 || m_startPoint.x < 0 || m_startPoint.y < 0 || m_endPoint.x < 0 ||
        m_endPoint.y < 0)
        return false;
    const std::int32_t goalColumn = m_endPoint.x / cellSize;
    const std::int32_t goalRow = m_endPoint.y / cellSize;
    const std::int32_t startColumn = m_startPoint.x / cellSize;
    const std::int32_t startRow = m_startPoint.y / cellSize;
    if (!IsInsideSearchGrid(goalColumn, goalRow) || !IsInsideSearchGrid(startColumn, startRow))
        return false;
    if (!m_table->IsSetAtCell(startColumn, startRow) || !m_table->IsSetAtCell(goalColumn, goalRow))
        return false;
    startCell = PackCell(startColumn, startRow);
    goalCell = PackCell(goalColumn, goalRow);
    return true;
}

bool MapAStarSearchParams::IsInsideSearchGrid(std::int32_t column, std::int32_t row) const
{
    // The cost grid takes a side beyond its limit as no grid at all.
    const bool usable = m_gridWidth >= 0 && m_gridWidth <= MapSearchCostGrid::kMaxSide && m_gridHeight >= 0 &&
                        m_gridHeight <= MapSearchCostGrid::kMaxSide;
    return usable && column >= 0 && row >= 0 && column < m_gridWidth && row < m_gridHeight;
}

// Threat and control grids are compared by address and size, not content, so a match holds only
// while their contents stay unchanged. Changes inside the avoidance grid are not seen here either;
// KeepSharedStepMemo handles those. The cover kind counts only on covered routes.
bool MapAStarSearchParams::HasSameStepCosts(const MapAStarSearchParams& other) const
{
    const FPRouteInput& a = m_leg;
    const FPRouteInput& b = other.m_leg;
    return m_terrain == other.m_terrain && m_table == other.m_table && m_avoidance == other.m_avoidance &&
           m_covered == other.m_covered && (!m_covered || a.GetCoverKind() == b.GetCoverKind()) &&
           m_plainStepCosts == other.m_plainStepCosts && m_gridWidth == other.m_gridWidth &&
           m_gridHeight == other.m_gridHeight && m_threatCellSize == other.m_threatCellSize &&
           m_terrainCellSize == other.m_terrainCellSize && m_controlCellSize == other.m_controlCellSize &&
           a.GetThreatGrid().data() == b.GetThreatGrid().data() &&
           a.GetThreatGrid().size() == b.GetThreatGrid().size() &&
           a.GetThreatGridWidth() == b.GetThreatGridWidth() && a.GetControlGrid().data() == b.GetControlGrid().data() &&
           a.GetControlGrid().size() == b.GetControlGrid().size() &&
           a.GetControlGridWidth() == b.GetControlGridWidth() &&
           a.GetControlThreatValue() == b.GetControlThreatValue() &&
           a.IsFirstLegNotCounted() == b.IsFirstLegNotCounted() && a.GetSideIntel() == b.GetSideIntel();
}

// At byte 100 a straight step costs 100 and brings the estimate down by at most 100. At byte 200
// it would cost 50 for the same drop, which breaks the rule.
bool MapAStarSearchParams::HasConsistentEstimate() const
{
    return !m_covered && m_table != nullptr && m_table->GetMaxValue() <= 100 &&
           (m_avoidance == nullptr || !m_avoidance->HasRaisedCell());
}

bool MapAStarSearchParams::IsGoal(const State& node) const
{
    if (node.cell != m_goalCell)
        return false;
    // Expand records the cost of the nodes it opens; a search that stops at the goal never expands
    // it, so its cost is recorded here.
    m_grid->TryRecord(GetPackedColumn(node.cell), GetPackedRow(node.cell), node.cost);
    return true;
}

// Keeps the order of GetNeighbourCells and drops cells outside the cost grid. Slots of the array
// from count on are left as they were.
void MapAStarSearchParams::GetNeighbours(std::int32_t cell, std::array<std::int32_t, 8>& cells, int& count) const
{
    std::array<std::int32_t, 8> all;
    int allCount = 0;
    GetNeighbourCells(cell, all, allCount);
    count = 0;
    for (int k = 0; k < allCount; ++k) {
        const std::int32_t candidate = all[static_cast<std::size_t>(k)];
        if (m_grid->IsInside(GetPackedColumn(candidate), GetPackedRow(candidate)))
            cells[static_cast<std::size_t>(count++)] = candidate;
    }
}

// Walks diagonally until one axis lines up, then straight. From (0,0) to (3,1) it makes one
// diagonal and two straight steps: distance 35, cost 350 at value 100. The starting cell is not
// charged, and equal cells give 0 for both. On failure the cost is left unset and the distance may
// be partial.
bool MapAStarSearchParams::GetStepCost(std::int32_t from, std::int32_t to, std::int32_t& distance,
                                       std::int32_t& cost) const
{
    const std::int32_t toColumn = GetPackedColumn(to);
    const std::int32_t toRow = GetPackedRow(to);
    if (!m_table->IsSetAtCell(toColumn, toRow))
        return false;
    distance = 0;
    // Summed in 64 bits and capped at the end, so a long, dear walk cannot wrap to a low cost.
    std::int64_t total = 0;
    std::int32_t column = GetPackedColumn(from);
    std::int32_t row = GetPackedRow(from);
    while (column != toColumn || row != toRow) {
        const std::int32_t previous = PackCell(column, row);
        if (column != toColumn)
            column += column < toColumn ? 1 : -1;
        if (row != toRow)
            row += row < toRow ? 1 : -1;
        const std::int32_t current = PackCell(column, row);
        const std::int32_t byte = m_table->GetValue(column, row);
        const std::int32_t step = GetCellDistance(current, previous);
        if (m_plainStepCosts != nullptr) {
            // The table's entry for byte 0 is 0, so without this test blocked ground would be
            // free.
            if (byte == 0)
                return false;
            distance += step;
            // Each pass moves at most one cell per axis, so the step is either 10 or 15.
            total += step == 10 ? m_plainStepCosts->straight[static_cast<std::size_t>(byte)]
                                : m_plainStepCosts->diagonal[static_cast<std::size_t>(byte)];
            continue;
        }
        CPodFloat value;
        if (!GetEnteredValue(column, row, value))
            return false;
        distance += step;
        total += AStarStepCostFor(step, value);
    }
    cost = total > INT32_MAX ? INT32_MAX : static_cast<std::int32_t>(total);
    return true;
}

// Starts from the movement byte and applies threat, cover and avoidance in turn. A higher value
// means a cheaper step, so factors above 1 attract the route and those below 1 repel it.
bool MapAStarSearchParams::GetEnteredValue(std::int32_t column, std::int32_t row, CPodFloat& value) const
{
    value = CPodFloat(m_table->GetValue(column, row));
    if (m_leg.HasThreatGrid()) {
        // Threat and control grids have their own cell sizes, so the cell is first turned into map
        // units and then looked up in each.
        const std::int32_t threatIndex = FPRouteInput::GetGridIndex(
            column * m_terrainCellSize, row * m_terrainCellSize, m_threatCellSize, m_leg.GetThreatGridWidth());
        const std::int32_t controlIndex = FPRouteInput::GetGridIndex(
            column * m_terrainCellSize, row * m_terrainCellSize, m_controlCellSize, m_leg.GetControlGridWidth());
        const std::int32_t threat = m_leg.GetThreatValue(threatIndex, controlIndex, FPNullPoint);
        if (threat != 0)
            value = value * m_leg.GetThreatPenaltyFactor(threat, false);
    }
    if (m_covered) {
        const MapRegionLayer* layer = m_terrain->GetDominantLayer(column + row * m_gridWidth, false);
        if (layer != nullptr) {
            // The stronger of the default and the layer's effect counts. After limiting it to 0.01
            // to 1, an effect of 0.5 doubles the value and halves the step cost, and 1 triples the
            // value. A cell without a dominant layer gains nothing.
            CPodFloat effect =
                std::max(m_terrain->GetDefaultVisEffect(m_coverColumn), layer->GetVisEffect(m_coverColumn));
            Clamp(CPodFloat(0.01), effect, CPodFloat(1));
            value = value * (CPodFloat(1) + std::min(CPodFloat(2), effect * 2));
        }
    }
    if (m_avoidance != nullptr) {
        const std::int32_t percent = m_avoidance->GetValue(column, row);
        // At 25 percent a value of 80 drops to 60; at 100 it reaches 0 and the cell is closed. A
        // negative percentage raises the value, the case HasConsistentEstimate excludes.
        value = (value * (100 - percent)) / 100;
        if (value <= CPodFloat(0))
            return false;
    }
    // Keeps a zero value away from the cost formulas, which divide by it.
    return value != CPodFloat(0);
}

void MapAStarSearchParams::FillStepMemo(MapAStarStepMemo::Entry& entry, std::int32_t column, std::int32_t row) const
{
    // A step's cost depends on the cell it enters and on whether it goes
    // straight or diagonally, not on where it comes from.
    CPodFloat value;
    if (m_table->IsSetAtCell(column, row) && GetEnteredValue(column, row, value)) {
        // As AStarStepCostFor for both steps, the one division shared.
        const FPFixed64 perTenth = FPFixed64(100) / FPFixed64(value);
        entry.straight = (FPFixed64(10) * FPFixed64(10) * perTenth).ToInt();
        entry.diagonal = (FPFixed64(15) * FPFixed64(10) * perTenth).ToInt();
    } else {
        // A blocked cell is remembered as well, so later visits skip it without weighing it again.
        entry.straight = -1;
        entry.diagonal = -1;
    }
    // Set for blocked and open cells alike; until an entry carries this mark, readers treat it as
    // stale and refill it.
    entry.mark = m_stepMemoMark;
}
