// The senior base of a force tree: bases answering to the head come first,
// then seniority decides, whatever order the walk meets them in.

#include "forcegroups/ForceGroupTestWorld.h"

#include "allocation/GetSeniorBaseSubForceFunction.h"

#include <gtest/gtest.h>

namespace
{
class GetSeniorBaseSubForceTest : public ::testing::Test
{
public:
    ScenRealForce* AddBase(const char* name, ScenRealForce* superior)
    {
        ScenRealForce* base = world.NewUnit(world.baseEstab, name, 150);
        ForceGroupTestWorld::Subordinate(superior, base);
        return base;
    }

    ScenRealForce* SeniorBaseOfDivision()
    {
        ScenForceGroup group;
        group.SetRootForceAndSubordinates(world.division);
        return GetSeniorBaseSubForce(group);
    }

    ForceGroupTestWorld world;
};

TEST_F(GetSeniorBaseSubForceTest, ATreeWithoutBasesHasNone)
{
    EXPECT_EQ(SeniorBaseOfDivision(), nullptr);
    ScenForceGroup headless;
    EXPECT_EQ(GetSeniorBaseSubForce(headless), nullptr);
}

TEST_F(GetSeniorBaseSubForceTest, TheSeniorBaseWinsOverTheFirstMet)
{
    // The walk meets the battery's base first (the 2nd brigade is listed
    // first); the brigade HQ's base is senior.
    AddBase("Battery Base", world.battery);
    ScenRealForce* brigadeBase = AddBase("Brigade Base", world.brigade1);
    EXPECT_EQ(SeniorBaseOfDivision(), brigadeBase);
}

TEST_F(GetSeniorBaseSubForceTest, ABaseAnsweringToTheHeadComesFirst)
{
    ScenRealForce* brigadeBase = AddBase("Brigade Base", world.brigade1);
    ScenRealForce* divisionBase = AddBase("Division Base", world.division);
    // A base of the division's is met last in the walk yet comes first.
    EXPECT_EQ(SeniorBaseOfDivision(), divisionBase);
    ScenForceGroup brigade;
    brigade.SetRootForceAndSubordinates(world.brigade1);
    EXPECT_EQ(GetSeniorBaseSubForce(brigade), brigadeBase);
}
} // namespace
