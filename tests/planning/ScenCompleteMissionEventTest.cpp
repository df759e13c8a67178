// A finished task handed back to the headquarters that gave it: what the
// event stores at each data version, when it is stale, and what the
// headquarters does with it.

#include "MissionPlanTestWorld.h"

#include "forcegroups/ScenForceGroupValues.h"
#include "forces/ScenRealForce.h"
#include "plandoctrine/PlanDoctrine.h"
#include "planning/MissionDoctrineLookup.h"
#include "planning/ScenCompleteMissionEvent.h"
#include "planning/ScenReceiveOrdersEvent.h"
#include "pod/CPtr.h"
#include "scenario/ScenVersions.h"

#include <gtest/gtest.h>

namespace
{
// Compares addresses, so it tells whether this very event object is queued with the unit; another
// event of the same class does not count.
bool CompleteMissionListed(const ScenRealForce& unit, const ScenEvent* event)
{
    for (const auto& entry : unit.GetEvents())
        if (entry.Get() == event)
            return true;
    return false;
}

// A receive-orders event in a unit's queue is the sign these tests read for tasks having been
// passed down to it. The cast matches on the event's class alone, whichever task it carries.
bool CompleteMissionHasOrders(const ScenRealForce& unit)
{
    for (const auto& entry : unit.GetEvents())
        if (dynamic_cast<const ScenReceiveOrdersEvent*>(entry.Get()) != nullptr)
            return true;
    return false;
}

// A battalion headquarters with two companies under it. Its own Defend
// mission gives the first company a task; a second company holds a task of
// the same mission that was not changed this minute.
struct CompleteMissionWorld
{
    // The units come first because the superior links, the plan and its tasks all refer to them.
    // The first task starts now and runs 120 minutes, so an event executed at once hands it back
    // well before its end.
    CompleteMissionWorld()
    {
        hq = w.Unit({1000, 1000});
        company = w.Unit({2000, 1000});
        other = w.Unit({3000, 1000});
        company->SetSuperior(hq);
        other->SetSuperior(hq);
        plan = w.Plan(hq, hq, TaskType::kDefend, false);
        task = w.PlanTask(plan, company, TaskType::kDefend, 16, TaskStatus::kCurrent, 0, 120);
        // Stamped before an event is posted: Post copies the task's revision, and a later stamp
        // makes the task count as changed. The second task gets no stamp here, so a test that
        // wants it passed down must stamp it itself.
        task->SetTimestamp(w.Now(), false);
        otherTask = w.PlanTask(plan, other, TaskType::kDefend, 16);
        company->SetTask(task);
    }

    // Queues the event without executing it, so a test can change the plan, the task or the units
    // in between. The subordinate is taken from the task's own force, while the addressed
    // headquarters is the fixture's hq.
    ScenCompleteMissionEvent* Post(ScenMissionPlan* missionPlan, ScenTask* handedBack)
    {
        auto* event = w.world.Add<ScenCompleteMissionEvent>();
        event->SetForce(hq);
        event->SetSubordinate(handedBack->GetForce());
        event->SetMissionPlan(missionPlan);
        event->SetTask(handedBack);
        event->SetTime(w.Now());
        // A snapshot of the revision at posting. A task stamped again afterwards no longer matches
        // it, and the tests use that mismatch to tell a task handed back as it was from one that
        // was replanned meanwhile.
        event->SetTaskRevision(handedBack->GetRevision());
        return event;
    }

    // The objects behind the pointers below are made through this world, and this struct frees
    // none of them. After the world is written and reopened they are looked up again by ID rather
    // than through these pointers.
    MissionPlanTestWorld w;
    ScenRealForce* hq = nullptr;
    ScenRealForce* company = nullptr;
    ScenRealForce* other = nullptr;
    ScenMissionPlan* plan = nullptr;
    ScenTask* task = nullptr;
    ScenTask* otherTask = nullptr;
};

// Deriving from the struct gives each TEST_F its own world, while the table tests build a
// CompleteMissionWorld themselves for each row.
class ScenCompleteMissionEventTest : public ::testing::Test, public CompleteMissionWorld
{
};

TEST_F(ScenCompleteMissionEventTest, TheHeadquartersCompletesTheTaskAtOnceAndReplans)
{
    // The expected end is the time of posting, 120 minutes before the planned end the fixture gave
    // the task.
    const FPDateTime posted = w.Now();
    Post(plan, task)->Execute();
    EXPECT_EQ(task->GetStatus(), TaskStatus::kCompleted);
    EXPECT_EQ(task->GetEndTime(), posted) << "a task done early ends now";
    EXPECT_EQ(task->GetHHour(), task->GetStartTime());
    EXPECT_FALSE(CompleteMissionHasOrders(*other)) << "only tasks stamped this minute go down again";
}

TEST(ScenCompleteMissionEventStaleTest, AStaleEventDoesNothing)
{
    struct Case
    {
        const char* name;
        // A plain function pointer is enough because the lambdas in the table capture nothing; the
        // world they change is handed to them.
        void (*makeStale)(CompleteMissionWorld&);
    };
    const Case cases[] = {
        {"the plan left the operation",
         [](CompleteMissionWorld& t) { t.hq->GetOpPlan()->RemoveMissionPlan(t.plan); }},
        {"the task left the plan", [](CompleteMissionWorld& t) { t.plan->RemovePlanTask(t.task); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row damages its plan, so it needs a world of its own.
        CompleteMissionWorld fresh;
        ScenCompleteMissionEvent* event = fresh.Post(fresh.plan, fresh.task);
        // Runs between posting and executing, so the event was valid when queued and only its
        // surroundings have changed. The status is read afterwards, so the test relies on the task
        // outliving its removal from the plan.
        c.makeStale(fresh);
        event->Execute();
        EXPECT_EQ(fresh.task->GetStatus(), TaskStatus::kCurrent);
        EXPECT_FALSE(CompleteMissionHasOrders(*fresh.other));
    }
}

TEST_F(ScenCompleteMissionEventTest, ATaskChangedSincePostingIsNeitherCompletedNorReplanned)
{
    ScenCompleteMissionEvent* event = Post(plan, task);
    // Replanned after the posting: a new revision, still running.
    task->SetTimestamp(w.Now(), false);
    // The other company's task is stamped this minute and would go down again if the headquarters
    // replanned. Without this stamp the check for missing orders would hold in either case and
    // prove nothing.
    otherTask->SetTimestamp(w.Now(), false);
    event->Execute();
    EXPECT_EQ(task->GetStatus(), TaskStatus::kCurrent);
    EXPECT_FALSE(CompleteMissionHasOrders(*other)) << "nothing is passed down";
}

TEST_F(ScenCompleteMissionEventTest, ATaskPastItsEndIsCompletedThoughChangedButNothingIsReplanned)
{
    ScenCompleteMissionEvent* event = Post(plan, task);
    // The new stamp breaks the match with the posted revision, which on its own would leave the
    // task running, as the test before this one shows.
    task->SetTimestamp(w.Now(), false);
    otherTask->SetTimestamp(w.Now(), false);
    // The clock is set to exactly the task's end, so the end minute itself already counts as past.
    // That is enough to complete the task in spite of the changed revision.
    w.world.scenario->SetCurrentTime(task->GetEndTime());
    event->Execute();
    EXPECT_EQ(task->GetStatus(), TaskStatus::kCompleted);
    EXPECT_FALSE(CompleteMissionHasOrders(*other));
}

TEST_F(ScenCompleteMissionEventTest, AUnitThatChangedHandsIsCompletedWithoutReplanning)
{
    ScenCompleteMissionEvent* event = Post(plan, task);
    otherTask->SetTimestamp(w.Now(), false);
    // The company leaves hq after the posting, while the event still names hq as its headquarters.
    // Apart from this step the set-up is the one in which orders do go down, so the change of
    // superior alone holds back the replanning.
    company->SetSuperior(other);
    event->Execute();
    EXPECT_EQ(task->GetStatus(), TaskStatus::kCompleted);
    EXPECT_FALSE(CompleteMissionHasOrders(*other));
}

// The counterpart to the tests that expect no orders: with an unchanged task, an unchanged
// superior and a fresh stamp, the same helper does find them.
TEST_F(ScenCompleteMissionEventTest, AnUnchangedTaskReplansTheSubordinatesStampedThisMinute)
{
    // Stamping the other task before the posting does not disturb the event, which copies the
    // revision of the handed-back task alone.
    otherTask->SetTimestamp(w.Now(), false);
    Post(plan, task)->Execute();
    EXPECT_TRUE(CompleteMissionHasOrders(*other));
}

// A doctrine that lays the mission out again as it was: the other company
// gets its Defend task once more.
class CompleteMissionRelayDoctrine final : public PlanDoctrine
{
public:
    // Counts its calls so the test can tell that the mission was planned once. The task it makes
    // is set to Current to be live, as live tasks are what goes down again; with no unit set it
    // lays out nothing.
    std::int32_t PlanMission(ScenMissionPlan& plan, std::int32_t, std::int32_t, std::int32_t) override
    {
        ++calls;
        if (unit != nullptr)
            CreateListedTask(plan, *unit, TaskType::kDefend)->SetStatus(TaskStatus::kCurrent);
        return 0;
    }
    ScenRealForce* unit = nullptr;
    std::int32_t calls = 0;
};

// The lookup is set with a lambda that captures nothing, so it cannot carry the test's local
// doctrine and reads it from here instead.
CompleteMissionRelayDoctrine* g_completeMissionDoctrine = nullptr;

TEST_F(ScenCompleteMissionEventTest, ADetachedTaskEndingEarlyHasThePlanCheckedAndEveryTaskPassedDown)
{
    // The company acts apart from the main body, the mission runs on, and
    // the company has no later task: the plan check plans the mission again
    // and every live task goes down again, stamped this minute or not.
    CompleteMissionRelayDoctrine doctrine;
    doctrine.unit = other;
    g_completeMissionDoctrine = &doctrine;
    // The check plans the mission afresh and deletes the plan's old tasks:
    // the ended task is held to read its status afterwards.
    const CPtr<ScenTask> keepTask(task);
    // The lookup ignores the task it is asked about, so any mission planned while it is set goes
    // to the counting doctrine.
    SetMissionDoctrineLookup([](const ScenTask&) -> PlanDoctrine* { return g_completeMissionDoctrine; });
    // This listing is what makes the company count as acting apart. In the plain completion test
    // the task stands in the plan without it, and the other company gets no orders.
    plan->AddListedTask(task);
    Post(plan, task)->Execute();
    // Taken out before the checks and before the local doctrine goes out of scope, so later tests
    // do not plan with it.
    SetMissionDoctrineLookup(nullptr);
    EXPECT_EQ(doctrine.calls, 1);
    EXPECT_EQ(task->GetStatus(), TaskStatus::kCompleted);
    EXPECT_TRUE(CompleteMissionHasOrders(*other));
}

TEST_F(ScenCompleteMissionEventTest, CancelLeavesBothUnitsAndTheTask)
{
    ScenCompleteMissionEvent* event = Post(plan, task);
    // Cancel takes the event out of the queues and the database, so this reference keeps the
    // object alive for the checks that follow.
    const CPtr<ScenCompleteMissionEvent> keep(event);
    // The event is first shown to be in all three places, so that its absence afterwards can be
    // put down to Cancel.
    ASSERT_TRUE(CompleteMissionListed(*hq, event));
    ASSERT_TRUE(CompleteMissionListed(*company, event));
    ASSERT_EQ(task->GetCompletionEvents().size(), 1U);
    event->Cancel();
    EXPECT_FALSE(CompleteMissionListed(*hq, event));
    EXPECT_FALSE(CompleteMissionListed(*company, event));
    EXPECT_TRUE(task->GetCompletionEvents().empty());
    EXPECT_EQ(event->GetDatabase(), nullptr);
}

TEST(ScenCompleteMissionEventStoreTest, TheStoredEventKeepsWhatItsDataVersionHolds)
{
    namespace V = ScenVersions;
    struct Case
    {
        const char* name;
        std::int32_t version;
        // The value expected after loading: false as posted where the version stores the flag, and
        // true where it does not, since an event without a stored flag loads as completed.
        bool completed;
        // Set for versions that do not store the revision. The loaded event then takes the
        // revision its task has; at version 150, for example, the posted 3 is lost while the flag
        // is still kept.
        bool revisionFromTask;
    };
    // Posted with a revision of 3 and not achieved; the task has moved on.
    const Case cases[] = {
        {"current", V::kScenVersionCurrent, false, false},
        {"revision first stored", ScenCompleteMissionEvent::kScenVersionTaskRevision, false, false},
        {"flag stored, revision taken from the task", 150, false, true},
        {"flag first stored", ScenCompleteMissionEvent::kScenVersionCompletedFlag, false, true},
        {"neither stored", 130, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CompleteMissionWorld fresh;
        ScenCompleteMissionEvent* event = fresh.Post(fresh.plan, fresh.task);
        // Both values differ from what loading would fill in: false against the default of true,
        // and 3 against the task's 5. A stored value and a filled-in one can therefore be told
        // apart.
        event->SetCompleted(false);
        event->SetTaskRevision(3);
        fresh.task->SetRevision(5);
        // The IDs are read before the world is reopened, because the loaded objects are found by
        // ID and compared with one another, not with the fixture's pointers.
        const std::int32_t id = event->GetObjectID();
        const std::int32_t taskID = fresh.task->GetObjectID();
        const std::int32_t hqID = fresh.hq->GetObjectID();
        const std::int32_t companyID = fresh.company->GetObjectID();
        const std::int32_t planID = fresh.plan->GetObjectID();
        fresh.w.world.WriteAndReopen(c.version);
        auto* loaded = fresh.w.world.Get<ScenCompleteMissionEvent>(id);
        ASSERT_NE(loaded, nullptr);
        EXPECT_EQ(loaded->GetForce(), fresh.w.world.GetUnit(hqID));
        EXPECT_EQ(loaded->GetSubordinate(), fresh.w.world.GetUnit(companyID));
        EXPECT_EQ(loaded->GetMissionPlan(), fresh.w.world.Get<ScenMissionPlan>(planID));
        const ScenTask* loadedTask = fresh.w.world.Get<ScenTask>(taskID);
        ASSERT_NE(loadedTask, nullptr);
        EXPECT_EQ(loaded->GetTask(), loadedTask);
        EXPECT_EQ(loaded->GetCompleted(), c.completed);
        if (c.revisionFromTask) {
            EXPECT_EQ(loaded->GetTaskRevision(), loadedTask->GetRevision());
            EXPECT_NE(loaded->GetTaskRevision(), 3);
        } else {
            EXPECT_EQ(loaded->GetTaskRevision(), 3);
        }
    }
}

TEST_F(ScenCompleteMissionEventTest, AStoredReferenceToTheWrongKindOfObjectFailsTheLoad)
{
    ScenCompleteMissionEvent* event = Post(plan, task);
    const std::int32_t id = event->GetObjectID();
    const std::int32_t taskClass = ScenTask::GetStaticClassID();
    const std::int32_t taskID = task->GetObjectID();
    // The ID belongs to a real object of the same plan. The altered reference therefore points at
    // something that exists, and the load fails over its class rather than over a missing object.
    const std::int32_t groupID = plan->GetTotalForceGroup()->GetObjectID();
    w.world.WriteAndReopen(ScenVersions::kScenVersionCurrent,
                           [&](std::int32_t classID, std::int32_t objectID, std::vector<std::uint8_t>& bytes) {
                               // The callback is handed the class, ID and bytes of stored objects;
                               // it leaves all but this one event as they were written.
                               if (classID != ScenCompleteMissionEvent::GetStaticClassID() || objectID != id)
                                   return;
                               EXPECT_TRUE(MissionPlanReplacePair(bytes, taskClass, taskID,
                                                                  ScenForceGroup::GetStaticClassID(), groupID));
                           });
    EXPECT_EQ(w.world.Get<ScenCompleteMissionEvent>(id), nullptr);
    EXPECT_NE(w.world.Get<ScenTask>(taskID), nullptr) << "the task itself is untouched";
}

// The head count is weighed first: 3001 men are big even without an operation to compare with, and
// 200 or fewer are never big. In between, more than 0.4 of the operation's men or at least half
// its combat power decides.
TEST(ScenCompleteMissionEventShareTest, ADelegatedGroupIsBigByItsMenOrItsShareOfTheOperation)
{
    struct Case
    {
        const char* name;
        std::int32_t men;
        std::int32_t operationMen;
        CPodFloat power;
        CPodFloat operationPower;
        bool big;
    };
    // Rows without combat power test the share of men alone: 500 of 1000 is 0.5 and big, 400 is
    // exactly 0.4 and not. Rows with 300 of 1000 men, a share of 0.3, leave the decision to power:
    // 5 of 10 is big, 4 of 10 is not. A total of zero gives no share, so the group is not big by
    // it.
    const Case cases[] = {
        {"3500 men, whatever the share", 3500, 100000, CPodFloat(1), CPodFloat(1000), true},
        {"200 men never", 200, 201, CPodFloat(100), CPodFloat(1), false},
        {"150 men never", 150, 150, CPodFloat(100), CPodFloat(100), false},
        {"over 0.4 of the operation's men", 500, 1000, CPodFloat(0), CPodFloat(0), true},
        {"exactly 0.4 of its men", 400, 1000, CPodFloat(0), CPodFloat(0), false},
        {"half its combat power", 300, 1000, CPodFloat(5), CPodFloat(10), true},
        {"under half its combat power", 300, 1000, CPodFloat(4), CPodFloat(10), false},
        {"an operation without combat power", 300, 1000, CPodFloat(5), CPodFloat(0), false},
        {"an operation without men", 300, 0, CPodFloat(0), CPodFloat(0), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScenForceGroupValues freed;
        freed.personnel = c.men;
        freed.combatPower = c.power;
        ScenForceGroupValues operation;
        operation.personnel = c.operationMen;
        operation.combatPower = c.operationPower;
        EXPECT_EQ(ScenCompleteMissionEvent::IsBigShareOfOperation(freed, &operation), c.big);
    }
    // Without an operation there is no share to take, so the head count alone decides: 3001 men
    // are big and 2000 are not.
    ScenForceGroupValues alone;
    alone.personnel = 3001;
    EXPECT_TRUE(ScenCompleteMissionEvent::IsBigShareOfOperation(alone, nullptr));
    alone.personnel = 2000;
    EXPECT_FALSE(ScenCompleteMissionEvent::IsBigShareOfOperation(alone, nullptr));
}
} // namespace
