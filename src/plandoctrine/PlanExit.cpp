/*
 * Plans the way off the map by choosing between a withdrawal and a defence along the objective's
 * waypoints. PlanMission first checks control and distances, and if those call for it
 * ExitWayIsThreatened builds a temporary move task inside the real plan and reads its situation.
 * That task has to be off the plan and deleted before the final tasks are planned. The allocation
 * methods are layered: AddRequirementCriteria may add a line criterion, then calls
 * AddAllocationCriteria for the rest.
 */
#include "plandoctrine/PlanExit.h"

#include "allocation/AllocationCriterion.h"
#include "allocation/ScenFTTAllocationRequirement.h"
#include "estab/EstabFormationEffects.h"
#include "forcegroups/ScenForceGroup.h"
#include "forces/ScenRealForce.h"
#include "planning/ScenMissionPlan.h"
#include "planning/ScenPlanScheduling.h"
#include "pod/CPtr.h"
#include "scenario/ScenScenario.h"
#include "scenario/ScenSide.h"
#include "tasks/ScenTask.h"
#include "tasks/ScenTaskSituation.h"
#include "tasks/TaskEnumerations.h"

#include <algorithm>
#include <utility>

namespace
{
constexpr std::int32_t kExitTimingMode = 2;
// Odds below this make the way out threatened.
constexpr CPodFloat kExitSafeOdds = CPodFloat(2);
constexpr std::int32_t kExitControlClassLow = 0;
constexpr std::int32_t kExitControlClassHigh = 1;

const FPDuration kExitMinute = FPDuration::FromMinutes(1);

// Whether the core group's move along the objective's waypoints would run
// into trouble, judged on a trial move that is deleted again.
bool ExitWayIsThreatened(ScenMissionPlan& plan, ScenRealForce& subject, ScenTask& objective, FPDateTime now)
{
    ScenPlanScheduling& planner = subject.GetPlanScheduling();
    ScenTask* made = planner.CreateTask(&subject, TaskType::kMove, &plan, TaskClass::kTempMissionTask);
    // Without a trial task the way counts as not threatened, so PlanMission goes on to the
    // defence.
    if (made == nullptr)
        return false;
    const CPtr<ScenTask> trial(made);
    // The trial is judged with the core group's content, copied over its own group; if either
    // group is missing, the trial keeps the group it was created with.
    if (const ScenForceGroup* core = plan.GetCoreForceGroup(); core != nullptr && trial->GetForceGroup() != nullptr)
        core->CopyTo(*trial->GetForceGroup());
    trial->SetWaypoints(objective.GetWaypoints());
    trial->CopyThresholdsFrom(objective, false);
    trial->SetPriority(objective.GetPriority());
    // The staff gives the task the objective's formation (and lists it
    // among the plan's tasks, from where it goes again below).
    planner.FitTaskToPlan(&plan, trial.Get());
    trial->SetRouteType(objective.GetRouteType());
    const FPDateTime end = objective.GetEndTime();
    // The start is a minute from now but not later than the end: at 10:00 an objective ending
    // 12:00 gives 10:01, one that ended 09:30 gives 09:30.
    const FPDateTime start = std::min(end, now + kExitMinute);
    trial->SetStartTimeAfter(start);
    trial->SetEndTimeAfter(end);
    trial->SetHHourClamped(start);
    trial->EstimateTiming(&objective, kExitTimingMode, nullptr);

    const ScenTaskSituation& situation = trial->GetSituation(false);
    // The better of the two ratios counts, so both must be below 2: 1.5 and 1.8 are a threat, 1.5
    // and 2.5 are not unless an alert is set.
    const bool threatened = situation.IsGroupAlerted() || situation.IsForceAlerted() ||
                            std::max(situation.strengthRatio, situation.localStrengthRatio) < kExitSafeOdds;
    // The verdict is already copied to a local, since the situation is read from the trial. The
    // plan lets go of the task before it is deleted, so that its list does not keep a deleted
    // task.
    plan.RemovePlanTask(trial.Get());
    trial->Delete();
    return threatened;
}
} // namespace

PlanExit* PlanExit::GetInstance()
{
    return GetSingleton<PlanExit>();
}

PlanExit::~PlanExit() = default;

std::int32_t PlanExit::PlanMission(ScenMissionPlan& plan, std::int32_t planningMode, std::int32_t planningFlag,
                                   std::int32_t haltKind)
{
    ScenRealForce* subject = plan.GetPlanSubject();
    ScenTask* objective = plan.GetObjectiveTask();
    ScenSide* side = subject != nullptr ? subject->GetSide() : nullptr;
    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    // Leaving here plans nothing and keeps the pending mission task as it was.
    if (subject == nullptr || objective == nullptr || side == nullptr || scenario == nullptr)
        return AbandonReason::kNotAbandoned;
    const ScenTask* mission = plan.GetMissionTask();
    // The null test matters: with no mission and no pending task the two pointers would compare
    // equal.
    const bool derived = mission != nullptr && plan.GetPendingMissionTask() == mission;
    const FPPoint<std::int32_t> at = subject->GetLocation();
    const FPPoint<std::int32_t> exit = objective->GetLocation();
    const std::int32_t control = side->GetDominantControlAround(exit, objective->GetFrontage());

    // A side with no Exit task of its own gives no radius: the default.
    const ScenTask* sideExit = side->FindNearestSideTask(TaskType::kExit, exit);
    // A side exit whose own radius is 0 gets the default too.
    std::int32_t radius = sideExit != nullptr ? sideExit->GetRadius() : 0;
    if (radius == 0)
        radius = kDefaultRadius;

    // Stays false unless the three tests below hold, and false leads to the defence. With an enemy
    // known at 2000 m, an exit 8000 m off gets the trial, while one at 2500 m does not.
    bool threatened = false;
    if (control != ScenSide::kControlEnemyNow && side->IsKnownEnemyWithinRange(at, kNearDistance) &&
        !exit.IsWithinDistance(at, kNearDistance))
        threatened = ExitWayIsThreatened(plan, *subject, *objective, scenario->GetCurrentTime());

    std::int32_t result = AbandonReason::kNotAbandoned;
    if (threatened) {
        result = PlanWithdrawTask(plan, planningMode, planningFlag, haltKind);
    } else {
        // A copy, so the defence gets the same points even if planning changes the objective.
        const std::vector<FPPoint<std::int32_t>> waypoints(objective->GetWaypoints().begin(),
                                                           objective->GetWaypoints().end());
        result = PlanDefendInPlace(plan, planningMode, planningFlag, haltKind, kEstabFormationUnspecified, nullptr,
                                   waypoints, FPDuration(), radius);
    }
    // Done after planning on both branches, whatever the result says.
    if (derived)
        plan.SetPendingMissionTask(nullptr);
    return result;
}

void PlanExit::AddAllocationCriteria(std::vector<AllocationCriterion>& criteria, std::int32_t)
{
    SetAllocationCriterion(criteria, AllocationCriterion::kCodeStatic, AllocationCriterion::kExcluded);
}

void PlanExit::AddRequirementCriteria(ScenFTTAllocationRequirement& requirement, std::int32_t flag)
{
    // Works on a copy; the requirement changes when SetCriteria hands the list back below.
    std::vector<AllocationCriterion> criteria = requirement.GetCriteria();
    const std::int32_t controlClass = requirement.GetControlClass();
    // An enemy at exactly 3000 m is not near. At 9000 m, control class 3 still asks for line units
    // and class 1 does not.
    if (requirement.GetEnemyDistance() < kNearDistance ||
        (controlClass != kExitControlClassLow && controlClass != kExitControlClassHigh))
        SetAllocationCriterion(criteria, AllocationCriterion::kCodeLine, AllocationCriterion::kWanted);
    AddAllocationCriteria(criteria, flag);
    requirement.SetCriteria(std::move(criteria));
}
