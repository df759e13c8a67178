#pragma once

#include "pod/CPodPtr.h"

#include <QImage>

#include <array>
#include <cstdint>
#include <filesystem>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <vector>

class BitmapCacheEntry;
class Map;
class MapDiskCache;
class MapGroundMarks;
class MapPatternTable;
class QPainter;
class QRect;
class Win32MapDrawFactory;

// The map as the player sees it: 256 x 256 tiles per zoom level, coloured from
// the terrain codes by the patterns of the ground condition and shaded by the
// light, with the 1 km grid drawn over them. A tile is read from the map's
// disk cache when it has one, else the missing tiles of a draw are rasterised
// together from the map's vector data. At most 256 tiles are kept; the least
// recently used one is reused first. Scrolling then only copies bitmaps.
//
// Rectangles are in zoomed-map pixels (map metres shifted right by the zoom
// level), right and bottom exclusive. Interface thread only: called from any
// other thread, drawing draws nothing and GetTile answers null.
class MapOffscreenCache
{
public:
    static constexpr int kTileSize = 256;
    static constexpr std::size_t kMaxTiles = 256;
    static constexpr int kMinZoom = 1;
    static constexpr int kMaxZoom = 6;
    // Pixels per tile of the disk cache at scale 1.
    static constexpr int kTilePixels = kTileSize * kTileSize;
    // Imagery variants: full daylight, a dim warmer light, night.
    static constexpr std::int32_t kDaylight = 0;
    static constexpr std::int32_t kDusk = 1;
    static constexpr std::int32_t kNight = 2;
    static constexpr const char* kDefaultGraphicsFolder = "Graphics\\Map\\Default";
    static constexpr const char* kDefaultGround = "Normal";

    MapOffscreenCache();
    virtual ~MapOffscreenCache();
    MapOffscreenCache(const MapOffscreenCache&) = delete;
    MapOffscreenCache& operator=(const MapOffscreenCache&) = delete;

    // The folder name of a ground condition (0 "Normal", 1 "Mud", 2
    // "Quagmire", 3 "Snow", 4 "Ice"); "Normal" for any other value.
    static const char* GetGroundName(std::int32_t groundCondition);

    // Where the map art is looked up; art paths named by a map file are
    // resolved inside it only. Until set, the program's content root.
    void SetContentRoot(const std::filesystem::path& root);

    // Takes the factory that makes rasterisers; a new one comes with each map.
    void SetDrawFactory(std::unique_ptr<Win32MapDrawFactory> factory);
    Win32MapDrawFactory* GetDrawFactory() const { return m_drawFactory.get(); }

    // Makes the map current (nothing when it already is, unless forced):
    // loads the patterns of the ground folder from the map's art folder (the
    // default "Normal" sheet when that fails) and, when asked, opens the map's
    // disk cache ("<map file>.cache"). A new map drops every tile; the same map
    // forced (a new ground condition) keeps the tiles' codes and colours them
    // again. A null map empties the cache. The tile file is found beside the
    // map file of the given path, else of the map's own database.
    void SetMap(Map* map, bool useDiskCache, const std::string& groundName, bool force = false,
                const std::string& mapFilePath = {});
    Map* GetMap() const;

    // Drops every tile: tiles of the other setting come from other codes.
    void SetAntialias(bool on);
    bool IsAntialias() const { return m_antialias; }
    // Colours every tile again from its kept codes (nothing is rasterised
    // or read again), as a forced SetMap of the same map does for a new
    // ground condition.
    void SetImageryVariant(std::int32_t variant);
    std::int32_t GetImageryVariant() const { return m_variant; }

    // The 1 km grid is drawn over the tiles: switching it keeps them.
    void SetGridVisible(bool on) { m_grid = on; }
    bool IsGridVisible() const { return m_grid; }

    // Draws the source rectangle of the map at the zoom level with its
    // top-left at (x, y) of the painter's surface, then the grid when shown.
    // Nothing is drawn outside the destination rectangle.
    void Draw(QPainter& dc, int x, int y, const QRect& source, int zoom);

    // Marks laid on the ground as it is drawn (null: none), until another
    // set is given: each tile shown at a level the marks cover is drawn from
    // a copy with the marks in it, made when first shown and kept with the
    // tile (made again when the tile is). Nothing is kept of a set once
    // another is given, so a set may go once it is replaced.
    void SetGroundMarks(MapGroundMarks* marks);
    MapGroundMarks* GetGroundMarks() const { return m_marks; }
    std::size_t GetMarkedTileCount() const { return m_markedTiles.size(); }

    // The grid alone over the source rectangle drawn at (x, y).
    void DrawGrid(QPainter& dc, int x, int y, const QRect& source, int zoom) const;

    // The picture of one tile, rendered when it is not yet (null outside the
    // map, for a zoom level outside 1..6 or without a map); the tile becomes
    // the most recently used. Valid until the next call into the cache.
    const QImage* GetTile(int zoom, std::int32_t column, std::int32_t row);

    // Deletes every tile.
    void Flush();

    // What the tests and the benchmark look at.
    std::size_t GetTileCount() const { return m_tiles.size(); }
    // The (zoom, column, row) of each kept tile, most recently used first.
    std::vector<std::array<std::int32_t, 3>> GetTileOrder() const;
    bool HasDiskCache() const;
    const MapPatternTable* GetPatternTable() const { return m_patterns.get(); }
    // How many tiles were rasterised and read from the disk cache so far.
    std::int64_t GetRasterisedTileCount() const { return m_rasterisedTiles; }
    std::int64_t GetDiskTileCount() const { return m_diskTiles; }
    std::int64_t GetColouredTileCount() const { return m_colouredTiles; }
    // The format the tiles are kept in (that of the surface they are copied to).
    void SetTileFormat(QImage::Format format);

private:
    // The tile with the ground marks in it, made now if it was not (or its
    // tile was made again since).
    const QImage& GetMarkedTile(const QImage& tile, std::int32_t column, std::int32_t row, int zoom);
    BitmapCacheEntry* GetTileEntry(std::int32_t column, std::int32_t row, int zoom);
    void MakeTilesReady(const QRect& source, int zoom);
    bool ReadTileFromDiskCache(BitmapCacheEntry& entry);
    void RasteriseTiles(const std::vector<BitmapCacheEntry*>& missing, const QRect& area, int zoom);
    // Colours the entry's kept codes into its bitmap with the current patterns and variant.
    void ColourTile(BitmapCacheEntry& entry);
    // Keeps every tile's codes and marks its colours stale.
    void Recolour();
    bool LoadPatterns(const std::string& graphicsFolder, const std::string& groundName);
    std::filesystem::path GetContentRoot() const;

    CPodPtr<Map> m_map;
    bool m_grid = false;
    bool m_antialias = true;
    std::int32_t m_variant = kDaylight;
    std::list<std::unique_ptr<BitmapCacheEntry>> m_tiles;
    std::unique_ptr<Win32MapDrawFactory> m_drawFactory;
    std::unique_ptr<MapPatternTable> m_patterns;
    std::unique_ptr<MapDiskCache> m_diskCache;
    std::filesystem::path m_contentRoot;
    QImage::Format m_tileFormat = QImage::Format_RGB32;
    std::int64_t m_rasterisedTiles = 0;
    std::int64_t m_diskTiles = 0;
    std::int64_t m_colouredTiles = 0;
    MapGroundMarks* m_marks = nullptr;
    std::uint64_t m_marksSerial = 0;
    struct MarkedTile
    {
        // The cache key of the tile's image the copy was made from.
        qint64 source = 0;
        QImage image;
    };
    std::map<std::array<std::int32_t, 3>, MarkedTile> m_markedTiles;
};
