// The checks that reshape a mission plan: dropping the depot at the exit,
// gathering stragglers into the unit's task, and taking over the plan tasks
// of units only holding at their places.

#include "forces/StaffTestWorld.h"

#include "forcegroups/ScenForceGroup.h"
#include "forces/ScenRealForce.h"
#include "planning/ScenMissionPlan.h"
#include "pod/CPodIDPtr.h"
#include "scenario/ScenSide.h"
#include "tasks/ScenTask.h"
#include "tasks/TaskDoctrine.h"
#include "tasks/TaskEnumerations.h"
#include "tasks/TaskTestBuilders.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

namespace
{
constexpr std::int32_t kIndependentDefend = 17;

class TaskDoctrineCheckPlanTasksTest : public ::testing::Test
{
protected:
    TaskDoctrineCheckPlanTasksTest()
    {
        world.scenario->SetEndTime(Now() + FPDuration::FromMinutes(2 * 1440));
        unit = Unit({1000, 1000});
        task = Task(unit, TaskType::kDefend, {1000, 1000});
        unit->SetTask(task);
        plan = world.Add<ScenMissionPlan>();
        objective = Task(nullptr, TaskType::kDefend, {1000, 1000});
        plan->SetObjectiveTask(objective);
        plan->SetMissionTask(task);
        task->SetMissionPlan(plan);
        for (ScenForceGroup** group : {&core, &main})
            *group = world.Add<ScenForceGroup>();
        core->SetRootForce(unit);
        main->SetRootForce(unit);
        plan->SetCoreForceGroup(core);
        plan->SetMainForceGroup(main);
    }

    FPDateTime Now() const { return world.scenario->GetCurrentTime(); }

    ScenRealForce* Unit(FPPoint<std::int32_t> at)
    {
        ScenRealForce* u = world.Unit(kEstabSizeCompany, kEstabRoleLine);
        world.side->AddForce(u);
        u->SetLocation(at);
        return u;
    }

    ScenTask* Task(ScenRealForce* force, std::int32_t type, FPPoint<std::int32_t> at) { return AddTaskAt(world, force, type, at); }

    // A plan task for a unit at the point whose own current task is of the
    // type at its own place.
    ScenTask* PlanTask(FPPoint<std::int32_t> planAt, std::int32_t ownType, FPPoint<std::int32_t> ownAt,
                       std::int32_t role = PlanTaskType::kUnspecified)
    {
        ScenRealForce* other = Unit(ownAt);
        ScenTask* own = Task(other, ownType, ownAt);
        other->SetTask(own);
        ScenTask* planTask = Task(other, TaskType::kDefend, planAt);
        planTask->SetPlanTaskType(role);
        planTask->SetMissionPlan(plan);
        plan->AddPlanTask(planTask);
        return planTask;
    }

    std::vector<ScenTask*> PlanTasks() const
    {
        std::vector<ScenTask*> tasks;
        for (const CPodIDPtr<ScenTask>& entry : plan->GetPlanTasks())
            tasks.push_back(entry.Get());
        return tasks;
    }

    StaffTestWorld world;
    ScenRealForce* unit = nullptr;
    ScenTask* task = nullptr;
    ScenTask* objective = nullptr;
    ScenMissionPlan* plan = nullptr;
    ScenForceGroup* core = nullptr;
    ScenForceGroup* main = nullptr;
};

TEST_F(TaskDoctrineCheckPlanTasksTest, OnlyUnitsHoldingExactlyOnTheirPlanPositionAreAbsorbedAndNeighboursAllInOneRun)
{
    const FPPoint<std::int32_t> spot{3000, 3000};
    ScenTask* first = PlanTask(spot, TaskType::kHold, spot);
    ScenTask* second = PlanTask({3200, 3000}, TaskType::kHold, {3200, 3000});
    ScenTask* oneAway = PlanTask(spot, TaskType::kHold, {3001, 3000});
    ScenTask* moving = PlanTask(spot, TaskType::kMove, spot);
    ScenTask* firebase = PlanTask(spot, TaskType::kHold, spot, PlanTaskType::kFirebase);
    ScenTask* independent = PlanTask(spot, TaskType::kHold, spot, kIndependentDefend);
    ScenTask* listed = PlanTask(spot, TaskType::kHold, spot);
    plan->AddFirstExtraTask(listed);
    ScenTask* completed = PlanTask(spot, TaskType::kHold, spot);
    completed->SetStatus(TaskStatus::kCompleted);
    // The unit's own plan task at its own Defend place is never its to take.
    ScenTask* own = Task(unit, TaskType::kDefend, {1000, 1000});
    plan->AddPlanTask(own);
    ScenRealForce* firstForce = first->GetForce();
    ScenRealForce* secondForce = second->GetForce();

    EXPECT_EQ(TaskDoctrine::AbsorbHoldingPlanTasks(*task), 4);
    EXPECT_EQ(PlanTasks(), (std::vector<ScenTask*>{oneAway, moving, firebase, independent, listed, completed, own}));
    EXPECT_TRUE(task->GetForceGroup()->ContainsForce(firstForce));
    EXPECT_TRUE(task->GetForceGroup()->ContainsForce(secondForce));
    EXPECT_FALSE(task->GetForceGroup()->ContainsForce(oneAway->GetForce()));
    // Their units keep their own Hold tasks until the planner replans.
    EXPECT_EQ(firstForce->GetTask()->GetType(), TaskType::kHold);

    EXPECT_EQ(TaskDoctrine::AbsorbHoldingPlanTasks(*task), 0) << "nothing left to take";
}

TEST_F(TaskDoctrineCheckPlanTasksTest, TheDepotIsDroppedAtTheExitUnlessThePlayerRunsItOrTheGroundIsLost)
{
    constexpr std::int32_t kCells = 60;
    const FPPoint<std::int32_t> exitPoint{3000, 3000};
    const struct
    {
        const char* name;
        std::int32_t missionOffset;
        bool playerDepot;
        unsigned char control;
        bool dropped;
    } cases[] = {
        {"at the exit's radius", 500, false, ScenSide::kControlHeldNow, true},
        {"just beyond it", 501, false, ScenSide::kControlHeldNow, false},
        {"a depot the player runs", 0, true, ScenSide::kControlHeldNow, false},
        {"ground the enemy holds", 0, false, ScenSide::kControlEnemyNow, false},
        {"ground the enemy held", 0, false, ScenSide::kControlEnemyEarlier, false},
        {"contested ground", 0, false, ScenSide::kControlContested, true},
    };
    ScenTask* sideExit = Task(nullptr, TaskType::kExit, exitPoint);
    sideExit->SetFrontage(2000);
    ASSERT_EQ(sideExit->GetRadius(), 500);
    world.side->AddSideTask(sideExit);
    objective->SetType(TaskType::kExit);
    objective->SetLocation(exitPoint);
    task->SetFrontage(1000);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CPodVector<unsigned char> grid(static_cast<std::size_t>(kCells * kCells), c.control);
        ASSERT_TRUE(world.side->SetControlGrid(grid, kCells, kCells));
        task->SetLocation({exitPoint.x + c.missionOffset, exitPoint.y});
        // Each case from the plan as given: a dropped depot has the staff
        // check the plan, which gives it a new mission task.
        plan->SetMissionTask(task);
        ScenTask* depot = PlanTask({1000, 2000}, TaskType::kHold, {1000, 2000}, PlanTaskType::kDepot);
        depot->GetForce()->SetPlayerOrdersFlag(c.playerDepot);
        const CPtr<ScenTask> held(depot);
        std::int32_t secondary = 7;
        EXPECT_EQ(TaskDoctrine::CheckExitDepot(*task, secondary), c.dropped ? 5 : 0);
        EXPECT_EQ(secondary, 0);
        const std::vector<ScenTask*> left = PlanTasks();
        EXPECT_EQ(std::find(left.begin(), left.end(), depot) == left.end(), c.dropped);
        EXPECT_EQ(depot->GetDatabase() == nullptr, c.dropped);
        if (!c.dropped)
            plan->RemovePlanTask(depot);
    }
}

TEST_F(TaskDoctrineCheckPlanTasksTest, JoiningUpMergesOnlyStragglersThatMayMove)
{
    // The unit stands away from its task, which the plan lists among its
    // stragglers too. It is carrying the task out, as the task a check is
    // made for always is: the staff's check of the plan keeps it.
    unit->SetLocation({9000, 9000});
    unit->SetTask(task);
    plan->AddPlanTask(task);
    plan->AddListedTask(task);
    const struct
    {
        const char* name;
        std::int32_t role;
        std::function<void(ScenRealForce&)> arrange;
        bool merged;
    } cases[] = {
        {"a straggler", PlanTaskType::kUnspecified, [](ScenRealForce&) {}, true},
        {"a firebase", PlanTaskType::kFirebase, [](ScenRealForce&) {}, false},
        {"a depot", PlanTaskType::kDepot, [](ScenRealForce&) {}, false},
        {"a resting unit", PlanTaskType::kUnspecified,
         [](ScenRealForce& f) { f.SetReactionStatus(kScenReactionResting); }, false},
        {"a refuelling unit", PlanTaskType::kUnspecified,
         [](ScenRealForce& f) { f.SetReactionStatus(kScenReactionRefueling); }, false},
        {"a reorganising unit", PlanTaskType::kUnspecified,
         [](ScenRealForce& f) { f.SetReactionStatus(kScenReactionReorging); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        unit->GetSOPLastActionedTimes().MarkActioned(23, FPDateTime(1), FPDuration());
        ScenTask* other = PlanTask({1000, 1000}, TaskType::kMove, {20000, 20000}, c.role);
        plan->AddListedTask(other);
        ScenRealForce* otherForce = other->GetForce();
        c.arrange(*otherForce);
        const CPtr<ScenTask> held(other);
        std::int32_t secondary = 7;
        EXPECT_EQ(TaskDoctrine::CheckJoinUp(*task, secondary), c.merged ? 5 : 0);
        EXPECT_EQ(secondary, 0);
        EXPECT_EQ(other->GetDatabase() == nullptr, c.merged);
        EXPECT_EQ(core->ContainsForce(otherForce), c.merged);
        EXPECT_EQ(main->ContainsForce(otherForce), c.merged);
        EXPECT_EQ(task->GetForceGroup()->ContainsForce(otherForce), c.merged);
        EXPECT_EQ(unit->GetSOPLastActionedTimes().IsPastHold(23, Now()), !c.merged);
        if (!c.merged) {
            plan->RemovePlanTask(other);
            plan->RemoveSecondExtraTask(other);
        }
    }
    // The unit's own task, even listed among the stragglers, stays.
    EXPECT_NE(task->GetDatabase(), nullptr);
}

TEST_F(TaskDoctrineCheckPlanTasksTest, AUnitNearItsTaskGathersNobody)
{
    unit->SetLocation({1100, 1000});
    ScenTask* other = PlanTask({1000, 1000}, TaskType::kMove, {20000, 20000});
    plan->AddListedTask(other);
    // Looked up by its ID: once deleted the task is gone, not to be touched.
    const CPodIDPtr<ScenTask> otherRef(other);
    std::int32_t secondary = 0;
    EXPECT_EQ(TaskDoctrine::CheckJoinUp(*task, secondary), 0);
    EXPECT_NE(otherRef.Get(), nullptr);
    // Standing exactly on the place counts as away from it.
    unit->SetLocation({1000, 1000});
    EXPECT_EQ(TaskDoctrine::CheckJoinUp(*task, secondary), 5);
    EXPECT_EQ(otherRef.Get(), nullptr);
}
} // namespace

namespace
{
TEST_F(TaskDoctrineCheckPlanTasksTest, AListEntryWhoseTaskIsGoneIsPassedOver)
{
    // A saved plan may name a task the file no longer holds: its entry
    // resolves to nothing, and the walks go past it.
    ScenTask* gone = PlanTask({3000, 3000}, TaskType::kHold, {3000, 3000}, PlanTaskType::kDepot);
    plan->AddListedTask(gone);
    gone->Delete();
    ScenTask* holding = PlanTask({3000, 3000}, TaskType::kHold, {3000, 3000});
    const CPodIDPtr<ScenTask> holdingRef(holding);
    objective->SetType(TaskType::kExit);
    std::int32_t secondary = 0;
    EXPECT_EQ(TaskDoctrine::CheckExitDepot(*task, secondary), 0);
    unit->SetLocation({9000, 9000});
    EXPECT_EQ(TaskDoctrine::CheckJoinUp(*task, secondary), 0);
    unit->SetLocation({1000, 1000});
    EXPECT_EQ(TaskDoctrine::AbsorbHoldingPlanTasks(*task), 4);
    ASSERT_EQ(plan->GetPlanTasks().size(), 1U);
    EXPECT_EQ(plan->GetPlanTasks()[0].Get(), nullptr);
    EXPECT_EQ(holdingRef.Get(), nullptr);
}
} // namespace
