/*
 * Checks how a force group is split into sub-forces and how well each of them fits the slots of a
 * formation. A sub-force first computes seven category amounts; evaluating a slot then compares
 * them with what the slot wants from its parent, and joins the result with the distance, weighted
 * by the slot's role. Scores are costs: zero is a perfect fit and larger is worse. The fixture's
 * slot wants 500 men at the origin, so a battalion of 500 isolates the distance and one placed at
 * x = 0 isolates the amounts.
 */
#include "FormationTestWorld.h"

#include "forcegroups/ScenForceGroupValues.h"
#include "forcegroups/ScenFormationSlot.h"
#include "forcegroups/ScenSubForceGroup.h"
#include "forces/ScenForceTypes.h"
#include "tasks/TaskEnumerations.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
class ScenSubForceGroupTest : public ::testing::Test
{
protected:
    ScenSubForceGroupTest()
    {
        // The whole group holds 1000 men and nothing else; the slot wants
        // half of them and holds none, at (0, 0).
        whole.amounts[0].second = 1000;
        slot.parent = &whole;
        slot.shares[0].second = CPodFloat(0.5);
        slot.location = FPPoint<std::int32_t>(0, 0);
        task = world.NewTask(world.division, TaskType::kDefend, kScenFormationLine, true);
    }

    // A sub-force of one unit of the establishment with the personnel, at (x, 0).
    CPodPtr<ScenSubForceGroup> SubForce(EstabForce* estab, std::int32_t personnel, std::int32_t x)
    {
        ScenRealForce* unit = world.NewUnit(estab, "Unit", personnel);
        unit->SetLocation(FPPoint<std::int32_t>(x, 0));
        CPodPtr<ScenSubForceGroup> subForce(new ScenSubForceGroup());
        subForce->SetRootForce(unit);
        // The amounts are filled here so that the sub-force is ready to be evaluated as soon as it
        // is returned.
        subForce->ComputeCategoryAmounts();
        return subForce;
    }

    FormationTestWorld world;
    ScenFormationSlot whole;
    ScenFormationSlot slot;
    ScenTask* task = nullptr;
};

TEST_F(ScenSubForceGroupTest, SplittingMakesOneSubForcePerChildInChildOrder)
{
    ScenForceGroup group;
    group.SetRootForceAndSubordinates(world.division);
    std::vector<CPodPtr<ScenSubForceGroup>> out;
    // The entry already in the list shows that splitting appends: one old element and two brigades
    // make three. The division's own HQ gets no sub-force.
    out.emplace_back(new ScenSubForceGroup());
    SplitIntoSubForces(group, out);
    ASSERT_EQ(out.size(), 3u) << "out is not cleared first";
    EXPECT_EQ(ForceGroupTestWorld::Describe(*out[1]), "2nd Brigade(Battery)");
    EXPECT_EQ(ForceGroupTestWorld::Describe(*out[2]), "1st Brigade(Infantry Tanks)");
    EXPECT_EQ(out[2]->GetCategoryAmount(0), 120 + 600 + 80);

    ScenForceGroup single;
    single.SetRootForce(world.tanks);
    // A group whose head has no children yields nothing, so the list keeps its three entries.
    SplitIntoSubForces(single, out);
    EXPECT_EQ(out.size(), 3u);
}

TEST_F(ScenSubForceGroupTest, CategoryAmountsScaleAllButPersonnelByTheQuality)
{
    ScenSubForceGroup subForce;
    subForce.SetRootForceAndSubordinates(world.brigade1);
    // The figures of this game minute, set by hand; the firepower entry is
    // read whole, beyond the 16 bits of its getter.
    ScenForceGroupValues& values = *subForce.GetValues(false);
    values.quality = CPodFloat(0.5);
    values.antiPersonnel[1][0] = 100000;
    // This entry must be left out: the second category is 100000 * 0.5 = 50000, and adding the 7
    // would change it.
    values.antiPersonnel[0][0] = 7;
    values.antiArmour[1][0] = 2000;
    values.indirectRange = 3000;
    values.armour = 4000;
    values.thirdRating = 5000;
    values.infantryRating = 6000;
    subForce.ComputeCategoryAmounts();
    // The 800 men are the head count, untouched by the quality of 0.5; the other six are half of
    // the figures above. A category past the seventh reads 0.
    const std::int32_t expected[] = {800, 50000, 1000, 1500, 2000, 2500, 3000};
    for (std::int32_t category = 0; category < 7; ++category)
        EXPECT_EQ(subForce.GetCategoryAmount(category), expected[category]) << category;
    EXPECT_EQ(subForce.GetCategoryAmount(7), 0);
}

TEST_F(ScenSubForceGroupTest, TheSlotsRoleWeighsTheDistanceAgainstTheSevenCategories)
{
    struct Case
    {
        std::int32_t index;
        // The score is a weighted mean, w * distance ratio / (w + 7), with each of the seven
        // categories weighing 1 and adding 0 here. The distance ratio is 1000 / 1000 = 1, so index
        // 0 with w = 4 gives 4 / 11 and indexes 7 and 8 with w = 0.5 give 0.5 / 7.5.
        CPodFloat score;
    };
    // 500 men where 500 are wanted: only the distance (1000 m at scale 1000) counts.
    const Case cases[] = {
        {0, CPodFloat(4) / CPodFloat(11)}, {1, CPodFloat(3) / CPodFloat(10)}, {2, CPodFloat(1) / CPodFloat(8)},
        {4, CPodFloat(2) / CPodFloat(9)},  {6, CPodFloat(2) / CPodFloat(9)},  {7, CPodFloat(0.5) / CPodFloat(7.5)},
        {8, CPodFloat(0.5) / CPodFloat(7.5)},
    };
    CPodPtr<ScenSubForceGroup> subForce = SubForce(world.builder.GetInfantryBattalion(), 500, 1000);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        slot.index = c.index;
        SubForceSlotFit fit;
        subForce->EvaluateSlot(CPodFloat(0.5), 1000, slot, fit, task);
        EXPECT_EQ(fit.distance, 1000);
        EXPECT_EQ(fit.categoryFits[0].second, CPodFloat());
        EXPECT_EQ(fit.score, c.score);
    }
}

TEST_F(ScenSubForceGroupTest, ABaseHeadBringsHalfItsAmountsButKeepsItsCount)
{
    CPodPtr<ScenSubForceGroup> base = SubForce(world.baseEstab, 1000, 0);
    CPodPtr<ScenSubForceGroup> line = SubForce(world.builder.GetInfantryBattalion(), 1000, 0);
    SubForceSlotFit baseFit;
    SubForceSlotFit lineFit;
    base->EvaluateSlot(CPodFloat(0.5), 1000, slot, baseFit, task);
    line->EvaluateSlot(CPodFloat(0.5), 1000, slot, lineFit, task);
    // The halving applies only while a slot is evaluated; the stored amount stays at 1000. The
    // line unit brings all 1000 men against 500 wanted, and the surplus shows as a misfit.
    EXPECT_EQ(base->GetCategoryAmount(0), 1000);
    EXPECT_EQ(baseFit.categoryFits[0].second, CPodFloat()) << "500 of the 500 wanted";
    EXPECT_GT(lineFit.categoryFits[0].second, CPodFloat());
}

TEST_F(ScenSubForceGroupTest, TheShareOfASlotThatWantsNothingComesFromTheNumberOfSlots)
{
    // Nothing wanted, nothing held: the 100 men are measured against the
    // slot's share of the whole group's 1000.
    slot.shares[0].second = CPodFloat();
    CPodPtr<ScenSubForceGroup> subForce = SubForce(world.builder.GetInfantryBattalion(), 100, 0);
    struct Case
    {
        std::size_t slots;
        // The fallback share is 1 / (slots + 1). One slot stands for 500 of the 1000 men, giving
        // 100 / 500 = 0.2; three slots stand for 250 each, giving 100 / 250 = 0.4.
        CPodFloat fit;
    };
    const Case cases[] = {{1, CPodFloat::FromRatio(100, 500)}, {3, CPodFloat::FromRatio(100, 250)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.slots);
        std::vector<ScenFormationSlot> slots(c.slots, slot);
        subForce->EvaluateSlots(slots, 1000, task);
        ASSERT_EQ(subForce->GetSlotFits().size(), c.slots);
        EXPECT_EQ(subForce->GetSlotFits()[0].categoryFits[0].second, c.fit);
        // Fits are looked up by the slot's address, so the vector that was evaluated has to be the
        // one asked about, unmoved. A slot that was not evaluated reads 0, which looks the same as
        // a perfect fit.
        EXPECT_EQ(subForce->GetSlotScore(&slots[0]), subForce->GetSlotFits()[0].score);
    }
    EXPECT_EQ(subForce->GetSlotScore(&whole), CPodFloat()) << "a slot without a fit";
    // An evaluation replaces the earlier fits, so an empty list of slots must clear them.
    subForce->EvaluateSlots({}, 1000, task);
    EXPECT_TRUE(subForce->GetSlotFits().empty());
}

TEST_F(ScenSubForceGroupTest, ASubForceHoldingItsPositionNearASlotCountsHalfTheDistance)
{
    struct Case
    {
        std::int32_t taskType;
        std::int32_t x;
        // Holding a position halves the ratio only when the sub-force is near and the task suits
        // it: 300 / 1000 becomes 0.15 when defending, but 400 is already too far, and a move or a
        // reorganisation gets the full 0.3.
        CPodFloat ratio;
    };
    const Case cases[] = {
        {TaskType::kDefend, 300, CPodFloat::FromRatio(300, 1000) / 2},
        {TaskType::kDefend, 400, CPodFloat::FromRatio(400, 1000)},
        {TaskType::kMove, 300, CPodFloat::FromRatio(300, 1000)},
        {TaskType::kReorg, 300, CPodFloat::FromRatio(300, 1000)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.taskType << " at " << c.x);
        task->SetType(c.taskType);
        CPodPtr<ScenSubForceGroup> subForce = SubForce(world.builder.GetInfantryBattalion(), 500, c.x);
        // Set in every case, so that only the task type and the distance decide whether the ratio
        // is halved.
        subForce->SetHoldsPosition(1);
        SubForceSlotFit fit;
        subForce->EvaluateSlot(CPodFloat(0.5), 1000, slot, fit, task);
        EXPECT_EQ(fit.distanceRatio, c.ratio);
    }
}

TEST_F(ScenSubForceGroupTest, ALargeHQMeasuresFromItsHQUnitsOnly)
{
    world.brigade1->SetLocation(FPPoint<std::int32_t>(5000, 0));
    world.infantry->SetLocation(FPPoint<std::int32_t>(100, 0));
    world.tanks->SetLocation(FPPoint<std::int32_t>(200, 0));
    ScenSubForceGroup brigade;
    brigade.SetRootForceAndSubordinates(world.brigade1);
    // The subordinates stand at 100 and 200, but a brigade is measured from its own HQ at 5000.
    // The company below has no such HQ, so all its units count and the attached infantry at 100
    // beats the head at 200.
    EXPECT_EQ(ScenSubForceGroup::MeasureDistance(brigade, FPPoint<std::int32_t>(0, 0)), 5000);
    ScenSubForceGroup company;
    company.SetRootForce(world.tanks);
    ScenForceGroup infantry;
    infantry.SetRootForce(world.infantry);
    company.InsertGroupUnder(world.tanks, infantry);
    EXPECT_EQ(ScenSubForceGroup::MeasureDistance(company, FPPoint<std::int32_t>(0, 0)), 100) << "the closest unit";
}

TEST_F(ScenSubForceGroupTest, AHeadFarMoreTiredThanItsGroupCostsInProportion)
{
    CPodPtr<ScenSubForceGroup> subForce = SubForce(world.builder.GetInfantryBattalion(), 500, 1000);
    // With the wanted 500 men and a distance equal to the scale, the fresh score is 4 / 11, about
    // 0.36. It must not be zero, or a tenfold cost could not be seen.
    slot.index = 0;
    SubForceSlotFit fresh;
    subForce->EvaluateSlot(CPodFloat(0.5), 1000, slot, fresh, task);
    // The most fatigue a unit takes leaves a tenth of it fresh: ten times the cost.
    subForce->GetHead()->SetFatigue(CPodFloat(1));
    SubForceSlotFit exhausted;
    subForce->EvaluateSlot(CPodFloat(0.5), 1000, slot, exhausted, task);
    // The window from 9.9 to 10.1 leaves room for fixed-point rounding around the factor of ten.
    EXPECT_GT(exhausted.score, fresh.score * CPodFloat(9.9));
    EXPECT_LT(exhausted.score, fresh.score * CPodFloat(10.1));
}

TEST_F(ScenSubForceGroupTest, ASubForceWorsensASlotWhenItOverfillsIt)
{
    CPodPtr<ScenSubForceGroup> held = SubForce(world.builder.GetInfantryBattalion(), 400, 0);
    slot.group = held.Get();
    // Group and amount are set together, so that the slot holds 400 of the 500 men it wants.
    // Adding 100 fills it exactly. Adding 700 makes 1100, a surplus of 600 where only 100 were
    // missing. The last sub-force has the right size but stands at three times the distance scale.
    slot.amounts[0].second = 400;
    const std::vector<ScenFormationSlot> slots{slot};
    EXPECT_FALSE(SubForce(world.builder.GetInfantryBattalion(), 100, 0)->WouldWorsenSlot(slots, 1000, slot));
    EXPECT_TRUE(SubForce(world.builder.GetInfantryBattalion(), 700, 0)->WouldWorsenSlot(slots, 1000, slot));
    EXPECT_TRUE(SubForce(world.builder.GetInfantryBattalion(), 100, 3000)->WouldWorsenSlot(slots, 1000, slot))
        << "far away";
}
} // namespace
