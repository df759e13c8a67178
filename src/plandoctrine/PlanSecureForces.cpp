// Finishing a secured objective's plan: the priorities of the main body and
// of the Delay tasks, the core group shared between them, and each Delay
// task's delay line.

#include "plandoctrine/PlanSecure.h"

#include "allocation/AllocationCriterion.h"
#include "allocation/EstimateForceGroupMoveRate.h"
#include "allocation/GetFormationFrontageDepth.h"
#include "allocation/PlanTaskQueries.h"
#include "allocation/RouteParts.h"
#include "allocation/ScenAllocationStore.h"
#include "allocation/ScenFTTAllocationRequirement.h"
#include "allocation/ScenForcesToTasksAllocation.h"
#include "estab/EstabForce.h"
#include "forcegroups/ScenForceGroup.h"
#include "forcegroups/ScenForceGroupValues.h"
#include "forcegroups/ScenStrengthCounts.h"
#include "forces/ScenRealForce.h"
#include "intel/FPRouteOutput.h"
#include "intel/MapReachableSearch.h"
#include "intel/ScenRoute.h"
#include "map/MapTerrainTable.h"
#include "planning/ScenMissionPlan.h"
#include "plandoctrine/PlanDelay.h"
#include "plandoctrine/SecureBlockGroup.h"
#include "scenario/ScenScenario.h"
#include "scenario/ScenSide.h"
#include "tasks/ScenTask.h"
#include "tasks/TaskEnumerations.h"

#include <algorithm>
#include <utility>

namespace
{
constexpr std::int32_t kForcesStaticDefendRole = 20;
constexpr CPodFloat kForcesHighestPriority = CPodFloat(5);
constexpr CPodFloat kForcesLowestPriority = CPodFloat(0.25);
constexpr CPodFloat kForcesNearestFactor = CPodFloat(3);
constexpr CPodFloat kForcesFarthestFactor = CPodFloat(0.33);
// A forward step never asks more than this of the enemy's pace.
constexpr CPodFloat kForcesMostPaceRatio = CPodFloat(1.5);
// Spare time beyond which a forward step is not worked out: two months.
constexpr std::int32_t kForcesMostSpareMinutes = 60 * 24 * 60;

// Such tasks stand outside the blocking scheme: they get the lowest priority, are left out of the
// distance sum, receive no forces from the allocation and are not taken out of the core group.
bool ForcesIsDepotOrStatic(const ScenTask& task)
{
    const std::int32_t role = task.GetPlanTaskType();
    return role == PlanTaskType::kDepot || role == kForcesStaticDefendRole;
}

// The nearest location to the point that the movement type can reach from
// the start; false (the point unchanged) when none.
bool ForcesMoveToReachable(FPPoint<std::int32_t>& point, std::int32_t movementType,
                           const FPPoint<std::int32_t>& start)
{
    MapTerrainTable* terrain = ScenScenario::GetTerrainTable();
    if (terrain == nullptr)
        return false;
    // The search works on a copy, so a failed one cannot leave the caller's point half changed.
    FPPoint<std::int32_t> moved = point;
    ReachableLocationRequest request;
    request.start = start;
    if (!FindNearestReachableLocation(*terrain, moved, movementType, request))
        return false;
    point = moved;
    return true;
}
} // namespace

// Movement types not listed get 3 km/h. No case may return 0, because PlaceDelayPositions divides
// by this speed.
CPodFloat PlanSecure::GetEnemySpeedForMovementType(std::int32_t movementType)
{
    switch (movementType) {
    case 1:
        return CPodFloat(2);
    case 2:
    case 4:
    case 5:
        return CPodFloat(10);
    default:
        return CPodFloat(3);
    }
}

void PlanSecure::SetSecurePriorities(ScenMissionPlan& plan, CPodFloat reserveFraction)
{
    ScenTask* mission = plan.GetMissionTask();
    if (mission == nullptr)
        return;
    // A reserve of 0.25 gives 2.5; from 0.5 upward the priority stays at 5, which includes the
    // reserve of 1 set when no groups are sent.
    mission->SetPriority(std::min(kForcesHighestPriority, reserveFraction * 10));
    const FPPoint<std::int32_t> objective = mission->GetLocation();

    // At least 1, since the sum of distances is divided by it.
    const std::int32_t count = std::max(1, plan.CountActiveFirstExtraTasks());
    std::int64_t sum = 0;
    for (const CPodIDPtr<ScenTask>& entry : plan.GetFirstExtraTasks())
        if (const ScenTask* task = entry.Get(); task != nullptr && !ForcesIsDepotOrStatic(*task))
            sum += task->GetLocation().DistanceTo(objective);
    const std::int64_t mean = sum / count;

    for (const CPodIDPtr<ScenTask>& entry : plan.GetFirstExtraTasks()) {
        ScenTask* task = entry.Get();
        if (task == nullptr)
            continue;
        // The fixed value replaces whatever priority the task had, with no regard to distance.
        if (ForcesIsDepotOrStatic(*task)) {
            task->SetPriority(kForcesLowestPriority);
            continue;
        }
        const std::int64_t distance = task->GetLocation().DistanceTo(objective);
        CPodFloat factor = kForcesNearestFactor;
        // With a mean of 3000, a task at 1500 gets factor 2 and one at 6000 gets 0.5. At 1000 or
        // nearer the test fails and the factor stays 3, which also avoids dividing by a distance
        // of zero.
        if (distance != 0 && mean < distance * 3)
            factor = CPodFloat::FromRatio(static_cast<std::int32_t>(mean), static_cast<std::int32_t>(distance));
        Clamp(kForcesFarthestFactor, factor, kForcesNearestFactor);
        // This scales the priority the task already holds, for a Delay task the weight sum from
        // CreateBlockTask, so a second call on the same plan would apply the distance factor
        // twice.
        CPodFloat priority = task->GetPriority() * factor;
        Clamp(kForcesLowestPriority, priority, kForcesHighestPriority);
        task->SetPriority(priority);
    }
}

// Runs once the Delay tasks exist and before PlaceDelayPositions, which needs the forces given out
// here. It sets up one requirement per task with its enemy, criteria and power, lets the
// allocation share out the core group, then cuts the core group down to the main body.
void PlanSecure::AllocateSecureForces(ScenMissionPlan& plan, const GroupList& groups,
                                      const ScenStrengthCounts& objectiveEnemy)
{
    ScenRealForce* subject = plan.GetPlanSubject();
    ScenTask* mission = plan.GetMissionTask();
    ScenForceGroup* core = plan.GetCoreForceGroup();
    if (subject == nullptr || mission == nullptr || core == nullptr)
        return;
    // The allocation and its parts live in a store of their own for this
    // call, so the scenario's objects and their IDs stay as they were.
    ScenAllocationStore store;
    ScenForcesToTasksAllocation* allocation = store.Create<ScenForcesToTasksAllocation>();
    if (allocation == nullptr)
        return;
    allocation->SetSide(subject->GetSide());
    allocation->SetMissionTask(mission);
    // The main body starts empty like the Delay tasks' groups, so that it ends with only what the
    // allocation gives it.
    if (ScenForceGroup* own = mission->GetForceGroup())
        own->Clear();
    allocation->AddTask(mission);
    for (const CPodIDPtr<ScenTask>& entry : plan.GetFirstExtraTasks())
        if (ScenTask* task = entry.Get(); task != nullptr && !ForcesIsDepotOrStatic(*task))
            allocation->AddTask(task);
    allocation->SetResourceGroup(core);
    allocation->Initialise(nullptr);

    const ScenForceGroupValues* values = core->GetValues(false);
    // Without values the strength is 0 and every requirement falls back to the minimum power of 1.
    const CPodFloat strength = values != nullptr ? values->combatPower : CPodFloat();
    for (ScenFTTAllocationRequirement* requirement : allocation->GetTaskRequirements()) {
        ScenTask* task = requirement != nullptr ? requirement->GetTask() : nullptr;
        if (task == nullptr)
            continue;
        const bool delay = task->GetType() == TaskType::kDelay;
        if (delay) {
            // The group whose task it is; with several, the last one.
            ScenStrengthCounts faced;
            for (const std::unique_ptr<SecureBlockGroup>& group : groups)
                if (group->task == task)
                    group->GetEnemyCounts(faced);
            requirement->SetEnemyStrength(faced);
        } else {
            // The main body faces the enemy at the objective, including what AssessThreat added to
            // it from dropped threats.
            requirement->SetEnemyStrength(objectiveEnemy);
        }
        if (PlanDoctrine* doctrine = GetDoctrineForTask(*task)) {
            // The task's own doctrine adds to a copy of the criteria the requirement already has,
            // and the finished list is put back in one go.
            std::vector<AllocationCriterion> criteria = requirement->GetCriteria();
            doctrine->AddAllocationCriteria(criteria, 0);
            if (delay) {
                // These follow the doctrine's criteria so that they have the last word for a
                // blocking group: line units are wanted, while base and commander are kept out of
                // it.
                SetAllocationCriterion(criteria, AllocationCriterion::kCodeLine, AllocationCriterion::kWanted);
                SetAllocationCriterion(criteria, AllocationCriterion::kCodeBase, AllocationCriterion::kExcluded);
                SetAllocationCriterion(criteria, AllocationCriterion::kCodeCommander, AllocationCriterion::kExcluded);
            } else if (task->IsMissionTask()) {
                // The commander is wanted with the main body, the counterpart of his exclusion
                // from the Delay tasks.
                SetAllocationCriterion(criteria, AllocationCriterion::kCodeCommander, AllocationCriterion::kWanted);
            }
            requirement->SetCriteria(std::move(criteria));
        }
        // The task's need is taken as a part of the core group's combat power: 400 with a need of
        // 0.25 asks for 100. A product below 1 is raised to 1.
        requirement->SetRequiredPower(std::max(CPodFloat(1), strength * requirement->GetNeed()));
    }

    allocation->Run(true);
    // Forces that the run left without a task are dealt with before the core group is changed
    // below.
    if (allocation->GetFreeCount() != 0)
        allocation->DisposeLeftovers(mission->GetEndTime(), subject, &plan);

    bool removed = false;
    for (const CPodIDPtr<ScenTask>& entry : plan.GetFirstExtraTasks()) {
        const ScenTask* task = entry.Get();
        // A task without a force got nothing from the allocation, so there is nothing of it to
        // take out of the core group.
        if (task == nullptr || task->GetForce() == nullptr || ForcesIsDepotOrStatic(*task))
            continue;
        if (const ScenForceGroup* own = task->GetForceGroup()) {
            core->RemoveGroup(*own);
            removed = true;
        }
    }
    // Once blocking forces have left it, the core group is overwritten with the main body's own
    // group. If none left, it stays as it was.
    if (removed)
        if (const ScenForceGroup* mainBody = mission->GetForceGroup())
            mainBody->CopyTo(*core);
    // Deleted while the store that created it still exists; the store itself ends with the
    // function.
    allocation->Delete();
}

// Needs the forces from AllocateSecureForces and the enemy's route that CreateBlockTask put on
// each task. As that route is replaced by the delay line, the method is meant for one pass over a
// plan.
void PlanSecure::PlaceDelayPositions(ScenMissionPlan& plan)
{
    ScenRealForce* subject = plan.GetPlanSubject();
    const ScenTask* mission = plan.GetMissionTask();
    const ScenSide* side = subject != nullptr ? subject->GetSide() : nullptr;
    if (side == nullptr || mission == nullptr)
        return;
    const FPPoint<std::int32_t> objective = mission->GetLocation();
    const ScenTask* objectiveTask = plan.GetObjectiveTask();
    // The same radius BuildBlockGroups uses for the objective, so both agree on what counts as
    // being at it.
    const std::int32_t holdRadius =
        std::max(GridLoc::GetHalfDiagonal(), objectiveTask != nullptr ? objectiveTask->GetFrontage() / 2 : 0);
    const MapTerrainTable* terrain = ScenScenario::GetTerrainTable();
    std::int32_t cellStep = terrain != nullptr ? terrain->GetAverageCellStep() : 0;
    // A positive step is required, because the forward distance is divided by it below.
    if (cellStep <= 0)
        cellStep = GetTerrainCellSize();

    for (const CPodIDPtr<ScenTask>& entry : plan.GetFirstExtraTasks()) {
        ScenTask* task = entry.Get();
        if (task == nullptr || task->GetType() != TaskType::kDelay)
            continue;
        ScenForceGroup* group = task->GetForceGroup();
        const ScenRealForce* head = task->GetForce();
        const ScenForceGroupValues* values = task->GetForceGroupValues(false);
        // Kept as a separate copy, since SetRoute further down overwrites the task's own route.
        const FPRouteOutput route = std::as_const(task->GetRoute()).GetRoute();
        // With no force, no values or no route there is no line to work out; the task is just
        // located at the objective and its route left alone.
        if (group == nullptr || head == nullptr || values == nullptr || !route.HasRoute()) {
            task->SetLocation(objective);
            continue;
        }
        // Read before the task's location is moved to the objective at the end; this is the place
        // SplitBlockGroups or the lone threat's blocking point gave it.
        const FPPoint<std::int32_t> location = task->GetLocation();
        const std::int32_t movementType = values->GetMovementType();
        const std::int32_t routeType = route.GetMiddleLegMovementKind();
        const CPodFloat enemySpeed = GetEnemySpeedForMovementType(routeType);
        const CPodFloat rate = EstimateForceGroupMoveRate(*values, CPodFloat(1), 1, 1, FPDateTime(), FPDateTime());
        const std::int32_t radius = GetGroupFootprintRadius(*values);
        // Three times the slowest member's reaction: getting the group out
        // of where it stands, moving it off and setting it up again.
        const FPDuration prep = values->longestDelay * CPodFloat(3);

        const std::int32_t nearestOwn = route.FindNearestPoint(location);
        const std::int32_t controlled = FindRoutePointByControl(*side, route, holdRadius);
        const std::int32_t nearestHead = route.FindNearestPoint(head->GetLocation());
        // Higher indices lie nearer the objective, so the max picks the more cautious of two
        // points: the one nearest the head force and the one found by control of the route.
        const std::int32_t index = std::max(nearestHead, controlled);
        // At the enemy's own start, or with no point found, there is no stretch of route to time,
        // so the route stays uncut.
        if (index <= 0) {
            task->SetRoute(route);
            task->SetLocation(objective);
            continue;
        }

        FPPoint<std::int32_t> position = route.GetPoints()[static_cast<std::size_t>(index)];
        // Falling back to the objective makes the test on the hold radius below choose the task's
        // earlier location as the line's start.
        if (!ForcesMoveToReachable(position, movementType, objective))
            position = objective;
        const FPDuration travel = EstimateMoveDuration(*values, 1, head->GetLocation().DistanceTo(position));
        FPRouteOutput approach;
        EvaluateRoutePartForMovementType(route, approach, 0, index, routeType);
        // The enemy's time covers only the stretch from the start of the route to the chosen
        // point. It is compared with the group's travel and preparation to see what time is left
        // over.
        const FPDuration enemyTime = approach.GetUnweightedTravelTime(enemySpeed);

        // A group that cannot move has no time to spare for a step forward.
        if (enemyTime.GetMinutes() > (travel + prep).GetMinutes() && rate > CPodFloat()) {
            // The cap is applied while the value is still unsigned, so that the cast to a signed
            // count fits.
            const std::int32_t spareMinutes = static_cast<std::int32_t>(std::min<std::uint32_t>(
                (enemyTime - (travel + prep)).GetMinutes(), kForcesMostSpareMinutes));
            const CPodFloat spare(spareMinutes);
            // Above 1 when the group is faster than the enemy, so a quick group may go farther
            // forward: 12 km/h against 10 gives 1.2, 20 against 10 is held at 1.5.
            const CPodFloat pace = std::min(kForcesMostPaceRatio, rate / enemySpeed);
            // The minutes the group needs to cover its own radius.
            const std::int32_t radiusMinutes =
                static_cast<std::int32_t>((std::int64_t{60} * radius * CPodFloat::kOne) / (std::int64_t{rate.GetRaw()} * 1000));
            // Half the spare time weighted by pace, and at most three quarters of it. With 192
            // spare minutes and both sides at 10 km/h, that is 96 minutes, under the limit of 144.
            CPodFloat forward = std::min(spare / CPodFloat(2) * pace, spare * CPodFloat(0.75));
            // The group's own radius costs time as well: 1000 metres at 10 km/h take 6 minutes,
            // which leaves 90 of the 96. If the radius uses it all up, there is no step forward.
            if (forward > CPodFloat(radiusMinutes)) {
                forward -= CPodFloat(radiusMinutes);
                // Cut to whole kilometres before becoming metres: 90 minutes at 10 km/h give
                // 15000. Less than one kilometre gives 0, and the position stays.
                const std::int32_t distance = (forward / CPodFloat(60) * rate).ToInt() * 1000;
                if (distance > 0) {
                    // Rounded to the nearest number of cells, but at least one: 15000 metres with
                    // a step of 500 are 30 cells.
                    const std::int32_t steps = std::max(1, (cellStep / 2 + distance) / cellStep);
                    // Subtracting moves toward the enemy; the max stops the group from going out
                    // beyond the place it was first given.
                    const std::int32_t j = std::max(nearestOwn, index - steps);
                    FPPoint<std::int32_t> further = route.GetPoints()[static_cast<std::size_t>(j)];
                    // The farther point must be reachable from the position already found; if not,
                    // that position is kept.
                    if (ForcesMoveToReachable(further, movementType, position))
                        position = further;
                }
            }
        }

        FPPoint<std::int32_t> lineStart = position;
        // A line starting at or within the hold radius would leave no depth to delay in, so it
        // starts at the task's earlier location instead.
        if (position == objective || !position.IsFartherThan(objective, holdRadius)) {
            lineStart = location;
            task->SetMoveRate(0);
        }
        FPRouteOutput line;
        const EstabForce* estab = head->GetEstab();
        PlanDoctrine* doctrine = estab != nullptr ? GetDoctrineForForce(TaskType::kDelay, *estab) : nullptr;
        // The cast yields null both for a missing doctrine and for one of another kind, so the one
        // test below covers both and the shared PlanDelay steps in.
        const auto* delay = dynamic_cast<const PlanDelay*>(doctrine);
        if (delay == nullptr)
            delay = PlanDelay::GetInstance();
        delay->CutRouteAtPoint(group, route, line, lineStart);
        task->SetRoute(line);
        // The route now carries the delay line, while the location names its end, the place being
        // protected.
        task->SetLocation(objective);
    }
}
