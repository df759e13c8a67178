// The plan subject's own tasks that many missions end with: the core group's
// move to the mission, its defence where it stands and its withdrawal.

#include "plandoctrine/PlanDoctrine.h"

#include "estab/EstabForce.h"
#include "estab/EstabFormationEffects.h"
#include "forcegroups/ScenForceGroup.h"
#include "forcegroups/ScenForceGroupValues.h"
#include "allocation/GetFormationFrontageDepth.h"
#include "forces/ScenRealForce.h"
#include "foundation/GridLoc.h"
#include "intel/ScenSideIntel.h"
#include "intel/FPRouteOutput.h"
#include "intel/ScenRoute.h"
#include "planning/ScenMissionPlan.h"
#include "planning/ScenPlanScheduling.h"
#include "scenario/ScenScenario.h"
#include "tasks/ScenTask.h"
#include "tasks/TaskDoctrine.h"
#include "tasks/TaskEnumerations.h"

#include <algorithm>

namespace
{
constexpr std::int32_t kOwnTaskRoadColumn = kEstabFormationRoadColumn;
constexpr std::int32_t kOwnTaskInSitu = kEstabFormationInSitu;
constexpr std::int32_t kOwnTaskUnspecified = kEstabFormationUnspecified;
constexpr std::int32_t kOwnTaskRoleAdvanceToFup = 1;
constexpr std::int32_t kOwnTaskTimingMode = 2;
// Chosen with level 1 when the task's move rate is 0; otherwise the timing mode goes with level 2.
constexpr std::int32_t kOwnTaskHurriedMode = 3;
constexpr std::int32_t kOwnTaskDurationMode2 = 16;
constexpr std::int32_t kOwnTaskReorgTable = 2;
// The midpoint of the lowest band of the aggression scale: a withdrawing
// force moves to get away, not to fight.
constexpr CPodFloat kOwnTaskWithdrawAggro = CPodFloat(0.1);
// A march by night goes at this share of the day's pace.
constexpr CPodFloat kOwnTaskNightRate = CPodFloat(0.4);

const FPDuration kOwnTaskMinute = FPDuration::FromMinutes(1);

FPDateTime OwnTaskNow(const ScenScenario& scenario)
{
    return scenario.GetCurrentTime();
}

// A task of the subject's own staff planner, listed among the plan's tasks
// as a future one for the core group.
ScenTask* OwnTaskCreate(ScenMissionPlan& plan, ScenRealForce& subject, std::int32_t type)
{
    ScenPlanScheduling& planner = subject.GetPlanScheduling();
    ScenTask* task = planner.CreateTask(&subject, type, &plan, TaskClass::kTempMissionTask);
    if (task == nullptr)
        return nullptr;
    task->SetStatus(TaskStatus::kFuture);
    // The task's own group is filled from the core group, so the estimates that follow are made
    // for the force that will carry it out.
    if (const ScenForceGroup* core = plan.GetCoreForceGroup(); core != nullptr && task->GetForceGroup() != nullptr)
        core->CopyTo(*task->GetForceGroup());
    return task;
}

// The objective's formation for the task: its formation type, facing and
// settings, and its place in the formation its headquarters laid out.
void OwnTaskApplyObjectiveFormation(ScenMissionPlan& plan, ScenRealForce& subject, ScenTask& task)
{
    subject.GetPlanScheduling().SetMissionTaskFormation(&plan, &task);
}

void OwnTaskDelete(ScenMissionPlan& plan, ScenTask& task)
{
    // The plan lets go of the task before it is deleted, so its list keeps no entry for a deleted
    // task. Callers must not touch the task afterwards.
    plan.RemovePlanTask(&task);
    task.Delete();
}

// The staff planner judges the plan with the new task as the one to try.
std::int32_t OwnTaskCheck(ScenMissionPlan& plan, ScenRealForce& subject, std::int32_t planningMode,
                          std::int32_t planningFlag, std::int32_t haltKind, ScenTask& task)
{
    return subject.GetPlanScheduling().CheckMissionPlan(&plan, planningMode, planningFlag, haltKind, &task);
}

// A doctrine fitted to the subject's estab comes first, then the general one for the type. The
// result can still be null, so callers test it.
PlanDoctrine* OwnTaskDoctrineFor(const ScenRealForce& subject, std::int32_t type)
{
    const EstabForce* estab = subject.GetEstab();
    PlanDoctrine* doctrine = estab != nullptr ? PlanDoctrine::GetDoctrineForForce(type, *estab) : nullptr;
    return doctrine != nullptr ? doctrine : PlanDoctrine::GetDoctrine(type);
}
} // namespace

// Creates the move, copies its settings from the objective and its path from the mission, then
// works out three times: when the task begins, when the march sets off and when it arrives.
// Failure to find time or a route deletes the new task before the reason is returned; otherwise
// the answer is the staff planner's check.
std::int32_t PlanDoctrine::PlanMoveToMission(ScenMissionPlan& plan, std::int32_t planningMode,
                                             std::int32_t planningFlag, std::int32_t haltKind, bool copyRoute)
{
    ScenRealForce* subject = plan.GetPlanSubject();
    ScenTask* mission = plan.GetMissionTask();
    ScenTask* objective = plan.GetObjectiveTask();
    ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    if (subject == nullptr || mission == nullptr || objective == nullptr || scenario == nullptr)
        return AbandonReason::kNotAbandoned;
    const FPDateTime now = OwnTaskNow(*scenario);
    const FPDateTime scenarioEnd = scenario->GetEndTime();

    ScenTask* task = OwnTaskCreate(plan, *subject, TaskType::kMove);
    if (task == nullptr)
        return AbandonReason::kNotAbandoned;
    // Kept for the reorganisation estimate further down, which is made on the mission task but
    // with this group's values.
    const ScenForceGroupValues* values = task->GetForceGroupValues(true);
    task->SetWaypoints(mission->GetWaypoints());
    if (copyRoute) {
        // The route is brought up to date before it is asked for. If there is none, or it has no
        // points, the move keeps only the waypoints set above.
        mission->UpdateRoute(false);
        if (mission->HasRoute()) {
            FPRouteOutput route;
            mission->GetEvaluatedRoute(route, true);
            if (route.GetPointCount() > 0)
                task->SetRoute(route);
        }
    }
    task->CopyThresholdsFrom(*objective, false);
    // Set after the thresholds are copied, so that the copy cannot overwrite it.
    if (objective->GetType() == TaskType::kWithdraw)
        task->SetAggro(kOwnTaskWithdrawAggro);
    task->SetPriority(objective->GetPriority());
    OwnTaskApplyObjectiveFormation(plan, *subject, *task);
    task->SetRouteType(objective->GetRouteType());

    bool advance = false;
    if ((objective->GetType() == TaskType::kAttack || objective->GetType() == TaskType::kProbe) &&
        mission->GetPlanTaskType() == kOwnTaskRoleAdvanceToFup) {
        const TaskDoctrine* doctrine = TaskDoctrine::GetDoctrineForTask(*objective);
        // The advance applies only while the force has yet to arrive; with no doctrine to ask, it
        // counts as not arrived. The road column is set after the objective's formation, which it
        // replaces.
        if (doctrine == nullptr || !doctrine->HasArrived(*objective, true)) {
            advance = true;
            task->SetFormationType(kOwnTaskRoadColumn);
            task->SetPlanTaskType(kOwnTaskRoleAdvanceToFup);
        }
    }

    const FPDateTime objectiveEnd = objective->GetEndTime();
    // Normally a minute from now, but never after the objective's end: at 10:00 with an end of
    // 10:00 the start is 10:00, not 10:01.
    FPDateTime start = std::min(objectiveEnd, now + kOwnTaskMinute);
    task->SetStartTimeAfter(start);
    FPDateTime startAt = mission->GetStartAtTime();
    std::int32_t level = 2;
    // The mission's own start-at time is kept only if it is more than a minute ahead and differs
    // from the task's start. Otherwise a lead time is estimated and added to the start, held to
    // the scenario's end.
    if (startAt == task->GetStartTime() || startAt <= now + kOwnTaskMinute) {
        std::int32_t mode = kOwnTaskTimingMode;
        if (task->GetMoveRate() == 0) {
            mode = kOwnTaskHurriedMode;
            level = 1;
        }
        const FPDuration delay = task->EstimateLeadTime(objective->GetStartAtTime(), mode, FPZeroDateTime, task);
        startAt = std::min(scenarioEnd, task->GetStartTime() + delay);
    }
    // The clamp above can land exactly on the scenario's end, so equality counts as too late as
    // well.
    if (startAt >= scenarioEnd) {
        OwnTaskDelete(plan, *task);
        return AbandonReason::kLackOfTime;
    }

    PlanDoctrine* moveDoctrine = OwnTaskDoctrineFor(*subject, TaskType::kMove);
    bool exact = false;
    FPDuration move = moveDoctrine != nullptr
                          ? moveDoctrine->EstimateTaskDuration(exact, *task, task->GetRouteType(), level,
                                                               kOwnTaskDurationMode2, nullptr, task)
                          : FPDuration();
    // No doctrine also yields a zero duration and leaves here. Past this point moveDoctrine is
    // therefore not null, which the darkness adjustment below relies on.
    if (move <= FPDuration()) {
        OwnTaskDelete(plan, *task);
        return AbandonReason::kNoValidRoute;
    }
    FPDateTime arrival = startAt + move;

    // An advance that waits for the H-hour must leave room to reorganise before it, so its times
    // are fitted to the H-hour as well as to the march.
    if (advance && objective->IsWaitingForHHour()) {
        const FPDateTime hHour = mission->GetHHour();
        PlanDoctrine* reorgDoctrine = OwnTaskDoctrineFor(*subject, TaskType::kReorg);
        const auto reorgTime = [&](std::int32_t reorgLevel) {
            bool reorgExact = false;
            return reorgDoctrine != nullptr ? reorgDoctrine->EstimateTaskDuration(reorgExact, *mission,
                                                                                   kOwnTaskTimingMode, reorgLevel,
                                                                                   kOwnTaskReorgTable, values, nullptr)
                                            : FPDuration();
        };
        // Level 0 goes with a move rate of 0, level 1 with the others.
        FPDuration reorg = reorgTime(task->GetMoveRate() == 0 ? 0 : 1);
        // Time from setting off to a minute past the H-hour, or zero if that is already gone.
        // Setting off at 05:00 for an H-hour of 05:59 gives 60 minutes.
        const FPDuration slack = hHour + kOwnTaskMinute >= startAt ? (hHour + kOwnTaskMinute) - startAt : FPDuration();
        // With 60 minutes of slack, a 30 minute move and 20 of reorganising fit, and arrival is
        // 05:30. A 50 minute move needs 70 and does not fit.
        if (slack >= move + reorg) {
            arrival = startAt + move;
            start = std::min(arrival, now + kOwnTaskMinute);
        } else {
            // Short of time: the move goes at its best pace and the force
            // reorganises as little as it must.
            if (task->GetMoveRate() != 0) {
                task->SetMoveRate(0);
                // Estimated again because the level follows the move rate, which has just changed.
                reorg = reorgTime(0);
            }
            if (slack > reorg) {
                // Arrival is counted back from the H-hour: with an H-hour of 05:59 and 10 minutes
                // to reorganise, the force is due at 05:49.
                arrival = hHour - reorg;
                start = std::min(arrival, now + kOwnTaskMinute);
                move = (arrival + kOwnTaskMinute) - startAt;
            } else {
                OwnTaskDelete(plan, *task);
                return AbandonReason::kLackOfTime;
            }
        }
    } else if (!advance && task->GetMoveRate() != 0) {
        // The march slows by night and rests as the objective's rest level
        // asks.
        FPDateTime finish;
        ScenForceGroup* restGroup = task->GetForceGroup();
        // The elapsed time replaces the plain duration in the arrival. A task with a move rate of
        // 0 does not come here and keeps its unadjusted arrival.
        const FPDuration elapsed = moveDoctrine->AdjustDurationForDarkness(move, startAt, finish, kOwnTaskNightRate,
                                                                           objective->GetRestLevel(), restGroup);
        arrival = startAt + elapsed;
    }

    // The arrival is held to the objective's end first and the start to the arrival second. In
    // this order start <= arrival <= objective end holds: an arrival of 14:30 against an end of
    // 14:00 becomes 14:00.
    arrival = std::min(arrival, objectiveEnd);
    start = std::min(start, arrival);
    task->SetStartTimeAfter(start);
    task->SetEndTimeAfter(arrival);
    task->SetHHourClamped(start);
    // The task begins at start, but the march is reckoned from startAt, which may be later.
    task->SetStartAtClamped(startAt);
    return OwnTaskCheck(plan, *subject, planningMode, planningFlag, haltKind, *task);
}

// Works on a task handed in by the caller or, given null, creates a defend at the subject's
// location. The formation type and frontage arguments count only for a created task; waypoints and
// duration apply to both.
std::int32_t PlanDoctrine::PlanDefendInPlace(ScenMissionPlan& plan, std::int32_t planningMode,
                                             std::int32_t planningFlag, std::int32_t haltKind,
                                             std::int32_t formationType, ScenTask* task,
                                             const std::vector<FPPoint<std::int32_t>>& waypoints,
                                             FPDuration duration, std::int32_t frontage)
{
    ScenRealForce* subject = plan.GetPlanSubject();
    ScenTask* objective = plan.GetObjectiveTask();
    ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    if (subject == nullptr || objective == nullptr || scenario == nullptr)
        return AbandonReason::kNotAbandoned;
    const FPDateTime now = OwnTaskNow(*scenario);

    if (task != nullptr) {
        // The flag decides the formation of a task handed in; without it the task's formation is
        // left alone.
        if (task->GetDefendInPlaceFlag())
            task->SetFormationType(kOwnTaskInSitu);
    } else {
        task = OwnTaskCreate(plan, *subject, TaskType::kDefend);
        if (task == nullptr)
            return AbandonReason::kNotAbandoned;
        OwnTaskApplyObjectiveFormation(plan, *subject, *task);
        // Follows the objective's formation so that an explicit type wins. The unspecified value
        // keeps what the objective gave.
        if (formationType != kOwnTaskUnspecified)
            task->SetFormationType(formationType);
        // A negative frontage means none was asked for; zero is passed on.
        if (frontage >= 0)
            task->SetFrontage(frontage);
        task->SetLocation(subject->GetLocation());
        task->SetStartTimeAfter(now + kOwnTaskMinute);
        task->SetEndTimeAfter(objective->GetEndTime());
        task->SetHHourClamped(now + kOwnTaskMinute);
        task->EstimateTiming(objective, kOwnTaskTimingMode, nullptr);
        task->CopyThresholdsFrom(*objective, false);
        task->SetPriority(objective->GetPriority());
    }
    // An empty list leaves the task's present place alone rather than clearing it.
    if (!waypoints.empty()) {
        CPodVector<FPPoint<std::int32_t>> points;
        for (const FPPoint<std::int32_t>& point : waypoints)
            points.push_back(point);
        task->SetWaypoints(points);
    }
    // A zero duration keeps the end as it is. Otherwise a start of 10:01 and four hours give
    // 14:01, cut to 12:00 if the objective ends then.
    if (duration != FPDuration())
        task->SetEndTimeAfter(std::min(objective->GetEndTime(), task->GetStartTime() + duration));
    return OwnTaskCheck(plan, *subject, planningMode, planningFlag, haltKind, *task);
}

// Simpler than PlanMoveToMission: the path and the end come straight from the objective, no
// mission task is needed, and no march duration is worked out, so it never deletes its task for
// lack of time or route.
std::int32_t PlanDoctrine::PlanWithdrawTask(ScenMissionPlan& plan, std::int32_t planningMode,
                                            std::int32_t planningFlag, std::int32_t haltKind)
{
    ScenRealForce* subject = plan.GetPlanSubject();
    ScenTask* objective = plan.GetObjectiveTask();
    ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    if (subject == nullptr || objective == nullptr || scenario == nullptr)
        return AbandonReason::kNotAbandoned;
    const FPDateTime now = OwnTaskNow(*scenario);

    ScenTask* task = OwnTaskCreate(plan, *subject, TaskType::kWithdraw);
    if (task == nullptr)
        return AbandonReason::kNotAbandoned;
    task->SetWaypoints(objective->GetWaypoints());
    task->CopyThresholdsFrom(*objective, false);
    task->SetPriority(objective->GetPriority());
    OwnTaskApplyObjectiveFormation(plan, *subject, *task);
    task->SetRouteType(objective->GetRouteType());
    // The objective's end caps the start, so the task cannot start after it ends.
    const FPDateTime start = std::min(objective->GetEndTime(), now + kOwnTaskMinute);
    task->SetStartTimeAfter(start);
    task->SetEndTimeAfter(objective->GetEndTime());
    task->SetHHourClamped(start);
    task->EstimateTiming(objective, kOwnTaskTimingMode, nullptr);
    return OwnTaskCheck(plan, *subject, planningMode, planningFlag, haltKind, *task);
}

// Tests the subject's location against the mission's location, then against its second point if
// there is one. Being exactly on the place always counts; being merely near counts only for a
// mission with a single waypoint.
bool PlanDoctrine::IsSubjectInPosition(const ScenMissionPlan& plan, std::int32_t personnel, bool closeRangeAllowed)
{
    const ScenRealForce* subject = plan.GetPlanSubject();
    const ScenTask* mission = plan.GetMissionTask();
    if (subject == nullptr || mission == nullptr)
        return false;
    const FPPoint<std::int32_t> at = subject->GetLocation();
    const bool single = mission->GetWaypointCount() == 1;
    const std::int32_t near = GridLoc::GetHalfDiagonal();
    // The place the mission was ordered to before the staff moved it.
    const FPPoint<std::int32_t> ordered = mission->GetSecondPoint();
    const auto isAt = [&](const FPPoint<std::int32_t>& place) {
        if (at == place)
            return true;
        // With several waypoints, being close to the place is no proof that the path has been
        // followed, so only an exact match is accepted.
        if (!single)
            return false;
        // Half a grid diagonal is near enough for any force. Beyond that, the close range test by
        // personnel applies only if the caller allowed it.
        return !at.IsFartherThan(place, near) ||
               (closeRangeAllowed && IsWithinCloseRange(at, place, personnel, false));
    };
    if (isAt(mission->GetLocation()))
        return true;
    // A null second point means there is no other place to try.
    return ordered != FPNullPoint && isAt(ordered);
}

// True only when the layer sum around the mission's cell, in the subject's own side's intel, is
// zero. Whatever prevents the look-up answers false, which leaves IsSubjectInPosition with its
// stricter test.
bool PlanDoctrine::IsCloseRangeAllowed(const ScenMissionPlan& plan)
{
    const ScenRealForce* subject = plan.GetPlanSubject();
    const ScenTask* mission = plan.GetMissionTask();
    const ScenSideIntel* intel = subject != nullptr ? subject->GetSideIntel() : nullptr;
    if (intel == nullptr || mission == nullptr)
        return false;
    const FPPoint<std::int32_t> location = mission->GetLocation();
    if (location == FPNullPoint)
        return false;
    const GridLoc cell(location);
    // The cell must lie inside the intel grid before the cells around it are summed.
    if (!intel->IsInside(cell))
        return false;
    return intel->SumLayer16Around(cell) == 0;
}

bool PlanDoctrine::IsCoreInPosition(const ScenMissionPlan& plan)
{
    ScenForceGroup* core = plan.GetCoreForceGroup();
    const ScenForceGroupValues* values = core != nullptr ? core->GetValues(false) : nullptr;
    // Only the personnel come from the core group; the location tested is still the plan
    // subject's. Without group values the count is 0.
    return IsSubjectInPosition(plan, values != nullptr ? values->personnel : 0, IsCloseRangeAllowed(plan));
}

void PlanDoctrine::GetAllRoundDefenseSpacing(const ScenTask& task, CPodFloat& frontage, CPodFloat& depth)
{
    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    const EstabFormationEffects* allRound =
        scenario != nullptr ? scenario->GetFormationEffects(kEstabFormationAllRoundDefense) : nullptr;
    // Both outputs are left untouched here, so the caller must give them values beforehand.
    if (allRound == nullptr)
        return;
    const ScenForceGroupValues* values = task.GetForceGroupValues(false);
    // A task without group values is measured as having no personnel, and the spacing is still
    // written.
    const std::int32_t personnel = values != nullptr ? values->personnel : 0;
    frontage = allRound->GetFrontagePerUnit(personnel, task.GetFormationFlag());
    depth = allRound->GetDepthPerUnit(personnel, task.GetFormationFlag());
}
