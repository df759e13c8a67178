// The supply clock's events: when the twice-daily determination falls, two
// calls of one unit, a base's stock review, the events leaving a unit's
// queue when cancelled, and their stored forms.

#include "forces/ForceTestWorld.h"

#include "forces/ScenRealForce.h"
#include "foundation/FPDateTimeImp.h"
#include "supply/ScenDepot.h"
#include "supply/ScenResupplyDeterminationEvent.h"
#include "supply/ScenResupplyReassessmentEvent.h"
#include "supply/ScenResupplyRequest.h"
#include "supply/ScenResupplyRequestEvent.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{
// Checks the timed events that drive supply: when they fall, what they do when executed, which
// unit's queue holds them and how they are stored. The fixture links a battalion to a base, and
// events are executed or cancelled directly, so the scenario's clock does not have to run.
// Midnight gives the time table a fixed starting point, and Queued looks an event up in a unit's
// own queue.
class ScenSupplyClockEventsTest : public ::testing::Test
{
protected:
    ScenSupplyClockEventsTest()
    {
        base = world.AddUnit(world.builder.GetSupplyBase(), 200);
        unit = world.AddUnit(world.builder.GetInfantryBattalion(), 600);
        unit->SetLocation(FPPoint<std::int32_t>(4000, 2500));
        unit->SetBase(base);
    }

    FPDateTime Now() const { return world.scenario->GetCurrentTime(); }

    // Midnight of the day the scenario's clock stands in.
    FPDateTime Midnight() const
    {
        FPDateTimeFields fields;
        Now().GetFields(fields);
        // Takes the hours and minutes of the day off the current time, so 14:20 would go back by
        // 860 minutes.
        return FPDateTime::FromMinutes(Now().GetMinutes() - static_cast<std::uint32_t>(fields.hour * 60 + fields.minute));
    }

    // Compares the objects themselves, so another event of the same kind and time does not count
    // as a match.
    bool Queued(const ScenRealForce& force, const ScenEvent* event) const
    {
        const auto& events = force.GetEvents();
        return std::any_of(events.begin(), events.end(),
                           [event](const CPodIDPtr<ScenEvent>& entry) { return entry.Get() == event; });
    }

    ForceTestWorld world;
    ScenRealForce* base = nullptr;
    ScenRealForce* unit = nullptr;
};

TEST_F(ScenSupplyClockEventsTest, TheFirstDeterminationFallsAtTheNextSixOClockThenEveryTwelveHours)
{
    struct Case
    {
        const char* name;
        std::int32_t minute;
        bool first;
        std::int32_t expected;
    };
    const std::int32_t day = 24 * 60;
    // Times are minutes after midnight. A first determination falls strictly after the given time:
    // at 06:00 sharp it is 18:00, not 06:00 again, and at 18:00 it is 06:00 the next day, 1440 +
    // 360 = 1800. Later ones simply add 720 minutes and are not drawn to six o'clock, so 07:13
    // gives 19:13.
    const Case cases[] = {
        {"05:30", 5 * 60 + 30, true, 6 * 60},
        {"06:00", 6 * 60, true, 18 * 60},
        {"17:59", 17 * 60 + 59, true, 18 * 60},
        {"18:00", 18 * 60, true, day + 6 * 60},
        {"23:59", 23 * 60 + 59, true, day + 6 * 60},
        {"00:00", 0, true, 6 * 60},
        {"later ones: 18:00 gives 06:00", 18 * 60, false, day + 6 * 60},
        {"later ones: 07:13 gives 19:13", 7 * 60 + 13, false, 19 * 60 + 13},
    };
    const FPDateTime midnight = Midnight();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ScenResupplyDeterminationEvent::GetNextTime(midnight + FPDuration(c.minute), c.first),
                  midnight + FPDuration(c.expected));
    }
}

TEST_F(ScenSupplyClockEventsTest, TwoPendingCallsOfOneUnitBothOpenRequests)
{
    ScenResupplyRequestEvent* first = ScenResupplyRequestEvent::Post(Now(), unit, base);
    // Posting does not refuse a second call while the first is still pending.
    ScenResupplyRequestEvent* second = ScenResupplyRequestEvent::Post(Now() + FPDuration(5), unit, base);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    first->Execute();
    // Executing a call opens a request even when the unit already has one, unlike RequestResupply,
    // which raises the open request instead. Both must therefore be found, each an emergency.
    second->Execute();
    std::int32_t fromUnit = 0;
    for (const CPodIDPtr<ScenResupplyRequest>& entry : base->GetDepot().GetRequests())
        if (entry.Get() != nullptr && entry->GetRequestingUnit() == unit) {
            ++fromUnit;
            EXPECT_EQ(entry->GetPriority(), ScenResupplyRequest::kPriorityEmergency);
        }
    EXPECT_EQ(fromUnit, 2);
}

TEST_F(ScenSupplyClockEventsTest, CancellingAnEventTakesItOutOfItsUnitsQueue)
{
    ScenResupplyRequestEvent* call = ScenResupplyRequestEvent::Post(Now() + FPDuration(10), unit, base);
    auto* review = world.Add<ScenResupplyReassessmentEvent>();
    // The review belongs to the base and the call to the battalion, so the checks cover two
    // different queues.
    review->SetUnit(base);
    review->SetTime(Now() + FPDuration(10));
    world.scenario->PostEvent(review);
    ASSERT_TRUE(Queued(*unit, call));
    ASSERT_TRUE(Queued(*base, review));

    call->Cancel();
    review->Cancel();
    EXPECT_FALSE(Queued(*unit, call));
    EXPECT_FALSE(Queued(*base, review));

    // Moving an event to another unit moves it between their queues.
    auto* moved = world.Add<ScenResupplyReassessmentEvent>();
    // SetUnit alone keeps the queues in step: this event is never posted, yet the second call
    // takes it out of the battalion's queue and puts it in the base's.
    moved->SetUnit(unit);
    moved->SetUnit(base);
    EXPECT_FALSE(Queued(*unit, moved));
    EXPECT_TRUE(Queued(*base, moved));
}

TEST_F(ScenSupplyClockEventsTest, AReviewOfAUnitWithoutATaskDoesNothing)
{
    ScenResupplyRequest* waiting = base->GetDepot().CreateRequest(unit);
    ASSERT_NE(waiting, nullptr);
    auto* review = world.Add<ScenResupplyReassessmentEvent>();
    review->SetUnit(base);
    // The setup must really have no task, or the review could act on the waiting request and the
    // checks below would prove nothing.
    ASSERT_EQ(base->GetTask(), nullptr);
    review->Execute();
    EXPECT_EQ(waiting->GetState(), ScenResupplyRequest::kUnprocessed);
    EXPECT_EQ(base->GetDepot().GetRequests().size(), 1u);

    auto* orphan = world.Add<ScenResupplyReassessmentEvent>();
    // This review has no unit at all, so executing it must cope with a null unit and leave the
    // request as it was.
    orphan->Execute();
    EXPECT_EQ(waiting->GetState(), ScenResupplyRequest::kUnprocessed);
}

TEST_F(ScenSupplyClockEventsTest, TheClocksEventsComeBackFromAFile)
{
    ScenResupplyRequestEvent* call = ScenResupplyRequestEvent::Post(Now() + FPDuration(10), unit, base);
    auto* review = world.Add<ScenResupplyReassessmentEvent>();
    review->SetUnit(base);
    review->SetTime(Now() + FPDuration(20));
    auto* determination = world.Add<ScenResupplyDeterminationEvent>();
    determination->SetTime(Now() + FPDuration(30));
    // IDs are noted now because the events and units are looked up by them after reopening.
    const std::int32_t callID = call->GetObjectID();
    const std::int32_t reviewID = review->GetObjectID();
    const std::int32_t determinationID = determination->GetObjectID();
    const std::int32_t unitID = unit->GetObjectID();
    const std::int32_t baseID = base->GetObjectID();
    // Kept as a value, so the times read back are compared with the clock before the file was
    // written, not with the one restored from it.
    const FPDateTime now = Now();
    world.scenario->GetEvents().Clear();

    world.WriteAndReopen();

    const auto* readCall = world.Get<ScenResupplyRequestEvent>(callID);
    ASSERT_NE(readCall, nullptr);
    EXPECT_EQ(readCall->GetUnit(), world.GetUnit(unitID));
    EXPECT_EQ(readCall->GetBase(), world.GetUnit(baseID));
    EXPECT_EQ(readCall->GetTime(), now + FPDuration(10));
    // The type numbers are written out as plain values, so renumbering an event class makes the
    // test fail.
    EXPECT_EQ(readCall->GetEventType(), 8);
    const auto* readReview = world.Get<ScenResupplyReassessmentEvent>(reviewID);
    ASSERT_NE(readReview, nullptr);
    // Each event must come back tied to its own unit: the call to the battalion, the review to the
    // base.
    EXPECT_EQ(readReview->GetUnit(), world.GetUnit(baseID));
    EXPECT_EQ(readReview->GetTime(), now + FPDuration(20));
    EXPECT_EQ(readReview->GetEventType(), 18);
    const auto* readDetermination = world.Get<ScenResupplyDeterminationEvent>(determinationID);
    ASSERT_NE(readDetermination, nullptr);
    EXPECT_EQ(readDetermination->GetTime(), now + FPDuration(30));
    EXPECT_EQ(readDetermination->GetEventType(), 37);
}
} // namespace
