#include "intel/MapSearchCostGrid.h"

#include "intel/FPRouteInput.h"
#include "intel/FPRouteOutput.h"
#include "map/Map.h"

#include <algorithm>
#include <climits>
#include <cstddef>
#include <iterator>

namespace
{
void CostGridClamp(const Map* map, FPPoint<std::int32_t>& point)
{
    if (map != nullptr)
        map->ClampToMap(point);
}

// The reconstruction's point list, reused between calls; one per thread, as
// the map view's path tool searches on its own thread. It only grows: a walk
// writes its points from the front and counts them itself.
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
using TraceCost = MapSearchCostGrid::TraceCost;
using TraceStep = MapSearchCostGrid::TraceStep;
using TraceRecord = MapSearchCostGrid::TraceRecord;

// Vertical neighbours before horizontal before diagonal: this order
// settles which of equally cheap cells the route passes through.
constexpr std::int32_t kTraceOffsets[8][2] = {{0, -1}, {0, 1}, {-1, 0}, {1, 0}, {-1, -1}, {-1, 1}, {1, -1}, {1, 1}};

// Reads costs by costAt(index) for a walk, and keeps what it read in the
// record when there is one.
template <class CostAt>
class CostGridReader
{
public:
    CostGridReader(const CostAt& costAt, std::int32_t width, std::int32_t height, TraceRecord* record)
        : m_costAt(costAt), m_width(width), m_height(height), m_record(record)
    {
        for (int k = 0; k < 8; ++k)
            m_indexSteps[k] = kTraceOffsets[k][1] * width + kTraceOffsets[k][0];
        if (m_record != nullptr) {
            m_record->firstCell = -1;
            m_record->first = TraceCost{};
            m_record->steps.clear();
            m_record->walked = false;
            m_record->brokeOff = false;
            m_record->cellCount = 0;
            m_record->between.clear();
        }
    }

    // Nothing kept yet: the walk is taken step by step.
    const TraceRecord* KeptWalk(const FPPoint<std::int32_t>&, const FPPoint<std::int32_t>&, std::int32_t,
                                std::int32_t, std::int32_t) const
    {
        return nullptr;
    }

    // The walk has run to its end: the cells it stood in are trace[0, count),
    // the first and last of them to be replaced by the leg's own ends.
    void Walked(const FPPoint<std::int32_t>& least, const FPPoint<std::int32_t>& most, std::int32_t width,
                std::int32_t height, std::int32_t size, bool brokeOff, const std::vector<FPPoint<std::int32_t>>& trace,
                std::size_t count)
    {
        if (m_record == nullptr)
            return;
        m_record->walked = true;
        m_record->walkedWidth = width;
        m_record->walkedHeight = height;
        m_record->walkedCellSize = size;
        m_record->brokeOff = brokeOff;
        m_record->least = least;
        m_record->most = most;
        m_record->cellCount = brokeOff ? 0 : count;
        if (!brokeOff && count > 2)
            m_record->between.assign(trace.begin() + 1, trace.begin() + static_cast<std::ptrdiff_t>(count - 1));
    }

    TraceCost First(std::int32_t index)
    {
        const TraceCost read = m_costAt(index);
        if (m_record != nullptr) {
            m_record->firstCell = index;
            m_record->first = read;
        }
        return read;
    }

    // What the walk reads round the cell; null when it cannot go on.
    const TraceStep* Step(std::int32_t column, std::int32_t row)
    {
        const std::int32_t index = row * m_width + column;
        m_step.cell = index;
        m_step.uncertain = 0;
        // Away from the border every neighbour lies inside.
        const bool interior = column > 0 && row > 0 && column + 1 < m_width && row + 1 < m_height;
        for (int k = 0; k < 8; ++k) {
            const std::int32_t c = column + kTraceOffsets[k][0];
            const std::int32_t r = row + kTraceOffsets[k][1];
            if (!interior && (c < 0 || r < 0 || c >= m_width || r >= m_height)) {
                m_step.costs[static_cast<std::size_t>(k)] = MapSearchCostGrid::kNoCost;
                continue;
            }
            const TraceCost read = m_costAt(index + m_indexSteps[k]);
            m_step.costs[static_cast<std::size_t>(k)] = read.cost;
            if (read.uncertain)
                m_step.uncertain = static_cast<std::uint8_t>(m_step.uncertain | (1u << k));
        }
        if (m_record != nullptr)
            m_record->steps.push_back(m_step);
        return &m_step;
    }

private:
    const CostAt& m_costAt;
    std::int32_t m_width;
    std::int32_t m_height;
    TraceRecord* m_record;
    std::int32_t m_indexSteps[8];
    TraceStep m_step;
};

// Gives a walk what a former walk read, while it stands in the same cells.
class CostGridRecordReader
{
public:
    CostGridRecordReader(const TraceRecord& record, std::int32_t width) : m_record(record), m_width(width) {}

    TraceCost First(std::int32_t index) const
    {
        // Elsewhere: an uncertain start, which gives the walk up at once.
        return index == m_record.firstCell ? m_record.first : TraceCost{0, true};
    }

    const TraceStep* Step(std::int32_t column, std::int32_t row)
    {
        if (m_next >= m_record.steps.size() || m_record.steps[m_next].cell != row * m_width + column)
            return nullptr;
        return &m_record.steps[m_next++];
    }

    // The former walk whole, when this one starts in its first cell (First
    // has told), over a grid of the same size and cells, and its map clamps
    // points into the same box.
    const TraceRecord* KeptWalk(const FPPoint<std::int32_t>& least, const FPPoint<std::int32_t>& most,
                                std::int32_t width, std::int32_t height, std::int32_t size) const
    {
        const bool same = m_record.walked && m_record.least == least && m_record.most == most &&
                          m_record.walkedWidth == width && m_record.walkedHeight == height &&
                          m_record.walkedCellSize == size;
        return same ? &m_record : nullptr;
    }

    void Walked(const FPPoint<std::int32_t>&, const FPPoint<std::int32_t>&, std::int32_t, std::int32_t, std::int32_t,
                bool, const std::vector<FPPoint<std::int32_t>>&, std::size_t)
    {
    }

private:
    const TraceRecord& m_record;
    std::int32_t m_width;
    std::size_t m_next = 0;
};

// The walk behind BuildRoute over the costs the reader gives: {cost,
// uncertain}. An uncertain cost is one the grid may or may not hold; the
// walk gives up (-1) as soon as holding it or not would change the step
// taken, or when the reader has nothing to give. 1 when the route is built
// and evaluated, 0 when the walk breaks off or the evaluation fails.
template <class Reader>
int CostGridTrace(const FPRouteInput& leg, FPRouteOutput& output, bool forward, std::int32_t width,
                  std::int32_t height, std::int32_t size, Reader& reader)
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
    const TraceCost first = reader.First(row * width + column);
    if (first.uncertain)
        return -1;
    std::int32_t best = first.cost;
    if (best < 0)
        return 0;

    // The map clamps a point into a box; its far corners, found once, tell
    // which centres it would leave where they are.
    Point least(INT32_MIN, INT32_MIN);
    Point most(INT32_MAX, INT32_MAX);
    CostGridClamp(map, least);
    CostGridClamp(map, most);

    if (const TraceRecord* kept = reader.KeptWalk(least, most, width, height, size)) {
        if (kept->brokeOff)
            return 0;
        CPodVector<Point>& points = output.GetPoints();
        if (kept->cellCount == 1) {
            points.push_back(leg.GetStartPoint());
            points.push_back(leg.GetEndPoint());
        } else {
            Point near = traceStart;
            Point far = otherEnd;
            CostGridClamp(map, near);
            CostGridClamp(map, far);
            points.reserve(kept->cellCount);
            if (forward) {
                points.push_back(far);
                points.insert(points.end(), kept->between.rbegin(), kept->between.rend());
                points.push_back(near);
            } else {
                points.push_back(near);
                points.insert(points.end(), kept->between.begin(), kept->between.end());
                points.push_back(far);
            }
        }
        return output.Evaluate(leg, nullptr) ? 1 : 0;
    }

    std::vector<Point>& trace = CostGridTraceScratch();
    std::size_t count = 0;
    const auto add = [&trace, &count](const Point& point) {
        if (count == trace.size())
            trace.resize(std::max<std::size_t>(256, trace.size() * 2));
        trace[count++] = point;
    };
    Point corner(column * size, row * size);
    CostGridClamp(map, corner);
    add(corner);

    // Each step falls to a strictly cheaper cell, so no walk is longer than the grid.
    const std::int64_t stepLimit = static_cast<std::int64_t>(width) * height;
    std::int64_t steps = 0;
    while (best != 0) {
        if (++steps > stepLimit) {
            reader.Walked(least, most, width, height, size, true, trace, count);
            return 0;
        }
        const TraceStep* step = reader.Step(column, row);
        if (step == nullptr)
            return -1;
        const std::int32_t here = best;
        int chosen = -1;
        std::int32_t uncertainCost[8];
        int uncertainOrder[8];
        int uncertainCount = 0;
        if (step->uncertain == 0) {
            // Every cost certain, the usual case: the cheapest, the first of
            // equals; none (-1) and off the grid read as unsigned never are.
            for (int k = 0; k < 8; ++k) {
                const std::int32_t cost = step->costs[static_cast<std::size_t>(k)];
                if (static_cast<std::uint32_t>(cost) < static_cast<std::uint32_t>(best)) {
                    best = cost;
                    chosen = k;
                }
            }
        } else {
            for (int k = 0; k < 8; ++k) {
                const std::int32_t cost = step->costs[static_cast<std::size_t>(k)];
                if (cost < 0)
                    continue;
                if ((step->uncertain >> k) & 1u) {
                    if (cost < here) {
                        uncertainCost[uncertainCount] = cost;
                        uncertainOrder[uncertainCount++] = k;
                    }
                    continue;
                }
                if (cost < best) {
                    best = cost;
                    chosen = k;
                }
            }
        }
        // A cell that may hold a cost changes the step when it would be
        // cheaper than the one taken, or as cheap and read before it.
        for (int u = 0; u < uncertainCount; ++u)
            if (chosen < 0 || uncertainCost[u] < best || (uncertainCost[u] == best && uncertainOrder[u] < chosen))
                return -1;
        if (chosen < 0) {
            reader.Walked(least, most, width, height, size, true, trace, count);
            return 0;
        }
        const std::int32_t nextColumn = column + kTraceOffsets[chosen][0];
        const std::int32_t nextRow = row + kTraceOffsets[chosen][1];
        Point centre(nextColumn * size + size / 2, nextRow * size + size / 2);
        if (centre.x >= least.x && centre.y >= least.y && centre.x <= most.x && centre.y <= most.y) {
            // A cell's centre lies in the cell.
            column = nextColumn;
            row = nextRow;
        } else {
            CostGridClamp(map, centre);
            column = centre.x / size;
            row = centre.y / size;
        }
        add(centre);
    }

    reader.Walked(least, most, width, height, size, false, trace, count);
    CPodVector<Point>& points = output.GetPoints();
    if (count == 1) {
        points.push_back(leg.GetStartPoint());
        points.push_back(leg.GetEndPoint());
    } else {
        // The points between are clamped centres already; the ends are the leg's own.
        const auto first = trace.begin();
        const auto end = first + static_cast<std::ptrdiff_t>(count);
        trace.front() = traceStart;
        trace[count - 1] = otherEnd;
        CostGridClamp(map, trace.front());
        CostGridClamp(map, trace[count - 1]);
        if (forward)
            points.assign(std::make_reverse_iterator(end), std::make_reverse_iterator(first));
        else
            points.assign(first, end);
    }
    return output.Evaluate(leg, nullptr) ? 1 : 0;
}
} // namespace

bool MapSearchCostGrid::BuildRoute(const FPRouteInput& leg, FPRouteOutput& output, bool forward) const
{
    const std::int32_t* costs = m_costs.data();
    const auto costAt = [costs](std::int32_t index) { return TraceCost{costs[index], false}; };
    CostGridReader<decltype(costAt)> reader(costAt, m_width, m_height, nullptr);
    return CostGridTrace(leg, output, forward, m_width, m_height, m_cellSize, reader) == 1;
}

int MapSearchCostGrid::TraceRoute(const FPRouteInput& leg, FPRouteOutput& output, bool forward, std::int32_t width,
                                  std::int32_t height, std::int32_t cellSize,
                                  const std::function<TraceCost(std::int32_t)>& costAt, TraceRecord* record)
{
    CostGridReader<std::function<TraceCost(std::int32_t)>> reader(costAt, width, height, record);
    return CostGridTrace(leg, output, forward, width, height, cellSize, reader);
}

int MapSearchCostGrid::RetraceRoute(const FPRouteInput& leg, FPRouteOutput& output, bool forward, std::int32_t width,
                                    std::int32_t height, std::int32_t cellSize, const TraceRecord& record)
{
    CostGridRecordReader reader(record, width);
    return CostGridTrace(leg, output, forward, width, height, cellSize, reader);
}
