#pragma once

#include "tasks/TaskDoctrine.h"

#include <cstdint>

// A force taking and holding its task's location.
class TaskSecure : public TaskDoctrine
{
public:
    TaskSecure() = default;

    bool IsAchieved(const ScenTask& task) const override;
    std::int32_t GetObjectiveRadius(const ScenTask& task) const override;
    // The force stands on the objective.
    bool IsObjectiveSecured(const ScenTask& task, CPodFloat forceRatio) const override;
    void ScheduleNextEvent(ScenTask& task) override;
};
