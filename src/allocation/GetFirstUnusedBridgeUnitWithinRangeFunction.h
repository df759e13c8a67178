#pragma once

#include "forcegroups/ForceGroupProcessFunction.h"
#include "foundation/FPPoint.h"

#include <cstdint>


// The first unit of a tree on the map that carries bridges and stands within
// range of a point. Stops there.
class GetFirstUnusedBridgeUnitWithinRangeFunction final : public ForceGroupProcessFunction
{
public:
    GetFirstUnusedBridgeUnitWithinRangeFunction(std::int32_t range, const FPPoint<std::int32_t>& point)
        : m_range(range), m_point(point)
    {
    }
    bool operator()(const ScenForceNode* parent, ScenRealForce& force, std::int32_t depth) override;
    ScenRealForce* GetResult() const noexcept { return m_result; }

private:
    std::int32_t m_range;
    FPPoint<std::int32_t> m_point;
    ScenRealForce* m_result = nullptr;
};

ScenRealForce* GetFirstUnusedBridgeUnitWithinRange(const ScenForceGroup& group, std::int32_t range,
                                                   const FPPoint<std::int32_t>& point);
