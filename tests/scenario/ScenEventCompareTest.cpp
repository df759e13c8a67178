#include "scenario/ScenTestSupport.h"

#include "scenario/ScenEventCompare.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
using Ids = std::vector<std::int32_t>;

class ScenEventCompareTest : public ::testing::Test
{
protected:
    TestTimedEvent* Move(std::int32_t objectID, std::int32_t minute, std::int32_t taskID, std::int32_t taskForceID,
                        std::int32_t unitAheadID)
    {
        TestTimedEvent* event = fixture.AddEventWithID(objectID, minute);
        event->eventType = TestTimedEvent::kMoveEventType;
        event->links = {true, taskID, taskForceID, unitAheadID};
        return event;
    }
    TestTimedEvent* Plain(std::int32_t objectID, std::int32_t minute) { return fixture.AddEventWithID(objectID, minute); }

    ScenTestScenario fixture;
    const ScenEventCompare before{};
};
} // namespace

TEST_F(ScenEventCompareTest, TimeThenExecutingThenOrderingValueThenObjectID)
{
    TestTimedEvent* late = Plain(61, 5);
    TestTimedEvent* early = Plain(62, 4);
    EXPECT_TRUE(before(early, late));
    EXPECT_FALSE(before(late, early));
    EXPECT_FALSE(before(late, late));

    TestTimedEvent* executing = Plain(70, 5);
    executing->SetExecuting(1);
    EXPECT_TRUE(before(executing, late));
    EXPECT_FALSE(before(late, executing));

    TestTimedEvent* sameValue = Plain(121, 5);
    EXPECT_TRUE(before(late, sameValue));
    EXPECT_FALSE(before(sameValue, late));
}

TEST_F(ScenEventCompareTest, MoveEventLeadingTheOtherGoesFirstWhateverTheOrderingValues)
{
    // a's task unit (5) is b's unit ahead; b's task unit (6) is not a's.
    TestTimedEvent* a = Move(59, 5, 1, 5, 4);
    TestTimedEvent* b = Move(61, 5, 2, 6, 5);
    EXPECT_TRUE(before(a, b));
    EXPECT_FALSE(before(b, a));
}

TEST_F(ScenEventCompareTest, MoveEventsWithoutUnitOrTaskComeFirst)
{
    TestTimedEvent* noAhead = Move(59, 5, 1, 5, -1);
    TestTimedEvent* withAhead = Move(61, 5, 2, 6, 7);
    EXPECT_TRUE(before(noAhead, withAhead));
    TestTimedEvent* noTask = Move(62, 5, -1, -1, 7);
    EXPECT_TRUE(before(withAhead, noTask));
    EXPECT_FALSE(before(noTask, withAhead));
}

TEST_F(ScenEventCompareTest, MutualLeadersFallBackToObjectID)
{
    TestTimedEvent* a = Move(119, 5, 1, 5, 6);
    TestTimedEvent* b = Move(61, 5, 2, 6, 5);
    EXPECT_TRUE(before(b, a));
    EXPECT_FALSE(before(a, b));
}

TEST_F(ScenEventCompareTest, OldQueueLoadsInItsOwnOrderAndIsWrittenAsAList)
{
    // Stored out of order on purpose; the conversion orders them one by one.
    TestTimedEvent* follower = Move(61, 5, 2, 6, 5);
    TestTimedEvent* leader = Move(119, 5, 1, 5, 4);
    TestTimedEvent* plain = Plain(120, 5);
    TestTimedEvent* earlier = Plain(80, 4);
    for (ScenEvent* event : {static_cast<ScenEvent*>(plain), static_cast<ScenEvent*>(follower),
                             static_cast<ScenEvent*>(leader), static_cast<ScenEvent*>(earlier)})
        fixture.scenario->PostEvent(event);
    ScenTestFile file;
    constexpr std::int32_t kOldQueueVersion = ScenVersions::kScenVersionEventList - 1;
    ASSERT_TRUE(fixture.WriteAndReopen(file.GetPath(), kOldQueueVersion));
    // 80 is a minute earlier; 120 (ordering value 0) comes first in its
    // minute; the leader goes before its follower although its ordering
    // value (59/60) is larger than the follower's (1/60).
    EXPECT_EQ(fixture.scenario->GetEvents().GetObjectIDs(), (Ids{80, 120, 119, 61}));

    // Saved again, the list is written as it stands and read back unchanged.
    ScenTestFile second;
    ASSERT_TRUE(fixture.WriteAndReopen(second.GetPath()));
    EXPECT_EQ(fixture.scenario->GetEvents().GetObjectIDs(), (Ids{80, 120, 119, 61}));
    // Posting into a list held out of key order still follows the scan rules.
    fixture.scenario->PostEvent(Plain(181, 5));
    EXPECT_EQ(fixture.scenario->GetEvents().GetObjectIDs(), (Ids{80, 120, 119, 61, 181}));
    fixture.scenario->CancelEvent(fixture.scenario->GetEvents().GetFront());
    fixture.scenario->PostEvent(Plain(180, 5));
    EXPECT_EQ(fixture.scenario->GetEvents().GetObjectIDs(), (Ids{120, 180, 119, 61, 181}));
    // Once the out-of-order pair has run, the list is back in key order.
    fixture.scenario->CancelEvent(
        dynamic_cast<ScenEvent*>(fixture.database->GetObject(TestTimedEvent::GetStaticClassID(), 119)));
    fixture.scenario->PostEvent(Plain(240, 5));
    EXPECT_EQ(fixture.scenario->GetEvents().GetObjectIDs(), (Ids{120, 180, 240, 61, 181}));
}

TEST_F(ScenEventCompareTest, CycleOfThreeMoveEventsLoadsWithoutHarm)
{
    // a < b, b < c and c < a: the old order is not a strict weak ordering.
    TestTimedEvent* a = Move(10, 5, 1, 1, 3);
    TestTimedEvent* b = Move(20, 5, 2, 2, 1);
    TestTimedEvent* c = Move(30, 5, 3, 3, 2);
    EXPECT_TRUE(before(a, b));
    EXPECT_TRUE(before(b, c));
    EXPECT_TRUE(before(c, a));
    for (ScenEvent* event : {static_cast<ScenEvent*>(a), static_cast<ScenEvent*>(b), static_cast<ScenEvent*>(c)})
        fixture.scenario->PostEvent(event);
    ScenTestFile file;
    ASSERT_TRUE(fixture.WriteAndReopen(file.GetPath(), ScenVersions::kScenVersionEventList - 1));
    const Ids order = fixture.scenario->GetEvents().GetObjectIDs();
    ASSERT_EQ(order.size(), 3u);
    // Every event is listed once, in an order fixed by the file alone.
    EXPECT_EQ(order, (Ids{10, 20, 30}));
}
