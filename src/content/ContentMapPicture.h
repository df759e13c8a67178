#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

class Map;

// The scenario chooser's picture of a map: the terrain seen from above,
// water blue, towns red-grey, woods green and roads brown over ground shaded
// by its height, as an uncompressed 24-bit BMP that the interface loads
// like any picture. Made by the content tool beside the scenario it shows.
class ContentMapPicture
{
public:
    // Widest picture made; the height follows the map's shape.
    static constexpr int kWidth = 320;

    // The BMP file's bytes; empty for a map without a size or terrain.
    static std::vector<std::uint8_t> Render(const Map& map, int width = kWidth);
    // The colour (0xRRGGBB) of the terrain at one point of the map, with the
    // map's lowest and highest ground for the shading.
    static std::uint32_t ColourAt(const Map& map, std::int32_t x, std::int32_t y, std::int32_t lowest,
                                  std::int32_t highest);
};
