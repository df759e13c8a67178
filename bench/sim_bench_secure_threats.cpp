// One battalion headquarters of the sample weighs the known enemy around an
// objective it holds, as its staff does before sending blocking groups out:
// the scan of the ground around the objective (every third cell out to the
// search distance, a 3 x 3 sum of the known-enemy layer at each), the merge
// of near cells, the choice of cells and, for every cell chosen, the threat's
// assessment with the enemy's route to the objective. The search distance is
// the longest a bold commander with a top-priority objective uses.
// Beside it, in the same program, the plain baseline: the same 3 x 3 sums of
// the known-enemy layer over the same cells, and nothing else.
// Run on the sample (copies 1) and its scaled copy four times over, the
// enemy routes found three ways (the second argument): 0 each searched
// alone; 1 over the field of costs to the objective that the planner keeps
// from one plan of the objective to the next (the way the game plans); 2
// over a field made afresh for every assessment, as for a first plan.
// Counter times_baseline: the whole assessment over the baseline; goal: at
// most 3. Counter scan_times_baseline: the scan, merge and choice of cells
// alone over the baseline (the enemy-route searches left out).
// Counters lattice_cells, chosen, routes: cells scanned, cells assessed,
// enemy routes found; shared_legs: route legs the field answered.
#include <benchmark/benchmark.h>

#include "BenchSampleCopy.h"

#include "app/ScenarioDocument.h"
#include "content/ContentBuilder.h"
#include "allocation/GetForceSizeClass.h"
#include "forcegroups/ScenForceGroup.h"
#include "forcegroups/ScenForceGroupValues.h"
#include "forcegroups/ScenStrengthCounts.h"
#include "forces/ScenRealForce.h"
#include "foundation/FPContentFolders.h"
#include "foundation/GridLoc.h"
#include "headless/HeadlessGame.h"
#include "intel/ScenIntelEnemyForce.h"
#include "intel/ScenSideIntel.h"
#include "plandoctrine/PlanSecure.h"
#include "plandoctrine/SecureThreat.h"
#include "planning/ScenMissionPlan.h"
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

constexpr std::int32_t kSecureBenchLatticeStep = 3;

// The sample (or a scaled copy) open for play, the 2nd Battalion's side
// knowing every enemy unit on the map where it stands, and the battalion
// given a Secure of the ground it stands on.
class SecureBenchSample
{
public:
    explicit SecureBenchSample(int copies)
    {
        m_folder = std::filesystem::temp_directory_path() /
                   ("sim-bench-secure-" + std::to_string(copies) + "-" + std::to_string(::getpid()));
        const std::filesystem::path copy = bench_sample::PrepareSampleCopy(m_folder, copies);
        m_document = std::make_unique<ScenarioDocument>(ScenarioDocument::Kind::Game);
        m_document->OpenForPlay(copy);
        ScenPodDatabase& database = m_document->GetScenarioDatabase();
        for (CPodObjectIterator<ScenRealForce> it(&database); !it.AtEnd(); it.Next())
            if (ScenRealForce* force = it.Current(); force != nullptr && hq == nullptr &&
                                                      force->GetName() == "2nd Battalion HQ")
                hq = force;
        if (hq == nullptr || hq->GetSide() == nullptr || hq->GetSideIntel() == nullptr)
            return;
        ScenSide* side = hq->GetSide();
        ScenSideIntel& intel = *hq->GetSideIntel();
        const FPDateTime now = m_document->GetScenario()->GetCurrentTime();
        for (CPodObjectIterator<ScenRealForce> it(&database); !it.AtEnd(); it.Next()) {
            ScenRealForce* enemy = it.Current();
            if (enemy == nullptr || enemy->GetSide() == nullptr || enemy->GetSide() == side || !enemy->IsOnMap())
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
            const GridLoc cell(enemy->GetLocation());
            const auto add = [&](int layer, std::int32_t amount) {
                const std::int32_t value = intel.GetLayerValue(layer, cell) + amount;
                intel.SetLayerValue(layer, cell, static_cast<std::uint16_t>(std::min(value, 65535)));
            };
            add(ScenSideIntel::kEnemyAntiPersonnelLayer, 60);
            add(ScenSideIntel::kEnemyPersonnelLayer, enemy->GetPersonnel());
            add(ScenSideIntel::kKnownEnemyLayer, 1);
        }

        objective = hq->GetLocation();
        auto* order = Add<ScenTask>(database);
        order->SetType(TaskType::kSecure);
        order->SetForce(hq);
        order->SetLocation(objective);
        order->SetStart(now);
        order->SetEnd(now + FPDuration::FromMinutes(4000));
        order->SetPriority(CPodFloat(5));
        auto* orderGroup = Add<ScenForceGroup>(database);
        orderGroup->SetRootForceAndSubordinates(hq);
        order->SetForceGroup(orderGroup);
        plan = Add<ScenMissionPlan>(database);
        for (auto setter : {&ScenMissionPlan::SetTotalForceGroup, &ScenMissionPlan::SetCoreForceGroup,
                            &ScenMissionPlan::SetMainForceGroup}) {
            auto* group = Add<ScenForceGroup>(database);
            group->SetRootForceAndSubordinates(hq);
            (plan->*setter)(group);
        }
        plan->SetStatus(ScenMissionPlan::kStatusCurrent);
        plan->SetObjectiveTask(order);
        plan->SetMissionTask(order);
        values = plan->GetCoreForceGroup()->GetValues(true);
        searchDistance = 4 * GetEngagementRangeForSize(*hq, values) * 5 / 4;
    }
    ~SecureBenchSample()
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

    ScenRealForce* hq = nullptr;
    ScenMissionPlan* plan = nullptr;
    ScenForceGroupValues* values = nullptr;
    FPPoint<std::int32_t> objective = FPNullPoint;
    std::int32_t searchDistance = 0;

private:
    std::filesystem::path m_folder;
    std::unique_ptr<ScenarioDocument> m_document;
};

// The same lattice the scan walks, summed and nothing more.
std::int64_t SecureBenchBaseline(const ScenSideIntel& intel, const GridLoc& centre, std::int32_t radius,
                                 std::int64_t& cells)
{
    const std::int64_t reach =
        std::int64_t{radius} / (std::int64_t{kSecureBenchLatticeStep} * GetTerrainCellSize()) * kSecureBenchLatticeStep;
    std::int64_t sum = 0;
    for (std::int64_t column = centre.column - reach; column <= std::min<std::int64_t>(centre.column + reach, intel.GetWidth() - 1);
         column += kSecureBenchLatticeStep) {
        if (column < 0)
            continue;
        for (std::int64_t row = centre.row - reach; row <= std::min<std::int64_t>(centre.row + reach, intel.GetHeight() - 1);
             row += kSecureBenchLatticeStep) {
            if (row < 0)
                continue;
            sum += intel.SumLayer16Around(GridLoc(static_cast<std::int32_t>(column), static_cast<std::int32_t>(row)));
            ++cells;
        }
    }
    return sum;
}

void BM_SecureThreatAssessment(benchmark::State& state)
{
    const int copies = static_cast<int>(state.range(0));
    const std::int64_t routing = state.range(1);
    SecureBenchSample sample(copies);
    if (sample.plan == nullptr || sample.values == nullptr) {
        state.SkipWithError("the 2nd Battalion HQ's plan could not be made");
        return;
    }
    ScenSideIntel& intel = *sample.hq->GetSideIntel();
    PlanSecure& doctrine = *PlanSecure::GetInstance();
    const GridLoc centre(sample.objective);
    Clock::duration scanning{};
    Clock::duration assessing{};
    Clock::duration summing{};
    std::int64_t latticeCells = 0;
    std::int64_t chosen = 0;
    std::int64_t routes = 0;
    std::int64_t sharedLegs = 0;
    PlanSecure::SetSharedEnemyRoutes(false);
    PlanSecure::SetSharedEnemyRoutes(routing != 0);
    for (auto _ : state) {
        if (routing == 2) {
            PlanSecure::SetSharedEnemyRoutes(false);
            PlanSecure::SetSharedEnemyRoutes(true);
        }
        const std::int64_t legsBefore = PlanSecure::GetSharedEnemyRouteLegCount();
        const auto start = Clock::now();
        std::vector<GridLoc> candidates;
        intel.CollectCellsNearLayer16(centre, sample.searchDistance, candidates, false, false);
        ScenSideIntel::MergeNearbyCells(candidates);
        std::vector<GridLoc> cells;
        PlanSecure::CountsList counts;
        // A capacity no enemy reaches: every cell with enemy is assessed,
        // with the enemy counted round it as the plan hands it on.
        doctrine.SelectThreatCells(*sample.plan, 1 << 24, candidates, cells, &counts);
        scanning += Clock::now() - start;
        for (std::size_t i = 0; i < cells.size(); ++i) {
            SecureThreat threat(cells[i]);
            ScenStrengthCounts objectiveEnemy;
            CPodFloat fraction(0.1);
            doctrine.AssessThreat(*sample.plan, objectiveEnemy, threat, fraction, CPodFloat(0.9), CPodFloat(0.1), 1000,
                                  GridLoc::GetHalfDiagonal(), FPDuration::FromMinutes(120), FPDuration::FromMinutes(60),
                                  &counts[i]);
            routes += threat.route.HasRoute() ? 1 : 0;
            benchmark::DoNotOptimize(threat.threat);
        }
        chosen += static_cast<std::int64_t>(cells.size());
        assessing += Clock::now() - start;
        sharedLegs += PlanSecure::GetSharedEnemyRouteLegCount() - legsBefore;

        const auto baseline = Clock::now();
        std::int64_t scanned = 0;
        benchmark::DoNotOptimize(SecureBenchBaseline(intel, centre, sample.searchDistance, scanned));
        latticeCells += scanned;
        summing += Clock::now() - baseline;
    }
    // The kept field goes with the sample; the planner's default comes back.
    PlanSecure::SetSharedEnemyRoutes(false);
    PlanSecure::SetSharedEnemyRoutes(true);
    const double iterations = static_cast<double>(std::max<std::int64_t>(1, state.iterations()));
    state.counters["lattice_cells"] = static_cast<double>(latticeCells) / iterations;
    state.counters["chosen"] = static_cast<double>(chosen) / iterations;
    state.counters["routes"] = static_cast<double>(routes) / iterations;
    state.counters["shared_legs"] = static_cast<double>(sharedLegs) / iterations;
    state.counters["scan_times_baseline"] =
        static_cast<double>(scanning.count()) / static_cast<double>(std::max<Clock::rep>(1, summing.count()));
    state.counters["times_baseline"] =
        static_cast<double>(assessing.count()) / static_cast<double>(std::max<Clock::rep>(1, summing.count()));
}
BENCHMARK(BM_SecureThreatAssessment)
    ->ArgsProduct({{1, 4}, {0, 1, 2}})
    ->ArgNames({"copies", "routing"})
    ->Unit(benchmark::kMillisecond);
} // namespace
