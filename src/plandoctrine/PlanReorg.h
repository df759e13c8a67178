#pragma once

#include "plandoctrine/PlanDoctrine.h"

#include <cstdint>

class ScenMissionPlan;

// The plan doctrine of Reorg missions.
class PlanReorg final : public PlanDoctrine
{
public:
    static PlanReorg* GetInstance();
    ~PlanReorg() override;

    // Until this mission's own planning is built, the subject's own task
    // mirrors the mission task.
    std::int32_t PlanMission(ScenMissionPlan& plan, std::int32_t planningMode, std::int32_t planningFlag,
                             std::int32_t haltKind) override;

private:
    friend class PlanDoctrine;
    PlanReorg() = default;
};
