#pragma once

#include "forcegroups/ForceGroupProcessFunction.h"

#include <cstdint>


// The bridges the units of a tree carry, in all. Never stops.
class GetBridgeCountFunction final : public ForceGroupProcessFunction
{
public:
    bool operator()(const ScenForceNode* parent, ScenRealForce& force, std::int32_t depth) override;
    std::int64_t GetTotal() const noexcept { return m_total; }

private:
    std::int64_t m_total = 0;
};

// Whether the group carries any bridge.
bool GetBridgeCount(const ScenForceGroup& group);
