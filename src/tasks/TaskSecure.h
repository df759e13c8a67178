#pragma once

#include "tasks/TaskDoctrine.h"

#include <cstdint>
#include <vector>

class GridLoc;
class ScenMissionPlan;
class TaskEnemySuperGrids;
struct ScenStrengthCounts;

// A force taking and holding its task's location. Inside a defensive
// mission the doctrine also weighs, at each reassessment, whether the
// holders should regroup, strike at the enemy near the objective or
// counter-attack an enemy that came close.
class TaskSecure : public TaskDoctrine
{
public:
    TaskSecure() = default;

    bool IsAchieved(const ScenTask& task) const override;
    // The task's radius, or 500 m.
    std::int32_t GetObjectiveRadius(const ScenTask& task) const override;
    // Own forces stand within the radius of the objective, no enemy within
    // 300 m of the task's location, and any enemy in the radius is outmatched
    // by at least the ratio.
    bool IsObjectiveSecured(const ScenTask& task, CPodFloat forceRatio) const override;
    void ScheduleNextEvent(ScenTask& task) override;

    // The reassessment of a force whose mission secures an objective inside a
    // Defend mission: 0 nothing to do, 5 the mission was replanned (regrouped
    // or an attack planned), 6 end the task for a counter-attack. reason gets
    // the abandon reason of a regrouping (0 first). Draws once, and once more
    // when the counter-attack weighs its odds.
    std::int32_t ReassessObjective(ScenTask& task, std::int32_t& reason);
    // The three steps it tries in turn, each behind its standing-procedure
    // timer; each answers 0 when it did nothing.
    std::int32_t TryRegroup(ScenTask& task, CPodFloat ratio, std::int32_t& reason);
    std::int32_t TryAttackTargets(ScenTask& task, CPodFloat ratio, const std::vector<GridLoc>& cells,
                                  std::int32_t searchRadius);
    std::int32_t TryCounterAttack(ScenTask& task, const ScenStrengthCounts& own, CPodFloat ratio);

    // Whether the holders are in no state to strike: odds below even, the
    // group alerted, or guards in worse trouble than a halt.
    static bool IsWeakSituation(ScenTask& task, CPodFloat ratio);
    // The counter-attack's decision on the local odds against the odds the
    // reassessment found, with the draw of its chance: always below even
    // odds, below 3 when the shortfall is large enough, never from 3 on.
    static bool DecideCounterAttack(CPodFloat local, CPodFloat ratio, CPodFloat draw);

protected:
    // Plans an attack out of the mission plan on the record's enemy cells,
    // at the aggressiveness as the engagement's scale: 0 when one was
    // planned, else the abandon reason why not (fire is called on the cells
    // then).
    virtual std::int32_t PlanAttackOnTargets(ScenMissionPlan& plan, ScenTask& task, TaskEnemySuperGrids& targets,
                                             CPodFloat aggressiveness);
};
