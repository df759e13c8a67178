// The sub-tasks a move plan is built of, and fitting the plan's finish to
// the time the mission was given.

#include "plandoctrine/PlanDoctrine.h"

#include "allocation/PlanTaskQueries.h"
#include "forcegroups/ScenForceGroup.h"
#include "forces/ScenRealForce.h"
#include "planning/ScenMissionPlan.h"
#include "planning/ScenPlanSlippage.h"
#include "planning/SlipWorkingSet.h"
#include "scenario/ScenScenario.h"
#include "tasks/ScenTask.h"
#include "tasks/TaskEnumerations.h"

#include <algorithm>

namespace
{
// Matched against a task's plan task type, both here and in CreateMoveSubTask, to pick out the
// defends that may be cut short.
constexpr std::int32_t kMoveTimingRoleUnreachableDefend = 31;
constexpr std::int32_t kMoveTimingMode = 2;
// FitMovePlanTiming's answer when a slip was found but the plan has no boss task, or the mission
// no force, to carry it to the objective.
constexpr std::int32_t kMoveTimingBossReplanning = 10;

const FPDuration kMoveTimingMinute = FPDuration::FromMinutes(1);

// The plan's tasks and the mission task end at the time; so do those apart
// from the main body, and the unreachable defends that would run past it.
void MoveTimingEndAt(ScenMissionPlan& plan, ScenTask& mission, FPDateTime finish)
{
    mission.SetEndTimeAfter(finish);
    for (const CPodIDPtr<ScenTask>& entry : plan.GetPlanTasks()) {
        ScenTask* task = entry.Get();
        if (task == nullptr)
            continue;
        // Tasks in the second extra list take the finish whether it is earlier or later than their
        // own end. An unreachable defend is only ever cut back, and other tasks keep the end they
        // have.
        if (plan.IsInSecondExtraTaskList(task))
            task->SetEndTimeAfter(finish);
        else if (task->GetPlanTaskType() == kMoveTimingRoleUnreachableDefend && task->GetEndTime() > finish)
            task->SetEndTimeAfter(finish);
    }
}

// The assigner's slip for the mission's force, and the objective taking the
// boss task's new times. False when there is no boss task to take them from.
bool MoveTimingApplySlip(ScenMissionPlan& plan, ScenRealForce& assigner, ScenRealForce* force,
                         const SlipWorkingSet& slips)
{
    // The assigner's slip goes in before the boss task is looked for, so a false answer does not
    // mean that nothing was changed.
    assigner.GetPlanSlippage().ApplySlippage(slips, force);
    if (plan.GetBossTask() == nullptr || force == nullptr)
        return false;
    force->GetPlanSlippage().ApplyToObjectiveTask(&plan, slips);
    return true;
}
} // namespace

// Builds one listed task from the mission task: who does it, where, when, then the settings copied
// over. Null comes back when the mission, the scenario, the force or the new task is missing, so
// callers must check.
ScenTask* PlanDoctrine::CreateMoveSubTask(ScenMissionPlan& plan, std::int32_t taskType, std::int32_t role,
                                          const std::vector<FPPoint<std::int32_t>>& waypoints,
                                          const std::vector<ScenTask*>& predecessors, ScenForceGroup* group)
{
    ScenTask* mission = plan.GetMissionTask();
    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    // Without a group the task falls to the plan subject with the main force group; with one, to
    // the group's head.
    ScenForceGroup* source = group != nullptr ? group : plan.GetMainForceGroup();
    ScenRealForce* force = group != nullptr ? group->GetHead() : plan.GetPlanSubject();
    if (mission == nullptr || scenario == nullptr || force == nullptr)
        return nullptr;
    const FPDateTime now = scenario->GetCurrentTime();
    // kMissionTaskType is a marker for "the same type as the mission", resolved here because the
    // later tests need the real type.
    const std::int32_t type = taskType == kMissionTaskType ? mission->GetType() : taskType;

    ScenTask* task = CreateListedTask(plan, *force, type);
    if (task == nullptr)
        return nullptr;
    if (source != nullptr && task->GetForceGroup() != nullptr)
        source->CopyTo(*task->GetForceGroup());
    // A static force cannot follow waypoints, so its task stays where it stands. Bombard and fire
    // are the exceptions: their points are kept even for a static force.
    if (force->IsStatic() && type != TaskType::kBombard && type != TaskType::kFire) {
        task->SetLocation(force->GetLocation());
    } else {
        CPodVector<FPPoint<std::int32_t>> points;
        for (const FPPoint<std::int32_t>& point : waypoints)
            points.push_back(point);
        task->AssignWaypoints(points);
    }

    // At 10:00, a mission that started at 09:30 gives a start of 10:01; one starting at 11:00
    // gives 11:00.
    FPDateTime start = std::max(now + kMoveTimingMinute, mission->GetStartTime());
    if (!predecessors.empty()) {
        task->AddPrecedingTasks(predecessors);
        task->AddAsFollowingOf(predecessors);
        // Unreachable defends do not hold the move back; those still running
        // when it starts end there.
        const FPDateTime latest = task->GetLatestPrecedingEnd(true);
        // A zero time means no predecessor gave an end to wait for, so the start stays as it was.
        if (latest != FPZeroDateTime) {
            // With the latest end at 12:00 the move starts no earlier than 12:01, and an
            // unreachable defend running to 13:00 is cut to 12:00.
            start = std::max(start, latest + kMoveTimingMinute);
            for (ScenTask* predecessor : predecessors)
                if (predecessor != nullptr && predecessor->GetPlanTaskType() == kMoveTimingRoleUnreachableDefend &&
                    predecessor->GetEndTime() > latest)
                    predecessor->SetEndTimeAfter(latest);
        }
    }
    // Predecessors can push the start past the mission's end. The task then still lasts a minute
    // and outruns the mission, which FitMovePlanTiming can settle once the plan is complete.
    const FPDateTime end = std::max(mission->GetEndTime(), start + kMoveTimingMinute);
    task->SetStartTimeAfter(start);
    task->SetEndTimeAfter(end);
    task->SetHHourClamped(task->GetStartTime());
    // Only a task with nothing before it has its timing estimated from the mission. One that
    // follows others is pinned to the start worked out above.
    if (predecessors.empty())
        task->EstimateTiming(mission, kMoveTimingMode, nullptr);
    else
        task->SetStartAtTime(task->GetStartTime());

    task->CopyThresholdsFrom(*mission, false);
    task->SetPriority(mission->GetPriority());
    ScenFormationSubGroup* subGroup = nullptr;
    // The objective's sub-group is looked up for the plan subject alone; for another force the
    // formation is copied with a null sub-group.
    if (mission->HasFormationSubGroup() && force == plan.GetPlanSubject()) {
        subGroup = FindObjectiveSubGroup(plan.GetObjectiveTask(), force);
        task->SetFormationSubGroup(subGroup);
    }
    task->CopyFormationFrom(*mission, true, false, subGroup, nullptr);
    if (type == TaskType::kConstructBridge)
        ClampBridgeTaskFootprint(*task);
    task->SetRouteType(mission->GetRouteType());
    task->SetPlanTaskType(role);
    if (type == TaskType::kConstructBridge)
        task->SetRestLevel(0);
    return task;
}

// Compares the latest task end with the mission's and the objective's. A finish within the
// objective's time just moves the ends; a later one is first slipped by the assigner, and what is
// left is won by shifting the tasks earlier.
std::int32_t PlanDoctrine::FitMovePlanTiming(ScenMissionPlan& plan)
{
    ScenTask* mission = plan.GetMissionTask();
    ScenTask* objective = plan.GetObjectiveTask();
    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    if (mission == nullptr || objective == nullptr || scenario == nullptr)
        return AbandonReason::kNotAbandoned;
    const FPDateTime now = scenario->GetCurrentTime();
    const FPDateTime finish = plan.GetLatestTaskEnd(true, true, true);
    const FPDateTime missionEnd = mission->GetEndTime();
    const FPDateTime objectiveEnd = objective->GetEndTime();
    // A plan without live tasks has no finish to fit.
    if (finish == FPZeroDateTime || finish == missionEnd)
        return AbandonReason::kNotAbandoned;
    if (finish <= objectiveEnd) {
        MoveTimingEndAt(plan, *mission, finish);
        return AbandonReason::kNotAbandoned;
    }

    // Late: the headquarters that gave the objective may find the time.
    const FPDuration overrun = finish - objectiveEnd;
    ScenRealForce* assigner = objective->GetAssigner();
    ScenRealForce* force = mission->GetForce();
    // With no assigner, or when the force set its own objective, there is nobody else to ask for
    // time.
    if (assigner == nullptr || assigner == force)
        return AbandonReason::kLackOfTime;
    SlipWorkingSet slips;
    const FPDuration absorbable = assigner->GetPlanSlippage().ComputeSlippage(plan.GetBossTask(), overrun, slips, false);
    FPDateTime target = finish;
    // The whole overrun was found, so the target stays at the finish and the tasks keep their
    // times.
    if (absorbable == overrun) {
        if (!MoveTimingApplySlip(plan, *assigner, force, slips))
            return kMoveTimingBossReplanning;
    } else {
        if (absorbable > FPDuration() && !MoveTimingApplySlip(plan, *assigner, force, slips))
            return kMoveTimingBossReplanning;
        // What cannot be found is made up by starting everything earlier,
        // when there is that much time before the new target.
        target = objectiveEnd + absorbable;
        // With the objective ending at 18:00, a finish of 19:00 and 40 minutes absorbed, the
        // target is 18:40 and 20 minutes remain. At 18:30 only 10 are available, so the plan lacks
        // time.
        const FPDuration remaining = finish - target;
        const FPDuration available = target > now ? target - now : FPDuration();
        if (remaining > available)
            return AbandonReason::kLackOfTime;
        mission->SetEndTimeAfter(target);
        // The minutes are made signed before the minus, which moves the tasks earlier: 20
        // remaining gives a shift of -20.
        const std::int32_t shifted =
            plan.ShiftPlanTasks(-static_cast<std::int32_t>(remaining.GetMinutes()), false, true, false);
        // A shift that was not applied in full still passes if the tasks end by the target anyway.
        if (shifted != ScenMissionPlan::kRetimeApplied && plan.GetLatestTaskEnd(false, false, false) > target)
            return AbandonReason::kLackOfTime;
    }
    // Applying the slip may already have moved the objective, so its end is read again and written
    // only if it differs.
    if (objective->GetEndTime() != target)
        objective->SetEndTimeAfter(target);
    if (mission->GetEndTime() != target)
        mission->SetEndTimeAfter(target);
    return AbandonReason::kNotAbandoned;
}
