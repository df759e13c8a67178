#include "tasks/TaskConstructBridge.h"

bool TaskConstructBridge::IsAchieved(const ScenTask& task) const
{
    return IsForceAtTaskLocation(task);
}

std::int32_t TaskConstructBridge::GetObjectiveRadius(const ScenTask& task) const
{
    return GetTaskOrDefaultRadius(task);
}

bool TaskConstructBridge::IsObjectiveSecured(const ScenTask& task, CPodFloat forceRatio) const
{
    (void)forceRatio;
    return IsForceAtTaskLocation(task);
}

void TaskConstructBridge::ScheduleNextEvent(ScenTask& task)
{
    ScheduleHold(task);
}
