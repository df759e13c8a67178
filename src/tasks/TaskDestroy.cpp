#include "tasks/TaskDestroy.h"

bool TaskDestroy::IsAchieved(const ScenTask& task) const
{
    (void)task;
    return true;
}

void TaskDestroy::ScheduleNextEvent(ScenTask& task)
{
    // Its steps come from its own planning, not from here.
    (void)task;
}
