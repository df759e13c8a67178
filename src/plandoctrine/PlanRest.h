#pragma once

#include "plandoctrine/PlanDoctrine.h"

#include <cstdint>

class ScenMissionPlan;

// The plan doctrine of Rest missions.
class PlanRest final : public PlanDoctrine
{
public:
    static PlanRest* GetInstance();
    ~PlanRest() override;

    // Until this mission's own planning is built, the subject's own task
    // mirrors the mission task.
    std::int32_t PlanMission(ScenMissionPlan& plan, std::int32_t planningMode, std::int32_t planningFlag,
                             std::int32_t haltKind) override;

private:
    friend class PlanDoctrine;
    PlanRest() = default;
};
