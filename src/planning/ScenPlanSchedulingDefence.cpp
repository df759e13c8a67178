// What the staff does when a unit's checks halt it or make it bunker down:
// the least of the mission planning that those need, until the headquarters
// planner plans missions itself.

#include "planning/ScenPlanScheduling.h"
#include "planning/ScenPlanSchedulingCreate.h"

#include "events/ScenReportComposers.h"
#include "forcegroups/ScenForceGroup.h"
#include "forces/ScenRealForce.h"
#include "planning/ScenMissionPlan.h"
#include "planning/ScenOpPlan.h"
#include "pod/CPodClassRegistry.h"
#include "pod/CPodDatabase.h"
#include "scenario/ScenScenario.h"
#include "tasks/ScenTask.h"
#include "tasks/TaskEnumerations.h"

namespace
{
// The formation of a unit that has gone to ground where it stands.
constexpr std::int32_t kDefenceFormation = 10; // In-Situ
} // namespace

// Ties plan and task together in both directions: the plan lists the task and the task names the
// plan. Entries are compared by pointer, so calling this twice for the same pair adds no second
// entry. A null on either side changes nothing.
void ScenPlanScheduling::FitTaskToPlan(ScenMissionPlan* plan, ScenTask* task)
{
    if (plan == nullptr || task == nullptr)
        return;
    bool listed = false;
    for (const CPodIDPtr<ScenTask>& entry : plan->GetPlanTasks())
        listed = listed || entry.Get() == task;
    if (!listed)
        plan->AddPlanTask(task);
    task->SetMissionPlan(plan);
}

// Builds a new current plan whose one defend task is both its mission task and its objective. With
// no ended plan, the operation plan comes from the owner and the end time from the task given up.
// planSlot is written once the defence exists, so after a null return it still holds what the
// caller had there.
ScenMissionPlan* ScenPlanScheduling::PlanDefenceAt(ScenMissionPlan* ended, ScenTask& givenUp,
                                                   std::int32_t reactionStatus, ScenMissionPlan*& planSlot,
                                                   const ScenForceGroup& group, const FPPoint<std::int32_t>& point,
                                                   std::int32_t radius, bool pullingBack)
{
    (void)radius;
    CPodDatabase* database = m_owner != nullptr ? m_owner->GetDatabase() : nullptr;
    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    if (database == nullptr || scenario == nullptr)
        return nullptr;
    const FPDateTime now = scenario->GetCurrentTime();
    m_owner->SetReactionStatus(reactionStatus);

    auto* plan = PlanSchedulingCreateIn<ScenMissionPlan>(*database);
    if (plan == nullptr)
        return nullptr;
    ScenOpPlan* opPlan = ended != nullptr ? ended->GetOpPlan() : m_owner->GetOpPlan();
    if (opPlan != nullptr) {
        plan->SetOpPlan(opPlan);
        opPlan->AddMissionPlan(plan);
    }
    if (auto* total = PlanSchedulingCreateIn<ScenForceGroup>(*database)) {
        // The plan gets its own copy of the group, and the caller's group stays as it was. A copy
        // without a head takes the owner as its root.
        group.CopyTo(*total);
        if (!total->HasHead())
            total->SetRootForce(m_owner);
        plan->SetTotalForceGroup(total);
    }
    plan->SetRetimedAt(now);
    plan->SetStatus(ScenMissionPlan::kStatusCurrent);

    ScenTask* defence = CreateTask(m_owner, TaskType::kDefend, plan, TaskClass::kTempMissionTask);
    if (defence == nullptr)
        return nullptr;
    const ScenTask* objective = ended != nullptr ? ended->GetObjectiveTask() : nullptr;
    const FPDateTime end = objective != nullptr ? objective->GetEndTime() : givenUp.GetEndTime();
    defence->SetLocation(point != FPNullPoint ? point : m_owner->GetLocation());
    defence->SetFormationType(kDefenceFormation);
    defence->CopyThresholdsFrom(givenUp, true);
    defence->SetPriority(givenUp.GetPriority());
    defence->SetStartTimeAfter(now);
    // An end that has already passed cannot be kept. If the old end is 10:00 and it is now 12:00,
    // the defence runs to the scenario's end instead.
    defence->SetEndTimeAfter(end > now ? end : scenario->GetEndTime());
    defence->SetHHourClamped(now);
    defence->SetStartAtClamped(now);
    plan->SetMissionTask(defence);
    plan->SetObjectiveTask(defence);
    FitTaskToPlan(plan, defence);
    planSlot = plan;

    // A task of another force, or one already completed, keeps its status.
    if (givenUp.GetForce() == m_owner && givenUp.GetStatus() != TaskStatus::kCompleted)
        givenUp.SetStatus(TaskStatus::kAbandoned);
    ReportBunkeredDown(m_owner, pullingBack);
    PlanFormation(*defence, 0);
    return plan;
}
