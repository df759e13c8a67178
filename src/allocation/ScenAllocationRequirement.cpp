/*
 * Keeps the resources assigned to one requirement: it adds, removes, finds, counts and orders
 * them, and deletes them along with the requirement. Nothing here touches the allocation's free
 * list, so a move has to change both sides, as Assign, Unassign and Reassign of the allocation do.
 * Most orders read one key per resource, sort the keys and write the resources back into the same
 * list.
 */
#include "allocation/ScenAllocationRequirement.h"

#include "allocation/ScenAllocationResource.h"
#include "allocation/ScenAllocationStore.h"
#include "allocation/ScenSuitability.h"
#include "forces/ScenRealForce.h"
#include "pod/CPodAbstractFactoryImp.h"
#include "pod/CPodClassImp.h"

#include <algorithm>

namespace
{
const CPodClassImp<ScenAllocationRequirement, CPodAbstractFactoryImp<ScenAllocationRequirement>>
    s_allocationRequirementClass(CPodPersistent::GetStaticClassID(), *CPodClassRegistry::Get());

// What the orders of an assigned list read of one resource, read once per
// sort rather than once per comparison.
struct RequirementSortKey
{
    // Carried through the sort so that the ordered keys can be turned back into a list.
    ScenAllocationResource* resource = nullptr;
    std::int32_t size = 0;
    bool headquarters = false;
    // Stays false when the resource has no suitability for the requirement, so a missing one ranks
    // with the infeasible.
    bool feasible = false;
    CPodFloat score;
    std::int32_t id = 0;
    std::int32_t forceID = 0;
};

// Sorts the list by keys read for the requirement the scores are for. Every
// order ends in a key no two resources share, so the sort's result is fixed.
template <class Less>
void RequirementSortAssigned(std::vector<ScenAllocationResource*>& list, const ScenAllocationRequirement& scoredFor,
                             Less less)
{
    // The list is left alone until the keys are sorted, then overwritten entry by entry. There is
    // one key per entry, so no resource is lost or doubled.
    std::vector<RequirementSortKey> keys;
    keys.reserve(list.size());
    for (ScenAllocationResource* resource : list) {
        RequirementSortKey key;
        key.resource = resource;
        const ScenRealForce* force = resource->GetForce();
        key.size = ScenAllocationResource::GetSizeClass(force);
        key.headquarters = ScenAllocationResource::IsHeadquarters(force);
        // The scores may be for another requirement than the one that owns the list.
        if (const ScenSuitability* suitability = resource->FindSuitability(&scoredFor)) {
            key.feasible = suitability->IsFeasible();
            key.score = suitability->GetScore();
        }
        key.id = resource->GetObjectID();
        // A resource without a force gets 0 here, and its own object ID then has to settle ties.
        key.forceID = force != nullptr ? force->GetObjectID() : 0;
        keys.push_back(key);
    }
    std::sort(keys.begin(), keys.end(), less);
    for (std::size_t i = 0; i < keys.size(); ++i)
        list[i] = keys[i].resource;
}
} // namespace

ScenAllocationRequirement::~ScenAllocationRequirement() = default;

void ScenAllocationRequirement::Serialize(CPodArchive&) {}

const CPodClass& ScenAllocationRequirement::GetClass() const
{
    return s_allocationRequirementClass;
}

// Takes its assigned resources with it, so any that should survive must be moved away first. The
// list is emptied before the loop, which keeps the loop independent of what a resource's Delete
// does to this requirement.
void ScenAllocationRequirement::Delete()
{
    const CPtr<ScenAllocationRequirement> keepAlive(this);
    const ResourceList assigned = std::move(m_assigned);
    m_assigned.clear();
    for (ScenAllocationResource* resource : assigned) {
        const CPtr<ScenAllocationResource> holdResource(resource);
        resource->Delete();
    }
    if (ScenAllocationStore* store = ScenAllocationStore::Of(*this))
        store->DeleteObject(*this);
}

void ScenAllocationRequirement::AddResource(ScenAllocationResource* resource)
{
    if (resource != nullptr)
        m_assigned.push_back(resource);
}

// Removes the first match and keeps the order of the rest; false means the resource was not
// assigned here.
bool ScenAllocationRequirement::RemoveResource(const ScenAllocationResource* resource)
{
    const auto found = std::find(m_assigned.begin(), m_assigned.end(), resource);
    if (found == m_assigned.end())
        return false;
    m_assigned.erase(found);
    return true;
}

ScenAllocationResource* ScenAllocationRequirement::FindResource(const ScenRealForce* force) const noexcept
{
    for (ScenAllocationResource* resource : m_assigned) {
        if (resource->GetForce() == force)
            return resource;
    }
    return nullptr;
}

// Counts siblings by parent force, including the resource itself when it is assigned here. Without
// a parent force, it counts the assigned resources that have none either.
std::int32_t ScenAllocationRequirement::CountResourcesWithParent(const ScenAllocationResource& resource) const noexcept
{
    const ScenRealForce* parent = resource.GetParentForce();
    return static_cast<std::int32_t>(std::count_if(m_assigned.begin(), m_assigned.end(),
                                                   [parent](const ScenAllocationResource* assigned) {
                                                       return assigned->GetParentForce() == parent;
                                                   }));
}

// Counts direct subordinates only: an assigned resource matches when its parent force is this
// resource's force, not when the link runs through a force in between.
std::int32_t ScenAllocationRequirement::CountResourcesUnder(const ScenAllocationResource& resource) const noexcept
{
    const ScenRealForce* force = resource.GetForce();
    return static_cast<std::int32_t>(std::count_if(m_assigned.begin(), m_assigned.end(),
                                                   [force](const ScenAllocationResource* assigned) {
                                                       return assigned->GetParentForce() == force;
                                                   }));
}

// Larger size class first, then feasible before infeasible, then the lower score first. Of two
// feasible resources of size class 4 scoring 3 and 5, the one with 3 leads; one of size class 5
// precedes both, whatever its score.
void ScenAllocationRequirement::SortResourcesBySizeThenScore()
{
    RequirementSortAssigned(m_assigned, *this, [](const RequirementSortKey& a, const RequirementSortKey& b) {
        if (a.size != b.size)
            return a.size > b.size;
        if (a.feasible != b.feasible)
            return a.feasible;
        // Scores of infeasible resources are not compared. The higher force ID goes first, and the
        // object ID decides when the force IDs are equal.
        if (!a.feasible)
            return a.forceID != b.forceID ? a.forceID > b.forceID : a.id < b.id;
        if (a.score != b.score)
            return a.score < b.score;
        return a.id < b.id;
    });
}

// Orders this requirement's resources by how well they suit the other one, higher scores first
// within a size class. Useful scores need suitabilities for that other requirement; resources
// lacking one go last in their size class.
void ScenAllocationRequirement::SortResourcesBySizeThenScoreFor(const ScenAllocationRequirement& other)
{
    RequirementSortAssigned(m_assigned, other, [](const RequirementSortKey& a, const RequirementSortKey& b) {
        if (a.size != b.size)
            return a.size > b.size;
        if (a.feasible != b.feasible)
            return a.feasible;
        // Both sides are equally feasible at this point, so testing one is enough; infeasible
        // pairs fall through to the object ID.
        if (a.feasible && a.score != b.score)
            return a.score > b.score;
        return a.id < b.id;
    });
}

// Feasibility is not asked here, so an infeasible resource is placed by whatever score its
// suitability holds.
void ScenAllocationRequirement::SortResourcesByScore()
{
    RequirementSortAssigned(m_assigned, *this, [](const RequirementSortKey& a, const RequirementSortKey& b) {
        if (a.score != b.score)
            return a.score > b.score;
        return a.id < b.id;
    });
}

// Headquarters lead even when infeasible: an infeasible headquarters still precedes a feasible
// line unit with a high score.
void ScenAllocationRequirement::SortResourcesHQFirst()
{
    RequirementSortAssigned(m_assigned, *this, [](const RequirementSortKey& a, const RequirementSortKey& b) {
        if (a.headquarters != b.headquarters)
            return a.headquarters;
        if (a.feasible != b.feasible)
            return a.feasible;
        if (a.feasible && a.score != b.score)
            return a.score > b.score;
        return a.id < b.id;
    });
}

// Uses the order defined by the resource class, without reading suitabilities for this requirement
// here.
void ScenAllocationRequirement::SortResourcesBySeniority()
{
    ScenAllocationResource::SortBySeniority(m_assigned);
}
