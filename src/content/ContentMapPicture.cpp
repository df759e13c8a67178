/*
 * Samples a map's terrain at the centre of each pixel and writes the result as the bytes of a BMP.
 * Render goes over the pixels twice: the first pass finds the lowest and highest ground, the
 * second asks ColourAt for each pixel's colour with those two heights. Both passes use the same
 * sample points, so each height drawn lies within the range found.
 */
#include "content/ContentMapPicture.h"

#include "map/Map.h"
#include "map/MapLayerCodes.h"
#include "map/MapTerrainTable.h"
#include "map/TerrainCell.h"

#include <algorithm>

namespace
{
// Both ends count, which is why callers pass the next family's first code minus one.
bool ContentMapPictureHasAny(const TerrainCell& cell, std::int32_t first, std::int32_t last)
{
    for (std::int32_t code = first; code <= last; ++code)
        if (cell.HasLayer(code))
            return true;
    return false;
}

// Writes low byte first, as BMP fields need: 54 becomes 36 00 00 00 in hexadecimal. The four bytes
// from "at" must already exist.
void ContentMapPicturePut32(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (8 * i));
}
} // namespace

// The first family that matches wins, so the order of the tests matters: a road crossing a river
// shows as water, a road through woods stays a road.
std::uint32_t ContentMapPicture::ColourAt(const Map& map, std::int32_t x, std::int32_t y, std::int32_t lowest,
                                          std::int32_t highest)
{
    MapTerrainTable* terrain = map.GetTerrainTable();
    if (terrain == nullptr)
        return 0;
    const FPPoint<std::int32_t> point(x, y);
    const TerrainCell cell = terrain->GetCellAt(point);
    // The layer families by their code ranges: water and rivers, roads and
    // rail, towns, woods and other vegetation.
    if (ContentMapPictureHasAny(cell, MapLayerCodes::kWater, MapLayerCodes::kVegetation - 1) ||
        ContentMapPictureHasAny(cell, MapLayerCodes::kRivers, MapLayerCodes::kTexts - 1))
        return 0x3C6EB4;
    // A town's streets are the town.
    if (ContentMapPictureHasAny(cell, MapLayerCodes::kUrban, MapLayerCodes::kFortifications - 1))
        return 0x9C7C78;
    if (ContentMapPictureHasAny(cell, MapLayerCodes::kRoads, MapLayerCodes::kRivers - 1))
        return 0x8C6E46;
    if (ContentMapPictureHasAny(cell, MapLayerCodes::kVegetation, MapLayerCodes::kUrban - 1))
        return 0x3C6E32;
    // Open ground, lighter the higher it stands.
    const std::int32_t span = std::max(1, highest - lowest);
    // Runs from 0 at the lowest ground to 60 at the highest: height 70 between 20 and 120 gives 50
    // * 60 / 100 = 30. On flat ground the span of 1 avoids a division by zero.
    const std::int32_t lift = (terrain->GetHeightAt(point) - lowest) * 60 / span;
    const std::int32_t red = std::clamp(150 + lift, 0, 255);
    const std::int32_t green = std::clamp(160 + lift, 0, 255);
    const std::int32_t blue = std::clamp(100 + lift / 2, 0, 255);
    // The clamps keep each channel within eight bits, so none spills into its neighbour.
    return static_cast<std::uint32_t>(red << 16 | green << 8 | blue);
}

std::vector<std::uint8_t> ContentMapPicture::Render(const Map& map, int width)
{
    const std::int32_t mapWidth = map.GetSize().cx;
    const std::int32_t mapHeight = map.GetSize().cy;
    MapTerrainTable* terrain = map.GetTerrainTable();
    if (mapWidth <= 0 || mapHeight <= 0 || width <= 0 || terrain == nullptr || !terrain->EnsureBuilt())
        return {};
    // At width 320 a map of 10000 x 8000 gives 256 rows; a very flat shape still gets one.
    const int height = std::max(1, static_cast<int>(static_cast<std::int64_t>(width) * mapHeight / mapWidth));
    // Each pixel shows the middle of the ground it covers.
    const auto mapX = [&](int column) {
        // Column 0 of 320 on a 10000 wide map samples x = 10000 / 640 = 15, the last column 9984,
        // so the result stays below the map's width.
        return static_cast<std::int32_t>((2 * static_cast<std::int64_t>(column) + 1) * mapWidth / (2 * width));
    };
    const auto mapY = [&](int row) {
        return static_cast<std::int32_t>((2 * static_cast<std::int64_t>(row) + 1) * mapHeight / (2 * height));
    };
    std::int32_t lowest = 0;
    std::int32_t highest = 0;
    // The first sample replaces the starting zeros, which would otherwise stretch the range of a
    // map lying wholly above or below zero.
    bool first = true;
    for (int row = 0; row < height; ++row)
        for (int column = 0; column < width; ++column) {
            const std::int32_t h = terrain->GetHeightAt(FPPoint<std::int32_t>(mapX(column), mapY(row)));
            lowest = first ? h : std::min(lowest, h);
            highest = first ? h : std::max(highest, h);
            first = false;
        }
    // BMP rows are padded to a multiple of four bytes: 321 pixels take 963 bytes, stored as 964.
    const std::size_t rowBytes = (static_cast<std::size_t>(width) * 3 + 3) / 4 * 4;
    const std::size_t pixelBytes = rowBytes * static_cast<std::size_t>(height);
    constexpr std::size_t kHeaderBytes = 14 + 40;
    // The zero fill also supplies the row padding and the header fields not set below, among them
    // compression, where zero means none.
    std::vector<std::uint8_t> bytes(kHeaderBytes + pixelBytes, 0);
    bytes[0] = 'B';
    bytes[1] = 'M';
    ContentMapPicturePut32(bytes, 2, static_cast<std::uint32_t>(bytes.size()));
    ContentMapPicturePut32(bytes, 10, kHeaderBytes);
    ContentMapPicturePut32(bytes, 14, 40);
    ContentMapPicturePut32(bytes, 18, static_cast<std::uint32_t>(width));
    ContentMapPicturePut32(bytes, 22, static_cast<std::uint32_t>(height));
    bytes[26] = 1;  // one plane
    bytes[28] = 24; // bits a pixel
    ContentMapPicturePut32(bytes, 34, static_cast<std::uint32_t>(pixelBytes));
    // The map's y grows downwards as the picture's rows do; a BMP stores its
    // bottom row first.
    for (int row = 0; row < height; ++row) {
        std::size_t at = kHeaderBytes + rowBytes * static_cast<std::size_t>(height - 1 - row);
        for (int column = 0; column < width; ++column, at += 3) {
            const std::uint32_t colour = ColourAt(map, mapX(column), mapY(row), lowest, highest);
            // Blue comes first in the file: 0x3C6EB4 is stored as B4, 6E, 3C.
            bytes[at] = static_cast<std::uint8_t>(colour);
            bytes[at + 1] = static_cast<std::uint8_t>(colour >> 8);
            bytes[at + 2] = static_cast<std::uint8_t>(colour >> 16);
        }
    }
    return bytes;
}
