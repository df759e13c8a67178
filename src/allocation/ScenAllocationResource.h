#pragma once

#include "pod/CPodPersistent.h"
#include "scenario/ScenClassIds.h"

#include <cstdint>
#include <vector>

class CPodArchive;
class CPodClass;
class ScenAllocation;
class ScenAllocationRequirement;
class ScenRealForce;
class ScenSuitability;

// One force of an allocation, with its suitability for each requirement. At
// every moment it is either on its allocation's free list or on the assigned
// list of one requirement. A locked resource is never moved again. Lives in
// an allocation store for one planning step; nothing of it is stored. Its
// force outlives it (forces are not deleted within a planning step).
class ScenAllocationResource : public CPodPersistent
{
public:
    static constexpr std::int32_t GetStaticClassID() { return ScenClassId::kScenAllocationResource; }
    static constexpr const char* GetStaticClassName() { return "ScenAllocationResource"; }
    using SuitabilityList = std::vector<ScenSuitability*>;

    ScenAllocationResource() = default;
    ~ScenAllocationResource() override;

    // Writes and reads nothing.
    void Serialize(CPodArchive& archive) override;
    const CPodClass& GetClass() const override;
    // Deletes its suitabilities, then leaves its store; the resource may be
    // destroyed by the call.
    virtual void Delete();

    ScenAllocation* GetAllocation() const noexcept { return m_allocation; }
    void SetAllocation(ScenAllocation* allocation) noexcept { m_allocation = allocation; }
    ScenRealForce* GetForce() const noexcept { return m_force; }
    void SetForce(ScenRealForce* force) noexcept { m_force = force; }
    // The force above this one where the resource came from (its node's
    // parent in the seeded group, or the base one echelon up); null at the top.
    ScenRealForce* GetParentForce() const noexcept { return m_parentForce; }
    void SetParentForce(ScenRealForce* force) noexcept { m_parentForce = force; }

    // ----- Suitabilities, one per requirement -----
    const SuitabilityList& GetSuitabilities() const noexcept { return m_suitabilities; }
    // The one at that position of the list (its j-th choice once sorted);
    // null outside the list.
    ScenSuitability* GetSuitability(std::int32_t index) const noexcept;
    // The first whose requirement is the given one; null when none is.
    ScenSuitability* FindSuitability(const ScenAllocationRequirement* requirement) const noexcept;
    void AddSuitability(ScenSuitability* suitability);
    // Best first: score descending, then the suitability's object ID ascending.
    void SortSuitabilities();

    bool IsLocked() const noexcept { return m_locked; }
    void SetLocked(bool locked) noexcept { m_locked = locked; }
    // A number a kind may keep on the resource; the framework never reads it.
    std::int32_t GetSpareValue() const noexcept { return m_spareValue; }
    void SetSpareValue(std::int32_t value) noexcept { m_spareValue = value; }

    // The orders' keys of a force: its establishment's size class (0 Army
    // Group .. 8 Section) and whether its role is HQ; a force without an
    // establishment (or none) counts as size 0 and not HQ.
    static std::int32_t GetSizeClass(const ScenRealForce* force);
    static bool IsHeadquarters(const ScenRealForce* force);
    // The most senior force first, resources without a force last (by object
    // ID). Seniority is not transitive where bases and other units mix, so
    // this is an insertion sort that moves a resource ahead only of those it
    // outranks: defined for any input and the same on every machine.
    static void SortBySeniority(std::vector<ScenAllocationResource*>& list);

private:
    ScenAllocation* m_allocation = nullptr;
    ScenRealForce* m_force = nullptr;
    ScenRealForce* m_parentForce = nullptr;
    SuitabilityList m_suitabilities;
    bool m_locked = false;
    std::int32_t m_spareValue = 0;
};
