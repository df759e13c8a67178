#pragma once

#include "foundation/FPDateTime.h"
#include "pod/CPodFloat.h"
#include "pod/CPodPersistent.h"
#include "scenario/ScenClassIds.h"

#include <cstdint>
#include <vector>

class CPodArchive;
class CPodClass;
class ScenAllocationRequirement;
class ScenAllocationResource;
class ScenAllocationStore;
class ScenForceGroup;
class ScenRealForce;
class ScenSuitability;

// Shares a set of forces among a set of needs: the forces of a headquarters
// among the tasks of a mission, a side's supply bases among its supply entry
// points. Each force becomes a resource, each need a requirement, and every
// resource holds one suitability per requirement. A run scores the
// suitabilities, lets the kind hold resources back, runs the preference
// passes (each free resource tries its j-th choice in pass j, while that
// requirement is covered less than a rising share of its need), gives the
// least covered requirements their best free resources, hands every
// resource still free to its first choice, lets the kind finish and applies
// the result. The kinds supply what is theirs through the virtual slots.
//
// Use, within one planning step on the simulation thread:
//   1. Create the kind in an allocation store (ScenAllocationStore::Create).
//   2. Set its inputs: the resource group (or AddForces), the kind's own.
//   3. Initialise (with a group or none), which seeds the resources and
//      makes the requirements.
//   4. Run(true).
//   5. Read each requirement's assigned resources; GetFreeCount tells whether
//      some stayed free.
//   6. Delete, which removes every resource, requirement and suitability
//      and the allocation from the store.
//
// Every resource is at every moment on the free list or on the assigned list
// of exactly one requirement; the reserved list marks free resources held
// back, the pre-allocated list assigned and locked ones. Resources move only
// through Assign, Unassign and Reassign, which leave a locked one where it is.
// Ties in every order are broken by object ID (the store's, rising with
// creation), so a run is the same on every machine. Nothing is stored.
class ScenAllocation : public CPodPersistent
{
public:
    static constexpr std::int32_t GetStaticClassID() { return ScenClassId::kScenAllocation; }
    static constexpr const char* GetStaticClassName() { return "ScenAllocation"; }
    using ResourceList = std::vector<ScenAllocationResource*>;
    using RequirementList = std::vector<ScenAllocationRequirement*>;
    using ForceList = std::vector<ScenRealForce*>;

    ~ScenAllocation() override;

    // Writes and reads nothing.
    void Serialize(CPodArchive& archive) override;
    const CPodClass& GetClass() const override;

    // ----- The slots of the kinds -----
    // Deletes the free resources, then every requirement (with its assigned
    // resources), then leaves the store; the allocation may be destroyed by
    // the call unless the caller holds it.
    virtual void Delete();
    // One free resource per force: of the resource group in walk order (each
    // with its node's parent force), or, without a resource group that has a
    // head, of the forces list in order (each with its base one echelon up).
    virtual void SeedResources();
    virtual bool CreateRequirements() = 0;
    // Notes a group that has a head (the initialised-from-group flag), seeds
    // the resources and returns what CreateRequirements returns.
    virtual bool Initialise(ScenForceGroup* group);
    // Makes and scores one suitability per resource and requirement.
    virtual void ComputeSuitabilities() = 0;
    // May reserve free resources (and lock assigned ones) before the passes.
    virtual void PreAssign() = 0;
    virtual void BeforeAllocate();
    // Requirements from the least covered on: each not covered takes the
    // free resources best for it, feasible ones only, until it is covered.
    virtual void Allocate();
    virtual void FinishAllocation() = 0;
    virtual void CompleteRun();
    // Hooks the forces-to-tasks kind calls on itself; empty here.
    virtual void UpdateNeedsAfterReservation();
    virtual void UpdateNeeds();
    // A hook for a kind that wants the planning time; no kind uses it.
    virtual void NoteTime(FPDateTime time, std::int32_t value);
    virtual bool IsForcesToTasks() const = 0;
    // The force's current superior when that superior is on the forces list.
    virtual ScenRealForce* GetParentForce(const ScenRealForce& force) const;
    // Called for each resource whose standing may have changed after a move.
    virtual void OnResourceMoved(ScenAllocationResource& resource) = 0;

    // ----- The run -----
    // Suitabilities, the kind's pre-assignment, the preference passes, the
    // kind's step before allocating, Allocate, AssignLeftovers, the kind's
    // finish, applying the requirements when asked, the kind's completion.
    void Run(bool apply);
    // Pass j = 0, 1, ... (as many as there are requirements): each free
    // resource not reserved tries its j-th suitability; a feasible one's
    // requirement takes it while its coverage is below its need times
    // min(1, 0.8 + 0.1 j). Stops when no resource is free or every free one
    // was reserved in the pass before. Each pass ends with every
    // requirement's Review.
    void RunPreferencePasses();
    // Every free resource goes to its first suitability's requirement when
    // that suitability is feasible, however covered the requirement is; then,
    // for forces to tasks, the requirements' finishing steps. Nothing at all
    // when no resource is free.
    void AssignLeftovers();
    // Every requirement's Apply, in list order.
    void ApplyRequirements();

    // ----- The elementary moves -----
    // From the free list (and the reserved one) to the requirement.
    void Assign(ScenAllocationResource& resource, ScenAllocationRequirement& requirement);
    // From the requirement back to the end of the free list.
    void Unassign(ScenAllocationResource& resource, ScenAllocationRequirement& requirement);
    // From one requirement to another, past the free list. With
    // alreadyRemoved the caller has taken it off the first one itself.
    void Reassign(ScenAllocationResource& resource, ScenAllocationRequirement& from, ScenAllocationRequirement& to,
                  bool alreadyRemoved);
    // A forces-to-tasks task that a force joins which reaches it only over
    // the second movement network (and that is no bridge-building task)
    // becomes a bridging task; true when it did.
    bool CompletesTaskCriteria(ScenAllocationRequirement& requirement, const ScenSuitability* suitability);
    // A bridging task that such a force leaves loses its bridging criteria
    // when no other assigned force needs a bridge to reach it; true when it did.
    bool ReleasesTaskCriteria(ScenAllocationRequirement& requirement, const ScenSuitability* suitability);

    // ----- Lists -----
    const RequirementList& GetRequirements() const noexcept { return m_requirements; }
    const ResourceList& GetFreeResources() const noexcept { return m_free; }
    const ResourceList& GetReservedResources() const noexcept { return m_reserved; }
    const ResourceList& GetPreAllocatedResources() const noexcept { return m_preAllocated; }
    const ForceList& GetForces() const noexcept { return m_forces; }
    void AddRequirement(ScenAllocationRequirement* requirement);
    void AddFreeResource(ScenAllocationResource* resource);
    void AddReservedResource(ScenAllocationResource* resource);
    void AddPreAllocatedResource(ScenAllocationResource* resource);
    // Remove the first equal entry, if any.
    void RemoveFreeResource(const ScenAllocationResource* resource);
    void RemoveReservedResource(const ScenAllocationResource* resource);
    bool IsReserved(const ScenAllocationResource& resource) const noexcept;
    // The first free (pre-allocated) resource of the force; null when none is.
    ScenAllocationResource* FindFreeResource(const ScenRealForce* force) const noexcept;
    ScenAllocationResource* FindPreAllocatedResource(const ScenRealForce* force) const noexcept;
    std::int32_t GetFreeCount() const noexcept { return static_cast<std::int32_t>(m_free.size()); }
    // The combat power of the reserved resources' forces.
    CPodFloat GetReservedCombatPower() const;
    // Appends the forces, in order, to the forces to seed from without a group.
    void AddForces(const ForceList& forces);

    // ----- Orders (each ends in object ID unless said) -----
    // Covered fraction ascending (min(1, coverage / need), 0 for a need of 0
    // or less), then object ID ascending.
    void SortRequirementsByCoverage();
    // Need descending, then object ID ascending.
    void SortRequirementsByNeed();
    // HQ first, size class descending (smaller units first), object ID ascending.
    void SortReservedResources();
    // The more senior force first.
    void SortFreeResourcesBySeniority();
    // Score for the requirement descending (a missing or infeasible
    // suitability scores 0), then object ID ascending.
    void SortFreeResourcesForRequirement(const ScenAllocationRequirement& requirement);
    // Parent force's size class descending (none counts 0); with a parent
    // before without; parent's object ID descending; the force's combat power
    // descending. Resources equal in every key keep their order.
    void SortFreeResourcesByParent();

    // ----- Inputs and flags -----
    ScenForceGroup* GetResourceGroup() const noexcept { return m_resourceGroup; }
    void SetResourceGroup(ScenForceGroup* group) noexcept { m_resourceGroup = group; }
    ScenForceGroup* GetInitialisationGroup() const noexcept { return m_initialisationGroup; }
    void SetInitialisationGroup(ScenForceGroup* group) noexcept { m_initialisationGroup = group; }
    // A group the headquarters planner keeps for the forces-to-tasks kind.
    ScenForceGroup* GetThirdGroup() const noexcept { return m_thirdGroup; }
    void SetThirdGroup(ScenForceGroup* group) noexcept { m_thirdGroup = group; }
    bool IsInitialisedFromGroup() const noexcept { return m_initialisedFromGroup; }
    bool GetTaskFinishFlag() const noexcept { return m_taskFinish; }
    void SetTaskFinishFlag(bool finish) noexcept { m_taskFinish = finish; }

    // ----- Objects of the allocation -----
    // The store the allocation lives in; null before it was added to one.
    ScenAllocationStore* GetStore() const noexcept;
    // A new resource of the force in the allocation's store, on no list yet;
    // null when the allocation is in no store.
    ScenAllocationResource* NewResource(ScenRealForce* force);

protected:
    ScenAllocation() = default;
    // For a kind's own orders of the requirement list.
    RequirementList& GetMutableRequirements() noexcept { return m_requirements; }

private:
    // Calls OnResourceMoved for every free resource when the move changed a
    // task's criteria, else for the moved one alone.
    void NoteMove(ScenAllocationResource& moved, bool criteriaChanged);

    ScenForceGroup* m_resourceGroup = nullptr;
    ScenForceGroup* m_initialisationGroup = nullptr;
    ScenForceGroup* m_thirdGroup = nullptr;
    ForceList m_forces;
    RequirementList m_requirements;
    ResourceList m_preAllocated;
    ResourceList m_reserved;
    ResourceList m_free;
    bool m_initialisedFromGroup = false;
    bool m_taskFinish = false;
};
