// The player's plan inside a send-orders action: written by the sender in the
// network's form, read on the receiving side into a plan of the orders model
// and applied there as the player's scenario tasks.

#include "NetTestSupport.h"

#include "app/GameDocument.h"
#include "app/GameOrdersTestWorld.h"
#include "net/GNMessageCopy.h"
#include "net/GNMessageRoles.h"
#include "net/GNPlan.h"
#include "net/GNSendOrdersAction.h"
#include "tasks/ScenTask.h"

#include <gtest/gtest.h>

namespace
{
// The receiving game: references resolve in the fixture's scenario
// database, plans are the orders model's, and orders are applied as the game
// applies them.
class GNPlanTestContext final : public GNGameContext
{
public:
    // The context makes itself the current one for its lifetime, so a test declares it after the
    // world it refers to: it is then destroyed first and withdrawn while the world still exists.
    explicit GNPlanTestContext(GameOrdersTestWorld& world) : m_world(world) { SetCurrent(this); }
    ~GNPlanTestContext() override { SetCurrent(nullptr); }

    CPodObjectStore* GetScenarioDatabase() override { return m_world.fixture.database.get(); }
    CPodPersistent* GetLocalPlayer() override { return m_world.player; }
    // ApplyOrders casts its payload to GNPlan without a check, so the type made here and the type
    // expected there have to stay the same.
    std::unique_ptr<GNPlanPayload> CreatePlan() override { return std::make_unique<GNPlan>(); }
    void SetStaffSupport(CPodPersistent&, std::int32_t) override {}
    void ApplyOrders(CPodPersistent& player, GNPlanPayload& plan) override
    {
        GameDocument::ApplyReceivedOrders(player, static_cast<GNPlan&>(plan));
    }
    void RequestStrike(CPodPersistent&, const FPPoint<std::int32_t>&) override {}
    void OfferSurrender(CPodPersistent&) override {}
    void AcceptSurrender(CPodPersistent&) override {}
    bool ReportOrdersAdjusted(CPodPersistent&, std::int32_t, std::uint8_t) override { return false; }
    bool ReportTargetOutOfRange(CPodPersistent&, std::int32_t) override { return false; }
    bool ReportObjective(CPodPersistent&, std::int32_t, std::int32_t, std::uint8_t) override { return false; }
    void Beep() override {}

private:
    GameOrdersTestWorld& m_world;
};

// The whole path in one test: two orders are copied, packed into an action, turned into bytes,
// read back as a new action, decoded for inspection and at last applied to the scenario.
TEST(GNPlanTest, APlanSentInAnActionIsReadAndAppliedAsThePlayersTasks)
{
    GameOrdersTestWorld world;
    GNPlanTestContext context(world);
    GameTask& kept = world.Order(world.b, GameTask::kTypeDefend, {3000, 3000});
    GameTask& order = world.Order(world.a, GameTask::kTypeAttack, {5000, 5000});
    // Gives this order a second waypoint beside the one it was created with, so the test also
    // covers an order with more than a single point.
    order.InsertWaypointAfter({4000, 4500}, -1);

    GNSendOrdersAction action;
    // The local player is supplied by the context, which therefore has to be current before this
    // call.
    action.SetPlayerToLocal();
    GNPlan copy;
    world.plan.CopyForSending(copy);
    action.SetPlan(copy);
    ByteBuffer buffer;
    WriteMessageToBuffer(buffer, action);
    CPtr<NetMessage> received = ReadMessageFromBuffer(buffer, GNMessageRoles::Actions());
    // This is only a typed view of the message that received holds, so it must not be used after
    // received is gone.
    auto* orders = dynamic_cast<GNSendOrdersAction*>(received.Get());
    ASSERT_NE(orders, nullptr);
    // Decoded here only so the plan can be looked at; Apply below is given no plan and works from
    // the action itself.
    const std::unique_ptr<GNPlanPayload> decoded = orders->ReadPlan();
    auto* plan = dynamic_cast<GNPlan*>(decoded.get());
    ASSERT_NE(plan, nullptr);
    ASSERT_EQ(plan->GetTasks().size(), 2U);
    EXPECT_EQ(plan->GetTasks()[1]->GetWaypointCount(), 2);
    // The numbers have to arrive unchanged and in the order of creation, because the number is
    // what ties an order to its scenario task.
    EXPECT_EQ(plan->GetTaskNumbers(), (std::vector<std::int32_t>{kept.GetNumber(), order.GetNumber()}));

    orders->Apply();
    ScenTask* task = world.PlayerPlan().FindTaskByNumber(order.GetNumber());
    ASSERT_NE(task, nullptr);
    EXPECT_EQ(task->GetForce(), world.a);
    EXPECT_EQ(task->GetWaypoints().size(), 2U);
    EXPECT_NE(world.PlayerPlan().FindTaskByNumber(kept.GetNumber()), nullptr);
}

// The plan as one machine sends it and every machine applies it: the bytes
// of the action, read back and applied.
void GNPlanSendAndApply(GameOrdersTestWorld& world)
{
    // A fatal assertion leaves only the function it stands in, so this helper returns void and its
    // callers wrap it in ASSERT_NO_FATAL_FAILURE; otherwise they would go on after a failed send.
    GNSendOrdersAction action;
    action.SetPlayerToLocal();
    GNPlan copy;
    world.plan.CopyForSending(copy);
    // Cleared only after the copy is taken, so the copy is made while the marks still stand. The
    // next send then reports just the edits made since this one.
    world.plan.ClearChangeMarks();
    action.SetPlan(copy);
    ByteBuffer buffer;
    WriteMessageToBuffer(buffer, action);
    CPtr<NetMessage> received = ReadMessageFromBuffer(buffer, GNMessageRoles::Actions());
    auto* orders = dynamic_cast<GNSendOrdersAction*>(received.Get());
    ASSERT_NE(orders, nullptr);
    orders->Apply();
}

TEST(GNPlanTest, AChangedOrderCrossesTheNetworkWithItsChangeLevelAndANewRevision)
{
    struct Case
    {
        const char* name;
        // The rows' lambdas capture nothing, which is what lets them convert to this plain
        // function pointer.
        void (*edit)(GameTask&);
        std::int32_t level;
    };
    const Case cases[] = {
        {"a moved point", [](GameTask& t) { t.MoveWaypoint({3500, 3000}, 0); }, GameTask::kLevelReplan},
        {"a new frontage", [](GameTask& t) { t.SetFrontage(800, true); }, GameTask::kLevelFormation},
        {"a new route type", [](GameTask& t) { t.SetRouteType(1, true); }, GameTask::kLevelRouteType},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new world for each row keeps one row's edit and revision count out of the next.
        GameOrdersTestWorld world;
        GNPlanTestContext context(world);
        GameTask& order = world.Order(world.b, GameTask::kTypeMove, {3000, 3000});
        // The first send creates the task. The second, after the edit, must update that same task,
        // which is why the pointer found below stays in use.
        ASSERT_NO_FATAL_FAILURE(GNPlanSendAndApply(world));
        ScenTask* task = world.PlayerPlan().FindTaskByNumber(order.GetNumber());
        ASSERT_NE(task, nullptr);
        // Read after the first send, so the later comparison with revision + 1 counts the second
        // send alone.
        const std::int32_t revision = task->GetRevision();
        // The unit's staff has taken the order up.
        task->SetPlannerValue(0);

        c.edit(order);
        ASSERT_NO_FATAL_FAILURE(GNPlanSendAndApply(world));
        // All three values are compared in every row, so an edit to one must also leave the other
        // two in step with the order.
        EXPECT_EQ(task->GetLocation(), order.GetLocation());
        EXPECT_EQ(task->GetFrontage(), order.GetFrontage());
        EXPECT_EQ(task->GetRouteType(), order.GetRouteType());
        // The planner value was set to 0 before the edit, so the level seen here can only come
        // from the second send.
        EXPECT_EQ(task->GetPlannerValue(), c.level);
        EXPECT_EQ(task->GetRevision(), revision + 1);
        EXPECT_EQ(task->GetCommittedRevision(), task->GetRevision());
    }
}
} // namespace
