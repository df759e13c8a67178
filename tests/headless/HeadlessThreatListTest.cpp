// Every unit's list of threats in the sample battle names only enemies its
// own side knows and has seen, minute by minute, in the game and in its
// replay.
#include "headless/HeadlessGame.h"
#include "headless/HeadlessSampleTest.h"

#include <gtest/gtest.h>

namespace
{
using HeadlessThreatListTest = HeadlessSampleSeedOneTest;

// The twelve-hour battle under both sides' plans, which other tests read
// too, counts the threats as it is played and replayed.
TEST_F(HeadlessThreatListTest, EveryThreatIsAnEnemyTheUnitsSideHasSeen)
{
    const HeadlessSampleBattle& battle = HeadlessSampleTwelveHourBattle(true);
    ASSERT_TRUE(battle.played) << battle.summary.error;
    EXPECT_EQ(battle.summary.verdict, HeadlessGame::Verdict::Matches);
    EXPECT_GT(battle.threatsListed, 0) << "the sides meet";
    EXPECT_EQ(battle.firstThreatFault, "");
}
} // namespace
