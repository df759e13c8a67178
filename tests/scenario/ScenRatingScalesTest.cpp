/*
 * Pins the words and band limits of the rating scales, which turn a stored fraction into a word. A
 * value is truncated to a whole percentage, the percentage selects a band, and the band has a
 * label. The loops probe each band one raw step inside both ends, because a whole percentage may
 * be stored slightly too low. The ratings share one set of five bands, while the task settings
 * have three bands with limits of their own.
 */
#include "scenario/ScenRatingScales.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// One five-band scale with its words from the lowest band to the highest. The scale is held by
// reference, so it must outlive the case.
struct BandEdgeCase
{
    const char* name;
    const FPRatingScale& scale;
    const char* words[5];
};

// The raw value of a whole percentage, as the editor would store it.
CPodFloat Percent(int percent)
{
    return CPodFloat::FromRatio(percent, 100);
}

TEST(ScenRatingScales, FiveBandScalesGiveTheirWordAtEachBandEdge)
{
    // The first word belongs to the lowest percentages, whatever the rating's name suggests: a
    // Fatigue of 0 is Exhausted and of 1 is Fresh.
    const BandEdgeCase cases[] = {
        {"Aggression", ScenRatingScales::AggressionScale, {"Wimp", "Timid", "Aggressive", "GungHo", "Fanatic"}},
        {"Cohesion", ScenRatingScales::CohesionScale, {"Pandemonium", "Shambles", "SNAFU", "Organised", "ShipShape"}},
        {"Fatigue", ScenRatingScales::FatigueScale, {"Exhausted", "Tired", "OK", "Good", "Fresh"}},
        {"Morale", ScenRatingScales::MoraleScale, {"Rock Bottom", "Low", "OK", "High", "Tops"}},
        {"Experience", ScenRatingScales::ExperienceScale, {"Green", "Blooded", "Veteran", "Crack", "Elite"}},
        {"Fitness", ScenRatingScales::FitnessScale, {"Hopeless", "Poor", "Average", "Good", "Outstanding"}},
        {"Training", ScenRatingScales::TrainingScale, {"Raw", "Basic", "Trained", "Advanced", "Honed"}},
        {"Stubbornness", ScenRatingScales::StubbornnessScale, {"Spineless", "Shaky", "Steady", "Tenacious", "PigHeaded"}},
        {"Leadership", ScenRatingScales::LeadershipScale, {"Hopeless", "Poor", "Average", "Good", "Outstanding"}},
        {"Determination", ScenRatingScales::DeterminationScale,
         {"Weak", "Indifferent", "Determined", "Tenacious", "Fanatical"}},
        {"Efficiency", ScenRatingScales::EfficiencyScale, {"Hopeless", "Muddler", "OK", "Organised", "Machine"}},
        {"Judgement", ScenRatingScales::JudgementScale, {"Hopeless", "Poor", "Average", "Good", "Outstanding"}},
    };
    // Both ends belong to the band and the next band starts one above: 20 is still band 0, 21 is
    // band 1.
    const int lows[5] = {0, 21, 41, 61, 81};
    const int highs[5] = {20, 40, 60, 80, 100};
    for (const BandEdgeCase& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(c.scale.GetBandCount(), 5);
        for (int band = 0; band < 5; ++band) {
            SCOPED_TRACE(band);
            EXPECT_EQ(c.scale.GetBandLabel(band), c.words[band]);
            // A whole percentage stored as a fraction may fall a hair below
            // it; the truncated percentage then belongs to the band below.
            EXPECT_EQ(c.scale.FindBand(CPodFloat(lows[band]) / 100 + CPodFloat::FromRaw(1)), band);
            // The top edge is one raw step under the next whole percentage. For band 0 that is
            // just below 21 percent, truncated to 20; for band 4 just below 101, truncated to 100.
            EXPECT_EQ(c.scale.FindBand(CPodFloat(highs[band] + 1) / 100 - CPodFloat::FromRaw(1)), band);
        }
    }
}

TEST(ScenRatingScales, StoredFractionsAreTruncatedToWholePercent)
{
    // Even if 0.20 is stored a little low and truncates to 19, both 19 and 20 lie in the lowest
    // band.
    EXPECT_EQ(ScenRatingScales::CohesionScale.GetLabel(CPodFloat(0.20)), "Pandemonium");
    EXPECT_EQ(ScenRatingScales::CohesionScale.GetLabel(CPodFloat(0.25)), "Shambles");
    // 0.21 is stored as raw 860, that is 20.99 percent.
    EXPECT_EQ(ScenRatingScales::CohesionScale.GetLabel(CPodFloat::FromRaw(860)), "Pandemonium");
    EXPECT_EQ(ScenRatingScales::MoraleScale.GetLabel(CPodFloat(1)), "Tops");
}

TEST(ScenRatingScales, TaskSettingScalesGiveTheirWordsAndMidpoints)
{
    struct Case
    {
        const char* name;
        const FPRatingScale& scale;
        // Inclusive limits in percent, as pairs of low and high: band b uses entries 2b and 2b +
        // 1.
        int edges[6];
        double midpoints[3];
    };
    const Case cases[] = {
        {"ammo", ScenRatingScales::TaskAmmoLevelScale, {28, 72, 73, 127, 128, 273}, {0.50, 1.0, 2.0}},
        {"basics", ScenRatingScales::TaskBasicsLevelScale, {28, 72, 73, 127, 128, 273}, {0.50, 1.0, 2.0}},
        {"fuel", ScenRatingScales::TaskFuelLevelScale, {28, 72, 73, 127, 128, 273}, {0.50, 1.0, 2.0}},
        {"losses", ScenRatingScales::TaskLossesScale, {0, 30, 31, 70, 71, 100}, {0.15, 0.50, 0.85}},
        {"aggression", ScenRatingScales::TaskAggressionScale, {0, 30, 31, 70, 71, 100}, {0.15, 0.50, 0.85}},
    };
    const char* words[3] = {"Minimum", "Normal", "Max"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(c.scale.GetBandCount(), 3);
        for (int band = 0; band < 3; ++band) {
            SCOPED_TRACE(band);
            EXPECT_EQ(c.scale.GetBandLabel(band), words[band]);
            EXPECT_EQ(c.scale.FindBand(Percent(c.edges[2 * band]) + CPodFloat::FromRaw(1)), band);
            EXPECT_EQ(c.scale.FindBand(Percent(c.edges[2 * band + 1] + 1) - CPodFloat::FromRaw(1)), band);
            // The halving is in whole numbers: 128 + (273 - 128) / 2 is 128 + 72, so 200 percent,
            // where the exact middle would be 200.5.
            EXPECT_EQ(c.scale.GetBandMidpoint(band), CPodFloat::FromRatio(
                                                          c.edges[2 * band] + (c.edges[2 * band + 1] - c.edges[2 * band]) / 2, 100));
        }
    }
    EXPECT_EQ(ScenRatingScales::TaskFuelLevelScale.GetBandMidpoint(1), CPodFloat(1));
    EXPECT_EQ(ScenRatingScales::TaskFuelLevelScale.GetBandMidpoint(2), CPodFloat(2));
    // Below every band: band 0.
    EXPECT_EQ(ScenRatingScales::TaskAmmoLevelScale.FindBand(CPodFloat(0.25)), 0);
    // The lowest ammo band starts at 28 percent, so 25 lies under it and still gets a word.
    EXPECT_EQ(ScenRatingScales::GetWord(ScenRatingScales::TaskAmmoLevelScale, CPodFloat(0.25)), "Minimum");
    EXPECT_EQ(ScenRatingScales::GetWord(ScenRatingScales::CohesionScale, CPodFloat(0.9)), "ShipShape");
}
} // namespace
