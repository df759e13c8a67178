// The reassessment of a force's task: the driver, the fixed chain of abandon
// checks, the interval until the next reassessment and the operations that
// bring a reassessment forward.

#include "tasks/TaskDoctrine.h"

#include "estab/EstabForce.h"
#include "estab/EstabService.h"
#include "estab/EstabSizeClass.h"
#include "events/ScenReportComposers.h"
#include "forcegroups/ScenForceGroup.h"
#include "forcegroups/ScenForceGroupValues.h"
#include "forces/ScenForceTypes.h"
#include "forces/ScenRealForce.h"
#include "foundation/Random.h"
#include "intel/UnitActionHistory.h"
#include "planning/ScenMissionPlan.h"
#include "planning/ScenPlanScheduling.h"
#include "planning/ScenReassessTaskEvent.h"
#include "pod/CPtr.h"
#include "scenario/ScenCommander.h"
#include "scenario/ScenScenario.h"
#include "scenario/ScenSide.h"
#include "supply/ScenDepot.h"
#include "tasks/ScenTask.h"
#include "tasks/TaskAttack.h"
#include "tasks/TaskEnumerations.h"
#include "tasks/TaskSecure.h"

#include <algorithm>
#include <vector>

namespace
{
TaskDoctrine::CheckTrace s_checkTrace = nullptr;

void Trace(const char* check)
{
    if (s_checkTrace != nullptr)
        s_checkTrace(check);
}

// Answers of the checks the reassessment acts on.
constexpr std::int32_t kReasonShorterInterval = 1;
constexpr std::int32_t kReasonMissionChanged = 5;
constexpr std::int32_t kReasonRejected = 6;
// The action a delaying force records as it falls back.
constexpr std::int32_t kActionFallingBack = 19;
// The plan role of a delay's blocking position.
constexpr std::int32_t kReassessBlockingRole = 18;

constexpr std::int32_t kRatingEfficiencyIndex = 3;
// Below this pace (km/h) a force on the move is making very slow progress.
constexpr CPodFloat kReassessSlowProgressRate = CPodFloat::FromRaw(614);

FPDateTime Now()
{
    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    return scenario != nullptr ? scenario->GetCurrentTime() : FPZeroDateTime;
}

std::int32_t TypeOf(const ScenTask* task)
{
    return task != nullptr ? task->GetType() : TaskType::kBlank;
}

bool IsAttackOrProbe(std::int32_t type)
{
    return type == TaskType::kAttack || type == TaskType::kProbe;
}

// The values of the total group of the force's task's mission plan; null
// without one.
ScenForceGroupValues* PlanGroupValues(const ScenRealForce& force)
{
    const ScenTask* task = force.GetTask();
    const ScenMissionPlan* plan = task != nullptr ? task->GetMissionPlan() : nullptr;
    ScenForceGroup* group = plan != nullptr ? plan->GetTotalForceGroup() : nullptr;
    return group != nullptr ? group->GetValues(false) : nullptr;
}

// The time the force's service takes for one command cycle of a force of its
// size: the size of its mission's whole group, or its establishment's.
FPDuration CommandCycle(const ScenRealForce& force)
{
    const EstabService* service = force.GetService();
    if (service == nullptr)
        return FPDuration();
    std::int32_t sizeClass = 0;
    const ScenForceGroupValues* values = force.GetTask() != nullptr ? PlanGroupValues(force) : nullptr;
    if (values != nullptr)
        sizeClass = GetSizeClassForPersonnel(values->personnel);
    else if (const EstabForce* estab = force.GetEstab())
        sizeClass = estab->GetSize();
    return service->GetTime3(sizeClass);
}
} // namespace

void TaskDoctrine::SetCheckTrace(CheckTrace trace) noexcept
{
    s_checkTrace = trace;
}

void TaskDoctrine::TraceCheck(const char* check)
{
    Trace(check);
}

// ----- The interval -----

FPDuration TaskDoctrine::GetReassessInterval(ScenRealForce& force, std::int32_t mode)
{
    FPDuration base = CommandCycle(force);
    const ScenCommander* commander = force.GetCommander();
    const CPodFloat rating = commander != nullptr ? commander->GetEfficiency() : ScenRealForce::kNeutralCommanderRating;
    static_assert(kRatingEfficiencyIndex == 3, "the commander's fourth rating is his efficiency");
    const CPodFloat commanderFactor = CPodFloatLerp(rating, CPodFloat(0.8), CPodFloat(1.2), 1);
    const CPodFloat staffFactor = CPodFloatLerp(force.GetEffectiveStaffQuality(), CPodFloat(0.8), CPodFloat(1.2), 1);
    CPodFloat motorFactor(1);
    CPodFloat postureFactor(1);
    if (const ScenForceGroupValues* values = PlanGroupValues(force)) {
        const CPodFloat motorised = values->GetMotorisedFraction();
        if (motorised > CPodFloat::FromRaw(1352))
            motorFactor = CPodFloatLerp((motorised - CPodFloat(0.33)) / CPodFloat(0.67), CPodFloat(0.8),
                                        CPodFloat(1.0), 1);
        postureFactor = CPodFloatLerp(CPodFloat(1) - values->meanEquipmentState, CPodFloat(1), CPodFloat(2), 0);
    }
    base = base * (((commanderFactor * staffFactor) * motorFactor) * postureFactor);

    FPPoint<std::int32_t> point;
    bool waiting = false;
    const bool missionLocationFound = force.FindMissionLocation(point, waiting, nullptr, nullptr, false, false);
    // A force whose mission is assaulting or forming up for the assault
    // looks again sooner.
    bool assaultOrFormingUp = false;
    if (missionLocationFound) {
        const ScenTask* task = force.GetTask();
        const ScenMissionPlan* plan = task != nullptr ? task->GetMissionPlan() : nullptr;
        assaultOrFormingUp = plan != nullptr && (plan->IsAssaultUnderway(false) || plan->IsReadyToAssault(false, false));
    }
    FPDuration interval;
    if (assaultOrFormingUp) {
        interval = base;
        if (mode == 1) {
            const FPDuration shortened = base * CPodFloat(0.33);
            interval = shortened > FPDuration::FromMinutes(3) ? shortened : FPDuration::FromMinutes(3);
        }
    } else if (mode == 1) {
        interval = base;
    } else if (force.IsOnMissionOfType(TaskType::kAttack) || force.IsOnMissionOfType(TaskType::kProbe) ||
               missionLocationFound) {
        interval = base;
    } else {
        const CPodFloat spread = CPodFloatLerp(Random(), CPodFloat(0.75), CPodFloat(1.25), 0);
        interval = base * spread;
        if (force.IsResting(false))
            interval += FPDuration::FromMinutes(60) * spread;
    }
    return interval > FPDuration::FromMinutes(1) ? interval : FPDuration::FromMinutes(1);
}

void TaskDoctrine::BringReassessmentForward(ScenRealForce& force, CPodFloat factor)
{
    FPDuration delay = GetReassessInterval(force, 1) * factor;
    if (delay < FPDuration::FromMinutes(1))
        delay = FPDuration::FromMinutes(1);
    ScenReassessTaskEvent* event = ScenReassessTaskEvent::FindFor(force);
    // A force with a task always has one queued; without, there is nothing
    // to bring forward.
    if (event == nullptr)
        return;
    const FPDateTime due = Now() + delay;
    if (event->GetTime() > due)
        event->Reschedule(due);
}

void TaskDoctrine::HurryReassessment(ScenRealForce& force, ScenRealForce* superior, CPodFloat factor)
{
    if (superior == nullptr)
        superior = force.GetSuperior();
    if (superior == nullptr || !superior->IsOnMap() || superior->GetTask() == nullptr)
        return;
    BringReassessmentForward(*superior, factor);
}

// ----- The checks -----
// Each answers 0 until its own rules are written; the names and the order in
// which the reassessment asks them are fixed now.

namespace
{
// A blocking position of a delay as it stood: its task and where it was.
struct HeldPosition
{
    CPtr<ScenTask> task;
    FPPoint<std::int32_t> location;
};

std::vector<HeldPosition> HeldBlockingPositions(const ScenMissionPlan& plan)
{
    std::vector<HeldPosition> held;
    for (const CPodIDPtr<ScenTask>& entry : plan.GetPlanTasks())
        if (ScenTask* blocking = entry.Get(); blocking != nullptr && blocking->GetPlanTaskType() == kReassessBlockingRole &&
                                              (blocking->GetStatus() == TaskStatus::kCurrent ||
                                               blocking->GetStatus() == TaskStatus::kFuture))
            held.push_back({CPtr<ScenTask>(blocking), blocking->GetLocation()});
    return held;
}

// Each unit, other than the delaying force itself, whose blocking position
// now stands elsewhere notes that it falls back, once. A position the check
// gave up with its task holds no unit any more.
void NoteBlockingUnitsFallingBack(const std::vector<HeldPosition>& before, const ScenRealForce& delaying)
{
    std::vector<const ScenRealForce*> noted{&delaying};
    for (const HeldPosition& held : before) {
        const ScenTask* blocking = held.task.Get();
        if (blocking == nullptr || blocking->GetDatabase() == nullptr || blocking->GetLocation() == held.location)
            continue;
        ScenRealForce* unit = blocking->GetForce();
        if (unit == nullptr || std::find(noted.begin(), noted.end(), unit) != noted.end())
            continue;
        unit->GetActionHistory().RecordAction(Now(), kActionFallingBack);
        noted.push_back(unit);
    }
}

// A Defend mission whose position holds known enemies and none of the
// side's own: the standing procedure timers it is rate-limited by come
// with the planners, so it finds nothing yet.
std::int32_t CheckEnemyOnPosition(ScenTask&)
{
    Trace("CheckEnemyOnPosition");
    return 0;
}
} // namespace

std::int32_t TaskDoctrine::RunAbandonChecks(ScenTask& task, std::int32_t& secondary)
{
    secondary = 0;
    const ScenMissionPlan* plan = task.GetMissionPlan();
    const std::int32_t objectiveType = plan != nullptr ? TypeOf(plan->GetObjectiveTask()) : TaskType::kBlank;
    const std::int32_t missionType = plan != nullptr ? TypeOf(plan->GetMissionTask()) : TaskType::kBlank;
    const ScenRealForce* force = task.GetForce();

    if (std::int32_t reason = CheckFuel(task, secondary); reason != 0)
        return reason;
    if (force == nullptr || force->IsStatic() || force->IsResting(false) || force->IsRefueling() ||
        force->IsReorganising(true))
        return 0;
    if (objectiveType != TaskType::kDelay || IsAttackOrProbe(missionType)) {
        if (std::int32_t reason = CheckFallBack(task, secondary); reason != 0)
            return reason;
        if (std::int32_t reason = CheckBunkerDown(task, secondary); reason != 0)
            return reason;
    } else {
        // The blocking positions as they stand before the check, to tell
        // afterwards whose position it moved back.
        const std::vector<HeldPosition> before =
            plan != nullptr ? HeldBlockingPositions(*plan) : std::vector<HeldPosition>();
        if (std::int32_t reason = CheckDelayMission(task, secondary); reason != 0) {
            // A delaying force that gave ground says so, and so does each
            // unit whose blocking position was moved back, though its own
            // staff takes it there; a rejected change did not happen.
            if (reason != kReasonRejected) {
                ScenRealForce* delaying = task.GetForce();
                delaying->GetActionHistory().RecordAction(Now(), kActionFallingBack);
                ReportFallingBack(delaying);
                NoteBlockingUnitsFallingBack(before, *delaying);
            }
            return reason;
        }
    }
    if (std::int32_t reason = CheckNightHalt(task, nullptr, 2, 1); reason != 0)
        return reason;
    if (std::int32_t reason = CheckRest(task, secondary); reason != 0)
        return reason;
    if (!IsAttackOrProbe(missionType))
        if (std::int32_t reason = CheckDisorganisation(task, secondary); reason != 0)
            return reason;
    if (missionType == TaskType::kDefend)
        if (std::int32_t reason = CheckEnemyOnPosition(task); reason != 0)
            return reason;
    if (std::int32_t reason = CheckFireSupport(task); reason != 0)
        return reason;
    return CheckDefenceFacing(task);
}

// ----- The driver -----

namespace
{
// A force whose mission secures an objective first weighs the objective
// (the Secure doctrine of its establishment); when that leaves it be, its
// own doctrine's step follows. secondary gets the objective's reason.
std::int32_t ReassessOwnOrObjective(TaskDoctrine& own, ScenTask& task, std::int32_t& secondary)
{
    const ScenMissionPlan* plan = task.GetMissionPlan();
    if (plan != nullptr && TypeOf(plan->GetObjectiveTask()) == TaskType::kSecure) {
        const ScenRealForce* force = task.GetForce();
        const EstabForce* estab = force != nullptr ? force->GetEstab() : nullptr;
        TaskDoctrine* doctrine = estab != nullptr ? GetTaskDoctrineForEstab(TaskType::kSecure, *estab)
                                                  : TaskDoctrine::GetDoctrine(TaskType::kSecure);
        if (auto* secure = dynamic_cast<TaskSecure*>(doctrine))
            if (const std::int32_t code = secure->ReassessObjective(task, secondary); code != 0)
                return code;
    }
    return own.ReassessTask(task);
}
} // namespace

void TaskDoctrine::RunReassessment(ScenReassessTaskEvent& event)
{
    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    ScenRealForce* force = event.GetForce();
    if (scenario == nullptr || force == nullptr)
        return;
    const CPtr<ScenRealForce> keepForce(force);
    const FPDateTime now = scenario->GetCurrentTime();

    // No check runs in the last five minutes of a game.
    const FPDateTime end = scenario->GetEndTime();
    const FPDateTime start = scenario->GetStartTime();
    const FPDateTime lastMinutes = end - FPDuration::FromMinutes(5);
    const FPDateTime cutoff = start > lastMinutes ? start : lastMinutes;
    if (now >= cutoff) {
        const FPDateTime afterEnd = end + FPDuration::FromMinutes(1);
        const FPDateTime next = now + GetReassessInterval(*force, 0) - FPDuration::FromMinutes(1);
        event.PostSuccessor(afterEnd > next ? afterEnd : next);
        return;
    }

    ScenTask* task = force->GetTask();
    if (task == nullptr) {
        event.PostSuccessor(now + FPDuration::FromMinutes(1));
        return;
    }
    const bool resting = force->IsResting(false);
    const bool refuelling = force->IsRefueling();
    const bool reorganising = force->IsReorganising(false);

    if (CheckDisband(*task) && !force->IsOnMap())
        return;
    // A computer side losing badly gives up; the reassessment goes on.
    if (force->GetPlanScheduling().ShouldSideSurrender())
        if (ScenSide* side = force->GetSide())
            side->Surrender();

    const std::int32_t reactionStatus = force->GetReactionStatus();
    ScenMissionPlan* plan = task->GetMissionPlan();
    const ScenTask* objective = plan != nullptr ? plan->GetObjectiveTask() : nullptr;
    const std::int32_t routStatus = force->GetRoutStatus();
    const bool pendingOrders = force->HasPendingOrders(FPZeroDateTime, nullptr);
    FPPoint<std::int32_t> point;
    bool waiting = false;
    const bool missionLocationFound = force->FindMissionLocation(point, waiting, plan, nullptr, false, false);
    if (plan != nullptr)
        plan->ResetChangeLevels();

    std::int32_t reason = 0;
    std::int32_t secondary = 0;
    bool attackEnded = false;
    const bool skipChecks = routStatus == kScenRoutRouting || routStatus == kScenRoutRoutRecovery ||
                            (objective != nullptr && objective->GetEndTime() <= now);
    if (!skipChecks) {
        reason = CheckExitDepot(*task, secondary);
        if (reason == 0 && force->IsBase()) {
            if (!resting && !refuelling && !reorganising)
                reason = CheckDepotFollowsBoss(*task);
            if (reason == 0)
                CheckDepotResupply(*task);
        }
        if (reason == 0 && !pendingOrders) {
            reason = RunAbandonChecks(*task, secondary);
            if (reason == 0 && !resting && !refuelling && !reorganising) {
                if (plan != nullptr &&
                    (reactionStatus == kScenReactionBunkeringDown || reactionStatus == kScenReactionWithdrawing))
                    reason = CheckWithdrawUnderPressure(*plan);
                if (reason == 0) {
                    if ((force->IsOnMissionOfType(TaskType::kAttack) || force->IsOnMissionOfType(TaskType::kProbe)) &&
                        !force->IsOnMissionOfType(TaskType::kRest)) {
                        // The attack's staff weighs the whole attack first; the
                        // unit's own doctrine follows when it lets the attack be.
                        if (auto* attack = dynamic_cast<TaskAttack*>(GetDoctrine(TaskType::kAttack)))
                            reason = attack->ReassessAttack(*task, secondary);
                        attackEnded = reason == TaskAttack::kEndTask;
                        if (reason == 0 && !force->IsEngagedInTaskType(TaskType::kHold))
                            reason = ReassessOwnOrObjective(*this, *task, secondary);
                    } else if (!missionLocationFound && !force->IsUnderMissionOfType(TaskType::kWithdraw, plan, nullptr) &&
                               (!force->IsEngagedInTaskType(TaskType::kHold) || task->GetEndTime() >= end)) {
                        reason = CheckJoinUp(*task, secondary);
                        if (reason == 0)
                            reason = ReassessOwnOrObjective(*this, *task, secondary);
                    } else {
                        reason = ReassessOwnOrObjective(*this, *task, secondary);
                    }
                }
            }
        }
    }

    // A check may have replaced the task.
    task = force->GetTask();
    ScenPlanScheduling& planner = force->GetPlanScheduling();
    // The replan's flags (retime only, with the orders delay, only what was
    // stamped this minute) as the reason sets them.
    int retimeOnly = 0;
    int withOrdersDelay = 1;
    bool stampedNowOnly = false;
    if (reason == kReasonRejected) {
        // An attack that is over ends the unit's task with its reason (a won
        // attack is completed), before the staff plans again.
        if (attackEnded && task != nullptr)
            planner.EndTask(*task, 1, secondary == TaskAttack::kReasonCompletedAttack ? 0 : secondary);
        planner.Replan(retimeOnly, withOrdersDelay, stampedNowOnly);
        if (!force->IsOnMap())
            return;
    } else {
        if (reason != kReasonMissionChanged && !resting && !reorganising && !missionLocationFound && task != nullptr &&
            AbsorbHoldingPlanTasks(*task) == 4)
            reason = 4;
        if (reason != kReasonShorterInterval && routStatus == kScenRoutHalted)
            force->ClearHalt();
        if (reason >= 2 && reason <= 5) {
            if (reason == 2 && task != nullptr) {
                task->RaisePlannerValue(1);
                task->SetTimestamp(now, true);
            }
            if (reason == 2) {
                retimeOnly = 1;
                withOrdersDelay = 0;
            } else if (reason == 3) {
                withOrdersDelay = 0;
                stampedNowOnly = true;
            } else if (reason == 4) {
                stampedNowOnly = true;
            }
            secondary = planner.Replan(retimeOnly, withOrdersDelay, stampedNowOnly);
        }
        if (!force->IsOnMap())
            return;
        if (secondary != 0) {
            planner.Replan(retimeOnly, withOrdersDelay, false);
            if (!force->IsOnMap())
                return;
        }
    }
    // A force whose checks found nothing but which crawls along is reported;
    // one standing still, or marching at any pace worth the name, is not.
    if (!skipChecks && reason == 0) {
        const CPodFloat rate = force->GetMoveRate();
        if (rate > CPodFloat() && rate < kReassessSlowProgressRate)
            ReportVerySlowProgress(force);
    }
    event.PostSuccessor(now + GetReassessInterval(*force, reason));
}
