#pragma once

#include "plandoctrine/PlanSecure.h"

#include <cstdint>

class ScenMissionPlan;

// The plan doctrine of Deny Crossing missions.
class PlanDenyCrossing final : public PlanSecure
{
public:
    static PlanDenyCrossing* GetInstance();
    ~PlanDenyCrossing() override;

    CPodFloat GetSecureFactor() const override;

private:
    friend class PlanDoctrine;
    PlanDenyCrossing() = default;
};
