/*
 * Answers questions about which of the plan's forces are near a crossing point. Each range query
 * starts from the plan's total force group and hands it, with the range and the crossing's
 * location, to an allocation function that does the search. A plan without a total force group
 * gives an empty answer instead of failing.
 */
#include "planning/ScenMissionPlan.h"

#include "allocation/GetClosestUnitFunction.h"
#include "allocation/GetConstructionEngUnitsWithinRangeOfLocFunction.h"
#include "allocation/GetFirstUnusedBridgeUnitWithinRangeFunction.h"
#include "allocation/GetPrevTasksFunction.h"
#include "allocation/GetPrimeUnprimeEngValueWithinRangeOfLocFunction.h"
#include "allocation/HasUnusedBridgeUnitWithinRangeFunction.h"
#include "forcegroups/ScenForceGroup.h"
#include "scenario/ScenCrossingPoint.h"

ScenRealForce* ScenMissionPlan::FindClosestForceToCrossing(std::int32_t range, const ScenCrossingPoint& crossing) const
{
    const ScenForceGroup* group = GetTotalForceGroup();
    return group != nullptr ? GetClosestUnit(*group, range, crossing.GetLocation(), false) : nullptr;
}

CPodFloat ScenMissionPlan::GetStrengthNearCrossing(std::int32_t range, const ScenCrossingPoint& crossing) const
{
    const ScenForceGroup* group = GetTotalForceGroup();
    return group != nullptr ? GetPrimeUnprimeEngValueWithinRangeOfLoc(*group, range, crossing.GetLocation())
                            : CPodFloat();
}

// Looks only for a bridge unit not yet in use, not for just any force; GetForceNearCrossing
// fetches the unit under the same conditions.
bool ScenMissionPlan::IsForceNearCrossing(std::int32_t range, const ScenCrossingPoint& crossing) const
{
    const ScenForceGroup* group = GetTotalForceGroup();
    return group != nullptr && HasUnusedBridgeUnitWithinRange(*group, range, crossing.GetLocation());
}

// Collects construction engineer units. Without a total force group out is left exactly as the
// caller passed it, so it is not cleared here.
void ScenMissionPlan::GetForcesNearCrossing(std::int32_t range, const ScenCrossingPoint& crossing,
                                            ScenForceGroup& out) const
{
    if (const ScenForceGroup* group = GetTotalForceGroup())
        GetConstructionEngUnitsWithinRangeOfLoc(*group, range, crossing.GetLocation(), out);
}

ScenRealForce* ScenMissionPlan::GetForceNearCrossing(std::int32_t range, const ScenCrossingPoint& crossing) const
{
    const ScenForceGroup* group = GetTotalForceGroup();
    return group != nullptr ? GetFirstUnusedBridgeUnitWithinRange(*group, range, crossing.GetLocation()) : nullptr;
}

void ScenMissionPlan::CollectPreviousTasks(const ScenForceGroup& group, std::vector<ScenTask*>& out,
                                           const ScenTask& task) const
{
    GetPrevTasks(group, this, task, out);
}
