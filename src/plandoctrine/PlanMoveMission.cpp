// A Move mission planned whole: the route of the plan subject, then the
// main group's legs waypoint by waypoint, and the plan fitted to its time.

#include "plandoctrine/PlanMove.h"

#include "allocation/CreateTaskForForce.h"
#include "allocation/GetBridgingEngUnitsFunction.h"
#include "allocation/GetConstructionEngUnitsFunction.h"
#include "allocation/GetDugInDefendersFunction.h"
#include "allocation/MustRebuildBridgeFunction.h"
#include "allocation/PlanningChecks.h"
#include "allocation/PrepareRouteSearch.h"
#include "allocation/SplitForceByReachabilityAndReasonableRangeFunction.h"
#include "allocation/EstimateForceGroupMoveRate.h"
#include "estab/EstabForce.h"
#include "forcegroups/ScenForceGroup.h"
#include "forcegroups/ScenForceGroupValues.h"
#include "forces/ScenRealForce.h"
#include "intel/FPRouteInput.h"
#include "intel/FPRouteOutput.h"
#include "intel/RouteAlongWaypoints.h"
#include "intel/ScenRoute.h"
#include "planning/SOPLastActionedTimes.h"
#include "planning/ScenMissionPlan.h"
#include "pod/CPtr.h"
#include "scenario/ScenScenario.h"
#include "tasks/ScenTask.h"
#include "tasks/TaskDoctrine.h"
#include "tasks/TaskEnumerations.h"

#include <algorithm>

namespace
{
using Point = FPPoint<std::int32_t>;

// These numbers belong to separate scales and must not be exchanged even where they are equal: 23
// is both a reason returned by PlanMission and a task role, and 5 serves as a role, a procedure, a
// disorganisation result and a search option.
constexpr std::int32_t kMissionBridgeBlown = 1;
constexpr std::int32_t kMissionWaitingOnBoss = 23;
constexpr std::int32_t kMissionRouteWaiting = 1;
constexpr std::int32_t kMissionTooRisky = 16;
constexpr std::int32_t kMissionRoleReserve = 5;
constexpr std::int32_t kMissionInSitu = 10;
constexpr std::int32_t kMissionFormationUnchanged = 11;
constexpr std::int32_t kMissionReorganiseProcedure = 5;
constexpr std::int32_t kMissionReorganising = 5;
constexpr std::int32_t kMissionDefaultRadius = 500;
constexpr std::int32_t kMissionEvaluateOption = 5;
constexpr std::int32_t kMissionRoleMove = 23;
constexpr std::int32_t kMissionRoleIndependentMove = 33;
constexpr std::int32_t kMissionRoleReachableDefend = 32;
constexpr std::int32_t kMissionRoleIndependentDefend = 17;
constexpr std::int32_t kMissionRoleUnreachableDefend = 31;
constexpr std::int32_t kMissionRateNormal = 1;
constexpr std::int32_t kMissionRoadColumn = 1;
const FPDuration kMissionShortestMove = FPDuration::FromMinutes(2);

// The stored mission route from where the subject stands: the whole of it
// when the subject is on its first point, else its usable tail joined to
// the subject by a short route; evaluated for the group. Empty when there is
// nothing usable to keep.
FPRouteOutput MissionKeptRoute(ScenTask& mission, ScenForceGroup& taskGroup, ScenRealForce& subject)
{
    FPRouteOutput stored;
    mission.GetEvaluatedRoute(stored, false);
    if (!stored.HasRoute())
        return FPRouteOutput();
    const Point at = subject.GetLocation();
    // The subject has not left the start of the route, so the stored evaluation is returned as it
    // is, without the new one made at the end.
    if (stored.GetPoints().front() == at)
        return stored;
    const ScenForceGroupValues* values = taskGroup.GetValues(false);
    const std::int32_t count = stored.GetPointCount();
    const RoutePath path(stored.GetPoints().begin(), stored.GetPoints().end());
    // Group values supply the movement type for this search; without them type 1 is used. The
    // index found is where the kept tail begins.
    const std::int32_t tail =
        FindLastEnterablePathIndex(path, at, values != nullptr ? values->GetMovementType() : 1, -1);
    // The tail needs at least two points. On a route of five points, index 3 keeps points 3 and 4,
    // while index 4 would leave only the destination and is refused, as is a negative index.
    if (tail < 0 || tail >= count - 1)
        return FPRouteOutput();
    FPRouteOutput kept;
    stored.CopySubRoute(kept, tail, count - 1);
    if (!kept.HasRoute())
        return FPRouteOutput();
    const std::int32_t routeType = mission.GetRouteType();
    if (kept.GetPoints().front() != at) {
        // The connecting stretch is searched for the subject alone, in a temporary group. The
        // joined route is evaluated for the whole task group further down.
        ScenForceGroup alone;
        alone.SetRootForce(&subject);
        FPRouteOutput joined;
        RouteAlongWaypointsRequest request;
        request.searchMode = ScenTask::GetPathSearchMode(routeType);
        request.forceGroup = &alone;
        request.output = &joined;
        request.start = at;
        request.waypoints = {kept.GetPoints().front()};
        request.covered = IsCoveredRouteType(routeType) ? 1 : 0;
        request.threatWeight = mission.GetThreatWeight(routeType);
        request.secondWeight = CPodFloat(1);
        if (!PlanRouteAlongWaypoints(request) || !joined.HasRoute())
            return FPRouteOutput();
        // The connecting stretch comes first and the tail is appended to it, so the result runs
        // from the subject to the destination.
        joined.AppendRoute(kept, false);
        kept = joined;
    }
    FPRouteInput input;
    RouteSearchSettings settings;
    settings.threatDivisor = mission.GetThreatWeight(routeType);
    settings.searchOption = kMissionEvaluateOption;
    // The end points are read after the joining, so the evaluation covers the connecting stretch
    // too.
    PrepareRouteSearch(input, &taskGroup, kept.GetPoints().front(), kept.GetPoints().back(), settings);
    // A route that cannot be evaluated is dropped, and the empty result makes PlanMission search
    // for a new one.
    if (!kept.Evaluate(input, nullptr))
        return FPRouteOutput();
    return kept;
}

// The first group of the lists, in order, that the subject heads.
ScenForceGroup* MissionLeadGroup(const PlanMove::GroupList& direct, const PlanMove::GroupList& crossing,
                                 const PlanMove::GroupList& unreachable, const ScenRealForce* subject)
{
    // The direct list is searched first, then the crossing one, then the unreachable one. Null
    // means that the subject heads no group here, and the legs are then planned without a lead.
    for (const PlanMove::GroupList* list : {&direct, &crossing, &unreachable})
        for (const CPodPtr<ScenForceGroup>& group : *list)
            if (group != nullptr && group->GetHead() == subject)
                return group.Get();
    return nullptr;
}
} // namespace

// Checks whether the move is possible, settles the route, sets apart what should not move, and
// then plans either one formation task or legs for each waypoint. The timing is fitted last.
// kNotAbandoned does not prove that tasks were made: it is also the answer when inputs are
// lacking, when an engagement takes over, or when the force has to reorganise.
std::int32_t PlanMove::PlanMission(ScenMissionPlan& plan, std::int32_t planningMode, std::int32_t planningFlag,
                                   std::int32_t haltKind)
{
    ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    ScenRealForce* subject = plan.GetPlanSubject();
    ScenTask* mission = plan.GetMissionTask();
    ScenTask* objective = plan.GetObjectiveTask();
    ScenForceGroup* main = plan.GetMainForceGroup();
    // Noted at the start, because the plan's mission task may change during planning. Exits
    // through done clear the pending task only if it was this mission.
    const bool derived = mission != nullptr && plan.GetPendingMissionTask() == mission;
    const auto done = [&plan, derived](std::int32_t reason) {
        if (derived)
            plan.SetPendingMissionTask(nullptr);
        return reason;
    };
    if (scenario == nullptr || subject == nullptr || mission == nullptr || objective == nullptr || main == nullptr)
        return done(AbandonReason::kNotAbandoned);
    // An engagement along the route may take the mission task's place in
    // the plan; it stays readable to the end of this planning.
    const CPtr<ScenTask> keepMission(mission);
    const FPDateTime now = scenario->GetCurrentTime();
    // The mission task's own group; a task given none moves the main group.
    ScenForceGroup* taskGroup = mission->GetForceGroup();
    // From here on, taskGroup serves for reachability, values and the kept route, while the legs
    // below are always split from the main group.
    if (taskGroup == nullptr || !taskGroup->HasHead())
        taskGroup = main;
    const ScenForceGroupValues* values = taskGroup->GetValues(false);
    if (values == nullptr)
        return done(AbandonReason::kNotAbandoned);
    const Point destination = mission->GetLocation();

    // Only a result of zero lets the mission go on, unless a bridge has to be rebuilt: then the
    // missing way is expected and is left to the crossing legs.
    const std::int32_t reachability = taskGroup->GetReachability(destination);
    const bool rebuild = MustRebuildBridge(*taskGroup, destination);
    if (!rebuild && reachability != 0)
        return done(AbandonReason::kNoValidRoute);

    const bool formation = plan.TestTaskFlag(mission);
    Point missionLocation = FPNullPoint;
    bool waiting = false;
    const bool atMission = subject->FindMissionLocation(missionLocation, waiting, &plan, mission, false, false) &&
                           missionLocation != FPNullPoint;
    // A formation move is a single task for the main group and has no crossing stage, so a bridge
    // to rebuild ends it here.
    if (formation && rebuild)
        return done(kMissionBridgeBlown);

    Point exitPoint = FPNullPoint;
    std::int32_t exitRadius = 0;
    const bool exitFound = subject->FindExitPoint(exitPoint, exitRadius, &plan, mission);

    // Already there: the subject defends where it stands, and the mission
    // task stays the derived one.
    if (subject->GetLocation() == destination) {
        // The stored route only serves to learn whether one was found, which selects the role of
        // the defend task.
        FPRouteOutput stored;
        const bool routed = subject->FindMissionRoute(stored, nullptr, &plan, mission, mission->GetFormationType());
        return PlanDefendInPlace(plan, planningMode, planningFlag, haltKind,
                                 routed ? kMissionInSitu : kMissionFormationUnchanged, nullptr, {}, FPDuration(), -1);
    }

    if (subject->GetSOPLastActionedTimes().IsDue(kMissionReorganiseProcedure, now, true) &&
        NeedsRestOrReorg(*mission)) {
        std::int32_t secondary = 0;
        // This exit bypasses done, so a pending mission task stays pending and no move is planned
        // for now.
        if (TaskDoctrine::CheckDisorganisation(*mission, secondary) == kMissionReorganising)
            return AbandonReason::kNotAbandoned;
    }

    FPRouteOutput missionRoute;
    // A formation move skips this block and reaches PlanFormationMove with an empty route, which
    // is then worked out from its own task.
    if (!formation) {
        if (mission->HasRoute())
            missionRoute = MissionKeptRoute(*mission, *taskGroup, *subject);
        // A new search is made only when no part of the stored route could be kept. The reset
        // clears what the failed attempt left behind.
        if (!missionRoute.HasRoute()) {
            missionRoute.Reset();
            EstimateMoveRoute(plan, missionRoute, nullptr, nullptr);
        }
        // A search that is still waiting is reported differently from one that found no way, so
        // the caller can tell the two apart.
        if (!missionRoute.HasRoute())
            return done(missionRoute.GetResultCode() == kMissionRouteWaiting ? kMissionWaitingOnBoss
                                                                             : AbandonReason::kNoValidRoute);
        // A force that can assault may turn aside to the enemy along the
        // route: when it does, that engagement is the plan. A route judged
        // too risky is given a safer kind instead.
        if (values->canAssault && !atMission) {
            // Replanning works on a copy, so missionRoute stays as it was settled above if the
            // move goes on.
            FPRouteOutput along = missionRoute;
            TaskDoctrine::RoutePlanOptions options;
            options.route = &along;
            options.evenDuringAssault = true;
            std::int32_t reason = AbandonReason::kNotAbandoned;
            if (TaskDoctrine::ReplanMission(&plan, planningMode, planningFlag, haltKind, *mission, &reason,
                                            options) != 0)
                return done(AbandonReason::kNotAbandoned);
            if (reason == kMissionTooRisky)
                TaskDoctrine::ReplanRouteType(&plan, *mission, CPodFloat(1), objective->GetRouteType());
        }
    }

    // The support of the main group: its long-range guns, when the mission
    // asks for it, go to firing positions of their own.
    const ScenForceGroup* core = plan.GetCoreForceGroup();
    // All conditions must hold together: the subject does not bombard itself, a core group remains
    // to make the move, the task group can bombard, the objective is no reserve role, no exit
    // point was found and the mission has its flag set.
    const bool supported = !subject->CanBombard() && core != nullptr && !core->IsEmpty() && values->canBombard &&
                           objective->GetPlanTaskType() != kMissionRoleReserve && !exitFound &&
                           mission->GetMainGroupTaskFlag();
    // This and the support task come before the main group is split, so whatever they take out of
    // it gets no move leg.
    DefendLowFuelUnits(plan);
    if (supported)
        CreateTaskForForce(plan, *main, nullptr, false, nullptr);

    if (formation) {
        PlanFormationMove(plan, missionRoute);
        // The timing is fitted before the route is stored. If it fails, the mission keeps the
        // route it had.
        if (const std::int32_t reason = FitMovePlanTiming(plan); reason != AbandonReason::kNotAbandoned)
            return done(reason);
        if (missionRoute.HasRoute())
            mission->SetRoute(missionRoute);
        return done(AbandonReason::kNotAbandoned);
    }

    // The dug-in defenders at a place already taken, or of a force that
    // stays on the defensive, hold where they are.
    const bool defensive = subject->IsUnderMissionOfType(TaskType::kDefend, &plan, mission) ||
                           subject->IsUnderMissionOfType(TaskType::kSecure, &plan, mission);
    bool achieved = false;
    if (atMission && subject->GetEstab() != nullptr)
        if (const TaskDoctrine* attack = GetTaskDoctrineForEstab(TaskType::kAttack, *subject->GetEstab()))
            achieved = attack->IsAchieved(*mission);
    // Two cases lead here: the attack doctrine counts the place as achieved, or a defensive force
    // is neither at its mission location nor bound for an exit.
    if (achieved || (defensive && !atMission && !exitFound)) {
        // A mission radius of zero is replaced by 500, so the search for defenders always has an
        // area to cover.
        const std::int32_t radius = mission->GetRadius() != 0 ? mission->GetRadius() : kMissionDefaultRadius;
        ScenForceGroup dugIn;
        GetDugInDefenders(*main, dugIn, destination, radius);
        // The subject and its subgroup are taken out again, because they have to carry on with the
        // move even if dug in.
        if (dugIn.ContainsForce(subject)) {
            ScenForceGroup own;
            dugIn.ExtractSubGroup(subject, own);
            dugIn.RemoveGroup(own);
        }
        // Nothing may be left once the subject's part is removed, and then no defend task is made.
        if (dugIn.HasHead())
            CreateDefendTask(plan, dugIn, kMissionInSitu);
    }

    EngineerList bridging;
    EngineerList construction;
    {
        std::vector<ScenRealForce*> found;
        GetBridgingEngUnits(*main, found);
        for (ScenRealForce* unit : found)
            bridging.emplace_back(unit);
        // Construction engineers are looked for only when there are bridging engineers. Without
        // them the construction list stays empty and its step in the loop is skipped.
        if (!bridging.empty()) {
            found.clear();
            GetConstructionEngUnits(*main, found);
            for (ScenRealForce* unit : found)
                construction.emplace_back(unit);
        }
    }
    const std::int32_t spacing = GetMoveSpacing(*values, mission->GetFormationFlag(), mission->GetFormationType());
    const std::int32_t waypointCount = mission->GetWaypointCount();
    // With three waypoints, indexes 0 and 1 can be passed over when every group reaches them
    // directly. Index 2 cannot, as 2 + 1 < 3 is false, so the last waypoint is always planned. The
    // three lists are built afresh each time.
    for (std::int32_t i = 0; i < waypointCount; ++i) {
        const Point waypoint = mission->GetWaypoint(i);
        GroupList direct;
        GroupList crossing;
        GroupList unreachable;
        SplitForceByReachabilityAndReasonableRange(*main, waypoint, spacing, bridging, construction, direct, crossing,
                                                   unreachable, &plan);
        // Bridging engineers are handed out before the builders. Builders join only groups that
        // carry bridges, so the bridges just added have to be counted first.
        if (!bridging.empty()) {
            EngineerList unassigned;
            AssignBridgingEngineers(bridging, unassigned, crossing, plan);
            if (!unassigned.empty())
                PlaceUnassignedEngineers(unassigned, direct, crossing, unreachable, waypoint, plan);
        }
        if (!construction.empty()) {
            EngineerList unassigned;
            AssignConstructionEngineers(construction, unassigned, crossing, plan);
            if (!unassigned.empty())
                PlaceUnassignedEngineers(unassigned, direct, crossing, unreachable, waypoint, plan);
        }
        // An inner waypoint every group reaches over the ground needs no
        // stage of its own: the moves to the next one pass it.
        if (i + 1 < waypointCount && crossing.empty() && unreachable.empty())
            continue;
        // Looked up only now, since placing engineers can add groups to the lists.
        ScenForceGroup* lead = MissionLeadGroup(direct, crossing, unreachable, subject);
        if (!direct.empty())
            PlanDirectMoveLegs(direct, lead, plan, waypoint, missionRoute, i, formation);
        // A failed crossing ends the whole mission planning at once. Legs already made for earlier
        // waypoints are not taken back here.
        if (!crossing.empty())
            if (const std::int32_t reason = PlanCrossingMoveLegs(crossing, lead, plan, waypoint);
                reason != AbandonReason::kNotAbandoned)
                return done(reason);
        if (!unreachable.empty())
            PlanUnreachableDefends(unreachable, plan);
    }

    // This has to wait until all waypoints are planned, as a later leg may still link to one of
    // these defends. It comes before the timing so that the plan is fitted in its final shape.
    ReleaseUnreachableDefends(plan);
    if (const std::int32_t reason = FitMovePlanTiming(plan); reason != AbandonReason::kNotAbandoned)
        return done(reason);
    if (missionRoute.HasRoute())
        mission->SetRoute(missionRoute);
    return done(AbandonReason::kNotAbandoned);
}

// Each group defends where its head stands now, with no predecessors. The role given here is what
// ReleaseUnreachableDefends later looks for.
void PlanMove::PlanUnreachableDefends(const GroupList& unreachable, ScenMissionPlan& plan)
{
    for (const CPodPtr<ScenForceGroup>& group : unreachable)
        if (group != nullptr && group->HasHead())
            CreateMoveSubTask(plan, TaskType::kDefend, kMissionRoleUnreachableDefend,
                              {group->GetHead()->GetLocation()}, {}, group.Get());
}

void PlanMove::ReleaseUnreachableDefends(ScenMissionPlan& plan)
{
    // The tasks are collected first, so that the plan's task list is not being walked while the
    // second loop changes the plan.
    std::vector<ScenTask*> alone;
    // Only defends with no task before or after them qualify. One that is linked to another task
    // remains an ordinary part of the plan.
    for (const CPodIDPtr<ScenTask>& entry : plan.GetPlanTasks())
        if (ScenTask* task = entry.Get(); task != nullptr && task->GetPlanTaskType() == kMissionRoleUnreachableDefend &&
                                          task->HasNoFollowingTask() && task->HasNoPrecedingTask())
            alone.push_back(task);
    ScenForceGroup* main = plan.GetMainForceGroup();
    for (ScenTask* task : alone) {
        // The task is listed by itself and its group leaves the main group, so those forces no
        // longer count among the movers.
        plan.AddListedTask(task);
        if (main != nullptr && task->GetForceGroup() != nullptr)
            main->RemoveGroup(*task->GetForceGroup());
    }
}

// Makes one task for the whole main group through all waypoints. A route that does not fit is
// replaced by the task's own, which goes back to PlanMission to be stored on the mission.
void PlanMove::PlanFormationMove(ScenMissionPlan& plan, FPRouteOutput& route)
{
    ScenTask* mission = plan.GetMissionTask();
    ScenForceGroup* main = plan.GetMainForceGroup();
    if (mission == nullptr || main == nullptr || !main->HasHead())
        return;
    ScenRealForce* head = main->GetHead();
    const bool isSubject = head == plan.GetPlanSubject();
    std::int32_t type = TaskType::kMove;
    std::int32_t role = isSubject ? kMissionRoleMove : kMissionRoleIndependentMove;
    // The test is for exact equality, so a head even slightly off the destination still gets a
    // move.
    if (head->GetLocation() == mission->GetLocation()) {
        type = TaskType::kDefend;
        role = isSubject ? kMissionRoleReachableDefend : kMissionRoleIndependentDefend;
    }
    const std::vector<Point> waypoints(mission->GetWaypoints().begin(), mission->GetWaypoints().end());
    ScenTask* task = CreateMoveSubTask(plan, type, role, waypoints, {}, main);
    if (task == nullptr)
        return;
    // A defending group is listed apart and removed from the main group, and the route argument is
    // left untouched.
    if (type == TaskType::kDefend) {
        plan.AddListedTask(task);
        if (task->GetForceGroup() != nullptr)
            main->RemoveGroup(*task->GetForceGroup());
        return;
    }
    const CPodVector<Point>& points = route.GetPoints();
    // The given route is taken only for the subject, and only if it begins at the head and ends at
    // the mission's location. No end time is worked out in that case.
    if (isSubject && !points.empty() && points.front() == head->GetLocation() &&
        points.back() == mission->GetLocation()) {
        task->SetRoute(route);
        return;
    }
    // The old route is cleared before the update, so that a failed update cannot leave it in place
    // and have it taken for a new one.
    task->ResetRoute();
    task->UpdateRoute(false);
    route.Reset();
    if (task->HasRoute())
        task->GetEvaluatedRoute(route, true);
    if (!route.HasRoute()) {
        // With no route there is no travel time, so the mission's own end time stands in.
        task->SetEndTimeAfter(mission->GetEndTime());
        return;
    }
    const ScenForceGroupValues* values = main->GetValues(false);
    if (values == nullptr)
        return;
    const CPodFloat speed = EstimateForceGroupMoveRate(*values, CPodFloat(1), kMissionRateNormal, kMissionRoadColumn,
                                                       FPDateTime(), FPDateTime());
    // Very short moves are raised to two minutes: a travel time of 40 seconds becomes 2 minutes,
    // while 25 minutes stays as it is.
    task->SetEndTimeAfter(task->GetStartAtTime() + std::max(kMissionShortestMove, route.GetTravelTime(speed)));
}
