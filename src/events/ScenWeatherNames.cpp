/*
 * Turns weather values into display text. Each table is a constant array whose index is the value;
 * WeatherNamesOf picks the array as a span, and both public functions go through it, so the bounds
 * follow the array lengths by themselves.
 */
#include "events/ScenWeatherNames.h"

#include <span>

namespace
{
constexpr const char* kWeatherSettingNames[] = {"Better Weather", "Worse Weather", "Seasonal Weather",
                                                "Historical Weather"};
// The order must match kBaseClear to kBaseSnow in ScenWeatherConditions.
constexpr const char* kWeatherBaseNames[] = {"Clear Skies", "Rain", "Fog", "Snow"};
constexpr const char* kWeatherStrengthNames[] = {"None", "Light", "Moderate", "Heavy"};
constexpr const char* kWeatherPatternNames[] = {"Clear Pattern", "Rain Pattern", "Fog Pattern",
                                                "Late Rain Pattern", "Snow Pattern"};
// Runs clockwise in eighths of a circle from south, which puts West at 2, the value of kWindWest.
constexpr const char* kWeatherWindNames[] = {"South", "South West", "West", "North West",
                                             "North", "North East", "East", "South East"};
constexpr const char* kWeatherGroundNames[] = {"Normal", "Mud", "Quagmire", "Snow", "Ice"};
constexpr const char* kWeatherSunNames[] = {"No Sun", "Sunrise", "Dawn", "High Sun", "Dusk", "Sunset"};
// Waning phases 1 to 3 mirror waxing phases 7 to 5 around the new moon at 4; GetLightCondition
// pairs them the same way.
constexpr const char* kWeatherMoonNames[] = {"Full Moon",     "Three Quarter Waning Moon", "Half Waning Moon",
                                             "Quarter Waning Moon", "New Moon", "Quarter Waxing Moon",
                                             "Half Waxing Moon",    "Three Quarter Waxing Moon"};
constexpr const char* kWeatherLightTypeNames[] = {"Night - Morning", "Day - Morning", "Afternoon", "Evening"};
// Same order as the rows of MakeStandardWeather: three by day, then three by night.
constexpr const char* kWeatherStandardNames[] = {"Day - Good Visibility",   "Day - Poor Visibility",
                                                 "Day - Bad Visibility",    "Night - Good Visibility",
                                                 "Night - Poor Visibility", "Night - Bad Visibility"};
// Entries 1 to 5 are the moonlit results of GetLightCondition, from full moon down to new moon.
constexpr const char* kWeatherLightConditionNames[] = {"Dawn/Dusk",    "Full Moon", "3/4 Moon", "Half Moon",
                                                       "Quarter Moon", "New Moon",  "Daylight"};
// Indexed by GetVisibilityLevel, where a higher level means poorer sight.
constexpr const char* kWeatherVisibilityNames[] = {"Clear", "Lt Rain/Haze", "Hvy Rain/Mist", "Downpour/Fog",
                                                   "Peasouper"};
constexpr const char* kWeatherMovementNames[] = {"Bicycle", "Foot", "Half-Tracked", "Horse", "Tracked", "Wheeled"};
// Each heading but the last ends in a tab, so that printing them one after another gives a single
// row.
constexpr const char* kWeatherLabels[] = {"Light Type\t",     "Base Type\t",      "Strength\t",
                                          "Temperature\t",    "Ground Type\t",    "Wind Direction\t",
                                          "Wind Strength\t",  "Sea State\t",      "Sun State"};

std::span<const char* const> WeatherNamesOf(ScenWeatherNames::Table table)
{
    using ScenWeatherNames::Table;
    // A value that matches no case falls through to the empty span, which gives the empty name and
    // a count of 0.
    switch (table) {
    case Table::WeatherSetting:
        return kWeatherSettingNames;
    case Table::BaseType:
        return kWeatherBaseNames;
    case Table::Strength:
        return kWeatherStrengthNames;
    case Table::Pattern:
        return kWeatherPatternNames;
    case Table::WindDirection:
        return kWeatherWindNames;
    case Table::GroundType:
        return kWeatherGroundNames;
    case Table::SunState:
        return kWeatherSunNames;
    case Table::MoonPhase:
        return kWeatherMoonNames;
    case Table::LightType:
        return kWeatherLightTypeNames;
    case Table::StandardWeather:
        return kWeatherStandardNames;
    case Table::LightCondition:
        return kWeatherLightConditionNames;
    case Table::VisibilityLevel:
        return kWeatherVisibilityNames;
    case Table::MovementType:
        return kWeatherMovementNames;
    case Table::ConditionsLabel:
        return kWeatherLabels;
    }
    return {};
}
} // namespace

// The result is a string literal and never null, so callers may keep it and must not free it.
const char* ScenWeatherNames::GetName(Table table, std::int32_t value)
{
    const std::span<const char* const> names = WeatherNamesOf(table);
    if (value < 0 || static_cast<std::size_t>(value) >= names.size())
        return "";
    return names[static_cast<std::size_t>(value)];
}

std::int32_t ScenWeatherNames::GetCount(Table table)
{
    return static_cast<std::int32_t>(WeatherNamesOf(table).size());
}
