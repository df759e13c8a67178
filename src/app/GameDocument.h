#pragma once

#include "app/ScenarioDocument.h"
#include "foundation/FPDateTime.h"
#include "foundation/FPObserver.h"
#include "foundation/FPPoint.h"
#include "pod/CPodFloat.h"
#include "pod/CPodPtr.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class CPodPersistent;
class GameEventThread;
class GameNetworkLink;
class GamePlan;
class GameRecordedAction;
class GameRecordingCodec;
class GameSpeedManager;
class GameStateRecorder;
class ScenCommand;
class ScenEvent;
struct ScenEventTimes;
class ScenHumanPlayer;
class ScenRealForce;
class ScenScenario;
class ScenSide;
struct GameSummary;

// Where the document hands the player's actions: the game network. The
// network layer sits above the simulation and implements this; a headless
// game without one uses the document's own single-player stand-in.
class GameActionOutlet
{
public:
    virtual ~GameActionOutlet() = default;
    // The plan is the one prepared for sending; the outlet copies it.
    virtual void SendOrders(CPodPersistent& player, const GamePlan& plan) = 0;
    // The local player's speed changed; a single-player network needs nothing.
    virtual void SetSpeed(std::int32_t) {}
    // The seed the game's random generator starts from.
    virtual std::int32_t GetRandomSeed() const = 0;
    // The run loop's side of the same network.
    virtual GameNetworkLink& GetNetworkLink() = 0;
    // Reads a recording's settings and actions in this network's stored forms.
    virtual GameRecordingCodec& GetRecordingCodec() = 0;
    // The reports the orders model sends when it moves or refuses a point of
    // the player's orders. An outlet that carries no reports drops them.
    virtual void SendLocationAdjustedReport(CPodPersistent& player, std::int32_t forceID, std::int32_t value)
    {
        (void)player, (void)forceID, (void)value;
    }
    virtual void SendTargetOutOfRangeReport(CPodPersistent& player, std::int32_t forceID)
    {
        (void)player, (void)forceID;
    }
    // The player calls an air strike on the point; an outlet without the
    // action drops it.
    virtual void SendStrikeRequest(CPodPersistent& player, const FPPoint<std::int32_t>& target)
    {
        (void)player, (void)target;
    }
    // The player hands its side to its staff (1) or takes it back (0); an
    // outlet without the action drops it.
    virtual void SendStaffSupport(CPodPersistent& player, std::int32_t level) { (void)player, (void)level; }
    // The player offers its side's surrender (accept false) or accepts the
    // enemy's offer (true); an outlet without the actions drops them.
    virtual void SendSurrender(CPodPersistent& player, bool accept) { (void)player, (void)accept; }
};

// The document of a running game: the local player, command and side, the
// simulation thread and its speed manager, the player's plan of orders and
// the gameplay options. It starts, runs, saves and ends a game, headless: the
// front end drives it through these calls and its notifications.
class GameDocument : public ScenarioDocument, public FPObserver
{
public:
    // The class ID of a send-orders action in the network's stored form.
    static constexpr std::int32_t kSendOrdersActionClassID = 104;
    static constexpr std::int32_t kLocationAdjustedReportActionClassID = 120;
    static constexpr std::int32_t kTargetOutOfRangeReportActionClassID = 121;
    static constexpr std::int32_t kSpeedChangedCode = 9006;
    static constexpr std::int32_t kSpeedManagerCode = 9007;
    static constexpr std::int32_t kSynchronisationLostCode = 9010;
    static constexpr std::int32_t kConnectionLostCode = 9011;

    // Reads the gameplay options from the settings store.
    GameDocument();
    // Ends a running game first.
    ~GameDocument() override;

    // The current document when it is a game; null otherwise.
    static GameDocument* GetCurrentGame() noexcept;

    // Makes the single-player network of a document given no outlet. The
    // network layer sits above the simulation, so a program that links it
    // installs its maker at start; without one the stand-in serves.
    using SinglePlayerOutletMaker =
        std::function<std::unique_ptr<GameActionOutlet>(GameDocument& document, std::int32_t seed, bool savedGame)>;
    static void SetSinglePlayerOutletMaker(SinglePlayerOutletMaker maker);

    // ----- Setting up -----
    // Before the start: the network's outlet (not owned). Without one the
    // document makes its own single-player network with the seed given: the
    // one the installed maker gives, else a stand-in.
    void SetActionOutlet(GameActionOutlet* outlet) noexcept { m_outlet = outlet; }
    void SetStandInSeed(std::int32_t seed) noexcept { m_standInSeed = seed; }
    // Before the start: the recorder (not owned); without one nothing is recorded.
    void SetRecorder(GameStateRecorder* recorder) noexcept { m_recorder = recorder; }
    // Before the start: where a new game is recorded; empty, the default recording.
    void SetRecordingPath(const std::filesystem::path& path) { m_recordingPath = path; }
    // Before the start: the recording codec of the network (the document's
    // own, made now with the seed given, when it has no outlet). A replay
    // reads its recording's settings (the seed among them) and actions
    // through it, and the game then starts with those settings.
    GameRecordingCodec& GetRecordingCodec();
    // Before the start: the event whose runs the simulation thread profiles (-1: none).
    void SetProfileEventID(std::int32_t objectID) noexcept { m_profileEventID = objectID; }
    // Before the start, for tests: what ends each game minute on the
    // simulation thread in place of the scenario's own minute step (which the
    // replacement calls itself). A replay given the same step computes the same.
    void SetMinuteStep(std::function<void(ScenScenario&)> step) { m_minuteStep = std::move(step); }
    // Before the start: called on the simulation thread just before (done
    // false) and after (done true) each event runs; it may look, not change.
    void SetEventWatch(std::function<void(ScenEvent&, bool done)> watch) { m_eventWatch = std::move(watch); }
    // Before the start: where the runs of the events are timed by class
    // (none by default), for a benchmark's look at where the time goes.
    void SetEventTimes(ScenEventTimes* times) noexcept { m_eventTimes = times; }
    // Before the start: whether a display shows the game (the default); the
    // headless game sets false (see GameEventThread::SetDisplayed).
    void SetDisplayed(bool displayed) noexcept { m_displayed = displayed; }
    // Throws GameStartupException when the number of human players differs
    // from the kind expected (0 scenario, 1 single-player save, 2 two-player save).
    void CheckFileKind(std::int32_t expectedHumanPlayers);
    // The check of an accepted file: when Validate finds problems, writes
    // the HTML error report ("Dump/<scenario name> Errors.htm"; a report that
    // cannot be written is skipped) and throws GameStartupException listing
    // every line.
    void ReportValidation();
    // The refusal's text for the lines.
    static std::string ComposeValidationRefusal(const std::vector<std::string>& messages);

    // The after-action texts of a finished game (GameSummary.h).
    void ComposeGameSummary(GameSummary& summary);
    // The orders-delay label of a factor.
    static const char* GetOrdersDelayLabel(CPodFloat factor);

    // ----- Start and end -----
    // The first human player of the database, on a new game or a saved one.
    void StartSinglePlayerGame(bool fromSavedGame);
    void StartMultiplayerGame(ScenHumanPlayer& player, bool fromSavedGame);
    void StartGame(ScenHumanPlayer& player, bool fromSavedGame);
    // Stops the thread (bounded wait), drops the speed manager, ends the recording.
    void EndGame();
    bool IsGameRunning() const noexcept { return m_gameRunning; }

    // ----- Running -----
    std::int32_t GetEffectiveSpeed() const;
    bool IsPaused() const { return GetEffectiveSpeed() == 0; }
    std::int32_t GetLocalSpeed() const;
    FPDateTime GetLocalRunUntil() const;
    // With a run-until time, the speed and the time go to the speed manager
    // in one step (an unset time clears the one set before).
    void SetLocalSpeed(std::int32_t speed, FPDateTime runUntil = FPDateTime());
    void SetLocalRunUntil(FPDateTime time);
    void TogglePause();
    // Runs at full speed until the game time, then waits for the pause;
    // false when the loop ended or the wait ran out first.
    bool RunUntil(FPDateTime time, std::chrono::milliseconds limit);
    GameEventThread* GetEventThread() const noexcept { return m_thread.get(); }
    // Whether the game holds its simulation thread: from the start of the
    // game to its end.
    bool HasEventThread() const noexcept { return m_thread != nullptr; }

    // Saves the running game: the simulation thread is held between passes
    // while the file is written. False when the file could not be written.
    bool SaveGameAs(const std::filesystem::path& path);

    // ----- Orders -----
    GamePlan& GetGamePlan() noexcept { return *m_plan; }
    // Prepares the plan, hands it to the network and clears its change marks.
    void SendOrders();
    // Reloads the plan from the local player's orders in the scenario.
    void RevertPlan();
    void ClearPlan();
    // Tells the observers that the plan changed.
    void NotifyPlanChanged();
    // On the simulation thread: applies a received plan for the player, who
    // must be a human player of the scenario database; anything else is refused.
    static void ApplyReceivedOrders(CPodPersistent& player, GamePlan& plan);
    bool CanGiveOrders() const;
    // The local player's reports about a point of its orders, sent through
    // the network so that every machine reports alike.
    void SendLocationAdjustedReport(ScenRealForce* force, std::int32_t value);
    void SendTargetOutOfRangeReport(ScenRealForce* force);
    // The local player calls an air strike on the point, through the network
    // so that every machine and the recording see it.
    void RequestStrike(const FPPoint<std::int32_t>& target);
    // The local player's staff support level, sent the same way.
    void SendStaffSupport(std::int32_t level);
    // Surrender, as a player's action through the network: the local side
    // offers it, or takes the offer the enemy made. Whether the enemy's
    // offer stands is read under the state lock.
    void OfferSurrender();
    void AcceptSurrender();
    bool IsSurrenderOffered() const;
    // Whether the scenario's game has ended, read under the state lock.
    bool IsGameOver() const;
    // On the simulation thread: the report for the force, which must be a
    // unit of the acting human player's side; false when refused.
    static bool ApplyReport(CPodPersistent& player, std::int32_t classID, std::int32_t forceID, std::int32_t value);
    void SetOrdersHold() noexcept { m_ordersHold = true; }
    bool IsOrdersHold() const noexcept { return m_ordersHold; }
    void ClearOrdersHold() noexcept { m_ordersHold = false; }

    // ----- Players -----
    ScenHumanPlayer* GetPlayer() const;
    ScenCommand* GetCommand() const;
    ScenSide* GetSide() const;
    std::int32_t GetLocalControlMode() const;

    // ----- Connection -----
    void OnConnectionLost(const std::string& text);
    void OnSynchronisationLost(const std::string& text);
    // The host halted the two-player game: the text is shown (as a lost
    // synchronisation), and the game log adds the detail (where the machines
    // parted). Once only.
    void ReportGameHalted(const std::string& text, const std::string& detail = {});
    const std::string& GetHaltText() const noexcept { return m_haltText; }
    // A two-player game keeps a requested speed per user and runs at the
    // lowest: this machine's user and the others, before the game starts.
    void SetSpeedPlayers(std::int32_t localUser, const std::vector<std::int32_t>& otherUsers);
    // Another user's requested speed, relayed by the host.
    void SetPlayerSpeed(std::int32_t user, std::int32_t speed);
    void SetClosing() noexcept { m_closing = true; }
    bool IsConnectionLost() const noexcept { return m_connectionLost; }

    // ----- Gameplay options -----
    bool GetRestAfterBombard() const noexcept { return m_restAfterBombard; }
    bool GetReduceEstabWeaponAccuracies() const noexcept { return m_reduceEstabWeaponAccuracies; }
    bool GetEnfiladeEffects() const noexcept { return m_enfiladeEffects; }
    // The options the simulation reads, as one byte: the form a recording
    // stores them in and the host sends the joiner.
    static constexpr std::uint8_t kGameplayReduceEstabWeaponAccuracies = 1;
    static constexpr std::uint8_t kGameplayEnfiladeEffects = 2;
    static constexpr std::uint8_t kGameplayFlagsMask = 3;
    std::uint8_t GetGameplayFlags() const noexcept;
    // Before the game starts: the host's options in a two-player game (from
    // this machine's profile otherwise). A replay takes its recording's.
    void SetGameplayFlags(std::uint8_t flags) noexcept;
    bool GetNewStyleUI() const noexcept { return m_newStyleUI; }
    bool GetDefendRetakesPositionByDefault() const noexcept { return m_defendRetakesPosition; }
    bool GetNoRestByDefault() const noexcept { return m_noRestByDefault; }
    void SetRestAfterBombard(bool on);
    void SetNoRestByDefault(bool on);
    void SetDefendRetakesPositionByDefault(bool on);

    void Reset() override;
    void Close() override;
    void Update(std::int32_t code, void* data) override;

private:
    class StandInOutlet;

    GameActionOutlet& GetOutlet();
    // The document's own network when it was given no outlet.
    void MakeOwnOutlet(bool fromSavedGame);

    CPodPtr<ScenHumanPlayer> m_player;
    CPodPtr<ScenCommand> m_command;
    CPodPtr<ScenSide> m_side;
    bool m_restAfterBombard = true;
    bool m_gameRunning = false;
    bool m_connectionLost = false;
    bool m_closing = false;
    std::string m_haltText;
    std::int32_t m_localSpeedPlayer = 0;
    std::vector<std::int32_t> m_otherSpeedPlayers;
    std::unique_ptr<GameEventThread> m_thread;
    std::unique_ptr<GameSpeedManager> m_speedManager;
    std::int32_t m_savedSpeed = 0;
    FPDateTime m_savedRunUntil;
    bool m_ordersHold = false;
    bool m_reduceEstabWeaponAccuracies = false;
    bool m_enfiladeEffects = true;
    bool m_newStyleUI = true;
    bool m_defendRetakesPosition = true;
    bool m_noRestByDefault = false;

    std::unique_ptr<GamePlan> m_plan;
    GameActionOutlet* m_outlet = nullptr;
    std::unique_ptr<GameActionOutlet> m_ownOutlet;
    std::int32_t m_standInSeed = 0;
    GameStateRecorder* m_recorder = nullptr;
    std::filesystem::path m_recordingPath;
    std::int32_t m_profileEventID = -1;
    std::function<void(ScenScenario&)> m_minuteStep;
    std::function<void(ScenEvent&, bool)> m_eventWatch;
    ScenEventTimes* m_eventTimes = nullptr;
    bool m_displayed = true;
};
