/*
 * Looks up, for each unit of a tree, the task it holds in the plan before a given one, and lists
 * the distinct results.
 */
#include "allocation/GetPrevTasksFunction.h"

#include "forcegroups/ScenForceGroup.h"
#include "planning/ScenMissionPlan.h"
#include "tasks/ScenTask.h"

#include <algorithm>

namespace
{
// The force's task in the plan before the given one.
ScenTask* PrevTaskOfForce(const ScenMissionPlan* plan, const ScenRealForce& force, const ScenTask& task)
{
    // Without a plan no unit has a previous task, so the list stays as it was.
    return plan != nullptr ? plan->FindPreviousTaskOfForce(&force, &task) : nullptr;
}
} // namespace

bool GetPrevTasksFunction::operator()(const ScenForceNode*, ScenRealForce& force, std::int32_t)
{
    ScenTask* previous = PrevTaskOfForce(m_plan, force, m_task);
    // Units often share a task, hence the search; it also covers entries the caller had already
    // put in the list.
    if (previous != nullptr && std::find(m_tasks.begin(), m_tasks.end(), previous) == m_tasks.end())
        m_tasks.push_back(previous);
    return false;
}

void GetPrevTasks(const ScenForceGroup& group, const ScenMissionPlan* plan, const ScenTask& task,
                  std::vector<ScenTask*>& tasks)
{
    GetPrevTasksFunction function(plan, task, tasks);
    ProcessForceGroup(group, function);
}
