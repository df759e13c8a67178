// Orders that travel as events: their delay, the links they keep while
// pending, and their stored form.

#include "../forces/ForceTestWorld.h"

#include "estab/EstabService.h"
#include "forcegroups/ScenForceGroup.h"
#include "forces/ScenRealForce.h"
#include "foundation/Random.h"
#include "planning/ScenReceiveOrdersEvent.h"
#include "pod/CPodByteArchive.h"
#include "pod/CPtr.h"
#include "scenario/ScenEventList.h"
#include "scenario/ScenSide.h"
#include "tasks/ScenTask.h"
#include "tasks/TaskEnumerations.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace
{
// Checks when posted orders fall due, which units and tasks hold them while they wait, and what
// their stored form keeps. The fixture builds a scenario with fixed delays, so that due times can
// be compared to the minute. Its helpers make the units and tasks; a test then posts orders
// through Post or PostPlayerOrders and reads the event, the units' event lists or the reopened
// scenario. The last test leaves the scenario aside and feeds raw bytes to the stored list of boss
// tasks.
constexpr FPDuration kReceiveOrdersTestDelay = FPDuration::FromMinutes(17);

class ScenReceiveOrdersEventTest : public ::testing::Test
{
protected:
    ScenReceiveOrdersEventTest()
    {
        // The scenario runs 1440 minutes either side of now, so a due time 17 minutes on lies well
        // inside it.
        world.scenario->SetStartTime(Now() - FPDuration::FromMinutes(24 * 60));
        world.scenario->SetEndTime(Now() + FPDuration::FromMinutes(24 * 60));
        world.scenario->SetOrdersDelay(CPodFloat(1));
        // The source ignores the unit it is asked about, so a delayed player order is expected at
        // exactly Now() plus 17 minutes.
        ScenReceiveOrdersEvent::SetOrdersDelaySource([](const ScenRealForce&) { return kReceiveOrdersTestDelay; });
        // A staff that takes time to plan.
        for (std::int32_t sizeClass = 0; sizeClass <= 8; ++sizeClass)
            world.builder.GetService()->SetTime(6, sizeClass, FPDuration(120));
    }
    // The delay source is set on the event class, not on this fixture's scenario, so it would
    // outlast the fixture and reach later tests if it were not cleared here.
    ~ScenReceiveOrdersEventTest() override { ScenReceiveOrdersEvent::SetOrdersDelaySource(nullptr); }

    FPDateTime Now() const { return world.scenario->GetCurrentTime(); }

    // The first call makes the side and later calls share it. The cached pointer belongs to the
    // current scenario, so a test that starts a new one must set side back to null before calling
    // this again.
    ScenRealForce* Unit()
    {
        if (side == nullptr) {
            side = world.Add<ScenSide>();
            side->SetStartFactor(CPodFloat(1), FPDuration::FromMinutes(60));
        }
        ScenRealForce* unit = world.AddUnit(world.builder.GetInfantryBattalion(), 600);
        unit->SetStatus(kScenForceOnMap);
        unit->SetSide(side);
        return unit;
    }

    // Ties the task to the force directly and through a group rooted at it, but does not make it
    // the unit's current task.
    ScenTask* Task(ScenRealForce* force, std::int32_t type)
    {
        auto* task = world.Add<ScenTask>();
        auto* group = world.Add<ScenForceGroup>();
        group->SetRootForce(force);
        task->SetForceGroup(group);
        task->SetForce(force);
        task->SetType(type);
        return task;
    }

    // Matches by address, so the event must still be alive when asked about; the cancel test holds
    // its events in a CPtr for this.
    static bool Queued(const ScenRealForce& unit, const ScenEvent* event)
    {
        const auto& events = unit.GetEvents();
        return std::any_of(events.begin(), events.end(),
                           [event](const CPodIDPtr<ScenEvent>& entry) { return entry.Get() == event; });
    }

    ForceTestWorld world;
    ScenSide* side = nullptr;
};

TEST_F(ScenReceiveOrdersEventTest, OrdersPassedDownWaitTheSendersPlanningTimeExceptTheUrgentTypes)
{
    ScenRealForce* hq = Unit();
    ScenRealForce* sub = Unit();
    struct Case
    {
        std::int32_t type;
        // An int holding 0 or 1, as it is handed to Post; the check below compares it with 1 to
        // get a bool.
        int withOrdersDelay;
        bool delayed;
    };
    // The first and last rows differ only in the flag: a Move with 1 is due at Now() plus the
    // planning time, a Move with 0 at Now().
    const std::vector<Case> cases = {
        {TaskType::kMove, 1, true},     {TaskType::kDefend, 1, true},  {TaskType::kAssault, 1, false},
        {TaskType::kReorg, 1, false},   {TaskType::kBombard, 1, false}, {TaskType::kFire, 1, false},
        {TaskType::kMove, 0, false},
    };
    for (const Case& c : cases) {
        ScenTask* task = Task(sub, c.type);
        // Seeding with 41 both here and just before Post starts the two from the same random
        // state, so the estimate can be compared exactly with the delay Post gives.
        SeedRandom(41);
        const FPDuration planning = hq->EstimatePlanningTime(false);
        // With a planning time of zero, delayed and immediate orders would share one due time and
        // the table would prove nothing.
        ASSERT_GT(planning.GetMinutes(), 0U) << "a real delay to tell apart";
        SeedRandom(41);
        ScenReceiveOrdersEvent* orders =
            ScenReceiveOrdersEvent::Post(ScenReceiveOrdersEvent::kSourceSuperiorHQ, hq, *sub, 0, c.withOrdersDelay, task);
        ASSERT_NE(orders, nullptr);
        EXPECT_EQ(orders->GetTime(), c.delayed ? Now() + planning : Now()) << c.type << "/" << c.withOrdersDelay;
        EXPECT_EQ(orders->GetSender(), hq);
        EXPECT_EQ(orders->GetRecipient(), sub);
        EXPECT_EQ(orders->IsWithOrdersDelay(), c.withOrdersDelay == 1);
        EXPECT_TRUE(orders->GetBossTaskVersions().empty()) << "the poster adds the boss tasks";
        EXPECT_TRUE(world.scenario->GetEvents().Contains(orders));
    }
}

TEST_F(ScenReceiveOrdersEventTest, APlayersAssaultAndReorgOrdersWaitTheRecipientsOrdersDelay)
{
    ScenRealForce* unit = Unit();
    struct Case
    {
        std::int32_t type;
        bool withOrdersDelay;
        bool delayed;
    };
    // Assault and Reorg wait here, though they go at once when a superior headquarters sends them;
    // Bombard and Fire go at once either way.
    const std::vector<Case> cases = {
        {TaskType::kAssault, true, true}, {TaskType::kReorg, true, true},   {TaskType::kMove, true, true},
        {TaskType::kBombard, true, false}, {TaskType::kFire, true, false}, {TaskType::kAssault, false, false},
    };
    for (const Case& c : cases) {
        ScenReceiveOrdersEvent* orders = ScenReceiveOrdersEvent::PostPlayerOrders(
            ScenReceiveOrdersEvent::kSourcePlayerPlan, nullptr, nullptr, *unit, false, c.withOrdersDelay,
            Task(unit, c.type));
        ASSERT_NE(orders, nullptr);
        EXPECT_EQ(orders->GetTime(), c.delayed ? Now() + kReceiveOrdersTestDelay : Now()) << c.type;
    }
}

TEST_F(ScenReceiveOrdersEventTest, PendingOrdersAreLinkedToBothUnitsAndTheirBossTasksUntilCancelled)
{
    ScenRealForce* hq = Unit();
    ScenRealForce* sub = Unit();
    ScenTask* first = Task(sub, TaskType::kMove);
    ScenTask* second = Task(sub, TaskType::kDefend);
    // The CPtr keeps the event readable after Cancel has taken it out of the scenario's and the
    // units' lists.
    const CPtr<ScenReceiveOrdersEvent> orders(
        ScenReceiveOrdersEvent::Post(ScenReceiveOrdersEvent::kSourceSuperiorHQ, hq, *sub, 0, 0, first));
    ASSERT_NE(orders, nullptr);
    orders->AddBossTask(first);
    orders->AddBossTask(second);
    EXPECT_TRUE(Queued(*hq, orders.Get()));
    EXPECT_TRUE(Queued(*sub, orders.Get()));
    EXPECT_EQ(first->GetOrderEvents().GetSize(), 1);

    // A boss task that goes leaves the orders with the rest.
    second->Delete();
    // Two boss tasks were added, so one entry left, naming the first, shows that deleting a task
    // removes its own entry only.
    ASSERT_EQ(orders->GetBossTaskVersions().size(), 1U);
    EXPECT_EQ(orders->GetBossTaskVersions()[0].bossTask.Get(), first);

    orders->Cancel();
    EXPECT_FALSE(Queued(*hq, orders.Get()));
    EXPECT_FALSE(Queued(*sub, orders.Get()));
    EXPECT_EQ(first->GetOrderEvents().GetSize(), 0);
    EXPECT_FALSE(world.scenario->GetEvents().Contains(orders.Get()));

    // Without a sender the cancel unlinks what there is.
    const CPtr<ScenReceiveOrdersEvent> alone(ScenReceiveOrdersEvent::PostPlayerOrders(
        ScenReceiveOrdersEvent::kSourcePlayerPlan, nullptr, nullptr, *sub, false, false, first));
    // The link to the boss task is added by hand, so that the cancel has a task to unlink as well
    // as the recipient.
    alone->AddBossTask(first);
    alone->Cancel();
    EXPECT_FALSE(Queued(*sub, alone.Get()));
    EXPECT_EQ(first->GetOrderEvents().GetSize(), 0);
}

TEST_F(ScenReceiveOrdersEventTest, OlderFilesLoadTheBossTasksWithoutChangeLevels)
{
    for (const std::int32_t version : {117, 118, static_cast<int>(ScenVersions::kScenVersionCurrent)}) {
        world.NewScenario();
        // The side made in the previous round belongs to the scenario just replaced, so Unit() has
        // to make a new one.
        side = nullptr;
        ScenRealForce* hq = Unit();
        ScenRealForce* sub = Unit();
        ScenTask* task = Task(sub, TaskType::kMove);
        // Stamped twice before AddBossTask, so that the entry's revision is 2 and cannot be
        // mistaken for a zero default; the planner value 8 serves the change level in the same
        // way.
        task->SetTimestamp(Now(), false);
        task->SetTimestamp(Now(), false);
        task->SetPlannerValue(8);
        ScenReceiveOrdersEvent* orders =
            ScenReceiveOrdersEvent::Post(ScenReceiveOrdersEvent::kSourceSuperiorHQ, hq, *sub, 1, 1, task);
        orders->AddBossTask(task);
        // Only the ID is carried across the reopening; the loaded event is looked up by it, not
        // through the old pointer.
        const std::int32_t id = orders->GetObjectID();

        world.WriteAndReopen(version);
        const auto* loaded = world.Get<ScenReceiveOrdersEvent>(id);
        ASSERT_NE(loaded, nullptr) << version;
        ASSERT_EQ(loaded->GetBossTaskVersions().size(), 1U) << version;
        const BossTaskVersion& entry = loaded->GetBossTaskVersions()[0];
        EXPECT_EQ(entry.revision, 2) << version;
        // Version 117 fails the test version > 117 and expects 0, while 118 is the first listed to
        // give back the 8.
        EXPECT_EQ(entry.changeLevel, version > 117 ? 8 : 0) << version;
        EXPECT_TRUE(loaded->IsRetimeOnly()) << version;
        EXPECT_TRUE(loaded->IsWithOrdersDelay()) << version;
        EXPECT_EQ(loaded->GetMode(), ScenReceiveOrdersEvent::kSourceSuperiorHQ) << version;
    }
}

TEST_F(ScenReceiveOrdersEventTest, ABossTaskCountTheFileCannotHoldIsRefusedBeforeAnythingGrows)
{
    // Room for two entries after the count.
    for (const std::int32_t count : {0x7fffffff, -1}) {
        // The buffer is 22 bytes: 4 for the count and 9 for each of two entries, far short of the
        // 2147483647 claimed in the first round. The second round covers a negative count.
        std::vector<std::uint8_t> bytes(4 + 2 * 9, 0);
        std::memcpy(bytes.data(), &count, 4);
        CPodByteArchive archive(bytes.data(), bytes.size(), ScenVersions::kScenVersionCurrent, nullptr);
        CPodVector<BossTaskVersion> versions;
        versions.Serialize(archive);
        EXPECT_TRUE(archive.HasFailed()) << count;
        // An empty list shows that the count was refused before the list was resized, not after
        // some entries had been read.
        EXPECT_TRUE(versions.empty()) << count;
    }
}
} // namespace
