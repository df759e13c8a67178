// The forces-to-tasks allocation: its requirements and their needs, and
// what becomes of the forces no task took.

#include "allocation/ScenForcesToTasksAllocation.h"

#include "allocation/DisposeLeftoverOrders.h"
#include "allocation/PreAllocateResourcesFunction.h"
#include "allocation/ScenAllocationResource.h"
#include "allocation/ScenAllocationStore.h"
#include "allocation/ScenFTTAllocationRequirement.h"
#include "forcegroups/ScenForceGroup.h"
#include "forcegroups/ScenForceGroupValues.h"
#include "forces/ScenForceTypes.h"
#include "forces/ScenRealForce.h"
#include "planning/ScenMissionPlan.h"
#include "pod/CPodClassImp.h"
#include "pod/CPodClassRegistry.h"
#include "pod/CPodFactoryImp.h"
#include "scenario/ScenSide.h"
#include "tasks/ScenTask.h"
#include "tasks/TaskEnumerations.h"

#include <algorithm>

namespace
{
// Built during static initialisation, this object enters the class in the registry as a child of
// the general allocation class.
const CPodClassImp<ScenForcesToTasksAllocation, CPodFactoryImp<ScenForcesToTasksAllocation>> s_fttClass(
    ScenAllocation::GetStaticClassID(), *CPodClassRegistry::Get());

// A task without a radius of its own claims the forces within this of it.
constexpr std::int32_t kFTTDefaultRadius = 500;
// How far to look for the nearest known enemy of a task.
constexpr std::int32_t kFTTEnemySearch = 99999;
// A task never requires less combat power than this.
constexpr CPodFloat kFTTMinimumPower = CPodFloat(1);
// The kind of task a leftover force is given in the mission plan.
constexpr std::int32_t kFTTLeftoverDefendValue = 10;

// Yields null for a missing group and for one without a head, so callers need a single null test
// before they read any figures.
const ScenForceGroupValues* FTTGroupValues(ScenForceGroup* group)
{
    return group != nullptr && group->HasHead() ? group->GetValues(false) : nullptr;
}
} // namespace

ScenForcesToTasksAllocation::~ScenForcesToTasksAllocation() = default;

const CPodClass& ScenForcesToTasksAllocation::GetClass() const
{
    return s_fttClass;
}

// Null is dropped here because CreateRequirements dereferences each entry unchecked. Duplicates
// are kept: a task added twice counts twice in the priority total and gets two requirements.
void ScenForcesToTasksAllocation::AddTask(ScenTask* task)
{
    if (task != nullptr)
        m_tasks.push_back(task);
}

ScenRealForce* ScenForcesToTasksAllocation::GetCommander() const
{
    const ScenForceGroup* group = GetResourceGroup();
    return group != nullptr ? group->GetHead() : nullptr;
}

// False without a mission task. A delay does not count here, although DisposeLeftovers treats it
// like an attack or probe.
bool ScenForcesToTasksAllocation::IsAttackMission() const
{
    return m_missionTask != nullptr &&
           (m_missionTask->GetType() == TaskType::kAttack || m_missionTask->GetType() == TaskType::kProbe);
}

// Builds a new list on each call, in requirement order, leaving out requirements of other kinds.
// The pointers are borrowed, so callers change the real requirements through them.
ScenForcesToTasksAllocation::FTTRequirementList ScenForcesToTasksAllocation::GetTaskRequirements() const
{
    FTTRequirementList list;
    list.reserve(GetRequirements().size());
    for (ScenAllocationRequirement* requirement : GetRequirements()) {
        if (auto* task = dynamic_cast<ScenFTTAllocationRequirement*>(requirement))
            list.push_back(task);
    }
    return list;
}

// Compares addresses, so a different resource object for the same force is not found.
bool ScenForcesToTasksAllocation::IsFree(const ScenAllocationResource& resource) const
{
    const ResourceList& free = GetFreeResources();
    return std::find(free.begin(), free.end(), &resource) != free.end();
}

// ----- Requirements and needs -----

bool ScenForcesToTasksAllocation::CreateRequirements()
{
    ScenAllocationStore* store = GetStore();
    // Without a store nothing is created, yet the result is still true; it does not tell a caller
    // whether requirements exist.
    if (store == nullptr)
        return true;
    const ScenForceGroupValues* values = FTTGroupValues(GetResourceGroup());
    const std::int32_t hqs = values != nullptr ? values->minorHQCount : 0;
    const auto taskCount = static_cast<std::int32_t>(m_tasks.size());
    CPodFloat total;
    for (const ScenTask* task : m_tasks)
        total += task->GetPriority();
    // Tasks of no priority at all share alike rather than divide by zero.
    const bool equalShares = total == CPodFloat();
    // A task must reach the lower of the average priority per task and the priority per
    // headquarters to get any headquarters. With priorities 6, 3 and 1 and two headquarters, that
    // is min(10/3, 10/2) = 3.33, so only the first task qualifies. Its share of 0.6 gives 1.2
    // headquarters: a count of 1 and a limit of 2.
    CPodFloat threshold;
    if (hqs != 0 && taskCount != 0)
        threshold = std::min(total / taskCount, total / hqs);

    for (ScenTask* task : m_tasks) {
        // Apply merges the assigned forces into this group, so forces left in it would mix with
        // the new ones. When the run starts from existing groups, their contents are kept instead.
        if (!IsInitialisedFromGroup()) {
            if (ScenForceGroup* group = task->GetForceGroup())
                group->Clear();
        }
        const CPodFloat priority = task->GetPriority();
        const CPodFloat share = equalShares ? CPodFloat(1) / taskCount : priority / total;
        const FPPoint<std::int32_t> location = task->GetLocation();
        std::int32_t controlClass = 0;
        // Without a side the distance stays at the full search range, far beyond the 3000 below
        // which IsEnemyNear reports an enemy.
        std::int32_t enemyDistance = kFTTEnemySearch;
        if (m_side != nullptr) {
            controlClass = m_side->GetDominantControlAround(location, task->GetFrontage());
            enemyDistance = m_side->GetDistanceToNearestKnownEnemy(location, kFTTEnemySearch);
        }
        std::int32_t hqCount = 0;
        std::int32_t hqLimit = 0;
        if (hqs != 0 && !(priority < threshold)) {
            const CPodFloat wanted = share * hqs;
            hqCount = wanted.ToInt();
            hqLimit = CPodFloatCeil(wanted);
        }
        const std::int32_t radius = task->GetRadius() != 0 ? task->GetRadius() : kFTTDefaultRadius;

        ScenFTTAllocationRequirement* requirement = store->Create<ScenFTTAllocationRequirement>();
        if (requirement == nullptr)
            continue;
        requirement->SetTask(task);
        requirement->SetAllocation(this);
        // The share is kept as the need; UpdateNeeds later turns it into required combat power, so
        // it has to run after this method.
        requirement->SetNeed(share);
        requirement->SetLocation(location);
        requirement->SetControlClass(controlClass);
        requirement->SetEnemyDistance(enemyDistance);
        requirement->SetTaskRadius(radius);
        requirement->SetHeadquartersCount(hqCount);
        requirement->SetHeadquartersLimit(hqLimit);
        // A task due at least one headquarters also wants line units, so that it is not left with
        // a headquarters alone.
        if (hqCount != 0) {
            if (AllocationCriterion* existing = requirement->FindCriterion(AllocationCriterion::kCodeHeadquarters))
                existing->value = AllocationCriterion::kWanted;
            else
                requirement->AddCriterion({AllocationCriterion::kCodeHeadquarters, AllocationCriterion::kWanted,
                                           hqCount, hqLimit, 1});
            if (AllocationCriterion* existing = requirement->FindCriterion(AllocationCriterion::kCodeLine))
                existing->value = AllocationCriterion::kWanted;
            else
                requirement->AddCriterion({AllocationCriterion::kCodeLine, AllocationCriterion::kWanted, 0, 0, 1});
        }
        // Pre-allocation comes after the fields and criteria above are set, but before the
        // requirement joins the allocation's list, so GetTaskRequirements does not return it yet
        // at this point.
        if (IsInitialisedFromGroup()) {
            const ScenMissionPlan* plan = task->GetMissionPlan();
            const ScenForceGroup* planGroup = plan != nullptr ? plan->GetTotalForceGroup() : nullptr;
            if (planGroup != nullptr && planGroup->HasHead() && plan->GetMissionTask() != nullptr)
                PreAllocateResources(*planGroup, *requirement, *this);
        }
        AddRequirement(requirement);
    }
    return true;
}

// Required power is the group's combat power times the need: 200 at a need of 0.6 gives 120. The
// floor of 1 also covers a group without values, and keeps GetCoverage from reading the task as
// requiring nothing.
void ScenForcesToTasksAllocation::UpdateNeeds()
{
    const ScenForceGroupValues* values = FTTGroupValues(GetResourceGroup());
    const CPodFloat power = values != nullptr ? values->combatPower : CPodFloat();
    for (ScenFTTAllocationRequirement* requirement : GetTaskRequirements())
        requirement->SetRequiredPower(std::max(kFTTMinimumPower, power * requirement->GetNeed()));
}

// Starts again from the group's full power instead of reducing the earlier figure, so repeated
// calls do not subtract the reserve twice. With 200 power, 50 reserved and a need of 0.6, the task
// requires 90. A reserve larger than the total ends at the floor of 1.
void ScenForcesToTasksAllocation::UpdateNeedsAfterReservation()
{
    const CPodFloat reserved = GetReservedCombatPower();
    if (!(reserved > CPodFloat()))
        return;
    const ScenForceGroupValues* values = FTTGroupValues(GetResourceGroup());
    const CPodFloat power = values != nullptr ? values->combatPower : CPodFloat();
    for (ScenFTTAllocationRequirement* requirement : GetTaskRequirements())
        requirement->SetRequiredPower(std::max(kFTTMinimumPower, (power - reserved) * requirement->GetNeed()));
}

void ScenForcesToTasksAllocation::CompleteRun()
{
    for (ScenFTTAllocationRequirement* requirement : GetTaskRequirements())
        requirement->AfterRun();
}

// ----- Leftovers -----

void ScenForcesToTasksAllocation::DisposeLeftovers(FPDateTime time, ScenRealForce* headquarters,
                                                   ScenMissionPlan* plan)
{
    if (GetFreeResources().empty())
        return;
    // The loop runs over a copy, so its iterators stay valid even if a call below changes the free
    // list.
    const ResourceList free = GetFreeResources();
    for (const ScenAllocationResource* resource : free) {
        ScenRealForce* force = resource->GetForce();
        if (force == nullptr)
            continue;
        // Read once before any order is given, so the standing task and the reaction status below
        // rest on the same answer.
        const bool lowFuel = force->IsLowOnFuel(kLowFuel);
        ScenForceGroup group;
        group.SetRootForce(force);
        // The plan takes precedence: the headquarters is used only when there is no plan at all.
        if (plan != nullptr) {
            ScenTask* missionTask = plan->GetMissionTask();
            const std::int32_t type = missionTask != nullptr ? missionTask->GetType() : -1;
            if (type == TaskType::kAttack || type == TaskType::kProbe || type == TaskType::kDelay) {
                AddLeftoverDefendTask(*plan, group, kFTTLeftoverDefendValue);
            } else if (missionTask != nullptr) {
                // For other kinds of mission the force gets no task of its own but joins the
                // mission task's group, if that task has one.
                if (ScenForceGroup* missionGroup = missionTask->GetForceGroup())
                    missionGroup->AddGroup(group);
            }
        } else if (headquarters != nullptr) {
            PlanLeftoverStandingTask(*headquarters, group, force->GetLocation(), time,
                                     lowFuel ? kScenReactionRefueling : kScenReactionNone);
        }
        // Applies whichever branch was taken, even when neither a plan nor a headquarters was
        // given.
        if (lowFuel) {
            force->SetReactionStatus(kScenReactionRefueling);
            force->RequestResupply();
        }
    }
}
