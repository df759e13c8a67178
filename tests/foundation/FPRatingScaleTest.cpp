/*
 * Checks a scale that splits percentages into labelled bands. A value is limited to the ends of
 * the scale, cut to a whole percent, and then matched against inclusive band limits. The five-band
 * scale has no gaps between whole percents, while a second one leaves gaps on purpose to show what
 * a miss returns.
 */
#include "foundation/FPRatingScale.h"

#include <gtest/gtest.h>

namespace {

FPRatingScale AggressionScale()
{
    return FPRatingScale(0, 20, "Wimp", 21, 40, "Timid", 41, 60, "Aggressive", 61, 80, "GungHo", 81, 100, "Fanatic");
}

CPodFloat ScaleRaw(int32_t raw) { return CPodFloat::FromRaw(raw); }

TEST(FPRatingScaleTest, BandsByWholePercent)
{
    const FPRatingScale scale = AggressionScale();
    struct Case { const char* name; CPodFloat value; int band; const char* label; };
    // Cutting to a whole percent closes the space between 20 and 21: raw 860 is 20.996 % and stays
    // in band 0, raw 861 is 21.02 % and enters band 1.
    const Case cases[] = {
        {"20.5 % reads 20", CPodFloat(0.205), 0, "Wimp"},
        {"raw 860 floors to 20", ScaleRaw(860), 0, "Wimp"},
        {"raw 861 reads 21", ScaleRaw(861), 1, "Timid"},
        {"above the scale", CPodFloat(1.2), 4, "Fanatic"},
        {"below the scale", CPodFloat(-0.1), 0, "Wimp"},
        {"middle", CPodFloat(0.5), 2, "Aggressive"},
        {"exactly 1", CPodFloat(1), 4, "Fanatic"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(scale.FindBand(c.value), c.band);
        EXPECT_EQ(scale.GetLabel(c.value), c.label);
    }
    EXPECT_EQ(CPodFloat(0.205).GetRaw(), 840);
}

TEST(FPRatingScaleTest, ClampToScale)
{
    const FPRatingScale scale(10, 30, "Low", 31, 60, "Mid", 61, 90, "High");
    CPodFloat value = CPodFloat(0.95);
    scale.ClampToScale(value);
    // The limits are the first band's low end and the last band's high end, here 10 and 90
    // percent.
    EXPECT_EQ(value, CPodFloat(90) / 100.0);
    value = CPodFloat(0);
    scale.ClampToScale(value);
    EXPECT_EQ(value, CPodFloat(10) / 100.0);
    value = CPodFloat(0.5);
    scale.ClampToScale(value);
    EXPECT_EQ(value, CPodFloat(0.5));
}

TEST(FPRatingScaleTest, GapsGiveBandZeroAndNoLabel)
{
    const FPRatingScale scale(0, 20, "Low", 40, 60, "Mid", 80, 100, "High");
    // Band 0 is also the answer for a miss, so only the empty label tells 30 % apart from a real
    // match in the first band.
    EXPECT_EQ(scale.FindBand(CPodFloat(0.3)), 0);
    EXPECT_EQ(scale.GetLabel(CPodFloat(0.3)), "");
    EXPECT_EQ(scale.FindBand(CPodFloat(0.5)), 1);
}

TEST(FPRatingScaleTest, BandLabelsAndMidpoints)
{
    const FPRatingScale scale = AggressionScale();
    EXPECT_EQ(scale.GetBandCount(), 5);
    EXPECT_EQ(scale.GetBandLabel(3), "GungHo");
    EXPECT_EQ(scale.GetBandMidpoint(0).GetRaw(), 409); // one step below CPodFloat(0.1), raw 410
    EXPECT_EQ(CPodFloat(0.1).GetRaw(), 410);
    // Limits are averaged as integers: (21 + 40) / 2 is 30, and 30 * 4096 / 100 = 1228.8 is cut to
    // 1228.
    EXPECT_EQ(scale.GetBandMidpoint(1).GetRaw(), 1228);
    EXPECT_EQ(scale.GetBandMidpoint(4), CPodFloat(0.9));
    EXPECT_EQ(scale.GetBandLabel(5), "");
    EXPECT_EQ(scale.GetBandLabel(-1), "");
    EXPECT_EQ(scale.GetBandMidpoint(7), CPodFloat(0));
}

} // namespace
