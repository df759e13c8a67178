/*
 * Converts between calendar dates, typed texts and a signed 32-bit count of minutes since midnight
 * on 1 January 1904. FromGameMinutes turns a count into a Moment, from which the fields and
 * formatted texts are taken; a TextReader turns a text into a date and a time, which ToGameMinutes
 * makes into a count. IsCalendarDate must pass before ToDays is called. Failure shows as an empty
 * optional, an empty text or fields of -1.
 */
#include "foundation/Win32DateTime.h"

#include <array>
#include <chrono>
#include <cstdio>
#include <limits>

namespace {

namespace chr = std::chrono;

constexpr int64_t kMinutesPerDay = 1440;

// The calendar the service can name at all, as the desktop date type could.
constexpr int kCalendarFirstYear = 100;
constexpr int kCalendarLastYear = 9999;

// The years a scenario may be set in: what the validity tests accept.
constexpr int kGameFirstYear = 1904;
constexpr int kGameLastYear = 2030;

// Two-digit years below this are 20xx, the rest 19xx.
constexpr int kTwoDigitYearPivot = 30;

constexpr int kMaxWordLength = 16;

constexpr chr::sys_days kBaseDay{chr::year{1904} / chr::January / 1};

constexpr std::array<const char*, 12> kMonthNames = {
    "January", "February", "March",     "April",   "May",      "June",
    "July",    "August",   "September", "October", "November", "December"};

constexpr std::array<const char*, 7> kDayNames = {
    "Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};

struct CivilDate {
    int year = 0;
    int month = 0;
    int day = 0;
};

struct ClockTime {
    int hour = 0;
    int minute = 0;
};

struct Moment {
    CivilDate date;
    ClockTime time;
    int dayOfWeek = 0; // 0 = Sunday
};

// The range tests come first because chr::month and chr::day hold only small unsigned values, and
// a number such as 257 would not survive the conversion. Then ok() rejects days the month lacks:
// 29 February passes in 1944 but not in 1943.
bool IsCalendarDate(const CivilDate& date)
{
    if (date.year < kCalendarFirstYear || date.year > kCalendarLastYear)
        return false;
    if (date.month < 1 || date.month > 12 || date.day < 1 || date.day > 31)
        return false;
    const chr::year_month_day ymd{chr::year{date.year}, chr::month{static_cast<unsigned>(date.month)},
                                  chr::day{static_cast<unsigned>(date.day)}};
    return ymd.ok();
}

bool IsClockTime(const ClockTime& time)
{
    return time.hour >= 0 && time.hour <= 23 && time.minute >= 0 && time.minute <= 59;
}

// The date must have passed IsCalendarDate: a day the month lacks would quietly roll on, 30
// February 1944 becoming 1 March.
chr::sys_days ToDays(const CivilDate& date)
{
    return chr::sys_days{chr::year{date.year} / chr::month{static_cast<unsigned>(date.month)} /
                         chr::day{static_cast<unsigned>(date.day)}};
}

int DayOfWeek(chr::sys_days day)
{
    return static_cast<int>(chr::weekday{day}.c_encoding());
}

// Minutes of a checked calendar date and clock time, or nothing when the
// moment lies before the base date or beyond a signed 32-bit count.
std::optional<uint32_t> ToGameMinutes(const CivilDate& date, const ClockTime& time)
{
    const int64_t days = (ToDays(date) - kBaseDay).count();
    // For 2 January 1904 at 01:05, one day gives 1440, and 60 and 5 more make 1505.
    const int64_t minutes = days * kMinutesPerDay + time.hour * 60 + time.minute;
    // The upper bound falls in the year 5987, so dates from 5988 on pass the calendar test yet
    // have no count.
    if (minutes < 0 || minutes > std::numeric_limits<int32_t>::max())
        return std::nullopt;
    return static_cast<uint32_t>(minutes);
}

// Negative counts are accepted here and name moments before 1904, which ToGameMinutes would refuse
// to turn back into a count. Nothing is returned when the year falls below 100.
std::optional<Moment> FromGameMinutes(int32_t minutes)
{
    int64_t days = minutes / kMinutesPerDay;
    int64_t minuteOfDay = minutes % kMinutesPerDay;
    // Division truncates toward zero, so a negative remainder borrows a day: -1 gives day 0 and
    // minute -1, which become day -1 and minute 1439, that is 31 December 1903 at 23:59.
    if (minuteOfDay < 0) {
        minuteOfDay += kMinutesPerDay;
        --days;
    }
    const chr::sys_days day = kBaseDay + chr::days{days};
    const chr::year_month_day ymd{day};
    Moment moment;
    moment.date.year = static_cast<int>(ymd.year());
    moment.date.month = static_cast<int>(static_cast<unsigned>(ymd.month()));
    moment.date.day = static_cast<int>(static_cast<unsigned>(ymd.day()));
    if (moment.date.year < kCalendarFirstYear || moment.date.year > kCalendarLastYear)
        return std::nullopt;
    moment.time.hour = static_cast<int>(minuteOfDay / 60);
    moment.time.minute = static_cast<int>(minuteOfDay % 60);
    moment.dayOfWeek = DayOfWeek(day);
    return moment;
}

bool IsGameYear(int year)
{
    return year >= kGameFirstYear && year <= kGameLastYear;
}

char LowerAscii(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool IsLetter(char c)
{
    const char lower = LowerAscii(c);
    return lower >= 'a' && lower <= 'z';
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

// A lower-case word names an English name when it is the whole name or its
// first three letters.
bool NamesWord(std::string_view word, std::string_view name)
{
    if (word.size() != name.size() && word.size() != 3)
        return false;
    if (word.size() > name.size())
        return false;
    for (size_t i = 0; i < word.size(); ++i) {
        if (word[i] != LowerAscii(name[i]))
            return false;
    }
    return true;
}

// One pass over a typed text by the grammar in Win32DateTime.h.
class TextReader {
public:
    struct Result {
        std::optional<CivilDate> date;
        std::optional<ClockTime> time;
    };

    explicit TextReader(std::string_view text) : text_(text) {}

    // Reads one or two items in either order. At each item a date is tried first, then a time from
    // the same position: "6 pm" fails as a date at its month word, then reads as a time. A kind
    // already found is not tried again, so two dates or two times fail.
    std::optional<Result> Read()
    {
        Result result;
        SkipBlanks();
        for (int item = 0; item < 2; ++item) {
            if (item == 1) {
                // The second item needs blanks or a comma before it. Blanks at the very end are
                // merely trailing and end the loop, but a comma with nothing after it fails the
                // text.
                const bool blanks = SkipBlanks();
                const bool comma = Consume(',');
                if (comma)
                    SkipBlanks();
                if (AtEnd()) {
                    if (comma)
                        return std::nullopt;
                    break;
                }
                if (!blanks && !comma)
                    return std::nullopt;
            }
            const size_t start = pos_;
            CivilDate date;
            ClockTime time;
            if (!result.date && ReadDate(date)) {
                result.date = date;
                continue;
            }
            // A failed ReadDate may have moved past several fields, so the time must start again
            // at the item's first character.
            pos_ = start;
            if (!result.time && ReadTime(time)) {
                result.time = time;
                continue;
            }
            return std::nullopt;
        }
        SkipBlanks();
        if (!AtEnd())
            return std::nullopt;
        return result;
    }

private:
    bool AtEnd() const { return pos_ >= text_.size(); }
    char Peek() const { return AtEnd() ? '\0' : text_[pos_]; }

    bool Consume(char c)
    {
        if (AtEnd() || text_[pos_] != c)
            return false;
        ++pos_;
        return true;
    }

    bool SkipBlanks()
    {
        const size_t start = pos_;
        while (!AtEnd() && IsBlank(text_[pos_]))
            ++pos_;
        return pos_ != start;
    }

    // A run of digits; fails when the run is shorter or longer than allowed.
    bool ReadNumber(int minDigits, int maxDigits, int& value, int& digits)
    {
        value = 0;
        digits = 0;
        // The whole run is consumed even when too long, so "19445" fails instead of being read as
        // 1944 and a stray 5. Digits past the maximum are counted but not added, which keeps value
        // from overflowing.
        while (!AtEnd() && IsDigit(text_[pos_])) {
            if (digits < maxDigits)
                value = value * 10 + (text_[pos_] - '0');
            ++digits;
            ++pos_;
        }
        return digits >= minDigits && digits <= maxDigits;
    }

    // A run of letters in lower case; an over-long run names nothing.
    bool ReadWord(std::string& word)
    {
        word.clear();
        while (!AtEnd() && IsLetter(text_[pos_])) {
            // Storing stops one letter past the limit, enough for the final test to tell an
            // over-long word from one of exactly sixteen letters.
            if (word.size() <= kMaxWordLength)
                word.push_back(LowerAscii(text_[pos_]));
            ++pos_;
        }
        return !word.empty() && word.size() <= kMaxWordLength;
    }

    // One date separator: '/', '-', '.', or a run of blanks (given as ' ').
    bool ReadSeparator(char& separator)
    {
        const char c = Peek();
        if (c == '/' || c == '-' || c == '.') {
            ++pos_;
            separator = c;
            return true;
        }
        if (SkipBlanks()) {
            separator = ' ';
            return true;
        }
        return false;
    }

    // Both separators must agree, so "6/6-1944" fails. Runs of blanks agree whatever their
    // lengths, as ReadSeparator reports each run as one ' '.
    bool ReadSameSeparator(char separator)
    {
        char second = '\0';
        return ReadSeparator(second) && second == separator;
    }

    bool ReadMonth(int& month)
    {
        int digits = 0;
        if (IsDigit(Peek()))
            return ReadNumber(1, 2, month, digits);
        std::string word;
        if (!ReadWord(word))
            return false;
        for (size_t i = 0; i < kMonthNames.size(); ++i) {
            if (NamesWord(word, kMonthNames[i])) {
                month = static_cast<int>(i) + 1;
                return true;
            }
        }
        if (word == "sept") {
            month = 9;
            return true;
        }
        return false;
    }

    bool ReadYear(int& year)
    {
        int digits = 0;
        if (!ReadNumber(2, 4, year, digits) || digits == 3)
            return false;
        // 44 becomes 1944, 29 becomes 2029 and 30 becomes 1930. Four digits are taken as they
        // stand, so "0044" stays 44 and later fails the calendar test.
        if (digits == 2)
            year += year < kTwoDigitYearPivot ? 2000 : 1900;
        return true;
    }

    // An optional leading day name; -1 when there is none.
    bool ReadWeekday(int& weekday)
    {
        weekday = -1;
        if (!IsLetter(Peek()))
            return true;
        std::string word;
        if (!ReadWord(word))
            return false;
        for (size_t i = 0; i < kDayNames.size(); ++i) {
            if (NamesWord(word, kDayNames[i]))
                weekday = static_cast<int>(i);
        }
        if (weekday < 0)
            return false;
        const bool blanks = SkipBlanks();
        const bool comma = Consume(',');
        if (comma)
            SkipBlanks();
        return blanks || comma;
    }

    // The length of the first number picks the order: four digits start a year-first date such as
    // 1944-06-06, while one or two start a day-first date, whose month may be a word. On failure
    // the date may be half filled and pos_ moved, so Read drops the one and restores the other.
    bool ReadDate(CivilDate& date)
    {
        int weekday = -1;
        if (!ReadWeekday(weekday))
            return false;
        int first = 0;
        int firstDigits = 0;
        if (!ReadNumber(1, 4, first, firstDigits) || firstDigits == 3)
            return false;
        char separator = '\0';
        if (!ReadSeparator(separator))
            return false;
        if (firstDigits == 4) {
            int digits = 0;
            date.year = first;
            if (!ReadNumber(1, 2, date.month, digits) || !ReadSameSeparator(separator) ||
                !ReadNumber(1, 2, date.day, digits))
                return false;
        } else {
            date.day = first;
            if (!ReadMonth(date.month) || !ReadSameSeparator(separator) || !ReadYear(date.year))
                return false;
        }
        if (!IsCalendarDate(date))
            return false;
        // The weekday is compared last because ToDays needs a checked date. "Tue 6 June 1944"
        // passes, as that day was a Tuesday; "Mon" in its place fails.
        return weekday < 0 || weekday == DayOfWeek(ToDays(date));
    }

    // A lone number is no time: it needs minutes or an am/pm word, so "18:30" and "6 pm" read but
    // "18" does not.
    bool ReadTime(ClockTime& time)
    {
        int digits = 0;
        if (!ReadNumber(1, 2, time.hour, digits))
            return false;
        bool hasMinutes = false;
        if (Consume(':')) {
            hasMinutes = true;
            if (!ReadNumber(2, 2, time.minute, digits))
                return false;
            if (Consume(':')) {
                int second = 0;
                if (!ReadNumber(2, 2, second, digits) || second > 59)
                    return false;
            }
        } else {
            time.minute = 0;
        }
        // The blanks belong to the time only if a word follows. In "18:30 6/6/1944" they must be
        // given back, since Read demands a separator before the second item.
        const size_t beforeSuffix = pos_;
        SkipBlanks();
        int afternoon = -1;
        if (IsLetter(Peek())) {
            std::string word;
            if (ReadWord(word) && (word == "am" || word == "pm"))
                afternoon = word == "pm" ? 1 : 0;
            else
                return false;
        } else {
            pos_ = beforeSuffix;
        }
        if (afternoon < 0)
            return hasMinutes && IsClockTime(time);
        // Tested before the fold below, where 13 % 12 would turn "13 pm" into 13:00.
        if (time.hour < 1 || time.hour > 12)
            return false;
        // Twelve counts as zero: 12 am gives 0, 12 pm gives 12 and 3 pm gives 15.
        time.hour = time.hour % 12 + (afternoon == 1 ? 12 : 0);
        return IsClockTime(time);
    }

    // Only a view: the caller's text must outlive the reader, as it does in ReadText, where the
    // reader is a temporary.
    std::string_view text_;
    size_t pos_ = 0;
};

std::optional<TextReader::Result> ReadText(std::string_view text)
{
    return TextReader(text).Read();
}

// snprintf returns the length it wanted, which may exceed the buffer, so the length is capped at
// 95 before use. Strings must be passed as const char*, since the values go through C varargs.
void Format(std::string& text, const char* format, auto... values)
{
    char buffer[96];
    const int length = std::snprintf(buffer, sizeof buffer, format, values...);
    if (length < 0) {
        text.clear();
        return;
    }
    text.assign(buffer, static_cast<size_t>(length) < sizeof buffer ? static_cast<size_t>(length)
                                                                    : sizeof buffer - 1);
}

std::string ShortMonth(int month)
{
    return std::string(kMonthNames[static_cast<size_t>(month - 1)], 3);
}

} // namespace

std::optional<uint32_t> Win32DateTime::FieldsToMinutes(const FPDateTimeFields& fields) const
{
    const CivilDate date{fields.year, fields.month, fields.day};
    const ClockTime time{fields.hour, fields.minute};
    if (!IsCalendarDate(date) || !IsClockTime(time))
        return std::nullopt;
    return ToGameMinutes(date, time);
}

void Win32DateTime::MinutesToFields(int32_t minutes, FPDateTimeFields& fields) const
{
    const std::optional<Moment> moment = FromGameMinutes(minutes);
    if (!moment) {
        // The year -1 also makes FieldsToMinutes refuse these fields if they are passed back.
        fields = FPDateTimeFields{-1, -1, -1, -1, -1, -1};
        return;
    }
    fields.year = static_cast<int16_t>(moment->date.year);
    fields.month = static_cast<int16_t>(moment->date.month);
    fields.day = static_cast<int16_t>(moment->date.day);
    fields.hour = static_cast<int16_t>(moment->time.hour);
    fields.minute = static_cast<int16_t>(moment->time.minute);
    // The fields number the days from 1 for Sunday, while Moment starts at 0.
    fields.dayOfWeek = static_cast<int16_t>(moment->dayOfWeek + 1);
}

void Win32DateTime::FormatDate(int32_t minutes, std::string& text) const
{
    const std::optional<Moment> moment = FromGameMinutes(minutes);
    if (!moment) {
        text.clear();
        return;
    }
    // The temporary string from ShortMonth lives until the whole call ends, so its c_str() stays
    // valid inside Format. 6 June 1944 gives "06 Jun 1944".
    Format(text, "%02d %s %d", moment->date.day, ShortMonth(moment->date.month).c_str(), moment->date.year);
}

void Win32DateTime::FormatTime(int32_t minutes, std::string& text) const
{
    const std::optional<Moment> moment = FromGameMinutes(minutes);
    if (!moment) {
        text.clear();
        return;
    }
    Format(text, "%02d:%02d", moment->time.hour, moment->time.minute);
}

void Win32DateTime::FormatDateAndTime(int32_t minutes, std::string& text) const
{
    const std::optional<Moment> moment = FromGameMinutes(minutes);
    if (!moment) {
        text.clear();
        return;
    }
    Format(text, "%02d %s %d %02d:%02d", moment->date.day, ShortMonth(moment->date.month).c_str(),
           moment->date.year, moment->time.hour, moment->time.minute);
}

std::string Win32DateTime::FormatLong(int32_t minutes) const
{
    std::string text;
    const std::optional<Moment> moment = FromGameMinutes(minutes);
    if (!moment)
        return text;
    Format(text, "%02d:%02d, %s %02d %s %d", moment->time.hour, moment->time.minute,
           kDayNames[static_cast<size_t>(moment->dayOfWeek)], moment->date.day,
           kMonthNames[static_cast<size_t>(moment->date.month - 1)], moment->date.year);
    return text;
}

// A time in the text must be well formed but is then dropped, so the result is midnight: "2/1/1904
// 01:05" gives 1440.
std::optional<uint32_t> Win32DateTime::ParseDate(std::string_view text) const
{
    const std::optional<TextReader::Result> result = ReadText(text);
    if (!result || !result->date)
        return std::nullopt;
    return ToGameMinutes(*result->date, ClockTime{});
}

// Gives minutes since midnight, 0 to 1439, not a count from the base day; a date in the text is
// read and dropped.
std::optional<uint32_t> Win32DateTime::ParseTime(std::string_view text) const
{
    const std::optional<TextReader::Result> result = ReadText(text);
    if (!result || !result->time)
        return std::nullopt;
    return static_cast<uint32_t>(result->time->hour * 60 + result->time->minute);
}

std::optional<uint32_t> Win32DateTime::ParseDateAndTime(std::string_view text) const
{
    const std::optional<TextReader::Result> result = ReadText(text);
    if (!result || !result->date)
        return std::nullopt;
    return ToGameMinutes(*result->date, result->time.value_or(ClockTime{}));
}

// Stricter than ParseDate: 1 January 2050 parses to a count yet is not valid, as its year lies
// beyond 2030.
bool Win32DateTime::IsValidDate(std::string_view text) const
{
    const std::optional<TextReader::Result> result = ReadText(text);
    return result && result->date && IsGameYear(result->date->year);
}

bool Win32DateTime::IsValidTime(std::string_view text) const
{
    return ParseTime(text).has_value();
}

// The date test serves here too, because it reads the whole text and leaves the time optional,
// just as ParseDateAndTime does.
bool Win32DateTime::IsValidDateAndTime(std::string_view text) const
{
    return IsValidDate(text);
}
