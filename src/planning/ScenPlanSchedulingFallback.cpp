// The fallback after a failed mission: the headquarters pulls back to a
// point short of the danger and defends there for a while.

#include "planning/ScenPlanScheduling.h"

#include "allocation/GetFormationFrontageDepth.h"
#include "allocation/OperationTiming.h"
#include "events/ScenReportComposers.h"
#include "forcegroups/ScenForceGroup.h"
#include "forcegroups/ScenForceGroupValues.h"
#include "forces/ScenForceTypes.h"
#include "forces/ScenRealForce.h"
#include "foundation/GridLoc.h"
#include "intel/FPRouteOutput.h"
#include "intel/MapReachableSearch.h"
#include "intel/RouteAlongWaypoints.h"
#include "intel/ScenSideIntel.h"
#include "map/MapTerrainTable.h"
#include "planning/ScenMissionPlan.h"
#include "planning/ScenOpPlan.h"
#include "pod/CPodDatabase.h"
#include "scenario/ScenScenario.h"
#include "scenario/ScenSide.h"
#include "tasks/ScenTask.h"
#include "tasks/TaskDoctrine.h"
#include "tasks/TaskEnumerations.h"

#include <algorithm>

namespace
{
constexpr std::int32_t kFallbackDefendType = 13;
constexpr std::int32_t kFallbackInSitu = 10;
constexpr std::int32_t kFallbackUnspecifiedFormation = 11;
constexpr std::int32_t kFallbackSpreadFormation = 8;
// Fire missions fall back by the side's picture, not along a route.
constexpr std::int32_t kFallbackBombardType = 9;
constexpr std::int32_t kFallbackOnCallType = 10;
constexpr std::int32_t kFallbackFireType = 11;
constexpr std::int32_t kFallbackDelayType = 14;
// The standing defence lasts three planning times of the group's size.
constexpr std::int32_t kFallbackDurationFactor = 3;
// Beyond the formation's spread, how far short of a threat the route stops.
constexpr std::int32_t kFallbackClearance = 1500;
constexpr std::int32_t kFallbackSearchCells = 6;
constexpr std::int32_t kFallbackRouteType = RouteType::kAvoidance;

// The group's values as they stand, worked out when there are none yet.
const ScenForceGroupValues* FallbackValues(ScenForceGroup& group)
{
    // The stored values are asked for first, so the working out is paid for just when there are
    // none.
    const ScenForceGroupValues* values = group.GetValues(false);
    return values != nullptr ? values : group.GetValues(true);
}

// The point moved to where a force of the movement type can get to from the
// start; false when there is no such place.
bool FallbackMakeReachable(MapTerrainTable& terrain, FPPoint<std::int32_t>& point, std::int32_t movementType,
                           const FPPoint<std::int32_t>& start)
{
    ReachableLocationRequest request;
    request.start = start;
    return FindNearestReachableLocation(terrain, point, movementType, request);
}

// The place the force starts from for a group of the movement type.
FPPoint<std::int32_t> FallbackStart(MapTerrainTable* terrain, const ScenRealForce& force, std::int32_t movementType)
{
    FPPoint<std::int32_t> start = force.GetLocation();
    // A force standing on ground fit for its own movement may be on a cell the group's type cannot
    // use. The start is moved to a passable cell then, as a search from it has to begin somewhere
    // the group can be.
    if (terrain != nullptr && force.GetMoveType() != movementType)
        SnapToPassableCell(*terrain, start, movementType, 0);
    return start;
}
} // namespace

// Chooses a point, works out how long to stay and sets up a standing defence there, then tells
// either the player or the chain of command. A null failedPlan is allowed and simply leaves out
// the limits and the addressee taken from its objective. newPlanOut may be null too.
void ScenPlanScheduling::PlanFallback(ScenMissionPlan* failedPlan, int checkMode, int checkFlag,
                                      std::int32_t reactionStatus, ScenMissionPlan** newPlanOut,
                                      ScenForceGroup* group, FPPoint<std::int32_t> point, std::int32_t distance,
                                      bool pullingBack)
{
    ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    ScenOpPlan* opPlan = m_owner != nullptr ? m_owner->GetOpPlan() : nullptr;
    if (scenario == nullptr || opPlan == nullptr)
        return;
    // The failed plan is read again after PlanStandingMission has run, so it is held for the whole
    // call.
    const CPtr<ScenMissionPlan> keepFailed(failedPlan);
    // 1. The group and where its head sets out from.
    ScenForceGroup* g = group != nullptr ? group : opPlan->GetForceGroup();
    ScenRealForce* head = g != nullptr ? g->GetHead() : nullptr;
    // A group without a head is treated like no group at all, and the owner's own location and
    // movement type are used.
    if (head == nullptr) {
        g = nullptr;
        head = m_owner;
    }
    const ScenForceGroupValues* values = g != nullptr ? FallbackValues(*g) : nullptr;
    const std::int32_t movementType = values != nullptr ? values->GetMovementType() : head->GetMoveType();
    MapTerrainTable* terrain = ScenScenario::GetTerrainTable();
    const FPPoint<std::int32_t> start = FallbackStart(terrain, *head, movementType);

    // 2. The point.
    FPPoint<std::int32_t> pt;
    if (point == FPNullPoint) {
        pt = ComputeFallbackPoint(failedPlan, distance);
    } else {
        pt = point;
        // The caller's point is adjusted in place to somewhere reachable. If there is no such
        // place the defence is set where the head stands; without a terrain table the point is
        // taken as given.
        if (terrain != nullptr && !FallbackMakeReachable(*terrain, pt, movementType, start))
            pt = head->GetLocation();
    }

    // 3-4. How long: three planning times of the group, no longer than the
    // failed objective lasts.
    const FPDateTime now = scenario->GetCurrentTime();
    const FPDuration planning =
        values != nullptr ? GetDurationForForceSize(m_owner->GetService(), *values, CPodFloat(1)) : FPDuration();
    FPDateTime end = now + planning * kFallbackDurationFactor;
    if (ScenTask* objective = failedPlan != nullptr ? failedPlan->GetObjectiveTask() : nullptr) {
        // With a planning time of 2 hours at 12:00 the defence would last until 18:00. A failed
        // objective that ends at 15:00 cuts it to 15:00.
        end = std::min(end, objective->GetEndTime());
        // This changes the failed objective, not the new defence, which is a task of its own.
        if (objective->GetFormationType() == kFallbackInSitu)
            objective->SetFormationType(kFallbackUnspecifiedFormation);
    }

    // 5-6. The standing defence.
    m_owner->SetReactionStatus(reactionStatus);
    ScenMissionPlan* newPlan =
        PlanStandingMission(checkMode, checkFlag, reactionStatus, g, end, kFallbackDefendType, pt);
    if (newPlanOut != nullptr)
        *newPlanOut = newPlan;

    // 7. Who hears of it.
    if (m_owner->GetPlayerOrdersFlag()) {
        // A player's headquarters gets a report and stops here; the hurried reassessment below is
        // for those not under player orders.
        ReportBunkeredDown(m_owner, pullingBack);
        return;
    }
    ScenRealForce* superior = head->GetSuperior();
    // The head's superior is the usual addressee. An assigner who is neither the head nor that
    // superior takes the superior's place, since the failed order came from there.
    if (const ScenTask* objective = failedPlan != nullptr ? failedPlan->GetObjectiveTask() : nullptr)
        if (ScenRealForce* assigner = objective->GetAssigner(); assigner != head && assigner != superior)
            superior = assigner;
    TaskDoctrine::HurryReassessment(*m_owner, superior, CPodFloat(1));
}

// Tries three answers in turn: a point on the route short of the first threat, a position from the
// side's picture, and the headquarters' own location. The null point comes back when there is no
// owner. The plan is borrowed for a trial route and loses its mission task if that slot holds the
// trial one.
FPPoint<std::int32_t> ScenPlanScheduling::ComputeFallbackPoint(ScenMissionPlan* plan, std::int32_t distance)
{
    if (m_owner == nullptr)
        return FPNullPoint;
    const FPPoint<std::int32_t> hq = m_owner->GetLocation();
    ScenOpPlan* opPlan = m_owner->GetOpPlan();
    ScenForceGroup* g = opPlan != nullptr ? opPlan->GetForceGroup() : nullptr;
    const ScenForceGroupValues* values = g != nullptr ? FallbackValues(*g) : nullptr;
    ScenSide* side = m_owner->GetSide();
    MapTerrainTable* terrain = ScenScenario::GetTerrainTable();
    const std::int32_t personnel = values != nullptr ? values->personnel : 0;
    const std::int32_t spread = GetFormationRadius(personnel, hq, kFallbackSpreadFormation, false);

    FPPoint<std::int32_t> pt = FPNullPoint;
    ScenTask* objective = plan != nullptr ? plan->GetObjectiveTask() : nullptr;
    if (objective != nullptr && side != nullptr) {
        // 2. Short of the first threat on the way between the headquarters
        // and the objective (from the objective back, for a delay).
        const std::int32_t type = objective->GetType();
        const FPPoint<std::int32_t> o = objective->GetLocation();
        const std::int32_t control = side->GetDominantControlAround(o, objective->GetFrontage());
        // With the enemy in control of the objective, or for a fire mission, no route is tried and
        // the choice falls to the search further down.
        const bool byPicture = control == ScenSide::kControlEnemyNow || type == kFallbackBombardType ||
                               type == kFallbackFireType || type == kFallbackOnCallType;
        const FPPoint<std::int32_t> from = type == kFallbackDelayType ? o : hq;
        const FPPoint<std::int32_t> to = type == kFallbackDelayType ? hq : o;
        // A distance given by the caller replaces the default. Otherwise a formation spread of 400
        // gives 400 + 1500 = 1900.
        const std::int32_t dist = distance != 0 ? distance : spread + kFallbackClearance;
        // If the whole way is no longer than the stopping distance, there is no room to stop short
        // of anything on it.
        if (!byPicture && from != to && from.IsFartherThan(to, dist)) {
            // This task exists just to supply the route request with a force group and a threat
            // weight. It is taken out of the plan and deleted after the search, whether or not a
            // route was found.
            if (ScenTask* temporary = MakeMissionTask(plan, kOrdersFromSuperior, false)) {
                const CPtr<ScenTask> keep(temporary);
                FPRouteOutput route;
                RouteAlongWaypointsRequest request;
                request.searchMode = ScenTask::GetPathSearchMode(kFallbackRouteType);
                request.forceGroup = temporary->GetForceGroup();
                request.output = &route;
                request.start = from;
                request.waypoints.push_back(to);
                request.covered = IsCoveredRouteType(kFallbackRouteType) ? 1 : 0;
                request.threatWeight = temporary->GetThreatWeight(kFallbackRouteType);
                if (PlanRouteAlongWaypoints(request)) {
                    const FPPoint<std::int32_t> threat = route.GetFirstThreatPoint();
                    const auto& points = route.GetPoints();
                    const auto found = std::find(points.begin(), points.end(), threat);
                    // The threat must be one of the route's own points, because the walk back
                    // counts from its index. It must also lie farther from the start than the
                    // distance to be kept.
                    if (threat != FPNullPoint && found != points.end() && from.IsFartherThan(threat, dist)) {
                        // Held at 1 or more because it divides the distance below.
                        const std::int32_t step =
                            terrain != nullptr ? std::max(1, terrain->GetAverageCellStep()) : GetTerrainCellSize();
                        const std::int32_t index = static_cast<std::int32_t>(found - points.begin());
                        // Turns the distance into a number of route points and steps back that
                        // many. With a distance of 1900 and a step of 100 that is 19 points, so a
                        // threat at index 50 gives point 31. A threat at index 10 would give -9
                        // and is held at 0, the first point of the route.
                        pt = points[static_cast<std::size_t>(std::max(0, index - dist / step))];
                    }
                }
                if (plan->GetMissionTask() == temporary)
                    plan->SetMissionTask(nullptr);
                if (temporary->GetDatabase() != nullptr)
                    temporary->GetDatabase()->DeleteObject(temporary);
            }
        }
    }

    // 3. Else a safe place the side's picture offers near the headquarters.
    if (pt == FPNullPoint) {
        const std::int32_t r0 = kFallbackSearchCells * GetTerrainCellSize() + spread;
        const CPodFloat average =
            terrain != nullptr ? terrain->GetAverageEffect(0, hq, 2, 9, r0) : CPodFloat(1);
        // Scales the search with the average terrain effect around the headquarters. A base radius
        // of 1000 and an average of 0.5 give 1000 * 0.5 * 2 = 1000, and the caller's distance is
        // added on top.
        const std::int32_t radius = (CPodFloat(r0) * average * 2).ToInt() + distance;
        if (side != nullptr && terrain != nullptr && g != nullptr && g->HasHead())
            side->GetSideIntel().ChooseSafePosition(pt, *g, distance, radius, FPNullPoint, FPNullPoint, false, false,
                                                    false, false, nullptr, false, 0, false);
        // Reached when the search found nothing or could not be made for want of a side, terrain
        // or a group with a head.
        if (pt == FPNullPoint)
            pt = hq;
    }

    // 4. Somewhere the group can get to.
    if (pt != hq && terrain != nullptr) {
        // The point came from a route or a picture that may not suit how the group moves, so it is
        // shifted to reachable ground. The headquarters' own location is exempt and is also the
        // answer when nothing can be reached.
        const std::int32_t movementType = values != nullptr ? values->GetMovementType() : m_owner->GetMoveType();
        const FPPoint<std::int32_t> start = FallbackStart(terrain, *m_owner, movementType);
        if (!FallbackMakeReachable(*terrain, pt, movementType, start))
            pt = hq;
    }
    return pt;
}
