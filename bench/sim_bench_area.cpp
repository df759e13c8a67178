// The units under an area effect on the sample game, each beside a plain scan
// of every unit's footprint in the same program:
// - the scenario's search for the units under a heavy strike's square round
//   the first enemy unit on the map. Counter times_plain_scan; goal: at most 3.
// - one bombardment square's effect on the units it finds (their shares of
//   the square, exposure and reconciliation; the group fires nothing, so no
//   unit is hurt and nothing is drawn). Counter times_plain_scan; goal: at
//   most 3.
// Both check first that the search lists the units in the scan's order.
#include <benchmark/benchmark.h>

#include "BenchSampleGame.h"

#include "app/GameDocument.h"
#include "content/ContentBuilder.h"
#include "events/ScenBombardEvent.h"
#include "forces/ScenRealForce.h"
#include "foundation/FPContentFolders.h"
#include "foundation/FPRect.h"
#include "headless/HeadlessGame.h"
#include "pod/CPodObjectIterator.h"
#include "scenario/ScenBlastEffect.h"
#include "scenario/ScenForceInArea.h"
#include "scenario/ScenScenario.h"
#include "scenario/ScenSide.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

namespace
{
using Point = FPPoint<std::int32_t>;
using Rect = FPRect<std::int32_t>;
using Clock = std::chrono::steady_clock;

// Half the side of a heavy strike of eight groups.
constexpr std::int32_t kAreaSquareHalf = 326;

class AreaBenchSample : public bench_sample::SampleGame
{
public:
    AreaBenchSample() : bench_sample::SampleGame("sim-bench-area")
    {
        const ScenSide* first = FirstSide();
        const ScenRealForce* target = nullptr;
        if (first != nullptr && first->GetEnemySide() != nullptr)
            for (const CPodIDPtr<ScenRealForce>& entry : first->GetEnemySide()->GetForces())
                if (const ScenRealForce* force = entry.Get(); target == nullptr && force != nullptr && force->IsOnMap())
                    target = force;
        if (target == nullptr) {
            std::cerr << "the sample has no enemy unit on the map\n";
            std::exit(1);
        }
        const Point centre = target->GetLocation();
        square = Rect(centre.x - kAreaSquareHalf, centre.y - kAreaSquareHalf, centre.x + kAreaSquareHalf, centre.y + kAreaSquareHalf);
    }

    Rect square;
};

AreaBenchSample& GetAreaSample()
{
    static AreaBenchSample* sample = new AreaBenchSample();
    return *sample;
}

// Every unit of the database in its order, its footprint worked out and
// tried against the square.
std::vector<ScenRealForce*> PlainScan(const AreaBenchSample& sample)
{
    std::vector<ScenRealForce*> found;
    for (CPodObjectIterator<ScenRealForce> it(sample.scenario->GetDatabase()); !it.AtEnd(); it.Next()) {
        ScenRealForce* force = it.Current();
        if (force != nullptr && force->IsOnMap() && ScenScenario::GetForceFootprint(force).Intersects(sample.square))
            found.push_back(force);
    }
    return found;
}

void CheckOrder(const AreaBenchSample& sample)
{
    std::vector<ScenForceInArea> list;
    sample.scenario->CollectForcesInRect(sample.square, list);
    std::vector<ScenRealForce*> searched;
    for (const ScenForceInArea& record : list)
        searched.push_back(record.unit.Get());
    if (searched != PlainScan(sample)) {
        std::cerr << "the search lists other units, or in another order, than the plain scan\n";
        std::exit(1);
    }
}

template <class Work>
void TimeAgainstPlainScan(benchmark::State& state, Work work)
{
    AreaBenchSample& sample = GetAreaSample();
    CheckOrder(sample);
    Clock::duration working{};
    Clock::duration scanning{};
    std::int64_t units = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        units += work(sample);
        working += Clock::now() - start;
        state.PauseTiming();
        const auto plain = Clock::now();
        benchmark::DoNotOptimize(PlainScan(sample).size());
        scanning += Clock::now() - plain;
        state.ResumeTiming();
    }
    state.counters["units"] = static_cast<double>(units) / static_cast<double>(std::max<std::int64_t>(1, state.iterations()));
    state.counters["times_plain_scan"] =
        static_cast<double>(working.count()) / static_cast<double>(std::max<Clock::rep>(1, scanning.count()));
}

void BM_UnitsUnderAStrikeSquare(benchmark::State& state)
{
    TimeAgainstPlainScan(state, [](AreaBenchSample& sample) {
        std::vector<ScenForceInArea> list;
        sample.scenario->CollectForcesInRect(sample.square, list);
        return static_cast<std::int64_t>(list.size());
    });
}
BENCHMARK(BM_UnitsUnderAStrikeSquare)->Unit(benchmark::kMicrosecond);

void BM_OneBombardmentSquareOnTheUnitsUnderIt(benchmark::State& state)
{
    TimeAgainstPlainScan(state, [](AreaBenchSample& sample) {
        std::vector<ScenForceInArea> list;
        sample.scenario->CollectForcesInRect(sample.square, list);
        const ScenBlastEffect quiet;
        ApplyAreaEffect(list, quiet, sample.square, CPodFloat(100), true);
        return static_cast<std::int64_t>(list.size());
    });
}
BENCHMARK(BM_OneBombardmentSquareOnTheUnitsUnderIt)->Unit(benchmark::kMicrosecond);
} // namespace
