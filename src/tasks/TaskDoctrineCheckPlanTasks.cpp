// Checks that change the shape of a mission plan rather than halting the
// unit: a mission leaving the map drops its depot at the exit, a unit still
// away from its task gathers the plan's other stragglers into its own task,
// and a task takes over the plan tasks of units only holding at their places.
// Plan task lists are walked in their stored order: the order decides which
// forces join first, and both machines of a game must agree on it.

#include "tasks/TaskDoctrine.h"

#include "estab/EstabFormationEffects.h"
#include "forcegroups/ScenForceGroup.h"
#include "forcegroups/ScenForceGroupValues.h"
#include "forces/ScenRealForce.h"
#include "intel/FPRouteOutput.h"
#include "map/MapTerrainTable.h"
#include "planning/ScenMissionPlan.h"
#include "planning/ScenPlanScheduling.h"
#include "pod/CPtr.h"
#include "scenario/ScenScenario.h"
#include "scenario/ScenSide.h"
#include "tasks/ScenTask.h"
#include "tasks/TaskEnumerations.h"

#include <algorithm>
#include <vector>

namespace
{
// Standing procedures: dropping the depot at the exit, joining up, and any change.
constexpr std::int32_t kCheckPlanTasksProcedureDepot = 22;
// The only one of these procedures whose hold is asked about here, so a join-up can block the next
// one while dropping a depot does not.
constexpr std::int32_t kProcedureJoinUp = 23;
// Marked with no duration next to either of the other two, as a common sign that the plan was
// changed.
constexpr std::int32_t kProcedureAnyChange = 15;
constexpr std::int32_t kPlanRoleIndependentDefend = 17;
constexpr std::int32_t kCheckPlanTasksFormationVee = 8;

FPDateTime CheckPlanTasksNow()
{
    // Without a scenario the time is zero, and the marks and timestamps set by the callers would
    // carry that zero.
    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    return scenario != nullptr ? scenario->GetCurrentTime() : FPZeroDateTime;
}

std::int32_t CheckPlanTasksTypeOf(const ScenTask* task)
{
    // A missing task reads as kBlank, so callers can compare types without testing for null first.
    return task != nullptr ? task->GetType() : TaskType::kBlank;
}

// Half the frontage of a Vee of that many men, within 300..2000 m.
std::int32_t CloseRange(std::int32_t personnel)
{
    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    const EstabFormationEffects* vee = scenario != nullptr ? scenario->GetFormationEffects(kCheckPlanTasksFormationVee) : nullptr;
    // A frontage of 1500 gives 750, one of 400 gives 200 and is raised to 300, and one of 5000 is
    // brought down to 2000. Without formation data the range is 0 and so becomes 300.
    const std::int32_t range = vee != nullptr ? vee->GetFrontage(personnel, true).ToInt() / 2 : 0;
    return std::clamp(range, 300, 2000);
}

// The force at a is still away from b: standing exactly on it, or farther
// off than its close range (halved, but at least a diagonal cell step, for
// an attacking force).
bool IsBeyondCloseRange(const FPPoint<std::int32_t>& a, const FPPoint<std::int32_t>& b, std::int32_t personnel,
                        bool attacking)
{
    if (a == b)
        return true;
    // The close range is at least 300, so its half is at least 150 and the fallback step of 141
    // cannot win. Only a terrain table with a diagonal step above 150 can raise an attacker's
    // range.
    std::int32_t range = CloseRange(personnel);
    if (attacking) {
        const MapTerrainTable* terrain = ScenScenario::GetTerrainTable();
        range = std::max(terrain != nullptr ? terrain->GetDiagonalCellStep() : 141, range / 2);
    }
    return a.IsFartherThan(b, range);
}

bool CheckPlanTasksIsLive(const ScenTask& task)
{
    return task.GetStatus() == TaskStatus::kCurrent || task.GetStatus() == TaskStatus::kFuture;
}

// The plan's first task in the Depot role, in stored order.
ScenTask* FindDepotTask(const ScenMissionPlan& plan)
{
    // A stored entry may yield no task, so each is tested before its role is read.
    for (const CPodIDPtr<ScenTask>& entry : plan.GetPlanTasks())
        if (ScenTask* task = entry.Get(); task != nullptr && task->GetPlanTaskType() == PlanTaskType::kDepot)
            return task;
    return nullptr;
}

// Where a task starts: the first point of its route, else its location.
FPPoint<std::int32_t> StartPoint(ScenTask& task)
{
    // A route that evaluates to no points falls through to the task's location, so the caller gets
    // a usable point either way.
    if (task.HasRoute()) {
        FPRouteOutput route;
        task.GetEvaluatedRoute(route, false);
        if (route.GetPointCount() > 0)
            return route.GetPoints()[0];
    }
    return task.GetLocation();
}
} // namespace

// Returns 0 with secondary 0 when nothing was dropped. Otherwise it returns kNoValidRoute, which
// here means the plan changed, and secondary carries the answer of the plan check. At most one
// depot goes in a call, the first in stored order.
std::int32_t TaskDoctrine::CheckExitDepot(ScenTask& task, std::int32_t& secondary)
{
    TraceCheck("CheckExitDepot");
    secondary = 0;
    ScenRealForce* force = task.GetForce();
    ScenMissionPlan* plan = task.GetMissionPlan();
    if (force == nullptr || plan == nullptr)
        return 0;
    const FPDateTime now = CheckPlanTasksNow();
    const ScenTask* objective = plan->GetObjectiveTask();
    ScenTask* mission = plan->GetMissionTask();
    ScenTask* depotTask = FindDepotTask(*plan);
    const ScenSide* side = force->GetSide();
    const ScenRealForce* depotForce = depotTask != nullptr ? depotTask->GetForce() : nullptr;
    // A depot the player runs is the player's to drop.
    if (depotForce == nullptr || depotForce->GetPlayerOrdersFlag())
        return 0;
    FPPoint<std::int32_t> exit;
    std::int32_t radius = 0;
    if (!force->FindExitPoint(exit, radius, plan, nullptr))
        return 0;
    // Control is measured around the exit over the task's frontage. A force without a side gets 0,
    // which does not stand in the way of the drop.
    const std::int32_t control = side != nullptr ? side->GetDominantControlAround(exit, task.GetFrontage()) : 0;
    // The depot goes only when the plan's objective is an exit and its mission task already lies
    // within the exit's radius. Control values 2 and 3 at the exit keep the depot in the plan.
    if (CheckPlanTasksTypeOf(objective) != TaskType::kExit || mission == nullptr ||
        mission->GetLocation().IsFartherThan(exit, radius) || control == 2 || control == 3)
        return 0;

    // Holds the task while it leaves the plan's lists, since Delete is still called on it
    // afterwards.
    const CPtr<ScenTask> dropped(depotTask);
    plan->RemoveFirstExtraTask(depotTask);
    plan->RemovePlanTask(depotTask);
    depotTask->Delete();
    task.RaisePlannerValue(10);
    task.SetTimestamp(now, false);
    // Checked only once the depot is out of both lists, so that the planner works on the plan
    // without it.
    secondary = force->GetPlanScheduling().CheckMissionPlan(plan, 2, 1, 0, nullptr);
    SOPLastActionedTimes& procedures = force->GetSOPLastActionedTimes();
    // Both marks have no duration, so dropping a depot sets no waiting time.
    procedures.MarkActioned(kCheckPlanTasksProcedureDepot, now, FPDuration());
    procedures.MarkActioned(kProcedureAnyChange, now, FPDuration());
    force->GetActionHistory().RecordProcedure(now, kCheckPlanTasksProcedureDepot);
    return AbandonReason::kNoValidRoute;
}

// Works in separate passes: gather the stragglers' tasks, add their groups to this plan's groups,
// take the tasks out, then have the plan checked again. The groups must be merged before the tasks
// are deleted, because they are read from those tasks.
std::int32_t TaskDoctrine::CheckJoinUp(ScenTask& task, std::int32_t& secondary)
{
    TraceCheck("CheckJoinUp");
    secondary = 0;
    ScenRealForce* force = task.GetForce();
    ScenMissionPlan* plan = task.GetMissionPlan();
    if (force == nullptr || plan == nullptr)
        return 0;
    const FPDateTime now = CheckPlanTasksNow();
    SOPLastActionedTimes& procedures = force->GetSOPLastActionedTimes();
    // After a join-up this stays closed until the end of the mission that came out of it.
    if (!procedures.IsPastHold(kProcedureJoinUp, now))
        return 0;
    const FPPoint<std::int32_t> forceAt = force->GetLocation();
    const FPPoint<std::int32_t> taskAt = task.GetLocation();
    ScenTask* mission = plan->GetMissionTask();
    ScenForceGroup* core = plan->GetCoreForceGroup();
    // The core group's headcount sets the close range for this force and for the others. Without a
    // core group it is 0, which gives the shortest range of 300.
    const ScenForceGroupValues* coreValues = core != nullptr ? core->GetValues(false) : nullptr;
    const std::int32_t personnel = coreValues != nullptr ? coreValues->personnel : 0;
    const bool attacking = force->IsEngagedInTaskType(TaskType::kAttack) || force->IsEngagedInTaskType(TaskType::kProbe);
    // A force close to its task, but not exactly on it, gathers nobody.
    if (!IsBeyondCloseRange(forceAt, taskAt, personnel, attacking))
        return 0;

    const std::int32_t objectiveType = CheckPlanTasksTypeOf(plan->GetObjectiveTask());
    // Its frontage is read below only when objectiveType is kSecure. A missing objective gives
    // kBlank, so that branch is not entered with a null pointer.
    const ScenTask* objective = plan->GetObjectiveTask();
    // Tasks are gathered here first because removing them during the walk would change the list
    // being walked. The held pointers also keep them usable until they are deleted.
    std::vector<CPtr<ScenTask>> collected;
    for (const CPodIDPtr<ScenTask>& entry : plan->GetPlanTasks()) {
        ScenTask* other = entry.Get();
        if (other == nullptr || other == &task || !CheckPlanTasksIsLive(*other) || !plan->IsInSecondExtraTaskList(other))
            continue;
        const std::int32_t role = other->GetPlanTaskType();
        ScenRealForce* otherForce = other->GetForce();
        if (role == PlanTaskType::kFirebase || role == PlanTaskType::kDepot || otherForce == nullptr)
            continue;
        // Units that are resting, reorganising, refuelling or building a bridge are left to finish
        // and are not called in.
        if (otherForce->IsResting(false) || otherForce->IsReorganising(false) || otherForce->IsRefueling() ||
            otherForce->IsOnMissionOfType(TaskType::kRest) || otherForce->IsOnMissionOfType(TaskType::kConstructBridge))
            continue;
        const std::int32_t type = other->GetType();
        bool take = false;
        // When the objective is to secure, an attacking or probing unit joins only once it is
        // bunkering down, withdrawing or holding its own objective. A delaying unit joins if it
        // starts within half the objective's frontage, so within 500 for a frontage of 1000. In
        // the other cases distance decides, with the close range not halved.
        if (objectiveType == TaskType::kSecure && (type == TaskType::kAttack || type == TaskType::kProbe))
            take = otherForce->IsBunkeringDown() || otherForce->IsOnMissionOfType(TaskType::kWithdraw) ||
                   otherForce->IsHoldingOwnObjective();
        else if (objectiveType == TaskType::kSecure && type == TaskType::kDelay)
            take = !StartPoint(*other).IsFartherThan(taskAt, objective->GetFrontage() / 2);
        else
            take = IsBeyondCloseRange(otherForce->GetLocation(), taskAt, personnel, false);
        if (take)
            collected.emplace_back(other);
    }
    // Leaves without setting a hold, so the next call may look again.
    if (collected.empty())
        return 0;

    ScenForceGroup* main = plan->GetMainForceGroup();
    ScenForceGroup* missionGroup = mission != nullptr ? mission->GetForceGroup() : nullptr;
    // A joining group goes into each of the core, main and mission groups that exists, so that all
    // three know the new forces.
    for (const CPtr<ScenTask>& other : collected) {
        if (const ScenForceGroup* group = other->GetForceGroup()) {
            for (ScenForceGroup* into : {core, main, missionGroup})
                if (into != nullptr)
                    into->AddGroup(*group);
        }
    }
    // The task leaves the extra lists and the plan's own list before Delete, so none of them is
    // left holding a deleted task.
    for (const CPtr<ScenTask>& other : collected) {
        if (plan->ContainsListedTask(other.Get()))
            plan->RemoveFirstExtraTask(other.Get());
        if (plan->IsInSecondExtraTaskList(other.Get()))
            plan->RemoveSecondExtraTask(other.Get());
        plan->RemovePlanTask(other.Get());
        other->Delete();
    }

    ScenPlanScheduling& planner = force->GetPlanScheduling();
    ScenTask* temporary = planner.MakeTempMissionTask(plan, 2);
    secondary = planner.CheckMissionPlan(plan, 2, 1, 0, temporary);
    // If the plan check reports something, the procedure is not marked and no hold starts,
    // although the stragglers' tasks are already gone. The caller finds the answer in secondary.
    if (secondary != 0)
        return 6;
    // The mission is fetched again because the plan check may have replaced the one read at the
    // start. If it ends three hours from now the hold is three hours; with no mission, or one
    // already over, it is zero.
    const ScenTask* newMission = plan->GetMissionTask();
    const FPDateTime missionEnd = newMission != nullptr ? newMission->GetEndTime() : now;
    procedures.MarkActioned(kProcedureJoinUp, now, missionEnd > now ? missionEnd - now : FPDuration());
    procedures.MarkActioned(kProcedureAnyChange, now, FPDuration());
    force->GetActionHistory().RecordProcedure(now, kProcedureJoinUp);
    return AbandonReason::kNoValidRoute;
}

// Returns kLackOfTime if at least one task was absorbed and 0 if none was. Unlike the two checks
// above it marks no procedure and does not have the plan checked.
std::int32_t TaskDoctrine::AbsorbHoldingPlanTasks(ScenTask& task)
{
    TraceCheck("AbsorbHoldingPlanTasks");
    ScenRealForce* force = task.GetForce();
    ScenMissionPlan* plan = task.GetMissionPlan();
    ScenForceGroup* group = task.GetForceGroup();
    if (force == nullptr || plan == nullptr || group == nullptr)
        return 0;
    FPPoint<std::int32_t> point;
    bool waiting = false;
    if (force->FindMissionLocation(point, waiting, plan, nullptr, false, false) || force->IsResting(false) ||
        force->IsReorganising(false))
        return 0;
    const FPDateTime now = CheckPlanTasksNow();
    std::int32_t answer = 0;
    // By position in the stored list: an absorbed task leaves it, and the
    // walk goes on with the one that followed it.
    std::size_t index = 0;
    // The size is read again on each turn because absorbing shortens the list. With A, B and C
    // stored, absorbing B at 1 puts C at 1, so index stays where it is.
    while (index < plan->GetPlanTasks().size()) {
        // Held because the list gives up its entry before Delete is called on the task.
        const CPtr<ScenTask> planTask(plan->GetPlanTasks()[index].Get());
        if (planTask == nullptr || planTask.Get() == &task) {
            ++index;
            continue;
        }
        const std::int32_t status = planTask->GetStatus();
        const std::int32_t role = planTask->GetPlanTaskType();
        ScenRealForce* other = planTask->GetForce();
        const ScenTask* otherTask = other != nullptr ? other->GetTask() : nullptr;
        // The other unit's present task must be a hold at exactly the plan task's location; a unit
        // still on its way there is not absorbed. Finished tasks, firebases, role 17 and forces
        // already in the group are passed over.
        const bool absorbed = status != TaskStatus::kCompleted && status != TaskStatus::kAbandoned &&
                              !plan->ContainsListedTask(planTask.Get()) && role != PlanTaskType::kFirebase &&
                              role != kPlanRoleIndependentDefend && other != nullptr && other != force &&
                              !group->ContainsForce(other) &&
                              otherTask != nullptr && otherTask->GetType() == TaskType::kHold &&
                              planTask->GetLocation() == otherTask->GetLocation();
        if (!absorbed) {
            ++index;
            continue;
        }
        // Added before the task is deleted, as the joining group is read from it. The
        // ContainsForce test for later tasks then sees the enlarged group.
        if (const ScenForceGroup* joining = planTask->GetForceGroup())
            group->AddGroup(*joining);
        plan->RemovePlanTaskAt(index);
        planTask->Delete();
        // Set inside the loop, so a task that absorbs nothing keeps its flag, planner value and
        // timestamp.
        task.SetExecutionFlag(true);
        task.RaisePlannerValue(10);
        task.SetTimestamp(now, false);
        answer = AbandonReason::kLackOfTime;
    }
    return answer;
}
