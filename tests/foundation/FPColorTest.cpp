/*
 * Checks a colour packed as 0xBBGGRR: how it is built, compared, stored and blended. Blending is
 * pinned by worked values, by its exact ends and by ReferenceBlend, which repeats the arithmetic
 * in single-precision steps. The blend is compared with that reference for a grid of channels at
 * every weight, and then for random colours. Weights are CPodFloat values whose raw 4096 means
 * 1.0, so the range from 0 to 1 has just 4097 weights and can be tried in full.
 */
#include "foundation/FPColor.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <random>
#include <vector>

#include "ValueTestArchive.h"

namespace {

TEST(FPColorTest, Construction)
{
    EXPECT_EQ(FPColor().GetValue(), 0u);
    EXPECT_EQ(FPColor(0x123456u).GetValue(), 0x123456u);
    EXPECT_EQ(FPColor(0x123456u).GetRed(), 0x56);
    EXPECT_EQ(FPColor(0x123456u).GetBlue(), 0x12);
    // From 16-bit channels only the high byte of each counts.
    EXPECT_EQ(FPColor(0xFFFF, 0, 0x80FF).GetValue(), 0x8000FFu);
    // The high bytes 0x12, 0x34 and 0x56 become red, green and blue, and red goes into the lowest
    // byte, which gives 0x563412.
    EXPECT_EQ(FPColor(0x12FF, 0x3400, 0x5699).GetValue(), 0x563412u);
    EXPECT_EQ(FPColorWhite.GetValue(), 0xFFFFFFu);
    EXPECT_EQ(FPColorBlack.GetValue(), 0u);
}

TEST(FPColorTest, SixteenBitChannels)
{
    for (int channel = 0; channel < 256; ++channel) {
        const FPColor colour(static_cast<uint32_t>(channel) << 8);
        // 65535 / 255 is exactly 257, so widening repeats the byte: 0x34 becomes 0x3434 and 0xFF
        // becomes 0xFFFF.
        ASSERT_EQ(colour.GetGreen16(), channel * 65535 / 255);
        ASSERT_EQ(colour.GetRed16(), 0);
    }
    EXPECT_EQ(FPColor(0x00FF00u).GetGreen16(), 0xFFFF);
}

TEST(FPColorTest, OrderIsRedThenGreenThenBlue)
{
    const FPColor red(0x0000FFu);
    const FPColor blue(0xFF0000u);
    // As packed numbers blue is the larger, 0xFF0000 against 0x0000FF. It sorts lower because red
    // is compared first, 0 against 255.
    EXPECT_TRUE(blue < red);
    EXPECT_FALSE(red < blue);
    EXPECT_TRUE(FPColor(0x0100FFu) < FPColor(0x0001FFu)); // equal red, green decides
    EXPECT_TRUE(FPColor(0x0101FFu) < FPColor(0x0201FFu)); // equal red and green, blue decides
    EXPECT_FALSE(red < red);
    EXPECT_TRUE(red == FPColor(0xFFFF, 0, 0));
}

TEST(FPColorTest, StoredAsThreeSixteenBitChannels)
{
    ValueTestArchive store;
    FPColor colour(0x123456u);
    colour.Serialize(store);
    // Each channel is stored widened, so its two bytes are equal: red 0x56 is written as 0x5656.
    EXPECT_EQ(store.Bytes(), (std::vector<uint8_t>{0x56, 0x56, 0x34, 0x34, 0x12, 0x12}));

    ValueTestArchive load(store.Bytes());
    FPColor back(0xFFFFFFu);
    back.Serialize(load);
    EXPECT_EQ(back.GetValue(), 0x123456u);
    EXPECT_FALSE(load.HasFailed());

    // Channels written by other tools load by their high bytes.
    ValueTestArchive other(std::vector<uint8_t>{0xFF, 0x12, 0x00, 0x34, 0x99, 0x56});
    back.Serialize(other);
    // The low byte comes first, so 0xFF, 0x12 reads as 0x12FF and gives red 0x12. In the same way
    // green becomes 0x34 and blue 0x56.
    EXPECT_EQ(back.GetValue(), 0x563412u);
}

TEST(FPColorTest, ShortStoredColourFailsTheArchive)
{
    // Three bytes cover red and half of green. The test checks the failure flag and not what the
    // colour holds afterwards.
    ValueTestArchive load(std::vector<uint8_t>{0x56, 0x56, 0x34});
    FPColor colour(0xFFFFFFu);
    colour.Serialize(load);
    EXPECT_TRUE(load.HasFailed());
}

TEST(FPColorTest, BlendWorkedValues)
{
    // Half of 65535 is 32767.5, which is cut to 32767 or 0x7FFF. Its high byte is 0x7F, not 0x80.
    EXPECT_EQ(BlendColours(FPColorBlack, FPColorWhite, CPodFloat(0.5)).GetValue(), 0x7F7F7Fu);
    EXPECT_EQ(BlackToRedGradient(CPodFloat(0.5)).GetValue(), 0x00007Fu);
    EXPECT_EQ(BlackToRedGradient(CPodFloat(1.0)).GetValue(), 0x0000FFu);
    EXPECT_EQ(VisibilityColour(CPodFloat(0.0)).GetValue(), 0x0000FFu);
    EXPECT_EQ(VisibilityColour(CPodFloat(-0.5)).GetValue(), 0x0000FFu);
    EXPECT_EQ(VisibilityColour(CPodFloat(1.0)).GetValue(), 0xFFFF00u);
    // The smallest weight above zero already gives half blue and not a shade near red, so zero and
    // below form a case of their own.
    EXPECT_EQ(VisibilityColour(CPodFloat::FromRaw(1)).GetValue(), 0x800000u);
    // Outside 0..1 the blend holds to its ends.
    EXPECT_EQ(VisibilityColour(CPodFloat(3.0)).GetValue(), 0xFFFF00u);
    EXPECT_EQ(BlendColours(FPColorRed, FPColorBlue, CPodFloat(-2.0)), FPColorRed);
}

TEST(FPColorTest, BlendEndsGiveTheColoursExactly)
{
    for (uint32_t a = 0; a < 256; ++a) {
        // Steps of 5 shorten the run and still reach both extremes, since 255 is a multiple of 5.
        for (uint32_t b = 0; b < 256; b += 5) {
            const FPColor first(a | (b << 8) | ((255 - a) << 16));
            const FPColor second(b | (a << 8) | ((a ^ b) << 16));
            ASSERT_EQ(BlendColours(first, second, CPodFloat(0.0)), first) << a << " " << b;
            ASSERT_EQ(BlendColours(first, second, CPodFloat(1.0)), second) << a << " " << b;
        }
    }
}

// Shades where the float rounding lifts or drops a channel by one against
// exact arithmetic (which would give 144, 224 and 128).
TEST(FPColorTest, BlendKeepsTheFloatRounding)
{
    struct Case {
        int32_t raw;
        uint32_t a, b, expected;
    };
    // First case: 144 and 249 widen to 37008 and 63993, and 17/4096 of the way between them is
    // about 37119.998. Cut exactly, that has the high byte 144, but the nearest float is 37120, or
    // 145 * 256, so the result is 145.
    const Case cases[] = {{17, 144, 249, 145}, {22, 225, 62, 225}, {24, 128, 213, 129}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.raw);
        // The shift by 8 puts the values in the green channel and leaves red and blue at zero.
        const FPColor blend = BlendColours(FPColor(c.a << 8), FPColor(c.b << 8), CPodFloat::FromRaw(c.raw));
        EXPECT_EQ(blend.GetValue(), c.expected << 8);
    }
}

// The blend in single-precision floats, each step rounded once
// (volatile keeps every step in a float and apart from the next).
int ReferenceChannel(int a16, int b16, float t)
{
    // Both weights are scaled to 0..65535, and the final division by 65535 brings the sum back to
    // the range of a 16-bit channel.
    volatile float weightB = 65535.0f * t;
    volatile float weightA = static_cast<float>((1.0 - static_cast<double>(t)) * 65535.0);
    volatile float partA = static_cast<float>(a16) * weightA;
    volatile float partB = static_cast<float>(b16) * weightB;
    volatile float sum = partA + partB;
    volatile float quotient = sum / 65535.0f;
    // The cast cuts the fraction off and does not round, so 32767.5 becomes 32767.
    return static_cast<unsigned short>(quotient);
}

FPColor ReferenceBlend(FPColor a, FPColor b, CPodFloat t)
{
    // The division by 4096, a power of two, is exact in a float for raw values from 0 to 4096, so
    // the weight brings in no rounding of its own.
    const float weight = static_cast<float>(t.GetRaw()) / 4096.0f;
    return FPColor(ReferenceChannel(a.GetRed16(), b.GetRed16(), weight),
                   ReferenceChannel(a.GetGreen16(), b.GetGreen16(), weight),
                   ReferenceChannel(a.GetBlue16(), b.GetBlue16(), weight));
}

TEST(FPColorTest, BlendMatchesSinglePrecisionForEveryWeight)
{
    // The reference needs each operation rounded to a float. Where the compiler evaluates in wider
    // precision, results could differ by a unit without the blend being wrong.
    if (FLT_EVAL_METHOD != 0)
        GTEST_SKIP() << "floats are evaluated in wider precision here";
    // Both ends of the range and values around a quarter, a half and three quarters. The 15 * 15
    // pairs at 4097 weights make 921,825 blends.
    const uint32_t channels[] = {0, 1, 2, 3, 0x3F, 0x40, 0x7E, 0x7F, 0x80, 0x81, 0xBE, 0xC0, 0xFD, 0xFE, 0xFF};
    for (int32_t raw = 0; raw <= 4096; ++raw) {
        const CPodFloat t = CPodFloat::FromRaw(raw);
        for (const uint32_t a : channels) {
            for (const uint32_t b : channels) {
                // Green takes the pair the other way round from red, so one blend tests both
                // directions, while blue stays at fixed values.
                const FPColor first(a | (b << 8) | (0x55u << 16));
                const FPColor second(b | (a << 8) | (0xAAu << 16));
                ASSERT_EQ(BlendColours(first, second, t), ReferenceBlend(first, second, t))
                    << "raw " << raw << " channels " << a << " " << b;
            }
        }
    }
}

TEST(FPColorTest, BlendMatchesSinglePrecisionForAnyColours)
{
    if (FLT_EVAL_METHOD != 0)
        GTEST_SKIP() << "floats are evaluated in wider precision here";
    // The fixed seed repeats the same sequence on each run with the same library, so a failing
    // blend can be reproduced.
    std::mt19937 generator(257);
    std::uniform_int_distribution<uint32_t> anyColour(0, 0xFFFFFF);
    std::uniform_int_distribution<int32_t> anyWeight(0, 4096);
    for (int i = 0; i < 200000; ++i) {
        const FPColor a(anyColour(generator));
        const FPColor b(anyColour(generator));
        const CPodFloat t = CPodFloat::FromRaw(anyWeight(generator));
        ASSERT_EQ(BlendColours(a, b, t), ReferenceBlend(a, b, t))
            << std::hex << a.GetValue() << " " << b.GetValue() << " raw " << std::dec << t.GetRaw();
    }
}

TEST(FPColorTest, StandardColours)
{
    const FPColor colours[] = {FPColorLightGrey, FPColorDarkGrey, FPColorYellow, FPColorOrange, FPColorAmber,
                               FPColorBlue,      FPColorBlue75,   FPColorBlue50, FPColorBlue25, FPColorRed,
                               FPColorRed75,     FPColorRed50,    FPColorRed25,  FPColorGreen,  FPColorGreen75,
                               FPColorGreen50,   FPColorGreen25};
    // Entries pair up with the colours above by index, 17 in each array. The loop takes its length
    // from this array, so an extra value without its colour would read past the end of the other.
    const uint32_t values[] = {0xC0C0C0, 0x606060, 0x00FFFF, 0x0080FF, 0x00BEFF, 0xFF0000,
                               0xC00000, 0x800000, 0x400000, 0x0000FF, 0x0000C0, 0x000080,
                               0x000040, 0x00FF00, 0x00C000, 0x008000, 0x004000};
    for (size_t i = 0; i < std::size(values); ++i)
        EXPECT_EQ(colours[i].GetValue(), values[i]) << i;
}

} // namespace
