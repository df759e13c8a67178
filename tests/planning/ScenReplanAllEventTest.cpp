// The replan-all event of a side's top headquarters: posted for its unit at
// a time, queued with the unit's events, and kept by a saved game.

#include "../forces/ForceTestWorld.h"

#include "forces/ScenRealForce.h"
#include "planning/ScenReplanAllEvent.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{
bool HoldsEvent(const ScenRealForce& unit, const ScenEvent* event)
{
    const auto& events = unit.GetEvents();
    return std::any_of(events.begin(), events.end(),
                       [event](const CPodIDPtr<ScenEvent>& entry) { return entry.Get() == event; });
}

TEST(ScenReplanAllEventTest, APostedReplanIsQueuedWithItsUnitAndSurvivesASave)
{
    ForceTestWorld world;
    ScenRealForce* hq = world.AddUnit(world.builder.GetInfantryBattalion(), 100);
    const FPDateTime when(ForceTestWorld::kScenarioMinute + 60);
    ScenReplanAllEvent* event = ScenReplanAllEvent::Post(hq, when);
    ASSERT_NE(event, nullptr);
    EXPECT_EQ(event->GetForce(), hq);
    EXPECT_EQ(event->GetTime(), when);
    EXPECT_EQ(event->GetEventType(), 41);
    EXPECT_TRUE(HoldsEvent(*hq, event));
    const std::int32_t eventID = event->GetObjectID();
    const std::int32_t hqID = hq->GetObjectID();

    world.WriteAndReopen();
    const auto* loaded = world.Get<ScenReplanAllEvent>(eventID);
    ASSERT_NE(loaded, nullptr);
    ASSERT_NE(loaded->GetForce(), nullptr);
    EXPECT_EQ(loaded->GetForce()->GetObjectID(), hqID);
    EXPECT_EQ(loaded->GetTime(), when);
    EXPECT_TRUE(HoldsEvent(*loaded->GetForce(), loaded)) << "still queued with its unit";

    EXPECT_EQ(ScenReplanAllEvent::Post(nullptr, when), nullptr) << "no unit, no event";
}
} // namespace
