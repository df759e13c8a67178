#pragma once

#include "forcegroups/ForceGroupProcessFunction.h"
#include "foundation/FPPoint.h"

#include <cstdint>


// Gathers into a target group the units of a tree within range of a point. Never stops.
class GetUnitsWithinRangeOfLocFunction final : public ForceGroupProcessFunction
{
public:
    GetUnitsWithinRangeOfLocFunction(ScenForceGroup& target, const FPPoint<std::int32_t>& point, std::int32_t range)
        : m_target(target), m_point(point), m_range(range)
    {
    }
    bool operator()(const ScenForceNode* parent, ScenRealForce& force, std::int32_t depth) override;

private:
    ScenForceGroup& m_target;
    FPPoint<std::int32_t> m_point;
    std::int32_t m_range;
};

// Adds the group's units near the point to the target group.
void GetUnitsWithinRangeOfLoc(const ScenForceGroup& group, std::int32_t range, const FPPoint<std::int32_t>& point,
                              ScenForceGroup& target);
