#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class AlphaImage;
class QRect;

// The colours of the terrain codes: for each zoom level 1..6 and code 0..252 a
// square cell of RGB555 colours (red in bits 10-14, green 5-9, blue 0-4) that
// repeats over the map, built from the pattern sheet of a ground condition.
// A code's cell is its base row of the sheet with its overlay rows drawn over
// it. Levels are built when first used, so a view that shows two zoom levels
// holds the patterns of two.
//
// The sheet is a grid of cells with one-pixel lines between them: the cell of
// level L in sheet row n lies at ((cell + 1)(L - 1) + 1, (cell + 1) n + 1); its
// width (6 (cell + 1) + 1) gives the cell size: 199 for 32, 391 for 64, 775 for
// 128, 1543 for 256. Rows 0 to 39 are used.
class MapPatternTable
{
public:
    static constexpr int kZoomLevels = 6;
    static constexpr int kCodeCount = 253;
    static constexpr int kSheetRows = 40;
    // Codes of the widened tables: every byte value.
    static constexpr int kShadedCodes = 256;

    MapPatternTable();
    ~MapPatternTable();
    MapPatternTable(const MapPatternTable&) = delete;
    MapPatternTable& operator=(const MapPatternTable&) = delete;

    // The cell size of a sheet of that width; 0 for any other width.
    static int CellSizeForSheetWidth(int width);
    // The sheet row of a code's base and its overlay rows in drawing order.
    static int GetBaseRow(int code);
    static std::vector<int> GetOverlayRows(int code);

    // Loads the colour and alpha files of a sheet; false (the table left
    // empty) when either cannot be read, the width is not one of the four, the
    // sheet is too low for its 40 rows or the alpha file is smaller.
    bool Load(const std::string& colourFile, const std::string& alphaFile);
    // The same from a sheet already in memory.
    bool LoadSheet(const AlphaImage& sheet);
    bool IsLoaded() const { return m_cell > 0; }

    int GetCellSize() const { return m_cell; }
    int GetCellShift() const { return m_cellShift; }

    // The cell of a code at a zoom level (clamped to 1..6), built when needed:
    // cell x cell colours, row by row. Null when nothing is loaded or the code
    // is outside 0..252.
    const std::uint16_t* GetPattern(int zoom, int code);
    // Bytes held by the levels built so far (and by one level, all 253 codes).
    std::size_t GetBuiltBytes() const;
    std::size_t GetBytesPerLevel() const;
    int GetBuiltLevelCount() const;

    // The colours of the codes of the pixel rectangle (codes row by row, as
    // wide as the rectangle) into RGB555 pixels, shaded by the imagery
    // variant; each output row is padded to a multiple of 4 bytes.
    void ConvertCodes(int zoom, const QRect& rect, const std::uint8_t* codes, std::uint16_t* pixels,
                      std::int32_t variant);
    // The same from codes of twice the resolution (2 x 2 codes per pixel,
    // each colour the average of the four before the shading).
    void ConvertCodesHalf(int zoom, const QRect& rect, const std::uint8_t* codes, std::uint16_t* pixels,
                          std::int32_t variant);
    // The shaded colours of the rectangle's codes straight into 32-bit RGB
    // rows of the given stride (in pixels): what the tiles are made of. The
    // colours equal those of ConvertCodes widened from 5 to 8 bits per channel.
    void ConvertCodesToRgb32(int zoom, const QRect& rect, const std::uint8_t* codes, int codesStride,
                             std::uint32_t* pixels, int pixelStride, std::int32_t variant);

    // One RGB555 colour shaded by the variant for the dither parity (the
    // parity after flipping, 0 or 1).
    static std::uint16_t Shade(std::uint16_t colour, std::int32_t variant, int parity);
    // A 5-bit-per-channel colour widened to 0xffRRGGBB.
    static std::uint32_t ToRgb32(std::uint16_t colour);

private:
    void BuildLevel(int level);
    const std::uint32_t* GetShadedLevel(int level, std::int32_t variant);

    std::unique_ptr<AlphaImage> m_sheet;
    int m_cell = 0;
    int m_cellShift = 0;
    // Per level, 253 cells of cell x cell colours; empty until built.
    std::array<std::vector<std::uint16_t>, kZoomLevels> m_levels;
    // Per level and variant, the same widened to 32 bits with the shading of
    // an even-aligned rectangle, by cell row, then code, then column; built
    // when first converted.
    std::array<std::array<std::vector<std::uint32_t>, 3>, kZoomLevels> m_shaded;
};
