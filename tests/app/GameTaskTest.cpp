// The player's task: change marks and their merging, the clamped times, the
// stored form at the current and older versions (and what hostile bytes do to
// it), the copy for sending and the exchange with the scenario task.

#include "GameOrdersTestWorld.h"

#include "estab/EstabForce.h"
#include "intel/RouteTestSupport.h"
#include "map/MapMovementTable.h"
#include "pod/CPodByteArchive.h"
#include "pod/CPtr.h"
#include "scenario/ScenVersions.h"
#include "tasks/ScenTask.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace
{
using Point = FPPoint<std::int32_t>;

// The same Serialize call writes or reads depending on how the archive was built: from a version
// and a store it collects bytes, from existing bytes it reads them. That is why the task cannot be
// const here.
std::vector<std::uint8_t> StoreTask(GameTask& task, std::int32_t version, CPodObjectStore* store)
{
    CPodByteArchive archive(version, store);
    task.Serialize(archive);
    return archive.GetBytes();
}

// Counts as loaded only when the archive has not failed and no byte is left over. A reader that
// takes too few fields for its version is caught just like one that runs past the end.
bool LoadTask(GameTask& task, const std::vector<std::uint8_t>& bytes, std::int32_t version, CPodObjectStore* store)
{
    CPodByteArchive archive(bytes.data(), bytes.size(), version, store);
    task.Serialize(archive);
    return !archive.HasFailed() && archive.GetRemainingBytes() == 0;
}

class GameTaskTest : public ::testing::Test
{
protected:
    GameOrdersTestWorld world;
    // The scenario's start and end are the outer bounds that a task's times are held to, so the
    // tests state their times relative to these and not as fixed dates.
    FPDateTime Start() const { return world.fixture.scenario->GetStartTime(); }
    FPDateTime End() const { return world.fixture.scenario->GetEndTime(); }
};

TEST_F(GameTaskTest, ChangeLevelsMergeKeepingTheHigherExceptRouteThenFormation)
{
    struct Case
    {
        std::int32_t first;
        std::int32_t second;
        std::int32_t expected;
    };
    // Only 5 followed by 6 gives something new, 7. In the reverse order 6 stays 6, and in the
    // other pairs the higher level wins whichever came first: 3 then 10 and 10 then 1 both give
    // 10.
    const Case cases[] = {{5, 6, 7}, {6, 5, 6}, {7, 6, 7}, {3, 10, 10}, {10, 1, 10}, {0, 4, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.first) + " then " + std::to_string(c.second));
        // A new task for each case, since marks add up and a level left from the case before would
        // hide a lower one.
        GameTask task(&world.plan, 1);
        task.MarkChanged(c.first, false);
        task.MarkChanged(c.second, false);
        EXPECT_EQ(task.GetChangeLevel(), c.expected);
    }
}

TEST_F(GameTaskTest, ASetterGivenTheCurrentValueMarksNothing)
{
    GameTask task(&world.plan, 1);
    // These three values are what a new task already holds: priority 1, no route type and option 3
    // on. Setting them again must therefore count as no change.
    task.SetPriority(CPodFloat(1), true);
    task.SetRouteType(GameTask::kRouteUnspecified, true);
    task.SetOptionFlag(3, true, true);
    EXPECT_FALSE(task.IsDirty());
    EXPECT_EQ(task.GetChangeLevel(), 0);

    // Option 5 starts switched on, so switching it off is a real change and marks the task with
    // the level of a single option.
    task.SetOptionFlag(5, false, true);
    EXPECT_TRUE(task.IsDirty());
    EXPECT_EQ(task.GetChangeLevel(), GameTask::kLevelOneOption);
}

TEST_F(GameTaskTest, LeavingOrEnteringInSituNeedsANewPlanOtherFormationsDoNot)
{
    GameTask task(&world.plan, 1);
    task.SetFormationType(GameTask::kFormationInSitu, false);
    // Setting the formation has itself left a mark. It is cleared so that the level read next
    // comes from leaving the in situ formation alone.
    task.ClearChangeMarks();
    task.SetFormationType(2, false);
    EXPECT_EQ(task.GetChangeLevel(), GameTask::kLevelReplan);
    // Without clearing here the replan level would stay, as merging keeps the higher one, and the
    // lower formation level of the next change could not be seen.
    task.ClearChangeMarks();
    task.SetFormationType(3, false);
    EXPECT_EQ(task.GetChangeLevel(), GameTask::kLevelFormation);
}

TEST_F(GameTaskTest, TimesAreHeldInsideTheScenarioAndTheTask)
{
    GameTask task(&world.plan, 1);
    // The unset time sorts after every set time: it reads as the end.
    task.SetStartTime(FPDateTime(), true);
    EXPECT_EQ(task.GetStartTime(), End());
    // Start and end are set before the other times because they are the bounds for them: the task
    // now runs from minute 60 to minute 120 of the scenario.
    task.SetStartTime(Start() + FPDuration::FromMinutes(60), true);
    task.SetEndTime(Start() + FPDuration::FromMinutes(120), true);
    // The scenario's start lies before the task's, so the H-hour is raised to minute 60. The
    // start-at time below is cut the other way, from the scenario's end down to minute 120.
    task.SetHHour(Start(), true);
    EXPECT_EQ(task.GetHHour(), Start() + FPDuration::FromMinutes(60));
    task.SetStartAtTime(End(), true);
    EXPECT_EQ(task.GetStartAtTime(), Start() + FPDuration::FromMinutes(120));
    // Changes of times share one level, so however many are set the mark stays at the times level.
    EXPECT_EQ(task.GetChangeLevel(), GameTask::kLevelTimes);
}

TEST_F(GameTaskTest, SettingTheSingleWaypointAgainLeavesTheTaskClean)
{
    GameTask task(&world.plan, 1);
    // The first call gives the task its single waypoint and so marks it. The same point set again
    // after the marks are cleared must leave no trace.
    task.SetLocation({500, 600});
    EXPECT_TRUE(task.IsDirty());
    task.ClearChangeMarks();
    task.SetLocation({500, 600});
    EXPECT_FALSE(task.IsDirty());
    EXPECT_EQ(task.GetChangeLevel(), 0);

    // Prepares the second half: a task in its in situ formation that is given another place cannot
    // keep that formation. It falls back to unspecified, and the move asks for a new plan.
    task.SetFormationType(GameTask::kFormationInSitu, false);
    task.ClearChangeMarks();
    task.SetLocation({700, 600});
    EXPECT_EQ(task.GetLocation(), (Point{700, 600}));
    EXPECT_EQ(task.GetFormationType(), GameTask::kFormationUnspecified);
    EXPECT_EQ(task.GetChangeLevel(), GameTask::kLevelReplan);
}

TEST_F(GameTaskTest, ApplyingStampsANewRevisionThatOnlyATimingChangeLeavesUncommitted)
{
    GameTask& order = world.Order(world.b, GameTask::kTypeMove, {3000, 3000});
    auto* scenTask = new ScenTask();
    world.fixture.database->AddObject(scenTask);
    auto* group = new ScenForceGroup();
    world.fixture.database->AddObject(group);
    // The scenario task needs a force group before an order is applied, because applying puts the
    // order's forces into that group.
    scenTask->SetForceGroup(group);
    order.ApplyToScenTask(*scenTask);
    const std::int32_t first = scenTask->GetRevision();
    EXPECT_EQ(scenTask->GetCommittedRevision(), first);
    EXPECT_EQ(scenTask->GetTimestamp(), world.fixture.scenario->GetCurrentTime());
    // The staff has taken the order up.
    scenTask->SetPlannerValue(0);

    // Each step makes one kind of edit and names the level the planner should see and whether the
    // new revision is committed at once. The edits are plain function pointers and cannot capture,
    // so the end time is handed in as an argument.
    struct Step
    {
        const char* name;
        void (*edit)(GameTask&, FPDateTime);
        std::int32_t level;
        bool committed;
    };
    const Step steps[] = {
        {"a later end", [](GameTask& t, FPDateTime end) { t.SetEndTime(end, true); }, GameTask::kLevelTimes, false},
        {"a moved point", [](GameTask& t, FPDateTime) { t.MoveWaypoint({3400, 3000}, 0); }, GameTask::kLevelReplan,
         true},
        {"a new frontage", [](GameTask& t, FPDateTime) { t.SetFrontage(800, true); }, GameTask::kLevelFormation,
         true},
        {"a new priority", [](GameTask& t, FPDateTime) { t.SetPriority(CPodFloat(2), true); },
         GameTask::kLevelValues, true},
    };
    std::int32_t revision = first;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        // Read before the edit, as a timing change must leave this number alone. The first step
        // brings the revision to first + 1 while the committed one stays at first; the moved point
        // then brings both to first + 2.
        const std::int32_t committedBefore = scenTask->GetCommittedRevision();
        step.edit(order, End() - FPDuration::FromMinutes(30));
        order.ApplyToScenTask(*scenTask);
        EXPECT_EQ(scenTask->GetRevision(), ++revision);
        EXPECT_EQ(scenTask->GetCommittedRevision(), step.committed ? revision : committedBefore);
        EXPECT_EQ(scenTask->GetPlannerValue(), step.level);
        // Reset after each step, as if the planner had taken the change up. Otherwise the replan
        // level of the moved point would cover the lower formation and value levels of the steps
        // after it.
        scenTask->SetPlannerValue(0);
    }

    // A change the staff has not taken up yet is not lost under the next: a
    // new route type, then a new formation sent after it, needs both.
    order.SetRouteType(1, true);
    // The planner value is deliberately not reset between the two sends. Applying clears the
    // order's own marks, so the merging of route and formation has to happen on the scenario
    // task's value.
    order.ApplyToScenTask(*scenTask);
    order.SetFrontage(600, true);
    order.ApplyToScenTask(*scenTask);
    EXPECT_EQ(scenTask->GetPlannerValue(), GameTask::kLevelRouteThenFormation);
    // A moved waypoint asks for a full new plan, which outranks the combined route and formation
    // level still waiting.
    order.MoveWaypoint({3600, 3000}, 0);
    order.ApplyToScenTask(*scenTask);
    EXPECT_EQ(scenTask->GetPlannerValue(), GameTask::kLevelReplan);
}

TEST_F(GameTaskTest, TheCopyForSendingKeepsTheMarksAndNotTheAnimation)
{
    GameTask& task = world.Order(world.a, GameTask::kTypeAttack, {4000, 4000});
    // Any address will do here: the test needs a pointer that is not null, to see that the copy
    // does not take it over.
    int animation = 0;
    task.SetAnimTask(&animation);
    task.SetAggression(CPodFloat(0.9), true);

    GameTask copy(&world.plan, task);
    EXPECT_EQ(copy.GetNumber(), task.GetNumber());
    EXPECT_TRUE(copy.IsDirty());
    EXPECT_EQ(copy.GetChangeLevel(), task.GetChangeLevel());
    EXPECT_EQ(copy.GetAggression(), CPodFloat(0.9));
    EXPECT_EQ(copy.GetAnimTask(), nullptr);
    EXPECT_EQ(copy.GetForce(), world.a);
    // The copy has a force group of its own with the same forces in it, so the two addresses
    // differ while a2 is found in both.
    EXPECT_NE(&copy.GetForceGroup(), &task.GetForceGroup());
    EXPECT_TRUE(copy.GetForceGroup().ContainsForce(world.a2));
}

// Every field that the current version stores comes back.
TEST_F(GameTaskTest, TheStoredFormRoundTripsEveryFieldAtTheCurrentVersion)
{
    GameTask& task = world.Order(world.a, GameTask::kTypeProbe, {4000, 4000});
    // Added behind the order's first waypoint, so that a list of more than one point is stored.
    // The count of 2 is checked after reading.
    task.InsertWaypointAfter({4500, 4100}, 0);
    task.SetStartAtTime(Start() + FPDuration::FromMinutes(30), true);
    task.SetActivationTime(Start() + FPDuration::FromMinutes(40), true);
    task.SetHHourFlag(true);
    task.SetFrontage(800, true);
    task.SetDepth(400, true);
    task.SetFacing(CPodFloat(1.5), true);
    task.SetFuel(CPodFloat(2), true);
    task.SetOptionFlag(10, true, true);
    task.SetRestSetting(3, true);
    task.SetRouteType(1, true);

    const std::int32_t version = ScenVersions::kScenVersionCurrent;
    const std::vector<std::uint8_t> bytes = StoreTask(task, version, world.fixture.database.get());
    // Built with number 0, so the order's number and the other values checked below have to come
    // from the bytes.
    GameTask read(&world.plan, 0);
    // The same database serves as the store for writing and reading, so the stored references to
    // forces can be found again and lead to the very same objects.
    ASSERT_TRUE(LoadTask(read, bytes, version, world.fixture.database.get()));
    // Storing the task that was read and comparing the bytes also covers stored fields that have
    // no check of their own below.
    EXPECT_EQ(StoreTask(read, version, world.fixture.database.get()), bytes);
    EXPECT_EQ(read.GetNumber(), task.GetNumber());
    EXPECT_EQ(read.GetForce(), world.a);
    EXPECT_TRUE(read.GetForceGroup().ContainsForce(world.a1));
    EXPECT_EQ(read.GetWaypointCount(), 2);
    EXPECT_EQ(read.GetStartAtTime(), task.GetStartAtTime());
    EXPECT_EQ(read.GetActivationTime(), task.GetActivationTime());
    EXPECT_TRUE(read.GetHHourFlag());
    EXPECT_EQ(read.GetFuel(), CPodFloat(2));
    EXPECT_TRUE(read.GetOptionFlag(10));
    EXPECT_EQ(read.GetRestSetting(), 3);
    EXPECT_EQ(read.GetChangeLevel(), task.GetChangeLevel());
    EXPECT_TRUE(read.IsDirty());
}

// An older reader's layout: the same task written at each gate and just
// below it, and read back at that version.
TEST_F(GameTaskTest, OlderLayoutsLeaveOutTheirLaterFieldsAndKeepTheDefaults)
{
    struct Case
    {
        std::int32_t version;
        bool startAt;
        bool activation;
        bool supply;
        bool options3To9;
        bool option10;
        bool rest;
        bool hHourFlag;
    };
    // Each row switches on exactly one column more than the row above: options 3 to 9 at 118,
    // supply at 120, start-at at 124, activation at 130, rest at 139, the H-hour flag at 163 and
    // option 10 at 185. A new gate needs a row and a column of its own.
    const Case cases[] = {
        {117, false, false, false, false, false, false, false}, {118, false, false, false, true, false, false, false},
        {120, false, false, true, true, false, false, false},   {124, true, false, true, true, false, false, false},
        {130, true, true, true, true, false, false, false},     {139, true, true, true, true, false, true, false},
        {163, true, true, true, true, false, true, true},       {185, true, true, true, true, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("version " + std::to_string(c.version));
        GameTask task(&world.plan, 7);
        task.SetStartTime(Start(), false);
        task.SetEndTime(End(), false);
        // The H-hour equals the start on purpose. A flag derived from the times would then be
        // false, while the flag set below is true, so the result shows whether it was stored or
        // derived.
        task.SetHHour(Start(), false);
        task.SetStartAtTime(Start() + FPDuration::FromMinutes(5), false);
        task.SetActivationTime(Start() + FPDuration::FromMinutes(6), false);
        // From here on the values differ from those of a new task, which has fuel 1, option 4 on,
        // option 10 off and rest setting 2. A field left out of the layout is thus told from one
        // that was read.
        task.SetFuel(CPodFloat(2), false);
        task.SetOptionFlag(4, false, false);
        task.SetOptionFlag(10, true, false);
        task.SetRestSetting(0, false);
        task.SetHHourFlag(true);

        const std::vector<std::uint8_t> bytes = StoreTask(task, c.version, world.fixture.database.get());
        GameTask read(&world.plan, 0);
        ASSERT_TRUE(LoadTask(read, bytes, c.version, world.fixture.database.get()));
        EXPECT_EQ(read.GetStartAtTime().IsSet(), c.startAt);
        EXPECT_EQ(read.GetActivationTime().IsSet(), c.activation);
        EXPECT_EQ(read.GetFuel(), c.supply ? CPodFloat(2) : CPodFloat(1));
        // Turned round because the option is on by default and was stored as off: a layout that
        // holds it reads false, an older one leaves it true.
        EXPECT_EQ(read.GetOptionFlag(4), !c.options3To9);
        EXPECT_EQ(read.GetOptionFlag(10), c.option10);
        EXPECT_EQ(read.GetRestSetting(), c.rest ? 0 : 2);
        // Without the stored flag it is derived: an H-hour after the start.
        EXPECT_EQ(read.GetHHourFlag(), c.hHourFlag);
    }
}

TEST_F(GameTaskTest, OlderChangeBytesMapOntoTodaysLevels)
{
    struct Case
    {
        std::int32_t version;
        std::int32_t stored;
        std::int32_t expected;
    };
    // The same byte means different levels by version: 3 reads as 5 at version 142, as 4 at 145,
    // as no change at 150 and as itself at 168. The zero at 142 shows that "no change" is not
    // shifted along with the others.
    const Case cases[] = {{145, 3, 4}, {143, 1, 2}, {150, 3, 0}, {150, 8, 9}, {167, 10, 12},
                          {142, 3, 5}, {142, 0, 0}, {168, 3, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE("version " + std::to_string(c.version) + " byte " + std::to_string(c.stored));
        GameTask task(&world.plan, 7);
        // Sets the raw number directly, without the merging of MarkChanged, so that exactly this
        // byte goes into the stored form.
        task.SetChangeLevel(c.stored);
        const std::vector<std::uint8_t> bytes = StoreTask(task, c.version, world.fixture.database.get());
        GameTask read(&world.plan, 0);
        ASSERT_TRUE(LoadTask(read, bytes, c.version, world.fixture.database.get()));
        EXPECT_EQ(read.GetChangeLevel(), c.expected);
    }
}

// The oldest layout byte by byte: a null force group, no start-at or
// activation time, one supply level and two option flags.
TEST_F(GameTaskTest, AHandWrittenOldTaskReadsFieldByField)
{
    std::vector<std::uint8_t> bytes;
    // Writes the lowest byte first, as the archive expects: 42 becomes 2A 00 00 00. The cast to
    // unsigned makes the shift well defined for -1, which gives four bytes of FF.
    auto put32 = [&bytes](std::int32_t value) {
        for (int shift = 0; shift < 32; shift += 8)
            bytes.push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(value) >> shift));
    };
    auto put8 = [&bytes](std::uint8_t value) { bytes.push_back(value); };
    ScenForceGroup empty;
    CPodByteArchive group(117, nullptr);
    empty.Serialize(group);
    // This assignment replaces the whole vector, so it must come before the first put. The group
    // is written by its own Serialize at version 117, which keeps this test free of the group's
    // layout.
    bytes = group.GetBytes();                  // force group: the empty group of that version
    put8(1), put8(0), put32(42);               // status Current, not auto-converted, number
    put32(1000), put32(2000), put32(1500);     // start, end, H-hour
    put8(GameTask::kTypeDefend);               // type
    // The number of waypoints comes first, then x and y of each one.
    put32(1), put32(10), put32(20);            // one waypoint
    for (int i = 0; i < 6; ++i)
        put32(-1);                             // three null points
    // Fractions are stored as whole numbers in units of 1/4096: 4096 is 1.0, and the aggression of
    // 2048 further down is 0.5.
    put32(4096), put8(2), put8(10);            // priority 1.0, route, formation
    put32(300), put32(200), put8(0), put8(1);  // frontage, depth, formation flag, facing auto
    put32(0), put32(2048), put32(1024);        // facing, aggression, losses
    put32(4096);                               // the one old supply level, dropped
    put8(2), put8(0), put8(1), put8(1);        // move rate, rate of fire, option flags 1 and 2
    put8(8), put8(1);                          // change byte, dirty

    GameTask read(&world.plan, 0);
    // Since LoadTask also wants no byte left over, this checks the total width of the layout as
    // well as the values that follow.
    ASSERT_TRUE(LoadTask(read, bytes, 117, world.fixture.database.get()));
    EXPECT_EQ(read.GetNumber(), 42);
    EXPECT_EQ(read.GetStatus(), 1);
    EXPECT_EQ(read.GetType(), GameTask::kTypeDefend);
    EXPECT_EQ(read.GetLocation(), (Point{10, 20}));
    // Version 117 stores no such flag. It is derived from the times: the H-hour of 1500 lies after
    // the start of 1000, so it is on.
    EXPECT_TRUE(read.GetHHourFlag());
    EXPECT_EQ(read.GetFrontage(), 300);
    EXPECT_FALSE(read.GetFormationFlag());
    EXPECT_EQ(read.GetAggression(), CPodFloat(0.5));
    EXPECT_EQ(read.GetAmmunition(), CPodFloat(1));
    EXPECT_EQ(read.GetMoveRate(), 2);
    EXPECT_TRUE(read.GetOptionFlag(1));
    // Only options 1 and 2 are in these bytes. Option 3 is on because that is its default in a new
    // task.
    EXPECT_TRUE(read.GetOptionFlag(3));
    // The stored byte was 8. A change byte this old is moved up by two when it is read, just as 3
    // becomes 5 at version 142.
    EXPECT_EQ(read.GetChangeLevel(), 10);
    EXPECT_TRUE(read.IsDirty());
    EXPECT_EQ(read.GetCrossing(), nullptr);
}

TEST_F(GameTaskTest, AWaypointCountTheBytesCannotHoldIsRefusedBeforeAnythingGrows)
{
    GameTask task(&world.plan, 3);
    task.SetLocation({1, 2});
    std::vector<std::uint8_t> bytes = StoreTask(task, ScenVersions::kScenVersionCurrent, world.fixture.database.get());
    // The count follows the empty group, two bytes, the number, five times
    // and two more bytes.
    ScenForceGroup empty;
    CPodByteArchive group(ScenVersions::kScenVersionCurrent, nullptr);
    empty.Serialize(group);
    // Two bytes, four for the number, 5 * 4 for the times and two more put the count 28 bytes
    // behind the group. A field added before the waypoints shifts this place and the sum must
    // follow.
    const std::size_t countAt = group.GetBytes().size() + 2 + 4 + 5 * 4 + 2;
    std::int32_t stored = 0;
    std::memcpy(&stored, bytes.data() + countAt, 4);
    // Confirms that the offset really hits the count, which is 1 for the single point set above.
    // If the layout has moved, the test stops here instead of overwriting some other field.
    ASSERT_EQ(stored, 1);
    // A negative count, the largest possible one, one above the limit, and 1000, which at eight
    // bytes a point would need 8000 bytes.
    for (const std::int32_t hostile : {-1, 0x7fffffff, GameTask::kMaxWaypoints + 1, 1000}) {
        SCOPED_TRACE(hostile);
        std::memcpy(bytes.data() + countAt, &hostile, 4);
        GameTask read(&world.plan, 0);
        EXPECT_FALSE(LoadTask(read, bytes, ScenVersions::kScenVersionCurrent, world.fixture.database.get()));
        // The load must fail with the list still empty, so the count is checked before any room is
        // made or any point is read.
        EXPECT_EQ(read.GetWaypointCount(), 0);
    }
}

TEST_F(GameTaskTest, ACrossingReferenceOfAnotherClassReadsAsNone)
{
    GameTask task(&world.plan, 3);
    std::vector<std::uint8_t> bytes = StoreTask(task, ScenVersions::kScenVersionCurrent, world.fixture.database.get());
    // The crossing is the last reference before the bridge class byte.
    const std::size_t at = bytes.size() - 1 - 8;
    // The reference names a force that does exist in the database, so it is the class that is
    // wrong and not the object that is missing. The load as a whole still succeeds.
    const std::int32_t classID = ScenRealForce::GetStaticClassID();
    const std::int32_t objectID = world.a->GetObjectID();
    std::memcpy(bytes.data() + at, &classID, 4);
    std::memcpy(bytes.data() + at + 4, &objectID, 4);
    GameTask read(&world.plan, 0);
    ASSERT_TRUE(LoadTask(read, bytes, ScenVersions::kScenVersionCurrent, world.fixture.database.get()));
    EXPECT_EQ(read.GetCrossing(), nullptr);
}

TEST_F(GameTaskTest, ApplyingWritesTheOrderAndNeverMovesTheStartAtTimeEarlier)
{
    GameTask& task = world.Order(world.a, GameTask::kTypeAttack, {4000, 4000});
    // Index -1 inserts before the first waypoint. The new point leads the list and becomes the
    // scenario task's auxiliary point, as checked below.
    task.InsertWaypointAfter({3500, 3500}, -1);
    task.SetStartAtTime(Start() + FPDuration::FromMinutes(10), true);
    auto* scenTask = new ScenTask();
    world.fixture.database->AddObject(scenTask);
    auto* group = new ScenForceGroup();
    world.fixture.database->AddObject(group);
    scenTask->SetForceGroup(group);
    // Later than the order's own start-at time of minute 10. Of the two the later one stands, so
    // minute 20 must still be there after applying.
    scenTask->SetStartAtTime(Start() + FPDuration::FromMinutes(20));
    // Has to be done before applying: a2 belongs to the order's force group but is inactive at
    // that moment, so it is left out while a1 is taken over.
    world.a2->SetStatus(kScenForceInactive);

    task.ApplyToScenTask(*scenTask);

    EXPECT_EQ(scenTask->GetStartAtTime(), Start() + FPDuration::FromMinutes(20));
    EXPECT_EQ(scenTask->GetType(), GameTask::kTypeAttack);
    EXPECT_EQ(scenTask->GetForce(), world.a);
    EXPECT_TRUE(group->ContainsForce(world.a1));
    EXPECT_FALSE(group->ContainsForce(world.a2)) << "a force off the map takes no orders";
    EXPECT_EQ(scenTask->GetAuxiliaryPoint(), (Point{3500, 3500}));
    EXPECT_EQ(scenTask->GetPlannerValue(), GameTask::kLevelReplan);
    // Applying hands the change level over to the scenario task and then clears the order's marks,
    // so a second apply would not report the same change again.
    EXPECT_FALSE(task.IsDirty());
    EXPECT_EQ(task.GetChangeLevel(), 0);

    // A lower level never lowers the scenario task's.
    task.SetPriority(CPodFloat(2), true);
    // The planner value was not reset after the first apply. The new priority is written all the
    // same, while the level waiting there stays at replan.
    task.ApplyToScenTask(*scenTask);
    EXPECT_EQ(scenTask->GetPlannerValue(), GameTask::kLevelReplan);
    EXPECT_EQ(scenTask->GetPriority(), CPodFloat(2));

    // An order without a start-at time leaves the scenario task's.
    GameTask& unset = world.Order(world.b, GameTask::kTypeMove, {3000, 3000});
    // Guards the check below: if orders were ever created with a start-at time, this part would no
    // longer test the unset case.
    ASSERT_FALSE(unset.GetStartAtTime().IsSet());
    unset.ApplyToScenTask(*scenTask);
    EXPECT_EQ(scenTask->GetStartAtTime(), Start() + FPDuration::FromMinutes(20));
}

TEST_F(GameTaskTest, TheMirrorOfAScenarioTaskIsClean)
{
    GameTask& order = world.Order(world.b, GameTask::kTypeDefend, {3000, 3000});
    order.SetOptionFlag(7, true, true);
    auto* scenTask = new ScenTask();
    world.fixture.database->AddObject(scenTask);
    auto* group = new ScenForceGroup();
    world.fixture.database->AddObject(group);
    scenTask->SetForceGroup(group);
    // Sends the order one way so that the mirror can be filled from the scenario task alone.
    // Mirror and order never touch each other directly.
    order.ApplyToScenTask(*scenTask);

    GameTask mirror(&world.plan, 9);
    mirror.RefreshFromScenTask(*scenTask);
    // Taking over type, force, place and options must leave no marks, or the mirror would look
    // like an order the player had edited.
    EXPECT_FALSE(mirror.IsDirty());
    EXPECT_EQ(mirror.GetChangeLevel(), 0);
    EXPECT_EQ(mirror.GetType(), GameTask::kTypeDefend);
    EXPECT_EQ(mirror.GetForce(), world.b);
    EXPECT_EQ(mirror.GetLocation(), (Point{3000, 3000}));
    EXPECT_TRUE(mirror.GetOptionFlag(7));
    // Compared with the order and not with a fixed value, so the check holds whatever the default
    // of this option is.
    EXPECT_EQ(mirror.GetOptionFlag(3), order.GetOptionFlag(3));
}
} // namespace

// The orders world on the river map: a river down column 10 (x 1000-1099).
class GameTaskAdjustTest : public ::testing::Test
{
protected:
    // Gives the scenario the river map and puts b1 at x 500, well to the west of the river, so
    // that a waypoint can lie on its own bank, in the water or beyond it.
    GameTaskAdjustTest() : terrain(RiverFixture::Build())
    {
        world.fixture.scenario->SetMap(terrain->map);
        world.b1->SetLocation({500, 550});
    }

    // Tells whether units on foot can enter the ground at a point, using the scenario's own
    // movement table. Without a table the answer is no, so a failed setup shows up in the
    // assertions and does not pass as open ground.
    bool Enterable(const Point& point) const
    {
        const CPtr<const MapMovementTable> table = ScenScenario::GetMovementTable(kEstabMoveFoot, 0);
        return table.Get() != nullptr && table->IsSetAt(point);
    }

    GameOrdersTestWorld world;
    std::unique_ptr<RouteMap> terrain;
};

TEST_F(GameTaskAdjustTest, ANewWaypointInTheRiverMovesToGroundTheForcesCanUse)
{
    GameTask& task = world.Order(world.b1, GameTask::kTypeMove, {500, 550});
    // Checks the map before the behaviour: x 500 is open ground and x 1050 lies in the river
    // column. Were the second point enterable, there would be no reason to move it and the test
    // would prove nothing.
    ASSERT_TRUE(Enterable({500, 550}));
    ASSERT_FALSE(Enterable({1050, 550}));

    task.MoveWaypoint({1050, 550}, 0);
    const Point moved = task.GetWaypoints()[0];
    EXPECT_NE(moved, (Point{1050, 550}));
    EXPECT_TRUE(Enterable(moved)) << moved.x << "," << moved.y;
    // The exact new place is left open, but it must be near the one asked for: x has to end
    // between 850 and 1250.
    EXPECT_LE(std::abs(moved.x - 1050), 200);

    // A point on open ground stays where the player put it.
    task.InsertWaypointAfter({1500, 550}, 0);
    EXPECT_EQ(task.GetWaypoints()[1], (Point{1500, 550}));
}

TEST_F(GameTaskAdjustTest, AFireTargetOffTheMapIsClampedOntoIt)
{
    GameTask& task = world.Order(world.b1, GameTask::kTypeFire, {500, 550});
    task.MoveWaypoint({-400, 550}, 0);
    const Point target = task.GetWaypoints()[0];
    // Only x was off the map, so only x may change: it is brought to 0 or more while y stays 550.
    EXPECT_GE(target.x, 0);
    EXPECT_EQ(target.y, 550);
}

TEST_F(GameTaskAdjustTest, AdjustingEveryWaypointMarksTheTaskForANewPlanOnlyWhenOneMoved)
{
    GameTask& task = world.Order(world.b1, GameTask::kTypeMove, {500, 550});
    task.SetWaypoints({{800, 550}, {1500, 550}});
    // Setting the waypoints marks the task by itself. The marks are cleared so that whatever is
    // found afterwards comes from the adjusting.
    task.ClearChangeMarks();
    task.AdjustAllWaypoints();
    EXPECT_EQ(task.GetChangeLevel(), 0);
    EXPECT_FALSE(task.IsDirty());

    // The middle point lies in the river. SetWaypoints leaves it there, unlike MoveWaypoint, so
    // AdjustAllWaypoints has something to move.
    task.SetWaypoints({{800, 550}, {1050, 350}, {1500, 550}});
    task.ClearChangeMarks();
    task.AdjustAllWaypoints();
    EXPECT_EQ(task.GetChangeLevel(), GameTask::kLevelReplan);
    EXPECT_TRUE(task.IsDirty());
    EXPECT_TRUE(Enterable(task.GetWaypoints()[1]));
    // The points on either side of the river were usable already and must keep their exact place
    // and order in the list.
    EXPECT_EQ(task.GetWaypoints()[0], (Point{800, 550}));
    EXPECT_EQ(task.GetWaypoints()[2], (Point{1500, 550}));
}
