#pragma once

#include "foundation/FPDateTime.h"
#include "tasks/TaskDoctrine.h"

#include <cstdint>

class ScenMissionPlan;

// A force attacking its task's location, and the attack's staff officer: at
// each reassessment of a unit of an Attack or Probe mission it shortens an
// advance that has run into the enemy, gives up failed sub-attacks, brings
// the assault forward when it is ready early, ends an attack that is won,
// stalled or finds no enemy, and reorganises worn attackers.
//
// The reassessment steps answer an action code: 0 carry on, 2 retimed, 3
// repositioned, 4 reorganise, 5 replanned, 6 end the task (with the reason
// written to the out value, which each step clears first).
class TaskAttack final : public TaskDoctrine
{
public:
    TaskAttack() = default;

    static constexpr std::int32_t kCarryOn = 0;
    static constexpr std::int32_t kRetimed = 2;
    static constexpr std::int32_t kRepositioned = 3;
    static constexpr std::int32_t kReorganise = 4;
    static constexpr std::int32_t kReplanned = 5;
    static constexpr std::int32_t kEndTask = 6;

    // The reasons an attack is ended with.
    static constexpr std::int32_t kReasonInactiveSubAttacks = 35;
    static constexpr std::int32_t kReasonCompletedAttack = 36;
    static constexpr std::int32_t kReasonNoEnemyAtObjective = 37;
    static constexpr std::int32_t kReasonAttackStalled = 42;

    // Plan saved in files may link tasks and plans into loops: the walks over
    // them stop this deep.
    static constexpr std::int32_t kMaxPlanDepth = 100;

    // Arrived: the assault (or its final reorganisation) has arrived, or at
    // least half of the sub-attacks have.
    bool HasArrived(const ScenTask& task, bool option) const override;
    // Achieved: the attackers stand at the objective and the objective is
    // clear of the enemy (or they outnumber him ten to one there).
    bool IsAchieved(const ScenTask& task) const override;
    void ScheduleNextEvent(ScenTask& task) override;

    // The assault force has finished forming up (every sub-attack's, for a
    // mission of independent sub-attacks). Only a Reserve or FUP Reorg task
    // can be ready.
    bool IsReadyForAssault(const ScenTask& task) const;
    // The reassessment of a unit of an Attack or Probe mission, in place of
    // its own doctrine's; 0 lets that follow.
    std::int32_t ReassessAttack(ScenTask& task, std::int32_t& reason);

    // Ends the mission when no enemy is found at the objective, or
    // reorganises worn attackers once the objective falls.
    std::int32_t CheckEnemyAtObjective(ScenTask& task, std::int32_t& reason);
    // Gives up a mission of independent sub-attacks whose sub-attacks failed.
    std::int32_t CheckSubAttacks(ScenTask& mission, std::int32_t& reason);
    // Ends or hands back an attack whose assault phase has stopped moving.
    std::int32_t CheckAttackStalled(ScenTask& task, std::int32_t& reason);
    // Ends an attack that is achieved, unless a higher attack decides.
    std::int32_t CheckAttackCompleted(ScenTask& mission, std::int32_t& reason);
    // Brings the whole attack forward when the assault can go in before its
    // planned time.
    std::int32_t AdvanceAttackTimings(ScenTask& mission);
    // Stops an advance to the forming-up point (or the reserve position)
    // short of the first known enemy on its route.
    std::int32_t ShortenAdvanceToFormUp(ScenTask& mission);
    std::int32_t ShortenAdvanceToReserve(ScenTask& mission);
    bool IsFormUpReorgComplete(const ScenTask& task) const;

    // When the plan's assault can go in, given its planned time: estimate is
    // left as it is, set to now + 1 minute, or set to the zero time when no
    // assault time can be given.
    void EstimateAssaultTime(const ScenMissionPlan& plan, FPDateTime planned, FPDateTime& estimate) const;

private:
    bool IsReadyForAssaultAt(const ScenTask& task, std::int32_t depth) const;
    void EstimateAssaultTimeAt(const ScenMissionPlan& plan, FPDateTime planned, FPDateTime& estimate,
                               std::int32_t depth) const;
    std::int32_t ShortenAdvance(ScenTask& mission, std::int32_t destinationRole, std::int32_t advanceRole,
                                std::int32_t movedRole);
};
