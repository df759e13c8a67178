// An attack by one assault group along one axis: the assault, the
// reorganisation at the forming-up point and the advance there, the
// reserve's place, the forces shared among them, and their timings.

#include "plandoctrine/PlanAttack.h"

#include "allocation/CanAllBombardmentForcesReachLocFunction.h"
#include "allocation/GetFormationFrontageDepth.h"
#include "events/ScenReportComposers.h"
#include "forcegroups/ScenForceGroup.h"
#include "forcegroups/ScenForceGroupValues.h"
#include "forces/ScenRealForce.h"
#include "intel/FPRouteOutput.h"
#include "map/MapTerrainTable.h"
#include "plandoctrine/AttackOption.h"
#include "planning/ScenMissionPlan.h"
#include "scenario/ScenScenario.h"
#include "tasks/ScenTask.h"
#include "tasks/TaskEnumerations.h"

#include <algorithm>
#include <memory>
#include <optional>

namespace
{
using Point = FPPoint<std::int32_t>;

const FPDuration kAxisMinute = FPDuration::FromMinutes(1);
// Upper limit on the rounds of rescheduling when the first assault plan lacks time.
constexpr std::int32_t kAxisReschedulings = 3;
constexpr std::int32_t kAxisRoadColumn = 1;
constexpr std::int32_t kAxisInSitu = 10;
constexpr std::int32_t kAxisReserveFormation = 8;
constexpr std::int32_t kAxisReserveStandoff = 300;
constexpr CPodFloat kAxisReserveShare = CPodFloat(0.3);

// The plan lets go of the task before it is deleted, and the caller's own pointer is cleared
// through the reference. The task must not be null, and a task list that also holds it has to be
// cleaned by the caller.
void AxisDeleteTask(ScenMissionPlan& plan, CPtr<ScenTask>& task)
{
    plan.RemovePlanTask(task.Get());
    task->Delete();
    task = nullptr;
}

// A task of the subject at the forming-up point with the mission's
// thresholds and frontage rule.
ScenTask* AxisCreateAtFormingUp(ScenMissionPlan& plan, const AttackOption& option, std::int32_t type,
                                std::int32_t role)
{
    // Both forming-up tasks come through here, so a change to the shared settings affects the
    // reorganisation and the advance alike. The result is null when the plan has no subject or
    // mission, or when no task could be made.
    ScenRealForce* subject = plan.GetPlanSubject();
    const ScenTask* mission = plan.GetMissionTask();
    if (subject == nullptr || mission == nullptr)
        return nullptr;
    ScenTask* task = PlanDoctrine::CreateListedTask(plan, *subject, type);
    if (task == nullptr)
        return nullptr;
    task->SetPlanTaskType(role);
    task->SetLocation(option.GetFormingUpPoint());
    task->CopyThresholdsFrom(*mission, false);
    task->SetFormationFlag(mission->GetFormationFlag());
    return task;
}
} // namespace

// PlanSingleAxisAttack can't go on without this task and gives up with kNoValidRoute if the result
// is null.
ScenTask* PlanAttack::CreateFormingUpReorgTask(ScenMissionPlan& plan, const AttackOption& option)
{
    return AxisCreateAtFormingUp(plan, option, TaskType::kReorg, kRoleFupReorg);
}

// Besides the shared settings, the advance takes over the option's approach route and route type
// and moves in road column. Unlike the reorganisation it is optional: on null,
// PlanSingleAxisAttack goes on without it.
ScenTask* PlanAttack::CreateAdvanceToFormingUpTask(ScenMissionPlan& plan, const AttackOption& option)
{
    ScenTask* task = AxisCreateAtFormingUp(plan, option, TaskType::kMove, kRoleAdvanceToFup);
    if (task == nullptr)
        return nullptr;
    task->SetRoute(option.GetApproachRoute());
    task->SetRouteType(option.GetRouteType());
    task->SetFormationType(kAxisRoadColumn);
    return task;
}

// The cases are tried in order and the first match wins. The reserve stays where the force is when
// the attack starts from there, when the mission is part of a secure mission, when the fire
// support reaches the objective from its place, or when there is no approach route to follow.
// Otherwise it gets a point on that route. The option and the reserve task may both be null.
Point PlanAttack::GetReservePosition(const ScenMissionPlan& plan, ScenTask* reserveTask, const AttackOption* option,
                                     bool attackFromPosition, const ScenForceGroup& fireSupportGroup)
{
    const ScenRealForce* subject = plan.GetPlanSubject();
    const ScenTask* mission = plan.GetMissionTask();
    if (subject == nullptr || mission == nullptr)
        return FPNullPoint;
    const Point position = subject->GetLocation();
    if (attackFromPosition || IsPartOfSecureMission(plan))
        return position;
    // Fire support that can already reach the objective has no need to move, so the reserve task
    // is also given the in-situ formation.
    if (fireSupportGroup.HasHead() && CanAllBombardmentForcesReachLoc(fireSupportGroup, mission->GetLocation())) {
        if (reserveTask != nullptr)
            reserveTask->SetFormationType(kAxisInSitu);
        return position;
    }
    if (position == mission->GetLocation() || option == nullptr || !option->GetApproachRoute().HasRoute())
        return position;

    // Short of the forming-up point by half the depth of the reserve's
    // formation and a margin, on the way the force comes.
    const ScenForceGroupValues* values = mission->GetForceGroupValues(false);
    const MapTerrainTable* terrain = ScenScenario::GetTerrainTable();
    const std::int32_t personnel = values != nullptr ? values->personnel : 0;
    // The reserve is reckoned as 30 percent of the personnel and at least one man: 500 men give
    // 150, while a mission without values gives 1.
    const CPodFloat share = std::max(CPodFloat(1), kAxisReserveShare * CPodFloat(personnel));
    std::int32_t frontage = 0;
    std::int32_t depth = 0;
    GetFormationFrontageDepth(frontage, depth, kAxisReserveFormation, share.ToInt(), true);
    const std::int32_t standoff = depth / 2 + kAxisReserveStandoff;
    const std::int32_t cellStep = terrain != nullptr ? std::max(1, terrain->GetAverageCellStep()) : 1;
    // This divides to the nearest whole step by adding half a step first: with steps of 100, a
    // standoff of 340 gives 3 and one of 360 gives 4. The cell step is kept at 1 or more above so
    // that it can divide.
    const std::int32_t steps = (cellStep / 2 + standoff) / cellStep;
    const FPRouteOutput& approach = option->GetApproachRoute();
    // Counts back from the last point of the route, taking neighbouring points as one average cell
    // step apart. Ten points and 3 steps give index 6, and a route shorter than the standoff gives
    // its first point. HasRoute was checked earlier because index 0 needs at least one point.
    const std::int32_t index = std::max(0, approach.GetPointCount() - 1 - steps);
    return approach.GetPoints()[static_cast<std::size_t>(index)];
}

// The bearing is taken from the reorganisation's location, so that location must be final before
// this is called. PlanSingleAxisAttack may still move it right after the forces are allocated.
void PlanAttack::FaceAssaultFromFormingUp(ScenTask& assaultTask, const ScenTask& reorgTask)
{
    // Two equal points have no bearing between them, so the assault then keeps the facing it had.
    if (reorgTask.GetLocation() != assaultTask.GetLocation()) {
        assaultTask.SetFacing(reorgTask.GetLocation().BearingTo(assaultTask.GetLocation()));
        assaultTask.SetFacingAuto(false);
    }
    assaultTask.SetRouteType(RouteType::kShortest);
}

// The units that reorganise are those that assault, so the force group is copied from the assault
// task and the forces must be allocated beforehand. A force attacking from its position keeps the
// in-situ formation, while one that moved up already takes the assault's formation and faces the
// assault's location.
void PlanAttack::PrepareFormingUpReorgTask(ScenTask& reorgTask, const ScenTask& assaultTask, bool attackFromPosition)
{
    if (const ScenForceGroup* group = assaultTask.GetForceGroup(); group != nullptr && reorgTask.GetForceGroup())
        group->CopyTo(*reorgTask.GetForceGroup());
    if (attackFromPosition)
        reorgTask.SetFormationType(kAxisInSitu);
    else
        reorgTask.CopyFormationFrom(assaultTask, false, false, nullptr, nullptr);
    if (reorgTask.GetLocation() != assaultTask.GetLocation()) {
        reorgTask.SetFacing(reorgTask.GetLocation().BearingTo(assaultTask.GetLocation()));
        reorgTask.SetFacingAuto(false);
    }
}

// The units that assaulted also hold afterwards, in the assault's formation. Their facing carries
// on the line from the forming-up point through the assault's location, so they look onward in the
// direction of the attack and not back.
void PlanAttack::PrepareFinalReorgTask(ScenTask& finalReorgTask, const ScenTask& reorgTask,
                                       const ScenTask& assaultTask)
{
    if (const ScenForceGroup* group = assaultTask.GetForceGroup(); group != nullptr && finalReorgTask.GetForceGroup())
        group->CopyTo(*finalReorgTask.GetForceGroup());
    finalReorgTask.CopyFormationFrom(assaultTask, true, true, nullptr, nullptr);
    if (reorgTask.GetLocation() != assaultTask.GetLocation()) {
        finalReorgTask.SetFacing(reorgTask.GetLocation().BearingTo(assaultTask.GetLocation()));
        finalReorgTask.SetFacingAuto(false);
    }
}

// Both the single-axis attack and the subordinate attacks use this after allocation. It drops
// tasks whose group is missing or has no head, from the list as well as from the plan. The
// caller's reserve pointer becomes null if the reserve goes too, so callers must test it again
// afterwards.
void PlanAttack::RemoveUnmannedTasks(ScenMissionPlan& plan, TaskList& taskList, CPtr<ScenTask>& reserveTask,
                                     const ScenForceGroup& fireSupportGroup, const ScenForceGroup& keptBackGroup)
{
    // The loop header doesn't advance the iterator: the branches that keep a task step on, and
    // erase returns the next position.
    for (auto it = taskList.begin(); it != taskList.end();) {
        ScenTask* task = it->Get();
        const ScenForceGroup* group = task != nullptr ? task->GetForceGroup() : nullptr;
        // Empty entries are passed over and stay in the list.
        if (task == nullptr || (group != nullptr && group->HasHead())) {
            ++it;
            continue;
        }
        const bool isReserve = task == reserveTask.Get();
        // Fire support or units kept back may still join the reserve.
        if (isReserve && (fireSupportGroup.HasHead() || keptBackGroup.HasHead())) {
            ++it;
            continue;
        }
        if (isReserve)
            reserveTask = nullptr;
        // This pointer holds the task across the erase, since the list entry may be among its last
        // owners and the deletion below still needs it.
        CPtr<ScenTask> keep(task);
        it = taskList.erase(it);
        AxisDeleteTask(plan, keep);
    }
}

// The steps depend on each other: the assault plan fills the option, the option gives the
// forming-up point, allocation gives the units, and locations, facings and routes must stand
// before the times are worked out. The result is kNotAbandoned or the reason for giving up. The
// references for the final reorganisation, the reserve and attackFromPosition are updated for the
// caller, and either task may come back null.
std::int32_t PlanAttack::PlanSingleAxisAttack(ScenMissionPlan& plan, TaskList& taskList,
                                              ScenForceGroup& allocationGroup, CPtr<ScenTask>& finalReorgTask,
                                              CPtr<ScenTask>& reserveTask, bool& attackFromPosition,
                                              const ScenForceGroup& fireSupportGroup,
                                              const ScenForceGroup& keptBackGroup, bool reserveInSupport)
{
    ScenRealForce* subject = plan.GetPlanSubject();
    ScenTask* mission = plan.GetMissionTask();
    const ScenForceGroupValues* values = mission != nullptr ? mission->GetForceGroupValues(false) : nullptr;
    if (subject == nullptr || mission == nullptr || values == nullptr)
        return AbandonReason::kNoValidRoute;
    const Point position = subject->GetLocation();
    const std::int32_t personnel = values->personnel;
    // Noted before any planning, so that a later failure for lack of time can tell whether the
    // pending mission task was this mission.
    const bool derivedWasMission = plan.GetPendingMissionTask() == mission;
    AttackOption option;

    // Without a final reorganisation the assault may run to the mission's
    // end: a stand-in that starts a minute after it says so.
    // It is no scenario object and goes with this call.
    CPtr<ScenTask> noFinalReorg;
    ScenTask* latestTask = finalReorgTask.Get();
    if (latestTask == nullptr) {
        noFinalReorg = new ScenTask();
        noFinalReorg->SetStart(mission->GetEndTime() + kAxisMinute);
        noFinalReorg->SetEnd(mission->GetEndTime() + kAxisMinute);
        latestTask = noFinalReorg.Get();
    }

    CPtr<ScenTask> assault;
    bool dropFinalReorg = false;
    // The rescheduling below moves only times and plans the assault again:
    // the candidates' routes of the first round serve the later rounds.
    std::optional<CandidateRouteShare> sharedRoutes(std::in_place);
    // Lack of time is the one failure that rescheduling may cure, so any other reason ends the
    // attempt here.
    std::int32_t result = PlanAssaultTask(plan, assault, *latestTask, option, attackFromPosition, dropFinalReorg);
    if (result != AbandonReason::kNotAbandoned && result != AbandonReason::kLackOfTime)
        return result;
    if (result == AbandonReason::kLackOfTime) {
        ScenTask* boss = plan.GetBossTask();
        // The superior task's H-hour is noted before the rounds below, which may move it, so that
        // a slip can be measured afterwards.
        const bool bossHadHour = boss != nullptr && boss->HasHHour();
        const FPDateTime oldHour = boss != nullptr ? boss->GetHHour() : FPDateTime();
        // The first round that succeeds ends the loop. If all three fail, the result stays at lack
        // of time.
        for (std::int32_t attempt = 0; attempt < kAxisReschedulings; ++attempt) {
            if (RescheduleForLackOfTime(plan, assault, *latestTask, option, attackFromPosition, dropFinalReorg)) {
                result = AbandonReason::kNotAbandoned;
                break;
            }
        }
        // A slip is reported if there was an H-hour before, it is now later and the subject has
        // the player orders flag set. An H-hour moved from 06:00 to 06:40 is reported as a delay
        // of 40 minutes. bossHadHour also implies that boss is not null.
        if (result == AbandonReason::kNotAbandoned && bossHadHour && boss->GetHHour() > oldHour &&
            subject->GetPlayerOrdersFlag())
            ReportHHourSlipped(subject, boss, boss->GetHHour() - oldHour, boss->GetHHour());
        if (result != AbandonReason::kNotAbandoned) {
            if (derivedWasMission)
                plan.SetPendingMissionTask(nullptr);
            return result;
        }
    }
    // Route sharing ends here, before the steps that are no longer repeats of the same assault
    // plan.
    sharedRoutes.reset();
    if (assault.Get() == nullptr)
        return AbandonReason::kNoValidRoute;
    // The assault has to be in the list before AllocateForcesToTasks runs, as that call works from
    // the list.
    taskList.push_back(assault);
    // Deleting the task also clears the caller's pointer, so the later steps treat the attack as
    // one without a final reorganisation.
    if (dropFinalReorg && finalReorgTask.Get() != nullptr)
        AxisDeleteTask(plan, finalReorgTask);

    CPtr<ScenTask> reorg(CreateFormingUpReorgTask(plan, option));
    if (reorg.Get() == nullptr)
        return AbandonReason::kNoValidRoute;
    // A forming-up point at the force's own location turns this into an attack from position. The
    // flag is a reference, so the caller sees the change too.
    if (!attackFromPosition && reorg->GetLocation() == position)
        attackFromPosition = true;
    CPtr<ScenTask> advance;
    // A force already close to the forming-up point gets no advance task, and the timing below
    // then receives a null advance.
    if (!attackFromPosition && !IsWithinCloseRange(position, option.GetFormingUpPoint(), personnel, false))
        advance = CreateAdvanceToFormingUpTask(plan, option);
    // This waits until the option is chosen and attackFromPosition is settled, since both decide
    // where the reserve goes.
    if (reserveTask.Get() != nullptr)
        reserveTask->SetLocation(GetReservePosition(plan, reserveTask.Get(), &option, attackFromPosition,
                                                    fireSupportGroup));

    AllocateForcesToTasks(plan, taskList, allocationGroup, false, reserveInSupport);
    const ScenForceGroup* assaultGroup = assault->GetForceGroup();
    const ScenForceGroup* reorgGroup = reorg->GetForceGroup();
    // Both tasks need a head unit from here on: the assault's head may fix the reorganisation's
    // place just below.
    if (assaultGroup == nullptr || !assaultGroup->HasHead() || reorgGroup == nullptr || !reorgGroup->HasHead())
        return kReasonNoUnitAllocated;
    // When attacking from position, the units reorganise where the assault's leading unit stands.
    // That unit is known only after allocation, and the move must come before the facings, which
    // are bearings from this location.
    if (attackFromPosition)
        reorg->SetLocation(assaultGroup->GetHead()->GetLocation());
    FaceAssaultFromFormingUp(*assault, *reorg);
    if (finalReorgTask.Get() != nullptr)
        PrepareFinalReorgTask(*finalReorgTask, *reorg, *assault);
    PrepareFormingUpReorgTask(*reorg, *assault, attackFromPosition);
    if (advance.Get() != nullptr) {
        result = PlanAdvanceRoute(advance, *assault, *reorg, option);
        if (result != AbandonReason::kNotAbandoned)
            return result;
    }
    RemoveUnmannedTasks(plan, taskList, reserveTask, fireSupportGroup, keptBackGroup);
    // The mission keeps its former route if the option brought none.
    if (option.GetRoute().HasRoute())
        mission->SetRoute(option.GetRoute());

    result = ScheduleAttackTimings(plan, *reorg, *assault, finalReorgTask.Get(), option, dropFinalReorg,
                                   advance.Get());
    if (result != AbandonReason::kNotAbandoned)
        return result;
    // A final reorganisation given up earlier is already null by now, so this applies when the
    // flag was raised during the timing step.
    if (finalReorgTask.Get() != nullptr && dropFinalReorg)
        AxisDeleteTask(plan, finalReorgTask);
    return AbandonReason::kNotAbandoned;
}
