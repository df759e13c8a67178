#pragma once

#include "forcegroups/ForceGroupProcessFunction.h"

#include <cstdint>
#include <vector>

class ScenVictoryCondition;

// Picks out the units of a mission's group that leave the map with an exit
// objective: on the map, under an Exit mission, holding a Defend task that is
// achieved and lies within twice the exit task's radius of its location.
// A unit without a task, or an objective without an exit task, gives none.
// Never stops.
class ExitEligibleUnitsFunction final : public ForceGroupProcessFunction
{
public:
    ExitEligibleUnitsFunction(const ScenVictoryCondition& condition, std::vector<ScenRealForce*>& units)
        : m_condition(condition), m_units(units)
    {
    }
    bool operator()(const ScenForceNode* parent, ScenRealForce& force, std::int32_t depth) override;

private:
    const ScenVictoryCondition& m_condition;
    std::vector<ScenRealForce*>& m_units;
};

// Lets each eligible unit of the group exit through the condition, in walk
// order, after the walk.
void ExitEligibleUnits(const ScenForceGroup& group, ScenVictoryCondition& condition);
