// Path searches on the large shared map (500 x 500 cells of 100 m): 1,000
// searches between seeded random pairs of connected points with the game's
// own search (the whole route request, and the bare search), the same pairs
// with a plain textbook A* (std::priority_queue, same step costs and
// estimate, no tie rules) for comparison, and 10,000 nearest-reachable
// searches. Counters: searches per second, mean and worst nodes expanded.

#include "MapBenchLargeMap.h"
#include "intel/AStarSearch.h"
#include "intel/FPRouteInput.h"
#include "intel/FPRouteOutput.h"
#include "intel/MapAStarSearchParams.h"
#include "intel/MapReachableSearch.h"
#include "intel/MapRouteFinder.h"
#include "intel/MapSearchCostGrid.h"
#include "map/MapMovementTable.h"
#include "map/MapTerrainTable.h"
#include "pod/FPFixed64.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <queue>
#include <random>
#include <vector>

namespace
{
using namespace bench_map;
using Point = FPPoint<std::int32_t>;

// Also the divisor of the per-pair means in BM_CompareRouteCosts, so the pair list must hold
// exactly this many entries.
constexpr int kPathPairCount = 1000;
constexpr int kReachableCount = 10000;
// Used both to pick the movement table that filters the points and in the nearest-reachable
// requests, so that a start accepted by the filter is judged on the same terms by the search.
constexpr int kPathFoot = 1;

// Both ends are cell centres, lie in different cells and are connected on the movement table.
struct SearchPair
{
    Point from;
    Point to;
};

// The input shared by the route benchmarks: all of them search the same pairs on the same table,
// which is what makes their counters comparable.
struct PathBench
{
    MapTerrainTable* terrain = nullptr;
    CPtr<const MapMovementTable> table;
    std::vector<SearchPair> pairs;

    PathBench()
    {
        terrain = GetLargeMap().map->GetTerrainTable();
        // Done here, the build stays out of the measurements, since each benchmark fetches the
        // bench before its timed loop.
        terrain->EnsureBuilt();
        table = terrain->GetMovementTable(kPathFoot, 0);
        // The fixed seed gives one build the same pairs on every run. Another standard library may
        // spread the same random numbers differently over the cells, so compare counters between
        // builds that share one.
        std::mt19937 random(20261214);
        std::uniform_int_distribution<std::int32_t> cell(0, kGridCells - 1);
        // With cells of 100 m, column 3 gives x = 350, and dividing by the cell size gives column
        // 3 again. The plain search relies on that division to find its cells.
        auto centre = [](std::int32_t column, std::int32_t row) {
            return Point(column * kCellSize + kCellSize / 2, row * kCellSize + kCellSize / 2);
        };
        // Draws until enough pairs pass, so the map must hold at least two different connected
        // cells or the loop does not end.
        while (static_cast<int>(pairs.size()) < kPathPairCount) {
            const Point from = centre(cell(random), cell(random));
            const Point to = centre(cell(random), cell(random));
            if (table->IsSetAt(from) && table->AreConnected(from, to) && !(from == to))
                pairs.push_back({from, to});
        }
    }

    // The start equals the first waypoint and the end equals the second, so the first and last
    // legs have no length and the middle leg carries the whole way. All three legs use one table,
    // which the bench keeps alive while requests point to it.
    FPRouteInput MakeRequest(const SearchPair& pair) const
    {
        FPRouteInput request;
        request.SetStartPoint(pair.from)
            .SetFirstWaypoint(pair.from)
            .SetSecondWaypoint(pair.to)
            .SetEndPoint(pair.to)
            .SetFirstLegTable(table.Get())
            .SetMiddleLegTable(table.Get())
            .SetLastLegTable(table.Get())
            .SetTerrainTable(terrain)
            .SetMap(GetLargeMap().map);
        return request;
    }
};

// Built on the first call, whichever benchmark makes it, and never deleted, so it stays valid
// until the program ends.
PathBench& GetPathBench()
{
    static PathBench* bench = new PathBench;
    return *bench;
}

// Takes totals over all iterations. The searches must be above zero for the mean, which one pass
// over the pairs ensures. The rate counter is divided by the measured time by the benchmark
// library.
void ReportSearches(benchmark::State& state, std::int64_t searches, std::int64_t expanded, std::int64_t worst)
{
    state.counters["searches/s"] = benchmark::Counter(static_cast<double>(searches), benchmark::Counter::kIsRate);
    state.counters["mean_expanded"] = static_cast<double>(expanded) / static_cast<double>(searches);
    state.counters["worst_expanded"] = static_cast<double>(worst);
}

// The whole request: legs searched, the route traced back and evaluated.
void BM_FindRouteAStar(benchmark::State& state)
{
    PathBench& bench = GetPathBench();
    MapRouteFinder finder(*bench.terrain);
    std::int64_t searches = 0;
    std::int64_t expanded = 0;
    std::int64_t worst = 0;
    for (auto _ : state) {
        for (const SearchPair& pair : bench.pairs) {
            FPRouteOutput route;
            // The request is built and the route object created inside the timed loop, so both
            // count towards the time here, unlike in the bare search below.
            benchmark::DoNotOptimize(finder.FindRoute(0, bench.MakeRequest(pair), route));
            ++searches;
            expanded += finder.GetLastExpandedCount();
            worst = std::max(worst, finder.GetLastExpandedCount());
        }
    }
    ReportSearches(state, searches, expanded, worst);
}
// One iteration is all 1,000 pairs, so a shown time of 500 ms means 0.5 ms for each search.
BENCHMARK(BM_FindRouteAStar)->Unit(benchmark::kMillisecond);

// The bare search, as the plain A* below does it: no trace back, no evaluation.
void BM_GameAStarSearchOnly(benchmark::State& state)
{
    PathBench& bench = GetPathBench();
    // One grid and one open list serve every search, so their creation is not part of the timed
    // work.
    MapSearchCostGrid grid;
    SearchOpenList<MapAStarSearchState> openList;
    // Prepared ahead of the loop, so that only the search itself is timed.
    std::vector<FPRouteInput> requests;
    for (const SearchPair& pair : bench.pairs)
        requests.push_back(bench.MakeRequest(pair));
    std::int64_t searches = 0;
    std::int64_t expanded = 0;
    std::int64_t worst = 0;
    for (auto _ : state) {
        for (const FPRouteInput& request : requests) {
            AStarSearch<MapAStarSearchParams> search(MapAStarSearchParams(*bench.terrain, request, grid), openList);
            benchmark::DoNotOptimize(search.Run());
            ++searches;
            expanded += search.GetExpandedCount();
            worst = std::max(worst, search.GetExpandedCount());
        }
    }
    ReportSearches(state, searches, expanded, worst);
}
BENCHMARK(BM_GameAStarSearchOnly)->Unit(benchmark::kMillisecond);

// A textbook A*: std::priority_queue of (f, g, cell), a closed flag and a
// best cost per cell refilled for every search, parents for the path.
class PlainAStar
{
public:
    // The width and height must be those of the table, because the search reads a value for every
    // neighbour inside them. The step costs are worked out once here, which keeps the fixed-point
    // division out of the search loop.
    PlainAStar(const MapMovementTable& table, std::int32_t width, std::int32_t height)
        : m_table(table), m_width(width), m_height(height)
    {
        const auto count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
        m_best.resize(count);
        m_parent.resize(count);
        m_closed.resize(count);
        // Starts at 1 because StepCost divides by the value. Entry 0 stays unused: the search
        // skips cells of value 0 before it looks up a cost.
        for (int value = 1; value < 256; ++value) {
            m_straight[static_cast<std::size_t>(value)] = StepCost(10, value);
            m_diagonal[static_cast<std::size_t>(value)] = StepCost(15, value);
        }
    }

    // The nodes expanded; the path lands in path (goal first).
    std::int64_t Search(const Point& from, const Point& to, std::vector<std::int32_t>& path)
    {
        // Clears every cell, 250,000 on a 500 x 500 map, however short the route, and this counts
        // in the timing. The parents need no refill: each cell reached gets its parent together
        // with its new best cost, and the trace back visits only such cells.
        std::fill(m_best.begin(), m_best.end(), std::numeric_limits<std::int32_t>::max());
        std::fill(m_closed.begin(), m_closed.end(), 0);
        const std::int32_t start = Index(from.x / kCellSize, from.y / kCellSize);
        const std::int32_t goalColumn = to.x / kCellSize;
        const std::int32_t goalRow = to.y / kCellSize;
        const std::int32_t goal = Index(goalColumn, goalRow);
        using Node = std::array<std::int32_t, 3>; // f, g, cell
        // std::greater puts the smallest node on top. Arrays compare element by element, so equal
        // f is settled by the lower g and then the lower cell: {300, 100, 7} comes out before
        // {300, 200, 3}.
        std::priority_queue<Node, std::vector<Node>, std::greater<Node>> open;
        m_best[static_cast<std::size_t>(start)] = 0;
        open.push({Estimate(start, goalColumn, goalRow), 0, start});
        std::int64_t expanded = 0;
        path.clear();
        while (!open.empty()) {
            const Node node = open.top();
            open.pop();
            const std::int32_t cell = node[2];
            // Tested when the goal is popped, not when it is pushed, because a cheaper way to it
            // may still turn up while it waits in the queue. The goal is not counted as expanded.
            if (cell == goal) {
                for (std::int32_t at = goal; at != start; at = m_parent[static_cast<std::size_t>(at)])
                    path.push_back(at);
                path.push_back(start);
                return expanded;
            }
            // A cell is pushed again each time its cost improves, and the older entries stay in
            // the queue. The cheapest one pops first, as the estimate is the same for all of them,
            // and the later ones are dropped here.
            if (m_closed[static_cast<std::size_t>(cell)] != 0)
                continue;
            m_closed[static_cast<std::size_t>(cell)] = 1;
            ++expanded;
            const std::int32_t column = cell % m_width;
            const std::int32_t row = cell / m_width;
            for (std::int32_t dy = -1; dy <= 1; ++dy) {
                for (std::int32_t dx = -1; dx <= 1; ++dx) {
                    const std::int32_t c = column + dx;
                    const std::int32_t r = row + dy;
                    if ((dx == 0 && dy == 0) || c < 0 || r < 0 || c >= m_width || r >= m_height)
                        continue;
                    // Only the cell stepped into is checked; a diagonal step does not look at the
                    // two cells beside it.
                    const std::int32_t value = m_table.GetValue(c, r);
                    if (value == 0)
                        continue;
                    const std::int32_t next = Index(c, r);
                    // The cost depends on the value of the cell entered, so a step and its reverse
                    // can differ in cost.
                    const std::int32_t cost = node[1] + (dx != 0 && dy != 0 ? m_diagonal[static_cast<std::size_t>(value)]
                                                                            : m_straight[static_cast<std::size_t>(value)]);
                    // Strictly cheaper only: at equal cost the first parent found is kept and no
                    // further node is pushed.
                    if (cost < m_best[static_cast<std::size_t>(next)]) {
                        m_best[static_cast<std::size_t>(next)] = cost;
                        m_parent[static_cast<std::size_t>(next)] = cell;
                        open.push({cost + Estimate(next, goalColumn, goalRow), cost, next});
                    }
                }
            }
        }
        // The queue ran dry without the goal: the path stays empty and the count covers every cell
        // reachable from the start.
        return expanded;
    }

    // Valid for the latest Search only. A cell that search never reached gives the largest int32
    // value.
    std::int32_t GetBest(const Point& point) const
    {
        return m_best[static_cast<std::size_t>(Index(point.x / kCellSize, point.y / kCellSize))];
    }

private:
    // A higher value makes a cheaper step. Value 100 costs 100 straight and 150 diagonally, value
    // 50 costs 200 and 300. The value must not be 0.
    static std::int32_t StepCost(std::int32_t distance, int value)
    {
        return (FPFixed64(distance) * FPFixed64(10) * (FPFixed64(100) / FPFixed64(CPodFloat(value)))).ToInt();
    }
    // Row by row: at width 500, column 3 of row 2 is 1003, and the remainder and quotient by the
    // width give back 3 and 2.
    std::int32_t Index(std::int32_t column, std::int32_t row) const { return row * m_width + column; }
    // The cost over open ground of value 100: 3 columns and 1 row away gives 10 * (30 + 5) = 350,
    // the same as two straight steps and one diagonal. It stays a lower bound only while no cell
    // has a value above 100.
    std::int32_t Estimate(std::int32_t cell, std::int32_t goalColumn, std::int32_t goalRow) const
    {
        const std::int32_t dx = 10 * std::abs(cell % m_width - goalColumn);
        const std::int32_t dy = 10 * std::abs(cell / m_width - goalRow);
        return 10 * (std::max(dx, dy) + std::min(dx, dy) / 2);
    }

    // Held by reference, so the table must outlive this object.
    const MapMovementTable& m_table;
    std::int32_t m_width;
    std::int32_t m_height;
    std::vector<std::int32_t> m_best;
    std::vector<std::int32_t> m_parent;
    std::vector<std::uint8_t> m_closed;
    std::array<std::int32_t, 256> m_straight{};
    std::array<std::int32_t, 256> m_diagonal{};
};

void BM_PlainTextbookAStar(benchmark::State& state)
{
    PathBench& bench = GetPathBench();
    PlainAStar plain(*bench.table, bench.terrain->GetColumnCount(), bench.terrain->GetRowCount());
    // Search empties it but its memory is kept, so later searches seldom allocate for the path.
    std::vector<std::int32_t> path;
    std::int64_t searches = 0;
    std::int64_t expanded = 0;
    std::int64_t worst = 0;
    for (auto _ : state) {
        for (const SearchPair& pair : bench.pairs) {
            const std::int64_t nodes = plain.Search(pair.from, pair.to, path);
            benchmark::DoNotOptimize(path.data());
            ++searches;
            expanded += nodes;
            worst = std::max(worst, nodes);
        }
    }
    ReportSearches(state, searches, expanded, worst);
}
BENCHMARK(BM_PlainTextbookAStar)->Unit(benchmark::kMillisecond);

// Both searches find routes of the same cost (the estimate never
// overstates a step on this map); the counters say how many pairs differ,
// and how many cells the game's search expands on average (each once) next
// to the nodes it pops: the rest are the duplicates its open list keeps;
// and its pushes and pops per cell expanded.
std::uint32_t PathBenchMix(std::uint32_t hash, std::uint32_t value)
{
    // The unsigned product wraps by design. Multiplying by an odd number loses nothing, so if just
    // one folded value differs, the final result differs too.
    return (hash ^ value) * 16777619u;
}

// For each pair the bare search runs first and its grid and open list are read before the next
// search reuses them. The time shown includes these scans and all three searches, so only the
// counters are of use.
void BM_CompareRouteCosts(benchmark::State& state)
{
    PathBench& bench = GetPathBench();
    PlainAStar plain(*bench.table, bench.terrain->GetColumnCount(), bench.terrain->GetRowCount());
    MapSearchCostGrid grid;
    SearchOpenList<MapAStarSearchState> openList;
    std::vector<std::int32_t> path;
    std::int64_t differing = 0;
    std::int64_t cellsExpanded = 0;
    std::int64_t popped = 0;
    std::int64_t pushed = 0;
    MapRouteFinder finder(*bench.terrain);
    // Folds every cost grid and every route: equal before and after a change
    // to the search means the same cells expanded at the same costs and the
    // same routes.
    std::uint32_t fingerprint = 2166136261u;
    for (auto _ : state) {
        differing = 0;
        for (const SearchPair& pair : bench.pairs) {
            const FPRouteInput request = bench.MakeRequest(pair);
            AStarSearch<MapAStarSearchParams> search(MapAStarSearchParams(*bench.terrain, request, grid), openList);
            search.Run();
            // Every node pushed is popped (the goal too) or left on the list.
            popped += search.GetExpandedCount() + 1;
            // With 40 cells expanded and 12 nodes left on the list, 41 were popped and 53 pushed,
            // which makes 94 heap operations. The one added for the goal relies on the pairs being
            // connected.
            pushed += search.GetExpandedCount() + 1 + static_cast<std::int64_t>(openList.GetSize());
            for (std::int32_t row = 0; row < grid.GetHeight(); ++row)
                for (std::int32_t column = 0; column < grid.GetWidth(); ++column) {
                    const std::int32_t cost = grid.GetCost(column, row);
                    // A negative cost counts as not expanded, yet it still goes into the
                    // fingerprint, so a change in which cells were expanded shows there as well.
                    cellsExpanded += cost >= 0 ? 1 : 0;
                    fingerprint = PathBenchMix(fingerprint, static_cast<std::uint32_t>(cost));
                }
            FPRouteOutput route;
            finder.FindRoute(0, request, route);
            for (const Point& point : route.GetPoints())
                fingerprint = PathBenchMix(PathBenchMix(fingerprint, static_cast<std::uint32_t>(point.x)),
                                           static_cast<std::uint32_t>(point.y));
            plain.Search(pair.from, pair.to, path);
            // The grid still holds the costs of the bare search, as the finder was not handed it.
            if (grid.GetCost(pair.to.x / kCellSize, pair.to.y / kCellSize) != plain.GetBest(pair.to))
                ++differing;
        }
    }
    state.counters["pairs_of_differing_cost"] = static_cast<double>(differing);
    state.counters["game_cells_expanded"] = static_cast<double>(cellsExpanded) / kPathPairCount;
    state.counters["game_nodes_popped"] = static_cast<double>(popped) / kPathPairCount;
    // A double holds any 32-bit value exactly, so the fingerprint loses no digits.
    state.counters["game_fingerprint"] = static_cast<double>(fingerprint);
    state.counters["game_heap_ops_per_cell"] = static_cast<double>(popped + pushed) / static_cast<double>(cellsExpanded);
}
// Exactly one iteration: the cell, pop and push totals and the fingerprint run on across
// iterations, while the means divide by the pairs of a single pass.
BENCHMARK(BM_CompareRouteCosts)->Unit(benchmark::kMillisecond)->Iterations(1);

// The queries are drawn before timing. Each start must lie on a passable cell, but the point
// looked for may lie anywhere on the map, impassable ground included.
void BM_NearestReachableLocation(benchmark::State& state)
{
    PathBench& bench = GetPathBench();
    std::mt19937 random(7);
    std::uniform_int_distribution<std::int32_t> coordinate(0, kMapSize - 1);
    struct Query
    {
        Point point;
        ReachableLocationRequest request;
    };
    std::vector<Query> queries;
    while (static_cast<int>(queries.size()) < kReachableCount) {
        Query query;
        query.point = Point(coordinate(random), coordinate(random));
        query.request.start = Point(coordinate(random), coordinate(random));
        if (bench.table->IsSetAt(query.request.start))
            queries.push_back(query);
    }
    std::int64_t searches = 0;
    std::int64_t found = 0;
    for (auto _ : state) {
        for (const Query& query : queries) {
            // The search gets a copy, so every iteration begins from the same query whatever
            // happens to the point.
            Point point = query.point;
            found += FindNearestReachableLocation(*bench.terrain, point, kPathFoot, query.request) ? 1 : 0;
            ++searches;
        }
    }
    state.counters["searches/s"] = benchmark::Counter(static_cast<double>(searches), benchmark::Counter::kIsRate);
    state.counters["found_share"] = static_cast<double>(found) / static_cast<double>(searches);
}
BENCHMARK(BM_NearestReachableLocation)->Unit(benchmark::kMillisecond);

} // namespace
