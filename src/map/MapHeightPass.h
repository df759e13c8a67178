#pragma once

#include <cstdint>
#include <vector>

class Map;
class MapTerrainTable;

// One cell of the height pass: its working height, and whether the pass must
// leave it as it is (water, or the lower edge of a terrace).
struct MapHeightCell
{
    std::int32_t value = -1;
    bool fixed = false;
};

// The last step of a terrain build. The build leaves every cell at the
// altitude of the highest band covering it, a staircase of flat terraces; the
// pass keeps the lower edge of each terrace and water where they are, raises
// the inside of each terrace by half to a whole altitude interval, and
// smooths the result into slopes and rounded tops. Water ends a few metres
// below its banks.
//
// The random rise comes from a generator of the pass's own, seeded from the
// cells and the altitude interval, so the same map always gets the same
// heights (on every machine and in every replay), and the simulation's
// generator is neither drawn from nor reseeded.
class MapHeightPass
{
public:
    static constexpr int kSmoothingPasses = 25;
    // Water loses one metre when seeded and this much more when written back.
    static constexpr std::int32_t kWaterDepth = 4;

    MapHeightPass(Map& map, MapTerrainTable& table);

    void Run();

    // The seed the pass draws from for a table in its state before the pass:
    // a hash of the grid size, the interval and every cell, never 0.
    static std::int32_t ComputeSeed(const MapTerrainTable& table, std::int32_t altitudeInterval);

private:
    void Seed();
    void Smooth();
    void WriteBack();
    bool IsWater(std::int32_t index) const;

    std::vector<MapHeightCell> m_cells;
    std::int32_t m_width;
    std::int32_t m_height;
    std::int32_t m_altitudeInterval;
    MapTerrainTable& m_table;
};
