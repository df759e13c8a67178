#pragma once

#include "forcegroups/ForceGroupProcessFunction.h"

#include <cstdint>

class ScenAllocation;
class ScenAllocationRequirement;

// Fixes the forces of a tree to a requirement before a run: each force's
// free resource in the allocation is assigned to the requirement, locked and
// noted on the requirement's allocation as pre-allocated. A force without a
// free resource there (one already assigned, or none made for it) is passed
// over. Never stops.
class PreAllocateResourcesFunction final : public ForceGroupProcessFunction
{
public:
    PreAllocateResourcesFunction(ScenAllocationRequirement& requirement, ScenAllocation& allocation)
        : m_requirement(requirement), m_allocation(allocation)
    {
    }
    bool operator()(const ScenForceNode* parent, ScenRealForce& force, std::int32_t depth) override;

private:
    ScenAllocationRequirement& m_requirement;
    ScenAllocation& m_allocation;
};

void PreAllocateResources(const ScenForceGroup& group, ScenAllocationRequirement& requirement,
                          ScenAllocation& allocation);
