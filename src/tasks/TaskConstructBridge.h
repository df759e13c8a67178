#pragma once

#include "tasks/TaskDoctrine.h"

#include <cstdint>

// Engineers building a bridge at their task's location.
class TaskConstructBridge final : public TaskDoctrine
{
public:
    TaskConstructBridge() = default;

    bool IsAchieved(const ScenTask& task) const override;
    std::int32_t GetObjectiveRadius(const ScenTask& task) const override;
    // The force stands on the objective.
    bool IsObjectiveSecured(const ScenTask& task, CPodFloat forceRatio) const override;
    void ScheduleNextEvent(ScenTask& task) override;
};
