// A withdrawing force's step, when an exit objective is met and when a
// bridge-building task has raised its crossing far enough.

#include "events/TaskEventTestWorld.h"
#include "scenario/ScenSideTestWorld.h"

#include "events/ScenDefendEvent.h"
#include "events/ScenMoveEvent.h"
#include "intel/FPRouteOutput.h"
#include "planning/ScenMissionPlan.h"
#include "scenario/ScenCrossingPoint.h"
#include "scenario/ScenVictoryCondition.h"
#include "tasks/ScenTask.h"
#include "tasks/TaskDoctrine.h"
#include "tasks/TaskEnumerations.h"

#include <gtest/gtest.h>

namespace
{
using Point = FPPoint<std::int32_t>;

// Both halves give the task the same two-point route and leave the unit at 3000, 3000. Only the
// task's waypoint differs, so the kind of event scheduled depends on location alone.
TEST(TaskWithdrawTest, OnItsLocationAWithdrawalStandsAndOneMetreOffItMoves)
{
    TaskEventTestWorld world;
    TaskDoctrine* withdraw = TaskDoctrine::GetDoctrine(TaskType::kWithdraw);
    ScenRealForce* force = world.AddUnit(TaskType::kWithdraw, Point(3000, 3000));
    ScenTask* task = force->GetTask();
    // The route must be set before the first call, or the later check that it was let go would
    // pass without showing anything.
    FPRouteOutput route;
    route.GetPoints().assign({Point(3000, 3000), Point(3001, 3000)});

    task->AssignWaypoints(CPodVector<Point>{Point(3000, 3000)});
    task->SetRoute(route);
    withdraw->ScheduleNextEvent(*task);
    EXPECT_NE(dynamic_cast<ScenDefendEvent*>(task->GetTaskEvent()), nullptr);
    EXPECT_FALSE(task->HasRoute()) << "there: the route is let go";

    task->AssignWaypoints(CPodVector<Point>{Point(3001, 3000)});
    // The first scheduling dropped the route, so it is set again here to give the move the same
    // start as the stand.
    task->SetRoute(route);
    withdraw->ScheduleNextEvent(*task);
    EXPECT_NE(dynamic_cast<ScenMoveEvent*>(task->GetTaskEvent()), nullptr);
}

class TaskExitBridgeTest : public ScenSideTestWorld
{
protected:
    template <class T>
    T* Add()
    {
        auto* object = new T();
        fixture.database->AddObject(object);
        return object;
    }

    // Unlike a unit's current task, this one is not set on the force. The doctrine calls below
    // take the task directly, so the link from task to force is enough.
    ScenTask* TaskAt(std::int32_t type, ScenRealForce* force, const Point& at)
    {
        auto* task = Add<ScenTask>();
        auto* group = Add<ScenForceGroup>();
        group->SetRootForce(force);
        task->SetForceGroup(group);
        task->SetForce(force);
        task->SetType(type);
        task->AssignWaypoints(CPodVector<Point>{at});
        return task;
    }
};

// The odds passed are set against the expected answer, 100 where it is true and 0.01 where it is
// false, so a verdict resting on odds would fail here.
TEST_F(TaskExitBridgeTest, AnExitIsSecuredOnceBothItsScoresReachTheirTargets)
{
    ScenRealForce* unit = AddUnit(own, Point(1000, 600));
    ScenTask* task = TaskAt(TaskType::kExit, unit, Point(1900, 600));
    TaskDoctrine* exit = TaskDoctrine::GetDoctrine(TaskType::kExit);
    EXPECT_FALSE(exit->IsObjectiveSecured(*task, CPodFloat(0.01))) << "no condition bound to it";

    auto* condition = Add<ScenVictoryCondition>();
    // The condition has to name this task as its objective and also be listed with the unit's
    // side.
    condition->SetObjective(task);
    own->AddVictoryCondition(condition);
    condition->SetOccupationPoints(5);
    // The time score is never set in this test: a target of 0 is met by its starting value, while
    // the target of 1 used further down is not.
    condition->SetTimePoints(0);
    condition->SetExitOccupationScore(CPodFloat(5));
    EXPECT_TRUE(exit->IsObjectiveSecured(*task, CPodFloat(100))) << "both at their targets";
    // One raw unit is the smallest step of the fixed-point type, so this score is the nearest
    // value below 5 and shows that nothing is rounded up.
    condition->SetExitOccupationScore(CPodFloat(5) - CPodFloat::FromRaw(1));
    EXPECT_FALSE(exit->IsObjectiveSecured(*task, CPodFloat(0.01)));
    // With 6 against a target of 5 the occupation side is met, which leaves the time target as the
    // only reason to fail.
    condition->SetExitOccupationScore(CPodFloat(6));
    condition->SetTimePoints(1);
    EXPECT_FALSE(exit->IsObjectiveSecured(*task, CPodFloat(0.01))) << "the time score still short";

    // Another side's condition does not count.
    ScenTask* theirs = TaskAt(TaskType::kExit, AddUnit(enemy, Point(200, 600)), Point(1900, 600));
    EXPECT_FALSE(exit->IsObjectiveSecured(*theirs, CPodFloat(0.01)));
}

TEST_F(TaskExitBridgeTest, ABridgeIsBuiltOnceItsClassRanksWithTheClassAimedFor)
{
    ScenRealForce* engineers = AddUnit(own, Point(1000, 600));
    ScenTask* task = TaskAt(TaskType::kConstructBridge, engineers, Point(1500, 600));
    TaskDoctrine* bridge = TaskDoctrine::GetDoctrine(TaskType::kConstructBridge);
    // No mission plan is attached yet either, so the task has no second place to find a crossing.
    task->SetCrossingPoint(nullptr);
    EXPECT_FALSE(bridge->IsAchieved(*task)) << "no crossing at all";

    struct Case
    {
        std::int32_t present;
        std::int32_t aim;
        bool built;
    } cases[] = {
        {ScenCrossingPoint::kCrossingPoint, 2, false}, {ScenCrossingPoint::kFerry, 2, false},
        {ScenCrossingPoint::kLightRoadBridge, 2, true}, {ScenCrossingPoint::kMediumRoadBridge, 2, true},
        {ScenCrossingPoint::kHeavyRoadBridge, 2, true}, {ScenCrossingPoint::kRailBridge, 2, true},
        {ScenCrossingPoint::kHeavyRoadBridge, 5, true}, {ScenCrossingPoint::kMediumRoadBridge, 4, false},
        // A class outside 1 to 5 ranks 0: it meets only an aim of rank 0.
        {7, 0, true},                                   {7, 1, false},
        {ScenCrossingPoint::kCrossingPoint, 0, true},
    };
    auto* plan = Add<ScenMissionPlan>();
    task->SetMissionPlan(plan);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.present << " for " << c.aim);
        auto* crossing = Add<ScenCrossingPoint>();
        crossing->SetCrossingClass(c.present);
        task->SetBridgeClass(c.aim);
        task->SetCrossingPoint(crossing);
        EXPECT_EQ(bridge->IsAchieved(*task), c.built);
        // For a bridge task, being secured must agree with being achieved.
        EXPECT_EQ(bridge->IsObjectiveSecured(*task, CPodFloat(10)), c.built);
        // Without a crossing of its own the task reads its mission's.
        task->SetCrossingPoint(nullptr);
        plan->SetCrossingPoint(crossing);
        EXPECT_EQ(bridge->IsAchieved(*task), c.built);
        // Cleared so that the next case's first checks can only be answered by the task's own
        // crossing, not by one left on the plan.
        plan->SetCrossingPoint(nullptr);
    }
}
} // namespace
