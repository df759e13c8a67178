#pragma once

#include "app/GameStateRecorder.h"
#include "foundation/FPPoint.h"
#include "headless/HeadlessPlan.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class GameDocument;

// A game without a window: opens a scenario, starts it, runs it at full speed
// to a game time while recording every tick's checksum, then replays the
// recording and compares; or replays an existing recording alone. The game
// runs on the game document as the windowed game does: the computer plays the
// other side, and the human side's staff carries out the orders of a scripted
// plan, sent at the start as the player sends them (or none). The documents
// play on the single-player network the program installed (the game network
// in tarvex-headless), which also reads a recording back for the replay.
//
// What it writes (the working copy of the scenario, the recording, the replay's
// scenario, the game log) goes to the player's data folder.
class HeadlessGame
{
public:
    static constexpr const char* kWorkingScenarioName = "_headless_scenario";
    static constexpr const char* kReplayCopyName = "_headless_replay.tvr";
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
        // The human side's orders for a new game.
        std::optional<HeadlessPlan> plan;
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
        bool operator==(const SideStanding&) const = default;
    };

    // One run of the game, live or replayed.
    struct Pass
    {
        bool ran = false;
        std::uint32_t startMinutes = 0;
        std::uint32_t endMinutes = 0;
        std::int64_t minutesRun = 0;
        std::int64_t ticksRun = 0;
        std::int64_t eventsRun = 0;
        std::int32_t finalChecksum = 0;
        double wallSeconds = 0.0;
        bool gameOver = false;
        // Each side in the scenario's order.
        std::vector<SideStanding> sides;
    };

    struct Summary
    {
        std::string scenarioName;
        std::filesystem::path recording;
        Pass live;
        Pass replay;
        // Every replayed tick's checksum equalled the recorded one and the
        // replay reached the end of the live run with its final checksum.
        bool replayMatched = false;
        std::optional<GameStateRecorder::Mismatch> mismatch;
        // The plan's orders, in its order.
        std::vector<OrderOutcome> orders;
        std::string error;
        // The error is the plan's: it names a unit or a point the game does not have.
        bool planRefused = false;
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

    // Plays, records and replays. False with Summary::error when the game
    // could not start or the recording could not be written or read; a replay
    // that parts from the recording is true with replayMatched false.
    bool PlayAndReplay(const Settings& settings, Summary& summary);
    // Replays an existing recording to its end (or to the settings' bound).
    bool Replay(const Settings& settings, Summary& summary);

private:
    class Session;

    static bool SendPlan(Session& session, const HeadlessPlan& plan, Summary& summary);
    static void ReadOrderOutcomes(Session& session, Summary& summary);
    bool RunPass(Session& session, std::uint32_t targetMinutes, bool replay, Pass& pass, Summary& summary);

    ProgressSink m_progressSink;
    EndInspector m_endInspector;
    GameStateRecorder::MessageSink m_messageSink;
};
