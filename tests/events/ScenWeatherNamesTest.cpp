/*
 * Looks up one sample name in each listed table, along with the table's size and the values just
 * outside it. A caller may pass a value out of range and still gets text it can print.
 */
#include "events/ScenWeatherNames.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
using ScenWeatherNames::GetCount;
using ScenWeatherNames::GetName;
using ScenWeatherNames::Table;

TEST(ScenWeatherNamesTest, EveryTableHasItsNamesInOrder)
{
    struct Case
    {
        Table table;
        std::int32_t count;
        std::int32_t value;
        const char* name;
    };
    const Case cases[] = {
        {Table::WeatherSetting, 4, 3, "Historical Weather"},
        {Table::BaseType, 4, 2, "Fog"},
        {Table::Strength, 4, 3, "Heavy"},
        {Table::Pattern, 5, 3, "Late Rain Pattern"},
        {Table::WindDirection, 8, 7, "South East"},
        {Table::GroundType, 5, 2, "Quagmire"},
        {Table::SunState, 6, 4, "Dusk"},
        {Table::MoonPhase, 8, 1, "Three Quarter Waning Moon"},
        {Table::LightType, 4, 0, "Night - Morning"},
        {Table::StandardWeather, 6, 5, "Night - Bad Visibility"},
        {Table::LightCondition, 7, 2, "3/4 Moon"},
        {Table::VisibilityLevel, 5, 4, "Peasouper"},
        {Table::MovementType, 6, 2, "Half-Tracked"},
        {Table::ConditionsLabel, 9, 8, "Sun State"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(GetCount(c.table), c.count);
        EXPECT_STREQ(GetName(c.table, c.value), c.name);
        // The count is the first value past the end. EXPECT_STREQ tells null from an empty string,
        // so the lookup has to return real, empty text here and for -1.
        EXPECT_STREQ(GetName(c.table, c.count), "");
        EXPECT_STREQ(GetName(c.table, -1), "");
    }
    // The tab belongs to the label and must be kept.
    EXPECT_STREQ(GetName(Table::ConditionsLabel, 0), "Light Type\t");
}
} // namespace
