// Filling a plan-task record and a formation slot from a force group.

#include "scenario/ScenSideTestWorld.h"

#include "allocation/PlanningRecords.h"
#include "estab/EstabSampleBuilder.h"
#include "estab/EstabWeapon.h"
#include "forcegroups/ScenForceGroup.h"
#include "forcegroups/ScenForceGroupValues.h"
#include "forcegroups/ScenFormationSlot.h"
#include "plandoctrine/ForceRequirement.h"
#include "tasks/ScenTask.h"

#include <gtest/gtest.h>

namespace
{
class PlanningRecordsTest : public ScenSideTestWorld
{
protected:
    // The sample estab has to be built before GroupAt asks it for the battalion and the rifle.
    PlanningRecordsTest() { builder.Build(); }

    // A battalion at the point, its ratings (and so its quality) at the
    // value, with the rifles given.
    ScenForceGroup* GroupAt(const Point& at, std::int32_t rifles, CPodFloat rating)
    {
        // These 400 men are the figure the slot test expects back unscaled.
        ScenRealForce* unit = AddUnit(own, at, 400);
        unit->SetEstab(builder.GetInfantryBattalion());
        // The four setters share one signature, so a single loop of member pointers can give every
        // rating the same value.
        for (auto setter : {&ScenBaseForce::SetCohesion, &ScenBaseForce::SetMorale, &ScenBaseForce::SetTraining,
                            &ScenBaseForce::SetExperience})
            (unit->*setter)(rating);
        // Fatigue counts the other way from the ratings: a rating of 0.5 gives 0.5, and a rating
        // of 1 would give no fatigue.
        unit->SetFatigue(CPodFloat(1) - rating);
        // With no rifles the list stays empty but is still set, so the unit ends up without
        // weapons whatever it had before.
        CPodVector<ScenUnitEquipment> equipment;
        if (rifles > 0)
            equipment.emplace_back(builder.GetRifle(), rifles);
        unit->SetEquipment(equipment);
        unit->RecomputeEquipment();
        auto* group = new ScenForceGroup();
        fixture.database->AddObject(group);
        // The group gets its root force last, once the men, ratings and weapons are in place, so
        // its values cannot be drawn from a half-built unit.
        group->SetRootForce(unit);
        return group;
    }

    EstabSampleBuilder builder{estabDatabase};
};

TEST_F(PlanningRecordsTest, ARecordTakesTheGroupsStrengthPlaceAndControl)
{
    // One kind of control over the whole map makes the record's order key predictable wherever the
    // group stands.
    Fill(own, ScenSide::kControlEnemyNow);
    ScenForceGroup* group = GroupAt(Centre(5, 5), 300, CPodFloat(0.5));
    const ScenForceGroupValues& values = *group->GetValues(false);
    // These two checks give the test its force. With no strength, or with quality at 1, the
    // product would look the same whether or not quality was applied.
    ASSERT_GT(values.GetAntiPersonnelValue(1, 0), 0);
    ASSERT_LT(values.quality, CPodFloat(1));

    // The record is given values other than its defaults before the fill, so that fields which
    // must be cleared and fields which must be kept can be told apart. needsLineUnits and
    // hasLineUnits both start true, and only the first is reset.
    PlanAssessmentRecord record;
    PlanAssessmentRecord root;
    auto* task = new ScenTask();
    fixture.database->AddObject(task);
    record.task = task;
    record.link = &root;
    record.needsLineUnits = true;
    record.hasLineUnits = true;
    record.artilleryOnly = true;
    record.maxDistance = 2500;
    record.demand = CPodFloat(7);
    FillPlanAssessmentRecord(record, *group);

    EXPECT_EQ(record.group.Get(), group);
    EXPECT_EQ(record.link, nullptr);
    EXPECT_FALSE(record.needsLineUnits);
    EXPECT_FALSE(record.artilleryOnly);
    EXPECT_EQ(record.score, CPodFloat());
    // The strength is the group's anti-personnel value scaled by its quality, here a positive
    // amount below the unscaled value.
    EXPECT_EQ(record.assignedStrength, values.quality * static_cast<int>(values.GetAntiPersonnelValue(1, 0)));
    EXPECT_EQ(record.location, Centre(5, 5));
    EXPECT_EQ(record.orderKey, ScenSide::kControlEnemyNow);
    // What the plan doctrines and the caller set is kept.
    EXPECT_EQ(record.task.Get(), task);
    EXPECT_TRUE(record.hasLineUnits);
    EXPECT_EQ(record.maxDistance, 2500);
    EXPECT_EQ(record.demand, CPodFloat(7));
}

TEST_F(PlanningRecordsTest, AGroupWithoutAntiPersonnelStrengthStillCountsForATenth)
{
    ScenForceGroup* group = GroupAt(Centre(5, 5), 0, CPodFloat(0.5));
    ASSERT_EQ(group->GetValues(false)->GetAntiPersonnelValue(1, 0), 0);
    PlanAssessmentRecord record;
    FillPlanAssessmentRecord(record, *group);
    EXPECT_EQ(record.assignedStrength, CPodFloat(0.1));
    // The raw integer pins the rounding of the constant: at 4096 steps to the unit, 0.1 would be
    // 409.6, held as 410.
    EXPECT_EQ(record.assignedStrength.GetRaw(), 410);
    EXPECT_EQ(record.orderKey, ScenSide::kControlHeldNow);
}

TEST_F(PlanningRecordsTest, ASlotTakesTheGroupsMenUnscaledAndTheRestByQuality)
{
    ScenForceGroup* group = GroupAt(Centre(5, 5), 300, CPodFloat(0.5));
    const ScenForceGroupValues& values = *group->GetValues(false);
    ASSERT_LT(values.quality, CPodFloat(1));
    ASSERT_GT(values.quality, CPodFloat());

    // The slot starts with leftovers in each kind of field, including a share under the wrong key
    // 5 at index 2 and an amount under key 1 at index 4. The fill must clear the parent, the flags
    // and the weight, and restore every key to its own index.
    ScenFormationSlot parent;
    ScenFormationSlot slot;
    slot.parent = &parent;
    slot.isSubGroup = true;
    slot.allocationFlagA = true;
    slot.allocationFlagB = false;
    slot.weight = CPodFloat(3);
    slot.shares[2] = {5, CPodFloat(0.7)};
    slot.amounts[4] = {1, 99};
    FillFormationSlotFromGroup(slot, group);

    EXPECT_EQ(slot.parent, nullptr);
    EXPECT_EQ(slot.group.Get(), group);
    EXPECT_FALSE(slot.isSubGroup);
    EXPECT_FALSE(slot.allocationFlagA);
    EXPECT_TRUE(slot.allocationFlagB);
    EXPECT_EQ(slot.weight, CPodFloat());
    // Worked out as the fill should give it: multiply in CPodFloat first, then cut to a whole
    // number. Cutting the quality first would give 0, since it lies between 0 and 1.
    const std::int32_t antiPersonnel = (CPodFloat(values.GetAntiPersonnelValue(1, 0)) * values.quality).ToInt();
    ASSERT_GT(antiPersonnel, 0);
    // The scaled figure must differ from the raw one, or the comparison below could not show that
    // quality was applied.
    ASSERT_LT(antiPersonnel, values.GetAntiPersonnelValue(1, 0));
    for (std::int32_t k = 0; k < ScenFormationSlot::kCategoryCount; ++k) {
        EXPECT_EQ(slot.shares[static_cast<std::size_t>(k)], (std::pair<std::int32_t, CPodFloat>(k, CPodFloat())));
        EXPECT_EQ(slot.amounts[static_cast<std::size_t>(k)].first, k);
    }
    // Category 0 holds the men and keeps all 400, although the quality below 1 scales category 1
    // just after it.
    EXPECT_EQ(slot.amounts[0].second, 400);
    EXPECT_EQ(slot.amounts[1].second, antiPersonnel);
}
} // namespace
