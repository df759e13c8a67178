#pragma once

#include "forcegroups/ForceGroupProcessFunction.h"
#include "foundation/FPPoint.h"

#include <cstdint>


// Gathers into a target group the units of a tree that are building a
// bridge (engineers at work on a Construct Bridge task) within range of a
// point. Never stops.
class GetConstructionEngUnitsWithinRangeOfLocFunction final : public ForceGroupProcessFunction
{
public:
    GetConstructionEngUnitsWithinRangeOfLocFunction(std::int32_t range, const FPPoint<std::int32_t>& point,
                                                    ScenForceGroup& target)
        : m_range(range), m_point(point), m_target(target)
    {
    }
    bool operator()(const ScenForceNode* parent, ScenRealForce& force, std::int32_t depth) override;

private:
    std::int32_t m_range;
    FPPoint<std::int32_t> m_point;
    ScenForceGroup& m_target;
};

// Adds the group's bridge builders near the point to the target group.
void GetConstructionEngUnitsWithinRangeOfLoc(const ScenForceGroup& group, std::int32_t range,
                                             const FPPoint<std::int32_t>& point, ScenForceGroup& target);
