// Sharing a task's sub-groups out to the slots of its formation: which
// sub-groups the slots take, which become fillers, and where the spread
// that decides who keeps its place comes from.

#include "forcegroups/FormationTestWorld.h"

#include "allocation/SubGroupToTask.h"
#include "forcegroups/ScenFormationSlot.h"
#include "forcegroups/ScenSubForceGroup.h"
#include "forces/ScenForceTypes.h"
#include "tasks/TaskEnumerations.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using Role = ScenFormationSubGroup::Role;

class SubGroupToFormationTest : public ::testing::Test
{
protected:
    SubGroupToFormationTest()
    {
        world.UseMap();
        hq = world.NewUnit(Estab(kEstabRoleHQ, kEstabArmInfantry, kEstabSizeBattalion), "HQ", 500);
        hq->SetLocation({3000, 3000});
        rifles = Under(kEstabRoleLine, kEstabArmInfantry, "Rifles", {3000, 2800});
        shaken = Under(kEstabRoleLine, kEstabArmInfantry, "Shaken", {3200, 3000});
        shaken->SetRoutStatus(2);
        guns = Under(kEstabRoleSupport, kEstabArmArtillery, "Guns", {3000, 3300});
    }

    EstabForce* Estab(std::int32_t role, std::int32_t arm, std::int32_t size)
    {
        return world.builder.AddForce("Estab " + std::to_string(++estabs), arm, 1, size, role, 1, 0, 100,
                                      kEstabMoveFoot, CPodFloat(4), CPodFloat(3));
    }

    ScenRealForce* Under(std::int32_t role, std::int32_t arm, const std::string& name, FPPoint<std::int32_t> at)
    {
        EstabForce* estab = Estab(role, arm, kEstabSizeCompany);
        ScenRealForce* unit = world.NewUnit(estab, name, estab->GetFullStrength());
        unit->SetLocation(at);
        world.Subordinate(hq, unit);
        return unit;
    }

    // The task at the HQ, the formation of the type, its slot for the whole
    // group at the task's point, and the sub-groups.
    void Prepare(std::int32_t formationType, std::int32_t frontage, std::int32_t depth)
    {
        task = world.NewTask(hq, TaskType::kDefend, formationType, true);
        task->SetLocation({3000, 3000});
        task->SetFrontage(frontage);
        task->SetDepth(depth);
        formation = world.NewFormation(task, formationType);
        main.group = task->GetForceGroup();
        main.location = task->GetLocation();
        subGroups.clear();
        SplitIntoSubForces(*task->GetForceGroup(), subGroups);
        slots.reserve(16);
    }

    // A guard slot of the role with a fresh formation sub-group.
    void AddGuardSlot(std::int32_t role, CPodFloat weight)
    {
        ScenFormationSlot slot;
        auto* group = world.NewSubGroup(formation, role, nullptr);
        group->Clear();
        slot.parent = &main;
        slot.group = group;
        slot.index = role;
        slot.weight = weight;
        slot.location = {3000, 2500};
        slots.push_back(slot);
    }

    ScenSubForceGroup& SubGroupOf(const ScenRealForce* head)
    {
        for (const CPodPtr<ScenSubForceGroup>& entry : subGroups)
            if (entry->GetHead() == head)
                return *entry;
        ADD_FAILURE() << "no sub-group";
        return *subGroups.front();
    }

    // The role of the slot whose group holds the force; -1 when none does.
    std::int32_t SlotRoleOf(const ScenRealForce* force) const
    {
        std::int32_t role = -1;
        for (const ScenFormationSlot& slot : slots)
            if (slot.group.Get() != nullptr && slot.group->ContainsForce(force)) {
                EXPECT_EQ(role, -1) << force->GetName() << " is in two slots";
                role = slot.index;
            }
        return role;
    }

    FormationTestWorld world;
    std::int32_t estabs = 0;
    ScenRealForce* hq = nullptr;
    ScenRealForce* rifles = nullptr;
    ScenRealForce* shaken = nullptr;
    ScenRealForce* guns = nullptr;
    ScenTask* task = nullptr;
    ScenForceFormation* formation = nullptr;
    ScenFormationSlot main;
    std::vector<ScenFormationSlot> slots;
    std::vector<CPodPtr<ScenSubForceGroup>> subGroups;
};

TEST_F(SubGroupToFormationTest, AFormationWithoutSlotsMakesEveryFreeSubGroupAFiller)
{
    Prepare(kScenFormationLine, 1000, 400);
    DistributeSubGroupsToFormation(slots, subGroups, main, *formation, task);
    ASSERT_EQ(slots.size(), 3U);
    EXPECT_EQ(SlotRoleOf(rifles), Role::kRoleLineFiller);
    EXPECT_EQ(SlotRoleOf(shaken), Role::kRoleLineFiller);
    EXPECT_EQ(SlotRoleOf(guns), Role::kRoleSupportFiller);
    for (const CPodPtr<ScenSubForceGroup>& entry : subGroups)
        EXPECT_NE(entry->GetAllocated(), 0);
}

TEST_F(SubGroupToFormationTest, WithASteadyLineSubGroupARetreatingOneIsRefusedByEverySlot)
{
    Prepare(kScenFormationLine, 1000, 400);
    AddGuardSlot(Role::kRoleAdvanceGuard, CPodFloat(3));
    AddGuardSlot(Role::kRoleMainGuard, CPodFloat(2));
    AddGuardSlot(Role::kRoleRearGuard, CPodFloat(1));
    DistributeSubGroupsToFormation(slots, subGroups, main, *formation, task);
    // The steady rifles lead a guard; the retreating company and the guns
    // join none and become fillers; the guard left empty is dropped.
    const std::int32_t riflesRole = SlotRoleOf(rifles);
    EXPECT_GE(riflesRole, Role::kRoleAdvanceGuard);
    EXPECT_LT(riflesRole, Role::kRoleInSituGuard);
    EXPECT_EQ(SlotRoleOf(shaken), Role::kRoleLineFiller);
    EXPECT_EQ(SlotRoleOf(guns), Role::kRoleSupportFiller);
    for (const ScenFormationSlot& slot : slots)
        EXPECT_TRUE(slot.group->HasHead()) << "slot of role " << slot.index;

    // With no steady Line sub-group the same retreating company may lead.
    rifles->SetRoutStatus(3);
    slots.clear();
    Prepare(kScenFormationLine, 1000, 400);
    AddGuardSlot(Role::kRoleAdvanceGuard, CPodFloat(3));
    DistributeSubGroupsToFormation(slots, subGroups, main, *formation, task);
    EXPECT_EQ(SlotRoleOf(shaken), Role::kRoleAdvanceGuard);
}

TEST_F(SubGroupToFormationTest, WhoKeepsItsPlaceIsMeasuredByTheDepthOfARoadColumn)
{
    // The rifles may keep their place 200 m from the task's point, which
    // lies within half the depth but not within half the frontage.
    struct Case
    {
        const char* name;
        std::int32_t formationType;
        std::int32_t role;
    };
    const Case cases[] = {
        {"a road column measures by its depth", kScenFormationRoadColumn, Role::kRoleInSituFiller},
        {"a line by its frontage", kScenFormationLine, Role::kRoleLineFiller},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        slots.clear();
        Prepare(c.formationType, 300, 1000);
        SubGroupOf(rifles).SetHoldsPosition(1);
        SubGroupOf(rifles).SetRadius(0);
        DistributeSubGroupsToFormation(slots, subGroups, main, *formation, task);
        EXPECT_EQ(SlotRoleOf(rifles), c.role);
    }
}
} // namespace
