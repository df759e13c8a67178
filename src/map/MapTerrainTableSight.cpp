/*
 * Answers questions about sight over the terrain by connecting the terrain table to the general
 * sight rules, which do the calculating. A query that follows a line makes a short-lived adapter
 * around the table and passes it to MapSightRules, which calls back through it for heights, cell
 * contents and the map's factors. The adapter turns cached descriptors into plain sight cells and
 * remembers layer groups for that one query, so nothing is shared between queries through it. The
 * visibility matrix test needs no adapter: it passes the table's matrix straight to the rules, and
 * the adapter leads back to that same test.
 */
#include "map/MapTerrainTable.h"

#include "map/Map.h"
#include "map/MapLayerCodes.h"
#include "map/MapRegionLayer.h"
#include "map/MapSightRules.h"
#include "map/MapSightTerrain.h"

#include <array>

namespace
{
// The terrain table as the sight rules read it: each cell through its cached
// descriptor, the factors of weather and light through the map. Made for one
// query, it remembers the group of each layer it meets, so that a long line
// asks the map tree for a layer's parent once.
class TableSightTerrain final : public MapSightTerrain
{
public:
    // Holds a reference to the table and the map pointer as it is now, so the table must outlive
    // the adapter and its map should not be exchanged during a query.
    explicit TableSightTerrain(MapTerrainTable& table) : m_table(table), m_map(table.GetMap())
    {
        // The array starts out as zeros, but 0 is a real answer here, the group of a layer without
        // a parent. Without this fill each layer would seem to have been read already, with group
        // 0.
        m_groupCodes.fill(kGroupNotRead);
    }

    std::int32_t GetCellSize() const override { return m_table.GetCellSize(); }
    std::int32_t GetAverageCellStep() const override { return m_table.GetAverageCellStep(); }
    std::int32_t GetHeightAt(const FPPoint<std::int32_t>& point) override { return m_table.GetHeightAt(point); }

    // Copies what the rules need out of the descriptor. The has flags let them tell a missing
    // layer from one whose height or effect is 0. An area is described by the code of its group,
    // vegetation by its own layer code, and a line adds no height.
    MapSightCell GetCellAt(const FPPoint<std::int32_t>& point, std::int32_t visibilitySlot) override
    {
        const TerrainCellDescriptor& descriptor = m_table.GetDescriptorAt(point);
        MapSightCell cell;
        cell.height = descriptor.height;
        if (const MapRegionLayer* area = descriptor.areaLayer) {
            cell.hasArea = true;
            cell.areaHeight = area->GetHeight();
            cell.areaGroupCode = GetGroupCode(*area);
            cell.areaVisEffect = area->GetVisEffect(visibilitySlot);
        }
        if (const MapRegionLayer* vegetation = descriptor.vegetationLayer) {
            cell.hasVegetation = true;
            cell.vegetationHeight = vegetation->GetHeight();
            cell.vegetationCode = vegetation->GetLayerCode();
            cell.vegetationVisEffect = vegetation->GetVisEffect(visibilitySlot);
        }
        if (const MapRegionLayer* line = descriptor.lineLayer) {
            cell.hasLine = true;
            cell.lineVisEffect = line->GetVisEffect(visibilitySlot);
        }
        return cell;
    }

    // A table without a map sees in full light and clear weather.
    CPodFloat GetLightFactor(std::int32_t lightCondition) const override
    {
        return m_map != nullptr ? m_map->GetLightVisibilityFactor(lightCondition) : CPodFloat(1);
    }
    CPodFloat GetWeatherFactor(std::int32_t visibilityLevel) const override
    {
        return m_map != nullptr ? m_map->GetWeatherVisibilityFactor(visibilityLevel) : CPodFloat(1);
    }
    CPodFloat GetBaseVisEffect(std::int32_t visibilitySlot) const override
    {
        // Without a map this falls back to 0, not to 1 as the two factors above do.
        return m_map != nullptr ? m_map->GetVisEffect(visibilitySlot) : CPodFloat();
    }
    bool TestVisibilityMatrix(const FPPoint<std::int32_t>& observer,
                              const FPPoint<std::int32_t>& target) const override
    {
        return m_table.TestVisibilityMatrix(observer, target);
    }

private:
    static constexpr std::int32_t kGroupNotRead = -1;

    // The layer code of the container holding the layer: 16 "Urban" for the
    // built-up layers of the default tree.
    std::int32_t GetGroupCode(const MapRegionLayer& layer)
    {
        const std::int32_t code = layer.GetLayerCode();
        // A code outside the valid range cannot index the array, so its group is read from the
        // layer each time and not remembered.
        if (!MapLayerCodes::IsValid(code))
            return ReadGroupCode(layer);
        // A reference, so that the assignment below is kept in the array. Groups are kept by code
        // and not by layer: two layers with the same code share the group of the one met first.
        std::int32_t& group = m_groupCodes[static_cast<std::size_t>(code)];
        if (group == kGroupNotRead)
            group = ReadGroupCode(layer);
        return group;
    }
    static std::int32_t ReadGroupCode(const MapRegionLayer& layer)
    {
        const MapObj* parent = layer.GetParent();
        // A layer without a parent gives 0, which differs from the mark for a group not yet read,
        // so this answer is remembered as well.
        return parent != nullptr ? parent->GetLayerCode() : 0;
    }

    MapTerrainTable& m_table;
    const Map* m_map;
    std::array<std::int32_t, MapLayerCodes::kCount> m_groupCodes{};
};
} // namespace

std::int32_t MapTerrainTable::GetSightRangeLimit(const MapSightLine& line)
{
    TableSightTerrain terrain(*this);
    return MapSightRules::GetSightRangeLimit(terrain, line);
}

CPodFloat MapTerrainTable::GetSightProbability(const MapSightLine& line, std::int32_t observerRadius,
                                               std::int32_t targetRadius)
{
    TableSightTerrain terrain(*this);
    return MapSightRules::GetSightProbability(terrain, line, observerRadius, targetRadius);
}

bool MapTerrainTable::RollLineOfSight(const MapSightLine& line, std::int32_t observerRadius,
                                      std::int32_t targetRadius)
{
    TableSightTerrain terrain(*this);
    return MapSightRules::RollLineOfSight(terrain, line, observerRadius, targetRadius);
}

bool MapTerrainTable::TestVisibilityMatrix(const FPPoint<std::int32_t>& observer,
                                           const FPPoint<std::int32_t>& target) const
{
    return MapSightRules::TestVisibilityMatrix(m_visibilityMatrix, m_matrixColumns, m_matrixCellSize,
                                               m_matrixRowStride, observer, target);
}

// The points pointer and the count are passed on by reference, so after the call the caller's own
// variables hold whatever the rules left in them.
CPodFloat MapTerrainTable::TraceSightLine(const FPPoint<std::int32_t>& from, const FPPoint<std::int32_t>& to,
                                          const FPPoint<std::int32_t>*& points, std::int32_t& count)
{
    TableSightTerrain terrain(*this);
    return MapSightRules::TraceSightLine(terrain, from, to, points, count);
}

void MapTerrainTable::TraceSightProfile(const MapSightLine& line, std::vector<SightProfilePoint>& profile,
                                        std::int32_t observerRadius, std::int32_t targetRadius)
{
    TableSightTerrain terrain(*this);
    MapSightRules::TraceSightProfile(terrain, line, profile, observerRadius, targetRadius);
}
