#include "allocation/ComputeForceAggression.h"

#include "forces/ScenRealForce.h"

void ComputeForceAggression(CPodFloat& aggression, const ScenRealForce* unit, const ScenTask*)
{
    aggression = unit != nullptr ? unit->GetAggression() : CPodFloat();
    Clamp(CPodFloat(), aggression, CPodFloat(1));
}
