#pragma once

#include "tasks/TaskDoctrine.h"

#include <cstdint>

// A force reorganising at its task's location.
class TaskReorg final : public TaskDoctrine
{
public:
    TaskReorg() = default;

    bool IsAchieved(const ScenTask& task) const override;
    void ScheduleNextEvent(ScenTask& task) override;
};
