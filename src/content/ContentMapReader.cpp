/*
 * Turns a map description into a Map with its shapes and terrain table inside the given database.
 * Build reads the size first, because every point is checked against it, then enters altitude
 * bands, areas and lines in turn. Bands find their layer by number, areas and lines by terrain
 * name among the layers of their own kind. Refusals met while reading shapes throw after the map
 * has been created in the database.
 */
#include "content/ContentMapReader.h"

#include "content/ContentJson.h"
#include "map/Map.h"
#include "map/MapArea.h"
#include "map/MapAreaLayer.h"
#include "map/MapBuilder.h"
#include "map/MapLayerCodes.h"
#include "map/MapLine.h"
#include "map/MapLineLayer.h"
#include "map/MapTerrainTable.h"
#include "pod/CPodDatabase.h"

#include <vector>

namespace
{
// The layer of that terrain name and kind (area or line), or null; the
// message lists the names that would do.
template <class Layer>
Layer* ContentMapFindLayer(Map& map, const std::string& name, std::string& known)
{
    // Goes through the codes in ascending order and returns the first match. The list in "known"
    // is complete only when null is returned.
    for (std::int32_t code = MapLayerCodes::kGround; code < MapLayerCodes::kCount; ++code) {
        auto* layer = dynamic_cast<Layer*>(map.GetLayerByCode(code));
        // The cast also gives null for a layer of the other kind, so an area's name is not
        // accepted for a line; layers without a name cannot be chosen.
        if (layer == nullptr || GetLayerCodeName(code)[0] == '\0')
            continue;
        if (name == GetLayerCodeName(code))
            return layer;
        known += (known.empty() ? "" : ", ") + std::string(GetLayerCodeName(code));
    }
    return nullptr;
}

// Keeps the points in the order given and adds no closing point to a polygon.
template <class Vector>
void ContentMapAddShape(CPodDatabase& database, MapContainer& layer, const std::vector<FPPoint<std::int32_t>>& points)
{
    auto* shape = new Vector;
    for (const FPPoint<std::int32_t>& point : points)
        shape->AddPoint(point);
    database.AddObject(shape);
    layer.AddChild(shape);
}
} // namespace

std::string ContentMapReader::GetFileName(const ContentJson& source)
{
    return source.FileName("file", ".tvp");
}

Map* ContentMapReader::Build(const ContentJson& source, CPodDatabase& database)
{
    source.CheckKeys({"file", "name", "width", "height", "baseAltitude", "altitudeInterval", "altitudes", "areas",
                      "lines"});
    // Called only for its check: a bad file name is refused before any map is made.
    GetFileName(source);
    const std::int32_t width = source.Int("width", kMinSide, kMaxSide);
    const std::int32_t height = source.Int("height", kMinSide, kMaxSide);
    const std::int32_t baseAltitude = source.Int("baseAltitude", -500, 5000, 0);
    // Has no default, unlike the base altitude, and must be at least 1.
    const std::int32_t interval = source.Int("altitudeInterval", 1, 1000);

    Map* map = MapBuilder(&database).BuildNewMap(interval, baseAltitude);
    map->SetName(source.String("name").c_str());
    map->SetSize({width, height});

    for (const ContentJson& band : source.Objects("altitudes", 0, kMaxShapes)) {
        band.CheckKeys({"band", "polygon"});
        const std::int32_t number = band.Int("band", 1, MapLayerCodes::kAltitudeLayerCount);
        // Bands count from 1, so band 1 is kFirstAltitude itself and band 3 is two codes further.
        auto* layer = dynamic_cast<MapContainer*>(map->GetLayerByCode(MapLayerCodes::kFirstAltitude + number - 1));
        if (layer == nullptr)
            band.Fail("band", "the map has no altitude band " + std::to_string(number));
        ContentMapAddShape<MapArea>(database, *layer, band.Points("polygon", 3, kMaxShapePoints, width, height));
    }
    for (const ContentJson& area : source.Objects("areas", 0, kMaxShapes)) {
        area.CheckKeys({"terrain", "polygon"});
        const std::string terrain = area.String("terrain");
        // Starts empty for each area, so that the message lists each name once.
        std::string known;
        auto* layer = ContentMapFindLayer<MapAreaLayer>(*map, terrain, known);
        if (layer == nullptr)
            area.Fail("terrain", "\"" + terrain + "\" is no area terrain; one of: " + known);
        ContentMapAddShape<MapArea>(database, *layer, area.Points("polygon", 3, kMaxShapePoints, width, height));
    }
    for (const ContentJson& line : source.Objects("lines", 0, kMaxShapes)) {
        line.CheckKeys({"terrain", "points"});
        const std::string terrain = line.String("terrain");
        std::string known;
        auto* layer = ContentMapFindLayer<MapLineLayer>(*map, terrain, known);
        if (layer == nullptr)
            line.Fail("terrain", "\"" + terrain + "\" is no line terrain; one of: " + known);
        // Two points make a line, where a polygon needs three.
        ContentMapAddShape<MapLine>(database, *layer, line.Points("points", 2, kMaxShapePoints, width, height));
    }
    // Comes after the last shape, so that the table is built from all of them.
    map->GetTerrainTable()->Reset();
    map->GetTerrainTable()->Build();
    return map;
}
