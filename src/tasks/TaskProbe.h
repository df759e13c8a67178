#pragma once

#include "tasks/TaskDoctrine.h"

#include <cstdint>

// A force probing towards the enemy at its task's location.
class TaskProbe final : public TaskDoctrine
{
public:
    TaskProbe() = default;

    // Both as the attack answers for the same task.
    bool IsAchieved(const ScenTask& task) const override;
    bool HasArrived(const ScenTask& task, bool option) const override;
    void ScheduleNextEvent(ScenTask& task) override;
};
