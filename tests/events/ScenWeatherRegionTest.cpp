/*
 * Covers what a weather region answers: the record of a time, the current hour, dawn and darkness,
 * light and visibility, movement factors and the stored form. The region takes start, end, clock,
 * scenario name, map and editor flag from a host, which the tests change between calls. A time is
 * turned into a day and an hour, held within the scenario's end and the stored days, and the
 * record found there feeds the light, visibility and movement rules. The current hour is
 * remembered separately: it is set by SetCurrentWeather or by the first read, and does not follow
 * the clock.
 */
#include "WeatherTestHost.h"

#include "events/ScenWeatherRegion.h"
#include "scenario/ScenVersions.h"
#include "map/Map.h"
#include "pod/CPodClassRegistry.h"
#include "pod/PodPointerTestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace
{
using W = ScenWeatherConditions;

// Without an hour this is midnight at the start of the day, so June(9) is the moment the third
// fixture day ends.
FPDateTime June(int day, int hour = 0, int minute = 0)
{
    return FPDateTime::FromMinutes(WeatherJuneMinutes(day, hour, minute));
}

// Three new days (6, 7 and 8 June); each hour's wind strength names its day
// and hour (day * 100 + hour) so a test can see which record it got.
CPodVector<ScenDailyWeather> NumberedDays(int count = 3)
{
    CPodVector<ScenDailyWeather> days(static_cast<std::size_t>(count));
    for (int d = 0; d < count; ++d)
        for (int h = 0; h < 24; ++h)
            days[static_cast<std::size_t>(d)].GetHour(h).windStrength = d * 100 + h;
    return days;
}

class ScenWeatherRegionTest : public ::testing::Test
{
protected:
    ScenWeatherRegionTest()
    {
        region.SetHost(&host);
        region.SetDays(NumberedDays());
    }

    // Asks by time and so does not depend on the current hour. Day 2, hour 18 reads 218.
    int RecordAt(const FPDateTime& t) const
    {
        W w;
        region.GetWeatherAt(t, w);
        return w.windStrength;
    }

    // Declared before the region, which is given its address, so that it outlives the region.
    WeatherTestHost host;
    ScenWeatherRegion region;
};

TEST_F(ScenWeatherRegionTest, IsRegisteredUnderItsFixedClassID)
{
    const CPodClass* found = CPodClassRegistry::Get()->GetClass(ScenClassId::kScenWeatherRegion);
    ASSERT_NE(found, nullptr);
    // Compares addresses: the region must report the very class object that the registry holds.
    EXPECT_EQ(&region.GetClass(), found);
}

TEST_F(ScenWeatherRegionTest, NewRegionHasTheDefaultWeights)
{
    const ScenWeatherRegion fresh;
    // Rows are the weather settings. Column 0 is the weight of keeping yesterday's weather, column
    // 1 clear, column 2 rain and column 5 snow. Row 1, worse weather, differs in the first two,
    // which makes staying the same and clearing up less likely.
    const double rows[4][6] = {{0.5, 0.5, 0.5, 0.5, 0.5, 0.5},
                               {0.3, 0.2, 0.5, 0.5, 0.5, 0.5},
                               {0.4, 0.4, 0.4, 0.4, 0.4, 0.4},
                               {1.0, 1.0, 1.0, 1.0, 1.0, 1.0}};
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 6; ++c)
            EXPECT_EQ(fresh.GetWeight(r, c), CPodFloat(rows[r][c])) << r << "," << c;
    W current;
    fresh.GetCurrentWeather(current);
    EXPECT_EQ(current, W()); // no days: the defaults of an hour record
}

TEST_F(ScenWeatherRegionTest, RecordOfATimeByDayAndHour)
{
    struct Case
    {
        const char* name;
        FPDateTime t;
        int record;
    };
    // The end lies inside day 2, so times past it are answered from that day's hour 18, whatever
    // hour was asked for.
    host.end = June(8, 18, 30);
    const Case cases[] = {
        {"start", June(6, 6), 6},
        {"before the start uses day 0 and its own hour", June(5, 22, 10), 22},
        {"next day", June(7, 9, 59), 109},
        {"after an end off midnight: the end's hour", June(9, 3), 218},
        {"unset time: the end's hour", FPDateTime(), 218},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(RecordAt(c.t), c.record);
    }
}

TEST_F(ScenWeatherRegionTest, AnEndTimeOnMidnightAnswersFromTheDayBefore)
{
    host.end = June(9);
    // 9 June 00:00 would be hour 0 of a fourth day. An end on midnight has no hours in that day,
    // so it steps back to hour 23 of day 2.
    EXPECT_EQ(RecordAt(June(9)), 223);
    EXPECT_EQ(RecordAt(June(9, 0, 1)), 223);
    EXPECT_EQ(RecordAt(June(8, 23, 59)), 223);
    EXPECT_EQ(RecordAt(June(8, 22, 59)), 222);
}

TEST_F(ScenWeatherRegionTest, DaysBeyondTheStoredDaysAreClamped)
{
    // The scenario runs four days, the region holds one.
    region.SetDays(NumberedDays(1));
    host.end = June(10);
    // 9 June is day 3 of the scenario. The day is held at the single stored one, while the hour
    // asked for, 15, is kept.
    EXPECT_EQ(RecordAt(June(9, 15)), 15);
    ASSERT_NE(region.GetDayWeather(June(9, 15)), nullptr);
    // The pointer leads into the region's own days.
    EXPECT_EQ(region.GetDayWeather(June(9, 15)), &region.GetDays()[0]);
    EXPECT_EQ(region.GetMoonPhaseAt(June(9, 15)), region.GetDays()[0].GetMoonPhase());
    region.SetCurrentWeather(June(9, 15));
    W current;
    region.GetCurrentWeather(current);
    EXPECT_EQ(current.windStrength, 15);
    int day = -1;
    int hour = -1;
    region.GetCurrentDayAndHour(day, hour);
    EXPECT_EQ(day, 0);
    EXPECT_EQ(hour, 15);
    // Generation gives phases only to the days the region holds.
    region.GenerateDays(ScenWeatherRegion::kSettingBetter);
    EXPECT_EQ(region.GetDayCount(), 1);
    // The search for the next dawn does not clamp: with no stored day for the date it answers the
    // zero time.
    EXPECT_EQ(region.GetNextDawnTime(June(9, 15)), FPZeroDateTime);
}

TEST_F(ScenWeatherRegionTest, WithoutDaysEveryQueryHasAnAnswer)
{
    region.SetDays({});
    EXPECT_EQ(RecordAt(June(6, 9)), W().windStrength);
    EXPECT_EQ(region.GetDayWeather(June(6, 9)), nullptr);
    EXPECT_EQ(region.GetMoonPhaseAt(June(6, 9)), 0);
    EXPECT_EQ(region.GetNextDawnTime(June(6, 9)), FPZeroDateTime);
    // With no day to ask, the dawn hour counts as -1, so the answer is an hour before midnight,
    // 23:00 on 5 June. Callers get no zero time here, unlike from GetNextDawnTime.
    EXPECT_EQ(region.GetDawnTime(June(6, 9, 30)), June(6, 0) - FPDuration(60));
    // Setting an hour and generating must both be harmless on an empty region; the read below
    // still gives the defaults.
    region.SetCurrentWeather(June(6, 9));
    region.GenerateDays(ScenWeatherRegion::kSettingWorse);
    W current;
    region.GetCurrentWeather(current);
    EXPECT_EQ(current, W());
}

TEST_F(ScenWeatherRegionTest, CurrentWeatherIsTheHourLastSet)
{
    region.SetCurrentWeather(June(6, 6, 30));
    W current;
    region.GetCurrentWeather(current);
    EXPECT_EQ(current.windStrength, 6);
    // The record holds until the next move, whatever the clock says.
    host.now = June(6, 8);
    region.GetCurrentWeather(current);
    EXPECT_EQ(current.windStrength, 6);
    region.SetCurrentWeather(June(7, 1));
    region.GetCurrentWeather(current);
    EXPECT_EQ(current.windStrength, 101);
}

TEST_F(ScenWeatherRegionTest, BeforeAnyHourIsSetTheCurrentTimeChoosesIt)
{
    host.now = June(7, 13, 45);
    W current;
    // The first read takes day 1, hour 13 from the clock and keeps it, which is why moving the
    // clock to 15:00 changes nothing afterwards.
    region.GetCurrentWeather(current);
    EXPECT_EQ(current.windStrength, 113);
    // Counted after the first read, so it shows that a later read does not mark the region as
    // changed.
    const std::int32_t modifications = region.GetModificationCount();
    host.now = June(7, 15);
    region.GetCurrentWeather(current);
    EXPECT_EQ(current.windStrength, 113);
    EXPECT_EQ(region.GetModificationCount(), modifications);
}

TEST_F(ScenWeatherRegionTest, EditorAnswersWithTheFirstStandardWeather)
{
    CPodVector<ScenDailyWeather> days = NumberedDays();
    days[0].GetHour(6).groundType = W::kGroundMud;
    region.SetDays(days);
    region.SetCurrentWeather(June(6, 6));
    EXPECT_EQ(region.GetCurrentGroundType(), W::kGroundMud);
    // The window 06:00 to 09:00 covers hours 6, 7 and 8: one mud hour at 2998 and two plain ones
    // at 4096, so 11190 / 3 = 3730.
    EXPECT_EQ(region.GetAverageMovementFactor(1, June(6, 6), June(6, 9)), CPodFloat::FromRaw((2998 + 2 * 4096) / 3));
    // In the editor the answers come from a clear day on normal ground, so the mud set above has
    // no effect.
    host.editor = true;
    EXPECT_EQ(region.GetCurrentGroundType(), W::kGroundNormal);
    EXPECT_EQ(region.GetAverageMovementFactor(1, June(6, 6), June(6, 9)), CPodFloat(1));
}

TEST_F(ScenWeatherRegionTest, DawnSunsetAndNightfallTimes)
{
    // New days: dawn hour 5, sunset 20, nightfall 22.
    struct Case
    {
        const char* name;
        FPDateTime got;
        FPDateTime expected;
    };
    // The results are worked out while the table is built. The next dawn is found by the hour, so
    // 05:40 still gives 05:00 of the same day, a time already past. After the last stored day
    // there is nothing to find, and the answer is the zero time.
    const Case cases[] = {
        {"dawn of the day, earlier", region.GetDawnTime(June(6, 10, 25)), June(6, 5)},
        {"dawn of the day, later", region.GetDawnTime(June(6, 2, 25)), June(6, 5)},
        {"sunset of the day", region.GetSunsetTime(June(7, 10, 25)), June(7, 20)},
        {"next dawn today", region.GetNextDawnTime(June(6, 3, 10)), June(6, 5)},
        {"next dawn in its own hour", region.GetNextDawnTime(June(6, 5, 40)), June(6, 5)},
        {"next dawn tomorrow", region.GetNextDawnTime(June(6, 10, 25)), June(7, 5)},
        {"no day after the last", region.GetNextDawnTime(June(8, 10)), FPZeroDateTime},
        {"next nightfall today", region.GetNextNightfallTime(June(6, 10)), June(6, 22)},
        {"next nightfall tomorrow", region.GetNextNightfallTime(June(6, 23, 5)), June(7, 22)},
        {"beyond the days", region.GetNextNightfallTime(June(12, 1)), FPZeroDateTime},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.got, c.expected);
    }
}

TEST_F(ScenWeatherRegionTest, DarkAndDuskByTheHour)
{
    struct Case
    {
        int hour;
        bool dark;
        bool duskOrSunset;
    };
    // On a new day sunset is hour 20, dusk 21, and it is dark from 22. Dawn at 5 counts as neither
    // dark nor dusk.
    const Case cases[] = {{2, true, false},  {5, false, false}, {12, false, false}, {20, false, true},
                          {21, false, true}, {22, true, false}, {23, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hour);
        EXPECT_EQ(region.IsDarkAt(June(7, c.hour)), c.dark);
        EXPECT_EQ(region.IsDuskOrSunsetAt(June(7, c.hour)), c.duskOrSunset);
    }
    // No sun with a morning light type is not dark: only night and evening are.
    CPodVector<ScenDailyWeather> days = NumberedDays();
    days[1].GetHour(2).lightType = W::kLightDayMorning;
    region.SetDays(days);
    EXPECT_FALSE(region.IsDarkAt(June(7, 2)));
}

TEST(ScenWeatherLightTest, LightConditionBySunStateAndMoonPhase)
{
    W w;
    w.sunState = W::kSunNone;
    // Phase 0 is the full moon and 4 the new moon. The waning and waxing sides share their
    // conditions, so phases 1 and 7 both give 2.
    const int byPhase[] = {1, 2, 3, 4, 5, 4, 3, 2};
    for (int phase = 0; phase < 8; ++phase)
        EXPECT_EQ(ScenWeatherRegion::GetLightCondition(w, phase), byPhase[phase]) << phase;
    EXPECT_EQ(ScenWeatherRegion::GetLightCondition(w, 8), -1);
    EXPECT_EQ(ScenWeatherRegion::GetLightCondition(w, -1), -1);
    // Entry 0 is filler, as the loop starts at 1. Dawn (2) and dusk (4) give 0, the other sun
    // states up to 5 give 6, and 6 is out of range.
    const int bySun[] = {-1, 6, 0, 6, 0, 6, -1};
    for (int sun = 1; sun <= 6; ++sun) {
        w.sunState = sun;
        // Phase 8 is invalid on purpose: unless the sun state is None, the phase must not matter.
        EXPECT_EQ(ScenWeatherRegion::GetLightCondition(w, 8), bySun[sun]) << sun;
    }
    w.sunState = -1;
    EXPECT_EQ(ScenWeatherRegion::GetLightCondition(w, 0), -1);
}

TEST(ScenWeatherLightTest, VisibilityLevelByBaseTypeAndStrength)
{
    // Rows are base types, columns strengths. Moderate rain is row 1, column 2, so level 2. Fog
    // and snow share their values, one above the strength.
    const int levels[4][4] = {{0, 0, 1, 2}, {0, 1, 2, 3}, {1, 2, 3, 4}, {1, 2, 3, 4}};
    W w;
    for (int base = 0; base < 4; ++base)
        for (int strength = 0; strength < 4; ++strength) {
            w.baseType = base;
            w.strength = strength;
            EXPECT_EQ(ScenWeatherRegion::GetVisibilityLevel(w), levels[base][strength]) << base << "/" << strength;
        }
    w.baseType = 4;
    EXPECT_EQ(ScenWeatherRegion::GetVisibilityLevel(w), -1);
    w.baseType = W::kBaseFog;
    // Since fog's level is strength + 1, the range has to be checked before the sum, or this value
    // would overflow.
    w.strength = INT32_MAX;
    EXPECT_EQ(ScenWeatherRegion::GetVisibilityLevel(w), -1);
}

TEST(ScenWeatherLightTest, StandardWeathers)
{
    struct Case
    {
        int which;
        int light;
        int base;
        int strength;
        int sun;
    };
    // 0 to 2 are day and 3 to 5 night, each in the order clear, moderate rain, heavy fog. Numbers
    // outside 0 to 5 give the same weather as 0.
    const Case cases[] = {{0, 1, 0, 0, 3}, {1, 1, 1, 2, 3}, {2, 1, 2, 3, 3}, {3, 0, 0, 0, 0},
                          {4, 0, 1, 2, 0}, {5, 0, 2, 3, 0}, {6, 1, 0, 0, 3}, {-1, 1, 0, 0, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.which);
        W w;
        ScenWeatherRegion::MakeStandardWeather(c.which, w);
        // Filled by position, so it depends on the order of the fields in the record. The middle
        // values are the same for each standard weather.
        const W expected{c.light, c.base, c.strength, 20, 0, 2, 0, 0, c.sun};
        EXPECT_EQ(w, expected);
    }
}

class ScenWeatherMovementTest : public ScenWeatherRegionTest
{
protected:
    ScenWeatherMovementTest()
    {
        const double light[] = {0.6, 0.4, 0.3, 0.2, 0.1, 0.0};
        for (int c = 0; c < 6; ++c)
            map.SetLightVisibilityFactor(c, CPodFloat(light[c]));
        // Indexed by visibility level. Level 4, heavy fog, gets zero, which the factor reads as
        // 0.01.
        const double weather[] = {1.0, 0.8, 0.5, 0.2, 0.0};
        for (int level = 0; level < 5; ++level)
            map.SetWeatherVisibilityFactor(level, CPodFloat(weather[level]));
        host.map = &map;
    }

    // Belongs to the derived fixture and so is destroyed before the host and region of the base.
    // Nothing in their teardown may reach for it through the host.
    Map map;
};

TEST_F(ScenWeatherMovementTest, FactorOfOneHour)
{
    // Expected raw values worked out apart from the game's code.
    struct Case
    {
        const char* name;
        int base;
        int strength;
        int sun;
        int ground;
        int movement;
        const char* scenario;
        std::int32_t raw;
    };
    // Raw values count in 1/4096. On a clear day the factor is 0.33 + 0.67 * ground: snow for
    // wheels at 0.6 gives 0.732, raw 2998, and the tutorial's 0.7 gives 0.799, raw 3272.
    const Case cases[] = {
        {"clear day on dry ground", 0, 0, 3, 0, 1, "Test", 4096},
        {"moderate rain, mud, on foot", 1, 2, 3, 1, 1, "Test", 2586},
        {"clear night under the full moon, tracked", 0, 0, 0, 0, 4, "Test", 3272},
        {"heavy fog (a zero factor reads 0.01), quagmire, horse", 2, 3, 3, 2, 3, "Test", 2113},
        {"snow ground, wheeled", 0, 0, 3, 3, 5, "Test", 2998},
        {"snow ground in the tutorial", 0, 0, 3, 3, 5, "_Tutorial: Return to Varnholt", 3272},
        {"air movement ignores the ground", 0, 0, 3, 4, 6, "Test", 4096},
        {"dawn on ice, tracked", 0, 3, 2, 4, 4, "Test", 3217},
        {"light snow on a new-moon night, bicycle", 3, 0, 0, 0, 0, "Test", 2724},
    };
    region.SetCurrentWeather(June(6, 6)); // moon phase of a new day: 0
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The scenario name takes part in the result: the tutorial softens snow ground.
        host.name = c.scenario;
        W w;
        w.baseType = c.base;
        w.strength = c.strength;
        w.sunState = c.sun;
        w.groundType = c.ground;
        CPodVector<ScenDailyWeather> days = NumberedDays();
        // New moon for the snow row and full moon for the rest. The record passed in is given no
        // moon phase, so the region's own has to fit the row.
        days[0].SetMoonPhase(c.base == 3 ? 4 : 0);
        region.SetDays(days);
        // Set again after the days are replaced, so that the current moon phase is that of the new
        // day.
        region.SetCurrentWeather(June(6, 6));
        EXPECT_EQ(region.GetMovementFactor(c.movement, w).GetRaw(), c.raw);
    }
}

TEST_F(ScenWeatherMovementTest, UndefinedLightOrGroundIsNeverLookedUp)
{
    W w;
    // Sun state, ground type and movement type are all outside their tables. The answer has to be
    // a plain 1 and not a read past the end.
    w.sunState = 9;
    w.groundType = 7;
    EXPECT_EQ(region.GetMovementFactor(-3, w), CPodFloat(1));
}

// The average the hour walk gives, walked without any shortcut.
CPodFloat WalkedAverage(const ScenWeatherRegion& region, int movement, FPDateTime from, FPDateTime to)
{
    W w;
    // The first hour is counted before the loop, so even an empty window has one value and the
    // division is by at least 1.
    region.GetWeatherAt(from, w);
    std::int64_t sum = region.GetMovementFactor(movement, w).GetRaw();
    std::int64_t n = 1;
    // Looks an hour ahead before stepping, which leaves out an hour that starts exactly at the
    // end: 10:00 to 12:00 counts 10 and 11, while 12:30 adds 12. Steps run from the start time, so
    // 20:30 is followed by 21:30.
    for (FPDateTime t = from; t + FPDuration(60) < to;) {
        t += FPDuration(60);
        region.GetWeatherAt(t, w);
        sum += region.GetMovementFactor(movement, w).GetRaw();
        ++n;
    }
    return CPodFloat::FromRaw(static_cast<std::int32_t>(sum / n));
}

TEST_F(ScenWeatherMovementTest, AverageOverAWindowHourByHour)
{
    CPodVector<ScenDailyWeather> days = NumberedDays();
    days[0].GetHour(10).groundType = W::kGroundMud;      // 0.6 on foot
    days[0].GetHour(11).groundType = W::kGroundQuagmire; // 0.5
    days[0].GetHour(12).groundType = W::kGroundIce;      // 0.8
    // Times past the end are answered from this hour, so making it snow tells them apart from
    // ordinary hours in the two windows that run beyond the end.
    days[2].GetHour(23).groundType = W::kGroundSnow;     // 0.7, the end's hour
    region.SetDays(days);
    region.SetCurrentWeather(June(6, 12));
    const std::int32_t mud = 2998; // 0.33 + 0.67 * 0.6
    W w;
    w.groundType = W::kGroundMud;
    // Settles the value of one mud hour first, as the last two checks are built on it.
    ASSERT_EQ(region.GetMovementFactor(1, w).GetRaw(), mud);

    struct Case
    {
        const char* name;
        FPDateTime from;
        FPDateTime to;
    };
    const Case cases[] = {
        {"three hours", June(6, 10), June(6, 12, 30)},
        {"a window ending on the hour leaves that hour out", June(6, 10), June(6, 12)},
        {"a window crossing midnight", June(6, 20), June(7, 3)},
        {"a window running past the end", June(8, 20, 30), June(12, 4, 10)},
        {"a window starting after the end", June(9, 5), June(9, 22)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(region.GetAverageMovementFactor(1, c.from, c.to), WalkedAverage(region, 1, c.from, c.to));
    }
    EXPECT_EQ(region.GetAverageMovementFactor(1, June(6, 10), June(6, 10, 59)).GetRaw(), mud);
    // 11:00 lies before 11:01, so the quagmire hour counts too: 0.33 + 0.67 * 0.5 = 0.665, raw
    // 2724, and the average is 2861.
    EXPECT_EQ(region.GetAverageMovementFactor(1, June(6, 10), June(6, 11, 1)).GetRaw(), (2998 + 2724) / 2);
}

TEST_F(ScenWeatherMovementTest, AnUnsetOrZeroWindowUsesTheCurrentWeather)
{
    CPodVector<ScenDailyWeather> days = NumberedDays();
    // Mud in the current hour alone: an average over real hours of the day would come out above
    // 2998, so getting exactly that shows the current weather was used.
    days[0].GetHour(12).groundType = W::kGroundMud;
    region.SetDays(days);
    region.SetCurrentWeather(June(6, 12));
    const CPodFloat mud = CPodFloat::FromRaw(2998);
    EXPECT_EQ(region.GetAverageMovementFactor(1, FPZeroDateTime, June(6, 20)), mud);
    EXPECT_EQ(region.GetAverageMovementFactor(1, June(6, 6), FPZeroDateTime), mud);
    // An unset end would otherwise walk every hour to the end of time.
    EXPECT_EQ(region.GetAverageMovementFactor(1, June(6, 6), FPDateTime()), mud);
}

TEST_F(ScenWeatherMovementTest, AHugeWindowEndsQuickly)
{
    // An hourly walk to this end would take some 71 million steps. Past the scenario's end the
    // record no longer changes, so the rest can be counted without walking. The checks just bound
    // the result.
    const CPodFloat average = region.GetAverageMovementFactor(1, June(6, 6), FPDateTime::FromMinutes(0xFFFFFFF0U));
    EXPECT_GE(average, CPodFloat(0.33));
    EXPECT_LE(average, CPodFloat(1.0));
}

TEST_F(ScenWeatherRegionTest, RepairTemperaturesLowersOnlyBrokenMinimums)
{
    CPodVector<ScenDailyWeather> days = NumberedDays();
    // 25 over 18 is broken, so the minimum comes down to 18 and the maximum stays. Day 1 is in
    // order and must not change.
    days[0].SetTemperatures(25, 18);
    days[1].SetTemperatures(5, 18);
    region.SetDays(days);
    region.RepairTemperatures();
    EXPECT_EQ(region.GetDays()[0].GetMinTemperature(), 18);
    EXPECT_EQ(region.GetDays()[0].GetMaxTemperature(), 18);
    EXPECT_EQ(region.GetDays()[1].GetMinTemperature(), 5);
}

std::vector<std::uint8_t> StoreRegion(ScenWeatherRegion& region, std::int32_t version)
{
    // True opens the archive for writing. The same Serialize call reads when the archive is built
    // from bytes, so both directions follow one field order.
    MemoryArchive archive(true, version);
    region.Serialize(archive);
    return archive.bytes;
}

TEST_F(ScenWeatherRegionTest, StoredFormRoundTrips)
{
    region.SetName("Normandy %s %n");
    region.SetWeight(2, 5, CPodFloat(0.125));
    // Gives the region a current hour, so that its absence after loading means something.
    region.SetCurrentWeather(June(7, 3));
    const std::int32_t version = ScenVersions::kScenVersionCurrent;
    const std::vector<std::uint8_t> bytes = StoreRegion(region, version);
    // Name, count, three days, 4 x 6 weights, moon phase byte.
    EXPECT_EQ(bytes.size(), 4U + 14U + 4U + 3U * (2U + 24U * 18U + 17U) + 96U + 1U);

    MemoryArchive in(bytes, version);
    ScenWeatherRegion loaded;
    loaded.Serialize(in);
    EXPECT_FALSE(in.HasFailed());
    EXPECT_EQ(loaded.GetName(), "Normandy %s %n");
    EXPECT_EQ(loaded.GetWeight(2, 5), CPodFloat(0.125));
    EXPECT_EQ(loaded.GetDayCount(), 3);
    // Storing the loaded region again must give the same bytes, which also covers the fields that
    // have no check of their own here.
    EXPECT_EQ(StoreRegion(loaded, version), bytes);
    // The current hour is not stored: a loaded region has none.
    int day = 0;
    int hour = 0;
    loaded.GetCurrentDayAndHour(day, hour);
    EXPECT_EQ(day, -1);
}

TEST_F(ScenWeatherRegionTest, OlderFilesHaveNoSnowWeights)
{
    region.SetWeight(0, 4, CPodFloat(0.75));
    region.SetWeight(0, 5, CPodFloat(0.25));
    const std::int32_t version = ScenVersions::kScenVersionWeatherSnowWeights - 1;
    const std::vector<std::uint8_t> bytes = StoreRegion(region, version);
    const std::vector<std::uint8_t> newer = StoreRegion(region, ScenVersions::kScenVersionWeatherSnowWeights);
    // The missing column is one weight of four bytes in each of the four rows.
    EXPECT_EQ(newer.size() - bytes.size(), 16U);
    MemoryArchive in(bytes, version);
    ScenWeatherRegion loaded;
    loaded.Serialize(in);
    EXPECT_FALSE(in.HasFailed());
    EXPECT_EQ(loaded.GetWeight(0, 4), CPodFloat(0.75));
    // The weight absent from the file keeps the new region's default, 0.5, and not the 0.25 that
    // was set before storing.
    EXPECT_EQ(loaded.GetWeight(0, 5), CPodFloat(0.5));
}

TEST_F(ScenWeatherRegionTest, ADayCountBeyondTheDataFailsWithoutAllocating)
{
    // An empty name, then a day count of 0x7FFFFFFF, low byte first, with three bytes left. The
    // count has to be held against the remaining data before the days are sized.
    std::vector<std::uint8_t> bytes = {0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0x7F, 1, 2, 3};
    MemoryArchive in(bytes, ScenVersions::kScenVersionCurrent);
    ScenWeatherRegion loaded;
    loaded.Serialize(in);
    EXPECT_TRUE(in.HasFailed());
    EXPECT_EQ(loaded.GetDayCount(), 0);
}

TEST_F(ScenWeatherRegionTest, AStoredMoonPhaseOutOfRangeLoadsAsFullMoon)
{
    std::vector<std::uint8_t> bytes = StoreRegion(region, ScenVersions::kScenVersionCurrent);
    // The moon phase is the last byte stored, and 8 is the first value past the valid 0 to 7.
    bytes.back() = 8;
    MemoryArchive in(bytes, ScenVersions::kScenVersionCurrent);
    ScenWeatherRegion loaded;
    loaded.Serialize(in);
    EXPECT_EQ(loaded.GetCurrentMoonPhase(), 0);
}
} // namespace
