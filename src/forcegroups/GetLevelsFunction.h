#pragma once

#include "forcegroups/ForceGroupProcessFunction.h"

#include <cstdint>

// Walked over a force tree, finds how many levels it has: 1 for a head
// alone, 0 for a group without a head.
class GetLevelsFunction final : public ForceGroupProcessFunction
{
public:
    bool operator()(const ScenForceNode*, ScenRealForce& force, std::int32_t depth) override;
    std::int32_t GetLevels() const noexcept { return m_levels; }

    // The walk done for the caller.
    static std::int32_t GetLevels(const ScenForceGroup& group);

private:
    std::int32_t m_levels = 0;
};
