// The replan-all event of a side's top headquarters: posted for its unit at
// a time, queued with the unit's events, kept by a saved game, and the full
// replan it runs when the headquarters' procedure is due.

#include "MissionPlanTestWorld.h"

#include "forces/ScenForceTypes.h"
#include "forces/ScenRealForce.h"
#include "planning/SOPLastActionedTimes.h"
#include "planning/ScenReceiveOrdersEvent.h"
#include "planning/ScenReplanAllEvent.h"
#include "scenario/ScenSide.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <algorithm>

namespace
{
// Checks that a replan event stays tied to its headquarters through a save, and that running it
// acts only when several conditions hold together. The first test posts an event, reopens the
// saved world and looks for the event in the loaded unit's list, by address. The second builds a
// headquarters with a plan and one subordinate for each case, calls Execute directly, and reads
// three traces: the procedure's stamp, the reaction status and the orders waiting for the
// subordinate.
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
    // IDs are taken before the reopening, since the loaded event and unit are compared by them and
    // not through the earlier pointers.
    const std::int32_t eventID = event->GetObjectID();
    const std::int32_t hqID = hq->GetObjectID();

    world.WriteAndReopen();
    const auto* loaded = world.Get<ScenReplanAllEvent>(eventID);
    ASSERT_NE(loaded, nullptr);
    ASSERT_NE(loaded->GetForce(), nullptr);
    EXPECT_EQ(loaded->GetForce()->GetObjectID(), hqID);
    EXPECT_EQ(loaded->GetTime(), when);
    // The loaded unit's list must lead to the very object found by ID, so a second copy of the
    // event would fail here.
    EXPECT_TRUE(HoldsEvent(*loaded->GetForce(), loaded)) << "still queued with its unit";

    EXPECT_EQ(ScenReplanAllEvent::Post(nullptr, when), nullptr) << "no unit, no event";
}

// A unit's list can also hold other kinds of event and orders it sent itself, so an entry counts
// only if it is an orders event addressed to this unit. An empty entry fails the cast and is
// skipped.
std::size_t OrdersFor(const ScenRealForce& unit)
{
    std::size_t count = 0;
    for (const CPodIDPtr<ScenEvent>& entry : unit.GetEvents())
        if (const auto* orders = dynamic_cast<const ScenReceiveOrdersEvent*>(entry.Get());
            orders != nullptr && orders->GetRecipient() == &unit)
            ++count;
    return count;
}

TEST(ScenReplanAllEventTest, TheTopHeadquartersRevisesItsPlanAndPassesItDownOnlyWhenItsProcedureIsDue)
{
    struct Case
    {
        std::string name;
        bool onMap = true;
        bool hasTask = true;
        bool top = true;
        bool atEnd = false;
        std::int32_t stampedAgo = -1; // minutes since the last full replan; -1 never
        bool acts = true;
    };
    // Each later row changes one condition of the "due" row, so a failure points to that
    // condition.
    const std::vector<Case> cases = {
        {"due", true, true, true, false, -1, true},
        {"off the map", false, true, true, false, -1, false},
        {"without a task", true, false, true, false, -1, false},
        {"no longer the top headquarters", true, true, false, false, -1, false},
        {"the battle's last minute", true, true, true, true, -1, false},
        {"replanned ten minutes ago", true, true, true, false, 10, false},
    };
    for (const Case& c : cases) {
        // A new world for each case keeps stamps and queued orders from reaching the next one.
        MissionPlanTestWorld w;
        auto* side = w.world.Add<ScenSide>();
        ScenRealForce* hq = w.Unit();
        ScenRealForce* sub = w.Unit();
        for (ScenRealForce* unit : {hq, sub}) {
            unit->SetStatus(kScenForceOnMap);
            unit->SetSide(side);
        }
        auto* onMap = w.world.Add<ScenForceGroup>();
        // The root of the side's on-map group decides which unit is the top headquarters; naming
        // the subordinate takes that place from hq.
        onMap->SetRootForce(c.top ? hq : sub);
        side->GetOnMapForceGroup() = onMap;
        ScenMissionPlan* plan = w.Plan(hq, hq, TaskType::kDefend);
        ScenTask* sideTask = w.Task(hq, TaskType::kDefend);
        sideTask->SetTaskClass(TaskClass::kSideTask);
        plan->SetBossTask(sideTask);
        w.PlanTask(plan, sub, TaskType::kMove, 1);
        // The revised plan hands the mission down to the subordinate again.
        const MissionPlanHandingDown doctrine(w, sub, TaskType::kMove);
        // Set to resting beforehand, so that a replan that acts shows as a change to none and one
        // that declines leaves it resting.
        hq->SetReactionStatus(kScenReactionResting);
        if (!c.onMap)
            hq->SetStatus(kScenForceInactive);
        if (!c.hasTask)
            hq->SetTask(nullptr);
        if (c.atEnd)
            w.world.scenario->SetEndTime(w.Now());
        // A reference, so the reads after Execute see the unit's own stamps and not an earlier
        // copy.
        SOPLastActionedTimes& procedures = hq->GetSOPLastActionedTimes();
        if (c.stampedAgo >= 0)
            procedures.SetActioned(SOPLastActionedTimes::kKindReplanAll, w.In(-c.stampedAgo), FPDuration());
        // Kept for the cases that must not act: with stampedAgo at 10 the stamp has to stay ten
        // minutes before now, and with -1 it has to stay as it was in a new unit.
        const FPDateTime stampBefore = procedures.GetLastActioned(SOPLastActionedTimes::kKindReplanAll);

        ScenReplanAllEvent* event = ScenReplanAllEvent::Post(hq, w.Now());
        ASSERT_NE(event, nullptr) << c.name;
        event->Execute();
        EXPECT_EQ(procedures.GetLastActioned(SOPLastActionedTimes::kKindReplanAll), c.acts ? w.Now() : stampBefore)
            << c.name;
        EXPECT_EQ(hq->GetReactionStatus(), c.acts ? kScenReactionNone : kScenReactionResting) << c.name;
        EXPECT_EQ(OrdersFor(*sub), c.acts ? 1U : 0U) << c.name;
    }
}
} // namespace
