/*
 * Turns each force met on a group walk into a free resource of the allocation.
 */
#include "allocation/SeedAllocationResourcesFunction.h"

#include "allocation/ScenAllocation.h"
#include "allocation/ScenAllocationResource.h"
#include "forcegroups/ScenForceNode.h"

bool SeedAllocationResourcesFunction::operator()(const ScenForceNode* parent, ScenRealForce& force, std::int32_t)
{
    // When no resource comes back the force is skipped and the walk goes on.
    if (ScenAllocationResource* resource = m_allocation.NewResource(&force)) {
        if (parent != nullptr)
            resource->SetParentForce(parent->GetForce());
        m_allocation.AddFreeResource(resource);
    }
    return false;
}
