// Where a task of a mission can actually be: a proposed point moved so that
// the task's forces get there from where their headquarters stands, with
// regard to rivers, bridges, ferries and the crossing points between.

#include "planning/ScenPlanScheduling.h"

#include "allocation/TargetPointExclusion.h"
#include "forcegroups/ScenForceGroup.h"
#include "forcegroups/ScenForceGroupValues.h"
#include "forces/ScenForceTypes.h"
#include "forces/ScenRealForce.h"
#include "intel/MapReachableSearch.h"
#include "map/Map.h"
#include "map/MapMovementTable.h"
#include "map/MapTerrainTable.h"
#include "planning/ScenMissionPlan.h"
#include "pod/CPtr.h"
#include "scenario/ScenCrossingPoint.h"
#include "scenario/ScenScenario.h"
#include "tasks/ScenTask.h"
#include "tasks/TaskEnumerations.h"

#include <algorithm>

namespace
{
// The searches around a point start within this many metres and, when the
// headquarters' own way is the only one, widen by as much up to the last.
constexpr std::int32_t kLocationSearchStep = 500;
constexpr std::int32_t kLocationSearchLimit = 10000;
constexpr std::int32_t kLocationCrossingRadius = 500;
// Searched in the table of the usable ground; the crossing-site table also
// counts the cells where a crossing could be made.
constexpr std::int32_t kLocationPlainVariant = 0;
constexpr std::int32_t kLocationCrossingVariant = 2;
constexpr std::int32_t kLocationFootMovement = 1;

using LocationPoint = FPPoint<std::int32_t>;

// group0 and group2 hold the forces' movement type in the plain and the crossing variant, hq0 the
// headquarters' own type in the plain one. A table may be null; both tests below then answer
// false, as they do for a null point.
struct LocationTables
{
    CPtr<const MapMovementTable> group0;
    CPtr<const MapMovementTable> group2;
    CPtr<const MapMovementTable> hq0;

    static bool Usable(const CPtr<const MapMovementTable>& table, const LocationPoint& point)
    {
        return table.Get() != nullptr && point != FPNullPoint && table->IsSetAt(point);
    }
    static bool Connects(const CPtr<const MapMovementTable>& table, const LocationPoint& a, const LocationPoint& b)
    {
        return table.Get() != nullptr && a != FPNullPoint && b != FPNullPoint && table->AreConnected(a, b);
    }
};

bool LocationHasCrossing(const MapTerrainTable& terrain, const LocationPoint& point)
{
    return point != FPNullPoint && terrain.HasBridgeOrFerryAt(point);
}
} // namespace

// The point comes in as the proposal and goes out as the place found. The result is true only if
// that place joins up with the forces' start in the crossing table but not in the plain one, so
// that a crossing is needed to get there.
bool ScenPlanScheduling::AdjustTaskLocation(ScenMissionPlan* plan, ScenTask* task, FPPoint<std::int32_t>& point)
{
    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    const ScenTask* objective = plan != nullptr ? plan->GetObjectiveTask() : nullptr;
    if (task == nullptr || m_owner == nullptr || objective == nullptr)
        return false;
    LocationPoint pt = point;
    const std::int32_t objectiveType = objective->GetType();
    // Here the point is a target rather than a place to go to, so it is only kept on the map and
    // no way to it is tested.
    if (objectiveType == TaskType::kBombard || objectiveType == TaskType::kFire) {
        if (const Map* map = scenario != nullptr ? scenario->GetMap() : nullptr)
            map->ClampToMap(pt);
        point = pt;
        return false;
    }
    const LocationPoint hq = m_owner->GetLocation();
    if (task->GetFormationType() == kScenFormationInSitu) {
        point = hq;
        return false;
    }
    MapTerrainTable* terrain = ScenScenario::GetTerrainTable();
    if (terrain == nullptr)
        return false;

    ScenForceGroup* group = task->GetForceGroup();
    const ScenForceGroupValues* values = group != nullptr ? group->GetValues(false) : nullptr;
    // A group without values is taken to move on foot.
    const std::int32_t movementType = values != nullptr ? values->GetMovementType() : kLocationFootMovement;
    LocationTables tables;
    tables.group0 = ScenScenario::GetMovementTable(movementType, kLocationPlainVariant);
    tables.group2 = ScenScenario::GetMovementTable(movementType, kLocationCrossingVariant);
    tables.hq0 = ScenScenario::GetMovementTable(m_owner->GetMoveType(), kLocationPlainVariant);

    const bool fixed = IsTargetPointExcluded(plan, objectiveType, group, task, pt);
    const LocationPoint obj = objective->GetLocation();
    const bool hqUsable = LocationTables::Usable(tables.group0, hq);
    const bool ptUsable = LocationTables::Usable(tables.group0, pt);
    const bool objUsable = LocationTables::Usable(tables.group0, obj);
    const bool hqBridge = LocationHasCrossing(*terrain, hq);
    const bool ptBridge = LocationHasCrossing(*terrain, pt);
    const bool objBridge = LocationHasCrossing(*terrain, obj);
    // The headquarters can reach the point by its own movement type while the forces cannot, even
    // over crossings. This sends the start through the widening search below.
    const bool ptOnlyForHq = LocationTables::Usable(tables.hq0, pt) && LocationTables::Connects(tables.hq0, hq, pt) &&
                             !LocationTables::Connects(tables.group0, hq, pt) &&
                             !LocationTables::Connects(tables.group2, hq, pt);

    // Whether the proposed point, not the objective, is where to work from.
    const std::int32_t type = task->GetType();
    // The point comes first only if it differs from the objective and belongs to a temporary
    // mission task, and then only for an attack, a probe, plan role 1, or a headquarters that is
    // bunkering down, resting, reorganising or refuelling.
    const bool pointFirst =
        pt != obj && task->GetTaskClass() == TaskClass::kTempMissionTask &&
        (type == TaskType::kAttack || type == TaskType::kProbe || task->GetPlanTaskType() == 1 ||
         m_owner->IsBunkeringDown() || m_owner->IsChainBunkeringDown(plan) || m_owner->IsResting(false) ||
         m_owner->IsReorganising(false) || m_owner->IsRefueling());

    LocationPoint reference = obj;
    bool referenceUsable = objUsable;
    bool referenceBridge = objBridge;
    bool referenceFromObjective = true;
    // A fixed point, or one that comes first, replaces the objective as the reference. The usable
    // and bridge answers must change with it, as the branches below test them.
    if (fixed || pointFirst) {
        reference = pt;
        referenceUsable = ptUsable;
        referenceBridge = ptBridge;
        referenceFromObjective = false;
    }
    const bool referenceSeparated =
        LocationTables::Usable(tables.hq0, reference) && !LocationTables::Connects(tables.group2, hq, reference) &&
        (!LocationTables::Connects(tables.hq0, hq, reference) || !LocationTables::Connects(tables.group0, hq, reference));

    // Where the forces start from.
    LocationPoint start = hq;
    // The headquarters' place will not do as a start if it is on a crossing, is closed to the
    // forces, or leaves them cut off from the point. An unusable reference, or one on a crossing,
    // is moved first, since the start is looked for in connection with it.
    if (hqBridge || !hqUsable || ptOnlyForHq) {
        std::int32_t radius = kLocationSearchStep;
        if (!referenceUsable || referenceBridge)
            FindNearestReachableCell(*terrain, reference, start, movementType, kLocationPlainVariant, true, true);
        bool found = FindNearestConnectedCell(*terrain, start, reference, movementType, kLocationPlainVariant, true,
                                              radius, hq);
        // Only while the headquarters alone can get to the point, and never
        // beyond the last ring.
        while (!found && ptOnlyForHq && !LocationTables::Connects(tables.group0, start, pt) &&
               !LocationTables::Connects(tables.group2, start, pt) && radius < kLocationSearchLimit) {
            // Each try begins again at the headquarters. The radius goes 500, 1000 and so on to
            // 10000, so at most 19 wider searches follow the first.
            start = hq;
            radius = std::min(radius + kLocationSearchStep, kLocationSearchLimit);
            found = FindNearestConnectedCell(*terrain, start, reference, movementType, kLocationPlainVariant, true,
                                             radius, hq);
        }
        if (!found)
            FindNearestReachableCell(*terrain, start, reference, movementType, kLocationPlainVariant, true, true);
    } else if (!referenceUsable || referenceBridge || referenceSeparated) {
        bool found = false;
        if (referenceSeparated && referenceUsable)
            found = FindNearestConnectedCell(*terrain, reference, start, movementType, kLocationPlainVariant, true, 0,
                                             FPNullPoint);
        if (!found) {
            // The reference goes back to where it began, so that nothing the failed search did to
            // it carries over into the next one.
            if (referenceSeparated && referenceUsable)
                reference = referenceFromObjective ? obj : pt;
            FindNearestReachableCell(*terrain, reference, start, movementType, kLocationPlainVariant, true, true);
        }
    }

    // A bridge is built near its crossing.
    const bool canBridge = values != nullptr && values->CanBuildBridges();
    LocationPoint crossing = FPNullPoint;
    std::int32_t crossingRadius = 0;
    LocationPoint centre = pt;
    // True by default, so that only a bridge task with a known site can fail it: a point 600 from
    // the site is beyond the 500 radius and is looked for again around the site.
    bool nearCrossing = true;
    if (type == TaskType::kConstructBridge && canBridge) {
        const ScenCrossingPoint* site = task->GetCrossingPoint();
        if (site != nullptr) {
            crossing = site->GetLocation();
            crossingRadius = kLocationCrossingRadius;
            centre = crossing;
            nearCrossing = !pt.IsFartherThan(crossing, kLocationCrossingRadius);
        }
    }

    LocationPoint near = pt;
    if (ptBridge || !ptUsable || !nearCrossing) {
        if (!FindNearestConnectedCell(*terrain, near, start, movementType, kLocationPlainVariant, true,
                                      kLocationCrossingRadius, centre)) {
            // The second search starts from the proposal again and carries no radius.
            near = pt;
            FindNearestReachableCell(*terrain, near, start, movementType, kLocationPlainVariant, true, true);
        }
    }
    const bool nearConnected = LocationTables::Connects(tables.group0, near, start);

    LocationPoint far = FPNullPoint;
    std::int32_t variant = kLocationPlainVariant;
    const bool blocked = m_owner->IsUnderStaticDefendRole(plan, task) ||
                         m_owner->IsUnderMissionOfType(TaskType::kConstructBridge, plan, task) ||
                         m_owner->IsUnderInterimRole(plan, task);
    // The far point goes into the final search as its second point. If the start does not join up
    // with it, forces free to bridge switch to the crossing table; others look for a connected
    // cell nearby and drop the point when there is none.
    if (!fixed) {
        if (pointFirst)
            far = ptBridge ? FPNullPoint : near;
        else
            far = objBridge ? FPNullPoint : reference;
        if (far != FPNullPoint && !LocationTables::Connects(tables.group0, far, start)) {
            if (canBridge && !blocked) {
                variant = kLocationCrossingVariant;
            } else if (!FindNearestConnectedCell(*terrain, far, start, movementType, kLocationPlainVariant, true,
                                                 kLocationCrossingRadius, centre)) {
                far = FPNullPoint;
            }
        }
    } else if (!nearConnected && canBridge && !blocked) {
        far = FPNullPoint;
        variant = kLocationCrossingVariant;
    }

    ReachableLocationRequest request;
    request.start = start;
    request.variant = variant;
    request.secondPoint = far;
    request.limit = crossingRadius;
    request.centre = crossing;
    // Up to three searches, each from the proposal and each asking less: first with the second
    // point, table variant and crossing limit, then with the start alone, and last with a default
    // request. The result of the last is not tested, so the point may stay as proposed.
    if (!FindNearestReachableLocation(*terrain, pt, movementType, request)) {
        pt = point;
        ReachableLocationRequest plain;
        plain.start = start;
        if (!FindNearestReachableLocation(*terrain, pt, movementType, plain)) {
            pt = point;
            FindNearestReachableLocation(*terrain, pt, movementType, ReachableLocationRequest());
        }
    }
    if (pt != point)
        point = pt;
    // Tested on the final point, after it has moved, and against the start found above, which need
    // not be the headquarters' place.
    return !LocationTables::Connects(tables.group0, point, start) && LocationTables::Connects(tables.group2, point, start);
}
