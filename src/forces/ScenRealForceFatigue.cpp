// How a unit tires with what it does and recovers at rest, under the weather,
// the dark and its supply of basics.

#include "events/ScenWeatherConditions.h"
#include "events/ScenWeatherRegion.h"
#include "forces/ScenRealForce.h"
#include "foundation/Random.h"
#include "map/MapTerrainTable.h"
#include "scenario/ScenScenario.h"

namespace
{
// Built-up ground within this reach shelters a resting unit from the cold.
constexpr std::int32_t kFatigueBuiltUpReach = 100;
constexpr CPodFloat kFatigueLowBasics = CPodFloat(0.2);
// Above this fatigue a unit may refuse to go on.
constexpr CPodFloat kFatigueCheckThreshold = CPodFloat(0.75);
// A temperature the factors leave alone, for a unit with no weather.
constexpr std::int32_t kFatigueMildTemperature = 15;
} // namespace

CPodFloat ScenRealForce::GetFatigueTemperatureFactor(std::int32_t temperature, bool tiring, bool builtUp)
{
    struct Row
    {
        CPodFloat tiring;
        CPodFloat restingBuiltUp;
        CPodFloat restingOpen;
    };
    Row row{CPodFloat(1), CPodFloat(1), CPodFloat(1)};
    if (temperature >= 40)
        row = {CPodFloat(1.5), CPodFloat(0.75), CPodFloat(0.75)};
    else if (temperature >= 30)
        row = {CPodFloat(1.25), CPodFloat(0.85), CPodFloat(0.85)};
    else if (temperature <= -10)
        row = {CPodFloat(1.5), CPodFloat(0.9), CPodFloat(0.7)};
    else if (temperature < 0)
        row = {CPodFloat(1.35), CPodFloat(0.95), CPodFloat(0.75)};
    else if (temperature <= 5)
        row = {CPodFloat(1.25), CPodFloat(1), CPodFloat(0.85)};
    if (tiring)
        return row.tiring;
    return builtUp ? row.restingBuiltUp : row.restingOpen;
}

void ScenRealForce::UpdateFatigue(CPodFloat change)
{
    if (change == CPodFloat())
        return;
    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    const FPDateTime now = scenario != nullptr ? scenario->GetCurrentTime() : FPDateTime();
    const ScenWeatherRegion* region = GetWeatherRegion();
    const bool dark = region != nullptr && region->IsDarkAt(now);
    std::int32_t temperature = kFatigueMildTemperature;
    if (region != nullptr) {
        ScenWeatherConditions conditions;
        region->GetWeatherAt(now, conditions);
        temperature = conditions.temperature;
    }
    const MapTerrainTable* terrain = ScenScenario::GetTerrainTable();
    const bool builtUp = terrain != nullptr && terrain->IsBuiltUpArea(GetLocation(), kFatigueBuiltUpReach);

    const bool tiring = change > CPodFloat();
    const CPodFloat basics = GetBasicsLevel();
    CPodFloat fitness;
    CPodFloat supply(1);
    CPodFloat night(1);
    CPodFloat tiredness(1);
    if (tiring) {
        // The fit tire at three quarters of the rate, the unfit at a quarter more;
        // hunger and the dark weigh on top.
        fitness = CPodFloatLerp(GetFitness(), CPodFloat(0.75), CPodFloat(1.25), 1);
        if (basics <= kFatigueLowBasics)
            supply = CPodFloatLerp(basics * 5, CPodFloat(2.5), CPodFloat(5), 1);
        if (dark)
            night = CPodFloat(1.5);
    } else {
        fitness = CPodFloatLerp(GetFitness(), CPodFloat(0.75), CPodFloat(1.25), 0);
        if (basics <= kFatigueLowBasics)
            supply = CPodFloatLerp(basics * 5, CPodFloat(0.1), CPodFloat(0.25), 0);
        // The more tired a unit is, the faster it recovers.
        const CPodFloat fatigue = GetFatigue();
        if (fatigue <= CPodFloat(0.5))
            tiredness = CPodFloatLerp(fatigue / CPodFloat(0.5), CPodFloat(0.5), CPodFloat(1), 0);
        else
            tiredness = CPodFloatLerp((fatigue - CPodFloat(0.5)) / CPodFloat(0.5), CPodFloat(1), CPodFloat(1.5), 0);
    }
    const CPodFloat weather = GetFatigueTemperatureFactor(temperature, tiring, builtUp);
    const CPodFloat points = change * fitness * supply * night * weather * tiredness;
    SetFatiguePoints(GetFatiguePoints() + points);
}

bool ScenRealForce::PassesFatigueCheck(CPodFloat factor) const
{
    const CPodFloat fatigue = GetFatigue();
    if (fatigue <= kFatigueCheckThreshold)
        return true;
    const CPodFloat chance = fatigue * CPodFloatLerp(factor, CPodFloat(0.75), CPodFloat(1.25), 1);
    return !(Random() < chance);
}
