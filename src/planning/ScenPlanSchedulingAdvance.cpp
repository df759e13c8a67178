// What a unit does when its task has run out: within the task's mission the
// mission may be over (checked again, or a standing mission until new orders
// arrive), an assault's follow-on stages may be pulled forward, the plan may
// be brought forward when the task finished early, the next task may start
// at once, or a Hold fills the time until it starts.

#include "planning/ScenPlanScheduling.h"
#include "planning/ScenPlanSchedulingCreate.h"

#include "planning/BringMissionForward.h"
#include "planning/MissionDoctrineLookup.h"
#include "plandoctrine/PlanAttack.h"

#include "forcegroups/ScenForceFormation.h"
#include "forcegroups/ScenForceGroup.h"
#include "forcegroups/ScenFormationSubGroup.h"
#include "forces/ScenForceTypes.h"
#include "forces/ScenRealForce.h"
#include "planning/ScenMissionPlan.h"
#include "planning/ScenPlanRoles.h"
#include "planning/ScenPlanSlippage.h"
#include "planning/ScenReceiveOrdersEvent.h"
#include "planning/SlipWorkingSet.h"
#include "pod/CPodDatabase.h"
#include "pod/CPtr.h"
#include "scenario/ScenScenario.h"
#include "tasks/ScenTask.h"
#include "tasks/TaskDoctrine.h"
#include "tasks/TaskEnumerations.h"

#include <algorithm>
#include <cstdint>

namespace
{
namespace Role = ScenPlanRole;

constexpr FPDuration kAdvanceOneMinute = FPDuration::FromMinutes(1);
// Orders due within this long are waited for on a standing mission rather
// than the ended mission being checked again.
constexpr FPDuration kAdvanceOrdersWait = FPDuration::FromMinutes(20);
// Move tasks this close to the forming-up point's reorganisation are over
// once the advance to it is.
constexpr std::int32_t kAdvanceFUPReach = 500;
// The change level of a new or replaced task.
constexpr std::int32_t kAdvanceNewTaskLevel = 10;
// Advances nested deeper than this (each ending a task to start another)
// stand for a loop in the plans: the unit stands instead.
constexpr std::int32_t kAdvanceMaxDepth = 99;

bool AdvanceIsLive(const ScenTask& task)
{
    return task.GetStatus() == TaskStatus::kCurrent || task.GetStatus() == TaskStatus::kFuture;
}

bool AdvanceIsAttack(std::int32_t type)
{
    return type == TaskType::kAttack || type == TaskType::kProbe;
}

bool AdvanceIsAchieved(const ScenTask& task)
{
    const TaskDoctrine* doctrine = TaskDoctrine::GetDoctrineForTask(task);
    return doctrine != nullptr && doctrine->IsAchieved(task);
}

bool AdvanceHasArrived(const ScenTask* task, bool strict)
{
    const TaskDoctrine* doctrine = task != nullptr ? TaskDoctrine::GetDoctrineForTask(*task) : nullptr;
    return doctrine != nullptr && doctrine->HasArrived(*task, strict);
}

// A task's length in minutes: its end minute counts.
std::int64_t AdvanceDuration(const ScenTask& task)
{
    return std::int64_t{task.GetEndTime().GetMinutes()} + 1 - std::int64_t{task.GetStartTime().GetMinutes()};
}

// Keeps the depth of nested advances for the life of one advance.
class AdvanceDepthGuard
{
public:
    explicit AdvanceDepthGuard(std::int32_t& depth) : m_depth(depth) { ++m_depth; }
    ~AdvanceDepthGuard() { --m_depth; }
    AdvanceDepthGuard(const AdvanceDepthGuard&) = delete;
    AdvanceDepthGuard& operator=(const AdvanceDepthGuard&) = delete;
    bool TooDeep() const { return m_depth > kAdvanceMaxDepth; }

private:
    std::int32_t& m_depth;
};
} // namespace

ScenTask* ScenPlanScheduling::FindNextOwnPlanTask(const ScenMissionPlan* plan) const
{
    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    if (m_owner == nullptr || plan == nullptr || scenario == nullptr)
        return nullptr;
    const FPDateTime now = scenario->GetCurrentTime();
    ScenTask* next = nullptr;
    for (const CPodIDPtr<ScenTask>& entry : plan->GetPlanTasks()) {
        ScenTask* task = entry.Get();
        if (task == nullptr || !AdvanceIsLive(*task) || task->GetForce() != m_owner || task->GetEndTime() < now)
            continue;
        if (next == nullptr || task->GetStartTime() < next->GetStartTime())
            next = task;
    }
    return next;
}

ScenTask* ScenPlanScheduling::MakeHoldTask(ScenTask& task, const ScenTask* nextTask)
{
    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    ScenMissionPlan* plan = task.GetMissionPlan();
    const ScenTask* mission = plan != nullptr ? plan->GetMissionTask() : nullptr;
    if (m_owner == nullptr || scenario == nullptr || mission == nullptr)
        return nullptr;
    const FPDateTime now = scenario->GetCurrentTime();
    const FPDateTime until = nextTask != nullptr ? nextTask->GetStartTime() - kAdvanceOneMinute : mission->GetEndTime();
    const FPDateTime start = std::min(until, now + kAdvanceOneMinute);

    ScenTask* hold = CreateTask(m_owner, TaskType::kHold, plan, TaskClass::kPlanTask);
    if (hold == nullptr)
        return nullptr;
    plan->AddPlanTask(hold);
    hold->SetFormationType(kScenFormationInSitu);
    hold->SetLocation(m_owner->GetLocation());
    hold->SetStartTimeAfter(start);
    hold->SetEndTimeAfter(until);
    hold->SetHHourClamped(start);
    hold->SetStartAtClamped(until);
    // The forces of the mission that nothing else uses meanwhile wait with
    // the unit.
    if (ScenForceGroup* group = hold->GetForceGroup()) {
        ScenForceGroup free;
        plan->GetFreeForces(free, start, until);
        if (free.HasHead())
            free.CopyTo(*group);
        if (!group->HasHead())
            group->SetRootForce(m_owner);
    }
    hold->SetFormationFlag(mission->GetFormationFlag());
    return hold;
}

std::int32_t ScenPlanScheduling::AdvanceToNextTask(ScenTask* task, ScenTask** next, int checkAchieved, bool replanNow)
{
    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    ScenMissionPlan* plan = task != nullptr ? task->GetMissionPlan() : nullptr;
    ScenTask* mission = plan != nullptr ? plan->GetMissionTask() : nullptr;
    if (m_owner == nullptr || scenario == nullptr || mission == nullptr)
        return AbandonReason::kNotAbandoned;
    const AdvanceDepthGuard depth(m_advanceDepth);
    if (depth.TooDeep())
        return AbandonReason::kNotAbandoned;
    ScenTask* unused = nullptr;
    if (next == nullptr)
        next = &unused;
    const FPDateTime now = scenario->GetCurrentTime();
    ScenTask* objective = plan->GetObjectiveTask();

    // 1. The mission's own state.
    bool subGroupUnplaced = false;
    if (mission->HasFormationSubGroup()) {
        const ScenForceFormation* formation = objective != nullptr ? objective->GetForceFormation() : nullptr;
        const ScenFormationSubGroup* own = formation != nullptr ? formation->FindSubGroupContaining(m_owner) : nullptr;
        subGroupUnplaced = mission->GetFormationSubGroup() == nullptr || own == nullptr || own->GetHead() != m_owner;
    }
    const bool tempMission = mission->GetTaskClass() == TaskClass::kTempMissionTask;
    bool missionOver = false;
    bool keepGoing = true;
    const bool ranOut = tempMission && now >= mission->GetEndTime();
    if (ranOut) {
        missionOver = true;
        keepGoing = false;
    }

    // 2. By the mission's type.
    if (!missionOver) {
        const std::int32_t missionType = mission->GetType();
        if (missionType == TaskType::kMove) {
            if (checkAchieved == 0 || AdvanceIsAchieved(*mission)) {
                missionOver = true;
                keepGoing = false;
            }
        } else if (AdvanceIsAttack(missionType)) {
            if (task->GetType() == TaskType::kAssault) {
                ScenTask* reorg = plan->FindLastFinalReorg(false);
                if (!AdvanceHasArrived(mission, true) || reorg == nullptr) {
                    missionOver = true;
                } else if (reorg->GetStartTime() > now + kAdvanceOneMinute) {
                    // The assault finished early: the final reorganisation and
                    // what follows it are pulled forward by what is gained.
                    const std::int64_t lead = std::int64_t{reorg->GetEndTime().GetMinutes()} -
                                              (std::int64_t{now.GetMinutes()} + AdvanceDuration(*reorg));
                    if (lead > 0) {
                        const FPDuration gain = FPDuration::FromMinutes(static_cast<std::uint32_t>(lead));
                        const FPDateTime end = mission->GetEndTime();
                        mission->SetEnd(end > now + gain ? end - gain : now);
                        const std::int32_t shifted =
                            plan->ShiftPlanTasks(-static_cast<std::int32_t>(lead), true, false, false);
                        std::int32_t result = AbandonReason::kNotAbandoned;
                        if (shifted >= ScenMissionPlan::kRetimeEndedSubordinateTask) {
                            mission->SetPlannerValue(kAdvanceNewTaskLevel);
                            mission->SetTimestamp(now, false);
                            result = Replan(0, 0, false);
                        } else {
                            mission->RaisePlannerValue(1);
                            mission->SetTimestamp(now, true);
                            result = Replan(1, 0, false);
                        }
                        if (result != AbandonReason::kNotAbandoned)
                            *next = nullptr;
                        return result;
                    }
                }
            } else if (task->GetPlanTaskType() == Role::kAdvanceToFUP) {
                // Moves that end at the forming-up point end with the advance.
                if (const ScenTask* reorg = plan->FindTaskByRole(Role::kFUPReorg, true)) {
                    std::vector<CPtr<ScenTask>> ending;
                    for (const CPodIDPtr<ScenTask>& entry : plan->GetPlanTasks()) {
                        ScenTask* move = entry.Get();
                        if (move == nullptr || move->GetType() != TaskType::kMove ||
                            move->GetPlanTaskType() == Role::kAdvanceToFUP ||
                            move->GetPlanTaskType() == Role::kAdvanceToReserve ||
                            move->GetStatus() == TaskStatus::kCompleted ||
                            move->GetStatus() == TaskStatus::kAbandoned ||
                            move->GetLocation().IsFartherThan(reorg->GetLocation(), kAdvanceFUPReach))
                            continue;
                        ending.emplace_back(move);
                    }
                    for (const CPtr<ScenTask>& move : ending)
                        EndTask(*move, 1);
                }
            }
        }
    }

    // 3. The mission is over.
    if (missionOver) {
        const bool arrivedMission = AdvanceHasArrived(mission, true);
        const bool arrivedObjective = AdvanceHasArrived(objective, true);
        const ScenReceiveOrdersEvent* orders = m_owner->FindNewerPendingOrders();
        if (orders != nullptr && !(arrivedMission && arrivedObjective) &&
            orders->GetTime() < now + kAdvanceOrdersWait) {
            // New orders are about to come: the forces stand where they are
            // until they do.
            const FPDateTime due = orders->GetTime();
            ScenForceGroup group;
            if (const ScenForceGroup* total = plan->GetTotalForceGroup())
                total->CopyTo(group);
            // A mission the headquarters gave itself is gone once ended.
            ScenMissionPlan* ended = EndMissionPlan(plan, AbandonReason::kNotAbandoned, nullptr);
            if (ended != nullptr && (ended->GetStatus() == ScenMissionPlan::kStatusCurrent ||
                                     ended->GetStatus() == ScenMissionPlan::kStatusFuture))
                ended->SetStatus(ScenMissionPlan::kStatusCompleted);
            PlanStandingMission(1, 1, 0, &group, due, TaskType::kHold, FPNullPoint);
        } else {
            CheckMissionPlan(plan, keepGoing ? 1 : 0, 1, 0, nullptr);
        }
        const std::int32_t result = Replan(0, keepGoing ? 1 : 0, false);
        if (result != AbandonReason::kNotAbandoned)
            *next = nullptr;
        return result;
    }

    // 4. The next task: the one the task leads the unit to, else its next
    // own task of the plan.
    ScenTask* following = task->FindFollowingTaskOfForce(m_owner);
    ScenTask* nextTask = following != nullptr ? following : FindNextOwnPlanTask(plan);
    std::int32_t result = AbandonReason::kNotAbandoned;

    if (nextTask != nullptr) {
        // 5.1 An assault that follows the reorganisation in the same
        // formation takes that formation over.
        if (nextTask->GetType() == TaskType::kAssault && task->GetType() == TaskType::kReorg &&
            task->GetFormationType() != kScenFormationInSitu && task->GetForceGroup() != nullptr &&
            nextTask->GetForceGroup() != nullptr && task->GetForceGroup()->IsEqual(*nextTask->GetForceGroup())) {
            const ScenForceFormation* formation = task->GetForceFormation();
            CPodDatabase* database = m_owner->GetDatabase();
            if (formation != nullptr && database != nullptr) {
                if (auto* copy = PlanSchedulingCreateIn<ScenForceFormation>(*database)) {
                    formation->CopyTo(*copy, nextTask);
                    nextTask->SetForceFormation(copy);
                    nextTask->SetFormationType(task->GetFormationType());
                    nextTask->SetExecutionFlag(false);
                }
            }
        }

        if (!(nextTask->GetStartTime() > now + kAdvanceOneMinute)) {
            // 5.2 Due now.
            bool replan = replanNow;
            if (nextTask->GetType() == TaskType::kAssault) {
                // The reserve stands where it is, ready to follow the assault.
                if (ScenTask* reserve = plan->FindTaskByRole(Role::kReserve, false)) {
                    reserve->SetFormationType(kScenFormationInSitu);
                    if (const ScenRealForce* force = reserve->GetForce())
                        reserve->SetLocation(force->GetLocation());
                    reserve->SetExecutionFlag(true);
                    reserve->SetPlannerValue(kAdvanceNewTaskLevel);
                    reserve->SetTimestamp(now, false);
                }
                nextTask->SetPlannerValue(kAdvanceNewTaskLevel);
                nextTask->SetTimestamp(now, false);
                replan = true;
            }
            result = replan ? Replan(0, 0, false) : PlanFormation(*nextTask, 0);
            if (result != AbandonReason::kNotAbandoned) {
                *next = nextTask;
                return result;
            }
        } else {
            // 5.3 Due later. A task done early lets the tasks timed after it
            // run earlier.
            if (!task->HasNoFollowingTask() && !replanNow && nextTask->GetPlanTaskType() != Role::kReserve) {
                const FPDateTime earliest = task->GetEarliestFollowingStart();
                if (earliest > now + kAdvanceOneMinute) {
                    SlipWorkingSet set;
                    ScenPlanSlippage& slippage = m_owner->GetPlanSlippage();
                    const FPDuration crib =
                        slippage.ComputeCrib(task, earliest - (now + kAdvanceOneMinute), set, m_owner);
                    if (crib > FPDuration()) {
                        slippage.ApplySlippage(set, m_owner);
                        if (plan->GetBossTask() != nullptr)
                            slippage.ApplyToObjectiveTask(plan, set);
                        return Replan(1, 0, false);
                    }
                }
            }
            const std::int32_t type = nextTask->GetType();
            if ((type == TaskType::kReorg || type == TaskType::kConstructBridge || type == TaskType::kMove ||
                 nextTask->GetPlanTaskType() == Role::kReserve) &&
                !(nextTask->GetLatestPrecedingEnd(false) > now)) {
                // Nothing it waits for is still running: it starts now.
                const FPDateTime start = std::min(nextTask->GetEndTime(), now + kAdvanceOneMinute);
                nextTask->SetStartTimeAfter(start);
                nextTask->SetHHourClamped(start);
                nextTask->SetStartAtClamped(start);
                result = PlanFormation(*nextTask, 0);
                if (result != AbandonReason::kNotAbandoned) {
                    *next = nextTask;
                    return result;
                }
            } else if (ScenTask* hold = MakeHoldTask(*task, nextTask)) {
                result = PlanFormation(*hold, 0);
                if (result != AbandonReason::kNotAbandoned) {
                    *next = hold;
                    return result;
                }
            }
        }
        *next = nextTask;
        return result;
    }

    // 6. No next task.
    if (plan->HasUnfinishedTasks()) {
        // Others of the mission are still at work: the unit waits for them.
        if (ScenTask* hold = MakeHoldTask(*task, nullptr)) {
            result = PlanFormation(*hold, 0);
            if (result != AbandonReason::kNotAbandoned)
                *next = hold;
        }
        return result;
    }
    if (!tempMission || ranOut || subGroupUnplaced || AdvanceIsAttack(mission->GetType())) {
        if (m_owner->GetPlayerOrdersFlag() && objective != nullptr && objective->GetType() == mission->GetType() &&
            AdvanceIsAttack(objective->GetType())) {
            if (AdvanceHasArrived(mission, false)) {
                // A player's attack that has got there holds what it took.
                if (ScenTask* boss = plan->GetBossTask()) {
                    boss->SetLocation(boss->GetLocation());
                    boss->SetAuxiliaryPoint(FPNullPoint);
                }
                objective->SetLocation(objective->GetLocation());
                objective->SetAuxiliaryPoint(FPNullPoint);
                // It secures the ground taken; a force that cannot falls
                // back as its headquarters would after a failed attack.
                auto* attack = dynamic_cast<PlanAttack*>(FindMissionDoctrine(*mission));
                if (attack != nullptr && attack->SecureTakenObjective(*plan, 1, 1, 0) != AbandonReason::kNotAbandoned)
                    PlanFallback(plan, 1, 1, kScenReactionBunkeringDown, nullptr, nullptr, FPNullPoint, 0, false);
            } else {
                RevisePlan(2, nullptr);
            }
        } else {
            ScenTask* standing =
                subGroupUnplaced ? CreateStandingTask(plan, objective != nullptr ? objective->GetEndTime() : now,
                                                      TaskType::kHold, m_owner->GetLocation())
                                 : nullptr;
            CheckMissionPlan(plan, 2, 1, 0, standing);
        }
    } else {
        CheckMissionPlan(plan, 2, 1, 0, mission);
    }
    return Replan(0, 1, false);
}

namespace
{
// The answer of an advance whose next task is over as it starts: that task
// ends at once and the one after it is taken.
constexpr std::int32_t kAdvanceAlreadyThere = 27;
// The standing procedures an attack brought forward records: from its
// forming-up point, and after an assault ahead of time.
constexpr std::int32_t kAdvanceForwardFromFUP = 26;
constexpr std::int32_t kAdvanceForwardAfterAssault = 27;

void AdvanceRecordProcedure(ScenRealForce& unit, std::int32_t kind, FPDateTime now)
{
    unit.GetSOPLastActionedTimes().SetActioned(kind, now, FPDuration());
    unit.GetActionHistory().RecordProcedure(now, kind);
}
} // namespace

bool ScenPlanScheduling::EndOrAdvanceTask(ScenTask& task, bool fromTaskEvent, std::int32_t& result)
{
    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    ScenMissionPlan* plan = task.GetMissionPlan();
    if (m_owner == nullptr || scenario == nullptr || plan == nullptr || plan->GetMissionTask() == nullptr)
        return false;
    // A replan started here runs the cycle again; cycles nested this deep
    // stand for a loop in the plans, and the unit's task just goes on.
    const AdvanceDepthGuard depth(m_advanceDepth);
    if (depth.TooDeep())
        return false;
    const FPDateTime now = scenario->GetCurrentTime();
    // The advance and the plan checks may delete the task and its plan: they
    // are held until the cycle is done with them.
    const CPtr<ScenTask> keepTask(&task);
    const CPtr<ScenMissionPlan> keepPlan(plan);
    const auto checkPlanIfKept = [&](int mode) {
        return plan->GetDatabase() != nullptr ? CheckMissionPlan(plan, mode, 1, 0, nullptr)
                                              : AbandonReason::kNotAbandoned;
    };

    // A task whose time is up (or that its doctrine has ended) ends, and the
    // unit goes on to what follows it.
    const bool timeUp = task.GetStatus() == TaskStatus::kCompleted ||
                        (now >= task.GetEndTime() && (fromTaskEvent || now > task.GetStartTime()));
    if (timeUp) {
        EndTask(task, 1);
        ScenTask* next = nullptr;
        std::int32_t r = AdvanceToNextTask(&task, &next, 1, false);
        while (r == kAdvanceAlreadyThere && next != nullptr) {
            ScenTask* over = next;
            EndTask(*over, 1);
            r = AdvanceToNextTask(over, &next, 1, false);
        }
        if (r == AbandonReason::kNotAbandoned || r == AbandonReason::kUnitDestroyed) {
            result = r == AbandonReason::kNotAbandoned ? StandIfNothingFollows(task) : r;
            return true;
        }
        const std::int32_t check = checkPlanIfKept(2);
        if (check == AbandonReason::kUnitDestroyed) {
            result = check;
            return true;
        }
        if (check != AbandonReason::kNotAbandoned && plan->GetDatabase() != nullptr)
            ReplanMission(plan, check, 1);
        result = Replan(0, 1, false);
        return true;
    }

    // An attack ready early is brought forward: its forces waiting at the
    // forming-up point, or, for the reserve, its assault done ahead of time.
    bool advanced = false;
    bool complete = false;
    bool checkPlan = false;
    const ScenTask* mission = plan->GetMissionTask();
    const std::int32_t role = task.GetPlanTaskType();
    FPDuration wait;
    if (plan->IsWaitingAtFUP(wait, nullptr) && wait > FPDuration()) {
        const std::int32_t brought = BringMissionForward(plan, wait, false);
        advanced = true;
        AdvanceRecordProcedure(*m_owner, kAdvanceForwardFromFUP, now);
        if (brought != ScenMissionPlan::kRetimeEndedOwnTask) {
            result = Replan(1, 0, false);
            return true;
        }
        complete = true;
    } else if ((role == Role::kReserve || role == Role::kAdvanceToReserve) && AdvanceIsAttack(mission->GetType()) &&
               plan->IsAssaultAheadOfTime(wait, nullptr) && wait > FPDuration()) {
        if (BringMissionForward(plan, wait, true) != kRetimeBossTaskOver) {
            AdvanceRecordProcedure(*m_owner, kAdvanceForwardAfterAssault, now);
            result = Replan(1, 0, false);
            return true;
        }
        checkPlan = true;
    }

    // A task done before its time ends the same way; an attack that has got
    // to its objective has its plan checked instead.
    int checkAchieved = 1;
    if (!complete && !checkPlan)
        complete = IsTaskComplete(&task, fromTaskEvent, &checkAchieved, &checkPlan);
    if (checkPlan) {
        CheckMissionPlan(plan, 2, 1, 0, nullptr);
        result = Replan(0, 1, false);
        return true;
    }
    if (!complete)
        return false;
    EndTask(task, checkAchieved);
    ScenTask* next = nullptr;
    std::int32_t r = AdvanceToNextTask(&task, &next, checkAchieved, advanced);
    while (r == kAdvanceAlreadyThere && next != nullptr) {
        ScenTask* over = next;
        EndTask(*over, checkAchieved);
        r = AdvanceToNextTask(over, &next, 1, false);
    }
    if (r == AbandonReason::kNotAbandoned) {
        result = StandIfNothingFollows(task);
        return true;
    }
    checkPlanIfKept(2);
    result = Replan(0, 1, false);
    return true;
}

std::int32_t ScenPlanScheduling::StandIfNothingFollows(ScenTask& task)
{
    // Nothing took over from the ended task: the unit stands where it is
    // for the minute, as under a standing hold.
    if (task.GetDatabase() != nullptr && (m_owner->GetTask() == &task || m_owner->GetTask() == nullptr))
        TaskDoctrine::PostDefendEvent(task);
    return m_owner->IsOnMap() ? AbandonReason::kNotAbandoned : AbandonReason::kUnitDestroyed;
}
