/*
 * Rest is achieved by arrival alone; its steps are holds.
 */
#include "tasks/TaskRest.h"

bool TaskRest::IsAchieved(const ScenTask& task) const
{
    return IsForceAtTaskLocation(task);
}

void TaskRest::ScheduleNextEvent(ScenTask& task)
{
    ScheduleHold(task);
}
