/*
 * Decides which of two forces, sub-groups, slots, records or tasks goes first in a planner's sort.
 * The comparisons share one pattern: work out a key for both sides, let a difference decide, and
 * otherwise fall through to the next key and finally to an object ID. The small helpers at the top
 * supply those keys and give a fixed value where an object is absent, so that incomplete entries
 * still have a definite place. The task order is the exception, as it stops after its one key.
 */
#include "allocation/PlanningSortOrders.h"

#include "estab/EstabForce.h"
#include "forcegroups/ScenForceGroupValues.h"
#include "forcegroups/ScenFormationSlot.h"
#include "forcegroups/ScenFormationSubGroup.h"
#include "forcegroups/ScenSubForceGroup.h"
#include "forces/ScenRealForce.h"
#include "plandoctrine/ForceRequirement.h"
#include "tasks/ScenTask.h"

#include <limits>

namespace
{
// After every establishment role.
constexpr std::int32_t kNoRole = std::numeric_limits<std::int32_t>::max();

// Two entries that both lack the object get 0 alike, so neither goes before the other on this key.
std::int32_t IdOf(const CPodPersistent* object)
{
    return object != nullptr ? object->GetObjectID() : 0;
}

std::int32_t HeadIdOf(const ScenForceGroup* group)
{
    return group != nullptr ? IdOf(group->GetHead()) : 0;
}

// The larger object ID first: the last key of every order.
bool LargerIdFirst(std::int32_t a, std::int32_t b)
{
    // Must stay a strict comparison: an element compared with itself has to give false, or the
    // standard sorts lose the ordering they depend on.
    return a > b;
}

std::int32_t RoleOf(const ScenRealForce& force)
{
    const EstabForce* estab = force.GetEstab();
    return estab != nullptr ? estab->GetRole() : kNoRole;
}

std::int64_t SquaredDistance(const FPPoint<std::int32_t>& a, const FPPoint<std::int32_t>& b)
{
    // Widened before subtracting, because both the difference and its square can pass the int32
    // range: a dx of 100000 already squares to 10000000000.
    const std::int64_t dx = std::int64_t{a.x} - b.x;
    const std::int64_t dy = std::int64_t{a.y} - b.y;
    return dx * dx + dy * dy;
}

std::int32_t SlotRole(const ScenFormationSlot& slot)
{
    // The cast gives null for a null group as well as for one of another type, so an empty slot
    // also gets role 0.
    const auto* subGroup = dynamic_cast<const ScenFormationSubGroup*>(slot.group.Get());
    return subGroup != nullptr ? subGroup->GetRole() : 0;
}

std::int32_t SlotBombardRange(const ScenFormationSlot& slot)
{
    ScenForceGroup* group = slot.group.Get();
    // Values are asked for only when the group has a head. A slot without a group, head or values
    // has range 0 and goes before longer-ranged slots of the same role.
    const ScenForceGroupValues* values = group != nullptr && group->HasHead() ? group->GetValues(false) : nullptr;
    return values != nullptr ? values->bombardMaxRangeMax : 0;
}

std::int32_t RecordId(const PlanAssessmentRecord& record)
{
    // The task's ID is preferred, since records that share a group would otherwise tie on its
    // head.
    if (const ScenTask* task = record.task.Get())
        return task->GetObjectID();
    return HeadIdOf(record.group.Get());
}
} // namespace

bool CompareForcesByRole::operator()(const ScenRealForce* a, const ScenRealForce* b) const
{
    // Both pointers are dereferenced at once, so they must not be null; SortReferences places null
    // entries itself and does not pass them on to here.
    const std::int32_t roleA = RoleOf(*a);
    const std::int32_t roleB = RoleOf(*b);
    if (roleA != roleB)
        return roleA < roleB;
    return LargerIdFirst(a->GetObjectID(), b->GetObjectID());
}

bool CompareForcesByDistance::operator()(const ScenRealForce* a, const ScenRealForce* b) const
{
    // Equal squares fall through to the ID: from a reference of (0, 0), forces at (3, 4) and (0,
    // 5) both give 25, and the larger ID goes first.
    const std::int64_t da = SquaredDistance(a->GetLocation(), reference);
    const std::int64_t db = SquaredDistance(b->GetLocation(), reference);
    if (da != db)
        return da < db;
    return LargerIdFirst(a->GetObjectID(), b->GetObjectID());
}

bool CompareForcesBySuperior::operator()(const ScenRealForce* a, const ScenRealForce* b) const
{
    // A null key skips this step, so the personnel ratio alone decides before the ID.
    if (key != nullptr) {
        const auto underKey = [this](const ScenRealForce* force) {
            // The force whose subordinate list holds a unit is the one
            // SetSecondSuperior names; its current superior is GetSuperior.
            const ScenRealForce* superior = subordinateList ? force->GetSecondSuperior() : force->GetSuperior();
            return superior == key;
        };
        const bool aUnder = underKey(a);
        const bool bUnder = underKey(b);
        // Decides only when exactly one of the two is under the key; two that are both under it,
        // or both outside, go on to the ratio.
        if (aUnder != bUnder)
            return aUnder;
    }
    const CPodFloat fractionA = a->GetPersonnelRatio();
    const CPodFloat fractionB = b->GetPersonnelRatio();
    if (fractionA != fractionB)
        return fractionA < fractionB;
    return LargerIdFirst(a->GetObjectID(), b->GetObjectID());
}

bool CompareSubGroupsBySlotValue::operator()(const ScenSubForceGroup& a, const ScenSubForceGroup& b) const
{
    // slot points at the object given to the constructor, so that slot must outlive the sort.
    const CPodFloat valueA = a.GetSlotScore(slot);
    const CPodFloat valueB = b.GetSlotScore(slot);
    if (valueA != valueB)
        return valueA < valueB;
    return LargerIdFirst(HeadIdOf(&a), HeadIdOf(&b));
}

bool CompareSubGroupsByCategoryCount::operator()(const ScenSubForceGroup& a, const ScenSubForceGroup& b) const
{
    const std::int32_t countA = a.GetCategoryAmount(0);
    const std::int32_t countB = b.GetCategoryAmount(0);
    if (countA != countB)
        return countA > countB;
    return LargerIdFirst(HeadIdOf(&a), HeadIdOf(&b));
}

bool CompareSubGroupsBySuitability::operator()(const ScenSubForceGroup& a, const ScenSubForceGroup& b) const
{
    // The record is likewise held by pointer and must stay alive while the sort runs. The higher
    // score goes first, the reverse of the slot value order above.
    const CPodFloat suitabilityA = a.GetCandidateScore(record);
    const CPodFloat suitabilityB = b.GetCandidateScore(record);
    if (suitabilityA != suitabilityB)
        return suitabilityA > suitabilityB;
    return LargerIdFirst(HeadIdOf(&a), HeadIdOf(&b));
}

bool CompareSlotsByRangeNeed::operator()(const ScenFormationSlot& a, const ScenFormationSlot& b) const
{
    const std::int32_t roleA = SlotRole(a);
    const std::int32_t roleB = SlotRole(b);
    if (roleA != roleB)
        return roleA < roleB;
    const std::int32_t rangeA = SlotBombardRange(a);
    const std::int32_t rangeB = SlotBombardRange(b);
    if (rangeA != rangeB)
        return rangeA < rangeB;
    return LargerIdFirst(HeadIdOf(a.group.Get()), HeadIdOf(b.group.Get()));
}

bool CompareSlotsByWeight::operator()(const ScenFormationSlot& a, const ScenFormationSlot& b) const
{
    // The heavier slot goes first, so weights must be final before sorting; changing one during
    // the sort would break the order.
    if (a.weight != b.weight)
        return a.weight > b.weight;
    return LargerIdFirst(HeadIdOf(a.group.Get()), HeadIdOf(b.group.Get()));
}

bool ComparePlanRecordsByRank::operator()(const PlanAssessmentRecord& a, const PlanAssessmentRecord& b) const
{
    // Reads the stored key, so the record has to be filled before it is sorted.
    if (a.orderKey != b.orderKey)
        return a.orderKey < b.orderKey;
    return LargerIdFirst(RecordId(a), RecordId(b));
}

bool ComparePlanRecordsByScore::operator()(const PlanAssessmentRecord& a, const PlanAssessmentRecord& b) const
{
    if (a.score != b.score)
        return a.score > b.score;
    return LargerIdFirst(RecordId(a), RecordId(b));
}

bool CompareTasksByDistance::operator()(const ScenTask* a, const ScenTask* b) const
{
    // A task without a force gets the largest int32 as its distance, which puts it behind tasks
    // whose force is nearer than that.
    const auto distance = [this](const ScenTask* task) {
        const ScenRealForce* force = task->GetForce();
        return force != nullptr ? force->GetLocation().DistanceTo(reference) : std::numeric_limits<std::int32_t>::max();
    };
    return distance(a) < distance(b);
}
