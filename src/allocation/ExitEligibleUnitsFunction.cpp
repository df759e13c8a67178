/*
 * Finds the units of a force group that have completed their way out of the map and takes them out
 * through the victory condition. The functor only records units while the group is walked;
 * ExitEligibleUnits then hands each recorded unit to ExitUnit, so nothing done there can disturb
 * the walk.
 */
#include "allocation/ExitEligibleUnitsFunction.h"

#include "forcegroups/ScenForceGroup.h"
#include "forces/ScenRealForce.h"
#include "scenario/ScenVictoryCondition.h"
#include "tasks/ScenTask.h"
#include "tasks/TaskDoctrine.h"
#include "tasks/TaskEnumerations.h"

#include <limits>

bool ExitEligibleUnitsFunction::operator()(const ScenForceNode*, ScenRealForce& force, std::int32_t)
{
    // A unit that has left already must not be counted a second time.
    const ScenTask* task = force.GetTask();
    const ScenTask* exit = m_condition.GetObjectiveTask();
    if (!force.IsOnMap() || task == nullptr || exit == nullptr || task->GetType() != TaskType::kDefend ||
        !force.IsUnderMissionOfType(TaskType::kExit, nullptr, nullptr))
        return false;
    const TaskDoctrine* doctrine = TaskDoctrine::GetDoctrineForTask(*task);
    if (doctrine == nullptr || !doctrine->IsAchieved(*task))
        return false;
    // The doubling is done in 64 bits and cut back to the 32-bit limit: a radius of 1,500,000,000
    // gives 2,147,483,647 and not a negative distance.
    const std::int64_t reach = std::min<std::int64_t>(2 * std::int64_t{exit->GetRadius()},
                                                      std::numeric_limits<std::int32_t>::max());
    if (!task->GetLocation().IsFartherThan(exit->GetLocation(), static_cast<std::int32_t>(reach)))
        m_units.push_back(&force);
    return false;
}

void ExitEligibleUnits(const ScenForceGroup& group, ScenVictoryCondition& condition)
{
    std::vector<ScenRealForce*> units;
    ExitEligibleUnitsFunction function(condition, units);
    ProcessForceGroup(group, function);
    for (ScenRealForce* unit : units)
        condition.ExitUnit(unit);
}
