// The computer side's units in the sample battle: the tasks its plan gives
// them, what they do with them, what they never see.
#include "headless/HeadlessGame.h"
#include "headless/HeadlessSampleTest.h"

#include "app/GameDocument.h"
#include "forces/ScenForceTypes.h"
#include "forces/ScenRealForce.h"
#include "foundation/FPContentFolders.h"
#include "headless/HeadlessPlan.h"
#include "headless/HeadlessReport.h"
#include "intel/ScenIntelEnemyForce.h"
#include "intel/ScenVisibleThreats.h"
#include "net/GNSinglePlayerGameLink.h"
#include "platform/TempFolder.h"
#include "pod/CPodObjectIterator.h"
#include "scenario/ScenPodDatabase.h"
#include "scenario/ScenScenario.h"
#include "scenario/ScenSide.h"
#include "tasks/ScenTask.h"
#include "tasks/TaskDoctrine.h"
#include "tasks/TaskEnumerations.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace
{
const std::filesystem::path kComputerSideSampleSource = TARVEX_SAMPLE_SOURCE;
constexpr std::size_t kComputerSideHuman = 0;
constexpr std::size_t kComputerSideComputer = 1;

// The shared sample fixture, played with seed 1 as the run command plays it.
class HeadlessComputerSideTest : public HeadlessSampleTest
{
protected:
    void SetUp() override
    {
        HeadlessSampleTest::SetUp();
        settings.recording = temp.Path() / "battle.tvr";
        settings.seed = 1;
    }
};

// The computer side's units are those of the side the person does not play.
ScenSide* ComputerSideOf(ScenScenario& scenario)
{
    return scenario.GetSideCount() == 2 ? scenario.GetSide(static_cast<std::int32_t>(kComputerSideComputer)) : nullptr;
}
} // namespace

// Without a plan the computer's headquarters plan the scenario's tasks of
// the side; with one its orders join them, given to the top headquarters as
// tasks of the side. Either way the units fire back and the attackers lose
// men to their fire, and the summary says how the side was commanded. The
// orders are in the recording: its replay alone, given no plan, reaches the
// same end.
TEST_F(HeadlessComputerSideTest, TheComputersUnitsFightBackInTheirOwnMissionsOrThePlansAndTheRecordingHoldsThem)
{
    for (const bool withPlan : {false, true}) {
        SCOPED_TRACE(withPlan);
        const HeadlessSampleBattle& battle = HeadlessSampleTwelveHourBattle(withPlan);
        const HeadlessGame::Summary& summary = battle.summary;
        ASSERT_TRUE(battle.played) << summary.error;
        EXPECT_EQ(summary.verdict, HeadlessGame::Verdict::Matches);
        ASSERT_EQ(summary.live.sides.size(), 2U);
        EXPECT_EQ(summary.replay.sides, summary.live.sides);
        const HeadlessGame::SideStanding& human = summary.live.sides[kComputerSideHuman];
        const HeadlessGame::SideStanding& computer = summary.live.sides[kComputerSideComputer];
        // The attack reaches the defenders either way.
        EXPECT_GT(computer.menLost, 0);
        const std::string text = HeadlessReport::FormatSummary(summary, 1.0);
        EXPECT_EQ(summary.computerTopHq, "Varn Regiment HQ");
        if (!withPlan) {
            EXPECT_EQ(summary.computerOrders, 0);
            EXPECT_EQ(summary.computerSideTasks, 3) << "the bridge, the ford and the ridge";
            EXPECT_GT(computer.roundsFired, 0);
            EXPECT_GT(human.menLostByCause[0], 0) << "to the defenders' fire";
            EXPECT_NE(text.find("Computer orders:  by its headquarters (Varn Regiment HQ), planning the scenario's "
                                "3 tasks of the side\n"),
                      std::string::npos)
                << text;
            continue;
        }
        const std::int32_t orders = static_cast<std::int32_t>(
            HeadlessPlan::Load(kComputerSideSampleSource / "computer-plan.json").GetOrders().size());
        EXPECT_EQ(summary.computerOrders, orders);
        EXPECT_EQ(summary.computerSideTasks, orders + 3) << "the plan's orders beside the scenario's tasks";
        EXPECT_GT(computer.roundsFired, 0);
        EXPECT_GT(human.menLost, 0);
        // Men lost to the defenders' own fire, not only to their nerve.
        EXPECT_GT(human.menLostByCause[0], 0);
        EXPECT_NE(text.find("Computer orders:  by its headquarters (Varn Regiment HQ), " + std::to_string(orders) +
                            " orders of computer-plan.json given to it as tasks of the side, beside the "
                            "scenario's 3\n"),
                  std::string::npos)
            << text;

        // The recording replayed alone (shared with the other tests of a
        // replay alone).
        const HeadlessSampleBattleReplay& alone = HeadlessSampleTwelveHourBattleReplay(withPlan);
        const HeadlessGame::Summary& replayed = alone.summary;
        ASSERT_TRUE(alone.replayed) << replayed.error;
        EXPECT_EQ(replayed.verdict, HeadlessGame::Verdict::Matches);
        EXPECT_EQ(replayed.replay.finalChecksum, summary.live.finalChecksum);
    }
}

// The computer side's plan commands through the side's headquarters: each
// order becomes a task of the side for its top headquarters, after the
// scenario's own and in the plan's order, at the order's place and for the
// whole battle, and no unit takes an order of the plan as its own task.
TEST_F(HeadlessComputerSideTest, AComputerPlansOrdersGoToItsTopHeadquartersAsTasksOfTheSide)
{
    const HeadlessPlan plan = HeadlessPlan::Load(kComputerSideSampleSource / "computer-plan.json");
    settings.computerPlan = plan;
    settings.minutes = 1;
    struct Seen
    {
        std::int32_t type;
        FPPoint<std::int32_t> at;
        std::string force;
        bool sideTask;
        bool wholeBattle;
        bool operator==(const Seen&) const = default;
    };
    std::vector<std::vector<Seen>> passes;
    std::vector<std::string> ownTasks;
    settings.afterMinute = [&](ScenScenario& scenario) {
        ScenSide* computer = ComputerSideOf(scenario);
        ASSERT_NE(computer, nullptr);
        std::vector<Seen>& seen = passes.emplace_back();
        for (const CPodIDPtr<ScenTask>& entry : computer->GetSideTasks())
            if (const ScenTask* task = entry.Get())
                seen.push_back({task->GetType(), task->GetLocation(),
                                task->GetForce() != nullptr ? task->GetForce()->GetName() : std::string(),
                                task->IsSideTask(),
                                task->GetStartTime() == scenario.GetStartTime() &&
                                    task->GetEndTime() == scenario.GetEndTime()});
        for (CPodObjectIterator<ScenRealForce> it(scenario.GetDatabase()); !it.AtEnd(); it.Next())
            if (const ScenRealForce* unit = it.Current(); unit != nullptr && unit->GetSide() == computer)
                if (const ScenTask* task = unit->GetTask(); task != nullptr && task->GetMissionPlan() == nullptr)
                    ownTasks.push_back(unit->GetName());
    };
    HeadlessGame game;
    HeadlessGame::Summary summary;
    ASSERT_TRUE(game.PlayAndReplay(settings, summary)) << summary.error;
    EXPECT_EQ(summary.verdict, HeadlessGame::Verdict::Matches);
    ASSERT_EQ(passes.size(), 2U);
    EXPECT_EQ(passes[1], passes[0]) << "the recording holds the tasks";
    const std::vector<Seen>& seen = passes[0];
    ASSERT_EQ(seen.size(), 3 + plan.GetOrders().size());
    for (std::size_t i = 0; i < seen.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(seen[i].force, "Varn Regiment HQ");
        EXPECT_TRUE(seen[i].sideTask);
        EXPECT_TRUE(seen[i].wholeBattle);
        if (i < 3)
            continue;
        const HeadlessPlan::Order& order = plan.GetOrders()[i - 3];
        EXPECT_EQ(seen[i].type, order.taskType);
        EXPECT_EQ(seen[i].at, order.waypoints.back());
    }
    EXPECT_TRUE(ownTasks.empty()) << ownTasks.front() << " carries out a task outside its staff's missions";
}

// A scenario whose objectives give the computer side no tasks still plays:
// its headquarters plan standing missions only, and the summary says so.
TEST_F(HeadlessComputerSideTest, WithoutTasksOfTheSideTheComputersHeadquartersPlanStandingMissionsOnly)
{
    settings.scenario = HeadlessSampleWithoutSideTasks(settings.scenario, temp.Path());
    ASSERT_FALSE(settings.scenario.empty());
    settings.minutes = 2;
    HeadlessGame game;
    HeadlessGame::Summary summary;
    ASSERT_TRUE(game.PlayAndReplay(settings, summary)) << summary.error;
    EXPECT_EQ(summary.verdict, HeadlessGame::Verdict::Matches);
    EXPECT_EQ(summary.computerSideTasks, 0);
    const std::string text = HeadlessReport::FormatSummary(summary, 1.0);
    EXPECT_NE(text.find("Computer orders:  by its headquarters (Varn Regiment HQ), in standing missions only: the "
                        "scenario gives the side no tasks\n"),
              std::string::npos)
        << text;
    ASSERT_EQ(summary.live.sides.size(), 2U);
    EXPECT_EQ(summary.live.sides[kComputerSideComputer].plans.Missions(), 0) << "no missions of orders";
}

// A plan that orders what its side cannot is refused before the game
// starts, naming the field, and no recording is written.
TEST_F(HeadlessComputerSideTest, APlanForUnitsItsSideDoesNotHaveIsRefusedNamingTheField)
{
    const auto order = [](const std::string& unit, const std::string& rest) {
        return R"({ "unit": ")" + unit + R"(", "task": "Defend", )" + rest + " }";
    };
    const auto computerPlan = [](const std::string& orders) {
        return R"({ "side": "computer", "orders": [ )" + orders + " ] }";
    };
    const std::string here = R"("waypoints": [[5600, 2000]])";
    struct Case
    {
        std::string computer;
        std::string human;
        std::string message;
    } const cases[] = {
        {computerPlan(order("B Company", here)), "",
         "computer.json: orders[0].unit: \"B Company\" is a unit of the human side"},
        {computerPlan(order("Z Company", here)), "",
         "computer.json: orders[0].unit: the computer side has no unit named \"Z Company\" on the map"},
        // Still to arrive as a reinforcement.
        {computerPlan(order("3 Armour Company", here)), "",
         "computer.json: orders[0].unit: the computer side has no unit named \"3 Armour Company\" on the map"},
        {computerPlan(order("1 Grenadier Company", R"("waypoints": [[5600, 2000], [20000, 10]])")), "",
         "computer.json: orders[0].waypoints[1]: off the map of 10000 x 8000 m"},
        {computerPlan(order("1 Grenadier Company", here) + ", " + order("2 Grenadier Company", here) + ", " +
                      order("1 Grenadier Company", here)),
         "", "computer.json: orders[2].unit: \"1 Grenadier Company\" has an order already (orders[0])"},
        {computerPlan(order("1 Grenadier Company", R"("target": "2 Grenadier Company")")), "",
         "computer.json: orders[0].target: the human side has no unit named \"2 Grenadier Company\""},
        {R"({ "orders": [ )" + order("1 Grenadier Company", here) + " ] }", "",
         "computer.json: side: the computer side's plan says \"side\": \"computer\""},
        {"", computerPlan(order("1 Grenadier Company", here)),
         "human.json: side: a plan for the computer side is given as the computer side's plan"},
    };
    settings.minutes = 5;
    for (const Case& test : cases) {
        SCOPED_TRACE(test.message);
        settings.computerPlan.reset();
        settings.plan.reset();
        if (!test.computer.empty())
            settings.computerPlan = HeadlessPlan::Parse(test.computer, "computer.json");
        if (!test.human.empty())
            settings.plan = HeadlessPlan::Parse(test.human, "human.json");
        HeadlessGame game;
        HeadlessGame::Summary summary;
        EXPECT_FALSE(game.PlayAndReplay(settings, summary));
        EXPECT_TRUE(summary.planRefused);
        EXPECT_NE(summary.error.find(test.message), std::string::npos) << summary.error;
        EXPECT_FALSE(std::filesystem::exists(settings.recording));
    }
}

// A saved game goes on with the orders it holds: a computer side's plan,
// which starts a new game, is refused on one.
TEST_F(HeadlessComputerSideTest, ASavedGameTakesNoComputerPlan)
{
    settings.minutes = 2;
    const std::filesystem::path saved = temp.Path() / "saved.tvs";
    HeadlessGame first;
    bool wasSaved = false;
    first.SetEndInspector([&saved, &wasSaved](GameDocument& document, bool replay) {
        if (!replay)
            wasSaved = document.SaveGameAs(saved);
    });
    HeadlessGame::Summary played;
    ASSERT_TRUE(first.PlayAndReplay(settings, played)) << played.error;
    ASSERT_TRUE(wasSaved);

    settings.scenario = saved;
    settings.recording = temp.Path() / "continued.tvr";
    settings.computerPlan = HeadlessPlan::Load(kComputerSideSampleSource / "computer-plan.json");
    HeadlessGame continued;
    HeadlessGame::Summary summary;
    EXPECT_FALSE(continued.PlayAndReplay(settings, summary));
    EXPECT_TRUE(summary.planRefused);
    EXPECT_NE(summary.error.find("computer-plan.json: a saved game goes on with the orders it holds"),
              std::string::npos)
        << summary.error;
    EXPECT_FALSE(std::filesystem::exists(settings.recording));
}

// The computer side never sees what its intelligence has not seen. With the
// human side's units kept out of the computer side's picture (none known at
// the start, none among the enemies it looks for), its units, under their
// Defend and Hold tasks, never fire, never list a threat and never come to
// know one of them, however hard the attack hits them.
// Given the computer side's plan, whose orders defend and hold where the
// sample puts its units, its staff plans them: a unit that takes up a
// Defend or Hold on its own ground achieves it there through its own
// doctrine, in the game and in its replay alike.
TEST_F(HeadlessComputerSideTest, TheComputersDefendAndHoldTasksAreAchievedWhereTheyStand)
{
    settings.computerPlan = HeadlessPlan::Load(kComputerSideSampleSource / "computer-plan.json");
    settings.minutes = 30;
    std::int32_t standing = 0;
    std::vector<std::string> notAchieved;
    settings.afterMinute = [&](ScenScenario& scenario) {
        ScenSide* computer = ComputerSideOf(scenario);
        ASSERT_NE(computer, nullptr);
        for (CPodObjectIterator<ScenRealForce> it(scenario.GetDatabase()); !it.AtEnd(); it.Next()) {
            ScenRealForce* unit = it.Current();
            ScenTask* task = unit != nullptr && unit->GetSide() == computer && unit->IsOnMap() ? unit->GetTask()
                                                                                               : nullptr;
            if (task == nullptr || (task->GetType() != TaskType::kDefend && task->GetType() != TaskType::kHold) ||
                unit->GetLocation() != task->GetLocation())
                continue;
            ++standing;
            const TaskDoctrine* doctrine = TaskDoctrine::GetDoctrineForTask(*task);
            if (doctrine == nullptr || !doctrine->IsAchieved(*task))
                notAchieved.push_back(unit->GetName());
        }
    };
    HeadlessGame game;
    HeadlessGame::Summary summary;
    ASSERT_TRUE(game.PlayAndReplay(settings, summary)) << summary.error;
    EXPECT_EQ(summary.verdict, HeadlessGame::Verdict::Matches);
    EXPECT_GT(standing, 0);
    EXPECT_TRUE(notAchieved.empty()) << notAchieved.front();
}

TEST_F(HeadlessComputerSideTest, TheComputersUnitsNeverFireAtOrReactToUnitsItsPictureDoesNotHold)
{
    settings.plan = HeadlessPlan::Load(kComputerSideSampleSource / "battle.json");
    settings.computerPlan = HeadlessPlan::Load(kComputerSideSampleSource / "computer-plan.json");
    settings.minutes = HeadlessGame::kDefaultMinutes;
    settings.beforeStart = [](GameDocument& document) {
        ScenSide* computer = ComputerSideOf(*document.GetScenario());
        ASSERT_NE(computer, nullptr);
        for (CPodObjectIterator<ScenRealForce> it(&document.GetScenarioDatabase()); !it.AtEnd(); it.Next())
            if (ScenRealForce* unit = it.Current(); unit != nullptr && unit->GetSide() != computer) {
                if (ScenIntelEnemyForce* picture = unit->GetEnemyPicture())
                    picture->Reset();
                computer->RemoveKnownEnemy(unit);
            }
    };
    std::int32_t minutes = 0;
    std::set<std::string> known;
    std::set<std::string> threatened;
    settings.afterMinute = [&](ScenScenario& scenario) {
        ++minutes;
        ScenSide* computer = ComputerSideOf(scenario);
        ASSERT_NE(computer, nullptr);
        for (CPodObjectIterator<ScenRealForce> it(scenario.GetDatabase()); !it.AtEnd(); it.Next()) {
            ScenRealForce* unit = it.Current();
            if (unit == nullptr)
                continue;
            if (unit->GetSide() != computer) {
                if (const ScenIntelEnemyForce* picture = unit->GetEnemyPicture();
                    picture != nullptr && picture->GetStatus() == kScenForceOnMap)
                    known.insert(unit->GetName());
                continue;
            }
            if (!unit->GetVisibleThreats().GetThreats().empty())
                threatened.insert(unit->GetName());
        }
    };
    HeadlessGame game;
    HeadlessGame::Summary summary;
    ASSERT_TRUE(game.PlayAndReplay(settings, summary)) << summary.error;
    EXPECT_EQ(summary.verdict, HeadlessGame::Verdict::Matches);
    // The live game and its replay both looked every minute.
    EXPECT_EQ(minutes, 2 * HeadlessGame::kDefaultMinutes);
    ASSERT_EQ(summary.live.sides.size(), 2U);
    const HeadlessGame::SideStanding& human = summary.live.sides[kComputerSideHuman];
    const HeadlessGame::SideStanding& computer = summary.live.sides[kComputerSideComputer];
    // The attack came and hurt: there was something to react to.
    EXPECT_GT(computer.menLost, 0);
    EXPECT_GT(human.roundsFired, 0);
    // Nothing came back: the defenders spent not a round, and no attacker
    // fell to fire (their own nerve, and their own guns still shelling the
    // positions they reach, may cost them a few).
    EXPECT_EQ(computer.roundsFired, 0);
    for (std::size_t cause = 0; cause < human.menLostByCause.size(); ++cause) {
        const std::string_view name = HeadlessGame::kPersonnelLossCauses[cause];
        if (name != "collapse" && name != "bombardment") {
            EXPECT_EQ(human.menLostByCause[cause], 0) << name;
        }
    }
    EXPECT_EQ(human.vehiclesLost, 0);
    EXPECT_TRUE(known.empty()) << *known.begin();
    EXPECT_TRUE(threatened.empty()) << *threatened.begin();
}
