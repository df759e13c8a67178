/*
 * Keeps the values that belong to a whole map, finds its layers by code, and stores the map or
 * upgrades an older record. A process-wide pointer names the current map: constructing a map sets
 * it, destroying that map clears it, and the save and restore functions move it between documents.
 * Layers are found through a table of references that is filled on demand, refilled on a miss and
 * dropped after loading or conversion. Setters mark the map as modified.
 */
#include "map/Map.h"

#include "foundation/GridLoc.h"
#include "map/MapAltitudeLayer.h"
#include "map/MapBuilder.h"
#include "map/MapCode.h"
#include "map/MapRegionLayer.h"
#include "map/MapTerrainCsv.h"
#include "map/MapTerrainTable.h"
#include "map/MapVersions.h"
#include "pod/CPodClassImp.h"
#include "pod/CPodDatabase.h"
#include "pod/CPodClassRegistry.h"
#include "pod/CPodFactoryImp.h"

#include <atomic>
#include <cstdio>

namespace
{
const CPodClassImp<Map, CPodFactoryImp<Map>> s_mapClass(MapContainer::GetStaticClassID(), *CPodClassRegistry::Get());

// Does not own the map. Being atomic protects the pointer itself, not the lifetime of the map
// behind it.
std::atomic<Map*> s_currentMap{nullptr};

constexpr CPodFloat kLeastWeatherFactor(0.01);

// Leaves width and height untouched when it returns false.
bool CurrentMapExtent(std::int32_t& width, std::int32_t& height)
{
    const Map* map = GetCurrentMap();
    if (map == nullptr)
        return false;
    width = map->GetSize().cx;
    height = map->GetSize().cy;
    return true;
}

// Grid cells below the map layer ask the current map for its extent.
const bool s_extentProviderInstalled = [] {
    // The constant exists only so that this call runs during static initialisation.
    SetMapExtentProvider(&CurrentMapExtent);
    return true;
}();

template <std::size_t N>
CPodFloat ReadIndexed(const std::array<CPodFloat, N>& values, int index)
{
    return index >= 0 && static_cast<std::size_t>(index) < N ? values[static_cast<std::size_t>(index)] : CPodFloat();
}

// The result tells the setters whether anything was stored, so a rejected index does not mark the
// map as modified.
template <std::size_t N>
bool WriteIndexed(std::array<CPodFloat, N>& values, int index, CPodFloat value)
{
    if (index < 0 || static_cast<std::size_t>(index) >= N)
        return false;
    values[static_cast<std::size_t>(index)] = value;
    return true;
}

// No count is stored, so the array length is part of the record's layout: changing a constant such
// as kWeatherLevelCount would shift everything read after it.
template <std::size_t N>
void SerializeFactors(CPodArchive& archive, std::array<CPodFloat, N>& values)
{
    for (CPodFloat& value : values)
        archive.SerializeFloat(value);
}

// The terrain cell of a coordinate, as the terrain grid computes it
// (truncating division).
std::int64_t CellOf(std::int32_t coordinate, std::int32_t cellSize)
{
    // Truncation goes towards zero: at cell size 100, both -50 and 50 fall in cell 0. The 64-bit
    // result keeps the caller's subtraction from overflowing.
    return coordinate / cellSize;
}
} // namespace

Map* GetCurrentMap()
{
    return s_currentMap.load();
}

void SaveCurrentMap(std::map<std::string, void*>& table)
{
    // A null current map is stored too, so the key is present either way.
    table[Map::kCurrentMapKey] = GetCurrentMap();
}

// True means that the key was found, even if the pointer saved under it was null. Without the key
// the current map is cleared rather than kept.
bool RestoreCurrentMap(const std::map<std::string, void*>& table)
{
    const auto found = table.find(Map::kCurrentMapKey);
    if (found == table.end()) {
        s_currentMap.store(nullptr);
        return false;
    }
    s_currentMap.store(static_cast<Map*>(found->second));
    return true;
}

Map::Map(const char* name)
{
    SetLayerCode(MapLayerCodes::kMap);
    SetName(name);
    // These three start neutral at 1. The weather factors are not filled, so on a new map they
    // read as the least factor.
    m_lightFactors.fill(CPodFloat(1));
    m_moveEffects.fill(CPodFloat(1));
    m_hitEffects.fill(CPodFloat(1));
    m_terrainTable = std::make_unique<MapTerrainTable>(this);
    // Published last, so that the terrain table and factors are ready for whoever picks up the
    // current map.
    s_currentMap.store(this);
}

Map::~Map()
{
    // Destroying another document's map must leave the current one alone.
    Map* self = this;
    // Swaps in null only if the pointer still names this map, in one atomic step. On failure the
    // call overwrites its first argument, hence the local copy.
    s_currentMap.compare_exchange_strong(self, nullptr);
}

const CPodClass& Map::GetClass() const
{
    return s_mapClass;
}

// The order of the calls is the record's layout. A field newer than the record's version is
// skipped and keeps the value it had, on a fresh map the constructor's.
void Map::Serialize(CPodArchive& archive)
{
    MapContainer::Serialize(archive);
    const std::int32_t version = archive.GetVersion();
    archive.SerializeInt32(m_size.cx);
    archive.SerializeInt32(m_size.cy);
    SerializeFactors(archive, m_weatherFactors);
    SerializeFactors(archive, m_lightFactors);
    SerializeFactors(archive, m_moveEffects);
    m_terrainTable->Serialize(archive);
    archive.SerializeString(m_annotation);
    if (version >= MapVersions::kMapVersionBaseAltitude)
        archive.SerializeInt32(m_baseAltitude);
    if (version >= MapVersions::kMapVersionGraphicsFolder)
        archive.SerializeString(m_graphicsFolder);
    // Saving never converts, and neither does a failed load, whose tree may be incomplete. This
    // runs before the altitude interval is read, so the conversion can only fall back on the value
    // already in the member.
    if (archive.IsLoading() && version < MapVersions::kMapVersionLayerCodes && !archive.HasFailed())
        ConvertOldLayerCodes();
    if (version >= MapVersions::kMapVersionAltitudeInterval)
        archive.SerializeInt32(m_altitudeInterval);
    if (version >= MapVersions::kMapVersionBaseHitAndVisEffects) {
        SerializeFactors(archive, m_hitEffects);
        SerializeFactors(archive, m_visEffects);
    }
    // References gathered before or during loading may not match the tree just read.
    if (archive.IsLoading())
        InvalidateLayerLookup();
}

void Map::Accept(MapCode& code)
{
    code.VisitMap(*this);
    MapContainer::Accept(code);
}

void Map::SetSize(const FPSize<std::int32_t>& size)
{
    m_size = size;
    MarkModified();
}

bool Map::Contains(const FPPoint<std::int32_t>& point) const
{
    // The far edges are outside: at width 8160, x = 8159 is on the map and 8160 is not.
    return point.x >= 0 && point.x < m_size.cx && point.y >= 0 && point.y < m_size.cy;
}

// For a positive size the result is a point that Contains accepts: on the default 8160 by 7200
// map, (9000, -5) becomes (8159, 0).
void Map::ClampToMap(FPPoint<std::int32_t>& point) const
{
    // A size read from a damaged file may be 0 or negative: the last point
    // is then taken as 0 rather than computed below the smallest int32.
    const std::int32_t lastX = m_size.cx > 0 ? m_size.cx - 1 : 0;
    const std::int32_t lastY = m_size.cy > 0 ? m_size.cy - 1 : 0;
    if (point.x < 0)
        point.x = 0;
    else if (point.x > lastX)
        point.x = lastX;
    if (point.y < 0)
        point.y = 0;
    else if (point.y > lastY)
        point.y = lastY;
}

std::int32_t Map::GetTerrainCellSize() const
{
    return m_terrainTable->GetCellSize();
}

// Compares cells, not distances. At cell size 100, x = 199 and 200 lie in columns 1 and 2 and
// pass, while 99 and 200 lie in columns 0 and 2 and fail. Diagonal neighbours pass, since columns
// and rows are tested separately.
bool Map::AreInAdjacentCells(const FPPoint<std::int32_t>& a, const FPPoint<std::int32_t>& b) const
{
    const std::int32_t cellSize = GetTerrainCellSize();
    const std::int64_t columnDifference = CellOf(a.x, cellSize) - CellOf(b.x, cellSize);
    const std::int64_t rowDifference = CellOf(a.y, cellSize) - CellOf(b.y, cellSize);
    return columnDifference >= -1 && columnDifference <= 1 && rowDifference >= -1 && rowDifference <= 1;
}

CPodFloat Map::GetWeatherVisibilityFactor(int level) const
{
    const CPodFloat factor = ReadIndexed(m_weatherFactors, level);
    // A level out of range reads as 0 and so also ends up as the least factor.
    return factor <= CPodFloat() ? kLeastWeatherFactor : factor;
}

CPodFloat Map::GetLightVisibilityFactor(int condition) const
{
    // The stored daylight value can still be set and is serialized, but is not used here. Other
    // conditions have no lower limit, and one out of range gives 0.
    if (condition == kDaylight)
        return CPodFloat(1);
    return ReadIndexed(m_lightFactors, condition);
}

void Map::SetWeatherVisibilityFactor(int level, CPodFloat factor)
{
    if (WriteIndexed(m_weatherFactors, level, factor))
        MarkModified();
}

void Map::SetLightVisibilityFactor(int condition, CPodFloat factor)
{
    if (WriteIndexed(m_lightFactors, condition, factor))
        MarkModified();
}

CPodFloat Map::GetHitEffect(int index) const
{
    return ReadIndexed(m_hitEffects, index);
}

CPodFloat Map::GetMoveEffect(int movementType) const
{
    return ReadIndexed(m_moveEffects, movementType);
}

CPodFloat Map::GetVisEffect(int slot) const
{
    return ReadIndexed(m_visEffects, slot);
}

void Map::SetHitEffect(int index, CPodFloat value)
{
    if (WriteIndexed(m_hitEffects, index, value))
        MarkModified();
}

void Map::SetMoveEffect(int movementType, CPodFloat value)
{
    if (WriteIndexed(m_moveEffects, movementType, value))
        MarkModified();
}

void Map::SetVisEffect(int slot, CPodFloat value)
{
    if (WriteIndexed(m_visEffects, slot, value))
        MarkModified();
}

CPodFloat Map::GetLayerMoveEffect(int movementType, std::int32_t layerCode)
{
    // A code that names a layer of another type fails the cast and gets the map's base effect,
    // just like a missing layer.
    auto* layer = dynamic_cast<MapRegionLayer*>(GetLayerByCode(layerCode));
    if (layer == nullptr)
        return GetMoveEffect(movementType);
    return layer->GetMoveEffect(movementType);
}

// Changes the number only: the altitude layers keep their heights and names until
// RecomputeAltitudeLayers is called. The same holds for the interval.
void Map::SetBaseAltitude(std::int32_t altitude)
{
    m_baseAltitude = altitude;
    MarkModified();
}

void Map::SetAltitudeInterval(std::int32_t interval)
{
    m_altitudeInterval = interval;
    MarkModified();
}

void Map::SetGraphicsFolder(const std::string& folder)
{
    m_graphicsFolder = folder;
    MarkModified();
}

void Map::SetAnnotation(const std::string& annotation)
{
    m_annotation = annotation;
    MarkModified();
}

// The caller must hold the lookup mutex. Only children and grandchildren are entered, nothing
// deeper. When two objects share a code, the one visited later wins, and a child is entered before
// its own children.
void Map::RebuildLayerLookup()
{
    // Cleared first, so that codes no longer in the tree do not keep an old reference.
    for (CPodIDPtr<MapObj>& entry : m_layerLookup)
        entry.SetNull();
    for (std::size_t i = 0; i < GetChildCount(); ++i) {
        auto* child = GetChild(i);
        if (child == nullptr)
            continue;
        // Codes read from a file outside 0..60 (a dropped group) name nothing.
        if (MapLayerCodes::IsValid(child->GetLayerCode()))
            m_layerLookup[static_cast<std::size_t>(child->GetLayerCode())].SetObject(child);
        auto* container = dynamic_cast<MapContainer*>(child);
        if (container == nullptr)
            continue;
        for (std::size_t j = 0; j < container->GetChildCount(); ++j) {
            MapObj* grandchild = container->GetChild(j);
            if (grandchild != nullptr && MapLayerCodes::IsValid(grandchild->GetLayerCode()))
                m_layerLookup[static_cast<std::size_t>(grandchild->GetLayerCode())].SetObject(grandchild);
        }
    }
    m_layerLookupBuilt = true;
}

// Drops only the flag; the references are cleared by the next rebuild. It takes the mutex, which
// is not recursive, so it must not be called with the lock held.
void Map::InvalidateLayerLookup()
{
    std::lock_guard<std::mutex> lock(m_layerLookupMutex);
    m_layerLookupBuilt = false;
}

MapObj* Map::GetLayerByCode(std::int32_t code)
{
    if (!MapLayerCodes::IsValid(code))
        return nullptr;
    if (code == MapLayerCodes::kMap)
        return this;
    const std::size_t index = static_cast<std::size_t>(code);
    // Covers the lookup and its flag only; the returned object is used after the lock is released.
    std::lock_guard<std::mutex> lock(m_layerLookupMutex);
    MapObj* found = m_layerLookupBuilt ? m_layerLookup[index].Get() : nullptr;
    // Null may mean a lookup not yet built, a deleted object or a code the map lacks. These look
    // alike here, so asking for an absent layer walks the tree on each call.
    if (found == nullptr) {
        RebuildLayerLookup();
        found = m_layerLookup[index].Get();
    }
    return found;
}

std::string Map::FormatAltitudeName(std::int32_t altitude)
{
    char text[50];
    // The longest result, "-2147483648 Meters", has 18 characters and fits easily.
    std::snprintf(text, sizeof text, "%d Meters", static_cast<int>(altitude));
    return text;
}

void Map::RecomputeAltitudeLayers()
{
    // Each layer lies one interval above the one before: base 50 and interval 100 give the first
    // layer 50 and the third 250.
    for (std::int32_t code = MapLayerCodes::kFirstAltitude; code <= MapLayerCodes::kLastAltitude; ++code) {
        auto* layer = dynamic_cast<MapAltitudeLayer*>(GetLayerByCode(code));
        if (layer == nullptr)
            continue;
        // Wide, then narrowed: a silly interval wraps instead of overflowing.
        const std::int64_t altitude =
            std::int64_t{m_baseAltitude} + std::int64_t{code - MapLayerCodes::kFirstAltitude} * m_altitudeInterval;
        const auto height = static_cast<std::int32_t>(static_cast<std::uint32_t>(altitude));
        layer->SetAltitude(height);
        layer->SetName(FormatAltitudeName(height).c_str());
    }
}

bool Map::WriteTerrainCsv(std::ostream& out) const
{
    return MapTerrainCsv::Write(*this, out);
}

void Map::ReadTerrainCsv(std::istream& in)
{
    MapTerrainCsv::Read(*this, in);
}

void Map::ConvertOldLayerCodes()
{
    // The containers have already remapped their codes; what is left is to
    // add the layers that did not exist then and to empty the dropped groups.
    CPodDatabase* database = GetDatabase();
    // Without a database, layers can be neither created nor deleted, so the tree stays as it was
    // read.
    if (database == nullptr)
        return;
    MapBuilder builder(database, this);
    const auto* lowest = dynamic_cast<MapAltitudeLayer*>(GetLayerByCode(MapLayerCodes::kFirstAltitude));
    const auto* second = dynamic_cast<MapAltitudeLayer*>(GetLayerByCode(MapLayerCodes::kFirstAltitude + 1));
    // The spacing of the two lowest layers carries on into the new ones: heights 200 and 250 give
    // 50. If either is missing, the map's own interval serves. Subtracting as unsigned wraps
    // instead of overflowing.
    const std::int32_t interval = lowest != nullptr && second != nullptr
        ? static_cast<std::int32_t>(static_cast<std::uint32_t>(second->GetAltitude())
                                    - static_cast<std::uint32_t>(lowest->GetAltitude()))
        : m_altitudeInterval;
    constexpr std::int32_t kFirstNewAltitude = 36;
    // Only the children there before the conversion: the loop adds none to
    // the map itself, but it must not run on into anything it adds.
    const std::size_t childCount = GetChildCount();
    for (std::size_t i = 0; i < childCount; ++i) {
        MapObj* child = GetChild(i);
        if (child == nullptr)
            continue;
        const std::int32_t code = child->GetLayerCode();
        if (code == MapContainer::kDroppedGroupCode) {
            auto* group = dynamic_cast<MapContainer*>(child);
            // Takes the first entry until none is left. The group itself stays among the map's
            // children, so the outer index remains valid.
            while (group != nullptr && group->GetChildCount() > 0) {
                MapObj* grandchild = group->GetChild(0);
                // Detached before it is deleted, so the group does not hold on to a deleted
                // object. A null entry is simply removed.
                group->RemoveChildAt(0);
                if (grandchild != nullptr)
                    database->DeleteObject(grandchild);
            }
        } else if (code == MapLayerCodes::kGround) {
            builder.AddGroundLayer(MapLayerCodes::kBeach);
        } else if (code == MapLayerCodes::kAltitudes) {
            for (std::int32_t altitudeCode = kFirstNewAltitude; altitudeCode <= MapLayerCodes::kLastAltitude;
                 ++altitudeCode)
                builder.AddAltitudeLayer(altitudeCode, interval);
        }
    }
    // The lookup may name objects just deleted.
    InvalidateLayerLookup();
    // Built only after the new layers are added, the dropped groups emptied and the old lookup
    // discarded.
    m_terrainTable->Build();
    MarkModified();
}
