#include "intel/MapSearchCostGrid.h"

#include "intel/FPRouteInput.h"
#include "intel/FPRouteOutput.h"
#include "map/Map.h"

#include <algorithm>

namespace
{
void CostGridClamp(const Map* map, FPPoint<std::int32_t>& point)
{
    if (map != nullptr)
        map->ClampToMap(point);
}

// The reconstruction's point list, reused between calls; one per thread, as
// the map view's path tool searches on its own thread.
std::vector<FPPoint<std::int32_t>>& CostGridTraceScratch()
{
    thread_local std::vector<FPPoint<std::int32_t>> trace;
    return trace;
}
} // namespace

void MapSearchCostGrid::Reset(std::int32_t width, std::int32_t height, std::int32_t cellSize)
{
    if (width < 0 || width > kMaxSide || height < 0 || height > kMaxSide)
        width = height = 0;
    const std::int32_t blockWidth = (width + 7) / 8;
    const std::int32_t blockHeight = (height + 7) / 8;
    m_cellSize = cellSize;
    if (width != m_width || height != m_height || m_costs.empty()) {
        m_width = width;
        m_height = height;
        m_costs.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), kNoCost);
    } else {
        for (std::int32_t index : m_written)
            m_costs[static_cast<std::size_t>(index)] = kNoCost;
    }
    m_written.clear();
    m_blockWidth = blockWidth;
    m_blockHeight = blockHeight;
    m_blockValues.assign(static_cast<std::size_t>(blockWidth) * static_cast<std::size_t>(blockHeight), kNoCost);
}

std::int32_t MapSearchCostGrid::GetBlockValue(std::int32_t index) const
{
    if (index < 0 || static_cast<std::size_t>(index) >= m_blockValues.size())
        return kNoCost;
    return m_blockValues[static_cast<std::size_t>(index)];
}

bool MapSearchCostGrid::CopyFrom(const MapSearchCostGrid& other)
{
    if (&other == this)
        return true;
    if (other.m_width != m_width || other.m_height != m_height || m_costs.empty())
        return false;
    m_cellSize = other.m_cellSize;
    m_costs = other.m_costs;
    m_written = other.m_written;
    m_blockValues = other.m_blockValues;
    return true;
}

namespace
{
// The walk behind BuildRoute over costs read by costAt(index): {cost, uncertain}. An
// uncertain cost is one the grid may or may not hold; the walk gives up
// (-1) as soon as holding it or not would change the step taken. 1 when
// the route is built and evaluated, 0 when the walk breaks off or the
// evaluation fails.
template <class CostAt>
int CostGridTrace(const FPRouteInput& leg, FPRouteOutput& output, bool forward, std::int32_t width,
                  std::int32_t height, std::int32_t size, const CostAt& costAt)
{
    using Point = FPPoint<std::int32_t>;
    output = FPRouteOutput();
    const Map* map = leg.GetMap();
    const Point traceStart = forward ? leg.GetEndPoint() : leg.GetStartPoint();
    const Point otherEnd = forward ? leg.GetStartPoint() : leg.GetEndPoint();
    auto inside = [width, height](std::int32_t c, std::int32_t r) {
        return c >= 0 && r >= 0 && c < width && r < height;
    };
    if (size <= 0 || traceStart.x < 0 || traceStart.y < 0)
        return 0;
    std::int32_t column = traceStart.x / size;
    std::int32_t row = traceStart.y / size;
    if (!inside(column, row))
        return 0;
    const MapSearchCostGrid::TraceCost first = costAt(row * width + column);
    if (first.uncertain)
        return -1;
    std::int32_t best = first.cost;
    if (best < 0)
        return 0;

    std::vector<Point>& trace = CostGridTraceScratch();
    trace.clear();
    Point corner(column * size, row * size);
    CostGridClamp(map, corner);
    trace.push_back(corner);

    // Vertical neighbours before horizontal before diagonal: this order
    // settles which of equally cheap cells the route passes through.
    static constexpr std::int32_t kTraceOffsets[8][2] = {{0, -1}, {0, 1}, {-1, 0}, {1, 0},
                                                         {-1, -1}, {-1, 1}, {1, -1}, {1, 1}};
    // Each step falls to a strictly cheaper cell, so no walk is longer than the grid.
    const std::int64_t stepLimit = static_cast<std::int64_t>(width) * height;
    std::int64_t steps = 0;
    while (best != 0) {
        if (++steps > stepLimit)
            return 0;
        const std::int32_t here = best;
        std::int32_t nextColumn = -1;
        std::int32_t nextRow = -1;
        int chosen = -1;
        std::int32_t uncertainCost[8];
        int uncertainOrder[8];
        int uncertainCount = 0;
        for (int k = 0; k < 8; ++k) {
            const std::int32_t c = column + kTraceOffsets[k][0];
            const std::int32_t r = row + kTraceOffsets[k][1];
            if (!inside(c, r))
                continue;
            const MapSearchCostGrid::TraceCost read = costAt(r * width + c);
            if (read.uncertain) {
                if (read.cost >= 0 && read.cost < here) {
                    uncertainCost[uncertainCount] = read.cost;
                    uncertainOrder[uncertainCount++] = k;
                }
                continue;
            }
            if (read.cost >= 0 && read.cost < best) {
                best = read.cost;
                nextColumn = c;
                nextRow = r;
                chosen = k;
            }
        }
        // A cell that may hold a cost changes the step when it would be
        // cheaper than the one taken, or as cheap and read before it.
        for (int u = 0; u < uncertainCount; ++u)
            if (chosen < 0 || uncertainCost[u] < best || (uncertainCost[u] == best && uncertainOrder[u] < chosen))
                return -1;
        if (nextColumn < 0)
            return 0;
        Point centre(nextColumn * size + size / 2, nextRow * size + size / 2);
        CostGridClamp(map, centre);
        trace.push_back(centre);
        column = centre.x / size;
        row = centre.y / size;
    }

    CPodVector<Point>& points = output.GetPoints();
    if (trace.size() == 1) {
        points.push_back(leg.GetStartPoint());
        points.push_back(leg.GetEndPoint());
    } else {
        trace.front() = traceStart;
        trace.back() = otherEnd;
        points.reserve(trace.size());
        auto append = [&](Point point) {
            CostGridClamp(map, point);
            points.push_back(point);
        };
        if (forward)
            for (auto it = trace.rbegin(); it != trace.rend(); ++it)
                append(*it);
        else
            for (const Point& point : trace)
                append(point);
    }
    return output.Evaluate(leg, nullptr) ? 1 : 0;
}
} // namespace

bool MapSearchCostGrid::BuildRoute(const FPRouteInput& leg, FPRouteOutput& output, bool forward) const
{
    const std::int32_t* costs = m_costs.data();
    return CostGridTrace(leg, output, forward, m_width, m_height, m_cellSize,
                         [costs](std::int32_t index) { return TraceCost{costs[index], false}; }) == 1;
}

int MapSearchCostGrid::TraceRoute(const FPRouteInput& leg, FPRouteOutput& output, bool forward, std::int32_t width,
                                  std::int32_t height, std::int32_t cellSize,
                                  const std::function<TraceCost(std::int32_t)>& costAt)
{
    return CostGridTrace(leg, output, forward, width, height, cellSize, costAt);
}
