/*
 * Judges an exit task by two separate tests: reaching the location achieves it, while securing it
 * is read from scores kept by the side's victory condition. Scheduling is a deliberate no-op.
 */
#include "tasks/TaskExit.h"

#include "forces/ScenRealForce.h"
#include "scenario/ScenSide.h"
#include "scenario/ScenVictoryCondition.h"
#include "tasks/ScenTask.h"

bool TaskExit::IsAchieved(const ScenTask& task) const
{
    return IsForceAtTaskLocation(task);
}

bool TaskExit::IsObjectiveSecured(const ScenTask& task, CPodFloat forceRatio) const
{
    (void)forceRatio;
    const ScenRealForce* force = task.GetForce();
    ScenSide* side = force != nullptr ? force->GetSide() : nullptr;
    const ScenVictoryCondition* condition = side != nullptr ? side->FindVictoryCondition(&task) : nullptr;
    // A missing force or side ends up here too, because each null is passed down the chain.
    if (condition == nullptr)
        return false;
    return condition->GetExitOccupationScore() >= CPodFloat(condition->GetOccupationPoints()) &&
           condition->GetExitTimeScore() >= CPodFloat(condition->GetTimePoints());
}

void TaskExit::ScheduleNextEvent(ScenTask& task)
{
    // Units leave the map through the victory condition's own handling.
    (void)task;
}
