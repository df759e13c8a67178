// What the night-halt, rest and disorganisation checks weigh: how long a rest
// level asks the men to sleep, how far a formation spreads, how badly a unit
// needs its rest. The spread, the need and the weather's hardship are the
// planners' own measures.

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
