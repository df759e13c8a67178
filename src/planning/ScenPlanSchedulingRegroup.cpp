// A mission's forces after the headquarters' contribution changed: its three
// groups rebuilt and its tasks pruned to them; and forces that join a running
// mission with a move of their own to its subject.

#include "planning/ScenPlanScheduling.h"

#include "allocation/CullUnitsNotAssignedToFunction.h"
#include "forcegroups/ScenForceFormation.h"
#include "forcegroups/ScenForceGroup.h"
#include "forcegroups/ScenForceGroupValues.h"
#include "forcegroups/ScenFormationSubGroup.h"
#include "forces/ScenRealForce.h"
#include "foundation/FPPolarCoord.h"
#include "intel/MapReachableSearch.h"
#include "map/MapMovementTable.h"
#include "map/MapTerrainTable.h"
#include "plandoctrine/PlanDoctrine.h"
#include "planning/ScenMissionPlan.h"
#include "planning/ScenOpPlan.h"
#include "pod/CPodFloat.h"
#include "pod/CPtr.h"
#include "scenario/ScenScenario.h"
#include "tasks/ScenTask.h"
#include "tasks/TaskEnumerations.h"

#include <algorithm>
#include <vector>

namespace
{
// Set as planner value on a running task of another unit whose group was cut.
// ReconcileMissionPlans can read that value as the change level, where 10 means a new task and
// drops the plan held for it.
constexpr std::int32_t kRegroupReplacedLevel = 10;
constexpr std::int32_t kRegroupFootMovement = 1;
// Added forces worth up to a quarter of the mission's strength join it as
// they are; more, and the mission is planned afresh.
constexpr CPodFloat kRegroupJoinShare = CPodFloat::FromRaw(1024);
// How far from the subject joining forces are sent.
constexpr std::int32_t kRegroupJoinRadius = 300;

FPDateTime RegroupNow()
{
    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    return scenario != nullptr ? scenario->GetCurrentTime() : FPDateTime();
}

// A group without values is treated as moving on foot.
int RegroupMovementType(const ScenForceGroupValues* values)
{
    return values != nullptr ? values->GetMovementType() : kRegroupFootMovement;
}

// The point moved to the nearest place the movement type reaches from start.
void RegroupReachable(FPPoint<std::int32_t>& point, int movementType, const FPPoint<std::int32_t>& start)
{
    // Without a terrain table the point stays as it was, so callers must start from a usable
    // location.
    MapTerrainTable* terrain = ScenScenario::GetTerrainTable();
    if (terrain == nullptr)
        return;
    ReachableLocationRequest request;
    request.start = start;
    FindNearestReachableLocation(*terrain, point, movementType, request);
}

// Shifts the task to the nearest place its forces can reach from the given point, and writes the
// location only if it really changed.
void RegroupMoveTask(ScenTask& task, int movementType, const FPPoint<std::int32_t>& from)
{
    FPPoint<std::int32_t> target = task.GetLocation();
    RegroupReachable(target, movementType, from);
    if (target != task.GetLocation())
        task.SetLocation(target);
}

// A group without values counts as zero strength, which AcceptsJoiningShare refuses when it is the
// mission's own.
CPodFloat RegroupCombatPower(ScenForceGroup& group)
{
    const ScenForceGroupValues* values = group.GetValues(true);
    return values != nullptr ? values->combatPower : CPodFloat();
}

// Takes the live extra tasks' forces out of the group.
void RegroupRemoveExtraForces(const ScenMissionPlan::TaskList& tasks, ScenForceGroup& group)
{
    for (const CPodIDPtr<ScenTask>& entry : tasks) {
        const ScenTask* task = entry.Get();
        // Only current and future tasks still claim their forces; those of finished or abandoned
        // ones stay in the group.
        if (task == nullptr ||
            (task->GetStatus() != TaskStatus::kCurrent && task->GetStatus() != TaskStatus::kFuture))
            continue;
        if (const ScenForceGroup* taskGroup = task->GetForceGroup(); taskGroup != nullptr && taskGroup->HasHead())
            group.RemoveGroup(*taskGroup);
    }
}
} // namespace

// Compares the forces the subject now contributes with the plan's total group and, if they differ,
// refills the groups, prunes each task and takes the extra tasks' forces back out. dropIt is reset
// here, but regrouped is only ever raised, so the caller must set it beforehand.
void ScenPlanScheduling::RebuildMissionForceGroups(ScenMissionPlan& plan, bool& regrouped, bool& dropIt)
{
    dropIt = false;
    ScenRealForce* subject = plan.GetPlanSubject();
    if (subject == nullptr)
        return;
    const ScenTask* boss = plan.GetBossTask();
    ScenTask* missionTask = plan.GetMissionTask();
    ScenForceGroup* total = plan.GetTotalForceGroup();
    ScenForceGroup* core = plan.GetCoreForceGroup();
    ScenForceGroup* main = plan.GetMainForceGroup();
    // Reachability is measured from the boss task's location, or from where the subject stands if
    // there is no boss.
    const FPPoint<std::int32_t> bossLoc = boss != nullptr ? boss->GetLocation() : subject->GetLocation();
    const FPDateTime now = RegroupNow();

    const CPtr<ScenForceGroup> own(new ScenForceGroup());
    subject->GetPlanScheduling().GetOwnForceGroup(plan, *own);

    // Equal groups mean the contribution did not change, so tasks keep their forces, places and
    // stamps and only the command group check at the end is made.
    if (total == nullptr || !total->IsEqual(*own)) {
        // All three groups start out as the full contribution; core and main are cut down only
        // after the tasks have been pruned.
        for (ScenForceGroup* group : {total, core, main})
            if (group != nullptr)
                own->CopyTo(*group);
        if (missionTask != nullptr && missionTask->GetForceGroup() != nullptr)
            own->CopyTo(*missionTask->GetForceGroup());

        // The tasks go over a snapshot: a task without forces left leaves
        // the list and the database on the way.
        std::vector<CPtr<ScenTask>> tasks;
        for (const CPodIDPtr<ScenTask>& entry : plan.GetPlanTasks())
            if (entry.Get() != nullptr)
                tasks.emplace_back(entry.Get());
        for (const CPtr<ScenTask>& task : tasks) {
            ScenForceGroup* group = task->GetForceGroup();
            if (group == nullptr)
                continue;
            // None of the task's forces is left in the mission, so the task goes. It must leave
            // the extra list it stands in as well as the plan's own list before it is deleted.
            if (total == nullptr || !total->SharesForceWith(*group)) {
                if (plan.ContainsListedTask(task.Get()))
                    plan.RemoveFirstExtraTask(task.Get());
                else if (plan.IsInSecondExtraTaskList(task.Get()))
                    plan.RemoveSecondExtraTask(task.Get());
                plan.RemovePlanTask(task.Get());
                plan.MarkModified();
                task->Delete();
                continue;
            }
            // A task whose forces are all still there is left unstamped, so a replan limited to
            // tasks stamped now passes it by.
            if (group->IsSubsetOf(*total))
                continue;
            // Leaves only the units that are also in the total: with a total of A, B and D, a
            // group of A, B and C becomes A and B.
            CullUnitsNotAssignedTo(*total, *group);
            if (task->GetType() == TaskType::kAssault) {
                const ScenForceGroupValues* values = group->GetValues(true);
                if (values == nullptr || !values->IsPopulated()) {
                    // The assault has nothing left to go in with: the plan's
                    // tasks go and the mission is planned afresh.
                    dropIt = true;
                    regrouped = true;
                    // The walk has to stop after this, since the tasks left in the snapshot belong
                    // to the plan that has just been emptied.
                    plan.DeletePlanTasks();
                    // Asked for afresh, because the pointer taken at the top dates from before the
                    // plan's tasks were deleted. It is detached before deletion so that the plan
                    // does not keep pointing at a deleted task.
                    if (ScenTask* mission = plan.GetMissionTask()) {
                        plan.SetMissionTask(nullptr);
                        mission->Delete();
                    }
                    plan.ReleaseCrossingPoint();
                    plan.ReleaseCrossingList();
                    return;
                }
            }
            // The units that left may have changed how the group moves, so the old location may be
            // out of reach for those that remain.
            RegroupMoveTask(*task, RegroupMovementType(task->GetForceGroupValues(false)), bossLoc);
            // The subject's own running task is flagged for execution if it has a formation;
            // another unit's running task gets the replaced level instead. Future tasks need
            // neither.
            if (task->GetForce() == subject) {
                if (task->GetStatus() == TaskStatus::kCurrent && task->GetForceFormation() != nullptr)
                    task->SetExecutionFlag(true);
            } else if (task->GetStatus() == TaskStatus::kCurrent) {
                task->SetPlannerValue(kRegroupReplacedLevel);
            }
            // The stamp is what lets a replan restricted to tasks stamped now pick up this changed
            // task.
            task->SetTimestamp(now, false);
        }

        // Order matters: core loses the first extra tasks' forces and is copied to main, and only
        // then does main lose those of the second. With A, B, C and D contributed, C on a first
        // and D on a second extra task, core ends as A, B and D and main as A and B.
        if (plan.CountFirstExtraTasks() > 0 && core != nullptr) {
            RegroupRemoveExtraForces(plan.GetFirstExtraTasks(), *core);
            if (main != nullptr)
                core->CopyTo(*main);
        }
        if (plan.CountSecondExtraTasks() > 0) {
            if (main != nullptr)
                RegroupRemoveExtraForces(plan.GetSecondExtraTasks(), *main);
            regrouped = true;
            if (ScenTask* mission = plan.GetMissionTask()) {
                // The flag and the old location are read before the move, as both decide whether
                // the formation's sub-group has to follow.
                const bool inSubGroup = plan.TestTaskFlag(mission);
                const FPPoint<std::int32_t> before = mission->GetLocation();
                RegroupMoveTask(*mission, RegroupMovementType(mission->GetForceGroupValues(true)), bossLoc);
                if (mission->GetLocation() != before && inSubGroup && boss != nullptr) {
                    ScenFormationSubGroup* sub = PlanDoctrine::FindObjectiveSubGroup(boss, subject);
                    mission->SetFormationSubGroup(sub);
                    if (sub != nullptr) {
                        // The offset runs from the mission's new location to the boss task's: with
                        // the boss at (500, 600) and the mission at (200, 200) it is (300, 400),
                        // stored as bearing and length.
                        const FPSize<std::int32_t> offset = bossLoc - mission->GetLocation();
                        sub->SetOffset(FPPolarCoord<std::int32_t>(offset.GetBearing(), offset.GetLength()));
                    }
                }
            }
        }
    }

    // Even with unchanged groups the mission counts as regrouped if its forces are not all within
    // the op plan's force group, or if there is no such group to compare with.
    if (!regrouped) {
        const ScenOpPlan* opPlan = subject->GetOpPlan();
        const ScenForceGroup* command = opPlan != nullptr ? opPlan->GetForceGroup() : nullptr;
        if (command == nullptr || !own->IsSubsetOf(*command))
            regrouped = true;
    }
}

// True means the forces may join the running mission as it is. A resting, refuelling or
// reorganising head, an assault underway, a bridge being built or a missing list of joining forces
// each settle that without weighing strength. The remainder plays no part.
bool ScenPlanScheduling::AcceptsAddedForces(const ScenMissionPlan& plan, const ScenForceGroup& group,
                                            const ScenForceGroup* joiningForces, const ScenForceGroup* remainder)
{
    (void)remainder;
    const ScenRealForce* head = group.GetHead();
    if (head != nullptr && (head->IsResting(false) || head->IsRefueling() || head->IsReorganising(false)))
        return true;
    if (plan.IsAssaultUnderway(true))
        return true;
    // Only a bridge task that is current counts; one still to come does not stop the strength
    // test.
    if (const ScenTask* bridge = plan.FindTaskByType(TaskType::kConstructBridge, false);
        bridge != nullptr && bridge->GetStatus() == TaskStatus::kCurrent)
        return true;
    if (joiningForces == nullptr)
        return true;
    // Both are working copies of the same group. One is culled to the joining units, the other
    // stays whole, so the newcomers' strength is part of the total they are measured against.
    const CPtr<ScenForceGroup> joining(new ScenForceGroup());
    const CPtr<ScenForceGroup> whole(new ScenForceGroup());
    group.CopyTo(*joining);
    group.CopyTo(*whole);
    CullUnitsNotAssignedTo(*joiningForces, *joining);
    return AcceptsJoiningShare(RegroupCombatPower(*joining), RegroupCombatPower(*whole));
}

bool ScenPlanScheduling::AcceptsJoiningShare(CPodFloat joiningPower, CPodFloat missionPower)
{
    // A mission with no strength to measure against takes no one in: it is
    // planned afresh with the newcomers.
    if (missionPower <= CPodFloat())
        return false;
    // Joining strength 25 in a mission of 100 gives 0.25 and is accepted, since the limit is
    // inclusive; 30 gives 0.3 and is refused.
    const CPodFloat share = std::min(joiningPower / missionPower, CPodFloat(1));
    return share <= kRegroupJoinShare;
}

// Gives the added forces a Move task of their own to a point near the mission's subject, lasting
// until the mission task ends, and takes them out of the main group. Without a subject, a head or
// a mission task nothing is changed.
void ScenPlanScheduling::AttachAddedForces(ScenMissionPlan* plan, ScenForceGroup& added)
{
    ScenRealForce* subject = plan != nullptr ? plan->GetPlanSubject() : nullptr;
    ScenRealForce* head = added.GetHead();
    const ScenTask* missionTask = plan != nullptr ? plan->GetMissionTask() : nullptr;
    if (subject == nullptr || head == nullptr || missionTask == nullptr)
        return;
    const int movementType = RegroupMovementType(added.GetValues(false));
    ScenTask* task = subject->GetPlanScheduling().CreateTask(head, TaskType::kMove, plan, TaskClass::kPlanTask);
    if (task == nullptr)
        return;

    FPPoint<std::int32_t> dest = subject->GetLocation();
    if (MapTerrainTable* terrain = ScenScenario::GetTerrainTable()) {
        // If no point can be drawn, the subject's own location remains the destination.
        if (const FPPoint<std::int32_t> drawn = terrain->GetRandomPointInRadius(dest, kRegroupJoinRadius);
            drawn != FPNullPoint)
            dest = drawn;
        FPPoint<std::int32_t> from = head->GetLocation();
        const CPtr<const MapMovementTable> table = terrain->GetMovementTable(movementType, 0);
        // The head may stand on a cell its movement type cannot use. The search then starts from a
        // usable cell instead; only the local start point changes, not the unit.
        if (table != nullptr && !table->IsSetAt(from))
            FindNearestReachableCell(*terrain, from, dest, movementType, 0, true, false);
        RegroupReachable(dest, movementType, from);
    }

    const FPDateTime end = missionTask->GetEndTime();
    // A minute from now, but never after the end: if the mission ends at 12:00 and it is 12:00,
    // the move starts at 12:00 and not at 12:01.
    const FPDateTime start = std::min(end, RegroupNow() + FPDuration::FromMinutes(1));
    task->SetStartTimeAfter(start);
    task->SetEndTimeAfter(end);
    task->SetHHourClamped(start);
    task->SetStartAtClamped(start);
    task->SetLocation(dest);
    plan->AddListedTask(task);
    if (ScenForceGroup* group = task->GetForceGroup())
        added.CopyTo(*group);
    // These forces now work under their own task, so leaving them in the main group would count
    // them twice.
    if (ScenForceGroup* main = plan->GetMainForceGroup())
        main->RemoveGroup(added);
}
