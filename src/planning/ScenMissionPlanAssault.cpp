// The state of a plan's attack that the checks read.

#include "planning/ScenMissionPlan.h"

#include "tasks/ScenTask.h"
#include "tasks/TaskEnumerations.h"

// Plan status, mission type and the assault task's own status must all agree. An assault task that
// is still future or already completed does not count, and list entries that resolve to no task
// are passed over.
bool ScenMissionPlan::IsAssaultUnderway(bool includeSubPlans) const
{
    (void)includeSubPlans;
    const ScenTask* mission = GetMissionTask();
    if (m_status != kStatusCurrent || mission == nullptr ||
        (mission->GetType() != TaskType::kAttack && mission->GetType() != TaskType::kProbe))
        return false;
    for (const CPodIDPtr<ScenTask>& entry : m_planTasks) {
        const ScenTask* task = entry.Get();
        if (task != nullptr && task->GetType() == TaskType::kAssault && task->GetStatus() == TaskStatus::kCurrent)
            return true;
    }
    return false;
}
