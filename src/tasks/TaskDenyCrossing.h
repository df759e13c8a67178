#pragma once

#include "tasks/TaskSecure.h"

#include <cstdint>

// A force denying a river crossing to the enemy.
class TaskDenyCrossing final : public TaskSecure
{
public:
    TaskDenyCrossing() = default;

    bool IsAchieved(const ScenTask& task) const override;
};
