#include "tasks/TaskWithdraw.h"

bool TaskWithdraw::IsAchieved(const ScenTask& task) const
{
    return IsForceAtTaskLocation(task);
}

void TaskWithdraw::ScheduleNextEvent(ScenTask& task)
{
    ScheduleMove(task);
}
