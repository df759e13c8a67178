// The small decisions of a unit's task cycle: turning to its task's facing,
// entering a rout status, the end of a halt, and the questions about the op
// plan's missions that decide whether the plan must be revised now.

#include "planning/ScenPlanScheduling.h"

#include "events/ScenChangeFacingEvent.h"
#include "forces/ScenForceTypes.h"
#include "forces/ScenRealForce.h"
#include "foundation/Random.h"
#include "planning/ScenMissionPlan.h"
#include "planning/ScenOpPlan.h"
#include "planning/ScenPlanRoles.h"
#include "pod/CPodDatabase.h"
#include "scenario/ScenScenario.h"
#include "tasks/ScenTask.h"
#include "tasks/TaskDoctrine.h"
#include "tasks/TaskEnumerations.h"

namespace
{
// The force ratio at which an objective counts as held.
constexpr CPodFloat kSupportHeldRatio = CPodFloat::FromRaw(40960);
// A turn: training and cohesion each scale it between these.
constexpr CPodFloat kFacingQuickest = CPodFloat::FromRaw(3072);
constexpr CPodFloat kFacingSlowest = CPodFloat::FromRaw(5120);
// A halt: its base, and the ranges of its aggression and spread factors.
constexpr FPDuration kHaltBase = FPDuration::FromMinutes(10);
constexpr CPodFloat kHaltBoldest = CPodFloat::FromRaw(3072);
constexpr CPodFloat kHaltTimidest = CPodFloat::FromRaw(5120);
// This pair spans less than the aggression pair above (3482 to 4710 against 3072 to 5120), so the
// random spread shifts a halt less than aggression can.
constexpr CPodFloat kHaltShortest = CPodFloat::FromRaw(3482);
constexpr CPodFloat kHaltLongest = CPodFloat::FromRaw(4710);

// Without a current scenario this gives a default FPDateTime, so callers compare times without a
// null check of their own.
FPDateTime SupportNow()
{
    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    return scenario != nullptr ? scenario->GetCurrentTime() : FPDateTime();
}

// Tasks in any other status are not live, and FindReadyFollowOnMission does not wait for them.
bool IsLive(const ScenTask& task)
{
    return task.GetStatus() == TaskStatus::kCurrent || task.GetStatus() == TaskStatus::kFuture;
}

// A task with no doctrine counts as not achieved, so it can hold back a follow-on mission but
// never completes an objective.
bool IsAchieved(const ScenTask& task)
{
    const TaskDoctrine* doctrine = TaskDoctrine::GetDoctrineForTask(task);
    return doctrine != nullptr && doctrine->IsAchieved(task);
}

// Asks the doctrine about the objective's force ratio, not about the task's own completion.
// Callers accept either this or IsAchieved.
bool IsHeld(const ScenTask& task)
{
    const TaskDoctrine* doctrine = TaskDoctrine::GetDoctrineForTask(task);
    return doctrine != nullptr && doctrine->IsObjectiveSecured(task, kSupportHeldRatio);
}

// Whether the plan has the status and its objective starts (or ends) at the time.
bool ObjectiveStartsAt(const ScenMissionPlan& plan, FPDateTime time)
{
    // Only the start time is compared, and it must match exactly; callers check the plan's status
    // themselves.
    const ScenTask* objective = plan.GetObjectiveTask();
    return objective != nullptr && objective->GetStartTime() == time;
}

// Points into the op plan's own list, so the result must not outlive the plan. Null means no unit
// or no op plan, while an empty list is still returned as a list.
const ScenOpPlan::PlanList* MissionsOf(const ScenRealForce* unit)
{
    const ScenOpPlan* opPlan = unit != nullptr ? unit->GetOpPlan() : nullptr;
    return opPlan != nullptr ? &opPlan->GetMissionPlans() : nullptr;
}
} // namespace

// Scales the unit's own turning time by three factors multiplied together: training, cohesion and
// suppression. The last is one plus twice the suppression, so 0.5 doubles the delay and 0 leaves
// it alone.
FPDuration ScenPlanScheduling::GetFacingChangeDelay(const ScenRealForce& unit)
{
    const CPodFloat training = CPodFloatLerp(unit.GetTraining(), kFacingQuickest, kFacingSlowest, 1);
    const CPodFloat cohesion = CPodFloatLerp(unit.GetCohesion(), kFacingQuickest, kFacingSlowest, 1);
    const CPodFloat factor = training * cohesion * (CPodFloat(1) + unit.GetSuppression() * 2);
    FPDuration delay = unit.GetFacingChangeTime();
    delay *= factor;
    return delay;
}

// Queues a turn towards the task's facing instead of turning the unit at once. At most one turn is
// pending, because an event found on the unit ends the call early.
void ScenPlanScheduling::PostFacingChange(ScenTask& task)
{
    ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    ScenRealForce* unit = m_owner;
    CPodDatabase* database = unit != nullptr ? unit->GetDatabase() : nullptr;
    if (scenario == nullptr || database == nullptr)
        return;
    // A turn or a new formation already on its way settles the facing.
    if (unit->FindChangeFacingEvent() != nullptr || unit->FindChangeFormationEvent() != nullptr)
        return;
    const CPodFloat current = unit->GetFacing();
    CPodFloat facing = task.GetFacing();
    // An automatic facing is worked out afresh unless it was set by hand, in which case the stored
    // value stands. Either way it still has to differ from the current facing below.
    if (task.GetFacingAuto()) {
        if (!task.IsFacingSetByHand()) {
            std::int32_t distance = 0;
            facing = task.ComputeFacing(distance, nullptr);
        }
    } else if (facing == current) {
        return;
    }
    if (facing == current)
        return;
    CPtr<ScenChangeFacingEvent> event;
    CreateChangeFacingEvent(event);
    if (event == nullptr)
        return;
    database->AddObject(event.Get());
    event->SetFacing(facing);
    event->SetForce(unit);
    // The delay is taken once, from the unit's training, cohesion and suppression at the moment of
    // posting.
    event->SetTime(scenario->GetCurrentTime() + GetFacingChangeDelay(*unit));
    scenario->PostEvent(event.Get());
}

// Applies a rout status to the unit and posts the event for its recovery, timed by the unit's own
// estimate for the status being entered.
void ScenPlanScheduling::EnterRoutStatus(ScenTask& task, std::int32_t routStatus)
{
    ScenRealForce* unit = m_owner;
    if (unit == nullptr)
        return;
    FPDuration recovery;
    unit->EstimateRoutDuration(recovery, routStatus, CPodFloat());
    TaskDoctrine::PostRoutRecoveryEvent(task, recovery);
    std::int32_t distance = 0;
    // Set directly, with no event and no delay, unlike the turn in PostFacingChange.
    unit->SetFacing(task.ComputeFacing(distance, nullptr));
    unit->SetFormation(kScenFormationAllRoundDefense);
    if (task.HasRoute())
        task.ResetRoute();
    unit->SetRoutStatus(routStatus);
    // EndHaltWhenOver measures the halt from this stamp, so it must be written whenever the halted
    // status is entered.
    if (routStatus == kScenRoutHalted)
        unit->SetHaltedSince(SupportNow());
}

// Ten minutes scaled first by aggression and then by the draw. The caller supplies the draw, so
// the same two inputs always give the same length.
FPDuration ScenPlanScheduling::GetHaltDuration(CPodFloat aggression, CPodFloat draw)
{
    FPDuration halt = kHaltBase * CPodFloatLerp(aggression, kHaltBoldest, kHaltTimidest, 1);
    return halt * CPodFloatLerp(draw, kHaltShortest, kHaltLongest, 1);
}

void ScenPlanScheduling::EndHaltWhenOver(CPodFloat aggression)
{
    if (m_owner == nullptr || m_owner->GetRoutStatus() != kScenRoutHalted)
        return;
    // The draw is made anew on each call, so the length is not fixed when the halt begins and two
    // checks of one halt may use different limits.
    const FPDuration halt = GetHaltDuration(aggression, Random());
    // Strictly later: a halt whose limit falls exactly now lasts until a later check.
    if (SupportNow() > m_owner->GetHaltedSince() + halt)
        m_owner->ClearHalt();
}

// Looks exactly one minute ahead: at 10:00 a future mission starting at 10:01 counts, one at 10:02
// does not. The given plan is left out; with null, none is.
bool ScenPlanScheduling::IsOtherMissionStarting(const ScenMissionPlan* plan) const
{
    const ScenOpPlan::PlanList* missions = MissionsOf(m_owner);
    if (missions == nullptr)
        return false;
    const FPDateTime nextMinute = SupportNow() + FPDuration::FromMinutes(1);
    for (const CPodIDPtr<ScenMissionPlan>& entry : *missions) {
        const ScenMissionPlan* other = entry.Get();
        if (other != nullptr && other != plan && other->GetStatus() == ScenMissionPlan::kStatusFuture &&
            ObjectiveStartsAt(*other, nextMinute))
            return true;
    }
    return false;
}

// Matches only current missions whose objective ends at this very time. A mission whose subject is
// the owner itself, or that has no subject, does not count.
bool ScenPlanScheduling::IsSubordinateMissionEnding() const
{
    const ScenOpPlan::PlanList* missions = MissionsOf(m_owner);
    if (missions == nullptr)
        return false;
    const FPDateTime now = SupportNow();
    for (const CPodIDPtr<ScenMissionPlan>& entry : *missions) {
        const ScenMissionPlan* plan = entry.Get();
        if (plan == nullptr || plan->GetStatus() != ScenMissionPlan::kStatusCurrent)
            continue;
        const ScenRealForce* subject = plan->GetPlanSubject();
        const ScenTask* objective = plan->GetObjectiveTask();
        if (subject != nullptr && subject != m_owner && objective != nullptr && objective->GetEndTime() == now)
            return true;
    }
    return false;
}

// Uses the same one-minute test as IsOtherMissionStarting but excludes no plan. The output is
// emptied first, so it stays empty without an op plan; otherwise it keeps the op plan's order.
void ScenPlanScheduling::CollectStartingMissions(std::vector<ScenMissionPlan*>& out) const
{
    out.clear();
    const ScenOpPlan::PlanList* missions = MissionsOf(m_owner);
    if (missions == nullptr)
        return;
    const FPDateTime nextMinute = SupportNow() + FPDuration::FromMinutes(1);
    for (const CPodIDPtr<ScenMissionPlan>& entry : *missions) {
        ScenMissionPlan* plan = entry.Get();
        if (plan != nullptr && plan->GetStatus() == ScenMissionPlan::kStatusFuture &&
            ObjectiveStartsAt(*plan, nextMinute))
            out.push_back(plan);
    }
}

bool IsMissionObjectiveMet(const ScenRealForce* /*unit*/, const ScenMissionPlan* plan)
{
    // A mission with no next plan is never reported as met, even when its objective is achieved or
    // held.
    if (plan == nullptr || plan->GetNextPlan() == nullptr)
        return false;
    const ScenTask* objective = plan->GetObjectiveTask();
    return objective != nullptr && (IsAchieved(*objective) || IsHeld(*objective));
}

// Finds the mission that can take over from the given one. The output is written only on success,
// so callers must not read it after false.
bool FindReadyFollowOnMission(const ScenRealForce* unit, const ScenMissionPlan* plan, ScenMissionPlan*& out)
{
    const ScenTask* boss = plan != nullptr ? plan->GetBossTask() : nullptr;
    const ScenOpPlan::PlanList* missions = MissionsOf(unit);
    if (boss == nullptr || boss->GetFollowingTasks().empty() || missions == nullptr)
        return false;
    for (const CPodIDPtr<ScenMissionPlan>& entry : *missions) {
        ScenMissionPlan* next = entry.Get();
        if (next == nullptr || next == plan || next->GetStatus() != ScenMissionPlan::kStatusFuture)
            continue;
        const ScenTask* follow = next->GetBossTask();
        // The link must run from the given plan's boss task to this one, and the task must belong
        // to the same unit.
        if (follow == nullptr || !boss->HasFollowingTask(follow) || follow->GetForce() != unit)
            continue;
        // The first follow-on mission of the unit decides.
        for (const CPodIDPtr<ScenTask>& link : follow->GetPrecedingTasks()) {
            const ScenTask* before = link.Get();
            // A preceding task blocks only if it is live, is not a feeder move and is neither
            // achieved nor held. With one finished, one feeder move still running and one current
            // but held, the mission is ready; one more that is current and unmet makes the answer
            // false, and later missions are not tried.
            if (before != nullptr && IsLive(*before) && before->GetPlanTaskType() != ScenPlanRole::kFeederMove &&
                !IsAchieved(*before) && !IsHeld(*before))
                return false;
        }
        out = next;
        return true;
    }
    return false;
}
