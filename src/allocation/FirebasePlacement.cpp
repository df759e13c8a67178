/*
 * Judges whether a firebase's guns can reach what they must shell, and works out a nearer site
 * when they cannot. GetPlanFireTargets yields at most one point. IsFirebaseOutOfPosition measures
 * from the site to the farthest target, since guns that reach that one reach the others too, and
 * hands back the range that FindFirebasePosition takes as input.
 */
#include "allocation/FirebasePlacement.h"

#include "allocation/GetTaskBearing.h"
#include "estab/EstabForce.h"
#include "forces/ScenRealForce.h"
#include "map/Map.h"
#include "planning/ScenMissionPlan.h"
#include "scenario/ScenScenario.h"
#include "tasks/ScenTask.h"

#include <cstdint>

namespace
{
// The guns of a firebase fire deployed: their second bombardment table.
constexpr std::int32_t kFirebaseTable = 1;

// The target farthest from the point (the first of equals); -1 for none.
std::int64_t FarthestTarget(const FPPoint<std::int32_t>& from, const std::vector<FPPoint<std::int32_t>>& targets,
                            std::size_t& index)
{
    // Starting at -1 lets a target at distance 0 still be chosen and keeps it apart from an empty
    // list, for which the index is left untouched.
    std::int64_t farthest = -1;
    for (std::size_t i = 0; i < targets.size(); ++i) {
        const std::int64_t d = from.DistanceTo(targets[i]);
        if (d > farthest) {
            farthest = d;
            index = i;
        }
    }
    return farthest;
}
} // namespace

CPodFloat EstimateTaskAxis(const ScenTask& task)
{
    return GetTaskBearing(task);
}

std::vector<FPPoint<std::int32_t>> GetPlanFireTargets(const ScenMissionPlan& plan, bool liveOnly)
{
    (void)liveOnly;
    std::vector<FPPoint<std::int32_t>> targets;
    const ScenTask* objective = plan.GetObjectiveTask();
    if (objective == nullptr || objective->GetLocation() == FPNullPoint)
        objective = plan.GetMissionTask();
    if (objective != nullptr && objective->GetLocation() != FPNullPoint)
        targets.push_back(objective->GetLocation());
    return targets;
}

bool IsFirebaseOutOfPosition(const ScenMissionPlan& plan, const ScenForceGroup* group, const ScenTask& firebase,
                             const std::vector<FPPoint<std::int32_t>>& targets, bool missionFound, CPodFloat axis,
                             std::int32_t& referenceDistance, std::int32_t& range)
{
    (void)plan, (void)group, (void)missionFound, (void)axis;
    // Both results are cleared before the first return, so the caller never reads values left from
    // an earlier call.
    referenceDistance = 0;
    range = 0;
    const ScenRealForce* force = firebase.GetForce();
    const EstabForce* estab = force != nullptr ? force->GetEstab() : nullptr;
    // A firebase task without a location is judged from where its unit stands now.
    FPPoint<std::int32_t> site = firebase.GetLocation();
    if (site == FPNullPoint && force != nullptr)
        site = force->GetLocation();
    std::size_t index = 0;
    const std::int64_t farthest = FarthestTarget(site, targets, index);
    if (estab == nullptr || farthest < 0)
        return false;
    referenceDistance = static_cast<std::int32_t>(farthest);
    range = estab->GetBombardMaxRange(kFirebaseTable);
    // Guns without a reach in this table are not reported as out of position. A target exactly at
    // the range still counts as reached.
    return range > 0 && referenceDistance > range;
}

FPPoint<std::int32_t> FindFirebasePosition(const ScenMissionPlan& plan, const ScenRealForce& force,
                                           const std::vector<FPPoint<std::int32_t>>& targets,
                                           std::int32_t referenceDistance, std::int32_t range, CPodFloat axis)
{
    (void)plan, (void)referenceDistance, (void)axis;
    const FPPoint<std::int32_t> from = force.GetLocation();
    std::size_t index = 0;
    const std::int64_t farthest = FarthestTarget(from, targets, index);
    if (range <= 0 || farthest < 0)
        return FPNullPoint;
    // Already within the range: the guns need not move.
    if (farthest <= range)
        return from;
    const FPPoint<std::int32_t>& target = targets[index];
    // Guns at (10000, 0) with a target at (0, 0) and a range of 6000 get 10000 * 6000 / 10000, the
    // point (6000, 0). Multiplying first keeps whole metres, and 64 bits hold products such as
    // 400000 * 12000. The divisor is above zero because it exceeds the range here.
    const std::int64_t dx = std::int64_t{from.x} - target.x;
    const std::int64_t dy = std::int64_t{from.y} - target.y;
    FPPoint<std::int32_t> point(static_cast<std::int32_t>(target.x + dx * range / farthest),
                                static_cast<std::int32_t>(target.y + dy * range / farthest));
    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    if (const Map* map = scenario != nullptr ? scenario->GetMap() : nullptr)
        map->ClampToMap(point);
    return point;
}
