// The side's small questions: is an enemy or own unit near a point or a
// route, does a path cross enemy ground, how far the nearest held cell is,
// and which victory condition belongs to a task.

#include "scenario/ScenSideTestWorld.h"

#include "forcegroups/ScenForceGroup.h"
#include "intel/FPRouteOutput.h"
#include "scenario/ScenVictoryCondition.h"
#include "tasks/ScenTask.h"
#include "tasks/TaskEnumerations.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
using ScenSideQueriesTest = ScenSideTestWorld;

// Each row places an enemy picture east of the point and an own unit south of it, both at the same
// distance, so the two queries are held to one boundary: 500 m counts and 501 m does not. A force
// that is routing or recovering from a rout stays out even at 100 m, while a retreating one still
// counts.
TEST_F(ScenSideQueriesTest, AUnitAtExactlyTheRangeCountsUnlessItIsRouting)
{
    const Point place = Centre(3, 3);
    struct Case
    {
        std::int32_t routStatus;
        std::int32_t distance;
        bool counts;
    } const cases[] = {
        {kScenRoutNormal, 500, true},        {kScenRoutNormal, 501, false},
        {kScenRoutRetreating, 500, true},    {kScenRoutRetreatRecovery, 500, true},
        {kScenRoutRouting, 100, false},      {kScenRoutRoutRecovery, 100, false},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(testing::Message() << row.routStatus << " at " << row.distance);
        // Both lists are emptied for each row, since the unit left at 500 m by the first row would
        // make the 501 m row true.
        own->GetKnownEnemies().clear();
        own->GetForces().clear();
        AddPicture(own, Point(place.x + row.distance, place.y))->SetRoutStatus(row.routStatus);
        AddUnit(own, Point(place.x, place.y + row.distance))->SetRoutStatus(row.routStatus);
        EXPECT_EQ(own->IsKnownEnemyWithinRange(place, 500), row.counts);
        EXPECT_EQ(own->IsOwnForceWithinRange(place, 500), row.counts);
    }
}

// One picture is reused for all rows, so each row sets kind, sighting time and rout status
// together and nothing carries over from the row before.
TEST_F(ScenSideQueriesTest, AnAssaultCountsWhenSeenAtMostTenMinutesAgoAndStillAdvancing)
{
    // The clock stands at 100 so that a sighting eleven minutes old still has a valid time, minute
    // 89.
    SetMinute(100);
    ScenRealForce* asking = AddUnit(own, Centre(3, 3));
    ScenIntelEnemyForce* assault = AddPicture(own, Point(Centre(3, 3).x + 400, Centre(3, 3).y));
    struct Case
    {
        const char* name;
        std::int32_t kind;
        std::int32_t seenMinutesAgo;
        std::int32_t routStatus;
        bool counts;
    } const cases[] = {
        {"assault seen now", 7, 0, kScenRoutNormal, true},
        {"seen exactly ten minutes ago", 7, 10, kScenRoutHalted, true},
        {"seen eleven minutes ago", 7, 11, kScenRoutNormal, false},
        {"not an assault", 13, 0, kScenRoutNormal, false},
        {"retreating", 7, 0, kScenRoutRetreating, false},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        assault->SetKind(row.kind);
        assault->SetLastSeenTime(Now(100 - row.seenMinutesAgo));
        assault->SetRoutStatus(row.routStatus);
        EXPECT_EQ(own->IsKnownEnemyWithin(asking, 400), row.counts);
    }
    // The last row left the picture retreating. Without this reset the 399 m check would be false
    // because of the status, not the distance, and the check after it would fail.
    assault->SetKind(7);
    assault->SetLastSeenTime(Now(100));
    assault->SetRoutStatus(kScenRoutNormal);
    EXPECT_FALSE(own->IsKnownEnemyWithin(asking, 399));
    // With no asking unit the third argument is the centre. It lies on the picture itself, so a
    // range of 10 is enough.
    EXPECT_TRUE(own->IsKnownEnemyWithin(nullptr, 10, Point(Centre(3, 3).x + 400, Centre(3, 3).y)))
        << "a given point is the centre";
}

// The query gives two answers: the return value tells whether a unit is near the route or the
// start, and the flag tells whether one is close to the start. The flag's range is the argument
// just before it, widened by the unit's radius.
TEST_F(ScenSideQueriesTest, AnOwnUnitOnTheStartOfARouteIsCloseAndOneBehindItIsNotAhead)
{
    FPRouteOutput route;
    route.GetPoints() = {Point(1000, 500), Point(1500, 500), Point(2000, 500)};
    const Point from(1000, 500);
    bool close = false;
    ScenRealForce* onStart = AddUnit(own, from);
    EXPECT_TRUE(own->FindOwnForceNearRoute(nullptr, 0, 0, 0, false, from, 0, &close));
    EXPECT_TRUE(close) << "whatever the route";
    // The unit on the start has to drop out here, or it would answer every call that follows.
    onStart->SetStatus(kScenForceInactive);

    // 150 m behind the start (west of it), radius 125: 650 m from the second
    // point, within 600 + margin + 125 of it, never ahead of the start.
    AddUnit(own, Point(850, 500));
    // The unit is 150 m from the start, inside 100 + 125 = 225, so a true result could only come
    // from testing the point at index 0. The next point is 650 m away and out of reach.
    EXPECT_FALSE(own->FindOwnForceNearRoute(&route, 0, 2, 100, false, from, 0, &close)) << "the start is not tested";
    // Now 600 + 125 = 725 covers the 650 m to the second point, so the unit is near the route
    // without being close to the start.
    EXPECT_TRUE(own->FindOwnForceNearRoute(&route, 1, 2, 600, false, from, 0, &close));
    EXPECT_FALSE(close) << "150 m from the start is not within 0 + 125";
    EXPECT_TRUE(own->FindOwnForceNearRoute(&route, 1, 2, 600, false, from, 100, &close));
    EXPECT_TRUE(close) << "but within 100 + 125";
    // The fifth argument asks for units ahead of the start only, which drops this one although
    // both distances still fit.
    EXPECT_FALSE(own->FindOwnForceNearRoute(&route, 1, 2, 600, true, from, 100, &close));
    // The flag was true after the previous call, so this shows that it is written even when
    // nothing is found.
    EXPECT_FALSE(close);
}

// The first call is the baseline; the later ones change quality or sighting time so that a single
// condition fails at a time.
TEST_F(ScenSideQueriesTest, AnEnemyNearARouteMustBeWellKnownAndSeenWithinTheLastTenMinutes)
{
    SetMinute(100);
    FPRouteOutput route;
    route.GetPoints() = {Point(500, 500), Point(1000, 500)};
    ScenIntelEnemyForce* picture = AddPicture(own, Point(1000, 700));
    // The picture is 200 m from the nearest route point and the margin is 100, so the reach must
    // be wider than the bare margin.
    EXPECT_TRUE(own->IsKnownEnemyNearRoute(&route, 0, 1, 100, false, Point(500, 500), 0));
    picture->SetQuality(CPodFloat(0.5));
    EXPECT_FALSE(own->IsKnownEnemyNearRoute(&route, 0, 1, 100, false, Point(500, 500), 0)) << "value exactly 0.5";
    // Quality goes back above the limit first, so only the age of the sighting can make the next
    // call false.
    picture->SetQuality(CPodFloat(0.9));
    // Here an age of exactly ten minutes is already too old, whereas IsKnownEnemyWithin still
    // accepts it. The two limits differ and must not be merged.
    picture->SetLastSeenTime(Now(90));
    EXPECT_FALSE(own->IsKnownEnemyNearRoute(&route, 0, 1, 100, false, Point(500, 500), 0)) << "seen exactly 10 ago";
}

TEST_F(ScenSideQueriesTest, APathIsInEnemyControlOnlyOverCellsTheEnemyHoldsOrHeld)
{
    // The digits are control values for columns 0 to 4 of row 2. Only column 4, held earlier by
    // the enemy, is enemy ground; the two 4s are contested and do not count.
    Draw(own, 2, 0, {"01443"});
    const auto path = [](std::initializer_list<std::int32_t> columns) {
        std::vector<Point> points;
        for (const std::int32_t column : columns)
            points.push_back(Centre(column, 2));
        return points;
    };
    EXPECT_FALSE(own->IsPathInEnemyControl(path({0, 1, 2, 3})));
    // Column 2 is contested, so the true result comes from column 4 alone.
    EXPECT_TRUE(own->IsPathInEnemyControl(path({2, 4})));
    // One point is west of the grid and the other 10 m past its east edge. Such points have no
    // cell and must be passed over.
    EXPECT_FALSE(own->IsPathInEnemyControl({Point(-500, 250), Point(kColumns * 100 + 10, 250)})) << "off the grid";
    EXPECT_FALSE(own->IsPathInEnemyControl({}));
}

// Both searches cover maxRange / 100 cells to the west and north but one fewer to the east and
// south. When they find nothing they return maxRange itself.
TEST_F(ScenSideQueriesTest, TheNearestHeldCellIsSearchedInTheHalfOpenSquareAroundThePoint)
{
    // Ground held earlier by the side is neutral for both searches: the own search wants cells
    // held now and the enemy search wants enemy cells.
    Fill(own, ScenSide::kControlHeldEarlier);
    Draw(own, 6, 13, {"0"});
    Draw(own, 6, 4, {"3"});
    const Point point = Centre(10, 6);
    struct Case
    {
        // At 600 a result of 600 could be either a find or the limit handed back. At 601 the same
        // columns are scanned, and 600 can only be the enemy cell at column 4.
        std::int32_t maxRange;
        std::int32_t own;
        std::int32_t enemy;
    } const cases[] = {
        // Less than a cell: nothing is scanned.
        {99, 99, 99},
        // Columns 7..12: neither cell.
        {300, 300, 300},
        // Columns 6..13: the own cell at column 13.
        {400, 300, 400},
        // Columns 4..15: both.
        {600, 300, 600},
        {601, 300, 600},
        {700, 300, 600},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.maxRange);
        EXPECT_EQ(own->GetDistanceToNearestOwnHeldCell(point, row.maxRange), row.own);
        EXPECT_EQ(own->GetDistanceToNearestEnemyHeldCell(point, row.maxRange), row.enemy);
    }
}

// In both halves a unit that is not on the map stands nearer than the one that counts, so ignoring
// the status would give 300 or 100 instead.
TEST_F(ScenSideQueriesTest, DistancesToKnownEnemiesAndOwnForcesTakeOnlyUnitsOnTheMap)
{
    const Point point = Centre(2, 2);
    AddPicture(own, Point(point.x + 700, point.y));
    AddPicture(own, Point(point.x + 300, point.y))->SetStatus(kScenForceInactive);
    EXPECT_EQ(own->GetDistanceToNearestKnownEnemy(point, 1000), 700);
    // The unit at 700 m is beyond the limit, so the limit comes back unchanged.
    EXPECT_EQ(own->GetDistanceToNearestKnownEnemy(point, 699), 699);
    AddUnit(own, Point(point.x, point.y + 400));
    AddUnit(own, Point(point.x, point.y + 100))->SetStatus(kScenForceReinforcement);
    EXPECT_EQ(own->GetDistanceToNearestOwnForce(point, 1000), 400);
    EXPECT_EQ(own->GetDistanceToNearestOwnForce(point, 400), 400);
}

TEST_F(ScenSideQueriesTest, CellsHeldEarlierAreKeptOnlyUntilACellHeldNowTurnsUp)
{
    Draw(own, 1, 1, {"3323"});
    std::vector<GridLoc> cells;
    // Both flags carry state from one call to the next, so they start false and are shared by all
    // calls of one scan.
    bool foundCurrent = false;
    bool haveEarlier = false;
    for (std::int32_t column = 1; column <= 4; ++column)
        own->AddEnemyCellPreferringCurrent(column, 1, &foundCurrent, &haveEarlier, cells);
    // Columns 1 and 2 are held earlier and go in first. Column 3, held now, displaces them, and
    // column 4 is then ignored.
    EXPECT_EQ(cells, (std::vector<GridLoc>{GridLoc(3, 1)}));

    cells.clear();
    Draw(own, 1, 1, {"2413"});
    for (std::int32_t column = 1; column <= 4; ++column)
        own->AddEnemyCell(column, 1, cells);
    // The index kColumns is one past the last column, so this call must add nothing.
    own->AddEnemyCell(kColumns, 1, cells);
    EXPECT_EQ(cells, (std::vector<GridLoc>{GridLoc(1, 1), GridLoc(2, 1)})) << "enemy now and contested, on the map";
}

TEST_F(ScenSideQueriesTest, TheLastConditionOnATaskIsItsConditionAndScoresWithPoints)
{
    auto* task = new ScenTask();
    fixture.database->AddObject(task);
    auto* other = new ScenTask();
    fixture.database->AddObject(other);
    // Conditions join the side in the order of these calls, and that order decides which one a
    // task gets.
    const auto addCondition = [&](ScenTask* objective, std::int32_t occupation, std::int32_t time) {
        auto* condition = new ScenVictoryCondition();
        fixture.database->AddObject(condition);
        condition->GetObjective() = objective;
        condition->SetOccupationPoints(occupation);
        condition->SetTimePoints(time);
        own->AddVictoryCondition(condition);
        return condition;
    };
    // These 10 points would make the task score if the first condition, or any of its conditions,
    // were enough.
    addCondition(task, 10, 0);
    ScenVictoryCondition* later = addCondition(task, 0, 0);
    // This condition has points but no task, so a lookup that simply compared pointers would
    // return it for a null task.
    addCondition(nullptr, 5, 5);
    EXPECT_EQ(own->FindVictoryCondition(task), later);
    EXPECT_EQ(own->FindVictoryCondition(other), nullptr);
    EXPECT_EQ(own->FindVictoryCondition(nullptr), nullptr) << "a condition without a task belongs to no task";
    EXPECT_FALSE(own->IsScoringObjective(task)) << "the later condition has no points";
    // A single time point is enough, with the occupation points still at zero.
    later->SetTimePoints(1);
    EXPECT_TRUE(own->IsScoringObjective(task));
}
} // namespace

namespace
{
// The nearest own-held cell as the plain scan finds it: every cell of the
// square row by row, a centre taken when strictly nearer than the best.
std::int32_t ScenSideQueriesPlainNearest(const ScenSide& side, const FPPoint<std::int32_t>& point,
                                         std::int32_t maxRange)
{
    const std::int32_t n = maxRange / 100;
    // Integer division rounds toward zero, so x = -250 gives column -2, not -3. The search under
    // test has to agree on this for points off the grid.
    const std::int32_t cx = point.x / 100;
    const std::int32_t cy = point.y / 100;
    // The best distance starts at the limit, which is also the answer when no cell is found.
    std::int32_t best = maxRange;
    // The bounds are clamped to the grid. For a point far outside, the lower bound passes the
    // upper one and nothing is scanned.
    for (std::int32_t row = std::max(0, cy - n); row < std::min(side.GetControlGridHeight(), cy + n); ++row)
        for (std::int32_t column = std::max(0, cx - n); column < std::min(side.GetControlGridWidth(), cx + n);
             ++column) {
            if (side.GetControlCellValue(column, row) != ScenSide::kControlHeldNow)
                continue;
            const FPPoint<std::int32_t> centre(column * 100 + 50, row * 100 + 50);
            if (centre.IsWithinDistance(point, best))
                best = centre.DistanceTo(point);
        }
    return best;
}

TEST_F(ScenSideQueriesTest, TheSearchOutwardFromThePointFindsWhatThePlainScanFinds)
{
    // A fixed seed makes the sequence of random values repeatable, and the unsigned arithmetic
    // wraps without undefined behaviour.
    std::uint32_t state = 99;
    const auto next = [&state](std::uint32_t bound) {
        state = state * 1664525u + 1013904223u;
        // The low bits of such a generator repeat after short periods, so the lowest eight are
        // dropped before the remainder is taken.
        return static_cast<std::int32_t>((state >> 8) % bound);
    };
    for (int round = 0; round < 200; ++round) {
        CPodVector<unsigned char> grid;
        grid.assign(static_cast<std::size_t>(kColumns * kRows), ScenSide::kControlHeldEarlier);
        // From an empty grid to one cell in two held.
        const std::uint32_t spread = 2 + static_cast<std::uint32_t>(round % 40);
        // The spread runs from 2 to 41, so a cell is held with a chance between one in two and one
        // in 41.
        for (unsigned char& cell : grid)
            if (next(spread) == 0)
                cell = ScenSide::kControlHeldNow;
        ASSERT_TRUE(own->SetControlGrid(grid, kColumns, kRows));
        for (int probe = 0; probe < 20; ++probe) {
            // Points start 300 m outside the west and north edges, so clamping and negative
            // coordinates are covered too.
            const Point point(next(2600) - 300, next(1800) - 300);
            // Ranges below 100 occur as well; they scan no cell and must return the range itself.
            const std::int32_t maxRange = next(2500);
            SCOPED_TRACE(testing::Message() << "round " << round << " at " << point.x << ", " << point.y << " within "
                                            << maxRange);
            ASSERT_EQ(own->GetDistanceToNearestOwnHeldCell(point, maxRange),
                      ScenSideQueriesPlainNearest(*own, point, maxRange));
        }
    }
}
} // namespace

namespace
{
class ScenSideTaskAreaTest : public ScenSideTestWorld
{
protected:
    // An attack at the location, 400 m wide and 200 m deep: (400 + 200) / 4
    // = 150 m around it is its area, 200 m its half frontage.
    ScenTask* AddAttack(const Point& location, ScenRealForce* member)
    {
        auto* task = new ScenTask();
        fixture.database->AddObject(task);
        task->AddWaypoint(location);
        task->SetFrontage(400);
        task->SetDepth(200);
        // The group's root force ties the attack to a unit, which is how a route query can leave
        // out the mover's own attack.
        auto* group = new ScenForceGroup();
        fixture.database->AddObject(group);
        group->SetRootForce(member);
        task->SetForceGroup(group);
        own->AddOffensiveTask(task);
        return task;
    }
};

TEST_F(ScenSideTaskAreaTest, ARoutePassesAnAttackOfOtherUnitsWithinItsAreaAndTheClearance)
{
    ScenRealForce* attacker = AddUnit(own, Centre(2, 2));
    ScenRealForce* mover = AddUnit(own, Centre(2, 8));
    AddAttack(Point(1000, 500), attacker);
    FPRouteOutput route;
    route.GetPoints() = {Point(500, 800), Point(1000, 800), Point(1500, 800)};
    // 300 m from the attack: 150 + 150 reaches it, 150 + 149 does not.
    EXPECT_TRUE(own->RoutePassesNearOffensiveTask(mover, &route, 150, FPNullPoint, 0));
    EXPECT_FALSE(own->RoutePassesNearOffensiveTask(mover, &route, 149, FPNullPoint, 0));
    EXPECT_FALSE(own->RoutePassesNearOffensiveTask(attacker, &route, 150, FPNullPoint, 0)) << "its own attack";
    // The start given here is exactly 400 m from the attack. A range of 400 excludes the attack
    // and 399 does not, so the boundary is inclusive.
    EXPECT_FALSE(own->RoutePassesNearOffensiveTask(mover, &route, 150, Point(1000, 900), 400))
        << "a route from within the exclusion range of the attack";
    EXPECT_TRUE(own->RoutePassesNearOffensiveTask(mover, &route, 150, Point(1000, 900), 399));
}

TEST_F(ScenSideTaskAreaTest, ACellIsNearAnAttackUnlessItLiesByOneOfTheListedCells)
{
    AddAttack(Centre(10, 6), AddUnit(own, Centre(2, 2)));
    // The reach is half the frontage plus the margin: 200 + 70 = 270 m counts, 271 m does not.
    EXPECT_TRUE(own->IsNearOffensiveTask(Point(Centre(10, 6).x + 270, Centre(10, 6).y), 70));
    EXPECT_FALSE(own->IsNearOffensiveTask(Point(Centre(10, 6).x + 271, Centre(10, 6).y), 70));
    // The cells around (12, 6) reach to column 11, whose centre is 100 m from
    // the attack: within 200 + 70.
    EXPECT_TRUE(own->IsCellNearOffensiveTask(Centre(12, 6), nullptr));
    // The cells around (14, 6) reach only to column 13, 300 m from the attack and beyond 270.
    EXPECT_FALSE(own->IsCellNearOffensiveTask(Centre(14, 6), nullptr));
    const std::vector<GridLoc> listed{GridLoc(12, 6)};
    EXPECT_FALSE(own->IsCellNearOffensiveTask(Centre(12, 6), &listed)) << "every cell near the attack is by (12, 6)";
    // The cells by (14, 9) begin at column 13 and row 8, so they cover none of the cells near the
    // attack around (12, 6).
    const std::vector<GridLoc> farther{GridLoc(14, 9)};
    EXPECT_TRUE(own->IsCellNearOffensiveTask(Centre(12, 6), &farther));
}
} // namespace

namespace
{
TEST_F(ScenSideTaskAreaTest, ARoutePassesADelayAtItsStartUnlessTheRouteEndsNearIt)
{
    // A delay starting at its first waypoint, (400 + 200) / 4 = 150 m around.
    auto* delay = new ScenTask();
    fixture.database->AddObject(delay);
    delay->SetType(TaskType::kDelay);
    delay->AddWaypoint(Point(1000, 500));
    delay->AddWaypoint(Point(1500, 500));
    delay->SetFrontage(400);
    delay->SetDepth(200);
    own->AddDelayTask(delay);
    FPRouteOutput route;
    route.GetPoints() = {Point(500, 700), Point(1000, 700), Point(1500, 1500)};
    // The route passes 200 m from the start and ends farther than 150 + 500.
    EXPECT_TRUE(own->RoutePassesNearDelayTask(&route, 50, 500));
    // The reach is 150 + 49 = 199 m, one short of the 200 m to the start.
    EXPECT_FALSE(own->RoutePassesNearDelayTask(&route, 49, 500));
    // The route ends about 1118 m from the start: outside 150 + 500, but inside 150 + 2000.
    EXPECT_FALSE(own->RoutePassesNearDelayTask(&route, 50, 2000))
        << "a route that ends within the end margin of the start";
    // A route without points passes nothing, however large the clearance.
    FPRouteOutput none;
    EXPECT_FALSE(own->RoutePassesNearDelayTask(&none, 5000, 0));
}
} // namespace
