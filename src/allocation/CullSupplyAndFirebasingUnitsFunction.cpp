#include "allocation/CullSupplyAndFirebasingUnitsFunction.h"

#include "forcegroups/ScenForceGroup.h"
#include "forces/ScenRealForce.h"

#include <algorithm>
#include <limits>

namespace
{
bool IsSupplyOrFirebase(const ScenRealForce& force)
{
    return force.IsBase() || force.IsLongRangeArtillery();
}

// The children a node would keep in a culled copy, in the copy's order: a
// copy drops a child whose force cannot be read with all below it; a culled
// child's own children move up in its place; siblings go by force ID.
void CollectCulledChildren(const ScenForceNode& node, bool cull, std::vector<const ScenForceNode*>& kept)
{
    node.ForEachChild([cull, &kept](ScenForceNode& child) {
        const ScenRealForce* force = child.GetForce();
        if (force == nullptr)
            return;
        if (cull && IsSupplyOrFirebase(*force))
            CollectCulledChildren(child, cull, kept);
        else
            kept.push_back(&child);
    });
}

// Sums as the group values do: each step stops at the int32 limits.
void AddCulledPersonnel(const ScenForceNode& node, const ScenRealForce& force, bool cull, std::int32_t& sum)
{
    const std::int64_t total = std::int64_t{sum} + force.GetPersonnel();
    sum = static_cast<std::int32_t>(std::clamp<std::int64_t>(total, std::numeric_limits<std::int32_t>::min(),
                                                             std::numeric_limits<std::int32_t>::max()));
    std::vector<const ScenForceNode*> kept;
    CollectCulledChildren(node, cull, kept);
    std::sort(kept.begin(), kept.end(), [](const ScenForceNode* a, const ScenForceNode* b) {
        return a->GetForceID() < b->GetForceID();
    });
    for (const ScenForceNode* child : kept)
        AddCulledPersonnel(*child, *child->GetForce(), cull, sum);
}
} // namespace

bool CullSupplyAndFirebasingUnitsFunction::operator()(ScenRealForce& force, std::int32_t)
{
    if (IsSupplyOrFirebase(force))
        m_units.push_back(&force);
    return false;
}

void CullSupplyAndFirebasingUnits(ScenForceGroup& group)
{
    const ScenRealForce* head = group.GetHead();
    if (head == nullptr || IsSupplyOrFirebase(*head))
        return;
    CullSupplyAndFirebasingUnitsFunction function;
    ProcessForceGroup(group, function);
    for (ScenRealForce* unit : function.GetUnits())
        group.RemoveForce(unit);
}

std::int32_t GetCulledPersonnel(const ScenForceGroup& group)
{
    const ScenRealForce* head = group.GetHead();
    if (head == nullptr)
        return 0;
    // Nothing is culled below a supply or fire-base head.
    std::int32_t sum = 0;
    AddCulledPersonnel(group, *head, !IsSupplyOrFirebase(*head), sum);
    return sum;
}
