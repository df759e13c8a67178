/*
 * Chooses the formation of a moving group and estimates how long its move takes. For the
 * formation, ground control, aggression, odds and alerts combine into a weight, and a random draw
 * against it picks road column or the base doctrine's choice. For the time,
 * EstimateTotalTaskDuration goes through EstimateTaskDuration to EstimateMoveDuration, which may
 * borrow the boss task's duration, use the route the task has, or plan one and store it in the
 * task. An estimate can therefore change the task it is asked about.
 */
#include "plandoctrine/PlanMove.h"

#include "allocation/AllocationCriterion.h"
#include "allocation/EstimateForceGroupMoveRate.h"
#include "allocation/GetForceSizeClass.h"
#include "allocation/MustRebuildBridgeFunction.h"
#include "allocation/OperationTiming.h"
#include "allocation/PlanningServices.h"
#include "estab/EstabFormationEffects.h"
#include "events/ScenWeatherRegion.h"
#include "forcegroups/ScenForceFormation.h"
#include "forcegroups/ScenForceGroup.h"
#include "forcegroups/ScenForceGroupValues.h"
#include "forces/ScenForceTypes.h"
#include "forces/ScenRealForce.h"
#include "foundation/Random.h"
#include "intel/FPRouteOutput.h"
#include "intel/RouteAlongWaypoints.h"
#include "intel/ScenRoute.h"
#include "map/MapTerrainTable.h"
#include "planning/ScenMissionPlan.h"
#include "scenario/ScenCommander.h"
#include "scenario/ScenScenario.h"
#include "scenario/ScenSide.h"
#include "tasks/ScenTask.h"
#include "tasks/ScenTaskSituation.h"
#include "tasks/TaskEnumerations.h"

#include <algorithm>
#include <array>

namespace
{
constexpr std::int32_t kMoveRoadColumn = kEstabFormationRoadColumn;
// Groups of this size class or larger (1000 men and more) keep to the road.
constexpr std::int32_t kMoveLargestDeployingClass = 4;
// The weight of deploying by who holds the ground: 0 own, 1, 2 the enemy's,
// 3, 4 contested.
constexpr std::array<CPodFloat, 5> kMoveControlWeights = {CPodFloat(0), CPodFloat(0.05), CPodFloat(2),
                                                          CPodFloat(0.2), CPodFloat(1)};
constexpr std::int32_t kMoveRoutePointsAhead = 20;
// Taken off the finished weight, so anything up to 0.33 is cut to zero before the draw.
constexpr CPodFloat kMoveWeightThreshold = CPodFloat(0.33);
constexpr std::int32_t kMoveCriterionCode = AllocationCriterion::kCodeMove;
constexpr std::int32_t kMoveBossEstimateMode = 2;
constexpr std::int32_t kMoveBossEstimateValue1 = 2;
constexpr std::int32_t kMoveBossEstimateValue2 = 16;
// A bridge to rebuild before the move costs a day.
constexpr FPDuration kMoveRebuildDelay = FPDuration::FromMinutes(1440);
constexpr std::int32_t kMoveWheeled = 5;
// The boss tasks' estimates lead up the chain of command; a chain from a
// damaged file could lead round in a circle.
constexpr std::int32_t kMoveMaxBossDepth = ScenMissionPlan::kMaxPlanDepth;

CPodFloat MoveControlWeight(const ScenSide& side, const FPPoint<std::int32_t>& point, std::int32_t radius)
{
    const std::int32_t control = side.GetDominantControlAround(point, radius);
    // A control value outside the table, such as -1 or 5, weighs nothing instead of indexing past
    // the array.
    if (control < 0 || control >= static_cast<std::int32_t>(kMoveControlWeights.size()))
        return CPodFloat();
    return kMoveControlWeights[static_cast<std::size_t>(control)];
}

// The weight of deploying from the ground the move crosses: the mean over
// the first route points (as many as the formation is long, and 20 more),
// or the ground around the force without a route.
CPodFloat MoveGroundWeight(ScenTask& task, const ScenRealForce& force, const ScenSide& side)
{
    // Refreshed before HasRoute is asked, so that the weight rests on the current route.
    task.UpdateRoute(false);
    if (task.HasRoute()) {
        const CPodVector<FPPoint<std::int32_t>>& points = task.GetRoutePoints();
        std::int32_t extent = 0;
        const MapTerrainTable* terrain = ScenScenario::GetTerrainTable();
        const ScenForceFormation* formation = task.GetForceFormation();
        // The step test guards the division. A forward extent of 1200 with a step of 100 gives 600
        // / 100 = 6 points, so 26 are looked at, or 15 if the route has no more.
        if (formation != nullptr && terrain != nullptr && terrain->GetAverageCellStep() > 0)
            extent = (formation->GetForwardExtent() / 2) / terrain->GetAverageCellStep();
        const std::int32_t count = std::min(static_cast<std::int32_t>(points.size()), extent + kMoveRoutePointsAhead);
        // A route without points falls through to the ground around the force, which also avoids
        // dividing by zero.
        if (count > 0) {
            CPodFloat sum;
            for (std::int32_t i = 0; i < count; ++i)
                sum += MoveControlWeight(side, points[static_cast<std::size_t>(i)], task.GetFrontage());
            // With 20 points, 5 under control value 2 and 15 under value 0, the mean is 10 / 20 =
            // 0.5.
            return sum / count;
        }
    }
    return MoveControlWeight(side, force.GetLocation(), force.GetRadius());
}

FPDuration MoveTimeLeft(FPDateTime end, FPDateTime now)
{
    // An end already past gives zero time, not a negative span.
    return end > now ? end - now : FPDuration();
}
} // namespace

PlanMove* PlanMove::GetInstance()
{
    return GetSingleton<PlanMove>();
}

PlanMove::~PlanMove() = default;

std::int32_t PlanMove::ChooseFormationType(ScenTask& task, ScenTaskSituation* situation,
                                           std::int32_t presentFormation, bool excludePresent, CPodFloat factor1,
                                           CPodFloat factor2, CPodFloat factor3, CPodFloat factor4,
                                           CPodFloat factor5, bool bearingGiven, CPodFloat threatBearing)
{
    ScenRealForce* force = task.GetForce();
    ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    const ScenSide* side = force != nullptr ? force->GetSide() : nullptr;
    // Road column is the fallback whenever the move cannot be judged.
    if (force == nullptr || scenario == nullptr || side == nullptr)
        return kMoveRoadColumn;
    const ScenForceGroupValues* values = task.GetForceGroupValues(false);
    const ScenWeatherRegion* region = scenario->GetWeatherRegion().Get();
    const bool dark = region != nullptr && region->IsDarkAt(scenario->GetCurrentTime());
    // These early answers come before MoveGroundWeight, which would update the task's route.
    // Without a weather region it does not count as dark.
    if (values != nullptr && values->IsMotorised(false) && dark)
        return kMoveRoadColumn;
    // With no group values the size class is taken for 0 men.
    const std::int32_t personnel = values != nullptr ? values->personnel : 0;
    if (GetForceSizeClass(personnel) <= kMoveLargestDeployingClass)
        return kMoveRoadColumn;

    CPodFloat weight = MoveGroundWeight(task, *force, *side);
    const ScenCommander* commander = force->GetCommander();
    // A force without a commander is treated as having an aggression of 0.5.
    const CPodFloat aggression = commander != nullptr ? commander->GetAggression() : CPodFloat(0.5);
    weight = weight * CPodFloatLerp(aggression, CPodFloat(0.5), CPodFloat(2), 1);

    // The caller's situation takes precedence over the task's own, and the same one is passed on
    // to the base choice so that both steps judge alike.
    ScenTaskSituation& judged = situation != nullptr ? *situation : task.GetSituation(true);
    const CPodFloat ratio = judged.strengthRatio;
    if (ratio > CPodFloat(3)) {
        // Measures how far the odds exceed 3, capped at 1: a ratio of 8 gives 0.5, and 13 or more
        // gives 1.
        const CPodFloat excess = std::min(CPodFloat(1), (ratio - CPodFloat(3)) / 10);
        weight = weight * CPodFloatLerp(excess, CPodFloat(0.5), CPodFloat(1), 1);
    }
    if (task.HasHHour())
        weight = weight * CPodFloat(0.5);
    // The situation's time pressure is an H-hour still ahead.
    if (judged.IsGroupAlerted() || judged.IsForceAlerted() || judged.troubleScore > CPodFloat() ||
        (ratio < CPodFloat(2) && !judged.hHourAhead))
        weight = std::max(CPodFloat(0.5), weight * (CPodFloat(1) + judged.troubleScore) * CPodFloat(2));
    // A troubled move has just been raised to at least 0.5, so at least 0.17 is left of it. A
    // weight of 0.4 with a trouble score of 0.5 became 1.2 and ends at 0.87, while a quiet 0.2
    // ends at 0.
    weight = std::max(CPodFloat(), weight - kMoveWeightThreshold);

    // The larger the weight, the fewer draws end in road column. Because of the draw, two calls
    // with the same input can give different answers.
    if (Random() > weight)
        return kMoveRoadColumn;
    // The draw has gone against road column, so a group now in that formation has its present one
    // excluded even if the caller did not ask for it.
    return PlanDoctrine::ChooseFormationType(task, &judged, presentFormation,
                                             excludePresent || presentFormation == kMoveRoadColumn, factor1, factor2,
                                             factor3, factor4, factor5, bearingGiven, threatBearing);
}

void PlanMove::GetFormationTargets(const ScenTask& task, CPodFloat& target1, CPodFloat& target2, CPodFloat& target3,
                                   CPodFloat& target4, CPodFloat& target5)
{
    target1 = CPodFloat(0.25);
    target2 = CPodFloat(1);
    target3 = CPodFloat(0.67);
    target4 = CPodFloat(20);
    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    const EstabFormationEffects* column = scenario != nullptr ? scenario->GetFormationEffects(kMoveRoadColumn) : nullptr;
    const ScenForceGroupValues* values = task.GetForceGroupValues(false);
    // Without column effects target5 is not written and keeps the caller's value, so callers must
    // set it beforehand. Missing group values count as 0 men.
    if (column != nullptr)
        target5 = column->GetDepthPerUnit(values != nullptr ? values->personnel : 0, task.GetFormationFlag());
}

void PlanMove::GetFactorTable(FactorTable& record, std::int32_t, CPodFloat divisor)
{
    // A zero divisor leaves the value as it is rather than dividing by it.
    const CPodFloat ratio = divisor != CPodFloat() ? record.value / divisor : record.value;
    record.flag = false;
    // Entries 4 and 5 are raised and capped at 1; the others take the plain ratio without a cap. A
    // value of 3 over a divisor of 5 gives 0.6, with 0.9 in entry 4 and 1 in entry 5.
    const std::array<CPodFloat, 7> factors = {
        ratio, ratio, ratio, ratio, std::min(CPodFloat(1), ratio * CPodFloat(1.5)),
        std::min(CPodFloat(1), ratio * CPodFloat(2)), ratio};
    // The entry's number equals its index, so the order of the factors above matters.
    for (std::size_t i = 0; i < factors.size(); ++i)
        record.entries[i] = FactorTable::Entry{static_cast<std::int32_t>(i), factors[i]};
}

FPDuration PlanMove::EstimateTaskDuration(bool& exact, ScenTask& task, std::int32_t, std::int32_t, std::int32_t,
                                          const ScenForceGroupValues* values, ScenTask* otherTask)
{
    // Starts the climb through the boss tasks at depth 0; the mode and the two values play no part
    // in a move.
    return EstimateMoveDuration(exact, task, values, otherTask, 0);
}

// Tries the cheap answers first: no distance to cover, then the boss task's time. After that it
// adds up rout, travel, preparation and bridge time over a route. Zero also stands for no
// estimate, so a caller cannot tell a failure from a move already completed.
FPDuration PlanMove::EstimateMoveDuration(bool& exact, ScenTask& task, const ScenForceGroupValues* values,
                                          ScenTask* otherTask, std::int32_t depth)
{
    exact = false;
    ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    ScenRealForce* force = task.GetForce();
    if (scenario == nullptr || force == nullptr)
        return FPDuration();
    const FPDateTime now = scenario->GetCurrentTime();
    ScenMissionPlan* plan = task.GetMissionPlan();
    // The caller's other task comes first, then the plan's mission task; with neither, the
    // reference is null and the boss step is skipped.
    ScenTask* reference = otherTask != nullptr ? otherTask : plan != nullptr ? plan->GetMissionTask() : nullptr;
    const ScenForceGroupValues* group = values != nullptr ? values : task.GetForceGroupValues(false);

    if (task.GetStartPoint() == task.GetLocation())
        return FPDuration();

    // Led through a sub-group of a formation, the move takes what its
    // superior's move takes.
    if (reference != nullptr && plan != nullptr && plan->TestTaskFlag(reference)) {
        ScenTask* boss = plan->GetBossTask();
        if (boss != nullptr && boss->GetMissionPlan() != nullptr) {
            // At the depth limit the climb stops, and the time left until the objective's end is
            // used instead.
            if (depth < kMoveMaxBossDepth) {
                bool bossExact = false;
                // The null arguments make the boss task use its own group values and its own
                // plan's mission. Its exact flag is dropped, so exact stays false for the caller.
                const FPDuration bossDuration = EstimateMoveDuration(bossExact, *boss, nullptr, nullptr, depth + 1);
                // Zero means the boss gave no estimate, so the objective's end decides: at 10:00
                // an end of 14:00 gives four hours.
                if (bossDuration > FPDuration())
                    return bossDuration;
            }
            const ScenTask* objective = plan->GetObjectiveTask();
            return objective != nullptr ? MoveTimeLeft(objective->GetEndTime(), now) : FPDuration();
        }
        return MoveTimeLeft(reference->GetEndTime(), now);
    }
    // Tested after the boss step because a borrowed duration needs no group values.
    if (group == nullptr)
        return FPDuration();

    // Stays zero unless the force is in one of the four statuses below; each recovery status is
    // estimated with the same kind as its partner.
    FPDuration rout;
    switch (force->GetRoutStatus()) {
    case kScenRoutRetreating:
    case kScenRoutRetreatRecovery: force->EstimateRoutDuration(rout, kScenRoutRetreating, CPodFloat()); break;
    case kScenRoutRouting:
    case kScenRoutRoutRecovery: force->EstimateRoutDuration(rout, kScenRoutRouting, CPodFloat()); break;
    default: break;
    }

    FPRouteOutput route;
    task.GetRoute().GetRouteAhead(route, 0);
    FPDuration preparation;
    FPDuration rebuild;
    // Preparation and rebuild time are charged when a route has to be planned here. A task that
    // still has route points ahead leaves both at zero and exact at false.
    if (route.GetPointCount() == 0) {
        FPPoint<std::int32_t> destination = FPNullPoint;
        if (const ScenTask* objective = plan != nullptr ? plan->GetObjectiveTask() : nullptr)
            destination = objective->GetLocation();
        FPPoint<std::int32_t> missionLocation = FPNullPoint;
        bool waiting = false;
        const bool atMission = force->FindMissionLocation(missionLocation, waiting, nullptr, nullptr, false, false) &&
                               missionLocation != FPNullPoint;
        // A mission location that was found overrides the objective's location, and it also
        // decides which of the two route searches runs.
        if (atMission)
            destination = missionLocation;
        preparation = GetDurationForForceSize(force->GetService(), *group, CPodFloat(1));
        const ScenForceGroup* taskGroup = task.GetForceGroup();
        const bool mustRebuild = taskGroup != nullptr && MustRebuildBridge(*taskGroup, destination);
        bool found = false;
        if (atMission) {
            found = PlanTaskRouteAroundEnemies(task, plan, destination, route, &task);
        } else if (taskGroup != nullptr && task.GetWaypointCount() > 0) {
            // This search runs from the start point through the waypoints in their order. The
            // destination is not part of the request; here it serves the bridge check alone.
            RouteAlongWaypointsRequest request;
            const std::int32_t routeType = task.GetRouteType();
            request.searchMode = ScenTask::GetPathSearchMode(routeType);
            request.forceGroup = task.GetForceGroup();
            request.output = &route;
            request.start = task.GetStartPoint();
            for (const FPPoint<std::int32_t>& waypoint : task.GetWaypoints())
                request.waypoints.push_back(waypoint);
            request.threatWeight = task.GetThreatWeight(routeType);
            request.covered = IsCoveredRouteType(routeType) ? 1 : 0;
            request.secondWeight = CPodFloat(1);
            found = PlanRouteAlongWaypoints(request);
        }
        // A search that succeeds with no points counts as a failure. Returning here leaves the
        // task's stored route and the exact flag untouched.
        if (!found || route.GetPointCount() == 0)
            return FPDuration();
        if (mustRebuild) {
            // The one place where exact becomes true.
            exact = true;
            rebuild = kMoveRebuildDelay;
        }
        // Stored by design: the move goes the way it was timed on.
        task.SetRoute(route);
    }

    const std::int32_t moveRate = task.GetMoveRate();
    // A first travel time fixes the window over which the move rate is then estimated. With now at
    // 08:00, a reference start of 10:00 and a raw time of six hours, the window is 10:00 to 16:00,
    // or to 14:00 if the scenario ends then.
    const FPDuration raw = EstimateRouteTravelTime(*group, moveRate, route);
    const FPDateTime startAt = reference != nullptr ? reference->GetStartAtTime() : FPZeroDateTime;
    const FPDateTime from = std::max(now, startAt);
    const FPDateTime to = std::min(scenario->GetEndTime(), from + raw);
    const CPodFloat speed =
        EstimateForceGroupMoveRate(*group, CPodFloat(1), moveRate, task.GetFormationType(), from, to);
    // The wait until the reference's start is not included. Five hours of travel, half an hour of
    // preparation and a bridge to rebuild come to 29.5 hours.
    return rout + route.GetTravelTime(speed) + preparation + rebuild;
}

FPDuration PlanMove::EstimateTotalTaskDuration(bool& exact, ScenTask& task, std::int32_t, bool noStartDelay,
                                               std::int32_t startDelayMode, FPDateTime start, std::int32_t mode,
                                               std::int32_t value1, std::int32_t value2,
                                               const ScenForceGroupValues* values, ScenTask* otherTask)
{
    const ScenForceGroupValues* group = values != nullptr ? values : task.GetForceGroupValues(false);
    FPDuration duration = EstimateTaskDuration(exact, task, mode, value1, value2, group, otherTask);
    // The lead time is added even when the move itself was estimated at zero.
    if (!noStartDelay)
        duration += task.EstimateLeadTime(start, startDelayMode, FPZeroDateTime, nullptr);
    return duration;
}

void PlanMove::AddAllocationCriteria(std::vector<AllocationCriterion>& criteria, std::int32_t)
{
    // An existing move criterion is changed in place and the search stops there, so repeated calls
    // do not add a second one.
    for (AllocationCriterion& criterion : criteria)
        if (criterion.code == kMoveCriterionCode) {
            criterion.value = AllocationCriterion::kWanted;
            return;
        }
    AllocationCriterion criterion;
    criterion.code = kMoveCriterionCode;
    criterion.value = AllocationCriterion::kWanted;
    criteria.push_back(criterion);
}

std::int32_t PlanMove::GetMoveSpacing(const ScenForceGroupValues& values, bool exact, std::int32_t formationType)
{
    const MapTerrainTable* terrain = ScenScenario::GetTerrainTable();
    const std::int32_t step = terrain != nullptr ? terrain->GetAverageCellStep() : 0;
    // A step of 100 gives a range of 2000 to 4000 for movement type 5 and 1000 to 2000 for the
    // others. Without terrain the step is 0 and so is the spacing.
    const std::int32_t low = (values.GetMovementType() == kMoveWheeled ? 20 : 10) * step;
    const std::int32_t high = 2 * low;
    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    const EstabFormationEffects* effects =
        scenario != nullptr ? scenario->GetFormationEffects(formationType) : nullptr;
    // These values stand when there are no formation effects; a road column keeps the frontage of
    // 20 in either case.
    std::int32_t frontage = 20;
    std::int32_t depth = 0;
    if (effects != nullptr) {
        if (formationType != kMoveRoadColumn)
            frontage = effects->GetFrontage(values.personnel, exact).ToInt();
        depth = effects->GetDepth(values.personnel, exact).ToInt();
    }
    // A road column counts its full depth, other formations half.
    const std::int32_t divisor = formationType == kMoveRoadColumn ? 1 : 2;
    // With limits of 1000 and 2000, a frontage of 900 and a depth of 3000 give max(450, 1500) =
    // 1500; a road column of that depth gives 3000, cut to 2000. The clamp needs low not above
    // high, which holds while the step is not negative.
    return std::clamp(std::max(frontage / 2, depth / divisor), low, high);
}
