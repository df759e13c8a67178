#pragma once

#include "foundation/FPDateTime.h"
#include "pod/CPodFloat.h"

#include <array>
#include <cstdint>

class ScenTask;

// The judgement of a task's situation that the doctrines and planners read
// before they act. Owned by its task, made on first use and refreshed at most
// once a game minute (ScenTask::GetSituation), so every check made in one
// minute sees the same judgement; never stored. The record holds the
// judgements built so far; the rest come with the doctrines that read them.
class ScenTaskSituation
{
public:
    explicit ScenTaskSituation(ScenTask& task);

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
    // Contact judgements, each set by the doctrine that watches for it: the
    // enemy close at hand (three ways of seeing it) and the force engaged
    // (two ways). The refresh clears them.
    std::array<bool, 3> enemyClose{};
    std::array<bool, 2> engaged{};
    // Whether units of the group are on an Attack or Probe mission: judged
    // by the planners' threat assessment; the refresh clears it.
    bool attackingUnits = false;
    // The enemy is close and the force is engaged.
    bool TestContactFlags() const;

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
    // The force's own strength over the enemy's it knows of near it, by men
    // and by anti-personnel fire; 10 with no enemy known there.
    std::array<CPodFloat, 2> strengthEstimates{};
    // The enemy's strength over the group's own, by men and by fire: what
    // the withdraw-under-pressure check weighs; 0 with no enemy known
    // there, at most 10.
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
    const std::array<CPodFloat, 2>& GetStrengthEstimates() const noexcept { return strengthEstimates; }
    CPodFloat GetLargerStrengthEstimate() const noexcept;
    CPodFloat GetLargerEnemyStrengthEstimate() const noexcept;
    bool IsUnitReacting() const noexcept { return unitReacting; }
    bool IsGroupReacting() const noexcept { return groupReacting; }
    bool IsUnitShaken() const noexcept { return unitReacting && unitRecentLosses; }
    bool IsGroupShaken() const noexcept { return groupReacting && groupRecentLosses; }

private:
    void JudgeSubUnits();
    void JudgeStrengthAndPressure();
};
