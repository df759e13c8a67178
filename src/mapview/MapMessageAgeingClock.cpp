/*
 * Turns successive clock readings into ageing steps, keeping only the last reading, where -1 means
 * not started.
 */
#include "mapview/MapMessageAgeingClock.h"

MapMessageAgeingClock::MapMessageAgeingClock(Source source) : m_source(std::move(source))
{
    if (!m_source)
        m_source = [] {
            return std::chrono::duration_cast<std::chrono::milliseconds>(
                       std::chrono::steady_clock::now().time_since_epoch())
                .count();
        };
}

std::int64_t MapMessageAgeingClock::Age()
{
    return AgeAt(m_source());
}

std::int64_t MapMessageAgeingClock::AgeAt(std::int64_t now)
{
    if (m_last < 0) {
        m_last = now;
        return 0;
    }
    if (now < m_last)
        return 0;
    const std::int64_t elapsed = now - m_last;
    // Kept even after too long a gap: 5000 ms ages nothing, and the next step counts from here.
    m_last = now;
    return elapsed > kLongestGapMilliseconds ? 0 : elapsed;
}
