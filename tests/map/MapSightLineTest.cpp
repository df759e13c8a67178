/*
 * Checks how a kind and a posture together select a visibility slot.
 */
#include "map/MapSightLine.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace
{
TEST(MapSightLineTest, VisibilitySlotOfEachKindAndPosture)
{
    struct Case
    {
        std::int32_t kind;
        std::int32_t posture;
        std::int32_t slot;
    };
    // A valid pair gives kind * 3 + posture, so 1 and 2 give 5; posture 3 of kind 0 must not spill
    // into slot 3.
    const Case cases[] = {
        {0, 0, 0}, {0, 1, 1}, {0, 2, 2}, {1, 0, 3}, {1, 2, 5}, {2, 0, 6}, {2, 2, 8},
        // Anything else reads the spare slot.
        {3, 0, 9}, {-1, 0, 9}, {0, 3, 9}, {1, -1, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "kind " << c.kind << " posture " << c.posture);
        EXPECT_EQ(MapSightLine::GetVisibilitySlot(c.kind, c.posture), c.slot);
    }
}
} // namespace
