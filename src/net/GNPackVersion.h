#pragma once

#include <cstdint>

// A program version as one value: major << 24 | minor << 16 | build.
constexpr std::uint32_t PackVersion(std::uint32_t major, std::uint32_t minor, std::uint32_t build)
{
    return major << 24 | minor << 16 | build;
}

// What the set-up protocol sends, and the oldest version a peer may run.
inline constexpr std::uint32_t kGNNetworkVersion = PackVersion(5, 1, 31);
inline constexpr std::uint32_t kGNOldestNetworkVersion = PackVersion(5, 1, 31);
