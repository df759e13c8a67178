/*
 * Looks up the current scenario afresh on every call and keeps no pointer to it, so answers follow
 * a change of scenario with nothing to reset; while there is none, each method gives the base
 * class's answer.
 */
#include "events/ScenWeatherScenarioHost.h"

#include "map/Map.h"
#include "scenario/ScenScenario.h"

FPDateTime ScenWeatherScenarioHost::GetStartTime() const
{
    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    // Naming the base class makes this a direct call; unqualified, it would dispatch back to this
    // override and recurse without end.
    return scenario != nullptr ? scenario->GetStartTime() : ScenWeatherHost::GetStartTime();
}

FPDateTime ScenWeatherScenarioHost::GetEndTime() const
{
    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    return scenario != nullptr ? scenario->GetEndTime() : ScenWeatherHost::GetEndTime();
}

FPDateTime ScenWeatherScenarioHost::GetCurrentTime() const
{
    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    return scenario != nullptr ? scenario->GetCurrentTime() : ScenWeatherHost::GetCurrentTime();
}

std::int32_t ScenWeatherScenarioHost::GetDayCount() const
{
    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    return scenario != nullptr ? scenario->GetDayCount() : ScenWeatherHost::GetDayCount();
}

// Returned by value, so the caller's text outlives a later change of scenario.
std::string ScenWeatherScenarioHost::GetScenarioName() const
{
    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    return scenario != nullptr ? scenario->GetName() : ScenWeatherHost::GetScenarioName();
}

const Map* ScenWeatherScenarioHost::GetMap() const
{
    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    return scenario != nullptr ? scenario->GetMap() : ScenWeatherHost::GetMap();
}
