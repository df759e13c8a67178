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
    // Until the attack has a plan of its own, the force advances along its
    // waypoints as a move does (and fires on the way when it meets the enemy).
    ScheduleMove(task);
}
