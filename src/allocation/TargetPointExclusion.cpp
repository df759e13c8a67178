/*
 * Decides whether a point is ruled out as a target for a group's task. Points on a crossing are
 * excluded outright; after that the head's present state and missions can clear the point, and
 * what remains depends on the task type. For a move the point is compared with the head's mission
 * route, and for a defence the missions the head is under decide.
 */
#include "allocation/TargetPointExclusion.h"

#include "forcegroups/ScenForceGroup.h"
#include "forcegroups/ScenForceGroupValues.h"
#include "forces/ScenRealForce.h"
#include "intel/FPRouteOutput.h"
#include "map/MapMovementTable.h"
#include "map/MapTerrainTable.h"
#include "planning/ScenMissionPlan.h"
#include "scenario/ScenScenario.h"
#include "tasks/ScenTask.h"
#include "tasks/TaskEnumerations.h"

namespace
{
// The route a move mission follows, as the planners keep it.
constexpr std::int32_t kExclusionMissionRouteKind = 11;

bool ExclusionHasCrossing(const FPPoint<std::int32_t>& point)
{
    const MapTerrainTable* terrain = ScenScenario::GetTerrainTable();
    return terrain != nullptr && point != FPNullPoint && terrain->HasBridgeOrFerryAt(point);
}

// Whether the group's movement type can enter the point as the ground is.
bool ExclusionCanEnter(ScenForceGroup& group, const FPPoint<std::int32_t>& point)
{
    // Without values the group is taken to move on foot; a missing table or a null point means it
    // cannot enter.
    const ScenForceGroupValues* values = group.GetValues(false);
    const std::int32_t movementType = values != nullptr ? values->GetMovementType() : kEstabMoveFoot;
    const CPtr<const MapMovementTable> table = ScenScenario::GetMovementTable(movementType, 0);
    return table.Get() != nullptr && point != FPNullPoint && table->IsSetAt(point);
}

// Counting from the route's end, the index of the point nearest to the
// given one (the later of equally near points).
std::size_t ExclusionNearestFromEnd(const std::vector<FPPoint<std::int32_t>>& points,
                                    const FPPoint<std::int32_t>& point)
{
    // The list must not be empty, or this subtraction wraps around; the caller checks that first.
    std::size_t nearest = points.size() - 1;
    std::int64_t best = -1;
    for (std::size_t i = points.size(); i-- > 0;) {
        const std::int64_t d = points[i].DistanceTo(point);
        // Strictly nearer is required, so on a tie the later point stays. Distances 4, 2, 2, 5
        // give index 2.
        if (best < 0 || d < best) {
            best = d;
            nearest = i;
        }
    }
    return nearest;
}
} // namespace

bool IsTargetPointExcluded(ScenMissionPlan* plan, std::int32_t taskType, ScenForceGroup* group, ScenTask* task,
                           const FPPoint<std::int32_t>& point)
{
    // Comes before the look at the group, so a crossing is excluded even when there is no group or
    // head.
    if (ExclusionHasCrossing(point))
        return true;
    ScenRealForce* head = group != nullptr ? group->GetHead() : nullptr;
    if (head == nullptr)
        return false;
    // A head held in place by one of these states or roles is not barred from the point.
    if (head->IsUnderStaticDefendRole(plan, task) || head->IsBunkeringDown() || head->IsResting(false) ||
        head->IsReorganising(false) || head->IsRefueling() || head->IsChainBunkeringDown(plan))
        return false;
    if (task != nullptr) {
        const FPPoint<std::int32_t> location = task->GetLocation();
        // An interim role clears the point unless the task lies on a crossing that the group can
        // enter. Reading the group is valid here because a head was found in it.
        if (head->IsUnderInterimRole(plan, task) &&
            (!ExclusionHasCrossing(location) || !ExclusionCanEnter(*group, location)))
            return false;
        if (head->IsUnderMissionOfType(TaskType::kConstructBridge, plan, task))
            return false;
        const ScenTask* objective = plan != nullptr ? plan->GetObjectiveTask() : nullptr;
        if (task->GetType() == TaskType::kConstructBridge ||
            (task->GetType() == TaskType::kMove && objective != nullptr &&
             objective->GetType() == TaskType::kConstructBridge))
            return false;
    }
    switch (taskType) {
    case TaskType::kMove: {
        if (point == FPNullPoint)
            return false;
        FPRouteOutput route;
        // No route, or one without points, gives nothing to compare with, so the point is not
        // excluded.
        if (!head->FindMissionRoute(route, nullptr, plan, task, kExclusionMissionRouteKind) ||
            route.GetPoints().empty())
            return false;
        // On a route of 5 points, a point nearest to index 3 is excluded, while one nearest to
        // index 4, the route's end, is allowed.
        return ExclusionNearestFromEnd(route.GetPoints(), point) != route.GetPoints().size() - 1;
    }
    case TaskType::kSecureCrossing:
    case TaskType::kDenyCrossing:
        return true;
    // A defence is excluded only while the head is under a mission to deny or secure a crossing.
    case TaskType::kDefend:
        return head->IsUnderMissionOfType(TaskType::kDenyCrossing, plan, task) ||
               head->IsUnderMissionOfType(TaskType::kSecureCrossing, plan, task);
    default:
        return false;
    }
}
