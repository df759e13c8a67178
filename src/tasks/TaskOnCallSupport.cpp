#include "tasks/TaskOnCallSupport.h"

bool TaskOnCallSupport::IsAchieved(const ScenTask& task) const
{
    // Fire is done when its events say so; nothing here ends it.
    (void)task;
    return false;
}

bool TaskOnCallSupport::IsManoeuvreTask() const
{
    return false;
}

void TaskOnCallSupport::ScheduleNextEvent(ScenTask& task)
{
    // Its steps come from its own planning, not from here.
    (void)task;
}
