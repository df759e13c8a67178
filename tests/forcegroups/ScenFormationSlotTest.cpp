/*
 * Checks a formation slot: its defaults, how strongly a category share stands out, the amount the
 * slot wants and the sizes it reports. Shares turn into wanted amounts through the parent slot,
 * while frontage, depth, forward extent and offset are read through the group the slot points to.
 * Missing links and empty data are tested beside the normal cases and give zero, or a neutral
 * factor of one.
 */
#include "forcegroups/ScenFormationSlot.h"
#include "forcegroups/ScenFormationSubGroup.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace
{
// Within the rounding of three 12-bit fixed-point steps (about 0.0025).
void ExpectNear(CPodFloat value, double expected)
{
    EXPECT_LE(std::abs(value.GetRaw() - CPodFloat(expected).GetRaw()), 10) << value.ToDouble() << " vs " << expected;
}

TEST(ScenFormationSlotTest, ANewSlotHasItsDefaults)
{
    const ScenFormationSlot slot;
    EXPECT_EQ(slot.parent, nullptr);
    EXPECT_EQ(slot.weight, CPodFloat(1));
    EXPECT_TRUE(slot.allocationFlagB);
    EXPECT_FALSE(slot.isSubGroup);
    EXPECT_EQ(slot.searchRadius, 3000);
    EXPECT_EQ(slot.location, FPNullPoint);
    for (std::int32_t category = 0; category < ScenFormationSlot::kCategoryCount; ++category) {
        EXPECT_EQ(slot.amounts[static_cast<std::size_t>(category)].first, category);
        EXPECT_EQ(slot.GetShare(category), CPodFloat(0));
    }
}

TEST(ScenFormationSlotTest, TheShareEmphasisMeasuresTheDistanceFromTheMeanShare)
{
    // The shares sum to 0.9, so the mean is 0.9 / 7 = 0.1286. The first lies 0.1714 above it and
    // gets about 2.33; a share of 0.1 lies 0.0286 below it and still gets 1.22, because the
    // distance counts in both directions.
    ScenFormationSlot slot;
    const double shares[] = {0.3, 0.1, 0.1, 0.1, 0.1, 0.1, 0.1};
    for (std::size_t i = 0; i < 7; ++i)
        slot.shares[i].second = CPodFloat(shares[i]);
    ExpectNear(slot.GetMeanShare(), 0.1286);
    ExpectNear(slot.GetShareEmphasis(0), 1 + 0.1714 / 0.1286);
    ExpectNear(slot.GetShareEmphasis(1), 1.22);
}

TEST(ScenFormationSlotTest, AllZeroSharesGiveNoEmphasisRatherThanADivisionByZero)
{
    const ScenFormationSlot filler;
    EXPECT_EQ(filler.GetShareEmphasis(0), CPodFloat(1));
}

TEST(ScenFormationSlotTest, TheWantedAmountIsTheShareOfTheParentsAmount)
{
    ScenFormationSlot whole;
    whole.amounts[2].second = 1000;
    ScenFormationSlot part;
    part.shares[2].second = CPodFloat(0.25);
    // Without a parent there is no amount to take a share of, so the result is 0 until the link is
    // set; then 0.25 of 1000 gives 250.
    EXPECT_EQ(part.GetWantedAmount(2), 0);
    part.parent = &whole;
    EXPECT_EQ(part.GetWantedAmount(2), 250);
    EXPECT_EQ(part.GetWantedAmount(3), 0);
}

TEST(ScenFormationSlotTest, TheLastPairOfACategoryCounts)
{
    ScenFormationSlot slot;
    // The pairs are searched by their category, not by their index. Three pairs now carry category
    // 4 (indexes 1, 4 and 5) and the last one gives 20, while category 1 has no pair left and
    // reads 0. A reset must restore the categories as well as clear the amounts.
    slot.amounts[1] = {4, 10};
    slot.amounts[5] = {4, 20};
    EXPECT_EQ(slot.GetAmount(4), 20);
    EXPECT_EQ(slot.GetAmount(1), 0);
    EXPECT_EQ(slot.GetAmount(9), 0);
    slot.ResetAmounts();
    EXPECT_EQ(slot.GetAmount(4), 0);
    EXPECT_EQ(slot.amounts[1].first, 1);
}

TEST(ScenFormationSlotTest, SizesAreReadFromTheSlotsSubGroup)
{
    ScenFormationSlot slot;
    EXPECT_EQ(slot.GetFrontage(), 0);
    // With no group set there is nowhere to keep an offset, and the call must simply return.
    slot.SetOffset(FPPolarCoord<std::int32_t>(CPodFloat(1), 10));
    CPodPtr<ScenFormationSubGroup> subGroup(new ScenFormationSubGroup());
    subGroup->SetFrontage(400);
    subGroup->SetDepth(200);
    subGroup->SetForwardExtent(90);
    slot.group = CPodPtr<ScenForceGroup>(subGroup.Get());
    slot.SetOffset(FPPolarCoord<std::int32_t>(CPodFloat(1), 10));
    EXPECT_EQ(slot.GetFrontage(), 400);
    EXPECT_EQ(slot.GetDepth(), 200);
    EXPECT_EQ(slot.GetForwardExtent(), 90);
    EXPECT_EQ(slot.GetOffset().distance, 10);
    // Copies share the group.
    const ScenFormationSlot copy = slot;
    EXPECT_EQ(copy.group.Get(), slot.group.Get());
}
} // namespace
