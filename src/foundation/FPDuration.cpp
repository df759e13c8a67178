/*
 * Converts durations to and from text and passes them through archives. Both output forms split
 * one total into days, leftover hours and leftover minutes; reading goes the other way and picks
 * the units by how many numbers it found. Clock text read back gives the same duration.
 */
#include "foundation/FPDuration.h"

#include <cstdio>
#include <limits>

#include "pod/CPodArchive.h"

namespace {

const char* Plural(uint32_t count)
{
    return count == 1 ? "" : "s";
}

void AppendFormatted(std::string& text, const char* format, uint32_t value, const char* suffix)
{
    char buffer[48];
    const int length = std::snprintf(buffer, sizeof buffer, format, value, suffix);
    // snprintf returns the length the whole text needs, not what it wrote, so a cut text is
    // appended only up to the 47 characters the buffer holds.
    if (length > 0)
        text.append(buffer, static_cast<size_t>(length) < sizeof buffer ? static_cast<size_t>(length)
                                                                        : sizeof buffer - 1);
}

} // namespace

void FPDuration::GetText(std::string& text) const
{
    const uint32_t days = GetDays();
    // GetHours and GetMinutes are totals, so only the remainder is shown: 2945 minutes is 2 days,
    // 49 % 24 = 1 hour and 2945 % 60 = 5 minutes.
    const uint32_t hours = GetHours() % 24;
    const uint32_t minutes = GetMinutes() % 60;
    text.clear();
    AppendFormatted(text, "%u day%s", days, Plural(days));
    if (hours != 0)
        AppendFormatted(text, ", %u hour%s", hours, Plural(hours));
    if (minutes != 0)
        AppendFormatted(text, ", %u minute%s", minutes, Plural(minutes));
}

void FPDuration::GetClockText(std::string& text) const
{
    char buffer[32];
    const int length = std::snprintf(buffer, sizeof buffer, "%02u:%02u:%02u", GetDays(), GetHours() % 24,
                                     GetMinutes() % 60);
    text.assign(buffer, length > 0 ? static_cast<size_t>(length) : 0);
}

const std::string& FPDuration::GetClockText() const
{
    // Per thread, so that a caller off the interface thread cannot race it.
    thread_local std::string text;
    GetClockText(text);
    return text;
}

void FPDuration::SetFromText(std::string_view text)
{
    // A number too long for an int is held at the int's maximum.
    constexpr int64_t kLargest = std::numeric_limits<int>::max();
    int numbers[3] = {0, 0, 0};
    int count = 0;
    int64_t value = 0;
    // The end of the text (or a zero character in it) ends the last number.
    for (size_t i = 0; i <= text.size() && count < 3; ++i) {
        const char c = i < text.size() ? text[i] : '\0';
        if (c >= '0' && c <= '9') {
            value = value * 10 + (c - '0');
            // Clamping after each digit also keeps the next multiplication by ten well inside 64
            // bits.
            if (value > kLargest)
                value = kLargest;
            continue;
        }
        // A non-digit closes a number even with no digits before it, so "1::30" gives 1, 0 and 30,
        // and an empty text gives a single 0.
        numbers[count++] = static_cast<int>(value);
        value = 0;
        if (c == '\0')
            break;
    }
    // "2:1:5" is 2 days, 1 hour and 5 minutes, or 2945; "1:30" is 60 + 30 = 90 minutes.
    if (count == 3)
        Set(numbers[0], numbers[1], numbers[2]);
    else if (count == 2)
        Set(0, numbers[0], numbers[1]);
    else
        Set(0, 0, numbers[0]);
}

void FPDuration::Serialize(CPodArchive& archive)
{
    archive.SerializeInt32(minutes_);
}
