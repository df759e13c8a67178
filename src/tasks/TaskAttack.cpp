#include "tasks/TaskAttack.h"

bool TaskAttack::IsAchieved(const ScenTask& task) const
{
    return IsForceAtTaskLocation(task);
}

bool TaskAttack::HasArrived(const ScenTask& task, bool option) const
{
    (void)task;
    (void)option;
    return false;
}

void TaskAttack::ScheduleNextEvent(ScenTask& task)
{
    // Its steps come from its own planning, not from here.
    (void)task;
}
