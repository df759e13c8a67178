/*
 * Drives a bombardment step by step: ScheduleNextEvent asks CanBombard, then posts a bombard or a
 * defend event and charges fuel for the matching activity. A refused step stores its reason on the
 * force, and that reason also decides whether resupply is requested. Completion depends on the
 * clock alone, and arrival is never reported.
 */
#include "tasks/TaskBombard.h"

#include "events/ScenBombardEvent.h"
#include "events/ScenTaskEvent.h"
#include "forces/ScenRealForce.h"
#include "scenario/ScenScenario.h"
#include "tasks/ScenFireStatus.h"
#include "tasks/ScenTask.h"
#include "tasks/TaskEnumerations.h"

bool TaskBombard::IsFirePlanOver(const ScenTask& task)
{
    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    // Equality, not a later-or-equal test: a minute past the end the answer is false again.
    return scenario != nullptr && scenario->GetCurrentTime() == task.GetEndTime();
}

void TaskBombard::PayStepFuel(ScenTask& task, std::int32_t activity)
{
    ScenRealForce* force = task.GetForce();
    if (force == nullptr)
        return;
    const CPodFloat use = force->GetFuelUsePerMinute(activity, TaskMoveRate::kNormal, CPodFloat());
    force->SetFuelQuantity(force->GetFuelQuantity() - use);
}

bool TaskBombard::CountDownPreparation(ScenTask& task)
{
    const FPDuration preparation = task.GetSupportDuration();
    // The guard keeps the preparation from going below zero; a last remaining minute becomes zero
    // and still returns true.
    if (!(preparation > FPDuration()))
        return false;
    task.SetSupportDuration(preparation - FPDuration::FromMinutes(1));
    return true;
}

bool TaskBombard::IsAchieved(const ScenTask& task) const
{
    return IsFirePlanOver(task);
}

bool TaskBombard::HasArrived(const ScenTask& task, bool option) const
{
    (void)task;
    (void)option;
    return false;
}

bool TaskBombard::IsManoeuvreTask() const
{
    return false;
}

void TaskBombard::ScheduleNextEvent(ScenTask& task)
{
    ScenRealForce* force = task.GetForce();
    if (force == nullptr)
        return;
    std::int32_t status = ScenFireStatus::kCanFire;
    if (CanBombard(task, status)) {
        PayStepFuel(task, ScenBombardEvent::kEventType);
        PostBombardEvent(task, FPDuration());
        return;
    }
    force->SetFireStatus(status);
    CountDownPreparation(task);
    if (status == ScenFireStatus::kOutOfAmmo)
        force->RequestResupply();
    PayStepFuel(task, ScenTaskEvent::kDefendEventType);
    PostDefendEvent(task);
}
