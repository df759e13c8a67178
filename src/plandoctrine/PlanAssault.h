#pragma once

#include "plandoctrine/PlanDoctrine.h"

#include <cstdint>
#include <vector>

class ScenForceGroupValues;
class ScenMissionPlan;
class ScenTask;
struct AllocationCriterion;

// The plan doctrine of Assault missions: the subject closes with the enemy
// at the mission's place along a route of its own, after calling fire on
// the enemy the mission targets.
class PlanAssault final : public PlanDoctrine
{
public:
    // Formations nested deeper than this stop asking their bosses for the
    // assault's time: a chain of command read from a file may loop.
    static constexpr std::int32_t kMaxBossDepth = 16;

    static PlanAssault* GetInstance();
    ~PlanAssault() override;

    // 1.0, 0.25, 0.33 and the Line's frontage and depth per unit for the
    // task's group.
    void GetFormationTargets(const ScenTask& task, CPodFloat& target1, CPodFloat& target2, CPodFloat& target3,
                             CPodFloat& target4, CPodFloat& target5) override;
    void GetFactorTable(FactorTable& record, std::int32_t ignored, CPodFloat divisor) override;
    // A subject already on the objective defends there. Otherwise the units
    // low on fuel stay behind, the subject gets a route from where it stands
    // (the mission's stored one when it starts there; none inside a
    // formation), strikes are called on the targeted enemy and the subject's
    // own Assault task takes the route. 5 when no route is found.
    std::int32_t PlanMission(ScenMissionPlan& plan, std::int32_t planningMode, std::int32_t planningFlag,
                             std::int32_t haltKind) override;
    // The time to cover the task's route at the group's rate (inside a
    // formation, the boss task's estimate when it has one); 0 when the force
    // stands on the task's place or no route is found. Never exact. A route
    // planned here is stored on the task.
    FPDuration EstimateTaskDuration(bool& exact, ScenTask& task, std::int32_t mode, std::int32_t value1,
                                    std::int32_t value2, const ScenForceGroupValues* values,
                                    ScenTask* otherTask) override;
    // The same plus the wait before the task starts, unless told not to.
    FPDuration EstimateTotalTaskDuration(bool& exact, ScenTask& task, std::int32_t unused, bool noStartDelay,
                                         std::int32_t startDelayMode, FPDateTime start, std::int32_t mode,
                                         std::int32_t value1, std::int32_t value2, const ScenForceGroupValues* values,
                                         ScenTask* otherTask) override;
    void AddAllocationCriteria(std::vector<AllocationCriterion>& criteria, std::int32_t flag) override;

private:
    friend class PlanDoctrine;
    PlanAssault() = default;

    FPDuration EstimateAssaultDuration(ScenTask& task, std::int32_t mode, const ScenForceGroupValues* values,
                                       ScenTask* otherTask, std::int32_t depth);
};
