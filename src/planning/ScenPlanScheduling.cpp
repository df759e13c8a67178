#include "planning/ScenPlanScheduling.h"
#include "planning/ScenPlanSchedulingCreate.h"

#include "estab/EstabForce.h"
#include "forcegroups/ScenForceGroup.h"
#include "forcegroups/ScenForceQueries.h"
#include "forces/ScenForceTypes.h"
#include "forces/ScenRealForce.h"
#include "intel/ScenIntelEnemyForce.h"
#include "intel/ScenSideIntel.h"
#include "intel/ScenVisibleThreats.h"
#include "planning/ScenMissionPlan.h"
#include "planning/ScenReceiveOrdersEvent.h"
#include "pod/CPodClassRegistry.h"
#include "pod/CPodDatabase.h"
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
    if (taskClass != kPlanSchedulingPlayerTaskClass && taskClass != kPlanSchedulingSideTaskClass)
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

// A minute the unit stands: a defend step for the task.
void PlanSchedulingStand(ScenTask& task)
{
    TaskDoctrine::PostDefendEvent(task);
}

// A unit falling back that has got where it was going, or cannot go on,
// recovers there until its recovery event.
void PlanSchedulingEnterRecovery(ScenTask& task, ScenRealForce& unit, std::int32_t rout)
{
    unit.SetRoutStatus(rout == kScenRoutRouting ? kScenRoutRoutRecovery : kScenRoutRetreatRecovery);
    FPDuration recovery;
    unit.EstimateRoutDuration(recovery, rout, CPodFloat(1));
    TaskDoctrine::PostRoutRecoveryEvent(task, recovery);
    if (task.HasRoute())
        task.ResetRoute();
    TaskDoctrine::PostDefendEvent(task);
}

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
    RunUpkeep();
    // The unit's own update falls due at most once a minute; the losses of
    // a flight go with it.
    const bool reviewDue = now > m_owner->GetUpdateTime();
    UpdateUnitMinute(*task);
    const std::int32_t type = task->GetType();
    const EstabForce* estab = m_owner->GetEstab();
    TaskDoctrine* doctrine = TaskDoctrine::GetDoctrineForTask(*task);
    const auto answer = [this] {
        return m_owner->IsOnMap() ? AbandonReason::kNotAbandoned : AbandonReason::kUnitDestroyed;
    };

    // The last minute of the battle: everyone stands.
    if (now == scenario->GetEndTime()) {
        PlanSchedulingStand(*task);
        return AbandonReason::kNotAbandoned;
    }

    // A task given up (an attack ended by its staff) is over: the unit stands.
    if (task->GetStatus() == TaskStatus::kAbandoned) {
        PlanSchedulingStand(*task);
        return answer();
    }
    // A task of a mission whose time is up, or that is done, ends and the
    // unit goes on to its next task.
    if (std::int32_t ended = AbandonReason::kNotAbandoned; EndOrAdvanceTask(*task, fromTaskEvent, ended))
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
        PlanSchedulingStand(*task);
        return answer();
    }

    // A unit not in flight calls for fire on the enemies near it.
    if (m_owner->GetRoutStatus() != kScenRoutRouting && m_owner->GetRoutStatus() != kScenRoutRoutRecovery)
        RequestStrikes(*task);
    // A unit in action whose nerve fails takes its execution step: it holds
    // on, recovers where it stands, retreats or routs.
    if (!HoldsUnderFire()) {
        TaskDoctrine::Execute(*task, m_owner->GetVisibleThreats().GetNearestThreatDistance(false), reviewDue);
        return answer();
    }
    // Its reaction to what it sees and what hit it: fire, halt, go to
    // ground or fall back.
    if (TaskDoctrine::ReactToThreats(*task))
        return answer();

    // A halted or recovering unit stands; one falling back goes on toward
    // where it falls back to, and recovers there.
    const std::int32_t rout = m_owner->GetRoutStatus();
    if (rout == kScenRoutRetreating || rout == kScenRoutRouting) {
        if (m_owner->GetLocation() != m_owner->GetRetreatDestination() && task->HasRoute()) {
            TaskDoctrine::MoveStep(*task);
            return answer();
        }
        PlanSchedulingEnterRecovery(*task, *m_owner, rout);
        return answer();
    }
    if (rout != kScenRoutNormal) {
        PlanSchedulingStand(*task);
        return answer();
    }

    // A halt to rest lasts until the Rest task made for it has run its time:
    // the unit stands meanwhile, then goes on with its task. (The mission
    // planning will take the Rest task up as the unit's own; until then it
    // stays in the plan, and a rest with no such task is left as it is.)
    if (m_owner->GetReactionStatus() == kScenReactionResting && type != TaskType::kRest) {
        if (ScenTask* rest = PlanSchedulingFindRestHalt(*task, *m_owner)) {
            if (now < rest->GetEndTime()) {
                PlanSchedulingStand(*task);
                return answer();
            }
            rest->SetStatus(TaskStatus::kCompleted);
            m_owner->SetReactionStatus(kScenReactionNone);
        }
    }

    // A halt to refuel lasts until fuel has come: the unit stands meanwhile.
    if (m_owner->IsRefueling() && !m_owner->IsLowOnFuel(kPlanSchedulingLowFuel))
        m_owner->SetReactionStatus(kScenReactionNone);
    if (m_owner->IsLowOnFuel(kPlanSchedulingLowFuel)) {
        PlanSchedulingStand(*task);
    } else if (now < task->GetStartAtTime()) {
        PlanSchedulingStand(*task);
    } else if (doctrine != nullptr && (estab == nullptr || ScenForceQueries::CanDoTaskType(*estab, type))) {
        doctrine->ScheduleNextEvent(*task);
    } else if (type == TaskType::kBombard || type == TaskType::kOnCallSupport || type == TaskType::kFire) {
        PlanSchedulingStand(*task);
    } else {
        // A unit that cannot do the task holds what it reached, else moves.
        const bool achieved = doctrine != nullptr && doctrine->IsAchieved(*task);
        TaskDoctrine::GetDoctrine(achieved ? TaskType::kDefend : TaskType::kMove)->ScheduleNextEvent(*task);
    }
    return answer();
}
