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

struct ScenSeedCell
{
    std::uint8_t owner = kScenSeedNobody;
    std::int64_t cost = 0;
};

struct ScenSeedEntry
{
    std::uint8_t owner;
    std::int64_t cost;
    std::int32_t column;
    std::int32_t row;
    // Push order: entries of equal cost come out first pushed first, so the
    // fill, and which side wins a tie, never depends on the queue's layout.
    std::uint64_t sequence;
};

struct ScenSeedLater
{
    bool operator()(const ScenSeedEntry& a, const ScenSeedEntry& b) const
    {
        if (a.cost != b.cost)
            return a.cost > b.cost;
        return a.sequence > b.sequence;
    }
};

// The eight neighbours in a fixed order: row above, same row, row below.
constexpr std::int32_t kScenSeedNeighbours[8][2] = {{-1, -1}, {0, -1}, {1, -1}, {-1, 0},
                                                     {1, 0},   {-1, 1}, {0, 1},  {1, 1}};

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
    std::vector<ScenSeedCell> cells(static_cast<std::size_t>(std::int64_t{columns} * rows));
    const auto cellAt = [&](std::int32_t column, std::int32_t row) -> ScenSeedCell& {
        return cells[static_cast<std::size_t>(std::int64_t{row} * columns + column)];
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
        ScenSeedCell& cell = cellAt(column, row);
        cell = {owner(cell.owner), 0};
    };
    if (const ScenSide* enemy = GetEnemySide())
        for (const CPodIDPtr<ScenRealForce>& entry : enemy->m_forces)
            claim(entry.Get(), [](std::uint8_t) { return kScenSeedEnemy; });
    for (const CPodIDPtr<ScenRealForce>& entry : m_forces)
        claim(entry.Get(), [](std::uint8_t was) {
            // A cell the enemy stands on stays shared, however many own forces join it.
            return was == kScenSeedEnemy || was == kScenSeedBoth ? kScenSeedBoth : kScenSeedOwn;
        });

    std::priority_queue<ScenSeedEntry, std::vector<ScenSeedEntry>, ScenSeedLater> queue;
    std::uint64_t sequence = 0;
    const auto pushNeighbours = [&](std::int32_t column, std::int32_t row, std::uint8_t owner, std::int64_t cost,
                                    const MapMovementTable* movement) {
        for (const auto& offset : kScenSeedNeighbours) {
            const std::int32_t nextColumn = column + offset[0];
            const std::int32_t nextRow = row + offset[1];
            if (nextColumn < 0 || nextRow < 0 || nextColumn >= columns || nextRow >= rows)
                continue;
            if (cellAt(nextColumn, nextRow).owner != kScenSeedNobody)
                continue;
            std::int64_t nextCost = cost;
            if (movement != nullptr) {
                const std::int64_t speed = movement->GetValue(nextColumn, nextRow);
                if (speed == 0)
                    continue;
                nextCost = cost - speed + kScenSeedStepBase;
            }
            queue.push({owner, nextCost, nextColumn, nextRow, sequence++});
        }
    };
    // The forces' first neighbours are claimed at the forces' own cost, even
    // cells no one can enter; the fill goes on only through enterable ones.
    for (std::int32_t row = 0; row < rows; ++row)
        for (std::int32_t column = 0; column < columns; ++column)
            if (const ScenSeedCell& cell = cellAt(column, row); cell.owner != kScenSeedNobody)
                pushNeighbours(column, row, cell.owner, cell.cost, nullptr);
    const CPtr<const MapMovementTable> movement = terrain->GetMovementTable(kScenSeedMovementType, 0);
    while (!queue.empty()) {
        const ScenSeedEntry entry = queue.top();
        queue.pop();
        ScenSeedCell& cell = cellAt(entry.column, entry.row);
        if (cell.owner != kScenSeedNobody)
            continue;
        cell = {entry.owner, entry.cost};
        // A cell no one can enter is claimed when a force stands next to it,
        // but the fill does not go on through it (nor goes anywhere without
        // a movement table).
        if (movement != nullptr && movement->GetValue(entry.column, entry.row) != 0)
            pushNeighbours(entry.column, entry.row, entry.owner, entry.cost, movement.Get());
    }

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
                        cellAt(static_cast<std::int32_t>(column), static_cast<std::int32_t>(row)).owner;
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
    // only the summed fire tables, which need no derived values.
    ScenForceGroupValues values;
    values.Reset();
    values.AddForce(DetermineForceGroupValuesFunction::ReadFigures(force, 0));
    const std::int64_t reach = values.GetAntiPersonnelRange(kScenControlFireFraction);
    return static_cast<std::int32_t>(std::min<std::int64_t>(std::int64_t{force.GetRadius()} + reach, INT32_MAX));
}
