#pragma once

#include "plandoctrine/PlanDoctrine.h"

#include <cstdint>

class ScenMissionPlan;

// The plan doctrine of Bombard missions.
class PlanBombard final : public PlanDoctrine
{
public:
    static PlanBombard* GetInstance();
    ~PlanBombard() override;

    // Until this mission's own planning is built, the subject's own task
    // mirrors the mission task.
    std::int32_t PlanMission(ScenMissionPlan& plan, std::int32_t planningMode, std::int32_t planningFlag,
                             std::int32_t haltKind) override;
    // Guns bombard from where they stand: not a manoeuvre.
    bool IsManoeuvre() const override;

private:
    friend class PlanDoctrine;
    PlanBombard() = default;
};
