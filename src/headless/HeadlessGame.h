#pragma once

#include "app/GameStateRecorder.h"
#include "foundation/FPPoint.h"
#include "headless/HeadlessPlan.h"
#include "headless/HeadlessPlanWatch.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class GameActionOutlet;
class GameDocument;
class HeadlessWorkingFile;
class ScenEvent;
class ScenHumanPlayer;
class ScenScenario;
class ScenSide;
struct ScenEventTimes;

// A game without a window: opens a scenario (or a saved game, which goes on
// from where it was saved), starts it, runs it at full speed
// to a game time while recording every tick's checksum, then replays the
// recording and compares; or replays an existing recording alone. The game
// runs on the game document as the windowed game does: the computer plays the
// other side, and the human side's staff carries out the orders of a scripted
// plan, sent at the start as the player sends them (or none). The documents
// play on the single-player network the program installed (the game network
// in tarvex-headless), which also reads a recording back for the replay.
//
// What it writes (the working copy of the scenario, the recording, the replay's
// scenario, the game log) goes to the player's data folder. The recording is
// written beside its place and put there only once the game has run: a run
// that fails leaves the file that was there as it was.
//
// A replay ends in one verdict: it matches (it reached the whole recording's
// end, or the time it was told to stop at, with every checksum equal), it
// differs at a tick, or the recording ends early or is damaged at a byte
// (every tick before it matched).
class HeadlessGame
{
public:
    // The stems of the files a run writes for itself in the player's data
    // folder, each made unique to the run and removed after it: the copy of
    // the scenario it plays, and the scenario of the recording it replays.
    static constexpr const char* kWorkingScenarioName = "_headless_scenario";
    static constexpr const char* kReplayScenarioName = "_replay_scenario";
    static constexpr std::int32_t kDefaultMinutes = 720;
    // The content root beside a program in "bin": "../share/tarvex2", in the
    // build tree as in an installation.
    static constexpr const char* kContentRootFromBin = "../share/tarvex2";
    static constexpr const char* kSampleScenario = "Scenarios/Sample.tvs";

    // The content root of a program at this path.
    static std::filesystem::path FindContentRoot(const std::filesystem::path& executable);

    struct Settings
    {
        std::filesystem::path scenario;
        std::filesystem::path recording;
        // Game minutes to run (kDefaultMinutes when neither is set), or the
        // game time to run until; a replay alone runs to the recording's end.
        std::optional<std::int32_t> minutes;
        std::optional<FPDateTime> until;
        std::int32_t seed = 1;
        std::int32_t profileEventID = -1;
        // The human side's orders for a new game, and the file they came
        // from (which the recording may not replace).
        std::optional<HeadlessPlan> plan;
        std::filesystem::path planPath;
        // More orders of the human side, sent once the game has run this many
        // minutes (it stops there for them, so they go at that minute on any
        // machine), and their file.
        std::optional<HeadlessPlan> laterPlan;
        std::filesystem::path laterPlanPath;
        std::int32_t laterPlanMinutes = 0;
        // Test seam: runs on this thread at the same minute (after the later
        // plan, when there is one), as a player acts between two ticks: it
        // may change the orders in the player's plan and send them, as the
        // map tools do, and so into the recording the replay reads.
        std::function<void(GameDocument&)> laterChange;
        // The computer side's orders for a new game, written into the
        // scenario it starts from, and their file (which the recording may
        // not replace either).
        std::optional<HeadlessPlan> computerPlan;
        std::filesystem::path computerPlanPath;
        // Set: the checksum terms of the state the game (a new game's live
        // pass, or a replay) ends in are written there.
        std::filesystem::path termsPath;
        // A two-player game: the live game plays this machine's part of it,
        // on the game network the hook below gives it; the replay plays the
        // recording alone, as ever.
        struct LiveNetwork
        {
            // The network's outlet, kept until the live game has ended.
            std::shared_ptr<GameActionOutlet> outlet;
            // The human player this machine plays.
            ScenHumanPlayer* player = nullptr;
        };
        // Runs on the opened scenario just before the live game starts on it
        // (a computer side's plan already written): gives the game its players
        // and its network; false with the error refuses the game. What it
        // changes in the scenario it saves, so that the recording holds it.
        std::function<bool(GameDocument&, LiveNetwork&, std::string& error)> liveNetwork;
        // While the live pass runs, in place of sleeping: handles what the
        // network has brought, waiting a few milliseconds at most for it;
        // false ends the pass where the game stands (it was halted, or the
        // other machine is gone).
        std::function<bool(GameDocument&)> livePump;
        // afterMinute (a test seam) runs on the simulation thread after each
        // game minute's own step, in the live game and in its replay alike;
        // afterLivePass runs once the live pass has stopped, before the
        // replay (a two-player game waits there for the other machine).
        std::function<void(ScenScenario&)> afterMinute;
        std::function<void(GameDocument&)> afterLivePass;
        // Test seam: runs on the simulation thread around each event the
        // game executes, before it (done false) and after it (done true), in
        // the live game and in its replay alike.
        std::function<void(ScenEvent&, bool done)> aroundEvent;
        // Test seam: runs on the opened scenario just before the game starts
        // on it (a computer side's plan already written), in the live game
        // and its replay alike. What it changes is not in the recording's
        // scenario, so the replay must be given the same change.
        std::function<void(GameDocument&)> beforeStart;
        // Test seam: told, before each write of the live game's recording,
        // how many bytes the file holds then (where a kill would cut it).
        std::function<void(std::uint64_t)> beforeRecordingWrite;
        // Test seam: the bytes of records the live game's recording gathers
        // before it writes them (0 keeps the recorder's own size).
        std::size_t recordingBufferBytes = 0;
    };

    // What became of one order of the plan in the live game.
    struct OrderOutcome
    {
        std::string unit;
        std::int32_t taskNumber = 0;
        // The human player's orders in the game hold the task.
        bool taskInGame = false;
        std::int32_t taskType = -1;
        FPPoint<std::int32_t> from;
        FPPoint<std::int32_t> to;
        // The route the unit's task planned, the points it steps along.
        std::vector<FPPoint<std::int32_t>> route;
        // The unit's deployment at the end (how far it has dug in).
        std::int32_t deployment = 0;
    };

    struct Progress
    {
        bool replay = false;
        std::uint32_t gameMinutes = 0;
        std::int64_t minutesRun = 0;
        std::int64_t minutesTotal = 0;
        double minutesPerSecond = 0.0;
        // The pass's last report.
        bool finished = false;
    };

    // Where a side stands at the end of a pass.
    struct SideStanding
    {
        std::string name;
        std::int32_t victoryPoints = 0;
        // The victory meter in fixed point (4096 is 1.0).
        std::int32_t meterRaw = 0;
        std::int32_t resultLevel = 0;
        std::int32_t surrenderState = 0;
        // The mean fatigue and morale of the side's units on the map, in
        // fixed point (4096 is 1.0); 0 without units on the map.
        std::int32_t meanFatigueRaw = 0;
        std::int32_t meanMoraleRaw = 0;
        // What the side's last supply run delivered (ammunition, basics,
        // fuel) and the air sorties waiting in its two lists.
        std::int32_t suppliedAmmo = 0;
        std::int32_t suppliedBasics = 0;
        std::int32_t suppliedFuel = 0;
        std::int32_t airSorties = 0;
        // Reinforcements of the side's schedule in force that have come
        // onto the map.
        std::int32_t reinforcementsArrived = 0;
        // The men and vehicles the side has lost: its enemy's loss counters,
        // which book what that side inflicted.
        std::int32_t menLost = 0;
        std::int32_t vehiclesLost = 0;
        // What the side's supply did over the pass: received at its entry
        // points, delivered to its units, lost on the road, columns sent.
        std::int64_t supplyReceived = 0;
        std::int64_t supplyDelivered = 0;
        std::int64_t supplyLost = 0;
        std::int64_t supplyColumns = 0;
        // The side's units on the map at the end of the pass, and those
        // that broke up and left play (disbanded or merged into another).
        std::int32_t unitsOnMap = 0;
        std::int32_t unitsDisbanded = 0;
        // The battle's count for the side, watched from outside the game's
        // rules (the checksum never sees it): the men and vehicles it lost by
        // cause (its enemy's counters, in kPersonnelLossCauses and
        // kVehicleLossCauses order), how often one of its units broke into a
        // rout and how often one came out of it, its units destroyed at the
        // end, the rounds its units fired (ammunition spent by its fire and
        // bombardment steps) and the reports its player received.
        std::array<std::int32_t, 7> menLostByCause{};
        std::array<std::int32_t, 8> vehiclesLostByCause{};
        std::int32_t unitsRouted = 0;
        std::int32_t unitsRecovered = 0;
        std::int32_t unitsDestroyed = 0;
        std::int64_t roundsFired = 0;
        std::int64_t reportsSent = 0;
        // What the side's headquarters planned, counted beside the game.
        HeadlessPlanCount plans;
        bool operator==(const SideStanding&) const = default;
    };

    // The names of the loss causes, in the order of SideStanding's counts.
    static constexpr std::array<const char*, 7> kPersonnelLossCauses = {
        "fire", "anti-armour fire", "bombardment", "air strikes", "overrun", "landing", "collapse"};
    static constexpr std::array<const char*, 8> kVehicleLossCauses = {
        "fire", "anti-armour fire", "bombardment", "air strikes", "overrun", "landing", "abandoned", "close assault"};

    // What the air strikes and the bombardment steps of a pass did: the men
    // and vehicles are those the side they were aimed at (the other side of
    // the striking or shelling one) lost while they ran.
    struct FireSupport
    {
        std::int32_t strikesFlown = 0;
        std::int64_t menLostToStrikes = 0;
        std::int64_t vehiclesLostToStrikes = 0;
        std::int32_t bombardmentSteps = 0;
        std::int64_t menLostToBombardment = 0;
        std::int64_t vehiclesLostToBombardment = 0;
        bool operator==(const FireSupport&) const = default;
    };

    // One run of the game, live or replayed.
    struct Pass
    {
        bool ran = false;
        std::uint32_t startMinutes = 0;
        std::uint32_t endMinutes = 0;
        // The game time the pass was asked to reach, and the scenario's end:
        // a game over stops a pass short of its target.
        std::uint32_t targetMinutes = 0;
        std::uint32_t scenarioEndMinutes = 0;
        std::int64_t minutesRun = 0;
        std::int64_t ticksRun = 0;
        std::int64_t eventsRun = 0;
        std::int32_t finalChecksum = 0;
        double wallSeconds = 0.0;
        bool gameOver = false;
        // Each side in the scenario's order.
        std::vector<SideStanding> sides;
        // A replay's read system calls on its recording, the header's included.
        std::int64_t recordingReads = 0;
        FireSupport fireSupport;
        // The direct fire steps the units took (each side's fire events run)
        // and the bombardment steps, so that a game shows its units fighting.
        struct Fighting
        {
            std::int64_t fireSteps = 0;
            std::int64_t bombardmentSteps = 0;
            bool operator==(const Fighting&) const = default;
        };
        Fighting fighting;
    };

    enum class Verdict
    {
        NotRun,
        // Every checksum of the whole recording equal; after a live pass, the
        // replay reached its end with its final checksum.
        Matches,
        // Every checksum equal up to the time the replay was told to stop at,
        // before the recording's end.
        MatchesToBound,
        // A checksum differs (mismatch names the tick), or the replay ended
        // elsewhere than the game it replays.
        Differs,
        // The recording ends before the game it holds does, or inside a record.
        EndsEarly,
        // Replayed without comparing: the recording's checksums follow the
        // older rule of the build that made it.
        NotCompared,
        // A record that cannot be valid.
        Damaged,
    };

    struct Summary
    {
        std::string scenarioName;
        std::filesystem::path recording;
        Pass live;
        Pass replay;
        Verdict verdict = Verdict::NotRun;
        // Matches or MatchesToBound.
        bool replayMatched = false;
        std::optional<GameStateRecorder::Mismatch> mismatch;
        // Where and why the recording ends early or is damaged.
        std::optional<GameStateRecorder::ReplayEnd> recordingFault;
        // At a mismatch: the file beside the recording that lists every
        // checksum term of the parted tick, or why it could not be written.
        std::filesystem::path checksumDump;
        std::string checksumDumpError;
        // The recording's checksums follow an older rule than this build's:
        // its actions were replayed, its checksums not compared.
        std::int32_t olderChecksumRuleBuild = 0;
        // The build of a recording that does not say where it ends (it has
        // no closing record), replayed to the end of its file: it may have
        // been cut between two records. 0 when the end was checked.
        std::int32_t uncheckedEndBuild = 0;
        // The files the game read that differ from those the saved game it
        // continues, or the recording it replays, was made with: one line
        // each, said before the game started.
        std::vector<std::string> savedFileDifferences;
        std::vector<std::string> recordedFileDifferences;
        // The plan's orders, in its order, then the later plan's.
        std::vector<OrderOutcome> orders;
        // The game minutes (from the start) at which the later plan was sent
        // (or the later change made); -1 when it was not.
        std::int32_t laterPlanSentAt = -1;
        // The plan's strikes called in the live game (each when a close
        // support sortie waited), of how many it asked for.
        std::int32_t strikesCalled = 0;
        std::int32_t strikesPlanned = 0;
        // The game minute (as endMinutes counts them) each called strike was
        // called at, in the plan's order.
        std::vector<std::uint32_t> strikeMinutes;
        // The orders of the computer side's plan, given to its top
        // headquarters as tasks of the side.
        std::int32_t computerOrders = 0;
        // How the computer side was commanded: the tasks of the side its
        // top headquarters (named) received as the game started, the plan's
        // among them; -1 when no side was the computer's.
        std::int32_t computerSideTasks = -1;
        std::string computerTopHq;
        std::string computerPlanFile;
        std::string error;
        // The error is the plan's: it names a unit or a point the game does not have.
        bool planRefused = false;
        // The live pass was ended by its network before its time.
        bool liveCutShort = false;
    };

    using ProgressSink = std::function<void(const Progress&)>;

    void SetProgressSink(ProgressSink sink) { m_progressSink = std::move(sink); }
    // Called with the game's document at the end of each pass (its thread
    // stopped), told whether the pass was the replay: a look at the state the
    // game reached.
    using EndInspector = std::function<void(GameDocument& document, bool replay)>;
    void SetEndInspector(EndInspector inspector) { m_endInspector = std::move(inspector); }
    // Developer messages of the recorder (none shown by default).
    void SetMessageSink(GameStateRecorder::MessageSink sink) { m_messageSink = std::move(sink); }
    // What the player must hear before a game starts: a file that differs
    // from the one the saved game or the recording was made with.
    using NoticeSink = std::function<void(const std::string&)>;
    void SetNoticeSink(NoticeSink sink) { m_noticeSink = std::move(sink); }
    // Where the runs of the events are timed by class, in the live pass and
    // in the replay (none by default): a benchmark's look at where the time
    // goes, which the game never reads.
    void SetEventTimes(ScenEventTimes* live, ScenEventTimes* replay) noexcept
    {
        m_liveEventTimes = live;
        m_replayEventTimes = replay;
    }

    // Plays, records and replays. False with Summary::error when the game
    // could not start or the recording could not be written or read; a replay
    // that parts from the recording is true with replayMatched false.
    bool PlayAndReplay(const Settings& settings, Summary& summary);
    // Plays and records as PlayAndReplay does, without the replay (the
    // verdict stays NotRun): for a game whose recording or end state is all
    // its caller needs, such as the first part of a saved game.
    bool Play(const Settings& settings, Summary& summary);
    // Replays an existing recording to its end (or to the settings' bound).
    bool Replay(const Settings& settings, Summary& summary);

private:
    class Session;

    static bool SendPlan(Session& session, const HeadlessPlan& plan, Summary& summary);
    static void CallStrike(Session& session, const std::vector<HeadlessPlan::Strike>& strikes);
    static bool WriteComputerPlan(Session& session, const HeadlessPlan& plan, Summary& summary, std::string& error);
    static void ReadComputerCommand(Session& session, Summary& summary);
    static void ReadOrderOutcomes(Session& session, Summary& summary);
    static bool CheckRecordingTarget(const Settings& settings, const std::filesystem::path& target,
                                     std::string& error);
    bool RunPlay(const Settings& settings, const std::filesystem::path& partial, Summary& summary);
    // Checks the inputs and the recording's place, then plays into a working
    // file beside it (PlayAndReplay and Play alike).
    bool PlayIntoWorkingFile(const Settings& settings, HeadlessWorkingFile& partial, Summary& summary);
    static void ReadSideStandings(Session& session, Pass& pass);
    static void ReadBattleCount(Session& session, std::int32_t sideIndex, ScenSide& side,
                                SideStanding& standing);
    static bool WriteTerms(Session& session, const Settings& settings, Summary& summary);
    // progressEndMinutes, when set, is where the progress line counts to: a
    // replay's recording may end before the time it runs to.
    bool RunPass(Session& session, std::uint32_t targetMinutes, bool replay, Pass& pass, Summary& summary,
                 std::optional<std::uint32_t> progressEndMinutes = {});
    void Notice(const std::vector<std::string>& lines) const;
    // The one place a replay's verdict is decided, from what the recorder met
    // and, after a live pass, the pass it replays (live.ran).
    static void DecideVerdict(Session& session, bool bounded, Summary& summary);

    ProgressSink m_progressSink;
    NoticeSink m_noticeSink;
    EndInspector m_endInspector;
    GameStateRecorder::MessageSink m_messageSink;
    ScenEventTimes* m_liveEventTimes = nullptr;
    ScenEventTimes* m_replayEventTimes = nullptr;
};
