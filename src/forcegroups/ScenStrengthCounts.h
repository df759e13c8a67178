#pragma once

#include <array>
#include <cstdint>

// Ten strength counters of the opposition at a place, filled by the
// intelligence code and carried by the formation slots for the allocation
// step; all zero until filled.
struct ScenStrengthCounts
{
    static constexpr std::int32_t kCounterCount = 10;

    std::array<std::int32_t, kCounterCount> counters{};

    friend bool operator==(const ScenStrengthCounts&, const ScenStrengthCounts&) = default;
};
