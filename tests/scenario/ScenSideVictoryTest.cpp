// The side's standing: result levels of the meter, the victory ratios, the
// beaten test, the result message and statistics, and the offer of
// surrender with its countdown.

#include "scenario/ScenSideTestWorld.h"

#include "app/TestFileRecorder.h"
#include "estab/EstabService.h"
#include "events/ScenReinforcementSchedule.h"
#include "events/ScenReport.h"
#include "forcegroups/ScenForceGroup.h"
#include "planning/ScenMissionPlan.h"
#include "planning/ScenOpPlan.h"
#include "planning/ScenReplanAllEvent.h"
#include "scenario/ScenCommand.h"
#include "scenario/ScenHumanPlayer.h"
#include "scenario/ScenSideStatistics.h"
#include "scenario/ScenVictoryCondition.h"
#include "tasks/ScenTask.h"
#include "tasks/TaskEnumerations.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace
{
// Gives each side one unit at the start, far apart, so that a test can decide the battle by
// removing a single unit or by setting points directly.
class ScenSideVictoryTest : public ScenSideTestWorld
{
protected:
    ScenSideVictoryTest()
    {
        ownTop = StandOnMap(own, Centre(2, 2));
        enemyTop = StandOnMap(enemy, Centre(15, 8));
    }

    // A unit that heads the side's tree and its on-map group.
    ScenRealForce* StandOnMap(ScenSide* side, const Point& place)
    {
        // The unit goes into the side's tree and into a group of its own, since the beaten test
        // depends on the on-map group: emptying that group is enough to make a side beaten.
        ScenRealForce* top = AddUnit(side, place);
        side->SetTopForce(top);
        auto* group = new ScenForceGroup();
        fixture.database->AddObject(group);
        group->SetRootForce(top);
        side->SetOnMapForceGroup(group);
        return top;
    }

    // Gives the side's top force a human player without staff support.
    ScenHumanPlayer* PlayedByHuman(ScenSide* side, const char* name)
    {
        // The command is the link between the two: the top unit and the player both point to it. A
        // side without such a player is treated as the computer's when surrender is offered.
        auto* command = new ScenCommand();
        fixture.database->AddObject(command);
        side->GetTopForce()->SetCommand(command);
        auto* player = new ScenHumanPlayer();
        fixture.database->AddObject(player);
        player->SetName(name);
        player->SetCommand(command);
        player->SetStaffSupport(ScenHumanPlayer::kNoStaffSupport);
        return player;
    }

    // Puts the category number before each text, so one comparison checks both; entries that give
    // no report are skipped.
    static std::vector<std::string> Texts(const ScenHumanPlayer& player)
    {
        std::vector<std::string> texts;
        for (std::int32_t i = 0; i < player.GetReports().GetCount(); ++i)
            if (const ScenReport* report = player.GetReports().GetReport(i))
                texts.push_back(std::to_string(report->GetCategory()) + " " + report->GetText());
        return texts;
    }

    ScenRealForce* ownTop = nullptr;
    ScenRealForce* enemyTop = nullptr;
};

// The bounds are not symmetric: raw 614 is still level 2, but raw -614 is already level 3, and
// 2048 stays at level 1 while -2048 reaches level 4. Raw values are used because a decimal could
// be rounded across a bound.
TEST(ScenSideResultLevel, TheUpperThresholdsAreExclusiveAndTheLowerOnesTruncated)
{
    struct Case
    {
        std::int32_t raw;
        std::int32_t level;
    } const cases[] = {
        {2049, 0}, {2048, 1}, {615, 1}, {614, 2}, {0, 2}, {-613, 2}, {-614, 3}, {-2047, 3}, {-2048, 4},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.raw);
        EXPECT_EQ(ScenSide::GetResultLevel(CPodFloat::FromRaw(row.raw)), row.level);
    }
}

TEST_F(ScenSideVictoryTest, RatiosShareTheCurrentAndProjectedPointsOfTheTotal)
{
    // Loss points of the whole strength value (a loss inflicted against no
    // base) and a held objective's 10 occupation points in sight.
    own->AddPersonnelLosses(1, 0);
    auto* objective = new ScenTask();
    fixture.database->AddObject(objective);
    objective->SetEnd(Now(100));
    auto* condition = new ScenVictoryCondition();
    fixture.database->AddObject(condition);
    condition->SetObjective(objective);
    condition->SetOccupationPoints(10);
    own->AddVictoryCondition(condition);
    // Holding must be recorded before the tally, which then counts the 10 points as projected but
    // not as current ones.
    condition->UpdateHoldScoring(true);
    own->TallyVictoryPoints();
    ASSERT_EQ(own->GetProjectedVictoryPoints(), 10);
    // In the last row 50 of 200 is 0.25 now, and (50 + 10) of 200 is 0.3 in sight. In the second
    // row 50 of 20 would be 2.5 and is cut to 1.
    struct Case
    {
        const char* name;
        std::int32_t value;
        std::int32_t total;
        CPodFloat current;
        CPodFloat projected;
        std::int32_t percent;
    } const cases[] = {
        {"no total at all", 0, 0, CPodFloat(), CPodFloat(), 0},
        {"points above the total", 50, 20, CPodFloat(1), CPodFloat(1), 100},
        {"a share far beyond the fixed-point range is clamped, not wrapped", 600000, 1, CPodFloat(1), CPodFloat(1),
         100},
        {"a quarter, heading for 30 %", 50, 200, CPodFloat(0.25), CPodFloat(0.3), 25},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        own->SetStrengthValue(row.value);
        own->SetPointsTotalOverride(row.total);
        CPodFloat current;
        CPodFloat projected;
        // A start value that no row expects, so a call that left percent alone would fail.
        std::int32_t percent = -1;
        own->GetVictoryRatios(current, projected, percent);
        EXPECT_EQ(current.GetRaw(), row.current.GetRaw());
        // 0.3 has no exact binary fixed-point form; dividing by 4 drops the lowest bits, so raw
        // 1228 and 1230 would both compare as 307.
        EXPECT_EQ(projected.GetRaw() / 4, row.projected.GetRaw() / 4) << "within the fixed point's last bits";
        EXPECT_EQ(percent, row.percent);
    }
}

// Both sides need a human player here, because an offer to a computer's side becomes a surrender
// at once and the state between the two could not be seen.
TEST_F(ScenSideVictoryTest, OffersAndSurrenderSettleTheRatiosAndTheMeter)
{
    own->AddPersonnelLosses(1, 0);
    own->SetStrengthValue(50);
    own->SetPointsTotalOverride(200);
    enemy->SetPointsTotalOverride(200);
    PlayedByHuman(own, "Own");
    PlayedByHuman(enemy, "Enemy");
    CPodFloat current;
    CPodFloat projected;
    std::int32_t percent = 0;

    own->OfferSurrender();
    own->GetVictoryRatios(current, projected, percent);
    EXPECT_EQ(current, CPodFloat(0.25));
    EXPECT_EQ(projected, CPodFloat()) << "an offer gives up what was in sight";
    enemy->GetVictoryRatios(current, projected, percent);
    EXPECT_EQ(projected, CPodFloat(1)) << "the opponent's offer puts everything in sight";

    // The first meter sets current shares against each other and the second projected ones: 0.25
    // against an enemy without points gives 0.25, and 0 against 1 gives -1.
    own->UpdateVictoryMeter();
    EXPECT_EQ(own->GetVictoryMeter(), CPodFloat(0.25));
    EXPECT_EQ(own->GetVictoryMeter2(), CPodFloat(-1));
    EXPECT_EQ(own->GetResultLevel2(), ScenSide::kDecisiveDefeat);

    // Reads the count from a fresh copy of the recorder's header. The recorder is reached through
    // a global function and may hold surrenders from earlier tests, so the test compares with the
    // count taken before.
    const auto surrenders = [] {
        return GetTestFileRecorder().CopyHeader().GetValue(
            TestFileRecorder::GetEventRow(TestFileRecorder::kSurrenderEvent));
    };
    const std::int32_t surrendersBefore = surrenders();
    own->Surrender();
    EXPECT_TRUE(fixture.scenario->IsGameOver());
    EXPECT_EQ(surrenders(), surrendersBefore + 1) << "the usage statistics count the surrender";
    // The 50 points of 200 count for nothing after the surrender: the own share drops from 25 to 0
    // percent and the enemy's becomes 100.
    own->GetVictoryRatios(current, projected, percent);
    EXPECT_EQ(percent, 0);
    enemy->GetVictoryRatios(current, projected, percent);
    EXPECT_EQ(current, CPodFloat(1));
    EXPECT_EQ(percent, 100);
    // Brings the enemy's meter up to date with the surrender before its level is read.
    enemy->UpdateVictoryMeter();
    EXPECT_EQ(enemy->GetResultLevel(), ScenSide::kDecisiveVictory);
}

TEST_F(ScenSideVictoryTest, ASideWithNothingLeftIsBeatenUnlessForcesAreToComeOrAUnitGotOut)
{
    // An empty on-map group makes the side beaten; forces still to come and an exited unit are
    // then tried one at a time as reasons against it.
    own->GetOnMapForceGroup().Get()->Clear();
    EXPECT_TRUE(own->IsBeaten());
    own->SetForcesToCome(true);
    EXPECT_FALSE(own->IsBeaten());
    own->SetForcesToCome(false);
    auto* exit = new ScenVictoryCondition();
    fixture.database->AddObject(exit);
    exit->SetExitQuota(1, 100);
    own->AddVictoryCondition(exit);
    auto* unit = AddUnit(own, Centre(1, 1));
    exit->ExitUnit(unit);
    ASSERT_EQ(exit->GetExitedUnits(), 1);
    EXPECT_FALSE(own->IsBeaten()) << "a unit exited";
    CPodFloat current;
    CPodFloat projected;
    std::int32_t percent = 0;
    // A side without a points total can show 0 percent for that reason alone, so a total is set to
    // make the result depend on whether the other side is beaten.
    enemy->SetPointsTotalOverride(100);
    enemy->GetVictoryRatios(current, projected, percent);
    EXPECT_EQ(percent, 0) << "the enemy of a side not beaten earns nothing for it";
    // Taking the condition away also takes away the exited unit that kept the side from being
    // beaten. It is removed from the side before it is deleted, so the side is not left with a
    // deleted condition.
    own->RemoveVictoryCondition(exit);
    exit->Delete();
    enemy->GetVictoryRatios(current, projected, percent);
    EXPECT_EQ(percent, 100) << "the enemy of a beaten side has won";
}

// The battle runs minute by minute until the enemy's last unit on the map
// is destroyed: the enemy is beaten, the game is over and no later minute
// runs, and the end of the game gives the two sides opposite results.
TEST_F(ScenSideVictoryTest, TheBattleEndsWhenASideIsBeaten)
{
    ScenScenario& scenario = *fixture.scenario;
    // Two minutes with a unit on each side show that passing time alone does not end the game
    // here.
    scenario.StepMinute();
    scenario.StepMinute();
    ASSERT_FALSE(scenario.IsGameOver());
    ASSERT_FALSE(enemy->IsBeaten());
    EXPECT_EQ(own->GetResultLevel(), ScenSide::kDraw);

    // This is the enemy's one unit. The game must be over straight after the call, without another
    // minute being run.
    enemyTop->Destroy(kScenRemovalKilled);
    EXPECT_TRUE(scenario.IsGameOver());
    EXPECT_TRUE(enemy->IsBeaten());
    EXPECT_FALSE(own->IsBeaten());
    const FPDateTime over = scenario.GetCurrentTime();
    scenario.StepMinute();
    EXPECT_EQ(scenario.GetCurrentTime(), over) << "no minute runs once the game is over";

    // Ending the game has to bring both meters up to date, as the test does not update them
    // itself.
    scenario.EndGame();
    EXPECT_EQ(own->GetVictoryMeter(), CPodFloat(1));
    EXPECT_EQ(own->GetResultLevel(), ScenSide::kDecisiveVictory);
    EXPECT_EQ(enemy->GetResultLevel(), ScenSide::kDecisiveDefeat);
}

TEST_F(ScenSideVictoryTest, TheResultMessageFollowsTheLevel)
{
    // The empty third text must add no line, so the title ends after the second.
    own->SetCommanderTexts("Gen. Arlen", "Corps Commander", "");
    // The message slots are not numbered like the result levels: slot 2 is the decisive defeat and
    // slot 4 the draw, while level 2 is the draw and level 4 the lowest result.
    const char* messages[] = {"decisive victory", "marginal victory", "decisive defeat", "marginal defeat", "draw"};
    for (int i = 0; i < 5; ++i)
        own->SetResultMessage(i, messages[i]);
    // Here own and enemy are points out of 100, not the sides. With 30 against 0 the own share is
    // 0.3, enough for a marginal but not for a decisive victory.
    struct Case
    {
        std::int32_t own;
        std::int32_t enemy;
        const char* message;
    } const cases[] = {
        {100, 0, "decisive victory"}, {30, 0, "marginal victory"}, {0, 0, "draw"},
        {0, 30, "marginal defeat"}, {0, 100, "decisive defeat"},
    };
    // One loss booked on each side turns its strength value into points, so the rows can set the
    // shares through the strength values alone.
    own->AddPersonnelLosses(1, 0);
    enemy->AddPersonnelLosses(1, 0);
    own->SetPointsTotalOverride(100);
    enemy->SetPointsTotalOverride(100);
    for (const Case& row : cases) {
        SCOPED_TRACE(row.message);
        own->SetStrengthValue(row.own);
        enemy->SetStrengthValue(row.enemy);
        own->UpdateVictoryMeter();
        std::string title;
        std::string message;
        own->GetResultMessage(title, message);
        EXPECT_EQ(title, "Gen. Arlen\nCorps Commander");
        EXPECT_EQ(message, row.message);
    }
}

TEST_F(ScenSideVictoryTest, StatisticsCountLossesAndTheEnemyUnitsEliminatedByReason)
{
    // The second argument is the cause, so the 7 losses must turn up under index 2.
    own->AddPersonnelLosses(7, 2);
    own->SetPointsTotalOverride(100);
    // A strength value of 0 makes the losses worth no points, which keeps the result a draw.
    own->SetStrengthValue(0);
    // Reason 0 comes twice, 1 once and 2 three times; the counts differ, so mixed-up reasons would
    // show.
    const std::int32_t reasons[] = {0, 0, 1, 2, 2, 2};
    for (std::int32_t reason : reasons) {
        ScenRealForce* lost = AddUnit(enemy, Centre(10, 10));
        lost->SetStatus(kScenForceDestroyed);
        lost->SetRemovalReason(reason);
    }
    // Still on the map, so it must not add to the three counts.
    AddUnit(enemy, Centre(11, 10));
    ScenSideStatistics statistics;
    own->FillStatistics(statistics);
    EXPECT_EQ(statistics.resultText, "Draw");
    EXPECT_EQ(statistics.personnelLosses, 7);
    EXPECT_EQ(statistics.personnelLossesByCause[2], 7);
    EXPECT_EQ(statistics.enemyUnitsKilled, 2);
    EXPECT_EQ(statistics.enemyUnitsSurrendered, 1);
    EXPECT_EQ(statistics.enemyUnitsDisbanded, 3);
}

TEST_F(ScenSideVictoryTest, AnOfferToAComputerOpponentEndsTheBattleAtOnce)
{
    // Only the own side gets a human player, so on the enemy's side there is nobody to answer the
    // offer.
    ScenHumanPlayer* player = PlayedByHuman(own, "Own");
    own->OfferSurrender();
    EXPECT_EQ(own->GetSurrenderState(), ScenSide::kSurrendered);
    EXPECT_TRUE(fixture.scenario->IsGameOver());
    EXPECT_TRUE(Texts(*player).empty()) << "no offer is reported";
}

TEST_F(ScenSideVictoryTest, AnOfferLapsesAfterAnHourAndASecondOfferRestartsTheHour)
{
    ScenHumanPlayer* offering = PlayedByHuman(own, "Maj. Brell");
    ScenHumanPlayer* opponent = PlayedByHuman(enemy, "Col. Tesk");
    own->OfferSurrender();
    EXPECT_EQ(own->GetSurrenderState(), ScenSide::kSurrenderOffered);
    EXPECT_EQ(Texts(*opponent),
              std::vector<std::string>{"1 Sir, Maj. Brell offers to surrender. To accept, select the \"Accept "
                                       "Surrender\" button in the Display Toolbar. "});
    EXPECT_EQ(Texts(*offering),
              std::vector<std::string>{"2 Sir, your offer to surrender has been received by the enemy."});
    // Each call stands for one minute, and the scenario clock itself is not moved. Thirty calls
    // use up half of the first offer's hour.
    for (int minute = 1; minute <= 30; ++minute)
        own->UpdateSurrenderOffer();
    own->OfferSurrender();
    // After 59 more calls, 89 in all, the first offer would have lapsed already, so a state that
    // is still open shows that counting began again. The call after these is the 60th and ends the
    // offer.
    for (int minute = 1; minute <= 59; ++minute)
        own->UpdateSurrenderOffer();
    EXPECT_EQ(own->GetSurrenderState(), ScenSide::kSurrenderOffered) << "the second offer restarted the hour";
    own->UpdateSurrenderOffer();
    EXPECT_EQ(own->GetSurrenderState(), ScenSide::kNoSurrender);
    EXPECT_EQ(Texts(*opponent).back(),
              "1 Sir, Maj. Brell's offer to surrender has expired.  The battle will continue.");
    EXPECT_EQ(Texts(*offering).back(), "2 Sir, your offer to surrender has been ignored.  The battle will continue.");
    // Another update after the lapse must leave the time at 0 and not count below it, and must not
    // turn the lapsed offer into a surrender.
    own->UpdateSurrenderOffer();
    EXPECT_EQ(own->GetSurrenderOfferLeft().GetMinutes(), 0u);
    EXPECT_FALSE(fixture.scenario->IsGameOver());
}

TEST_F(ScenSideVictoryTest, ConditionsOnOneObjectiveShareTheirLargestValues)
{
    auto* objective = new ScenTask();
    fixture.database->AddObject(objective);
    objective->SetType(TaskType::kExit);
    // Makes a condition on the one objective, which is what lets the conditions share; quota and
    // exits go into the same slot, 2, for each of them.
    const auto add = [&](std::int32_t occupation, std::int32_t quota, std::int32_t exited) {
        auto* condition = new ScenVictoryCondition();
        fixture.database->AddObject(condition);
        condition->SetObjective(objective);
        condition->SetOccupationPoints(occupation);
        condition->SetExitQuota(2, quota);
        condition->SetExited(2, exited);
        own->AddVictoryCondition(condition);
        return condition;
    };
    // Occupation is 10, 30 and 0, the quota 50, 20 and 0, and the exits 5, 0 and 9, so each
    // largest value comes from a different condition. Copying from a alone would leave 10 points
    // and 5 exits.
    ScenVictoryCondition* a = add(10, 50, 5);
    ScenVictoryCondition* b = add(30, 20, 0);
    ScenVictoryCondition* c = add(0, 0, 9);
    own->SyncSharedObjectives(a);
    for (ScenVictoryCondition* condition : {b, c}) {
        EXPECT_EQ(condition->GetOccupationPoints(), 30);
        EXPECT_EQ(condition->GetExitQuota(2), 50);
        EXPECT_EQ(condition->GetExited(2), 9);
    }
    // Sharing the worth scores nothing: 30 points are now on offer, but none have been earned.
    EXPECT_EQ(own->GetBestOccupationPointsScored(a), 0);
}
} // namespace

namespace
{
TEST_F(ScenSideVictoryTest, StandingWithoutAScheduleIsOfferedOnlyWhenAUnitOnTheMapCanMove)
{
    EstabForce* fort = NewEstab(0);
    fort->SetRole(kEstabRoleStatic);
    // At this point the side has just its top unit, which thus becomes static.
    for (const CPodIDPtr<ScenRealForce>& entry : own->GetForces())
        entry.Get()->SetEstab(fort);
    std::vector<std::int32_t> options;
    own->GetReinforcementOptions(options);
    EXPECT_TRUE(options.empty()) << "static units only";
    // Neither this unit nor the next gets an estab, and a unit without one counts as able to move.
    // It is therefore the status that keeps this one from opening the choice.
    ScenRealForce* waiting = AddUnit(own, Centre(1, 1));
    waiting->SetStatus(kScenForceReinforcement);
    own->GetReinforcementOptions(options);
    EXPECT_TRUE(options.empty()) << "a unit still to arrive is not on the map";
    AddUnit(own, Centre(1, 2));
    own->GetReinforcementOptions(options);
    EXPECT_EQ(options, std::vector<std::int32_t>{ScenSide::kNoReinforcementSchedule});
}

TEST_F(ScenSideVictoryTest, ScheduleKindsAreOfferedOnceEachInKindOrder)
{
    EstabForce* fort = NewEstab(0);
    fort->SetRole(kEstabRoleStatic);
    for (const CPodIDPtr<ScenRealForce>& entry : own->GetForces())
        entry.Get()->SetEstab(fort);
    // One kind is added twice with the other in between, so the result must drop the repeat and be
    // ordered by kind.
    for (std::int32_t variant : {ScenReinforcementSchedule::kVariantFavourOwnSide, ScenReinforcementSchedule::kVariantHistorical,
                                 ScenReinforcementSchedule::kVariantFavourOwnSide}) {
        auto* schedule = new ScenReinforcementSchedule();
        fixture.database->AddObject(schedule);
        schedule->SetVariant(variant);
        own->GetReinforcementSchedules().emplace_back(schedule);
    }
    std::vector<std::int32_t> options;
    own->GetReinforcementOptions(options);
    EXPECT_EQ(options, (std::vector<std::int32_t>{0, 2})) << "static units only: no choice of none";
    EXPECT_EQ(own->GetReinforcementKind(), ScenSide::kNoReinforcementSchedule);
    // Having schedules does not choose one: the kind stays at none until the reference points to
    // one of them.
    own->GetReinforcementScheduleReference() = own->GetReinforcementSchedules()[0].Get();
    EXPECT_EQ(own->GetReinforcementKind(), ScenReinforcementSchedule::kVariantFavourOwnSide);
}
} // namespace

namespace
{
struct IdleReplanCase
{
    const char* name;
    std::int32_t planStatus; // -1: no mission
    // Adds a running mission for a second objective that is not a side task.
    bool outsideCurrentMission;
    bool strongEnemy;
    std::int32_t minutesBeforeEnd;
    // The expected answer of HasNoObjectiveMissions. It is false with no mission at all, since
    // there must be missions that were given up, and true even if the outside mission is running.
    bool noObjectiveMissions;
    bool posted;
};

// gtest finds this overload by the argument's type and prints the name in place of the object's
// bytes.
void PrintTo(const IdleReplanCase& c, std::ostream* out)
{
    *out << c.name;
}

// Objectives of the side and the missions of its top unit that pursue them.
class ScenSideObjectiveMissionTest : public ScenSideVictoryTest
{
protected:
    // An objective of the side worth points, open from the start to the end
    // of the battle; a side task when asked.
    ScenVictoryCondition* Objective(bool sideTask)
    {
        auto* objective = new ScenTask();
        fixture.database->AddObject(objective);
        // The time spans the whole battle, so the minute a test sets between start and end falls
        // within it.
        objective->SetStart(Now(0));
        objective->SetEnd(fixture.scenario->GetEndTime());
        if (sideTask)
            own->AddSideTask(objective);
        auto* condition = new ScenVictoryCondition();
        fixture.database->AddObject(condition);
        condition->SetObjective(objective);
        // Makes it a scoring objective; a test that wants one worth nothing sets this back to 0.
        condition->SetTimePoints(50);
        own->AddVictoryCondition(condition);
        return condition;
    }

    // A mission of the top unit's operation plan for the condition's objective.
    ScenMissionPlan* Mission(ScenVictoryCondition* condition, std::int32_t status)
    {
        // The plan is made for the first mission and used again for later ones, so the missions
        // added here lie in one operation plan.
        ScenOpPlan* opPlan = ownTop->GetOpPlan();
        if (opPlan == nullptr) {
            opPlan = new ScenOpPlan();
            fixture.database->AddObject(opPlan);
            opPlan->SetHQ(ownTop);
            ownTop->SetOpPlan(opPlan);
        }
        auto* plan = new ScenMissionPlan();
        fixture.database->AddObject(plan);
        plan->SetObjectiveTask(condition->GetObjective().Get());
        plan->SetStatus(status);
        opPlan->AddMissionPlan(plan);
        return plan;
    }

    // Goes through the events of the own top unit and keeps the replans, so events of other kinds
    // do not disturb the counts.
    std::vector<const ScenReplanAllEvent*> QueuedReplans() const
    {
        std::vector<const ScenReplanAllEvent*> queued;
        for (const CPodIDPtr<ScenEvent>& entry : ownTop->GetEvents())
            if (const auto* event = dynamic_cast<const ScenReplanAllEvent*>(entry.Get()))
                queued.push_back(event);
        return queued;
    }
};

class ScenSideIdleReplanTest : public ScenSideObjectiveMissionTest, public ::testing::WithParamInterface<IdleReplanCase>
{
};

// A side at least as strong as the enemy it knows, whose missions for its
// scoring objectives were all given up, has its top unit replan an hour
// later, once, and not when that hour would fall in the last hour of the
// battle.
TEST_P(ScenSideIdleReplanTest, AStrongSideWhoseMissionsWereAllGivenUpReplansWithinTheHour)
{
    const IdleReplanCase& c = GetParam();
    // The battle's end in minutes from the start, the measure that SetMinute and Now take.
    const std::int32_t end =
        static_cast<std::int32_t>(fixture.scenario->GetEndTime().GetMinutes()) - kScenTestStartMinutes;
    // The clock comes first, as a picture added later takes its last-seen time from it.
    SetMinute(end - c.minutesBeforeEnd);
    ScenVictoryCondition* condition = Objective(true);
    if (c.planStatus >= 0)
        Mission(condition, c.planStatus);
    if (c.outsideCurrentMission)
        Mission(Objective(false), ScenMissionPlan::kStatusCurrent);
    if (c.strongEnemy) {
        // 20000 men against the top unit's 100. The assertion makes sure that this really puts the
        // estimate under 1, the mark of a side weaker than the enemy it knows.
        AddPicture(own, Centre(4, 4), 20000);
        ASSERT_LT(own->EstimateOnMapCombatStrength(), CPodFloat(1));
    }
    // The two questions are separate: with a given-up mission and a running one elsewhere both
    // answers are true, and the running one prevents the replan.
    EXPECT_EQ(own->HasNoObjectiveMissions(), c.noObjectiveMissions);
    EXPECT_EQ(own->HasCurrentObjectiveMission(),
              c.outsideCurrentMission || c.planStatus == ScenMissionPlan::kStatusCurrent);

    // The second call comes with the first one's replan still queued and must not add another.
    own->CheckIdleReplan();
    own->CheckIdleReplan();
    const std::vector<const ScenReplanAllEvent*> queued = QueuedReplans();
    ASSERT_EQ(queued.size(), c.posted ? 1U : 0U) << "one replan at most";
    if (c.posted) {
        EXPECT_EQ(queued[0]->GetForce(), ownTop);
        EXPECT_EQ(queued[0]->GetTime(), Now(end - c.minutesBeforeEnd + 60));
    }
}

// The last two rows sit on either side of the limit. At 120 minutes before the end the replan
// would fall 60 minutes before it and is not posted; at 121 it falls 61 minutes before it and is.
INSTANTIATE_TEST_SUITE_P(
    Cases, ScenSideIdleReplanTest,
    ::testing::Values(
        IdleReplanCase{"every mission given up", ScenMissionPlan::kStatusAbandoned, false, false, 1000, true, true},
        IdleReplanCase{"a mission still running", ScenMissionPlan::kStatusCurrent, false, false, 1000, false, false},
        IdleReplanCase{"no mission at all", -1, false, false, 1000, false, false},
        IdleReplanCase{"another objective pursued by a running mission", ScenMissionPlan::kStatusAbandoned, true,
                       false, 1000, true, false},
        IdleReplanCase{"weaker than the enemy it knows", ScenMissionPlan::kStatusAbandoned, false, true, 1000, true,
                       false},
        IdleReplanCase{"the hour would end in the last hour of the battle", ScenMissionPlan::kStatusAbandoned, false,
                       false, 120, true, false},
        IdleReplanCase{"the hour ends just before the last hour", ScenMissionPlan::kStatusAbandoned, false, false, 121,
                       true, true}));
} // namespace

namespace
{
struct HeldChangeCase
{
    const char* name;
    // True for a capture, false for a loss; the objective starts in the opposite state.
    bool taken;
    // Written into every cell of the own side's control grid before the change of hands.
    unsigned char control;
    // The mission of another objective of the side: -1 none.
    std::int32_t otherMission;
    bool byHuman;
    bool replanQueued;
    bool offersPoints;
    // Minutes after the start; negative: before the battle's end.
    std::int32_t minute;
    // Whether the change itself queues a replan; one queued beforehand does not count.
    bool posted;
};

void PrintTo(const HeldChangeCase& c, std::ostream* out)
{
    *out << c.name;
}

class ScenHeldChangeReplanTest : public ScenSideObjectiveMissionTest,
                                  public ::testing::WithParamInterface<HeldChangeCase>
{
};

constexpr std::int32_t kHeldChangePlanningMinutes = 45;

// When an objective a running mission pursues changes hands, a computer's
// top headquarters replans once its staff has planned: after a loss to an
// enemy who holds the ground, or after a capture that leaves nothing to
// pursue; a player's own headquarters never does, and hears of it instead.
TEST_P(ScenHeldChangeReplanTest, AnObjectiveChangingHandsMakesTheComputersTopHeadquartersReplan)
{
    const HeldChangeCase& c = GetParam();
    // The staff plans in 45 minutes whatever the size of the side's force.
    auto* service = new EstabService();
    estabDatabase.AddObject(service);
    for (std::int32_t size = 0; size < 9; ++size)
        service->SetTime(6, size, FPDuration::FromMinutes(kHeldChangePlanningMinutes));
    // The planning time hangs on the top unit: its estab leads to the service filled above.
    EstabForce* estab = NewEstab(0);
    estab->SetService(service);
    ownTop->SetEstab(estab);
    ScenHumanPlayer* player = c.byHuman ? PlayedByHuman(own, "Anna") : nullptr;
    if (player != nullptr)
        ownTop->SetPlayerOrdersFlag(true);
    const std::int32_t end =
        static_cast<std::int32_t>(fixture.scenario->GetEndTime().GetMinutes()) - kScenTestStartMinutes;
    const std::int32_t minute = c.minute >= 0 ? c.minute : end + c.minute;

    SetMinute(0);
    ScenVictoryCondition* condition = Objective(false);
    condition->SetDescription("Vellin bridge");
    if (!c.offersPoints)
        condition->SetTimePoints(0);
    ScenTask* objective = condition->GetObjective().Get();
    objective->SetLocation(Centre(10, 6));
    objective->SetFrontage(100);
    Mission(condition, ScenMissionPlan::kStatusCurrent);
    if (c.otherMission >= 0)
        Mission(Objective(true), c.otherMission);
    // Held or not as the scenario placed it: the first update changes no hands.
    condition->UpdateHoldScoring(!c.taken);
    ASSERT_TRUE(QueuedReplans().empty());
    // Queued after the check for an empty queue and for a time well past the 45 minutes, so it is
    // still waiting when the objective changes hands.
    if (c.replanQueued)
        ScenReplanAllEvent::Post(ownTop, Now(minute + 500));

    // The whole grid gets the value, so the result does not hang on which cells the objective
    // covers. It is filled before the update, since a loss is judged by who holds the ground at
    // that moment.
    Fill(own, c.control);
    SetMinute(minute);
    // The first call changes hands; the second repeats the same state and must neither queue nor
    // report again.
    condition->UpdateHoldScoring(c.taken);
    condition->UpdateHoldScoring(c.taken);
    const std::vector<const ScenReplanAllEvent*> queued = QueuedReplans();
    // One event at most: a replan already waiting keeps a new one from being added.
    ASSERT_EQ(queued.size(), c.posted || c.replanQueued ? 1U : 0U);
    if (c.posted) {
        EXPECT_EQ(queued[0]->GetTime(), Now(minute + kHeldChangePlanningMinutes));
    }
    if (player != nullptr) {
        // Once, however often the minute's update runs.
        const std::vector<std::string> texts = Texts(*player);
        ASSERT_EQ(texts.size(), 1U);
        // Searches for the sentence within the text, since Texts puts the category in front of it.
        EXPECT_NE(texts[0].find(std::string("Sir, we have ") + (c.taken ? "achieved" : "lost") +
                                " the 'Vellin bridge' objective."),
                  std::string::npos)
            << texts[0];
    }
}

using H = HeldChangeCase;
constexpr unsigned char kEnemy = ScenSide::kControlEnemyNow;
constexpr std::int32_t kGivenUp = ScenMissionPlan::kStatusAbandoned;
constexpr std::int32_t kRunning = ScenMissionPlan::kStatusCurrent;
// After a loss, enemy control of the ground, present or earlier, leads to a replan; contested or
// own ground does not. The last two rows test the time limit: a change 100 minutes before the end
// would put the replan 55 minutes before it, inside the last hour, while one at 106 puts it 61
// minutes before it.
INSTANTIATE_TEST_SUITE_P(
    Cases, ScenHeldChangeReplanTest,
    ::testing::Values(
        H{"lost to an enemy holding the ground", false, kEnemy, -1, false, false, true, 100, true},
        H{"lost to an enemy who held it earlier", false, ScenSide::kControlEnemyEarlier, -1, false, false, true, 100,
          true},
        H{"lost, the ground still ours", false, ScenSide::kControlHeldNow, -1, false, false, true, 100, false},
        H{"lost, the ground contested", false, ScenSide::kControlContested, -1, false, false, true, 100, false},
        H{"taken with every other mission given up", true, ScenSide::kControlHeldNow, kGivenUp, false, false, true,
          100, true},
        H{"taken with another objective still pursued", true, ScenSide::kControlHeldNow, kRunning, false, false,
          true, 100, false},
        H{"a player's headquarters", false, kEnemy, -1, true, false, true, 100, false},
        H{"a player's headquarters takes it", true, ScenSide::kControlHeldNow, kGivenUp, true, false, true, 100,
          false},
        H{"a replan already queued", false, kEnemy, -1, false, true, true, 100, false},
        H{"an objective worth no points", false, kEnemy, -1, false, false, false, 100, false},
        H{"the replan would fall in the battle's last hour", false, kEnemy, -1, false, false, true, -100, false},
        H{"the replan falls just before the last hour", false, kEnemy, -1, false, false, true, -106, true}));
} // namespace
