/*
 * Searches a group's tree for an assault that belongs to a given task, climbing from each
 * assaulting unit's task through plan and boss task. The walk ends at the first match, and the
 * result is read from the function object afterwards.
 */
#include "allocation/HasAssaultUnderwayFunction.h"

#include "forcegroups/ScenForceGroup.h"
#include "forces/ScenRealForce.h"
#include "planning/ScenMissionPlan.h"
#include "tasks/ScenTask.h"
#include "tasks/TaskEnumerations.h"

bool HasAssaultUnderwayFunction::operator()(const ScenForceNode*, ScenRealForce& force, std::int32_t)
{
    const ScenTask* task = force.GetTask();
    if (!force.IsOnMap() || task == nullptr || task->GetType() != TaskType::kAssault)
        return false;
    // Level 0 tests the unit's own task, so a task counts as being under itself.
    for (std::int32_t level = 0; level < kMaxPlanDepth && task != nullptr; ++level) {
        if (task == &m_task) {
            m_result = true;
            return true;
        }
        const ScenMissionPlan* plan = task->GetMissionPlan();
        task = plan != nullptr ? plan->GetBossTask() : nullptr;
    }
    return false;
}

bool HasAssaultUnderway(const ScenForceGroup& group, const ScenTask& task)
{
    HasAssaultUnderwayFunction function(task);
    ProcessForceGroup(group, function);
    return function.GetResult();
}
