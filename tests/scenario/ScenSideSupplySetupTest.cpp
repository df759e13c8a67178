// The side ties its on-map units to the bases they draw on and stocks the
// bases' depots for the start of play; each unit finds its base along its
// chains of command.

#include "forcegroups/ForceGroupTestWorld.h"

#include "scenario/ScenTestSupport.h"

#include "allocation/DetermineStockRequirementsFunction.h"
#include "map/MapMovementTable.h"
#include "scenario/ScenSide.h"
#include "supply/ScenSupplyEntryPoint.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// The force-group world's six units with two bases: one under the 1st
// brigade and one directly under the division. No map is bound, so no base
// counts as connected and only the last pass of the search finds one.
class ScenSideSupplySetupTest : public ::testing::Test
{
public:
    ScenSideSupplySetupTest()
    {
        brigadeBase = world.NewUnit(world.baseEstab, "Brigade Base", 150);
        ForceGroupTestWorld::Subordinate(world.brigade1, brigadeBase);
        corpsBase = world.NewUnit(world.baseEstab, "Corps Base", 150);
        ForceGroupTestWorld::Subordinate(world.division, corpsBase);
        side = world.Add<ScenSide>();
        side->SetEstabSide(world.builder.GetSide());
        for (ScenRealForce* unit : AllUnits()) {
            side->AddForce(unit);
            unit->SetSide(side);
        }
    }

    std::vector<ScenRealForce*> AllUnits() const
    {
        return {world.division, world.brigade2, world.battery, world.brigade1,
                world.infantry, world.tanks,    brigadeBase,   corpsBase};
    }

    void BuildTrees()
    {
        side->RebuildForceGroup(false);
        side->DetermineOnMapForceGroup();
    }

    static std::string Names(const CPodVector<CPodIDPtr<ScenRealForce>>& units)
    {
        std::string text;
        for (const CPodIDPtr<ScenRealForce>& unit : units)
            text += (text.empty() ? "" : ", ") + unit->GetName();
        return text;
    }

    ForceGroupTestWorld world;
    ScenRealForce* brigadeBase = nullptr;
    ScenRealForce* corpsBase = nullptr;
    ScenSide* side = nullptr;
};

TEST_F(ScenSideSupplySetupTest, EveryOnMapUnitDrawsOnTheNearestBaseOfItsChain)
{
    BuildTrees();
    for (ScenRealForce* unit : AllUnits())
        unit->SetSupplyEntryPoint(world.Add<ScenSupplyEntryPoint>());
    side->DetermineBasesForOnMapUnits();
    // Twice: no unit is listed twice.
    side->DetermineBasesForOnMapUnits();

    struct Case
    {
        ScenRealForce* unit;
        ScenRealForce* base;
    };
    const Case cases[] = {
        {world.division, corpsBase},    {world.brigade2, corpsBase},  {world.battery, corpsBase},
        {world.brigade1, brigadeBase},  {world.infantry, brigadeBase}, {world.tanks, brigadeBase},
        {brigadeBase, corpsBase},       {corpsBase, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.unit->GetName());
        EXPECT_EQ(c.unit->GetBase(), c.base);
        EXPECT_EQ(c.unit->GetSupplyEntryPoint(), nullptr);
        EXPECT_EQ(c.unit->GetSupplyState(), c.base == nullptr ? 2 : 0);
    }
    EXPECT_EQ(Names(corpsBase->GetDepot().GetDrawingUnits()), "Division, 2nd Brigade, Battery, Brigade Base");
    EXPECT_EQ(Names(brigadeBase->GetDepot().GetDrawingUnits()), "1st Brigade, Infantry, Tanks");
}

// The corps base serves the head itself: the only base it could find is
// itself, so it keeps none and is cut off.
TEST_F(ScenSideSupplySetupTest, ABaseThatFindsOnlyItselfKeepsNoBase)
{
    BuildTrees();
    corpsBase->SetBase(brigadeBase);
    corpsBase->SetSupplyEntryPoint(world.Add<ScenSupplyEntryPoint>());
    EXPECT_EQ(corpsBase->FindSupplyBase(false, false), nullptr);
    side->DetermineBasesForOnMapUnits();
    EXPECT_EQ(corpsBase->GetBase(), nullptr);
    EXPECT_EQ(corpsBase->GetSupplyEntryPoint(), nullptr);
    EXPECT_EQ(corpsBase->GetSupplyState(), 2);
    EXPECT_EQ(Names(corpsBase->GetDepot().GetDrawingUnits()).find("Corps Base"), std::string::npos);
}

TEST_F(ScenSideSupplySetupTest, ATreeWithoutBasesIsLeftAlone)
{
    corpsBase->SetStatus(kScenForceReinforcement);
    brigadeBase->SetStatus(kScenForceReinforcement);
    BuildTrees();
    corpsBase->GetDepot().GetStock().SetAmmo(7);
    side->InitialiseOnMapDumps();
    EXPECT_EQ(corpsBase->GetDepot().GetStock().GetAmmo(), 7);
    EXPECT_TRUE(world.infantry->GetDepot().GetStock().IsEmpty());
    side->DetermineBasesForOnMapUnits();
    for (ScenRealForce* unit : {world.division, world.infantry, world.battery}) {
        SCOPED_TRACE(unit->GetName());
        EXPECT_EQ(unit->GetBase(), nullptr);
        EXPECT_EQ(unit->GetSupplyState(), 2);
    }
    EXPECT_TRUE(corpsBase->GetDepot().GetDrawingUnits().empty());
}

// Range: the brigade base serves a brigade (10 km), the corps base a
// division (15 km). The infantry stands 12 km from both.
TEST_F(ScenSideSupplySetupTest, AStrictPassSkipsABaseOutOfReach)
{
    BuildTrees();
    world.infantry->SetLocation({12000, 0});
    EXPECT_EQ(world.infantry->FindSupplyBase(true, false), corpsBase);
    EXPECT_EQ(world.infantry->FindSupplyBase(false, false), brigadeBase);
    world.infantry->SetLocation({16000, 0});
    EXPECT_EQ(world.infantry->FindSupplyBase(true, false), nullptr);
    // Without a map nothing is connected: only the last pass finds a base.
    EXPECT_EQ(world.infantry->FindSupplyBase(false, true), nullptr) << world.infantry->FindSupplyBase(false, true)->GetName();
    EXPECT_EQ(world.infantry->ChooseSupplyBase(), brigadeBase);
}

// With a map bound, a base counts as connected to a unit over ground its
// transport can cross; a point off the map is connected to nothing.
TEST_F(ScenSideSupplySetupTest, AConnectedPassTakesOnlyBasesTheUnitCanBeReachedFrom)
{
    BuildTrees();
    ScenTestMap map;
    world.scenario->SetMap(map.map);
    const CPtr<const MapMovementTable> table = ScenScenario::GetMovementTable(brigadeBase->GetMoveType(), 0);
    ASSERT_NE(table, nullptr);
    const FPPoint<std::int32_t> inside{500, 500};
    const FPPoint<std::int32_t> offMap{-50000, -50000};
    ASSERT_TRUE(table->AreConnected(inside, inside + FPPoint<std::int32_t>{100, 0}));
    for (ScenRealForce* unit : AllUnits())
        unit->SetLocation(inside);
    EXPECT_EQ(world.infantry->FindSupplyBase(true, true), brigadeBase);
    // Placed while off the map, so that it is not moved onto passable ground.
    world.infantry->SetStatus(kScenForceInactive);
    world.infantry->SetLocation(offMap);
    world.infantry->SetStatus(kScenForceOnMap);
    EXPECT_EQ(world.infantry->FindSupplyBase(false, true), nullptr);
    EXPECT_EQ(world.infantry->ChooseSupplyBase(), brigadeBase);
    world.scenario->SetMap(nullptr);
}

TEST_F(ScenSideSupplySetupTest, TheChainOfCommandDecidesWhichBaseIsFound)
{
    BuildTrees();
    // An on-map superior that is a base is taken whatever its reach.
    ScenRealForce* attached = world.NewUnit(world.hqEstab, "Attached", 50);
    ForceGroupTestWorld::Subordinate(brigadeBase, attached);
    attached->SetLocation({90000, 0});
    EXPECT_EQ(attached->FindSupplyBase(true, false), brigadeBase);

    // A superior off the map is passed over; its own superior still counts.
    world.brigade1->SetStatus(kScenForceReinforcement);
    EXPECT_EQ(world.infantry->ChooseSupplyBase(), corpsBase);

    // A unit's own subordinate base comes first.
    EXPECT_EQ(world.division->ChooseSupplyBase(), corpsBase);
}

// A base takes only a base that serves a larger echelon than its own; an
// ordinary unit any base serving a platoon or larger.
TEST_F(ScenSideSupplySetupTest, ABaseTakesOnlyABaseOfALargerEchelon)
{
    BuildTrees();
    EXPECT_EQ(brigadeBase->ChooseSupplyBase(), corpsBase) << "a brigade's base draws on a division's";
    // Both now serve the division: the brigade base has nowhere to draw.
    ForceGroupTestWorld::Subordinate(world.division, brigadeBase);
    EXPECT_EQ(brigadeBase->ChooseSupplyBase(), nullptr);
}

TEST_F(ScenSideSupplySetupTest, BeforeTheStartOnlyOnMapUnitsGetABase)
{
    BuildTrees();
    world.scenario->SetStartTime(world.scenario->GetCurrentTime() + FPDuration(60));
    EXPECT_EQ(world.infantry->ChooseSupplyBase(), brigadeBase);
    world.infantry->SetStatus(kScenForceReinforcement);
    EXPECT_EQ(world.infantry->ChooseSupplyBase(), nullptr);
    // Once play has begun the search runs for it all the same.
    world.scenario->SetStartTime(world.scenario->GetCurrentTime());
    EXPECT_EQ(world.infantry->ChooseSupplyBase(), brigadeBase);
}

TEST_F(ScenSideSupplySetupTest, TheBasesAreStockedForWhatTheirCustomersNeed)
{
    BuildTrees();
    world.scenario->SetStartTime(FPDateTime(5000));
    brigadeBase->GetDepot().GetStock().SetLocation({10, 20});
    brigadeBase->GetDepot().GetStandardStockRequirement().SetLocation({30, 40});
    brigadeBase->GetDepot().SetInitialLevels(CPodFloat(2), CPodFloat(1), CPodFloat(0.5));
    side->InitialiseOnMapDumps();

    // The brigade base stocks for its brigade at a brigade's level (3).
    ScenForceGroup brigade;
    side->GetOnMapForceGroup()->ExtractSubGroup(world.brigade1, brigade);
    ScenDump brigadeNeed;
    DetermineStockRequirements(brigade, brigadeNeed, CPodFloat(6), CPodFloat(3), CPodFloat(1.5));
    ASSERT_FALSE(brigadeNeed.IsEmpty());
    ScenDump expected = brigadeNeed;
    expected.SetLocation({10, 20});
    EXPECT_EQ(brigadeBase->GetDepot().GetStock(), expected);
    expected.SetLocation({30, 40});
    EXPECT_EQ(brigadeBase->GetDepot().GetStandardStockRequirement(), expected);
    EXPECT_EQ(brigadeBase->GetDepot().GetTimeLastDeployed(), FPDateTime(4999));

    // The corps base, the side's senior base under the head, stocks for the
    // whole force at a division's level (5).
    ScenDump allNeed;
    DetermineStockRequirements(*side->GetOnMapForceGroup().Get(), allNeed, CPodFloat(5), CPodFloat(5),
                               CPodFloat(5));
    EXPECT_EQ(corpsBase->GetDepot().GetStock(), allNeed);
    EXPECT_EQ(corpsBase->GetDepot().GetStandardStockRequirement(), allNeed);

    // Units that are not bases keep empty depots.
    EXPECT_TRUE(world.infantry->GetDepot().GetStock().IsEmpty());
    EXPECT_EQ(world.infantry->GetDepot().GetTimeLastDeployed(), FPDateTime());
}

// A second base under the head is not the senior one: it gets nothing.
TEST_F(ScenSideSupplySetupTest, OnlyTheSeniorBaseUnderTheHeadStocksForTheWholeForce)
{
    ScenRealForce* spareBase = world.NewUnit(world.baseEstab, "Spare Base", 150);
    ForceGroupTestWorld::Subordinate(world.division, spareBase);
    side->AddForce(spareBase);
    spareBase->SetSide(side);
    BuildTrees();
    ASSERT_EQ(side->GetSeniorBase(), corpsBase);
    side->InitialiseOnMapDumps();
    EXPECT_FALSE(corpsBase->GetDepot().GetStock().IsEmpty());
    EXPECT_TRUE(spareBase->GetDepot().GetStock().IsEmpty());
    EXPECT_EQ(spareBase->GetDepot().GetTimeLastDeployed(), world.scenario->GetStartTime() - FPDuration(1));
}
} // namespace
