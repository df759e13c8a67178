/*
 * Answers two questions about a task: whether its force should stop to recover, and what strength
 * ratio its type calls for. The halt check compares the force's cohesion with a limit that depends
 * on task type and formation, looks at the state of the guard sub-groups, and then lets the rest
 * level and the missions in hand veto the halt. The strength demand is a plain lookup by type that
 * shares nothing with the halt check.
 */
#include "allocation/PlanningChecks.h"

#include "estab/EstabFormationEffects.h"
#include "forces/ScenRealForce.h"
#include "foundation/FPDateTime.h"
#include "foundation/FPPoint.h"
#include "scenario/ScenScenario.h"
#include "tasks/ScenTask.h"
#include "tasks/ScenTaskSituation.h"
#include "tasks/TaskEnumerations.h"

#include <algorithm>

namespace
{
// A force this new to the battle halts for cohesion whatever its mission.
constexpr std::int64_t kPlanningChecksNewlyArrivedMinutes = 60;
constexpr CPodFloat kPlanningChecksCohesionThreshold = CPodFloat(0.5);
constexpr CPodFloat kPlanningChecksLeastCohesionThreshold = CPodFloat(0.2);

CPodFloat PlanningChecksCohesionThreshold(const ScenTask& task, const ScenScenario* scenario)
{
    CPodFloat threshold = kPlanningChecksCohesionThreshold;
    const std::int32_t type = task.GetType();
    // Only Move and Assault scale the limit by formation. A stored factor of 0.8 gives 0.5 * 0.8 =
    // 0.4, while 0.3 gives 0.15, which the floor at the end lifts to 0.2.
    if (type == TaskType::kMove || type == TaskType::kAssault) {
        std::int32_t formation = task.GetFormationType();
        if (formation == kEstabFormationUnspecified)
            formation = kEstabFormationRoadColumn;
        const EstabFormationEffects* effects =
            scenario != nullptr ? scenario->GetFormationEffects(formation) : nullptr;
        // A formation the scenario does not describe keeps the plain threshold.
        if (effects != nullptr)
            threshold = kPlanningChecksCohesionThreshold * effects->GetStoredFactor();
    }
    return std::max(kPlanningChecksLeastCohesionThreshold, threshold);
}
} // namespace

bool NeedsRestOrReorg(ScenTask& task)
{
    ScenRealForce* force = task.GetForce();
    if (force == nullptr)
        return false;
    if (force->IsRefueling() || force->IsResting(false) || force->IsReorganising(false))
        return false;
    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    const ScenTaskSituation& situation = task.GetSituation(false);
    ScenMissionPlan* plan = task.GetMissionPlan();
    const CPodFloat cohesion = force->GetCohesion();

    FPPoint<std::int32_t> point;
    bool waiting = false;
    const bool hasTarget = force->FindMissionLocation(point, waiting, plan, nullptr, false, false);

    const CPodFloat threshold = PlanningChecksCohesionThreshold(task, scenario);
    // Stays 0 without a scenario, or when the arrival time is not before the current time, so such
    // a force is treated as newly arrived below.
    std::int64_t minutes = 0;
    if (scenario != nullptr) {
        const FPDateTime now = scenario->GetCurrentTime();
        const FPDateTime arrived = force->GetArrivalTime();
        if (now > arrived)
            minutes = static_cast<std::int64_t>((now - arrived).GetMinutes());
    }
    const bool lowCohesion = cohesion < threshold;
    // Returning here skips the rest level and mission vetoes further down. A force at exactly 60
    // minutes still takes this path; a new force with enough cohesion goes on to the guard test.
    if (minutes <= kPlanningChecksNewlyArrivedMinutes && lowCohesion)
        return true;

    // With three guard sub-groups, one reorganising and two resting give 1 + 2 + 0 = 3 and count
    // as halted. Three resting do not, since none is reorganising, and a single guard doing none
    // of the three keeps the sum short.
    const bool guardsHalted =
        situation.guardSubGroupCount != 0 && situation.reorgingGuardCount != 0 &&
        situation.reorgingGuardCount + situation.restingGuardCount + situation.refuelingGuardCount ==
            situation.guardSubGroupCount;
    if (!lowCohesion && !guardsHalted)
        return false;
    if (task.GetRestLevel() == TaskRestLevel::kNoRest)
        return false;
    for (const std::int32_t type : {TaskType::kAttack, TaskType::kProbe, TaskType::kReorg, TaskType::kDelay})
        if (force->IsOnMissionOfType(type))
            return false;
    if (hasTarget)
        return false;
    for (const std::int32_t type : {TaskType::kWithdraw, TaskType::kReorg, TaskType::kDelay})
        if (force->IsUnderMissionOfType(type, plan, nullptr))
            return false;
    return true;
}

CPodFloat GetTaskStrengthThreshold(std::int32_t taskType, bool reduced)
{
    // The reduced flag matters only in the cases that test it: Defend falls from 1.5 to 0.2, while
    // Move asks for 0.75 either way.
    switch (taskType) {
    case TaskType::kMove:
        return CPodFloat(0.75);
    case TaskType::kProbe:
        return CPodFloat(0.33);
    case TaskType::kAttack:
    case TaskType::kDestroy:
        return CPodFloat(1.5);
    case TaskType::kSecure:
    case TaskType::kSecureCrossing:
    case TaskType::kDefend:
    case TaskType::kExit:
    case TaskType::kReorg:
    case TaskType::kConstructBridge:
        return reduced ? CPodFloat(0.2) : CPodFloat(1.5);
    case TaskType::kAssault:
    case TaskType::kCrossRiverAssault:
        return CPodFloat(0.2);
    case TaskType::kBombard:
    case TaskType::kOnCallSupport:
    case TaskType::kFire:
        return CPodFloat(0.5);
    case TaskType::kDelay:
    case TaskType::kDenyCrossing:
        return reduced ? CPodFloat(0.1) : CPodFloat(1.5);
    case TaskType::kWithdraw:
        return reduced ? CPodFloat(0) : CPodFloat(1.5);
    case TaskType::kRest:
        return reduced ? CPodFloat(0.5) : CPodFloat(999);
    default:
        return CPodFloat(0);
    }
}
