#include "allocation/GetPrevTasksFunction.h"

#include "forcegroups/ScenForceGroup.h"
#include "planning/ScenMissionPlan.h"
#include "tasks/ScenTask.h"

#include <algorithm>

namespace
{
// The force's task in the plan before the given one. The mission plan keeps
// no lookup of its tasks by force yet (it lands with the headquarters'
// mission planning): until then no unit has a previous task.
ScenTask* PrevTaskOfForce(const ScenMissionPlan* plan, const ScenRealForce&, const ScenTask&)
{
    (void)plan;
    return nullptr;
}
} // namespace

bool GetPrevTasksFunction::operator()(const ScenForceNode*, ScenRealForce& force, std::int32_t)
{
    ScenTask* previous = PrevTaskOfForce(m_plan, force, m_task);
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
