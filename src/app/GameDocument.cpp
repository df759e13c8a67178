/*
 * Runs one game on top of a scenario document. StartGame prepares players, random numbers,
 * recorder and plan, then starts a thread that advances the simulation, and EndGame takes this
 * apart again. The player's edits gather in a local plan; orders, reports and requests leave
 * through an outlet, either one given from outside or one made here. Orders and reports come back
 * through the static Apply methods, which change the game's own objects. State shared with the
 * simulation is guarded by the thread's state lock, and observers hear of changes through Notify.
 */
#include "app/GameDocument.h"

#include "app/GameEventThread.h"
#include "app/GamePlan.h"
#include "app/GameLog.h"
#include "app/GameSpeedManager.h"
#include "app/GameStandInNetwork.h"
#include "app/GameStartupException.h"
#include "app/GameStateRecorder.h"
#include "app/GameTask.h"
#include "events/ScenReportComposers.h"
#include "forces/ScenRealForce.h"
#include "foundation/FPAlert.h"
#include "foundation/FPAnimation.h"
#include "foundation/FPWarning.h"
#include "foundation/Random.h"
#include "platform/FPSettingsStore.h"
#include "pod/CPodByteArchive.h"
#include "pod/CPodObjectIterator.h"
#include "pod/CPtr.h"
#include "scenario/ScenCommand.h"
#include "scenario/ScenComputerPlayer.h"
#include "scenario/ScenHumanPlayer.h"
#include "scenario/ScenPlayerPlan.h"
#include "map/MapPodDatabase.h"
#include "scenario/ScenPodDatabase.h"
#include "scenario/ScenScenarioHeader.h"
#include "scenario/ScenScenario.h"
#include "scenario/ScenSide.h"

#include <mutex>
#include <optional>
#include <vector>

namespace
{
constexpr const char* kGameDocumentGameplaySection = "Gameplay Options";
constexpr const char* kGameDocumentUISection = "UI Options";
// The speed TogglePause resumes with when no earlier speed was saved.
constexpr std::int32_t kGameDocumentResumeSpeed = 2;
constexpr std::int32_t kGameDocumentFullSpeed = 4;

bool GameDocumentReadOption(const char* section, const char* key, bool initial)
{
    // A missing setting gives the initial value; a stored number other than 0 counts as on.
    return FPSettingsStore::Get().GetInt(section, key).value_or(initial ? 1 : 0) != 0;
}

// The objects are dropped at once, because visiting them is the purpose: StartGame uses this to
// have them in memory before the simulation runs.
void GameDocumentLoadEveryObject(CPodDatabase* database)
{
    for (CPodObjectIterator<CPodPersistent> it(database); !it.AtEnd(); it.Next())
        (void)it.Current();
}

void GameDocumentWriteOption(const char* section, const char* key, bool on)
{
    FPSettingsStore::Get().PutInt(section, key, on ? 1 : 0);
}

// A send-orders action of the headless single-player game: the acting
// player and a copy of the plan, written in the network's stored form.
class GameDocumentOrdersAction final : public GameRecordedAction
{
public:
    GameDocumentOrdersAction(CPodPersistent* player, std::unique_ptr<GamePlan> plan)
        : m_player(player), m_plan(std::move(plan))
    {
    }

    void Apply() override
    {
        if (m_player)
            GameDocument::ApplyReceivedOrders(*m_player, *m_plan);
    }

    void WriteFramed(std::vector<std::uint8_t>& framed) const override
    {
        // References are written relative to the plan's own database. The player goes first and
        // the plan second, and Read must take them back in that order.
        CPodByteArchive archive(ScenarioDocument::kSavedDataVersion, m_plan->GetReferenceDatabase());
        CPodPersistent* player = m_player.Get();
        archive.SerializeReference(player);
        m_plan->Serialize(archive);
        GameStandInNetwork::WriteFrame(GameDocument::kSendOrdersActionClassID, archive.GetBytes(), framed);
    }

    // Reads the body; null for bytes that are not a whole action.
    static std::unique_ptr<GameRecordedAction> Read(const std::uint8_t* body, std::size_t size)
    {
        CPodByteArchive archive(body, size, ScenarioDocument::kSavedDataVersion,
                                GamePlan::GetCurrentReferenceDatabase());
        CPodPersistent* player = nullptr;
        archive.SerializeReference(player);
        auto plan = std::make_unique<GamePlan>();
        plan->Serialize(archive);
        // Failure is tested once, after all reading. The cast also refuses a null player, so an
        // action made here has a human player at that moment.
        if (archive.HasFailed() || dynamic_cast<ScenHumanPlayer*>(player) == nullptr)
            return nullptr;
        return std::make_unique<GameDocumentOrdersAction>(player, std::move(plan));
    }

private:
    CPtr<CPodPersistent> m_player;
    std::unique_ptr<GamePlan> m_plan;
};

// A report about a point of the player's orders: the acting player, the
// unit's object ID and the report's value, in the network's stored form.
class GameDocumentReportAction final : public GameRecordedAction
{
public:
    // One class serves both reports; the class ID tells them apart and is passed on to
    // ApplyReport.
    GameDocumentReportAction(std::int32_t classID, CPodPersistent* player, std::int32_t forceID,
                             std::int32_t value)
        : m_classID(classID), m_player(player), m_forceID(forceID), m_value(value)
    {
    }

    void Apply() override
    {
        if (m_player)
            GameDocument::ApplyReport(*m_player, m_classID, m_forceID, m_value);
    }

    void WriteFramed(std::vector<std::uint8_t>& framed) const override
    {
        CPodByteArchive archive(ScenarioDocument::kSavedDataVersion, GamePlan::GetCurrentReferenceDatabase());
        CPodPersistent* player = m_player.Get();
        archive.SerializeReference(player);
        // The archive takes its numbers by reference for reading as well as writing, so this const
        // method hands it local copies.
        std::int32_t forceID = m_forceID;
        std::int32_t value = m_value;
        archive.SerializeInt32(forceID);
        archive.SerializeInt32(value);
        GameStandInNetwork::WriteFrame(m_classID, archive.GetBytes(), framed);
    }

    static std::unique_ptr<GameRecordedAction> Read(std::int32_t classID, const std::uint8_t* body,
                                                    std::size_t size)
    {
        CPodByteArchive archive(body, size, ScenarioDocument::kSavedDataVersion,
                                GamePlan::GetCurrentReferenceDatabase());
        CPodPersistent* player = nullptr;
        archive.SerializeReference(player);
        std::int32_t forceID = 0;
        std::int32_t value = 0;
        archive.SerializeInt32(forceID);
        archive.SerializeInt32(value);
        // Bytes left over after the two numbers mean that the body is not this kind of report, so
        // it is refused as well.
        if (archive.HasFailed() || archive.GetRemainingBytes() != 0 || dynamic_cast<ScenHumanPlayer*>(player) == nullptr)
            return nullptr;
        return std::make_unique<GameDocumentReportAction>(classID, player, forceID, value);
    }

private:
    std::int32_t m_classID;
    CPtr<CPodPersistent> m_player;
    std::int32_t m_forceID;
    std::int32_t m_value;
};
} // namespace

// The network of a headless game without one of its own.
class GameDocument::StandInOutlet final : public GameActionOutlet
{
public:
    explicit StandInOutlet(std::int32_t seed) : m_network(seed)
    {
        m_network.RegisterActionClass(kSendOrdersActionClassID, &GameDocumentOrdersAction::Read);
        // Both reports have the same body, which does not hold the class ID, so each reader
        // captures its own.
        for (const std::int32_t classID : {kLocationAdjustedReportActionClassID, kTargetOutOfRangeReportActionClassID})
            m_network.RegisterActionClass(classID, [classID](const std::uint8_t* body, std::size_t size) {
                return GameDocumentReportAction::Read(classID, body, size);
            });
    }

    void SendLocationAdjustedReport(CPodPersistent& player, std::int32_t forceID, std::int32_t value) override
    {
        m_network.SendAction(std::make_unique<GameDocumentReportAction>(kLocationAdjustedReportActionClassID,
                                                                        &player, forceID, value));
    }

    void SendTargetOutOfRangeReport(CPodPersistent& player, std::int32_t forceID) override
    {
        // This report carries no value; the 0 fills the field, and ApplyReport does not look at it
        // for this class.
        m_network.SendAction(std::make_unique<GameDocumentReportAction>(kTargetOutOfRangeReportActionClassID,
                                                                        &player, forceID, 0));
    }

    void SendOrders(CPodPersistent& player, const GamePlan& plan) override
    {
        // The action owns a copy, so the player can go on editing the plan without changing orders
        // already sent.
        auto copy = std::make_unique<GamePlan>();
        plan.CopyForSending(*copy);
        m_network.SendAction(std::make_unique<GameDocumentOrdersAction>(&player, std::move(copy)));
    }

    std::int32_t GetRandomSeed() const override { return m_network.GetRandomSeed(); }
    GameNetworkLink& GetNetworkLink() override { return m_network; }
    GameRecordingCodec& GetRecordingCodec() override { return m_network; }

private:
    GameStandInNetwork m_network;
};

// Options come from the settings store once, here; the last argument of each read is the default
// for a missing entry. The plan exists from the start but is attached as an observer only in
// Reset.
GameDocument::GameDocument()
    : ScenarioDocument(Kind::Game),
      m_restAfterBombard(GameDocumentReadOption(kGameDocumentGameplaySection, "Rest After Bombard", true)),
      m_reduceEstabWeaponAccuracies(
          GameDocumentReadOption(kGameDocumentGameplaySection, "Reduce Estab Weapon Accuracies", false)),
      m_enfiladeEffects(
          GameDocumentReadOption(kGameDocumentGameplaySection, "Activate Enfilade Effects in APer fires", true)),
      m_newStyleUI(GameDocumentReadOption(kGameDocumentUISection, "Use New Style UI", true)),
      m_defendRetakesPosition(
          GameDocumentReadOption(kGameDocumentGameplaySection, "Defend Retakes Position By Default", true)),
      m_noRestByDefault(GameDocumentReadOption(kGameDocumentGameplaySection, "No Rest By Default", false)),
      m_plan(std::make_unique<GamePlan>())
{
}

GameDocument::~GameDocument()
{
    // The simulation thread must be gone before the plan is taken apart. The plan is then removed
    // from this document's observers, so that no notice goes to it while it is cleared and
    // destroyed.
    EndGame();
    Detach(m_plan.get());
    m_plan->Clear(false);
}

GameDocument* GameDocument::GetCurrentGame() noexcept
{
    ScenarioDocument* document = ScenarioDocument::GetCurrent();
    // Gives null when no document is open and also when the open one is not a game, so callers
    // must test the result.
    return document != nullptr && document->IsGame() ? dynamic_cast<GameDocument*>(document) : nullptr;
}

// ----- Setting up -----

void GameDocument::CheckFileKind(std::int32_t expectedHumanPlayers)
{
    ScenScenarioHeader header;
    if (!header.Read(GetScenarioDatabase()))
        throw GameStartupException("This is not a valid Tarvex 2 scenario!");
    std::string message;
    if (!header.CheckVersion(message))
        throw GameStartupException(message);
    // The number of human players tells the kinds of file apart: none in a scenario, one in a
    // single-player save, more in a multiplayer save. A save with one human opened as a scenario
    // (0 expected) therefore fails with the first message below.
    std::int32_t humans = 0;
    for (CPodObjectIterator<ScenHumanPlayer> it(&GetScenarioDatabase()); !it.AtEnd(); it.Next())
        ++humans;
    if (humans != expectedHumanPlayers) {
        if (expectedHumanPlayers == 0)
            throw GameStartupException("This is not a Tarvex scenario!");
        if (expectedHumanPlayers == 1)
            throw GameStartupException("This is not a Tarvex single player saved game!");
        throw GameStartupException("This is not a TArvex multiplayer saved game!");
    }
    ReportValidation();
}

namespace
{
// Set at program start, before any game: read without a lock.
GameDocument::SinglePlayerOutletMaker& GameDocumentOutletMaker()
{
    static GameDocument::SinglePlayerOutletMaker maker;
    return maker;
}
} // namespace

void GameDocument::SetSinglePlayerOutletMaker(SinglePlayerOutletMaker maker)
{
    // Affects only documents that have not made their outlet yet; one already made is kept until
    // Close.
    GameDocumentOutletMaker() = std::move(maker);
}

void GameDocument::MakeOwnOutlet(bool fromSavedGame)
{
    // An outlet from outside wins, and an own outlet is made once. The saved-game flag therefore
    // counts only in the call that really makes it.
    if (m_outlet != nullptr || m_ownOutlet)
        return;
    if (const SinglePlayerOutletMaker& maker = GameDocumentOutletMaker())
        m_ownOutlet = maker(*this, m_standInSeed, fromSavedGame);
    // Also covers a maker that returned null, so an outlet exists whenever this method returns.
    if (!m_ownOutlet)
        m_ownOutlet = std::make_unique<StandInOutlet>(m_standInSeed);
}

GameActionOutlet& GameDocument::GetOutlet()
{
    if (m_outlet != nullptr)
        return *m_outlet;
    // Makes the outlet on first use, as for a new game. StartGame calls MakeOwnOutlet itself
    // beforehand to pass the true flag.
    MakeOwnOutlet(false);
    return *m_ownOutlet;
}

GameRecordingCodec& GameDocument::GetRecordingCodec()
{
    return GetOutlet().GetRecordingCodec();
}

// ----- Start and end -----

void GameDocument::StartSinglePlayerGame(bool fromSavedGame)
{
    ScenHumanPlayer* player = nullptr;
    // Stops at the first human player found; CheckFileKind is the place that tests their number.
    for (CPodObjectIterator<ScenHumanPlayer> it(&GetScenarioDatabase()); !it.AtEnd() && player == nullptr; it.Next())
        player = it.Current();
    if (player == nullptr)
        throw GameStartupException("No human players found, can't start the game!");
    StartGame(*player, fromSavedGame);
}

void GameDocument::StartMultiplayerGame(ScenHumanPlayer& player, bool fromSavedGame)
{
    StartGame(player, fromSavedGame);
}

// The order matters: players and outlet first, then random state and recorder, then the scenario,
// the plan and at last the thread. A failure is reported by exception, and m_gameRunning becomes
// true only at the end.
void GameDocument::StartGame(ScenHumanPlayer& player, bool fromSavedGame)
{
    ScenScenario* scenario = GetScenario();
    if (scenario == nullptr)
        throw GameStartupException("This is not a valid Tarvex 2 scenario!");
    m_player = &player;
    m_command = player.GetCommand();
    m_side = m_command ? m_command->GetSide() : nullptr;

    // Every command no person plays is played by the computer.
    std::vector<ScenCommand*> unplayed;
    // Gathered first and given players in a second loop, so that no object is added to the
    // database while the iterator walks it.
    for (CPodObjectIterator<ScenCommand> it(&GetScenarioDatabase()); !it.AtEnd(); it.Next())
        if (ScenCommand* command = it.Current(); command != nullptr && command->GetPlayer() == nullptr)
            unplayed.push_back(command);
    for (ScenCommand* command : unplayed) {
        auto* computer = new ScenComputerPlayer();
        GetScenarioDatabase().AddObject(computer);
        computer->SetCommand(command);
        computer->SetName("Computer");
    }

    Reset();
    // Must come before GetOutlet, which would otherwise make the outlet as if for a new game.
    MakeOwnOutlet(fromSavedGame);
    GameActionOutlet& outlet = GetOutlet();
    SeedRandom(outlet.GetRandomSeed());
    // A saved game (and the replay of a game that began from one) draws on
    // where the saved game left off.
    if (std::int32_t state = 0; scenario->GetSavedRandomState(state))
        SeedRandom(state);
    if (m_recorder != nullptr) {
        // The game fires as it was recorded, whatever this machine's profile says.
        if (m_recorder->IsReplaying()) {
            // The flags are set before the scenario starts. A recording without flags leaves this
            // machine's options in force.
            if (const std::optional<std::uint8_t> flags = m_recorder->GetRecordedGameplayFlags())
                SetGameplayFlags(*flags);
        } else {
            m_recorder->SetGameplayFlags(GetGameplayFlags());
        }
        // The clock the recording closes with, and that names a mismatch's time.
        m_recorder->SetGameTimeSource([this] {
            const ScenScenario* running = GetScenario();
            return running != nullptr ? running->GetCurrentTime() : FPDateTime();
        });
        // Follows the flags and the time source, so both are in place when recording begins. An
        // empty path selects the default one.
        if (!m_recorder->IsReplaying())
            m_recorder->StartRecording(m_recordingPath.empty() ? GameStateRecorder::GetDefaultRecordingPath()
                                                               : m_recordingPath,
                                       GetScenarioDatabase().GetPath(), outlet.GetNetworkLink(), GetContentFiles());
    }

    if (fromSavedGame) {
        scenario->Resume();
    } else {
        ScenScenarioHeader header;
        if (!header.Read(GetScenarioDatabase()))
            throw GameStartupException("This is not a valid Tarvex 2 scenario!");
        // A scenario without a name is named after its file, and keeps it.
        if (header.Name.empty()) {
            header.Name = scenario->GetName();
            scenario->SetName(header.Name);
            header.Write(GetScenarioDatabase());
        }
        scenario->Start();
    }

    // The counter is reset first, so that the stored tasks of a saved game, renumbered just below,
    // draw on a fresh count.
    GameTask::ResetNumberCounter();
    if (fromSavedGame)
        for (CPodObjectIterator<ScenPlayerPlan> it(&GetScenarioDatabase()); !it.AtEnd(); it.Next())
            if (ScenPlayerPlan* plan = it.Current())
                plan->RenumberTasks();
    m_plan->SetSide(m_side.Get());
    // Fills the editable plan from the player's stored one; a saved game's tasks already have
    // their new numbers by then.
    m_plan->LoadFromPlayer(player);

    // Everything is read before the clock starts, so that no pass of the
    // simulation waits on the disk.
    GameDocumentLoadEveryObject(&GetScenarioDatabase());
    GameDocumentLoadEveryObject(GetEstabDatabase());
    GameDocumentLoadEveryObject(&GetMapDatabase());

    m_speedManager = std::make_unique<GameSpeedManager>();
    // Makes this document an observer of the manager, whose notices then arrive in Update.
    m_speedManager->Attach(this);
    m_speedManager->AddPlayer(m_localSpeedPlayer);
    for (const std::int32_t user : m_otherSpeedPlayers)
        m_speedManager->AddPlayer(user);
    m_speedManager->SetLocalPlayer(m_localSpeedPlayer);

    // The thread works on the speed manager by reference, so the manager must outlive it. All the
    // setters below run before Start, while no other thread can be reading what they set.
    m_thread = std::make_unique<GameEventThread>(*m_speedManager);
    m_thread->SetScenario(scenario, &GetScenarioDatabase());
    m_thread->SetNetwork(&outlet.GetNetworkLink());
    m_thread->SetRecorder(m_recorder);
    m_thread->SetNotifier(this);
    m_thread->SetProfileEventID(m_profileEventID);
    if (m_minuteStep)
        m_thread->SetMinuteStep(m_minuteStep);
    if (m_eventWatch)
        m_thread->SetEventWatch(m_eventWatch);
    m_thread->SetEventTimes(m_eventTimes);
    m_thread->SetDisplayed(m_displayed);
    m_thread->Start();
    m_gameRunning = true;
}

// Can be called again without harm, as Close and the destructor do: each part is tested before it
// is taken down. The thread goes first because it uses the speed manager, the scenario and the
// recorder.
void GameDocument::EndGame()
{
    if (m_thread) {
        m_thread->Stop();
        m_thread.reset();
    }
    // The battle's sounds end with it.
    GetFPAnimation().Stop();
    if (m_speedManager) {
        // The document stops observing before the manager is destroyed.
        m_speedManager->Detach(this);
        m_speedManager.reset();
    }
    if (m_recorder != nullptr) {
        m_recorder->StopRecording();
        // The recorder may outlive this document.
        m_recorder->SetGameTimeSource({});
    }
    m_gameRunning = false;
}

// ----- Running -----

std::int32_t GameDocument::GetEffectiveSpeed() const
{
    return m_speedManager ? m_speedManager->GetEffectiveSpeed() : 0;
}

std::int32_t GameDocument::GetLocalSpeed() const
{
    return m_speedManager ? m_speedManager->GetPlayerSpeed(m_localSpeedPlayer) : 0;
}

FPDateTime GameDocument::GetLocalRunUntil() const
{
    return m_speedManager ? m_speedManager->GetRunUntil(m_localSpeedPlayer) : FPDateTime();
}

void GameDocument::SetLocalSpeed(std::int32_t speed, FPDateTime runUntil)
{
    // An unchanged speed ends the call, and the given time is then not used either;
    // SetLocalRunUntil changes the time alone.
    if (!m_speedManager || speed == GetLocalSpeed())
        return;
    // Keeps the speed being left. Going from 3 to 0 saves 3, so that TogglePause can return to it.
    m_savedSpeed = GetLocalSpeed();
    m_speedManager->SetPlayerSpeed(m_localSpeedPlayer, speed, runUntil);
    GetOutlet().SetSpeed(speed);
    Notify(kSpeedChangedCode, nullptr);
}

void GameDocument::SetLocalRunUntil(FPDateTime time)
{
    if (m_speedManager)
        m_speedManager->SetRunUntil(m_localSpeedPlayer, time);
}

void GameDocument::TogglePause()
{
    if (!m_speedManager)
        return;
    if (GetLocalSpeed() != 0) {
        // Both values are read before the pause, since SetLocalSpeed replaces them in the manager.
        // A game at speed 3 with a time to stop at keeps both, and the next call resumes with the
        // pair.
        const std::int32_t speed = GetLocalSpeed();
        const FPDateTime runUntil = GetLocalRunUntil();
        SetLocalSpeed(0);
        m_savedSpeed = speed;
        m_savedRunUntil = runUntil;
        return;
    }
    // The speed and its run-until in one step: the woken simulation thread
    // must not run without the time to stop at.
    if (m_savedSpeed != 0)
        SetLocalSpeed(m_savedSpeed, m_savedRunUntil);
    else
        SetLocalSpeed(kGameDocumentResumeSpeed, FPDateTime());
    // The saved pair is used up, so an old stop time cannot return with a later resume.
    m_savedSpeed = 0;
    m_savedRunUntil = FPDateTime();
}

bool GameDocument::RunUntil(FPDateTime time, std::chrono::milliseconds limit)
{
    // Blocks the caller until the time is reached or the limit passes. The speed is set directly
    // on the manager, so unlike SetLocalSpeed this neither tells the outlet nor saves the old
    // speed.
    if (!m_thread || !m_speedManager)
        return false;
    // One step: the simulation thread, woken by the speed, must not run a
    // pass at full speed without the time to stop at.
    m_speedManager->SetPlayerSpeed(m_localSpeedPlayer, kGameDocumentFullSpeed, time);
    const std::uint32_t minutes = time.GetMinutes();
    const bool reached = m_thread->WaitForRunState(
        [minutes](const GameEventThread::RunState& state) {
            // Speed 0 alone is not enough, since the game may be paused early. With a target of
            // minute 600, a stop at minute 590 goes on waiting and one at minute 600 ends the
            // wait.
            return state.loopEnded || state.gameOver || (state.speed == 0 && state.gameMinutes >= minutes);
        },
        limit);
    // A timeout or an ended loop gives false; a game that is over counts as reached, even before
    // the time.
    return reached && !m_thread->GetRunState().loopEnded;
}

bool GameDocument::SaveGameAs(const std::filesystem::path& path)
{
    if (!m_thread)
        return SaveAs(path);
    // Between passes only: the file must hold one moment of the game, the
    // random generator's state with it.
    const std::lock_guard lock(m_thread->GetStateLock());
    // Orders sent and not yet taken (the game is paused) are in the file.
    m_thread->ApplyPendingActions();
    if (ScenScenario* scenario = GetScenario()) {
        // Taken after the pending actions, so that random numbers they may draw are already
        // counted. StartGame seeds from this state when the save is continued.
        scenario->SetSavedRandomState(GetRandomSeed());
        // A game continued on other files says so before it starts.
        scenario->SetContentFiles(GetContentFiles());
    }
    // The state lock is still held here, so the simulation waits until the file is written.
    return SaveAs(path);
}

// ----- Orders -----

void GameDocument::SendOrders()
{
    ScenHumanPlayer* player = GetPlayer();
    // Preparing the plan reads live units and the clock: between passes only.
    std::unique_lock<std::mutex> state;
    // Without a thread the lock object stays empty and locks nothing. The mutex is not recursive,
    // so a caller must not already hold the state lock.
    if (m_thread)
        state = std::unique_lock(m_thread->GetStateLock());
    // These three steps change the plan itself, and they come before the sending so that the
    // orders sent already reflect them.
    m_plan->RemoveTasksOfForcesNotOnMap();
    m_plan->ConvertExpiredFireTasks();
    m_plan->SyncForceGroups();
    if (player != nullptr)
        GetOutlet().SendOrders(*player, *m_plan);
    // The plan now counts as sent. The marks are cleared even when there is no player to send for.
    m_plan->ClearChangeMarks();
}

void GameDocument::RevertPlan()
{
    std::unique_lock<std::mutex> state;
    if (m_thread)
        state = std::unique_lock(m_thread->GetStateLock());
    // Drops the edits made since the last sending by loading the player's stored plan over them.
    if (ScenHumanPlayer* player = GetPlayer())
        m_plan->LoadFromPlayer(*player);
}

void GameDocument::ClearPlan()
{
    m_plan->Clear(true);
}

void GameDocument::NotifyPlanChanged()
{
    Notify(kPlanChangedCode, nullptr);
}

// Reached from the orders action's Apply, with no document at hand. The player is the sender, who
// need not be the local one, so nothing here may rely on the local player.
void GameDocument::ApplyReceivedOrders(CPodPersistent& player, GamePlan& plan)
{
    // The acting player comes from the message: only a human player of the
    // game has a plan to apply to.
    auto* human = dynamic_cast<ScenHumanPlayer*>(&player);
    ScenPlayerPlan* playerPlan = human != nullptr ? human->GetPlayerPlan() : nullptr;
    if (playerPlan == nullptr)
        return;
    // The stored plan is brought up to date first; the direct orders are issued from the received
    // plan afterwards.
    playerPlan->ApplyGamePlan(plan);
    playerPlan->IssueDirectOrders(&plan);
}

void GameDocument::SendLocationAdjustedReport(ScenRealForce* force, std::int32_t value)
{
    // The unit goes out as its object ID, not as a pointer, because ApplyReport looks it up again
    // on arrival.
    if (ScenHumanPlayer* player = GetPlayer(); player != nullptr && force != nullptr)
        GetOutlet().SendLocationAdjustedReport(*player, force->GetObjectID(), value);
}

void GameDocument::RequestStrike(const FPPoint<std::int32_t>& target)
{
    if (ScenHumanPlayer* player = GetPlayer())
        GetOutlet().SendStrikeRequest(*player, target);
}

void GameDocument::SendStaffSupport(std::int32_t level)
{
    if (ScenHumanPlayer* player = GetPlayer())
        GetOutlet().SendStaffSupport(*player, level);
}

void GameDocument::OfferSurrender()
{
    // The flag tells the two surrender calls apart: false offers, and true in AcceptSurrender
    // accepts.
    if (ScenHumanPlayer* player = GetPlayer())
        GetOutlet().SendSurrender(*player, false);
}

void GameDocument::AcceptSurrender()
{
    if (ScenHumanPlayer* player = GetPlayer())
        GetOutlet().SendSurrender(*player, true);
}

bool GameDocument::IsSurrenderOffered() const
{
    // The simulation may change the surrender state at the same time, so it is read under the
    // state lock. Code that already holds this lock must not call here, or it would wait for
    // itself; the same goes for IsGameOver.
    std::unique_lock<std::mutex> lock;
    if (m_thread)
        lock = std::unique_lock<std::mutex>(m_thread->GetStateLock());
    const ScenSide* side = GetSide();
    const ScenSide* enemy = side != nullptr ? side->GetEnemySide() : nullptr;
    // The question is about the enemy's offer; one made by the player's own side does not count.
    return enemy != nullptr && enemy->GetSurrenderState() == ScenSide::kSurrenderOffered;
}

bool GameDocument::IsGameOver() const
{
    std::unique_lock<std::mutex> lock;
    if (m_thread)
        lock = std::unique_lock<std::mutex>(m_thread->GetStateLock());
    // The cast only serves to call GetScenario from a const method; the scenario is then read as
    // const.
    const ScenScenario* scenario = const_cast<GameDocument*>(this)->GetScenario();
    return scenario != nullptr && scenario->IsGameOver();
}

void GameDocument::SendTargetOutOfRangeReport(ScenRealForce* force)
{
    if (ScenHumanPlayer* player = GetPlayer(); player != nullptr && force != nullptr)
        GetOutlet().SendTargetOutOfRangeReport(*player, force->GetObjectID());
}

// True only when a report was really made; a refused message changes nothing and gives false.
bool GameDocument::ApplyReport(CPodPersistent& player, std::int32_t classID, std::int32_t forceID,
                               std::int32_t value)
{
    // Both numbers come from the message: the unit must be a unit, and one of
    // the acting player's own side.
    const auto* human = dynamic_cast<ScenHumanPlayer*>(&player);
    const ScenCommand* command = human != nullptr ? human->GetCommand() : nullptr;
    CPodObjectStore* database = GamePlan::GetCurrentReferenceDatabase();
    if (command == nullptr || command->GetSide() == nullptr || database == nullptr || forceID <= 0)
        return false;
    auto* force = dynamic_cast<ScenRealForce*>(database->GetObject(ScenRealForce::GetStaticClassID(), forceID));
    if (force == nullptr || force->GetSide() != command->GetSide())
        return false;
    // The number becomes a yes or no: 0 passes false, other values pass true.
    if (classID == kLocationAdjustedReportActionClassID)
        return ReportOrdersAdjusted(force, value != 0) != nullptr;
    if (classID == kTargetOutOfRangeReportActionClassID)
        return ReportTargetOutOfRange(force) != nullptr;
    return false;
}

bool GameDocument::CanGiveOrders() const
{
    // Orders are blocked by total staff support, a lost connection, a finished game or a hold. A
    // missing scenario blocks nothing by itself, but a missing player does, through
    // GetLocalControlMode.
    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    return GetLocalControlMode() != ScenHumanPlayer::kTotalStaffSupport && !m_connectionLost &&
           (scenario == nullptr || !scenario->IsGameOver()) && !m_ordersHold;
}

// ----- Players -----

ScenHumanPlayer* GameDocument::GetPlayer() const
{
    return m_player.Get();
}

ScenCommand* GameDocument::GetCommand() const
{
    return m_command.Get();
}

ScenSide* GameDocument::GetSide() const
{
    return m_side.Get();
}

std::int32_t GameDocument::GetLocalControlMode() const
{
    const ScenHumanPlayer* player = GetPlayer();
    // No player is treated like total staff support, the mode in which CanGiveOrders refuses.
    return player != nullptr ? player->GetStaffSupport() : ScenHumanPlayer::kTotalStaffSupport;
}

// ----- Connection -----

void GameDocument::OnConnectionLost(const std::string& text)
{
    if (m_closing || m_connectionLost)
        return;
    // Set before the warning appears, so a further call made while it is shown returns at once.
    m_connectionLost = true;
    if (m_speedManager)
        m_speedManager->SetPlayerSpeed(m_localSpeedPlayer, 0);
    // The player is told why the game stopped before the window shows it
    // stopped.
    if (!text.empty())
        FPWarning warning(text.c_str());
    // Observers receive a plain pointer to this local string, so it is valid only during the call
    // and must be copied to be kept.
    std::string copy = text;
    Notify(kConnectionLostCode, &copy);
}

void GameDocument::ReportGameHalted(const std::string& text, const std::string& detail)
{
    // The first halt text is kept, and later ones are dropped, since they would only follow from
    // the first.
    if (m_closing || !m_haltText.empty())
        return;
    m_haltText = text;
    // The detail goes to the log alone: text "A" with detail "B" is logged as "[GAME] A (B)",
    // while the player sees "A".
    GetGameLog().WriteLine("[GAME] " + (detail.empty() ? text : text + " (" + detail + ")"));
    OnSynchronisationLost(text);
}

void GameDocument::SetSpeedPlayers(std::int32_t localUser, const std::vector<std::int32_t>& otherUsers)
{
    // StartGame enters these users in the speed manager, so this belongs before the start.
    m_localSpeedPlayer = localUser;
    m_otherSpeedPlayers = otherUsers;
}

void GameDocument::SetPlayerSpeed(std::int32_t user, std::int32_t speed)
{
    // The local player's speed changes through SetLocalSpeed, so a call naming that user is
    // ignored. Nothing is sent on from here.
    if (!m_speedManager || user == m_localSpeedPlayer)
        return;
    m_speedManager->SetPlayerSpeed(user, speed);
    Notify(kSpeedChangedCode, nullptr);
}

void GameDocument::OnSynchronisationLost(const std::string& text)
{
    if (m_closing)
        return;
    // The empty text keeps OnConnectionLost from showing a warning beside the alert below. If the
    // connection was lost before, that call does nothing, but the alert and the notice still
    // follow.
    OnConnectionLost({});
    // Told before the game is left.
    FPAlert alert(text.c_str());
    std::string copy = text;
    Notify(kSynchronisationLostCode, &copy);
}

// ----- Options -----

std::uint8_t GameDocument::GetGameplayFlags() const noexcept
{
    // Packs the two options that a recording carries, one bit each, for StartGame to hand to the
    // recorder.
    return static_cast<std::uint8_t>((m_reduceEstabWeaponAccuracies ? kGameplayReduceEstabWeaponAccuracies : 0) |
                                     (m_enfiladeEffects ? kGameplayEnfiladeEffects : 0));
}

// Changes the members only and writes nothing to the settings store, so replaying a recording
// leaves the stored options as they were.
void GameDocument::SetGameplayFlags(std::uint8_t flags) noexcept
{
    m_reduceEstabWeaponAccuracies = (flags & kGameplayReduceEstabWeaponAccuracies) != 0;
    m_enfiladeEffects = (flags & kGameplayEnfiladeEffects) != 0;
}

// Like the two setters after it, changes the running value and the stored one together, so the
// next document starts with the same choice.
void GameDocument::SetRestAfterBombard(bool on)
{
    m_restAfterBombard = on;
    GameDocumentWriteOption(kGameDocumentGameplaySection, "Rest After Bombard", on);
}

void GameDocument::SetNoRestByDefault(bool on)
{
    m_noRestByDefault = on;
    GameDocumentWriteOption(kGameDocumentGameplaySection, "No Rest By Default", on);
}

void GameDocument::SetDefendRetakesPositionByDefault(bool on)
{
    m_defendRetakesPosition = on;
    GameDocumentWriteOption(kGameDocumentGameplaySection, "Defend Retakes Position By Default", on);
}

// ----- Document -----

void GameDocument::Reset()
{
    ScenarioDocument::Reset();
    // Reset can run more than once for a document, and the test keeps the plan from being attached
    // twice.
    if (!IsAttached(m_plan.get()))
        Attach(m_plan.get());
}

void GameDocument::Close()
{
    // The thread must stop before the database closes beneath it. The pointers to player, command
    // and side are cleared last.
    EndGame();
    // Pending actions hold players of the database about to close.
    m_ownOutlet.reset();
    ScenarioDocument::Close();
    m_player = nullptr;
    m_command = nullptr;
    m_side = nullptr;
}

void GameDocument::Update(std::int32_t code, void* data)
{
    // Passes the speed manager's notices on to this document's own observers, who need not know
    // the manager; other codes end here.
    if (code == kSpeedManagerCode)
        Notify(code, data);
}
