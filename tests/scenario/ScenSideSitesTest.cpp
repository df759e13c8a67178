// The sites a side proposes near a route: which control cells it keeps for
// a base's depot or a force standing back, how it rates them and how the
// callers order them.

#include "scenario/ScenSideTestWorld.h"

#include "forcegroups/ScenForceGroup.h"
#include "scenario/BaseSiteCandidate.h"
#include "scenario/PositionCandidate.h"
#include "scenario/RearSiteCandidate.h"
#include "supply/ScenDailySEPPriority.h"
#include "supply/ScenSupplyEntryPoint.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace
{
using Point = FPPoint<std::int32_t>;

constexpr std::int32_t kRoad = 42;
constexpr std::int32_t kSideSitesWoods = 13;
constexpr std::int32_t kTown = 17;
constexpr double kTolerance = 3.0 / 4096;

// The scenario works on its own copy of the map's terrain: layers go there.
void Put(std::int32_t column, std::int32_t row, std::int32_t code)
{
    ScenScenario::GetTerrainTable()->SetCellLayer(column + row * 20, code, 100);
}

// The whole weights of the two site costs.
constexpr double kBaseMaximum = 0.1 + 0.2 + 0.5 + 0.5 + 0.4 + 0.5 + 0.33 + 0.33;
constexpr double kRearMaximum = 2.46;

// ---- Nearest route point ----

TEST(ScenSideNearestRoutePointTest, TakesOnlyAStrictlyNearerPoint)
{
    const Point origin(0, 0);
    struct Case
    {
        const char* name;
        std::vector<Point> route;
        Point expected;
    };
    const Case cases[] = {
        {"no route", {}, FPNullPoint},
        {"the nearer of two", {Point(300, 0), Point(0, 200)}, Point(0, 200)},
        {"the earlier of two as near", {Point(0, 500), Point(300, 400), Point(500, 0)}, Point(0, 500)},
        // The search starts at 99999 m and needs a point nearer than that.
        {"just inside the bound", {Point(99998, 0)}, Point(99998, 0)},
        {"exactly at the bound", {Point(99999, 0)}, FPNullPoint},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ScenSide::FindNearestRoutePoint(c.route, origin), c.expected);
    }
}

// ---- Orderings ----

TEST(ScenSideSiteOrderTest, CallersSortAcceptedAndFreeSitesFirstThenByScoreThenLocation)
{
    const auto base = [](double score, std::uint8_t rejected, Point at) {
        BaseSiteCandidate candidate;
        candidate.score = CPodFloat(score);
        candidate.rejected = rejected;
        candidate.location = at;
        return candidate;
    };
    std::vector<BaseSiteCandidate> bases = {base(0.0, 1, Point(1, 1)), base(0.4, 0, Point(5, 5)),
                                            base(0.2, 0, Point(9, 1)), base(0.2, 0, Point(3, 7)),
                                            base(0.2, 0, Point(3, 2))};
    std::sort(bases.begin(), bases.end());
    std::vector<Point> order;
    for (const BaseSiteCandidate& candidate : bases)
        order.push_back(candidate.location);
    EXPECT_EQ(order, (std::vector<Point>{Point(3, 2), Point(3, 7), Point(9, 1), Point(5, 5), Point(1, 1)}))
        << "lower cost first, x then y between equal costs, a rejected site last even at cost 0";

    const auto rear = [](double score, Point at) {
        RearSiteCandidate candidate;
        candidate.score = CPodFloat(score);
        candidate.location = at;
        return candidate;
    };
    std::vector<RearSiteCandidate> rears = {rear(0.5, Point(1, 1)), rear(0.1, Point(4, 4)), rear(0.1, Point(4, 2))};
    std::sort(rears.begin(), rears.end());
    EXPECT_EQ(rears[0].location, Point(4, 2));
    EXPECT_EQ(rears[1].location, Point(4, 4));
    EXPECT_EQ(rears[2].location, Point(1, 1));

    const auto position = [](double score, bool blocked, Point at) {
        PositionCandidate candidate;
        candidate.score = CPodFloat(score);
        candidate.blocked = blocked;
        candidate.location = at;
        return candidate;
    };
    std::vector<PositionCandidate> positions = {position(0.9, true, Point(1, 1)), position(0.3, false, Point(2, 2)),
                                                position(0.6, false, Point(8, 1)), position(0.6, false, Point(7, 9))};
    std::sort(positions.begin(), positions.end());
    order.clear();
    for (const PositionCandidate& candidate : positions)
        order.push_back(candidate.location);
    EXPECT_EQ(order, (std::vector<Point>{Point(7, 9), Point(8, 1), Point(2, 2), Point(1, 1)}))
        << "higher value first, a blocked position last even at the best value";
}

// ---- Ratings ----

class ScenSideSiteScoreTest : public ScenSideTestWorld
{
protected:
    void PaveAll()
    {
        for (std::int32_t row = 0; row < kRows; ++row)
            for (std::int32_t column = 0; column < kColumns; ++column)
                Put(column, row, kRoad);
    }

    // The terrain's share of a base site's cost, and of a rear site's.
    double BaseTerrain() const
    {
        std::int32_t roads = 0;
        std::int32_t builtUp = 0;
        return 0.33 * ScenScenario::GetTerrainTable()->GetObstacleTerrainScore(site, 500, roads, builtUp).ToDouble();
    }
    double RearTerrain() const
    {
        std::int32_t roads = 0;
        return 0.33 * ScenScenario::GetTerrainTable()->GetBuiltUpTerrainScore(site, 500, roads).ToDouble();
    }

    // A site whose every cost but the terrain's is nothing: right behind
    // the route, at the origin and the supply point, no enemy within range
    // and own forces and ground at hand, off the route, no influence.
    template <class Record>
    Record Cheapest() const
    {
        Record candidate;
        candidate.location = site;
        candidate.bearingCosine = CPodFloat(-1);
        candidate.distanceToOrigin = 0;
        candidate.distanceToSupplyPoint = 0;
        candidate.enemyDistance = 10000;
        candidate.enemyCellDistance = 10000;
        candidate.ownForceDistance = 0;
        candidate.ownCellDistance = 0;
        candidate.influence = 0;
        return candidate;
    }

    const Point site = Centre(10, 6);
};

TEST_F(ScenSideSiteScoreTest, EachBaseSiteMeasureTakesItsShareOfTheWholeCost)
{
    struct Case
    {
        const char* name;
        void (*set)(BaseSiteCandidate&);
        double cost;
        double maximum = kBaseMaximum;
    };
    const Case cases[] = {
        {"nothing but the terrain", [](BaseSiteCandidate&) {}, 0.0},
        // The way back to the origin costs in proportion only well behind
        // the route (cosine at most -0.33) and within 10000 m.
        {"origin 5000 m, cosine -0.33", [](BaseSiteCandidate& c) {
             c.distanceToOrigin = 5000;
             c.bearingCosine = CPodFloat(-0.33);
         }, 0.05 + 0.4},
        {"origin 5000 m, cosine just above -0.33", [](BaseSiteCandidate& c) {
             c.distanceToOrigin = 5000;
             c.bearingCosine = CPodFloat(-0.33) + CPodFloat::FromRaw(1);
         }, 0.1 + 0.4},
        {"origin 9999 m", [](BaseSiteCandidate& c) { c.distanceToOrigin = 9999; }, 0.1 * 0.9999},
        {"origin 10000 m", [](BaseSiteCandidate& c) { c.distanceToOrigin = 10000; }, 0.1},
        {"supply 4000 m", [](BaseSiteCandidate& c) { c.distanceToSupplyPoint = 4000; }, 0.2 * 0.4},
        {"no supply point", [](BaseSiteCandidate& c) { c.distanceToSupplyPoint = 99999; }, 0.2},
        {"supply by air 99999 m", [](BaseSiteCandidate& c) {
             c.distanceToSupplyPoint = 99999;
             c.supplyPointFlagged = 1;
         }, 0.5, kBaseMaximum + 0.3},
        // Bearing bands: full cost above -0.5, half above -0.866, else none.
        {"cosine just above -0.5", [](BaseSiteCandidate& c) { c.bearingCosine = CPodFloat(-0.5) + CPodFloat::FromRaw(1); }, 0.4},
        {"cosine -0.5", [](BaseSiteCandidate& c) { c.bearingCosine = CPodFloat(-0.5); }, 0.2},
        {"cosine just above -0.866", [](BaseSiteCandidate& c) { c.bearingCosine = CPodFloat(-0.866) + CPodFloat::FromRaw(1); }, 0.2},
        {"cosine -0.866", [](BaseSiteCandidate& c) { c.bearingCosine = CPodFloat(-0.866); }, 0.0},
        // The enemy no farther than own forces costs in full, the larger of
        // the two enemy costs counting.
        {"enemy and own forces as far", [](BaseSiteCandidate& c) { c.ownForceDistance = 10000; }, 0.5},
        {"enemy 3000 m, own forces at hand", [](BaseSiteCandidate& c) { c.enemyDistance = 3000; }, 0.35 + 0.35},
        {"enemy ground 2000 m, own ground 1000 m", [](BaseSiteCandidate& c) {
             c.enemyCellDistance = 2000;
             c.ownCellDistance = 1000;
         }, 0.25 * 0.9 + 0.25 * 0.8},
        {"enemy just inside the range", [](BaseSiteCandidate& c) { c.enemyDistance = 9999; }, 0.5 * 0.0001},
        {"on the route's squares", [](BaseSiteCandidate& c) { c.nearRoute = 1; }, 0.5},
        // Influence against the group's fire / 20 (at least 1).
        {"influence 2 against fire 100", [](BaseSiteCandidate& c) {
             c.groupAntiPersonnel = 100;
             c.influence = 2;
         }, 0.33 * 0.6},
        {"influence 5 against fire 100", [](BaseSiteCandidate& c) {
             c.groupAntiPersonnel = 100;
             c.influence = 5;
         }, 0.33},
        {"influence 1 without fire", [](BaseSiteCandidate& c) { c.influence = 1; }, 0.33},
    };
    PaveAll();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BaseSiteCandidate candidate = Cheapest<BaseSiteCandidate>();
        c.set(candidate);
        ScenSide::ScoreBaseSite(candidate);
        EXPECT_EQ(candidate.rejected, 0);
        EXPECT_NEAR(candidate.score.ToDouble(), (c.cost + BaseTerrain()) / c.maximum, kTolerance);
    }
}

TEST_F(ScenSideSiteScoreTest, EachRearSiteMeasureTakesItsShareOfTheWholeCost)
{
    struct Case
    {
        const char* name;
        void (*set)(RearSiteCandidate&);
        double cost;
    };
    const Case cases[] = {
        {"nothing but the terrain", [](RearSiteCandidate&) {}, 0.0},
        {"origin 10000 m", [](RearSiteCandidate& c) { c.distanceToOrigin = 10000; }, 0.15},
        {"supply 5000 m", [](RearSiteCandidate& c) { c.distanceToSupplyPoint = 5000; }, 0.075},
        // Bearing bands: 0.7 of the weight above -0.5, half above -0.866.
        {"cosine -0.2", [](RearSiteCandidate& c) { c.bearingCosine = CPodFloat(-0.2); }, 0.25 * 0.7 + 0.15},
        {"cosine -0.5", [](RearSiteCandidate& c) { c.bearingCosine = CPodFloat(-0.5); }, 0.125},
        {"cosine -0.866", [](RearSiteCandidate& c) { c.bearingCosine = CPodFloat(-0.866); }, 0.0},
        {"enemy 4000 m, own forces at hand", [](RearSiteCandidate& c) { c.enemyDistance = 4000; }, 0.3 + 0.3},
        {"influence 3 against fire 80", [](RearSiteCandidate& c) {
             c.groupAntiPersonnel = 80;
             c.influence = 3;
         }, 0.33 * 0.25},
    };
    PaveAll();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RearSiteCandidate candidate = Cheapest<RearSiteCandidate>();
        c.set(candidate);
        ScenSide::ScoreRearSite(candidate);
        EXPECT_NEAR(candidate.score.ToDouble(), (c.cost + RearTerrain()) / kRearMaximum, kTolerance);
    }
}

// A depot needs a road within 500 m, and on rough ground at least three
// points of town; a rejected site keeps cost 0.
TEST_F(ScenSideSiteScoreTest, ABaseSiteWithoutARoadOrATownOnRoughGroundIsRejected)
{
    const auto score = [this]() {
        BaseSiteCandidate candidate = Cheapest<BaseSiteCandidate>();
        candidate.nearRoute = 1;
        ScenSide::ScoreBaseSite(candidate);
        return candidate;
    };
    BaseSiteCandidate noRoad = score();
    EXPECT_EQ(noRoad.rejected, 1);
    EXPECT_EQ(noRoad.score, CPodFloat());

    // Woods everywhere but three cells by a road: the ground is rough.
    for (std::int32_t row = 0; row < kRows; ++row)
        for (std::int32_t column = 0; column < kColumns; ++column)
            if (!(row == 6 && (column == 9 || column == 11)) && !(row == 7 && column == 10))
                Put(column, row, kSideSitesWoods);
    Put(10, 6, kRoad);
    EXPECT_EQ(score().rejected, 1) << "rough ground without a town";
    Put(11, 6, kTown);
    Put(9, 6, kTown);
    EXPECT_EQ(score().rejected, 1) << "two points of town are not enough";
    Put(10, 7, kTown);
    const BaseSiteCandidate town = score();
    EXPECT_EQ(town.rejected, 0) << "three are";
    EXPECT_GT(town.score, CPodFloat());
}

// ---- The scans ----

// The root force stands at the origin in the east; the route runs east and
// its one point lies in column 15 of row 6, so the cells of columns 0, 5 and
// 10 and rows 0, 5 and 10 lie behind it. Most tests pave the map.
class ScenSideSiteScanTest : public ScenSideTestWorld
{
protected:
    ScenSideSiteScanTest()
    {
        EstabForce* depot = NewEstab(kEstabArmLogistics);
        depot->SetRole(kEstabRoleBase);
        root = AddUnit(own, origin);
        root->SetEstab(depot);
        group.SetRootForce(root);
    }

    void PaveAll()
    {
        for (std::int32_t row = 0; row < kRows; ++row)
            for (std::int32_t column = 0; column < kColumns; ++column)
                Put(column, row, kRoad);
    }

    std::vector<BaseSiteCandidate> FindBases(std::int32_t squareHalf = 300)
    {
        std::vector<BaseSiteCandidate> candidates;
        own->FindBaseSiteCandidates(group, origin, route, squareHalf, 2000, bearing, false, candidates);
        return candidates;
    }
    std::vector<RearSiteCandidate> FindRears(std::int32_t squareHalf = 300)
    {
        std::vector<RearSiteCandidate> candidates;
        own->FindRearSiteCandidates(group, origin, route, squareHalf, 2000, bearing, false, candidates);
        return candidates;
    }

    template <class Record>
    static std::vector<Point> Locations(const std::vector<Record>& candidates)
    {
        std::vector<Point> locations;
        for (const Record& candidate : candidates)
            locations.push_back(candidate.location);
        std::sort(locations.begin(), locations.end(),
                  [](const Point& a, const Point& b) { return a.x != b.x ? a.x < b.x : a.y < b.y; });
        return locations;
    }

    static std::vector<Point> BehindTheRoute()
    {
        std::vector<Point> points;
        for (std::int32_t column : {0, 5, 10})
            for (std::int32_t row : {0, 5, 10})
                points.push_back(Centre(column, row));
        return points;
    }

    template <class Record>
    static const Record* At(const std::vector<Record>& candidates, const Point& location)
    {
        const auto found = std::find_if(candidates.begin(), candidates.end(),
                                        [&](const Record& candidate) { return candidate.location == location; });
        return found != candidates.end() ? &*found : nullptr;
    }

    const Point origin = Centre(19, 6);
    const std::vector<Point> route = {Centre(15, 6)};
    const CPodFloat bearing = Centre(15, 6).BearingTo(Centre(19, 6));
    ScenRealForce* root = nullptr;
    ScenForceGroup group;
};

TEST_F(ScenSideSiteScanTest, BaseSitesAreTheCellsBehindTheRouteEachMeasuredAndRated)
{
    PaveAll();
    std::vector<BaseSiteCandidate> candidates = {BaseSiteCandidate()};
    own->FindBaseSiteCandidates(group, origin, route, 300, 2000, bearing, false, candidates);
    ASSERT_EQ(candidates.size(), 10U) << "appended to what the list held";
    candidates.erase(candidates.begin());
    EXPECT_EQ(Locations(candidates), BehindTheRoute());
    for (const BaseSiteCandidate& candidate : candidates) {
        SCOPED_TRACE(candidate.location.x * 10000 + candidate.location.y);
        EXPECT_EQ(candidate.nearestRoutePoint, route.front());
        EXPECT_LE(candidate.bearingCosine, CPodFloat(-0.2));
        EXPECT_EQ(candidate.distanceToOrigin, candidate.location.DistanceTo(origin));
        EXPECT_EQ(candidate.distanceToRoute, candidate.location.DistanceTo(route.front()));
        EXPECT_EQ(candidate.supplyPoint, FPNullPoint);
        EXPECT_EQ(candidate.distanceToSupplyPoint, 99999) << "no base and no entry point";
        EXPECT_EQ(candidate.enemyDistance, 10000);
        EXPECT_EQ(candidate.ownForceDistance, candidate.location.DistanceTo(origin));
        EXPECT_EQ(candidate.nearRoute, 0);
        EXPECT_EQ(candidate.rejected, 0);
        EXPECT_GT(candidate.score, CPodFloat());
        EXPECT_LE(candidate.score, CPodFloat(1));
    }

    // Only sites on the route's squares (edges included) are near it.
    const std::vector<BaseSiteCandidate> wide = FindBases(500);
    ASSERT_NE(At(wide, Centre(10, 5)), nullptr);
    EXPECT_EQ(At(wide, Centre(10, 5))->nearRoute, 1) << "500 m west and 100 m north of the point";
    EXPECT_EQ(At(wide, Centre(5, 5))->nearRoute, 0);
    EXPECT_EQ(At(FindBases(499), Centre(10, 5))->nearRoute, 0);
}

TEST_F(ScenSideSiteScanTest, ABaseDrawsFromItsBaseElseItsEntryPointElseTheNearestOpenToday)
{
    // Supply comes through a point on the days its record gives a priority.
    const auto AddDay = [this](ScenSupplyEntryPoint& point, std::int32_t day, std::int32_t priority) {
        auto* record = new ScenDailySEPPriority();
        fixture.database->AddObject(record);
        record->SetEntryPoint(&point);
        record->SetDay(day);
        record->SetPriority(priority);
        point.AddDailyPriority(record);
    };
    PaveAll();
    const Point site = Centre(10, 5);
    auto* far = new ScenSupplyEntryPoint();
    fixture.database->AddObject(far);
    far->SetLocation(Centre(0, 0));
    AddDay(*far, 1, 1);
    auto* nearButClosed = new ScenSupplyEntryPoint();
    fixture.database->AddObject(nearButClosed);
    nearButClosed->SetLocation(Centre(18, 6));
    AddDay(*nearButClosed, 1, 0);
    AddDay(*nearButClosed, 2, 3);
    own->AddEntryPoint(far);
    own->AddEntryPoint(nearButClosed);

    const std::vector<BaseSiteCandidate> firstDay = FindBases();
    const BaseSiteCandidate* found = At(firstDay, site);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->supplyPoint, Centre(0, 0)) << "the near one is closed on the first day";
    EXPECT_EQ(found->distanceToSupplyPoint, site.DistanceTo(Centre(0, 0)));
    EXPECT_EQ(found->supplyPointFlagged, 0);

    SetMinute(1440);
    far->SetArrivalType(ScenSupplyEntryPoint::kAirDrop);
    nearButClosed->SetArrivalType(ScenSupplyEntryPoint::kAirLanding);
    const std::vector<BaseSiteCandidate> secondDay = FindBases();
    found = At(secondDay, site);
    EXPECT_EQ(found->supplyPoint, Centre(18, 6)) << "open on the second day";
    EXPECT_EQ(found->supplyPointFlagged, 1) << "supply lands by air";

    auto* ownEntry = new ScenSupplyEntryPoint();
    fixture.database->AddObject(ownEntry);
    ownEntry->SetLocation(Centre(2, 2));
    root->SetSupplyEntryPoint(ownEntry);
    EXPECT_EQ(At(FindBases(), site)->supplyPoint, Centre(2, 2)) << "its own entry point, open or not";

    ScenRealForce* base = AddUnit(own, Centre(19, 11));
    root->SetBase(base);
    const std::vector<BaseSiteCandidate> fromBase = FindBases();
    found = At(fromBase, site);
    EXPECT_EQ(found->supplyPoint, Centre(19, 11));
    EXPECT_EQ(found->supplyPointFlagged, 0);
}

// Ground the enemy holds or contests around a cell rules it out, whatever
// the cell itself reads.
TEST_F(ScenSideSiteScanTest, NoSiteWhereTheEnemyHoldsOrContestsTheGroundAround)
{
    PaveAll();
    struct Case
    {
        const char* name;
        unsigned char around;
        bool kept;
    };
    const Case cases[] = {
        {"held now", ScenSide::kControlHeldNow, true},
        {"held earlier", ScenSide::kControlHeldEarlier, true},
        {"the enemy's now", ScenSide::kControlEnemyNow, false},
        {"the enemy's earlier", ScenSide::kControlEnemyEarlier, false},
        {"contested", ScenSide::kControlContested, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fill(own, c.around);
        // Each scanned cell itself is held now, so nothing else about the
        // enemy's ground tells against it.
        for (const Point& point : BehindTheRoute())
            Draw(own, point.y / 100, point.x / 100, {"0"});
        EXPECT_EQ(FindBases().size(), c.kept ? 9U : 0U);
        EXPECT_EQ(FindRears().size(), c.kept ? 9U : 0U);
    }
}

// A site at least 3000 m from the nearest known enemy, and no nearer it
// than to the nearest own force, unless the enemy is 10000 m off or more.
TEST_F(ScenSideSiteScanTest, ASiteKeepsItsDistanceFromTheEnemy)
{
    PaveAll();
    const Point site = Centre(10, 5);
    struct Case
    {
        const char* name;
        std::int32_t enemy;
        bool ownForceOnMap;
        bool kept;
    };
    // On the map the root force stands 905 m from the site; off it no own
    // force is found within 10000 m.
    const Case cases[] = {
        {"enemy 2999 m, own force nearer", 2999, true, false},
        {"enemy 3000 m, own force nearer", 3000, true, true},
        {"enemy 3000 m, no own force", 3000, false, false},
        {"enemy 9999 m, no own force", 9999, false, false},
        {"enemy 10000 m, no own force", 10000, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        own->GetKnownEnemies().clear();
        AddPicture(own, site + FPSize<std::int32_t>(0, c.enemy));
        root->SetStatus(c.ownForceOnMap ? kScenForceOnMap : kScenForceReinforcement);
        const std::vector<BaseSiteCandidate> candidates = FindBases();
        const BaseSiteCandidate* found = At(candidates, site);
        EXPECT_EQ(found != nullptr, c.kept);
        if (found != nullptr) {
            EXPECT_EQ(found->enemyDistance, c.enemy);
            EXPECT_EQ(found->ownForceDistance, c.ownForceOnMap ? site.DistanceTo(origin) : 10000);
        }
        EXPECT_EQ(At(FindRears(), site) != nullptr, c.kept);
    }
}

// The same for ground: a site no nearer the enemy's cells than its own.
TEST_F(ScenSideSiteScanTest, ASiteIsNoNearerTheEnemysGroundThanItsOwn)
{
    PaveAll();
    const Point site = Centre(10, 5);
    // An own cell 300 m north, an enemy cell 400 m east beyond the squares
    // that decide who holds the ground around.
    Draw(own, 2, 10, {"0"});
    Draw(own, 5, 14, {"2"});
    const std::vector<BaseSiteCandidate> bases = FindBases();
    const BaseSiteCandidate* found = At(bases, site);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->ownCellDistance, 300);
    EXPECT_EQ(found->enemyCellDistance, 400);
    Draw(own, 2, 10, {"1"});
    Draw(own, 0, 10, {"0"});
    EXPECT_EQ(At(FindBases(), site), nullptr) << "own ground 500 m off, the enemy's 400 m";
    EXPECT_EQ(At(FindRears(), site), nullptr);
}

// A base site without a road within 500 m is still proposed, rejected at
// cost 0, and sorts after every accepted one.
TEST_F(ScenSideSiteScanTest, ARoadlessBaseSiteIsProposedRejectedAndSortsLast)
{
    // Roads along column 0 only.
    for (std::int32_t row = 0; row < kRows; ++row)
        Put(0, row, kRoad);
    std::vector<BaseSiteCandidate> candidates = FindBases();
    ASSERT_EQ(candidates.size(), 9U);
    std::sort(candidates.begin(), candidates.end());
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        const BaseSiteCandidate& candidate = candidates[i];
        SCOPED_TRACE(candidate.location.x);
        const bool roadless = candidate.location.x == Centre(10, 0).x;
        EXPECT_EQ(candidate.rejected, roadless ? 1 : 0);
        EXPECT_EQ(i >= 6, roadless);
        if (roadless) {
            EXPECT_EQ(candidate.score, CPodFloat());
        }
    }
}

TEST_F(ScenSideSiteScanTest, RearSitesLeaveOutTheRoutesSquaresAndTheOrigin)
{
    PaveAll();
    std::vector<RearSiteCandidate> candidates = FindRears();
    EXPECT_EQ(Locations(candidates), BehindTheRoute());
    for (const RearSiteCandidate& candidate : candidates) {
        EXPECT_EQ(candidate.distanceToSupplyPoint, 99999);
        EXPECT_GT(candidate.score, CPodFloat());
    }
    // A square reaching 500 m round the route point takes in the two cells
    // 500 m west of it (its edge counts); the base search marks them instead.
    const std::vector<Point> wide = Locations(FindRears(500));
    EXPECT_EQ(wide.size(), 7U);
    EXPECT_EQ(std::find(wide.begin(), wide.end(), Centre(10, 5)), wide.end());
    EXPECT_EQ(std::find(wide.begin(), wide.end(), Centre(10, 10)), wide.end());
    EXPECT_EQ(FindRears(499).size(), 9U);
    EXPECT_EQ(FindBases(500).size(), 9U);

    // Skipping the origin leaves out the cell that holds it.
    const Point siteOrigin = Centre(5, 5) + FPSize<std::int32_t>(30, -40);
    ScenRealForce* base = AddUnit(own, Centre(19, 0));
    root->SetBase(base);
    std::vector<RearSiteCandidate> withOrigin;
    own->FindRearSiteCandidates(group, siteOrigin, route, 300, 2000, bearing, false, withOrigin);
    ASSERT_NE(At(withOrigin, Centre(5, 5)), nullptr);
    EXPECT_EQ(At(withOrigin, Centre(5, 5))->supplyPoint, Centre(19, 0));
    EXPECT_EQ(At(withOrigin, Centre(5, 5))->distanceToSupplyPoint, Centre(5, 5).DistanceTo(Centre(19, 0)));
    std::vector<RearSiteCandidate> skipping;
    own->FindRearSiteCandidates(group, siteOrigin, route, 300, 2000, bearing, true, skipping);
    EXPECT_EQ(skipping.size(), withOrigin.size() - 1);
    EXPECT_EQ(At(skipping, Centre(5, 5)), nullptr);
    std::vector<BaseSiteCandidate> bases;
    own->FindBaseSiteCandidates(group, siteOrigin, route, 300, 2000, bearing, true, bases);
    EXPECT_EQ(bases.size(), 8U);
    EXPECT_EQ(At(bases, Centre(5, 5)), nullptr);
}

TEST_F(ScenSideSiteScanTest, NoSiteOnABridgeOrACrossing)
{
    PaveAll();
    Put(5, 5, 48);
    Put(10, 10, 50);
    const std::vector<Point> found = Locations(FindBases());
    EXPECT_EQ(found.size(), 7U);
    EXPECT_EQ(std::find(found.begin(), found.end(), Centre(5, 5)), found.end());
    EXPECT_EQ(std::find(found.begin(), found.end(), Centre(10, 10)), found.end());
}
} // namespace
