// An attack by a headquarters with several units able to attack: each
// gets an attack of its own. How many, whether one pins a nearby enemy,
// whether they go in together along one or two axes with a common H-hour
// or separately, their forces, the reserve and the times.

#include "plandoctrine/PlanAttack.h"

#include "allocation/EstimateCombatStrength.h"
#include "allocation/GetFormationFrontageDepth.h"
#include "allocation/OperationTiming.h"
#include "allocation/RouteParts.h"
#include "forcegroups/ScenForceGroup.h"
#include "forcegroups/ScenForceGroupValues.h"
#include "forces/ScenRealForce.h"
#include "foundation/GridLoc.h"
#include "foundation/Random.h"
#include "intel/ScenIntelEnemyForce.h"
#include "intel/ScenSideIntel.h"
#include "forcegroups/ScenStrengthCounts.h"
#include "plandoctrine/AttackOption.h"
#include "plandoctrine/ChanceFromForceRatio.h"
#include "plandoctrine/SoakOffCellLess.h"
#include "planning/ScenMissionPlan.h"
#include "planning/ScenPlanScheduling.h"
#include "planning/ScenPlanSlippage.h"
#include "planning/SlipWorkingSet.h"
#include "scenario/ScenCommander.h"
#include "scenario/ScenScenario.h"
#include "scenario/ScenSide.h"
#include "tasks/ScenTask.h"
#include "tasks/ScenTaskSituation.h"
#include "tasks/TaskEnumerations.h"

#include <algorithm>

namespace
{
using Point = FPPoint<std::int32_t>;

const FPDuration kSubordinateMinute = FPDuration::FromMinutes(1);
// This and the replanning code below are returned in the same place as the AbandonReason values,
// so neither may equal kNotAbandoned, which callers take as success.
constexpr std::int32_t kSubordinateNoLineUnit = 24;
constexpr std::int32_t kSubordinateBossReplanning = 10;
constexpr std::int32_t kSubordinateLine = 2;
constexpr std::int32_t kSubordinateSuccessiveLines = 3;
constexpr CPodFloat kSubordinateAxisShare = CPodFloat(0.67);
constexpr CPodFloat kSubordinateReserveStep = CPodFloat(0.8);
constexpr CPodFloat kSubordinateSoakOffShare = CPodFloat(0.33);
constexpr CPodFloat kSoakOffRatioNever = CPodFloat(4);
// FindSoakOffPoint divides by a literal 2, the distance between this and the lower ratio, so all
// three have to change together.
constexpr CPodFloat kSoakOffRatioAlways = CPodFloat(6);
constexpr CPodFloat kSoakOffOwnShare = CPodFloat(0.25);
constexpr CPodFloat kSoakOffFrontageShare = CPodFloat(0.5);
constexpr std::int32_t kSoakOffInnerLeast = 500;
constexpr std::int32_t kSoakOffRingWidth = 1500;
constexpr std::int32_t kSoakOffFireRow = 1;
constexpr std::int32_t kSoakOffFireRange = 100;
constexpr CPodFloat kSoakOffOdds = CPodFloat(2);
constexpr CPodFloat kSoakOffStrongAbove = CPodFloat(10);
constexpr CPodFloat kSoakOffStrongScale = CPodFloat(20);
constexpr CPodFloat kCoordinationHurry = CPodFloat(1.5);
constexpr CPodFloat kCoordinationBase = CPodFloat(3);
constexpr CPodFloat kCoordinationSpan = CPodFloat(15);
// The least and the most bound the chance of separate attacks, so neither outcome of the draw is
// ever certain.
constexpr CPodFloat kCoordinationLeast = CPodFloat(0.05);
constexpr CPodFloat kCoordinationStart = CPodFloat(0.5);
constexpr CPodFloat kCoordinationMost = CPodFloat(0.95);
constexpr CPodFloat kCoordinationNearStep = CPodFloat(0.25);
constexpr std::int32_t kCoordinationNear = 2000;

FPDateTime SubordinateNow()
{
    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    return scenario != nullptr ? scenario->GetCurrentTime() : FPDateTime();
}

// Covers soak-offs as well, because AssignSoakOffTask turns them into probes.
bool SubordinateIsAttack(const ScenTask* task)
{
    return task != nullptr && (task->GetType() == TaskType::kAttack || task->GetType() == TaskType::kProbe);
}

CPodFloat SubordinateAggression(const ScenRealForce& force)
{
    const ScenCommander* commander = force.GetCommander();
    return commander != nullptr ? commander->GetAggression() : ScenRealForce::kNeutralCommanderRating;
}
} // namespace

// The reserve's part of the total priority decides how many units get no attack of their own. If
// both priorities are equal the share is 0.5, so four units lose 2 and make 2 attacks. A
// forming-up point or a player as superior halves the share to 0.25, which takes away 1 and leaves
// 3. One or two units all attack, and so do all of them when the share is smaller than one unit's
// part.
std::int32_t PlanAttack::CountSeparateAttacks(std::int32_t n, CPodFloat reservePriority, bool hasAuxiliaryPoint,
                                              bool reportsToPlayer)
{
    if (n <= 2)
        return n;
    CPodFloat share = reservePriority / (kStandardPriority + reservePriority);
    if (hasAuxiliaryPoint || reportsToPlayer)
        share = share / CPodFloat(2);
    if (CPodFloat(1) / CPodFloat(n) <= share)
        return n - RandomRound(CPodFloat(n) * share);
    return n;
}

// The new task starts as a copy of the mission's objective, thresholds, formation, H-hour and end,
// and callers then adjust priority and place. It is entered in the plan here but not in a task
// list, which is left to the caller. The result is null if the plan lacks a subject or mission, or
// if no task could be made.
ScenTask* PlanAttack::CreateSubordinateAttackTask(ScenMissionPlan& plan, ScenRealForce& force, std::int32_t taskType)
{
    ScenRealForce* subject = plan.GetPlanSubject();
    ScenTask* mission = plan.GetMissionTask();
    if (subject == nullptr || mission == nullptr)
        return nullptr;
    ScenTask* task = subject->GetPlanScheduling().CreateTask(&force, taskType, &plan, TaskClass::kPlanTask);
    if (task == nullptr)
        return nullptr;
    task->SetStatus(TaskStatus::kFuture);
    plan.AddPlanTask(task);
    task->SetPlanTaskType(kRoleAttack);
    task->SetLocation(mission->GetLocation());
    task->CopyThresholdsFrom(*mission, false);
    task->CopyFormationFrom(*mission, false, false, nullptr, nullptr);
    // Each unit attacks in one line; lines one behind the other are the
    // headquarters' layout, not the unit's.
    if (task->GetFormationType() == kSubordinateSuccessiveLines)
        task->SetFormationType(kSubordinateLine);
    const FPDateTime end = mission->GetEndTime();
    // The start is a minute from now, but never later than the mission's end, so a mission about
    // to run out doesn't get a start beyond its end.
    task->SetStartTimeAfter(std::min(end, SubordinateNow() + kSubordinateMinute));
    task->SetEndTimeAfter(end);
    task->AdoptHHourFrom(*mission);
    task->SetStartAtClamped(mission->GetStartAtTime());
    return task;
}

// The tasks are made for the headquarters itself, and AllocateForcesToTasks gives them their units
// later. Together they share one standard priority: four attacks get a quarter each. A task that
// can't be made is skipped without raising the share of the others, so the list may grow by fewer
// than count.
void PlanAttack::CreateSubordinateAttackTasks(ScenMissionPlan& plan, std::int32_t taskType, std::int32_t count,
                                              TaskList& taskList)
{
    ScenRealForce* subject = plan.GetPlanSubject();
    if (subject == nullptr || count <= 0)
        return;
    const CPodFloat priority = kStandardPriority / CPodFloat(count);
    for (std::int32_t i = 0; i < count; ++i) {
        ScenTask* task = CreateSubordinateAttackTask(plan, *subject, taskType);
        if (task == nullptr)
            continue;
        task->SetPriority(priority);
        taskList.emplace_back(task);
    }
}

// A chain of tests that ends at the first refusal with FPNullPoint: the force ratio, usable fire,
// a known enemy in the ring, a clear path and the odds against that enemy. Up to three random
// draws are made, depending on how far it gets, so the order of the tests affects later draws as
// well.
Point PlanAttack::FindSoakOffPoint(ScenMissionPlan& plan)
{
    ScenTask* mission = plan.GetMissionTask();
    const ScenRealForce* subject = plan.GetPlanSubject();
    ScenSide* side = subject != nullptr ? subject->GetSide() : nullptr;
    const ScenForceGroupValues* values = mission != nullptr ? mission->GetForceGroupValues(false) : nullptr;
    if (mission == nullptr || values == nullptr || side == nullptr)
        return FPNullPoint;
    const Point objective = mission->GetLocation();

    // Below 4 to 1 nothing is spared; from 6 to 1 always; between, by chance.
    const CPodFloat ratio = mission->GetSituation(false).strengthRatio;
    // At 5 to 1 the refusal is 0.5, so about half the draws pass. At exactly 4 to 1 it is 1, and
    // from 6 to 1 on no draw is made.
    if (ratio < kSoakOffRatioAlways) {
        if (ratio < kSoakOffRatioNever)
            return FPNullPoint;
        const CPodFloat refusal =
            CPodFloat(1) - std::clamp((ratio - kSoakOffRatioNever) / CPodFloat(2), CPodFloat(0), CPodFloat(1));
        if (!(Random() > refusal))
            return FPNullPoint;
    }
    // A group with neither anti-personnel nor anti-armour fire at this range has nothing to pin an
    // enemy with.
    if (values->GetAntiPersonnelValue(kSoakOffFireRow, kSoakOffFireRange) == 0 &&
        values->GetAntiArmourValue(kSoakOffFireRow, kSoakOffFireRange) == 0)
        return FPNullPoint;

    // The known enemy in a ring beyond the objective's own ground, away
    // from the side's other attacks.
    const std::int32_t men = std::max(CPodFloat(1), CPodFloat(values->personnel) * kSoakOffFrontageShare).ToInt();
    std::int32_t frontage = 0;
    std::int32_t depth = 0;
    GetFormationFrontageDepth(frontage, depth, kSubordinateLine, men, mission->GetFormationFlag());
    // The ring starts at half the estimated frontage of the attack, or 500 if that is more, and is
    // 1500 wide: a frontage of 1400 searches from 700 to 2200.
    const std::int32_t inner = std::max(kSoakOffInnerLeast, frontage / 2);
    ScenSideIntel::CellList cells;
    side->GetSideIntel().CollectCellsWithLayer16(GridLoc(objective), inner, inner + kSoakOffRingWidth, cells, true);
    if (cells.empty())
        return FPNullPoint;
    std::vector<Point> centres;
    for (const GridLoc& cell : cells)
        centres.push_back(cell.GetCentre());
    if (centres.size() > 1)
        std::sort(centres.begin(), centres.end(), SoakOffCellLess{side, values->GetCompositionClass()});

    // The sorted cells only say where to look. The point returned is the location of the strongest
    // known enemy near the first cell, not the cell's centre.
    const ScenIntelEnemyForce* enemy = side->FindStrongestKnownEnemyNear(centres.front());
    if (enemy == nullptr)
        return FPNullPoint;
    const Point candidate = enemy->GetLocation();
    if (IsDirectPathBlockedOrCrossing(objective, candidate))
        return FPNullPoint;

    ScenStrengthCounts counts;
    // The enemy at the point is weighed against a quarter of the group's own strength, as most of
    // the force is needed at the objective. Better odds raise the chance that the point is taken.
    side->GetSideIntel().AddEnemyCountsAt(GridLoc(candidate), counts, CPodFloat(1));
    const CPodFloat strength = EstimateCombatStrength(*values, counts, kSoakOffOwnShare, CPodFloat(1));
    const CPodFloat chance = std::clamp(ChanceFromForceRatio(strength * kSoakOffOdds), CPodFloat(0), CPodFloat(1));
    if (Random() > chance)
        return FPNullPoint;
    // A very strong force may see no need to pin anyone.
    if (strength > kSoakOffStrongAbove && !(Random() > strength / kSoakOffStrongScale))
        return FPNullPoint;
    return candidate;
}

// No task is added: the first one in the list that isn't the reserve is turned into the probe, so
// one fewer remains for the objective. It gets a third of an attack's priority, and the others
// give up that amount divided by count. With a priority of 1 and a count of 4 the soak-off has
// 0.33 and the others 0.9175. The result is null if the list holds nothing but the reserve.
ScenTask* PlanAttack::AssignSoakOffTask(const TaskList& taskList, const ScenTask* reserveTask, CPodFloat priority,
                                        std::int32_t count, const Point& point)
{
    const CPodFloat soakOffPriority = priority * kSubordinateSoakOffShare;
    const CPodFloat lowered = priority - soakOffPriority / CPodFloat(std::max(1, count));
    ScenTask* soakOff = nullptr;
    for (const CPtr<ScenTask>& entry : taskList) {
        ScenTask* task = entry.Get();
        if (task == nullptr || task == reserveTask)
            continue;
        if (soakOff == nullptr) {
            soakOff = task;
            task->SetType(TaskType::kProbe);
            task->SetPlanTaskType(kRoleSoakOff);
            task->SetLocation(point);
            task->SetPriority(soakOffPriority);
        } else {
            task->SetPriority(lowered);
        }
    }
    return soakOff;
}

// The priority passed on is the same standard share that CreateSubordinateAttackTasks gave each
// attack, so both must divide by the same count. A null result means that no point was found or no
// task could be changed, and the list is then as before.
ScenTask* PlanAttack::CreateSoakOffTask(ScenMissionPlan& plan, std::int32_t count, const ScenTask* reserveTask,
                                        const TaskList& taskList)
{
    const Point point = FindSoakOffPoint(plan);
    if (point == FPNullPoint)
        return nullptr;
    return AssignSoakOffTask(taskList, reserveTask, kStandardPriority / CPodFloat(std::max(1, count)), count, point);
}

void PlanAttack::LowerReservePriority(ScenTask& reserveTask, const TaskList& taskList)
{
    CPodFloat priority = reserveTask.GetPriority();
    for (const CPtr<ScenTask>& entry : taskList) {
        const ScenTask* task = entry.Get();
        if (task == nullptr || task == &reserveTask)
            continue;
        if (task->GetPriority() < priority)
            priority = task->GetPriority() * kSubordinateReserveStep;
    }
    reserveTask.SetPriority(priority);
}

// Returns true for a joint attack. The chance worked out here is the one for going in separately,
// so it grows with a better force ratio, a bolder commander, the highest move rate and units near
// the objective.
bool PlanAttack::DecideCoordinatedAttack(ScenMissionPlan& plan, const std::vector<CPtr<ScenRealForce>>& subordinates)
{
    ScenTask* mission = plan.GetMissionTask();
    const ScenRealForce* subject = plan.GetPlanSubject();
    if (mission == nullptr || subject == nullptr)
        return true;
    // An H-hour already set demands a joint attack, and the function returns before it draws.
    if (mission->HasHHour())
        return true;
    const CPodFloat ratio = mission->GetSituation(false).strengthRatio;
    const CPodFloat boldness = CPodFloatLerp(SubordinateAggression(*subject), CPodFloat(0.5), CPodFloat(1.5), 0);
    const CPodFloat hurry = mission->GetMoveRate() == TaskMoveRate::kMax ? kCoordinationHurry : CPodFloat(1);
    const CPodFloat odds = ratio * boldness * hurry;
    // A ratio of 6 with an aggression of 0.5 and no hurry gives odds of 6 and a fraction of 0.2,
    // so a chance of 0.05 + 0.2 x 0.45 = 0.14. Odds of 18 reach 0.5.
    CPodFloat chance =
        CPodFloatLerp((odds - kCoordinationBase) / kCoordinationSpan, kCoordinationLeast, kCoordinationStart, 0);

    // Units already close to the objective are apt to go in on their own.
    const Point objective = mission->GetLocation();
    const std::int32_t distance = subject->GetLocation().DistanceTo(objective);
    for (const CPtr<ScenRealForce>& entry : subordinates) {
        const ScenRealForce* unit = entry.Get();
        if (unit == nullptr)
            continue;
        const std::int32_t away = unit->GetLocation().DistanceTo(objective);
        // Near means within 2000 or less than half as far away as the headquarters. Each such unit
        // adds a quarter, and the sum is capped after the loop.
        if (away < kCoordinationNear || away < distance / 2)
            chance = chance + kCoordinationNearStep;
    }
    chance = std::clamp(chance, kCoordinationLeast, kCoordinationMost);
    return Random() > chance;
}

bool PlanAttack::HasAttackOrProbeTask(const TaskList& taskList)
{
    return std::any_of(taskList.begin(), taskList.end(),
                       [](const CPtr<ScenTask>& entry) { return SubordinateIsAttack(entry.Get()); });
}

// The common H-hour is the moment the slowest attack is ready, so that none has to go in before it
// has formed up: if two are ready after 30 and 50 minutes, it is the 50. Locations, auxiliary
// points and force groups are read here and must be final. Without an attack in the list the
// result is FPZeroDateTime.
FPDateTime PlanAttack::ComputeAttackHHour(ScenMissionPlan& plan, const ScenRealForce& subject,
                                          const TaskList& taskList)
{
    const ScenTask* mission = plan.GetMissionTask();
    // When the mission's start-at time equals its start, the subject's estimated time for the task
    // is added to each attack's readiness.
    const bool startsAtOnce = mission != nullptr && mission->GetStartAtTime() == mission->GetStartTime();
    FPDateTime latest = FPZeroDateTime;
    for (const CPtr<ScenTask>& entry : taskList) {
        ScenTask* task = entry.Get();
        if (!SubordinateIsAttack(task))
            continue;
        ScenForceGroup* group = task->GetForceGroup();
        const ScenRealForce* head = group != nullptr ? group->GetHead() : nullptr;
        const ScenForceGroupValues* values = task->GetForceGroupValues(false);
        FPDateTime ready = task->GetStartAtTime();
        if (startsAtOnce)
            ready = ready + subject.EstimateTaskTime(group, CPodFloat(1), false);
        if (head != nullptr && values != nullptr) {
            ready = ready + GetDurationForForceSize(head->GetService(), *values, CPodFloat(1));
            ready = ready + EstimateApproachDuration(*values, CPodFloat(1), head->GetLocation(),
                                                     task->GetAuxiliaryPoint(), task->GetLocation());
        }
        latest = std::max(latest, ready);
    }
    return latest;
}

// The counterpart to ComputeAttackHHour: from the common H-hour it adds each attack's move and the
// duration for its force size, and returns the latest finish. An attack without a head unit or
// values counts as finished at the H-hour itself.
FPDateTime PlanAttack::ComputeAttackCompletion(const TaskList& taskList, FPDateTime hHour)
{
    FPDateTime latest = FPZeroDateTime;
    for (const CPtr<ScenTask>& entry : taskList) {
        ScenTask* task = entry.Get();
        if (!SubordinateIsAttack(task))
            continue;
        const ScenForceGroup* group = task->GetForceGroup();
        const ScenRealForce* head = group != nullptr ? group->GetHead() : nullptr;
        const ScenForceGroupValues* values = task->GetForceGroupValues(false);
        FPDateTime done = hHour;
        if (head != nullptr && values != nullptr) {
            done = done + EstimateAttackMoveDuration(*values, CPodFloat(1), false, head->GetLocation(),
                                                     task->GetAuxiliaryPoint(), task->GetLocation());
            done = done + GetDurationForForceSize(head->GetService(), *values, CPodFloat(1));
        }
        latest = std::max(latest, done);
    }
    return latest;
}

// The tasks in the list all get the same window, including a reserve if it is among them.
// ScheduleSubordinateAttacks must have succeeded first, since it supplies the H-hour and the end.
void PlanAttack::ApplyAttackTimes(FPDateTime start, FPDateTime startAt, FPDateTime hHour, FPDateTime end,
                                  const TaskList& taskList, const ScenTask& missionTask)
{
    for (const CPtr<ScenTask>& entry : taskList) {
        ScenTask* task = entry.Get();
        if (task == nullptr)
            continue;
        task->SetEndTimeAfter(end);
        task->SetStartTimeAfter(start);
        task->SetStartAtClamped(startAt);
        // The common H-hour goes to attacks and probes while the mission waits for one. Other
        // tasks get the start time in its place, so nothing holds them back.
        const bool common = SubordinateIsAttack(task) && missionTask.IsWaitingForHHour();
        task->SetHHourClamped(common ? hHour : start);
    }
}

// The H-hour and end come back through the references. The end is stretched in stages: first up to
// the objective task's end, then by asking the superior for the remainder. Running past the
// scenario's end fails outright, as no superior can grant that.
std::int32_t PlanAttack::ScheduleSubordinateAttacks(ScenMissionPlan& plan, const TaskList& taskList,
                                                    FPDateTime& hHour, FPDateTime& end)
{
    ScenTask* mission = plan.GetMissionTask();
    ScenTask* objective = plan.GetObjectiveTask();
    ScenRealForce* subject = plan.GetPlanSubject();
    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    if (mission == nullptr || objective == nullptr || subject == nullptr || scenario == nullptr)
        return AbandonReason::kLackOfTime;
    hHour = mission->GetHHour();
    end = mission->GetEndTime();
    // A mission already waiting for an H-hour keeps its times, and the references were filled
    // above so that the caller can use them.
    if (mission->IsWaitingForHHour())
        return AbandonReason::kNotAbandoned;

    hHour = ComputeAttackHHour(plan, *subject, taskList);
    const FPDateTime completion = ComputeAttackCompletion(taskList, hHour);
    if (completion > scenario->GetEndTime())
        return AbandonReason::kLackOfTime;
    if (completion > end) {
        const FPDateTime objectiveEnd = objective->GetEndTime();
        // With an end at 12:00 and the objective's end at 12:30, a completion at 12:20 moves the
        // end to 12:20. A completion at 12:50 moves it to 12:30 and leaves 20 minutes to ask the
        // superior for.
        if (!(completion > objectiveEnd))
            end = completion;
        else if (end < objectiveEnd)
            end = objectiveEnd;
    }
    if (completion > end) {
        // The superior's plan has to give the rest.
        const FPDuration shortfall = completion - end;
        ScenRealForce* assigner = objective->GetAssigner();
        // Without a superior, or when the subject set itself the task, there is nobody to ask for
        // more time.
        if (assigner == nullptr || assigner == subject)
            return AbandonReason::kLackOfTime;
        SlipWorkingSet slips;
        const FPDuration granted =
            assigner->GetPlanSlippage().ComputeSlippage(plan.GetBossTask(), shortfall, slips, false);
        // A partial grant is no use, because the attack would still end too late. The slips are
        // applied only after the full shortfall was granted.
        if (granted != shortfall)
            return AbandonReason::kLackOfTime;
        assigner->GetPlanSlippage().ApplySlippage(slips, subject);
        // The superior task is looked up again, since applying the slips to the superior's plan
        // may have removed it. The separate code tells the caller so.
        if (plan.GetBossTask() == nullptr)
            return kSubordinateBossReplanning;
        subject->GetPlanSlippage().ApplyToObjectiveTask(&plan, slips);
        end = completion;
    }
    // The mission's own times are written here at the end, so the failures above leave them as
    // they were.
    mission->SetEndTimeAfter(end);
    mission->SetHHourClamped(hHour);
    return AbandonReason::kNotAbandoned;
}

// The order matters: tasks are created, one may become a soak-off, the joint or separate choice is
// made, forces are allocated and tasks without units dropped, and only then are axes, frontages,
// the reserve's place and times worked out for what is left. Separate attacks end after the
// dropping and keep the times they were created with.
std::int32_t PlanAttack::PlanSubordinateAttacks(ScenMissionPlan& plan, TaskList& taskList,
                                                ScenForceGroup& allocationGroup, CPtr<ScenTask>& reserveTask,
                                                const std::vector<CPtr<ScenRealForce>>& subordinates,
                                                bool& attackFromPosition, const ScenForceGroup& fireSupportGroup,
                                                const ScenForceGroup& keptBackGroup, bool reserveInSupport,
                                                bool& coordinated)
{
    coordinated = false;
    ScenRealForce* subject = plan.GetPlanSubject();
    ScenTask* mission = plan.GetMissionTask();
    if (subject == nullptr || mission == nullptr || subordinates.empty() || subordinates.front().Get() == nullptr)
        return kSubordinateNoLineUnit;
    const Point position = subject->GetLocation();
    const Point auxiliary = mission->GetAuxiliaryPoint();
    const bool hasAuxiliary = auxiliary != FPNullPoint;
    const bool reportsToPlayer = subject->GetPlayerOrdersFlag();
    // Without a reserve the priority is zero, and CountSeparateAttacks then returns the full
    // number of units.
    const CPodFloat reservePriority = reserveTask.Get() != nullptr ? reserveTask->GetPriority() : CPodFloat();
    const std::int32_t n = static_cast<std::int32_t>(subordinates.size());
    const std::int32_t count = CountSeparateAttacks(n, reservePriority, hasAuxiliary, reportsToPlayer);
    const std::int32_t type = mission->GetType();

    // A single attack is made for the first subordinate itself, at full standard priority. It
    // needs no axes, spreading or common H-hour, and coordinated stays false.
    if (count <= 1) {
        CPtr<ScenTask> task(CreateSubordinateAttackTask(plan, *subordinates.front().Get(), type));
        if (task.Get() == nullptr)
            return kSubordinateNoLineUnit;
        task->SetPriority(kStandardPriority);
        if (hasAuxiliary)
            task->SetAuxiliaryPoint(auxiliary);
        taskList.push_back(task);
        AllocateForcesToTasks(plan, taskList, allocationGroup, true, reserveInSupport);
        const ScenForceGroup* group = task->GetForceGroup();
        if (group == nullptr || !group->HasHead())
            return kSubordinateNoLineUnit;
        if (reserveTask.Get() != nullptr)
            reserveTask->SetLocation(position);
        return AbandonReason::kNotAbandoned;
    }

    CreateSubordinateAttackTasks(plan, type, count, taskList);
    // Held: the pruning below may delete it, and the axes still compare
    // against it.
    CPtr<ScenTask> soakOff;
    // With a forming-up point or a player as superior no unit is diverted, and the draws in
    // FindSoakOffPoint don't take place.
    if (!hasAuxiliary && !reportsToPlayer)
        soakOff = CreateSoakOffTask(plan, count, reserveTask.Get(), taskList);
    // When every unit has an attack of its own none is left over for the reserve, so the reserve
    // has to rank behind them.
    if (reserveTask.Get() != nullptr && count == n)
        LowerReservePriority(*reserveTask, taskList);

    // The choice draws whether or not a forming-up point settles it.
    const bool together = DecideCoordinatedAttack(plan, subordinates);
    coordinated = hasAuxiliary || together;
    if (!coordinated)
        SpreadAttackTasks(plan, taskList);

    AllocateForcesToTasks(plan, taskList, allocationGroup, true, reserveInSupport);
    const bool hadReserve = reserveTask.Get() != nullptr;
    // The reserve can vanish here, which is why it is tested again below although hadReserve is
    // true.
    RemoveUnmannedTasks(plan, taskList, reserveTask, fireSupportGroup, keptBackGroup);
    if (!HasAttackOrProbeTask(taskList))
        return kSubordinateNoLineUnit;
    if (!coordinated)
        return AbandonReason::kNotAbandoned;

    std::vector<AttackOption> options;
    if (!hasAuxiliary) {
        Point axis1 = FPNullPoint;
        Point axis2 = FPNullPoint;
        TaskList axis1Tasks;
        TaskList axis2Tasks;
        const std::int32_t result =
            ChooseAttackAxes(plan, kSubordinateAxisShare / CPodFloat(count), taskList, reserveTask.Get(),
                             soakOff.Get(), axis1, axis1Tasks, axis2, axis2Tasks, options, attackFromPosition);
        if (result != AbandonReason::kNotAbandoned)
            return result;
        // The two axes are laid out one after the other from the task lists that ChooseAttackAxes
        // filled.
        LayOutAttackFrontage(plan, axis1, axis1Tasks, attackFromPosition);
        LayOutAttackFrontage(plan, axis2, axis2Tasks, attackFromPosition);
    } else {
        // A given forming-up point replaces the choice of axes: the attacks and probes all share
        // that one, and options stays empty.
        TaskList axisTasks;
        for (const CPtr<ScenTask>& entry : taskList)
            if (SubordinateIsAttack(entry.Get()))
                axisTasks.push_back(entry);
        LayOutAttackFrontage(plan, auxiliary, axisTasks, attackFromPosition);
    }

    // The first option guides the reserve's place. With a given forming-up point there is none, so
    // GetReservePosition gets null and leaves the reserve at the force's location.
    if (hadReserve && reserveTask.Get() != nullptr)
        reserveTask->SetLocation(GetReservePosition(plan, reserveTask.Get(), options.empty() ? nullptr : &options[0],
                                                    attackFromPosition, fireSupportGroup));

    FPDateTime hHour;
    FPDateTime end;
    // This comes after the layout because the time estimates depend on where the attacks form up
    // and go in.
    const std::int32_t result = ScheduleSubordinateAttacks(plan, taskList, hHour, end);
    if (result != AbandonReason::kNotAbandoned)
        return result;
    ApplyAttackTimes(mission->GetStartTime(), mission->GetStartAtTime(), hHour, end, taskList, *mission);
    return AbandonReason::kNotAbandoned;
}
