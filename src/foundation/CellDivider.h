#pragma once

#include <bit>
#include <cstdint>

// The quotient of a map coordinate by a fixed cell size without a division:
// for every x from 0 to INT32_MAX and a size from 1 to INT32_MAX it is
// exactly x / size. A multiply by the size's reciprocal rounded up, with one
// more bit of precision than the coordinate needs, never reaches the next
// whole quotient. Loops that place many points in cells (a route's
// evaluation) make one and use it for every point.
class CellDivider
{
public:
    explicit CellDivider(std::int32_t size)
        : m_shift(31 + static_cast<int>(std::bit_width(static_cast<std::uint32_t>(size > 0 ? size - 1 : 0)))),
          m_multiplier(size > 0 ? ((std::uint64_t{1} << m_shift) + static_cast<std::uint64_t>(size) - 1) /
                                      static_cast<std::uint64_t>(size)
                                : 0)
    {
    }

    // x / size, for x >= 0 and a size above 0 (0 for a size of 0 or less).
    std::int32_t Of(std::int32_t x) const
    {
        return static_cast<std::int32_t>((static_cast<std::uint64_t>(x) * m_multiplier) >> m_shift);
    }

private:
    int m_shift;
    std::uint64_t m_multiplier;
};
