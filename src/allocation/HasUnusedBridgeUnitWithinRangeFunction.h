#pragma once

#include "forcegroups/ForceGroupProcessFunction.h"
#include "foundation/FPPoint.h"

#include <cstdint>


// Whether a unit of a tree on the map carries bridges, is building a bridge
// and stands within range of a point. Stops at the first.
class HasUnusedBridgeUnitWithinRangeFunction final : public ForceGroupProcessFunction
{
public:
    HasUnusedBridgeUnitWithinRangeFunction(std::int32_t range, const FPPoint<std::int32_t>& point)
        : m_range(range), m_point(point)
    {
    }
    bool operator()(const ScenForceNode* parent, ScenRealForce& force, std::int32_t depth) override;
    bool GetResult() const noexcept { return m_result; }

private:
    std::int32_t m_range;
    FPPoint<std::int32_t> m_point;
    bool m_result = false;
};

bool HasUnusedBridgeUnitWithinRange(const ScenForceGroup& group, std::int32_t range,
                                    const FPPoint<std::int32_t>& point);
