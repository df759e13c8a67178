/*
 * Settles the crossing's own cases first and leaves the rest to TaskSecure's test, with a fixed
 * ratio in place of the caller's.
 */
#include "tasks/TaskDenyCrossing.h"

#include "scenario/ScenCrossingPoint.h"
#include "tasks/ScenTask.h"

bool TaskDenyCrossing::IsObjectiveSecured(const ScenTask& task, CPodFloat forceRatio) const
{
    (void)forceRatio;
    const ScenCrossingPoint* crossing = task.GetCrossingPoint();
    if (crossing == nullptr)
        return false;
    if (crossing->IsDowngraded())
        return true;
    return TaskSecure::IsObjectiveSecured(task, CPodFloat(2));
}
