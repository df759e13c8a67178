#pragma once

#include "plandoctrine/PlanSecure.h"

#include <cstdint>
#include <vector>

// The plan doctrine of Deny Crossing missions: planned as a Secure, with
// line units and engineers wanted.
class PlanDenyCrossing final : public PlanSecure
{
public:
    static PlanDenyCrossing* GetInstance();
    ~PlanDenyCrossing() override;

    // Line units and engineering (not enforced) wanted.
    void AddAllocationCriteria(std::vector<AllocationCriterion>& criteria, std::int32_t flag) override;
    CPodFloat GetSecureFactor() const override;

private:
    friend class PlanDoctrine;
    PlanDenyCrossing() = default;
};
