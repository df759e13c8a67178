/*
 * Rates how well one movement type crosses a terrain cell. CellMoveEffect turns the cell's layers
 * into an effect and names the feature that decided it, ApplySlope reduces that effect on steep
 * ground, and ToTableByte packs it into a table byte in which 0 means impassable. SealDiagonalGaps
 * then works on a finished byte table and closes diagonal slips through obstacles. Layer effects
 * are either handed over complete or fetched from the map on first use, so even const methods may
 * write to the cache until LookUpAll has filled it.
 */
#include "map/TerrainMoveRules.h"

#include "map/Map.h"

#include <algorithm>
#include <cstdlib>

namespace
{
// Layer codes the rules name.
constexpr std::int32_t kPolder = 3;
constexpr std::int32_t kBroken = 4;
constexpr std::int32_t kMarsh = 5;
constexpr std::int32_t kAirField = 6;
constexpr std::int32_t kBeach = 7;
constexpr std::int32_t kLake = 9;
constexpr std::int32_t kMajorRiver = 10;
constexpr std::int32_t kLightWoods = 12;
constexpr std::int32_t kWoods = 13;
constexpr std::int32_t kHeide = 14;
constexpr std::int32_t kOrchard = 15;
constexpr std::int32_t kCity = 17;
constexpr std::int32_t kTown = 18;
constexpr std::int32_t kVillage = 19;
constexpr std::int32_t kFactory = 20;
constexpr std::int32_t kIndustrial = 21;
constexpr std::int32_t kFort = 23;
constexpr std::int32_t kHighway = 42;
constexpr std::int32_t kRoad = 43;
constexpr std::int32_t kMinorRoad = 44;
constexpr std::int32_t kTrack = 45;
constexpr std::int32_t kHeavyBridge = 46;
constexpr std::int32_t kMediumBridge = 47;
constexpr std::int32_t kLightBridge = 48;
constexpr std::int32_t kFerry = 49;
constexpr std::int32_t kRail = 52;
constexpr std::int32_t kRailBridge = 53;
constexpr std::int32_t kMinorRiver = 55;
constexpr std::int32_t kStream = 56;
constexpr std::int32_t kFirstLinearCode = 41;
constexpr std::int32_t kLastLinearCode = 53;

// Searched in this order; the first code the cell holds decides.
constexpr std::array<std::int32_t, 5> kBridgesAndFerries{kRailBridge, kHeavyBridge, kMediumBridge, kLightBridge, kFerry};
// "Major River" shares its bit with "Lake" and "Water", so lakes count here too.
constexpr std::array<std::int32_t, 4> kWaters{kMajorRiver, kLake, kMinorRiver, kStream};
constexpr std::array<std::int32_t, 5> kRoadsAndRail{kHighway, kRoad, kMinorRoad, kTrack, kRail};
constexpr std::array<std::int32_t, 6> kBuiltUp{kFort, kCity, kIndustrial, kTown, kVillage, kFactory};
constexpr std::array<std::int32_t, 9> kMixedGround{kBeach,  kAirField,   kBroken,  kPolder, kMarsh,
                                                   kHeide, kLightWoods, kOrchard, kWoods};

// The bits of every mixed ground code together.
std::uint32_t MixedGroundMask()
{
    // Built once, on the first call, and reused for every cell after that.
    static const std::uint32_t s_mask = [] {
        std::uint32_t mask = 0;
        for (std::int32_t code : kMixedGround)
            mask |= TerrainCell::GetLayerMask(code);
        return mask;
    }();
    return s_mask;
}

constexpr std::int32_t kNoLineCode = MapLayerCodes::kMap;
// Crossing numbers 2 to 6 are bridges and ferries; 1 is a crossing point.
constexpr std::int32_t kFirstBridgeNumber = 2;
// The variant of the movement tables in which no bridge or ferry stands.
constexpr int kVariantWithoutCrossings = 1;

// Slope limits, rise over run.
constexpr CPodFloat kSlopeHindranceStarts = 0.1;
constexpr CPodFloat kFootSlopeImpassable = 1.7;
constexpr CPodFloat kWheeledSlopeImpassable = 0.4;
constexpr CPodFloat kRoadSlopeCap = 0.3;

constexpr std::int32_t kFullCoverage = 100;
// Mixed ground that leaves more than this share to open ground is named open ground.
constexpr std::int32_t kOpenGroundShare = 75;
constexpr std::int32_t kTableByteScale = 100;
constexpr std::int32_t kMaxTableByte = 255;

bool IsWaterCode(std::int32_t code)
{
    return std::find(kWaters.begin(), kWaters.end(), code) != kWaters.end();
}
} // namespace

// Marking every effect as known keeps GetLayerEffect from reaching for a map, which rules built
// this way do not have.
TerrainMoveRules::TerrainMoveRules(int movementType, const LayerEffects& layerEffects, CPodFloat openGround)
    : m_movementType(movementType), m_layerEffects(layerEffects), m_openGround(openGround)
{
    m_knownEffects.fill(true);
    std::copy(kMixedGround.begin(), kMixedGround.end(), m_mixedGroundOrder.begin());
}

// Keeps a pointer to the map, which must stay alive as long as effects may still be fetched from
// it.
TerrainMoveRules::TerrainMoveRules(int movementType, Map& map)
    : m_movementType(movementType), m_map(&map), m_openGround(map.GetMoveEffect(movementType))
{
    std::copy(kMixedGround.begin(), kMixedGround.end(), m_mixedGroundOrder.begin());
}

void TerrainMoveRules::SortMixedGround() const
{
    if (m_mixedGroundSorted)
        return;
    m_mixedGroundSorted = true;
    std::copy(kMixedGround.begin(), kMixedGround.end(), m_mixedGroundOrder.begin());
    // The lowest effect, the worst going, comes first, as CellMoveEffect needs it. Ties fall back
    // to the code, so the order is the same on every run although std::sort is not stable. The
    // comparison itself may fetch effects from the map.
    std::sort(m_mixedGroundOrder.begin(), m_mixedGroundOrder.end(), [this](std::int32_t a, std::int32_t b) {
        const CPodFloat effectA = GetLayerEffect(a);
        const CPodFloat effectB = GetLayerEffect(b);
        return effectA != effectB ? effectA < effectB : a < b;
    });
}

TerrainMoveRules TerrainMoveRules::FromMap(Map& map, int movementType)
{
    return TerrainMoveRules(movementType, map);
}

// Fetches every effect and settles the mixed ground order up front, so that later queries find
// both ready.
void TerrainMoveRules::LookUpAll()
{
    for (std::int32_t code = 0; code < static_cast<std::int32_t>(MapLayerCodes::kCount); ++code)
        GetLayerEffect(code);
    SortMixedGround();
}

CPodFloat TerrainMoveRules::GetLayerEffect(std::int32_t code) const
{
    // A code outside the valid range counts as open ground and never indexes the cache.
    if (!MapLayerCodes::IsValid(code))
        return m_openGround;
    const auto index = static_cast<std::size_t>(code);
    // A single cell's effect needs a handful of layers: ask the map for those only.
    if (!m_knownEffects[index]) {
        m_layerEffects[index] = m_map->GetLayerMoveEffect(m_movementType, code);
        m_knownEffects[index] = true;
    }
    return m_layerEffects[index];
}

// Tests the layers by rank and returns at the first that decides: crossing, river, road or rail,
// built-up ground, then the blend of mixed ground. waterCode is written only for a crossing, so
// callers must preset it to kNoWater.
CPodFloat TerrainMoveRules::CellMoveEffect(const TerrainCell& cell, std::int32_t& featureCode,
                                           std::int32_t& waterCode, bool withRoads) const
{
    for (std::int32_t crossing : kBridgesAndFerries) {
        if (!cell.HasLayer(crossing))
            continue;
        featureCode = crossing;
        waterCode = kNoWater;
        // Reports the water under the crossing too, so that callers can judge the cell as if the
        // bridge did not carry it.
        for (std::int32_t water : kWaters) {
            if (cell.HasLayer(water)) {
                waterCode = water;
                break;
            }
        }
        return GetLayerEffect(crossing);
    }

    // Rivers decide before roads: a road through a river cell has no bridge.
    for (std::int32_t river : {kMajorRiver, kMinorRiver}) {
        // Streams are not tested here; they only scale the blended effect at the end.
        if (cell.HasLayer(river)) {
            featureCode = river;
            return GetLayerEffect(river);
        }
    }

    if (withRoads) {
        for (std::int32_t road : kRoadsAndRail) {
            // A road this movement type cannot use is passed over, and the ground beneath decides
            // instead.
            if (cell.HasLayer(road) && GetLayerEffect(road) > CPodFloat(0)) {
                featureCode = road;
                return GetLayerEffect(road);
            }
        }
    }

    // Built-up ground takes the whole cell, whatever share it covers.
    for (std::int32_t builtUp : kBuiltUp) {
        if (cell.HasLayer(builtUp)) {
            featureCode = builtUp;
            return GetLayerEffect(builtUp);
        }
    }

    // Mixed ground: the shares of the worst going count first, up to the
    // whole cell; what no layer covers is open ground.
    std::int32_t total = 0;
    std::int32_t largest = 0;
    CPodFloat sum(0);
    // Their order matters only where some of them cover the cell; a cell
    // without any has nothing to add (a coverage above 0 is any of the
    // code's bits set in either word).
    const bool mixed = ((cell.word0 | cell.word1) & MixedGroundMask()) != 0;
    if (mixed)
        SortMixedGround();
    for (std::int32_t code : m_mixedGroundOrder) {
        if (!mixed)
            break;
        std::int32_t share = cell.GetCoverage(code);
        if (share <= 0)
            continue;
        // Shares can add up to more than the cell, and the excess is cut from the better going.
        // Effects 0.2 over 60 and 0.8 over 70 count as 60 and 40, giving (12 + 32) / 100 = 0.44.
        if (total + share > kFullCoverage)
            share = kFullCoverage - total;
        total += share;
        sum += GetLayerEffect(code) * CPodFloat(share);
        // The largest counted share names the cell; on a tie the worse going, met first, keeps the
        // name.
        if (share > largest) {
            largest = share;
            featureCode = code;
        }
        if (total > kFullCoverage - 1)
            break;
    }
    // With woods on 20 percent, 80 remain and the cell is named open ground, yet the woods still
    // weigh in the sum.
    const std::int32_t rest = kFullCoverage - total;
    if (rest > kOpenGroundShare)
        featureCode = kOpenGround;
    if (rest > 0) {
        sum += m_openGround * CPodFloat(rest);
        total = kFullCoverage;
    }
    // The total is exactly 100 by now, since open ground has filled any remainder, so the division
    // is never by zero.
    CPodFloat effect = sum / total;
    if (effect > CPodFloat(0)) {
        if (cell.HasLayer(MapLayerCodes::kDike))
            effect = effect * GetLayerEffect(MapLayerCodes::kDike);
        if (cell.HasLayer(kStream))
            effect = effect * GetLayerEffect(kStream);
    }
    return effect;
}

// Sets impassable only when the slope itself brings the effect to 0. It never clears the flag, and
// a cell that was already closed returns without touching it, so the caller must initialise it.
CPodFloat TerrainMoveRules::ApplySlope(CPodFloat effect, CPodFloat slope, const TerrainCell& cell,
                                       bool& impassable) const
{
    if (effect == CPodFloat(0))
        return effect;
    // Cells with a crossing number are exempt from slope altogether.
    if (slope <= kSlopeHindranceStarts || cell.GetCrossingNumber() != TerrainCell::kNoCrossing)
        return effect;
    const CPodFloat impassableSlope = m_movementType == kFoot ? kFootSlopeImpassable : kWheeledSlopeImpassable;
    if (cell.GetLineCode() != kNoLineCode && slope > kRoadSlopeCap)
        slope = kRoadSlopeCap;
    // Falls linearly from 1 at slope 0.1 to 0 at the limit: wheeled movement on a slope of 0.25
    // keeps (0.4 - 0.25) / 0.3 = 0.5.
    const CPodFloat factor = slope > impassableSlope
        ? CPodFloat(0)
        : (impassableSlope - slope) / (impassableSlope - kSlopeHindranceStarts);
    effect = effect * factor;
    if (effect == CPodFloat(0))
        impassable = true;
    return effect;
}

// True when water is involved, as the feature itself or beneath it, and either of the two has
// effect 0. Without water beneath, a neutral 1 stands in, so the feature alone decides.
bool TerrainMoveRules::WaterBlocks(std::int32_t code, std::int32_t water) const
{
    if (!IsWaterCode(code) && !IsWaterCode(water))
        return false;
    const CPodFloat waterEffect = water == kNoWater ? CPodFloat(1) : GetLayerEffect(water);
    return GetLayerEffect(code) == CPodFloat(0) || waterEffect == CPodFloat(0);
}

// The range spans roads, bridges, ferry and rail; the minor river (55) and stream (56) lie outside
// it.
bool TerrainMoveRules::IsLinearFeatureCode(std::int32_t code)
{
    return code >= kFirstLinearCode && code <= kLastLinearCode;
}

std::uint8_t TerrainMoveRules::ToTableByte(CPodFloat effect)
{
    // Only an effect of exactly 0 may become byte 0. The clamp below lifts very small effects to
    // 1, so slow ground does not turn impassable, and holds everything from 2.55 up at 255. An
    // effect of 0.5 becomes 50.
    if (effect == CPodFloat(0))
        return 0;
    // In 64 bits: 100 x effect would wrap for effects past about 5000.
    const std::int64_t scaled =
        (std::int64_t{effect.GetRaw()} * kTableByteScale + CPodFloat::kOne / 2) >> CPodFloat::kFractionBits;
    return static_cast<std::uint8_t>(std::clamp<std::int64_t>(scaled, 1, kMaxTableByte));
}

// Returns the steepest rise over run to the eight neighbours, rises and falls alike. Neighbours
// beyond the bound columns and rows are skipped, whereas those within the bounds but outside the
// grid count with height 0.
CPodFloat TerrainMoveRules::GetSlope(std::span<const TerrainCell> cells, std::int32_t columns, std::int32_t rows,
                                     std::int32_t boundColumns, std::int32_t boundRows, std::int32_t column,
                                     std::int32_t row, std::int32_t cellSize, std::int32_t diagonalStep)
{
    auto heightOf = [&](std::int32_t c, std::int32_t r) -> std::int32_t {
        if (c < 0 || r < 0 || c >= columns || r >= rows)
            return 0;
        const std::size_t index = static_cast<std::size_t>(c) + static_cast<std::size_t>(r) * static_cast<std::size_t>(columns);
        return index < cells.size() ? cells[index].GetHeight() : 0;
    };
    const std::int32_t height = heightOf(column, row);
    // Over a positive run the slope only grows with the rise (heights stay
    // far inside the fixed-point range), so the steepest neighbour of each
    // run is found by its rise and divided once.
    std::int32_t orthogonalRise = -1;
    // -1 marks that no neighbour of this kind was met; a rise of 0 is a real result.
    std::int32_t diagonalRise = -1;
    for (std::int32_t dy = -1; dy <= 1; ++dy) {
        for (std::int32_t dx = -1; dx <= 1; ++dx) {
            if (dx == 0 && dy == 0)
                continue;
            const std::int32_t c = column + dx;
            const std::int32_t r = row + dy;
            if (c < 0 || r < 0 || c >= boundColumns || r >= boundRows)
                continue;
            const std::int32_t rise = std::abs(heightOf(c, r) - height);
            std::int32_t& steepestRise = dx != 0 && dy != 0 ? diagonalRise : orthogonalRise;
            steepestRise = std::max(steepestRise, rise);
        }
    }
    // With runs of 100 and 141, an orthogonal rise of 20 gives 0.2 and a diagonal rise of 25 about
    // 0.18, so the larger rise need not win.
    if (cellSize > 0 && diagonalStep > 0) {
        CPodFloat steepest(0);
        if (orthogonalRise >= 0)
            steepest = std::max(steepest, CPodFloat(orthogonalRise) / cellSize);
        if (diagonalRise >= 0)
            steepest = std::max(steepest, CPodFloat(diagonalRise) / diagonalStep);
        return steepest;
    }
    // A grid without a proper run divides neighbour by neighbour.
    CPodFloat steepest(0);
    for (std::int32_t dy = -1; dy <= 1; ++dy) {
        for (std::int32_t dx = -1; dx <= 1; ++dx) {
            if (dx == 0 && dy == 0)
                continue;
            const std::int32_t c = column + dx;
            const std::int32_t r = row + dy;
            if (c < 0 || r < 0 || c >= boundColumns || r >= boundRows)
                continue;
            const std::int32_t run = dx != 0 && dy != 0 ? diagonalStep : cellSize;
            const CPodFloat slope = CPodFloat(std::abs(heightOf(c, r) - height)) / run;
            steepest = std::max(steepest, slope);
        }
    }
    return steepest;
}

// Tells whether a cell continues the obstacle found above the cell being sealed, described by
// upCode and upWater. Its own layers must stop movement first; then it must match that obstacle in
// kind.
bool TerrainMoveRules::BlocksLike(const TerrainCell& cell, std::uint8_t value, std::int32_t upCode,
                                  std::int32_t upWater) const
{
    std::int32_t code = kOpenGround;
    std::int32_t water = kNoWater;
    CPodFloat effect = CellMoveEffect(cell, code, water, true);
    // Under a crossing the water decides whether the cell stops a diagonal.
    if (water != kNoWater)
        effect = GetLayerEffect(water);
    if (effect != CPodFloat(0))
        return false;
    // A nonzero byte means the table lets movement through, so the cell is no obstacle. Cells with
    // a crossing number are excepted: their byte may come from the bridge, while the water beneath
    // still continues the river.
    if (value != 0 && cell.GetCrossingNumber() == TerrainCell::kNoCrossing)
        return false;
    // Equal codes match unless they are linear features such as roads. Blocking waters match one
    // another whatever their codes, so a lake continues a river.
    return (code == upCode && !IsLinearFeatureCode(code)) || (WaterBlocks(code, water) && WaterBlocks(upCode, upWater));
}

// Looks for passable cells where an obstacle runs diagonally from the cell above to a cell beside.
// Movement could slip between the two to the diagonal neighbour, so the passable cell is set to 0.
// The table is changed in place, from top to bottom, and must share the cells' row-by-row layout.
void TerrainMoveRules::SealDiagonalGaps(std::span<std::uint8_t> buffer, std::span<const TerrainCell> cells,
                                        std::int32_t columns, std::int32_t rows, int variant) const
{
    // Negative dimensions count as 0. If either span is too short for the grid, the table is left
    // as it was.
    const std::size_t count = static_cast<std::size_t>(std::max(columns, 0)) * static_cast<std::size_t>(std::max(rows, 0));
    if (buffer.size() < count || cells.size() < count)
        return;
    auto at = [columns](std::int32_t column, std::int32_t row) {
        return static_cast<std::size_t>(column) + static_cast<std::size_t>(row) * static_cast<std::size_t>(columns);
    };

    // Starts at row 1 because every test needs the row above.
    for (std::int32_t row = 1; row < rows; ++row) {
        for (std::int32_t column = 0; column < columns; ++column) {
            const std::size_t x = at(column, row);
            if (buffer[x] == 0)
                continue;
            // Bridges and ferries stay open, or sealing would cut the route they carry; in the
            // variant without them they are treated like any other cell.
            if (variant != kVariantWithoutCrossings && cells[x].GetCrossingNumber() >= kFirstBridgeNumber)
                continue;
            const bool onRoad = cells[x].HasLayer(MapLayerCodes::kRoads) || cells[x].HasLayer(MapLayerCodes::kRail);

            const std::size_t up = at(column, row - 1);
            std::int32_t upCode = kOpenGround;
            std::int32_t upWater = kNoWater;
            // The cell above must be closed both by its layers and in the table.
            if (CellMoveEffect(cells[up], upCode, upWater, true) != CPodFloat(0) || buffer[up] != 0)
                continue;
            // A road or rail crossing the gap keeps the cell open, unless water blocks the way.
            if (onRoad && !WaterBlocks(upCode, upWater))
                continue;

            for (const std::int32_t side : {-1, 1}) {
                const std::int32_t sideColumn = column + side;
                if (sideColumn < 0 || sideColumn >= columns)
                    continue;
                const std::size_t beside = at(sideColumn, row);
                const std::size_t diagonal = at(sideColumn, row - 1);
                // If the diagonal cell belongs to the obstacle as well, there is no gap to slip
                // through and nothing is sealed.
                if (BlocksLike(cells[beside], buffer[beside], upCode, upWater)
                    && !BlocksLike(cells[diagonal], buffer[diagonal], upCode, upWater)) {
                    buffer[x] = 0;
                    // One sealed side is enough, as the cell is now closed in every direction.
                    break;
                }
            }
        }
    }
}
