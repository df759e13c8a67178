// The sample scenario played headless at full speed: simulated game minutes
// per wall second of the simulation thread (one thread runs the game; the
// caller only waits), for the live game with its recording and for the
// replay with its checksum checks, the replay's reads of its recording, and
// the process's peak memory.
#include <benchmark/benchmark.h>

#include "content/ContentBuilder.h"
#include "foundation/FPContentFolders.h"
#include "headless/HeadlessGame.h"

#include <sys/resource.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

// The sample content built into a temporary content root, with the player's
// data folder beside it.
class BenchSampleContent {
 public:
  BenchSampleContent() {
    m_folder = std::filesystem::temp_directory_path() / ("sim-bench-headless-" + std::to_string(::getpid()));
    std::filesystem::create_directories(m_folder);
    ContentBuilder::Build(TARVEX_SAMPLE_SOURCE, m_folder / "content");
    FPContentFolders::SetContentRoot(m_folder / "content");
    FPContentFolders::SetUserDataRoot(m_folder / "data");
  }
  ~BenchSampleContent() {
    FPContentFolders::SetContentRoot({});
    std::error_code ignored;
    std::filesystem::remove_all(m_folder, ignored);
  }
  std::filesystem::path Scenario() const { return m_folder / "content" / HeadlessGame::kSampleScenario; }
  std::filesystem::path Recording() const { return m_folder / "bench.tvr"; }

 private:
  std::filesystem::path m_folder;
};

double BenchPeakMegabytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;  // Linux reports kilobytes
}

// One iteration plays the given number of game minutes from the start, then
// replays them.
void BM_SampleScenarioHeadless(benchmark::State& state) {
  BenchSampleContent content;
  HeadlessGame::Settings settings;
  settings.scenario = content.Scenario();
  settings.recording = content.Recording();
  settings.minutes = static_cast<std::int32_t>(state.range(0));
  double liveMinutes = 0.0;
  double liveSeconds = 0.0;
  double replayMinutes = 0.0;
  double replaySeconds = 0.0;
  double replayReads = 0.0;
  for (auto _ : state) {
    HeadlessGame game;
    HeadlessGame::Summary summary;
    if (!game.PlayAndReplay(settings, summary) || !summary.replayMatched) {
      state.SkipWithError(summary.error.empty() ? "the replay did not match" : summary.error.c_str());
      break;
    }
    liveMinutes += static_cast<double>(summary.live.minutesRun);
    liveSeconds += summary.live.wallSeconds;
    replayMinutes += static_cast<double>(summary.replay.minutesRun);
    replaySeconds += summary.replay.wallSeconds;
    replayReads += static_cast<double>(summary.replay.recordingReads);
  }
  state.counters["sim_minutes_per_second"] = liveSeconds > 0.0 ? liveMinutes / liveSeconds : 0.0;
  state.counters["replay_minutes_per_second"] = replaySeconds > 0.0 ? replayMinutes / replaySeconds : 0.0;
  // System calls reading the recording, per game minute replayed (goal: well under 10).
  state.counters["replay_reads_per_minute"] = replayMinutes > 0.0 ? replayReads / replayMinutes : 0.0;
  state.counters["peak_memory_MB"] = BenchPeakMegabytes();
}
BENCHMARK(BM_SampleScenarioHeadless)->Arg(240)->Arg(720)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
