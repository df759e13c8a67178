// Two ways round the full attack plan: the player's own attack revised, and
// the hasty attack made at once from where the units stand when there is no
// time left for anything better.

#include "plandoctrine/PlanAttack.h"

#include "allocation/FireSupportCandidates.h"
#include "allocation/GetFormationFrontageDepth.h"
#include "allocation/OperationTiming.h"
#include "estab/EstabForce.h"
#include "forcegroups/ScenForceGroup.h"
#include "forcegroups/ScenForceGroupValues.h"
#include "forces/ScenRealForce.h"
#include "planning/ScenMissionPlan.h"
#include "planning/ScenPlanScheduling.h"
#include "scenario/ScenScenario.h"
#include "tasks/ScenTask.h"
#include "tasks/TaskDoctrine.h"
#include "tasks/TaskEnumerations.h"

#include <algorithm>
#include <vector>

namespace
{
using Point = FPPoint<std::int32_t>;

// The lead put between the current time and any start worked out from it; PlanHastyAttack caps the
// result at the objective's end time.
const FPDuration kHastyMinute = FPDuration::FromMinutes(1);
// Upper limit on the planning mode for the lead-time estimate when the objective has an H-hour: a
// mode of 5 is cut to 3, a mode of 1 stays 1.
constexpr std::int32_t kHastyHurriedMode = 3;
constexpr std::int32_t kHastyReorgRouteMode = 2;
constexpr std::int32_t kHastyReorgTable = 16;
constexpr std::int32_t kHastyInSitu = 10;
constexpr std::int32_t kHastyLine = 2;

// A task of the plan for the force, made by the force's own staff.
ScenTask* HastyCreateTask(ScenMissionPlan& plan, ScenRealForce& force, std::int32_t type, std::int32_t role,
                          const ScenForceGroup& group, const ScenTask& mission, const Point& location)
{
    // A null result leaves the plan untouched, so every caller tests the returned task before
    // setting its times.
    ScenTask* task = force.GetPlanScheduling().CreateTask(&force, type, &plan, TaskClass::kPlanTask);
    if (task == nullptr)
        return nullptr;
    task->SetStatus(TaskStatus::kFuture);
    plan.AddPlanTask(task);
    // Callers pass a group held on the stack and go on changing it, so the task's own group is
    // filled here instead of referring to theirs.
    if (ScenForceGroup* own = task->GetForceGroup())
        group.CopyTo(*own);
    task->SetPlanTaskType(role);
    task->SetLocation(location);
    task->CopyThresholdsFrom(mission, false);
    return task;
}

void HastyTime(ScenTask& task, FPDateTime start, FPDateTime end, FPDateTime hHour, FPDateTime startAt)
{
    task.SetStartTimeAfter(start);
    task.SetEndTimeAfter(end);
    task.SetHHourClamped(hHour);
    task.SetStartAtClamped(startAt);
}

// Flat out and firing fast: no time to spare.
void HastyRush(ScenTask& task)
{
    task.SetMoveRate(TaskMoveRate::kMax);
    task.SetROF(RateOfFire::kRapid);
}
} // namespace

// Chooses between two plans. Short of its objective and with time in hand, the force is sent to
// the forming-up point through PlanMoveToMission; otherwise the mission's end is worked out again
// and BuildAttackPlan makes the full plan. When the mission, objective, subject or scenario is
// missing, it returns kNotAbandoned before changing anything.
std::int32_t PlanAttack::ReplanAttack(ScenMissionPlan& plan, std::int32_t planningMode, std::int32_t planningFlag,
                                      std::int32_t haltKind)
{
    ScenTask* mission = plan.GetMissionTask();
    const ScenTask* objective = plan.GetObjectiveTask();
    ScenRealForce* subject = plan.GetPlanSubject();
    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    if (mission == nullptr || objective == nullptr || subject == nullptr || scenario == nullptr)
        return AbandonReason::kNotAbandoned;
    const FPDateTime now = scenario->GetCurrentTime();
    const Point position = subject->GetLocation();
    const Point auxiliary = objective->GetAuxiliaryPoint();
    const ScenForceGroupValues* values = mission->GetForceGroupValues(false);
    const std::int32_t personnel = values != nullptr ? values->personnel : 0;
    const TaskDoctrine* doctrine = TaskDoctrine::GetDoctrineForTask(*mission);
    // Without a doctrine both this and the arrival test are false, so the forming-up move stays
    // possible.
    const bool achieved = doctrine != nullptr && doctrine->IsAchieved(*mission);
    const bool arrived = doctrine != nullptr && doctrine->HasArrived(*mission, true);

    // While there is time before the H-hour, the force first goes to the
    // forming-up point the player set.
    if (position != mission->GetLocation() && !achieved && !arrived) {
        // With no H-hour any auxiliary point will do. With one, the move is dropped from the very
        // minute of the H-hour on, as the comparison is strict.
        bool toFormingUp = auxiliary != FPNullPoint && (!objective->HasHHour() || now < objective->GetHHour());
        // Standing at or close to the point cancels the move only for a route of at most two
        // waypoints; a longer route is still followed.
        if (toFormingUp && mission->GetWaypointCount() <= 2 &&
            (position == auxiliary || IsWithinCloseRange(position, auxiliary, personnel, false)))
            toFormingUp = false;
        if (toFormingUp) {
            if (mission->GetWaypointCount() > 1)
                mission->RemoveWaypoint(mission->GetWaypointCount() - 1);
            // The count is read again after the removal. From three waypoints, index 2 goes and
            // the point is set at index 1; from a single one nothing goes and index 0 is set.
            mission->SetWaypoint(auxiliary, mission->GetWaypointCount() - 1);
            mission->SetPlanTaskType(kRoleAdvanceToFup);
            return PlanMoveToMission(plan, planningMode, planningFlag, haltKind, false);
        }
    }

    // Straight at the objective, ending when the attack can be done.
    if (mission->GetWaypointCount() > 1)
        mission->SetLocation(mission->GetLocation());
    // The capped mode serves the lead-time estimate alone; BuildAttackPlan still gets planningMode
    // as passed in.
    std::int32_t mode = planningMode;
    FPDateTime hHour = FPZeroDateTime;
    if (objective->HasHHour()) {
        mode = std::min(planningMode, kHastyHurriedMode);
        hHour = objective->GetHHour();
    }
    const FPDuration delay = mission->EstimateLeadTime(mission->GetStartAtTime(), mode, FPZeroDateTime, nullptr);
    const FPDateTime start = now + kHastyMinute + delay;
    FPDuration taskTime;
    if (values != nullptr)
        taskTime = EstimateTaskStartTime(mission->GetForceGroup(), *subject, *values, CPodFloat(1), start, nullptr,
                                         false, position, auxiliary, mission->GetLocation(), hHour);
    // The objective's end time is the limit. At 10:00 with a delay of 20 minutes the start is
    // 10:21; a task time of three hours would give 13:21, but an objective ending at 12:00 makes
    // it 12:00.
    mission->SetEnd(std::min(start + taskTime, objective->GetEndTime()));
    return BuildAttackPlan(plan, planningMode, planningFlag, haltKind);
}

// Deletes the plan's tasks, sorts the core group into attackers, kept-back units and fire support,
// then builds the reserve, the attack and the tasks of the kept-back units in that order, as each
// step uses the groups left by the one before. It gives kReasonTooRisky when neither the main
// attack nor an independent one is possible, by which time the old tasks are gone.
std::int32_t PlanAttack::PlanHastyAttack(ScenMissionPlan& plan, std::int32_t planningMode)
{
    ScenTask* mission = plan.GetMissionTask();
    ScenTask* objective = plan.GetObjectiveTask();
    ScenRealForce* subject = plan.GetPlanSubject();
    const ScenForceGroup* core = plan.GetCoreForceGroup();
    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    if (mission == nullptr || objective == nullptr || subject == nullptr || core == nullptr || scenario == nullptr)
        return AbandonReason::kNotAbandoned;
    const FPDateTime now = scenario->GetCurrentTime();
    const Point target = mission->GetLocation();

    // A fresh start: the core group attacks now.
    plan.DeletePlanTasks();
    if (ScenForceGroup* group = mission->GetForceGroup())
        core->CopyTo(*group);
    const FPDateTime end = objective->GetEndTime();
    // Capping at the end keeps the start from passing it: with now and end both at 10:00 the start
    // is 10:00, not 10:01.
    const FPDateTime start = std::min(now + kHastyMinute, end);
    mission->SetStart(start);
    mission->SetEnd(end);
    mission->SetHHour(start);
    mission->EstimateTiming(objective, planningMode, nullptr);
    // Read after EstimateTiming, which works on the start, end and H-hour just set; the attack,
    // reorg and assault tasks below all take this value.
    const FPDateTime startAt = mission->GetStartAtTime();

    // The working groups, as for a full attack; a failed selection
    // still leaves the units it could use. The groups are no scenario
    // objects and go with this call on every path.
    ScenForceGroup attacking;
    core->CopyTo(attacking);
    ScenForceGroup keptBack;
    std::int32_t meanDistance = 0;
    bool reserveInSupport = false;
    // The returned reason is dropped because the unit counts are taken again before the attack is
    // built. If selection stops early, meanDistance stays 0, and DisposeKeptBackUnits then lets
    // units beyond the objective attack only within its 1000 margin.
    SelectAttackingUnits(plan, attacking, keptBack, meanDistance, reserveInSupport);
    std::vector<CPodPtr<ScenRealForce>> subordinates;
    CollectDirectNonInfantryHQs(attacking, subordinates);
    const ScenForceGroupValues* attackValues = attacking.GetValues(true);
    // Two subordinates with a single line unit between them do not count as separate attacks. The
    // flag only steers the collection of artillery; the branch further down goes by the
    // subordinates themselves.
    const bool separateAttacks = subordinates.size() > 1 && attackValues != nullptr && attackValues->lineCount > 1;
    ScenForceGroup fireSupport;
    BuildFireSupportGroup(plan, fireSupport, separateAttacks);
    // The support was gathered from the main group, so its units may stand in either working
    // group. Taking them out of both keeps a gun from being given two tasks.
    if (fireSupport.HasHead()) {
        attacking.RemoveGroup(fireSupport);
        keptBack.RemoveGroup(fireSupport);
    }

    // The reserve, led by the subject when it commands or stays back;
    // guns that fall short go in with the attack, the rest support it.
    CPtr<ScenTask> reserve(CreateReserveTask(plan, IsPartOfSecureMission(plan)));
    if (reserve.Get() == nullptr)
        return AbandonReason::kNotAbandoned;
    const Point reservePosition = reserve->GetLocation();
    // SelectAttackingUnits sets reserveInSupport when the head of the attack is out of reach.
    // Giving the reserve a force here also decides how the fire support joins it below and keeps
    // it from being removed at the end.
    if (reserveInSupport || subject->IsHQ()) {
        reserve->SetForce(subject);
        ScenForceGroup alone;
        alone.SetRootForce(subject);
        attacking.RemoveGroup(alone);
    }
    // Needs the reserve's place and must come before the attackers are counted. The test takes
    // 0.67 of a gun's range: with a range of 10000 and the reserve 7000 from the objective, the
    // gun falls short and joins the attackers; at 6000 it stays in support.
    FindShortRangeArtillery(plan, fireSupport, attacking, target, reservePosition);
    if (fireSupport.HasHead()) {
        if (ScenForceGroup* group = reserve->GetForceGroup()) {
            if (reserve->GetForce() != nullptr)
                group->AddGroup(fireSupport);
            else
                fireSupport.CopyTo(*group);
        }
    }

    // The attack itself.
    const ScenForceGroupValues* values = attacking.HasHead() ? attacking.GetValues(true) : nullptr;
    // Judged on the group as it now stands, without the subject if it went to the reserve. Line
    // units that are fit but all routing still make no attack.
    const bool noAttack = values == nullptr || values->lineFitCount == 0 || values->lineNotRoutedCount == 0;
    if (!noAttack) {
        if (!subordinates.empty()) {
            const FPDateTime attackStart = std::min(now + kHastyMinute, end);
            for (const CPodPtr<ScenRealForce>& entry : subordinates) {
                ScenRealForce* unit = entry.Get();
                ScenForceGroup group;
                // A lone subordinate takes the whole attacking group, including units not under
                // it; several take just their own parts.
                if (subordinates.size() == 1)
                    attacking.CopyTo(group);
                else
                    attacking.ExtractSubGroup(unit, group);
                // A subordinate no longer in the attacking group has no one
                // to attack with.
                if (unit == nullptr || !group.HasHead())
                    continue;
                if (ScenTask* task =
                        HastyCreateTask(plan, *unit, mission->GetType(), kRoleAttack, group, *mission, target))
                    HastyTime(*task, attackStart, end, attackStart, startAt);
                // Leaves in the attacking group only what no subordinate has claimed, which then
                // goes to the reserve.
                attacking.RemoveGroup(group);
            }
            if (attacking.HasHead())
                if (ScenForceGroup* group = reserve->GetForceGroup())
                    group->AddGroup(attacking);
        } else if (ScenTask* reorg = HastyCreateTask(plan, *subject, TaskType::kReorg, kRoleFupReorg, attacking,
                                                     *mission, subject->GetLocation())) {
            reorg->SetFormationType(kHastyInSitu);
            reorg->SetRouteType(RouteType::kQuickest);
            HastyRush(*reorg);
            FPDuration duration;
            const EstabForce* estab = subject->GetEstab();
            if (PlanDoctrine* doctrine = estab != nullptr ? GetDoctrineForForce(TaskType::kReorg, *estab) : nullptr) {
                bool exact = false;
                duration = doctrine->EstimateTaskDuration(exact, *reorg, kHastyReorgRouteMode, 0, kHastyReorgTable,
                                                          nullptr, nullptr);
            }
            // With startAt 10:05, a duration of 30 minutes and an end of 10:20, the reorg ends at
            // 10:20 instead of 10:35. Its start is then capped by that end, so the two stay in
            // order.
            const FPDateTime reorgEnd = std::min(startAt + duration, end);
            const FPDateTime reorgStart = std::min(now + kHastyMinute, reorgEnd);
            HastyTime(*reorg, reorgStart, reorgEnd, reorgStart, startAt);
            // A reorg cut off at the objective's end leaves no time for an assault, and none is
            // made.
            if (reorg->GetEndTime() < objective->GetEndTime()) {
                if (ScenTask* assault = HastyCreateTask(plan, *subject, TaskType::kAssault, kRoleAssault, attacking,
                                                        *mission, target)) {
                    assault->SetFormationType(kHastyLine);
                    assault->SetRouteType(RouteType::kShortest);
                    HastyRush(*assault);
                    HastyTime(*assault, startAt, objective->GetEndTime(), startAt, startAt);
                }
            }
        }
    }

    // The units kept back; without an attack of its own the plan
    // stands only on units attacking alone.
    if (keptBack.HasHead())
        DisposeKeptBackUnits(plan, keptBack, attacking, reserve.Get(), nullptr, meanDistance);
    if (noAttack) {
        // Asked only after the kept-back units have been dealt with, since that step may create
        // the independent attacks. It draws a random number against the aggressiveness, so the
        // same situation can end either way.
        if (!plan.HasIndependentAttack())
            return kReasonTooRisky;
        if (attacking.HasHead())
            if (ScenForceGroup* group = reserve->GetForceGroup())
                group->AddGroup(attacking);
    }
    // A reserve still without a force has no one to carry it out, so it is taken out of the plan
    // before being deleted.
    if (reserve->GetForce() == nullptr) {
        plan.RemovePlanTask(reserve.Get());
        reserve->Delete();
    }
    return AbandonReason::kNotAbandoned;
}
