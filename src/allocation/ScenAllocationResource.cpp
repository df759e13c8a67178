/*
 * Keeps the scores one force has against the requirements it could serve, and ranks resources by
 * seniority. Suitabilities are appended in call order, so an index means a choice rank only after
 * SortSuitabilities has run, and a score changed later does not move its entry. Deletion ends the
 * suitabilities first, then takes the resource out of its store.
 */
#include "allocation/ScenAllocationResource.h"

#include "allocation/ScenAllocationStore.h"
#include "allocation/ScenSuitability.h"
#include "estab/EstabForce.h"
#include "forces/ScenRealForce.h"
#include "pod/CPodClassImp.h"
#include "pod/CPodFactoryImp.h"

#include <algorithm>

namespace
{
const CPodClassImp<ScenAllocationResource, CPodFactoryImp<ScenAllocationResource>> s_allocationResourceClass(
    CPodPersistent::GetStaticClassID(), *CPodClassRegistry::Get());
} // namespace

ScenAllocationResource::~ScenAllocationResource() = default;

void ScenAllocationResource::Serialize(CPodArchive&) {}

const CPodClass& ScenAllocationResource::GetClass() const
{
    return s_allocationResourceClass;
}

void ScenAllocationResource::Delete()
{
    // The store's reference may be the last one; this one keeps the object valid until the
    // function returns.
    const CPtr<ScenAllocationResource> keepAlive(this);
    // Looping over a local list means that a change to the member during a suitability's Delete
    // cannot upset the iteration.
    const SuitabilityList suitabilities = std::move(m_suitabilities);
    m_suitabilities.clear();
    for (ScenSuitability* suitability : suitabilities)
        suitability->Delete();
    if (ScenAllocationStore* store = ScenAllocationStore::Of(*this))
        store->DeleteObject(*this);
}

ScenSuitability* ScenAllocationResource::GetSuitability(std::int32_t index) const noexcept
{
    // The negative test comes first, as the cast would turn -1 into a huge unsigned index.
    if (index < 0 || static_cast<std::size_t>(index) >= m_suitabilities.size())
        return nullptr;
    return m_suitabilities[static_cast<std::size_t>(index)];
}

ScenSuitability* ScenAllocationResource::FindSuitability(const ScenAllocationRequirement* requirement) const noexcept
{
    for (ScenSuitability* suitability : m_suitabilities) {
        if (suitability->GetRequirement() == requirement)
            return suitability;
    }
    return nullptr;
}

void ScenAllocationResource::AddSuitability(ScenSuitability* suitability)
{
    if (suitability != nullptr)
        m_suitabilities.push_back(suitability);
}

void ScenAllocationResource::SortSuitabilities()
{
    std::sort(m_suitabilities.begin(), m_suitabilities.end(), [](const ScenSuitability* a, const ScenSuitability* b) {
        if (a->GetScore() != b->GetScore())
            return a->GetScore() > b->GetScore();
        return a->GetObjectID() < b->GetObjectID();
    });
}

std::int32_t ScenAllocationResource::GetSizeClass(const ScenRealForce* force)
{
    const EstabForce* estab = force != nullptr ? force->GetEstab() : nullptr;
    return estab != nullptr ? estab->GetSize() : 0;
}

bool ScenAllocationResource::IsHeadquarters(const ScenRealForce* force)
{
    const EstabForce* estab = force != nullptr ? force->GetEstab() : nullptr;
    return estab != nullptr && estab->GetRole() == kEstabRoleHQ;
}

void ScenAllocationResource::SortBySeniority(std::vector<ScenAllocationResource*>& list)
{
    const auto ahead = [](const ScenAllocationResource* a, const ScenAllocationResource* b) {
        const ScenRealForce* forceA = a->GetForce();
        const ScenRealForce* forceB = b->GetForce();
        // With one force missing, the resource that has a force goes ahead; with both missing, the
        // lower object ID does.
        if (forceA == nullptr || forceB == nullptr)
            return forceA != nullptr || (forceB == nullptr && a->GetObjectID() < b->GetObjectID());
        return forceA != forceB ? forceA->IsSeniorTo(forceB) : a->GetObjectID() < b->GetObjectID();
    };
    // Where seniority runs in a circle (A over B, B over C, C over A), the incoming order decides:
    // A, B, C stays as it is, because C stops at B and is never compared with A.
    for (std::size_t i = 1; i < list.size(); ++i) {
        ScenAllocationResource* resource = list[i];
        std::size_t place = i;
        while (place > 0 && ahead(resource, list[place - 1])) {
            list[place] = list[place - 1];
            --place;
        }
        list[place] = resource;
    }
}
