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
    // Two estimates of the enemy's strength against the group's own (the
    // checks weigh the larger), and whether units of the group are on an
    // Attack or Probe mission: judged by the planners' threat assessment;
    // the refresh clears them.
    std::array<CPodFloat, 2> strengthEstimates{};
    bool attackingUnits = false;
    CPodFloat GetLargerStrengthEstimate() const noexcept
    {
        return strengthEstimates[0] > strengthEstimates[1] ? strengthEstimates[0] : strengthEstimates[1];
    }
    // The enemy is close and the force is engaged.
    bool TestContactFlags() const;
};
