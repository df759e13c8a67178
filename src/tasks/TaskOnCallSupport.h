#pragma once

#include "tasks/TaskDoctrine.h"

#include <cstdint>

// Artillery standing by to fire when called.
class TaskOnCallSupport final : public TaskDoctrine
{
public:
    TaskOnCallSupport() = default;

    bool IsAchieved(const ScenTask& task) const override;
    bool IsManoeuvreTask() const override;
    void ScheduleNextEvent(ScenTask& task) override;
};
