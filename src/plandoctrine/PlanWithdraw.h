#pragma once

#include "plandoctrine/PlanDoctrine.h"

#include <cstdint>

class ScenMissionPlan;

// The plan doctrine of Withdraw missions.
class PlanWithdraw final : public PlanDoctrine
{
public:
    static PlanWithdraw* GetInstance();
    ~PlanWithdraw() override;

    // Until this mission's own planning is built, the subject's own task
    // mirrors the mission task.
    std::int32_t PlanMission(ScenMissionPlan& plan, std::int32_t planningMode, std::int32_t planningFlag,
                             std::int32_t haltKind) override;

private:
    friend class PlanDoctrine;
    PlanWithdraw() = default;
};
