/*
 * Checks reinforcement records and schedules from storage to play: how they are written and read
 * back, how older stored forms are read, and how a side starts, counts and chooses its arrivals.
 * Helpers build units, records and schedules in the fixture's database, and Store and Load use
 * that same database, so a reference read back leads to the same object. Older forms are made by
 * storing in the current form and then patching or cutting bytes before a load with a lower
 * version. AddSchedule only lists a schedule with the side; tests of play must also assign it
 * through GetReinforcementScheduleReference.
 */
#include "scenario/ScenSideTestWorld.h"

#include "events/ScenReinforcement.h"
#include "events/ScenReinforcementEvent.h"
#include "events/ScenReinforcementSchedule.h"
#include "forcegroups/ScenForceGroup.h"
#include "forces/ScenForceTypes.h"
#include "foundation/Random.h"
#include "pod/CPodByteArchive.h"
#include "scenario/ScenVersions.h"
#include "supply/ScenSupplyEntryPoint.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace
{
using Bytes = std::vector<std::uint8_t>;

// The records that Load fills are plain locals outside the database. Only the objects they refer
// to have to be in it for the pointer comparisons to hold.
class ScenReinforcementScheduleTest : public ScenSideTestWorld
{
protected:
    // A unit of the own side waiting off the map (status Inactive).
    ScenRealForce* AddWaiting(const std::string& name, ScenRealForce* superior = nullptr)
    {
        // (500, 500) differs from the arrival points used in these tests, so a changed location
        // shows that the unit was moved.
        ScenRealForce* unit = AddUnit(own, Point(500, 500));
        unit->SetName(name);
        unit->SetStatus(kScenForceInactive);
        // Both ends of the link are set: the superior's list of subordinates and the unit's own
        // pointer to its superior.
        if (superior != nullptr) {
            superior->AddSubordinate(unit, false);
            unit->SetSuperior(superior);
        }
        return unit;
    }
    ScenReinforcement* AddReinforcement(ScenReinforcementSchedule& schedule, ScenRealForce* force,
                                        std::int32_t kind = kScenReinforcementGround,
                                        Point location = Point(700, 600))
    {
        // A null force is allowed and gives a record without a unit. The default window from
        // Now(60) to Now(120) is what the timing checks rely on; tests that need other times
        // replace it on the returned record.
        auto* reinforcement = new ScenReinforcement();
        fixture.database->AddObject(reinforcement);
        reinforcement->SetForce(force);
        reinforcement->SetKind(kind);
        reinforcement->SetArrivalLocation(location);
        reinforcement->SetArrivalWindow(Now(60), Now(120));
        // The order of these calls is the order of the schedule's list, which the loading and
        // location report tests compare against.
        schedule.AddReinforcement(reinforcement);
        return reinforcement;
    }
    ScenReinforcementSchedule* AddSchedule(const std::string& name = "Main")
    {
        // Schedules may share the default name, since the tests tell them apart by pointer. Their
        // order in the side's list matters when a variant is drawn: draw 0 stands for the schedule
        // added first.
        auto* schedule = new ScenReinforcementSchedule();
        fixture.database->AddObject(schedule);
        schedule->SetName(name);
        own->GetReinforcementSchedules().emplace_back(schedule);
        return schedule;
    }
    template <class Record>
    Bytes Store(Record& record, std::int32_t version = ScenVersions::kScenVersionCurrent)
    {
        // A failed write is reported by EXPECT, which does not stop the test, so the bytes still
        // go back to the caller. Callers here keep the default version and derive older layouts
        // from the result.
        CPodByteArchive archive(version, fixture.database.get());
        record.Serialize(archive);
        EXPECT_FALSE(archive.HasFailed());
        return archive.GetBytes();
    }
    template <class Record>
    bool Load(Record& record, const Bytes& bytes, std::int32_t version, std::size_t* left = nullptr)
    {
        // The same Serialize call reads instead of writes because this archive is built over
        // existing bytes. The count of unread bytes is set even when the load fails; zero means
        // that reader and layout agree to the last byte.
        CPodByteArchive archive(bytes.data(), bytes.size(), version, fixture.database.get());
        record.Serialize(archive);
        if (left != nullptr)
            *left = bytes.size() - archive.GetPosition();
        return !archive.HasFailed();
    }
};

// Bytes of a stored reinforcement after its persistent part: force 4,
// location 8, kind 1, two times 8, event 4, two strengths 8.
constexpr std::size_t kReinforcementTail = 33;
} // namespace

// The values differ from the helper's defaults where it has them, so a field that is skipped or
// read in the wrong order shows up. No event was set up, so its null reference must come back as
// null.
TEST_F(ScenReinforcementScheduleTest, AReinforcementRoundTripsInTheNewestForm)
{
    ScenRealForce* force = AddWaiting("Tanks");
    ScenReinforcementSchedule* schedule = AddSchedule();
    ScenReinforcement* stored = AddReinforcement(*schedule, force, kScenReinforcementBadPara, Point(1234, 567));
    stored->SetStrengthBounds(CPodFloat(0.5), CPodFloat(0.75));
    ScenReinforcement loaded;
    ASSERT_TRUE(Load(loaded, Store(*stored), ScenVersions::kScenVersionCurrent));
    EXPECT_EQ(loaded.GetForce(), force);
    EXPECT_EQ(loaded.GetArrivalLocation(), Point(1234, 567));
    EXPECT_EQ(loaded.GetKind(), kScenReinforcementBadPara);
    EXPECT_EQ(loaded.GetEarliestArrival(), Now(60));
    EXPECT_EQ(loaded.GetLatestArrival(), Now(120));
    EXPECT_EQ(loaded.GetMinimumStrength(), CPodFloat(0.5));
    EXPECT_EQ(loaded.GetMaximumStrength(), CPodFloat(0.75));
    EXPECT_EQ(loaded.GetEvent(), nullptr);
}

// Patches the single byte for the kind or the variant in data of the current form, then reads it
// under several versions.
TEST_F(ScenReinforcementScheduleTest, OlderFilesCountTheKindsAndVariantsFromOneLower)
{
    struct Case
    {
        std::int32_t version;
        std::uint8_t byte;
        std::int32_t kind;
        std::int32_t variant;
    };
    // The two fields change over at different versions. The kind is raised by one below 172: byte
    // 1 gives 2 at version 171 but 1 at 172. The variant is raised only below 171: byte 0 gives 1
    // at version 170 but stays 0 at 171.
    const Case cases[] = {{170, 0, 1, 1}, {171, 1, 2, 1}, {171, 0, 1, 0}, {172, 1, 1, 1}, {189, 6, 6, 6}};
    ScenReinforcement reinforcement;
    reinforcement.SetKind(0);
    const Bytes stored = Store(reinforcement);
    // The tail starts with the force (4 bytes) and the location (8), so the kind lies 12 bytes
    // into it. Counting from the end keeps this independent of the length of the persistent part.
    const std::size_t kindAt = stored.size() - kReinforcementTail + 12;
    ScenReinforcementSchedule schedule;
    schedule.SetName("S");
    // With both lists empty the bytes end in the variant and two 4-byte counts, for reinforcements
    // and entry points. The variant is therefore the ninth byte from the end.
    const Bytes storedSchedule = Store(schedule);
    // Persistent part, then the name "S" (length and one byte), then the variant.
    const std::size_t variantAt = storedSchedule.size() - 4 - 4 - 1;
    for (const Case& row : cases) {
        SCOPED_TRACE(row.version);
        // Each row patches a fresh copy, so one row's byte cannot carry over. Only success and the
        // one field are checked, so bytes that an older version leaves unread do not matter here.
        Bytes bytes = stored;
        bytes[kindAt] = row.byte;
        ScenReinforcement loaded;
        ASSERT_TRUE(Load(loaded, bytes, row.version));
        EXPECT_EQ(loaded.GetKind(), row.kind);
        Bytes scheduleBytes = storedSchedule;
        scheduleBytes[variantAt] = row.byte;
        ScenReinforcementSchedule loadedSchedule;
        ASSERT_TRUE(Load(loadedSchedule, scheduleBytes, row.version));
        EXPECT_EQ(loadedSchedule.GetVariant(), row.variant);
    }
}

TEST_F(ScenReinforcementScheduleTest, TheOldestReinforcementsHaveNoStrengthBounds)
{
    ScenReinforcement reinforcement;
    reinforcement.SetStrengthBounds(CPodFloat(0.5), CPodFloat(0.75));
    Bytes bytes = Store(reinforcement);
    // The two strengths are the last 8 bytes, so cutting them gives the layout without bounds. The
    // stored 0.5 and 0.75 are gone, and the loaded bounds must be 0.
    bytes.resize(bytes.size() - 8);
    ScenReinforcement loaded;
    // The start value 99 cannot be mistaken for a result: only Load can turn it into the expected
    // 0.
    std::size_t left = 99;
    ASSERT_TRUE(Load(loaded, bytes, ScenVersions::kScenVersionReinforcementStrength - 1, &left));
    EXPECT_EQ(left, 0U);
    EXPECT_EQ(loaded.GetMinimumStrength(), CPodFloat(0));
    EXPECT_EQ(loaded.GetMaximumStrength(), CPodFloat(0));
}

TEST_F(ScenReinforcementScheduleTest, AScheduleKeepsOnlyTheReinforcementsThatResolve)
{
    ScenReinforcementSchedule* schedule = AddSchedule("Second wave");
    schedule->SetVariant(ScenReinforcementSchedule::kVariantFavourEnemySide);
    ScenReinforcement* first = AddReinforcement(*schedule, AddWaiting("A"));
    ScenReinforcement* gone = AddReinforcement(*schedule, AddWaiting("B"));
    ScenReinforcement* last = AddReinforcement(*schedule, AddWaiting("C"));
    auto* entryPoint = new ScenSupplyEntryPoint();
    fixture.database->AddObject(entryPoint);
    schedule->AddEntryPoint(entryPoint);
    // Deleting the middle record leaves the schedule with an entry that no longer resolves. After
    // the round trip the two others must remain in their old order, and no bytes may be left over,
    // so count and references still agree.
    fixture.database->DeleteObject(gone);
    ScenReinforcementSchedule loaded;
    std::size_t left = 99;
    ASSERT_TRUE(Load(loaded, Store(*schedule), ScenVersions::kScenVersionCurrent, &left));
    EXPECT_EQ(left, 0U);
    EXPECT_EQ(loaded.GetName(), "Second wave");
    EXPECT_EQ(loaded.GetVariant(), ScenReinforcementSchedule::kVariantFavourEnemySide);
    // A wrong size ends the test here, because the next lines index into the list.
    ASSERT_EQ(loaded.GetReinforcements().size(), 2U);
    EXPECT_EQ(loaded.GetReinforcements()[0].Get(), first);
    EXPECT_EQ(loaded.GetReinforcements()[1].Get(), last);
    ASSERT_EQ(loaded.GetEntryPoints().size(), 1U);
    EXPECT_EQ(loaded.GetEntryPoints()[0].Get(), entryPoint);
}

// A count that the data cannot back must make the load fail and leave the list empty, not filled
// with null entries.
TEST_F(ScenReinforcementScheduleTest, ACountBeyondTheBytesLeftFailsTheLoad)
{
    ScenReinforcementSchedule schedule;
    schedule.SetName("S");
    Bytes bytes = Store(schedule);
    // The reinforcement count: a million references that are not there.
    const std::size_t countAt = bytes.size() - 4 - 4;
    // Only the third byte of the zero count changes. Read in little-endian order, 0x000F0000 is
    // 983,040, while just the 4 bytes of the entry point count follow.
    bytes[countAt + 2] = 0x0F;
    ScenReinforcementSchedule loaded;
    EXPECT_FALSE(Load(loaded, bytes, ScenVersions::kScenVersionCurrent));
    EXPECT_TRUE(loaded.GetReinforcements().empty());
}

// For data without entry points the schedule is given those of its side. The side is reached only
// when a reinforcement has a force: the record without one and the empty schedule both end with no
// entry points.
TEST_F(ScenReinforcementScheduleTest, SchedulesFromBeforeEntryPointsTakeTheirSidesOrNone)
{
    auto* north = new ScenSupplyEntryPoint();
    auto* south = new ScenSupplyEntryPoint();
    // The points join the side before any schedule exists, so the schedules themselves store an
    // empty list. Their order, north then south, is checked after the load.
    for (ScenSupplyEntryPoint* point : {north, south}) {
        fixture.database->AddObject(point);
        own->AddEntryPoint(point);
    }
    ScenReinforcementSchedule* withForce = AddSchedule();
    AddReinforcement(*withForce, AddWaiting("A"));
    ScenReinforcementSchedule* withoutForce = AddSchedule();
    AddReinforcement(*withoutForce, nullptr);
    ScenReinforcementSchedule* empty = AddSchedule();
    const std::int32_t version = ScenVersions::kScenVersionScheduleEntryPoints - 1;
    struct Case
    {
        ScenReinforcementSchedule* schedule;
        std::size_t entryPoints;
    };
    for (const Case& row : {Case{withForce, 2}, Case{withoutForce, 0}, Case{empty, 0}}) {
        Bytes bytes = Store(*row.schedule);
        // The last 4 bytes are the zero count of entry points, which the older layout lacks. With
        // the count gone, the load must end exactly at the end of the data.
        bytes.resize(bytes.size() - 4);
        ScenReinforcementSchedule loaded;
        std::size_t left = 99;
        ASSERT_TRUE(Load(loaded, bytes, version, &left));
        EXPECT_EQ(left, 0U);
        ASSERT_EQ(loaded.GetEntryPoints().size(), row.entryPoints);
        if (row.entryPoints == 2) {
            EXPECT_EQ(loaded.GetEntryPoints()[0].Get(), north);
            EXPECT_EQ(loaded.GetEntryPoints()[1].Get(), south);
        }
    }
}

// Two of the four records are left out: "Placed" has a location, and "Never" is of the kind that
// does not arrive. The other two share one line in schedule order, separated by a comma.
TEST_F(ScenReinforcementScheduleTest, UnitsWithoutLocationAreNamedOnOneLine)
{
    ScenReinforcementSchedule* schedule = AddSchedule("Main");
    AddReinforcement(*schedule, AddWaiting("1st Para"), kScenReinforcementParachute, FPNullPoint);
    AddReinforcement(*schedule, AddWaiting("Placed"));
    AddReinforcement(*schedule, AddWaiting("Never"), kScenReinforcementNeverArrives, FPNullPoint);
    AddReinforcement(*schedule, AddWaiting("2nd Para"), kScenReinforcementGround, FPNullPoint);
    std::vector<std::string> report;
    schedule->ReportUnitsWithoutLocation("Allies", report);
    EXPECT_EQ(report, (std::vector<std::string>{"Allies: In reinforcement schedule 'Main', the following unit(s) "
                                                "have no arrival location: 1st Para, 2nd Para"}));

    // When the only record without a location is one that does not arrive, no line is added at
    // all, rather than a line with an empty list of names.
    ScenReinforcementSchedule* onlyNever = AddSchedule("Held back");
    AddReinforcement(*onlyNever, AddWaiting("Reserve"), kScenReinforcementNeverArrives, FPNullPoint);
    report.clear();
    onlyNever->ReportUnitsWithoutLocation("Allies", report);
    EXPECT_TRUE(report.empty());
}

// A record of the kind that does not arrive stays in the schedule but is ignored by both queries,
// whatever its window says.
TEST_F(ScenReinforcementScheduleTest, ForcesThatNeverArriveAreNotBroughtNorDueAtTheStart)
{
    ScenReinforcementSchedule* schedule = AddSchedule();
    ScenRealForce* never = AddWaiting("Never");
    ScenRealForce* comes = AddWaiting("Comes");
    ScenReinforcement* neverRecord = AddReinforcement(*schedule, never, kScenReinforcementNeverArrives);
    ScenReinforcement* comesRecord = AddReinforcement(*schedule, comes);
    EXPECT_FALSE(schedule->ContainsForce(never));
    EXPECT_TRUE(schedule->ContainsForce(comes));
    const FPDateTime start = fixture.scenario->GetStartTime();
    // The window of this record lies exactly at the start, yet the answer is false; the other
    // record still has its default window from Now(60).
    neverRecord->SetArrivalWindow(start, start);
    EXPECT_FALSE(schedule->HasArrivalAtStart());
    // The earliest time matches the start but the latest does not, so the arrival is not certain
    // at the start. Only a window with both ends at the start counts.
    comesRecord->SetArrivalWindow(start, start + FPDuration(1));
    EXPECT_FALSE(schedule->HasArrivalAtStart());
    comesRecord->SetArrivalWindow(start, start);
    EXPECT_TRUE(schedule->HasArrivalAtStart());
}

TEST_F(ScenReinforcementScheduleTest, AForceThatNeverArrivesGoesOutOfPlayWithItsWaitingSubordinates)
{
    ScenRealForce* head = AddWaiting("Held back");
    ScenRealForce* waiting = AddWaiting("Waiting", head);
    ScenRealForce* onMap = AddWaiting("On map", head);
    // The status is what separates the two subordinates: the waiting one shares the fate of its
    // superior, the one on the map keeps its status.
    onMap->SetStatus(kScenForceOnMap);
    ScenReinforcementSchedule* schedule = AddSchedule();
    ScenReinforcement* record = AddReinforcement(*schedule, head, kScenReinforcementNeverArrives);
    own->GetReinforcementScheduleReference() = schedule;
    // The count is compared with its earlier value because the scenario may already hold events. A
    // force that does not arrive must add none.
    const std::int32_t eventsBefore = fixture.scenario->GetEvents().GetSize();
    fixture.scenario->StartReinforcements(*own);
    EXPECT_EQ(head->GetStatus(), kScenForceDestroyed);
    EXPECT_EQ(waiting->GetStatus(), kScenForceDestroyed);
    EXPECT_EQ(onMap->GetStatus(), kScenForceOnMap);
    EXPECT_EQ(record->GetEvent(), nullptr);
    EXPECT_EQ(fixture.scenario->GetEvents().GetSize(), eventsBefore);
}

TEST_F(ScenReinforcementScheduleTest, ASubordinateWithItsOwnArrivalStaysOutOfItsSuperiorsGroup)
{
    ScenRealForce* head = AddWaiting("Battalion");
    ScenRealForce* company = AddWaiting("Company", head);
    ScenRealForce* late = AddWaiting("Late company", head);
    ScenReinforcementSchedule* schedule = AddSchedule();
    // The two records have different points, so a unit's location afterwards shows whose arrival
    // it belongs to. "Company" has no record of its own and must travel with its superior.
    ScenReinforcement* headRecord = AddReinforcement(*schedule, head, kScenReinforcementGround, Point(900, 300));
    ScenReinforcement* lateRecord = AddReinforcement(*schedule, late, kScenReinforcementGround, Point(300, 900));
    own->GetReinforcementScheduleReference() = schedule;
    fixture.scenario->StartReinforcements(*own);
    ASSERT_NE(headRecord->GetEvent(), nullptr);
    ASSERT_NE(lateRecord->GetEvent(), nullptr);
    const ScenForceGroup* headGroup = headRecord->GetEvent()->GetForceGroup();
    ASSERT_NE(headGroup, nullptr);
    EXPECT_TRUE(headGroup->ContainsForce(company));
    EXPECT_FALSE(headGroup->ContainsForce(late));
    EXPECT_TRUE(lateRecord->GetEvent()->GetForceGroup()->ContainsForce(late));
    for (ScenRealForce* unit : {head, company, late})
        EXPECT_EQ(unit->GetStatus(), kScenForceReinforcement) << unit->GetName();
    // Waiting units stand at their own arrival point.
    EXPECT_EQ(company->GetLocation(), Point(900, 300));
    EXPECT_EQ(late->GetLocation(), Point(300, 900));
    // Each arrival is timed inside its window.
    for (const ScenReinforcement* record : {headRecord, lateRecord}) {
        // Setting up an event costs a random draw, so the exact time is left open and only the
        // bounds are checked. Both negated comparisons allow the ends of the window themselves.
        const FPDateTime due = record->GetEvent()->GetTime();
        EXPECT_FALSE(due < Now(60));
        EXPECT_FALSE(Now(120) < due);
    }
}

// With a window from Now(200) to Now(100) the event takes the earliest time, Now(200). The draw is
// still made, so a reversed window does not shift the random numbers that follow.
TEST_F(ScenReinforcementScheduleTest, AWindowEndingBeforeItStartsIsItsFirstMinuteAndStillCostsOneDraw)
{
    ScenReinforcementSchedule* schedule = AddSchedule();
    ScenReinforcement* record = AddReinforcement(*schedule, AddWaiting("Backwards"));
    record->SetArrivalWindow(Now(200), Now(100));
    auto* event = new ScenReinforcementEvent();
    fixture.database->AddObject(event);
    const std::uint64_t before = GetRandomDrawCount();
    event->Setup(record);
    EXPECT_EQ(GetRandomDrawCount() - before, 1U);
    EXPECT_EQ(event->GetTime(), Now(200));
}

TEST_F(ScenReinforcementScheduleTest, TheSideUsesTheEntryPointsOfItsScheduleInForce)
{
    auto* own1 = new ScenSupplyEntryPoint();
    auto* added = new ScenSupplyEntryPoint();
    for (ScenSupplyEntryPoint* point : {own1, added})
        fixture.database->AddObject(point);
    own->AddEntryPoint(own1);
    ScenReinforcementSchedule* holding = AddSchedule();
    ScenReinforcementSchedule* other = AddSchedule();
    holding->AddEntryPoint(added);
    // The point is already in the first schedule and missing from the second. The call must add it
    // where it is missing without a duplicate, so each list ends with one entry.
    own->AddEntryPointToSchedules(added);
    EXPECT_EQ(holding->GetEntryPoints().size(), 1U);
    ASSERT_EQ(other->GetEntryPoints().size(), 1U);
    const auto walk = [this] {
        std::vector<ScenSupplyEntryPoint*> seen;
        // The iterator needs some vector to be constructed on. GetEntryPointIterator then sets it
        // to the list the side really uses.
        std::vector<CPodIDPtr<ScenSupplyEntryPoint>> none;
        CPodVectorIterator<CPodIDPtr<ScenSupplyEntryPoint>> iterator(none);
        own->GetEntryPointIterator(iterator);
        for (; !iterator.AtEnd(); iterator.Next())
            seen.push_back(iterator.Current().Get());
        return seen;
    };
    EXPECT_EQ(walk(), (std::vector<ScenSupplyEntryPoint*>{own1}));
    // Until here no schedule was in force and the walk gave the side's own point. Now the
    // schedule's list replaces that one; the two are not joined, so own1 is absent.
    own->GetReinforcementScheduleReference() = other;
    EXPECT_EQ(walk(), (std::vector<ScenSupplyEntryPoint*>{added}));
}

TEST_F(ScenReinforcementScheduleTest, ChoosingAVariantDrawsAmongItsSchedules)
{
    ScenReinforcementSchedule* historical = AddSchedule("H");
    ScenReinforcementSchedule* standardA = AddSchedule("A");
    ScenReinforcementSchedule* standardB = AddSchedule("B");
    historical->SetVariant(ScenReinforcementSchedule::kVariantHistorical);
    standardA->SetVariant(ScenReinforcementSchedule::kVariantStandard);
    standardB->SetVariant(ScenReinforcementSchedule::kVariantStandard);
    own->ChooseReinforcementSchedule(ScenReinforcementSchedule::kVariantHistorical);
    EXPECT_EQ(own->GetReinforcementScheduleReference().Get(), historical);
    // The draw is made once to learn its result, then the seed is set again so that the choice
    // makes the same draw. Result 0 means "A", 1 means "B".
    SeedRandom(7);
    const std::int32_t pick = RandomUpTo(1);
    SeedRandom(7);
    own->ChooseReinforcementSchedule(ScenReinforcementSchedule::kVariantStandard);
    EXPECT_EQ(own->GetReinforcementScheduleReference().Get(), pick == 0 ? standardA : standardB);
    // Neither asking for a variant that no schedule has nor asking for no schedule may use a
    // random number, and both leave the reference null.
    const std::uint64_t before = GetRandomDrawCount();
    own->ChooseReinforcementSchedule(ScenReinforcementSchedule::kVariantFavourOwnSide);
    EXPECT_TRUE(own->GetReinforcementScheduleReference().IsNull());
    own->ChooseReinforcementSchedule(ScenSide::kNoReinforcementSchedule);
    EXPECT_TRUE(own->GetReinforcementScheduleReference().IsNull());
    EXPECT_EQ(GetRandomDrawCount(), before);
}

TEST_F(ScenReinforcementScheduleTest, TheSideCountsEveryScheduledArrivalButAddsOnlyThoseDueByTheTime)
{
    // A unit on the map and a rebuilt group give the count a base value. It is taken before a
    // schedule is in force, so the later difference of 2 comes from the two scheduled units alone.
    AddUnit(own, Point(300, 300));
    own->RebuildForceGroup(false);
    own->DetermineOnMapForceGroup();
    ScenForceGroup none;
    own->AddScheduledReinforcements(none, Now(1000));
    EXPECT_FALSE(none.HasHead());
    const std::int32_t onMap = own->CountForcesWithReinforcements();

    ScenReinforcementSchedule* schedule = AddSchedule();
    ScenRealForce* early = AddWaiting("Early");
    ScenRealForce* late = AddWaiting("Late");
    AddReinforcement(*schedule, early)->SetArrivalWindow(Now(60), Now(60));
    AddReinforcement(*schedule, late)->SetArrivalWindow(Now(600), Now(600));
    own->GetReinforcementScheduleReference() = schedule;
    EXPECT_EQ(own->CountForcesWithReinforcements(), onMap + 2);
    ScenForceGroup due;
    // The limit is inclusive: the window at Now(60) is due at Now(60), the one at Now(600) is not.
    // StartReinforcements is not called in this test, so the records' windows decide, not events.
    own->AddScheduledReinforcements(due, Now(60));
    EXPECT_TRUE(due.ContainsForce(early));
    EXPECT_FALSE(due.ContainsForce(late));
}
