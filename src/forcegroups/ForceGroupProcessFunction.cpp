/*
 * Walks a force tree by recursion and calls one or two functions on each readable force. Both
 * entry points lead to the same recursive step, whose true answer travels up through every level
 * and ends the walk.
 */
#include "forcegroups/ForceGroupProcessFunction.h"

#include "forcegroups/ScenForceGroup.h"
#include "forces/ScenRealForce.h"

namespace
{
bool ForceGroupWalkNode(const ScenForceNode* parent, const ScenForceNode& node, ForceGroupProcessFunction& function,
                        std::int32_t depth, bool topOnly, ForceGroupProcessFunction* second)
{
    if (ScenRealForce* force = node.GetForce()) {
        if (function(parent, *force, depth))
            return true;
        if (second != nullptr && (*second)(parent, *force, depth))
            return true;
    }
    // This cut comes after the calls, so with topOnly the head's children are still reported. It
    // tests the depth passed in: a walk started at depth 1 with topOnly sees its starting node
    // alone.
    if (topOnly && depth != 0)
        return false;
    // The children are stepped through in place: the walk allocates nothing.
    return node.AnyChild([&node, &function, depth, topOnly, second](const ScenForceNode& child) {
        return ForceGroupWalkNode(&node, child, function, depth + 1, topOnly, second);
    });
}
} // namespace

bool ProcessForceGroup(const ScenForceGroup& group, ForceGroupProcessFunction& function, bool topOnly,
                       ForceGroupProcessFunction* second)
{
    if (!group.HasHead())
        return false;
    return ProcessForceNode(group, function, 0, topOnly, second);
}

bool ProcessForceNode(const ScenForceNode& node, ForceGroupProcessFunction& function, std::int32_t depth, bool topOnly,
                      ForceGroupProcessFunction* second)
{
    return ForceGroupWalkNode(nullptr, node, function, depth, topOnly, second);
}
