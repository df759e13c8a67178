#include "tasks/TaskAssault.h"

bool TaskAssault::IsAchieved(const ScenTask& task) const
{
    return IsForceAtTaskLocation(task);
}

void TaskAssault::ScheduleNextEvent(ScenTask& task)
{
    ScheduleMove(task);
}
