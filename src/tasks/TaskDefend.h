#pragma once

#include "tasks/TaskDoctrine.h"

#include <cstdint>

// A force defending its task's location.
class TaskDefend final : public TaskDoctrine
{
public:
    TaskDefend() = default;

    bool IsAchieved(const ScenTask& task) const override;
    std::int32_t GetObjectiveRadius(const ScenTask& task) const override;
    // The force stands on the objective.
    bool IsObjectiveSecured(const ScenTask& task, CPodFloat forceRatio) const override;
    void ScheduleNextEvent(ScenTask& task) override;
};
