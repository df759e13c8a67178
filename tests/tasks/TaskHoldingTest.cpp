// When holding, defending, resting, reorganising and destroying tasks are
// achieved, and when a Defend task's objective is held.

#include "scenario/ScenSideTestWorld.h"

#include "estab/EstabFormationEffects.h"
#include "events/ScenDefendEvent.h"
#include "forcegroups/ScenForceGroup.h"
#include "forcegroups/ScenForceGroupValues.h"
#include "planning/ScenMissionPlan.h"
#include "planning/ScenPlanRoles.h"
#include "tasks/ScenTask.h"
#include "tasks/TaskDoctrine.h"
#include "tasks/TaskEnumerations.h"

#include <gtest/gtest.h>

namespace
{
// The plan task type that marks a plan's main defence, on which its other defending tasks may
// lean.
constexpr std::int32_t kMainDefendRole = 15;

// Gives a unit a complete current task in few words, so that each test varies just the distance,
// flag, role or clock it is about.
class TaskHoldingTest : public ScenSideTestWorld
{
protected:
    template <class T>
    T* Add()
    {
        auto* object = new T();
        fixture.database->AddObject(object);
        return object;
    }

    // Links task and force both ways. A second call for the same force replaces the task the force
    // holds, but the earlier task still names that force.
    ScenTask* TaskAt(std::int32_t type, ScenRealForce* force, const Point& at)
    {
        auto* task = Add<ScenTask>();
        auto* group = Add<ScenForceGroup>();
        group->SetRootForce(force);
        task->SetForceGroup(group);
        task->SetForce(force);
        task->SetType(type);
        task->AssignWaypoints(CPodVector<Point>{at});
        task->SetStatus(TaskStatus::kCurrent);
        task->SetStart(fixture.scenario->GetCurrentTime());
        // Two hours ahead, so no task is achieved by reaching its end until a test moves the
        // clock.
        task->SetEnd(fixture.scenario->GetCurrentTime() + FPDuration::FromMinutes(120));
        force->SetTask(task);
        return task;
    }

    static bool Achieved(const ScenTask& task)
    {
        // The doctrine is looked up by the task's type and asked afresh on each call, so a test
        // can move a unit or change a flag and simply ask again.
        return TaskDoctrine::GetDoctrine(task.GetType())->IsAchieved(task);
    }

    const Point position{1000, 600};
};

// On the spot a Defend task is achieved even with the retake flag. Farther off, up to and
// including the radius, it is achieved only without that flag or in the in-situ formation.
TEST_F(TaskHoldingTest, ADefendTaskNearItsPositionIsAchievedUnlessItMustRetakeTheSpot)
{
    ScenRealForce* unit = AddUnit(own, Point(1000, 1000));
    ScenTask* task = TaskAt(TaskType::kDefend, unit, position);
    struct Case
    {
        Point at;
        bool retake;
        std::int32_t formation;
        bool achieved;
    } cases[] = {
        {Point(1000, 600), true, kScenFormationLine, true},   // on the spot
        {Point(1000, 1000), false, kScenFormationLine, true}, // 400 m, radius unset: 500 m
        {Point(1000, 1100), false, kScenFormationLine, true}, // exactly 500 m
        {Point(1000, 1101), false, kScenFormationLine, false},
        {Point(1000, 1000), true, kScenFormationLine, false},
        {Point(1000, 1000), true, kScenFormationInSitu, true},
    };
    // One unit and task serve all cases; each case sets all three inputs, so nothing carries over
    // from the one before.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.at.y << " " << c.retake << " " << c.formation);
        unit->SetLocation(c.at);
        task->SetRetakePositionFlag(c.retake);
        task->SetFormationType(c.formation);
        EXPECT_EQ(Achieved(*task), c.achieved);
    }
    // A task radius of its own replaces the 500 m.
    task->SetRetakePositionFlag(false);
    unit->SetLocation(Point(1000, 1000));
    // Half of 600 m gives a radius of 300 m, so the unit 400 m away, which passed under the
    // default 500 m, now fails.
    task->SetFrontage(600);
    task->SetDepth(600);
    EXPECT_FALSE(Achieved(*task)) << "radius 300 m";
}

// A mission's defending unit counts its task achieved once the main
// defence stands on its own position, or near enough to this one.
TEST_F(TaskHoldingTest, AMissionDefendLeansOnTheMainDefenceButTheMainDefenceNeverOnItself)
{
    // 600 m from its position, beyond the default 500 m, so this unit never achieves the task by
    // its own place and a true result must come from the main defence.
    ScenRealForce* unit = AddUnit(own, Point(1000, 1200));
    ScenTask* task = TaskAt(TaskType::kDefend, unit, position);
    task->SetRetakePositionFlag(false);
    ScenRealForce* mainUnit = AddUnit(own, Point(1500, 600));
    ScenTask* main = TaskAt(TaskType::kDefend, mainUnit, Point(1500, 600));
    main->SetPlanTaskType(kMainDefendRole);
    auto* plan = Add<ScenMissionPlan>();
    // The plan lists both tasks and, below, both tasks point back to the plan.
    plan->AddPlanTask(task);
    plan->AddPlanTask(main);
    task->SetMissionPlan(plan);
    main->SetMissionPlan(plan);

    task->SetTaskClass(TaskClass::kPlanTask);
    EXPECT_FALSE(Achieved(*task)) << "a plan task does not lean on the main defence";
    for (std::int32_t taskClass : {TaskClass::kDerivedMissionTask, TaskClass::kTempMissionTask,
                                   TaskClass::kTempObjectiveTask, TaskClass::kBlank}) {
        task->SetTaskClass(taskClass);
        EXPECT_TRUE(Achieved(*task)) << taskClass;
    }
    // The main defence off its position: near enough to this one (400 m),
    // unless this task must retake its spot.
    task->SetTaskClass(TaskClass::kDerivedMissionTask);
    // About 640 m from the main defence's own position, so only its nearness to this task's
    // position can count.
    mainUnit->SetLocation(Point(1000, 1000));
    EXPECT_TRUE(Achieved(*task));
    task->SetRetakePositionFlag(true);
    EXPECT_FALSE(Achieved(*task));
    task->SetRetakePositionFlag(false);
    // 500 m from its own position and about 894 m from this one. Being 500 m off does not count as
    // standing on its own position, so neither way applies.
    mainUnit->SetLocation(Point(1800, 1000));
    EXPECT_FALSE(Achieved(*task));

    // A force whose first task of the plan is the main defence never counts
    // a later task achieved by the main defence, itself, standing in place.
    mainUnit->SetLocation(Point(1500, 600));
    // The unit is 1200 m from this new position, so the task could only be achieved by leaning on
    // the main defence, which is the same unit.
    ScenTask* later = TaskAt(TaskType::kDefend, mainUnit, Point(300, 600));
    // The later start keeps the main defence the force's first task in the plan.
    later->SetStart(main->GetStartTime() + FPDuration::FromMinutes(30));
    later->SetTaskClass(TaskClass::kDerivedMissionTask);
    later->SetRetakePositionFlag(false);
    later->SetMissionPlan(plan);
    plan->AddPlanTask(later);
    EXPECT_FALSE(Achieved(*later));
    EXPECT_TRUE(Achieved(*task)) << "another unit's task still leans on it";
}

TEST_F(TaskHoldingTest, ADefendObjectiveIsHeldByAnySteadyOwnUnitInTheRadius)
{
    ScenRealForce* unit = AddUnit(own, Point(1800, 600));
    // The task's own unit stands 800 m off, outside the radius, and stays there; the answers below
    // depend on the other units.
    ScenTask* task = TaskAt(TaskType::kDefend, unit, position);
    TaskDoctrine* defend = TaskDoctrine::GetDoctrine(TaskType::kDefend);
    EXPECT_FALSE(defend->IsObjectiveSecured(*task, CPodFloat(0.01)));
    // 450 m from the position, inside the default 500 m. It has no task of its own: being on the
    // side and in the radius is enough.
    ScenRealForce* holder = AddUnit(own, Point(1000, 1050), 10);
    // Odds and enemies do not matter.
    AddUnit(enemy, Point(1000, 700), 5000);
    EXPECT_TRUE(defend->IsObjectiveSecured(*task, CPodFloat(100)));
    // A routing unit stops holding the objective, whereas a retreating one still holds it.
    holder->SetRoutStatus(kScenRoutRouting);
    EXPECT_FALSE(defend->IsObjectiveSecured(*task, CPodFloat(0.01)));
    holder->SetRoutStatus(kScenRoutRetreating);
    EXPECT_TRUE(defend->IsObjectiveSecured(*task, CPodFloat(0.01)));
}

// A Reorg task is done at its end, or once cohesion reaches its level: 0.9,
// or the formation's factor for the reorganisations around an assault.
TEST_F(TaskHoldingTest, AReorgIsDoneAtItsEndOrAtItsCohesionLevel)
{
    ScenRealForce* unit = AddUnit(own, position);
    // Chosen between the two levels: below the usual 0.9, above the 0.5 of the default formation
    // effects.
    unit->SetCohesion(CPodFloat(0.85));
    ScenTask* task = TaskAt(TaskType::kReorg, unit, position);
    // Makes sure the group's values carry the unit's cohesion before the levels are tested against
    // it.
    ASSERT_EQ(task->GetForceGroupValues(true)->cohesion, CPodFloat(0.85));
    EXPECT_FALSE(Achieved(*task)) << "level 0.9";
    for (std::int32_t role : {ScenPlanRole::kFinalReorg, ScenPlanRole::kFUPReorg}) {
        task->SetPlanTaskType(role);
        EXPECT_TRUE(Achieved(*task)) << "level 0.5 (default formation effects), role " << role;
    }
    // Back to the 0.9 level, which 0.85 misses, so only the end time can achieve the task now.
    task->SetPlanTaskType(ScenPlanRole::kUnspecified);
    fixture.scenario->SetCurrentTime(task->GetEndTime());
    EXPECT_TRUE(Achieved(*task)) << "at its end";
    // A single metre off the location is enough to undo it, even at the end time.
    unit->SetLocation(Point(1000, 601));
    EXPECT_FALSE(Achieved(*task)) << "never away from its location";
}

TEST_F(TaskHoldingTest, AFinalReorgTakesItsLevelFromTheFormationsEffects)
{
    ScenRealForce* unit = AddUnit(own, position);
    unit->SetCohesion(CPodFloat(0.85));
    ScenTask* task = TaskAt(TaskType::kReorg, unit, position);
    task->SetPlanTaskType(ScenPlanRole::kFinalReorg);
    task->SetFormationType(kScenFormationLine);
    auto* effects = new EstabFormationEffects();
    estabDatabase.AddObject(effects);
    effects->SetFormationType(kScenFormationLine);
    effects->SetFactor(CPodFloat(0.95));
    // Registered for the same formation as the task's, so its factor takes the place of the
    // default 0.5; 0.85 then falls short of 0.95.
    fixture.scenario->SetFormationEffects(kScenFormationLine, effects);
    EXPECT_FALSE(Achieved(*task));
    // Changing the factor after registration takes effect at once, and cohesion equal to the level
    // is enough.
    effects->SetFactor(CPodFloat(0.85));
    EXPECT_TRUE(Achieved(*task));
}

TEST_F(TaskHoldingTest, DestroyIsAlwaysAchievedAndTakesNoStep)
{
    // About 1030 m from the objective, to show that distance plays no part.
    ScenRealForce* unit = AddUnit(own, Point(1900, 1100));
    ScenTask* task = TaskAt(TaskType::kDestroy, unit, position);
    EXPECT_TRUE(Achieved(*task));
    TaskDoctrine::GetDoctrine(TaskType::kDestroy)->ScheduleNextEvent(*task);
    EXPECT_EQ(task->GetTaskEvent(), nullptr);
}

TEST_F(TaskHoldingTest, HoldAndRestAreAchievedExactlyOnTheirLocation)
{
    // Unlike a Defend task, these two allow no radius: one metre off already fails. Each pass adds
    // a fresh unit, as the previous one has been moved off the position.
    for (std::int32_t type : {TaskType::kHold, TaskType::kRest}) {
        ScenRealForce* unit = AddUnit(own, position);
        ScenTask* task = TaskAt(type, unit, position);
        EXPECT_TRUE(Achieved(*task)) << type;
        unit->SetLocation(Point(1001, 600));
        EXPECT_FALSE(Achieved(*task)) << type;
    }
}
} // namespace
