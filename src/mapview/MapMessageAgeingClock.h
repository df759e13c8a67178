#pragma once

#include <chrono>
#include <cstdint>
#include <functional>

// How much the reports over the map age between two paints. Measured on a
// monotonic clock in 64-bit milliseconds, so it neither jumps with the wall
// clock nor stops when a 32-bit tick count would wrap (after 49.7 days). The
// first call only starts the clock; a gap of more than four seconds (the
// window was not painted, or the game sat in a dialog) ages nothing, and a
// reading earlier than the last ages nothing and keeps the later one.
class MapMessageAgeingClock
{
public:
    static constexpr std::int64_t kLongestGapMilliseconds = 4000;
    using Source = std::function<std::int64_t()>;

    // The steady clock, or for tests a source of milliseconds.
    explicit MapMessageAgeingClock(Source source = {});

    // The milliseconds to age the messages by now (0 at the first call or after a long gap).
    std::int64_t Age();
    // The same for a reading taken elsewhere (milliseconds of the same clock).
    std::int64_t AgeAt(std::int64_t now);
    // The source's reading now.
    std::int64_t Now() const { return m_source(); }
    // Forgets the last call (the messages were cleared).
    void Restart() noexcept { m_last = -1; }

private:
    Source m_source;
    std::int64_t m_last = -1;
};
