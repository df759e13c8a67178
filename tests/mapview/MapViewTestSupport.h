/*
 * Builds the input files and pictures the map view's tests read: pattern sheets with a known
 * colour in each cell, and tile files with compressed codes. A sheet is made in memory and can
 * then be written out as a colour and an alpha bitmap. The tile writer gathers tiles first and
 * lays out the whole file in one go, since the entries need the place and length of each
 * compressed block. Failures throw, so a test stops instead of running on half-made input.
 */
#pragma once

#include "map/MapDiskCache.h"
#include "map/MapTileKey.h"
#include "mapview/AlphaImage.h"
#include "mapview/MapPatternTable.h"

#include <QColor>
#include <QImage>

#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

// The opaque colour of sheet row n in the test sheets: every row its own, so a
// code coloured from the wrong row shows.
inline QRgb MapViewSheetRowColour(int row)
{
    // The factors are odd, so no two rows below 256 share a value in any channel. Row 1 gives 70,
    // 141, 229.
    return qRgb((row * 53 + 17) % 256, (row * 101 + 40) % 256, (row * 29 + 200) % 256);
}

// A pattern sheet of cell size `cell`: the cell of level L in row n holds the
// row's colour, brightened by L so levels differ. Overlay rows (0, 2 to 8,
// 12 to 14) are transparent except the rows listed as opaque, which are
// drawn as they are.
inline AlphaImage MakeMapViewSheet(int cell, const std::vector<int>& opaqueOverlays = {})
{
    // A line one pixel wide runs before each cell and after the last one, hence cell + 1 per step
    // and one more at the end. With cells of 8, level 2 starts at x = 9 * 2 + 1 = 19.
    const int width = MapPatternTable::kZoomLevels * (cell + 1) + 1;
    const int height = MapPatternTable::kSheetRows * (cell + 1) + 1;
    QImage colour(width, height, QImage::Format_RGB32);
    QImage alpha(width, height, QImage::Format_RGB32);
    // The lines between cells stay magenta with zero alpha, so a read that is off by a pixel does
    // not pass for a cell's colour.
    colour.fill(qRgb(255, 0, 255));
    alpha.fill(qRgb(0, 0, 0));
    for (int row = 0; row < MapPatternTable::kSheetRows; ++row) {
        const bool overlay = row == 0 || (row >= 2 && row <= 8) || (row >= 12 && row <= 14);
        const bool opaque =
            !overlay || std::find(opaqueOverlays.begin(), opaqueOverlays.end(), row) != opaqueOverlays.end();
        for (int level = 0; level < MapPatternTable::kZoomLevels; ++level) {
            const QRgb base = MapViewSheetRowColour(row);
            // Only red carries the level, capped at 255 so that it cannot wrap: row 0 has red 17,
            // and 20 at level 3.
            const QRgb shade = qRgb(std::min(255, qRed(base) + level), qGreen(base), qBlue(base));
            for (int y = 0; y < cell; ++y) {
                for (int x = 0; x < cell; ++x) {
                    const int px = (cell + 1) * level + 1 + x;
                    const int py = (cell + 1) * row + 1 + y;
                    colour.setPixel(px, py, opaque ? shade : qRgb(0, 0, 0));
                    alpha.setPixel(px, py, opaque ? qRgb(255, 255, 255) : qRgb(0, 0, 0));
                }
            }
        }
    }
    AlphaImage sheet;
    if (!sheet.LoadFromImages(colour, alpha))
        throw std::runtime_error("test sheet");
    return sheet;
}

// Writes a sheet as the colour and alpha files of a ground folder.
inline void WriteMapViewSheet(const std::filesystem::path& folder, const AlphaImage& sheet)
{
    std::filesystem::create_directories(folder);
    QImage colour(static_cast<int>(sheet.GetWidth()), static_cast<int>(sheet.GetHeight()), QImage::Format_RGB32);
    QImage alpha(colour.size(), QImage::Format_RGB32);
    for (std::uint32_t y = 0; y < sheet.GetHeight(); ++y) {
        for (std::uint32_t x = 0; x < sheet.GetWidth(); ++x) {
            const std::uint32_t pixel = sheet.GetPixel(x, y);
            // The sheet keeps alpha in the top byte. The pixel 0x80123456 is split into the colour
            // 0x123456 and an alpha grey of 0x80.
            colour.setPixel(static_cast<int>(x), static_cast<int>(y), 0xFF000000u | pixel);
            const int a = static_cast<int>(pixel >> 24);
            alpha.setPixel(static_cast<int>(x), static_cast<int>(y), qRgb(a, a, a));
        }
    }
    if (!colour.save(QString::fromStdString((folder / "MapPat.bmp").string()), "BMP") ||
        !alpha.save(QString::fromStdString((folder / "MapPatA.bmp").string()), "BMP"))
        throw std::runtime_error("cannot write the test sheet");
}

// Writes a tile file of the map view's layout: 16-byte header, the
// compressed tiles, then 24-byte entries in key order.
class MapViewTileFileWriter
{
public:
    void AddTile(const MapTileKey& key, const std::vector<std::uint8_t>& codes)
    {
        // compressBound gives the largest size the result can need; compress then sets length to
        // the size used, and the buffer is cut to it.
        uLongf length = compressBound(codes.size());
        std::vector<std::uint8_t> compressed(length);
        if (compress(compressed.data(), &length, codes.data(), codes.size()) != Z_OK)
            throw std::runtime_error("compress");
        compressed.resize(length);
        m_tiles.push_back({key, std::move(compressed)});
    }

    // Sorts a copy, so tiles may be added in any order and the writer can be used again. Tiles
    // with equal keys are not merged; each gets its own entry.
    void Write(const std::string& path) const
    {
        auto tiles = m_tiles;
        std::sort(tiles.begin(), tiles.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        std::vector<std::uint8_t> data;
        std::vector<std::uint8_t> entries;
        for (const auto& [key, bytes] : tiles) {
            // Two 16-bit fields and five 32-bit ones make up the 24 bytes; the second field is
            // padding written as zero.
            PutUInt16(entries, static_cast<std::uint16_t>(key.zoom));
            PutUInt16(entries, 0);
            PutUInt32(entries, static_cast<std::uint32_t>(key.scale));
            PutUInt32(entries, static_cast<std::uint32_t>(key.column));
            PutUInt32(entries, static_cast<std::uint32_t>(key.row));
            // The offset counts from the start of the data block, not of the file, and must be
            // taken before this tile's bytes are appended. After a first tile of 30 bytes the
            // second has offset 30.
            PutUInt32(entries, static_cast<std::uint32_t>(data.size()));
            PutUInt32(entries, static_cast<std::uint32_t>(bytes.size()));
            data.insert(data.end(), bytes.begin(), bytes.end());
        }
        std::vector<std::uint8_t> out;
        // Four 32-bit values fill the 16-byte header. The entries therefore begin at 16 plus the
        // data length given in the third.
        PutUInt32(out, kMapDiskCacheMagic);
        PutUInt32(out, static_cast<std::uint32_t>(kMapDiskCacheVersionCurrent));
        PutUInt32(out, static_cast<std::uint32_t>(data.size()));
        PutUInt32(out, static_cast<std::uint32_t>(tiles.size()));
        out.insert(out.end(), data.begin(), data.end());
        out.insert(out.end(), entries.begin(), entries.end());
        std::ofstream file(path, std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(out.data()), static_cast<std::streamsize>(out.size()));
        // A file that could not be opened is caught here too, as writing to it fails.
        if (!file)
            throw std::runtime_error("cannot write the tile file");
    }

private:
    static void PutUInt16(std::vector<std::uint8_t>& out, std::uint16_t value)
    {
        out.push_back(static_cast<std::uint8_t>(value));
        out.push_back(static_cast<std::uint8_t>(value >> 8));
    }
    // Writes the low byte first, whatever the machine's own order: 0x01020304 becomes 04 03 02 01.
    static void PutUInt32(std::vector<std::uint8_t>& out, std::uint32_t value)
    {
        for (int shift = 0; shift < 32; shift += 8)
            out.push_back(static_cast<std::uint8_t>(value >> shift));
    }

    std::vector<std::pair<MapTileKey, std::vector<std::uint8_t>>> m_tiles;
};
