#pragma once

#include "forcegroups/ForceGroupProcessFunction.h"

#include <cstdint>


// Gathers into a target group the units of a tree that are not members of another
// group (the assigned group). The walk is never stopped.
class CullUnitsNotAssignedToFunction final : public ForceGroupProcessFunction
{
public:
    CullUnitsNotAssignedToFunction(const ScenForceGroup& assigned, ScenForceGroup& target)
        : m_assigned(assigned), m_target(target)
    {
    }
    bool operator()(const ScenForceNode* parent, ScenRealForce& force, std::int32_t depth) override;

private:
    const ScenForceGroup& m_assigned;
    ScenForceGroup& m_target;
};

// Removes from the group (the second argument) its units that are not members of the
// assigned group (the first); the assigned group is not changed.
void CullUnitsNotAssignedTo(const ScenForceGroup& assigned, ScenForceGroup& group);
