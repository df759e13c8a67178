/*
 * Checks the crossing itself before the forces around it: below a light road bridge, a downgraded
 * crossing or a side task's rebuild fails outright, whatever the strengths.
 */
#include "tasks/TaskSecureCrossing.h"

#include "scenario/ScenCrossingPoint.h"
#include "tasks/ScenTask.h"

bool TaskSecureCrossing::IsObjectiveSecured(const ScenTask& task, CPodFloat forceRatio) const
{
    const ScenCrossingPoint* crossing = task.GetCrossingPoint();
    if (crossing == nullptr)
        return false;
    if (crossing->GetCrossingClass() < ScenCrossingPoint::kLightRoadBridge &&
        (crossing->IsDowngraded() || (task.IsSideTask() && task.GetRebuildBridge())))
        return false;
    return TaskSecure::IsObjectiveSecured(task, forceRatio);
}
