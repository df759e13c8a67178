#pragma once

#include <cstdint>

class ScenForceGroup;
class ScenForceNode;
class ScenRealForce;

// A step of a walk over a force tree, called for each force with the node
// above it (null at the node the walk starts from) and its depth (0 there,
// 1 for that node's children, and so on); answering true stops the whole
// walk at once. A functor is a value built on its caller's stack, walked over
// one group, read out and dropped: it is never deleted through this base. It
// must not add, remove or move nodes of the tree it walks; one that thins a
// group collects first and its caller removes afterwards.
class ForceGroupProcessFunction
{
public:
    virtual bool operator()(const ScenForceNode* parent, ScenRealForce& force, std::int32_t depth) = 0;

protected:
    ForceGroupProcessFunction() = default;
    ForceGroupProcessFunction(const ForceGroupProcessFunction&) = default;
    ForceGroupProcessFunction& operator=(const ForceGroupProcessFunction&) = default;
    ~ForceGroupProcessFunction() = default;
};

// Walks the group in pre-order from its head, each node's children in child
// order, a node's whole subtree before its next sibling; nothing is walked for
// a group without a head. On each node the function is called first, then the
// second function when one is given (not when the first stopped the walk).
// With topOnly the walk goes no deeper than the head's children. A node whose
// force cannot be read is passed over (its children are still walked).
// Returns true exactly when a call stopped the walk. Allocates nothing.
bool ProcessForceGroup(const ScenForceGroup& group, ForceGroupProcessFunction& function, bool topOnly = false,
                       ForceGroupProcessFunction* second = nullptr);

// The same walk from one node at the given depth; the functions see no parent
// for that node.
bool ProcessForceNode(const ScenForceNode& node, ForceGroupProcessFunction& function, std::int32_t depth,
                      bool topOnly = false, ForceGroupProcessFunction* second = nullptr);
