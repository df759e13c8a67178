#pragma once

#include "map/MapLayerCodes.h"
#include "map/TerrainCell.h"
#include "pod/CPodFloat.h"

#include <array>
#include <cstdint>
#include <span>

class Map;

// How fast one movement type gets across terrain cells: the rules that turn a
// cell's layers, its slope and its neighbours into a movement effect between
// 0 (impassable) and 1 (no hindrance) and into the bytes of a movement table.
//
// The rules read the layer effects of one map for one movement type, each
// looked up from the map once, when first needed, and plain cells; the
// terrain table feeds them its own cells. A rules object belongs to one
// thread, unless LookUpAll has filled it. Everything is fixed-point, so every machine computes the same
// tables.
class TerrainMoveRules
{
public:
    static constexpr int kFoot = 1;
    static constexpr int kWheeled = 5;
    // The feature and water codes a caller starts from: open ground, no water.
    static constexpr std::int32_t kOpenGround = MapLayerCodes::kGround;
    static constexpr std::int32_t kNoWater = MapLayerCodes::kGround;

    using LayerEffects = std::array<CPodFloat, MapLayerCodes::kCount>;

    // The effects of layer codes 0..60 for the movement type, and the effect
    // of open ground (the map's default for the type).
    TerrainMoveRules(int movementType, const LayerEffects& layerEffects, CPodFloat openGround);
    // The map's layer effects for the movement type. The map must outlive the rules.
    static TerrainMoveRules FromMap(Map& map, int movementType);

    // Reads every layer effect from the map and orders the mixed ground now:
    // afterwards the rules answer without changing, so one object may serve
    // every reader of the map's tables at once.
    void LookUpAll();

    int GetMovementType() const { return m_movementType; }
    // The layer's effect; open ground for a code outside 0..60.
    CPodFloat GetLayerEffect(std::int32_t code) const;
    CPodFloat GetOpenGroundEffect() const { return m_openGround; }

    // The terrain effect of one cell without slope. featureCode and waterCode
    // come in as kOpenGround and kNoWater; featureCode leaves naming the layer
    // that decided (open ground when no layer did), waterCode the water under
    // a crossing. withRoads lets roads and rail decide.
    CPodFloat CellMoveEffect(const TerrainCell& cell, std::int32_t& featureCode, std::int32_t& waterCode,
                             bool withRoads) const;

    // effect scaled by the hindrance of the slope. Crossings ignore slope; on
    // roads, tracks and rail a slope counts at most as the road cap, so slope
    // alone never closes them. impassable is set when slope brought a
    // passable effect to 0.
    CPodFloat ApplySlope(CPodFloat effect, CPodFloat slope, const TerrainCell& cell, bool& impassable) const;

    // Whether a blocking water decides between two cells: code or water is a
    // river, stream or lake, and the code or the water stops this movement.
    bool WaterBlocks(std::int32_t code, std::int32_t water) const;
    // Roads, rail and crossings: lines whose cells a diagonal may cross.
    static bool IsLinearFeatureCode(std::int32_t code);

    // The table byte of an effect: 0 for 0, otherwise the nearest of 1 to
    // 255 to 100 x effect (a half going up). Effects past 2.545 are clamped.
    static std::uint8_t ToTableByte(CPodFloat effect);

    // The steepest slope from a cell to its neighbours inside bounds columns x
    // bounds rows, rise over run: orthogonal neighbours one cell size away,
    // diagonal ones diagonalStep away. Cells beyond the grid but inside the
    // bounds count as height 0.
    static CPodFloat GetSlope(std::span<const TerrainCell> cells, std::int32_t columns, std::int32_t rows,
                              std::int32_t boundColumns, std::int32_t boundRows, std::int32_t column, std::int32_t row,
                              std::int32_t cellSize, std::int32_t diagonalStep);

    // Closes, in place, the cells of buffer (one byte per cell of the grid)
    // through which a path could slip diagonally between two cells of a
    // river or other blocking feature. Bridges and ferries are never closed
    // except in variant 1 (the one without crossings). Cells closed earlier
    // in the row-major walk count as impassable for those after them.
    void SealDiagonalGaps(std::span<std::uint8_t> buffer, std::span<const TerrainCell> cells, std::int32_t columns,
                          std::int32_t rows, int variant) const;

private:
    static constexpr std::size_t kMixedGroundCount = 9;

    TerrainMoveRules(int movementType, Map& map);
    // Sorts the mixed ground codes on first need: a cell without mixed
    // ground never asks the map for their effects.
    void SortMixedGround() const;

    bool BlocksLike(const TerrainCell& cell, std::uint8_t value, std::int32_t upCode, std::int32_t upWater) const;

    int m_movementType;
    Map* m_map = nullptr;
    mutable LayerEffects m_layerEffects{};
    mutable std::array<bool, MapLayerCodes::kCount> m_knownEffects{};
    CPodFloat m_openGround;
    // The mixed ground codes, worst going first (equal effects by code),
    // once sorted.
    mutable std::array<std::int32_t, kMixedGroundCount> m_mixedGroundOrder{};
    mutable bool m_mixedGroundSorted = false;
};
