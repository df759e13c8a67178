#pragma once

#include "plandoctrine/PlanDoctrine.h"

#include <cstdint>
#include <vector>

class ScenMissionPlan;
class ScenTask;
struct AllocationCriterion;

// The plan doctrine of Bombard missions; the Fire and On Call Support
// doctrines share its formation targets and (On Call Support) its criteria.
class PlanBombard final : public PlanDoctrine
{
public:
    static PlanBombard* GetInstance();
    ~PlanBombard() override;

    // Guns spread wide and shallow: 0.75, 0, 1.0 and the Vee's frontage and
    // depth per unit for the task's group.
    void GetFormationTargets(const ScenTask& task, CPodFloat& target1, CPodFloat& target2, CPodFloat& target3,
                             CPodFloat& target4, CPodFloat& target5) override;
    // The subject's own task mirrors the mission task (it keeps the mission's
    // place even when the guns cannot move); never fails.
    std::int32_t PlanMission(ScenMissionPlan& plan, std::int32_t planningMode, std::int32_t planningFlag,
                             std::int32_t haltKind) override;
    // Guns bombard from where they stand: not a manoeuvre.
    bool IsManoeuvre() const override;
    // Units that can bombard and fire indirectly are wanted.
    void AddAllocationCriteria(std::vector<AllocationCriterion>& criteria, std::int32_t flag) override;

private:
    friend class PlanDoctrine;
    PlanBombard() = default;
};
