#pragma once

#include "pod/CPodFloat.h"
#include "tasks/TaskDoctrine.h"

#include <cstdint>

// A force firing at whatever stands in its task's target cell.
class TaskFire final : public TaskDoctrine
{
public:
    TaskFire() = default;

    bool IsAchieved(const ScenTask& task) const override;
    bool HasArrived(const ScenTask& task, bool option) const override;
    bool IsManoeuvreTask() const override;
    // A fire step at the task's location (at a target picked there, when
    // one is) when it can fire; else it stands, asking for resupply when it
    // is out of ammunition. Each step costs a minute's fuel.
    void ScheduleNextEvent(ScenTask& task) override;

    // A unit in the task's cell to aim at, from the units there in a random
    // order (one draw per unit, and a sight roll per own unit
    // looked at): an enemy always, weighted 0.75 when its side's picture of
    // it is of this minute, else 0.25; an own unit only when the firer cannot
    // see it and it stands beyond 300 m, weighted 0.25. False, with the
    // weight left at 1.0, when none is taken.
    static bool SelectTarget(ScenTask& task, ScenRealForce*& target, CPodFloat& weight);
};
