#pragma once

#include <cstdint>
#include <vector>

class ScenForceGroup;
class ScenForceNode;
class ScenRealForce;

// A step of a walk over a force tree: called for each force with its depth
// (0 for the head); answering true stops the walk.
class ForceGroupProcessFunction
{
public:
    ForceGroupProcessFunction() = default;
    ForceGroupProcessFunction(const ForceGroupProcessFunction&) = default;
    ForceGroupProcessFunction& operator=(const ForceGroupProcessFunction&) = default;
    virtual ~ForceGroupProcessFunction();

    virtual bool operator()(ScenRealForce& force, std::int32_t depth) = 0;
};

// Walks the group in pre-order from its head, children in child order, and
// hands each force that can be read to the function. Nothing is walked for a
// headless group. Returns true when the function stopped the walk.
bool ProcessForceGroup(const ScenForceGroup& group, ForceGroupProcessFunction& function, std::int32_t depth = 0);

// Appends every force of the group to the list in the walk's order.
void SeedVectorOfUnits(const ScenForceGroup& group, std::vector<ScenRealForce*>& units);
