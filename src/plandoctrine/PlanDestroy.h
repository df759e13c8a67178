#pragma once

#include "plandoctrine/PlanDoctrine.h"

#include <cstdint>

class ScenMissionPlan;

// The plan doctrine of Destroy missions.
class PlanDestroy final : public PlanDoctrine
{
public:
    static PlanDestroy* GetInstance();
    ~PlanDestroy() override;

    // Nothing to plan: the mission passes its checks without a task and
    // the plan stays as it is. Always 0.
    std::int32_t PlanMission(ScenMissionPlan& plan, std::int32_t planningMode, std::int32_t planningFlag,
                             std::int32_t haltKind) override;

private:
    friend class PlanDoctrine;
    PlanDestroy() = default;
};
