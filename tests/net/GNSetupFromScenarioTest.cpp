/*
 * Tests how a scenario and the setup records of a network game pass data to each other.
 * GNScenarioDetails reads the sides with their commands, GNScenarioOptions reads the game options
 * and writes them back, and GNPlayerSettings puts a human player on a command. The fixture builds
 * one small scenario in a database, and each test adds the players or schedules it needs before
 * reading or applying. Results are checked on the scenario's own objects as well as on the
 * records.
 */
#include "events/ScenReinforcementSchedule.h"
#include "forces/ScenRealForce.h"
#include "foundation/Random.h"
#include "net/GNPlayerSettings.h"
#include "net/GNScenarioDetails.h"
#include "net/GNScenarioOptions.h"
#include "scenario/ScenCommand.h"
#include "scenario/ScenComputerPlayer.h"
#include "scenario/ScenHumanPlayer.h"
#include "scenario/ScenSide.h"
#include "scenario/ScenTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace
{
// Two sides: side 0 with a tree of three levels (the top, two subordinates,
// one under the first of them), side 1 with one command played by the computer.
class GNSetupFromScenarioTest : public ::testing::Test
{
protected:
    GNSetupFromScenarioTest()
    {
        // The sides must exist before the first command, since AddCommand looks its side up by
        // index.
        for (int i = 0; i < 2; ++i) {
            auto* side = Add<ScenSide>();
            fixture.scenario->AddSide(side);
            sides.push_back(side);
        }
        // The commands enter the scenario's flat list with the battalion last, while a pre-order
        // walk puts it before the 2nd Brigade. A reader that merely copied the list would
        // therefore fail the order test.
        top = AddCommand(0, "1st Division");
        first = AddCommand(0, "1st Brigade");
        second = AddCommand(0, "2nd Brigade");
        battalion = AddCommand(0, "A Battalion");
        top->AddSubcommand(first);
        top->AddSubcommand(second);
        first->AddSubcommand(battalion);
        enemy = AddCommand(1, "Red Corps");
        auto* computer = Add<ScenComputerPlayer>();
        computer->SetCommand(enemy);
    }

    // The database receives the object, and the returned pointer is for use only while the fixture
    // lives.
    template <class T>
    T* Add()
    {
        T* object = new T();
        fixture.database->AddObject(object);
        return object;
    }

    ScenCommand* AddCommand(int side, const std::string& name)
    {
        // The name is put on the force and not on the command, so the command names the tests
        // expect can only come from the force.
        auto* force = Add<ScenRealForce>();
        force->SetName(name);
        auto* command = Add<ScenCommand>();
        command->SetSide(sides[static_cast<std::size_t>(side)]);
        command->SetForce(force);
        fixture.scenario->GetCommands().emplace_back(command);
        return command;
    }

    // Reduces a side to name and depth pairs in listed order, so one comparison covers membership,
    // order and depth.
    static std::vector<std::pair<std::string, std::int32_t>> Walk(const GNSideDescription& side)
    {
        std::vector<std::pair<std::string, std::int32_t>> walked;
        for (const GNCommandDescription& command : side.commands)
            walked.emplace_back(command.name, command.depth);
        return walked;
    }

    ScenTestScenario fixture;
    std::vector<ScenSide*> sides;
    ScenCommand* top = nullptr;
    ScenCommand* first = nullptr;
    ScenCommand* second = nullptr;
    ScenCommand* battalion = nullptr;
    ScenCommand* enemy = nullptr;
};

TEST_F(GNSetupFromScenarioTest, ANewScenarioListsEveryCommandInPreOrderWithItsDepth)
{
    GNScenarioDetails details;
    details.ReadFromScenario(*fixture.scenario);
    EXPECT_EQ(details.title, "Fixture");
    // End plus one minute, minus the start: two days and a minute.
    EXPECT_EQ(details.length.GetMinutes(), 2u * 1440u + 1u);
    // Both sides are needed before the lines below may index them, so a wrong count ends the test
    // here.
    ASSERT_EQ(details.sides.size(), 2u);
    const std::vector<std::pair<std::string, std::int32_t>> expected = {
        {"1st Division", 0}, {"1st Brigade", 1}, {"A Battalion", 2}, {"2nd Brigade", 1}};
    EXPECT_EQ(Walk(details.sides[0]), expected);
    EXPECT_EQ(details.sides[0].commands[0].commandID, top->GetObjectID());
    EXPECT_EQ(details.sides[0].commands[0].available, 1);
    EXPECT_EQ(Walk(details.sides[1]), (std::vector<std::pair<std::string, std::int32_t>>{{"Red Corps", 0}}));
}

TEST_F(GNSetupFromScenarioTest, ASavedGameListsOnlyThePlayedCommandsWithTheirTreeDepth)
{
    auto* human = Add<ScenHumanPlayer>();
    // One human player is enough to change the listing: side 0 shrinks to the battalion, and the
    // computer's command on side 1 is left out.
    human->SetCommand(battalion);
    GNScenarioDetails details;
    details.ReadFromScenario(*fixture.scenario);
    // The depth stays 2 although neither command above it is listed, so depth is counted in the
    // full tree and not among the listed commands.
    EXPECT_EQ(Walk(details.sides[0]), (std::vector<std::pair<std::string, std::int32_t>>{{"A Battalion", 2}}));
    EXPECT_TRUE(details.sides[1].commands.empty());
}

TEST_F(GNSetupFromScenarioTest, ANewGameOfAScenarioThatNamesItsHumanCommandOffersTheComputersCommandsToo)
{
    // The scenario gives side 0 to a person and side 1 to the computer; the
    // second player of a new two-player game takes the computer's side.
    auto* human = Add<ScenHumanPlayer>();
    human->SetCommand(top);
    GNScenarioDetails details;
    // False asks for the listing of a new game, where the human player already in the scenario
    // does not narrow the choice.
    details.ReadFromScenario(*fixture.scenario, false);
    ASSERT_EQ(details.sides.size(), 2u);
    // The division, its two brigades and the battalion: all of side 0, not just the command the
    // human holds.
    EXPECT_EQ(details.sides[0].commands.GetSize(), 4);
    EXPECT_EQ(Walk(details.sides[1]), (std::vector<std::pair<std::string, std::int32_t>>{{"Red Corps", 0}}));
    GNScenarioDetails saved;
    // The same scenario read as a saved game drops the computer's command, so the flag alone makes
    // the difference.
    saved.ReadFromScenario(*fixture.scenario, true);
    EXPECT_TRUE(saved.sides[1].commands.empty());
}

TEST_F(GNSetupFromScenarioTest, OptionsGoIntoTheScenarioAndReadBack)
{
    GNScenarioOptions options;
    // This gives the options one entry for each side, which has to happen before sides[1] is set
    // below.
    options.ResetForScenario(*fixture.scenario);
    ASSERT_EQ(options.sides.size(), 2u);
    options.weather = 1;
    options.ordersDelay = GNScenarioOptions::OrdersDelayValue(3);
    options.sides[1].supplySchedule = 2;
    options.ApplyToScenario(*fixture.scenario);
    EXPECT_EQ(fixture.scenario->GetWeatherOption(), 1);
    // The value made from 3 has the raw form 3072, which is 3 times 1024, and must come through
    // both directions unchanged.
    EXPECT_EQ(fixture.scenario->GetOrdersDelay().GetRaw(), 3072);
    EXPECT_EQ(sides[1]->GetSupplyLevel(), 2);
    // Side 0 was not touched, so a supply choice written to the wrong side would show here.
    EXPECT_EQ(sides[0]->GetSupplyLevel(), 0);

    // A fresh record is used, so the values compared below must come from the scenario and cannot
    // be left over from the one applied.
    GNScenarioOptions read;
    read.ReadFromScenario(*fixture.scenario);
    EXPECT_EQ(read.weather, 1);
    EXPECT_EQ(read.ordersDelay.GetRaw(), 3072);
    ASSERT_EQ(read.sides.size(), 2u);
    EXPECT_EQ(read.sides[1].supplySchedule, 2);
}

TEST_F(GNSetupFromScenarioTest, TheReinforcementChoiceIndexesTheKindsTheSideOffers)
{
    std::vector<ScenReinforcementSchedule*> schedules;
    // The standard schedule is added first and the historical one second, the reverse of the order
    // in which the kinds are offered. Choice 1 therefore means schedules[0] and choice 0 means
    // schedules[1], so taking the choice as an index into the side's schedules would pick the
    // wrong one.
    for (std::int32_t variant : {ScenReinforcementSchedule::kVariantStandard, ScenReinforcementSchedule::kVariantHistorical}) {
        auto* schedule = Add<ScenReinforcementSchedule>();
        schedule->SetVariant(variant);
        sides[0]->GetReinforcementSchedules().emplace_back(schedule);
        schedules.push_back(schedule);
    }
    sides[0]->GetReinforcementScheduleReference() = schedules[0];
    GNScenarioOptions options;
    options.ReadFromScenario(*fixture.scenario);
    // Offered: Historical, Standard (no unit on the map can move, so not none).
    EXPECT_EQ(options.sides[0].reinforcementSchedule, 1) << "the standard schedule in force";
    // The count of random draws is taken before applying, because an extra draw would shift every
    // later random result even if the same schedule came out.
    const std::uint64_t before = GetRandomDrawCount();
    options.ApplyToScenario(*fixture.scenario);
    EXPECT_EQ(sides[0]->GetReinforcementScheduleReference().Get(), schedules[0]);
    EXPECT_EQ(GetRandomDrawCount(), before) << "keeping the kind in force draws no schedule";
    // Choice 0 is the historical kind. The side has a single schedule of that kind, so the result
    // is certain even if the schedule is drawn at random.
    options.sides[0].reinforcementSchedule = 0;
    options.ApplyToScenario(*fixture.scenario);
    EXPECT_EQ(sides[0]->GetReinforcementScheduleReference().Get(), schedules[1]);
}

TEST_F(GNSetupFromScenarioTest, APlayerTakesTheCommandFromTheComputer)
{
    GNPlayerSettings settings;
    settings.name = "Anna";
    // This command already has the computer as its player, so applying the settings has to replace
    // a player and not just fill an empty place.
    settings.commandID = enemy->GetObjectID();
    settings.skillLevel = 4;
    settings.staffSupport = 1;
    ScenHumanPlayer* player = settings.ApplyToScenario(*fixture.database);
    ASSERT_NE(player, nullptr);
    // The link is checked from both ends, since command and player each refer to the other.
    EXPECT_EQ(enemy->GetPlayer(), player);
    EXPECT_EQ(player->GetCommand(), enemy);
    EXPECT_EQ(player->GetSkill(), 4);
    EXPECT_EQ(player->GetStaffSupport(), 1);
    EXPECT_NE(player->GetPlayerPlan(), nullptr);
    // Applied again, the same player gets the new settings.
    settings.skillLevel = 1;
    // Getting the same pointer back shows that the existing human player is updated and no second
    // one is created for the command.
    EXPECT_EQ(settings.ApplyToScenario(*fixture.database), player);
    EXPECT_EQ(player->GetSkill(), 1);
}

TEST_F(GNSetupFromScenarioTest, APlayerOfNoCommandChangesNothing)
{
    GNPlayerSettings settings;
    // Three ways to name no command: the value reserved for it, a number no object is expected to
    // have, and the number of an object that exists but is a side.
    for (std::int32_t id : {GNPlayerSettings::kNoCommand, 99999, sides[0]->GetObjectID()}) {
        settings.commandID = id;
        EXPECT_EQ(settings.ApplyToScenario(*fixture.database), nullptr) << id;
    }
    EXPECT_EQ(top->GetPlayer(), nullptr);
}
} // namespace
