/*
 * Checks the timing and filtering behind the messages over the map: a clock that returns the
 * milliseconds since its previous call, a message level held to a fixed range, and the text form
 * of game times. The clock takes its time source as a function, so most tests move a local
 * variable instead of waiting. The level is shared state, and the test that changes it puts it
 * back.
 */
#include <gtest/gtest.h>

#include "mapview/GameTimeText.h"
#include "mapview/MapMessageAgeingClock.h"
#include "mapview/MapMessageLevel.h"

#include <cstdint>

namespace
{
// The reports over the map age by the time between paints, on a clock that
// keeps counting where a 32-bit tick count would wrap.
TEST(MapMessageAgeingClock, AgesByTheTimeBetweenPaintsAndIgnoresLongGaps)
{
    std::int64_t now = 1000;
    MapMessageAgeingClock clock([&now] { return now; });
    EXPECT_EQ(clock.Age(), 0) << "the first paint only starts the clock";
    now += 250;
    EXPECT_EQ(clock.Age(), 250);
    now += 4001;
    // The limit is 4000 inclusive. The long gap still moves the clock's mark, so the next step
    // gives 4000 and not 8001.
    EXPECT_EQ(clock.Age(), 0) << "a long gap ages nothing";
    now += 4000;
    EXPECT_EQ(clock.Age(), 4000);
    clock.Restart();
    now += 100;
    EXPECT_EQ(clock.Age(), 0);
}

TEST(MapMessageAgeingClock, KeepsAgeingPastWhereA32BitTickCountWraps)
{
    // Just below 2^32 milliseconds (49.7 days) of uptime, then across it.
    std::int64_t now = (std::int64_t{1} << 32) - 100;
    MapMessageAgeingClock clock([&now] { return now; });
    clock.Age();
    // The second step crosses 2^32: 4,294,967,196 + 120 is 4,294,967,316. A count cut to 32 bits
    // would fall back to 20 there.
    for (int paint = 0; paint < 5; ++paint) {
        now += 60;
        EXPECT_EQ(clock.Age(), 60) << paint;
    }
}

TEST(MapMessageAgeingClock, TheSteadyClockNeverGoesBack)
{
    MapMessageAgeingClock clock;
    clock.Age();
    for (int paint = 0; paint < 100; ++paint)
        EXPECT_GE(clock.Age(), 0);
}

TEST(MapMessageLevel, IsHeldToItsFourLevels)
{
    for (const auto& [set, held] : {std::pair{-1, 0}, std::pair{0, 0}, std::pair{2, 2}, std::pair{3, 3},
                                     std::pair{7, 3}}) {
        MapMessageLevel::Set(set);
        EXPECT_EQ(MapMessageLevel::Get(), held) << set;
    }
    // Later tests in the same process share this level.
    MapMessageLevel::Set(MapMessageLevel::kDefault);
}

TEST(GameTimeText, CountsDaysFromMidnightOfTheStartDay)
{
    // 17 Sep 1944 06:00 in minutes from 1904 is not needed: any midnight works.
    const std::uint32_t midnight = 1440u * 14870u;
    const FPDateTime start = FPDateTime::FromMinutes(midnight + 6 * 60);
    struct Case
    {
        std::uint32_t minutes;
        const char* text;
    };
    // 00:05 lies before the 06:00 start yet is still D1; one minute before midnight has no day
    // number and gives an empty text.
    for (const Case& c : {Case{midnight + 6 * 60, "D1, 06:00"}, Case{midnight + 23 * 60 + 59, "D1, 23:59"},
                          Case{midnight + 1440, "D2, 00:00"}, Case{midnight + 1440 * 9 + 65, "D10, 01:05"},
                          Case{midnight + 5, "D1, 00:05"}, Case{midnight - 1, ""}})
        EXPECT_EQ(GameTimeText::Format(FPDateTime::FromMinutes(c.minutes), start), c.text) << c.minutes;
    EXPECT_EQ(GameTimeText::Format(FPDateTime(), start), "");
}
} // namespace
