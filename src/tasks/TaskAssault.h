#pragma once

#include "tasks/TaskDoctrine.h"

#include <cstdint>

class ScenForceGroup;
class ScenMissionPlan;

// A force closing with the enemy at its task's location: it moves on step by
// step, defends once there, and on reassessment leaves behind, as fire
// support, the units that already reach the objective with their weapons.
class TaskAssault final : public TaskDoctrine
{
public:
    TaskAssault() = default;

    // The reassessment's step: the fire support detached, 3 when some unit
    // was, else 0.
    std::int32_t ReassessTask(ScenTask& task) override;
    // The force's own assault is achieved; for the headquarters that leads
    // it, the force stands on the objective with no enemy known there and
    // every active sub-group of its formation has arrived.
    bool IsAchieved(const ScenTask& task) const override;
    void ScheduleNextEvent(ScenTask& task) override;

    // Artillery within 0.8 of its indirect range of the objective, and line
    // support that reaches it and sees it, each stay behind under a Defend
    // task of its own; never the group's last unit. 3 when some unit was
    // detached, else 0.
    virtual std::int32_t DetachFireSupport(ScenTask& task);
    // The Defend task of a detached unit, where it stands, until the
    // assault's end; null when it cannot be made.
    static ScenTask* CreateSupportTask(ScenMissionPlan* plan, ScenTask& assault, ScenForceGroup& unitGroup);

private:
    bool IsAchievedAt(const ScenTask& task, std::int32_t depth) const;
};
