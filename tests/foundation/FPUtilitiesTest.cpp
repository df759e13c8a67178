/*
 * Checks small helpers for range limits, cyclic counters, number text and file extensions, and the
 * switch for event queue verification. The helpers for ranges, counters and extensions change
 * their argument in place, and the switch is state shared by the whole process.
 */
#include "foundation/FPUtilities.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

namespace
{
TEST(FPUtilitiesTest, ClampToRange)
{
    const struct
    {
        int lo;
        int value;
        int hi;
        int expected;
    } cases[] = {{0, -3, 10, 0}, {0, 12, 10, 10}, {0, 5, 10, 5}, {0, 0, 10, 0}, {0, 10, 10, 10},
                 {INT_MIN, INT_MIN, INT_MAX, INT_MIN}, {5, 1, 3, 5} /* lo is tested first */};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        int value = c.value;
        ClampToRange(c.lo, value, c.hi);
        EXPECT_EQ(value, c.expected);
    }
}

TEST(FPUtilitiesTest, ClampToRangeWithUnsignedUpperBound)
{
    const struct
    {
        int lo;
        int value;
        unsigned hi;
        int expected;
    } cases[] = {{0, 7, 5U, 5}, {0, -1, 5U, 0}, {0, 5, 5U, 5}, {0, 3, 5U, 3},
                 // Above lo but negative: as an unsigned number it is above any small bound.
                 {-10, -1, 5U, 5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        int value = c.value;
        // The lower bound is compared as signed before the upper one as unsigned, so -1 with lo 0
        // gives 0, but with lo -10 it reads as 4294967295 and drops to 5.
        ClampToRange(c.lo, value, c.hi);
        EXPECT_EQ(value, c.expected);
    }
}

TEST(FPUtilitiesTest, IncrementCyclicWrapsAtLast)
{
    int value = 1;
    std::vector<int> seen{value};
    for (int i = 0; i < 4; ++i) {
        IncrementCyclic(1, value, 4);
        seen.push_back(value);
    }
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3, 4, 1}));

    value = 6;
    IncrementCyclic(1, value, 4);
    // The wrap happens on equality with last, so a counter that starts beyond it is not pulled
    // back.
    EXPECT_EQ(value, 7) << "a value above last keeps increasing";

    value = INT_MAX;
    IncrementCyclic(0, value, 4);
    EXPECT_EQ(value, INT_MIN) << "wraps instead of overflowing";
}

TEST(FPUtilitiesTest, IntToText)
{
    EXPECT_EQ(IntToText(0), "0");
    EXPECT_EQ(IntToText(-42), "-42");
    // INT_MIN has no positive counterpart, so code that negates the number before writing its
    // digits would overflow here.
    EXPECT_EQ(IntToText(INT_MIN), "-2147483648");
    const std::string first = IntToText(1);
    const std::string second = IntToText(2);
    EXPECT_EQ(first, "1") << "each call has its own text";
}

TEST(FPUtilitiesTest, ExtensionsCompareWithoutCase)
{
    const struct
    {
        const char* text;
        const char* extension;
        // Only the last four characters count, and text shorter than that cannot match.
        bool expected;
    } cases[] = {
        {"Maps/Normandy.TVP", ".tvp", true}, {".tvp", ".tvp", true},     {"tvp", ".tvp", false},
        {"Normandy.tvs", ".tvp", false},     {"Normandy.tvp.bak", ".tvp", false},
        {"x.tvp", "tvp", false} /* extensions are four characters */,
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(HasExtension(c.text, c.extension), c.expected);
    }
}

TEST(FPUtilitiesTest, RemoveAndReplaceExtension)
{
    std::string scenario = "Arnhem.TVS";
    EXPECT_TRUE(RemoveExtension(scenario, ".tvs"));
    EXPECT_EQ(scenario, "Arnhem");
    // A failed removal returns false and leaves the text as it was, so a caller may try several
    // extensions in turn.
    EXPECT_FALSE(RemoveExtension(scenario, ".tvs"));
    EXPECT_EQ(scenario, "Arnhem");

    std::string map = "Old.CVM";
    EXPECT_TRUE(ReplaceExtension(map, ".cvm", ".tvp"));
    EXPECT_EQ(map, "Old.tvp");
    std::string estab = "Old.CVE";
    EXPECT_FALSE(ReplaceExtension(estab, ".CVM", ".tvp"));
    EXPECT_EQ(estab, "Old.CVE");
}

TEST(FPUtilitiesTest, VerifyEventQueueIsOffUntilToggled)
{
    EXPECT_FALSE(IsVerifyEventQueue());
    // Toggling returns the new state, not the previous one.
    EXPECT_TRUE(ToggleVerifyEventQueue());
    EXPECT_TRUE(IsVerifyEventQueue());
    EXPECT_FALSE(ToggleVerifyEventQueue());
    SetVerifyEventQueue(true);
    EXPECT_TRUE(IsVerifyEventQueue());
    // The switch outlives the test and the first check above expects it off, so it is turned off
    // again.
    SetVerifyEventQueue(false);
}
} // namespace
