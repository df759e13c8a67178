#pragma once

#include "allocation/ScenAllocation.h"
#include "foundation/FPPoint.h"
#include "pod/CPodFloat.h"

#include <cstdint>
#include <vector>

struct AllocationCriterion;
class ScenFTTAllocationRequirement;
class ScenMissionPlan;
class ScenSide;
class ScenTask;

// Shares the forces of a headquarters' group among the tasks of a mission
// plan: one requirement per task, needing the task's share of the tasks'
// total priority, and one suitability per force and task, scored by
// distance, time, ground, strength, criteria and where the force's parent,
// siblings and subordinates went. Its passes place the commander, the
// headquarters with their bases and supporting artillery, the bridging
// engineers, the forces already at a task and the Line units, then spread
// the rest by need and score, let a task that lacks a wanted property take
// a force with it from the nearest task that can spare one, and move
// surplus headquarters to tasks that lack a leader.
//
// Use, within one planning step on the simulation thread:
//   1. Create it in an allocation store; SetResourceGroup, SetSide,
//      SetMissionTask; AddTask for every task that is to get forces.
//   2. Initialise (with the group when the plan's task groups are kept).
//   3. For every requirement: add the task's criteria; set its required
//      power (at least 1.0: the group's combat power times its need).
//   4. Run(true), which merges each task's forces into its force group.
//   5. DisposeLeftovers when forces stayed free; then Delete.
class ScenForcesToTasksAllocation : public ScenAllocation
{
public:
    static constexpr std::int32_t GetStaticClassID() { return ScenClassId::kScenForcesToTasksAllocation; }
    static constexpr const char* GetStaticClassName() { return "ScenForcesToTasksAllocation"; }
    // Below this fuel level a force counts as low on fuel: it scores as such
    // and, left over, refuels.
    static constexpr CPodFloat kLowFuel = CPodFloat(0.1);
    using TaskList = std::vector<ScenTask*>;
    using FTTRequirementList = std::vector<ScenFTTAllocationRequirement*>;

    ScenForcesToTasksAllocation() = default;
    ~ScenForcesToTasksAllocation() override;
    const CPodClass& GetClass() const override;

    // ----- Inputs -----
    ScenSide* GetSide() const noexcept { return m_side; }
    void SetSide(ScenSide* side) noexcept { m_side = side; }
    ScenTask* GetMissionTask() const noexcept { return m_missionTask; }
    void SetMissionTask(ScenTask* task) noexcept { m_missionTask = task; }
    void AddTask(ScenTask* task);
    const TaskList& GetTasks() const noexcept { return m_tasks; }
    std::int32_t GetTaskCount() const noexcept { return static_cast<std::int32_t>(m_tasks.size()); }
    std::int32_t GetRequirementCount() const noexcept { return static_cast<std::int32_t>(GetRequirements().size()); }

    // ----- The framework's slots -----
    // One requirement per task: its share of the priorities, its ground and
    // nearest enemy, and, for a task whose priority is not below the mean
    // priority per task and per battalion HQ, a count of battalion HQs with
    // the HQ and Line criteria wanted.
    bool CreateRequirements() override;
    void ComputeSuitabilities() override;
    void PreAssign() override;
    void BeforeAllocate() override;
    void Allocate() override;
    void FinishAllocation() override;
    void CompleteRun() override;
    // Required power = max(1, need x (group power - reserved power)); nothing
    // changes when no power is reserved.
    void UpdateNeedsAfterReservation() override;
    // Required power = max(1, need x group power).
    void UpdateNeeds() override;
    bool IsForcesToTasks() const override { return true; }
    // Rescores the moved force, its parent, its siblings and its subordinates.
    void OnResourceMoved(ScenAllocationResource& resource) override;

    // Gives every force still free a task of its own: a Defend task in the
    // plan for an Attack, Probe or Delay mission, else the mission task's
    // group; without a plan, a standing Defend task of the headquarters'.
    // A force low on fuel is also set refuelling and asks for supplies.
    void DisposeLeftovers(FPDateTime time, ScenRealForce* headquarters, ScenMissionPlan* plan);

    // ----- Scoring -----
    void MakeSuitabilities(ScenAllocationResource& resource);
    void ScoreResource(ScenAllocationResource& resource);
    // Tasks a free force reaches only over the second movement network
    // become feasible for it (not a bridge-building one).
    void RelaxReachability();
    void RescoreResource(ScenAllocationResource& resource);
    static CPodFloat GetParentBonus(const ScenRealForce* parent, const ScenRealForce& force);

    // ----- Steps of the passes -----
    void PreAssignBridging();
    void PreAssignLineUnits();
    bool TakeForCriterion(ScenFTTAllocationRequirement& needy, const AllocationCriterion& criterion,
                          bool withoutEngineers);
    static bool KeepsDonorOrder(const ScenFTTAllocationRequirement& donor, const ScenFTTAllocationRequirement& needy);
    void RebalanceHeadquarters();
    void AssignSupportUnits();
    void AssignToReachableTasks();
    // Remaining power descending, then object ID descending.
    void SortRequirementsByShortfall();
    // Distance of each requirement's location from the point ascending, then
    // object ID ascending.
    static void SortRequirementsByDistance(FTTRequirementList& list, const FPPoint<std::int32_t>& point);
    bool IsFree(const ScenAllocationResource& resource) const;

    // The root force of the resource group; null without one.
    ScenRealForce* GetCommander() const;
    // The mission task is an Attack or a Probe.
    bool IsAttackMission() const;
    // The requirements as the forces-to-tasks kind they all are.
    FTTRequirementList GetTaskRequirements() const;

private:
    // Reserves the force's free resource (neither locked nor reserved yet).
    void Reserve(const ScenRealForce* force);
    // Reserves every direct subordinate that is a base or bombarding
    // supporting artillery.
    void ReserveSubordinates(ScenRealForce& force);
    // Places the forces already standing at a task (not in an attack).
    void PreAssignInPlace();
    // While the record is unmet, takes forces for it from other tasks.
    void TakeForCriteria(ScenFTTAllocationRequirement& requirement, bool lineOnly, bool withoutEngineers);
    // Sends each reserved force after its superior or its headquarters' command.
    void PlaceReserved();

    ScenSide* m_side = nullptr;
    ScenTask* m_missionTask = nullptr;
    TaskList m_tasks;
};
