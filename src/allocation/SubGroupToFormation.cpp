/*
 * Fills the slots of a formation with sub-groups and places those left over. The sub-groups first
 * evaluate the slots, which are then served in weight order, each taking suitable free sub-groups
 * until none fits or another would worsen it. Sub-groups still free afterwards become in-place,
 * line or support fillers, and slots whose formation sub-group has no head are dropped. The
 * allocated mark on a sub-group tells each step whether it is still free, and the slots must keep
 * their addresses while they are being served.
 */
#include "allocation/SubGroupToTask.h"

#include "allocation/PlanningSortOrders.h"
#include "estab/EstabForce.h"
#include "estab/EstabFormationEffects.h"
#include "forcegroups/ScenForceFormation.h"
#include "forcegroups/ScenForceGroupValues.h"
#include "forcegroups/ScenFormationSlot.h"
#include "forcegroups/ScenFormationSubGroup.h"
#include "forcegroups/ScenSubForceGroup.h"
#include "forces/ScenForceTypes.h"
#include "forces/ScenRealForce.h"
#include "pod/CPodDowncast.h"
#include "scenario/ScenScenario.h"
#include "tasks/ScenTask.h"

#include <algorithm>
#include <numeric>

namespace
{
constexpr std::int32_t kSlotSubGroupFree = 0;
// A sub-group that may keep its place.
constexpr std::int32_t kSlotStaysInPlace = 1;
// Rout states as compared with GetRoutStatus; a status below this one counts as steady.
constexpr std::int32_t kSlotRoutRetreating = 2;
constexpr std::int32_t kSlotRouting = 3;
constexpr std::int32_t kSlotRoutRecovery = 5;
// The nearest a sub-group may stand to a slot's point and still keep its place.
constexpr std::int32_t kSlotMinStep = 300;

// A missing force or estab counts as Line, which later makes such a sub-group a line filler.
std::int32_t SlotHeadRole(const ScenRealForce* force)
{
    const EstabForce* estab = force != nullptr ? force->GetEstab() : nullptr;
    return estab != nullptr ? estab->GetRole() : kEstabRoleLine;
}

// Null for a null or headless group, so callers need to test only the result.
const ScenForceGroupValues* SlotValuesOf(ScenForceGroup* group)
{
    return group != nullptr && group->HasHead() ? group->GetValues(false) : nullptr;
}

// The width the slots are spread over: a road column's length, else the
// frontage; the task's own figure, else what the formation type gives the
// group's men.
std::int32_t SlotSpreadOf(const ScenFormationSlot& main, const ScenForceFormation& formation, const ScenTask* task)
{
    const bool column = formation.GetType() == kScenFormationRoadColumn;
    const std::int32_t wanted = task == nullptr ? 0 : column ? task->GetDepth() : task->GetFrontage();
    if (wanted != 0)
        return wanted;
    const ScenForceGroupValues* values = SlotValuesOf(main.group.Get());
    const std::int32_t personnel = values != nullptr ? values->personnel : 0;
    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    const EstabFormationEffects* effects =
        scenario != nullptr ? scenario->GetFormationEffects(formation.GetType()) : nullptr;
    // A spread of 0 is usable: the step for staying in place then falls back on its minimum of
    // 300.
    if (effects == nullptr)
        return 0;
    const bool full = task != nullptr && task->GetFormationFlag();
    return (column ? effects->GetDepth(personnel, full) : effects->GetFrontage(personnel, full)).ToInt();
}

// 0 when some Line sub-group is steady (no retreating sub-group is then
// taken), 1 when the steadiest only retreat (no routing one is taken), 2
// when every Line sub-group routs or there is none.
std::int32_t SlotRoutTolerance(const std::vector<CPodPtr<ScenSubForceGroup>>& subGroups)
{
    // Starts at the most lenient value and is only lowered. Statuses 3, 2 and 0 in turn leave it
    // at 2, then 1, then 0, and nothing raises it again. A status of 2 or more other than 3 and 5
    // counts as retreating.
    std::int32_t tolerance = 2;
    for (const CPodPtr<ScenSubForceGroup>& entry : subGroups) {
        ScenSubForceGroup* subGroup = entry.Get();
        const ScenForceGroupValues* values = subGroup != nullptr ? SlotValuesOf(subGroup) : nullptr;
        if (values == nullptr || !values->HasLineForces())
            continue;
        const std::int32_t rout = subGroup->GetHead()->GetRoutStatus();
        if (rout < kSlotRoutRetreating)
            tolerance = 0;
        else if (tolerance != 0 && rout != kSlotRouting && rout != kSlotRoutRecovery)
            tolerance = 1;
    }
    return tolerance;
}

// The allowed distance is half the sub-group's radius plus the reach: a radius of 400 and a reach
// of 300 allow 500. A slot without a point keeps nobody in place.
bool SlotMayStay(const ScenSubForceGroup& subGroup, const FPPoint<std::int32_t>& point, std::int32_t reach)
{
    const ScenRealForce* head = subGroup.GetHead();
    return subGroup.GetHoldsPosition() == kSlotStaysInPlace && head != nullptr && point != FPNullPoint &&
           !head->GetLocation().IsFartherThan(point, subGroup.GetRadius() / 2 + reach);
}

// Only categories the slot already lists are summed; whatever else the sub-group has is left out.
void AddSlotAmounts(ScenFormationSlot& slot, const ScenSubForceGroup& subGroup)
{
    for (auto& [category, amount] : slot.amounts)
        amount += subGroup.GetCategoryAmount(category);
}

// The first free sub-group the slot accepts; null when none is.
ScenSubForceGroup* FirstSuitableForSlot(const ScenFormationSlot& slot,
                                        const std::vector<CPodPtr<ScenSubForceGroup>>& subGroups,
                                        std::int32_t tolerance)
{
    for (const CPodPtr<ScenSubForceGroup>& entry : subGroups) {
        ScenSubForceGroup* subGroup = entry.Get();
        if (subGroup != nullptr && subGroup->GetAllocated() == kSlotSubGroupFree &&
            IsSubGroupSuitableForSlot(slot, *subGroup, tolerance))
            return subGroup;
    }
    return nullptr;
}

bool FormationHolds(const ScenForceFormation& formation, const ScenFormationSubGroup* subGroup)
{
    for (const auto& entry : formation.GetSubGroupIterator())
        if (entry.Get() == subGroup)
            return true;
    return false;
}
} // namespace

// Reorders the sub-groups and may both append and erase slots, so callers must not rely on earlier
// indices or addresses into either vector.
void DistributeSubGroupsToFormation(std::vector<ScenFormationSlot>& slots,
                                    std::vector<CPodPtr<ScenSubForceGroup>>& subGroups, ScenFormationSlot& main,
                                    ScenForceFormation& formation, ScenTask* task)
{
    const std::int32_t spread = SlotSpreadOf(main, formation, task);
    const std::size_t slotCount = slots.size();
    if (slotCount != 0) {
        const std::int32_t tolerance = SlotRoutTolerance(subGroups);
        for (const CPodPtr<ScenSubForceGroup>& entry : subGroups)
            if (entry.Get() != nullptr)
                entry->EvaluateSlots(slots, spread, task);
        // The slots are taken by weight through an order of their indices:
        // the sub-groups know each slot by its place in memory.
        std::vector<std::size_t> order(slotCount);
        std::iota(order.begin(), order.end(), std::size_t{0});
        std::stable_sort(order.begin(), order.end(),
                         [&](std::size_t a, std::size_t b) { return CompareSlotsByWeight()(slots[a], slots[b]); });
        // Half of one slot's share of the spread, but at least 300: a spread of 4000 gives 500
        // with 4 slots, while 10 slots give 200, raised to 300. The check for an empty slot list
        // above also guards this division.
        const std::int32_t step =
            std::max(kSlotMinStep, spread / static_cast<std::int32_t>(slotCount) / 2);
        std::size_t used = 0;
        // In-place guards are gathered apart and appended after the loop. Growing the slots here
        // could move them in memory and break both the slot reference and the places the
        // sub-groups know.
        std::vector<ScenFormationSlot> inPlace;
        for (const std::size_t index : order) {
            if (used >= subGroups.size())
                break;
            ScenFormationSlot& slot = slots[index];
            bool assigned = false;
            bool done = false;
            while (!done && used < subGroups.size()) {
                // Once the slot has taken a sub-group its needs have changed, so the ones still
                // free are valued anew for this slot before the next sort.
                if (assigned)
                    for (const CPodPtr<ScenSubForceGroup>& entry : subGroups)
                        if (entry.Get() != nullptr && entry->GetAllocated() == kSlotSubGroupFree)
                            entry->ReevaluateSlot(slots, spread, &slot, task);
                if (subGroups.size() > 1)
                    std::stable_sort(subGroups.begin(), subGroups.end(), CompareSubGroupsBySlotValue(slot));
                ScenSubForceGroup* subGroup = FirstSuitableForSlot(slot, subGroups, tolerance);
                if (subGroup == nullptr) {
                    done = true;
                } else if (assigned && subGroup->WouldWorsenSlot(slots, spread, slot)) {
                    // This test applies only after a sub-group has been assigned to the slot, so
                    // until then a suitable one is never refused for worsening it.
                    done = true;
                } else if (SlotMayStay(*subGroup, slot.location, step)) {
                    // A sub-group near enough guards from where it stands. Its amounts still count
                    // towards the slot, but it does not set the assigned flag.
                    formation.AddInSituGuardSubGroup(task, inPlace, subGroup, &main);
                    AddSlotAmounts(slot, *subGroup);
                    ++used;
                } else {
                    AssignSubGroupToFormationSlot(slot, *subGroup, subGroups);
                    assigned = true;
                    ++used;
                }
            }
        }
        for (ScenFormationSlot& added : inPlace)
            slots.push_back(added);
    }

    // With no slots the block above is skipped, and this loop alone places the sub-groups.
    for (const CPodPtr<ScenSubForceGroup>& entry : subGroups) {
        ScenSubForceGroup* subGroup = entry.Get();
        if (subGroup == nullptr || subGroup->GetAllocated() != kSlotSubGroupFree)
            continue;
        // Leftovers are measured against the main slot with a wider reach: a spread of 2000 and a
        // radius of 400 allow 1200.
        if (SlotMayStay(*subGroup, main.location, spread / 2)) {
            formation.AddInSituFillerSubGroup(task, slots, subGroup, &main);
            continue;
        }
        const std::int32_t role = SlotHeadRole(subGroup->GetHead());
        if (role == kEstabRoleLine || role == kEstabRoleLineSupport || role == kEstabRoleHQ)
            formation.AddLineFillerSubGroup(task, slots, subGroup, &main);
        else
            formation.AddSupportFillerSubGroup(task, slots, subGroup, &main);
    }

    // Erasing shifts the later slots down, so the index advances only past a slot that stays.
    for (std::size_t i = 0; i < slots.size();) {
        // This copy holds the group while it leaves the formation, is deleted and loses its slot.
        CPodPtr<ScenForceGroup> group = slots[i].group;
        auto* subGroup = CPodDowncast<ScenFormationSubGroup>(group.Get());
        // Groups of another kind stay even without a head; only headless formation sub-groups are
        // removed.
        if (subGroup == nullptr || subGroup->HasHead()) {
            ++i;
            continue;
        }
        // The formation lets go of the sub-group before it is deleted, so that it does not go on
        // listing it.
        if (FormationHolds(formation, subGroup))
            formation.RemoveSubGroup(subGroup);
        subGroup->Delete();
        slots.erase(slots.begin() + static_cast<std::ptrdiff_t>(i));
    }
}
