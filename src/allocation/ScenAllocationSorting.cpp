// The orders of an allocation's lists. Each reads its keys once per sort,
// not once per comparison, and every one but the parent order ends in a key
// no two entries share, so its result is fixed; the parent order is sorted
// stably, so entries equal in all its keys keep their order on every machine.

#include "allocation/ScenAllocation.h"

#include "allocation/ScenAllocationRequirement.h"
#include "allocation/ScenAllocationResource.h"
#include "allocation/ScenSuitability.h"
#include "forces/ScenRealForce.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace
{
// Pairs each entry with its key, sorts the pairs and writes the pointers back over the list, whose
// length never changes. The less function must be a strict weak ordering over keys, as both
// standard sorts require; a relation that is not transitive cannot go through here.
template <class Entry, class Key, class KeyOf, class Less>
void SortingByKeys(std::vector<Entry*>& list, KeyOf keyOf, Less less, bool stable)
{
    std::vector<std::pair<Key, Entry*>> keyed;
    keyed.reserve(list.size());
    for (Entry* entry : list)
        keyed.emplace_back(keyOf(*entry), entry);
    const auto byKey = [&less](const std::pair<Key, Entry*>& a, const std::pair<Key, Entry*>& b) {
        return less(a.first, b.first);
    };
    if (stable)
        std::stable_sort(keyed.begin(), keyed.end(), byKey);
    else
        std::sort(keyed.begin(), keyed.end(), byKey);
    for (std::size_t i = 0; i < keyed.size(); ++i)
        list[i] = keyed[i].second;
}

// Requirements compare by the covered share of their need, not by the amount covered, so large and
// small needs can be ranked together.
struct CoverageKey
{
    CPodFloat fraction;
    std::int32_t id = 0;
};

struct NeedKey
{
    CPodFloat need;
    std::int32_t id = 0;
};

struct ReservedKey
{
    bool headquarters = false;
    std::int32_t size = 0;
    std::int32_t id = 0;
};

struct ScoreKey
{
    CPodFloat score;
    std::int32_t id = 0;
};

struct ParentKey
{
    // Tells a resource without a parent from one whose parent has size class 0, since both carry
    // the same parentSize.
    bool hasParent = false;
    std::int32_t parentSize = 0;
    std::int32_t parentID = 0;
    CPodFloat power;
};
} // namespace

void ScenAllocation::SortRequirementsByCoverage()
{
    SortingByKeys<ScenAllocationRequirement, CoverageKey>(
        m_requirements,
        [](const ScenAllocationRequirement& requirement) {
            CoverageKey key;
            key.id = requirement.GetObjectID();
            const CPodFloat need = requirement.GetNeed();
            // The test keeps a zero need out of the division; such a requirement keeps the key's
            // default fraction. The cap makes over-covered equal to fully covered: coverage 1 of
            // need 4 gives 0.25, while 3 of need 2 gives 1.5 and counts as 1, so the object ID
            // then decides between it and other full ones.
            if (need > CPodFloat(0))
                key.fraction = std::min(CPodFloat(1), requirement.GetCoverage() / need);
            return key;
        },
        [](const CoverageKey& a, const CoverageKey& b) {
            // The least covered requirement comes first.
            return a.fraction != b.fraction ? a.fraction < b.fraction : a.id < b.id;
        },
        false);
}

void ScenAllocation::SortRequirementsByNeed()
{
    SortingByKeys<ScenAllocationRequirement, NeedKey>(
        m_requirements,
        [](const ScenAllocationRequirement& requirement) {
            return NeedKey{requirement.GetNeed(), requirement.GetObjectID()};
        },
        [](const NeedKey& a, const NeedKey& b) { return a.need != b.need ? a.need > b.need : a.id < b.id; }, false);
}

void ScenAllocation::SortReservedResources()
{
    SortingByKeys<ScenAllocationResource, ReservedKey>(
        m_reserved,
        [](const ScenAllocationResource& resource) {
            return ReservedKey{ScenAllocationResource::IsHeadquarters(resource.GetForce()),
                               ScenAllocationResource::GetSizeClass(resource.GetForce()), resource.GetObjectID()};
        },
        [](const ReservedKey& a, const ReservedKey& b) {
            // Headquarters lead whatever their size. After them the higher size class wins, and
            // since 8 is a Section and 0 an Army Group, the smallest units come before the
            // largest.
            if (a.headquarters != b.headquarters)
                return a.headquarters;
            return a.size != b.size ? a.size > b.size : a.id < b.id;
        },
        false);
}

void ScenAllocation::SortFreeResourcesBySeniority()
{
    // Seniority is a relation between two forces and has no key to read once per entry, so this
    // order bypasses SortingByKeys.
    ScenAllocationResource::SortBySeniority(m_free);
}

void ScenAllocation::SortFreeResourcesForRequirement(const ScenAllocationRequirement& requirement)
{
    SortingByKeys<ScenAllocationResource, ScoreKey>(
        m_free,
        [&requirement](const ScenAllocationResource& resource) {
            ScoreKey key;
            key.id = resource.GetObjectID();
            // This lookup walks the resource's suitabilities, which is why it runs once per key
            // and not in the comparison.
            const ScenSuitability* suitability = resource.FindSuitability(&requirement);
            // A resource with no suitability for the requirement, or an infeasible one, stays in
            // the list with the default score; a caller must still check feasibility before using
            // an entry.
            if (suitability != nullptr && suitability->IsFeasible())
                key.score = suitability->GetScore();
            return key;
        },
        [](const ScoreKey& a, const ScoreKey& b) { return a.score != b.score ? a.score > b.score : a.id < b.id; },
        false);
}

void ScenAllocation::SortFreeResourcesByParent()
{
    SortingByKeys<ScenAllocationResource, ParentKey>(
        m_free,
        [](const ScenAllocationResource& resource) {
            ParentKey key;
            const ScenRealForce* parent = resource.GetParentForce();
            key.hasParent = parent != nullptr;
            key.parentSize = ScenAllocationResource::GetSizeClass(parent);
            key.parentID = parent != nullptr ? parent->GetObjectID() : 0;
            if (const ScenRealForce* force = resource.GetForce())
                key.power = force->GetCombatPower();
            return key;
        },
        [](const ParentKey& a, const ParentKey& b) {
            // Comparing the parent's size, presence and ID before power keeps resources of one
            // parent next to each other. With parents of size 3 and ID 12, size 3 and ID 7, and
            // none, the groups come out as 12, 7, then the parentless.
            if (a.parentSize != b.parentSize)
                return a.parentSize > b.parentSize;
            if (a.hasParent != b.hasParent)
                return a.hasParent;
            // Both sides agree on hasParent by now, so testing one is enough.
            if (a.hasParent && a.parentID != b.parentID)
                return a.parentID > b.parentID;
            // Among resources of the same parent, the strongest force comes first.
            return a.power > b.power;
        },
        true);
}
