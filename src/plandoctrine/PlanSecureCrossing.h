#pragma once

#include "plandoctrine/PlanSecure.h"

#include <cstdint>
#include <vector>

// The plan doctrine of Secure Crossing missions: planned as a Secure, with
// engineers wanted besides line units and fire.
class PlanSecureCrossing final : public PlanSecure
{
public:
    static PlanSecureCrossing* GetInstance();
    ~PlanSecureCrossing() override;

    // Line units, engineering (not enforced), fire and direct fire wanted.
    void AddAllocationCriteria(std::vector<AllocationCriterion>& criteria, std::int32_t flag) override;
    CPodFloat GetSecureFactor() const override;

private:
    friend class PlanDoctrine;
    PlanSecureCrossing() = default;
};
