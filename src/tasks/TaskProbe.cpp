/*
 * Answers whether a probe is achieved or has arrived by asking the attack doctrine about the same
 * task, so both are false when that doctrine is not found.
 */
#include "tasks/TaskProbe.h"

#include "tasks/TaskEnumerations.h"

bool TaskProbe::IsAchieved(const ScenTask& task) const
{
    const TaskDoctrine* attack = GetDoctrine(TaskType::kAttack);
    return attack != nullptr && attack->IsAchieved(task);
}

bool TaskProbe::HasArrived(const ScenTask& task, bool option) const
{
    TaskDoctrine* attack = GetDoctrine(TaskType::kAttack);
    return attack != nullptr && attack->HasArrived(task, option);
}

void TaskProbe::ScheduleNextEvent(ScenTask& task)
{
    // Its steps come from its own planning, not from here.
    (void)task;
}
