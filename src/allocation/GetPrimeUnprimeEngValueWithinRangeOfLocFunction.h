#pragma once

#include "forcegroups/ForceGroupProcessFunction.h"
#include "foundation/FPPoint.h"
#include "pod/CPodFloat.h"

#include <cstdint>


// The engineering value at work near a point: over the units of a tree that
// are engineers at work (deployed on a defend step, not reacting) within
// range, the sum of each scaled engineering rating times its work factor,
// halved for a unit routing or recovering from a rout. Never stops.
class GetPrimeUnprimeEngValueWithinRangeOfLocFunction final : public ForceGroupProcessFunction
{
public:
    GetPrimeUnprimeEngValueWithinRangeOfLocFunction(std::int32_t range, const FPPoint<std::int32_t>& point)
        : m_range(range), m_point(point)
    {
    }
    bool operator()(const ScenForceNode* parent, ScenRealForce& force, std::int32_t depth) override;
    CPodFloat GetSum() const noexcept { return m_sum; }

private:
    std::int32_t m_range;
    FPPoint<std::int32_t> m_point;
    CPodFloat m_sum;
};

CPodFloat GetPrimeUnprimeEngValueWithinRangeOfLoc(const ScenForceGroup& group, std::int32_t range,
                                                  const FPPoint<std::int32_t>& point);
