#pragma once

#include "plandoctrine/PlanDoctrine.h"
#include "pod/CPodFloat.h"

#include <cstdint>

class ScenMissionPlan;

// The plan doctrine of Secure missions.
class PlanSecure : public PlanDoctrine
{
public:
    static PlanSecure* GetInstance();
    ~PlanSecure() override;

    // Until this mission's own planning is built, the subject's own task
    // mirrors the mission task.
    std::int32_t PlanMission(ScenMissionPlan& plan, std::int32_t planningMode, std::int32_t planningFlag,
                             std::int32_t haltKind) override;
    // How much a secured crossing counts in this family of doctrines.
    virtual CPodFloat GetSecureFactor() const;

protected:
    friend class PlanDoctrine;
    PlanSecure() = default;
};
