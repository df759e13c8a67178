#include "tasks/TaskDelay.h"

#include "forces/ScenRealForce.h"
#include "foundation/GridLoc.h"
#include "intel/ScenSideIntel.h"
#include "planning/ScenMissionPlan.h"
#include "tasks/ScenTask.h"

namespace
{
// How far about the position the side's picture is read.
constexpr std::int32_t kTaskDelayContactReach = 2000;
} // namespace

bool TaskDelay::IsAchieved(const ScenTask& task) const
{
    (void)task;
    return true;
}

void TaskDelay::ScheduleNextEvent(ScenTask& task)
{
    ScheduleMove(task);
}

bool TaskDelay::ShouldGiveGround(const FPPoint<std::int32_t>& point, ScenTask& task, const FPRouteOutput* route,
                                 FPPoint<std::int32_t>& contact, const ScenTask* nextTask) const
{
    (void)route, (void)contact, (void)nextTask;
    const ScenMissionPlan* plan = task.GetMissionPlan();
    const ScenTask* objective = plan != nullptr ? plan->GetObjectiveTask() : nullptr;
    if (objective != nullptr && point == objective->GetLocation())
        return false;
    const ScenRealForce* force = task.GetForce();
    const ScenSideIntel* intel = force != nullptr ? force->GetSideIntel() : nullptr;
    if (intel == nullptr || point == FPNullPoint)
        return false;
    const GridLoc cell(point);
    if (!intel->IsInside(cell))
        return false;
    ScenSideIntel::CellList enemy;
    intel->CollectCellsWithLayer16(cell, 0, kTaskDelayContactReach, enemy, false);
    if (enemy.empty())
        return false;
    ScenSideIntel::CellList own;
    intel->CollectCellsWithLayer6(cell, 0, kTaskDelayContactReach, own);
    if (own.empty())
        return true;
    return intel->GetLayer16SumNear(cell, 0) != 0;
}
