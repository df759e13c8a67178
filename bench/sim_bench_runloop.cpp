// The run loop's costs: the per-tick game-state checksum of a large scenario,
// one tick with no event due, and a whole simulated minute run headless at
// full speed.
#include <benchmark/benchmark.h>

#include "app/GameEventThread.h"
#include "app/GameSpeedManager.h"
#include "app/GameStandInNetwork.h"
#include "app/GameStateChecksum.h"
#include "app/GameStateRecorder.h"
#include "events/ScenEventRunner.h"
#include "forces/ScenRealForce.h"
#include "foundation/FPContentFolders.h"
#include "foundation/Random.h"
#include "scenario/ScenPodDatabase.h"
#include "scenario/ScenScenario.h"
#include "scenario/ScenScenarioHeader.h"
#include "scenario/ScenVersions.h"

#include <filesystem>
#include <memory>
#include <string>

#include <unistd.h>

namespace {

constexpr std::int32_t kBenchStartMinutes = 44 * 365 * 1440 + 6 * 60;

// A scenario of the given number of units, written to a file and reopened.
class BenchScenario {
 public:
  explicit BenchScenario(int units) {
    m_folder = std::filesystem::temp_directory_path() / ("sim-bench-runloop-" + std::to_string(::getpid()));
    std::filesystem::create_directories(m_folder);
    FPContentFolders::SetUserDataRoot(m_folder / "data");
    m_path = (m_folder / ("scenario-" + std::to_string(units) + ".tvs")).string();
    auto building = std::make_unique<ScenPodDatabase>();
    auto* scenario = new ScenScenario();
    building->AddObject(scenario);
    scenario->SetStartTime(FPDateTime(kBenchStartMinutes));
    scenario->SetCurrentTime(FPDateTime(kBenchStartMinutes));
    // Far enough that no run of the minute benchmark reaches the end, after
    // which the game is over and no minute ever ends again.
    scenario->SetEndTime(FPDateTime(kBenchStartMinutes + 365 * 1440));
    ScenScenarioHeader header;
    header.Name = "Bench";
    header.Write(*building);
    for (int i = 0; i < units; ++i) {
      auto* unit = new ScenRealForce();
      building->AddObject(unit);
      unit->SetPersonnel(100 + i);
      unit->SetLocation(FPPoint<std::int32_t>(i * 100, i * 50));
    }
    if (!building->Create(m_path, ScenVersions::kScenVersionCurrent, 256)) std::abort();
    building->Close();
    building.reset();
    database = std::make_unique<ScenPodDatabase>();
    std::string message;
    if (!database->OpenScenario(m_path, CPodDatabase::kModeReadWrite, message)) std::abort();
    scenario_ = database->GetScenario();
  }
  ~BenchScenario() {
    database.reset();
    std::error_code ignored;
    std::filesystem::remove_all(m_folder, ignored);
  }
  std::unique_ptr<ScenPodDatabase> database;
  ScenScenario* scenario_ = nullptr;
  const std::string& Path() const { return m_path; }

 private:
  std::filesystem::path m_folder;
  std::string m_path;
};

void BM_ChecksumOf200Units(benchmark::State& state) {
  BenchScenario bench(200);
  SeedRandom(1);
  for (auto _ : state) benchmark::DoNotOptimize(ComputeGameStateChecksum(*bench.database));
}
BENCHMARK(BM_ChecksumOf200Units);

void BM_TickWithNoEventsDue(benchmark::State& state) {
  BenchScenario bench(40);
  ScenEventRunner runner;
  std::int32_t tick = 1;
  for (auto _ : state) {
    benchmark::DoNotOptimize(runner.RunTick(*bench.scenario_, tick, 49));
    tick = tick % 48 + 1;
  }
}
BENCHMARK(BM_TickWithNoEventsDue);

// One minute at full speed from start to the run-until pause; with the
// argument 1 every tick is also recorded with its checksum. The simulation
// thread does the work while this one waits: the iterations are sized and
// timed by the wall clock, and the CPU time is the process's.
void BM_SimulatedMinuteHeadless(benchmark::State& state) {
  BenchScenario bench(40);
  GameStandInNetwork network;
  GameStateRecorder recorder;
  recorder.SetMessageSink([](const std::string&) {});
  const bool recording = state.range(0) != 0;
  if (recording &&
      !recorder.StartRecording(GameStateRecorder::GetDefaultRecordingPath(), bench.Path(), network))
    std::abort();
  recorder.SetChecksumSource([&bench] { return ComputeGameStateChecksum(*bench.database); });
  GameSpeedManager speed;
  speed.AddPlayer(0);
  GameEventThread thread(speed);
  thread.SetScenario(bench.scenario_, bench.database.get());
  thread.SetNetwork(&network);
  if (recording) thread.SetRecorder(&recorder);
  thread.Start();
  for (auto _ : state) {
    const std::uint32_t until = bench.scenario_->GetCurrentTime().GetMinutes() + 1;
    // Full speed and where to stop, in one request: set apart, the thread can
    // run at full speed past the minute before the run-until time arrives.
    speed.SetPlayerSpeed(0, GameSpeedManager::kMaxSpeed, FPDateTime::FromMinutes(until));
    // Cuts the paused loop's 100 ms sleep short, so only the minute is timed.
    thread.Wake();
    if (!thread.WaitForRunState(
            [until](const GameEventThread::RunState& run) { return run.speed == 0 && run.gameMinutes == until; },
            std::chrono::seconds(60))) {
      state.SkipWithError("the minute did not end within a minute");
      break;
    }
  }
  thread.Stop();
  recorder.StopRecording();
}
BENCHMARK(BM_SimulatedMinuteHeadless)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MeasureProcessCPUTime();

}  // namespace
