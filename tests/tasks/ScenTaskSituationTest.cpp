// The task situation record: the guards' trouble, the subordinates on the
// attack or shaken, the force's own alarms and the odds it judges.

#include "tasks/TaskTestBuilders.h"

#include "forces/ScenForceTestAccess.h"
#include "forces/StaffTestWorld.h"

#include "forcegroups/ScenForceFormation.h"
#include "forcegroups/ScenForceGroup.h"
#include "forcegroups/ScenFormationSubGroup.h"
#include "forces/ScenForceTypes.h"
#include "intel/ScenSideIntel.h"
#include "scenario/ScenSide.h"
#include "tasks/ScenTaskSituation.h"
#include "tasks/TaskEnemySuperGrids.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <vector>

namespace
{
// Sets up a battalion head on a 600-minute Move task. The tests replace `task` freely, and both
// helpers below work on whatever task it points to at the time, so call them after the replacement
// and before reading the situation.
class ScenTaskSituationTest : public ::testing::Test
{
protected:
    ScenTaskSituationTest()
    {
        // Three days (4320 minutes) leave the scenario running well past the end of the 600-minute
        // tasks.
        world.scenario->SetEndTime(Now() + FPDuration::FromMinutes(3 * 1440));
        head = world.Unit(kEstabSizeBattalion, kEstabRoleLine);
        task = AddCurrentTask(world, *head, TaskType::kMove, 600);
    }

    FPDateTime Now() const { return world.scenario->GetCurrentTime(); }

    // A formation of sub-groups of the roles for the task, each headed by a
    // new unit; the heads in the stored order.
    std::vector<ScenRealForce*> GiveFormation(const std::vector<std::int32_t>& roles)
    {
        auto* formation = world.Add<ScenForceFormation>();
        task->SetForceFormation(formation);
        std::vector<ScenRealForce*> heads;
        for (const std::int32_t role : roles) {
            ScenRealForce* guard = world.Unit(kEstabSizeCompany, kEstabRoleLine);
            auto* subGroup = world.Add<ScenFormationSubGroup>();
            // The role decides whether the sub-group counts as a guard: the cases below count
            // roles 0, 1, 2, 3 and 6, but not 7 and 9.
            subGroup->SetRootForce(guard);
            subGroup->SetRole(role);
            formation->AddSubGroup(subGroup);
            heads.push_back(guard);
        }
        // Heads come back in the order of the roles, so index i of the result belongs to role i.
        // The caller relies on that to give each guard its state.
        return heads;
    }

    // A subordinate of the head in the task's group, under a task of its own
    // in a mission of the type ending after the minutes.
    ScenRealForce* Subordinate(std::int32_t missionType, std::int32_t minutes)
    {
        ScenRealForce* unit = world.Unit(kEstabSizeCompany, kEstabRoleLine);
        // The unit is tied to the head twice, by its superior and by its place in the task's
        // group. The attack test shows why the group matters: units left in an earlier task's
        // group are no longer counted.
        unit->SetSuperior(head);
        ScenForceGroup member;
        member.SetRootForce(unit);
        task->GetForceGroup()->InsertGroupUnder(head, member);
        // The unit's own task is a Move whatever the mission type, so a subordinate counted as
        // attacking is recognised by its mission and not by the task it carries out.
        ScenTask* own = AddCurrentTask(world, *unit, TaskType::kMove, minutes);
        auto* plan = world.Add<ScenMissionPlan>();
        auto* mission = world.Add<ScenTask>();
        mission->SetType(missionType);
        // The mission ends with the unit's own task. The minutes must not be negative, since the
        // cast to unsigned would turn them into a huge duration.
        mission->SetEnd(Now() + FPDuration::FromMinutes(static_cast<std::uint32_t>(minutes)));
        mission->SetForceGroup(world.Add<ScenForceGroup>());
        plan->SetMissionTask(mission);
        own->SetMissionPlan(plan);
        return unit;
    }

    StaffTestWorld world;
    ScenRealForce* head = nullptr;
    ScenTask* task = nullptr;
};

// The expected scores give the weights: routing 3, bunkering down 2.25 and halted 2, summed and
// divided by three times the number of guards. One halted guard of four scores 2 / (4 * 3) = 2/12,
// one bunkering down of three scores 2.25 / 9, and one routing guard alone scores the full 1.
TEST_F(ScenTaskSituationTest, TheGuardsTroubleWeighsEachGuardByItsWorstStateOverThreePerGuard)
{
    // Each state stands for a pair of rout status and reaction status. kRoutingAndWithdrawing is
    // the one that puts both away from their normal values.
    enum State
    {
        kGood,
        kHalted,
        kRouting,
        kRoutingAndWithdrawing,
        kBunkering,
        kResting,
        kRefuelling,
    };
    const struct
    {
        const char* name;
        std::vector<std::int32_t> roles;
        // Runs parallel to the roles and is indexed without a check, so a row needs at least as
        // many states as roles.
        std::vector<State> states;
        std::int32_t guards;
        std::int32_t troubled;
        CPodFloat score;
    } cases[] = {
        {"one guard routing", {0}, {kRouting}, 1, 1, CPodFloat(1)},
        {"one halted of four", {0, 1, 2, 3}, {kHalted, kGood, kGood, kGood}, 4, 1, CPodFloat::FromRatio(2, 12)},
        // A guard counts once, at the first state that matches.
        {"routing while withdrawing", {0}, {kRoutingAndWithdrawing}, 1, 1, CPodFloat(1)},
        {"one bunkering down of three", {0, 6, 3}, {kBunkering, kGood, kGood}, 3, 1, CPodFloat::FromRatio(225, 900)},
        // Resting and refuelling are no trouble.
        {"all in good order", {0, 1}, {kResting, kRefuelling}, 2, 0, CPodFloat()},
        // The fillers are no guards.
        {"a routing filler", {0, 7, 9}, {kGood, kRouting, kRouting}, 1, 0, CPodFloat()},
        {"no formation", {}, {}, 0, 0, CPodFloat()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new task for each row starts without the formation of the row before. The last row
        // depends on this: it gives no formation and expects no guards.
        task = AddCurrentTask(world, *head, TaskType::kMove, 600);
        if (!c.roles.empty()) {
            const std::vector<ScenRealForce*> heads = GiveFormation(c.roles);
            for (std::size_t i = 0; i < heads.size(); ++i) {
                const State state = c.states[i];
                // Both statuses are written for each guard, with normal and none as the fallback,
                // so a state such as kResting leaves the rout status normal.
                heads[i]->SetRoutStatus(state == kHalted    ? kScenRoutHalted
                                        : state == kRouting || state == kRoutingAndWithdrawing ? kScenRoutRouting
                                                                                             : kScenRoutNormal);
                heads[i]->SetReactionStatus(state == kBunkering               ? kScenReactionBunkeringDown
                                            : state == kResting               ? kScenReactionResting
                                            : state == kRefuelling            ? kScenReactionRefueling
                                            : state == kRoutingAndWithdrawing ? kScenReactionWithdrawing
                                                                              : kScenReactionNone);
            }
        }
        const ScenTaskSituation& situation = task->GetSituation(false);
        EXPECT_EQ(situation.guardSubGroupCount, c.guards);
        EXPECT_EQ(situation.troubledGuardCount, c.troubled);
        EXPECT_EQ(situation.troubleScore, c.score);
        // Of the rows, just "all in good order" has no trouble and two guards, so the resting and
        // refuelling counts are checked there alone.
        if (c.troubled == 0 && c.guards == 2) {
            EXPECT_EQ(situation.restingGuardCount, 1);
            EXPECT_EQ(situation.refuelingGuardCount, 1);
        }
    }
}

TEST_F(ScenTaskSituationTest, SubordinatesOnTheAttackOrShakenCountOnlyOnceTheGameHasBegun)
{
    const struct
    {
        const char* name;
        bool started;
        bool attackerHalted;
        bool otherHalted;
        std::int32_t attacking;
        bool shaken;
        bool shakenAttacking;
    } cases[] = {
        {"an attack and a halt", true, false, true, 1, true, false},
        {"the attacker halted", true, true, false, 1, true, true},
        {"all in order", true, false, false, 1, false, false},
        {"before the start", false, true, true, 0, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A start time equal to the current time already counts as begun; one a single minute
        // ahead does not, and then nothing is counted or shaken.
        world.scenario->SetStartTime(c.started ? Now() : Now() + FPDuration::FromMinutes(1));
        // Units of earlier rows keep the head as their superior but stay in the old task's group.
        // The expected count of 1 therefore also shows that just the present group is searched.
        task = AddCurrentTask(world, *head, TaskType::kMove, 600);
        // The attack ends after 90 minutes and the defence after 300, so a latest attack end that
        // took in the other mission would come out at 300 and fail.
        ScenRealForce* attacker = Subordinate(TaskType::kAttack, 90);
        ScenRealForce* other = Subordinate(TaskType::kDefend, 300);
        attacker->SetRoutStatus(c.attackerHalted ? kScenRoutHalted : kScenRoutNormal);
        other->SetRoutStatus(c.otherHalted ? kScenRoutHalted : kScenRoutNormal);
        // The head is halted in each row, so forceShaken follows the start of the game alone. In
        // "all in order" the subordinates must still read as not shaken, which keeps the head's
        // own state out of theirs.
        head->SetRoutStatus(kScenRoutHalted);
        const ScenTaskSituation& situation = task->GetSituation(false);
        EXPECT_EQ(situation.attackingSubordinateCount, c.attacking);
        EXPECT_EQ(situation.subordinatesAttacking, c.attacking != 0);
        EXPECT_EQ(situation.subordinateShaken, c.shaken);
        EXPECT_EQ(situation.shakenSubordinateIsAttacking, c.shakenAttacking);
        EXPECT_EQ(situation.forceShaken, c.started) << "the head is halted";
        // Without an attacker the latest end is one minute before now, so it never reads as an
        // attack still running.
        EXPECT_EQ(situation.latestAttackEnd,
                  c.attacking != 0 ? Now() + FPDuration::FromMinutes(90) : Now() - FPDuration::FromMinutes(1));
        // Asserted and not just expected, because the next check reads element 0 and would run off
        // an empty list.
        ASSERT_EQ(situation.attackingSubordinates.size(), static_cast<std::size_t>(c.attacking));
        if (c.attacking != 0) {
            EXPECT_EQ(situation.attackingSubordinates[0].Get(), attacker);
        }
    }
}

// High losses need both enough men lost and a large enough share. 1.5 of 100 is raw 61 of 4096,
// past the share limit of 41, so it is the count that fails it; 5 of 1000 has the count but only
// raw 20. 11 of 1000 gives raw 45 and passes both.
TEST_F(ScenTaskSituationTest, AForceIsAlertedWhenHitAndHurtByItsRecentLossesWithMenToMeasureThemBy)
{
    const struct
    {
        const char* name;
        std::int32_t personnel;
        CPodFloat losses;
        bool high;
    } cases[] = {
        {"2 of 100", 100, CPodFloat(2), true},
        {"1.5 of 100: too few", 100, CPodFloat(1.5), false},
        {"5 of 1000: too small a share", 1000, CPodFloat(5), false},
        // 0.01 is raw 41 of 4096: 10 of 1000 (raw 40) falls just short.
        {"10 of 1000", 1000, CPodFloat(10), false},
        {"11 of 1000", 1000, CPodFloat(11), true},
        // Losses against no men at all are no share.
        {"losses of a force without men", 0, CPodFloat(5), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        task = AddCurrentTask(world, *head, TaskType::kMove, 600);
        // Zero personnel must give a plain false and not a division by zero.
        head->SetPersonnel(c.personnel);
        ScenForceTestAccess::SetRecentLosses(*head, c.losses);
        const ScenTaskSituation& situation = task->GetSituation(false);
        EXPECT_EQ(situation.forceCasualtiesHigh, c.high);
        // Not hit lately: no roll came up, so no alarm however heavy the losses.
        EXPECT_FALSE(situation.AnyForceRoll());
        // High losses alone raise no alert: the rows with `high` set still expect false here.
        EXPECT_FALSE(situation.IsForceAlerted());
    }
}

TEST_F(ScenTaskSituationTest, KnownEnemyAroundTheTaskLowersItsOdds)
{
    head->SetLocation({4000, 4000});
    ScenSideIntel& intel = world.side->GetSideIntel();
    // The layers need their size before a value can be placed in them below.
    intel.Resize(80, 80);
    // Kept as a value, not as a reference into the situation, because the task is replaced before
    // the second reading.
    const CPodFloat alone = task->GetSituation(false).strengthRatio;
    EXPECT_GT(alone, CPodFloat(12)) << "no enemy: the best odds, scaled by aggression and a draw";

    world.scenario->SetCurrentTime(Now() + FPDuration::FromMinutes(1));
    task = AddCurrentTask(world, *head, TaskType::kDefend, 600);
    // The enemy goes into all three layers at one cell, 300 m east of the head: known, with
    // personnel and with anti-personnel strength.
    for (const std::int32_t layer : {ScenSideIntel::kKnownEnemyLayer, ScenSideIntel::kEnemyPersonnelLayer,
                                     ScenSideIntel::kEnemyAntiPersonnelLayer})
        intel.SetLayerValue(layer, GridLoc(FPPoint<std::int32_t>(4300, 4000)), 5000);
    // Makes sure the enemy is really found around the task, so the low odds below cannot have some
    // other cause.
    ASSERT_FALSE(task->GetEnemySuperGrids(false).cells.empty());
    EXPECT_LT(task->GetSituation(false).strengthRatio, CPodFloat(1));
}

TEST_F(ScenTaskSituationTest, TheAbandonChecksWeighTheTasksOwnOddsAgainstTheEnemyAroundIt)
{
    head->SetLocation({4000, 4000});
    ScenSideIntel& intel = world.side->GetSideIntel();
    intel.Resize(80, 80);
    task = AddCurrentTask(world, *head, TaskType::kDefend, 600);
    {
        // No enemy known: the odds are the best there are, and the enemy
        // outmatches the group by little.
        ScenTaskSituation& situation = task->GetSituation(false);
        // The two readings are opposite sides of the same odds: with no enemy known the force's
        // own estimate lies above 1 and the enemy's below it.
        EXPECT_GT(situation.GetLargerStrengthEstimate(), CPodFloat(1));
        EXPECT_LT(situation.GetLargerEnemyStrengthEstimate(), CPodFloat(1));
    }

    // A strong enemy 600 m off, beyond the cells next to the force but well
    // within its reach, firing on it.
    world.scenario->SetCurrentTime(Now() + FPDuration::FromMinutes(1));
    for (const std::int32_t layer : {ScenSideIntel::kKnownEnemyLayer, ScenSideIntel::kEnemyPersonnelLayer,
                                     ScenSideIntel::kEnemyAntiPersonnelLayer})
        intel.SetLayerValue(layer, GridLoc(FPPoint<std::int32_t>(4600, 4000)), 5000);
    // This is the same task read a second time, after the clock and the intel have changed, and
    // the odds must follow the new enemy.
    const ScenTaskSituation& situation = task->GetSituation(false);
    ASSERT_FALSE(task->GetEnemySuperGrids(false).cells.empty());
    const std::array<CPodFloat, 2> estimates = situation.GetStrengthEstimates();
    EXPECT_EQ(estimates[0], situation.strengthRatio);
    EXPECT_EQ(estimates[1], situation.secondStrengthRatio);
    EXPECT_EQ(situation.GetLargerStrengthEstimate(), std::max(situation.strengthRatio, situation.secondStrengthRatio));
    EXPECT_LT(situation.GetLargerStrengthEstimate(), CPodFloat(1)) << "outmatched by the enemy around the task";
    // The withdraw check's reading is the same odds turned round.
    for (std::size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        EXPECT_GT(situation.enemyStrengthEstimates[i], CPodFloat(1));
        // The enemy's estimate is capped at 10, which is the reciprocal of 0.1. Own odds of 0.05
        // would turn round to 20 and be held at 10.
        EXPECT_LE(situation.enemyStrengthEstimates[i], CPodFloat(10));
        // Above 0.1 the cap does not bite and the two must multiply to 1, as 0.25 and 4 do. The
        // tolerance of 0.01 leaves room for fixed-point rounding.
        if (estimates[i] > CPodFloat(0.1)) {
            EXPECT_NEAR((situation.enemyStrengthEstimates[i] * estimates[i]).ToDouble(), 1.0, 0.01);
        }
    }
}
} // namespace
