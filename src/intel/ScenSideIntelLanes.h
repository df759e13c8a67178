#pragma once

#include <cstdint>
#include <cstring>

// Eight neighbouring 16-bit cells of a layer as one vector of lanes, and
// eight amounts loaded as such lanes, whether they are kept a byte each or
// two bytes each.
using ScenSideIntelLanes = std::uint16_t __attribute__((vector_size(16)));

inline ScenSideIntelLanes ScenSideIntelLoadLanes(const std::uint16_t* values)
{
    ScenSideIntelLanes lanes;
    std::memcpy(&lanes, values, sizeof lanes);
    return lanes;
}

inline ScenSideIntelLanes ScenSideIntelLoadLanes(const std::uint8_t* values)
{
    using Bytes = std::uint8_t __attribute__((vector_size(8)));
    Bytes bytes;
    std::memcpy(&bytes, values, sizeof bytes);
    return __builtin_convertvector(bytes, ScenSideIntelLanes);
}
