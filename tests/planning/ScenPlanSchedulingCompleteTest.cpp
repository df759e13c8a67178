// The task cycle's judgement that a unit's task is done before its end: a
// move in a quiet area, a temporary mission's own time, an assault turning
// to its final reorganisation, an attack at its objective.

#include "intel/TaskRouteTestSupport.h"

#include "estab/EstabWeapon.h"
#include "forcegroups/ScenForceGroup.h"
#include "forces/ScenForceTypes.h"
#include "forces/ScenRealForce.h"
#include "intel/ScenSideIntel.h"
#include "intel/UnitActionHistory.h"
#include "planning/ScenMissionPlan.h"
#include "planning/ScenOpPlan.h"
#include "planning/ScenPlanRoles.h"
#include "planning/ScenPlanScheduling.h"
#include "scenario/ScenSide.h"
#include "tasks/ScenTask.h"
#include "tasks/TaskEnumerations.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
namespace Role = ScenPlanRole;

class ScenPlanSchedulingCompleteTest : public ::testing::Test
{
protected:
    ScenPlanSchedulingCompleteTest()
    {
        route.world.scenario->SetEndTime(Now() + FPDuration::FromMinutes(24 * 60));
        side = route.world.Add<ScenSide>();
        route.world.scenario->AddSide(side);
        side->SizeIntelGrids(*route.world.scenario->GetMap());
        side->SizeControlGrid(*route.world.scenario->GetMap());
    }

    FPDateTime Now() const { return route.world.scenario->GetCurrentTime(); }
    FPDateTime In(std::int32_t minutes) const { return Now() + FPDuration::FromMinutes(minutes); }

    ScenRealForce* Infantry(const RoutePoint& at)
    {
        return Place(route.world.AddUnit(route.world.builder.GetInfantryBattalion(), 600), at);
    }

    // A deployed battery with its guns and their rounds.
    ScenRealForce* Battery(const RoutePoint& at)
    {
        ScenRealForce* battery = Place(route.world.AddUnit(route.world.builder.GetArtilleryBattery(), 80), at);
        CPodVector<ScenUnitEquipment> guns;
        guns.emplace_back(route.world.builder.GetHowitzer(), 4);
        battery->SetEquipment(guns);
        battery->RecomputeEquipment();
        battery->SetDeployment(kScenDeploymentDeployed);
        CPodVector<ScenUnitAmmo> rounds;
        rounds.emplace_back(route.world.builder.GetHowitzer()->GetTableAmmo(kEstabTableBombard), 200);
        battery->SetAmmo(rounds);
        return battery;
    }

    ScenTask* Task(ScenRealForce* unit, std::int32_t type, const RoutePoint& at, std::int32_t status,
                   std::int32_t startIn = -10, std::int32_t minutes = 120)
    {
        auto* task = route.world.Add<ScenTask>();
        auto* group = route.world.Add<ScenForceGroup>();
        group->SetRootForce(unit);
        task->SetForceGroup(group);
        task->SetType(type);
        task->SetLocation(at);
        task->SetStart(In(startIn));
        task->SetEnd(In(startIn + minutes));
        task->SetHHour(In(startIn));
        task->SetStartAtTime(In(startIn));
        task->SetStatus(status);
        return task;
    }

    // A Current mission of the unit of the type at the point: its mission
    // task of the class given.
    ScenMissionPlan* Mission(ScenRealForce* unit, std::int32_t type, const RoutePoint& at, std::int32_t taskClass)
    {
        auto* plan = route.world.Add<ScenMissionPlan>();
        auto* total = route.world.Add<ScenForceGroup>();
        total->SetRootForce(unit);
        plan->SetTotalForceGroup(total);
        ScenTask* objective = Task(unit, type, at, TaskStatus::kCurrent);
        objective->SetTaskClass(TaskClass::kBlank);
        plan->SetObjectiveTask(objective);
        objective->SetMissionPlan(plan);
        ScenTask* mission = Task(unit, type, at, TaskStatus::kCurrent);
        mission->SetTaskClass(taskClass);
        mission->SetFrontage(500);
        mission->SetMissionPlan(plan);
        plan->SetMissionTask(mission);
        plan->SetStatus(ScenMissionPlan::kStatusCurrent);
        unit->GetOpPlan()->AddMissionPlan(plan);
        return plan;
    }

    ScenTask* PlanTask(ScenMissionPlan* plan, ScenRealForce* unit, std::int32_t type, std::int32_t role,
                       const RoutePoint& at, std::int32_t status = TaskStatus::kCurrent)
    {
        ScenTask* task = Task(unit, type, at, status);
        task->SetPlanTaskType(role);
        plan->AddPlanTask(task);
        return task;
    }

    struct Answer
    {
        bool complete = false;
        int checkAchieved = 1;
        bool checkPlan = false;
    };
    static Answer Ask(ScenRealForce* unit, ScenTask* task, bool fromTaskEvent = true)
    {
        Answer answer;
        answer.complete =
            unit->GetPlanScheduling().IsTaskComplete(task, fromTaskEvent, &answer.checkAchieved, &answer.checkPlan);
        return answer;
    }

    TaskRouteWorld route;
    ScenSide* side = nullptr;

private:
    ScenRealForce* Place(ScenRealForce* unit, const RoutePoint& at)
    {
        unit->SetLocation(at);
        unit->SetSide(side);
        unit->SetStatus(kScenForceOnMap);
        side->AddForce(unit);
        auto* opPlan = route.world.Add<ScenOpPlan>();
        opPlan->SetHQ(unit);
        unit->SetOpPlan(opPlan);
        return unit;
    }
};

// A move of a temporary Move mission that stands on its one waypoint in a
// quiet area is done, unless the unit can bombard; a move that leads to no
// further task of the unit ends the mission without asking its achievement.
TEST_F(ScenPlanSchedulingCompleteTest, AMoveInAQuietAreaIsDoneUnlessTheUnitCanBombard)
{
    struct Case
    {
        const char* name;
        bool battery;
        bool ownPresence;
        bool enemyNear;
        bool followed;
        bool complete;
        int checkAchieved;
    };
    const std::vector<Case> cases = {
        {"quiet, the side's own there", false, true, false, false, true, 0},
        {"quiet, followed by another task of the unit", false, true, false, true, true, 1},
        {"nobody of the side there", false, false, false, false, false, 1},
        {"enemy influence next to it", false, true, true, false, false, 1},
        {"a battery never", true, true, false, false, false, 1},
    };
    const RoutePoint waypoint = CellCentre(4, 5);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScenRealForce* unit = c.battery ? Battery(waypoint) : Infantry(waypoint);
        ASSERT_EQ(unit->CanBombard(), c.battery);
        ScenMissionPlan* plan = Mission(unit, TaskType::kMove, CellCentre(15, 5), TaskClass::kTempMissionTask);
        ScenTask* move = PlanTask(plan, unit, TaskType::kMove, Role::kUnspecified, waypoint);
        if (c.followed)
            move->AddFollowingTask(PlanTask(plan, unit, TaskType::kDefend, Role::kUnspecified, waypoint,
                                            TaskStatus::kFuture));
        ScenSideIntel& intel = side->GetSideIntel();
        intel.SetLayerValue(6, GridLoc(waypoint), c.ownPresence ? 3 : 0);
        intel.SetLayerValue(16, GridLoc(CellCentre(5, 6)), c.enemyNear ? 2 : 0);
        const Answer answer = Ask(unit, move);
        EXPECT_EQ(answer.complete, c.complete);
        EXPECT_EQ(answer.checkAchieved, c.checkAchieved);
        EXPECT_FALSE(answer.checkPlan);
    }
}

// The temporary mission's own end ends the task; from outside a task event
// not in the minute the mission started.
TEST_F(ScenPlanSchedulingCompleteTest, ATemporaryMissionsEndEndsItsTasks)
{
    ScenRealForce* unit = Infantry(CellCentre(2, 5));
    ScenMissionPlan* plan = Mission(unit, TaskType::kMove, CellCentre(15, 5), TaskClass::kTempMissionTask);
    ScenTask* move = PlanTask(plan, unit, TaskType::kMove, Role::kUnspecified, CellCentre(8, 5));
    ScenTask* mission = plan->GetMissionTask();
    EXPECT_FALSE(Ask(unit, move).complete);

    mission->SetEnd(Now());
    const Answer ended = Ask(unit, move);
    EXPECT_TRUE(ended.complete);
    EXPECT_EQ(ended.checkAchieved, 0);
    mission->SetStart(Now());
    EXPECT_TRUE(Ask(unit, move, true).complete);
    EXPECT_FALSE(Ask(unit, move, false).complete);

    // Led through a formation sub-group, the mission ends with its sub-group.
    mission->SetStart(In(-5));
    mission->SetHasFormationSubGroup(true);
    EXPECT_FALSE(Ask(unit, move).complete);
}

// An achieved assault whose unit turns next to its final reorganisation is
// done, and the unit records the procedure; another next task does not do.
TEST_F(ScenPlanSchedulingCompleteTest, AnAchievedAssaultTurnsToItsFinalReorganisation)
{
    for (const std::int32_t nextRole : {Role::kFinalReorg, Role::kUnspecified}) {
        SCOPED_TRACE(nextRole);
        const RoutePoint objective = CellCentre(6, 5);
        ScenRealForce* unit = Infantry(objective);
        ScenMissionPlan* plan = Mission(unit, TaskType::kAttack, objective, TaskClass::kDerivedMissionTask);
        ScenTask* assault = PlanTask(plan, unit, TaskType::kAssault, Role::kAssault, objective);
        unit->SetTask(assault);
        assault->AddFollowingTask(
            PlanTask(plan, unit, TaskType::kReorg, nextRole, objective, TaskStatus::kFuture));
        const Answer answer = Ask(unit, assault);
        const bool reorg = nextRole == Role::kFinalReorg;
        EXPECT_EQ(answer.complete, reorg);
        EXPECT_EQ(unit->GetSOPLastActionedTimes().GetLastActioned(27), reorg ? Now() : FPZeroDateTime);
        const UnitActionHistory& history = unit->GetActionHistory();
        ASSERT_EQ(history.GetCount(), reorg ? 1 : 0);
        if (reorg) {
            EXPECT_EQ(history.GetEntry(0).code, UnitActionHistory::GetActionCode(27));
        }
    }
}

// An attack of the unit's own whose force stands on the objective and has
// arrived there has its plan checked rather than its task ended.
TEST_F(ScenPlanSchedulingCompleteTest, AnAttackThatHasArrivedAsksForAPlanCheck)
{
    const RoutePoint objective = CellCentre(6, 5);
    for (const bool there : {true, false}) {
        SCOPED_TRACE(there);
        ScenRealForce* unit = Infantry(there ? objective : CellCentre(1, 5));
        ScenMissionPlan* plan = Mission(unit, TaskType::kAttack, objective, TaskClass::kDerivedMissionTask);
        ScenTask* attack = plan->GetMissionTask();
        unit->SetTask(attack);
        const Answer answer = Ask(unit, attack);
        EXPECT_FALSE(answer.complete);
        EXPECT_EQ(answer.checkPlan, there);
    }
}

// A task outside any mission is done when it is a move whose force is there.
TEST_F(ScenPlanSchedulingCompleteTest, ATaskOutsideAnyMissionIsDoneWhenItsMoveHasArrived)
{
    ScenRealForce* unit = Infantry(CellCentre(3, 5));
    ScenTask* move = Task(unit, TaskType::kMove, CellCentre(3, 5), TaskStatus::kCurrent);
    ScenTask* hold = Task(unit, TaskType::kHold, CellCentre(3, 5), TaskStatus::kCurrent);
    ScenTask* away = Task(unit, TaskType::kMove, CellCentre(9, 5), TaskStatus::kCurrent);
    EXPECT_TRUE(Ask(unit, move).complete);
    EXPECT_FALSE(Ask(unit, hold).complete);
    EXPECT_FALSE(Ask(unit, away).complete);
}
} // namespace
