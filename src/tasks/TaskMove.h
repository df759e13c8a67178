#pragma once

#include "tasks/TaskDoctrine.h"

#include <cstdint>

// A force moving to its task's location.
class TaskMove final : public TaskDoctrine
{
public:
    TaskMove() = default;

    bool IsAchieved(const ScenTask& task) const override;
    void ScheduleNextEvent(ScenTask& task) override;
};
