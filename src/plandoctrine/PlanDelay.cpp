/*
 * Works out where a delaying force stands next and turns a fall-back into a planned task. A bound
 * begins as a depth in metres, becomes a number of route points, and is then shifted to ground the
 * group can use. PlanFallBack ties these steps together: it picks the position from the
 * objective's waypoints or the enemy's route, makes the objective's route start there, then
 * defends on the spot or estimates a move. The class adds no fields of its own; results are
 * written into the plan's objective and withdrawal tasks, so the withdrawal's location must be set
 * before its move is estimated.
 */
#include "plandoctrine/PlanDelay.h"

#include "allocation/GetFormationFrontageDepth.h"
#include "allocation/OperationTiming.h"
#include "allocation/PositionSearch.h"
#include "allocation/PositionSelection.h"
#include "allocation/PrepareRouteSearch.h"
#include "estab/EstabForce.h"
#include "estab/EstabFormationEffects.h"
#include "forcegroups/ScenForceGroup.h"
#include "forcegroups/ScenForceGroupValues.h"
#include "forces/ScenRealForce.h"
#include "foundation/GridLoc.h"
#include "foundation/Random.h"
#include "intel/FPRouteInput.h"
#include "intel/FPRouteOutput.h"
#include "intel/ScenSideIntel.h"
#include "map/MapTerrainTable.h"
#include "planning/ScenMissionPlan.h"
#include "plandoctrine/PlanMove.h"
#include "planning/ScenPlanScheduling.h"
#include "scenario/ScenScenario.h"
#include "tasks/ScenTask.h"
#include "tasks/ScenTaskSituation.h"
#include "tasks/TaskEnumerations.h"

#include <algorithm>

namespace
{
constexpr std::int32_t kPlanDelayFormationVee = 8;
// A bound is at least this many route points long, and ends no nearer the
// route's end than its last six points.
constexpr std::int32_t kPlanDelayLeastSteps = 8;
constexpr std::int32_t kPlanDelayEndPoints = 6;
// Distances at which a far objective deepens the bounds.
constexpr std::int32_t kPlanDelayNearObjective = 5000;
constexpr std::int32_t kPlanDelayFarObjective = 25000;
constexpr std::int32_t kPlanDelayBaseDepth = 2000;
// The cover effect read from the ground: personnel, taking cover, in the open.
constexpr std::int32_t kPlanDelayCoverEffect = 0;
constexpr std::int32_t kPlanDelayCoverDeployment = 2;
constexpr std::int32_t kPlanDelayCoverFormation = 9;
// Without a terrain table the grid's mean cell step for 100 m cells.
constexpr std::int32_t kPlanDelayDefaultCellStep = 120;

// The default serves both when there is no terrain table and when the table reports a step of zero
// or less, so PlanDelayBoundSteps can divide by the result.
std::int32_t PlanDelayCellStep()
{
    const MapTerrainTable* terrain = ScenScenario::GetTerrainTable();
    const std::int32_t step = terrain != nullptr ? terrain->GetAverageCellStep() : 0;
    return step > 0 ? step : kPlanDelayDefaultCellStep;
}

// The route points of a bound of the depth: RandomRound(depth / cell step)
// less one. One draw.
std::int32_t PlanDelayBoundSteps(std::int32_t depth)
{
    // A depth of 2000 m over the default step of 120 m is about 16.7 points before rounding, and
    // one less after it. A very shallow depth can come out at zero or below, so callers raise the
    // count to kPlanDelayLeastSteps or check the index they build from it.
    return RandomRound(CPodFloat::FromRatio(depth, PlanDelayCellStep())) - 1;
}

// A fall-back with no enemy known this near the force is a plain move.
constexpr std::int32_t kPlanDelayEnemyNear = 2000;
// The stored route of a fall-back is re-evaluated as a wheeled move.
constexpr std::int32_t kPlanDelayFallBackMovement = 5;
constexpr std::int32_t kPlanDelayMoveType = TaskType::kMove;
const FPDuration kPlanDelayMinute = FPDuration::FromMinutes(1);

// The source's points from the index to its end (the whole source from 0).
FPRouteOutput PlanDelayRouteFrom(const FPRouteOutput& source, std::int32_t index)
{
    // An index at or past the source's point count matches neither branch and leaves the part
    // empty, so a caller must keep the index in range before it reads a first point.
    FPRouteOutput part;
    if (index <= 0)
        part = source;
    else if (index < source.GetPointCount())
        source.CopySubRoute(part, index, source.GetPointCount() - 1);
    return part;
}

// The route evaluated for the group from its first to its last point. A
// failed evaluation empties the route it ran on: the route then keeps its
// points unevaluated, so the way on is not lost.
bool PlanDelayEvaluate(FPRouteOutput& route, ScenForceGroup* group, const RouteSearchSettings& settings)
{
    // The search request below is built from the route's first and last points, so an empty route
    // has to be turned away first.
    if (!route.HasRoute())
        return false;
    FPRouteInput request;
    PrepareRouteSearch(request, group, route.GetPoints()[0], route.GetPoints()[route.GetPointCount() - 1], settings);
    FPRouteOutput evaluated = route;
    if (!evaluated.Evaluate(request, nullptr))
        return false;
    route = evaluated;
    return true;
}

// Whether the subject's side knows of enemy within the reach of the point.
bool PlanDelayIsEnemyNear(const ScenRealForce& subject, const FPPoint<std::int32_t>& point)
{
    const ScenSideIntel* intel = subject.GetSideIntel();
    // Having no intel, a null point or a cell outside the intel grid counts as no enemy near.
    // PlanFallBack then makes the withdrawal a plain move.
    if (intel == nullptr || point == FPNullPoint)
        return false;
    const GridLoc cell(point);
    if (!intel->IsInside(cell))
        return false;
    ScenSideIntel::CellList cells;
    intel->CollectCellsNearLayer16(cell, kPlanDelayEnemyNear, cells, false, false);
    return !cells.empty();
}
} // namespace

PlanDelay* PlanDelay::GetInstance()
{
    return GetSingleton<PlanDelay>();
}

PlanDelay::~PlanDelay() = default;

FPPoint<std::int32_t> PlanDelay::FindDeploymentPosition(const FPPoint<std::int32_t>& point, ScenForceGroup* group,
                                                       ScenMissionPlan& plan)
{
    DeploymentPositionRequest request;
    request.target = point;
    request.group = group;
    // The position is chosen as for a Defend, whatever the type of the task that will use it,
    // because the force halts there to fight.
    request.taskType = TaskType::kDefend;
    request.missionPlan = &plan;
    return SelectDeploymentPosition(request);
}

bool PlanDelay::CutRouteAtPoint(ScenForceGroup* group, const FPRouteOutput& source, FPRouteOutput& cut,
                                const FPPoint<std::int32_t>& point) const
{
    const std::int32_t count = source.GetPointCount();
    std::int32_t index = count > 0 ? source.FindNearestPoint(point) : 0;
    // A cut at the very last point would leave a route with nowhere to go. With 10 points and the
    // nearest at index 9, the cut starts at 8 and keeps two points. A one-point source stays at
    // index 0 and is copied whole.
    if (index >= 1 && index == count - 1)
        --index;
    cut = PlanDelayRouteFrom(source, index);
    RouteSearchSettings settings;
    // The cut keeps the movement kind of the source's middle leg when it has one; otherwise the
    // default search settings decide.
    if (source.GetMiddleLegMovementKind() > 0) {
        settings.overrideMovement = true;
        settings.movementType = source.GetMiddleLegMovementKind();
    }
    return PlanDelayEvaluate(cut, group, settings);
}

// The base is 2000 m times a term for the distance and a term for the factor. Half a Vee's depth
// for the personnel is added, and the ground's cover scales the sum. A factor of 1 or more leaves
// its term at 1, so only a lower factor deepens the bound.
std::int32_t PlanDelay::GetDelayDepth(const FPPoint<std::int32_t>& from, const FPPoint<std::int32_t>& to,
                                      std::int32_t personnel, CPodFloat factor) const
{
    const std::int32_t distance = from.DistanceTo(to);
    CPodFloat distanceTerm(1);
    if (distance > kPlanDelayFarObjective)
        distanceTerm = CPodFloat(2);
    else if (distance > kPlanDelayNearObjective)
        distanceTerm = CPodFloat(1.5) + CPodFloat::FromRatio(distance - kPlanDelayNearObjective,
                                                              kPlanDelayFarObjective - kPlanDelayNearObjective);
    CPodFloat factorTerm(1);
    if (factor < CPodFloat(1))
        factorTerm = CPodFloatLerp(factor - CPodFloat(0.1), CPodFloat(1), CPodFloat(2), 1);
    const std::int32_t base = ((CPodFloat(kPlanDelayBaseDepth) * factorTerm) * distanceTerm).ToInt();
    std::int32_t depth = base;
    if (const ScenScenario* scenario = ScenScenario::GetCurrentScenario())
        if (const EstabFormationEffects* vee = scenario->GetFormationEffects(kPlanDelayFormationVee))
            depth = vee->GetDepth(personnel, true).ToInt() / 2 + base;
    // Without ground to read, the bound is the depth itself.
    CPodFloat cover(0.5);
    if (MapTerrainTable* terrain = ScenScenario::GetTerrainTable())
        cover = terrain->GetAverageEffect(kPlanDelayCoverEffect, from, kPlanDelayCoverDeployment, kPlanDelayCoverFormation, depth);
    // The raw value carries 12 fractional bits and the doubling makes a cover of 0.5 neutral. A
    // depth of 2000 m with cover 0.25 (raw 1024) gives 2000 * 1024 * 2 >> 12 = 1000 m, and with
    // 0.5 stays 2000 m. The product is formed in 64 bits because it can exceed 32, and is clamped
    // before it is narrowed.
    const std::int64_t scaled = (std::int64_t{depth} * cover.GetRaw() * 2) >> 12;
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(scaled, 0, INT32_MAX));
}

FPPoint<std::int32_t> PlanDelay::FindDelayPosition(const ScenMissionPlan& plan, const FPRouteOutput& route,
                                                   std::int32_t personnel) const
{
    const ScenTask* objective = plan.GetObjectiveTask();
    const FPPoint<std::int32_t> objectiveAt = objective != nullptr ? objective->GetLocation() : FPNullPoint;
    if (!route.HasRoute())
        return objectiveAt;
    ScenForceGroup* core = plan.GetCoreForceGroup();
    const ScenForceGroupValues* values = core != nullptr ? core->GetValues(false) : nullptr;
    // Without values for the core group the search still runs, with movement type 1 and no weapon
    // reach.
    const std::int32_t movementType = values != nullptr ? values->GetMovementType() : 1;
    const std::int32_t reach = values != nullptr ? values->GetAntiPersonnelRange(CPodFloat(0.5)) : 0;
    const std::int32_t depth = GetDelayDepth(route.GetPoints()[0], objectiveAt, personnel, CPodFloat(1));
    const std::int32_t index = std::max(kPlanDelayLeastSteps, PlanDelayBoundSteps(depth));
    // With 14 points the limit is 8, which the least index of 8 already meets, so the objective is
    // returned. A route needs at least 15 points to yield a position of its own.
    const std::int32_t limit = std::max(0, route.GetPointCount() - kPlanDelayEndPoints);
    if (index >= limit)
        return objectiveAt;
    FPPoint<std::int32_t> position = FPNullPoint;
    // The search may run on well past the index it was given, so its answer is held to the same
    // limit as the starting index.
    if (FindFirstReachableRoutePoint(position, route, index, movementType, reach) >= limit)
        return objectiveAt;
    return position;
}

std::int32_t PlanDelay::PlanDefendAlong(ScenMissionPlan& plan, std::int32_t mode, std::int32_t flag,
                                        std::int32_t haltKind, ScenTask* task,
                                        const std::vector<FPPoint<std::int32_t>>& points) const
{
    // The doctrine holds no state: the shared planning operations are the
    // singleton's own.
    return GetInstance()->PlanDefendInPlace(plan, mode, flag, haltKind, kEstabFormationUnspecified, task, points,
                                            FPDuration(), -1);
}

std::int32_t PlanDelay::PlanFallBack(ScenMissionPlan& plan, std::int32_t mode, std::int32_t flag,
                                     std::int32_t haltKind, ScenTask& withdrawal, const FPRouteOutput& enemyRoute,
                                     const FPPoint<std::int32_t>& reference) const
{
    ScenTask* objective = plan.GetObjectiveTask();
    ScenRealForce* subject = plan.GetPlanSubject();
    if (objective == nullptr || subject == nullptr)
        return AbandonReason::kNotAbandoned;
    const FPPoint<std::int32_t> subjectAt = subject->GetLocation();
    const FPPoint<std::int32_t> objectiveAt = objective->GetLocation();
    const ScenForceGroupValues* withdrawing = withdrawal.GetForceGroupValues(false);
    const std::int32_t personnel = withdrawing != nullptr ? withdrawing->personnel : 0;
    ScenForceGroup* core = plan.GetCoreForceGroup();

    FPPoint<std::int32_t> position = FPNullPoint;
    if (objective->GetWaypointCount() >= 2) {
        // The objective's waypoints are the delay lines: the next one is
        // where the force falls back to.
        const FPPoint<std::int32_t> passed = objective->GetWaypoint(0);
        objective->RemoveWaypoint(0);
        ScenTask* boss = plan.GetBossTask();
        // The boss's list may still hold lines before the one just passed, so everything up to and
        // including the match goes: A, B, C with B passed leaves C. The boss's last waypoint is
        // not compared, so it keeps at least one.
        if (boss != nullptr && boss->GetWaypointCount() > 1)
            for (std::int32_t i = 0; i < boss->GetWaypointCount() - 1; ++i)
                if (boss->GetWaypoint(i) == passed) {
                    for (std::int32_t removed = 0; removed <= i; ++removed)
                        boss->RemoveWaypoint(0);
                    break;
                }
        position = objective->GetWaypoint(0);
        FPRouteOutput stored;
        // Once only the final waypoint remains, the stored route is left empty on purpose of the
        // test below: the position is then not found on it and the objective's route is reset.
        if (objective->GetWaypointCount() > 1 && objective->HasRoute())
            objective->GetEvaluatedRoute(stored, true);
        const std::int32_t from = stored.FindPointIndex(position);
        if (from >= stored.GetPointCount()) {
            objective->ResetRoute();
        } else {
            FPRouteOutput rest = PlanDelayRouteFrom(stored, from);
            RouteSearchSettings settings;
            settings.overrideMovement = true;
            settings.movementType = kPlanDelayFallBackMovement;
            // The result can be ignored, since a failed evaluation leaves the remaining points in
            // place and the objective still gets them.
            PlanDelayEvaluate(rest, withdrawal.GetForceGroup(), settings);
            objective->SetRoute(rest);
        }
    } else {
        // A bound along the enemy's route, deeper the weaker the force.
        const bool hasRoute = enemyRoute.HasRoute();
        if (hasRoute)
            withdrawal.SetRoute(enemyRoute);
        const ScenTaskSituation& situation = withdrawal.GetSituation(false);
        // The better of the two ratios sets the bound, so a force that is strong by either measure
        // does not take the extra depth of a weak one.
        const CPodFloat ratio = std::max(situation.strengthRatio, situation.localStrengthRatio);
        withdrawal.SetType(TaskType::kWithdraw);
        std::int32_t steps = 0;
        std::int32_t index = 0;
        if (hasRoute) {
            // Both counts are kept: index, raised to at least 8, decides whether the route is long
            // enough and serves as the bound from its start, while the unraised steps are added to
            // the reference point's index.
            steps = PlanDelayBoundSteps(GetDelayDepth(subjectAt, objectiveAt, personnel, ratio));
            index = std::max(kPlanDelayLeastSteps, steps);
        }
        const std::int32_t last = enemyRoute.GetPointCount() - 1;
        const std::int32_t limit = std::max(0, enemyRoute.GetPointCount() - kPlanDelayEndPoints);
        std::int32_t from = -1;
        if (hasRoute && index < limit) {
            if (reference == FPNullPoint) {
                from = index;
            } else {
                // A bound on from the enemy's nearest approach to the point.
                const std::int32_t bound = enemyRoute.FindNearestPointFromEnd(reference) + steps;
                // With 40 route points, 15 steps and the reference nearest to point 20, the bound
                // is 35, which lies before the last index 39 and is taken. One that falls outside
                // the range leaves from at -1, and the force goes to the objective.
                if (bound >= 0 && bound < last)
                    from = bound;
            }
        }
        position = objectiveAt;
        if (from >= 0) {
            const FPRouteOutput ahead = PlanDelayRouteFrom(enemyRoute, from);
            position = FindDeploymentPosition(ahead.GetPoints()[0], core, plan);
            // The objective's route is cut only if there is still ground between the new position
            // and the objective; on reaching it the route is reset instead.
            if (position != objectiveAt) {
                FPRouteOutput cut;
                CutRouteAtPoint(core, ahead, cut, position);
                objective->SetRoute(cut);
            }
        }
        if (position == objectiveAt)
            objective->ResetRoute();
    }

    withdrawal.SetLocation(position);
    // A force already within close range of the new position needs no move, so the withdrawal task
    // itself becomes the defence there.
    if (IsWithinCloseRange(subjectAt, position, personnel, false))
        return GetInstance()->PlanDefendInPlace(plan, mode, flag, haltKind, kEstabFormationUnspecified, &withdrawal,
                                                {}, FPDuration(), -1);
    if (!PlanDelayIsEnemyNear(*subject, subjectAt))
        withdrawal.SetType(kPlanDelayMoveType);

    const EstabForce* estab = subject->GetEstab();
    auto* move = dynamic_cast<PlanMove*>(estab != nullptr ? GetDoctrineForForce(kPlanDelayMoveType, *estab)
                                                          : GetDoctrine(kPlanDelayMoveType));
    // Without a move doctrine no route can be estimated, so this is reported in the same way as a
    // failed route.
    if (move == nullptr)
        return AbandonReason::kNoValidRoute;
    // The move is the main group's; a plan without one moves the force
    // that falls back.
    ScenForceGroup* mover = plan.GetMainForceGroup() != nullptr ? nullptr : withdrawal.GetForceGroup();
    FPRouteOutput route;
    const FPDuration travel = move->EstimateMoveRoute(plan, route, &withdrawal, mover);
    if (route.GetResultCode() != FPRouteOutput::kResultSuccess || !route.HasRoute())
        return AbandonReason::kNoValidRoute;
    withdrawal.SetRoute(route);
    const FPDuration preparation = subject->EstimateTaskTime(withdrawal.GetForceGroup(), CPodFloat(1), false);
    const ScenForceGroupValues* values = withdrawal.GetForceGroupValues(false);
    const FPDuration orders =
        values != nullptr ? GetDurationForForceSize(subject->GetService(), *values, CPodFloat(1)) : FPDuration();
    // The end is only brought forward. A start at 06:00 with 20 minutes of preparation, 10 of
    // orders and 60 of travel finishes at 07:29, one minute being taken off; an end of 09:00
    // becomes 07:29, while an end of 07:00 stays.
    const FPDateTime finish = withdrawal.GetStartTime() + preparation + orders + travel - kPlanDelayMinute;
    if (finish < withdrawal.GetEndTime())
        withdrawal.SetEndTimeAfter(finish);
    return subject->GetPlanScheduling().CheckMissionPlan(&plan, mode, flag, haltKind, &withdrawal);
}
