#pragma once

#include "forcegroups/ForceGroupProcessFunction.h"
#include "foundation/FPPoint.h"

#include <cstdint>


// The first unit of a tree whose ground is not connected to a point on the
// normal network of its movement type (a type without a network connects
// nothing). Stops there.
class GetFirstUnreachableUnitFunction final : public ForceGroupProcessFunction
{
public:
    explicit GetFirstUnreachableUnitFunction(const FPPoint<std::int32_t>& point) : m_point(point) {}
    bool operator()(const ScenForceNode* parent, ScenRealForce& force, std::int32_t depth) override;
    ScenRealForce* GetResult() const noexcept { return m_result; }

private:
    FPPoint<std::int32_t> m_point;
    ScenRealForce* m_result = nullptr;
};

ScenRealForce* GetFirstUnreachableUnit(const ScenForceGroup& group, const FPPoint<std::int32_t>& point);
