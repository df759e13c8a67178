#include "foundation/FPDateTime.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ValueTestArchive.h"

namespace {

// 6 June 1944 06:30 in minutes since the base date.
constexpr int kDDayMorning = (40 * 365 + 10 + 152 + 5) * 1440 + 6 * 60 + 30;

// Takes plain ints so that callers need no casts, and leaves the sixth field, the weekday, at its
// default.
FPDateTimeFields Fields(int year, int month, int day, int hour, int minute)
{
    FPDateTimeFields fields;
    fields.year = static_cast<int16_t>(year);
    fields.month = static_cast<int16_t>(month);
    fields.day = static_cast<int16_t>(day);
    fields.hour = static_cast<int16_t>(hour);
    fields.minute = static_cast<int16_t>(minute);
    return fields;
}

TEST(FPDateTimeTest, UnsetSortsAfterEverySetTime)
{
    const FPDateTime unset;
    EXPECT_FALSE(unset.IsSet());
    EXPECT_EQ(unset.GetMinutes(), 0xFFFFFFFFu);
    EXPECT_EQ(unset, FPDateTime());
    EXPECT_GT(unset, FPDateTime(0));
    EXPECT_GT(unset, FPDateTime(0x7FFFFFFF));
    // The cast gives -2, yet as unsigned minutes this is the largest value that still counts as
    // set, one below unset.
    EXPECT_GT(unset, FPDateTime(static_cast<int>(0xFFFFFFFEu)));
    EXPECT_EQ(FPZeroDateTime, FPDateTime(0));

    // Two unset times are included to show that they compare equal and both end up last.
    std::vector<FPDateTime> times = {FPDateTime(), FPDateTime(500), FPDateTime(), FPDateTime(0), FPDateTime(kDDayMorning)};
    std::sort(times.begin(), times.end());
    EXPECT_EQ(times, (std::vector<FPDateTime>{FPDateTime(0), FPDateTime(500), FPDateTime(kDDayMorning), FPDateTime(),
                                              FPDateTime()}));
}

TEST(FPDateTimeTest, ArithmeticWithDurations)
{
    FPDateTime t(1000);
    EXPECT_EQ((t + FPDuration(0, 1, 0)).GetMinutes(), 1060u);
    EXPECT_EQ((t - FPDuration(1000)).GetMinutes(), 0u);
    t += FPDuration(1, 0, 0);
    // One day is 1440 minutes, so 1000 becomes 2440.
    EXPECT_EQ(t.GetMinutes(), 2440u);
    t -= FPDuration(40);
    EXPECT_EQ(t.GetMinutes(), 2400u);
    // Subtracting a time from a time gives a duration: 2400 - 400 = 2000.
    EXPECT_EQ((t - FPDateTime(400)).GetMinutes(), 2000u);
    // A later time subtracted wraps to a duration longer than any real one.
    EXPECT_GT(FPDateTime(400) - t, FPMaximumDuration);
    // Adding to an unset time wraps like any other.
    EXPECT_EQ((FPDateTime() + FPDuration(1)).GetMinutes(), 0u);
}

TEST(FPDateTimeTest, CalendarFields)
{
    // The constant adds up as 40 years of 365 days, 10 leap days from 1904 to 1940, 152 days from
    // January to May of a leap year, and 5 days to reach the 6th. That is 14767 days, or 21264480
    // minutes, plus 390 for 06:30.
    const FPDateTime t(kDDayMorning);
    FPDateTimeFields fields;
    t.GetFields(fields);
    // The last field is the weekday: 3 is Tuesday, so Sunday counts as 1.
    EXPECT_EQ(fields, (FPDateTimeFields{1944, 6, 6, 6, 30, 3}));
    EXPECT_EQ(t.GetHour(), 6);
    EXPECT_EQ(FPDateTime::FromDateFields(Fields(1944, 6, 6, 6, 30)), t);
    // Midnight of a day: the hour and minute zeroed.
    EXPECT_EQ(FPDateTime::FromDateFields(Fields(1944, 6, 6, 0, 0)).GetMinutes(),
              static_cast<uint32_t>(kDDayMorning - 390));
}

TEST(FPDateTimeTest, FieldsOutOfRangeChangeNothing)
{
    FPDateTime t(kDDayMorning);
    // 1944 is a leap year, but February still ends at 29. Hour 24 is refused as well, and a
    // refused call leaves the old time in place.
    EXPECT_FALSE(t.SetFields(Fields(1944, 2, 30, 0, 0)));
    EXPECT_FALSE(t.SetFields(Fields(1944, 6, 6, 24, 0)));
    EXPECT_EQ(t.GetMinutes(), static_cast<uint32_t>(kDDayMorning));
    // The static form has no old time to keep, so it reports bad fields by returning an unset
    // time.
    EXPECT_FALSE(FPDateTime::FromDateFields(Fields(1944, 13, 1, 0, 0)).IsSet());
    // One day after the base date, hence 1440 minutes.
    EXPECT_TRUE(t.SetFields(Fields(1904, 1, 2, 0, 0)));
    EXPECT_EQ(t.GetMinutes(), 1440u);
}

TEST(FPDateTimeTest, Texts)
{
    const FPDateTime t(kDDayMorning);
    std::string text;
    t.GetDateTimeText(text);
    EXPECT_EQ(text, "06 Jun 1944 06:30");
    t.GetLongText(text);
    EXPECT_EQ(text, "06:30, Tuesday 06 June 1944");
    t.GetTimeText(text);
    EXPECT_EQ(text, "06:30");
    // The service takes signed minutes, so unset arrives as -1 and prints as the minute before the
    // base date. Callers that must not show this have to test IsSet first.
    EXPECT_EQ(FPDateTime().GetDateTimeText(), "31 Dec 1903 23:59");

    // The shared form is overwritten by the next call.
    const std::string& shared = t.GetDateTimeText();
    // The name is bound by reference, so the check after the next call sees the new text without
    // another assignment.
    EXPECT_EQ(shared, "06 Jun 1944 06:30");
    FPZeroDateTime.GetDateTimeText();
    EXPECT_EQ(shared, "01 Jan 1904 00:00");
}

TEST(FPDateTimeTest, ReadFromText)
{
    FPDateTime t;
    EXPECT_TRUE(FPDateTime::IsValidText("06 Jun 1944 06:30"));
    EXPECT_TRUE(t.SetFromText("06 Jun 1944 06:30"));
    EXPECT_EQ(t.GetMinutes(), static_cast<uint32_t>(kDDayMorning));

    // A bad text is refused and the time kept.
    for (const char* bad : {"", "06 Jun 1944 25:00", "31/2/1944", "not a date"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(FPDateTime::IsValidText(bad));
        EXPECT_FALSE(t.SetFromText(bad));
        // The loop never resets t, so a bad text that changed it would also show up in the later
        // rounds.
        EXPECT_EQ(t.GetMinutes(), static_cast<uint32_t>(kDDayMorning));
    }
    // Validity is narrower than readability: SetFromText accepts this date, so a caller that needs
    // the scenario range must ask IsValidText as well.
    EXPECT_FALSE(FPDateTime::IsValidText("1/1/2031"));
    EXPECT_TRUE(t.SetFromText("1/1/2031")); // reads, though no scenario may use it
}

// A stand-in service shows that every calendar operation goes through the
// installed one.
class FixedDateService final : public FPDateTimeImp {
public:
    // Answers are constants unlike anything the built-in calendar would give for the same input,
    // so a result shows which service was asked.
    std::optional<uint32_t> FieldsToMinutes(const FPDateTimeFields&) const override { return 42; }
    void MinutesToFields(int32_t minutes, FPDateTimeFields& fields) const override
    {
        // The hour is the low four bits of the minutes, which shows that the caller's value is
        // passed on: 0x23 gives 3.
        fields = FPDateTimeFields{2000, 1, 1, static_cast<int16_t>(minutes & 0xF), 0, 1};
    }
    void FormatDate(int32_t, std::string& text) const override { text = "date"; }
    void FormatTime(int32_t, std::string& text) const override { text = "time"; }
    void FormatDateAndTime(int32_t, std::string& text) const override { text = "date and time"; }
    std::string FormatLong(int32_t) const override { return "long"; }
    // The separate date and time parsers fail, so the 7 seen in the test can only come from the
    // combined one.
    std::optional<uint32_t> ParseDate(std::string_view) const override { return std::nullopt; }
    std::optional<uint32_t> ParseTime(std::string_view) const override { return std::nullopt; }
    std::optional<uint32_t> ParseDateAndTime(std::string_view) const override { return 7; }
    bool IsValidDate(std::string_view) const override { return false; }
    bool IsValidTime(std::string_view) const override { return false; }
    bool IsValidDateAndTime(std::string_view) const override { return true; }
};

// Installs a service for one test and puts the built-in one back after it.
class InstalledService {
public:
    // Only the address is handed over, so the service must outlive this object.
    explicit InstalledService(const FPDateTimeImp& service) { SetDateTimeService(&service); }
    ~InstalledService() { SetDateTimeService(nullptr); }
    // A copy would restore the built-in service when it was destroyed, while the first object was
    // still in use.
    InstalledService(const InstalledService&) = delete;
    InstalledService& operator=(const InstalledService&) = delete;
};

TEST(FPDateTimeTest, GoesThroughTheInstalledService)
{
    // Declared outside the block so that it is destroyed after the guard that uninstalls it.
    const FixedDateService fixed;
    {
        const InstalledService installed(fixed);
        FPDateTime t(0x23);
        std::string text;
        t.GetLongText(text);
        EXPECT_EQ(text, "long");
        t.GetTimeText(text);
        EXPECT_EQ(text, "time");
        EXPECT_EQ(t.GetDateTimeText(), "date and time");
        EXPECT_EQ(t.GetHour(), 3);
        EXPECT_TRUE(FPDateTime::IsValidText("anything"));
        EXPECT_TRUE(t.SetFromText("anything"));
        EXPECT_EQ(t.GetMinutes(), 7u);
        EXPECT_EQ(FPDateTime::FromDateFields(FPDateTimeFields{}).GetMinutes(), 42u);
    }
    // The block has ended, so the built-in calendar must be answering again.
    EXPECT_EQ(FPZeroDateTime.GetDateTimeText(), "01 Jan 1904 00:00");
}

TEST(FPDateTimeTest, StoredAsOneInt32)
{
    ValueTestArchive store;
    FPDateTime unset;
    // Serialize works in both directions: the archive made without bytes collects them, and the
    // one made from bytes reads them back in the same order.
    unset.Serialize(store);
    FPDateTime t(kDDayMorning);
    t.Serialize(store);
    EXPECT_EQ(store.Bytes().size(), 8u);
    EXPECT_EQ(std::vector<uint8_t>(store.Bytes().begin(), store.Bytes().begin() + 4),
              (std::vector<uint8_t>{0xFF, 0xFF, 0xFF, 0xFF}));

    ValueTestArchive load(store.Bytes());
    // Starts as a set time so that loading the unset value has something to overwrite.
    FPDateTime first(5);
    FPDateTime second;
    first.Serialize(load);
    second.Serialize(load);
    EXPECT_FALSE(first.IsSet());
    EXPECT_EQ(second, t);
    EXPECT_FALSE(load.HasFailed());
}

} // namespace
