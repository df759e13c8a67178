#include "map/TerrainMoveRules.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace
{
using MoveRulesLayer = std::pair<std::int32_t, std::int32_t>; // layer code, percent

TerrainCell MakeCell(std::initializer_list<MoveRulesLayer> layers, std::int32_t height = 0)
{
    TerrainCell cell;
    for (const MoveRulesLayer& layer : layers)
        cell.SetLayer(layer.first, layer.second);
    cell.SetHeight(height);
    return cell;
}

// Effects that tell the rules apart: rivers stop, marsh is worse than woods,
// highways are closed to this movement type.
TerrainMoveRules::LayerEffects MakeEffects()
{
    TerrainMoveRules::LayerEffects effects{};
    effects.fill(CPodFloat(1));
    effects[5] = 0.25;  // Marsh
    effects[13] = 0.5;  // Woods
    effects[12] = 0.75; // Light Woods
    effects[17] = 0.6;  // City
    effects[18] = 0.7;  // Town
    effects[23] = 0;    // Fort
    effects[9] = effects[10] = 0; // Lake, Major River
    effects[55] = 0;    // Minor River
    effects[56] = 0.8;  // Stream
    effects[60] = 0.5;  // Dike
    effects[42] = 0;    // Highway
    effects[43] = 0.9;  // Road
    effects[48] = 0.85; // Lt Bridge
    return effects;
}

const TerrainMoveRules kFootRules(TerrainMoveRules::kFoot, MakeEffects(), CPodFloat(1));
const TerrainMoveRules kWheeledRules(TerrainMoveRules::kWheeled, MakeEffects(), CPodFloat(1));

std::vector<std::uint8_t> BytesOf(const TerrainMoveRules& rules, const std::vector<TerrainCell>& cells)
{
    std::vector<std::uint8_t> bytes;
    for (const TerrainCell& cell : cells) {
        std::int32_t code = TerrainMoveRules::kOpenGround;
        std::int32_t water = TerrainMoveRules::kNoWater;
        bytes.push_back(TerrainMoveRules::ToTableByte(rules.CellMoveEffect(cell, code, water, true)));
    }
    return bytes;
}
} // namespace

TEST(TerrainMoveRulesTest, CellEffectAndTheLayerThatDecides)
{
    struct Case
    {
        const char* name;
        TerrainCell cell;
        bool withRoads;
        std::int32_t raw; // expected effect, raw fixed point
        std::int32_t code;
        std::int32_t water;
    };
    const Case cases[] = {
        {"open ground", MakeCell({}), true, 4096, 2, 2},
        // Marsh (worse) counts first and names the cell; 34 % open ground:
        // (0.25 x 33 + 0.5 x 33 + 1.0 x 34) / 100.
        {"33 woods, 33 marsh", MakeCell({{13, 33}, {5, 33}}), true, (1024 * 33 + 2048 * 33 + 4096 * 34) / 100, 5, 2},
        // Only what fits into the cell counts, worst first: the woods fill it.
        {"100 woods, 67 light woods", MakeCell({{13, 100}, {12, 67}}), true, 2048, 13, 2},
        {"67 light woods", MakeCell({{12, 67}}), true, (3072 * 67 + 4096 * 33) / 100, 12, 2},
        {"dike and stream scale mixed ground", MakeCell({{60, 100}, {56, 100}}), true, 1638, 2, 2},
        {"built-up before ground", MakeCell({{18, 100}, {13, 100}}), true, CPodFloat(0.7).GetRaw(), 18, 2},
        {"fort before city", MakeCell({{17, 100}, {23, 100}}), true, 0, 23, 2},
        // A highway closed to this movement does not decide; the road does.
        {"closed highway passed over", MakeCell({{42, 100}, {43, 100}, {13, 100}}), true, CPodFloat(0.9).GetRaw(), 43, 2},
        {"closed highway alone", MakeCell({{42, 100}, {13, 100}}), true, 2048, 13, 2},
        {"roads left out", MakeCell({{43, 100}, {13, 100}}), false, 2048, 13, 2},
        {"river before road", MakeCell({{43, 100}, {10, 100}}), true, 0, 10, 2},
        {"lake counts as river", MakeCell({{9, 100}}), true, 0, 10, 2},
        {"minor river", MakeCell({{55, 100}}), true, 0, 55, 2},
        {"bridge over a river", MakeCell({{10, 100}, {48, 100}}), true, CPodFloat(0.85).GetRaw(), 48, 10},
        {"bridge over dry ground", MakeCell({{48, 100}}), true, CPodFloat(0.85).GetRaw(), 48, 2},
        // A crossing point is no bridge: the river still decides.
        {"crossing point in a river", MakeCell({{55, 100}, {50, 100}}), true, 0, 55, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::int32_t code = TerrainMoveRules::kOpenGround;
        std::int32_t water = TerrainMoveRules::kNoWater;
        EXPECT_EQ(kFootRules.CellMoveEffect(c.cell, code, water, c.withRoads).GetRaw(), c.raw);
        EXPECT_EQ(code, c.code);
        EXPECT_EQ(water, c.water);
    }
}

TEST(TerrainMoveRulesTest, EqualEffectsCountInCodeOrder)
{
    TerrainMoveRules::LayerEffects effects = MakeEffects();
    effects[12] = effects[13] = 0.5; // Light Woods and Woods alike
    const TerrainMoveRules rules(TerrainMoveRules::kFoot, effects, CPodFloat(1));
    std::int32_t code = TerrainMoveRules::kOpenGround;
    std::int32_t water = TerrainMoveRules::kNoWater;
    rules.CellMoveEffect(MakeCell({{13, 67}, {12, 67}}), code, water, true);
    EXPECT_EQ(code, 12); // counted first with 67; the woods get only the 33 left
}

TEST(TerrainMoveRulesTest, SlopeHindrance)
{
    const TerrainCell open = MakeCell({});
    const TerrainCell road = MakeCell({{43, 100}});
    const TerrainCell bridge = MakeCell({{48, 100}});
    struct Case
    {
        const char* name;
        const TerrainMoveRules& rules;
        const TerrainCell& cell;
        std::int32_t rise; // metres over 100 m
        std::int32_t raw;
        bool impassable;
    };
    const Case cases[] = {
        {"foot, slope 0.1 exactly", kFootRules, open, 10, 4096, false},
        {"foot, slope 0.9 keeps half", kFootRules, open, 90, 2048, false},
        {"foot, slope 1.8 closes", kFootRules, open, 180, 0, true},
        {"wheeled, slope 0.4 closes", kWheeledRules, open, 40, 0, true},
        {"wheeled, slope 0.6 closes", kWheeledRules, open, 60, 0, true},
        // On a road a slope counts at most 0.3: (0.4 - 0.3) / 0.3 of the effect.
        {"wheeled, road at slope 0.6", kWheeledRules, road, 60, (4096 * 409 / 1228) * 3686 / 4096, false},
        {"wheeled, bridge ignores slope", kWheeledRules, bridge, 90, CPodFloat(0.85).GetRaw(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::int32_t code = TerrainMoveRules::kOpenGround;
        std::int32_t water = TerrainMoveRules::kNoWater;
        const CPodFloat effect = c.rules.CellMoveEffect(c.cell, code, water, true);
        bool impassable = false;
        EXPECT_EQ(c.rules.ApplySlope(effect, CPodFloat::FromRatio(c.rise, 100), c.cell, impassable).GetRaw(), c.raw);
        EXPECT_EQ(impassable, c.impassable);
    }
}

TEST(TerrainMoveRulesTest, AnImpassableCellIsNotMadeImpassableBySlope)
{
    bool impassable = false;
    EXPECT_EQ(kWheeledRules.ApplySlope(CPodFloat(0), CPodFloat(1), MakeCell({}), impassable), CPodFloat(0));
    EXPECT_FALSE(impassable);
}

TEST(TerrainMoveRulesTest, TableBytes)
{
    const std::pair<CPodFloat, int> cases[] = {
        {CPodFloat(0), 0},       {CPodFloat(1), 100},       {CPodFloat(0.86), 86},
        {CPodFloat(0.004), 1},   {CPodFloat(0.005), 1},     {CPodFloat(0.125), 13},
        {CPodFloat(2.545), 254}, {CPodFloat(2.55), 255},
        // Beyond what a byte holds: clamped, never wrapped.
        {CPodFloat(2.6), 255},   {CPodFloat(3), 255},       {CPodFloat(6000), 255},
        {CPodFloat::FromRaw(INT32_MAX), 255},
    };
    for (const auto& [effect, byte] : cases)
        EXPECT_EQ(TerrainMoveRules::ToTableByte(effect), byte) << effect.ToDouble();
}

TEST(TerrainMoveRulesTest, SlopeIsTheSteepestNeighbourInsideTheBounds)
{
    // 3 x 3 heights around the centre (1, 1) at 100 m.
    std::vector<TerrainCell> cells(9, MakeCell({}, 100));
    cells[5].SetHeight(130); // east: 30 / 100
    cells[8].SetHeight(241); // south-east: 141 / 141
    EXPECT_EQ(TerrainMoveRules::GetSlope(cells, 3, 3, 3, 3, 1, 1, 100, 141), CPodFloat(1));
    // Bounds of two columns or rows leave the south-east corner out.
    EXPECT_EQ(TerrainMoveRules::GetSlope(cells, 3, 3, 2, 3, 1, 1, 100, 141), CPodFloat(0));
    EXPECT_EQ(TerrainMoveRules::GetSlope(cells, 3, 3, 3, 2, 1, 1, 100, 141), CPodFloat::FromRatio(30, 100));
    // Bounds past the grid read height 0 there.
    EXPECT_EQ(TerrainMoveRules::GetSlope(cells, 3, 3, 4, 3, 2, 1, 100, 141), CPodFloat::FromRatio(130, 100));
    const std::vector<TerrainCell> single(1, MakeCell({}, 500));
    EXPECT_EQ(TerrainMoveRules::GetSlope(single, 1, 1, 1, 1, 0, 0, 100, 141), CPodFloat(0));
}

// The steepest of the eight neighbours decides, whichever run it lies over:
// a smaller rise over the short run can beat a larger one over the diagonal.
TEST(TerrainMoveRulesTest, SlopeComparesNeighboursAcrossBothRuns)
{
    struct Case
    {
        const char* name;
        std::vector<std::int32_t> heights; // 3 x 3, row by row
        CPodFloat expected;
    };
    const std::vector<Case> cases{
        {"orthogonal beats larger diagonal", {0, 200, 0, 100, 100, 100, 0, 100, 240}, CPodFloat::FromRatio(100, 100)},
        {"diagonal beats smaller orthogonal", {400, 100, 100, 100, 100, 150, 100, 100, 100},
         CPodFloat::FromRatio(300, 141)},
        {"lower and higher neighbours count alike", {500, 500, 500, 500, 500, 500, 500, 430, 500},
         CPodFloat::FromRatio(70, 100)},
        {"largest orthogonal of several", {500, 520, 500, 560, 500, 490, 500, 545, 500}, CPodFloat::FromRatio(60, 100)},
        {"flat", {7, 7, 7, 7, 7, 7, 7, 7, 7}, CPodFloat(0)},
    };
    for (const Case& c : cases) {
        std::vector<TerrainCell> cells;
        for (std::int32_t height : c.heights)
            cells.push_back(MakeCell({}, height));
        EXPECT_EQ(TerrainMoveRules::GetSlope(cells, 3, 3, 3, 3, 1, 1, 100, 141), c.expected) << c.name;
    }
    // From a corner only the neighbours inside the grid count: here the one
    // diagonal beats the two orthogonal ones.
    std::vector<TerrainCell> corner(9, MakeCell({}, 0));
    corner[1].SetHeight(50);
    corner[3].SetHeight(20);
    corner[4].SetHeight(200);
    EXPECT_EQ(TerrainMoveRules::GetSlope(corner, 3, 3, 3, 3, 0, 0, 100, 141), CPodFloat::FromRatio(200, 141));
}

TEST(TerrainMoveRulesTest, WaterBlocksAndLinearFeatures)
{
    EXPECT_TRUE(kFootRules.WaterBlocks(10, 2));
    EXPECT_TRUE(kFootRules.WaterBlocks(48, 55)); // a bridge over a closed river
    EXPECT_FALSE(kFootRules.WaterBlocks(56, 2)); // the stream is passable
    EXPECT_FALSE(kFootRules.WaterBlocks(23, 2)); // closed, but no water
    EXPECT_FALSE(kFootRules.WaterBlocks(2, 2));
    EXPECT_FALSE(TerrainMoveRules::IsLinearFeatureCode(40));
    EXPECT_TRUE(TerrainMoveRules::IsLinearFeatureCode(41));
    EXPECT_TRUE(TerrainMoveRules::IsLinearFeatureCode(53));
    EXPECT_FALSE(TerrainMoveRules::IsLinearFeatureCode(54));
}

TEST(TerrainMoveRulesTest, SealingDiagonalGaps)
{
    const TerrainCell dry = MakeCell({});
    const TerrainCell river = MakeCell({{10, 100}});
    const TerrainCell fort = MakeCell({{23, 100}});
    const TerrainCell roadOnly = MakeCell({{43, 100}});
    const TerrainCell bridge = MakeCell({{48, 100}});
    struct Case
    {
        const char* name;
        std::vector<TerrainCell> cells; // 2 x 2, row-major
        int variant;
        std::vector<std::uint8_t> expected;
    };
    const Case cases[] = {
        // The river runs (1,0) - (0,1): a path from (0,0) to (1,1) would slip through.
        {"river down to the left", {dry, river, river, dry}, 0, {100, 0, 0, 0}},
        {"river down to the right", {river, dry, dry, river}, 0, {0, 100, 0, 0}},
        // With the corner wet as well there is no gap to close.
        {"river bend", {river, river, river, dry}, 0, {0, 0, 0, 100}},
        // A fort and a river do not make one line.
        {"different obstacles", {dry, river, fort, dry}, 0, {100, 0, 0, 100}},
        // Two cells of one closed area (not a line) do.
        {"one area", {dry, fort, fort, dry}, 0, {100, 0, 0, 0}},
        // A road through the gap keeps it open, unless water closes it.
        {"road past a fort", {dry, fort, fort, roadOnly}, 0, {100, 0, 0, 90}},
        {"road past a river", {dry, river, river, roadOnly}, 0, {100, 0, 0, 0}},
        // Bridges are never closed, except where there are none.
        {"bridge", {dry, river, river, bridge}, 0, {100, 0, 0, 85}},
        {"bridge without crossings", {dry, river, river, bridge}, 1, {100, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::uint8_t> bytes = BytesOf(kFootRules, c.cells);
        kFootRules.SealDiagonalGaps(bytes, c.cells, 2, 2, c.variant);
        EXPECT_EQ(bytes, c.expected);
    }
}

TEST(TerrainMoveRulesTest, SealingFollowsAStaircaseRiverAcrossTheGrid)
{
    // A river from the top-right to the bottom-left corner of a 4 x 4 grid:
    // the cell below-right of every step closes, nothing else does.
    const TerrainCell dry = MakeCell({});
    const TerrainCell river = MakeCell({{55, 100}});
    std::vector<TerrainCell> cells(16, dry);
    for (int i = 0; i < 4; ++i)
        cells[static_cast<std::size_t>(3 - i + i * 4)] = river;
    std::vector<std::uint8_t> bytes = BytesOf(kWheeledRules, cells);
    kWheeledRules.SealDiagonalGaps(bytes, cells, 4, 4, 0);
    const std::vector<std::uint8_t> expected = {
        100, 100, 100, 0,
        100, 100, 0,   0,
        100, 0,   0,   100,
        0,   0,   100, 100,
    };
    EXPECT_EQ(bytes, expected);
}

TEST(TerrainMoveRulesTest, SealingIgnoresABufferThatDoesNotFitTheGrid)
{
    const std::vector<TerrainCell> cells(4, MakeCell({{10, 100}}));
    std::vector<std::uint8_t> bytes(3, 100);
    kFootRules.SealDiagonalGaps(bytes, cells, 2, 2, 0);
    EXPECT_EQ(bytes, std::vector<std::uint8_t>(3, 100));
}
