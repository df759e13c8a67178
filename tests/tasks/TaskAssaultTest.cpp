// The assault doctrine: the fire support an assault leaves behind, when an
// assault is achieved, and its step when there is no way on.

#include "combat/FireTestWorld.h"

#include "events/ScenDefendEvent.h"
#include "forcegroups/ScenForceGroup.h"
#include "forcegroups/ScenForceGroupValues.h"
#include "forces/ScenForceTypes.h"
#include "intel/ScenSideIntel.h"
#include "planning/ScenMissionPlan.h"
#include "planning/ScenOpPlan.h"
#include "scenario/ScenSide.h"
#include "tasks/ScenTask.h"
#include "tasks/TaskAssault.h"
#include "tasks/TaskDoctrine.h"
#include "tasks/TaskEnumerations.h"

#include <gtest/gtest.h>

namespace
{
using Point = FPPoint<std::int32_t>;

// Each test drives the assault doctrine straight against the leader's own task, with no event loop
// running. The battery starts outside the leader's force group, so a test that needs it there must
// add it or make it the root.
class TaskAssaultTest : public ::testing::Test
{
protected:
    TaskAssaultTest()
    {
        leader = w.firer;
        leader->GetTask()->SetType(TaskType::kAssault);
        battery = w.Unit(TaskType::kDefend, Point(3000, 3200));
        MakeBattery(*battery);
        group = leader->GetTask()->GetForceGroup();
        group->SetRootForce(leader);
    }

    // Four howitzers that reach 8000 m: a support unit of the artillery arm.
    void MakeBattery(ScenRealForce& unit)
    {
        // The same four howitzers are entered twice, once in the establishment and once as the
        // unit's own equipment, and the unit's figures are recomputed after that. The fire table
        // keeps one value, 0.5, from 0 to 8000 m.
        EstabWeapon* gun = w.builder.AddWeapon("Test howitzer", kEstabWeaponGun, kEstabFireAntiPersonnel, 5, 800, true);
        EstabSampleBuilder::SetFireTable(*gun, kEstabTableBombard, w.ammo, 10, CPodFloat(1), 500, 50,
                                         {{0, 0.5, 1}, {8000, 0.5, 1}});
        EstabForce* estab = w.world.AddEstab(kEstabRoleSupport);
        estab->SetArm(kEstabArmArtillery);
        estab->SetFullStrength(100);
        estab->SetEquipmentCount(gun, 4);
        estab->ComputeFirepower();
        unit.SetEstab(estab);
        CPodVector<ScenUnitEquipment> equipment;
        equipment.emplace_back(gun, 4);
        unit.SetEquipment(equipment);
        unit.RecomputeEquipment();
        w.GiveRounds(unit, 100);
    }

    // How far the battery's shells reach, as its own one-unit group has it.
    std::int32_t BatteryRange()
    {
        // A throwaway group with the battery as its only member, so the range read owes nothing to
        // the leader or to the group under test.
        ScenForceGroup alone;
        alone.SetRootForce(battery);
        return alone.GetValues(false)->indirectRange;
    }

    ScenTask& Assault(const Point& objective)
    {
        // Changes the leader's existing task rather than making a new one, so a second call
        // replaces the objective and the times of the first. The task runs from now for 300
        // minutes.
        ScenTask& task = *leader->GetTask();
        task.AssignWaypoints(CPodVector<Point>{objective});
        task.SetStart(w.world.Now());
        task.SetEnd(w.world.Now() + FPDuration::FromMinutes(300));
        return task;
    }

    FireTestWorld w;
    ScenRealForce* leader = nullptr;
    ScenRealForce* battery = nullptr;
    ScenForceGroup* group = nullptr;
    TaskAssault& doctrine = *dynamic_cast<TaskAssault*>(TaskDoctrine::GetDoctrine(TaskType::kAssault));
};

TEST_F(TaskAssaultTest, AOneUnitAssaultNeverDetachesSupport)
{
    // The battery alone, right by the objective.
    group->SetRootForce(battery);
    // With the objective on the battery's own position, range cannot be what keeps it in the
    // group. It stays because it is the group's only unit and its root.
    ScenTask& task = Assault(battery->GetLocation());
    EXPECT_EQ(doctrine.DetachFireSupport(task), 0);
    EXPECT_TRUE(group->ContainsForce(battery));
}

TEST_F(TaskAssaultTest, ArtilleryWithinFourFifthsOfItsRangeStaysBehindAsFireSupport)
{
    const std::int32_t range = BatteryRange();
    ASSERT_GT(range, 0);
    // Raw values are in 4096ths, so 3277 is just over 0.8. A range of 8000 would give 8000 x 3277
    // / 4096 = 6400.4, taken as 6400 whole metres.
    const std::int32_t reach = (CPodFloat(range) * CPodFloat::FromRaw(3277)).ToInt();
    struct Case
    {
        const char* name;
        std::int32_t distance;
        bool detached;
    };
    // The rows lie one metre apart, which pins the limit as inclusive: at the reach the battery is
    // detached, one metre further it is kept.
    for (const Case& row : {Case{"at four fifths", reach, true}, Case{"a metre beyond", reach + 1, false}}) {
        SCOPED_TRACE(row.name);
        // The first row takes the battery out of the group, so the group is built afresh for each
        // row.
        group->Clear();
        group->SetRootForce(leader);
        group->AddForce(battery);
        ASSERT_TRUE(group->ContainsForce(battery));
        // The objective differs from the battery's position in x alone, so the distance between
        // them is exactly the row's figure, with no rounding from a square root.
        ScenTask& task = Assault(Point(battery->GetLocation().x + row.distance, battery->GetLocation().y));
        // A new plan for each row keeps the count below to support tasks made in that row.
        auto* plan = new ScenMissionPlan();
        w.world.fixture.database->AddObject(plan);
        task.SetMissionPlan(plan);
        EXPECT_EQ(doctrine.DetachFireSupport(task), row.detached ? 3 : 0);
        EXPECT_EQ(group->ContainsForce(battery), !row.detached);
        EXPECT_TRUE(group->ContainsForce(leader));
        if (row.detached) {
            // Its own Defend task where it stands, as support, until the
            // assault's end; made once.
            std::int32_t made = 0;
            for (const CPodIDPtr<ScenTask>& entry : plan->GetPlanTasks()) {
                const ScenTask* support = entry.Get();
                if (support == nullptr || support->GetForce() != battery)
                    continue;
                // Counting the battery's tasks catches a second support task as well as a missing
                // one.
                ++made;
                EXPECT_EQ(support->GetType(), TaskType::kDefend);
                EXPECT_EQ(support->GetPlanTaskType(), 11);
                EXPECT_EQ(support->GetFormationType(), 10);
                EXPECT_EQ(support->GetLocation(), battery->GetLocation());
                EXPECT_EQ(support->GetEndTime(), task.GetEndTime());
            }
            EXPECT_EQ(made, 1);
        }
    }
}

TEST_F(TaskAssaultTest, TheHeadquartersAssaultIsNotAchievedWhileTheEnemyIsKnownOnItsObjective)
{
    auto* opPlan = new ScenOpPlan();
    w.world.fixture.database->AddObject(opPlan);
    opPlan->SetHQ(leader);
    auto* plan = new ScenMissionPlan();
    w.world.fixture.database->AddObject(plan);
    plan->SetOpPlan(opPlan);
    // The leader already stands on its objective, so the first check passes on position with no
    // enemy known there.
    ScenTask& task = Assault(leader->GetLocation());
    task.SetMissionPlan(plan);
    EXPECT_TRUE(doctrine.IsAchieved(task));
    ScenSideIntel* intel = leader->GetSideIntel();
    if (intel != nullptr && intel->IsInside(GridLoc(leader->GetLocation()))) {
        // The value in layer 16 at the leader's cell is the one thing changed between the two
        // checks, so it alone turns the answer.
        intel->SetLayerValue(16, GridLoc(leader->GetLocation()), 3);
        EXPECT_FALSE(doctrine.IsAchieved(task));
    }
}

TEST_F(TaskAssaultTest, ASubordinatesAssaultThatIsItsOwnCurrentTaskIsNotAchieved)
{
    // The plan is another headquarters': the leader's achievement would be
    // that of its current task, which is this very task.
    auto* opPlan = new ScenOpPlan();
    w.world.fixture.database->AddObject(opPlan);
    opPlan->SetHQ(battery);
    auto* plan = new ScenMissionPlan();
    w.world.fixture.database->AddObject(plan);
    plan->SetOpPlan(opPlan);
    // The leader stands on its objective here too. What differs from the test before is the plan's
    // headquarters, so distance is not why the answer is false.
    ScenTask& task = Assault(leader->GetLocation());
    task.SetMissionPlan(plan);
    EXPECT_FALSE(doctrine.IsAchieved(task));
}

TEST_F(TaskAssaultTest, WithNoWayOnTheForceDefendsWhereItIs)
{
    // An objective off the map: no route can be found to it.
    ScenTask& task = Assault(Point(900000, 900000));
    const CPodFloat fuel(50);
    leader->SetFuelQuantity(fuel);
    const Point where = leader->GetLocation();
    doctrine.ScheduleNextEvent(task);
    // All three results matter: a defend event is the next step, no partial route is left on the
    // task, and the force has not been moved by the scheduling itself.
    EXPECT_NE(dynamic_cast<ScenDefendEvent*>(task.GetTaskEvent()), nullptr);
    EXPECT_FALSE(task.HasRoute());
    EXPECT_EQ(leader->GetLocation(), where);
}
} // namespace
