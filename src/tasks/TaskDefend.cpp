/*
 * Judges a defence by distance: the force's own place is tried first, then the mission's main
 * defence. IsObjectiveSecured asks something else, whether the side has a force near the
 * objective, not whether this one has arrived. Each step is a hold.
 */
#include "tasks/TaskDefend.h"

#include "forces/ScenForceTypes.h"
#include "forces/ScenRealForce.h"
#include "planning/ScenMissionPlan.h"
#include "scenario/ScenSide.h"
#include "tasks/ScenTask.h"

namespace
{
// The plan role of a mission's main defensive position.
constexpr std::int32_t kDefendMainDefendRole = 15;
} // namespace

bool TaskDefend::IsAchieved(const ScenTask& task) const
{
    const ScenRealForce* force = task.GetForce();
    if (force == nullptr)
        return false;
    const std::int32_t radius = GetTaskOrDefaultRadius(task);
    const bool exactSpot = task.GetRetakePositionFlag();
    const FPPoint<std::int32_t> location = task.GetLocation();
    if (force->GetLocation() == location)
        return true;
    // With a radius of 500, a force 300 away has arrived, unless it must retake the exact spot and
    // is not in situ.
    if (!force->GetLocation().IsFartherThan(location, radius) &&
        (!exactSpot || task.GetFormationType() == kScenFormationInSitu))
        return true;
    // Only a task the mission planner made can lean on the main defence.
    if (!task.IsMissionTask() && !task.IsTemporaryTask())
        return false;
    const ScenMissionPlan* plan = task.GetMissionPlan();
    if (plan == nullptr)
        return false;
    const ScenTask* own = plan->FindFirstTaskOfForce(force);
    const ScenTask* main = plan->FindTaskByRole(kDefendMainDefendRole, false);
    // A force whose first task is the main defence has no other to lean on and must arrive itself.
    if (own == nullptr || main == nullptr || own == main)
        return false;
    const ScenRealForce* mainForce = main->GetForce();
    if (mainForce == nullptr)
        return false;
    // The main defence's arrival counts even when the exact spot is asked for; mere nearness,
    // measured to this task's location, does not.
    if (main->IsForceAtLocation())
        return true;
    return !exactSpot && !mainForce->GetLocation().IsFartherThan(location, radius);
}

std::int32_t TaskDefend::GetObjectiveRadius(const ScenTask& task) const
{
    return GetTaskOrDefaultRadius(task);
}

bool TaskDefend::IsObjectiveSecured(const ScenTask& task, CPodFloat forceRatio) const
{
    (void)forceRatio;
    const ScenRealForce* force = task.GetForce();
    const ScenSide* side = force != nullptr ? force->GetSide() : nullptr;
    if (side == nullptr)
        return false;
    // The second point, when set, is the objective's centre.
    FPPoint<std::int32_t> centre = task.GetSecondPoint();
    if (centre == FPNullPoint)
        centre = task.GetLocation();
    return side->IsOwnForceWithinRange(centre, GetObjectiveRadius(task));
}

void TaskDefend::ScheduleNextEvent(ScenTask& task)
{
    ScheduleHold(task);
}
