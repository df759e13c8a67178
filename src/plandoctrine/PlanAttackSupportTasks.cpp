// The tasks of an attack plan beside the assault itself: the reserve, the
// final reorganisation on the objective, and the tasks of single units the
// attack leaves out of its main group.

#include "plandoctrine/PlanAttack.h"

#include "estab/EstabForce.h"
#include "forcegroups/ScenForceGroup.h"
#include "forces/ScenRealForce.h"
#include "planning/ScenMissionPlan.h"
#include "planning/ScenPlanScheduling.h"
#include "scenario/ScenCommander.h"
#include "scenario/ScenScenario.h"
#include "tasks/ScenTask.h"
#include "tasks/ScenTaskSituation.h"
#include "tasks/TaskEnumerations.h"

#include <algorithm>

namespace
{
const FPDuration kSupportMinute = FPDuration::FromMinutes(1);
const FPDuration kSupportReorgLead = FPDuration::FromMinutes(2);
constexpr std::int32_t kSupportReorgRouteMode = 2;
constexpr std::int32_t kSupportReorgTable = 16;

FPDateTime AttackSupportNow()
{
    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    return scenario != nullptr ? scenario->GetCurrentTime() : FPDateTime();
}

// A plan task made by the staff of the given headquarters, so that the task
// carries that headquarters as the one that gave it.
ScenTask* SupportCreateTask(ScenMissionPlan& plan, ScenRealForce& planner, ScenRealForce& force, std::int32_t type)
{
    ScenTask* task = planner.GetPlanScheduling().CreateTask(&force, type, &plan, TaskClass::kPlanTask);
    if (task == nullptr)
        return nullptr;
    task->SetStatus(TaskStatus::kFuture);
    plan.AddPlanTask(task);
    return task;
}

// Starts a minute from now, or at the mission's end when that comes first;
// ends with the mission. The comparison is unsigned, so an unset end
// counts as the latest time.
void SupportStandardTiming(ScenTask& task, const ScenTask& mission)
{
    const FPDateTime end = mission.GetEndTime();
    const FPDateTime start = std::min(end, AttackSupportNow() + kSupportMinute);
    task.SetStartTimeAfter(start);
    task.SetEndTimeAfter(end);
    task.SetHHourClamped(start);
    task.SetStartAtClamped(mission.GetStartAtTime());
}

// The group leaves the main group and, when it is there, the final
// reorganisation's group; the task joins the plan's set-apart list.
void SupportSetApart(ScenMissionPlan& plan, ScenTask& task, ScenTask* finalReorg)
{
    plan.AddListedTask(&task);
    const ScenForceGroup* group = task.GetForceGroup();
    if (group == nullptr)
        return;
    if (ScenForceGroup* main = plan.GetMainForceGroup())
        main->RemoveGroup(*group);
    ScenForceGroup* reorgGroup = finalReorg != nullptr ? finalReorg->GetForceGroup() : nullptr;
    if (reorgGroup != nullptr && group->HasHead() && group->IsSubsetOf(*reorgGroup))
        reorgGroup->RemoveGroup(*group);
}
} // namespace

CPodFloat PlanAttack::GetReservePriority(CPodFloat strength, CPodFloat aggro, CPodFloat aggression, bool securing)
{
    CPodFloat t = (strength - CPodFloat(3)) / CPodFloat(10);
    t = std::clamp(t, CPodFloat(0), CPodFloat(1));
    CPodFloat priority = CPodFloatLerp(t, CPodFloat(0.5), CPodFloat(1.5), 0);
    priority = priority * CPodFloatLerp(aggro, CPodFloat(0.15), CPodFloat(1.25), 1);
    if (securing)
        priority = priority * CPodFloat(2);
    // 1.24, not 1.25: the most cautious commander stops just short.
    return priority * CPodFloatLerp(aggression, CPodFloat(0.75), CPodFloat(1.24), 1);
}

ScenTask* PlanAttack::CreateReserveTask(ScenMissionPlan& plan, bool securing)
{
    ScenRealForce* subject = plan.GetPlanSubject();
    ScenTask* mission = plan.GetMissionTask();
    const ScenTask* objective = plan.GetObjectiveTask();
    if (subject == nullptr || mission == nullptr || objective == nullptr)
        return nullptr;
    ScenTask* task = SupportCreateTask(plan, *subject, *subject, TaskType::kDefend);
    if (task == nullptr)
        return nullptr;
    task->SetPlanTaskType(kRoleReserve);

    const ScenCommander* commander = subject->GetCommander();
    const CPodFloat aggression =
        commander != nullptr ? commander->GetAggression() : ScenRealForce::kNeutralCommanderRating;
    task->SetPriority(
        GetReservePriority(mission->GetSituation(false).strengthRatio, objective->GetAggro(), aggression, securing));

    task->SetLocation(securing ? objective->GetLocation() : subject->GetLocation());
    task->CopyThresholdsFrom(*mission, false);
    task->SetFormationFlag(true);
    SupportStandardTiming(*task, *mission);
    return task;
}

ScenTask* PlanAttack::CreateFinalReorgTask(ScenMissionPlan& plan)
{
    ScenRealForce* subject = plan.GetPlanSubject();
    ScenTask* mission = plan.GetMissionTask();
    if (subject == nullptr || mission == nullptr)
        return nullptr;
    ScenTask* task = SupportCreateTask(plan, *subject, *subject, TaskType::kReorg);
    if (task == nullptr)
        return nullptr;
    task->SetPlanTaskType(kRoleFinalReorg);
    task->SetLocation(mission->GetLocation());
    task->SetRouteType(RouteType::kShortest);
    if (const ScenForceGroup* main = plan.GetMainForceGroup(); main != nullptr && task->GetForceGroup() != nullptr)
        main->CopyTo(*task->GetForceGroup());
    task->CopyThresholdsFrom(*mission, false);
    task->SetFormationFlag(mission->GetFormationFlag());

    FPDuration duration;
    const EstabForce* estab = subject->GetEstab();
    if (PlanDoctrine* reorg = estab != nullptr ? GetDoctrineForForce(TaskType::kReorg, *estab) : nullptr) {
        bool exact = false;
        const std::int32_t level = mission->GetMoveRate() == TaskMoveRate::kMax ? 1 : 2;
        duration = reorg->EstimateTaskDuration(exact, *task, kSupportReorgRouteMode, level, kSupportReorgTable,
                                               nullptr, nullptr);
    }
    duration = duration + kSupportMinute;

    // As late as the reorganisation allows, but never before two minutes
    // from now unless the mission ends sooner.
    const FPDateTime end = mission->GetEndTime();
    const FPDateTime earliest = AttackSupportNow() + kSupportReorgLead;
    const FPDateTime fitted = duration.GetMinutes() >= end.GetMinutes() ? FPZeroDateTime : end - duration;
    const FPDateTime start = std::min(std::max(earliest, fitted), end);
    task->SetStartTimeAfter(start);
    task->SetEndTimeAfter(end);
    task->SetHHourClamped(task->GetStartTime());
    task->SetStartAtClamped(start);

    if (!mission->GetFacingAuto()) {
        task->SetFacing(mission->GetFacing());
        task->SetFacingAuto(false);
    }
    return task;
}

ScenTask* PlanAttack::CreateIndependentAttackTask(ScenMissionPlan& plan, ScenRealForce& unit, ScenTask* finalReorg,
                                                  std::int32_t type)
{
    ScenRealForce* subject = plan.GetPlanSubject();
    ScenTask* mission = plan.GetMissionTask();
    if (subject == nullptr || mission == nullptr)
        return nullptr;
    ScenTask* task = SupportCreateTask(plan, *subject, unit, type);
    if (task == nullptr)
        return nullptr;
    task->SetPlanTaskType(kRoleIndependentAttack);
    task->SetLocation(mission->GetLocation());
    task->CopyThresholdsFrom(*mission, false);
    SupportStandardTiming(*task, *mission);
    SupportSetApart(plan, *task, finalReorg);
    return task;
}

ScenTask* PlanAttack::CreateIndependentDefendTask(ScenMissionPlan& plan, const ScenForceGroup& group,
                                                  ScenTask* finalReorg)
{
    ScenRealForce* head = group.GetHead();
    ScenTask* mission = plan.GetMissionTask();
    if (head == nullptr || mission == nullptr)
        return nullptr;
    // The unit's own staff gives it the task: it defends where it stands.
    ScenTask* task = SupportCreateTask(plan, *head, *head, TaskType::kDefend);
    if (task == nullptr)
        return nullptr;
    if (ScenForceGroup* own = task->GetForceGroup())
        group.CopyTo(*own);
    task->SetPlanTaskType(kRoleIndependentDefend);
    task->SetLocation(head->GetLocation());
    task->CopyThresholdsFrom(*mission, false);
    task->SetFormationFlag(true);
    SupportStandardTiming(*task, *mission);
    SupportSetApart(plan, *task, finalReorg);
    return task;
}
