// The operations most doctrines share: the subject's own task, the Defend
// tasks that park a group apart from the main body, the plan's frontage,
// the stretching of work over light and darkness, the in-situ defence of
// units out of fuel and a task's route from a point.

#include "plandoctrine/PlanDoctrine.h"

#include "allocation/GetLowOnFuelFGFunction.h"
#include "allocation/OperationTiming.h"
#include "estab/EstabFormationEffects.h"
#include "events/ScenWeatherRegion.h"
#include "forcegroups/ScenForceFormation.h"
#include "forcegroups/ScenForceGroup.h"
#include "forcegroups/ScenForceGroupValues.h"
#include "forcegroups/ScenFormationSubGroup.h"
#include "forces/ScenForceTypes.h"
#include "forces/ScenRealForce.h"
#include "intel/FPRouteOutput.h"
#include "intel/RouteAlongWaypoints.h"
#include "planning/ScenMissionPlan.h"
#include "planning/ScenPlanScheduling.h"
#include "scenario/ScenScenario.h"
#include "tasks/ScenTask.h"
#include "tasks/TaskEnumerations.h"

#include <algorithm>

namespace
{
// GetPlanFrontage measures these three as a Vee; in situ also makes CreateDefendTask hold the
// group at its head's own location.
constexpr std::int32_t kDefaultsFormationInSitu = 10;
constexpr std::int32_t kDefaultsFormationUnspecified = 11;
constexpr std::int32_t kDefaultsFormationNone = 12;
constexpr std::int32_t kDefaultsFormationVee = 8;
constexpr std::int32_t kDefaultsLeastFrontage = 300;
constexpr std::int32_t kDefaultsRoleIndependentDefend = 17;
constexpr std::int32_t kDefaultsRoleIndependentMove = 33;
// A rest at night is taken only with this much of the night ahead.
constexpr std::int32_t kDefaultsRestNightMinutes = 6 * 60;
constexpr CPodFloat kDefaultsLowFuel = CPodFloat::FromRaw(410); // 0.1
// The route search of a task from a point: direct paths.
constexpr std::int32_t kDefaultsRouteSearchMode = 2;

// Shortest step of the planning clock: new tasks start this long after now, and the darkness walk
// uses it to count its last minute in.
const FPDuration kDefaultsMinute = FPDuration::FromMinutes(1);

FPDateTime DefaultsNow()
{
    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    return scenario != nullptr ? scenario->GetCurrentTime() : FPDateTime();
}

// Shared first half of the two Defend builders. It gives the group's head a task carrying a copy
// of the group and the mission's thresholds and times, and leaves location and formation to the
// caller. A non-null result proves that the group has a head and the plan a mission task, which
// CreateDefendTask relies on.
ScenTask* DefaultsDefendTask(ScenMissionPlan& plan, ScenForceGroup& group, std::int32_t role)
{
    ScenRealForce* head = group.GetHead();
    ScenTask* mission = plan.GetMissionTask();
    if (head == nullptr || mission == nullptr)
        return nullptr;
    ScenTask* task = PlanDoctrine::CreateListedTask(plan, *head, TaskType::kDefend);
    if (task == nullptr)
        return nullptr;
    task->SetPlanTaskType(role);
    if (ScenForceGroup* own = task->GetForceGroup())
        group.CopyTo(*own);
    task->CopyThresholdsFrom(*mission, false);
    task->SetFormationFlag(true);
    const FPDateTime end = mission->GetEndTime();
    // Never later than the mission's end: at 09:00 with an end of 10:00 the start is 09:01, but at
    // 10:05 it is 10:00, so the task's times cannot be inverted.
    const FPDateTime start = std::min(end, DefaultsNow() + kDefaultsMinute);
    task->SetStartTimeAfter(start);
    task->SetEndTimeAfter(end);
    task->SetHHourClamped(start);
    task->SetStartAtClamped(mission->GetStartAtTime());
    return task;
}

// The group's forces leave the plan's main group and the task joins the
// plan's second extra list, apart from the main body.
void DefaultsSetApart(ScenMissionPlan& plan, ScenTask& task, const ScenForceGroup& group)
{
    // CreateListedTask has already added the task through AddPlanTask, so this is a second
    // registration. The task took its copy of the group earlier, before the main group gives up
    // those forces.
    plan.AddListedTask(&task);
    if (ScenForceGroup* main = plan.GetMainForceGroup())
        main->RemoveGroup(group);
}
} // namespace

ScenTask* PlanDoctrine::CreateListedTask(ScenMissionPlan& plan, ScenRealForce& force, std::int32_t taskType)
{
    // The force's own scheduling creates the task. If it yields none, null goes back and the plan
    // is left as it was, so callers must test the result before setting anything.
    ScenTask* task = force.GetPlanScheduling().CreateTask(&force, taskType, &plan, TaskClass::kPlanTask);
    if (task == nullptr)
        return nullptr;
    task->SetStatus(TaskStatus::kFuture);
    plan.AddPlanTask(task);
    return task;
}

// Matches by the sub-group's head, not by membership: a force that is merely inside a sub-group is
// not found. References that resolve to nothing are passed over, and a missing objective or
// formation gives null.
ScenFormationSubGroup* PlanDoctrine::FindObjectiveSubGroup(const ScenTask* objective, const ScenRealForce* force)
{
    const ScenForceFormation* formation = objective != nullptr ? objective->GetForceFormation() : nullptr;
    if (formation == nullptr)
        return nullptr;
    for (const CPodIDPtr<ScenFormationSubGroup>& entry : formation->GetSubGroupIterator())
        if (ScenFormationSubGroup* sub = entry.Get(); sub != nullptr && sub->GetHead() == force)
            return sub;
    return nullptr;
}

// Builds the subject's own task from the mission task: same main group, thresholds, priority and
// formation, with type and role replaceable by the caller. Null comes back if the plan has no
// subject or mission, or if the task cannot be created.
ScenTask* PlanDoctrine::CreatePlanTask(ScenMissionPlan& plan, std::int32_t timingMode, std::int32_t taskType,
                                       std::int32_t role)
{
    ScenRealForce* subject = plan.GetPlanSubject();
    ScenTask* mission = plan.GetMissionTask();
    if (subject == nullptr || mission == nullptr)
        return nullptr;
    const FPDateTime now = DefaultsNow();
    ScenTask* objective = plan.GetObjectiveTask();
    const bool bySubGroup = plan.TestTaskFlag(mission);
    // kMissionTaskType and kMissionTaskRole are markers, not real values: they ask for the
    // mission's own type or role.
    const std::int32_t type = taskType == kMissionTaskType ? mission->GetType() : taskType;
    const std::int32_t planRole = role == kMissionTaskRole ? mission->GetPlanTaskType() : role;

    ScenTask* task = CreateListedTask(plan, *subject, type);
    if (task == nullptr)
        return nullptr;
    if (const ScenForceGroup* main = plan.GetMainForceGroup(); main != nullptr && task->GetForceGroup() != nullptr)
        main->CopyTo(*task->GetForceGroup());
    // Guns that cannot move still shoot where the mission points; anything
    // else static stays where it stands.
    if (subject->IsStatic() && type != TaskType::kBombard && type != TaskType::kFire)
        task->SetLocation(subject->GetLocation());
    else
        task->SetLocation(mission->GetLocation());

    const FPDateTime end = mission->GetEndTime();
    const FPDateTime start = std::min(end, now + kDefaultsMinute);
    task->SetStartTimeAfter(start);
    task->SetEndTimeAfter(end);
    if (type == TaskType::kAttack || type == TaskType::kProbe) {
        // Attack and Probe keep the mission's H-hour, which is stored and then put through the
        // clamping setter. Other types take their own start as H-hour.
        task->SetHHour(mission->GetHHour());
        task->SetHHourClamped(task->GetHHour());
    } else {
        task->SetHHourClamped(start);
    }
    // Assault, Rest and Reorg are estimated with mode 0, whatever timing mode the caller asked
    // for.
    const bool untimed = type == TaskType::kAssault || type == TaskType::kRest || type == TaskType::kReorg;
    task->EstimateTiming(mission, untimed ? 0 : timingMode, nullptr);
    task->CopyThresholdsFrom(*mission, false);
    task->SetPriority(mission->GetPriority());
    ScenFormationSubGroup* subGroup = nullptr;
    // Without the plan's flag on the mission the sub-group stays null, and the formation below is
    // copied without one. With the flag, null is still possible if the subject heads no sub-group
    // of the objective.
    if (bySubGroup) {
        subGroup = FindObjectiveSubGroup(objective, subject);
        task->SetFormationSubGroup(subGroup);
    }
    task->CopyFormationFrom(*mission, true, false, subGroup, nullptr);
    task->SetPlanTaskType(planRole);
    return task;
}

// Takes the larger of the formation's frontage and depth for the core group's personnel, at least
// 300, and adds half. A frontage of 500 and a depth of 800 give 800 + 400 = 1200. Without a
// scenario, effects or core values both stay zero and the result is 300 + 150 = 450.
std::int32_t PlanDoctrine::GetPlanFrontage(const ScenMissionPlan& plan, std::int32_t formationType)
{
    std::int32_t type = formationType;
    if (type == kDefaultsFormationInSitu || type == kDefaultsFormationUnspecified || type == kDefaultsFormationNone)
        type = kDefaultsFormationVee;
    std::int32_t frontage = 0;
    std::int32_t depth = 0;
    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    ScenForceGroup* core = plan.GetCoreForceGroup();
    const ScenForceGroupValues* values = core != nullptr ? core->GetValues(false) : nullptr;
    if (const EstabFormationEffects* effects = scenario != nullptr ? scenario->GetFormationEffects(type) : nullptr;
        effects != nullptr && values != nullptr) {
        frontage = effects->GetFrontage(values->personnel, true).ToInt();
        depth = effects->GetDepth(values->personnel, true).ToInt();
    }
    const std::int32_t largest = std::max({kDefaultsLeastFrontage, frontage, depth});
    return largest + largest / 2;
}

// Walks from the start through alternating stretches of light and dark, taking from the work what
// each stretch can do: the full time by day, the time multiplied by nightRate by night. Returns
// the elapsed time including the last minute, and sets finish to that last minute. Work cut short
// by the scenario's end finishes there.
FPDuration PlanDoctrine::AdjustDurationForDarkness(FPDuration work, FPDateTime start, FPDateTime& finish,
                                                   CPodFloat nightRate, std::int32_t restKind,
                                                   ScenForceGroup* restGroup)
{
    ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    const ScenWeatherRegion* region = nullptr;
    FPDateTime end = start;
    FPDateTime now = start;
    if (scenario != nullptr) {
        end = scenario->GetEndTime();
        now = scenario->GetCurrentTime();
        region = scenario->GetWeatherRegion().Get();
    }
    // A negative rate would undo work already done.
    const CPodFloat rate = std::max(nightRate, CPodFloat());
    FPDuration rest;
    // A restKind of zero means no rest. Otherwise the length comes from the group's strength if a
    // group is given, or from the level alone.
    if (restKind != 0)
        rest = restGroup != nullptr ? AdjustDurationForStrength(restKind, *restGroup) : GetDurationForLevel(restKind);
    // Rest still owed for the current night. It starts full so that a walk beginning in the dark
    // can rest too, and each nightfall reached renews it.
    FPDuration restLeft = rest;
    FPDuration remaining = work;
    FPDateTime cursor = start;
    // This value survives only if there is no work or the start lies past the scenario's end,
    // since the loop then sets nothing.
    finish = start + kDefaultsMinute;

    // Every round either finishes or moves the cursor on to a later dawn,
    // nightfall or rest's end; none lies past the scenario's end, where the
    // walk stops whatever is left.
    while (remaining > FPDuration()) {
        if (cursor > end)
            break;
        if (region != nullptr && region->IsDarkAt(cursor)) {
            const FPDateTime dawn = region->GetNextDawnTime(cursor);
            // A dawn that is not ahead of both the clock and the cursor, or that lies past the
            // scenario's end, is replaced by the end. The walk therefore cannot step backwards.
            const FPDateTime until = dawn > now && dawn > cursor && dawn <= end ? dawn : end;
            if (restLeft > FPDuration()) {
                // Rest is still owed and no dawn comes before the scenario's end, so no more work
                // is counted.
                if (until == end) {
                    finish = end;
                    remaining = FPDuration();
                    continue;
                }
                // With dawn at 06:00, a cursor at 23:00 rests but one at 01:00 works on, as fewer
                // than six hours remain. The first test keeps the subtraction from going below the
                // default time.
                if (dawn > FPDateTime() + FPDuration::FromMinutes(kDefaultsRestNightMinutes) &&
                    cursor < dawn - FPDuration::FromMinutes(kDefaultsRestNightMinutes))
                    cursor = std::min(end, cursor + restLeft);
                // Cleared whether the rest was taken or not, so a night is considered for rest
                // once. The loop then looks at the light again, because the rest may have run past
                // dawn.
                restLeft = FPDuration();
                continue;
            }
            const FPDuration available = (until + kDefaultsMinute) - cursor;
            const FPDuration effort = available * rate;
            // A rate of zero gives no effort, which is below any remaining work, so the division
            // is not reached with a zero divisor. Starting at 22:00 with 60 minutes of work at
            // rate 0.5 and no rest, finish is 21:59 + 120 minutes = 23:59, and the result is 120
            // minutes.
            if (effort >= remaining) {
                finish = (cursor - kDefaultsMinute) + DivideDuration(remaining, rate);
                remaining = FPDuration();
            } else if (until == end) {
                finish = end;
                remaining = FPDuration();
            } else {
                remaining -= effort;
                cursor = until;
            }
        } else {
            // Without a weather region there is no night, and the whole time to the scenario's end
            // counts as light.
            const FPDateTime nightfall = region != nullptr ? region->GetNextNightfallTime(cursor) : end;
            FPDateTime until = end;
            if (nightfall > now && nightfall > cursor && nightfall <= end) {
                until = nightfall;
                restLeft = rest;
            }
            const FPDuration available = (until + kDefaultsMinute) - cursor;
            if (available >= remaining) {
                // Finish is the last minute worked, not the one after: 120 minutes from 10:00 end
                // at 11:59, and the return adds the minute back to give 120.
                finish = (cursor - kDefaultsMinute) + remaining;
                remaining = FPDuration();
            } else if (until == end) {
                finish = end;
                remaining = FPDuration();
            } else {
                remaining -= available;
                cursor = until;
            }
        }
    }
    return (finish + kDefaultsMinute) - start;
}

ScenTask* PlanDoctrine::CreateDefendTask(ScenMissionPlan& plan, ScenForceGroup& group, std::int32_t formationType)
{
    ScenTask* task = DefaultsDefendTask(plan, group, kDefaultsRoleIndependentDefend);
    if (task == nullptr)
        return nullptr;
    const ScenRealForce* head = group.GetHead();
    const ScenTask* mission = plan.GetMissionTask();
    // In situ holds the group where its head stands; other formations go to the mission's
    // location. Both pointers were proved by the successful call above.
    task->SetLocation(formationType == kDefaultsFormationInSitu ? head->GetLocation() : mission->GetLocation());
    task->SetFormationType(formationType);
    DefaultsSetApart(plan, *task, group);
    return task;
}

// Like CreateDefendTask but with a location of the caller's choosing and another role, and it sets
// no formation type of its own.
ScenTask* PlanDoctrine::CreateDefendTaskAt(ScenMissionPlan& plan, ScenForceGroup& group,
                                           const FPPoint<std::int32_t>& point)
{
    ScenTask* task = DefaultsDefendTask(plan, group, kDefaultsRoleIndependentMove);
    if (task == nullptr)
        return nullptr;
    task->SetLocation(point);
    DefaultsSetApart(plan, *task, group);
    return task;
}

void PlanDoctrine::DefendLowFuelUnits(ScenMissionPlan& plan)
{
    const ScenForceGroup* main = plan.GetMainForceGroup();
    if (main == nullptr)
        return;
    // A local group is enough: the task keeps its own copy, and the main group can lose these
    // forces without disturbing the list being used.
    ScenForceGroup lowOnFuel;
    GetLowOnFuelFG(*main, lowOnFuel, kDefaultsLowFuel);
    if (lowOnFuel.HasHead())
        CreateDefendTask(plan, lowOnFuel, kDefaultsFormationInSitu);
}

bool PlanDoctrine::PlanRouteFromPoint(ScenTask& task, FPRouteOutput& route, const FPPoint<std::int32_t>& start)
{
    RouteAlongWaypointsRequest request;
    request.searchMode = kDefaultsRouteSearchMode;
    request.forceGroup = task.GetForceGroup();
    request.output = &route;
    request.start = start;
    request.waypoints.assign(task.GetWaypoints().begin(), task.GetWaypoints().end());
    request.threatWeight = CPodFloat();
    request.secondWeight = CPodFloat(1);
    // The planner is called only if there are a group and waypoints; otherwise the result is false
    // and the caller's route is not touched.
    return request.forceGroup != nullptr && !request.waypoints.empty() && PlanRouteAlongWaypoints(request);
}
