/*
 * Drives a force onto its task's location and decides when the assault has succeeded. The event
 * step asks for success first, then either defends in place or moves on along a route planned on
 * demand. Reassessment works apart from that: while the force is still on its way, it may split
 * artillery and line support out of the task's group, give them Defend tasks where they stand and
 * take them out of the formation. Success is tested on the ground for the force heading the
 * operation plan; another force passes the question on to its own current assault.
 */
#include "tasks/TaskAssault.h"

#include "allocation/GetLineSupportUnitsFunction.h"
#include "allocation/GetSupportUnitsFunction.h"
#include "estab/EstabForce.h"
#include "forcegroups/ScenForceFormation.h"
#include "forcegroups/ScenForceGroup.h"
#include "forcegroups/ScenForceGroupValues.h"
#include "forces/ScenRealForce.h"
#include "foundation/GridLoc.h"
#include "intel/ScenSideIntel.h"
#include "planning/ScenMissionPlan.h"
#include "planning/ScenOpPlan.h"
#include "planning/ScenPlanScheduling.h"
#include "scenario/ScenScenario.h"
#include "tasks/ScenTask.h"
#include "tasks/TaskAttack.h"
#include "tasks/TaskEnumerations.h"

#include <algorithm>
#include <vector>

namespace
{
constexpr std::int32_t kAssaultRoleSupport = 11;
constexpr std::int32_t kAssaultFormationInSitu = 10;
constexpr std::int32_t kAssaultDetached = 3;
// Artillery detaches within this share of its indirect-fire range.
const CPodFloat kAssaultArtilleryReach = CPodFloat::FromRaw(3277);

// Without a scenario the time falls back to the zero date, so callers need no null check of their
// own.
FPDateTime AssaultNow()
{
    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    return scenario != nullptr ? scenario->GetCurrentTime() : FPZeroDateTime;
}

// The headquarters of the operation plan the task's mission plan belongs to.
const ScenRealForce* AssaultPlanHead(const ScenTask& task)
{
    const ScenMissionPlan* plan = task.GetMissionPlan();
    const ScenOpPlan* opPlan = plan != nullptr ? plan->GetOpPlan() : nullptr;
    return opPlan != nullptr ? opPlan->GetHQ() : nullptr;
}

// Defends where it stands this minute, paying the fuel of standing.
void AssaultDefendHere(ScenTask& task)
{
    TaskDoctrine::ConsumeFuel(task);
    TaskDoctrine::PostDefendEvent(task);
}
} // namespace

std::int32_t TaskAssault::ReassessTask(ScenTask& task)
{
    const ScenMissionPlan* plan = task.GetMissionPlan();
    // Once the force stands at its location there is no approach left to cover, so support is
    // split off during a current task's advance and not after it.
    if (plan == nullptr || task.GetStatus() != TaskStatus::kCurrent || task.IsForceAtLocation())
        return 0;
    const ScenTask* mission = plan->GetMissionTask();
    const ScenTask* objective = plan->GetObjectiveTask();
    const bool attacking =
        mission != nullptr && (mission->GetType() == TaskType::kAttack || mission->GetType() == TaskType::kProbe);
    // The second way in: the mission need not be an attack or probe when the plan's objective task
    // is an assault by this same force.
    const bool ownAssault = objective != nullptr && objective->GetType() == TaskType::kAssault &&
                            objective->GetForce() == task.GetForce();
    if (!attacking && !ownAssault)
        return 0;
    return DetachFireSupport(task);
}

bool TaskAssault::IsAchieved(const ScenTask& task) const
{
    // Depth counts the hops from one assault task to the next; an outside question starts at 0.
    return IsAchievedAt(task, 0);
}

bool TaskAssault::IsAchievedAt(const ScenTask& task, std::int32_t depth) const
{
    const ScenRealForce* force = task.GetForce();
    if (force == nullptr || task.GetMissionPlan() == nullptr)
        return false;
    if (force != AssaultPlanHead(task)) {
        // A subordinate's assault is achieved with the force's own one. A task
        // that is itself the force's current task would only ask itself
        // again, and a chain that deep has looped (a damaged file): neither
        // is achieved.
        const ScenTask* current = force->GetTask();
        // The current task must be a different task and itself an assault; a force that has moved
        // on to another kind of task gives no success here.
        if (current == nullptr || current == &task || current->GetType() != TaskType::kAssault ||
            depth >= TaskAttack::kMaxPlanDepth)
            return false;
        const TaskDoctrine* doctrine = GetDoctrineForTask(*current);
        // The cast reaches the private overload that carries the depth on; going through the
        // public IsAchieved would start again at 0 and defeat the limit.
        if (const auto* assault = dynamic_cast<const TaskAssault*>(doctrine))
            return assault->IsAchievedAt(*current, depth + 1);
        return doctrine != nullptr && doctrine->IsAchieved(*current);
    }
    if (!task.IsForceAtLocation())
        return false;
    const ScenSideIntel* intel = force->GetSideIntel();
    const GridLoc cell(task.GetLocation());
    // A nonzero sum in the side's intelligence layer for the objective's cell denies success even
    // with the force in place. Without intelligence, or with the cell outside its grid, this test
    // is passed over.
    if (intel != nullptr && intel->IsInside(cell) && intel->GetLayer16SumNear(cell, 0) != 0)
        return false;
    const ScenForceFormation* formation = task.GetForceFormation();
    // With no formation, or none of its sub-groups in a main role, there is nobody else to wait
    // for and the force's own arrival is enough.
    if (formation == nullptr || !formation->HasMainRoleSubGroup())
        return true;
    return formation->HaveSubGroupsArrived(const_cast<ScenTask*>(&task), false, true, false, true);
}

void TaskAssault::ScheduleNextEvent(ScenTask& task)
{
    ScenRealForce* force = task.GetForce();
    if (force == nullptr)
        return;
    // Success is tested before the plain location test because it also drops the route; a force
    // that is there but has not yet succeeded defends with its route kept.
    if (IsAchieved(task)) {
        AssaultDefendHere(task);
        task.ResetRoute();
        return;
    }
    if (force->GetLocation() == task.GetLocation()) {
        AssaultDefendHere(task);
        return;
    }
    if (!task.HasRoute())
        task.PlanRoute();
    // A route the search could not make has no points, whatever code it
    // left (a route laid out without a formation still leads there).
    if (!task.HasRoute()) {
        // No way on: the force holds where it is.
        AssaultDefendHere(task);
        task.ResetRoute();
        return;
    }
    MoveStep(task);
}

std::int32_t TaskAssault::DetachFireSupport(ScenTask& task)
{
    ScenMissionPlan* plan = task.GetMissionPlan();
    ScenForceGroup* group = task.GetForceGroup();
    const FPPoint<std::int32_t> point = task.GetLocation();
    // Both are needed below: the group supplies the candidates, and the ranges are measured to the
    // point.
    if (group == nullptr || point == FPNullPoint)
        return 0;
    const ScenForceGroupValues* values = group->GetValues(false);
    std::int32_t remaining = values != nullptr ? values->forceCount : 0;
    if (remaining <= 1)
        return 0;
    TraceCheck("TaskAssault::DetachFireSupport");
    std::vector<ScenRealForce*> support;
    GetSupportUnits(*group, support);
    std::vector<ScenRealForce*> lineSupport;
    GetLineSupportUnits(*group, lineSupport);

    // Collects the detached units while the loops run; the task's own group and formation are
    // changed once at the end, after both loops have made their choice.
    ScenForceGroup detached;
    std::int32_t result = 0;
    const FPDateTime now = AssaultNow();
    const auto detach = [&](ScenRealForce& unit) {
        ScenForceGroup unitGroup;
        unitGroup.SetRootForce(&unit);
        ScenTask* supportTask = CreateSupportTask(plan, task, unitGroup);
        detached.AddGroup(unitGroup);
        --remaining;
        if (supportTask != nullptr) {
            supportTask->RaisePlannerValue(10);
            // The new support task and the assault itself are both marked and stamped with the
            // same time, since detaching a unit changes the two of them.
            supportTask->SetTimestamp(now);
        }
        task.RaisePlannerValue(10);
        task.SetTimestamp(now);
        result = kAssaultDetached;
    };
    // Support and line support are different establishment roles, so no
    // unit is met twice.
    for (ScenRealForce* unit : support) {
        const EstabForce* estab = unit->GetEstab();
        if (estab == nullptr || estab->GetRole() != kEstabRoleSupport || estab->GetArm() != kEstabArmArtillery)
            continue;
        // A group of this one unit yields the unit's own ranges rather than those of the whole
        // force group.
        ScenForceGroup alone;
        alone.SetRootForce(unit);
        const ScenForceGroupValues* own = alone.GetValues(false);
        // An indirect range of 10000 gives a reach of about 8000. Missing values give a reach of
        // 0, which leaves only a unit standing on the point itself.
        const std::int32_t reach = own != nullptr ? (CPodFloat(own->indirectRange) * kAssaultArtilleryReach).ToInt() : 0;
        if (!unit->GetLocation().IsFartherThan(point, reach))
            detach(*unit);
    }
    for (ScenRealForce* unit : lineSupport) {
        const EstabForce* estab = unit->GetEstab();
        if (estab == nullptr || estab->GetRole() != kEstabRoleLineSupport)
            continue;
        ScenForceGroup alone;
        alone.SetRootForce(unit);
        const ScenForceGroupValues* own = alone.GetValues(false);
        const std::int32_t reach = own != nullptr ? own->GetAntiPersonnelRangeBelow(0) : 0;
        // Range is tested first, so the sight roll is made just for units that can reach the
        // point. Being a roll, it may turn out differently at the next reassessment.
        if (!unit->GetLocation().IsFartherThan(point, reach) && unit->RollCanSeePoint(point))
            detach(*unit);
    }
    if (detached.HasHead()) {
        group->RemoveGroup(detached);
        ScenForceFormation* formation = task.GetForceFormation();
        // The assault's formation is marked as changed only when the removal reports success; a
        // task without a formation keeps its execution flag as it was.
        if (formation != nullptr && formation->RemoveForceGroup(detached, true)) {
            task.SetExecutionFlag(true);
            task.RaisePlannerValue(6);
            task.SetTimestamp(now);
        }
    }
    return result;
}

ScenTask* TaskAssault::CreateSupportTask(ScenMissionPlan* plan, ScenTask& assault, ScenForceGroup& unitGroup)
{
    // The unit's group must have a head, since the head supplies the scheduling that creates the
    // task and the place where it will stand.
    ScenRealForce* force = unitGroup.GetHead();
    if (force == nullptr)
        return nullptr;
    ScenTask* task = force->GetPlanScheduling().CreateTask(force, TaskType::kDefend, plan, 0);
    if (task == nullptr)
        return nullptr;
    force->GetPlanScheduling().FitTaskToPlan(plan, task);
    const FPDateTime now = AssaultNow();
    task->SetPlanTaskType(kAssaultRoleSupport);
    // The group the task was created with is emptied first, so that the task covers the detached
    // unit's group and nothing else.
    if (ScenForceGroup* group = task->GetForceGroup()) {
        group->Clear();
        group->AddGroup(unitGroup);
    }
    task->CopyFormationFrom(assault, true, true, nullptr, nullptr);
    // Has to follow the copy of the assault's formation, which would otherwise decide the type;
    // the unit stays where it is instead of forming up anew.
    task->SetFormationType(kAssaultFormationInSitu);
    task->SetLocation(force->GetLocation());
    // One minute from now, but no later than the assault's end: at 10:00 with an end at 14:00 this
    // is 10:01, with an end at 10:00 it is 10:00. The start, H-hour and start-at times below all
    // use it.
    const FPDateTime soon = std::min(assault.GetEndTime(), now + FPDuration::FromMinutes(1));
    task->SetStartTimeAfter(soon);
    task->SetEndTimeAfter(assault.GetEndTime());
    task->SetHHourClamped(soon);
    task->SetStartAtClamped(soon);
    task->CopyThresholdsFrom(assault, false);
    task->SetPriority(assault.GetPriority());
    return task;
}
