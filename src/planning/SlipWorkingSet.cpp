/*
 * Tells whether any record of a computation is for the given plan; a null plan never is.
 */
#include "planning/SlipWorkingSet.h"

#include "planning/ScenMissionPlan.h"

bool SlipWorkingSet::ContainsPlan(const ScenMissionPlan* plan) const
{
    if (plan == nullptr)
        return false;
    for (const SlipPlanRecord& record : records)
        if (record.plan.Get() == plan)
            return true;
    return false;
}
