#include "headless/HeadlessGame.h"

#include "app/GameEventThread.h"
#include "app/GameSpeedManager.h"
#include "app/GameStandInNetwork.h"
#include "app/GameStartupException.h"
#include "app/GameStateChecksum.h"
#include "app/ScenarioDocument.h"
#include "foundation/FPContentFolders.h"
#include "foundation/Random.h"
#include "scenario/ScenPodDatabase.h"
#include "scenario/ScenScenario.h"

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

// Everything one game needs, torn down in order: the thread first, the
// document (the current one while it lives) last.
class HeadlessGame::Session
{
public:
    explicit Session(std::int32_t seed) : network(seed) {}
    ~Session()
    {
        if (thread != nullptr)
            thread->Stop();
        thread.reset();
        recorder.StopRecording();
    }
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // Opens and starts the scenario with the seed, then wires the run loop.
    bool Open(const std::filesystem::path& path, std::int32_t seed, std::int32_t profileEventID, std::string& error)
    {
        try {
            document.OpenForPlay(path);
        } catch (const GameStartupException& exception) {
            error = path.string() + ": " + exception.what();
            return false;
        }
        scenario = document.GetScenario();
        if (scenario == nullptr) {
            error = path.string() + ": no scenario in the file";
            return false;
        }
        SeedRandom(seed);
        scenario->Start();
        recorder.SetChecksumSource([this] {
            const std::int32_t checksum = ComputeGameStateChecksum(document.GetScenarioDatabase());
            std::lock_guard lock(lastMutex);
            lastChecksum = checksum;
            lastMinutes = scenario->GetCurrentTime().GetMinutes();
            return checksum;
        });
        speed.AddPlayer(0);
        thread = std::make_unique<GameEventThread>(speed);
        thread->SetScenario(scenario, &document.GetScenarioDatabase());
        thread->SetNetwork(&network);
        thread->SetRecorder(&recorder);
        thread->SetProfileEventID(profileEventID);
        return true;
    }

    // Declared first: destroyed last.
    ScenarioDocument document{ScenarioDocument::Kind::Game};
    GameStandInNetwork network;
    GameStateRecorder recorder;
    GameSpeedManager speed;
    std::unique_ptr<GameEventThread> thread;
    ScenScenario* scenario = nullptr;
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

bool HeadlessGame::RunPass(Session& session, std::uint32_t targetMinutes, bool replay, Pass& pass, Summary& summary)
{
    pass.startMinutes = session.scenario->GetCurrentTime().GetMinutes();
    if (targetMinutes <= pass.startMinutes) {
        summary.error = "the game is already at or past the time to run until";
        return false;
    }
    const auto started = std::chrono::steady_clock::now();
    session.thread->Start();
    session.speed.SetPlayerSpeed(0, GameSpeedManager::kMaxSpeed);
    session.speed.SetRunUntil(0, FPDateTime::FromMinutes(targetMinutes));
    const auto finished = [&session, targetMinutes](const GameEventThread::RunState& state) {
        return state.loopEnded || state.gameOver || session.endOfRecording.load() ||
               (state.speed == 0 && state.gameMinutes >= targetMinutes);
    };
    for (;;) {
        const bool done = session.thread->WaitForRunState(finished, kHeadlessProgressInterval);
        const GameEventThread::RunState state = session.thread->GetRunState();
        if (m_progressSink) {
            const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
            m_progressSink({replay, state.gameMinutes, state.minutesRun,
                            static_cast<std::int64_t>(targetMinutes - pass.startMinutes),
                            seconds > 0.0 ? static_cast<double>(state.minutesRun) / seconds : 0.0, done});
        }
        if (done)
            break;
    }
    session.thread->Stop();
    pass.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    const GameEventThread::RunState state = session.thread->GetRunState();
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
        Session live(settings.seed);
        if (!live.Open(working, settings.seed, settings.profileEventID, summary.error))
            return false;
        summary.scenarioName = live.scenario->GetName();
        live.recorder.SetMessageSink(m_messageSink ? m_messageSink : [](const std::string&) {});
        if (!live.recorder.StartRecording(summary.recording, working, live.network)) {
            summary.error = summary.recording.string() + ": the recording cannot be written";
            return false;
        }
        const std::uint32_t start = live.scenario->GetCurrentTime().GetMinutes();
        target = settings.until ? settings.until->GetMinutes()
                                : start + static_cast<std::uint32_t>(settings.minutes.value_or(kDefaultMinutes));
        if (!RunPass(live, target, false, summary.live, summary))
            return false;
        target = summary.live.endMinutes;
    }

    Session replay(0);
    replay.recorder.SetMessageSink(m_messageSink ? m_messageSink : [](const std::string&) {});
    if (!replay.recorder.OpenReplay(summary.recording, replay.network,
                                    GameStateRecorder::GetDefaultReplayScenarioPath())) {
        summary.error = summary.recording.string() + ": " + replay.recorder.GetLastError();
        return false;
    }
    replay.recorder.SetMismatchPolicy(GameStateRecorder::MismatchPolicy::ReportAndStop);
    if (!replay.Open(replay.recorder.GetReplayScenarioPath(), replay.network.GetRandomSeed(), settings.profileEventID,
                     summary.error))
        return false;
    if (!RunPass(replay, target, true, summary.replay, summary))
        return false;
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

    Session replay(0);
    replay.recorder.SetMessageSink(m_messageSink ? m_messageSink : [](const std::string&) {});
    replay.recorder.SetEndOfRecordingHandler([&replay] { replay.MarkEndOfRecording(); });
    if (!replay.recorder.OpenReplay(copy, replay.network, GameStateRecorder::GetDefaultReplayScenarioPath())) {
        summary.error = settings.recording.string() + ": " + replay.recorder.GetLastError();
        return false;
    }
    replay.recorder.SetMismatchPolicy(GameStateRecorder::MismatchPolicy::ReportAndStop);
    if (!replay.Open(replay.recorder.GetReplayScenarioPath(), replay.network.GetRandomSeed(), settings.profileEventID,
                     summary.error))
        return false;
    summary.scenarioName = replay.scenario->GetName();
    const std::uint32_t start = replay.scenario->GetCurrentTime().GetMinutes();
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
