// A headquarters' operation plan: its stored layout at each version and
// what deleting it takes with it.

#include "../forces/ForceTestWorld.h"

#include "forcegroups/ScenForceGroup.h"
#include "forces/ScenRealForce.h"
#include "planning/ScenMissionPlan.h"
#include "planning/ScenOpPlan.h"
#include "scenario/ScenVersions.h"

#include <gtest/gtest.h>

namespace
{
namespace V = ScenVersions;

class ScenOpPlanTest : public ::testing::Test
{
protected:
    // A plan of a headquarters with both groups, two mission plans, the
    // second of them put off.
    ScenOpPlan* AddFilledPlan()
    {
        hq = world.AddUnit(nullptr);
        auto* plan = world.Add<ScenOpPlan>();
        plan->SetHQ(hq);
        group = world.Add<ScenForceGroup>();
        group->SetRootForce(hq);
        plan->SetForceGroup(group);
        current = world.Add<ScenForceGroup>();
        plan->SetCurrentForceGroup(current);
        first = world.Add<ScenMissionPlan>();
        second = world.Add<ScenMissionPlan>();
        plan->AddMissionPlan(first);
        plan->AddMissionPlan(second);
        plan->AddDeferredPlan(second);
        return plan;
    }

    ForceTestWorld world;
    ScenRealForce* hq = nullptr;
    ScenForceGroup* group = nullptr;
    ScenForceGroup* current = nullptr;
    ScenMissionPlan* first = nullptr;
    ScenMissionPlan* second = nullptr;
};

TEST_F(ScenOpPlanTest, EachVersionKeepsWhatItStores)
{
    struct Case
    {
        std::int32_t version;
        bool currentGroup;
        bool deferred;
    };
    const Case cases[] = {{V::kScenVersionOpPlanDeferredPlans - 1, false, false},
                          {V::kScenVersionOpPlanCurrentGroup - 1, false, true},
                          {V::kScenVersionCurrent, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        world.NewScenario();
        world.scenario->SetCurrentTime(FPDateTime(5000));
        ScenOpPlan* plan = AddFilledPlan();
        EXPECT_EQ(plan->GetCreated(), FPDateTime(5000));
        EXPECT_EQ(first->GetOpPlan(), plan);
        const std::int32_t planID = plan->GetObjectID();
        const std::int32_t hqID = hq->GetObjectID();
        const std::int32_t groupID = group->GetObjectID();
        const std::int32_t secondID = second->GetObjectID();
        world.WriteAndReopen(c.version);

        const ScenOpPlan* loaded = world.Get<ScenOpPlan>(planID);
        ASSERT_NE(loaded, nullptr);
        ASSERT_NE(loaded->GetHQ(), nullptr);
        EXPECT_EQ(loaded->GetHQ()->GetObjectID(), hqID);
        ASSERT_NE(loaded->GetForceGroup(), nullptr);
        EXPECT_EQ(loaded->GetForceGroup()->GetObjectID(), groupID);
        EXPECT_EQ(loaded->GetCurrentForceGroup() != nullptr, c.currentGroup);
        ASSERT_EQ(loaded->GetMissionPlans().size(), 2U);
        EXPECT_EQ(loaded->GetMissionPlans()[1].GetObjectID(), secondID);
        EXPECT_EQ(loaded->GetDeferredPlans().size(), c.deferred ? 1U : 0U);
        EXPECT_EQ(loaded->GetCreated(), FPDateTime(5000));
    }
}

TEST_F(ScenOpPlanTest, DeletingThePlanDeletesItsMissionsAndGroups)
{
    ScenOpPlan* plan = AddFilledPlan();
    const std::int32_t ids[] = {first->GetObjectID(), second->GetObjectID()};
    const std::int32_t groupIDs[] = {group->GetObjectID(), current->GetObjectID()};
    const std::int32_t planID = plan->GetObjectID();

    plan->Delete();

    for (std::int32_t id : ids)
        EXPECT_EQ(world.Get<ScenMissionPlan>(id), nullptr);
    for (std::int32_t id : groupIDs)
        EXPECT_EQ(world.Get<ScenForceGroup>(id), nullptr);
    EXPECT_EQ(world.Get<ScenOpPlan>(planID), nullptr);
    EXPECT_NE(world.GetUnit(hq->GetObjectID()), nullptr);
}

TEST_F(ScenOpPlanTest, ADeletedMissionLeavesTheDeferredPlans)
{
    ScenOpPlan* plan = AddFilledPlan();
    ASSERT_TRUE(plan->IsDeferredPlan(second));
    second->Delete();
    EXPECT_FALSE(plan->IsDeferredPlan(second));
    EXPECT_TRUE(plan->ContainsMissionPlan(first));
    plan->RemoveMissionPlan(first);
    EXPECT_FALSE(plan->ContainsMissionPlan(first));
}
} // namespace
