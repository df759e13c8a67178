#include "tasks/TaskDefend.h"

bool TaskDefend::IsAchieved(const ScenTask& task) const
{
    return IsForceAtTaskLocation(task);
}

std::int32_t TaskDefend::GetObjectiveRadius(const ScenTask& task) const
{
    return GetTaskOrDefaultRadius(task);
}

bool TaskDefend::IsObjectiveSecured(const ScenTask& task, CPodFloat forceRatio) const
{
    (void)forceRatio;
    return IsForceAtTaskLocation(task);
}

void TaskDefend::ScheduleNextEvent(ScenTask& task)
{
    ScheduleHold(task);
}
