/*
 * Turns a range in metres into a firepower band by table lookup per full hundred metres.
 */
#include "estab/EstabRangeBand.h"

#include <array>

namespace
{
constexpr std::array<std::int32_t, 31> kBandByHundreds = {
    0, 1, 2, 3, 3, 3, 4, 4, 4, 4, 4, 5, 5, 5, 5, 5, 6, 6, 6, 6, 6, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7,
};
} // namespace

std::int32_t EstabRangeBand(std::int32_t range)
{
    if (range < 0)
        return 0;
    // Division drops the remainder: 650 m gives entry 6, band 4.
    const std::int32_t hundreds = range / 100;
    if (hundreds >= static_cast<std::int32_t>(kBandByHundreds.size()))
        return 7;
    const std::int32_t band = kBandByHundreds[static_cast<std::size_t>(hundreds)];
    return band < 7 ? band : 7;
}
