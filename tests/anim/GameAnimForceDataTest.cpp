#include "anim/GameAnimForceData.h"

#include "forces/ForceTestWorld.h"
#include "intel/ScenIntelEnemyForce.h"
#include "scenario/ScenCommand.h"

#include <gtest/gtest.h>

#include <mutex>
#include <thread>

namespace {

TEST(GameAnimForceDataTest, AfterConstructionTheRecordHoldsTheEmptyValues)
{
    const GameAnimForceData data(nullptr, false);
    EXPECT_FALSE(data.IsRealUnit());
    EXPECT_EQ(data.GetStatus(), GameAnimForceData::kInactive);
    EXPECT_EQ(data.GetFormation(), 11);
    EXPECT_EQ(data.GetFuelLevel(), CPodFloat(-1));
    EXPECT_EQ(data.GetTreeDepth(), 12);
    EXPECT_EQ(data.GetInfoAgeBand(), 2);
    EXPECT_EQ(data.GetPrimaryColour(), FPColor(0x00FFFFFFu));
}

TEST(GameAnimForceDataTest, OwnUnitIsCopiedAsItIsWithItsChainDepth)
{
    ForceTestWorld world;
    ScenRealForce* top = world.AddUnit(world.builder.GetInfantryBattalion(), 600);
    ScenRealForce* unit = world.AddUnit(world.builder.GetInfantryBattalion(), 300);
    unit->SetSuperior(top);
    unit->SetName("2nd Company");
    unit->SetLocation(FPPoint<int32_t>(12000, 3400));
    unit->SetStatus(GameAnimForceData::kOnMap);
    unit->SetRoutStatus(GameAnimForceData::kRouting);
    GameAnimForceData data;
    data.CopyFromForce(*unit, nullptr);
    EXPECT_TRUE(data.IsRealUnit());
    EXPECT_EQ(data.GetShortName(), "2nd Company");
    EXPECT_EQ(data.GetLocation(), FPPoint<int32_t>(12000, 3400));
    EXPECT_EQ(data.GetPersonnel(), 300);
    EXPECT_EQ(data.GetRoutStatus(), GameAnimForceData::kRouting);
    EXPECT_EQ(data.GetInfoQuality(), CPodFloat(1));
    EXPECT_EQ(data.GetEstab(), world.builder.GetInfantryBattalion());
    int32_t from = -1;
    int32_t to = -1;
    data.GetLayerChange(from, to);
    EXPECT_EQ(from, 12);
    EXPECT_EQ(to, 1);
}

TEST(GameAnimForceDataTest, UnitOffTheMapKeepsItsLastValuesUnlessForced)
{
    ForceTestWorld world;
    ScenRealForce* unit = world.AddUnit(world.builder.GetInfantryBattalion(), 300);
    unit->SetStatus(GameAnimForceData::kOnMap);
    unit->SetLocation(FPPoint<int32_t>(100, 200));
    GameAnimForceData data;
    data.CopyFromUnit(*unit, nullptr, false);
    unit->SetStatus(GameAnimForceData::kDestroyed);
    unit->SetLocation(FPPoint<int32_t>(900, 900));
    data.CopyFromUnit(*unit, nullptr, false);
    EXPECT_EQ(data.GetLocation(), FPPoint<int32_t>(100, 200));
    EXPECT_EQ(data.GetStatus(), GameAnimForceData::kOnMap);
    data.CopyFromUnit(*unit, nullptr, true);
    EXPECT_EQ(data.GetStatus(), GameAnimForceData::kDestroyed);
    // A reinforcement is copied; any other status is only reported.
    unit->SetStatus(GameAnimForceData::kReinforcement);
    unit->SetLocation(FPPoint<int32_t>(5, 6));
    EXPECT_EQ(data.CopyIfReinforcement(*unit, nullptr), GameAnimForceData::kReinforcement);
    EXPECT_EQ(data.GetLocation(), FPPoint<int32_t>(5, 6));
}

TEST(GameAnimForceDataTest, PictureShowsNoLocationAndItsIntelligence)
{
    ForceTestWorld world;
    ScenRealForce* enemy = world.AddUnit(world.builder.GetInfantryBattalion(), 300);
    enemy->SetLocation(FPPoint<int32_t>(7000, 7000));
    auto* picture = world.Add<ScenIntelEnemyForce>();
    picture->SetRealForce(enemy);
    picture->SetQuality(CPodFloat(0.5));
    picture->SetLastSeenTime(FPDateTime(ForceTestWorld::kScenarioMinute - 30));
    GameAnimForceData data;
    data.CopyFromForce(*picture, nullptr);
    EXPECT_FALSE(data.IsRealUnit());
    EXPECT_FALSE(data.IsPlayerSide());
    EXPECT_EQ(data.GetLocation(), FPPoint<int32_t>());
    EXPECT_EQ(data.GetInfoQuality(), CPodFloat(0.5));
    EXPECT_EQ(data.GetInfoAgeClass(), 1);
}

// The icon's panel and ink: the command's colours, white and black when
// there is no command or the side does not know the picture's command.
TEST(GameAnimForceDataTest, PanelColoursComeFromTheCommandOrAreWhiteAndBlack)
{
    ForceTestWorld world;
    auto* command = world.Add<ScenCommand>();
    command->SetColours(FPColor(0x00336699u), FPColor(0x00FFEEDDu));
    ScenRealForce* commanded = world.AddUnit(world.builder.GetInfantryBattalion(), 300);
    commanded->SetCommand(command);
    ScenRealForce* alone = world.AddUnit(world.builder.GetInfantryBattalion(), 300);
    auto* known = world.Add<ScenIntelEnemyForce>();
    known->SetRealForce(commanded);
    known->SetQuality(ScenIntelEnemyForce::kCommandQuality);
    auto* vague = world.Add<ScenIntelEnemyForce>();
    vague->SetRealForce(commanded);
    vague->SetQuality(CPodFloat(0.5));
    struct Case
    {
        const char* what;
        const ScenBaseForce* model;
        std::uint32_t panel;
        std::uint32_t ink;
    } const cases[] = {
        {"own unit with a command", commanded, 0x00336699u, 0x00FFEEDDu},
        {"own unit without one", alone, 0x00FFFFFFu, 0},
        {"picture whose command is known", known, 0x00336699u, 0x00FFEEDDu},
        {"picture whose command is not", vague, 0x00FFFFFFu, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameAnimForceData data;
        data.CopyFromForce(*c.model, nullptr);
        EXPECT_EQ(data.GetPrimaryColour().GetValue(), c.panel);
        EXPECT_EQ(data.GetSecondaryColour().GetValue(), c.ink);
    }
}

TEST(GameAnimForceDataTest, SnapshotWaitsForTheStateLock)
{
    ForceTestWorld world;
    ScenRealForce* unit = world.AddUnit(world.builder.GetInfantryBattalion(), 300);
    unit->SetStatus(GameAnimForceData::kOnMap);
    unit->SetLocation(FPPoint<int32_t>(1, 1));
    std::mutex stateLock;
    GameAnimForceData data;
    std::unique_lock<std::mutex> held(stateLock);
    std::thread reader([&] { data.SnapshotUnder(&stateLock, *unit, nullptr, false); });
    // The "simulation" finishes its change before it lets the reader in.
    unit->SetLocation(FPPoint<int32_t>(2, 2));
    held.unlock();
    reader.join();
    EXPECT_EQ(data.GetLocation(), FPPoint<int32_t>(2, 2));
}

}  // namespace
