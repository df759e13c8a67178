// Filling a side's influence maps: each unit's values spread over its
// footprint, routing and off-map units, the exchange at the minute step.

#include "intel/ScenSideIntel.h"

#include "forces/ForceTestWorld.h"
#include "intel/IntelTestForces.h"
#include "intel/RouteTestSupport.h"
#include "pod/CPodByteArchive.h"
#include "scenario/ScenSide.h"
#include "tasks/ScenTask.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>


namespace
{
constexpr std::int32_t kSize = 12;

class ScenSideIntelFillTest : public ::testing::Test
{
protected:
    ScenSideIntelFillTest()
    {
        world.scenario->SetEndTime(FPDateTime(ForceTestWorld::kScenarioMinute + 2000));
        own = world.Add<IntelTestUnit>();
        own->SetStatus(kScenForceOnMap);
        own->SetLocation(FPPoint<std::int32_t>(550, 550));
        own->SetFrontage(0);
        own->SetDepth(0);
        IntelTestSetUnitEfficiency(*own);
        enemy = world.AddUnit(world.builder.GetInfantryBattalion(), 300);
        enemy->SetStatus(kScenForceOnMap);
        picture = world.Add<IntelTestPicture>();
        picture->SetRealForce(enemy);
        picture->SetStatus(kScenForceOnMap);
        picture->SetLocation(FPPoint<std::int32_t>(550, 550));
        picture->SetLastKnownLocation(FPPoint<std::int32_t>(550, 550));
        picture->SetFrontage(0);
        picture->SetDepth(0);
        picture->SetQuality(CPodFloat(0.5));
        picture->SetReportingInterval(FPDuration(600));
        picture->SetLastSeenTime(world.scenario->GetCurrentTime());
        IntelTestSetUnitEfficiency(*picture);
    }

    std::uint16_t At(int layer, std::int32_t column, std::int32_t row) const
    {
        return intel.GetLayerValue(layer, GridLoc(column, row));
    }
    std::int32_t CellsWith(int layer) const
    {
        std::int32_t count = 0;
        for (std::int32_t index = 0; index < intel.GetCellCount(); ++index)
            count += intel.GetLayer(layer)[index] != 0 ? 1 : 0;
        return count;
    }

    ForceTestWorld world;
    ScenSideIntel intel{kSize, kSize};
    IntelTestUnit* own = nullptr;
    ScenRealForce* enemy = nullptr;
    IntelTestPicture* picture = nullptr;
};

TEST_F(ScenSideIntelFillTest, AUnitSpreadsEachValueOverItsFootprintSquare)
{
    struct Case
    {
        const char* name;
        std::int32_t frontageAndDepth;
        std::int16_t fire;
        std::int32_t personnel;
        std::int32_t cells;
        std::uint16_t fireEach;
        std::uint16_t personnelEach;
    };
    const Case cases[] = {
        // Radius 0: the whole value on its own cell.
        {"radius 0", 0, 80, 90, 1, 80, 90},
        // Radius 100 on 100 m cells: r = 1, nine cells, each at least 1.
        {"radius 100", 200, 8, 90, 9, 1, 10},
        {"radius 100, no personnel", 200, 0, 0, 9, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        intel.Clear();
        picture->SetFrontage(c.frontageAndDepth);
        picture->SetDepth(c.frontageAndDepth);
        picture->values.antiPersonnel.fill(c.fire);
        picture->SetPersonnel(c.personnel);
        intel.AddEnemyPicture(*picture);
        EXPECT_EQ(CellsWith(7), c.fire != 0 ? c.cells : 0);
        EXPECT_EQ(At(7, 5, 5), c.fireEach);
        EXPECT_EQ(CellsWith(15), c.cells) << "personnel marks every cell, even with none";
        EXPECT_EQ(CellsWith(16), c.cells) << "so does the element count";
        EXPECT_EQ(At(15, 5, 5), c.personnelEach);
        EXPECT_EQ(At(15, 4, 4), c.cells == 9 ? c.personnelEach : 0);
        EXPECT_EQ(CellsWith(5), 0) << "an enemy fills no own layer";
    }
}

TEST_F(ScenSideIntelFillTest, EnemyEquipmentCountsMarkTheirCellsOnlyWhenThereAreAny)
{
    picture->SetFrontage(200);
    picture->SetDepth(200);
    picture->values.afvs = 3;
    picture->values.heavyWeapons = 0;
    intel.AddEnemyPicture(*picture);
    EXPECT_EQ(CellsWith(12), 9);
    EXPECT_EQ(At(12, 6, 6), 1) << "3 over 9 cells, at least 1";
    EXPECT_EQ(CellsWith(14), 0);
}

TEST_F(ScenSideIntelFillTest, OwnUnitsFillTheOwnLayersAndRoutingHalvesThem)
{
    own->values.antiPersonnel.fill(100);
    own->values.armour = 40;
    own->SetPersonnel(0);
    intel.AddOwnForce(*own);
    EXPECT_EQ(At(0, 5, 5), 100);
    EXPECT_EQ(At(3, 5, 5), 40);
    EXPECT_EQ(At(5, 5, 5), 1) << "no personnel still marks the cell";
    EXPECT_EQ(At(6, 5, 5), 1);
    EXPECT_EQ(At(7, 5, 5), 0);
    for (const std::int32_t rout : {kScenRoutRouting, kScenRoutRoutRecovery}) {
        SCOPED_TRACE(rout);
        intel.Clear();
        own->SetRoutStatus(rout);
        intel.AddOwnForce(*own);
        EXPECT_EQ(At(0, 5, 5), 50);
        EXPECT_EQ(At(3, 5, 5), 20);
        EXPECT_EQ(At(6, 5, 5), 1);
    }
}

TEST_F(ScenSideIntelFillTest, AnOwnUnitOffTheMapAddsNothingAndKeepsItsFireFlag)
{
    own->values.antiPersonnel.fill(100);
    own->SetThreatFlag3(true);
    own->SetStatus(kScenForceInactive);
    intel.AddOwnForce(*own);
    EXPECT_EQ(CellsWith(6), 0);
    EXPECT_TRUE(own->GetThreatFlag(3));
    own->SetStatus(kScenForceOnMap);
    intel.AddOwnForce(*own);
    EXPECT_EQ(CellsWith(6), 1);
    EXPECT_FALSE(own->GetThreatFlag(3)) << "the fill resets the fire flag";
}

TEST_F(ScenSideIntelFillTest, RoutingEnemiesAddNothingAndRetreatingOnesHalf)
{
    picture->values.antiPersonnel.fill(100);
    picture->SetPersonnel(50);
    struct Case
    {
        std::int32_t rout;
        std::uint16_t fire;
        std::uint16_t presence;
    };
    const Case cases[] = {{kScenRoutNormal, 100, 50},     {kScenRoutRetreating, 50, 50},
                          {kScenRoutRetreatRecovery, 50, 50}, {kScenRoutRouting, 0, 0},
                          {kScenRoutRoutRecovery, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rout);
        intel.Clear();
        picture->SetRoutStatus(c.rout);
        intel.AddEnemyPicture(*picture);
        EXPECT_EQ(At(7, 5, 5), c.fire);
        EXPECT_EQ(At(16, 5, 5), c.presence);
    }
}

TEST_F(ScenSideIntelFillTest, AStalePictureIsForgottenAndAddsNothing)
{
    picture->SetPersonnel(50);
    picture->SetReportingInterval(FPDuration(2));
    picture->SetLastSeenTime(world.scenario->GetCurrentTime() - FPDuration(10));
    intel.AddEnemyPicture(*picture);
    EXPECT_EQ(picture->GetStatus(), kScenForceInactive);
    EXPECT_EQ(CellsWith(16), 0);
}

TEST_F(ScenSideIntelFillTest, AFootprintWiderThanTheTableSpreadsAsThinlyAsItsSquare)
{
    // Radius 3000 m: 30 cells, beyond the 26 of the divisor table. Its
    // divisor is 61 x 61 = 3721, so 7442 men give 2 a cell.
    picture->SetFrontage(6000);
    picture->SetDepth(6000);
    picture->SetPersonnel(7442);
    intel.AddEnemyPicture(*picture);
    EXPECT_EQ(At(15, 5, 5), 2);
    EXPECT_EQ(CellsWith(15), kSize * kSize) << "clipped to the grid";
}

TEST_F(ScenSideIntelFillTest, AStackOfUnitsSaturatesInsteadOfWrapping)
{
    own->SetPersonnel(30000);
    for (int i = 0; i < 3; ++i)
        intel.AddOwnForce(*own);
    EXPECT_EQ(At(5, 5, 5), ScenSideIntel::kLargestValue) << "90000 men read as the most there is, not 24464";
}

TEST_F(ScenSideIntelFillTest, QueriesSeeTheNextMapOnlyAfterTheSideStep)
{
    auto* side = world.Add<ScenSide>();
    side->GetSideIntel().Resize(kSize, kSize);
    side->GetNextSideIntel().Resize(kSize, kSize);
    own->SetPersonnel(40);
    side->GetNextSideIntel().AddOwnForce(*own);
    EXPECT_EQ(side->GetSideIntel().GetLayer6SumNear(GridLoc(5, 5), 0), 0) << "before the first side step";
    side->StepMinute();
    EXPECT_EQ(side->GetSideIntel().GetLayer6SumNear(GridLoc(5, 5), 0), 40);
    EXPECT_EQ(side->GetNextSideIntel().GetLayer6SumNear(GridLoc(5, 5), 0), 0) << "the new next map is cleared";
    EXPECT_EQ(side->GetNextSideIntel().GetCellCount(), kSize * kSize);
}
} // namespace

namespace
{
// The cell collections' test of the side's own attacks.
TEST_F(ScenSideIntelFillTest, CellsNearAnOwnAttackAreLeftOutOfTheCollections)
{
    auto* side = world.Add<ScenSide>();
    side->GetSideIntel().Resize(kSize, kSize);
    ScenSideIntel& map = side->GetSideIntel();
    auto* attack = world.Add<ScenTask>();
    attack->SetLocation(GridLoc(2, 2).GetCentre());
    attack->SetFrontage(200);
    side->AddOffensiveTask(attack);
    // Within the half diagonal (70) plus half the frontage (100) of the attack.
    EXPECT_TRUE(side->IsNearOffensiveTask(GridLoc(3, 2).GetCentre(), GridLoc::GetHalfDiagonal()));
    EXPECT_FALSE(side->IsNearOffensiveTask(GridLoc(4, 2).GetCentre(), GridLoc::GetHalfDiagonal()));
    for (const GridLoc& cell : {GridLoc(2, 2), GridLoc(3, 2), GridLoc(8, 8)})
        map.SetLayerValue(16, cell, 1);
    ScenSideIntel::CellList found;
    map.CollectCellsWithLayer16(GridLoc(5, 5), 0, 1000, found, true);
    EXPECT_EQ(found, (ScenSideIntel::CellList{GridLoc(8, 8)}));
    found.clear();
    map.CollectCellsWithLayer16(GridLoc(5, 5), 0, 1000, found, false);
    EXPECT_EQ(found.size(), 3U);
    // The block test: a cell next to an attack's cell is near it, unless that
    // neighbour lies next to a cell already listed.
    EXPECT_TRUE(side->IsCellNearOffensiveTask(GridLoc(4, 4).GetCentre(), nullptr));
    const ScenSideIntel::CellList listed = {GridLoc(2, 2)};
    EXPECT_FALSE(side->IsCellNearOffensiveTask(GridLoc(4, 4).GetCentre(), &listed));
}
} // namespace

namespace
{
// On a scenario bound to a map, own units also spread their fire cover;
// a routing unit covers nothing.
TEST_F(ScenSideIntelFillTest, ARoutingOwnUnitAddsHalfItsValuesAndNoFireCover)
{
    RouteMap map(kSize, kSize);
    world.scenario->SetMap(map.map);
    ASSERT_NE(ScenScenario::GetTerrainTable(), nullptr);
    own->values.antiPersonnel.fill(100);
    intel.AddOwnForce(*own);
    EXPECT_EQ(At(17, 5, 5), 100) << "the unit's own cell gets its closest fire";
    EXPECT_GT(At(17, 8, 5), 0);
    intel.Clear();
    own->SetRoutStatus(kScenRoutRouting);
    intel.AddOwnForce(*own);
    EXPECT_EQ(At(0, 5, 5), 50);
    EXPECT_EQ(CellsWith(17), 0);
    world.scenario->SetMap(nullptr);
}
// A row of amounts added at once gives each cell what adding them one by one
// gives: the sum, stopping at the largest value, every cell of the row (as
// many as fill whole groups of lanes and the rest after them) and none
// beside it; the row, which crosses a clearing run's end, is gone after
// clearing.
TEST(ScenSideIntelRowTest, ARowAddsEachAmountStoppingAtTheTopAndIsClearedWithItsRuns)
{
    constexpr std::uint32_t kTop = ScenSideIntel::kLargestValue;
    const struct
    {
        std::uint32_t before;
        std::uint32_t amount;
    } cells[] = {{0, 0},         {0, 7},         {100, 0},       {kTop - 1, 1},  {kTop - 1, 2},
                 {kTop, 0},      {kTop, kTop},   {60000, 10000}, {60000, 5535},  {60000, 5534},
                 {1, kTop},      {0, kTop},      {32768, 32768}, {32767, 32768}, {5, 6},
                 {kTop - 7, 3},  {40000, 40000}, {0, 1},         {9, 9}};
    constexpr int kLayer = ScenSideIntel::kEnemyAntiArmourCoverLayer;
    constexpr std::int32_t kFirst = 120;
    constexpr auto kCount = static_cast<std::int32_t>(std::size(cells));
    ScenSideIntel map(301, 3);
    ScenSideIntel oneByOne(301, 3);
    std::vector<std::uint16_t> amounts;
    for (std::int32_t k = 0; k < kCount; ++k) {
        const auto& cell = cells[static_cast<std::size_t>(k)];
        map.SetLayerValue(kLayer, map.GetCellOfIndex(kFirst + k), static_cast<std::uint16_t>(cell.before));
        oneByOne.AddToCell(kLayer, kFirst + k, cell.before);
        oneByOne.AddToCell(kLayer, kFirst + k, cell.amount);
        amounts.push_back(static_cast<std::uint16_t>(cell.amount));
    }
    map.AddToRow(kLayer, kFirst, amounts.data(), kCount);
    for (std::int32_t index = 0; index < map.GetCellCount(); ++index) {
        ASSERT_EQ(map.GetLayer(kLayer)[index], oneByOne.GetLayer(kLayer)[index]) << index;
        if (index >= kFirst && index < kFirst + kCount) {
            const auto& cell = cells[static_cast<std::size_t>(index - kFirst)];
            ASSERT_EQ(map.GetLayer(kLayer)[index], std::min(cell.before + cell.amount, kTop)) << index;
        } else {
            ASSERT_EQ(map.GetLayer(kLayer)[index], 0) << index;
        }
    }
    map.Clear();
    for (std::int32_t index = 0; index < map.GetCellCount(); ++index)
        ASSERT_EQ(map.GetLayer(kLayer)[index], 0) << index;

    // Amounts kept a byte each add the same as the same amounts two bytes
    // each, stopping at the top alike: each cell's amount taken to a byte.
    ScenSideIntel wide(301, 3);
    ScenSideIntel narrow(301, 3);
    std::vector<std::uint16_t> wideAmounts;
    std::vector<std::uint8_t> narrowAmounts;
    for (std::int32_t k = 0; k < kCount; ++k) {
        const auto& cell = cells[static_cast<std::size_t>(k)];
        const auto amount = static_cast<std::uint8_t>(std::min<std::uint32_t>(cell.amount, 255));
        wide.SetLayerValue(kLayer, wide.GetCellOfIndex(kFirst + k), static_cast<std::uint16_t>(cell.before));
        narrow.SetLayerValue(kLayer, narrow.GetCellOfIndex(kFirst + k), static_cast<std::uint16_t>(cell.before));
        wideAmounts.push_back(amount);
        narrowAmounts.push_back(amount);
    }
    wide.AddToRow(kLayer, kFirst, wideAmounts.data(), kCount);
    narrow.AddToRow(kLayer, kFirst, narrowAmounts.data(), kCount);
    for (std::int32_t k = 0; k < kCount; ++k) {
        const auto& cell = cells[static_cast<std::size_t>(k)];
        ASSERT_EQ(narrow.GetLayer(kLayer)[kFirst + k], wide.GetLayer(kLayer)[kFirst + k]) << k;
        ASSERT_EQ(narrow.GetLayer(kLayer)[kFirst + k],
                  std::min(cell.before + std::min<std::uint32_t>(cell.amount, 255), kTop))
            << k;
    }
}

// Clearing visits only what was written since the last clearing: values
// written far apart, at the grid's first and last cells and across the
// end of a row, in any layer and by either way of writing, are all gone
// after one clearing, and a second round of writes is cleared as well.
TEST(ScenSideIntelClearTest, EveryWrittenCellOfAnyLayerReadsZeroAfterClearing)
{
    ScenSideIntel map(301, 203);
    const GridLoc cells[] = {{0, 0}, {300, 202}, {300, 7}, {0, 8}, {150, 101}, {17, 190}};
    const auto everyCellIsZero = [&map] {
        for (int layer = 0; layer < ScenSideIntel::kLayerCount; ++layer)
            for (std::int32_t index = 0; index < map.GetCellCount(); ++index)
                if (map.GetLayer(layer)[index] != 0)
                    return false;
        return true;
    };
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        int layer = round;
        for (const GridLoc& cell : cells) {
            map.AddToCell(layer, map.GetCellIndex(cell), 40);
            map.SetLayerValue((layer + 11) % ScenSideIntel::kLayerCount, cell, 7);
            layer = (layer + 5) % ScenSideIntel::kLayerCount;
        }
        ASSERT_FALSE(everyCellIsZero());
        map.Clear();
        EXPECT_TRUE(everyCellIsZero());
    }
    // A copy clears what the original had written.
    map.AddToCell(22, map.GetCellIndex(GridLoc(299, 202)), 3);
    ScenSideIntel copy = map;
    copy.Clear();
    EXPECT_EQ(copy.GetLayerValue(22, GridLoc(299, 202)), 0);
    EXPECT_EQ(map.GetLayerValue(22, GridLoc(299, 202)), 3);
}

// Clearing goes by the groups of layers a run was written in: a cell of any
// one layer, written by adding, by setting or by a load, is gone after one
// clearing, whatever the other layers of its run hold, and a run written in
// one group leaves no value behind in another group's layers.
TEST(ScenSideIntelClearTest, ACellOfEachLayerWrittenEachWayIsGoneAfterClearing)
{
    const GridLoc cell(130, 3);
    for (int layer = 0; layer < ScenSideIntel::kLayerCount; ++layer)
        for (int way = 0; way < 3; ++way) {
            SCOPED_TRACE(std::to_string(layer) + " way " + std::to_string(way));
            ScenSideIntel map(200, 5);
            // Another group's layer written elsewhere in the same run.
            map.AddToCell((layer + 12) % ScenSideIntel::kLayerCount, map.GetCellIndex(GridLoc(129, 3)), 5);
            if (way == 0) {
                map.AddToCell(layer, map.GetCellIndex(cell), 9);
            } else if (way == 1) {
                map.SetLayerValue(layer, cell, 9);
            } else {
                ScenSideIntel stored(200, 5);
                stored.SetLayerValue(layer, cell, 9);
                CPodByteArchive out(1, nullptr);
                stored.Serialize(out);
                const std::vector<std::uint8_t> bytes = out.GetBytes();
                CPodByteArchive in(bytes.data(), bytes.size(), 1, nullptr);
                map.Serialize(in);
                ASSERT_TRUE(map.ApplyStored(200, 5));
            }
            ASSERT_EQ(map.GetLayerValue(layer, cell), 9);
            map.Clear();
            for (int any = 0; any < ScenSideIntel::kLayerCount; ++any)
                for (std::int32_t index = 0; index < map.GetCellCount(); ++index)
                    ASSERT_EQ(map.GetLayer(any)[index], 0) << any << " " << index;
        }
}
} // namespace
