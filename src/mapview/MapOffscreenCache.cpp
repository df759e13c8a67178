/*
 * Draws rectangles of a map from square tiles kept in a list, most recently used first. A tile is
 * made in two stages: map codes, read from the disk cache or rasterised from the vector map, then
 * pixels coloured from those codes with the pattern table. Draw and GetTile call MakeTilesReady
 * first and then look the finished entries up. A codesScale of 0 means no codes, and rendered
 * false means the pixels are not valid. Recolour therefore repeats only the second stage, while
 * Flush drops everything. Ground marks go onto copies of the tiles, and the grid is drawn over the
 * result.
 */
#include "mapview/MapOffscreenCache.h"

#include "foundation/FPContentFolders.h"
#include "map/Map.h"
#include "map/MapDiskCache.h"
#include "mapview/MapGroundMarks.h"
#include "mapview/BitmapCacheEntry.h"
#include "mapview/InterfaceThread.h"
#include "mapview/MapPatternTable.h"
#include "mapview/Win32MapDrawFactory.h"
#include "mapview/Win32MapDrawLayers.h"
#include "pod/CPodDatabase.h"

#include <QColor>
#include <QPainter>
#include <QPen>
#include <QRect>

#include <algorithm>

namespace {

constexpr int kOffscreenTile = MapOffscreenCache::kTileSize;

// The formats whose pixels ColourTile can write in place as 32-bit values.
bool OffscreenIs32Bit(QImage::Format format)
{
    return format == QImage::Format_RGB32 || format == QImage::Format_ARGB32 ||
           format == QImage::Format_ARGB32_Premultiplied;
}

// Rounds up to a multiple of step; the remainder takes the sign of v, so
// negative values round towards zero.
std::int64_t OffscreenRoundUp(std::int64_t v, std::int64_t step)
{
    // For example, 800 with step 1000 gives 1799 - 799 = 1000, and 2000 stays 2000 (2999 - 999).
    const std::int64_t w = v + step - 1;
    return w - (w % step);
}

} // namespace

MapOffscreenCache::MapOffscreenCache() = default;

MapOffscreenCache::~MapOffscreenCache()
{
    Flush();
}

// 3 gives "Snow"; a condition outside 0..4, such as -1 or 5, gives "Normal".
const char* MapOffscreenCache::GetGroundName(std::int32_t groundCondition)
{
    static const char* const kNames[] = {"Normal", "Mud", "Quagmire", "Snow", "Ice"};
    return groundCondition >= 0 && groundCondition < 5 ? kNames[groundCondition] : kNames[0];
}

void MapOffscreenCache::SetContentRoot(const std::filesystem::path& root)
{
    m_contentRoot = root;
}

std::filesystem::path MapOffscreenCache::GetContentRoot() const
{
    // A root set on this cache goes before the program-wide one; setting an empty path returns to
    // the latter.
    return m_contentRoot.empty() ? FPContentFolders::GetContentRoot() : m_contentRoot;
}

void MapOffscreenCache::SetDrawFactory(std::unique_ptr<Win32MapDrawFactory> factory)
{
    m_drawFactory = std::move(factory);
    // The factory is tied to this cache. Without a factory nothing is rasterised, and only tiles
    // with codes from the disk cache can appear.
    if (m_drawFactory)
        m_drawFactory->SetCache(this);
}

Map* MapOffscreenCache::GetMap() const
{
    return m_map.Get();
}

void MapOffscreenCache::SetTileFormat(QImage::Format format)
{
    if (format == m_tileFormat || format == QImage::Format_Invalid)
        return;
    // The kept bitmaps are in the old format, so they go before the new one is set.
    Flush();
    m_tileFormat = format;
}

bool MapOffscreenCache::LoadPatterns(const std::string& graphicsFolder, const std::string& groundName)
{
    // The folder comes from the map file: it is resolved inside the content
    // root only, whatever it names.
    const std::filesystem::path root = GetContentRoot();
    const std::string base = graphicsFolder + "\\" + groundName + "\\";
    const auto colour = FPContentFolders::ResolveInFolder(root, base + "MapPat.bmp");
    const auto alpha = FPContentFolders::ResolveInFolder(root, base + "MapPatA.bmp");
    // A false result tells SetMap to try the default folder and ground. An empty ground name
    // counts as a failure too.
    if (!colour || !alpha || groundName.empty())
        return false;
    return m_patterns->Load(colour->string(), alpha->string());
}

void MapOffscreenCache::SetMap(Map* map, bool useDiskCache, const std::string& groundName, bool force,
                               const std::string& mapFilePath)
{
    // Setting the same map again does nothing unless forced, so a new ground name for it needs
    // force.
    if (map == m_map.Get() && !force)
        return;
    // Taken before m_map changes. A forced call with the same map keeps the codes, which do not
    // depend on the ground's patterns, and only has the tiles coloured again; another map needs
    // new codes.
    const bool sameMap = map == m_map.Get();
    m_map = map;
    if (sameMap)
        Recolour();
    else
        Flush();
    m_diskCache.reset();
    m_patterns.reset();
    if (map == nullptr) {
        Flush();
        return;
    }
    // A fresh table for each set map. If the default patterns do not load either, ColourTile
    // leaves the tiles unrendered and Draw paints them black.
    m_patterns = std::make_unique<MapPatternTable>();
    if (!LoadPatterns(map->GetGraphicsFolder(), groundName))
        LoadPatterns(kDefaultGraphicsFolder, kDefaultGround);
    // The disk tiles are found through the map file's path: the caller's if given, else the
    // database's. With neither, the disk cache stays off.
    std::string path = mapFilePath;
    if (path.empty() && map->GetDatabase() != nullptr)
        path = map->GetDatabase()->GetPath();
    if (useDiskCache && !path.empty()) {
        // A missing or damaged tile file leaves the map drawn from its vector data.
        auto disk = std::make_unique<MapDiskCache>();
        if (disk->Open(MapDiskCache::GetCachePath(path).c_str(), kTilePixels))
            m_diskCache = std::move(disk);
    }
}

void MapOffscreenCache::SetAntialias(bool on)
{
    if (on == m_antialias)
        return;
    // The setting decides which scale of codes is read from disk, so codes already held are of no
    // use after a change.
    Flush();
    m_antialias = on;
}

void MapOffscreenCache::SetImageryVariant(std::int32_t variant)
{
    if (variant == m_variant)
        return;
    // The variant only enters at colouring, so the codes can stay.
    Recolour();
    m_variant = variant;
}

void MapOffscreenCache::Recolour()
{
    // Leaves codesScale alone, so MakeTilesReady goes straight to ColourTile without reading the
    // disk or rasterising.
    for (const auto& entry : m_tiles)
        entry->rendered = false;
}

void MapOffscreenCache::Flush()
{
    // Destroys the entries, so tile pointers handed out earlier are no longer valid.
    m_tiles.clear();
    m_markedTiles.clear();
}

bool MapOffscreenCache::HasDiskCache() const
{
    return m_diskCache != nullptr && m_diskCache->IsOpen();
}

std::vector<std::array<std::int32_t, 3>> MapOffscreenCache::GetTileOrder() const
{
    // Runs from the most recently used tile to the next one to be recycled.
    std::vector<std::array<std::int32_t, 3>> order;
    order.reserve(m_tiles.size());
    for (const auto& entry : m_tiles)
        order.push_back({entry->zoom, entry->column, entry->row});
    return order;
}

// Finds the tile's entry, or makes one, and moves it to the front. A new entry has neither codes
// nor pixels, so callers must check rendered before showing it. The pointer is good only until the
// entry is recycled or flushed.
BitmapCacheEntry* MapOffscreenCache::GetTileEntry(std::int32_t column, std::int32_t row, int zoom)
{
    auto found = std::find_if(m_tiles.begin(), m_tiles.end(), [&](const auto& entry) {
        return entry->column == column && entry->row == row && entry->zoom == zoom;
    });
    if (found != m_tiles.end()) {
        // Splicing relinks the list node without moving the entry, so pointers to it stay valid.
        m_tiles.splice(m_tiles.begin(), m_tiles, found);
        return m_tiles.front().get();
    }
    if (m_tiles.size() < kMaxTiles) {
        m_tiles.push_front(std::make_unique<BitmapCacheEntry>());
    } else {
        // The least recently used tile gives up its entry and its bitmap.
        m_tiles.splice(m_tiles.begin(), m_tiles, std::prev(m_tiles.end()));
    }
    BitmapCacheEntry& entry = *m_tiles.front();
    entry.column = column;
    entry.row = row;
    entry.zoom = zoom;
    // A recycled entry still holds the previous tile's codes and pixels; these two resets keep
    // them from being shown as the new tile.
    entry.rendered = false;
    entry.codesScale = 0;
    // The old bitmap is reused when its format fits, which saves an allocation for each recycled
    // tile.
    if (entry.bitmap.IsNull() || entry.bitmap.Image().format() != m_tileFormat)
        entry.bitmap.Attach(QImage(kOffscreenTile, kOffscreenTile, m_tileFormat));
    return &entry;
}

bool MapOffscreenCache::ReadTileFromDiskCache(BitmapCacheEntry& entry)
{
    if (!HasDiskCache())
        return false;
    // With antialiasing, codes of twice the resolution are tried first, then plain ones: scale
    // runs 2, 1, 0, and 0 means neither was found.
    std::int32_t scale = m_antialias ? 2 : 1;
    // Sized for the largest scale that will be tried, so the smaller one fits in the same buffer.
    entry.codes.resize(static_cast<std::size_t>(kTilePixels) * scale * scale);
    for (; scale != 0; scale /= 2) {
        MapTileKey key;
        key.zoom = static_cast<std::int16_t>(entry.zoom);
        key.scale = scale;
        key.column = entry.column;
        key.row = entry.row;
        if (m_diskCache->ReadTile(key, entry.codes.data()))
            break;
    }
    if (scale == 0)
        return false;
    // Trims the buffer to the scale found: at scale 2 it holds four codes for each pixel, at scale
    // 1 one.
    entry.codes.resize(static_cast<std::size_t>(kTilePixels) * scale * scale);
    entry.codesScale = scale;
    ++m_diskTiles;
    return true;
}

void MapOffscreenCache::ColourTile(BitmapCacheEntry& entry)
{
    // Without codes or patterns the entry stays unrendered, so a later call can try again.
    if (entry.codesScale == 0 || !m_patterns || !m_patterns->IsLoaded())
        return;
    // The tile's place in zoomed-map pixels, not in the bitmap.
    const QRect rect(entry.column * kOffscreenTile, entry.row * kOffscreenTile, kOffscreenTile, kOffscreenTile);
    const bool direct = OffscreenIs32Bit(m_tileFormat);
    QImage converted;
    if (!direct)
        converted = QImage(kOffscreenTile, kOffscreenTile, QImage::Format_RGB32);
    QImage& target = direct ? entry.bitmap.Image() : converted;
    // Counted in pixels, not bytes, because the rows are addressed through a 32-bit pointer.
    const int stride = static_cast<int>(target.bytesPerLine() / 4);
    auto* pixels = reinterpret_cast<std::uint32_t*>(target.bits());
    if (entry.codesScale == 1) {
        if (m_drawFactory)
            m_drawFactory->ConvertCodes(*m_patterns, entry.zoom, rect, entry.codes.data(), kOffscreenTile, pixels,
                                        stride, m_variant);
        else
            m_patterns->ConvertCodesToRgb32(entry.zoom, rect, entry.codes.data(), kOffscreenTile, pixels, stride,
                                            m_variant);
    } else {
        // Codes at scale 2 are brought down to one 16-bit colour per pixel and then widened to 32
        // bits. The draw factory takes no part in this path.
        std::vector<std::uint16_t> colours(static_cast<std::size_t>(kTilePixels));
        m_patterns->ConvertCodesHalf(entry.zoom, rect, entry.codes.data(), colours.data(), m_variant);
        for (int y = 0; y < kOffscreenTile; ++y) {
            for (int x = 0; x < kOffscreenTile; ++x)
                pixels[y * stride + x] =
                    MapPatternTable::ToRgb32(colours[static_cast<std::size_t>(y) * kOffscreenTile + x]);
        }
    }
    // Other formats are coloured in a temporary RGB32 image and converted at the end.
    if (!direct)
        entry.bitmap.Attach(converted.convertToFormat(m_tileFormat));
    entry.rendered = true;
    ++m_colouredTiles;
}

// Renders one area around all the missing tiles in a single pass and then cuts it into tiles. The
// area may also cover tiles that are ready; these are left as they are.
void MapOffscreenCache::RasteriseTiles(const std::vector<BitmapCacheEntry*>& missing, const QRect& area, int zoom)
{
    Map* map = m_map.Get();
    if (map == nullptr || !m_drawFactory)
        return;
    const int width = area.width();
    std::vector<std::uint8_t> codes(static_cast<std::size_t>(width) * area.height());
    std::unique_ptr<Win32MapDrawLayers> rasteriser = m_drawFactory->CreateDrawLayers();
    if (!rasteriser)
        return;
    rasteriser->Render(*map, zoom, area.left(), area.top(), area.left() + width, area.top() + area.height(),
                       codes.data(), 1);
    m_drawFactory->DeleteDrawLayers(std::move(rasteriser));
    for (BitmapCacheEntry* entry : missing) {
        // The tile's offset inside the area: with columns 4 and 6 missing, the area starts at
        // column 4 and column 6 begins two tiles in.
        const int x0 = entry->column * kOffscreenTile - area.left();
        const int y0 = entry->row * kOffscreenTile - area.top();
        // The entry may still have the size of a failed disk read at scale 2.
        entry->codes.resize(static_cast<std::size_t>(kTilePixels));
        for (int y = 0; y < kOffscreenTile; ++y) {
            const std::uint8_t* from = codes.data() + static_cast<std::size_t>(y0 + y) * width + x0;
            std::copy(from, from + kOffscreenTile, entry->codes.data() + static_cast<std::size_t>(y) * kOffscreenTile);
        }
        entry->codesScale = 1;
        ++m_rasterisedTiles;
        ColourTile(*entry);
    }
}

void MapOffscreenCache::MakeTilesReady(const QRect& source, int zoom)
{
    Map* map = m_map.Get();
    if (map == nullptr)
        return;
    // The map's size in pixels at this zoom; the part of the source outside it needs no tiles.
    const std::int64_t mapRight = map->GetSize().cx >> zoom;
    const std::int64_t mapBottom = map->GetSize().cy >> zoom;
    const std::int64_t left = std::max<std::int64_t>(source.left(), 0);
    const std::int64_t top = std::max<std::int64_t>(source.top(), 0);
    const std::int64_t right = std::min<std::int64_t>(std::int64_t{source.left()} + source.width(), mapRight);
    const std::int64_t bottom = std::min<std::int64_t>(std::int64_t{source.top()} + source.height(), mapBottom);
    if (right <= left || bottom <= top)
        return;
    std::vector<BitmapCacheEntry*> missing;
    QRect area;
    // Rounded up, so a tile of which only one pixel is needed is still made.
    const std::int64_t endColumn = (right + kOffscreenTile - 1) / kOffscreenTile;
    const std::int64_t endRow = (bottom + kOffscreenTile - 1) / kOffscreenTile;
    for (std::int64_t column = left / kOffscreenTile; column < endColumn; ++column) {
        for (std::int64_t row = top / kOffscreenTile; row < endRow; ++row) {
            BitmapCacheEntry* entry =
                GetTileEntry(static_cast<std::int32_t>(column), static_cast<std::int32_t>(row), zoom);
            if (entry->rendered)
                continue;
            // The cheapest source goes first: codes already held, then the disk, and only then the
            // rasteriser, which gets its tiles together after the loop.
            if (entry->codesScale != 0 || ReadTileFromDiskCache(*entry)) {
                ColourTile(*entry);
                continue;
            }
            missing.push_back(entry);
            area = area.united(QRect(entry->column * kOffscreenTile, entry->row * kOffscreenTile, kOffscreenTile,
                                     kOffscreenTile));
        }
    }
    if (!missing.empty())
        RasteriseTiles(missing, area, zoom);
}

// Returns null for a tile outside the map or the zoom range, on another thread, or when no picture
// could be made. The image belongs to the cache, so use it before asking for more tiles.
const QImage* MapOffscreenCache::GetTile(int zoom, std::int32_t column, std::int32_t row)
{
    Map* map = m_map.Get();
    if (map == nullptr || zoom < kMinZoom || zoom > kMaxZoom || column < 0 || row < 0 || !InterfaceThread::IsCurrent())
        return nullptr;
    // Rounded up, so a last column that the map fills only in part still counts.
    const std::int64_t columns = ((map->GetSize().cx >> zoom) + kOffscreenTile - 1) / kOffscreenTile;
    const std::int64_t rows = ((map->GetSize().cy >> zoom) + kOffscreenTile - 1) / kOffscreenTile;
    if (column >= columns || row >= rows)
        return nullptr;
    MakeTilesReady(QRect(column * kOffscreenTile, row * kOffscreenTile, kOffscreenTile, kOffscreenTile), zoom);
    BitmapCacheEntry* entry = GetTileEntry(column, row, zoom);
    return entry->rendered ? &entry->bitmap.Image() : nullptr;
}

void MapOffscreenCache::Draw(QPainter& dc, int x, int y, const QRect& source, int zoom)
{
    Map* map = m_map.Get();
    if (map == nullptr || source.isEmpty() || zoom < kMinZoom || zoom > kMaxZoom || !InterfaceThread::IsCurrent())
        return;
    // Has to come before the loop, which only looks entries up and makes no pictures.
    MakeTilesReady(source, zoom);
    const std::int32_t left = source.left();
    const std::int32_t top = source.top();
    const std::int32_t right = source.left() + source.width();
    const std::int32_t bottom = source.top() + source.height();
    const std::int64_t columns = ((map->GetSize().cx >> zoom) + kOffscreenTile - 1) / kOffscreenTile;
    const std::int64_t rows = ((map->GetSize().cy >> zoom) + kOffscreenTile - 1) / kOffscreenTile;
    dc.save();
    // The first column and row start left of and above the destination.
    dc.setClipRect(QRect(x, y, source.width(), source.height()), Qt::IntersectClip);
    // Ground pixels replace what was there instead of blending with it.
    dc.setCompositionMode(QPainter::CompositionMode_Source);
    const bool marked = m_marks != nullptr && m_marks->MarksLevel(zoom);
    for (std::int32_t column = left / kOffscreenTile; column <= right / kOffscreenTile; ++column) {
        // The last column is cut at the source's right edge. If that edge falls exactly between
        // two tiles, the remainder is 0 and the column is skipped below.
        const int width = column == right / kOffscreenTile ? right % kOffscreenTile : kOffscreenTile;
        for (std::int32_t row = top / kOffscreenTile; row <= bottom / kOffscreenTile; ++row) {
            const int height = row == bottom / kOffscreenTile ? bottom % kOffscreenTile : kOffscreenTile;
            if (width == 0 || height == 0)
                continue;
            const QPoint at(x - left + kOffscreenTile * column, y - top + kOffscreenTile * row);
            BitmapCacheEntry* entry = nullptr;
            // Beyond the map's edge there is no tile to keep: that ground is black.
            if (column >= 0 && row >= 0 && column < columns && row < rows)
                entry = GetTileEntry(column, row, zoom);
            // Tiles for which no codes or patterns were found come out black, like the ground
            // beyond the map.
            if (entry != nullptr && entry->rendered) {
                const QImage& tile = entry->bitmap.Image();
                dc.drawImage(at, marked ? GetMarkedTile(tile, column, row, zoom) : tile, QRect(0, 0, width, height));
            } else {
                dc.fillRect(QRect(at, QSize(width, height)), Qt::black);
            }
        }
    }
    dc.restore();
    // Drawn after the restore, so the lines do not inherit the Source composition mode.
    if (m_grid)
        DrawGrid(dc, x, y, source, zoom);
}

void MapOffscreenCache::SetGroundMarks(MapGroundMarks* marks)
{
    // The serial is compared along with the address, since a new set may be created where an old
    // one was.
    const std::uint64_t serial = marks != nullptr ? marks->GetSerial() : 0;
    if (marks == m_marks && serial == m_marksSerial)
        return;
    m_marks = marks;
    m_marksSerial = serial;
    m_markedTiles.clear();
}

const QImage& MapOffscreenCache::GetMarkedTile(const QImage& tile, std::int32_t column, std::int32_t row, int zoom)
{
    const std::array<std::int32_t, 3> key{zoom, column, row};
    const auto found = m_markedTiles.find(key);
    // A tile that was coloured again has another cacheKey, so its old marked copy no longer
    // matches and is made anew.
    if (found != m_markedTiles.end() && found->second.source == tile.cacheKey())
        return found->second.image;
    // As many marked copies as tiles at most: past that, those of tiles no
    // longer kept are made again when shown.
    if (found == m_markedTiles.end() && m_markedTiles.size() >= kMaxTiles)
        m_markedTiles.clear();
    MarkedTile& marked = m_markedTiles[key];
    marked.source = tile.cacheKey();
    // A deep copy, so the marks stay out of the cached tile, which GetTile hands out unmarked.
    marked.image = tile.copy();
    m_marks->MarkTile(marked.image, QPoint(column * kOffscreenTile, row * kOffscreenTile), zoom);
    return marked.image;
}

void MapOffscreenCache::DrawGrid(QPainter& dc, int x, int y, const QRect& source, int zoom) const
{
    if (zoom >= 7 || zoom < 0 || source.isEmpty() || !InterfaceThread::IsCurrent())
        return;
    dc.save();
    dc.setRenderHint(QPainter::Antialiasing, false);
    dc.setClipRect(QRect(x, y, source.width(), source.height()), Qt::IntersectClip);
    // Lets the lines below be given in zoomed-map pixels.
    dc.translate(x - source.left(), y - source.top());
    // The source's edges go back to map units in 64 bits, as the shift could leave the range of
    // int.
    const std::int64_t left = std::int64_t{source.left()} << zoom;
    const std::int64_t top = std::int64_t{source.top()} << zoom;
    const std::int64_t right = (std::int64_t{source.left()} + source.width()) << zoom;
    const std::int64_t bottom = (std::int64_t{source.top()} + source.height()) << zoom;
    const int pixelTop = source.top();
    const int pixelBottom = source.top() + source.height();
    const int pixelLeft = source.left();
    const int pixelRight = source.left() + source.width();
    // Each pass draws only its own lines. At zoom 3, 12000 gives a grey line at pixel 1500 and
    // 20000 a black one at 2500; the map's edge at 0 gets none in either pass.
    const auto drawLines = [&](std::int64_t step, bool tens) {
        for (std::int64_t v = OffscreenRoundUp(left, step); v < right; v += step) {
            if ((v % 10000 == 0) != tens || (tens && v == 0))
                continue;
            const int px = static_cast<int>(v >> zoom);
            dc.drawLine(px, pixelTop, px, pixelBottom - 1);
        }
        for (std::int64_t v = OffscreenRoundUp(top, step); v < bottom; v += step) {
            if ((v % 10000 == 0) != tens || (tens && v == 0))
                continue;
            const int py = static_cast<int>(v >> zoom);
            dc.drawLine(pixelLeft, py, pixelRight - 1, py);
        }
    };
    dc.setPen(QPen(QColor(0xA0, 0xA0, 0xA0), 1));
    drawLines(1000, false);
    // The black pass comes second, so its lines stay unbroken where grey ones cross them.
    dc.setPen(QPen(Qt::black, 1));
    drawLines(10000, true);
    dc.restore();
}
