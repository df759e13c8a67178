// The movement side of the terrain table: cell movement effects, slopes and
// the six movement tables that route finding, movement, supply and planning
// read.

#include "map/MapTerrainTable.h"

#include "map/Map.h"
#include "map/MapMovementTable.h"
#include "map/TerrainCellCursor.h"
#include "map/TerrainMoveRules.h"

#include <algorithm>
#include <cstdlib>

namespace
{
// Land movement types run from 0 to this one. It bounds the types that GetMoveRules and
// GetMovementTable accept and sets how many rules are kept.
constexpr int kLastLandMovementType = 5;
constexpr int kVariantCount = 3;
constexpr int kFootTypes = TerrainMoveRules::kFoot;
constexpr int kWheeledTypes = TerrainMoveRules::kWheeled;
// Variant 1 has no bridges or ferries; variant 2 lets units creep through
// impassable crossing points.
constexpr int kMovementVariantWithoutCrossings = 1;
constexpr int kVariantWithCrossingPoints = 2;
constexpr std::int32_t kMovementCrossingPointNumber = 1;
constexpr std::int32_t kMovementFirstBridgeNumber = 2;
// The smallest table value other than 0. As 0 stands for impassable, this keeps a crossing point
// open at the lowest value a byte can hold.
constexpr std::uint8_t kBarelyPassable = 1;

// Half-tracks, tracks and wheels move like wheeled vehicles; bicycles and
// horses like men on foot.
bool MovesOnWheels(int movementType)
{
    return movementType == 2 || movementType == 4 || movementType == kWheeledTypes;
}

// Foot and wheeled alternate within each variant, so variant 0 takes slots 0 and 1, and variant 2
// on wheels takes 2 * 2 + 1 = 5. GetMovementTableSlot takes the same numbers, so a change of order
// here changes what its callers get.
std::size_t SlotOf(bool wheeled, int variant)
{
    return static_cast<std::size_t>(variant) * 2 + (wheeled ? 1 : 0);
}

TerrainMoveRules MakeRules(Map* map, int movementType)
{
    if (map == nullptr)
        return TerrainMoveRules(movementType, TerrainMoveRules::LayerEffects{}, CPodFloat(0));
    return TerrainMoveRules::FromMap(*map, movementType);
}

// The effect of a cell with slope, as the tables store it: roads count.
CPodFloat TableEffect(const TerrainMoveRules& rules, const TerrainCell& cell, CPodFloat slope)
{
    // CellMoveEffect reports both codes through references, but a table stores only the effect, so
    // they are dropped here, as is the flag that ApplySlope sets.
    std::int32_t featureCode = TerrainMoveRules::kOpenGround;
    std::int32_t waterCode = TerrainMoveRules::kNoWater;
    const CPodFloat effect = rules.CellMoveEffect(cell, featureCode, waterCode, true);
    bool impassable = false;
    return rules.ApplySlope(effect, slope, cell, impassable);
}
} // namespace

// Roads count only when withRoads is exactly 1; other values leave them out. The rules are made
// anew on each call, unlike those that GetMoveRules keeps.
CPodFloat MapTerrainTable::CellMoveEffect(int movementType, std::int32_t column, std::int32_t row,
                                          std::int32_t& featureCode, std::int32_t& waterCode, int withRoads) const
{
    return MakeRules(m_map, movementType).CellMoveEffect(GetCell(column, row), featureCode, waterCode, withRoads == 1);
}

CPodFloat MapTerrainTable::ComputeMoveEffect(int movementType, std::int32_t column, std::int32_t row,
                                             bool& impassable, std::int32_t& featureCode, int withRoads) const
{
    // The outputs are set before any work, so the caller gets defined values on the early return
    // as well.
    impassable = false;
    featureCode = TerrainMoveRules::kOpenGround;
    std::int32_t waterCode = TerrainMoveRules::kNoWater;
    const TerrainMoveRules rules = MakeRules(m_map, movementType);
    const TerrainCell cell = GetCell(column, row);
    const CPodFloat effect = rules.CellMoveEffect(cell, featureCode, waterCode, withRoads == 1);
    // An effect of 0 leaves before the slope is applied, with impassable still false. Callers
    // therefore have to look at the returned effect too and not at the flag alone.
    if (effect == CPodFloat(0))
        return effect;
    return rules.ApplySlope(effect, GetSlope(column, row), cell, impassable);
}

// Returns a pointer into the kept rules, not a copy, so it holds only as long as the cache keeps
// them. It is null without a map or for a type outside 0..5.
const TerrainMoveRules* MapTerrainTable::GetMoveRules(int movementType) const
{
    // The cast turns a negative type into a very large number, so one comparison refuses both
    // ends: -1 becomes 4294967295, which is above 5.
    if (m_map == nullptr || static_cast<unsigned>(movementType) > static_cast<unsigned>(kLastLandMovementType))
        return nullptr;
    // The first request makes the rules for all the types in order, so the movement type can serve
    // as the index below.
    const std::vector<TerrainMoveRules>* rules = m_moveRules.Get([this] {
        auto made = std::make_unique<std::vector<TerrainMoveRules>>();
        for (int type = 0; type <= kLastLandMovementType; ++type) {
            made->push_back(TerrainMoveRules::FromMap(*m_map, type));
            made->back().LookUpAll();
        }
        return made;
    });
    return &(*rules)[static_cast<std::size_t>(movementType)];
}

CPodFloat MapTerrainTable::GetSlope(std::int32_t column, std::int32_t row) const
{
    return TerrainMoveRules::GetSlope(m_cells, m_columns, m_rows, m_coarseColumns, m_coarseRows, column, row,
                                      m_cellSize, GetDiagonalCellStep());
}

// Keeps one raw fixed-point number per cell, filled in when the cell is first asked for. Cells
// that have no entry are worked out each time through GetSlope, with the same result.
CPodFloat MapTerrainTable::GetKeptSlope(std::int32_t column, std::int32_t row) const
{
    // Slopes are never negative: this raw value marks a slope not yet kept.
    static constexpr std::int32_t kSlopeNotKept = -1;
    if (!IsInsideGrid(column, row) || m_cells.empty())
        return GetSlope(column, row);
    std::vector<std::int32_t>* slopes = m_keptSlopes.Get(
        [this] { return std::make_unique<std::vector<std::int32_t>>(m_cells.size(), kSlopeNotKept); });
    const std::size_t index = static_cast<std::size_t>(column) + static_cast<std::size_t>(row) * m_columns;
    // The list is as long as m_cells, which need not equal columns times rows, so the index is
    // checked against the list itself.
    if (slopes == nullptr || index >= slopes->size())
        return GetSlope(column, row);
    return CPodFloat::FromRaw(MapLazyCache<std::vector<std::int32_t>>::LoadOrCompute(
        (*slopes)[index], kSlopeNotKept, [&] { return GetSlope(column, row).GetRaw(); }));
}

// Takes the steepest of up to eight height differences, each divided by the distance to the
// neighbour. With a cell size of 100, a rise of 30 to a straight neighbour gives 0.3; over a
// diagonal step of 141 it gives about 0.21. Neighbours off the map are left out.
CPodFloat MapTerrainTable::GetSlopeAt(const FPPoint<std::int32_t>& point) const
{
    const std::int32_t height = GetHeightAt(point);
    CPodFloat steepest(0);
    for (std::int32_t dy = -1; dy <= 1; ++dy) {
        for (std::int32_t dx = -1; dx <= 1; ++dx) {
            if (dx == 0 && dy == 0)
                continue;
            // Worked out in 64 bits so that a point near the 32-bit limit does not overflow when a
            // cell is added.
            const std::int64_t x = std::int64_t{point.x} + std::int64_t{dx} * m_cellSize;
            const std::int64_t y = std::int64_t{point.y} + std::int64_t{dy} * m_cellSize;
            // A neighbour west or north of the map would divide into column
            // or row 0 and be read as a cell of the map.
            if (x < 0 || y < 0 || x / m_cellSize >= m_coarseColumns || y / m_cellSize >= m_coarseRows)
                continue;
            const std::int32_t neighbour =
                GetHeightAt(FPPoint<std::int32_t>(static_cast<std::int32_t>(x), static_cast<std::int32_t>(y)));
            const std::int32_t run = dx != 0 && dy != 0 ? GetDiagonalCellStep() : m_cellSize;
            // The absolute difference makes a drop count as much as a rise.
            steepest = std::max(steepest, CPodFloat(std::abs(neighbour - height)) / run);
        }
    }
    return steepest;
}

// The result is dropped: the call is made to fill the cache, which GetMovementTableSlot reads but
// does not fill.
void MapTerrainTable::BuildMovementTables()
{
    // A grid built here also drops the tables, so build it before asking
    // for them (asking under the cache's lock would wait on itself).
    EnsureBuilt();
    m_movementTables.Get([this] { return MakeMovementTables(); });
}

// Works in two passes. The first writes one byte per cell into six buffers, the second seals the
// diagonal gaps of each buffer and hands it to a table. Sealing has to wait until the whole buffer
// is filled, since it looks at how cells meet.
std::unique_ptr<MapTerrainTable::MovementTableSet> MapTerrainTable::MakeMovementTables()
{
    const auto count = static_cast<std::size_t>(m_columns) * static_cast<std::size_t>(m_rows);
    std::array<std::vector<std::uint8_t>, kMovementTableCount> buffers;
    for (std::vector<std::uint8_t>& buffer : buffers)
        buffer.assign(count, 0);

    const TerrainMoveRules foot = MakeRules(m_map, kFootTypes);
    const TerrainMoveRules wheeled = MakeRules(m_map, kWheeledTypes);
    // With fewer cells than the grid's size calls for, the loop would read past the end; the
    // buffers then stay all 0, and sealing is left out below for the same reason.
    if (m_cells.size() >= count) {
        for (TerrainCellCursor cursor(m_columns, m_rows); !cursor.IsAtEnd(); cursor.Next()) {
            const auto index = static_cast<std::size_t>(cursor.index);
            const TerrainCell& cell = m_cells[index];
            const CPodFloat slope = GetSlope(cursor.column, cursor.row);
            const std::int32_t crossing = cell.GetCrossingNumber();
            const bool bridge = crossing >= kMovementFirstBridgeNumber;
            const bool crossingPoint = crossing == kMovementCrossingPointNumber;
            for (const bool onWheels : {false, true}) {
                const CPodFloat effect = TableEffect(onWheels ? wheeled : foot, cell, slope);
                const std::uint8_t value = TerrainMoveRules::ToTableByte(effect);
                // A bridge cell with value 40 is stored as 40, 0 and 40 in variants 0, 1 and 2. A
                // crossing point with effect 0 is stored as 0, 0 and 1.
                buffers[SlotOf(onWheels, 0)][index] = value;
                buffers[SlotOf(onWheels, kMovementVariantWithoutCrossings)][index] = bridge ? 0 : value;
                buffers[SlotOf(onWheels, kVariantWithCrossingPoints)][index] =
                    effect > CPodFloat(0) ? value : (crossingPoint ? kBarelyPassable : 0);
            }
        }
    }

    auto tables = std::make_unique<MovementTableSet>();
    for (int variant = 0; variant < kVariantCount; ++variant) {
        for (const bool onWheels : {false, true}) {
            const std::size_t slot = SlotOf(onWheels, variant);
            const TerrainMoveRules& rules = onWheels ? wheeled : foot;
            if (m_cells.size() >= count)
                rules.SealDiagonalGaps(buffers[slot], m_cells, m_columns, m_rows, variant);
            CPtr<MapMovementTable> table(new MapMovementTable(rules.GetMovementType()));
            // An empty grid leaves the table without data (not valid), as callers expect.
            table->SetData(buffers[slot].data(), m_columns, m_rows, m_cellSize);
            (*tables)[slot] = table;
        }
    }
    return tables;
}

CPtr<const MapMovementTable> MapTerrainTable::GetMovementTable(int movementType, int variant)
{
    EnsureBuilt();
    // The shared pointer keeps this set alive until the method returns, even if
    // DiscardMovementTables runs meanwhile. The arguments are checked only afterwards, so a
    // refused call still builds the tables.
    const std::shared_ptr<const MovementTableSet> tables =
        m_movementTables.Get([this] { return MakeMovementTables(); });
    if (static_cast<unsigned>(movementType) > static_cast<unsigned>(kLastLandMovementType))
        return nullptr;
    if (variant < 0 || variant >= kVariantCount || tables == nullptr)
        return nullptr;
    // Six movement types share two tables per variant: types 2, 4 and the wheeled one get the same
    // table, and the rest get the one for foot.
    return (*tables)[SlotOf(MovesOnWheels(movementType), variant)];
}

// Only looks up what is already there and never builds, so it returns null until GetMovementTable
// or BuildMovementTables has run, and again after a discard. Slot 3, for example, is variant 1 on
// wheels.
CPtr<const MapMovementTable> MapTerrainTable::GetMovementTableSlot(int slot) const
{
    if (slot < 0 || slot >= kMovementTableCount)
        return nullptr;
    const std::shared_ptr<const MovementTableSet> tables = m_movementTables.Find();
    return tables != nullptr ? (*tables)[static_cast<std::size_t>(slot)] : nullptr;
}

// The next GetMovementTable or BuildMovementTables makes a new set from the cells as they are
// then.
void MapTerrainTable::DiscardMovementTables()
{
    m_movementTables.Reset();
}

bool MapTerrainTable::WaterBlocks(int movementType, std::int32_t code, std::int32_t waterCode) const
{
    return MakeRules(m_map, movementType).WaterBlocks(code, waterCode);
}

bool MapTerrainTable::IsLinearFeatureCode(std::int32_t code)
{
    return TerrainMoveRules::IsLinearFeatureCode(code);
}

// Changes the buffer in place. It should be laid out like those in MakeMovementTables, row by row
// with one byte per cell.
void MapTerrainTable::SealDiagonalGaps(std::vector<std::uint8_t>& buffer, int movementType, int variant) const
{
    MakeRules(m_map, movementType).SealDiagonalGaps(buffer, m_cells, m_columns, m_rows, variant);
}
