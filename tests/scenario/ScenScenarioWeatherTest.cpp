/*
 * Checks how a scenario turns hourly weather into visibility factors and finds the phases of the
 * current day. The fixture gives a map its factors and a region two days of hourly records, then
 * attaches both to the scenario. A query picks the record for the hour and multiplies the map's
 * light and weather factors; the mean repeats this over a window. Region and map are both needed,
 * and without either one the factor is 1.
 */
#include "scenario/ScenTestSupport.h"

#include "events/ScenDailyWeather.h"
#include "events/ScenWeatherConditions.h"
#include "events/ScenWeatherRegion.h"
#include "map/Map.h"
#include "pod/CPtr.h"

#include <gtest/gtest.h>

namespace
{
using W = ScenWeatherConditions;

// Day 0 is the fixture's first day. The six hours are taken off to reach its midnight, so
// AtHour(1, 13) is the start - 360 + 1440 + 780 minutes, 31 hours after the start.
FPDateTime AtHour(int day, int hour)
{
    // The fixture starts at 06:00 of its first day.
    return FPDateTime(kScenTestStartMinutes - 6 * 60 + day * 1440 + hour * 60);
}

class ScenScenarioWeatherTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        map->SetWeatherVisibilityFactor(0, CPodFloat(1));
        map->SetWeatherVisibilityFactor(2, CPodFloat(0.5));
        map->SetLightVisibilityFactor(ScenWeatherRegion::kLightDawnDusk, CPodFloat(0.5));
        region = new ScenWeatherRegion();
        fixture.database->AddObject(region);
        // Two days: night until 07:00, fog at 10:00, dusk at 18:00, night after.
        CPodVector<ScenDailyWeather> days(2);
        for (int d = 0; d < 2; ++d) {
            for (int h = 0; h < 24; ++h) {
                W& hour = days[static_cast<std::size_t>(d)].GetHour(h);
                hour.sunState = h < 7 || h > 18 ? W::kSunNone : W::kSunHigh;
                hour.baseType = W::kBaseClear;
                hour.strength = 0;
            }
            // The fog and dusk hours overwrite what the loop above wrote, so they have to come
            // after it.
            days[static_cast<std::size_t>(d)].GetHour(10).baseType = W::kBaseFog;
            days[static_cast<std::size_t>(d)].GetHour(10).strength = 1;
            days[static_cast<std::size_t>(d)].GetHour(18).sunState = W::kSunDusk;
        }
        region->SetDays(days);
        fixture.scenario->GetWeatherRegions().emplace_back(region);
        fixture.scenario->GetWeatherRegion() = region;
        fixture.scenario->SetMap(map.Get());
    }
    // The scenario lets go of the map while both still exist. Members are destroyed in reverse
    // order, the fixture before the map.
    void TearDown() override { fixture.scenario->SetMap(nullptr); }

    CPtr<Map> map{new Map()};
    ScenTestScenario fixture;
    ScenWeatherRegion* region = nullptr;
};

TEST_F(ScenScenarioWeatherTest, VisibilityIsTheLightFactorTimesTheWeatherFactor)
{
    struct Case
    {
        int hour;
        double expected;
    };
    // Noon is 1 x 1, the fog hour is full light times 0.5, and the dusk hour is 0.5 times clear
    // weather.
    const Case cases[] = {{12, 1.0}, {10, 0.5}, {18, 0.5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hour);
        EXPECT_EQ(fixture.scenario->GetVisibilityFactorAt(AtHour(0, c.hour)), CPodFloat(c.expected));
    }
    // The overload without a time reads the region's current weather, so the fog hour must be made
    // current first.
    region->SetCurrentWeather(AtHour(0, 10));
    CPodFloat now;
    fixture.scenario->GetVisibilityFactor(now);
    EXPECT_EQ(now, CPodFloat(0.5));
}

// The hour at the window's end is left out: 12:00 does not count. The raw sum is 10240, and a
// third of it truncates to 3413, where 4096 stands for 1.
TEST_F(ScenScenarioWeatherTest, TheMeanTakesEachHourStartOfTheWindow)
{
    // 09:00, 10:00 and 11:00: (1 + 0.5 + 1) / 3, truncated.
    EXPECT_EQ(fixture.scenario->GetMeanVisibilityFactor(AtHour(0, 9), AtHour(0, 12)).GetRaw(), (4096 + 2048 + 4096) / 3);
    // An empty window answers the factor at its start instead of dividing by zero.
    EXPECT_EQ(fixture.scenario->GetMeanVisibilityFactor(AtHour(0, 10), AtHour(0, 10)), CPodFloat(0.5));
    // A reversed window also answers for its start. 11:00 is clear, so the result is 1 and not the
    // 0.5 of the fog at 10:00.
    EXPECT_EQ(fixture.scenario->GetMeanVisibilityFactor(AtHour(0, 11), AtHour(0, 10)), CPodFloat(1));
}

TEST_F(ScenScenarioWeatherTest, WithoutARegionOrAMapNothingIsReduced)
{
    // The fog hour is asked for throughout, so a result of 1 can only come from the missing map or
    // region.
    fixture.scenario->SetMap(nullptr);
    EXPECT_EQ(fixture.scenario->GetVisibilityFactorAt(AtHour(0, 10)), CPodFloat(1));
    fixture.scenario->SetMap(map.Get());
    fixture.scenario->GetWeatherRegion() = nullptr;
    EXPECT_EQ(fixture.scenario->GetVisibilityFactorAt(AtHour(0, 10)), CPodFloat(1));
    CPodFloat now;
    fixture.scenario->GetVisibilityFactor(now);
    EXPECT_EQ(now, CPodFloat(1));
}

TEST_F(ScenScenarioWeatherTest, DayPhaseTimesAreTheFirstHoursOfTheirSunStateToday)
{
    // At 13:25 the high sun's first hour has passed and dusk is still ahead. Both are found, so
    // the whole day is searched and not just the hours left.
    fixture.scenario->SetCurrentTime(AtHour(1, 13) + FPDuration::FromMinutes(25));
    FPDateTime high;
    FPDateTime dusk;
    fixture.scenario->GetTodayPhase3Time(high);
    fixture.scenario->GetTodayPhase4Time(dusk);
    EXPECT_EQ(high, AtHour(1, 7));
    EXPECT_EQ(dusk, AtHour(1, 18));
}

TEST_F(ScenScenarioWeatherTest, ADayWithoutThePhaseAnswersTheStartOrTheEnd)
{
    CPodVector<ScenDailyWeather> days(1);
    for (int h = 0; h < 24; ++h)
        days[0].GetHour(h).sunState = W::kSunNone;
    // The single sunless day replaces the fixture's two, leaving no hour that matches either
    // phase.
    region->SetDays(days);
    FPDateTime high;
    FPDateTime dusk;
    fixture.scenario->GetTodayPhase3Time(high);
    fixture.scenario->GetTodayPhase4Time(dusk);
    EXPECT_EQ(high, fixture.scenario->GetStartTime());
    EXPECT_EQ(dusk, fixture.scenario->GetEndTime());
}
} // namespace
