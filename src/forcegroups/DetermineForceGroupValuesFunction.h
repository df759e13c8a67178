#pragma once

#include "forcegroups/ForceGroupProcessFunction.h"
#include "forcegroups/ScenForceFigures.h"
#include "foundation/FPPoint.h"

#include <cstdint>

class ScenForceGroupValues;

// The walk step that fills a force group's values: constructing it resets
// the record; each force's figures are then added to it. Whether the local
// values are counted is decided once, for the whole walk.
class DetermineForceGroupValuesFunction final : public ForceGroupProcessFunction
{
public:
    DetermineForceGroupValuesFunction(const ScenForceGroup& group, ScenForceGroupValues& values);

    bool operator()(const ScenForceNode* parent, ScenRealForce& force, std::int32_t depth) override;

    // What the fill reads of one unit at a depth of the walk; its local
    // value only when asked to count it.
    static ScenForceFigures ReadFigures(const ScenRealForce& force, std::int32_t depth, bool countLocalValue);

private:
    const ScenForceGroup& m_group;
    ScenForceGroupValues& m_values;
    bool m_countLocalValue;
};

// Resets the values and fills them from the group's forces; a group without
// a head leaves them reset. The ratios and means are not derived here.
void DetermineForceGroupValues(const ScenForceGroup& group, ScenForceGroupValues& values);

// What the force's anti-armour presence is worth at a point against its
// side's picture of the enemy's fire cover there (layers 20 and 21): 0 before
// the picture exists or off its grid; never below 0 nor above 65535.
std::uint16_t EstimateForceLocalValue(const FPPoint<std::int32_t>& point, const ScenRealForce& force);

// Whether a values walk on the calling thread adds the forces' local values:
// always, except on a thread other than the game's own (the interface's)
// while a game runs with its simulation thread, past its first minute and
// not over, when the picture the values read is the simulation's to change.
bool IsLocalValueCounted();
