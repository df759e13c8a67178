/*
 * Checks the fixed-point maths: the lookup tables, sine and cosine, the arc tangent, the integer
 * square roots and the vector length. The expected numbers are exact raw results, including the
 * rounding of each routine, so a more accurate routine would fail too. Listed cases pin the edges,
 * and loops then test a general rule over long ranges. Double precision serves as the reference
 * for the tables and for the wave.
 */
#include "foundation/FPMath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

namespace {

// Builds a value from its raw integer, where 4096 units make 1.0. Raw(3216) is thus about 0.785,
// an eighth of a turn in radians.
CPodFloat Raw(int32_t raw) { return CPodFloat::FromRaw(raw); }

TEST(FPMathTest, TablesFollowTheirRules)
{
    // The tables are data; recompute them in double precision here.
    const double pi = 3.14159265358979323846;
    // Entry i belongs to the angle i * pi / 4096, so 2048 steps make a quarter turn and 8192 a
    // full one. Values are scaled by 65536 and cut off, not rounded, which is why entry 1 is
    // 65535.
    for (size_t i = 0; i < kFPCosineTable.size(); ++i)
        ASSERT_EQ(kFPCosineTable[i], static_cast<uint32_t>(std::cos(static_cast<double>(i) * pi / 4096) * 65536))
            << "cosine " << i;
    // Leaves out the last entry, which does not follow the cut-off rule; its value is checked on
    // its own below.
    for (size_t i = 0; i + 1 < kFPTangentTable.size(); ++i)
        ASSERT_EQ(kFPTangentTable[i], static_cast<uint32_t>(std::tan(static_cast<double>(i) * pi / 4096) * 65536))
            << "tangent " << i;
    // Each entry is the root of the middle of its band, hence the added 0.5: 4096 * sqrt(0.5) is
    // 2896.3, stored as 2896.
    for (size_t i = 0; i < kFPSqrtEstimateTable.size(); ++i)
        ASSERT_EQ(kFPSqrtEstimateTable[i], static_cast<uint32_t>(4096 * std::sqrt(static_cast<double>(i) + 0.5)))
            << "estimate " << i;

    EXPECT_EQ(kFPCosineTable[0], 65536u);
    EXPECT_EQ(kFPCosineTable[1], 65535u);
    EXPECT_EQ(kFPCosineTable[2047], 50u);
    EXPECT_EQ(kFPCosineTable[2048], 0u);
    EXPECT_EQ(kFPTangentTable[1], 50u);
    EXPECT_EQ(kFPTangentTable[2], 100u);
    EXPECT_EQ(kFPTangentTable[4], 201u);
    EXPECT_EQ(kFPTangentTable[1023], 65435u);
    EXPECT_EQ(kFPTangentTable[1024], 65536u); // exactly 1.0, not the 65535 of double tan
    EXPECT_EQ(kFPSqrtEstimateTable[0], 2896u);
    EXPECT_EQ(kFPSqrtEstimateTable[1], 5016u);
    EXPECT_EQ(kFPSqrtEstimateTable[16], 16638u);
    EXPECT_EQ(kFPSqrtEstimateTable[255], 65471u);
}

TEST(FPMathTest, PiConstants)
{
    // pi * 4096 is 12867.96, so the constant is rounded up, unlike the table entries.
    EXPECT_EQ(FPPi.GetRaw(), 12868);
    EXPECT_EQ(FPTwoPi.GetRaw(), 25736);
    EXPECT_EQ(CPodFloatRadiansToDegrees(FPPi), CPodFloat(180));
}

TEST(FPMathTest, CosineAndSine)
{
    struct Case { int32_t angle; int32_t cosine; int32_t sine; };
    // Raw 3216 divided by pi is 1023.7, which floors to the even step 1022. Table values are
    // divided by 16 and rounded down, so the sine of 6433 is 4095 (65535 / 16) but that of -6433
    // is -4096.
    const Case cases[] = {
        {0, 4096, 4096 - 4096},
        {25734, 4096, 0},        // one routine turn
        {6433, 6, 4095},         // step 2046: T[2046] = 100
        {12867, -4096, 0},       // step 4096
        {-6433, 6, -4096},       // step 6146
        {-1000, 3974, -990},     // step 7874: truncated before the wrap
        {24734, 3973, -996},     // step 7872, one turn later
        {3216, 2900, 2891},      // step 1022: the angle floors to an even step
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.angle);
        EXPECT_EQ(CPodFloatCos(Raw(c.angle)).GetRaw(), c.cosine);
        EXPECT_EQ(CPodFloatSin(Raw(c.angle)).GetRaw(), c.sine);
    }
}

TEST(FPMathTest, SineAndCosineStayInRangeAndAgreeWithTheWave)
{
    // Covers a little over one and a half turns in each direction, so the wrap is crossed on both
    // sides of zero. The tolerance of 0.01 leaves room for the coarse steps and the slightly short
    // turn.
    for (int32_t raw = -40000; raw <= 40000; raw += 7) {
        const int32_t c = CPodFloatCos(Raw(raw)).GetRaw();
        const int32_t s = CPodFloatSin(Raw(raw)).GetRaw();
        ASSERT_GE(c, -4096);
        ASSERT_LE(c, 4096);
        ASSERT_GE(s, -4096);
        ASSERT_LE(s, 4096);
        const double angle = raw / 4096.0;
        ASSERT_NEAR(c / 4096.0, std::cos(angle), 0.01) << raw;
        ASSERT_NEAR(s / 4096.0, std::sin(angle), 0.01) << raw;
    }
}

TEST(FPMathTest, Atan2)
{
    struct Case { const char* name; CPodFloat y, x; int32_t raw; };
    // Half a turn comes out as 12867 here, one less than FPPi. An integer -1 is raw -4096 but the
    // double -1.0 becomes -4095, which moves the second quadrant result from 9650 to 9647. In the
    // step 1 case the ratio 50 / 65536 hits tangent entry 1, and one step is 3.14 raw units, cut
    // to 3.
    const Case cases[] = {
        {"45 degrees", CPodFloat(1.0), CPodFloat(1.0), 3216},
        {"negative x axis", CPodFloat(0), CPodFloat(-1.0), 12867},
        {"third quadrant", CPodFloat(-1.0), CPodFloat(-1.0), -9650},
        {"positive x axis", CPodFloat(0), CPodFloat(5.0), 0},
        {"positive y axis", CPodFloat(3.0), CPodFloat(0), 6433},
        {"negative y axis", CPodFloat(-3.0), CPodFloat(0), -6433},
        {"second quadrant", CPodFloat(1), CPodFloat(-1), 9650},
        {"-1.0 converts to raw -4095", CPodFloat(1.0), CPodFloat(-1.0), 9647},
        {"fourth quadrant", CPodFloat(-1), CPodFloat(1), -3216},
        {"step 1 rounds down", Raw(50), Raw(65536), 3},
        {"large operands are scaled", Raw(2000000000), Raw(2000000000), 3216},
        {"null vector", CPodFloat(0), CPodFloat(0), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CPodFloatAtan2(c.y, c.x).GetRaw(), c.raw);
    }
}

TEST(FPMathTest, IntegerSqrtRoundsToNearest)
{
    struct Case { int a; int root; };
    // The root moves up to x once a reaches x * (x - 1): 109 gives 10, but 110 = 11 * 10 already
    // gives 11.
    const Case cases[] = {
        {1, 1}, {2, 2}, {3, 2}, {6, 3}, {2147483647, 46341}, {0, 0}, {-9, 0},
        {-2147483647 - 1, 0}, {100, 10}, {109, 10}, {110, 11}, {111, 11},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.a);
        EXPECT_EQ(IntegerSqrt(c.a), c.root);
    }
    // x(x - 1) <= a < x(x + 1) over a stretch of small values and of large ones.
    auto check = [](int a) {
        // 64 bits are needed because for the largest int the root is 46341, and 46341 * 46342 no
        // longer fits an int.
        const int64_t x = IntegerSqrt(a);
        ASSERT_TRUE(x * (x - 1) <= a && a < x * (x + 1)) << a;
    };
    for (int a = 1; a < 200000; ++a)
        check(a);
    // Stops before the largest int, since stepping past it would overflow a. That value is in the
    // list above.
    for (int a = 2147483647 - 200000; a < 2147483647; ++a)
        check(a);
}

TEST(FPMathTest, FloorSqrtRoundsDown)
{
    struct Case { uint64_t a; uint64_t root; };
    const Case cases[] = {
        {0, 0}, {1, 1}, {3, 1}, {4, 2}, {8, 2}, {9, 3}, {2147483647, 46340},
        {4294967295u, 65535}, {4294967296u, 65536},
        {UINT64_C(0xFFFFFFFE00000001), UINT64_C(0xFFFFFFFF)},
        {UINT64_C(0xFFFFFFFE00000000), UINT64_C(0xFFFFFFFE)},
        {UINT64_C(0xFFFFFFFFFFFFFFFF), UINT64_C(0xFFFFFFFF)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.a);
        EXPECT_EQ(FloorSqrt(c.a), c.root);
    }
    for (uint64_t a = 0; a < 100000; ++a) {
        const uint64_t x = FloorSqrt(a);
        ASSERT_TRUE(x * x <= a && a < (x + 1) * (x + 1)) << a;
    }
}

TEST(FPMathTest, SqrtEstimateBands)
{
    EXPECT_EQ(SqrtEstimate(0), 0u);
    EXPECT_EQ(SqrtEstimate(1), 1u);     // E[16] >> 14
    EXPECT_EQ(SqrtEstimate(16), 4u);    // E[16] >> 12
    // The top byte picks the entry: 1 << 28 has 16 there and returns entry 16 unshifted. The true
    // root is 16384, so this is only an estimate.
    EXPECT_EQ(SqrtEstimate(1u << 28), 16638u);
    EXPECT_EQ(SqrtEstimate(0xFFFFFFFFu), 65471u);
}

TEST(FPMathTest, CPodFloatSqrt)
{
    EXPECT_EQ(CPodFloatSqrt(CPodFloat(4.0)).GetRaw(), 8192);
    // The exact root would be raw 5793, as the hypotenuse of 1 and 1 gives below. The expected
    // 5824 is 91 * 64, where 91 is the rounded root of raw 8192, so this function is much coarser.
    EXPECT_EQ(CPodFloatSqrt(CPodFloat(2.0)).GetRaw(), 5824);
    EXPECT_EQ(CPodFloatSqrt(CPodFloat(0)).GetRaw(), 0);
    EXPECT_EQ(CPodFloatSqrt(CPodFloat(-4.0)).GetRaw(), 0);
}

TEST(FPMathTest, Hypot)
{
    struct Case { CPodFloat a, b; int32_t raw; };
    const Case cases[] = {
        {CPodFloat(3.0), CPodFloat(4.0), 5 * 4096},
        {CPodFloat(0), CPodFloat(0), 0},
        {CPodFloat(-3), CPodFloat(-4), 5 * 4096},
        {CPodFloat(1.0), CPodFloat(1.0), 5793},          // sqrt(2) to the raw unit
        {CPodFloat(300), CPodFloat(400), 500 * 4096},    // long vectors lose low bits
        {CPodFloat(0), CPodFloat(-7), 7 * 4096},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.a.ToDouble());
        EXPECT_EQ(CPodFloatHypot(c.a, c.b).GetRaw(), c.raw);
    }
    // The length is exactly 5, so neither strict comparison may hold. One raw unit more or less in
    // the limit flips the answer.
    EXPECT_FALSE(CPodFloatHypotLess(CPodFloat(3), CPodFloat(4), CPodFloat(5)));
    EXPECT_TRUE(CPodFloatHypotLess(CPodFloat(3), CPodFloat(4), Raw(5 * 4096 + 1)));
    EXPECT_FALSE(CPodFloatHypotGreater(CPodFloat(3), CPodFloat(4), CPodFloat(5)));
    EXPECT_TRUE(CPodFloatHypotGreater(CPodFloat(3), CPodFloat(4), Raw(5 * 4096 - 1)));
}

} // namespace
