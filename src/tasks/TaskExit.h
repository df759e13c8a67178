#pragma once

#include "tasks/TaskDoctrine.h"

#include <cstdint>

// A force leaving the map at its task's location.
class TaskExit final : public TaskDoctrine
{
public:
    TaskExit() = default;

    bool IsAchieved(const ScenTask& task) const override;
    // The force stands on the objective.
    bool IsObjectiveSecured(const ScenTask& task, CPodFloat forceRatio) const override;
    void ScheduleNextEvent(ScenTask& task) override;
};
