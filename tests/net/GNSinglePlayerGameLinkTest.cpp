// A single-player game's actions through the game network: the document's
// orders travel as serialised messages, are decoded into new actions, queued
// under the network's lock and applied by the simulation thread; an action in
// another player's name is refused; the orders model's reports travel as
// their own actions into the player's reports; a game run through the network
// computes what the stand-in computes; recordings carry the network's settings
// and actions in their stored forms.

#include "NetTestSupport.h"

#include "app/GameDocument.h"
#include "app/GameDocumentTestFiles.h"
#include "app/GameEventThread.h"
#include "app/GameStateChecksum.h"
#include "events/ScenReportTexts.h"
#include "foundation/ByteBuffer.h"
#include "net/GNAcceptSurrenderAction.h"
#include "net/GNChangeStaffSupportAction.h"
#include "net/GNDocumentGameContext.h"
#include "net/GNGameSettings.h"
#include "net/GNMessageCopy.h"
#include "net/GNMessageRoles.h"
#include "net/GNOfferSurrenderAction.h"
#include "net/GNPlan.h"
#include "net/GNPlayerAction.h"
#include "net/GNSendLocationAdjustedReportAction.h"
#include "net/GNSendOrdersAction.h"
#include "net/GNSendTargetOutOfRangeReportAction.h"
#include "net/GNSinglePlayerGameLink.h"
#include "net/NetClass.h"
#include "pod/CPodObjectIterator.h"
#include "scenario/ScenCommand.h"
#include "scenario/ScenPodDatabase.h"
#include "scenario/ScenScenario.h"
#include "scenario/ScenSide.h"
#include "tasks/ScenTask.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace
{
// Start gives this to the document, and the first test reads it back from the network's settings,
// which shows that the seed made the whole way.
constexpr std::int32_t kGNSinglePlayerGameLinkSeed = 4242;
// The limit handed to RunUntil. A false result is treated as a failed test, not as a reason to try
// again.
constexpr std::chrono::seconds kGNSinglePlayerGameLinkWait{30};

class GNSinglePlayerGameLinkTest : public ::testing::Test
{
protected:
    // Install must come before a document starts its game, since it decides which outlet that game
    // sends its actions through.
    GNSinglePlayerGameLinkTest()
    {
        EXPECT_TRUE(files.created);
        GNSinglePlayerGameLink::Install();
    }
    // The outlet maker is static and would outlive the fixture, so it is cleared to keep later
    // tests from running through the network by accident.
    ~GNSinglePlayerGameLinkTest() override { GameDocument::SetSinglePlayerOutletMaker({}); }

    // Returns with the game already started and its simulation thread in place. A test then either
    // moves time on with RunUntil, or calls EndGame at once so that the queue and the scenario are
    // its own to examine.
    std::unique_ptr<GameDocument> Start()
    {
        auto document = std::make_unique<GameDocument>();
        document->OpenForPlay(files.scenarioPath);
        // Set before the start, because the game's settings take the seed from here.
        document->SetStandInSeed(kGNSinglePlayerGameLinkSeed);
        document->StartSinglePlayerGame(false);
        return document;
    }

    // Returns the first unit standing exactly at the location, or null. It depends on units still
    // being where the test files put them.
    static ScenRealForce* UnitAt(GameDocument& document, FPPoint<std::int32_t> location)
    {
        for (CPodObjectIterator<ScenRealForce> it(&document.GetScenarioDatabase()); !it.AtEnd(); it.Next())
            if (ScenRealForce* unit = it.Current(); unit != nullptr && unit->GetLocation() == location)
                return unit;
        return nullptr;
    }

    // The first unit of another side than the unit's: where it stands
    // depends on the map it was snapped onto.
    static ScenRealForce* UnitOfOtherSide(GameDocument& document, const ScenRealForce& unit)
    {
        for (CPodObjectIterator<ScenRealForce> it(&document.GetScenarioDatabase()); !it.AtEnd(); it.Next())
            if (ScenRealForce* other = it.Current(); other != nullptr && other->GetSide() != unit.GetSide())
                return other;
        return nullptr;
    }

    // An attack order for the unit at the location, from the given minute on.
    GameTask& Order(GameDocument& document, FPPoint<std::int32_t> unitLocation, std::int32_t fromMinute)
    {
        ScenRealForce* lead = UnitAt(document, unitLocation);
        EXPECT_NE(lead, nullptr);
        GamePlan& plan = document.GetGamePlan();
        // The plan owns the task. The reference this method returns stays good only as long as the
        // plan keeps it.
        GameTask* order = plan.AddTask(std::make_unique<GameTask>(&plan, -1));
        order->SetType(GameTask::kTypeAttack, true);
        // The target is the same for every order; the tests care about the unit, the number and
        // the waypoints.
        order->SetLocation({5000, 5000});
        order->SetStartTime(At(fromMinute), true);
        order->SetEndTime(At(600), true);
        // The unit is both the lead and the whole of the assigned force.
        plan.AssignForces(*order, lead, {lead});
        return *order;
    }

    // Holds the state lock so that the simulation thread can't change the database halfway through
    // the sum. It uses the event thread without a null check, so call it while the game is
    // running.
    static std::int32_t Checksum(GameDocument& document)
    {
        const std::lock_guard lock(document.GetEventThread()->GetStateLock());
        return ComputeGameStateChecksum(document.GetScenarioDatabase());
    }

    // The checksums after each of the first minutes, orders sent at minute 2.
    std::vector<std::int32_t> RunMinutes()
    {
        std::vector<std::int32_t> checksums;
        auto document = Start();
        for (std::int32_t minute = 1; minute <= 8; ++minute) {
            // The game stands at minute 2 here. The first two checksums are therefore taken before
            // the orders and the other six after them.
            if (minute == 3) {
                Order(*document, {2000, 1000}, 2);
                document->SendOrders();
            }
            EXPECT_TRUE(document->RunUntil(At(minute), kGNSinglePlayerGameLinkWait));
            checksums.push_back(Checksum(*document));
        }
        document->EndGame();
        return checksums;
    }

    // The texts of the local player's reports, oldest first.
    static std::vector<std::string> ReportTexts(GameDocument& document)
    {
        // Starts out empty and takes the mutex only when there is an event thread, so the method
        // works during a game and after its end. Declared out here, it keeps the mutex until the
        // texts have been copied. Don't call this with the state lock already held: a std::mutex
        // can't be locked twice by one thread.
        std::unique_lock<std::mutex> lock;
        if (GameEventThread* thread = document.GetEventThread())
            lock = std::unique_lock(thread->GetStateLock());
        std::vector<std::string> texts;
        const ScenReportList& reports = document.GetPlayer()->GetReports();
        for (std::int32_t i = 0; i < reports.GetCount(); ++i)
            if (const ScenReport* report = reports.GetReport(i))
                texts.push_back(report->GetText());
        return texts;
    }

    // Counts from the start of the test scenario, so At(2) is two minutes into the game.
    static FPDateTime At(std::int32_t minutes) { return FPDateTime(kScenTestStartMinutes + minutes); }

    GameDocumentTestFiles files;
};

// Checks first that the document's game is wired to the single-player network, and then that an
// order makes the whole trip while the simulation thread is running.
TEST_F(GNSinglePlayerGameLinkTest, TheDocumentsGameRunsThroughTheSinglePlayerNetworkWithItsSeed)
{
    auto document = Start();
    // The cast fails if another kind of network, or none, is current, so this also proves that the
    // installed maker was used.
    auto* network = dynamic_cast<GNSinglePlayerNetwork*>(GetCurrentNetwork());
    ASSERT_NE(network, nullptr);
    EXPECT_FALSE(network->IsMultiplayer());
    EXPECT_FALSE(network->IsSavedGame());
    EXPECT_TRUE(network->MayStartMinute());
    GNGameSettings settings;
    network->GetGameSettings(settings);
    EXPECT_EQ(settings.randomSeed, kGNSinglePlayerGameLinkSeed);
    EXPECT_EQ(settings.networkGame, 0);
    ASSERT_NE(GNGameContext::GetCurrent(), nullptr);
    EXPECT_EQ(GNGameContext::GetCurrent()->GetLocalPlayer(), document->GetPlayer());

    // Orders sent while the game runs become the player's scenario tasks.
    ASSERT_TRUE(document->RunUntil(At(2), kGNSinglePlayerGameLinkWait));
    GameTask& order = Order(*document, {2000, 1000}, 2);
    document->SendOrders();
    // Two more minutes give the simulation thread the chance to take the action from the queue and
    // apply it.
    ASSERT_TRUE(document->RunUntil(At(4), kGNSinglePlayerGameLinkWait));
    {
        // The scenario's tasks belong to the simulation while the game runs, so they are read
        // under the state lock. The block releases it before the game is ended.
        const std::lock_guard lock(document->GetEventThread()->GetStateLock());
        // The scenario task is a different object from the plan's order, and the number is what
        // links the two.
        ScenTask* task = document->GetPlayer()->GetPlayerPlan()->FindTaskByNumber(order.GetNumber());
        ASSERT_NE(task, nullptr);
        EXPECT_EQ(task->GetForce(), UnitAt(*document, {2000, 1000}));
        EXPECT_EQ(task->GetType(), GameTask::kTypeAttack);
    }
    // Nothing may be left waiting once the orders have been applied.
    EXPECT_EQ(network->GetPendingCount(), 0U);
    document->EndGame();
}

// Does by hand what the simulation thread does in a running game: takes the action, reads its plan
// and applies it.
TEST_F(GNSinglePlayerGameLinkTest, OrdersArriveAsADecodedSendOrdersActionThatBecomesScenarioTasks)
{
    auto document = Start();
    // With the loop stopped, nothing takes the queue but this test.
    document->EndGame();
    GameTask& order = Order(*document, {3000, 1000}, 0);
    // The extra waypoint gives the order something beyond its plain fields that has to survive
    // being written and read.
    order.InsertWaypointAfter({4000, 4500}, -1);
    document->SendOrders();

    GNNetwork* network = GetCurrentNetwork();
    ASSERT_NE(network, nullptr);
    // One call to SendOrders makes one action, however many orders the plan holds; here it holds
    // one.
    ASSERT_EQ(network->GetPendingCount(), 1U);
    CPtr<GNAction> action = network->TakeNextAction();
    auto* orders = dynamic_cast<GNSendOrdersAction*>(action.Get());
    ASSERT_NE(orders, nullptr);
    EXPECT_EQ(orders->GetPlayer(), document->GetPlayer());
    const std::unique_ptr<GNPlanPayload> decoded = orders->ReadPlan();
    auto* plan = dynamic_cast<GNPlan*>(decoded.get());
    ASSERT_NE(plan, nullptr);
    ASSERT_EQ(plan->GetTasks().size(), 1U);
    // A different address shows that the task was rebuilt from bytes and not passed along as a
    // pointer. The number and the waypoint count below must still agree with the original.
    EXPECT_NE(plan->GetTasks()[0].get(), &order);
    EXPECT_EQ(plan->GetTasks()[0]->GetNumber(), order.GetNumber());
    EXPECT_EQ(plan->GetTasks()[0]->GetWaypointCount(), order.GetWaypointCount());

    // Applied on the test's own thread, which is possible because the simulation has been stopped.
    orders->Apply();
    ScenTask* task = document->GetPlayer()->GetPlayerPlan()->FindTaskByNumber(order.GetNumber());
    ASSERT_NE(task, nullptr);
    EXPECT_EQ(task->GetForce(), UnitAt(*document, {3000, 1000}));
    // One waypoint was inserted into the order, and the scenario task ends up with two.
    EXPECT_EQ(task->GetWaypoints().size(), 2U);
}

// Sends the same action in three names. The local player's comes out of the queue and takes
// effect; the other two yield a null action and raise the refusal count, which goes 0, 1, 2 over
// the cases.
TEST_F(GNSinglePlayerGameLinkTest, OnlyActionsOfTheLocalPlayerReachTheSimulation)
{
    auto document = Start();
    document->EndGame();
    ScenHumanPlayer* local = document->GetPlayer();
    ASSERT_NE(local, nullptr);
    // A second human player of the same game, as a forged message would name.
    auto* other = new ScenHumanPlayer();
    // Added to the database so that it is a real player of this game. The refusal then rests on it
    // not being the local one.
    document->GetScenarioDatabase().AddObject(other);

    // A link of the test's own, separate from the one the document started with, so its refusal
    // count begins at 0.
    GNSinglePlayerGameLink link(*document, kGNSinglePlayerGameLinkSeed, false);
    struct Case
    {
        const char* name;
        ScenHumanPlayer* player;
        bool applied;
    };
    const Case cases[] = {{"local player", local, true}, {"another player", other, false}, {"no player", nullptr, false}};
    std::int32_t refused = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Total support is put back before every case, because the first case really does change
        // the local player's level. Without this a later case could pass or fail on what was left
        // behind.
        local->SetStaffSupport(ScenHumanPlayer::kTotalStaffSupport);
        if (c.player != nullptr)
            c.player->SetStaffSupport(ScenHumanPlayer::kTotalStaffSupport);
        GNChangeStaffSupportAction action;
        action.SetPlayer(c.player);
        action.SetLevel(ScenHumanPlayer::kNoStaffSupport);
        link.SendAction(action);
        // Null is the sign that no action reached the simulation.
        std::unique_ptr<GameRecordedAction> taken = link.TakeNextAction();
        EXPECT_EQ(taken != nullptr, c.applied);
        if (taken)
            taken->Apply();
        refused += c.applied ? 0 : 1;
        EXPECT_EQ(link.GetRefusedActionCount(), refused);
        if (c.player != nullptr) {
            EXPECT_EQ(c.player->GetStaffSupport(), c.applied ? ScenHumanPlayer::kNoStaffSupport
                                                              : ScenHumanPlayer::kTotalStaffSupport);
        }
    }
    EXPECT_EQ(link.GetNetwork().GetPendingCount(), 0U);
}

// Compares two contexts over the same database. The one that has kept its players knows nothing of
// a player added afterwards, while the one that has not finds that player.
TEST_F(GNSinglePlayerGameLinkTest, AContextThatKeptItsPlayersResolvesActionsFromThemAloneNotFromTheDatabase)
{
    auto document = Start();
    document->EndGame();
    ScenHumanPlayer* local = document->GetPlayer();
    ASSERT_NE(local, nullptr);
    GNDocumentGameContext context(*document);
    // Must be called before the second player is added, since the list is fixed at this point.
    context.KeepPlayers();
    // One added once the game runs is no player of it: no game adds one.
    auto* later = new ScenHumanPlayer();
    document->GetScenarioDatabase().AddObject(later);
    // Writes an action and reads it back, so the player is looked up from its stored identity
    // instead of being carried over as a pointer. The decoded message is gone when the lambda
    // returns, but the player it found belongs to the database and lives on.
    const auto decoded = [](ScenHumanPlayer* player) {
        GNChangeStaffSupportAction action;
        action.SetPlayer(player);
        ByteBuffer buffer;
        WriteMessageToBuffer(buffer, action);
        CPtr<NetMessage> copy = ReadMessageFromBuffer(buffer, GNMessageRoles::Actions());
        return static_cast<GNPlayerAction&>(*copy).GetPlayer();
    };
    EXPECT_EQ(decoded(local), local);
    EXPECT_EQ(decoded(later), nullptr);
    // An ID far above the local player's, used as one that no kept player has.
    EXPECT_EQ(context.ResolvePlayer(local->GetObjectID() + 100000), nullptr);
    // A context that keeps none asks the database.
    GNDocumentGameContext asking(*document);
    // The same lambda now finds the later player. Building the second context is the only thing
    // that changed, so messages are resolved through the newest one.
    EXPECT_EQ(decoded(later), later);
}

// Each report is sent through the document and taken straight from the queue, to check that its
// class, player, unit and flag survive the trip.
TEST_F(GNSinglePlayerGameLinkTest, TheOrdersModelsReportsLeaveTheDocumentAsTheirDecodedActions)
{
    auto document = Start();
    document->EndGame();
    ScenRealForce* unit = UnitAt(*document, {2000, 1000});
    ASSERT_NE(unit, nullptr);
    GNNetwork* network = GetCurrentNetwork();
    ASSERT_NE(network, nullptr);
    struct Case
    {
        const char* name;
        std::function<void()> send;
        std::int32_t classID;
        std::uint8_t flag;
    };
    // The flag is 1 for the unit's own orders and 0 for a subordinate's. The out-of-range report
    // has no flag, so its 0 is not compared.
    const Case cases[] = {
        {"own orders adjusted", [&] { document->SendLocationAdjustedReport(unit, 1); },
         GNSendLocationAdjustedReportAction::kClassID, 1},
        {"a subordinate's orders adjusted", [&] { document->SendLocationAdjustedReport(unit, 0); },
         GNSendLocationAdjustedReportAction::kClassID, 0},
        {"target out of range", [&] { document->SendTargetOutOfRangeReport(unit); },
         GNSendTargetOutOfRangeReportAction::kClassID, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.send();
        // Exactly one action may be waiting, which also depends on the previous case having
        // emptied the queue.
        ASSERT_EQ(network->GetPendingCount(), 1U);
        CPtr<GNAction> action = network->TakeNextAction();
        ASSERT_NE(action, nullptr);
        EXPECT_EQ(action->GetClass().GetID(), c.classID);
        // Both report classes pass through this loop, and the cast picks the checks that fit.
        // Anything that is neither class fails in the other branch.
        if (auto* adjusted = dynamic_cast<GNSendLocationAdjustedReportAction*>(action.Get())) {
            EXPECT_EQ(adjusted->GetPlayer(), document->GetPlayer());
            EXPECT_EQ(adjusted->GetForceID(), unit->GetObjectID());
            EXPECT_EQ(adjusted->GetFlag(), c.flag);
        } else {
            auto* outOfRange = dynamic_cast<GNSendTargetOutOfRangeReportAction*>(action.Get());
            ASSERT_NE(outOfRange, nullptr);
            EXPECT_EQ(outOfRange->GetPlayer(), document->GetPlayer());
            EXPECT_EQ(outOfRange->GetForceID(), unit->GetObjectID());
        }
    }
}

TEST_F(GNSinglePlayerGameLinkTest, ReportsSentThroughTheDocumentReachThePlayersReportsOnlyInTheLocalPlayersName)
{
    // The link outlives the document, whose end stops the simulation thread.
    std::unique_ptr<GNSinglePlayerGameLink> link;
    // Built by hand instead of with Start, because the outlet has to be set between opening the
    // scenario and starting the game.
    auto document = std::make_unique<GameDocument>();
    document->OpenForPlay(files.scenarioPath);
    link = std::make_unique<GNSinglePlayerGameLink>(*document, kGNSinglePlayerGameLinkSeed, false);
    // The document is given a plain pointer, so the link stays the test's to keep alive.
    document->SetActionOutlet(link.get());
    document->StartSinglePlayerGame(false);
    ScenHumanPlayer* local = document->GetPlayer();
    ASSERT_NE(local, nullptr);
    // Reports about a unit go to its command's player: the headquarters'.
    ScenRealForce* headquarters = UnitAt(*document, {1000, 1000});
    ASSERT_NE(headquarters, nullptr);
    ASSERT_EQ(headquarters->GetHumanPlayer(), local);
    const std::string name = headquarters->GetSecondName();
    const std::string expected[] = {
        ScenReportTexts::OrdersAdjusted(name, true).text,
        ScenReportTexts::OrdersAdjusted(name, false).text,
        ScenReportTexts::TargetOutOfRange(name).text,
    };
    // Each call copies the reports under the state lock, so it must not be used inside a block
    // that already holds that lock.
    const auto count = [&document](const std::string& text) {
        const std::vector<std::string> texts = ReportTexts(*document);
        return std::count(texts.begin(), texts.end(), text);
    };
    // The texts must be absent at first, or the counts of 1 further down would prove nothing.
    for (const std::string& text : expected)
        ASSERT_EQ(count(text), 0) << text;

    document->SendLocationAdjustedReport(headquarters, 1);
    document->SendLocationAdjustedReport(headquarters, 0);
    document->SendTargetOutOfRangeReport(headquarters);
    // All three reports are already queued, and one minute of the game is enough for them to be
    // applied.
    ASSERT_TRUE(document->RunUntil(At(1), kGNSinglePlayerGameLinkWait));
    const std::vector<std::string> texts = ReportTexts(*document);
    // The search moves forward from the last match and never goes back to the beginning. A report
    // that arrived ahead of its predecessor would not be found.
    auto found = texts.begin();
    for (const std::string& text : expected) {
        SCOPED_TRACE(text);
        EXPECT_EQ(count(text), 1);
        // In the order sent.
        found = std::find(found, texts.end(), text);
        EXPECT_NE(found, texts.end());
    }

    // The same reports in the name of another human player of the game are
    // dropped before the simulation sees them.
    auto* other = new ScenHumanPlayer();
    {
        // The simulation thread is running, so the database may be changed only under its lock.
        const std::lock_guard lock(document->GetEventThread()->GetStateLock());
        document->GetScenarioDatabase().AddObject(other);
    }
    GNSendLocationAdjustedReportAction adjusted;
    adjusted.SetPlayer(other);
    adjusted.SetForceID(headquarters->GetObjectID());
    adjusted.SetFlag(1);
    // Sent straight to the link, because the document's own methods put in the local player and
    // could not name another one.
    link->SendAction(adjusted);
    GNSendTargetOutOfRangeReportAction outOfRange;
    outOfRange.SetPlayer(other);
    outOfRange.SetForceID(headquarters->GetObjectID());
    link->SendAction(outOfRange);
    // A further minute gives the simulation every chance to apply the two actions, so that the
    // unchanged counts below mean something.
    ASSERT_TRUE(document->RunUntil(At(2), kGNSinglePlayerGameLinkWait));
    document->EndGame();
    EXPECT_EQ(link->GetRefusedActionCount(), 2);
    EXPECT_EQ(link->GetNetwork().GetPendingCount(), 0U);
    // Still 1 for each text: the three accepted reports are there and the two refused ones added
    // none. The game has ended, so ReportTexts may find no thread to lock against.
    for (const std::string& text : expected)
        EXPECT_EQ(count(text), 1) << text;
}

// Calls the context directly, without messages or a queue, to show that the effects do their own
// checks on player, side and level.
TEST_F(GNSinglePlayerGameLinkTest, EffectsActOnlyOnThePlayersOwnGameAndSide)
{
    auto document = Start();
    document->EndGame();
    // A cast to a reference throws std::bad_cast if the current context is of another kind, so the
    // lines below need no null check.
    GNDocumentGameContext& context = dynamic_cast<GNDocumentGameContext&>(*GNGameContext::GetCurrent());
    ScenHumanPlayer* local = document->GetPlayer();
    ASSERT_NE(local, nullptr);
    // Never added to the database, which makes it a player of no game.
    ScenHumanPlayer stranger;
    ScenRealForce* own = UnitAt(*document, {2000, 1000});
    ASSERT_NE(own, nullptr);
    ScenRealForce* enemy = UnitOfOtherSide(*document, *own);
    ASSERT_NE(enemy, nullptr);
    struct Case
    {
        const char* name;
        CPodPersistent* player;
        std::int32_t forceID;
        bool reported;
    };
    // A report needs both a player of this game and a force on that player's side. Each of the
    // last three cases breaks one of these conditions.
    const Case cases[] = {
        {"own force", local, own->GetObjectID(), true},
        {"enemy force", local, enemy->GetObjectID(), false},
        {"no such force", local, 987654, false},
        {"player of no game", &stranger, own->GetObjectID(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(context.ReportTargetOutOfRange(*c.player, c.forceID), c.reported);
        EXPECT_EQ(context.ReportOrdersAdjusted(*c.player, c.forceID, 1), c.reported);
    }
    // Staff support takes only its two levels.
    local->SetStaffSupport(ScenHumanPlayer::kNoStaffSupport);
    // 7 is neither of the two levels, so the call leaves the earlier level standing.
    context.SetStaffSupport(*local, 7);
    EXPECT_EQ(local->GetStaffSupport(), ScenHumanPlayer::kNoStaffSupport);
    stranger.SetStaffSupport(ScenHumanPlayer::kNoStaffSupport);
    // The level itself is valid here, so what stops the change is that the player does not belong
    // to the game.
    context.SetStaffSupport(stranger, ScenHumanPlayer::kTotalStaffSupport);
    EXPECT_EQ(stranger.GetStaffSupport(), ScenHumanPlayer::kNoStaffSupport);
    // The refused call must not fall back on the local player either.
    EXPECT_EQ(local->GetStaffSupport(), ScenHumanPlayer::kNoStaffSupport);
}

TEST_F(GNSinglePlayerGameLinkTest, AGameThroughTheNetworkComputesWhatTheStandInComputes)
{
    const std::vector<std::int32_t> throughNetwork = RunMinutes();
    GameDocument::SetSinglePlayerOutletMaker({});
    const std::vector<std::int32_t> throughStandIn = RunMinutes();
    // There is one checksum per minute, so the first difference shows when the two games parted.
    // Index 2, for example, is minute 3, the first minute after the orders were sent.
    EXPECT_EQ(throughNetwork, throughStandIn);
}

// Writes with one link and reads with another that was built with a different seed and saved-game
// flag, so whatever matches afterwards must have come from the bytes.
TEST_F(GNSinglePlayerGameLinkTest, RecordingsCarryTheSettingsAndActionsInTheirStoredForms)
{
    auto document = Start();
    document->EndGame();
    GNSinglePlayerGameLink writer(*document, 77, true);
    std::vector<std::uint8_t> settingsBytes;
    writer.WriteGameSettings(settingsBytes);
    settingsBytes.push_back(0xAB); // what follows the settings in a recording

    GNSinglePlayerGameLink reader(*document, 0, false);
    // The result is the number of bytes used. The extra byte at the end is left for whoever reads
    // on, hence the size less one.
    EXPECT_EQ(reader.ReadGameSettings(settingsBytes.data(), settingsBytes.size()), settingsBytes.size() - 1);
    EXPECT_EQ(reader.GetRandomSeed(), 77);
    // The reader was built with false, so the true seen here comes from the recorded settings.
    EXPECT_TRUE(reader.GetNetwork().IsSavedGame());
    // With the extra byte counted, a size less two is one byte short of the settings themselves.
    EXPECT_THROW(reader.ReadGameSettings(settingsBytes.data(), settingsBytes.size() - 2), GameRecordingError);

    GNChangeStaffSupportAction action;
    action.SetPlayer(document->GetPlayer());
    action.SetLevel(ScenHumanPlayer::kNoStaffSupport);
    writer.SendAction(action);
    std::unique_ptr<GameRecordedAction> taken = writer.TakeNextAction();
    ASSERT_NE(taken, nullptr);
    std::vector<std::uint8_t> framed;
    taken->WriteFramed(framed);
    // Four int32 values and one byte, 17 bytes in all: the action's class, the marker, the
    // player's class and object ID, and then the level, which is 0 for no staff support.
    EXPECT_EQ(framed, Concat({Le32({GNChangeStaffSupportAction::kClassID, 0xFEEDCAFF, ScenClassId::kScenHumanPlayer,
                                    document->GetPlayer()->GetObjectID()}),
                              Bytes{0}}));
    std::unique_ptr<GameRecordedAction> replayed = reader.ReadFramedAction(framed.data(), framed.size());
    ASSERT_NE(replayed, nullptr);
    std::vector<std::uint8_t> again;
    replayed->WriteFramed(again);
    // Writing the decoded action again must give the same bytes, so a recording can be replayed
    // and recorded once more without drifting.
    EXPECT_EQ(again, framed);

    struct Case
    {
        const char* name;
        Bytes bytes;
    };
    std::vector<std::uint8_t> trailing = framed;
    trailing.push_back(0);
    // Each entry spoils the frame in one way. The wrong marker differs from the right one in its
    // last bit, and its nine zero bytes are as long as the real player and level, so length is not
    // what gets it refused. The chat message has the right marker but belongs to a class that is
    // no action.
    const Case bad[] = {
        {"cut short", Bytes(framed.begin(), framed.end() - 1)},
        {"bytes after the action", trailing},
        {"wrong marker", Concat({Le32({GNChangeStaffSupportAction::kClassID, 0xFEEDCAFE}), Bytes(9, 0)})},
        {"not an action", Concat({Le32({GNMessageId::kGNChatMessage, 0xFEEDCAFF, -1, -2, 0})})},
        {"unknown class", Concat({Le32({99, 0xFEEDCAFF})})},
    };
    for (const Case& c : bad) {
        SCOPED_TRACE(c.name);
        EXPECT_THROW(reader.ReadFramedAction(c.bytes.data(), c.bytes.size()), GameRecordingError);
    }
}
} // namespace

// Applies an acceptance first and an offer second, both taken from the link's queue by the test
// itself because the game loop has been stopped.
TEST_F(GNSinglePlayerGameLinkTest, AnOfferOfSurrenderReachesThePlayersSideAsARecordedAction)
{
    auto document = Start();
    document->EndGame();
    ScenHumanPlayer* local = document->GetPlayer();
    ASSERT_NE(local, nullptr);
    // A player may have no command, so that is checked before the side is asked for.
    ScenSide* side = local->GetCommand() != nullptr ? local->GetCommand()->GetSide() : nullptr;
    ASSERT_NE(side, nullptr);
    ScenSide* enemy = side->GetEnemySide();
    ASSERT_NE(enemy, nullptr);
    GNSinglePlayerGameLink link(*document, kGNSinglePlayerGameLinkSeed, false);

    // Accepting with no offer on the table changes nothing.
    GNAcceptSurrenderAction accept;
    accept.SetPlayer(local);
    link.SendAction(accept);
    std::unique_ptr<GameRecordedAction> taken = link.TakeNextAction();
    // The action comes out of the queue because it is in the local player's name. That there is
    // nothing to accept is found out only when it is applied.
    ASSERT_NE(taken, nullptr);
    taken->Apply();
    EXPECT_EQ(enemy->GetSurrenderState(), ScenSide::kNoSurrender);

    // The opponent is played by the computer, which takes the offer at once.
    GNOfferSurrenderAction offer;
    offer.SetPlayer(local);
    link.SendAction(offer);
    taken = link.TakeNextAction();
    ASSERT_NE(taken, nullptr);
    taken->Apply();
    // One Apply takes the side the whole way to surrendered, with no second action for the
    // acceptance, and the scenario is over by the time it returns.
    EXPECT_EQ(side->GetSurrenderState(), ScenSide::kSurrendered);
    EXPECT_TRUE(document->GetScenario()->IsGameOver());
}
