#pragma once

#include "forcegroups/ForceGroupProcessFunction.h"

#include <cstdint>

class ScenAllocation;

// Walked over an allocation's resource group, makes one free resource per
// force, in walk order, each with the force of its node's parent (none at the
// head). Never stops.
class SeedAllocationResourcesFunction final : public ForceGroupProcessFunction
{
public:
    explicit SeedAllocationResourcesFunction(ScenAllocation& allocation) : m_allocation(allocation) {}
    bool operator()(const ScenForceNode* parent, ScenRealForce& force, std::int32_t depth) override;

private:
    ScenAllocation& m_allocation;
};
