/*
 * Checks that a formation sub-group keeps its force tree and formation fields through a save and
 * reload, through copying and comparing, and through a reset. The fixture builds one sub-group
 * with known values in a test world; the reload tests write that world, reopen it and look the
 * object up again by its ID. Smaller tests on local sub-groups cover the bearing's unit and the
 * classification of roles.
 */
#include "ForceGroupTestWorld.h"

#include "forcegroups/ScenFormationSubGroup.h"
#include "scenario/ScenVersions.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace
{
class ScenFormationSubGroupTest : public ::testing::Test
{
protected:
    // Role, depth, full frontage and formation type are given values other than those a reset
    // leaves behind, so a field lost in saving or copying shows up in the comparisons.
    ScenFormationSubGroup* AddSubGroup()
    {
        auto* subGroup = world.Add<ScenFormationSubGroup>();
        subGroup->SetRootForceAndSubordinates(world.brigade1);
        subGroup->SetRole(ScenFormationSubGroup::kRoleLeftGuard);
        subGroup->SetOffset(FPPolarCoord<std::int32_t>(CPodFloat(1.5), 400));
        subGroup->SetFrontage(500);
        subGroup->SetDepth(300);
        subGroup->SetForwardExtent(120);
        subGroup->SetFacing(CPodFloat(0.25));
        subGroup->SetFullFrontage(false);
        subGroup->SetFormationType(kScenFormationLine);
        return subGroup;
    }

    ForceGroupTestWorld world;
};

TEST_F(ScenFormationSubGroupTest, ASubGroupReloadsWithItsTreeAndFormationFields)
{
    // Only the ID is kept across the reopening; the loaded object is fetched anew through it.
    const std::int32_t id = AddSubGroup()->GetObjectID();
    world.WriteAndReopen();
    auto* loaded = world.Get<ScenFormationSubGroup>(id);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(ForceGroupTestWorld::Describe(*loaded), "1st Brigade(Infantry Tanks)");
    EXPECT_EQ(loaded->GetRole(), ScenFormationSubGroup::kRoleLeftGuard);
    EXPECT_EQ(loaded->GetOffset(), FPPolarCoord<std::int32_t>(CPodFloat(1.5), 400));
    EXPECT_EQ(loaded->GetFrontage(), 500);
    EXPECT_EQ(loaded->GetDepth(), 300);
    EXPECT_EQ(loaded->GetForwardExtent(), 120);
    EXPECT_EQ(loaded->GetFacing(), CPodFloat(0.25));
    EXPECT_FALSE(loaded->GetFullFrontage());
    EXPECT_EQ(loaded->GetFormationType(), kScenFormationLine);
    EXPECT_TRUE(loaded->GetFormationReference().IsNull());
}

TEST_F(ScenFormationSubGroupTest, BeforeTheForwardExtentWasStoredItIsHalfTheDepth)
{
    const std::int32_t id = AddSubGroup()->GetObjectID();
    // One version before the field was added, the stored 120 is not available on loading, so the
    // extent is derived as 300 / 2 = 150. The formation type still has to survive at that version.
    world.WriteAndReopen(ScenVersions::kScenVersionSubGroupForwardExtent - 1);
    auto* loaded = world.Get<ScenFormationSubGroup>(id);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->GetDepth(), 300);
    EXPECT_EQ(loaded->GetForwardExtent(), 150);
    EXPECT_EQ(loaded->GetFormationType(), kScenFormationLine);
}

TEST_F(ScenFormationSubGroupTest, ABearingInDegreesIsStoredInRadians)
{
    ScenFormationSubGroup subGroup;
    subGroup.SetBearing(CPodFloat(90));
    // 90 degrees are pi / 2 = 1.5708 radians, and 1.5708 * 4096 gives a raw value of 6434; one raw
    // step is left for rounding.
    EXPECT_LE(std::abs(subGroup.GetOffset().bearing.GetRaw() - 6434), 1);
}

TEST_F(ScenFormationSubGroupTest, OnlyTheGuardRolesAreMainRoles)
{
    struct Case
    {
        std::int32_t role;
        // Expected from IsMainRole(false); passing true is what leaves the in-situ guard out, so
        // the flag reads the opposite way round. An unknown role such as 42 is not a main role
        // under either setting.
        bool withInSitu;
        bool withoutInSitu;
    };
    const Case cases[] = {
        {ScenFormationSubGroup::kRoleAdvanceGuard, true, true},
        {ScenFormationSubGroup::kRoleRightGuard, true, true},
        {ScenFormationSubGroup::kRoleInSituGuard, true, false},
        {ScenFormationSubGroup::kRoleLineFiller, false, false},
        {ScenFormationSubGroup::kRoleInSituFiller, false, false},
        {42, false, false},
    };
    for (const Case& c : cases) {
        ScenFormationSubGroup subGroup;
        subGroup.SetRole(c.role);
        EXPECT_EQ(subGroup.IsMainRole(false), c.withInSitu) << c.role;
        EXPECT_EQ(subGroup.IsMainRole(true), c.withoutInSitu) << c.role;
    }
}

TEST_F(ScenFormationSubGroupTest, SameAsComparesTheTreeAndSizesButNotTheOffset)
{
    ScenFormationSubGroup* original = AddSubGroup();
    ScenFormationSubGroup copy;
    original->CopyTo(copy);
    EXPECT_TRUE(copy.IsSameAs(*original));
    EXPECT_EQ(copy.GetOffset(), original->GetOffset());
    // CopyTo does carry the offset over, but a different distance must not make two sub-groups
    // differ.
    copy.SetDistance(900);
    EXPECT_TRUE(copy.IsSameAs(*original));
    copy.SetDepth(301);
    EXPECT_FALSE(copy.IsSameAs(*original));
    // The depth is put back first, so that the removed force is the only difference left to
    // detect.
    copy.SetDepth(300);
    copy.RemoveForce(world.tanks);
    EXPECT_FALSE(copy.IsSameAs(*original));
}

TEST_F(ScenFormationSubGroupTest, AResetKeepsOnlyTheOffset)
{
    ScenFormationSubGroup* subGroup = AddSubGroup();
    const FPPolarCoord<std::int32_t> offset = subGroup->GetOffset();
    subGroup->Reset();
    EXPECT_FALSE(subGroup->HasHead());
    EXPECT_EQ(subGroup->GetRole(), 0);
    EXPECT_EQ(subGroup->GetDepth(), 0);
    EXPECT_TRUE(subGroup->GetFullFrontage());
    EXPECT_FALSE(subGroup->HasOwnFormationType());
    EXPECT_EQ(subGroup->GetOffset(), offset);
}
} // namespace
