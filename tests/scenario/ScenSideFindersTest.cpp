// The side's finders: the nearest unit, task or known enemy, the units near a
// point, and the enemy cells around a place.

#include "scenario/ScenSideTestWorld.h"

#include "app/GameTask.h"
#include "estab/EstabFireTable.h"
#include "estab/EstabSampleBuilder.h"
#include "estab/EstabWeapon.h"
#include "foundation/Random.h"
#include "scenario/ScenVictoryCondition.h"
#include "supply/ScenDailySEPPriority.h"
#include "supply/ScenDailySupplyPriority.h"
#include "supply/ScenSupplyEntryPoint.h"
#include "tasks/ScenTask.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
using ScenSideFindersTest = ScenSideTestWorld;

// The two active units lie 400 m east and west of the point, so only their order in the list
// decides between them, and reversing the two AddUnit calls would change the answer.
TEST_F(ScenSideFindersTest, OfEquallyNearUnitsTheEarlierInTheListIsFound)
{
    const Point point = Centre(5, 5);
    // Inactive and only 300 m away, this unit would win the first search if status were ignored.
    // It also lies 500 m from the unit to the east (400 across, 300 up), which would spoil the 800
    // expected as the distance to the nearest other unit.
    AddUnit(own, Point(point.x, point.y - 300))->SetStatus(kScenForceInactive);
    ScenRealForce* first = AddUnit(own, Point(point.x + 400, point.y));
    AddUnit(own, Point(point.x - 400, point.y));
    EXPECT_EQ(own->FindNearestUnit(point), first);
    EXPECT_EQ(own->GetDistanceToNearestOtherUnit(first, 99999), 800);
    EXPECT_EQ(own->GetDistanceToNearestOtherUnit(first, 800), 800) << "only a unit strictly nearer than the start";
    // With units but no base on the list, the base search answers null rather than falling back to
    // an ordinary unit.
    EXPECT_EQ(own->FindNearestBase(point), nullptr);
}

// Range is inclusive and age is exclusive: 600 m passes for a reach of 600, while a sighting
// passes at nine minutes and fails at ten. One picture is altered step by step, so each check
// depends on the state the lines before it left.
TEST_F(ScenSideFindersTest, AFreshKnownEnemyIsFoundAtExactlyTheRangeButNotWhenItsSightingIsTenMinutesOld)
{
    SetMinute(50);
    const Point point = Centre(5, 5);
    ScenIntelEnemyForce* picture = AddPicture(own, Point(point.x + 600, point.y));
    EXPECT_EQ(own->FindNearestFreshKnownEnemy(point, 600), picture);
    EXPECT_EQ(own->FindNearestFreshKnownEnemy(point, 599), nullptr);
    picture->SetLastSeenTime(Now(41));
    EXPECT_EQ(own->FindNearestFreshKnownEnemy(point, 600), picture) << "seen nine minutes ago";
    picture->SetLastSeenTime(Now(40));
    EXPECT_EQ(own->FindNearestFreshKnownEnemy(point, 600), nullptr) << "seen exactly ten minutes ago";
    // The sighting is made fresh again first, so that only the quality of 0.5 can explain the null
    // that follows.
    picture->SetLastSeenTime(Now(50));
    picture->SetQuality(CPodFloat(0.5));
    EXPECT_EQ(own->FindNearestFreshKnownEnemy(point, 600), nullptr) << "not well enough known";
}

// The search has to beat a best of zero men, so a picture without men is never chosen, however
// near, and of two with 90 men the first listed stays.
TEST_F(ScenSideFindersTest, TheStrongestKnownEnemyNearAPointHasStrictlyMoreMen)
{
    const Point point = Centre(5, 5);
    AddPicture(own, Point(point.x + 10, point.y), 0);
    EXPECT_EQ(own->FindStrongestKnownEnemyNear(point), nullptr) << "nobody has any men";
    ScenIntelEnemyForce* first = AddPicture(own, Point(point.x + 20, point.y), 90);
    AddPicture(own, Point(point.x, point.y + 30), 90);
    // Ten times stronger but 200 m off, this picture must lose because it is out of reach. Without
    // it the test would not show that the search has any limit on distance.
    AddPicture(own, Point(point.x + 200, point.y), 900);
    EXPECT_EQ(own->FindStrongestKnownEnemyNear(point), first);
}

// Distance is inclusive: at a range of 500 the unit 500 m away is taken and the one at 501 is not.
// The inactive unit stands on the point itself, so only its status can keep it out.
TEST_F(ScenSideFindersTest, CollectorsClearTheirListAndTakeUnitsOnTheMapAtExactlyTheRange)
{
    const Point point = Centre(5, 5);
    ScenRealForce* atRange = AddUnit(own, Point(point.x, point.y + 500));
    AddUnit(own, Point(point.x, point.y + 501));
    AddUnit(own, point)->SetStatus(kScenForceInactive);
    // The list starts with the expected unit in it twice. If the collector appended instead of
    // clearing, three entries would come back.
    std::vector<ScenRealForce*> forces{atRange, atRange};
    EXPECT_TRUE(own->CollectOwnForcesWithin(forces, point, 500));
    EXPECT_EQ(forces, std::vector<ScenRealForce*>{atRange});
    // A search that finds nobody returns false and still empties the list, so a caller can't go on
    // using the units of an earlier search.
    EXPECT_FALSE(own->CollectOwnForcesWithin(forces, point, 499));
    EXPECT_TRUE(forces.empty());
}

// Cell (0, 3) lies on the west edge, so column -1 is dropped and six cells of the nine remain, the
// middle one included. The order is part of what is checked: rows run within a column, then the
// next column follows.
TEST_F(ScenSideFindersTest, TheCellsAroundACellAreClippedToTheGridColumnByColumn)
{
    std::vector<GridLoc> cells;
    own->AddCellsAround(GridLoc(0, 3), cells);
    EXPECT_EQ(cells, (std::vector<GridLoc>{{0, 2}, {0, 3}, {0, 4}, {1, 2}, {1, 3}, {1, 4}}));
}

// The search widens ring by ring and ends at the first ring with a match, so which values count as
// a match decides how far it goes. Counting former enemy cells it ends in ring 1; counting only
// cells held now it goes on to ring 2.
TEST_F(ScenSideFindersTest, TheEnemyCellSearchStopsAtTheFirstRingThatHasOne)
{
    // Ring 1 around (5, 5) holds only cells the enemy held earlier, ring 2 one
    // it holds now.
    Draw(own, 3, 3, {"11111", "13331", "13131", "13331", "11211"});
    const Point point = Centre(5, 5);
    // The seed makes the run repeatable where the choice among the matching cells of a ring is
    // random. The checks below ask only for the ring and the value of the cell, so they do not
    // depend on which of the ring's cells is picked.
    SeedRandom(7);
    const Point found = own->FindEnemyOrFormerEnemyCellNear(point, 300);
    EXPECT_EQ(std::max(std::abs(found.x - point.x), std::abs(found.y - point.y)), 100) << "a cell of ring 1";
    EXPECT_EQ(own->GetControlValueAt(found), ScenSide::kControlEnemyEarlier);
    // The single 2 in the drawing is in its last row, third column, which is row 7, column 5 of
    // the grid.
    EXPECT_EQ(own->FindEnemyCellNear(point, 300), Centre(5, 7)) << "held now: only in ring 2";
    EXPECT_EQ(own->FindEnemyCellNear(point, 149), FPNullPoint) << "one ring only";
    EXPECT_EQ(own->FindEnemyOrFormerEnemyCellNear(point, 49), FPNullPoint) << "no ring at all";
}

// A task runs from its start minute up to, but not including, its end. At minute 30 the task
// ending at 30 is over and the one starting at 30 is active, so the nearer of the two is found
// only by the search that ignores time.
TEST_F(ScenSideFindersTest, TaskPointsAreAddedOnceAndSideTasksFoundByTypeAndTime)
{
    SetMinute(30);
    const auto addTask = [&](std::int32_t type, const Point& location, std::int32_t start, std::int32_t end) {
        auto* task = new ScenTask();
        fixture.database->AddObject(task);
        task->SetType(type);
        task->AddWaypoint(location);
        task->SetStart(Now(start));
        task->SetEnd(Now(end));
        own->AddSideTask(task);
        return task;
    };
    ScenTask* ended = addTask(7, Centre(5, 6), 0, 30);
    ScenTask* running = addTask(7, Centre(5, 9), 30, 60);
    // This task lies on the very point searched from, so it would be found at distance 0 if the
    // type were not compared.
    addTask(13, Centre(5, 5), 0, 60);
    // The running task goes into two lists to provoke a duplicate point. The order expected below,
    // (5, 9) before (5, 6), shows the FUP and reorganisation list being read ahead of the
    // offensive one.
    own->AddOffensiveTask(ended);
    own->AddFupReorgTask(running);
    own->AddOffensiveTask(running);
    EXPECT_EQ(own->FindNearestSideTask(7, Centre(5, 5)), ended);
    EXPECT_EQ(own->FindNearestActiveSideTask(7, Centre(5, 5)), running) << "the other ends now";

    std::vector<Point> points;
    EXPECT_TRUE(own->CollectTaskPoints(points));
    EXPECT_EQ(points, (std::vector<Point>{Centre(5, 9), Centre(5, 6)}));
    // A second call with the filled list must leave two points, not four. The point of the type 13
    // task is in neither result, since being a side task alone does not contribute a point.
    own->CollectTaskPoints(points);
    EXPECT_EQ(points.size(), 2U);
}

// A game-side order finds the side task that carries its number; should two
// carry it, the earlier in the list.
TEST_F(ScenSideFindersTest, AGameOrderFindsTheFirstSideTaskCarryingItsNumber)
{
    const auto addTask = [&](std::int32_t number) {
        auto* task = new ScenTask();
        fixture.database->AddObject(task);
        task->SetPlayerOrderNumber(number);
        own->AddSideTask(task);
        return task;
    };
    addTask(0);
    ScenTask* fifth = addTask(5);
    ScenTask* seventh = addTask(7);
    // The duplicate of number 7. Its pointer is not kept because the lookup has to stop at the
    // earlier task.
    addTask(7);
    EXPECT_EQ(own->FindSideTaskByPlanId(GameTask(nullptr, 5)), fifth);
    EXPECT_EQ(own->FindSideTaskByPlanId(GameTask(nullptr, 7)), seventh);
    EXPECT_EQ(own->FindSideTaskByPlanId(GameTask(nullptr, 9)), nullptr);
    EXPECT_EQ(enemy->FindSideTaskByPlanId(GameTask(nullptr, 5)), nullptr) << "another side's tasks are not its";
}

// The first two conditions share an objective and the third has none. A condition is not reported
// as a match for itself, so asking with the first yields only the second.
TEST_F(ScenSideFindersTest, ConditionsSharingAnObjectiveAreCollectedAndExitsSummed)
{
    auto* task = new ScenTask();
    fixture.database->AddObject(task);
    std::vector<ScenVictoryCondition*> conditions;
    for (int i = 0; i < 3; ++i) {
        auto* condition = new ScenVictoryCondition();
        fixture.database->AddObject(condition);
        if (i != 2)
            condition->GetObjective() = task;
        own->AddVictoryCondition(condition);
        conditions.push_back(condition);
    }
    std::vector<ScenVictoryCondition*> found;
    EXPECT_TRUE(own->CollectMatchingVictoryConditions(conditions[0], found));
    EXPECT_EQ(found, std::vector<ScenVictoryCondition*>{conditions[1]});
    EXPECT_FALSE(own->CollectMatchingVictoryConditions(conditions[2], found)) << "no objective matches nothing";
    EXPECT_TRUE(own->CollectVictoryConditionsFor(task, found));
    // The failed search left the one earlier entry in place and this one added both conditions of
    // the task, the second of them again: 1 + 2 = 3. Unlike the unit collectors, these do not
    // clear the list they are given.
    EXPECT_EQ(found.size(), 3U) << "appended";
    EXPECT_EQ(own->SumExitedUnits(), 0);
}
} // namespace

namespace
{
// The battery stands exactly 1000 m from the point, at the edge of its fire, so moving the point
// one metre further away is enough to lose it. Range alone is not sufficient: deployment and rout
// status must also let the guns fire.
TEST_F(ScenSideFindersTest, AFlakUnitDefendsThePointsItsAntiAircraftFireReaches)
{
    EstabSampleBuilder builder(estabDatabase);
    builder.Build();
    EstabWeapon* gun = builder.AddWeapon("Test Flak Gun", kEstabWeaponGun, kEstabFireAntiAircraft, 4, 800, true);
    // Fire up to the 1000 m band, none from the 1500 m band on.
    EstabSampleBuilder::SetFireTable(*gun, kEstabTableAntiAircraft, nullptr, 0, CPodFloat(20), 0, 0,
                                     {{100, 1.0}, {1000, 1.0}, {1200, 0.0}});
    // The table is changed in a local copy, so the shell weight reaches the gun only when the copy
    // is set back.
    EstabFireTable table = gun->GetTable(kEstabTableAntiAircraft);
    table.SetShellWeight(CPodFloat(4));
    gun->SetTable(kEstabTableAntiAircraft, table);
    EstabForce* flak = builder.AddForce("Test Flak Battery", kEstabArmArtillery, 213, kEstabSizeCompany,
                                        kEstabRoleSupport, 0, 0, 60, kEstabMoveWheeled, CPodFloat(30), CPodFloat(20));
    flak->SetEquipmentCount(gun, 4);
    // Firepower is computed last, once the gun has its finished table and the battery its four
    // guns.
    flak->ComputeFirepower();

    const Point point = Centre(2, 2);
    ScenRealForce* battery = AddUnit(own, Point(point.x + 1000, point.y), 60);
    battery->SetEstab(flak);
    // A halted battery still counts, as the first search shows; the retreating case below does
    // not.
    battery->SetRoutStatus(kScenRoutHalted);
    battery->SetDeployment(kScenDeploymentDeployed);
    ScenRealForce* riflemen = AddUnit(own, point, 100);
    riflemen->SetEstab(builder.GetInfantryBattalion());

    std::vector<ScenRealForce*> list{riflemen};
    EXPECT_TRUE(own->CollectFlakUnitsNear(list, point));
    EXPECT_EQ(list, std::vector<ScenRealForce*>{battery}) << "the list is cleared first";
    EXPECT_FALSE(own->CollectFlakUnitsNear(list, Point(point.x - 1, point.y))) << "1001 m away";
    struct Case
    {
        const char* name;
        std::int32_t deployment;
        std::int32_t routStatus;
        bool found;
    } const cases[] = {
        {"taking cover: its guns must deploy", kScenDeploymentTakingCover, kScenRoutNormal, false},
        {"dug in", kScenDeploymentDugIn, kScenRoutNormal, true},
        {"retreating", kScenDeploymentDeployed, kScenRoutRetreating, false},
    };
    // Both states are set anew for each case, so no case inherits anything from the one before.
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        battery->SetDeployment(row.deployment);
        battery->SetRoutStatus(row.routStatus);
        EXPECT_EQ(own->CollectFlakUnitsNear(list, point), row.found);
    }
}
} // namespace

// Entry points of the side, each receiving supply on the first day when its
// priority for that day is above 0.
class ScenSideEntryPointFindersTest : public ScenSideTestWorld
{
protected:
    // With the defaults this makes a ground point that is open on day 1; a priority of 0 closes
    // it. The point and its daily record are linked both ways, and the record must carry the day
    // being played to count.
    ScenSupplyEntryPoint* AddEntryPoint(const Point& location, std::int32_t priority = 1,
                                        std::int32_t arrivalType = ScenSupplyEntryPoint::kGround)
    {
        auto* point = new ScenSupplyEntryPoint();
        fixture.database->AddObject(point);
        point->SetLocation(location);
        point->SetArrivalType(arrivalType);
        auto* record = new ScenDailySEPPriority();
        fixture.database->AddObject(record);
        record->SetEntryPoint(point);
        record->SetDay(1);
        record->SetPriority(priority);
        point->AddDailyPriority(record);
        own->AddEntryPoint(point);
        return point;
    }
};

// The candidates are laid out so that the nearer ones each fail for one reason: at 100 m closed,
// at 150 m not a ground point. Two valid points tie at 400 m, and the earlier one wins until the
// ground around it turns.
TEST_F(ScenSideEntryPointFindersTest, TheNearestOwnHeldEntryPointIsAnOpenGroundPointOnGroundTheSideHolds)
{
    SetMinute(10);
    const Point from = Centre(10, 6);
    AddEntryPoint(Point(from.x + 100, from.y), 0);                                  // closed today
    AddEntryPoint(Point(from.x - 150, from.y), 1, ScenSupplyEntryPoint::kGround + 1); // not a ground point
    ScenSupplyEntryPoint* first = AddEntryPoint(Point(from.x, from.y + 400));
    AddEntryPoint(Point(from.x, from.y - 400)); // as near, later in the list
    EXPECT_EQ(own->FindNearestOwnHeldEntryPoint(from), first);
    EXPECT_EQ(own->FindNearestActiveEntryPoint(from)->GetLocation(), Point(from.x - 150, from.y))
        << "any open point will do for the nearest active one";

    // Enemy ground all round the nearest open ground point takes it out.
    Draw(own, 5, 5, std::vector<std::string>(7, "2222222222"));
    EXPECT_EQ(own->GetDominantControlAround(first->GetLocation(), 500), ScenSide::kControlEnemyNow);
    EXPECT_EQ(own->FindNearestOwnHeldEntryPoint(from)->GetLocation(), Point(from.x, from.y - 400));
}

// The match is by cell, not by distance: the point at (350, 450) answers for 300 to 399 across and
// 400 to 499 down.
TEST_F(ScenSideEntryPointFindersTest, AnEntryPointHoldsThePointsOfItsOwnCellOnlyWhileItIsOpen)
{
    SetMinute(10);
    ScenSupplyEntryPoint* open = AddEntryPoint(Point(350, 450));
    AddEntryPoint(Point(1250, 450), 0);
    EXPECT_EQ(own->FindEntryPointAt(Point(300, 400)), open);
    EXPECT_EQ(own->FindEntryPointAt(Point(399, 499)), open);
    EXPECT_EQ(own->FindEntryPointAt(Point(400, 450)), nullptr) << "the next cell";
    EXPECT_EQ(own->FindEntryPointAt(Point(1250, 450)), nullptr) << "closed today";
    EXPECT_EQ(own->FindEntryPointAt(FPNullPoint), nullptr);
}

// Counting stops at the first foreign record, so own, own, enemy, own gives 2 although three are
// the side's. Own records that come after another side's are therefore not counted.
TEST_F(ScenSideEntryPointFindersTest, TheSidesDailySupplyRecordsAreCountedUpToTheFirstThatIsNotItsOwn)
{
    const auto AddRecord = [this](ScenSide* owner) {
        auto* record = new ScenDailySupplyPriority();
        fixture.database->AddObject(record);
        record->SetSide(owner);
        own->GetDailySupplyPriorities().emplace_back(record);
        return record;
    };
    EXPECT_EQ(own->CountOwnDailySupplyPriorities(), 0);
    AddRecord(own);
    AddRecord(own);
    AddRecord(enemy);
    AddRecord(own);
    EXPECT_EQ(own->CountOwnDailySupplyPriorities(), 2);
}
