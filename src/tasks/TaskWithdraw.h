#pragma once

#include "tasks/TaskDoctrine.h"

#include <cstdint>

// A force withdrawing to its task's location.
class TaskWithdraw final : public TaskDoctrine
{
public:
    TaskWithdraw() = default;

    bool IsAchieved(const ScenTask& task) const override;
    // There: it stands (a minute's fuel, a defend step) and lets the route
    // go. Elsewhere: a movement step along the route, planned when missing.
    void ScheduleNextEvent(ScenTask& task) override;
};
