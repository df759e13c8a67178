// Whether a delaying force falls back from its blocking positions. The
// blocking positions of the mission are found along the objective's route;
// when the Delay doctrine says the force holding them must give ground, the
// positions leapfrog rearwards along the route (the reserve following the
// nearer one), or, with no position left short of the route's end, the
// force goes to its final position or breaks contact with a Withdraw task.

#include "tasks/TaskDoctrine.h"

#include "estab/EstabFormationEffects.h"
#include "forcegroups/ScenForceGroup.h"
#include "forcegroups/ScenForceGroupValues.h"
#include "forces/ScenRealForce.h"
#include "foundation/Random.h"
#include "intel/FPRouteOutput.h"
#include "intel/RouteAlongWaypoints.h"
#include "intel/ScenRoute.h"
#include "intel/UnitActionHistory.h"
#include "map/MapTerrainTable.h"
#include "plandoctrine/PlanDelay.h"
#include "planning/SOPLastActionedTimes.h"
#include "planning/ScenMissionPlan.h"
#include "planning/ScenPlanScheduling.h"
#include "scenario/ScenScenario.h"
#include "tasks/ScenTask.h"
#include "tasks/ScenTaskSituation.h"
#include "tasks/TaskDelay.h"
#include "tasks/TaskEnumerations.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace
{
// Tested at the start of CheckDelayMission and marked when positions have moved, so it spaces out
// the bounds. Withdrawals and final positions are marked under 20 and 15 instead and do not start
// this hold.
constexpr std::int32_t kProcedureDelay = 19;
constexpr std::int32_t kDelayCheckProcedureWithdrawal = 20;
constexpr std::int32_t kDelayCheckProcedureChanged = 14;
constexpr std::int32_t kDelayCheckProcedureAnyChange = 15;
constexpr std::int32_t kBlockingRole = 18;
constexpr std::int32_t kDelayCheckReserveRole = 5;
// Answers: the positions moved back; the force went to its final position
// or withdrew; the headquarters would not have it.
constexpr std::int32_t kDelayCheckPositionsMoved = 3;
constexpr std::int32_t kRejected = 6;
// Positions this far off the route's start or farther are not considered.
constexpr std::int64_t kFarthestBlocking = 99999;
// The change level a moved task is raised to.
constexpr std::int32_t kDelayCheckMovedChangeLevel = 8;
// The reserve stands this many route points behind the nearer position.
constexpr std::int32_t kDelayCheckReservePoints = 5;
// A bound that ends within the route's last points goes to the end.
constexpr std::int32_t kDelayCheckEndPoints = 6;
// A rear position this near the objective leaves nowhere to fall back to.
constexpr std::int32_t kDelayCheckFinalPositionReach = 550;
constexpr std::int32_t kDelayCheckFormationVee = 8;
constexpr std::int32_t kDelayCheckFormationInSitu = 10;
constexpr std::int32_t kDelayCheckFormationUnspecified = 11;
constexpr std::int32_t kDelayCheckDefaultCellStep = 120;

using DelayCheckPoint = FPPoint<std::int32_t>;

// Finished or otherwise ended tasks keep their place in the plan's list, so each search for a
// position or the reserve has to filter by status.
bool IsLive(const ScenTask& task)
{
    return task.GetStatus() == TaskStatus::kCurrent || task.GetStatus() == TaskStatus::kFuture;
}

std::int64_t CheckDelayMissionSquaredDistance(const DelayCheckPoint& a, const DelayCheckPoint& b)
{
    // Widened before subtracting and squaring: a difference of 50000 squares to 2500000000, which
    // is more than 32 bits signed can hold.
    const std::int64_t dx = std::int64_t{a.x} - b.x;
    const std::int64_t dy = std::int64_t{a.y} - b.y;
    return dx * dx + dy * dy;
}

// The plan's first live task of the role, in stored order.
ScenTask* DelayCheckFindLivePlanTask(const ScenMissionPlan& plan, std::int32_t role)
{
    for (const CPodIDPtr<ScenTask>& entry : plan.GetPlanTasks())
        if (ScenTask* candidate = entry.Get();
            candidate != nullptr && candidate->GetPlanTaskType() == role && IsLive(*candidate))
            return candidate;
    return nullptr;
}

// The force at a is at b exactly, or farther off than half the frontage of
// a Vee of its men (within 300..2000 m).
bool DelayCheckIsAwayFrom(const DelayCheckPoint& a, const DelayCheckPoint& b, std::int32_t personnel)
{
    if (a == b)
        return true;
    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    const EstabFormationEffects* vee = scenario != nullptr ? scenario->GetFormationEffects(kDelayCheckFormationVee) : nullptr;
    // Missing formation effects give 0, raised to 300 by the clamp. A frontage of 1000 gives a
    // range of 500, and one of 5000 gives 2500, cut to 2000.
    const std::int32_t range = std::clamp(vee != nullptr ? vee->GetFrontage(personnel, true).ToInt() / 2 : 0, 300, 2000);
    return a.IsFartherThan(b, range);
}

// The route point of the index, clamped into the route.
DelayCheckPoint DelayCheckPointAt(const FPRouteOutput& route, std::int32_t index)
{
    // The route must hold at least one point; with none, last would be -1 and the clamp would have
    // no valid range.
    const std::int32_t last = route.GetPointCount() - 1;
    return route.GetPoints()[std::clamp(index, 0, last)];
}

// One run of the check: the values it reads once, and what it has decided.
class DelayCheckRun
{
public:
    // Made for one check and then dropped. It keeps references to its arguments, secondary among
    // them, so it must not outlive the call that built it.
    DelayCheckRun(ScenTask& task, ScenRealForce& unit, ScenMissionPlan& plan, const PlanDelay& doctrine,
             const TaskDelay& delay, FPDateTime now, std::int32_t& secondary)
        : m_task(task), m_unit(unit), m_plan(plan), m_doctrine(doctrine), m_delay(delay), m_now(now),
          m_secondary(secondary)
    {
    }

    // Picks the branch by how many blocking positions were found. Each branch that changes
    // something ends in Withdrawal, FinalPosition or PositionsMoved, and these set the procedure
    // marks and give the answer.
    std::int32_t Run(ScenTask& objective, ScenTask& mission, ScenTask& boss);

private:
    std::int32_t SinglePosition(const DelayCheckPoint& position);
    std::int32_t MoveBothPositions();
    std::int32_t MoveNearPosition();
    std::int32_t Withdrawal(std::int32_t reason);
    std::int32_t FinalPosition();
    std::int32_t PositionsMoved();
    void SetRoutes(const FPRouteOutput& route);
    void MoveTask(ScenTask* task, const DelayCheckPoint& point);
    void PlaceReserve(const DelayCheckPoint& after);
    std::int32_t Personnel() const;

    ScenTask& m_task;
    ScenRealForce& m_unit;
    ScenMissionPlan& m_plan;
    const PlanDelay& m_doctrine;
    const TaskDelay& m_delay;
    const FPDateTime m_now;
    std::int32_t& m_secondary;

    ScenTask* m_objective = nullptr;
    // May be the same task as m_objective; code that changes both has to compare them first so the
    // change is not made twice.
    ScenTask* m_boss = nullptr;
    // m_first is the blocking position nearest the start of the objective's route. Both pointers
    // stay null when the mission is not a delay.
    ScenTask* m_first = nullptr;
    ScenTask* m_second = nullptr;
    ScenTask* m_reserve = nullptr;
    ScenForceGroup* m_core = nullptr;
    DelayCheckPoint m_forceAt = FPNullPoint;
    DelayCheckPoint m_objectiveAt = FPNullPoint;
    DelayCheckPoint m_firstAt = FPNullPoint;
    DelayCheckPoint m_secondAt = FPNullPoint;
    // Handed to ShouldGiveGround to be filled in. While it equals FPNullPoint there is no contact
    // to measure a bound from.
    DelayCheckPoint m_contact = FPNullPoint;
    // m_next is where the nearer of the moved positions goes, m_behind the one farther back. An
    // m_next still null at the end means no position was found, and the force goes to its final
    // one.
    DelayCheckPoint m_next = FPNullPoint;
    DelayCheckPoint m_behind = FPNullPoint;
    FPRouteOutput m_route;
    // What CutRouteAtPoint leaves of m_route from the second position on; searching it instead of
    // the whole route keeps new positions to the rear of that one.
    FPRouteOutput m_remainder;
    std::int32_t m_waypoints = 0;
    bool m_shaken = false;
    // Waypoints the force has given up, collected while choosing and removed from the tasks in
    // PositionsMoved.
    std::vector<DelayCheckPoint> m_passed;
};

std::int32_t DelayCheckRun::Personnel() const
{
    const ScenForceGroupValues* values = m_task.GetForceGroupValues(false);
    return values != nullptr ? values->personnel : 0;
}

std::int32_t DelayCheckRun::Run(ScenTask& objective, ScenTask& mission, ScenTask& boss)
{
    m_objective = &objective;
    m_boss = &boss;
    m_forceAt = m_unit.GetLocation();
    m_objectiveAt = objective.GetLocation();
    m_shaken = m_task.GetSituation(true).IsUnitShaken();
    m_core = m_plan.GetCoreForceGroup();
    // Without a route there is no rearward direction to measure along, so the check ends before
    // anything is changed.
    if (!objective.HasRoute() || objective.GetRoutePoints().empty())
        return AbandonReason::kNotAbandoned;

    const DelayCheckPoint routeStart = objective.GetRoutePoints()[0];
    m_reserve = DelayCheckFindLivePlanTask(m_plan, kDelayCheckReserveRole);
    DelayCheckPoint position = FPNullPoint;
    // A mission of another type has no blocking positions to look for; its own location is then
    // the single position, and m_second stays null.
    if (mission.GetType() == TaskType::kDelay) {
        m_first = TaskDoctrine::FindBlockingPositions(m_plan, routeStart, &m_second);
        // The answer depends on the objective: a delay objective is rejected, another type is
        // answered as having no valid route.
        if (m_first == nullptr) {
            // A delay with nowhere to block is put back to its planner.
            return objective.GetType() == TaskType::kDelay ? kRejected : AbandonReason::kNoValidRoute;
        }
        m_firstAt = m_first->GetLocation();
        m_secondAt = m_second != nullptr ? m_second->GetLocation() : FPNullPoint;
        position = m_firstAt;
    } else {
        position = mission.GetLocation();
    }
    // The update comes before the route is copied and the waypoints are counted, so both describe
    // the same state. Later steps work on the copy in m_route.
    objective.UpdateRoute(true);
    m_route = objective.GetRoute().GetRoute();
    m_waypoints = objective.GetWaypointCount();
    if (m_second == nullptr)
        return SinglePosition(position);
    return MoveBothPositions();
}

// One position cannot leapfrog, so giving ground here means breaking contact with a withdrawal
// from the contact point. StartDelayWithdrawal fills m_secondary, and its answer is passed through
// Withdrawal to be marked.
std::int32_t DelayCheckRun::SinglePosition(const DelayCheckPoint& position)
{
    if (!m_delay.ShouldGiveGround(position, m_task, &m_route, m_contact, nullptr))
        return AbandonReason::kNotAbandoned;
    return Withdrawal(TaskDoctrine::StartDelayWithdrawal(m_task, m_contact, m_secondary));
}

// Looks at the farther position first. If that one must give ground, or the force is shaken, both
// positions move: the second to m_next and the first past it to m_behind. Otherwise
// MoveNearPosition decides about the first alone.
std::int32_t DelayCheckRun::MoveBothPositions()
{
    m_doctrine.CutRouteAtPoint(m_core, m_route, m_remainder, m_secondAt);
    const bool giveGround = m_delay.ShouldGiveGround(m_secondAt, *m_second, &m_remainder, m_contact, nullptr);
    if (m_shaken) {
        // A shaken force measures from where it stands, unless the contact
        // lies farther back along the way.
        if (m_contact == FPNullPoint || m_remainder.FindPointIndex(m_forceAt) > m_remainder.FindPointIndex(m_contact))
            m_contact = m_forceAt;
    }
    if (!giveGround && !m_shaken)
        return MoveNearPosition();

    const std::int32_t personnel = Personnel();
    const std::int32_t count = m_route.GetPointCount();
    if (m_contact != FPNullPoint) {
        const CPodFloat strength = m_task.GetSituation(true).GetLargerStrengthEstimate();
        // How far to fall back, from the distance still left to the objective, the number of men
        // and the strength estimate.
        const std::int32_t depth = m_doctrine.GetDelayDepth(m_forceAt, m_objectiveAt, personnel, strength);
        const MapTerrainTable* terrain = ScenScenario::GetTerrainTable();
        const std::int32_t step = terrain != nullptr && terrain->GetAverageCellStep() > 0
                                      ? terrain->GetAverageCellStep()
                                      : kDelayCheckDefaultCellStep;
        // Turns the depth into route points. A depth of 960 with a step of 120 gives 8, less one
        // is 7. A depth that is no multiple of the step is rounded at random, so equal situations
        // need not give equal bounds.
        const std::int32_t cells = RandomRound(CPodFloat::FromRatio(depth, step)) - 1;
        // A contact at the route's start and a bound of no points would
        // stand before the route: the bound starts on it.
        const std::int32_t bound = std::max(0, m_route.FindNearestPointFromEnd(m_contact) + cells);
        // With a contact at point 20 and 7 cells the bound is 27. On a route of 33 points that is
        // still allowed, as 27 is not more than 33 - 6; on one of 32 points the force goes to the
        // objective.
        if (bound > count - kDelayCheckEndPoints) {
            m_next = m_objectiveAt;
        } else if (m_waypoints <= 1) {
            if (DelayCheckIsAwayFrom(m_forceAt, m_objectiveAt, personnel)) {
                m_next = m_objectiveAt;
            } else {
                // There are no waypoints to leapfrog between, so the bound itself becomes the next
                // position. The route is cut there before the search, so that m_behind is sought
                // beyond m_next.
                m_next = DelayCheckPointAt(m_route, bound);
                FPRouteOutput rest;
                m_doctrine.CutRouteAtPoint(m_core, m_route, rest, m_next);
                SetRoutes(rest);
                m_behind = m_doctrine.FindDelayPosition(m_plan, rest, personnel);
            }
        } else if (m_waypoints <= 3) {
            m_next = m_objectiveAt;
        } else {
            // Takes the first waypoint from index 2 on that reaches the bound. With a bound of 27
            // and waypoints 2, 3 and 4 at points 20, 31 and 40, waypoint 2 is passed, 3 becomes
            // m_next and 4 m_behind. If none reaches it, m_next stays null and the final position
            // follows.
            for (std::int32_t i = 2; i < m_waypoints; ++i) {
                const DelayCheckPoint waypoint = m_objective->GetWaypoint(i);
                if (m_route.FindPointIndex(waypoint) >= bound) {
                    m_next = waypoint;
                    if (m_next != m_objectiveAt && i + 1 < m_waypoints)
                        m_behind = m_objective->GetWaypoint(i + 1);
                    break;
                }
                m_passed.push_back(waypoint);
            }
        }
    } else if (m_waypoints <= 1) {
        // Without a contact there is no bound to compute. The next position is sought on the
        // remainder behind the second one, and the one after it on what is left beyond that.
        m_next = m_doctrine.FindDelayPosition(m_plan, m_remainder, personnel);
        FPRouteOutput rest;
        m_doctrine.CutRouteAtPoint(m_core, m_remainder, rest, m_next);
        SetRoutes(rest);
        m_behind = m_doctrine.FindDelayPosition(m_plan, rest, personnel);
    } else if (m_waypoints <= 3) {
        m_next = m_objectiveAt;
    } else {
        // Without a contact both positions move on by two waypoints: of A B C D, C and D become
        // the new positions and A and B are noted as passed.
        m_next = m_objective->GetWaypoint(2);
        m_behind = m_objective->GetWaypoint(3);
        m_passed.push_back(m_objective->GetWaypoint(0));
        m_passed.push_back(m_objective->GetWaypoint(1));
    }

    // Nowhere left to go but the objective (or no position found at all).
    if (m_next == m_objectiveAt || m_next == FPNullPoint)
        return FinalPosition();
    MoveTask(m_second, m_next);
    if (m_behind != FPNullPoint)
        MoveTask(m_first, m_behind);
    // The reserve is placed last, since it is measured from the rearmost new position on the route
    // as SetRoutes has left it.
    PlaceReserve(m_behind);
    return PositionsMoved();
}

// Moves the first position past the second, which stays and covers it; m_second is handed to
// ShouldGiveGround for that reason. If the first need not give ground either, the whole check
// answers kNotAbandoned.
std::int32_t DelayCheckRun::MoveNearPosition()
{
    if (!m_delay.ShouldGiveGround(m_firstAt, *m_first, &m_route, m_contact, m_second))
        return AbandonReason::kNotAbandoned;
    if (m_waypoints >= 3) {
        // Of waypoints A B C D, the first position goes to C and A is dropped, leaving B C D for
        // the next bound. With two waypoints there is no third to go to, hence the final position
        // below.
        m_next = m_objective->GetWaypoint(2);
        m_passed.push_back(m_objective->GetWaypoint(0));
    } else if (m_waypoints == 2) {
        return FinalPosition();
    } else {
        // At 550 or less from the objective the second position leaves no room for another one
        // behind it, so the force goes to its final position.
        if (m_secondAt == m_objectiveAt || !m_secondAt.IsFartherThan(m_objectiveAt, kDelayCheckFinalPositionReach))
            return FinalPosition();
        SetRoutes(m_remainder);
        // The remainder starts at the second position, so what is found on it lies behind that
        // position and not between the two.
        m_next = m_doctrine.FindDelayPosition(m_plan, m_remainder, Personnel());
    }
    MoveTask(m_first, m_next);
    PlaceReserve(m_next);
    return PositionsMoved();
}

void DelayCheckRun::SetRoutes(const FPRouteOutput& route)
{
    // Objective and boss have to carry the same route, so it is replaced in both at once.
    m_objective->SetRoute(route);
    if (m_boss != m_objective)
        m_boss->SetRoute(route);
}

void DelayCheckRun::MoveTask(ScenTask* task, const DelayCheckPoint& point)
{
    if (task == nullptr)
        return;
    // A new location alone is not enough: the change level and the timestamp go with it so that
    // the move shows as a change made now. A null task is ignored, which lets callers pass an
    // absent position.
    task->SetLocation(point);
    task->RaisePlannerValue(kDelayCheckMovedChangeLevel);
    task->SetTimestamp(m_now, false);
}

// The reserve stands a few route points behind the point on the objective's
// route, never beyond its last point.
void DelayCheckRun::PlaceReserve(const DelayCheckPoint& after)
{
    if (m_reserve == nullptr)
        return;
    FPRouteOutput route;
    m_objective->GetEvaluatedRoute(route, true);
    const std::int32_t count = route.GetPointCount();
    // An empty route gives no point to stand on, so the reserve keeps its old place.
    if (count == 0)
        return;
    // On a route of 30 points, a position at point 10 puts the reserve at 15, and one at point 27
    // puts it at 29, the last point, instead of 32.
    const std::int32_t index = std::min(route.FindPointIndex(after) + kDelayCheckReservePoints, count - 1);
    MoveTask(m_reserve, route.GetPoints()[index]);
}

// Does not withdraw anything itself: it notes an outcome already reached and hands the reason
// back. Procedure 20 and the history entry are for a withdrawal that came about, while 15 is
// marked for a rejected one too.
std::int32_t DelayCheckRun::Withdrawal(std::int32_t reason)
{
    SOPLastActionedTimes& procedures = m_unit.GetSOPLastActionedTimes();
    if (reason == AbandonReason::kNoValidRoute) {
        procedures.MarkActioned(kDelayCheckProcedureWithdrawal, m_now, FPDuration());
        m_unit.GetActionHistory().RecordProcedure(m_now, kDelayCheckProcedureWithdrawal);
    }
    procedures.MarkActioned(kDelayCheckProcedureAnyChange, m_now, FPDuration());
    return reason;
}

// Gives up the blocking positions and has the force defend at the objective. Also used when a
// route along the remaining waypoints cannot be planned, so it has to work from any state of the
// positions.
std::int32_t DelayCheckRun::FinalPosition()
{
    if (m_boss->GetWaypointCount() > 1)
        m_boss->SetLocation(m_objectiveAt);
    // Both routes are cleared before the defence is planned, as they lead along positions that no
    // longer count.
    m_objective->ResetRoute();
    m_boss->ResetRoute();
    // A result other than 0 is a refusal: it stays in the caller's secondary and the answer
    // becomes kRejected.
    m_secondary = m_doctrine.PlanDefendAlong(m_plan, 2, 1, 0, nullptr, {m_objectiveAt});
    return Withdrawal(m_secondary != 0 ? kRejected : AbandonReason::kNoValidRoute);
}

// Common end of a successful leapfrog. If waypoints were passed they are removed and the route is
// planned anew from m_next; if none were, the routes set while choosing the positions stand. The
// marks come last, so a failed route leaves them to FinalPosition.
std::int32_t DelayCheckRun::PositionsMoved()
{
    if (!m_passed.empty()) {
        // A task keeps its last waypoint whatever is passed: it is where the
        // task goes.
        for (const DelayCheckPoint& passed : m_passed) {
            // The count is read afresh on each pass because every removal shrinks the list.
            // Objective and boss are tested separately, as they may hold different numbers of
            // waypoints.
            if (m_objective->GetWaypointCount() > 1)
                m_objective->RemoveWaypointEqualTo(passed);
            if (m_boss != m_objective && m_boss->GetWaypointCount() > 1)
                m_boss->RemoveWaypointEqualTo(passed);
        }
        FPRouteOutput route;
        RouteAlongWaypointsRequest request;
        const std::int32_t routeType = m_objective->GetRouteType();
        request.searchMode = ScenTask::GetPathSearchMode(routeType);
        request.forceGroup = m_objective->GetForceGroup();
        request.output = &route;
        // The new route begins at the nearer of the new positions and runs through the waypoints
        // that remain after the removal above.
        request.start = m_next;
        for (const DelayCheckPoint& waypoint : m_objective->GetWaypoints())
            request.waypoints.push_back(waypoint);
        request.covered = IsCoveredRouteType(routeType) ? 1 : 0;
        request.threatWeight = m_objective->GetThreatWeight(routeType);
        // No way along the remaining waypoints means no further leapfrogging, though the positions
        // have already been moved by then.
        if (!PlanRouteAlongWaypoints(request))
            return FinalPosition();
        SetRoutes(route);
    }
    SOPLastActionedTimes& procedures = m_unit.GetSOPLastActionedTimes();
    procedures.MarkActioned(kProcedureDelay, m_now, FPDuration());
    procedures.MarkActioned(kDelayCheckProcedureChanged, m_now, FPDuration());
    m_unit.GetActionHistory().RecordProcedure(m_now, kProcedureDelay);
    return kDelayCheckPositionsMoved;
}
} // namespace

ScenTask* TaskDoctrine::FindBlockingPositions(ScenMissionPlan& plan, const FPPoint<std::int32_t>& routeStart,
                                              ScenTask** second)
{
    ScenTask* first = nullptr;
    // The limit is squared like the distances it is compared with: 99999 squared is 9999800001,
    // which needs 64 bits. The strict comparison below shuts out a position exactly at the limit
    // and lets the earlier of two equals stand.
    std::int64_t best = kFarthestBlocking * kFarthestBlocking;
    // The plan's own order: the nearest wins, the earlier of two as near.
    for (const CPodIDPtr<ScenTask>& entry : plan.GetPlanTasks()) {
        ScenTask* candidate = entry.Get();
        if (candidate == nullptr || candidate->GetPlanTaskType() != kBlockingRole || !IsLive(*candidate))
            continue;
        const std::int64_t distance = CheckDelayMissionSquaredDistance(candidate->GetLocation(), routeStart);
        if (distance < best) {
            best = distance;
            first = candidate;
        }
    }
    // The walk goes on to the end of the plan, so of several other live blocking tasks the last in
    // stored order is answered, whatever its distance. The caller's pointer is cleared first and
    // stays null when there is just one position.
    if (second != nullptr) {
        *second = nullptr;
        if (first != nullptr)
            for (const CPodIDPtr<ScenTask>& entry : plan.GetPlanTasks()) {
                ScenTask* candidate = entry.Get();
                if (candidate != nullptr && candidate != first && candidate->GetPlanTaskType() == kBlockingRole &&
                    IsLive(*candidate))
                    *second = candidate;
            }
    }
    return first;
}

// Gathers and tests what DelayCheckRun takes by reference, so that class need not check these
// pointers for null again. The hold is asked before the plan's tasks are looked up, and secondary
// is 0 on each early return.
std::int32_t TaskDoctrine::CheckDelayMission(ScenTask& task, std::int32_t& secondary)
{
    TraceCheck("CheckDelayMission");
    secondary = 0;
    ScenRealForce* unit = task.GetForce();
    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    ScenMissionPlan* plan = task.GetMissionPlan();
    if (unit == nullptr || scenario == nullptr || plan == nullptr)
        return AbandonReason::kNotAbandoned;
    const FPDateTime now = scenario->GetCurrentTime();
    if (!unit->GetSOPLastActionedTimes().IsPastHold(kProcedureDelay, now))
        return AbandonReason::kNotAbandoned;
    ScenTask* boss = plan->GetBossTask();
    ScenTask* objective = plan->GetObjectiveTask();
    ScenTask* mission = plan->GetMissionTask();
    // The static cast relies on the plan doctrine registered for kDelay being a PlanDelay. The
    // task doctrine is cast dynamically instead, so another type gives null and ends the check
    // below.
    const auto* doctrine = static_cast<const PlanDelay*>(PlanDoctrine::GetDoctrine(TaskType::kDelay));
    const auto* delay = dynamic_cast<const TaskDelay*>(GetDoctrine(TaskType::kDelay));
    if (boss == nullptr || objective == nullptr || mission == nullptr || doctrine == nullptr || delay == nullptr)
        return AbandonReason::kNotAbandoned;
    return DelayCheckRun(task, *unit, *plan, *doctrine, *delay, now, secondary).Run(*objective, *mission, *boss);
}

// Creates a Withdraw task for the unit, modelled on the objective, and has the Delay doctrine plan
// the fall back from the given point. Answers kNoValidRoute on success and kRejected otherwise;
// secondary is non-zero only when the doctrine itself refused.
std::int32_t TaskDoctrine::StartDelayWithdrawal(ScenTask& task, const FPPoint<std::int32_t>& point,
                                                std::int32_t& secondary)
{
    secondary = 0;
    ScenRealForce* unit = task.GetForce();
    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    ScenMissionPlan* plan = task.GetMissionPlan();
    ScenTask* objective = plan != nullptr ? plan->GetObjectiveTask() : nullptr;
    const auto* doctrine = static_cast<const PlanDelay*>(PlanDoctrine::GetDoctrine(TaskType::kDelay));
    // A null plan has already left objective null, so this test covers the uses of plan below as
    // well.
    if (unit == nullptr || scenario == nullptr || objective == nullptr || doctrine == nullptr)
        return kRejected;
    const FPDateTime now = scenario->GetCurrentTime();
    ScenTask* withdrawal = unit->GetPlanScheduling().CreateTask(unit, TaskType::kWithdraw, plan,
                                                               TaskClass::kTempMissionTask);
    if (withdrawal == nullptr)
        return kRejected;
    if (const ScenForceGroup* core = plan->GetCoreForceGroup(); core != nullptr && withdrawal->GetForceGroup() != nullptr)
        core->CopyTo(*withdrawal->GetForceGroup());
    // Start, H-hour and start-at share this one time, a minute from now, so the withdrawal does
    // not wait for an H-hour of its own. Its end is the objective's.
    const FPDateTime soon = now + FPDuration::FromMinutes(1);
    withdrawal->SetStartTimeAfter(soon);
    withdrawal->SetEndTimeAfter(objective->GetEndTime());
    withdrawal->SetHHourClamped(soon);
    withdrawal->SetStartAtClamped(soon);
    withdrawal->CopyThresholdsFrom(*objective, false);
    withdrawal->SetPriority(objective->GetPriority());
    withdrawal->CopyFormationFrom(*objective, true, true, nullptr, withdrawal);
    // Stays empty when the objective has no route, and is handed to PlanFallBack in that state.
    FPRouteOutput route;
    if (objective->HasRoute())
        objective->GetEvaluatedRoute(route, true);
    secondary = doctrine->PlanFallBack(*plan, 2, 1, 0, *withdrawal, route, point);
    if (secondary != 0)
        return kRejected;
    // Done only once the fall back is planned: an objective in formation 10 is set to 11, while
    // other formations are kept.
    if (objective->GetFormationType() == kDelayCheckFormationInSitu)
        objective->SetFormationType(kDelayCheckFormationUnspecified);
    return AbandonReason::kNoValidRoute;
}
