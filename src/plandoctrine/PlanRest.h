#pragma once

#include "plandoctrine/PlanDoctrine.h"

#include <cstdint>

class ScenMissionPlan;

// The plan doctrine of Rest missions; Reorg missions are planned the same
// way.
class PlanRest final : public PlanDoctrine
{
public:
    static PlanRest* GetInstance();
    ~PlanRest() override;

    // Little exposure, no wish for speed, full levels, and an All Round
    // Defense's frontage and depth a man for the task's group.
    void GetFormationTargets(const ScenTask& task, CPodFloat& target1, CPodFloat& target2, CPodFloat& target3,
                             CPodFloat& target4, CPodFloat& target5) override;
    // A subject in position (by its core group's close range where no enemy
    // is known), static, or ordered In-Situ gets its own task of the
    // mission's type (Rest or Reorg) where it stands; any other moves there
    // first. The mission task stops being the plan's derived task either
    // way.
    std::int32_t PlanMission(ScenMissionPlan& plan, std::int32_t planningMode, std::int32_t planningFlag,
                             std::int32_t haltKind) override;

private:
    friend class PlanDoctrine;
    PlanRest() = default;
};
