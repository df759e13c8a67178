#include "map/MapRasterizer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <set>
#include <stdexcept>
#include <utility>
#include <vector>

namespace
{

__extension__ typedef __int128 Wide;

using Cell = std::pair<int64_t, int64_t>;
using CellSet = std::set<Cell>;

constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
constexpr int32_t kMax = std::numeric_limits<int32_t>::max();

CellSet SetCells(const MapRasterMask& mask)
{
    CellSet cells;
    for (int64_t r = mask.GetFirstRow(); r < int64_t{mask.GetFirstRow()} + mask.GetRowCount(); ++r)
        for (int64_t c = mask.GetFirstColumn(); c < int64_t{mask.GetFirstColumn()} + mask.GetColumnCount(); ++c)
            if (mask.IsSet(c, r))
                cells.insert({c, r});
    return cells;
}

CellSet Block(int64_t left, int64_t top, int64_t right, int64_t bottom)
{
    CellSet cells;
    for (int64_t r = top; r < bottom; ++r)
        for (int64_t c = left; c < right; ++c)
            cells.insert({c, r});
    return cells;
}

// Map metres to cells, as the terrain build sees a map vector.
std::vector<MapRasterPoint> ToCells(std::vector<MapRasterPoint> metres, int32_t cellSize)
{
    for (MapRasterPoint& p : metres)
        p = MapRasterizer::ToCell(p.x, p.y, cellSize);
    return metres;
}

// Even-odd inside test of one point, written as a crossing count rather than
// a scan line: an edge spanning rows top <= y < bottom counts when its
// crossing of row y lies at or left of x.
bool ReferenceInside(const std::vector<MapRasterPoint>& polygon, int64_t x, int64_t y)
{
    bool inside = false;
    for (size_t i = 0; i < polygon.size(); ++i)
    {
        MapRasterPoint a = polygon[i];
        MapRasterPoint b = polygon[(i + 1) % polygon.size()];
        if (a.y == b.y)
            continue;
        if (a.y > b.y)
            std::swap(a, b);
        if (y < a.y || y >= b.y)
            continue;
        const Wide dx = Wide{b.x} - a.x;
        const Wide dy = Wide{b.y} - a.y;
        if (Wide{x - a.x} * dy >= Wide{y - a.y} * dx)
            inside = !inside;
    }
    return inside;
}

// The one-pixel line as a set: for each step along the longer axis, the
// nearest pixel on the other axis, searched for directly; a tie goes to the
// smaller coordinate.
CellSet ReferenceSegment(MapRasterPoint from, MapRasterPoint to)
{
    CellSet cells;
    const int64_t dx = int64_t{to.x} - from.x;
    const int64_t dy = int64_t{to.y} - from.y;
    const bool xMajor = (dx < 0 ? -dx : dx) >= (dy < 0 ? -dy : dy);
    const int64_t length = xMajor ? (dx < 0 ? -dx : dx) : (dy < 0 ? -dy : dy);
    for (int64_t i = 0; i < length; ++i)
    {
        const int64_t major = (xMajor ? from.x : from.y) + (xMajor ? (dx > 0 ? i : -i) : (dy > 0 ? i : -i));
        // Exact minor coordinate times length: start * length + i * minor delta.
        const int64_t scaled = (xMajor ? int64_t{from.y} : int64_t{from.x}) * length + i * (xMajor ? dy : dx);
        int64_t best = 0;
        int64_t bestDistance = -1;
        for (int64_t m = scaled / length - 2; m <= scaled / length + 2; ++m)
        {
            const int64_t distance = m * length - scaled < 0 ? scaled - m * length : m * length - scaled;
            if (bestDistance < 0 || distance < bestDistance)
            {
                best = m;
                bestDistance = distance;
            }
        }
        cells.insert(xMajor ? Cell{major, best} : Cell{best, major});
    }
    return cells;
}

CellSet Within(const CellSet& cells, const MapRasterMask& mask)
{
    CellSet inside;
    for (const Cell& c : cells)
        if (mask.Contains(c.first, c.second))
            inside.insert(c);
    return inside;
}

// A fixed pseudo-random sequence so the property tests are the same each run.
class TestSequence
{
public:
    int32_t Next(int32_t lo, int32_t hi)
    {
        state_ = state_ * 6364136223846793005ULL + 1442695040888963407ULL;
        return lo + static_cast<int32_t>((state_ >> 33) % static_cast<uint64_t>(hi - lo + 1));
    }

private:
    uint64_t state_ = 12345;
};

TEST(MapRasterizerTest, CellOfAPointTruncates)
{
    EXPECT_EQ(MapRasterizer::ToCell(250, 0, 100), (MapRasterPoint{2, 0}));
    EXPECT_EQ(MapRasterizer::ToCell(8159, 7199, 100), (MapRasterPoint{81, 71}));
    EXPECT_EQ(MapRasterizer::ToCell(99, 100, 100), (MapRasterPoint{0, 1}));
    EXPECT_EQ(MapRasterizer::ToCell(kMin, kMax, 1), (MapRasterPoint{kMin, kMax}));
    EXPECT_THROW(MapRasterizer::ToCell(1, 1, 0), std::invalid_argument);
    EXPECT_THROW(MapRasterizer::ToCell(kMin, 1, -1), std::invalid_argument);
}

// A line from (0, 0) to (250, 0) on 100-metre cells: the segment covers cells
// 0 and 1 and the end point's cell is set afterwards.
TEST(MapRasterizerTest, LineOf250MetresSetsThreeCells)
{
    MapRasterMask mask(MapRasterMask::CellsToCover(8160, 100), MapRasterMask::CellsToCover(7200, 100));
    const std::vector<MapRasterPoint> line = ToCells({{0, 0}, {250, 0}}, 100);
    MapRasterizer::StrokePolyline(mask, line);
    EXPECT_EQ(SetCells(mask), (CellSet{{0, 0}, {1, 0}, {2, 0}}));

    MapRasterMask segmentOnly(82, 72);
    MapRasterizer::StrokeSegment(segmentOnly, line[0], line[1]);
    EXPECT_EQ(SetCells(segmentOnly), (CellSet{{0, 0}, {1, 0}}));
}

// The square (0, 0), (300, 0), (300, 300), (0, 300) on 100-metre cells sets
// columns and rows 0 to 3: interior and outline. The interior alone stops
// short of the right and bottom edges.
TEST(MapRasterizerTest, OutlinedSquareCoversItsEdgeCells)
{
    const std::vector<MapRasterPoint> square = ToCells({{0, 0}, {300, 0}, {300, 300}, {0, 300}}, 100);
    MapRasterMask area(82, 72);
    MapRasterizer::FillAndStrokePolygon(area, square);
    EXPECT_EQ(SetCells(area), Block(0, 0, 4, 4));

    MapRasterMask interior(82, 72);
    MapRasterizer::FillPolygon(interior, square);
    EXPECT_EQ(SetCells(interior), Block(0, 0, 3, 3));

    MapRasterMask outline(82, 72);
    MapRasterizer::StrokePolygon(outline, square);
    CellSet ring = Block(0, 0, 4, 4);
    for (const Cell& c : Block(1, 1, 3, 3))
        ring.erase(c);
    EXPECT_EQ(SetCells(outline), ring);
}

// At one tenth of a 100-metre cell the square (0, 0)-(100, 100) is the pixels
// 0 to 10: the outline's right column and bottom row fall into the next cells.
TEST(MapRasterizerTest, CoverageCountOfACellSquare)
{
    const std::vector<MapRasterPoint> square = ToCells({{0, 0}, {100, 0}, {100, 100}, {0, 100}}, 10);
    const std::vector<MapRasterCellCount> counts = MapRasterizer::CountPolygonPixelsByCell(square, 10, 82, 72);
    const std::vector<MapRasterCellCount> expected = {{0, 0, 100}, {1, 0, 10}, {0, 1, 10}, {1, 1, 1}};
    EXPECT_EQ(counts, expected);
}

// The on-map part of the last column of an 8160-metre map (x 8100 to 8159)
// is six pixel columns of that cell.
TEST(MapRasterizerTest, CoverageCountOfTheLastColumnsOnMapPart)
{
    const std::vector<MapRasterPoint> strip = ToCells({{8100, 0}, {8159, 0}, {8159, 99}, {8100, 99}}, 10);
    const std::vector<MapRasterCellCount> counts = MapRasterizer::CountPolygonPixelsByCell(strip, 10, 82, 72);
    ASSERT_EQ(counts.size(), 1u);
    EXPECT_EQ(counts[0], (MapRasterCellCount{81, 0, 60}));
}

TEST(MapRasterizerTest, CoverageOfAPolygonInsideOneCellIsOneEntry)
{
    const std::vector<MapRasterPoint> triangle = ToCells({{320, 420}, {370, 420}, {350, 470}}, 10);
    const std::vector<MapRasterCellCount> counts = MapRasterizer::CountPolygonPixelsByCell(triangle, 10, 82, 72);
    ASSERT_EQ(counts.size(), 1u);
    EXPECT_EQ(counts[0].column, 3);
    EXPECT_EQ(counts[0].row, 4);
    EXPECT_GT(counts[0].count, 0);
    EXPECT_LE(counts[0].count, 100);
}

// The counts equal the pixels of the same polygon drawn on a full raster,
// listed by row and then column, and stop at the grid's edge.
TEST(MapRasterizerTest, CoverageCountsMatchAFullRasterAndStopAtTheGrid)
{
    const std::vector<MapRasterPoint> polygon = {{-13, 4}, {57, -9}, {49, 38}, {21, 17}, {3, 44}};
    const int32_t n = 7;
    const int32_t gridColumns = 6;
    const int32_t gridRows = 5;
    MapRasterMask full(gridColumns * n, gridRows * n);
    MapRasterizer::FillAndStrokePolygon(full, polygon);
    std::vector<MapRasterCellCount> expected;
    for (int32_t r = 0; r < gridRows; ++r)
        for (int32_t c = 0; c < gridColumns; ++c)
            if (const int64_t count = full.CountSetInRect(c * n, r * n, c * n + n, r * n + n); count > 0)
                expected.push_back({c, r, static_cast<int32_t>(count)});
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(MapRasterizer::CountPolygonPixelsByCell(polygon, n, gridColumns, gridRows), expected);
}

TEST(MapRasterizerTest, CoverageOfFarAwayOrEmptyPolygonsIsEmpty)
{
    const std::vector<MapRasterPoint> far = {{kMax - 5, kMax - 5}, {kMax, kMax - 5}, {kMax, kMax}};
    EXPECT_TRUE(MapRasterizer::CountPolygonPixelsByCell(far, 10, 82, 72).empty());
    const std::vector<MapRasterPoint> negative = {{kMin, kMin}, {-1, kMin}, {-1, -1}};
    EXPECT_TRUE(MapRasterizer::CountPolygonPixelsByCell(negative, 10, 82, 72).empty());
    EXPECT_TRUE(MapRasterizer::CountPolygonPixelsByCell({}, 10, 82, 72).empty());
    const std::vector<MapRasterPoint> inside = {{1, 1}, {5, 1}, {5, 5}};
    EXPECT_TRUE(MapRasterizer::CountPolygonPixelsByCell(inside, 10, 0, 0).empty());
}

TEST(MapRasterizerTest, CoverageHugePolygonOnlyRastersTheGrid)
{
    // Covers the whole int32 plane; only the grid's 82 x 72 cells are drawn.
    const std::vector<MapRasterPoint> everything = {{kMin, kMin}, {kMax, kMin}, {kMax, kMax}, {kMin, kMax}};
    const std::vector<MapRasterCellCount> counts = MapRasterizer::CountPolygonPixelsByCell(everything, 10, 82, 72);
    ASSERT_EQ(counts.size(), 82u * 72u);
    for (const MapRasterCellCount& c : counts)
        ASSERT_EQ(c.count, 100);
}

TEST(MapRasterizerTest, CoverageRefusesBadCellSizes)
{
    const std::vector<MapRasterPoint> square = {{0, 0}, {10, 0}, {10, 10}};
    EXPECT_THROW(MapRasterizer::CountPolygonPixelsByCell(square, 0, 82, 72), std::invalid_argument);
    EXPECT_THROW(MapRasterizer::CountPolygonPixelsByCell(square, 46341, 82, 72), std::invalid_argument);
    EXPECT_THROW(MapRasterizer::CountPolygonPixelsByCell(square, 10, -1, 72), std::invalid_argument);
    EXPECT_THROW(MapRasterizer::CountPolygonPixelsByCell(square, 10, 82, -1), std::invalid_argument);
}

TEST(MapRasterizerTest, DegenerateShapes)
{
    struct Case
    {
        const char* name;
        std::vector<MapRasterPoint> points;
        CellSet interior; // FillPolygon
        CellSet area;     // FillAndStrokePolygon
        CellSet polyline; // StrokePolyline
    };
    const Case cases[] = {
        {"no points", {}, {}, {}, {}},
        {"one point", {{4, 5}}, {}, {{4, 5}}, {{4, 5}}},
        {"two equal points", {{4, 5}, {4, 5}}, {}, {{4, 5}}, {{4, 5}}},
        {"all points equal", {{4, 5}, {4, 5}, {4, 5}, {4, 5}}, {}, {{4, 5}}, {{4, 5}}},
        {"two points", {{1, 1}, {4, 1}}, {}, Block(1, 1, 5, 2), Block(1, 1, 5, 2)},
        {"collinear", {{1, 1}, {3, 1}, {6, 1}}, {}, Block(1, 1, 7, 2), Block(1, 1, 7, 2)},
        {"repeated vertex", {{1, 1}, {3, 1}, {3, 1}, {3, 3}}, {{1, 1}, {2, 1}, {2, 2}},
         {{1, 1}, {2, 1}, {3, 1}, {3, 2}, {3, 3}, {2, 2}}, {{1, 1}, {2, 1}, {3, 1}, {3, 2}, {3, 3}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        MapRasterMask interior(10, 10);
        MapRasterizer::FillPolygon(interior, c.points);
        EXPECT_EQ(SetCells(interior), c.interior);
        MapRasterMask area(10, 10);
        MapRasterizer::FillAndStrokePolygon(area, c.points);
        EXPECT_EQ(SetCells(area), c.area);
        MapRasterMask line(10, 10);
        MapRasterizer::StrokePolyline(line, c.points);
        EXPECT_EQ(SetCells(line), c.polyline);
    }

    MapRasterMask zeroLength(10, 10);
    MapRasterizer::StrokeSegment(zeroLength, {3, 3}, {3, 3});
    EXPECT_EQ(zeroLength.CountSet(), 0);
}

// A square walked twice crosses every inside point twice: by the even-odd
// rule nothing of it is inside, and only its outline remains.
TEST(MapRasterizerTest, SelfIntersectingPolygonsFollowTheEvenOddRule)
{
    const std::vector<MapRasterPoint> twice = {{0, 0}, {8, 0}, {8, 8}, {0, 8}, {0, 0}, {8, 0}, {8, 8}, {0, 8}};
    MapRasterMask interior(10, 10);
    MapRasterizer::FillPolygon(interior, twice);
    EXPECT_EQ(interior.CountSet(), 0);
    MapRasterMask area(10, 10);
    MapRasterizer::FillAndStrokePolygon(area, twice);
    EXPECT_EQ(area.CountSet(), 32);
    EXPECT_FALSE(area.IsSet(4, 4));

    // A bow tie: the left and right triangles are inside, above and below
    // the crossing point is not.
    const std::vector<MapRasterPoint> bowTie = {{0, 0}, {20, 20}, {20, 0}, {0, 20}};
    MapRasterMask tie(21, 21);
    MapRasterizer::FillPolygon(tie, bowTie);
    EXPECT_TRUE(tie.IsSet(2, 10));
    EXPECT_TRUE(tie.IsSet(17, 10));
    EXPECT_FALSE(tie.IsSet(10, 2));
    EXPECT_FALSE(tie.IsSet(10, 17));

    // A five-pointed star drawn point to every second point: the points are
    // inside, the middle pentagon is crossed twice and is not.
    const std::vector<MapRasterPoint> star = {{50, 0}, {79, 90}, {2, 35}, {98, 35}, {21, 90}};
    MapRasterMask stars(100, 100);
    MapRasterizer::FillPolygon(stars, star);
    EXPECT_FALSE(stars.IsSet(50, 50));
    EXPECT_TRUE(stars.IsSet(50, 15));
    EXPECT_TRUE(stars.IsSet(15, 40));
}

// Neighbouring polygons that share an edge never share a pixel of interior,
// and together leave no gap: the top-left rule.
TEST(MapRasterizerTest, SharedEdgesTileWithoutOverlapOrGap)
{
    struct Case
    {
        const char* name;
        std::vector<MapRasterPoint> first;
        std::vector<MapRasterPoint> second;
    };
    const Case cases[] = {
        {"vertical edge", {{0, 0}, {5, 0}, {5, 10}, {0, 10}}, {{5, 0}, {10, 0}, {10, 10}, {5, 10}}},
        {"diagonal edge", {{0, 0}, {10, 0}, {0, 10}}, {{10, 0}, {10, 10}, {0, 10}}},
        {"steep edge", {{0, 0}, {3, 0}, {7, 10}, {0, 10}}, {{3, 0}, {10, 0}, {10, 10}, {7, 10}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        MapRasterMask first(12, 12);
        MapRasterMask second(12, 12);
        MapRasterizer::FillPolygon(first, c.first);
        MapRasterizer::FillPolygon(second, c.second);
        const CellSet a = SetCells(first);
        const CellSet b = SetCells(second);
        CellSet both = a;
        both.insert(b.begin(), b.end());
        EXPECT_EQ(both.size(), a.size() + b.size()) << "overlap";
        EXPECT_EQ(both, Block(0, 0, 10, 10));
    }
}

// The scan-line fill agrees pixel for pixel with a direct even-odd test of
// each pixel, including polygons reaching far beyond the mask.
TEST(MapRasterizerTest, FillAgreesWithADirectInsideTest)
{
    TestSequence random;
    const int32_t farValues[] = {kMin, kMin + 1, -2000000000, -70000, 70000, 2000000000, kMax - 1, kMax};
    for (int round = 0; round < 300; ++round)
    {
        const int count = random.Next(3, 9);
        std::vector<MapRasterPoint> polygon;
        for (int i = 0; i < count; ++i)
        {
            const bool far = round % 3 == 2 && random.Next(0, 3) == 0;
            polygon.push_back({far ? farValues[random.Next(0, 7)] : random.Next(-20, 60),
                               far ? farValues[random.Next(0, 7)] : random.Next(-20, 50)});
        }
        MapRasterMask mask(40, 30, -5, -3);
        MapRasterizer::FillPolygon(mask, polygon);
        for (int64_t y = -3; y < 27; ++y)
            for (int64_t x = -5; x < 35; ++x)
                ASSERT_EQ(mask.IsSet(x, y), ReferenceInside(polygon, x, y))
                    << "round " << round << " pixel " << x << ", " << y;
    }
}

TEST(MapRasterizerTest, SegmentsAgreeWithTheNearestPixelRule)
{
    TestSequence random;
    for (int round = 0; round < 500; ++round)
    {
        const MapRasterPoint from{random.Next(-30, 60), random.Next(-30, 60)};
        const MapRasterPoint to{random.Next(-30, 60), random.Next(-30, 60)};
        MapRasterMask mask(30, 25, -2, 4);
        MapRasterizer::StrokeSegment(mask, from, to);
        ASSERT_EQ(SetCells(mask), Within(ReferenceSegment(from, to), mask))
            << "round " << round << ": " << from.x << "," << from.y << " - " << to.x << "," << to.y;
    }
}

// A segment and its reverse set the same pixels apart from their end points,
// so an outline does not depend on the direction it is drawn in.
TEST(MapRasterizerTest, ReversedSegmentsSetTheSamePixels)
{
    TestSequence random;
    for (int round = 0; round < 300; ++round)
    {
        const MapRasterPoint a{random.Next(0, 40), random.Next(0, 40)};
        const MapRasterPoint b{random.Next(0, 40), random.Next(0, 40)};
        MapRasterMask forward(41, 41);
        MapRasterMask backward(41, 41);
        MapRasterizer::StrokePolyline(forward, std::vector<MapRasterPoint>{a, b});
        MapRasterizer::StrokePolyline(backward, std::vector<MapRasterPoint>{b, a});
        ASSERT_EQ(SetCells(forward), SetCells(backward)) << a.x << "," << a.y << " - " << b.x << "," << b.y;
        const int64_t dx = b.x > a.x ? b.x - a.x : a.x - b.x;
        const int64_t dy = b.y > a.y ? b.y - a.y : a.y - b.y;
        ASSERT_EQ(forward.CountSet(), std::max(dx, dy) + 1) << "one pixel per step along the longer axis";
    }
}

TEST(MapRasterizerTest, TiesGoToTheSmallerCoordinate)
{
    MapRasterMask mask(10, 10);
    MapRasterizer::StrokePolyline(mask, std::vector<MapRasterPoint>{{0, 0}, {4, 1}});
    EXPECT_EQ(SetCells(mask), (CellSet{{0, 0}, {1, 0}, {2, 0}, {3, 1}, {4, 1}}));
    mask.Clear();
    MapRasterizer::StrokePolyline(mask, std::vector<MapRasterPoint>{{5, 0}, {4, 2}});
    EXPECT_EQ(SetCells(mask), (CellSet{{5, 0}, {4, 1}, {4, 2}}));
}

// Lines from far outside the mask are clipped: only the pixels on the mask
// are visited, at the places the whole line would set them.
TEST(MapRasterizerTest, FarAwayLinesAreClipped)
{
    MapRasterMask mask(20, 20);
    MapRasterizer::StrokeSegment(mask, {kMin, 5}, {kMax, 5});
    EXPECT_EQ(SetCells(mask), Block(0, 5, 20, 6));

    mask.Clear();
    MapRasterizer::StrokeSegment(mask, {kMax, kMax}, {kMin, kMin});
    CellSet diagonal;
    for (int64_t i = 0; i < 20; ++i)
        diagonal.insert({i, i});
    EXPECT_EQ(SetCells(mask), diagonal);

    // Slope one half through the origin: on odd columns the exact line runs
    // between two pixels and the tie goes to the smaller row.
    mask.Clear();
    MapRasterizer::StrokeSegment(mask, {-2000000000, -1000000000}, {2000000000, 1000000000});
    CellSet halfSlope;
    for (int64_t x = 0; x < 20; ++x)
        halfSlope.insert({x, x / 2});
    EXPECT_EQ(SetCells(mask), halfSlope);

    mask.Clear();
    MapRasterizer::StrokePolyline(mask, std::vector<MapRasterPoint>{{kMin, kMin}, {kMax, kMin}, {kMax, kMax}}, 7);
    EXPECT_EQ(mask.CountSet(), 0);
}

TEST(MapRasterizerTest, ClippingDoesNotMoveAnyPixel)
{
    TestSequence random;
    for (int round = 0; round < 100; ++round)
    {
        std::vector<MapRasterPoint> points;
        for (int i = 0; i < 5; ++i)
            points.push_back({random.Next(-40, 80), random.Next(-40, 80)});
        const int32_t width = random.Next(0, 4);
        MapRasterMask large(200, 200, -100, -100);
        MapRasterMask window(13, 9, 5, 7);
        MapRasterizer::StrokePolyline(large, points, width);
        MapRasterizer::StrokePolyline(window, points, width);
        MapRasterizer::FillAndStrokePolygon(large, points);
        MapRasterizer::FillAndStrokePolygon(window, points);
        ASSERT_EQ(SetCells(window), Within(SetCells(large), window)) << "round " << round;
    }
}

TEST(MapRasterizerTest, PenWidthsSetTheirBrush)
{
    struct Case
    {
        int32_t width;
        CellSet brush;
    };
    CellSet disc5 = Block(-2, -2, 3, 3);
    for (const Cell& corner : CellSet{{-2, -2}, {2, -2}, {-2, 2}, {2, 2}})
        disc5.erase(corner);
    const Case cases[] = {
        {0, {{0, 0}}},
        {1, {{0, 0}}},
        {2, Block(-1, -1, 1, 1)},
        {3, Block(-1, -1, 2, 2)},
        {5, disc5},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "width " << c.width);
        MapRasterMask mask(21, 21, -10, -10);
        MapRasterizer::StampPoint(mask, {0, 0}, c.width);
        EXPECT_EQ(SetCells(mask), c.brush);
    }
}

// A wide line is its brush stamped along the one-pixel line, end points
// included, so its ends are rounded like the pen.
TEST(MapRasterizerTest, WideLinesCoverTheirBrushAlongTheLine)
{
    MapRasterMask mask(30, 30, -5, -5);
    MapRasterizer::StrokePolyline(mask, std::vector<MapRasterPoint>{{0, 5}, {10, 5}}, 3);
    EXPECT_EQ(SetCells(mask), Block(-1, 4, 12, 7));

    mask.Clear();
    MapRasterizer::StrokePolyline(mask, std::vector<MapRasterPoint>{{0, 5}, {10, 5}}, 2);
    EXPECT_EQ(SetCells(mask), Block(-1, 4, 11, 6));

    mask.Clear();
    MapRasterizer::StrokeSegment(mask, {0, 5}, {10, 5}, 3);
    EXPECT_EQ(SetCells(mask), Block(-1, 4, 11, 7)) << "the end point's brush is left to the next segment";

    // Every pixel of the one-pixel line carries its brush.
    const std::vector<MapRasterPoint> bend = {{0, 0}, {9, 4}, {2, 12}};
    MapRasterMask thin(30, 30, -5, -5);
    MapRasterMask wide(30, 30, -5, -5);
    MapRasterizer::StrokePolyline(thin, bend);
    MapRasterizer::StrokePolyline(wide, bend, 5);
    CellSet expected;
    for (const Cell& c : SetCells(thin))
    {
        MapRasterMask brush(30, 30, -5, -5);
        MapRasterizer::StampPoint(brush, {static_cast<int32_t>(c.first), static_cast<int32_t>(c.second)}, 5);
        const CellSet cells = SetCells(brush);
        expected.insert(cells.begin(), cells.end());
    }
    EXPECT_EQ(SetCells(wide), expected);
}

TEST(MapRasterizerTest, PenWidthOutOfRangeIsRefused)
{
    MapRasterMask mask(10, 10);
    const std::vector<MapRasterPoint> line = {{0, 0}, {5, 5}};
    EXPECT_THROW(MapRasterizer::StrokeSegment(mask, line[0], line[1], -1), std::invalid_argument);
    EXPECT_THROW(MapRasterizer::StrokePolyline(mask, line, MapRasterizer::kMaxPenWidth + 1), std::invalid_argument);
    EXPECT_THROW(MapRasterizer::StrokePolygon(mask, line, -1), std::invalid_argument);
    EXPECT_THROW(MapRasterizer::StampPoint(mask, line[0], MapRasterizer::kMaxPenWidth + 1), std::invalid_argument);
    EXPECT_NO_THROW(MapRasterizer::StampPoint(mask, line[0], MapRasterizer::kMaxPenWidth));
    EXPECT_EQ(mask.CountSet(), 100);
}

} // namespace
