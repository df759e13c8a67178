/*
 * Checks the seeded random generator and the draws built on it. Each step multiplies the seed by
 * 62089911 modulo 2^31, and the bits above the low 16 become a fraction in steps of 1/4096. The
 * seed, hook, draw count and seeded flag are global, so each test that draws sets its own seed and
 * the fixture resets the hook and flag. Seeds chosen for a known next draw let the tests hit exact
 * boundaries.
 */
#include "foundation/Random.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

// Seeds whose next product is (n << 16), found through the multiplier's
// inverse modulo 2^31.
constexpr int kSeedDrawingN16383 = 754515968;  // draw raw 2047, just below 0.5
constexpr int kSeedDrawingN16384 = 1073741824; // draw raw 2048, exactly 0.5
constexpr int kSeedDrawingN8191 = 1291386880;  // draw raw 1023, just below 0.25
constexpr int kSeedDrawingN8192 = 1610612736;  // draw raw 1024, exactly 0.25
// Its next product is 0x7FFF1234, which is rejected and drawn again.
constexpr int kSeedRejectedOnce = 781802348;

int g_hookCalls = 0;
void CountingHook() { ++g_hookCalls; }

class RandomTest : public ::testing::Test {
protected:
    void SetUp() override { g_hookCalls = 0; }
    void TearDown() override
    {
        SetRandomHook(nullptr);
        SetRandomSeeded(false);
        SeedRandom(0);
    }
};

TEST_F(RandomTest, ReproducesTheSequence)
{
    SeedRandom(1);
    EXPECT_EQ(Random().GetRaw(), 118);
    EXPECT_EQ(GetRandomSeed(), 62089911);
    const int32_t expected[] = {1612, 775, 3692, 3146, 3808, 3055, 2123};
    for (int32_t raw : expected)
        EXPECT_EQ(Random().GetRaw(), raw);
    EXPECT_EQ(GetRandomSeed(), 1113256257);

    SeedRandom(131313);
    const int32_t fixedSeed[] = {2602, 502, 560, 1590, 3015};
    for (int32_t raw : fixedSeed)
        EXPECT_EQ(Random().GetRaw(), raw);
}

TEST_F(RandomTest, MatchesTheDefiningRuleOverALongRun)
{
    SeedRandom(20240601);
    uint32_t seed = 20240601;
    for (int i = 0; i < 100000; ++i) {
        // The rule is restated here on its own as a reference. The product needs 64 bits, and a
        // seed from 0x7FFF0000 up is drawn again because its upper part, 32767, would give raw
        // 4096, a full 1.
        do
            seed = static_cast<uint32_t>((uint64_t{seed} * 62089911u) % 0x80000000u);
        while (seed >= 0x7FFF0000u);
        const int32_t raw = static_cast<int32_t>((uint64_t{seed >> 16} * 4096) / 32767);
        const CPodFloat draw = Random();
        ASSERT_EQ(draw.GetRaw(), raw) << "draw " << i;
        ASSERT_LT(draw, CPodFloat(1));
    }
}

TEST_F(RandomTest, RejectedValueIsRedrawnWithoutTheHook)
{
    SetRandomHook(CountingHook);
    SeedRandom(kSeedRejectedOnce);
    // The count is compared as a difference because earlier tests may have drawn already.
    const uint64_t before = GetRandomDrawCount();
    EXPECT_EQ(Random().GetRaw(), 29499 * 4096 / 32767);
    EXPECT_EQ(GetRandomSeed(), 1933282092);
    // The redraw belongs to the same draw: the seed advances twice, but the hook and the count
    // move once.
    EXPECT_EQ(g_hookCalls, 1);
    EXPECT_EQ(GetRandomDrawCount() - before, 1u);
}

TEST_F(RandomTest, HookIsCalledOncePerDrawUntilRemoved)
{
    SeedRandom(7);
    SetRandomHook(CountingHook);
    Random();
    RandomInt(10);
    RandomRound(CPodFloat(2));
    EXPECT_EQ(g_hookCalls, 3);
    SetRandomHook(nullptr);
    Random();
    EXPECT_EQ(g_hookCalls, 3);
}

TEST_F(RandomTest, EveryOperationConsumesExactlyOneDraw)
{
    SeedRandom(99);
    struct Case { const char* name; void (*draw)(); };
    // A whole number needs no chance to round, yet it still uses a draw. The position in the
    // sequence therefore depends on the number of calls, not on their arguments, which keeps runs
    // from the same seed in step.
    const Case cases[] = {
        {"Random", [] { Random(); }},
        {"RandomInt", [] { RandomInt(5); }},
        {"RandomUpTo", [] { RandomUpTo(5); }},
        {"RandomCPodFloat", [] { RandomCPodFloat(CPodFloat(3)); }},
        {"RandomCPodFloatBetween", [] { RandomCPodFloatBetween(CPodFloat(1), CPodFloat(2)); }},
        {"RandomRound of a whole number", [] { RandomRound(CPodFloat(3)); }},
        {"RandomRound of a fraction", [] { RandomRound(CPodFloat(2.5)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const uint64_t before = GetRandomDrawCount();
        c.draw();
        EXPECT_EQ(GetRandomDrawCount() - before, 1u);
    }
}

TEST_F(RandomTest, RandomIntSplitsTheDrawRange)
{
    SeedRandom(kSeedDrawingN16383);
    // The limit is included, so RandomInt(1) has two results, and they change over exactly at 0.5:
    // raw 2047 gives 0 and raw 2048 gives 1.
    EXPECT_EQ(RandomInt(1), 0);
    SeedRandom(kSeedDrawingN16384);
    EXPECT_EQ(RandomInt(1), 1);
    SeedRandom(kSeedDrawingN16384);
    EXPECT_EQ(RandomUpTo(9), 5);
    SeedRandom(12345);
    for (int i = 0; i < 1000; ++i) {
        ASSERT_EQ(RandomInt(0), 0);
        const int value = RandomInt(6);
        ASSERT_GE(value, 0);
        ASSERT_LE(value, 6);
    }
}

TEST_F(RandomTest, ScaledDraws)
{
    SeedRandom(kSeedDrawingN16384); // draw 0.5
    // Half of 3 is 1.5, raw 6144; the range from 1 to 2 gives the same value as 1 + 0.5 * 1.
    EXPECT_EQ(RandomCPodFloat(CPodFloat(3)).GetRaw(), 6144);
    SeedRandom(kSeedDrawingN16384);
    EXPECT_EQ(RandomCPodFloatBetween(CPodFloat(1), CPodFloat(2)).GetRaw(), 6144);
}

TEST_F(RandomTest, RandomRoundRoundsUpBelowTheFraction)
{
    SeedRandom(kSeedDrawingN8191);
    // The value is floored and goes up by one when the draw is below the fraction: raw 1023 is
    // below 0.25, raw 1024 is not.
    EXPECT_EQ(RandomRound(CPodFloat(2.25)), 3);
    SeedRandom(kSeedDrawingN8192);
    EXPECT_EQ(RandomRound(CPodFloat(2.25)), 2);
    const CPodFloat minusHalf = CPodFloat::FromRaw(-2048); // CPodFloat(-0.5) is raw -2047
    SeedRandom(kSeedDrawingN16383);
    // Negative values floor downwards: -0.5 is -1 plus a fraction of 0.5, so rounding up gives 0
    // and otherwise -1 remains.
    EXPECT_EQ(RandomRound(minusHalf), 0);
    SeedRandom(kSeedDrawingN16384);
    EXPECT_EQ(RandomRound(minusHalf), -1);
    SeedRandom(kSeedDrawingN16383);
    EXPECT_EQ(RandomRound(CPodFloat(3.0)), 3);
}

TEST_F(RandomTest, SeedZeroDrawsZeroForever)
{
    // The step only multiplies, so a seed of 0 can never change.
    SeedRandom(0);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(Random().GetRaw(), 0);
    // A draw of 0 lies below every fraction: a fraction always rounds up.
    EXPECT_EQ(RandomRound(CPodFloat(2.9)), 3);
    // A whole number has fraction 0, and a draw of 0 is not below it, so even this seed leaves 3
    // alone.
    EXPECT_EQ(RandomRound(CPodFloat(3)), 3);
    EXPECT_EQ(GetRandomSeed(), 0);
}

TEST_F(RandomTest, SeededFlag)
{
    // The flag is global, so this first check relies on TearDown clearing it after other tests.
    EXPECT_FALSE(IsRandomSeeded());
    SetRandomSeeded(true);
    EXPECT_TRUE(IsRandomSeeded());
    SetRandomSeeded(false);
    EXPECT_FALSE(IsRandomSeeded());
}

} // namespace
