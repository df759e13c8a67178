// The news that a subordinate gave up its task: what the event stores,
// when it is dropped, and how the headquarters takes it.

#include "MissionPlanTestWorld.h"
#include "pod/PodPointerTestSupport.h"

#include "forces/ScenRealForce.h"
#include "planning/ScenAbandonMissionEvent.h"
#include "planning/ScenReceiveOrdersEvent.h"
#include "pod/CPtr.h"
#include "scenario/ScenVersions.h"

#include <gtest/gtest.h>

namespace
{
bool HasOrdersQueued(const ScenRealForce& unit)
{
    for (const auto& entry : unit.GetEvents())
        if (dynamic_cast<const ScenReceiveOrdersEvent*>(entry.Get()) != nullptr)
            return true;
    return false;
}

// A division carries out its own Defend mission; a brigade holds a Move
// task of it and has given it up.
struct AbandonWorld
{
    AbandonWorld()
    {
        division = w.Unit({1000, 1000});
        brigade = w.Unit({2500, 1500});
        brigade->SetSuperior(division);
        plan = w.Plan(division, division, TaskType::kDefend, false);
        task = w.PlanTask(plan, brigade, TaskType::kMove, 16);
        task->SetAssigner(division);
    }

    ScenAbandonMissionEvent* Post(std::int32_t reason = AbandonReason::kDisorganised)
    {
        auto* event = w.world.Add<ScenAbandonMissionEvent>();
        event->SetForce(division);
        event->SetOtherForce(brigade);
        event->SetMissionPlan(plan);
        event->SetTask(task);
        event->SetTime(w.Now());
        event->SetReason(reason);
        return event;
    }

    MissionPlanTestWorld w;
    ScenRealForce* division = nullptr;
    ScenRealForce* brigade = nullptr;
    ScenMissionPlan* plan = nullptr;
    ScenTask* task = nullptr;
};

class ScenAbandonMissionEventTest : public ::testing::Test, public AbandonWorld
{
};

TEST(ScenAbandonMissionEventStaleTest, NewsOfAMissionNoLongerCurrentChangesNothing)
{
    for (const std::int32_t status :
         {ScenMissionPlan::kStatusFuture, ScenMissionPlan::kStatusSuspended, ScenMissionPlan::kStatusAbandoned}) {
        SCOPED_TRACE(status);
        AbandonWorld fresh;
        fresh.plan->SetStatus(status);
        ScenAbandonMissionEvent* event = fresh.Post();
        const std::int32_t revision = fresh.task->GetRevision();
        event->Execute();
        EXPECT_EQ(fresh.task->GetStatus(), TaskStatus::kCurrent);
        EXPECT_EQ(fresh.task->GetType(), TaskType::kMove);
        EXPECT_EQ(fresh.task->GetRevision(), revision);
        EXPECT_EQ(fresh.plan->GetStatus(), status);
        EXPECT_FALSE(HasOrdersQueued(*fresh.brigade));
    }
}

TEST_F(ScenAbandonMissionEventTest, ATaskGivenUpWhileTheMissionGoesOnBecomesADefenceWhereTheUnitStands)
{
    ScenAbandonMissionEvent* event = Post();
    event->Execute();
    // Facing no enemy, the division carries on without the brigade.
    ASSERT_EQ(plan->GetStatus(), ScenMissionPlan::kStatusCurrent);
    EXPECT_EQ(task->GetType(), TaskType::kDefend);
    EXPECT_EQ(task->GetPlanTaskType(), 17);
    EXPECT_EQ(task->GetLocation(), brigade->GetLocation());
    EXPECT_TRUE(plan->IsInSecondExtraTaskList(task));
    EXPECT_EQ(task->GetPlannerValue(), 10);
}

TEST_F(ScenAbandonMissionEventTest, AfterTheMissionsTimeTheTaskIsOnlyEnded)
{
    plan->GetObjectiveTask()->SetEnd(w.Now());
    ScenAbandonMissionEvent* event = Post();
    event->Execute();
    EXPECT_EQ(task->GetStatus(), TaskStatus::kAbandoned);
    EXPECT_EQ(task->GetType(), TaskType::kMove);
    // The division, not the brigade, carries the mission: it stays.
    EXPECT_EQ(plan->GetStatus(), ScenMissionPlan::kStatusCurrent);
}

TEST_F(ScenAbandonMissionEventTest, NewsFromAUnitHeadingNoSubGroupOfTheHeadquartersOwnTaskChangesNothing)
{
    // The task is the division's own, and it has no formation.
    task->SetForce(division);
    ScenAbandonMissionEvent* event = Post();
    const std::int32_t revision = task->GetRevision();
    event->Execute();
    EXPECT_EQ(task->GetStatus(), TaskStatus::kCurrent);
    EXPECT_EQ(task->GetRevision(), revision);
    EXPECT_FALSE(task->GetExecutionFlag());
    EXPECT_EQ(plan->GetStatus(), ScenMissionPlan::kStatusCurrent);
}

TEST_F(ScenAbandonMissionEventTest, TheEventGoesWithTheMissionPlanItConcerns)
{
    ScenAbandonMissionEvent* event = Post();
    const CPtr<ScenAbandonMissionEvent> held(event);
    w.world.scenario->PostEvent(event);
    division->GetOpPlan()->RemoveMissionPlan(plan);
    plan->Delete();
    EXPECT_EQ(held->GetDatabase(), nullptr);
    for (const ScenRealForce* unit : {division, brigade})
        for (const auto& entry : unit->GetEvents())
            EXPECT_NE(entry.Get(), held.Get());
}

TEST(ScenAbandonMissionEventStoreTest, TheStoredEventKeepsItsRecordFromTheVersionThatAddedIt)
{
    namespace V = ScenVersions;
    for (const std::int32_t version : {V::kScenVersionCurrent, V::kScenVersionAbandonMissionRecord,
                                       V::kScenVersionAbandonMissionRecord - 1}) {
        SCOPED_TRACE(version);
        AbandonWorld fresh;
        ScenAbandonMissionEvent* event = fresh.Post(AbandonReason::kOutOfFuel);
        const std::int32_t id = event->GetObjectID();
        const std::int32_t divisionID = fresh.division->GetObjectID();
        const std::int32_t brigadeID = fresh.brigade->GetObjectID();
        const std::int32_t planID = fresh.plan->GetObjectID();
        const std::int32_t taskID = fresh.task->GetObjectID();
        fresh.w.world.WriteAndReopen(version);
        auto* loaded = fresh.w.world.Get<ScenAbandonMissionEvent>(id);
        ASSERT_NE(loaded, nullptr);
        if (version >= V::kScenVersionAbandonMissionRecord) {
            EXPECT_EQ(loaded->GetForce(), fresh.w.world.GetUnit(divisionID));
            EXPECT_EQ(loaded->GetOtherForce(), fresh.w.world.GetUnit(brigadeID));
            EXPECT_EQ(loaded->GetMissionPlan(), fresh.w.world.Get<ScenMissionPlan>(planID));
            EXPECT_EQ(loaded->GetTask(), fresh.w.world.Get<ScenTask>(taskID));
            EXPECT_EQ(loaded->GetReason(), AbandonReason::kOutOfFuel);
        } else {
            EXPECT_EQ(loaded->GetTask(), nullptr);
            EXPECT_EQ(loaded->GetReason(), ScenAbandonMissionEvent::kDefaultReason);
        }
    }
}

// The reason picks one of the reasons' texts: a stored byte past them is
// damaged data.
TEST(ScenAbandonMissionEventStoreTest, AStoredReasonPastTheReasonsTextsFailsTheLoad)
{
    struct Case
    {
        std::uint8_t reason;
        bool loads;
    };
    for (const Case c : {Case{AbandonReason::kCount - 1, true}, Case{AbandonReason::kCount, false}, Case{255, false}}) {
        SCOPED_TRACE(static_cast<int>(c.reason));
        const std::int32_t version = ScenVersions::kScenVersionCurrent;
        const CPtr<ScenAbandonMissionEvent> stored(new ScenAbandonMissionEvent());
        stored->SetReason(AbandonReason::kOutOfFuel);
        MemoryArchive out(true, version);
        stored->Serialize(out);
        ASSERT_FALSE(out.HasFailed());
        std::vector<std::uint8_t> bytes = out.bytes;
        ASSERT_EQ(bytes.back(), AbandonReason::kOutOfFuel) << "the reason is the record's last byte";
        bytes.back() = c.reason;
        MemoryArchive in(bytes, version);
        const CPtr<ScenAbandonMissionEvent> loaded(new ScenAbandonMissionEvent());
        loaded->Serialize(in);
        EXPECT_EQ(!in.HasFailed(), c.loads);
        if (c.loads) {
            EXPECT_EQ(loaded->GetReason(), c.reason);
        }
    }
}
} // namespace
