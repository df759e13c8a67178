#include "tasks/TaskExit.h"

bool TaskExit::IsAchieved(const ScenTask& task) const
{
    return IsForceAtTaskLocation(task);
}

bool TaskExit::IsObjectiveSecured(const ScenTask& task, CPodFloat forceRatio) const
{
    (void)forceRatio;
    return IsForceAtTaskLocation(task);
}

void TaskExit::ScheduleNextEvent(ScenTask& task)
{
    // Its steps come from its own planning, not from here.
    (void)task;
}
