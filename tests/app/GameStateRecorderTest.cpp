/*
 * Records short games through GameTestWorld, replays them in fresh worlds, and checks that the
 * replay reaches the same state or reports how and where it parts from the recording. Most tests
 * have RecordGame produce a file and a RecordedRun, damage or downgrade the file's bytes in
 * memory, write them back and open the result with OpenReplay. Settings such as the checksum
 * source, mismatch handler and stop at end go in before the game thread starts, and results are
 * read after it has stopped. The recording world usually sits in its own block, so it is gone
 * before another recorder opens its file. The later tests drive the recorder without the run loop,
 * through ReadNext and TickStep, to reach the exact record where a replay ends.
 */
#include "app/GameRecordingTestLayout.h"
#include "app/GameTestWorld.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <thread>

namespace
{
std::vector<std::uint8_t> ReadBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    // The braces pick the vector's iterator-range constructor. A file that cannot be opened gives
    // an empty vector, not an error, so callers notice it through their own size or content
    // checks.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes)
{
    // Truncating matters when a shortened recording replaces a longer one: without it the old tail
    // would stay behind the new bytes. The stream closes on return, so a recorder may open the
    // file straight afterwards.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// What a test needs to know about a recorded game after its world is gone. RecordGame's checksum
// callback and action both write into it by address, so it must be declared outside the recording
// world's block and must not move while the game runs.
struct RecordedRun
{
    std::filesystem::path recording;
    // One entry for each call of the recorder's checksum source, in order: the starting state
    // first, then one per tick.
    std::vector<std::int32_t> checksums;
    // The recorder's tick step count when the action was applied; it stays -1 if the action never
    // ran, which the tests check before relying on it.
    std::int64_t actionTick = -1;
};

// Records three minutes with one action in the middle of them.
void RecordGame(GameTestWorld& world, const std::filesystem::path& recording, std::int32_t value, RecordedRun& run)
{
    run.recording = recording;
    // The ASSERT macros return from the enclosing function without a value, so this helper has to
    // be void and hands its results back through run.
    ASSERT_TRUE(world.recorder.StartRecording(recording, world.path, world.network));
    // Wraps the real checksum so the test keeps its own copy of what the recorder stores. It has
    // to be in place before the thread starts, or the starting state's sum would be missing from
    // run.checksums.
    world.recorder.SetChecksumSource([&world, &run] {
        const std::int32_t sum = ComputeGameStateChecksum(*world.fixture.database);
        run.checksums.push_back(sum);
        return sum;
    });
    world.thread->Start();
    ASSERT_TRUE(world.RunUntilMinute(world.StartMinutes() + 1));
    // The action sets the personnel of the second unit to value and reports the tick it was
    // applied at through the pointer into run.
    auto action = std::make_unique<GameTestAction>(world.fixture.database.get(), world.unitIDs[1], value, &run.actionTick);
    // Takes the tick from the recorder's own counter, so that actionTick can be compared directly
    // with the tick of a Mismatch.
    action->appliedTickSource = [&world] { return world.recorder.GetTickStepCount(); };
    world.network.SendAction(std::move(action));
    // Two more minutes after the action leave a long stretch of plain checksum records at the end
    // of the file. The tests that damage bytes near the end rely on the action not being there.
    ASSERT_TRUE(world.RunUntilMinute(world.StartMinutes() + 3));
    // The thread stops before the recording is closed, so no tick can add a record while the
    // closing record is written.
    world.thread->Stop();
    world.recorder.StopRecording();
}

// Replays from the scenario stored inside the recording rather than from the original one, which
// shows that the file alone is enough to reach the same checksums.
TEST(GameStateRecorderTest, ARecordedRunReplaysToTheSameChecksumAtEveryTick)
{
    TempFolder folder;
    RecordedRun run;
    {
        GameTestWorld world;
        RecordGame(world, folder.Path() / "game.tvr", 55, run);
    }
    // One sum for the starting state and 42 ticks in each of three minutes: 1 + 3 * 42 = 127.
    ASSERT_EQ(run.checksums.size(), 1u + 3u * 42u);
    const std::filesystem::path replayScenario = folder.Path() / "_replay_scenario";
    {
        // Opening a replay unpacks the recorded scenario to the given path. This world exists just
        // for that, because the scenario file has to be there before the replaying world can be
        // built from it.
        GameTestWorld probe;
        ASSERT_TRUE(probe.recorder.OpenReplay(run.recording, probe.network, replayScenario))
            << probe.recorder.GetLastError();
        // Lets go of the recording before the next recorder opens the same file.
        probe.recorder.StopRecording();
    }
    GameTestWorld replay(0, replayScenario.string());
    // The copy goes to a different path this time, so the file the replaying world was built from
    // is left alone.
    ASSERT_TRUE(replay.recorder.OpenReplay(run.recording, replay.network, folder.Path() / "_replay_copy"));
    std::vector<std::int32_t> replayed;
    replay.recorder.SetChecksumSource([&] {
        replayed.push_back(ComputeGameStateChecksum(*replay.fixture.database));
        return replayed.back();
    });
    replay.thread->Start();
    ASSERT_TRUE(replay.RunUntilMinute(replay.StartMinutes() + 3));
    replay.thread->Stop();
    EXPECT_FALSE(replay.recorder.GetMismatch().has_value());
    // The replaying game may run on past the recorded ticks and take more sums, so only the common
    // beginning is compared. The size is checked first because resize would otherwise fill a short
    // list with zeros.
    ASSERT_GE(replayed.size(), run.checksums.size());
    replayed.resize(run.checksums.size());
    EXPECT_EQ(replayed, run.checksums);
    EXPECT_EQ(replay.Unit(1)->GetPersonnel(), 55);
}

// Changes a single byte of the recorded action, so every tick before it still matches and the
// first differing checksum is that of the tick which applies it.
TEST(GameStateRecorderTest, AChangedRecordedActionIsReportedAtItsTickAndTheReplayStops)
{
    TempFolder folder;
    RecordedRun run;
    {
        GameTestWorld world;
        RecordGame(world, folder.Path() / "game.tvr", 55, run);
    }
    // Rules out both -1, an action that never ran, and the starting state, so there are matching
    // ticks before the one that is expected to part.
    ASSERT_GT(run.actionTick, 0);
    std::vector<std::uint8_t> bytes = ReadBytes(run.recording);
    // The action's value 55 sits in the last four bytes of its record.
    const std::uint8_t marker[] = {0xFF, 0xCA, 0xED, 0xFE};
    const auto at = std::search(bytes.begin(), bytes.end(), std::begin(marker), std::end(marker));
    ASSERT_NE(at, bytes.end());
    // Confirms that the marker found belongs to the action before its value is changed. The value
    // is stored low byte first, so 55 fits in this byte and the following three stay untouched.
    ASSERT_EQ(*(at + 8), 55);
    *(at + 8) = 56;
    WriteBytes(run.recording, bytes);

    GameTestWorld replay;
    ASSERT_TRUE(replay.recorder.OpenReplay(run.recording, replay.network, folder.Path() / "_replay_scenario"));
    // The handler sees the state of the tick that parted, and is called once.
    const std::filesystem::path dumpPath = folder.Path() / "game-terms.txt";
    std::vector<std::int64_t> handledTicks;
    // Runs while the game thread is inside the tick that parted, so the database still holds that
    // tick's state. The list of ticks is read only after the thread has been stopped.
    replay.recorder.SetMismatchHandler([&](const GameStateRecorder::Mismatch& mismatch) {
        handledTicks.push_back(mismatch.tick);
        std::string error;
        EXPECT_TRUE(WriteGameStateChecksumDump(*replay.fixture.database, dumpPath, error)) << error;
    });
    replay.thread->Start();
    replay.speed.SetPlayerSpeed(0, 4);
    // No target minute is given: the mismatch itself has to end the run loop. The time limit turns
    // a loop that never stops into a failure instead of a hang.
    ASSERT_TRUE(replay.thread->WaitForRunState([](const auto& s) { return s.loopEnded; }, std::chrono::seconds(30)));
    replay.thread->Stop();
    ASSERT_TRUE(replay.recorder.GetMismatch().has_value());
    EXPECT_EQ(replay.recorder.GetMismatch()->tick, run.actionTick);
    EXPECT_EQ(replay.recorder.GetState(), GameStateRecorder::State::Off);
    EXPECT_TRUE(replay.recorder.IsStopRequested());
    EXPECT_EQ(handledTicks, std::vector<std::int64_t>{run.actionTick});
    const std::vector<std::uint8_t> dumpBytes = ReadBytes(dumpPath);
    const std::string dump(dumpBytes.begin(), dumpBytes.end());
    // The trailing space keeps unit 1 from matching the line of unit 10.
    const std::string unitLine = "unit " + std::to_string(replay.unitIDs[1]) + " ";
    const std::size_t lineAt = dump.find(unitLine);
    ASSERT_NE(lineAt, std::string::npos) << dump;
    // Searches just this unit's line, up to its line break. The spaces around the term keep 56
    // from matching inside a longer number such as 156 or 560.
    EXPECT_NE(dump.substr(lineAt, dump.find('\n', lineAt) - lineAt).find(" personnel=56 "), std::string::npos) << dump;
}

// A recording of a build whose checksums follow an older rule says so and is
// replayed action by action without comparing checksums, so it is never taken
// for a game that parted from its recording.
TEST(GameStateRecorderTest, ARecordingOfAnOlderChecksumRuleIsReplayedUnverifiedAndSaysSo)
{
    TempFolder folder;
    RecordedRun run;
    {
        GameTestWorld world;
        RecordGame(world, folder.Path() / "game.tvr", 55, run);
    }
    std::vector<std::uint8_t> bytes = ReadBytes(run.recording);
    // One below the first build that uses the present rule, which is the newest build that still
    // has to count as older.
    const std::int32_t olderBuild = GameStateRecorder::kChecksumRuleBuild - 1;
    ASSERT_TRUE(game_recording_test::ToOlderBuild(bytes, olderBuild));
    // The recording ends with a checksum, which now differs from this build's.
    bytes.back() ^= 0x5A;
    // The flipped checksum is what gives the test its force: a replay that still compared sums
    // would report a mismatch at the last recorded tick.
    WriteBytes(run.recording, bytes);

    GameTestWorld replay;
    ASSERT_TRUE(replay.recorder.OpenReplay(run.recording, replay.network, folder.Path() / "_replay_scenario"))
        << replay.recorder.GetLastError();
    EXPECT_TRUE(replay.recorder.IsChecksumRuleOlder());
    EXPECT_EQ(replay.recorder.GetState(), GameStateRecorder::State::ReplayingUnverified);
    const std::string olderText = "build " + std::to_string(olderBuild) + ", whose game-state checksums follow an older rule";
    // The user must be told, so the text is looked for among the messages and not just in the
    // recorder's state.
    EXPECT_TRUE(std::any_of(replay.messages.begin(), replay.messages.end(),
                            [&](const std::string& text) { return text.find(olderText) != std::string::npos; }));
    replay.thread->Start();
    ASSERT_TRUE(replay.RunUntilMinute(replay.StartMinutes() + 3));
    replay.thread->Stop();
    EXPECT_FALSE(replay.recorder.GetMismatch().has_value());
    EXPECT_FALSE(replay.recorder.IsStopRequested());
    EXPECT_EQ(replay.Unit(1)->GetPersonnel(), 55);

    // This build's own recordings are compared as ever.
    GameStateRecorder current;
    current.SetMessageSink([](const std::string&) {});
    RecordedRun again;
    {
        GameTestWorld world;
        RecordGame(world, folder.Path() / "again.tvr", 55, again);
    }
    // Opening is enough here, since the state is decided from the file's header before any tick is
    // played. That is why a bare recorder without a world of its own will do.
    ASSERT_TRUE(current.OpenReplay(again.recording, replay.network, folder.Path() / "_replay_again"));
    EXPECT_FALSE(current.IsChecksumRuleOlder());
    EXPECT_EQ(current.GetState(), GameStateRecorder::State::ReplayingVerified);
}

// A finished recording names the files its game read and closes with its
// length, which a replay knows as soon as it opens it.
TEST(GameStateRecorderTest, AFinishedRecordingNamesItsFilesAndSaysWhereItEndsBeforeItIsRead)
{
    TempFolder folder;
    const std::filesystem::path map = folder.Path() / "Valley.tvp";
    WriteBytes(map, {'a', 'b', 'c'});
    std::vector<FPFileIdentity> files(1);
    std::string error;
    ASSERT_TRUE(FPFileIdentity::FromFile("map", map, files[0], error)) << error;
    const std::filesystem::path recording = folder.Path() / "game.tvr";
    {
        GameTestWorld world;
        ASSERT_TRUE(world.recorder.StartRecording(recording, world.path, world.network, files));
        world.thread->Start();
        ASSERT_TRUE(world.RunUntilMinute(world.StartMinutes() + 3));
        world.thread->Stop();
        world.recorder.StopRecording();
    }
    GameTestWorld replay;
    ASSERT_TRUE(replay.recorder.OpenReplay(recording, replay.network, folder.Path() / "_replay_scenario"));
    // All of these are asked before the replay's thread starts, so the answers can only come from
    // opening the file.
    EXPECT_FALSE(replay.recorder.IsEndUnchecked());
    EXPECT_EQ(replay.recorder.GetRecordedEndMinutes(), replay.StartMinutes() + 3);
    ASSERT_EQ(replay.recorder.GetRecordedFiles().size(), 1u);
    const FPFileIdentity& recorded = replay.recorder.GetRecordedFiles().front();
    EXPECT_EQ(recorded.GetRole(), "map");
    EXPECT_EQ(recorded.GetName(), "Valley.tvp");
    EXPECT_EQ(recorded.GetSize(), 3);
    // The identity is compared by content, because the path is deliberately not carried over into
    // the recording.
    EXPECT_TRUE(recorded.HasSameContent(files[0]));
    EXPECT_TRUE(recorded.GetPath().empty()) << "another machine's folders mean nothing";
}

// The record boundaries of a recording from its first record on: where
// each action, checksum and the closing record begins, and the file's end.
std::vector<std::uint64_t> RecordBoundaries(const std::vector<std::uint8_t>& bytes, std::size_t first)
{
    // For a file of whole records the last entry equals the file size, and the record count is one
    // less than the number of entries. An unknown tag ends the walk and leaves that offset in the
    // list twice; an action length that is too large pushes the last entry past the end. Callers
    // therefore check back() first.
    std::vector<std::uint64_t> boundaries;
    std::size_t at = first;
    // Fewer than four bytes cannot hold a tag, so such a remainder ends the walk and shows up as a
    // last entry below the file size.
    while (at + 4 <= bytes.size()) {
        boundaries.push_back(at);
        const std::uint32_t tag = game_recording_test::ReadUInt32(bytes, at);
        // An action record is its tag, a four-byte length and that many bytes, while a checksum
        // record is eight bytes in all. An action tag too close to the end to have a length falls
        // through to the break.
        if (tag == GameStateRecorder::kTagAction && at + 8 <= bytes.size())
            at += 8 + game_recording_test::ReadUInt32(bytes, at + 4);
        else if (tag == GameStateRecorder::kTagChecksum)
            at += 8;
        else if (tag == GameStateRecorder::kTagClosing)
            at += GameStateRecorder::kClosingRecordSize;
        else
            break;
    }
    boundaries.push_back(at);
    return boundaries;
}

// Records are gathered into large writes: a game of a few minutes is its
// header and one more write. However small the buffer, every write begins
// where a record begins, so a run killed between two writes leaves whole
// records only.
TEST(GameStateRecorderTest, RecordsAreWrittenInLargeBuffersAndEveryWriteEndsBetweenTwoRecords)
{
    // The size of 100 is chosen against the eight-byte checksum record: twelve of them take 96
    // bytes, so the limit falls inside the thirteenth and the recorder has to move the write to a
    // record boundary.
    struct Case
    {
        const char* name;
        std::size_t bufferBytes;
        // The writes expected: 0 for "one per record".
        std::size_t writes;
    } const cases[] = {
        {"the recorder's own buffer", 0, 2},
        {"a write per record", 1, 0},
        {"a buffer that ends inside records", 100, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        RecordedRun run;
        std::vector<std::uint64_t> writes;
        {
            GameTestWorld world;
            // The observer is given the file size before a write, which is the offset where that
            // write begins. The header's write therefore reports 0.
            world.recorder.SetWriteObserver([&writes](std::uint64_t size) { writes.push_back(size); });
            // Zero leaves the recorder's default buffer size in place, which is the first case.
            if (c.bufferBytes != 0)
                world.recorder.SetWriteBufferSize(c.bufferBytes);
            RecordGame(world, folder.Path() / "game.tvr", 55, run);
        }
        ASSERT_GE(run.actionTick, 0);
        const std::vector<std::uint8_t> bytes = ReadBytes(run.recording);
        ASSERT_GE(writes.size(), 2u);
        EXPECT_EQ(writes[0], 0u) << "the header is written first";
        // The second write begins where the header ends, so its offset is that of the first record
        // and the header needs no parsing here.
        const std::vector<std::uint64_t> boundaries = RecordBoundaries(bytes, writes[1]);
        ASSERT_EQ(boundaries.back(), bytes.size()) << "the file is whole records to its end";
        // The action, a checksum for the starting state and each tick, and the closing record.
        const std::size_t records = boundaries.size() - 1;
        // With the 127 checksums of a three-minute game this is 1 + 127 + 1 = 129 records, so the
        // case with one write per record expects 130 writes, the header included.
        EXPECT_EQ(records, 1u + run.checksums.size() + 1u);
        if (c.writes != 0)
            EXPECT_EQ(writes.size(), c.writes);
        else if (c.bufferBytes == 1)
            EXPECT_EQ(writes.size(), 1u + records);
        else
            EXPECT_LT(writes.size(), 1u + records);
        // The binary search relies on the boundaries being in ascending order, which the walk from
        // front to back gives.
        for (std::uint64_t offset : writes)
            EXPECT_TRUE(offset == 0 || std::binary_search(boundaries.begin(), boundaries.end(), offset))
                << "a write begins inside a record, at byte " << offset;
    }
}

// A recording of the build before the closing record replays as it always
// did, to the end of its file, and says its end cannot be checked.
TEST(GameStateRecorderTest, ARecordingOfABuildWithoutClosingRecordsReplaysToTheEndOfItsFile)
{
    TempFolder folder;
    RecordedRun run;
    {
        GameTestWorld world;
        RecordGame(world, folder.Path() / "game.tvr", 55, run);
    }
    std::vector<std::uint8_t> bytes = ReadBytes(run.recording);
    // One build below the first that closes its recordings, so the converted file ends with its
    // last checksum record.
    ASSERT_TRUE(game_recording_test::ToOlderBuild(bytes, GameStateRecorder::kClosingRecordBuild - 1));
    WriteBytes(run.recording, bytes);
    GameTestWorld replay;
    // Without this the game would play on after the last record, and the wait for the loop's end
    // below would run into its time limit.
    replay.recorder.SetStopAtEnd(true);
    ASSERT_TRUE(replay.recorder.OpenReplay(run.recording, replay.network, folder.Path() / "_replay_scenario"))
        << replay.recorder.GetLastError();
    EXPECT_TRUE(replay.recorder.IsEndUnchecked());
    EXPECT_FALSE(replay.recorder.GetRecordedEndMinutes().has_value());
    EXPECT_TRUE(replay.recorder.GetRecordedFiles().empty());
    replay.thread->Start();
    replay.speed.SetPlayerSpeed(0, 4);
    ASSERT_TRUE(replay.thread->WaitForRunState([](const auto& s) { return s.loopEnded; }, std::chrono::seconds(30)));
    replay.thread->Stop();
    EXPECT_FALSE(replay.recorder.GetMismatch().has_value());
    ASSERT_TRUE(replay.recorder.GetReplayEnd().has_value());
    EXPECT_EQ(replay.recorder.GetReplayEnd()->kind, GameStateRecorder::ReplayEnd::Kind::Whole);
    // With no closing record to leave out, the records end exactly at the file's length.
    EXPECT_EQ(replay.recorder.GetReplayEnd()->offset, bytes.size());
    EXPECT_EQ(replay.Unit(1)->GetPersonnel(), 55);
}

// An action that ends the game must go through the same single end step when it comes from a
// recording as when it was sent live.
TEST(GameStateRecorderTest, AReplayedGameEndingActionRunsTheSameEndStep)
{
    TempFolder folder;
    const std::filesystem::path recording = folder.Path() / "end.tvr";
    {
        GameTestWorld world;
        ASSERT_TRUE(world.recorder.StartRecording(recording, world.path, world.network));
        world.thread->Start();
        // The value -1 makes this action end the game instead of setting personnel, which is why
        // the test waits for gameOver and not for a minute.
        world.network.SendAction(std::make_unique<GameTestAction>(world.fixture.database.get(), 0, -1));
        world.speed.SetPlayerSpeed(0, 4);
        ASSERT_TRUE(world.thread->WaitForRunState([](const auto& s) { return s.gameOver; }, std::chrono::seconds(30)));
        world.thread->Stop();
        EXPECT_EQ(world.endOfGameSteps.load(), 1);
    }
    GameTestWorld replay;
    ASSERT_TRUE(replay.recorder.OpenReplay(recording, replay.network, folder.Path() / "_replay_scenario"));
    replay.thread->Start();
    replay.speed.SetPlayerSpeed(0, 4);
    ASSERT_TRUE(replay.thread->WaitForRunState([](const auto& s) { return s.gameOver; }, std::chrono::seconds(30)));
    replay.thread->Stop();
    EXPECT_EQ(replay.endOfGameSteps.load(), 1);
}

// A replay that runs out of records goes on recording into the same file. The half record at the
// end has to be removed first, or the appended records would start in the middle of it and could
// not be read back.
TEST(GameStateRecorderTest, ARecordingCutByACrashIsTruncatedToItsLastWholeRecordBeforeAppending)
{
    TempFolder folder;
    RecordedRun run;
    {
        GameTestWorld world;
        RecordGame(world, folder.Path() / "game.tvr", 55, run);
    }
    std::vector<std::uint8_t> bytes = ReadBytes(run.recording);
    // Killed in the middle of a checksum record, before the closing record.
    const std::size_t whole = bytes.size() - GameStateRecorder::kClosingRecordSize;
    bytes.resize(whole);
    // A checksum tag, stored low byte first, and only one of the four checksum bytes that should
    // follow it.
    bytes.insert(bytes.end(), {2, 0, 0, 0, 0x12});
    WriteBytes(run.recording, bytes);

    GameTestWorld replay;
    ASSERT_TRUE(replay.recorder.OpenReplay(run.recording, replay.network, folder.Path() / "_replay_scenario"));
    replay.thread->Start();
    // One minute beyond the three recorded ones, so the replay passes the cut and 42 new ticks are
    // appended.
    ASSERT_TRUE(replay.RunUntilMinute(replay.StartMinutes() + 4));
    replay.thread->Stop();
    replay.recorder.StopRecording();
    const std::vector<std::uint8_t> after = ReadBytes(run.recording);
    // The five stray bytes are gone and 42 checksum records of eight bytes, 336 bytes, plus a new
    // closing record follow. Had the stray bytes been kept, the size would be five larger.
    ASSERT_EQ(after.size(), whole + 42u * 8u + GameStateRecorder::kClosingRecordSize);
    EXPECT_TRUE(std::equal(after.begin(), after.begin() + static_cast<std::ptrdiff_t>(whole), bytes.begin()));
    // The first byte after the kept part is the tag of a new checksum record.
    EXPECT_EQ(after[whole], 2);
    EXPECT_FALSE(replay.recorder.GetMismatch().has_value());
    // The game recorded on is closed again, and replays whole.
    GameTestWorld again;
    again.recorder.SetStopAtEnd(true);
    ASSERT_TRUE(again.recorder.OpenReplay(run.recording, again.network, folder.Path() / "_replay_again"));
    EXPECT_EQ(again.recorder.GetRecordedEndMinutes(), again.StartMinutes() + 4);
    again.thread->Start();
    again.speed.SetPlayerSpeed(0, 4);
    ASSERT_TRUE(again.thread->WaitForRunState([](const auto& s) { return s.loopEnded; }, std::chrono::seconds(30)));
    again.thread->Stop();
    ASSERT_TRUE(again.recorder.GetReplayEnd().has_value());
    EXPECT_EQ(again.recorder.GetReplayEnd()->kind, GameStateRecorder::ReplayEnd::Kind::Whole);
    // The end is reported where the closing record begins, not at the file's length.
    EXPECT_EQ(again.recorder.GetReplayEnd()->offset, after.size() - GameStateRecorder::kClosingRecordSize);
    EXPECT_FALSE(again.recorder.GetMismatch().has_value());
}

// The first recorder still has the file open when the second one asks for it, so the second must
// be refused, stay off and say so exactly once.
TEST(GameStateRecorderTest, ASecondGameCannotWriteIntoARecordingInUse)
{
    GameTestWorld world;
    const std::filesystem::path recording = GameStateRecorder::GetDefaultRecordingPath();
    EXPECT_EQ(recording.parent_path().parent_path(), FPContentFolders::GetUserDataRoot());
    ASSERT_TRUE(world.recorder.StartRecording(recording, world.path, world.network));
    GameStateRecorder second;
    std::vector<std::string> messages;
    second.SetMessageSink([&](const std::string& text) { messages.push_back(text); });
    EXPECT_FALSE(second.StartRecording(recording, world.path, world.network));
    EXPECT_EQ(second.GetState(), GameStateRecorder::State::Off);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("Unable to record game to"), std::string::npos);
}

// A recording contains its scenario, so without a readable scenario file none can be started. The
// failure is reported in one message that names the recording.
TEST(GameStateRecorderTest, AMissingScenarioFileLeavesTheGameUnrecorded)
{
    GameTestWorld world;
    EXPECT_FALSE(world.recorder.StartRecording(GameStateRecorder::GetDefaultRecordingPath(),
                                               world.temp.Path() / "gone.tvs", world.network));
    ASSERT_EQ(world.messages.size(), 1u);
    EXPECT_NE(world.messages[0].find("game-recording.tvr"), std::string::npos);
}

// Unpacking the scenario must not follow a link that already stands at the copy's path, or it
// would overwrite whatever file the link points to.
TEST(GameStateRecorderTest, TheReplaysScenarioCopyReplacesALinkInsteadOfWritingThroughIt)
{
    TempFolder folder;
    RecordedRun run;
    {
        GameTestWorld world;
        RecordGame(world, folder.Path() / "game.tvr", 55, run);
    }
    const std::filesystem::path victim = folder.Path() / "victim";
    WriteBytes(victim, {1, 2, 3});
    const std::filesystem::path copy = folder.Path() / "_replay_scenario";
    std::filesystem::create_symlink(victim, copy);
    GameTestWorld replay;
    ASSERT_TRUE(replay.recorder.OpenReplay(run.recording, replay.network, copy));
    EXPECT_EQ(ReadBytes(victim), (std::vector<std::uint8_t>{1, 2, 3}));
    EXPECT_FALSE(std::filesystem::is_symlink(copy));
}

// A recording keeps the gameplay options its game was played with; one of
// the build before them has none, and replays as it did.
TEST(GameStateRecorderTest, ARecordingKeepsItsGameplayOptionsAndOneOfAnOlderBuildHasNone)
{
    TempFolder folder;
    // Zero is among the values because options that are all off must come back as a present 0,
    // distinct from the empty result of a recording that has none. Each round records over the
    // previous file.
    for (const std::uint8_t flags : {std::uint8_t{0}, std::uint8_t{1}, std::uint8_t{3}}) {
        SCOPED_TRACE(static_cast<int>(flags));
        RecordedRun run;
        {
            GameTestWorld world;
            world.recorder.SetGameplayFlags(flags);
            RecordGame(world, folder.Path() / "game.tvr", 55, run);
        }
        GameTestWorld replay;
        ASSERT_TRUE(replay.recorder.OpenReplay(run.recording, replay.network, folder.Path() / "_replay_scenario"))
            << replay.recorder.GetLastError();
        EXPECT_EQ(replay.recorder.GetRecordedGameplayFlags(), std::optional<std::uint8_t>(flags));
    }
    RecordedRun run;
    {
        GameTestWorld world;
        world.recorder.SetGameplayFlags(1);
        RecordGame(world, folder.Path() / "older.tvr", 55, run);
    }
    std::vector<std::uint8_t> bytes = ReadBytes(run.recording);
    ASSERT_TRUE(game_recording_test::ToBuildWithoutGameplayOptions(bytes));
    WriteBytes(run.recording, bytes);
    GameTestWorld replay;
    ASSERT_TRUE(replay.recorder.OpenReplay(run.recording, replay.network, folder.Path() / "_replay_scenario"))
        << replay.recorder.GetLastError();
    EXPECT_FALSE(replay.recorder.GetRecordedGameplayFlags().has_value());
    replay.thread->Start();
    ASSERT_TRUE(replay.RunUntilMinute(replay.StartMinutes() + 3));
    replay.thread->Stop();
    EXPECT_FALSE(replay.recorder.GetMismatch().has_value());
    EXPECT_EQ(replay.Unit(1)->GetPersonnel(), 55);
}

// Each case breaks one field or cuts the file at one place, and OpenReplay has to fail with the
// error for that place and leave the recorder off.
TEST(GameStateRecorderTest, BadRecordingsAreRefusedWithAClearError)
{
    TempFolder folder;
    RecordedRun run;
    {
        GameTestWorld world;
        RecordGame(world, folder.Path() / "game.tvr", 55, run);
    }
    const std::vector<std::uint8_t> good = ReadBytes(run.recording);
    // Gives a copy of the good file with one 32-bit field replaced, low byte first. An offset too
    // near the end returns the copy unchanged, and its case then fails because the file opens
    // normally.
    auto withInt32 = [&good](std::size_t at, std::uint32_t value) {
        std::vector<std::uint8_t> bytes = good;
        if (bytes.size() < at + 4)
            return bytes;
        for (int i = 0; i < 4; ++i)
            bytes[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (8 * i));
        return bytes;
    };
    // Byte 5 is the low byte of the four-byte path length, so this holds for stored paths shorter
    // than 256 bytes.
    const std::size_t pathLength = good[5];
    // The path starts at byte 9, after its length field, and the scenario's size follows it. A
    // path of 20 bytes would put the size at byte 29.
    const std::size_t scenarioSizeAt = 9 + pathLength;
    // Both lists begin with a four-byte size. Cutting two bytes into that field is therefore a cut
    // before the list, while the file list's count comes four bytes later. The recorded game names
    // no files, so any count above zero claims more than the list holds.
    const std::size_t listAt = game_recording_test::FileListOffset(good);
    const std::size_t optionsAt = game_recording_test::GameplayOptionsOffset(good);
    // The cut after 40 bytes tests the scenario's size only while the size field lies before it: 9
    // bytes, the path and 4 more bytes must fit, so the stored path may have at most 27 bytes.
    struct Case
    {
        const char* name;
        std::vector<std::uint8_t> bytes;
        const char* error;
    } const cases[] = {
        {"empty", {}, "empty"},
        {"old format", {1, 31, 0, 0, 0}, "too old"},
        {"other format", {5, 31, 0, 0, 0}, "format 5"},
        {"cut in the header", {4, 31, 0}, "cut short"},
        {"huge path length", withInt32(5, 0x7FFFFFF0u), "path length"},
        {"negative path length", withInt32(5, 0xFFFFFFFFu), "path length"},
        {"scenario larger than the file", withInt32(scenarioSizeAt, 0x10000000u), "larger than the file"},
        {"no scenario", withInt32(scenarioSizeAt, 0), "no scenario"},
        {"cut in the scenario", std::vector<std::uint8_t>(good.begin(), good.begin() + 40), "larger than the file"},
        {"cut before the list of files",
         std::vector<std::uint8_t>(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(listAt + 2)),
         "cut short before its list of files"},
        {"huge list of files", withInt32(listAt, 0x7FFFFFF0u), "list of files of"},
        {"list of files counting more than it holds", withInt32(listAt + 4, 1), "list of files is damaged"},
        {"list of files counting thousands", withInt32(listAt + 4, 5000), "list of files is damaged"},
        {"no gameplay options", withInt32(optionsAt, 0), "gameplay options of 0 bytes are impossible"},
        {"huge gameplay options", withInt32(optionsAt, 0x7FFFFFF0u), "gameplay options of"},
        {"cut before the gameplay options",
         std::vector<std::uint8_t>(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(optionsAt + 2)),
         "cut short before its gameplay options"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::filesystem::path path = folder.Path() / "bad.tvr";
        WriteBytes(path, c.bytes);
        GameTestWorld world;
        EXPECT_FALSE(world.recorder.OpenReplay(path, world.network, folder.Path() / "_replay_scenario"));
        EXPECT_EQ(world.recorder.GetState(), GameStateRecorder::State::Off);
        EXPECT_NE(world.recorder.GetLastError().find(c.error), std::string::npos) << world.recorder.GetLastError();
    }
}

// The header stays intact here, so opening succeeds and the damage is met only when the replay
// reaches the action.
TEST(GameStateRecorderTest, AnUnknownActionClassOrHugeActionLengthEndsTheRecordingWithAMessage)
{
    TempFolder folder;
    RecordedRun run;
    {
        GameTestWorld world;
        RecordGame(world, folder.Path() / "game.tvr", 55, run);
    }
    const std::vector<std::uint8_t> good = ReadBytes(run.recording);
    const std::uint8_t marker[] = {0xFF, 0xCA, 0xED, 0xFE};
    // The four bytes before the marker hold the action's class and the four before those its
    // length, low byte first. So markerAt - 4 is the class's low byte and markerAt - 5 the
    // length's high byte; 0x7F there makes the length at least 0x7F000000.
    const auto markerAt = static_cast<std::size_t>(
        std::search(good.begin(), good.end(), std::begin(marker), std::end(marker)) - good.begin());
    struct Case
    {
        const char* name;
        std::size_t at;
        std::uint8_t value;
        const char* message;
    } const cases[] = {
        {"unknown class", markerAt - 4, 0x55, "unknown action class"},
        {"wrong marker", markerAt, 0x00, "frame marker"},
        {"huge length", markerAt - 5, 0x7F, "action length"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::uint8_t> bytes = good;
        bytes[c.at] = c.value;
        const std::filesystem::path path = folder.Path() / "damaged.tvr";
        WriteBytes(path, bytes);
        GameTestWorld replay;
        ASSERT_TRUE(replay.recorder.OpenReplay(path, replay.network, folder.Path() / "_replay_scenario"));
        // Without the run loop the minutes draw nothing: checksums part at once.
        replay.recorder.SetMismatchPolicy(GameStateRecorder::MismatchPolicy::ContinueUnverified);
        std::unique_ptr<GameRecordedAction> action;
        // ReadNext hands out a tick's actions and gives null when there are none left, and
        // TickStep then moves on to the next tick. The bound of 500 is well above the recorded
        // ticks and only guards against a replay that never ends.
        for (int tick = 0; tick < 500 && replay.recorder.IsReplaying() && !action; ++tick) {
            action = replay.recorder.ReadNext();
            if (!action)
                replay.recorder.TickStep();
        }
        // The damaged action must not be handed out; the loop has to end because the recorder
        // stopped replaying.
        EXPECT_EQ(action, nullptr);
        bool reported = false;
        for (const std::string& text : replay.messages)
            reported = reported || text.find(c.message) != std::string::npos;
        EXPECT_TRUE(reported);
        replay.recorder.StopRecording();
    }
}
} // namespace

namespace
{
// Reads a replay to its end the way the run loop does, without the loop: the
// checksums are not compared, only read. Says whether the stop was requested
// while a tick's records were read, before the loop would play that tick.
std::optional<GameStateRecorder::ReplayEnd> ReadToEnd(GameTestWorld& replay, bool& stoppedBeforeTick)
{
    replay.recorder.SetMismatchPolicy(GameStateRecorder::MismatchPolicy::ContinueUnverified);
    for (int tick = 0; tick < 1000 && replay.recorder.IsReplaying(); ++tick) {
        // The actions are read and thrown away, so the state soon differs from the recorded one,
        // which is why the policy must let the replay go on.
        while (replay.recorder.ReadNext()) {
        }
        // Overwritten on every tick, so the value of the last one remains. When the end is met
        // inside TickStep the loop stops before asking again, and the flag stays false.
        stoppedBeforeTick = replay.recorder.IsStopRequested();
        replay.recorder.TickStep();
    }
    return replay.recorder.GetReplayEnd();
}

// Checks kind, offset, tick and reason for each way a recording can end, and that a replay told to
// stop there leaves the file as it was.
TEST(GameStateRecorderTest, AReplayNamesHowAndWhereItsRecordingEndsAndStopsThereWhenAsked)
{
    TempFolder folder;
    RecordedRun run;
    {
        GameTestWorld world;
        RecordGame(world, folder.Path() / "game.tvr", 55, run);
    }
    const std::vector<std::uint8_t> good = ReadBytes(run.recording);
    // The records end where the closing record begins.
    const std::size_t size = good.size() - GameStateRecorder::kClosingRecordSize;
    // Also the tick of a whole recording's end: the starting state's checksum counts as tick 0, so
    // 127 sums are ticks 0 to 126 and the end is met at tick 127.
    const auto records = static_cast<std::int64_t>(run.checksums.size());
    const auto withInt32 = [&good](std::size_t at, std::int32_t value) {
        std::vector<std::uint8_t> bytes = good;
        for (int i = 0; i < 4; ++i)
            bytes[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(static_cast<std::uint32_t>(value) >> (8 * i));
        return bytes;
    };
    const auto cutAt = [&good](std::size_t length) { return std::vector<std::uint8_t>(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(length)); };
    using Kind = GameStateRecorder::ReplayEnd::Kind;
    // The unknown tag replaces the tenth checksum tag from the end, 10 * 8 = 80 bytes back, so it
    // is met at tick 127 - 10 = 117; 0x33 is 51 in the message. In the closing record the tick
    // count lies at byte 4 and its own offset at byte 16. A cut inside a checksum reports the
    // start of that record, size - 8, and the tick before the end.
    struct Case
    {
        const char* name;
        std::vector<std::uint8_t> bytes;
        Kind kind;
        std::uint64_t offset;
        std::int64_t tick;
        std::string reason;
        // The end is met reading a tick's records, before the tick is played
        // (the game stays in the last state the recording holds), rather
        // than in the tick's own checksum record.
        bool stopsBeforeTick;
    } const cases[] = {
        {"whole", good, Kind::Whole, size, records, "", true},
        // Killed before it was closed: every record is there but the last.
        {"without its closing record", cutAt(size), Kind::Cut, size, records, "has no closing record", true},
        {"cut in the closing record", cutAt(size + 10), Kind::Cut, size, records, "ends inside its closing record",
         true},
        {"cut in the last checksum", cutAt(size - 3), Kind::Cut, size - 8, records - 1,
         "ends inside a checksum record", false},
        {"cut after a tag", cutAt(size - 4), Kind::Cut, size - 8, records - 1, "ends inside a checksum record", false},
        {"unknown tag", [&good, size] {
             std::vector<std::uint8_t> bytes = good;
             bytes[size - 80] = 0x33;
             return bytes;
         }(),
         Kind::Damaged, size - 80, records - 10, "unknown record tag 51", true},
        {"closing record counting another tick", withInt32(size + 4, static_cast<std::int32_t>(records - 1)),
         Kind::Damaged, size, records, "counts " + std::to_string(records - 1) + " ticks", true},
        {"closing record naming another byte", withInt32(size + 16, static_cast<std::int32_t>(size + 8)),
         Kind::Damaged, size, records, "names byte", true},
        {"bytes after the closing record", [&good] {
             std::vector<std::uint8_t> bytes = good;
             bytes.insert(bytes.end(), {2, 0, 0, 0, 1, 2, 3, 4});
             return bytes;
         }(),
         Kind::Damaged, size, records, "goes on after its closing record", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::filesystem::path path = folder.Path() / "replayed.tvr";
        WriteBytes(path, c.bytes);
        GameTestWorld replay;
        // Set before opening, and needed for the stop request that is expected for cut and whole
        // recordings alike.
        replay.recorder.SetStopAtEnd(true);
        ASSERT_TRUE(replay.recorder.OpenReplay(path, replay.network, folder.Path() / "_replay_scenario"));
        bool stoppedBeforeTick = false;
        const std::optional<GameStateRecorder::ReplayEnd> end = ReadToEnd(replay, stoppedBeforeTick);
        ASSERT_TRUE(end.has_value());
        EXPECT_EQ(stoppedBeforeTick, c.stopsBeforeTick);
        EXPECT_EQ(end->kind, c.kind);
        EXPECT_EQ(end->offset, c.offset);
        EXPECT_EQ(end->tick, c.tick);
        EXPECT_NE(end->reason.find(c.reason), std::string::npos) << end->reason;
        EXPECT_TRUE(replay.recorder.IsStopRequested());
        EXPECT_EQ(replay.recorder.GetState(), GameStateRecorder::State::Off);
        replay.recorder.StopRecording();
        // Stopping after the end must neither add a closing record nor trim the damaged tail, so
        // the bytes are compared in full.
        EXPECT_EQ(ReadBytes(path), c.bytes) << "stopping writes nothing";
    }
}

// Unlike a file that was merely cut short, a damaged one may still hold records worth keeping
// after the damage, so the game goes on without recording into it.
TEST(GameStateRecorderTest, AGameGoingOnPastADamagedRecordNeitherCutsNorWritesTheRecording)
{
    TempFolder folder;
    RecordedRun run;
    {
        GameTestWorld world;
        RecordGame(world, folder.Path() / "game.tvr", 55, run);
    }
    std::vector<std::uint8_t> bytes = ReadBytes(run.recording);
    // Counted from the end of the file, closing record included. It lands on a checksum's tag as
    // long as kClosingRecordSize is a multiple of 8 and below 80; on another byte it would change
    // a checksum and cause a mismatch instead.
    bytes[bytes.size() - 80] = 0x33;
    WriteBytes(run.recording, bytes);
    GameTestWorld replay;
    ASSERT_TRUE(replay.recorder.OpenReplay(run.recording, replay.network, folder.Path() / "_replay_scenario"));
    replay.thread->Start();
    // Runs a minute past the recorded end without stop at end, so the recorder has every occasion
    // to append.
    ASSERT_TRUE(replay.RunUntilMinute(replay.StartMinutes() + 4));
    replay.thread->Stop();
    ASSERT_TRUE(replay.recorder.GetReplayEnd().has_value());
    EXPECT_EQ(replay.recorder.GetReplayEnd()->kind, GameStateRecorder::ReplayEnd::Kind::Damaged);
    EXPECT_FALSE(replay.recorder.GetMismatch().has_value()) << "every tick before the damage matched";
    EXPECT_EQ(replay.recorder.GetState(), GameStateRecorder::State::Off);
    replay.recorder.StopRecording();
    EXPECT_EQ(ReadBytes(run.recording), bytes);
}

// The recording's parent is a regular file, so the path cannot be created. The expected text is
// the POSIX system message for that error, passed on unchanged.
TEST(GameStateRecorderTest, ARecordingThatCannotBeWrittenGivesTheSystemsReason)
{
    GameTestWorld world;
    const std::filesystem::path file = world.temp.Path() / "file";
    WriteBytes(file, {1});
    EXPECT_FALSE(world.recorder.StartRecording(file / "game.tvr", world.path, world.network));
    EXPECT_EQ(world.recorder.GetLastError(), "Not a directory");
}
} // namespace
