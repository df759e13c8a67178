#pragma once

#include <cstdint>

// The names the weather display and the developer report give to the weather
// enumerations. A value out of range has the empty name.
namespace ScenWeatherNames
{
enum class Table
{
    WeatherSetting,
    BaseType,
    Strength,
    Pattern,
    WindDirection,
    GroundType,
    SunState,
    MoonPhase,
    LightType,
    StandardWeather,
    LightCondition,
    VisibilityLevel,
    MovementType,
    // Column headings of the nine values of an hour, tab-separated.
    ConditionsLabel,
};

const char* GetName(Table table, std::int32_t value);
std::int32_t GetCount(Table table);
} // namespace ScenWeatherNames
