// An hour into 2nd Battalion HQ's move the player changes its order, as a
// player edits an order on the map, and sends it. The changed order reaches
// the battalion after its orders delay with a new revision and a change
// level saying how deep the change goes, and the staff acts on that level:
// a dragged point is a new order, planned anew; a new route type is revised
// into the plans the battalion and its companies hold. The replay sees the
// same.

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
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace
{
using Point = FPPoint<std::int32_t>;

constexpr const char* kReviseHq = "2nd Battalion HQ";
// The rifle companies march in the battalion's column; the support company
// in the column of one of them.
constexpr std::array<const char*, 4> kReviseCompanies = {"D Company", "E Company", "F Company",
                                                         "2nd Support Company"};
constexpr const char* kReviseOrder =
    R"({"orders": [{"unit": "2nd Battalion HQ", "task": "Move", "waypoints": [[3000, 6500]]}]})";
constexpr Point kReviseFrom(3000, 6500);
constexpr Point kReviseTo(3000, 7200);
constexpr std::int32_t kReviseAtMinutes = 60;

std::int32_t ReviseMinuteOf(const FPDateTime& time)
{
    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    return static_cast<std::int32_t>((time - scenario->GetStartTime()).GetMinutes());
}

// One company's part in the battalion's move: its task and the plan its
// staff made of it before the change, and the first of them that differs
// once the battalion has taken the change up (the minute it was seen, or -1).
struct ReviseCompany
{
    std::int32_t taskID = 0;
    std::int32_t planID = 0;
    Point before = FPNullPoint;
    std::int32_t routeBefore = -1;
    std::int32_t changedMinute = -1;
    std::int32_t taskAfterID = 0;
    std::int32_t planAfterID = 0;
    Point after = FPNullPoint;
    std::int32_t routeAfter = -1;
    // The plan its task belongs to when the game ends.
    std::int32_t planAtEndID = 0;
    bool operator==(const ReviseCompany&) const = default;
};

struct ReviseStory
{
    std::int32_t plannedMinute = -1;
    std::int32_t orderRevision = 0;
    // The battalion's plan of the order and its own task before the change.
    std::int32_t planID = 0;
    std::int32_t plansBefore = -1;
    std::int32_t ownTaskID = 0;
    // The minute the changed order was applied, how deep the change was,
    // when the orders it sent the battalion are due and the level they carry.
    std::int32_t changedMinute = -1;
    std::int32_t levelSent = -1;
    std::int32_t revisionsAdvanced = 0;
    bool committed = false;
    std::int32_t dueMinute = -1;
    std::int32_t levelCarried = -1;
    // Nothing of the battalion's or the companies' plans moved until then.
    bool waited = true;
    // The minute the battalion was seen to have taken the change up, the
    // minute its staff did (the stamp of the plan's mission task), and what
    // it holds then.
    std::int32_t revisedMinute = -1;
    std::int32_t revisedAt = -1;
    std::int32_t planAfterID = 0;
    std::int32_t plansAfter = -1;
    bool oldPlanHeld = false;
    std::int32_t ownTaskAfterID = 0;
    Point ownTaskAfter = FPNullPoint;
    std::int32_t ownRouteAfter = -1;
    std::int32_t planAtEndID = 0;
    std::array<ReviseCompany, kReviseCompanies.size()> companies;
    bool operator==(const ReviseStory&) const = default;
};

ScenMissionPlan* RevisePlanOf(ScenRealForce& hq)
{
    return HeadlessStaffPlanOfOrder(hq, TaskType::kMove);
}

bool ReviseHolds(const ScenRealForce& unit, std::int32_t planID)
{
    for (const CPodIDPtr<ScenMissionPlan>& entry : unit.GetOpPlan()->GetMissionPlans())
        if (entry.Get() != nullptr && entry.Get()->GetObjectID() == planID)
            return true;
    return false;
}

// The player's orders for the unit still on their way: when they are due
// and the change level they carry for the order, or -1 for each.
void RevisePendingOrders(CPodDatabase& database, ScenScenario& scenario, const ScenRealForce& unit,
                         const ScenTask& order, std::int32_t& due, std::int32_t& level)
{
    due = -1;
    level = -1;
    for (CPodObjectIterator<ScenReceiveOrdersEvent> it(&database); !it.AtEnd(); it.Next()) {
        const ScenReceiveOrdersEvent* event = it.Current();
        if (event == nullptr || event->GetRecipient() != &unit || event->GetPlayer() == nullptr ||
            !scenario.GetEvents().Contains(event))
            continue;
        due = ReviseMinuteOf(event->GetTime());
        for (const BossTaskVersion& version : event->GetBossTaskVersions())
            if (version.bossTask.Get() == &order)
                level = version.changeLevel;
    }
}

const ScenTask* ReviseCompanyTask(CPodDatabase& database, std::size_t i)
{
    const ScenRealForce* company = HeadlessSampleFindUnit(database, kReviseCompanies[i]);
    return company != nullptr ? company->GetTask() : nullptr;
}

std::int32_t RevisePlanIDOf(const ScenTask& task)
{
    return task.GetMissionPlan() != nullptr ? task.GetMissionPlan()->GetObjectID() : 0;
}

void ReviseReadCompaniesBefore(CPodDatabase& database, ReviseStory& story)
{
    for (std::size_t i = 0; i < kReviseCompanies.size(); ++i) {
        const ScenTask* task = ReviseCompanyTask(database, i);
        ASSERT_NE(task, nullptr) << kReviseCompanies[i] << " moves with its battalion";
        ReviseCompany& entry = story.companies[i];
        entry.taskID = task->GetObjectID();
        entry.planID = RevisePlanIDOf(*task);
        entry.before = task->GetLocation();
        entry.routeBefore = task->GetRouteType();
    }
}

bool ReviseCompanyAsBefore(const ScenTask* task, const ReviseCompany& entry)
{
    return task != nullptr && task->GetObjectID() == entry.taskID && RevisePlanIDOf(*task) == entry.planID &&
           task->GetLocation() == entry.before && task->GetRouteType() == entry.routeBefore;
}

// On the simulation thread after each minute: the staff's plan of the order,
// then the applied change, the orders on their way, the change taken up by
// the battalion and then by each company.
void ReviseFollow(ScenScenario& scenario, ReviseStory& story)
{
    CPodDatabase& database = *scenario.GetDatabase();
    const std::int32_t minute = ReviseMinuteOf(scenario.GetCurrentTime());
    ScenRealForce* hq = HeadlessSampleFindUnit(database, kReviseHq);
    ASSERT_NE(hq, nullptr);
    ScenMissionPlan* plan = RevisePlanOf(*hq);
    if (plan == nullptr)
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
            // What the battalion and its companies hold before the change.
            story.planID = plan->GetObjectID();
            story.plansBefore = hq->GetOpPlan()->GetMissionPlans().GetSize();
            story.ownTaskID = hq->GetTask() != nullptr ? hq->GetTask()->GetObjectID() : 0;
            ReviseReadCompaniesBefore(database, story);
            return;
        }
        story.changedMinute = minute;
        story.levelSent = order->GetPlannerValue();
        story.revisionsAdvanced = order->GetRevision() - story.orderRevision;
        story.committed = order->GetCommittedRevision() == order->GetRevision();
        RevisePendingOrders(database, scenario, *hq, *order, story.dueMinute, story.levelCarried);
    }
    if (story.revisedMinute < 0) {
        if (plan->GetPlanningRevision() < order->GetRevision()) {
            bool asBefore = plan->GetObjectID() == story.planID;
            for (std::size_t i = 0; i < kReviseCompanies.size(); ++i)
                asBefore = asBefore && ReviseCompanyAsBefore(ReviseCompanyTask(database, i), story.companies[i]);
            story.waited = story.waited && asBefore;
            return;
        }
        story.revisedMinute = minute;
        if (const ScenTask* mission = plan->GetMissionTask())
            story.revisedAt = ReviseMinuteOf(mission->GetTimestamp());
        story.planAfterID = plan->GetObjectID();
        story.plansAfter = hq->GetOpPlan()->GetMissionPlans().GetSize();
        story.oldPlanHeld = ReviseHolds(*hq, story.planID);
        if (const ScenTask* own = hq->GetTask()) {
            story.ownTaskAfterID = own->GetObjectID();
            story.ownTaskAfter = own->GetLocation();
            story.ownRouteAfter = own->GetRouteType();
        }
    }
    story.planAtEndID = plan->GetObjectID();
    for (std::size_t i = 0; i < kReviseCompanies.size(); ++i) {
        const ScenTask* task = ReviseCompanyTask(database, i);
        ReviseCompany& entry = story.companies[i];
        if (task == nullptr)
            continue;
        entry.planAtEndID = RevisePlanIDOf(*task);
        if (entry.changedMinute >= 0 || ReviseCompanyAsBefore(task, entry))
            continue;
        entry.changedMinute = minute;
        entry.taskAfterID = task->GetObjectID();
        entry.planAfterID = RevisePlanIDOf(*task);
        entry.after = task->GetLocation();
        entry.routeAfter = task->GetRouteType();
    }
}

// Plays the move with the player's change made an hour in, on the main
// thread between two ticks as the map tools make it, and replays the game;
// the story of the game, checked to be the replay's too.
void RevisePlay(HeadlessGame::Settings& settings, std::int32_t minutes,
                std::function<void(GameTask&)> change, ReviseStory& story)
{
    settings.minutes = minutes;
    settings.plan = HeadlessPlan::Parse(kReviseOrder, "revised-move.json");
    settings.laterPlanMinutes = kReviseAtMinutes;
    // Set on this thread once the change is made; read on the simulation
    // thread at the end of the minute after the change's.
    const auto changeMade = std::make_shared<std::atomic<bool>>(false);
    settings.laterChange = [change, changeMade](GameDocument& document) {
        // The change takes a moment, as a player's does: a game that ran on
        // meanwhile would play many minutes before it.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        changeMade->store(true);
        {
            const std::lock_guard lock(document.GetEventThread()->GetStateLock());
            for (const std::unique_ptr<GameTask>& task : document.GetGamePlan().GetTasks())
                if (task->GetForce() != nullptr && task->GetForce()->GetName() == kReviseHq)
                    change(*task);
        }
        document.SendOrders();
    };
    std::vector<ReviseStory> passes;
    std::int32_t previous = 0;
    bool madeBeforeTheNextMinute = false;
    settings.afterMinute = [&passes, &previous, &madeBeforeTheNextMinute, changeMade](ScenScenario& scenario) {
        const std::int32_t minute = ReviseMinuteOf(scenario.GetCurrentTime());
        // The clock going back is the replay starting.
        if (passes.empty() || minute < previous)
            passes.emplace_back();
        previous = minute;
        if (passes.size() == 1 && minute == kReviseAtMinutes + 1)
            madeBeforeTheNextMinute = changeMade->load();
        ReviseFollow(scenario, passes.back());
    };
    HeadlessGame::Summary summary;
    ASSERT_TRUE(HeadlessGame().PlayAndReplay(settings, summary)) << summary.error;
    EXPECT_EQ(summary.verdict, HeadlessGame::Verdict::Matches);
    // The game stops at the change's minute for it, however late this thread
    // wakes: the change is made before the game plays the next minute.
    ASSERT_EQ(summary.laterPlanSentAt, kReviseAtMinutes);
    EXPECT_TRUE(madeBeforeTheNextMinute);
    ASSERT_EQ(passes.size(), 2U);
    EXPECT_EQ(passes[1], passes[0]) << "the replay sees the same";
    story = passes[0];

    ASSERT_GE(story.changedMinute, 0) << "the staff planned the move and the change gave the order a new revision";
    EXPECT_EQ(story.revisionsAdvanced, 1);
    EXPECT_TRUE(story.committed) << "more than a new timing";
    EXPECT_EQ(story.levelCarried, story.levelSent) << "the orders carry the change's level";
    ASSERT_GT(story.dueMinute, story.changedMinute) << "the change waits for the orders delay";
    EXPECT_TRUE(story.waited) << "the plans stay as they were until the orders arrive";
    ASSERT_GE(story.revisedMinute, 0) << "the change reached the battalion";
    EXPECT_EQ(story.revisedAt, story.dueMinute) << "the staff takes the change up when the orders arrive";
}

using HeadlessRevisedOrderTest = HeadlessSampleTest;

// Dragging the order's point is a new order. Before applying an order stamped
// a new revision of its task, this change never reached the staff: the
// battalion marched on to the old point.
TEST_F(HeadlessRevisedOrderTest, ADraggedPointIsPlannedAnewAndTheCompaniesOrdersLeadToIt)
{
    ReviseStory story;
    ASSERT_NO_FATAL_FAILURE(RevisePlay(
        settings, 115,
        [](GameTask& order) { order.MoveWaypoint(kReviseTo, order.GetWaypointCount() - 1); }, story));
    EXPECT_EQ(story.levelSent, GameTask::kLevelReplan);
    EXPECT_NE(story.planAfterID, story.planID) << "a new mission plan";
    EXPECT_FALSE(story.oldPlanHeld) << "the old plan is gone";
    EXPECT_EQ(story.plansAfter, story.plansBefore);
    EXPECT_EQ(story.ownTaskAfter.x, kReviseTo.x);
    EXPECT_EQ(story.ownTaskAfter.y, kReviseTo.y);
    const Point moved(kReviseTo.x - kReviseFrom.x, kReviseTo.y - kReviseFrom.y);
    for (std::size_t i = 0; i < kReviseCompanies.size(); ++i) {
        SCOPED_TRACE(kReviseCompanies[i]);
        const ReviseCompany& company = story.companies[i];
        ASSERT_GE(company.changedMinute, 0) << "the battalion's new orders reached the company";
        EXPECT_GT(company.changedMinute, story.revisedMinute) << "after the battalion's own orders delay";
        EXPECT_NE(company.taskAfterID, company.taskID) << "a new task of a new plan";
        EXPECT_NE(company.planAfterID, company.planID);
        // Its place in the column, at the new point.
        EXPECT_EQ(company.after.x, company.before.x + moved.x);
        EXPECT_EQ(company.after.y, company.before.y + moved.y);
    }
}

// A new route type is revised into the plans held: the battalion's staff
// gives its own task the route type and passes the revision down, and each
// company's staff gives it to the task it holds. (A new formation is revised
// into the battalion's plan too, but lays out the companies anew: their
// plans are made again.)
TEST_F(HeadlessRevisedOrderTest, ANewRouteTypeIsRevisedIntoThePlansTheBattalionAndItsCompaniesHold)
{
    ReviseStory story;
    ASSERT_NO_FATAL_FAILURE(
        RevisePlay(settings, 90, [](GameTask& order) { order.SetRouteType(RouteType::kQuickest, true); }, story));
    EXPECT_EQ(story.levelSent, GameTask::kLevelRouteType);
    EXPECT_EQ(story.planAfterID, story.planID) << "no new mission plan";
    EXPECT_EQ(story.planAtEndID, story.planID);
    EXPECT_EQ(story.plansAfter, story.plansBefore);
    EXPECT_EQ(story.ownTaskAfterID, story.ownTaskID);
    EXPECT_EQ(story.ownRouteAfter, RouteType::kQuickest);
    for (std::size_t i = 0; i < kReviseCompanies.size(); ++i) {
        SCOPED_TRACE(kReviseCompanies[i]);
        const ReviseCompany& company = story.companies[i];
        ASSERT_NE(company.routeBefore, RouteType::kQuickest);
        ASSERT_GE(company.changedMinute, 0) << "the revision reached the company";
        EXPECT_GE(company.changedMinute, story.revisedMinute);
        EXPECT_EQ(company.taskAfterID, company.taskID) << "the company's task is revised, not replaced";
        EXPECT_EQ(company.planAfterID, company.planID);
        EXPECT_EQ(company.planAtEndID, company.planID) << "and no new plan later";
        EXPECT_EQ(company.routeAfter, RouteType::kQuickest);
        EXPECT_EQ(company.after, company.before) << "the point stays";
    }
}
} // namespace
