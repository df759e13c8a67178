// The planners' list, point and area services.

#include "allocation/PlanningListUtilities.h"

#include "forces/StaffTestWorld.h"
#include "intel/RouteTestSupport.h"
#include "tasks/TaskTestBuilders.h"

#include "forcegroups/ScenForceGroup.h"
#include "forces/ScenRealForce.h"
#include "scenario/ScenScenario.h"
#include "scenario/ScenTestSupport.h"
#include "tasks/ScenTask.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
using Point = FPPoint<std::int32_t>;
using Rect = FPRect<std::int32_t>;

TEST(PlanningPointListTest, PointsWithinAndCloserThan)
{
    // Membership needs equal coordinates, so being one metre off is enough to fail. The distance
    // check includes its limit: 1300 is exactly 300 from the listed 1000 and counts, 1301 does
    // not.
    const std::vector<Point> points = {Point(0, 0), Point(1000, 0)};
    EXPECT_TRUE(IsPointListed(Point(1000, 0), points));
    EXPECT_FALSE(IsPointListed(Point(1000, 1), points));
    EXPECT_TRUE(HasListedPointWithin(Point(1300, 0), points, 300)) << "exactly at the distance counts";
    EXPECT_FALSE(HasListedPointWithin(Point(1301, 0), points, 300));
    EXPECT_FALSE(HasListedPointWithin(Point(5, 5), {}, 1000));

    // b at the origin, a 500 m from it.
    const Point a(500, 0);
    // The yardstick is the distance from b to a, 500 m, and each listed point is measured from b
    // against it. (300, 400) is exactly 500 away and so not closer. In the last list the point at
    // 600 does not end the search, and the one at 499 is found after it.
    const Point b(0, 0);
    EXPECT_FALSE(HasListedPointCloserThan({Point(0, 500)}, a, b)) << "exactly as far as a is not closer";
    EXPECT_FALSE(HasListedPointCloserThan({Point(-500, 0), Point(300, 400)}, a, b));
    EXPECT_TRUE(HasListedPointCloserThan({Point(0, 600), Point(0, 499)}, a, b));

    // A point needs to lie in only one of the circles. (1020, 1030) is 20 and 30 off the second
    // centre, about 36 m away and within its 50.
    const std::vector<PlanningCircle> circles = {{Point(0, 0), 100}, {Point(1000, 1000), 50}};
    EXPECT_TRUE(IsInsideAnyCircle(circles, Point(100, 0))) << "on the rim";
    EXPECT_TRUE(IsInsideAnyCircle(circles, Point(1020, 1030)));
    EXPECT_FALSE(IsInsideAnyCircle(circles, Point(1030, 1040))) << "exactly as far, but off the axes";
    EXPECT_FALSE(IsInsideAnyCircle(circles, Point(101, 0)));
}

TEST(PlanningReferenceListTest, MembershipComparesTheObjectAndRemovalTakesTheFirstOnly)
{
    StaffTestWorld world;
    ScenRealForce* a = world.Unit(kEstabSizeCompany, kEstabRoleLine);
    ScenRealForce* b = world.Unit(kEstabSizeCompany, kEstabRoleLine);
    // The list holds references by ID while the search is given a plain pointer, so the match
    // depends on both naming the same object, not on the kind of pointer.
    const std::vector<CPodIDPtr<ScenRealForce>> stored = {CPodIDPtr<ScenRealForce>(a)};
    EXPECT_TRUE(IsForceInList(a, stored)) << "a reference by ID names the object";
    EXPECT_FALSE(IsForceInList(b, stored));
    // The null entry stands ahead of the match, so the search has to step over it without
    // following it.
    const std::vector<ScenRealForce*> raw = {nullptr, b};
    EXPECT_TRUE(IsForceInList(b, raw));

    auto* g1 = world.Add<ScenForceGroup>();
    auto* g2 = world.Add<ScenForceGroup>();
    // g1 is listed twice. Removing it once leaves g2 and then the second g1, in their old order,
    // and the returned true reports that something was removed.
    std::vector<CPodPtr<ScenForceGroup>> groups = {g1, g2, g1};
    EXPECT_TRUE(RemoveGroupFromVector(g1, groups));
    ASSERT_EQ(groups.size(), 2U);
    EXPECT_EQ(groups[0].Get(), g2);
    EXPECT_EQ(groups[1].Get(), g1) << "only the first reference goes";
    // A group that is not listed gives false and leaves the list as it was.
    auto* g3 = world.Add<ScenForceGroup>();
    EXPECT_FALSE(RemoveGroupFromVector(g3, groups));
    EXPECT_EQ(groups.size(), 2U);
}

TEST(PlanningSortTest, ForcesSortFullyAndTasksKeepTheirOrderWhenEquallyFar)
{
    StaffTestWorld world;
    ScenRealForce* near1 = world.Unit(kEstabSizeCompany, kEstabRoleLine);
    ScenRealForce* near2 = world.Unit(kEstabSizeCompany, kEstabRoleLine);
    ScenRealForce* far = world.Unit(kEstabSizeCompany, kEstabRoleLine);
    near1->SetLocation(Point(100, 0));
    near2->SetLocation(Point(0, 100));
    far->SetLocation(Point(900, 0));
    // Equally near forces: the larger object ID first, whatever the input order.
    for (std::vector<ScenRealForce*> forces : {std::vector<ScenRealForce*>{far, near1, near2},
                                               std::vector<ScenRealForce*>{near2, far, near1}}) {
        // The list is sorted in place, so each input order is a copy of its own. near1 and near2
        // are both 100 m away; near2 was created later and has the larger ID, so it leads for
        // either input.
        SortForcesByDistance(forces, Point(0, 0));
        EXPECT_EQ(forces, (std::vector<ScenRealForce*>{near2, near1, far}));
    }
    // The order has to accept a null on either side of a comparison, because a sort may pass the
    // hole as the left or the right operand.
    std::vector<CPodPtr<ScenRealForce>> withHole = {far, nullptr, near1};
    SortForcesByDistance(withHole, Point(0, 0));
    EXPECT_EQ(withHole[0].Get(), near1);
    EXPECT_EQ(withHole[2].Get(), nullptr) << "a hole goes last";

    // The three tasks are given the same point, so only where their forces stand can tell them
    // apart: t1 and t2 at 100 m, t3 at 900 m.
    ScenTask* t1 = AddTaskAt(world, near1, TaskType::kMove, Point(0, 0));
    ScenTask* t2 = AddTaskAt(world, near2, TaskType::kMove, Point(0, 0));
    ScenTask* t3 = AddTaskAt(world, far, TaskType::kMove, Point(0, 0));
    std::vector<ScenTask*> tasks = {t3, t2, t1};
    SortTasksByDistance(tasks, Point(0, 0));
    EXPECT_EQ(tasks, (std::vector<ScenTask*>{t2, t1, t3})) << "equally far tasks keep their order";
}

// A map of 40 x 30 cells of 100 m: 4000 x 3000 m.
class CommonReachAreaTest : public ::testing::Test
{
protected:
    CommonReachAreaTest() { fixture.scenario->SetMap(terrain.map); }
    // The scenario holds a pointer to the terrain's map. It is taken back here because a
    // destructor's body runs before the members are destroyed.
    ~CommonReachAreaTest() override { fixture.scenario->SetMap(nullptr); }

    RouteMap terrain{40, 30};
    ScenTestScenario fixture;
};

TEST_F(CommonReachAreaTest, TheAreaNarrowsUpToTheFirstPointOutOfReach)
{
    struct Case
    {
        const char* name;
        std::vector<Point> points;
        Rect area;
    };
    // With a reach of 1000, (2000, 1500) covers 1000 to 3000 by 500 to 2500. (2600, 1800) covers
    // 1600 to 3600 by 800 to 2800, and the overlap is 1600 to 3000 by 800 to 2500. In the case out
    // of reach, the third point alone would have narrowed the left edge to 200, but it stays at 0.
    // For (300, 2900) the left edge of -700 is cut to 0 and the far edge of 3900 to the map's
    // 3000.
    const Case cases[] = {
        {"one point", {Point(2000, 1500)}, Rect(1000, 500, 3000, 2500)},
        {"overlapping reach", {Point(2000, 1500), Point(2600, 1800)}, Rect(1600, 800, 3000, 2500)},
        // Reach squares that only touch share a line, which holds no area.
        {"touching reach", {Point(1000, 1500), Point(3000, 1500)}, Rect(0, 500, 2000, 2500)},
        // A point out of reach ends the narrowing, even if a later one is near.
        {"out of reach", {Point(1000, 1500), Point(3001, 1500), Point(1200, 1500)}, Rect(0, 500, 2000, 2500)},
        {"clipped to the map's size", {Point(300, 2900)}, Rect(0, 1900, 1300, 3000)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rect area;
        std::vector<Rect> squares;
        // The 200 is half the side of each point's own square and the 1000 is the reach used for
        // the common area. The two results are independent: a point that ends the narrowing still
        // adds its square.
        GetCommonReachArea(c.points, 200, 1000, area, squares);
        EXPECT_EQ(area, c.area);
        EXPECT_EQ(squares.size(), c.points.size()) << "every point keeps its square";
    }
}

TEST_F(CommonReachAreaTest, EveryPointKeepsItsOwnSquareClippedToTheMap)
{
    Rect area;
    // The list starts with an unrelated square, which must stay at index 0, so the results are
    // looked up from index 1.
    std::vector<Rect> squares = {Rect(1, 1, 2, 2)};
    GetCommonReachArea({Point(1000, 1500), Point(3950, 1500)}, 200, 1000, area, squares);
    ASSERT_EQ(squares.size(), 3U) << "the list is appended to";
    EXPECT_EQ(squares[1], Rect(800, 1300, 1200, 1700));
    // The square around x = 3950 would run to 4150 and is cut at the map's width of 4000. The same
    // point's reach starts at 2950, beyond the first point's 2000, so the area below is not
    // narrowed.
    EXPECT_EQ(squares[2], Rect(3750, 1300, 4000, 1700));
    EXPECT_EQ(area, Rect(0, 500, 2000, 2500)) << "the first point's reach alone";
}
} // namespace
