#include "map/MapHeightPass.h"

#include "map/GridNeighbourIterator.h"
#include "map/Map.h"
#include "map/MapTerrainTable.h"
#include "map/TerrainCell.h"
#include "map/TerrainCellCursor.h"
#include "pod/CPodFloat.h"

#include <algorithm>

namespace
{
constexpr std::int32_t kLakeCode = 9;

// The simulation generator's rule, on a seed of its own: seed = seed x
// 62089911 AND 0x7FFFFFFF, drawn again while its top 15 bits are all set, the
// draw (seed >> 16) / 32767 as a fixed-point number.
class HeightPassRandom
{
public:
    explicit HeightPassRandom(std::int32_t seed) : m_seed(static_cast<std::uint32_t>(seed)) {}

    // 0 to max inclusive, as RandomUpTo.
    std::int32_t UpTo(std::int32_t max)
    {
        const int range = static_cast<int>(static_cast<std::uint32_t>(max) + 1u);
        return (Draw() * range).ToInt();
    }

private:
    static constexpr std::uint32_t kMultiplier = 62089911u;
    static constexpr std::uint32_t kSeedMask = 0x7FFFFFFFu;
    static constexpr std::uint32_t kRejectFrom = 32767u;

    CPodFloat Draw()
    {
        do {
            m_seed = (m_seed * kMultiplier) & kSeedMask;
        } while ((m_seed >> 16) >= kRejectFrom);
        return CPodFloat(static_cast<int>(m_seed >> 16)) / CPodFloat(static_cast<int>(kRejectFrom));
    }

    std::uint32_t m_seed;
};

// FNV-1a over the bytes of 32-bit words.
class ContentHash
{
public:
    void Add(std::uint32_t word)
    {
        for (int shift = 0; shift < 32; shift += 8) {
            m_hash ^= (word >> shift) & 0xFFu;
            m_hash *= 16777619u;
        }
    }
    std::uint32_t Get() const { return m_hash; }

private:
    std::uint32_t m_hash = 2166136261u;
};
} // namespace

MapHeightPass::MapHeightPass(Map& map, MapTerrainTable& table)
    : m_width(table.GetColumnCount()), m_height(table.GetRowCount()), m_altitudeInterval(map.GetAltitudeInterval()),
      m_table(table)
{
}

std::int32_t MapHeightPass::ComputeSeed(const MapTerrainTable& table, std::int32_t altitudeInterval)
{
    ContentHash hash;
    hash.Add(static_cast<std::uint32_t>(table.GetColumnCount()));
    hash.Add(static_cast<std::uint32_t>(table.GetRowCount()));
    hash.Add(static_cast<std::uint32_t>(altitudeInterval));
    for (std::int32_t index = 0; index < table.GetCellCount(); ++index) {
        const TerrainCell cell = table.GetCellByIndex(index);
        hash.Add(cell.word0);
        hash.Add(cell.word1);
    }
    // 28 bits, as wide as the clock seed this replaces; a seed of 0 would
    // make every draw 0.
    const std::uint32_t seed = hash.Get() & 0x0FFFFFFFu;
    return static_cast<std::int32_t>(seed != 0 ? seed : 1u);
}

void MapHeightPass::Run()
{
    // A table whose cells do not match its sizes is not the pass's to touch.
    if (m_width <= 0 || m_height <= 0 || std::int64_t{m_width} * m_height != m_table.GetCellCount())
        return;
    m_cells.assign(static_cast<std::size_t>(m_width) * static_cast<std::size_t>(m_height), MapHeightCell{});
    Seed();
    for (int pass = 0; pass < kSmoothingPasses; ++pass)
        Smooth();
    WriteBack();
    m_cells.clear();
    m_cells.shrink_to_fit();
}

bool MapHeightPass::IsWater(std::int32_t index) const
{
    // "Lake" shares its bit with "Water" and "Major River".
    return m_table.GetCellByIndex(index).GetCoverage(kLakeCode) > 0;
}

void MapHeightPass::Seed()
{
    HeightPassRandom random(ComputeSeed(m_table, m_altitudeInterval));
    // No rise above the highest storable height makes sense; a negative
    // interval from a damaged file raises nothing.
    const std::int32_t half = std::clamp(m_altitudeInterval / 2, 0, TerrainCell::kMaxHeight);
    for (TerrainCellCursor cursor(m_width, m_height); !cursor.IsAtEnd(); cursor.Next()) {
        MapHeightCell& cell = m_cells[static_cast<std::size_t>(cursor.index)];
        const std::int32_t height = m_table.GetCellByIndex(cursor.index).GetHeight();
        if (IsWater(cursor.index)) {
            cell.fixed = true;
            cell.value = std::max(0, height - 1);
            continue;
        }
        bool lowerNeighbour = false;
        for (GridNeighbourIterator neighbour(cursor.column, cursor.row, m_width, m_height); neighbour.Next();) {
            if (m_table.GetCellByIndex(neighbour.GetIndex()).GetHeight() < height) {
                lowerNeighbour = true;
                break;
            }
        }
        if (lowerNeighbour) {
            cell.fixed = true;
            cell.value = height;
        } else {
            cell.value = height + half + random.UpTo(half);
        }
    }
}

void MapHeightPass::Smooth()
{
    for (std::int32_t row = 0; row < m_height; ++row) {
        for (std::int32_t column = 0; column < m_width; ++column) {
            const std::size_t index = static_cast<std::size_t>(column) + static_cast<std::size_t>(row) * m_width;
            MapHeightCell& cell = m_cells[index];
            if (cell.fixed)
                continue;
            // Positions off the grid count as the cell itself; the cells
            // before this one already hold this pass's values.
            std::int64_t sum = 0;
            for (std::int32_t dy = -1; dy <= 1; ++dy) {
                for (std::int32_t dx = -1; dx <= 1; ++dx) {
                    const std::int32_t c = column + dx;
                    const std::int32_t r = row + dy;
                    if (c < 0 || c >= m_width || r < 0 || r >= m_height)
                        sum += cell.value;
                    else
                        sum += m_cells[static_cast<std::size_t>(c) + static_cast<std::size_t>(r) * m_width].value;
                }
            }
            cell.value = static_cast<std::int32_t>(sum / 9);
        }
    }
}

void MapHeightPass::WriteBack()
{
    for (TerrainCellCursor cursor(m_width, m_height); !cursor.IsAtEnd(); cursor.Next()) {
        std::int32_t value = m_cells[static_cast<std::size_t>(cursor.index)].value;
        if (IsWater(cursor.index))
            value = std::max(0, value - kWaterDepth);
        // SetHeight keeps the value within the cell's 11 bits (0 to 2047).
        m_table.SetCellHeight(cursor.index, value);
    }
}
