/*
 * Checks the rasteriser that turns map shapes into one byte per pixel, where the byte tells the
 * surface and the altitude band. The plain tests call the static rules directly: how two codes
 * combine, which codes a layer writes and how wide a line is. The fixture tests put shapes into
 * the layers of a new map, render a rectangle at some zoom level and look at single pixels or sets
 * of cells. At zoom L a pixel spans 2^L metres, so shifting a map coordinate right by the zoom
 * gives the expected pixel.
 */
#include "map/MapTestSupport.h"

#include "map/Map.h"
#include "map/MapAltitudeLayer.h"
#include "map/MapArea.h"
#include "map/MapAreaLayer.h"
#include "map/MapBuilder.h"
#include "map/MapFactory.h"
#include "map/MapLayerTester.h"
#include "map/MapLine.h"
#include "map/MapLineLayer.h"
#include "map/MapText.h"
#include "map/MapTextLayer.h"
#include "mapview/Win32LayeredMapDraw.h"
#include "mapview/Win32MapDrawLayers.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

using Cells = std::set<std::pair<int, int>>;

struct CombineCase
{
    const char* name;
    int mask;
    int existing;
    int expected;
};

// Codes below 240 hold a surface in the high bits and a band in the low ones, so 96 + 3 is woods
// in band 3. Broken ground adds 16 to woods or heide (96 + 3 becomes 112 + 3) but takes the place
// of a town; the band survives both. Codes from 240 up carry no band, which is why a road edge
// over 99 gives plain 250.
TEST(Win32MapDrawLayersTest, CombinationRulesFoldEachKindOfCode)
{
    const CombineCase cases[] = {
        {"road edge keeps a highway", 250, 248, 248},
        {"road edge keeps a road", 250, 249, 249},
        {"road edge keeps a bridge", 250, 243, 243},
        {"road edge replaces water", 250, 240, 250},
        {"road edge replaces woods of band 3", 250, 99, 250},
        {"river replaces a road", 241, 249, 241},
        {"water replaces a town", 240, 197, 240},
        {"woods over broken ground keep the band", 96, 48 + 3, 112 + 3},
        {"broken ground over woods", 48, 96 + 3, 112 + 3},
        {"broken ground over light woods", 48, 64 + 1, 80 + 1},
        {"broken ground over heide", 48, 128, 144},
        {"broken ground over a town", 48, 192 + 2, 48 + 2},
        {"broken ground leaves a road", 48, 249, 249},
        {"light woods over broken ground", 64, 48, 80},
        {"heide over broken woods", 128, 112 + 5, 144 + 5},
        {"town over broken ground", 192, 48 + 4, 192 + 4},
        {"town replaces woods, keeps the band", 192, 96 + 4, 192 + 4},
        {"polder leaves a special surface", 16, 252, 252},
        {"band replaces the band only", 7, 96 + 2, 96 + 7},
        {"band leaves water", 7, 240, 240},
    };
    for (const CombineCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The first argument is the code being drawn, the second the one already in the pixel.
        // Swapping them changes the result: 192 over 48 + 4 gives 192 + 4, while 48 over 192 + 2
        // gives 48 + 2.
        EXPECT_EQ(Win32MapDrawLayers::GetCombinedCode(static_cast<std::uint8_t>(c.mask),
                                                      static_cast<std::uint8_t>(c.existing)),
                  c.expected);
    }
}

TEST(Win32MapDrawLayersTest, LayerCodesFollowTheTableAndBandZeroWritesNothing)
{
    struct Case
    {
        std::int32_t layer;
        int masks[3];
    };
    // A layer has up to three masks, and 0 means that a mask writes nothing. The band of an
    // altitude layer is its code minus 25, so 26 gives 1 and 40 gives 15. For layer 25 the result
    // is 0, the same value as "nothing".
    const Case cases[] = {{9, {241, 240, 0}}, {13, {0, 96, 0}},     {23, {243, 251, 243}}, {25, {0, 0, 0}},
                          {26, {0, 1, 0}},    {40, {0, 15, 0}},     {42, {250, 248, 0}},   {45, {250, 249, 0}},
                          {53, {250, 243, 0}}, {58, {243, 0, 0}},   {60, {245, 246, 247}}, {2, {0, 0, 0}},
                          {11, {0, 0, 0}},    {41, {0, 0, 0}},      {54, {0, 0, 0}},       {61, {0, 0, 0}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.layer);
        for (int mask = 0; mask < 3; ++mask)
            EXPECT_EQ(Win32MapDrawLayers::GetLayerMaskCode(c.layer, mask), c.masks[mask]);
    }
}

TEST(Win32MapDrawLayersTest, LineWidthsNarrowWithTheZoom)
{
    // The width is ((100 - 20 * zoom) / 2 + base) / 10 in whole numbers, with base 25 for layer
    // 42. Zoom 6 gives (-10 + 25) / 10 = 1, and zoom 1 gives (40 + 25) / 10 = 6.
    EXPECT_EQ(Win32MapDrawLayers::GetLineWidth(42, 6, 1), 1);
    EXPECT_EQ(Win32MapDrawLayers::GetLineWidth(42, 1, 1), 6);
    // The scale comes in before the division by ten: 65 * 2 / 10 = 13, where doubling the finished
    // width would give 12.
    EXPECT_EQ(Win32MapDrawLayers::GetLineWidth(42, 1, 2), 13);
    EXPECT_EQ(Win32MapDrawLayers::GetLineWidth(43, 6, 1), 1); // ((100 - 120) / 2 + 15) / 10 = 0, at least 1
    EXPECT_EQ(Win32MapDrawLayers::GetLineWidth(46, 3, 1), 6);
    EXPECT_EQ(Win32MapDrawLayers::GetLineWidth(99, 1, 1), 4);
}

// A map of 8160 x 7200 m with every layer, into which each test puts shapes.
class Win32MapDrawLayersMapTest : public ::testing::Test
{
protected:
    // The caller gets the shape back so that it can still change it after it is on the map, as the
    // road test does with SetLineValue.
    template <class Shape>
    Shape* AddShape(std::int32_t layerCode, std::initializer_list<FPPoint<std::int32_t>> points)
    {
        auto* shape = new Shape;
        for (const FPPoint<std::int32_t>& point : points)
            shape->AddPoint(point);
        database.AddObject(shape);
        // The cast result is used at once, so layerCode must name a layer of this map that is a
        // MapContainer.
        dynamic_cast<MapContainer*>(map->GetLayerByCode(layerCode))->AddChild(shape);
        return shape;
    }

    // Codes of the rectangle (zoomed pixels) at the zoom level and scale.
    std::vector<std::uint8_t> Render(int zoom, int left, int top, int right, int bottom, int scale = 1)
    {
        // The right and bottom bounds are exclusive, and the scale enlarges both directions. The
        // 0xEE filling makes a pixel that the renderer leaves out differ from a written band 0.
        std::vector<std::uint8_t> codes(static_cast<std::size_t>((right - left) * scale) * (bottom - top) * scale,
                                        0xEE);
        Win32MapDrawLayers draw;
        draw.Render(*map, zoom, left, top, right, bottom, codes.data(), scale);
        return codes;
    }

    // The buffer is read row by row, so width must be its real row length. The offsets left and
    // top turn buffer positions into positions on the zoomed map: with width 24 and no offset,
    // index 245 is column 5, row 10.
    static Cells CellsOf(const std::vector<std::uint8_t>& codes, int width, int left, int top, std::uint8_t code)
    {
        Cells cells;
        for (std::size_t i = 0; i < codes.size(); ++i) {
            if (codes[i] == code)
                cells.insert({left + static_cast<int>(i) % width, top + static_cast<int>(i) / width});
        }
        return cells;
    }

    // Gives the same {column, row} pairs as CellsOf, so that the two sets can be compared
    // directly.
    static Cells SetCells(const MapLayerTester& tester)
    {
        Cells cells;
        for (int row = 0; row < tester.GetHeight(); ++row)
            for (int column = 0; column < tester.GetWidth(); ++column)
                if (tester.IsSet(column, row))
                    cells.insert({column, row});
        return cells;
    }

    // Must stay declared before map, whose initialiser uses it; members are initialised in the
    // order of their declaration.
    MapTestDatabase database;
    Map* map = MapBuilder(&database).BuildNewMap(100, 0);
};

TEST_F(Win32MapDrawLayersMapTest, EmptyMapIsBandZeroEverywhere)
{
    const auto codes = Render(3, 0, 0, 40, 30);
    // Since the buffer starts as 0xEE, this also proves that the renderer writes each of the 40 x
    // 30 pixels itself.
    EXPECT_EQ(CellsOf(codes, 40, 0, 0, 0).size(), codes.size());
}

TEST_F(Win32MapDrawLayersMapTest, AreaLayersWriteTheirOverlayOverTheBand)
{
    // At zoom 3 a pixel is 8 m: the woods cover pixels 2..9, the band 0..19.
    AddShape<MapArea>(30, {{0, 0}, {160, 0}, {160, 160}, {0, 160}}); // altitude band 5
    // Edges at 16 m and 72 m fall on pixels 16 / 8 = 2 and 72 / 8 = 9. Both edge pixels count as
    // covered, which makes 8 x 8 = 64 pixels in the last check.
    AddShape<MapArea>(13, {{16, 16}, {72, 16}, {72, 72}, {16, 72}});
    const auto codes = Render(3, 0, 0, 24, 24);
    EXPECT_EQ(codes[0], 5);
    EXPECT_EQ(codes[5 * 24 + 5], 96 + 5);
    EXPECT_EQ(codes[2 * 24 + 2], 96 + 5);
    EXPECT_EQ(codes[9 * 24 + 9], 96 + 5);
    EXPECT_EQ(codes[10 * 24 + 10], 5);
    EXPECT_EQ(codes[21 * 24 + 21], 0);
    EXPECT_EQ(CellsOf(codes, 24, 0, 0, 96 + 5).size(), 64u);
}

TEST_F(Win32MapDrawLayersMapTest, LakeIsWaterInsideAndShoreAround)
{
    AddShape<MapArea>(9, {{40, 40}, {120, 40}, {120, 120}, {40, 120}});
    const auto codes = Render(3, 0, 0, 24, 24);
    // The lake covers pixels 5..15; the shore is the ring one pixel round it.
    EXPECT_EQ(codes[10 * 24 + 10], 240);
    // The first lake pixel is 40 / 8 = 5. Water begins there, and the shore lies outside the area,
    // from pixel 4.
    EXPECT_EQ(codes[5 * 24 + 5], 240);
    EXPECT_EQ(codes[4 * 24 + 10], 241);
    EXPECT_EQ(codes[10 * 24 + 16], 241);
    EXPECT_EQ(codes[4 * 24 + 4], 0); // the grown area has no corner pixels
    EXPECT_EQ(codes[3 * 24 + 10], 0);
}

TEST_F(Win32MapDrawLayersMapTest, RoadIsDrawnWithItsWidthAndEdgeOnlyWhenOutlined)
{
    MapLine* road = AddShape<MapLine>(42, {{0, 800}, {2000, 800}}); // a highway along pixel row 25 at zoom 5
    const auto plain = Render(5, 0, 0, 64, 64);
    EXPECT_EQ(plain[25 * 64 + 30], 248);
    EXPECT_EQ(CellsOf(plain, 64, 0, 0, 250).size(), 0u);
    // ((100 - 100) / 2 + 25) / 10 = 2 pixels wide.
    int rows = 0;
    for (int y = 0; y < 64; ++y)
        rows += plain[y * 64 + 30] == 248 ? 1 : 0;
    EXPECT_EQ(rows, 2);

    // The same shape is changed after it was drawn once, so the second Render must pick up the new
    // line value from the map.
    road->SetLineValue(1);
    const auto outlined = Render(5, 0, 0, 64, 64);
    EXPECT_EQ(outlined[25 * 64 + 30], 248);
    int edges = 0;
    for (int y = 0; y < 64; ++y)
        edges += outlined[y * 64 + 30] == 250 ? 1 : 0;
    // The exact width of the edge is left open here; the check asks just for its presence.
    EXPECT_GT(edges, 0);
}

TEST_F(Win32MapDrawLayersMapTest, RoadEdgeDoesNotCoverAnEarlierRoad)
{
    AddShape<MapLine>(43, {{0, 400}, {4000, 400}});                               // road along row 12 at zoom 5
    AddShape<MapLine>(42, {{400, 0}, {400, 4000}})->SetLineValue(1);              // outlined highway, column 12
    const auto codes = Render(5, 0, 0, 40, 40);
    EXPECT_EQ(codes[12 * 40 + 30], 249);
    EXPECT_EQ(codes[30 * 40 + 12], 248);
}

TEST_F(Win32MapDrawLayersMapTest, TrackIsDashed)
{
    // The line ends at 2560 / 32 = 80, the full width of the buffer. Zeros in its row are
    // therefore gaps between dashes and not ground beyond the end of the line.
    AddShape<MapLine>(45, {{0, 320}, {2560, 320}}); // row 10 at zoom 5
    const auto codes = Render(5, 0, 0, 80, 20);
    int set = 0;
    int gaps = 0;
    for (int x = 0; x < 80; ++x) {
        set += codes[10 * 80 + x] == 249 ? 1 : 0;
        gaps += codes[10 * 80 + x] == 0 ? 1 : 0;
    }
    EXPECT_GT(set, 20);
    EXPECT_GT(gaps, 20);
}

TEST_F(Win32MapDrawLayersMapTest, DikeNarrowsWithTheZoom)
{
    AddShape<MapLine>(60, {{0, 2048}, {8000, 2048}});
    struct Case
    {
        int zoom;
        std::uint8_t centre;
        int wideRows;
    };
    // Levels 1-2: widths 5, 3, 1; levels 3-4: 3 and 1; levels 5-6: 1 in mask 0.
    const Case cases[] = {{2, 247, 5}, {4, 246, 3}, {6, 245, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.zoom);
        const int row = 2048 >> c.zoom;
        // The eight rows below the centre leave room for the lower half of the widest dike.
        const auto codes = Render(c.zoom, 0, 0, 32, row + 8);
        EXPECT_EQ(codes[static_cast<std::size_t>(row) * 32 + 10], c.centre);
        int rows = 0;
        // Counting non-zero codes measures the masks together. At zoom 2 the 5 rows are the widest
        // mask, with the narrower ones on top of it and 247 in the middle.
        for (int y = 0; y < row + 8; ++y)
            rows += codes[static_cast<std::size_t>(y) * 32 + 10] != 0 ? 1 : 0;
        EXPECT_EQ(rows, c.wideRows);
    }
}

TEST_F(Win32MapDrawLayersMapTest, TextIsDrawnOnlyAtLevelsWithASize)
{
    auto* text = new MapText;
    text->SetText("HILL");
    text->SetPosition({400, 640});
    // Text levels count from 0 and zoom levels from 1, so index 2 is zoom 3, the one level that
    // gets a size.
    for (std::int16_t level = 0; level < MapText::kLevelCount; ++level)
        text->SetSizeForLevel(level, level == 2 ? 14 : 0);
    database.AddObject(text);
    dynamic_cast<MapContainer*>(map->GetLayerByCode(58))->AddChild(text);
    EXPECT_GT(CellsOf(Render(3, 0, 0, 128, 128), 128, 0, 0, 243).size(), 10u);
    // The text position is inside the buffer here too, at pixel (100, 160), so the missing pixels
    // come from the size 0 and not from clipping.
    EXPECT_EQ(CellsOf(Render(2, 0, 0, 256, 256), 256, 0, 0, 243).size(), 0u);
}

TEST_F(Win32MapDrawLayersMapTest, RectangleOffsetAndScaleKeepShapesInPlace)
{
    // At zoom 4 the square starts at pixel 1024 / 16 = 64. The rectangle rendered as part, 50..89
    // by 60..99, therefore cuts through its top left corner and holds both woods and bare ground.
    AddShape<MapArea>(13, {{1024, 1024}, {2048, 1024}, {2048, 2048}, {1024, 2048}});
    const auto whole = Render(4, 0, 0, 160, 160);
    const auto part = Render(4, 50, 60, 90, 100);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x)
            ASSERT_EQ(part[static_cast<std::size_t>(y) * 40 + x],
                      whole[static_cast<std::size_t>(y + 60) * 160 + x + 50])
                << x << "," << y;
    const auto doubled = Render(4, 0, 0, 160, 160, 2);
    // With scale 2, pixel (100, 100) lies at row 200, column 200 of a buffer 320 wide.
    EXPECT_EQ(doubled[static_cast<std::size_t>(2 * 100) * 320 + 2 * 100], 96);
    EXPECT_EQ(doubled[static_cast<std::size_t>(2 * 40) * 320 + 2 * 40], 0);
}

// Where the terrain table and the view draw one shape at one pixel size (the
// cell of 2^L metres), they set the same cells.
TEST_F(Win32MapDrawLayersMapTest, ViewAndTerrainTableSetTheSameCells)
{
    AddShape<MapArea>(13, {{130, 70}, {1900, 400}, {1500, 2100}, {600, 1700}, {200, 900}});
    AddShape<MapLine>(42, {{0, 3000}, {2500, 2600}, {4100, 3900}, {7000, 3300}});
    const int zoom = 6;
    const int cell = 1 << zoom;
    const int width = 8160 >> zoom;
    const int height = 7200 >> zoom;
    const auto codes = Render(zoom, 0, 0, width, height);

    auto woods = MapFactory::Get()->CreateLayerTester(cell, *dynamic_cast<MapContainer*>(map->GetLayerByCode(13)));
    auto highway = MapFactory::Get()->CreateLayerTester(cell, *dynamic_cast<MapContainer*>(map->GetLayerByCode(42)));
    ASSERT_NE(woods, nullptr);
    ASSERT_NE(highway, nullptr);
    Cells woodsCells = SetCells(*woods);
    Cells highwayCells = SetCells(*highway);
    // The highway (one pixel wide at zoom 6) is drawn after the woods and
    // replaces them where they cross.
    Cells viewWoods = CellsOf(codes, width, 0, 0, 96);
    Cells viewHighway = CellsOf(codes, width, 0, 0, 248);
    for (const auto& c : highwayCells)
        woodsCells.erase(c);
    // The shifts round the view size down, 8160 / 64 = 127.5 to 127, so the table may hold cells
    // at the far edges that the view does not have.
    std::erase_if(highwayCells, [&](const auto& c) { return c.first >= width || c.second >= height; });
    // Without this check two empty sets would pass as equal.
    EXPECT_FALSE(viewWoods.empty());
    EXPECT_EQ(viewWoods, woodsCells);
    EXPECT_EQ(viewHighway, highwayCells);
}

// The strategic map's rasteriser leaves out the layers it does not show.
class Win32LayeredMapDrawWithoutWoods : public Win32LayeredMapDraw
{
public:
    bool IsLayerShown(std::int32_t layerCode) override { return layerCode != 13; }
};

TEST_F(Win32MapDrawLayersMapTest, LayeredDrawSkipsHiddenLayers)
{
    AddShape<MapArea>(13, {{0, 0}, {400, 0}, {400, 400}, {0, 400}});
    AddShape<MapArea>(18, {{400, 400}, {800, 400}, {800, 800}, {400, 800}});
    std::vector<std::uint8_t> codes(32 * 32);
    Win32LayeredMapDrawWithoutWoods draw;
    draw.Render(*map, 5, 0, 0, 32, 32, codes.data(), 1);
    EXPECT_EQ(codes[5 * 32 + 5], 0);
    // The buffer starts as zeros, so the check for the hidden woods would also pass if nothing
    // were drawn. This second shape, on pixels 12 to 25, shows that drawing took place.
    EXPECT_EQ(codes[18 * 32 + 18], 192);
}

} // namespace
