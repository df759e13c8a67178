/*
 * Checks what layers report when their shapes have too few points or a point off the map. Each
 * test adds shapes to layers of a built map and calls Validate, which returns the first bad child
 * or null. The recorder collects the message shown for it. The minimum number of points and the
 * wording depend on the kind of layer.
 */
#include "MapTestSupport.h"

#include "map/Map.h"
#include "map/MapAltitudeLayer.h"
#include "map/MapArea.h"
#include "map/MapAreaLayer.h"
#include "map/MapBuilder.h"
#include "map/MapLayer.h"
#include "map/MapLine.h"
#include "map/MapLineLayer.h"

#include <gtest/gtest.h>

#include <initializer_list>

namespace
{
class MapVectorValidationTest : public ::testing::Test
{
protected:
    // Creates a shape, gives it its points, then registers it with the database and finally
    // attaches it to the layer. The returned pointer is for comparison and is not deleted by the
    // tests.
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

    // Declared first, so it is listening before the map is built and is destroyed after the
    // database.
    RecordedInfo info;
    MapTestDatabase database;
    Map* map = MapBuilder(&database).BuildNewMap(100, 0);
};
} // namespace

TEST_F(MapVectorValidationTest, TooFewPointsIsReportedBeforeALaterIllegalPoint)
{
    auto& layer = *dynamic_cast<MapAreaLayer*>(map->GetLayerByCode(13));
    MapArea* first = AddShape<MapArea>(layer, {{0, 0}, {10, 0}});
    AddShape<MapArea>(layer, {{0, 0}, {-1, 0}, {5, 5}});
    // The first area has two points and the second a negative x. Validation stops at the first bad
    // child, so a single message is recorded.
    EXPECT_EQ(layer.Validate(), first);
    EXPECT_EQ(info.Messages(), (std::vector<std::string>{"Less than three points for MapArea"}));
}

TEST_F(MapVectorValidationTest, MessagesOfEachLayerKind)
{
    struct Case
    {
        int code;
        bool line;
        const char* tooFew;
        const char* illegal;
    };
    // For each layer code: whether its shapes are lines, and the two messages expected. Layer 25
    // holds the same MapArea shapes as layer 13 but names them differently.
    const Case cases[] = {
        {13, false, "Less than three points for MapArea", "There is an illegal point in a MapArea"},
        {43, true, "Less than two points for MapLine", "There is an illegal point in a MapLine"},
        {25, false, "Less than three points for MapAltitude", "There is an illegal point in a MapAltitude"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        auto& layer = *dynamic_cast<MapContainer*>(map->GetLayerByCode(c.code));
        if (c.line)
            AddShape<MapLine>(layer, {{0, 0}, {100, 100}});
        else
            AddShape<MapArea>(layer, {{0, 0}, {100, 0}, {100, 100}});
        // A good shape alone passes; it stays in the layer as child 0 for the checks that follow.
        EXPECT_EQ(layer.Validate(), nullptr);
        // The casts give both branches the common base type that the conditional operator needs.
        MapObj* bad = c.line ? static_cast<MapObj*>(AddShape<MapLine>(layer, {{0, -5}, {1, 1}}))
                             : static_cast<MapObj*>(AddShape<MapArea>(layer, {{0, 0}, {-5, 0}, {1, 1}}));
        EXPECT_EQ(layer.Validate(), bad);
        MapObj* tooFew = c.line ? static_cast<MapObj*>(AddShape<MapLine>(layer, {{0, 0}}))
                                : static_cast<MapObj*>(AddShape<MapArea>(layer, {{0, 0}, {1, 1}}));
        (void)tooFew;
        const std::vector<std::string> messages = info.Messages();
        ASSERT_FALSE(messages.empty());
        // Messages pile up over the cases of the loop, so the last one is compared.
        EXPECT_EQ(messages.back(), c.illegal);
        // Child 1 is the shape with the illegal point. Once it is gone, the one with too few
        // points is the first bad child.
        layer.RemoveChildAt(1);
        EXPECT_EQ(layer.Validate(), tooFew);
        EXPECT_EQ(info.Messages().back(), c.tooFew);
    }
}

TEST_F(MapVectorValidationTest, TwoPointLineIsValidOnlyInALineLayer)
{
    auto& road = *dynamic_cast<MapLineLayer*>(map->GetLayerByCode(43));
    auto& woods = *dynamic_cast<MapAreaLayer*>(map->GetLayerByCode(13));
    AddShape<MapLine>(road, {{0, 0}, {100, 100}});
    AddShape<MapLine>(woods, {{0, 0}, {100, 100}});
    EXPECT_EQ(road.Validate(), nullptr);
    // The same two points fail here, because the minimum comes from the layer and not from the
    // class of the shape.
    EXPECT_NE(woods.Validate(), nullptr);
}

// Neither the group of code 2 nor the map itself reports anything on a newly built tree.
TEST_F(MapVectorValidationTest, GroupsAndTheMapCheckNothing)
{
    auto& ground = *dynamic_cast<MapLayer*>(map->GetLayerByCode(2));
    EXPECT_EQ(ground.Validate(), nullptr);
    EXPECT_EQ(map->Validate(), nullptr);
    EXPECT_TRUE(info.Messages().empty());
}
