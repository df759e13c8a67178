#pragma once

#include "foundation/FPDateTime.h"
#include "pod/CPodFloat.h"

#include "pod/CPtr.h"

#include <array>
#include <cstdint>
#include <vector>

class ScenRealForce;
class ScenTask;

// The judgement of a task's situation that the doctrines and planners read
// before they act. Owned by its task, made on first use and refreshed at most
// once a game minute (ScenTask::GetSituation), so every check made in one
// minute sees the same judgement; never stored.
class ScenTaskSituation
{
public:
    explicit ScenTaskSituation(ScenTask& task);
    ~ScenTaskSituation();
    ScenTaskSituation(const ScenTaskSituation&) = delete;
    ScenTaskSituation& operator=(const ScenTaskSituation&) = delete;

    // Every judgement back to its value before any look; the refresh time to
    // minute 0, so the next use refreshes.
    void Reset();
    // Resets, then judges afresh; the caller stamps the refresh time.
    void Refresh();
    FPDateTime GetRefreshTime() const noexcept { return refreshTime; }
    void SetRefreshTime(FPDateTime time) noexcept { refreshTime = time; }

    ScenTask* task;
    // 0 on time, 1 ahead, 2 late: written by the move doctrine's progress
    // check, not by the refresh.
    std::int32_t timingState = 0;
    // The force made a movement step within the last five minutes.
    bool movedRecently = true;
    bool hasHHour = false;
    bool hHourAhead = false;
    // The same for the mission task (the task itself without one).
    bool missionHasHHour = false;
    bool missionHHourAhead = false;
    FPDateTime refreshTime = FPZeroDateTime;
    // ----- The chance tests and what they are weighed with -----
    // The three reaction rolls (direct fire, shelling, air attack) on the
    // group's mean rates and on the force alone; rolled only when the group
    // (the force) was hit within the last five minutes.
    bool groupRoll1 = false;
    bool groupRoll2 = false;
    bool groupRoll3 = false;
    bool forceRoll1 = false;
    bool forceRoll2 = false;
    bool forceRoll3 = false;
    // Recent casualties of at least 1 % and 2 men; local value above 5 % of
    // the men and above 5. Never with no men.
    bool groupCasualtiesHigh = false;
    bool groupLocalValueHigh = false;
    bool forceCasualtiesHigh = false;
    bool forceLocalValueHigh = false;
    // The mission's objective task has lost more than it accepts.
    bool lossesExceeded = false;

    // ----- Subordinates -----
    // Subordinates (or their own subordinates within the group) on an
    // Attack or Probe mission, in the order found; nothing before the
    // scenario's start.
    bool subordinatesAttacking = false;
    std::int32_t attackingSubordinateCount = 0;
    std::vector<CPtr<ScenRealForce>> attackingSubordinates;
    // The latest end of their mission tasks; a minute before the refresh
    // when none.
    FPDateTime latestAttackEnd = FPZeroDateTime;
    bool subordinateShaken = false;
    // The first shaken subordinate found is one of the attacking ones.
    bool shakenSubordinateIsAttacking = false;
    bool forceShaken = false;

    // ----- Guard sub-groups of the task's formation (roles below 7) -----
    std::int32_t guardSubGroupCount = 0;
    // Halted, bunkering down, retreating, withdrawing or routing.
    std::int32_t troubledGuardCount = 0;
    // Their weighted trouble, 0..1: 3 for a rout down to 2 for a halt, over
    // 3 per guard.
    CPodFloat troubleScore;
    // One state each, first match: routing, withdrawing, retreating,
    // bunkering down, halted.
    std::int32_t routingGuardCount = 0;
    std::int32_t withdrawingGuardCount = 0;
    std::int32_t retreatingGuardCount = 0;
    std::int32_t bunkeringGuardCount = 0;
    std::int32_t haltedGuardCount = 0;
    // Independently: reorganising or else low cohesion; resting or else
    // fatigued; refuelling or else low on supplies.
    std::int32_t reorgingGuardCount = 0;
    std::int32_t lowCohesionGuardCount = 0;
    std::int32_t restingGuardCount = 0;
    std::int32_t fatiguedGuardCount = 0;
    std::int32_t refuelingGuardCount = 0;
    std::int32_t lowLevelGuardCount = 0;
    // The latest last move of the counted guards' heads.
    FPDateTime guardLatestMove = FPZeroDateTime;

    // ----- Role and odds -----
    // Line Support, Support or Base.
    bool supportRole = false;
    // Own strength over the enemy's around the task (the enemy super-grids),
    // scaled by aggression and one draw; a second estimator's view; and the
    // odds of the own forces within 3000 m of the force.
    CPodFloat strengthRatio = CPodFloat(1);
    CPodFloat localStrengthRatio = CPodFloat(1);
    CPodFloat secondStrengthRatio = CPodFloat(1);
    // The task's aggression.
    CPodFloat aggression = CPodFloat(0.5);

    bool AnyGroupRoll() const noexcept { return groupRoll1 || groupRoll2 || groupRoll3; }
    bool AnyForceRoll() const noexcept { return forceRoll1 || forceRoll2 || forceRoll3; }
    bool IsGroupAlerted() const noexcept { return AnyGroupRoll() && (groupCasualtiesHigh || groupLocalValueHigh); }
    bool IsForceAlerted() const noexcept { return AnyForceRoll() && (forceCasualtiesHigh || forceLocalValueHigh); }
    // The force is alerted: the enemy in contact with it.
    bool TestContactFlags() const noexcept { return IsForceAlerted(); }

    // ----- What the abandon checks weigh (refreshed with the rest) -----
    // Counts over the heads of the task formation's sub-groups whose role is
    // below 7 (the guards and bodies, not the fillers), in the formation's
    // stored order; a head may count under several states.
    std::int32_t subUnitCount = 0;
    std::int32_t haltedCount = 0;
    std::int32_t bunkeringDownCount = 0;
    std::int32_t reorganisingCount = 0;
    std::int32_t restingCount = 0;
    std::int32_t refuellingCount = 0;
    std::int32_t disorganisedCount = 0;
    std::int32_t tiredCount = 0;
    std::int32_t lowFuelCount = 0;
    std::int32_t retreatingCount = 0;
    std::int32_t routingCount = 0;
    std::int32_t withdrawingCount = 0;
    // How hard the force presses on, 0..1: its own aggression.
    CPodFloat drive;
    // The enemy's strength over the group's own: the two odds above turned
    // round, what the withdraw-under-pressure check weighs; 0 with no enemy
    // known around the task, at most 10.
    std::array<CPodFloat, 2> enemyStrengthEstimates{};
    // 0..1: the share of the sub-units halted, bunkering down, retreating,
    // routing or withdrawing (the force itself when it has none).
    CPodFloat distress;
    // Hit by fire, bombardment or air attack within the last ten minutes:
    // the force itself, and any force of the task's group.
    bool unitReacting = false;
    bool groupReacting = false;
    // Men lost recently: the force itself, and any force of the group.
    bool unitRecentLosses = false;
    bool groupRecentLosses = false;
    // The group has fallen below the strength its task allows
    // (TaskDoctrine::IsBelowStrengthFloor at no extra pressure).
    bool belowStrength = false;

    CPodFloat GetAggression() const noexcept { return drive; }
    // The abandon checks' two readings of the odds are the task's own, own
    // strength over the enemy around the task by both estimators: a unit
    // weighs falling back by the same odds its headquarters planned with.
    std::array<CPodFloat, 2> GetStrengthEstimates() const noexcept { return {strengthRatio, secondStrengthRatio}; }
    CPodFloat GetLargerStrengthEstimate() const noexcept;
    CPodFloat GetLargerEnemyStrengthEstimate() const noexcept;
    bool IsUnitReacting() const noexcept { return unitReacting; }
    bool IsGroupReacting() const noexcept { return groupReacting; }
    bool IsUnitShaken() const noexcept { return unitReacting && unitRecentLosses; }
    bool IsGroupShaken() const noexcept { return groupReacting && groupRecentLosses; }

    // A force is shaken once the game has started when it holds a task and
    // is not in Normal order, or is bunkering down or withdrawing.
    static bool IsForceShaken(const ScenRealForce& force, FPDateTime now, FPDateTime start);

private:
    void JudgeSubUnits();
    void JudgeStrengthAndPressure();
    void JudgeRolls(FPDateTime now);
    void JudgeSubordinates(FPDateTime now, FPDateTime start);
    void JudgeGuards();
    void JudgeOdds();
};
