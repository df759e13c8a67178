// The strength counters of an area or a group: sums, move type and the one
// number planners compare.

#include "forcegroups/ScenStrengthCounts.h"

#include <gtest/gtest.h>

#include <climits>

namespace
{
TEST(ScenStrengthCountsTest, DefaultCountsMoveOnFootWithCombatValueTwenty)
{
    EXPECT_EQ(kDefaultStrengthCounts.GetMoveType(), ScenStrengthCounts::kMoveOnFoot);
    EXPECT_EQ(kDefaultStrengthCounts.GetCombatValue(), CPodFloat(20));
}

TEST(ScenStrengthCountsTest, MoveTypeFollowsVehiclesPerMan)
{
    struct Case
    {
        const char* name;
        // Among the ten counters, the sixth and seventh are the vehicles that carry men, the
        // eighth the heavy weapons, which do not, and the ninth the personnel.
        ScenStrengthCounts counts;
        std::int32_t moveType;
    };
    const Case cases[] = {
        {"no personnel, many vehicles", {0, 0, 0, 0, 0, 50, 50, 0, 0, 100}, ScenStrengthCounts::kMoveOnFoot},
        {"nine vehicles for eighty men", {0, 0, 0, 0, 0, 5, 4, 0, 80, 89}, ScenStrengthCounts::kMoveVehicles},
        // 8 / 80 in fixed point falls just short of the fixed-point tenth.
        {"exactly one per ten", {0, 0, 0, 0, 0, 4, 4, 0, 80, 88}, ScenStrengthCounts::kMoveOnFoot},
        {"one per five", {0, 0, 0, 0, 0, 0, 2, 0, 10, 12}, ScenStrengthCounts::kMoveVehicles},
        {"heavy weapons do not carry men", {0, 0, 0, 0, 0, 0, 0, 40, 80, 120}, ScenStrengthCounts::kMoveOnFoot},
        {"vehicle counts too large for a fixed-point ratio", {0, 0, 0, 0, 0, INT32_MAX, INT32_MAX, 0, 1, 0},
         ScenStrengthCounts::kMoveVehicles},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.counts.GetMoveType(), c.moveType);
    }
}

// The value is the larger of the first two counters, never below zero, times a factor taken from
// the fourth, the armour. Up to 140 the factor is 1 + armour / 140; at 141 it becomes 2 + 141 /
// 450, about 2.31, and from 451 it is 3. Without personnel the value is zero.
TEST(ScenStrengthCountsTest, CombatValueIsTheBetterFireRaisedByArmour)
{
    struct Case
    {
        const char* name;
        ScenStrengthCounts counts;
        // The huge fire sum is cut to 174762 before the factor is applied: three times that is
        // 524286, which still fits below the 524288 limit of a 32-bit number with 12 fraction
        // bits.
        CPodFloat value;
    };
    const Case cases[] = {
        {"no personnel, whatever the fire", {500, 900, 0, 300, 0, 0, 0, 0, 0, 10}, CPodFloat()},
        {"anti-armour fire above anti-personnel", {10, 30, 0, 0, 0, 0, 0, 0, 50, 50}, CPodFloat(30)},
        {"negative fire reads as none", {-10, -3, 0, 0, 0, 0, 0, 0, 50, 50}, CPodFloat()},
        {"armour 70: x 1.5", {100, 0, 0, 70, 0, 0, 0, 0, 50, 50}, CPodFloat(100) * (CPodFloat(70) / CPodFloat(140) + 1)},
        {"armour 140 doubles", {100, 0, 0, 140, 0, 0, 0, 0, 50, 50}, CPodFloat(200)},
        {"armour 141 jumps to 2 + 141/450", {100, 0, 0, 141, 0, 0, 0, 0, 50, 50},
         CPodFloat(100) * (CPodFloat(2) + CPodFloat(141) / CPodFloat(450))},
        {"armour 451 and above triples", {100, 0, 0, 451, 0, 0, 0, 0, 50, 50}, CPodFloat(300)},
        {"an area's huge fire sum stops short of wrapping", {INT32_MAX, 0, 0, 1000, 0, 0, 0, 0, 50, 50},
         CPodFloat(174762) * 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.counts.GetCombatValue(), c.value);
    }
    // The factor jumps at 140 rather than rising smoothly.
    EXPECT_GT(ScenStrengthCounts(100, 0, 0, 141, 0, 0, 0, 0, 50, 50).GetCombatValue().GetRaw() -
                  ScenStrengthCounts(100, 0, 0, 140, 0, 0, 0, 0, 50, 50).GetCombatValue().GetRaw(),
              CPodFloat(30).GetRaw());
}

TEST(ScenStrengthCountsTest, AddSumsCounterWiseWithoutWrappingAndClearEmpties)
{
    // Each counter has its own value, so a sum that mixed up two counters would show.
    ScenStrengthCounts counts(1, 2, 3, 4, 5, 6, 7, 8, 9, 10);
    counts.Add(ScenStrengthCounts(10, 20, 30, 40, 50, 60, 70, 80, 90, 100));
    EXPECT_EQ(counts, ScenStrengthCounts(11, 22, 33, 44, 55, 66, 77, 88, 99, 110));
    // Sixteen-bit sums of a wide area pass 65535 and stay large.
    counts.Add(ScenStrengthCounts(65535, 0, 0, 0, 0, 0, 0, 0, INT32_MAX, 0));
    // 11 + 65535 = 65546 shows that the sum is kept in more than 16 bits, while 99 added to
    // INT32_MAX stays at that maximum instead of turning negative.
    EXPECT_EQ(counts.counters[0], 65546);
    EXPECT_EQ(counts.counters[8], INT32_MAX);
    counts.Clear();
    EXPECT_EQ(counts, ScenStrengthCounts());
}
} // namespace
