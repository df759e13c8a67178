/*
 * Plans a withdrawal as a defence at the mission's place, covered by a delaying rearguard when the
 * force is large enough. PlanMission creates the rearguard task, turns the mission into a defend
 * task, shares the core group out between the two, and then plans the defence with what the main
 * body kept. The sharing runs through a temporary allocation whose requirements are filled by each
 * task's doctrine first and by the withdrawal's own rules after, so the latter prevail. The order
 * matters: the rearguard must be in the plan's first extra tasks before forces are allocated, and
 * the core group must be settled before the defence is planned.
 */
#include "plandoctrine/PlanWithdraw.h"

#include "allocation/AllocationCriterion.h"
#include "allocation/ScenAllocationStore.h"
#include "allocation/ScenFTTAllocationRequirement.h"
#include "allocation/ScenForcesToTasksAllocation.h"
#include "estab/EstabFormationEffects.h"
#include "forcegroups/ScenForceGroup.h"
#include "forcegroups/ScenForceGroupValues.h"
#include "forces/ScenRealForce.h"
#include "intel/MapReachableSearch.h"
#include "map/MapTerrainTable.h"
#include "planning/ScenMissionPlan.h"
#include "planning/ScenPlanScheduling.h"
#include "scenario/ScenScenario.h"
#include "tasks/ScenTask.h"
#include "tasks/TaskEnumerations.h"

#include <algorithm>

namespace
{
// Extra tasks with either of these two plan task types take no part in sharing out the core group.
constexpr std::int32_t kWithdrawRoleDepot = 19;
constexpr std::int32_t kWithdrawRoleStaticDefend = 20;
// A rearguard needs this many steady and this many fuelled line units.
constexpr std::int32_t kWithdrawRearguardLineUnits = 2;
// Every requirement weighs the known enemy this near its task.
constexpr std::int32_t kWithdrawEnemyRadius = 3000;
// The top of the task priority scale for the main body, the second for the
// rearguard.
constexpr CPodFloat kWithdrawMainBodyPriority = CPodFloat(5);
constexpr CPodFloat kWithdrawRearguardPriority = CPodFloat(2.5);
// A road column's frontage per unit, in metres.
constexpr std::int32_t kWithdrawColumnFrontage = 20;
// A rearguard starts at least this long after the current time, unless the mission ends sooner.
const FPDuration kWithdrawMinute = FPDuration::FromMinutes(1);

// Decides both which extra tasks enter the allocation and which of them count as having kept a
// force; the two uses must agree, or the core group could be replaced on account of a task that
// was not allocated.
bool WithdrawIsAllocatedRole(const ScenTask& task)
{
    return task.GetPlanTaskType() != kWithdrawRoleDepot && task.GetPlanTaskType() != kWithdrawRoleStaticDefend;
}

void WithdrawAppendCriterion(std::vector<AllocationCriterion>& criteria, std::int32_t code, std::int32_t value)
{
    AllocationCriterion added;
    added.code = code;
    added.value = value;
    criteria.push_back(added);
}

// Code and value must both match, so an entry with the same code and another value does not count.
bool WithdrawHasCriterion(const std::vector<AllocationCriterion>& criteria, std::int32_t code, std::int32_t value)
{
    return std::any_of(criteria.begin(), criteria.end(), [&](const AllocationCriterion& criterion) {
        return criterion.code == code && criterion.value == value;
    });
}

// The subject's own place, on ground its core group can move over and
// connected to the mission's place; the nearest enterable cell when no such
// place is found.
FPPoint<std::int32_t> WithdrawRearguardStart(const ScenMissionPlan& plan, const FPPoint<std::int32_t>& from,
                                             const FPPoint<std::int32_t>& to)
{
    FPPoint<std::int32_t> start = from;
    MapTerrainTable* terrain = ScenScenario::GetTerrainTable();
    ScenForceGroup* core = plan.GetCoreForceGroup();
    const ScenForceGroupValues* values = core != nullptr ? core->GetValues(false) : nullptr;
    // Without terrain or group values there is no movement type to test the ground with, and the
    // subject's place is used as it is.
    if (terrain == nullptr || values == nullptr)
        return start;
    const std::int32_t movementType = values->GetMovementType();
    ReachableLocationRequest request;
    // The search is anchored at the mission's place, so a start it finds is connected to where the
    // route must end.
    request.start = to;
    if (!FindNearestReachableLocation(*terrain, start, movementType, request))
        SnapToPassableCell(*terrain, start, movementType, 0);
    return start;
}
} // namespace

PlanWithdraw* PlanWithdraw::GetInstance()
{
    return GetSingleton<PlanWithdraw>();
}

PlanWithdraw::~PlanWithdraw() = default;

// The fifth target is written only when the scenario has road column effects; otherwise the
// caller's value stays, so it must be set before the call.
void PlanWithdraw::GetFormationTargets(const ScenTask& task, CPodFloat& target1, CPodFloat& target2,
                                       CPodFloat& target3, CPodFloat& target4, CPodFloat& target5)
{
    target1 = CPodFloat(0.25);
    target2 = CPodFloat(1);
    target3 = CPodFloat(0.5);
    target4 = CPodFloat(kWithdrawColumnFrontage);
    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    const EstabFormationEffects* column =
        scenario != nullptr ? scenario->GetFormationEffects(kEstabFormationRoadColumn) : nullptr;
    if (column == nullptr)
        return;
    const ScenForceGroupValues* values = task.GetForceGroupValues(false);
    // A task without group values is measured as a column of zero personnel.
    target5 = column->GetDepthPerUnit(values != nullptr ? values->personnel : 0, task.GetFormationFlag());
}

// Edits the list in place: the line criterion is switched to wanted, while fire and direct fire
// are added as wanted beside what is there. A list holding only an excluded fire entry ends with
// four: that one, line, fire and direct fire.
void PlanWithdraw::AddAllocationCriteria(std::vector<AllocationCriterion>& criteria, std::int32_t)
{
    // The code's last criterion is the one that counts.
    AllocationCriterion* line = nullptr;
    for (AllocationCriterion& criterion : criteria)
        if (criterion.code == AllocationCriterion::kCodeLine)
            line = &criterion;
    // The pointer leads into the vector, so it is used before anything is appended; an append may
    // move the elements and leave it dangling.
    if (line != nullptr)
        line->value = AllocationCriterion::kWanted;
    else
        WithdrawAppendCriterion(criteria, AllocationCriterion::kCodeLine, AllocationCriterion::kWanted);
    // Another value of the code stays beside the wanted one.
    for (const std::int32_t code : {AllocationCriterion::kCodeFire, AllocationCriterion::kCodeDirectFire})
        if (!WithdrawHasCriterion(criteria, code, AllocationCriterion::kWanted))
            WithdrawAppendCriterion(criteria, code, AllocationCriterion::kWanted);
}

// A rearguard is optional: without one the forces are not shared out and the whole core group goes
// into the defence. A result other than kNotAbandoned can only come from the defence planning at
// the end.
std::int32_t PlanWithdraw::PlanMission(ScenMissionPlan& plan, std::int32_t planningMode, std::int32_t planningFlag,
                                       std::int32_t haltKind)
{
    ScenRealForce* subject = plan.GetPlanSubject();
    ScenTask* mission = plan.GetMissionTask();
    ScenForceGroup* core = plan.GetCoreForceGroup();
    if (subject == nullptr || mission == nullptr || plan.GetObjectiveTask() == nullptr)
        return AbandonReason::kNotAbandoned;
    const bool derived = plan.GetPendingMissionTask() == mission;
    const ScenForceGroupValues* values = core != nullptr ? core->GetValues(false) : nullptr;
    // Both counts must reach two, as the rearguard later asks for at least two line units; a plan
    // without a core group fails the test.
    const bool largeEnough = values != nullptr && values->lineNotRoutedCount >= kWithdrawRearguardLineUnits &&
                             values->lineFitCount >= kWithdrawRearguardLineUnits;

    DefendLowFuelUnits(plan);
    ScenTask* rearguard = nullptr;
    // No second rearguard is made while extra tasks are active, and none is needed when the
    // subject already stands at the mission's exact place.
    if (!plan.HasActiveExtraTasks() && largeEnough && subject->GetLocation() != mission->GetLocation())
        rearguard = CreateRearguardTask(plan, planningMode);
    // Set before the allocation, whose setter knows the rearguard by its kDelay type; the mission
    // must not be taken for one.
    mission->SetType(TaskType::kDefend);
    if (rearguard != nullptr)
        AllocateWithdrawForces(plan);

    const std::vector<FPPoint<std::int32_t>> waypoints(mission->GetWaypoints().begin(), mission->GetWaypoints().end());
    const std::int32_t result = PlanDefendInPlace(plan, planningMode, planningFlag, haltKind,
                                                  kEstabFormationUnspecified, nullptr, waypoints, FPDuration(), -1);
    // An abandoned defence leaves the pending mission in place; it is cleared only after success.
    if (result != AbandonReason::kNotAbandoned)
        return result;
    if (derived)
        plan.SetPendingMissionTask(nullptr);
    return AbandonReason::kNotAbandoned;
}

// Returns null, with nothing added to the plan's first extra tasks, when the subject, mission,
// objective task or scenario is absent or the task cannot be created. The caller then goes on
// without a rearguard.
ScenTask* PlanWithdraw::CreateRearguardTask(ScenMissionPlan& plan, std::int32_t timingMode)
{
    ScenRealForce* subject = plan.GetPlanSubject();
    ScenTask* mission = plan.GetMissionTask();
    const ScenTask* objective = plan.GetObjectiveTask();
    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    if (subject == nullptr || mission == nullptr || objective == nullptr || scenario == nullptr)
        return nullptr;
    ScenTask* task = subject->GetPlanScheduling().CreateTask(subject, TaskType::kDelay, &plan, TaskClass::kPlanTask);
    if (task == nullptr)
        return nullptr;

    // A route needs two points. With fewer on the objective task, one is built from the subject's
    // place to the mission's; otherwise the given waypoints are followed unchanged.
    if (objective->GetWaypointCount() < 2) {
        const FPPoint<std::int32_t> to = mission->GetLocation();
        CPodVector<FPPoint<std::int32_t>> points;
        points.push_back(WithdrawRearguardStart(plan, subject->GetLocation(), to));
        points.push_back(to);
        task->SetWaypoints(points);
    } else {
        task->SetWaypoints(objective->GetWaypoints());
    }

    const FPDateTime end = mission->GetEndTime();
    // The later of the mission's start and one minute from now, but not past the end. With a
    // mission from 10:00 to 12:00 and the time at 10:30 the start is 10:31; were the end 10:15, it
    // would be 10:15.
    const FPDateTime start = std::min(end, std::max(mission->GetStartTime(), scenario->GetCurrentTime() + kWithdrawMinute));
    task->SetStartTimeAfter(start);
    task->SetEndTimeAfter(end);
    task->SetHHourClamped(start);
    task->EstimateTiming(mission, timingMode, nullptr);
    task->CopyThresholdsFrom(*mission, false);
    task->SetPriority(kWithdrawRearguardPriority);
    task->SetPlanTaskType(kRearguardRole);
    // AllocateWithdrawForces finds the rearguard through this list, so a task left out of it would
    // get no force.
    plan.AddFirstExtraTask(task);
    return task;
}

// Shares the core group between the mission and the allocated extra tasks, deletes extra tasks
// that got nothing, and narrows the core group to the main body if another task kept a force.
void PlanWithdraw::AllocateWithdrawForces(ScenMissionPlan& plan)
{
    ScenTask* mission = plan.GetMissionTask();
    ScenForceGroup* core = plan.GetCoreForceGroup();
    if (mission == nullptr || core == nullptr)
        return;
    mission->SetPriority(kWithdrawMainBodyPriority);
    std::vector<ScenTask*> tasks{mission};
    for (const CPodIDPtr<ScenTask>& entry : plan.GetFirstExtraTasks())
        if (ScenTask* task = entry.Get(); task != nullptr && WithdrawIsAllocatedRole(*task))
            tasks.push_back(task);

    // Called for each requirement after the doctrine has added its criteria, so the values set
    // here replace the doctrine's.
    AllocateAmongTasks(plan, *core, tasks, [](ScenFTTAllocationRequirement& requirement) {
        const ScenTask* task = requirement.GetTask();
        if (task == nullptr)
            return;
        if (task->GetType() == TaskType::kDelay) {
            // The rearguard takes two line units at the least.
            if (AllocationCriterion* line = requirement.FindCriterion(AllocationCriterion::kCodeLine)) {
                line->value = AllocationCriterion::kWanted;
                line->minimum = kWithdrawRearguardLineUnits;
            } else {
                AllocationCriterion added;
                added.code = AllocationCriterion::kCodeLine;
                added.value = AllocationCriterion::kWanted;
                added.minimum = kWithdrawRearguardLineUnits;
                requirement.AddCriterion(added);
            }
            // Base and commander are barred from the rearguard, which leaves them for the main
            // body.
            SetCriterion(requirement, AllocationCriterion::kCodeBase, AllocationCriterion::kExcluded);
            SetCriterion(requirement, AllocationCriterion::kCodeCommander, AllocationCriterion::kExcluded);
        } else if (task->GetTaskClass() == TaskClass::kDerivedMissionTask ||
                   task->GetTaskClass() == TaskClass::kTempMissionTask) {
            SetCriterion(requirement, AllocationCriterion::kCodeCommander, AllocationCriterion::kWanted);
        }
    });

    // A task of the list left without a force goes; the main body is the
    // core group from now on once one kept a force.
    bool kept = false;
    std::vector<ScenTask*> unforced;
    for (const CPodIDPtr<ScenTask>& entry : plan.GetFirstExtraTasks()) {
        ScenTask* task = entry.Get();
        if (task == nullptr)
            continue;
        // This also catches tasks that were kept out of the allocation: without a force they are
        // deleted as well, and with one they do not count as kept.
        if (task->GetForce() == nullptr)
            unforced.push_back(task);
        else if (WithdrawIsAllocatedRole(*task))
            kept = true;
    }
    // Deleting waits until the walk over the list is done, since each removal changes that list.
    for (ScenTask* task : unforced) {
        plan.RemoveFirstExtraTask(task);
        plan.RemovePlanTask(task);
        task->Delete();
    }
    // When no allocated task kept a force, the core group stays whole. Otherwise it is
    // overwritten, so that the defence planned next does not use units the rearguard holds.
    if (kept)
        if (const ScenForceGroup* mainBody = mission->GetForceGroup())
            mainBody->CopyTo(*core);
}

// Gives each task a share of the group's units. The group must be a different object from the
// tasks' own force groups, because those are emptied before the allocation runs. Null tasks are
// skipped.
void PlanWithdraw::AllocateAmongTasks(ScenMissionPlan& plan, ScenForceGroup& group,
                                      const std::vector<ScenTask*>& tasks, const RequirementSetter& setter)
{
    ScenRealForce* subject = plan.GetPlanSubject();
    ScenTask* mission = plan.GetMissionTask();
    // The allocation and its parts live in a store of their own for this
    // call, so the scenario's objects and their IDs stay as they were.
    ScenAllocationStore store;
    ScenForcesToTasksAllocation* allocation = store.Create<ScenForcesToTasksAllocation>();
    if (allocation == nullptr)
        return;
    allocation->SetResourceGroup(&group);
    allocation->SetSide(subject != nullptr ? subject->GetSide() : nullptr);
    allocation->SetMissionTask(mission);
    for (ScenTask* task : tasks) {
        if (task == nullptr)
            continue;
        // Units from earlier planning are cleared out, so the task's group holds only what this
        // run assigns.
        if (ScenForceGroup* own = task->GetForceGroup())
            own->Clear();
        allocation->AddTask(task);
    }
    allocation->Initialise(nullptr);

    const ScenForceGroupValues* values = group.GetValues(false);
    // A group without values counts as zero strength, which leaves each requirement at the minimum
    // power of 1.
    const CPodFloat strength = values != nullptr ? values->combatPower : CPodFloat();
    for (ScenFTTAllocationRequirement* requirement : allocation->GetTaskRequirements()) {
        if (requirement == nullptr || requirement->GetTask() == nullptr)
            continue;
        requirement->EstimateEnemyStrength(kWithdrawEnemyRadius);
        if (PlanDoctrine* doctrine = PlanDoctrine::GetDoctrineForTask(*requirement->GetTask()))
            doctrine->AddRequirementCriteria(*requirement, 0);
        setter(*requirement);
        // Comes after the doctrine and the setter, so neither can let static units in.
        SetCriterion(*requirement, AllocationCriterion::kCodeStatic, AllocationCriterion::kExcluded);
        // With a strength of 200 and a need of 0.25 the task requires 50; with a strength of 2 the
        // product is 0.5 and is raised to 1.
        requirement->SetRequiredPower(std::max(CPodFloat(1), strength * requirement->GetNeed()));
    }

    allocation->Run(true);
    // Units that no task took are dealt with before the allocation is deleted, while it still
    // knows them.
    if (allocation->GetFreeCount() != 0)
        allocation->DisposeLeftovers(mission != nullptr ? mission->GetEndTime() : FPDateTime(), subject, &plan);
    allocation->Delete();
}

// Changes only the value of a criterion already present, so its other fields, such as a minimum,
// survive; a new one is added with default fields.
void PlanWithdraw::SetCriterion(ScenFTTAllocationRequirement& requirement, std::int32_t code, std::int32_t value)
{
    if (AllocationCriterion* found = requirement.FindCriterion(code)) {
        found->value = value;
        return;
    }
    AllocationCriterion added;
    added.code = code;
    added.value = value;
    requirement.AddCriterion(added);
}

// Removes an entry only if code and value both match; with no such entry the requirement stays as
// it is.
void PlanWithdraw::RemoveCriterion(ScenFTTAllocationRequirement& requirement, std::int32_t code, std::int32_t value)
{
    if (const AllocationCriterion* found = requirement.FindCriterionWithValue(code, value))
        requirement.RemoveCriterion(found);
}
