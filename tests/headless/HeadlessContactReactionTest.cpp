// Units on the move in the sample battle judge their situation as they go:
// those that meet the enemy react to the contact, some halt and turn to
// face it, and the replay of the game does the same.
#include "headless/HeadlessGame.h"
#include "headless/HeadlessSampleTest.h"

#include "headless/HeadlessPlan.h"
#include "tasks/TaskDoctrine.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <filesystem>

namespace
{
const std::filesystem::path kContactSampleSource = TARVEX_SAMPLE_SOURCE;

std::atomic<int> g_contactReactions{0};
std::atomic<int> g_haltsToFace{0};

void CountContact(const char* check)
{
    if (std::strcmp(check, "TaskMove::ReactToContact") == 0)
        ++g_contactReactions;
    else if (std::strcmp(check, "TaskMove::HaltAndFace") == 0)
        ++g_haltsToFace;
}

class HeadlessContactReactionTest : public HeadlessSampleSeedOneTest
{
protected:
    void TearDown() override
    {
        TaskDoctrine::SetCheckTrace(nullptr);
        HeadlessSampleSeedOneTest::TearDown();
    }
};

TEST_F(HeadlessContactReactionTest, UnitsThatMeetTheEnemyOnTheirWayReactAndSomeHaltToFaceItAndTheReplayMatches)
{
    settings.plan = HeadlessPlan::Load(kContactSampleSource / "battle.json");
    settings.computerPlan = HeadlessPlan::Load(kContactSampleSource / "computer-plan.json");
    settings.minutes = HeadlessGame::kDefaultMinutes;
    g_contactReactions = 0;
    g_haltsToFace = 0;
    TaskDoctrine::SetCheckTrace(&CountContact);
    HeadlessGame game;
    HeadlessGame::Summary summary;
    ASSERT_TRUE(game.PlayAndReplay(settings, summary)) << summary.error;
    EXPECT_EQ(summary.verdict, HeadlessGame::Verdict::Matches);
    EXPECT_TRUE(summary.replayMatched);
    EXPECT_GT(g_contactReactions.load(), 0);
    EXPECT_GT(g_haltsToFace.load(), 0);
}
} // namespace
