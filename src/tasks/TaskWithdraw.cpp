/*
 * Tests the force's location afresh at each event, so a force found away from it again goes back
 * to moving, with a route planned if none is left.
 */
#include "tasks/TaskWithdraw.h"

#include "tasks/ScenTask.h"

bool TaskWithdraw::IsAchieved(const ScenTask& task) const
{
    return IsForceAtTaskLocation(task);
}

void TaskWithdraw::ScheduleNextEvent(ScenTask& task)
{
    if (task.GetForce() == nullptr)
        return;
    if (IsAchieved(task)) {
        ConsumeFuel(task);
        PostDefendEvent(task);
        task.ResetRoute();
        return;
    }
    if (!task.HasRoute())
        task.PlanRoute();
    MoveStep(task);
}
