// A deployed, settled base at its task's place asks its own base for an
// emergency delivery when its depot cannot cover its units' needs, once,
// sooner the better its staff.

#include "forces/ForceTestWorld.h"

#include "forces/ScenForceTypes.h"
#include "forces/ScenRealForce.h"
#include "forcegroups/ScenForceGroup.h"
#include "supply/ScenDepot.h"
#include "supply/ScenResupplyRequestEvent.h"
#include "tasks/ScenTask.h"
#include "tasks/TaskDoctrine.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace
{
// Runs TaskDoctrine::CheckDepotResupply on the task of a supply base and reads the outcome from
// that base's event queue. The constructor builds a chain: a battalion draws on the base's depot,
// and the base has a rear base above it. Requests() turns the queued resupply events into minutes
// from now, which the tests compare or count. One world serves a whole table of cases, so the
// queue and the arrangement need restoring between rows.
class TaskDoctrineCheckDepotTest : public ::testing::Test
{
protected:
    TaskDoctrineCheckDepotTest()
    {
        base = world.AddUnit(world.builder.GetSupplyBase(), 200);
        rear = world.AddUnit(world.builder.GetSupplyBase(), 200);
        unit = world.AddUnit(world.builder.GetInfantryBattalion(), 600);
        base->GetDepot().AddDrawingUnit(unit);
        base->SetBase(rear);
        for (ScenRealForce* u : {base, rear, unit})
            u->SetStatus(kScenForceOnMap);
        base->SetLocation({5000, 5000});
        base->SetDeployment(kScenDeploymentDeployed);
        task = world.Add<ScenTask>();
        task->SetForceGroup(world.Add<ScenForceGroup>());
        task->SetForce(base);
        // Exactly 500 m from the base, 5500 - 5000. The limit is inclusive: one metre more, at
        // 5501, already stops the request.
        task->SetLocation({5500, 5000});
        base->SetTask(task);
    }

    // The emergency requests the base has queued, by their due minute from now.
    std::vector<std::uint32_t> Requests() const
    {
        std::vector<std::uint32_t> due;
        // Other kinds of event give a null cast and are skipped, as are requests for another unit
        // or to a base other than rear.
        for (const CPodIDPtr<ScenEvent>& entry : base->GetEvents())
            if (const auto* event = dynamic_cast<const ScenResupplyRequestEvent*>(entry.Get());
                event != nullptr && event->GetUnit() == base && event->GetBase() == rear)
                due.push_back((event->GetTime() - world.scenario->GetCurrentTime()).GetMinutes());
        return due;
    }

    ForceTestWorld world;
    ScenRealForce* base = nullptr;
    ScenRealForce* rear = nullptr;
    ScenRealForce* unit = nullptr;
    ScenTask* task = nullptr;
};

TEST_F(TaskDoctrineCheckDepotTest, AnEmptyDepotAsksForEmergencySupplyOnlyWhenSettledAtItsPlace)
{
    using Due = std::vector<std::uint32_t>;
    const struct
    {
        const char* name;
        std::function<void(ScenRealForce&, ScenTask&)> arrange;
        // Due minutes fall evenly with staff quality: 180 at 0, 120 at 0.5, 60 at 1. An empty list
        // means no request.
        Due expected;
    } cases[] = {
        {"exactly 500 m from its place, the best staff", [](ScenRealForce& b, ScenTask&) { b.SetStaffQuality(CPodFloat(1)); },
         Due{60}},
        {"the worst staff", [](ScenRealForce& b, ScenTask&) { b.SetStaffQuality(CPodFloat(0)); }, Due{180}},
        {"middling staff", [](ScenRealForce& b, ScenTask&) { b.SetStaffQuality(CPodFloat(0.5)); }, Due{120}},
        {"a metre too far", [](ScenRealForce&, ScenTask& t) { t.SetLocation({5501, 5000}); }, Due{}},
        {"taking cover", [](ScenRealForce& b, ScenTask&) { b.SetDeployment(kScenDeploymentTakingCover); }, Due{}},
        {"halted", [](ScenRealForce& b, ScenTask&) { b.SetRoutStatus(kScenRoutHalted); }, Due{}},
        {"its own base", [](ScenRealForce& b, ScenTask&) { b.SetBase(&b); }, Due{}},
        {"no base above", [](ScenRealForce& b, ScenTask&) { b.SetBase(nullptr); }, Due{}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A request still pending from the row before would keep the base from asking again. Staff
        // quality is not put back, so a new row that expects a request has to set its own.
        base->CancelQueuedEvents();
        base->SetBase(rear);
        base->SetDeployment(kScenDeploymentDeployed);
        base->SetRoutStatus(kScenRoutNormal);
        task->SetLocation({5500, 5000});
        c.arrange(*base, *task);
        EXPECT_EQ(TaskDoctrine::CheckDepotResupply(*task), 0);
        EXPECT_EQ(Requests(), c.expected);
    }
}

TEST_F(TaskDoctrineCheckDepotTest, ABaseAsksOnceWhileItsRequestIsPending)
{
    // The clock stands still between the calls, so the first request is still queued at the
    // second. Both calls return 0, so only the queue shows whether one was made.
    EXPECT_EQ(TaskDoctrine::CheckDepotResupply(*task), 0);
    EXPECT_EQ(TaskDoctrine::CheckDepotResupply(*task), 0);
    EXPECT_EQ(Requests().size(), 1U);
}
} // namespace
