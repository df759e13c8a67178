#pragma once

#include "forcegroups/ForceGroupProcessFunction.h"
#include "forcegroups/ScenForceFigures.h"

class ScenForceGroupValues;

// The walk step that fills a force group's values: constructing it resets
// the record; each force's figures are then added to it.
class DetermineForceGroupValuesFunction final : public ForceGroupProcessFunction
{
public:
    explicit DetermineForceGroupValuesFunction(ScenForceGroupValues& values);

    bool operator()(ScenRealForce& force, std::int32_t depth) override;

    // What the fill reads of one unit at a depth of the walk.
    static ScenForceFigures ReadFigures(const ScenRealForce& force, std::int32_t depth);

    // Whether units' exposure to the enemy's picture is counted; the side's
    // picture is not read by the fill yet, so every unit adds 0.
    static bool IsExposureEvaluationEnabled() noexcept { return false; }

private:
    ScenForceGroupValues& m_values;
};
