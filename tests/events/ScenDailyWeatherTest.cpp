/*
 * Checks a day of weather made of 24 hour records: how sunrise and sunset become sun states and
 * light types, how a pattern sets the base types, and how the day is stored at different file
 * versions. After new sun hours are set, ApplySunHours carries them into the hours. StoreDay and
 * LoadDay pass the day through one Serialize, with an archive that either writes or reads. The
 * storage tests share the day that SampleDay fills.
 */
#include "events/ScenDailyWeather.h"
#include "scenario/ScenVersions.h"
#include "foundation/Random.h"
#include "pod/PodPointerTestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace
{
using W = ScenWeatherConditions;

// The day comes in by non-const reference because Serialize also reads into it and so cannot be
// const.
std::vector<std::uint8_t> StoreDay(ScenDailyWeather& day, std::int32_t version)
{
    MemoryArchive archive(true, version);
    day.Serialize(archive);
    return archive.bytes;
}

// The bytes must be used up exactly, or the reader and the writer disagree on the form of that
// version. EXPECT is used because the ASSERT macros of gtest need a function that returns void.
ScenDailyWeather LoadDay(std::vector<std::uint8_t> bytes, std::int32_t version)
{
    MemoryArchive archive(std::move(bytes), version);
    ScenDailyWeather day;
    day.Serialize(archive);
    EXPECT_FALSE(archive.HasFailed());
    EXPECT_EQ(archive.position, archive.bytes.size());
    return day;
}

TEST(ScenDailyWeatherTest, NewDayFollowsTheSunHoursHourByHour)
{
    // A new day already has its default sun hours applied. With sunrise 6 and sunset 20, hour 5 is
    // dawn (2), hour 21 is dusk (4), and nightfall is hour 22, the first without sun again. The
    // light type changes at hours 5, 13 and 22.
    const ScenDailyWeather day;
    // Sunrise 6, sunset 20.
    const std::int32_t sun[24] = {0, 0, 0, 0, 0, 2, 1, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 5, 4, 0, 0};
    const std::int32_t light[24] = {0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 2, 2, 2, 2, 3, 3};
    for (int h = 0; h < 24; ++h) {
        SCOPED_TRACE(h);
        EXPECT_EQ(day.GetHour(h).sunState, sun[h]);
        EXPECT_EQ(day.GetHour(h).lightType, light[h]);
        EXPECT_EQ(day.GetHour(h).baseType, W::kBaseClear);
        EXPECT_EQ(day.GetHour(h).temperature, 12);
        EXPECT_EQ(day.GetHour(h).windDirection, W::kWindWest);
        EXPECT_EQ(day.GetHour(h).windStrength, 0);
        EXPECT_EQ(day.GetHour(h).seaState, 0);
    }
    EXPECT_EQ(day.GetDawnHour(), 5);
    EXPECT_EQ(day.GetNightfallHour(), 22);
}

TEST(ScenDailyWeatherTest, DawnAndNightfallAtTheEdgesOfTheDay)
{
    struct Case
    {
        std::int32_t sunrise;
        std::int32_t sunset;
        int dawn;
        // The two misses read differently: a day without a dawn hour gives -1, one without a
        // nightfall gives 0.
        int nightfall;
    };
    const Case cases[] = {
        {1, 20, 0, 22},  // dawn in hour 0: the hour before counts as no sun
        {0, 20, -1, 22}, // sunrise at midnight: no dawn hour at all
        {6, 22, 5, 0},   // hour 23 is Dusk: no nightfall inside the day
        {6, 23, 5, 0},   // sunset in the last hour
        {6, 21, 5, 23},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.sunrise) + "-" + std::to_string(c.sunset));
        ScenDailyWeather day;
        // Nightfall comes two hours after sunset. Sunset 21 gives 23, the last hour, while 22
        // would give 24, which lies outside the day.
        day.SetSunHours(c.sunrise, c.sunset);
        day.ApplySunHours();
        EXPECT_EQ(day.GetDawnHour(), c.dawn);
        EXPECT_EQ(day.GetNightfallHour(), c.nightfall);
    }
}

TEST(ScenDailyWeatherTest, SunHoursFromAFileNeverOverflow)
{
    // Dawn lies an hour before sunrise and dusk an hour after sunset. At the ends of the int32
    // range such sums would overflow, which is undefined for signed numbers.
    for (std::int32_t extreme : {INT32_MIN, INT32_MAX}) {
        ScenDailyWeather day;
        day.SetSunHours(extreme, extreme);
        day.ApplySunHours();
        for (int h = 0; h < 24; ++h) {
            EXPECT_GE(day.GetHour(h).sunState, 0);
            EXPECT_LT(day.GetHour(h).sunState, W::kSunStateCount);
        }
    }
}

TEST(ScenDailyWeatherTest, HourIndexOnlyForTheDaysOwnRecords)
{
    ScenDailyWeather day;
    const ScenDailyWeather other;
    EXPECT_EQ(day.GetHourIndex(&day.GetHour(0)), 0);
    EXPECT_EQ(day.GetHourIndex(&day.GetHour(23)), 23);
    // Two new days hold equal records, so a comparison by value would find one here. What counts
    // is whether the record lies inside this day.
    EXPECT_EQ(day.GetHourIndex(&other.GetHour(5)), -1);
    EXPECT_EQ(day.GetHourIndex(nullptr), -1);
}

std::string BaseTypes(const ScenDailyWeather& day)
{
    // One digit per hour, hour 0 first, so a whole day can be compared as text. This works while
    // base types stay below 10; here 0 is clear, 1 rain, 2 fog and 3 snow.
    std::string text;
    for (int h = 0; h < 24; ++h)
        text += static_cast<char>('0' + day.GetHour(h).baseType);
    return text;
}

TEST(ScenDailyWeatherTest, PatternsWithoutDrawsSetEveryHour)
{
    struct Case
    {
        std::int32_t pattern;
        const char* bases;
    };
    const Case cases[] = {
        {ScenDailyWeather::kPatternClear, "000000000000000000000000"},
        {ScenDailyWeather::kPatternRain, "111111111111111111111111"},
        // Clear through the morning light types, rain from the afternoon on.
        {ScenDailyWeather::kPatternLateRain, "000000000000011111111111"},
        {ScenDailyWeather::kPatternSnow, "333333333333333333333333"},
        {9, "000000000000000000000000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pattern);
        ScenDailyWeather day;
        // Starting from snow exposes a pattern that leaves hours untouched. Without it the clear
        // rows would pass on a new day even if nothing were set.
        day.SetPattern(ScenDailyWeather::kPatternSnow);
        const std::uint64_t before = GetRandomDrawCount();
        day.SetPattern(c.pattern);
        EXPECT_EQ(GetRandomDrawCount(), before);
        // The unknown pattern 9 is kept as given, although its hours come out clear.
        EXPECT_EQ(day.GetPattern(), c.pattern);
        EXPECT_EQ(BaseTypes(day), c.bases);
    }
}

TEST(ScenDailyWeatherTest, FogPatternDrawsOnceForItsClearSpell)
{
    // Each seed's first draw falls into one band of the spell table.
    struct Case
    {
        int seed;
        const char* bases;
    };
    std::vector<Case> found;
    const char* spells[] = {
        "222222222222222222222222", // no spell
        "222222222222022222222222", // 12
        "222222222222002222222222", // 12-13
        "222222222220002222222222", // 11-13
        "222222222220000222222222", // 11-14
        "222222222200000222222222", // 10-14
    };
    // Inclusive upper bounds of the first five bands; a draw above 0.9 falls into the sixth. A
    // draw of 0.3 passes 0.1 and 0.2 and stops at 0.4, which is band 2: hours 12 and 13 are clear.
    const CPodFloat bands[] = {CPodFloat(0.1), CPodFloat(0.2), CPodFloat(0.4), CPodFloat(0.75), CPodFloat(0.9)};
    int covered = 0;
    // Bit i of covered marks band i, so 0x3F means that the six bands have been met and the search
    // can stop. If the seeds run out first, the check after the loop fails.
    for (int seed = 1; seed < 400 && covered != 0x3F; ++seed) {
        SeedRandom(seed);
        const CPodFloat draw = Random();
        int band = 5;
        for (int i = 0; i < 5; ++i)
            if (draw <= bands[i]) {
                band = i;
                break;
            }
        // The draw above was a look ahead; seeding again gives SetPattern the same one.
        SeedRandom(seed);
        ScenDailyWeather day;
        const std::uint64_t before = GetRandomDrawCount();
        day.SetPattern(ScenDailyWeather::kPatternFog);
        EXPECT_EQ(GetRandomDrawCount(), before + 1);
        EXPECT_EQ(BaseTypes(day), spells[band]) << "seed " << seed;
        covered |= 1 << band;
    }
    EXPECT_EQ(covered, 0x3F);
}

TEST(ScenDailyWeatherTest, CopyBaseTypesTakesOnlyTheBaseTypes)
{
    ScenDailyWeather previous;
    previous.SetPattern(ScenDailyWeather::kPatternLateRain);
    ScenDailyWeather day;
    // A mark in a field other than the base type, which the copy must leave standing.
    day.GetHour(3).strength = 2;
    day.CopyBaseTypes(previous);
    EXPECT_EQ(BaseTypes(day), BaseTypes(previous));
    EXPECT_EQ(day.GetPattern(), ScenDailyWeather::kPatternClear);
    EXPECT_EQ(day.GetHour(3).strength, 2);
}

ScenDailyWeather SampleDay()
{
    ScenDailyWeather day;
    day.SetMoonPhase(5);
    day.SetPattern(ScenDailyWeather::kPatternSnow);
    day.SetSunHours(5, 21);
    day.SetTemperatures(-8, 3);
    day.SetGroundType(W::kGroundIce);
    // Pattern and sun hours are settled before the loop, which then varies the other fields by
    // hour. Sunrise 5 puts dawn in hour 4, where a new day has no sun.
    day.ApplySunHours();
    for (int h = 0; h < 24; ++h) {
        W& hour = day.GetHour(h);
        hour.strength = h % 4;
        hour.temperature = -h;
        hour.groundType = h % 5;
        hour.windDirection = h % 8;
        hour.windStrength = 100 + h;
        hour.seaState = 200 + h;
    }
    return day;
}

TEST(ScenDailyWeatherTest, StoredFormRoundTripsAndHasTheDocumentedSize)
{
    ScenDailyWeather day = SampleDay();
    const std::int32_t version = ScenVersions::kScenVersionCurrent;
    std::vector<std::uint8_t> bytes = StoreDay(day, version);
    // 2 bytes, 24 hours of 6 bytes and 3 int32, 4 int32, 1 byte.
    EXPECT_EQ(bytes.size(), 2U + 24U * (6U + 12U) + 16U + 1U);
    EXPECT_EQ(bytes[0], 5);
    EXPECT_EQ(bytes[1], ScenDailyWeather::kPatternSnow);
    const ScenDailyWeather loaded = LoadDay(bytes, version);
    // Storing the loaded day again compares the stored fields in one go, without naming them.
    EXPECT_EQ(StoreDay(const_cast<ScenDailyWeather&>(loaded), version), bytes);
    EXPECT_EQ(loaded.GetHour(7), day.GetHour(7));
    EXPECT_EQ(loaded.GetMinTemperature(), -8);
    EXPECT_EQ(loaded.GetGroundType(), W::kGroundIce);
}

TEST(ScenDailyWeatherTest, OlderVersionsStoreLessAndKeepDefaults)
{
    struct Case
    {
        std::int32_t version;
        // The sizes are 386, 402, 403 and 451 bytes. The sun hours and temperatures add four
        // int32, the ground type adds one byte, and the last step adds two bytes to each of the 24
        // hours.
        std::size_t size;
        bool sunHours;
        bool ground;
        bool sunStates;
    };
    const Case cases[] = {
        {ScenVersions::kScenVersionWeatherDayHours - 1, 2 + 24 * 16, false, false, false},
        {ScenVersions::kScenVersionWeatherDayGround - 1, 2 + 24 * 16 + 16, true, false, false},
        {ScenVersions::kScenVersionWeatherSunStates - 1, 2 + 24 * 16 + 17, true, true, false},
        {ScenVersions::kScenVersionWeatherSunStates, 2 + 24 * 18 + 17, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        ScenDailyWeather day = SampleDay();
        std::vector<std::uint8_t> bytes = StoreDay(day, c.version);
        EXPECT_EQ(bytes.size(), c.size);
        const ScenDailyWeather loaded = LoadDay(bytes, c.version);
        // What a version does not store must read as in a new day: sunrise 6, maximum 20 and
        // normal ground.
        EXPECT_EQ(loaded.GetSunriseHour(), c.sunHours ? 5 : 6);
        EXPECT_EQ(loaded.GetMaxTemperature(), c.sunHours ? 3 : 20);
        EXPECT_EQ(loaded.GetGroundType(), c.ground ? W::kGroundIce : W::kGroundNormal);
        // Without stored sun states hour 0 keeps the new day's (sunrise 6).
        EXPECT_EQ(loaded.GetHour(4).sunState, c.sunStates ? W::kSunDawn : W::kSunNone);
        EXPECT_EQ(loaded.GetHour(9).windStrength, 109);
    }
}

TEST(ScenDailyWeatherTest, EveryEnumerationFromAFileIsRangeChecked)
{
    const std::int32_t version = ScenVersions::kScenVersionCurrent;
    ScenDailyWeather day = SampleDay();
    const std::vector<std::uint8_t> good = StoreDay(day, version);
    // Offsets of hour 0's bytes: light type, base, strength, (temperature),
    // ground, wind direction, ..., sun state after three int32.
    struct Case
    {
        const char* field;
        std::size_t offset;
        std::uint8_t bad;
    };
    const std::size_t hour0 = 2;
    const Case cases[] = {
        {"moon phase", 0, 8},
        {"pattern", 1, 5},
        {"light type", hour0 + 0, 4},
        {"base type", hour0 + 1, 4},
        {"strength", hour0 + 2, 255},
        {"ground type", hour0 + 7, 5},
        {"wind direction", hour0 + 8, 8},
        {"sun state", hour0 + 17, 6},
        {"day ground type", good.size() - 1, 200},
    };
    const W defaults;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        std::vector<std::uint8_t> bytes = good;
        // LoadDay also expects the archive not to fail: a bad value costs its own field and leaves
        // the bytes after it in step.
        bytes[c.offset] = c.bad;
        const ScenDailyWeather loaded = LoadDay(bytes, version);
        EXPECT_EQ(loaded.GetMoonPhase(), c.offset == 0 ? 0 : 5);
        EXPECT_EQ(loaded.GetPattern(), c.offset == 1 ? ScenDailyWeather::kPatternClear : ScenDailyWeather::kPatternSnow);
        EXPECT_EQ(loaded.GetGroundType(), c.offset == good.size() - 1 ? W::kGroundNormal : W::kGroundIce);
        const W& hour = loaded.GetHour(0);
        EXPECT_EQ(hour.lightType, c.offset == hour0 ? defaults.lightType : day.GetHour(0).lightType);
        // A bad pattern byte makes the pattern clear, yet the hours keep their snow, so reading
        // does not apply the pattern again.
        EXPECT_EQ(hour.baseType, c.offset == hour0 + 1 ? defaults.baseType : W::kBaseSnow);
        // Strength, ground and wind direction of the sample are the hour modulo a count, which is
        // 0 in hour 0.
        EXPECT_EQ(hour.strength, c.offset == hour0 + 2 ? defaults.strength : 0);
        EXPECT_EQ(hour.groundType, c.offset == hour0 + 7 ? defaults.groundType : 0);
        EXPECT_EQ(hour.windDirection, c.offset == hour0 + 8 ? defaults.windDirection : 0);
        EXPECT_EQ(hour.sunState, c.offset == hour0 + 17 ? defaults.sunState : day.GetHour(0).sunState);
    }
}
} // namespace
