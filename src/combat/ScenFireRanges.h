#pragma once

#include <cstdint>

// The ranges of one fire between two units, metres: nearest, typical and
// farthest, by their depths and frontages.
struct ScenFireRanges
{
    std::int32_t nearest = 0;
    std::int32_t typical = 0;
    std::int32_t farthest = 0;
};
