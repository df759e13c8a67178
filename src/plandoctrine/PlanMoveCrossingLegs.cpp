// Groups that reach a waypoint only across rivers cross them in stages:
// up to a waiting point, a bridge built while the rest of the group defends
// there, and on to the waypoint after the last crossing.

#include "plandoctrine/PlanMove.h"

#include "allocation/EstimateForceGroupMoveRate.h"
#include "allocation/ForceGroupOrders.h"
#include "allocation/GetBridgeCountFunction.h"
#include "allocation/GetClosestUnitFunction.h"
#include "allocation/GetFirstUnreachableUnitFunction.h"
#include "allocation/GetFormationFrontageDepth.h"
#include "allocation/GetPrevTasksFunction.h"
#include "allocation/OperationTiming.h"
#include "allocation/PrepareRouteSearch.h"
#include "allocation/RouteParts.h"
#include "allocation/SplitFGByEngValueFunction.h"
#include "estab/EstabForce.h"
#include "estab/EstabFormationEffects.h"
#include "forcegroups/ScenForceFormation.h"
#include "forcegroups/ScenForceGroup.h"
#include "forcegroups/ScenForceGroupValues.h"
#include "forces/ScenRealForce.h"
#include "intel/FPRouteInput.h"
#include "intel/FPRouteOutput.h"
#include "intel/MapReachableSearch.h"
#include "intel/RouteAlongWaypoints.h"
#include "map/MapMovementTable.h"
#include "map/MapTerrainTable.h"
#include "plandoctrine/CrossingPlanRecord.h"
#include "planning/ScenMissionPlan.h"
#include "planning/ScenPlanSlippage.h"
#include "planning/SlipWorkingSet.h"
#include "scenario/ScenCrossingPoint.h"
#include "scenario/ScenScenario.h"
#include "tasks/ScenTask.h"
#include "tasks/TaskEnumerations.h"

#include <algorithm>
#include <memory>

namespace
{
using Point = FPPoint<std::int32_t>;
using RecordList = std::vector<std::unique_ptr<CrossingPlanRecord>>;

// Used for the move and the defend of a group that no crossing takes in, where the staged roles
// below do not apply.
constexpr std::int32_t kCrossingRoleUnspecified = 16;
// Which of these three roles a move gets follows from its place on the route: this one up to the
// first crossing (index 0), the next one up to a later crossing, and the third from the last
// crossing to the waypoint.
constexpr std::int32_t kCrossingRoleInitialInterimMove = 25;
constexpr std::int32_t kCrossingRoleInterimMove = 26;
constexpr std::int32_t kCrossingRoleFinalInterimMove = 27;
constexpr std::int32_t kCrossingRoleFeederMove = 28;
constexpr std::int32_t kCrossingRoleInterimBridge = 29;
// CrossingJoinPlan recognises the defend of a waiting point by this role among the tasks linked to
// a bridge, so the defend has to be created with the same value.
constexpr std::int32_t kCrossingRoleInterimDefend = 30;
constexpr std::int32_t kCrossingBridgeClass = 2;
// Shared by two places that must agree: the formation the defend is given, and the formation whose
// depth FindCrossingWaitPoint uses to decide how far short of the crossing the group waits.
constexpr std::int32_t kCrossingDefendFormation = 3;
constexpr std::int32_t kCrossingBridgeFootprint = 1000;
// An engineer this near the crossing needs no move up to it first.
constexpr std::int32_t kCrossingEngineerNear = 500;
// A last crossing this near the waypoint leaves nothing to move on to.
constexpr std::int32_t kCrossingNearWaypoint = 100;
// Passed as the option of the route search, so that a route may run over crossing points instead
// of failing at the river.
constexpr std::int32_t kCrossingsUsable = 2;
constexpr std::int32_t kCrossingPlainGround = 0;
constexpr std::int32_t kCrossingEvaluateOption = 5;
constexpr std::int32_t kCrossingBridgeEstimateMode = 2;
constexpr std::int32_t kCrossingBridgeEstimateValue1 = 2;
constexpr std::int32_t kCrossingBridgeEstimateValue2 = 16;
constexpr std::int32_t kCrossingLegRate = 1;
constexpr std::int32_t kCrossingLegFormation = 1;
// Returned when the assigner has already absorbed the delay but there is no boss task or no plan
// subject through which to carry it on to the objective.
constexpr std::int32_t kCrossingBossReplanning = 10;
// The gap kept between the end of one task and the start of the next, also added to an overrun so
// that the time asked for covers it.
const FPDuration kCrossingMinute = FPDuration::FromMinutes(1);
// The allowance added to a travel time for a crossing that has to be bridged on the way.
const FPDuration kCrossingDay = FPDuration::FromMinutes(1440);

// Gives an empty pointer when no terrain table is loaded; callers test for it and then do without
// the parts that need passability.
CPtr<const MapMovementTable> CrossingTable(std::int32_t movementType, std::int32_t variant)
{
    MapTerrainTable* terrain = ScenScenario::GetTerrainTable();
    return terrain != nullptr ? terrain->GetMovementTable(movementType, variant) : CPtr<const MapMovementTable>();
}

// Orders two tasks. A null predecessor, or the task itself, is ignored, so callers can hand over
// an optional earlier leg unchecked and a task cannot be made to wait for itself.
void CrossingWaitFor(ScenTask& task, ScenTask* before)
{
    if (before == nullptr || before == &task)
        return;
    // Both directions are recorded: the task has to know what it waits for, and
    // CheckCrossingPlanTiming walks the following links to find the end of the chain.
    task.AddPrecedingTask(before);
    before->AddFollowingTask(&task);
}

// Adds the forces to the group the task already has. A task without a group, or a group without a
// head, is passed over; this matters for the rest, which is empty when the whole group builds.
void CrossingJoinGroup(ScenTask& task, const ScenForceGroup& group)
{
    if (ScenForceGroup* own = task.GetForceGroup(); own != nullptr && group.HasHead())
        own->AddGroup(group);
}

// A leg's times from its StartAt: its route at the group's normal pace over
// the window from its start. False, with nothing set, when it would end
// after the limit and the limit counts.
bool CrossingLegTiming(ScenTask& task, const FPRouteOutput& leg, const ScenForceGroupValues& values,
                       FPDateTime windowStart, const FPDateTime* limit)
{
    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    // This first estimate serves to size the time window. The speed is then worked out for that
    // window, cut off at the scenario's end, and it is this speed that sets the leg's end.
    const FPDuration raw = EstimateRouteTravelTime(values, kCrossingLegRate, leg);
    const FPDateTime windowEnd = std::min(scenario->GetEndTime(), windowStart + raw);
    const CPodFloat speed = EstimateForceGroupMoveRate(values, CPodFloat(1), kCrossingLegRate, kCrossingLegFormation,
                                                       windowStart, windowEnd);
    const FPDateTime end = task.GetStartAtTime() + leg.GetTravelTime(speed);
    if (limit != nullptr && end > *limit)
        return false;
    task.SetEndTimeAfter(end);
    task.SetHHourClamped(task.GetStartTime());
    return true;
}

// A start that has already passed would put the estimate in the past, so the current time takes
// over from it.
FPDateTime CrossingLaterStart(const ScenTask& task)
{
    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    return std::max(scenario->GetCurrentTime(), task.GetStartAtTime());
}

// The first record other than the excluded one with a bridge task at the
// crossing.
CrossingPlanRecord* CrossingFindBridge(const RecordList& records, const CrossingPlanRecord* excluded,
                                       const ScenCrossingPoint* crossing, ScenTask*& bridge)
{
    // Cleared first, so that a caller sees null whenever no record is returned.
    bridge = nullptr;
    // Bridge tasks can hold a null crossing when no crossing object was found. Without this test
    // two such tasks would compare equal and unrelated sites would be merged.
    if (crossing == nullptr)
        return nullptr;
    // Records stand in the order the groups were planned, so when several match, the group planned
    // earliest is the one to be joined.
    for (const std::unique_ptr<CrossingPlanRecord>& record : records) {
        if (record.get() == excluded)
            continue;
        for (ScenTask* task : record->tasks)
            if (task != nullptr && task->GetType() == TaskType::kConstructBridge &&
                task->GetCrossingPoint() == crossing) {
                bridge = task;
                return record.get();
            }
    }
    return nullptr;
}

// A second bridging group at a crossing already bridged: its engineers help
// build, its rest defends the waiting point with the first group's, and it
// moves on with the first group.
void CrossingJoinPlan(CrossingPlanRecord& record, ScenForceGroup& group, const ScenForceGroup& engineers,
                      const ScenForceGroup& rest, ScenTask& bridge, ScenTask* last)
{
    // The record's tasks are in the order they are carried out. Those before the shared bridge
    // belong to the first group's approach and are left alone; the joining starts at the bridge.
    bool seen = false;
    std::size_t bridgeAt = 0;
    bool bridgeWaits = false;
    bool defendWaits = false;
    for (std::size_t k = 0; k < record.tasks.size(); ++k) {
        ScenTask* task = record.tasks[k];
        if (task == nullptr)
            continue;
        if (task == &bridge) {
            seen = true;
            bridgeAt = k;
            CrossingJoinGroup(*task, engineers);
            // The joining group's last leg must end before the shared bridge starts. It is null
            // when the group had nothing to wait for.
            CrossingWaitFor(*task, last);
            // The defend of the waiting point is linked to its bridge rather
            // than listed: the rest joins it there.
            for (const auto& linked : task->GetLinkedTasks())
                if (ScenTask* defend = linked.Get();
                    defend != nullptr && defend->GetPlanTaskType() == kCrossingRoleInterimDefend) {
                    CrossingJoinGroup(*defend, rest);
                    CrossingWaitFor(*defend, last);
                }
            continue;
        }
        if (!seen)
            continue;
        // Two places cover a following bridge with or without a move between. In a record of move,
        // bridge A, move, bridge B, move, joining at A (index 1) finds B at index 3, and 3 - 1 = 2
        // is still near. The flags below limit the extra wait to the first near task of its kind;
        // later ones come after it in the chain anyway.
        const bool near = k - bridgeAt <= 2;
        if (task->GetType() == TaskType::kConstructBridge) {
            CrossingJoinGroup(*task, engineers);
            if (near && !bridgeWaits)
                CrossingWaitFor(*task, last);
            bridgeWaits = bridgeWaits || near;
        } else if (task->GetType() == TaskType::kDefend) {
            CrossingJoinGroup(*task, rest);
            if (near && !defendWaits)
                CrossingWaitFor(*task, last);
            defendWaits = defendWaits || near;
        } else if (task->GetType() == TaskType::kMove) {
            // Moves take the whole group, engineers and rest together, whereas the bridge takes
            // just the engineers.
            CrossingJoinGroup(*task, group);
        }
    }
}

// A group without bridges of its own comes up to a crossing another group
// bridges and goes on with that group.
void CrossingFeedPlan(CrossingPlanRecord& record, ScenForceGroup& group, ScenTask* feeder, ScenTask& bridge,
                      const ScenRealForce* leadHead, ScenMissionPlan& plan)
{
    // Compared by head, since the lead may be held as a different group object. For the lead's
    // group, the bridge and the tasks it joins are also taken off the plan's second extra tasks.
    const bool isLead = group.GetHead() == leadHead;
    bool seen = false;
    std::size_t bridgeAt = 0;
    bool waits = false;
    for (std::size_t k = 0; k < record.tasks.size(); ++k) {
        ScenTask* task = record.tasks[k];
        if (task == nullptr)
            continue;
        // The bridge marks where joining begins. This group brings no bridges, so it is not added
        // to the building itself.
        if (task == &bridge) {
            seen = true;
            bridgeAt = k;
            if (isLead)
                plan.RemoveSecondExtraTask(task);
            continue;
        }
        if (!seen)
            continue;
        bool taken = false;
        if (task->GetType() == TaskType::kDefend) {
            // The group can share the defend only if it has arrived by the time the defend starts;
            // without a feeder it counts as already there. If it is too late for the defend it is
            // picked up by the move after it.
            taken = feeder == nullptr || feeder->GetEndTime() <= task->GetStartTime();
        } else if (task->GetType() == TaskType::kMove) {
            taken = true;
            // The onward move is joined in any case, so a feeder that ends too late is given an
            // end one minute before it: with a move starting at 10:00, a feeder due at 10:20 is
            // set to 09:59.
            if (feeder != nullptr && feeder->GetEndTime() > task->GetStartTime())
                feeder->SetEndTimeAfter(task->GetStartTime() - kCrossingMinute);
        }
        if (!taken)
            continue;
        CrossingJoinGroup(*task, group);
        // The feeder has to precede just the first task the group takes on, if that lies within
        // two places of the bridge; tasks further along follow from it.
        if (!waits && k - bridgeAt <= 2) {
            CrossingWaitFor(*task, feeder);
            waits = true;
        }
        if (isLead)
            plan.RemoveSecondExtraTask(task);
    }
}

// The route's stretch from one index to another as the task's own route;
// for a waiting point off the route, the passable run of the route and a
// connection from its end.
void CrossingLeg(const FPRouteOutput& route, FPRouteOutput& leg, std::int32_t from, const Point& to, ScenTask& task,
                 ScenForceGroup& group, const MapMovementTable* table)
{
    const std::int32_t count = route.GetPointCount();
    // The index search answers past the end for a point that is not on the route, so the range
    // test below is what tells a plain stretch of the route from a waiting point beside it.
    const std::int32_t toIndex = route.FindPointIndex(to);
    if (toIndex >= 0 && toIndex < count) {
        EvaluateRoutePart(route, leg, from, toIndex, task, kCrossingPlainGround, FPNullPoint);
        return;
    }
    leg.Reset();
    // Callers that pass no table get an empty leg here, because without passability there is no
    // telling where the route must be left for the point.
    if (table == nullptr || count == 0)
        return;
    // Never ends before the start index, even if the passable run stops earlier, so the copied
    // stretch is not reversed.
    const std::int32_t last = std::max(from, route.FindEndOfPassableRun(*table));
    route.CopySubRoute(leg, from, last);
    if (!leg.HasRoute())
        return;
    FPRouteOutput connector;
    RouteAlongWaypointsRequest request;
    request.forceGroup = &group;
    request.output = &connector;
    // The connection begins at the last point the group can reach along the route and goes
    // straight for the waiting point; no crossing option is set for it.
    request.start = leg.GetPoints().back();
    request.waypoints = {to};
    request.secondWeight = CPodFloat(1);
    // If no connection is found, the leg stays as the passable stretch alone.
    if (!PlanRouteAlongWaypoints(request))
        return;
    leg.AppendRoute(connector, false);
    FPRouteInput input;
    RouteSearchSettings settings;
    settings.searchOption = kCrossingEvaluateOption;
    // The leg is now made of two pieces from separate searches, so it is evaluated afresh as one
    // route from its first point to its last.
    PrepareRouteSearch(input, &group, leg.GetPoints().front(), leg.GetPoints().back(), settings);
    leg.Evaluate(input, nullptr);
}

// The river point of a group that cannot bridge: up to the first crossing,
// or where it stands.
void CrossingHoldAtRiver(PlanMove& doctrine, ScenMissionPlan& plan, ScenForceGroup& group, const FPRouteOutput& route)
{
    ScenRealForce* head = group.GetHead();
    const ScenForceGroupValues* values = group.GetValues(false);
    const Point position = GetPlanningPosition(*head, &plan);
    const CPodVector<Point>& crossings = route.GetCrossingApproaches();
    Point river = position;
    // The group goes up to the first crossing only if both of these counts are above zero;
    // otherwise the river point stays at its present position and no move is made.
    if (!crossings.empty() && values != nullptr && values->lineNotRoutedCount > 0 && values->lineFitCount > 0)
        river = crossings.front();
    ScenTask* move = nullptr;
    // No move is needed when the river point is where the head stands or where the route begins;
    // the defend then has nothing to wait for.
    if (river != position && (!route.HasRoute() || river != route.GetPoints().front())) {
        move = doctrine.CreateMoveSubTask(plan, TaskType::kMove, kCrossingRoleUnspecified, {river}, {}, &group);
        if (move != nullptr && values != nullptr) {
            FPRouteOutput leg;
            CrossingLeg(route, leg, 0, river, *move, group, nullptr);
            move->SetRoute(leg);
            // With no limit given the timing cannot fail, so the result is not looked at.
            CrossingLegTiming(*move, leg, *values, CrossingLaterStart(*move), nullptr);
        }
    }
    std::vector<ScenTask*> before;
    if (move != nullptr)
        before.push_back(move);
    doctrine.CreateMoveSubTask(plan, TaskType::kDefend, kCrossingRoleUnspecified, {river}, before, &group);
}
} // namespace

// Works in two passes. The first plans the groups that carry bridges and keeps a record for each,
// so that a later group reaching the same crossing joins the bridge instead of building a second
// one. The second attaches groups without bridges to those records or leaves them at the river.
// The first abandonment in the first pass ends the call at once, and tasks created until then stay
// in the plan.
std::int32_t PlanMove::PlanCrossingMoveLegs(GroupList& crossing, ScenForceGroup* lead, ScenMissionPlan& plan,
                                            const Point& waypoint)
{
    ScenTask* mission = plan.GetMissionTask();
    ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    if (mission == nullptr || scenario == nullptr)
        return AbandonReason::kNotAbandoned;
    const FPDateTime now = scenario->GetCurrentTime();
    const ScenTask* boss = plan.GetBossTask();
    // A side task as boss bounds the crossings by its own end; under any other boss, or none, they
    // may run to the scenario's end.
    const FPDateTime limit =
        boss != nullptr && boss->GetTaskClass() == TaskClass::kSideTask ? boss->GetEndTime() : scenario->GetEndTime();
    if (crossing.size() > 1) {
        // The first pass counts on this order: the lead may come first whether or not it has
        // bridges, and the others with bridges stand before those without. The stable sort keeps
        // equal groups in the order they were given.
        const GroupGivenFirstBridgeOrder order(lead);
        std::stable_sort(crossing.begin(), crossing.end(),
                         [&order](const CPodPtr<ScenForceGroup>& a, const CPodPtr<ScenForceGroup>& b) {
                             return order(a.Get(), b.Get());
                         });
    }

    // The records live for this call only, whichever way it ends.
    RecordList records;
    std::int32_t result = AbandonReason::kNotAbandoned;
    bool bridgeless = false;
    for (const CPodPtr<ScenForceGroup>& entry : crossing) {
        if (entry == nullptr || !entry->HasHead())
            continue;
        ScenForceGroup& group = *entry;
        if (!GetBridgeCount(group)) {
            bridgeless = true;
            if (&group == lead)
                continue;
            // Apart from the lead, the first group without bridges means that none with bridges
            // follows, so the pass can end here. A lead without bridges is skipped instead, since
            // bridging groups may stand behind it.
            break;
        }
        const ScenForceGroupValues* values = group.GetValues(false);
        if (values == nullptr)
            continue;
        std::vector<ScenTask*> before;
        GetPrevTasks(group, &plan, *mission, before);
        records.push_back(std::make_unique<CrossingPlanRecord>());
        CrossingPlanRecord& record = *records.back();
        record.group = entry;
        Point current = GetPlanningPosition(*group.GetHead(), &plan);
        // Starts a minute after the last of the group's earlier tasks. With none, it starts at the
        // later of now and the mission's start.
        const FPDateTime running = before.empty() ? std::max(now, mission->GetStartAtTime())
                                                  : GetLatestTaskEndTime(before) + kCrossingMinute;

        FPRouteOutput route;
        // The route to the waypoint is planned once and the legs are cut from it by index, so all
        // stages keep to the same way. The travel time returned is not needed here.
        EstimateGroupMoveToPoint(plan, route, mission, group, waypoint, running);
        // The route may begin at a unit other than the head, the first that cannot reach the
        // waypoint over the ground, and the distances below must then be taken from there.
        if (route.HasRoute() && route.GetPoints().front() != current)
            current = route.GetPoints().front();
        const std::vector<Point> crossings(route.GetCrossingApproaches().begin(),
                                           route.GetCrossingApproaches().end());
        const CPtr<const MapMovementTable> table = CrossingTable(values->GetMovementType(), kCrossingPlainGround);

        // The engineers build; the rest waits and guards. A group of one
        // force is all engineers, and so is one whose bridges no engineer
        // of it carries.
        ScenForceGroup engineers;
        ScenForceGroup rest;
        if (!group.IsEmpty())
            SplitFGByEngValue(group, engineers, rest);
        // From here on the engineers have a head. An empty rest means that the waiting point is
        // the crossing itself and that no defend is made.
        if (!engineers.HasHead()) {
            engineers.Clear();
            rest.Clear();
            group.CopyTo(engineers);
        }

        std::vector<ScenTask*> created;
        // Index on the route where the next leg begins. It moves past each crossing once that
        // crossing's bridge is planned.
        std::int32_t legFrom = 0;
        for (std::size_t i = 0; i < crossings.size() && result == AbandonReason::kNotAbandoned; ++i) {
            const Point point = crossings[i];
            ScenCrossingPoint* object = scenario->FindNearestCrossingPoint(point);
            Point wait = rest.HasHead() ? FindCrossingWaitPoint(rest, point, route) : point;
            if (wait == FPNullPoint)
                wait = point;

            ScenTask* interim = nullptr;
            // Either condition saves the move: the group is already close enough to the waiting
            // point for its number of men, or one of its engineers is near enough to the crossing
            // to start building.
            const bool waitingAlready = IsWithinCloseRange(wait, current, values->personnel, false);
            const bool engineerThere = GetClosestUnit(engineers, kCrossingEngineerNear, point, false) != nullptr;
            if (!waitingAlready && !engineerThere) {
                interim = CreateMoveSubTask(plan, TaskType::kMove,
                                            i == 0 ? kCrossingRoleInitialInterimMove : kCrossingRoleInterimMove,
                                            {wait}, before, &group);
                if (interim == nullptr)
                    break;
                interim->SetCrossingPoint(object);
                interim->SetBridgeClass(kCrossingBridgeClass);
                FPRouteOutput leg;
                CrossingLeg(route, leg, legFrom, wait, *interim, group, table.Get());
                interim->SetRoute(leg);
                if (!CrossingLegTiming(*interim, leg, *values, running, &limit)) {
                    result = AbandonReason::kLackOfTime;
                    break;
                }
                // Two lists with different uses: created feeds the timing check at the end, while
                // the record's tasks are what other groups join later.
                created.push_back(interim);
                record.tasks.push_back(interim);
                // Bridge and defend both wait for this move in place of the earlier tasks.
                before = {interim};
            }

            ScenTask* existing = nullptr;
            // Looked up after the interim move is planned, because the group must still come up to
            // the waiting point before it can help. Its own record is left out of the search.
            if (CrossingPlanRecord* other = CrossingFindBridge(records, &record, object, existing)) {
                CrossingJoinPlan(*other, group, engineers, rest, *existing, before.empty() ? nullptr : before.front());
                // The other record's later tasks now carry this group as well, so planning its
                // further crossings here would give it a second set of tasks.
                break;
            }

            // Only the engineers are given to the bridge. The rest, if there is any, gets the
            // defend below with the same predecessors, so the two run side by side.
            ScenTask* bridge =
                CreateMoveSubTask(plan, TaskType::kConstructBridge, kCrossingRoleInterimBridge, {point}, before,
                                  &engineers);
            if (bridge == nullptr)
                break;
            record.crossings.push_back(point);
            if (object != nullptr)
                plan.AddCrossingPoint(object);
            bridge->SetCrossingPoint(object);
            bridge->SetBridgeClass(kCrossingBridgeClass);
            // One minute is the least, so the bridge has a length even when no doctrine is found
            // or the estimate comes out as zero.
            FPDuration building = FPDuration::FromMinutes(1);
            if (PlanDoctrine* doctrine = PlanDoctrine::GetDoctrineForTask(*bridge)) {
                bool exact = false;
                building = std::max(building, doctrine->EstimateTaskDuration(
                                                  exact, *bridge, kCrossingBridgeEstimateMode,
                                                  kCrossingBridgeEstimateValue1, kCrossingBridgeEstimateValue2,
                                                  nullptr, nullptr));
            }
            // The end of building sets the pace of the plan: it ends the bridge and the defend
            // alike, and the next leg waits for both.
            const FPDateTime built = bridge->GetStartAtTime() + building;
            if (built > limit) {
                result = AbandonReason::kLackOfTime;
                break;
            }
            bridge->SetEndTimeAfter(built);
            bridge->SetHHourClamped(bridge->GetStartTime());
            // When the group waits at the crossing itself there is no direction from one to the
            // other, and the automatic facing is left on.
            const bool facing = wait != point;
            const CPodFloat bearing = wait.BearingTo(point);
            if (facing) {
                // The interim move faces the crossing as well, so the group arrives turned the way
                // it will defend. It is null when the group was already in place.
                for (ScenTask* faced : {bridge, interim})
                    if (faced != nullptr) {
                        faced->SetFacing(bearing);
                        faced->SetFacingAuto(false);
                    }
            }
            bridge->SetFrontage(kCrossingBridgeFootprint);
            bridge->SetDepth(kCrossingBridgeFootprint);
            created.push_back(bridge);
            record.tasks.push_back(bridge);

            ScenTask* defend = nullptr;
            if (rest.HasHead()) {
                defend = CreateMoveSubTask(plan, TaskType::kDefend, kCrossingRoleInterimDefend, {wait}, before, &rest);
                if (defend != nullptr) {
                    defend->SetEndTimeAfter(built);
                    defend->SetHHourClamped(defend->GetStartTime());
                    defend->SetFormationType(kCrossingDefendFormation);
                    if (facing) {
                        defend->SetFacing(bearing);
                        defend->SetFacingAuto(false);
                    }
                    // Depth and frontage are worked out from the task, so its formation is set
                    // before they are asked for.
                    defend->SetDepth(ScenForceFormation::GetWantedDepth(defend));
                    defend->SetFrontage(ScenForceFormation::GetWantedFrontage(defend));
                    // Kept out of the record's tasks on purpose: other groups find the defend
                    // through its link to the bridge, and listing it would shift the places that
                    // CrossingJoinPlan and CrossingFeedPlan count from the bridge.
                    created.push_back(defend);
                }
            }

            const std::int32_t pointIndex = route.FindPointIndex(point);
            // The next leg starts at the first point behind the crossing that the group can stand
            // on. With the crossing at index 12 the search starts at 13, and if 13 and 14 are
            // impassable the leg begins at 15. If the crossing is not on the route the index is
            // past the end and the old start is kept.
            if (table != nullptr && pointIndex < route.GetPointCount())
                legFrom = route.FindFirstPassablePointFrom(*table, pointIndex + 1);
            // The bridge goes first in the list: CrossingJoinPlan is handed the front entry as the
            // task to wait for.
            before = {bridge};
            if (defend != nullptr) {
                before.push_back(defend);
                // Linked both ways. A second bridging group reaches the defend through this link
                // to add its rest to it.
                bridge->AddLinkedTask(defend);
                defend->AddLinkedTask(bridge);
            }
            // The next crossing measures its distance from this one, as if the whole group had
            // closed up to it.
            current = point;

            if (i + 1 == crossings.size()) {
                const std::int32_t lastIndex = route.GetPointCount() - 1;
                // No onward move when the route has no points left behind the crossing or when the
                // waypoint is practically at it; the bridge is then the last stage.
                if (legFrom >= lastIndex || point.IsWithinDistance(waypoint, kCrossingNearWaypoint))
                    break;
                ScenTask* onward = CreateMoveSubTask(plan, TaskType::kMove, kCrossingRoleFinalInterimMove,
                                                     {waypoint}, before, &group);
                if (onward == nullptr)
                    break;
                FPRouteOutput leg;
                EvaluateRoutePart(route, leg, legFrom, lastIndex, *onward, kCrossingPlainGround, FPNullPoint);
                onward->SetRoute(leg);
                if (!CrossingLegTiming(*onward, leg, *values, CrossingLaterStart(*onward), &limit)) {
                    result = AbandonReason::kLackOfTime;
                    break;
                }
                created.push_back(onward);
                record.tasks.push_back(onward);
            }
        }
        // Checked group by group, since a late group may push out the mission's end or use up the
        // assigner's slack, and the next group is then measured against the new times.
        if (result == AbandonReason::kNotAbandoned && !created.empty())
            result = CheckCrossingPlanTiming(plan, created);
        if (result != AbandonReason::kNotAbandoned)
            return result;
    }
    if (!bridgeless)
        return result;

    // Groups without bridges come up to a crossing another group bridges,
    // or move up to the river and hold there.
    const ScenRealForce* leadHead = lead != nullptr ? lead->GetHead() : nullptr;
    for (const CPodPtr<ScenForceGroup>& entry : crossing) {
        // The first pass may have stopped early, so the whole list is gone through again and the
        // groups with bridges are skipped.
        if (entry == nullptr || !entry->HasHead() || GetBridgeCount(*entry))
            continue;
        ScenForceGroup& group = *entry;
        FPRouteOutput route;
        // The unset start makes the estimate begin at the later of now and the mission's start.
        EstimateGroupMoveToPoint(plan, route, mission, group, waypoint, FPDateTime());
        bool fed = false;
        if (!records.empty()) {
            // The first crossing along the group's own route that has a bridge planned is taken,
            // and the later ones are not looked at.
            for (const Point& point : route.GetCrossingApproaches()) {
                ScenTask* bridge = nullptr;
                CrossingPlanRecord* record =
                    CrossingFindBridge(records, nullptr, scenario->FindNearestCrossingPoint(point), bridge);
                if (record == nullptr)
                    continue;
                const std::int32_t men = group.GetValues(false) != nullptr ? group.GetValues(false)->personnel : 0;
                const ScenRealForce* bridging = record->group->GetHead();
                ScenTask* feeder = nullptr;
                // No feeder move is made when either the bridging group's head or this group's own
                // head is already within close range of the crossing for this group's number of
                // men.
                if (!(bridging != nullptr && IsWithinCloseRange(point, bridging->GetLocation(), men, false)) &&
                    !IsWithinCloseRange(point, group.GetHead()->GetLocation(), men, false)) {
                    feeder = CreateMoveSubTask(plan, TaskType::kMove, kCrossingRoleFeederMove, {point}, {}, &group);
                    if (feeder != nullptr) {
                        FPRouteOutput leg;
                        // The crossing comes from this very route, so the stretch up to it can be
                        // cut out directly and no table is passed for a connection.
                        CrossingLeg(route, leg, 0, point, *feeder, group, nullptr);
                        feeder->SetRoute(leg);
                        CrossingLegTiming(*feeder, leg, *group.GetValues(false), CrossingLaterStart(*feeder), nullptr);
                    }
                }
                CrossingFeedPlan(*record, group, feeder, *bridge, leadHead, plan);
                fed = true;
                break;
            }
        }
        // Also covers the case where no group has bridges at all, as the list of records is then
        // empty.
        if (!fed)
            CrossingHoldAtRiver(*this, plan, group, route);
    }
    return result;
}

FPDuration PlanMove::EstimateGroupMoveToPoint(ScenMissionPlan& plan, FPRouteOutput& route, ScenTask* given,
                                              ScenForceGroup& group, const Point& point, FPDateTime start)
{
    ScenTask* task = given != nullptr ? given : plan.GetMissionTask();
    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    ScenRealForce* head = group.GetHead();
    const ScenForceGroupValues* values = group.GetValues(false);
    // Emptied before the checks, so callers can tell failure from the route alone; the zero
    // returned does not distinguish it.
    route.Reset();
    if (task == nullptr || scenario == nullptr || head == nullptr || values == nullptr)
        return FPDuration();
    Point from = GetPlanningPosition(*head, &plan);
    const EstabForce* estab = head->GetEstab();
    // The head decides the kind of movement, with foot as the fallback when it has no estab.
    const CPtr<const MapMovementTable> table =
        CrossingTable(estab != nullptr ? estab->GetMoveType() : kEstabMoveFoot, kCrossingPlainGround);
    // When the head can walk there, the route is the one of the first unit
    // that cannot.
    if (table != nullptr && table->AreConnected(from, point))
        if (const ScenRealForce* stuck = GetFirstUnreachableUnit(group, point))
            from = stuck->GetLocation();

    const std::int32_t routeType = task->GetRouteType();
    RouteAlongWaypointsRequest request;
    request.searchMode = ScenTask::GetPathSearchMode(routeType);
    request.forceGroup = &group;
    request.output = &route;
    request.start = from;
    request.waypoints = {point};
    request.option = kCrossingsUsable;
    request.covered = IsCoveredRouteType(routeType) ? 1 : 0;
    request.threatWeight = task->GetThreatWeight(routeType);
    request.secondWeight = CPodFloat(1);
    if (!PlanRouteAlongWaypoints(request) || !route.HasRoute())
        return FPDuration();
    const std::int32_t rate = task->GetMoveRate();
    // A rough time at the task's rate, needed just to know over which hours to average the speed.
    // The final time uses the speed found for that window.
    const FPDuration raw = EstimateRouteTravelTime(*values, rate, route);
    const FPDateTime windowStart = start.IsSet() ? start : CrossingLaterStart(*task);
    const FPDateTime windowEnd = std::min(scenario->GetEndTime(), windowStart + raw);
    const CPodFloat speed =
        EstimateForceGroupMoveRate(*values, CPodFloat(1), rate, task->GetFormationType(), windowStart, windowEnd);
    FPDuration travel = route.GetTravelTime(speed);
    // A day for each crossing the route touches: a route of 6 hours with two crossings comes to 6
    // + 2 x 24 = 54 hours.
    for (std::int32_t i = 0; i < route.GetCrossingApproaches().GetSize(); ++i)
        travel += kCrossingDay;
    return travel;
}

FPPoint<std::int32_t> PlanMove::FindCrossingWaitPoint(ScenForceGroup& rest, const Point& crossing,
                                                      const FPRouteOutput& route)
{
    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    MapTerrainTable* terrain = ScenScenario::GetTerrainTable();
    const ScenForceGroupValues* values = rest.GetValues(false);
    const std::int32_t personnel = values != nullptr ? values->personnel : 0;
    const EstabFormationEffects* effects =
        scenario != nullptr ? scenario->GetFormationEffects(kCrossingDefendFormation) : nullptr;
    const std::int32_t depth = effects != nullptr ? effects->GetDepth(personnel, true).ToInt() : 0;
    // The distance to keep from the crossing is half the defend formation's depth, so that its
    // front comes near the river, but no more than the close range for this number of men.
    const std::int32_t reach = std::min(GetCloseRange(crossing, personnel), depth / 2);

    const std::int32_t count = route.GetPointCount();
    const std::int32_t step = terrain != nullptr ? terrain->GetAverageCellStep() : 0;
    if (count > 0 && step > 0) {
        // A crossing that is not a point of the route (the index search
        // answers past the end) falls through to the point towards the group.
        const std::int32_t index = route.FindPointIndex(crossing);
        // The distance in route points, rounded to the nearest step and at least one. With a step
        // of 100 and a reach of 250 it is (50 + 250) / 100 = 3; with a reach of 30 the division
        // gives 0 and one point is used.
        const std::int32_t back = std::max(1, (step / 2 + reach) / step);
        // The lower bound keeps the step back from running off the start of the route; the upper
        // one rejects a crossing that was not found.
        if (index >= back && index < count) {
            const Point candidate = route.GetPoints()[static_cast<std::size_t>(index - back)];
            if (candidate != crossing)
                return candidate;
        }
    }

    Point candidate = crossing;
    const ScenRealForce* head = rest.GetHead();
    // Goes from the crossing along the bearing to the head for the length of the reach. With no
    // head, or with the head at the crossing, the crossing itself is the candidate.
    if (head != nullptr && head->GetLocation() != crossing)
        candidate = crossing + Point(FPPolarCoord<std::int32_t>(crossing.BearingTo(head->GetLocation()), reach));
    if (terrain == nullptr || values == nullptr)
        return FPNullPoint;
    ReachableLocationRequest request;
    // Reachability is judged from the crossing, so the waiting point lies on ground from which the
    // group can get to the bridge.
    request.start = crossing;
    // The null point tells the caller that there is nowhere to wait, and it then uses the crossing
    // itself.
    if (!FindNearestReachableLocation(*terrain, candidate, values->GetMovementType(), request))
        return FPNullPoint;
    return candidate;
}

// Tries the cheapest remedy first: leave the times alone, stretch the mission within its
// objective, ask the assigner for slack, and, when no other assigner stands above, move the
// objective too.
std::int32_t PlanMove::CheckCrossingPlanTiming(ScenMissionPlan& plan, const std::vector<ScenTask*>& created)
{
    ScenTask* mission = plan.GetMissionTask();
    ScenTask* objective = plan.GetObjectiveTask();
    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    if (created.empty() || mission == nullptr || objective == nullptr || scenario == nullptr)
        return AbandonReason::kNotAbandoned;
    // The first task leads to the end of the chain through the first following links. A bridge and
    // its defend are given the same end, so either branch shows the same time. The depth limit
    // stops the walk if the links should run in a circle.
    ScenTask* last = created.front();
    if (created.size() > 1)
        for (std::int32_t depth = 0; last->GetFirstFollowingTask() != nullptr && depth < ScenMissionPlan::kMaxPlanDepth;
             ++depth)
            last = last->GetFirstFollowingTask();
    const FPDateTime finish = last->GetEndTime();
    if (finish > scenario->GetEndTime())
        return AbandonReason::kLackOfTime;
    if (finish <= mission->GetEndTime())
        return AbandonReason::kNotAbandoned;
    if (finish <= objective->GetEndTime()) {
        // The objective has room for the later finish, so nobody else has to be asked.
        mission->SetEndTimeAfter(finish);
        return AbandonReason::kNotAbandoned;
    }
    ScenRealForce* subject = plan.GetPlanSubject();
    ScenRealForce* assigner = objective->GetAssigner();
    // The objective's end belongs to another force, so the mission may go up to it but not past it
    // unless that force can shift its own plan.
    if (assigner != nullptr && assigner != subject) {
        mission->SetEndTimeAfter(objective->GetEndTime());
        // With a finish at 14:30 and an objective ending at 14:00, 31 minutes are asked for.
        const FPDuration overrun = (finish - objective->GetEndTime()) + kCrossingMinute;
        SlipWorkingSet slips;
        // This step works out how much can be absorbed and fills slips. The shift is applied
        // further down, and only if it covers the whole overrun.
        const FPDuration absorbable =
            assigner->GetPlanSlippage().ComputeSlippage(plan.GetBossTask(), overrun, slips, false);
        if (absorbable < overrun)
            return AbandonReason::kLackOfTime;
        assigner->GetPlanSlippage().ApplySlippage(slips, subject);
        // The assigner's plan has been shifted by now, but without both a boss task and a subject
        // the shift cannot be passed on to the objective.
        if (plan.GetBossTask() == nullptr || subject == nullptr)
            return kCrossingBossReplanning;
        subject->GetPlanSlippage().ApplyToObjectiveTask(&plan, slips);
        return AbandonReason::kNotAbandoned;
    }
    // Reached when there is no assigner or the subject is its own. The objective can then be moved
    // freely unless a side task as boss ends before the finish.
    const ScenTask* boss = plan.GetBossTask();
    if (boss != nullptr && boss->GetTaskClass() == TaskClass::kSideTask && boss->GetEndTime() < finish)
        return AbandonReason::kLackOfTime;
    // Both ends move to the same time, so the mission still fits within its objective.
    objective->SetEndTimeAfter(finish);
    mission->SetEndTimeAfter(finish);
    return AbandonReason::kNotAbandoned;
}
