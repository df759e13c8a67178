// An attack mission from its first checks to the finished plan: whether the
// force can attack at all, the timing, the working groups, the assault by
// one group or by subordinates, the units left over, the fire support and
// the reserve, the order of the tasks and their ends; and the hold of an
// objective once taken.

#include "plandoctrine/PlanAttack.h"

#include "allocation/CanAllBombardmentForcesReachLocFunction.h"
#include "allocation/CreateTaskForForce.h"
#include "allocation/FireSupportCandidates.h"
#include "estab/EstabForce.h"
#include "events/ScenReportComposers.h"
#include "forcegroups/ScenForceGroup.h"
#include "forcegroups/ScenForceGroupValues.h"
#include "forces/ScenForceTypes.h"
#include "forces/ScenRealForce.h"
#include "intel/ScenVisibleThreats.h"
#include "map/MapMovementTable.h"
#include "planning/ScenMissionPlan.h"
#include "planning/ScenPlanScheduling.h"
#include "scenario/ScenScenario.h"
#include "tasks/ScenTask.h"
#include "tasks/TaskDoctrine.h"
#include "tasks/TaskEnumerations.h"

#include <algorithm>
#include <vector>

namespace
{
using Point = FPPoint<std::int32_t>;

const FPDuration kBuildMinute = FPDuration::FromMinutes(1);
const FPDuration kBuildQuarterHour = FPDuration::FromMinutes(15);
const FPDuration kBuildLeastTime = FPDuration::FromMinutes(5);
const FPDuration kBuildLastDay = FPDuration::FromMinutes(1440);
constexpr std::int32_t kBuildReorgRouteMode = 2;
constexpr std::int32_t kBuildReorgTable = 16;
constexpr std::int32_t kBuildThreatNear = 500;
constexpr std::int32_t kBuildInSitu = 10;
constexpr std::int32_t kBuildUnspecified = 11;
constexpr std::int32_t kBuildActionSecuring = 20;

bool BuildIsAttackType(std::int32_t type)
{
    return type == TaskType::kAttack || type == TaskType::kProbe;
}

bool BuildHasArrived(const ScenTask& task)
{
    const TaskDoctrine* doctrine = TaskDoctrine::GetDoctrineForTask(task);
    return doctrine != nullptr && doctrine->HasArrived(task, true);
}

bool BuildIsAchieved(const ScenTask& task)
{
    const TaskDoctrine* doctrine = TaskDoctrine::GetDoctrineForTask(task);
    return doctrine != nullptr && doctrine->IsAchieved(task);
}

void BuildDeleteTask(ScenMissionPlan& plan, CPtr<ScenTask>& task)
{
    plan.RemovePlanTask(task.Get());
    task->Delete();
    task = nullptr;
}

// Each link is made once, and never from a task to itself.
void BuildAddPredecessor(ScenTask* task, ScenTask* predecessor)
{
    if (task != nullptr && predecessor != nullptr && task != predecessor && !task->HasPrecedingTask(predecessor))
        task->AddPrecedingTask(predecessor);
}

void BuildAddFollower(ScenTask* task, ScenTask* follower)
{
    if (task != nullptr && follower != nullptr && task != follower && !task->HasFollowingTask(follower))
        task->AddFollowingTask(follower);
}

// The first goes before the second.
void BuildOrder(ScenTask* first, ScenTask* second)
{
    BuildAddPredecessor(second, first);
    BuildAddFollower(first, second);
}

void BuildLinkBoth(ScenTask* a, ScenTask* b)
{
    if (a == nullptr || b == nullptr || a == b)
        return;
    if (!a->HasLinkedTask(b))
        a->AddLinkedTask(b);
    if (!b->HasLinkedTask(a))
        b->AddLinkedTask(a);
}

void BuildLinkAll(const std::vector<ScenTask*>& a, const std::vector<ScenTask*>& b)
{
    for (ScenTask* x : a)
        for (ScenTask* y : b)
            BuildLinkBoth(x, y);
}
} // namespace

std::int32_t PlanAttack::PlanMission(ScenMissionPlan& plan, std::int32_t planningMode, std::int32_t planningFlag,
                                     std::int32_t haltKind)
{
    ScenTask* mission = plan.GetMissionTask();
    const ScenTask* objective = plan.GetObjectiveTask();
    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    ScenRealForce* attacker = mission != nullptr ? mission->GetForce() : nullptr;
    if (objective == nullptr || scenario == nullptr || attacker == nullptr)
        return AbandonReason::kNotAbandoned;
    const std::int32_t objectiveType = objective->GetType();
    const FPDateTime now = scenario->GetCurrentTime();
    const FPDateTime scenarioEnd = scenario->GetEndTime();
    // Unsigned: an unset or past end leaves all the time there is.
    const FPDuration timeLeft = (objective->GetEndTime() - now) + kBuildMinute;
    const Point position = attacker->GetLocation();
    const Point target = mission->GetLocation();
    const CPtr<const MapMovementTable> table = ScenScenario::GetMovementTable(attacker->GetMoveType(), 0);
    const ScenForceGroupValues* values = mission->GetForceGroupValues(false);
    const bool arrived = BuildHasArrived(*mission);
    const bool achieved = BuildIsAchieved(*mission);

    // An Attack or Probe standing on its objective goes on: it secures it.
    if (!BuildIsAttackType(objectiveType) && (position == target || arrived))
        return kReasonCompletedAttack;
    if (table.Get() == nullptr || !table->AreConnected(position, target))
        return kReasonUnreachable;
    const std::int32_t rout = attacker->GetRoutStatus();
    if (rout == kScenRoutRouting || rout == kScenRoutRoutRecovery)
        return kReasonSubjectRouted;
    if (values == nullptr || values->lineCount == 0)
        return kReasonNoLineUnit;
    if (values->lineNotRoutedCount <= 0)
        return kReasonNoFitLineUnit;
    if (values->lineFitCount <= 0)
        return kReasonNoFuelledLineUnit;
    if (values->combatPower <= CPodFloat())
        return kReasonNoCombatPower;

    std::int32_t result = AbandonReason::kNotAbandoned;
    if (timeLeft < kBuildLeastTime && !achieved && position != target && !arrived) {
        result = AbandonReason::kLackOfTime;
    } else {
        const ScenRealForce* subject = plan.GetPlanSubject();
        if (subject != nullptr && subject->GetPlayerOrdersFlag() && !plan.IsObjectiveSelfAssigned() &&
            BuildIsAttackType(objectiveType))
            result = ReplanAttack(plan, planningMode, planningFlag, haltKind);
        else
            result = BuildAttackPlan(plan, planningMode, planningFlag, haltKind);
    }

    // In the last day an objective that lasts to the end is attacked from
    // where the units stand rather than given up.
    if (result == AbandonReason::kLackOfTime && BuildIsAttackType(mission->GetType()) &&
        objective->GetEndTime() == scenarioEnd && now > scenarioEnd - kBuildLastDay)
        result = PlanHastyAttack(plan, planningMode);
    return result;
}

std::int32_t PlanAttack::BuildAttackPlan(ScenMissionPlan& plan, std::int32_t planningMode, std::int32_t planningFlag,
                                         std::int32_t haltKind)
{
    ScenTask* objective = plan.GetObjectiveTask();
    ScenTask* mission = plan.GetMissionTask();
    ScenRealForce* subject = plan.GetPlanSubject();
    ScenForceGroup* main = plan.GetMainForceGroup();
    const ScenForceGroup* core = plan.GetCoreForceGroup();
    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    if (objective == nullptr || mission == nullptr || subject == nullptr || main == nullptr || scenario == nullptr)
        return AbandonReason::kNotAbandoned;
    const std::int32_t objectiveType = objective->GetType();
    const FPDateTime now = scenario->GetCurrentTime();
    const Point subjectPosition = subject->GetLocation();
    const Point target = mission->GetLocation();

    // Already there: the objective is taken.
    if (subjectPosition == target || BuildHasArrived(*mission))
        return BuildIsAttackType(objectiveType) ? SecureTakenObjective(plan, planningMode, planningFlag, haltKind)
                                                : kReasonCompletedAttack;

    // Time enough for an attack at all.
    const FPDuration needed = EstimateAttackDuration(plan);
    const FPDuration timeLeft = (objective->GetEndTime() - now) + kBuildMinute;
    if (timeLeft < needed)
        return AbandonReason::kLackOfTime;

    // Short of time, or past the H-hour, the units attack from where
    // they stand.
    const bool derivedWasMission = plan.GetPendingMissionTask() == mission;
    bool attackFromPosition =
        timeLeft < needed + kBuildQuarterHour || (objective->HasHHour() && now >= objective->GetHHour());

    // The mission's H-hour: the objective's while it waits for one.
    if (!BuildIsAttackType(objectiveType) || !objective->IsWaitingForHHour())
        mission->SetHHourClamped(mission->GetStartTime());
    else
        mission->AdoptHHourFrom(*objective);
    mission->EstimateTiming(objective, planningMode, nullptr);

    // A group with no line unit fit to fight does not attack.
    const bool securing = IsPartOfSecureMission(plan);
    const bool canBombard = subject->CanBombard();
    const bool coreEmpty = core == nullptr || core->IsEmpty();
    DefendLowFuelUnits(plan);
    const ScenForceGroupValues* mainValues = main->GetValues(true);
    if (mainValues == nullptr || mainValues->lineNotRoutedCount == 0)
        return kReasonNoFitLineUnit;
    // Asked for, the main group's long-range guns take firebases of their
    // own before the attacking units are chosen; a reserve keeps them.
    if (mission->GetMainGroupTaskFlag() && !canBombard && !coreEmpty && objective->GetPlanTaskType() != kRoleReserve)
        CreateTaskForForce(plan, *main, nullptr, false, nullptr);

    // The working groups. They are no scenario objects: they take no
    // object IDs and go with this call on every path.
    ScenForceGroup attacking;
    main->CopyTo(attacking);
    ScenForceGroup keptBack;
    std::int32_t meanDistance = 0;
    bool reserveInSupport = false;
    std::int32_t result = SelectAttackingUnits(plan, attacking, keptBack, meanDistance, reserveInSupport);
    if (result != AbandonReason::kNotAbandoned)
        return result;

    // Separate attacks by subordinate headquarters, and the fire support
    // taken out of the attack.
    const ScenForceGroupValues* attackValues = attacking.GetValues(true);
    const std::int32_t lineUnits = attackValues != nullptr ? attackValues->lineCount : 0;
    const bool noLineUnitLeft = attackValues == nullptr || attackValues->lineNotRoutedCount == 0;
    std::vector<CPodPtr<ScenRealForce>> found;
    CollectDirectNonInfantryHQs(attacking, found);
    std::vector<CPtr<ScenRealForce>> subordinates;
    for (const CPodPtr<ScenRealForce>& unit : found)
        subordinates.emplace_back(unit.Get());
    const bool separateAttacks = subordinates.size() > 1 && lineUnits > 1;
    ScenForceGroup fireSupport;
    BuildFireSupportGroup(plan, fireSupport, separateAttacks);
    // Any unit counts: a fire support of one battery is fire support too.
    if (fireSupport.HasHead()) {
        attacking.RemoveGroup(fireSupport);
        keptBack.RemoveGroup(fireSupport);
    }

    // The reserve first, then the assault.
    CPtr<ScenTask> reserve(CreateReserveTask(plan, securing));
    CPtr<ScenTask> finalReorg;
    TaskList taskList;
    if (reserve.Get() != nullptr)
        taskList.push_back(reserve);
    bool coordinated = false;
    if (!noLineUnitLeft) {
        if (separateAttacks) {
            result = PlanSubordinateAttacks(plan, taskList, attacking, reserve, subordinates, attackFromPosition,
                                            fireSupport, keptBack, reserveInSupport, coordinated);
        } else {
            finalReorg = CreateFinalReorgTask(plan);
            result = PlanSingleAxisAttack(plan, taskList, attacking, finalReorg, reserve, attackFromPosition,
                                          fireSupport, keptBack, reserveInSupport);
        }
        if (result != AbandonReason::kNotAbandoned)
            return result;
    }

    // The units kept back.
    ScenTask* assault = plan.FindTaskByRole(kRoleAssault, false);
    // One unit kept back is disposed of as surely as several.
    if (keptBack.HasHead())
        DisposeKeptBackUnits(plan, keptBack, attacking, reserve.Get(), finalReorg.Get(), meanDistance);

    // With no line unit to attack, the attack is made by the units that
    // go in on their own, or not at all.
    if (noLineUnitLeft) {
        if (!plan.HasIndependentAttack())
            return kReasonTooRisky;
        if (reserve.Get() != nullptr && reserve->GetForceGroup() != nullptr && attacking.HasHead())
            reserve->GetForceGroup()->AddGroup(attacking);
        if (mission->IsWaitingForHHour()) {
            if (objective->IsWaitingForHHour()) {
                std::vector<ScenTask*> independent;
                for (const CPodIDPtr<ScenTask>& entry : plan.GetPlanTasks())
                    if (ScenTask* task = entry.Get(); task != nullptr && task->GetPlanTaskType() == kRoleIndependentAttack)
                        independent.push_back(task);
                for (ScenTask* task : independent) {
                    task->SetPlanTaskType(kRoleAttack);
                    task->SetHHour(mission->GetHHour());
                    if (plan.IsInSecondExtraTaskList(task))
                        plan.RemoveSecondExtraTask(task);
                    if (const ScenForceGroup* group = task->GetForceGroup(); group != nullptr && group->HasHead())
                        main->AddGroup(*group);
                }
            } else {
                mission->SetHHourClamped(mission->GetStartTime());
            }
        }
    }

    // The fire support and the reserve's place.
    SettleFireSupportAndReserve(plan, reserve, fireSupport, finalReorg.Get(), taskList, securing, attackFromPosition,
                                separateAttacks);

    // The order of the tasks and their ends.
    LinkAttackTasks(plan, separateAttacks, coordinated);
    const FPDateTime latest = GetLatestTaskEnd(plan);
    mission->SetEndTimeAfter(latest);
    if (reserve.Get() != nullptr)
        reserve->SetEndTimeAfter(latest);
    AlignHoldingTaskEnds(plan);

    // The plan is no longer the mission task's to derive from.
    if (derivedWasMission)
        plan.SetPendingMissionTask(nullptr);
    // A subject moving in formation holds its mission route from where it
    // will wait.
    if (const ScenTask* current = subject->GetTask(); current != nullptr && current->HasFormationSubGroup())
        mission->SetHoldIndex(*current, reserve.Get() != nullptr ? reserve->GetLocation() : subjectPosition);

    // The assault's formation, when none was given.
    if (assault != nullptr && assault->GetFormationType() == kBuildUnspecified && subject->GetEstab() != nullptr) {
        if (PlanDoctrine* doctrine = GetDoctrineForForce(TaskType::kAssault, *subject->GetEstab())) {
            const std::int32_t formation =
                doctrine->ChooseFormationType(*assault, nullptr, kBuildUnspecified, false, CPodFloat(), CPodFloat(),
                                              CPodFloat(), CPodFloat(), CPodFloat(), false, CPodFloat());
            assault->SetFormationType(formation);
            if (ScenTask* reorg = plan.FindTaskByRole(kRoleFupReorg, false))
                reorg->SetFormationType(formation);
        }
    }
    // An assault led by another than the subject, with the subject in
    // the reserve, would mark its tasks as secondary; tasks keep no such
    // mark yet.
    return AbandonReason::kNotAbandoned;
}

void PlanAttack::SettleFireSupportAndReserve(ScenMissionPlan& plan, CPtr<ScenTask>& reserve,
                                             ScenForceGroup& fireSupport, ScenTask* finalReorg,
                                             const TaskList& taskList, bool securing, bool attackFromPosition,
                                             bool separateAttacks)
{
    const ScenTask* mission = plan.GetMissionTask();
    if (reserve.Get() == nullptr || mission == nullptr)
        return;
    const Point target = mission->GetLocation();
    ScenRealForce* reserveForce = reserve->GetForce();
    if (reserveForce == nullptr && !fireSupport.HasHead()) {
        BuildDeleteTask(plan, reserve);
        return;
    }
    bool reserveInPlace = securing || attackFromPosition;
    bool split = true;
    if (fireSupport.HasHead()) {
        // Guns that all reach the objective stay with a reserve that is not
        // pressed by the enemy.
        const bool pressed = reserveForce != nullptr &&
                             reserveForce->GetVisibleThreats().GetNearestThreatDistance(false) <= kBuildThreatNear;
        split = !CanAllBombardmentForcesReachLoc(fireSupport, target) || pressed;
        if (!split)
            reserveInPlace = true;
    }
    if (split) {
        const Point reservePosition = reserve->GetLocation();
        ScenForceGroup inReach;
        SplitFireSupportInReach(plan, fireSupport, inReach, reservePosition, target);
        if (inReach.HasHead()) {
            if (ScenForceGroup* group = reserve->GetForceGroup())
                group->RemoveGroup(inReach);
            CreateIndependentDefendTasks(plan, inReach, finalReorg);
        }
        if (fireSupport.HasHead()) {
            ScenForceGroup shortRange;
            FindShortRangeArtillery(plan, fireSupport, shortRange, target, reservePosition);
            if (shortRange.HasHead())
                AttachShortRangeArtillery(plan, shortRange, fireSupport, taskList, separateAttacks);
        }
    }
    if (fireSupport.HasHead())
        if (ScenForceGroup* group = reserve->GetForceGroup())
            group->AddGroup(fireSupport);
    if (reserve->GetForce() != nullptr)
        PlanReserveMove(plan, *reserve, reserveInPlace);
    else
        BuildDeleteTask(plan, reserve);
}

std::int32_t PlanAttack::SecureTakenObjective(ScenMissionPlan& plan, std::int32_t planningMode,
                                              std::int32_t planningFlag, std::int32_t haltKind)
{
    ScenTask* objective = plan.GetObjectiveTask();
    ScenRealForce* subject = plan.GetPlanSubject();
    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    if (objective == nullptr || subject == nullptr || scenario == nullptr)
        return AbandonReason::kNotAbandoned;
    const FPDateTime now = scenario->GetCurrentTime();

    // The attack's tasks are done with.
    if (!plan.IsExtraTaskListEmpty())
        plan.ClearFirstExtraTasks();
    plan.DeletePlanTasks();

    // The objective is where the subject holds; it says so.
    const Point place = objective->GetLocation();
    if (ScenTask* boss = plan.GetBossTask())
        boss->SetLocation(place);
    objective->SetLocation(place);
    subject->GetActionHistory().RecordAction(now, kBuildActionSecuring);
    ReportSecuringObjective(subject);

    // The core group defends the objective until it ends.
    ScenTask* task =
        subject->GetPlanScheduling().CreateTask(subject, TaskType::kDefend, &plan, TaskClass::kTempMissionTask);
    if (task == nullptr)
        return AbandonReason::kNotAbandoned;
    task->SetStatus(TaskStatus::kFuture);
    if (const ScenForceGroup* core = plan.GetCoreForceGroup(); core != nullptr && task->GetForceGroup() != nullptr)
        core->CopyTo(*task->GetForceGroup());
    task->SetLocation(place);
    const FPDateTime start = std::min(objective->GetEndTime(), now + kBuildMinute);
    task->SetStartTimeAfter(start);
    task->SetEndTimeAfter(objective->GetEndTime());
    task->SetHHourClamped(start);
    if (plan.GetMissionTask() != nullptr && objective->GetStartAtTime() > task->GetStartTime())
        task->EstimateTiming(objective, planningMode, nullptr);
    else
        task->EstimateTiming(nullptr, std::min(planningMode, 1), nullptr);
    task->CopyThresholdsFrom(*objective, false);
    task->SetPriority(objective->GetPriority());
    if (!objective->GetFacingAuto()) {
        task->SetFacing(objective->GetFacing());
        task->SetFacingAuto(false);
    }

    // In place, as the objective asks.
    const std::int32_t formation = objective->GetDefendInPlaceFlag() ? kBuildInSitu : kBuildUnspecified;
    return PlanDefendInPlace(plan, planningMode, planningFlag, haltKind, formation, task, {}, FPDuration(), -1);
}

FPDuration PlanAttack::EstimateAttackDuration(ScenMissionPlan& plan)
{
    ScenTask* mission = plan.GetMissionTask();
    const ScenRealForce* subject = plan.GetPlanSubject();
    if (mission == nullptr)
        return kBuildQuarterHour;
    const bool flatOut = mission->GetMoveRate() == TaskMoveRate::kMax;
    FPDuration duration;
    const EstabForce* estab = subject != nullptr ? subject->GetEstab() : nullptr;
    if (PlanDoctrine* reorg = estab != nullptr ? GetDoctrineForForce(TaskType::kReorg, *estab) : nullptr) {
        bool exact = false;
        duration = reorg->EstimateTaskDuration(exact, *mission, kBuildReorgRouteMode, flatOut ? 1 : 2,
                                               kBuildReorgTable, nullptr, nullptr);
    }
    duration = duration + mission->EstimateLeadTime(mission->GetStartAtTime(), flatOut ? 3 : 2, FPZeroDateTime,
                                                    nullptr);
    return duration + kBuildQuarterHour;
}

FPDateTime PlanAttack::GetLatestTaskEnd(const ScenMissionPlan& plan)
{
    FPDateTime latest = FPZeroDateTime;
    for (const CPodIDPtr<ScenTask>& entry : plan.GetPlanTasks()) {
        const ScenTask* task = entry.Get();
        if (task == nullptr)
            continue;
        const std::int32_t role = task->GetPlanTaskType();
        if (role == kRoleReserve || role == kRoleFirebase || role == kRoleIndependentDefend)
            continue;
        latest = std::max(latest, task->GetEndTime());
    }
    return latest;
}

void PlanAttack::AlignHoldingTaskEnds(ScenMissionPlan& plan)
{
    const ScenTask* mission = plan.GetMissionTask();
    if (mission == nullptr)
        return;
    for (const CPodIDPtr<ScenTask>& entry : plan.GetPlanTasks()) {
        ScenTask* task = entry.Get();
        if (task == nullptr || (task->GetStatus() != TaskStatus::kCurrent && task->GetStatus() != TaskStatus::kFuture))
            continue;
        const std::int32_t role = task->GetPlanTaskType();
        if (role == kRoleFirebase || role == kRoleIndependentDefend)
            task->SetEnd(mission->GetEndTime());
    }
}

void PlanAttack::LinkAttackTasks(ScenMissionPlan& plan, bool separateAttacks, bool coordinated)
{
    ScenTask* advanceToFup = nullptr;
    ScenTask* fupReorg = nullptr;
    ScenTask* finalReorg = plan.FindTaskByRole(kRoleFinalReorg, false);
    ScenTask* reserve = nullptr;
    ScenTask* advanceToReserve = nullptr;
    std::vector<ScenTask*> assaults;
    std::vector<ScenTask*> independentAdvances;
    std::vector<ScenTask*> independentAttacks;
    std::vector<ScenTask*> fupDefends;
    for (const CPodIDPtr<ScenTask>& entry : plan.GetPlanTasks()) {
        ScenTask* task = entry.Get();
        if (task == nullptr)
            continue;
        switch (task->GetPlanTaskType()) {
        case kRoleAdvanceToFup: advanceToFup = task; break;
        case kRoleFupReorg: fupReorg = task; break;
        case kRoleAssault:
        case kRoleAttack:
        case kRoleSupport: assaults.push_back(task); break;
        case kRoleFinalReorg: finalReorg = task; break;
        case kRoleReserve: reserve = task; break;
        case kRoleAdvanceToReserve: advanceToReserve = task; break;
        case kRoleIndependentAdvance: independentAdvances.push_back(task); break;
        case kRoleIndependentAttack: independentAttacks.push_back(task); break;
        case kRoleIndependentDefendAtFup: fupDefends.push_back(task); break;
        default: break;
        }
    }

    // The final reorganisation follows every assault.
    if (finalReorg != nullptr) {
        for (ScenTask* assault : assaults)
            BuildOrder(assault, finalReorg);
        BuildLinkBoth(finalReorg, reserve);
    }
    // The reserve follows its advance and goes with the attacks.
    if (reserve != nullptr) {
        if (advanceToReserve != nullptr)
            BuildOrder(advanceToReserve, reserve);
        BuildLinkAll({reserve}, assaults);
        BuildLinkAll({reserve}, independentAttacks);
        BuildLinkBoth(reserve, finalReorg);
    }
    // The forming-up: after the advances there, before the assaults.
    if (fupReorg != nullptr) {
        for (ScenTask* assault : assaults)
            BuildOrder(fupReorg, assault);
        if (advanceToFup != nullptr)
            BuildOrder(advanceToFup, fupReorg);
        std::vector<ScenTask*> arriving = independentAdvances;
        arriving.insert(arriving.end(), fupDefends.begin(), fupDefends.end());
        for (ScenTask* task : arriving) {
            BuildOrder(task, fupReorg);
            BuildLinkBoth(task, advanceToFup);
        }
        BuildLinkAll(arriving, arriving);
    }
    // Attacks made together go together.
    if (!separateAttacks || coordinated) {
        std::vector<ScenTask*> together = assaults;
        together.insert(together.end(), independentAttacks.begin(), independentAttacks.end());
        BuildLinkAll(together, together);
    }
}
