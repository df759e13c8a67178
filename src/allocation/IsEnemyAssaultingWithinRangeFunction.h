#pragma once

#include "forcegroups/ForceGroupProcessFunction.h"
#include "foundation/FPPoint.h"

#include <cstdint>


// Whether the enemy is seen assaulting near a tree's units: a unit on the
// map (within 300 m less than the range of the point, unless the point is
// the null point, when every unit on the map is tested) whose side has seen
// an enemy assault within the assault range of it lately. Stops at the first.
class IsEnemyAssaultingWithinRangeFunction final : public ForceGroupProcessFunction
{
public:
    // How much nearer than the range a unit must stand to the point.
    static constexpr std::int32_t kRangeMargin = 300;

    IsEnemyAssaultingWithinRangeFunction(const FPPoint<std::int32_t>& point, std::int32_t range,
                                         std::int32_t assaultRange)
        : m_point(point), m_range(range), m_assaultRange(assaultRange)
    {
    }
    bool operator()(const ScenForceNode* parent, ScenRealForce& force, std::int32_t depth) override;
    bool GetResult() const noexcept { return m_result; }

private:
    FPPoint<std::int32_t> m_point;
    std::int32_t m_range;
    std::int32_t m_assaultRange;
    bool m_result = false;
};

bool IsEnemyAssaultingWithinRange(const ScenForceGroup& group, const FPPoint<std::int32_t>& point,
                                  std::int32_t range, std::int32_t assaultRange);
