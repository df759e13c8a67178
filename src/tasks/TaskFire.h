#pragma once

#include "tasks/TaskDoctrine.h"

#include <cstdint>

// A force firing at its task's location.
class TaskFire final : public TaskDoctrine
{
public:
    TaskFire() = default;

    bool IsAchieved(const ScenTask& task) const override;
    bool HasArrived(const ScenTask& task, bool option) const override;
    bool IsManoeuvreTask() const override;
    void ScheduleNextEvent(ScenTask& task) override;
};
