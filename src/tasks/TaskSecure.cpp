#include "tasks/TaskSecure.h"

#include "allocation/EstimateCombatStrength.h"
#include "forces/ScenRealForce.h"
#include "scenario/ScenSide.h"
#include "tasks/ScenTask.h"

#include <vector>

namespace
{
// No enemy may stand this near the task's location for it to be held.
constexpr std::int32_t kSecureEnemyExclusion = 300;
} // namespace

bool TaskSecure::IsAchieved(const ScenTask& task) const
{
    return IsForceAtTaskLocation(task);
}

std::int32_t TaskSecure::GetObjectiveRadius(const ScenTask& task) const
{
    return GetTaskOrDefaultRadius(task);
}

bool TaskSecure::IsObjectiveSecured(const ScenTask& task, CPodFloat forceRatio) const
{
    const ScenRealForce* force = task.GetForce();
    ScenSide* side = force != nullptr ? force->GetSide() : nullptr;
    if (side == nullptr)
        return false;
    ScenSide* enemySide = side->GetEnemySide();
    // The objective, unless the planner moved the task off it.
    FPPoint<std::int32_t> centre = task.GetSecondPoint();
    if (centre == FPNullPoint)
        centre = task.GetLocation();
    const std::int32_t radius = GetObjectiveRadius(task);

    std::vector<ScenRealForce*> own;
    std::vector<ScenRealForce*> enemy;
    side->CollectOwnForcesWithin(own, centre, radius);
    if (own.empty())
        return false;
    if (enemySide != nullptr)
        enemySide->CollectOwnForcesWithin(enemy, centre, radius);
    if (enemy.empty())
        return true;
    const FPPoint<std::int32_t> location = task.GetLocation();
    for (const ScenRealForce* other : enemy)
        if (!other->GetLocation().IsFartherThan(location, kSecureEnemyExclusion))
            return false;
    return !(EstimateForceListsStrength(own, enemy) < forceRatio);
}

void TaskSecure::ScheduleNextEvent(ScenTask& task)
{
    // Its steps come from the mission's other tasks, not from here.
    (void)task;
}
