/*
 * Assembles a map tree in two levels: group containers under the map, then layers under the group
 * found by its code. Each group or layer is created, filled in, added to the database and only
 * then linked to its parent, as AddChild requires. BuildNewMap runs the whole sequence on a fresh
 * map, while the Add methods also work singly on a map passed to the constructor. A group's
 * container must exist before its layers, and the settings come last because they are derived by
 * walking the finished tree.
 */
#include "map/MapBuilder.h"

#include "map/MapAltitudeLayer.h"
#include "map/MapAreaLayer.h"
#include "map/MapBuildSettings.h"
#include "map/MapLayer.h"
#include "map/MapLineLayer.h"
#include "map/MapRegionLayer.h"
#include "map/MapSettings.h"
#include "map/MapTextLayer.h"
#include "map/TerrainTypeDefaults.h"
#include "pod/CPodDatabase.h"

#include <array>

namespace
{
// Movement types that the defaults' two movement columns set.
constexpr int kBuilderFootMovement = 1;
constexpr int kBuilderWheeledMovement = 5;

// This array and the next two are indexed by Map's own level, condition and type numbers. If one
// of Map's counts grew, the array would still compile and the added slots would hold 0.0.
constexpr std::array<double, Map::kWeatherLevelCount> kBuilderWeatherFactors = {1.0, 0.2, 0.05, 0.03, 0.01};
constexpr std::array<double, Map::kLightConditionCount> kBuilderLightFactors = {0.04, 0.03, 0.02, 0.01, 0.01, 0.01, 1.0};
constexpr std::array<double, Map::kMoveEffectCount> kBaseMoveEffects = {0.5, 0.5, 0.2, 0.5, 0.28, 0.28};

constexpr std::array<std::int32_t, 5> kGroundLayers = {3, 4, 5, 6, 7};
constexpr std::array<std::int32_t, 2> kWaterLayers = {9, 10};
constexpr std::array<std::int32_t, 4> kVegetationLayers = {12, 13, 14, 15};
constexpr std::array<std::int32_t, 5> kUrbanLayers = {17, 18, 19, 20, 21};
constexpr std::array<std::int32_t, 2> kRiverLayers = {55, 56};
constexpr std::array<std::int32_t, 2> kRailLayers = {52, 53};
// The order here is the order of creation, so sorting the codes would change the object IDs and
// the order of the road layers in their group.
constexpr std::array<std::int32_t, 9> kRoadLayers = {45, 44, 43, 42, 48, 47, 46, 49, 50};
constexpr std::int32_t kFortLayer = 23;
} // namespace

// Copies one row of the defaults table into the layer. Hit effect slot 0 takes direct fire and
// slot 1 area fire; of the movement types only 1 and 5 are set, and the others keep what the layer
// already had.
void ApplyTerrainDefaults(std::int32_t code, MapRegionLayer& layer)
{
    const TerrainTypeDefaults::Row& row = TerrainTypeDefaults::Get(code);
    layer.SetLayerCode(code);
    layer.SetName(GetLayerCodeName(code));
    layer.SetHeight(row.height);
    layer.SetHitEffect(0, row.hitEffDirectFire);
    layer.SetHitEffect(1, row.hitEffAreaFire);
    layer.SetMoveEffect(kBuilderWheeledMovement, row.moveEffectMotorised);
    layer.SetMoveEffect(kBuilderFootMovement, row.moveEffectNonMotorised);
    for (int column = 0; column < TerrainTypeDefaults::kVisEffectCount; ++column) {
        const auto index = static_cast<std::size_t>(column);
        // The table's column number is not used as the layer's slot: kVisSlotOfColumn translates
        // it, so a reordered table needs that mapping changed with it.
        layer.SetVisEffect(TerrainTypeDefaults::kVisSlotOfColumn[index], row.visEffects[index]);
    }
}

void SetDefaultMapFactors(Map& map)
{
    for (int level = 0; level < Map::kWeatherLevelCount; ++level)
        map.SetWeatherVisibilityFactor(level, CPodFloat(kBuilderWeatherFactors[static_cast<std::size_t>(level)]));
    for (int condition = 0; condition < Map::kLightConditionCount; ++condition)
        map.SetLightVisibilityFactor(condition, CPodFloat(kBuilderLightFactors[static_cast<std::size_t>(condition)]));
    for (int type = 0; type < Map::kMoveEffectCount; ++type)
        map.SetMoveEffect(type, CPodFloat(kBaseMoveEffects[static_cast<std::size_t>(type)]));
}

// Leaves the map null, so the Add methods return null until BuildNewMap has created one.
MapBuilder::MapBuilder(CPodDatabase* database) : m_database(database) {}

MapBuilder::MapBuilder(CPodDatabase* database, Map* map) : m_map(map), m_database(database) {}

MapBuilder::~MapBuilder() = default;

// Returns null only when there is no database or the map cannot be created. The map created here
// replaces the one the builder held, and the later Add calls work on it through m_map.
Map* MapBuilder::BuildNewMap(std::int32_t altitudeInterval, std::int32_t baseAltitude)
{
    if (m_database == nullptr || m_map.CreateObject() == nullptr)
        return nullptr;
    m_map->SetObjectID(kNewMapObjectID);
    m_database->AddObject(m_map.Get());
    SetDefaultMapFactors(*m_map);
    // Must be set before the altitude layers are made, because AddAltitudeLayer reads it back from
    // the map; the interval is passed to it directly.
    m_map->SetBaseAltitude(baseAltitude);
    m_map->SetAltitudeInterval(altitudeInterval);

    AddAltitudesContainer();
    for (std::int32_t code = MapLayerCodes::kFirstAltitude; code <= MapLayerCodes::kLastAltitude; ++code)
        AddAltitudeLayer(code, altitudeInterval);
    AddGroundContainer();
    for (std::int32_t code : kGroundLayers)
        AddGroundLayer(code);
    AddWaterContainer();
    for (std::int32_t code : kWaterLayers)
        AddWaterLayer(code);
    AddVegetationContainer();
    for (std::int32_t code : kVegetationLayers)
        AddVegetationLayer(code);
    AddUrbanContainer();
    for (std::int32_t code : kUrbanLayers)
        AddUrbanLayer(code);
    AddRiversContainer();
    for (std::int32_t code : kRiverLayers)
        AddRiverLayer(code);
    AddDikesContainer();
    AddDikeLayer();
    AddRailContainer();
    for (std::int32_t code : kRailLayers)
        AddRailLayer(code);
    AddRoadsContainer();
    for (std::int32_t code : kRoadLayers)
        AddRoadLayer(code);
    AddFortificationsContainer();
    AddFortificationLayer(kFortLayer);
    AddTextsContainer();
    AddTextLayer();
    // Runs after the last layer, since the walk can only record layers that are already in the
    // tree.
    AddDefaultSettings();
    return m_map.Get();
}

// Makes a plain MapLayer as a group directly under the map. Nothing checks for an existing group
// with the same code, so a second call adds a second container.
MapLayer* MapBuilder::AddContainer(std::int32_t code)
{
    if (m_database == nullptr || m_map == nullptr)
        return nullptr;
    CPodPtr<MapLayer> container;
    if (container.CreateObject() == nullptr)
        return nullptr;
    container->SetLayerCode(code);
    container->SetName(GetLayerCodeName(code));
    m_database->AddObject(container.Get());
    m_map->AddChild(container.Get());
    return container.Get();
}

// Gives null for a missing database or map, for an unknown code and for a layer that is no
// container, so callers need a single test before they create anything.
MapContainer* MapBuilder::FindGroup(std::int32_t groupCode)
{
    if (m_database == nullptr || m_map == nullptr)
        return nullptr;
    return dynamic_cast<MapContainer*>(m_map->GetLayerByCode(groupCode));
}

// Layer must derive from MapRegionLayer, because ApplyTerrainDefaults fills it. MapAltitudeLayer
// derives straight from MapContainer, which is why AddAltitudeLayer repeats these steps by hand.
// The group is looked up before the layer is created, so a missing group leaves no stray object in
// the database.
template <class Layer>
Layer* MapBuilder::AddRegionLayer(std::int32_t groupCode, std::int32_t code)
{
    MapContainer* group = FindGroup(groupCode);
    if (group == nullptr)
        return nullptr;
    CPodPtr<Layer> layer;
    if (layer.CreateObject() == nullptr)
        return nullptr;
    ApplyTerrainDefaults(code, *layer);
    m_database->AddObject(layer.Get());
    group->AddChild(layer.Get());
    return layer.Get();
}

MapLayer* MapBuilder::AddAltitudesContainer()
{
    return AddContainer(MapLayerCodes::kAltitudes);
}

// The altitude rises by one interval for each code past kFirstAltitude. With a base of 100 and an
// interval of 20, the first code gives 100 and the code three above it 100 + 3 * 20 = 160.
MapAltitudeLayer* MapBuilder::AddAltitudeLayer(std::int32_t code, std::int32_t interval)
{
    MapContainer* group = FindGroup(MapLayerCodes::kAltitudes);
    if (group == nullptr)
        return nullptr;
    CPodPtr<MapAltitudeLayer> layer;
    if (layer.CreateObject() == nullptr)
        return nullptr;
    layer->SetLayerCode(code);
    // Wide, then narrowed: a silly interval wraps instead of overflowing.
    const std::int64_t altitude =
        std::int64_t{m_map->GetBaseAltitude()} + (std::int64_t{code} - MapLayerCodes::kFirstAltitude) * interval;
    // Keeps the low 32 bits: a base of 2000000000 and an interval of 1000000000 give 3000000000
    // for the second code, stored as 3000000000 - 4294967296 = -1294967296.
    const auto metres = static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(altitude)));
    layer->SetAltitude(metres);
    // The name is formatted from the narrowed value, so it agrees with the stored altitude even
    // after a wrap.
    layer->SetName(Map::FormatAltitudeName(metres).c_str());
    m_database->AddObject(layer.Get());
    group->AddChild(layer.Get());
    return layer.Get();
}

MapLayer* MapBuilder::AddGroundContainer()
{
    return AddContainer(MapLayerCodes::kGround);
}

// The code chooses the name and defaults, while the group only chooses the parent; the two are not
// compared here or in the sibling methods, so the caller must pair them.
MapAreaLayer* MapBuilder::AddGroundLayer(std::int32_t code)
{
    return AddRegionLayer<MapAreaLayer>(MapLayerCodes::kGround, code);
}

MapLayer* MapBuilder::AddWaterContainer()
{
    return AddContainer(MapLayerCodes::kWater);
}

MapAreaLayer* MapBuilder::AddWaterLayer(std::int32_t code)
{
    return AddRegionLayer<MapAreaLayer>(MapLayerCodes::kWater, code);
}

MapLayer* MapBuilder::AddVegetationContainer()
{
    return AddContainer(MapLayerCodes::kVegetation);
}

MapAreaLayer* MapBuilder::AddVegetationLayer(std::int32_t code)
{
    return AddRegionLayer<MapAreaLayer>(MapLayerCodes::kVegetation, code);
}

MapLayer* MapBuilder::AddUrbanContainer()
{
    return AddContainer(MapLayerCodes::kUrban);
}

MapAreaLayer* MapBuilder::AddUrbanLayer(std::int32_t code)
{
    return AddRegionLayer<MapAreaLayer>(MapLayerCodes::kUrban, code);
}

MapLayer* MapBuilder::AddRiversContainer()
{
    return AddContainer(MapLayerCodes::kRivers);
}

MapLineLayer* MapBuilder::AddRiverLayer(std::int32_t code)
{
    return AddRegionLayer<MapLineLayer>(MapLayerCodes::kRivers, code);
}

MapLayer* MapBuilder::AddDikesContainer()
{
    return AddContainer(MapLayerCodes::kDikes);
}

// Takes no code because this group gets one fixed layer code, kDike, which is distinct from the
// group's own constant kDikes.
MapLineLayer* MapBuilder::AddDikeLayer()
{
    return AddRegionLayer<MapLineLayer>(MapLayerCodes::kDikes, MapLayerCodes::kDike);
}

MapLayer* MapBuilder::AddRailContainer()
{
    return AddContainer(MapLayerCodes::kRail);
}

MapLineLayer* MapBuilder::AddRailLayer(std::int32_t code)
{
    return AddRegionLayer<MapLineLayer>(MapLayerCodes::kRail, code);
}

MapLayer* MapBuilder::AddRoadsContainer()
{
    return AddContainer(MapLayerCodes::kRoads);
}

MapLineLayer* MapBuilder::AddRoadLayer(std::int32_t code)
{
    return AddRegionLayer<MapLineLayer>(MapLayerCodes::kRoads, code);
}

MapLayer* MapBuilder::AddFortificationsContainer()
{
    return AddContainer(MapLayerCodes::kFortifications);
}

MapAreaLayer* MapBuilder::AddFortificationLayer(std::int32_t code)
{
    return AddRegionLayer<MapAreaLayer>(MapLayerCodes::kFortifications, code);
}

MapLayer* MapBuilder::AddTextsContainer()
{
    return AddContainer(MapLayerCodes::kTexts);
}

// Sets only the code and name; no terrain defaults are applied to a text layer.
MapTextLayer* MapBuilder::AddTextLayer()
{
    MapContainer* group = FindGroup(MapLayerCodes::kTexts);
    if (group == nullptr)
        return nullptr;
    CPodPtr<MapTextLayer> layer;
    if (layer.CreateObject() == nullptr)
        return nullptr;
    layer->SetLayerCode(MapLayerCodes::kText);
    layer->SetName(GetLayerCodeName(MapLayerCodes::kText));
    m_database->AddObject(layer.Get());
    group->AddChild(layer.Get());
    return layer.Get();
}

MapSettings* MapBuilder::AddDefaultSettings()
{
    if (m_database == nullptr || m_map == nullptr)
        return nullptr;
    // The visitor's destructor releases its reference to the settings, so the database must be
    // given the object before this function returns.
    MapBuildSettings visitor;
    m_map->Accept(visitor);
    MapSettings* settings = visitor.GetSettings();
    if (settings == nullptr)
        return nullptr;
    settings->SetObjectID(kDefaultSettingsObjectID);
    // Replaces the name "Untitled" that the visitor gave.
    settings->SetName("Default");
    m_database->AddObject(settings);
    return settings;
}
