// What the night-halt, rest and disorganisation checks weigh: how long a rest
// level asks the men to sleep, how far a formation spreads, how badly a unit
// needs its rest, and whether its cohesion calls for a halt. The spread, the
// need and the weather's hardship are the planners' own measures.

#include "tasks/TaskDoctrine.h"

#include "allocation/EstimateTaskTimeFactor.h"
#include "allocation/GetFormationFrontageDepth.h"
#include "forcegroups/ScenForceGroupValues.h"
#include "forces/ScenForceTypes.h"
#include "forces/ScenRealForce.h"
#include "scenario/ScenCommander.h"
#include "scenario/ScenScenario.h"
#include "tasks/ScenTask.h"
#include "tasks/ScenTaskSituation.h"
#include "tasks/TaskEnumerations.h"

#include <algorithm>
#include <cstdint>

namespace
{
constexpr std::int32_t kRestSupportNewlyArrivedMinutes = 60;
} // namespace

FPDuration TaskDoctrine::GetRestDuration(std::int32_t restLevel)
{
    switch (restLevel) {
    case 1:
        return FPDuration::FromMinutes(360);
    case 2:
        return FPDuration::FromMinutes(540);
    case 3:
        return FPDuration::FromMinutes(720);
    default:
        return FPDuration();
    }
}

std::int32_t TaskDoctrine::EstimateFormationRadius(std::int32_t personnel, const FPPoint<std::int32_t>& location,
                                                   std::int32_t formationType, bool fullFrontage)
{
    return GetFormationRadius(personnel, location, formationType, fullFrontage);
}

CPodFloat TaskDoctrine::EstimateRestNeed(const ScenRealForce& unit, const ScenForceGroupValues& values)
{
    return EstimateTaskTimeFactor(unit, values);
}

CPodFloat TaskDoctrine::GetWeatherHardshipFactor()
{
    return EstimateWeatherHardshipFactor();
}

bool TaskDoctrine::NeedsReorganisation(ScenTask& task)
{
    ScenRealForce* unit = task.GetForce();
    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    if (unit == nullptr || scenario == nullptr || unit->IsRefueling() || unit->IsResting(false) ||
        unit->IsReorganising(false))
        return false;
    const bool belowTarget = GetReorganisationLength(task) > FPDuration();
    const FPDateTime now = scenario->GetCurrentTime();
    const FPDateTime arrived = unit->GetArrivalTime();
    if (belowTarget && arrived != FPZeroDateTime && now >= arrived &&
        (now - arrived).GetMinutes() <= kRestSupportNewlyArrivedMinutes)
        return true;
    const ScenTaskSituation& situation = task.GetSituation(false);
    const bool allHalted =
        situation.subUnitCount > 0 &&
        situation.reorganisingCount + situation.restingCount + situation.refuellingCount >= situation.subUnitCount;
    if (!belowTarget && !allHalted)
        return false;
    for (const std::int32_t type : {TaskType::kAttack, TaskType::kProbe, TaskType::kReorg, TaskType::kDelay})
        if (unit->IsOnMissionOfType(type))
            return false;
    ScenMissionPlan* plan = task.GetMissionPlan();
    FPPoint<std::int32_t> point;
    bool waiting = false;
    if (unit->FindMissionLocation(point, waiting, plan, nullptr, false, false))
        return false;
    for (const std::int32_t type : {TaskType::kWithdraw, TaskType::kReorg, TaskType::kDelay})
        if (unit->IsUnderMissionOfType(type, plan, nullptr))
            return false;
    return true;
}

CPodFloat TaskDoctrine::GetNightLightFactor(bool dark, std::int32_t minutesLeft, std::int32_t minutesToNightfall,
                                            std::int32_t twilightMinutes)
{
    if (dark) {
        // A task without end, or with more than two hours to run, halts at
        // the full chance.
        if (minutesLeft < 0 || minutesLeft > 120)
            return CPodFloat(1);
        return std::clamp(CPodFloat(120 - minutesLeft) / CPodFloat(120), CPodFloat(0.1), CPodFloat(0.9));
    }
    // A day without a twilight (or one that is over) is at the deepest dusk.
    if (twilightMinutes <= 0)
        return CPodFloat(0.9);
    const std::int32_t remaining = std::clamp(minutesToNightfall, 0, twilightMinutes);
    return std::clamp(CPodFloat(twilightMinutes - remaining) / CPodFloat(twilightMinutes), CPodFloat(0.01),
                      CPodFloat(0.9));
}
