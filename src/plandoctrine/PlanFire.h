#pragma once

#include "plandoctrine/PlanDoctrine.h"

#include <cstdint>
#include <vector>

class ScenMissionPlan;
class ScenTask;
struct AllocationCriterion;

// The plan doctrine of Fire missions: planned as a Bombard, with units that
// fire and fire directly wanted.
class PlanFire final : public PlanDoctrine
{
public:
    static PlanFire* GetInstance();
    ~PlanFire() override;

    // The artillery's targets (as the Bombard doctrine's).
    void GetFormationTargets(const ScenTask& task, CPodFloat& target1, CPodFloat& target2, CPodFloat& target3,
                             CPodFloat& target4, CPodFloat& target5) override;
    // As a Bombard: the subject's own Fire task mirroring the mission task.
    std::int32_t PlanMission(ScenMissionPlan& plan, std::int32_t planningMode, std::int32_t planningFlag,
                             std::int32_t haltKind) override;
    // Guns bombard from where they stand: not a manoeuvre.
    bool IsManoeuvre() const override;
    void AddAllocationCriteria(std::vector<AllocationCriterion>& criteria, std::int32_t flag) override;

private:
    friend class PlanDoctrine;
    PlanFire() = default;
};
