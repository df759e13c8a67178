#include "tasks/TaskSecure.h"

bool TaskSecure::IsAchieved(const ScenTask& task) const
{
    return IsForceAtTaskLocation(task);
}

std::int32_t TaskSecure::GetObjectiveRadius(const ScenTask& task) const
{
    return GetTaskOrDefaultRadius(task);
}

bool TaskSecure::IsObjectiveSecured(const ScenTask& task, CPodFloat forceRatio) const
{
    (void)forceRatio;
    return IsForceAtTaskLocation(task);
}

void TaskSecure::ScheduleNextEvent(ScenTask& task)
{
    // Its steps come from its own planning, not from here.
    (void)task;
}
