/*
 * Finds the planner object for a task type and supplies the default answers that planners inherit
 * unless they override them. A lookup by task goes through the heading force's establishment,
 * which can replace the task type with another before the table is read; without an establishment
 * the task's own type is used. The table holds functions rather than objects, so a planner is
 * built only when a lookup first reaches it. Each lookup can answer null, which callers must
 * handle. PlanOwnTask is the shared fallback for planners that only mirror the mission task.
 */
#include "plandoctrine/PlanDoctrine.h"

#include "allocation/AllocationCriterion.h"
#include "estab/EstabForce.h"
#include "forces/ScenRealForce.h"
#include "plandoctrine/PlanAssault.h"
#include "plandoctrine/PlanAttack.h"
#include "plandoctrine/PlanBombard.h"
#include "plandoctrine/PlanConstructBridge.h"
#include "plandoctrine/PlanCrossRiverAssault.h"
#include "plandoctrine/PlanDefend.h"
#include "plandoctrine/PlanDelay.h"
#include "plandoctrine/PlanDenyCrossing.h"
#include "plandoctrine/PlanDestroy.h"
#include "plandoctrine/PlanExit.h"
#include "plandoctrine/PlanFire.h"
#include "plandoctrine/PlanHold.h"
#include "plandoctrine/PlanMove.h"
#include "plandoctrine/PlanOnCallSupport.h"
#include "plandoctrine/PlanReorg.h"
#include "plandoctrine/PlanRest.h"
#include "plandoctrine/PlanSecure.h"
#include "plandoctrine/PlanSecureCrossing.h"
#include "plandoctrine/PlanWithdraw.h"
#include "planning/ScenMissionPlan.h"
#include "tasks/ScenTask.h"
#include "tasks/TaskEnumerations.h"

#include <cstdint>

namespace
{
// The task types a doctrine can serve: 0 Move to 25 Deny Crossing.
constexpr std::int32_t kPlanDoctrineTypeCount = 26;
constexpr CPodFloat kPlanDoctrineFormationTarget = CPodFloat::FromRaw(2744); // 0.67

using PlanDoctrineAccessor = PlanDoctrine* (*)();

// Gives every planner's GetInstance the same signature, since functions returning different
// pointer types cannot share one table. The conversion to PlanDoctrine needs the complete class,
// so a new table entry also needs its header included above.
template <class Doctrine>
PlanDoctrine* PlanDoctrineOf()
{
    return Doctrine::GetInstance();
}

// The doctrine of each task type; null for the types without one.
constexpr PlanDoctrineAccessor kPlanDoctrineTable[kPlanDoctrineTypeCount] = {
    &PlanDoctrineOf<PlanMove>,              // 0 Move
    nullptr,                                // 1
    &PlanDoctrineOf<PlanAttack>,            // 2 Probe
    &PlanDoctrineOf<PlanAttack>,            // 3 Attack
    &PlanDoctrineOf<PlanSecure>,            // 4 Secure
    &PlanDoctrineOf<PlanSecureCrossing>,    // 5 Secure Crossing
    &PlanDoctrineOf<PlanDestroy>,           // 6 Destroy
    &PlanDoctrineOf<PlanAssault>,           // 7 Assault
    &PlanDoctrineOf<PlanCrossRiverAssault>, // 8 Cross River Assault
    &PlanDoctrineOf<PlanBombard>,           // 9 Bombard
    &PlanDoctrineOf<PlanOnCallSupport>,     // 10 On Call Support
    &PlanDoctrineOf<PlanFire>,              // 11 Fire
    &PlanDoctrineOf<PlanHold>,              // 12 Hold
    &PlanDoctrineOf<PlanDefend>,            // 13 Defend
    &PlanDoctrineOf<PlanDelay>,             // 14 Delay
    &PlanDoctrineOf<PlanWithdraw>,          // 15 Withdraw
    &PlanDoctrineOf<PlanExit>,              // 16 Exit
    &PlanDoctrineOf<PlanRest>,              // 17 Rest
    nullptr,                                // 18
    &PlanDoctrineOf<PlanReorg>,             // 19 Reorg
    nullptr,                                // 20
    nullptr,                                // 21
    &PlanDoctrineOf<PlanConstructBridge>,   // 22 Construct Bridge
    nullptr,                                // 23
    nullptr,                                // 24
    &PlanDoctrineOf<PlanDenyCrossing>,      // 25 Deny Crossing
};

// Compared as unsigned, so that a negative value is out of range too.
PlanDoctrine* PlanDoctrineFromTable(std::int32_t taskType)
{
    // This check must come before the table is indexed. For example, -1 converts to 4294967295,
    // which is not below 26, so it answers null.
    if (static_cast<std::uint32_t>(taskType) >= static_cast<std::uint32_t>(kPlanDoctrineTypeCount))
        return nullptr;
    const PlanDoctrineAccessor accessor = kPlanDoctrineTable[taskType];
    return accessor != nullptr ? accessor() : nullptr;
}
} // namespace

PlanDoctrine::~PlanDoctrine() = default;

void PlanDoctrine::GetFormationTargets(const ScenTask&, CPodFloat& target1, CPodFloat& target2, CPodFloat& target3,
                                       CPodFloat& target4, CPodFloat& target5)
{
    target1 = target2 = target3 = target4 = target5 = kPlanDoctrineFormationTarget;
}

// Every entry gets the same factor, and its code is its index. With a value of 6 and a divisor of
// 2, the entries run from (0, 3) to (6, 3), while record.value itself stays 6.
void PlanDoctrine::GetFactorTable(FactorTable& record, std::int32_t, CPodFloat divisor)
{
    // A zero divisor leaves the value as it is rather than dividing by it.
    const CPodFloat ratio = divisor != CPodFloat() ? record.value / divisor : record.value;
    record.flag = false;
    for (std::int32_t i = 0; i < static_cast<std::int32_t>(record.entries.size()); ++i)
        record.entries[static_cast<std::size_t>(i)] = FactorTable::Entry{i, ratio * CPodFloat(1)};
}

// The bool reference is left untouched here, so a caller that reads it afterwards must have set it
// beforehand.
FPDuration PlanDoctrine::EstimateTaskDuration(bool&, ScenTask&, std::int32_t, std::int32_t, std::int32_t,
                                              const ScenForceGroupValues*, ScenTask*)
{
    return FPDuration::FromMinutes(1);
}

// Does not call EstimateTaskDuration: a planner that overrides only that one still reports an
// empty total here.
FPDuration PlanDoctrine::EstimateTotalTaskDuration(bool&, ScenTask&, std::int32_t, bool, std::int32_t, FPDateTime,
                                                   std::int32_t, std::int32_t, std::int32_t,
                                                   const ScenForceGroupValues*, ScenTask*)
{
    return FPDuration();
}

bool PlanDoctrine::IsManoeuvre() const
{
    return true;
}

void PlanDoctrine::AddAllocationCriteria(std::vector<AllocationCriterion>&, std::int32_t) {}

PlanDoctrine* PlanDoctrine::GetDoctrine(std::int32_t taskType)
{
    return PlanDoctrineFromTable(taskType);
}

PlanDoctrine* PlanDoctrine::GetDoctrineForForce(std::int32_t taskType, const EstabForce& establishment)
{
    // The capability table only knows the task types; anything else has no
    // doctrine rather than the first record's.
    if (!IsValidTaskType(taskType))
        return nullptr;
    // The record may name a different type from the one asked for, and the Destroy test applies to
    // that planned type. Type 6 therefore reaches PlanDestroy through GetDoctrine, but becomes a
    // Delay here if its record keeps it as 6. A planned type outside the table still ends as null.
    const std::int32_t planned = establishment.GetCapability(taskType).GetPlanDoctrineType();
    // An establishment's Destroy missions are planned as delays.
    if (planned == TaskType::kDestroy)
        return PlanDelay::GetInstance();
    return PlanDoctrineFromTable(planned);
}

PlanDoctrine* PlanDoctrine::GetDoctrineForTask(const ScenTask& task)
{
    const ScenRealForce* force = task.GetForce();
    const EstabForce* establishment = force != nullptr ? force->GetEstab() : nullptr;
    // Covers both a task without a heading force and a force without an establishment. On this
    // path no capability record is consulted, so a Destroy stays a Destroy.
    if (establishment == nullptr)
        return GetDoctrine(task.GetType());
    return GetDoctrineForForce(task.GetType(), *establishment);
}

std::int32_t PlanDoctrine::PlanOwnTask(ScenMissionPlan& plan, std::int32_t planningMode)
{
    ScenTask* mission = plan.GetMissionTask();
    // Taken before CreatePlanTask runs, so that nothing the call does to the plan can change the
    // answer. The null test keeps a plan with neither a mission nor a pending task from counting
    // as a match.
    const bool derived = mission != nullptr && plan.GetPendingMissionTask() == mission;
    if (mission != nullptr)
        CreatePlanTask(plan, planningMode, kMissionTaskType, kMissionTaskRole);
    // A pending task other than the mission task is left in place.
    if (derived)
        plan.SetPendingMissionTask(nullptr);
    return AbandonReason::kNotAbandoned;
}

FPDuration PlanDoctrine::DivideDuration(FPDuration duration, CPodFloat factor)
{
    return duration / factor;
}
