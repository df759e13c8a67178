// The steps of a unit's task cycle that have grown past a few lines: the
// minute's upkeep, the top headquarters' deferred missions, the end of the
// task and of its mission's objective, the test whether the operation plan
// must be revised now, the chance of losing a unit falling back, and the
// choice of the unit's next event.

#include "planning/ScenPlanScheduling.h"

#include "estab/EstabForce.h"
#include "forcegroups/ScenForceQueries.h"
#include "forces/ScenForceTypes.h"
#include "forces/ScenRealForce.h"
#include "planning/ScenMissionPlan.h"
#include "planning/ScenOpPlan.h"
#include "scenario/ScenScenario.h"
#include "scenario/ScenSide.h"
#include "tasks/ScenTask.h"
#include "tasks/TaskDoctrine.h"
#include "tasks/TaskEnumerations.h"

#include <algorithm>
#include <vector>

namespace
{
constexpr FPDuration kCycleOneMinute = FPDuration::FromMinutes(1);
// Missions put off during an assault wait no longer than this after the
// earliest of them was due.
constexpr FPDuration kCycleDeferralLimit = FPDuration::FromMinutes(360);
// The force ratio at which an objective counts as held.
constexpr CPodFloat kCycleHeldRatio = CPodFloat::FromRaw(40960);
// The loss chance of a unit falling back: its floor, and the range of the
// stubbornness factor.
constexpr CPodFloat kCycleLossFloor = CPodFloat::FromRaw(410);
constexpr CPodFloat kCycleLossLeastStubborn = CPodFloat::FromRaw(1024);
constexpr CPodFloat kCycleLossMostStubborn = CPodFloat::FromRaw(3072);
// What a unit needs to call for fire.
constexpr CPodFloat kCycleStrikeQuarter = CPodFloat::FromRaw(1024);
constexpr std::int32_t kCycleStrikeMinPersonnel = 20;
constexpr CPodFloat kCycleLowFuel = CPodFloat::FromRaw(410);
// The event type whose fuel use is that of a unit standing with its engines
// idling.
constexpr std::int32_t kCycleStandingActivity = 5;

FPDateTime CycleNow()
{
    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    return scenario != nullptr ? scenario->GetCurrentTime() : FPDateTime();
}

bool CycleIsAchieved(const ScenTask* task)
{
    const TaskDoctrine* doctrine = task != nullptr ? TaskDoctrine::GetDoctrineForTask(*task) : nullptr;
    return doctrine != nullptr && doctrine->IsAchieved(*task);
}

bool CycleIsHeld(const ScenTask* task)
{
    const TaskDoctrine* doctrine = task != nullptr ? TaskDoctrine::GetDoctrineForTask(*task) : nullptr;
    return doctrine != nullptr && doctrine->IsObjectiveSecured(*task, kCycleHeldRatio);
}

bool CycleIsLivePlan(const ScenMissionPlan* plan)
{
    return plan != nullptr && (plan->GetStatus() == ScenMissionPlan::kStatusCurrent ||
                               plan->GetStatus() == ScenMissionPlan::kStatusFuture);
}

// Whether the time span's end has been reached: at once when a task event
// asks, else only once now is also past the start (a task that starts and
// ends in the same minute is not over as it starts).
bool CycleIsOver(const ScenTask& task, bool fromTaskEvent, FPDateTime now)
{
    return now >= task.GetEndTime() && (fromTaskEvent || now > task.GetStartTime());
}
} // namespace

bool ScenPlanScheduling::RunTaskUpkeep(ScenTask& task)
{
    const FPDateTime now = CycleNow();
    if (m_owner == nullptr || (m_lastUpkeep.IsSet() && !(now > m_lastUpkeep)))
        return false;
    m_owner->SetAnimRefreshPending(true);
    RunUpkeep();
    // A unit whose task is done turns to face the enemy it holds against
    // and takes up the formation the task calls for.
    if (CycleIsAchieved(&task)) {
        PostFacingChange(task);
        ChooseUnitFormation();
    }
    UpdateUnitMinute(task);
    m_lastUpkeep = now;
    return true;
}

bool ScenPlanScheduling::IsTopHeadquarters() const
{
    const ScenSide* side = m_owner != nullptr ? m_owner->GetSide() : nullptr;
    return side != nullptr && side->GetOnMapRootForce() == m_owner;
}

bool ScenPlanScheduling::ReviewDeferredMissions(std::int32_t& result)
{
    const ScenOpPlan* opPlan = m_owner != nullptr ? m_owner->GetOpPlan() : nullptr;
    if (opPlan == nullptr || !opPlan->HasDeferredPlans() || !IsTopHeadquarters())
        return false;
    const bool waitedLongEnough = CycleNow() > opPlan->GetEarliestDeferredStart() + kCycleDeferralLimit;
    if (!waitedLongEnough && opPlan->IsAnyAssaultUnderway(true))
        return false;
    RevisePlan(2, nullptr);
    result = Replan(0, 0, false);
    return true;
}

bool ScenPlanScheduling::EndTaskAndObjective(ScenTask& task, ScenMissionPlan* plan, bool fromTaskEvent)
{
    const FPDateTime now = CycleNow();
    if (CycleIsOver(task, fromTaskEvent, now))
        EndTask(task, 1, AbandonReason::kNotAbandoned);
    // Ending the task may have ended its mission and deleted the plan: the
    // mission is over.
    if (plan != nullptr && plan->GetDatabase() == nullptr)
        return true;
    const ScenTask* objective = plan != nullptr ? plan->GetObjectiveTask() : nullptr;
    // A mission already over is not closed again each time the unit's
    // events run after its objective's end.
    if (objective == nullptr || !CycleIsLivePlan(plan) || !CycleIsOver(*objective, fromTaskEvent, now))
        return false;
    ScenMissionPlan* closed = EndMissionPlan(plan, AbandonReason::kNotAbandoned, nullptr);
    if (CycleIsLivePlan(closed))
        closed->SetStatus(ScenMissionPlan::kStatusCompleted);
    return true;
}

bool ScenPlanScheduling::ReplanIfDue(ScenTask& task, ScenMissionPlan* plan, bool planClosed, std::int32_t& result)
{
    bool missionStarting = false;
    bool objectiveMet = false;
    if (!planClosed) {
        ScenMissionPlan* followOn = nullptr;
        const ScenTask* boss = plan != nullptr ? plan->GetBossTask() : nullptr;
        const ScenTask* objective = plan != nullptr ? plan->GetObjectiveTask() : nullptr;
        if (IsOtherMissionStarting(plan)) {
            missionStarting = true;
        } else if (IsSubordinateMissionEnding()) {
        } else if (IsMissionObjectiveMet(m_owner, plan)) {
            objectiveMet = true;
            // A plan the headquarters gave itself is deleted as it ends.
            plan = EndMissionPlan(plan, AbandonReason::kNotAbandoned, nullptr);
        } else if (boss != nullptr && boss->GetStatus() != TaskStatus::kCompleted &&
                   !boss->GetFollowingTasks().empty() && CycleIsAchieved(&task) &&
                   (CycleIsAchieved(objective) || CycleIsHeld(objective)) &&
                   FindReadyFollowOnMission(m_owner, plan, followOn)) {
            plan = EndMissionPlan(plan, AbandonReason::kNotAbandoned, nullptr);
        } else {
            return false;
        }
    }

    const bool topHQ = IsTopHeadquarters();
    ScenOpPlan* opPlan = m_owner->GetOpPlan();
    if (missionStarting && topHQ && opPlan != nullptr && opPlan->IsAnyAssaultUnderway(true)) {
        // The assault is not to be disturbed: the missions about to start
        // wait for it.
        std::vector<ScenMissionPlan*> starting;
        CollectStartingMissions(starting);
        for (ScenMissionPlan* due : starting)
            if (!opPlan->IsDeferredPlan(due))
                opPlan->AddDeferredPlan(due);
        return false;
    }
    const ScenTask* boss = plan != nullptr ? plan->GetBossTask() : nullptr;
    const bool keepSideMission =
        missionStarting && topHQ && boss != nullptr && boss->IsSideTask() && boss->GetEndTime() > CycleNow();
    if (CycleIsLivePlan(plan) && !keepSideMission) {
        ScenMissionPlan* closed = EndMissionPlan(plan, AbandonReason::kNotAbandoned, nullptr);
        if (CycleIsLivePlan(closed))
            closed->SetStatus(ScenMissionPlan::kStatusCompleted);
    }
    RevisePlan(2, nullptr);
    result = Replan(0, objectiveMet ? 0 : 1, false);
    return true;
}

CPodFloat ScenPlanScheduling::GetRoutingLossChance(CPodFloat morale, CPodFloat stubbornness, CPodFloat exposure,
                                                   std::int32_t routStatus)
{
    const CPodFloat stubborn = CPodFloatLerp(stubbornness, kCycleLossLeastStubborn, kCycleLossMostStubborn, 1);
    CPodFloat chance = std::max(kCycleLossFloor, (CPodFloat(1) - morale) * stubborn * exposure);
    if (routStatus != kScenRoutRouting)
        chance = CPodFloat::FromRaw(chance.GetRaw() / 2);
    return chance;
}

bool ScenPlanScheduling::CanRequestStrikes() const
{
    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    if (m_owner == nullptr || scenario == nullptr || scenario->GetCurrentTime() < scenario->GetStartTime())
        return false;
    if (m_owner->GetPersonnelRatio() < kCycleStrikeQuarter || m_owner->GetQuality() < kCycleStrikeQuarter)
        return false;
    const EstabForce* estab = m_owner->GetEstab();
    return (estab != nullptr && estab->GetRole() == kEstabRoleHQ) ||
           m_owner->GetPersonnel() >= kCycleStrikeMinPersonnel;
}

void ScenPlanScheduling::StandIdleMinute(ScenTask& task)
{
    if (m_owner != nullptr) {
        const CPodFloat use = m_owner->GetFuelUsePerMinute(kCycleStandingActivity, 1, CPodFloat());
        m_owner->SetFuelQuantity(std::max(CPodFloat(), m_owner->GetFuelQuantity() - use));
    }
    TaskDoctrine::PostDefendEvent(task);
}

void ScenPlanScheduling::ScheduleNextStep(ScenTask& task)
{
    if (m_owner == nullptr)
        return;
    const std::int32_t type = task.GetType();
    const EstabForce* estab = m_owner->GetEstab();
    TaskDoctrine* doctrine = TaskDoctrine::GetDoctrineForTask(task);
    if (m_owner->IsLowOnFuel(kCycleLowFuel)) {
        TaskDoctrine::PostDefendEvent(task);
    } else if (CycleNow() < task.GetStartAtTime()) {
        StandIdleMinute(task);
    } else if (doctrine != nullptr && (estab == nullptr || ScenForceQueries::CanDoTaskType(*estab, type))) {
        doctrine->ScheduleNextEvent(task);
    } else if (type == TaskType::kBombard || type == TaskType::kOnCallSupport || type == TaskType::kFire) {
        StandIdleMinute(task);
    } else {
        // A unit that cannot do the task holds what it reached, else moves.
        const bool achieved = doctrine != nullptr && doctrine->IsAchieved(task);
        TaskDoctrine::GetDoctrine(achieved ? TaskType::kDefend : TaskType::kMove)->ScheduleNextEvent(task);
    }
}
