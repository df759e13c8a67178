// The headless game on the single-player game network, as tarvex-headless
// plays it: the sample plan's orders reach the network as a decoded
// send-orders action, the recording is headed by the game settings and its
// replay matches, and the game computes tick for tick what it computes on the
// document's stand-in network with the same seed.

#include "headless/HeadlessGame.h"

#include "app/GameDocument.h"
#include "app/GameEventThread.h"
#include "app/GameStandInNetwork.h"
#include "app/GameStateRecorder.h"
#include "app/GameTask.h"
#include "forces/ScenRealForce.h"
#include "foundation/FPContentFolders.h"
#include "headless/HeadlessPlan.h"
#include "net/GNNetwork.h"
#include "net/GNPlan.h"
#include "net/GNSendOrdersAction.h"
#include "net/GNSinglePlayerGameLink.h"
#include "scenario/ScenHumanPlayer.h"
#include "platform/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <mutex>
#include <vector>

namespace
{
const std::filesystem::path kHeadlessGameNetworkContentRoot = TARVEX_TEST_CONTENT_ROOT;
const std::filesystem::path kHeadlessGameNetworkSampleSource = TARVEX_SAMPLE_SOURCE;
constexpr std::int32_t kHeadlessGameNetworkSeed = 5;

// What a recording holds after its header.
struct HeadlessGameNetworkRecords
{
    // Every tick's checksum, the starting state's first.
    std::vector<std::int32_t> checksums;
    // Every action as the network framed it.
    std::vector<std::vector<std::uint8_t>> actions;
    bool complete = false;
};

// Reads a recording as the recorder writes it: format byte, build, scenario
// path and file, the game settings (as many bytes as the codec reads), then
// the records, each tagged 1 (length and framed action) or 2 (checksum).
HeadlessGameNetworkRecords HeadlessGameNetworkReadRecording(const std::filesystem::path& path,
                                                            GameRecordingCodec& codec)
{
    std::ifstream in(path, std::ios::binary);
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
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
    HeadlessGameNetworkRecords records;
    ok = !bytes.empty() && bytes[0] == GameStateRecorder::kFormat;
    at = 1;
    int32(); // build
    skip(int32()); // scenario path
    skip(int32()); // scenario file
    if (!ok)
        return records;
    at += codec.ReadGameSettings(bytes.data() + at, bytes.size() - at);
    while (ok && at < bytes.size()) {
        const std::int32_t tag = int32();
        if (tag == GameStateRecorder::kTagChecksum) {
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
    records.complete = ok;
    return records;
}

// The built sample content, the player's data folder in a temporary one, and
// the game network installed as tarvex-headless installs it.
class HeadlessGameNetworkTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        FPContentFolders::SetContentRoot(kHeadlessGameNetworkContentRoot);
        FPContentFolders::SetUserDataRoot(temp.Path() / "data");
        GNSinglePlayerGameLink::Install();
        settings.scenario = kHeadlessGameNetworkContentRoot / HeadlessGame::kSampleScenario;
        settings.recording = temp.Path() / "network.tvr";
        settings.minutes = 60;
        settings.seed = kHeadlessGameNetworkSeed;
        settings.plan = HeadlessPlan::Load(kHeadlessGameNetworkSampleSource / "plan.json");
    }
    void TearDown() override
    {
        GameDocument::SetSinglePlayerOutletMaker({});
        FPContentFolders::SetContentRoot({});
    }

    TempFolder temp;
    HeadlessGame::Settings settings;
};

TEST_F(HeadlessGameNetworkTest, TheSamplePlansOrdersReachTheNetworkAsADecodedSendOrdersAction)
{
    // The game opens its scenario for writing: play a copy, never the content.
    const std::filesystem::path scenario = temp.Path() / "sample.tvs";
    ASSERT_TRUE(std::filesystem::copy_file(settings.scenario, scenario));
    GameDocument document;
    document.OpenForPlay(scenario);
    document.SetStandInSeed(kHeadlessGameNetworkSeed);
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
    auto* plan = dynamic_cast<GNPlan*>(orders->GetPlan());
    ASSERT_NE(plan, nullptr);

    const std::lock_guard lock(document.GetEventThread()->GetStateLock());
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

TEST_F(HeadlessGameNetworkTest, TheSampleGameReplaysAndComputesTickForTickWhatTheStandInComputes)
{
    HeadlessGame::Summary throughNetwork;
    ASSERT_TRUE(HeadlessGame().PlayAndReplay(settings, throughNetwork)) << throughNetwork.error;
    EXPECT_TRUE(throughNetwork.replayMatched);
    EXPECT_FALSE(throughNetwork.mismatch);
    for (const HeadlessGame::OrderOutcome& order : throughNetwork.orders)
        EXPECT_TRUE(order.taskInGame) << order.unit;

    // The recording is headed by the game settings, which the network reads
    // back with the seed; its one action is the send-orders action.
    HeadlessGameNetworkRecords networkRecords;
    {
        GameDocument document;
        GNSinglePlayerGameLink codec(document, 0, true);
        networkRecords = HeadlessGameNetworkReadRecording(settings.recording, codec);
        EXPECT_EQ(codec.GetRandomSeed(), kHeadlessGameNetworkSeed);
        EXPECT_FALSE(codec.GetNetwork().IsSavedGame());
    }
    ASSERT_TRUE(networkRecords.complete);
    ASSERT_EQ(networkRecords.actions.size(), 1U);
    const std::vector<std::uint8_t> frame = {static_cast<std::uint8_t>(GNSendOrdersAction::kClassID), 0, 0, 0,
                                             0xFF, 0xCA, 0xED, 0xFE};
    ASSERT_GE(networkRecords.actions[0].size(), frame.size());
    EXPECT_TRUE(std::equal(frame.begin(), frame.end(), networkRecords.actions[0].begin()));

    GameDocument::SetSinglePlayerOutletMaker({});
    settings.recording = temp.Path() / "stand-in.tvr";
    HeadlessGame::Summary throughStandIn;
    ASSERT_TRUE(HeadlessGame().PlayAndReplay(settings, throughStandIn)) << throughStandIn.error;
    EXPECT_TRUE(throughStandIn.replayMatched);
    GameStandInNetwork standIn;
    const HeadlessGameNetworkRecords standInRecords = HeadlessGameNetworkReadRecording(settings.recording, standIn);
    ASSERT_TRUE(standInRecords.complete);
    EXPECT_EQ(standIn.GetRandomSeed(), kHeadlessGameNetworkSeed);
    EXPECT_EQ(standInRecords.actions.size(), 1U);

    EXPECT_EQ(throughNetwork.live.ticksRun, throughStandIn.live.ticksRun);
    EXPECT_EQ(throughNetwork.live.finalChecksum, throughStandIn.live.finalChecksum);
    ASSERT_EQ(networkRecords.checksums.size(), static_cast<std::size_t>(throughNetwork.live.ticksRun) + 1);
    EXPECT_EQ(networkRecords.checksums, standInRecords.checksums);
}
} // namespace
