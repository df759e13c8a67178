/*
 * Takes a two-player game from the first dialog to its end. Start() runs AskAndConnect(),
 * RunSetup() and OpenAndStart() in that order, each building on the one before: first the attached
 * network, then the local path and started flag that the set-up manager's start handler fills in.
 * Once the game is open, a timer drives Pump(), which delivers network events and hands over the
 * speeds and passwords that arrived early. Notifications reach the session through Update(), which
 * passes a lost connection to Halt(). EndGame() takes down whatever has been built, at whatever
 * stage that is.
 */
#include "shell/GameMultiPlayerSession.h"

#include "anim/GameAnimSession.h"
#include "app/GameDocument.h"
#include "app/GameEventThread.h"
#include "app/GameLog.h"
#include "app/GameSpeedManager.h"
#include "app/GameStartupException.h"
#include "foundation/FPAlert.h"
#include "foundation/FPContentFolders.h"
#include "foundation/FPSilentException.h"
#include "foundation/WorkingWindowDisplay.h"
#include "mapview/MapMessages.h"
#include "net/GNClientActionManager.h"
#include "net/GNClientGameSetupManager.h"
#include "net/GNMasterNetwork.h"
#include "net/GNMultiPlayerGameLink.h"
#include "net/GNNewPasswordMessage.h"
#include "net/GNSavedGamePassword.h"
#include "net/GNServerGameSetupManager.h"
#include "net/GNSlaveNetwork.h"
#include "net/NetEventQueue.h"
#include "scenario/ScenClassIds.h"
#include "scenario/ScenCommand.h"
#include "scenario/ScenHumanPlayer.h"
#include "scenario/ScenPodDatabase.h"
#include "scenario/ScenScenario.h"
#include "shell/CheckPasswordDialog.h"
#include "shell/GNNewSelectionDialog.h"
#include "shell/GameSinglePlayerSession.h"
#include "shell/MultiplayerGameSetupDialog.h"
#include "shell/MultiplayerHostConfigDialog.h"
#include "shell/MultiplayerSlaveConfigDialog.h"
#include "shell/NewPasswordDialog.h"
#include "shell/Win32GameDocument.h"

#include <QTimer>

#include <mutex>
#include <system_error>

namespace
{
// How often the running game looks at the network between the loop's own looks.
constexpr int kNetSessionPumpMilliseconds = 10;

// A copy of the file for this machine's side of the game: the game writes
// into its database. Host and joiner on one machine keep apart.
std::filesystem::path NetSessionWorkingCopy(const std::filesystem::path& path, const std::string& prefix)
{
    // The copy is made under a temporary name and then renamed, so a copy that breaks off leaves
    // no half-written file under the name the game opens. With the prefix "join-", a file a.scn is
    // written as .join-a.scn.tmp and becomes join-a.scn.
    const std::filesystem::path folder =
        FPContentFolders::GetUserDataRoot() / GameSinglePlayerSession::kWorkingFolder;
    std::error_code code;
    // A failure here is not examined by itself: without the folder the copy below fails and
    // throws.
    std::filesystem::create_directories(folder, code);
    const std::filesystem::path copy = folder / (prefix + path.filename().string());
    const std::filesystem::path temporary = folder / ("." + prefix + path.filename().string() + ".tmp");
    // copy_file without an overwrite option refuses an existing target, so a leftover of an
    // earlier attempt has to go first.
    std::filesystem::remove(temporary, code);
    if (!std::filesystem::copy_file(path, temporary, code) || code)
        throw GameStartupException("Scenario database could not be opened");
    std::filesystem::rename(temporary, copy, code);
    if (code) {
        std::filesystem::remove(temporary, code);
        throw GameStartupException("Scenario database could not be opened");
    }
    return copy;
}
} // namespace

GameMultiPlayerSession::GameMultiPlayerSession(bool host) : m_host(host)
{
    m_recorder.SetMessageSink([](const std::string& text) { GetGameLog().WriteLine(text); });
}

GameMultiPlayerSession::~GameMultiPlayerSession()
{
    // Harmless after a failed Start() or an earlier EndGame(): the pointers are null by then and
    // each step is skipped.
    EndGame();
    StopObserving();
}

bool GameMultiPlayerSession::Start(QWidget* parent, const std::string& host, std::int32_t port)
{
    // FPSilentException stands for an end that needs no further message: the player cancelled, or
    // the reason was already shown. Other exceptions carry a text, which is shown here.
    try {
        if (!AskAndConnect(parent, host, port) || !RunSetup(parent))
            throw FPSilentException();
        OpenAndStart(parent);
        return true;
    } catch (const FPSilentException&) {
    } catch (const std::exception& exception) {
        FPAlert alert(exception.what());
    }
    // Both kinds of failure arrive here, so a connection or document that a later step had already
    // built on is taken down before the caller hears false.
    EndGame();
    return false;
}

// The host address is taken by value because the join loop overwrites it with what the player
// typed. After a failed attempt the dialog thus opens again with that address. Hosting makes one
// attempt only, and a failure there returns false.
bool GameMultiPlayerSession::AskAndConnect(QWidget* parent, std::string host, std::int32_t port)
{
    std::string name;
    if (m_host) {
        bool named = false;
        if (m_prompts.hostName) {
            named = m_prompts.hostName(port, name);
        } else {
            MultiplayerHostConfigDialog dialog(port, parent);
            named = dialog.DoModal();
            name = dialog.GetPlayerName();
        }
        if (!named)
            return false;
        auto master = std::make_unique<GNMasterNetwork>(port);
        master->Attach(this);
        std::string error;
        if (!master->Host(name, error)) {
            // The network object is destroyed on return, so the session stops observing it first.
            master->Detach(this);
            FPAlert alert(error.c_str());
            return false;
        }
        GetGameLog().WriteLine("[STARTUP] Hosting a two-player game on port " +
                               std::to_string(master->GetListeningPort()));
        // The same object seen through its host-side type. m_network owns it, so this pointer is
        // valid only as long as m_network is and is cleared along with it in EndGame(). On the
        // joining machine it stays null.
        m_master = master.get();
        m_network = std::move(master);
        return true;
    }
    // The join dialog comes back until the host answers or the player cancels.
    while (true) {
        bool named = false;
        if (m_prompts.joinName) {
            named = m_prompts.joinName(port, host, name);
        } else {
            MultiplayerSlaveConfigDialog dialog(port, host, parent);
            named = dialog.DoModal();
            name = dialog.GetPlayerName();
            host = dialog.GetHostAddress();
        }
        if (!named)
            return false;
        // Each attempt gets a new network object. It moves into m_network only after a successful
        // join, so a failed one leaves the session as it was.
        auto slave = std::make_unique<GNSlaveNetwork>(host, port);
        // Attached first: the client greets the host as soon as it connects.
        slave->Attach(this);
        std::string error;
        bool joined = false;
        {
            // The enclosing block ends the working display before the failure alert comes up.
            WorkingWindowDisplay joining(kJoiningTitle, kConnectingText);
            joined = slave->Join(name, error);
            if (joined)
                joining.SetText(kWaitingText);
        }
        if (joined) {
            m_network = std::move(slave);
            return true;
        }
        slave->Detach(this);
        // The log receives the detailed error; the player sees only the general text.
        GetGameLog().WriteLine(std::string("[STARTUP] ") + GNSlaveNetwork::kConnectFailedText + " " + error);
        FPAlert alert(GNSlaveNetwork::kConnectFailedText);
    }
}

bool GameMultiPlayerSession::OfferFile(const std::filesystem::path& path, bool savedGame, std::string& error)
{
    if (m_master == nullptr) {
        error = "Only the host chooses the game.";
        return false;
    }
    if (!Offer(*m_master, path, savedGame, m_startTime, error))
        return false;
    m_savedGame = savedGame;
    // The handler reads m_startTime when the game starts, not now. If the host offers another file
    // before that, the start uses the time of the file offered last. The random seed is likewise
    // drawn only at the start.
    m_master->GetServerSetup().SetStartHandler(
        [this] { m_master->StartServerGame(m_startTime, MakeRandomSeed()); });
    return true;
}

bool GameMultiPlayerSession::Offer(GNMasterNetwork& master, const std::filesystem::path& path, bool savedGame,
                                   FPDateTime& startTime, std::string& error)
{
    // Both paths are made canonical first, so that links and ".." parts do not spoil the
    // comparison of the two.
    const std::filesystem::path root = std::filesystem::weakly_canonical(FPContentFolders::GetContentRoot());
    const std::filesystem::path file = std::filesystem::weakly_canonical(path);
    const std::filesystem::path relative = file.lexically_relative(root);
    // With the root /games/content, the file /games/content/a/b.scn gives a/b.scn and lies under
    // it, while /home/c.scn gives ../../home/c.scn, whose first part is "..". The relative path is
    // empty when none can be formed, as between two drives.
    const bool underRoot = !relative.empty() && *relative.begin() != "..";
    try {
        // The file is opened for writing by the game: read a copy.
        const std::filesystem::path copy = NetSessionWorkingCopy(path, "offer-");
        GameDocument reader;
        reader.OpenForPlay(copy);
        const ScenScenario* scenario = reader.GetScenario();
        if (scenario == nullptr) {
            error = path.filename().string() + " is not a scenario.";
            return false;
        }
        std::int32_t savedState = 0;
        // A stored random state is what marks a saved game. Only its presence counts here; the
        // value is not used. A file of the other kind than the caller asked for is refused with
        // the reason.
        const bool saved = scenario->GetSavedRandomState(savedState);
        if (saved != savedGame) {
            error = path.filename().string() + (saved ? " is a saved game." : " is not a saved game.");
            return false;
        }
        // A saved game goes on from the time it had reached, a new one from the scenario's start.
        startTime = saved ? scenario->GetCurrentTime() : scenario->GetStartTime();
        master.GNServer::SetGameplayFlags(reader.GetGameplayFlags());
        // The offer names the original file, not the working copy, whose prefixed name exists only
        // on this machine. A file outside the content root is offered relative to its own folder.
        master.OfferScenario(*scenario, file, underRoot ? root : file.parent_path(), saved);
    } catch (const std::exception& exception) {
        error = path.filename().string() + ": the game cannot be offered: " + exception.what();
        return false;
    }
    return true;
}

bool GameMultiPlayerSession::RunSetup(QWidget* parent)
{
    MultiplayerGameSetupDialog dialog(*m_network, parent);
    if (m_host) {
        dialog.SetScenarioLoader([this](const std::filesystem::path& path, bool savedGame, std::string& error) {
            return OfferFile(path, savedGame, error);
        });
        // An empty optional means the player chose nothing.
        dialog.SetFileChooser([parent](bool savedGame) -> std::optional<std::filesystem::path> {
            if (savedGame)
                return GameSinglePlayerSession::ChooseFile(GameSinglePlayerSession::Kind::SavedGame);
            GNNewSelectionDialog chooser(parent);
            if (!chooser.DoModal() || chooser.GetChosenPath().empty())
                return std::nullopt;
            return std::filesystem::path(chooser.GetChosenPath());
        });
    }
    const bool ok = m_prompts.setup ? m_prompts.setup(dialog) : dialog.DoModal();
    // Accepting the dialog is not enough: m_started is set only by the start handler installed in
    // Update(), which also supplies the local path that OpenAndStart() needs.
    return ok && m_started;
}

// Opens the working copy, puts settings and players into it, saves it, and only then connects the
// game to the network and starts it. Failures are thrown, and Start() cleans up after them.
void GameMultiPlayerSession::OpenAndStart(QWidget* parent)
{
    GameLog& log = GetGameLog();
    GNClient& client = *m_network;
    const GNGameSettings settings = client.GetGameSettings();
    const bool savedGame = settings.savedGame != 0;
    // The prefixes keep the two sides' copies apart when host and joiner run on one machine and
    // share the folder.
    const std::filesystem::path working = NetSessionWorkingCopy(m_localPath, m_host ? "host-" : "join-");
    {
        WorkingWindowDisplay loading("Tarvex 2", "Loading scenario...");
        m_document = savedGame ? OpenSavedGameForGame(working, m_localPath, 2)
                               : OpenScenarioForGame(working, m_localPath);
    }
    log.WriteLine("[STARTUP] Game Document successfully created");
    ScenScenario* scenario = m_document->GetScenario();
    ScenPodDatabase& database = m_document->GetScenarioDatabase();
    // The chosen options shape a new game only; a saved game keeps those it was saved with.
    if (!savedGame)
        settings.options.ApplyToScenario(*scenario);
    if (const std::optional<std::uint8_t> flags = client.GetGameplayFlags())
        m_document->SetGameplayFlags(*flags);
    // A saved game goes on only once this machine's player has given its
    // password again.
    if (!settings.players.empty())
        if (const auto* command = dynamic_cast<const ScenCommand*>(
                database.GetObject(ScenClassId::kScenCommand, settings.players[0].commandID)))
            if (const auto* saved = dynamic_cast<const ScenHumanPlayer*>(command->GetPlayer()))
                if (!CheckPasswordDialog::Confirm(*saved, scenario->GetName(), parent,
                                                  [](const std::string& text) { FPAlert alert(text.c_str()); }))
                    throw FPSilentException();
    // Every player commands its side, in the scenario's order of commands
    // so that both machines number them alike.
    ScenHumanPlayer* local = nullptr;
    // The settings list this machine's own player first, so their order differs between the
    // machines. Say the scenario has commands 3 and 7, the host's settings list 3, 7 and the
    // joiner's 7, 3. Going by the scenario's commands, both machines apply 3 and then 7, and only
    // the choice of the local player differs.
    for (const auto& entry : scenario->GetCommands()) {
        const ScenCommand* command = entry.Get();
        for (std::size_t i = 0; command != nullptr && i < settings.players.size(); ++i) {
            if (settings.players[i].commandID != command->GetObjectID())
                continue;
            ScenHumanPlayer* player = settings.players[i].ApplyToScenario(database);
            if (i == 0)
                local = player;
        }
    }
    // Also the case when the settings hold no players, or the first one's command is not in the
    // scenario.
    if (local == nullptr)
        throw GameStartupException("No human players found, can't start the game!");
    // A failed save ends the start here, before the link, the animation or the pump exists.
    if (!database.Save())
        throw GameStartupException("The scenario could not be prepared for the game.");
    m_localPlayerId = local->GetObjectID();
    std::vector<std::int32_t> others;
    // The ids of the other users are also kept in m_otherUsers, since Halt() needs them to lift
    // their speeds when the connection is gone.
    for (const std::int32_t id : client.GetUsers().GetIds())
        if (id != client.GetLocalUserId())
            others.push_back(id);
    m_document->SetSpeedPlayers(client.GetLocalUserId(), others);
    m_otherUsers = others;
    // The link, the outlet and the recorder are in place before the game starts, so that its first
    // actions already find them.
    m_link = std::make_shared<GNMultiPlayerGameLink>(*m_document, *m_network);
    m_document->SetActionOutlet(m_link.get());
    m_document->SetRecorder(&m_recorder);
    m_document->SetRecordingPath(GameStateRecorder::GetDefaultRecordingPath());
    m_document->StartMultiplayerGame(*local, savedGame);
    StartGameAnimation(*m_document);
    log.WriteLine("[STARTUP] Two-player game successfully started");
    // Started before the password dialog below, so that network events go on being handled while
    // the player is typing.
    StartPumping();
    GNMultiPlayerNetwork* network = m_network.get();
    Win32GameDocument* document = m_document.get();
    // The handler holds plain pointers to the network and the document, so EndGame() has to remove
    // it before it destroys either.
    MapMessages::SetChatHandler({[network](const std::string& text) { return network->SendChat(-2, text); },
                                 [document] { return document->IsGameRunning(); }});
    if (!savedGame) {
        // The password goes to the host as its hash only.
        const std::string hash = m_prompts.newPassword ? m_prompts.newPassword(local->GetName()) : [&] {
            NewPasswordDialog dialog(local->GetName(), parent);
            return dialog.DoModal() ? dialog.GetScrambledPassword() : std::string();
        }();
        // An empty hash, from a cancelled dialog or a player who wants no password, sends nothing.
        if (!hash.empty())
            m_network->Send(new GNNewPasswordMessage(m_localPlayerId, hash));
    }
}

// Speeds and passwords are only stored here; Pump() applies them once the game has its event
// thread. A later speed of the same user replaces the earlier one, whereas passwords are all kept
// in the order they came.
void GameMultiPlayerSession::StartActionManager()
{
    // At once, as the host's start comes: the other machine's speed and
    // first steps may follow it before this machine's game is open.
    m_network->StartActionManager(
        [this](std::int32_t user, std::int32_t speed) { m_pendingSpeeds[user] = speed; },
        [this](std::int32_t player, const std::string& hash) { m_pendingPasswords.emplace_back(player, hash); });
    m_network->SetSyncLostHandler(
        [this](std::uint32_t, std::int32_t, const std::vector<GameStateTermHistory::Term>&) {
            Halt(GNServer::kSyncLostText);
        });
    // Only the host has a server side that can report a halt.
    if (m_master != nullptr)
        m_master->SetHaltHandler([this](const std::string& text, const std::string&) { Halt(text); });
}

void GameMultiPlayerSession::StartPumping()
{
    auto* timer = new QTimer();
    m_pump = timer;
    // The connection has no context object and captures the session, so the timer must be deleted
    // before the session goes. EndGame() does that first of all.
    QObject::connect(timer, &QTimer::timeout, [this] { Pump(); });
    timer->start(kNetSessionPumpMilliseconds);
}

void GameMultiPlayerSession::Pump()
{
    DispatchNetEvents();
    // Until the event thread exists, what has arrived stays in the pending containers for a later
    // tick.
    if (m_document == nullptr || !m_document->HasEventThread())
        return;
    // Completes a halt that Halt() put off: once the given minutes are used up or the game has
    // ended by itself, the kept text stops it.
    if (!m_leftText.empty() && !HasGivenMinutesToPlay())
        StopGame(m_leftText);
    // The exchange empties the member before the loop, so the loop walks a container that nothing
    // else can change.
    for (const auto& [user, speed] : std::exchange(m_pendingSpeeds, {}))
        m_document->SetPlayerSpeed(user, speed);
    if (m_pendingPasswords.empty())
        return;
    // The state lock keeps the simulation thread off the database while the passwords are written.
    // It is taken only when there is something to store.
    std::unique_lock<std::mutex> lock;
    if (GameEventThread* thread = m_document->GetEventThread())
        lock = std::unique_lock(thread->GetStateLock());
    for (const auto& [player, hash] : std::exchange(m_pendingPasswords, {}))
        if (!GNSavedGamePassword::Store(m_document->GetScenarioDatabase(), player, hash))
            GetGameLog().WriteLine("A password for an unknown player (ID " + std::to_string(player) +
                                   ") was not kept");
}

// False as well when the network, its action manager, the document or the event thread is absent,
// so callers need no checks of their own. A game that is over, or whose loop has ended, has
// nothing left to play even if minutes remain.
bool GameMultiPlayerSession::HasGivenMinutesToPlay() const
{
    const GNClientActionManager* manager = m_network != nullptr ? m_network->GetActionManager() : nullptr;
    const GameEventThread* thread = m_document != nullptr ? m_document->GetEventThread() : nullptr;
    if (manager == nullptr || thread == nullptr)
        return false;
    const GameEventThread::RunState state = thread->GetRunState();
    // A minute's actions wait for the simulation thread after its step is
    // used up: they are still to be played too.
    return (manager->HasMinuteToPlay() || m_network->GetPendingCount() > 0) && !state.gameOver && !state.loopEnded;
}

void GameMultiPlayerSession::Halt(const std::string& text)
{
    // The first reason wins: once the game has stopped, or is playing out its last minutes,
    // further calls are ignored. Without a document there is no game to stop.
    if (!m_haltText.empty() || !m_leftText.empty() || m_document == nullptr)
        return;
    // The other machine gone: the minutes the host had let both machines play
    // are played here too before the game stops. The other machine may have
    // played them, and what ended its game there (a surrender accepted, say)
    // ends this one at the same minute. Its speed no longer holds them back.
    if ((text == kHostLostText || text == GNServer::kOpponentLostText) && HasGivenMinutesToPlay()) {
        // With one minute still to play, this text is set and the game runs on; Pump() checks on
        // each tick and calls StopGame() when that minute is used up. With none left, the stop
        // below follows at once.
        m_leftText = text;
        for (const std::int32_t user : m_otherUsers)
            m_document->SetPlayerSpeed(user, GameSpeedManager::kMaxSpeed);
        GetGameLog().WriteLine("[GAME] " + text + " The minutes already given are played first.");
        return;
    }
    StopGame(text);
}

// Needs both the network and the document. The callers check the document, which exists only while
// the network does, because EndGame() releases it first.
void GameMultiPlayerSession::StopGame(std::string text)
{
    // By value: the text may be the one about to be cleared here.
    m_leftText.clear();
    m_haltText = std::move(text);
    // Minutes still waiting are dropped, so nothing more is played after the stop.
    if (GNClientActionManager* manager = m_network->GetActionManager())
        manager->Clear();
    // A lost connection and a halt for any other reason, such as lost sync, are reported to the
    // document in different ways.
    if (m_haltText == kHostLostText || m_haltText == GNServer::kOpponentLostText)
        m_document->OnConnectionLost(m_haltText);
    else
        m_document->ReportGameHalted(m_haltText);
}

// The code decides what data points to, so each case casts it to its own type.
void GameMultiPlayerSession::Update(std::int32_t code, void* data)
{
    switch (code) {
    case GNClient::kScenarioDetailsNotification:
        // Installed on host and joiner alike, and again with each such notification. When the
        // start comes, the handler records the local path and starts the action manager straight
        // away, while the set-up dialog is still open.
        if (GNClientGameSetupManager* setup = m_network != nullptr ? m_network->GetSetupManager() : nullptr)
            setup->SetStartHandler([this](const std::filesystem::path& localPath) {
                m_localPath = localPath;
                m_started = true;
                StartActionManager();
                return true;
            });
        break;
    case GNClient::kChatNotification:
        // In the game the lines show over the map; the set-up dialog shows
        // them before.
        if (m_document != nullptr)
            MapMessages::Add(static_cast<const GNClient::ChatLine*>(data)->line, MapMessages::kChat,
                             FPPoint<std::int32_t>(-1, -1), -1, MapMessages::kNoticeColour, 3);
        break;
    case GNClient::kDisconnectedNotification:
        // Before the start there is no game to halt, so nothing is done here. The text names the
        // side that is gone: the opponent for the host, the host for the joiner.
        if (!*static_cast<const bool*>(data) && m_started)
            Halt(m_host ? GNServer::kOpponentLostText : kHostLostText);
        break;
    default:
        break;
    }
}

// Works from the outside in: the timer, the chat handler, the document with its link, and last the
// network they used. A second call finds nothing left to do.
void GameMultiPlayerSession::EndGame()
{
    // The pump goes first, so that no tick reaches a session that is half taken down. Deleting a
    // null pointer does nothing.
    delete m_pump.data();
    if (m_document)
        MapMessages::SetChatHandler({});
    if (m_document) {
        EndGameAnimation(*m_document);
        m_document->EndGame();
        // The outlet goes once the game has ended, before the document.
        m_link.reset();
        m_document.reset();
    }
    m_link.reset();
    if (m_network) {
        // Detached before leaving, so that this machine's own departure does not come back through
        // Update() as a lost connection.
        m_network->Detach(this);
        m_network->Leave();
        m_network.reset();
        // It pointed into the network just destroyed.
        m_master = nullptr;
    }
}
