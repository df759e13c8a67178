#pragma once

#include "tasks/TaskDoctrine.h"

#include <cstdint>

// Engineers building a bridge at their task's location.
class TaskConstructBridge final : public TaskDoctrine
{
public:
    TaskConstructBridge() = default;

    // The crossing (the task's, else its mission's) stands at a class that
    // ranks at least with the class the task aims for; never without one.
    bool IsAchieved(const ScenTask& task) const override;
    // The task's radius, or 500 m.
    std::int32_t GetObjectiveRadius(const ScenTask& task) const override;
    // The same as IsAchieved; the ratio is not asked.
    bool IsObjectiveSecured(const ScenTask& task, CPodFloat forceRatio) const override;
    void ScheduleNextEvent(ScenTask& task) override;
};
