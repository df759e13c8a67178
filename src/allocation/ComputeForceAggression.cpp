/*
 * Averages morale, aggression and cohesion, from a unit or from a group's values, with three
 * commander ratings and, where a task is weighed, two task terms.
 */
#include "allocation/ComputeForceAggression.h"

#include "forcegroups/ScenForceGroupValues.h"
#include "forces/ScenRealForce.h"
#include "scenario/ScenCommander.h"
#include "tasks/ScenTask.h"

namespace
{
// Determination, aggression and leadership of the force's commander; an
// average commander's when the force has none (a damaged file or an editor
// placeholder).
CPodFloat AggressionCommanderTerms(const ScenRealForce* force)
{
    const ScenCommander* commander = force != nullptr ? force->GetCommander() : nullptr;
    // Neutral ratings stand in for all three terms, so the sum keeps its six or eight terms and
    // the divisors below stay right.
    if (commander == nullptr)
        return ScenRealForce::kNeutralCommanderRating * 3;
    return commander->GetDetermination() + commander->GetAggression() + commander->GetLeadership();
}
} // namespace

void ComputeForceAggression(CPodFloat& aggression, const ScenRealForce* unit, const ScenTask* task)
{
    if (unit == nullptr) {
        aggression = CPodFloat();
        return;
    }
    CPodFloat sum = unit->GetMorale() + unit->GetAggression() + unit->GetCohesion() + AggressionCommanderTerms(unit);
    // Unit values of 0.6 each with neutral ratings of 0.5 give (1.8 + 1.5) / 6 = 0.55; a task with
    // 0.9 in both terms makes it 5.1 / 8 = 0.6375.
    if (task != nullptr)
        aggression = (sum + task->GetAggro() + task->GetLosses()) / CPodFloat(8.0);
    else
        aggression = sum / CPodFloat(6.0);
}

CPodFloat ComputeGroupAggression(const ScenRealForce& force, const ScenForceGroupValues& values)
{
    return (values.morale + values.aggression + values.cohesion + AggressionCommanderTerms(&force)) / CPodFloat(6.0);
}

CPodFloat ComputeTaskAggression(const ScenTask& task)
{
    const ScenForceGroupValues* values = task.GetForceGroupValues(true);
    if (values == nullptr)
        return CPodFloat();
    // The helper accepts a null force, so a task without one is rated with neutral commander
    // terms.
    return (values->morale + values->aggression + values->cohesion + AggressionCommanderTerms(task.GetForce()) +
            task.GetAggro() + task.GetLosses()) /
           CPodFloat(8.0);
}
