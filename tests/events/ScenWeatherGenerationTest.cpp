/*
 * Exercises the day generation of a weather region with just a host that supplies start and end
 * times. GenerationScenario builds five varied days, a test seeds the shared random generator and
 * calls GenerateDays, and Trace turns the result into text so that two runs can be compared whole.
 * Other tests set the weights by hand to leave a single rule in play. Seeding has to come right
 * before generation, since the outcome depends on where the random sequence stands. The moon test
 * checks phases against start times in minutes.
 */
#include "WeatherTestHost.h"

#include "events/ScenWeatherRegion.h"
#include "foundation/Random.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace
{
using W = ScenWeatherConditions;

// Five days from 6 June 1944 06:00 with mixed stored patterns and ranges, so
// that every branch of the day and hour rules has something to do.
struct GenerationScenario
{
    // The host runs from 6 June 06:00 to 10 June 18:00, which touches five calendar days, one for
    // each stored day.
    GenerationScenario()
    {
        host.start = FPDateTime::FromMinutes(WeatherJuneMinutes(6, 6));
        host.end = FPDateTime::FromMinutes(WeatherJuneMinutes(10, 18));
        region.SetHost(&host);
        CPodVector<ScenDailyWeather> days(5);
        const std::int32_t patterns[] = {ScenDailyWeather::kPatternFog, ScenDailyWeather::kPatternRain,
                                         ScenDailyWeather::kPatternClear, ScenDailyWeather::kPatternSnow,
                                         ScenDailyWeather::kPatternLateRain};
        for (std::size_t d = 0; d < days.size(); ++d) {
            // Each day gets its own range, 8..19 for day 0 up to 12..23 for day 4, so a range
            // copied from another day would be noticed.
            days[d].SetTemperatures(8 + static_cast<int>(d), 19 + static_cast<int>(d));
            // The fog entry is not stored: day 0 is set to rain here and to clear by the next
            // call. The other days get their own pattern, which the next call sets once more.
            days[d].SetPattern(patterns[d] == ScenDailyWeather::kPatternFog ? ScenDailyWeather::kPatternRain
                                                                            : patterns[d]);
            days[d].SetPattern(patterns[d] == ScenDailyWeather::kPatternFog ? ScenDailyWeather::kPatternClear
                                                                            : days[d].GetPattern());
        }
        // Day 0: fog hours 0 to 9, clear after, stored as the fog pattern.
        for (int h = 0; h < 24; ++h)
            days[0].GetHour(h).baseType = h < 10 ? W::kBaseFog : W::kBaseClear;
        days[0].SetMoonPhase(3);
        days[2].SetGroundType(W::kGroundMud);
        region.SetDays(days);
        // Seasonal weather leans to fog here, so no two settings share a trace.
        region.SetWeight(ScenWeatherRegion::kSettingSeasonal, ScenWeatherRegion::kWeightFog, CPodFloat(3.0));
    }

    // One line per day: pattern, range, moon, then per hour base and
    // strength, temperature, wind direction and wind strength.
    std::string Trace() const
    {
        // Base type, strength and wind direction have one digit each, so they can stand without a
        // separator: 12:15:710 is base 1, strength 2, 15 degrees, direction 7, wind 10.
        std::string text;
        for (const ScenDailyWeather& day : region.GetDays()) {
            text += "p" + std::to_string(day.GetPattern()) + " " + std::to_string(day.GetMinTemperature()) + ".." +
                    std::to_string(day.GetMaxTemperature()) + " m" + std::to_string(day.GetMoonPhase()) + " |";
            for (int h = 0; h < 24; ++h) {
                const W& w = day.GetHour(h);
                text += " " + std::to_string(w.baseType) + std::to_string(w.strength) + ":" +
                        std::to_string(w.temperature) + ":" + std::to_string(w.windDirection) +
                        std::to_string(w.windStrength);
                // Marks an hour whose ground type differs from its day's, so a mismatch shows in
                // the trace without printing each ground type.
                if (w.groundType != day.GetGroundType())
                    text += "!";
            }
            text += "\n";
        }
        return text;
    }

    // Declared before the region, which holds its address, so that the host is destroyed after it.
    WeatherTestHost host;
    ScenWeatherRegion region;
};

TEST(ScenWeatherGenerationTest, SeededTraces)
{
    struct Case
    {
        std::int32_t setting;
        std::uint64_t draws;
        const char* trace;
    };
    // The rows are included straight into the initializer, so each must be a setting, a draw count
    // and a trace, in that order.
    const Case cases[] = {
#include "ScenWeatherGenerationTraces.inc"
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setting);
        GenerationScenario fresh;
        // Seeded after the scenario is built, so that the sequence begins with generation.
        SeedRandom(19440606);
        const std::uint64_t before = GetRandomDrawCount();
        fresh.region.GenerateDays(c.setting);
        // The draw count catches an added or dropped draw even where the text happens to come out
        // the same. Reordering draws in the generator changes the traces.
        EXPECT_EQ(GetRandomDrawCount() - before, c.draws);
        EXPECT_EQ(fresh.Trace(), c.trace);
    }
}

TEST(ScenWeatherGenerationTest, TheSameSeedGivesTheSameDays)
{
    GenerationScenario g;
    GenerationScenario other;
    SeedRandom(77);
    g.region.GenerateDays(ScenWeatherRegion::kSettingWorse);
    // The generator is shared, so without this second seeding the other region would carry on
    // where the first one stopped.
    SeedRandom(77);
    other.region.GenerateDays(ScenWeatherRegion::kSettingWorse);
    EXPECT_EQ(g.Trace(), other.Trace());
}

TEST(ScenWeatherGenerationTest, HistoricalWeatherKeepsPatternsAndRanges)
{
    GenerationScenario g;
    SeedRandom(4242);
    g.region.GenerateDays(ScenWeatherRegion::kSettingHistorical);
    const std::int32_t patterns[] = {ScenDailyWeather::kPatternClear, ScenDailyWeather::kPatternRain,
                                     ScenDailyWeather::kPatternClear, ScenDailyWeather::kPatternSnow,
                                     ScenDailyWeather::kPatternLateRain};
    // Kept across days on purpose: hour 0 is compared with hour 23 of the day before.
    const W* previous = nullptr;
    for (std::size_t d = 0; d < 5; ++d) {
        const ScenDailyWeather& day = g.region.GetDays()[d];
        EXPECT_EQ(day.GetPattern(), patterns[d]);
        EXPECT_EQ(day.GetMinTemperature(), 8 + static_cast<int>(d));
        EXPECT_EQ(day.GetMaxTemperature(), 19 + static_cast<int>(d));
        for (int h = 0; h < 24; ++h) {
            const W& hour = day.GetHour(h);
            // The stored pattern is applied again: day 0's fog hours go.
            if (d == 0) {
                EXPECT_EQ(hour.baseType, W::kBaseClear);
            }
            // A clear hour must have strength 0 if the hour before was clear too. One that
            // directly follows rain, fog or snow is not checked, so it may still carry some
            // strength.
            if (previous != nullptr && previous->baseType == W::kBaseClear && hour.baseType == W::kBaseClear) {
                EXPECT_EQ(hour.strength, 0) << d << ":" << h;
            }
            EXPECT_EQ(hour.groundType, day.GetGroundType());
            previous = &hour;
        }
    }
}

TEST(ScenWeatherGenerationTest, DayZeroKeepsItsStoredBaseTypes)
{
    GenerationScenario g;
    // Historical weather, setting 3, is left out, because there the stored clear pattern is
    // applied again and day 0 loses its fog hours.
    for (std::int32_t setting = 0; setting < 3; ++setting)
        for (int seed : {1, 2, 3}) {
            GenerationScenario fresh;
            SeedRandom(seed);
            fresh.region.GenerateDays(setting);
            for (int h = 0; h < 24; ++h)
                EXPECT_EQ(fresh.region.GetDays()[0].GetHour(h).baseType, h < 10 ? W::kBaseFog : W::kBaseClear);
        }
}

TEST(ScenWeatherGenerationTest, TheClearWeightRunsOutAfterTenDays)
{
    GenerationScenario g;
    // Nothing but the clear weight (0.5) and rain: with the clear weight at
    // 0.5 - 0.05 per day, day 11 and later can only be rain.
    CPodVector<ScenDailyWeather> days(16);
    g.region.SetDays(days);
    // Column 0, which makes a day copy the one before, is set to zero as well, so each day after
    // the first has to choose between clear and rain.
    for (int column = 0; column < 6; ++column)
        g.region.SetWeight(0, column, CPodFloat(column == 1 || column == 2 ? 0.5 : 0.0));
    // 6 to 21 June is 16 days, so the scenario covers all the stored days.
    g.host.end = FPDateTime::FromMinutes(WeatherJuneMinutes(21, 18));
    int clearDays = 0;
    for (int seed = 1; seed <= 20; ++seed) {
        SeedRandom(seed);
        g.region.GenerateDays(ScenWeatherRegion::kSettingBetter);
        // Starts at day 1, as day 0 is not chosen by weight.
        for (std::size_t d = 1; d < 16; ++d) {
            const std::int32_t pattern = g.region.GetDays()[d].GetPattern();
            // Day 10 is right on the edge, 0.5 - 10 * 0.05 = 0, and is left unchecked.
            if (d >= 11) {
                EXPECT_EQ(pattern, ScenDailyWeather::kPatternRain) << "seed " << seed << " day " << d;
            }
            clearDays += pattern == ScenDailyWeather::kPatternClear ? 1 : 0;
        }
    }
    // Without this the test would also pass if rain were chosen on all 300 days.
    EXPECT_GT(clearDays, 0);
}

TEST(ScenWeatherGenerationTest, PersistenceCopiesYesterdaysBaseTypesOnly)
{
    GenerationScenario g;
    // With weight on column 0 alone, each day takes over the day before, so day 0's ten fog hours
    // are handed on as far as day 4.
    for (int column = 0; column < 6; ++column)
        g.region.SetWeight(1, column, CPodFloat(column == 0 ? 1.0 : 0.0));
    SeedRandom(5);
    g.region.GenerateDays(ScenWeatherRegion::kSettingWorse);
    for (std::size_t d = 1; d < 5; ++d) {
        const ScenDailyWeather& day = g.region.GetDays()[d];
        for (int h = 0; h < 24; ++h)
            EXPECT_EQ(day.GetHour(h).baseType, h < 10 ? W::kBaseFog : W::kBaseClear);
        EXPECT_EQ(day.GetMinTemperature(), 8 + static_cast<int>(d));
    }
    // The pattern stays Snow although the hours are now fog and clear: pattern and range are not
    // part of what is copied.
    EXPECT_EQ(g.region.GetDays()[3].GetPattern(), ScenDailyWeather::kPatternSnow);
}

TEST(ScenWeatherGenerationTest, TemperatureCurveMeetsItsRangeAtHoursFourAndSixteen)
{
    GenerationScenario g;
    SeedRandom(11);
    g.region.GenerateDays(ScenWeatherRegion::kSettingSeasonal);
    for (const ScenDailyWeather& day : g.region.GetDays()) {
        // The range is read from the day itself and not from the fixture's numbers, so the check
        // holds even if the setting shifts the range.
        EXPECT_EQ(day.GetHour(4).temperature, day.GetMinTemperature());
        EXPECT_EQ(day.GetHour(16).temperature, day.GetMaxTemperature());
        EXPECT_LE(day.GetMinTemperature(), day.GetMaxTemperature());
        for (int h = 0; h < 24; ++h) {
            EXPECT_GE(day.GetHour(h).temperature, day.GetMinTemperature());
            EXPECT_LE(day.GetHour(h).temperature, day.GetMaxTemperature());
            EXPECT_GE(day.GetHour(h).windStrength, 0);
            EXPECT_LE(day.GetHour(h).windStrength, 10);
        }
    }
}

TEST(ScenWeatherGenerationTest, ADayWithSunriseAfterSunsetStillGetsTemperaturesInItsRange)
{
    GenerationScenario g;
    CPodVector<ScenDailyWeather> days(2);
    // Sunrise at 20 and sunset at 6 leave no daylight between them to shape a curve. The
    // temperatures need to stay within -3..4; no hour has to reach either end.
    days[1].SetSunHours(20, 6);
    days[1].SetTemperatures(-3, 4);
    g.region.SetDays(days);
    SeedRandom(3);
    g.region.GenerateDays(ScenWeatherRegion::kSettingHistorical);
    for (int h = 0; h < 24; ++h) {
        EXPECT_GE(g.region.GetDays()[1].GetHour(h).temperature, -3);
        EXPECT_LE(g.region.GetDays()[1].GetHour(h).temperature, 4);
    }
}

TEST(ScenWeatherGenerationTest, AnUnknownSettingKeepsTheStoredPatterns)
{
    GenerationScenario g;
    GenerationScenario historical;
    SeedRandom(8);
    // No setting has the number 17. With equal seeds the traces can be compared whole, so
    // temperatures and winds must match the historical run, not just the patterns.
    g.region.GenerateDays(17);
    SeedRandom(8);
    historical.region.GenerateDays(ScenWeatherRegion::kSettingHistorical);
    EXPECT_EQ(g.Trace(), historical.Trace());
}

// The start is given in minutes from 1 January 1904 00:00; day0 and day1 are the phases expected
// for the two days generated from there.
struct MoonCase
{
    const char* name;
    std::uint32_t start;
    std::int32_t day0;
    std::int32_t day1;
};

TEST(ScenWeatherMoonTest, MoonPhaseOfEachDay)
{
    // The first cycle begins at minute 1440. A phase lasts 5315 minutes, and eight make 42520,
    // four short of the 42524 of a cycle. At 42520 the division gives 8, which has to be held at
    // 7. One day after that start the offset is 43960 - 42524 = 1436, back in phase 0.
    const MoonCase cases[] = {
        {"2 January 1904 00:00", 1440, 0, 0},
        {"5315 minutes later", 1440 + 5315, 1, 1},
        {"the last minute of phase 0", 1440 + 5314, 0, 1},
        {"the last four minutes of a cycle stay in phase 7", 1440 + 42520, 7, 0},
        {"the very last minute of a cycle", 1440 + 42523, 7, 0},
        {"a new cycle", 1440 + 42524, 0, 0},
        {"1 January 1904, before the first cycle", 0, 7, 0},
    };
    for (const MoonCase& c : cases) {
        SCOPED_TRACE(c.name);
        WeatherTestHost host;
        host.start = FPDateTime::FromMinutes(c.start);
        host.end = FPDateTime::FromMinutes(c.start + 1440);
        ScenWeatherRegion region;
        region.SetHost(&host);
        region.SetDays(CPodVector<ScenDailyWeather>(2));
        SeedRandom(1);
        region.GenerateDays(ScenWeatherRegion::kSettingHistorical);
        EXPECT_EQ(region.GetDays()[0].GetMoonPhase(), c.day0);
        EXPECT_EQ(region.GetDays()[1].GetMoonPhase(), c.day1);
        // Every phase there is names a light condition at night.
        W night;
        night.sunState = W::kSunNone;
        // A phase outside 0 to 7 would give -1 here.
        EXPECT_GE(ScenWeatherRegion::GetLightCondition(night, region.GetMoonPhaseAt(host.start)), 1);
    }
}
} // namespace
