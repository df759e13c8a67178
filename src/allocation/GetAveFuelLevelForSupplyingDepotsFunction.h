#pragma once

#include "forcegroups/ForceGroupProcessFunction.h"
#include "pod/CPodFloat.h"

#include <cstdint>


// The mean fuel state of the depots that supply a tree's fuel-using units:
// each unit whose establishment needs fuel counts once, adding its base's
// depot stock of fuel over that depot's standard fuel stock (a unit without a
// base adds nothing). A unit whose base has no standard fuel stock (the ratio
// has no meaning) is left out altogether. Never stops.
class GetAveFuelLevelForSupplyingDepotsFunction final : public ForceGroupProcessFunction
{
public:
    bool operator()(const ScenForceNode* parent, ScenRealForce& force, std::int32_t depth) override;
    // The mean; 1.0 when no unit counted.
    CPodFloat GetAverage() const;

private:
    std::int32_t m_count = 0;
    CPodFloat m_sum;
};

CPodFloat GetAveFuelLevelForSupplyingDepots(const ScenForceGroup& group);
