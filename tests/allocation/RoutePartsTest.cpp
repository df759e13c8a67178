// Stretches cut out of a route and judged, the part of a task's route still
// ahead of its force, and the straight way on foot between two points, on
// the sides' plain map of 20 x 12 cells of 100 m.

#include "scenario/ScenSideTestWorld.h"

#include "allocation/RouteParts.h"
#include "estab/EstabSampleBuilder.h"
#include "forcegroups/ScenForceGroup.h"
#include "intel/FPRouteOutput.h"
#include "map/MapTerrainTable.h"
#include "tasks/ScenTask.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
constexpr std::int32_t kRiver = 10;
constexpr std::int32_t kWheeled = 5;

class RoutePartsTest : public ScenSideTestWorld
{
protected:
    // A battalion at the route's start with a task along row 5, from
    // column 2 to column 8 (points 0 to 6), stored now and not evaluated.
    RoutePartsTest()
    {
        builder.Build();
        unit = AddUnit(own, Centre(2, 5), 300);
        unit->SetEstab(builder.GetInfantryBattalion());
        group = new ScenForceGroup();
        fixture.database->AddObject(group);
        group->SetRootForce(unit);
        task = new ScenTask();
        fixture.database->AddObject(task);
        task->SetForceGroup(group);
        for (std::int32_t column = 2; column <= 8; ++column)
            stored.GetPoints().push_back(Centre(column, 5));
        task->SetRoute(stored);
    }

    static std::vector<Point> PointsOf(const FPRouteOutput& route)
    {
        return std::vector<Point>(route.GetPoints().begin(), route.GetPoints().end());
    }

    static std::vector<Point> Row5(std::int32_t firstColumn, std::int32_t lastColumn)
    {
        std::vector<Point> points;
        for (std::int32_t column = firstColumn; column <= lastColumn; ++column)
            points.push_back(Centre(column, 5));
        return points;
    }

    // An output route that the call should leave as it is.
    static FPRouteOutput Marker()
    {
        FPRouteOutput marker;
        marker.GetPoints().push_back(Point(7, 7));
        return marker;
    }

    EstabSampleBuilder builder{estabDatabase};
    ScenRealForce* unit = nullptr;
    ScenForceGroup* group = nullptr;
    ScenTask* task = nullptr;
    FPRouteOutput stored;
};

TEST_F(RoutePartsTest, AStretchOfOnePlaceIsNoRouteButTheMovementTypeFormKeepsIt)
{
    FPRouteOutput part = Marker();
    EvaluateRoutePart(stored, part, 3, 3, *task, 0, FPNullPoint);
    EXPECT_FALSE(part.HasRoute());

    FPRouteOutput single = Marker();
    EvaluateRoutePartForMovementType(stored, single, 3, 3, kWheeled);
    EXPECT_EQ(PointsOf(single), (std::vector<Point>{Centre(5, 5)}));
    EXPECT_EQ(single.GetMiddleLegMovementKind(), kWheeled); // evaluated for the type

    // A start on the stretch's last point makes it one place too.
    EvaluateRoutePart(stored, part, 2, 4, *task, 0, Centre(6, 5));
    EXPECT_FALSE(part.HasRoute());
}

TEST_F(RoutePartsTest, TheStartReplacesTheFirstPointUnlessItIsTheNullPoint)
{
    FPRouteOutput part;
    EvaluateRoutePart(stored, part, 1, 4, *task, 0, FPNullPoint);
    EXPECT_EQ(PointsOf(part), Row5(3, 6));
    EXPECT_GT(part.GetMoveLength(), 0); // evaluated for the task's group

    const Point start(Centre(3, 5).x, Centre(3, 5).y + 40);
    EvaluateRoutePart(stored, part, 1, 4, *task, 0, start);
    std::vector<Point> expected = Row5(3, 6);
    expected[0] = start;
    EXPECT_EQ(PointsOf(part), expected);

    // A stretch outside the route gives nothing.
    FPRouteOutput outside = Marker();
    EvaluateRoutePart(stored, outside, 5, 9, *task, 0, FPNullPoint);
    EXPECT_FALSE(outside.HasRoute());
    EvaluateRoutePartForMovementType(stored, outside, 5, 9, kWheeled);
    EXPECT_FALSE(outside.HasRoute());
}

TEST_F(RoutePartsTest, OnTheFirstPointTheStoredRouteComesBackReevaluatedOnlyWhenOld)
{
    FPRouteOutput ahead;
    GetRouteAheadOfForce(ahead, *task);
    EXPECT_EQ(PointsOf(ahead), Row5(2, 8));
    EXPECT_EQ(ahead.GetMoveLength(), 0); // as stored: not evaluated again

    SetMinute(6);
    GetRouteAheadOfForce(ahead, *task);
    EXPECT_EQ(PointsOf(ahead), Row5(2, 8));
    EXPECT_GT(ahead.GetMoveLength(), 0);
}

TEST_F(RoutePartsTest, TheRouteAheadOfAForceOnOrNearItsRoute)
{
    const std::int32_t step = terrain.Table().GetDiagonalCellStep();
    const Point besidePoint2(Centre(4, 5).x, Centre(4, 5).y + step);
    struct Case
    {
        const char* what;
        Point at;
        bool untouched;
        std::vector<Point> points;
    };
    std::vector<Point> fromBeside = Row5(4, 8);
    fromBeside[0] = besidePoint2;
    const std::vector<Case> cases{
        {"on inner point 3", Centre(5, 5), false, Row5(5, 8)},
        {"on the last point", Centre(8, 5), true, {}},
        {"one diagonal step beside point 2", besidePoint2, false, fromBeside},
        {"beyond the last point", Centre(9, 5), true, {}},
        {"farther than a diagonal step off", Point(besidePoint2.x, besidePoint2.y + 1), true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        unit->SetLocation(c.at);
        FPRouteOutput ahead = Marker();
        GetRouteAheadOfForce(ahead, *task);
        if (c.untouched) {
            EXPECT_EQ(PointsOf(ahead), PointsOf(Marker()));
        } else {
            EXPECT_EQ(PointsOf(ahead), c.points);
            EXPECT_GT(ahead.GetMoveLength(), 0);
        }
    }
}

TEST_F(RoutePartsTest, TheWayOnFootIsBlockedByARiverAndCrossesItOnABridge)
{
    EXPECT_FALSE(IsDirectPathBlockedOrCrossing(Centre(2, 2), Centre(17, 2)));

    // A river down column 10 that nobody on foot can cross.
    RouteMap closed{kColumns, kRows};
    closed.SetEffect(kRiver, CPodFloat(0), CPodFloat(0));
    for (std::int32_t row = 0; row < kRows; ++row)
        closed.Put(10, row, kRiver);
    fixture.scenario->SetMap(closed.map);
    EXPECT_TRUE(IsDirectPathBlockedOrCrossing(Centre(2, 2), Centre(17, 2)));
    // Either side of the river the way is open.
    EXPECT_FALSE(IsDirectPathBlockedOrCrossing(Centre(2, 2), Centre(8, 9)));

    // The same river with a bridge in row 2: the way goes over it.
    const std::unique_ptr<RouteMap> bridged = RiverFixture::Build();
    fixture.scenario->SetMap(bridged->map);
    EXPECT_TRUE(IsDirectPathBlockedOrCrossing(Centre(2, RiverFixture::kBridgeRow), Centre(17, RiverFixture::kBridgeRow)));
    EXPECT_FALSE(IsDirectPathBlockedOrCrossing(Centre(12, 2), Centre(17, 8)));
    fixture.scenario->SetMap(terrain.map);
}
} // namespace
