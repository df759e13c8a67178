#include "headless/HeadlessNetGame.h"

#include "app/GameDocument.h"
#include "app/GameEventThread.h"
#include "app/GameStateChecksum.h"
#include "app/GameStateRecorder.h"
#include "forces/ScenRealForce.h"
#include "foundation/FPContentFolders.h"
#include "foundation/FPObserver.h"
#include "headless/HeadlessFiles.h"
#include "headless/HeadlessWorkingFile.h"
#include "net/GNClientActionManager.h"
#include "net/GNClientGameSetupManager.h"
#include "net/GNMasterNetwork.h"
#include "net/GNMinuteSync.h"
#include "net/GNMultiPlayerGameLink.h"
#include "net/GNNewPasswordMessage.h"
#include "net/GNPasswordHash.h"
#include "net/GNPlayerSettings.h"
#include "net/GNSavedGamePassword.h"
#include "net/GNScenarioDetailsMessage.h"
#include "net/GNServerGameSetupManager.h"
#include "net/GNSlaveNetwork.h"
#include "net/GNUpdatePlayerMessage.h"
#include "net/NetConnection.h"
#include "net/NetEventQueue.h"
#include "net/NetEventTargetWindow.h"
#include "scenario/ScenClassIds.h"
#include "scenario/ScenCommand.h"
#include "scenario/ScenHumanPlayer.h"
#include "scenario/ScenPodDatabase.h"
#include "scenario/ScenScenario.h"
#include "scenario/ScenSide.h"

#include <cctype>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <thread>
#include <utility>
#include <vector>

namespace
{
// How long one look at the network waits for news.
constexpr auto kHeadlessNetPumpWait = std::chrono::milliseconds(5);
// While the game is set up nothing runs against the clock.
constexpr auto kHeadlessNetSetupWait = std::chrono::milliseconds(50);
constexpr const char* kHeadlessNetHostLostText = "Connection with the host has been lost.";
} // namespace

// The interface thread of the game: the target of the network's events,
// which it handles whenever it looks at the network, and the observer of the
// game client. Everything here runs on that thread.
class HeadlessNetGame::Session final : public FPObserver, public NetEventTargetWindow
{
public:
    Session(Settings settings, std::ostream& out, std::ostream& err)
        : m_settings(std::move(settings)), m_out(out), m_err(err)
    {
        if (!m_settings.password.empty())
            m_passwordToSend = m_settings.password;
        PushNetEventTarget();
        SetNetEventTarget(this, kNetEventMainWindowMessage);
    }

    ~Session() override
    {
        Finish();
        PopNetEventTarget();
    }

    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    bool Play(HeadlessGame& game, HeadlessGame::Summary& summary, Outcome& outcome)
    {
        if (!Connect(summary.error) || !SetUp(summary.error))
            return false;
        HeadlessGame::Settings settings = m_settings.game;
        settings.scenario = m_localPath;
        settings.liveNetwork = [this](GameDocument& document, HeadlessGame::Settings::LiveNetwork& network,
                                      std::string& error) { return PrepareGame(document, network, error); };
        settings.livePump = [this](GameDocument& document) { return PumpGame(document); };
        const auto afterLivePass = settings.afterLivePass;
        settings.afterLivePass = [this, afterLivePass](GameDocument& document) {
            AwaitAgreement();
            if (afterLivePass)
                afterLivePass(document);
            m_document = nullptr;
            m_link = nullptr;
        };
        const bool played = game.PlayAndReplay(settings, summary);
        // A game that could not start leaves no pointer to its document.
        m_document = nullptr;
        m_link = nullptr;
        outcome.agreedMinutes = m_agreedMinutes;
        outcome.haltText = m_haltText;
        outcome.haltDetail = m_haltDetail;
        return played;
    }

    void PostNetEventMessage(std::uint32_t) override
    {
        {
            std::lock_guard lock(m_wakeLock);
            m_woken = true;
        }
        m_wake.notify_one();
    }

    void Update(std::int32_t code, void* data) override
    {
        switch (code) {
        case GNClient::kScenarioDetailsNotification:
            OnDetails(*static_cast<const GNClientGameSetupManager::DetailsNews*>(data));
            break;
        case GNClient::kRejectedNotification:
            Fail(*static_cast<const std::string*>(data));
            break;
        case GNClient::kDisconnectedNotification:
            OnDisconnected(*static_cast<const bool*>(data));
            break;
        default:
            break;
        }
    }

private:
    // Waits for news from the network for the time given at most, then
    // handles whatever came.
    void Pump(std::chrono::milliseconds wait)
    {
        {
            std::unique_lock lock(m_wakeLock);
            m_wake.wait_for(lock, wait, [this] { return m_woken; });
            m_woken = false;
        }
        DispatchNetEvents();
    }

    bool Connect(std::string& error)
    {
        if (m_settings.host) {
            auto master = std::make_unique<GNMasterNetwork>(m_settings.port, m_settings.address);
            master->Attach(this);
            if (!master->Host(m_settings.playerName, error)) {
                master->Detach(this);
                return false;
            }
            m_out << "Hosting as " << m_settings.playerName << " on port " << master->GetListeningPort() << "\n"
                  << std::flush;
            m_master = master.get();
            m_network = std::move(master);
            return Offer(error);
        }
        auto slave = std::make_unique<GNSlaveNetwork>(m_settings.address, m_settings.port);
        // Attached first: the client greets the host as soon as it connects.
        slave->Attach(this);
        if (!slave->Join(m_settings.playerName, error)) {
            error = std::string(GNSlaveNetwork::kConnectFailedText) + " " + error;
            slave->Detach(this);
            return false;
        }
        m_out << "Joined " << m_settings.address << " port " << m_settings.port << " as " << m_settings.playerName
              << "\n"
              << std::flush;
        m_network = std::move(slave);
        return true;
    }

    // The host offers its scenario by the file's identity below the content
    // root (or its own folder, for a file elsewhere) and takes its side.
    bool Offer(std::string& error)
    {
        const std::filesystem::path& scenarioPath = m_settings.game.scenario;
        error = HeadlessFiles::DescribeInput(scenarioPath, "no such scenario file");
        if (!error.empty())
            return false;
        // The file is opened for writing by the game: read a copy.
        HeadlessWorkingFile working;
        if (!working.Create(FPContentFolders::GetFolder("Saved Games"), HeadlessGame::kWorkingScenarioName,
                            scenarioPath.extension().string(), error) ||
            !HeadlessFiles::CopyFile(scenarioPath, working.GetPath(), error))
            return false;
        const std::filesystem::path root = std::filesystem::weakly_canonical(FPContentFolders::GetContentRoot());
        const std::filesystem::path file = std::filesystem::weakly_canonical(scenarioPath);
        const std::filesystem::path relative = file.lexically_relative(root);
        const bool underRoot = !relative.empty() && *relative.begin() != "..";
        try {
            GameDocument reader;
            reader.OpenForPlay(working.GetPath());
            const ScenScenario* scenario = reader.GetScenario();
            if (scenario == nullptr) {
                error = scenarioPath.string() + ": not a scenario";
                return false;
            }
            // A saved game goes on from where it was saved: the joiner finds
            // its copy among its saved games.
            std::int32_t savedState = 0;
            const bool savedGame = scenario->GetSavedRandomState(savedState);
            m_startTime = savedGame ? scenario->GetCurrentTime() : scenario->GetStartTime();
            // Both machines fire as this one's profile says.
            m_master->GNServer::SetGameplayFlags(reader.GetGameplayFlags());
            m_master->OfferScenario(*scenario, file, underRoot ? root : file.parent_path(), savedGame);
        } catch (const std::exception& exception) {
            error = scenarioPath.string() + ": the game cannot be offered: " + exception.what();
            return false;
        }
        // The seed is the host's to choose: a game is played again alike.
        m_master->GetServerSetup().SetStartHandler(
            [this] { m_master->StartServerGame(m_startTime, m_settings.game.seed); });
        return true;
    }

    // Until both machines have started the game, or it cannot be.
    bool SetUp(std::string& error)
    {
        while (!m_started && m_failure.empty()) {
            Pump(kHeadlessNetSetupWait);
            if (m_master != nullptr && !m_startRequested && m_master->CountLoggedInUsers() == 2 && m_sideTaken) {
                // The start waits until both hold the file and a side.
                m_startRequested = true;
                m_master->GetServerSetup().RequestStart();
            }
        }
        if (!m_failure.empty()) {
            error = m_failure;
            return false;
        }
        return true;
    }

    // This machine's side, by its name among the offered sides: the top
    // command of that side.
    void OnDetails(const GNClientGameSetupManager::DetailsNews& news)
    {
        if (news.message == nullptr)
            return;
        if (!news.hasFile) {
            Fail("the host's scenario \"" + news.message->details.title +
                 "\" is not on this machine (not the same file below the content folder)");
            return;
        }
        if (GNClientGameSetupManager* setup = m_network->GetSetupManager())
            setup->SetStartHandler([this](const std::filesystem::path& localPath) { return OnStart(localPath); });
        std::string names;
        const auto& sides = news.message->details.sides;
        for (std::size_t i = 0; i < sides.size(); ++i) {
            names += (i == 0 ? "\"" : ", \"") + sides[i].name + "\"";
            if (sides[i].name != m_settings.sideName)
                continue;
            if (sides[i].commands.empty())
                break;
            m_command = sides[i].commands[0].commandID;
            m_network->Send(new GNUpdatePlayerMessage(news.message->serial, m_network->GetLocalUserId(), m_command,
                                                      0, GNPlayerSettings{}.skillLevel));
            m_sideTaken = true;
            return;
        }
        Fail("the scenario has no side \"" + m_settings.sideName + "\" a player can command; its sides are " + names);
    }

    // The host started the game: from now on its step messages and the
    // actions it relays are queued for this machine's game.
    bool OnStart(const std::filesystem::path& localPath)
    {
        const GNGameSettings& settings = static_cast<GNClient&>(*m_network).GetGameSettings();
        if (settings.players.size() != 2 || settings.players[0].commandID != m_command) {
            Fail("the other player commands the side \"" + m_settings.sideName + "\"");
            return false;
        }
        m_network->StartActionManager(
            [this](std::int32_t user, std::int32_t speed) { m_pendingSpeeds[user] = speed; },
            [this](std::int32_t player, const std::string& hash) { m_pendingPasswords.emplace_back(player, hash); });
        m_network->SetSyncLostHandler(
            [this](std::uint32_t minuteEnd, std::int32_t tick, const std::vector<GameStateTermHistory::Term>& terms) {
                OnSynchronisationLost(minuteEnd, tick, terms);
            });
        if (m_settings.silenceLimitMilliseconds != 0)
            m_network->SetSilenceLimit(m_settings.silenceLimitMilliseconds);
        if (m_master != nullptr) {
            if (m_settings.silenceLimitMilliseconds != 0)
                m_master->GNServer::SetSilenceLimit(m_settings.silenceLimitMilliseconds);
            // The host's own game names the object: the joiner's has the same.
            m_master->SetTermNamer([this](const GameStateTermHistory::Term& term) { return NameTerm(term); });
            if (m_settings.termsWaitMilliseconds != 0)
                m_master->SetTermsTimeLimit(m_settings.termsWaitMilliseconds);
            m_master->SetHaltHandler([this](const std::string& text, const std::string& detail) {
                // A joiner that leaves once both have played every minute
                // of the game has ended it, not lost it.
                if (!m_liveEnded && !(text == GNServer::kOpponentLostText && IsPlayedToTheEnd()))
                    Halt(text, detail);
            });
            // Reports alike confirm a minute before its tick checksums come:
            // a minute whose checksums part was never agreed on.
            m_master->SetDesyncHandler([this](FPDateTime time, std::int32_t) {
                if (!m_partedMinute)
                    m_partedMinute = time.GetMinutes();
            });
        }
        m_localPath = localPath;
        m_started = true;
        return true;
    }

    // The host said where the machines parted: this machine's terms at that
    // tick go to a file beside its recording, and the joiner shows the host's
    // word at once (the host's own halt waits for both machines' terms).
    void OnSynchronisationLost(std::uint32_t minuteEnd, std::int32_t tick,
                               const std::vector<GameStateTermHistory::Term>& terms)
    {
        const std::string where = "first difference at " + FPDateTime::FromMinutes(minuteEnd).GetDateTimeText() +
                                  ", tick " + std::to_string(tick);
        std::filesystem::path recording = m_settings.game.recording;
        if (recording.empty())
            recording = GameStateRecorder::GetDefaultRecordingPath();
        if (terms.empty()) {
            m_out << "Parted terms:     not kept for that tick\n" << std::flush;
        } else {
            const std::filesystem::path dump =
                recording.parent_path() / (recording.stem().string() + "-parted-" + FileTimeText(minuteEnd) +
                                           "-tick-" + std::to_string(tick) + "-checksum-terms.txt");
            std::string error;
            if (WriteGameStateChecksumText(GameStateTermHistory::FormatTerms(terms), dump, error))
                m_out << "Parted terms:     " << dump.string() << "\n" << std::flush;
            else
                m_out << "Parted terms:     not written: " << error << "\n" << std::flush;
        }
        if (!m_partedMinute)
            m_partedMinute = minuteEnd;
        if (m_master == nullptr)
            Halt(GNServer::kSyncLostText, where);
    }

    // The game time as a file name takes it: "17-Sep-1944-0530".
    static std::string FileTimeText(std::uint32_t minutes)
    {
        std::string text;
        for (const char c : FPDateTime::FromMinutes(minutes).GetDateTimeText())
            if (c == ' ')
                text += '-';
            else if (std::isalnum(static_cast<unsigned char>(c)))
                text += c;
        return text;
    }

    // An object of the host's game by the kind and ID of its term: a unit
    // by its name. Read under the game's state lock.
    std::string NameTerm(const GameStateTermHistory::Term& term)
    {
        const std::string described = GNServer::DescribeTerm(term);
        if (term.kind != GameStateTermHistory::kUnitTerm || m_document == nullptr)
            return described;
        std::unique_lock<std::mutex> lock;
        if (GameEventThread* thread = m_document->GetEventThread())
            lock = std::unique_lock(thread->GetStateLock());
        const auto* unit = dynamic_cast<const ScenRealForce*>(
            m_document->GetScenarioDatabase().GetObject(ScenRealForce::GetStaticClassID(), term.objectID));
        if (unit == nullptr || unit->GetName().empty())
            return described;
        return unit->GetName() + " (ID " + std::to_string(term.objectID) + ")";
    }

    // The host: both machines have reported every minute this game plays.
    bool IsPlayedToTheEnd() const
    {
        const HeadlessGame::Settings& game = m_settings.game;
        const std::int64_t target =
            game.until ? static_cast<std::int64_t>(game.until->GetMinutes()) - m_startTime.GetMinutes()
                       : game.minutes.value_or(HeadlessGame::kDefaultMinutes);
        return static_cast<std::int64_t>(m_master->GetMinuteSync().GetConfirmedMinutes()) >= target;
    }

    // On the opened scenario, before the game starts on it: every player of
    // the set-up commands its side as a human player, in the scenario's
    // order of commands so that both machines number them alike.
    bool PrepareGame(GameDocument& document, HeadlessGame::Settings::LiveNetwork& network, std::string& error)
    {
        GNGameSettings settings = static_cast<GNClient&>(*m_network).GetGameSettings();
        ScenScenario* scenario = document.GetScenario();
        ScenPodDatabase& database = document.GetScenarioDatabase();
        settings.options.ApplyToScenario(*scenario);
        if (const std::optional<std::uint8_t> flags = static_cast<GNClient&>(*m_network).GetGameplayFlags())
            document.SetGameplayFlags(*flags);
        // The joiner's game starts where the host's does: at the file's time.
        if (m_master == nullptr)
            m_startTime = scenario->GetCurrentTime();
        // A game saved with this machine's player's password resumes only
        // once it is given again; nothing is written before.
        if (!settings.players.empty())
            if (const auto* command = dynamic_cast<const ScenCommand*>(
                    database.GetObject(ScenClassId::kScenCommand, settings.players[0].commandID)))
                if (const auto* saved = dynamic_cast<const ScenHumanPlayer*>(command->GetPlayer());
                    saved != nullptr && saved->HasPassword()) {
                    if (!ConfirmPassword(*saved, error))
                        return false;
                    m_passwordToSend.reset();
                }
        ScenHumanPlayer* local = nullptr;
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
        if (local == nullptr) {
            error = "the scenario has no command for this machine's side";
            return false;
        }
        // The recording starts from the file: the players go into it first.
        if (!database.Save()) {
            error = "the scenario could not be prepared for the game";
            return false;
        }
        std::vector<std::int32_t> others;
        for (const std::int32_t id : m_network->GetUsers().GetIds())
            if (id != m_network->GetLocalUserId())
                others.push_back(id);
        document.SetSpeedPlayers(m_network->GetLocalUserId(), others);
        auto link = std::make_shared<GNMultiPlayerGameLink>(document, *m_network);
        m_link = link.get();
        m_document = &document;
        network.outlet = std::move(link);
        network.player = local;
        m_localPlayerId = local->GetObjectID();
        return true;
    }

    // The command line gives the password once: a wrong one cannot be typed
    // again, so it ends the start as a cancel would.
    bool ConfirmPassword(const ScenHumanPlayer& player, std::string& error)
    {
        std::optional<std::string> typed = m_passwordToSend;
        std::string told;
        const bool confirmed = GNSavedGamePassword::Confirm(
            player, [&typed](const std::string&) { return std::exchange(typed, std::nullopt); },
            [this, &told](const std::string& text) {
                m_out << "Password:         " << text << "\n" << std::flush;
                told += (told.empty() ? "" : " ") + text;
            });
        if (!confirmed)
            error = "the saved game does not resume: " +
                    (m_passwordToSend ? told : "it has a password for " + player.GetName() + ", give it with --password-file");
        return confirmed;
    }

    // A new game's password goes to the host once the game runs, as its
    // hash only; every machine keeps the hash the host relays in that
    // player, so a saved game holds it.
    void ExchangePasswords(GameDocument& document)
    {
        if (m_passwordToSend && m_localPlayerId != 0) {
            try {
                m_network->Send(new GNNewPasswordMessage(m_localPlayerId, GNPasswordHash::Make(*m_passwordToSend)));
            } catch (const std::runtime_error& exception) {
                m_out << "Password:         not set: " << exception.what() << "\n" << std::flush;
            }
            m_passwordToSend.reset();
        }
        if (m_pendingPasswords.empty())
            return;
        std::unique_lock<std::mutex> lock;
        if (GameEventThread* thread = document.GetEventThread())
            lock = std::unique_lock(thread->GetStateLock());
        ScenPodDatabase& database = document.GetScenarioDatabase();
        for (const auto& [player, hash] : std::exchange(m_pendingPasswords, {})) {
            if (!GNSavedGamePassword::Store(database, player, hash)) {
                m_out << "Password:         a password for an unknown player (ID " << player << ") was not kept\n"
                      << std::flush;
                continue;
            }
            const auto* kept =
                dynamic_cast<const ScenHumanPlayer*>(database.GetObject(ScenClassId::kScenHumanPlayer, player));
            m_out << "Password:         kept for " << (kept != nullptr ? kept->GetName() : std::string()) << "\n"
                  << std::flush;
        }
    }

    // While the live pass runs: the network's news, the other user's speed,
    // and whether the game may go on.
    bool PumpGame(GameDocument& document)
    {
        Pump(kHeadlessNetPumpWait);
        if (document.HasEventThread()) {
            for (const auto& [user, speed] : std::exchange(m_pendingSpeeds, {}))
                document.SetPlayerSpeed(user, speed);
            ExchangePasswords(document);
        }
        if (m_haltText.empty())
            return true;
        const GameEventThread* thread = document.GetEventThread();
        GNClientActionManager* manager = m_network->GetActionManager();
        // Machines that parted play every step the host sent before it said
        // so, and stop where it let them: both at the same minute's start.
        if (m_network->IsSynchronisationLost() && m_haltText == GNServer::kSyncLostText) {
            const bool more = manager != nullptr && manager->HasMinuteToPlay();
            if (thread != nullptr && !thread->GetRunState().loopEnded && (more || thread->GetRunState().tick != 0))
                return true;
            TellDocument(document);
            return false;
        }
        // A halted game ends its minute and stops at the next one's start,
        // where no step lets it on: the recording then ends on a whole minute.
        // Steps the host sent before it halted may still come in: each look
        // drops them again, and none comes in between this look and the end
        // of the pass, since only this thread takes them in.
        // A minute the simulation has begun on a step, even one whose first
        // tick the run state does not show yet, is played to its end first.
        const bool minuteRuns = manager != nullptr && manager->ClearAndIsMinuteRunning();
        // The game hears of it there, and pauses.
        if (thread != nullptr && !thread->GetRunState().loopEnded && (minuteRuns || thread->GetRunState().tick != 0))
            return true;
        TellDocument(document);
        return false;
    }

    // The live pass has stopped here: the other machine reaches the same
    // minute, the host hears both reports of every minute, then the joiner
    // leaves and the host sees it go.
    void AwaitAgreement()
    {
        m_liveEnded = true;
        const std::int64_t minutes = m_link != nullptr ? m_link->GetMinutesDone() : 0;
        const auto deadline =
            std::chrono::steady_clock::now() + std::chrono::milliseconds(m_settings.endWaitMilliseconds);
        const auto agreed = [this] {
            std::int64_t confirmed = 0;
            if (m_master != nullptr) {
                confirmed = static_cast<std::int64_t>(m_master->GetMinuteSync().GetConfirmedMinutes());
            } else {
                const GNClientActionManager* manager = m_network->GetActionManager();
                const std::int64_t steps = manager != nullptr ? manager->GetStepsReceived() : 0;
                confirmed = steps - GNMinuteSync::kWindowMinutes;
            }
            // A minute whose ticks parted was never agreed on, nor any after.
            if (m_partedMinute)
                confirmed = std::min(confirmed, static_cast<std::int64_t>(*m_partedMinute) -
                                                    static_cast<std::int64_t>(m_startTime.GetMinutes()) - 1);
            return std::max<std::int64_t>(0, confirmed);
        };
        const auto otherGone = [this] {
            return m_master != nullptr ? m_master->CountLoggedInUsers() < 2 : !m_network->IsConnected();
        };
        while (m_haltText.empty() && std::chrono::steady_clock::now() < deadline) {
            if (agreed() >= minutes && (m_master == nullptr || otherGone()))
                break;
            if (m_master == nullptr && otherGone())
                break;
            Pump(kHeadlessNetPumpWait);
        }
        m_agreedMinutes = std::min(agreed(), minutes);
        if (m_master == nullptr)
            m_network->Leave();
    }

    void OnDisconnected(bool left)
    {
        if (left || m_liveEnded)
            return;
        if (!m_started) {
            Fail(m_master != nullptr ? "the game server has stopped" : "The host has left.");
            return;
        }
        Halt(kHeadlessNetHostLostText, {});
    }

    // The game cannot go on: it shows why and the live pass ends.
    void Halt(const std::string& text, const std::string& detail)
    {
        if (!m_haltText.empty())
            return;
        m_haltText = text;
        m_haltDetail = detail;
        // No minute starts any more: the steps the host sent are dropped,
        // but for machines that parted, which play them all (see PumpGame).
        const bool parted = text == GNServer::kSyncLostText && m_network->IsSynchronisationLost();
        if (GNClientActionManager* manager = m_network->GetActionManager(); manager != nullptr && !parted)
            manager->Clear();
        // Said at once: the game's summary waits for its replay.
        m_out << "Game halted:      " << text << (detail.empty() ? std::string() : " (" + detail + ")") << "\n"
              << std::flush;
    }

    void TellDocument(GameDocument& document)
    {
        if (m_documentTold)
            return;
        m_documentTold = true;
        // A machine gone is a lost connection; anything else the host
        // halts for is a lost synchronisation.
        if (m_haltText == kHeadlessNetHostLostText || m_haltText == GNServer::kOpponentLostText)
            document.OnConnectionLost(m_haltText);
        else
            document.ReportGameHalted(m_haltText, m_haltDetail);
    }

    void Fail(const std::string& reason)
    {
        if (m_failure.empty())
            m_failure = reason;
    }

    // The network goes, then the connections finish closing: the last
    // messages reach the other machine before the program ends.
    void Finish()
    {
        if (m_network == nullptr)
            return;
        m_network->Detach(this);
        m_network->Leave();
        m_network.reset();
        m_master = nullptr;
        const auto deadline =
            std::chrono::steady_clock::now() + std::chrono::milliseconds(m_settings.endWaitMilliseconds);
        while (NetConnection::CountLiveConnections() > 0 && std::chrono::steady_clock::now() < deadline)
            Pump(kHeadlessNetPumpWait);
        NetConnection::CloseAllConnections();
        DispatchNetEvents();
    }

    Settings m_settings;
    std::ostream& m_out;
    std::ostream& m_err;
    std::unique_ptr<GNMultiPlayerNetwork> m_network;
    GNMasterNetwork* m_master = nullptr;
    FPDateTime m_startTime;
    std::int32_t m_command = GNPlayerSettings::kNoCommand;
    bool m_sideTaken = false;
    bool m_startRequested = false;
    bool m_started = false;
    bool m_liveEnded = false;
    std::string m_failure;
    std::filesystem::path m_localPath;
    // The other users' speeds the host relayed, until the game takes them.
    std::map<std::int32_t, std::int32_t> m_pendingSpeeds;
    // The passwords' hashes the host relayed (player ID, hash), until the
    // game keeps them; this machine's own password until it is sent.
    std::vector<std::pair<std::int32_t, std::string>> m_pendingPasswords;
    std::optional<std::string> m_passwordToSend;
    std::int32_t m_localPlayerId = 0;
    // Set while the live game runs.
    GameDocument* m_document = nullptr;
    GNMultiPlayerGameLink* m_link = nullptr;
    std::string m_haltText;
    std::string m_haltDetail;
    bool m_documentTold = false;
    std::int64_t m_agreedMinutes = 0;
    // The end of the first minute whose tick checksums parted (host).
    std::optional<std::uint32_t> m_partedMinute;

    std::mutex m_wakeLock;
    std::condition_variable m_wake;
    bool m_woken = false;
};

HeadlessNetGame::HeadlessNetGame(Settings settings, std::ostream& out, std::ostream& err)
    : m_session(std::make_unique<Session>(std::move(settings), out, err))
{
}

HeadlessNetGame::~HeadlessNetGame() = default;

bool HeadlessNetGame::Play(HeadlessGame& game, HeadlessGame::Summary& summary, Outcome& outcome)
{
    return m_session->Play(game, summary, outcome);
}

std::string HeadlessNetGame::FormatAgreement(const Outcome& outcome)
{
    return "Both machines:    agreed on " + std::to_string(outcome.agreedMinutes) + " game minute" +
           (outcome.agreedMinutes == 1 ? "" : "s") + "\n";
}
