#pragma once

#include "tasks/TaskDoctrine.h"

#include <cstdint>

// Artillery bombarding its task's location until the task's end.
class TaskBombard final : public TaskDoctrine
{
public:
    TaskBombard() = default;

    bool IsAchieved(const ScenTask& task) const override;
    bool HasArrived(const ScenTask& task, bool option) const override;
    bool IsManoeuvreTask() const override;
    // A bombardment step when the guns can fire; else the unit stands (its
    // preparation counted down, resupply asked for when it is out of
    // ammunition). Each step costs a minute's fuel of what it does.
    void ScheduleNextEvent(ScenTask& task) override;

    // The fire doctrines' achievement: the current minute is exactly the
    // task's end (an unset end never is).
    static bool IsFirePlanOver(const ScenTask& task);
    // Charges the unit a minute's fuel of the activity (the event type it
    // posts: 3 bombard, 5 stand, 7 fire).
    static void PayStepFuel(ScenTask& task, std::int32_t activity);
    // The preparation still needed, a minute less; true when there was some.
    static bool CountDownPreparation(ScenTask& task);
};
