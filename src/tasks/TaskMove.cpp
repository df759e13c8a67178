#include "tasks/TaskMove.h"

bool TaskMove::IsAchieved(const ScenTask& task) const
{
    return IsForceAtTaskLocation(task);
}

void TaskMove::ScheduleNextEvent(ScenTask& task)
{
    ScheduleMove(task);
}
