#pragma once

#include "forcegroups/ForceGroupProcessFunction.h"
#include "foundation/FPPoint.h"

#include <cstdint>


// The unit of a tree closest to a point within a range, headquarters only
// when asked: a unit farther than the range is passed over, and one replaces
// the best so far only when strictly closer, so of two at the same distance
// the one met first in the walk stays; none at 99999 m or more is taken. With
// headquarters only, a unit without an establishment is passed over. Never
// stops.
class GetClosestUnitFunction final : public ForceGroupProcessFunction
{
public:
    static constexpr std::int32_t kNoDistance = 99999;

    GetClosestUnitFunction(std::int32_t range, const FPPoint<std::int32_t>& point, bool headquartersOnly)
        : m_range(range), m_point(point), m_headquartersOnly(headquartersOnly)
    {
    }
    bool operator()(const ScenForceNode* parent, ScenRealForce& force, std::int32_t depth) override;
    ScenRealForce* GetResult() const noexcept { return m_result; }

private:
    std::int32_t m_range;
    FPPoint<std::int32_t> m_point;
    bool m_headquartersOnly;
    std::int32_t m_best = kNoDistance;
    ScenRealForce* m_result = nullptr;
};

ScenRealForce* GetClosestUnit(const ScenForceGroup& group, std::int32_t range, const FPPoint<std::int32_t>& point,
                              bool headquartersOnly);
