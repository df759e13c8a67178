// Guns and strikes in a game of the sample: the plan gives the 1st Field
// Battery a Bombard of the village, the 2nd Field Battery On Call Support
// and B Company an Assault on the bridge's far end, while D Company moves
// east across the river. The battery's own task mirrors its order and its
// shells fall; the assault calls strikes on the enemy before it goes in; the
// company whose move meets the enemy engages or calls fire. The replay sees
// the same.

#include "headless/HeadlessGame.h"
#include "headless/HeadlessSampleTest.h"
#include "headless/HeadlessStaffStandIn.h"

#include "forcegroups/ScenForceGroup.h"
#include "forces/ScenRealForce.h"
#include "headless/HeadlessPlan.h"
#include "intel/FPRouteOutput.h"
#include "plandoctrine/PlanDoctrine.h"
#include "plandoctrine/ScenStrikeRequest.h"
#include "planning/ScenMissionPlan.h"
#include "pod/CPodDatabase.h"
#include "pod/CPodObjectIterator.h"
#include "pod/CPtr.h"
#include "scenario/ScenScenario.h"
#include "scenario/ScenSide.h"
#include "tasks/ScenTask.h"
#include "tasks/TaskEnumerations.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace
{
using Point = FPPoint<std::int32_t>;

constexpr const char* kBattery = "1st Field Battery";
constexpr const char* kOnCall = "2nd Field Battery";
constexpr const char* kAssaulting = "B Company";
constexpr const char* kMoving = "D Company";
constexpr Point kFireVillage(7500, 3900);
constexpr Point kFarEnd(5000, 4000);
// How far round a place the headquarters looks for the enemy to target.
constexpr std::int32_t kMeetingRange = 3000;

// The requests the side's planning has raised so far (a player's own are
// not automatic).
std::int32_t AutomaticRequests(CPodDatabase& database)
{
    std::int32_t count = 0;
    for (CPodObjectIterator<ScenStrikeRequest> it(&database); !it.AtEnd(); it.Next())
        if (const ScenStrikeRequest* request = it.Current(); request != nullptr && request->GetPoolFlag())
            ++count;
    return count;
}

// The Attack and Probe tasks of the plan, wherever the staff filed them.
std::int32_t AttacksPlanned(CPodDatabase& database, const ScenMissionPlan& plan)
{
    std::int32_t count = 0;
    for (CPodObjectIterator<ScenTask> it(&database); !it.AtEnd(); it.Next())
        if (const ScenTask* task = it.Current(); task != nullptr && task->GetMissionPlan() == &plan &&
                                                 (task->GetType() == TaskType::kAttack || task->GetType() == TaskType::kProbe))
            ++count;
    return count;
}

bool HasOwnTask(const ScenMissionPlan& plan, std::int32_t type, Point at)
{
    for (const CPodIDPtr<ScenTask>& entry : plan.GetPlanTasks())
        if (const ScenTask* task = entry.Get();
            task != nullptr && task != plan.GetMissionTask() && task->GetType() == type && task->GetLocation() == at)
            return true;
    return false;
}

struct FireStory
{
    std::int32_t bombardMinute = -1;
    std::int32_t bombardReason = -1;
    bool bombardMirrored = false;
    bool batteryFired = false;
    std::int32_t assaultMinute = -1;
    std::int32_t assaultReason = -1;
    bool assaultTask = false;
    std::int32_t assaultRequests = 0;
    std::int32_t moveMinute = -1;
    std::int32_t moveReason = -1;
    bool moveEngaged = false;
    std::int32_t moveRequests = 0;
    bool operator==(const FireStory&) const = default;
};

struct FirePasses
{
    std::vector<FireStory> stories;
    std::int32_t previous = 0;

    FireStory& Next(std::int32_t minute)
    {
        if (stories.empty() || minute < previous)
            stories.emplace_back();
        previous = minute;
        return stories.back();
    }
};

using HeadlessFireSupportTest = HeadlessSampleTest;

TEST_F(HeadlessFireSupportTest, GunsBombardAssaultsCallStrikesFirstAndAMoveMeetingTheEnemyEngagesOrCallsFire)
{
    // The defenders stand where the scenario puts them: the assault meets the grenadiers at
    // the bridge's far end, where the scenario puts them, not the units the
    // defenders' missions send there.
    settings.scenario = HeadlessSampleWithoutSideTasks(settings.scenario, temp.Path());
    ASSERT_FALSE(settings.scenario.empty());
    // The day's draws decide the story's details; when the rules (or the
    // sample) change what they decide, the story is looked for again among
    // the first seeds: seed 2 holds it.
    settings.seed = 2;
    // The orders arrive, the shells fall and both companies meet the enemy
    // in the first half hour: the first hour sees the whole story.
    settings.minutes = 60;
    settings.plan = HeadlessPlan::Parse(
        R"({"orders": [
              {"unit": "1st Field Battery", "task": "Bombard", "waypoints": [[7500, 3900]]},
              {"unit": "2nd Field Battery", "task": "On Call Support", "waypoints": [[4800, 4000]]},
              {"unit": "B Company", "task": "Assault", "waypoints": [[4800, 4000], [5000, 4000]]},
              {"unit": "D Company", "task": "Move", "waypoints": [[4600, 4000], [5400, 4100], [6000, 4400]]}]})",
        "fire.json");
    FirePasses passes;
    settings.afterMinute = [&passes](ScenScenario& scenario) {
        const std::int32_t minute =
            static_cast<std::int32_t>((scenario.GetCurrentTime() - scenario.GetStartTime()).GetMinutes());
        FireStory& story = passes.Next(minute);
        CPodDatabase& database = *scenario.GetDatabase();
        ScenRealForce* battery = HeadlessSampleFindUnit(database, kBattery);
        ScenRealForce* onCall = HeadlessSampleFindUnit(database, kOnCall);
        ScenRealForce* assaulting = HeadlessSampleFindUnit(database, kAssaulting);
        ScenRealForce* moving = HeadlessSampleFindUnit(database, kMoving);
        ASSERT_NE(battery, nullptr);
        ASSERT_NE(onCall, nullptr);
        ASSERT_NE(assaulting, nullptr);
        ASSERT_NE(moving, nullptr);
        if (story.bombardMinute >= 0 && battery->GetLastFireTime() > scenario.GetStartTime())
            story.batteryFired = true;

        // The battery's Bombard, as its own staff plans it.
        if (story.bombardMinute < 0)
            if (const ScenMissionPlan* plan = HeadlessStaffPlanOfOrder(*battery, TaskType::kBombard);
                plan != nullptr && !plan->GetPlanTasks().empty()) {
                story.bombardMinute = minute;
                story.bombardReason = HeadlessStaffPlanReason(*plan);
                story.bombardMirrored = HasOwnTask(*plan, TaskType::kBombard, kFireVillage);
            }

        // The guns on call must stand ready before the others call on them.
        if (!onCall->IsOnCallSupportReady())
            return;
        ScenSide* side = assaulting->GetSide();
        ScenTask* move = moving->GetTask();
        if (story.moveMinute < 0 && move != nullptr && move->GetType() == TaskType::kMove &&
            HeadlessMarkKnownEnemyNear(scenario, *side, *move, moving->GetLocation(), kMeetingRange)) {
            story.moveMinute = minute;
            for (std::int32_t i = 0; i < 3; ++i)
                side->GetAirSorties2().push_back(scenario.GetCurrentTime());
            const std::int32_t before = AutomaticRequests(database);
            const CPtr<ScenTask> keep(move);
            ScenMissionPlan* plan = HeadlessMissionPlanFor(database, *moving, *move, {.attached = onCall});
            FPRouteOutput route;
            story.moveReason = PlanDoctrine::GetDoctrineForTask(*move)->TryEngageEnemyAlongRoute(
                *plan, 2, 1, 0, *move, route, false, false);
            story.moveEngaged = AttacksPlanned(database, *plan) > 0;
            story.moveRequests = AutomaticRequests(database) - before;
        }
        ScenTask* assault = assaulting->GetTask();
        if (story.assaultMinute >= 0 || assault == nullptr || assault->GetType() != TaskType::kAssault ||
            !HeadlessMarkKnownEnemyNear(scenario, *side, *assault, kFarEnd, kMeetingRange))
            return;
        {
            story.assaultMinute = minute;
            // The computer's staff has sorties waiting for it.
            for (std::int32_t i = 0; i < 3; ++i)
                side->GetAirSorties2().push_back(scenario.GetCurrentTime());
            const std::int32_t before = AutomaticRequests(database);
            ScenMissionPlan* plan = HeadlessMissionPlanFor(database, *assaulting, *assault, {.attached = onCall});
            story.assaultReason =
                PlanDoctrine::GetDoctrineForTask(*assault)->CheckMissionViability(*plan, 1, 0, 0);
            story.assaultTask = HasOwnTask(*plan, TaskType::kAssault, kFarEnd);
            story.assaultRequests = AutomaticRequests(database) - before;
        }
    };
    HeadlessGame::Summary summary;
    ASSERT_TRUE(HeadlessGame().PlayAndReplay(settings, summary)) << summary.error;
    EXPECT_EQ(summary.verdict, HeadlessGame::Verdict::Matches);
    ASSERT_EQ(passes.stories.size(), 2U);
    EXPECT_EQ(passes.stories[1], passes.stories[0]) << "the replay tells the same story";
    const FireStory& story = passes.stories[0];
    ASSERT_GE(story.bombardMinute, 0) << "the battery's order arrives";
    EXPECT_EQ(story.bombardReason, AbandonReason::kNotAbandoned);
    EXPECT_TRUE(story.bombardMirrored) << "the battery's own task mirrors the order at the village";
    EXPECT_TRUE(story.batteryFired) << "its shells fall";
    ASSERT_GE(story.assaultMinute, 0) << "the assault's order arrives once the enemy is found";
    EXPECT_EQ(story.assaultReason, AbandonReason::kNotAbandoned);
    EXPECT_TRUE(story.assaultTask);
    EXPECT_GT(story.assaultRequests, 0) << "strikes are called before the assault goes in";
    ASSERT_GE(story.moveMinute, 0) << "the move meets the enemy";
    EXPECT_TRUE(story.moveReason == AbandonReason::kNotAbandoned ? story.moveEngaged : story.moveRequests > 0)
        << "reason " << story.moveReason << ": it engages or calls fire";
}
} // namespace
