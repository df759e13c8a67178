// What the movement doctrines ask along the way, each at most once per
// interval of one of the force's standing procedures: replan the mission,
// review the march formation and the members' fatigue, change the kind of
// route, and, after a rout, whether the way ahead is too hot to go on.

#include "tasks/TaskDoctrine.h"

#include "estab/EstabForce.h"
#include "estab/EstabService.h"
#include "estab/EstabSizeClass.h"
#include "forcegroups/ScenForceFormation.h"
#include "forcegroups/ScenForceGroupValues.h"
#include "forcegroups/ScenFormationSubGroup.h"
#include "forces/ScenForceTypes.h"
#include "forces/ScenRealForce.h"
#include "foundation/GridLoc.h"
#include "foundation/Random.h"
#include "intel/FPRouteOutput.h"
#include "intel/RouteAlongWaypoints.h"
#include "intel/ScenRoute.h"
#include "intel/ScenSideIntel.h"
#include "intel/UnitActionHistory.h"
#include "map/MapTerrainTable.h"
#include "plandoctrine/PlanDoctrine.h"
#include "planning/SOPLastActionedTimes.h"
#include "planning/ScenMissionPlan.h"
#include "scenario/ScenScenario.h"
#include "scenario/ScenSide.h"
#include "tasks/ScenTask.h"
#include "tasks/ScenTaskSituation.h"
#include "tasks/TaskEnumerations.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace
{
// These numbers key the force's SOPLastActionedTimes: IsPastHold tests one before a review, and
// MarkActioned notes it afterwards. ReviewMoveFormation and CheckFormationFatigue both test number
// 7, so a review marked by one of them counts against the other as well.
constexpr std::int32_t kProcedureRecoveryRoute = 4;
constexpr std::int32_t kProcedureMissionReplan = 6;
constexpr std::int32_t kMoveSupportProcedureFormation = 7;
constexpr std::int32_t kMoveSupportProcedureLargeForcePlanning = 13;
constexpr std::int32_t kMoveSupportProcedureSmallForcePlanning = 14;
constexpr std::int32_t kMoveSupportProcedurePlanMark = 15;
constexpr std::int32_t kProcedureRouteType = 31;
constexpr std::int32_t kMoveSupportLargestSmallSizeClass = 5;
constexpr std::int32_t kMoveSupportChangeLevelReplanned = 6;
// Results handed back to the movement doctrines. ReplanMission gives 5, CheckFormationFatigue and
// ReplanRouteType give 4, and 0 says that nothing was changed.
constexpr std::int32_t kReplanned = 5;
constexpr std::int32_t kTaskChanged = 4;
constexpr std::int32_t kReasonNoEnemy = 13;
constexpr std::int32_t kReasonNoCapability = 3;
constexpr std::int32_t kActionAttackReplanned = 6;
constexpr std::int32_t kActionMissionReplanned = 7;
// A replan this close to the end of the game could not be carried out.
constexpr std::int32_t kReplanEndMinutes = 15;
constexpr std::int32_t kHHourSlackMinutes = 120;
constexpr std::int32_t kMoveSupportFormationRoadColumn = 1;
constexpr std::int32_t kMoveSupportFormationAllRound = 9;
constexpr std::int32_t kMoveSupportFormationInSitu = 10;
constexpr std::int32_t kMoveSupportFormationUnspecified = 11;
constexpr std::int32_t kFirstTiredSlots = 6;
constexpr CPodFloat kTiredMargin = CPodFloat::FromRaw(1352); // 0.33
constexpr std::int32_t kControlEnemy = 2;
constexpr std::int32_t kControlEnemyHeld = 3;
// The composition class of a group with armour to its men.
constexpr std::int32_t kMoveSupportArmouredComposition = 1;

// Without a scenario this yields the zero time, and the three callers go on with it; ReplanMission
// and ReviewMoveFormation read the clock themselves and stop instead.
FPDateTime SupportNow()
{
    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    return scenario != nullptr ? scenario->GetCurrentTime() : FPZeroDateTime;
}

// Size classes run downwards as forces grow, so class 5 and below take the large-force procedure
// 13 and class 6 and above take 14. The head count is that of the whole group where group values
// exist, otherwise the force's own.
std::int32_t PlanningProcedure(ScenTask& task, const ScenRealForce& force)
{
    const ScenForceGroupValues* values = task.GetForceGroupValues(false);
    const std::int32_t personnel = values != nullptr ? values->personnel : force.GetPersonnel();
    return GetSizeClassForPersonnel(personnel) <= kMoveSupportLargestSmallSizeClass ? kMoveSupportProcedureLargeForcePlanning
                                                                         : kMoveSupportProcedureSmallForcePlanning;
}

// The formation marks: the task changed, the procedure and the planning
// mark of the group's size noted.
void MarkFormationReviewed(ScenTask& task, ScenRealForce& force, FPDateTime now)
{
    TaskDoctrine::MarkTaskChanged(task, now);
    SOPLastActionedTimes& procedures = force.GetSOPLastActionedTimes();
    // This mark is what holds off the next formation review, so it has to be made wherever a
    // review ends in a change.
    procedures.MarkActioned(kMoveSupportProcedureFormation, now, FPDuration());
    procedures.MarkActioned(PlanningProcedure(task, force), now, FPDuration());
    force.GetActionHistory().RecordProcedure(now, kMoveSupportProcedureFormation);
}

// How near the force must come to count as there: by the size of its
// group, wider for armour, plus the reach of its formation.
std::int32_t ArrivalTolerance(const ScenTask& task, const ScenRealForce& force)
{
    // The size comes from the group's personnel, failing that from the establishment, and failing
    // both it counts as a section. For example, an armoured group of battalion size without a
    // formation and with a task radius of 300 gets 1000 + 1500 + 300 = 2800.
    const ScenForceGroupValues* values = task.GetForceGroupValues(false);
    std::int32_t size = kEstabSizeSection;
    if (values != nullptr)
        size = GetSizeClassForPersonnel(values->personnel);
    else if (const EstabForce* estab = force.GetEstab())
        size = estab->GetSize();
    // Lower size values are larger forces, so the tests must run from corps downwards; with the
    // order turned round, a corps would already match the battalion limit.
    std::int32_t tolerance = size <= kEstabSizeCorps ? 2000 : size <= kEstabSizeBattalion ? 1000 : 500;
    if (values != nullptr && values->GetCompositionClass() == kMoveSupportArmouredComposition)
        tolerance += 1500;
    if (const ScenForceFormation* formation = task.GetForceFormation())
        tolerance += formation->GetForwardExtent();
    else
        tolerance += task.GetRadius();
    return tolerance;
}

// A null task counts as neither, so ReviewRecoveryRoute can pass a mission that may be absent.
bool IsAttackOrProbe(const ScenTask* task)
{
    return task != nullptr && (task->GetType() == TaskType::kAttack || task->GetType() == TaskType::kProbe);
}

// A route from the force along the task's waypoints to the destination of
// the kind of route asked for; false when none results.
bool PlanRouteOfType(ScenTask& task, ScenRealForce& force, const FPPoint<std::int32_t>& destination,
                     std::int32_t routeType, FPRouteOutput& route)
{
    RouteAlongWaypointsRequest request;
    request.searchMode = ScenTask::GetPathSearchMode(routeType);
    request.forceGroup = task.GetForceGroup();
    // The planner writes straight into the caller's route. A caller must therefore hand in a
    // scratch route and copy it to the task only after true comes back, as ReplanRouteType does.
    request.output = &route;
    request.start = force.GetLocation();
    request.waypoints.assign(task.GetWaypoints().begin(), task.GetWaypoints().end());
    // The destination is added only when the waypoints don't already end there, which avoids a
    // last leg of no length. The empty test must come first, because back() on an empty vector is
    // undefined.
    if (request.waypoints.empty() || request.waypoints.back() != destination)
        request.waypoints.push_back(destination);
    request.covered = IsCoveredRouteType(routeType) ? 1 : 0;
    // The weight starts at 1 and grows with the doctrine level, so a level of 0.5 weighs threat at
    // 1.5.
    request.threatWeight = CPodFloat(1) + task.GetDoctrineLevel();
    request.secondWeight = CPodFloat(1);
    // The group is checked before the planner runs, and a route without points counts as failure
    // even when the planner reports success.
    return request.forceGroup != nullptr && PlanRouteAlongWaypoints(request) && route.GetPointCount() != 0;
}
} // namespace

// The three marks belong together: the execution flag, the planner value and the timestamp.
// ReplanRouteType makes the same three itself, so a change here has to be matched there.
void TaskDoctrine::MarkTaskChanged(ScenTask& task, FPDateTime now)
{
    task.SetExecutionFlag(true);
    task.RaisePlannerValue(kMoveSupportChangeLevelReplanned);
    task.SetTimestamp(now, false);
}

// Returns kReplanned when the engagement stands and 0 otherwise. The reason in out is written only
// when the force's role rules it out or after the engagement was tried; on the other early exits
// it keeps its old value, so the caller must set it beforehand.
std::int32_t TaskDoctrine::ReplanMission(ScenMissionPlan* plan, std::int32_t mode1, std::int32_t mode2,
                                         std::int32_t haltKind, ScenTask& task, std::int32_t* out,
                                         const RoutePlanOptions& options)
{
    ScenRealForce* force = task.GetForce();
    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    if (force == nullptr || scenario == nullptr || plan == nullptr)
        return 0;
    const FPDateTime now = scenario->GetCurrentTime();
    SOPLastActionedTimes& procedures = force->GetSOPLastActionedTimes();
    if (!procedures.IsPastHold(kProcedureMissionReplan, now))
        return 0;
    const FPDateTime end = scenario->GetEndTime();
    // The extra minute on the end makes the real limit 14 minutes. With the end at 12:00, a replan
    // at 11:46 compares 12:01 with 12:01 and goes on, while at 11:47 it compares 12:01 with 12:02
    // and is refused.
    if (now == end || end + FPDuration::FromMinutes(1) < now + FPDuration::FromMinutes(kReplanEndMinutes))
        return 0;
    // The engagement may replace the plan's tasks, the mission task and the
    // task itself among them: both stay readable until this call is done.
    const CPtr<ScenTask> mission(plan->GetMissionTask());
    // The counted pointer keeps the task alive although the caller passed only a reference.
    // Dropping it would leave the reference dangling if the engagement released the plan's last
    // hold on the task.
    const CPtr<ScenTask> keepTask(&task);
    const ScenForceGroupValues* values = mission != nullptr ? mission->GetForceGroupValues(false) : nullptr;
    // The group must be judged, and judged worth a replan: a group of fit
    // line units.
    if (values == nullptr || !values->IsPopulated())
        return 0;
    if (!options.evenDuringAssault && force->IsAssaultUnderWay(plan))
        return 0;
    const EstabForce* estab = force->GetEstab();
    // The plan doctrine that replans the mission; a task type no doctrine
    // plans (from a damaged file or a peer) is not replanned at all.
    PlanDoctrine* doctrine = estab != nullptr ? PlanDoctrine::GetDoctrineForForce(task.GetType(), *estab)
                                              : PlanDoctrine::GetDoctrine(task.GetType());
    if (doctrine == nullptr)
        return 0;
    // A force without an establishment is treated as a line unit, so missing data doesn't bar it
    // from replanning.
    const std::int32_t role = estab != nullptr ? estab->GetRole() : kEstabRoleLine;
    if (role != kEstabRoleLine && role != kEstabRoleHQ) {
        // The reason depends on whether the mission knows of enemy cells: with none it is 13, no
        // enemy, and with some it is 3, as the enemy is there but this force's role is not one
        // that engages.
        if (out != nullptr)
            *out = mission->GetEnemySuperGridCells().empty() ? kReasonNoEnemy : kReasonNoCapability;
        return 0;
    }
    // A mission that is itself an attack or probe is left alone; turning aside is for the other
    // mission types.
    if (IsAttackOrProbe(mission.Get()))
        return 0;
    // The replan turns aside to the enemy met along the route. What it
    // makes goes through the staff's check of the plan, which puts the
    // plan's former tasks back when it is refused and lets the new ones take
    // their place when it stands.
    FPRouteOutput ahead;
    // A caller that wants the route supplies its own in the options; otherwise it goes into the
    // local one and is lost on return.
    FPRouteOutput& route = options.route != nullptr ? *options.route : ahead;
    const std::int32_t reason =
        doctrine->TryEngageEnemyAlongRoute(*plan, mode1, mode2, haltKind, task, route, options.hasty, options.probe);
    if (out != nullptr)
        *out = reason;
    // Being refused leaves the procedure unmarked, so the hold is not restarted and a later call
    // may try again.
    if (reason != AbandonReason::kNotAbandoned)
        return 0;
    procedures.MarkActioned(kProcedureMissionReplan, now, FPDuration());
    procedures.MarkActioned(kMoveSupportProcedurePlanMark, now, FPDuration());
    force->GetActionHistory().RecordAction(
        now, mission->GetType() == TaskType::kAttack ? kActionAttackReplanned : kActionMissionReplanned);
    return kReplanned;
}

// The result is 0 on every path, even when the formation was changed. The change shows only in the
// task's own marks and formation type, so callers can't learn of it from the return value.
std::int32_t TaskDoctrine::ReviewMoveFormation(ScenTask& task)
{
    ScenRealForce* force = task.GetForce();
    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    if (force == nullptr || scenario == nullptr)
        return 0;
    const FPDateTime now = scenario->GetCurrentTime();
    if (!force->GetSOPLastActionedTimes().IsPastHold(kMoveSupportProcedureFormation, now))
        return 0;
    if (!task.HasRoute())
        task.PlanRoute();
    // Planning can fail, and the time estimate below needs a route, so the test is made again
    // after the attempt.
    if (!task.HasRoute())
        return 0;
    const ScenForceGroupValues* values = task.GetForceGroupValues(false);
    const EstabService* service = force->GetService();
    // Stays 0 without a service or group values. It then adds nothing to the time needed before
    // H-hour and switches off the chance draw further down, where it is a divisor.
    std::int32_t sizeMinutes = 0;
    if (service != nullptr && values != nullptr)
        sizeMinutes = service->GetTime3(GetSizeClassForPersonnel(values->personnel)).GetMinutes();
    if (task.IsWaitingForHHour()) {
        const FPDateTime soon = now + FPDuration::FromMinutes(1);
        // Counted from one minute ahead, and 0 once H-hour is that close or past, so it is never
        // negative. The sums use 64 bits so that doubling a long march time can't overflow.
        const std::int64_t available =
            task.GetHHour() > soon ? std::int64_t{task.GetHHour().GetMinutes()} - soon.GetMinutes() : 0;
        const CPodFloat speed = values != nullptr ? values->minSpeed[0] : CPodFloat(1);
        // Twice the march time at the group's slowest pace plus the minutes for its size. A march
        // of 60 minutes with 30 for size needs 150; with H-hour 91 minutes off, 90 are available
        // and the force is 60 short.
        const std::int64_t needed = 2 * std::int64_t{task.GetRoute().GetTimeToEnd(speed).GetMinutes()} + sizeMinutes;
        const std::int64_t shortBy = needed - available;
        // The smaller the shortfall, the likelier the review goes on: 60 short gives (120 - 60) /
        // 120, an even chance, and 110 short one in twelve. No draw is made when the shortfall is
        // 0 or less, or 120 or more, and the review simply continues.
        if (shortBy > 0 && shortBy < kHHourSlackMinutes &&
            !(Random() <= CPodFloat::FromRatio(static_cast<std::int32_t>(kHHourSlackMinutes - shortBy),
                                               kHHourSlackMinutes)))
            return 0;
    }
    // The march formation is the plan doctrine's choice, unless a player
    // set it for the very mission the task carries out.
    const ScenMissionPlan* plan = task.GetMissionPlan();
    const ScenTask* mission = plan != nullptr ? plan->GetMissionTask() : nullptr;
    const bool playersFormation = force->IsHumanControlled() && mission != nullptr &&
                                  mission->GetFormationType() != kMoveSupportFormationUnspecified &&
                                  task.GetType() == mission->GetType();
    if (!playersFormation) {
        if (PlanDoctrine* doctrine = PlanDoctrine::GetDoctrineForTask(task)) {
            const std::int32_t present = task.GetFormationType();
            const std::int32_t chosen =
                doctrine->ChooseFormationType(task, nullptr, present, present == kMoveSupportFormationRoadColumn,
                                              CPodFloat(), CPodFloat(), CPodFloat(), CPodFloat(), CPodFloat(), false,
                                              CPodFloat());
            // A new formation ends the review here, before the distress draw, so one call doesn't
            // mark the task twice.
            if (chosen != present) {
                task.SetFormationType(chosen);
                MarkFormationReviewed(task, *force, now);
                if (force->GetRoutStatus() == kScenRoutHalted)
                    ClearHalt(task);
                return 0;
            }
        }
    }
    const ScenTaskSituation& situation = task.GetSituation(false);
    // Counts the group's members in any of five states. Since halted ones are part of the sum,
    // haltedCount below the sum means that at least one member is in one of the four other states.
    const std::int32_t inDistress = situation.haltedCount + situation.bunkeringDownCount +
                                    situation.retreatingCount + situation.routingCount + situation.withdrawingCount;
    FPPoint<std::int32_t> point;
    bool waiting = false;
    // A shaken group or unit is enough by itself. Otherwise some member must be in more than a
    // halt and the force must have no mission location to go to; that search runs only when the
    // cheaper tests leave it open, and its outputs are not used.
    const bool troubled = situation.IsGroupShaken() || situation.IsUnitShaken() ||
                          (situation.haltedCount < inDistress &&
                           !force->FindMissionLocation(point, waiting, nullptr, nullptr, false, false));
    if (!situation.movedRecently && troubled && sizeMinutes > 0) {
        // Ten chances in four times the minutes a force of its size takes.
        const CPodFloat chance = CPodFloat::FromRatio(10, 4 * sizeMinutes);
        // The formation type stays as it is; the marks alone flag the task as changed.
        if (Random() < chance)
            MarkFormationReviewed(task, *force, now);
    }
    // Reached also when nothing was changed, so a halted force has its halt cleared by a completed
    // review. The early exits above, including the lost H-hour draw, leave it halted.
    if (force->GetRoutStatus() == kScenRoutHalted)
        ClearHalt(task);
    return 0;
}

// Looks for a member far more tired than the rest and flags the task as changed when it finds one.
// It doesn't choose a new formation itself.
std::int32_t TaskDoctrine::CheckFormationFatigue(ScenTask& task)
{
    ScenRealForce* force = task.GetForce();
    const FPDateTime now = SupportNow();
    if (force == nullptr || !force->GetSOPLastActionedTimes().IsPastHold(kMoveSupportProcedureFormation, now))
        return 0;
    const std::int32_t formationType = task.GetFormationType();
    // These two formation types are left out before any member is looked at.
    if (formationType == kMoveSupportFormationAllRound || formationType == kMoveSupportFormationInSitu)
        return 0;
    const ScenForceGroupValues* values = task.GetForceGroupValues(false);
    const CPodFloat groupFatigue = values != nullptr ? values->fatigue : CPodFloat();
    // The more tired of group and force sets the base. With the group at 0.2 and the force at 0.3,
    // a member must be above 0.63 to count, so general weariness doesn't trigger a change.
    const CPodFloat threshold = std::max(groupFatigue, force->GetFatigue()) + kTiredMargin;
    const ScenForceFormation* formation = task.GetForceFormation();
    if (formation == nullptr)
        return 0;
    // Only the first six slots are examined, or fewer in a smaller formation; a tired member
    // further back has no effect. Slots without a subgroup or head are passed over.
    const std::int32_t slots = std::min(formation->GetSubGroupCount(), kFirstTiredSlots);
    for (std::int32_t slot = 0; slot < slots; ++slot) {
        const ScenFormationSubGroup* subGroup = formation->GetSubGroup(slot);
        const ScenRealForce* member = subGroup != nullptr ? subGroup->GetHead() : nullptr;
        if (member != nullptr && member->GetFatigue() > threshold) {
            MarkFormationReviewed(task, *force, now);
            return kTaskChanged;
        }
    }
    return 0;
}

// Works through its gates from cheap to costly and alters the task only once a new route exists.
// The hold is marked only on success, so a lost draw or a failed plan doesn't delay the next
// attempt.
std::int32_t TaskDoctrine::ReplanRouteType(ScenMissionPlan* plan, ScenTask& task, CPodFloat chance,
                                           std::int32_t routeType)
{
    ScenRealForce* force = task.GetForce();
    const FPDateTime now = SupportNow();
    if (force == nullptr || routeType == RouteType::kShortest)
        return 0;
    SOPLastActionedTimes& procedures = force->GetSOPLastActionedTimes();
    const std::int32_t rout = force->GetRoutStatus();
    if (!procedures.IsPastHold(kProcedureRouteType, now) || (rout != kScenRoutNormal && rout != kScenRoutHalted))
        return 0;
    if (!(Random() <= chance))
        return 0;
    // Without a plan the task stands in as its own objective. With a plan the objective may still
    // be null, which is why it is tested again before its location or route type is touched.
    ScenTask* objective = plan != nullptr ? plan->GetObjectiveTask() : &task;
    if (plan != nullptr && plan->TestTaskFlag(objective))
        return 0;
    // A force already close enough to count as arrived keeps its route, since a detour would gain
    // nothing.
    if (force->GetLocation().IsWithinDistance(task.GetLocation(), ArrivalTolerance(task, *force)))
        return 0;
    std::int32_t newType = routeType;
    // With no type asked for, the drive decides: at 0.7 about seven draws in ten give avoidance
    // and the rest the safest route. This branch doesn't compare with the present type, whereas an
    // explicit request for the type already in use ends at once.
    if (routeType == RouteType::kUnspecified) {
        const CPodFloat drive = task.GetSituation(false).drive;
        newType = Random() <= drive ? RouteType::kAvoidance : RouteType::kSafest;
    } else if (task.GetRouteType() == routeType) {
        return 0;
    }
    FPPoint<std::int32_t> destination;
    bool waiting = false;
    // The force's own mission location comes first. If there is none, or it is the null point, the
    // objective's location is used, and the task's own when plan or objective is missing.
    if (!force->FindMissionLocation(destination, waiting, plan, nullptr, false, false) ||
        destination == FPNullPoint)
        destination = plan != nullptr && objective != nullptr ? objective->GetLocation() : task.GetLocation();
    FPRouteOutput route;
    if (destination == FPNullPoint || !PlanRouteOfType(task, *force, destination, newType, route))
        return 0;
    // From here on the call can't fail, so route, marks and procedure times change together.
    task.SetRoute(route);
    task.SetExecutionFlag(true);
    if (objective != nullptr)
        objective->SetRouteType(newType);
    task.RaisePlannerValue(kMoveSupportChangeLevelReplanned);
    task.SetTimestamp(now, false);
    procedures.MarkActioned(kProcedureRouteType, now, FPDuration());
    procedures.MarkActioned(kMoveSupportProcedureSmallForcePlanning, now, FPDuration());
    force->GetActionHistory().RecordProcedure(now, kProcedureRouteType);
    return kTaskChanged;
}

// Judges whether a force should stop short of a threat on its route and defend instead. The result
// is 0 whether or not it did, and skipTimer skips only the hold test, not the marks made at the
// end.
std::int32_t TaskDoctrine::ReviewRecoveryRoute(ScenTask& task, std::int32_t count, bool skipTimer)
{
    ScenRealForce* force = task.GetForce();
    const FPDateTime now = SupportNow();
    const ScenSideIntel* intel = force != nullptr ? force->GetSideIntel() : nullptr;
    const ScenSide* side = force != nullptr ? force->GetSide() : nullptr;
    if (force == nullptr || intel == nullptr || side == nullptr)
        return 0;
    SOPLastActionedTimes& procedures = force->GetSOPLastActionedTimes();
    if (!skipTimer && !procedures.IsPastHold(kProcedureRecoveryRoute, now))
        return 0;
    FPRouteOutput ahead;
    task.GetRoute().GetRouteAhead(ahead, 0);
    const FPPoint<std::int32_t> threat = ahead.GetFirstThreatPoint();
    if (ahead.GetPointCount() == 0 || threat == FPNullPoint)
        return 0;
    // Goes on only if the layer 20 value around the threat is strictly higher than around the
    // force. With equal values, stopping here would be no better than moving on.
    if (!(intel->GetLayer20MaxNear(GridLoc(force->GetLocation()), 0) < intel->GetLayer20MaxNear(GridLoc(threat), 0)))
        return 0;

    // The higher the resolve, the less likely the force is to stop. It starts from the drive and
    // is scaled by what the mission demands and who controls the ground at the destination.
    CPodFloat resolve = task.GetSituation(false).drive;
    const ScenMissionPlan* plan = task.GetMissionPlan();
    const ScenTask* objective = plan != nullptr ? plan->GetObjectiveTask() : nullptr;
    const ScenTask* mission = plan != nullptr ? plan->GetMissionTask() : nullptr;
    const std::int32_t objectiveType = objective != nullptr ? objective->GetType() : TaskType::kBlank;
    const bool pressOn = (objectiveType == TaskType::kExit || objectiveType == TaskType::kSecure) &&
                         !IsAttackOrProbe(mission);
    if (pressOn || task.GetType() == TaskType::kMove) {
        const std::int32_t control = side->GetDominantControlAround(task.GetLocation(), task.GetFrontage());
        // Enemy control is tested first and outweighs the mission's urgency. A drive of 0.6
        // becomes 0.45 there; elsewhere it becomes 1.2 for an exit, 0.9 for a secure objective and
        // 0.75 for a plain move.
        if (control == kControlEnemy || control == kControlEnemyHeld)
            resolve = resolve * CPodFloat(0.75);
        else if (pressOn && objectiveType == TaskType::kExit)
            resolve = resolve * CPodFloat(2);
        else if (pressOn)
            resolve = resolve * CPodFloat(1.5);
        else
            resolve = resolve * CPodFloat(1.25);
    }
    const std::int32_t threatIndex = ahead.GetFirstSignificantThreatIndex();
    // A threat more than count points ahead is too distant to act on, and a negative index means
    // there is none. A resolve of 0.45 then leaves about a 55 in 100 chance of stopping.
    if (threatIndex < 0 || threatIndex > count || !(Random() > resolve))
        return 0;
    const MapTerrainTable* terrain = ScenScenario::GetTerrainTable();
    // Held to at least 1 because it divides the depth below.
    const std::int32_t step = terrain != nullptr ? std::max(1, terrain->GetAverageCellStep()) : 1;
    const std::int32_t depth = std::max(0, task.GetDepth());
    // The depth in steps, rounded up, plus one more. A depth of 250 with steps of 100 gives 3 + 1
    // = 4 points, so with the threat at point 10 the force stands at point 6. A threat nearer than
    // that is clamped to the first point of the route ahead.
    const std::int32_t back = (depth + step - 1) / step + 1;
    const FPPoint<std::int32_t> stand = ahead.GetPoints()[static_cast<std::size_t>(std::max(0, threatIndex - back))];
    ScenMissionPlan* newPlan = nullptr;
    if (BunkerDown(task, newPlan, stand, 0, false, false) == AbandonReason::kNoValidRoute) {
        const ScenTask* defence = newPlan != nullptr ? newPlan->GetMissionTask() : nullptr;
        const FPDateTime end = defence != nullptr ? defence->GetEndTime() : now;
        // The time left until the defence ends goes with the mark: an end 40 minutes away passes
        // 40 minutes. An end at or before now passes an empty duration, so no negative span is
        // handed over.
        procedures.MarkActioned(kProcedureRecoveryRoute, now, end > now ? end - now : FPDuration());
        procedures.MarkActioned(kMoveSupportProcedurePlanMark, now, FPDuration());
        force->GetActionHistory().RecordProcedure(now, kProcedureRecoveryRoute);
    }
    return 0;
}
