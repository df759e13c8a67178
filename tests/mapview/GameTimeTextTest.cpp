// The game-time texts the data windows show and read back.

#include "mapview/GameTimeText.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace
{
// 17 Sep at 05:00 in minutes from the clock's zero: a start that is not at midnight.
constexpr std::uint32_t kTimeTextDay = 24 * 60;
// 40000 * 1440 is 57,600,000 minutes, well inside 32 bits and a whole number of days, so the
// expected values below come from plain addition.
constexpr std::uint32_t kTimeTextMidnight = 40000 * kTimeTextDay;
constexpr FPDateTime kTimeTextStart = FPDateTime::FromMinutes(kTimeTextMidnight + 5 * 60);
} // namespace

TEST(GameTimeTextTest, ReadsWhatItWritesAndTheLooserFormsAPlayerTypes)
{
    struct Case
    {
        const char* text;
        std::uint32_t day, hour, minute;
    };
    const Case cases[] = {
        {"D1, 05:00", 1, 5, 0},  {"d2, 7:5", 2, 7, 5},     {"D3,23:59", 3, 23, 59},
        {" D 2 , 07 : 05 ", 2, 7, 5}, {"D1, 00:00", 1, 0, 0}, {"D10, 12:30", 10, 12, 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        FPDateTime time;
        ASSERT_TRUE(GameTimeText::Parse(c.text, kTimeTextStart, time));
        // Days count from the midnight of the start day, not from its 05:00, and D1 is that day
        // itself: "d2, 7:5" is 57,600,000 + 1440 + 425 = 57,601,865.
        EXPECT_EQ(time.GetMinutes(), kTimeTextMidnight + (c.day - 1) * kTimeTextDay + c.hour * 60 + c.minute);
    }
    const FPDateTime later = FPDateTime::FromMinutes(kTimeTextMidnight + kTimeTextDay + 7 * 60 + 5);
    FPDateTime back;
    // Checks the two directions against each other, so a change to the written form that the
    // reader does not follow fails here.
    ASSERT_TRUE(GameTimeText::Parse(GameTimeText::Format(later, kTimeTextStart), kTimeTextStart, back));
    EXPECT_EQ(back, later);
}

TEST(GameTimeTextTest, RefusesAnythingElseAndLeavesTheTimeAlone)
{
    // The last entry asks for 3,999,999 * 1440 = 5,759,998,560 minutes, more than the
    // 4,294,967,295 a 32-bit count reaches.
    const char* refused[] = {
        "",           "D0, 07:05",  "D1, 24:00",   "D1, 07:60",  "D1, 07:05 am", "D1, 07:05,",
        "1, 07:05",   "E1, 07:05",  "D1 07:05",    "D1, 0705",   "D1, :05",      "D1, 07:",
        "D-1, 07:05", "D1, -7:05",  "D, 07:05",    "D1.5, 07:05", "D99999999999999999999, 07:05",
        // A day the clock cannot hold.
        "D4000000, 00:00",
    };
    for (const char* text : refused) {
        SCOPED_TRACE(text);
        // A recognisable value, so a parse that writes its output before it finds the error is
        // caught.
        FPDateTime time = FPDateTime::FromMinutes(123);
        EXPECT_FALSE(GameTimeText::Parse(text, kTimeTextStart, time));
        EXPECT_EQ(time.GetMinutes(), 123u);
    }
    FPDateTime time;
    EXPECT_FALSE(GameTimeText::Parse("D1, 07:05", FPDateTime(), time)) << "no start day";
}
