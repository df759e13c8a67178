#pragma once

#include "plandoctrine/PlanDoctrine.h"

#include <cstdint>

class ScenMissionPlan;

// The plan doctrine of Move missions.
class PlanMove final : public PlanDoctrine
{
public:
    static PlanMove* GetInstance();
    ~PlanMove() override;

    // Until this mission's own planning is built, the subject's own task
    // mirrors the mission task.
    std::int32_t PlanMission(ScenMissionPlan& plan, std::int32_t planningMode, std::int32_t planningFlag,
                             std::int32_t haltKind) override;

private:
    friend class PlanDoctrine;
    PlanMove() = default;
};
