#pragma once

#include "tasks/TaskDoctrine.h"

#include <cstdint>

// A force assaulting across a river.
class TaskCrossRiverAssault final : public TaskDoctrine
{
public:
    TaskCrossRiverAssault() = default;

    bool IsAchieved(const ScenTask& task) const override;
    void ScheduleNextEvent(ScenTask& task) override;
};
