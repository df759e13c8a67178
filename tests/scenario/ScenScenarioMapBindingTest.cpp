// Binding a scenario to a map file it was not bound to before: everything
// placed on the map moves onto a cell it can enter, mission plans find their
// crossing again, and each side's control grid is sized and seeded.

#include "scenario/ScenTestSupport.h"

#include "events/CoverageOffsetTable.h"
#include "forces/ScenForceTypes.h"
#include "forces/ScenRealForce.h"
#include "intel/MapReachableSearch.h"
#include "intel/RouteTestSupport.h"
#include "intel/ScenIntelEnemyForce.h"
#include "map/MapVersions.h"
#include "plandoctrine/ScenStrikeRequest.h"
#include "planning/ScenMissionPlan.h"
#include "scenario/ScenCrossingPoint.h"
#include "scenario/ScenSide.h"
#include "supply/ScenSupplyEntryPoint.h"
#include "tasks/ScenTask.h"
#include "tasks/TaskEnumerations.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <queue>
#include <string>
#include <tuple>
#include <vector>

namespace
{
using Point = FPPoint<std::int32_t>;

constexpr std::int32_t kMajorRiver = 10;
constexpr std::int32_t kWoods = 13;
constexpr std::int32_t kRiverColumn = 10;
// Foot can enter it, wheels cannot.
constexpr std::int32_t kWoodsColumn = 3;
constexpr std::int32_t kWoodsRow = 3;

// 20 x 12 cells of 100 m: a river no one can enter down column 10, and one
// cell of woods that only foot can enter.
class ScenMapBindingTest : public ::testing::Test
{
protected:
    ScenMapBindingTest()
    {
        terrain.SetEffect(kMajorRiver, 0, 0);
        terrain.SetEffect(kWoods, CPodFloat(0.5), 0);
        for (std::int32_t row = 0; row < 12; ++row)
            terrain.Put(kRiverColumn, row, kMajorRiver);
        terrain.Put(kWoodsColumn, kWoodsRow, kWoods);
    }
    ~ScenMapBindingTest() override { fixture.scenario->SetMap(nullptr); }

    ScenSide* AddSide()
    {
        auto* side = new ScenSide();
        fixture.database->AddObject(side);
        fixture.scenario->AddSide(side);
        return side;
    }

    // A unit placed before the map is bound: nothing moves it yet.
    ScenRealForce* AddUnit(ScenSide* side, std::int32_t status, const Point& location)
    {
        auto* unit = new ScenRealForce();
        fixture.database->AddObject(unit);
        unit->SetSide(side);
        unit->SetStatus(status);
        unit->SetLocation(location);
        side->AddForce(unit);
        return unit;
    }

    template <class T>
    T* Add()
    {
        auto* object = new T();
        fixture.database->AddObject(object);
        return object;
    }

    // Saving the map file gives it a new save stamp, as an edited map has.
    void SaveMapFile()
    {
        ASSERT_TRUE(terrain.database.Create(mapFile.GetPath(), MapVersions::kMapVersionCurrent, kScenTestNodeDataSize));
        ASSERT_TRUE(terrain.database.Save());
    }

    RouteMap terrain{20, 12};
    ScenTestFile mapFile{".tvp"};
    ScenTestScenario fixture;
};

TEST_F(ScenMapBindingTest, EverythingPlacedMovesOntoACellItsMovementCanEnter)
{
    ScenSide* side = AddSide();
    ScenRealForce* inRiver = AddUnit(side, kScenForceOnMap, CellCentre(kRiverColumn, 5));
    // Every unit with a place moves, on the map or not.
    ScenRealForce* waiting = AddUnit(side, kScenForceInactive, CellCentre(kRiverColumn, 8));
    ScenRealForce* inWoods = AddUnit(side, kScenForceOnMap, CellCentre(kWoodsColumn, kWoodsRow));
    ScenRealForce* unplaced = AddUnit(side, kScenForceInactive, Point());
    auto* picture = Add<ScenIntelEnemyForce>();
    picture->SetLocation(CellCentre(kRiverColumn, 5));
    auto* task = Add<ScenTask>();
    CPodVector<Point> waypoints;
    waypoints.push_back(CellCentre(kRiverColumn, 3));
    waypoints.push_back(Point());
    waypoints.push_back(CellCentre(kWoodsColumn, kWoodsRow));
    waypoints.push_back(CellCentre(kRiverColumn, 7));
    task->SetWaypoints(waypoints);
    auto* byRoad = Add<ScenSupplyEntryPoint>();
    byRoad->SetLocation(CellCentre(kWoodsColumn, kWoodsRow));
    auto* byAir = Add<ScenSupplyEntryPoint>();
    byAir->SetArrivalType(ScenSupplyEntryPoint::kAirDrop);
    byAir->SetLocation(CellCentre(kWoodsColumn, kWoodsRow));
    auto* unplacedEntry = Add<ScenSupplyEntryPoint>();
    auto* strike = Add<ScenStrikeRequest>();
    strike->SetTarget(CellCentre(kRiverColumn, 5));
    auto* unaimed = Add<ScenStrikeRequest>();

    fixture.scenario->SetMap(terrain.map);

    // The first enterable cell of the ring walk around (10, 5): the top row's first.
    EXPECT_EQ(inRiver->GetLocation(), CellCentre(9, 4));
    EXPECT_EQ(waiting->GetLocation(), CellCentre(9, 7));
    EXPECT_EQ(inWoods->GetLocation(), CellCentre(kWoodsColumn, kWoodsRow));
    EXPECT_EQ(unplaced->GetLocation(), Point());
    EXPECT_EQ(picture->GetLocation(), CellCentre(9, 4));
    // A task without a force moves on foot: the woods waypoint stays; the
    // null point marks a place not set and stays too.
    ASSERT_EQ(task->GetWaypoints().GetSize(), 4);
    EXPECT_EQ(task->GetWaypoints()[0], CellCentre(9, 2));
    EXPECT_EQ(task->GetWaypoints()[1], Point());
    EXPECT_EQ(task->GetWaypoints()[2], CellCentre(kWoodsColumn, kWoodsRow));
    EXPECT_EQ(task->GetWaypoints()[3], CellCentre(9, 6));
    // Supply by road needs a cell wheels can enter; supply by air a cell a man can stand on.
    Point wheeled = CellCentre(kWoodsColumn, kWoodsRow);
    SnapToPassableCell(*ScenScenario::GetTerrainTable(), wheeled, kEstabMoveWheeled, 0);
    ASSERT_NE(wheeled, CellCentre(kWoodsColumn, kWoodsRow));
    EXPECT_EQ(byRoad->GetLocation(), wheeled);
    EXPECT_EQ(byAir->GetLocation(), CellCentre(kWoodsColumn, kWoodsRow));
    EXPECT_EQ(unplacedEntry->GetLocation(), Point());
    EXPECT_EQ(strike->GetTarget(), CellCentre(9, 4));
    EXPECT_EQ(unaimed->GetTarget(), Point());
}

TEST_F(ScenMapBindingTest, TheSameMapFileMovesNothingAgainAndAMapFileSavedSinceDoes)
{
    ScenSide* side = AddSide();
    fixture.scenario->SetMap(terrain.map);
    // A unit off the map is placed as it stands, even in the river.
    ScenRealForce* waiting = AddUnit(side, kScenForceInactive, CellCentre(kRiverColumn, 5));
    const std::int32_t stamp = fixture.scenario->GetMapStamp();

    fixture.scenario->SetMap(terrain.map);
    EXPECT_EQ(waiting->GetLocation(), CellCentre(kRiverColumn, 5));
    EXPECT_EQ(fixture.scenario->GetMapStamp(), stamp);

    SaveMapFile();
    ASSERT_NE(terrain.database.GetStamp(), stamp);
    fixture.scenario->SetMap(terrain.map);
    EXPECT_EQ(waiting->GetLocation(), CellCentre(9, 4));
    EXPECT_EQ(fixture.scenario->GetMapStamp(), terrain.database.GetStamp());
}

TEST_F(ScenMapBindingTest, BindingBuildsTheCoverageOffsetsForTheMapsCellSize)
{
    CoverageOffsetTable::Get().Build(250, CoverageOffsetTable::kBindRadius);
    fixture.scenario->SetMap(terrain.map);
    EXPECT_EQ(CoverageOffsetTable::Get().GetCellStep(), 100);
    ASSERT_FALSE(CoverageOffsetTable::Get().GetEntries().empty());
    EXPECT_EQ(CoverageOffsetTable::Get().GetEntries().back().distance, CoverageOffsetTable::kBindRadius);
}

// Own forces west of the river, the enemy east of it.
class ScenControlGridSeedTest : public ScenMapBindingTest
{
protected:
    ScenControlGridSeedTest()
    {
        own = AddSide();
        enemy = AddSide();
        own->SetEnemySide(enemy);
        enemy->SetEnemySide(own);
    }

    // The grid as rows of text, one character per cell.
    static std::vector<std::string> Rows(const ScenSide& side)
    {
        std::vector<std::string> rows;
        for (std::int32_t row = 0; row < side.GetControlGridHeight(); ++row) {
            std::string text;
            for (std::int32_t column = 0; column < side.GetControlGridWidth(); ++column)
                text += static_cast<char>(
                    '0' + side.GetControlGrid()[static_cast<std::size_t>(column + row * side.GetControlGridWidth())]);
            rows.push_back(text);
        }
        return rows;
    }

    ScenSide* own = nullptr;
    ScenSide* enemy = nullptr;
};

TEST_F(ScenControlGridSeedTest, EachCellGoesToTheSideWhoseForcesReachItFirst)
{
    // The own unit stands next to the river: the river cells beside it are
    // claimed, though the fill cannot go on through them.
    AddUnit(own, kScenForceOnMap, CellCentre(9, 5));
    AddUnit(enemy, kScenForceOnMap, CellCentre(17, 5));
    // A unit off the map claims nothing.
    AddUnit(enemy, kScenForceInactive, CellCentre(2, 2));
    fixture.scenario->SetMap(terrain.map);

    ASSERT_EQ(own->GetControlGridWidth(), 20);
    ASSERT_EQ(own->GetControlGridHeight(), 12);
    // Nobody reaches the rest of the river: it counts as the enemy's area.
    const std::string west = "11111111113333333333";
    const std::string westAtTheUnit = "11111111111333333333";
    std::vector<std::string> expected(12, west);
    for (std::int32_t row = 4; row <= 6; ++row)
        expected[static_cast<std::size_t>(row)] = westAtTheUnit;
    EXPECT_EQ(Rows(*own), expected);
    std::vector<std::string> seenFromTheEast(12, "33333333333111111111");
    EXPECT_EQ(Rows(*enemy), seenFromTheEast);
}

TEST_F(ScenControlGridSeedTest, ASideAloneHoldsWhatItCanReachAndAGridOfTheSameSizeKeepsItsValues)
{
    AddUnit(own, kScenForceOnMap, CellCentre(2, 2));
    fixture.scenario->SetMap(terrain.map);
    EXPECT_EQ(Rows(*own), std::vector<std::string>(12, "11111111113333333333"));
    // With no own forces at all, everything is the enemy's area.
    EXPECT_EQ(Rows(*enemy), std::vector<std::string>(12, "33333333333333333333"));

    own->SizeControlGrid(*terrain.map);
    EXPECT_EQ(Rows(*own), std::vector<std::string>(12, "11111111113333333333"));
}

TEST_F(ScenControlGridSeedTest, ACellWhereBothSidesStandIsNobodysOwnAreaNorIsWhatIsReachedFromIt)
{
    // However many own units join the enemy there, the cell stays shared,
    // and shared ground counts against the side whose grid it is.
    AddUnit(enemy, kScenForceOnMap, CellCentre(2, 2));
    AddUnit(own, kScenForceOnMap, CellCentre(2, 2));
    AddUnit(own, kScenForceOnMap, CellCentre(2, 2));
    fixture.scenario->SetMap(terrain.map);
    EXPECT_EQ(Rows(*own), std::vector<std::string>(12, "33333333333333333333"));
    EXPECT_EQ(Rows(*enemy), std::vector<std::string>(12, "33333333333333333333"));
}

TEST_F(ScenControlGridSeedTest, AUnitOffTheTerrainGridClaimsNothing)
{
    AddUnit(own, kScenForceOnMap, CellCentre(2, 2));
    fixture.scenario->SetMap(terrain.map);
    // Placed off the map (a damaged file) without being moved onto it.
    for (const Point& location : {Point(99999, 500), Point(-50, 500), Point(500, -50)}) {
        ScenRealForce* stray = AddUnit(enemy, kScenForceInactive, location);
        stray->SetStatus(kScenForceOnMap);
        ASSERT_EQ(stray->GetLocation(), location);
    }
    own->SeedControlGrid();
    EXPECT_EQ(Rows(*own), std::vector<std::string>(12, "11111111113333333333"));
}

// Ground of several speeds, to check the seeded grid against a plain fill of
// the same rule: the cells next to a unit go to its side, and from there every
// cell to the side that reaches it cheapest (a step costs 101 less the speed
// of the cell it enters), at equal cost to the one that got there first.
class ScenControlGridFillTest : public ScenControlGridSeedTest
{
protected:
    static constexpr std::int32_t kTown = 18;
    static constexpr std::int32_t kStream = 56;

    // Lays woods (50), town and a stream (30) over the west and the east,
    // puts the units down (two of them, in the south-west, on open ground
    // with a column between them as near to both) and binds the map.
    void Bind(CPodFloat townSpeed)
    {
        terrain.SetEffect(kTown, townSpeed, townSpeed);
        terrain.SetEffect(kStream, CPodFloat(0.3), CPodFloat(0.3));
        for (std::int32_t row = 0; row < 12; ++row) {
            terrain.Put(4, row, row % 3 == 0 ? kStream : kWoods);
            terrain.Put(14, row, row % 4 == 1 ? kStream : kTown);
            if (row % 2 == 0)
                terrain.Put(6, row, kTown);
        }
        for (std::int32_t column = 11; column < 20; ++column)
            terrain.Put(column, 6, column % 2 == 0 ? kWoods : kTown);
        for (const Point& cell : {Point(1, 1), Point(7, 10), Point(12, 2), Point(0, 9)})
            AddUnit(own, kScenForceOnMap, CellCentre(cell.x, cell.y));
        for (const Point& cell : {Point(18, 10), Point(8, 3), Point(15, 0), Point(2, 9)})
            AddUnit(enemy, kScenForceOnMap, CellCentre(cell.x, cell.y));
        fixture.scenario->SetMap(terrain.map);
    }

    // The plain fill over the bound foot table: a priority queue of
    // (cost, order pushed), the own side's units at 1, the enemy's at 2.
    std::vector<std::uint8_t> PlainFill()
    {
        const CPtr<const MapMovementTable> table = terrain.Table().GetMovementTable(1, 0);
        EXPECT_NE(table.Get(), nullptr);
        std::vector<std::uint8_t> owners(20 * 12, 0);
        for (const Point& cell : {Point(1, 1), Point(7, 10), Point(12, 2), Point(0, 9)})
            owners[static_cast<std::size_t>(cell.y * 20 + cell.x)] = 1;
        for (const Point& cell : {Point(18, 10), Point(8, 3), Point(15, 0), Point(2, 9)})
            owners[static_cast<std::size_t>(cell.y * 20 + cell.x)] = 2;
        using Entry = std::tuple<std::int64_t, std::int64_t, std::int32_t, std::uint8_t>;
        std::priority_queue<Entry, std::vector<Entry>, std::greater<>> queue;
        std::int64_t pushed = 0;
        const auto push = [&](std::int32_t cell, std::uint8_t owner, std::int64_t cost, bool step) {
            for (std::int32_t dy = -1; dy <= 1; ++dy)
                for (std::int32_t dx = -1; dx <= 1; ++dx) {
                    const std::int32_t x = cell % 20 + dx;
                    const std::int32_t y = cell / 20 + dy;
                    if ((dx == 0 && dy == 0) || x < 0 || y < 0 || x >= 20 || y >= 12 || owners[y * 20 + x] != 0)
                        continue;
                    const std::int64_t speed = table->GetValue(x, y);
                    if (step && speed == 0)
                        continue;
                    queue.emplace(step ? cost - speed + 101 : cost, pushed++, y * 20 + x, owner);
                }
        };
        for (std::int32_t cell = 0; cell < 20 * 12; ++cell)
            if (owners[static_cast<std::size_t>(cell)] != 0)
                push(cell, owners[static_cast<std::size_t>(cell)], 0, false);
        while (!queue.empty()) {
            const auto [cost, order, cell, owner] = queue.top();
            queue.pop();
            if (owners[static_cast<std::size_t>(cell)] != 0)
                continue;
            owners[static_cast<std::size_t>(cell)] = owner;
            if (table->GetValue(cell % 20, cell / 20) != 0)
                push(cell, owner, cost, true);
        }
        return owners;
    }

    // What a side's grid shows of the fill: its own cells 1, the rest 3.
    static std::vector<std::string> Seen(const std::vector<std::uint8_t>& owners, std::uint8_t side)
    {
        std::vector<std::string> rows(12, std::string(20, '3'));
        for (std::int32_t cell = 0; cell < 20 * 12; ++cell)
            if (owners[static_cast<std::size_t>(cell)] == side)
                rows[static_cast<std::size_t>(cell / 20)][static_cast<std::size_t>(cell % 20)] = '1';
        return rows;
    }

    void ExpectThePlainFill()
    {
        const std::vector<std::uint8_t> owners = PlainFill();
        EXPECT_EQ(Rows(*own), Seen(owners, 1));
        EXPECT_EQ(Rows(*enemy), Seen(owners, 2));
        // Both sides hold ground: the fill did reach across the map.
        EXPECT_NE(Seen(owners, 1), std::vector<std::string>(12, std::string(20, '3')));
        EXPECT_NE(Seen(owners, 2), std::vector<std::string>(12, std::string(20, '3')));
    }
};

TEST_F(ScenControlGridFillTest, GroundOfSeveralSpeedsIsSharedAsThePlainFillSharesIt)
{
    Bind(CPodFloat(0.8));
    ExpectThePlainFill();
}

TEST_F(ScenControlGridFillTest, GroundFasterThanTheStepsBaseIsSharedAsThePlainFillSharesIt)
{
    // A town of speed 150: a step into it lowers the cost.
    Bind(CPodFloat(1.5));
    ExpectThePlainFill();
}

TEST(ScenControlGridSizeTest, TheGridCoversTheMapInWholeCells)
{
    struct Case
    {
        std::int32_t width;
        std::int32_t height;
        std::int32_t columns;
        std::int32_t rows;
    } const cases[] = {{8160, 100, 82, 1}, {8100, 8101, 81, 82}, {1, 99, 1, 1}, {0, 500, 0, 5}, {-300, 200, 0, 2}};
    SetTerrainCellSize(100);
    for (const Case& row : cases) {
        SCOPED_TRACE(std::to_string(row.width) + " x " + std::to_string(row.height));
        RouteMap terrain(1, 1);
        terrain.map->SetSize({row.width, row.height});
        ScenSide side;
        side.SizeControlGrid(*terrain.map);
        EXPECT_EQ(side.GetControlGridWidth(), row.columns);
        EXPECT_EQ(side.GetControlGridHeight(), row.rows);
        ASSERT_EQ(side.GetControlGrid().GetSize(), row.columns * row.rows);
        for (const unsigned char cell : side.GetControlGrid())
            EXPECT_EQ(cell, 1);
    }
}

TEST_F(ScenControlGridSeedTest, AMapOfAnotherSizeStartsTheGridOverAsOwnArea)
{
    AddUnit(own, kScenForceOnMap, CellCentre(2, 2));
    fixture.scenario->SetMap(terrain.map);
    ASSERT_EQ(Rows(*own)[0][15], '3');
    terrain.map->SetSize({2100, 1200});
    own->SizeControlGrid(*terrain.map);
    EXPECT_EQ(own->GetControlGridWidth(), 21);
    EXPECT_EQ(Rows(*own), std::vector<std::string>(12, std::string(21, '1')));
}

// The fixture map's crossing lines, and mission plans tied to crossings.
class ScenMissionPlanCrossingTest : public ::testing::Test
{
protected:
    ScenMissionPlan* AddPlan(std::int32_t taskType, const Point& location, bool seizeBridges = false)
    {
        auto* task = new ScenTask();
        fixture.database->AddObject(task);
        task->SetType(taskType);
        task->SetSeizeBridgesFlag(seizeBridges);
        CPodVector<Point> waypoints;
        waypoints.push_back(location);
        task->SetWaypoints(waypoints);
        auto* plan = new ScenMissionPlan();
        fixture.database->AddObject(plan);
        plan->SetObjectiveTask(task);
        return plan;
    }

    ~ScenMissionPlanCrossingTest() override { fixture.scenario->SetMap(nullptr); }

    ScenTestMap map;
    ScenTestScenario fixture;
};

TEST_F(ScenMissionPlanCrossingTest, EveryPlanFindsItsCrossingAgainWhenTheMapFileChanged)
{
    // Near the heavy bridge (layer 46, x 1460).
    const Point nearHeavyBridge(1455, 2250);
    struct Case
    {
        const char* name;
        std::int32_t type;
        bool seizeBridges;
        bool tied;
    } const cases[] = {
        {"deny crossing", TaskType::kDenyCrossing, false, true},
        {"secure crossing", TaskType::kSecureCrossing, false, true},
        {"construct bridge", TaskType::kConstructBridge, false, true},
        {"attack to seize the bridges", TaskType::kAttack, true, true},
        {"probe to seize the bridges", TaskType::kProbe, true, true},
        {"plain attack", TaskType::kAttack, false, false},
        {"move", TaskType::kMove, true, false},
        // A hold needs a static plan subject; this plan has none.
        {"hold without a subject", TaskType::kHold, false, false},
    };
    std::vector<ScenMissionPlan*> plans;
    for (const Case& row : cases)
        plans.push_back(AddPlan(row.type, nearHeavyBridge, row.seizeBridges));
    fixture.scenario->SetMap(map.map);
    ScenCrossingPoint* heavy = fixture.scenario->FindNearestCrossingPoint(nearHeavyBridge);
    ASSERT_NE(heavy, nullptr);
    ASSERT_EQ(heavy->GetCrossingClass(), ScenCrossingPoint::kHeavyRoadBridge);
    for (std::size_t i = 0; i < plans.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        EXPECT_EQ(plans[i]->GetCrossingPoint(), cases[i].tied ? heavy : nullptr);
    }
}

TEST_F(ScenMissionPlanCrossingTest, APlanDropsACrossingThatIsGoneAndPrefersItsTasksOwn)
{
    ScenMissionPlan* plan = AddPlan(TaskType::kDenyCrossing, {1455, 2250});
    ScenMissionPlan* ownCrossing = AddPlan(TaskType::kDenyCrossing, {1455, 2250});
    fixture.scenario->SetMap(map.map);
    ScenCrossingPoint* heavy = plan->GetCrossingPoint();
    ASSERT_NE(heavy, nullptr);
    const std::int32_t heavyID = heavy->GetObjectID();
    ScenCrossingPoint* ferry = fixture.scenario->FindNearestCrossingPoint({1490, 2200});
    ASSERT_NE(ferry, heavy);
    ownCrossing->GetObjectiveTask()->SetCrossingPoint(ferry);

    // The heavy bridge's line is gone from the map: binding to the map saved
    // since deletes its crossing and makes a new one for the line's place.
    heavy->SetMapLine(nullptr);
    ScenTestFile mapFile(".tvp");
    ASSERT_TRUE(map.database.Create(mapFile.GetPath(), MapVersions::kMapVersionCurrent, kScenTestNodeDataSize));
    ASSERT_TRUE(map.database.Save());
    fixture.scenario->BindToMap(map.database);

    ScenCrossingPoint* renewed = plan->GetCrossingPoint();
    ASSERT_NE(renewed, nullptr);
    EXPECT_NE(renewed->GetObjectID(), heavyID);
    EXPECT_EQ(renewed->GetCrossingClass(), ScenCrossingPoint::kHeavyRoadBridge);
    EXPECT_EQ(renewed, fixture.scenario->FindNearestCrossingPoint({1455, 2250}));
    EXPECT_EQ(ownCrossing->GetCrossingPoint(), ferry);
}
} // namespace
