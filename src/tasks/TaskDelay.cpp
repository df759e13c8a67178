#include "tasks/TaskDelay.h"

bool TaskDelay::IsAchieved(const ScenTask& task) const
{
    (void)task;
    return true;
}

void TaskDelay::ScheduleNextEvent(ScenTask& task)
{
    ScheduleMove(task);
}
