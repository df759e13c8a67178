/*
 * Judges when a force reorganising at its location is done, and schedules a hold for its steps.
 * The waiting and sub-group checks come before the clock, so the task's end time cannot finish a
 * form-up that still waits or a formation whose sub-groups are not in place. Only after them does
 * the end time or enough cohesion settle it.
 */
#include "tasks/TaskReorg.h"

#include "estab/EstabFormationEffects.h"
#include "forcegroups/ScenForceFormation.h"
#include "forcegroups/ScenForceGroupValues.h"
#include "forces/ScenRealForce.h"
#include "planning/ScenPlanRoles.h"
#include "scenario/ScenScenario.h"
#include "tasks/ScenTask.h"

namespace
{
const CPodFloat kReorgCohesionLevel(0.9);
// The formation factor of a formation type the establishment has no record of.
const CPodFloat kReorgDefaultFormationFactor(0.5);
} // namespace

bool TaskReorg::IsAchieved(const ScenTask& task) const
{
    const ScenRealForce* force = task.GetForce();
    if (force == nullptr || !task.IsForceAtLocation())
        return false;
    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    if (scenario == nullptr)
        return false;
    const std::int32_t role = task.GetPlanTaskType();
    // A form-up is held back here only when a mission location is found and it reports waiting;
    // with none found, the later checks decide.
    if (role == ScenPlanRole::kFUPReorg) {
        FPPoint<std::int32_t> point;
        bool waiting = false;
        if (force->FindMissionLocation(point, waiting, nullptr, nullptr, false, false) && waiting)
            return false;
    }
    CPodFloat level = kReorgCohesionLevel;
    if (role == ScenPlanRole::kFUPReorg || role == ScenPlanRole::kFinalReorg) {
        if (const ScenForceFormation* formation = task.GetForceFormation();
            formation != nullptr && !formation->HaveSubGroupsArrived(const_cast<ScenTask*>(&task), false, true, true,
                                                                      false))
            return false;
        // The formation sets the bar for these two roles: without an effects record a cohesion of
        // 0.5 is enough, where other roles need 0.9.
        const EstabFormationEffects* effects = scenario->GetFormationEffects(task.GetFormationType());
        level = effects != nullptr ? effects->GetStoredFactor() : kReorgDefaultFormationFactor;
    }
    if (scenario->GetCurrentTime() >= task.GetEndTime())
        return true;
    const ScenForceGroupValues* values = task.GetForceGroupValues(false);
    return values != nullptr && values->cohesion >= level;
}

void TaskReorg::ScheduleNextEvent(ScenTask& task)
{
    ScheduleHold(task);
}
