#pragma once

#include <chrono>
#include <cstdint>

// Every timeout of the thread classes is an unsigned count of milliseconds;
// this one value stands for "wait without limit".
inline constexpr uint32_t kThreadNoTimeLimit = 0x13131313;

inline bool IsThreadNoTimeLimit(uint32_t milliseconds)
{
    return milliseconds == kThreadNoTimeLimit;
}

inline std::chrono::milliseconds ThreadTimeoutDuration(uint32_t milliseconds)
{
    return std::chrono::milliseconds(milliseconds);
}
