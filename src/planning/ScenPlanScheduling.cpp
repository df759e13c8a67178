#include "planning/ScenPlanScheduling.h"
#include "planning/ScenPlanSchedulingCreate.h"
#include "planning/ScenPlanSchedulingPlanForces.h"

#include "allocation/ComputeForceAggression.h"
#include "estab/EstabForce.h"
#include "forcegroups/ScenForceGroup.h"
#include "forcegroups/ScenForceQueries.h"
#include "forces/ScenForceTypes.h"
#include "forces/ScenRealForce.h"
#include "intel/ScenIntelEnemyForce.h"
#include "intel/ScenSideIntel.h"
#include "intel/ScenVisibleThreats.h"
#include "foundation/Random.h"
#include "planning/ScenMissionPlan.h"
#include "planning/ScenOpPlan.h"
#include "planning/ScenReceiveOrdersEvent.h"
#include "planning/TaskCycleTiming.h"
#include "planning/TaskExtensions.h"
#include "pod/CPodClassRegistry.h"
#include "pod/CPodDatabase.h"
#include "pod/CPtr.h"
#include "scenario/ScenHumanPlayer.h"
#include "scenario/ScenPlayerPlan.h"
#include "scenario/ScenScenario.h"
#include "scenario/ScenSide.h"
#include "tasks/ScenTask.h"
#include "tasks/TaskDoctrine.h"
#include "tasks/TaskEnumerations.h"

namespace
{
constexpr std::int32_t kPlanSchedulingPlayerTaskClass = 3;
constexpr std::int32_t kPlanSchedulingSideTaskClass = 4;
constexpr std::int32_t kPlanSchedulingNewTaskLevel = 10;
} // namespace

ScenTask* ScenPlanScheduling::CreateTask(ScenRealForce* force, std::int32_t taskType, ScenMissionPlan* plan,
                                         std::int32_t taskClass)
{
    CPodDatabase* database = m_owner != nullptr ? m_owner->GetDatabase() : nullptr;
    if (database == nullptr)
        return nullptr;
    ScenTask* task = PlanSchedulingCreateIn<ScenTask>(*database);
    if (task == nullptr)
        return nullptr;
    if (auto* group = PlanSchedulingCreateIn<ScenForceGroup>(*database)) {
        group->SetRootForce(force);
        task->SetForceGroup(group);
    }
    task->SetMissionPlan(plan);
    task->SetTaskClass(taskClass);
    // A task of a mission plan is that plan's headquarters' order, whichever
    // staff made it: a sub-group's head writing its own defence into its
    // battalion's plan still holds it from the battalion, and answers to it
    // when it gives the defence up.
    const ScenOpPlan* opPlan = plan != nullptr ? plan->GetOpPlan() : nullptr;
    if (opPlan != nullptr && opPlan->GetHQ() != nullptr)
        task->SetAssigner(opPlan->GetHQ());
    else if (taskClass != kPlanSchedulingPlayerTaskClass && taskClass != kPlanSchedulingSideTaskClass)
        task->SetAssigner(m_owner);
    task->SetType(taskType);
    if (taskType == 2 || taskType == 3) {
        task->SetAttackFlag(true);
        task->SetFormationFlag(false);
    }
    task->SetPlannerValue(kPlanSchedulingNewTaskLevel);
    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    task->SetTimestamp(scenario != nullptr ? scenario->GetCurrentTime() : FPDateTime());
    task->SetRevision(task->GetRevision() + 1);
    task->SetCommittedRevision(task->GetRevision());
    return task;
}

namespace
{
constexpr CPodFloat kPlanSchedulingLowFuel = CPodFloat::FromRaw(410);
// Below this cohesion a unit's task is looked at soon.
constexpr CPodFloat kPlanSchedulingLowCohesion = CPodFloat::FromRaw(819);
// A unit falling back is put to the loss test with an enemy this near, in
// action this recently.
constexpr std::int32_t kPlanSchedulingLossThreatDistance = 300;
constexpr std::uint32_t kPlanSchedulingRoutingActionMinutes = 10;
constexpr std::uint32_t kPlanSchedulingFallingBackActionMinutes = 2;

// The live Rest task of the unit in the task's mission plan that ends last
// (the earlier of two that end together); null when there is none.
ScenTask* PlanSchedulingFindRestHalt(const ScenTask& task, const ScenRealForce& unit)
{
    const ScenMissionPlan* plan = task.GetMissionPlan();
    if (plan == nullptr)
        return nullptr;
    ScenTask* found = nullptr;
    for (const CPodIDPtr<ScenTask>& entry : plan->GetPlanTasks()) {
        ScenTask* rest = entry.Get();
        if (rest == nullptr || rest->GetType() != TaskType::kRest || rest->GetForce() != &unit ||
            (rest->GetStatus() != TaskStatus::kCurrent && rest->GetStatus() != TaskStatus::kFuture))
            continue;
        if (found == nullptr || rest->GetEndTime() > found->GetEndTime())
            found = rest;
    }
    return found;
}

// Whether a unit falling back is put to the loss test: an enemy it sees
// within 300 m, and in action within the last 10 minutes while routing, the
// last 2 while retreating or recovering.
bool PlanSchedulingIsLossTestDue(const ScenRealForce& unit, std::int32_t nearestThreat, FPDateTime now)
{
    if (nearestThreat > kPlanSchedulingLossThreatDistance)
        return false;
    const std::uint32_t window = unit.GetRoutStatus() == kScenRoutRouting ? kPlanSchedulingRoutingActionMinutes
                                                                           : kPlanSchedulingFallingBackActionMinutes;
    return unit.GetLatestActivityTime().GetMinutes() > now.GetMinutes() - window;
}

// Whether the task has a route whose last point is the point.
bool PlanSchedulingRouteEndsAt(const ScenTask& task, const FPPoint<std::int32_t>& point)
{
    if (!task.HasRoute())
        return false;
    const CPodVector<FPPoint<std::int32_t>>& points = task.GetRoutePoints();
    return points.GetSize() > 0 && points[points.GetSize() - 1] == point;
}

} // namespace

void ScenPlanScheduling::RunUpkeep()
{
    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    if (m_owner == nullptr || scenario == nullptr)
        return;
    const FPDateTime now = scenario->GetCurrentTime();
    if (m_lastUpkeep.IsSet() && !(now > m_lastUpkeep))
        return;
    m_lastUpkeep = now;
    ScenSide* side = m_owner->GetSide();
    if (side == nullptr)
        return;
    AssessEnemyThreats();
    side->GetNextSideIntel().AddOwnForce(*m_owner);
    ScenSide* enemy = side->GetEnemySide();
    if (ScenIntelEnemyForce* picture = m_owner->GetEnemyPicture(); picture != nullptr && enemy != nullptr)
        enemy->GetNextSideIntel().AddEnemyPicture(*picture);
}

std::int32_t ScenPlanScheduling::ProcessTask(ScenTask* task, bool fromTaskEvent)
{
    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    if (m_owner == nullptr || task == nullptr || scenario == nullptr)
        return AbandonReason::kNotAbandoned;
    const FPDateTime now = scenario->GetCurrentTime();
    const std::int32_t type = task->GetType();
    CPodFloat aggression;
    ComputeForceAggression(aggression, m_owner, task);
    const auto answer = [this] {
        return m_owner->IsOnMap() ? AbandonReason::kNotAbandoned : AbandonReason::kUnitDestroyed;
    };

    // Once a minute, however many of its events run in it, the unit keeps
    // itself up to date.
    const bool upkeepRan = RunTaskUpkeep(*task);
    // A minute before sunset the running missions' pace is looked at again.
    if (std::int32_t replanned = AbandonReason::kNotAbandoned; upkeepRan && RetimeAtSunsetIfDue(*m_owner, replanned))
        return replanned;

    // A unit with nothing left to fight with has its task looked at soon.
    const bool noCombatPower = m_owner->GetCombatPower() <= CPodFloat() ||
                               (m_owner->GetHeavyWeaponCount() == 0 && m_owner->GetAFVCount() == 0 &&
                                m_owner->GetInfantryWeaponCount() == 0);
    if (noCombatPower)
        TaskDoctrine::HastenReassessment(*m_owner, CPodFloat());

    // Missions the top headquarters put off during an assault.
    if (std::int32_t replanned = AbandonReason::kNotAbandoned; ReviewDeferredMissions(replanned))
        return replanned;

    // The last minute of the battle: everyone stands.
    if (now == scenario->GetEndTime()) {
        StandIdleMinute(*task);
        return AbandonReason::kNotAbandoned;
    }

    // A task given up (an attack ended by its staff) is over: the unit stands.
    if (task->GetStatus() == TaskStatus::kAbandoned) {
        StandIdleMinute(*task);
        return answer();
    }

    // A task whose end has come before its job is done gets more time.
    if (std::int32_t extended = AbandonReason::kNotAbandoned;
        task->GetStatus() == TaskStatus::kCurrent && ExtendEndingTask(*m_owner, *task, extended))
        return extended;

    // The task's time and its mission's may be up; then the plan may need
    // revising.
    // Ending the mission deletes a plan the headquarters gave itself, with
    // its tasks: both are held until the replan has looked at them.
    const CPtr<ScenTask> heldTask(task);
    const CPtr<ScenMissionPlan> heldPlan(task->GetMissionPlan());
    const bool planClosed = EndTaskAndObjective(*task, heldPlan.Get(), fromTaskEvent);
    ScenMissionPlan* livePlan = heldPlan && heldPlan->GetDatabase() != nullptr ? heldPlan.Get() : nullptr;
    if (std::int32_t replanned = AbandonReason::kNotAbandoned; ReplanIfDue(*task, livePlan, planClosed, replanned))
        return replanned;

    // A task of a mission whose time is up, or that is done, ends and the
    // unit goes on to its next task.
    if (std::int32_t ended = AbandonReason::kNotAbandoned;
        !planClosed && EndOrAdvanceTask(*task, fromTaskEvent, ended))
        return ended;
    // A task outside any mission that is over leaves the unit standing
    // where it is, as under a standing hold.
    const ScenMissionPlan* plan = task->GetMissionPlan();
    const bool inMission = plan != nullptr && plan->GetMissionTask() != nullptr;
    const bool timeUp = now >= task->GetEndTime() && (fromTaskEvent || now > task->GetStartTime());
    int checkAchieved = 1;
    bool checkPlan = false;
    if (!inMission && (task->GetStatus() == TaskStatus::kCompleted || timeUp ||
                       IsTaskComplete(task, fromTaskEvent, &checkAchieved, &checkPlan))) {
        task->SetStatus(TaskStatus::kCompleted);
        StandIdleMinute(*task);
        return answer();
    }

    // A unit with nothing left to fight with goes no further with its task:
    // it stands for the minute until its staff has looked at it.
    if (noCombatPower) {
        StandIdleMinute(*task);
        return answer();
    }

    // The mission's other forces whose tasks run out before the unit's own
    // are kept at work, and the plan passed down again.
    if (ScenMissionPlan* ownPlan = task->GetMissionPlan(); ownPlan != nullptr)
        if (std::int32_t replanned = AbandonReason::kNotAbandoned;
            ExtendOrRetaskPlanForces(*this, *m_owner, *task, *ownPlan, replanned))
            return replanned;

    // Dusk and darkness call for a look at the task before long.
    HastenReassessmentInDarkness(*m_owner, *task);

    // A unit falling back that has just been in action near the enemy may
    // be lost, once in the minute of its upkeep; a routing one not put to
    // that test that has got to where it falls back to recovers there.
    bool enteredRecovery = false;
    if (const std::int32_t falling = m_owner->GetRoutStatus();
        falling >= kScenRoutRetreating && falling <= kScenRoutRoutRecovery) {
        const std::int32_t nearest = m_owner->GetVisibleThreats().GetNearestThreatDistance(false);
        if (upkeepRan && PlanSchedulingIsLossTestDue(*m_owner, nearest, now)) {
            const CPodFloat chance = GetRoutingLossChance(m_owner->GetMorale(), m_owner->GetStubbornness(),
                                                          m_owner->GetLossExposure(), falling);
            if (Random() <= chance && TaskDoctrine::ApplyRoutAttrition(*task) != ScenRealForce::kCasualtySurvives)
                return AbandonReason::kUnitDestroyed;
        } else if (falling == kScenRoutRouting && m_owner->GetLocation() == m_owner->GetRetreatDestination()) {
            EnterRoutStatus(*task, kScenRoutRoutRecovery);
            m_owner->ClearRoutStart();
            enteredRecovery = true;
        }
    }

    std::int32_t rout = m_owner->GetRoutStatus();
    if (rout != kScenRoutRouting && rout != kScenRoutRoutRecovery) {
        // A unit fit to fight calls for fire on the enemies near it.
        if (CanRequestStrikes())
            RequestStrikes(*task);
        // Its task is looked at soon when it has just been in action, is
        // worn out, has lost its cohesion or runs short of fuel.
        const FPDateTime latest = m_owner->GetLatestActivityTime();
        if (!m_owner->IsStatic() && latest.GetMinutes() > now.GetMinutes() - 1)
            TaskDoctrine::HastenReassessment(*m_owner, CPodFloat(1));
        if (!m_owner->PassesFatigueCheck(aggression))
            TaskDoctrine::HastenReassessment(*m_owner, CPodFloat(1));
        if (rout <= kScenRoutHalted && m_owner->GetCohesion() < kPlanSchedulingLowCohesion)
            TaskDoctrine::HastenReassessment(*m_owner, CPodFloat(1));
        if (m_owner->IsLowOnFuel(kPlanSchedulingLowFuel))
            TaskDoctrine::HastenReassessment(*m_owner, CPodFloat(1));
        // A unit in action whose nerve fails takes its execution step: it
        // holds on, recovers where it stands, retreats or routs.
        if (!enteredRecovery && !HoldsUnderFire()) {
            TaskDoctrine::Execute(*task, m_owner->GetVisibleThreats().GetNearestThreatDistance(false), upkeepRan);
            return answer();
        }
        // A unit pinned down by fire stands for the minute, the more likely
        // the more it is suppressed and the less bold it is.
        if (m_owner->GetSuppression() > CPodFloat() && !m_owner->PassesSuppressionTest(aggression)) {
            StandIdleMinute(*task);
            return answer();
        }
        // Its reaction to what it sees and what hit it: fire, halt, go to
        // ground or fall back.
        if (TaskDoctrine::ReactToThreats(*task))
            return answer();
    } else if (rout == kScenRoutRouting && !enteredRecovery && !HoldsUnderFire()) {
        // A routing unit in action takes the nerve test as well: its
        // execution step decides whether it is lost.
        TaskDoctrine::Execute(*task, m_owner->GetVisibleThreats().GetNearestThreatDistance(false), upkeepRan);
        return answer();
    }

    // A halted unit stands; one falling back goes on toward where it falls
    // back to, and recovers there when it gets there or cannot move.
    rout = m_owner->GetRoutStatus();
    if (rout == kScenRoutHalted) {
        StandIdleMinute(*task);
        return answer();
    }
    if (rout == kScenRoutRetreating || rout == kScenRoutRouting) {
        const bool canMove = !m_owner->IsRefueling() && !m_owner->IsLowOnFuel(kPlanSchedulingLowFuel);
        // Its route leads to its retreat point, planned afresh when it leads
        // anywhere else.
        if (canMove && !PlanSchedulingRouteEndsAt(*task, m_owner->GetRetreatDestination())) {
            task->ResetRoute();
            task->PlanRouteWith(CPodFloat(1), 1);
        }
        if (canMove && m_owner->GetLocation() != m_owner->GetRetreatDestination() && task->HasRoute()) {
            TaskDoctrine::MoveStep(*task);
            return answer();
        }
        EnterRoutStatus(*task, rout == kScenRoutRouting ? kScenRoutRoutRecovery : kScenRoutRetreatRecovery);
        m_owner->ClearRoutStart();
        rout = m_owner->GetRoutStatus();
    }
    if (rout != kScenRoutNormal) {
        StandIdleMinute(*task);
        return answer();
    }

    // A halt to rest lasts until the Rest task made for it has run its time:
    // the unit stands meanwhile, then goes on with its task. (The mission
    // planning will take the Rest task up as the unit's own; until then it
    // stays in the plan, and a rest with no such task is left as it is.)
    if (m_owner->GetReactionStatus() == kScenReactionResting && type != TaskType::kRest) {
        if (ScenTask* rest = PlanSchedulingFindRestHalt(*task, *m_owner)) {
            if (now < rest->GetEndTime()) {
                StandIdleMinute(*task);
                return answer();
            }
            rest->SetStatus(TaskStatus::kCompleted);
            m_owner->SetReactionStatus(kScenReactionNone);
        }
    }

    // A halt to refuel lasts until fuel has come: the unit stands meanwhile.
    if (m_owner->IsRefueling() && !m_owner->IsLowOnFuel(kPlanSchedulingLowFuel))
        m_owner->SetReactionStatus(kScenReactionNone);
    ScheduleNextStep(*task);
    return answer();
}
