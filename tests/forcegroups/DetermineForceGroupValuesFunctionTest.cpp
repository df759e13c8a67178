// The values walk over real units: what a destroyed member, a Static head
// and a missing commander give, and when the units' local values count.

#include "ForceGroupTestWorld.h"

#include "forcegroups/DetermineForceGroupValuesFunction.h"
#include "forcegroups/ScenForceGroup.h"
#include "forcegroups/ScenForceGroupValues.h"
#include "scenario/ScenCommander.h"

#include <gtest/gtest.h>

namespace
{
class DetermineForceGroupValuesTest : public ::testing::Test
{
protected:
    // GoogleTest builds a new fixture for each test, so the status, subordination and commander
    // changes below don't carry over from one test to the next.
    ForceGroupTestWorld world;
};

TEST_F(DetermineForceGroupValuesTest, AGroupOfADestroyedUnitGivesTheResetRecord)
{
    ScenForceGroup group;
    group.SetRootForce(world.tanks);
    ScenForceGroupValues values;
    // Figures left from an earlier walk go too.
    DetermineForceGroupValues(group, values);
    // The first walk must count the unit, or the comparison with a default record below would
    // prove nothing about clearing old figures.
    ASSERT_EQ(values.forceCount, 1);
    world.tanks->SetStatus(kScenForceDestroyed);
    DetermineForceGroupValues(group, values);
    EXPECT_EQ(values, ScenForceGroupValues());
    EXPECT_EQ(values.minSpeed[0], CPodFloat(ScenForceGroupValues::kNoSpeed));
    EXPECT_EQ(values.minSpeed[1], CPodFloat(ScenForceGroupValues::kNoSpeed));
    EXPECT_TRUE(values.allArtillery);
    // A group without a head walks nothing either.
    DetermineForceGroupValues(ScenForceGroup(), values);
    EXPECT_EQ(values, ScenForceGroupValues());
}

TEST_F(DetermineForceGroupValuesTest, AStaticHeadSetsTheSlowestSpeedAStaticMemberDoesNot)
{
    // The last two arguments are the fort's speeds, 1 and 0.5, which come back as minSpeed[0] and
    // minSpeed[1] when the fort's unit heads a group.
    EstabForce* fort = world.builder.AddForce("Fort", kEstabArmInfantry, 1, kEstabSizeCompany, kEstabRoleStatic, 1, 0,
                                              100, kEstabMoveFoot, CPodFloat(1), CPodFloat(0.5));
    ScenRealForce* bunker = world.NewUnit(fort, "Bunker", 100);
    ForceGroupTestWorld::Subordinate(world.infantry, bunker);
    ScenRealForce* post = world.NewUnit(fort, "Post", 100);
    // The superior comes first in this call: the bunker goes under the infantry as a member, while
    // the post becomes the head over the tanks.
    ForceGroupTestWorld::Subordinate(post, world.tanks);
    const CPodFloat infantrySpeed = world.builder.GetInfantryBattalion()->GetSpeed(0);
    const CPodFloat tankSpeed = world.builder.GetTankCompany()->GetSpeed(0);
    // The fort has to be slower than the infantry. Otherwise the minimum would be the infantry's
    // speed whether or not the bunker counted.
    ASSERT_LT(CPodFloat(1), infantrySpeed);

    ScenForceGroup memberStatic;
    memberStatic.SetRootForceAndSubordinates(world.infantry);
    ASSERT_TRUE(memberStatic.ContainsForce(bunker));
    ScenForceGroupValues values;
    DetermineForceGroupValues(memberStatic, values);
    // The bunker is in the group with speed 1, yet the result stays at the infantry's higher
    // speed, so the Static member was passed over.
    EXPECT_EQ(values.minSpeed[0], infantrySpeed);

    ScenForceGroup headStatic;
    headStatic.SetRootForceAndSubordinates(post);
    DetermineForceGroupValues(headStatic, values);
    // The head's speed of 1 takes part along with the tanks' own, so the expected value is the
    // lower of the two.
    EXPECT_EQ(values.minSpeed[0], std::min(CPodFloat(1), tankSpeed));
    EXPECT_EQ(values.minSpeed[1], CPodFloat(0.5));
}

TEST_F(DetermineForceGroupValuesTest, AUnitWithoutACommanderRatesAMiddlingOne)
{
    ScenForceGroup group;
    group.SetRootForce(world.brigade1);
    ScenForceGroupValues values;
    DetermineForceGroupValues(group, values);
    // With no commander the rating is 0.5, not 0, so such a unit doesn't rate as if it were led by
    // the worst one.
    EXPECT_EQ(values.commanderRating, CPodFloat(0.5));

    auto* commander = new ScenCommander();
    world.scenarioDatabase->AddObject(commander);
    commander->SetEfficiency(CPodFloat(0.75));
    world.brigade1->SetCommander(commander);
    // The same record is filled again, so 0.75 must replace the earlier 0.5 and not be averaged
    // with it.
    DetermineForceGroupValues(group, values);
    EXPECT_EQ(values.commanderRating, CPodFloat(0.75));
}

TEST_F(DetermineForceGroupValuesTest, LocalValuesCountInTheEditorAndAGameWithoutItsSimulationThread)
{
    // No game runs here: whatever the document, the walk counts them.
    world.scenario->SetCurrentTime(FPDateTime(ForceTestWorld::kScenarioMinute + 10));
    // The function takes no arguments, so the test varies only what surrounds the call: first the
    // moved clock, then an editor document that stays alive during the second call.
    EXPECT_TRUE(IsLocalValueCounted());
    ScenarioDocument editor(ScenarioDocument::Kind::Editor);
    EXPECT_TRUE(IsLocalValueCounted());
}
} // namespace
