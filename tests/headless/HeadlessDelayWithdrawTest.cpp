// Two battalion headquarters of the sample given missions of giving ground:
// the 2nd Battalion to delay an enemy coming over the ford, in front of it,
// and the 3rd to withdraw to the west. Their staffs plan them when the
// orders reach them: the delay as two blocking positions and a reserve (or
// one position), the withdrawal as the battalion's own way back to the new
// place, covered by a rearguard. When the enemy closes on the forward position, the blocking
// companies fall back. The replay sees the same.

#include "headless/HeadlessGame.h"
#include "headless/HeadlessSampleTest.h"
#include "headless/HeadlessStaffStandIn.h"

#include "forcegroups/ScenForceGroup.h"
#include "forces/ScenRealForce.h"
#include "headless/HeadlessPlan.h"
#include "plandoctrine/PlanDoctrine.h"
#include "plandoctrine/PlanWithdraw.h"
#include "planning/ScenMissionPlan.h"
#include "pod/CPodDatabase.h"
#include "pod/CPtr.h"
#include "scenario/ScenScenario.h"
#include "tasks/ScenTask.h"
#include "tasks/TaskDoctrine.h"
#include "tasks/TaskEnumerations.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace
{
using Point = FPPoint<std::int32_t>;

constexpr const char* kDelayHq = "2nd Battalion HQ";
constexpr const char* kWithdrawHq = "3rd Battalion HQ";
constexpr std::int32_t kHeadlessBlockingRole = 18;
constexpr std::int32_t kHeadlessReserveRole = 5;
// The delay check's answer when the positions moved back.
constexpr std::int32_t kHeadlessPositionsMoved = 3;
// The enemy crosses this long after the delay is planned.
constexpr std::int32_t kEnemyClosesAfter = 20;

struct DelayWithdrawStory
{
    std::int32_t delayMinute = -1;
    bool delayPlanStands = false;
    std::int32_t blockingCount = 0;
    bool blockingHeld = false;
    bool reserveBehind = false;
    bool onePosition = false;
    std::vector<Point> blockingAt;

    std::int32_t withdrawMinute = -1;
    bool withdrawPlanStands = false;
    bool ownTaskToPlace = false;
    bool rearguardHeld = false;

    std::int32_t fallBackMinute = -1;
    std::int32_t fallBackAnswer = -1;
    std::vector<Point> blockingAfter;
    bool operator==(const DelayWithdrawStory&) const = default;
};

struct DelayWithdrawPasses
{
    std::vector<DelayWithdrawStory> stories;
    std::int32_t previous = 0;
    ScenMissionPlan* delayPlan = nullptr;

    DelayWithdrawStory& Next(std::int32_t minute)
    {
        if (stories.empty() || minute < previous) {
            stories.emplace_back();
            delayPlan = nullptr;
        }
        previous = minute;
        return stories.back();
    }
};

// What the delay's staff made of the order.
void ReadTheDelay(ScenRealForce& hq, ScenMissionPlan& plan, DelayWithdrawStory& story, DelayWithdrawPasses& passes)
{
    passes.delayPlan = &plan;
    story.delayPlanStands = plan.GetStatus() == ScenMissionPlan::kStatusCurrent;
    const std::vector<ScenTask*> blocking = HeadlessPlanTasksOfRole(plan, kHeadlessBlockingRole);
    story.blockingCount = static_cast<std::int32_t>(blocking.size());
    story.blockingHeld = !blocking.empty();
    for (const ScenTask* task : blocking) {
        story.blockingHeld = story.blockingHeld && task->GetForce() != nullptr && task->GetForce() != &hq;
        story.blockingAt.push_back(task->GetLocation());
    }
    const std::vector<ScenTask*> reserve = HeadlessPlanTasksOfRole(plan, kHeadlessReserveRole);
    // West of the river the enemy comes from the east: behind is west.
    story.reserveBehind = blocking.size() == 2 && reserve.size() == 1 &&
                          reserve[0]->GetLocation().x <= blocking[1]->GetLocation().x;
    const ScenTask* own = plan.GetMissionTask();
    story.onePosition = blocking.empty() && own != nullptr && own->GetType() == TaskType::kDefend;
}

// What the withdrawal's staff made of the order: the headquarters' own task
// goes to the new place, by a march or, once there, a defence.
void ReadTheWithdrawal(ScenRealForce& hq, const ScenMissionPlan& plan, DelayWithdrawStory& story)
{
    const ScenTask* order = HeadlessStaffOrderOf(plan);
    ASSERT_NE(order, nullptr);
    const Point place = order->GetLocation();
    story.withdrawPlanStands = plan.GetStatus() == ScenMissionPlan::kStatusCurrent;
    for (const CPodIDPtr<ScenTask>& entry : plan.GetPlanTasks())
        if (const ScenTask* own = entry.Get(); own != nullptr && own->GetForce() == &hq)
            story.ownTaskToPlace = story.ownTaskToPlace ||
                                   ((own->GetType() == TaskType::kDefend || own->GetType() == TaskType::kMove) &&
                                    own->GetLocation() == place);
    for (const CPodIDPtr<ScenTask>& entry : plan.GetFirstExtraTasks())
        if (const ScenTask* task = entry.Get(); task != nullptr && task->GetPlanTaskType() == PlanWithdraw::kRearguardRole)
            story.rearguardHeld = task->GetType() == TaskType::kDelay && task->GetForce() != nullptr &&
                                  task->GetForce() != &hq;
}

// The companies stand on the positions the staff gave them, where their
// marches would bring them before the enemy comes: the fall-back is the
// point here, not the march.
void TakeUpPositions(const ScenMissionPlan& plan)
{
    for (const std::int32_t role : {kHeadlessBlockingRole, kHeadlessReserveRole})
        for (const ScenTask* task : HeadlessPlanTasksOfRole(plan, role))
            if (ScenRealForce* company = task->GetForce())
                company->SetLocation(task->GetLocation());
}

// The enemy's battalion crosses by the ford and stands before the forward
// position.
void BringTheEnemyOver(CPodDatabase& database, const Point& forward)
{
    HeadlessPlaceUnits(database, {"5 Grenadier Company", "6 Grenadier Company", "7 Grenadier Company", "2 Armour Company"},
                       Point(forward.x + 200, forward.y), Point(0, 100));
}

using HeadlessDelayWithdrawTest = HeadlessSampleTest;

TEST_F(HeadlessDelayWithdrawTest, ADelayBeforeTheFordFallsBackAsTheEnemyClosesAndAWithdrawalLeavesARearguard)
{
    settings.minutes = 120;
    settings.plan = HeadlessPlan::Parse(
        R"({"orders": [
            {"unit": "2nd Battalion HQ", "task": "Delay", "waypoints": [[4500, 6500], [3900, 6500], [3300, 6500], [2700, 6500], [1600, 6600]]},
            {"unit": "3rd Battalion HQ", "task": "Withdraw", "waypoints": [[400, 3000]]}]})",
        "delay.json");
    DelayWithdrawPasses passes;
    settings.afterMinute = [&passes](ScenScenario& scenario) {
        const std::int32_t minute =
            static_cast<std::int32_t>((scenario.GetCurrentTime() - scenario.GetStartTime()).GetMinutes());
        DelayWithdrawStory& story = passes.Next(minute);
        CPodDatabase& database = *scenario.GetDatabase();
        ScenRealForce* delayHq = HeadlessSampleFindUnit(database, kDelayHq);
        ScenRealForce* withdrawHq = HeadlessSampleFindUnit(database, kWithdrawHq);
        ASSERT_NE(delayHq, nullptr);
        ASSERT_NE(withdrawHq, nullptr);

        if (story.delayMinute < 0) {
            if (ScenMissionPlan* plan = HeadlessStaffPlanOfOrder(*delayHq, TaskType::kDelay);
                plan != nullptr && plan->CountPlanTasks() > 0) {
                story.delayMinute = minute;
                ReadTheDelay(*delayHq, *plan, story, passes);
            }
        }
        if (story.withdrawMinute < 0) {
            if (const ScenMissionPlan* plan = HeadlessStaffPlanOfOrder(*withdrawHq, TaskType::kWithdraw);
                plan != nullptr && plan->CountPlanTasks() > 0) {
                story.withdrawMinute = minute;
                ReadTheWithdrawal(*withdrawHq, *plan, story);
            }
        }

        // The plan as the staff keeps it, read afresh each minute.
        passes.delayPlan = HeadlessStaffPlanOfOrder(*delayHq, TaskType::kDelay);
        if (passes.delayPlan == nullptr || story.blockingAt.empty() || story.fallBackAnswer > 0)
            return;
        if (minute == story.delayMinute + 1)
            TakeUpPositions(*passes.delayPlan);
        if (minute == story.delayMinute + kEnemyClosesAfter)
            BringTheEnemyOver(database, story.blockingAt[0]);
        if (minute <= story.delayMinute + kEnemyClosesAfter)
            return;
        // The company holding the forward position looks at its ground.
        std::vector<ScenTask*> blocking = HeadlessPlanTasksOfRole(*passes.delayPlan, kHeadlessBlockingRole);
        if (blocking.empty() || blocking[0]->GetForce() == nullptr)
            return;
        const CPtr<ScenTask> keep(blocking[0]);
        std::int32_t secondary = 0;
        const std::int32_t answer = TaskDoctrine::CheckDelayMission(*blocking[0], secondary);
        if (answer == AbandonReason::kNotAbandoned)
            return;
        story.fallBackMinute = minute;
        story.fallBackAnswer = answer;
        for (const ScenTask* task : HeadlessPlanTasksOfRole(*passes.delayPlan, kHeadlessBlockingRole))
            story.blockingAfter.push_back(task->GetLocation());
    };
    HeadlessGame::Summary summary;
    ASSERT_TRUE(HeadlessGame().PlayAndReplay(settings, summary)) << summary.error;
    EXPECT_EQ(summary.verdict, HeadlessGame::Verdict::Matches);
    ASSERT_EQ(passes.stories.size(), 2U);
    EXPECT_EQ(passes.stories[1], passes.stories[0]) << "the replay tells the same story";
    const DelayWithdrawStory& story = passes.stories[0];

    ASSERT_GE(story.delayMinute, 0) << "the delay order reaches its headquarters and its staff plans it";
    EXPECT_TRUE(story.delayPlanStands);
    EXPECT_TRUE(story.blockingCount == 2 || story.onePosition) << "two blocking positions, or one position";
    ASSERT_EQ(story.blockingCount, 2) << "the battalion is large enough to delay in depth";
    EXPECT_TRUE(story.blockingHeld) << "companies hold the blocking positions";
    EXPECT_TRUE(story.reserveBehind) << "the reserve stands behind the rear position";
    EXPECT_EQ(story.blockingAt[0], Point(4500, 6500));
    EXPECT_EQ(story.blockingAt[1], Point(3900, 6500));

    ASSERT_GE(story.withdrawMinute, 0) << "the withdrawal order reaches its headquarters and its staff plans it";
    EXPECT_TRUE(story.withdrawPlanStands);
    EXPECT_TRUE(story.ownTaskToPlace) << "the battalion makes for its new place";
    EXPECT_TRUE(story.rearguardHeld) << "a rearguard in role 21 delays on the way";

    ASSERT_GT(story.fallBackMinute, story.delayMinute + kEnemyClosesAfter) << "the enemy's closing is felt";
    EXPECT_EQ(story.fallBackAnswer, kHeadlessPositionsMoved);
    ASSERT_EQ(story.blockingAfter.size(), 2U);
    EXPECT_LT(story.blockingAfter[0].x, story.blockingAt[0].x) << "the forward company falls back westwards";
    EXPECT_LT(story.blockingAfter[1].x, story.blockingAt[1].x) << "and so does the rear one";
}
} // namespace
