#pragma once

#include "tasks/TaskDoctrine.h"

#include <cstdint>

// A force resting at its task's location.
class TaskRest final : public TaskDoctrine
{
public:
    TaskRest() = default;

    bool IsAchieved(const ScenTask& task) const override;
    void ScheduleNextEvent(ScenTask& task) override;
};
