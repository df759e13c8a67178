#pragma once

#include "plandoctrine/PlanSecure.h"

#include <cstdint>

class ScenMissionPlan;

// The plan doctrine of Secure Crossing missions.
class PlanSecureCrossing final : public PlanSecure
{
public:
    static PlanSecureCrossing* GetInstance();
    ~PlanSecureCrossing() override;

    CPodFloat GetSecureFactor() const override;

private:
    friend class PlanDoctrine;
    PlanSecureCrossing() = default;
};
