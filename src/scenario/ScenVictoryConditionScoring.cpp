// How a victory condition scores: the points won, heading for and still to be
// won, the minute's hold and exit updates and a unit leaving the map.

#include "scenario/ScenVictoryCondition.h"

#include "allocation/ExitEligibleUnitsFunction.h"
#include "allocation/OperationTiming.h"
#include "events/ScenReportComposers.h"
#include "forcegroups/ScenForceGroup.h"
#include "forces/ScenForceTypes.h"
#include "forces/ScenRealForce.h"
#include "planning/ScenMissionPlan.h"
#include "planning/ScenOpPlan.h"
#include "planning/ScenReplanAllEvent.h"
#include "scenario/ScenHumanPlayer.h"
#include "scenario/ScenPlayerPlan.h"
#include "scenario/ScenScenario.h"
#include "scenario/ScenSide.h"
#include "tasks/ScenTask.h"
#include "tasks/TaskDoctrine.h"
#include "tasks/TaskEnumerations.h"

#include <algorithm>
#include <cstdint>

namespace
{
// The range the exit measure of anti-personnel fire is read at.
constexpr std::int32_t kExitFirepowerRange = 100;
// The force ratio the held test is asked with.
constexpr CPodFloat kHeldForceRatio = CPodFloat(10);

FPDateTime ScenVictoryNow()
{
    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    return scenario != nullptr ? scenario->GetCurrentTime() : FPZeroDateTime;
}

FPDateTime ScenVictoryLater(FPDateTime a, FPDateTime b)
{
    return a < b ? b : a;
}

// The window opens at the later of the objective's start and activation.
FPDateTime ScenVictoryWindowStart(const ScenTask& objective)
{
    return ScenVictoryLater(objective.GetStartTime(), objective.GetActivationTime());
}

// Minutes from `from` to `to`, 0 when `to` is not later.
std::int32_t ScenVictoryMinutesBetween(FPDateTime from, FPDateTime to)
{
    // Compares first so that the subtraction runs only from the later time to the earlier one and
    // cannot go below zero.
    return to > from ? static_cast<std::int32_t>((to - from).GetMinutes()) : 0;
}

// Under an Exit mission: the unit's task, or the mission its task serves, is
// an exit.
bool ScenVictoryIsUnderExitMission(const ScenRealForce& unit)
{
    const ScenTask* task = unit.GetTask();
    if (task == nullptr)
        return false;
    if (task->GetType() == TaskType::kExit)
        return true;
    // A unit can carry a task of another type while its mission is an exit; the plan's mission
    // task decides then.
    const ScenMissionPlan* plan = task->GetMissionPlan();
    const ScenTask* mission = plan != nullptr ? plan->GetMissionTask() : nullptr;
    return mission != nullptr && mission->GetType() == TaskType::kExit;
}

bool ScenVictoryTaskWithin(const ScenRealForce& unit, const FPPoint<std::int32_t>& point, std::int32_t radius)
{
    // Measures from the task's location, not from where the unit stands. A unit that is merely
    // near the exit, with a task located elsewhere, fails here. A distance equal to the radius
    // passes.
    const ScenTask* task = unit.GetTask();
    return task != nullptr && task->GetLocation().DistanceTo(point) <= radius;
}
} // namespace

ScenTask* ScenVictoryCondition::GetObjectiveTask() const
{
    return m_objective.Get();
}

bool ScenVictoryCondition::IsExitObjective() const
{
    const ScenTask* objective = m_objective.Get();
    return objective != nullptr && objective->GetType() == TaskType::kExit;
}

bool ScenVictoryCondition::HasPoints() const noexcept
{
    // Adds in 64 bits so that two large values cannot overflow. A negative value offsets a
    // positive one: 50 and -50 give false.
    return std::int64_t{m_occupationPoints} + m_timePoints > 0;
}

std::int32_t ScenVictoryCondition::GetWindowLength(const ScenTask& objective)
{
    const FPDateTime from = ScenVictoryWindowStart(objective);
    // The end time names the last minute that counts, hence the extra one: an objective from 10:00
    // to 10:59 has a window of 60.
    const FPDateTime to = objective.GetEndTime() + FPDuration::FromMinutes(1);
    return ScenVictoryMinutesBetween(from, to);
}

std::int32_t ScenVictoryCondition::GetOccupationPointsScored() const
{
    // Exit scores build up as fractions and become whole points only when read, so small
    // contributions are not lost along the way.
    if (IsExitObjective())
        return m_exitOccupationScore.ToInt();
    return m_occupationAwarded ? m_occupationPoints : 0;
}

std::int32_t ScenVictoryCondition::GetTimePointsScored() const
{
    if (IsExitObjective())
        return m_exitTimeScore.ToInt();
    const ScenTask* objective = m_objective.Get();
    const std::int32_t window = objective != nullptr ? GetWindowLength(*objective) : 0;
    // An empty window has no share to hold.
    if (window <= 0)
        return 0;
    // The points follow the share of the window held: 30 minutes of 60 with 100 time points score
    // 50.
    const CPodFloat share = CPodFloat(static_cast<std::int32_t>(m_timeHeld.GetMinutes())) / CPodFloat(window);
    return (share * CPodFloat(m_timePoints)).ToInt();
}

std::int32_t ScenVictoryCondition::GetPointsScored() const
{
    return GetTimePointsScored() + GetOccupationPointsScored();
}

std::int32_t ScenVictoryCondition::GetProjectedPoints() const
{
    const ScenTask* objective = m_objective.Get();
    if (objective == nullptr)
        return 0;
    // A held objective is projected to earn its occupation points in full, plus the time points
    // scored so far; one not held projects nothing.
    if (!IsExitObjective())
        return m_held ? m_occupationPoints + GetTimePointsScored() : 0;
    const FPDateTime now = ScenVictoryNow();
    const FPDateTime start = objective->GetStartTime();
    // Stays 0 until the start has passed, and then the full points are projected. Afterwards it is
    // at least 3, so the division below cannot meet a zero.
    const std::int64_t elapsed = now > start ? std::int64_t{(now - start).GetMinutes()} + 2 : 0;
    if (elapsed == 0)
        return m_occupationPoints + m_timePoints;
    const std::int64_t span = std::int64_t{ScenVictoryMinutesBetween(start, objective->GetEndTime())} + 1;
    const auto project = [&](CPodFloat score, std::int32_t points) {
        // Extends the score so far over the whole span at the same pace, capped at the points on
        // offer. With a score of 20, a span of 100 and 50 elapsed, 20 * 100 / 50 gives 40.
        // Multiplying first, in 64 bits, keeps the integer division from dropping the ratio and
        // the product from overflowing.
        return static_cast<std::int32_t>(std::min<std::int64_t>(points, score.ToInt() * span / elapsed));
    };
    return project(m_exitOccupationScore, m_occupationPoints) + project(m_exitTimeScore, m_timePoints);
}

std::int32_t ScenVictoryCondition::GetRemainingTimePoints() const
{
    if (IsExitObjective())
        return (CPodFloat(m_timePoints) - m_exitTimeScore).ToInt();
    const ScenTask* objective = m_objective.Get();
    const FPDateTime now = ScenVictoryNow();
    if (objective == nullptr || now > objective->GetEndTime() || m_timePoints == 0)
        return 0;
    const std::int32_t window = GetWindowLength(*objective);
    if (window <= 0)
        return 0;
    // Before the window opens the count runs from its opening, so the whole of it is still to be
    // won. Later it runs from now: 15 minutes left of 60 with 100 time points leave 25.
    const FPDateTime from = ScenVictoryLater(ScenVictoryWindowStart(*objective), now);
    const std::int32_t left = ScenVictoryMinutesBetween(from, objective->GetEndTime() + FPDuration::FromMinutes(1));
    return (CPodFloat(left) / CPodFloat(window) * CPodFloat(m_timePoints)).ToInt();
}

std::int32_t ScenVictoryCondition::GetRemainingPoints() const
{
    // Adds the two remainders as fractions and converts once, so two halves make a whole point.
    // The sum can therefore differ from the two parts converted separately.
    if (IsExitObjective())
        return ((CPodFloat(m_occupationPoints) - m_exitOccupationScore) + (CPodFloat(m_timePoints) - m_exitTimeScore))
            .ToInt();
    const ScenTask* objective = m_objective.Get();
    if (objective == nullptr || ScenVictoryNow() > objective->GetEndTime())
        return 0;
    // Occupation points remain in full up to the end time, because a hold objective is awarded
    // them only after its last minute.
    return m_occupationPoints + GetRemainingTimePoints();
}

void ScenVictoryCondition::UpdateScoring()
{
    ScenTask* objective = m_objective.Get();
    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    if (objective == nullptr || objective->GetForce() == nullptr || scenario == nullptr)
        return;
    const FPDateTime now = scenario->GetCurrentTime();
    FPDateTime start = objective->GetStartTime();
    FPDateTime end = objective->GetEndTime();
    const bool exit = objective->GetType() == TaskType::kExit;
    if (!exit) {
        // The extra minute admits the update at end + 1, the one in which UpdateHoldScoring awards
        // the occupation points. Without it a hold objective would never receive them.
        end += FPDuration::FromMinutes(1);
        // An objective that opens with the scenario also accepts an update one minute before the
        // start.
        if (start == scenario->GetStartTime())
            start -= FPDuration::FromMinutes(1);
    }
    if (now < start || now > end)
        return;
    if (exit) {
        UpdateExitScoring();
        return;
    }
    const TaskDoctrine* doctrine = TaskDoctrine::GetDoctrineForTask(*objective);
    // Without a doctrine for the task the objective counts as not held.
    UpdateHoldScoring(doctrine != nullptr && doctrine->IsObjectiveSecured(*objective, kHeldForceRatio));
}

void ScenVictoryCondition::UpdateHoldScoring(bool heldNow)
{
    ScenTask* objective = m_objective.Get();
    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    if (objective == nullptr || scenario == nullptr)
        return;
    const FPDateTime now = scenario->GetCurrentTime();
    ScenSide* side = m_side.Get();
    // Only a change of holder sets the change time and can lead to a report or a replan; repeated
    // updates with the same answer skip this. m_held is set first because PostReplanOnHeldChange
    // reads the new state from it.
    if (heldNow != m_held) {
        m_held = heldNow;
        m_changeTime = now;
        // Once the game runs: the first update at the start finds the
        // objectives as the scenario placed them, which nobody won or lost.
        if ((m_occupationPoints != 0 || m_timePoints != 0) && side != nullptr && now > scenario->GetStartTime()) {
            ScenRealForce* root = side->GetOnMapRootForce();
            // Replanning is for computer-commanded sides, and one already pending is enough. The
            // report below goes out in either case.
            if (root != nullptr && !root->IsHumanControlled() && !root->HasPendingReplanAll())
                PostReplanOnHeldChange(*side, *root, *objective, *scenario, false);
            ReportObjective(root, this, m_held);
        }
    }
    // True in a single minute: with an end time of 11:59, the update at 12:00 awards the points if
    // the objective is held then. Holding it earlier and losing it earns none of them. A condition
    // without occupation points skips the block, and with it the end of the side's active tasks.
    if (m_occupationPoints != 0 && m_held && objective->GetEndTime() == now - FPDuration::FromMinutes(1)) {
        m_occupationAwarded = true;
        if (m_endsBattle && side != nullptr)
            side->EndActiveTasks();
    }
    const FPDateTime from = ScenVictoryWindowStart(*objective);
    // One call adds one minute, so the update has to run once per game minute for the held time to
    // match the window. The update at the scenario's start adds nothing.
    if (m_timePoints != 0 && m_held && from <= now && now <= objective->GetEndTime()
        && now > scenario->GetStartTime()) {
        // Among conditional objectives of a group, only the one the side names as first gathers
        // time. Occupation points are not subject to this test.
        const bool counts = !m_conditional || (side != nullptr && side->IsFirstOfConditionGroup(this));
        if (counts) {
            m_timeHeld += FPDuration::FromMinutes(1);
            if (m_conditional)
                m_counted = true;
        }
    }
    // Comes last so that the side shares the state this update has produced.
    if (side != nullptr)
        side->SyncSharedObjectives(this);
    MarkModified();
}

// A computer-commanded side rethinks its plan when an objective one of its
// running missions pursues is lost to an enemy who now holds the ground, or
// when it takes an objective with nothing left to pursue (an exit objective
// filled: whatever the ground): its top headquarters replans once its staff
// has had the time to plan.
void ScenVictoryCondition::PostReplanOnHeldChange(ScenSide& side, ScenRealForce& root, const ScenTask& objective,
                                                  const ScenScenario& scenario, bool completed)
{
    // No mission pursues the objective, so its change of hands gives no cause to replan.
    std::vector<ScenMissionPlan*> plans;
    CollectObjectiveMissions(plans);
    if (plans.empty())
        return;
    const std::int32_t control = side.GetDominantControlAround(objective.GetLocation(), objective.GetFrontage());
    const bool noObjectiveMissions = side.HasNoObjectiveMissions();
    for (const ScenMissionPlan* plan : plans) {
        if (plan == nullptr || plan->GetStatus() != ScenMissionPlan::kStatusCurrent)
            continue;
        // Relies on the caller having updated m_held. Losing the objective is not enough by
        // itself: the enemy must also have control around it, now or earlier.
        const bool lostToTheEnemy =
            !m_held && (control == ScenSide::kControlEnemyNow || control == ScenSide::kControlEnemyEarlier);
        const bool takenWithNothingLeft = m_held && noObjectiveMissions;
        if (!completed && !lostToTheEnemy && !takenWithNothingLeft)
            continue;
        ScenForceGroup* group = side.GetOnMapForceGroup().Get();
        const ScenForceGroupValues* values = group != nullptr ? group->GetValues(false) : nullptr;
        // Without a force group or its values the delay is zero and the replan is due at once.
        const FPDuration delay = values != nullptr
                                     ? GetDurationForForceSize(root.GetService(), *values, CPodFloat(1))
                                     : FPDuration();
        const FPDateTime when = scenario.GetCurrentTime() + delay;
        // In 64 bits: an end time within the first hour cannot wrap.
        if (std::uint64_t{when.GetMinutes()} + 60 < scenario.GetEndTime().GetMinutes())
            ScenReplanAllEvent::Post(&root, when);
        // The first plan that qualifies settles the matter, so one call posts at most one replan.
        // It posts none when less than an hour, or exactly an hour, would remain: with an end at
        // 12:00, a replan due at 10:59 is posted and one due at 11:00 is not.
        return;
    }
}

bool ScenVictoryCondition::AllQuotasFilled() const
{
    // A quota of 0 asks for nothing and counts as filled. With three zero quotas the answer is
    // true, and ExitUnit then lets nobody leave.
    return (m_exitQuota1 == 0 || m_exited1 >= m_exitQuota1) && (m_exitQuota2 == 0 || m_exited2 >= m_exitQuota2)
        && (m_exitQuota3 == 0 || m_exited3 >= m_exitQuota3);
}

void ScenVictoryCondition::UpdateExitScoring()
{
    ScenTask* objective = m_objective.Get();
    ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    ScenSide* side = m_side.Get();
    if (objective == nullptr || scenario == nullptr || side == nullptr)
        return;
    const FPDateTime now = scenario->GetCurrentTime();
    if ((m_occupationPoints == 0 && m_timePoints == 0) || (m_exitQuota1 == 0 && m_exitQuota2 == 0 && m_exitQuota3 == 0)
        || now > scenario->GetEndTime())
        return;
    // UpdateScoring checks only the start time, so a later activation has to be waited for here.
    if (objective->GetActivationTime() > objective->GetStartTime() && now < objective->GetActivationTime())
        return;
    // Runs before this minute's exits, so units that fill the scores now complete the objective at
    // the next update. Both scores must be full; one with no points on offer passes at once.
    // Setting m_held keeps the block from running twice.
    if (!m_held && m_exitOccupationScore >= CPodFloat(m_occupationPoints)
        && m_exitTimeScore >= CPodFloat(m_timePoints)) {
        m_held = true;
        m_occupationAwarded = true;
        m_changeTime = now;
        objective->SetStatus(TaskStatus::kCompleted);
        if (now > scenario->GetStartTime()) {
            ScenRealForce* root = side->GetOnMapRootForce();
            // The last argument marks the objective as completed, which lets any current mission
            // trigger the replan, whoever controls the ground.
            if (root != nullptr && !root->IsHumanControlled() && !root->HasPendingReplanAll())
                PostReplanOnHeldChange(*side, *root, *objective, *scenario, true);
            ReportObjective(root, this, true);
        }
        if (m_endsBattle) {
            if (side->GetTopForce() == nullptr)
                side->SetForcesToCome(true);
            side->EndActiveTasks();
            scenario->SetGameOver();
        }
    }
    const FPPoint<std::int32_t> location = objective->GetLocation();
    const std::int32_t radius = objective->GetRadius();
    const ScenSide* enemy = side->GetEnemySide();
    // An enemy unit within the radius blocks the exit for everyone this minute. A side without an
    // enemy side is not blocked.
    if (!AllQuotasFilled() && (enemy == nullptr || !enemy->IsOwnForceWithinRange(location, radius))) {
        std::vector<ScenRealForce*> near;
        side->CollectOwnForcesWithin(near, location, radius);
        for (ScenRealForce* unit : near) {
            // Being near is not enough: the unit must also be on the map, have its task located
            // here and serve an exit mission. The test is made as each unit's turn comes, because
            // earlier turns can take units out of play. It also ensures that the task used below
            // is not null.
            if (!unit->IsOnMap() || !ScenVictoryTaskWithin(*unit, location, radius)
                || !ScenVictoryIsUnderExitMission(*unit))
                continue;
            const ScenMissionPlan* plan = unit->GetTask()->GetMissionPlan();
            const ScenForceGroup* group = plan != nullptr ? plan->GetTotalForceGroup() : nullptr;
            // With no mission group to draw on, the unit leaves alone; otherwise the choice of who
            // leaves is made over the whole group.
            if (group == nullptr || group->IsEmpty()) {
                ExitUnit(unit);
                continue;
            }
            ExitEligibleUnits(*group, *this);
        }
    }
    side->SyncSharedObjectives(this);
    MarkModified();
}

void ScenVictoryCondition::ExitUnit(ScenRealForce* unit)
{
    // Once the quotas are filled the unit stays in play and nothing is booked.
    if (unit == nullptr || AllQuotasFilled())
        return;
    // What the unit brings, up to what each quota still lacks.
    const auto brings = [](std::int32_t quota, std::int32_t exited, std::int32_t measure) {
        // With a quota of 100 and 80 already exited, a unit measuring 50 brings 20. An overfilled
        // or negative quota yields 0, so the totals never shrink.
        return std::max(0, std::min(quota - exited, measure));
    };
    const std::int32_t x = brings(m_exitQuota1, m_exited1, unit->GetAPerFirepower(1, kExitFirepowerRange));
    const std::int32_t y = brings(m_exitQuota2, m_exited2, unit->GetAFVArmour());
    const std::int32_t z = brings(m_exitQuota3, m_exited3, unit->GetBombardFirepower(1));
    // Counts the unit even when it adds nothing to a quota still open.
    ++m_exitedUnits;
    m_exited1 += x;
    m_exited2 += y;
    m_exited3 += z;
    const std::int64_t quotaSum = std::int64_t{m_exitQuota1} + m_exitQuota2 + m_exitQuota3;
    // Quotas that sum to nothing (a negative quota offsetting another) have
    // no share to fill: the exit counts, the scores stay.
    if (quotaSum > 0) {
        const CPodFloat quotas = CPodFloat(static_cast<std::int32_t>(quotaSum));
        // This unit's share of all quotas together: with quotas of 100, 50 and 50, bringing 20
        // makes 0.1.
        const CPodFloat f = CPodFloat(x + y + z) / quotas;
        if (m_exitOccupationScore < CPodFloat(m_occupationPoints)) {
            const CPodFloat exited = CPodFloat(m_exited1 + m_exited2 + m_exited3);
            // Worked out afresh from the totals, not added up unit by unit, so rounding does not
            // pile up: 50 exited of 200 with 300 occupation points earn 75.
            const CPodFloat earned = CPodFloat(m_occupationPoints) * (exited / quotas);
            m_exitOccupationScore = std::min(CPodFloat(m_occupationPoints), earned);
        }
        ScenSide* side = m_side.Get();
        const ScenTask* objective = m_objective.Get();
        const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
        // The condition group restricts the time points only; the occupation score above has
        // already been updated.
        const bool counts = !m_conditional || (side != nullptr && side->IsFirstOfConditionGroup(this));
        if (m_exitTimeScore < CPodFloat(m_timePoints) && counts && objective != nullptr && scenario != nullptr) {
            const std::int32_t window = GetWindowLength(*objective);
            const FPDateTime now = scenario->GetCurrentTime();
            std::int32_t remaining = 0;
            if (now <= scenario->GetEndTime()) {
                // Leaving before the window opens counts as leaving at its opening and earns the
                // full time share.
                const FPDateTime from = ScenVictoryLater(ScenVictoryWindowStart(*objective), now);
                remaining = ScenVictoryMinutesBetween(from, objective->GetEndTime() + FPDuration::FromMinutes(1));
            }
            // An empty window leaves nothing to score early.
            if (window > 0) {
                const CPodFloat share = std::min(CPodFloat(1), CPodFloat(remaining) / CPodFloat(window));
                // Early exits earn more: a share of 0.1 of 400 time points with 30 of 60 minutes
                // left gains 20. This score must be added up per unit, since each one leaves at
                // its own time.
                const CPodFloat gained = f * CPodFloat(m_timePoints) * share;
                m_exitTimeScore = std::min(CPodFloat(m_timePoints), m_exitTimeScore + gained);
            }
            if (m_conditional)
                m_counted = true;
        }
    }
    // Takes the unit out of play whether or not the scores changed. It comes after the firepower
    // and armour have been read.
    unit->SetStatus(kScenForceInactive);
    MarkModified();
}

// Appends to the list without clearing it. A computer-commanded side adds at most one plan, that
// of its top force; a human player's side can add one for each matching order.
void ScenVictoryCondition::CollectObjectiveMissions(std::vector<ScenMissionPlan*>& list) const
{
    const ScenTask* objective = m_objective.Get();
    const ScenSide* side = m_side.Get();
    ScenRealForce* root = side != nullptr ? side->GetTopForce() : nullptr;
    if (objective == nullptr || root == nullptr)
        return;
    // The op plan's mission that serves the task, else the one that achieves it.
    const auto find = [&](const ScenRealForce* force) -> ScenMissionPlan* {
        const ScenOpPlan* opPlan = force != nullptr ? force->GetOpPlan() : nullptr;
        if (opPlan == nullptr)
            return nullptr;
        for (const CPodIDPtr<ScenMissionPlan>& entry : opPlan->GetMissionPlans())
            if (ScenMissionPlan* plan = entry.Get(); plan != nullptr && plan->GetBossTask() == objective)
                return plan;
        // A separate second pass, so a plan that serves the task wins over one that merely
        // achieves it, even when the latter stands earlier in the list.
        for (const CPodIDPtr<ScenMissionPlan>& entry : opPlan->GetMissionPlans())
            if (ScenMissionPlan* plan = entry.Get(); plan != nullptr && plan->GetObjectiveTask() == objective)
                return plan;
        return nullptr;
    };
    const ScenHumanPlayer* player = root->IsHumanControlled() ? root->GetHumanPlayer() : nullptr;
    const ScenPlayerPlan* playerPlan = player != nullptr ? player->GetPlayerPlan() : nullptr;
    if (!root->IsHumanControlled()) {
        if (ScenMissionPlan* plan = find(root))
            list.push_back(plan);
        return;
    }
    if (playerPlan == nullptr)
        return;
    // The player's own orders of the objective's kind at the objective.
    constexpr std::int32_t kNearObjective = 500;
    // A player's orders are not tied to the objective task itself, so they are matched by type and
    // distance; exactly 500 still matches. The plan is then looked up in the op plan of the
    // order's own force, and two orders of one force can add the same plan twice.
    for (const CPodIDPtr<ScenTask>& entry : playerPlan->GetTasks()) {
        const ScenTask* task = entry.Get();
        if (task == nullptr || task->GetType() != objective->GetType()
            || task->GetLocation().DistanceTo(objective->GetLocation()) > kNearObjective)
            continue;
        if (ScenMissionPlan* plan = find(task->GetForce()))
            list.push_back(plan);
    }
}
