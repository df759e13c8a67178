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

// The same sum in any order, in 64 bits: the personnel of the node's force
// when kept (a culled force's children still count), then of everything
// below it. While no force holds fewer than none, a sum stopped at the int32
// limit at each step ends at the smaller of that limit and the whole total,
// whatever the order; counted turns false when a force holds fewer.
struct KeptPersonnel
{
    bool cull = false;
    bool counted = true;
    std::int64_t total = 0;
};

void AddKeptPersonnel(const ScenForceNode& node, const ScenRealForce& force, bool kept, KeptPersonnel& sum)
{
    if (kept) {
        const std::int32_t personnel = force.GetPersonnel();
        if (personnel < 0) {
            sum.counted = false;
            return;
        }
        sum.total += personnel;
    }
    // One reference captured: the visitor needs no allocation.
    node.ForEachChild([&sum](ScenForceNode& child) {
        const ScenRealForce* childForce = child.GetForce();
        if (sum.counted && childForce != nullptr)
            AddKeptPersonnel(child, *childForce, !(sum.cull && IsSupplyOrFirebase(*childForce)), sum);
    });
}
} // namespace

bool CullSupplyAndFirebasingUnitsFunction::operator()(const ScenForceNode*, ScenRealForce& force, std::int32_t)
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
    const bool cull = !IsSupplyOrFirebase(*head);
    KeptPersonnel kept;
    kept.cull = cull;
    AddKeptPersonnel(group, *head, true, kept);
    if (kept.counted)
        return static_cast<std::int32_t>(std::min<std::int64_t>(kept.total, std::numeric_limits<std::int32_t>::max()));
    // A force with fewer than none: the order of the stopped sums matters.
    std::int32_t sum = 0;
    AddCulledPersonnel(group, *head, cull, sum);
    return sum;
}
