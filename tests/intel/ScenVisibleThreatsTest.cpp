// A unit's list of threats: its distances, its order, and the tests that
// tell its planner when to look again.

#include "intel/ScenVisibleThreats.h"

#include "../events/TaskEventTestWorld.h"
#include "forces/ScenForceTypes.h"
#include "foundation/GridLoc.h"
#include "foundation/Random.h"
#include "intel/ScenIntelEnemyForce.h"
#include "tasks/TaskEnumerations.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace
{
// Gives each test a world of its own with two helpers for placing units. The world lasts for the
// whole test, so a test that loops over cases keeps the units of earlier cases on the map; each
// case therefore makes a new owner, whose list starts empty.
class ScenVisibleThreatsTest : public ::testing::Test
{
protected:
    // A picture of an enemy unit, both at the point, with no footprint.
    ScenIntelEnemyForce* Enemy(FPPoint<std::int32_t> at, std::int32_t rout = kScenRoutNormal)
    {
        // The picture stands for a real unit at the same point. Both are needed: a threat's
        // distance is taken to the enemy, while UpdateLocation compares its stored place with the
        // real unit's.
        ScenRealForce* real = world.AddUnit(TaskType::kDefend, at);
        auto* picture = new ScenIntelEnemyForce();
        world.fixture.database->AddObject(picture);
        picture->SetRealForce(real);
        picture->SetStatus(kScenForceOnMap);
        picture->SetLocation(at);
        picture->SetRoutStatus(rout);
        // With frontage and depth at 0 a footprint takes nothing off a distance, so the expected
        // numbers are plain distances between points.
        picture->SetFrontage(0);
        picture->SetDepth(0);
        return picture;
    }

    // A unit on the map whose own threat list is under test. Its footprint is 0 for the same
    // reason as the enemy's, until a test sets one.
    ScenRealForce* Owner(FPPoint<std::int32_t> at)
    {
        ScenRealForce* unit = world.AddUnit(TaskType::kDefend, at);
        unit->SetFrontage(0);
        unit->SetDepth(0);
        return unit;
    }

    TaskEventTestWorld world;
};

// The argument of GetNearestThreatDistance chooses the measure: true gives the distance between
// centres, false takes both footprints off it.
TEST_F(ScenVisibleThreatsTest, TheNearestThreatLeavesOutRoutedEnemiesAndTakesTheFootprintsOff)
{
    ScenRealForce* owner = Owner({3000, 3000});
    ScenVisibleThreats& threats = owner->GetVisibleThreats();
    // An empty list answers with the sentinel, not with 0, which would mean an enemy in contact.
    EXPECT_EQ(threats.GetNearestThreatDistance(false), ScenVisibleThreats::kNoThreatDistance);

    // At 100 and 200 m these two are nearer than the enemies added later, so the 500 expected
    // below also proves that they are still left out once other threats are present.
    threats.AddThreat(ScenUnitThreat(owner, Enemy({3100, 3000}, kScenRoutRouting)));
    threats.AddThreat(ScenUnitThreat(owner, Enemy({3000, 3200}, kScenRoutRoutRecovery)));
    EXPECT_EQ(threats.GetNearestThreatDistance(true), ScenVisibleThreats::kNoThreatDistance);

    // Centres 500 m apart, footprints of 200 and 400 m.
    owner->SetFrontage(400);
    owner->SetDepth(400);
    // Retreating is not routing: this enemy still counts as a threat.
    ScenIntelEnemyForce* near = Enemy({3500, 3000}, kScenRoutRetreating);
    near->SetFrontage(800);
    near->SetDepth(800);
    threats.AddThreat(ScenUnitThreat(owner, near));
    // A second countable threat at 1000 m, so that the result has to be the smallest distance and
    // not the last one read.
    threats.AddThreat(ScenUnitThreat(owner, Enemy({3000, 4000})));
    EXPECT_EQ(threats.GetNearestThreatDistance(true), 500);
    // 500 - 200 - 400 gives -100, which is raised to 0.
    EXPECT_EQ(threats.GetNearestThreatDistance(false), 0) << "never below 0";
}

// Sort puts entries with a weight above 0 first, by distance; the size of the weight plays no part
// among them. Entries with weight 0 follow in the order they were added, whatever their distance.
TEST_F(ScenVisibleThreatsTest, ActiveThreatsComeFirstNearestFirstAndTheRestKeepTheirOrder)
{
    ScenRealForce* owner = Owner({3000, 3000});
    ScenVisibleThreats& threats = owner->GetVisibleThreats();
    struct Entry
    {
        double value;
        std::int32_t east;
    } const entries[] = {{0, 100}, {2, 900}, {1, 300}, {0, 50}};
    std::vector<ScenIntelEnemyForce*> enemies;
    for (const Entry& entry : entries) {
        enemies.push_back(Enemy({3000 + entry.east, 3000}));
        ScenUnitThreat threat(owner, enemies.back());
        threat.SetValue(CPodFloat(entry.value));
        threats.AddThreat(threat);
    }
    threats.Sort();
    std::vector<ScenIntelEnemyForce*> order;
    for (const ScenUnitThreat& threat : threats.GetThreats())
        order.push_back(threat.GetEnemy());
    // The entry 300 m away comes before the one at 900 m although its weight is 1 against 2. The
    // last two stay as added, 100 m before 50 m, since neither is active.
    EXPECT_EQ(order, (std::vector<ScenIntelEnemyForce*>{enemies[2], enemies[1], enemies[0], enemies[3]}));
}

// The sort reads each entry once; it must order every list as a stable sort
// by IsBefore does, with ties of distance, inactive and negative weights, an
// entry whose enemy is gone, and a list whose entries name different owners.
TEST_F(ScenVisibleThreatsTest, TheSortOrdersAsAStableSortByIsBefore)
{
    // One list entry: its weight, the enemy's offset in metres from the owner at (3000, 3000), and
    // two switches. With gone set the entry has a null enemy; with otherOwner set it names the
    // unit at (9000, 9000), so its distance is measured from there.
    struct Entry
    {
        double value;
        std::int32_t east;
        std::int32_t north;
        bool gone;
        bool otherOwner;
    };
    struct Case
    {
        const char* name;
        std::vector<Entry> entries;
    };
    // In the first row three enemies are 300 m away in different directions and one is at 100 m,
    // so the order must be the fourth entry and then the first three as added. In the last row the
    // offsets of 2,000,000 on both axes give a squared distance of 8,000,000,000,000, far beyond
    // 32 bits, so a narrower sum would spoil the order.
    const Case cases[] = {
        {"ties of distance keep their order",
         {{1, 300, 0, false, false}, {2, 0, 300, false, false}, {1, -300, 0, false, false}, {3, 100, 0, false, false}}},
        {"inactive and negative weights go last in their order",
         {{0, 50, 0, false, false}, {-1, 10, 0, false, false}, {1, 900, 0, false, false}, {0, 5, 0, false, false},
          {2, 400, 0, false, false}}},
        {"an entry whose enemy is gone",
         {{1, 800, 0, false, false}, {1, 0, 0, true, false}, {1, 200, 0, false, false}, {0, 100, 0, false, false},
          {1, 500, 0, false, false}}},
        {"entries of another owner",
         {{1, 800, 0, false, false}, {1, 100, 0, false, true}, {1, 400, 0, false, false}, {0, 50, 0, false, true},
          {1, 600, 0, false, true}}},
        {"far apart on both axes",
         {{1, 2000000, -2000000, false, false}, {1, -2000000, 2000000, false, false}, {1, 2000, 0, false, false}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScenRealForce* owner = Owner({3000, 3000});
        ScenRealForce* other = Owner({9000, 9000});
        ScenVisibleThreats& threats = owner->GetVisibleThreats();
        for (const Entry& entry : c.entries) {
            ScenIntelEnemyForce* enemy = entry.gone ? nullptr : Enemy({3000 + entry.east, 3000 + entry.north});
            // An entry for another owner still goes into this owner's list: the list holds the
            // entry as given, and the comparison has to use the owner the entry names.
            ScenUnitThreat threat(entry.otherOwner ? other : owner, enemy);
            threat.SetValue(CPodFloat(entry.value));
            threats.AddThreat(threat);
        }
        // The copy must be taken before Sort, which reorders the list in place; taken afterwards
        // it would only compare the sorted list with itself.
        std::vector<ScenUnitThreat> expected = threats.GetThreats();
        std::stable_sort(expected.begin(), expected.end(),
                         [](const ScenUnitThreat& a, const ScenUnitThreat& b) { return a.IsBefore(b); });
        threats.Sort();
        // Stops here if the sizes differ, because the loop below indexes both lists by the same
        // number.
        ASSERT_EQ(threats.GetThreats().size(), expected.size());
        for (std::size_t i = 0; i < expected.size(); ++i) {
            SCOPED_TRACE(i);
            // Enemy, owner and weight are compared together, since one of them alone does not
            // always tell two entries apart: the weight repeats within a case.
            EXPECT_EQ(threats.GetThreats()[i].GetEnemy(), expected[i].GetEnemy());
            EXPECT_EQ(threats.GetThreats()[i].GetOwner(), expected[i].GetOwner());
            EXPECT_EQ(threats.GetThreats()[i].GetValue(), expected[i].GetValue());
        }
    }
}

// Lookup goes by the enemy, while removal goes by the address of the entry: RemoveThreat expects a
// pointer into the list, such as FindThreat returns.
TEST_F(ScenVisibleThreatsTest, EntriesAreFoundAndRemovedByTheirEnemy)
{
    ScenRealForce* owner = Owner({3000, 3000});
    ScenVisibleThreats& threats = owner->GetVisibleThreats();
    ScenIntelEnemyForce* first = Enemy({3100, 3000});
    ScenIntelEnemyForce* second = Enemy({3200, 3000});
    threats.AddThreat(ScenUnitThreat(owner, first));
    threats.AddThreat(ScenUnitThreat(owner, second));
    EXPECT_TRUE(threats.HasThreat(second));
    EXPECT_EQ(threats.FindThreat(Enemy({3300, 3000})), nullptr);

    // An entry that is not in the list is not removed, nor anything else.
    const ScenUnitThreat stranger(owner, first);
    // The stranger has the same owner and enemy as the first entry but lives outside the list, so
    // matching by content would wrongly remove that entry.
    threats.RemoveThreat(&stranger);
    EXPECT_EQ(threats.GetThreats().size(), 2U);
    threats.RemoveThreat(threats.FindThreat(first));
    ASSERT_EQ(threats.GetThreats().size(), 1U);
    EXPECT_EQ(threats.GetThreats()[0].GetEnemy(), second);
    // Null is what FindThreat gives for an unknown enemy, so passing its result straight on does
    // nothing in that case.
    threats.RemoveThreat(nullptr);
    EXPECT_EQ(threats.GetThreats().size(), 1U);
}

// HasOwnerMovedCell both answers and remembers: each call compares the owner's cell with the one
// noted by the call before. A second call without a move therefore says no, and a caller that
// needs the answer twice has to keep it.
TEST_F(ScenVisibleThreatsTest, MovesAreNoticedCellByCell)
{
    // Also in the map's first cell, which holds what the null point would.
    for (const FPPoint<std::int32_t>& start : {FPPoint<std::int32_t>(3050, 3050), FPPoint<std::int32_t>(10, 10)}) {
        SCOPED_TRACE(start.x);
        ScenRealForce* owner = Owner(start);
        ScenVisibleThreats& threats = owner->GetVisibleThreats();
        EXPECT_TRUE(threats.HasOwnerMovedCell()) << "the first look";
        EXPECT_FALSE(threats.HasOwnerMovedCell());
        // Moves to the last metre of the same cell: with cells of 100 m, 3050 becomes 3050 + 100 -
        // 1 - 50 = 3099, and 10 becomes 99.
        owner->SetLocation({start.x + GetTerrainCellSize() - 1 - start.x % GetTerrainCellSize(), start.y});
        EXPECT_FALSE(threats.HasOwnerMovedCell()) << "still in the cell";
        owner->SetLocation({start.x + GetTerrainCellSize(), start.y});
        EXPECT_TRUE(threats.HasOwnerMovedCell());
    }

    ScenRealForce* owner = Owner({3000, 3000});
    ScenIntelEnemyForce* enemy = Enemy({4050, 4050});
    ScenUnitThreat threat(owner, enemy);
    // The stored place differs from the real unit's by 40 m on each axis, but both lie in the same
    // 100 m cell, so nothing is updated.
    threat.SetLocation({4010, 4090});
    EXPECT_FALSE(threat.UpdateLocation()) << "the real unit is in the stored cell";
    // Only the real unit moves; its picture stays at (4050, 4050). The update that follows thus
    // shows that the real unit is the one consulted, and that its exact point is stored, not the
    // corner of a cell.
    enemy->GetRealForce()->SetLocation({4150, 4050});
    EXPECT_TRUE(threat.UpdateLocation());
    EXPECT_EQ(threat.GetLocation(), FPPoint<std::int32_t>(4150, 4050));
}

// As long as the light is as the list first assumed, no random number is used up. That matters to
// whatever else draws from the same sequence.
TEST_F(ScenVisibleThreatsTest, AChangeOfLightAsksForALookOneTimeInTen)
{
    ScenRealForce* owner = Owner({3000, 3000});
    ScenVisibleThreats& threats = owner->GetVisibleThreats();
    // Noon is daylight, as a new list takes the light to be: no draw.
    const std::uint64_t draws = GetRandomDrawCount();
    EXPECT_FALSE(threats.ShouldRefreshForLight());
    EXPECT_EQ(GetRandomDrawCount(), draws);

    // Night falls: from now on every call draws, and a draw below 0.1 asks.
    world.SetNow(0, 23);
    SeedRandom(0);
    EXPECT_TRUE(threats.ShouldRefreshForLight()) << "a draw of 0";
    // Noon again, the light the list began with, yet the calls below go on drawing.
    world.SetNow(0, 12);
    std::int32_t asked = 0;
    SeedRandom(99);
    for (int i = 0; i < 1000; ++i)
        asked += threats.ShouldRefreshForLight() ? 1 : 0;
    // At one in ten, 1000 calls should ask about 100 times. The bounds of 50 and 150 leave wide
    // room, and the fixed seed makes each run give the same count.
    EXPECT_GT(asked, 50) << "the latch holds whatever the light does next";
    EXPECT_LT(asked, 150);
}

// The queries differ in whom they count: GetNearestEnemy passes over the routing enemy at 50 m,
// whereas the lists of enemies and of places include it.
TEST_F(ScenVisibleThreatsTest, TheNearestEnemyAndTheEnemiesByPlace)
{
    ScenRealForce* owner = Owner({3000, 3000});
    ScenVisibleThreats& threats = owner->GetVisibleThreats();
    EXPECT_EQ(threats.GetNearestEnemy(), nullptr);
    ScenIntelEnemyForce* routed = Enemy({3050, 3000}, kScenRoutRouting);
    ScenIntelEnemyForce* far = Enemy({3000, 3900});
    ScenIntelEnemyForce* near = Enemy({3400, 3000});
    ScenIntelEnemyForce* asNear = Enemy({3000, 2600});
    for (ScenIntelEnemyForce* enemy : {routed, far, near, asNear})
        threats.AddThreat(ScenUnitThreat(owner, enemy));
    EXPECT_EQ(threats.GetNearestEnemy(), near) << "routed ones left out, the first of two as near";

    // Starts with an entry already in it, to show that the call replaces the contents instead of
    // adding to them.
    std::vector<ScenIntelEnemyForce*> found{far};
    threats.GetThreatEnemies(found);
    EXPECT_EQ(found, (std::vector<ScenIntelEnemyForce*>{routed, far, near, asNear}));
    // Strictly closer than the distance.
    threats.GetThreatEnemiesWithin({3000, 3000}, 400, found);
    // The two enemies at exactly 400 m are outside a limit of 400 and come in at 401. The result
    // keeps the order of the threat list, not that of distance.
    EXPECT_EQ(found, (std::vector<ScenIntelEnemyForce*>{routed}));
    threats.GetThreatEnemiesWithin({3000, 3000}, 401, found);
    EXPECT_EQ(found, (std::vector<ScenIntelEnemyForce*>{routed, near, asNear}));
    std::vector<FPPoint<std::int32_t>> places{{1, 1}};
    threats.GetThreatLocations(places);
    EXPECT_EQ(places.size(), 4U) << "emptied first";
}

// The nearest enemy is chosen among units still fighting (halted and
// retreating ones count; routing ones and those recovering from a retreat or
// a rout do not), while the nearest threat leaves out only the routing and
// those recovering from a rout. Each row puts an enemy of one rout status
// 100 m east ahead of a fighting enemy; a tie puts the fighting one as near,
// after it in the list.
TEST_F(ScenVisibleThreatsTest, TheNearestEnemyAndTheNearestThreatByRoutStatus)
{
    // The expected distance is 100 when the row's enemy counts as a threat or when the tie puts
    // the fighting one at 100 m as well; otherwise it is the fighting enemy's 400. The retreat
    // recovery row is where the two queries part: that enemy gives the nearest distance but is not
    // chosen as the nearest enemy.
    struct Case
    {
        const char* name;
        std::int32_t rout;
        bool tie;
        bool nearestIsTheRowsEnemy;
        int threatDistance;
    } const cases[] = {
        {"normal", kScenRoutNormal, false, true, 100},
        {"halted", kScenRoutHalted, false, true, 100},
        {"retreating", kScenRoutRetreating, false, true, 100},
        {"routing", kScenRoutRouting, false, false, 400},
        {"retreat recovery", kScenRoutRetreatRecovery, false, false, 100},
        {"rout recovery", kScenRoutRoutRecovery, false, false, 400},
        {"retreating, tied: the first wins", kScenRoutRetreating, true, true, 100},
        {"retreat recovery, tied", kScenRoutRetreatRecovery, true, false, 100},
        {"routing, tied", kScenRoutRouting, true, false, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScenRealForce* owner = Owner({3000, 3000});
        ScenVisibleThreats& threats = owner->GetVisibleThreats();
        ScenIntelEnemyForce* row = Enemy({3100, 3000}, c.rout);
        // In a tie the fighting enemy stands 100 m north, as far off as the row's enemy 100 m
        // east. Being second in the list, it can win only if the first is left out.
        ScenIntelEnemyForce* fighting = Enemy(c.tie ? FPPoint<std::int32_t>{3000, 3100} : FPPoint<std::int32_t>{3000, 3400});
        threats.AddThreat(ScenUnitThreat(owner, row));
        threats.AddThreat(ScenUnitThreat(owner, fighting));
        EXPECT_EQ(threats.GetNearestEnemy(), c.nearestIsTheRowsEnemy ? row : fighting);
        EXPECT_EQ(threats.GetNearestThreatDistance(true), c.threatDistance);
    }
}

// After the route come the first and last index, both included, the distance, whether only threats
// ahead count, the reference point, and an extra distance added to the limit. A route point equal
// to the reference is skipped.
TEST_F(ScenVisibleThreatsTest, ThreatsNearARouteAheadOfTheReferencePoint)
{
    ScenRealForce* owner = Owner({3000, 3000});
    ScenVisibleThreats& threats = owner->GetVisibleThreats();
    ScenIntelEnemyForce* enemy = Enemy({4000, 3100});
    threats.AddThreat(ScenUnitThreat(owner, enemy));
    const FPPoint<std::int32_t> start(3000, 3000);
    CPodVector<FPPoint<std::int32_t>> route;
    route.push_back(start);
    // The enemy is about 1005 m from this point, well within 5000, so only the skipped point can
    // explain the no.
    EXPECT_FALSE(threats.IsThreatNearRoute(route, 0, 0, 5000, false, start, 0)) << "the route's only point is the reference";
    route.push_back({4000, 3000});
    // The enemy is exactly 100 m north of the route's second point: the limit is inclusive here,
    // unlike that of GetThreatEnemiesWithin.
    EXPECT_TRUE(threats.IsThreatNearRoute(route, 0, 1, 100, false, start, 0));
    EXPECT_FALSE(threats.IsThreatNearRoute(route, 0, 1, 99, false, start, 0));
    EXPECT_TRUE(threats.IsThreatNearRoute(route, 0, 1, 50, false, start, 50)) << "the extra distance counts";
    EXPECT_TRUE(threats.IsThreatNearRoute(route, 0, 1, 100, true, start, 0)) << "ahead toward the point";
    // Looking back west to the route's start from 3900 m, the enemy is behind.
    const FPPoint<std::int32_t> back(3900, 3000);
    // From the reference at 3900 the way to the route's start runs west, while the enemy at 4000
    // lies east. It is about 1005 m from that start, so it passes on distance alone and fails once
    // it must be ahead.
    EXPECT_TRUE(threats.IsThreatNearRoute(route, 0, 0, 1100, false, back, 0));
    EXPECT_FALSE(threats.IsThreatNearRoute(route, 0, 0, 1100, true, back, 0));
    // The range 0 to 7 is cut to the two points there are; the nearer of them is 100 m from the
    // enemy, just over the limit of 99.
    EXPECT_FALSE(threats.IsThreatNearRoute(route, 0, 7, 99, false, start, 0)) << "an index range past the end";

    std::vector<ScenIntelEnemyForce*> near{enemy};
    route.push_back({4100, 3000});
    // The points at 4000 and 4100 are 100 m and about 141 m from the enemy, both within 200, and
    // the start is skipped as the reference. Two finds join the entry already there, with no
    // removal of duplicates.
    threats.CollectThreatsNearRoute(route, 200, false, start, 0, near);
    EXPECT_EQ(near, (std::vector<ScenIntelEnemyForce*>{enemy, enemy, enemy})) << "once a qualifying point, appended";
}
} // namespace
