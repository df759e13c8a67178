// The game document: the check of a file's kind, a headless single-player
// game started on a fixture scenario, orders sent through the document and
// applied by the simulation thread, and a saved game that resumes to the same
// state as a game that ran on.

#include "GameDocumentTestFiles.h"

#include "app/DeveloperDump.h"
#include "app/GameDocument.h"
#include "app/GameSummary.h"
#include "app/GameEventThread.h"
#include "app/GameLog.h"
#include "app/GameStartupException.h"
#include "app/GameStateChecksum.h"
#include "estab/EstabForce.h"
#include "estab/EstabVersions.h"
#include "forcegroups/DetermineForceGroupValuesFunction.h"
#include "forcegroups/ScenForceGroup.h"
#include "forcegroups/ScenForceGroupValues.h"
#include "map/MapVersions.h"
#include "foundation/CurrentDirectoryChanger.h"
#include "foundation/FPAlertImp.h"
#include "foundation/FPAnimation.h"
#include "foundation/FPContentFolders.h"
#include "foundation/FPFactory.h"
#include "foundation/Random.h"
#include "foundation/Thread.h"
#include "planning/ScenReassessTaskEvent.h"
#include "planning/ScenReceiveOrdersEvent.h"
#include "platform/TempFolder.h"
#include "pod/CPodObjectIterator.h"
#include "scenario/ScenScenario.h"
#include "scenario/ScenScenarioHeader.h"
#include "scenario/ScenSide.h"
#include "tasks/ScenTask.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace
{
constexpr FPDuration kDocumentTestDelay = GameDocumentTestFiles::kOrdersDelay;
// Used for each game opened through the fixture, so that two runs of the same scenario draw the
// same random numbers.
constexpr std::int32_t kDocumentTestSeed = 4242;
// A limit in real seconds on a wait for game time, so that a stuck simulation fails the test
// instead of hanging it.
constexpr std::chrono::seconds kDocumentTestWait{30};

class GameDocumentTest : public ::testing::Test
{
protected:
    // EXPECT rather than ASSERT, because a fatal assertion returns from its function and cannot be
    // used in a constructor.
    GameDocumentTest() : temp(files.temp), scenarioPath(files.scenarioPath) { EXPECT_TRUE(files.created); }

    // Loads the file and fixes the seed but does not start the game, so a test can still change
    // the scenario first.
    std::unique_ptr<GameDocument> Open(const std::filesystem::path& path)
    {
        auto document = std::make_unique<GameDocument>();
        document->OpenForPlay(path);
        document->SetStandInSeed(kDocumentTestSeed);
        return document;
    }

    // Finds a unit by its exact position, so it works for units that still stand where the fixture
    // put them. The first match in database order is returned, or null when the place is empty.
    static ScenRealForce* UnitAt(GameDocument& document, FPPoint<std::int32_t> location)
    {
        for (CPodObjectIterator<ScenRealForce> it(&document.GetScenarioDatabase()); !it.AtEnd(); it.Next())
            if (ScenRealForce* unit = it.Current(); unit != nullptr && unit->GetLocation() == location)
                return unit;
        return nullptr;
    }

    static std::int32_t Checksum(GameDocument& document)
    {
        // Holds off the simulation thread while the database is summed, so that the result belongs
        // to one moment. The lock comes from the event thread, so this is called before the game
        // is ended.
        const std::lock_guard lock(document.GetEventThread()->GetStateLock());
        return ComputeGameStateChecksum(document.GetScenarioDatabase());
    }

    FPDateTime At(std::int32_t minutes) const { return FPDateTime(kScenTestStartMinutes + minutes); }

    // Declared first, so it is built before the two references below bind to its members, and it
    // outlives them.
    GameDocumentTestFiles files;
    TempFolder& temp;
    const std::filesystem::path& scenarioPath;
};

TEST_F(GameDocumentTest, AFileIsRefusedWhenItsHumanPlayersDoNotMatchTheKindAsked)
{
    auto document = Open(scenarioPath);
    struct Case
    {
        std::int32_t expected;
        const char* message;
    };
    // The fixture has one human player, so asking for none or for two must fail, each with its own
    // text; asking for one passes below.
    const Case cases[] = {{0, "This is not a Tarvex scenario!"}, {2, "This is not a TArvex multiplayer saved game!"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        try {
            document->CheckFileKind(c.expected);
            ADD_FAILURE() << "accepted";
        } catch (const GameStartupException& error) {
            EXPECT_EQ(std::string(error.what()), c.message);
        }
    }
    EXPECT_NO_THROW(document->CheckFileKind(1));
}

TEST_F(GameDocumentTest, OrdersSentThroughTheDocumentBecomeScenarioTasksOnTheSimulationThread)
{
    auto document = Open(scenarioPath);
    document->StartSinglePlayerGame(false);
    ASSERT_TRUE(document->IsGameRunning());
    ASSERT_NE(document->GetPlayer(), nullptr);
    EXPECT_EQ(document->GetSide(), document->GetScenario()->GetSide(0));
    ASSERT_TRUE(document->RunUntil(At(2), kDocumentTestWait));

    ScenRealForce* lead = UnitAt(*document, {2000, 1000});
    ASSERT_NE(lead, nullptr);
    GamePlan& plan = document->GetGamePlan();
    GameTask* order = plan.AddTask(std::make_unique<GameTask>(&plan, -1));
    order->SetType(GameTask::kTypeAttack, true);
    order->SetLocation({5000, 5000});
    order->SetStartTime(At(2), true);
    order->SetEndTime(At(600), true);
    plan.AssignForces(*order, lead, {lead});
    // The order counts as sent as soon as this returns, before the simulation has applied it, so
    // the dirty mark is checked before the clock runs on.
    document->SendOrders();
    EXPECT_FALSE(order->IsDirty());

    // The simulation applies the orders as it runs, so the scenario's task can be looked for after
    // these further two minutes.
    ASSERT_TRUE(document->RunUntil(At(4), kDocumentTestWait));
    {
        const std::lock_guard lock(document->GetEventThread()->GetStateLock());
        // The interface's order and the scenario's task are separate objects that share a number,
        // which is how one is found from the other.
        ScenTask* task = document->GetPlayer()->GetPlayerPlan()->FindTaskByNumber(order->GetNumber());
        ASSERT_NE(task, nullptr);
        EXPECT_EQ(task->GetForce(), lead);
        EXPECT_EQ(task->GetType(), GameTask::kTypeAttack);
        std::int32_t pending = 0;
        for (CPodObjectIterator<ScenReceiveOrdersEvent> it(&document->GetScenarioDatabase()); !it.AtEnd(); it.Next())
            if (ScenReceiveOrdersEvent* event = it.Current(); event != nullptr && event->GetRecipient() == lead) {
                ++pending;
                // The delay counts from minute 2, when the orders were sent, and not from minute
                // 4, when the event is looked at.
                EXPECT_EQ(event->GetTime(), At(2) + kDocumentTestDelay);
            }
        // Exactly one event for the unit: orders sent once must not be delivered twice.
        EXPECT_EQ(pending, 1);
    }
    document->EndGame();
    EXPECT_FALSE(document->IsGameRunning());
}

// Counts the sound player's stops.
class StopCountingPlayer final : public FPAnimation
{
public:
    explicit StopCountingPlayer(int& stops) : m_stops(stops) {}
    void Stop() override { ++m_stops; }

private:
    // Refers to the test's counter, because the player belongs to the program and is not at hand
    // in the test. The counter has to outlive the player.
    int& m_stops;
};

// Hands each player it creates the same counter, so stops are counted even if the player is
// rebuilt.
class StopCountingFactory final : public Win32AnimationFactory
{
public:
    explicit StopCountingFactory(int& stops) : m_stops(stops) {}
    std::unique_ptr<FPAnimation> Create() override { return std::make_unique<StopCountingPlayer>(m_stops); }

private:
    int& m_stops;
};

TEST_F(GameDocumentTest, EndingTheGameSilencesItsSounds)
{
    int stops = 0;
    SetAnimationFactory(std::make_unique<StopCountingFactory>(stops));
    // Drops the current player so that the counting one takes its place before the game starts.
    ResetFPAnimation();
    auto document = Open(scenarioPath);
    document->StartSinglePlayerGame(false);
    ASSERT_TRUE(document->RunUntil(At(1), kDocumentTestWait));
    EXPECT_EQ(stops, 0);
    document->EndGame();
    EXPECT_EQ(stops, 1);
    // The player and the factory both refer to the local counter, so both must be gone before the
    // test returns.
    ResetFPAnimation();
    SetAnimationFactory(nullptr);
}

TEST_F(GameDocumentTest, TheStartHandsThePlayerTheSidesTasksAndBothSidesForces)
{
    auto document = Open(scenarioPath);
    document->StartSinglePlayerGame(false);
    {
        const std::lock_guard lock(document->GetEventThread()->GetStateLock());
        ScenSide* side = document->GetSide();
        ASSERT_NE(side, nullptr);
        const ScenPlayerPlan* plan = document->GetPlayer()->GetPlayerPlan();
        ASSERT_NE(plan, nullptr);
        ASSERT_EQ(plan->GetCurrentOrders().GetSize(), 1);
        ASSERT_EQ(side->GetSideTasks().GetSize(), 1);
        // Compares the addresses: the player's plan points at the side's own task and not at a
        // copy of it.
        EXPECT_EQ(plan->GetCurrentOrders()[0].Get(), side->GetSideTasks()[0].Get());
        // The unit standing at this place heads the player's side, and the checks below expect it
        // as the head in the force picture and in the orders view alike.
        ScenRealForce* hq = UnitAt(*document, {1000, 1000});
        ASSERT_NE(hq, nullptr);
        EXPECT_EQ(plan->GetForcePicture()->GetHead(), hq);
        // The orders view knows its side, its own forces and the enemy's.
        GamePlan& gamePlan = document->GetGamePlan();
        EXPECT_EQ(gamePlan.GetSide(), side);
        EXPECT_EQ(gamePlan.GetOwnOnMapForces().GetHead(), hq);
        EXPECT_EQ(gamePlan.GetHeadquarters(), hq);
        ScenSide* enemySide = side->GetEnemySide();
        ASSERT_NE(enemySide, nullptr);
        const ScenForceGroup* enemyOnMap = enemySide->GetOnMapForceGroup().Get();
        // Checked before its head is compared, since two null heads would count as equal.
        ASSERT_NE(enemyOnMap, nullptr);
        ASSERT_NE(enemyOnMap->GetHead(), nullptr);
        EXPECT_EQ(gamePlan.GetEnemyOnMapForces().GetHead(), enemyOnMap->GetHead());
        EXPECT_EQ(gamePlan.GetEnemyOnMapForces().GetIndexedCount(), 2);
        EXPECT_EQ(gamePlan.GetEnemyForces().GetIndexedCount(), 2);
    }
    document->EndGame();
}

TEST_F(GameDocumentTest, ASavedGameResumesToTheStateOfAnUninterruptedRun)
{
    const std::filesystem::path savePath = temp.Path() / "saved.tvs";
    std::int32_t uninterrupted = 0;
    std::int32_t seedAtSave = 0;
    {
        // This document lives in its own block, so it is destroyed before the saved file is opened
        // by the second one.
        auto document = Open(scenarioPath);
        document->StartSinglePlayerGame(false);
        ASSERT_TRUE(document->RunUntil(At(3), kDocumentTestWait));
        GamePlan& plan = document->GetGamePlan();
        ScenRealForce* lead = UnitAt(*document, {3000, 1000});
        ASSERT_NE(lead, nullptr);
        GameTask* order = plan.AddTask(std::make_unique<GameTask>(&plan, -1));
        order->SetType(GameTask::kTypeDefend, true);
        order->SetLocation({3000, 3000});
        order->SetEndTime(At(900), true);
        plan.AssignForces(*order, lead, {lead});
        document->SendOrders();
        // The orders go out at minute 3 and the save follows at minute 10, so the saved state
        // includes an order given by the player.
        ASSERT_TRUE(document->RunUntil(At(10), kDocumentTestWait));
        ASSERT_TRUE(document->SaveGameAs(savePath));
        // Read before the clock runs on: the generator goes on from this value in the first run,
        // and the resumed game has to start from the same one to draw the same numbers up to
        // minute 40.
        seedAtSave = GetRandomSeed();
        ASSERT_TRUE(document->RunUntil(At(40), kDocumentTestWait));
        uninterrupted = Checksum(*document);
        document->EndGame();
    }

    // Not made through Open, which would set the fixed seed of the fixture instead of the one
    // taken at the save.
    auto resumed = std::make_unique<GameDocument>();
    resumed->OpenForPlay(savePath);
    resumed->CheckFileKind(1);
    resumed->SetStandInSeed(seedAtSave);
    // True marks the start from a saved game; the tests that start from the scenario file pass
    // false.
    resumed->StartSinglePlayerGame(true);
    // The player's orders came back with the game.
    ASSERT_EQ(resumed->GetGamePlan().GetTasks().size(), 1U);
    EXPECT_EQ(resumed->GetGamePlan().GetTasks()[0]->GetType(), GameTask::kTypeDefend);
    ASSERT_TRUE(resumed->RunUntil(At(40), kDocumentTestWait));
    // Both games stand at minute 40. One ran through from the start, the other was loaded at
    // minute 10 and ran the last 30 minutes, so state lost in the save would show as a different
    // sum.
    EXPECT_EQ(Checksum(*resumed), uninterrupted);
    resumed->EndGame();
}

TEST_F(GameDocumentTest, AStartWithoutAHumanPlayerIsRefused)
{
    const std::filesystem::path path = temp.Path() / "nobody.tvs";
    {
        ScenTestScenario fixture;
        ASSERT_TRUE(fixture.WriteAndReopen(path.string()));
        // Closes the database so that the document opens a finished file that nobody else holds.
        fixture.database->Close();
    }
    auto document = Open(path);
    try {
        document->StartSinglePlayerGame(false);
        ADD_FAILURE() << "started";
    } catch (const GameStartupException& error) {
        EXPECT_EQ(std::string(error.what()), "No human players found, can't start the game!");
    }
    // The refused start must leave no game running behind it.
    EXPECT_FALSE(document->IsGameRunning());
}

// Runs a body on a thread of the game's own kind.
class GameDocumentTestThread final : public Thread
{
public:
    explicit GameDocumentTestThread(std::function<void()> body) : m_body(std::move(body)) {}
    // Terminates the thread here, while the body still exists. By the time the base class is
    // destroyed the member is already gone.
    ~GameDocumentTestThread() override { Terminate(); }

protected:
    void Run() override { m_body(); }

private:
    std::function<void()> m_body;
};

// Values the interface asks for while a game runs are worked out apart: the
// record the simulation reads is written by the simulation alone, and the
// local values, which read what the simulation changes, are left out there.
TEST_F(GameDocumentTest, TheInterfaceThreadOfARunningGameLeavesTheSimulationsValuesAlone)
{
    auto document = Open(scenarioPath);
    document->StartSinglePlayerGame(false);
    {
        const std::lock_guard lock(document->GetEventThread()->GetStateLock());
        // The first minute of the game: counted everywhere.
        ASSERT_EQ(document->GetScenario()->GetCurrentTime(), document->GetScenario()->GetStartTime());
        EXPECT_TRUE(IsLocalValueCounted());
    }
    // Moves past the first minute, after which it matters which thread asks.
    ASSERT_TRUE(document->RunUntil(At(2), kDocumentTestWait));
    {
        const std::lock_guard lock(document->GetEventThread()->GetStateLock());
        EXPECT_FALSE(IsLocalValueCounted());
        bool countedOnGameThread = false;
        {
            // The inner block destroys the thread object, and with it calls Terminate, before the
            // flag is read below.
            GameDocumentTestThread gameThread([&countedOnGameThread] { countedOnGameThread = IsLocalValueCounted(); });
            gameThread.Start();
        }
        EXPECT_TRUE(countedOnGameThread);

        ScenRealForce* lead = UnitAt(*document, {2000, 1000});
        ASSERT_NE(lead, nullptr);
        ScenForceGroup group;
        group.SetRootForce(lead);
        const ScenForceGroupValues* values = group.GetValues(false);
        ASSERT_NE(values, nullptr);
        EXPECT_EQ(values->forceCount, 1);
        // The values were worked out for the caller alone: the group still holds no record, and
        // the offer to adopt them is turned down as well.
        EXPECT_EQ(group.PeekValues(), nullptr);
        EXPECT_EQ(group.AdoptValues(*values), nullptr);
    }
    document->EndGame();
    // Without its simulation thread the game's values are the simulation's again.
    EXPECT_TRUE(IsLocalValueCounted());
    // A new group, so the record found below can only come from the call after the game's end.
    // This time the values are kept in the group, and the pointer returned is the record itself.
    ScenForceGroup after;
    after.SetRootForce(UnitAt(*document, {2000, 1000}));
    const ScenForceGroupValues* simulations = after.GetValues(false);
    EXPECT_EQ(simulations, after.PeekValues());
    // Two null pointers would pass the comparison above, so this check gives it its meaning.
    EXPECT_NE(simulations, nullptr);
}

TEST_F(GameDocumentTest, TogglingThePauseWithNoSavedSpeedResumesAtSpeedTwo)
{
    auto document = Open(scenarioPath);
    document->StartSinglePlayerGame(false);
    // A started game waits at speed 0, and no earlier speed is remembered yet for the toggle to
    // bring back.
    EXPECT_EQ(document->GetLocalSpeed(), 0);
    document->TogglePause();
    EXPECT_EQ(document->GetLocalSpeed(), 2);
    EXPECT_FALSE(document->GetLocalRunUntil().IsSet());
    document->SetLocalRunUntil(At(1000));
    // Pausing has to put the run-until time aside along with the speed, because the next toggle is
    // expected to bring it back.
    document->TogglePause();
    EXPECT_EQ(document->GetLocalSpeed(), 0);
    document->TogglePause();
    // The run-until time came back with the speed; while it lies ahead the
    // player runs at full speed.
    EXPECT_EQ(document->GetLocalRunUntil(), At(1000));
    EXPECT_EQ(document->GetLocalSpeed(), 4);
    document->EndGame();
}
} // namespace

TEST(GameDocumentReportTest, AReportIsMadeOnlyForAUnitOfTheActingPlayersSide)
{
    GameOrdersTestWorld world;
    // Reports go to the unit's own player, through its command.
    for (ScenRealForce* unit : {world.a1, world.b})
        unit->SetCommand(world.command);
    struct Case
    {
        const char* name;
        std::int32_t classID;
        std::int32_t forceID;
        bool made;
    };
    // The number may name nothing usable, and each such case must be turned down quietly: an
    // enemy's unit, an object that is not a unit, a number not in use and a negative one. The last
    // case uses a valid unit with a class that is not one of the two reports.
    const Case cases[] = {
        {"location adjusted", GameDocument::kLocationAdjustedReportActionClassID, world.a1->GetObjectID(), true},
        {"target out of range", GameDocument::kTargetOutOfRangeReportActionClassID, world.b->GetObjectID(), true},
        {"enemy unit", GameDocument::kLocationAdjustedReportActionClassID, world.enemy1->GetObjectID(), false},
        {"not a unit", GameDocument::kTargetOutOfRangeReportActionClassID, world.player->GetObjectID(), false},
        {"no object", GameDocument::kTargetOutOfRangeReportActionClassID, 99999, false},
        {"negative number", GameDocument::kTargetOutOfRangeReportActionClassID, -3, false},
        {"other report", GameDocument::kSendOrdersActionClassID, world.a1->GetObjectID(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A static call on a small world, so no document or running game is needed.
        EXPECT_EQ(GameDocument::ApplyReport(*world.player, c.classID, c.forceID, 0), c.made);
    }
    // Only a human player acts.
    EXPECT_FALSE(GameDocument::ApplyReport(*world.command, GameDocument::kLocationAdjustedReportActionClassID,
                                           world.a1->GetObjectID(), 0));
}

TEST_F(GameDocumentTest, AScenarioWithoutANameIsNamedAfterItsFileAtTheStart)
{
    auto document = Open(scenarioPath);
    ScenScenarioHeader header;
    ASSERT_TRUE(header.Read(document->GetScenarioDatabase()));
    // The name is stored in the header and in the scenario object. Both are emptied, so that
    // neither can supply it and the start has to fall back on the file.
    header.Name.clear();
    ASSERT_TRUE(header.Write(document->GetScenarioDatabase()));
    document->GetScenario()->SetName("");

    document->StartSinglePlayerGame(false);
    ScenScenarioHeader written;
    ASSERT_TRUE(written.Read(document->GetScenarioDatabase()));
    // The file's name without its extension, found again in both places.
    EXPECT_EQ(written.Name, "fixture");
    EXPECT_EQ(document->GetScenario()->GetStoredName(), "fixture");
    document->EndGame();
}

namespace
{
// What a run of the fixture game shows of its units' reassessments: for
// every minute, the due time of each on-map unit's queued reassessment (in
// database order), and the game's checksum.
struct ReassessmentRun
{
    // Indexed by minute and then by unit. Times are minutes since the start, and -1 means that no
    // reassessment is queued.
    std::vector<std::vector<std::int32_t>> due;
    std::vector<std::int32_t> checksums;
    // One flat list with an entry for each unit at each minute, as every entry is held to the same
    // value.
    std::vector<std::int32_t> queued;
    // Per unit, at the start: whether it is fit to wait for its first look
    // (something to fight with and fuel above a tenth).
    std::vector<bool> fit;
};

// What a document told its observers about a lost game.
class DocumentHaltWatcher final : public FPObserver
{
public:
    void Update(std::int32_t code, void* data) override
    {
        // Lets through the two loss codes and leaves out whatever else a document reports. A
        // notice without a text is kept as an empty string.
        if (code == GameDocument::kSynchronisationLostCode || code == GameDocument::kConnectionLostCode)
            seen.emplace_back(code, data != nullptr ? *static_cast<const std::string*>(data) : std::string());
    }
    std::vector<std::pair<std::int32_t, std::string>> seen;
};

TEST_F(GameDocumentTest, AHaltReportedByTheHostIsShownOnceAndLoggedWithWhereTheGamesParted)
{
    TempFolder logFolder;
    GetGameLog().Open(logFolder.Path() / "Game.log");
    auto document = Open(scenarioPath);
    DocumentHaltWatcher watcher;
    document->Attach(&watcher);
    document->StartSinglePlayerGame(false);
    document->SetLocalSpeed(3);
    document->ReportGameHalted("Synchronisation lost.", "first difference at tick 4: Able (ID 7)");
    // The game has already stopped, so this second halt must change nothing: the text stays the
    // first one, and the log, read at the end, must not contain it.
    document->ReportGameHalted("Connection lost.");
    EXPECT_EQ(document->GetHaltText(), "Synchronisation lost.");
    EXPECT_EQ(document->GetLocalSpeed(), 0);
    // One halt gives two notices: first the lost connection without a text, then the lost
    // synchronisation with it.
    EXPECT_EQ(watcher.seen, (std::vector<std::pair<std::int32_t, std::string>>{
                                {GameDocument::kConnectionLostCode, ""},
                                {GameDocument::kSynchronisationLostCode, "Synchronisation lost."}}));
    document->EndGame();
    // The watcher is declared after the document and so is destroyed first; detaching it keeps the
    // document from holding a dead observer.
    document->Detach(&watcher);
    // Closed before it is read, so that the whole text is in the file.
    GetGameLog().Close();
    std::ifstream log(logFolder.Path() / "Game.log");
    const std::string text((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("Synchronisation lost. (first difference at tick 4: Able (ID 7))"), std::string::npos)
        << text;
    EXPECT_EQ(text.find("Connection lost."), std::string::npos) << text;
}

// What the player was told and what the observers heard, in order.
class LossTranscript final : public FPObserver
{
public:
    // Writes into the same list as Update, so the order of boxes and notices can be read off one
    // sequence.
    class Box final : public FPAlertImp
    {
    public:
        Box(LossTranscript& transcript, const char* kind) : m_transcript(transcript), m_kind(kind) {}
        void Show(const char* text) override { m_transcript.lines.push_back(m_kind + std::string(": ") + text); }

    private:
        LossTranscript& m_transcript;
        const char* m_kind;
    };
    void Update(std::int32_t code, void* data) override
    {
        if (code == GameDocument::kSynchronisationLostCode || code == GameDocument::kConnectionLostCode)
            lines.push_back(std::to_string(code) + ": " + *static_cast<const std::string*>(data));
    }
    std::vector<std::string> lines;
};

struct LossCase
{
    const char* name;
    // Chooses the way in: OnConnectionLost for a connection, ReportGameHalted for the
    // synchronisation.
    enum How { kConnection, kSynchronisation } how;
    const char* text;
    bool closing;
    // The lines in order; an empty list means that the player and the observers must hear nothing.
    std::vector<std::string> expected;
};

class GameDocumentLossTest : public GameDocumentTest, public ::testing::WithParamInterface<LossCase>
{
};

// The player is told why the game stopped, in a box, before the window
// hears of it; a game being closed tells nothing.
TEST_P(GameDocumentLossTest, ThePlayerIsToldBeforeTheWindowHears)
{
    const LossCase& c = GetParam();
    LossTranscript transcript;
    LossTranscript::Box alert(transcript, "alert");
    LossTranscript::Box warning(transcript, "warning");
    // The two box handlers are program-wide and point to objects on this stack, so they are taken
    // out again before the test returns.
    SetAlertImp(FPAlertKind::Alert, &alert);
    SetAlertImp(FPAlertKind::Warning, &warning);
    auto document = Open(scenarioPath);
    document->Attach(&transcript);
    document->StartSinglePlayerGame(false);
    if (c.closing)
        document->SetClosing();
    if (c.how == LossCase::kConnection)
        document->OnConnectionLost(c.text);
    else
        document->ReportGameHalted(c.text);
    document->EndGame();
    document->Detach(&transcript);
    SetAlertImp(FPAlertKind::Alert, nullptr);
    SetAlertImp(FPAlertKind::Warning, nullptr);
    EXPECT_EQ(transcript.lines, c.expected);
}

// A lost connection shows a warning and then sends 9011; without a text there is no box, just the
// notice. Lost synchronisation sends 9011 with no text first, then shows the alert, then sends
// 9010 with the text. The case names become parts of test names, so they keep to letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(
    Losses, GameDocumentLossTest,
    ::testing::Values(
        LossCase{"host_gone", LossCase::kConnection, "Connection with the host has been lost.", false,
                 {"warning: Connection with the host has been lost.", "9011: Connection with the host has been lost."}},
        LossCase{"no_text", LossCase::kConnection, "", false, {"9011: "}},
        LossCase{"parted", LossCase::kSynchronisation,
                 "Synchronisation with your opponent has been lost, and the game cannot continue.", false,
                 {"9011: ", "alert: Synchronisation with your opponent has been lost, and the game cannot continue.",
                  "9010: Synchronisation with your opponent has been lost, and the game cannot continue."}},
        LossCase{"closing", LossCase::kSynchronisation, "Synchronisation lost.", true, {}},
        LossCase{"closing_connection", LossCase::kConnection, "Connection lost.", true, {}}),
    [](const ::testing::TestParamInfo<LossCase>& info) { return std::string(info.param.name); });

TEST_F(GameDocumentTest, ATwoPlayerGameRunsAtTheLowerOfTheRequestedSpeeds)
{
    auto document = Open(scenarioPath);
    // This machine plays as number 1 and the other user as number 0. The game runs at the lower of
    // the two requests: 4 and nothing gives 0, 4 and 2 gives 2, 4 and 4 gives 4.
    document->SetSpeedPlayers(1, {0});
    document->StartSinglePlayerGame(false);
    document->SetLocalSpeed(4);
    // The other user has asked for nothing yet: paused.
    EXPECT_EQ(document->GetEffectiveSpeed(), 0);
    document->SetPlayerSpeed(0, 2);
    EXPECT_EQ(document->GetEffectiveSpeed(), 2);
    document->SetPlayerSpeed(0, 4);
    EXPECT_EQ(document->GetEffectiveSpeed(), 4);
    // One player's pause pauses both.
    document->SetPlayerSpeed(0, 0);
    EXPECT_EQ(document->GetEffectiveSpeed(), 0);
    // This machine's own speed is never set from a relayed change.
    document->SetPlayerSpeed(1, 0);
    // The relayed 0 for player 1 is ignored, so the speed asked for here is still 4.
    EXPECT_EQ(document->GetLocalSpeed(), 4);
    document->EndGame();
}
} // namespace

TEST_F(GameDocumentTest, EveryUnitIsReassessedOnItsOwnTimerAndAReplayDrawsTheSame)
{
    // Long enough for a second run: the latest first reassessment is due at minute 89, and each
    // unit must have run at least twice by minute 120.
    constexpr std::int32_t kMinutes = 120;
    // A fatal assertion in here leaves just this function and not the test. The number of rows is
    // therefore checked after the first run, before they are indexed.
    const auto play = [&](ReassessmentRun& run) {
        auto document = Open(scenarioPath);
        document->StartSinglePlayerGame(false);
        ASSERT_TRUE(document->IsGameRunning());
        // Both ends count, so there are 121 samples, and the first is taken at the start itself.
        for (std::int32_t minute = 0; minute <= kMinutes; ++minute) {
            ASSERT_TRUE(document->RunUntil(At(minute), kDocumentTestWait));
            const std::lock_guard lock(document->GetEventThread()->GetStateLock());
            std::vector<std::int32_t> due;
            for (CPodObjectIterator<ScenRealForce> it(&document->GetScenarioDatabase()); !it.AtEnd(); it.Next()) {
                ScenRealForce* unit = it.Current();
                // Units off the map get no column. The checks below follow a unit by its position
                // in the rows, so they rely on the same units being on the map throughout.
                if (unit == nullptr || !unit->IsOnMap())
                    continue;
                std::int32_t count = 0;
                for (const CPodIDPtr<ScenEvent>& entry : unit->GetEvents())
                    if (dynamic_cast<ScenReassessTaskEvent*>(entry.Get()) != nullptr)
                        ++count;
                run.queued.push_back(count);
                const ScenReassessTaskEvent* event = ScenReassessTaskEvent::FindFor(*unit);
                // Taken at the start, because the first due time is what fitness decides, and
                // strength may change as the game goes on.
                if (minute == 0)
                    run.fit.push_back(unit->GetCombatPower() > CPodFloat() &&
                                      (unit->GetHeavyWeaponCount() != 0 || unit->GetAFVCount() != 0 ||
                                       unit->GetInfantryWeaponCount() != 0) &&
                                      !unit->IsLowOnFuel(CPodFloat::FromRaw(410)));
                due.push_back(event != nullptr
                                  ? static_cast<std::int32_t>(event->GetTime().GetMinutes()) - kScenTestStartMinutes
                                  : -1);
            }
            run.due.push_back(due);
            run.checksums.push_back(ComputeGameStateChecksum(document->GetScenarioDatabase()));
        }
        document->EndGame();
    };
    ReassessmentRun first;
    play(first);
    ASSERT_EQ(first.due.size(), static_cast<std::size_t>(kMinutes + 1));
    ASSERT_FALSE(first.due.front().empty());
    for (const std::int32_t count : first.queued)
        EXPECT_EQ(count, 1) << "every on-map unit keeps exactly one reassessment queued";

    // The first reassessment falls a quarter of an hour to an hour and a half
    // after the start, each unit at its own time; a unit with nothing to
    // fight with or short of fuel has its standing task looked at in the
    // first minute (this world's units carry no fuel).
    ASSERT_EQ(first.fit.size(), first.due.front().size());
    for (std::size_t unit = 0; unit < first.fit.size(); ++unit) {
        const std::int32_t due = first.due.front()[unit];
        // An unfit unit is due at minute 0; the range of 14 to 89 applies to the fit ones.
        if (!first.fit[unit]) {
            EXPECT_EQ(due, 0) << "unit " << unit;
            continue;
        }
        EXPECT_GE(due, 14) << "unit " << unit;
        EXPECT_LE(due, 89) << "unit " << unit;
    }
    // The clock reading a minute, that minute's events are still to run. A
    // unit's reassessment runs as its minute passes and posts its successor
    // for a later minute; none is skipped or run early.
    for (std::size_t unit = 0; unit < first.due.front().size(); ++unit) {
        std::int32_t runs = 0;
        for (std::int32_t minute = 1; minute <= kMinutes; ++minute) {
            // Compares neighbouring samples. If a unit is due at 20, the samples up to minute 20
            // show 20 and the one at 21 shows a later time: the change is seen at 21, the old time
            // equals 21 - 1, and one run is counted.
            const std::int32_t before = first.due[minute - 1][unit];
            const std::int32_t after = first.due[minute][unit];
            // Also catches a missing event, since its -1 lies below each minute checked.
            EXPECT_GE(after, minute) << "unit " << unit << " at minute " << minute;
            if (after != before) {
                EXPECT_EQ(before, minute - 1) << "unit " << unit;
                ++runs;
            }
        }
        EXPECT_GE(runs, 2) << "unit " << unit;
    }

    ReassessmentRun replay;
    play(replay);
    EXPECT_EQ(replay.due, first.due);
    // The due times cover the reassessments alone; the sums for each minute show that the rest of
    // the state repeats as well.
    EXPECT_EQ(replay.checksums, first.checksums);
}

namespace
{
TEST_F(GameDocumentTest, TheSummaryOfAGameFollowsItsSettingsAndSidesLineByLine)
{
    auto document = Open(scenarioPath);
    document->StartSinglePlayerGame(false);
    GameSummary summary;
    std::string expected;
    {
        const std::lock_guard lock(document->GetEventThread()->GetStateLock());
        ScenScenario& scenario = *document->GetScenario();
        scenario.SetWeatherOption(3);
        scenario.SetOrdersDelay(CPodFloat::FromRatio(1, 2));
        // Composed under the same lock as the expected text, so that the end time named in both is
        // read from a clock that stands still.
        document->ComposeGameSummary(summary);
        ScenSide* sides[2] = {scenario.GetSide(0), scenario.GetSide(1)};
        // The times' texts share a buffer: each is copied before the next.
        const std::string start = scenario.GetStartTime().GetDateTimeText();
        const std::string end = scenario.GetEndTime().GetDateTimeText();
        // If both texts came from the shared buffer they would be equal, and the comparison below
        // would prove less than it seems to.
        ASSERT_NE(start, end);
        // Weather option 3 reads as historical weather and a delay factor of one half as regular.
        // The second side has no player, so its name is followed by an empty place.
        expected = "Start: " + start + "\n" +
                   "End: " + end + "\n" +
                   "Weather: Historical Weather\n"
                   "Orders Delay: Regular\n\n"
                   "Ended At: " + scenario.GetCurrentTime().GetDateTimeText() + "\n\n" +
                   sides[0]->GetName() + ": Player\nReinforcements: None\nSupplies: Normal Supply\n\n" +
                   sides[1]->GetName() + ": \nReinforcements: None\nSupplies: Normal Supply\n\n";
        ASSERT_EQ(summary.sideStatistics.size(), 2u);
        EXPECT_EQ(summary.sideStatistics[0].sideName, sides[0]->GetName());
        EXPECT_EQ(summary.sideStatistics[1].sideName, sides[1]->GetName());
    }
    document->EndGame();
    EXPECT_EQ(summary.summaryText, expected);
}

TEST_F(GameDocumentTest, AFileThatCannotBePlayedIsRefusedWithEveryReasonAndAnErrorReport)
{
    auto document = Open(scenarioPath);
    // Neither side's orders start with the battle now: two reasons.
    const FPDateTime late = document->GetScenario()->GetStartTime() + FPDuration(1);
    for (CPodObjectIterator<ScenSide> it(&document->GetScenarioDatabase()); !it.AtEnd(); it.Next())
        for (const auto& task : it.Current()->GetSideTasks())
            task.Get()->SetStart(late);
    std::vector<std::string> lines;
    // A true result goes with reasons found; the lines say what they are, one for each side.
    ASSERT_TRUE(document->Validate(lines));
    ASSERT_EQ(lines.size(), 2u);
    try {
        document->ReportValidation();
        FAIL() << "not refused";
    } catch (const GameStartupException& refusal) {
        // The refusal carries the same lines as Validate gave, in the same order, joined by a line
        // break and with none at the end.
        EXPECT_EQ(std::string(refusal.what()),
                  "This scenario cannot be played for the following reasons:\n\n" + lines[0] + "\n" + lines[1]);
    }
    const std::string name = document->GetScenario()->GetName();
    // The name is built with the same function as the report's own, as a scenario name may hold
    // characters that a file name cannot.
    const auto report = ResolveInCurrentDirectory("Dump") / MakeDumpFileName(name + " Errors.htm");
    std::ifstream in(report);
    std::stringstream text;
    text << in.rdbuf();
    // The lines are escaped in the report, so they are escaped here before the search. If the
    // report was not written the text is empty and each search fails.
    for (const std::string& line : lines)
        EXPECT_NE(text.str().find(EscapeDumpText(line) + "\n<br/>"), std::string::npos) << text.str();
}
} // namespace
