#pragma once

#include "plandoctrine/PlanDoctrine.h"

#include <cstdint>

class ScenMissionPlan;

// The plan doctrine of Hold missions.
class PlanHold final : public PlanDoctrine
{
public:
    static PlanHold* GetInstance();
    ~PlanHold() override;

    // A subject in position (by its core group's close range where no enemy
    // is known), static, or ordered In-Situ holds there (on call to support
    // when it can bombard); any other moves there first. The mission task
    // stops being the plan's derived task either way.
    std::int32_t PlanMission(ScenMissionPlan& plan, std::int32_t planningMode, std::int32_t planningFlag,
                             std::int32_t haltKind) override;

private:
    friend class PlanDoctrine;
    PlanHold() = default;
};
