/*
 * Checks crossing points from their class tables and stored bytes up to their work, missions,
 * events and blast. The tests of work and missions first add lines to a test map and then bind the
 * scenario to it, because binding is what gives the lines their crossings. Missions join a
 * crossing's lists, and the first one starts an event that renews itself each minute while
 * missions remain. Several expected values depend on each other: work grows with the length of the
 * line, and upgrade time is derived from the work still to do.
 */
#include "scenario/ScenTestSupport.h"

#include "events/ScenCrossingEvent.h"
#include "foundation/Random.h"
#include "map/MapTerrainTable.h"
#include "map/MapTestSupport.h"
#include "map/TerrainCell.h"
#include "planning/ScenMissionPlan.h"
#include "pod/CPodObjectIterator.h"
#include "pod/CPtr.h"
#include "scenario/ScenBlastEffect.h"
#include "scenario/ScenCrossingPoint.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

// Class and layer code map to each other, but the fallbacks differ. A class outside the table
// gives an empty name, code 48 and rank 0, whereas an unknown layer code gives class 0.
TEST(ScenCrossingPointTest, ClassNamesLayerCodesAndRanks)
{
    struct Case
    {
        std::int32_t crossingClass;
        const char* name;
        std::int32_t layerCode;
        std::int32_t rank;
    };
    // Heavy road bridge and rail bridge share rank 4, so neither counts as higher than the other.
    // The last two rows lie just past each end of the table.
    const Case cases[] = {{0, "Crossing Point", 50, 0},  {1, "Ferry", 49, 1},
                          {2, "Light Road Bridge", 48, 2}, {3, "Medium Road Bridge", 47, 3},
                          {4, "Heavy Road Bridge", 46, 4}, {5, "Rail Bridge", 53, 4},
                          {6, "", 48, 0},                  {-1, "", 48, 0}};
    for (const Case& row : cases) {
        SCOPED_TRACE(row.crossingClass);
        EXPECT_EQ(ScenCrossingPoint::GetClassName(row.crossingClass), row.name);
        EXPECT_EQ(ScenCrossingPoint::GetLayerCodeOfClass(row.crossingClass), row.layerCode);
        EXPECT_EQ(ScenCrossingPoint::GetClassRank(row.crossingClass), row.rank);
    }
    struct Back
    {
        std::int32_t layerCode;
        std::int32_t crossingClass;
    };
    // Code 45 lies just below the lowest crossing code and 0 far from all of them; both fall back
    // to a bare crossing site.
    const Back backs[] = {{46, 4}, {47, 3}, {48, 2}, {49, 1}, {53, 5}, {50, 0}, {45, 0}, {0, 0}};
    for (const Back& row : backs) {
        SCOPED_TRACE(row.layerCode);
        EXPECT_EQ(ScenCrossingPoint::GetClassOfLayerCode(row.layerCode), row.crossingClass);
    }
}

// Pins the stored layout byte for byte, then reads the same bytes into a fresh object. Comparing a
// round trip alone would miss a change made alike in writing and reading, which would break
// existing files.
TEST(ScenCrossingPointTest, StoredFormRoundTrips)
{
    ScenTestMap map;
    ScenTestScenario fixture;
    fixture.scenario->SetMap(map.map);
    auto* crossing = new ScenCrossingPoint();
    fixture.database->AddObject(crossing);
    crossing->SetCrossingClass(ScenCrossingPoint::kMediumRoadBridge);
    crossing->SetDemolitionWork(120);
    crossing->SetBridgingWork(7000);
    MapTestArchive out(ScenVersions::kScenVersionCurrent);
    crossing->Serialize(out);
    // class, previous class, two works, null line, three empty lists, null event.
    const std::vector<std::uint8_t> expected{3, 0, 120, 0, 0, 0, 0x58, 0x1b, 0, 0, 0, 0, 0, 0, 0,
                                             0, 0, 0,   0, 0, 0, 0,    0,    0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(out.Bytes(), expected);

    ScenCrossingPoint copy;
    MapTestArchive in(ScenVersions::kScenVersionCurrent, out.Bytes());
    copy.Serialize(in);
    EXPECT_FALSE(in.HasFailed());
    EXPECT_EQ(copy.GetCrossingClass(), 3);
    EXPECT_EQ(copy.GetPreviousClass(), 0);
    EXPECT_EQ(copy.GetDemolitionWork(), 120);
    EXPECT_EQ(copy.GetBridgingWork(), 7000);
    EXPECT_FALSE(copy.HasMapLine());
    // The crossing was read without a line, so there are no points to take a middle from and the
    // location is the default point.
    EXPECT_EQ(copy.GetLocation(), (FPPoint<std::int32_t>{}));
}

TEST(ScenCrossingPointTest, OldRecordTakesItsClassAsThePreviousOne)
{
    // Before the previous class was stored: class, works, line, lists, event.
    const std::vector<std::uint8_t> bytes{4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                          0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    MapTestArchive in(ScenVersions::kScenVersionCrossingPreviousClass - 1, bytes);
    ScenCrossingPoint crossing;
    crossing.Serialize(in);
    EXPECT_FALSE(in.HasFailed());
    EXPECT_EQ(crossing.GetCrossingClass(), 4);
    EXPECT_EQ(crossing.GetPreviousClass(), 4);
}

// A class byte outside the six classes would index past the class tables:
// the record loads as a bare crossing site and the load fails.
TEST(ScenCrossingPointTest, AClassOutsideTheCrossingClassesFailsTheLoad)
{
    struct Case
    {
        std::uint8_t crossingClass;
        std::uint8_t previousClass;
        // Class 5 is the highest valid value and 6 the first invalid one. Each of the two bytes is
        // tried out of range while the other is valid, so either alone has to fail the load.
        bool fails;
    } cases[] = {{5, 0, false}, {6, 0, true}, {0, 6, true}, {255, 2, true}, {2, 200, true}};
    for (const Case& c : cases) {
        // Thirty zero bytes form a complete current record with empty works, line, lists and
        // event, so nothing but the class bytes can make the load fail.
        std::vector<std::uint8_t> bytes(30, 0);
        bytes[0] = c.crossingClass;
        bytes[1] = c.previousClass;
        MapTestArchive in(ScenVersions::kScenVersionCurrent, bytes);
        ScenCrossingPoint crossing;
        crossing.Serialize(in);
        EXPECT_EQ(in.HasFailed(), c.fails) << int{c.crossingClass} << " " << int{c.previousClass};
        EXPECT_GE(crossing.GetCrossingClass(), 0);
        EXPECT_LT(crossing.GetCrossingClass(), ScenCrossingPoint::kClassCount);
        EXPECT_LT(crossing.GetPreviousClass(), ScenCrossingPoint::kClassCount);
    }
}

TEST(ScenCrossingPointTest, MissionListCountBeyondTheBytesIsRefused)
{
    // Two class bytes, two works and a null line fill 14 bytes; the last four are the count of the
    // first list, 0x0fffffff or 268435455 entries, with no byte left behind it. The count has to
    // be refused before space is made for it.
    std::vector<std::uint8_t> bytes{1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xff, 0xff, 0xff, 0x0f};
    MapTestArchive in(ScenVersions::kScenVersionCurrent, bytes);
    ScenCrossingPoint crossing;
    crossing.Serialize(in);
    EXPECT_TRUE(in.HasFailed());
    EXPECT_TRUE(crossing.GetDenyingMissions().empty());
}

TEST(ScenCrossingPointTest, CrossingsKeepTheirLinesThroughSaveAndReopen)
{
    ScenTestMap map;
    ScenTestScenario fixture;
    fixture.scenario->SetMap(map.map);
    const auto& index = fixture.database->GetClassIndex(ScenCrossingPoint::GetStaticClassID());
    ASSERT_EQ(index.size(), 5u);
    const std::int32_t firstID = index.begin()->first;
    // The 321 is a mark to recognise the crossing by after reopening. A crossing made anew from
    // its map line would not carry it.
    dynamic_cast<ScenCrossingPoint*>(fixture.database->GetObject(ScenCrossingPoint::GetStaticClassID(), firstID))
        ->SetBridgingWork(321);
    ScenTestFile file;
    ASSERT_TRUE(fixture.WriteAndReopen(file.GetPath()));
    // Bound to the same map file again: the crossings are the stored ones,
    // their lines found in the map's database.
    fixture.scenario->SetMap(map.map);
    // Still five and not ten: binding a second time must find the stored crossings by their lines
    // and not add a second set. The index is asked for again, since the earlier reference belongs
    // to the time before the reopening.
    EXPECT_EQ(fixture.database->GetClassIndex(ScenCrossingPoint::GetStaticClassID()).size(), 5u);
    auto* crossing =
        dynamic_cast<ScenCrossingPoint*>(fixture.database->GetObject(ScenCrossingPoint::GetStaticClassID(), firstID));
    ASSERT_NE(crossing, nullptr);
    EXPECT_TRUE(crossing->HasMapLine());
    EXPECT_EQ(crossing->GetBridgingWork(), 321);
    EXPECT_EQ(crossing->GetCrossingClass(), ScenCrossingPoint::kHeavyRoadBridge);
}

namespace
{
// The fixture map with extra crossing lines, bound to a scenario: every line
// of a crossing layer has its crossing.
class ScenCrossingPointWorkTest : public ::testing::Test
{
protected:
    ScenCrossingPoint* Bind() { return Bind(nullptr); }
    // Lines must be added to the map before this call to get their crossings. It returns the
    // crossing of the wanted line, or null when none was asked for or found.
    ScenCrossingPoint* Bind(MapLine* wanted)
    {
        fixture.scenario->SetMap(map.map);
        return wanted != nullptr ? Find(wanted) : nullptr;
    }
    // Compares the line by address, so it needs the very object that AddLine returned; a line
    // without a crossing gives null.
    ScenCrossingPoint* Find(const MapLine* line)
    {
        for (CPodObjectIterator<ScenCrossingPoint> it(fixture.database.get()); !it.AtEnd(); it.Next())
            if (it.Current()->GetMapLine() == line)
                return it.Current();
        return nullptr;
    }
    std::int32_t CountEvents(std::int32_t classID)
    {
        return static_cast<std::int32_t>(fixture.database->GetClassIndex(classID).size());
    }
    // The plan is put into the database before it is used, as the lists refer to plans by way of
    // their object IDs.
    ScenMissionPlan* NewPlan()
    {
        auto* plan = new ScenMissionPlan();
        fixture.database->AddObject(plan);
        return plan;
    }

    // Members are destroyed in reverse order, so the scenario goes before the map it is bound to.
    ScenTestMap map;
    ScenTestScenario fixture;
};
} // namespace

// A line of one point has no extent, yet it must count as 100 m: work is proportional to the
// length, and a length of 0 would make each upgrade free.
TEST_F(ScenCrossingPointWorkTest, AOnePointLineIsAHundredMetresLongAndStandsAtItsPoint)
{
    MapLine* single = map.AddLine(47, {{3000, 3100}});
    // The middle is taken between the end points without regard to the bend, so the location need
    // not lie on the line itself.
    MapLine* bent = map.AddLine(48, {{3000, 4000}, {3300, 4400}, {3300, 4700}});
    ScenCrossingPoint* one = Bind(single);
    ASSERT_NE(one, nullptr);
    EXPECT_EQ(one->GetLength(), 100);
    EXPECT_EQ(one->GetLocation(), (FPPoint<std::int32_t>{3000, 3100}));
    ScenCrossingPoint* two = Find(bent);
    ASSERT_NE(two, nullptr);
    // 500 m then 300 m; the location is the middle of the first and last points.
    EXPECT_EQ(two->GetLength(), 800);
    EXPECT_EQ(two->GetLocation(), (FPPoint<std::int32_t>{3150, 4350}));
}

TEST_F(ScenCrossingPointWorkTest, UpgradeWorkFollowsTheClassAndTheLengthWithoutOverflowing)
{
    MapLine* shortLine = map.AddLine(48, {{3000, 3000}, {3000, 3200}});
    MapLine* longLine = map.AddLine(48, {{4000, 3000}, {4000, 5000}});
    Bind();
    ScenCrossingPoint* crossing = Find(shortLine);
    ScenCrossingPoint* wide = Find(longLine);
    ASSERT_NE(crossing, nullptr);
    ASSERT_NE(wide, nullptr);
    struct Case
    {
        std::int32_t crossingClass;
        std::int32_t upgradeWork;      // 200 m line
        std::int32_t wideUpgradeWork;  // 2000 m line
        std::int32_t requiredWork;
        std::int32_t bridgingRate;
        std::int32_t demolitionRate;
    };
    // Per 100 m a step costs 10000 from class 0 or 1, 20000 from class 2 and 40000 from class 3.
    // The 200 m line therefore needs twice these amounts and the 2000 m line twenty times. Classes
    // 4 and 5 have no step up and need no work.
    const Case cases[] = {{0, 20000, 200000, 0, 50, 0},     {1, 20000, 200000, 1200, 50, 10},
                          {2, 40000, 400000, 2400, 75, 10}, {3, 80000, 800000, 4800, 100, 10},
                          {4, 0, 0, 9600, 0, 10},           {5, 0, 0, 9600, 0, 10}};
    for (const Case& row : cases) {
        SCOPED_TRACE(row.crossingClass);
        crossing->SetCrossingClass(row.crossingClass);
        wide->SetCrossingClass(row.crossingClass);
        EXPECT_EQ(crossing->GetUpgradeWork(), row.upgradeWork);
        EXPECT_EQ(wide->GetUpgradeWork(), row.wideUpgradeWork);
        EXPECT_EQ(crossing->GetRequiredWork(), row.requiredWork);
        EXPECT_EQ(crossing->GetBridgingRate(), row.bridgingRate);
        EXPECT_EQ(crossing->GetDemolitionRate(), row.demolitionRate);
    }
    // From a bare site to a heavy bridge over 2 km: 70000 x 20, far past what
    // a Q.12 product holds.
    EXPECT_EQ(wide->GetUpgradeWorkBetween(0, 4), 1400000);
    // The two steps on the 200 m line add up: 20000 from ferry to light bridge and 40000 from
    // light to medium. Both classes are arguments, so the class 5 left behind by the loop has no
    // influence.
    EXPECT_EQ(crossing->GetUpgradeWorkBetween(1, 3), 60000);
    EXPECT_EQ(crossing->GetUpgradeWorkBetween(2, 2), 0);
    // No step leads up from a heavy or rail bridge: the walk ends at once.
    EXPECT_EQ(crossing->GetUpgradeWorkBetween(4, 5), 0);
    // The target 9 is no class and can never be reached, so the walk has to stop for want of a
    // further step and not on meeting its target.
    EXPECT_EQ(crossing->GetUpgradeWorkBetween(5, 9), 0);
}

TEST_F(ScenCrossingPointWorkTest, UpgradeTimeIsADayAStepLessTheWorkDone)
{
    MapLine* line = map.AddLine(48, {{3000, 3000}, {3000, 3200}});
    ScenCrossingPoint* crossing = Bind(line);
    ASSERT_NE(crossing, nullptr);
    struct Case
    {
        std::int32_t crossingClass;
        std::int32_t bridgingWork;
        std::int32_t target;
        std::uint32_t minutes;
    };
    // The 200 m line needs 20000 from a bare site. With 10000 done, half of the 1440 minutes
    // remains, 720; with 15000 done a quarter, 360. In the last row 50000 exceeds the 40000
    // needed, and the result must stop at 0 because the minutes are unsigned.
    const Case cases[] = {
        {0, 0, 2, 1440},     {0, 10000, 2, 720}, {0, 15000, 1, 360},
        {2, 0, 2, 0},        {3, 0, 2, 0},       // not above the current class
        {4, 0, 5, 0},        {5, 0, 6, 0},       // no work raises these
        {2, 50000, 3, 0},                        // more work done than needed
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(::testing::Message() << row.crossingClass << " " << row.bridgingWork << " " << row.target);
        crossing->SetCrossingClass(row.crossingClass);
        crossing->SetBridgingWork(row.bridgingWork);
        EXPECT_EQ(crossing->GetUpgradeTime(row.target).GetMinutes(), row.minutes);
    }
}

// Without the cycle flag a bare site goes straight to a light bridge and the top classes stay as
// they are. With it the classes run one by one through the ferry and from the top back to 0.
TEST_F(ScenCrossingPointWorkTest, UpgradingStepsThroughTheClassesAndRestartsTheWork)
{
    MapLine* roadLine = map.AddLine(48, {{3050, 3050}, {3050, 3250}});
    MapLine* railLine = map.AddLine(53, {{5050, 3050}, {5050, 3250}});
    Bind();
    ScenCrossingPoint* crossing = Find(roadLine);
    ScenCrossingPoint* rail = Find(railLine);
    ASSERT_NE(crossing, nullptr);
    ASSERT_NE(rail, nullptr);
    struct Case
    {
        ScenCrossingPoint* crossing;
        bool cycle;
        std::int32_t from;
        std::int32_t to;
    };
    // Whether a crossing is rail is decided by the layer of its line, not by its current class:
    // set to class 3, the rail line's crossing still cycles to 5, while the road one goes to 4.
    const Case cases[] = {{crossing, false, 0, 2}, {crossing, false, 1, 2}, {crossing, false, 2, 3},
                          {crossing, false, 3, 4}, {rail, false, 3, 4},     {crossing, false, 4, 4},
                          {crossing, false, 5, 5}, {crossing, true, 0, 1},  {crossing, true, 1, 2},
                          {crossing, true, 2, 3},  {crossing, true, 3, 4},  {rail, true, 3, 5},
                          {crossing, true, 4, 0},  {rail, true, 5, 0}};
    for (const Case& row : cases) {
        SCOPED_TRACE(::testing::Message() << (row.crossing == rail ? "rail " : "road ") << row.cycle << " "
                                          << row.from);
        row.crossing->SetCrossingClass(row.from);
        // Both works start above zero so that the reset shows. It happens even where the class
        // stays the same, as in the rows from 4 to 4 and from 5 to 5.
        row.crossing->SetDemolitionWork(300);
        row.crossing->SetBridgingWork(900);
        row.crossing->UpgradeClass(row.cycle);
        EXPECT_EQ(row.crossing->GetCrossingClass(), row.to);
        EXPECT_EQ(row.crossing->GetPreviousClass(), row.from);
        EXPECT_EQ(row.crossing->GetDemolitionWork(), 0);
        EXPECT_EQ(row.crossing->GetBridgingWork(), 0);
    }
    // The terrain shows the new class: a light bridge raised to medium.
    crossing->SetCrossingClass(2);
    crossing->UpgradeClass(false);
    const MapLine* line = crossing->GetMapLine();
    MapTerrainTable* terrain = ScenScenario::GetTerrainTable();
    ASSERT_NE(terrain, nullptr);
    // Points are in metres and cells are 100 m wide, so 3050 falls in column 30. The old layer
    // must be gone as well as the new one present, or the cell would show two bridges.
    const TerrainCell cell = terrain->GetCell(line->GetPoint(0).x / 100, line->GetPoint(0).y / 100);
    EXPECT_TRUE(cell.HasLayer(47));
    EXPECT_FALSE(cell.HasLayer(48));
    EXPECT_TRUE(crossing->IsUpgraded());
    EXPECT_FALSE(crossing->IsDowngraded());
}

// Goes through the three kinds of mission and the event they share. The counts are cumulative over
// the whole test: one event for the site after its first mission, and a second for the bridge
// after its own.
TEST_F(ScenCrossingPointWorkTest, MissionsJoinTheirListsAndTheFirstStartsOneCrossingEvent)
{
    MapLine* siteLine = map.AddLine(48, {{3000, 3000}, {3000, 3200}});
    MapLine* bridgeLine = map.AddLine(47, {{5000, 3000}, {5000, 3200}});
    Bind();
    ScenCrossingPoint* site = Find(siteLine);
    ScenCrossingPoint* bridge = Find(bridgeLine);
    ASSERT_NE(site, nullptr);
    ASSERT_NE(bridge, nullptr);
    // A bridge already blown: a bare crossing site.
    site->SetCrossingClass(ScenCrossingPoint::kCrossingPoint);
    ScenMissionPlan* deny = NewPlan();
    ScenMissionPlan* cross = NewPlan();
    ScenMissionPlan* build = NewPlan();

    // A bare crossing site has nothing to hold or cross.
    site->AddDenyingMission(deny);
    // The refusal has to be complete: neither a list entry, nor a link from the plan back to the
    // crossing, nor an event may remain.
    site->AddCrossingMission(cross);
    EXPECT_TRUE(site->IsDenyingListEmpty());
    EXPECT_TRUE(site->IsCrossingListEmpty());
    EXPECT_EQ(deny->GetCrossingPoint(), nullptr);
    EXPECT_EQ(CountEvents(ScenCrossingEvent::GetStaticClassID()), 0);

    // A bridge is built over it; the same mission twice is listed once.
    site->AddBridgingMission(build, false);
    site->AddBridgingMission(build, false);
    EXPECT_EQ(site->GetBridgingMissions().GetSize(), 1);
    EXPECT_EQ(build->GetCrossingPoint(), site);
    ASSERT_EQ(CountEvents(ScenCrossingEvent::GetStaticClassID()), 1);
    const ScenCrossingEvent* event = site->GetCrossingEvent().Get();
    ASSERT_NE(event, nullptr);
    // The event is due one minute after the present time, so it is not run in the minute in which
    // the mission arrives.
    EXPECT_EQ(event->GetTime(), fixture.scenario->GetCurrentTime() + FPDuration(1));
    EXPECT_EQ(event->GetCrossingPoint(), site);

    // Further missions at a bridge with its event pending start no other.
    bridge->AddDenyingMission(deny);
    bridge->AddCrossingMission(cross);
    bridge->AddDenyingMission(deny);
    // Unlike the bridging list, the denying list takes the same mission twice.
    EXPECT_EQ(bridge->GetDenyingMissions().GetSize(), 2);
    EXPECT_TRUE(bridge->ContainsCrossingMission(cross));
    EXPECT_EQ(deny->GetCrossingPoint(), bridge);
    EXPECT_EQ(CountEvents(ScenCrossingEvent::GetStaticClassID()), 2);

    // A plan bridging on its way lists the crossing itself, once.
    ScenMissionPlan* onTheWay = NewPlan();
    // The flag decides how the plan remembers the crossing: with false it becomes the plan's own
    // crossing point, with true it goes into the plan's crossing list and the own crossing point
    // stays null.
    bridge->AddBridgingMission(onTheWay, true);
    EXPECT_EQ(onTheWay->GetCrossingPoint(), nullptr);
    ASSERT_EQ(onTheWay->GetCrossingList().GetSize(), 1);
    EXPECT_EQ(onTheWay->GetCrossingList()[0].Get(), bridge);
    onTheWay->AddCrossingPoint(bridge);
    EXPECT_EQ(onTheWay->GetCrossingList().GetSize(), 1);
    EXPECT_EQ(bridge->GetBridgingMissions().GetSize(), 1);

    bridge->RemoveDenyingMission(deny);
    // A removal takes out one entry, so of the two for the same plan one is left. It does not
    // disturb the events either.
    EXPECT_EQ(bridge->GetDenyingMissions().GetSize(), 1);
    EXPECT_EQ(CountEvents(ScenCrossingEvent::GetStaticClassID()), 2);
}

TEST_F(ScenCrossingPointWorkTest, TheCrossingEventRunsWhileMissionsRemainAndGoesWithItsCrossing)
{
    MapLine* line = map.AddLine(47, {{5000, 3000}, {5000, 3200}});
    ScenCrossingPoint* bridge = Bind(line);
    ASSERT_NE(bridge, nullptr);
    ScenMissionPlan* plan = NewPlan();
    bridge->AddCrossingMission(plan);
    // The CPtr keeps the first event usable after Cancel has taken it out of the database, so its
    // time can still be compared with that of its successor.
    CPtr<ScenCrossingEvent> first(bridge->GetCrossingEvent().Get());
    ASSERT_NE(first.Get(), nullptr);

    // Run as the run loop runs it: marked executing, then cancelled.
    fixture.scenario->SetCurrentTime(first->GetTime());
    first->SetExecuting(1);
    // Execute posts the next event and makes it the crossing's own before the old one is
    // cancelled. Cancelling the old one must therefore leave the crossing's new link alone, which
    // the check for a second event shows.
    first->Execute();
    first->Cancel();
    ScenCrossingEvent* second = bridge->GetCrossingEvent().Get();
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first.Get());
    EXPECT_EQ(second->GetTime(), first->GetTime() + FPDuration(1));
    EXPECT_EQ(CountEvents(ScenCrossingEvent::GetStaticClassID()), 1);

    // With its lists empty the event ends the chain.
    bridge->RemoveCrossingMission(plan);
    fixture.scenario->SetCurrentTime(second->GetTime());
    CPtr<ScenCrossingEvent> last(second);
    last->SetExecuting(1);
    last->Execute();
    last->Cancel();
    EXPECT_EQ(bridge->GetCrossingEvent().Get(), nullptr);
    EXPECT_EQ(CountEvents(ScenCrossingEvent::GetStaticClassID()), 0);

    // A crossing that goes takes its pending event along and lets its plans go.
    bridge->AddCrossingMission(plan);
    ASSERT_EQ(CountEvents(ScenCrossingEvent::GetStaticClassID()), 1);
    bridge->Delete();
    EXPECT_EQ(CountEvents(ScenCrossingEvent::GetStaticClassID()), 0);
    // Without this reset the plan would keep pointing at a crossing that has been deleted.
    EXPECT_EQ(plan->GetCrossingPoint(), nullptr);
}

// The number of draws matters as much as the result: all random events share one generator, so a
// draw more or less here would shift the results of everything after it.
TEST_F(ScenCrossingPointWorkTest, ShufflingTheDenyingMissionsDrawsOncePerPositionFromTheOneGenerator)
{
    MapLine* line = map.AddLine(47, {{5000, 3000}, {5000, 3200}});
    ScenCrossingPoint* bridge = Bind(line);
    ASSERT_NE(bridge, nullptr);
    std::vector<ScenMissionPlan*> plans;
    for (int i = 0; i < 5; ++i) {
        plans.push_back(NewPlan());
        bridge->AddDenyingMission(plans.back());
    }
    const auto order = [bridge] {
        std::vector<std::int32_t> ids;
        for (const CPodIDPtr<ScenMissionPlan>& entry : bridge->GetDenyingMissions())
            ids.push_back(entry.Get()->GetObjectID());
        return ids;
    };
    const std::vector<std::int32_t> before = order();
    // The counter is read after seeding, and the draws are taken as a difference, so neither
    // earlier draws nor the seeding itself enter into the five.
    SeedRandom(4242);
    const std::uint64_t draws = GetRandomDrawCount();
    bridge->ShuffleDenyingMissions();
    EXPECT_EQ(GetRandomDrawCount() - draws, 5u);
    const std::vector<std::int32_t> once = order();
    std::vector<std::int32_t> sorted = once;
    std::sort(sorted.begin(), sorted.end());
    // The plans were made one after another and their IDs rise in that order, so the sorted list
    // equals the first one. This shows that no mission was lost or doubled in the shuffle.
    EXPECT_EQ(sorted, before);

    // The same seed from the same order gives the same order.
    bridge->GetDenyingMissions().clear();
    for (ScenMissionPlan* plan : plans)
        bridge->GetDenyingMissions().emplace_back(plan);
    SeedRandom(4242);
    bridge->ShuffleDenyingMissions();
    EXPECT_EQ(order(), once);

    // One mission has no order to change: no draw.
    bridge->GetDenyingMissions().resize(1);
    const std::uint64_t single = GetRandomDrawCount();
    bridge->ShuffleDenyingMissions();
    EXPECT_EQ(GetRandomDrawCount(), single);
}

TEST(ScenCrossingPointBlast, TheBlastGrowsWithTheClassBlown)
{
    struct Case
    {
        std::int32_t classBefore;
        std::int32_t radius;
        std::int32_t effect;
        std::int32_t strength;
        std::int32_t effectiveRadius;
        std::int32_t halfWidth;
    };
    // The half width equals half the side of a square with the same area as the blast circle,
    // about 0.886 times the radius, cut to whole metres: 200 gives 177 and 100 gives 88. A rail
    // bridge strikes like a heavy one, and a bare site has no blast at all.
    const Case cases[] = {{1, 50, 2, 250, 50, 44},   {2, 100, 4, 500, 100, 88}, {3, 200, 4, 1000, 200, 177},
                          {4, 300, 8, 2000, 300, 265}, {5, 300, 8, 2000, 300, 265}, {0, 0, 0, 0, 0, 0}};
    for (const Case& row : cases) {
        SCOPED_TRACE(row.classBefore);
        ScenBlastEffect blast;
        // The strength comes back as the result while the remaining values are written into the
        // effect passed in, so both have to be checked.
        const CPodFloat strength = ScenCrossingPoint::ComputeDemolitionBlast(blast, row.classBefore);
        EXPECT_EQ(strength, CPodFloat(row.strength));
        EXPECT_EQ(blast.rounds, 1);
        EXPECT_EQ(blast.weapon.Get(), nullptr);
        EXPECT_EQ(blast.radius, CPodFloat(row.radius));
        EXPECT_EQ(blast.effect, CPodFloat(row.effect));
        EXPECT_EQ(blast.effectiveRadius, CPodFloat(row.effectiveRadius));
        EXPECT_EQ(ScenCrossingPoint::GetBlastHalfWidth(blast), row.halfWidth);
    }
}
