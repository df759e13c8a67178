#include "forcegroups/FormationPlacementQueries.h"

#include "estab/EstabForce.h"
#include "forcegroups/ScenForceFormation.h"
#include "forcegroups/ScenForceGroup.h"
#include "forcegroups/ScenForceGroupValues.h"
#include "forcegroups/ScenFormationSlot.h"
#include "forcegroups/ScenFormationSubGroup.h"
#include "forcegroups/ScenSubForceGroup.h"
#include "forces/ScenForceTypes.h"
#include "forces/ScenRealForce.h"
#include "intel/MapReachableSearch.h"
#include "map/MapTerrainTable.h"
#include "pod/CPodDowncast.h"
#include "scenario/ScenScenario.h"
#include "tasks/ScenTask.h"

#include <algorithm>
#include <numeric>

namespace
{
using Role = ScenFormationSubGroup::Role;

std::int32_t PlacementHeadRole(const ScenForceGroup& group)
{
    const ScenRealForce* head = group.GetHead();
    const EstabForce* estab = head != nullptr ? head->GetEstab() : nullptr;
    return estab != nullptr ? estab->GetRole() : -1;
}

std::int32_t MovementTypeOf(ScenForceGroup& group)
{
    const ScenForceGroupValues* values = group.GetValues(false);
    return values != nullptr ? values->GetMovementType() : kEstabMoveFoot;
}
} // namespace

void FillGroupSlot(ScenFormationSlot& slot, ScenForceGroup* group)
{
    slot.group = group;
    slot.weight = CPodFloat();
    for (std::size_t k = 0; k < slot.shares.size(); ++k)
        slot.shares[k] = {static_cast<std::int32_t>(k), CPodFloat()};
    slot.ResetAmounts();
    if (group == nullptr)
        return;
    // The group's amounts are those a sub-force holding all of it would carry.
    if (const ScenForceGroupValues* values = group->GetValues(false))
        ScenSubForceGroup::FillCategoryAmounts(*values, slot.amounts);
}

void AllocateSubForcesToSlots(std::vector<ScenFormationSlot>& slots,
                              std::vector<CPodPtr<ScenSubForceGroup>>& subForces, ScenFormationSlot& wholeGroup,
                              ScenForceFormation& formation, ScenTask* task)
{
    bool anyLeader = false;
    for (const CPodPtr<ScenSubForceGroup>& subForce : subForces) {
        const std::int32_t role = PlacementHeadRole(*subForce);
        anyLeader = anyLeader || role == kEstabRoleLine || role == kEstabRoleHQ;
    }
    const auto mayLead = [&](const ScenSubForceGroup& subForce) {
        const std::int32_t role = PlacementHeadRole(subForce);
        return anyLeader ? role == kEstabRoleLine || role == kEstabRoleHQ : role == kEstabRoleLineSupport;
    };

    std::vector<std::size_t> order(slots.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        if (slots[a].weight != slots[b].weight)
            return slots[a].weight > slots[b].weight;
        const ScenForceGroup* ga = slots[a].group.Get();
        const ScenForceGroup* gb = slots[b].group.Get();
        return (ga != nullptr ? ga->GetObjectID() : 0) > (gb != nullptr ? gb->GetObjectID() : 0);
    });
    for (std::size_t i : order) {
        auto* subGroup = CPodDowncast<ScenFormationSubGroup>(slots[i].group.Get());
        if (subGroup == nullptr)
            continue;
        for (const CPodPtr<ScenSubForceGroup>& subForce : subForces) {
            if (subForce->GetAllocated() != 0 || subForce->GetHoldsPosition() != 0 || !mayLead(*subForce))
                continue;
            // A sub-force is spent once allocated: its tree moves over.
            subGroup->TakeGroup(*subForce);
            subForce->SetAllocated(1);
            break;
        }
    }

    for (const CPodPtr<ScenSubForceGroup>& subForce : subForces) {
        if (subForce->GetAllocated() != 0)
            continue;
        const std::int32_t role = PlacementHeadRole(*subForce);
        const bool line = role == kEstabRoleLine || role == kEstabRoleHQ;
        if (subForce->GetHoldsPosition() != 0) {
            if (line)
                formation.AddInSituGuardSubGroup(task, slots, subForce.Get(), &wholeGroup);
            else
                formation.AddInSituFillerSubGroup(task, slots, subForce.Get(), &wholeGroup);
        } else if (line) {
            formation.AddLineFillerSubGroup(task, slots, subForce.Get(), &wholeGroup);
        } else {
            formation.AddSupportFillerSubGroup(task, slots, subForce.Get(), &wholeGroup);
        }
    }

    for (std::size_t i = slots.size(); i-- > 0;) {
        CPodPtr<ScenForceGroup> group = slots[i].group;
        auto* subGroup = CPodDowncast<ScenFormationSubGroup>(group.Get());
        if (subGroup == nullptr || subGroup->HasHead())
            continue;
        formation.RemoveSubGroup(subGroup);
        subGroup->Delete();
        slots.erase(slots.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

std::int32_t EstimateGroupForwardExtent(ScenForceGroup& group, std::int32_t formationType, std::int32_t depth,
                                        std::int32_t taskType)
{
    (void)formationType;
    (void)taskType;
    const ScenRealForce* head = group.GetHead();
    if (head == nullptr || head->GetStatus() != kScenForceOnMap)
        return 0;
    const ScenForceGroupValues* values = group.GetValues(false);
    return EstimateForwardExtentOfPersonnel(*head, values != nullptr ? values->personnel : 0, depth);
}

std::int32_t EstimateForwardExtentOfPersonnel(const ScenRealForce& head, std::int32_t total, std::int32_t depth)
{
    const std::int64_t headShare =
        total > 0 ? static_cast<std::int64_t>(depth) * head.GetPersonnel() / total : std::int64_t{depth};
    const auto t = static_cast<std::int32_t>(std::max<std::int64_t>(1, headShare));
    return std::min(depth - t / 2, (CPodFloat(0.5) * depth).ToInt());
}

FPPoint<std::int32_t> FindFormationPosition(const FPPoint<std::int32_t>& wanted, ScenFormationSubGroup& subGroup,
                                            std::int32_t taskType, ScenMissionPlan* missionPlan, ScenTask* task,
                                            std::int32_t radius, bool notHard,
                                            const FPPoint<std::int32_t>& taskLocation, ScenTask* missionTask)
{
    (void)taskType;
    (void)missionPlan;
    (void)task;
    (void)notHard;
    (void)missionTask;
    MapTerrainTable* terrain = ScenScenario::GetTerrainTable();
    if (terrain == nullptr)
        return wanted;
    // The ring search stops at the first ring that holds a reachable cell;
    // asked for the radius as well, it would walk the whole map whenever
    // that cell lies beyond it. So the radius is tested on its answer.
    FPPoint<std::int32_t> point = wanted;
    ReachableLocationRequest request;
    request.start = taskLocation;
    if (!FindNearestReachableLocation(*terrain, point, MovementTypeOf(subGroup), request) ||
        point.IsFartherThan(wanted, radius))
        return taskLocation;
    return point;
}

FPPoint<std::int32_t> FindPassablePosition(const FPPoint<std::int32_t>& wanted, ScenFormationSubGroup& subGroup,
                                           std::int32_t formationType, std::int32_t taskType,
                                           ScenMissionPlan* missionPlan, std::int32_t radius,
                                           std::int32_t wideRadius)
{
    (void)formationType;
    (void)taskType;
    (void)missionPlan;
    (void)radius;
    const ScenForceFormation* formation = subGroup.GetFormation();
    const ScenTask* task = formation != nullptr ? formation->GetTask() : nullptr;
    const FPPoint<std::int32_t> none = task != nullptr ? task->GetLocation() : wanted;
    MapTerrainTable* terrain = ScenScenario::GetTerrainTable();
    if (terrain == nullptr)
        return none;
    FPPoint<std::int32_t> point = wanted;
    ReachableLocationRequest request;
    if (task != nullptr)
        request.start = task->GetLocation();
    if (!FindNearestReachableLocation(*terrain, point, MovementTypeOf(subGroup), request) ||
        point.IsFartherThan(wanted, wideRadius))
        return none;
    return point;
}
