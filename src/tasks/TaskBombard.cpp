#include "tasks/TaskBombard.h"

#include "forces/ScenRealForce.h"
#include "tasks/ScenTask.h"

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
    // A unit with guns to fire shells the task's location, a step at a
    // time; one without stands and defends where it is.
    const ScenRealForce* force = task.GetForce();
    if (force != nullptr && force->CanBombard())
        PostBombardEvent(task, FPDuration(0));
    else
        PostDefendEvent(task);
}
