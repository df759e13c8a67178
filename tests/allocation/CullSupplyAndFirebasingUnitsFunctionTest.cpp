// The personnel of a group without its supply and fire-base units, counted in
// place, must be what the values of a culled copy count.

#include "forcegroups/ForceGroupTestWorld.h"

#include "allocation/CullSupplyAndFirebasingUnitsFunction.h"
#include "forcegroups/ScenForceGroupValues.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{
class CullSupplyAndFirebasingUnitsTest : public ::testing::Test
{
public:
    ScenRealForce* AddBase(const char* name, ScenRealForce* superior, std::int32_t personnel)
    {
        ScenRealForce* base = world.NewUnit(world.baseEstab, name, personnel);
        ForceGroupTestWorld::Subordinate(superior, base);
        return base;
    }

    static std::int32_t CulledCopyPersonnel(const ScenForceGroup& group)
    {
        ScenForceGroup copy;
        group.CopyTo(copy);
        CullSupplyAndFirebasingUnits(copy);
        return copy.GetValues(true)->personnel;
    }

    ForceGroupTestWorld world;
};

TEST_F(CullSupplyAndFirebasingUnitsTest, CulledPersonnelLeavesOutBasesButKeepsWhatServesUnderThem)
{
    // Division 200, brigades 120 + 120, infantry 600, tanks 80; the field
    // battery's 100 are long-range artillery and go with the bases.
    ScenRealForce* base = AddBase("Base", world.brigade1, 700);
    ScenRealForce* depot = AddBase("Depot", base, 50);
    ScenRealForce* guard = world.NewUnit(world.builder.GetInfantryBattalion(), "Guard", 30);
    ForceGroupTestWorld::Subordinate(depot, guard);
    ScenForceGroup group;
    group.SetRootForceAndSubordinates(world.division);
    ASSERT_TRUE(group.ContainsForce(guard));

    EXPECT_EQ(GetCulledPersonnel(group), 1120 + 30);
    EXPECT_EQ(GetCulledPersonnel(group), CulledCopyPersonnel(group));
    EXPECT_TRUE(group.ContainsForce(base)) << "the group itself is left as it was";
    EXPECT_EQ(group.GetValues(true)->personnel, 1220 + 700 + 50 + 30);

    // A base at the head culls nothing.
    ScenForceGroup baseGroup;
    baseGroup.SetRootForceAndSubordinates(base);
    EXPECT_EQ(GetCulledPersonnel(baseGroup), 700 + 50 + 30);
    EXPECT_EQ(GetCulledPersonnel(baseGroup), CulledCopyPersonnel(baseGroup));

    ScenForceGroup headless;
    EXPECT_EQ(GetCulledPersonnel(headless), 0);
}

TEST_F(CullSupplyAndFirebasingUnitsTest, CulledPersonnelStopsAtTheLimitsInTheCopysOrder)
{
    // Saturation makes the order of the sum matter: the culled copy meets the
    // base's subordinates beside the brigade's by object ID, so the huge
    // count comes before the negative one whatever the tree's own shape.
    world.infantry->SetPersonnel(std::numeric_limits<std::int32_t>::max() - 100);
    ScenRealForce* base = AddBase("Base", world.brigade1, 10);
    ScenRealForce* late = world.NewUnit(world.builder.GetTankCompany(), "Late", -1000);
    ForceGroupTestWorld::Subordinate(base, late);
    ScenForceGroup group;
    group.SetRootForceAndSubordinates(world.brigade1);
    EXPECT_EQ(GetCulledPersonnel(group), CulledCopyPersonnel(group));
    group.SetRootForceAndSubordinates(world.division);
    EXPECT_EQ(GetCulledPersonnel(group), CulledCopyPersonnel(group));
}

TEST_F(CullSupplyAndFirebasingUnitsTest, CulledPersonnelOfCountsPastTheLimitStopsThere)
{
    // Nothing below none: the sum ends at the limit, as the copy's does,
    // with what serves under a culled base counted past it.
    world.infantry->SetPersonnel(std::numeric_limits<std::int32_t>::max() - 100);
    ScenRealForce* base = AddBase("Base", world.brigade1, 10);
    ScenRealForce* late = world.NewUnit(world.builder.GetTankCompany(), "Late", 1000);
    ForceGroupTestWorld::Subordinate(base, late);
    ScenForceGroup group;
    group.SetRootForceAndSubordinates(world.division);
    EXPECT_EQ(GetCulledPersonnel(group), std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(GetCulledPersonnel(group), CulledCopyPersonnel(group));
}
} // namespace
