// What the game-state checksum costs: it runs after every tick of a recorded
// game and of a verified replay. Measured on the sample scenario and on the
// sample set out four times over (argument 1 or 4), each played a while with
// the sample orders so that its units have tasks and routes:
// - the checksum of that state, against one plain pass over the same units and
//   tasks reading one member of each (goal: within 20 times that pass), and
//   beside it the walk over every unit and task that the checksum falls back
//   to when its database's change notes cannot be followed;
// - its share of the wall time of a recorded game (goal: under 5 %).
#include <benchmark/benchmark.h>

#include "app/GameDocument.h"
#include "app/GameEventThread.h"
#include "app/GameStateChecksum.h"
#include "app/GameStateChecksumCache.h"
#include "app/GameStateRecorder.h"
#include "forces/ScenRealForce.h"
#include "foundation/FPContentFolders.h"
#include "headless/HeadlessPlan.h"
#include "net/GNSinglePlayerGameLink.h"
#include "pod/CPodObjectIterator.h"
#include "scenario/ScenPodDatabase.h"
#include "scenario/ScenScenario.h"
#include "tasks/ScenTask.h"

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>

namespace {

constexpr std::chrono::seconds kBenchWait{600};

std::filesystem::path BenchScenarioFile(std::int64_t copies) {
  const std::filesystem::path root = TARVEX_CONTENT_ROOT;
  return copies == 1 ? root / "Scenarios" / "Sample.tvs"
                     : root / "Scenarios" / ("Sample-" + std::to_string(copies) + "x.tvs");
}

// A game of the built sample (or its copy several times over) with the sample
// orders sent, recorded or not, in a data folder of its own. The recorder's
// checksum adds up the wall time it takes.
class BenchGame {
 public:
  BenchGame(std::int64_t copies, bool recorded) {
    m_folder = std::filesystem::temp_directory_path() /
               ("sim-bench-checksum-" + std::to_string(::getpid()) + "-" + std::to_string(copies));
    std::filesystem::remove_all(m_folder);
    std::filesystem::create_directories(m_folder);
    FPContentFolders::SetContentRoot(TARVEX_CONTENT_ROOT);
    FPContentFolders::SetUserDataRoot(m_folder / "data");
    GNSinglePlayerGameLink::Install();
    const std::filesystem::path scenario = m_folder / "game.tvs";
    std::filesystem::copy_file(BenchScenarioFile(copies), scenario);
    recorder.SetMessageSink([](const std::string&) {});
    recorder.SetChecksumSource([this] {
      const auto started = std::chrono::steady_clock::now();
      const std::int32_t checksum = ComputeGameStateChecksum(document.GetScenarioDatabase());
      checksumSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
      ++checksums;
      return checksum;
    });
    document.OpenForPlay(scenario);
    document.SetStandInSeed(1);
    if (recorded) {
      document.SetRecorder(&recorder);
      document.SetRecordingPath(m_folder / "game.tvr");
    }
    document.StartSinglePlayerGame(false);
    HeadlessPlan::Load(std::filesystem::path(TARVEX_SAMPLE_SOURCE) / "plan.json").Send(document);
    start = document.GetScenario()->GetCurrentTime().GetMinutes();
  }
  ~BenchGame() {
    document.EndGame();
    FPContentFolders::SetContentRoot({});
    std::error_code ignored;
    std::filesystem::remove_all(m_folder, ignored);
  }
  BenchGame(const BenchGame&) = delete;
  BenchGame& operator=(const BenchGame&) = delete;

  bool RunMinutes(std::uint32_t minutes) {
    return document.RunUntil(FPDateTime::FromMinutes(start + minutes), kBenchWait);
  }

  // Declared first: destroyed after the document that uses it.
  GameStateRecorder recorder;
  GameDocument document;
  std::uint32_t start = 0;
  // Written by the simulation thread, read while it is paused.
  double checksumSeconds = 0.0;
  std::int64_t checksums = 0;

 private:
  std::filesystem::path m_folder;
};

// One member of every unit and every task, read in the checksum's order.
std::int64_t BenchPlainPass(CPodDatabase& database) {
  std::int64_t sum = 0;
  for (CPodObjectIterator<ScenRealForce> it(&database); !it.AtEnd(); it.Next())
    if (const ScenRealForce* unit = it.Current()) sum += unit->GetPersonnel();
  for (CPodObjectIterator<ScenTask> it(&database); !it.AtEnd(); it.Next())
    if (const ScenTask* task = it.Current()) sum += task->GetStatus();
  return sum;
}

// The checksum of the state after half an hour of play; its counters give
// the plain pass's time and how many times that the checksum takes.
void BM_GameStateChecksum(benchmark::State& state) {
  BenchGame game(state.range(0), false);
  if (!game.RunMinutes(30)) {
    state.SkipWithError("the game did not reach its minute");
    return;
  }
  CPodDatabase& database = game.document.GetScenarioDatabase();
  const std::lock_guard lock(game.document.GetEventThread()->GetStateLock());
  std::int64_t units = 0;
  std::int64_t tasks = 0;
  for (CPodObjectIterator<ScenRealForce> it(&database); !it.AtEnd(); it.Next()) ++units;
  for (CPodObjectIterator<ScenTask> it(&database); !it.AtEnd(); it.Next()) ++tasks;

  constexpr int kPlainRepeats = 2000;
  const auto plainStarted = std::chrono::steady_clock::now();
  for (int i = 0; i < kPlainRepeats; ++i) benchmark::DoNotOptimize(BenchPlainPass(database));
  const double plainSeconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - plainStarted).count() / kPlainRepeats;

  // The full walk, timed apart: the kept terms forgotten before each.
  constexpr int kWalkRepeats = 200;
  GameStateChecksumCache walker;
  const auto walkStarted = std::chrono::steady_clock::now();
  for (int i = 0; i < kWalkRepeats; ++i) {
    walker.Clear();
    benchmark::DoNotOptimize(walker.Compute(database));
  }
  const double walkSeconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - walkStarted).count() / kWalkRepeats;

  double checksumSeconds = 0.0;
  std::int64_t checksums = 0;
  for (auto _ : state) {
    const auto started = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(ComputeGameStateChecksum(database));
    checksumSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    ++checksums;
  }
  state.counters["units"] = static_cast<double>(units);
  state.counters["tasks"] = static_cast<double>(tasks);
  state.counters["plain_pass_us"] = plainSeconds * 1e6;
  state.counters["times_plain_pass"] =
      plainSeconds > 0.0 && checksums > 0 ? checksumSeconds / static_cast<double>(checksums) / plainSeconds : 0.0;
  state.counters["full_walk_times_plain_pass"] = plainSeconds > 0.0 ? walkSeconds / plainSeconds : 0.0;
}
BENCHMARK(BM_GameStateChecksum)->Arg(1)->Arg(4)->Unit(benchmark::kMicrosecond);

// One iteration plays an hour of a recorded game; the counter is the share
// of its wall time that the checksum after every tick took. For scale, the
// share that one plain pass per tick over the final state's units and tasks
// would take.
void BM_RecordedGameChecksumShare(benchmark::State& state) {
  double gameSeconds = 0.0;
  double checksumSeconds = 0.0;
  double plainSeconds = 0.0;
  std::int64_t checksums = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto game = std::make_unique<BenchGame>(state.range(0), true);
    state.ResumeTiming();
    const auto started = std::chrono::steady_clock::now();
    const bool reached = game->RunMinutes(60);
    gameSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    state.PauseTiming();
    if (!reached || game->recorder.GetState() != GameStateRecorder::State::Recording) {
      state.SkipWithError("the recorded game did not reach its minute");
      break;
    }
    checksumSeconds += game->checksumSeconds;
    checksums += game->checksums;
    {
      CPodDatabase& database = game->document.GetScenarioDatabase();
      const std::lock_guard lock(game->document.GetEventThread()->GetStateLock());
      constexpr int kPlainRepeats = 500;
      const auto plainStarted = std::chrono::steady_clock::now();
      for (int i = 0; i < kPlainRepeats; ++i) benchmark::DoNotOptimize(BenchPlainPass(database));
      plainSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - plainStarted).count() /
                      kPlainRepeats * static_cast<double>(game->checksums);
    }
    game.reset();
    state.ResumeTiming();
  }
  state.counters["checksums"] = static_cast<double>(checksums);
  state.counters["checksum_share_percent"] = gameSeconds > 0.0 ? 100.0 * checksumSeconds / gameSeconds : 0.0;
  state.counters["plain_pass_share_percent"] = gameSeconds > 0.0 ? 100.0 * plainSeconds / gameSeconds : 0.0;
}
BENCHMARK(BM_RecordedGameChecksumShare)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace
