#pragma once

#include "tasks/TaskDoctrine.h"

#include <cstdint>

// Artillery bombarding its task's location.
class TaskBombard final : public TaskDoctrine
{
public:
    TaskBombard() = default;

    bool IsAchieved(const ScenTask& task) const override;
    bool HasArrived(const ScenTask& task, bool option) const override;
    bool IsManoeuvreTask() const override;
    void ScheduleNextEvent(ScenTask& task) override;
};
