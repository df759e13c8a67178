// A player puts back the end of 1st Battalion HQ's attack by half an hour
// two minutes after its own staff has planned it: a change of timing only. The battalion
// keeps its mission plan and retimes it instead of planning again: the
// mission ends half an hour later and the companies' legs not yet begun
// move by the same half hour. The replay sees the same.

#include "headless/HeadlessGame.h"
#include "headless/HeadlessSampleTest.h"
#include "headless/HeadlessStaffStandIn.h"

#include "forces/ScenRealForce.h"
#include "headless/HeadlessPlan.h"
#include "planning/ScenMissionPlan.h"
#include "planning/ScenOpPlan.h"
#include "planning/ScenPlanScheduling.h"
#include "pod/CPodDatabase.h"
#include "scenario/ScenScenario.h"
#include "tasks/ScenTask.h"
#include "tasks/TaskEnumerations.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <vector>

namespace
{
constexpr const char* kRetimeHq = "1st Battalion HQ";
constexpr std::int32_t kRetimeDelay = 30;
constexpr std::int32_t kRetimeMinutes = 40;

std::int32_t RetimeMinuteOf(const FPDateTime& time)
{
    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    return static_cast<std::int32_t>((time - scenario->GetStartTime()).GetMinutes());
}

struct RetimeStory
{
    std::int32_t plannedMinute = -1;
    std::int32_t retimedMinute = -1;
    std::int32_t planID = 0;
    std::int32_t plansBefore = -1;
    std::int32_t plansAfter = -1;
    std::int32_t planAfterID = 0;
    std::int32_t missionEndBefore = -1;
    std::int32_t missionEndAfter = -1;
    // Each live leg of another unit than the headquarters: start and end
    // before and after, by the task's ID.
    std::map<std::int32_t, std::vector<std::int32_t>> legs;
    bool operator==(const RetimeStory&) const = default;
};

// The plan the battalion's own staff made from the player's attack order.
ScenMissionPlan* RetimePlanOf(ScenRealForce& hq)
{
    return HeadlessStaffPlanOfOrder(hq, TaskType::kAttack);
}

// The minute the battalion's staff has planned the attack it was ordered.
void RetimePlan(CPodDatabase& database, std::int32_t minute, RetimeStory& story)
{
    ScenRealForce* hq = HeadlessSampleFindUnit(database, kRetimeHq);
    ASSERT_NE(hq, nullptr);
    if (RetimePlanOf(*hq) != nullptr)
        story.plannedMinute = minute;
}

// Two minutes on, the player's order ends half an hour later.
void RetimeDelay(CPodDatabase& database, ScenScenario& scenario, std::int32_t minute, RetimeStory& story)
{
    ScenRealForce* hq = HeadlessSampleFindUnit(database, kRetimeHq);
    ASSERT_NE(hq, nullptr);
    ScenMissionPlan* plan = RetimePlanOf(*hq);
    ASSERT_NE(plan, nullptr);
    ScenTask* order = HeadlessStaffOrderOf(*plan);
    ASSERT_NE(order, nullptr);
    story.retimedMinute = minute;
    story.planID = plan->GetObjectID();
    story.plansBefore = hq->GetOpPlan()->GetMissionPlans().GetSize();
    story.missionEndBefore = RetimeMinuteOf(plan->GetMissionTask()->GetEndTime());
    for (const CPodIDPtr<ScenTask>& entry : plan->GetPlanTasks())
        if (const ScenTask* task = entry.Get(); task != nullptr && task->GetForce() != hq &&
                                                (task->GetStatus() == TaskStatus::kCurrent ||
                                                 task->GetStatus() == TaskStatus::kFuture))
            story.legs[task->GetObjectID()] = {RetimeMinuteOf(task->GetStartTime()),
                                               RetimeMinuteOf(task->GetEndTime())};

    const FPDateTime now = scenario.GetCurrentTime();
    order->SetEnd(order->GetEndTime() + FPDuration(kRetimeDelay));
    order->RaisePlannerValue(1);
    order->SetTimestamp(now, true);
    hq->GetPlanScheduling().PlanForNewOrders(ScenPlanScheduling::kOrdersFromPlayer, nullptr, nullptr, 1, 0,
                                             hq->GetHumanPlayer());

    story.plansAfter = hq->GetOpPlan()->GetMissionPlans().GetSize();
    const ScenMissionPlan* after = RetimePlanOf(*hq);
    ASSERT_NE(after, nullptr);
    story.planAfterID = after->GetObjectID();
    story.missionEndAfter = RetimeMinuteOf(after->GetMissionTask()->GetEndTime());
    for (auto& [id, times] : story.legs)
        if (const auto* task = dynamic_cast<const ScenTask*>(database.GetObject(ScenTask::GetStaticClassID(), id))) {
            times.push_back(RetimeMinuteOf(task->GetStartTime()));
            times.push_back(RetimeMinuteOf(task->GetEndTime()));
        }
}

using HeadlessRetimedOrderTest = HeadlessSampleTest;

TEST_F(HeadlessRetimedOrderTest, AnOrderPutBackHalfAnHourRetimesTheBattalionsPlanInsteadOfPlanningAgain)
{
    settings.minutes = kRetimeMinutes;
    settings.plan = HeadlessPlan::Parse(
        R"({"orders": [{"unit": "1st Battalion HQ", "task": "Attack", "waypoints": [[7500, 3900]]}]})",
        "retimed-attack.json");
    std::vector<RetimeStory> passes;
    std::int32_t previous = 0;
    settings.afterMinute = [&passes, &previous](ScenScenario& scenario) {
        CPodDatabase& database = *scenario.GetDatabase();
        const std::int32_t minute = RetimeMinuteOf(scenario.GetCurrentTime());
        // The clock going back is the replay starting.
        if (passes.empty() || minute < previous)
            passes.emplace_back();
        previous = minute;
        RetimeStory& story = passes.back();
        if (story.plannedMinute < 0)
            RetimePlan(database, minute, story);
        else if (story.retimedMinute < 0 && minute == story.plannedMinute + 2)
            RetimeDelay(database, scenario, minute, story);
    };
    HeadlessGame::Summary summary;
    ASSERT_TRUE(HeadlessGame().PlayAndReplay(settings, summary)) << summary.error;
    EXPECT_EQ(summary.verdict, HeadlessGame::Verdict::Matches);
    ASSERT_EQ(passes.size(), 2U);
    EXPECT_EQ(passes[1], passes[0]) << "the replay retimes the same";

    const RetimeStory& story = passes[0];
    ASSERT_GE(story.retimedMinute, 0) << "the staff planned the attack and the player put it back";
    EXPECT_EQ(story.plansAfter, story.plansBefore) << "no new mission plan";
    EXPECT_EQ(story.planAfterID, story.planID);
    EXPECT_EQ(story.missionEndAfter, story.missionEndBefore + kRetimeDelay);
    ASSERT_FALSE(story.legs.empty());
    for (const auto& [id, times] : story.legs) {
        SCOPED_TRACE(id);
        ASSERT_EQ(times.size(), 4U);
        if (times[0] > story.retimedMinute + 1) {
            EXPECT_EQ(times[2], times[0] + kRetimeDelay) << "a leg not yet begun starts half an hour later";
        }
        if (times[1] > story.retimedMinute) {
            EXPECT_EQ(times[3], times[1] + kRetimeDelay) << "and ends half an hour later";
        }
    }
}
} // namespace
