/*
 * Works out which coarse grid cells of known enemy presence matter to one task, and how far out it
 * looked for them. Refresh drives it all: it resets the record, settles a reach from the size of
 * the force or group, and asks the side's intel for cells, either around the force or along the
 * route ahead of it. Other side tasks close to this one can shorten the reach of a moving task.
 * Cells targeted by the task's group are added last, once the scenario has started. Refresh leaves
 * the computed time at zero, so the caller has to stamp it afterwards.
 */
#include "tasks/TaskEnemySuperGrids.h"

#include "allocation/GetForceSizeClass.h"
#include "allocation/GetFormationFrontageDepth.h"
#include "allocation/RouteParts.h"
#include "forcegroups/ScenForceFormation.h"
#include "forcegroups/ScenForceGroup.h"
#include "forcegroups/ScenForceGroupValues.h"
#include "forces/ScenRealForce.h"
#include "intel/FPRouteOutput.h"
#include "intel/ScenRoute.h"
#include "intel/ScenSideIntel.h"
#include "planning/ScenMissionPlan.h"
#include "scenario/ScenScenario.h"
#include "scenario/ScenSide.h"
#include "tasks/GetTargetedEnemySuperGridsFunction.h"
#include "tasks/ScenTask.h"
#include "tasks/TaskEnumerations.h"

#include <algorithm>

namespace
{
// Another objective nearer than this keeps a moving task's look short.
constexpr std::int32_t kSuperGridNearObjective = 4000;
// The capped reach does not fall below this, however close the other objective is.
constexpr std::int32_t kSuperGridLeastCappedReach = 2000;
// How far past its own depth a moving force looks along its way.
constexpr std::int32_t kSuperGridRouteMargin = 125;
// An armour-heavy group looks farther ahead along its route.
constexpr std::int32_t kSuperGridArmourExtra = 1500;
// Raw values count 4096 to 1.0, so 410 is 0.1001, a hair above a tenth.
constexpr CPodFloat kSuperGridArmourShare = CPodFloat::FromRaw(410); // 0.1
constexpr std::int32_t kSuperGridCrewPerVehicle = 6;
constexpr CPodFloat kSuperGridAssaultShare = CPodFloat::FromRaw(3072); // 0.75

// Picks the branch Refresh takes. Types not listed, kCrossRiverAssault among them, are handled as
// standing tasks and measured around the force.
bool IsSuperGridMovingType(std::int32_t type)
{
    return type == TaskType::kMove || type == TaskType::kAssault || type == TaskType::kWithdraw;
}

// The distance to the nearest active side task and the nearest as it stood
// before the last closer one was found.
std::int32_t FindSuperGridPreviousObjective(const ScenSide& side, const FPPoint<std::int32_t>& location,
                                          FPDateTime now)
{
    // Both start at the "none" value. Distances of 5000, 3000 and 1000 in that order return 3000,
    // while a single active task, or one where the closest comes first, returns
    // kNoNearbyObjective.
    std::int32_t nearest = TaskEnemySuperGrids::kNoNearbyObjective;
    std::int32_t previous = TaskEnemySuperGrids::kNoNearbyObjective;
    // The minute of grace lets in a task about to begin: at 12:00 one starting at 12:01 counts and
    // one starting at 12:02 does not. A task ending exactly now still counts.
    const FPDateTime soon = now + FPDuration::FromMinutes(1);
    // The cast is there to call GetSideTasks on a const side; the loop itself just reads the
    // entries.
    for (const auto& entry : const_cast<ScenSide&>(side).GetSideTasks()) {
        const ScenTask* other = entry.Get();
        if (other == nullptr || other->GetEndTime() < now || other->GetStartTime() > soon)
            continue;
        const std::int32_t distance = location.DistanceTo(other->GetLocation());
        if (distance < nearest) {
            previous = nearest;
            nearest = distance;
        }
    }
    return previous;
}
} // namespace

// Keeps a plain pointer to the owner, which Refresh follows without a null test, so the owner must
// outlive this record. Nothing is collected until Refresh runs.
TaskEnemySuperGrids::TaskEnemySuperGrids(ScenTask& owner) : task(&owner)
{
    Clear();
}

void TaskEnemySuperGrids::Clear()
{
    alongRoute = false;
    reach = 0;
    cells.clear();
    computed = FPZeroDateTime;
}

std::int32_t TaskEnemySuperGrids::CapReachNearObjectives(std::int32_t wanted, std::int32_t previous)
{
    // With previous at 3000 and 2500 wanted, half is 1500, which is less than 2500, so the result
    // is 2000. As previous is at most 4000 here, its half never exceeds the 2000 floor; raising
    // kSuperGridNearObjective would let the half take effect.
    if (previous != kNoNearbyObjective && previous <= kSuperGridNearObjective && previous / 2 < wanted)
        return std::max(kSuperGridLeastCappedReach, previous / 2);
    return wanted;
}

void TaskEnemySuperGrids::Refresh()
{
    ScenTask& owner = *task;
    // Clearing before the checks means a task without a force or side ends with no cells and zero
    // reach instead of stale ones.
    Clear();
    ScenRealForce* force = owner.GetForce();
    ScenSide* side = force != nullptr ? force->GetSide() : nullptr;
    const ScenSideIntel* intel = force != nullptr ? force->GetSideIntel() : nullptr;
    if (force == nullptr || side == nullptr)
        return;
    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    const FPDateTime now = scenario != nullptr ? scenario->GetCurrentTime() : FPZeroDateTime;
    const std::int32_t type = owner.GetType();
    const ScenForceGroupValues* values = owner.GetForceGroupValues(false);
    ScenMissionPlan* plan = owner.GetMissionPlan();
    // Falls back to the owner itself, so mission is never null when it is dereferenced at the end.
    const ScenTask* mission = plan != nullptr && plan->GetMissionTask() != nullptr ? plan->GetMissionTask() : &owner;

    const std::int32_t wide = GetEngagementRangeForSize(*force, values);
    const std::int32_t close = GetContactRangeForSize(*force, values);
    // A task without a group measures the force alone.
    const std::int32_t footprint = values != nullptr ? GetGroupFootprintRadius(*values) : force->GetRadius();
    const FPPoint<std::int32_t> location = owner.GetLocation();
    const std::int32_t taskClass = owner.GetTaskClass();
    const FPPoint<std::int32_t> forceLocation = force->GetLocation();
    const ScenForceFormation* formation = owner.GetForceFormation();

    // Measured from the task's location, whereas the cells near a force are collected around the
    // force's own location.
    const std::int32_t previous = FindSuperGridPreviousObjective(*side, location, now);

    bool useWide = true;
    FPPoint<std::int32_t> missionLocation;
    bool waiting = false;
    if (force->FindMissionLocation(missionLocation, waiting, plan, nullptr, false, false) || IsSuperGridMovingType(type))
        useWide = false;

    // Only the routes of the planners' own mission tasks are followed, and
    // only while some of the route lies ahead of the force.
    FPRouteOutput route;
    if (owner.HasRoute() &&
        (taskClass == TaskClass::kDerivedMissionTask || taskClass == TaskClass::kTempMissionTask)) {
        FPRouteOutput ahead;
        // This first route serves purely as a test that something is left ahead of the force. The
        // route followed below is taken from the owner's route, and stays empty if the test fails,
        // which sends a moving task to the near collection.
        GetRouteAheadOfForce(ahead, owner);
        if (ahead.HasRoute())
            owner.GetRoute().GetRouteAhead(route, 0);
    }

    bool collectNear = true;
    if (!IsSuperGridMovingType(type)) {
        const std::int32_t base = formation != nullptr ? formation->GetRadius() : footprint;
        // A standing task adds its own radius to the wide range, for example 300 + 1500 = 1800,
        // and is not shortened by nearby objectives.
        reach = base + wide;
    } else {
        const std::int32_t base = formation != nullptr ? formation->GetForwardExtent() : footprint;
        const std::int32_t wanted = useWide ? wide : close;
        if (route.HasRoute()) {
            // The base is left out of the reach here because it goes into start and span instead;
            // without a route it is added to the reach directly.
            reach = CapReachNearObjectives(wanted, previous);
            const std::int32_t length = route.GetStepLength();
            std::int32_t start = 0;
            std::int32_t span = 0;
            if (type == TaskType::kAssault) {
                // An assault stops short of the route's end: length 3000 and reach 2000 give 3000
                // - 1500 = 1500. A route of 1000 gives -500, which the clamp below turns into 0.
                span = (CPodFloat(length) - kSuperGridAssaultShare * CPodFloat(reach)).ToInt();
            } else {
                start = base;
                if (base < reach)
                    start = std::min(reach, length);
                // With base 300, reach 2000 and length 5000, start is 2000 and span is the larger
                // of 2000 and 425, so 2000. With base 2500, start stays 2500 and span becomes
                // 2625.
                span = std::max(start, base + kSuperGridRouteMargin);
                // Testing personnel first avoids a division by zero. For 100 personnel, two
                // vehicles give 12/100 = 0.12 and earn the extra distance; one gives 0.06 and does
                // not.
                if (values != nullptr && values->personnel > 0 &&
                    CPodFloat::FromRatio(kSuperGridCrewPerVehicle * values->afvCount, values->personnel) >=
                        kSuperGridArmourShare)
                    span += kSuperGridArmourExtra;
            }
            // Keeps the span on the route. The inner max matters because std::clamp is undefined
            // when its upper bound lies below its lower one.
            span = std::clamp(span, 0, std::max(length, 0));
            if (intel != nullptr && span > 0) {
                const auto& points = route.GetPoints();
                const std::vector<FPPoint<std::int32_t>> path(points.begin(), points.end());
                intel->CollectEnemyCellsAlongPathFor(path, reach, cells, false, start, span, FPNullPoint, 0);
            }
            // Must come after the collection, which needs the reach without the span. A reach of
            // 2000 and a span of 1500 are recorded as 3500.
            reach += span;
            alongRoute = true;
            collectNear = false;
        } else {
            reach = CapReachNearObjectives(base + wanted, previous);
        }
    }
    // Without side intel the reach is still recorded, but no cells are gathered here.
    if (collectNear && intel != nullptr)
        intel->CollectCellsNearLayer16(GridLoc(forceLocation), reach, cells, false, false);

    // Works on the cells already gathered, so it has to follow both kinds of collection. Before
    // the scenario starts, or for a task without a group, nothing is added.
    if (scenario != nullptr && now >= scenario->GetStartTime())
        if (const ScenForceGroup* group = owner.GetForceGroup())
            AddTargetedEnemySuperGrids(*group, cells, *mission);
}
