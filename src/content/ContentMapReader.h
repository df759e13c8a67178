#pragma once

#include <cstdint>
#include <string>

class CPodDatabase;
class ContentJson;
class Map;

// Builds a map from its readable description into an empty map database: the
// map's size and altitudes, then closed polygons (altitude bands, ground,
// water, woods, towns) and open lines (roads, rivers, bridges, fords) entered
// under the layers their terrain names, then the terrain table built from them.
//
//   { "file": "Sample.tvp", "name": "...", "width": 10000, "height": 8000,
//     "baseAltitude": 20, "altitudeInterval": 20,
//     "altitudes": [ { "band": 1, "polygon": [[x, y], ...] } ],
//     "areas": [ { "terrain": "Woods", "polygon": [[x, y], ...] } ],
//     "lines": [ { "terrain": "Road", "points": [[x, y], ...] } ] }
//
// Coordinates are metres from the map's corner. Throws ContentError.
class ContentMapReader
{
public:
    static constexpr std::int32_t kMinSide = 1000;
    static constexpr std::int32_t kMaxSide = 100000;
    static constexpr std::size_t kMaxShapes = 1000;
    static constexpr std::size_t kMaxShapePoints = 5000;

    // The map's file name in the "Maps" folder.
    static std::string GetFileName(const ContentJson& source);
    static Map* Build(const ContentJson& source, CPodDatabase& database);
};
