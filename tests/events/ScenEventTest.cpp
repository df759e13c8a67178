/*
 * Covers the base event by itself: its ordering value, stored form, starting state and place in
 * the class registry. The tests use the concrete TestTimedEvent, since the registry creates
 * nothing for ScenEvent.
 */
#include "scenario/ScenTestSupport.h"

#include "map/MapTestSupport.h"

#include "pod/CPodClassRegistry.h"

#include <gtest/gtest.h>

TEST(ScenEventTest, OrderingValueOfAnObjectID)
{
    struct Case
    {
        std::int32_t objectID;
        std::int32_t raw;
    };
    // The fraction is dropped: 59 x 4096 / 60 = 4027.7 gives 4027.
    const Case cases[] = {{60, 0}, {61, 68}, {59, 4027}, {30, 2048}, {120, 0}, {1, 68}};
    for (const Case& row : cases) {
        SCOPED_TRACE(row.objectID);
        EXPECT_EQ(ScenEvent::OrderingValueOf(row.objectID).GetRaw(), row.raw);
    }
}

TEST(ScenEventTest, StoredFormIsTheTimeAfterThePersistentPart)
{
    ScenTestScenario fixture;
    TestTimedEvent* event = fixture.AddEvent(0);
    event->SetTime(FPDateTime(0x01020304));
    event->SetExecuting(1);
    MapTestArchive out(ScenVersions::kScenVersionCurrent);
    // The qualified call bypasses virtual dispatch, so only what the base class writes reaches the
    // archive, with the lowest byte of the time first.
    event->ScenEvent::Serialize(out);
    EXPECT_EQ(out.Bytes(), (std::vector<std::uint8_t>{4, 3, 2, 1}));

    TestTimedEvent copy;
    MapTestArchive in(ScenVersions::kScenVersionCurrent, out.Bytes());
    copy.ScenEvent::Serialize(in);
    EXPECT_EQ(copy.GetTime(), FPDateTime(0x01020304));
    // The executing flag is not stored.
    EXPECT_EQ(copy.IsExecuting(), 0);
}

TEST(ScenEventTest, NewEventIsUnsetAndNotExecuting)
{
    TestTimedEvent event;
    EXPECT_FALSE(event.GetTime().IsSet());
    EXPECT_EQ(event.IsExecuting(), 0);
}

TEST(ScenEventTest, SetTimeMarksModifiedButDoesNotMove)
{
    ScenTestScenario fixture;
    TestTimedEvent* first = fixture.AddEventWithID(61, 5);
    TestTimedEvent* second = fixture.AddEventWithID(62, 6);
    fixture.scenario->PostEvent(first);
    fixture.scenario->PostEvent(second);
    const std::int32_t before = first->GetModificationCount();
    first->SetTime(FPDateTime(kScenTestStartMinutes + 9));
    EXPECT_GT(first->GetModificationCount(), before);
    // 61 now has minute 9 but still stands before 62 at minute 6, so a new time does not sort a
    // queued event again.
    EXPECT_EQ(fixture.scenario->GetEvents().GetObjectIDs(), (std::vector<std::int32_t>{61, 62}));
}

TEST(ScenEventTest, AbstractEventNodeCreatesNothing)
{
    EXPECT_EQ(CPodClassRegistry::Get()->Create(ScenEvent::GetStaticClassID()), nullptr);
    EXPECT_TRUE(CPodClassRegistry::Get()->IsKindOf(TestTimedEvent::GetStaticClassID(), ScenEvent::GetStaticClassID()));
}
