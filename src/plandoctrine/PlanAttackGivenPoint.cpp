// An attack through the forming-up point its mission names.

#include "plandoctrine/PlanAttack.h"

#include "allocation/EstimateForceGroupMoveRate.h"
#include "allocation/GetFormationFrontageDepth.h"
#include "allocation/OperationTiming.h"
#include "estab/EstabForce.h"
#include "forcegroups/ScenForceGroupValues.h"
#include "forces/ScenRealForce.h"
#include "foundation/FPPolarCoord.h"
#include "foundation/GridLoc.h"
#include "intel/FPRouteOutput.h"
#include "intel/MapReachableSearch.h"
#include "intel/RouteAlongWaypoints.h"
#include "intel/ScenSideIntel.h"
#include "map/MapTerrainTable.h"
#include "plandoctrine/AttackOption.h"
#include "planning/ScenMissionPlan.h"
#include "scenario/ScenScenario.h"
#include "scenario/ScenSide.h"
#include "tasks/ScenTask.h"
#include "tasks/TaskEnumerations.h"

#include <algorithm>

namespace
{
// Times are counted in whole minutes with the last one included, hence the minute added or taken
// off in the sums below.
const FPDuration kGivenMinute = FPDuration::FromMinutes(1);
// The shortest window an assault needs, its shortest duration and the
// margin added to every shortfall.
const FPDuration kGivenAssaultWindow = FPDuration::FromMinutes(15);
// The walk into a forming-up point within close range.
const FPDuration kGivenShortWalk = FPDuration::FromMinutes(5);
// How far short of the objective the assault starts when the forming-up point is the objective
// itself.
constexpr std::int32_t kGivenOffset = 100;
constexpr CPodFloat kGivenHalfTurn = CPodFloat(3.14159265);
constexpr std::int32_t kGivenThreatFormation = 8;
constexpr std::int32_t kGivenPeak = 90;
// Added to a diagonal cell step when testing whether the forming-up point lies apart from the
// objective.
constexpr std::int32_t kGivenSlack = 10;
constexpr std::int32_t kGivenReorgMode = 2;
constexpr std::int32_t kGivenBriefingTable = 2;
constexpr std::int32_t kGivenArmoured = 1;
// Stands in for the caller's factor when PlanApproachLeg works out the approach speed.
constexpr CPodFloat kGivenApproachShare = CPodFloat(0.67);

// Works in 64 bits and rounds down, so a small number with a small factor can come out as 0.
std::int32_t GivenScaleWhole(std::int32_t n, CPodFloat f)
{
    return static_cast<std::int32_t>((static_cast<std::int64_t>(n) * f.GetRaw()) >> CPodFloat::kFractionBits);
}

FPPoint<std::int32_t> GivenOffsetPoint(const FPPoint<std::int32_t>& from, CPodFloat bearing, std::int32_t distance)
{
    const FPPoint<std::int32_t> offset(FPPolarCoord<std::int32_t>(bearing, distance));
    return {from.x + offset.x, from.y + offset.y};
}
} // namespace

// Distances of 501 to 1000 give 500 and 1001 to 2000 give 1000; both shorter and longer ones give
// 2000. As a result, a distance is greater than its own radius exactly when it is above 500.
std::int32_t PlanAttack::GetAttackStampRadius(std::int32_t distance)
{
    if (distance > 1000 && distance <= 2000)
        return 1000;
    if (distance > 500 && distance <= 1000)
        return 500;
    return 2000;
}

// Fills in the part of the request that depends on whether the approach is to avoid the
// objective's surroundings. The request keeps only a pointer to the grid, so the grid must stay as
// prepared until the search has run.
void PlanAttack::SetUpApproachSearch(RouteAlongWaypointsRequest& request, ScenSide* side, std::int32_t routeType,
                                     bool awayFromObjective, std::int32_t radius)
{
    if (awayFromObjective) {
        std::vector<FPPoint<std::int32_t>> points;
        request.searchMode = 0;
        request.covered = routeType == RouteType::kSafest ? 1 : 0;
        // The quickest route leaves the threat weight at its default; the other route types weigh
        // threat at 2.
        request.threatWeight = routeType == RouteType::kQuickest ? CPodFloat() : CPodFloat(2);
        request.avoidanceGrid = &PrepareAttackGrid(side, radius, points);
    } else {
        // Close to the objective there is no grid to avoid, and the route type makes no
        // difference.
        request.searchMode = 2;
        request.covered = 0;
        request.threatWeight = CPodFloat();
        request.avoidanceGrid = nullptr;
    }
}

// Fills the option step by step: forming up, approach, assault route, then times and totals. The
// result is an abandon reason, kNotAbandoned on success. Later steps read back what earlier ones
// stored in the option, so their order matters. The route type is read from the option and must be
// set before the call.
std::int32_t PlanAttack::PlanOptionThroughGivenPoint(ScenMissionPlan& plan, AttackOption& option, FPDateTime earliest,
                                                     FPDateTime latest, CPodFloat factor)
{
    ScenRealForce* subject = plan.GetPlanSubject();
    ScenTask* mission = plan.GetMissionTask();
    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    MapTerrainTable* terrain = ScenScenario::GetTerrainTable();
    const ScenForceGroupValues* values = mission != nullptr ? mission->GetForceGroupValues(false) : nullptr;
    const EstabForce* estab = subject != nullptr ? subject->GetEstab() : nullptr;
    // The side and the terrain table may be missing and are tested where they are used; nothing
    // can be planned without the others.
    if (subject == nullptr || mission == nullptr || scenario == nullptr || values == nullptr || estab == nullptr)
        return AbandonReason::kNoValidRoute;
    ScenSide* side = subject->GetSide();
    const FPDateTime hHour = mission->GetHHour();
    const bool waiting = mission->IsWaitingForHHour();
    const FPPoint<std::int32_t> start = subject->GetLocation();
    const FPPoint<std::int32_t> objective = mission->GetLocation();
    const FPPoint<std::int32_t> fup = mission->GetAuxiliaryPoint();
    const std::int32_t rate = mission->GetMoveRate();
    const FPDateTime now = scenario->GetCurrentTime();
    const FPDateTime end = scenario->GetEndTime();

    option.SetStartTime(earliest);
    option.SetFormingUpPoint(fup);
    FPPoint<std::int32_t> assaultStart = fup;
    if (fup == objective) {
        // Forming up on the objective itself: the assault starts a little
        // short of it, on the side away from the threat.
        std::int32_t distance = 0;
        // The distance is only an output the call requires; just the bearing is used.
        const CPodFloat bearing = mission->ComputeFacing(distance, nullptr);
        assaultStart = GivenOffsetPoint(objective, bearing - kGivenHalfTurn, kGivenOffset);
        if (terrain != nullptr) {
            ReachableLocationRequest request;
            request.start = objective;
            // The same choice of variant as for starts at an axis point: 0 on a bridge or ferry, 1
            // elsewhere.
            request.variant = terrain->HasBridgeOrFerryAt(objective) ? 0 : 1;
            FindNearestReachableLocation(*terrain, assaultStart, values->GetMovementType(), request);
        }
    }

    bool exact = false;
    FPDuration reorg;
    // If no doctrine is found for reorganising, the duration stays at its default.
    if (PlanDoctrine* reorgDoctrine = PlanDoctrine::GetDoctrineForForce(TaskType::kReorg, *estab))
        reorg = reorgDoctrine->EstimateTaskDuration(exact, *mission, kGivenReorgMode, rate != 0 ? 1 : 0,
                                                    kGivenBriefingTable, values, nullptr);
    // Must be stored before PlanApproachLeg runs, which reads it to test the time and may replace
    // it.
    option.SetReorgDuration(reorg);

    // The threat at the forming-up point over the time spent there.
    const std::int32_t men = std::max(1, GivenScaleWhole(values->personnel, factor));
    std::int32_t frontage = 0;
    std::int32_t depth = 0;
    GetFormationFrontageDepth(frontage, depth, kGivenThreatFormation, men, mission->GetFormationFlag());
    // The larger of the two dimensions, so that the threat lookup covers the formation whichever
    // way it faces.
    const std::int32_t size = std::max(frontage, depth);
    std::int32_t threat = 0;
    if (side != nullptr)
        threat = values->GetCompositionClass() == kGivenArmoured
                     ? side->GetSideIntel().GetCoverWeightedLayer21Max(GridLoc(fup), size)
                     : side->GetSideIntel().GetCoverWeightedLayer20Max(GridLoc(fup), size);
    // Threat times minutes, multiplied in 64 bits and capped: 100,000,000 over 30 minutes would
    // not fit in 32 bits. It uses the duration as first estimated, before the last stretch or a
    // wait for the H-hour changes it.
    option.SetFormingUpThreat(static_cast<std::int32_t>(
        std::min<std::int64_t>(INT32_MAX, static_cast<std::int64_t>(threat) * reorg.GetMinutes())));

    option.SetOrdersDuration(GetDurationForForceSize(subject->GetService(), *values, CPodFloat(1)));

    const std::int32_t closeRange = GetCloseRange(fup, values->personnel);
    // The part of the way that counts as forming up, never more than the way there is.
    const std::int32_t nearDistance = std::min(start.DistanceTo(fup), closeRange);
    FPDuration lastStretch;
    // Near enough to need no approach leg: the approach is zero, and the short walk is added to
    // forming up. A force already on the point walks nothing.
    if (IsWithinCloseRange(start, fup, values->personnel, false)) {
        option.SetApproachDuration(FPDuration());
        option.SetApproachThreat(0);
        if (nearDistance != 0)
            lastStretch = EstimateMoveDuration(*values, rate, nearDistance) + kGivenShortWalk;
    } else if (!PlanApproachLeg(plan, option, earliest, latest, factor)) {
        // A rejected option still gets a total, made up of whatever durations it holds by now.
        option.SetTotalDuration(option.GetAssaultDuration() + option.GetReorgDuration() +
                                option.GetApproachDuration() + option.GetOrdersDuration());
        return option.GetRejectReason();
    } else {
        // The last cells into the point are walked as part of forming up.
        const FPRouteOutput& approach = option.GetApproachRoute();
        const FPDuration travel = EstimateRouteTravelTime(*values, rate, approach);
        const FPDateTime departure = std::max(now, mission->GetStartAtTime());
        // The first travel estimate serves only to mark out the period over which the speed is
        // worked out. That period stops at the scenario's end.
        const FPDateTime arrival = std::min(end, departure + travel);
        const CPodFloat speed = EstimateForceGroupMoveRate(*values, factor, rate, 1, departure, arrival);
        const std::int32_t last = approach.GetPointCount() - 1;
        // Never below 1, because it divides the distance below.
        const std::int32_t step = terrain != nullptr ? std::max(1, terrain->GetAverageCellStep()) : 1;
        // With 400 to go, a step of 100 and a last index of 20, this gives 4 cells, so the stretch
        // begins at index 16. A short route limits it to the cells it has.
        const std::int32_t cells = std::min(nearDistance / step, last);
        const std::int32_t from = std::max(0, last - cells);
        // Capped at the approach duration, so that the subtraction below cannot go under zero.
        lastStretch = std::min(approach.GetPartialTravelTime(speed, from, true, false), option.GetApproachDuration());
        option.SetApproachDuration(option.GetApproachDuration() - lastStretch);
    }
    // After an approach leg this moves time from one phase to the other and leaves their sum
    // unchanged. The value is read from the option again because PlanApproachLeg may have replaced
    // it.
    option.SetReorgDuration(option.GetReorgDuration() + lastStretch);

    // Starts at assaultStart, which differs from the forming-up point when that point is the
    // objective.
    if (!PlanRouteFromPoint(*mission, option.GetAssaultRoute(), assaultStart))
        return AbandonReason::kNoValidRoute;

    FPDateTime assaultTime;
    // An awaited H-hour fixes the assault time, whatever the phases before it add up to.
    if (waiting)
        assaultTime = hHour;
    else if (option.GetApproachDuration() > FPDuration())
        assaultTime = option.GetApproachTime() + option.GetOrdersDuration() + option.GetApproachDuration() +
                      option.GetReorgDuration();
    else
        assaultTime = earliest + option.GetReorgDuration();
    option.SetAssaultTime(assaultTime);

    if (!(assaultTime < latest)) {
        // An assault time 10 minutes after the latest gives 10 + 1 + 15 + 15 = 41 minutes: the
        // overrun, the minute that counts, a window and the margin.
        option.SetTimeShortfall((assaultTime - latest) + kGivenMinute + kGivenAssaultWindow + kGivenAssaultWindow);
        return AbandonReason::kLackOfTime;
    }
    // The latest minute itself counts. An assault 9 minutes before it has a window of 10, which is
    // 5 too few, and the shortfall becomes 5 + 15 = 20 minutes.
    const FPDuration window = (latest - assaultTime) + kGivenMinute;
    if (window < kGivenAssaultWindow) {
        option.SetTimeShortfall((kGivenAssaultWindow - window) + kGivenAssaultWindow);
        return AbandonReason::kLackOfTime;
    }

    const FPRouteOutput& assault = option.GetAssaultRoute();
    // The assault is timed at rate 1 and not at the mission's own move rate.
    const FPDuration travel = EstimateRouteTravelTime(*values, 1, assault);
    const CPodFloat speed =
        EstimateForceGroupMoveRate(*values, factor, 1, 2, assaultTime, std::min(end, assaultTime + travel));
    // The check above guarantees that the window is no shorter than the least duration; std::clamp
    // is undefined if its bounds are the wrong way round.
    option.SetAssaultDuration(std::clamp(assault.GetTravelTime(speed), kGivenAssaultWindow, window));

    option.SetAssaultThreat(assault.GetThreatSum());
    option.SetIndex(0);
    // Added up last, once all three phases have stored their threat.
    option.SetTotalThreat(option.GetAssaultThreat() + option.GetFormingUpThreat() + option.GetApproachThreat());
    option.SetTotalDuration(option.GetAssaultDuration() + option.GetReorgDuration() + option.GetApproachDuration() +
                            option.GetOrdersDuration());
    return AbandonReason::kNotAbandoned;
}

// Plans the way to the forming-up point and tests it against the time allowed. It needs the
// option's forming-up point, route type and reorganising duration. On failure it marks the option
// rejected with a reason and returns false; on success it stores the approach and adjusts the time
// for forming up.
bool PlanAttack::PlanApproachLeg(ScenMissionPlan& plan, AttackOption& option, FPDateTime earliest, FPDateTime latest,
                                 CPodFloat factor)
{
    ScenRealForce* subject = plan.GetPlanSubject();
    ScenTask* mission = plan.GetMissionTask();
    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    const MapTerrainTable* terrain = ScenScenario::GetTerrainTable();
    ScenForceGroup* group = mission != nullptr ? mission->GetForceGroup() : nullptr;
    const ScenForceGroupValues* values = mission != nullptr ? mission->GetForceGroupValues(false) : nullptr;
    if (subject == nullptr || mission == nullptr || scenario == nullptr || group == nullptr || values == nullptr) {
        option.SetRejected(true);
        option.SetRejectReason(AbandonReason::kNoValidRoute);
        return false;
    }
    const FPPoint<std::int32_t> start = subject->GetLocation();
    const FPPoint<std::int32_t> objective = mission->GetLocation();
    const FPDateTime hHour = mission->GetHHour();
    const bool waiting = mission->IsWaitingForHHour();
    const std::int32_t rate = mission->GetMoveRate();
    const FPDateTime now = scenario->GetCurrentTime();
    const FPDateTime end = scenario->GetEndTime();
    const FPPoint<std::int32_t> fup = option.GetFormingUpPoint();

    const FPDuration ordersTime = GetDurationForForceSize(subject->GetService(), *values, CPodFloat(1));
    const FPDuration prepTime = subject->EstimateTaskTime(group, factor, true);

    const std::int32_t routeType = option.GetRouteType();
    // Measured to the objective, not to the forming-up point, because the radius is meant for the
    // ground around the objective.
    const std::int32_t distance = start.DistanceTo(objective);
    const std::int32_t radius = GetAttackStampRadius(distance);
    const std::int32_t diagonal = terrain != nullptr ? terrain->GetDiagonalCellStep() : 0;

    RouteAlongWaypointsRequest request;
    request.forceGroup = group;
    // The search writes straight into the option's route, which is read back below.
    request.output = &option.GetApproachRoute();
    request.start = start;
    request.waypoints = {fup};
    request.secondWeight = CPodFloat(1);
    // The grid is used only if the forming-up point lies clearly apart from the objective and the
    // force starts outside the radius. With a diagonal step of 141 the point must be more than 151
    // away.
    SetUpApproachSearch(request, subject->GetSide(), routeType,
                        fup.DistanceTo(objective) > diagonal + kGivenSlack && distance > radius, radius);
    if (!PlanRouteAlongWaypoints(request)) {
        option.SetRejected(true);
        option.SetRejectReason(AbandonReason::kNoValidRoute);
        return false;
    }

    const FPRouteOutput& approach = option.GetApproachRoute();
    const FPDuration travel = EstimateRouteTravelTime(*values, rate, approach);
    const FPDateTime departure = std::max(now, mission->GetStartAtTime());
    const FPDateTime arrival = std::min(end, departure + travel);
    const CPodFloat speed = EstimateForceGroupMoveRate(*values, kGivenApproachShare, rate, 1, departure, arrival);
    // The approach covers preparation and orders as well as the march, so it is longer than the
    // travel time of the route.
    option.SetApproachDuration(prepTime + ordersTime + approach.GetTravelTime(speed));
    option.SetApproachTime(earliest);

    // The last minute of the approach, when the force stands at the point.
    const FPDateTime arrived = earliest + option.GetApproachDuration() - kGivenMinute;
    // The earliest end of a shortest assault: arrival, forming up and the least window.
    const FPDateTime formedUp = arrived + option.GetReorgDuration() + kGivenAssaultWindow;
    const bool afterHHour = waiting && hHour < arrived;
    // With an earliest time of 06:00 and an approach of 120 minutes the force has arrived at
    // 07:59. Forming up for 30 minutes and the window lead to 08:44; against a latest time of
    // 08:30 that is 14 minutes over, and the shortfall is 29 with the margin.
    if (formedUp > latest || afterHHour) {
        option.SetRejected(true);
        option.SetRejectReason(AbandonReason::kLackOfTime);
        // If both limits are missed, the delay past the H-hour is the one reported.
        option.SetTimeShortfall((afterHHour ? arrived - hHour : formedUp - latest) + kGivenAssaultWindow);
        return false;
    }

    // Forming up fills the time to the H-hour while one is awaited; without
    // one there is no time to form up when the assault must follow at once.
    FPDuration formingUp = option.GetReorgDuration();
    // Arrived at 07:59 with an H-hour of 09:00 leaves 60 minutes, counted from 08:00. An H-hour no
    // later than the minute after arrival leaves none.
    if (waiting)
        formingUp = hHour > arrived + kGivenMinute ? hHour - (arrived + kGivenMinute) : FPDuration();
    else if (!(latest - arrived > kGivenAssaultWindow))
        formingUp = FPDuration();
    if (formingUp == FPDuration()) {
        // The forming-up time is left unset here, as no such phase takes place.
        option.SetReorgDuration(FPDuration());
    } else {
        option.SetFormingUpTime(arrived + kGivenMinute);
        option.SetReorgDuration(formingUp);
    }
    option.SetApproachThreat(approach.GetSecondThreatSum());
    return true;
}
