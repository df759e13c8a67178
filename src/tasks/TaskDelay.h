#pragma once

#include "tasks/TaskDoctrine.h"

#include <cstdint>

// A force delaying the enemy from one blocking position to the next.
class TaskDelay final : public TaskDoctrine
{
public:
    TaskDelay() = default;

    bool IsAchieved(const ScenTask& task) const override;
    void ScheduleNextEvent(ScenTask& task) override;
};
