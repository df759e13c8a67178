// A company's march is held up past its end: the slip it asks for moves the
// plan of its battalion headquarters, whose next stage for the company starts
// later by the slip, and the player hears of the battalion's retimed order
// once. The game and its replay see the same.

#include "HeadlessSampleTest.h"
#include "headless/HeadlessStaffStandIn.h"

#include "events/ScenReport.h"
#include "events/ScenReportList.h"
#include "forcegroups/ScenForceGroup.h"
#include "forces/ScenRealForce.h"
#include "planning/ScenMissionPlan.h"
#include "planning/ScenOpPlan.h"
#include "planning/ScenPlanSlippage.h"
#include "scenario/ScenHumanPlayer.h"
#include "scenario/ScenPodDatabase.h"
#include "tasks/ScenTask.h"
#include "tasks/TaskEnumerations.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace
{
constexpr const char* kSlipCompany = "A Company";
constexpr const char* kSlipBattalion = "1st Battalion HQ";
// The march is given this long: far too little for the way it has to go.
constexpr std::int32_t kSlipMarchMinutes = 20;
constexpr std::int32_t kSlipBattalionMinutes = 120;
constexpr std::int32_t kSlipDelay = 30;

template <class T>
T* HeadlessSlipAdd(CPodDatabase& database)
{
    T* object = new T();
    database.AddObject(object);
    return object;
}

ScenForceGroup* HeadlessSlipGroup(CPodDatabase& database, ScenRealForce* head)
{
    auto* group = HeadlessSlipAdd<ScenForceGroup>(database);
    group->SetRootForce(head);
    return group;
}

ScenTask* HeadlessSlipTask(CPodDatabase& database, ScenRealForce* force, std::int32_t type, std::int32_t status,
                           FPDateTime start, FPDateTime end, FPPoint<std::int32_t> at)
{
    auto* task = HeadlessSlipAdd<ScenTask>(database);
    task->SetForceGroup(HeadlessSlipGroup(database, force));
    task->SetForce(force);
    task->SetType(type);
    task->SetTaskClass(TaskClass::kPlanTask);
    task->SetStatus(status);
    task->SetStart(start);
    task->SetStartAtTime(start);
    task->SetHHour(start);
    task->SetEnd(end);
    task->SetLocation(at);
    return task;
}

ScenOpPlan* HeadlessSlipOpPlan(CPodDatabase& database, ScenRealForce& unit)
{
    if (unit.GetOpPlan() == nullptr) {
        auto* opPlan = HeadlessSlipAdd<ScenOpPlan>(database);
        opPlan->SetHQ(&unit);
        unit.SetOpPlan(opPlan);
    }
    return unit.GetOpPlan();
}

ScenMissionPlan* HeadlessSlipPlan(CPodDatabase& database, ScenRealForce& hq, ScenTask* objective, ScenTask* boss)
{
    auto* plan = HeadlessSlipAdd<ScenMissionPlan>(database);
    plan->SetTotalForceGroup(HeadlessSlipGroup(database, &hq));
    plan->SetCoreForceGroup(HeadlessSlipGroup(database, &hq));
    plan->SetMainForceGroup(HeadlessSlipGroup(database, &hq));
    plan->SetObjectiveTask(objective);
    plan->SetMissionTask(objective);
    objective->SetMissionPlan(plan);
    plan->SetBossTask(boss);
    plan->SetStatus(ScenMissionPlan::kStatusCurrent);
    HeadlessSlipOpPlan(database, hq)->AddMissionPlan(plan);
    return plan;
}

// What one pass saw; minutes from the game's start, -1 when never.
struct HeadlessSlipStory
{
    std::int32_t planned = -1;
    std::int32_t slipped = -1;
    std::int32_t slip = -1;
    std::int32_t nextStageBefore = -1;
    std::int32_t nextStageAfter = -1;
    std::int32_t battalionOrderEndBefore = -1;
    std::int32_t battalionOrderEndAfter = -1;
    std::vector<std::string> slipReports;
    std::int32_t nextStageID = 0;
    std::int32_t battalionOrderID = 0;
    bool operator==(const HeadlessSlipStory&) const = default;
};

class HeadlessPlanSlipTest : public HeadlessSampleTest
{
};

// The company's own staff plans the march from the player's order when the
// order reaches it. The battalion above it is stood in for: its mission, from
// a player's order to the battalion, holds the march and the company's next
// stage after it, and the company's plan answers to the battalion's march
// task. The test does the same in the game and its replay alike.
void HeadlessSlipPlanMarch(CPodDatabase& database, ScenScenario& scenario, HeadlessSlipStory& story)
{
    ScenRealForce* company = HeadlessSampleFindUnit(database, kSlipCompany);
    ScenRealForce* battalion = HeadlessSampleFindUnit(database, kSlipBattalion);
    ASSERT_NE(company, nullptr);
    ASSERT_NE(battalion, nullptr);
    // The march is the task the company's own staff planned from the
    // player's order.
    ScenTask* march = company->GetTask();
    ScenMissionPlan* companyPlan = march != nullptr ? march->GetMissionPlan() : nullptr;
    if (march == nullptr || march->GetType() != TaskType::kMove || companyPlan == nullptr ||
        companyPlan != HeadlessStaffPlanOfOrder(*company, TaskType::kMove))
        return;
    const FPDateTime now = scenario.GetCurrentTime();
    const FPDateTime start = scenario.GetStartTime();
    const FPDateTime battalionEnd = now + FPDuration(kSlipBattalionMinutes);
    // The battalion's planner makes the march its own order to the company.
    march->SetEnd(now + FPDuration(kSlipMarchMinutes));
    march->SetAssigner(battalion);

    ScenTask* order = HeadlessSlipTask(database, battalion, TaskType::kMove, TaskStatus::kCurrent, now, battalionEnd,
                                       battalion->GetLocation());
    order->SetTaskClass(TaskClass::kPlayerTask);
    ScenTask* objective = HeadlessSlipTask(database, battalion, TaskType::kMove, TaskStatus::kCurrent, now,
                                           battalionEnd, battalion->GetLocation());
    ScenMissionPlan* battalionPlan = HeadlessSlipPlan(database, *battalion, objective, order);
    ScenTask* forCompany = HeadlessSlipTask(database, company, TaskType::kMove, TaskStatus::kCurrent,
                                            march->GetStartTime(), march->GetEndTime(), march->GetLocation());
    forCompany->SetStartAtTime(march->GetStartAtTime());
    forCompany->SetHHour(march->GetHHour());
    battalionPlan->AddPlanTask(forCompany);
    ScenTask* next = HeadlessSlipTask(database, company, TaskType::kDefend, TaskStatus::kFuture,
                                      march->GetEndTime() + FPDuration(1), battalionEnd, march->GetLocation());
    battalionPlan->AddPlanTask(next);
    forCompany->AddFollowingTask(next);
    next->AddPrecedingTask(forCompany);
    // The company's staff plans under the battalion's order to it.
    companyPlan->SetBossTask(forCompany);
    companyPlan->GetObjectiveTask()->SetAssigner(battalion);
    battalion->SetPlayerOrdersFlag(true);

    story.planned = static_cast<std::int32_t>((now - start).GetMinutes());
    story.nextStageID = next->GetObjectID();
    story.battalionOrderID = order->GetObjectID();
    story.nextStageBefore = static_cast<std::int32_t>((next->GetStartTime() - start).GetMinutes());
    story.battalionOrderEndBefore = static_cast<std::int32_t>((order->GetEndTime() - start).GetMinutes());
}

// What the plan above the march looks like now: the start of the company's
// next stage and the end of the battalion's order, in minutes of the game.
void HeadlessSlipReadPlanAbove(CPodDatabase& database, ScenScenario& scenario, HeadlessSlipStory& story)
{
    const FPDateTime start = scenario.GetStartTime();
    auto* next = dynamic_cast<ScenTask*>(database.GetObject(ScenTask::GetStaticClassID(), story.nextStageID));
    auto* order = dynamic_cast<ScenTask*>(database.GetObject(ScenTask::GetStaticClassID(), story.battalionOrderID));
    ASSERT_NE(next, nullptr);
    ASSERT_NE(order, nullptr);
    story.nextStageAfter = static_cast<std::int32_t>((next->GetStartTime() - start).GetMinutes());
    story.battalionOrderEndAfter = static_cast<std::int32_t>((order->GetEndTime() - start).GetMinutes());
}

// The march's last minute, the company still short of its goal: the test
// asks for the slip itself.
void HeadlessSlipLateMarch(CPodDatabase& database, ScenScenario& scenario, HeadlessSlipStory& story)
{
    ScenRealForce* company = HeadlessSampleFindUnit(database, kSlipCompany);
    ScenTask* march = company != nullptr ? company->GetTask() : nullptr;
    const FPDateTime now = scenario.GetCurrentTime();
    if (march == nullptr || march->GetMissionPlan() == nullptr || now + FPDuration(1) != march->GetEndTime() ||
        march->IsForceAtLocation())
        return;
    story.slipped = static_cast<std::int32_t>((now - scenario.GetStartTime()).GetMinutes());
    story.slip = static_cast<std::int32_t>(
        company->GetPlanSlippage().SlipTask(march, FPDuration(kSlipDelay), false).GetMinutes());
    HeadlessSlipReadPlanAbove(database, scenario, story);
}

// The same march left to the game: the minute's step begins with the march
// in its last minute (the company's own task cycle of that minute is still
// to run), and the step after shows what the game made of it.
struct HeadlessSlipWatch
{
    std::int32_t marchID = 0;
    FPDateTime endBefore;
};

void HeadlessSlipWatchMarch(CPodDatabase& database, ScenScenario& scenario, HeadlessSlipStory& story,
                            HeadlessSlipWatch& watch)
{
    const FPDateTime now = scenario.GetCurrentTime();
    if (watch.marchID == 0) {
        const ScenRealForce* company = HeadlessSampleFindUnit(database, kSlipCompany);
        const ScenTask* march = company != nullptr ? company->GetTask() : nullptr;
        if (march == nullptr || march->GetMissionPlan() == nullptr || now + FPDuration(1) != march->GetEndTime() ||
            march->IsForceAtLocation())
            return;
        story.slipped = static_cast<std::int32_t>((now - scenario.GetStartTime()).GetMinutes());
        watch.marchID = march->GetObjectID();
        watch.endBefore = march->GetEndTime();
        return;
    }
    auto* march = dynamic_cast<ScenTask*>(database.GetObject(ScenTask::GetStaticClassID(), watch.marchID));
    ASSERT_NE(march, nullptr) << "the march is still there after its last minute";
    story.slip = static_cast<std::int32_t>((march->GetEndTime() - watch.endBefore).GetMinutes());
    HeadlessSlipReadPlanAbove(database, scenario, story);
    watch.marchID = -1;
}

TEST_F(HeadlessPlanSlipTest, AMarchHeldUpPastItsEndMovesTheBattalionsNextStageAndReportsOnce)
{
    settings.minutes = 60;
    settings.plan = HeadlessPlan::Parse(
        R"({"orders": [{"unit": "A Company", "task": "Move", "waypoints": [[3800, 3200], [600, 3200]]}]})",
        "slip.json");
    std::vector<HeadlessSlipStory> passes;
    std::int32_t previous = 0;
    settings.afterMinute = [&passes, &previous](ScenScenario& scenario) {
        CPodDatabase& database = *scenario.GetDatabase();
        const std::int32_t minute =
            static_cast<std::int32_t>((scenario.GetCurrentTime() - scenario.GetStartTime()).GetMinutes());
        // The clock going back is the replay starting.
        if (passes.empty() || minute < previous)
            passes.emplace_back();
        previous = minute;
        HeadlessSlipStory& story = passes.back();
        if (story.planned < 0)
            HeadlessSlipPlanMarch(database, scenario, story);
        else if (story.slipped < 0)
            HeadlessSlipLateMarch(database, scenario, story);
    };
    HeadlessGame game;
    std::string battalionName;
    game.SetEndInspector([&passes, &battalionName](GameDocument& document, bool) {
        ASSERT_FALSE(passes.empty());
        const ScenHumanPlayer* player = document.GetPlayer();
        ASSERT_NE(player, nullptr);
        const ScenRealForce* battalion = HeadlessSampleFindUnit(document.GetScenarioDatabase(), kSlipBattalion);
        ASSERT_NE(battalion, nullptr);
        battalionName = battalion->GetSecondName();
        for (std::int32_t i = 0; i < player->GetReports().GetCount(); ++i)
            if (const ScenReport* report = player->GetReports().GetReport(i);
                report != nullptr && report->GetText().find("has slipped its") != std::string::npos)
                passes.back().slipReports.push_back(report->GetText());
    });
    HeadlessGame::Summary summary;
    ASSERT_TRUE(game.PlayAndReplay(settings, summary)) << summary.error;
    EXPECT_TRUE(summary.replayMatched);
    ASSERT_EQ(passes.size(), 2U);
    EXPECT_EQ(passes[1], passes[0]) << "the replay tells the same story";

    const HeadlessSlipStory& story = passes[0];
    ASSERT_GE(story.planned, 0);
    EXPECT_EQ(story.slipped, story.planned + kSlipMarchMinutes - 1) << "the march was still short of its goal";
    EXPECT_EQ(story.slip, kSlipDelay);
    EXPECT_EQ(story.nextStageAfter, story.nextStageBefore + kSlipDelay);
    EXPECT_EQ(story.battalionOrderEndAfter, story.battalionOrderEndBefore + kSlipDelay);
    EXPECT_EQ(story.slipReports,
              std::vector<std::string>{"Sir, '" + battalionName + "' has slipped its Move task by 00:00:30."});
}
// The same march left to the game: in its last minute the company's own task
// cycle gives the move still short of its goal the time the rest of the way
// takes, at least half an hour, the plan above takes it as before, and the
// player hears of it.
TEST_F(HeadlessPlanSlipTest, AMarchShortOfItsGoalIsExtendedByTheTimeTheRestOfTheWayTakes)
{
    settings.minutes = 60;
    settings.plan = HeadlessPlan::Parse(
        R"({"orders": [{"unit": "A Company", "task": "Move", "waypoints": [[3800, 3200], [600, 3200]]}]})",
        "slip.json");
    std::vector<HeadlessSlipStory> passes;
    std::int32_t previous = 0;
    HeadlessSlipWatch watch;
    settings.afterMinute = [&passes, &previous, &watch](ScenScenario& scenario) {
        CPodDatabase& database = *scenario.GetDatabase();
        const std::int32_t minute =
            static_cast<std::int32_t>((scenario.GetCurrentTime() - scenario.GetStartTime()).GetMinutes());
        if (passes.empty() || minute < previous) {
            passes.emplace_back();
            watch = HeadlessSlipWatch();
        }
        previous = minute;
        HeadlessSlipStory& story = passes.back();
        if (story.planned < 0)
            HeadlessSlipPlanMarch(database, scenario, story);
        else if (watch.marchID >= 0)
            HeadlessSlipWatchMarch(database, scenario, story, watch);
    };
    HeadlessGame game;
    std::string battalionName;
    game.SetEndInspector([&passes, &battalionName](GameDocument& document, bool) {
        ASSERT_FALSE(passes.empty());
        const ScenHumanPlayer* player = document.GetPlayer();
        ASSERT_NE(player, nullptr);
        const ScenRealForce* battalion = HeadlessSampleFindUnit(document.GetScenarioDatabase(), kSlipBattalion);
        ASSERT_NE(battalion, nullptr);
        battalionName = battalion->GetSecondName();
        for (std::int32_t i = 0; i < player->GetReports().GetCount(); ++i)
            if (const ScenReport* report = player->GetReports().GetReport(i);
                report != nullptr && report->GetText().find("has slipped its") != std::string::npos)
                passes.back().slipReports.push_back(report->GetText());
    });
    HeadlessGame::Summary summary;
    ASSERT_TRUE(game.PlayAndReplay(settings, summary)) << summary.error;
    EXPECT_TRUE(summary.replayMatched);
    ASSERT_EQ(passes.size(), 2U);
    EXPECT_EQ(passes[1], passes[0]) << "the replay tells the same story";

    const HeadlessSlipStory& story = passes[0];
    ASSERT_GE(story.planned, 0);
    EXPECT_EQ(story.slipped, story.planned + kSlipMarchMinutes - 1);
    EXPECT_GE(story.slip, 30) << "a move is given at least half an hour";
    EXPECT_EQ(story.nextStageAfter, story.nextStageBefore + story.slip);
    EXPECT_EQ(story.battalionOrderEndAfter, story.battalionOrderEndBefore + story.slip);
    char slipText[32];
    std::snprintf(slipText, sizeof slipText, "%02d:%02d:%02d", story.slip / 1440, story.slip % 1440 / 60,
                  story.slip % 60);
    EXPECT_EQ(story.slipReports, std::vector<std::string>{"Sir, '" + battalionName + "' has slipped its Move task by " +
                                                          slipText + "."});
}
} // namespace
