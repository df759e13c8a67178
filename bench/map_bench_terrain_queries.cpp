// The terrain questions asked most often: the hit multiplier at a point (every
// fire resolution) and the 500 m area questions of the planners (73 grid
// points each), on a default-size map with mixed terrain entered cell by cell.

#include "map/Map.h"
#include "map/MapBuilder.h"
#include "map/MapTerrainTable.h"
#include "pod/CPodDatabase.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>

namespace
{
// Times four queries against one shared terrain table. The first benchmark to run builds the table
// before its timed loop, and the later ones reuse it. Each loop turns its iteration counter into a
// map point, so the benchmarks ask about the same sequence of places. The fixed seed gives the
// same cells in each run.
class TerrainQueryDatabase final : public CPodDatabase
{
public:
    TerrainQueryDatabase() : CPodDatabase(nullptr) {}
    void Upgrade(std::int32_t) override {}
};

constexpr std::int32_t kTerrain[] = {13, 12, 15, 17, 19, 5, 3, 42, 43, 45, 55, 1};

class MixedTerrain
{
public:
    MixedTerrain() : builder(&database)
    {
        map = builder.BuildNewMap(100, 0);
        table = std::make_unique<MapTerrainTable>(map);
        table->Build();
        std::uint32_t state = 7;
        for (std::int32_t index = 0; index < table->GetCellCount(); ++index)
            for (int layer = 0; layer < 2; ++layer) {
                // Unsigned arithmetic wraps at 32 bits, and the shift skips the low bits, which
                // repeat quickly in such a generator. From 7 the first state is 3429651764;
                // shifted it is 52332, which modulo 12 is 0, so the first code is 13.
                state = state * 1103515245u + 12345u;
                table->SetCellLayer(index, kTerrain[(state >> 16) % std::size(kTerrain)], 100);
            }
    }

    // Declared before the builder, which keeps to its address, so it is constructed first and
    // destroyed after it.
    TerrainQueryDatabase database;
    MapBuilder builder;
    Map* map = nullptr;
    std::unique_ptr<MapTerrainTable> table;
};

MixedTerrain& Terrain()
{
    static MixedTerrain terrain;
    return terrain;
}

FPPoint<std::int32_t> PointOf(std::int64_t i)
{
    // The product is taken in 64 bits and reduced before the narrowing, so a long run stays on the
    // map. Before wrapping, i = 3 gives (411, 213).
    return FPPoint<std::int32_t>(static_cast<std::int32_t>(i * 137 % Map::kDefaultWidth),
                                 static_cast<std::int32_t>(i * 71 % Map::kDefaultHeight));
}

void BM_EffectAt(benchmark::State& state)
{
    MapTerrainTable& table = *Terrain().table;
    std::int64_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(table.GetEffectAt(0, PointOf(i), 3, 1));
        ++i;
    }
}
BENCHMARK(BM_EffectAt);

void BM_CoveredArea500(benchmark::State& state)
{
    MapTerrainTable& table = *Terrain().table;
    std::int64_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(table.IsCoveredArea(PointOf(i), 500));
        ++i;
    }
}
BENCHMARK(BM_CoveredArea500);

void BM_ObstacleScore500(benchmark::State& state)
{
    MapTerrainTable& table = *Terrain().table;
    std::int64_t i = 0;
    for (auto _ : state) {
        // Both are passed anew for each call, so no count carries over between iterations.
        std::int32_t roads = 0;
        std::int32_t builtUp = 0;
        benchmark::DoNotOptimize(table.GetObstacleTerrainScore(PointOf(i), 500, roads, builtUp));
        ++i;
    }
}
BENCHMARK(BM_ObstacleScore500);

void BM_AverageEffect500(benchmark::State& state)
{
    MapTerrainTable& table = *Terrain().table;
    std::int64_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(table.GetAverageEffect(1, PointOf(i), 2, 0, 500));
        ++i;
    }
}
BENCHMARK(BM_AverageEffect500);
} // namespace
