/*
 * Stores one hour's weather in a fixed field order and mends enumerations that are out of range
 * after a load.
 */
#include "events/ScenWeatherConditions.h"

#include "scenario/ScenVersions.h"
#include "pod/CPodArchive.h"

namespace
{
bool WeatherConditionsReset(std::int32_t& value, std::int32_t count, std::int32_t fallback)
{
    if (value >= 0 && value < count)
        return false;
    value = fallback;
    return true;
}
} // namespace

void ScenWeatherConditions::Serialize(CPodArchive& archive)
{
    // Tested once for both the first and the last field: an older file begins at baseType, ends at
    // seaState, and leaves lightType and sunState as they were.
    const bool hasSunStates = archive.GetVersion() >= ScenVersions::kScenVersionWeatherSunStates;
    if (hasSunStates)
        archive.SerializeIntAsByte(lightType);
    archive.SerializeIntAsByte(baseType);
    archive.SerializeIntAsByte(strength);
    archive.SerializeInt32(temperature);
    archive.SerializeIntAsByte(groundType);
    archive.SerializeIntAsByte(windDirection);
    archive.SerializeInt32(windStrength);
    archive.SerializeInt32(seaState);
    if (hasSunStates)
        archive.SerializeIntAsByte(sunState);
    if (archive.IsLoading())
        RangeCheck();
}

bool ScenWeatherConditions::RangeCheck()
{
    // The fallbacks come from a fresh record, so they follow the member initialisers.
    const ScenWeatherConditions defaults;
    bool reset = false;
    // The |= never short-circuits, so later fields are still checked after one was reset.
    // Temperature, wind strength and sea state have no table range and pass unchecked.
    reset |= WeatherConditionsReset(lightType, kLightTypeCount, defaults.lightType);
    reset |= WeatherConditionsReset(baseType, kBaseTypeCount, defaults.baseType);
    reset |= WeatherConditionsReset(strength, kStrengthCount, defaults.strength);
    reset |= WeatherConditionsReset(groundType, kGroundTypeCount, defaults.groundType);
    reset |= WeatherConditionsReset(windDirection, kWindDirectionCount, defaults.windDirection);
    reset |= WeatherConditionsReset(sunState, kSunStateCount, defaults.sunState);
    return reset;
}
