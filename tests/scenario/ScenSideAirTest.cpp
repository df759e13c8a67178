// A side's air support: close-air-support sorties arriving and waiting in
// the sortie lists, the daily allowance, and strike requests drawing on both.

#include "scenario/ScenSideTestWorld.h"

#include "app/TestFileRecorder.h"
#include "events/ScenCASArrivalEvent.h"
#include "events/ScenDailyAirEvent.h"
#include "events/ScenStrikeEvent.h"
#include "foundation/Random.h"
#include "foundation/RecordingObserver.h"
#include "map/Map.h"
#include "plandoctrine/ScenStrikeRequest.h"
#include "pod/CPodObjectIterator.h"
#include "scenario/ScenCommand.h"
#include "scenario/ScenHumanPlayer.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
class ScenSideAirTest : public ScenSideTestWorld
{
protected:
    ScenSideAirTest()
    {
        // Two daily records are kept, and day 1 reads index 0. Days 0 and 3 therefore fall outside
        // them, which the tests of refused requests use.
        own->GetAirAvailability().resize(2);
        own->Attach(&observer);
    }

    // The side's top force, under a human player's command; the player
    // hears the side's reports.
    ScenHumanPlayer* MakeHumanSide()
    {
        // Without this setup the side counts as computer-run, and its arrivals go to the second
        // list without a report. The command and player are linked in both directions, and the
        // command is also linked to the top force, before the force groups are rebuilt at the end.
        ScenRealForce* head = AddUnit(own, Point(500, 500));
        auto* player = new ScenHumanPlayer();
        fixture.database->AddObject(player);
        auto* command = new ScenCommand();
        fixture.database->AddObject(command);
        command->SetSide(own);
        command->SetForce(head);
        command->SetPlayer(player);
        player->SetCommand(command);
        player->SetStaffSupport(ScenHumanPlayer::kNoStaffSupport);
        head->SetCommand(command);
        own->SetTopForce(head);
        own->RebuildForceGroup(false);
        own->DetermineOnMapForceGroup();
        return player;
    }

    // The request is only stored in the database here; a test hands it on through
    // HandleStrikeRequest or Submit. With secondPool false it draws on the first sortie list or
    // the first daily counter, with true on the second. Target and time are fixed, and the strike
    // checks compare against them.
    ScenStrikeRequest* Request(std::int32_t kind, std::int32_t aircraft, bool secondPool, std::int32_t type = 0)
    {
        auto* request = new ScenStrikeRequest();
        fixture.database->AddObject(request);
        request->SetSide(own);
        request->SetKind(kind);
        request->SetAircraftCount(aircraft);
        request->SetPoolFlag(secondPool);
        request->SetAircraftType(type);
        request->SetTarget(Point(900, 400));
        request->SetTime(Now(10));
        return request;
    }

    // An event counts only when it is both in the database and in the scenario's event list, so
    // one that was created but never posted is not returned. Events from earlier steps of a test
    // stay in the result, and callers compare with a count taken before.
    template <class T>
    std::vector<T*> Posted()
    {
        std::vector<T*> events;
        for (CPodObjectIterator<T> it(fixture.database.get()); !it.AtEnd(); it.Next())
            if (T* event = it.Current(); event != nullptr && fixture.scenario->GetEvents().Contains(event))
                events.push_back(event);
        return events;
    }

    // The count covers everything heard since observer.heard was last cleared, so tests clear it
    // just before the step they measure.
    std::size_t Heard78003() const
    {
        std::size_t count = 0;
        for (const RecordingObserver::Heard& heard : observer.heard)
            count += heard.code == ScenSide::kAirSortiesChangedCode ? 1 : 0;
        return count;
    }

    // The entries are lapse times in ascending order, one minute apart: three entries give minutes
    // 30, 31 and 32.
    static void FillList(CPodList<FPDateTime>& list, std::int32_t entries)
    {
        for (std::int32_t i = 0; i < entries; ++i)
            list.push_back(Now(30 + i));
    }

    // The first two fields are the visibility bounds of levels 2 and 1; the
    // scenario's own visibility is 1.0 (no weather region).
    void SetVisibilityBounds(CPodFloat low, CPodFloat high)
    {
        // Tests move these bounds around the fixed visibility of 1.0 and leave the weather alone.
        terrain.map->SetWeatherVisibilityFactor(2, low);
        terrain.map->SetWeatherVisibilityFactor(1, high);
    }

    RecordingObserver observer;
};

TEST_F(ScenSideAirTest, SortieRequestsTakeWhatTheListHolds)
{
    struct Case
    {
        const char* name;
        std::int32_t humanEntries;
        std::int32_t computerEntries;
        std::int32_t asked;
        bool secondPool;
        std::int32_t sent; // 0: no strike
        std::int32_t humanLeft;
        std::int32_t computerLeft;
        std::size_t notices;
        std::int32_t counted; // sorties the usage statistics count
    };
    // A request takes the smaller of what it asks and what its list holds. Four asked with two
    // waiting sends one strike of two aircraft, empties the list, notifies once and adds two to
    // the statistics. The second list sends its two as well, but neither notifies nor counts.
    const Case cases[] = {
        {"four asked, two waiting", 2, 0, 4, false, 2, 0, 0, 1, 2},
        {"one asked of three", 3, 0, 1, false, 1, 2, 0, 1, 1},
        {"an empty list", 0, 3, 4, false, 0, 0, 3, 0, 0},
        {"the second list, no notice", 2, 3, 2, true, 2, 2, 1, 0, 0},
        {"none asked", 2, 0, 0, false, 0, 2, 0, 0, 0},
    };
    // The recorder's total is not reset between cases, so only the difference across a request is
    // compared.
    const auto sortiesCounted = [] {
        return GetTestFileRecorder().CopyHeader().GetValue(
            TestFileRecorder::GetEventRow(TestFileRecorder::kStrikeSortieEvent));
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one side, and sorties left by the previous case would change how many
        // the next can send.
        own->GetAirSorties().clear();
        own->GetAirSorties2().clear();
        FillList(own->GetAirSorties(), c.humanEntries);
        FillList(own->GetAirSorties2(), c.computerEntries);
        const std::vector<ScenStrikeEvent*> before = Posted<ScenStrikeEvent>();
        // Cleared after the lists are filled, so that only notices caused by the request are
        // counted.
        observer.heard.clear();
        const std::int32_t countedBefore = sortiesCounted();
        ScenStrikeRequest* request = Request(ScenStrikeRequest::kKindSorties, c.asked, c.secondPool);
        own->HandleStrikeRequest(*request);
        EXPECT_EQ(sortiesCounted() - countedBefore, c.counted);
        std::vector<ScenStrikeEvent*> after = Posted<ScenStrikeEvent>();
        // However many sorties are sent, they travel in a single strike event, so the count grows
        // by one at most.
        ASSERT_EQ(after.size(), before.size() + (c.sent > 0 ? 1 : 0));
        if (c.sent > 0) {
            const ScenStrikeEvent* strike = after.back();
            EXPECT_EQ(strike->GetAircraftCount(), c.sent);
            EXPECT_EQ(strike->GetKind(), ScenStrikeRequest::kKindSorties);
            EXPECT_EQ(strike->GetSide(), own);
            EXPECT_EQ(strike->GetRequest(), request);
            EXPECT_EQ(strike->GetTarget(), Point(900, 400));
            EXPECT_EQ(strike->GetTime(), Now(10));
        }
        EXPECT_EQ(own->GetAirSorties().GetSize(), c.humanLeft);
        EXPECT_EQ(own->GetAirSorties2().GetSize(), c.computerLeft);
        EXPECT_EQ(Heard78003(), c.notices);
    }
}

// The first entries go: the ones that lapse first.
TEST_F(ScenSideAirTest, ASortieStrikeUsesTheEarliestEntries)
{
    // The entries lapse at minutes 30, 31 and 32. Two aircraft use up the first two and leave 32.
    FillList(own->GetAirSorties(), 3);
    own->HandleStrikeRequest(*Request(ScenStrikeRequest::kKindSorties, 2, false));
    ASSERT_EQ(own->GetAirSorties().GetSize(), 1);
    EXPECT_EQ(own->GetAirSorties().front(), Now(32));
}

TEST_F(ScenSideAirTest, TheDailyAllowanceGivesEachPoolHalfTheDaysSorties)
{
    struct Case
    {
        const char* name;
        std::int32_t daySorties;
        std::int32_t usedFirst;
        std::int32_t usedSecond;
        std::int32_t asked;
        bool secondPool;
        std::int32_t sent; // 0: no strike
    };
    // What a pool can send is half the day's sorties less its own used count, rounded down and
    // never below zero. Eight sorties with one used give 4 - 1 = 3; five with four used give 2.5 -
    // 4, so nothing goes.
    const Case cases[] = {
        {"seven sorties, three used: 3.5 - 3 leaves none", 7, 3, 0, 4, false, 0},
        {"five sorties: 2.5 gives two", 5, 0, 0, 4, false, 2},
        {"fewer asked than left", 8, 1, 0, 2, false, 2},
        {"the second pool reads its own counter", 8, 4, 1, 4, true, 3},
        {"more used than the pool holds", 5, 4, 0, 4, false, 0},
        {"no sorties that day", 0, 0, 0, 1, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // This refers to the side's own record, so the counters the request changes can be read
        // back through it. Type 1 is used to show that the request's aircraft type picks the
        // record.
        ScenAirAvailability::TypeRecord& record = own->GetAirAvailability()[0].types[1];
        record.counts[4] = c.daySorties;
        // used[2] belongs to the first pool and used[3] to the second. Every case sets both again,
        // because the previous one may have raised them.
        record.used[2] = c.usedFirst;
        record.used[3] = c.usedSecond;
        const std::size_t before = Posted<ScenStrikeEvent>().size();
        own->HandleStrikeRequest(*Request(ScenStrikeRequest::kKindDailyAllowance, c.asked, c.secondPool, 1));
        const std::vector<ScenStrikeEvent*> after = Posted<ScenStrikeEvent>();
        ASSERT_EQ(after.size(), before + (c.sent > 0 ? 1 : 0));
        if (c.sent > 0) {
            EXPECT_EQ(after.back()->GetAircraftCount(), c.sent);
            EXPECT_EQ(after.back()->GetAircraftType(), 1);
            EXPECT_EQ(after.back()->GetKind(), ScenStrikeRequest::kKindDailyAllowance);
        }
        // The side's own record keeps what was used.
        EXPECT_EQ(record.used[2], c.usedFirst + (c.secondPool ? 0 : c.sent));
        EXPECT_EQ(record.used[3], c.usedSecond + (c.secondPool ? c.sent : 0));
    }
}

// Once used, the allowance is gone: a second request the same day finds
// nothing left.
TEST_F(ScenSideAirTest, TheDailyAllowanceIsSpentOnce)
{
    // Half of four is two, so the first request uses up the first pool and the second posts no
    // strike, not even an empty one.
    own->GetAirAvailability()[0].types[0].counts[4] = 4;
    own->HandleStrikeRequest(*Request(ScenStrikeRequest::kKindDailyAllowance, 2, false));
    own->HandleStrikeRequest(*Request(ScenStrikeRequest::kKindDailyAllowance, 2, false));
    const std::vector<ScenStrikeEvent*> strikes = Posted<ScenStrikeEvent>();
    ASSERT_EQ(strikes.size(), 1U);
    EXPECT_EQ(strikes[0]->GetAircraftCount(), 2);
}

TEST_F(ScenSideAirTest, AllowanceRequestsOutsideTheRecordsPostNothing)
{
    // Both days hold plenty for type 0: half of ten covers the two aircraft asked for. A refusal
    // can then only come from the day, type or kind of the case.
    own->GetAirAvailability()[0].types[0].counts[4] = 10;
    own->GetAirAvailability()[1].types[0].counts[4] = 10;
    struct Case
    {
        const char* name;
        std::int32_t day;
        std::int32_t type;
        std::int32_t kind;
    };
    const Case cases[] = {
        {"a day past the records", 3, 0, ScenStrikeRequest::kKindDailyAllowance},
        {"day 0", 0, 0, ScenStrikeRequest::kKindDailyAllowance},
        {"an aircraft type past the three", 1, 3, ScenStrikeRequest::kKindDailyAllowance},
        {"a negative aircraft type", 1, -1, ScenStrikeRequest::kKindDailyAllowance},
        {"another kind", 1, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The day selects the availability record when the request is handled, so it has to be set
        // before the call.
        fixture.scenario->SetDay(c.day);
        own->HandleStrikeRequest(*Request(c.kind, 2, false, c.type));
        EXPECT_TRUE(Posted<ScenStrikeEvent>().empty());
    }
}

TEST_F(ScenSideAirTest, SortieRequestsForNoKnownTypeOrFewerThanNoAircraftTakeNothing)
{
    struct Case
    {
        const char* name;
        std::int32_t type;
        std::int32_t aircraft;
    };
    const Case cases[] = {
        {"an aircraft type past the three", 3, 1},
        {"a negative aircraft type", -1, 1},
        {"fewer than no aircraft", 0, -2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        own->GetAirSorties().clear();
        // Three sorties wait in every case, so an empty result comes from the bad type or count
        // and not from an empty list.
        FillList(own->GetAirSorties(), 3);
        own->HandleStrikeRequest(*Request(ScenStrikeRequest::kKindSorties, c.aircraft, false, c.type));
        EXPECT_TRUE(Posted<ScenStrikeEvent>().empty());
        // A refused request must leave the list whole. A count of -2 in particular must neither
        // remove nor add entries.
        EXPECT_EQ(own->GetAirSorties().GetSize(), 3);
    }
}

// Submitting a request makes it due no earlier than the strike delay and
// hands it to its side.
TEST_F(ScenSideAirTest, ASubmittedRequestReachesItsSide)
{
    FillList(own->GetAirSorties(), 1);
    ScenStrikeRequest* request = Request(ScenStrikeRequest::kKindSorties, 1, false);
    // Due at once is earlier than the strike delay allows, so Submit has to move the time to now
    // plus the delay.
    request->SetTime(Now(0));
    request->Submit();
    const std::vector<ScenStrikeEvent*> strikes = Posted<ScenStrikeEvent>();
    ASSERT_EQ(strikes.size(), 1U);
    EXPECT_EQ(strikes[0]->GetTime(), Now(0) + own->GetStrikeDelay());
    // The strike retires its request when it runs.
    const std::int32_t id = request->GetObjectID();
    // The ID is read before this call, because executing the strike removes the request from the
    // database and the pointer must not be used afterwards.
    strikes[0]->Execute();
    EXPECT_FALSE(fixture.database->Contains(ScenStrikeRequest::GetStaticClassID(), id));
}

TEST_F(ScenSideAirTest, ArrivalsFallInTheWindowLessItsLastHalfHour)
{
    struct Case
    {
        const char* name;
        std::int32_t from;
        std::int32_t to;
        std::int32_t earliest;
        std::int32_t latest;
    };
    // The latest arrival is the closing time less 30 minutes, but never before the opening. The
    // window from 60 to 180 allows 60 to 150. The one from 60 to 75 would end at 45, so its
    // arrivals all fall at 60.
    const Case cases[] = {
        {"a 120-minute window", 60, 180, 60, 150},
        {"exactly 30 minutes", 60, 90, 60, 60},
        {"shorter than 30 minutes: its opening", 60, 75, 60, 60},
    };
    // A fixed seed makes the 200 draws of each case the same on every run. They test the limits of
    // the arrival times, not how they are spread.
    SeedRandom(12345);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (int draw = 0; draw < 200; ++draw) {
            const ScenCASArrivalEvent* arrival = own->ScheduleCasArrival(Now(c.from), Now(c.to));
            ASSERT_NE(arrival, nullptr);
            EXPECT_GE(arrival->GetTime(), Now(c.earliest));
            EXPECT_LE(arrival->GetTime(), Now(c.latest));
            EXPECT_EQ(arrival->GetSide(), own);
        }
    }
}

TEST_F(ScenSideAirTest, AnEmptyOrReversedWindowSchedulesNothing)
{
    // A refused window must also leave the random sequence where it was, since an extra draw would
    // shift all later ones.
    const std::uint64_t draws = GetRandomDrawCount();
    EXPECT_EQ(own->ScheduleCasArrival(Now(60), Now(60)), nullptr);
    EXPECT_EQ(own->ScheduleCasArrival(Now(90), Now(60)), nullptr);
    EXPECT_EQ(GetRandomDrawCount(), draws);
    EXPECT_TRUE(Posted<ScenCASArrivalEvent>().empty());
}
TEST_F(ScenSideAirTest, VisibilityDecidesWhetherASortieGetsThrough)
{
    struct Case
    {
        const char* name;
        double low;
        double high;
        bool lost;
        std::uint64_t draws;
    };
    // The scenario sees at 1.0.
    const Case cases[] = {
        {"below the low bound: always lost, nothing drawn", 1.1, 1.5, true, 0},
        {"at the low bound: lost by a certain draw", 1.0, 1.5, true, 1},
        {"at the high bound: never lost, nothing drawn", 0.3, 1.0, false, 0},
        {"above the high bound", 0.3, 0.6, false, 0},
    };
    // A human side is needed here because only it gets the reports that tell a lost sortie from
    // one that came through.
    ScenHumanPlayer* player = MakeHumanSide();
    SeedRandom(99);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        own->GetAirSorties().clear();
        SetVisibilityBounds(CPodFloat(c.low), CPodFloat(c.high));
        // Reports pile up over the cases, so the old count is also the index of the report this
        // arrival adds. The count is asserted before that index is read.
        const std::int32_t reports = player->GetReports().GetCount();
        const std::uint64_t draws = GetRandomDrawCount();
        own->OnAirSupportArrival(nullptr);
        EXPECT_EQ(GetRandomDrawCount() - draws, c.draws);
        EXPECT_EQ(own->GetAirSorties().GetSize(), c.lost ? 0 : 1);
        ASSERT_EQ(player->GetReports().GetCount(), reports + 1);
        const std::string& text = player->GetReports().GetReport(reports)->GetText();
        EXPECT_EQ(text, c.lost ? "Sir, our scheduled airstrike has been aborted due to poor visibility."
                               : "Sir, We have an airstrike available.");
    }
}

TEST_F(ScenSideAirTest, AHumanSidesSortieWaitsHalfAnHourInTheFirstList)
{
    ScenHumanPlayer* player = MakeHumanSide();
    // Both bounds lie below the scenario's visibility of 1.0, so no sortie is lost and nothing is
    // left to chance.
    SetVisibilityBounds(CPodFloat(0.3), CPodFloat(0.6));
    // An arrival at minute 100 waits 30 minutes, which gives the entry at 130.
    SetMinute(100);
    observer.heard.clear();
    own->OnAirSupportArrival(nullptr);
    ASSERT_EQ(own->GetAirSorties().GetSize(), 1);
    EXPECT_EQ(own->GetAirSorties().front(), Now(130));
    EXPECT_TRUE(own->GetAirSorties2().empty());
    EXPECT_EQ(Heard78003(), 1U);
    // Near the end the sortie waits only until the end.
    SetMinute(2 * 1440 - 10);
    // The clock stands at minute 2870, and half an hour more would be 2900. The entry is cut to
    // 2880, the scenario's end.
    own->OnAirSupportArrival(nullptr);
    EXPECT_EQ(own->GetAirSorties().back(), Now(2 * 1440));
    EXPECT_EQ(player->GetReports().GetCount(), 2);
}

TEST_F(ScenSideAirTest, TheTwentyFirstWaitingSortieIsDroppedSilently)
{
    ScenHumanPlayer* player = MakeHumanSide();
    SetVisibilityBounds(CPodFloat(0.3), CPodFloat(0.6));
    for (int i = 0; i < 21; ++i)
        own->OnAirSupportArrival(nullptr);
    // A list holds 20 sorties at most. The last arrival adds neither an entry nor a report, so
    // both counts stop at 20.
    EXPECT_EQ(own->GetAirSorties().GetSize(), 20);
    EXPECT_EQ(player->GetReports().GetCount(), 20);
}

TEST_F(ScenSideAirTest, AComputerSidesSortiesGoToTheSecondListWithoutAWord)
{
    // MakeHumanSide is not called, which leaves the side to the computer. The limit of 20 and the
    // half-hour wait apply to its list as well.
    SetVisibilityBounds(CPodFloat(0.3), CPodFloat(0.6));
    SetMinute(100);
    for (int i = 0; i < 21; ++i)
        own->OnAirSupportArrival(nullptr);
    EXPECT_TRUE(own->GetAirSorties().empty());
    ASSERT_EQ(own->GetAirSorties2().GetSize(), 20);
    EXPECT_EQ(own->GetAirSorties2().front(), Now(130));
    EXPECT_EQ(Heard78003(), 0U);
}

// An unused human sortie passes to the second list for five minutes, then
// goes; every minute notifies.
TEST_F(ScenSideAirTest, AnUnusedSortieLapsesToTheSecondListAndThenGoes)
{
    own->GetAirSorties().push_back(Now(30));
    own->GetAirSorties2().push_back(Now(40));
    observer.heard.clear();
    struct Step
    {
        std::int32_t minute;
        std::vector<FPDateTime> first;
        std::vector<FPDateTime> second;
    };
    // An entry is still good in its own minute and lapses in the next. The sortie of minute 30
    // therefore moves at 31, gets 31 + 5 = 36 as its new time and is placed ahead of 40. It
    // survives minute 36 and goes at 37. The steps build on each other and must run in this order.
    const Step steps[] = {
        {30, {Now(30)}, {Now(40)}},
        {31, {}, {Now(36), Now(40)}},
        {36, {}, {Now(36), Now(40)}},
        {37, {}, {Now(40)}},
        {41, {}, {}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.minute);
        SetMinute(step.minute);
        own->UpdateAirSorties();
        EXPECT_EQ(std::vector<FPDateTime>(own->GetAirSorties().begin(), own->GetAirSorties().end()), step.first);
        EXPECT_EQ(std::vector<FPDateTime>(own->GetAirSorties2().begin(), own->GetAirSorties2().end()),
                  step.second);
    }
    // One notice for each of the five updates, including those at minutes 30 and 36 where neither
    // list changed.
    EXPECT_EQ(Heard78003(), 5U);
}

TEST_F(ScenSideAirTest, SortieTimersReadTheLatestAndTheEarliestWaitingSortie)
{
    SetMinute(100);
    // The times are deliberately out of order, so the timers have to search for the latest and
    // earliest and cannot rely on position. From minute 100 the latest, 120, is 20 minutes away.
    for (const std::int32_t minute : {120, 105, 99})
        own->GetAirSorties().push_back(Now(minute));
    EXPECT_EQ(own->GetTimeToLastSortie().GetMinutes(), 20U);
    // The earliest has lapsed: nothing to wait for.
    EXPECT_EQ(own->GetTimeToNextSortie().GetMinutes(), 0U);
    own->GetAirSorties().remove(Now(99));
    // With the lapsed entry gone the earliest is 105, five minutes off. An empty list answers zero
    // for both timers.
    EXPECT_EQ(own->GetTimeToNextSortie().GetMinutes(), 5U);
    own->GetAirSorties().clear();
    EXPECT_EQ(own->GetTimeToLastSortie().GetMinutes(), 0U);
    EXPECT_EQ(own->GetTimeToNextSortie().GetMinutes(), 0U);
}

// Other threads read the copy published at the last change, not the list.
TEST_F(ScenSideAirTest, TheSnapshotHoldsTheListAsLastPublished)
{
    SetMinute(100);
    own->GetAirSorties().push_back(Now(120));
    // The update publishes the copy. The entry added after it changes only the live list, so the
    // snapshot still holds 120 alone.
    own->UpdateAirSorties();
    own->GetAirSorties().push_back(Now(125));
    const ScenSide::AirSortieSnapshot snapshot = own->GetAirSortieSnapshot();
    EXPECT_EQ(snapshot.sorties, std::vector<FPDateTime>{Now(120)});
    EXPECT_EQ(snapshot.now, Now(100));
    // These overloads work from the snapshot alone, using its own time and entries: 120 - 100
    // gives 20 for both, as it has a single entry.
    EXPECT_EQ(ScenSide::GetTimeToLastSortie(snapshot).GetMinutes(), 20U);
    EXPECT_EQ(ScenSide::GetTimeToNextSortie(snapshot).GetMinutes(), 20U);
}

TEST_F(ScenSideAirTest, TheDailyAirSchedulesTheDaysSortiesInDaylight)
{
    // counts[3] sets how many arrivals a day gets, while the allowance tests use counts[4]. The
    // two days differ so that three arrivals prove that day 1's record was read.
    own->GetAirAvailability()[0].types[0].counts[3] = 3;
    own->GetAirAvailability()[1].types[0].counts[3] = 5;
    FPDateTime from;
    FPDateTime to;
    fixture.scenario->GetTodayPhase3Time(from);
    fixture.scenario->GetTodayPhase4Time(to);
    // Daylight may begin before the scenario does, and no arrival may be scheduled before the
    // start, so the later of the two opens the window.
    from = std::max(from, fixture.scenario->GetStartTime());
    ASSERT_LT(from, to);
    own->ScheduleDailyAir();
    const std::vector<ScenCASArrivalEvent*> arrivals = Posted<ScenCASArrivalEvent>();
    ASSERT_EQ(arrivals.size(), 3U);
    for (const ScenCASArrivalEvent* arrival : arrivals) {
        EXPECT_GE(arrival->GetTime(), from);
        EXPECT_LE(arrival->GetTime(), to);
    }
    // A day past the records has none.
    fixture.scenario->SetDay(3);
    // The total stays at three: the earlier arrivals remain posted, and a day without a record
    // adds none.
    own->ScheduleDailyAir();
    EXPECT_EQ(Posted<ScenCASArrivalEvent>().size(), 3U);
}

TEST_F(ScenSideAirTest, TheDailyAirEventOpensItsDayAndPostsTheNextAtMidnight)
{
    own->GetAirAvailability()[1].types[0].counts[3] = 0;
    SetMinute(40);
    // The event carries its day as a value of its own, and running it moves the scenario to that
    // day.
    ScenDailyAirEvent* event = ScenDailyAirEvent::Post(*fixture.database, own, 2, Now(40));
    ASSERT_NE(event, nullptr);
    event->Execute();
    EXPECT_EQ(fixture.scenario->GetDay(), 2);
    // The checks on the follow-up sit inside the loop and would not run if none had been posted.
    // This flag turns that case into a failure.
    bool found = false;
    // The event just executed may still be among the posted ones, so it is passed over by pointer
    // and only its successor is checked.
    for (const ScenDailyAirEvent* next : Posted<ScenDailyAirEvent>())
        if (next != event) {
            found = true;
            EXPECT_EQ(next->GetDay(), 3);
            EXPECT_EQ(next->GetSide(), own);
            // The fixture starts at 06:00: midnight is 18 hours on.
            EXPECT_EQ(next->GetTime(), Now(18 * 60));
        }
    EXPECT_TRUE(found);
}
} // namespace
