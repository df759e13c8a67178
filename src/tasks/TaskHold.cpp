/*
 * Achieves a hold task on arrival and schedules holding at each step.
 */
#include "tasks/TaskHold.h"

bool TaskHold::IsAchieved(const ScenTask& task) const
{
    return IsForceAtTaskLocation(task);
}

void TaskHold::ScheduleNextEvent(ScenTask& task)
{
    ScheduleHold(task);
}
