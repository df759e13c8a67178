#include "TerrainQueryTestSupport.h"

#include "foundation/Random.h"
#include "map/TerrainGridPoints.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace
{
using Point = FPPoint<std::int32_t>;
using Points = std::vector<Point>;

class MapTerrainTableAreaQueriesTest : public TerrainQueryTest
{
};

TEST_F(MapTerrainTableAreaQueriesTest, GridPointsComeFromTheMapsSizeAndTheCellSize)
{
    Points fromTable;
    Table().GetGridPointsInRadius(Point(950, 750), 250, fromTable);
    Points expected;
    TerrainGridPoints::AppendInRadius(FPSize<std::int32_t>(1000, 800), 100, Point(950, 750), 250, expected, 0);
    EXPECT_EQ(fromTable, expected);
    EXPECT_EQ(fromTable.back(), Point(950, 750));

    Points rect;
    Table().GetGridPointsInRect(Point(950, 750), 100, 100, rect, 50);
    EXPECT_EQ(rect.size(), 9U); // 850, 900, 950 by 650, 700, 750
    EXPECT_EQ(rect.front(), Point(850, 650));
}

TEST_F(MapTerrainTableAreaQueriesTest, CoveredAreaNeedsMoreThanThreeTenthsOfNinePoints)
{
    const Point centre(450, 450); // 9 points at radius 100
    Enter(Point(350, 350), {13});
    Enter(Point(550, 550), {18});
    // ToInt(9 x 0.3) = 2: two covered points are not enough.
    EXPECT_FALSE(Table().IsCoveredArea(centre, 100));
    EXPECT_FALSE(Table().IsBuiltUpArea(centre, 100));
    Enter(Point(450, 350), {15});
    EXPECT_TRUE(Table().IsCoveredArea(centre, 100));
    // The orchard and the woods are not built-up.
    EXPECT_FALSE(Table().IsBuiltUpArea(centre, 100));
    EXPECT_EQ(Table().GetCoveredFraction(centre, 100), CPodFloat::FromRatio(3, 9));
}

TEST_F(MapTerrainTableAreaQueriesTest, CoveredAreaNeedsFourOfTenPoints)
{
    MakeMap(200, 1000); // two columns: radius 250 around (50, 250) is 2 x 5 points
    Points points;
    Table().GetGridPointsInRadius(Point(50, 250), 250, points);
    ASSERT_EQ(points.size(), 10U);
    Enter(Point(50, 50), {17});
    Enter(Point(150, 150), {19});
    Enter(Point(50, 450), {23});
    // ToInt(10 x 0.3) = 3 and the comparison is strict.
    EXPECT_FALSE(Table().IsBuiltUpArea(Point(50, 250), 250));
    Enter(Point(150, 450), {20});
    EXPECT_TRUE(Table().IsBuiltUpArea(Point(50, 250), 250));
    EXPECT_TRUE(Table().IsCoveredArea(Point(50, 250), 250));
}

TEST_F(MapTerrainTableAreaQueriesTest, TheNullPointIsNoArea)
{
    Enter(Point(0, 0), {17});
    EXPECT_FALSE(Table().IsCoveredArea(FPNullPoint, 500));
    EXPECT_FALSE(Table().IsBuiltUpArea(FPNullPoint, 500));
    EXPECT_EQ(Table().GetCoveredFraction(FPNullPoint, 500), CPodFloat());
    EXPECT_EQ(Table().GetTerrainDescription(FPNullPoint), "");
    EXPECT_FALSE(Table().HasBridgeOrFerryAt(FPNullPoint));
    EXPECT_FALSE(Table().IsCrossingPointAt(FPNullPoint));
    EXPECT_FALSE(Table().IsFootOnlyWaterAt(FPNullPoint));
    EXPECT_FALSE(Table().IsWaterCourseAt(FPNullPoint));
}

TEST_F(MapTerrainTableAreaQueriesTest, CrossingsAtAPoint)
{
    struct Case
    {
        std::int32_t code;
        bool bridgeOrFerry;
        bool crossingPoint;
    };
    const Case cases[] = {{50, false, true}, {46, true, false}, {47, true, false},
                          {48, true, false}, {49, true, false}, {53, true, false}};
    std::int32_t column = 0;
    for (const Case& c : cases) {
        const Point point(column * 100 + 10, 10);
        Enter(point, {c.code});
        EXPECT_EQ(Table().HasBridgeOrFerryAt(point), c.bridgeOrFerry) << c.code;
        EXPECT_EQ(Table().IsCrossingPointAt(point), c.crossingPoint) << c.code;
        ++column;
    }
    // A road or river is no crossing.
    Enter(Point(10, 110), {43, 55});
    EXPECT_FALSE(Table().HasBridgeOrFerryAt(Point(10, 110)));
    EXPECT_FALSE(Table().IsCrossingPointAt(Point(10, 110)));
}

TEST_F(MapTerrainTableAreaQueriesTest, FootOnlyWaterFollowsTheLayersMovementEffects)
{
    Enter(Point(250, 250), {55});
    // The default minor river lets vehicles through slowly as well.
    EXPECT_FALSE(Table().IsFootOnlyWaterAt(Point(250, 250)));
    Layer(55).SetMoveEffect(1, CPodFloat(0.1));
    Layer(55).SetMoveEffect(5, CPodFloat());
    EXPECT_TRUE(Table().IsFootOnlyWater(55));
    EXPECT_TRUE(Table().IsFootOnlyWaterAt(Point(250, 250)));
    EXPECT_TRUE(Table().IsWaterCourseAt(Point(250, 250)));

    // A major river stops everyone by default; one men can wade counts.
    Enter(Point(650, 250), {10});
    EXPECT_FALSE(Table().IsFootOnlyWaterAt(Point(650, 250)));
    Layer(10).SetMoveEffect(1, CPodFloat(0.05));
    EXPECT_TRUE(Table().IsFootOnlyWaterAt(Point(650, 250)));
    // Dry ground is never water.
    EXPECT_FALSE(Table().IsFootOnlyWaterAt(Point(450, 450)));
    EXPECT_FALSE(Table().IsWaterCourseAt(Point(450, 450)));
}

TEST_F(MapTerrainTableAreaQueriesTest, OpenGroundRatioCountsUncoveredPointsBeyondTheRadius)
{
    const Point centre(450, 450);
    Points points;
    Table().GetGridPointsInRadius(centre, 200, points);
    ASSERT_EQ(points.size(), 13U);
    // Inside the radius cover changes nothing; beyond it, it does.
    Enter(Point(450, 350), {13});
    Enter(Point(650, 450), {13});
    Enter(Point(450, 250), {17});
    // The woods next to the centre lie exactly 100 away, not farther; the
    // other two covered cells are beyond the radius and drop out.
    std::int32_t farther = 0;
    for (const Point& point : points)
        if (point.IsFartherThan(centre, 100))
            ++farther;
    EXPECT_EQ(Table().GetOpenGroundRatio(centre, 100), CPodFloat::FromRatio(farther - 2, 13));
    EXPECT_EQ(farther, 8); // the four diagonals at 141 and the four points 200 away
}

TEST_F(MapTerrainTableAreaQueriesTest, RandomPointTakesOneDrawAndPicksFromTheGridPoints)
{
    Points points;
    Table().GetGridPointsInRadius(Point(450, 450), 500, points);
    ASSERT_EQ(points.size(), 65U); // clipped by the map's bottom edge

    SeedRandom(12345);
    const int expectedIndex = RandomUpTo(static_cast<int>(points.size()) - 1);
    SeedRandom(12345);
    const std::uint64_t before = GetRandomDrawCount();
    const Point drawn = Table().GetRandomPointInRadius(Point(450, 450), 500);
    EXPECT_EQ(GetRandomDrawCount() - before, 1U);
    EXPECT_EQ(drawn, points[static_cast<std::size_t>(expectedIndex)]);

    // Different draws land on different points of the same set.
    bool sawAnother = false;
    for (int i = 0; i < 20 && !sawAnother; ++i) {
        const Point other = Table().GetRandomPointInRadius(Point(450, 450), 500);
        EXPECT_NE(std::find(points.begin(), points.end(), other), points.end());
        sawAnother = other != drawn;
    }
    EXPECT_TRUE(sawAnother);

    // A single point still draws once; no point at all draws nothing.
    const std::uint64_t beforeSingle = GetRandomDrawCount();
    EXPECT_EQ(Table().GetRandomPointInRadius(Point(450, 450), 0), Point(450, 450));
    EXPECT_EQ(GetRandomDrawCount() - beforeSingle, 1U);
    const std::uint64_t beforeEmpty = GetRandomDrawCount();
    EXPECT_EQ(Table().GetRandomPointInRadius(Point(5000, 5000), 100), FPNullPoint);
    EXPECT_EQ(GetRandomDrawCount(), beforeEmpty);
}

TEST_F(MapTerrainTableAreaQueriesTest, ObstacleScoreOfOpenGround)
{
    std::int32_t roads = 0;
    std::int32_t builtUp = 0;
    const CPodFloat score = Table().GetObstacleTerrainScore(Point(450, 450), 500, roads, builtUp);
    Points points;
    Table().GetGridPointsInRadius(Point(450, 450), 500, points);
    EXPECT_EQ(score, CPodFloat(1) / static_cast<int>(points.size()) / CPodFloat(6.0));
    EXPECT_EQ(roads, 0);
    EXPECT_EQ(builtUp, 0);
}

TEST_F(MapTerrainTableAreaQueriesTest, TerrainScoresWeighCellsAndCountRoads)
{
    const Point centre(450, 450); // 9 points at radius 100
    Enter(Point(350, 350), {17, 42}); // city on a highway
    Enter(Point(450, 350), {5});      // marsh
    Enter(Point(550, 350), {13, 45}); // woods with a track
    Enter(Point(350, 450), {19});     // village

    std::int32_t roads = 5; // the counters add to what the caller passes
    const CPodFloat builtUpScore = Table().GetBuiltUpTerrainScore(centre, 100, roads);
    const CPodFloat builtUpSum = CPodFloat(1) + CPodFloat(5.0) + CPodFloat(0.5) + CPodFloat(5.0) + CPodFloat(4.0)
        + CPodFloat(0.15) + CPodFloat(4.0);
    EXPECT_EQ(builtUpScore, builtUpSum / 9 / CPodFloat(6.0));
    EXPECT_EQ(roads, 7);

    roads = 0;
    std::int32_t builtUp = 0;
    const CPodFloat obstacleScore = Table().GetObstacleTerrainScore(centre, 100, roads, builtUp);
    const CPodFloat obstacleSum = CPodFloat(1) + CPodFloat(3.0) - CPodFloat(0.5) + CPodFloat(5.0) + CPodFloat(4.5)
        - CPodFloat(0.15) + CPodFloat(2.5);
    EXPECT_EQ(obstacleScore, obstacleSum / 9 / CPodFloat(6.0));
    EXPECT_EQ(roads, 2);
    EXPECT_EQ(builtUp, 2); // the city and the village
}

TEST_F(MapTerrainTableAreaQueriesTest, TerrainScoresAreClampedToZeroAndOne)
{
    // One point only: a city on open ground scores (1 + 5) / 6 = 1.
    Enter(Point(450, 450), {17});
    std::int32_t roads = 0;
    EXPECT_EQ(Table().GetBuiltUpTerrainScore(Point(450, 450), 0, roads), CPodFloat(1));
    // Roads alone cannot take the obstacle score below 0... nor does a
    // highway in a city push the built-up score beyond 1.
    Enter(Point(450, 450), {42});
    EXPECT_EQ(Table().GetBuiltUpTerrainScore(Point(450, 450), 0, roads), CPodFloat(1));
    Enter(Point(650, 650), {42});
    std::int32_t builtUp = 0;
    MakeMap(1000, 800);
    Enter(Point(450, 450), {42});
    const CPodFloat roadOnly = Table().GetObstacleTerrainScore(Point(450, 450), 0, roads, builtUp);
    EXPECT_EQ(roadOnly, (CPodFloat(1) - CPodFloat(0.5)) / 1 / CPodFloat(6.0));
    // An area with no grid point scores 0.
    EXPECT_EQ(Table().GetBuiltUpTerrainScore(Point(5000, 5000), 100, roads), CPodFloat());
    EXPECT_EQ(Table().GetObstacleTerrainScore(Point(5000, 5000), 100, roads, builtUp), CPodFloat());
}

TEST_F(MapTerrainTableAreaQueriesTest, TerrainDescriptionNamesAreaVegetationAndLine)
{
    Enter(Point(150, 150), {13, 43});
    Enter(Point(250, 150), {17, 12, 42});
    Enter(Point(350, 150), {5});
    EXPECT_EQ(Table().GetTerrainDescription(Point(150, 150)), "Woods / Road");
    EXPECT_EQ(Table().GetTerrainDescription(Point(250, 150)), "City / Light Woods / Highway");
    EXPECT_EQ(Table().GetTerrainDescription(Point(350, 150)), "Marsh");
    EXPECT_EQ(Table().GetTerrainDescription(Point(450, 150)), "Clear");
}

TEST_F(MapTerrainTableAreaQueriesTest, ArrivalDisruptionAtAPoint)
{
    Enter(Point(150, 150), {9});
    EXPECT_EQ(Table().GetArrivalDisruptionA(Point(150, 150)), CPodFloat(0.1));
    EXPECT_EQ(Table().GetArrivalDisruptionB(Point(150, 150)), CPodFloat(0.2));
    EXPECT_EQ(Table().GetArrivalDisruptionC(Point(150, 150)), CPodFloat(0.2));
    EXPECT_EQ(Table().GetArrivalDisruptionB(Point(250, 150)), CPodFloat(0.005));
}

TEST_F(MapTerrainTableAreaQueriesTest, DiggingInTakesTwoHoursAndEntrenchingTwoDays)
{
    Enter(Point(150, 150), {17});
    const TerrainCell city = Table().GetCellAt(Point(150, 150));
    EXPECT_EQ(MapTerrainTable::GetDeploymentTimeFactor(city), CPodFloat(0.33));
    EXPECT_EQ(MapTerrainTable::GetDigInTime(city).GetMinutes(), 120U);
    EXPECT_EQ(MapTerrainTable::GetEntrenchTime(city).GetMinutes(), 2U * 1440U);
    EXPECT_EQ(MapTerrainTable::GetDigInTime(TerrainCell()), MapTerrainTable::GetDigInTime(city));
    EXPECT_EQ(MapTerrainTable::GetDeploymentTimeFactor(TerrainCell()), CPodFloat(1));
}
} // namespace
