#pragma once

#include "pod/CPodFloat.h"
#include "pod/CPodPersistent.h"
#include "scenario/ScenClassIds.h"

#include <cstdint>
#include <vector>

class CPodArchive;
class CPodClass;
class ScenAllocation;
class ScenAllocationResource;
class ScenRealForce;

// One need of an allocation: what is to be covered (a task, a supply entry
// point), how much (its need, in the units of its coverage) and the
// resources now assigned to it. A kind says how covered it is, reviews what
// it was given after each preference pass and applies the result. Lives in
// an allocation store for one planning step; nothing of it is stored.
class ScenAllocationRequirement : public CPodPersistent
{
public:
    static constexpr std::int32_t GetStaticClassID() { return ScenClassId::kScenAllocationRequirement; }
    static constexpr const char* GetStaticClassName() { return "ScenAllocationRequirement"; }
    using ResourceList = std::vector<ScenAllocationResource*>;

    ~ScenAllocationRequirement() override;

    // Writes and reads nothing.
    void Serialize(CPodArchive& archive) override;
    const CPodClass& GetClass() const override;
    // Deletes its assigned resources, then leaves its store; the requirement
    // may be destroyed by the call.
    virtual void Delete();
    // After each preference pass: the kind may give resources back.
    virtual void Review() = 0;
    // How much of the need the assigned resources cover now. Asked before
    // every candidate of a pass, so a kind keeps it cheap.
    virtual CPodFloat GetCoverage() const = 0;
    // Puts the result into effect (the kind's own meaning).
    virtual void Apply() = 0;

    ScenAllocation* GetAllocation() const noexcept { return m_allocation; }
    void SetAllocation(ScenAllocation* allocation) noexcept { m_allocation = allocation; }
    // What is to be covered; it lives in the scenario and outlives the step.
    CPodPersistent* GetTarget() const noexcept { return m_target; }
    void SetTarget(CPodPersistent* target) noexcept { m_target = target; }
    CPodFloat GetNeed() const noexcept { return m_need; }
    void SetNeed(CPodFloat need) noexcept { m_need = need; }

    // ----- The assigned resources, in the order they came -----
    const ResourceList& GetAssigned() const noexcept { return m_assigned; }
    void AddResource(ScenAllocationResource* resource);
    // Removes the first entry of the resource; whether there was one.
    bool RemoveResource(const ScenAllocationResource* resource);
    // The first assigned resource of the force; null when none is.
    ScenAllocationResource* FindResource(const ScenRealForce* force) const noexcept;
    // How many assigned resources share the resource's parent force (two
    // without a parent count as sharing).
    std::int32_t CountResourcesWithParent(const ScenAllocationResource& resource) const noexcept;
    // How many assigned resources have the resource's force as their parent.
    std::int32_t CountResourcesUnder(const ScenAllocationResource& resource) const noexcept;

    // ----- Orders of the assigned list (each ends in a key no two share) -----
    // Size class descending; feasible for this requirement first; two
    // infeasible by their force's object ID descending, two feasible by score
    // ascending, then object ID ascending.
    void SortResourcesBySizeThenScore();
    // Size class descending; feasible for the other requirement first; two
    // infeasible by object ID ascending, two feasible by their score for it
    // descending, then object ID ascending.
    void SortResourcesBySizeThenScoreFor(const ScenAllocationRequirement& other);
    // Score for this requirement descending, then object ID ascending.
    void SortResourcesByScore();
    // HQ first; feasible first; two infeasible by object ID ascending, two
    // feasible by score descending, then object ID ascending.
    void SortResourcesHQFirst();
    // The more senior force first.
    void SortResourcesBySeniority();

protected:
    ScenAllocationRequirement() = default;

private:
    ScenAllocation* m_allocation = nullptr;
    CPodPersistent* m_target = nullptr;
    ResourceList m_assigned;
    CPodFloat m_need;
};
