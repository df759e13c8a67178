/*
 * Locks the forces of a group to one requirement by walking the tree with a function object that
 * holds references to the requirement and the allocation.
 */
#include "allocation/PreAllocateResourcesFunction.h"

#include "allocation/ScenAllocation.h"
#include "allocation/ScenAllocationRequirement.h"
#include "allocation/ScenAllocationResource.h"
#include "forcegroups/ScenForceGroup.h"

bool PreAllocateResourcesFunction::operator()(const ScenForceNode*, ScenRealForce& force, std::int32_t)
{
    ScenAllocationResource* resource = m_allocation.FindFreeResource(&force);
    if (resource == nullptr)
        return false;
    m_allocation.Assign(*resource, m_requirement);
    resource->SetLocked(true);
    // The resource comes from m_allocation but is noted on the requirement's own allocation, which
    // may be absent.
    if (ScenAllocation* owner = m_requirement.GetAllocation())
        owner->AddPreAllocatedResource(resource);
    return false;
}

void PreAllocateResources(const ScenForceGroup& group, ScenAllocationRequirement& requirement,
                          ScenAllocation& allocation)
{
    PreAllocateResourcesFunction function(requirement, allocation);
    ProcessForceGroup(group, function);
}
