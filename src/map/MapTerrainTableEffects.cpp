// How the terrain protects and hides the forces in it: the hit multiplier at
// a point, its means over a coarse grid cell or an area, and the visibility
// effects of places.

#include "map/MapTerrainTable.h"

#include "map/Map.h"
#include "map/MapRegionLayer.h"
#include "map/TerrainFireEffect.h"

#include <algorithm>
#include <cstdint>

namespace
{
using Point = FPPoint<std::int32_t>;

// Personnel moving: what the control grid's view of a coarse cell uses.
constexpr int kPersonnelMovingSlot = 1;

// The terrain-cell points of a coarse cell (the process-wide grid) that its
// means are taken over: one point per terrain cell when the table's cells are
// smaller than the coarse ones, the coarse cell's centre otherwise.
class CoarseCellPoints
{
public:
    CoarseCellPoints(const FPSize<std::int32_t>& mapSize, std::int32_t cellSize, const GridLoc& loc)
        : m_cellSize(cellSize), m_centre(loc.GetCentre())
    {
        const std::int64_t coarseSize = GetTerrainCellSize();
        m_averaged = cellSize < coarseSize;
        m_x0 = std::max<std::int64_t>(0, std::int64_t{m_centre.x} - coarseSize / 2);
        m_y0 = std::max<std::int64_t>(0, std::int64_t{m_centre.y} - coarseSize / 2);
        m_x1 = std::min<std::int64_t>(mapSize.cx, m_x0 + coarseSize);
        m_y1 = std::min<std::int64_t>(mapSize.cy, m_y0 + coarseSize);
    }

    // The mean of value(point) over the points, as the sum divided by their
    // number; the value at the centre when the cell is not averaged or no
    // point of it lies in the map.
    template <class Value>
    CPodFloat Mean(Value&& value) const
    {
        if (!m_averaged)
            return value(m_centre);
        CPodFloat sum;
        std::int32_t count = 0;
        for (std::int64_t y = m_y0; y < m_y1; y += m_cellSize)
            for (std::int64_t x = m_x0; x < m_x1; x += m_cellSize) {
                sum += value(Point(static_cast<std::int32_t>(x), static_cast<std::int32_t>(y)));
                ++count;
            }
        if (count == 0)
            return value(m_centre);
        return sum / count;
    }

private:
    std::int64_t m_cellSize;
    Point m_centre;
    bool m_averaged = false;
    std::int64_t m_x0 = 0;
    std::int64_t m_y0 = 0;
    std::int64_t m_x1 = 0;
    std::int64_t m_y1 = 0;
};

FPSize<std::int32_t> EffectsMapSize(const Map* map)
{
    return map != nullptr ? map->GetSize() : FPSize<std::int32_t>(0, 0);
}
} // namespace

CPodFloat MapTerrainTable::GetEffectAt(std::int32_t effect, const FPPoint<std::int32_t>& point,
                                       std::int32_t deployment, std::int32_t formation)
{
    const std::int32_t kind = effect == kDirectFire ? kDirectFire : kAreaFire;
    const CPodFloat openGround = m_map != nullptr ? m_map->GetHitEffect(kind) : CPodFloat(1);
    return TerrainFireEffect::Compute(openGround, GetDescriptorAt(point), kind, deployment, formation);
}

CPodFloat MapTerrainTable::GetEffectInGridCell(std::int32_t effect, const GridLoc& loc, std::int32_t deployment,
                                               std::int32_t formation)
{
    const CoarseCellPoints points(EffectsMapSize(m_map), m_cellSize, loc);
    return points.Mean([&](const Point& point) { return GetEffectAt(effect, point, deployment, formation); });
}

CPodFloat MapTerrainTable::GetAverageEffect(std::int32_t effect, const FPPoint<std::int32_t>& centre,
                                            std::int32_t deployment, std::int32_t formation, std::int32_t radius)
{
    std::vector<Point> points;
    GetGridPointsInRadius(centre, radius, points);
    if (points.empty())
        return GetEffectAt(effect, centre, deployment, formation);
    CPodFloat sum;
    for (const Point& point : points)
        sum += GetEffectAt(effect, point, deployment, formation);
    return sum / static_cast<int>(points.size());
}

CPodFloat MapTerrainTable::GetCoarseVisEffect(const GridLoc& loc)
{
    // The value of a terrain cell: what hides men moving through it, its
    // vegetation before its ground.
    auto cellValue = [this](const Point& point) {
        const TerrainCellDescriptor& descriptor = GetDescriptorAt(point);
        if (descriptor.vegetationLayer != nullptr)
            return descriptor.vegetationLayer->GetVisEffect(kPersonnelMovingSlot);
        if (descriptor.areaLayer != nullptr)
            return descriptor.areaLayer->GetVisEffect(kPersonnelMovingSlot);
        return GetDefaultVisEffect(kPersonnelMovingSlot);
    };
    auto compute = [&] { return CoarseCellPoints(EffectsMapSize(m_map), m_cellSize, loc).Mean(cellValue); };

    CoarseCaches* caches = EnsureCoarseCaches();
    const std::int64_t index = caches != nullptr ? caches->IndexOf(loc) : -1;
    if (index < 0)
        return compute();
    // The simulation and the map view both ask. An entry is one word and a
    // pure function of the cells: two first requests may both compute it and
    // store the same value. Computed values are never negative.
    return MapLazyCache<CoarseCaches>::LoadOrCompute(caches->coarseVisibility[static_cast<std::size_t>(index)],
                                                     CPodFloat(-1), compute);
}

MapRegionLayer* MapTerrainTable::GetDominantLayer(std::int32_t index, bool excludeLines)
{
    const TerrainCellDescriptor& descriptor = GetDescriptor(index);
    if (!excludeLines && descriptor.lineLayer != nullptr)
        return descriptor.lineLayer;
    if (descriptor.vegetationLayer != nullptr)
        return descriptor.vegetationLayer;
    return descriptor.areaLayer;
}

CPodFloat MapTerrainTable::GetVisEffectAt(const FPPoint<std::int32_t>& point, bool excludeLines, int slot)
{
    const MapRegionLayer* layer = GetDominantLayer(GetCellIndexAt(point), excludeLines);
    return layer != nullptr ? layer->GetVisEffect(slot) : GetDefaultVisEffect(slot);
}

CPodFloat MapTerrainTable::GetDefaultVisEffect(int slot) const
{
    return m_map != nullptr ? m_map->GetVisEffect(slot) : CPodFloat();
}
