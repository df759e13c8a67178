#pragma once

#include "plandoctrine/PlanDefend.h"

#include <cstdint>

class ScenMissionPlan;

// The plan doctrine of Construct Bridge missions.
class PlanConstructBridge final : public PlanDefend
{
public:
    static PlanConstructBridge* GetInstance();
    ~PlanConstructBridge() override;

    // Until this mission's own planning is built, the subject's own task
    // mirrors the mission task.
    std::int32_t PlanMission(ScenMissionPlan& plan, std::int32_t planningMode, std::int32_t planningFlag,
                             std::int32_t haltKind) override;

private:
    friend class PlanDoctrine;
    PlanConstructBridge() = default;
};
