/*
 * Checks the tile cache of the map view on a small map built in a test folder with generated
 * pattern sheets. Map shapes are rasterised into a ground code for each pixel, or the codes are
 * read from a tile file, and the codes are then coloured from the sheet of the ground condition.
 * The fixture predicts colours with a pattern table of its own, while the counters of the cache
 * tell whether a tile was read, rasterised, coloured again or simply reused. A cache is given the
 * root, the draw factory and then the map before it is asked for tiles.
 */
#include "MapViewTestSupport.h"
#include "map/MapTestSupport.h"

#include "map/Map.h"
#include "map/MapArea.h"
#include "map/MapBuilder.h"
#include "map/MapLine.h"
#include "mapview/MapGroundMarks.h"
#include "mapview/MapOffscreenCache.h"
#include "mapview/MapPatternTable.h"
#include "mapview/Win32MapDrawFactory.h"
#include "mapview/Win32MapDrawLayers.h"

#include <gtest/gtest.h>

#include <QPainter>
#include <QRect>

#include <algorithm>
#include <array>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <memory>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The tests share one map and one ready cache that uses no tile file; a test that wants a file
// prepares a second cache over the same map. Expected needs LoadPattern first, since an unloaded
// table has no patterns to index.
class MapOffscreenCacheTest : public ::testing::Test
{
protected:
    // The sheets and shapes are in place before Prepare, so the cache finds both when it is given
    // the map.
    void SetUp() override
    {
        root = fs::path(folder.File("content"));
        // Normal ground: overlays clear, so woods show their band; mud: woods
        // show the woods row.
        WriteMapViewSheet(root / "Graphics/Map/Default/Normal", MakeMapViewSheet(32));
        WriteMapViewSheet(root / "Graphics/Map/Default/Mud", MakeMapViewSheet(32, {7}));
        // Woods over the tiles (0, 0) and (1, 0) of zoom 3; a road across them.
        AddShape<MapArea>(13, {{0, 0}, {4000, 0}, {4000, 1600}, {0, 1600}});
        // A pixel of zoom 3 covers 8 metres, so the road at 3200 is pixel row 400: tile row 1, row
        // 144 within the tile.
        AddShape<MapLine>(43, {{0, 3200}, {8000, 3200}});
        Prepare(cache);
    }

    // The map is given under the path Test.tvp, from which GetCachePath derives the tile file the
    // tests write. With disk set, that file has to be written before this call. Called again on a
    // cache in use, with the same map, it can change the ground while the rasterised codes are
    // kept.
    void Prepare(MapOffscreenCache& target, bool disk = false, const std::string& ground = "Normal")
    {
        target.SetContentRoot(root);
        target.SetDrawFactory(std::make_unique<Win32MapDrawFactory>());
        target.SetMap(map, disk, ground, true, folder.File("Test.tvp"));
    }

    // The points are set before the shape goes to the database and to its layer. The layer code
    // must name a layer that is a MapContainer, as the result of the cast is used at once.
    template <class Shape>
    void AddShape(std::int32_t layerCode, std::initializer_list<FPPoint<std::int32_t>> points)
    {
        auto* shape = new Shape;
        for (const FPPoint<std::int32_t>& point : points)
            shape->AddPoint(point);
        database.AddObject(shape);
        dynamic_cast<MapContainer*>(map->GetLayerByCode(layerCode))->AddChild(shape);
    }

    // Rasterises one tile straight from the map, past the cache, into codes as a tile file takes
    // them. The right and bottom bounds are exclusive: column 2, row 1 covers pixels 512 to 767
    // across and 256 to 511 down. Scale 2 gives each pixel a 2 x 2 block, so 4 * 65536 codes.
    std::vector<std::uint8_t> Codes(int zoom, int column, int row, int scale = 1)
    {
        std::vector<std::uint8_t> codes(static_cast<std::size_t>(65536) * scale * scale);
        Win32MapDrawLayers().Render(*map, zoom, column * 256, row * 256, column * 256 + 256, row * 256 + 256,
                                    codes.data(), scale);
        return codes;
    }

    // The colour the cache gives a code at a pixel of the map, as tiles hold it.
    QRgb Expected(int zoom, int code, int x, int y, int variant = 0)
    {
        // Pixel (50, 400) takes entry 16 * 32 + 18 = 530 of the cell and dither 451 & 1 = 1. Tile
        // corners are multiples of 256, hence even and multiples of 32, so counting from the map
        // or from the tile gives the same entry and dither.
        const std::uint16_t colour = pattern.GetPattern(zoom, code)[(y % 32) * 32 + x % 32];
        return MapPatternTable::ToRgb32(MapPatternTable::Shade(colour, variant, (x + y + 1) & 1));
    }

    MapTestFolder folder;
    fs::path root;
    MapTestDatabase database;
    // The initialiser uses database, which must therefore be declared above. The cache is declared
    // below both, so it is destroyed before the database.
    Map* map = MapBuilder(&database).BuildNewMap(100, 0);
    MapOffscreenCache cache;
    MapPatternTable pattern;

    // Without opaque rows the table matches the Normal sheet of SetUp, so Expected agrees with a
    // cache prepared for normal ground. A failed load ends this helper but not the test that
    // called it.
    void LoadPattern(const std::vector<int>& opaque = {})
    {
        ASSERT_TRUE(pattern.LoadSheet(MakeMapViewSheet(32, opaque)));
    }
};

TEST_F(MapOffscreenCacheTest, TilesAreColouredByTheGroundOfEachPixel)
{
    LoadPattern();
    const QImage* tile = cache.GetTile(3, 0, 0);
    ASSERT_NE(tile, nullptr);
    // The woods end at 1600 metres, which is pixel row 200, so (10, 10) has code 96 and (100, 250)
    // below them has code 0.
    EXPECT_EQ(tile->pixel(10, 10), Expected(3, 96, 10, 10));
    EXPECT_EQ(tile->pixel(100, 250), Expected(3, 0, 100, 250));
    const QImage* road = cache.GetTile(3, 0, 1);
    ASSERT_NE(road, nullptr);
    EXPECT_EQ(road->pixel(50, (3200 >> 3) - 256), Expected(3, 249, 50, 400));
    EXPECT_EQ(cache.GetRasterisedTileCount(), 2);
    EXPECT_EQ(cache.GetTile(3, 4, 0), nullptr); // 8160 >> 3 = 1020 pixels: columns 0..3
    // Zoom 7 is past the last level, so there is no tile to give.
    EXPECT_EQ(cache.GetTile(7, 0, 0), nullptr);
}

TEST_F(MapOffscreenCacheTest, TileFromTheDiskCacheEqualsTheRasterisedTile)
{
    MapViewTileFileWriter writer;
    // The key holds zoom, scale, column and row in that order, and the codes must be rasterised
    // for the same tile.
    writer.AddTile(MapTileKey{3, 1, 1, 0}, Codes(3, 1, 0));
    writer.AddTile(MapTileKey{3, 1, 2, 1}, Codes(3, 2, 1));
    writer.Write(MapDiskCache::GetCachePath(folder.File("Test.tvp")));

    // Anti-aliasing is on, and the file holds only scale-1 tiles: those are read.
    MapOffscreenCache fromDisk;
    Prepare(fromDisk, true);
    ASSERT_TRUE(fromDisk.HasDiskCache());
    // Tile (1, 0) holds the right edge of the woods at pixel 500 and tile (2, 1) a stretch of the
    // road, so both contain more than one code.
    for (auto [column, row] : {std::pair{1, 0}, std::pair{2, 1}}) {
        const QImage read = *fromDisk.GetTile(3, column, row);
        const QImage drawn = *cache.GetTile(3, column, row);
        EXPECT_EQ(read, drawn) << column << "," << row;
    }
    // Equal pictures alone would not show where the codes came from; the two counters do.
    EXPECT_EQ(fromDisk.GetDiskTileCount(), 2);
    EXPECT_EQ(fromDisk.GetRasterisedTileCount(), 0);
    // A tile the file lacks is rasterised.
    ASSERT_NE(fromDisk.GetTile(3, 0, 0), nullptr);
    EXPECT_EQ(fromDisk.GetRasterisedTileCount(), 1);
}

// The file holds codes the map does not have there, 249 at scale 1 and 240 at scale 2 where the
// vector data gives 96, so the colour tells which tile was read. One code fills each tile, so
// averaging a 2 x 2 block gives that code's own colour.
TEST_F(MapOffscreenCacheTest, ScaleTwoTileIsPreferredWithAntialiasingOnly)
{
    LoadPattern();
    MapViewTileFileWriter writer;
    writer.AddTile(MapTileKey{3, 1, 0, 0}, std::vector<std::uint8_t>(65536, 249));
    writer.AddTile(MapTileKey{3, 2, 0, 0}, std::vector<std::uint8_t>(4 * 65536, 240));
    writer.Write(MapDiskCache::GetCachePath(folder.File("Test.tvp")));
    MapOffscreenCache fromDisk;
    Prepare(fromDisk, true);
    EXPECT_EQ(fromDisk.GetTile(3, 0, 0)->pixel(7, 9), Expected(3, 240, 7, 9));
    fromDisk.SetAntialias(false);
    // The tile held was made from scale 2, which is not wanted without anti-aliasing. The switch
    // drops it, and the next request goes back to the file.
    EXPECT_EQ(fromDisk.GetTileCount(), 0u);
    EXPECT_EQ(fromDisk.GetTile(3, 0, 0)->pixel(7, 9), Expected(3, 249, 7, 9));
}

TEST_F(MapOffscreenCacheTest, DamagedTileFileLeavesTheVectorData)
{
    // The temporary stream is closed at the end of this statement, so the text is in the file
    // before the cache opens it.
    std::ofstream(MapDiskCache::GetCachePath(folder.File("Test.tvp")), std::ios::binary) << "not a tile file";
    MapOffscreenCache fromDisk;
    Prepare(fromDisk, true);
    EXPECT_FALSE(fromDisk.HasDiskCache());
    ASSERT_NE(fromDisk.GetTile(3, 0, 0), nullptr);
    EXPECT_EQ(fromDisk.GetRasterisedTileCount(), 1);
}

TEST_F(MapOffscreenCacheTest, TheLeastRecentlyUsedOfTwoHundredFiftySixIsReusedFirst)
{
    // Zoom 1: 16 x 15 tiles; zoom 2: 8 x 8.
    std::vector<std::array<std::int32_t, 3>> tiles;
    for (int row = 0; row < 15; ++row)
        for (int column = 0; column < 16; ++column)
            tiles.push_back({1, column, row});
    // The 240 tiles of zoom 1 and these 17 make 257, one more than the cache holds. The last one,
    // i = 16, is column 0, row 2.
    for (int i = 0; i < 17; ++i)
        tiles.push_back({2, i % 8, i / 8});
    for (std::size_t i = 0; i < 256; ++i)
        ASSERT_NE(cache.GetTile(tiles[i][0], tiles[i][1], tiles[i][2]), nullptr);
    EXPECT_EQ(cache.GetTileCount(), 256u);
    const QImage* first = cache.GetTile(1, 0, 0); // used again: now the most recent
    // The address of the pixels shows later that this tile was kept and not made anew.
    const uchar* firstPixels = first->constBits();
    EXPECT_EQ(cache.GetTileOrder().front(), (std::array<std::int32_t, 3>{1, 0, 0}));
    // With (1, 0, 0) moved to the front, the second tile asked for is now the oldest and the next
    // to go.
    EXPECT_EQ(cache.GetTileOrder().back(), (std::array<std::int32_t, 3>{1, 1, 0}));

    const QImage* next = cache.GetTile(tiles[256][0], tiles[256][1], tiles[256][2]);
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(cache.GetTileCount(), 256u);
    const auto order = cache.GetTileOrder();
    EXPECT_EQ(order.front(), tiles[256]);
    EXPECT_EQ(std::find(order.begin(), order.end(), (std::array<std::int32_t, 3>{1, 1, 0})), order.end());
    EXPECT_NE(std::find(order.begin(), order.end(), (std::array<std::int32_t, 3>{1, 0, 0})), order.end());
    EXPECT_EQ(cache.GetTile(1, 0, 0)->constBits(), firstPixels);
    // That is 256 fills and one replacement; asking again for (1, 0, 0) added nothing.
    EXPECT_EQ(cache.GetRasterisedTileCount(), 257);
}

TEST_F(MapOffscreenCacheTest, LightAndGroundRecolourWithoutRasterising)
{
    LoadPattern();
    ASSERT_NE(cache.GetTile(3, 0, 0), nullptr);
    ASSERT_NE(cache.GetTile(3, 1, 0), nullptr);
    cache.SetGridVisible(true);
    EXPECT_EQ(cache.GetTileCount(), 2u);

    // Colouring waits until a tile is asked for, so tile (1, 0) goes straight from normal ground
    // to mud without a night colouring in between.
    cache.SetImageryVariant(MapOffscreenCache::kNight);
    EXPECT_EQ(cache.GetTileCount(), 2u);
    EXPECT_EQ(cache.GetTile(3, 0, 0)->pixel(10, 10), Expected(3, 96, 10, 10, 2));
    // Neighbours take both sides of the dither: 10 + 10 + 1 is odd, 11 + 10 + 1 is even.
    EXPECT_EQ(cache.GetTile(3, 0, 0)->pixel(11, 10), Expected(3, 96, 11, 10, 2));
    // Guards the two checks above, which would pass without any recolouring if night looked like
    // day here.
    EXPECT_NE(Expected(3, 96, 10, 10, 2), Expected(3, 96, 10, 10, 0));

    // A new ground condition of the same map: the mud sheet's woods.
    cache.SetImageryVariant(MapOffscreenCache::kDaylight);
    Prepare(cache, false, "Mud");
    MapPatternTable mud;
    ASSERT_TRUE(mud.LoadSheet(MakeMapViewSheet(32, {7})));
    // Pixel 3 of column 1 is map pixel 259, and 259 % 32 is 3 again. Daylight leaves the pattern's
    // colour as it is, so no shading is applied here.
    EXPECT_EQ(cache.GetTile(3, 1, 0)->pixel(3, 3), MapPatternTable::ToRgb32(mud.GetPattern(3, 96)[3 * 32 + 3]));
    EXPECT_NE(mud.GetPattern(3, 96)[0], pattern.GetPattern(3, 96)[0]);
    EXPECT_EQ(cache.GetRasterisedTileCount(), 2);
    // Two first colourings, then each tile asked for again once.
    EXPECT_EQ(cache.GetColouredTileCount(), 4);
}

TEST_F(MapOffscreenCacheTest, AnotherMapDropsEveryTile)
{
    ASSERT_NE(cache.GetTile(3, 0, 0), nullptr);
    MapTestDatabase other;
    Map* second = MapBuilder(&other).BuildNewMap(100, 0);
    cache.SetMap(second, false, "Normal");
    EXPECT_EQ(cache.GetTileCount(), 0u);
    // The fixture's cache outlives the local database, so taking the map away also leaves the
    // cache no pointer to it.
    cache.SetMap(nullptr, false, "Normal");
    EXPECT_EQ(cache.GetMap(), nullptr);
    EXPECT_EQ(cache.GetTile(3, 0, 0), nullptr);
}

// The source covers map pixels 100 to 511 across and 50 to 249 down, which land on 10 to 421 and
// 20 to 219 of the surface. The four checks for the fill colour sit one pixel beyond each side.
TEST_F(MapOffscreenCacheTest, DrawPlacesTheSourceAtTheDestinationAndNothingBeyond)
{
    LoadPattern();
    QImage surface(600, 300, QImage::Format_RGB32);
    surface.fill(qRgb(1, 2, 3));
    {
        // The painter ends with this scope, before the surface is read.
        QPainter dc(&surface);
        cache.Draw(dc, 10, 20, QRect(100, 50, 412, 200), 3);
    }
    EXPECT_EQ(surface.pixel(10, 20), Expected(3, 96, 100, 50));
    // Map pixel (400, 150) is still in the woods, but the overlay of normal ground is clear, so it
    // shows row 30, the base row of code 0 too.
    EXPECT_EQ(surface.pixel(10 + 300, 20 + 100), Expected(3, 0, 400, 150));
    EXPECT_EQ(surface.pixel(9, 20), qRgb(1, 2, 3));
    EXPECT_EQ(surface.pixel(10, 19), qRgb(1, 2, 3));
    EXPECT_EQ(surface.pixel(10 + 412, 100), qRgb(1, 2, 3));
    EXPECT_EQ(surface.pixel(100, 20 + 200), qRgb(1, 2, 3));
    // The right edge at 512 is a multiple of 256: its extra column copies nothing.
    EXPECT_EQ(cache.GetTileCount(), 2u);
}

TEST_F(MapOffscreenCacheTest, GridIsGreyEveryKilometreAndBlackEveryTenNeverAtZero)
{
    // At zoom 3 the new size is 2500 x 1000 pixels, so tiles cover the whole surface and it needs
    // no fill. The cache is given the map again after the change.
    map->SetSize({20000, 8000});
    cache.SetMap(map, false, "Normal", true);
    QImage surface(1300, 40, QImage::Format_RGB32);
    cache.SetGridVisible(true);
    {
        QPainter dc(&surface);
        cache.Draw(dc, 0, 0, QRect(0, 0, 1300, 40), 3); // 8 m a pixel: 1 km is 125 pixels
    }
    const QRgb grey = qRgb(0xA0, 0xA0, 0xA0);
    // Row 30 lies above the first horizontal line at 125, so the lines met here are the vertical
    // ones: 125 is 1 km, 1125 is 9 km and 1250 is 10 km.
    EXPECT_EQ(surface.pixel(125, 30), grey);
    EXPECT_EQ(surface.pixel(1125, 30), grey);
    EXPECT_EQ(surface.pixel(1250, 30), qRgb(0, 0, 0));
    EXPECT_NE(surface.pixel(0, 30), grey);
    EXPECT_NE(surface.pixel(0, 30), qRgb(0, 0, 0));
    EXPECT_NE(surface.pixel(126, 30), grey);
    // 1300 pixels reach into column 5, which starts at 1280, so six tiles are used; hiding the
    // grid drops none of them.
    EXPECT_EQ(cache.GetTileCount(), 6u);
    cache.SetGridVisible(false);
    EXPECT_EQ(cache.GetTileCount(), 6u);
}

// The cell size tells which sheet was taken: 64 for those in the folders outside and Other, 32 for
// the default one.
TEST_F(MapOffscreenCacheTest, ArtOutsideTheContentRootOrOfTheWrongWidthGivesTheDefaultSheet)
{
    // A sheet of 64-pixel cells where a map file could point: never read.
    const fs::path outside = fs::path(folder.File("outside"));
    WriteMapViewSheet(outside / "Normal", MakeMapViewSheet(64));
    WriteMapViewSheet(root / "Graphics/Map/Other/Normal", MakeMapViewSheet(64));
    AlphaImage narrow;
    // Cells of 64 pixels need a width of 391 and 40 * 65 + 1 = 2601 rows. These 2641 rows are
    // enough, so the sheet fails by its width alone.
    ASSERT_TRUE(narrow.Create(390, 40 * 66 + 1));
    WriteMapViewSheet(root / "Graphics/Map/Narrow/Normal", narrow);

    struct Case
    {
        const char* folder;
        int cell;
    };
    // Slash direction and letter case make no difference to a folder name. Both paths with dots
    // lead from the content root to the folder outside, where a 64-pixel sheet does exist, so 32
    // means that it was not taken.
    const Case cases[] = {{"Graphics\\Map\\Other", 64},
                          {"graphics\\map\\other", 64},
                          {"Graphics\\Map\\Narrow", 32},
                          {"..\\outside", 32},
                          {"Graphics\\..\\..\\outside", 32}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder);
        map->SetGraphicsFolder(c.folder);
        cache.SetMap(map, false, "Normal", true);
        ASSERT_NE(cache.GetPatternTable(), nullptr);
        EXPECT_EQ(cache.GetPatternTable()->GetCellSize(), c.cell);
    }
    // The same folder given by its full path, which is not relative to the content root at all.
    map->SetGraphicsFolder(outside.string());
    cache.SetMap(map, false, "Normal", true);
    EXPECT_EQ(cache.GetPatternTable()->GetCellSize(), 32);
    // An unknown ground name falls back as well.
    map->SetGraphicsFolder("Graphics\\Map\\Default");
    cache.SetMap(map, false, "..\\..\\x", true);
    EXPECT_EQ(cache.GetPatternTable()->GetCellSize(), 32);
}

TEST_F(MapOffscreenCacheTest, OtherThreadsGetNoTileAndDrawNothing)
{
    QImage surface(64, 64, QImage::Format_RGB32);
    surface.fill(qRgb(1, 2, 3));
    // Starts as a non-null pointer, so the null checked below must come from GetTile on the
    // worker.
    const QImage* tile = &surface;
    std::thread worker([&] {
        tile = cache.GetTile(3, 0, 0);
        QPainter dc(&surface);
        cache.Draw(dc, 0, 0, QRect(0, 0, 64, 64), 3);
    });
    // The results are checked after the join, so the worker is no longer writing to them.
    worker.join();
    EXPECT_EQ(tile, nullptr);
    EXPECT_EQ(surface.pixel(5, 5), qRgb(1, 2, 3));
    EXPECT_EQ(cache.GetTileCount(), 0u);
}

// The values just past either end, 5 and -1, fall back to Normal, so a condition out of range
// still gives a usable folder name.
TEST(MapOffscreenCacheGroundTest, GroundNamesOfTheConditions)
{
    EXPECT_STREQ(MapOffscreenCache::GetGroundName(0), "Normal");
    EXPECT_STREQ(MapOffscreenCache::GetGroundName(2), "Quagmire");
    EXPECT_STREQ(MapOffscreenCache::GetGroundName(4), "Ice");
    EXPECT_STREQ(MapOffscreenCache::GetGroundName(5), "Normal");
    EXPECT_STREQ(MapOffscreenCache::GetGroundName(-1), "Normal");
}

} // namespace

namespace {

// Marks one pixel at the corner of each tile it is asked to mark, at one level.
struct CornerGroundMarks final : MapGroundMarks
{
    bool MarksLevel(int zoom) override { return zoom == level; }
    // The image is a copy of the cached tile, so painting on it leaves the tile as it was. The
    // corner's y is 0 because DrawnGround stays within the first tile row.
    void MarkTile(QImage& tile, const QPoint& corner, int zoom) override
    {
        ++marked;
        EXPECT_EQ(zoom, level);
        EXPECT_EQ(corner.y(), 0);
        tile.setPixel(0, 0, colour);
    }
    int level = 3;
    QRgb colour = qRgb(255, 0, 0);
    // Counts calls over the life of the object, which tells a marked copy used again from one made
    // afresh.
    int marked = 0;
};

// 512 x 256 pixels from the map's corner are exactly the tiles (0, 0) and (1, 0), so a fresh
// marking adds two to the count.
QImage DrawnGround(MapOffscreenCache& cache, int zoom)
{
    QImage surface(512, 256, QImage::Format_RGB32);
    surface.fill(qRgb(1, 2, 3));
    QPainter dc(&surface);
    cache.Draw(dc, 0, 0, QRect(0, 0, 512, 256), zoom);
    return surface;
}

} // namespace

TEST_F(MapOffscreenCacheTest, GroundMarksAreDrawnIntoEachTileOnceUntilTheTileOrTheMarksChange)
{
    LoadPattern();
    const QImage plain = DrawnGround(cache, 3);
    CornerGroundMarks marks;
    cache.SetGroundMarks(&marks);
    QImage shown = DrawnGround(cache, 3);
    // Both tiles shown are marked at their corners, and nothing else moved.
    EXPECT_EQ(marks.marked, 2);
    EXPECT_EQ(shown.pixel(0, 0), marks.colour);
    EXPECT_EQ(shown.pixel(256, 0), marks.colour);
    // With the two corner pixels put back, the whole picture must equal the unmarked one.
    shown.setPixel(0, 0, plain.pixel(0, 0));
    shown.setPixel(256, 0, plain.pixel(256, 0));
    EXPECT_EQ(shown, plain);
    // The tiles themselves keep no marks.
    EXPECT_EQ(cache.GetTile(3, 0, 0)->pixel(0, 0), plain.pixel(0, 0));

    struct Step
    {
        const char* what;
        std::function<void()> change;
        int zoom;
        // The total since the marks were made, not the calls of one step: it stays at 2 while
        // copies are reused and becomes 4 when both tiles are marked again.
        int markedAfter;
        bool cornerMarked;
    };
    CornerGroundMarks other;
    other.colour = qRgb(0, 0, 255);
    const Step steps[] = {
        {"painted again: the marked copies are kept", [] {}, 3, 2, true},
        {"a level the marks leave alone", [] {}, 2, 2, false},
        {"the tiles coloured for the night", [&] { cache.SetImageryVariant(MapOffscreenCache::kNight); }, 3, 4, true},
        {"the same marks given again", [&] { cache.SetGroundMarks(&marks); }, 3, 4, true},
        {"no marks", [&] { cache.SetGroundMarks(nullptr); }, 3, 4, false},
    };
    // The steps build on one another, so their order counts: the night step makes the daylight
    // copies out of date, and the two steps after it still draw by night.
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.change();
        const QImage drawn = DrawnGround(cache, step.zoom);
        EXPECT_EQ(marks.marked, step.markedAfter);
        EXPECT_EQ(drawn.pixel(0, 0) == marks.colour, step.cornerMarked);
    }
    // Taking the marks away also dropped the marked copies.
    EXPECT_EQ(cache.GetMarkedTileCount(), 0u);
    // Another set of marks is laid afresh.
    cache.SetGroundMarks(&other);
    EXPECT_EQ(DrawnGround(cache, 3).pixel(256, 0), other.colour);
    EXPECT_EQ(other.marked, 2);
}
