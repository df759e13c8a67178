// The pace of a mission: how much rest its forces can afford and still meet
// the deadline of the side's objective, worked out along the chain of
// missions that follow it and written into the plan's tasks.

#include "planning/ScenMissionPlan.h"

#include "allocation/EstimateForceGroupMoveRate.h"
#include "allocation/OperationTiming.h"
#include "estab/EstabFormationEffects.h"
#include "forcegroups/ScenForceFormation.h"
#include "forcegroups/ScenForceGroup.h"
#include "forcegroups/ScenForceGroupValues.h"
#include "forcegroups/ScenFormationSubGroup.h"
#include "forces/ScenRealForce.h"
#include "foundation/Random.h"
#include "intel/FPRouteOutput.h"
#include "intel/RouteAlongWaypoints.h"
#include "plandoctrine/PlanDoctrine.h"
#include "planning/MissionDoctrineLookup.h"
#include "planning/ScenPlanRoles.h"
#include "scenario/ScenScenario.h"
#include "scenario/ScenSide.h"
#include "scenario/ScenVictoryCondition.h"
#include "supply/ScenDailySupplyPriority.h"
#include "tasks/ScenTask.h"
#include "tasks/TaskDoctrine.h"
#include "tasks/TaskEnumerations.h"

#include <algorithm>
#include <vector>

namespace
{
constexpr std::int32_t kPaceNone = 0;
constexpr std::int32_t kPaceHurried = 1;
constexpr std::int32_t kPaceSteady = 2;
constexpr std::int32_t kPaceRested = 3;
// A pace change runs deeper than timing for whoever holds the task as a
// boss task.
constexpr std::int32_t kPaceChangeLevel = 3;
constexpr std::int32_t kPaceSideTaskClass = 4;
// The force ratio at which an objective counts as secured.
constexpr CPodFloat kPaceSecuredRatio = CPodFloat::FromRaw(40960);
constexpr std::int32_t kPaceFarEnemy = 3000;
constexpr std::int32_t kPaceNearEnemy = 500;
constexpr CPodFloat kPaceTiredFatigue = CPodFloat::FromRaw(2048);
// The formation whose size tells when a group has arrived: a Vee.
constexpr std::int32_t kPaceArrivalFormation = 8;
constexpr CPodFloat kPaceArrivalShare = CPodFloat::FromRaw(3277);
// A move whose mission task lies this close to its target is timed by the
// plan's own route.
constexpr std::int32_t kPaceMoveNear = 500;
constexpr std::int32_t kPaceMoveType = 0;
constexpr std::int32_t kPaceBlankType = 26;
constexpr std::int32_t kPaceConstructBridgeType = 22;
// Work goes at this share of the day's rate in the dark.
constexpr CPodFloat kPaceNightRate = CPodFloat::FromRaw(1638);
constexpr FPDuration kPaceOneDay = FPDuration::FromMinutes(1440);
// The route's crossing search: the variant that may cross and records its
// crossing approaches.
constexpr std::int32_t kPaceCrossingVariant = 2;

FPDateTime PaceNow()
{
    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    return scenario != nullptr ? scenario->GetCurrentTime() : FPZeroDateTime;
}

bool PaceIsLive(std::int32_t status)
{
    return status == ScenMissionPlan::kStatusCurrent || status == ScenMissionPlan::kStatusFuture;
}

// How long the work would take from now at the pace, nights and their rest
// counted.
FPDuration PaceElapsed(PlanDoctrine* doctrine, FPDuration work, FPDateTime now, std::int32_t pace,
                       ScenForceGroup* group)
{
    if (doctrine == nullptr)
        return work;
    FPDateTime finish = now;
    return doctrine->AdjustDurationForDarkness(work, now, finish, kPaceNightRate, pace, group);
}

// The time the group needs to get from where it starts to the target:
// its route (crossing where it must, a day for each crossing), the move at
// its rate, and the fight on the way when the route meets a threat.
FPDuration PaceTravelWork(ScenForceGroup* group, ScenRealForce& head, const ScenForceGroupValues& values,
                          const FPPoint<std::int32_t>& from, const FPPoint<std::int32_t>& target)
{
    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    FPRouteOutput route;
    RouteAlongWaypointsRequest request;
    request.searchMode = 0;
    request.forceGroup = group;
    request.output = &route;
    request.start = from;
    request.waypoints.push_back(target);
    request.threatWeight = CPodFloat(1);
    request.secondWeight = CPodFloat(1);
    FPDuration work;
    if (!PlanRouteAlongWaypoints(request)) {
        route.Reset();
        request.option = kPaceCrossingVariant;
        PlanRouteAlongWaypoints(request);
        work += kPaceOneDay * CPodFloat(route.GetCrossingApproaches().GetSize());
    }
    if (scenario == nullptr)
        return work;
    const FPDateTime now = scenario->GetCurrentTime();
    const FPDuration travel = EstimateRouteTravelTime(values, 1, route);
    const FPDateTime windowEnd = std::min(scenario->GetEndTime(), now + FPDuration(1) + travel);
    const CPodFloat rate = EstimateForceGroupMoveRate(values, CPodFloat(1), 1, 1, now + FPDuration(1), windowEnd);
    work += route.GetTravelTime(rate);
    if (route.GetFirstThreatPoint() != FPNullPoint)
        work += EstimateTaskStartTime(group, head, values, CPodFloat(1), now, nullptr, false, from, target, target,
                                      FPZeroDateTime);
    return work;
}
} // namespace

std::int32_t ScenMissionPlan::AssessPace(bool& changed, FPDateTime start)
{
    return AssessPaceAt(changed, start, 0);
}

std::int32_t ScenMissionPlan::AssessPaceAt(bool& changed, FPDateTime start, std::int32_t depth)
{
    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    const FPDateTime now = PaceNow();

    // Step 1: whose forces, and from where.
    std::int32_t result = kPaceRested;
    const bool top = start == FPZeroDateTime;
    FPPoint<std::int32_t> startPoint = FPNullPoint;
    ScenForceGroup* group = GetTotalForceGroup();
    if (top) {
        start = now;
    } else {
        if (!PaceIsLive(m_status)) {
            changed = false;
            return kPaceSteady;
        }
        // A later mission is carried out by the forces of the one before
        // it, from where that one leaves them; a chain link without its
        // way back (damaged data) is judged with the plan's own forces.
        if (const ScenMissionPlan* prev = GetPrevPlan()) {
            group = prev->GetTotalForceGroup();
            startPoint = prev->GetSubjectTaskPosition();
        }
    }
    const ScenForceGroupValues* values = group != nullptr ? group->GetValues(false) : nullptr;
    ScenRealForce* head = group != nullptr ? group->GetHead() : nullptr;
    ScenSide* side = head != nullptr ? head->GetSide() : nullptr;
    // A day without a supply record is not a flagged day.
    const ScenDailySupplyPriority* day =
        side != nullptr && scenario != nullptr ? side->GetDailySupplyPriority(scenario->GetDay()) : nullptr;
    const bool dayFlag = day != nullptr && day->IsOnceADay();
    ScenMissionPlan* next = GetNextPlan();
    SetChainTime(now);

    ScenTask* boss = GetBossTask();
    ScenTask* objective = GetObjectiveTask();
    ScenTask* mission = GetMissionTask();
    bool keepObjectivePace = false;
    // The steps below settle the result and jump to the chain and the writing.
    [&] {
        // Without forces, a side or an objective (damaged data) there is
        // nothing to estimate.
        if (values == nullptr || head == nullptr || side == nullptr || objective == nullptr) {
            result = kPaceSteady;
            return;
        }
        // Step 2: whose deadline. A mission without an order above keeps
        // the objective's pace, unless the headquarters set it itself.
        if (boss == nullptr) {
            if (objective->GetAssigner() != head) {
                keepObjectivePace = true;
                return;
            }
            result = kPaceSteady;
            return;
        }
        ScenTask* deadlineTask = boss;
        if (head != side->GetOnMapRootForce())
            if (ScenMissionPlan* bossPlan = boss->GetMissionPlan(); bossPlan != nullptr && bossPlan->GetBossTask()) {
                deadlineTask = bossPlan->GetBossTask();
                next = bossPlan->GetNextPlan();
            }
        if (deadlineTask->GetTaskClass() != kPaceSideTaskClass) {
            // The pace handed down with the orders.
            result = boss->GetRestLevel();
            return;
        }
        if (!side->IsScoringObjective(deadlineTask)) {
            result = kPaceSteady;
            return;
        }

        // Step 3: an objective secured.
        const TaskDoctrine* doctrine = TaskDoctrine::GetDoctrineForTask(*deadlineTask);
        if (doctrine != nullptr && doctrine->IsObjectiveSecured(*deadlineTask, kPaceSecuredRatio)) {
            const FPPoint<std::int32_t> at = head->GetLocation();
            const bool near3000 = side->IsKnownEnemyWithinRange(at, kPaceFarEnemy);
            const bool near500 = side->IsKnownEnemyWithinRange(at, kPaceNearEnemy);
            const CPodFloat fatigue = values->fatigue;
            const bool tired = !near3000 && fatigue >= kPaceTiredFatigue && Random() < fatigue;
            result = tired ? kPaceRested : (near500 ? kPaceHurried : kPaceSteady);
            return;
        }

        // Step 4: the deadline and the time there is.
        // What the objective is worth: its points for taking it and for
        // holding it. Points for holding count only from its activation, so
        // that is when the forces must be there.
        const ScenVictoryCondition* condition = side->FindVictoryCondition(deadlineTask);
        if (condition == nullptr ||
            std::int64_t{condition->GetOccupationPoints()} + condition->GetTimePoints() <= 0) {
            result = kPaceSteady;
            return;
        }
        FPDateTime deadline = deadlineTask->GetEndTime();
        if (condition->GetTimePoints() != 0) {
            const FPDateTime activation = deadlineTask->GetActivationTime();
            deadline = std::max(now, activation == FPZeroDateTime ? deadlineTask->GetStartTime() : activation);
        }
        const FPDateTime from = std::max(now, start);
        const FPDuration available = deadline >= from ? deadline - from : FPDuration();
        const bool listFlag = condition->GetEndsBattle();

        // Step 5: the work, and whether it fits.
        const std::int32_t personnel = values->personnel;
        std::int32_t width = 0;
        std::int32_t depthMetres = 0;
        if (const EstabFormationEffects* effects =
                scenario != nullptr ? scenario->GetFormationEffects(kPaceArrivalFormation) : nullptr) {
            width = effects->GetFrontage(personnel, true).ToInt();
            depthMetres = effects->GetDepth(personnel, true).ToInt();
        }
        const std::int32_t near = (kPaceArrivalShare * CPodFloat((width + depthMetres) / 2)).ToInt();
        FPPoint<std::int32_t> target = GetSubjectTaskPosition();
        const std::int32_t missionType = mission != nullptr ? mission->GetType() : kPaceBlankType;
        const FPPoint<std::int32_t> missionPoint = mission != nullptr ? mission->GetLocation() : FPNullPoint;
        if (objective->GetType() == missionType)
            target = missionPoint;
        const FPPoint<std::int32_t> at = head->GetLocation();
        bool atObjective = !at.IsFartherThan(target, near);
        if (objective->GetForce() != head)
            if (const ScenForceFormation* formation = objective->GetForceFormation())
                for (const CPodIDPtr<ScenFormationSubGroup>& sub : formation->GetSubGroupIterator())
                    if (sub.Get() != nullptr && sub.Get()->GetHead() == head) {
                        atObjective = at == target;
                        break;
                    }
        const std::int32_t type = mission != nullptr ? missionType : objective->GetType();
        PlanDoctrine* planDoctrine = FindMissionDoctrine(mission != nullptr ? *mission : *objective);

        FPDuration work;
        bool steadyCountsAsHurried = false;
        if (atObjective) {
            if (type != kPaceConstructBridgeType) {
                result = listFlag ? kPaceHurried : kPaceSteady;
                return;
            }
            work = GetPlannedDuration(false);
            if (work == FPDuration()) {
                const ScenTask* remaining = CountPlanTasks() != 0 ? objective : mission;
                work = remaining != nullptr ? std::min(kPaceOneDay, remaining->GetRemainingTime()) : kPaceOneDay;
            }
        } else {
            if (available <= FPDuration(1)) {
                result = kPaceNone;
                start = start + available;
                return;
            }
            if (head->GetRoutStatus() <= 1 && type == kPaceMoveType && missionPoint != FPNullPoint &&
                !missionPoint.IsFartherThan(target, kPaceMoveNear)) {
                work = GetPlannedDuration(true);
                if (work == FPDuration()) {
                    const ScenTask* remaining = mission != nullptr ? mission : objective;
                    work = remaining->GetRemainingTime();
                }
            } else {
                work = GetPlannedDuration(false) +
                       PaceTravelWork(group, *head, *values, startPoint != FPNullPoint ? startPoint : at, target);
            }
            if (work == FPDuration()) {
                result = kPaceSteady;
                return;
            }
            steadyCountsAsHurried = listFlag;
        }

        // The fit test: the work at a steady pace, else hurried, else none.
        const FPDuration steady = PaceElapsed(planDoctrine, work, now, kPaceSteady, group);
        if (steady <= available) {
            result = steadyCountsAsHurried ? kPaceHurried : kPaceSteady;
            start = start + steady;
            return;
        }
        const FPDuration hurried = PaceElapsed(planDoctrine, work, now, kPaceHurried, group);
        result = hurried <= available ? kPaceHurried : kPaceNone;
        start = start + hurried;
    }();

    if (keepObjectivePace) {
        changed = false;
        return objective->GetRestLevel();
    }

    // Step 6: the missions that follow can only lower the pace.
    if (next != nullptr && result > kPaceNone) {
        if (depth + 1 < kMaxPlanDepth) {
            bool scratch = false;
            result = std::min(result, next->AssessPaceAt(scratch, start, depth + 1));
        }
    }
    if (!top)
        return result;
    std::vector<ScenTask*> written;
    for (ScenTask* task : {boss, objective, mission})
        if (task != nullptr)
            written.push_back(task);
    const std::size_t firstPlanTask = written.size();
    for (const CPodIDPtr<ScenTask>& entry : m_planTasks)
        if (ScenTask* task = entry.Get();
            task != nullptr && (task->GetStatus() == TaskStatus::kCurrent || task->GetStatus() == TaskStatus::kFuture))
            written.push_back(task);
    for (std::size_t index = 0; index < written.size(); ++index) {
        ScenTask* task = written[index];
        // On a day of a single supply delivery, a depot and everything
        // after it in the plan go no faster than hurried.
        if (dayFlag && index >= firstPlanTask && task->GetPlanTaskType() == ScenPlanRole::kDepot)
            result = std::min(result, kPaceHurried);
        if (task->GetRestLevel() != result) {
            task->SetRestLevel(result);
            changed = true;
            task->RaisePlannerValue(kPaceChangeLevel);
            task->SetTimestamp(now, false);
        }
    }
    return result;
}
