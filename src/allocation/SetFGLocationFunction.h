#pragma once

#include "forcegroups/ForceGroupProcessFunction.h"
#include "foundation/FPPoint.h"

#include <cstdint>


// Moves every unit of a tree to a point. Never stops.
class SetFGLocationFunction final : public ForceGroupProcessFunction
{
public:
    SetFGLocationFunction(const FPPoint<std::int32_t>& point)
        : m_point(point)
    {
    }
    bool operator()(const ScenForceNode* parent, ScenRealForce& force, std::int32_t depth) override;

private:
    FPPoint<std::int32_t> m_point;
};

// Puts every unit of the group at the point.
void SetFGLocation(const ScenForceGroup& group, const FPPoint<std::int32_t>& point);
