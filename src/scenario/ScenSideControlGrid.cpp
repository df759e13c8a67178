// The side's control grid: sized to the bound map, seeded from where the two
// sides' forces stand when a scenario is bound to its map or started, and
// refreshed every ten minutes of play from the side's forces and what it
// knows of the enemy's.

#include "forcegroups/DetermineForceGroupValuesFunction.h"
#include "forcegroups/ScenForceGroupValues.h"
#include "forces/ScenRealForce.h"
#include "foundation/GridLoc.h"
#include "intel/ScenIntelEnemyForce.h"
#include "intel/ScenSideIntel.h"
#include "map/Map.h"
#include "map/MapMovementTable.h"
#include "map/MapTerrainTable.h"
#include "scenario/ScenScenario.h"
#include "scenario/ScenSide.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>
#include <queue>
#include <vector>

namespace
{
// Owners of a terrain cell while the grid is seeded.
constexpr std::uint8_t kScenSeedNobody = 0;
constexpr std::uint8_t kScenSeedOwn = 1;
constexpr std::uint8_t kScenSeedEnemy = 2;
constexpr std::uint8_t kScenSeedBoth = 3;
// Control values a seeded cell takes.
constexpr unsigned char kScenControlOwnArea = 1;
constexpr unsigned char kScenControlEnemyArea = 3;
// The fill goes on foot; a cell of full speed (100) costs 1 to cross.
constexpr int kScenSeedMovementType = 1;
constexpr std::int64_t kScenSeedStepBase = 101;

// The eight neighbours in a fixed order: row above, same row, row below.
constexpr std::int32_t kScenSeedNeighbours[8][2] = {{-1, -1}, {0, -1}, {1, -1}, {-1, 0},
                                                     {1, 0},   {-1, 1}, {0, 1},  {1, 1}};

// An entry of the fill's queue: a cell, the side it goes to and what
// reaching it cost.
struct ScenSeedEntry
{
    std::uint8_t owner;
    std::int64_t cost;
    std::int32_t column;
    std::int32_t row;
};

// The fill's queue in general: a heap, cheapest first. Entries of equal cost
// come out first pushed first, so the fill, and which side wins a tie, never
// depends on the queue's layout.
class ScenSeedHeap
{
public:
    void Push(const ScenSeedEntry& entry) { m_heap.push({entry, m_sequence++}); }
    bool Pop(ScenSeedEntry& entry)
    {
        if (m_heap.empty())
            return false;
        entry = m_heap.top().entry;
        m_heap.pop();
        return true;
    }

private:
    struct Item
    {
        ScenSeedEntry entry;
        std::uint64_t sequence;
    };
    struct Later
    {
        bool operator()(const Item& a, const Item& b) const
        {
            if (a.entry.cost != b.entry.cost)
                return a.entry.cost > b.entry.cost;
            return a.sequence > b.sequence;
        }
    };
    std::priority_queue<Item, std::vector<Item>, Later> m_heap;
    std::uint64_t m_sequence = 0;
};

// The fill's queue when no step can make a cell cheaper than the one it is
// reached from (no speed above the step's base): a ring of buckets, one per
// cost, each taken first in, first out. It hands the entries out in the
// heap's order (cheapest first, at equal cost first pushed first), since no
// entry is ever pushed cheaper than the one last taken, at a constant cost
// each instead of the heap's logarithm of a map-wide queue.
class ScenSeedBuckets
{
public:
    static constexpr std::int64_t kRing = 128;
    static_assert(kRing > kScenSeedStepBase, "a step must not wrap around the ring");

    void Push(const ScenSeedEntry& entry)
    {
        m_buckets[static_cast<std::size_t>(entry.cost % kRing)].push_back({entry.owner, entry.column, entry.row});
        ++m_count;
    }
    bool Pop(ScenSeedEntry& entry)
    {
        if (m_count == 0)
            return false;
        for (;;) {
            std::vector<Item>& bucket = m_buckets[static_cast<std::size_t>(m_cost % kRing)];
            if (m_read < bucket.size()) {
                const Item item = bucket[m_read++];
                --m_count;
                entry = {item.owner, m_cost, item.column, item.row};
                return true;
            }
            bucket.clear();
            m_read = 0;
            ++m_cost;
        }
    }

private:
    struct Item
    {
        std::uint8_t owner;
        std::int32_t column;
        std::int32_t row;
    };
    std::array<std::vector<Item>, kRing> m_buckets;
    std::int64_t m_cost = 0;
    std::size_t m_read = 0;
    std::size_t m_count = 0;
};

// Whether every step of the fill over the table costs at least nothing.
bool ScenSeedStepsNeverLowerTheCost(const MapMovementTable* movement)
{
    if (movement == nullptr || movement->GetCells() == nullptr)
        return true;
    const std::uint8_t* cells = movement->GetCells();
    const std::size_t count = static_cast<std::size_t>(std::int64_t{movement->GetWidth()} * movement->GetHeight());
    return std::all_of(cells, cells + count, [](std::uint8_t speed) { return speed <= kScenSeedStepBase; });
}

// Claims every cell the forces' cells reach, cheapest first: the cells next
// to a claimed one at its own cost, even cells no one can enter, and further
// only through enterable cells, each step costing the more the slower the
// cell it enters. The queue decides only how fast; the order is the same.
template <class Queue>
void ScenSeedFill(std::vector<std::uint8_t>& owners, std::int32_t columns, std::int32_t rows,
                  const MapMovementTable* movement)
{
    Queue queue;
    const auto ownerAt = [&](std::int32_t column, std::int32_t row) -> std::uint8_t& {
        return owners[static_cast<std::size_t>(std::int64_t{row} * columns + column)];
    };
    const auto pushNeighbours = [&](std::int32_t column, std::int32_t row, std::uint8_t owner, std::int64_t cost,
                                    const MapMovementTable* stepTable) {
        for (const auto& offset : kScenSeedNeighbours) {
            const std::int32_t nextColumn = column + offset[0];
            const std::int32_t nextRow = row + offset[1];
            if (nextColumn < 0 || nextRow < 0 || nextColumn >= columns || nextRow >= rows)
                continue;
            if (ownerAt(nextColumn, nextRow) != kScenSeedNobody)
                continue;
            std::int64_t nextCost = cost;
            if (stepTable != nullptr) {
                const std::int64_t speed = stepTable->GetValue(nextColumn, nextRow);
                if (speed == 0)
                    continue;
                nextCost = cost - speed + kScenSeedStepBase;
            }
            queue.Push({owner, nextCost, nextColumn, nextRow});
        }
    };
    // The forces' first neighbours are claimed at the forces' own cost, even
    // cells no one can enter; the fill goes on only through enterable ones.
    for (std::int32_t row = 0; row < rows; ++row)
        for (std::int32_t column = 0; column < columns; ++column)
            if (const std::uint8_t owner = ownerAt(column, row); owner != kScenSeedNobody)
                pushNeighbours(column, row, owner, 0, nullptr);
    ScenSeedEntry entry{};
    while (queue.Pop(entry)) {
        std::uint8_t& owner = ownerAt(entry.column, entry.row);
        if (owner != kScenSeedNobody)
            continue;
        owner = entry.owner;
        // A cell no one can enter is claimed when a force stands next to it,
        // but the fill does not go on through it (nor goes anywhere without
        // a movement table).
        if (movement != nullptr && movement->GetValue(entry.column, entry.row) != 0)
            pushNeighbours(entry.column, entry.row, entry.owner, entry.cost, movement);
    }
}

// Cells per side of a grid of the extent, rounded up; 0 for an empty extent.
std::int32_t ScenControlCellsOver(std::int32_t extent, std::int32_t cellSize)
{
    if (extent <= 0)
        return 0;
    return static_cast<std::int32_t>((std::int64_t{extent} + cellSize - 1) / cellSize);
}
} // namespace

std::int32_t ScenSide::GetControlGridCellSize()
{
    return GetTerrainCellSize();
}

void ScenSide::SizeControlGrid(const Map& map)
{
    const std::int32_t cellSize = GetControlGridCellSize();
    const std::int32_t width = ScenControlCellsOver(map.GetSize().cx, cellSize);
    const std::int32_t height = ScenControlCellsOver(map.GetSize().cy, cellSize);
    if (width == m_controlGridWidth && height == m_controlGridHeight)
        return;
    m_controlGridWidth = width;
    m_controlGridHeight = height;
    m_controlGrid.assign(static_cast<std::size_t>(std::int64_t{width} * height), kScenControlOwnArea);
}

void ScenSide::SeedControlGrid()
{
    MapTerrainTable* terrain = ScenScenario::GetTerrainTable();
    if (terrain == nullptr)
        return;
    const std::int32_t columns = terrain->GetColumnCount();
    const std::int32_t rows = terrain->GetRowCount();
    const std::int32_t terrainCell = std::max(terrain->GetCellSize(), 1);
    if (columns <= 0 || rows <= 0)
        return;
    std::vector<std::uint8_t> owners(static_cast<std::size_t>(std::int64_t{columns} * rows), kScenSeedNobody);
    const auto ownerAt = [&](std::int32_t column, std::int32_t row) -> std::uint8_t& {
        return owners[static_cast<std::size_t>(std::int64_t{row} * columns + column)];
    };
    // A location off the terrain grid (a damaged file) claims nothing.
    const auto claim = [&](const ScenRealForce* force, auto&& owner) {
        if (force == nullptr || !force->IsOnMap())
            return;
        const FPPoint<std::int32_t>& location = force->GetLocation();
        if (location.x < 0 || location.y < 0)
            return;
        const std::int32_t column = location.x / terrainCell;
        const std::int32_t row = location.y / terrainCell;
        if (column >= columns || row >= rows)
            return;
        std::uint8_t& cell = ownerAt(column, row);
        cell = owner(cell);
    };
    if (const ScenSide* enemy = GetEnemySide())
        for (const CPodIDPtr<ScenRealForce>& entry : enemy->m_forces)
            claim(entry.Get(), [](std::uint8_t) { return kScenSeedEnemy; });
    for (const CPodIDPtr<ScenRealForce>& entry : m_forces)
        claim(entry.Get(), [](std::uint8_t was) {
            // A cell the enemy stands on stays shared, however many own forces join it.
            return was == kScenSeedEnemy || was == kScenSeedBoth ? kScenSeedBoth : kScenSeedOwn;
        });

    const CPtr<const MapMovementTable> movement = terrain->GetMovementTable(kScenSeedMovementType, 0);
    if (ScenSeedStepsNeverLowerTheCost(movement.Get()))
        ScenSeedFill<ScenSeedBuckets>(owners, columns, rows, movement.Get());
    else
        ScenSeedFill<ScenSeedHeap>(owners, columns, rows, movement.Get());

    const std::int32_t controlCell = GetControlGridCellSize();
    const std::int64_t span = (std::int64_t{controlCell} + terrainCell - 1) / terrainCell;
    for (std::int32_t controlRow = 0; controlRow < m_controlGridHeight; ++controlRow)
        for (std::int32_t controlColumn = 0; controlColumn < m_controlGridWidth; ++controlColumn) {
            const std::int64_t firstColumn = std::int64_t{controlColumn} * controlCell / terrainCell;
            const std::int64_t firstRow = std::int64_t{controlRow} * controlCell / terrainCell;
            std::int64_t own = 0;
            std::int64_t other = 0;
            for (std::int64_t j = 0; j < span; ++j)
                for (std::int64_t i = 0; i < span; ++i) {
                    const std::int64_t column = firstColumn + i;
                    const std::int64_t row = firstRow + j;
                    if (column >= columns || row >= rows)
                        continue;
                    const std::uint8_t owner =
                        ownerAt(static_cast<std::int32_t>(column), static_cast<std::int32_t>(row));
                    if (owner == kScenSeedOwn)
                        ++own;
                    else if (owner == kScenSeedEnemy || owner == kScenSeedBoth)
                        ++other;
                }
            m_controlGrid[static_cast<std::size_t>(std::int64_t{controlRow} * m_controlGridWidth + controlColumn)] =
                other < own ? kScenControlOwnArea : kScenControlEnemyArea;
        }
    // The seeded grid is stored with the side: a save must carry it.
    MarkModified();
}

// ----- The ten-minute update -----

namespace
{
// The grid is refreshed no more often than this.
constexpr std::uint32_t kScenControlUpdateMinutes = 10;
// Share of its strongest fire band a unit's reach is measured at.
constexpr CPodFloat kScenControlFireFraction = CPodFloat(0.85);

// What a cell fades to when nothing is seen on it: 0, 1 and 4 become 1, 2
// and 3 become 3; no other value occurs. Written without branches, in blocks
// of a fixed length, so that the compiler fades a block at once.
void ScenControlFade(unsigned char* cells, std::size_t count)
{
    constexpr std::size_t kBlock = 32;
    const auto fade = [](unsigned char cell) {
        const unsigned char enemy =
            static_cast<unsigned char>((cell == ScenSide::kControlEnemyNow) | (cell == ScenSide::kControlEnemyEarlier));
        const unsigned char faded = static_cast<unsigned char>(ScenSide::kControlHeldEarlier + 2 * enemy);
        return cell <= ScenSide::kControlContested ? faded : cell;
    };
    std::size_t i = 0;
    for (; i + kBlock <= count; i += kBlock)
        for (std::size_t j = 0; j < kBlock; ++j)
            cells[i + j] = fade(cells[i + j]);
    for (; i < count; ++i)
        cells[i] = fade(cells[i]);
}

// The control cell of a point (ControlGridLoc of the point).
GridLoc ScenControlGridLocOf(const FPPoint<std::int32_t>& point)
{
    const std::int32_t cellSize = ScenSide::GetControlGridCellSize();
    return GridLoc(point.x / cellSize, point.y / cellSize);
}
} // namespace

void ScenSide::UpdateControlGrid()
{
    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    if (scenario == nullptr)
        return;
    const FPDateTime now = scenario->GetCurrentTime();
    if ((now - m_controlGridStamp).GetMinutes() <= kScenControlUpdateMinutes)
        return;
    m_controlGridStamp = now;
    ScenControlFade(m_controlGrid.data(), m_controlGrid.size());
    for (const CPodIDPtr<ScenIntelEnemyForce>& entry : m_knownEnemies) {
        const ScenIntelEnemyForce* picture = entry.Get();
        if (picture == nullptr || !picture->IsOnMap())
            continue;
        const std::int64_t radius =
            std::int64_t{picture->GetRadius()} + picture->EstimateFireRange(kScenControlFireFraction);
        StampEnemyControl(ScenControlGridLocOf(picture->GetLocation()),
                          static_cast<std::int32_t>(std::min<std::int64_t>(radius, INT32_MAX)));
    }
    for (const CPodIDPtr<ScenRealForce>& entry : m_forces) {
        ScenRealForce* force = entry.Get();
        if (force == nullptr || !force->IsOnMap())
            continue;
        StampOwnControl(ScenControlGridLocOf(force->GetLocation()), GetOwnControlRadius(*force));
    }
    MarkModified();
}

namespace
{
// The square of cells a stamp of the radius covers around the cell, clipped
// to the grid: rows and columns [first, end).
struct ScenControlSquare
{
    std::int32_t firstColumn = 0;
    std::int32_t endColumn = 0;
    std::int32_t firstRow = 0;
    std::int32_t endRow = 0;
};

ScenControlSquare ScenControlStampSquare(const GridLoc& cell, std::int32_t radius, std::int32_t width,
                                         std::int32_t height)
{
    const std::int64_t cellSize = ScenSide::GetControlGridCellSize();
    const std::int64_t cells = radius > 0 ? (radius + cellSize - 1) / cellSize : 0;
    ScenControlSquare square;
    square.firstColumn = static_cast<std::int32_t>(std::max<std::int64_t>(0, cell.column - cells + 1));
    square.endColumn = static_cast<std::int32_t>(std::min<std::int64_t>(width, std::int64_t{cell.column} + cells));
    square.firstRow = static_cast<std::int32_t>(std::max<std::int64_t>(0, cell.row - cells + 1));
    square.endRow = static_cast<std::int32_t>(std::min<std::int64_t>(height, std::int64_t{cell.row} + cells));
    return square;
}
} // namespace

void ScenSide::StampEnemyControl(const GridLoc& cell, std::int32_t radius)
{
    const ScenControlSquare square = ScenControlStampSquare(cell, radius, m_controlGridWidth, m_controlGridHeight);
    for (std::int32_t row = square.firstRow; row < square.endRow; ++row)
        for (std::int32_t column = square.firstColumn; column < square.endColumn; ++column)
            m_controlGrid[static_cast<std::size_t>(std::int64_t{row} * m_controlGridWidth + column)] = kControlEnemyNow;
}

void ScenSide::StampOwnControl(const GridLoc& cell, std::int32_t radius)
{
    const ScenControlSquare square = ScenControlStampSquare(cell, radius, m_controlGridWidth, m_controlGridHeight);
    for (std::int32_t row = square.firstRow; row < square.endRow; ++row)
        for (std::int32_t column = square.firstColumn; column < square.endColumn; ++column) {
            unsigned char& value =
                m_controlGrid[static_cast<std::size_t>(std::int64_t{row} * m_controlGridWidth + column)];
            value = value == kControlEnemyNow || value == kControlContested ? kControlContested : kControlHeldNow;
        }
}

// ----- Queries -----

std::int32_t ScenSide::GetControlCellValue(std::int32_t column, std::int32_t row) const
{
    if (column < 0 || row < 0 || column >= m_controlGridWidth || row >= m_controlGridHeight)
        return kControlValueOutside;
    const std::size_t index = static_cast<std::size_t>(std::int64_t{row} * m_controlGridWidth + column);
    return index < m_controlGrid.size() ? m_controlGrid[index] : kControlValueOutside;
}

std::int32_t ScenSide::GetDominantControlAround(const FPPoint<std::int32_t>& point, std::int32_t radius) const
{
    const std::int32_t cellSize = GetControlGridCellSize();
    const std::int64_t cells = radius / cellSize;
    const std::int64_t centreColumn = point.x / cellSize;
    const std::int64_t centreRow = point.y / cellSize;
    const std::int64_t firstColumn = std::max<std::int64_t>(0, centreColumn - cells);
    const std::int64_t endColumn = std::min<std::int64_t>(m_controlGridWidth, centreColumn + cells);
    const std::int64_t firstRow = std::max<std::int64_t>(0, centreRow - cells);
    const std::int64_t endRow = std::min<std::int64_t>(m_controlGridHeight, centreRow + cells);
    std::int64_t own = 0;
    std::int64_t enemy = 0;
    std::int64_t contested = 0;
    for (std::int64_t row = firstRow; row < endRow; ++row)
        for (std::int64_t column = firstColumn; column < endColumn; ++column) {
            switch (m_controlGrid[static_cast<std::size_t>(row * m_controlGridWidth + column)]) {
            case kControlHeldNow:
            case kControlHeldEarlier:
                ++own;
                break;
            case kControlEnemyNow:
            case kControlEnemyEarlier:
                ++enemy;
                break;
            case kControlContested:
                ++contested;
                break;
            default:
                break;
            }
        }
    if (contested >= std::max(own, enemy))
        return kControlContested;
    return enemy >= own ? kControlEnemyNow : kControlHeldNow;
}

std::int32_t ScenSide::GetOwnControlRadius(ScenRealForce& force)
{
    // The values of a group whose root is the force alone, filled as the
    // group's walk fills them, without making the group; the reach reads
    // only the summed fire tables, which need neither derived nor local values.
    ScenForceGroupValues values;
    values.Reset();
    values.AddForce(DetermineForceGroupValuesFunction::ReadFigures(force, 0, false));
    const std::int64_t reach = values.GetAntiPersonnelRange(kScenControlFireFraction);
    return static_cast<std::int32_t>(std::min<std::int64_t>(std::int64_t{force.GetRadius()} + reach, INT32_MAX));
}
