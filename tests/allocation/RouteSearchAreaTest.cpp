// The area a side searches for sites along a route: a square round every
// route point, and the common ground of the wider squares in route order.

#include "allocation/RouteSearchArea.h"

#include "intel/RouteTestSupport.h"
#include "scenario/ScenScenario.h"
#include "scenario/ScenTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
using Point = FPPoint<std::int32_t>;
using Rect = FPRect<std::int32_t>;

// A map of 40 x 30 cells of 100 m: 4000 x 3000 m.
class RouteSearchAreaTest : public ::testing::Test
{
protected:
    RouteSearchAreaTest() { fixture.scenario->SetMap(terrain.map); }
    ~RouteSearchAreaTest() override { fixture.scenario->SetMap(nullptr); }

    RouteMap terrain{40, 30};
    ScenTestScenario fixture;
};

TEST_F(RouteSearchAreaTest, TheSearchRectangleNarrowsInRouteOrderWhileAnyGroundIsLeft)
{
    struct Case
    {
        const char* name;
        std::vector<Point> route;
        Rect rectangle;
    };
    const Case cases[] = {
        {"one point", {Point(2000, 1500)}, Rect(1000, 500, 3000, 2500)},
        {"two overlapping squares", {Point(2000, 1500), Point(2600, 1800)}, Rect(1600, 800, 3000, 2500)},
        // Squares exactly twice the half-size apart share their edge.
        {"squares that touch", {Point(1000, 1500), Point(3000, 1500)}, Rect(2000, 500, 2000, 2500)},
        // Farther apart than twice the half-size: the first square alone, and
        // a later point that would overlap it again is never reached.
        {"squares apart", {Point(1000, 1500), Point(3001, 1500), Point(1200, 1500)}, Rect(0, 500, 2000, 2500)},
        {"clipped to the map", {Point(300, 2900)}, Rect(0, 1900, 1300, 2999)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Rect> squares;
        Rect rectangle;
        BuildRouteSearchArea(c.route, 200, 1000, squares, rectangle);
        EXPECT_EQ(rectangle, c.rectangle);
        ASSERT_EQ(squares.size(), c.route.size());
    }
}

TEST_F(RouteSearchAreaTest, EveryRoutePointHasItsSquareClippedToTheMap)
{
    std::vector<Rect> squares = {Rect(1, 2, 3, 4)};
    Rect rectangle;
    BuildRouteSearchArea({Point(2000, 1500), Point(100, 50), Point(3950, 2990)}, 300, 1000, squares, rectangle);
    const std::vector<Rect> expected = {Rect(1700, 1200, 2300, 1800), Rect(0, 0, 400, 350),
                                        Rect(3650, 2690, 3999, 2999)};
    EXPECT_EQ(squares, expected) << "the list is replaced, one square a point, in route order";
}

TEST_F(RouteSearchAreaTest, NoRouteOrNoMapGivesNothingToSearch)
{
    std::vector<Rect> squares = {Rect(1, 2, 3, 4)};
    Rect rectangle(0, 0, 100, 100);
    BuildRouteSearchArea({}, 300, 1000, squares, rectangle);
    EXPECT_TRUE(squares.empty());
    EXPECT_LT(rectangle.GetRight(), rectangle.GetLeft());

    fixture.scenario->SetMap(nullptr);
    BuildRouteSearchArea({Point(2000, 1500)}, 300, 1000, squares, rectangle);
    EXPECT_TRUE(squares.empty());
    EXPECT_LT(rectangle.GetRight(), rectangle.GetLeft());
}
} // namespace
