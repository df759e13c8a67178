#pragma once

#include "tasks/TaskDoctrine.h"

#include <cstdint>

// A force defending its task's location.
class TaskDefend final : public TaskDoctrine
{
public:
    TaskDefend() = default;

    // The force stands on its position, or near enough (within the radius)
    // when the task does not ask it to retake the very spot or defends in
    // situ; a mission's defending unit also counts its task achieved once
    // the mission's main defence has arrived, or stands near enough to it.
    bool IsAchieved(const ScenTask& task) const override;
    // The task's radius, or 500 m.
    std::int32_t GetObjectiveRadius(const ScenTask& task) const override;
    // Some force of the side that is not routing stands within the radius
    // of the objective; the ratio is not asked.
    bool IsObjectiveSecured(const ScenTask& task, CPodFloat forceRatio) const override;
    void ScheduleNextEvent(ScenTask& task) override;
};
