// Units on the move in the sample game judge their situation as they go:
// those that meet the enemy react to the contact and some halt on their way,
// and the replay of the game does the same.
#include "headless/HeadlessGame.h"
#include "headless/HeadlessSampleTest.h"

#include "forces/ScenForceTypes.h"
#include "forces/ScenRealForce.h"
#include "headless/HeadlessPlan.h"
#include "scenario/ScenScenario.h"
#include "scenario/ScenSide.h"
#include "tasks/ScenTask.h"
#include "tasks/TaskDoctrine.h"
#include "tasks/TaskEnumerations.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <filesystem>

namespace
{
const std::filesystem::path kContactSampleSource = TARVEX_SAMPLE_SOURCE;

std::atomic<int> g_progressChecks{0};
std::atomic<int> g_contactReactions{0};

void CountContact(const char* check)
{
    if (std::strcmp(check, "TaskMove::CheckProgress") == 0)
        ++g_progressChecks;
    else if (std::strcmp(check, "TaskMove::ReactToContact") == 0)
        ++g_contactReactions;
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

// The sample plan's moves: the companies check their progress as they go,
// react when they meet the enemy, and some stand halted short of their
// location.
TEST_F(HeadlessContactReactionTest, UnitsOnTheMoveCheckTheirProgressReactToContactAndHaltAndTheReplayMatches)
{
    settings.plan = HeadlessPlan::Load(kContactSampleSource / "plan.json");
    settings.computerPlan = HeadlessPlan::Load(kContactSampleSource / "computer-plan.json");
    // The companies meet the enemy, react and halt within the first two
    // hours; four leave them time to spare.
    settings.minutes = 4 * 60;
    g_progressChecks = 0;
    g_contactReactions = 0;
    TaskDoctrine::SetCheckTrace(&CountContact);
    // The minutes in which some unit still on its move stood halted.
    int haltedOnTheMove = 0;
    settings.afterMinute = [&haltedOnTheMove](ScenScenario& scenario) {
        for (const auto& sideEntry : scenario.GetSides()) {
            ScenSide* side = sideEntry.Get();
            if (side == nullptr)
                continue;
            for (const auto& entry : side->GetForces()) {
                const ScenRealForce* force = entry.Get();
                const ScenTask* task = force != nullptr ? force->GetTask() : nullptr;
                if (task != nullptr && force->IsOnMap() && task->GetType() == TaskType::kMove &&
                    force->GetRoutStatus() == kScenRoutHalted && !task->IsForceAtLocation()) {
                    ++haltedOnTheMove;
                    return;
                }
            }
        }
    };
    HeadlessGame game;
    HeadlessGame::Summary summary;
    ASSERT_TRUE(game.PlayAndReplay(settings, summary)) << summary.error;
    EXPECT_EQ(summary.verdict, HeadlessGame::Verdict::Matches);
    EXPECT_TRUE(summary.replayMatched);
    EXPECT_GT(g_progressChecks.load(), 0);
    EXPECT_GT(g_contactReactions.load(), 0);
    EXPECT_GT(haltedOnTheMove, 0);
}
} // namespace
