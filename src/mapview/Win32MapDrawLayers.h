#pragma once

#include "map/MapCode.h"
#include "map/MapRasterMask.h"

#include <array>
#include <cstdint>

class Map;

// Turns the map's vector data into terrain codes, one byte per pixel of a
// rectangle of zoomed-map pixels (times the scale). A visitor over the map's
// layers: each layer's shapes are drawn into three one-bit masks, and at the
// next layer the masks are folded into the codes through the layer's codes of
// the table below and the combination rules of GetCombinedCode.
//
// Shapes are drawn by the integer rasteriser that builds the terrain table
// (areas as interior and outline, lines as round pens), so where both draw
// one shape at one pixel size they set the same cells.
class Win32MapDrawLayers : public MapCode
{
public:
    static constexpr int kMaskCount = 3;
    // The layer code in effect before the first layer.
    static constexpr std::int32_t kStartCode = 1;

    Win32MapDrawLayers() = default;
    ~Win32MapDrawLayers() override = default;
    Win32MapDrawLayers(const Win32MapDrawLayers&) = delete;
    Win32MapDrawLayers& operator=(const Win32MapDrawLayers&) = delete;

    // Fills codes (row by row, (right - left) * scale bytes wide and
    // (bottom - top) * scale rows) for the rectangle of the map at the zoom
    // level. Nothing for an empty rectangle or a scale outside 1..2.
    void Render(Map& map, int zoom, std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom,
                std::uint8_t* codes, std::int32_t scale);

    // The code a layer writes through mask 0, 1 or 2 (0: the mask is not applied).
    static std::uint8_t GetLayerMaskCode(std::int32_t layerCode, int mask);
    // What a pixel holding code x becomes when a mask of code c covers it.
    static std::uint8_t GetCombinedCode(std::uint8_t c, std::uint8_t x);
    // The pen width of a line layer's line at a level and scale, at least 1.
    static std::int32_t GetLineWidth(std::int32_t layerCode, int zoom, std::int32_t scale);

    void VisitMap(Map& map) override;
    void VisitArea(MapArea& area) override;
    void VisitAreaLayer(MapAreaLayer& layer) override;
    void VisitAltitudeLayer(MapAltitudeLayer& layer) override;
    void VisitLine(MapLine& line) override;
    void VisitLineLayer(MapLineLayer& layer) override;
    void VisitText(MapText& text) override;
    void VisitTextLayer(MapTextLayer& layer) override;

protected:
    void BeginLayer(std::int32_t code);
    void BeginTextLayer(std::int32_t code);
    // Folds the masks of the current layer into the codes and clears them.
    void FlushMasks(std::int32_t newCode);

private:
    void ApplyMask(int mask, std::uint8_t code);
    // Whether the rectangle (output pixels, right and bottom exclusive) meets the output.
    bool MeetsOutput(std::int64_t left, std::int64_t top, std::int64_t right, std::int64_t bottom) const;

    Map* m_map = nullptr;
    std::int16_t m_zoom = 1;
    std::int32_t m_scale = 1;
    std::int32_t m_left = 0;
    std::int32_t m_top = 0;
    std::int32_t m_right = 0;
    std::int32_t m_bottom = 0;
    // The rectangle times the scale: the output pixels.
    std::int32_t m_outLeft = 0;
    std::int32_t m_outTop = 0;
    std::int32_t m_outRight = 0;
    std::int32_t m_outBottom = 0;
    std::uint8_t* m_codes = nullptr;
    std::int32_t m_state = kStartCode;
    std::array<MapRasterMask, kMaskCount> m_masks;
    // Whether anything was drawn into a mask since it was last folded.
    std::array<bool, kMaskCount> m_drawn{};
};
