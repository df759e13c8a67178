#pragma once

#include "tasks/TaskDoctrine.h"

#include <cstdint>

// A force attacking its task's location.
class TaskAttack final : public TaskDoctrine
{
public:
    TaskAttack() = default;

    bool IsAchieved(const ScenTask& task) const override;
    bool HasArrived(const ScenTask& task, bool option) const override;
    void ScheduleNextEvent(ScenTask& task) override;
};
