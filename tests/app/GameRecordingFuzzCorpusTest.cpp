// The seed corpus of the recording fuzz target, made by the recorder itself.
// Run with TARVEX_GAME_RECORDING_FUZZ_CORPUS=<folder> to write the seeds there
// (fuzz/corpus/fuzz_game_recording); every run checks that each seed replays.

#include "app/GameTestWorld.h"

#include <cstdlib>

namespace
{
TEST(GameRecordingFuzzCorpusTest, TheRecordersSeedsReplayToTheirEnd)
{
    GameTestWorld world(1);
    struct Seed
    {
        const char* name;
        int actions;
        int ticks;
    } const seeds[] = {{"start-only", 0, 0}, {"one-action", 1, 2}, {"actions-and-ticks", 3, 5}};
    for (const Seed& seed : seeds) {
        // Names the seed in each failure below, since one test body runs through all three.
        SCOPED_TRACE(seed.name);
        const std::filesystem::path path = world.temp.Path() / (std::string(seed.name) + ".tvr");
        ASSERT_TRUE(world.recorder.StartRecording(path, world.path, world.network));
        // This tick is recorded before the actions, so the "start-only" seed still holds one tick.
        world.recorder.TickStep();
        // The last argument rises with i, so three actions carry 10, 11 and 12 and no two are
        // alike.
        for (int i = 0; i < seed.actions; ++i)
            world.recorder.WriteMessage(GameTestAction(world.fixture.database.get(), world.unitIDs[0], 10 + i));
        for (int i = 0; i < seed.ticks; ++i)
            world.recorder.TickStep();
        world.recorder.StopRecording();

        // The fuzz target registers the test action's class with an 8-byte body.
        GameStateRecorder replay;
        GameStandInNetwork network;
        network.RegisterActionClass(GameTestAction::kClassID, [](const std::uint8_t*, std::size_t size) {
            return size == 8 ? std::make_unique<GameTestAction>(nullptr, 0, 0) : nullptr;
        });
        replay.SetMessageSink([](const std::string&) {});
        // The replay checksums the database the recording was made on, so a mismatch would point
        // at what was written or read back.
        replay.SetChecksumSource([&] { return ComputeGameStateChecksum(*world.fixture.database); });
        ASSERT_TRUE(replay.OpenReplay(path, network, world.temp.Path() / "_replay_scenario"));
        int actionsRead = 0;
        // One pass more than seed.ticks, for the tick taken before the actions: 5 ticks need 6
        // passes. Each pass reads the waiting actions before it steps, as the recorder's order has
        // them.
        for (int tick = 0; tick <= seed.ticks; ++tick) {
            while (replay.ReadNext())
                ++actionsRead;
            replay.TickStep();
        }
        EXPECT_EQ(actionsRead, seed.actions);
        EXPECT_FALSE(replay.GetMismatch().has_value());
        replay.StopRecording();

        // A seed that fails to open has already left the test through ASSERT_TRUE, so it is not
        // copied. Existing seeds of the same name are replaced.
        if (const char* folder = std::getenv("TARVEX_GAME_RECORDING_FUZZ_CORPUS")) {
            std::filesystem::create_directories(folder);
            std::filesystem::copy_file(path, std::filesystem::path(folder) / seed.name,
                                       std::filesystem::copy_options::overwrite_existing);
        }
    }
}
} // namespace
