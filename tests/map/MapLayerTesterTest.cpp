/*
 * Checks how areas and lines are turned into a bitmap of map cells that can be asked whether a
 * cell or a rectangle is set. Each test adds shapes to a layer of a freshly built map, has the
 * factory make a tester for a cell size, and compares the set cells with a worked answer. A tester
 * reflects the shapes present when it is made, so shapes are added first. The later tests give it
 * extreme coordinates, a broken parent chain or an enormous map, where it must still return a
 * usable, possibly empty, tester.
 */
#include "MapTestSupport.h"

#include "map/Map.h"
#include "map/MapArea.h"
#include "map/MapAreaLayer.h"
#include "map/MapBuilder.h"
#include "map/MapFactory.h"
#include "map/MapLayerTester.h"
#include "map/MapLine.h"
#include "map/MapLineLayer.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <set>
#include <utility>

namespace
{
using Cells = std::set<std::pair<int, int>>;

// Scans only inside the tester's own width and height, so an empty tester yields an empty set.
Cells SetCells(const MapLayerTester& tester)
{
    Cells cells;
    for (int row = 0; row < tester.GetHeight(); ++row)
        for (int column = 0; column < tester.GetWidth(); ++column)
            if (tester.IsSet(column, row))
                cells.insert({column, row});
    return cells;
}

class MapLayerTesterTest : public ::testing::Test
{
protected:
    // Shape must be a type that suits the layer, such as MapArea for woods and MapLine for road.
    // The returned pointer lets a test pass that one shape on to the factory.
    template <class Shape>
    Shape* AddShape(MapContainer& layer, std::initializer_list<FPPoint<std::int32_t>> points)
    {
        auto* shape = new Shape;
        for (const FPPoint<std::int32_t>& point : points)
            shape->AddPoint(point);
        database.AddObject(shape);
        layer.AddChild(shape);
        return shape;
    }

    MapTestDatabase database;
    Map* map = MapBuilder(&database).BuildNewMap(100, 0);
    // Binding a reference relies on code 13 being an area layer and, below, on 43 being a line
    // layer; a failed cast would dereference null before a test body runs.
    MapAreaLayer& woods = *dynamic_cast<MapAreaLayer*>(map->GetLayerByCode(13));
    MapLineLayer& road = *dynamic_cast<MapLineLayer*>(map->GetLayerByCode(43));
};
} // namespace

TEST_F(MapLayerTesterTest, BitmapCoversTheMapInCells)
{
    auto tester = MapFactory::Get()->CreateLayerTester(100, woods);
    ASSERT_NE(tester, nullptr);
    EXPECT_EQ(tester->GetWidth(), 82);
    EXPECT_EQ(tester->GetHeight(), 72);
    EXPECT_TRUE(SetCells(*tester).empty());
    // Columns run from 0 to 81, so 82 is the first one outside; asking there must answer false.
    EXPECT_FALSE(tester->IsSet(82, 0));
    EXPECT_FALSE(tester->IsSet(-1, -1));
}

TEST_F(MapLayerTesterTest, SquareAreaSetsItsInteriorAndOutline)
{
    AddShape<MapArea>(woods, {{0, 0}, {300, 0}, {300, 300}, {0, 300}});
    auto tester = MapFactory::Get()->CreateLayerTester(100, woods);
    Cells expected;
    // The far edges at 300 m fall in cell 300 / 100 = 3, and the outline counts as set, so the
    // square covers 4 x 4 cells and not 3 x 3.
    for (int row = 0; row <= 3; ++row)
        for (int column = 0; column <= 3; ++column)
            expected.insert({column, row});
    EXPECT_EQ(SetCells(*tester), expected);
    // The corner at (350, 399) lies in cell (3, 3), which is set, and one set cell is enough. The
    // next rectangle starts at column 4, beyond the square.
    EXPECT_TRUE(tester->IsSetAtRect(FPRect<std::int32_t>(350, 399, 500, 500)));
    EXPECT_FALSE(tester->IsSetAtRect(FPRect<std::int32_t>(400, 0, 500, 100)));
}

TEST_F(MapLayerTesterTest, LineSetsItsSegmentsAndItsLastPoint)
{
    AddShape<MapLine>(road, {{0, 0}, {250, 0}});
    auto tester = MapFactory::Get()->CreateLayerTester(100, road);
    // The end at 250 m falls in column 2, which must be set although the line stops halfway
    // through it.
    EXPECT_EQ(SetCells(*tester), (Cells{{0, 0}, {1, 0}, {2, 0}}));
}

TEST_F(MapLayerTesterTest, VectorTesterHoldsOneLine)
{
    AddShape<MapLine>(road, {{0, 0}, {250, 0}});
    MapLine* single = AddShape<MapLine>(road, {{500, 500}});
    auto tester = MapFactory::Get()->CreateVectorTester(100, *single);
    // The other line on the same layer must not show up, and a line of a single point still sets
    // its cell, 500 / 100 = 5 both ways.
    EXPECT_EQ(SetCells(*tester), (Cells{{5, 5}}));
}

TEST_F(MapLayerTesterTest, PointsFarOutsideTheMapAreClipped)
{
    // The top side is 4000000000 m long, more than an int32 can hold, so differences between
    // coordinates need a wider type. Around y = 0 the triangle is still about 2000000000 m wide
    // and covers the whole map, hence both opposite corners are set.
    AddShape<MapArea>(woods, {{-2000000000, -2000000000}, {2000000000, -2000000000}, {150, 2000000000}});
    auto tester = MapFactory::Get()->CreateLayerTester(100, woods);
    EXPECT_TRUE(tester->IsSet(1, 71));
    EXPECT_TRUE(tester->IsSet(81, 0));
    EXPECT_EQ(tester->GetWidth(), 82);
}

TEST_F(MapLayerTesterTest, ObjectOutsideAMapTreeGivesAnEmptyTester)
{
    MapAreaLayer loose;
    auto tester = MapFactory::Get()->CreateLayerTester(100, loose);
    // The map supplies the bitmap's extent; with no map above the layer there is still a tester
    // object, but one of width 0.
    EXPECT_EQ(tester->GetWidth(), 0);
    EXPECT_FALSE(tester->IsSet(0, 0));
}

TEST_F(MapLayerTesterTest, ParentWalkThroughACycleEnds)
{
    // Damage: the woods layer names itself as its parent.
    auto* vegetation = dynamic_cast<MapContainer*>(map->GetLayerByCode(11));
    ASSERT_NE(vegetation, nullptr);
    woods.SetParent(&woods);
    EXPECT_EQ(woods.FindAncestorOfClass(Map::GetStaticClassID()), nullptr);
    auto tester = MapFactory::Get()->CreateLayerTester(100, woods);
    EXPECT_EQ(tester->GetWidth(), 0);
}

TEST_F(MapLayerTesterTest, MapOfAbsurdSizeGivesAnEmptyTester)
{
    // At a cell size of 1 this map would need about 4.6 * 10^18 cells, so the size has to be
    // rejected before memory is requested for it.
    map->SetSize({2147483647, 2147483647});
    AddShape<MapArea>(woods, {{0, 0}, {300, 0}, {300, 300}});
    auto tester = MapFactory::Get()->CreateLayerTester(1, woods);
    EXPECT_EQ(tester->GetWidth(), 0);
    EXPECT_FALSE(tester->IsSet(0, 0));
}
