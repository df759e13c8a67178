// A crossing blown or raised a class in a small world of two sides: the
// reports, the class, the response a minute later with its blast, the
// retasking of the sides' tasks, and the conversion at the start of secure
// crossing tasks whose crossing must first be bridged.

#include "scenario/ScenSideTestWorld.h"

#include "events/ScenReport.h"
#include "events/ScenRespondToBlownCrossingEvent.h"
#include "events/ScenRespondToUpgradedCrossingEvent.h"
#include "forcegroups/ScenForceGroup.h"
#include "intel/FPRouteOutput.h"
#include "map/MapContainer.h"
#include "map/MapLine.h"
#include "map/MapTerrainTable.h"
#include "map/TerrainCell.h"
#include "events/ScenCrossingEvent.h"
#include "planning/ScenMissionPlan.h"
#include "planning/ScenOpPlan.h"
#include "pod/CPodObjectIterator.h"
#include "pod/CPtr.h"
#include "scenario/ScenCommand.h"
#include "scenario/ScenCrossingPoint.h"
#include "scenario/ScenHumanPlayer.h"
#include "scenario/ScenPlayerPlan.h"
#include "tasks/ScenTask.h"
#include "tasks/TaskEnumerations.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Sets the crossings, tasks, forces and players of a scene up directly in the test world. Each
// test then calls the step under examination itself and moves the clock by hand, so no run loop
// stands between a cause and the state that is checked after it.
class ScenCrossingPointResponseTest : public ScenSideTestWorld
{
protected:
    // A crossing on a north-south line from the middle of the cell to the
    // middle of the cell three rows further, covering the four cells.
    ScenCrossingPoint* AddCrossing(std::int32_t layerCode, std::int32_t column, std::int32_t row)
    {
        // A fatal gtest assertion cannot stand in a function that returns a value, so a missing
        // layer is recorded here as a plain failure. The null check further down then keeps the
        // helper from using the missing layer.
        auto* layer = dynamic_cast<MapContainer*>(terrain.map->GetLayerByCode(layerCode));
        EXPECT_NE(layer, nullptr) << layerCode;
        auto* line = new MapLine;
        // For column 10 and row 4 the points are (1050, 450) and (1050, 750). The line is 300 m
        // long and its middle, which the crossing gives as its location, is (1050, 600).
        line->AddPoint({column * 100 + 50, row * 100 + 50});
        line->AddPoint({column * 100 + 50, row * 100 + 350});
        // The cells are entered one by one because the two end points lie in the first and last of
        // them alone. For row 4 they are rows 4 to 7, the same cells whose layers the blow test
        // reads afterwards.
        for (std::int32_t covered = row; covered <= row + 3; ++covered)
            line->GetCoveredCells().emplace_back(column, covered);
        terrain.database.AddObject(line);
        if (layer != nullptr)
            layer->AddChild(line);
        auto* crossing = new ScenCrossingPoint();
        fixture.database->AddObject(crossing);
        crossing->SetMapLine(line);
        // The class is taken from the layer the line was put into, so the two agree from the
        // start: code 47 gives class 3, a medium road bridge.
        crossing->SetCrossingClass(ScenCrossingPoint::GetClassOfLayerCode(layerCode));
        return crossing;
    }

    // The planner value of 3 is a marker: a task that the code under test has retasked shows 10
    // instead, and one it left alone still shows 3. No crossing is set on the task here, so a test
    // that needs the link sets it on the returned task.
    ScenTask* AddTask(ScenSide* side, std::int32_t type, const Point& location, std::int32_t status)
    {
        auto* task = new ScenTask();
        fixture.database->AddObject(task);
        task->SetType(type);
        CPodVector<Point> waypoints;
        waypoints.push_back(location);
        task->SetWaypoints(waypoints);
        task->SetStatus(status);
        task->SetPlannerValue(3);
        side->AddSideTask(task);
        return task;
    }

    // A unit that heads the side's tree and its on-map group.
    ScenRealForce* StandOnMap(ScenSide* side, const Point& place)
    {
        // The one unit serves both as the head of the side's tree and as the root of its on-map
        // group. It has to be in place before PlayedByHuman, which reaches the command through the
        // side's top force.
        ScenRealForce* top = AddUnit(side, place, 100, 20, 20);
        side->SetTopForce(top);
        auto* group = new ScenForceGroup();
        fixture.database->AddObject(group);
        group->SetRootForce(top);
        side->SetOnMapForceGroup(group);
        return top;
    }

    // The side must already have a top force, since the command is hung on it without a null
    // check. Player and top force share that command, which is what ties the player to the side
    // whose reports the tests read.
    ScenHumanPlayer* PlayedByHuman(ScenSide* side)
    {
        auto* command = new ScenCommand();
        fixture.database->AddObject(command);
        side->GetTopForce()->SetCommand(command);
        auto* player = new ScenHumanPlayer();
        fixture.database->AddObject(player);
        player->SetName("Player");
        player->SetCommand(command);
        player->SetStaffSupport(ScenHumanPlayer::kNoStaffSupport);
        return player;
    }

    // Collects the pointers before anything is done with them, so that a test can execute an
    // event, and thereby change the database, without an iterator still walking over it.
    template <class Event>
    std::vector<Event*> EventsOf()
    {
        std::vector<Event*> events;
        for (CPodObjectIterator<Event> it(fixture.database.get()); !it.AtEnd(); it.Next())
            events.push_back(it.Current());
        return events;
    }

    // Joins category and text into one string, so that a single comparison checks both: a report
    // of category 1 starts with "1 ". Empty report slots are skipped, so the result may be shorter
    // than the report count.
    static std::vector<std::string> Texts(const ScenHumanPlayer& player)
    {
        std::vector<std::string> texts;
        for (std::int32_t i = 0; i < player.GetReports().GetCount(); ++i)
            if (const ScenReport* report = player.GetReports().GetReport(i))
                texts.push_back(std::to_string(report->GetCategory()) + " " + report->GetText());
        return texts;
    }
};
} // namespace

// Conversion needs three things at once: the rebuild mark, the secure crossing type, and a
// crossing of class 0 or 1. A ferry counts as unbridged just as a bare site does. A converted task
// also gets planner value 10 and the current time as its stamp.
TEST_F(ScenCrossingPointResponseTest, MarkedSecureCrossingTasksAtAnUnbridgedCrossingBecomeBridgeTasks)
{
    // The codes are listed in class order, so that the index into crossings is the class: 50 is
    // class 0 and 53 is class 5. The columns 1, 4, 7 up to 16 keep the crossings 300 m apart, so a
    // task placed on one has that one as its nearest.
    const std::int32_t codes[] = {50, 49, 48, 47, 46, 53};
    std::vector<ScenCrossingPoint*> crossings;
    for (std::int32_t i = 0; i < 6; ++i)
        crossings.push_back(AddCrossing(codes[i], 1 + 3 * i, 2));
    SetMinute(30);
    struct Case
    {
        std::int32_t crossingClass;
        bool marked;
        std::int32_t type;
        bool converted;
    };
    // The first six rows go through the classes with everything else fit for conversion. The last
    // two stay at the bare site and take away one condition each, first the mark and then the task
    // type.
    const Case cases[] = {{0, true, TaskType::kSecureCrossing, true},   {1, true, TaskType::kSecureCrossing, true},
                          {2, true, TaskType::kSecureCrossing, false},  {3, true, TaskType::kSecureCrossing, false},
                          {4, true, TaskType::kSecureCrossing, false},  {5, true, TaskType::kSecureCrossing, false},
                          {0, false, TaskType::kSecureCrossing, false}, {0, true, TaskType::kDenyCrossing, false}};
    std::vector<ScenTask*> tasks;
    for (const Case& row : cases) {
        ScenTask* task = AddTask(own, row.type, crossings[static_cast<std::size_t>(row.crossingClass)]->GetLocation(),
                                 TaskStatus::kFuture);
        task->SetRebuildBridge(row.marked);
        tasks.push_back(task);
    }
    // The task's own crossing counts before the nearest one: a heavy bridge
    // held from beside a bare site needs no bridging.
    ScenTask* bound = AddTask(own, TaskType::kSecureCrossing, crossings[0]->GetLocation(), TaskStatus::kFuture);
    bound->SetRebuildBridge(true);
    // Mark and waypoint both speak for conversion here, as the waypoint lies on the bare site of
    // class 0. The link to the class 4 crossing is the one thing that speaks against it.
    bound->SetCrossingPoint(crossings[4]);

    own->ConvertSecureCrossingTasks();

    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(::testing::Message() << "class " << cases[i].crossingClass << " marked " << cases[i].marked
                                          << " type " << cases[i].type);
        if (cases[i].converted) {
            EXPECT_EQ(tasks[i]->GetType(), TaskType::kConstructBridge);
            EXPECT_EQ(tasks[i]->GetPlannerValue(), 10);
            EXPECT_EQ(tasks[i]->GetTimestamp(), Now(30));
        } else {
            EXPECT_EQ(tasks[i]->GetType(), cases[i].type);
            // The untouched 3 shows that the task was passed over altogether, not retasked into
            // the type it already had.
            EXPECT_EQ(tasks[i]->GetPlannerValue(), 3);
        }
    }
    EXPECT_EQ(bound->GetType(), TaskType::kSecureCrossing);
}

TEST_F(ScenCrossingPointResponseTest, WithoutAnyCrossingAMarkedTaskStaysAsItWasGiven)
{
    ScenTask* task = AddTask(own, TaskType::kSecureCrossing, Centre(5, 5), TaskStatus::kFuture);
    task->SetRebuildBridge(true);
    // The case rests on the task having no crossing of its own. As the test adds none to the world
    // either, the search for the nearest one has nothing to find, and the conversion must cope
    // with that.
    ASSERT_EQ(task->GetCrossingPoint(), nullptr);
    own->ConvertSecureCrossingTasks();
    EXPECT_EQ(task->GetType(), TaskType::kSecureCrossing);
    EXPECT_EQ(task->GetPlannerValue(), 3);
}

// Follows one blow through its two stages. Blow at minute 40 changes the class, reports it and
// posts an event; executing that event at minute 41 brings the blast, the new terrain and the
// changed tasks.
TEST_F(ScenCrossingPointResponseTest, ABlownBridgeIsReportedStrikesTheUnitsRoundItAMinuteLaterAndRetasksTheSides)
{
    ScenCrossingPoint* bridge = AddCrossing(47, 10, 4);
    const Point at = bridge->GetLocation();
    ASSERT_EQ(at, Point(1050, 600));
    fixture.scenario->ApplyCrossingStates();
    ScenRealForce* blower = StandOnMap(own, Point(at.x - 60, at.y));
    StandOnMap(enemy, Centre(18, 10));
    ScenHumanPlayer* player = PlayedByHuman(own);
    // The three units stand 0, 170 and 190 m east of the middle, on both sides of the 177 m reach.
    // The last is still within the 200 m radius of a medium bridge's blast, so it would be hit if
    // the radius itself were used as the reach.
    ScenRealForce* onTheBridge = AddUnit(enemy, at, 100, 20, 20);
    ScenRealForce* atTheEdge = AddUnit(enemy, Point(at.x + 170, at.y), 100, 20, 20);
    ScenRealForce* beyond = AddUnit(enemy, Point(at.x + 190, at.y), 100, 20, 20);

    // Own side: one crossing task to rebuild, one to give up, and a third
    // task elsewhere; the enemy side denies the bridge with its only task.
    ScenTask* rebuild = AddTask(own, TaskType::kSecureCrossing, at, TaskStatus::kCurrent);
    rebuild->SetRebuildBridge(true);
    rebuild->SetCrossingPoint(bridge);
    ScenTask* giveUp = AddTask(own, TaskType::kSecureCrossing, at, TaskStatus::kFuture);
    giveUp->SetCrossingPoint(bridge);
    // With this task the own side has others to fall back on, so the unmarked crossing task can be
    // abandoned. The enemy has a single task, and that one is given a new type instead.
    AddTask(own, TaskType::kDefend, Centre(2, 2), TaskStatus::kFuture);
    ScenTask* deny = AddTask(enemy, TaskType::kDenyCrossing, at, TaskStatus::kCurrent);
    deny->SetCrossingPoint(bridge);

    SetMinute(40);
    bridge->Blow(blower);
    EXPECT_EQ(bridge->GetCrossingClass(), ScenCrossingPoint::kCrossingPoint);
    EXPECT_EQ(bridge->GetPreviousClass(), ScenCrossingPoint::kMediumRoadBridge);
    // The text names the medium bridge although the class is already that of a bare site, so the
    // name has to come from the class before the blow.
    EXPECT_EQ(Texts(*player), (std::vector<std::string>{
                                  "1 Sir, the 'Medium Road Bridge' has been blown. (...no orders allowed while "
                                  "recalculating Terrain Tables.)"}));
    const auto responses = EventsOf<ScenRespondToBlownCrossingEvent>();
    ASSERT_EQ(responses.size(), 1u);
    EXPECT_EQ(responses[0]->GetTime(), Now(41));
    // The event carries the class from before the blow, because the strength of the blast depends
    // on it and the crossing itself is a bare site by the time the event runs.
    EXPECT_EQ(responses[0]->GetPreviousClass(), 3);
    EXPECT_EQ(responses[0]->GetCrossingPoint(), bridge);
    // Nothing strikes before the response.
    EXPECT_EQ(onTheBridge->GetPersonnel(), 100);

    SetMinute(41);
    // Executed by hand after the clock has been set to the event's own time; the retasked tasks
    // are stamped with that minute 41, not with the 40 of the blow.
    responses[0]->Execute();
    // The blast of a medium bridge reaches 177 m either side of its middle.
    EXPECT_LT(onTheBridge->GetPersonnel(), 100);
    EXPECT_LT(atTheEdge->GetPersonnel(), 100);
    EXPECT_EQ(beyond->GetPersonnel(), 100);
    // The terrain shows a bare crossing site where the bridge stood, in the
    // cells between the line's points as at its ends.
    for (std::int32_t row = 4; row <= 7; ++row) {
        SCOPED_TRACE(row);
        const TerrainCell cell = ScenScenario::GetTerrainTable()->GetCell(10, row);
        EXPECT_FALSE(cell.HasLayer(47));
        EXPECT_TRUE(cell.HasLayer(50));
    }

    EXPECT_EQ(rebuild->GetType(), TaskType::kConstructBridge);
    EXPECT_EQ(rebuild->GetPlanTaskType(), 24);
    EXPECT_EQ(rebuild->GetCrossingPoint(), bridge);
    EXPECT_EQ(rebuild->GetPlannerValue(), 10);
    EXPECT_EQ(rebuild->GetTimestamp(), Now(41));
    EXPECT_EQ(giveUp->GetType(), TaskType::kSecureCrossing);
    EXPECT_EQ(giveUp->GetStatus(), TaskStatus::kAbandoned);
    EXPECT_EQ(giveUp->GetPlannerValue(), 10);
    // The enemy's only task no longer has a bridge to deny: it holds the place.
    EXPECT_EQ(deny->GetType(), TaskType::kSecure);
    EXPECT_EQ(deny->GetPlannerValue(), 10);
    const std::vector<std::string> texts = Texts(*player);
    // Must stop the test when there are no reports, since back() on an empty vector is undefined.
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts.back(), "1 (... calculation of Terrain Tables has been completed, orders allowed again)");
}

TEST_F(ScenCrossingPointResponseTest, AfterABlowWaypointsStandOnGroundAndRoutesOverImpassableCellsAreDropped)
{
    constexpr std::int32_t kMajorRiver = 10;
    ScenCrossingPoint* bridge = AddCrossing(47, 10, 4);
    terrain.SetEffect(kMajorRiver, 0, 0);
    MapTerrainTable* table = ScenScenario::GetTerrainTable();
    ASSERT_NE(table, nullptr);
    // Cells are numbered row by row, so this is column 12 of row 5, two columns east of the
    // bridge. With both effects of the layer set to 0 the cell counts as impassable.
    table->SetCellLayer(5 * kColumns + 12, kMajorRiver, 100);
    StandOnMap(own, Centre(2, 2));
    StandOnMap(enemy, Centre(18, 10));

    // Each task is the task of a unit of its own group.
    const auto unitTask = [this](const Point& at, const std::vector<Point>& routePoints) {
        ScenRealForce* unit = AddUnit(own, at, 100, 20, 20);
        auto* task = new ScenTask();
        fixture.database->AddObject(task);
        task->SetType(TaskType::kMove);
        task->SetStatus(TaskStatus::kCurrent);
        auto* group = new ScenForceGroup();
        fixture.database->AddObject(group);
        task->SetForceGroup(group);
        task->SetForce(unit);
        unit->SetTask(task);
        task->AssignWaypoints(CPodVector<Point>{routePoints.back()});
        FPRouteOutput route;
        route.GetPoints().assign(routePoints.begin(), routePoints.end());
        task->SetRoute(route);
        return task;
    };
    // The first route passes through the river cell (12, 5), while the second runs over the same
    // columns three rows away and must survive. The third task has its waypoint moved into the
    // river cell afterwards, to test the waypoint apart from the route.
    ScenTask* overRiver = unitTask(Centre(11, 5), {Centre(11, 5), Centre(12, 5), Centre(13, 5)});
    ScenTask* onLand = unitTask(Centre(11, 2), {Centre(11, 2), Centre(12, 2), Centre(13, 2)});
    ScenTask* intoRiver = unitTask(Centre(11, 6), {Centre(11, 6), Centre(12, 6)});
    intoRiver->AssignWaypoints(CPodVector<Point>{Centre(12, 5)});
    ASSERT_TRUE(overRiver->HasRoute());

    bridge->Blow(nullptr);
    SetMinute(1);
    // The response is called directly, without going through the posted event, so the class before
    // the blow has to be handed in: the crossing no longer has it as its current class.
    bridge->RespondToBlown(ScenCrossingPoint::kMediumRoadBridge);

    EXPECT_FALSE(overRiver->HasRoute()) << "its route runs over the river";
    ASSERT_TRUE(onLand->HasRoute());
    EXPECT_EQ(onLand->GetRoutePoints().GetSize(), 3);
    ASSERT_EQ(intoRiver->GetWaypointCount(), 1);
    const Point snapped = intoRiver->GetWaypoint(0);
    EXPECT_NE(snapped, Centre(12, 5));
    // The centres of neighbouring cells are 100 m apart along a side and about 141 m across a
    // corner, so 150 admits the eight neighbours and nothing further.
    EXPECT_LE(snapped.DistanceTo(Centre(12, 5)), 150) << "moved to a neighbouring cell";
}

TEST_F(ScenCrossingPointResponseTest, AfterABlowThePlayersCrossingOrdersThereGoAndItsOtherOrdersNearbyStandOnGround)
{
    constexpr std::int32_t kMajorRiver = 10;
    ScenCrossingPoint* bridge = AddCrossing(47, 10, 4);
    const Point at = bridge->GetLocation();
    terrain.SetEffect(kMajorRiver, 0, 0);
    MapTerrainTable* table = ScenScenario::GetTerrainTable();
    ASSERT_NE(table, nullptr);
    table->SetCellLayer(6 * kColumns + 12, kMajorRiver, 100);
    StandOnMap(own, Centre(2, 2));
    StandOnMap(enemy, Centre(18, 10));
    ScenHumanPlayer* player = PlayedByHuman(own);
    player->SetNameAndCreatePlan("Player");
    ScenPlayerPlan* plan = player->GetPlayerPlan();
    ASSERT_NE(plan, nullptr);
    // Checked beforehand, since the test is about the orders in a player's plan and would show
    // nothing if the side did not count as human controlled.
    ASSERT_TRUE(own->GetOnMapRootForce()->IsHumanControlled());
    const auto order = [&](std::int32_t type, const Point& location) {
        auto* task = new ScenTask();
        fixture.database->AddObject(task);
        task->SetType(type);
        task->AssignWaypoints(CPodVector<Point>{location});
        task->SetStatus(TaskStatus::kFuture);
        plan->AddTask(task);
        // The returned CPtr keeps hold of the task after the plan has lost it, so that the test
        // can still ask a deleted order for its database.
        return CPtr<ScenTask>(task);
    };
    // Deny and secure orders go when they lie at the bridge or 300 m from it, while the secure
    // order 800 m away stays. The bridge order stays even at the bridge itself, since it is still
    // of use there. The move order lies in the river cell and has to be shifted.
    const CPtr<ScenTask> deny = order(TaskType::kDenyCrossing, at);
    const CPtr<ScenTask> secure = order(TaskType::kSecureCrossing, Point(at.x + 300, at.y));
    const CPtr<ScenTask> build = order(TaskType::kConstructBridge, at);
    const CPtr<ScenTask> farAway = order(TaskType::kSecureCrossing, Point(at.x, at.y + 800));
    const CPtr<ScenTask> wading = order(TaskType::kMove, Centre(12, 6));

    bridge->Blow(nullptr);
    SetMinute(1);
    bridge->RespondToBlown(ScenCrossingPoint::kMediumRoadBridge);

    std::vector<const ScenTask*> left;
    for (const CPodIDPtr<ScenTask>& entry : plan->GetTasks())
        left.push_back(entry.Get());
    // The comparison covers the order of the list as well: the orders that remain keep their
    // sequence.
    EXPECT_EQ(left, (std::vector<const ScenTask*>{build.Get(), farAway.Get(), wading.Get()}));
    EXPECT_EQ(deny->GetDatabase(), nullptr) << "the order is deleted, not only dropped";
    EXPECT_EQ(secure->GetDatabase(), nullptr);
    EXPECT_EQ(farAway->GetType(), TaskType::kSecureCrossing);
    EXPECT_NE(wading->GetLocation(), Centre(12, 6)) << "moved out of the river";
    EXPECT_LE(wading->GetLocation().DistanceTo(Centre(12, 6)), 150);
}

TEST_F(ScenCrossingPointResponseTest, ACompletedUpgradeWithoutABridgingForceLosesItsWorkAndPostsNothing)
{
    ScenCrossingPoint* site = AddCrossing(50, 10, 5);
    StandOnMap(own, Centre(2, 2));
    ScenHumanPlayer* player = PlayedByHuman(own);
    auto* plan = new ScenMissionPlan();
    fixture.database->AddObject(plan);
    site->AddBridgingMission(plan, false);
    // The work is set to exactly what the next class needs, so a lack of work cannot be the reason
    // for the refusal. What is missing is a force in the listed plan.
    site->SetBridgingWork(site->GetUpgradeWork());
    site->CompleteUpgrade();
    EXPECT_EQ(site->GetBridgingWork(), 0);
    EXPECT_EQ(site->GetCrossingClass(), ScenCrossingPoint::kCrossingPoint);
    EXPECT_TRUE(EventsOf<ScenRespondToUpgradedCrossingEvent>().empty());
    // The player was set up so that a report would have had someone to reach; without one an empty
    // list would prove nothing.
    EXPECT_TRUE(Texts(*player).empty());
}

TEST_F(ScenCrossingPointResponseTest, AnUpgradeRaisesTheClassAndEndsTheBridgeTasksAtIt)
{
    ScenCrossingPoint* site = AddCrossing(50, 10, 5);
    fixture.scenario->ApplyCrossingStates();
    StandOnMap(own, Centre(2, 2));
    ScenTask* build = AddTask(own, TaskType::kConstructBridge, site->GetLocation(), TaskStatus::kCurrent);
    build->SetCrossingPoint(site);
    ScenTask* held = AddTask(own, TaskType::kDefend, Centre(2, 2), TaskStatus::kCurrent);
    // The enemy's only task bridges here too; given in the game, it has no
    // earlier type to take back.
    StandOnMap(enemy, Centre(18, 10));
    ScenTask* only = AddTask(enemy, TaskType::kConstructBridge, site->GetLocation(), TaskStatus::kCurrent);
    only->SetCrossingPoint(site);
    auto* plan = new ScenMissionPlan();
    fixture.database->AddObject(plan);
    site->AddBridgingMission(plan, false);
    SetMinute(20);
    // The argument is the class before the upgrade. The response itself raises the class, from a
    // bare site straight to a light road bridge, passing over the ferry.
    site->RespondToUpgraded(ScenCrossingPoint::kCrossingPoint);
    EXPECT_EQ(site->GetCrossingClass(), ScenCrossingPoint::kLightRoadBridge);
    EXPECT_EQ(site->GetPreviousClass(), ScenCrossingPoint::kCrossingPoint);
    EXPECT_TRUE(site->IsBridgingListEmpty());
    // The own side still has its defend task, so the finished bridge task can be closed. The
    // enemy's single bridge task is turned into a defend task instead, so that the side is not
    // left without one.
    EXPECT_EQ(build->GetStatus(), TaskStatus::kCompleted);
    EXPECT_EQ(build->GetPlannerValue(), 10);
    EXPECT_EQ(held->GetPlannerValue(), 3);
    EXPECT_EQ(only->GetType(), TaskType::kDefend);
    EXPECT_EQ(only->GetPlanTaskType(), 16);
    EXPECT_EQ(only->GetPlannerValue(), 10);
    for (std::int32_t row = 5; row <= 8; ++row)
        EXPECT_TRUE(ScenScenario::GetTerrainTable()->GetCell(10, row).HasLayer(48)) << row;
}
