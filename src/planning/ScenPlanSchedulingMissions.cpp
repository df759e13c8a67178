// Making missions: a bare plan with its three groups, a mission for an order
// received, the standing mission a headquarters holds when it has nothing
// else to do, and the hand-over of a mission to the subordinate that carries
// it out.

#include "planning/ScenPlanScheduling.h"
#include "planning/ScenPlanSchedulingCreate.h"
#include "planning/EnsureOpPlan.h"

#include "allocation/PlanTaskQueries.h"
#include "forcegroups/ScenForceGroup.h"
#include "forcegroups/ScenFormationSubGroup.h"
#include "forces/ScenForceTypes.h"
#include "forces/ScenRealForce.h"
#include "intel/FPRouteOutput.h"
#include "plandoctrine/PlanDoctrine.h"
#include "planning/ScenMissionPlan.h"
#include "planning/ScenOpPlan.h"
#include "pod/CPtr.h"
#include "scenario/ScenScenario.h"
#include "tasks/ScenTask.h"
#include "tasks/TaskEnumerations.h"

#include <algorithm>

namespace
{
// Serves both as the lead before a new task starts and as the gap left before the next mission
// begins.
constexpr FPDuration kMissionsOneMinute = FPDuration::FromMinutes(1);
// The lead a standing Hold gives the staff before it starts: five minutes
// at the scenario's orders delay.
constexpr std::int32_t kMissionsHoldLeadMinutes = 5;
constexpr std::int32_t kMissionsStandingTimingMode = 2;

FPDateTime MissionsNow()
{
    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    return scenario != nullptr ? scenario->GetCurrentTime() : FPDateTime();
}

// Does nothing if either group is missing or both are the same, so callers can pass a plan's
// groups without checking that they exist.
void MissionsCopyInto(const ScenForceGroup* from, ScenForceGroup* to)
{
    if (from != nullptr && to != nullptr && from != to)
        from->CopyTo(*to);
}

// The Total group copied into Core and Main.
void MissionsSpreadTotal(ScenMissionPlan& plan)
{
    // The Total group must be filled before this is called, since both other groups are taken from
    // it.
    MissionsCopyInto(plan.GetTotalForceGroup(), plan.GetCoreForceGroup());
    MissionsCopyInto(plan.GetTotalForceGroup(), plan.GetMainForceGroup());
}
} // namespace

// The plan is created in the operational plan's database, but its groups in that of the
// headquarters, so both must exist. The plan is not yet listed in the operational plan; callers
// that want that add it themselves.
ScenMissionPlan* ScenPlanScheduling::CreateMissionPlan()
{
    ScenOpPlan* opPlan = m_owner != nullptr ? m_owner->GetOpPlan() : nullptr;
    CPodDatabase* planDatabase = opPlan != nullptr ? opPlan->GetDatabase() : nullptr;
    CPodDatabase* hqDatabase = m_owner != nullptr ? m_owner->GetDatabase() : nullptr;
    if (planDatabase == nullptr || hqDatabase == nullptr)
        return nullptr;
    auto* plan = PlanSchedulingCreateIn<ScenMissionPlan>(*planDatabase);
    if (plan == nullptr)
        return nullptr;
    // Each pass creates one group and hands it to the matching setter. If a group cannot be
    // created its slot is not set, and the plan is returned all the same.
    for (auto setter : {&ScenMissionPlan::SetTotalForceGroup, &ScenMissionPlan::SetCoreForceGroup,
                        &ScenMissionPlan::SetMainForceGroup})
        if (auto* group = PlanSchedulingCreateIn<ScenForceGroup>(*hqDatabase))
            (plan->*setter)(group);
    return plan;
}

ScenMissionPlan* ScenPlanScheduling::CreateMissionPlanForGroup(const ScenForceGroup* group)
{
    ScenMissionPlan* plan = CreateMissionPlan();
    if (plan == nullptr)
        return nullptr;
    const ScenForceGroup* source = group;
    // Without a group the mission takes that of the whole operational plan. Owner and operational
    // plan need no check here, as CreateMissionPlan has returned null if either was missing.
    if (source == nullptr)
        source = m_owner->GetOpPlan()->GetForceGroup();
    MissionsCopyInto(source, plan->GetTotalForceGroup());
    MissionsSpreadTotal(*plan);
    plan->SetStatus(ScenMissionPlan::kStatusCurrent);
    return plan;
}

// The order of steps matters: the boss task is set before the objective is created, and both
// before GetOwnForceGroup, which reads them to decide which forces the mission gets.
ScenMissionPlan* ScenPlanScheduling::CreateMissionForTask(ScenTask* task)
{
    if (task == nullptr)
        return nullptr;
    ScenMissionPlan* plan = CreateMissionPlan();
    if (plan == nullptr)
        return nullptr;
    m_owner->GetOpPlan()->AddMissionPlan(plan);
    plan->SetBossTask(task);
    // Records the revision of the order that this mission was made from, for timing and planning
    // separately.
    plan->SetTimingRevision(task->GetRevision());
    plan->SetPlanningRevision(task->GetRevision());
    plan->CreateObjectiveTask(m_owner);
    const CPtr<ScenForceGroup> own(new ScenForceGroup());
    GetOwnForceGroup(*plan, *own);
    MissionsCopyInto(own.Get(), plan->GetTotalForceGroup());
    MissionsSpreadTotal(*plan);
    plan->RegisterWithCrossingPoint();
    // A start within the next minute counts as current. At 10:00, an order for 10:01 gives a
    // current mission and one for 10:02 a future mission.
    const bool future = task->GetStartTime() > MissionsNow() + kMissionsOneMinute;
    plan->SetStatus(future ? ScenMissionPlan::kStatusFuture : ScenMissionPlan::kStatusCurrent);
    // A player's order taken up as a mission has no change pending.
    if (task->GetTaskClass() == TaskClass::kPlayerTask)
        task->SetPlannerValue(0);
    return plan;
}

// The plan's core group must be filled beforehand, because the task's forces come from it. If
// there is no plan, the task is returned as created, without forces, place or times.
ScenTask* ScenPlanScheduling::CreateStandingTask(ScenMissionPlan* plan, FPDateTime end, std::int32_t taskType,
                                                 const FPPoint<std::int32_t>& location)
{
    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    ScenTask* task = CreateTask(m_owner, taskType, plan, TaskClass::kTempMissionTask);
    if (task == nullptr || plan == nullptr)
        return task;
    MissionsCopyInto(plan->GetCoreForceGroup(), task->GetForceGroup());

    const FPPoint<std::int32_t> hqLocation = m_owner->GetLocation();
    // A null point stands for the headquarters' own location, and a task there is put in situ, as
    // a Hold is anywhere.
    const FPPoint<std::int32_t> at = location == FPNullPoint ? hqLocation : location;
    if (taskType == TaskType::kHold || at == hqLocation)
        task->SetFormationType(kScenFormationInSitu);
    task->SetLocation(at);

    // A zero end means open-ended: the task then runs until one minute before the next future
    // mission's objective starts, or to the end of the scenario if there is none. A next objective
    // at 14:00 gives an end of 13:59.
    if (end == FPZeroDateTime) {
        const ScenOpPlan* opPlan = m_owner->GetOpPlan();
        const ScenMissionPlan* next = opPlan != nullptr ? opPlan->FindNextFuturePlan(plan) : nullptr;
        const ScenTask* objective = next != nullptr ? next->GetObjectiveTask() : nullptr;
        if (objective != nullptr)
            end = objective->GetStartTime() - kMissionsOneMinute;
        else
            end = scenario != nullptr ? scenario->GetEndTime() : end;
    }
    const FPDateTime start = std::min(end, MissionsNow() + kMissionsOneMinute);
    task->SetStartTimeAfter(start);
    task->SetEndTimeAfter(end);
    task->SetHHourClamped(start);

    if (taskType == TaskType::kHold) {
        const CPodFloat factor = scenario != nullptr ? scenario->GetOrdersDelay() : CPodFloat(1);
        // The lead grows with the orders delay: a factor of 2 gives ten minutes, a factor of 0
        // none.
        const CPodFloat lead = CPodFloat(kMissionsHoldLeadMinutes) * factor;
        // Held at zero or above because the value is cast to unsigned below, where a negative
        // number would become an enormous lead.
        const std::int32_t minutes = std::max(0, lead.ToInt());
        task->SetStartAtClamped(start + FPDuration::FromMinutes(static_cast<std::uint32_t>(minutes)));
    } else {
        task->EstimateTiming(nullptr, kMissionsStandingTimingMode, nullptr);
    }
    return task;
}

// Here the objective is derived from the mission task, not the other way round: the standing task
// is worked out first and then copied, so both agree on place, times and forces.
ScenMissionPlan* ScenPlanScheduling::CreateStandingMission(const ScenForceGroup* group, FPDateTime end,
                                                           std::int32_t taskType,
                                                           const FPPoint<std::int32_t>& location,
                                                           std::int32_t reactionStatus)
{
    if (m_owner == nullptr)
        return nullptr;
    m_owner->SetReactionStatus(reactionStatus);
    ScenMissionPlan* plan = CreateMissionPlanForGroup(group);
    if (plan == nullptr)
        return nullptr;
    m_owner->GetOpPlan()->AddMissionPlan(plan);
    ScenTask* objective = CreateTask(m_owner, taskType, plan, TaskClass::kTempObjectiveTask);
    ScenTask* mission = CreateStandingTask(plan, end, taskType, location);
    if (objective != nullptr && mission != nullptr) {
        objective->CopyFrom(*mission);
        // The copy carries the mission task's class along, so the objective's own class is put
        // back.
        objective->SetTaskClass(TaskClass::kTempObjectiveTask);
        objective->SetMissionPlan(plan);
    }
    plan->SetObjectiveTask(objective);
    plan->SetMissionTask(mission);
    plan->RegisterWithCrossingPoint();
    return plan;
}

// Tries the mission at the requested place and, if the check returns anything but 0, once more at
// the unit's own location. The plan is returned whatever the second check finds; null means only
// that no plan could be made.
ScenMissionPlan* ScenPlanScheduling::PlanStandingMission(int checkMode, int checkFlag, std::int32_t reactionStatus,
                                                         const ScenForceGroup* group, FPDateTime end,
                                                         std::int32_t taskType,
                                                         const FPPoint<std::int32_t>& location)
{
    // The group's head is the unit judged and placed, with the headquarters standing in if there
    // is no group or no head.
    ScenRealForce* unit = group != nullptr && group->GetHead() != nullptr ? group->GetHead() : m_owner;
    if (m_owner == nullptr || unit == nullptr || EnsureOpPlan(*m_owner) == nullptr)
        return nullptr;
    // A static unit that can bombard is made available for support instead of merely holding.
    if (taskType == TaskType::kHold && unit->IsStatic() && unit->CanBombard())
        taskType = TaskType::kOnCallSupport;
    ScenMissionPlan* next = nullptr;
    if (end == FPZeroDateTime) {
        next = m_owner->GetOpPlan()->FindNextFuturePlan(nullptr);
        const ScenTask* nextBoss = next != nullptr ? next->GetBossTask() : nullptr;
        // Ends one minute before the next mission's order starts, but not earlier than now.
        // Without a next order the end stays zero, and CreateStandingTask works it out.
        if (nextBoss != nullptr)
            end = std::max(MissionsNow(), nextBoss->GetStartTime() - kMissionsOneMinute);
    }
    unit->SetReactionStatus(reactionStatus);
    const FPPoint<std::int32_t> unitLocation = unit->GetLocation();

    ScenMissionPlan* plan = CreateStandingMission(group, end, taskType, location, reactionStatus);
    if (plan == nullptr)
        return nullptr;
    const CPtr<ScenMissionPlan> keep(plan);
    if (CheckMissionPlan(plan, checkMode, checkFlag, reactionStatus, plan->GetMissionTask()) != 0) {
        // Once more where the unit stands; there is no third try.
        ScenTask* again = CreateStandingTask(plan, end, taskType, unitLocation);
        // The objective moves along with the second task, so that both name the same place.
        if (ScenTask* objective = plan->GetObjectiveTask())
            objective->SetLocation(unitLocation);
        CheckMissionPlan(plan, 1, 1, reactionStatus, again);
    }
    if (next != nullptr) {
        next->SetNextPlan(plan);
        plan->SetPrevPlan(next);
    }
    return plan;
}

// Clears the old plan tasks, makes a new mission task and gives the subject a single plan task
// built from the objective. The old plan tasks are gone even if there turns out to be no objective
// or subject.
void ScenPlanScheduling::DelegateMission(ScenMissionPlan* plan)
{
    if (plan == nullptr || m_owner == nullptr)
        return;
    plan->DeletePlanTasks();
    ScenTask* objective = plan->GetObjectiveTask();
    ScenRealForce* subject = plan->GetPlanSubject();
    if (objective == nullptr || subject == nullptr)
        return;
    const std::int32_t type = objective->GetType();
    MissionsCopyInto(plan->GetTotalForceGroup(), plan->GetCoreForceGroup());
    // The plan's pointer is cleared before the task is deleted, so it does not point at a deleted
    // task. A mission task that is the objective itself is spared.
    if (ScenTask* old = plan->GetMissionTask(); old != nullptr && old != objective) {
        plan->SetMissionTask(nullptr);
        old->Delete();
    }
    plan->CreateMissionTask();

    ScenTask* task = CreateTask(subject, type, plan, TaskClass::kPlanTask);
    if (task == nullptr)
        return;
    plan->AddPlanTask(task);
    MissionsCopyInto(plan->GetTotalForceGroup(), task->GetForceGroup());
    task->SetCrossingPoint(objective->GetCrossingPoint());
    task->SetLocation(objective->GetLocation());

    const FPDateTime end = objective->GetEndTime();
    // With the objective starting at 08:00 and ending at 12:00, at 09:00 the start becomes 09:01;
    // the end remains the upper limit.
    const FPDateTime start = std::min(end, std::max(objective->GetStartTime(), MissionsNow() + kMissionsOneMinute));
    task->SetStartTimeAfter(start);
    task->SetEndTimeAfter(end);
    // Probes and attacks keep the objective's H-hour; other types take their own start for it.
    if (type == TaskType::kProbe || type == TaskType::kAttack)
        task->AdoptHHourFrom(*objective);
    else
        task->SetHHourClamped(start);

    task->CopyThresholdsFrom(*objective, false);
    task->SetPriority(objective->GetPriority());
    task->CopyFormationFrom(*objective, true, false, nullptr, nullptr);
    // Set after the copy, so that the objective's formation type does not carry over to the
    // subject's task.
    task->SetFormationType(kScenFormationUnspecified);
    if (type == TaskType::kConstructBridge)
        ClampBridgeTaskFootprint(*task);
    task->SetRouteType(objective->GetRouteType());
    task->SetPlanTaskType(objective->GetPlanTaskType());
    // Only a Delay takes over the objective's route; for other types none is set here.
    if (type == TaskType::kDelay && objective->HasRoute()) {
        FPRouteOutput route;
        objective->GetEvaluatedRoute(route, false);
        task->SetRoute(route);
    }
}

// Tries three sources in turn: the objective's whole group if the owner carries it out, then the
// owner's part in the objective, and last the owner alone as root of the group.
void ScenPlanScheduling::GetOwnForceGroup(const ScenMissionPlan& plan, ScenForceGroup& out) const
{
    const ScenTask* objective = plan.GetObjectiveTask();
    const ScenForceGroup* objectiveGroup = objective != nullptr ? objective->GetForceGroup() : nullptr;
    if (objective != nullptr && objective->GetForce() == m_owner && objectiveGroup != nullptr) {
        objectiveGroup->CopyTo(out);
        return;
    }
    if (objective != nullptr && (plan.IsObjectiveSelfAssigned() || plan.GetBossTask() != nullptr)) {
        // Without a formation there are no sub-groups to look up, so the owner's part is cut out
        // of the objective's force group. If that group is missing, the last resort below applies.
        if (objective->GetFormationType() == kScenFormationNone) {
            if (objectiveGroup != nullptr) {
                out.Clear();
                objectiveGroup->ExtractSubGroup(m_owner, out);
                return;
            }
        } else if (const ScenFormationSubGroup* sub = PlanDoctrine::FindObjectiveSubGroup(objective, m_owner)) {
            // The cast makes this a copy of the plain force group, without what the sub-group adds
            // for the formation.
            static_cast<const ScenForceGroup*>(sub)->CopyTo(out);
            return;
        }
    }
    out.SetRootForce(m_owner);
}
