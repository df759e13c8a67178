// A headquarters sharing its forces among a mission's tasks on the sample
// map: one whole allocation of 48 forces (a regiment of eight battalions) to
// 8 Defend tasks, from seeding to deletion, set beside computing its 384
// suitabilities once (made, scored and sorted) in the same program. The
// rescoring after every move dominates a run.
// Counter times_suitabilities: the run over the baseline; goal: at most 15.
// Counter objects_left: what the store still holds after Delete; must be 0.
#include <benchmark/benchmark.h>

#include "BenchSampleGame.h"

#include "allocation/ScenAllocationStore.h"
#include "allocation/ScenForcesToTasksAllocation.h"
#include "estab/EstabForce.h"
#include "forcegroups/ScenForceGroup.h"
#include "forces/ScenForceTypes.h"
#include "forces/ScenRealForce.h"
#include "foundation/Random.h"
#include "pod/CPodDatabase.h"
#include "scenario/ScenPodDatabase.h"
#include "scenario/ScenScenario.h"
#include "scenario/ScenSide.h"
#include "tasks/ScenTask.h"
#include "tasks/TaskEnumerations.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace
{
using Clock = std::chrono::steady_clock;

constexpr std::int32_t kBattalions = 8;
// Counts the whole tree: 1 regiment, 8 battalions and 39 companies. Against 8 tasks that makes 48
// x 8 = 384 pairs to score.
constexpr std::int32_t kForces = 48;
constexpr std::int32_t kAllocationTasks = 8;

// The regiment and its tasks, added to the sample game once.
struct AllocationBenchSample
{
    AllocationBenchSample() : game("tarvex-bench-allocation")
    {
        CPodDatabase& database = game.document->GetScenarioDatabase();
        side = game.FirstSide();
        // The establishments of the sample's own units: an HQ and a company.
        EstabForce* hqEstab = nullptr;
        EstabForce* companyEstab = nullptr;
        // Keeps the first match of each kind in index order. The battalion-sized HQ establishment
        // serves both the regiment and its battalions; if no unit matches, the pointer stays null
        // and the units are made without one.
        for (const auto& [objectID, entry] : database.GetClassIndex(ScenRealForce::GetStaticClassID())) {
            auto* unit = dynamic_cast<ScenRealForce*>(database.GetObject(ScenRealForce::GetStaticClassID(), objectID));
            const EstabForce* estab = unit != nullptr ? unit->GetEstab() : nullptr;
            if (estab == nullptr)
                continue;
            if (hqEstab == nullptr && estab->GetRole() == kEstabRoleHQ && estab->GetSize() == kEstabSizeBattalion)
                hqEstab = unit->GetEstab();
            if (companyEstab == nullptr && estab->GetRole() == kEstabRoleLine)
                companyEstab = unit->GetEstab();
        }
        // Makes one unit on the map. It enters the database before anything is set on it, and the
        // link to a superior is made from both ends, so the tree can be walked up or down. A null
        // establishment gives a strength of 100.
        const auto add = [&](EstabForce* estab, FPPoint<std::int32_t> at, ScenRealForce* superior) {
            auto* unit = new ScenRealForce();
            database.AddObject(unit);
            unit->SetEstab(estab);
            unit->SetPersonnel(estab != nullptr ? estab->GetFullStrength() : 100);
            unit->SetStatus(kScenForceOnMap);
            unit->SetLocation(at);
            if (superior != nullptr) {
                superior->AddSubordinate(unit);
                unit->SetSuperior(superior);
            }
            return unit;
        };
        // The west bank, battalions in a row north to south, companies round them.
        ScenRealForce* regiment = add(hqEstab, {1500, 4000}, nullptr);
        std::vector<ScenRealForce*> battalions;
        for (std::int32_t b = 0; b < kBattalions; ++b)
            battalions.push_back(add(hqEstab, {2500, 600 + 900 * b}, regiment));
        // Deals out 48 - 1 - 8 = 39 companies in turn: c % 8 picks the battalion and c / 8 the
        // column. The last, c = 38, joins battalion 6 at (3000, 5800), so battalions 0 to 6 get
        // five companies and battalion 7 gets four.
        for (std::int32_t c = 0; c < kForces - 1 - kBattalions; ++c) {
            const std::int32_t b = c % kBattalions;
            add(companyEstab, {1800 + 300 * (c / kBattalions), 400 + 900 * b}, battalions[static_cast<std::size_t>(b)]);
        }
        // Called only once every unit is attached, so the regiment is handed over with its whole
        // tree below it.
        group.SetRootForceAndSubordinates(regiment);
        for (std::int32_t t = 0; t < kAllocationTasks; ++t) {
            auto* task = new ScenTask();
            database.AddObject(task);
            task->SetType(TaskType::kDefend);
            task->SetLocation({3000 + 200 * t, 500 + 950 * t});
            // Priorities alternate 1, 2, 1, 2, so the tasks do not all weigh the same.
            task->SetPriority(CPodFloat(1 + t % 2));
            task->SetFrontage(800);
            task->SetDepth(600);
            // Each task has a group of its own, with no force put in it here.
            auto* taskGroup = new ScenForceGroup();
            database.AddObject(taskGroup);
            task->SetForceGroup(taskGroup);
            tasks.push_back(task);
        }
    }

    // Brings an allocation to the point where it can be run or scored. Resources, side and tasks
    // are set before Initialise, and the needs are updated last. Both the run and its baseline
    // start here, so this cost is in both times. The caller ends with Delete.
    ScenForcesToTasksAllocation* Prepare(ScenAllocationStore& store)
    {
        auto* allocation = store.Create<ScenForcesToTasksAllocation>();
        allocation->SetResourceGroup(&group);
        allocation->SetSide(side);
        for (ScenTask* task : tasks)
            allocation->AddTask(task);
        allocation->Initialise(nullptr);
        allocation->UpdateNeeds();
        return allocation;
    }

    // First member, so the game is built before the others and destroyed after them; side and
    // tasks point into its database.
    bench_sample::SampleGame game;
    ScenSide* side = nullptr;
    ScenForceGroup group;
    std::vector<ScenTask*> tasks;
};

AllocationBenchSample& GetAllocationSample()
{
    static AllocationBenchSample sample;
    return sample;
}

void BM_AllocateFortyEightForcesToEightTasks(benchmark::State& state)
{
    AllocationBenchSample& sample = GetAllocationSample();
    // Both durations add up over all iterations and are divided only at the end.
    Clock::duration running{};
    Clock::duration scoring{};
    std::int64_t left = 0;
    std::int64_t placed = 0;
    for (auto _ : state) {
        ScenAllocationStore store;
        const auto start = Clock::now();
        ScenForcesToTasksAllocation* allocation = sample.Prepare(store);
        // The same seed before every run, so each iteration starts from the same random sequence.
        SeedRandom(5);
        allocation->Run(true);
        // Read before Delete, while the allocation can still be asked: 3 forces left free would
        // count as 45 placed.
        placed += kForces - allocation->GetFreeCount();
        allocation->Delete();
        running += Clock::now() - start;
        // Summed and later reported without averaging, so objects left by a single iteration still
        // show.
        left += store.GetObjectCount();

        // The baseline is kept out of the benchmark's own time but measured with Clock. Running it
        // in the same iteration puts both sides under like conditions.
        state.PauseTiming();
        ScenAllocationStore baselineStore;
        const auto baseline = Clock::now();
        ScenForcesToTasksAllocation* suitabilities = sample.Prepare(baselineStore);
        suitabilities->ComputeSuitabilities();
        suitabilities->Delete();
        scoring += Clock::now() - baseline;
        state.ResumeTiming();
    }
    const double iterations = static_cast<double>(std::max<std::int64_t>(1, state.iterations()));
    state.counters["placed"] = static_cast<double>(placed) / iterations;
    state.counters["objects_left"] = static_cast<double>(left);
    // Both totals cover the same number of iterations, so they divide directly: 30 ms of runs over
    // 2 ms of scoring gives 15. The floor of one tick avoids dividing by zero.
    state.counters["times_suitabilities"] =
        static_cast<double>(running.count()) / static_cast<double>(std::max<Clock::rep>(1, scoring.count()));
}
BENCHMARK(BM_AllocateFortyEightForcesToEightTasks)->Unit(benchmark::kMillisecond);

// The baseline's work as a benchmark of its own, giving its time in milliseconds beside the ratio
// above.
void BM_ComputeTheSuitabilitiesOnce(benchmark::State& state)
{
    AllocationBenchSample& sample = GetAllocationSample();
    for (auto _ : state) {
        ScenAllocationStore store;
        ScenForcesToTasksAllocation* allocation = sample.Prepare(store);
        allocation->ComputeSuitabilities();
        allocation->Delete();
        benchmark::DoNotOptimize(store.GetObjectCount());
    }
}
BENCHMARK(BM_ComputeTheSuitabilitiesOnce)->Unit(benchmark::kMillisecond);
} // namespace
