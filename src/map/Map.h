#pragma once

#include "foundation/FPPoint.h"
#include "foundation/FPSize.h"
#include "map/MapContainer.h"
#include "map/MapLayerCodes.h"
#include "pod/CPodIDPtr.h"
#include "pod/CPodFloat.h"

#include <array>
#include <cstdint>
#include <iosfwd>
#include <map>
#include <memory>
#include <mutex>
#include <string>

class MapTerrainTable;

// The root of a map's tree and the one map of a map database (object ID 1).
// Besides its group containers it holds what belongs to the map as a whole:
// size, the base terrain attributes of ground no area covers, visibility
// factors of weather and light, the altitude scheme of its sixteen altitude
// layers and the folder of its pictures.
class Map : public MapContainer
{
public:
    static constexpr std::int32_t GetStaticClassID() { return 28; }
    static constexpr const char* GetStaticClassName() { return "Map"; }

    static constexpr int kWeatherLevelCount = 5;
    static constexpr int kLightConditionCount = 7;
    static constexpr int kDaylight = 6;
    static constexpr int kMoveEffectCount = 6;
    static constexpr int kHitEffectCount = 2;
    static constexpr int kVisEffectCount = 10;
    static constexpr std::int32_t kDefaultWidth = 8160;
    static constexpr std::int32_t kDefaultHeight = 7200;
    static constexpr std::int32_t kDefaultAltitudeInterval = 100;
    static constexpr const char* kDefaultGraphicsFolder = "Graphics\\Map\\Default";
    // The key under which SaveCurrentMap keeps the current map.
    static constexpr const char* kCurrentMapKey = "map";

    // Becomes the current map.
    explicit Map(const char* name = "");
    // Stops being the current map when it is; another current map stays.
    ~Map() override;
    Map(const Map&) = delete;
    Map& operator=(const Map&) = delete;

    void Serialize(CPodArchive& archive) override;
    const CPodClass& GetClass() const override;
    std::int32_t GetLayerCode() const override { return MapLayerCodes::kMap; }
    void Accept(MapCode& code) override;
    MapObj* Validate() override { return nullptr; }

    // Owned, made with the map; empty (no cells) until built or read.
    MapTerrainTable* GetTerrainTable() const { return m_terrainTable.get(); }

    FPSize<std::int32_t> GetSize() const { return m_size; }
    void SetSize(const FPSize<std::int32_t>& size);
    bool Contains(const FPPoint<std::int32_t>& point) const;
    void ClampToMap(FPPoint<std::int32_t>& point) const;
    // Whether the terrain cells of the two points are neighbours (or the same).
    bool AreInAdjacentCells(const FPPoint<std::int32_t>& a, const FPPoint<std::int32_t>& b) const;

    // A stored factor of 0 or less reads as 0.01.
    CPodFloat GetWeatherVisibilityFactor(int level) const;
    // Daylight is always 1.0, whatever is stored.
    CPodFloat GetLightVisibilityFactor(int condition) const;
    void SetWeatherVisibilityFactor(int level, CPodFloat factor);
    void SetLightVisibilityFactor(int condition, CPodFloat factor);

    // Base effects; an index out of range reads as 0 and is not written.
    CPodFloat GetHitEffect(int index) const;
    CPodFloat GetMoveEffect(int movementType) const;
    CPodFloat GetVisEffect(int slot) const;
    void SetHitEffect(int index, CPodFloat value);
    void SetMoveEffect(int movementType, CPodFloat value);
    void SetVisEffect(int slot, CPodFloat value);
    // The movement effect of the region layer of the code; the map's own
    // base effect when the map has no such region layer.
    CPodFloat GetLayerMoveEffect(int movementType, std::int32_t layerCode);

    std::int32_t GetBaseAltitude() const { return m_baseAltitude; }
    void SetBaseAltitude(std::int32_t altitude);
    std::int32_t GetAltitudeInterval() const { return m_altitudeInterval; }
    void SetAltitudeInterval(std::int32_t interval);

    std::string GetGraphicsFolder() const { return m_graphicsFolder; }
    void SetGraphicsFolder(const std::string& folder);
    const std::string& GetAnnotation() const { return m_annotation; }
    void SetAnnotation(const std::string& annotation);

    // The container of the code among the map's children and grandchildren
    // (the map itself for code 1); null when there is none or the code lies
    // outside 0..60. Safe from several threads at once: terrain questions of
    // the simulation and the map view both come here, and a miss rebuilds
    // the lookup.
    MapObj* GetLayerByCode(std::int32_t code);
    // Gives the sixteen altitude layers the altitudes and names of the
    // map's base altitude and interval; missing layers are skipped.
    void RecomputeAltitudeLayers();

    // The base and region-layer terrain attributes as comma-separated text;
    // writing gives false when the stream failed.
    virtual bool WriteTerrainCsv(std::ostream& out) const;
    virtual void ReadTerrainCsv(std::istream& in);

    // The name of an altitude layer: "<altitude> Meters".
    static std::string FormatAltitudeName(std::int32_t altitude);

private:
    using LayerReferences = std::array<CPodIDPtr<MapObj>, MapLayerCodes::kCount>;

    void RebuildLayerLookup();
    void InvalidateLayerLookup();
    std::int32_t GetTerrainCellSize() const;
    void ConvertOldLayerCodes();

    FPSize<std::int32_t> m_size{kDefaultWidth, kDefaultHeight};
    std::array<CPodFloat, kWeatherLevelCount> m_weatherFactors{};
    std::array<CPodFloat, kLightConditionCount> m_lightFactors{};
    std::array<CPodFloat, kMoveEffectCount> m_moveEffects{};
    std::array<CPodFloat, kHitEffectCount> m_hitEffects{};
    std::array<CPodFloat, kVisEffectCount> m_visEffects{};
    std::int32_t m_baseAltitude = 0;
    std::int32_t m_altitudeInterval = kDefaultAltitudeInterval;
    // Stored inside the map's record; the constructor makes it.
    std::unique_ptr<MapTerrainTable> m_terrainTable;
    // Lazy references, not pointers: an object deleted from the database
    // reads as null here, which sends the lookup back to the tree.
    LayerReferences m_layerLookup;
    bool m_layerLookupBuilt = false;
    // Guards the lookup and its flag.
    std::mutex m_layerLookupMutex;
    std::string m_annotation;
    std::string m_graphicsFolder = kDefaultGraphicsFolder;
};

// The map every terrain question goes to; null when there is none.
Map* GetCurrentMap();
// For code that switches between documents: keep the current map under
// "map" in the table, and make it current again afterwards.
void SaveCurrentMap(std::map<std::string, void*>& table);
bool RestoreCurrentMap(const std::map<std::string, void*>& table);
