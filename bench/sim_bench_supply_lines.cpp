// A base's check of its units' supply lines on the sample game, beside the
// same number of plain route searches between the same points:
// - every on-map base of every side runs CheckSupplyLines (one road search
//   a drawing unit, the supply state set from it). Counter
//   times_plain_search; goal: at most 1.5, so the depot's own work never
//   dominates the searches it asks for.
#include <benchmark/benchmark.h>

#include "BenchSampleGame.h"

#include "allocation/PrepareRouteSearch.h"
#include "forcegroups/ScenForceGroup.h"
#include "forces/ScenRealForce.h"
#include "intel/FPRouteInput.h"
#include "intel/FPRouteOutput.h"
#include "pod/CPodPtr.h"
#include "scenario/ScenScenario.h"
#include "scenario/ScenSide.h"
#include "supply/ScenDepot.h"
#include "supply/ScenSupplyRouting.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <vector>

namespace
{
using Clock = std::chrono::steady_clock;

class SupplyLinesSample : public bench_sample::SampleGame
{
public:
    SupplyLinesSample() : bench_sample::SampleGame("sim-bench-supply-lines")
    {
        // The units take the map as a new game starts.
        scenario->Start();
        for (const CPodIDPtr<ScenSide>& entry : scenario->GetSides()) {
            ScenSide* side = entry.Get();
            if (side == nullptr)
                continue;
            std::vector<CPodPtr<ScenRealForce>> sideBases;
            side->GetOnMapBases(sideBases);
            for (const CPodPtr<ScenRealForce>& base : sideBases)
                base->GetDepot().ClearDailyList();
            side->DetermineBasesForOnMapUnits();
            for (const CPodPtr<ScenRealForce>& base : sideBases)
                bases.push_back(base.Get());
        }
    }

    std::vector<ScenRealForce*> bases;
};

SupplyLinesSample& GetSupplyLinesSample()
{
    static SupplyLinesSample* sample = new SupplyLinesSample();
    return *sample;
}

// The searches the check makes, without anything the depot does around them.
std::int64_t PlainSearches(const SupplyLinesSample& sample)
{
    std::int64_t found = 0;
    for (ScenRealForce* base : sample.bases)
        for (const CPodIDPtr<ScenRealForce>& entry : base->GetDepot().GetDrawingUnits()) {
            const ScenRealForce* unit = entry.Get();
            if (unit == nullptr)
                continue;
            FPRouteInput request;
            PrepareSupplyRouteSearch(request, base, base->GetLocation(), unit->GetLocation(),
                                     kSupplyRouteThreatDivisor, base->GetMoveType(), unit->GetMoveType());
            FPRouteOutput route;
            if (RunSupplyPathSearch(request, route))
                ++found;
        }
    return found;
}

void BM_CheckSupplyLinesOfTheSamplesBases(benchmark::State& state)
{
    SupplyLinesSample& sample = GetSupplyLinesSample();
    Clock::duration checking{};
    Clock::duration searching{};
    std::int64_t units = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        for (ScenRealForce* base : sample.bases) {
            base->GetDepot().CheckSupplyLines();
            units += base->GetDepot().GetDrawingUnitCount();
        }
        checking += Clock::now() - start;
        state.PauseTiming();
        const auto plain = Clock::now();
        benchmark::DoNotOptimize(PlainSearches(sample));
        searching += Clock::now() - plain;
        state.ResumeTiming();
    }
    state.counters["units"] =
        static_cast<double>(units) / static_cast<double>(std::max<std::int64_t>(1, state.iterations()));
    state.counters["times_plain_search"] =
        static_cast<double>(checking.count()) / static_cast<double>(std::max<Clock::rep>(1, searching.count()));
}
BENCHMARK(BM_CheckSupplyLinesOfTheSamplesBases)->Unit(benchmark::kMillisecond);
} // namespace
