#pragma once

#include "tasks/TaskDoctrine.h"

#include <cstdint>

// A force holding its task's location.
class TaskHold final : public TaskDoctrine
{
public:
    TaskHold() = default;

    bool IsAchieved(const ScenTask& task) const override;
    void ScheduleNextEvent(ScenTask& task) override;
};
