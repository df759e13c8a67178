#include "scenario/ScenTestSupport.h"

#include "map/MapTestSupport.h"

#include "scenario/ScenEventCompare.h"
#include "scenario/ScenEventList.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace
{
using Ids = std::vector<std::int32_t>;

class ScenEventListTest : public ::testing::Test
{
protected:
    // The ordering value of an event is (object ID mod 60) / 60.
    TestTimedEvent* Add(std::int32_t objectID, std::int32_t minute) { return fixture.AddEventWithID(objectID, minute); }
    TestTimedEvent* AddTask(std::int32_t objectID, std::int32_t minute, std::int32_t taskForceID,
                           std::int32_t unitAheadID)
    {
        TestTimedEvent* event = Add(objectID, minute);
        event->links = {true, 1000 + objectID, taskForceID, unitAheadID};
        return event;
    }
    void Post(ScenEvent* event) { fixture.scenario->PostEvent(event); }
    Ids Order() const { return fixture.scenario->GetEvents().GetObjectIDs(); }

    ScenTestScenario fixture;
};
} // namespace

TEST_F(ScenEventListTest, OrdersByTimeThenOrderingValueThenPosting)
{
    // Object IDs 61, 121 and 181 share ordering value 1/60; 70 has 10/60.
    Post(Add(70, 5));
    Post(Add(61, 5));
    Post(Add(121, 5));
    Post(Add(65, 3));
    Post(Add(181, 5));
    Post(Add(62, 9));
    EXPECT_EQ(Order(), (Ids{65, 61, 121, 181, 70, 62}));
}

TEST_F(ScenEventListTest, UnsetTimeSortsAfterEveryTimedEvent)
{
    TestTimedEvent* unset = Add(61, 0);
    unset->SetTime(FPDateTime());
    Post(unset);
    Post(Add(62, 1000000));
    Post(Add(63, 1));
    EXPECT_EQ(Order(), (Ids{63, 62, 61}));
}

TEST_F(ScenEventListTest, TaskFollowerJoinsItsUnitAheadsGroup)
{
    // Same time and ordering value for all: 61, 121, 181, 241, 301.
    Post(Add(61, 5));                    // ordinary
    Post(AddTask(121, 5, 7, -1));        // task of unit 7
    Post(Add(181, 5));                   // ordinary
    Post(AddTask(241, 5, 8, 7));         // follows unit 7
    EXPECT_EQ(Order(), (Ids{61, 121, 241, 181}));
    // A second follower of 7 goes behind the last task event of unit 7's group
    // (the first follower belongs to unit 8, so 121 is still the last of 7).
    Post(AddTask(301, 5, 9, 7));
    EXPECT_EQ(Order(), (Ids{61, 121, 301, 241, 181}));
}

TEST_F(ScenEventListTest, FollowerWithoutItsUnitAheadGoesInFrontOfItsRun)
{
    Post(Add(62, 4));
    Post(Add(61, 5));
    Post(AddTask(121, 5, 3, -1));
    Post(Add(70, 5));
    Post(AddTask(181, 5, 8, 99));
    EXPECT_EQ(Order(), (Ids{62, 181, 61, 121, 70}));
}

TEST_F(ScenEventListTest, TaskEventWithoutUnitAheadQueuesBehindItsRun)
{
    Post(AddTask(61, 5, 3, -1));
    Post(Add(121, 5));
    Post(AddTask(181, 5, 4, -1));
    EXPECT_EQ(Order(), (Ids{61, 121, 181}));
}

TEST_F(ScenEventListTest, PostingAListedEventMovesIt)
{
    TestTimedEvent* event = Add(61, 5);
    Post(event);
    Post(Add(62, 6));
    event->SetTime(FPDateTime(kScenTestStartMinutes + 7));
    Post(event);
    EXPECT_EQ(Order(), (Ids{62, 61}));
    EXPECT_EQ(fixture.scenario->GetEvents().GetSize(), 2);
}

TEST_F(ScenEventListTest, AnEventOutsideADatabaseIsNotListed)
{
    TestTimedEvent loose;
    loose.SetTime(FPDateTime(kScenTestStartMinutes));
    Post(&loose);
    EXPECT_TRUE(fixture.scenario->GetEvents().IsEmpty());
}

TEST_F(ScenEventListTest, CancelTakesOnlyThatEventOffAndMarksTheScenario)
{
    TestTimedEvent* first = Add(61, 5);
    TestTimedEvent* second = Add(121, 5);
    Post(first);
    Post(second);
    Post(Add(62, 6));
    const std::int32_t before = fixture.scenario->GetModificationCount();
    fixture.scenario->CancelEvent(first);
    EXPECT_EQ(Order(), (Ids{121, 62}));
    EXPECT_GT(fixture.scenario->GetModificationCount(), before);
    // Not listed any more: still marks the scenario modified.
    const std::int32_t again = fixture.scenario->GetModificationCount();
    fixture.scenario->CancelEvent(first);
    EXPECT_GT(fixture.scenario->GetModificationCount(), again);
    // A new post into the emptied run still finds its place.
    Post(Add(181, 5));
    Post(Add(120, 5));
    EXPECT_EQ(Order(), (Ids{120, 121, 181, 62}));
}

TEST_F(ScenEventListTest, EventCancelLeavesListAndDatabase)
{
    TestTimedEvent* event = Add(61, 5);
    Post(event);
    const CPtr<TestTimedEvent> keep(event);
    event->Cancel();
    EXPECT_TRUE(fixture.scenario->GetEvents().IsEmpty());
    EXPECT_FALSE(fixture.database->Contains(TestTimedEvent::GetStaticClassID(), 61));
}

TEST_F(ScenEventListTest, RescheduleMovesTheEvent)
{
    TestTimedEvent* event = Add(61, 5);
    Post(event);
    Post(Add(62, 6));
    event->Reschedule(FPDateTime(kScenTestStartMinutes + 9));
    EXPECT_EQ(Order(), (Ids{62, 61}));
    EXPECT_EQ(event->GetTime(), FPDateTime(kScenTestStartMinutes + 9));
}

TEST_F(ScenEventListTest, MinutesThatEmptiedLeaveNothingBehindInTheMinutesPostedAfterThem)
{
    // Minutes 5 and 6 run dry as their events are cancelled; later minutes
    // then order their events as if those never were.
    ScenEvent* early[] = {Add(70, 5), Add(61, 5), Add(130, 5), Add(63, 6)};
    for (ScenEvent* event : early)
        Post(event);
    for (ScenEvent* event : early)
        fixture.scenario->GetEvents().Cancel(event);
    ASSERT_TRUE(fixture.scenario->GetEvents().IsEmpty());
    // The later minute first, then the earlier in front of it: 65 and 125
    // share ordering value 5/60, 62 comes before them, 71 after, and 120
    // (ordering value 0) first of all.
    Post(Add(64, 8));
    Post(Add(121, 8));
    Post(Add(65, 7));
    Post(Add(71, 7));
    Post(Add(125, 7));
    Post(Add(62, 7));
    Post(Add(120, 7));
    EXPECT_EQ(Order(), (Ids{120, 62, 65, 125, 71, 121, 64}));
}

TEST_F(ScenEventListTest, SameOrderAsAPlainScanOverManyPosts)
{
    // A reference list built by the plain back-to-front scan of the posting
    // rules, against the list's indexed posting, over a deterministic mix.
    struct Ref
    {
        std::uint32_t time;
        std::int32_t order;
        std::int32_t id;
        bool task;
        std::int32_t force;
        std::int32_t ahead;
    };
    std::vector<Ref> reference;
    std::map<std::int32_t, ScenEvent*> byID;
    std::uint32_t seed = 12345;
    const auto next = [&seed](std::uint32_t range) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) % range;
    };
    for (std::int32_t id = 1; id <= 600; ++id) {
        const std::int32_t minute = static_cast<std::int32_t>(next(4));
        const bool task = next(2) == 0;
        const std::int32_t force = static_cast<std::int32_t>(next(5));
        const std::int32_t ahead = next(3) == 0 ? -1 : static_cast<std::int32_t>(next(5));
        TestTimedEvent* event = Add(id, minute);
        if (task)
            event->links = {true, id, force, ahead};
        Post(event);
        byID[id] = event;
        Ref entry{event->GetTime().GetMinutes(), event->GetOrderingValue().GetRaw(), id, task, force,
                  task ? ahead : -1};
        std::size_t place = reference.size();
        while (place > 0) {
            const Ref& x = reference[place - 1];
            if (x.time < entry.time || (x.time == entry.time && x.order < entry.order))
                break;
            if (x.time == entry.time && x.order == entry.order &&
                (entry.ahead == -1 || (x.task && x.force == entry.ahead)))
                break;
            --place;
        }
        reference.insert(reference.begin() + static_cast<std::ptrdiff_t>(place), entry);
        // Cancel now and then, from anywhere in the list.
        if (next(7) == 0 && !reference.empty()) {
            const std::size_t victim = next(static_cast<std::uint32_t>(reference.size()));
            const std::int32_t victimID = reference[victim].id;
            reference.erase(reference.begin() + static_cast<std::ptrdiff_t>(victim));
            fixture.scenario->GetEvents().Cancel(byID[victimID]);
        }
    }
    Ids expected;
    for (const Ref& entry : reference)
        expected.push_back(entry.id);
    EXPECT_EQ(Order(), expected);
}

TEST_F(ScenEventListTest, ListSurvivesSaveAndReopen)
{
    Post(Add(70, 5));
    Post(Add(61, 5));
    Post(AddTask(121, 5, 3, -1));
    Post(Add(62, 2));
    ScenTestFile file;
    ASSERT_TRUE(fixture.WriteAndReopen(file.GetPath()));
    EXPECT_EQ(Order(), (Ids{62, 61, 121, 70}));
    // The reopened list goes on posting by the same rules.
    TestTimedEvent* follower = fixture.AddEventWithID(181, 5);
    follower->links = {true, 5, 9, 3};
    Post(follower);
    EXPECT_EQ(Order(), (Ids{62, 61, 121, 181, 70}));
}

TEST_F(ScenEventListTest, ListIsStoredAsCountThenReferencesFrontFirst)
{
    Post(Add(61, 5));
    Post(Add(62, 2));
    MapTestArchive out(ScenVersions::kScenVersionCurrent);
    fixture.scenario->GetEvents().Serialize(out);
    const std::vector<std::uint8_t> expected{2, 0, 0, 0, 199, 0, 0, 0, 62, 0, 0, 0, 199, 0, 0, 0, 61, 0, 0, 0};
    EXPECT_EQ(out.Bytes(), expected);
}

TEST_F(ScenEventListTest, CountBeyondTheBytesLeftIsRefused)
{
    // A count of a million references with eight bytes behind it.
    std::vector<std::uint8_t> bytes{0x40, 0x42, 0x0f, 0, 199, 0, 0, 0, 61, 0, 0, 0};
    MapTestArchive in(ScenVersions::kScenVersionCurrent, bytes);
    ScenEventList list;
    list.Serialize(in);
    EXPECT_TRUE(in.HasFailed());
    EXPECT_TRUE(list.IsEmpty());
}

TEST_F(ScenEventListTest, EventLeftInTheListAfterLeavingItsDatabaseIsNotStored)
{
    TestTimedEvent* gone = Add(61, 5);
    Post(gone);
    Post(Add(62, 6));
    // Deleted without being cancelled: the list's reference keeps the object.
    fixture.database->DeleteObject(gone);
    EXPECT_FALSE(fixture.scenario->GetEvents().CheckEntries());
    ScenTestFile file;
    ASSERT_TRUE(fixture.WriteAndReopen(file.GetPath()));
    EXPECT_EQ(Order(), (Ids{62}));
    EXPECT_TRUE(fixture.scenario->GetEvents().CheckEntries());
}
