#pragma once

// What the headless games share that stand in for a headquarters' staff
// until its own mission planning takes an order through: the mission plan an
// order becomes, the plan's tasks of a role, enemy units brought to a place,
// and the enemy the side has seen near a point marked as a task's targets.
// Each is made the same way in a game and in its replay.

#include "headless/HeadlessSampleTest.h"

#include "forcegroups/ScenForceGroup.h"
#include "forces/ScenRealForce.h"
#include "foundation/FPPoint.h"
#include "foundation/GridLoc.h"
#include "intel/ScenIntelEnemyForce.h"
#include "plandoctrine/PlanDoctrine.h"
#include "planning/ScenMissionPlan.h"
#include "planning/ScenOpPlan.h"
#include "pod/CPodDatabase.h"
#include "scenario/ScenScenario.h"
#include "scenario/ScenSide.h"
#include "tasks/ScenTask.h"
#include "tasks/TaskEnemySuperGrids.h"
#include "tasks/TaskEnumerations.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <vector>

// How an order becomes a mission plan.
struct HeadlessMissionSetup
{
    // The staff plans on a copy of its own (a derived mission task), the
    // order above it as the plan's boss task; otherwise the order itself is
    // the mission task.
    bool ownCopy = false;
    // The subject's subordinates in the plan's main group, and in its core
    // group too; otherwise both hold the subject alone.
    bool subordinatesInMain = false;
    bool subordinatesInCore = false;
    // A unit put under the subject in the total group (guns on call).
    ScenRealForce* attached = nullptr;
};

// A Current mission plan of the subject in the database, its total, core and
// main groups each headed by the subject and nothing else yet.
inline ScenMissionPlan* HeadlessNewMissionPlan(CPodDatabase& database, ScenRealForce& subject)
{
    auto* plan = new ScenMissionPlan();
    database.AddObject(plan);
    for (auto setter : {&ScenMissionPlan::SetTotalForceGroup, &ScenMissionPlan::SetCoreForceGroup,
                        &ScenMissionPlan::SetMainForceGroup}) {
        auto* group = new ScenForceGroup();
        database.AddObject(group);
        group->SetRootForce(&subject);
        (plan->*setter)(group);
    }
    plan->SetStatus(ScenMissionPlan::kStatusCurrent);
    return plan;
}

// What the headquarters' mission planning will make of an order: a mission
// of the subject's own, its mission, objective and pending mission task the
// order or the staff's copy of it.
inline ScenMissionPlan* HeadlessMissionPlanFor(CPodDatabase& database, ScenRealForce& subject, ScenTask& order,
                                               const HeadlessMissionSetup& setup = {})
{
    ScenMissionPlan* plan = HeadlessNewMissionPlan(database, subject);
    if (setup.subordinatesInMain)
        plan->GetMainForceGroup()->SetRootForceAndSubordinates(&subject);
    if (setup.subordinatesInCore)
        plan->GetCoreForceGroup()->SetRootForceAndSubordinates(&subject);
    if (setup.attached != nullptr) {
        ScenForceGroup attached;
        attached.SetRootForce(setup.attached);
        plan->GetTotalForceGroup()->InsertGroupUnder(&subject, attached);
    }
    ScenTask* mission = &order;
    if (setup.ownCopy) {
        mission = new ScenTask();
        database.AddObject(mission);
        auto* group = new ScenForceGroup();
        database.AddObject(group);
        group->SetRootForce(&subject);
        mission->SetForceGroup(group);
        mission->CopyFrom(order);
        mission->SetTaskClass(TaskClass::kDerivedMissionTask);
        mission->SetMissionPlan(plan);
        plan->SetBossTask(&order);
    }
    plan->SetObjectiveTask(mission);
    plan->SetMissionTask(mission);
    plan->SetPendingMissionTask(mission);
    return plan;
}

// The mission plan the unit's staff made from a player's order of the type:
// the plan of the unit's op plan whose boss task is that order, or, for a
// plan the order heads itself, whose mission task is. Null until the order
// has reached the unit and its staff has taken it up.
inline ScenMissionPlan* HeadlessStaffPlanOfOrder(const ScenRealForce& unit, std::int32_t orderType)
{
    const ScenOpPlan* opPlan = unit.GetOpPlan();
    if (opPlan == nullptr)
        return nullptr;
    const auto isOrder = [orderType](const ScenTask* task) {
        return task != nullptr && task->GetTaskClass() == TaskClass::kPlayerTask && task->GetType() == orderType;
    };
    for (const CPodIDPtr<ScenMissionPlan>& entry : opPlan->GetMissionPlans())
        if (ScenMissionPlan* plan = entry.Get();
            plan != nullptr && (isOrder(plan->GetBossTask()) || isOrder(plan->GetMissionTask())))
            return plan;
    return nullptr;
}

// The player's order the staff planned from.
inline ScenTask* HeadlessStaffOrderOf(const ScenMissionPlan& plan)
{
    return plan.GetBossTask() != nullptr ? plan.GetBossTask() : plan.GetMissionTask();
}

// The plan's own tasks of the role, in the plan's order.
inline std::vector<ScenTask*> HeadlessPlanTasksOfRole(const ScenMissionPlan& plan, std::int32_t role)
{
    std::vector<ScenTask*> out;
    for (const CPodIDPtr<ScenTask>& entry : plan.GetPlanTasks())
        if (ScenTask* task = entry.Get(); task != nullptr && task->GetPlanTaskType() == role)
            out.push_back(task);
    return out;
}

// What the staff's planning of the order came to: no reason to give it up
// while its plan stands (is Current), else -1.
inline std::int32_t HeadlessStaffPlanReason(const ScenMissionPlan& plan)
{
    return plan.GetStatus() == ScenMissionPlan::kStatusCurrent ? AbandonReason::kNotAbandoned : -1;
}

// Whether the unit is carrying the order out: its task is the order itself,
// or a task its own staff planned from it.
inline bool HeadlessIsOnOrder(const ScenRealForce& unit, const ScenTask& order)
{
    const ScenTask* task = unit.GetTask();
    if (task == nullptr)
        return false;
    if (task == &order)
        return true;
    const ScenMissionPlan* plan = task->GetMissionPlan();
    return plan != nullptr && (plan->GetBossTask() == &order || plan->GetMissionTask() == &order);
}

// The named units, wherever they are, put down one after the other from the
// first point on, each the step from the last. Fails the test for a name
// the game does not have.
inline void HeadlessPlaceUnits(CPodDatabase& database, std::initializer_list<const char*> names,
                               FPPoint<std::int32_t> first, FPPoint<std::int32_t> step)
{
    FPPoint<std::int32_t> at = first;
    for (const char* name : names) {
        ScenRealForce* unit = HeadlessSampleFindUnit(database, name);
        ASSERT_NE(unit, nullptr) << name;
        unit->SetLocation(at);
        at = FPPoint<std::int32_t>(at.x + step.x, at.y + step.y);
    }
}

// The named units drawn back as HeadlessPlaceUnits puts them down, each
// holding where it now stands (its task's place moves with it, else it
// marches back to its old post), and the other side's picture of each that
// it knew of brought up to date at once rather than left on the old post.
inline void HeadlessDrawBackUnits(CPodDatabase& database, std::initializer_list<const char*> names,
                                  FPPoint<std::int32_t> first, FPPoint<std::int32_t> step)
{
    HeadlessPlaceUnits(database, names, first, step);
    for (const char* name : names)
        if (ScenRealForce* unit = HeadlessSampleFindUnit(database, name)) {
            if (ScenTask* task = unit->GetTask()) {
                task->SetLocation(unit->GetLocation());
                task->ResetRoute();
            }
            if (ScenIntelEnemyForce* picture = unit->GetEnemyPicture(); picture != nullptr && picture->IsOnMap())
                picture->RefreshFromRealForce(CPodFloat(1), true);
        }
}

// The headquarters marks for the task the cells of the enemy units its side
// has seen within the hour within the radius of the point, nearest first:
// what the task targets, fire called on them from as far as twice the
// radius. False when it knows none there.
inline bool HeadlessMarkKnownEnemyNear(ScenScenario& scenario, ScenSide& side, ScenTask& task,
                                       FPPoint<std::int32_t> around, std::int32_t radius)
{
    std::vector<GridLoc> cells;
    for (const CPodIDPtr<ScenIntelEnemyForce>& entry : side.GetKnownEnemies()) {
        const ScenIntelEnemyForce* enemy = entry.Get();
        if (enemy == nullptr || !enemy->IsOnMap() || enemy->GetLocation().IsFartherThan(around, radius) ||
            scenario.GetCurrentTime() - enemy->GetLastSeenTime() > FPDuration::FromMinutes(60))
            continue;
        const GridLoc cell(enemy->GetLocation());
        if (std::find(cells.begin(), cells.end(), cell) == cells.end())
            cells.push_back(cell);
    }
    if (cells.empty())
        return false;
    PlanDoctrine::SortCellsNearestFirst(cells, GridLoc(around));
    TaskEnemySuperGrids& targets = task.GetEnemySuperGrids(true);
    targets.SetCells(cells);
    targets.reach = 2 * radius;
    targets.SetComputedTime(scenario.GetCurrentTime());
    return true;
}
