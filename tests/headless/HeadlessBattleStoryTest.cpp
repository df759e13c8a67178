// The sample battle as the run command plays it for twelve hours, the human
// side under its plan and the computer side under its headquarters' plans: one run, shared with the other tests of that game,
// and everything a player would expect of it checked on that run (the
// sanitizer build plays it ten times slower).
#include "headless/HeadlessGame.h"
#include "headless/HeadlessSampleTest.h"

#include "app/GameDocument.h"
#include "foundation/FPContentFolders.h"
#include "headless/HeadlessPlan.h"
#include "headless/HeadlessReport.h"
#include "net/GNSinglePlayerGameLink.h"
#include "platform/TempFolder.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

namespace
{
const std::filesystem::path kStorySampleSource = TARVEX_SAMPLE_SOURCE;
constexpr std::size_t kStoryHumanSide = 0;
constexpr std::size_t kStoryComputerSide = 1;
// The loss causes' places in the side's counts.
constexpr std::size_t kStoryBombardmentCause = 2;
constexpr std::size_t kStoryStrikeCause = 3;

using HeadlessBattleStoryTest = HeadlessSampleSeedOneTest;
} // namespace

// The attack across the river against the defence the computer's
// headquarters plan:
// both sides lose men and a unit each that breaks apart, a unit breaks
// into a rout, the guns hit and the aircraft fly, the morning's supply
// comes in at the entry point and a column takes it to the units, the
// defenders' reinforcements come on, and the replay matches tick by tick.
// Whether a unit breaks apart or routs by the evening is a matter of the
// day's draws: across the first sixteen seeds the attackers lose between 57
// and 251 men and have a unit routed at ten of them, the defenders, moving
// up to the river and the ridge under their headquarters' plans, lose a
// unit at eleven, and only at seeds 1 and 4 does each side have a unit
// broken apart with a rout on the field.
// The first seed whose day holds the whole story on both sides is the one
// the run command plays by default, so this test reads the game the other
// tests of the twelve-hour battle share; when the rules change what the
// draws decide, the story is looked for again among the first seeds.
constexpr std::int32_t kStorySeed = 1;

TEST_F(HeadlessBattleStoryTest, TheTwelveHourBattleHasLossesARoutSupportSupplyAndReinforcementsAndItsReplayMatches)
{
    const HeadlessSampleBattle& battle = HeadlessSampleTwelveHourBattle(false, kStorySeed);
    const HeadlessGame::Summary& summary = battle.summary;
    ASSERT_TRUE(battle.played) << summary.error;
    EXPECT_EQ(summary.verdict, HeadlessGame::Verdict::Matches);
    EXPECT_TRUE(summary.replayMatched);
    ASSERT_EQ(summary.live.sides.size(), 2U);
    EXPECT_EQ(summary.replay.sides, summary.live.sides);
    EXPECT_EQ(summary.replay.fireSupport, summary.live.fireSupport);
    const HeadlessGame::SideStanding& human = summary.live.sides[kStoryHumanSide];
    const HeadlessGame::SideStanding& computer = summary.live.sides[kStoryComputerSide];

    for (const HeadlessGame::SideStanding& side : summary.live.sides) {
        SCOPED_TRACE(side.name);
        EXPECT_GT(side.menLost, 0);
        EXPECT_GE(side.unitsDestroyed, 1);
    }
    EXPECT_GE(human.unitsRouted + computer.unitsRouted, 1);

    // The guns hit the defenders; the aircraft fly.
    const HeadlessGame::FireSupport& fire = summary.live.fireSupport;
    EXPECT_GT(fire.bombardmentSteps, 0);
    EXPECT_GE(fire.strikesFlown, 1);
    EXPECT_GT(computer.menLostByCause[kStoryBombardmentCause], 0);

    // The attackers' supply: in at the entry point, out by column, into
    // the units.
    EXPECT_GT(human.supplyReceived, 0);
    EXPECT_GT(human.supplyColumns, 0);
    EXPECT_GT(human.supplyDelivered, 0);
    EXPECT_GT(computer.supplyReceived, 0);

    EXPECT_GE(human.reinforcementsArrived, 1);
    EXPECT_EQ(computer.reinforcementsArrived, 2);
}

// What the fire support line says the strikes and the bombardment cost is
// the same count as the sides' own loss lines by those causes: a truck a
// shell destroys is in neither, a tank a strike destroys is in both.
TEST_F(HeadlessBattleStoryTest, TheFireSupportLineCountsTheSameLossesAsTheSidesLossLines)
{
    settings.plan = HeadlessPlan::Load(kStorySampleSource / "fire-plan.json");
    settings.minutes = 6 * 60;
    HeadlessGame game;
    HeadlessGame::Summary summary;
    ASSERT_TRUE(game.Play(settings, summary)) << summary.error;
    ASSERT_EQ(summary.live.sides.size(), 2U);
    std::int64_t strikeMen = 0;
    std::int64_t strikeVehicles = 0;
    std::int64_t shellMen = 0;
    std::int64_t shellVehicles = 0;
    for (const HeadlessGame::SideStanding& side : summary.live.sides) {
        strikeMen += side.menLostByCause[kStoryStrikeCause];
        strikeVehicles += side.vehiclesLostByCause[kStoryStrikeCause];
        shellMen += side.menLostByCause[kStoryBombardmentCause];
        shellVehicles += side.vehiclesLostByCause[kStoryBombardmentCause];
    }
    const HeadlessGame::FireSupport& fire = summary.live.fireSupport;
    EXPECT_GT(fire.bombardmentSteps, 0);
    EXPECT_GT(shellMen, 0);
    EXPECT_EQ(fire.menLostToStrikes, strikeMen);
    EXPECT_EQ(fire.vehiclesLostToStrikes, strikeVehicles);
    EXPECT_EQ(fire.menLostToBombardment, shellMen);
    EXPECT_EQ(fire.vehiclesLostToBombardment, shellVehicles);
    std::int64_t vehicles = 0;
    for (const HeadlessGame::SideStanding& side : summary.live.sides)
        vehicles += side.vehiclesLost;
    EXPECT_LE(fire.vehiclesLostToStrikes + fire.vehiclesLostToBombardment, vehicles);
}
