#pragma once

#include "map/Map.h"
#include "pod/CPodPtr.h"

#include <cstdint>

class CPodDatabase;
class MapAltitudeLayer;
class MapAreaLayer;
class MapLayer;
class MapLineLayer;
class MapRegionLayer;
class MapSettings;
class MapTextLayer;

// Gives a region layer the code, its name and every default attribute of the
// code's terrain type.
void ApplyTerrainDefaults(std::int32_t code, MapRegionLayer& layer);
// The map's default weather and light factors and base movement effects.
void SetDefaultMapFactors(Map& map);

// Builds the default tree of a new map into a database, or adds single
// layers to an existing map. Every object made is added to the database and
// takes its next object ID, so the IDs follow the order of creation. A layer
// is added only under its group's container; without it nothing is made.
class MapBuilder
{
public:
    static constexpr std::int32_t kNewMapObjectID = 1;
    static constexpr std::int32_t kDefaultSettingsObjectID = 1;

    explicit MapBuilder(CPodDatabase* database);
    MapBuilder(CPodDatabase* database, Map* map);
    virtual ~MapBuilder();
    MapBuilder(const MapBuilder&) = delete;
    MapBuilder& operator=(const MapBuilder&) = delete;

    // A new map (object ID 1) with its whole default tree and its default
    // settings object.
    virtual Map* BuildNewMap(std::int32_t altitudeInterval, std::int32_t baseAltitude);

    Map* GetMap() const { return m_map.Get(); }

    MapLayer* AddAltitudesContainer();
    MapAltitudeLayer* AddAltitudeLayer(std::int32_t code, std::int32_t interval);
    MapLayer* AddGroundContainer();
    MapAreaLayer* AddGroundLayer(std::int32_t code);
    MapLayer* AddWaterContainer();
    MapAreaLayer* AddWaterLayer(std::int32_t code);
    MapLayer* AddVegetationContainer();
    MapAreaLayer* AddVegetationLayer(std::int32_t code);
    MapLayer* AddUrbanContainer();
    MapAreaLayer* AddUrbanLayer(std::int32_t code);
    MapLayer* AddRiversContainer();
    MapLineLayer* AddRiverLayer(std::int32_t code);
    MapLayer* AddDikesContainer();
    MapLineLayer* AddDikeLayer();
    MapLayer* AddRailContainer();
    MapLineLayer* AddRailLayer(std::int32_t code);
    MapLayer* AddRoadsContainer();
    MapLineLayer* AddRoadLayer(std::int32_t code);
    MapLayer* AddFortificationsContainer();
    MapAreaLayer* AddFortificationLayer(std::int32_t code);
    MapLayer* AddTextsContainer();
    MapTextLayer* AddTextLayer();
    MapSettings* AddDefaultSettings();

private:
    MapLayer* AddContainer(std::int32_t code);
    template <class Layer>
    Layer* AddRegionLayer(std::int32_t groupCode, std::int32_t code);
    MapContainer* FindGroup(std::int32_t groupCode);

    CPodPtr<Map> m_map;
    CPodDatabase* m_database;
};
