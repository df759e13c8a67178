#include "headless/HeadlessGame.h"
#include "headless/HeadlessSampleTest.h"
#include "headless/HeadlessStaffStandIn.h"

#include "app/GameDocument.h"
#include "app/GameRecordingTestLayout.h"
#include "app/GameEventThread.h"
#include "app/GameStateChecksum.h"
#include "app/GameStandInNetwork.h"
#include "app/GameTask.h"
#include "content/ContentBuilder.h"
#include "estab/EstabForce.h"
#include "estab/EstabFormationEffects.h"
#include "forces/ScenRealForce.h"
#include "foundation/FPAnimation.h"
#include "foundation/FPContentFolders.h"
#include "foundation/Random.h"
#include "headless/HeadlessPlan.h"
#include "forces/ScenForceTypes.h"
#include "headless/HeadlessReport.h"
#include "intel/ScenIntelEnemyForce.h"
#include "intel/ScenSideIntel.h"
#include "net/GNNetwork.h"
#include "net/GNPlan.h"
#include "net/GNSendOrdersAction.h"
#include "net/GNSinglePlayerGameLink.h"
#include "platform/TempFolder.h"
#include "combat/ScenFireEvent.h"
#include "events/ScenBombardEvent.h"
#include "events/ScenReport.h"
#include "tasks/ScenFireStatus.h"
#include "events/ScenWeatherConditions.h"
#include "events/ScenWeatherRegion.h"
#include "events/ScenRespondToBlownCrossingEvent.h"
#include "events/ScenUnitBoundEvent.h"
#include "forcegroups/ScenForceGroup.h"
#include "planning/ScenMissionPlan.h"
#include "planning/ScenReceiveOrdersEvent.h"
#include "pod/CPodClassRegistry.h"
#include "pod/CPodDatabase.h"
#include "pod/CPodFileHeader.h"
#include "pod/CPodObjectIterator.h"
#include "pod/CPtr.h"
#include "scenario/ScenCommand.h"
#include "map/MapTerrainTable.h"
#include "map/TerrainCell.h"
#include "scenario/ScenCrossingPoint.h"
#include "scenario/ScenHumanPlayer.h"
#include "scenario/ScenPlayerPlan.h"
#include "scenario/ScenPodDatabase.h"
#include "scenario/ScenScenario.h"
#include "scenario/ScenSide.h"
#include "supply/ScenDepot.h"
#include "foundation/FPDateTimeImp.h"
#include "tasks/ScenTask.h"
#include "scenario/ScenVictoryCondition.h"
#include "supply/ScenSupplyEntryPoint.h"
#include "tasks/TaskEnumerations.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstddef>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <optional>
#include <regex>
#include <string>
#include <utility>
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

// What a recording holds after its header.
struct HeadlessGameTestRecords
{
    // Every tick's checksum, the starting state's first.
    std::vector<std::int32_t> checksums;
    // Every action as the network framed it.
    std::vector<std::vector<std::uint8_t>> actions;
    // Every record read, the closing record last.
    bool complete = false;
};

// Reads a recording as the recorder writes it: format byte, build, scenario
// path and file, the list of files, the game settings (as many bytes as the
// codec reads), then the records, each tagged 1 (length and framed action)
// or 2 (checksum), and last the closing record (3, twenty bytes).
HeadlessGameTestRecords HeadlessGameTestReadRecording(const std::filesystem::path& path, GameRecordingCodec& codec)
{
    const std::vector<char> file = ReadBytes(path);
    const std::vector<std::uint8_t> bytes(file.begin(), file.end());
    std::size_t at = 0;
    bool ok = true;
    const auto int32 = [&]() {
        if (bytes.size() - at < 4) {
            ok = false;
            return std::int32_t{0};
        }
        std::uint32_t value = 0;
        for (int i = 3; i >= 0; --i)
            value = (value << 8) | bytes[at + static_cast<std::size_t>(i)];
        at += 4;
        return static_cast<std::int32_t>(value);
    };
    const auto skip = [&](std::int32_t size) {
        ok = ok && size >= 0 && bytes.size() - at >= static_cast<std::size_t>(size);
        if (ok)
            at += static_cast<std::size_t>(size);
    };
    HeadlessGameTestRecords records;
    if (bytes.empty() || bytes[0] != GameStateRecorder::kFormat)
        return records;
    at = 1;
    int32(); // build
    skip(int32()); // scenario path
    skip(int32()); // scenario file
    skip(int32()); // the files the game was made with
    skip(int32()); // the gameplay options it was played with
    if (!ok)
        return records;
    at += codec.ReadGameSettings(bytes.data() + at, bytes.size() - at);
    bool closed = false;
    while (ok && at < bytes.size()) {
        const std::int32_t tag = int32();
        if (tag == GameStateRecorder::kTagClosing && !closed) {
            skip(static_cast<std::int32_t>(GameStateRecorder::kClosingRecordSize - 4));
            closed = true;
        } else if (closed) {
            ok = false;
        } else if (tag == GameStateRecorder::kTagChecksum) {
            records.checksums.push_back(int32());
        } else if (tag == GameStateRecorder::kTagAction) {
            const std::int32_t size = int32();
            const std::size_t start = at;
            skip(size);
            if (ok)
                records.actions.emplace_back(bytes.begin() + static_cast<std::ptrdiff_t>(start),
                                             bytes.begin() + static_cast<std::ptrdiff_t>(at));
        } else {
            ok = false;
        }
    }
    records.complete = ok && closed;
    return records;
}

// The sample game, twenty minutes of it unless a test says otherwise.
class HeadlessGameTest : public HeadlessSampleTest
{
protected:
    void SetUp() override
    {
        HeadlessSampleTest::SetUp();
        settings.minutes = 20;
    }
};

TEST_F(HeadlessGameTest, AShortGameIsRecordedAndItsReplayMatches)
{
    HeadlessGame game;
    std::vector<HeadlessGame::Progress> progress;
    game.SetProgressSink([&progress](const HeadlessGame::Progress& report) { progress.push_back(report); });
    std::filesystem::path played;
    game.SetEndInspector([&played](GameDocument& document, bool replay) {
        if (!replay)
            played = document.GetScenarioDatabase().GetPath();
    });
    settings.termsPath = temp.Path() / "final-terms.txt";
    HeadlessGame::Summary summary;
    ASSERT_TRUE(game.PlayAndReplay(settings, summary)) << summary.error;

    // The terms written are those of the final state the summary gives.
    const std::vector<char> terms = ReadBytes(settings.termsPath);
    EXPECT_NE(std::string(terms.begin(), terms.end())
                  .find("\nchecksum " + std::to_string(summary.live.finalChecksum) + "\n"),
              std::string::npos);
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
    // The content is played from a copy in the data folder, never written,
    // and the copy goes once the game is over.
    EXPECT_EQ(played.parent_path(), temp.Path() / "data" / "Saved Games");
    EXPECT_EQ(played.filename().string().rfind(std::string(HeadlessGame::kWorkingScenarioName) + "-", 0), 0U)
        << played;
    EXPECT_EQ(played.extension(), ".tvs");
    EXPECT_FALSE(std::filesystem::exists(played));

    ASSERT_FALSE(progress.empty());
    // Each pass reports as it starts, from nothing run, and as it ends.
    EXPECT_FALSE(progress.front().replay);
    EXPECT_EQ(progress.front().minutesRun, 0);
    EXPECT_EQ(progress.front().gameMinutes, summary.live.startMinutes);
    const auto replayStart = std::find_if(progress.begin(), progress.end(), [](const auto& p) { return p.replay; });
    ASSERT_NE(replayStart, progress.end());
    EXPECT_EQ(replayStart->minutesRun, 0);
    EXPECT_TRUE(std::prev(replayStart)->finished);
    EXPECT_TRUE(progress.back().replay);
    EXPECT_TRUE(progress.back().finished);
    EXPECT_EQ(progress.back().minutesRun, 20);
    const std::string text = HeadlessReport::FormatSummary(summary, 1.0);
    EXPECT_NE(text.find("Replay:           matches"), std::string::npos) << text;
    EXPECT_NE(text.find(HeadlessReport::FormatChecksum(summary.live.finalChecksum)), std::string::npos) << text;
    EXPECT_NE(text.find("Game time:        17 Sep 1944 05:20 reached\n"), std::string::npos) << text;
}

TEST_F(HeadlessGameTest, ARunPastTheScenariosEndStopsThereAndTheSummarySaysSo)
{
    // The sample ending at 05:30, without its later reinforcements.
    const std::filesystem::path source = temp.Path() / "source";
    std::filesystem::create_directories(source);
    for (const char* name : {ContentBuilder::kMapSource, ContentBuilder::kEstabSource})
        std::filesystem::copy_file(kSampleSource / name, source / name);
    const std::vector<char> bytes = ReadBytes(kSampleSource / ContentBuilder::kScenarioSource);
    std::string text(bytes.begin(), bytes.end());
    text = std::regex_replace(text, std::regex(",\\s*\"arrives\": \"[^\"]*\""), "");
    text = std::regex_replace(text, std::regex("\"end\": \"[^\"]*\""), "\"end\": \"17 Sep 1944 05:30\"");
    std::ofstream(source / ContentBuilder::kScenarioSource, std::ios::binary) << text;
    const ContentBuilder::Outputs built = ContentBuilder::Build(source, temp.Path() / "content");
    settings.scenario = built.scenario;
    settings.minutes = 60;

    HeadlessGame::Summary summary;
    ASSERT_TRUE(HeadlessGame().PlayAndReplay(settings, summary)) << summary.error;
    EXPECT_TRUE(summary.live.gameOver);
    EXPECT_GE(summary.live.endMinutes, summary.live.scenarioEndMinutes);
    EXPECT_LT(summary.live.endMinutes, summary.live.targetMinutes);
    EXPECT_TRUE(summary.replayMatched);
    const std::string report = HeadlessReport::FormatSummary(summary, 1.0);
    EXPECT_NE(report.find("reached, not 17 Sep 1944 06:00: the scenario ends at 17 Sep 1944 05:30\n"),
              std::string::npos)
        << report;
}

// The sample starts at 05:00: its first supply run is at 06:00, when half of
// each side's daily supply comes in through its entry points, and the replay
// computes the same run. The next run is at 18:00: the game stops five
// minutes after the first. The attacker's one base has two roads to choose
// from and draws on the near one, in the game and in its replay.
TEST_F(HeadlessGameTest, TheMorningSupplyRunDeliversHalfADaysSupplyAndTheReplayMatches)
{
    settings.minutes = 60 + 5;
    std::vector<std::string> drawsOn[2];
    HeadlessGame game;
    game.SetEndInspector([&](GameDocument& document, bool replay) {
        for (const CPodIDPtr<ScenSide>& sideEntry : document.GetScenario()->GetSides()) {
            ScenSide* side = sideEntry.Get();
            if (side == nullptr)
                continue;
            for (const CPodIDPtr<ScenSupplyEntryPoint>& entry : side->GetEntryPoints()) {
                const ScenSupplyEntryPoint* point = entry.Get();
                std::string text = point->GetName() + ":";
                for (const CPodIDPtr<ScenRealForce>& base : point->GetBases())
                    text += " " + base->GetName() + " (supply state " + std::to_string(base->GetSupplyState()) + ")";
                drawsOn[replay ? 1 : 0].push_back(text);
            }
        }
    });
    HeadlessGame::Summary summary;
    ASSERT_TRUE(game.PlayAndReplay(settings, summary)) << summary.error;
    const std::vector<std::string> expected = {"Western road: Brigade Supply Base (supply state 0)", "Northern road:",
                                               "Eastern railhead: Regiment Supply Depot (supply state 0)"};
    EXPECT_EQ(drawsOn[0], expected);
    EXPECT_EQ(drawsOn[1], expected);
    EXPECT_TRUE(summary.replayMatched);
    ASSERT_EQ(summary.live.sides.size(), 2U);
    for (const HeadlessGame::SideStanding& side : summary.live.sides) {
        SCOPED_TRACE(side.name);
        EXPECT_GT(side.suppliedAmmo, 0);
        EXPECT_GT(side.suppliedBasics, 0);
        EXPECT_GT(side.suppliedFuel, 0);
    }
    EXPECT_EQ(summary.replay.sides, summary.live.sides);
    const std::string text = HeadlessReport::FormatSummary(summary, 1.0);
    const HeadlessGame::SideStanding& west = summary.live.sides[0];
    EXPECT_NE(text.find("supply delivered " + std::to_string(west.suppliedAmmo) + "/" +
                        std::to_string(west.suppliedBasics) + "/" + std::to_string(west.suppliedFuel) +
                        ", air sorties "),
              std::string::npos)
        << text;
}

namespace
{
// Each side's entry points as text: name, place, kind, road, move type and
// the priority of every scenario day.
std::vector<std::string> HeadlessGameReadEntryPoints(GameDocument& document)
{
    std::vector<std::string> points;
    for (const CPodIDPtr<ScenSide>& sideEntry : document.GetScenario()->GetSides()) {
        ScenSide* side = sideEntry.Get();
        if (side == nullptr)
            continue;
        for (const CPodIDPtr<ScenSupplyEntryPoint>& entry : side->GetEntryPoints()) {
            const ScenSupplyEntryPoint* point = entry.Get();
            if (point == nullptr)
                continue;
            std::string text = side->GetName() + ": " + point->GetName() + " at " +
                               std::to_string(point->GetLocation().x) + "," + std::to_string(point->GetLocation().y) +
                               " type " + std::to_string(point->GetArrivalType()) + " road " +
                               std::to_string(point->GetRoadType()) + " move " +
                               std::to_string(point->GetOffMapMoveType()) + " days";
            for (std::size_t day = 1; day <= point->GetDailyPriorities().size(); ++day)
                text += " " + std::to_string(point->GetPriorityForDay(static_cast<std::int32_t>(day)));
            points.push_back(text);
        }
    }
    return points;
}

// The recording replayed alone, in a game of its own, matches the played
// game to its end and reaches its final checksum.
void HeadlessGameExpectReplayAloneMatches(const std::filesystem::path& recording, const HeadlessGame::Summary& played)
{
    HeadlessGame::Settings replaySettings;
    replaySettings.recording = recording;
    HeadlessGame::Summary replayed;
    ASSERT_TRUE(HeadlessGame().Replay(replaySettings, replayed)) << replayed.error;
    EXPECT_EQ(replayed.verdict, HeadlessGame::Verdict::Matches);
    EXPECT_EQ(replayed.replay.finalChecksum, played.live.finalChecksum);
}
} // namespace

// The sample's entry points, two for the attacker and one for the
// defender, play and come back from a saved
// game as they were.
TEST_F(HeadlessGameTest, TheSampleEntryPointsSurviveASavedGame)
{
    const std::filesystem::path saved = temp.Path() / "entry-points.tvs";
    std::vector<std::string> live;
    HeadlessGame game;
    game.SetEndInspector([&](GameDocument& document, bool replay) {
        if (replay)
            return;
        live = HeadlessGameReadEntryPoints(document);
        ASSERT_TRUE(document.SaveGameAs(saved));
    });
    HeadlessGame::Summary summary;
    ASSERT_TRUE(game.PlayAndReplay(settings, summary)) << summary.error;
    EXPECT_TRUE(summary.replayMatched);
    ASSERT_EQ(live.size(), 3U);
    EXPECT_NE(live[0].find("Western road at 100,4000"), std::string::npos) << live[0];
    EXPECT_NE(live[0].find(" days 3"), std::string::npos) << live[0];
    EXPECT_NE(live[1].find("Northern road at 2500,100"), std::string::npos) << live[1];
    EXPECT_NE(live[1].find(" days 1"), std::string::npos) << live[1];
    GameDocument reopened;
    reopened.OpenForPlay(saved);
    EXPECT_EQ(HeadlessGameReadEntryPoints(reopened), live);
}

TEST_F(HeadlessGameTest, AnExistingRecordingReplaysToItsEndAndStaysAsItWas)
{
    HeadlessGame::Summary played;
    ASSERT_TRUE(HeadlessGame().Play(settings, played)) << played.error;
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
    // Read in large reads: a few system calls for the whole file, none per tick.
    EXPECT_GT(replayed.replay.recordingReads, 0);
    EXPECT_LE(replayed.replay.recordingReads, static_cast<std::int64_t>(recorded.size() / 65536 + 3));
}

TEST_F(HeadlessGameTest, AReplayOfAnAlteredRecordingReportsTheMismatch)
{
    HeadlessGame::Summary played;
    ASSERT_TRUE(HeadlessGame().Play(settings, played)) << played.error;
    std::vector<char> bytes = ReadBytes(settings.recording);
    // The last record before the closing one is the final tick's checksum.
    const std::size_t last = bytes.size() - GameStateRecorder::kClosingRecordSize - 1;
    ASSERT_GT(last, 8u);
    bytes[last] = static_cast<char>(bytes[last] ^ 0x40);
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

    // The terms of the parted tick lie beside the recording, named by the
    // tick, and the summary names the file.
    EXPECT_EQ(replayed.checksumDump, settings.recording.parent_path() /
                                         ("game-tick-" + std::to_string(played.live.ticksRun) + "-checksum-terms.txt"));
    EXPECT_NE(text.find("Checksum terms:   " + replayed.checksumDump.string()), std::string::npos) << text;
    const std::vector<char> dumpBytes = ReadBytes(replayed.checksumDump);
    const std::string dump(dumpBytes.begin(), dumpBytes.end());
    EXPECT_EQ(dump.rfind("unit ", 0), 0u) << dump.substr(0, 200);
    EXPECT_NE(dump.find("\nrandom state="), std::string::npos);
    EXPECT_NE(dump.find("\nchecksum " + std::to_string(replayed.mismatch->computed) + "\n"), std::string::npos);
}

// A recording whose build computed its checksums by an older rule is replayed
// without comparing them, and the summary says why instead of a mismatch.
TEST_F(HeadlessGameTest, ARecordingOfAnOlderChecksumRuleIsNotReportedAsAMismatch)
{
    HeadlessGame::Summary played;
    ASSERT_TRUE(HeadlessGame().Play(settings, played)) << played.error;
    std::vector<char> bytes = ReadBytes(settings.recording);
    const std::int32_t olderBuild = GameStateRecorder::kChecksumRuleBuild - 1;
    ASSERT_TRUE(game_recording_test::ToOlderBuild(bytes, olderBuild));
    bytes[bytes.size() - 1] = static_cast<char>(bytes[bytes.size() - 1] ^ 0x40);
    std::ofstream(settings.recording, std::ios::binary | std::ios::trunc).write(bytes.data(),
                                                                                static_cast<std::streamsize>(bytes.size()));

    HeadlessGame::Settings replaySettings;
    replaySettings.recording = settings.recording;
    HeadlessGame::Summary replayed;
    ASSERT_TRUE(HeadlessGame().Replay(replaySettings, replayed)) << replayed.error;
    EXPECT_FALSE(replayed.mismatch);
    EXPECT_EQ(replayed.olderChecksumRuleBuild, olderBuild);
    EXPECT_TRUE(replayed.checksumDump.empty());
    const std::string text = HeadlessReport::FormatSummary(replayed, 1.0);
    EXPECT_EQ(text.find("MISMATCH"), std::string::npos) << text;
    EXPECT_NE(text.find("not compared: the recording was made by build " + std::to_string(olderBuild) +
                        ", whose checksums follow an older rule"),
              std::string::npos)
        << text;
}

// A replay's progress counts to where its recording ends (its closing record
// says so), or to the time it was told to stop at, not to the scenario's end.
TEST_F(HeadlessGameTest, AReplaysProgressCountsToTheRecordingsEndNotTheScenarios)
{
    settings.minutes = 3;
    HeadlessGame::Summary played;
    ASSERT_TRUE(HeadlessGame().Play(settings, played)) << played.error;
    struct Case
    {
        const char* name;
        std::optional<std::int32_t> minutes;
        std::int64_t total;
    } const cases[] = {{"to its end", std::nullopt, 3}, {"told to stop sooner", 1, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HeadlessGame::Settings replaySettings;
        replaySettings.recording = settings.recording;
        replaySettings.minutes = c.minutes;
        HeadlessGame game;
        std::vector<HeadlessGame::Progress> progress;
        game.SetProgressSink([&progress](const HeadlessGame::Progress& report) { progress.push_back(report); });
        HeadlessGame::Summary replayed;
        ASSERT_TRUE(game.Replay(replaySettings, replayed)) << replayed.error;
        EXPECT_TRUE(replayed.replayMatched);
        ASSERT_FALSE(progress.empty());
        for (const HeadlessGame::Progress& report : progress)
            EXPECT_EQ(report.minutesTotal, c.total);
        EXPECT_TRUE(progress.back().finished);
        EXPECT_EQ(progress.back().minutesRun, c.total);
        const std::string line = HeadlessReport::FormatProgress(progress.back());
        EXPECT_NE(line.find(std::to_string(c.total) + "/" + std::to_string(c.total) + " min"), std::string::npos)
            << line;
    }
}

// A recording of the build before recordings were closed replays to the end
// of its file as it always did; its end may be a cut, and the summary says
// it cannot be checked.
TEST_F(HeadlessGameTest, ARecordingWithoutAClosingRecordOfAnOlderBuildMatchesAndSaysItsEndIsUnchecked)
{
    settings.minutes = 2;
    HeadlessGame::Summary played;
    ASSERT_TRUE(HeadlessGame().Play(settings, played)) << played.error;
    std::vector<char> bytes = ReadBytes(settings.recording);
    const std::int32_t build = GameStateRecorder::kClosingRecordBuild - 1;
    ASSERT_TRUE(game_recording_test::ToOlderBuild(bytes, build));
    std::ofstream(settings.recording, std::ios::binary | std::ios::trunc)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));

    HeadlessGame::Settings replaySettings;
    replaySettings.recording = settings.recording;
    HeadlessGame::Summary replayed;
    ASSERT_TRUE(HeadlessGame().Replay(replaySettings, replayed)) << replayed.error;
    EXPECT_EQ(replayed.verdict, HeadlessGame::Verdict::Matches);
    EXPECT_EQ(replayed.uncheckedEndBuild, build);
    EXPECT_EQ(replayed.replay.finalChecksum, played.live.finalChecksum);
    const std::string text = HeadlessReport::FormatSummary(replayed, 1.0);
    EXPECT_NE(text.find("Replay:           matches (every tick's checksum equal); the recording was made by build " +
                        std::to_string(build) + ", which does not mark where a recording ends"),
              std::string::npos)
        << text;
}

// A saved game names the map and establishment it was saved with; continued
// on another file of either, the game says so before it starts, naming it.
TEST_F(HeadlessGameTest, AGameContinuedOnOtherFilesSaysSoBeforeItStartsNamingTheFile)
{
    settings.minutes = 2;
    const std::filesystem::path saved = temp.Path() / "saved.tvg";
    HeadlessGame::Summary first;
    ASSERT_TRUE(HeadlessSamplePlayAndSave(settings, saved, first)) << first.error;
    settings.scenario = saved;
    settings.minutes = 1;
    // What the run says, in the order it says it.
    std::vector<std::string> said;
    const auto play = [this, &said](HeadlessGame::Summary& summary) {
        said.clear();
        HeadlessGame game;
        game.SetNoticeSink([&said](const std::string& line) { said.push_back(line); });
        game.SetProgressSink([&said](const HeadlessGame::Progress&) {
            if (said.empty() || said.back() != "progress")
                said.push_back("progress");
        });
        return game.PlayAndReplay(settings, summary);
    };
    HeadlessGame::Summary same;
    ASSERT_TRUE(play(same)) << same.error;
    EXPECT_TRUE(same.savedFileDifferences.empty());
    EXPECT_EQ(said.front(), "progress");

    // An establishment a byte longer still loads, but is another file.
    const std::filesystem::path root = temp.Path() / "content";
    std::filesystem::copy(kContentRoot, root, std::filesystem::copy_options::recursive);
    const std::filesystem::path estab = root / "Estabs" / "Sample.tve";
    std::ofstream(estab, std::ios::binary | std::ios::app).put('\0');
    FPContentFolders::SetContentRoot(root);
    HeadlessGame::Summary other;
    ASSERT_TRUE(play(other)) << other.error;
    ASSERT_EQ(other.savedFileDifferences.size(), 1u);
    const std::string& line = other.savedFileDifferences.front();
    EXPECT_EQ(line.rfind("the establishment file " + estab.string() + " (", 0), 0u) << line;
    EXPECT_NE(line.find("differs from the one the saved game was made with (Sample.tve, " +
                        std::to_string(std::filesystem::file_size(estab) - 1) + " bytes"),
              std::string::npos)
        << line;
    ASSERT_GE(said.size(), 2u);
    EXPECT_EQ(said.front(), line) << "said before the game starts";
    EXPECT_TRUE(other.recordedFileDifferences.empty()) << "its replay reads the files it was recorded with";
    const std::string text = HeadlessReport::FormatSummary(other, 1.0);
    EXPECT_NE(text.find("Files:            " + line + "\n"), std::string::npos) << text;
}

// The sample scenario with one unit whose establishment is gone and the
// check against the establishment to run again: opening it repairs the unit
// and draws the losses of every unit anew.
ScenRealForce* HeadlessGameTestUnit(GameDocument& document, const std::string& name)
{
    for (CPodObjectIterator<ScenRealForce> it(&document.GetScenarioDatabase()); !it.AtEnd(); it.Next())
        if (ScenRealForce* unit = it.Current(); unit != nullptr && unit->GetName() == name)
            return unit;
    return nullptr;
}

std::filesystem::path HeadlessGameTestRepairedScenario(const std::filesystem::path& folder, const std::string& unitName)
{
    const std::filesystem::path path = folder / "repaired.tvs";
    std::filesystem::copy_file(kContentRoot / HeadlessGame::kSampleScenario, path);
    GameDocument document;
    document.OpenForPlay(path);
    ScenRealForce* unit = HeadlessGameTestUnit(document, unitName);
    if (unit == nullptr)
        return {};
    unit->SetEstab(nullptr);
    document.GetScenario()->SetEstabStamp(-1);
    return document.Save() ? path : std::filesystem::path();
}

TEST_F(HeadlessGameTest, EveryGameOpensFromTheGeneratorStateOfANewProcessWhateverRanBefore)
{
    const std::string unitName = "C Company";
    settings.scenario = HeadlessGameTestRepairedScenario(temp.Path(), unitName);
    ASSERT_FALSE(settings.scenario.empty());
    // What a new process would open: the repaired unit's establishment and the game's first checksum.
    const auto open = [this, &unitName](std::int32_t seedBefore) {
        SeedRandom(seedBefore);
        SetRandomSeeded(seedBefore % 2 == 0);
        GameDocument document;
        const std::filesystem::path copy = temp.Path() / "open.tvs";
        std::filesystem::copy_file(settings.scenario, copy, std::filesystem::copy_options::overwrite_existing);
        document.OpenForPlay(copy);
        ScenRealForce* unit = HeadlessGameTestUnit(document, unitName);
        return std::make_pair(unit != nullptr && unit->GetEstab() != nullptr ? unit->GetEstab()->GetObjectID() : -1,
                              ComputeGameStateChecksum(document.GetScenarioDatabase()));
    };
    const auto fresh = open(0);
    ASSERT_NE(fresh.first, -1) << "the unit was repaired";
    for (const std::int32_t seed : {1, 777, 123456789})
        EXPECT_EQ(open(seed), fresh) << seed;

    // Played after another game, replayed in the same process and alone, in both orders.
    SeedRandom(424242);
    HeadlessGame::Summary played;
    ASSERT_TRUE(HeadlessGame().PlayAndReplay(settings, played)) << played.error;
    EXPECT_EQ(played.verdict, HeadlessGame::Verdict::Matches);
    EXPECT_FALSE(played.mismatch);
    HeadlessGameExpectReplayAloneMatches(settings.recording, played);
    settings.recording = temp.Path() / "second.tvr";
    HeadlessGame::Summary again;
    ASSERT_TRUE(HeadlessGame().PlayAndReplay(settings, again)) << again.error;
    EXPECT_EQ(again.verdict, HeadlessGame::Verdict::Matches);
    EXPECT_EQ(again.live.finalChecksum, played.live.finalChecksum);
}

// A strike that gives its minutes leaves the side to its staff until they
// have been played (the staff keeps the sorties that come meanwhile), then
// goes the first minute from there that a sortie waits for the player; one
// that gives none takes the side from its staff at the start, as ever (a
// strike "after" 0 reads as one that gives none: the plan's own tests). The
// replay, which reads both calls from the recording, hands the side over at
// the same minute.
TEST_F(HeadlessGameTest, AStrikeThatWaitsLeavesTheSideToItsStaffUntilItsMinutesThenTakesTheNextSortie)
{
    struct Case
    {
        const char* strike;
        std::uint32_t after;
    } const cases[] = {
        {R"({ "target": "2 Armour Company" })", 0},
        {R"({ "target": "2 Armour Company", "after": 150 })", 150},
    };
    // The first sortie that waits for the player comes early in the fourth
    // hour: four hours see it called and most of an hour more of the side
    // left to the player.
    constexpr std::uint32_t kStrikeWaitMinutes = 4 * 60;
    settings.minutes = kStrikeWaitMinutes;
    settings.seed = 3;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.strike);
        settings.plan = HeadlessPlan::Parse(std::string(R"({ "strikes": [ )") + c.strike + " ] }", "strikes.json");
        struct Minute
        {
            std::uint32_t at = 0;
            bool staff = false;
            std::int32_t sorties = 0;
            bool operator==(const Minute&) const = default;
        };
        std::vector<Minute> live;
        std::vector<Minute> replayed;
        bool replaying = false;
        settings.afterMinute = [&](ScenScenario& scenario) {
            CPodObjectIterator<ScenHumanPlayer> it(scenario.GetDatabase());
            const ScenHumanPlayer* player = it.AtEnd() ? nullptr : it.Current();
            const ScenSide* side =
                player != nullptr && player->GetCommand() != nullptr ? player->GetCommand()->GetSide() : nullptr;
            if (side == nullptr)
                return;
            (replaying ? replayed : live)
                .push_back({scenario.GetCurrentTime().GetMinutes(),
                            player->GetStaffSupport() == ScenHumanPlayer::kTotalStaffSupport,
                            side->GetAirSorties().GetSize()});
        };
        HeadlessGame game;
        game.SetEndInspector([&replaying](GameDocument&, bool replay) { replaying = replaying || !replay; });
        HeadlessGame::Summary summary;
        ASSERT_TRUE(game.PlayAndReplay(settings, summary)) << summary.error;
        EXPECT_EQ(summary.verdict, HeadlessGame::Verdict::Matches);
        ASSERT_EQ(live.size(), kStrikeWaitMinutes);
        const std::uint32_t from = summary.live.startMinutes + c.after;
        const Minute* firstSortie = nullptr;
        for (const Minute& minute : live) {
            EXPECT_EQ(minute.staff, minute.at <= from) << minute.at - summary.live.startMinutes;
            if (firstSortie == nullptr && minute.at >= from && minute.sorties > 0)
                firstSortie = &minute;
        }
        ASSERT_NE(firstSortie, nullptr) << "no sortie came for the player after the hand-over";
        EXPECT_EQ(summary.strikesCalled, 1);
        EXPECT_EQ(summary.strikeMinutes, std::vector<std::uint32_t>{firstSortie->at});
        EXPECT_EQ(replayed, live);
    }
}

TEST_F(HeadlessGameTest, AMissingScenarioOrRecordingIsAnError)
{
    HeadlessGame::Summary summary;
    settings.scenario = temp.Path() / "none.tvs";
    EXPECT_FALSE(HeadlessGame().PlayAndReplay(settings, summary));
    EXPECT_NE(summary.error.find("none.tvs: no such scenario file"), std::string::npos) << summary.error;

    HeadlessGame::Summary played;
    EXPECT_FALSE(HeadlessGame().Play(settings, played));
    EXPECT_NE(played.error.find("none.tvs: no such scenario file"), std::string::npos) << played.error;

    HeadlessGame::Settings replaySettings;
    replaySettings.recording = temp.Path() / "none.tvr";
    EXPECT_FALSE(HeadlessGame().Replay(replaySettings, summary));
    EXPECT_NE(summary.error.find("none.tvr: no such recording"), std::string::npos) << summary.error;
}

// A game played without its replay leaves its whole recording in place, as
// one played and replayed does: replayed later, it matches to its end.
TEST_F(HeadlessGameTest, AGamePlayedWithoutItsReplayLeavesARecordingThatReplaysToTheSameChecksum)
{
    settings.minutes = 3;
    settings.recording = temp.Path() / "played.tvr";
    HeadlessGame::Summary played;
    ASSERT_TRUE(HeadlessGame().Play(settings, played)) << played.error;
    EXPECT_EQ(played.verdict, HeadlessGame::Verdict::NotRun);
    EXPECT_EQ(played.live.endMinutes - played.live.startMinutes, 3U);
    EXPECT_EQ(played.replay.ticksRun, 0);
    // The recording is in its place, and no working file is left beside it.
    EXPECT_TRUE(std::filesystem::is_regular_file(settings.recording));
    for (const std::filesystem::directory_entry& entry : std::filesystem::directory_iterator(temp.Path()))
        EXPECT_NE(entry.path().extension(), ".partial") << entry.path();
    HeadlessGameExpectReplayAloneMatches(settings.recording, played);
}
// The sample's fire plan: two batteries shell an anti-tank and a grenadier
// company from the start, and the player calls two strikes on the armour as
// close support sorties come; both cost the enemy men and vehicles, and the
// replay, which reads the strike calls from the recording, counts the same.
// The batteries fire what they carry, stand once it is gone, and fire again
// when the supply base, ordered to stay at its depot, has brought them more.
TEST_F(HeadlessGameTest, TheFirePlansStrikesAndBombardmentCostTheEnemyAndTheReplayCountsTheSame)
{
    settings.plan = HeadlessPlan::Load(kSampleSource / "fire-plan.json");
    settings.seed = 3;

    // Three hours in, the rounds the batteries started with are spent: the
    // live game counts the bombardment steps to then, as the summary counts
    // them, and reads the batteries' fire status there.
    constexpr std::int32_t kFirstRoundsMinutes = 3 * 60;
    std::int64_t stepsOnFirstRounds = -1;
    std::int64_t liveSteps = 0;
    std::vector<std::int32_t> statuses;
    // Set once the live game has ended: the replay's steps are its own.
    bool liveOver = false;
    settings.aroundEvent = [&liveSteps, &liveOver](ScenEvent& event, bool done) {
        if (done && !liveOver && event.GetClassID() == ScenBombardEvent::GetStaticClassID())
            ++liveSteps;
    };
    settings.afterMinute = [&](ScenScenario& scenario) {
        if (liveOver ||
            scenario.GetCurrentTime() != scenario.GetStartTime() + FPDuration::FromMinutes(kFirstRoundsMinutes))
            return;
        stepsOnFirstRounds = liveSteps;
        for (const char* name : {"1st Field Battery", "2nd Field Battery"}) {
            const ScenRealForce* battery = HeadlessSampleFindUnit(*scenario.GetDatabase(), name);
            ASSERT_NE(battery, nullptr) << name;
            statuses.push_back(battery->GetFireStatus());
        }
    };

    // The sample's sorties come by day: both planned strikes are flown in
    // the morning, and the strikes units holding their ground call come in
    // the afternoon. The base has brought the batteries more rounds by the
    // fourth hour, when they fire again. Eleven hours, to 16:00, see all of
    // that.
    constexpr std::int32_t kFireMinutes = 11 * 60;
    settings.minutes = kFireMinutes;
    // Whether a sortie over an armour company hits anything is a matter of
    // its draws: about half the seeds see both strikes miss. This seed's
    // afternoon strikes hit, so that the losses they cause are counted and
    // replayed (when the rules change the draws, another of the first seeds
    // will).
    std::int32_t targetMenAtEnd = -1;
    HeadlessGame game;
    game.SetEndInspector([&targetMenAtEnd, &liveOver](GameDocument& document, bool replay) {
        if (replay)
            return;
        liveOver = true;
        const std::vector<ScenRealForce*> targets = HeadlessPlan::FindEnemyUnits(document, "1 Anti-Tank Company");
        ASSERT_EQ(targets.size(), 1U);
        targetMenAtEnd = targets.front()->GetPersonnel();
    });
    HeadlessGame::Summary summary;
    ASSERT_TRUE(game.PlayAndReplay(settings, summary)) << summary.error;
    EXPECT_EQ(summary.verdict, HeadlessGame::Verdict::Matches);

    const HeadlessGame::FireSupport& fire = summary.live.fireSupport;
    EXPECT_GT(stepsOnFirstRounds, 0);
    EXPECT_EQ(statuses, (std::vector<std::int32_t>{ScenFireStatus::kOutOfAmmo, ScenFireStatus::kOutOfAmmo}));
    EXPECT_EQ(liveSteps, fire.bombardmentSteps) << "the steps to the third hour are counted as the summary counts";
    EXPECT_EQ(summary.strikesPlanned, 2);
    EXPECT_EQ(summary.strikesCalled, 2);
    // Both planned sorties fly; a unit holding its ground may call for
    // another on the enemy it sees.
    EXPECT_GE(fire.strikesFlown, 2);
    EXPECT_GT(fire.menLostToStrikes + fire.vehiclesLostToStrikes, 0);
    // Fire resumed after the resupply, yet a battery without rounds stands:
    // far fewer steps than one a minute for each battery.
    EXPECT_GT(fire.bombardmentSteps, stepsOnFirstRounds);
    EXPECT_LT(fire.bombardmentSteps, 2 * kFireMinutes / 4);
    ASSERT_FALSE(summary.live.sides.empty());
    EXPECT_GT(summary.live.sides.front().supplyDelivered, 0);
    EXPECT_GT(fire.menLostToBombardment, 0);
    // The shells destroy trucks, which no side's loss lines count, so
    // neither does this one: its vehicles are the armoured ones the sides
    // book to bombardment.
    std::int64_t bookedToBombardment = 0;
    for (const HeadlessGame::SideStanding& side : summary.live.sides)
        bookedToBombardment += side.vehiclesLostByCause[2];
    EXPECT_EQ(fire.vehiclesLostToBombardment, bookedToBombardment);
    EXPECT_EQ(summary.replay.fireSupport, fire);
    // The shells fell where the order aimed them, on a company of 90 men.
    EXPECT_GE(targetMenAtEnd, 0);
    EXPECT_LT(targetMenAtEnd, 90);
    for (const HeadlessGame::OrderOutcome& order : summary.orders) {
        SCOPED_TRACE(order.unit);
        EXPECT_TRUE(order.taskInGame);
        EXPECT_EQ(order.taskType, order.unit == "Brigade Supply Base" ? TaskType::kDefend : TaskType::kBombard);
    }
    const std::string text = HeadlessReport::FormatSummary(summary, 1.0);
    EXPECT_NE(text.find("Fire support:     2 of 2 planned strikes called, " + std::to_string(fire.strikesFlown) +
                        " strikes flown ("),
              std::string::npos)
        << text;
}

TEST_F(HeadlessGameTest, TheSamplePlanBecomesThePlayersTasksAndTheReplayMatches)
{
    // Every company is on the march once its staff has planned the order
    // and formed it up (half an hour in the sample).
    settings.minutes = 40;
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
    EXPECT_NE(text.find("Orders:           4 units ordered, 4 tasks in the game, 4 units moved"), std::string::npos)
        << text;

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

// The saved game after each minute of the sample game with the sample orders,
// played recorded (the checksum computed after every tick) or not.
std::vector<std::vector<char>> HeadlessGamePlayMinuteByMinute(const std::filesystem::path& folder,
                                                              const HeadlessPlan& plan, bool recorded, int minutes)
{
    std::filesystem::create_directories(folder);
    const std::filesystem::path scenario = folder / "game.tvs";
    std::filesystem::copy_file(kContentRoot / HeadlessGame::kSampleScenario, scenario);
    GameStateRecorder recorder;
    recorder.SetMessageSink([](const std::string&) {});
    GameDocument document;
    document.OpenForPlay(scenario);
    document.SetStandInSeed(5);
    if (recorded) {
        document.SetRecorder(&recorder);
        document.SetRecordingPath(folder / "game.tvr");
    }
    document.StartSinglePlayerGame(false);
    EXPECT_EQ(recorder.GetState() == GameStateRecorder::State::Recording, recorded);
    plan.Send(document);
    const std::uint32_t start = document.GetScenario()->GetCurrentTime().GetMinutes();
    std::vector<std::vector<char>> saved;
    for (int minute = 1; minute <= minutes; ++minute) {
        EXPECT_TRUE(document.RunUntil(FPDateTime::FromMinutes(start + static_cast<std::uint32_t>(minute)),
                                      std::chrono::seconds(60)));
        const std::filesystem::path save = folder / ("minute-" + std::to_string(minute) + ".tvs");
        EXPECT_TRUE(document.SaveGameAs(save));
        saved.push_back(ReadBytes(save));
        // Every new file gets a stamp of its own, from the clock: not game state.
        std::vector<char>& bytes = saved.back();
        if (bytes.size() >= offsetof(CPodFileHeader, stamp) + sizeof(std::int32_t))
            std::fill_n(bytes.begin() + offsetof(CPodFileHeader, stamp), sizeof(std::int32_t), '\0');
    }
    document.EndGame();
    return saved;
}

// Computing the checksum after every tick changes nothing in the game: the
// recorded game and the same game unrecorded save the same bytes every minute.
TEST_F(HeadlessGameTest, ARecordedGameAndTheSameGameUnrecordedStayTheSameEveryMinute)
{
    const HeadlessPlan plan = HeadlessPlan::Load(kSampleSource / "plan.json");
    constexpr int kMinutes = 12;
    const std::vector<std::vector<char>> recorded =
        HeadlessGamePlayMinuteByMinute(temp.Path() / "recorded", plan, true, kMinutes);
    const std::vector<std::vector<char>> unrecorded =
        HeadlessGamePlayMinuteByMinute(temp.Path() / "unrecorded", plan, false, kMinutes);
    ASSERT_EQ(recorded.size(), static_cast<std::size_t>(kMinutes));
    ASSERT_EQ(unrecorded.size(), recorded.size());
    for (int minute = 0; minute < kMinutes; ++minute) {
        SCOPED_TRACE(minute + 1);
        EXPECT_FALSE(recorded[static_cast<std::size_t>(minute)].empty());
        EXPECT_TRUE(recorded[static_cast<std::size_t>(minute)] == unrecorded[static_cast<std::size_t>(minute)]);
    }
    // The game moves: the minutes are not all alike.
    EXPECT_FALSE(recorded.front() == recorded.back());
}

struct HeadlessGamePlace
{
    double x = 0;
    double y = 0;
};

// Where a route crosses the river line: the crossing points of its legs.
std::vector<HeadlessGamePlace> HeadlessGameRiverCrossings(const std::vector<FPPoint<std::int32_t>>& route)
{
    // The sample map's river, north to south.
    const std::vector<HeadlessGamePlace> river{{5200, 0},    {5050, 1500}, {4850, 3000}, {4800, 4000},
                                             {4950, 5200}, {5100, 6500}, {4950, 8000}};
    std::vector<HeadlessGamePlace> crossings;
    for (std::size_t i = 1; i < route.size(); ++i) {
        const HeadlessGamePlace a{double(route[i - 1].x), double(route[i - 1].y)};
        const HeadlessGamePlace b{double(route[i].x), double(route[i].y)};
        for (std::size_t j = 1; j < river.size(); ++j) {
            const HeadlessGamePlace c = river[j - 1];
            const HeadlessGamePlace d = river[j];
            const double denominator = (b.x - a.x) * (d.y - c.y) - (b.y - a.y) * (d.x - c.x);
            if (denominator == 0)
                continue;
            const double t = ((c.x - a.x) * (d.y - c.y) - (c.y - a.y) * (d.x - c.x)) / denominator;
            const double u = ((c.x - a.x) * (b.y - a.y) - (c.y - a.y) * (b.x - a.x)) / denominator;
            if (t >= 0 && t <= 1 && u >= 0 && u <= 1)
                crossings.push_back({a.x + t * (b.x - a.x), a.y + t * (b.y - a.y)});
        }
    }
    return crossings;
}

// The sample without its weather, live and replayed: a clear day from the
// first minute. The march times of the tests that use it are full
// daylight's; the sample's own day begins in the dawn before its 06:00
// sunrise, which slows the companies' first hour.
void HeadlessGameClearSky(GameDocument& document)
{
    ScenScenario* scenario = document.GetScenario();
    ASSERT_NE(scenario, nullptr);
    scenario->GetWeatherRegions().clear();
    scenario->GetWeatherRegion() = nullptr;
}

TEST_F(HeadlessGameTest, TheOrderedUnitsMoveAlongTheirRoutesAndCrossTheRiverWhereThePlanSendsThem)
{
    // The defenders stand where the scenario puts them: the marches are the
    // story, which the defenders' missions at the bridge and the ford would
    // meet head on there.
    settings.scenario = HeadlessSampleWithoutSideTasks(settings.scenario, temp.Path());
    ASSERT_FALSE(settings.scenario.empty());
    settings.beforeStart = HeadlessGameClearSky;
    // Each company's staff plans the order once it has come down and forms
    // the company up for the march (half an hour or a little more in the
    // sample); some minutes later every company is on its way, and the first
    // to come under fire from over the river soon after may give ground.
    settings.minutes = 40;
    settings.plan = HeadlessPlan::Load(kSampleSource / "plan.json");
    // The route each company's staff gave its march, taken when the march
    // began: a route replanned under fire later starts where the unit stood.
    std::map<std::string, std::vector<FPPoint<std::int32_t>>> planned;
    settings.afterMinute = [&planned](ScenScenario& scenario) {
        for (const CPodIDPtr<ScenSide>& sideEntry : scenario.GetSides())
            if (ScenSide* side = sideEntry.Get())
                for (const CPodIDPtr<ScenRealForce>& entry : side->GetForces()) {
                    const ScenRealForce* unit = entry.Get();
                    const ScenTask* task = unit != nullptr ? unit->GetTask() : nullptr;
                    if (task == nullptr || task->GetType() != TaskType::kMove || task->GetRoutePoints().size() < 2 ||
                        planned.count(unit->GetName()) != 0)
                        continue;
                    planned[unit->GetName()].assign(task->GetRoutePoints().begin(), task->GetRoutePoints().end());
                }
    };
    HeadlessGame::Summary summary;
    ASSERT_TRUE(HeadlessGame().PlayAndReplay(settings, summary)) << summary.error;
    EXPECT_TRUE(summary.replayMatched) << "every tick's checksum replays";
    EXPECT_FALSE(summary.mismatch);

    // The road bridge at Vellin and the ford to the south, on the sample map.
    const HeadlessGamePlace bridge{4800, 4000};
    const HeadlessGamePlace ford{5100, 6500};
    struct Case
    {
        const char* unit;
        HeadlessGamePlace crossing;
    } const cases[] = {
        {"1st Tank Company", bridge},
        {"B Company", bridge},
        {"D Company", bridge},
        {"F Company", ford},
    };
    ASSERT_EQ(summary.orders.size(), std::size(cases));
    for (std::size_t i = 0; i < summary.orders.size(); ++i) {
        const HeadlessGame::OrderOutcome& order = summary.orders[i];
        SCOPED_TRACE(order.unit);
        ASSERT_EQ(order.unit, cases[i].unit);
        const std::vector<FPPoint<std::int32_t>>& route = planned[order.unit];
        ASSERT_GE(route.size(), 2U) << "its staff gave it a march";
        const FPPoint<std::int32_t> last = settings.plan->GetOrders()[i].waypoints.back();
        EXPECT_LT(order.to.DistanceTo(last), order.from.DistanceTo(last)) << "closer to where it was sent";
        // At least a few minutes of a company's 25 m a minute on foot.
        EXPECT_GE(order.from.DistanceTo(order.to), 4 * 25) << "on its way";
        EXPECT_GT(route.back().DistanceTo(order.to), 100) << "not there yet";
        // A step may end between two points of the route, one cell apart.
        std::int32_t offRoute = 99999;
        for (const FPPoint<std::int32_t>& point : route)
            offRoute = std::min(offRoute, point.DistanceTo(order.to));
        EXPECT_LE(offRoute, 142) << "it stands on its route";
        EXPECT_EQ(route.front(), order.from);
        EXPECT_LE(route.back().DistanceTo(last), 100) << "the route ends at the last waypoint";
        const std::vector<HeadlessGamePlace> crossings = HeadlessGameRiverCrossings(route);
        ASSERT_FALSE(crossings.empty()) << "every order sends its unit across the river";
        for (const HeadlessGamePlace& crossing : crossings) {
            const double metres = std::hypot(crossing.x - cases[i].crossing.x, crossing.y - cases[i].crossing.y);
            EXPECT_LE(metres, 250.0) << "crosses at " << crossing.x << ", " << crossing.y;
        }
    }
}

TEST_F(HeadlessGameTest, UnitsThatComeInSightOfTheEnemyFireAtIt)
{
    // The plan's companies cross the river toward the enemy's positions:
    // once the sides see each other the units in reach open fire, and the
    // replay fires the same shots.
    settings.minutes = 220;
    settings.plan = HeadlessPlan::Load(kSampleSource / "plan.json");
    HeadlessGame::Summary summary;
    ASSERT_TRUE(HeadlessGame().PlayAndReplay(settings, summary)) << summary.error;
    EXPECT_TRUE(summary.replayMatched);
    EXPECT_GT(summary.live.fighting.fireSteps, 0);
    EXPECT_EQ(summary.replay.fighting, summary.live.fighting);
    std::int32_t menLost = 0;
    for (const HeadlessGame::SideStanding& side : summary.live.sides)
        menLost += side.menLost;
    EXPECT_GT(menLost, 0) << "the fire hit someone";
    EXPECT_NE(HeadlessReport::FormatSummary(summary, 1.0).find("Fighting:         " +
                                                          std::to_string(summary.live.fighting.fireSteps) +
                                                          " fire steps"),
              std::string::npos);

    // Before the orders have brought anyone in sight nobody fires.
    settings.minutes = 10;
    HeadlessGame::Summary early;
    ASSERT_TRUE(HeadlessGame().PlayAndReplay(settings, early)) << early.error;
    EXPECT_EQ(early.live.fighting.fireSteps, 0);
}

TEST_F(HeadlessGameTest, UnitsThatArriveStandAtTheirLastWaypointAndDigIn)
{
    // The sample plan's orders, each to its first waypoint only: short of
    // the enemy, whose fire would stop the companies short of the town. On
    // foot they make 25 m a minute over open ground (3 km/h at half pace),
    // the tanks 5 km/h, after the quarter of an hour the orders take to come
    // down and the quarter of an hour each company forms up. F Company, the
    // last in, arrives before two hours are out; low in morale, it falls back
    // from its ground once the enemy comes near, so the game ends while all
    // four still stand where they were sent. The defenders stand where the
    // scenario puts them: their headquarters' missions at the river would
    // send units onto the ford F Company is sent to.
    settings.scenario = HeadlessSampleWithoutSideTasks(settings.scenario, temp.Path());
    ASSERT_FALSE(settings.scenario.empty());
    // The day's draws decide the story's details; when the rules (or the
    // sample) change what they decide, the story is looked for again among
    // the first seeds: seed 2 holds it.
    settings.seed = 2;
    settings.minutes = 160;
    settings.plan = HeadlessPlan::Parse(R"({ "orders": [
        { "unit": "1st Tank Company", "task": "Move", "waypoints": [[2500, 4000]] },
        { "unit": "B Company", "task": "Move", "waypoints": [[4500, 4000]] },
        { "unit": "D Company", "task": "Move", "waypoints": [[4600, 4000]] },
        { "unit": "F Company", "task": "Move", "waypoints": [[4900, 6500]] } ] })",
                                        "short-plan.json");
    HeadlessGame::Summary summary;
    ASSERT_TRUE(HeadlessGame().PlayAndReplay(settings, summary)) << summary.error;
    EXPECT_TRUE(summary.replayMatched);
    ASSERT_EQ(summary.orders.size(), settings.plan->GetOrders().size());
    for (std::size_t i = 0; i < summary.orders.size(); ++i) {
        const HeadlessGame::OrderOutcome& order = summary.orders[i];
        SCOPED_TRACE(order.unit);
        const FPPoint<std::int32_t> last = settings.plan->GetOrders()[i].waypoints.back();
        EXPECT_EQ(order.to, last);
        EXPECT_TRUE(order.route.empty()) << "done with its route";
        EXPECT_GE(order.deployment, kScenDeploymentTakingCover);
    }
}

TEST_F(HeadlessGameTest, AUnitOrderedToDefendWhereItStandsDigsIn)
{
    settings.minutes = 60;
    settings.plan = HeadlessPlan::Parse(
        R"({"orders": [{"unit": "A Company", "task": "Defend", "waypoints": [[3800, 2600]]}]})", "plan.json");
    HeadlessGame::Summary summary;
    ASSERT_TRUE(HeadlessGame().PlayAndReplay(settings, summary)) << summary.error;
    EXPECT_TRUE(summary.replayMatched);
    ASSERT_EQ(summary.orders.size(), 1U);
    EXPECT_EQ(summary.orders[0].taskType, TaskType::kDefend);
    EXPECT_EQ(summary.orders[0].to, summary.orders[0].from);
    EXPECT_GE(summary.orders[0].deployment, kScenDeploymentDeployed);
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
        // A unit of the other side is named as such.
        {R"({"unit": "Varn Regiment HQ", "task": "Move", "waypoints": [[100, 100]]})",
         "plan.json: orders[0].unit: \"Varn Regiment HQ\" is a unit of the other side: the plan orders the human "
         "side's"},
        {R"({"unit": "A Company", "task": "Move", "waypoints": [[100, 100], [10001, 100]]})",
         "plan.json: orders[0].waypoints[1]: off the map of 10000 x 8000 m"},
        // Targets are units of the other side on the map.
        {R"({"unit": "1st Field Battery", "task": "Bombard", "target": "B Company"})",
         "plan.json: orders[0].target: the other side has no unit named \"B Company\" on the map"},
        {R"({"unit": "1st Field Battery", "task": "Bombard", "target": "9 Grenadier Company"})",
         "plan.json: orders[0].target: the other side has no unit named \"9 Grenadier Company\" on the map"},
        {R"({"unit": "1st Field Battery", "task": "Bombard", "target": "1 Gun Battery"}],
            "strikes": [{"target": "Z Company"})",
         "plan.json: strikes[0].target: the other side has no unit named \"Z Company\" on the map"},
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

TEST_F(HeadlessGameTest, TheSamplePlansOrdersReachTheNetworkAsADecodedSendOrdersAction)
{
    settings.plan = HeadlessPlan::Load(kSampleSource / "plan.json");
    // The game opens its scenario for writing: play a copy, never the content.
    const std::filesystem::path scenario = temp.Path() / "sample.tvs";
    ASSERT_TRUE(std::filesystem::copy_file(settings.scenario, scenario));
    GameDocument document;
    document.OpenForPlay(scenario);
    document.SetStandInSeed(settings.seed);
    document.StartSinglePlayerGame(false);
    // As under an open game window, the paused game leaves the actions queued.
    document.GetEventThread()->SetGameWindowOpen(true);
    ASSERT_TRUE(document.IsPaused());

    const std::vector<std::int32_t> numbers = settings.plan->Send(document);
    GNNetwork* network = GetCurrentNetwork();
    ASSERT_NE(network, nullptr);
    ASSERT_EQ(network->GetPendingCount(), 1U);
    CPtr<GNAction> action = network->TakeNextAction();
    auto* orders = dynamic_cast<GNSendOrdersAction*>(action.Get());
    ASSERT_NE(orders, nullptr);
    EXPECT_EQ(orders->GetPlayer(), static_cast<CPodPersistent*>(document.GetPlayer()));

    // The plan is read from the action's bytes where the game's units may be read.
    const std::lock_guard lock(document.GetEventThread()->GetStateLock());
    const std::unique_ptr<GNPlanPayload> decoded = orders->ReadPlan();
    auto* plan = dynamic_cast<GNPlan*>(decoded.get());
    ASSERT_NE(plan, nullptr);
    const std::vector<std::unique_ptr<GameTask>>& sent = document.GetGamePlan().GetTasks();
    ASSERT_EQ(numbers.size(), settings.plan->GetOrders().size());
    ASSERT_EQ(plan->GetTasks().size(), numbers.size());
    ASSERT_EQ(sent.size(), numbers.size());
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        const HeadlessPlan::Order& order = settings.plan->GetOrders()[i];
        SCOPED_TRACE(order.unit);
        const GameTask& decoded = *plan->GetTasks()[i];
        // A copy read from the action's bytes, not the document's own task.
        EXPECT_NE(&decoded, sent[i].get());
        EXPECT_EQ(decoded.GetNumber(), numbers[i]);
        EXPECT_EQ(decoded.GetNumber(), sent[i]->GetNumber());
        EXPECT_EQ(decoded.GetType(), order.taskType);
        EXPECT_EQ(decoded.GetForce(), HeadlessPlan::FindUnits(document, order.unit).front());
        ASSERT_EQ(decoded.GetWaypointCount(), sent[i]->GetWaypointCount());
        for (std::int32_t point = 0; point < decoded.GetWaypointCount(); ++point)
            EXPECT_EQ(decoded.GetWaypoint(point), sent[i]->GetWaypoint(point));
        EXPECT_EQ(decoded.GetStartTime(), sent[i]->GetStartTime());
        EXPECT_EQ(decoded.GetEndTime(), sent[i]->GetEndTime());
    }
}

TEST_F(HeadlessGameTest, TheSampleGameOnTheNetworkComputesTickForTickWhatItComputesOnTheStandIn)
{
    settings.plan = HeadlessPlan::Load(kSampleSource / "plan.json");
    HeadlessGame::Summary throughNetwork;
    ASSERT_TRUE(HeadlessGame().PlayAndReplay(settings, throughNetwork)) << throughNetwork.error;
    EXPECT_TRUE(throughNetwork.replayMatched);
    EXPECT_FALSE(throughNetwork.mismatch);
    for (const HeadlessGame::OrderOutcome& order : throughNetwork.orders)
        EXPECT_TRUE(order.taskInGame) << order.unit;

    // The recording is headed by the game settings, which the network reads
    // back with the seed; its one action is the send-orders action.
    HeadlessGameTestRecords networkRecords;
    {
        GameDocument document;
        GNSinglePlayerGameLink codec(document, 0, true);
        networkRecords = HeadlessGameTestReadRecording(settings.recording, codec);
        EXPECT_EQ(codec.GetRandomSeed(), settings.seed);
        EXPECT_FALSE(codec.GetNetwork().IsSavedGame());
    }
    ASSERT_TRUE(networkRecords.complete);
    ASSERT_EQ(networkRecords.actions.size(), 1U);
    const std::vector<std::uint8_t> frame = {static_cast<std::uint8_t>(GNSendOrdersAction::kClassID), 0, 0, 0,
                                             0xFF, 0xCA, 0xED, 0xFE};
    const std::vector<std::uint8_t>& recorded = networkRecords.actions[0];
    ASSERT_GE(recorded.size(), frame.size());
    EXPECT_EQ(std::vector<std::uint8_t>(recorded.begin(), recorded.begin() + 8), frame);

    GameDocument::SetSinglePlayerOutletMaker({});
    settings.recording = temp.Path() / "stand-in.tvr";
    HeadlessGame::Summary throughStandIn;
    ASSERT_TRUE(HeadlessGame().PlayAndReplay(settings, throughStandIn)) << throughStandIn.error;
    EXPECT_TRUE(throughStandIn.replayMatched);
    GameStandInNetwork standIn;
    const HeadlessGameTestRecords standInRecords = HeadlessGameTestReadRecording(settings.recording, standIn);
    ASSERT_TRUE(standInRecords.complete);
    EXPECT_EQ(standIn.GetRandomSeed(), settings.seed);
    EXPECT_EQ(standInRecords.actions.size(), 1U);

    EXPECT_EQ(throughNetwork.live.ticksRun, throughStandIn.live.ticksRun);
    EXPECT_EQ(throughNetwork.live.finalChecksum, throughStandIn.live.finalChecksum);
    ASSERT_EQ(networkRecords.checksums.size(), static_cast<std::size_t>(throughNetwork.live.ticksRun) + 1);
    EXPECT_EQ(networkRecords.checksums, standInRecords.checksums);
}
} // namespace

// Each side's control grid, by side name.
using HeadlessGameGrids = std::map<std::string, std::vector<unsigned char>>;

HeadlessGameGrids HeadlessGameReadGrids(GameDocument& document)
{
    HeadlessGameGrids grids;
    for (const CPodIDPtr<ScenSide>& entry : document.GetScenario()->GetSides())
        if (const ScenSide* side = entry.Get())
            grids[side->GetName()].assign(side->GetControlGrid().begin(), side->GetControlGrid().end());
    return grids;
}

TEST_F(HeadlessGameTest, TheBridgeIsHeldOnceTheOrderedUnitsHaveCrossedAndBothGridsSurviveASaveAndTheReplay)
{
    // The grid is refreshed once more than ten minutes have passed since the
    // last refresh (11, 22, ... minutes into the game). The sample's orders
    // take a quarter of an hour or a little more to come down, each company's
    // staff plans its march and forms it up, and each unit moves in the
    // formation its task's doctrine chose for it rather than in column. A
    // march halts when it sees a threat ahead, so the anti-tank guns and the
    // grenadiers at the bridge's far end are elsewhere from the start. The
    // company forms up for a quarter of an hour before it sets off, so by the
    // refresh at 110 minutes the 1st Tank Company, sent onto the bridge's east
    // end instead of beyond, stands there, having crossed the bridge's
    // westmost cell on its way.
    // The defenders stand where the scenario (and the seam) puts them: the
    // crossing is the story, which the defenders' missions at the bridge
    // would contest.
    settings.scenario = HeadlessSampleWithoutSideTasks(settings.scenario, temp.Path());
    ASSERT_FALSE(settings.scenario.empty());
    // The day's draws decide the story's details; when the rules (or the
    // sample) change what they decide, the story is looked for again among
    // the first seeds: seed 1 holds it (in seed 2's game the westmost cell
    // is still held at the refresh).
    settings.seed = 1;
    settings.minutes = 111;
    settings.beforeStart = [](GameDocument& document) {
        HeadlessGameClearSky(document);
        HeadlessPlaceUnits(document.GetScenarioDatabase(), {"1 Anti-Tank Company", "3 Grenadier Company"},
                           FPPoint<std::int32_t>(9000, 3600), FPPoint<std::int32_t>(0, 400));
    };
    settings.plan = HeadlessPlan::Parse(
        R"({"orders": [
            {"unit": "1st Tank Company", "task": "Move", "waypoints": [[2500, 4000], [4650, 4000], [4900, 4000]]},
            {"unit": "B Company", "task": "Move", "waypoints": [[4500, 4000], [5300, 4000], [6000, 3700]]},
            {"unit": "D Company", "task": "Move", "waypoints": [[4600, 4000], [5400, 4100], [6000, 4400]]},
            {"unit": "F Company", "task": "Move", "waypoints": [[4900, 6500], [5600, 6400], [6300, 6200]]}]})",
        "plan.json");
    const std::filesystem::path saved = temp.Path() / "crossed.tvs";
    HeadlessGameGrids live;
    HeadlessGameGrids replayed;
    std::vector<std::int32_t> blockCells;
    std::vector<std::int32_t> bridgeCells;
    std::vector<std::int32_t> otherBridgeCells;
    HeadlessGame game;
    game.SetEndInspector([&](GameDocument& document, bool replay) {
        if (replay) {
            replayed = HeadlessGameReadGrids(document);
            return;
        }
        live = HeadlessGameReadGrids(document);
        // The block of cells round the bridge's east end, and the cells the
        // bridge itself spans (4650 to 4950 m east, at 4000 m north).
        for (std::int32_t row = 39; row <= 41; ++row)
            for (std::int32_t column = 47; column <= 49; ++column)
                blockCells.push_back(document.GetSide()->GetControlCellValue(column, row));
        for (std::int32_t column = 46; column <= 49; ++column)
            bridgeCells.push_back(document.GetSide()->GetControlCellValue(column, 40));
        for (const CPodIDPtr<ScenSide>& entry : document.GetScenario()->GetSides())
            if (const ScenSide* side = entry.Get(); side != nullptr && side != document.GetSide())
                for (std::int32_t column = 46; column <= 49; ++column)
                    otherBridgeCells.push_back(side->GetControlCellValue(column, 40));
        ASSERT_TRUE(document.SaveGameAs(saved));
    });
    HeadlessGame::Summary summary;
    ASSERT_TRUE(game.PlayAndReplay(settings, summary)) << summary.error;
    EXPECT_TRUE(summary.replayMatched);

    // The bridge within the tanks' reach is held now; its westmost cell,
    // which the tanks have left behind, was held earlier. The known
    // grenadier company north-east of the bridge reaches the block's
    // north-east corner with its fire, so that cell is contested; the rest of
    // the block is held now, and none of it is the enemy's.
    const std::vector<std::int32_t> bridgeHeld = {ScenSide::kControlHeldEarlier, ScenSide::kControlHeldNow,
                                                  ScenSide::kControlHeldNow, ScenSide::kControlHeldNow};
    EXPECT_EQ(bridgeCells, bridgeHeld);
    // The other side's units by the bridge have seen the tanks cross, so its
    // grid has the whole bridge in enemy hands.
    const std::vector<std::int32_t> bridgeLost(4, ScenSide::kControlEnemyNow);
    EXPECT_EQ(otherBridgeCells, bridgeLost);
    // Rows 39 to 41, columns 47 to 49.
    const std::vector<std::int32_t> blockHeld = {
        ScenSide::kControlHeldNow, ScenSide::kControlHeldNow, ScenSide::kControlContested,
        ScenSide::kControlHeldNow, ScenSide::kControlHeldNow, ScenSide::kControlHeldNow,
        ScenSide::kControlHeldNow, ScenSide::kControlHeldNow, ScenSide::kControlHeldNow};
    EXPECT_EQ(blockCells, blockHeld);
    ASSERT_EQ(live.size(), 2U);
    EXPECT_EQ(replayed, live) << "the replay refreshes both grids as the game did";
    GameDocument reopened;
    reopened.OpenForPlay(saved);
    EXPECT_EQ(HeadlessGameReadGrids(reopened), live) << "a saved game keeps both grids";
    EXPECT_NE(live.begin()->second, std::next(live.begin())->second) << "each side sees the ground its own way";
}

namespace
{
// The lost unit of the game below, and when it goes.
constexpr const char* kLostUnitName = "B Company";
constexpr std::int32_t kLostUnitMinute = 10;

// The person playing the game; the document names it only once the game runs.
ScenHumanPlayer* HeadlessGameTestFindHuman(CPodDatabase& database)
{
    for (const auto& [objectID, entry] : database.GetClassIndex(ScenHumanPlayer::GetStaticClassID()))
        if (auto* player = dynamic_cast<ScenHumanPlayer*>(database.GetObject(ScenHumanPlayer::GetStaticClassID(), objectID)))
            return player;
    return nullptr;
}

// What in the game still names the unit: a group that holds it under a head
// still in play, an event about it, a task of a plan carried out by it, a
// report about it.
std::vector<std::string> HeadlessGameTestReferencesTo(CPodDatabase& database, ScenRealForce& unit,
                                                       const ScenHumanPlayer* player)
{
    std::vector<std::string> found;
    const std::int32_t unitID = unit.GetObjectID();
    for (std::int32_t classID = CPodClassRegistry::kMinClassID; classID <= CPodClassRegistry::kMaxClassID; ++classID) {
        std::vector<std::int32_t> ids;
        for (const auto& [objectID, entry] : database.GetClassIndex(classID))
            ids.push_back(objectID);
        for (const std::int32_t objectID : ids) {
            CPodPersistent* object = database.GetObject(classID, objectID);
            const std::string where = std::to_string(classID) + "/" + std::to_string(objectID);
            if (const auto* group = dynamic_cast<const ScenForceGroup*>(object); group != nullptr &&
                group->ContainsForce(&unit)) {
                const ScenRealForce* head = group->GetHead();
                if (head == nullptr || (head->GetStatus() != kScenForceDestroyed && head->GetStatus() != kScenForceInactive))
                    found.push_back("group " + where);
            }
            if (const auto* event = dynamic_cast<const ScenEvent*>(object)) {
                const ScenEvent::TaskLinks links = event->GetTaskLinks();
                const auto* bound = dynamic_cast<const ScenUnitBoundEvent*>(event);
                const auto* orders = dynamic_cast<const ScenReceiveOrdersEvent*>(event);
                if (links.taskForceID == unitID || links.unitAheadID == unitID ||
                    (bound != nullptr && bound->GetForce() == &unit) ||
                    (orders != nullptr && (orders->GetRecipient() == &unit || orders->GetSender() == &unit)))
                    found.push_back("event " + where);
            }
            if (const auto* plan = dynamic_cast<const ScenMissionPlan*>(object))
                for (const CPodIDPtr<ScenTask>& task : plan->GetPlanTasks())
                    if (task.Get() != nullptr && task->GetForce() == &unit)
                        found.push_back("mission plan " + where);
        }
    }
    if (player != nullptr) {
        for (std::int32_t i = 0; i < player->GetReports().GetCount(); ++i)
            if (const ScenReport* report = player->GetReports().GetReport(i); report && report->GetSubject() == &unit)
                found.push_back("report " + std::to_string(i));
        if (const ScenPlayerPlan* plan = player->GetPlayerPlan()) {
            for (const CPodIDPtr<ScenTask>& task : plan->GetTasks())
                if (task.Get() != nullptr && task->GetForce() == &unit)
                    found.push_back("player's order " + std::to_string(task->GetObjectID()));
            for (const CPodIDPtr<ScenTask>& task : plan->GetCurrentOrders())
                if (task.Get() != nullptr && task->GetForce() == &unit)
                    found.push_back("player's current order " + std::to_string(task->GetObjectID()));
            for (const CPodIDPtr<ScenRealForce>& ordered : plan->GetOrderedForces())
                if (ordered == &unit)
                    found.push_back("player's ordered unit");
        }
    }
    if (!unit.GetEvents().empty() || unit.GetCurrentEvent() != nullptr)
        found.push_back("the unit's own events");
    return found;
}

// A unit ordered to move is destroyed through the minute seam while it goes:
// nothing in the game names it afterwards, the game saves and loads again
// with the unit destroyed, and the replay (which loses the unit at the same
// minute) matches.
TEST_F(HeadlessGameTest, AUnitLostMidGameLeavesNoTraceAndTheGameSavesAndReplays)
{
    settings.plan = HeadlessPlan::Load(kSampleSource / "plan.json");
    const std::filesystem::path saved = temp.Path() / "data" / "lost.tvg";
    std::int32_t losses = 0;
    settings.afterMinute = [&losses](ScenScenario& scenario) {
        if (scenario.GetCurrentTime() != scenario.GetStartTime() + FPDuration::FromMinutes(kLostUnitMinute))
            return;
        if (ScenRealForce* unit = HeadlessSampleFindUnit(*scenario.GetDatabase(), kLostUnitName)) {
            unit->Destroy(kScenRemovalKilled);
            ++losses;
        }
    };
    std::vector<std::string> references = {"not checked"};
    bool savedOk = false;
    settings.afterLivePass = [&](GameDocument& document) {
        ScenRealForce* unit = HeadlessSampleFindUnit(document.GetScenarioDatabase(), kLostUnitName);
        ASSERT_NE(unit, nullptr);
        EXPECT_EQ(unit->GetStatus(), kScenForceDestroyed);
        references = HeadlessGameTestReferencesTo(document.GetScenarioDatabase(), *unit, document.GetPlayer());
        savedOk = document.SaveGameAs(saved);
    };
    HeadlessGame::Summary summary;
    ASSERT_TRUE(HeadlessGame().PlayAndReplay(settings, summary)) << summary.error;
    EXPECT_EQ(losses, 2);
    EXPECT_TRUE(references.empty()) << references.front();
    EXPECT_TRUE(summary.replayMatched);
    EXPECT_FALSE(summary.mismatch);
    ASSERT_TRUE(savedOk);

    GameDocument resumed;
    resumed.OpenForPlay(saved);
    ScenRealForce* unit = HeadlessSampleFindUnit(resumed.GetScenarioDatabase(), kLostUnitName);
    ASSERT_NE(unit, nullptr);
    EXPECT_EQ(unit->GetStatus(), kScenForceDestroyed);
    EXPECT_EQ(unit->GetRemovalReason(), kScenRemovalKilled);
    const ScenHumanPlayer* player = HeadlessGameTestFindHuman(resumed.GetScenarioDatabase());
    ASSERT_NE(player, nullptr);
    EXPECT_TRUE(HeadlessGameTestReferencesTo(resumed.GetScenarioDatabase(), *unit, player).empty());
    // The other three orders came back with the game.
    EXPECT_EQ(player->GetPlayerPlan()->GetTasks().GetSize(), 3);
}
} // namespace

namespace
{
// What the sides' current influence maps held after one minute step.
struct HeadlessInfluenceMinute
{
    std::uint32_t minute = 0;
    // Per side: cells where own units stand (layer 6), where known enemies
    // stand (layer 16).
    std::vector<std::int32_t> ownCells;
    std::vector<std::int32_t> enemyCells;
    // The human side's layer 16 at its known enemies on the map, and at a
    // cell more than 3 km from every one of them (-1 when the map has none).
    std::vector<std::int32_t> humanNearEnemy;
    std::int32_t humanFarFromEnemies = -1;
};

std::int32_t HeadlessCountPresent(const ScenSideIntel& intel, int layer)
{
    const std::uint16_t* values = intel.GetLayer(layer);
    return values == nullptr ? 0
                             : static_cast<std::int32_t>(
                                   std::count_if(values, values + intel.GetCellCount(),
                                                 [](std::uint16_t value) { return value != 0; }));
}

HeadlessInfluenceMinute HeadlessReadInfluence(const ScenScenario& scenario)
{
    HeadlessInfluenceMinute minute;
    minute.minute = scenario.GetCurrentTime().GetMinutes();
    for (CPodObjectIterator<ScenSide> it(scenario.GetDatabase()); !it.AtEnd(); it.Next()) {
        ScenSide* side = it.Current();
        const ScenSideIntel& intel = side->GetSideIntel();
        minute.ownCells.push_back(HeadlessCountPresent(intel, ScenSideIntel::kOwnUnitLayer));
        minute.enemyCells.push_back(HeadlessCountPresent(intel, ScenSideIntel::kKnownEnemyLayer));
        bool human = false;
        for (CPodObjectIterator<ScenHumanPlayer> players(scenario.GetDatabase()); !players.AtEnd(); players.Next())
            if (const ScenCommand* command = players.Current()->GetCommand())
                human = human || command->GetSide() == side;
        if (!human)
            continue;
        std::vector<FPPoint<std::int32_t>> seen;
        for (const CPodIDPtr<ScenIntelEnemyForce>& entry : side->GetKnownEnemies())
            if (const ScenIntelEnemyForce* picture = entry.Get(); picture != nullptr && picture->IsOnMap()) {
                seen.push_back(picture->GetLocation());
                minute.humanNearEnemy.push_back(
                    intel.GetLayer16SumNear(GridLoc(picture->GetLocation()), 0));
            }
        for (std::int32_t index = 0; index < intel.GetCellCount(); ++index) {
            const FPPoint<std::int32_t> centre = intel.GetCellOfIndex(index).GetCentre();
            if (std::all_of(seen.begin(), seen.end(),
                            [&centre](const FPPoint<std::int32_t>& at) { return at.IsFartherThan(centre, 3000); })) {
                minute.humanFarFromEnemies = intel.GetLayer16SumNear(intel.GetCellOfIndex(index), 0);
                break;
            }
        }
    }
    return minute;
}
} // namespace

TEST_F(HeadlessGameTest, BothSidesInfluenceMapsFillEveryMinuteAndTheReplayMatches)
{
    settings.minutes = 12;
    settings.plan = HeadlessPlan::Load(kSampleSource / "plan.json");
    std::mutex mutex;
    std::vector<HeadlessInfluenceMinute> minutes;
    // Read on the simulation thread inside each minute step, once every side
    // has made the minute's picture current.
    ScenScenario::SetStepTrace([&](std::string_view step, std::int32_t sideIndex) {
        if (step != "UpdateVictoryMeter" || sideIndex != 0)
            return;
        if (const ScenScenario* scenario = ScenScenario::GetCurrentScenario()) {
            HeadlessInfluenceMinute minute = HeadlessReadInfluence(*scenario);
            const std::lock_guard lock(mutex);
            minutes.push_back(std::move(minute));
        }
    });
    HeadlessGame::Summary summary;
    const bool played = HeadlessGame().PlayAndReplay(settings, summary);
    ScenScenario::SetStepTrace({});
    ASSERT_TRUE(played) << summary.error;
    EXPECT_TRUE(summary.replayMatched) << "filling the maps computes the same on the replay";

    // The live pass and the replay each step every minute.
    const std::lock_guard lock(mutex);
    ASSERT_GE(minutes.size(), 2U * 12U);
    for (const HeadlessInfluenceMinute& minute : minutes) {
        SCOPED_TRACE(minute.minute);
        ASSERT_EQ(minute.ownCells.size(), 2U);
        for (std::size_t side = 0; side < 2; ++side) {
            EXPECT_GT(minute.ownCells[side], 0) << "side " << side << " sees its own units";
            EXPECT_GT(minute.enemyCells[side], 0) << "side " << side << " sees the enemy it knows of";
        }
        ASSERT_FALSE(minute.humanNearEnemy.empty());
        for (std::int32_t value : minute.humanNearEnemy)
            EXPECT_GT(value, 0) << "a known enemy marks its own cell";
        EXPECT_EQ(minute.humanFarFromEnemies, 0) << "nothing is known far from every enemy";
    }
}

namespace
{
// Plays and replays the game the settings name, comparing after every minute
// of both the checksum the scenario database keeps between ticks with the one
// worked out afresh.
void ExpectKeptChecksumAfreshEveryMinute(HeadlessGame::Settings& settings)
{
    std::atomic<int> compared{0};
    std::atomic<int> differed{0};
    settings.afterMinute = [&](ScenScenario& scenario) {
        CPodDatabase& database = *scenario.GetDatabase();
        if (ComputeGameStateChecksum(database) != ComputeGameStateChecksumAfresh(database))
            ++differed;
        ++compared;
    };
    HeadlessGame::Summary summary;
    ASSERT_TRUE(HeadlessGame().PlayAndReplay(settings, summary)) << summary.error;
    EXPECT_TRUE(summary.replayMatched);
    EXPECT_EQ(compared.load(), 2 * settings.minutes.value_or(0));
    EXPECT_EQ(differed.load(), 0);
}
} // namespace

// The sample game played on its plan (orders, routes, moves, arrivals,
// digging in) and its replay from the recording.
TEST_F(HeadlessGameTest, TheKeptChecksumIsTheOneWorkedOutAfreshEveryMinuteOfPlayAndReplay)
{
    settings.minutes = 150;
    settings.plan = HeadlessPlan::Load(kSampleSource / "plan.json");
    ExpectKeptChecksumAfreshEveryMinute(settings);
}

// The sample battle, both sides given their orders: units fight, rest, take
// and lose events and plans, bases draw supplies, while most units' kept link
// terms stand from one tick to the next.
TEST_F(HeadlessGameTest, TheKeptChecksumIsTheOneWorkedOutAfreshEveryMinuteOfTheBattle)
{
    settings.minutes = 240;
    settings.plan = HeadlessPlan::Load(kSampleSource / "battle.json");
    settings.computerPlan = HeadlessPlan::Load(kSampleSource / "computer-plan.json");
    ExpectKeptChecksumAfreshEveryMinute(settings);
}

TEST_F(HeadlessGameTest, TheHumanSideScoresTimeOnTheGroundItHoldsAndTheSummaryShowsEachSidesStanding)
{
    settings.minutes = 30;
    settings.plan = HeadlessPlan::Load(kSampleSource / "plan.json");
    std::int32_t liveTimePoints = -1;
    std::int32_t replayedTimePoints = -2;
    std::uint32_t minutesHeld = 0;
    HeadlessGame game;
    game.SetEndInspector([&](GameDocument& document, bool replay) {
        // The headquarters stays where it started, on the objective it keeps.
        const ScenSide* side = document.GetSide();
        ASSERT_NE(side, nullptr);
        std::int32_t points = 0;
        for (const CPodIDPtr<ScenVictoryCondition>& entry : const_cast<ScenSide*>(side)->GetVictoryConditions()) {
            ScenVictoryCondition* condition = entry.Get();
            if (condition != nullptr && !condition->GetObjective().IsNull()) {
                points += condition->GetTimePointsScored();
                if (!replay)
                    minutesHeld = condition->GetTimeHeld().GetMinutes();
            }
        }
        (replay ? replayedTimePoints : liveTimePoints) = points;
    });
    HeadlessGame::Summary summary;
    ASSERT_TRUE(game.PlayAndReplay(settings, summary)) << summary.error;
    EXPECT_TRUE(summary.replayMatched);
    EXPECT_GE(minutesHeld, 29u) << "held every minute of the game";
    // 2280 points over the battle's 2281 minutes: about one a minute held.
    EXPECT_GE(liveTimePoints, 20) << liveTimePoints;
    EXPECT_EQ(replayedTimePoints, liveTimePoints);
    ASSERT_EQ(summary.live.sides.size(), 2U);
    EXPECT_EQ(summary.replay.sides, summary.live.sides);
    const std::string text = HeadlessReport::FormatSummary(summary, 1.0);
    EXPECT_NE(text.find("Side Western Allies:"), std::string::npos) << text;
    EXPECT_NE(text.find("victory points, meter"), std::string::npos) << text;
    EXPECT_NE(text.find("no surrender"), std::string::npos) << text;
}

TEST_F(HeadlessGameTest, UnitsThatMoveTireAndTheReplayTiresThemAlike)
{
    settings.minutes = 30;
    settings.plan = HeadlessPlan::Load(kSampleSource / "plan.json");
    // Each moved unit's fatigue points and morale, by object ID, per pass.
    std::map<std::int32_t, std::pair<std::int32_t, std::int32_t>> passes[2];
    HeadlessGame game;
    game.SetEndInspector([&](GameDocument& document, bool replay) {
        ScenSide* side = document.GetSide();
        ASSERT_NE(side, nullptr);
        for (const CPodIDPtr<ScenRealForce>& entry : side->GetForces()) {
            const ScenRealForce* unit = entry.Get();
            if (unit != nullptr && unit->GetLastMoveTime() > FPZeroDateTime)
                passes[replay ? 1 : 0][unit->GetObjectID()] = {unit->GetFatiguePoints().GetRaw(),
                                                                unit->GetMorale().GetRaw()};
        }
    });
    HeadlessGame::Summary summary;
    ASSERT_TRUE(game.PlayAndReplay(settings, summary)) << summary.error;
    EXPECT_TRUE(summary.replayMatched);
    ASSERT_FALSE(passes[0].empty()) << "the plan's units moved";
    for (const auto& [id, values] : passes[0])
        EXPECT_GT(values.first, 0) << "unit " << id << " moved without tiring";
    EXPECT_EQ(passes[1], passes[0]);

    ASSERT_EQ(summary.live.sides.size(), 2U);
    EXPECT_EQ(summary.replay.sides, summary.live.sides);
    // The side whose units marched is tired on the mean; every side has morale.
    EXPECT_GT(std::max(summary.live.sides[0].meanFatigueRaw, summary.live.sides[1].meanFatigueRaw), 0);
    for (const HeadlessGame::SideStanding& side : summary.live.sides)
        EXPECT_GT(side.meanMoraleRaw, 0) << side.name;
    const std::string text = HeadlessReport::FormatSummary(summary, 1.0);
    EXPECT_NE(text.find(", mean fatigue 0."), std::string::npos) << text;
    EXPECT_NE(text.find(", mean morale "), std::string::npos) << text;
}

namespace
{
// One ordered unit's orders as the game minutes saw them.
struct HeadlessOrdersDelaySeen
{
    // When the orders were first seen on their way, when they are due, and
    // the unit's estimate then without its chance factor.
    std::uint32_t seenAt = 0;
    std::uint32_t due = 0;
    std::uint32_t estimate = 0;
    // The last minute the unit was not yet moving, the first it was.
    std::uint32_t lastStill = 0;
    std::uint32_t firstMoving = 0;
};
using HeadlessOrdersDelayLog = std::map<std::string, HeadlessOrdersDelaySeen>;
} // namespace

// The sample, whose orders delay is 1.0: the player's orders reach each
// unit its orders delay after they are given, the unit moves only then, and
// the replay (which draws the same delays) matches.
TEST_F(HeadlessGameTest, OrdersReachTheUnitsTheirOrdersDelayAfterTheyAreGivenAndTheReplayAgrees)
{
    settings.minutes = 45;
    settings.plan = HeadlessPlan::Load(kSampleSource / "plan.json");

    HeadlessOrdersDelayLog live;
    HeadlessOrdersDelayLog replayed;
    HeadlessOrdersDelayLog* log = &live;
    std::uint32_t start = 0;
    settings.afterMinute = [&](ScenScenario& scenario) {
        start = scenario.GetStartTime().GetMinutes();
        const std::uint32_t now = scenario.GetCurrentTime().GetMinutes();
        CPodDatabase& database = *scenario.GetDatabase();
        for (const auto& [objectID, entry] : database.GetClassIndex(ScenReceiveOrdersEvent::GetStaticClassID())) {
            const auto* orders = dynamic_cast<const ScenReceiveOrdersEvent*>(
                database.GetObject(ScenReceiveOrdersEvent::GetStaticClassID(), objectID));
            const ScenRealForce* unit = orders != nullptr ? orders->GetRecipient() : nullptr;
            if (unit == nullptr || orders->GetMode() != ScenReceiveOrdersEvent::kSourcePlayerPlan ||
                !orders->IsWithOrdersDelay() || log->contains(unit->GetName()))
                continue;
            HeadlessOrdersDelaySeen& seen = (*log)[unit->GetName()];
            seen.seenAt = now;
            seen.due = orders->GetTime().GetMinutes();
            // Without the chance factor: no draw, so the game goes on as it would.
            seen.estimate = unit->EstimateOrdersDelay(true, false).GetMinutes();
        }
        for (auto& [name, seen] : *log) {
            const ScenRealForce* unit = HeadlessSampleFindUnit(database, name);
            if (unit == nullptr)
                continue;
            if (unit->GetTaskType() == TaskType::kMove) {
                if (seen.firstMoving == 0)
                    seen.firstMoving = now;
            } else if (seen.firstMoving == 0) {
                seen.lastStill = now;
            }
        }
    };
    settings.afterLivePass = [&](GameDocument&) { log = &replayed; };
    HeadlessGame::Summary summary;
    ASSERT_TRUE(HeadlessGame().PlayAndReplay(settings, summary)) << summary.error;
    EXPECT_TRUE(summary.replayMatched);

    ASSERT_FALSE(live.empty()) << "the plan's orders go with the delay";
    for (const auto& [name, seen] : live) {
        SCOPED_TRACE(name);
        // Given in the first minute, due its delay later.
        EXPECT_EQ(seen.seenAt, start + 1);
        const std::uint32_t delay = seen.due - start;
        EXPECT_GT(delay, 0U) << "not at once";
        EXPECT_GT(seen.estimate, 0U);
        // The game's estimate draws a chance factor of 0.9 to 1.1 on the
        // staff's planning time; the whole minutes of each step may cut one.
        EXPECT_GE(delay * 100, seen.estimate * 85) << delay << " against " << seen.estimate;
        EXPECT_LE(delay * 100, seen.estimate * 115 + 200) << delay << " against " << seen.estimate;
        // The unit stands until its orders arrive and moves once they have.
        EXPECT_GE(seen.lastStill + 1, seen.due);
        EXPECT_GT(seen.firstMoving, 0U) << "it received its orders within the game";
        EXPECT_GE(seen.firstMoving, seen.due);
        EXPECT_LE(seen.firstMoving, seen.due + 2);
    }
    ASSERT_EQ(replayed.size(), live.size());
    for (const auto& [name, seen] : live) {
        ASSERT_TRUE(replayed.contains(name)) << name;
        EXPECT_EQ(replayed.at(name).due, seen.due) << name << ": the replay draws the same delay";
        EXPECT_EQ(replayed.at(name).firstMoving, seen.firstMoving) << name;
    }
}

namespace
{
constexpr const char* kFootprintUnitName = "A Company";
// The footprint of a company just out of road column: a narrow, long file.
constexpr std::int32_t kFootprintColumnFrontage = 20;
constexpr std::int32_t kFootprintColumnDepth = 400;
} // namespace

// A company that has just left road column for a defend task where it stands
// widens its frontage a bounded step at each of its task events, toward the
// Vee it now stands in; the replay steps it alike. The sample's
// establishments give no formation sizes, so the test gives the Vee one, in
// the live game and in its replay alike.
TEST_F(HeadlessGameTest, AUnitLeavingRoadColumnForADefendTaskWidensStepByStep)
{
    settings.minutes = 20;
    settings.plan = HeadlessPlan::Parse(
        R"({"orders": [{"unit": "A Company", "task": "Defend", "waypoints": [[3800, 2600]]}]})", "plan.json");
    std::vector<std::int32_t> frontages[2];
    std::vector<std::int32_t>* log = &frontages[0];
    settings.afterMinute = [&](ScenScenario& scenario) {
        ScenRealForce* unit = HeadlessSampleFindUnit(*scenario.GetDatabase(), kFootprintUnitName);
        if (unit == nullptr)
            return;
        if (scenario.GetCurrentTime() == scenario.GetStartTime() + FPDuration::FromMinutes(1)) {
            // Whichever deployed formation the task and the unit settle on
            // is wide and shallow.
            for (std::int32_t type = kScenFormationLine; type <= kScenFormationAllRoundDefense; ++type) {
                auto* wide = new EstabFormationEffects();
                GetCurrentEstabDatabase()->AddObject(wide);
                wide->SetFormationType(type);
                wide->SetFrontagePerMan(CPodFloat(2));
                wide->SetDepthPerMan(CPodFloat(1));
                scenario.SetFormationEffects(type, wide);
            }
            unit->SetFormation(kScenFormationVee);
            unit->SetFrontage(kFootprintColumnFrontage);
            unit->SetDepth(kFootprintColumnDepth);
        }
        log->push_back(unit->GetFrontage());
    };
    settings.afterLivePass = [&](GameDocument&) { log = &frontages[1]; };
    HeadlessGame::Summary summary;
    ASSERT_TRUE(HeadlessGame().PlayAndReplay(settings, summary)) << summary.error;
    EXPECT_TRUE(summary.replayMatched);
    ASSERT_EQ(summary.orders.size(), 1U);
    EXPECT_EQ(summary.orders[0].taskType, TaskType::kDefend);

    const std::vector<std::int32_t>& live = frontages[0];
    ASSERT_GT(live.size(), 3U);
    const auto first = std::find(live.begin(), live.end(), kFootprintColumnFrontage);
    ASSERT_NE(first, live.end()) << "the column's footprint was set";
    std::int32_t widenings = 0;
    for (auto it = std::next(first); it != live.end(); ++it) {
        const std::int32_t step = *it - *std::prev(it);
        EXPECT_GE(step, 0) << "it never narrows on its way to the Vee";
        EXPECT_LE(step, 50) << "at most 50 m an event";
        if (step > 0)
            ++widenings;
    }
    EXPECT_GE(widenings, 2) << "it widens over successive events";
    EXPECT_GT(live.back(), kFootprintColumnFrontage + 50);
    EXPECT_EQ(frontages[1], live) << "the replay steps the footprint alike";
}

namespace
{
// What one fire step in the game did: who fired, the draws its weapon choice
// took and whether any weapon fired.
struct HeadlessFireStep
{
    std::string firer;
    std::uint64_t draws = 0;
    bool shown = false;
    // The tracers the map was handed: from where to where.
    std::vector<std::pair<FPPoint<std::int32_t>, FPPoint<std::int32_t>>> tracers;
    bool operator==(const HeadlessFireStep&) const = default;
};

// Keeps the tracers a fire hands the map, on the simulation thread.
class HeadlessFireTracers final : public FPAnimation
{
public:
    explicit HeadlessFireTracers(HeadlessFireStep& step) : m_step(step) { SetFPAnimation(this); }
    ~HeadlessFireTracers() override { ClearFPAnimation(this); }
    void AddFiring(const FPPoint<std::int32_t>& from, const FPPoint<std::int32_t>& to, std::int32_t, std::int32_t,
                   bool) override
    {
        m_step.tracers.emplace_back(from, to);
    }

private:
    HeadlessFireStep& m_step;
};

// Every ordered unit has its orders, and so a task, by then.
constexpr std::int32_t kFireStepMinute = 19;

constexpr std::int32_t kFireStepDistance = 100;

// A unit on the map with a task fires at a point close by, through a fire
// event of its task as the fire doctrine would make it: the event's weapons
// pass the firing test, drawing from the game's generator, in the live game
// and in its replay. The unit's own task event is left as it was.
HeadlessFireStep HeadlessGameTestFireOnce(ScenScenario& scenario)
{
    HeadlessFireStep step;
    CPodDatabase& database = *scenario.GetDatabase();
    ScenRealForce* firer = nullptr;
    for (const auto& [objectID, entry] : database.GetClassIndex(ScenRealForce::GetStaticClassID())) {
        auto* unit = dynamic_cast<ScenRealForce*>(database.GetObject(ScenRealForce::GetStaticClassID(), objectID));
        if (unit != nullptr && unit->IsOnMap() && unit->GetTask() != nullptr && unit->GetPersonnel() > 0 &&
            !unit->GetEquipment().empty()) {
            firer = unit;
            break;
        }
    }
    if (firer == nullptr)
        return step;
    ScenTask* task = firer->GetTask();
    // Held, because the step may delete them; only those still in the
    // database are put back.
    const CPtr<ScenEvent> taskEvent(task->GetTaskEvent());
    const CPtr<ScenEvent> currentEvent(firer->GetCurrentEvent());
    auto* fire = dynamic_cast<ScenFireEvent*>(CPodClassRegistry::Get()->Create(ScenFireEvent::GetStaticClassID()));
    if (fire == nullptr)
        return step;
    database.AddObject(fire);
    fire->SetTask(task);
    const FPPoint<std::int32_t> at = firer->GetLocation();
    fire->SetTargetPoint(FPPoint<std::int32_t>(at.x + kFireStepDistance, at.y));
    const std::uint64_t before = GetRandomDrawCount();
    // Run as the run loop runs an event, so the task cycle after it does
    // not cancel it under its feet.
    {
        const HeadlessFireTracers tracers(step);
        fire->SetExecuting(1);
        fire->Execute();
        fire->SetExecuting(0);
    }
    step.firer = firer->GetName();
    step.draws = GetRandomDrawCount() - before;
    step.shown = fire->GetLastFiring().shown;
    const auto stillThere = [](const CPtr<ScenEvent>& event) {
        return event != nullptr && event->GetDatabase() != nullptr ? event.Get() : nullptr;
    };
    task->SetTaskEvent(stillThere(taskEvent));
    firer->SetCurrentEvent(stillThere(currentEvent));
    fire->Cancel();
    return step;
}
} // namespace

TEST_F(HeadlessGameTest, AFireEventPicksItsWeaponsByTheFiringTestAndTheReplayFiresAlike)
{
    settings.plan = HeadlessPlan::Load(kSampleSource / "plan.json");
    std::vector<HeadlessFireStep> steps;
    settings.afterMinute = [&steps](ScenScenario& scenario) {
        if (scenario.GetCurrentTime() == scenario.GetStartTime() + FPDuration::FromMinutes(kFireStepMinute))
            steps.push_back(HeadlessGameTestFireOnce(scenario));
    };
    HeadlessGame::Summary summary;
    ASSERT_TRUE(HeadlessGame().PlayAndReplay(settings, summary)) << summary.error;
    ASSERT_EQ(steps.size(), 2u) << "once in the game, once in its replay";
    EXPECT_FALSE(steps[0].firer.empty());
    // Every weapon in reach makes its trials; some of them hit.
    EXPECT_GT(steps[0].draws, 0u);
    EXPECT_TRUE(steps[0].shown);
    // The map is shown one tracer, from the firer to the point it fired at.
    ASSERT_EQ(steps[0].tracers.size(), 1u);
    EXPECT_EQ(steps[0].tracers[0].second.x - steps[0].tracers[0].first.x, kFireStepDistance);
    EXPECT_EQ(steps[1], steps[0]);
    EXPECT_TRUE(summary.replayMatched);
    EXPECT_FALSE(summary.mismatch);
}

namespace
{
// The bridge at Vellin is blown through the minute seam while the ordered
// units are on their way to it.
constexpr std::int32_t kBlowMinute = 25;
constexpr std::int32_t kBlownClassCause = 2;
const FPPoint<std::int32_t> kVellinBridge{4800, 4000};
const FPPoint<std::int32_t> kVellinFord{5100, 6500};

// The points of every planned route that lie on a cell the medium bridge
// layer shows.
std::int32_t HeadlessGameRoutePointsOnBridges(CPodDatabase& database)
{
    constexpr std::int32_t kMediumBridgeLayer = 47;
    const MapTerrainTable* terrain = ScenScenario::GetTerrainTable();
    if (terrain == nullptr)
        return -1;
    const std::int32_t cellSize = terrain->GetCellSize();
    std::int32_t count = 0;
    for (CPodObjectIterator<ScenTask> it(&database); !it.AtEnd(); it.Next()) {
        const ScenTask* task = it.Current();
        if (task == nullptr || task->GetForce() == nullptr || !task->HasRoute())
            continue;
        for (const FPPoint<std::int32_t>& point : task->GetRoutePoints())
            if (terrain->GetCell(point.x / cellSize, point.y / cellSize).HasLayer(kMediumBridgeLayer))
                ++count;
    }
    return count;
}

// What the game held of the bridge and its blast, in one pass.
struct HeadlessBlownBridge
{
    std::int32_t mapClassOfBridge = -1;
    std::int32_t classBefore = -1;
    bool fordHasOwnCrossing = true;
    std::int32_t routesOverBridgeBefore = 0;
    std::int32_t classAfter = -1;
    std::int32_t previousClassAfter = -1;
    std::int32_t routesOverBridgeAfter = -1;
    std::int32_t blastLossesBefore = 0;
    std::int32_t blastLossesAfter = 0;
    FPPoint<std::int32_t> victimAfter;
    std::vector<std::string> reports;
    std::int32_t pendingResponses = -1;
    std::string victim;
};
} // namespace

TEST_F(HeadlessGameTest, ABridgeBlownMidGameIsReportedStrikesAMinuteLaterAndNoRouteCrossesItInTheGameOrItsReplay)
{
    settings.minutes = kBlowMinute + 10;
    settings.plan = HeadlessPlan::Load(kSampleSource / "plan.json");
    std::mutex mutex;
    std::vector<HeadlessBlownBridge> passes;
    settings.afterMinute = [&](ScenScenario& scenario) {
        if (scenario.GetCurrentTime() != scenario.GetStartTime() + FPDuration::FromMinutes(kBlowMinute))
            return;
        HeadlessBlownBridge seen;
        ScenCrossingPoint* bridge = scenario.FindNearestCrossingPoint(kVellinBridge);
        ASSERT_NE(bridge, nullptr);
        seen.mapClassOfBridge = bridge->GetMapClass();
        seen.classBefore = bridge->GetCrossingClass();
        seen.fordHasOwnCrossing = scenario.FindNearestCrossingPoint(kVellinFord) != bridge;
        seen.routesOverBridgeBefore = HeadlessGameRoutePointsOnBridges(*scenario.GetDatabase());
        // The head of the human side's units on the map is put on the
        // bridge, so that the blast has someone to strike and the unit
        // nearest the bridge is the one the side's reports go to. The sample
        // leaves the player on the side's own command, not on the one that
        // unit answers to, so the seam hands the player that one.
        ScenHumanPlayer* player = HeadlessGameTestFindHuman(*scenario.GetDatabase());
        ASSERT_NE(player, nullptr);
        ScenSide* human = player->GetCommand()->GetSide();
        ASSERT_NE(human, nullptr);
        ScenRealForce* victim = human->GetOnMapRootForce();
        ASSERT_NE(victim, nullptr);
        seen.victim = victim->GetName();
        player->SetCommand(victim->GetCommand());
        victim->SetLocation(bridge->GetLocation());
        ScenSide* defender = human->GetEnemySide();
        ASSERT_NE(defender, nullptr);
        // The enemy side counts the men a side loses.
        seen.blastLossesBefore = defender->GetPersonnelLossesByCause(kBlownClassCause);
        bridge->Blow(defender->FindNearestUnit(bridge->GetLocation()));
        const std::lock_guard lock(mutex);
        passes.push_back(seen);
    };
    HeadlessGame game;
    game.SetEndInspector([&](GameDocument& document, bool) {
        CPodDatabase& database = document.GetScenarioDatabase();
        const std::lock_guard lock(mutex);
        ASSERT_FALSE(passes.empty());
        HeadlessBlownBridge& seen = passes.back();
        ScenCrossingPoint* bridge = document.GetScenario()->FindNearestCrossingPoint(kVellinBridge);
        ASSERT_NE(bridge, nullptr);
        seen.classAfter = bridge->GetCrossingClass();
        seen.previousClassAfter = bridge->GetPreviousClass();
        seen.routesOverBridgeAfter = HeadlessGameRoutePointsOnBridges(database);
        ScenRealForce* victim = HeadlessSampleFindUnit(database, seen.victim);
        ASSERT_NE(victim, nullptr);
        seen.blastLossesAfter = victim->GetSide()->GetEnemySide()->GetPersonnelLossesByCause(kBlownClassCause);
        seen.victimAfter = victim->GetLocation();
        seen.pendingResponses = static_cast<std::int32_t>(
            database.GetClassIndex(ScenRespondToBlownCrossingEvent::GetStaticClassID()).size());
        if (const ScenHumanPlayer* player = HeadlessGameTestFindHuman(database))
            for (std::int32_t i = 0; i < player->GetReports().GetCount(); ++i)
                if (const ScenReport* report = player->GetReports().GetReport(i);
                    report != nullptr && report->GetText().find("Terrain Tables") != std::string::npos)
                    seen.reports.push_back(
                        std::to_string(report->GetTime().GetMinutes() - document.GetScenario()->GetStartTime().GetMinutes()) +
                        " " + std::to_string(report->GetCategory()) + " " + report->GetText());
    });
    HeadlessGame::Summary summary;
    ASSERT_TRUE(game.PlayAndReplay(settings, summary)) << summary.error;
    EXPECT_TRUE(summary.replayMatched) << "the replay blows the bridge at the same minute";
    EXPECT_FALSE(summary.mismatch);

    ASSERT_EQ(passes.size(), 2U);
    for (const HeadlessBlownBridge& seen : passes) {
        // The river's bridge is a crossing of its map's class; the ford's
        // line shows a bare crossing site, which no crossing stands for.
        EXPECT_EQ(seen.mapClassOfBridge, ScenCrossingPoint::kMediumRoadBridge);
        EXPECT_EQ(seen.classBefore, ScenCrossingPoint::kMediumRoadBridge);
        EXPECT_FALSE(seen.fordHasOwnCrossing);
        EXPECT_GT(seen.routesOverBridgeBefore, 0) << "the ordered units were on their way over the bridge";
        EXPECT_EQ(seen.classAfter, ScenCrossingPoint::kCrossingPoint);
        EXPECT_EQ(seen.previousClassAfter, ScenCrossingPoint::kMediumRoadBridge);
        EXPECT_EQ(seen.pendingResponses, 0);
        // Where the bridge stood is a bare crossing site now: a route may
        // still wade over it, but none runs on a bridge.
        EXPECT_EQ(seen.routesOverBridgeAfter, 0) << "no route still uses the bridge";
        EXPECT_GT(seen.blastLossesAfter, seen.blastLossesBefore) << "the blast struck " << seen.victim;
        const std::vector<std::string> expected{
            std::to_string(kBlowMinute) +
                " 1 Sir, the 'Medium Road Bridge' has been blown. (...no orders allowed while recalculating Terrain "
                "Tables.)",
            std::to_string(kBlowMinute + 1) +
                " 1 (... calculation of Terrain Tables has been completed, orders allowed again)"};
        EXPECT_EQ(seen.reports, expected);
    }
    EXPECT_EQ(passes[0].victimAfter, passes[1].victimAfter);
}

namespace
{
// A company of each side gives itself up in the same minute.
constexpr std::int32_t kSurrenderMinute = 3;
constexpr const char* kHumanCompany = "B Company";
constexpr const char* kComputerCompany = "5 Grenadier Company";

// What reached the person by the end of a pass, and to whom each unit of the
// sides reports.
struct HeadlessReportsSeen
{
    std::vector<std::string> texts;
    // Units on the map whose reports do not go where they should: the
    // person's side's to the person, the computer's side's to no one.
    std::vector<std::string> misdirected;
    std::vector<std::string> onMapRoots;
};

HeadlessReportsSeen HeadlessGameTestReportsSeen(GameDocument& document)
{
    HeadlessReportsSeen seen;
    const ScenHumanPlayer* person = document.GetPlayer();
    if (person == nullptr)
        return seen;
    const ScenReportList& reports = person->GetReports();
    for (std::int32_t index = 0; index < reports.GetCount(); ++index)
        if (const ScenReport* report = reports.GetReport(index))
            seen.texts.push_back(report->GetText());
    CPodDatabase& database = document.GetScenarioDatabase();
    for (CPodObjectIterator<ScenRealForce> it(&database); !it.AtEnd(); it.Next()) {
        const ScenRealForce* unit = it.Current();
        if (unit == nullptr || !unit->IsOnMap())
            continue;
        const ScenHumanPlayer* expected = unit->GetSide() == document.GetSide() ? person : nullptr;
        if (unit->GetHumanPlayer() != expected)
            seen.misdirected.push_back(unit->GetName());
    }
    for (CPodObjectIterator<ScenSide> it(&database); !it.AtEnd(); it.Next()) {
        const ScenRealForce* root = it.Current()->GetOnMapRootForce();
        seen.onMapRoots.push_back(root != nullptr ? root->GetName() : "none");
    }
    return seen;
}

std::size_t HeadlessGameTestCountStarting(const std::vector<std::string>& texts, const std::string& head)
{
    return static_cast<std::size_t>(
        std::count_if(texts.begin(), texts.end(), [&head](const std::string& text) { return text.starts_with(head); }));
}
} // namespace

// Every unit of the person's side reports to the person, whichever
// headquarters it serves under, and the replay posts the same reports.
TEST_F(HeadlessGameTest, ReportsAboutEveryUnitOfThePersonsSideReachThePersonAndNoneOfTheComputersSide)
{
    settings.minutes = 6;
    std::int32_t surrenders = 0;
    settings.afterMinute = [&surrenders](ScenScenario& scenario) {
        if (scenario.GetCurrentTime() != scenario.GetStartTime() + FPDuration::FromMinutes(kSurrenderMinute))
            return;
        for (const char* name : {kHumanCompany, kComputerCompany})
            if (ScenRealForce* unit = HeadlessSampleFindUnit(*scenario.GetDatabase(), name)) {
                EXPECT_EQ(unit->ApplyCasualtyFraction(CPodFloat(1), false), ScenRealForce::kCasualtyGone) << name;
                ++surrenders;
            }
    };
    std::vector<HeadlessReportsSeen> passes;
    HeadlessGame game;
    game.SetEndInspector(
        [&passes](GameDocument& document, bool) { passes.push_back(HeadlessGameTestReportsSeen(document)); });
    HeadlessGame::Summary summary;
    ASSERT_TRUE(game.PlayAndReplay(settings, summary)) << summary.error;
    EXPECT_EQ(surrenders, 4) << "both companies, in the game and in its replay";
    EXPECT_TRUE(summary.replayMatched);
    EXPECT_FALSE(summary.mismatch);
    ASSERT_EQ(passes.size(), 2u);

    const HeadlessReportsSeen& live = passes[0];
    EXPECT_TRUE(live.misdirected.empty()) << live.misdirected.front();
    // The person hears of the own company's loss and of the enemy's; the
    // computer's side hears of nothing, and of its own loss the person is
    // told only as the enemy's.
    EXPECT_EQ(HeadlessGameTestCountStarting(live.texts, "Sir, I regret to inform you that '"), 1u);
    EXPECT_EQ(HeadlessGameTestCountStarting(live.texts, "Sir, The enemy unit '"), 1u);
    EXPECT_NE(std::find(live.texts.begin(), live.texts.end(),
                        "Sir, I regret to inform you that '" + std::string(kHumanCompany) + "' has surrendered!"),
              live.texts.end());
    EXPECT_NE(std::find(live.texts.begin(), live.texts.end(),
                        "Sir, The enemy unit '" + std::string(kComputerCompany) + "' has surrendered!"),
              live.texts.end());
    EXPECT_EQ(passes[1].texts, live.texts);
    EXPECT_TRUE(passes[1].misdirected.empty());
}

// Each side's on-map force group is headed by the headquarters at the top of
// its tree, from the start and in the replay.
TEST_F(HeadlessGameTest, EachSidesOnMapForcesAreHeadedByItsTopHeadquarters)
{
    settings.minutes = 2;
    std::vector<HeadlessReportsSeen> passes;
    HeadlessGame game;
    game.SetEndInspector(
        [&passes](GameDocument& document, bool) { passes.push_back(HeadlessGameTestReportsSeen(document)); });
    HeadlessGame::Summary summary;
    ASSERT_TRUE(game.PlayAndReplay(settings, summary)) << summary.error;
    ASSERT_EQ(passes.size(), 2u);
    for (const HeadlessReportsSeen& pass : passes)
        EXPECT_EQ(pass.onMapRoots, (std::vector<std::string>{"4th Brigade HQ", "Varn Regiment HQ"}));
}

// The sample's late units come onto the map at their minute near where the
// scenario brings them: 3 Armour Company at 10:00, the III Battalion group at
// 16:00; the summary counts each side's arrivals and the replay agrees.
TEST_F(HeadlessGameTest, TheSamplesReinforcementsArriveAtTheirMinuteNearTheirArrivalPoints)
{
    settings.minutes = 10 * 60 + 5;
    struct Seen
    {
        std::string name;
        std::int32_t status = -1;
        std::uint32_t arrival = 0;
        FPPoint<std::int32_t> location;
    };
    const std::vector<std::string> names{"3 Armour Company",      "III Battalion HQ",        "9 Grenadier Company",
                                         "10 Grenadier Company", "11 Grenadier Company",
                                         "12 Heavy Weapons Company", "3rd Tank Company"};
    std::vector<Seen> live;
    HeadlessGame game;
    game.SetEndInspector([&](GameDocument& document, bool replay) {
        if (replay)
            return;
        for (const std::string& name : names) {
            ScenRealForce* unit = HeadlessSampleFindUnit(document.GetScenarioDatabase(), name);
            ASSERT_NE(unit, nullptr) << name;
            live.push_back({name, unit->GetStatus(), unit->GetArrivalTime().GetMinutes(), unit->GetLocation()});
        }
    });
    HeadlessGame::Summary summary;
    ASSERT_TRUE(game.PlayAndReplay(settings, summary)) << summary.error;
    EXPECT_TRUE(summary.replayMatched);
    ASSERT_EQ(live.size(), names.size());
    FPDateTime ten;
    FPDateTime four;
    FPDateTime noon;
    ASSERT_TRUE(ten.SetFromText("17 Sep 1944 09:00"));
    ASSERT_TRUE(four.SetFromText("17 Sep 1944 15:00"));
    ASSERT_TRUE(noon.SetFromText("17 Sep 1944 11:00"));
    const FPPoint<std::int32_t> points[] = {{9900, 3800}, {9800, 6000}, {9800, 6000}, {9800, 6000},
                                            {9800, 6000}, {9800, 6000}, {200, 4100}};
    const std::uint32_t times[] = {ten.GetMinutes(), four.GetMinutes(), four.GetMinutes(), four.GetMinutes(),
                                   four.GetMinutes(), four.GetMinutes(), noon.GetMinutes()};
    for (std::size_t i = 0; i < live.size(); ++i) {
        SCOPED_TRACE(live[i].name);
        EXPECT_EQ(live[i].status, kScenForceOnMap);
        EXPECT_EQ(live[i].arrival, times[i]);
        // The centre moves up to 50 m each way, the companies up to 75 m
        // more, and each may step to the nearest cell it can enter.
        EXPECT_TRUE(live[i].location.IsWithinDistance(points[i], 300)) << live[i].location.x << ","
                                                                       << live[i].location.y;
    }
    ASSERT_EQ(summary.live.sides.size(), 2U);
    EXPECT_EQ(summary.live.sides[0].reinforcementsArrived, 1);
    EXPECT_EQ(summary.live.sides[1].reinforcementsArrived, 2);
    EXPECT_EQ(summary.replay.sides, summary.live.sides);
    const std::string text = HeadlessReport::FormatSummary(summary, 1.0);
    EXPECT_NE(text.find("Reinforcements Western Allies: 1 arrived\n"), std::string::npos) << text;
    EXPECT_NE(text.find("Reinforcements Central Powers: 2 arrived\n"), std::string::npos) << text;
}

// The sample's attack plan: the 1st Tank Company and B Company attack over
// the bridge at Vellin into the grenadiers holding the far bank. Once in
// reach they fire, and the enemy loses men (and the sides' loss counters say
// so in the summary); the replay still matches tick for tick.
TEST_F(HeadlessGameTest, TanksAndARifleCompanyAttackingOverTheRiverInflictLossesAndTheReplayMatches)
{
    // Four hours: the staffs plan the attack and the companies form up before
    // they set off, the infantry walks to the river at its pace on open
    // ground, and the grenadiers on the far bank fire back as they come.
    settings.minutes = 240;
    settings.plan = HeadlessPlan::Load(kSampleSource / "attack.json");
    ASSERT_EQ(settings.plan->GetOrders().size(), 2U);
    std::int32_t fireSteps = 0;
    HeadlessGame game;
    game.SetEndInspector([&fireSteps](GameDocument& document, bool replay) {
        if (replay)
            return;
        // Every fire step the game ran left its firer's last fire time.
        for (CPodObjectIterator<ScenRealForce> it(&document.GetScenarioDatabase()); !it.AtEnd(); it.Next())
            if (const ScenRealForce* unit = it.Current(); unit != nullptr && unit->GetLastFireTime() != FPZeroDateTime)
                ++fireSteps;
    });
    HeadlessGame::Summary summary;
    ASSERT_TRUE(game.PlayAndReplay(settings, summary)) << summary.error;
    EXPECT_TRUE(summary.replayMatched) << "every tick's checksum replays";
    ASSERT_EQ(summary.orders.size(), 2U);
    for (const HeadlessGame::OrderOutcome& order : summary.orders)
        EXPECT_TRUE(order.taskInGame) << order.unit;
    EXPECT_GT(fireSteps, 0) << "units in reach fired";

    ASSERT_EQ(summary.live.sides.size(), 2U);
    const HeadlessGame::SideStanding& west = summary.live.sides[0];
    const HeadlessGame::SideStanding& east = summary.live.sides[1];
    EXPECT_GT(east.menLost, 0) << "the attack cost the defenders men";
    EXPECT_GE(west.menLost, 0);
    EXPECT_GE(east.vehiclesLost, 0);
    EXPECT_EQ(summary.replay.sides, summary.live.sides) << "the replay lost as many";
    const std::string text = HeadlessReport::FormatSummary(summary, 1.0);
    EXPECT_NE(text.find("Losses:           " + west.name + " lost " + std::to_string(west.menLost) + " men and " +
                        std::to_string(west.vehiclesLost) + " vehicles; " + east.name + " lost " +
                        std::to_string(east.menLost) + " men and " + std::to_string(east.vehiclesLost) + " vehicles\n"),
              std::string::npos)
        << text;
}

// The sample's supply: each side's supply comes in at its entry point at
// 06:00 (and again at 18:00); three units of each base that have used up
// their fuel and food soon after the game starts at 05:00 call for more at
// the morning run, the bases' columns bring it, and the summary's supply
// line says so. Left alone, no unit needs anything that morning and no
// column goes. The columns have delivered by 07:00: the game stops at 07:30.
TEST_F(HeadlessGameTest, TheMorningsSupplyComesInAtTheEntryPointsAndReachesTheUnitsAndTheReplayMatches)
{
    settings.minutes = 2 * 60 + 30;
    settings.plan = HeadlessPlan::Load(kSampleSource / "plan.json");
    std::int32_t lowest = 0;
    // Runs alike in the game and its replay.
    settings.afterMinute = [&lowest](ScenScenario& scenario) {
        FPDateTimeFields fields;
        scenario.GetCurrentTime().GetFields(fields);
        const bool drain = fields.day == 17 && fields.hour == 5 && fields.minute == 10;
        for (const CPodIDPtr<ScenSide>& sideEntry : scenario.GetSides()) {
            std::vector<CPodPtr<ScenRealForce>> bases;
            if (sideEntry.Get() != nullptr)
                sideEntry->GetOnMapBases(bases);
            for (const CPodPtr<ScenRealForce>& base : bases) {
                const ScenDump& stock = base->GetDepot().GetStock();
                lowest = std::min({lowest, stock.GetAmmo(), stock.GetBasics(), stock.GetFuel()});
                if (!drain)
                    continue;
                std::int32_t drained = 0;
                for (const CPodIDPtr<ScenRealForce>& entry : base->GetDepot().GetDrawingUnits())
                    if (ScenRealForce* unit = entry.Get(); unit != nullptr && !unit->IsBase() && drained < 3) {
                        unit->SetFuelQuantity(CPodFloat());
                        unit->SetBasicsQuantity(CPodFloat());
                        ++drained;
                    }
            }
        }
    };
    HeadlessGame::Summary summary;
    ASSERT_TRUE(HeadlessGame().PlayAndReplay(settings, summary)) << summary.error;
    EXPECT_TRUE(summary.replayMatched);
    ASSERT_EQ(summary.live.sides.size(), 2U);
    for (const HeadlessGame::SideStanding& side : summary.live.sides) {
        SCOPED_TRACE(side.name);
        EXPECT_GT(side.supplyReceived, 0);
        EXPECT_GT(side.supplyDelivered, 0);
        EXPECT_GT(side.supplyColumns, 0);
        EXPECT_GE(side.supplyLost, 0);
        EXPECT_LE(side.supplyLost, side.supplyReceived);
    }
    EXPECT_EQ(lowest, 0) << "a base's stock never goes below nothing";
    EXPECT_EQ(summary.replay.sides, summary.live.sides);
    const std::string text = HeadlessReport::FormatSummary(summary, 1.0);
    const HeadlessGame::SideStanding& west = summary.live.sides[0];
    EXPECT_NE(text.find("supply:         " + std::to_string(west.supplyReceived) + " received at entry points, " +
                        std::to_string(west.supplyDelivered) + " delivered to units, " +
                        std::to_string(west.supplyLost) + " lost on the road, " +
                        std::to_string(west.supplyColumns) + " columns sent"),
              std::string::npos)
        << text;
}

namespace
{
// One minute of the marching company: where it stands after the minute and
// what its pace is made of.
struct HeadlessMarchMinute
{
    std::int32_t minute = 0;
    FPPoint<std::int32_t> at;
    CPodFloat fatigue;
    CPodFloat cohesion;
    CPodFloat weather;
    CPodFloat ground;
    bool operator==(const HeadlessMarchMinute&) const = default;
};

constexpr const char* kMarchUnitName = "C Company";
// A rifle company's pace at its normal move rate, in km/h.
constexpr double kMarchPace = 3.0;

// Runs the sample game with the company ordered along the waypoints in a road
// column (nothing in the game forms one yet, so the seam does it each minute,
// in the game and its replay alike) and returns each pass's minutes.
std::vector<std::vector<HeadlessMarchMinute>> HeadlessGameTestMarch(HeadlessGame::Settings settings,
                                                                    const std::string& waypoints)
{
    settings.plan = HeadlessPlan::Parse(R"({"orders": [{"unit": ")" + std::string(kMarchUnitName) +
                                            R"(", "task": "Move", "waypoints": )" + waypoints + "}]}",
                                        "march.json");
    std::vector<std::vector<HeadlessMarchMinute>> passes;
    settings.afterMinute = [&passes](ScenScenario& scenario) {
        ScenRealForce* unit = HeadlessSampleFindUnit(*scenario.GetDatabase(), kMarchUnitName);
        ASSERT_NE(unit, nullptr);
        const std::int32_t minute = (scenario.GetCurrentTime() - scenario.GetStartTime()).GetMinutes();
        if (passes.empty() || (!passes.back().empty() && passes.back().back().minute >= minute))
            passes.emplace_back();
        unit->SetFormation(kScenFormationRoadColumn);
        ASSERT_NE(unit->GetEstab(), nullptr);
        ASSERT_EQ(unit->GetEstab()->GetBaseSpeed(TaskMoveRate::kNormal), CPodFloat(kMarchPace));
        HeadlessMarchMinute seen;
        seen.minute = minute;
        seen.at = unit->GetLocation();
        seen.fatigue = unit->GetFatigue();
        seen.cohesion = unit->GetCohesion();
        seen.weather = CPodFloat(1);
        if (const ScenWeatherRegion* region = unit->GetWeatherRegion()) {
            ScenWeatherConditions weather;
            region->GetCurrentWeather(weather);
            seen.weather = region->GetMovementFactor(kEstabMoveFoot, weather);
        }
        seen.ground = scenario.GetMovementFactorAt(kEstabMoveFoot, seen.at);
        passes.back().push_back(seen);
    };
    HeadlessGame::Summary summary;
    EXPECT_TRUE(HeadlessGame().PlayAndReplay(settings, summary)) << summary.error;
    EXPECT_TRUE(summary.replayMatched);
    return passes;
}

// The hour's march from the first minute the company has moved and stands on
// ground of that factor: the metres it made, and the metres a minute the
// speed model gives a company on foot at that minute's condition, weather
// and ground, summed.
struct HeadlessMarchHour
{
    bool found = false;
    double walked = 0.0;
    double model = 0.0;
};

HeadlessMarchHour HeadlessGameTestMarchHour(const std::vector<HeadlessMarchMinute>& minutes, CPodFloat ground)
{
    HeadlessMarchHour hour;
    std::size_t start = 1;
    while (start < minutes.size() &&
           (minutes[start].at == minutes[0].at || minutes[start].ground != ground))
        ++start;
    if (start + 60 >= minutes.size())
        return hour;
    hour.found = true;
    for (std::size_t i = start + 1; i <= start + 60; ++i) {
        const HeadlessMarchMinute& before = minutes[i - 1];
        hour.walked += before.at.DistanceTo(minutes[i].at);
        const double rested = 0.7 + 0.3 * (1.0 - before.fatigue.ToDouble());
        const double cohesion = before.cohesion.ToDouble();
        const double order = cohesion < 0.8 ? 0.7 + 0.3 * cohesion / 0.8 : 1.0;
        const double condition = std::min(before.weather.ToDouble(), std::clamp(rested * order, 0.5, 1.0));
        hour.model += kMarchPace * 1000.0 / 60.0 * condition * before.ground.ToDouble();
    }
    return hour;
}
} // namespace

TEST_F(HeadlessGameTest, AUnitMarchesFartherInAnHourOnTheRoadThanAcrossCountryAtTheSpeedItsGroundAndWeatherGive)
{
    // The company stands on open ground 800 m east of the minor road that
    // runs north and south through the valley's west; it goes to the road and
    // up it, or straight north across the fields.
    settings.minutes = 150;
    const auto road = HeadlessGameTestMarch(settings, "[[2500, 2900], [2500, 100]]");
    const auto open = HeadlessGameTestMarch(settings, "[[3300, 100]]");
    ASSERT_EQ(road.size(), 2u);
    ASSERT_EQ(open.size(), 2u);
    EXPECT_EQ(road[1], road[0]) << "the replay marches alike";
    EXPECT_EQ(open[1], open[0]) << "the replay marches alike";

    const HeadlessMarchHour onRoad = HeadlessGameTestMarchHour(road[0], CPodFloat(1));
    const HeadlessMarchHour across = HeadlessGameTestMarchHour(open[0], CPodFloat(0.5));
    ASSERT_TRUE(onRoad.found) << "an hour on the road";
    ASSERT_TRUE(across.found) << "an hour across the fields";
    EXPECT_GT(onRoad.walked, 1.5 * across.walked);
    for (const HeadlessMarchHour* hour : {&onRoad, &across}) {
        EXPECT_GE(hour->walked, 0.95 * hour->model);
        EXPECT_LE(hour->walked, 1.05 * hour->model);
    }
}

namespace
{
// The unit broken by losses in the game below, and when.
constexpr const char* kBrokenUnitName = "B Company";
constexpr std::int32_t kBrokenUnitMinute = 10;
constexpr std::int32_t kBrokenUnitSurvivors = 8;
} // namespace

TEST_F(HeadlessGameTest, AUnitBrokenByLossesMergesAwayAndLeavesTheMapAndTheSummaryAndTheReplayMatches)
{
    settings.plan = HeadlessPlan::Load(kSampleSource / "plan.json");
    settings.minutes = 120;
    std::int32_t broken = 0;
    // The men of the company beside it, which takes the survivors in.
    std::int32_t neighbourBefore = -1;
    std::int32_t neighbourAfter = -1;
    settings.afterMinute = [&](ScenScenario& scenario) {
        if (scenario.GetCurrentTime() != scenario.GetStartTime() + FPDuration::FromMinutes(kBrokenUnitMinute))
            return;
        if (ScenRealForce* unit = HeadlessSampleFindUnit(*scenario.GetDatabase(), kBrokenUnitName)) {
            unit->ApplyPersonnelLosses(unit->GetPersonnel() - kBrokenUnitSurvivors, 0);
            ++broken;
        }
        if (const ScenRealForce* neighbour = HeadlessSampleFindUnit(*scenario.GetDatabase(), "A Company");
            neighbour != nullptr && neighbourBefore < 0)
            neighbourBefore = neighbour->GetPersonnel();
    };
    std::vector<std::string> references = {"not checked"};
    settings.afterLivePass = [&](GameDocument& document) {
        CPodDatabase& database = document.GetScenarioDatabase();
        ScenRealForce* unit = HeadlessSampleFindUnit(database, kBrokenUnitName);
        ASSERT_NE(unit, nullptr);
        EXPECT_FALSE(unit->IsOnMap());
        EXPECT_EQ(unit->GetStatus(), kScenForceDestroyed);
        EXPECT_EQ(unit->GetRemovalReason(), kScenRemovalDisbanded);
        EXPECT_EQ(unit->GetTask(), nullptr);
        references = HeadlessGameTestReferencesTo(database, *unit, document.GetPlayer());
        if (const ScenRealForce* neighbour = HeadlessSampleFindUnit(database, "A Company"))
            neighbourAfter = neighbour->GetPersonnel();
    };
    HeadlessGame::Summary summary;
    ASSERT_TRUE(HeadlessGame().PlayAndReplay(settings, summary)) << summary.error;
    EXPECT_EQ(broken, 2) << "the loss is dealt in the game and again in its replay";
    EXPECT_TRUE(references.empty()) << references.front();
    EXPECT_EQ(neighbourAfter, neighbourBefore + kBrokenUnitSurvivors) << "the rifle company beside it took its men in";
    EXPECT_TRUE(summary.replayMatched);
    EXPECT_FALSE(summary.mismatch);
    ASSERT_FALSE(summary.live.sides.empty());
    std::int32_t disbanded = 0;
    for (const HeadlessGame::SideStanding& side : summary.live.sides)
        disbanded += side.unitsDisbanded;
    EXPECT_EQ(disbanded, 1);
    EXPECT_EQ(summary.live.sides, summary.replay.sides);
    const std::string text = HeadlessReport::FormatSummary(summary, 0.0);
    EXPECT_NE(text.find(" 1 disbanded\n"), std::string::npos) << text;
}
