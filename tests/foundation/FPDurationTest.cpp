/*
 * Checks a duration held as unsigned 32-bit minutes. Sums and differences wrap around, so a
 * negative result turns into a very large duration, whereas scaling and dividing by a fixed-point
 * factor round down to whole minutes. There are two text forms: the worded one is for display
 * only, and the clock form can be read back through SetFromText. One clock text call returns a
 * shared string, which stays valid only until the next such call.
 */
#include "foundation/FPDuration.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ValueTestArchive.h"

namespace {

TEST(FPDurationTest, BuiltFromDaysHoursAndMinutes)
{
    EXPECT_EQ(FPDuration().GetMinutes(), 0u);
    // 1440 + 120 + 3 = 1563.
    EXPECT_EQ(FPDuration(1, 2, 3).GetMinutes(), 1563u);
    FPDuration d(5);
    d.Set(0, 1, 30);
    EXPECT_EQ(d.GetMinutes(), 90u);
    // Negative parts subtract; the sum is kept to 32 bits.
    EXPECT_EQ(FPDuration(1, -1, 0).GetMinutes(), 1380u);
    EXPECT_EQ(FPDuration(0, 0, -1).GetMinutes(), 0xFFFFFFFFu);
    // The product 4320000000 exceeds 32 bits and is kept as 25032704.
    EXPECT_EQ(FPDuration(3000000, 0, 0).GetMinutes(), static_cast<uint32_t>(3000000ull * 1440));
}

TEST(FPDurationTest, DaysAndHoursAreTotals)
{
    const FPDuration d(2, 5, 7);
    EXPECT_EQ(d.GetDays(), 2u);
    // Hours count the whole duration, not the remainder after days: 2 x 24 + 5 = 53.
    EXPECT_EQ(d.GetHours(), 53u);
    EXPECT_EQ(d.GetMinutes(), 3187u);
    EXPECT_EQ(FPDuration(-1).GetDays(), 0xFFFFFFFFu / 1440); // unsigned
}

TEST(FPDurationTest, ComparesUnsigned)
{
    const FPDuration wrapped = FPDuration(10) - FPDuration(20);
    // 10 - 20 wraps to 2^32 - 10. Comparing with FPMaximumDuration is therefore a way to notice
    // that a subtraction went below zero.
    EXPECT_EQ(wrapped.GetMinutes(), 0xFFFFFFF6u);
    EXPECT_GT(wrapped, FPMaximumDuration);
    EXPECT_LT(FPDuration(59), FPDuration(60));
    EXPECT_LE(FPDuration(60), FPDuration(60));
    EXPECT_NE(FPDuration(60), FPDuration(61));
    EXPECT_EQ(FPMaximumDuration.GetMinutes(), 126u * 365 * 1440);
}

TEST(FPDurationTest, AddsAndSubtractsInPlace)
{
    FPDuration d(30);
    d += FPDuration(45);
    EXPECT_EQ(d.GetMinutes(), 75u);
    d -= FPDuration(80);
    EXPECT_EQ(d.GetMinutes(), 0xFFFFFFFBu);
    EXPECT_EQ((FPDuration(1) + FPDuration(0xFFFFFFFF - 0)).GetMinutes(), 0u);
}

TEST(FPDurationTest, ScalingFloorsToWholeMinutes)
{
    struct Case {
        uint32_t minutes;
        int32_t factorRaw;
        uint32_t expected;
    };
    // Factors are given as raw fixed-point values, where 4096 stands for 1. The negative row works
    // out as 3 x -2048 = -6144, which is -1.5, and rounding goes down rather than toward zero. In
    // the first long row 66225600 x 2048 is far beyond 32 bits, so a narrower product would lose
    // the result.
    const Case cases[] = {
        {90, CPodFloat(0.5).GetRaw(), 45},
        {1, CPodFloat(0.999).GetRaw(), 0},
        {10, CPodFloat(1.5).GetRaw(), 15},
        {15, CPodFloat(1.5).GetRaw(), 22},    // 22.5 floors
        {10, CPodFloat(0.75).GetRaw(), 7},
        {0, CPodFloat(3.0).GetRaw(), 0},
        {7, 0, 0},
        {3, -2048, 0xFFFFFFFEu},              // -1.5 floors to -2
        // Long durations keep their value: the product is formed in 64 bits.
        {66225600, CPodFloat(0.5).GetRaw(), 33112800},
        {1000000, CPodFloat(2.0).GetRaw(), 2000000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.minutes << " x raw " << c.factorRaw);
        const CPodFloat factor = CPodFloat::FromRaw(c.factorRaw);
        EXPECT_EQ((FPDuration::FromMinutes(c.minutes) * factor).GetMinutes(), c.expected);
        // The in-place operator runs on the same row, so the two forms cannot drift apart.
        FPDuration d = FPDuration::FromMinutes(c.minutes);
        d *= factor;
        EXPECT_EQ(d.GetMinutes(), c.expected);
    }
    // Ten minutes scaled twice, each time to whole minutes: 10 x 0.5 = 5, x 0.5 = 2.
    EXPECT_EQ((FPDuration(10) * CPodFloat(0.5) * CPodFloat(0.5)).GetMinutes(), 2u);
}

TEST(FPDurationTest, DividingFloorsToWholeMinutes)
{
    EXPECT_EQ((FPDuration(90) / CPodFloat(2.0)).GetMinutes(), 45u);
    EXPECT_EQ((FPDuration(10) / CPodFloat(3.0)).GetMinutes(), 3u);
    EXPECT_EQ((FPDuration(10) / CPodFloat(0.5)).GetMinutes(), 20u);
    // Dividing by zero does not trap; it yields the largest value.
    EXPECT_EQ((FPDuration(10) / CPodFloat::FromRaw(0)).GetMinutes(), 0xFFFFFFFFu);
}

TEST(FPDurationTest, Text)
{
    struct Case {
        uint32_t minutes;
        const char* text;
    };
    // Days are printed even when zero, while hours and minutes appear only when they are not. A
    // count of 1 takes the singular and 0 the plural.
    const Case cases[] = {
        {1440, "1 day"},
        {90, "0 days, 1 hour, 30 minutes"},
        {2881, "2 days, 1 minute"},
        {59, "0 days, 59 minutes"},
        {61, "0 days, 1 hour, 1 minute"},
        {0, "0 days"},
        {2 * 1440 + 2 * 60, "2 days, 2 hours"},
        {0xFFFFFFFFu, "2982616 days, 4 hours, 15 minutes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.minutes);
        // Old content shows that the text is replaced, not appended to.
        std::string text = "stale";
        FPDuration::FromMinutes(c.minutes).GetText(text);
        EXPECT_EQ(text, c.text);
    }
}

TEST(FPDurationTest, ClockTextReadsBack)
{
    struct Case {
        uint32_t minutes;
        const char* text;
    };
    // Days, hours and minutes are padded to two digits, but days may grow wider, as in 100:23:59.
    const Case cases[] = {
        {90, "00:01:30"},
        {FPDuration(3, 4, 5).GetMinutes(), "03:04:05"},
        {0, "00:00:00"},
        {15 * 1440, "15:00:00"},
        {FPDuration(100, 23, 59).GetMinutes(), "100:23:59"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const FPDuration d = FPDuration::FromMinutes(c.minutes);
        std::string text;
        d.GetClockText(text);
        EXPECT_EQ(text, c.text);
        EXPECT_EQ(d.GetClockText(), c.text);
        // A value that appears in no row, so a read that did nothing would fail.
        FPDuration back(77);
        back.SetFromText(text);
        EXPECT_EQ(back, d);
    }
}

TEST(FPDurationTest, SharedClockTextIsOverwrittenByTheNextCall)
{
    // The duration is a temporary that is gone after this line; the reference stays usable because
    // the string does not belong to it.
    const std::string& first = FPDuration(90).GetClockText();
    EXPECT_EQ(first, "00:01:30");
    FPDuration(1440).GetClockText();
    EXPECT_EQ(first, "01:00:00");
}

TEST(FPDurationTest, ReadFromText)
{
    struct Case {
        std::string text;
        uint32_t minutes;
    };
    // The count of numbers decides their units: one is minutes, two are hours and minutes, three
    // add days in front. Any character that is not a digit ends a number, and an empty number is
    // 0. Too large a number stops at 2147483647. In the last row the explicit length 6 carries the
    // 5 past the zero character, and the split literal keeps \0 and 5 from merging into one
    // escape.
    const Case cases[] = {
        {"03:04:05", FPDuration(3, 4, 5).GetMinutes()},
        {"1:30", 90},
        {"45", 45},
        {"1 day", 1440},          // the two letters after the blank end two empty numbers
        {"", 0},
        {"2:", 120},
        {"1:2:3:4", 1563},        // only three numbers are read
        {"x", 0},                 // two numbers, both 0
        {"0 days, 1 hour", 0},    // the long text does not read back
        {"99999999999999999999", 2147483647u},
        {std::string("1:30\0" "5", 6), 90}, // a zero character ends the text
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        FPDuration d(12345);
        d.SetFromText(c.text);
        EXPECT_EQ(d.GetMinutes(), c.minutes);
    }
}

TEST(FPDurationTest, StoredAsOneInt32)
{
    ValueTestArchive store;
    FPDuration d(0x01020304);
    d.Serialize(store);
    // The lowest byte is stored first.
    EXPECT_EQ(store.Bytes(), (std::vector<uint8_t>{0x04, 0x03, 0x02, 0x01}));

    ValueTestArchive load(store.Bytes());
    FPDuration back;
    back.Serialize(load);
    EXPECT_EQ(back, d);
    EXPECT_FALSE(load.HasFailed());
}

} // namespace
