#include "headless/HeadlessGame.h"

#include "app/GameDocument.h"
#include "app/GameEventThread.h"
#include "app/GameStandInNetwork.h"
#include "app/GameTask.h"
#include "forces/ScenRealForce.h"
#include "foundation/FPContentFolders.h"
#include "headless/HeadlessPlan.h"
#include "forces/ScenForceTypes.h"
#include "headless/HeadlessReport.h"
#include "net/GNNetwork.h"
#include "net/GNPlan.h"
#include "net/GNSendOrdersAction.h"
#include "net/GNSinglePlayerGameLink.h"
#include "platform/TempFolder.h"
#include "scenario/ScenHumanPlayer.h"
#include "scenario/ScenScenario.h"
#include "scenario/ScenSide.h"
#include "scenario/ScenVictoryCondition.h"
#include "tasks/TaskEnumerations.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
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

// What a recording holds after its header.
struct HeadlessGameTestRecords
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

TEST_F(HeadlessGameTest, TheOrderedUnitsMoveAlongTheirRoutesAndCrossTheRiverWhereThePlanSendsThem)
{
    // Long enough to be well under way, too short for anyone to arrive.
    settings.minutes = 15;
    settings.plan = HeadlessPlan::Load(kSampleSource / "plan.json");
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
        ASSERT_GE(order.route.size(), 2U);
        const FPPoint<std::int32_t> last = settings.plan->GetOrders()[i].waypoints.back();
        EXPECT_LT(order.to.DistanceTo(last), order.from.DistanceTo(last)) << "closer to where it was sent";
        EXPECT_GE(order.from.DistanceTo(order.to), 1000) << "15 minutes on the move";
        EXPECT_NE(std::find(order.route.begin(), order.route.end(), order.to), order.route.end())
            << "it stands on its route";
        EXPECT_EQ(order.route.front(), order.from);
        EXPECT_LE(order.route.back().DistanceTo(last), 100) << "the route ends at the last waypoint";
        const std::vector<HeadlessGamePlace> crossings = HeadlessGameRiverCrossings(order.route);
        ASSERT_FALSE(crossings.empty()) << "every order sends its unit across the river";
        for (const HeadlessGamePlace& crossing : crossings) {
            const double metres = std::hypot(crossing.x - cases[i].crossing.x, crossing.y - cases[i].crossing.y);
            EXPECT_LE(metres, 250.0) << "crosses at " << crossing.x << ", " << crossing.y;
        }
    }
}

TEST_F(HeadlessGameTest, UnitsThatArriveStandAtTheirLastWaypointAndDigIn)
{
    settings.minutes = 40;
    settings.plan = HeadlessPlan::Load(kSampleSource / "plan.json");
    HeadlessGame::Summary summary;
    ASSERT_TRUE(HeadlessGame().PlayAndReplay(settings, summary)) << summary.error;
    EXPECT_TRUE(summary.replayMatched);
    ASSERT_EQ(summary.orders.size(), settings.plan->GetOrders().size());
    for (std::size_t i = 0; i < summary.orders.size(); ++i) {
        const HeadlessGame::OrderOutcome& order = summary.orders[i];
        SCOPED_TRACE(order.unit);
        const FPPoint<std::int32_t> last = settings.plan->GetOrders()[i].waypoints.back();
        // The tanks start far back, behind the town.
        if (order.unit == "1st Tank Company") {
            EXPECT_NE(order.to, last);
            EXPECT_EQ(order.deployment, kScenDeploymentUndeployed) << "still on the move";
            continue;
        }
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
    // The grid is refreshed ten minutes into the game, when the companies
    // sent over the bridge at Vellin have just crossed it.
    settings.minutes = 11;
    settings.plan = HeadlessPlan::Load(kSampleSource / "plan.json");
    const std::filesystem::path saved = temp.Path() / "crossed.tvs";
    HeadlessGameGrids live;
    HeadlessGameGrids replayed;
    std::vector<std::int32_t> bridgeCells;
    HeadlessGame game;
    game.SetEndInspector([&](GameDocument& document, bool replay) {
        if (replay) {
            replayed = HeadlessGameReadGrids(document);
            return;
        }
        live = HeadlessGameReadGrids(document);
        // The cells over the bridge and its ends.
        for (std::int32_t row = 39; row <= 41; ++row)
            for (std::int32_t column = 47; column <= 49; ++column)
                bridgeCells.push_back(document.GetSide()->GetControlCellValue(column, row));
        ASSERT_TRUE(document.SaveGameAs(saved));
    });
    HeadlessGame::Summary summary;
    ASSERT_TRUE(game.PlayAndReplay(settings, summary)) << summary.error;
    EXPECT_TRUE(summary.replayMatched);

    EXPECT_EQ(bridgeCells, std::vector<std::int32_t>(9, ScenSide::kControlHeldNow));
    ASSERT_EQ(live.size(), 2U);
    EXPECT_EQ(replayed, live) << "the replay refreshes both grids as the game did";
    GameDocument reopened;
    reopened.OpenForPlay(saved);
    EXPECT_EQ(HeadlessGameReadGrids(reopened), live) << "a saved game keeps both grids";
    EXPECT_NE(live.begin()->second, std::next(live.begin())->second) << "each side sees the ground its own way";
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
