// The quotient without a division must be the division's for every
// coordinate a map can hold: both ends of the range, every multiple of the
// size and its neighbours, for the cell sizes maps use and for the extremes.

#include "foundation/CellDivider.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <vector>

namespace cell_divider_test
{
TEST(CellDividerTest, QuotientsAreThoseOfTheDivisionOverTheWholeRange)
{
    std::vector<std::int32_t> sizes;
    for (std::int32_t size = 1; size <= 1024; ++size)
        sizes.push_back(size);
    for (std::int32_t size : {1000, 1999, 4096, 65535, 65536, 65537, 1 << 20, (1 << 30) - 1, 1 << 30,
                              (1 << 30) + 1, INT32_MAX - 1, INT32_MAX})
        sizes.push_back(size);
    for (const std::int32_t size : sizes) {
        const CellDivider divider(size);
        const auto check = [&](std::int64_t x) {
            if (x < 0 || x > INT32_MAX)
                return;
            const auto value = static_cast<std::int32_t>(x);
            ASSERT_EQ(divider.Of(value), value / size) << value << " / " << size;
        };
        for (std::int64_t x = 0; x < 4 * std::int64_t{size} && x < 5000; ++x)
            check(x);
        for (std::int64_t x = INT32_MAX; x > INT32_MAX - 3 * std::int64_t{size} && x > INT32_MAX - 5000; --x)
            check(x);
        // Either side of multiples of the size spread over the range.
        const std::int64_t count = INT32_MAX / size;
        for (std::int64_t k = 1; k <= count; k += 1 + count / 997) {
            check(k * size - 1);
            check(k * size);
            check(k * size + 1);
        }
    }
}

TEST(CellDividerTest, ASizeOfNoneGivesNoCell)
{
    EXPECT_EQ(CellDivider(0).Of(12345), 0);
    EXPECT_EQ(CellDivider(-7).Of(INT32_MAX), 0);
}
} // namespace cell_divider_test
