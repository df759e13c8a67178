/*
 * Turns a plan's task list into at most five or three destination points, taking a single point
 * per task in list order.
 */
#include "allocation/CollectPlanTaskPoints.h"

#include "planning/ScenMissionPlan.h"
#include "tasks/ScenTask.h"
#include "tasks/TaskEnumerations.h"

void CollectPlanTaskPoints(std::vector<FPPoint<std::int32_t>>& points, const ScenMissionPlan& plan, bool shortList)
{
    const std::size_t limit = shortList ? 3 : 5;
    for (const CPodIDPtr<ScenTask>& entry : plan.GetPlanTasks()) {
        // The limit counts points already in the vector, so a caller's list that holds two gains
        // at most one more when short.
        if (points.size() >= limit)
            break;
        const ScenTask* task = entry.Get();
        if (task == nullptr)
            continue;
        const std::int32_t type = task->GetType();
        if ((type == TaskType::kDelay || type == TaskType::kWithdraw) && task->HasRoute()) {
            points.push_back(task->GetRoutePoints()[0]);
            continue;
        }
        if (task->GetLocation() != FPNullPoint)
            points.push_back(task->GetLocation());
    }
}
