#pragma once

#include "forcegroups/ForceGroupProcessFunction.h"
#include "foundation/FPPoint.h"

#include <cstdint>


// Whether every unit of a tree that is on the map and can bombard can shell
// a point: it stands no nearer than its nearest bombardment range and no
// farther than its farthest. Stops at the first unit that cannot.
class CanAllBombardmentForcesReachLocFunction final : public ForceGroupProcessFunction
{
public:
    explicit CanAllBombardmentForcesReachLocFunction(const FPPoint<std::int32_t>& point) : m_point(point) {}
    bool operator()(const ScenForceNode* parent, ScenRealForce& force, std::int32_t depth) override;
    bool GetResult() const noexcept { return m_result; }

private:
    FPPoint<std::int32_t> m_point;
    bool m_result = true;
};

// True also when no unit of the group bombards.
bool CanAllBombardmentForcesReachLoc(const ScenForceGroup& group, const FPPoint<std::int32_t>& point);
