// Sharing the forces of an attack group among the attack's tasks.

#include "plandoctrine/PlanAttack.h"

#include "allocation/AllocationCriterion.h"
#include "allocation/ScenAllocationStore.h"
#include "allocation/ScenFTTAllocationRequirement.h"
#include "allocation/ScenForcesToTasksAllocation.h"
#include "estab/EstabForce.h"
#include "forcegroups/ScenForceGroup.h"
#include "forcegroups/ScenForceGroupValues.h"
#include "forces/ScenRealForce.h"
#include "map/MapTerrainTable.h"
#include "planning/ScenMissionPlan.h"
#include "scenario/ScenScenario.h"
#include "tasks/ScenTask.h"
#include "tasks/TaskEnumerations.h"

#include <algorithm>

namespace
{
// Each requirement weighs the known enemy this near its task.
constexpr std::int32_t kAllocationEnemyRadius = 2000;
// The reserve's role among a plan's tasks.
constexpr std::int32_t kAllocationReserveRole = 5;
// A group with fewer line units keeps no count of them for its reserve.
constexpr std::int32_t kAllocationReserveLineUnits = 3;
// The establishment class whose head keeps the commander with the reserve
// (and away from the assault).
constexpr std::int32_t kAllocationSupportHeadClass = kEstabArmLogistics;
// A boss attack at least this aggressive (the middle of the top band)
// commits its reserve's line units too.
constexpr CPodFloat kAllocationAggressiveBoss = CPodFloat(0.85);

// The code's last criterion takes the value; without one, a new enforced
// criterion of the code and value is appended.
void AllocationSetCriterion(ScenFTTAllocationRequirement& requirement, std::int32_t code, std::int32_t value)
{
    // Only the value changes here. The minimum, maximum and enforced mark of a criterion that is
    // already there stay as they were.
    if (AllocationCriterion* found = requirement.FindCriterion(code)) {
        found->value = value;
        return;
    }
    AllocationCriterion added;
    added.code = code;
    added.value = value;
    added.minimum = 0;
    added.maximum = 0;
    added.enforced = 1;
    requirement.AddCriterion(added);
}

// The assault counts here beside Attack and Probe, unlike in BuildIsAttackType of the build file,
// because this test runs on the plan's own tasks and not on the mission or objective.
bool AllocationIsAttackType(std::int32_t type)
{
    return type == TaskType::kAssault || type == TaskType::kAttack || type == TaskType::kProbe;
}
} // namespace

// Works in four steps: empty the tasks' groups, build one requirement per task, tune each through
// SetAttackRequirement, then run the allocation and dispose of what is left. The groups are
// emptied before the sharing, so whatever a listed task held before the call is lost.
void PlanAttack::AllocateForcesToTasks(ScenMissionPlan& plan, const TaskList& taskList,
                                       ScenForceGroup& allocationGroup, bool keepReserveCount,
                                       bool reserveInSupport)
{
    ScenRealForce* subject = plan.GetPlanSubject();
    ScenSide* side = subject != nullptr ? subject->GetSide() : nullptr;

    // A group of its head alone needs no sharing: the assault takes it whole.
    if (allocationGroup.IsEmpty()) {
        // With several assaults in the list, the last one takes the group. Tasks of other types
        // have their groups emptied, so the head does not stay behind in one of them.
        ScenTask* assault = nullptr;
        for (const CPtr<ScenTask>& entry : taskList) {
            ScenTask* task = entry.Get();
            if (task == nullptr)
                continue;
            if (task->GetType() == TaskType::kAssault)
                assault = task;
            else if (ScenForceGroup* group = task->GetForceGroup())
                group->Clear();
        }
        if (assault != nullptr)
            if (ScenForceGroup* group = assault->GetForceGroup())
                allocationGroup.CopyTo(*group);
        return;
    }

    // The allocation and its parts live in a store of their own for this
    // call, so the scenario's objects and their IDs stay as they were.
    ScenAllocationStore store;
    // The store is a local object and must outlive every use of the allocation below, so no
    // pointer to the allocation or its requirements may be kept after this call.
    ScenForcesToTasksAllocation* allocation = store.Create<ScenForcesToTasksAllocation>();
    if (allocation == nullptr)
        return;
    allocation->SetResourceGroup(&allocationGroup);
    allocation->SetSide(side);
    allocation->SetMissionTask(plan.GetMissionTask());
    // The resource group, side, mission and tasks are all handed over before Initialise, and the
    // requirements are read only after it. Null entries are skipped, so they get no requirement.
    for (const CPtr<ScenTask>& entry : taskList) {
        ScenTask* task = entry.Get();
        if (task == nullptr)
            continue;
        if (ScenForceGroup* group = task->GetForceGroup())
            group->Clear();
        allocation->AddTask(task);
    }
    allocation->Initialise(nullptr);

    // These figures cover the whole group and are read once, before anything is shared out.
    // Without values both are zero: each required power then falls to its floor of 1, and the line
    // count is below the reserve's limit.
    const ScenForceGroupValues* values = allocationGroup.GetValues(false);
    const CPodFloat strength = values != nullptr ? values->combatPower : CPodFloat();
    const std::int32_t lineUnits = values != nullptr ? values->lineCount : 0;
    const ScenRealForce* head = allocationGroup.GetHead();
    const EstabForce* headEstab = head != nullptr ? head->GetEstab() : nullptr;
    const bool supportHead = headEstab != nullptr && headEstab->GetArm() == kAllocationSupportHeadClass;

    // One answer serves all requirements, as it depends on the boss task and the whole group and
    // not on a single task.
    const bool reserveCount = IsReserveCounted(plan, lineUnits, keepReserveCount);
    for (ScenFTTAllocationRequirement* requirement : allocation->GetTaskRequirements())
        if (requirement != nullptr)
            SetAttackRequirement(*requirement, reserveCount, supportHead, reserveInSupport, strength);

    allocation->Run(true);
    // Units that no task took are disposed of with the mission's end as their time limit, or a
    // default time when the plan has no mission task.
    if (allocation->GetFreeCount() != 0) {
        const ScenTask* mission = plan.GetMissionTask();
        allocation->DisposeLeftovers(mission != nullptr ? mission->GetEndTime() : FPDateTime(), subject, &plan);
    }
    allocation->Delete();
}

// An aggressive boss attack overrules keepReserveCount; the size of the group does not. With the
// flag off, two line units give false and three give true; with it on, two give true as well,
// unless the boss is an Attack or Probe at 0.85 or more.
bool PlanAttack::IsReserveCounted(const ScenMissionPlan& plan, std::int32_t lineUnits, bool keepReserveCount)
{
    const ScenTask* boss = plan.GetBossTask();
    const bool bossAggressive = boss != nullptr &&
                                (boss->GetType() == TaskType::kAttack || boss->GetType() == TaskType::kProbe) &&
                                !(boss->GetAggro() < kAllocationAggressiveBoss);
    return !(bossAggressive || (!keepReserveCount && lineUnits < kAllocationReserveLineUnits));
}

// The doctrine's criteria go in first and the attack's own rules then overwrite them code by code.
// In the opposite order, a doctrine criterion added later would be the one a lookup finds.
void PlanAttack::SetAttackRequirement(ScenFTTAllocationRequirement& requirement, bool reserveCount, bool supportHead,
                                      bool reserveInSupport, CPodFloat strength)
{
    ScenTask* task = requirement.GetTask();
    if (task == nullptr)
        return;
    const std::int32_t type = task->GetType();
    const std::int32_t role = task->GetPlanTaskType();
    requirement.EstimateEnemyStrength(kAllocationEnemyRadius);

    if (PlanDoctrine* doctrine = PlanDoctrine::GetDoctrineForTask(*task))
        doctrine->AddRequirementCriteria(requirement, 0);

    // Tested before the role, so a bombarding task that also has the reserve's role is treated as
    // guns and gets none of the reserve's settings.
    if (type == TaskType::kBombard || type == TaskType::kOnCallSupport) {
        // Line units are no longer wanted for such a task, but only a criterion with the wanted
        // value is removed. One that excludes line units stays.
        AllocationSetCriterion(requirement, AllocationCriterion::kCodeBombard, AllocationCriterion::kRequired);
        if (const AllocationCriterion* line =
                requirement.FindCriterionWithValue(AllocationCriterion::kCodeLine, AllocationCriterion::kWanted))
            requirement.RemoveCriterion(line);
    } else if (role == kAllocationReserveRole) {
        // When the count is kept, the doctrine's own line criterion stands unchanged.
        if (!reserveCount)
            AllocationSetCriterion(requirement, AllocationCriterion::kCodeLine, AllocationCriterion::kExcluded);
        // Either flag draws the commander to the reserve, but only supportHead also bars him from
        // the attacking tasks below. With reserveInSupport alone, those tasks keep what their
        // doctrine says of him.
        AllocationSetCriterion(requirement, AllocationCriterion::kCodeCommander,
                               supportHead || reserveInSupport ? AllocationCriterion::kWanted
                                                               : AllocationCriterion::kExcluded);
    } else if (AllocationIsAttackType(type)) {
        AllocationSetCriterion(requirement, AllocationCriterion::kCodeLine, AllocationCriterion::kWanted);
        AllocationSetCriterion(requirement, AllocationCriterion::kCodeLineSupport, AllocationCriterion::kWanted);
        // Covered and built-up ground are tested apart, so a task may want both infantry and
        // engineers. Without a terrain table neither is added.
        const MapTerrainTable* terrain = ScenScenario::GetTerrainTable();
        const FPPoint<std::int32_t> location = requirement.GetLocation();
        const std::int32_t radius = task->GetRadius();
        if (terrain != nullptr && terrain->IsCoveredArea(location, radius))
            AllocationSetCriterion(requirement, AllocationCriterion::kCodeInfantry, AllocationCriterion::kWanted);
        if (terrain != nullptr && terrain->IsBuiltUpArea(location, radius))
            AllocationSetCriterion(requirement, AllocationCriterion::kCodeEngineering, AllocationCriterion::kWanted);
        // Headquarters are barred from the assault alone; an Attack or Probe task may still
        // receive them.
        if (type == TaskType::kAssault)
            AllocationSetCriterion(requirement, AllocationCriterion::kCodeHeadquarters,
                                   AllocationCriterion::kExcluded);
        if (supportHead)
            AllocationSetCriterion(requirement, AllocationCriterion::kCodeCommander, AllocationCriterion::kExcluded);
    } else {
        // Other tasks want line units only for these three control classes, and otherwise keep the
        // doctrine's criteria as they are.
        const std::int32_t category = requirement.GetControlClass();
        if (category == 2 || category == 3 || category == 4)
            AllocationSetCriterion(requirement, AllocationCriterion::kCodeLine, AllocationCriterion::kWanted);
    }
    // The task's share is its need times the strength of the whole group, and never less than 1. A
    // strength of 200 and a need of 0.25 ask for 50; a strength of 0 still asks for 1.
    requirement.SetRequiredPower(std::max(CPodFloat(1), strength * requirement.GetNeed()));
}
