/*
 * Judges a bridging task by the class its crossing has reached, uses the same test for the
 * objective, and makes each step a hold.
 */
#include "tasks/TaskConstructBridge.h"

#include "planning/ScenMissionPlan.h"
#include "scenario/ScenCrossingPoint.h"
#include "tasks/ScenTask.h"

bool TaskConstructBridge::IsAchieved(const ScenTask& task) const
{
    const ScenCrossingPoint* crossing = task.GetCrossingPoint();
    // The task's own crossing comes first; the mission's is only a fallback.
    if (crossing == nullptr)
        if (const ScenMissionPlan* plan = task.GetMissionPlan())
            crossing = plan->GetCrossingPoint();
    if (crossing == nullptr)
        return false;
    // Ranks are compared, not the class values, so a crossing that outranks the class asked for
    // also counts.
    return ScenCrossingPoint::GetClassRank(crossing->GetCrossingClass()) >=
           ScenCrossingPoint::GetClassRank(task.GetBridgeClass());
}

std::int32_t TaskConstructBridge::GetObjectiveRadius(const ScenTask& task) const
{
    return GetTaskOrDefaultRadius(task);
}

bool TaskConstructBridge::IsObjectiveSecured(const ScenTask& task, CPodFloat forceRatio) const
{
    (void)forceRatio;
    return IsAchieved(task);
}

void TaskConstructBridge::ScheduleNextEvent(ScenTask& task)
{
    ScheduleHold(task);
}
