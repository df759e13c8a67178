// The player's plan: the copy for sending and its stored form (with hostile
// counts), the conversion of expired fire orders and the force bookkeeping of
// the tasked and untasked forces.

#include "GameOrdersTestWorld.h"

#include "pod/CPodByteArchive.h"
#include "scenario/ScenVersions.h"
#include "tasks/ScenTask.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
using Point = FPPoint<std::int32_t>;

// Store and Load send a plan through bytes and back. Both use the world's own database, so a force
// read back is the very same object and can be compared by pointer.
class GamePlanTest : public ::testing::Test
{
protected:
    std::vector<std::uint8_t> Store(GamePlan& plan, std::int32_t version = ScenVersions::kScenVersionCurrent)
    {
        CPodByteArchive archive(version, world.fixture.database.get());
        // The same Serialize writes here and reads in Load; the way the archive was constructed
        // decides the direction.
        plan.Serialize(archive);
        return archive.GetBytes();
    }
    bool Load(GamePlan& plan, const std::vector<std::uint8_t>& bytes,
              std::int32_t version = ScenVersions::kScenVersionCurrent)
    {
        CPodByteArchive archive(bytes.data(), bytes.size(), version, world.fixture.database.get());
        plan.Serialize(archive);
        // Bytes left over count as a failure too, which catches a reader and a writer that
        // disagree on the layout without running out of data.
        return !archive.HasFailed() && archive.GetRemainingBytes() == 0;
    }
    // How many of the side's on-map forces a group holds.
    std::int32_t CountOwn(const ScenForceGroup& group) const
    {
        std::int32_t count = 0;
        for (ScenRealForce* force : {world.hq, world.a, world.a1, world.a2, world.b, world.b1})
            count += group.ContainsForce(force) ? 1 : 0;
        return count;
    }

    GameOrdersTestWorld world;
};

TEST_F(GamePlanTest, TheCopyForSendingCarriesTheChangedTasksAndEveryNumber)
{
    GameTask& sent = world.Order(world.a, GameTask::kTypeAttack, {5000, 5000});
    GameTask& changed = world.Order(world.b, GameTask::kTypeDefend, {3000, 3000});
    // With its marks cleared this task has nothing to send, so only its number goes into the copy
    // and the other task travels whole.
    sent.ClearChangeMarks();

    GamePlan target;
    world.plan.CopyForSending(target);
    ASSERT_EQ(target.GetTasks().size(), 1U);
    EXPECT_EQ(target.GetTasks()[0]->GetNumber(), changed.GetNumber());
    EXPECT_EQ(target.GetTaskNumbers(), (std::vector<std::int32_t>{sent.GetNumber(), changed.GetNumber()}));
    EXPECT_EQ(target.GetSide(), world.sides[0]);

    // Nothing changed: no task travels, every number still does.
    world.plan.ClearChangeMarks();
    // The target still holds the task of the first copy, so an empty list shows that copying
    // replaces the content and does not add to it.
    world.plan.CopyForSending(target);
    EXPECT_TRUE(target.GetTasks().empty());
    EXPECT_EQ(target.GetTaskNumbers().size(), 2U);
}

TEST_F(GamePlanTest, AStoredPlanReadsBackAndReplacesTheTasksAlreadyThere)
{
    world.Order(world.a, GameTask::kTypeAttack, {5000, 5000});
    world.Order(world.b1, GameTask::kTypeMove, {3000, 3000});
    GamePlan sent;
    world.plan.CopyForSending(sent);
    const std::vector<std::uint8_t> bytes = Store(sent);

    GamePlan read;
    // A task that is not in the stored bytes: it has to be gone after the read, not merged with
    // the two that arrive.
    read.AddTask(std::make_unique<GameTask>(&read, 999));
    ASSERT_TRUE(Load(read, bytes));
    ASSERT_EQ(read.GetTasks().size(), 2U);
    EXPECT_EQ(read.FindTaskByNumber(999), nullptr);
    EXPECT_EQ(read.GetTasks()[0]->GetForce(), world.a);
    EXPECT_EQ(read.GetTasks()[1]->GetForce(), world.b1);
    EXPECT_EQ(read.GetTaskNumbers(), sent.GetTaskNumbers());
    EXPECT_EQ(read.GetSide(), world.sides[0]);
    // Writing the plan again must give the same bytes, which also covers fields that the checks
    // above do not name.
    EXPECT_EQ(Store(read), bytes);
}

TEST_F(GamePlanTest, BeforeThePlanCarriedItsSideTheSideComesFromTheFirstTasksForce)
{
    world.Order(world.a, GameTask::kTypeAttack, {5000, 5000});
    GamePlan sent;
    world.plan.CopyForSending(sent);
    // One below the version that introduced the side. Writing and reading both use it, so the
    // bytes hold no side and the plan has to take it from the force of its first task.
    const std::int32_t version = ScenVersions::kScenVersionPlanSide - 1;
    const std::vector<std::uint8_t> bytes = Store(sent, version);
    GamePlan read;
    ASSERT_TRUE(Load(read, bytes, version));
    EXPECT_EQ(read.GetSide(), world.sides[0]);
}

TEST_F(GamePlanTest, CountsTheBytesCannotHoldFailTheReadAndLeaveNoTasks)
{
    world.Order(world.a, GameTask::kTypeAttack, {5000, 5000});
    GamePlan sent;
    world.plan.CopyForSending(sent);
    const std::vector<std::uint8_t> good = Store(sent);
    // The task count leads; the number count follows the one task.
    const std::size_t numbersAt = good.size() - 4 * (1 + sent.GetTaskNumbers().size()) - 8;
    struct Case
    {
        const char* name;
        std::size_t at;
        std::int32_t value;
    };
    // Each case overwrites one count in an otherwise good plan. The last value is chosen large:
    // times four bytes it makes 2^32, which a 32-bit size would wrap to zero and so let pass a
    // check against the bytes left.
    const Case cases[] = {{"negative task count", 0, -1},
                          {"task count beyond the cap", 0, GamePlan::kMaxTasks + 1},
                          {"task count beyond the bytes", 0, 1000},
                          {"negative number count", numbersAt, -5},
                          {"number count beyond the bytes", numbersAt, 0x40000000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::uint8_t> bytes = good;
        std::memcpy(bytes.data() + c.at, &c.value, 4);
        GamePlan read;
        EXPECT_FALSE(Load(read, bytes));
        // This holds for the bad number counts too, where the one task has already been read in
        // full: a failed read must not leave half a plan.
        EXPECT_TRUE(read.GetTasks().empty());
    }
    // A cut anywhere is a failed read, never a crash.
    for (std::size_t size = 0; size < good.size(); size += 7) {
        SCOPED_TRACE(size);
        GamePlan read;
        EXPECT_FALSE(Load(read, std::vector<std::uint8_t>(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(size))));
        EXPECT_TRUE(read.GetTasks().empty());
        EXPECT_TRUE(read.GetTaskNumbers().empty());
    }
}

TEST_F(GamePlanTest, AnExpiredFireOrderBecomesADefenceAtItsForceUntilTheEnd)
{
    GameTask& fire = world.Order(world.a, GameTask::kTypeFire, {5000, 5000});
    GameTask& bombard = world.Order(world.b, GameTask::kTypeBombard, {6000, 5000});
    GameTask& later = world.Order(world.hq, GameTask::kTypeFire, {6000, 6000});
    const FPDateTime now = world.fixture.scenario->GetCurrentTime();
    // Both orders end at the present moment, and the clock then moves on five minutes, so they
    // have expired. The third runs to minute 30 and is still live.
    fire.SetEndTime(now, false);
    bombard.SetEndTime(now, false);
    // Only this order is made clean. The bombardment keeps its unsent changes, and that difference
    // decides below which of the two is marked as converted automatically.
    fire.ClearChangeMarks();
    world.fixture.scenario->SetCurrentTime(now + FPDuration::FromMinutes(5));
    later.SetEndTime(now + FPDuration::FromMinutes(30), false);

    EXPECT_TRUE(world.plan.ConvertExpiredFireTasks());
    EXPECT_EQ(fire.GetType(), GameTask::kTypeDefend);
    // The order pointed at (5000, 5000); the defence takes the place where the force stands, so
    // the unit does not march to its old target.
    EXPECT_EQ(fire.GetLocation(), world.a->GetLocation());
    EXPECT_EQ(fire.GetEndTime(), world.fixture.scenario->GetEndTime());
    EXPECT_EQ(fire.GetFormationType(), GameTask::kFormationInSitu);
    EXPECT_TRUE(fire.IsAutoConverted()) << "it was clean";
    // Without a game document the bombardment rests, the option's default.
    EXPECT_EQ(bombard.GetType(), GameTask::kTypeRest);
    EXPECT_FALSE(bombard.IsAutoConverted()) << "it had unsent changes";
    EXPECT_EQ(later.GetType(), GameTask::kTypeFire);
    // A second pass finds nothing to do: the converted tasks are no longer fire orders and the
    // remaining one has not expired.
    EXPECT_FALSE(world.plan.ConvertExpiredFireTasks());
}

TEST_F(GamePlanTest, AfterSyncingEachForceIsTaskedOnceAndUntaskedOnlyWithoutALiveTask)
{
    GameTask& attack = world.Order(world.a, GameTask::kTypeAttack, {5000, 5000});
    GameTask& hold = world.Order(world.b, GameTask::kTypeHold, {3000, 3000});
    // Order has already synced once. Doing it again must not enter a force twice.
    world.plan.SyncForceGroups();

    const ScenForceGroup& tasked = world.plan.GetTaskedForces();
    // The two counts work together: the first would rise with a duplicate or a foreign unit, the
    // second would fall with a missing one, so 6 and 6 mean each force is there exactly once.
    EXPECT_EQ(tasked.GetIndexedCount(), 6);
    EXPECT_EQ(CountOwn(tasked), 6);
    EXPECT_EQ(tasked.GetHead(), world.hq);
    const ScenForceGroup& untasked = world.plan.GetUntaskedForces();
    for (ScenRealForce* force : {world.a, world.a1, world.a2})
        EXPECT_FALSE(untasked.ContainsForce(force));
    // A Hold holds nothing.
    for (ScenRealForce* force : {world.hq, world.b, world.b1})
        EXPECT_TRUE(untasked.ContainsForce(force));
    (void)hold;

    // A completed task no longer holds its forces, so all six become untasked although both tasks
    // are still in the plan.
    attack.SetStatus(GameTask::kStatusCompleted, true);
    world.plan.SyncForceGroups();
    EXPECT_EQ(CountOwn(world.plan.GetUntaskedForces()), 6);
}

TEST_F(GamePlanTest, OrderingASubordinateTakesItsTreeFromTheSuperiorsTask)
{
    GameTask& whole = world.Order(world.hq, GameTask::kTypeAttack, {5000, 5000});
    EXPECT_EQ(CountOwn(whole.GetForceGroup()), 6);
    // Cleared first, so the replan level and the dirty mark seen below can only come from losing
    // the forces.
    whole.ClearChangeMarks();

    GameTask& sub = world.Order(world.a, GameTask::kTypeDefend, {3000, 3000});
    // The new order takes a, a1 and a2, which leaves hq, b and b1 with the headquarters' task.
    EXPECT_EQ(CountOwn(sub.GetForceGroup()), 3);
    EXPECT_FALSE(whole.GetForceGroup().ContainsForce(world.a1));
    EXPECT_TRUE(whole.GetForceGroup().ContainsForce(world.b1));
    EXPECT_EQ(whole.GetChangeLevel(), GameTask::kLevelReplan);
    EXPECT_TRUE(whole.IsDirty());

    // Ordering the headquarters again leaves out what the other task holds.
    GamePlan& plan = world.plan;
    // The plan owns its tasks, so the reference to this one is not used from here on.
    plan.RemoveTask(&whole, false, true);
    GameTask& again = world.Order(world.hq, GameTask::kTypeMove, {100, 100});
    // The subordinate's task came first and keeps its three forces, so the headquarters gets
    // itself, b and b1 and not the whole tree.
    EXPECT_EQ(CountOwn(again.GetForceGroup()), 3);
    EXPECT_FALSE(again.GetForceGroup().ContainsForce(world.a));
}

TEST_F(GamePlanTest, SelectingTheLeadsOfOtherTasksEmptiesAndRemovesThem)
{
    GameTask& first = world.Order(world.a1, GameTask::kTypeDefend, {3000, 3000});
    // Kept by value, since the assignment below removes the task and afterwards it can only be
    // looked up by number.
    const std::int32_t firstNumber = first.GetNumber();
    GameTask* task = world.plan.AddTask(std::make_unique<GameTask>(&world.plan, -1));
    task->SetLocation({100, 100});
    // Done without Order, which selects the lead alone. Here a1 is selected too, and that is what
    // frees it from its own task: the new one gets the full tree of three, and the emptied task
    // goes.
    world.plan.AssignForces(*task, world.a, {world.a, world.a1});
    EXPECT_EQ(world.plan.FindTaskByNumber(firstNumber), nullptr);
    EXPECT_EQ(CountOwn(task->GetForceGroup()), 3);
    EXPECT_EQ(task->GetChangeLevel(), GameTask::kLevelReplan);
}

TEST_F(GamePlanTest, AssigningToATaskThatHasForcesChangesNothing)
{
    GameTask& task = world.Order(world.b, GameTask::kTypeDefend, {3000, 3000});
    // Forces are assigned only to a task that has none, so the call returns false and the lead
    // stays.
    EXPECT_FALSE(world.plan.AssignSubGroup(task, world.a));
    EXPECT_EQ(task.GetForce(), world.b);
}

TEST_F(GamePlanTest, ForcesThatLeftTheMapLeaveTheirTasksAndATaskWithoutItsLeadGoes)
{
    GameTask& sub = world.Order(world.b, GameTask::kTypeDefend, {3000, 3000});
    world.Order(world.a1, GameTask::kTypeDefend, {3000, 3000});
    // Taking the units out of the on-map group stands for their loss. One is a mere member of its
    // task, which goes on without it; the other leads its task, which is removed.
    world.plan.GetOwnOnMapForces().RemoveForce(world.b1);
    world.plan.GetOwnOnMapForces().RemoveForce(world.a1);
    bool removed = false;
    bool changed = false;
    // The two flags report different things, a task removed and a task that lost some of its
    // forces; this case has to set both.
    world.plan.RemoveTasksOfLostForces(removed, changed);
    EXPECT_TRUE(removed);
    EXPECT_TRUE(changed);
    EXPECT_EQ(world.plan.GetTasks().size(), 1U);
    EXPECT_FALSE(sub.GetForceGroup().ContainsForce(world.b1));
}
TEST_F(GamePlanTest, RemovingTheTasksOfATreeTakesEverySubordinatesTask)
{
    // Given before the superior's order, so a1 keeps a task of its own and the tree of a is spread
    // over two tasks, both of which have to go.
    world.Order(world.a1, GameTask::kTypeDefend, {3000, 3000});
    world.Order(world.a, GameTask::kTypeAttack, {5000, 5000});
    world.Order(world.b, GameTask::kTypeDefend, {3000, 3000});
    world.plan.RemoveTasksOfForceTree(world.a);
    ASSERT_EQ(world.plan.GetTasks().size(), 1U);
    EXPECT_EQ(world.plan.GetTasks()[0]->GetForce(), world.b);
}

TEST_F(GamePlanTest, TheEditorsOrdersBecomeSideTasksAndOnlyLiveOnesStay)
{
    ScenSide& side = *world.sides[0];
    GameTask& live = world.Order(world.a, GameTask::kTypeAttack, {5000, 5000});
    GameTask& done = world.Order(world.b, GameTask::kTypeDefend, {3000, 3000});
    world.plan.ApplyToSideTasks(side);
    ASSERT_EQ(side.GetSideTasks().size(), 2U);

    done.SetStatus(GameTask::kStatusCompleted, true);
    live.SetPriority(CPodFloat(3), true);
    // Applying again brings the side's list in line with the plan: the completed order is dropped
    // and the live one passes its new priority on.
    world.plan.ApplyToSideTasks(side);
    ASSERT_EQ(side.GetSideTasks().size(), 1U);
    ScenTask* sideTask = side.GetSideTasks()[0].Get();
    // The order's number is the link between a side task and the plan's task.
    EXPECT_EQ(sideTask->GetPlayerOrderNumber(), live.GetNumber());
    EXPECT_EQ(sideTask->GetPriority(), CPodFloat(3));

    // Read back, a side task without a number is given one.
    sideTask->SetPlayerOrderNumber(0);
    world.plan.LoadFromSideTasks(side);
    ASSERT_EQ(world.plan.GetTasks().size(), 1U);
    EXPECT_NE(sideTask->GetPlayerOrderNumber(), 0);
    EXPECT_EQ(world.plan.GetTasks()[0]->GetNumber(), sideTask->GetPlayerOrderNumber());
    // Loading is not a change by the player, so nothing is left to be sent.
    EXPECT_FALSE(world.plan.GetTasks()[0]->IsDirty());
}
} // namespace

TEST_F(GamePlanTest, FindTaskOfSuperiorNamesTheTasksAForceAndItsSuperiorHangIn)
{
    GameTask& taskA = world.Order(world.a, GameTask::kTypeAttack, {5000, 5000});
    GameTask& taskB1 = world.Order(world.b1, GameTask::kTypeDefend, {3000, 3000});
    ScenForceGroup released;
    released.SetRootForce(world.a2);
    // Takes a2 out of the task while its superior stays in, which gives the case of an untasked
    // force below a tasked one.
    taskA.GetForceGroup().RemoveGroup(released);
    world.plan.SyncForceGroups();
    ASSERT_FALSE(taskA.GetForceGroup().ContainsForce(world.a2));

    struct Case
    {
        const char* name;
        ScenRealForce* force;
        bool found;
        GameTask* own;
        GameTask* superiorTask;
        ScenRealForce* superior;
    };
    // The call reports true when the force or its superior has a task, so one of the two is
    // enough. The superior is given even when the answer is false, as for b, and is null only at
    // the top of the tree.
    const Case cases[] = {
        {"headquarters", world.hq, false, nullptr, nullptr, nullptr},
        {"in the superior's task", world.a1, true, &taskA, &taskA, world.a},
        {"superior untasked", world.a, true, &taskA, nullptr, world.hq},
        {"untasked under a task", world.a2, true, nullptr, &taskA, world.a},
        {"tasked under a untasked superior", world.b1, true, &taskB1, nullptr, world.b},
        {"untasked under an untasked superior", world.b, false, nullptr, nullptr, world.hq},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The outputs start with wrong values, so an expected null passes only if the call really
        // writes it.
        GameTask* own = &taskB1;
        GameTask* above = &taskB1;
        ScenRealForce* superior = world.enemy;
        EXPECT_EQ(world.plan.FindTaskOfSuperior(c.force, own, above, superior), c.found);
        EXPECT_EQ(own, c.own);
        EXPECT_EQ(above, c.superiorTask);
        EXPECT_EQ(superior, c.superior);
    }

    // A superior off the map is passed over for the next one up.
    world.a->SetStatus(kScenForceReinforcement);
    GameTask* own = nullptr;
    GameTask* above = nullptr;
    ScenRealForce* superior = nullptr;
    world.plan.FindTaskOfSuperior(world.a1, own, above, superior);
    EXPECT_EQ(superior, world.hq);
}
