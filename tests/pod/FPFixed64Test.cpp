/*
 * Pins down the arithmetic of FPFixed64, a 64-bit fixed-point number whose raw value is the number
 * times 65536. Expectations are mostly on raw values, so rounding and wrapping show up exactly.
 * The cases go from construction and conversion to sums, products and quotients, including results
 * that do not fit.
 */
#include "pod/FPFixed64.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace {

constexpr int64_t kOne = 65536;

FPFixed64 Value(int64_t v) { return FPFixed64::FromValue(v); }

TEST(FPFixed64Test, Construction)
{
    EXPECT_EQ(FPFixed64(-3).GetValue(), -3 * kOne);
    EXPECT_EQ(FPFixed64(int64_t{1} << 40).GetValue(), int64_t{1} << 56);
    EXPECT_EQ(FPFixed64(int64_t{1} << 50).GetValue(), 0); // high bits lost
    EXPECT_EQ(FPFixed64(0xFFFFFFFFu).GetValue(), int64_t{0xFFFFFFFF} * kOne);
    EXPECT_EQ(FPFixed64(0.5).GetValue(), 32768);
    EXPECT_EQ(FPFixed64(-0.3).GetValue(), -19660); // truncates -19660.3 toward zero
    // A CPodFloat raw value is scaled by 16 to reach this format: -5 becomes -80. Converting back
    // divides by 16 and rounds down.
    EXPECT_EQ(FPFixed64(CPodFloat::FromRaw(-5)).GetValue(), -80);
}

TEST(FPFixed64Test, ConversionsFloor)
{
    EXPECT_EQ(Value(-1).ToCPodFloat().GetRaw(), -1);
    // 31 / 16 is 1.9375 and gives 1, while raw -1 above gives -1 rather than 0.
    EXPECT_EQ(Value(31).ToCPodFloat().GetRaw(), 1);
    EXPECT_EQ(Value(-1).ToInt(), -1);
    EXPECT_EQ(Value(3 * kOne - 1).ToInt(), 2);
    // Despite its name Truncate rounds down: raw -65537 is just below -1 and gives -2.
    EXPECT_EQ(FPFixed64::Truncate(Value(-kOne - 1)), -2);
    EXPECT_DOUBLE_EQ(Value(kOne / 4).ToDouble(), 0.25);
}

TEST(FPFixed64Test, AddSubtractCompare)
{
    EXPECT_EQ((FPFixed64(2) + FPFixed64(3)).GetValue(), 5 * kOne);
    EXPECT_EQ((FPFixed64(2) - FPFixed64(3)).GetValue(), -kOne);
    EXPECT_EQ((-FPFixed64(2)).GetValue(), -2 * kOne);
    const int64_t max = std::numeric_limits<int64_t>::max();
    const int64_t min = std::numeric_limits<int64_t>::min();
    // Sums wrap around as two's complement: the largest value plus one raw step is the smallest.
    // Negating the smallest value gives it back, since its positive counterpart does not fit.
    EXPECT_EQ((Value(max) + Value(1)).GetValue(), min);
    EXPECT_EQ((-Value(min)).GetValue(), min);
    EXPECT_LT(FPFixed64(-1), FPFixed64(0));
    EXPECT_EQ(FPFixed64(CPodFloat(1)), FPFixed64(1));
}

TEST(FPFixed64Test, MultiplyPicksItsRuleByOperandSize)
{
    struct Case { const char* name; FPFixed64 a, b; int64_t value; };
    const Case cases[] = {
        {"3 x -2 (sizes 18 + 17, full product)", FPFixed64(3), FPFixed64(-2), -6 * kOne},
        {"300 x 300 (sizes 25 + 25, one operand shifted)", FPFixed64(300), FPFixed64(300), int64_t{90000} * kOne},
        {"zero operand is not negative", FPFixed64(0), FPFixed64(-5), 0},
        {"tiny values floor toward zero magnitude", Value(3), Value(-3), 0},
        {"negative times negative", FPFixed64(-3), FPFixed64(-2), 6 * kOne},
        // sizes 40 + 20 = 60: the larger operand loses its low 16 bits first
        {"uneven sizes shift the larger", Value((int64_t{1} << 40) + 0xFFFF), Value(int64_t{1} << 20),
         int64_t{1} << 44},
        // sizes 40 + 30 = 70: both shifted, then the product shifted back
        {"both shifted", Value((int64_t{1} << 40) + 5), Value((int64_t{1} << 30) + 7), int64_t{1} << 54},
        // sizes 45 + 40 = 85: does not fit, low 64 bits of the product
        {"overflow wraps", Value(int64_t{1} << 45), Value(int64_t{1} << 40), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The operator and the named function are both held to the same raw result.
        EXPECT_EQ((c.a * c.b).GetValue(), c.value);
        EXPECT_EQ(FPFixed64Multiply(c.a, c.b).GetValue(), c.value);
    }
}

TEST(FPFixed64Test, DivideTruncatesAndNeverTraps)
{
    // 65536 / 3 is 21845.33; the fraction is dropped toward zero, so the negative quotient is the
    // exact mirror image.
    EXPECT_EQ((FPFixed64(1) / FPFixed64(3)).GetValue(), 21845);
    EXPECT_EQ((FPFixed64(-1) / FPFixed64(3)).GetValue(), -21845);
    EXPECT_EQ(FPFixed64Divide(FPFixed64(6), FPFixed64(-2)).GetValue(), -3 * kOne);
    const int64_t max = std::numeric_limits<int64_t>::max();
    const int64_t min = std::numeric_limits<int64_t>::min();
    EXPECT_EQ((FPFixed64(1) / FPFixed64(0)).GetValue(), max);
    // Division by zero saturates with the sign of the numerator; the negative limit is -max, one
    // above the smallest int64 value.
    EXPECT_EQ((FPFixed64(-1) / FPFixed64(0)).GetValue(), -max);
    EXPECT_EQ((FPFixed64(0) / FPFixed64(0)).GetValue(), 0);
    // -2^63 divided by raw -1 wraps instead of trapping.
    EXPECT_EQ((Value(min >> 16) / Value(-1)).GetValue(), min);
}

} // namespace
