/*
 * Answers what forces a side has, on the map and still to come, and how much influence it has at a
 * point. Force questions are read from two stored groups, one for the map and one for the whole
 * side; reinforcements are merged into a group supplied by the caller or a local one, not into the
 * stored ones. Influence combines a layer of the side's intel with a share of an establishment
 * value, and the control grid decides how large that share is. An unset group or a cell outside
 * the grid has a defined answer, but the influence query needs m_intel to be set.
 */
#include "scenario/ScenSide.h"

#include "allocation/GetSeniorBaseSubForceFunction.h"
#include "estab/EstabSide.h"
#include "events/ScenReinforcement.h"
#include "events/ScenReinforcementEvent.h"
#include "events/ScenReinforcementSchedule.h"
#include "forcegroups/ForceGroupProcessFunction.h"
#include "forcegroups/ScenForceGroup.h"
#include "forcegroups/ScenForceGroupValues.h"
#include "forces/ScenRealForce.h"
#include "foundation/GridLoc.h"
#include "intel/ScenSideIntel.h"
#include "pod/CPodPtr.h"

namespace
{
// Collects the bases of a tree into the caller's list.
class GetOnMapBasesFunction final : public ForceGroupProcessFunction
{
public:
    // Keeps a reference, so the caller's list must outlive the function object.
    explicit GetOnMapBasesFunction(std::vector<CPodPtr<ScenRealForce>>& bases) noexcept : m_bases(bases) {}

    bool operator()(const ScenForceNode*, ScenRealForce& force, std::int32_t depth) override
    {
        (void)depth;
        if (force.IsBase())
            m_bases.emplace_back(&force);
        return false;
    }

private:
    std::vector<CPodPtr<ScenRealForce>>& m_bases;
};
} // namespace

// Leaves the on-map group alone; the two are set separately. The side is marked modified even if
// the group is the same as before.
void ScenSide::SetForceGroup(ScenForceGroup* group)
{
    m_forceGroup = group;
    MarkModified();
}

void ScenSide::SetOnMapForceGroup(ScenForceGroup* group)
{
    m_onMapForceGroup = group;
    MarkModified();
}

ScenRealForce* ScenSide::GetOnMapRootForce() const
{
    const ScenForceGroup* group = m_onMapForceGroup.Get();
    return group != nullptr ? group->GetHead() : nullptr;
}

// Appends to the list without clearing it; with no on-map group the list stays as it was.
void ScenSide::GetOnMapBases(std::vector<CPodPtr<ScenRealForce>>& bases) const
{
    if (const ScenForceGroup* group = m_onMapForceGroup.Get()) {
        GetOnMapBasesFunction function(bases);
        ProcessForceGroup(*group, function);
    }
}

ScenRealForce* ScenSide::GetSeniorBase() const
{
    const ScenForceGroup* group = m_onMapForceGroup.Get();
    return group != nullptr ? GetSeniorBaseSubForce(*group) : nullptr;
}

namespace
{
// The schedule in force's reinforcements whose forces resolve, in order,
// with the minute each is due: its pending event's, else its earliest.
template <class Visit>
void ScenSideForEachScheduledForce(const ScenReinforcementSchedule* schedule, Visit visit)
{
    if (schedule == nullptr)
        return;
    for (const CPodIDPtr<ScenReinforcement>& entry : schedule->GetReinforcements()) {
        const ScenReinforcement* reinforcement = entry.Get();
        ScenRealForce* force = reinforcement != nullptr ? reinforcement->GetForce() : nullptr;
        // An empty entry and a reinforcement without a force are both skipped here, so visit
        // always gets a real force.
        if (force == nullptr)
            continue;
        const ScenReinforcementEvent* event = reinforcement->GetEvent();
        visit(*force, event != nullptr ? event->GetTime() : reinforcement->GetEarliestArrival());
    }
}

// AddGroup takes a group, so the single force is first made the root of a temporary one.
void ScenSideMergeForce(ScenForceGroup& group, ScenRealForce& force)
{
    ScenForceGroup single;
    single.SetRootForce(&force);
    group.AddGroup(single);
}
} // namespace

// Merges into a local group, then reads the count from that group's values instead of adding up
// schedule entries. Without values the count is 0.
std::int32_t ScenSide::CountForcesWithReinforcements() const
{
    ScenForceGroup all;
    CopyOnMapGroupTo(all);
    // Every reinforcement of the schedule in force counts, due or not.
    ScenSideForEachScheduledForce(m_reinforcementSchedule.Get(),
                                  [&all](ScenRealForce& force, FPDateTime) { ScenSideMergeForce(all, force); });
    const ScenForceGroupValues* values = all.GetValues(false);
    return values != nullptr ? values->forceCount : 0;
}

// Adds to what the group already holds. A force due exactly at the given time is included: for
// 06:00, one due at 06:00 is merged and one due at 06:01 is not.
void ScenSide::AddScheduledReinforcements(ScenForceGroup& group, const FPDateTime& time) const
{
    ScenSideForEachScheduledForce(m_reinforcementSchedule.Get(), [&group, time](ScenRealForce& force, FPDateTime due) {
        if (!(time < due))
            ScenSideMergeForce(group, force);
    });
}

// Clearing when there is no on-map group keeps the caller from reading the group's old contents as
// this side's forces.
void ScenSide::CopyOnMapGroupTo(ScenForceGroup& group) const
{
    if (const ScenForceGroup* onMap = m_onMapForceGroup.Get())
        onMap->CopyTo(group);
    else
        group.Clear();
}

void ScenSide::CopyForceGroupTo(ScenForceGroup& group) const
{
    if (const ScenForceGroup* all = m_forceGroup.Get())
        all->CopyTo(group);
    else
        group.Clear();
}

// The flag picks both the intel layer and the matching establishment value. With layerOnly the
// control share is left out.
std::int32_t ScenSide::GetInfluenceAt(const FPPoint<std::int32_t>& point, bool antiPersonnel, bool layerOnly) const
{
    const GridLoc cell(point);
    std::int32_t influence = antiPersonnel ? m_intel->GetLayer20MaxNear(cell, 0) : m_intel->GetLayer21MaxNear(cell, 0);
    if (!layerOnly)
        influence += GetControlInfluenceTerm(point, antiPersonnel);
    return influence;
}

// Scales the establishment value by control. For a base of 100, control values 0 and 1 give 0, 3
// gives 25, 4 gives 50, and other values, 2 among them, give the full 100. The divisions drop
// fractions, so a base of 7 gives 1 at value 3.
std::int32_t ScenSide::GetControlInfluenceTerm(const FPPoint<std::int32_t>& point, bool antiPersonnel) const
{
    const EstabSide* estabSide = GetEstabSide();
    const std::int32_t base =
        estabSide == nullptr ? 0 : (antiPersonnel ? estabSide->GetValue1() : estabSide->GetValue2());
    switch (GetControlValueAt(point)) {
    case 0:
    case 1:
        return 0;
    case 3:
        return base / 4;
    case 4:
        return base / 2;
    default:
        return base;
    }
}

std::int32_t ScenSide::GetControlValueAt(const FPPoint<std::int32_t>& point) const
{
    const GridLoc cell(point);
    // Negative coordinates must be rejected before the casts below, which would turn them into
    // huge indices.
    if (cell.column < 0 || cell.row < 0 || cell.column >= m_controlGridWidth || cell.row >= m_controlGridHeight)
        return kControlValueOutside;
    // Cells are stored row by row: with a width of 40, column 3 of row 2 is index 83. The size
    // check that follows covers a grid holding fewer cells than its width and height imply.
    const std::size_t index = static_cast<std::size_t>(cell.row) * static_cast<std::size_t>(m_controlGridWidth) +
                              static_cast<std::size_t>(cell.column);
    return index < m_controlGrid.size() ? m_controlGrid[index] : kControlValueOutside;
}
