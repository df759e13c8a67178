#include "foundation/Win32DateTime.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <random>
#include <string>

namespace {

const Win32DateTime service;

FPDateTimeFields Win32Fields(int year, int month, int day, int hour = 0, int minute = 0)
{
    FPDateTimeFields fields;
    fields.year = static_cast<int16_t>(year);
    fields.month = static_cast<int16_t>(month);
    fields.day = static_cast<int16_t>(day);
    fields.hour = static_cast<int16_t>(hour);
    fields.minute = static_cast<int16_t>(minute);
    return fields;
}

uint32_t MinutesOf(int year, int month, int day, int hour = 0, int minute = 0)
{
    const std::optional<uint32_t> minutes = service.FieldsToMinutes(Win32Fields(year, month, day, hour, minute));
    EXPECT_TRUE(minutes.has_value()) << year << "-" << month << "-" << day;
    return minutes.value_or(0);
}

// 1 January 1904 to 6 June 1944: 40 years with ten leap days (1904 .. 1940),
// then January to May 1944 (31 + 29 + 31 + 30 + 31 days) and five more days.
constexpr uint32_t kDDayDays = 40 * 365 + 10 + 152 + 5;
constexpr uint32_t kWin32DDayMorning = kDDayDays * 1440 + 6 * 60 + 30;

TEST(Win32DateTimeTest, BaseDateAndTheNextDay)
{
    FPDateTimeFields fields;
    service.MinutesToFields(0, fields);
    EXPECT_EQ(fields, (FPDateTimeFields{1904, 1, 1, 0, 0, 6})); // a Friday
    service.MinutesToFields(1440, fields);
    EXPECT_EQ(fields, (FPDateTimeFields{1904, 1, 2, 0, 0, 7}));

    std::string text;
    service.FormatDate(0, text);
    EXPECT_EQ(text, "01 Jan 1904");
    service.FormatDate(1440, text);
    EXPECT_EQ(text, "02 Jan 1904");
}

TEST(Win32DateTimeTest, UnsetTimeIsTheMinuteBeforeTheBase)
{
    FPDateTimeFields fields;
    service.MinutesToFields(-1, fields);
    EXPECT_EQ(fields, (FPDateTimeFields{1903, 12, 31, 23, 59, 5}));
    std::string text;
    service.FormatDateAndTime(-1, text);
    EXPECT_EQ(text, "31 Dec 1903 23:59");
}

TEST(Win32DateTimeTest, FormatsOfOneMoment)
{
    EXPECT_EQ(MinutesOf(1944, 6, 6, 6, 30), kWin32DDayMorning);
    const auto minutes = static_cast<int32_t>(kWin32DDayMorning);
    std::string text;
    service.FormatDate(minutes, text);
    EXPECT_EQ(text, "06 Jun 1944");
    service.FormatTime(minutes, text);
    EXPECT_EQ(text, "06:30");
    service.FormatDateAndTime(minutes, text);
    EXPECT_EQ(text, "06 Jun 1944 06:30");
    EXPECT_EQ(service.FormatLong(minutes), "06:30, Tuesday 06 June 1944");
}

// Every day of the years a game can use, at two times of day: the fields go
// to minutes and back unchanged, days follow each other by 1440 minutes and
// the day of week turns over by one.
TEST(Win32DateTimeTest, EveryDayRoundTrips)
{
    const uint32_t lastDay = MinutesOf(2031, 12, 31) / 1440;
    FPDateTimeFields previous;
    service.MinutesToFields(0, previous);
    for (uint32_t day = 0; day <= lastDay; ++day) {
        for (const int minuteOfDay : {0, 1439}) {
            const auto minutes = static_cast<int32_t>(day * 1440 + static_cast<uint32_t>(minuteOfDay));
            FPDateTimeFields fields;
            service.MinutesToFields(minutes, fields);
            ASSERT_EQ(service.FieldsToMinutes(fields), static_cast<uint32_t>(minutes)) << "day " << day;
            ASSERT_EQ(fields.hour * 60 + fields.minute, minuteOfDay);
            if (minuteOfDay == 0 && day > 0) {
                ASSERT_EQ(fields.dayOfWeek, previous.dayOfWeek % 7 + 1) << "day " << day;
                const bool nextDayOfMonth = fields.day == previous.day + 1 && fields.month == previous.month;
                const bool nextMonth = fields.day == 1 && (fields.month == previous.month + 1 ||
                                                           (fields.month == 1 && previous.month == 12 &&
                                                            fields.year == previous.year + 1));
                ASSERT_TRUE(nextDayOfMonth || nextMonth) << "day " << day;
                previous = fields;
            }
        }
    }
}

TEST(Win32DateTimeTest, LeapDays)
{
    EXPECT_EQ(MinutesOf(1904, 3, 1) - MinutesOf(1904, 2, 28), 2u * 1440); // 1904 has 29 February
    EXPECT_EQ(MinutesOf(1905, 3, 1) - MinutesOf(1905, 2, 28), 1440u);
    EXPECT_EQ(MinutesOf(2000, 3, 1) - MinutesOf(2000, 2, 28), 2u * 1440); // divisible by 400
    EXPECT_EQ(MinutesOf(2100, 3, 1) - MinutesOf(2100, 2, 28), 1440u);     // divisible by 100 only
}

TEST(Win32DateTimeTest, FieldsOutOfRangeAreRefused)
{
    struct Case {
        const char* name;
        FPDateTimeFields fields;
    };
    const Case cases[] = {
        {"month 0", Win32Fields(1944, 0, 1)},
        {"month 13", Win32Fields(1944, 13, 1)},
        {"day 0", Win32Fields(1944, 6, 0)},
        {"day 32", Win32Fields(1944, 1, 32)},
        {"31 April", Win32Fields(1944, 4, 31)},
        {"29 February 1943", Win32Fields(1943, 2, 29)},
        {"29 February 2100", Win32Fields(2100, 2, 29)},
        {"hour 24", Win32Fields(1944, 6, 6, 24, 0)},
        {"hour -1", Win32Fields(1944, 6, 6, -1, 0)},
        {"minute 60", Win32Fields(1944, 6, 6, 6, 60)},
        {"minute -1", Win32Fields(1944, 6, 6, 6, -1)},
        {"before the base date", Win32Fields(1903, 12, 31, 23, 59)},
        {"negative year", Win32Fields(-5, 1, 1)},
        {"beyond 32 bits", Win32Fields(6000, 1, 1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(service.FieldsToMinutes(c.fields).has_value());
    }
    // The day of week is output only.
    FPDateTimeFields wrongWeekday = Win32Fields(1944, 6, 6);
    wrongWeekday.dayOfWeek = 99;
    EXPECT_EQ(service.FieldsToMinutes(wrongWeekday), kDDayDays * 1440);
}

TEST(Win32DateTimeTest, LastMinuteOfTheSignedCount)
{
    constexpr int32_t last = std::numeric_limits<int32_t>::max();
    FPDateTimeFields fields;
    service.MinutesToFields(last, fields);
    EXPECT_EQ(service.FieldsToMinutes(fields), static_cast<uint32_t>(last));
    fields.minute = static_cast<int16_t>(fields.minute + 1); // one minute later no longer fits
    if (fields.minute == 60)
        fields.minute = 0, fields.hour = static_cast<int16_t>(fields.hour + 1);
    EXPECT_FALSE(service.FieldsToMinutes(fields).has_value());
}

TEST(Win32DateTimeTest, MinutesWithoutACalendarDateGiveMinusOneFields)
{
    FPDateTimeFields fields;
    service.MinutesToFields(std::numeric_limits<int32_t>::min(), fields); // about 2180 BC
    EXPECT_EQ(fields, (FPDateTimeFields{-1, -1, -1, -1, -1, -1}));
    std::string text = "old";
    service.FormatDateAndTime(std::numeric_limits<int32_t>::min(), text);
    EXPECT_EQ(text, "");
}

struct ParseCase {
    const char* text;
    // Expected date (year 0 for no date) and time (-1 for no time) in the text.
    int year, month, day;
    int hour, minute;
};

// Texts with a date and perhaps a time.
const ParseCase kGoodTexts[] = {
    {"6/6/1944", 1944, 6, 6, -1, 0},
    {"06/06/1944 06:30", 1944, 6, 6, 6, 30},
    {"13/6/1944", 1944, 6, 13, -1, 0},              // day first
    {"6-6-1944", 1944, 6, 6, -1, 0},
    {"6.6.1944", 1944, 6, 6, -1, 0},
    {"6 6 1944", 1944, 6, 6, -1, 0},
    {"06 Jun 1944 06:30", 1944, 6, 6, 6, 30},      // the game's own date and time text
    {"6 june 1944", 1944, 6, 6, -1, 0},
    {"6-JUN-1944", 1944, 6, 6, -1, 0},
    {"17 Sept 1944", 1944, 9, 17, -1, 0},
    {"1944-06-06", 1944, 6, 6, -1, 0},              // a four-digit first field is the year
    {"1944/6/6 23:59", 1944, 6, 6, 23, 59},
    {"6/6/44", 1944, 6, 6, -1, 0},                  // two-digit years: 30-99 are 19xx
    {"1/1/29", 2029, 1, 1, -1, 0},                  // and 00-29 20xx
    {"1/1/30", 1930, 1, 1, -1, 0},
    {"  6/6/1944\t", 1944, 6, 6, -1, 0},
    {"6/6/1944, 18:00", 1944, 6, 6, 18, 0},
    {"18:00 6/6/1944", 1944, 6, 6, 18, 0},          // time first
    {"06:30, Tuesday 06 June 1944", 1944, 6, 6, 6, 30}, // the game's long text
    {"Tue 6 Jun 1944", 1944, 6, 6, -1, 0},
    {"6/6/1944 6:30:59", 1944, 6, 6, 6, 30},        // seconds are dropped
    {"6/6/1944 12:00 am", 1944, 6, 6, 0, 0},
    {"6/6/1944 12:00pm", 1944, 6, 6, 12, 0},
    {"6/6/1944 6 PM", 1944, 6, 6, 18, 0},
    {"29/2/1944", 1944, 2, 29, -1, 0},
    {"1/1/1904 00:00", 1904, 1, 1, 0, 0},
    {"31/12/2030 23:59", 2030, 12, 31, 23, 59},
    {"1/1/2031", 2031, 1, 1, -1, 0},                // parses; not a valid game year
};

TEST(Win32DateTimeTest, TextsThatParse)
{
    for (const ParseCase& c : kGoodTexts) {
        SCOPED_TRACE(c.text);
        const uint32_t midnight = MinutesOf(c.year, c.month, c.day);
        const uint32_t timeOfDay = c.hour < 0 ? 0 : static_cast<uint32_t>(c.hour * 60 + c.minute);
        EXPECT_EQ(service.ParseDate(c.text), midnight);
        EXPECT_EQ(service.ParseDateAndTime(c.text), midnight + timeOfDay);
        if (c.hour < 0)
            EXPECT_FALSE(service.ParseTime(c.text).has_value());
        else
            EXPECT_EQ(service.ParseTime(c.text), timeOfDay);
    }
}

TEST(Win32DateTimeTest, TimeOnlyTexts)
{
    struct Case {
        const char* text;
        uint32_t minutes;
    };
    const Case cases[] = {{"00:00", 0}, {"6:30", 390}, {"23:59", 1439}, {"12:01 am", 1}, {"11pm", 1380}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(service.ParseTime(c.text), c.minutes);
        EXPECT_TRUE(service.IsValidTime(c.text));
        // No date: neither a date nor a date and time.
        EXPECT_FALSE(service.ParseDate(c.text).has_value());
        EXPECT_FALSE(service.ParseDateAndTime(c.text).has_value());
        EXPECT_FALSE(service.IsValidDateAndTime(c.text));
    }
}

TEST(Win32DateTimeTest, TextsThatAreRefused)
{
    const char* const texts[] = {
        "",
        "   ",
        "hello",
        "32/1/1944",          // no day 32
        "31/4/1944",          // April has 30 days
        "29/2/1943",          // not a leap year
        "0/1/1944",
        "1/13/1944",          // month 13 is refused, never read month first
        "6/13/1944",
        "6/6",                // no year
        "6/6/944",            // three-digit year
        "6/6/19444",
        "6/6-1944",           // mixed separators
        "6//6/1944",
        "Jun 6 1944",         // month first
        "6 Juin 1944",
        "6/6/1944 25:00",
        "6/6/1944 24:00",
        "6/6/1944 12:60",
        "6/6/1944 12:5",      // minutes take two digits
        "6/6/1944 12:00:60",
        "6/6/1944 13:00 pm",
        "6/6/1944 0 am",
        "6/6/1944 6",         // an hour alone needs am or pm
        "6/6/1944 12:00 xm",
        "6/6/1944 6/6/1944",  // two dates
        "12:00 13:00",        // two times
        "6/6/1944,",
        "6/6/1944 18:00 x",
        "6/6/194418:00",
        "Monday 6 June 1944", // 6 June 1944 was a Tuesday
        "Tuesday",
        "6/6/1944\n",
        "-6/6/1944",
        "1/1/1903",           // before the base date
        "1/1/9999",           // beyond a 32-bit count of minutes
    };
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(service.ParseDateAndTime(text).has_value());
        EXPECT_FALSE(service.ParseDate(text).has_value());
        EXPECT_FALSE(service.IsValidDateAndTime(text));
        EXPECT_FALSE(service.IsValidDate(text));
    }
    // An embedded zero character is no blank.
    EXPECT_FALSE(service.ParseDateAndTime(std::string_view("6/6/1944\0", 9)).has_value());
    EXPECT_FALSE(service.IsValidTime("25:00"));
    EXPECT_FALSE(service.IsValidTime("6/6/1944"));
}

TEST(Win32DateTimeTest, ValidityHoldsTheYearTo1904Through2030)
{
    EXPECT_TRUE(service.IsValidDate("31/12/2030"));
    EXPECT_FALSE(service.IsValidDate("1/1/2031"));
    EXPECT_FALSE(service.IsValidDate("31/12/1903"));
    EXPECT_TRUE(service.IsValidDate("1/1/1904"));
    EXPECT_TRUE(service.IsValidDateAndTime("31/12/2030 23:59"));
    EXPECT_FALSE(service.IsValidDateAndTime("1/1/2031 00:00"));
    EXPECT_TRUE(service.IsValidDate("6/6/1944 06:30")); // a time is allowed and ignored
    EXPECT_TRUE(service.IsValidTime("06 Jun 1944 06:30"));
}

// Every text the service writes for a game year reads back to the same minute.
TEST(Win32DateTimeTest, OwnTextsReadBack)
{
    std::mt19937 generator(1944);
    std::uniform_int_distribution<int32_t> anyMinute(0, static_cast<int32_t>(MinutesOf(2030, 12, 31, 23, 59)));
    for (int i = 0; i < 2000; ++i) {
        const int32_t minutes = anyMinute(generator);
        std::string text;
        service.FormatDateAndTime(minutes, text);
        EXPECT_EQ(service.ParseDateAndTime(text), static_cast<uint32_t>(minutes)) << text;
        EXPECT_TRUE(service.IsValidDateAndTime(text)) << text;
        EXPECT_EQ(service.ParseDateAndTime(service.FormatLong(minutes)), static_cast<uint32_t>(minutes)) << text;
    }
}

// Bytes of any kind are refused or read, never anything worse.
TEST(Win32DateTimeTest, ArbitraryBytesAreHandled)
{
    std::mt19937 generator(6061944);
    const std::string alphabet = "0123456789/-.: ,\tapmAPMJunSeptDecTuesday\0\xff";
    std::uniform_int_distribution<size_t> pick(0, alphabet.size() - 1);
    std::uniform_int_distribution<int> length(0, 24);
    for (int i = 0; i < 20000; ++i) {
        std::string text;
        for (int n = length(generator); n > 0; --n)
            text.push_back(alphabet[pick(generator)]);
        const std::optional<uint32_t> minutes = service.ParseDateAndTime(text);
        if (minutes) {
            EXPECT_LE(*minutes, static_cast<uint32_t>(std::numeric_limits<int32_t>::max())) << text;
        }
        const std::optional<uint32_t> time = service.ParseTime(text);
        if (time) {
            EXPECT_LT(*time, 1440u) << text;
        }
        service.IsValidDate(text);
    }
}

} // namespace
