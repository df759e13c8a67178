/*
 * Adds the mission task's grid cell to a list when a unit of the force group is attacking or
 * probing.
 */
#include "tasks/GetTargetedEnemySuperGridsFunction.h"

#include "forcegroups/ScenForceGroup.h"
#include "forces/ScenRealForce.h"
#include "tasks/ScenTask.h"
#include "tasks/TaskEnumerations.h"

#include <algorithm>

bool GetTargetedEnemySuperGridsFunction::operator()(const ScenForceNode*, ScenRealForce& force, std::int32_t)
{
    if (!force.IsOnMap() || force.GetTask() == nullptr)
        return false;
    if (!force.IsEngagedInTaskType(TaskType::kAttack) && !force.IsEngagedInTaskType(TaskType::kProbe))
        return false;
    const GridLoc target(m_missionTask.GetLocation());
    if (std::find(m_cells.begin(), m_cells.end(), target) == m_cells.end())
        m_cells.push_back(target);
    // A match returns false too, so the walk goes on; the search above keeps further matching
    // units from adding the cell twice.
    return false;
}

void AddTargetedEnemySuperGrids(const ScenForceGroup& group, std::vector<GridLoc>& cells, const ScenTask& missionTask)
{
    GetTargetedEnemySuperGridsFunction function(cells, missionTask);
    ProcessForceGroup(group, function);
}
