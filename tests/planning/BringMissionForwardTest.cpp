// An attack ready before its times is pulled forward: the mission task's end
// and H-hour, the plan's tasks, and a reserve still on its way.

#include "MissionPlanTestWorld.h"

#include "planning/BringMissionForward.h"
#include "planning/ScenPlanRoles.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
namespace Role = ScenPlanRole;

class BringMissionForwardTest : public ::testing::Test
{
protected:
    BringMissionForwardTest()
    {
        w.world.scenario->SetStartTime(w.In(-60));
        hq = w.Unit();
        plan = w.Plan(hq, hq, TaskType::kAttack);
        mission = plan->GetMissionTask();
        mission->SetStart(w.In(10));
        mission->SetEnd(w.In(200));
        mission->SetHHour(w.In(60));
    }

    // A reserve of another unit from 100 to 200 minutes on, with an advance
    // to its place before it that is achieved or still under way.
    ScenTask* Reserve(bool onItsWay)
    {
        ScenRealForce* sub = w.Unit({1000, 1000});
        ScenTask* reserve = w.PlanTask(plan, sub, TaskType::kDefend, Role::kReserve, TaskStatus::kFuture, 100, 100);
        advance = w.PlanTask(plan, sub, TaskType::kMove, Role::kAdvanceToReserve, TaskStatus::kCurrent, 0, 99);
        if (!onItsWay)
            sub->SetLocation(advance->GetLocation());
        reserve->AddPrecedingTask(advance);
        return reserve;
    }

    MissionPlanTestWorld w;
    ScenRealForce* hq = nullptr;
    ScenMissionPlan* plan = nullptr;
    ScenTask* mission = nullptr;
    ScenTask* advance = nullptr;
};

TEST_F(BringMissionForwardTest, TheMissionTasksEndAndHHourComeEarlierButNeverBeforeTheNextMinute)
{
    struct Case
    {
        const char* name;
        std::int32_t gain;
        std::int32_t startIn;
        std::int32_t hHourIn;
        std::int32_t endIn;
        std::int32_t hHourAfterIn;
    };
    const std::vector<Case> cases = {
        {"a gain of 30", 30, 10, 60, 170, 30},
        {"a gain beyond its end; the H-hour kept within the task", 500, 10, 60, 1, 10},
        {"an H-hour already past stays", 30, -20, -5, 170, -5},
        {"a stored H-hour ahead but not after the start becomes the start", 30, 20, 15, 170, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        mission->SetStart(w.In(c.startIn));
        mission->SetEnd(w.In(200));
        mission->SetHHour(w.In(c.hHourIn));
        BringMissionForward(plan, FPDuration::FromMinutes(c.gain), false);
        EXPECT_EQ(mission->GetEndTime(), w.In(c.endIn));
        EXPECT_EQ(mission->GetHHour(), w.In(c.hHourAfterIn));
    }
}

TEST_F(BringMissionForwardTest, APlacedReserveMovesWithThePlanAndABusyOneEndsWithTheFinalReorganisation)
{
    // Placed: the reserve moves by the gain like every other task.
    ScenTask* placed = Reserve(false);
    ScenTask* assault = w.PlanTask(plan, hq, TaskType::kAssault, Role::kAssault, TaskStatus::kFuture, 60, 60);
    EXPECT_EQ(BringMissionForward(plan, FPDuration::FromMinutes(20), false), ScenMissionPlan::kRetimeApplied);
    EXPECT_EQ(placed->GetStartTime(), w.In(80));
    EXPECT_EQ(assault->GetStartTime(), w.In(40));

    // On its way: the reserve now ends with the final reorganisation, and
    // its advance ends a minute before the reserve starts.
    placed->SetStatus(TaskStatus::kCompleted);
    ScenTask* busy = Reserve(true);
    ScenTask* reorg = w.PlanTask(plan, hq, TaskType::kReorg, Role::kFinalReorg, TaskStatus::kFuture, 120, 30);
    EXPECT_EQ(BringMissionForward(plan, FPDuration::FromMinutes(20), false), ScenMissionPlan::kRetimeApplied);
    EXPECT_EQ(reorg->GetEndTime(), w.In(130));
    EXPECT_EQ(busy->GetEndTime(), w.In(130));
    EXPECT_EQ(busy->GetStartTime(), w.In(100)) << "its start stays before its new end";
    EXPECT_EQ(advance->GetEndTime(), w.In(99));
}

TEST_F(BringMissionForwardTest, ABusyReserveWithNowhereToEndAnswersThatTheOthersStillMoved)
{
    ScenTask* busy = Reserve(true);
    ScenTask* assault = w.PlanTask(plan, hq, TaskType::kAssault, Role::kAssault, TaskStatus::kFuture, 60, 60);
    busy->AddLinkedTask(assault);
    EXPECT_EQ(BringMissionForward(plan, FPDuration::FromMinutes(20), true), kRetimeBossTaskOver);
    EXPECT_EQ(assault->GetStartTime(), w.In(40));
    EXPECT_EQ(busy->GetEndTime(), w.In(200)) << "the reserve is left as it was";

    // Off the reserve's own path, the last attack it follows gives its end.
    EXPECT_EQ(BringMissionForward(plan, FPDuration::FromMinutes(10), false), ScenMissionPlan::kRetimeApplied);
    EXPECT_EQ(busy->GetEndTime(), assault->GetEndTime());
    // Ending a minute before a reserve that starts now, its advance ends now.
    busy->SetStart(w.Now());
    BringMissionForward(plan, FPDuration::FromMinutes(1), false);
    EXPECT_EQ(advance->GetEndTime(), w.Now());
}
} // namespace
