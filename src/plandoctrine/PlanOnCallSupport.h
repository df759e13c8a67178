#pragma once

#include "plandoctrine/PlanDoctrine.h"

#include <cstdint>
#include <vector>

class ScenMissionPlan;
class ScenTask;
struct AllocationCriterion;

// The plan doctrine of On Call Support missions.
class PlanOnCallSupport final : public PlanDoctrine
{
public:
    static PlanOnCallSupport* GetInstance();
    ~PlanOnCallSupport() override;

    // The artillery's targets (as the Bombard doctrine's).
    void GetFormationTargets(const ScenTask& task, CPodFloat& target1, CPodFloat& target2, CPodFloat& target3,
                             CPodFloat& target4, CPodFloat& target5) override;
    // A subject that can bombard gets its own task mirroring the mission
    // task; one that cannot defends where it stands instead, and the answer
    // is that defence's (the derived task then stays).
    std::int32_t PlanMission(ScenMissionPlan& plan, std::int32_t planningMode, std::int32_t planningFlag,
                             std::int32_t haltKind) override;
    // Guns bombard from where they stand: not a manoeuvre.
    bool IsManoeuvre() const override;
    // As the Bombard doctrine's.
    void AddAllocationCriteria(std::vector<AllocationCriterion>& criteria, std::int32_t flag) override;

private:
    friend class PlanDoctrine;
    PlanOnCallSupport() = default;
};
