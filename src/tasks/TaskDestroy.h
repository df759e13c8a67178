#pragma once

#include "tasks/TaskDoctrine.h"

#include <cstdint>

// A force out to destroy an enemy force.
class TaskDestroy final : public TaskDoctrine
{
public:
    TaskDestroy() = default;

    bool IsAchieved(const ScenTask& task) const override;
    void ScheduleNextEvent(ScenTask& task) override;
};
