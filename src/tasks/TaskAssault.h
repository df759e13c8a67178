#pragma once

#include "tasks/TaskDoctrine.h"

#include <cstdint>

// A force assaulting the enemy at its task's location.
class TaskAssault final : public TaskDoctrine
{
public:
    TaskAssault() = default;

    bool IsAchieved(const ScenTask& task) const override;
    void ScheduleNextEvent(ScenTask& task) override;
};
