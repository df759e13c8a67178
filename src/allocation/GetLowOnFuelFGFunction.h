#pragma once

#include "forcegroups/ForceGroupProcessFunction.h"
#include "pod/CPodFloat.h"

#include <cstdint>


// Gathers into a target group the units of a tree that use fuel and whose
// fuel level is at or below a threshold. Never stops.
class GetLowOnFuelFGFunction final : public ForceGroupProcessFunction
{
public:
    GetLowOnFuelFGFunction(ScenForceGroup& target, CPodFloat threshold)
        : m_target(target), m_threshold(threshold)
    {
    }
    bool operator()(const ScenForceNode* parent, ScenRealForce& force, std::int32_t depth) override;

private:
    ScenForceGroup& m_target;
    CPodFloat m_threshold;
};

// Adds the group's units low on fuel to the target group.
void GetLowOnFuelFG(const ScenForceGroup& group, ScenForceGroup& target, CPodFloat threshold);
