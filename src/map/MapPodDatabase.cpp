/*
 * Brings a map read from an older file up to the current layout in memory. Upgrade() looks the map
 * up once and takes it through a series of version checks, each of which changes settings on the
 * same Map object. Where a step calls RebuildTables(), the settings must be in place first,
 * because the tables are derived again at that point.
 */
#include "map/MapPodDatabase.h"

#include "foundation/FPWorkingWindowDisplay.h"
#include "map/Map.h"
#include "map/MapAltitudeLayer.h"
#include "map/MapLayerCodes.h"
#include "map/MapTerrainTable.h"
#include "map/MapVersions.h"
#include "pod/CPodFloat.h"

#include <array>
#include <cstdint>

namespace
{
constexpr std::int32_t kMapObjectID = 1;
constexpr int kWheeled = 5;

// The factors a new map receives; older files stored others.
constexpr std::array<CPodFloat, 6> kLightFactors{CPodFloat(0.04), CPodFloat(0.03), CPodFloat(0.02),
                                                 CPodFloat(0.01), CPodFloat(0.01), CPodFloat(0.01)};
constexpr std::array<CPodFloat, 5> kWeatherFactors{CPodFloat(1.0), CPodFloat(0.2), CPodFloat(0.05),
                                                   CPodFloat(0.03), CPodFloat(0.01)};

// The altitude interval the two lowest altitude layers show; the map's own
// when either is missing.
std::int32_t IntervalOfAltitudeLayers(Map& map)
{
    // The cast gives null both for a missing layer and for one of another type, so either case
    // falls back to the map's interval. Altitudes of 100 and 120 give 20; a second layer below the
    // first gives a negative interval.
    const auto* lowest = dynamic_cast<MapAltitudeLayer*>(map.GetLayerByCode(MapLayerCodes::kFirstAltitude));
    const auto* second = dynamic_cast<MapAltitudeLayer*>(map.GetLayerByCode(MapLayerCodes::kFirstAltitude + 1));
    if (lowest == nullptr || second == nullptr)
        return map.GetAltitudeInterval();
    // Wrapping, not overflowing, for altitudes from a damaged file.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(second->GetAltitude())
                                     - static_cast<std::uint32_t>(lowest->GetAltitude()));
}
} // namespace

MapPodDatabase::MapPodDatabase(CPodClassRegistry* registry) : CPodDatabase(registry) {}

Map* MapPodDatabase::GetMap()
{
    return dynamic_cast<Map*>(GetObject(Map::GetStaticClassID(), kMapObjectID));
}

std::string MapPodDatabase::GetConversionTitle(const std::string& path)
{
    // Either separator: files come from this platform and from older ones.
    const std::size_t separator = path.find_last_of("\\/");
    // The separator itself is skipped: "maps/old/Hill.tvp" gives "Converting Hill.tvp Map". A path
    // without a separator is used whole.
    const std::string name = separator == std::string::npos ? path : path.substr(separator + 1);
    return "Converting " + name + " Map";
}

void MapPodDatabase::RebuildTables(Map& map)
{
    MapTerrainTable* table = map.GetTerrainTable();
    if (table == nullptr)
        return;
    // Kept in a named variable that outlives the display, so the pointer from c_str() stays valid
    // for as long as the display exists.
    const std::string title = GetConversionTitle(GetPath());
    FPWorkingWindowDisplay display(title.c_str(), "This may take a long time...");
    SetWorkingStatusPercent("Terrain Tables", CPodFloat(0.1));
    table->Build();
    SetWorkingStatusPercent("Move tables", CPodFloat(0.4));
    // The build has dropped the old movement tables; all six are made now,
    // while the progress display is up, rather than on the game's first route.
    table->BuildMovementTables();
    SetWorkingStatusPercent("Visibility Tables", CPodFloat(0.8));
    table->ClearVisibilityMatrix();
    map.MarkModified();
}

void MapPodDatabase::Upgrade(std::int32_t dataVersion)
{
    if (dataVersion >= MapVersions::kMapVersionCurrent)
        return;
    Map* map = GetMap();
    if (map == nullptr)
        return;

    // Each check compares the version the file was read with and none excludes the next, so one
    // old file can pass through several steps and rebuild its tables more than once.
    if (dataVersion < MapVersions::kMapVersionWheeledBaseEffect) {
        map->SetMoveEffect(kWheeled, CPodFloat(0.5));
        RebuildTables(*map);
    }
    if (dataVersion < MapVersions::kMapVersionAltitudeInterval) {
        // The interval is worked out before RecomputeAltitudeLayers() runs, so it comes from the
        // layers as they stood until then.
        map->SetAltitudeInterval(IntervalOfAltitudeLayers(*map));
        // Marked here as well because RebuildTables() returns without marking anything when the
        // map has no terrain table.
        map->MarkModified();
        map->RecomputeAltitudeLayers();
        RebuildTables(*map);
    }
    if (dataVersion < MapVersions::kMapVersionTerrainCellSize) {
        // Nested, so the effects are reset only for files that also get the rebuild below, which
        // then runs with the new values.
        if (dataVersion < MapVersions::kMapVersionBaseHitAndVisEffects) {
            for (int index = 0; index < Map::kHitEffectCount; ++index)
                map->SetHitEffect(index, CPodFloat(1));
            for (int slot = 0; slot < Map::kVisEffectCount; ++slot)
                map->SetVisEffect(slot, CPodFloat());
        }
        if (MapTerrainTable* table = map->GetTerrainTable())
            table->SetCellSize(table->GetCellSize());
        RebuildTables(*map);
    }
    if (dataVersion < MapVersions::kMapVersionLightFactors) {
        // The position in the array is the condition number: condition 0 gets 0.04 and condition 5
        // gets 0.01. Neither this step nor the next rebuilds the tables.
        for (std::size_t condition = 0; condition < kLightFactors.size(); ++condition)
            map->SetLightVisibilityFactor(static_cast<int>(condition), kLightFactors[condition]);
    }
    if (dataVersion < MapVersions::kMapVersionWeatherFactors) {
        for (std::size_t level = 0; level < kWeatherFactors.size(); ++level)
            map->SetWeatherVisibilityFactor(static_cast<int>(level), kWeatherFactors[level]);
    }
}
