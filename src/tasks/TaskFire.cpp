#include "tasks/TaskFire.h"

bool TaskFire::IsAchieved(const ScenTask& task) const
{
    // Fire is done when its events say so; nothing here ends it.
    (void)task;
    return false;
}

bool TaskFire::HasArrived(const ScenTask& task, bool option) const
{
    (void)task;
    (void)option;
    return false;
}

bool TaskFire::IsManoeuvreTask() const
{
    return false;
}

void TaskFire::ScheduleNextEvent(ScenTask& task)
{
    // Its steps come from its own planning, not from here.
    (void)task;
}
