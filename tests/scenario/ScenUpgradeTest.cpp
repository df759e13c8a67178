// The load-time upgrades of older scenario files: each step on a file written
// at the last data version that needs it, and left alone at the first that
// does not.

#include "scenario/ScenTestSupport.h"

#include "app/ScenarioDocument.h"
#include "estab/EstabForce.h"
#include "forces/ScenForceTypes.h"
#include "forces/ScenRealForce.h"
#include "intel/RouteTestSupport.h"
#include "intel/ScenIntelEnemyForce.h"
#include "scenario/ScenCrossingPoint.h"
#include "scenario/ScenSide.h"
#include "tasks/ScenTask.h"
#include "tasks/TaskEnumerations.h"

#include <gtest/gtest.h>

namespace
{
using Point = FPPoint<std::int32_t>;

// Fixture shared by the upgrade tests. A test builds a scenario with today's classes, stores
// values an upgrade should change or leave, writes the file at a chosen data version and reopens
// it, which runs the upgrade. Reopening replaces the whole database, so pointers taken before it
// are dead: a test keeps object IDs, or finds the objects again through the reopened scenario.
class ScenUpgradeTest : public ::testing::Test
{
protected:
    ScenUpgradeTest() { AddSide(); }

    // A new fixture scenario with one side, for the next row of a table.
    void Reset()
    {
        // The old scenario goes first: a new one becomes the current one.
        fixture.database.reset();
        // The temporary is built in full before the assignment would free the old database, so
        // without the reset above the old scenario would be torn down after the new one had been
        // set up.
        fixture = ScenTestScenario();
        // The side pointer still refers to the database just dropped, so it needs a new side
        // before any task or unit is added.
        AddSide();
    }

    void AddSide()
    {
        side = new ScenSide();
        fixture.database->AddObject(side);
        fixture.scenario->AddSide(side);
    }

    ScenTask* AddTask()
    {
        auto* task = new ScenTask();
        fixture.database->AddObject(task);
        // The side keeps its tasks in the order they are added, also through the file, and the
        // tests match tasks to their table rows by that index.
        side->AddSideTask(task);
        return task;
    }

    // The status matters to the location upgrade, which moves units on the map and leaves inactive
    // ones where they are.
    ScenRealForce* AddUnit(std::int32_t status)
    {
        auto* unit = new ScenRealForce();
        fixture.database->AddObject(unit);
        unit->SetSide(side);
        unit->SetStatus(status);
        side->AddForce(unit);
        return unit;
    }

    // Writes at the version, reopens, and answers the reopened side's tasks.
    std::vector<ScenTask*> ReopenTasks(std::int32_t version)
    {
        // A fatal ASSERT can only stand in a function returning void, so a failed reopening is
        // reported here without leaving the test.
        EXPECT_TRUE(fixture.WriteAndReopen(file.GetPath(), version));
        return ReopenTasksInPlace();
    }
    // The side tasks of the open scenario, in their stored order.
    std::vector<ScenTask*> ReopenTasksInPlace()
    {
        // Goes through the scenario's own list of sides, because the fixture's side pointer
        // belongs to the database from before the reopening.
        std::vector<ScenTask*> tasks;
        for (const CPodIDPtr<ScenSide>& entry : fixture.scenario->GetSides())
            for (const CPodIDPtr<ScenTask>& task : entry.Get()->GetSideTasks())
                tasks.push_back(task.Get());
        return tasks;
    }

    // Finds an object of the reopened database by the ID it had before writing; IDs survive the
    // file. The result is null if the object is missing or is not a T, so callers that might meet
    // this check it first.
    template <class T>
    T* Reloaded(std::int32_t objectID)
    {
        return dynamic_cast<T*>(fixture.database->GetObject(T::GetStaticClassID(), objectID));
    }

    ScenTestScenario fixture;
    // One path for the whole test. A loop that writes to it again calls Reset first, which drops
    // the database opened from the previous round.
    ScenTestFile file;
    // Owned by the database it was added to, and usable only until the next reopening.
    ScenSide* side = nullptr;
};

// Runs the same five pictures through the last version that needs the step and the first that does
// not. Only the older file may change the intervals.
TEST_F(ScenUpgradeTest, EnemyPicturesGetAReportingIntervalByDeployment)
{
    struct Case
    {
        std::int32_t deployment;
        // In percent; 50 is stored as 0.5.
        std::int32_t quality;
        std::uint32_t minutes;
    };
    // From the current time (the start) to one minute after the end, two days
    // on. A deployment outside 0-5 is refused by the loader and never reaches
    // the upgrade.
    constexpr std::uint32_t kToEnd = 2 * 1440 + 1;
    // Undeployed and covering units get 120 minutes, deployed and fortified ones 2 x 1440 + 1 =
    // 2881. The last row has a deployment that would give 120, but its quality of 0 makes the
    // upgrade pass it over, so the stored 7 stays.
    const Case cases[] = {
        {kScenDeploymentUndeployed, 50, 120}, {kScenDeploymentTakingCover, 50, 120},
        {kScenDeploymentDeployed, 50, kToEnd}, {kScenDeploymentFortified, 50, kToEnd},
        {kScenDeploymentUndeployed, 0, 7},
    };
    for (const std::int32_t version :
         {ScenVersions::kScenVersionIntelReportInterval - 1, ScenVersions::kScenVersionIntelReportInterval}) {
        SCOPED_TRACE(version);
        Reset();
        std::vector<std::int32_t> ids;
        for (const Case& row : cases) {
            auto* picture = new ScenIntelEnemyForce();
            fixture.database->AddObject(picture);
            picture->SetDeployment(row.deployment);
            picture->SetQuality(CPodFloat(row.quality) / CPodFloat(100));
            // 7 equals neither 120 nor 2881, so an interval the upgrade left alone cannot be
            // mistaken for one it set.
            picture->SetReportingInterval(FPDuration(7));
            ids.push_back(picture->GetObjectID());
        }
        ScenTestFile written;
        ASSERT_TRUE(fixture.WriteAndReopen(written.GetPath(), version));
        for (std::size_t i = 0; i < ids.size(); ++i) {
            SCOPED_TRACE(i);
            const ScenIntelEnemyForce* picture = Reloaded<ScenIntelEnemyForce>(ids[i]);
            ASSERT_NE(picture, nullptr);
            const bool upgraded = version < ScenVersions::kScenVersionIntelReportInterval;
            EXPECT_EQ(picture->GetReportingInterval().GetMinutes(), upgraded ? cases[i].minutes : 7u);
        }
    }
}

// The long interval runs from the current time to one minute after the end. With the clock 30
// minutes past the end that is -29 minutes, which would wrap to a huge unsigned count; the upgrade
// must give 0 instead.
TEST_F(ScenUpgradeTest, APictureReadAfterTheEndGetsNoWrappedInterval)
{
    auto* picture = new ScenIntelEnemyForce();
    fixture.database->AddObject(picture);
    picture->SetDeployment(kScenDeploymentDugIn);
    picture->SetQuality(CPodFloat(1));
    // Set before writing, since the upgrade measures from the current time stored in the file.
    fixture.scenario->SetCurrentTime(fixture.scenario->GetEndTime() + FPDuration(30));
    const std::int32_t id = picture->GetObjectID();
    ASSERT_TRUE(fixture.WriteAndReopen(file.GetPath(), ScenVersions::kScenVersionIntelReportInterval - 1));
    EXPECT_EQ(Reloaded<ScenIntelEnemyForce>(id)->GetReportingInterval(), FPDuration(0));
}

TEST_F(ScenUpgradeTest, TaskPlanningFlagsAreSetWhereTheVersionLacksThem)
{
    struct Case
    {
        std::int32_t version;
        // The expected attack, bypass and stragglers flags, in that order.
        bool first, second, third;
    };
    // The third flag from 147, the first two from 173.
    const Case cases[] = {
        {ScenVersions::kScenVersionTaskPlanningFlag3 - 1, true, true, true},
        {ScenVersions::kScenVersionTaskPlanningFlag3, true, true, false},
        {ScenVersions::kScenVersionTaskPlanningFlags12 - 1, true, true, false},
        {ScenVersions::kScenVersionTaskPlanningFlags12, false, false, false},
    };
    // Each flag is stored as false, so a true one after reopening can only come from the upgrade.
    // In the second row, for example, the file is new enough to keep its stragglers flag but still
    // gets the attack and bypass flags set.
    for (const Case& row : cases) {
        SCOPED_TRACE(row.version);
        Reset();
        ScenTask* task = AddTask();
        task->SetAttackFlag(false);
        task->SetBypassFlag(false);
        task->SetStragglersFlag(false);
        task->SetOffsetFlag(false);
        ScenTestFile written;
        ASSERT_TRUE(fixture.WriteAndReopen(written.GetPath(), row.version));
        const std::vector<ScenTask*> tasks = [&] {
            std::vector<ScenTask*> found;
            for (const CPodIDPtr<ScenTask>& entry : fixture.scenario->GetSides()[0].Get()->GetSideTasks())
                found.push_back(entry.Get());
            return found;
        }();
        ASSERT_EQ(tasks.size(), 1u);
        EXPECT_EQ(tasks[0]->GetAttackFlag(), row.first);
        EXPECT_EQ(tasks[0]->GetBypassFlag(), row.second);
        EXPECT_EQ(tasks[0]->GetStragglersFlag(), row.third);
        // The fourth flag is never upgraded.
        EXPECT_FALSE(tasks[0]->GetOffsetFlag());
    }
}

// Both ends of the period count as inside it. A time beyond either end goes to the start: one
// minute after the end, 181, becomes 60 and not 180.
TEST_F(ScenUpgradeTest, ActivationTimesOutsideTheTaskPeriodBecomeItsStart)
{
    const FPDateTime start(kScenTestStartMinutes + 60);
    const FPDateTime end(kScenTestStartMinutes + 180);
    struct Case
    {
        FPDateTime activation;
        FPDateTime expected;
    };
    const Case cases[] = {
        {FPDateTime(), start},
        {start - FPDuration(1), start},
        {end + FPDuration(1), start},
        {start, start},
        {end, end},
        {start + FPDuration(30), start + FPDuration(30)},
    };
    // The rows share one version, so they all go into a single file, one task each.
    for (const Case& row : cases) {
        ScenTask* task = AddTask();
        task->SetStart(start);
        task->SetEnd(end);
        task->SetActivationTime(row.activation);
    }
    const std::vector<ScenTask*> tasks = ReopenTasks(ScenVersions::kScenVersionTaskActivationTimes - 1);
    // Fatal, because the loop below uses the task's index to read the table.
    ASSERT_EQ(tasks.size(), std::size(cases));
    for (std::size_t i = 0; i < tasks.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(tasks[i]->GetActivationTime(), cases[i].expected);
    }
}

// The stored time, 500, lies far past the end at 180. An older file would have it moved to 60, but
// from this version on it is taken as it is.
TEST_F(ScenUpgradeTest, ActivationTimesOfACurrentFileStandAsStored)
{
    ScenTask* task = AddTask();
    task->SetStart(FPDateTime(kScenTestStartMinutes + 60));
    task->SetEnd(FPDateTime(kScenTestStartMinutes + 180));
    task->SetActivationTime(FPDateTime(kScenTestStartMinutes + 500));
    const std::vector<ScenTask*> tasks = ReopenTasks(ScenVersions::kScenVersionTaskActivationTimes);
    ASSERT_EQ(tasks.size(), 1u);
    EXPECT_EQ(tasks[0]->GetActivationTime(), FPDateTime(kScenTestStartMinutes + 500));
}

// The stored start-at time is 30 minutes after the start. The older file loses that difference and
// gets 60; the newer one keeps 90.
TEST_F(ScenUpgradeTest, StartAtTimesFollowTheStartBefore172)
{
    for (const std::int32_t version :
         {ScenVersions::kScenVersionTaskStartAtTimes - 1, ScenVersions::kScenVersionTaskStartAtTimes}) {
        SCOPED_TRACE(version);
        Reset();
        ScenTask* task = AddTask();
        task->SetStart(FPDateTime(kScenTestStartMinutes + 60));
        task->SetStartAtTime(FPDateTime(kScenTestStartMinutes + 90));
        ScenTestFile written;
        ASSERT_TRUE(fixture.WriteAndReopen(written.GetPath(), version));
        const ScenTask* reloaded = fixture.scenario->GetSides()[0].Get()->GetSideTasks()[0].Get();
        ASSERT_NE(reloaded, nullptr);
        const bool upgraded = version < ScenVersions::kScenVersionTaskStartAtTimes;
        EXPECT_EQ(reloaded->GetStartAtTime(), FPDateTime(kScenTestStartMinutes + (upgraded ? 60 : 90)));
    }
}

TEST_F(ScenUpgradeTest, StaticUnitsSecondNamesGetTheSuffixOnce)
{
    ScenTestEstab estab;
    ScenarioDocument document;
    // The establishments live in a database of their own, so both pointers below stay valid when
    // Reset replaces the scenario. The document is declared after that database and is therefore
    // destroyed before it.
    document.SetEstabDatabase(&estab.database);
    auto* staticEstab = new EstabForce();
    estab.database.AddObject(staticEstab);
    staticEstab->SetRole(kEstabRoleStatic);
    auto* mobileEstab = new EstabForce();
    estab.database.AddObject(mobileEstab);
    mobileEstab->SetRole(kEstabRoleStatic - 1);

    struct Case
    {
        std::int32_t version;
        EstabForce* estab;
        const char* stored;
        const char* expected;
    };
    // The rows separate the conditions: a static unit gains the suffix, one that already carries
    // it does not get it twice, a unit of another role is left alone, and so is a static unit in a
    // file of the newer version.
    const Case cases[] = {
        {ScenVersions::kScenVersionStaticUnitNames - 1, staticEstab, "Fort", "Fort 'static'"},
        {ScenVersions::kScenVersionStaticUnitNames - 1, staticEstab, "Fort 'static'", "Fort 'static'"},
        {ScenVersions::kScenVersionStaticUnitNames - 1, mobileEstab, "Fort", "Fort"},
        {ScenVersions::kScenVersionStaticUnitNames, staticEstab, "Fort", "Fort"},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.version);
        SCOPED_TRACE(row.stored);
        Reset();
        ScenRealForce* unit = AddUnit(kScenForceOnMap);
        // Named before the establishment is set, as an older file held it.
        unit->SetSecondName(row.stored);
        unit->SetEstab(row.estab);
        // Makes sure that setting the establishment did not change the name already, or the file
        // would not hold the case meant to be tested.
        ASSERT_EQ(unit->GetSecondName(), row.stored);
        const std::int32_t id = unit->GetObjectID();
        ScenTestFile written;
        ASSERT_TRUE(fixture.WriteAndReopen(written.GetPath(), row.version));
        const ScenRealForce* reloaded = Reloaded<ScenRealForce>(id);
        ASSERT_NE(reloaded, nullptr);
        EXPECT_EQ(reloaded->GetSecondName(), row.expected);
    }
}

// 20 x 12 cells of 100 m; column 10 a river no one can enter.
class ScenUpgradeSnapTest : public ScenUpgradeTest
{
protected:
    // A terrain code; that the river also lies in column 10 is a coincidence.
    static constexpr std::int32_t kMajorRiver = 10;

    ScenUpgradeSnapTest()
    {
        terrain.SetEffect(kMajorRiver, 0, 0);
        for (std::int32_t row = 0; row < 12; ++row)
            terrain.Put(10, row, kMajorRiver);
    }

    // Binds the scenario to the map and lets it go again, before anything is
    // placed: binding to the same map file after the reopening then moves
    // nothing, and only the upgrade can.
    void BindBeforePlacing()
    {
        fixture.scenario->SetMap(terrain.map);
        fixture.scenario->SetMap(nullptr);
    }

    // Reopens the file written at the version, binds the map and runs the
    // upgrade again: the snapping needs the bound map's terrain.
    void ReopenOnTheMap(std::int32_t version)
    {
        // A failed ASSERT here ends this helper only, and the calling test runs on.
        ASSERT_TRUE(fixture.WriteAndReopen(file.GetPath(), version));
        fixture.scenario->SetMap(terrain.map);
        ASSERT_NE(ScenScenario::GetTerrainTable(), nullptr);
        // The upgrade has already run once on opening, without a map, and could not move anything
        // then. The database still reports the version the file was written at, so this second run
        // takes the same steps again.
        fixture.database->Upgrade(fixture.database->GetDataVersion());
    }

    RouteMap terrain{20, 12};
};

TEST_F(ScenUpgradeSnapTest, OnMapUnitsAndTaskLocationsMoveOntoEnterableCells)
{
    // Any file below the movement tables version is snapped, so the first two versions move the
    // unit and the third leaves it in the river.
    for (const std::int32_t version :
         {ScenVersions::kScenVersionPassableLocations - 1, ScenVersions::kScenVersionMovementTables - 1,
          ScenVersions::kScenVersionMovementTables}) {
        SCOPED_TRACE(version);
        Reset();
        BindBeforePlacing();
        ScenRealForce* inRiver = AddUnit(kScenForceOnMap);
        inRiver->SetLocation(CellCentre(10, 5));
        ScenRealForce* offMap = AddUnit(kScenForceInactive);
        offMap->SetLocation(CellCentre(10, 5));
        ScenRealForce* onLand = AddUnit(kScenForceOnMap);
        // Not the centre of a cell, so the test would notice a unit on open ground being moved to
        // one.
        onLand->SetLocation(Point(333, 444));
        ScenTask* task = AddTask();
        CPodVector<Point> waypoints;
        waypoints.push_back(CellCentre(10, 3));
        waypoints.push_back(CellCentre(10, 7));
        task->SetWaypoints(waypoints);
        const std::int32_t ids[] = {inRiver->GetObjectID(), offMap->GetObjectID(), onLand->GetObjectID()};

        ReopenOnTheMap(version);
        const bool snapped = version < ScenVersions::kScenVersionMovementTables;
        // The first enterable cell of the ring walk: the top row's first, left of the river.
        EXPECT_EQ(Reloaded<ScenRealForce>(ids[0])->GetLocation(), snapped ? CellCentre(9, 4) : CellCentre(10, 5));
        EXPECT_EQ(Reloaded<ScenRealForce>(ids[1])->GetLocation(), CellCentre(10, 5));
        EXPECT_EQ(Reloaded<ScenRealForce>(ids[2])->GetLocation(), Point(333, 444));
        const ScenTask* reloaded = fixture.scenario->GetSides()[0].Get()->GetSideTasks()[0].Get();
        ASSERT_EQ(reloaded->GetWaypoints().GetSize(), 2);
        // Only the location, the last waypoint, moves.
        EXPECT_EQ(reloaded->GetWaypoints()[0], CellCentre(10, 3));
        // The same walk as for the unit: the ring around (10, 7) begins at its top left cell, (9,
        // 6), which is land.
        EXPECT_EQ(reloaded->GetWaypoints()[1], snapped ? CellCentre(9, 6) : CellCentre(10, 7));
        // The terrain belongs to the derived fixture and is destroyed before the scenario in the
        // base, so the scenario must let go of the map first.
        fixture.scenario->SetMap(nullptr);
    }
}

// The version calls for snapping, but without terrain to tell which cells can be entered the unit
// keeps its place in the river.
TEST_F(ScenUpgradeSnapTest, WithoutABoundMapNothingMoves)
{
    ScenRealForce* inRiver = AddUnit(kScenForceOnMap);
    inRiver->SetLocation(CellCentre(10, 5));
    const std::int32_t id = inRiver->GetObjectID();
    ASSERT_TRUE(fixture.WriteAndReopen(file.GetPath(), ScenVersions::kScenVersionPassableLocations - 1));
    EXPECT_EQ(Reloaded<ScenRealForce>(id)->GetLocation(), CellCentre(10, 5));
}

TEST_F(ScenUpgradeTest, CrossingTasksOfOldFilesFindTheirCrossingOnceTheMapIsBound)
{
    ScenTestMap map;
    for (const std::int32_t version :
         {ScenVersions::kScenVersionTaskLinkLists - 1, ScenVersions::kScenVersionTaskLinkLists}) {
        SCOPED_TRACE(version);
        Reset();
        fixture.scenario->SetMap(map.map);
        // The fixture map's line for code 46 runs at x = 1000 + 46 x 10 = 1460 from y = 2000 to
        // 2400, so this point lies right on it.
        const ScenCrossingPoint* nearest = fixture.scenario->FindNearestCrossingPoint({1460, 2300});
        ASSERT_NE(nearest, nullptr);
        // The ID is kept because the pointer dies with the reopening, while the crossing point
        // comes back under the same ID.
        const std::int32_t nearestID = nearest->GetObjectID();
        CPodVector<Point> waypoints;
        waypoints.push_back({0, 0});
        waypoints.push_back({1460, 2300});
        ScenTask* secure = AddTask();
        secure->SetType(TaskType::kSecureCrossing);
        secure->SetWaypoints(waypoints);
        // Stored without a crossing, as the files before the derivation were.
        secure->SetCrossingPoint(nullptr);
        secure->SetBridgeClass(0);
        ScenTask* defend = AddTask();
        defend->SetType(TaskType::kDefend);
        defend->SetWaypoints(waypoints);
        // A defending task has no use for a crossing. It is given one, and a bridge class, to show
        // that the upgrade clears both.
        defend->SetCrossingPoint(fixture.scenario->FindNearestCrossingPoint({1460, 2300}));
        defend->SetBridgeClass(3);
        ScenTask* deny = AddTask();
        deny->SetType(TaskType::kDenyCrossing);
        deny->SetBridgeClass(0);

        std::vector<ScenTask*> tasks = ReopenTasks(version);
        ASSERT_EQ(tasks.size(), 3u);
        // Read without the map, nothing can be measured yet.
        const bool derived = version < ScenVersions::kScenVersionTaskLinkLists;
        EXPECT_EQ(tasks[0]->GetCrossingPoint(), nullptr);
        fixture.scenario->SetMap(map.map);
        // Run again now that the map is bound, since the run during opening had no crossings to
        // measure against.
        fixture.database->Upgrade(fixture.database->GetDataVersion());
        tasks = ReopenTasksInPlace();
        // A newer file keeps what it stored (this task stored none).
        if (derived) {
            ASSERT_NE(tasks[0]->GetCrossingPoint(), nullptr);
            EXPECT_EQ(tasks[0]->GetCrossingPoint()->GetObjectID(), nearestID);
        } else {
            EXPECT_EQ(tasks[0]->GetCrossingPoint(), nullptr);
        }
        // The derived class is 2 for both kinds of crossing task, including the denying one below,
        // which finds no crossing at all.
        EXPECT_EQ(tasks[0]->GetBridgeClass(), derived ? 2 : 0);
        EXPECT_EQ(tasks[1]->GetCrossingPoint() == nullptr, derived);
        EXPECT_EQ(tasks[1]->GetBridgeClass(), derived ? 0 : 3);
        // No waypoints, no location to look from.
        EXPECT_EQ(tasks[2]->GetCrossingPoint(), nullptr);
        EXPECT_EQ(tasks[2]->GetBridgeClass(), derived ? 2 : 0);
        // The map is local to this test and is destroyed before the fixture's scenario, which must
        // not stay bound to it.
        fixture.scenario->SetMap(nullptr);
    }
}

// Checks that the steps do not disturb each other when a single old file needs them all.
TEST_F(ScenUpgradeTest, EveryStepRunsOnTheOldestFileTogether)
{
    ScenTask* task = AddTask();
    task->SetStart(FPDateTime(kScenTestStartMinutes + 60));
    task->SetEnd(FPDateTime(kScenTestStartMinutes + 120));
    task->SetStartAtTime(FPDateTime(kScenTestStartMinutes + 90));
    task->SetAttackFlag(false);
    task->SetStragglersFlag(false);
    fixture.scenario->SetMapFileName("Valley.cvm");
    const std::vector<ScenTask*> tasks = ReopenTasks(ScenVersions::kScenVersionIntelReportInterval - 1);
    ASSERT_EQ(tasks.size(), 1u);
    // Both times end at 60 for different reasons. The activation time was never set and so lies
    // outside the period of 60 to 120; the start-at time of 90 lies inside it but is replaced by
    // the start regardless.
    EXPECT_EQ(tasks[0]->GetActivationTime(), FPDateTime(kScenTestStartMinutes + 60));
    EXPECT_EQ(tasks[0]->GetStartAtTime(), FPDateTime(kScenTestStartMinutes + 60));
    EXPECT_TRUE(tasks[0]->GetAttackFlag());
    EXPECT_TRUE(tasks[0]->GetStragglersFlag());
    // The old map extension is exchanged and the name before it kept.
    EXPECT_EQ(fixture.scenario->GetMapFileName(), "Valley.tvp");
}
} // namespace
