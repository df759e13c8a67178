// Which units of an attacking force march to the forming-up point on their
// own, and the tasks such independent groups are given.

#include "plandoctrine/PlanDoctrine.h"

#include "allocation/GetFormationFrontageDepth.h"
#include "allocation/PrepareRouteSearch.h"
#include "estab/EstabForce.h"
#include "forcegroups/ScenForceGroup.h"
#include "forcegroups/ScenForceGroupValues.h"
#include "forcegroups/ScenForceNode.h"
#include "forces/ScenRealForce.h"
#include "foundation/Random.h"
#include "intel/FPRouteInput.h"
#include "intel/FPRouteOutput.h"
#include "intel/MapRouteFinder.h"
#include "intel/ScenRoute.h"
#include "map/MapTerrainTable.h"
#include "plandoctrine/PlanAttack.h"
#include "planning/ScenMissionPlan.h"
#include "planning/ScenPlanScheduling.h"
#include "scenario/ScenCommander.h"
#include "scenario/ScenScenario.h"
#include "tasks/ScenTask.h"
#include "tasks/TaskDoctrine.h"
#include "tasks/TaskEnumerations.h"

#include <algorithm>
#include <utility>

namespace
{
using Point = FPPoint<std::int32_t>;

constexpr std::int32_t kSplitSearchOption = 5;
constexpr std::int32_t kSplitRoadColumn = 1;
constexpr std::int32_t kSplitWheeled = 5;
// The least radius around the head, in cells. Twice this is the most it can be; wheeled groups use
// the larger count below.
constexpr std::int32_t kSplitLowerBoundCells = 10;
constexpr std::int32_t kSplitWheeledLowerBoundCells = 20;
constexpr std::int32_t kSplitKeptFromObjective = 500;
// Start value for the nearest-unit search, so a unit at this distance or farther is not kept.
constexpr std::int32_t kSplitNoneNearer = 999999;
constexpr std::int32_t kSplitRouteAheadPoint = 20;
constexpr std::int32_t kSplitOnRouteCells = 5;
constexpr std::int32_t kSplitBehind = 3;
constexpr CPodFloat kSplitLowRatio = CPodFloat(0.5);
constexpr CPodFloat kSplitMergeShare = CPodFloat(0.75);
constexpr std::int32_t kIndependentRoleAdvance = 1;
constexpr std::int32_t kIndependentRoleAdvanceAlone = 7;
constexpr std::int32_t kIndependentRoleDefendAtFup = 36;
constexpr std::int32_t kIndependentTimingMode = 2;

// A route for the group between two points, searched as every search of the
// split is; whether one was found.
bool SplitFindRoute(ScenForceGroup& group, const Point& from, const Point& to, CPodFloat riskWeight,
                    FPRouteOutput& route, FPRouteInput& request)
{
    MapTerrainTable* terrain = ScenScenario::GetTerrainTable();
    if (terrain == nullptr)
        return false;
    RouteSearchSettings settings;
    settings.threatDivisor = riskWeight;
    settings.searchOption = kSplitSearchOption;
    // The request is the caller's, so it can be read after the search: the split takes the threat
    // penalty factor from it.
    PrepareRouteSearch(request, &group, from, to, settings);
    route.Reset();
    // The finder's own success is not enough; the route must also hold something to march along.
    return MapRouteFinder(*terrain).FindRoute(MapRouteFinder::kModeAStar, request, route) && route.HasRoute();
}

std::int32_t SplitScaleWhole(std::int32_t n, CPodFloat f)
{
    // The product is taken in 64 bits, where two 32-bit factors cannot overflow, and the shift
    // drops the fraction: 333 at 0.75 is 249.75 and gives 249.
    return static_cast<std::int32_t>((static_cast<std::int64_t>(n) * f.GetRaw()) >> CPodFloat::kFractionBits);
}

// The smaller formation first (the larger size class), then the lower head
// ID: the groups are no database objects, so their heads break the ties.
bool SplitSmallerFirst(const std::unique_ptr<ScenForceGroup>& a, const std::unique_ptr<ScenForceGroup>& b)
{
    const ScenRealForce* headA = a->GetHead();
    const ScenRealForce* headB = b->GetHead();
    // A group without a head or an establishment counts as size 0 and sorts behind those with a
    // larger size class.
    const std::int32_t sizeA = headA != nullptr && headA->GetEstab() != nullptr ? headA->GetEstab()->GetSize() : 0;
    const std::int32_t sizeB = headB != nullptr && headB->GetEstab() != nullptr ? headB->GetEstab()->GetSize() : 0;
    if (sizeA != sizeB)
        return sizeA > sizeB;
    return a->GetForceID() < b->GetForceID();
}
} // namespace

// The ratio is the march to the head over the march to the objective, so the chance grows as
// joining the head becomes the longer way. From 1 up the ratio is used as it is; below 1 it is
// interpolated. At 1.2, with a threat factor of 1 and the lowest aggression multiplier, 0.75, the
// chance is 0.9. It is not capped and can exceed 1, which suits the comparison with a random draw.
CPodFloat PlanDoctrine::GetIndependentSplitChance(CPodFloat ratio, CPodFloat threatFactor, CPodFloat aggression)
{
    CPodFloat base = ratio;
    if (ratio < kSplitLowRatio)
        base = CPodFloatLerp(ratio, CPodFloat(), CPodFloat(0.25), 0);
    else if (ratio < CPodFloat(1))
        base = CPodFloatLerp(ratio, CPodFloat(0.25), CPodFloat(1), 0);
    return base * threatFactor * CPodFloatLerp(aggression, CPodFloat(0.75), CPodFloat(1.25), 0);
}

// Decides for each line or headquarters unit under the attack's head whether it marches alone,
// takes those that do out of the tasks' groups, then merges groups that stand close together. The
// first task must be the attack, since its group, place, formation and route set the measures. The
// caller owns the groups. The result is true if the list ends up with something in it, including
// groups it held on entry.
bool PlanDoctrine::SplitIndependentGroups(ScenMissionPlan& plan, const std::vector<ScenTask*>& tasks,
                                          const ScenForceGroupValues& attackValues,
                                          std::vector<std::unique_ptr<ScenForceGroup>>& independentGroups,
                                          const FPRouteOutput* route)
{
    ScenTask* attack = tasks.empty() ? nullptr : tasks.front();
    ScenForceGroup* attackGroup = attack != nullptr ? attack->GetForceGroup() : nullptr;
    ScenRealForce* head = attackGroup != nullptr ? attackGroup->GetHead() : nullptr;
    const MapTerrainTable* terrain = ScenScenario::GetTerrainTable();
    const ScenTask* mission = plan.GetMissionTask();
    // The head is reached through the attack and its group, so this one test covers all three. The
    // mission may still be null and is checked where it is used.
    if (head == nullptr || terrain == nullptr)
        return !independentGroups.empty();
    const Point headLocation = head->GetLocation();
    const Point objective = attack->GetLocation();
    // At least 1, so that the bound and the radius built on it cannot be 0.
    const std::int32_t cellStep = std::max(1, terrain->GetAverageCellStep());
    const bool exact = mission != nullptr && mission->GetFormationFlag();
    const std::int32_t formationType = attack->GetFormationType();
    std::int32_t frontage = 0;
    std::int32_t depth = 0;
    GetFormationFrontageDepth(frontage, depth, formationType, attackValues.personnel, exact);
    if (formationType == kSplitRoadColumn)
        frontage = 20;
    const std::int32_t bound =
        cellStep * (attackValues.GetMovementType() == kSplitWheeled ? kSplitWheeledLowerBoundCells
                                                                      : kSplitLowerBoundCells);
    // The radius is half the larger dimension, held between one and two bounds. With a cell step
    // of 100 a group not on wheels has a bound of 1000, so a frontage of 3000 gives 1500; on
    // wheels the bound is 2000 and the same frontage is raised to it.
    const std::int32_t radius = std::clamp(std::max(frontage / 2, depth / 2), bound, 2 * bound);
    const ScenCommander* commander = head->GetCommander();
    const CPodFloat aggressionRating = commander != nullptr ? commander->GetAggression() : CPodFloat();
    FPRouteOutput attackRoute;
    // A route from the caller spares the attack a route update. Either way it is copied, so the
    // tests below work on a fixed path.
    if (route != nullptr && route->HasRoute()) {
        attackRoute = *route;
    } else {
        attack->UpdateRoute(false);
        attackRoute = attack->GetRoute().GetRoute();
    }
    const CPodFloat riskWeight = attack->GetThreatWeight(attack->GetRouteType());

    // The units are listed first because the loop below removes groups from the attack's force
    // group, which must not change while its children are being walked.
    std::vector<ScenRealForce*> subordinates;
    attackGroup->ForEachChild([&subordinates](const ScenForceNode& child) {
        if (ScenRealForce* force = child.GetForce())
            subordinates.push_back(force);
    });
    const auto roleOf = [](const ScenRealForce* force) {
        return force->GetEstab() != nullptr ? force->GetEstab()->GetRole() : -1;
    };
    const auto marches = [&roleOf](const ScenRealForce* force) {
        const std::int32_t role = roleOf(force);
        return role == kEstabRoleLine || role == kEstabRoleHQ;
    };

    // A headquarters keeps its nearest fighting unit that is not already at
    // the objective.
    const ScenRealForce* kept = nullptr;
    if (roleOf(head) == kEstabRoleHQ) {
        std::int32_t best = kSplitNoneNearer;
        for (const ScenRealForce* unit : subordinates) {
            const std::int32_t distance = unit->GetLocation().DistanceTo(headLocation);
            // The comparison is strict, so of two units equally near the first listed is kept. A
            // unit within 500 of the objective is passed over.
            if (marches(unit) && distance < best &&
                unit->GetLocation().DistanceTo(objective) > kSplitKeptFromObjective) {
                best = distance;
                kept = unit;
            }
        }
    }

    // The direction of the attack: along the route still ahead, else the
    // head's facing.
    CPodFloat direction = head->GetFacing();
    {
        FPRouteOutput ahead;
        attack->GetRoute().GetRouteAhead(ahead, 0);
        if (ahead.HasRoute()) {
            // The point with index 20 gives a steadier direction than the next step would. On a
            // shorter route the last point serves: with 8 points, index 7.
            const Point point = ahead.GetPoints()[static_cast<std::size_t>(
                std::min(kSplitRouteAheadPoint, ahead.GetPointCount() - 1))];
            // A point at the head's own place has no bearing, so the facing stands.
            if (point != headLocation)
                direction = headLocation.BearingTo(point);
        }
    }

    for (ScenRealForce* unit : subordinates) {
        // A unit on the head's own spot has no march to make and stays with it.
        if (unit == kept || !marches(unit) || unit->GetLocation() == headLocation)
            continue;
        const Point location = unit->GetLocation();
        auto group = std::make_unique<ScenForceGroup>();
        // The unit gets a trial group of its own for the route searches. It goes into the result
        // if the unit proves independent; otherwise it is destroyed at the end of this pass.
        attackGroup->ExtractSubGroup(unit, *group);
        group->GetValues(true);

        bool independent = false;
        FPRouteOutput toHead;
        FPRouteInput toHeadRequest;
        // The tests run from the firmest reason to the weakest and the first that fits decides, so
        // their order is part of the rule. A unit with no way to the head cannot join it and goes
        // alone.
        if (!SplitFindRoute(*group, location, headLocation, riskWeight, toHead, toHeadRequest)) {
            independent = true;
        } else {
            const std::int32_t toHeadLength = toHead.GetStepLength();
            // The unit's bearing from the head is taken relative to the attack's direction, so the
            // quadrant says where it stands as seen along the advance.
            const std::int32_t quadrant = TaskDoctrine::BearingToQuadrant(headLocation.BearingTo(location) - direction);
            if (IsWithinCloseRange(location, objective, attackValues.personnel, false)) {
                // This comes before the test against the attack's route, so a unit close to the
                // objective goes alone even if it stands on that route.
                independent = true;
            } else if (attackRoute.HasRoute() && attackRoute.PassesWithin(location, kSplitOnRouteCells * cellStep)) {
                // The attack passes within five cell steps of the unit, 500 with a step of 100, so
                // it can be picked up on the way.
                independent = false;
            } else if (toHeadLength < 2 * radius && quadrant == kSplitBehind) {
                // From behind, a march of less than twice the radius still lets the unit follow
                // the head.
                independent = false;
            } else if (CPodFloat(toHeadLength) <= CPodFloat(radius) * CPodFloat(0.75)) {
                independent = false;
            } else if (toHeadLength > 2 * radius) {
                // With a radius of 1000, a march of 750 or less joins the head and one above 2000
                // goes alone. What lies between is left to the random choice below.
                independent = true;
            } else {
                FPRouteOutput toObjective;
                FPRouteInput toObjectiveRequest;
                if (!SplitFindRoute(*group, location, objective, riskWeight, toObjective, toObjectiveRequest)) {
                    independent = true;
                } else {
                    // At least 1, so that a unit already at the objective does not cause a
                    // division by zero.
                    const std::int32_t toObjectiveLength = std::max(1, toObjective.GetStepLength());
                    // With 1500 to the head and 1000 to the objective the ratio is 1.5, which
                    // favours going alone.
                    const CPodFloat ratio = CPodFloat(toHeadLength) / CPodFloat(toObjectiveLength);
                    const CPodFloat threat =
                        toObjectiveRequest.GetThreatPenaltyFactor(toObjective.GetMaxThreat(), false);
                    // The one random decision in the chain; units settled by an earlier test use
                    // up no random number.
                    independent = Random() < GetIndependentSplitChance(ratio, threat, aggressionRating);
                }
            }
        }
        if (!independent)
            continue;
        // The unit has to leave the group of each task passed in, not just the attack's, or it
        // would be counted both there and in its own group.
        for (ScenTask* task : tasks)
            if (task != nullptr && task->GetForceGroup() != nullptr)
                task->GetForceGroup()->RemoveGroup(*group);
        independentGroups.push_back(std::move(group));
    }

    // Groups standing close together go as one: each group in turn takes
    // in every other that is at its head or a short march from it.
    if (independentGroups.size() > 1) {
        std::stable_sort(independentGroups.begin(), independentGroups.end(), SplitSmallerFirst);
        for (std::size_t i = 0; i < independentGroups.size(); ++i) {
            // Starts at 0 and not after i, so a group can also take in ones that sort before it.
            std::size_t j = 0;
            while (j < independentGroups.size()) {
                if (j == i) {
                    ++j;
                    continue;
                }
                ScenForceGroup& into = *independentGroups[i];
                const ScenRealForce* headI = into.GetHead();
                const ScenRealForce* headJ = independentGroups[j]->GetHead();
                bool merge = false;
                if (headI != nullptr && headJ != nullptr) {
                    // The values are asked for again on each comparison because a merge adds men,
                    // which can change the frontage and depth and so the merging distance.
                    const ScenForceGroupValues* valuesI = into.GetValues(true);
                    std::int32_t groupFrontage = 0;
                    std::int32_t groupDepth = 0;
                    GetFormationFrontageDepth(groupFrontage, groupDepth, formationType,
                                              valuesI != nullptr ? valuesI->personnel : 0, exact);
                    // Three quarters of the larger dimension: 800 by 400 gives 600, and a march of
                    // 599 merges while one of 600 does not.
                    const std::int32_t mergeDistance =
                        SplitScaleWhole(std::max(groupFrontage, groupDepth), kSplitMergeShare);
                    // Groups whose heads share a place need no route search.
                    if (headJ->GetLocation() == headI->GetLocation()) {
                        merge = true;
                    } else {
                        FPRouteOutput between;
                        FPRouteInput request;
                        merge = SplitFindRoute(*independentGroups[j], headJ->GetLocation(), headI->GetLocation(),
                                               riskWeight, between, request) &&
                                between.GetStepLength() < mergeDistance;
                    }
                }
                if (!merge) {
                    ++j;
                    continue;
                }
                into.AddGroup(*independentGroups[j]);
                // After the erase the next group has slid into slot j, so j is not advanced.
                independentGroups.erase(independentGroups.begin() + static_cast<std::ptrdiff_t>(j));
                // Erasing an earlier slot moves the group being built down by one. With i at 2 and
                // j at 0, it is now in slot 1; without the step the next comparison would use the
                // wrong group.
                if (j < i)
                    --i;
            }
        }
    }
    return !independentGroups.empty();
}

// First settles one base task, type, start and end that the groups share, then creates a task for
// each group that has a head, links it to its neighbours and gives it its role. The groups are
// copied into the tasks and stay with the caller. With a base task given, its place and times are
// used; otherwise they come from the objective or the mission.
void PlanDoctrine::CreateIndependentGroupTasks(ScenMissionPlan& plan,
                                               const std::vector<std::unique_ptr<ScenForceGroup>>& groups,
                                               const std::vector<ScenTask*>& predecessors,
                                               const std::vector<ScenTask*>& followers, std::int32_t taskType,
                                               ScenTask* baseTask, FPDateTime endTime)
{
    ScenTask* objective = plan.GetObjectiveTask();
    ScenTask* mission = plan.GetMissionTask();
    const MapTerrainTable* terrain = ScenScenario::GetTerrainTable();
    if (objective == nullptr || mission == nullptr)
        return;
    ScenTask* base = nullptr;
    std::int32_t type = objective->GetType();
    FPDateTime end;
    FPDateTime start;
    if (baseTask != nullptr) {
        base = baseTask;
        end = base->GetEndTime();
        // The start is held to the end at the latest, so the span cannot turn negative. The other
        // branches keep the same rule.
        start = std::min(end, base->GetStartTime());
    } else {
        base = objective;
        const std::int32_t objectiveType = objective->GetType();
        const bool holding = objectiveType == TaskType::kSecure || objectiveType == TaskType::kExit ||
                             objectiveType == TaskType::kSecureCrossing ||
                             objectiveType == TaskType::kDenyCrossing || objectiveType == TaskType::kDelay;
        // When the mission is a move, an objective of one of these types is not copied: the groups
        // defend at the mission's place instead.
        if (holding && mission->GetType() == TaskType::kMove) {
            base = mission;
            type = TaskType::kDefend;
        }
        end = mission->GetEndTime();
        start = std::min(end, mission->GetStartTime());
    }
    // kMissionTaskType is the caller's way of leaving the type as worked out above; another value
    // overrides it.
    if (taskType != kMissionTaskType)
        type = taskType;
    // A set end time replaces the one found above, and the start is then taken from the mission
    // even if a base task was given.
    if (endTime.IsSet()) {
        end = endTime;
        start = std::min(end, mission->GetStartTime());
    }
    const Point location = base->GetLocation();
    const std::int32_t diagonal = terrain != nullptr ? terrain->GetDiagonalCellStep() : 0;

    for (const std::unique_ptr<ScenForceGroup>& group : groups) {
        ScenRealForce* unit = group != nullptr ? group->GetHead() : nullptr;
        // An empty group gets no task, and the remaining groups are still handled.
        if (unit == nullptr)
            continue;
        const Point position = unit->GetLocation();
        // The subject's staff gives the group its task.
        ScenRealForce* subject = plan.GetPlanSubject();
        ScenTask* task = subject != nullptr
                             ? subject->GetPlanScheduling().CreateTask(unit, type, &plan, TaskClass::kPlanTask)
                             : nullptr;
        if (task == nullptr)
            continue;
        task->SetStatus(TaskStatus::kFuture);
        plan.AddPlanTask(task);
        if (task->GetForceGroup() != nullptr)
            group->CopyTo(*task->GetForceGroup());
        task->SetLocation(location);
        task->SetStartTimeAfter(start);
        task->SetEndTimeAfter(end);
        task->SetHHourClamped(start);
        task->EstimateTiming(base, kIndependentTimingMode, nullptr);
        task->CopyThresholdsFrom(*base, false);
        task->SetPriority(base->GetPriority());
        task->CopyFormationFrom(*base, true, true, nullptr, nullptr);
        if (!predecessors.empty()) {
            // The order is recorded from both ends: on this task and on its predecessors. The
            // followers below are linked the same way.
            task->AddPrecedingTasks(predecessors);
            task->AddAsFollowingOf(predecessors);
        }
        if (!followers.empty()) {
            task->AddFollowingTasks(followers);
            task->AddAsPrecedingOf(followers);
        }
        if (type == TaskType::kDelay) {
            // The objective's route is brought up to date before it is copied, so the delaying
            // group falls back along the current one.
            objective->UpdateRoute(false);
            task->GetRoute().SetRoute(objective->GetRoute().GetRoute());
        }
        if (base->GetPlanTaskType() == kIndependentRoleAdvance) {
            // More than one diagonal cell step from the place, the group has an advance to make
            // and the attack doctrine plans it. Nearer than that it has as good as arrived.
            if (!position.IsWithinDistance(location, diagonal)) {
                task->SetPlanTaskType(kIndependentRoleAdvanceAlone);
                if (const EstabForce* estab = plan.GetPlanSubject() != nullptr
                                                  ? plan.GetPlanSubject()->GetEstab()
                                                  : nullptr)
                    if (auto* attack = dynamic_cast<PlanAttack*>(GetDoctrineForForce(TaskType::kAttack, *estab)))
                        attack->PlanIndependentAdvance(plan, *task);
            } else {
                // This replaces the type the task was created with, as there is no march left to
                // make.
                task->SetType(TaskType::kDefend);
                task->SetPlanTaskType(kIndependentRoleDefendAtFup);
            }
        }
    }
}
