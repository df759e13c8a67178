// The sample played headless for a game day at three sizes: as built and with
// its forces set out 4 and 16 times (Scenarios/Sample-4x.tvs and
// Sample-16x.tvs of the built content, each copy on its own tile of a map laid
// out as many times), every human-side unit on the map ordered across its
// copy's river along one of the sample plan's routes. Each size
// is played (recorded) and replayed (every tick verified) three times
// (TARVEX_BENCH_REPEATS), and each pass reports its run that used the least
// CPU (see BenchRepeats).
//
// Counters, for the live game ("play_") and the replay ("replay_"):
//   min_per_s          game minutes per wall second
//   cpu_us_per_unit_min CPU time of the simulation thread per unit per game minute
//   switches_per_min   the simulation thread's context switches per game minute
//   syscalls_per_min   system calls of the whole process per game minute (needs
//                      the raw_syscalls tracepoint: root or perf_event_paranoid
//                      below 2 and tracefs; -1 when unavailable)
//   wakeups_per_min    how often the waiting main thread went to sleep and was
//                      woken again (its voluntary context switches, its own
//                      250 ms progress timeouts included) per game minute
// and replay_reads_per_min (the replay's reads of its recording per game
// minute), replay_over_play (replay speed over play speed, each measured as
// game minutes per CPU second of the simulation thread, so that time the
// thread spent waiting for a core another program held counts against
// neither), replay_over_play_wall (the same by wall seconds, which a loaded
// machine sways pass by pass), units, and peak_MB (the peak resident memory
// of this size's run alone). TARVEX_BENCH_MINUTES plays fewer game minutes
// than the day (see BenchGameMinutes).
#include <benchmark/benchmark.h>

#include "BenchHeadlessRun.h"
#include "content/ContentJson.h"
#include "foundation/FPContentFolders.h"
#include "forces/ScenRealForce.h"
#include "headless/HeadlessGame.h"
#include "headless/HeadlessPlan.h"
#include "net/GNSinglePlayerGameLink.h"
#include "pod/CPodDatabase.h"
#include "scenario/ScenPodDatabase.h"

#include <linux/perf_event.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

const std::filesystem::path kContentRoot = TARVEX_CONTENT_ROOT;
const std::filesystem::path kSampleSource = TARVEX_SAMPLE_SOURCE;
constexpr std::int32_t kGameMinutes = 24 * 60;

// A whole number from low to high set in the environment variable name;
// unset, the fallback. Anything else is reported and the fallback used.
long BenchSetting(const char* name, long low, long high, long fallback) {
  const char* text = std::getenv(name);
  if (text == nullptr || *text == '\0') return fallback;
  char* end = nullptr;
  const long value = std::strtol(text, &end, 10);
  if (*end != '\0' || value < low || value > high) {
    std::fprintf(stderr, "%s=%s is not a whole number from %ld to %ld; using %ld\n", name, text, low, high,
                 fallback);
    return fallback;
  }
  return value;
}

// The game minutes each size plays: a day, or what TARVEX_BENCH_MINUTES
// asks for, so that a slow simulated-cache run of the large sizes stays
// short.
std::int32_t BenchGameMinutes() {
  return static_cast<std::int32_t>(BenchSetting("TARVEX_BENCH_MINUTES", 1, kGameMinutes, kGameMinutes));
}

// How many times each size is played and replayed: 3, or what
// TARVEX_BENCH_REPEATS asks for (1 to 10). A shared machine's other programs
// only ever slow a run down (they take the caches and the memory bus the
// large sizes live on), so each pass's figures are those of its run that
// used the least CPU.
int BenchRepeats() { return static_cast<int>(BenchSetting("TARVEX_BENCH_REPEATS", 1, 10, 3)); }

std::string BenchReadFile(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// A "Name:  value" line of a /proc status file.
std::int64_t BenchStatusValue(const std::string& status, const std::string& name) {
  const std::size_t at = status.find(name + ":");
  return at == std::string::npos ? -1 : std::stoll(status.substr(at + name.size() + 1));
}

pid_t BenchThreadID() { return static_cast<pid_t>(::syscall(SYS_gettid)); }

std::vector<pid_t> BenchThreads() {
  std::vector<pid_t> threads;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/task"))
    threads.push_back(static_cast<pid_t>(std::stol(entry.path().filename().string())));
  return threads;
}

// The tracepoint of every system call's entry, or -1.
long BenchSyscallTracepoint() {
  for (const char* path : {"/sys/kernel/tracing/events/raw_syscalls/sys_enter/id",
                           "/sys/kernel/debug/tracing/events/raw_syscalls/sys_enter/id"}) {
    const std::string text = BenchReadFile(path);
    if (!text.empty()) return std::stol(text);
  }
  return -1;
}

int BenchOpenSyscallCounter(pid_t thread, long tracepoint) {
  if (tracepoint < 0) return -1;
  perf_event_attr attr{};
  attr.type = PERF_TYPE_TRACEPOINT;
  attr.size = sizeof attr;
  attr.config = static_cast<std::uint64_t>(tracepoint);
  return static_cast<int>(::syscall(SYS_perf_event_open, &attr, thread, -1, -1, 0));
}

// One thread's costs so far.
struct BenchThreadSample {
  std::int64_t cpuNanoseconds = 0;
  std::int64_t switches = 0;
};

BenchThreadSample BenchSampleThread(pid_t thread) {
  const std::string task = "/proc/self/task/" + std::to_string(thread);
  BenchThreadSample sample;
  std::istringstream(BenchReadFile(task + "/schedstat")) >> sample.cpuNanoseconds;
  const std::string status = BenchReadFile(task + "/status");
  sample.switches = BenchStatusValue(status, "voluntary_ctxt_switches") +
                    BenchStatusValue(status, "nonvoluntary_ctxt_switches");
  return sample;
}

// The costs of one pass, counted from its first progress report (the
// simulation thread is made and paused) to its last (paused at the end).
class BenchPassCounters {
 public:
  void Begin() {
    // A pass that has run no minute yet reports 0 again: it began at the first.
    if (m_begun) return;
    m_begun = true;
    m_main = BenchThreadID();
    m_mainWaits = MainVoluntarySwitches();
    const long tracepoint = BenchSyscallTracepoint();
    for (const pid_t thread : BenchThreads()) {
      m_start[thread] = BenchSampleThread(thread);
      const int counter = BenchOpenSyscallCounter(thread, tracepoint);
      if (counter >= 0) m_counters.push_back(counter);
      else m_syscallsCounted = false;
    }
  }

  void End() {
    wakeUps = MainVoluntarySwitches() - m_mainWaits;
    // The thread that did the work is the one that used the most CPU.
    for (const auto& [thread, start] : m_start) {
      if (thread == m_main) continue;
      const BenchThreadSample end = BenchSampleThread(thread);
      if (end.cpuNanoseconds - start.cpuNanoseconds > workCpuNanoseconds) {
        workCpuNanoseconds = end.cpuNanoseconds - start.cpuNanoseconds;
        workSwitches = end.switches - start.switches;
      }
    }
    syscalls = m_syscallsCounted && !m_counters.empty() ? 0 : -1;
    for (const int counter : m_counters) {
      std::uint64_t count = 0;
      if (syscalls >= 0 && ::read(counter, &count, sizeof count) == sizeof count)
        syscalls += static_cast<std::int64_t>(count);
      ::close(counter);
    }
    m_counters.clear();
  }

  std::int64_t workCpuNanoseconds = 0;
  std::int64_t workSwitches = 0;
  std::int64_t syscalls = -1;
  std::int64_t wakeUps = 0;

 private:
  static std::int64_t MainVoluntarySwitches() {
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return usage.ru_nvcsw;
  }

  bool m_begun = false;
  pid_t m_main = 0;
  std::int64_t m_mainWaits = 0;
  std::map<pid_t, BenchThreadSample> m_start;
  std::vector<int> m_counters;
  bool m_syscallsCounted = true;
};

// The names of the units of a tree that stand on the map at the start: a
// reinforcement gets no order before it arrives.
void BenchCollectUnits(const ContentJson& unit, std::vector<std::string>& names) {
  if (unit.Has("arrives")) return;
  names.push_back(unit.String("name"));
  if (unit.Has("subordinates"))
    for (const ContentJson& child : unit.Objects("subordinates", 1, 10000)) BenchCollectUnits(child, names);
}

// The readable scenario the size was built from: the sample's own, or the
// scaled copy of it the build wrote (each side's head there leads the
// copies of the sample's whole tree).
std::filesystem::path BenchScenarioSource(int copies) {
  if (copies == 1) return kSampleSource / "scenario.json";
  return std::filesystem::path(TARVEX_SCALED_SOURCES) / ("sample-" + std::to_string(copies) + "x") / "scenario.json";
}

// The human side's units with the copies set out: the head once (counted
// with the first copy), every other unit once per copy, copy k named
// "<name> #k".
struct BenchHumanUnit {
  std::string name;
  std::int32_t copy = 1;
};

std::vector<BenchHumanUnit> BenchHumanUnits(int copies) {
  const ContentJson scenario = ContentJson::Load(BenchScenarioSource(copies));
  std::vector<BenchHumanUnit> units;
  for (const ContentJson& side : scenario.Objects("sides", 2, 2)) {
    if (side.String("player") != "human") continue;
    const ContentJson head = side.Object("units");
    units.push_back({head.String("name"), 1});
    std::vector<std::string> first;
    for (const ContentJson& child : head.Objects("subordinates", 1, 10000)) BenchCollectUnits(child, first);
    for (int copy = 1; copy <= copies; ++copy)
      for (const std::string& name : first)
        units.push_back({copy == 1 ? name : name + " #" + std::to_string(copy), copy});
  }
  return units;
}

// Every unit moves along one of the sample plan's routes, in turn, shifted
// onto its copy's own ground.
HeadlessPlan BenchPlanForAll(int copies) {
  const HeadlessPlan sample = HeadlessPlan::Load(kSampleSource / "plan.json");
  std::vector<FPPoint<std::int32_t>> shifts;
  for (int copy = 1; copy <= copies; ++copy) shifts.push_back(BenchCopyShift(copies, copy));
  std::string text = "{ \"orders\": [";
  const std::vector<BenchHumanUnit> units = BenchHumanUnits(copies);
  for (std::size_t i = 0; i < units.size(); ++i) {
    const HeadlessPlan::Order& route = sample.GetOrders()[i % sample.GetOrders().size()];
    const FPPoint<std::int32_t> shift = shifts[static_cast<std::size_t>(units[i].copy - 1)];
    text.append(i == 0 ? "" : ",").append("{ \"unit\": \"").append(units[i].name);
    text.append("\", \"task\": \"Move\", \"waypoints\": [");
    for (std::size_t w = 0; w < route.waypoints.size(); ++w) {
      text.append(w == 0 ? "[" : ",[").append(std::to_string(route.waypoints[w].x + shift.x));
      text.append(",").append(std::to_string(route.waypoints[w].y + shift.y)).append("]");
    }
    text += "] }";
  }
  text += "] }";
  return HeadlessPlan::Parse(text, "bench plan");
}

void BM_SampleDayAtScale(benchmark::State& state) {
  const int copies = static_cast<int>(state.range(0));
  const std::filesystem::path scenario = BenchSampleScenario(kContentRoot, copies);
  const std::filesystem::path folder = BenchPrepareRun(kContentRoot, "sim-bench-headless");

  HeadlessGame::Settings settings;
  settings.scenario = scenario;
  settings.recording = folder / "bench.tvr";
  settings.minutes = BenchGameMinutes();
  settings.plan = BenchPlanForAll(copies);
  const std::int64_t units = BenchCountUnits(scenario);
  const bool peakReset = BenchResetPeakMemory();

  // Per pass (play, replay): the counters and the summary's pass of the run
  // that used the least CPU.
  BenchPassCounters passes[2];
  HeadlessGame::Pass kept[2];
  HeadlessGame::Summary summary;
  const int repeats = BenchRepeats();
  for (auto _ : state) {
    for (int run = 0; run < repeats; ++run) {
      BenchPassCounters counted[2];
      HeadlessGame game;
      game.SetProgressSink([&counted](const HeadlessGame::Progress& progress) {
        BenchPassCounters& pass = counted[progress.replay ? 1 : 0];
        if (progress.minutesRun == 0 && !progress.finished) pass.Begin();
        if (progress.finished) pass.End();
      });
      summary = HeadlessGame::Summary();
      if (!game.PlayAndReplay(settings, summary) || !summary.replayMatched) {
        state.SkipWithError(summary.error.empty() ? "the replay did not match" : summary.error.c_str());
        break;
      }
      const HeadlessGame::Pass* ran[2] = {&summary.live, &summary.replay};
      for (int i = 0; i < 2; ++i) {
        if (run == 0 || counted[i].workCpuNanoseconds < passes[i].workCpuNanoseconds) {
          passes[i] = counted[i];
          kept[i] = *ran[i];
        }
      }
    }
  }
  const HeadlessGame::Pass* runs[2] = {&kept[0], &kept[1]};
  const char* names[2] = {"play_", "replay_"};
  double speeds[2] = {0.0, 0.0};
  double cpuSpeeds[2] = {0.0, 0.0};
  for (int i = 0; i < 2; ++i) {
    const double minutes = static_cast<double>(runs[i]->minutesRun);
    if (minutes <= 0.0 || runs[i]->wallSeconds <= 0.0) continue;
    const std::string name = names[i];
    speeds[i] = minutes / runs[i]->wallSeconds;
    if (passes[i].workCpuNanoseconds > 0)
      cpuSpeeds[i] = minutes / (static_cast<double>(passes[i].workCpuNanoseconds) / 1e9);
    state.counters[name + "min_per_s"] = speeds[i];
    state.counters[name + "cpu_us_per_unit_min"] =
        static_cast<double>(passes[i].workCpuNanoseconds) / 1000.0 / (minutes * static_cast<double>(units));
    state.counters[name + "switches_per_min"] = static_cast<double>(passes[i].workSwitches) / minutes;
    state.counters[name + "syscalls_per_min"] =
        passes[i].syscalls < 0 ? -1.0 : static_cast<double>(passes[i].syscalls) / minutes;
    state.counters[name + "wakeups_per_min"] = static_cast<double>(passes[i].wakeUps) / minutes;
  }
  // System calls reading the recording, per game minute replayed.
  if (kept[1].minutesRun > 0)
    state.counters["replay_reads_per_min"] =
        static_cast<double>(kept[1].recordingReads) / static_cast<double>(kept[1].minutesRun);
  state.counters["runs"] = repeats;
  state.counters["replay_over_play"] = cpuSpeeds[0] > 0.0 ? cpuSpeeds[1] / cpuSpeeds[0] : 0.0;
  state.counters["replay_over_play_wall"] = speeds[0] > 0.0 ? speeds[1] / speeds[0] : 0.0;
  state.counters["units"] = static_cast<double>(units);
  state.counters["peak_MB"] = BenchPeakMegabytes(peakReset);

  FPContentFolders::SetContentRoot({});
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
}
BENCHMARK(BM_SampleDayAtScale)
    ->Arg(1)
    ->Arg(4)
    ->Arg(16)
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime()
    ->MeasureProcessCPUTime();

}  // namespace
