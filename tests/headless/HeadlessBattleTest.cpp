// The sample battle played headless, and the per-side count its summary
// gives: losses by cause, routs, units destroyed, rounds fired, reports.
#include "headless/HeadlessGame.h"
#include "headless/HeadlessSampleTest.h"

#include "content/ContentError.h"
#include "events/ScenWeatherConditions.h"
#include "events/ScenWeatherRegion.h"
#include "forces/ScenForceTypes.h"
#include "forces/ScenRealForce.h"
#include "foundation/FPContentFolders.h"
#include "headless/HeadlessPlan.h"
#include "headless/HeadlessReport.h"
#include "net/GNSinglePlayerGameLink.h"
#include "app/GameDocument.h"
#include "platform/TempFolder.h"
#include "app/GamePlan.h"
#include "pod/CPodDatabase.h"
#include "pod/CPodObjectIterator.h"
#include "scenario/ScenPodDatabase.h"
#include "pod/CPodFloat.h"
#include "scenario/ScenScenario.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace
{
const std::filesystem::path kBattleSampleSource = TARVEX_SAMPLE_SOURCE;
constexpr std::size_t kHumanSide = 0;
constexpr std::size_t kComputerSide = 1;
// The loss causes' places in the side's counts.
constexpr std::size_t kFireCause = 0;
constexpr std::size_t kBombardmentCause = 2;

using HeadlessBattleTest = HeadlessSampleSeedOneTest;
} // namespace

// A recording replayed alone, to its end, reports each side as the game it
// recorded ended: the replay stops in the last state the recording holds
// and plays no tick past it. The battle is the one the run command plays,
// the computer side under its headquarters' plans, whose recording the
// computer side's tests replay alone too.
TEST_F(HeadlessBattleTest, ARecordingReplayedToItsEndReportsEachSideAsThePlayedGameDid)
{
    const HeadlessSampleBattle& battle = HeadlessSampleTwelveHourBattle(false);
    const HeadlessGame::Summary& played = battle.summary;
    ASSERT_TRUE(battle.played) << played.error;
    ASSERT_EQ(played.live.sides.size(), 2U);

    const HeadlessSampleBattleReplay& alone = HeadlessSampleTwelveHourBattleReplay(false);
    const HeadlessGame::Summary& replayed = alone.summary;
    ASSERT_TRUE(alone.replayed) << replayed.error;
    EXPECT_EQ(replayed.verdict, HeadlessGame::Verdict::Matches);
    EXPECT_EQ(replayed.replay.endMinutes, played.live.endMinutes);
    EXPECT_EQ(replayed.replay.finalChecksum, played.live.finalChecksum);
    EXPECT_EQ(replayed.replay.sides, played.live.sides);
    EXPECT_EQ(replayed.replay.fireSupport, played.live.fireSupport);
    EXPECT_EQ(replayed.replay.fighting, played.live.fighting);
    EXPECT_EQ(replayed.replay.eventsRun, played.live.eventsRun);
    const std::string text = HeadlessReport::FormatSummary(replayed, 1.0);
    EXPECT_NE(text.find("Battle " + played.live.sides[kComputerSide].name + ":"), std::string::npos) << text;
}

// Twelve hours of the battle the run command plays: the guns shell the far
// bank, the assault crosses, a strike is flown, the defenders' reinforcements
// come on, and the replay counts every number of the summary the same.
TEST_F(HeadlessBattleTest, TheSampleBattleCostsTheDefendersMenByFireAndShellingAndTheReplayCountsAlike)
{
    const HeadlessSampleBattle& battle = HeadlessSampleTwelveHourBattle(false);
    const HeadlessGame::Summary& summary = battle.summary;
    ASSERT_TRUE(battle.played) << summary.error;
    EXPECT_EQ(summary.verdict, HeadlessGame::Verdict::Matches);
    ASSERT_EQ(summary.live.sides.size(), 2U);
    EXPECT_EQ(summary.replay.sides, summary.live.sides);
    EXPECT_EQ(summary.replay.fireSupport, summary.live.fireSupport);

    const HeadlessGame::SideStanding& human = summary.live.sides[kHumanSide];
    const HeadlessGame::SideStanding& computer = summary.live.sides[kComputerSide];
    // The defenders lose men to the attackers' fire and to the shelling, and
    // the causes add up to the total.
    EXPECT_GT(computer.menLostByCause[kFireCause], 0);
    EXPECT_GT(computer.menLostByCause[kBombardmentCause], 0);
    std::int64_t byCause = 0;
    for (const std::int32_t count : computer.menLostByCause)
        byCause += count;
    EXPECT_EQ(byCause, computer.menLost);
    EXPECT_GT(summary.live.fireSupport.bombardmentSteps, 0);
    EXPECT_GE(summary.live.fireSupport.strikesFlown, 1);
    // The attackers' rounds are counted as they spend them, and the person
    // hears of the battle.
    EXPECT_GT(human.roundsFired, 0);
    EXPECT_GT(human.reportsSent, 0);
    // The defenders' 09:00 and 15:00 reinforcements have come on.
    EXPECT_EQ(computer.reinforcementsArrived, 2);

    const std::string text = HeadlessReport::FormatSummary(summary, 1.0);
    EXPECT_NE(text.find("Battle " + computer.name + ":\n  men lost:       " + std::to_string(computer.menLost) +
                        " (fire "),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("  fire, reports:  " + std::to_string(human.roundsFired) + " rounds fired, "),
              std::string::npos)
        << text;
}

// A unit that breaks into a rout is counted once as it breaks and once as
// it recovers; one that leaves the game counts as destroyed; the replay
// counts the same.
TEST_F(HeadlessBattleTest, RoutsRecoveriesAndUnitsLostAreCountedOnceForTheirSide)
{
    settings.minutes = 12;
    const auto at = [](const ScenScenario& scenario, std::int32_t minute) {
        return scenario.GetCurrentTime() == scenario.GetStartTime() + FPDuration::FromMinutes(minute);
    };
    settings.afterMinute = [&at](ScenScenario& scenario) {
        ScenRealForce* routed = HeadlessSampleFindUnit(*scenario.GetDatabase(), "5 Grenadier Company");
        ASSERT_NE(routed, nullptr);
        // Routing for three minutes (its recovery counts as the same rout),
        // then itself again.
        if (at(scenario, 3))
            routed->SetRoutStatus(kScenRoutRouting);
        if (at(scenario, 5))
            routed->SetRoutStatus(kScenRoutRoutRecovery);
        if (at(scenario, 6))
            routed->SetRoutStatus(kScenRoutNormal);
        // A halt is no rout.
        if (at(scenario, 4)) {
            if (ScenRealForce* halted = HeadlessSampleFindUnit(*scenario.GetDatabase(), "6 Grenadier Company"))
                halted->SetRoutStatus(kScenRoutHalted);
        }
        if (at(scenario, 8)) {
            ScenRealForce* lost = HeadlessSampleFindUnit(*scenario.GetDatabase(), "7 Grenadier Company");
            ASSERT_NE(lost, nullptr);
            EXPECT_EQ(lost->ApplyCasualtyFraction(CPodFloat(1), false), ScenRealForce::kCasualtyGone);
        }
    };
    HeadlessGame game;
    HeadlessGame::Summary summary;
    ASSERT_TRUE(game.PlayAndReplay(settings, summary)) << summary.error;
    EXPECT_EQ(summary.verdict, HeadlessGame::Verdict::Matches);
    ASSERT_EQ(summary.live.sides.size(), 2U);
    const HeadlessGame::SideStanding& computer = summary.live.sides[kComputerSide];
    EXPECT_EQ(computer.unitsRouted, 1);
    EXPECT_EQ(computer.unitsRecovered, 1);
    EXPECT_EQ(computer.unitsDestroyed, 1);
    const HeadlessGame::SideStanding& human = summary.live.sides[kHumanSide];
    EXPECT_EQ(human.unitsRouted, 0);
    EXPECT_EQ(human.unitsDestroyed, 0);
    EXPECT_EQ(summary.replay.sides, summary.live.sides);
    const std::string text = HeadlessReport::FormatSummary(summary, 1.0);
    EXPECT_NE(text.find("  units:          1 routed (1 recovered), 1 destroyed\n"), std::string::npos) << text;
}

// An order held back waits its minutes: the assault does not leave before
// the bombardment that prepares it has had its hour.
TEST_F(HeadlessBattleTest, AnOrderHeldBackLeavesOnlyAtItsMinute)
{
    const std::string unit = "1st Tank Company";
    const auto plan = [&unit](std::int32_t after) {
        return HeadlessPlan::Parse(R"({ "orders": [ { "unit": ")" + unit + R"(", "task": "Move", "after": )" +
                                       std::to_string(after) + R"(, "waypoints": [[2500, 4000], [4650, 4000]] } ] })",
                                   "held.json");
    };
    settings.minutes = 150;
    std::optional<FPPoint<std::int32_t>> start;
    std::optional<FPPoint<std::int32_t>> atMinute;
    settings.afterMinute = [&](ScenScenario& scenario) {
        const ScenRealForce* force = HeadlessSampleFindUnit(*scenario.GetDatabase(), unit);
        ASSERT_NE(force, nullptr);
        if (!start)
            start = force->GetLocation();
        if (scenario.GetCurrentTime() == scenario.GetStartTime() + FPDuration::FromMinutes(140) && !atMinute)
            atMinute = force->GetLocation();
    };
    struct Case
    {
        std::int32_t after;
        bool movedBy140;
    };
    for (const Case& test : {Case{0, true}, Case{600, false}}) {
        SCOPED_TRACE(test.after);
        start.reset();
        atMinute.reset();
        settings.plan = plan(test.after);
        HeadlessGame game;
        HeadlessGame::Summary summary;
        ASSERT_TRUE(game.PlayAndReplay(settings, summary)) << summary.error;
        EXPECT_EQ(summary.verdict, HeadlessGame::Verdict::Matches);
        ASSERT_TRUE(start && atMinute);
        EXPECT_EQ(*atMinute != *start, test.movedBy140);
    }
}

TEST_F(HeadlessBattleTest, AnOrderMayWaitNoLessThanNothingAndNoMoreThanAWeek)
{
    const auto parse = [](const std::string& after) {
        return HeadlessPlan::Parse(
            R"({ "orders": [ { "unit": "B Company", "task": "Move", "after": )" + after + R"(, "waypoints": [[1, 1]] } ] })",
            "held.json");
    };
    EXPECT_EQ(parse("0").GetOrders().front().afterMinutes, 0);
    EXPECT_EQ(parse("10080").GetOrders().front().afterMinutes, HeadlessPlan::kMaxAfterMinutes);
    for (const char* bad : {"-1", "10081", "\"soon\""}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(parse(bad), ContentError);
    }
}

// Each cause with losses is named with its count; a side without losses
// says so.
TEST(HeadlessBattleReportTest, TheBattleLinesNameEachCauseWithLossesAndNoneWithout)
{
    HeadlessGame::Summary summary;
    summary.live.ran = true;
    HeadlessGame::SideStanding hit;
    hit.name = "Reds";
    hit.menLost = 12;
    hit.menLostByCause = {10, 0, 2, 0, 0, 0, 0};
    hit.vehiclesLost = 3;
    hit.vehiclesLostByCause = {0, 1, 0, 0, 0, 0, 0, 2};
    hit.unitsRouted = 2;
    hit.unitsRecovered = 1;
    hit.unitsDestroyed = 1;
    hit.roundsFired = 450;
    hit.reportsSent = 7;
    hit.supplyDelivered = 90;
    hit.victoryPoints = 40;
    hit.resultLevel = 1;
    HeadlessGame::SideStanding untouched;
    untouched.name = "Blues";
    untouched.resultLevel = 3;
    summary.live.sides = {hit, untouched};
    const std::string text = HeadlessReport::FormatSummary(summary, 1.0);
    for (const char* line :
         {"Battle Reds:\n  men lost:       12 (fire 10, bombardment 2)\n"
          "  vehicles lost:  3 (anti-armour fire 1, close assault 2)\n"
          "  units:          2 routed (1 recovered), 1 destroyed\n"
          "  fire, reports:  450 rounds fired, 7 reports sent, 90 supply delivered\n"
          "  result:         40 victory points, marginal victory\n",
          "Battle Blues:\n  men lost:       0 (none)\n  vehicles lost:  0 (none)\n",
          "  result:         0 victory points, marginal defeat\n"})
        EXPECT_NE(text.find(line), std::string::npos) << line << "\n---\n" << text;
}

// A game saved at hour 6 and opened again goes on from hour 6 with the
// orders it was given and every unit's establishment (the units under
// orders used to lose theirs as the saved game's events were read), and
// the replay of the continued game matches.
TEST_F(HeadlessBattleTest, AGameSavedAtHourSixGoesOnFromHourSixWithItsOrdersAndEveryUnitsEstablishment)
{
    settings.plan = HeadlessPlan::Load(kBattleSampleSource / "plan.json");
    settings.minutes = 6 * 60;
    const std::filesystem::path saved = temp.Path() / "hour-6.tvs";
    HeadlessGame::Summary first;
    ASSERT_TRUE(HeadlessSamplePlayAndSave(settings, saved, first)) << first.error;
    // The orders still in the game when it was saved (a unit lost in the
    // fighting takes its orders with it).
    const auto orders = static_cast<std::size_t>(std::count_if(
        first.orders.begin(), first.orders.end(),
        [](const HeadlessGame::OrderOutcome& order) { return order.taskInGame; }));
    EXPECT_GT(orders, 0U);

    // The orders come back with the saved game: no plan is given again.
    settings.plan.reset();
    settings.scenario = saved;
    settings.recording = temp.Path() / "continued.tvr";
    settings.minutes = 60;
    struct Seen
    {
        std::size_t orders = 0;
        std::vector<std::string> withoutEstablishment;
    };
    std::vector<Seen> passes;
    HeadlessGame continued;
    continued.SetEndInspector([&passes](GameDocument& document, bool) {
        Seen seen;
        seen.orders = document.GetGamePlan().GetTasks().size();
        for (CPodObjectIterator<ScenRealForce> it(&document.GetScenarioDatabase()); !it.AtEnd(); it.Next())
            if (const ScenRealForce* unit = it.Current(); unit != nullptr && unit->GetEstab() == nullptr)
                seen.withoutEstablishment.push_back(unit->GetName());
        passes.push_back(seen);
    });
    HeadlessGame::Summary second;
    ASSERT_TRUE(continued.PlayAndReplay(settings, second)) << second.error;
    EXPECT_EQ(second.live.startMinutes, first.live.endMinutes);
    EXPECT_EQ(second.live.endMinutes, first.live.endMinutes + 60);
    EXPECT_EQ(second.verdict, HeadlessGame::Verdict::Matches);
    ASSERT_EQ(passes.size(), 2U);
    for (const Seen& seen : passes) {
        EXPECT_EQ(seen.orders, orders);
        EXPECT_TRUE(seen.withoutEstablishment.empty()) << seen.withoutEstablishment.front();
    }
}

// The valley's weather changes over the battle's day: the morning is clear,
// the rain comes in the afternoon, and dusk falls before the twelve hours
// are out; the replay sees the same hours.
TEST_F(HeadlessBattleTest, TheWeatherChangesOverTheBattlesDayAndDuskFallsBeforeItsEnd)
{
    using Hour = HeadlessSampleBattle::Weather;
    // The game watched its weather every minute of both passes.
    const HeadlessSampleBattle& battle = HeadlessSampleTwelveHourBattle(false);
    ASSERT_TRUE(battle.played) << battle.summary.error;
    EXPECT_EQ(battle.summary.verdict, HeadlessGame::Verdict::Matches);
    EXPECT_TRUE(battle.weatherRegionEveryMinute);
    const std::vector<std::vector<Hour>>& passes = battle.weatherByPass;
    ASSERT_EQ(passes.size(), 2U);
    EXPECT_EQ(passes[1], passes[0]);
    const std::vector<Hour>& day = passes[0];
    ASSERT_FALSE(day.empty());
    EXPECT_EQ(day.front().baseType, ScenWeatherConditions::kBaseClear);
    const auto rain = std::find_if(day.begin(), day.end(),
                                   [](const Hour& hour) { return hour.baseType == ScenWeatherConditions::kBaseRain; });
    EXPECT_NE(rain, day.end()) << "no rain";
    const auto dusk = std::find_if(day.begin(), day.end(),
                                   [](const Hour& hour) { return hour.sunState == ScenWeatherConditions::kSunDusk; });
    EXPECT_NE(dusk, day.end()) << "no dusk";
    EXPECT_LT(rain, dusk);
}

// A game saved at hour 6 and opened again reaches hour 12 in the state the
// uninterrupted game reaches: the sides' pictures of the battle come back
// with it, the sides' minute does not run a second time, and the saved game
// keeps every member the game stores. The player goes on calling the plan's
// strikes not yet called, as in the uninterrupted game (where a strike comes
// after hour 6), so the second half crosses the assault, the fire, a strike
// and a reinforcement.
TEST_F(HeadlessBattleTest, AGameSavedAtHourSixReachesHourTwelveWithTheUninterruptedGamesChecksum)
{
    const HeadlessPlan battle = HeadlessPlan::Load(kBattleSampleSource / "battle.json");
    constexpr std::int32_t kHalf = 6 * 60;
    settings.plan = battle;
    // The computer side fights as in the run command's battle, by its
    // headquarters' plans, which go into the saved game with everything
    // else, orders on their way down the chain among them.
    // The uninterrupted game is the run command's twelve-hour battle.
    static_assert(2 * kHalf == HeadlessGame::kDefaultMinutes);
    const HeadlessSampleBattle& whole = HeadlessSampleTwelveHourBattle(false);
    const HeadlessGame::Summary& uninterrupted = whole.summary;
    ASSERT_TRUE(whole.played) << uninterrupted.error;

    settings.minutes = kHalf;
    settings.recording = temp.Path() / "first-half.tvr";
    const std::filesystem::path saved = temp.Path() / "hour-6.tvs";
    HeadlessGame::Summary first;
    ASSERT_TRUE(HeadlessSamplePlayAndSave(settings, saved, first)) << first.error;

    settings.scenario = saved;
    settings.recording = temp.Path() / "second-half.tvr";
    settings.plan.reset();
    const std::vector<HeadlessPlan::Strike>& strikes = battle.GetStrikes();
    if (static_cast<std::size_t>(first.strikesCalled) < strikes.size()) {
        std::string text = R"({ "strikes": [)";
        for (std::size_t i = static_cast<std::size_t>(first.strikesCalled); i < strikes.size(); ++i)
            text += std::string(i == static_cast<std::size_t>(first.strikesCalled) ? "" : ",") +
                    R"({ "target": ")" + strikes[i].target + R"(" })";
        settings.plan = HeadlessPlan::Parse(text + "] }", "strikes.json");
    }
    HeadlessGame secondHalf;
    HeadlessGame::Summary second;
    ASSERT_TRUE(secondHalf.PlayAndReplay(settings, second)) << second.error;
    EXPECT_EQ(second.verdict, HeadlessGame::Verdict::Matches);
    EXPECT_EQ(second.live.startMinutes, first.live.endMinutes);
    EXPECT_EQ(second.live.endMinutes, uninterrupted.live.endMinutes);
    EXPECT_EQ(first.strikesCalled + second.strikesCalled, uninterrupted.strikesCalled);
    EXPECT_EQ(second.live.finalChecksum, uninterrupted.live.finalChecksum);
    ASSERT_EQ(second.live.sides.size(), uninterrupted.live.sides.size());
    for (std::size_t i = 0; i < second.live.sides.size(); ++i) {
        const HeadlessGame::SideStanding& resumed = second.live.sides[i];
        const HeadlessGame::SideStanding& straight = uninterrupted.live.sides[i];
        SCOPED_TRACE(straight.name);
        EXPECT_EQ(resumed.victoryPoints, straight.victoryPoints);
        EXPECT_EQ(resumed.meterRaw, straight.meterRaw);
        EXPECT_EQ(resumed.menLost, straight.menLost);
        EXPECT_EQ(resumed.vehiclesLost, straight.vehiclesLost);
        EXPECT_EQ(resumed.reinforcementsArrived, straight.reinforcementsArrived);
    }
}
