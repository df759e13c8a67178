// The attack doctrine: whether an attack has arrived and is achieved, and the
// reassessment that runs the attack's checks in their fixed order, with the
// short checks (forming up, completion, advances cut short at contact).

#include "tasks/TaskAttack.h"

#include "allocation/EstimateCombatStrength.h"
#include "allocation/GetClosestUnitFunction.h"
#include "allocation/GetFormationFrontageDepth.h"
#include "allocation/GetUnitsWithinRangeOfLocFunction.h"
#include "allocation/RouteParts.h"
#include "estab/EstabForce.h"
#include "forcegroups/ScenForceFormation.h"
#include "forcegroups/ScenForceGroup.h"
#include "forcegroups/ScenForceGroupValues.h"
#include "forcegroups/ScenFormationSubGroup.h"
#include "forces/ScenForceTypes.h"
#include "forces/ScenRealForce.h"
#include "intel/FPRouteOutput.h"
#include "intel/ScenSideIntel.h"
#include "map/MapTerrainTable.h"
#include "plandoctrine/PlanDoctrine.h"
#include "planning/ScenMissionPlan.h"
#include "planning/ScenOpPlan.h"
#include "planning/ScenPlanSchedulingCreate.h"
#include "scenario/ScenScenario.h"
#include "scenario/ScenSide.h"
#include "tasks/ScenTask.h"
#include "tasks/TaskEnumerations.h"

#include <algorithm>
#include <vector>

namespace
{
// Plan roles the attack's checks look for.
constexpr std::int32_t kAttackRoleAdvanceToFormUp = 1;
constexpr std::int32_t kAttackRoleFormUpReorg = 2;
constexpr std::int32_t kAttackRoleAssault = 3;
constexpr std::int32_t kAttackRoleReserve = 5;
constexpr std::int32_t kAttackRoleAdvanceToReserve = 6;
constexpr std::int32_t kAttackRoleIndependentAdvanceToFormUp = 7;
constexpr std::int32_t kAttackRoleAttack = 8;
constexpr std::int32_t kAttackRoleIndependentAttack = 9;
constexpr std::int32_t kAttackRoleSoakOff = 10;
constexpr std::int32_t kAttackRoleIndependentAdvanceToReserve = 34;

constexpr std::int32_t kAttackFormationInSitu = 10;
// An advance stops this many route points short of the first known enemy.
constexpr std::int32_t kAttackContactPoints = 5;
// The objective is clear when the attackers outnumber what is left this much.
const CPodFloat kAttackClearRatio(10);
constexpr std::int32_t kAttackClearRadius = 500;
// Guards stand at their reorganisation when this near, or within their own radius.
constexpr std::int32_t kAttackGuardReach = 100;
// Used when there is no terrain table to give the real step, so the nearness tests still have a
// distance to work with.
constexpr std::int32_t kAttackDefaultDiagonalStep = 141;

FPDateTime AttackNow()
{
    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    return scenario != nullptr ? scenario->GetCurrentTime() : FPZeroDateTime;
}

bool AttackIsAttackOrProbe(const ScenTask* task)
{
    return task != nullptr && (task->GetType() == TaskType::kAttack || task->GetType() == TaskType::kProbe);
}

// Completed tasks and those in any other state are left out when the sub-attacks are asked whether
// they are ready.
bool AttackIsLive(const ScenTask& task)
{
    return task.GetStatus() == TaskStatus::kCurrent || task.GetStatus() == TaskStatus::kFuture;
}

// Reacting and falling back: a unit that cannot be counted on to go in.
bool AttackIsFallingBack(const ScenRealForce& force)
{
    // Both conditions must hold: a unit that reacts without having reached the retreating level
    // still counts as able to attack.
    return force.GetReactionStatus() > kScenReactionNone && force.GetRoutStatus() >= kScenRoutRetreating;
}

std::int32_t AttackDiagonalStep()
{
    const MapTerrainTable* terrain = ScenScenario::GetTerrainTable();
    return terrain != nullptr ? terrain->GetDiagonalCellStep() : kAttackDefaultDiagonalStep;
}

// Whether some unit of the task's force group stands within a diagonal cell
// step of the point.
bool AttackGroupUnitNear(const ScenTask& task, const FPPoint<std::int32_t>& point)
{
    const ScenForceGroup* group = task.GetForceGroup();
    // The null point is ruled out before the search, so a task without a location has nobody near
    // it.
    return group != nullptr && point != FPNullPoint && GetClosestUnit(*group, AttackDiagonalStep(), point, false) != nullptr;
}

// The mission plan an attack task is judged by: its own for a task the
// planners made for a mission, else the plan its force's staff made for it.
ScenMissionPlan* AttackPlanOf(const ScenTask& task)
{
    // These four classes carry the plan they are judged by. For other classes the task's own plan
    // pointer would name the plan it belongs to, not the one made to carry it out, so the force's
    // operation plan is searched instead.
    const std::int32_t taskClass = task.GetTaskClass();
    if (taskClass == TaskClass::kDerivedMissionTask || taskClass == TaskClass::kTempMissionTask ||
        taskClass == TaskClass::kTempObjectiveTask || taskClass == TaskClass::kBlank)
        return task.GetMissionPlan();
    const ScenRealForce* force = task.GetForce();
    const ScenOpPlan* opPlan = force != nullptr ? force->GetOpPlan() : nullptr;
    if (opPlan == nullptr)
        return nullptr;
    // A plan that names this task as its boss is preferred; the wider search is the fallback and
    // may itself find nothing, which callers must allow for.
    if (ScenMissionPlan* plan = opPlan->FindMissionPlanByBossTask(&task))
        return plan;
    return opPlan->FindMissionPlanForTask(task);
}

bool AttackTaskIsAchieved(const ScenTask& task)
{
    // A task whose type has no doctrine counts as not achieved. The question goes through the
    // task's own doctrine because the phases of an attack are tasks of different types.
    const TaskDoctrine* doctrine = TaskDoctrine::GetDoctrineForTask(task);
    return doctrine != nullptr && doctrine->IsAchieved(task);
}

bool AttackTaskHasArrived(const ScenTask& task, bool option)
{
    const TaskDoctrine* doctrine = TaskDoctrine::GetDoctrineForTask(task);
    return doctrine != nullptr && doctrine->HasArrived(task, option);
}
} // namespace

// Works down from the plan's shape to one source of an answer: units near the location, the share
// of sub-attacks that have arrived, or the phase the attack has reached. The option decides how
// far along that phase must be: without it a known final reorganisation is asked whether it is
// achieved, with it the phases already under way are asked whether they have arrived.
bool TaskAttack::HasArrived(const ScenTask& task, bool option) const
{
    const ScenRealForce* force = task.GetForce();
    const ScenMissionPlan* plan = AttackPlanOf(task);
    if (force == nullptr || plan == nullptr || plan->GetStatus() != ScenMissionPlan::kStatusCurrent)
        return false;
    const ScenTask* mission = plan->GetMissionTask();
    if (mission == nullptr)
        return false;
    // For a mission that is neither attack nor probe, one unit of the mission's group within a
    // diagonal cell step of this task's location is enough.
    if (!AttackIsAttackOrProbe(mission))
        return AttackGroupUnitNear(*mission, task.GetLocation());

    const ScenTask* objective = plan->GetObjectiveTask();
    // With no phases to ask, nearness stands in for them, unless the objective has an auxiliary
    // point. Failing here does not end the search; the tests below still run.
    if (plan->CountPlanTasks() == 0 && objective != nullptr && objective->GetAuxiliaryPoint() == FPNullPoint &&
        AttackGroupUnitNear(*mission, task.GetLocation()))
        return true;

    if (mission->LacksAssaultPhase()) {
        std::int32_t count = 0;
        std::int32_t arrived = 0;
        for (const CPodIDPtr<ScenTask>& entry : plan->GetPlanTasks()) {
            const ScenTask* attack = entry.Get();
            if (attack == nullptr || (attack->GetPlanTaskType() != kAttackRoleAttack &&
                                      attack->GetPlanTaskType() != kAttackRoleIndependentAttack))
                continue;
            // Counted before it is asked, so a sub-attack that has not arrived, and this task
            // itself if it is among them, weigh against the share.
            ++count;
            // A sub-attack is its own task: it never asks for itself again.
            if (attack != &task && AttackTaskHasArrived(*attack, option))
                ++arrived;
        }
        // At least half must have arrived: 1 of 2 gives 0.5 and passes, 1 of 3 gives about 0.33
        // and fails. The count is tested first, which keeps the division from being made with 0.
        return count > 0 && CPodFloat(arrived) / CPodFloat(count) >= CPodFloat(0.5);
    }

    const ScenTask* assault = plan->FindAssaultTask(true);
    const ScenTask* finalReorg = plan->FindLastFinalReorg(true);
    const auto ongoing = [](const ScenTask* phase) {
        return phase != nullptr &&
               (phase->GetStatus() == TaskStatus::kCurrent || phase->GetStatus() == TaskStatus::kCompleted);
    };
    // The final reorganisation goes before the assault. With the option set it must be current or
    // completed to be chosen; if it still lies ahead, a current or completed assault is used
    // instead. Without the option it is chosen whatever its status.
    const ScenTask* phase = nullptr;
    if (finalReorg != nullptr && (ongoing(finalReorg) || !option))
        phase = finalReorg;
    else if (ongoing(assault))
        phase = assault;
    // A phase that is this very task would ask itself again without end.
    if (phase == nullptr || phase == &task)
        return false;
    // A completed phase that no longer has a force cannot be asked, so the mission's own units
    // near the mission's location answer for it.
    if (phase->GetStatus() == TaskStatus::kCompleted && phase->GetForce() == nullptr)
        return AttackGroupUnitNear(*mission, mission->GetLocation());
    // For the final reorganisation without the option, arriving is not enough: that phase must be
    // achieved. In the other cases the phase's doctrine is asked for arrival with the same option.
    if (phase->GetForce() != nullptr)
        return phase == finalReorg && !option ? AttackTaskIsAchieved(*phase) : AttackTaskHasArrived(*phase, option);
    return false;
}

bool TaskAttack::IsAchieved(const ScenTask& task) const
{
    const ScenRealForce* force = task.GetForce();
    const FPPoint<std::int32_t> location = task.GetLocation();
    if (force == nullptr || location == FPNullPoint)
        return false;
    const ScenMissionPlan* plan = AttackPlanOf(task);
    // A task without a plan goes on to the tests below; a plan that has not begun, or has ended in
    // some other way than completion, rules success out.
    if (plan != nullptr && plan->GetStatus() != ScenMissionPlan::kStatusCurrent &&
        plan->GetStatus() != ScenMissionPlan::kStatusCompleted)
        return false;
    const ScenForceGroupValues* values = task.GetForceGroupValues(false);
    // The close range depends on the personnel of the whole group, with 0 men assumed when no
    // values are known. It widens both the search for attackers and the area that must be clear.
    const std::int32_t closeRange = GetCloseRange(location, values != nullptr ? values->personnel : 0);

    // The attackers at the objective. A player's attack that no staff has
    // planned yet has no plan: its own units must stand there.
    const std::int32_t taskClass = task.GetTaskClass();
    // Decides who proves presence: the task's units or the plan's phases. Units count with no
    // plan, a completed one, or, for the two mission classes named, a plan with no tasks beyond
    // the extra ones. Four plan tasks of which two and two are extra qualify; with only three
    // extra ones the plan is asked. A null plan makes this true, so the other branch may use the
    // plan freely.
    const bool unitsCount =
        plan == nullptr || plan->GetStatus() == ScenMissionPlan::kStatusCompleted ||
        ((plan->CountPlanTasks() == 0 ||
          plan->CountFirstExtraTasks() + plan->CountSecondExtraTasks() >= plan->CountPlanTasks()) &&
         (taskClass == TaskClass::kDerivedMissionTask || taskClass == TaskClass::kTempMissionTask));
    if (unitsCount) {
        const ScenForceGroup* group = task.GetForceGroup();
        if (group == nullptr)
            return false;
        ScenForceGroup near;
        // Half the close range, but at least a diagonal cell step: with a step of 141, a close
        // range of 400 gives 200, while one of 200 gives 141. One unit found is enough.
        GetUnitsWithinRangeOfLoc(*group, std::max(AttackDiagonalStep(), closeRange / 2), location, near);
        if (!near.HasHead())
            return false;
    } else if (!plan->IsAttackInCloseRange()) {
        return false;
    }

    // The objective clear: the real forces either side are counted, not the
    // side's picture of the enemy.
    const ScenSide* side = force->GetSide();
    const ScenSide* enemySide = side != nullptr ? side->GetEnemySide() : nullptr;
    if (side == nullptr)
        return false;
    // The largest of the three counts: a task radius of 300 and a close range of 1200 give 600,
    // and a close range of 800 gives the minimum of 500.
    const std::int32_t radius = std::max({task.GetRadius(), kAttackClearRadius, closeRange / 2});
    std::vector<ScenRealForce*> own;
    std::vector<ScenRealForce*> enemy;
    side->CollectOwnForcesWithin(own, location, radius);
    if (enemySide != nullptr)
        enemySide->CollectOwnForcesWithin(enemy, location, radius);
    // Both lists are drawn from the sides and not from the task's group, so other friendly forces
    // in the radius count too. With none of them there, an empty objective is not a success.
    if (own.empty())
        return false;
    // No enemy at all settles it before any strength is estimated; otherwise the own forces must
    // be rated at 10 to 1 or better.
    return enemy.empty() || EstimateForceListsStrength(own, enemy) >= kAttackClearRatio;
}

void TaskAttack::ScheduleNextEvent(ScenTask& task)
{
    // An attack whose plan lays out its phases is carried out by the phases'
    // own tasks. A player's attack that no staff has planned yet (the plans
    // of attacks are still to come) is its force's own task: the force
    // advances along its waypoints as a move does, and fires on the way.
    const ScenMissionPlan* plan = task.GetMissionPlan();
    if (plan != nullptr && plan->CountPlanTasks() > 0)
        return;
    ScheduleMove(task);
}

bool TaskAttack::IsReadyForAssault(const ScenTask& task) const
{
    return IsReadyForAssaultAt(task, 0);
}

// Answers for a force waiting in reserve or at the form-up point. An attack with its own assault
// phase looks at that assault's reorganisation; one made of sub-attacks follows each into its own
// plan and asks the same question there, one level deeper.
bool TaskAttack::IsReadyForAssaultAt(const ScenTask& task, std::int32_t depth) const
{
    const std::int32_t role = task.GetPlanTaskType();
    if (role != kAttackRoleReserve && role != kAttackRoleFormUpReorg)
        return false;
    const ScenRealForce* force = task.GetForce();
    if (force == nullptr || AttackIsFallingBack(*force))
        return false;
    const ScenMissionPlan* plan = task.GetMissionPlan();
    const ScenTask* mission = plan != nullptr ? plan->GetMissionTask() : nullptr;
    if (mission == nullptr)
        return false;
    if (mission->LacksAssaultPhase()) {
        // Stays false when no sub-attack qualifies, so a plan with nothing live to wait for is not
        // reported as ready.
        bool ready = false;
        for (const CPodIDPtr<ScenTask>& entry : plan->GetPlanTasks()) {
            const ScenTask* attack = entry.Get();
            if (attack == nullptr || !AttackIsLive(*attack) ||
                (attack->GetPlanTaskType() != kAttackRoleAttack && attack->GetPlanTaskType() != kAttackRoleSoakOff))
                continue;
            const ScenRealForce* attacker = attack->GetForce();
            // The walk runs from the attacker's current task to that task's plan, to the force
            // making the assault in it, and to what that force is doing now. A gap anywhere leaves
            // the assault task null, which means not ready.
            const ScenTask* current = attacker != nullptr ? attacker->GetTask() : nullptr;
            const ScenMissionPlan* subPlan = current != nullptr ? current->GetMissionPlan() : nullptr;
            const ScenRealForce* assaulting = subPlan != nullptr ? subPlan->GetAssaultForce(false) : nullptr;
            const ScenTask* assaultTask = assaulting != nullptr ? assaulting->GetTask() : nullptr;
            // Plans read from a file may loop back on themselves: a walk that
            // deep is not a real attack and is not ready.
            ready = assaultTask != nullptr && depth < kMaxPlanDepth && IsReadyForAssaultAt(*assaultTask, depth + 1);
            // One sub-attack that is not ready holds back all of them.
            if (!ready)
                return false;
        }
        return ready;
    }
    const ScenRealForce* assaulting = plan->GetAssaultForce(false);
    const ScenTask* assaultTask = assaulting != nullptr ? assaulting->GetTask() : nullptr;
    // Readiness comes from the assaulting force's current task, not from the task that was asked
    // about, because a reserve has to wait for the force it follows.
    return assaultTask != nullptr && IsFormUpReorgComplete(*assaultTask);
}

bool TaskAttack::IsFormUpReorgComplete(const ScenTask& task) const
{
    const ScenMissionPlan* plan = task.GetMissionPlan();
    const ScenTask* mission = plan != nullptr ? plan->GetMissionTask() : nullptr;
    // A task that is the form-up reorganisation answers for itself; any other task has it looked
    // up in its plan.
    const ScenTask* reorg = task.GetPlanTaskType() == kAttackRoleFormUpReorg ? &task
                            : plan != nullptr ? plan->FindTaskByRole(kAttackRoleFormUpReorg, false)
                                              : nullptr;
    // A reorganisation still ahead or already over does not count: the force has to be in it now.
    if (reorg == nullptr || reorg->GetStatus() != TaskStatus::kCurrent)
        return false;
    ScenRealForce* force = reorg->GetForce();
    if (force == nullptr || AttackIsFallingBack(*force))
        return false;

    // The time the reorganisation takes, as the Reorg planning doctrine of
    // the force's establishment estimates it.
    const EstabForce* estab = force->GetEstab();
    PlanDoctrine* doctrine = estab != nullptr ? PlanDoctrine::GetDoctrineForForce(TaskType::kReorg, *estab)
                                              : PlanDoctrine::GetDoctrine(TaskType::kReorg);
    FPDuration duration;
    if (doctrine != nullptr) {
        bool exact = false;
        // The estimate takes a task it may change, hence the cast. Its fourth argument is 1 when
        // the mission has a nonzero move rate and 0 otherwise.
        duration = doctrine->EstimateTaskDuration(exact, const_cast<ScenTask&>(*reorg), 2,
                                                  mission != nullptr && mission->GetMoveRate() != 0 ? 1 : 0, 2,
                                                  nullptr, nullptr);
    }
    // Standing in place is not enough before the time is up: a reorganisation begun at 06:00 and
    // estimated at 30 minutes cannot be complete before 06:30.
    if (AttackNow() < reorg->GetStartTime() + duration)
        return false;

    const FPPoint<std::int32_t> location = task.GetLocation();
    const ScenForceGroup* group = reorg->GetForceGroup();
    // With no group to check, the force itself must be within 100 of the location of the task
    // passed in, which may differ from the reorganisation's.
    if (group == nullptr || group->IsEmpty())
        return !force->GetLocation().IsFartherThan(location, kAttackGuardReach);
    const ScenForceFormation* formation = reorg->GetForceFormation();
    if (formation == nullptr)
        return false;
    for (std::int32_t index = 0; index < formation->GetSubGroupCount(); ++index) {
        const ScenFormationSubGroup* subGroup = formation->GetSubGroup(index);
        // Sub-groups outside the main roles are not waited for; if none has a main role, the loop
        // lets the reorganisation pass.
        if (subGroup == nullptr || !subGroup->IsMainRole(true))
            continue;
        const ScenRealForce* head = subGroup->GetHead();
        const ScenTask* current = head != nullptr ? head->GetTask() : nullptr;
        const ScenMissionPlan* headPlan = current != nullptr ? current->GetMissionPlan() : nullptr;
        const ScenTask* headMission = headPlan != nullptr ? headPlan->GetMissionTask() : nullptr;
        // The head must be working under a reorganisation mission of its own. One with no task, no
        // plan or another mission has not yet taken up its place.
        if (headMission == nullptr || headMission->GetType() != TaskType::kReorg)
            return false;
        // The allowance is the head's radius but at least 100: a radius of 60 allows 100, one of
        // 250 allows 250. It is measured to the head's own reorganisation, not to the location of
        // the whole force.
        if (head->GetLocation().IsFartherThan(headMission->GetLocation(), std::max(head->GetRadius(), kAttackGuardReach)))
            return false;
    }
    return true;
}

std::int32_t TaskAttack::CheckAttackCompleted(ScenTask& mission, std::int32_t& reason)
{
    // Cleared at the start so that an early return cannot leave the caller with the reason of an
    // earlier check.
    reason = 0;
    const ScenMissionPlan* plan = mission.GetMissionPlan();
    const ScenTask* boss = plan != nullptr ? plan->GetBossTask() : nullptr;
    if (boss == nullptr)
        return kCarryOn;
    TraceCheck("TaskAttack::CheckAttackCompleted");
    // An attack within a higher attack is ended by that attack.
    const ScenTask* objective = plan->GetObjectiveTask();
    if (objective != nullptr && objective->GetAssigner() != nullptr && AttackIsAttackOrProbe(boss))
        return kCarryOn;
    // Success is asked through the mission's doctrine, so the mission's type decides which test
    // applies.
    if (AttackTaskIsAchieved(mission)) {
        reason = kReasonCompletedAttack;
        return kEndTask;
    }
    return kCarryOn;
}

std::int32_t TaskAttack::ShortenAdvanceToFormUp(ScenTask& mission)
{
    return ShortenAdvance(mission, kAttackRoleFormUpReorg, kAttackRoleAdvanceToFormUp,
                          kAttackRoleIndependentAdvanceToFormUp);
}

std::int32_t TaskAttack::ShortenAdvanceToReserve(ScenTask& mission)
{
    return ShortenAdvance(mission, kAttackRoleReserve, kAttackRoleAdvanceToReserve,
                          kAttackRoleIndependentAdvanceToReserve);
}

// Shared by the two advances. It looks along the route still ahead for the first point with a
// known enemy, ends the advance short of it and moves the following phase to the same point. The
// work is confined to the time when the advance is running and its destination phase has not
// begun; afterwards moving the destination would disturb a force already using it.
std::int32_t TaskAttack::ShortenAdvance(ScenTask& mission, std::int32_t destinationRole, std::int32_t advanceRole,
                                        std::int32_t movedRole)
{
    ScenMissionPlan* plan = mission.GetMissionPlan();
    if (plan == nullptr)
        return kCarryOn;
    // Only the reserve role is told apart here; any other destination is taken as the form-up
    // reorganisation. The advance below is chosen in the same way, so both roles must come from
    // the same pair.
    ScenTask* destination =
        destinationRole == kAttackRoleReserve ? plan->FindLastReserve() : plan->FindLastFUPReorg();
    if (destination == nullptr || destination->GetStatus() != TaskStatus::kFuture)
        return kCarryOn;
    ScenRealForce* subject = plan->GetPlanSubject();
    const ScenSideIntel* intel = subject != nullptr ? subject->GetSideIntel() : nullptr;
    ScenTask* advance =
        advanceRole == kAttackRoleAdvanceToReserve ? plan->FindLastAdvanceToReserve() : plan->FindLastAdvanceToFUP();
    if (intel == nullptr || advance == nullptr || advance->GetStatus() != TaskStatus::kCurrent)
        return kCarryOn;
    ScenRealForce* advancing = advance->GetForce();
    ScenTask* current = advancing != nullptr ? advancing->GetTask() : nullptr;
    if (current == nullptr)
        return kCarryOn;
    // When another force makes the advance, its current task must stem from the same assigner as
    // the advance. Otherwise its route belongs to different orders and says nothing about this
    // one.
    if (advancing != subject) {
        const ScenMissionPlan* currentPlan = current->GetMissionPlan();
        const ScenTask* boss = currentPlan != nullptr ? currentPlan->GetBossTask() : nullptr;
        if (boss == nullptr || boss->GetAssigner() != advance->GetAssigner())
            return kCarryOn;
    }
    // Brought up to date before it is read, as the points searched below come from this route.
    current->UpdateRoute(false);
    FPRouteOutput route;
    current->GetEvaluatedRoute(route, true);
    if (!route.HasRoute())
        return kCarryOn;
    TraceCheck("TaskAttack::ShortenAdvance");

    // Points already passed are skipped, and a negative progress index is taken as the route's
    // beginning.
    const std::int32_t start = std::max(0, current->GetProgressIndex());
    const std::int32_t contact = route.FindFirstPointAtKnownEnemy(*intel, start, FPNullPoint, 0);
    if (contact < 0)
        return kCarryOn;
    // With progress at 10 and contact at point 22 the advance stops at 17. With contact at 13 the
    // result would be 8, behind the force, so it is held at 10 and the other branch below is
    // taken.
    const std::int32_t stop = std::max(start, contact - kAttackContactPoints);
    FPPoint<std::int32_t> point = route.GetPoints()[static_cast<std::size_t>(stop)];
    if (start < stop) {
        advance->SetLocation(point);
        // The route examined is the advance's own only when the plan's subject is moving. For
        // another force the advance gets its new location but no route cut from that force's
        // current task.
        if (advancing == subject) {
            FPRouteOutput part;
            EvaluateRoutePart(route, part, 0, stop, *advance, 0, FPNullPoint);
            if (part.HasRoute())
                advance->SetRoute(part);
        }
    } else {
        // The enemy is already close ahead: the advance ends where it stands.
        point = advancing->GetLocation();
        advance->SetLocation(point);
        // The old route would still lead on towards the enemy, past the new end of the advance.
        advance->ResetRoute();
    }
    const FPDateTime now = AttackNow();
    advance->RaisePlannerValue(8);
    advance->SetTimestamp(now);
    // The next phase starts where the advance now ends; left at the old place, it would draw the
    // force on past the stopping point.
    destination->SetLocation(point);
    destination->SetTimestamp(now);
    plan->SetLocationOfRole(point, movedRole);
    return kRepositioned;
}

// Runs the checks in a fixed order and returns at the first one that changes something or ends the
// task, so later checks do not work on a plan that has just been altered. The reserve's advance is
// looked at for both kinds of attack. After that an attack made of sub-attacks is checked through
// them, while one with an assault phase is checked for contact, early readiness and stalling.
std::int32_t TaskAttack::ReassessAttack(ScenTask& task, std::int32_t& reason)
{
    reason = 0;
    ScenMissionPlan* plan = task.GetMissionPlan();
    ScenRealForce* force = task.GetForce();
    ScenTask* mission = plan != nullptr ? plan->GetMissionTask() : nullptr;
    if (force == nullptr || mission == nullptr)
        return kCarryOn;
    const std::int32_t reaction = force->GetReactionStatus();
    // A force that is withdrawing or bunkering down is left to that reaction; changing its attack
    // plan now would compete with it.
    if (reaction == kScenReactionWithdrawing || reaction == kScenReactionBunkeringDown)
        return kCarryOn;
    TraceCheck("TaskAttack::ReassessAttack");
    const ScenTask* objective = plan->GetObjectiveTask();
    const bool independent = mission->LacksAssaultPhase();
    ScenTask* assault = plan->FindTaskByRole(kAttackRoleAssault, false);
    const FPDateTime now = AttackNow();
    const bool human = force->IsHumanControlled();
    const bool autoManaged = task.GetAutoManageFlag();
    const ScenTask* boss = plan->GetBossTask();
    // An attack or probe above this one that has an H-hour sets the timing, so the attack may not
    // pull its own forward.
    const bool bossAttack = boss != nullptr && boss->HasHHour() && AttackIsAttackOrProbe(boss);

    if (const std::int32_t code = ShortenAdvanceToReserve(*mission); code != kCarryOn)
        return code;
    if (independent) {
        // The sub-attacks are examined before the timings are advanced, and completion comes last,
        // so it is reached only when neither of the others has acted.
        if (const std::int32_t code = CheckSubAttacks(*mission, reason); code != kCarryOn)
            return code;
        if (const std::int32_t code = AdvanceAttackTimings(*mission); code != kCarryOn)
            return code;
        if (const std::int32_t code = CheckAttackCompleted(*mission, reason); code != kCarryOn)
            return code;
    } else {
        // Without an assault task there is nothing to form up for or retime, and the remaining
        // checks are skipped as well.
        if (assault == nullptr)
            return kCarryOn;
        if (const std::int32_t code = ShortenAdvanceToFormUp(*mission); code != kCarryOn)
            return code;
        if (IsReadyForAssault(task)) {
            if (bossAttack) {
                // The higher attack keeps its H-hour; all that happens here is that the force's
                // reassessment is hurried, and the checks below still run.
                HurryReassessment(*force, nullptr, CPodFloat(0.5));
            } else {
                const FPDateTime planned = plan->GetAttackHHour(false, true);
                const FPDateTime soonest = now + FPDuration::FromMinutes(1);
                // At 07:20 with the assault planned for 08:00, the soonest is 07:21 and 39 minutes
                // are saved. If the planned time is a minute away or less, nothing is gained and
                // the stall check follows.
                if (soonest < planned) {
                    // The assault is ready early: everything moves forward by
                    // the time saved.
                    const FPDuration saved = planned - soonest;
                    const FPDateTime end = mission->GetEndTime();
                    // Subtracts the saved time only when the end is later than it, so the result
                    // cannot fall below the zero date. An end at 12:00 with 39 minutes saved
                    // becomes 11:21, and the next line keeps it from lying before now.
                    const FPDateTime pulled = end.GetMinutes() > saved.GetMinutes() ? end - saved : FPZeroDateTime;
                    const FPDateTime newEnd = std::max(now, pulled);
                    if (mission->HasHHour())
                        mission->SetHHour(soonest);
                    else if (mission->GetStartTime() != mission->GetHHour())
                        mission->SetHHour(mission->GetStartTime());
                    mission->SetEnd(newEnd);
                    // The shift is negative because the tasks move earlier, by the same number of
                    // minutes as the mission's end was pulled in.
                    const std::int32_t shifted =
                        plan->ShiftPlanTasks(-static_cast<std::int32_t>(saved.GetMinutes()), true, false, false);
                    // A result above the plain applied code sets the mission's planner value to
                    // 10; otherwise it is merely raised by the weaker mark of 1.
                    if (shifted > ScenMissionPlan::kRetimeApplied) {
                        mission->SetPlannerValue(10);
                        mission->SetTimestamp(now);
                    } else {
                        mission->RaisePlannerValue(1);
                        mission->SetTimestamp(now, true);
                    }
                    std::int32_t result = kCarryOn;
                    // The assault takes over the formation it formed up in.
                    ScenTask* reorg = task.GetPlanTaskType() == kAttackRoleFormUpReorg
                                          ? &task
                                          : plan->FindTaskByRole(kAttackRoleFormUpReorg, true);
                    // The formation is handed over only if both tasks have the same units, since
                    // it assigns places to them. One that stands in situ has no layout worth
                    // passing on, and a database is needed to hold the copy.
                    if (reorg != nullptr && reorg->GetFormationType() != kAttackFormationInSitu &&
                        reorg->GetForceFormation() != nullptr && reorg->GetForceGroup() != nullptr &&
                        assault->GetForceGroup() != nullptr &&
                        reorg->GetForceGroup()->IsEqual(*assault->GetForceGroup()) && force->GetDatabase() != nullptr) {
                        auto* formation = PlanSchedulingCreateIn<ScenForceFormation>(*force->GetDatabase());
                        // The times have already been moved by now, so the caller must hear of the
                        // retiming even though no formation could be made.
                        if (formation == nullptr)
                            return kRetimed;
                        // The assault gets a formation object of its own, so later changes to it
                        // leave the reorganisation's untouched.
                        reorg->GetForceFormation()->CopyTo(*formation, assault);
                        assault->SetForceFormation(formation);
                        assault->SetFormationType(formation->GetType());
                        assault->SetExecutionFlag(false);
                        assault->RaisePlannerValue(6);
                        assault->SetTimestamp(now);
                        result = kRepositioned;
                    }
                    // Reports at least the retiming, even when no formation was handed over.
                    return std::max(result, kRetimed);
                }
            }
        }
        // Reached when the assault is not ready, when the higher attack sets the time, or when
        // starting early would save nothing.
        if (const std::int32_t code = CheckAttackStalled(task, reason); code != kCarryOn)
            return code;
    }
    // A human player's force is left alone here unless its task is managed automatically. A plan
    // without an objective task passes the second condition, while one whose objective is itself
    // an attack or probe does not.
    if ((!human || autoManaged) && !AttackIsAttackOrProbe(objective))
        if (const std::int32_t code = CheckEnemyAtObjective(task, reason); code != kCarryOn)
            return code;
    return kCarryOn;
}
