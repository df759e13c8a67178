#include "tasks/TaskCrossRiverAssault.h"

bool TaskCrossRiverAssault::IsAchieved(const ScenTask& task) const
{
    return IsForceAtTaskLocation(task);
}

void TaskCrossRiverAssault::ScheduleNextEvent(ScenTask& task)
{
    // Its steps come from its own planning, not from here.
    (void)task;
}
