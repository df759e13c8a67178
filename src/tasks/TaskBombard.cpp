#include "tasks/TaskBombard.h"

bool TaskBombard::IsAchieved(const ScenTask& task) const
{
    // Fire is done when its events say so; nothing here ends it.
    (void)task;
    return false;
}

bool TaskBombard::HasArrived(const ScenTask& task, bool option) const
{
    (void)task;
    (void)option;
    return false;
}

bool TaskBombard::IsManoeuvreTask() const
{
    return false;
}

void TaskBombard::ScheduleNextEvent(ScenTask& task)
{
    // Its steps come from its own planning, not from here.
    (void)task;
}
