#pragma once

#include "forcegroups/ForceGroupProcessFunction.h"
#include "foundation/FPPoint.h"

#include <cstdint>


// Whether a unit of a tree needs a bridge at a site: its ground is connected
// to the site only over the second movement network of its type (variant 2),
// not the normal one. A site its type cannot enter is first moved to the
// nearest cell reachable from the unit. Stops at the first unit that needs it.
class MustRebuildBridgeFunction final : public ForceGroupProcessFunction
{
public:
    explicit MustRebuildBridgeFunction(const FPPoint<std::int32_t>& point) : m_point(point) {}
    bool operator()(const ScenForceNode* parent, ScenRealForce& force, std::int32_t depth) override;
    bool GetResult() const noexcept { return m_result; }

private:
    FPPoint<std::int32_t> m_point;
    bool m_result = false;
};

bool MustRebuildBridge(const ScenForceGroup& group, const FPPoint<std::int32_t>& point);
