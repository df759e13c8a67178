// The sample battle (content/sample/battle.json: the guns shell the far
// bank, the assault crosses the river by the bridge and the ford, air strikes
// are called on the enemy armour; content/sample/computer-plan.json: the
// other side defends the far bank and holds its armour back) played headless
// for a game day on one core, recorded and replayed with every tick verified;
// then the same battle with every unit of the scenario set out four and
// sixteen times (Scenarios/Sample-4x.tvs and Sample-16x.tvs of the built
// content: each copy on its own tile of the map, both sides' orders and the
// strikes given to each copy's own units).
//
// Counters, for the live game ("play_") and the replay ("replay_"):
//   min_per_s        game minutes per wall second
//   seconds          wall seconds of the pass
// and replay_over_play (the replay's time over the play's: goal at most
// 1.2), over_1x (this size's play time over the battle's own: goal at most 5
// at four times the units), units, events, peak_MB (the peak resident
// memory of this size's run alone), checksum_percent (the share of the
// play's time the checksum after every tick took: goal under 5 %) and
// checksum_us_per_unit_minute (its time per unit and game minute, which
// holds at every size while the checksum grows with the units alone), with
// the final checksum (speed work must leave it as it is). Each
// size then prints where the play's time went: every event type's runs,
// their time and share of the pass, each minute's step (every unit's
// upkeep, the sides' step), each tick's checksum and the rest of its
// recording beside them, and the rest. Goal of the battle itself: at least
// 200 game minutes per second.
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

#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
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

// Every event type of the pass, costliest first (then by name), with its
// share of the pass's wall time, and what the events leave to the rest.
void BattlePrintWhereTheTimeGoes(int copies, const ScenEventTimes& times, double passSeconds) {
  struct Row {
    std::string name;
    std::int64_t count;
    std::int64_t nanoseconds;
  };
  std::vector<Row> rows;
  std::int64_t total = 0;
  for (const auto& [classID, entry] : times.byClass) {
    rows.push_back({entry.name, entry.count, entry.nanoseconds});
    total += entry.nanoseconds;
  }
  std::sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) {
    return a.nanoseconds != b.nanoseconds ? a.nanoseconds > b.nanoseconds : a.name < b.name;
  });
  const double pass = passSeconds > 0.0 ? passSeconds * 1e9 : 1.0;
  std::printf("\nWhere the play's time goes, the battle at %dx (%.2f s):\n", copies, passSeconds);
  std::printf("  %-40s %10s %10s %7s\n", "event type", "runs", "ms", "share");
  for (const Row& row : rows)
    std::printf("  %-44s %10lld %10.1f %6.1f%%\n", row.name.c_str(), static_cast<long long>(row.count),
                static_cast<double>(row.nanoseconds) / 1e6, 100.0 * static_cast<double>(row.nanoseconds) / pass);
  std::printf("  %-44s %10s %10.1f %6.1f%%\n", "the rest (orders, waiting, progress)", "",
              (pass - static_cast<double>(total)) / 1e6, 100.0 * (pass - static_cast<double>(total)) / pass);
  std::fflush(stdout);
}

void BM_SampleBattleDay(benchmark::State& state) {
  const int copies = static_cast<int>(state.range(0));
  const std::filesystem::path scenario = BenchSampleScenario(kBattleContentRoot, copies);
  const std::filesystem::path folder = BenchPrepareRun(kBattleContentRoot, "sim-bench-battle");
  const bool oneCore = BattlePinToOneCore();

  HeadlessGame::Settings settings;
  settings.scenario = scenario;
  settings.recording = folder / "battle.tvr";
  settings.minutes = kBattleGameMinutes;
  settings.plan = BattlePlanForCopies("battle.json", copies);
  settings.computerPlan = BattlePlanForCopies("computer-plan.json", copies);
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
  const double play = summary.live.wallSeconds;
  const double replay = summary.replay.wallSeconds;
  if (play > 0.0 && replay > 0.0) {
    state.counters["play_min_per_s"] = static_cast<double>(summary.live.minutesRun) / play;
    state.counters["replay_min_per_s"] = static_cast<double>(summary.replay.minutesRun) / replay;
    state.counters["play_seconds"] = play;
    state.counters["replay_seconds"] = replay;
    state.counters["replay_over_play"] = replay / play;
    if (copies == 1) g_battlePlaySecondsAtOne = play;
    if (copies > 1 && g_battlePlaySecondsAtOne > 0.0) state.counters["over_1x"] = play / g_battlePlaySecondsAtOne;
    BattlePrintWhereTheTimeGoes(copies, playTimes, play);
    const double checksumSeconds =
        static_cast<double>(playTimes.GetNanoseconds(ScenEventTimes::kTickChecksumKey)) / 1e9;
    const double unitMinutes = static_cast<double>(units) * static_cast<double>(summary.live.minutesRun);
    const double checksumPercent = 100.0 * checksumSeconds / play;
    const double checksumPerUnitMinute = unitMinutes > 0.0 ? checksumSeconds * 1e6 / unitMinutes : 0.0;
    state.counters["checksum_percent"] = checksumPercent;
    state.counters["checksum_us_per_unit_minute"] = checksumPerUnitMinute;
    std::printf("  the checksum after every tick: %.2f%% of the play's time (goal under %.0f%%), %.3f us per unit "
                "and game minute; final checksum %08x\n",
                checksumPercent, kBattleGoalChecksumPercent, checksumPerUnitMinute,
                static_cast<unsigned>(summary.live.finalChecksum));
    std::printf("  goals: %.0f game minutes per second%s (goal at least %.0f at 1x), replay %.2f of the play's time "
                "(goal at most %.1f)",
                static_cast<double>(summary.live.minutesRun) / play, oneCore ? " on one core" : "",
                kBattleGoalMinutesPerSecond, replay / play, kBattleGoalReplayOverPlay);
    if (copies > 1 && g_battlePlaySecondsAtOne > 0.0)
      std::printf(", %.2f times the 1x battle's time (goal at most %.1f)", play / g_battlePlaySecondsAtOne,
                  kBattleGoalScaledOverOne);
    std::printf("\n\n");
    std::fflush(stdout);
  }
  state.counters["units"] = static_cast<double>(units);
  state.counters["events"] = static_cast<double>(summary.live.eventsRun);
  state.counters["peak_MB"] = BenchPeakMegabytes(peakReset);

  FPContentFolders::SetContentRoot({});
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
}
BENCHMARK(BM_SampleBattleDay)->Arg(1)->Arg(4)->Arg(16)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace
