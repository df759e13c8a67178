#include "headless/HeadlessGame.h"

#include "foundation/FPContentFolders.h"
#include "headless/HeadlessReport.h"
#include "platform/TempFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace
{
const std::filesystem::path kContentRoot = TARVEX_TEST_CONTENT_ROOT;

std::vector<char> ReadBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<char>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The built sample content, with the player's data folder in a temporary one.
class HeadlessGameTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        FPContentFolders::SetContentRoot(kContentRoot);
        FPContentFolders::SetUserDataRoot(temp.Path() / "data");
        settings.scenario = kContentRoot / HeadlessGame::kSampleScenario;
        settings.recording = temp.Path() / "game.tvr";
        settings.minutes = 20;
        settings.seed = 5;
    }
    void TearDown() override { FPContentFolders::SetContentRoot({}); }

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
} // namespace
