/*
 * Converts between clock times and day-and-hour texts. Both directions work in whole minutes and
 * count days from the midnight that begins the start day, so they must derive that midnight the
 * same way. Parsing runs a small reader over the text once, collects the parts in local variables
 * and sets the caller's time only when everything has passed. The overloads without a start time
 * take it from the current scenario.
 */
#include "mapview/GameTimeText.h"

#include "scenario/ScenScenario.h"

#include <cstdio>

namespace
{
constexpr std::uint32_t kMinutesPerDay = 24 * 60;

// Reads the text left to right; every step skips the blanks before its part.
class GameTimeTextReader
{
public:
    explicit GameTimeTextReader(std::string_view text) : m_text(text) {}

    bool Expect(char wanted)
    {
        SkipBlanks();
        if (m_at >= m_text.size() || m_text[m_at] != wanted)
            return false;
        ++m_at;
        return true;
    }
    bool ExpectDayLetter()
    {
        // A failed Expect moves past blanks only, so the second try sees the same character.
        return Expect('D') || Expect('d');
    }
    // Decimal digits, at least one; false past the limit (so that no run of
    // digits can overflow).
    bool Number(std::uint64_t limit, std::uint64_t& value)
    {
        SkipBlanks();
        const std::size_t first = m_at;
        value = 0;
        while (m_at < m_text.size() && m_text[m_at] >= '0' && m_text[m_at] <= '9') {
            value = value * 10 + static_cast<std::uint64_t>(m_text[m_at] - '0');
            // Checked after each digit, so the value cannot grow far past the limit: with limit
            // 23, "24" reads 2, then 24, and fails. Leading zeros are accepted.
            if (value > limit)
                return false;
            ++m_at;
        }
        return m_at > first;
    }
    bool AtEnd()
    {
        SkipBlanks();
        return m_at == m_text.size();
    }

private:
    void SkipBlanks()
    {
        while (m_at < m_text.size() && (m_text[m_at] == ' ' || m_text[m_at] == '\t'))
            ++m_at;
    }

    std::string_view m_text;
    std::size_t m_at = 0;
};
} // namespace

std::string GameTimeText::Format(FPDateTime time, FPDateTime start)
{
    if (!time.IsSet() || !start.IsSet())
        return {};
    // Rounds down to the start of the day: a start at minute 3240 (06:00) gives 3240 - 360 = 2880.
    const std::uint32_t midnight = start.GetMinutes() - start.GetMinutes() % kMinutesPerDay;
    // The subtraction below is unsigned and would wrap for an earlier time. A time on the start
    // day but before the start itself is still day 1.
    if (time.GetMinutes() < midnight)
        return {};
    const std::uint32_t since = time.GetMinutes() - midnight;
    const std::uint32_t ofDay = time.GetMinutes() % kMinutesPerDay;
    char text[48];
    // With midnight at 2880, minute 4350 is 1470 minutes on: 1470 / 1440 + 1 is day 2, and 4350 %
    // 1440 = 30 gives "D2, 00:30".
    std::snprintf(text, sizeof text, "D%u, %02u:%02u", since / kMinutesPerDay + 1, ofDay / 60, ofDay % 60);
    return text;
}

std::string GameTimeText::Format(FPDateTime time)
{
    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    return scenario != nullptr ? Format(time, scenario->GetStartTime()) : std::string();
}

bool GameTimeText::Parse(std::string_view text, FPDateTime start, FPDateTime& time)
{
    if (!start.IsSet())
        return false;
    GameTimeTextReader reader(text);
    std::uint64_t day = 0;
    std::uint64_t hour = 0;
    std::uint64_t minute = 0;
    // A coarse bound that keeps the sum below small; the exact test is on the finished minutes.
    constexpr std::uint64_t kDayLimit = FPDateTime::kNotSet / kMinutesPerDay + 1;
    // The order of these calls is the grammar, as each one consumes text. Day 0 is refused before
    // day - 1 could wrap.
    if (!reader.ExpectDayLetter() || !reader.Number(kDayLimit, day) || day < 1 || !reader.Expect(',') ||
        !reader.Number(23, hour) || !reader.Expect(':') || !reader.Number(59, minute) || !reader.AtEnd())
        return false;
    const std::uint64_t midnight = start.GetMinutes() - start.GetMinutes() % kMinutesPerDay;
    // Summed in 64 bits, so a late day is compared with the limit before it is narrowed to 32
    // bits.
    const std::uint64_t minutes = midnight + (day - 1) * kMinutesPerDay + hour * 60 + minute;
    // The unset time is no time either.
    if (minutes >= FPDateTime::kNotSet)
        return false;
    time = FPDateTime::FromMinutes(static_cast<std::uint32_t>(minutes));
    return true;
}

bool GameTimeText::Parse(std::string_view text, FPDateTime& time)
{
    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    return scenario != nullptr && Parse(text, scenario->GetStartTime(), time);
}
