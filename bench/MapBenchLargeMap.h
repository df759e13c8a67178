#pragma once

// The large map the terrain benchmarks share: 500 x 500 cells of 100 m with a
// few thousand areas (ground, water, woods, towns, altitude bands) and lines
// (roads, rivers, rail, bridges) placed by a fixed sequence, so every run and
// every benchmark measures the same terrain.

#include "map/Map.h"
#include "map/MapArea.h"
#include "map/MapBuilder.h"
#include "map/MapContainer.h"
#include "map/MapLine.h"
#include "map/MapPodDatabase.h"

#include <algorithm>
#include <cstdint>
#include <iterator>

namespace bench_map
{
constexpr std::int32_t kCellSize = 100;
constexpr std::int32_t kGridCells = 500;
constexpr std::int32_t kMapSize = kGridCells * kCellSize;
constexpr int kAreaCount = 2500;
constexpr int kLineCount = 1500;
constexpr int kBridgeCount = 40;

constexpr std::int32_t kAreaCodes[] = {3, 4, 5, 6, 7, 9, 12, 13, 14, 15, 17, 18, 19, 20, 21, 23, 26, 27, 28, 29, 30};
constexpr std::int32_t kLineCodes[] = {42, 43, 44, 45, 52, 55, 56, 60};
constexpr std::int32_t kBridgeCodes[] = {46, 47, 48, 49, 50, 53};

// A fixed stream of numbers for placing shapes, independent of the game's
// generator.
class ShapeSequence
{
public:
    explicit ShapeSequence(std::uint64_t seed = 2024) : m_state(seed) {}

    std::int32_t Next(std::int32_t lo, std::int32_t hi)
    {
        m_state = m_state * 6364136223846793005ULL + 1442695040888963407ULL;
        return lo + static_cast<std::int32_t>((m_state >> 33) % static_cast<std::uint64_t>(hi - lo + 1));
    }

private:
    std::uint64_t m_state;
};

class LargeMap
{
public:
    LargeMap()
    {
        map = MapBuilder(&database).BuildNewMap(100, 0);
        map->SetSize({kMapSize, kMapSize});
        ShapeSequence random;
        for (int i = 0; i < kAreaCount; ++i) {
            auto* area = new MapArea;
            const std::int32_t cx = random.Next(0, kMapSize - 1);
            const std::int32_t cy = random.Next(0, kMapSize - 1);
            const std::int32_t radius = random.Next(200, 2500);
            const int corners = random.Next(5, 24);
            for (int k = 0; k < corners; ++k) {
                // A rough star: corners on alternating radii around the centre.
                const std::int32_t r = (k % 2 == 0) ? radius : radius / 2;
                const std::int32_t dx = (k % 4 < 2 ? r : -r) * (k % 3) / 2;
                const std::int32_t dy = (k % 4 == 1 || k % 4 == 2 ? r : -r) * ((k + 1) % 3) / 2;
                area->AddPoint({std::clamp(cx + dx, 0, kMapSize - 1), std::clamp(cy + dy, 0, kMapSize - 1)});
            }
            Add(area, kAreaCodes[random.Next(0, std::size(kAreaCodes) - 1)]);
        }
        for (int i = 0; i < kLineCount + kBridgeCount; ++i) {
            auto* line = new MapLine;
            const bool bridge = i >= kLineCount;
            std::int32_t x = random.Next(0, kMapSize - 1);
            std::int32_t y = random.Next(0, kMapSize - 1);
            const int points = bridge ? 2 : random.Next(3, 30);
            for (int k = 0; k < points; ++k) {
                line->AddPoint({x, y});
                const std::int32_t step = bridge ? 150 : 800;
                x = std::clamp(x + random.Next(-step, step), 0, kMapSize - 1);
                y = std::clamp(y + random.Next(-step, step), 0, kMapSize - 1);
            }
            Add(line, bridge ? kBridgeCodes[random.Next(0, std::size(kBridgeCodes) - 1)]
                             : kLineCodes[random.Next(0, std::size(kLineCodes) - 1)]);
        }
    }

    void Add(MapVector* shape, std::int32_t code)
    {
        database.AddObject(shape);
        dynamic_cast<MapContainer*>(map->GetLayerByCode(code))->AddChild(shape);
    }

    MapPodDatabase database;
    Map* map = nullptr;
};

inline LargeMap& GetLargeMap()
{
    static LargeMap* large = new LargeMap;
    return *large;
}

} // namespace bench_map
