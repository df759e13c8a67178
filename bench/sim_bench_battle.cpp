// The sample battle (content/sample/battle.json: the guns shell the far
// bank, the assault crosses the river by the bridge and the ford, air strikes
// are called on the enemy armour; the other side's headquarters plan the
// defence of the bridge, the ford and the ridge from the scenario's
// objectives, and both sides' staffs pass their orders down the chain)
// played headless for a game day on one core, recorded and replayed with
// every tick verified; then the same battle with every unit of the scenario
// set out 2, 4, 8 and 16 times (Scenarios/Sample-2x.tvs .. Sample-16x.tvs of
// the built content: each copy on its own tile of the map with its own
// objectives' tasks, the battle's orders and strikes given to each copy's
// own units). The copies never meet, so a game of N copies is
// N battles side by side: what it costs per unit beyond the battle's own is
// what grows faster than the units.
//
// Counters, for the live game ("play_") and the replay ("replay_"):
//   min_per_s        game minutes per wall second
//   seconds          wall seconds of the pass
// and sim_us_per_unit_minute (the simulation thread's own processor time
// per unit and game minute of the play: the scale's measure, which the
// machine's other work does not inflate), per_unit_over_1x (that figure
// over the battle's own: goals at most 1.1 at 4x and 1.3 at 16x),
// ticks_per_minute, replay_over_play (the replay's thread time over the
// play's: goal at most 1.2), over_1x (this size's play wall time over the
// battle's own), units, events, peak_MB (the peak resident memory of this
// size's run alone), checksum_percent (the share of the play's time the
// checksum after every tick took: goal under 5 % at every size) and
// checksum_us_per_unit_minute, with the final checksum (speed work must
// leave the battle's as it is).
//
// Each size then prints where the play's time went: every event type's
// runs, their time, share of the pass and cost per run beside the battle's
// own cost per run (an event whose runs grow dearer with the copies shows
// at once: goal at most 1.5 at 16x for the receiving of orders and the
// arrival of reinforcements), each minute's step (every unit's upkeep, the
// sides' step), each tick's checksum and the rest of its recording, and the
// rest; then the staffs' planning events on lines of their own (orders
// received, the top headquarters' revisions, reassessments, missions
// completed and given up), run or not. The last size ends with the whole series side by side, and with its
// recording replayed again by a fresh process (this program started anew):
// the replay in the process that played compared with it (goal at most 1.05).
// Goal of the battle itself: at least 200 game minutes per second.
#include <benchmark/benchmark.h>

#include "BenchHeadlessRun.h"
#include "content/ContentJson.h"
#include "events/ScenEventRunner.h"
#include "forces/ScenRealForce.h"
#include "foundation/FPContentFolders.h"
#include "headless/HeadlessGame.h"
#include "headless/HeadlessPlan.h"
#include "net/GNSinglePlayerGameLink.h"
#include "pod/CPodDatabase.h"
#include "scenario/ScenPodDatabase.h"

#include <fcntl.h>
#include <sched.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <utility>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

const std::filesystem::path kBattleContentRoot = TARVEX_CONTENT_ROOT;
const std::filesystem::path kBattleSampleSource = TARVEX_SAMPLE_SOURCE;
constexpr std::int32_t kBattleGameMinutes = 24 * 60;
constexpr double kBattleGoalMinutesPerSecond = 200.0;
constexpr double kBattleGoalScaledOverOne = 5.0;
constexpr double kBattleGoalReplayOverPlay = 1.2;
constexpr double kBattleGoalChecksumPercent = 5.0;
constexpr int kBattleLargestCopies = 16;
// The simulation thread's time per unit-minute over the battle's own.
constexpr std::pair<int, double> kBattleGoalPerUnitOverOne[] = {{4, 1.1}, {16, 1.3}};
// Events that once grew dearer per run with every copy: each copy's arrivals
// and orders must cost what the battle's own do.
constexpr const char* kBattleEventsPerRunHeld[] = {"ScenReceiveOrdersEvent", "ScenReinforcementEvent"};
constexpr double kBattleGoalEventPerRun = 1.5;
// The events of the headquarters' staff work: orders received, the top
// headquarters' revisions, the units' reassessments, missions completed and
// given up.
constexpr const char* kBattlePlannerEvents[] = {"ScenReceiveOrdersEvent", "ScenReplanAllEvent",
                                                "ScenReassessTaskEvent", "ScenCompleteMissionEvent",
                                                "ScenAbandonMissionEvent"};
constexpr double kBattleGoalReplayOverFresh = 1.05;

// The play time of the battle at its own size, for the larger one's ratio.
double g_battlePlaySecondsAtOne = 0.0;

// The whole process on the core it runs on now: the game's thread and the
// one waiting for it share it, as on a machine of one core.
bool BattlePinToOneCore() {
  const int cpu = sched_getcpu();
  if (cpu < 0) return false;
  cpu_set_t set;
  CPU_ZERO(&set);
  CPU_SET(cpu, &set);
  return sched_setaffinity(0, sizeof set, &set) == 0;
}

std::string BattleCopyName(const std::string& name, int copy) {
  return copy == 1 ? name : name + " #" + std::to_string(copy);
}

// A plan of the battle given to each copy: every order to the copy's own
// unit, aimed at the copy's own enemy or along waypoints shifted onto its
// tile, and every strike on the copy's own target. The plan file's side
// stays.
HeadlessPlan BattlePlanForCopies(const std::string& file, int copies) {
  const ContentJson battle = ContentJson::Load(kBattleSampleSource / file);
  constexpr std::int32_t kLargest = 1000000;
  std::string orders;
  std::string strikes;
  for (int copy = 1; copy <= copies; ++copy) {
    const FPPoint<std::int32_t> shift = BenchCopyShift(copies, copy);
    for (const ContentJson& order : battle.Objects("orders", 1, HeadlessPlan::kMaxOrders)) {
      orders += orders.empty() ? "" : ",";
      orders += "{ \"unit\": \"" + BattleCopyName(order.String("unit"), copy) + "\", \"task\": \"" +
                order.String("task") + "\"";
      if (order.Has("after")) orders += ", \"after\": " + std::to_string(order.Int("after", 0, kLargest));
      if (order.Has("target")) {
        orders += ", \"target\": \"" + BattleCopyName(order.String("target"), copy) + "\"";
      } else {
        orders += ", \"waypoints\": [";
        const std::vector<FPPoint<std::int32_t>> points =
            order.Points("waypoints", 1, HeadlessPlan::kMaxWaypoints, kLargest, kLargest);
        for (std::size_t i = 0; i < points.size(); ++i)
          orders += (i == 0 ? "[" : ",[") + std::to_string(points[i].x + shift.x) + "," +
                    std::to_string(points[i].y + shift.y) + "]";
        orders += "]";
      }
      orders += " }";
    }
    if (battle.Has("strikes"))
      for (const ContentJson& strike : battle.Objects("strikes", 0, HeadlessPlan::kMaxStrikes))
        strikes += (strikes.empty() ? "" : ",") + std::string("{ \"target\": \"") +
                   BattleCopyName(strike.String("target"), copy) + "\" }";
  }
  const std::string side = battle.Has("side") ? "\"side\": \"" + battle.String("side") + "\", " : "";
  return HeadlessPlan::Parse("{ " + side + "\"orders\": [" + orders + "]" +
                                 (strikes.empty() ? "" : ", \"strikes\": [" + strikes + "]") + " }",
                             file + " for " + std::to_string(copies) + " copies");
}

// What one size of the series measured, for the sizes after it.
struct BattleScaleRow
{
    int copies = 0;
    std::int64_t units = 0;
    double simUsPerUnitMinute = 0.0;
    double ticksPerMinute = 0.0;
    double checksumPercent = 0.0;
    double replayOverPlay = 0.0;
    double peakMB = 0.0;
    // Microseconds per run of each event type and step, by name.
    std::map<std::string, double> usPerRun;
};
std::vector<BattleScaleRow> g_battleScale;

const BattleScaleRow* BattleScaleRowOf(int copies)
{
    for (const BattleScaleRow& row : g_battleScale)
        if (row.copies == copies)
            return &row;
    return nullptr;
}

// The simulation thread's processor time of a pass, in seconds.
double BattleThreadSeconds(const ScenEventTimes& times)
{
    return static_cast<double>(times.GetNanoseconds(ScenEventTimes::kThreadCpuKey)) / 1e9;
}

// Every event type of the pass, costliest first (then by name), with its
// share of the pass's wall time, its cost per run and that cost over the
// battle's own at 1x, and what the events leave to the rest. Returns each
// type's cost per run.
std::map<std::string, double> BattlePrintWhereTheTimeGoes(int copies, const ScenEventTimes& times,
                                                           double passSeconds)
{
    struct Row
    {
        std::string name;
        std::int64_t count;
        std::int64_t nanoseconds;
    };
    std::vector<Row> rows;
    std::int64_t total = 0;
    for (const auto& [classID, entry] : times.byClass) {
        if (classID == ScenEventTimes::kThreadCpuKey)
            continue;
        rows.push_back({entry.name, entry.count, entry.nanoseconds});
        total += entry.nanoseconds;
    }
    std::sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) {
        return a.nanoseconds != b.nanoseconds ? a.nanoseconds > b.nanoseconds : a.name < b.name;
    });
    const BattleScaleRow* one = BattleScaleRowOf(1);
    const double pass = passSeconds > 0.0 ? passSeconds * 1e9 : 1.0;
    std::map<std::string, double> usPerRun;
    std::printf("\nWhere the play's time goes, the battle at %dx (%.2f s):\n", copies, passSeconds);
    std::printf("  %-44s %10s %10s %7s %12s %10s\n", "event type", "runs", "ms", "share", "us per run",
                "run vs 1x");
    for (const Row& row : rows) {
        const double perRun =
            row.count > 0 ? static_cast<double>(row.nanoseconds) / 1e3 / static_cast<double>(row.count) : 0.0;
        usPerRun[row.name] = perRun;
        char against[32] = "";
        if (one != nullptr) {
            const auto found = one->usPerRun.find(row.name);
            if (found != one->usPerRun.end() && found->second > 0.0)
                std::snprintf(against, sizeof against, "%.2f", perRun / found->second);
        }
        std::printf("  %-44s %10lld %10.1f %6.1f%% %12.2f %10s\n", row.name.c_str(),
                    static_cast<long long>(row.count), static_cast<double>(row.nanoseconds) / 1e6,
                    100.0 * static_cast<double>(row.nanoseconds) / pass, perRun, against);
    }
    std::printf("  %-44s %10s %10.1f %6.1f%%\n", "the rest (orders, waiting, progress)", "",
                (pass - static_cast<double>(total)) / 1e6, 100.0 * (pass - static_cast<double>(total)) / pass);
    // The headquarters' staff work on lines of their own, run or not: what
    // both sides' planning costs beside the battle it plans.
    std::printf("  of which the staffs' planning:\n");
    std::int64_t planning = 0;
    for (const char* name : kBattlePlannerEvents) {
        const auto found = std::find_if(rows.begin(), rows.end(), [name](const Row& row) { return row.name == name; });
        const std::int64_t count = found != rows.end() ? found->count : 0;
        const std::int64_t nanoseconds = found != rows.end() ? found->nanoseconds : 0;
        planning += nanoseconds;
        std::printf("    %-42s %10lld %10.1f %6.1f%% %12.2f\n", name, static_cast<long long>(count),
                    static_cast<double>(nanoseconds) / 1e6, 100.0 * static_cast<double>(nanoseconds) / pass,
                    count > 0 ? static_cast<double>(nanoseconds) / 1e3 / static_cast<double>(count) : 0.0);
    }
    std::printf("    %-42s %10s %10.1f %6.1f%%\n", "all of the staffs' events", "", static_cast<double>(planning) / 1e6,
                100.0 * static_cast<double>(planning) / pass);
    std::fflush(stdout);
    return usPerRun;
}

// The series side by side, with its goals, once its last size has run.
void BattlePrintScaleSeries()
{
    const BattleScaleRow* one = BattleScaleRowOf(1);
    if (one == nullptr || one->simUsPerUnitMinute <= 0.0)
        return;
    std::printf("The battle's scale series (simulation thread only):\n");
    std::printf("  %-8s %7s %14s %9s %10s %10s %9s %9s\n", "copies", "units", "us/unit-min", "vs 1x", "ticks/min",
                "checksum", "replay", "peak MB");
    for (const BattleScaleRow& row : g_battleScale)
        std::printf("  %-8d %7lld %14.2f %9.2f %10.1f %9.2f%% %9.2f %9.1f\n", row.copies,
                    static_cast<long long>(row.units), row.simUsPerUnitMinute,
                    row.simUsPerUnitMinute / one->simUsPerUnitMinute, row.ticksPerMinute, row.checksumPercent,
                    row.replayOverPlay, row.peakMB);
    for (const auto& [copies, goal] : kBattleGoalPerUnitOverOne)
        if (const BattleScaleRow* row = BattleScaleRowOf(copies))
            std::printf("  goal: %dx within %.2f of 1x per unit-minute: %.2f (%s)\n", copies, goal,
                        row->simUsPerUnitMinute / one->simUsPerUnitMinute,
                        row->simUsPerUnitMinute / one->simUsPerUnitMinute <= goal ? "met" : "NOT MET");
    const BattleScaleRow* last = g_battleScale.empty() ? nullptr : &g_battleScale.back();
    if (last != nullptr && last->copies > 1)
        for (const char* name : kBattleEventsPerRunHeld) {
            const auto at = last->usPerRun.find(name);
            const auto base = one->usPerRun.find(name);
            if (at == last->usPerRun.end() || base == one->usPerRun.end() || base->second <= 0.0)
                continue;
            const double ratio = at->second / base->second;
            std::printf("  goal: %s per run at %dx within %.1f of 1x: %.2f (%s)\n", name, last->copies,
                        kBattleGoalEventPerRun, ratio, ratio <= kBattleGoalEventPerRun ? "met" : "NOT MET");
        }
    std::printf("\n");
    std::fflush(stdout);
}

// The fresh process's side: this program started again with the recording
// named in its environment replays it alone and writes its simulation
// thread's processor time (nanoseconds) to the file named beside it.
constexpr const char* kFreshReplayRecording = "TARVEX_BENCH_FRESH_REPLAY";
constexpr const char* kFreshReplayResult = "TARVEX_BENCH_FRESH_REPLAY_RESULT";

void BM_SampleBattleFreshReplay(benchmark::State& state)
{
    const char* recording = std::getenv(kFreshReplayRecording);
    const char* result = std::getenv(kFreshReplayResult);
    if (recording == nullptr || result == nullptr) {
        state.SkipWithError("only run by the battle's own benchmark");
        return;
    }
    const std::filesystem::path folder = BenchPrepareRun(kBattleContentRoot, "sim-bench-battle-fresh");
    HeadlessGame::Settings settings;
    settings.recording = recording;
    ScenEventTimes times;
    HeadlessGame::Summary summary;
    for (auto _ : state) {
        HeadlessGame game;
        game.SetEventTimes(nullptr, &times);
        if (!game.Replay(settings, summary) || !summary.replayMatched)
            state.SkipWithError(summary.error.empty() ? "the replay did not match" : summary.error.c_str());
    }
    std::ofstream(result) << times.GetNanoseconds(ScenEventTimes::kThreadCpuKey) << "\n";
    FPContentFolders::SetContentRoot({});
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}

// Registered only in the process started for it.
const bool g_freshReplayRegistered = [] {
    if (std::getenv(kFreshReplayRecording) != nullptr)
        benchmark::RegisterBenchmark("BM_SampleBattleFreshReplay", BM_SampleBattleFreshReplay)
            ->Iterations(1)
            ->Unit(benchmark::kSecond);
    return true;
}();

// The recording replayed by this program started anew on the same core: its
// simulation thread's seconds, or a negative figure when it failed.
double BattleFreshReplaySeconds(const std::filesystem::path& recording, const std::filesystem::path& folder)
{
    const std::filesystem::path result = folder / "fresh-replay.txt";
    const std::string recordingVariable = std::string(kFreshReplayRecording) + "=" + recording.string();
    const std::string resultVariable = std::string(kFreshReplayResult) + "=" + result.string();
    std::vector<std::string> environment{recordingVariable, resultVariable};
    for (char** entry = environ; *entry != nullptr; ++entry)
        if (std::strncmp(*entry, "TARVEX_BENCH_FRESH_REPLAY", 25) != 0)
            environment.emplace_back(*entry);
    std::vector<char*> envp;
    for (std::string& entry : environment)
        envp.push_back(entry.data());
    envp.push_back(nullptr);
    std::string program = "/proc/self/exe";
    // Its name carries the iteration count after it.
    std::string filter = "--benchmark_filter=^BM_SampleBattleFreshReplay";
    char* argv[] = {program.data(), filter.data(), nullptr};
    // Its own report would only repeat what this one prints.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t child = 0;
    const int spawned = posix_spawn(&child, program.c_str(), &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return -1.0;
    int status = 0;
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return -1.0;
    std::ifstream in(result);
    long long nanoseconds = -1;
    if (!(in >> nanoseconds) || nanoseconds <= 0)
        return -1.0;
    return static_cast<double>(nanoseconds) / 1e9;
}

void BM_SampleBattleDay(benchmark::State& state)
{
    const int copies = static_cast<int>(state.range(0));
    const std::filesystem::path scenario = BenchSampleScenario(kBattleContentRoot, copies);
    const std::filesystem::path folder = BenchPrepareRun(kBattleContentRoot, "sim-bench-battle");
    const bool oneCore = BattlePinToOneCore();

    HeadlessGame::Settings settings;
    settings.scenario = scenario;
    settings.recording = folder / "battle.tvr";
    settings.minutes = kBattleGameMinutes;
    settings.plan = BattlePlanForCopies("battle.json", copies);
    const std::int64_t units = BenchCountUnits(scenario);
    const bool peakReset = BenchResetPeakMemory();

    HeadlessGame::Summary summary;
    ScenEventTimes playTimes;
    ScenEventTimes replayTimes;
    for (auto _ : state) {
        playTimes = ScenEventTimes();
        replayTimes = ScenEventTimes();
        HeadlessGame game;
        game.SetEventTimes(&playTimes, &replayTimes);
        summary = HeadlessGame::Summary();
        if (!game.PlayAndReplay(settings, summary) || !summary.replayMatched) {
            state.SkipWithError(summary.error.empty() ? "the replay did not match" : summary.error.c_str());
            break;
        }
    }
    const double peakMB = BenchPeakMegabytes(peakReset);
    const double play = summary.live.wallSeconds;
    const double replay = summary.replay.wallSeconds;
    const double playThread = BattleThreadSeconds(playTimes);
    const double replayThread = BattleThreadSeconds(replayTimes);
    if (play > 0.0 && replay > 0.0) {
        state.counters["play_min_per_s"] = static_cast<double>(summary.live.minutesRun) / play;
        state.counters["replay_min_per_s"] = static_cast<double>(summary.replay.minutesRun) / replay;
        state.counters["play_seconds"] = play;
        state.counters["replay_seconds"] = replay;
        const double replayOverPlay = playThread > 0.0 ? replayThread / playThread : replay / play;
        state.counters["replay_over_play"] = replayOverPlay;
        if (copies == 1)
            g_battlePlaySecondsAtOne = play;
        if (copies > 1 && g_battlePlaySecondsAtOne > 0.0)
            state.counters["over_1x"] = play / g_battlePlaySecondsAtOne;
        const std::map<std::string, double> usPerRun = BattlePrintWhereTheTimeGoes(copies, playTimes, play);
        const double checksumSeconds =
            static_cast<double>(playTimes.GetNanoseconds(ScenEventTimes::kTickChecksumKey)) / 1e9;
        const double unitMinutes = static_cast<double>(units) * static_cast<double>(summary.live.minutesRun);
        const double checksumPercent = 100.0 * checksumSeconds / play;
        const double checksumPerUnitMinute = unitMinutes > 0.0 ? checksumSeconds * 1e6 / unitMinutes : 0.0;
        const double simPerUnitMinute = unitMinutes > 0.0 ? playThread * 1e6 / unitMinutes : 0.0;
        const double ticksPerMinute =
            summary.live.minutesRun > 0
                ? static_cast<double>(summary.live.ticksRun) / static_cast<double>(summary.live.minutesRun)
                : 0.0;
        state.counters["checksum_percent"] = checksumPercent;
        state.counters["checksum_us_per_unit_minute"] = checksumPerUnitMinute;
        state.counters["sim_us_per_unit_minute"] = simPerUnitMinute;
        state.counters["ticks_per_minute"] = ticksPerMinute;
        g_battleScale.push_back(
            {copies, units, simPerUnitMinute, ticksPerMinute, checksumPercent, replayOverPlay, peakMB, usPerRun});
        const BattleScaleRow* one = BattleScaleRowOf(1);
        if (copies > 1 && one != nullptr && one->simUsPerUnitMinute > 0.0)
            state.counters["per_unit_over_1x"] = simPerUnitMinute / one->simUsPerUnitMinute;
        std::printf("  the simulation thread: %.2f s of play, %.2f s of replay, %.2f us per unit and game minute, "
                    "%.1f ticks per game minute\n",
                    playThread, replayThread, simPerUnitMinute, ticksPerMinute);
        std::printf("  the checksum after every tick: %.2f%% of the play's time (goal under %.0f%%), %.3f us per unit "
                    "and game minute; final checksum %08x\n",
                    checksumPercent, kBattleGoalChecksumPercent, checksumPerUnitMinute,
                    static_cast<unsigned>(summary.live.finalChecksum));
        std::printf("  goals: %.0f game minutes per second%s (goal at least %.0f at 1x), replay %.2f of the play's "
                    "thread time (goal at most %.1f)",
                    static_cast<double>(summary.live.minutesRun) / play, oneCore ? " on one core" : "",
                    kBattleGoalMinutesPerSecond, replayOverPlay, kBattleGoalReplayOverPlay);
        if (copies > 1 && g_battlePlaySecondsAtOne > 0.0)
            std::printf(", %.2f times the 1x battle's time (goal at most %.1f)", play / g_battlePlaySecondsAtOne,
                        kBattleGoalScaledOverOne);
        std::printf("\n");
        if (copies == kBattleLargestCopies) {
            const double fresh = BattleFreshReplaySeconds(settings.recording, folder);
            if (fresh > 0.0 && replayThread > 0.0) {
                state.counters["replay_over_fresh_replay"] = replayThread / fresh;
                std::printf("  the same recording replayed by a fresh process: %.2f s of its simulation thread; the "
                            "replay after the play took %.2f times that (goal at most %.2f)\n",
                            fresh, replayThread / fresh, kBattleGoalReplayOverFresh);
            } else {
                std::printf("  the fresh process's replay failed\n");
            }
        }
        std::printf("\n");
        std::fflush(stdout);
        if (copies == kBattleLargestCopies)
            BattlePrintScaleSeries();
    }
    state.counters["units"] = static_cast<double>(units);
    state.counters["events"] = static_cast<double>(summary.live.eventsRun);
    state.counters["peak_MB"] = peakMB;

    FPContentFolders::SetContentRoot({});
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}
BENCHMARK(BM_SampleBattleDay)
    ->Arg(1)
    ->Arg(2)
    ->Arg(4)
    ->Arg(8)
    ->Arg(kBattleLargestCopies)
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

}  // namespace
