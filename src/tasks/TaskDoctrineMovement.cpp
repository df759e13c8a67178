// The movement step of a force under its task, and what it does when the
// step cannot be taken: hold, fall back, give the task up, or look for a way
// around what stalls it.

#include "tasks/TaskDoctrine.h"

#include "estab/EstabForce.h"
#include "events/ScenReportComposers.h"
#include "events/ScenTaskEvent.h"
#include "forcegroups/ScenForceFormation.h"
#include "forcegroups/ScenForceGroupValues.h"
#include "forces/ScenForceTypes.h"
#include "forces/ScenRealForce.h"
#include "foundation/Random.h"
#include "intel/FPRouteOutput.h"
#include "intel/RouteAlongWaypoints.h"
#include "intel/ScenRoute.h"
#include "intel/UnitActionHistory.h"
#include "map/MapTerrainTable.h"
#include "planning/ScenPlanScheduling.h"
#include "planning/SOPLastActionedTimes.h"
#include "scenario/ScenCommander.h"
#include "scenario/ScenScenario.h"
#include "tasks/ScenTask.h"
#include "tasks/ScenTaskSituation.h"
#include "tasks/TaskEnumerations.h"

#include <algorithm>

namespace
{
// Movement status codes the blocked-move handling answers.
constexpr std::int32_t kMoveNoFuel = 2;
constexpr std::int32_t kMoveReplanned = 4;
// Standing procedures and the history records of a stalled move.
constexpr std::int32_t kProcedureReplan = 2;
constexpr std::int32_t kProcedurePostActionMark = 14;
constexpr std::int32_t kProcedureStalledWaiting = 28;
constexpr std::int32_t kProcedureStalledReplanned = 29;
constexpr std::int32_t kProcedureStalledReplanning = 30;
constexpr std::int32_t kReactionRefuelling = 5;
// A blocked force that may not replan gives up with this chance a step.
constexpr CPodFloat kGiveUpChance = CPodFloat::FromRaw(CPodFloat::kOne / 30);
constexpr std::int32_t kMaxDoctrineLevel = 3;
constexpr std::int32_t kChangeLevelReplanned = 6;
// The composition class of a group with armour to its men.
constexpr std::int32_t kArmouredComposition = 1;

FPDateTime MovementNow()
{
    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    return scenario != nullptr ? scenario->GetCurrentTime() : FPZeroDateTime;
}

// How near a force must come to its objective to count as there, by the
// size of its establishment, plus the reach of its formation.
std::int32_t MovementArrivalTolerance(const ScenTask& task, const EstabForce& estab)
{
    const std::int32_t size = estab.GetSize();
    std::int32_t tolerance = size <= kEstabSizeCorps ? 2000 : size <= kEstabSizeBattalion ? 1000 : 500;
    // Armour spreads wider about its objective.
    if (const ScenForceGroupValues* values = task.GetForceGroupValues(false);
        values != nullptr && values->GetCompositionClass() == kArmouredComposition)
        tolerance += 1500;
    if (const ScenForceFormation* formation = task.GetForceFormation())
        tolerance += formation->GetForwardExtent();
    else
        tolerance += task.GetRadius();
    return tolerance;
}
} // namespace

void TaskDoctrine::ConsumeFuel(ScenTask& task)
{
    ScenRealForce* force = task.GetForce();
    if (force == nullptr)
        return;
    const CPodFloat use =
        force->GetFuelUsePerMinute(ScenTaskEvent::kDefendEventType, TaskMoveRate::kNormal, CPodFloat());
    force->SetFuelQuantity(force->GetFuelQuantity() - use);
}

void TaskDoctrine::MoveStep(ScenTask& task)
{
    ScenRealForce* force = task.GetForce();
    if (force == nullptr)
        return;
    const ScenEvent* current = task.GetTaskEvent();
    const std::int32_t rate = task.GetMoveRate();
    CPodFloat fuelNeed;
    ScenCrossingPoint* crossing = nullptr;
    std::int32_t status = ScenRoute::kMoveStepping;
    if (task.PrepareMoveStep(status, crossing, fuelNeed, rate)) {
        const std::int32_t activity = current != nullptr ? current->GetEventType() : ScenTaskEvent::kDefendEventType;
        const CPodFloat use = force->GetFuelUsePerMinute(activity, rate, force->GetMoveRate());
        force->SetFuelQuantity(force->GetFuelQuantity() - use);
        PostMoveEvent(task);
        return;
    }
    std::int32_t out = 0;
    std::int32_t reason = HandleBlockedMove(task, status, &out);
    if (out == kMoveReplanned) {
        force->GetPlanScheduling().Replan(1, 1, false);
        if (!force->IsOnMap())
            reason = AbandonReason::kUnitDestroyed;
    }
    if (reason != AbandonReason::kNotAbandoned)
        force->GetPlanScheduling().ReplanMission(task.GetMissionPlan(), reason, 0);
}

void TaskDoctrine::HoldBlockedMove(ScenTask& task, bool report)
{
    ConsumeFuel(task);
    PostDefendEvent(task);
    ScenRealForce* force = task.GetForce();
    if (!report || force == nullptr)
        return;
    UnitActionHistory& history = force->GetActionHistory();
    if (!history.IsActionQuiet(UnitActionHistory::GetActionCode(kProcedureStalledWaiting)))
        return;
    history.RecordProcedure(MovementNow(), kProcedureStalledWaiting);
    ReportTaskStalledWaiting(force, &task, true);
}

std::int32_t TaskDoctrine::HandleBlockedMove(ScenTask& task, std::int32_t status, std::int32_t* outStatus)
{
    if (outStatus != nullptr)
        *outStatus = 0;
    ScenRealForce* force = task.GetForce();
    if (force == nullptr)
        return AbandonReason::kNotAbandoned;
    const FPDateTime now = MovementNow();
    switch (status) {
    case kMoveNoFuel:
        // The refuelling halt; the supply side of it answers the reaction.
        force->SetReactionStatus(kReactionRefuelling);
        return AbandonReason::kOutOfFuel;
    case ScenRoute::kMoveHalted:
    case ScenRoute::kMoveNone:
    case ScenRoute::kMoveUnreachable:
        HoldBlockedMove(task, false);
        return AbandonReason::kNotAbandoned;
    case ScenRoute::kMoveBlocked:
        break;
    default:
        return AbandonReason::kNotAbandoned;
    }

    const std::int32_t rout = force->GetRoutStatus();
    if (rout == kScenRoutRetreating || rout == kScenRoutRouting) {
        Retreat(task, rout, 0, false);
        return AbandonReason::kNotAbandoned;
    }
    // No unit of the group is yet judged to be on an attack of its own, so
    // nothing holds the force back for one.
    if (task.GetBypassFlag()) {
        if (!force->GetSOPLastActionedTimes().IsPastHold(kProcedureReplan, now)) {
            HoldBlockedMove(task, true);
            return AbandonReason::kNotAbandoned;
        }
        const std::int32_t out = ReplanStalledMove(task.GetMissionPlan(), task, CPodFloat(1), RouteType::kUnspecified);
        if (outStatus != nullptr)
            *outStatus = out;
        if (out == kMoveReplanned) {
            force->GetActionHistory().RecordProcedure(now, kProcedureStalledReplanned);
            return AbandonReason::kNotAbandoned;
        }
        if (task.GetDoctrineLevel() == CPodFloat(kMaxDoctrineLevel)) {
            force->GetActionHistory().RecordProcedure(now, kProcedureStalledReplanning);
            ReportTaskStalledWaiting(force, &task, false);
            return AbandonReason::kMoveStalled;
        }
        HoldBlockedMove(task, true);
        return AbandonReason::kNotAbandoned;
    }
    if (Random() <= kGiveUpChance) {
        force->GetActionHistory().RecordProcedure(now, kProcedureStalledReplanning);
        ReportTaskStalledWaiting(force, &task, false);
        return AbandonReason::kMoveStalled;
    }
    HoldBlockedMove(task, true);
    return AbandonReason::kNotAbandoned;
}

std::int32_t TaskDoctrine::ReplanStalledMove(ScenMissionPlan* plan, ScenTask& task, CPodFloat chance,
                                             std::int32_t routeType)
{
    (void)plan;
    ScenRealForce* force = task.GetForce();
    const EstabForce* estab = force != nullptr ? force->GetEstab() : nullptr;
    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    if (force == nullptr || estab == nullptr || scenario == nullptr)
        return 0;
    const FPDateTime now = scenario->GetCurrentTime();
    SOPLastActionedTimes& procedures = force->GetSOPLastActionedTimes();
    if (!task.GetBypassFlag() || !procedures.IsPastHold(kProcedureReplan, now))
        return 0;
    if (!(Random() <= chance))
        return 0;
    if (force->GetLocation().DistanceTo(task.GetLocation()) <= MovementArrivalTolerance(task, *estab))
        return 0;

    // The time the task still has, at the pace of its establishment.
    const std::int32_t rate = std::clamp(task.GetMoveRate(), 0, 1);
    const CPodFloat speed = std::min(estab->GetBaseSpeed(rate), estab->GetSpeed(rate));
    const std::int64_t available = std::int64_t{task.GetEndTime().GetMinutes()} + 1 - now.GetMinutes();

    // Every attempt that gets this far counts: bases give up sooner. No
    // distress of the group is judged yet.
    CPodFloat level = task.GetDoctrineLevel() + (force->IsBase() ? 2 : 1);
    level = std::min(CPodFloat(kMaxDoctrineLevel), std::max(CPodFloat(1), level));
    task.SetDoctrineLevel(level);
    const CPodFloat allowance = CPodFloat(1.25) + CPodFloat(0.75) * (CPodFloat(1) + level) / 4;

    FPRouteOutput route;
    RouteAlongWaypointsRequest request;
    request.searchMode = ScenTask::GetPathSearchMode(routeType);
    request.forceGroup = task.GetForceGroup();
    request.output = &route;
    request.start = force->GetLocation();
    request.waypoints.assign(task.GetWaypoints().begin(), task.GetWaypoints().end());
    if (request.waypoints.empty())
        request.waypoints.push_back(task.GetLocation());
    request.covered = IsCoveredRouteType(routeType) ? 1 : 0;
    request.threatWeight = CPodFloat(1) + level;
    request.secondWeight = CPodFloat(1);
    if (request.forceGroup == nullptr || !PlanRouteAlongWaypoints(request) || route.GetPointCount() == 0)
        return 0;

    // The way itself and the time the orders for it take to come down.
    const std::int64_t needed = std::int64_t{route.GetTravelTime(speed).GetMinutes()} +
                                force->EstimateTaskTime(task.GetForceGroup(), CPodFloat(1), false).GetMinutes();
    const ScenTaskSituation& situation = task.GetSituation(false);
    if (situation.movedRecently && CPodFloat(static_cast<std::int32_t>(std::min<std::int64_t>(needed, 30000))) >
                                       allowance * CPodFloat(static_cast<std::int32_t>(
                                                       std::clamp<std::int64_t>(available, -30000, 30000))))
        return 0;

    // The new way must leave enough of the old one behind; how much is the
    // commander's judgement, swayed either way by a draw.
    const ScenRoute& current = task.GetRoute();
    const ScenCommander* commander = force->GetCommander();
    // The commander's second rating (aggression) and fifth (judgement).
    const CPodFloat aggression = commander != nullptr ? commander->GetAggression() : CPodFloat(0.5);
    const CPodFloat judgement = commander != nullptr ? commander->GetJudgement() : CPodFloat(0.5);
    const std::int32_t sign = Random() < CPodFloat(0.5) ? -1 : 1;
    const CPodFloat threshold =
        (CPodFloat(0.33) + CPodFloat(sign) * (CPodFloat(1) - judgement) / 10) *
        CPodFloatLerp(aggression, CPodFloat(0.5), CPodFloat(1.5), 0);
    const std::int32_t remaining = (CPodFloat(0.33) * CPodFloat(current.GetRemainingDistance())).ToInt();
    if (current.HasRoute() && !current.DiffersFrom(route, std::max(2000, remaining), threshold))
        return 0;

    // The player hears of a stall once. A force that took a way round in the
    // last quarter of an hour, on a task it already had then, is still at
    // the same stall, though it may have crept a step on: one more way round
    // is no news. The stall is over once the force has gone that long
    // without needing one, or the task is a new one.
    const FPDateTime lastBypass = procedures.GetLastActioned(kProcedureReplan);
    const bool freshStall = now > lastBypass + FPDuration::FromMinutes(UnitActionHistory::kQuietMinutes) ||
                            task.GetStartTime() > lastBypass;
    task.SetRoute(route);
    task.SetExecutionFlag(true);
    procedures.MarkActioned(kProcedureReplan, now, FPDuration());
    procedures.MarkActioned(kProcedurePostActionMark, now, FPDuration());
    force->GetActionHistory().RecordProcedure(now, kProcedureReplan);
    if (freshStall)
        ReportTaskStalledBypassing(force, &task);
    task.RaisePlannerValue(kChangeLevelReplanned);
    task.SetTimestamp(now, false);
    return kMoveReplanned;
}
