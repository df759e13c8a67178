/*
 * Turns one bridging mission into work and cover at a crossing. PlanMission first decides whether
 * the force counts as in position: if not, it plans the move; if so, it splits the main group by
 * engineering value, giving one part the building and the other the defence. BridgeSiteTask
 * prepares the second part's task, and the two Create methods finish it by kind. The final split
 * must follow the fuel and firebase steps, because they can take units out of the main group.
 * EstimateTaskDuration stands apart from that path and works from the crossing and bridge class
 * stored on a task.
 */
#include "plandoctrine/PlanConstructBridge.h"

#include "allocation/AllocationCriterion.h"
#include "allocation/CreateTaskForForce.h"
#include "allocation/GetClosestUnitFunction.h"
#include "allocation/GetFormationFrontageDepth.h"
#include "allocation/ScenFTTAllocationRequirement.h"
#include "allocation/SplitFGByEngValueFunction.h"
#include "estab/EstabFormationEffects.h"
#include "forcegroups/ScenForceGroup.h"
#include "forcegroups/ScenForceGroupValues.h"
#include "forces/ScenRealForce.h"
#include "foundation/GridLoc.h"
#include "planning/ScenMissionPlan.h"
#include "planning/ScenPlanRoles.h"
#include "scenario/ScenCrossingPoint.h"
#include "scenario/ScenScenario.h"
#include "tasks/ScenTask.h"
#include "tasks/TaskEnumerations.h"

#include <algorithm>
#include <array>
#include <utility>

namespace
{
constexpr std::int32_t kBridgeRoleConstructBridge = 24;
constexpr std::int32_t kBridgeInSitu = kEstabFormationInSitu;
// The rest level each part of the force keeps while the work goes on: the
// engineers work through, the site's defenders take the usual rest.
constexpr std::int32_t kBridgeEngineerRestLevel = 0;
constexpr std::int32_t kBridgeDefenderRestLevel = 2;
// The engineering, bridge-building and bridges criteria with the least
// each asks for.
constexpr std::array<std::pair<std::int32_t, std::int32_t>, 3> kBridgeCriteria{{
    {AllocationCriterion::kCodeEngineering, 15},
    {AllocationCriterion::kCodeBridgeBuilding, 15},
    {AllocationCriterion::kCodeBridges, 1},
}};
// Work goes at full pace in the best light and weather and at a third of it
// in the worst; the weather is judged over a third more than the bare work.
constexpr CPodFloat kBridgeWorstConditions = CPodFloat(0.33);
constexpr CPodFloat kBridgeConditionsWindow = CPodFloat(1.33);

const FPDuration kBridgeMinute = FPDuration::FromMinutes(1);

// A task of the plan for the group, headed by its head, at the mission's
// place over the mission's time, with the site's frontage and depth.
ScenTask* BridgeSiteTask(ScenMissionPlan& plan, std::int32_t timingMode, ScenForceGroup& group, std::int32_t type)
{
    ScenTask* mission = plan.GetMissionTask();
    ScenRealForce* head = group.GetHead();
    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    // Checked before CreateListedTask, so a missing mission, head or scenario adds nothing to the
    // plan. The scenario is needed for the clock used below.
    if (mission == nullptr || head == nullptr || scenario == nullptr)
        return nullptr;
    ScenTask* task = PlanDoctrine::CreateListedTask(plan, *head, type);
    if (task == nullptr)
        return nullptr;
    task->SetLocation(mission->GetLocation());
    // PlanMission passes groups that are its own local variables, so their contents are copied
    // into the group the task owns.
    if (ScenForceGroup* own = task->GetForceGroup())
        group.CopyTo(*own);
    const FPDateTime end = mission->GetEndTime();
    // The start is the later of the mission's start and one minute from now, but never after the
    // end. At 10:00, a mission from 9:30 to 12:00 starts at 10:01; one that ends at 10:00 starts
    // at 10:00, leaving no time span rather than a negative one.
    const FPDateTime start = std::min(end, std::max(mission->GetStartTime(), scenario->GetCurrentTime() + kBridgeMinute));
    task->SetStartTimeAfter(start);
    task->SetEndTimeAfter(end);
    task->SetHHourClamped(start);
    task->EstimateTiming(mission, timingMode, nullptr);
    task->CopyThresholdsFrom(*mission, false);
    task->SetFrontage(PlanConstructBridge::kSiteExtent);
    task->SetDepth(PlanConstructBridge::kSiteExtent);
    task->SetPriority(mission->GetPriority());
    return task;
}
} // namespace

PlanConstructBridge* PlanConstructBridge::GetInstance()
{
    return GetSingleton<PlanConstructBridge>();
}

PlanConstructBridge::~PlanConstructBridge() = default;

std::int32_t PlanConstructBridge::PlanMission(ScenMissionPlan& plan, std::int32_t planningMode,
                                              std::int32_t planningFlag, std::int32_t haltKind)
{
    ScenTask* mission = plan.GetMissionTask();
    ScenRealForce* subject = plan.GetPlanSubject();
    ScenForceGroup* main = plan.GetMainForceGroup();
    // Returning here skips the clearing at the bottom, so a pending mission task stays pending
    // when nothing could be planned.
    if (mission == nullptr || subject == nullptr || main == nullptr)
        return AbandonReason::kNotAbandoned;
    // Read before any planning call, so the clearing at the end depends on what was pending on
    // entry.
    const bool derived = plan.GetPendingMissionTask() == mission;
    const FPPoint<std::int32_t> at = subject->GetLocation();
    const FPPoint<std::int32_t> site = mission->GetLocation();
    const bool single = mission->GetWaypointCount() == 1;
    const bool isStatic = subject->IsStatic();
    const bool canBombard = subject->CanBombard();
    const ScenForceGroup* core = plan.GetCoreForceGroup();
    const bool coreEmpty = core == nullptr || core->IsEmpty();
    // The larger of the two distances is used: a half diagonal of 350 gives 500, one of 700 gives
    // 700. This wider limit applies to the subject alone; the engineers' test keeps the fixed 500.
    const std::int32_t near = std::max(GridLoc::GetHalfDiagonal(), kEngineerNearDistance);
    const ScenForceGroupValues* values = main->GetValues(false);
    const std::int32_t personnel = values != nullptr ? values->personnel : 0;

    ScenForceGroup engineers;
    ScenForceGroup others;
    bool engineerNear = false;
    // With an empty core group no split is made here and engineerNear stays false, so a nearby
    // engineer cannot put the force in position by itself.
    if (!coreEmpty) {
        SplitFGByEngValue(*main, engineers, others);
        engineerNear = engineers.HasHead() && GetClosestUnit(engineers, kEngineerNearDistance, site, false) != nullptr;
    }

    // Unlike a Defend, the place the mission was first ordered to does not
    // count: the work is at the crossing.
    const bool inPosition =
        isStatic || at == site || engineerNear || (single && !at.IsFartherThan(site, near)) ||
        (single && !canBombard && IsCloseRangeAllowed(plan) && IsWithinCloseRange(at, site, personnel, false));

    std::int32_t result = AbandonReason::kNotAbandoned;
    if (!inPosition) {
        // The move's own result is returned, and none of the site tasks below are created in this
        // pass.
        result = PlanMoveToMission(plan, planningMode, planningFlag, haltKind, true);
    } else {
        DefendLowFuelUnits(plan);
        // Asked for, the main group's long-range guns take firebases of
        // their own, as for a Defend.
        const ScenTask* objective = plan.GetObjectiveTask();
        // Only the yes or no from FindExitPoint matters; these two variables just receive its
        // outputs.
        FPPoint<std::int32_t> exitPoint = FPNullPoint;
        std::int32_t exitRadius = 0;
        // Each condition can keep the guns with the group: no request for firebases, a subject
        // that can bombard, an empty core, an in situ formation, a reserve role or a way out. The
        // exit search comes last, so it runs only once the others have passed.
        if (mission->GetMainGroupTaskFlag() && !canBombard && !coreEmpty &&
            mission->GetFormationType() != kBridgeInSitu &&
            (objective == nullptr || objective->GetPlanTaskType() != ScenPlanRole::kReserve) &&
            !subject->FindExitPoint(exitPoint, exitRadius, &plan, mission))
            CreateTaskForForce(plan, *main, nullptr, false, nullptr);

        // The split again: units low on fuel and guns on firebases have
        // left the main group.
        engineers.Clear();
        others.Clear();
        // The first split only served the distance test and may have been skipped. This one runs
        // whatever the core group holds, and decides who builds.
        SplitFGByEngValue(*main, engineers, others);
        // The test is whether the subject heads the engineers, not merely whether there are any.
        // With no engineers at all, the other branch leaves the force with a single Defend task.
        if (engineers.HasHead() && engineers.GetHead() == subject) {
            ScenTask* own = CreatePlanTask(plan, planningMode, TaskType::kConstructBridge, kBridgeRoleConstructBridge);
            if (own != nullptr) {
                own->SetCrossingPoint(plan.GetCrossingPoint());
                own->SetBridgeClass(kBridgeClass);
                // The others leave the subject's task before they get their own, so no unit serves
                // in both. In a main group of five with two engineers led by the subject, the
                // subject's task keeps those two and the Defend task takes the other three.
                if (others.HasHead()) {
                    if (ScenForceGroup* ownGroup = own->GetForceGroup())
                        ownGroup->RemoveGroup(others);
                    CreateSiteDefendTask(plan, planningMode, others);
                }
            }
        } else {
            ScenTask* own = CreatePlanTask(plan, planningMode, TaskType::kDefend, kMissionTaskRole);
            // The mirror of the branch above: here the engineers are taken out and the subject
            // keeps defending with the rest.
            if (own != nullptr && engineers.HasHead()) {
                if (ScenForceGroup* ownGroup = own->GetForceGroup())
                    ownGroup->RemoveGroup(engineers);
                CreateEngineerBridgeTask(plan, planningMode, engineers);
            }
        }
    }
    // Reached after both the move and the site tasks, and clears the pending task only if it was
    // this mission.
    if (derived)
        plan.SetPendingMissionTask(nullptr);
    return result;
}

ScenTask* PlanConstructBridge::CreateEngineerBridgeTask(ScenMissionPlan& plan, std::int32_t timingMode,
                                                       ScenForceGroup& engineers)
{
    ScenTask* task = BridgeSiteTask(plan, timingMode, engineers, TaskType::kConstructBridge);
    if (task == nullptr)
        return nullptr;
    // Engineers and defenders differ in this flag, which GetFormationTargets passes to the Vee's
    // frontage and depth lookups.
    task->SetFormationFlag(false);
    task->SetPlanTaskType(kBridgeRoleConstructBridge);
    // EstimateTaskDuration needs both the crossing and the class; a task without a crossing is
    // estimated at zero.
    task->SetCrossingPoint(plan.GetCrossingPoint());
    task->SetBridgeClass(kBridgeClass);
    task->SetRestLevel(kBridgeEngineerRestLevel);
    return task;
}

ScenTask* PlanConstructBridge::CreateSiteDefendTask(ScenMissionPlan& plan, std::int32_t timingMode,
                                                   ScenForceGroup& group)
{
    // Both parts take place, end time and extent from the same mission, so the defenders' task
    // covers the same site and closing time as the engineers' work.
    ScenTask* task = BridgeSiteTask(plan, timingMode, group, TaskType::kDefend);
    if (task == nullptr)
        return nullptr;
    task->SetFormationFlag(true);
    task->SetPlanTaskType(PlanTaskType::kUnspecified);
    task->SetRestLevel(kBridgeDefenderRestLevel);
    return task;
}

// Works in three steps: work left, divided by the usable rate, then stretched for conditions. With
// 1200 needed and 300 done, 900 remain; a crossing rate of 20 and engineering value of 15 give 900
// / 15 = 60 minutes, which becomes about 182 in the worst conditions (60 / 0.33).
FPDuration PlanConstructBridge::EstimateTaskDuration(bool& exact, ScenTask& task, std::int32_t, std::int32_t,
                                                     std::int32_t, const ScenForceGroupValues* values, ScenTask*)
{
    // Set before the first return, so the zero and longest-duration answers count as exact too.
    exact = true;
    const ScenCrossingPoint* crossing = task.GetCrossingPoint();
    if (crossing == nullptr)
        return FPDuration();
    const std::int64_t needed = crossing->GetUpgradeWorkBetween(crossing->GetCrossingClass(), task.GetBridgeClass());
    // Work already done counts toward the upgrade; the floor of zero covers a crossing with more
    // work banked than this class needs.
    const std::int64_t remaining = std::max<std::int64_t>(0, needed - crossing->GetBridgingWork());
    if (remaining == 0)
        return FPDuration();

    // Values handed in by the caller take precedence, so an estimate can be made for a group other
    // than the task's own.
    const ScenForceGroupValues* group = values != nullptr ? values : task.GetForceGroupValues(false);
    const std::int64_t engineering = group != nullptr ? group->engineerRating : 0;
    // More engineers stop helping once they exceed what the crossing can absorb.
    const std::int64_t rate = std::min<std::int64_t>(crossing->GetBridgingRate(), engineering);
    // Without engineers (or on a crossing no work raises) the work never
    // ends: rather than divide by nothing, the longest duration, which no
    // plan fits into.
    if (rate <= 0)
        return FPMaximumDuration;
    const std::int64_t longest = FPMaximumDuration.GetMinutes();
    // Integer division drops the fraction, so 100 work at rate 30 takes 3 minutes, while 10 at
    // rate 15 would give 0 and is raised to 1. The upper bound is applied while the value is still
    // 64 bits wide, before the narrowing cast.
    const std::int64_t work = std::clamp<std::int64_t>(remaining / rate, 1, longest);
    const FPDuration minutes = FPDuration::FromMinutes(static_cast<std::uint32_t>(work));

    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    // Stays at full pace when there is no scenario to ask.
    CPodFloat conditions = CPodFloat(1);
    if (scenario != nullptr) {
        const FPDateTime now = scenario->GetCurrentTime();
        // The average runs from the current time, not from the task's start. For 60 minutes of
        // bare work it covers roughly the next 80.
        conditions = scenario->GetMeanVisibilityFactor(now, now + minutes * kBridgeConditionsWindow);
    }
    const CPodFloat pace = CPodFloatLerp(conditions, kBridgeWorstConditions, CPodFloat(1), 0);
    // Slowing comes after the earlier clamp and can push the time past the limit again, hence the
    // second cap.
    return std::min(FPMaximumDuration, DivideDuration(minutes, pace));
}

void PlanConstructBridge::AddAllocationCriteria(std::vector<AllocationCriterion>& criteria, std::int32_t)
{
    // An entry with the same code is updated in place, so repeated calls do not pile up
    // duplicates. Its value and minimum are overwritten even if they were higher: an engineering
    // minimum of 20 becomes 15.
    for (const std::pair<std::int32_t, std::int32_t>& wanted : kBridgeCriteria) {
        const std::int32_t code = wanted.first;
        const auto found = std::find_if(criteria.begin(), criteria.end(),
                                        [code](const AllocationCriterion& criterion) { return criterion.code == code; });
        AllocationCriterion* criterion = nullptr;
        if (found != criteria.end()) {
            criterion = &*found;
        } else {
            // Growing the vector can invalidate the iterator from the search, so the pointer is
            // taken from the new element and the iterator is not used again.
            criterion = &criteria.emplace_back();
            criterion->code = code;
        }
        criterion->value = AllocationCriterion::kWanted;
        criterion->minimum = wanted.second;
    }
}

void PlanConstructBridge::AddRequirementCriteria(ScenFTTAllocationRequirement& requirement, std::int32_t flag)
{
    // Only flag 0 looks at the crossing; with another value the criteria are requested even when
    // there is nothing to build.
    if (flag == 0) {
        const ScenTask* task = requirement.GetTask();
        const ScenCrossingPoint* crossing = task != nullptr ? task->GetCrossingPoint() : nullptr;
        // Nothing to build: no crossing, or one already raised above the
        // class its map line gives it.
        if (crossing == nullptr || crossing->IsUpgraded())
            return;
    }
    PlanDoctrine::AddRequirementCriteria(requirement, flag);
}
