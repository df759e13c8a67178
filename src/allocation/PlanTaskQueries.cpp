/*
 * Trims oversized bridge tasks in place and scans a route backwards for ground the enemy holds or
 * contests. The scan reads the side's control map and changes neither side nor route.
 */
#include "allocation/PlanTaskQueries.h"

#include "intel/FPRouteOutput.h"
#include "scenario/ScenSide.h"
#include "tasks/ScenTask.h"
#include "tasks/TaskEnumerations.h"

namespace
{
constexpr std::int32_t kBridgeTaskMaxExtent = 1000;
constexpr std::int32_t kRouteControlRadius = 500;
} // namespace

void ClampBridgeTaskFootprint(ScenTask& task)
{
    if (task.GetType() != TaskType::kConstructBridge)
        return;
    if (task.GetFrontage() > kBridgeTaskMaxExtent)
        task.SetFrontage(kBridgeTaskMaxExtent);
    if (task.GetDepth() > kBridgeTaskMaxExtent)
        task.SetDepth(kBridgeTaskMaxExtent);
}

std::int32_t FindRoutePointByControl(const ScenSide& side, const FPRouteOutput& route, std::int32_t distance)
{
    const std::int32_t count = route.GetPointCount();
    // Returning here for an empty route keeps the index of the last point below from being -1.
    if (distance <= 0 || count == 0)
        return -1;
    const FPPoint<std::int32_t>& last = route.GetPoints()[static_cast<std::size_t>(count - 1)];
    for (std::int32_t i = count - 1; i >= 0; --i) {
        const FPPoint<std::int32_t>& point = route.GetPoints()[static_cast<std::size_t>(i)];
        // Distance is measured straight to the last point, not along the route, so a winding route
        // can come back within it; hence the scan skips such points and goes on.
        if (point.DistanceTo(last) <= distance)
            continue;
        const std::int32_t control = side.GetDominantControlAround(point, kRouteControlRadius);
        if (control == ScenSide::kControlEnemyNow || control == ScenSide::kControlContested)
            return i;
    }
    return -1;
}
