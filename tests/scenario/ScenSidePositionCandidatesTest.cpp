// The positions a side proposes for a group to move to: which grid points
// within the radius it offers, and how it values each.

#include "scenario/ScenSideTestWorld.h"

#include "forcegroups/ScenForceGroup.h"
#include "scenario/PositionCandidate.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace
{
// Every measure at its worst, so that one case sets only what it weighs.
PositionCandidate Bare()
{
    PositionCandidate candidate;
    candidate.enemyDistance = 0;
    candidate.enemyCellDistance = 0;
    candidate.influence = 25;
    return candidate;
}

TEST(ScenSidePositionScoreTest, EachMeasureTakesItsShareOfTheWholeWeight)
{
    struct Case
    {
        const char* name;
        PositionCandidate candidate;
        bool longRangeSupport;
        std::int32_t largestEnemyDistance;
        double score;
    };
    PositionCandidate farFromEnemy = Bare();
    farFromEnemy.enemyDistance = 2000;
    PositionCandidate beyondEnemies = Bare();
    beyondEnemies.enemyDistance = 10000;
    PositionCandidate midway = Bare();
    midway.enemyDistance = 4000;
    PositionCandidate enemyCell = Bare();
    enemyCell.enemyCellDistance = 5000;
    PositionCandidate inCover = Bare();
    inCover.avoidFlag = true;
    inCover.inCover = true;
    PositionCandidate inTheOpen = Bare();
    inTheOpen.avoidFlag = true;
    PositionCandidate openGround = Bare();
    openGround.terrainValueA = CPodFloat(1);
    openGround.terrainValueB = CPodFloat(1);
    openGround.terrainValueC = CPodFloat(1);
    PositionCandidate underFire = Bare();
    underFire.influence = 10;
    PositionCandidate best = Bare();
    best.enemyDistance = 10000;
    best.directionCosine = CPodFloat(1);
    best.terrainValueA = CPodFloat(1);
    best.terrainValueB = CPodFloat(1);
    best.terrainValueC = CPodFloat(1);
    best.siteValue = CPodFloat(1);
    best.mobilityValue = CPodFloat(1);
    best.influence = 0;
    const Case cases[] = {
        // 1.0 x 0.5 x 2000 / 8000 of the whole 2.98.
        {"2000 m from the enemy, 8000 m the farthest", farFromEnemy, false, 8000, 0.125 / 2.98},
        {"no enemy within 10000 m", beyondEnemies, false, 10000, 1.0 / 2.98},
        {"between 3000 m and 10000 m", midway, false, 8000, (0.5 + 0.5 * 0.5) / 2.98},
        {"the enemy's cells 5000 m away", enemyCell, false, 8000, 0.25 / 2.98},
        {"in cover when avoiding the enemy", inCover, false, 8000, 0.4 / 3.58},
        {"in the open when avoiding the enemy", inTheOpen, false, 8000, 0.0},
        {"open ground", openGround, false, 8000, (0.33 + 0.25 + 0.2) / 2.98},
        {"open ground for long-range guns", openGround, true, 8000, (0.33 * 0.25 + 0.25 * 0.5 + 0.2 * 0.25) / 2.98},
        {"under enemy fire cover of 10", underFire, false, 8000, 0.4 * 0.5 / 2.98},
        {"everything at its best", best, false, 10000, 1.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PositionCandidate candidate = c.candidate;
        ScenSide::ScorePosition(candidate, c.longRangeSupport, false, c.largestEnemyDistance);
        EXPECT_NEAR(candidate.score.ToDouble(), c.score, 3.0 / 4096);
    }
}

class ScenSidePositionCandidatesTest : public ScenSideTestWorld
{
protected:
    ScenSidePositionCandidatesTest()
    {
        EstabForce* infantry = NewEstab(kEstabArmInfantry);
        unit = AddUnit(own, here);
        unit->SetEstab(infantry);
        group.SetRootForce(unit);
    }

    // No route plans: reachability is the movement table's alone.
    std::vector<PositionCandidate> Find(const Point& direction, std::int32_t minDistance, bool skipStart,
                                        bool skipEnemyHeld, const std::vector<Point>* keepClear = nullptr)
    {
        std::vector<PositionCandidate> candidates;
        own->FindPositionCandidates(candidates, group, here, direction, minDistance, 500, skipStart, false,
                                    skipEnemyHeld, true, false, 0, keepClear);
        return candidates;
    }

    static std::vector<Point> Locations(const std::vector<PositionCandidate>& candidates)
    {
        std::vector<Point> locations;
        for (const PositionCandidate& candidate : candidates)
            locations.push_back(candidate.location);
        return locations;
    }

    const Point here = Centre(10, 6);
    ScenRealForce* unit = nullptr;
    ScenForceGroup group;
};

// Every third grid point within the radius, and of those only the ones the
// search's settings allow.
TEST_F(ScenSidePositionCandidatesTest, OnlyThePointsTheSettingsAllowAreProposed)
{
    std::vector<Point> grid;
    ScenScenario::GetTerrainTable()->GetGridPointsInRadius(here, 500, grid);
    std::vector<Point> visited;
    for (std::size_t i = 0; i < grid.size(); i += 3)
        visited.push_back(grid[i]);
    ASSERT_GT(visited.size(), 5U);
    ASSERT_NE(std::find(visited.begin(), visited.end(), here), visited.end()) << "the start is among them";

    const std::vector<PositionCandidate> all = Find(FPNullPoint, 0, false, false);
    EXPECT_EQ(Locations(all), visited);
    for (const PositionCandidate& candidate : all) {
        EXPECT_EQ(candidate.directionCosine, CPodFloat()) << "no direction was given";
        EXPECT_EQ(candidate.directionPoint, FPNullPoint);
        EXPECT_FALSE(candidate.blocked);
        EXPECT_GT(candidate.score, CPodFloat());
        EXPECT_LE(candidate.score, CPodFloat(1));
    }

    const std::vector<Point> awayFromStart = Locations(Find(FPNullPoint, 0, true, false));
    EXPECT_EQ(awayFromStart.size(), visited.size() - 1);
    EXPECT_EQ(std::find(awayFromStart.begin(), awayFromStart.end(), here), awayFromStart.end());

    for (const Point& point : Locations(Find(FPNullPoint, 300, false, false)))
        EXPECT_FALSE(point.IsWithinDistance(here, 300)) << point.x << ", " << point.y;

    // Toward the east: only points within about 78 degrees of it.
    const Point east = Centre(18, 6);
    const std::vector<PositionCandidate> eastward = Find(east, 0, true, false);
    ASSERT_FALSE(eastward.empty());
    for (const PositionCandidate& candidate : eastward) {
        EXPECT_GT(candidate.location.x, here.x);
        EXPECT_GE(candidate.directionCosine, CPodFloat(0.2));
        EXPECT_EQ(candidate.directionPoint, east);
    }

    // Ground the enemy holds or held is left out when asked.
    Fill(own, ScenSide::kControlEnemyEarlier);
    EXPECT_TRUE(Find(FPNullPoint, 0, false, true).empty());
    EXPECT_EQ(Find(FPNullPoint, 0, false, false).size(), visited.size());
}

// A minimum distance leaves out only the points strictly nearer the start
// than it: a point exactly that far is still proposed.
TEST_F(ScenSidePositionCandidatesTest, AMinimumDistanceLeavesOutOnlyPointsStrictlyNearer)
{
    const std::vector<Point> all = Locations(Find(FPNullPoint, 0, false, false));
    const auto onRow = std::find_if(all.begin(), all.end(), [this](const Point& point) {
        return point.y == here.y && point.x > here.x + 100;
    });
    ASSERT_NE(onRow, all.end());
    const Point point = *onRow;
    const std::int32_t distance = point.x - here.x;
    const auto has = [&point](const std::vector<Point>& found) {
        return std::find(found.begin(), found.end(), point) != found.end();
    };
    EXPECT_TRUE(has(Locations(Find(FPNullPoint, distance, false, false))));
    EXPECT_FALSE(has(Locations(Find(FPNullPoint, distance + 1, false, false))));
}

// A point to keep clear blocks the positions it lies ahead of; a blocked
// position sorts after every free one.
TEST_F(ScenSidePositionCandidatesTest, APointToKeepClearBlocksThePositionsBeyondIt)
{
    const std::vector<Point> keepClear = {Centre(14, 6)};
    const std::vector<PositionCandidate> candidates = Find(FPNullPoint, 0, true, false, &keepClear);
    ASSERT_FALSE(candidates.empty());
    for (const PositionCandidate& candidate : candidates) {
        EXPECT_EQ(candidate.blocked, candidate.pointsAhead != 0);
        EXPECT_EQ(candidate.blocked, candidate.location.x > here.x) << candidate.location.x << ", "
                                                                     << candidate.location.y;
    }
}

// The nearer the known enemy, the less a position is worth; and a search
// values the positions already in the list again, against its own farthest
// enemy.
TEST_F(ScenSidePositionCandidatesTest, PositionsNearerTheEnemyAreWorthLessAndTheListIsValuedAnew)
{
    // Within 3000 m of the enemy what counts is the nearer of it and its
    // ground: both lie to the east.
    AddPicture(own, Centre(19, 6));
    Draw(own, 6, 19, {"2"});
    std::vector<PositionCandidate> candidates = Find(FPNullPoint, 0, false, false);
    ASSERT_GE(candidates.size(), 2U);
    const auto nearest = std::min_element(candidates.begin(), candidates.end(), [](const auto& a, const auto& b) {
        return a.enemyDistance < b.enemyDistance;
    });
    const auto farthest = std::max_element(candidates.begin(), candidates.end(), [](const auto& a, const auto& b) {
        return a.enemyDistance < b.enemyDistance;
    });
    EXPECT_LT(nearest->enemyDistance, farthest->enemyDistance);
    EXPECT_LT(nearest->score, farthest->score);

    PositionCandidate stale = Bare();
    stale.enemyDistance = 10000;
    stale.score = CPodFloat(0.01);
    std::vector<PositionCandidate> list = {stale};
    own->FindPositionCandidates(list, group, here, FPNullPoint, 0, 500, false, false, false, true, false, 0,
                                nullptr);
    ASSERT_EQ(list.size(), candidates.size() + 1);
    EXPECT_NEAR(list.front().score.ToDouble(), 1.0 / 2.98, 3.0 / 4096);
}

// With routes tested, a point is offered only when a route to it is found:
// on open ground every one is.
TEST_F(ScenSidePositionCandidatesTest, WithRoutesTestedOnlyPointsARouteReachesAreProposed)
{
    std::vector<PositionCandidate> planned;
    own->FindPositionCandidates(planned, group, here, FPNullPoint, 0, 500, false, false, false, false, false, 0,
                                nullptr);
    EXPECT_EQ(Locations(planned), Locations(Find(FPNullPoint, 0, false, false)));
    for (const PositionCandidate& candidate : planned)
        EXPECT_TRUE(candidate.route.GetPoints().empty()) << "the planned route is not kept";
}

// A base goes only where a road runs within a cell of it.
TEST_F(ScenSidePositionCandidatesTest, ABaseWithoutARoadNearbyHasNowhereToGo)
{
    EstabForce* depot = NewEstab(kEstabArmLogistics);
    depot->SetRole(kEstabRoleBase);
    unit->SetEstab(depot);
    EXPECT_TRUE(Find(FPNullPoint, 0, false, false).empty());
}
} // namespace
