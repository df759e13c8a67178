#pragma once

#include "tasks/TaskDoctrine.h"

#include <cstdint>

// A force leaving the map at its task's location.
class TaskExit final : public TaskDoctrine
{
public:
    TaskExit() = default;

    bool IsAchieved(const ScenTask& task) const override;
    // The side's victory condition bound to the task has both its exit
    // scores at their targets; never without one. The ratio is not asked.
    bool IsObjectiveSecured(const ScenTask& task, CPodFloat forceRatio) const override;
    void ScheduleNextEvent(ScenTask& task) override;
};
