#pragma once

#include "forcegroups/ForceGroupProcessFunction.h"

#include <cstdint>


// Gathers into a target group the units of a tree whose role is Line or Line
// Support; a unit without an establishment is passed over. Never stops.
class TransferLineAndLineSptUnitsFunction final : public ForceGroupProcessFunction
{
public:
    explicit TransferLineAndLineSptUnitsFunction(ScenForceGroup& target) : m_target(target) {}
    bool operator()(const ScenForceNode* parent, ScenRealForce& force, std::int32_t depth) override;

private:
    ScenForceGroup& m_target;
};

// Moves the group's line and line support units into the destination: out of
// the group, then merged into the destination (nothing when there are none).
void TransferLineAndLineSptUnits(ScenForceGroup& group, ScenForceGroup& destination);
