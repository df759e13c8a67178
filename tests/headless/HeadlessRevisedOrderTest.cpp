// An hour into 2nd Battalion HQ's move the player drags the order's point
// 700 m on, as a player edits an order on the map, and sends it: a change of
// place only. When the changed order reaches the battalion, after its orders
// delay, the staff revises the plan it holds instead of planning again: the
// same mission plan, the headquarters' own task at the new point and the
// companies' tasks, in its formation, moved with it. The replay sees the same.

#include "headless/HeadlessGame.h"
#include "headless/HeadlessSampleTest.h"
#include "headless/HeadlessStaffStandIn.h"

#include "app/GameDocument.h"
#include "app/GameEventThread.h"
#include "app/GamePlan.h"
#include "app/GameTask.h"
#include "forces/ScenRealForce.h"
#include "planning/ScenMissionPlan.h"
#include "planning/ScenOpPlan.h"
#include "planning/ScenReceiveOrdersEvent.h"
#include "pod/CPodDatabase.h"
#include "pod/CPodObjectIterator.h"
#include "scenario/ScenScenario.h"
#include "tasks/ScenTask.h"
#include "tasks/TaskEnumerations.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace
{
using Point = FPPoint<std::int32_t>;

constexpr const char* kReviseHq = "2nd Battalion HQ";
constexpr std::array<const char*, 4> kReviseCompanies = {"D Company", "E Company", "F Company",
                                                         "2nd Support Company"};
constexpr Point kReviseFrom(3000, 6500);
constexpr Point kReviseTo(3000, 7200);
constexpr std::int32_t kReviseAtMinutes = 60;
// Time enough for the change to be sent a little late and still reach the
// battalion within the game.
constexpr std::int32_t kReviseGameMinutes = 180;

std::int32_t ReviseMinuteOf(const FPDateTime& time)
{
    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    return static_cast<std::int32_t>((time - scenario->GetStartTime()).GetMinutes());
}

// What one company had to do with the battalion's move: its task and the
// plan its staff made of it, and where the task led, before the change and
// once it has reached the battalion.
struct ReviseCompany
{
    std::int32_t taskID = 0;
    std::int32_t planID = 0;
    Point before = FPNullPoint;
    Point after = FPNullPoint;
    std::int32_t taskAfterID = 0;
    std::int32_t planAfterID = 0;
    bool operator==(const ReviseCompany&) const = default;
};

struct ReviseStory
{
    std::int32_t plannedMinute = -1;
    std::int32_t orderRevision = 0;
    // The minute the changed order was applied, how deep the change was and
    // when the orders it sent the battalion are due.
    std::int32_t changedMinute = -1;
    std::int32_t levelSent = -1;
    std::int32_t revisionsAdvanced = 0;
    bool committed = false;
    std::int32_t dueMinute = -1;
    std::int32_t planID = 0;
    std::int32_t plansBefore = -1;
    // The minute the battalion was seen to have taken the change up, and
    // the minute its staff did (the stamp of the plan's mission task).
    std::int32_t revisedMinute = -1;
    std::int32_t revisedAt = -1;
    std::int32_t planAfterID = 0;
    std::int32_t plansAfter = -1;
    Point ownTaskAfter = FPNullPoint;
    // Every company kept its task's place until then.
    bool companiesWaited = true;
    std::array<ReviseCompany, kReviseCompanies.size()> companies;
    bool operator==(const ReviseStory&) const = default;
};

ScenMissionPlan* RevisePlanOf(ScenRealForce& hq)
{
    return HeadlessStaffPlanOfOrder(hq, TaskType::kMove);
}

// The minute the player's orders for the unit are due, or -1.
std::int32_t RevisePendingOrdersDue(CPodDatabase& database, ScenScenario& scenario, const ScenRealForce& unit)
{
    for (CPodObjectIterator<ScenReceiveOrdersEvent> it(&database); !it.AtEnd(); it.Next())
        if (const ScenReceiveOrdersEvent* event = it.Current();
            event != nullptr && event->GetRecipient() == &unit && event->GetPlayer() != nullptr &&
            scenario.GetEvents().Contains(event))
            return ReviseMinuteOf(event->GetTime());
    return -1;
}

void ReviseReadCompanies(CPodDatabase& database, ReviseStory& story, bool after)
{
    for (std::size_t i = 0; i < kReviseCompanies.size(); ++i) {
        ScenRealForce* company = HeadlessSampleFindUnit(database, kReviseCompanies[i]);
        ASSERT_NE(company, nullptr) << kReviseCompanies[i];
        const ScenTask* task = company->GetTask();
        ASSERT_NE(task, nullptr) << kReviseCompanies[i] << " moves with its battalion";
        const ScenMissionPlan* plan = task->GetMissionPlan();
        ReviseCompany& entry = story.companies[i];
        if (!after) {
            entry.taskID = task->GetObjectID();
            entry.planID = plan != nullptr ? plan->GetObjectID() : 0;
            entry.before = task->GetLocation();
        } else {
            entry.taskAfterID = task->GetObjectID();
            entry.planAfterID = plan != nullptr ? plan->GetObjectID() : 0;
            entry.after = task->GetLocation();
        }
    }
}

// On the simulation thread after each minute: the staff's plan of the order,
// then the applied change, then the change taken up.
void ReviseFollow(ScenScenario& scenario, ReviseStory& story)
{
    CPodDatabase& database = *scenario.GetDatabase();
    const std::int32_t minute = ReviseMinuteOf(scenario.GetCurrentTime());
    ScenRealForce* hq = HeadlessSampleFindUnit(database, kReviseHq);
    ASSERT_NE(hq, nullptr);
    ScenMissionPlan* plan = RevisePlanOf(*hq);
    if (plan == nullptr || story.revisedMinute >= 0)
        return;
    const ScenTask* order = HeadlessStaffOrderOf(*plan);
    ASSERT_NE(order, nullptr);
    if (story.plannedMinute < 0) {
        story.plannedMinute = minute;
        story.orderRevision = order->GetRevision();
        return;
    }
    if (story.changedMinute < 0) {
        if (order->GetRevision() == story.orderRevision) {
            // Where the companies' tasks lead before the change.
            ReviseReadCompanies(database, story, false);
            return;
        }
        story.changedMinute = minute;
        story.levelSent = order->GetPlannerValue();
        story.revisionsAdvanced = order->GetRevision() - story.orderRevision;
        story.committed = order->GetCommittedRevision() == order->GetRevision();
        story.dueMinute = RevisePendingOrdersDue(database, scenario, *hq);
        story.planID = plan->GetObjectID();
        story.plansBefore = hq->GetOpPlan()->GetMissionPlans().GetSize();
    }
    if (plan->GetPlanningRevision() < order->GetRevision()) {
        for (std::size_t i = 0; i < kReviseCompanies.size(); ++i) {
            const ScenTask* task = HeadlessSampleFindUnit(database, kReviseCompanies[i])->GetTask();
            story.companiesWaited = story.companiesWaited && task != nullptr &&
                                    task->GetObjectID() == story.companies[i].taskID &&
                                    task->GetLocation() == story.companies[i].before;
        }
        return;
    }
    story.revisedMinute = minute;
    if (const ScenTask* mission = plan->GetMissionTask())
        story.revisedAt = ReviseMinuteOf(mission->GetTimestamp());
    story.planAfterID = plan->GetObjectID();
    story.plansAfter = hq->GetOpPlan()->GetMissionPlans().GetSize();
    story.ownTaskAfter = hq->GetTask() != nullptr ? hq->GetTask()->GetLocation() : FPNullPoint;
    ReviseReadCompanies(database, story, true);
}

// On the main thread an hour in, as the player's drag of the point ends.
void ReviseDragThePoint(GameDocument& document)
{
    {
        const std::lock_guard lock(document.GetEventThread()->GetStateLock());
        for (const std::unique_ptr<GameTask>& task : document.GetGamePlan().GetTasks())
            if (task->GetForce() != nullptr && task->GetForce()->GetName() == kReviseHq)
                task->MoveWaypoint(kReviseTo, task->GetWaypointCount() - 1);
    }
    document.SendOrders();
}

using HeadlessRevisedOrderTest = HeadlessSampleTest;

TEST_F(HeadlessRevisedOrderTest, AMovedPointRevisesTheBattalionsPlanInPlaceAndItsCompaniesMoveWithIt)
{
    settings.minutes = kReviseGameMinutes;
    settings.plan = HeadlessPlan::Parse(
        R"({"orders": [{"unit": "2nd Battalion HQ", "task": "Move", "waypoints": [[3000, 6500]]}]})",
        "revised-move.json");
    settings.laterPlanMinutes = kReviseAtMinutes;
    settings.laterChange = ReviseDragThePoint;
    std::vector<ReviseStory> passes;
    std::int32_t previous = 0;
    settings.afterMinute = [&passes, &previous](ScenScenario& scenario) {
        const std::int32_t minute = ReviseMinuteOf(scenario.GetCurrentTime());
        // The clock going back is the replay starting.
        if (passes.empty() || minute < previous)
            passes.emplace_back();
        previous = minute;
        ReviseFollow(scenario, passes.back());
    };
    HeadlessGame::Summary summary;
    ASSERT_TRUE(HeadlessGame().PlayAndReplay(settings, summary)) << summary.error;
    EXPECT_EQ(summary.verdict, HeadlessGame::Verdict::Matches);
    ASSERT_GE(summary.laterPlanSentAt, kReviseAtMinutes);
    ASSERT_EQ(passes.size(), 2U);
    EXPECT_EQ(passes[1], passes[0]) << "the replay revises the same";

    const ReviseStory& story = passes[0];
    ASSERT_GE(story.changedMinute, 0) << "the staff planned the move and the player's change was applied";
    EXPECT_EQ(story.levelSent, GameTask::kLevelNewLocation) << "a change of place, not a new order";
    EXPECT_EQ(story.revisionsAdvanced, 1);
    EXPECT_TRUE(story.committed);
    ASSERT_GT(story.dueMinute, story.changedMinute) << "the change waits for the orders delay";
    ASSERT_GE(story.revisedMinute, 0) << "the change reached the battalion";
    EXPECT_EQ(story.revisedAt, story.dueMinute) << "the staff revises its plan when the orders arrive";
    EXPECT_EQ(story.planAfterID, story.planID) << "no new mission plan";
    EXPECT_EQ(story.plansAfter, story.plansBefore);
    EXPECT_EQ(story.ownTaskAfter.x, kReviseTo.x);
    EXPECT_EQ(story.ownTaskAfter.y, kReviseTo.y);
    EXPECT_TRUE(story.companiesWaited) << "the companies keep their places until the change arrives";
    const Point moved(kReviseTo.x - kReviseFrom.x, kReviseTo.y - kReviseFrom.y);
    for (std::size_t i = 0; i < kReviseCompanies.size(); ++i) {
        SCOPED_TRACE(kReviseCompanies[i]);
        const ReviseCompany& company = story.companies[i];
        EXPECT_EQ(company.taskAfterID, company.taskID) << "the company's task is revised, not replaced";
        EXPECT_EQ(company.planAfterID, company.planID);
        // Its place in the formation moves with the battalion's point.
        EXPECT_EQ(company.after.x, company.before.x + moved.x);
        EXPECT_EQ(company.after.y, company.before.y + moved.y);
    }
}
} // namespace
