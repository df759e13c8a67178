/*
 * Brings a headquarters the news that a force has given up a task, and changes its plans to suit.
 * Execute drops news that the plans have overtaken, ends what is past its time, and otherwise
 * calls one of three handlers, depending on whether the plan's subject, the force of a single task
 * or the head of a sub-group in the headquarters' own formation gave up. Weighing strength, fuel
 * or victory points, the handler carries on with changed tasks, has the mission planned again or
 * ends it. SetTask and Cancel keep the task's own list of these events in step.
 */
#include "planning/ScenAbandonMissionEvent.h"

#include "allocation/GetForceSizeClass.h"
#include "allocation/TransferLineAndLineSptUnitsFunction.h"
#include "events/ScenReportComposers.h"
#include "forcegroups/ScenForceFormation.h"
#include "forcegroups/ScenForceGroup.h"
#include "forcegroups/ScenForceGroupValues.h"
#include "forcegroups/ScenFormationSubGroup.h"
#include "forces/ScenRealForce.h"
#include "planning/SOPLastActionedTimes.h"
#include "planning/ScenMissionPlan.h"
#include "planning/ScenOpPlan.h"
#include "planning/ScenPlanRoles.h"
#include "planning/ScenPlanScheduling.h"
#include "planning/ScenPlanStoredReferences.h"
#include "plandoctrine/PlanDoctrine.h"
#include "pod/CPodArchive.h"
#include "pod/CPodClassImp.h"
#include "pod/CPodClassRegistry.h"
#include "pod/CPodFactoryImp.h"
#include "pod/CPtr.h"
#include "scenario/ScenScenario.h"
#include "scenario/ScenSide.h"
#include "scenario/ScenVersions.h"
#include "scenario/ScenVictoryCondition.h"
#include "tasks/ScenTask.h"
#include "tasks/TaskEnumerations.h"

#include <cstdint>
#include <optional>

namespace
{
const CPodClassImp<ScenAbandonMissionEvent, CPodFactoryImp<ScenAbandonMissionEvent>> s_abandonMissionEventClass(
    ScenEvent::GetStaticClassID(), *CPodClassRegistry::Get());

// Plan roles the handlers look at.
constexpr std::int32_t kAbandonRoleAdvanceToFup = 1;
constexpr std::int32_t kAbandonRoleFupReorg = 2;
constexpr std::int32_t kAbandonRoleAssault = 3;
constexpr std::int32_t kAbandonRoleFinalReorg = 4;
constexpr std::int32_t kAbandonRoleReserve = 5;
constexpr std::int32_t kAbandonRoleMainAdvance = 14;
constexpr std::int32_t kAbandonRoleMainDefend = 15;
constexpr std::int32_t kAbandonRoleBlockDefend = 12;
constexpr std::int32_t kAbandonRoleBlockWithdrawal = 13;
constexpr std::int32_t kAbandonRoleIndependentDefend = 17;
constexpr std::int32_t kAbandonRoleBlocking = 18;
constexpr std::int32_t kAbandonRoleRearguard = 21;
constexpr std::int32_t kAbandonReserveCommitted = 32;
// Change levels for a task's planner value: 10 is set where a task is given new content, 6 is
// raised to where the task carries on.
constexpr std::int32_t kAbandonChangeNewTask = 10;
constexpr std::int32_t kAbandonChangeCarryOn = 6;
// Standing procedures the handlers mark as done now.
constexpr std::int32_t kAbandonProcedureFallback = 4;
constexpr std::int32_t kAbandonProcedureRevise = 14;
constexpr std::int32_t kAbandonProcedureCheck = 15;
constexpr std::int32_t kAbandonProcedureMoveOn = 7;
constexpr std::int32_t kAbandonProcedureHoldOn = 8;
constexpr std::int32_t kAbandonProcedureSmallGroup = 13;
constexpr std::int32_t kAbandonProcedureLargeGroup = 14;
constexpr std::int32_t kAbandonSmallSizeClass = 5;
// A delegated mission this big is never dropped on the news of its loss.
constexpr std::int32_t kAbandonKeptPersonnel = 3000;
constexpr std::int32_t kAbandonSmallPersonnel = 200;
constexpr CPodFloat kAbandonKeptShare = CPodFloat(0.4);
constexpr CPodFloat kAbandonKeptPower = CPodFloat(0.5);
constexpr std::int32_t kAbandonReach = 3000;
constexpr std::int32_t kAbandonFarReach = 3 * kAbandonReach;
constexpr int kAbandonReviseLevel = 2;

bool AbandonIsLive(const ScenTask& task)
{
    return task.GetStatus() == TaskStatus::kCurrent || task.GetStatus() == TaskStatus::kFuture;
}

bool AbandonIsAttack(const ScenTask& task)
{
    return task.GetType() == TaskType::kAttack || task.GetType() == TaskType::kProbe;
}

// Whether the task's force has already sent word that it gave the task up.
bool AbandonIsPending(const ScenTask& task)
{
    const ScenRealForce* force = task.GetForce();
    if (force == nullptr)
        return false;
    // Word from a force that no longer holds the task does not count: the event's sender must be
    // the task's present force.
    for (const CPodIDPtr<ScenAbandonMissionEvent>& entry : task.GetAbandonEvents())
        if (const ScenAbandonMissionEvent* event = entry.Get(); event != nullptr && event->GetOtherForce() == force)
            return true;
    return false;
}

FPDateTime AbandonNow()
{
    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    return scenario != nullptr ? scenario->GetCurrentTime() : FPZeroDateTime;
}

// The victory points the plan's boss task stands for, when it is a side
// task on a condition that scores.
std::int32_t AbandonMissionPoints(const ScenMissionPlan& plan, ScenSide* side)
{
    ScenTask* boss = plan.GetBossTask();
    if (boss == nullptr || side == nullptr || !boss->IsSideTask())
        return 0;
    const ScenVictoryCondition* condition = side->FindVictoryCondition(boss);
    if (condition == nullptr || !condition->HasPoints())
        return 0;
    return condition->GetOccupationPoints() + condition->GetTimePoints();
}

// The task turns into a defence of its own where the unit that gave it up
// stands, apart from the plan's main body.
void AbandonMakeIndependentDefence(ScenMissionPlan& plan, ScenTask& task, const ScenRealForce& reporter,
                                   FPDateTime now)
{
    task.SetType(TaskType::kDefend);
    task.SetPlanTaskType(kAbandonRoleIndependentDefend);
    plan.AddListedTask(&task);
    // The group leaves the main body, so the same units are not counted both there and in the
    // defence.
    if (ScenForceGroup* main = plan.GetMainForceGroup(); main != nullptr && task.GetForceGroup() != nullptr)
        main->RemoveGroup(*task.GetForceGroup());
    task.SetLocation(reporter.GetLocation());
    task.SetPlannerValue(kAbandonChangeNewTask);
    task.SetTimestamp(now, false);
}
} // namespace

const CPodClass& ScenAbandonMissionEvent::GetClass() const
{
    return s_abandonMissionEventClass;
}

void ScenAbandonMissionEvent::Serialize(CPodArchive& archive)
{
    ScenEvent::Serialize(archive);
    if (archive.GetVersion() < ScenVersions::kScenVersionAbandonMissionRecord)
        return;
    SerializeUnitsAndPlan(archive);
    ScenPlanSerializeReference(archive, m_task);
    // Stored as a single byte, so a reason has to stay below AbandonReason::kCount to be loaded
    // again.
    std::uint8_t reason = static_cast<std::uint8_t>(m_reason);
    archive.SerializeByte(reason);
    if (archive.IsLoading()) {
        // The reason picks one of the reasons' texts: a byte past them is
        // damaged data.
        if (reason >= AbandonReason::kCount) {
            archive.SetFailed();
            return;
        }
        m_reason = reason;
    }
}

void ScenAbandonMissionEvent::Cancel()
{
    // The event holds itself until the base class is done, as removing it from the task could drop
    // the last reference to it.
    const CPtr<ScenEvent> keepAlive(this);
    if (ScenTask* task = m_task.Get())
        task->RemoveAbandonEvent(this);
    ScenMissionEvent::Cancel();
}

ScenTask* ScenAbandonMissionEvent::GetTask() const
{
    return m_task.Get();
}

void ScenAbandonMissionEvent::SetTask(ScenTask* task)
{
    m_task = task;
    // The task keeps a link back to the event: AbandonIsPending reads it, and Cancel takes it out
    // again.
    if (task != nullptr)
        task->AddAbandonEvent(this);
    MarkModified();
}

void ScenAbandonMissionEvent::SetReason(std::int32_t reason)
{
    m_reason = reason;
    MarkModified();
}

void ScenAbandonMissionEvent::Execute()
{
    ScenRealForce* hq = GetForce();
    ScenRealForce* reporter = GetOtherForce();
    // Task and plan are held here because the handlers may end them while Execute is still
    // running.
    const CPtr<ScenTask> task(GetTask());
    if (hq == nullptr || task == nullptr)
        return;
    const CPtr<ScenMissionPlan> plan(task->GetMissionPlan());
    const ScenOpPlan* opPlan = hq->GetOpPlan();
    // The plans may have changed since the news was sent. It counts only for a current plan that
    // the headquarters still has, and for a task that is still in that plan and neither completed
    // nor abandoned.
    if (plan == nullptr || plan->GetStatus() != ScenMissionPlan::kStatusCurrent || opPlan == nullptr ||
        !opPlan->ContainsMissionPlan(plan.Get()) || !plan->ContainsPlanTask(task.Get()) ||
        task->GetStatus() == TaskStatus::kCompleted || task->GetStatus() == TaskStatus::kAbandoned)
        return;

    const FPDateTime now = AbandonNow();
    ScenRealForce* subject = plan->GetPlanSubject();
    const ScenTask* objective = plan->GetObjectiveTask();
    const ScenTask* missionTask = plan->GetMissionTask();
    // An end time equal to now already counts as past, and one of the two tasks is enough; a
    // missing task does not make the news overdue.
    const bool overdue = (objective != nullptr && !(objective->GetEndTime() > now)) ||
                         (missionTask != nullptr && !(missionTask->GetEndTime() > now));
    ScenPlanScheduling& planner = hq->GetPlanScheduling();
    if (overdue) {
        // Past its time the mission is not replanned: the task ends, and the plan with it only
        // when its subject sent the news.
        planner.EndTask(*task, 1, m_reason, 0);
        if (reporter != nullptr && reporter == subject)
            planner.EndMissionPlan(plan.Get(), m_reason, nullptr);
        return;
    }
    // The subject is tested first, so a headquarters that leads the plan and itself gives it up
    // comes here and not to the sub-group case. In a plan led by another force, news from anyone
    // but that force is passed over.
    if (reporter != nullptr && reporter == subject)
        HandleMissionAbandoned();
    else if (subject != hq)
        return;
    else if (task->GetForce() == hq)
        HandleSubGroupAbandoned();
    else if (reporter != nullptr && task->GetForce() == reporter)
        HandleSubTaskAbandoned();
}

namespace
{
// The headquarters gives its own mission up: with other missions to go on
// with it revises its plan, else it falls back and defends.
void AbandonGiveUp(ScenRealForce& hq, ScenMissionPlan* plan, std::int32_t reason)
{
    ScenPlanScheduling& planner = hq.GetPlanScheduling();
    ScenPlanScheduling::MissionList current;
    planner.CollectCurrentMissions(current);
    // The list is taken while the plan is still current, so the plan counts itself: two entries
    // mean one other mission to go on with.
    if (current.size() > 1) {
        planner.EndMissionPlan(plan, reason, nullptr);
        planner.RevisePlan(kAbandonReviseLevel, nullptr);
        return;
    }
    ScenMissionPlan* ended = planner.EndMissionPlan(plan, reason, nullptr);
    planner.PlanFallback(ended, 1, 1, 1, nullptr, nullptr, FPNullPoint, 0, false);
    const FPDateTime now = AbandonNow();
    hq.GetSOPLastActionedTimes().SetActioned(kAbandonProcedureFallback, now, FPDuration());
    // Stamping 14 stamps 13 too, so the procedures of both groups hold off while the fallback is
    // new.
    hq.GetSOPLastActionedTimes().SetActioned(kAbandonProcedureRevise, now, FPDuration());
}

// What a handler acts on: the headquarters told, the one that gave up, the
// task it gave up and that task's plan, both held for as long as the
// handler runs, since giving the mission up may delete them.
struct AbandonNews
{
    ScenRealForce* hq;
    ScenRealForce* reporter;
    CPtr<ScenTask> task;
    CPtr<ScenMissionPlan> plan;
    FPDateTime now;
};

// None when the event misses a part the handlers need.
std::optional<AbandonNews> AbandonReadNews(const ScenAbandonMissionEvent& event)
{
    ScenRealForce* hq = event.GetForce();
    ScenRealForce* reporter = event.GetOtherForce();
    ScenTask* task = event.GetTask();
    ScenMissionPlan* plan = task != nullptr ? task->GetMissionPlan() : nullptr;
    // A null reporter can come this far when the task's force is the headquarters itself, so it is
    // tested here before the handlers use it.
    if (hq == nullptr || reporter == nullptr || plan == nullptr)
        return std::nullopt;
    return AbandonNews{hq, reporter, CPtr<ScenTask>(task), CPtr<ScenMissionPlan>(plan), AbandonNow()};
}

// The headquarters plans the mission again with the forces it has.
void AbandonReplanMission(ScenRealForce& hq, ScenMissionPlan& plan)
{
    if (!plan.GetFirstExtraTasks().empty())
        plan.ClearFirstExtraTasks();
    // The total group is copied to the core group before the plan check, so the check starts from
    // a core that has all the forces.
    if (ScenForceGroup* total = plan.GetTotalForceGroup(); total != nullptr)
        if (ScenForceGroup* core = plan.GetCoreForceGroup(); core != nullptr)
            total->CopyTo(*core);
    hq.GetPlanScheduling().CheckMissionPlan(&plan, 2, 1, 0, nullptr);
    // Stamping 15 also stamps 14 and 13, so the procedures of all three groups wait after a
    // replan.
    hq.GetSOPLastActionedTimes().SetActioned(kAbandonProcedureCheck, AbandonNow(), FPDuration());
}
} // namespace

// What follows depends on the mission: an attack may go on and commit its reserve, a delay or
// withdrawal looks at the lost task's role, and other missions leave the force defending where it
// stands.
void ScenAbandonMissionEvent::HandleSubTaskAbandoned()
{
    const std::optional<AbandonNews> news = AbandonReadNews(*this);
    if (!news)
        return;
    const auto& [hq, reporter, task, plan, now] = *news;
    ScenPlanScheduling& planner = hq->GetPlanScheduling();
    bool ok = planner.AssessMissionFeasibility(plan.Get(), hq, nullptr, task->GetForceGroup(), true);
    const bool fuelOK = ScenPlanScheduling::HasEnoughFuel(plan.Get(), nullptr);
    // A shortage of fuel for the plan overrides the reported reason. It also rules out carrying
    // on, since the branches below ask for both ok and fuelOK.
    const std::int32_t reasonUsed = fuelOK ? m_reason : AbandonReason::kOutOfFuel;
    bool replan = false;
    // Set when the task itself was changed or ended, and left false when the whole mission is
    // replanned or given up; it goes on to Replan.
    bool freshOrders = false;
    ScenTask* mission = plan->GetMissionTask();
    const bool hasForce = mission != nullptr && mission->GetForce() != nullptr;

    if (hasForce && AbandonIsAttack(*mission)) {
        const bool lacksAssault = mission->LacksAssaultPhase();
        // A scratch copy of the mission's forces less the lost ones, so the mission's own group
        // stays as it is.
        const CPtr<ScenForceGroup> rest(new ScenForceGroup());
        if (const ScenForceGroup* group = mission->GetForceGroup(); group != nullptr)
            group->CopyTo(*rest);
        if (task->GetForceGroup() != nullptr)
            rest->RemoveGroup(*task->GetForceGroup());
        std::int32_t others = 0;
        for (const CPodIDPtr<ScenTask>& entry : plan->GetPlanTasks()) {
            const ScenTask* other = entry.Get();
            if (other != nullptr && other != task.Get() && AbandonIsLive(*other) && AbandonIsAttack(*other) &&
                other->GetForce() != nullptr && !AbandonIsPending(*other))
                ++others;
        }
        if (ok) {
            // Feasibility alone is not enough for an attack. Without an assault phase another
            // attack must remain; with one there must be forces left and the lost task may not
            // have role 1, 2 or 3. So losing the reserve, role 5, can leave the attack going,
            // while losing the assault, role 3, cannot.
            if (lacksAssault) {
                ok = others != 0;
            } else {
                const ScenForceGroupValues* values = rest->GetValues(true);
                const std::int32_t role = task->GetPlanTaskType();
                ok = values != nullptr && values->IsPopulated() && role != kAbandonRoleAdvanceToFup &&
                     role != kAbandonRoleFupReorg && role != kAbandonRoleAssault;
            }
        }
        if (ok && fuelOK) {
            // Looked up before the task changes its role to 17. The reserve or the final
            // reorganisation may be the lost task itself, hence the comparisons with task below.
            ScenTask* assault = plan->FindTaskByRole(kAbandonRoleAssault, false);
            ScenTask* reserve = plan->FindTaskByRole(kAbandonRoleReserve, false);
            ScenTask* finalReorg = plan->FindTaskByRole(kAbandonRoleFinalReorg, false);
            AbandonMakeIndependentDefence(*plan, *task, *reporter, now);
            task->SetHHourClamped(task->GetStartTime());
            task->SetEndTimeAfter(mission->GetEndTime());
            // The force may also be down for the final reorganisation; left there it would have
            // two places to be.
            if (finalReorg != nullptr && finalReorg != task.Get() && finalReorg->GetForceGroup() != nullptr &&
                task->GetForceGroup() != nullptr && finalReorg->GetForceGroup()->SharesForceWith(*task->GetForceGroup()))
                finalReorg->GetForceGroup()->RemoveGroup(*task->GetForceGroup());
            task->UnlinkFromChains();
            replan = freshOrders = true;
            // The reserve is committed only when it is current, is not the lost task and has an
            // attack to join. If the mission has an assault phase but no assault task is found,
            // the target stays null and the reserve stays where it is.
            if (reserve != nullptr && reserve->GetStatus() == TaskStatus::kCurrent && reserve != task.Get() &&
                (others != 0 || assault != nullptr)) {
                ScenTask* target = assault;
                if (lacksAssault) {
                    target = nullptr;
                    // Without an assault phase, the first other live attack in plan order that its
                    // force has not given up takes the reserve.
                    for (const CPodIDPtr<ScenTask>& entry : plan->GetPlanTasks()) {
                        ScenTask* other = entry.Get();
                        if (other != nullptr && other != task.Get() && !AbandonIsPending(*other) &&
                            AbandonIsLive(*other) && AbandonIsAttack(*other)) {
                            target = other;
                            break;
                        }
                    }
                }
                const ScenForceGroupValues* reserveValues = reserve->GetForceGroupValues(false);
                if (target != nullptr && AbandonIsLive(*target) && target->GetForceGroup() != nullptr &&
                    reserve->GetForceGroup() != nullptr && reserveValues != nullptr &&
                    reserveValues->lineCount + reserveValues->lineSupportCount > 0) {
                    // The transfer draws on a copy, and the reserve's own group is changed only
                    // once it is known whether anything with a head is left.
                    const CPtr<ScenForceGroup> moved(new ScenForceGroup());
                    reserve->GetForceGroup()->CopyTo(*moved);
                    TransferLineAndLineSptUnits(*moved, *target->GetForceGroup());
                    target->GetForceGroupValues(true);
                    if (!moved->HasHead()) {
                        planner.EndTask(*reserve, 1, kAbandonReserveCommitted, 0);
                    } else {
                        // Cleared first, since the units that went to the target would otherwise
                        // stay in the reserve too.
                        reserve->GetForceGroup()->Clear();
                        moved->CopyTo(*reserve->GetForceGroup());
                        reserve->SetPlannerValue(kAbandonChangeNewTask);
                        reserve->SetTimestamp(now, false);
                        if (reserve->GetForce() == hq)
                            reserve->SetExecutionFlag(true);
                    }
                    if (hq->GetPlayerOrdersFlag())
                        ReportReserveCommitted(hq, hq);
                    target->SetTimestamp(now, false);
                    // Only a target already under way is marked as a new task; one still in the
                    // future just gets the new timestamp.
                    if (target->GetStatus() == TaskStatus::kCurrent) {
                        target->SetPlannerValue(kAbandonChangeNewTask);
                        if (target->GetForce() == hq)
                            target->SetExecutionFlag(true);
                    }
                }
            }
        } else if (const ScenTask* objective = plan->GetObjectiveTask();
                   objective != nullptr && mission->GetLocation() != objective->GetLocation()) {
            // The attack cannot go on as planned, but the mission task lies elsewhere than its
            // objective, so the mission is planned again and not given up.
            AbandonReplanMission(*hq, *plan);
            replan = true;
        } else {
            AbandonGiveUp(*hq, plan.Get(), reasonUsed);
            replan = true;
        }
    } else if (hasForce && (mission->GetType() == TaskType::kDelay || mission->GetType() == TaskType::kWithdraw)) {
        if (ok && fuelOK) {
            const std::int32_t role = task->GetPlanTaskType();
            // Losing one of these roles upsets the whole delay or withdrawal, so the plan is made
            // again; a task in another role only becomes a defence, and keeps its own start and
            // end times.
            const bool keyRole = role == kAbandonRoleBlocking || role == kAbandonRoleReserve ||
                                 role == kAbandonRoleRearguard || role == kAbandonRoleBlockDefend ||
                                 role == kAbandonRoleBlockWithdrawal || role == kAbandonRoleMainAdvance ||
                                 role == kAbandonRoleMainDefend;
            if (keyRole) {
                AbandonReplanMission(*hq, *plan);
                replan = true;
            } else {
                AbandonMakeIndependentDefence(*plan, *task, *reporter, now);
                replan = freshOrders = true;
            }
        } else {
            AbandonGiveUp(*hq, plan.Get(), reasonUsed);
            replan = true;
        }
    } else if (ok && fuelOK) {
        // Execute tested the ends of the objective and the mission, not of this task, which can be
        // over earlier. Since fuelOK holds here, an out-of-fuel reason is the one reported, and a
        // task that was moving is then left unchanged.
        if (!(task->GetEndTime() > now)) {
            planner.EndTask(*task, 1, reasonUsed, 0);
            replan = freshOrders = true;
        } else if (reasonUsed == AbandonReason::kOutOfFuel &&
                   (task->GetType() == TaskType::kMove || task->GetType() == TaskType::kAssault)) {
            // A unit out of fuel on the move stays where it is.
        } else {
            AbandonMakeIndependentDefence(*plan, *task, *reporter, now);
            replan = freshOrders = true;
        }
    } else {
        AbandonGiveUp(*hq, plan.Get(), reasonUsed);
        replan = true;
    }
    // Skipped only for the force that stays where it is out of fuel, as nothing was changed.
    if (replan)
        planner.Replan(0, 1, freshOrders);
}

// The headquarters carries out the task itself and part of its formation gave up. It goes on with
// the same task if the mission stays feasible and has fuel, and gives the mission up if not.
void ScenAbandonMissionEvent::HandleSubGroupAbandoned()
{
    const std::optional<AbandonNews> news = AbandonReadNews(*this);
    if (!news)
        return;
    const auto& [hq, reporter, task, plan, now] = *news;
    // Only news from the head of a sub-group of the task's formation counts;
    // from anyone else it changes nothing.
    const ScenForceFormation* formation = task->GetForceFormation();
    const ScenFormationSubGroup* subGroup = nullptr;
    if (formation != nullptr)
        for (const CPodIDPtr<ScenFormationSubGroup>& entry : formation->GetSubGroupIterator())
            if (const ScenFormationSubGroup* candidate = entry.Get();
                subGroup == nullptr && candidate != nullptr && candidate->GetHead() == reporter)
                subGroup = candidate;
    // News from a sub-group whose role is kRoleLineFiller or beyond is ignored, just like news
    // from no sub-group at all.
    if (subGroup == nullptr || subGroup->GetRole() >= ScenFormationSubGroup::kRoleLineFiller)
        return;
    ScenPlanScheduling& planner = hq->GetPlanScheduling();
    const bool fuelOK = ScenPlanScheduling::HasEnoughFuel(plan.Get(), nullptr);
    const std::int32_t reasonUsed = fuelOK ? m_reason : AbandonReason::kOutOfFuel;
    const bool ok = planner.AssessMissionFeasibility(plan.Get(), hq, nullptr, nullptr, true);
    if (ok && fuelOK) {
        const bool moving = task->GetType() == TaskType::kMove || task->GetType() == TaskType::kAssault;
        const std::int32_t kind = moving ? kAbandonProcedureMoveOn : kAbandonProcedureHoldOn;
        if (moving && m_reason == AbandonReason::kOutOfFuel && task->GetForceGroup() != nullptr) {
            // The stranded group holds where its move was to end.
            const CPtr<ScenForceGroup> stranded(new ScenForceGroup());
            // The stranded units are drawn out and then taken off the task's group, so the
            // headquarters moves on without them.
            task->GetForceGroup()->ExtractSubGroup(reporter, *stranded);
            task->GetForceGroup()->RemoveGroup(*stranded);
            if (PlanDoctrine* doctrine = PlanDoctrine::GetDoctrineForTask(*task); doctrine != nullptr)
                doctrine->CreateDefendTaskAt(*plan, *stranded, task->GetLocation());
        }
        task->SetExecutionFlag(true);
        SOPLastActionedTimes& procedures = hq->GetSOPLastActionedTimes();
        procedures.SetActioned(kind, now, FPDuration());
        hq->GetActionHistory().RecordAction(now, kind);
        const ScenForceGroupValues* values = task->GetForceGroupValues(false);
        const std::int32_t personnel = values != nullptr ? values->personnel : 0;
        // Up to size class 5 only 13 is stamped here; above it 14 is, which stamps 13 as well.
        // Missing values count as 0 personnel.
        procedures.SetActioned(GetForceSizeClass(personnel) <= kAbandonSmallSizeClass ? kAbandonProcedureSmallGroup
                                                                                      : kAbandonProcedureLargeGroup,
                               now, FPDuration());
        task->RaisePlannerValue(kAbandonChangeCarryOn);
        task->SetTimestamp(now, false);
    } else {
        AbandonGiveUp(*hq, plan.Get(), reasonUsed);
    }
    planner.Replan(0, 1, false);
}

// A mission with a large part of the headquarters' forces is kept. A smaller one is ended if
// another current mission is worth enough and can be done; otherwise the headquarters only revises
// its plan.
void ScenAbandonMissionEvent::HandleMissionAbandoned()
{
    ScenRealForce* hq = GetForce();
    const CPtr<ScenTask> task(GetTask());
    const CPtr<ScenMissionPlan> plan(task != nullptr ? task->GetMissionPlan() : nullptr);
    const ScenOpPlan* opPlan = hq != nullptr ? hq->GetOpPlan() : nullptr;
    if (hq == nullptr || plan == nullptr || opPlan == nullptr)
        return;
    ScenPlanScheduling& planner = hq->GetPlanScheduling();
    ScenForceGroup* opGroup = opPlan->GetForceGroup();
    ScenForceGroup* planGroup = plan->GetTotalForceGroup();
    const ScenForceGroupValues* opValues = opGroup != nullptr ? opGroup->GetValues(false) : nullptr;
    const ScenForceGroupValues* planValues = planGroup != nullptr ? planGroup->GetValues(false) : nullptr;
    const std::int32_t personnel = planValues != nullptr ? planValues->personnel : 0;
    const std::int32_t opPersonnel = opValues != nullptr ? opValues->personnel : 0;

    bool keep = false;
    // With 200 personnel or fewer a mission is not kept for its size. Above that, more than 3000
    // personnel, more than 0.4 of the personnel or at least half the combat power keeps it: 500 of
    // 2000 is 0.25 and fails, but combat power of 60 out of 100 passes.
    if (personnel > kAbandonSmallPersonnel) {
        if (personnel > kAbandonKeptPersonnel ||
            (opPersonnel > 0 && CPodFloat::FromRatio(personnel, opPersonnel) > kAbandonKeptShare)) {
            keep = true;
        } else if (opValues != nullptr && planValues != nullptr && opValues->combatPower > CPodFloat(0) &&
                   planValues->combatPower > CPodFloat(0) &&
                   planValues->combatPower / opValues->combatPower >= kAbandonKeptPower) {
            keep = true;
        }
    }

    bool switchTo = false;
    if (!keep) {
        ScenSide* side = hq->GetSide();
        std::int32_t total = 0;
        for (const CPodIDPtr<ScenMissionPlan>& entry : opPlan->GetMissionPlans())
            if (const ScenMissionPlan* other = entry.Get();
                other != nullptr && other->GetStatus() == ScenMissionPlan::kStatusCurrent)
                total += AbandonMissionPoints(*other, side);
        const std::int32_t own = AbandonMissionPoints(*plan, side);
        const CPodFloat ownShare = total != 0 ? CPodFloat::FromRatio(own, total) : CPodFloat(0);
        for (const CPodIDPtr<ScenMissionPlan>& entry : opPlan->GetMissionPlans()) {
            ScenMissionPlan* other = entry.Get();
            if (other == nullptr || other == plan.Get() || other->GetStatus() != ScenMissionPlan::kStatusCurrent)
                continue;
            const std::int32_t points = AbandonMissionPoints(*other, side);
            const CPodFloat share = total != 0 ? CPodFloat::FromRatio(points, total) : CPodFloat(0);
            // A mission without points cannot replace one that has them, and one with points needs
            // at least half its share. With 40 points here and others of 15 and 45, the total is
            // 100 and the bar 0.2: 0.15 is passed over, 0.45 goes on to the reach test.
            if (points == 0 && own != 0)
                continue;
            if (points != 0 && share < ownShare / CPodFloat(2))
                continue;
            ScenRealForce* otherSubject = other->GetPlanSubject();
            const ScenTask* otherObjective = other->GetObjectiveTask();
            if (otherSubject == nullptr || otherObjective == nullptr)
                continue;
            const std::int32_t distance = otherSubject->GetLocation().DistanceTo(otherObjective->GetLocation());
            if (distance > kAbandonFarReach)
                continue;
            if (distance > kAbandonReach) {
                // Between 3000 and 9000 the subject must find a mission location; only the answer
                // counts, and the point and waiting are dropped.
                FPPoint<std::int32_t> point;
                bool waiting = false;
                if (!otherSubject->FindMissionLocation(point, waiting, other, other->GetMissionTask(), false, false))
                    continue;
            }
            // The first mission that passes every test settles it; the rest are not compared.
            if (planner.AssessMissionFeasibility(other, otherSubject, nullptr, nullptr, true)) {
                switchTo = true;
                break;
            }
        }
    }
    if (!keep && switchTo) {
        planner.EndMissionPlan(plan.Get(), m_reason, nullptr);
        return;
    }
    // Reached by a kept mission and by a small one without a replacement; this handler does not
    // end the plan itself in either case.
    planner.RevisePlan(kAbandonReviseLevel, nullptr);
    planner.Replan(0, 1, false);
}
