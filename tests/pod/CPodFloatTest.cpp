/*
 * Pins down the arithmetic of CPodFloat, a signed 32-bit fixed-point number in which raw 4096
 * stands for 1.0, which gives whole parts from -524288 to 524287. Most expectations are exact raw
 * values, because rounding differs by operation: decimals, products, quotients and conversion to
 * int each follow their own rule. Overflow wraps, while division by zero saturates. The helpers
 * for clamping, interpolation and percent matching are tested on top of these rules.
 */
#include "pod/CPodFloat.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <sstream>

namespace {

constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
constexpr int32_t kMax = std::numeric_limits<int32_t>::max();

// Builds a value straight from its raw integer, bypassing the scaling and rounding of the
// constructors.
CPodFloat Raw(int32_t raw) { return CPodFloat::FromRaw(raw); }

TEST(CPodFloatTest, DecimalsConvertByTruncatingHalfUp)
{
    struct Case { double value; int32_t raw; };
    // The rule is value * 4096 + 0.5, cut toward zero. 0.3 gives 1228.8 + 0.5 = 1229.3, so 1229,
    // but -0.3 gives -1228.3, so -1228. For the same reason the decimal -1.0 becomes -4095,
    // whereas the whole number -1 is exactly -4096.
    const Case cases[] = {
        {1.0, 4096}, {0.5, 2048}, {0.001, 4}, {0.3, 1229}, {0.71, 2908},
        {3.14159265, 12868}, {100.0, 409600}, {1.0 / 3.0, 1365},
        {-0.3, -1228}, {-0.0001, 0}, {-1.0, -4095}, {0.0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(CPodFloat(c.value).GetRaw(), c.raw);
    }
    static_assert(CPodFloat(0.5).GetRaw() == 2048, "conversion of literals is compile-time");
}

TEST(CPodFloatTest, WholeNumbersShiftAndWrap)
{
    EXPECT_EQ(CPodFloat(3).GetRaw(), 3 * 4096);
    EXPECT_EQ(CPodFloat(-2).GetRaw(), -8192);
    EXPECT_EQ(CPodFloat(524287).GetRaw(), 524287 * 4096);
    EXPECT_EQ(CPodFloat(524288).GetRaw(), kMin); // outside the range: wraps
}

TEST(CPodFloatTest, ToIntFloors)
{
    struct Case { int32_t raw; int whole; };
    // Rounding goes down, not toward zero: raw -1 is just below 0 and yields -1, and -4097 yields
    // -2.
    const Case cases[] = {
        {-1, -1}, {4095, 0}, {-4096, -1}, {-4097, -2}, {-2048, -1},
        {12284, 2}, {kMin, -524288}, {kMax, 524287},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.raw);
        EXPECT_EQ(Raw(c.raw).ToInt(), c.whole);
    }
}

TEST(CPodFloatTest, FromRatioTruncatesTowardZero)
{
    EXPECT_EQ(CPodFloat::FromRatio(1, 3).GetRaw(), 1365);
    EXPECT_EQ(CPodFloat::FromRatio(-1, 3).GetRaw(), -1365);
    // 7 * 4096 / 100 is 286.72, cut to 286.
    EXPECT_EQ(CPodFloat::FromRatio(7, 100).GetRaw(), 286);
}

TEST(CPodFloatTest, ProductsFloorAndQuotientsTruncate)
{
    struct Case { const char* name; CPodFloat result; int32_t raw; };
    // A product of two fixed-point values is scaled back by 4096 with rounding down, so -3 * 3 =
    // -9 becomes -1 and not 0. A quotient scales the dividend up first: 1 * 4096 / 3 = 1365.
    // Multiplying by a whole number needs no scaling, while adding one converts it first, as in 1
    // + 2 * 4096 = 8193.
    const Case cases[] = {
        {"3 x 3", Raw(3) * Raw(3), 0},
        {"-3 x 3", Raw(-3) * Raw(3), -1},
        {"1.5 x -2", CPodFloat(1.5) * CPodFloat(-2), -12288},
        {"1 / 3", Raw(1) / Raw(3), 1365},
        {"-1 / 3", Raw(-1) / Raw(3), -1365},
        {"1.0 / 3", CPodFloat(1) / 3, 1365},
        {"1 / raw 3", 1 / Raw(4096 * 3), 1365},
        {"raw x int", Raw(5) * 7, 35},
        {"int x raw", 7 * Raw(-5), -35},
        {"raw + int", Raw(1) + 2, 8193},
        {"int - raw", 2 - Raw(1), 8191},
        {"raw - int", Raw(1) - 2, -8191},
        {"decimal product", CPodFloat(2) * 0.5, 4096},
        {"decimal quotient", CPodFloat(1) / 4.0, 1024},
        {"negation", -Raw(7), -7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.result.GetRaw(), c.raw);
    }
}

TEST(CPodFloatTest, CompoundOperatorsFollowTheirOwnRules)
{
    CPodFloat a = Raw(10);
    a /= 3; // raw divided directly, not by CPodFloat(3)
    EXPECT_EQ(a.GetRaw(), 3);
    a *= 4; // raw times the whole number
    EXPECT_EQ(a.GetRaw(), 12);
    a += 1;
    EXPECT_EQ(a.GetRaw(), 4108);
    a -= CPodFloat(1);
    EXPECT_EQ(a.GetRaw(), 12);
    a *= CPodFloat(0.5);
    EXPECT_EQ(a.GetRaw(), 6);
    a /= CPodFloat(0.5);
    EXPECT_EQ(a.GetRaw(), 12);
    a *= 0.5; // a decimal is a CPodFloat, never truncated to 0
    EXPECT_EQ(a.GetRaw(), 6);
}

TEST(CPodFloatTest, OverflowWraps)
{
    EXPECT_EQ((Raw(kMax) + Raw(1)).GetRaw(), kMin);
    EXPECT_EQ((Raw(kMin) - Raw(1)).GetRaw(), kMax);
    EXPECT_EQ((-Raw(kMin)).GetRaw(), kMin);
    EXPECT_EQ((Raw(kMax) * 2).GetRaw(), -2);
    // The raw product 4096000 * 4096000 needs a 64-bit intermediate; after scaling, 4096000000
    // exceeds kMax and wraps to a negative raw value.
    EXPECT_EQ((CPodFloat(1000) * CPodFloat(1000)).GetRaw(), static_cast<int32_t>(1000000u * 4096u));
}

TEST(CPodFloatTest, DivisionByZeroSaturatesBySign)
{
    EXPECT_EQ((CPodFloat(1) / CPodFloat(0)).GetRaw(), kMax);
    // The sign of the dividend decides, and the negative limit is -kMax rather than kMin. Zero
    // divided by zero gives zero.
    EXPECT_EQ((CPodFloat(-1) / 0).GetRaw(), -kMax);
    EXPECT_EQ((CPodFloat(0) / CPodFloat(0)).GetRaw(), 0);
    EXPECT_EQ(CPodFloat::FromRatio(5, 0).GetRaw(), kMax);
    CPodFloat a = Raw(-5);
    a /= 0;
    EXPECT_EQ(a.GetRaw(), -kMax);
    CPodFloat b = Raw(kMin);
    b /= -1; // would trap in 32-bit division
    EXPECT_EQ(b.GetRaw(), kMin);
}

TEST(CPodFloatTest, ComparesSignedRaw)
{
    EXPECT_LT(Raw(-1), Raw(0));
    EXPECT_GT(CPodFloat(0.5), 0);
    EXPECT_EQ(CPodFloat(2), 2);
    EXPECT_LE(CPodFloat(0.5), 0.5);
    EXPECT_NE(Raw(kMin), Raw(kMax));
}

TEST(CPodFloatTest, AbsClampAndCeil)
{
    EXPECT_EQ(abs(Raw(-5)).GetRaw(), 5);
    EXPECT_EQ(abs(Raw(5)).GetRaw(), 5);
    // kMin has no positive counterpart in 32 bits, so abs returns it unchanged and callers can
    // still receive a negative value.
    EXPECT_EQ(abs(Raw(kMin)).GetRaw(), kMin);

    CPodFloat v = CPodFloat(2);
    Clamp(CPodFloat(0), v, CPodFloat(1));
    EXPECT_EQ(v, CPodFloat(1));
    v = CPodFloat(-2);
    Clamp(CPodFloat(0), v, CPodFloat(1));
    EXPECT_EQ(v, CPodFloat(0));
    v = CPodFloat(5);
    Clamp(CPodFloat(3), v, CPodFloat(1)); // crossed bounds: lower bound tested first
    EXPECT_EQ(v, CPodFloat(1));
    v = CPodFloat(0);
    // Zero is below the lower bound 3 and becomes 3. The upper bound 1 is not applied afterwards,
    // otherwise the result would be 1.
    Clamp(CPodFloat(3), v, CPodFloat(1));
    EXPECT_EQ(v, CPodFloat(3));

    EXPECT_EQ(CPodFloatCeil(CPodFloat(2.0)), 2);
    EXPECT_EQ(CPodFloatCeil(CPodFloat(2.001)), 3);
    // A negative fraction rounds up to 0, and raw -4097, just below -1, rounds up to -1.
    EXPECT_EQ(CPodFloatCeil(CPodFloat(-0.5)), 0);
    EXPECT_EQ(CPodFloatCeil(Raw(-4097)), -1);
}

TEST(CPodFloatTest, Lerp)
{
    struct Case { const char* name; CPodFloat t, from, to; int invert; int32_t raw; };
    // Halfway works out as 3686 + (4096 - 3686) / 2 = 3891. Inversion uses 1 - t, so t = 0.25
    // gives 2048 + 0.75 * 2048 = 3584; it applies to the value 1 and not to any nonzero flag, as
    // the entry with 2 shows. When from lies above to, the result is to whatever t is.
    const Case cases[] = {
        {"halfway", CPodFloat(0.5), CPodFloat(0.9), CPodFloat(1.0), 0, 3891},
        {"t above 1 clamps", CPodFloat(2.0), CPodFloat(0.5), CPodFloat(1.0), 0, 4096},
        {"t below 0 clamps", CPodFloat(-1.0), CPodFloat(0.5), CPodFloat(1.0), 0, 2048},
        {"inverted", CPodFloat(0.25), CPodFloat(0.5), CPodFloat(1.0), 1, 3584},
        {"inverted at 0", CPodFloat(0), CPodFloat(0.5), CPodFloat(1.0), 1, 4096},
        {"invert 2 is not inverted", CPodFloat(0.25), CPodFloat(0.5), CPodFloat(1.0), 2, 2560},
        {"falling range gives to", CPodFloat(0.5), CPodFloat(1.0), CPodFloat(0.5), 0, 2048},
        {"falling range at 0", CPodFloat(0), CPodFloat(1.0), CPodFloat(0.5), 0, 2048},
        {"exact at t = 1", CPodFloat(1), CPodFloat(0.3), CPodFloat(0.71), 0, 2908},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CPodFloatLerp(c.t, c.from, c.to, c.invert).GetRaw(), c.raw);
    }
}

TEST(CPodFloatTest, MatchPercentMeetsTheTypedPercent)
{
    // 286 * 100 / 4096 is 6.98, which floors to 6, so a typed 7 would be shown as 6. Matching
    // nudges the raw value until it reads as the typed percent: 286 goes up to 290, and 330, which
    // reads as 8, comes down to 326.
    const CPodFloat typed = CPodFloat(7) / 100; // raw 286 reads as 6 %
    ASSERT_EQ(typed.GetRaw(), 286);
    EXPECT_EQ(CPodFloatMatchPercent(typed, 7).GetRaw(), 290);
    EXPECT_EQ(CPodFloatMatchPercent(Raw(330), 7).GetRaw(), 326);
    EXPECT_EQ(CPodFloatMatchPercent(Raw(290), 7).GetRaw(), 290);
    for (int percent = 0; percent <= 100; ++percent) {
        SCOPED_TRACE(percent);
        const CPodFloat matched = CPodFloatMatchPercent(CPodFloat(percent) / 100, percent);
        // The same reading an edit control would show, taken for each whole percent from 0 to 100.
        EXPECT_EQ((matched * 100.0).ToInt(), percent);
    }
}

TEST(CPodFloatTest, MatchPercentStopsOnAnUnreachableTarget)
{
    // Far outside what an edit control asks; must end rather than spin.
    const CPodFloat result = CPodFloatMatchPercent(CPodFloat(0), 600000);
    EXPECT_GT(result, CPodFloat(5000));
}

TEST(CPodFloatTest, StreamsAsDecimal)
{
    std::ostringstream out;
    out << CPodFloat(2.5) << ' ' << Raw(-2048);
    EXPECT_EQ(out.str(), "2.5 -0.5");
}

TEST(CPodFloatTest, ConvertsToWiderAndFloatingForms)
{
    // The wider form has four more fractional bits, so the raw value is multiplied by 16 and keeps
    // its sign: -3 becomes -48.
    EXPECT_EQ(Raw(-3).ToFixed64().GetValue(), -48);
    EXPECT_DOUBLE_EQ(CPodFloat(0.5).ToDouble(), 0.5);
    EXPECT_FLOAT_EQ(Raw(1024).ToFloat(), 0.25f);
}

} // namespace
