// Spreading a force's fire cover over a side's influence map: footprint,
// range bands, line of sight, height and visibility.

#include "events/CoverageOffsetTable.h"

#include "intel/IntelTestForces.h"
#include "intel/RouteTestSupport.h"
#include "intel/ScenSideIntel.h"
#include "map/Map.h"
#include "map/TerrainFireEffect.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

namespace
{
constexpr std::int32_t kCells = 70;
constexpr std::int32_t kClear = 9999;

class CoverageSpreadTest : public ::testing::Test
{
protected:
    CoverageSpreadTest()
    {
        CoverageOffsetTable::Get().Build(100, CoverageOffsetTable::kBindRadius);
        IntelTestSetUnitEfficiency(force);
        force.SetLocation(CellCentre(35, 35));
        force.SetFrontage(0);
        force.SetDepth(0);
    }
    ~CoverageSpreadTest() override { CoverageOffsetTable::Get().Build(0, 0); }

    void Spread(std::int32_t visibility = kClear, bool enemy = true)
    {
        CoverageOffsetTable::Get().Spread(map.Table(), visibility, intel, force, enemy);
    }
    // The force spread into a map of its own: every cover layer from
    // firstLayer to the last, one after another.
    std::vector<std::uint16_t> SpreadIntoEmptyMap(std::int32_t visibility, bool enemy, int firstLayer)
    {
        ScenSideIntel spread{kCells, kCells};
        CoverageOffsetTable::Get().Spread(map.Table(), visibility, spread, force, enemy);
        std::vector<std::uint16_t> values;
        for (int layer = firstLayer; layer <= ScenSideIntel::kEnemyAntiPersonnelCoverLayer + 2; ++layer)
            values.insert(values.end(), spread.GetLayer(layer), spread.GetLayer(layer) + spread.GetCellCount());
        return values;
    }
    // The spread `layers` reads, once through the table as it stands (with
    // whatever it kept from earlier spreads) and once through a table built
    // afresh: the two must be equal. Returns the fresh one.
    std::vector<std::uint16_t> SpreadAgainAndFromAFreshTable(const std::function<std::vector<std::uint16_t>()>& layers)
    {
        const std::vector<std::uint16_t> repeated = layers();
        CoverageOffsetTable::Get().Build(100, CoverageOffsetTable::kBindRadius);
        std::vector<std::uint16_t> fresh = layers();
        EXPECT_EQ(repeated, fresh) << "the kept spread against a fresh table's";
        return fresh;
    }
    std::uint16_t AntiPersonnel(std::int32_t column, std::int32_t row) const
    {
        return intel.GetLayerValue(ScenSideIntel::kEnemyAntiPersonnelCoverLayer, GridLoc(column, row));
    }

    RouteMap map{kCells, kCells};
    ScenSideIntel intel{kCells, kCells};
    IntelTestPicture force;
};

TEST_F(CoverageSpreadTest, TheUnitsRatingsLeaveItsValuesUnscaled)
{
    ASSERT_EQ(force.ScaleByEfficiency(CPodFloat(0.7), CPodFloat(1.2)), CPodFloat(1));
}

TEST_F(CoverageSpreadTest, AForceWithoutFireChangesNothing)
{
    Spread();
    for (int layer = 0; layer < ScenSideIntel::kLayerCount; ++layer)
        for (std::int32_t index = 0; index < intel.GetCellCount(); ++index)
            ASSERT_EQ(intel.GetLayer(layer)[index], 0) << layer << " " << index;
}

TEST_F(CoverageSpreadTest, FootprintCellsGetTheClosestBandUnthinned)
{
    force.values.antiPersonnel = {500, 400, 300, 200, 100, 50, 20, 10};
    force.values.antiArmour = {70, 0, 0, 0, 0, 0, 0, 0};
    force.values.bombard = 30;
    // Radius 200: an enemy's footprint reaches (200 + 49) / 100 = 2 cells.
    force.SetFrontage(400);
    force.SetDepth(400);
    Spread();
    for (const GridLoc& cell : {GridLoc(35, 35), GridLoc(37, 35), GridLoc(33, 35), GridLoc(35, 33)}) {
        SCOPED_TRACE(cell.column * 100 + cell.row);
        EXPECT_EQ(AntiPersonnel(cell.column, cell.row), 500);
        EXPECT_EQ(intel.GetLayerValue(ScenSideIntel::kEnemyAntiArmourCoverLayer, cell), 70);
        EXPECT_EQ(intel.GetLayerValue(22, cell), 30);
    }
    // The own cover layers stay empty for an enemy.
    EXPECT_EQ(intel.GetLayerValue(17, GridLoc(35, 35)), 0);
    // Past the footprint the fire thins with the line of sight and the band.
    EXPECT_GT(AntiPersonnel(40, 35), 0);
    EXPECT_LT(AntiPersonnel(40, 35), 200);
}

TEST_F(CoverageSpreadTest, NothingReachesBeyondThreeKilometres)
{
    force.values.antiPersonnel.fill(1);
    Spread();
    EXPECT_GE(AntiPersonnel(35 + 29, 35), 1) << "2900 m";
    EXPECT_EQ(AntiPersonnel(35 + 31, 35), 0) << "3100 m";
    EXPECT_EQ(AntiPersonnel(35 + 25, 35 + 25), 0) << "3536 m on the diagonal";
    // Every contribution, however thinned, adds at least 1.
    for (std::int32_t column = 36; column <= 35 + 29; ++column)
        EXPECT_GE(AntiPersonnel(column, 35), 1) << column;
}

// A force whose fire ends at a band spreads, on the cells it reaches, what
// the same force firing farther spreads there: the lines of sight to nearer
// cells never depend on the cells beyond them.
TEST_F(CoverageSpreadTest, FireEndingAtABandLeavesTheNearerCellsAsAFartherReachingForce)
{
    // Uneven ground, so that lines of sight are blocked here and there.
    for (std::int32_t index = 0; index < map.Table().GetCellCount(); ++index)
        map.Table().SetCellHeight(index, 100 + (index * 37) % 23);
    const auto spread = [this](const ScenBaseForce::BandRow& antiPersonnel) {
        force.values.antiPersonnel = antiPersonnel;
        ScenSideIntel layers{kCells, kCells};
        CoverageOffsetTable::Get().Spread(map.Table(), kClear, layers, force, true);
        const std::uint16_t* cells = layers.GetLayer(ScenSideIntel::kEnemyAntiPersonnelCoverLayer);
        return std::vector<std::uint16_t>(cells, cells + layers.GetCellCount());
    };
    // Fire up to 599 m (the band from 300 m), then none; and the same fire
    // going on to the last band.
    const std::vector<std::uint16_t> near = spread({300, 300, 300, 300, 0, 0, 0, 0});
    const std::vector<std::uint16_t> far = spread({300, 300, 300, 300, 300, 300, 300, 300});
    std::int32_t reached = 0;
    for (std::int32_t row = 0; row < kCells; ++row)
        for (std::int32_t column = 0; column < kCells; ++column) {
            const std::int64_t dx = column - 35;
            const std::int64_t dy = row - 35;
            const std::size_t index = static_cast<std::size_t>(row * kCells + column);
            if ((dx * dx + dy * dy) * 10000 < 590 * 590) {
                EXPECT_EQ(near[index], far[index]) << column << "," << row;
                reached += near[index] != 0 ? 1 : 0;
            } else if ((dx * dx + dy * dy) * 10000 > 610 * 610) {
                EXPECT_EQ(near[index], 0) << column << "," << row;
            }
        }
    EXPECT_GT(reached, 20) << "the near fire reaches cells past blocked lines of sight";
}

TEST_F(CoverageSpreadTest, LowerGroundGetsMoreAndHigherGroundLessFire)
{
    force.values.antiPersonnel.fill(1000);
    // The flat map stands at 100; the force fires from 102.
    const auto setHeight = [this](std::int32_t column, std::int32_t row, std::int32_t height) {
        map.Table().SetCellHeight(column + row * map.Table().GetColumnCount(), height);
    };
    setHeight(45, 35, 90);
    setHeight(25, 35, 110);
    Spread();
    const std::int32_t level = AntiPersonnel(35, 45);
    const std::int32_t below = AntiPersonnel(45, 35);
    const std::int32_t above = AntiPersonnel(25, 35);
    ASSERT_GT(level, 100);
    // x 1.2 and x 0.8 of the same weight, each rounded down on its own.
    EXPECT_NEAR(below * 10, level * 12, 12);
    EXPECT_NEAR(above * 10, level * 8, 12);
}

TEST_F(CoverageSpreadTest, WithNoVisibilityOnlyTheFirstStepBeyondTheFootprintIsSeen)
{
    force.values.antiPersonnel.fill(100);
    Spread(0);
    EXPECT_EQ(AntiPersonnel(35, 35), 100);
    EXPECT_GT(AntiPersonnel(36, 35), 0) << "its line of sight passes only the force's own cell";
    EXPECT_EQ(AntiPersonnel(38, 35), 0);
    intel.Clear();
    Spread(kClear);
    EXPECT_GT(AntiPersonnel(38, 35), 0);
}

TEST_F(CoverageSpreadTest, OwnForcesFillTheOwnLayersAndSumsStopAtTheTop)
{
    force.values.antiPersonnel.fill(30000);
    Spread(kClear, false);
    Spread(kClear, false);
    Spread(kClear, false);
    EXPECT_EQ(intel.GetLayerValue(17, GridLoc(35, 35)), ScenSideIntel::kLargestValue)
        << "90000 of cover reads as the most there is, not 24464";
    EXPECT_EQ(AntiPersonnel(35, 35), 0);
}

TEST_F(CoverageSpreadTest, ATableOfAnotherCellSizeSpreadsNothing)
{
    force.values.antiPersonnel.fill(100);
    CoverageOffsetTable::Get().Build(50, CoverageOffsetTable::kBindRadius);
    Spread();
    EXPECT_EQ(AntiPersonnel(35, 35), 0);
}
} // namespace

// Each kind of fire lands on the map as if the force brought that kind
// alone, however far its other kinds reach: anti-armour fire that stops
// short of the anti-personnel fire, bombardment that reaches past it, in the
// middle of the map and by its edge, where part of each reach lies off it.
TEST_F(CoverageSpreadTest, EachKindOfFireLandsAsIfTheForceBroughtItAlone)
{
    for (std::int32_t index = 0; index < map.Table().GetCellCount(); ++index)
        map.Table().SetCellHeight(index, 100 + (index * 37) % 23);
    using Fire = ScenBaseForce::BandRow;
    const Fire antiPersonnel = {600, 500, 400, 300, 0, 0, 0, 0};
    const Fire antiArmour = {200, 150, 100, 0, 0, 0, 0, 0};
    constexpr std::int32_t kBombard = 40;
    constexpr int kFirst = ScenSideIntel::kEnemyAntiPersonnelCoverLayer;
    const auto spread = [this](const Fire& personnel, const Fire& armour, std::int32_t bombard, int layer) {
        force.values.antiPersonnel = personnel;
        force.values.antiArmour = armour;
        force.values.bombard = bombard;
        ScenSideIntel layers{kCells, kCells};
        CoverageOffsetTable::Get().Spread(map.Table(), kClear, layers, force, true);
        const std::uint16_t* cells = layers.GetLayer(layer);
        return std::vector<std::uint16_t>(cells, cells + layers.GetCellCount());
    };
    for (const GridLoc& location : {GridLoc(35, 35), GridLoc(2, 67)}) {
        SCOPED_TRACE(location.column * 100 + location.row);
        force.SetLocation(CellCentre(location.column, location.row));
        const std::vector<std::uint16_t> alone[] = {spread(antiPersonnel, Fire{}, 0, kFirst),
                                                    spread(Fire{}, antiArmour, 0, kFirst + 1),
                                                    spread(Fire{}, Fire{}, kBombard, kFirst + 2)};
        for (int layer = 0; layer < 3; ++layer) {
            SCOPED_TRACE(layer);
            EXPECT_GT(std::count_if(alone[layer].begin(), alone[layer].end(), [](std::uint16_t v) { return v != 0; }),
                      10);
            EXPECT_EQ(spread(antiPersonnel, antiArmour, kBombard, kFirst + layer), alone[layer]);
            EXPECT_EQ(spread(antiPersonnel, antiArmour, 0, kFirst + layer), layer == 2 ? std::vector<std::uint16_t>(
                                                                                              alone[2].size(), 0)
                                                                                        : alone[layer]);
        }
    }
}

// A force spread again with every input equal adds what it added before;
// with any one input changed it adds what a spread of a freshly built table
// (which remembers nothing) adds.
TEST_F(CoverageSpreadTest, ARepeatedSpreadAddsWhatAFreshSpreadAdds)
{
    force.values.antiPersonnel = {900, 800, 700, 600, 500, 400, 300, 200};
    force.values.antiArmour.fill(50);
    force.values.bombard = 40;
    force.SetFrontage(300);
    force.SetDepth(300);
    // Uneven ground, so that lines of sight are blocked here and there.
    for (std::int32_t index = 0; index < map.Table().GetCellCount(); ++index)
        map.Table().SetCellHeight(index, 100 + (index * 37) % 23);
    std::int32_t visibility = kClear;
    bool enemy = true;
    const auto layers = [&] {
        return SpreadIntoEmptyMap(visibility, enemy, ScenSideIntel::kOwnAntiPersonnelCoverLayer);
    };
    const struct
    {
        const char* change;
        bool changesTheSpread;
        std::function<void()> make;
    } cases[] = {
        {"nothing", false, [] {}},
        {"the force moves one cell", true, [&] { force.SetLocation(CellCentre(36, 35)); }},
        {"the force moves within its cell", false, [&] { force.SetLocation(CellCentre(36, 35) + RoutePoint(20, 20)); }},
        {"its fire at one range grows", true, [&] { force.values.antiPersonnel[3] = 650; }},
        {"its bombardment grows", true, [&] { force.values.bombard = 60; }},
        {"its footprint widens", true, [&] { force.SetFrontage(700); }},
        {"the ground under it rises", true, [&] { map.Table().SetCellHeight(36 + 35 * kCells, 140); }},
        {"the visibility falls", true, [&] { visibility = 1500; }},
        {"no visibility at all", true, [&] { visibility = 0; }},
        {"it is spread as an own force", true, [&] { enemy = false; }},
        // Part of its reach then lies off the map.
        {"it moves to the map's corner", true, [&] { force.SetLocation(CellCentre(2, 3)); }},
    };
    std::vector<std::uint16_t> before = layers();
    for (const auto& row : cases) {
        SCOPED_TRACE(row.change);
        row.make();
        const std::vector<std::uint16_t> fresh = SpreadAgainAndFromAFreshTable(layers);
        EXPECT_EQ(fresh != before, row.changesTheSpread);
        before = fresh;
    }
}

// A force whose fire changes while it stands where it stood is spread again
// from how its last spread saw each cell: whatever the change (fire in a
// band it had none in, fire reaching farther or less far than before, fire
// gone and back), it adds what a spread of a freshly built table adds. Uneven
// ground and a short visibility block some lines of sight.
TEST_F(CoverageSpreadTest, NewFireFromWhereTheForceStoodAddsWhatAFreshSpreadAdds)
{
    force.values.antiPersonnel = {900, 800, 0, 0, 500, 0, 0, 0};
    force.values.antiArmour = {50, 40, 0, 0, 0, 0, 0, 0};
    force.values.bombard = 0;
    force.SetFrontage(200);
    force.SetDepth(200);
    for (std::int32_t index = 0; index < map.Table().GetCellCount(); ++index)
        map.Table().SetCellHeight(index, 100 + (index * 37) % 23);
    const std::int32_t visibility = 2500;
    const auto layers = [&] {
        return SpreadIntoEmptyMap(visibility, true, ScenSideIntel::kEnemyAntiPersonnelCoverLayer);
    };
    using Fire = ScenBaseForce::BandRow;
    const struct
    {
        const char* change;
        std::function<void()> make;
    } cases[] = {
        {"its fire in the bands it fired in changes", [&] { force.values.antiPersonnel[1] = 650; }},
        {"it fires in a band within its reach it had no fire in", [&] { force.values.antiPersonnel[2] = 300; }},
        {"its anti-armour fire reaches a band its other fire reached",
         [&] { force.values.antiArmour[4] = 25; }},
        {"its farthest fire falls silent", [&] { force.values.antiPersonnel[4] = 0; }},
        {"its fire reaches farther than ever", [&] { force.values.antiPersonnel[7] = 200; }},
        {"every band halves", [&] {
             for (auto& value : force.values.antiPersonnel)
                 value = static_cast<std::int16_t>(value / 2);
         }},
        {"it only bombards", [&] {
             force.values.antiPersonnel = Fire{};
             force.values.antiArmour = Fire{};
             force.values.bombard = 30;
         }},
        {"its direct fire is back", [&] {
             force.values.antiPersonnel = {900, 800, 0, 0, 500, 0, 0, 0};
             force.values.bombard = 0;
         }},
    };
    std::vector<std::uint16_t> before = layers();
    for (const auto& row : cases) {
        SCOPED_TRACE(row.change);
        row.make();
        const std::vector<std::uint16_t> fresh = SpreadAgainAndFromAFreshTable(layers);
        EXPECT_NE(fresh, before) << "the change reaches the map";
        before = fresh;
    }
}

// Ground that multiplies fire many times over gives weights too large to
// keep with how each cell was seen: the force's next spread with new fire
// works those cells out afresh instead of reading a cut-down weight, and
// adds what a fresh table's spread adds.
TEST_F(CoverageSpreadTest, NewFireOnGroundOfVeryLargeWeightsAddsWhatAFreshSpreadAdds)
{
    map.map->SetHitEffect(kDirectFire, CPodFloat(30));
    map.map->SetHitEffect(kAreaFire, CPodFloat(30));
    force.values.antiPersonnel = {900, 800, 600, 0, 0, 0, 0, 0};
    force.values.antiArmour.fill(0);
    force.values.bombard = 0;
    const auto layers = [&] { return SpreadIntoEmptyMap(kClear, true, ScenSideIntel::kEnemyAntiPersonnelCoverLayer); };
    const std::vector<std::uint16_t> before = layers();
    // Beyond the footprint cells take their band's fire times a weight of
    // more than eight (the footprint's own 900 is not weighted): past what a
    // 16-bit weight of 4096 to the unit reaches.
    const auto antiPersonnelEnd = before.begin() + kCells * kCells;
    EXPECT_GT(*std::max_element(before.begin(), antiPersonnelEnd), 8 * 800);
    force.values.antiPersonnel[1] = 700;
    force.values.antiPersonnel[2] = 500;
    const std::vector<std::uint16_t> fresh = SpreadAgainAndFromAFreshTable(layers);
    EXPECT_NE(fresh, before) << "the change reaches the map";
}

// Sums stop at the top whatever order a spread adds its cells in: a force
// spread onto cells already near the top (and, kept, spread again) gives each
// cell what it held plus the force's amounts, stopped at the largest value,
// as read from the same force spread onto an empty map. Cells at the map's
// edge, where part of the reach lies off the map, are included.
TEST_F(CoverageSpreadTest, SpreadsOntoNearlyFullCellsStopAtTheTopAsSumsOfTheAmounts)
{
    force.values.antiPersonnel = {9000, 8000, 7000, 6000, 5000, 4000, 3000, 2000};
    force.values.antiArmour.fill(30);
    force.values.bombard = 20;
    for (std::int32_t index = 0; index < map.Table().GetCellCount(); ++index)
        map.Table().SetCellHeight(index, 100 + (index * 37) % 23);
    constexpr int kFirst = ScenSideIntel::kEnemyAntiPersonnelCoverLayer;
    for (const GridLoc& location : {GridLoc(35, 35), GridLoc(1, 68)}) {
        SCOPED_TRACE(location.column * 100 + location.row);
        force.SetLocation(CellCentre(location.column, location.row));
        ScenSideIntel alone{kCells, kCells};
        CoverageOffsetTable::Get().Build(100, CoverageOffsetTable::kBindRadius);
        CoverageOffsetTable::Get().Spread(map.Table(), kClear, alone, force, true);

        // What each cell held before: some near the top, some at it, some empty.
        ScenSideIntel full{kCells, kCells};
        const auto before = [](int layer, std::int32_t index) -> std::uint32_t {
            switch ((index + layer) % 4) {
            case 0: return 0;
            case 1: return 60000;
            case 2: return ScenSideIntel::kLargestValue - 1;
            default: return ScenSideIntel::kLargestValue;
            }
        };
        for (int layer = kFirst; layer < kFirst + 3; ++layer)
            for (std::int32_t index = 0; index < full.GetCellCount(); ++index)
                full.AddToCell(layer, index, before(layer, index));
        // Worked out afresh with another table, then added again as kept.
        CoverageOffsetTable::Get().Build(100, CoverageOffsetTable::kBindRadius);
        CoverageOffsetTable::Get().Spread(map.Table(), kClear, full, force, true);
        CoverageOffsetTable::Get().Spread(map.Table(), kClear, full, force, true);

        std::int32_t stopped = 0;
        for (int layer = kFirst; layer < kFirst + 3; ++layer)
            for (std::int32_t index = 0; index < full.GetCellCount(); ++index) {
                const std::uint32_t sum = before(layer, index) + 2u * alone.GetLayer(layer)[index];
                const std::uint32_t expected = std::min<std::uint32_t>(sum, ScenSideIntel::kLargestValue);
                ASSERT_EQ(full.GetLayer(layer)[index], expected) << layer << " " << index;
                stopped += sum > ScenSideIntel::kLargestValue && alone.GetLayer(layer)[index] != 0 ? 1 : 0;
            }
        EXPECT_GT(stopped, 100) << "the case where the top is reached is exercised";
    }
}
