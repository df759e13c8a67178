// More time for a task whose end has come before its job is done: an
// assault short of its objective, bridge work unfinished, a move not yet
// there, an independent defence while the attack it covers goes on.

#include "planning/TaskExtensions.h"

#include "allocation/EstimateForceGroupMoveRate.h"
#include "allocation/GetUnitsWithinRangeOfLocFunction.h"
#include "forcegroups/ScenForceGroup.h"
#include "forcegroups/ScenForceGroupValues.h"
#include "forces/ScenRealForce.h"
#include "foundation/GridLoc.h"
#include "foundation/Random.h"
#include "intel/FPRouteOutput.h"
#include "intel/ScenRoute.h"
#include "intel/ScenSideIntel.h"
#include "planning/ScenMissionPlan.h"
#include "planning/ScenPlanScheduling.h"
#include "planning/ScenPlanSlippage.h"
#include "planning/SlipWorkingSet.h"
#include "pod/CPtr.h"
#include "scenario/ScenCrossingPoint.h"
#include "scenario/ScenScenario.h"
#include "tasks/ScenTask.h"
#include "tasks/ScenTaskSituation.h"
#include "tasks/TaskDoctrine.h"
#include "tasks/TaskEnumerations.h"

#include <algorithm>

namespace
{
// The plan roles the members tell apart.
constexpr std::int32_t kExtendReserveRole = 5;
constexpr std::int32_t kExtendIndependentDefendRole = 17;
constexpr std::int32_t kExtendConstructBridgeRole = 24;
constexpr std::int32_t kExtendInitialInterimMoveRole = 25;
constexpr std::int32_t kExtendInterimMoveRole = 26;
// The formation a reserve waits in while the assault is given more time.
constexpr std::int32_t kExtendInSituFormation = 10;
// An assault runs at least this long before it must show progress.
constexpr FPDuration kExtendAssaultLimit = FPDuration::FromMinutes(360);
// An assault whose forces stand this close to an objective free of the
// enemy is done, not late.
constexpr std::int32_t kExtendObjectiveReach = 150;
// The class a bridge is built up to.
constexpr std::int32_t kExtendBridgeClass = 2;
// How much sooner a unit with a stalled task reassesses it.
constexpr CPodFloat kExtendHastenFactor = CPodFloat::FromRaw(41);
// The move doctrine's mark of a move running late.
constexpr std::int32_t kExtendLateState = 2;

FPDateTime ExtendNow()
{
    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    return scenario != nullptr ? scenario->GetCurrentTime() : FPZeroDateTime;
}

bool ExtendIsAchieved(const ScenTask& task)
{
    const TaskDoctrine* doctrine = TaskDoctrine::GetDoctrineForTask(task);
    return doctrine != nullptr && doctrine->IsAchieved(task);
}

// The route still ahead of the task's force, evaluated for its group; a
// route that no longer evaluates is planned afresh. False when the task has
// no route even then.
bool ExtendRouteAhead(ScenTask& task, FPRouteOutput& route)
{
    if (task.HasRoute()) {
        task.GetRoute().GetRouteAhead(route, 0);
        if (route.GetPointCount() > 0)
            return true;
        route.Reset();
    }
    task.ResetRoute();
    task.PlanRoute();
    if (!task.HasRoute())
        return false;
    task.GetRoute().GetRouteAhead(route, 0);
    return true;
}

// The time the task's group needs for the route from the later of now and
// the task's start-at time, at the group's rate over that window. A rate
// that covers no whole metre a minute gives the longest time there is.
FPDuration ExtendTravelTime(const ScenTask& task, const FPRouteOutput& route, std::int32_t formationKind)
{
    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    const ScenForceGroupValues* values = task.GetForceGroupValues(false);
    if (scenario == nullptr || values == nullptr || route.GetPointCount() == 0)
        return FPDuration();
    const FPDuration raw = EstimateRouteTravelTime(*values, TaskMoveRate::kNormal, route);
    const FPDateTime from = std::max(scenario->GetCurrentTime(), task.GetStartAtTime());
    const FPDateTime to = std::min(scenario->GetEndTime(), from + raw);
    const CPodFloat rate =
        EstimateForceGroupMoveRate(*values, CPodFloat(1), TaskMoveRate::kNormal, formationKind, from, to);
    return route.GetTravelTime(rate);
}

// The common tail: the plan takes what it can of the delay, the task's end
// moves by it and, under a boss task, the new timing is passed down.
bool ExtendBySlip(ScenRealForce& unit, ScenTask& task, FPDuration delay, bool assault, std::int32_t& result)
{
    const FPDateTime now = ExtendNow();
    ScenPlanSlippage& slippage = unit.GetPlanSlippage();
    SlipWorkingSet set;
    const FPDuration slip = slippage.ComputeSlippage(&task, delay, set, false);
    if (slip == FPDuration())
        return false;
    task.SetEnd(task.GetEndTime() + slip);
    slippage.ApplySlippage(set, &unit);
    ScenMissionPlan* plan = task.GetMissionPlan();
    if (plan == nullptr || plan->GetBossTask() == nullptr)
        return false;
    slippage.ApplyToObjectiveTask(plan, set);
    task.RaisePlannerValue(1);
    task.SetTimestamp(now, true);
    if (assault)
        if (ScenTask* reserve = plan->FindTaskByRole(kExtendReserveRole, false))
            reserve->SetFormationType(kExtendInSituFormation);
    result = unit.GetPlanScheduling().Replan(1, 0, false);
    return result == AbandonReason::kNotAbandoned;
}

bool ExtendMoveOfKind(ScenRealForce& unit, ScenTask& task, bool interim, std::int32_t& result)
{
    const std::int32_t role = task.GetPlanTaskType();
    const bool interimRole = role == kExtendInitialInterimMoveRole || role == kExtendInterimMoveRole;
    if (interim ? !interimRole : (task.GetType() != TaskType::kMove || interimRole))
        return false;
    if (ExtendIsAchieved(task) || !IsTaskInLastMinute(task))
        return false;
    const ScenTaskSituation& situation = task.GetSituation(false);
    if (situation.timingState == kExtendLateState && !situation.movedRecently)
        TaskDoctrine::HastenReassessment(unit, kExtendHastenFactor);
    FPRouteOutput route;
    // An interim move goes on with whatever route it holds; a move without
    // one has nowhere to go.
    if (!ExtendRouteAhead(task, route) && !interim)
        return false;
    const FPDuration travel = ExtendTravelTime(task, route, 1);
    return ExtendBySlip(unit, task, GetExtensionDelay(travel, interim), false, result);
}
} // namespace

bool IsTaskInLastMinute(const ScenTask& task)
{
    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    if (scenario == nullptr)
        return false;
    const FPDateTime now = scenario->GetCurrentTime();
    return now + FPDuration(1) == task.GetEndTime() && now > task.GetStartTime() && now < scenario->GetEndTime();
}

FPDuration GetExtensionDelay(FPDuration needed, bool withQuarterHour)
{
    FPDuration floor = FPDuration::FromMinutes(60);
    if (withQuarterHour && needed < FPDuration::FromMinutes(15))
        floor = FPDuration::FromMinutes(15);
    else if (needed < FPDuration::FromMinutes(30))
        floor = FPDuration::FromMinutes(30);
    return std::max(floor, needed);
}

bool ExtendAssault(ScenRealForce& unit, ScenTask& task, std::int32_t& result)
{
    if (task.GetType() != TaskType::kAssault)
        return false;
    ScenMissionPlan* plan = task.GetMissionPlan();
    const ScenTask* mission = plan != nullptr ? plan->GetMissionTask() : nullptr;
    if (mission == nullptr || plan->TestTaskFlag(mission) || !IsTaskInLastMinute(task) || ExtendIsAchieved(task))
        return false;
    const std::int32_t missionType = mission->GetType();
    if (missionType != TaskType::kAttack && missionType != TaskType::kProbe && missionType != TaskType::kAssault)
        return false;
    const bool recent = task.GetSituation(false).movedRecently;
    const FPDuration elapsed = ExtendNow() - task.GetStartTime();
    FPRouteOutput route;
    if (!ExtendRouteAhead(task, route))
        return false;
    const FPDuration travel = ExtendTravelTime(task, route, 2);
    // However long its route takes, an assault is given two to three times
    // that before it must be moving to go on.
    const FPDuration allowance = travel * (CPodFloat(2) + Random());
    const FPDuration limit = std::max(kExtendAssaultLimit, allowance);
    if (!(elapsed < limit) && !recent)
        return false;

    const ScenSideIntel* intel = unit.GetSideIntel();
    const std::int32_t enemy = intel != nullptr ? intel->SumLayer16Around(GridLoc(task.GetLocation())) : 0;
    if (enemy == 0) {
        const ScenForceGroup* group = task.GetForceGroup();
        if (group != nullptr) {
            const CPtr<ScenForceGroup> near(new ScenForceGroup());
            GetUnitsWithinRangeOfLoc(*group, kExtendObjectiveReach, task.GetLocation(), *near);
            if (near->HasHead())
                return false;
        }
    }
    return ExtendBySlip(unit, task, GetExtensionDelay(travel, true), true, result);
}

bool ExtendBridgeConstruction(ScenRealForce& unit, ScenTask& task, std::int32_t& result)
{
    if (task.GetType() != TaskType::kConstructBridge)
        return false;
    ScenMissionPlan* plan = task.GetMissionPlan();
    ScenCrossingPoint* crossing = task.GetPlanTaskType() == kExtendConstructBridgeRole && plan != nullptr
                                      ? plan->GetCrossingPoint()
                                      : task.GetCrossingPoint();
    if (crossing == nullptr)
        return false;
    if (!crossing->ContainsBridgingMission(plan) && ExtendIsAchieved(task))
        return false;
    if (crossing->GetCrossingClass() > 0 || !IsTaskInLastMinute(task))
        return false;
    if (crossing->GetBridgingWork() == 0)
        TaskDoctrine::HastenReassessment(unit, kExtendHastenFactor);
    const FPDuration needed = crossing->GetUpgradeTime(kExtendBridgeClass);
    return ExtendBySlip(unit, task, GetExtensionDelay(needed, true), false, result);
}

bool ExtendInterimMove(ScenRealForce& unit, ScenTask& task, std::int32_t& result)
{
    return ExtendMoveOfKind(unit, task, true, result);
}

bool ExtendMove(ScenRealForce& unit, ScenTask& task, std::int32_t& result)
{
    return ExtendMoveOfKind(unit, task, false, result);
}

bool ExtendIndependentDefend(ScenRealForce& unit, ScenTask& task, std::int32_t& result)
{
    if (task.GetPlanTaskType() != kExtendIndependentDefendRole || !IsTaskInLastMinute(task))
        return false;
    const ScenMissionPlan* plan = task.GetMissionPlan();
    const ScenTask* boss = plan != nullptr ? plan->GetBossTask() : nullptr;
    const ScenMissionPlan* bossPlan = boss != nullptr ? boss->GetMissionPlan() : nullptr;
    if (bossPlan == nullptr || bossPlan->GetStatus() != ScenMissionPlan::kStatusCurrent)
        return false;
    const ScenTask* attack = bossPlan->GetMissionTask();
    if (attack == nullptr || (attack->GetType() != TaskType::kAttack && attack->GetType() != TaskType::kProbe) ||
        attack->GetStatus() != TaskStatus::kCurrent || attack->GetEndTime() <= task.GetEndTime())
        return false;
    return ExtendBySlip(unit, task, attack->GetEndTime() - task.GetEndTime(), false, result);
}

bool ExtendEndingTask(ScenRealForce& unit, ScenTask& task, std::int32_t& result)
{
    using Member = bool (*)(ScenRealForce&, ScenTask&, std::int32_t&);
    for (Member member : {&ExtendAssault, &ExtendBridgeConstruction, &ExtendInterimMove, &ExtendMove,
                          &ExtendIndependentDefend})
        if (member(unit, task, result) || result != AbandonReason::kNotAbandoned)
            return true;
    return false;
}
