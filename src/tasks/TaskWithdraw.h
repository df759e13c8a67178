#pragma once

#include "tasks/TaskDoctrine.h"

#include <cstdint>

// A force withdrawing to its task's location.
class TaskWithdraw final : public TaskDoctrine
{
public:
    TaskWithdraw() = default;

    bool IsAchieved(const ScenTask& task) const override;
    void ScheduleNextEvent(ScenTask& task) override;
};
