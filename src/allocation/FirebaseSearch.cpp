/*
 * Decides whether a firebase's guns must react to the enemy, and where they should go.
 * PlaceFirebase ties the steps together: AssessBlockingNeed fills a BlockingNeed with distances, a
 * must-move flag and a lead time, and ChooseBlockingPosition turns these into a site by ranking
 * candidates, planning a route to them and comparing travel times with the lead.
 * CollectThreatPoints derives from the plan the kind of points both steps measure against. A true
 * result from PlaceFirebase with the null point as position means that a reaction is needed but no
 * site was found.
 */
#include "allocation/FirebaseSearch.h"

#include "allocation/EstimateForceGroupMoveRate.h"
#include "allocation/OperationTiming.h"
#include "allocation/PlanningSortOrders.h"
#include "allocation/PositionSelection.h"
#include "forcegroups/ScenForceGroup.h"
#include "forcegroups/ScenForceGroupValues.h"
#include "forces/ScenForceTypes.h"
#include "forces/ScenRealForce.h"
#include "foundation/Random.h"
#include "intel/FPRouteOutput.h"
#include "intel/RouteAlongWaypoints.h"
#include "intel/RouteAvoidanceGrid.h"
#include "map/MapTerrainTable.h"
#include "plandoctrine/ForceRequirement.h"
#include "planning/ScenMissionPlan.h"
#include "scenario/RearSiteCandidate.h"
#include "scenario/ScenScenario.h"
#include "scenario/ScenSide.h"
#include "tasks/ScenTask.h"
#include "tasks/ScenTaskSituation.h"
#include "tasks/TaskEnumerations.h"

#include <algorithm>
#include <memory>

namespace
{
using BlockingPoint = FPPoint<std::int32_t>;

constexpr std::size_t kThreatPointsLong = 5;
constexpr std::size_t kThreatPointsShort = 3;
// A firebase's plan role.
constexpr std::int32_t kBlockingFirebaseRole = 0;
constexpr std::int32_t kBlockingInSitu = 10;
// Control values of ground the enemy holds (2) or contests (3).
constexpr std::int32_t kBlockingEnemyHeld = 2;
constexpr std::int32_t kBlockingContested = 3;
constexpr std::int32_t kBlockingNobodysGround = 0;
// Guns react to a threat within this reach beyond half their range.
constexpr std::int32_t kBlockingCloseMargin = 500;
constexpr std::int32_t kBlockingMinReaction = 1500;
// The guns' own strength over this is the threat they shrug off.
constexpr std::int32_t kBlockingStrengthShare = 20;
constexpr std::int32_t kBlockingEnemyNear = 3000;
constexpr std::int32_t kBlockingContactMinutes = 10;
constexpr std::int32_t kBlockingLeadMargin = 30;
constexpr std::int32_t kBlockingMinLead = 15;
// The route search that keeps away from listed ground, and its weights.
constexpr std::int32_t kBlockingRouteMode = 3;
const CPodFloat kBlockingThreatWeight(2);
constexpr std::int32_t kBlockingAvoidBeyond = 2500;
constexpr std::int32_t kBlockingAvoidRadius = 2000;
constexpr std::int32_t kBlockingAvoidStrength = 90;
constexpr std::int32_t kBlockingMaxRoutes = 25;
// A threat on the route's first kilometre rules the site out.
constexpr std::int32_t kBlockingThreatFreeStretch = 1000;
constexpr std::int32_t kBlockingWideSearch = 1000;
// Longer than any game: 126 years of minutes.
constexpr std::uint32_t kBlockingNoTime = 66225600;
constexpr std::int32_t kBlockingDeployed = 2;
constexpr std::int32_t kBlockingSiteRadius = 500;

// A group without a head yields no values, so callers need only the one null test.
const ScenForceGroupValues* BlockingValuesOf(ScenForceGroup& group)
{
    return group.HasHead() ? group.GetValues(false) : nullptr;
}

FPDateTime BlockingNow()
{
    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    return scenario != nullptr ? scenario->GetCurrentTime() : FPZeroDateTime;
}

// Whether the enemy holds or contests the ground.
bool IsEnemyGround(std::int32_t control)
{
    return control == kBlockingEnemyHeld || control == kBlockingContested;
}

// The time the guns have before the task they cover starts, less half an
// hour when that leaves more; never under a quarter of an hour.
FPDuration EstimateBlockingLeadTime(ScenMissionPlan& plan, ScenRealForce& head, const ScenForceGroupValues& values,
                                    ScenTask& task, FPDateTime now)
{
    // The task's own start, when later than now, is what the guns must beat.
    const FPDuration beforeStart = task.GetStartTime() > now ? task.GetStartTime() - now : FPDuration();
    // The start is preset to now, so if the estimate writes nothing the lead comes out as the
    // minimum of fifteen minutes.
    FPDateTime start = now;
    ScenForceGroup* total = plan.GetTotalForceGroup();
    EstimateTaskStartTime(total, head, values, CPodFloat(1), now + FPDuration(1) + beforeStart, &start, false,
                          head.GetLocation(), FPNullPoint, task.GetLocation(), task.GetHHour());
    const FPDateTime early = start - FPDuration(kBlockingLeadMargin);
    // A start 50 minutes ahead leaves 20 minutes after the margin. A start 25 minutes ahead would
    // leave nothing, so the full 25 are used. A start 5 minutes ahead gives 5, which the minimum
    // below raises to 15.
    const FPDuration lead = early > now ? early - now : start > now ? start - now : FPDuration();
    return std::max(FPDuration(kBlockingMinLead), lead);
}
} // namespace

void CollectThreatPoints(std::vector<BlockingPoint>& points, const ScenMissionPlan& plan, bool shortList)
{
    // The staff's records of the mission's planned tasks: its objective, its
    // mission task and the tasks it lists, each once; the firebases are what
    // covers the points, not a place to cover.
    std::vector<PlanAssessmentRecord> records;
    const auto addRecord = [&records](ScenTask* task) {
        if (task == nullptr || task->GetPlanTaskType() == kBlockingFirebaseRole)
            return;
        for (const PlanAssessmentRecord& record : records)
            if (record.task.Get() == task)
                return;
        PlanAssessmentRecord record;
        record.task = task;
        record.location = task->GetLocation();
        records.push_back(record);
    };
    // The order of these calls matters: the sorts below are stable, so among equally ranked tasks
    // the objective comes before the mission task, and both come before the listed ones.
    addRecord(plan.GetObjectiveTask());
    addRecord(plan.GetMissionTask());
    for (const CPodIDPtr<ScenTask>& entry : plan.GetPlanTasks())
        addRecord(entry.Get());
    // The pointers are taken only once the records are complete, because a growing vector would
    // move its elements and leave them dangling.
    std::vector<const PlanAssessmentRecord*> ranked;
    for (const PlanAssessmentRecord& record : records)
        ranked.push_back(&record);
    if (ranked.size() > 1) {
        if (shortList)
            std::stable_sort(ranked.begin(), ranked.end(), ComparePlanRecordsByRank());
        else
            std::stable_sort(ranked.begin(), ranked.end(), ComparePlanRecordsByScore());
    }
    const std::size_t limit = shortList ? kThreatPointsShort : kThreatPointsLong;
    // The limit counts tasks, not points. A ranked task that has no location still uses up its
    // place, so fewer points than the limit may come out.
    for (std::size_t i = 0; i < ranked.size() && i < limit; ++i) {
        const ScenTask* task = ranked[i]->task.Get();
        // A delaying or withdrawing task with a route is represented by the first point of that
        // route, not by the location of the task.
        const std::int32_t type = task->GetType();
        if ((type == TaskType::kDelay || type == TaskType::kWithdraw) && task->HasRoute() &&
            !task->GetRoutePoints().empty())
            points.push_back(task->GetRoutePoints()[0]);
        else if (ranked[i]->location != FPNullPoint)
            points.push_back(ranked[i]->location);
    }
}

bool AssessBlockingNeed(ScenMissionPlan& plan, ScenForceGroup& group, ScenTask& task,
                        const std::vector<BlockingPoint>& threatPoints, bool computeTiming, CPodFloat bearing,
                        BlockingNeed& need)
{
    // The caller's record is reset first, so nothing from an earlier assessment survives an early
    // return.
    need = BlockingNeed();
    ScenRealForce* head = group.GetHead();
    ScenSide* side = head != nullptr ? head->GetSide() : nullptr;
    const ScenForceGroupValues* values = BlockingValuesOf(group);
    if (head == nullptr || side == nullptr || values == nullptr)
        return false;
    const BlockingPoint here = head->GetLocation();
    // Only a firebase task names a place the guns are meant to hold. For other tasks the target
    // stays null and the threat is judged where the head stands.
    const BlockingPoint target = task.GetPlanTaskType() == kBlockingFirebaseRole ? task.GetLocation() : FPNullPoint;
    const std::int32_t controlHere = side->GetDominantControlAround(here, head->GetFrontage());
    // The 1 used without a target is neither of the two values IsEnemyGround accepts, so a missing
    // target does not cause a reaction by itself.
    const std::int32_t controlTarget =
        target != FPNullPoint ? side->GetDominantControlAround(target, task.GetFrontage()) : 1;
    // A task with this formation type never asks for a reaction, whatever the enemy does.
    if (task.GetFormationType() == kBlockingInSitu)
        return false;
    // No force here carries a byte that holds its reaction back, so no
    // reaction is barred.

    // A quarter and a half of the longest reach are exact in whole metres
    // truncated, as the fixed-point product would give them.
    const std::int32_t rangeMax = values->bombardMaxRangeMax;
    const std::int32_t rangeMin = values->bombardMinRangeMin;
    need.halfRange = rangeMax / 2;
    // Guns reaching from 1000 to 10000 get a half range of 5000, a close limit of 5500 and a
    // reaction range of 2500. Guns reaching only 800, with no higher minimum, get a close limit of
    // 800, as it may not pass their reach, and the reaction range is held at 1500.
    const std::int32_t closeLimit = std::min(rangeMax, need.halfRange + kBlockingCloseMargin);
    need.reactionRange = std::max({rangeMax / 4, rangeMin, kBlockingMinReaction});
    // This return, like the two for the threat below, leaves the must-move flag and the lead time
    // as the reset set them; only the distances are filled in.
    if (IsEnemyGround(controlTarget))
        return true;

    const std::int32_t ownStrength = values->GetAntiPersonnelValue(1, 0);
    // An own strength of 200 gives a threshold of 10: a threat of 12 always causes a reaction, a
    // threat of 4 does so with a chance of 0.4. The minimum of 1 keeps the division below from
    // having a zero divisor.
    const std::int32_t threshold = std::max(1, ownStrength / kBlockingStrengthShare);
    const std::int32_t threat = side->GetInfluenceAt(target != FPNullPoint ? target : here, true, false);
    if (threat != 0) {
        if (threat > threshold)
            return true;
        // One draw: the threat's share of what the guns shrug off.
        if (Random() < CPodFloat(threat) / CPodFloat(threshold))
            return true;
    }
    // Guns that have not yet arrived at their assigned place are not judged further, as the tests
    // below measure from where they stand now.
    if (target != FPNullPoint && !task.IsForceAtLocation())
        return false;

    ScenTask* missionTask = plan.GetMissionTask();
    ScenTask* objectiveTask = plan.GetObjectiveTask();
    ScenTask* situationTask = &task;
    // For these task classes the contact flags are read from the task the head carries out now,
    // while the task passed in takes the place of the mission task. The direct support flag and
    // the threat point below then come from it.
    if (task.GetTaskClass() == 1 || task.GetTaskClass() == 2) {
        if (ScenTask* current = head->GetTask()) {
            situationTask = current;
            if (missionTask != &task)
                missionTask = &task;
        }
    }
    const bool direct = (missionTask != nullptr && missionTask->GetDirectArtySupportFlag()) ||
                        (objectiveTask != nullptr && objectiveTask->GetDirectArtySupportFlag());
    const BlockingPoint threatPoint = direct && missionTask != nullptr
                                          ? missionTask->GetLocation()
                                          : ScenSide::FindNearestRoutePoint(threatPoints, here);
    const CPodFloat facing = threatPoint != here ? BearingCosine(bearing, here, threatPoint) : CPodFloat(1);
    const bool facingAway = facing > CPodFloat();
    const std::int32_t distance = threatPoint != FPNullPoint ? here.DistanceTo(threatPoint) : 0;

    // The search looks one metre past the threshold, so an answer equal to its own limit still
    // counts as not near.
    const bool enemyNear = side->GetDistanceToNearestKnownEnemy(here, kBlockingEnemyNear + 1) <= kBlockingEnemyNear;
    const bool enemyNearOwnGround = enemyNear && controlHere == kBlockingNobodysGround;
    const FPDateTime now = BlockingNow();
    // Both halves are needed: activity in the last ten minutes alone is not enough, nor is a known
    // enemy close by without such activity.
    const bool recentContact = head->GetLatestActivityTime() > now - FPDuration(kBlockingContactMinutes) &&
                               side->IsKnownEnemyWithinRange(here, head->GetRadius() + need.reactionRange);
    const bool alarm = situationTask->GetSituation(false).TestContactFlags();

    const bool react = (facingAway && !enemyNearOwnGround) || alarm || distance < rangeMin ||
                       distance > closeLimit || recentContact;
    if (!react)
        return false;
    need.mustMove = true;
    if (computeTiming) {
        // Given that there is a reaction, these tests leave just one cause for it: the threat lies
        // beyond the close limit but still within the longest reach. With a reach of 10000 and a
        // close limit of 5500, a threat at 7000 makes a move desirable, not compulsory. Changes to
        // the reaction test above must be matched here.
        if (distance <= rangeMax && (!facingAway || enemyNearOwnGround) && !alarm && distance > rangeMin &&
            !recentContact)
            need.mustMove = false;
        need.leadTime = EstimateBlockingLeadTime(plan, *head, *values, task, now);
    }
    return true;
}

BlockingPoint ChooseBlockingPosition(ScenMissionPlan& plan, ScenRealForce& force,
                                     const std::vector<BlockingPoint>& threatPoints, std::int32_t reactionRange,
                                     std::int32_t rangeLimit, CPodFloat bearing, bool mustMove, FPDuration leadTime,
                                     bool computeTiming)
{
    ScenSide* side = force.GetSide();
    MapTerrainTable* terrain = ScenScenario::GetTerrainTable();
    if (side == nullptr || terrain == nullptr)
        return FPNullPoint;
    const BlockingPoint here = force.GetLocation();
    // Both returns after this point clear the group first; a new exit must do the same.
    ScenForceGroup group;
    group.SetRootForce(&force);
    const ScenForceGroupValues* values = BlockingValuesOf(group);

    std::int32_t maxDistance = rangeLimit;
    bool nearThreat = false;
    if (computeTiming) {
        for (const BlockingPoint& point : threatPoints) {
            if (!point.IsFartherThan(here, reactionRange)) {
                nearThreat = true;
                // With a threat already inside the reaction range the first search is kept short.
                // A reaction range of 2500 and a limit of 4500 give 3500. One such point is
                // enough, so the loop stops.
                maxDistance = std::min(rangeLimit, reactionRange + kBlockingWideSearch);
                break;
            }
        }
    }
    std::vector<RearSiteCandidate> candidates;
    side->FindRearSiteCandidates(group, here, threatPoints, reactionRange, maxDistance, bearing, mustMove, candidates);
    // Only a shortened search is repeated, this time with the full limit; without a near threat
    // the first search has already used it.
    if (candidates.empty() && nearThreat)
        side->FindRearSiteCandidates(group, here, threatPoints, reactionRange, rangeLimit, bearing, mustMove,
                                     candidates);
    if (candidates.empty()) {
        group.Clear();
        return FPNullPoint;
    }
    // The loop below takes the first candidate that passes, so this order decides the site. The
    // stable sort keeps equal candidates in the order the search found them.
    std::stable_sort(candidates.begin(), candidates.end());

    BlockingPoint result = FPNullPoint;
    BlockingPoint fastest = FPNullPoint;
    FPDuration fastestTime = FPDuration::FromMinutes(kBlockingNoTime);
    std::int32_t routes = 0;
    const std::int32_t cellStep = terrain->GetAverageCellStep();
    for (const RearSiteCandidate& candidate : candidates) {
        // Staying put needs no route and ends the search; the candidates ranked ahead of it have
        // already been turned down.
        if (candidate.location == here) {
            result = here;
            break;
        }
        // The number of route plans is bounded: each is a full path search.
        if (routes >= kBlockingMaxRoutes)
            break;
        ++routes;
        FPRouteOutput route;
        // Declared outside the condition below because the request holds only a raw pointer to the
        // grid, which must live until the route has been planned.
        std::unique_ptr<RouteAvoidanceGrid> avoid;
        RouteAlongWaypointsRequest request;
        request.searchMode = kBlockingRouteMode;
        request.forceGroup = &group;
        request.output = &route;
        request.start = here;
        request.waypoints.push_back(candidate.location);
        request.threatWeight = kBlockingThreatWeight;
        request.secondWeight = CPodFloat(1);
        // The nearest route point is avoided only when it is more than 2500 away. The avoided
        // circle has a radius of 2000, so the guns never start inside it.
        if (candidate.nearestRoutePoint != FPNullPoint &&
            candidate.nearestRoutePoint.IsFartherThan(here, kBlockingAvoidBeyond)) {
            avoid = std::make_unique<RouteAvoidanceGrid>(terrain->GetColumnCount(), terrain->GetRowCount(),
                                                         terrain->GetCellSize());
            avoid->AddRoute({candidate.nearestRoutePoint}, kBlockingAvoidRadius, kBlockingAvoidStrength);
            request.avoidanceGrid = avoid.get();
        }
        if (!PlanRouteAlongWaypoints(request))
            continue;
        if (route.GetFirstSignificantThreat() != 0 &&
            static_cast<std::int64_t>(route.GetFirstSignificantThreatIndex()) * cellStep > kBlockingThreatFreeStretch)
            continue;
        if (side->IsPathInEnemyControl({route.GetPoints().begin(), route.GetPoints().end()}))
            continue;
        // Without group values the travel time is the huge stand-by value: it meets no ordinary
        // lead time and cannot become the fastest, so the site is then accepted only when there is
        // no deadline.
        const FPDuration travel =
            values != nullptr ? EstimateRouteTravelTime(*values, 1, route) : FPDuration::FromMinutes(kBlockingNoTime);
        if (leadTime > FPDuration() && travel < fastestTime) {
            fastestTime = travel;
            fastest = candidate.location;
        }
        // A lead of zero means no deadline, and the first site that passes is taken. With a lead
        // of 40 minutes and routes of 55, 35 and 20 the second site wins: the ranking counts for
        // more than speed once the time is met.
        if (leadTime == FPDuration() || travel <= leadTime) {
            result = candidate.location;
            break;
        }
    }

    // No site met the deadline. Guns that need not move stay if the first threat point is within
    // their longest reach; otherwise the quickest route found is used, even though it is too slow.
    if (result == FPNullPoint) {
        const std::int32_t rangeMax = values != nullptr ? values->bombardMaxRangeMax : 0;
        if (computeTiming && !mustMove && !threatPoints.empty() && !here.IsFartherThan(threatPoints.front(), rangeMax))
            result = here;
        else if (leadTime > FPDuration() && fastest != FPNullPoint)
            result = fastest;
    }
    // The chosen point is refined into an actual firing position, except for guns that stay where
    // they are and are already deployed, which would otherwise be shifted for nothing.
    if (result != FPNullPoint && (result != here || force.GetDeployment() < kBlockingDeployed)) {
        DeploymentPositionRequest request;
        request.target = result;
        request.group = &group;
        request.taskType = TaskType::kDefend;
        request.missionPlan = &plan;
        request.maxRadius = kBlockingSiteRadius;
        request.chooseRangeByComposition = true;
        result = SelectDeploymentPosition(request);
    }
    group.Clear();
    return result;
}

bool PlaceFirebase(ScenMissionPlan& plan, ScenRealForce& guns, ScenForceGroup& gunGroup, ScenTask& guarded,
                   const std::vector<FPPoint<std::int32_t>>& threatPoints, bool computeTiming, CPodFloat bearing,
                   FPPoint<std::int32_t>& position)
{
    // The firing position is held this far inside half the guns' reach.
    constexpr std::int32_t kPlaceFirebaseReachMargin = 500;
    BlockingNeed need;
    // When no reaction is needed the position is left unwritten, so the caller must test the
    // result before reading it.
    if (!AssessBlockingNeed(plan, gunGroup, guarded, threatPoints, computeTiming, bearing, need))
        return false;
    // A reach of 10000 gives a limit of 4500 here, while AssessBlockingNeed asks for a reaction
    // only beyond 5500. The gap keeps guns on a new site from being called away again at once
    // because of distance.
    position = ChooseBlockingPosition(plan, guns, threatPoints, need.reactionRange,
                                      need.halfRange - kPlaceFirebaseReachMargin, bearing, need.mustMove,
                                      need.leadTime, computeTiming);
    return true;
}
