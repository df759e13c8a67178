/*
 * Resets a planning record or a formation slot and loads it with figures taken from a force group.
 * Both functions write the defaults first and the group's figures later, so an early return leaves
 * those defaults in place.
 */
#include "allocation/PlanningRecords.h"

#include "forcegroups/ScenForceGroup.h"
#include "forcegroups/ScenFormationSlot.h"
#include "forcegroups/ScenSubForceGroup.h"
#include "forces/ScenRealForce.h"
#include "plandoctrine/ForceRequirement.h"
#include "scenario/ScenSide.h"

#include <algorithm>

namespace
{
// How far around the head the order key's control is judged.
constexpr std::int32_t kControlRadius = 1000;
// A group without anti-personnel strength still counts for this much.
constexpr CPodFloat kLeastStrength = CPodFloat(0.1);
} // namespace

void FillPlanAssessmentRecord(PlanAssessmentRecord& record, ScenForceGroup& group)
{
    record.group = &group;
    record.link = nullptr;
    record.needsLineUnits = false;
    record.artilleryOnly = false;
    record.score = CPodFloat();
    record.assignedStrength = std::max(kLeastStrength, ScenSubForceGroup::GetAvailableStrength(group));
    // Without a head there is no place to judge, so location and orderKey keep what the record
    // held before; when the head has no side, only orderKey does.
    const ScenRealForce* head = group.GetHead();
    if (head == nullptr)
        return;
    record.location = head->GetLocation();
    if (const ScenSide* side = head->GetSide())
        record.orderKey = side->GetDominantControlAround(record.location, kControlRadius);
}

void FillFormationSlotFromGroup(ScenFormationSlot& slot, ScenForceGroup* group)
{
    slot.parent = nullptr;
    slot.group = group;
    slot.isSubGroup = false;
    slot.allocationFlagA = false;
    slot.allocationFlagB = true;
    slot.weight = CPodFloat();
    // Each entry carries its own index beside a zero, so shares[2] becomes {2, 0}; the amounts are
    // reset in the same way.
    for (std::size_t k = 0; k < slot.shares.size(); ++k)
        slot.shares[k] = {static_cast<std::int32_t>(k), CPodFloat()};
    for (std::size_t k = 0; k < slot.amounts.size(); ++k)
        slot.amounts[k] = {static_cast<std::int32_t>(k), 0};
    // A null group leaves the slot with zero amounts, as does a group that returns no values.
    if (group == nullptr)
        return;
    // The same figures a sub-group holding the whole group would carry.
    if (const ScenForceGroupValues* values = group->GetValues(false))
        ScenSubForceGroup::FillCategoryAmounts(*values, slot.amounts);
}
