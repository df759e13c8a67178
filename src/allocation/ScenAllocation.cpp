/*
 * Moves resources between an allocation's free list and the assigned lists of its requirements,
 * and handles the seeding before those moves and the teardown after them. Seeding turns the
 * resource group or the forces list into free resources before the requirements are made. Assign,
 * Unassign and Reassign change the lists first, then ask whether the move made a task a bridging
 * task or ended that, and NoteMove passes the outcome on through OnResourceMoved. The lists hold
 * plain pointers; the objects themselves are created in and removed through the allocation's
 * store.
 */
#include "allocation/ScenAllocation.h"

#include "allocation/ScenAllocationRequirement.h"
#include "allocation/ScenAllocationResource.h"
#include "allocation/ScenAllocationStore.h"
#include "allocation/ScenFTTAllocationRequirement.h"
#include "allocation/ScenFTTSuitability.h"
#include "allocation/SeedAllocationResourcesFunction.h"
#include "forcegroups/ScenForceGroup.h"
#include "forces/ScenRealForce.h"
#include "pod/CPodAbstractFactoryImp.h"
#include "pod/CPodClassImp.h"
#include "pod/CPodClassRegistry.h"
#include "tasks/ScenTask.h"
#include "tasks/TaskEnumerations.h"

#include <algorithm>

namespace
{
const CPodClassImp<ScenAllocation, CPodAbstractFactoryImp<ScenAllocation>> s_allocationClass(
    CPodPersistent::GetStaticClassID(), *CPodClassRegistry::Get());

// Erases in place, so the entries behind the removed one move up and keep their order. The passes
// depend on this: after an assignment they look at the same position again to find the next
// resource. A resource that is not listed changes nothing.
void AllocationRemoveFirst(ScenAllocation::ResourceList& list, const ScenAllocationResource* resource)
{
    const auto found = std::find(list.begin(), list.end(), resource);
    if (found != list.end())
        list.erase(found);
}

// Compares addresses, so a null force finds the first resource that has no force.
ScenAllocationResource* AllocationFindOfForce(const ScenAllocation::ResourceList& list, const ScenRealForce* force)
{
    for (ScenAllocationResource* resource : list) {
        if (resource->GetForce() == force)
            return resource;
    }
    return nullptr;
}

// The forces-to-tasks pair a bridging rule is about, when the requirement
// and the suitability are one, the force reaches the task only over the
// second movement network, and the task is not itself the building of a
// bridge; null otherwise.
ScenFTTAllocationRequirement* AllocationBridgingTask(ScenAllocationRequirement& requirement,
                                                     const ScenSuitability* suitability)
{
    auto* task = dynamic_cast<ScenFTTAllocationRequirement*>(&requirement);
    const auto* reach = dynamic_cast<const ScenFTTSuitability*>(suitability);
    // A null suitability ends here too, because the cast of a null pointer gives null.
    if (task == nullptr || reach == nullptr || !reach->NeedsBridge())
        return nullptr;
    // A requirement without a task object still counts as a candidate; only a known
    // bridge-building task is ruled out.
    const ScenTask* taskObject = task->GetTask();
    if (taskObject != nullptr && taskObject->GetType() == TaskType::kConstructBridge)
        return nullptr;
    return task;
}
} // namespace

ScenAllocation::~ScenAllocation() = default;

void ScenAllocation::Serialize(CPodArchive&) {}

const CPodClass& ScenAllocation::GetClass() const
{
    return s_allocationClass;
}

// ----- Slots -----

void ScenAllocation::Delete()
{
    // Leaving the store may drop the last reference, so this one keeps the object alive until the
    // function returns.
    const CPtr<ScenAllocation> keepAlive(this);
    // The loops run over local copies, so whatever a Delete does to the member lists cannot
    // disturb them. The reserved and pre-allocated lists are just cleared: their entries are also
    // on the free list or on a requirement's assigned list and are deleted from there, once.
    const ResourceList free = std::move(m_free);
    const RequirementList requirements = std::move(m_requirements);
    m_free.clear();
    m_requirements.clear();
    m_reserved.clear();
    m_preAllocated.clear();
    for (ScenAllocationResource* resource : free) {
        const CPtr<ScenAllocationResource> holdResource(resource);
        resource->Delete();
    }
    for (ScenAllocationRequirement* requirement : requirements) {
        const CPtr<ScenAllocationRequirement> holdRequirement(requirement);
        requirement->Delete();
    }
    if (ScenAllocationStore* store = GetStore())
        store->DeleteObject(*this);
}

// A resource group with a head wins outright: the forces list is then not read at all. A null
// entry in the forces list still yields a resource, one without a parent force.
void ScenAllocation::SeedResources()
{
    if (m_resourceGroup != nullptr && m_resourceGroup->HasHead()) {
        SeedAllocationResourcesFunction seed(*this);
        ProcessForceGroup(*m_resourceGroup, seed);
        return;
    }
    for (ScenRealForce* force : m_forces) {
        ScenAllocationResource* resource = NewResource(force);
        if (resource == nullptr)
            continue;
        if (force != nullptr)
            resource->SetParentForce(force->GetDepot().GetParentBase());
        AddFreeResource(resource);
    }
}

bool ScenAllocation::Initialise(ScenForceGroup* group)
{
    // The group passed in is only recorded. Seeding reads the resource group, which has to be set
    // before this call.
    if (group != nullptr && group->HasHead()) {
        m_initialisedFromGroup = true;
        m_initialisationGroup = group;
    }
    // Resources come first, so CreateRequirements can already look at the filled free list.
    SeedResources();
    return CreateRequirements();
}

void ScenAllocation::BeforeAllocate() {}

void ScenAllocation::CompleteRun() {}

void ScenAllocation::UpdateNeedsAfterReservation() {}

void ScenAllocation::UpdateNeeds() {}

void ScenAllocation::NoteTime(FPDateTime, std::int32_t) {}

// Looks one step up only: if the direct superior is not on the forces list, higher ones are not
// tried.
ScenRealForce* ScenAllocation::GetParentForce(const ScenRealForce& force) const
{
    ScenRealForce* superior = force.GetSuperior();
    if (superior == nullptr || std::find(m_forces.begin(), m_forces.end(), superior) == m_forces.end())
        return nullptr;
    return superior;
}

// ----- Moves -----

void ScenAllocation::Assign(ScenAllocationResource& resource, ScenAllocationRequirement& requirement)
{
    // A refused move reports nothing, so a caller that loops over the free list must check whether
    // the resource really left it.
    if (resource.IsLocked())
        return;
    const ScenSuitability* suitability = resource.FindSuitability(&requirement);
    // Clears the reservation as well, so the reserved list does not go on naming a resource that
    // is no longer free.
    if (IsReserved(resource))
        RemoveReservedResource(&resource);
    RemoveFreeResource(&resource);
    requirement.AddResource(&resource);
    NoteMove(resource, CompletesTaskCriteria(requirement, suitability));
}

// The resource goes to the end of the free list, whatever place it had before, and an earlier
// reservation is not restored.
void ScenAllocation::Unassign(ScenAllocationResource& resource, ScenAllocationRequirement& requirement)
{
    if (resource.IsLocked())
        return;
    const ScenSuitability* suitability = resource.FindSuitability(&requirement);
    AddFreeResource(&resource);
    requirement.RemoveResource(&resource);
    NoteMove(resource, ReleasesTaskCriteria(requirement, suitability));
}

void ScenAllocation::Reassign(ScenAllocationResource& resource, ScenAllocationRequirement& from,
                              ScenAllocationRequirement& to, bool alreadyRemoved)
{
    if (resource.IsLocked())
        return;
    const ScenSuitability* fromSuitability = resource.FindSuitability(&from);
    const ScenSuitability* toSuitability = resource.FindSuitability(&to);
    // With alreadyRemoved set, a second removal would be a wasted search. The free list is not
    // touched either way.
    if (!alreadyRemoved)
        from.RemoveResource(&resource);
    to.AddResource(&resource);
    // Both are asked, whatever the first answers: each may change a task.
    const bool released = ReleasesTaskCriteria(from, fromSuitability);
    const bool completed = CompletesTaskCriteria(to, toSuitability);
    NoteMove(resource, released || completed);
}

// After a criteria change the moved resource is told only if it is on the free list, which it is
// after Unassign but not after Assign or Reassign.
void ScenAllocation::NoteMove(ScenAllocationResource& moved, bool criteriaChanged)
{
    if (!criteriaChanged) {
        OnResourceMoved(moved);
        return;
    }
    // A task's criteria changed: every free force may score differently for
    // it now. The list is read afresh at each step.
    for (std::size_t i = 0; i < m_free.size(); ++i)
        OnResourceMoved(*m_free[i]);
}

// Only the first force that needs a bridge changes the task. A second one finds it already
// bridging and gets false, so its move notifies that resource alone.
bool ScenAllocation::CompletesTaskCriteria(ScenAllocationRequirement& requirement, const ScenSuitability* suitability)
{
    ScenFTTAllocationRequirement* task = AllocationBridgingTask(requirement, suitability);
    if (task == nullptr || task->IsBridgingTask())
        return false;
    task->SetBridgingCriteria();
    return true;
}

// Undoes the criteria when the last force needing a bridge leaves. With two such forces A and B
// assigned, A leaving finds B in the loop and returns false; B leaving finds none, so the criteria
// go and the result is true.
bool ScenAllocation::ReleasesTaskCriteria(ScenAllocationRequirement& requirement, const ScenSuitability* suitability)
{
    ScenFTTAllocationRequirement* task = AllocationBridgingTask(requirement, suitability);
    if (task == nullptr || !task->IsBridgingTask())
        return false;
    for (const ScenAllocationResource* resource : task->GetAssigned()) {
        const auto* other = dynamic_cast<const ScenFTTSuitability*>(resource->FindSuitability(task));
        // The leaving force's own suitability is skipped, so it cannot keep the task bridging by
        // itself.
        if (other != nullptr && other != suitability && other->NeedsBridge())
            return false;
    }
    task->RemoveBridgingCriteria();
    return true;
}

// ----- Lists -----

void ScenAllocation::AddRequirement(ScenAllocationRequirement* requirement)
{
    if (requirement != nullptr)
        m_requirements.push_back(requirement);
}

// Appends without looking for duplicates; a resource added twice would need two removals.
void ScenAllocation::AddFreeResource(ScenAllocationResource* resource)
{
    if (resource != nullptr)
        m_free.push_back(resource);
}

// Marks the resource only. It stays on the free list, where the preference passes step over it.
void ScenAllocation::AddReservedResource(ScenAllocationResource* resource)
{
    if (resource != nullptr)
        m_reserved.push_back(resource);
}

// Neither locks nor assigns the resource; both are left to the caller.
void ScenAllocation::AddPreAllocatedResource(ScenAllocationResource* resource)
{
    if (resource != nullptr)
        m_preAllocated.push_back(resource);
}

void ScenAllocation::RemoveFreeResource(const ScenAllocationResource* resource)
{
    AllocationRemoveFirst(m_free, resource);
}

void ScenAllocation::RemoveReservedResource(const ScenAllocationResource* resource)
{
    AllocationRemoveFirst(m_reserved, resource);
}

bool ScenAllocation::IsReserved(const ScenAllocationResource& resource) const noexcept
{
    return std::find(m_reserved.begin(), m_reserved.end(), &resource) != m_reserved.end();
}

ScenAllocationResource* ScenAllocation::FindFreeResource(const ScenRealForce* force) const noexcept
{
    return AllocationFindOfForce(m_free, force);
}

ScenAllocationResource* ScenAllocation::FindPreAllocatedResource(const ScenRealForce* force) const noexcept
{
    return AllocationFindOfForce(m_preAllocated, force);
}

CPodFloat ScenAllocation::GetReservedCombatPower() const
{
    CPodFloat power;
    for (const ScenAllocationResource* resource : m_reserved) {
        if (const ScenRealForce* force = resource->GetForce())
            power += force->GetCombatPower();
    }
    return power;
}

// Duplicates are kept, and a force listed twice is seeded as two resources.
void ScenAllocation::AddForces(const ForceList& forces)
{
    m_forces.insert(m_forces.end(), forces.begin(), forces.end());
}

// ----- Objects -----

ScenAllocationStore* ScenAllocation::GetStore() const noexcept
{
    return ScenAllocationStore::Of(*this);
}

// The caller must put the result on the free list or assign it, since Delete reaches resources
// only through those lists.
ScenAllocationResource* ScenAllocation::NewResource(ScenRealForce* force)
{
    ScenAllocationStore* store = GetStore();
    ScenAllocationResource* resource = store != nullptr ? store->Create<ScenAllocationResource>() : nullptr;
    if (resource != nullptr) {
        resource->SetForce(force);
        resource->SetAllocation(this);
    }
    return resource;
}
