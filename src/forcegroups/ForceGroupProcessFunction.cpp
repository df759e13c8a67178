#include "forcegroups/ForceGroupProcessFunction.h"

#include "forcegroups/ScenForceGroup.h"
#include "forces/ScenRealForce.h"

#include <algorithm>

namespace
{
bool ForceGroupProcessNode(const ScenForceNode& node, ForceGroupProcessFunction& function, std::int32_t depth)
{
    if (ScenRealForce* force = node.GetForce()) {
        if (function(*force, depth))
            return true;
    }
    for (ScenForceNode* child : node.CollectChildren()) {
        if (ForceGroupProcessNode(*child, function, depth + 1))
            return true;
    }
    return false;
}

// The seeding walk changes no tree: it goes through each node's children
// in place instead of copying their list.
void ForceGroupSeedNode(const ScenForceNode& node, std::vector<ScenRealForce*>& units)
{
    if (ScenRealForce* force = node.GetForce())
        units.push_back(force);
    node.ForEachChild([&units](const ScenForceNode& child) { ForceGroupSeedNode(child, units); });
}
} // namespace

ForceGroupProcessFunction::~ForceGroupProcessFunction() = default;

bool ProcessForceGroup(const ScenForceGroup& group, ForceGroupProcessFunction& function, std::int32_t depth)
{
    if (!group.HasHead())
        return false;
    return ForceGroupProcessNode(group, function, depth);
}

void SeedVectorOfUnits(const ScenForceGroup& group, std::vector<ScenRealForce*>& units)
{
    if (!group.HasHead())
        return;
    // Room for the whole group at once, still doubling when a caller appends
    // group after group to one list.
    const std::size_t needed = units.size() + static_cast<std::size_t>(group.GetIndexedCount());
    if (needed > units.capacity())
        units.reserve(std::max(needed, 2 * units.capacity()));
    ForceGroupSeedNode(group, units);
}
