// One game minute of the unit task cycle's upkeep for every unit on the map:
// the look round for the enemy the side knows (the threat assessment with its
// draws, sight chances and belief checks), the marks on the influence maps,
// the turn to an achieved task's facing and the unit's own minute. The cycle
// runs after every task event, and its look round walks the known enemies of
// the unit's side, so its cost grows with units times known enemies.
// Beside it, in the same program, the plain baseline: for every unit, the
// distance to each enemy its side knows and one line-of-sight query for each
// of those within 3000 m, and nothing else.
// Played on the sample (copies 1) and its scaled copy four times over, each
// side knowing every enemy unit on the map where it stands. Every unit holds
// a task: its own, or a Defend where it stands.
// Counter times_baseline: the upkeep's minute over the baseline's; goal: at
// most 3 on the four-times copy. Counters units, known (enemies known per
// unit's side, summed over units), sight_lines (baseline queries per
// minute).
#include <benchmark/benchmark.h>

#include "BenchSampleCopy.h"

#include "app/ScenarioDocument.h"
#include "forcegroups/ScenForceGroup.h"
#include "forces/ScenForceTypes.h"
#include "forces/ScenRealForce.h"
#include "foundation/FPContentFolders.h"
#include "intel/ScenIntelEnemyForce.h"
#include "planning/ScenPlanScheduling.h"
#include "pod/CPodObjectIterator.h"
#include "scenario/ScenPodDatabase.h"
#include "scenario/ScenScenario.h"
#include "scenario/ScenSide.h"
#include "tasks/ScenTask.h"
#include "tasks/TaskEnumerations.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace
{
using Clock = std::chrono::steady_clock;

// How far the baseline looks along a line of sight: the contact distance of
// the look round.
constexpr std::int32_t kUpkeepBenchSightReach = 3000;

// The sample (or a scaled copy) open for play, each side knowing every enemy
// unit on the map, and every unit on the map with a task.
class UpkeepBenchSample
{
public:
    explicit UpkeepBenchSample(int copies)
    {
        m_folder = std::filesystem::temp_directory_path() /
                   ("sim-bench-upkeep-" + std::to_string(copies) + "-" + std::to_string(::getpid()));
        const std::filesystem::path copy = bench_sample::PrepareSampleCopy(m_folder, copies);
        m_document = std::make_unique<ScenarioDocument>(ScenarioDocument::Kind::Game);
        m_document->OpenForPlay(copy);
        scenario = m_document->GetScenario();
        if (scenario == nullptr)
            return;
        ScenPodDatabase& database = m_document->GetScenarioDatabase();
        for (CPodObjectIterator<ScenRealForce> it(&database); !it.AtEnd(); it.Next())
            if (ScenRealForce* force = it.Current(); force != nullptr && force->GetSide() != nullptr && force->IsOnMap())
                units.push_back(force);
        const FPDateTime now = scenario->GetCurrentTime();
        // Each side knows each enemy unit where it stands.
        std::vector<ScenSide*> sides;
        for (ScenRealForce* unit : units)
            if (std::find(sides.begin(), sides.end(), unit->GetSide()) == sides.end())
                sides.push_back(unit->GetSide());
        for (ScenSide* side : sides) {
            for (ScenRealForce* enemy : units) {
                if (enemy->GetSide() == side)
                    continue;
                auto* picture = Add<ScenIntelEnemyForce>(database);
                picture->SetRealForce(enemy);
                picture->SetOwnerSide(side);
                picture->SetStatus(kScenForceOnMap);
                picture->SetLocation(enemy->GetLocation());
                picture->SetEstab(enemy->GetEstab());
                picture->SetPersonnel(enemy->GetPersonnel());
                picture->SetLastSeenTime(now);
                side->GetKnownEnemies().emplace_back(picture);
            }
        }
        for (ScenRealForce* unit : units) {
            ScenTask* task = unit->GetTask();
            if (task == nullptr) {
                task = Add<ScenTask>(database);
                task->SetType(TaskType::kDefend);
                task->SetForce(unit);
                task->SetLocation(unit->GetLocation());
                task->SetStart(now);
                task->SetEnd(scenario->GetEndTime());
                task->SetStatus(TaskStatus::kCurrent);
                auto* group = Add<ScenForceGroup>(database);
                group->SetRootForce(unit);
                task->SetForceGroup(group);
            }
            tasks.push_back(task);
        }
    }
    ~UpkeepBenchSample()
    {
        m_document.reset();
        FPContentFolders::SetContentRoot({});
        std::error_code ignored;
        std::filesystem::remove_all(m_folder, ignored);
    }

    template <class T>
    static T* Add(ScenPodDatabase& database)
    {
        auto* object = new T();
        database.AddObject(object);
        return object;
    }

    ScenScenario* scenario = nullptr;
    std::vector<ScenRealForce*> units;
    std::vector<ScenTask*> tasks;

private:
    std::filesystem::path m_folder;
    std::unique_ptr<ScenarioDocument> m_document;
};

// The plain pass: every unit measures its way to each enemy its side knows
// and looks along the line to those near enough.
std::int64_t UpkeepBenchBaseline(const std::vector<ScenRealForce*>& units, std::int64_t& lines)
{
    std::int64_t seen = 0;
    for (ScenRealForce* unit : units) {
        const FPPoint<std::int32_t> here = unit->GetLocation();
        for (const CPodIDPtr<ScenIntelEnemyForce>& entry : unit->GetSide()->GetKnownEnemies()) {
            const ScenIntelEnemyForce* picture = entry.Get();
            const ScenRealForce* real = picture != nullptr ? picture->GetRealForce() : nullptr;
            if (real == nullptr || here.DistanceTo(picture->GetLocation()) > kUpkeepBenchSightReach)
                continue;
            seen += unit->RollCanSeeUnit(*real) ? 1 : 0;
            ++lines;
        }
    }
    return seen;
}

void BM_TaskUpkeepMinute(benchmark::State& state)
{
    const int copies = static_cast<int>(state.range(0));
    UpkeepBenchSample sample(copies);
    if (sample.scenario == nullptr || sample.units.empty()) {
        state.SkipWithError("the sample could not be opened for play");
        return;
    }
    Clock::duration upkeep{};
    Clock::duration baseline{};
    std::int64_t lines = 0;
    std::int64_t known = 0;
    for (ScenRealForce* unit : sample.units)
        known += static_cast<std::int64_t>(unit->GetSide()->GetKnownEnemies().size());
    for (auto _ : state) {
        // A new minute: every unit's upkeep is due once more.
        sample.scenario->SetCurrentTime(sample.scenario->GetCurrentTime() + FPDuration::FromMinutes(1));
        const auto start = Clock::now();
        for (std::size_t i = 0; i < sample.units.size(); ++i)
            benchmark::DoNotOptimize(sample.units[i]->GetPlanScheduling().RunTaskUpkeep(*sample.tasks[i]));
        upkeep += Clock::now() - start;

        const auto plain = Clock::now();
        benchmark::DoNotOptimize(UpkeepBenchBaseline(sample.units, lines));
        baseline += Clock::now() - plain;
    }
    const double iterations = static_cast<double>(std::max<std::int64_t>(1, state.iterations()));
    state.counters["units"] = static_cast<double>(sample.units.size());
    state.counters["known"] = static_cast<double>(known);
    state.counters["sight_lines"] = static_cast<double>(lines) / iterations;
    state.counters["times_baseline"] =
        static_cast<double>(upkeep.count()) / static_cast<double>(std::max<Clock::rep>(1, baseline.count()));
}
BENCHMARK(BM_TaskUpkeepMinute)->Arg(1)->Arg(4)->ArgNames({"copies"})->Unit(benchmark::kMillisecond);
} // namespace
