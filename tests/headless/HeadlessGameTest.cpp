#include "headless/HeadlessGame.h"

#include "app/GameDocument.h"
#include "foundation/FPContentFolders.h"
#include "headless/HeadlessPlan.h"
#include "headless/HeadlessReport.h"
#include "net/GNSinglePlayerGameLink.h"
#include "platform/TempFolder.h"
#include "tasks/TaskEnumerations.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace
{
const std::filesystem::path kContentRoot = TARVEX_TEST_CONTENT_ROOT;
const std::filesystem::path kSampleSource = TARVEX_SAMPLE_SOURCE;

std::vector<char> ReadBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<char>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The built sample content, with the player's data folder in a temporary one,
// played on the game network as the program plays it.
class HeadlessGameTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        FPContentFolders::SetContentRoot(kContentRoot);
        FPContentFolders::SetUserDataRoot(temp.Path() / "data");
        GNSinglePlayerGameLink::Install();
        settings.scenario = kContentRoot / HeadlessGame::kSampleScenario;
        settings.recording = temp.Path() / "game.tvr";
        settings.minutes = 20;
        settings.seed = 5;
    }
    void TearDown() override
    {
        GameDocument::SetSinglePlayerOutletMaker({});
        FPContentFolders::SetContentRoot({});
    }

    TempFolder temp;
    HeadlessGame::Settings settings;
};

TEST_F(HeadlessGameTest, AShortGameIsRecordedAndItsReplayMatches)
{
    HeadlessGame game;
    std::vector<HeadlessGame::Progress> progress;
    game.SetProgressSink([&progress](const HeadlessGame::Progress& report) { progress.push_back(report); });
    HeadlessGame::Summary summary;
    ASSERT_TRUE(game.PlayAndReplay(settings, summary)) << summary.error;

    EXPECT_EQ(summary.scenarioName, "The Bridge at Vellin");
    EXPECT_EQ(summary.live.endMinutes, summary.live.startMinutes + 20);
    EXPECT_EQ(summary.live.minutesRun, 20);
    EXPECT_GT(summary.live.ticksRun, 20 * 40) << "a few dozen units a side take more than 40 ticks a minute";
    EXPECT_TRUE(summary.replayMatched);
    EXPECT_FALSE(summary.mismatch);
    EXPECT_EQ(summary.replay.endMinutes, summary.live.endMinutes);
    EXPECT_EQ(summary.replay.ticksRun, summary.live.ticksRun);
    EXPECT_EQ(summary.replay.finalChecksum, summary.live.finalChecksum);
    EXPECT_TRUE(std::filesystem::is_regular_file(settings.recording));
    // The content is played from a copy in the data folder, never written.
    EXPECT_TRUE(std::filesystem::is_regular_file(temp.Path() / "data" / "Saved Games" / "_headless_scenario.tvs"));

    ASSERT_FALSE(progress.empty());
    EXPECT_FALSE(progress.front().replay);
    EXPECT_TRUE(progress.back().replay);
    EXPECT_TRUE(progress.back().finished);
    EXPECT_EQ(progress.back().minutesRun, 20);
    const std::string text = HeadlessReport::FormatSummary(summary, 1.0);
    EXPECT_NE(text.find("Replay:           matches"), std::string::npos) << text;
    EXPECT_NE(text.find(HeadlessReport::FormatChecksum(summary.live.finalChecksum)), std::string::npos) << text;
}

TEST_F(HeadlessGameTest, AnExistingRecordingReplaysToItsEndAndStaysAsItWas)
{
    HeadlessGame::Summary played;
    ASSERT_TRUE(HeadlessGame().PlayAndReplay(settings, played)) << played.error;
    const std::vector<char> recorded = ReadBytes(settings.recording);

    HeadlessGame::Settings replaySettings;
    replaySettings.recording = settings.recording;
    HeadlessGame::Summary replayed;
    ASSERT_TRUE(HeadlessGame().Replay(replaySettings, replayed)) << replayed.error;
    EXPECT_TRUE(replayed.replayMatched);
    EXPECT_EQ(replayed.replay.endMinutes, played.live.endMinutes);
    EXPECT_EQ(replayed.replay.minutesRun, played.live.minutesRun);
    EXPECT_EQ(replayed.replay.ticksRun, played.live.ticksRun);
    EXPECT_EQ(replayed.replay.finalChecksum, played.live.finalChecksum);
    EXPECT_EQ(ReadBytes(settings.recording), recorded);
}

TEST_F(HeadlessGameTest, AReplayOfAnAlteredRecordingReportsTheMismatch)
{
    HeadlessGame::Summary played;
    ASSERT_TRUE(HeadlessGame().PlayAndReplay(settings, played)) << played.error;
    std::vector<char> bytes = ReadBytes(settings.recording);
    // The last record is the final tick's checksum.
    ASSERT_GT(bytes.size(), 8u);
    bytes[bytes.size() - 1] = static_cast<char>(bytes[bytes.size() - 1] ^ 0x40);
    std::ofstream(settings.recording, std::ios::binary | std::ios::trunc).write(bytes.data(),
                                                                                static_cast<std::streamsize>(bytes.size()));

    HeadlessGame::Settings replaySettings;
    replaySettings.recording = settings.recording;
    HeadlessGame::Summary replayed;
    ASSERT_TRUE(HeadlessGame().Replay(replaySettings, replayed)) << replayed.error;
    EXPECT_FALSE(replayed.replayMatched);
    ASSERT_TRUE(replayed.mismatch);
    EXPECT_EQ(replayed.mismatch->tick, played.live.ticksRun);
    const std::string text = HeadlessReport::FormatSummary(replayed, 1.0);
    EXPECT_NE(text.find("MISMATCH at tick"), std::string::npos) << text;
}

TEST_F(HeadlessGameTest, AMissingScenarioOrRecordingIsAnError)
{
    HeadlessGame::Summary summary;
    settings.scenario = temp.Path() / "none.tvs";
    EXPECT_FALSE(HeadlessGame().PlayAndReplay(settings, summary));
    EXPECT_NE(summary.error.find("none.tvs: no such scenario file"), std::string::npos) << summary.error;

    HeadlessGame::Settings replaySettings;
    replaySettings.recording = temp.Path() / "none.tvr";
    EXPECT_FALSE(HeadlessGame().Replay(replaySettings, summary));
    EXPECT_NE(summary.error.find("none.tvr: no such recording"), std::string::npos) << summary.error;
}
TEST_F(HeadlessGameTest, TheSamplePlanBecomesThePlayersTasksAndTheReplayMatches)
{
    settings.plan = HeadlessPlan::Load(kSampleSource / "plan.json");
    HeadlessGame::Summary summary;
    ASSERT_TRUE(HeadlessGame().PlayAndReplay(settings, summary)) << summary.error;
    EXPECT_TRUE(summary.replayMatched);
    EXPECT_FALSE(summary.mismatch);
    EXPECT_EQ(summary.replay.finalChecksum, summary.live.finalChecksum);

    ASSERT_EQ(summary.orders.size(), settings.plan->GetOrders().size());
    for (const HeadlessGame::OrderOutcome& order : summary.orders) {
        SCOPED_TRACE(order.unit);
        EXPECT_TRUE(order.taskInGame);
        EXPECT_EQ(order.taskType, TaskType::kMove);
    }
    const std::string text = HeadlessReport::FormatSummary(summary, 1.0);
    EXPECT_NE(text.find("Orders:           4 units ordered, 4 tasks in the game"), std::string::npos) << text;

    // The orders are in the game's state: without them the same seed ends elsewhere.
    settings.plan.reset();
    settings.recording = temp.Path() / "unordered.tvr";
    HeadlessGame::Summary unordered;
    ASSERT_TRUE(HeadlessGame().PlayAndReplay(settings, unordered)) << unordered.error;
    EXPECT_NE(unordered.live.finalChecksum, summary.live.finalChecksum);
    EXPECT_TRUE(unordered.orders.empty());

    // The recording carries the orders: replayed alone, it reaches the ordered game.
    HeadlessGame::Settings replaySettings;
    replaySettings.recording = temp.Path() / "game.tvr";
    HeadlessGame::Summary replayed;
    ASSERT_TRUE(HeadlessGame().Replay(replaySettings, replayed)) << replayed.error;
    EXPECT_TRUE(replayed.replayMatched);
    EXPECT_EQ(replayed.replay.finalChecksum, summary.live.finalChecksum);
}

TEST_F(HeadlessGameTest, APlanTheGameCannotCarryOutIsRefusedBeforeItRuns)
{
    struct Case
    {
        const char* orders;
        const char* message;
    } const cases[] = {
        {R"({"unit": "Z Company", "task": "Move", "waypoints": [[100, 100]]})",
         "plan.json: orders[0].unit: the human side has no unit named \"Z Company\""},
        {R"({"unit": "Varn Regiment HQ", "task": "Move", "waypoints": [[100, 100]]})",
         "plan.json: orders[0].unit: the human side has no unit named \"Varn Regiment HQ\""},
        {R"({"unit": "A Company", "task": "Move", "waypoints": [[100, 100], [10001, 100]]})",
         "plan.json: orders[0].waypoints[1]: off the map of 10000 x 8000 m"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.orders);
        settings.plan = HeadlessPlan::Parse(std::string(R"({"orders": [)") + c.orders + "]}", "plan.json");
        HeadlessGame::Summary summary;
        EXPECT_FALSE(HeadlessGame().PlayAndReplay(settings, summary));
        EXPECT_TRUE(summary.planRefused);
        EXPECT_NE(summary.error.find(c.message), std::string::npos) << summary.error;
        EXPECT_FALSE(summary.live.ran);
    }
}
} // namespace
