// Which priority level a free priority value shows as.

#include "intel/FindNearestTaskPriority.h"

#include <gtest/gtest.h>

#include <cstdint>

TEST(FindNearestTaskPriorityTest, APriorityShowsAsTheNearestLevelAndTheLowerLevelOnATie)
{
    struct Case
    {
        double priority;
        std::int32_t level;
    };
    const Case cases[] = {
        {5.0, 0},   {2.5, 1},  {1.0, 2},  {0.5, 3}, {0.25, 4},
        // Halfway between High and Medium, Low and Minimum, Medium and Low.
        {1.75, 1},  {0.375, 3}, {0.75, 2},
        {3.0, 1},   {3.76, 0},  {3.74, 1},
        // A planner's share of the top priority, and values beyond the levels.
        {5.0 / 3, 2}, {20.0, 0}, {0.0, 4}, {-1.0, 4},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FindNearestTaskPriority(CPodFloat(c.priority)), c.level) << c.priority;
}
