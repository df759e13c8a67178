#include "tasks/TaskReorg.h"

bool TaskReorg::IsAchieved(const ScenTask& task) const
{
    return IsForceAtTaskLocation(task);
}

void TaskReorg::ScheduleNextEvent(ScenTask& task)
{
    ScheduleHold(task);
}
