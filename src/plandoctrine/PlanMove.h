#pragma once

#include "plandoctrine/PlanDoctrine.h"

#include <cstdint>

class ScenMissionPlan;

// The plan doctrine of Move missions: a moving task keeps to the road unless
// the ground, its commander and its situation make it deploy, and a move's
// duration is the time along its route.
class PlanMove final : public PlanDoctrine
{
public:
    static PlanMove* GetInstance();
    ~PlanMove() override;

    // Road Column, always for a motorised group at night and for a group of
    // 1000 men or more; otherwise one draw against the weight of deploying
    // (from who holds the ground along the route or around the force, the
    // commander's caution, the odds, an H-hour and any threat) decides
    // whether the base choice, without Road Column when the task has it,
    // picks the formation.
    std::int32_t ChooseFormationType(ScenTask& task, ScenTaskSituation* situation, std::int32_t presentFormation,
                                     bool excludePresent, CPodFloat factor1, CPodFloat factor2, CPodFloat factor3,
                                     CPodFloat factor4, CPodFloat factor5, bool bearingGiven,
                                     CPodFloat threatBearing) override;
    // Little exposure wanted, full speed, most levels, a column's 20 m
    // frontage a man and a column's depth a man.
    void GetFormationTargets(const ScenTask& task, CPodFloat& target1, CPodFloat& target2, CPodFloat& target3,
                             CPodFloat& target4, CPodFloat& target5) override;
    void GetFactorTable(FactorTable& record, std::int32_t ignored, CPodFloat divisor) override;
    // Until this mission's own planning is built, the subject's own task
    // mirrors the mission task.
    std::int32_t PlanMission(ScenMissionPlan& plan, std::int32_t planningMode, std::int32_t planningFlag,
                             std::int32_t haltKind) override;
    // The time the move takes: 0 for a force already there; the time left
    // to the boss task's (or the objective's) end for a task led through a
    // formation sub-group; else any rout still to recover from, the route
    // (the task's own ahead, or planned now and stored on the task) at the
    // group's speed, the time to prepare and a day when a bridge must be
    // rebuilt first (which sets exact). 0 when no route is found.
    FPDuration EstimateTaskDuration(bool& exact, ScenTask& task, std::int32_t mode, std::int32_t value1,
                                    std::int32_t value2, const ScenForceGroupValues* values,
                                    ScenTask* otherTask) override;
    // The move's time, and the wait before it starts unless told not to.
    FPDuration EstimateTotalTaskDuration(bool& exact, ScenTask& task, std::int32_t unused, bool noStartDelay,
                                         std::int32_t startDelayMode, FPDateTime start, std::int32_t mode,
                                         std::int32_t value1, std::int32_t value2, const ScenForceGroupValues* values,
                                         ScenTask* otherTask) override;
    // Forces able to move are wanted.
    void AddAllocationCriteria(std::vector<AllocationCriterion>& criteria, std::int32_t flag) override;

    // The gap between moving groups: half the formation's frontage or its
    // depth (half of it but in a column), held to 10 to 20 average cell
    // steps (20 to 40 for wheeled groups).
    static std::int32_t GetMoveSpacing(const ScenForceGroupValues& values, bool exact, std::int32_t formationType);

private:
    friend class PlanDoctrine;
    PlanMove() = default;

    FPDuration EstimateMoveDuration(bool& exact, ScenTask& task, const ScenForceGroupValues* values,
                                    ScenTask* otherTask, std::int32_t depth);
};
