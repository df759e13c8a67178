// The long-range guns of a mission's group leave it for firebases of their
// own: which guns go, what task they get, and which groups they leave.

#include "forces/StaffTestWorld.h"

#include "allocation/CreateTaskForForce.h"
#include "forcegroups/ScenForceGroup.h"
#include "forces/ScenForceTestAccess.h"
#include "planning/ScenMissionPlan.h"
#include "tasks/ScenTask.h"
#include "tasks/TaskEnumerations.h"
#include "tasks/TaskTestBuilders.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
using Point = FPPoint<std::int32_t>;
// The formation type given to the mission task, which keeps the battalion holding in place as the
// tests need.
constexpr std::int32_t kCreateTaskInSitu = 10;

// A battalion holding in place on its own plan's mission task, its group
// the battalion and the units under it; holding, its guns never need a new
// position and take their firebase where they stand.
class CreateTaskForForceTest : public ::testing::Test
{
protected:
    // Builds the links a staff plan needs: the unit has the task, and plan and task point at each
    // other. The main group is separate from the task's own group although both are rooted at the
    // battalion, so a unit that leaves has to be taken out of each.
    CreateTaskForForceTest()
    {
        world.scenario->SetEndTime(world.scenario->GetCurrentTime() + FPDuration::FromMinutes(2 * 1440));
        unit = world.Unit(world.Estab(kEstabSizeBattalion, kEstabRoleHQ));
        world.side->AddForce(unit);
        unit->SetLocation({1000, 1000});
        task = AddTaskAt(world, unit, TaskType::kDefend, {5000, 1000});
        task->SetFormationType(kCreateTaskInSitu);
        // An uncommon value, so that finding 0.7 on a firebase shows it was taken over from the
        // mission task.
        task->SetPriority(CPodFloat(0.7));
        unit->SetTask(task);
        plan = world.Add<ScenMissionPlan>();
        plan->SetMissionTask(task);
        task->SetMissionPlan(plan);
        main = world.Add<ScenForceGroup>();
        main->SetRootForce(unit);
        plan->SetMainForceGroup(main);
    }

    // A unit under the battalion whose guns reach the range (none for 0).
    ScenRealForce* Under(std::int32_t reach, Point at)
    {
        EstabForce* estab = world.Estab(kEstabSizeCompany, kEstabRoleSupport);
        // Guns need the bombard capability on their establishment as well as firepower and range
        // on the force itself. With a reach of 0 none of these is set, which gives a plain unit
        // that has no reason to leave.
        if (reach > 0)
            estab->GetCapability(TaskType::kBombard).SetEnabled(true);
        ScenRealForce* force = world.Unit(estab);
        world.side->AddForce(force);
        force->SetLocation(at);
        if (reach > 0) {
            ScenForceTestAccess::SetBombardFirepower(*force, 1, 20);
            ScenForceTestAccess::SetBombardRange(*force, 1, 0, reach);
        }
        // A group of this one unit is inserted under the battalion in both the task's group and
        // the plan's main group, so each test can see which of them the guns have left.
        ScenForceGroup single;
        single.SetRootForce(force);
        for (ScenForceGroup* group : {task->GetForceGroup(), main})
            group->InsertGroupUnder(unit, single);
        single.Clear();
        task->GetForceGroup()->ResetValues();
        return force;
    }

    // New firebase tasks are looked for in the plan's second list of extra tasks, so an empty
    // result means that no task was created there.
    std::vector<ScenTask*> Firebases() const
    {
        std::vector<ScenTask*> found;
        for (const CPodIDPtr<ScenTask>& entry : plan->GetSecondExtraTasks())
            found.push_back(entry.Get());
        return found;
    }

    StaffTestWorld world;
    ScenRealForce* unit = nullptr;
    ScenTask* task = nullptr;
    ScenMissionPlan* plan = nullptr;
    ScenForceGroup* main = nullptr;
};

// The limit itself still stays: mortars reaching exactly 5000 are kept, while the tests below send
// guns reaching 8000.
TEST_F(CreateTaskForForceTest, GunsThatReachNoFartherThan5000MetresStay)
{
    ScenRealForce* rifles = Under(0, {1200, 1000});
    ScenRealForce* mortars = Under(5000, {1100, 1000});
    std::vector<ScenRealForce*> detached;
    CreateTaskForForce(*plan, *task->GetForceGroup(), task, true, &detached);
    EXPECT_TRUE(detached.empty());
    EXPECT_TRUE(Firebases().empty());
    for (const ScenRealForce* force : {rifles, mortars})
        EXPECT_TRUE(task->GetForceGroup()->ContainsForce(force)) << force->GetName();
    EXPECT_EQ(task->GetPlannerValue(), 0) << "an unchanged task is not marked";
}

TEST_F(CreateTaskForForceTest, DetachedGunsLeaveTheTaskAndEveryLikeTaskThatSharedItsGroup)
{
    Under(0, {1200, 1000});
    ScenRealForce* guns = Under(8000, {1100, 1200});
    // Two tasks chained to this one with the same group: a Defend and a Move.
    std::vector<ScenTask*> connected;
    for (const std::int32_t type : {TaskType::kDefend, TaskType::kMove}) {
        ScenTask* other = AddTaskAt(world, unit, type, {6000, 1000});
        // Both tasks start with a copy of the group that includes the guns, so a difference
        // afterwards can only come from their types.
        task->GetForceGroup()->CopyTo(*other->GetForceGroup());
        // The chain is linked in both directions, so either task can be reached from the other.
        task->AddLinkedTask(other);
        other->AddLinkedTask(task);
        connected.push_back(other);
    }

    std::vector<ScenRealForce*> detached;
    CreateTaskForForce(*plan, *task->GetForceGroup(), task, true, &detached);
    ASSERT_EQ(detached, std::vector<ScenRealForce*>{guns});
    const std::vector<ScenTask*> firebases = Firebases();
    // This must stop the test on failure, because the first element is read next and an empty list
    // has none.
    ASSERT_EQ(firebases.size(), 1U);
    const ScenTask* firebase = firebases.front();
    EXPECT_EQ(firebase->GetForce(), guns);
    EXPECT_EQ(firebase->GetType(), TaskType::kDefend);
    EXPECT_EQ(firebase->GetPlanTaskType(), PlanTaskType::kFirebase);
    EXPECT_EQ(firebase->GetLocation(), guns->GetLocation()) << "no new position needed: where it stands";
    EXPECT_EQ(firebase->GetPriority(), CPodFloat(0.7));
    EXPECT_TRUE(firebase->GetForceGroup()->ContainsForce(guns));

    EXPECT_FALSE(task->GetForceGroup()->ContainsForce(guns));
    EXPECT_FALSE(main->ContainsForce(guns));
    // The changed mission task is marked with at least 6, while the linked Defend gets exactly 6
    // and the Move, left as it was, stays at 0.
    EXPECT_GE(task->GetPlannerValue(), 6);
    EXPECT_EQ(task->GetTimestamp(), world.scenario->GetCurrentTime());
    EXPECT_FALSE(connected[0]->GetForceGroup()->ContainsForce(guns)) << "the like task shared the group";
    EXPECT_EQ(connected[0]->GetPlannerValue(), 6);
    EXPECT_TRUE(connected[1]->GetForceGroup()->ContainsForce(guns)) << "a task of another type keeps them";
    EXPECT_EQ(connected[1]->GetPlannerValue(), 0);
}

TEST_F(CreateTaskForForceTest, AMissionEndingNowSendsNobody)
{
    ScenRealForce* guns = Under(8000, {1100, 1200});
    // The end equals the current time, so no time is left for a firebase and even guns reaching
    // 8000 stay.
    task->SetEnd(world.scenario->GetCurrentTime());
    std::vector<ScenRealForce*> detached;
    CreateTaskForForce(*plan, *task->GetForceGroup(), task, true, &detached);
    EXPECT_TRUE(detached.empty());
    EXPECT_TRUE(task->GetForceGroup()->ContainsForce(guns));
    // Without a task or a list the guns still go, and only the group given changes.
    task->SetEnd(world.scenario->GetCurrentTime() + FPDuration(600));
    // The call works on this copy and is given no task, so nothing leads it to the task's own
    // group, which keeps the guns. The firebase is still recorded in the plan, and a count of one
    // also shows that the earlier call added none.
    ScenForceGroup copy;
    task->GetForceGroup()->CopyTo(copy);
    CreateTaskForForce(*plan, copy, nullptr, false, nullptr);
    EXPECT_FALSE(copy.ContainsForce(guns));
    EXPECT_TRUE(task->GetForceGroup()->ContainsForce(guns));
    EXPECT_EQ(Firebases().size(), 1U);
    copy.Clear();
}
} // namespace
