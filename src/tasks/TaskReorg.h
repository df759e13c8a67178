#pragma once

#include "tasks/TaskDoctrine.h"

#include <cstdint>

// A force reorganising at its task's location.
class TaskReorg final : public TaskDoctrine
{
public:
    TaskReorg() = default;

    // At the location, once the task's end has come or the group's mean
    // cohesion reaches its level: 0.9, or for a reorganisation before or
    // after an assault the formation's own factor once its sub-groups are
    // in place (a form-up still waiting for its H-hour is never done).
    bool IsAchieved(const ScenTask& task) const override;
    void ScheduleNextEvent(ScenTask& task) override;
};
