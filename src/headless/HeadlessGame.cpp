#include "headless/HeadlessGame.h"

#include "app/GameDocument.h"
#include "app/GameEventThread.h"
#include "app/GameSpeedManager.h"
#include "app/GameStartupException.h"
#include "app/GameStateChecksum.h"
#include "content/ContentError.h"
#include "forces/ScenRealForce.h"
#include "foundation/FPContentFolders.h"
#include "scenario/ScenHumanPlayer.h"
#include "scenario/ScenPlayerPlan.h"
#include "scenario/ScenPodDatabase.h"
#include "scenario/ScenScenario.h"
#include "scenario/ScenSide.h"
#include "tasks/ScenTask.h"

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <system_error>

namespace
{
constexpr std::chrono::milliseconds kHeadlessProgressInterval{250};

// Copies a file over the target through a temporary beside it, so the target
// is never half written and never written through a link in its place.
bool HeadlessCopyFile(const std::filesystem::path& from, const std::filesystem::path& to, std::string& error)
{
    std::error_code code;
    const std::filesystem::path temporary = to.parent_path() / ("." + to.filename().string() + ".tmp");
    std::filesystem::remove(temporary, code);
    if (!std::filesystem::copy_file(from, temporary, code) || code) {
        error = "cannot copy " + from.string() + " to " + temporary.string() + ": " + code.message();
        return false;
    }
    std::filesystem::rename(temporary, to, code);
    if (code) {
        std::filesystem::remove(temporary, code);
        error = "cannot write " + to.string();
        return false;
    }
    return true;
}
} // namespace

// Everything one game needs: the recorder outlives the document, whose end
// stops the simulation thread and the recording.
class HeadlessGame::Session
{
public:
    Session() = default;
    ~Session() { document.EndGame(); }
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // Opens the file and starts the game on it. A new game is recorded to
    // the recording path with the document's seed; a replay has opened its
    // recording through the document's network first.
    bool Open(const std::filesystem::path& path, std::int32_t profileEventID, std::string& error)
    {
        recorder.SetChecksumSource([this] {
            const std::int32_t checksum = ComputeGameStateChecksum(document.GetScenarioDatabase());
            std::lock_guard lock(lastMutex);
            lastChecksum = checksum;
            lastMinutes = scenario->GetCurrentTime().GetMinutes();
            return checksum;
        });
        const bool replaying = recorder.IsReplaying();
        try {
            document.OpenForPlay(path);
            scenario = document.GetScenario();
            document.SetRecorder(&recorder);
            document.SetRecordingPath(recordingPath);
            document.SetProfileEventID(profileEventID);
            document.StartSinglePlayerGame(false);
        } catch (const GameStartupException& exception) {
            error = path.string() + ": " + exception.what();
            return false;
        }
        if (!replaying && recorder.GetState() != GameStateRecorder::State::Recording) {
            error = recordingPath.string() + ": the recording cannot be written";
            return false;
        }
        return true;
    }

    GameEventThread& Thread() const { return *document.GetEventThread(); }

    // Called on the simulation thread as a replay finds no more checksums:
    // the last ones computed are those of the recording's last state, before
    // the game goes on past it.
    void MarkEndOfRecording()
    {
        std::lock_guard lock(lastMutex);
        endChecksum = lastChecksum;
        endMinutes = lastMinutes;
        // Tick steps count the starting state and the step that found nothing.
        endTicks = recorder.GetTickStepCount() - 2;
        endOfRecording.store(true);
    }

    // Declared first: destroyed last.
    GameStateRecorder recorder;
    GameDocument document;
    ScenScenario* scenario = nullptr;
    std::filesystem::path recordingPath;

    std::atomic<bool> endOfRecording{false};
    std::mutex lastMutex;
    std::int32_t lastChecksum = 0;
    std::uint32_t lastMinutes = 0;
    std::int32_t endChecksum = 0;
    std::uint32_t endMinutes = 0;
    std::int64_t endTicks = 0;
};

std::filesystem::path HeadlessGame::FindContentRoot(const std::filesystem::path& executable)
{
    return (executable.parent_path() / kContentRootFromBin).lexically_normal();
}

bool HeadlessGame::SendPlan(Session& session, const HeadlessPlan& plan, Summary& summary)
{
    std::vector<std::int32_t> numbers;
    try {
        numbers = plan.Send(session.document);
    } catch (const ContentError& error) {
        summary.error = error.what();
        summary.planRefused = true;
        return false;
    }
    const std::lock_guard lock(session.Thread().GetStateLock());
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        OrderOutcome outcome;
        outcome.unit = plan.GetOrders()[i].unit;
        outcome.taskNumber = numbers[i];
        // Send found exactly one unit of the name.
        outcome.from = HeadlessPlan::FindUnits(session.document, outcome.unit).front()->GetLocation();
        outcome.to = outcome.from;
        summary.orders.push_back(outcome);
    }
    return true;
}

// After the live pass, its thread stopped.
void HeadlessGame::ReadOrderOutcomes(Session& session, Summary& summary)
{
    const ScenHumanPlayer* player = session.document.GetPlayer();
    const ScenPlayerPlan* orders = player != nullptr ? player->GetPlayerPlan() : nullptr;
    for (OrderOutcome& outcome : summary.orders) {
        const ScenTask* task = orders != nullptr ? orders->FindTaskByNumber(outcome.taskNumber) : nullptr;
        outcome.taskInGame = task != nullptr;
        outcome.taskType = task != nullptr ? task->GetType() : -1;
        if (task != nullptr)
            outcome.route.assign(task->GetRoutePoints().begin(), task->GetRoutePoints().end());
        const std::vector<ScenRealForce*> units = HeadlessPlan::FindUnits(session.document, outcome.unit);
        if (!units.empty()) {
            outcome.to = units.front()->GetLocation();
            outcome.deployment = units.front()->GetDeployment();
        }
    }
}

bool HeadlessGame::RunPass(Session& session, std::uint32_t targetMinutes, bool replay, Pass& pass, Summary& summary)
{
    GameEventThread& thread = session.Thread();
    {
        const std::lock_guard lock(thread.GetStateLock());
        pass.startMinutes = session.scenario->GetCurrentTime().GetMinutes();
    }
    if (targetMinutes <= pass.startMinutes) {
        summary.error = "the game is already at or past the time to run until";
        return false;
    }
    const auto started = std::chrono::steady_clock::now();
    // A new speed clears the time to run until: the time comes second.
    session.document.SetLocalSpeed(GameSpeedManager::kMaxSpeed);
    session.document.SetLocalRunUntil(FPDateTime::FromMinutes(targetMinutes));
    const auto finished = [&session, targetMinutes](const GameEventThread::RunState& state) {
        return state.loopEnded || state.gameOver || session.endOfRecording.load() ||
               (state.speed == 0 && state.gameMinutes >= targetMinutes);
    };
    for (;;) {
        const bool done = thread.WaitForRunState(finished, kHeadlessProgressInterval);
        const GameEventThread::RunState state = thread.GetRunState();
        if (m_progressSink) {
            const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
            m_progressSink({replay, state.gameMinutes, state.minutesRun,
                            static_cast<std::int64_t>(targetMinutes - pass.startMinutes),
                            seconds > 0.0 ? static_cast<double>(state.minutesRun) / seconds : 0.0, done});
        }
        if (done)
            break;
    }
    thread.Stop();
    pass.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    const GameEventThread::RunState state = thread.GetRunState();
    pass.ran = true;
    pass.minutesRun = state.minutesRun;
    pass.ticksRun = state.ticksRun;
    pass.eventsRun = state.eventsRun;
    pass.gameOver = state.gameOver;
    if (session.endOfRecording.load()) {
        // The replay ran on past the recording's end: report where the
        // recording ended, its last verified state.
        std::lock_guard lock(session.lastMutex);
        pass.endMinutes = session.endMinutes;
        pass.finalChecksum = session.endChecksum;
        pass.ticksRun = session.endTicks;
        pass.minutesRun = static_cast<std::int64_t>(pass.endMinutes) - pass.startMinutes;
    } else {
        pass.endMinutes = session.scenario->GetCurrentTime().GetMinutes();
        pass.finalChecksum = ComputeGameStateChecksum(session.document.GetScenarioDatabase());
        pass.sides.clear();
        for (std::int32_t i = 0; i < session.scenario->GetSideCount(); ++i) {
            const ScenSide* side = session.scenario->GetSide(i);
            if (side == nullptr)
                continue;
            pass.sides.push_back({side->GetName(), side->GetVictoryPoints(), side->GetVictoryMeter().GetRaw(),
                                  side->GetResultLevel(), side->GetSurrenderState()});
        }
    }
    return true;
}

bool HeadlessGame::PlayAndReplay(const Settings& settings, Summary& summary)
{
    std::error_code code;
    if (!std::filesystem::is_regular_file(settings.scenario, code)) {
        summary.error = settings.scenario.string() + ": no such scenario file";
        return false;
    }
    summary.recording =
        settings.recording.empty() ? GameStateRecorder::GetDefaultRecordingPath() : settings.recording;
    std::filesystem::create_directories(summary.recording.parent_path(), code);
    // The game opens its scenario for writing: play a copy, never the content.
    const std::filesystem::path working = FPContentFolders::GetFolder("Saved Games") /
                                          (std::string(kWorkingScenarioName) + settings.scenario.extension().string());
    if (!HeadlessCopyFile(settings.scenario, working, summary.error))
        return false;

    std::uint32_t target = 0;
    {
        Session live;
        live.recorder.SetMessageSink(m_messageSink ? m_messageSink : [](const std::string&) {});
        live.document.SetStandInSeed(settings.seed);
        live.recordingPath = summary.recording;
        if (!live.Open(working, settings.profileEventID, summary.error))
            return false;
        summary.scenarioName = live.scenario->GetName();
        if (settings.plan && !SendPlan(live, *settings.plan, summary))
            return false;
        const std::uint32_t start = live.scenario->GetCurrentTime().GetMinutes();
        target = settings.until ? settings.until->GetMinutes()
                                : start + static_cast<std::uint32_t>(settings.minutes.value_or(kDefaultMinutes));
        if (!RunPass(live, target, false, summary.live, summary))
            return false;
        target = summary.live.endMinutes;
        ReadOrderOutcomes(live, summary);
        if (m_endInspector)
            m_endInspector(live.document, false);
    }

    Session replay;
    replay.recorder.SetMessageSink(m_messageSink ? m_messageSink : [](const std::string&) {});
    if (!replay.recorder.OpenReplay(summary.recording, replay.document.GetRecordingCodec(),
                                    GameStateRecorder::GetDefaultReplayScenarioPath())) {
        summary.error = summary.recording.string() + ": " + replay.recorder.GetLastError();
        return false;
    }
    replay.recorder.SetMismatchPolicy(GameStateRecorder::MismatchPolicy::ReportAndStop);
    if (!replay.Open(replay.recorder.GetReplayScenarioPath(), settings.profileEventID, summary.error))
        return false;
    if (!RunPass(replay, target, true, summary.replay, summary))
        return false;
    if (m_endInspector)
        m_endInspector(replay.document, true);
    summary.mismatch = replay.recorder.GetMismatch();
    summary.replayMatched = !summary.mismatch && summary.replay.endMinutes == summary.live.endMinutes &&
                            summary.replay.finalChecksum == summary.live.finalChecksum;
    return true;
}

bool HeadlessGame::Replay(const Settings& settings, Summary& summary)
{
    std::error_code code;
    if (!std::filesystem::is_regular_file(settings.recording, code)) {
        summary.error = settings.recording.string() + ": no such recording";
        return false;
    }
    // A replay that reaches the recording's end goes on recording into it:
    // replay a copy, so the player's recording stays as it was.
    summary.recording = settings.recording;
    const std::filesystem::path copy = FPContentFolders::GetFolder(FPContentFolders::kRecordingsFolder) / kReplayCopyName;
    if (!HeadlessCopyFile(settings.recording, copy, summary.error))
        return false;

    Session replay;
    replay.recorder.SetMessageSink(m_messageSink ? m_messageSink : [](const std::string&) {});
    replay.recorder.SetEndOfRecordingHandler([&replay] { replay.MarkEndOfRecording(); });
    if (!replay.recorder.OpenReplay(copy, replay.document.GetRecordingCodec(),
                                    GameStateRecorder::GetDefaultReplayScenarioPath())) {
        summary.error = settings.recording.string() + ": " + replay.recorder.GetLastError();
        return false;
    }
    replay.recorder.SetMismatchPolicy(GameStateRecorder::MismatchPolicy::ReportAndStop);
    if (!replay.Open(replay.recorder.GetReplayScenarioPath(), settings.profileEventID, summary.error))
        return false;
    summary.scenarioName = replay.scenario->GetName();
    std::uint32_t start = 0;
    {
        const std::lock_guard lock(replay.Thread().GetStateLock());
        start = replay.scenario->GetCurrentTime().GetMinutes();
    }
    std::uint32_t target = replay.scenario->GetEndTime().GetMinutes();
    if (settings.until)
        target = settings.until->GetMinutes();
    else if (settings.minutes)
        target = start + static_cast<std::uint32_t>(*settings.minutes);
    if (!RunPass(replay, target, true, summary.replay, summary))
        return false;
    summary.mismatch = replay.recorder.GetMismatch();
    summary.replayMatched = !summary.mismatch;
    return true;
}
