// The events that end a headquarters' mission: each stays queued with the
// units it names, follows them when re-addressed and leaves them when
// cancelled.

#include "../forces/ForceTestWorld.h"

#include "forces/ScenRealForce.h"
#include "planning/ScenAbandonMissionEvent.h"
#include "planning/ScenCompleteMissionEvent.h"
#include "planning/ScenMissionPlan.h"
#include "pod/CPtr.h"

#include <gtest/gtest.h>

namespace
{
bool Lists(const ScenRealForce& unit, const ScenEvent* event)
{
    for (const auto& entry : unit.GetEvents())
        if (entry.Get() == event)
            return true;
    return false;
}

// The test body is compiled once for each event class, so both must offer the same setters and
// getters for the two units and the plan.
template <class Event>
class ScenMissionEventTest : public ::testing::Test
{
protected:
    ForceTestWorld world;
};

using ScenMissionEventKinds = ::testing::Types<ScenAbandonMissionEvent, ScenCompleteMissionEvent>;
TYPED_TEST_SUITE(ScenMissionEventTest, ScenMissionEventKinds);

TYPED_TEST(ScenMissionEventTest, TheEventFollowsItsUnitsAndLeavesThemWhenCancelled)
{
    // The base class depends on the template parameter, so the member is reachable only through
    // this.
    ForceTestWorld& world = this->world;
    ScenRealForce* first = world.AddUnit(nullptr);
    ScenRealForce* second = world.AddUnit(nullptr);
    ScenRealForce* other = world.AddUnit(nullptr);
    auto* plan = world.Add<ScenMissionPlan>();
    auto* event = world.template Add<TypeParam>();
    // Holds the event past Cancel, so its database can still be read at the end.
    const CPtr<TypeParam> keep(event);

    event->SetForce(first);
    event->SetOtherForce(other);
    event->SetMissionPlan(plan);
    EXPECT_TRUE(Lists(*first, event));
    EXPECT_TRUE(Lists(*other, event));
    EXPECT_EQ(event->GetMissionPlan(), plan);

    // Setting a new force must both leave the old unit's queue and join the new one's; the other
    // force and its queue are not touched.
    event->SetForce(second);
    EXPECT_FALSE(Lists(*first, event)) << "re-addressed, it leaves the first unit";
    EXPECT_TRUE(Lists(*second, event));
    EXPECT_EQ(event->GetForce(), second);
    EXPECT_EQ(event->GetOtherForce(), other);

    // A null force takes the event out of that unit's queue. It is set again right after, so that
    // Cancel has two queues to leave.
    event->SetOtherForce(nullptr);
    EXPECT_FALSE(Lists(*other, event));
    event->SetOtherForce(other);

    event->Cancel();
    EXPECT_FALSE(Lists(*second, event));
    EXPECT_FALSE(Lists(*other, event));
    EXPECT_EQ(event->GetDatabase(), nullptr);
}
} // namespace
