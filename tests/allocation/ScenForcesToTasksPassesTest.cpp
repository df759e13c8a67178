// The forces-to-tasks passes: what the pre-assignment places, where held-back
// supporting units go, which forces a task may take from another for a
// criterion, and a whole run from seeding to deletion.

#include "FTTTestWorld.h"

#include "forces/ScenForceTestAccess.h"
#include "foundation/Random.h"
#include "tasks/TaskEnumerations.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace
{
// Runs the allocation passes on a small brigade and checks which task each force ends up on. A
// test builds its units under the commander first, because Prepare or the test itself then gathers
// that tree into the shared group and makes an allocation over it. Prepare stops once the
// suitabilities are made, so that a test can place, lock or hold back forces by hand before it
// calls the single pass it is about; only the last test goes through the full Run. Allocations
// come from the shared store, and tests that make several delete each one before the next refills
// the group.
class ScenForcesToTasksPassesTest : public ::testing::Test
{
protected:
    ScenForcesToTasksPassesTest()
    {
        brigadeEstab = world.Estab(kEstabRoleHQ, kEstabArmInfantry, kEstabSizeBrigade);
        battalionEstab = world.Estab(kEstabRoleHQ, kEstabArmInfantry, kEstabSizeBattalion);
        lineEstab = world.Estab(kEstabRoleLine, kEstabArmInfantry, kEstabSizeCompany);
        supportEstab = world.Estab(kEstabRoleLineSupport, kEstabArmInfantry, kEstabSizeCompany);
        gunsEstab = world.Estab(kEstabRoleSupport, kEstabArmArtillery, kEstabSizeCompany);
        baseEstab = world.Estab(kEstabRoleBase, kEstabArmLogistics, kEstabSizeCompany);
        commander = world.Unit(brigadeEstab, "Brigade", {0, 0});
    }

    // The commander's group over tasks at the points, suitabilities made;
    // `before` may change the requirements first.
    ScenForcesToTasksAllocation* Prepare(const std::vector<FPPoint<std::int32_t>>& at,
                                         const std::function<void(ScenForcesToTasksAllocation&)>& before = {})
    {
        // Tests call this repeatedly on the one group, so the forces of the previous call are
        // dropped before the tree is gathered again. A unit added to the commander or removed from
        // it in between is then counted correctly.
        group.Clear();
        group.SetRootForceAndSubordinates(commander);
        auto* allocation = store.Create<ScenForcesToTasksAllocation>();
        allocation->SetResourceGroup(&group);
        for (const FPPoint<std::int32_t>& point : at)
            allocation->AddTask(world.Task(TaskType::kDefend, point, CPodFloat(1)));
        allocation->Initialise(nullptr);
        // An empty std::function tests false, so the default argument leaves the requirements as
        // Initialise made them.
        if (before)
            before(*allocation);
        allocation->ComputeSuitabilities();
        return allocation;
    }

    static ScenFTTAllocationRequirement* Requirement(const ScenForcesToTasksAllocation& allocation, std::size_t i)
    {
        // Index i follows the order in which the tasks were added until a sort reorders the list.
        // An index out of range throws from at().
        return dynamic_cast<ScenFTTAllocationRequirement*>(allocation.GetRequirements().at(i));
    }

    // The requirement the force is assigned to; null while it is free.
    static const ScenAllocationRequirement* TaskOf(const ScenForcesToTasksAllocation& allocation,
                                                   const ScenRealForce* force)
    {
        // Null tells only that no requirement holds the force.
        for (const ScenAllocationRequirement* requirement : allocation.GetRequirements()) {
            if (requirement->FindResource(force) != nullptr)
                return requirement;
        }
        return nullptr;
    }

    static void Want(ScenFTTAllocationRequirement& requirement, std::int32_t code, std::int32_t value = 1)
    {
        // The two zeros stand where a headquarters criterion carries its count and its limit, so
        // the criterion added here asks for or refuses a kind of force without giving a number.
        requirement.AddCriterion({code, value, 0, 0, 1});
    }

    // Members are destroyed in reverse order, so the world that made the forces goes after the
    // store and the group that point to them.
    FTTTestWorld world;
    ScenAllocationStore store;
    ScenForceGroup group;
    EstabForce* brigadeEstab = nullptr;
    EstabForce* battalionEstab = nullptr;
    EstabForce* lineEstab = nullptr;
    EstabForce* supportEstab = nullptr;
    EstabForce* gunsEstab = nullptr;
    EstabForce* baseEstab = nullptr;
    ScenRealForce* commander = nullptr;
};

TEST_F(ScenForcesToTasksPassesTest, WithOneTaskThePreAssignmentOnlySorts)
{
    ScenRealForce* base = world.Unit(baseEstab, "Base", {0, 0}, commander);
    world.Unit(lineEstab, "Company", {2000, 0}, commander);
    for (std::size_t tasks : {1U, 2U}) {
        SCOPED_TRACE(tasks);
        // Round brackets make this a vector of as many equal points as there are tasks; both tasks
        // then lie at the same place and differ only in their order.
        const std::vector<FPPoint<std::int32_t>> points(tasks, FPPoint<std::int32_t>(2000, 0));
        ScenForcesToTasksAllocation* allocation = Prepare(points, [](ScenForcesToTasksAllocation& a) {
            for (ScenAllocationRequirement* r : a.GetRequirements())
                Want(*dynamic_cast<ScenFTTAllocationRequirement*>(r), AllocationCriterion::kCodeCommander);
        });
        allocation->PreAssign();
        if (tasks == 1) {
            EXPECT_TRUE(allocation->GetReservedResources().empty());
            // All three forces, the commander, the base and the company, are still free although
            // the task asks for the commander.
            EXPECT_EQ(allocation->GetFreeCount(), 3);
            EXPECT_EQ(TaskOf(*allocation, commander), nullptr);
        } else {
            // The commander takes the first task that asks for it, and its
            // base is held back.
            EXPECT_EQ(TaskOf(*allocation, commander), Requirement(*allocation, 0));
            ASSERT_EQ(allocation->GetReservedResources().size(), 1U);
            EXPECT_EQ(allocation->GetReservedResources().front()->GetForce(), base);
        }
        // The allocation has to go before the next turn, where Prepare clears the group it was set
        // on.
        allocation->Delete();
    }
}

TEST_F(ScenForcesToTasksPassesTest, TheCommanderGoesToTheFirstTaskAskingForItThatItMayTake)
{
    ScenForcesToTasksAllocation* allocation =
        Prepare({{1000, 0}, {1000, 0}, {1000, 0}, {1000, 0}}, [](ScenForcesToTasksAllocation& a) {
            // The second asks but refuses HQs; the third and fourth ask.
            Want(*Requirement(a, 1), AllocationCriterion::kCodeCommander);
            // The commander is itself a headquarters, so this exclusion outweighs the same task's
            // request for a commander. The first task asks for nothing, which leaves index 2 as
            // the earliest that both asks and accepts.
            Want(*Requirement(a, 1), AllocationCriterion::kCodeHeadquarters, AllocationCriterion::kExcluded);
            Want(*Requirement(a, 2), AllocationCriterion::kCodeCommander);
            Want(*Requirement(a, 3), AllocationCriterion::kCodeCommander);
        });
    allocation->PreAssign();
    EXPECT_EQ(TaskOf(*allocation, commander), Requirement(*allocation, 2));
}

// A company standing at a task with the enemy near it joins that task in the
// first half hour even when the task is covered; later only while it is not.
TEST_F(ScenForcesToTasksPassesTest, ACompanyInPlaceJoinsItsTaskEarlyEvenWhenTheTaskIsCovered)
{
    ScenRealForce* company = world.Unit(supportEstab, "Company", {3000, 0}, commander);
    // Strong has no superior, so Prepare does not bring it into the group. It enters an allocation
    // only in the covered cases, where it is added by hand.
    ScenRealForce* strong = world.Unit(lineEstab, "Strong", {9000, 9000});
    ScenForceTestAccess::SetCloseRangeFigures(*strong, 100, 0, 0, 0);
    // The task below requires a power of 1, so one force above that covers it alone. If this
    // failed, the covered cases would test nothing.
    ASSERT_GT(strong->GetCombatPower(), CPodFloat(1));
    struct Case
    {
        const char* name;
        std::uint32_t minutes;
        bool covered;
        bool joins;
    };
    // The limit is inclusive: at 30 minutes the company still joins a covered task, at 31 it no
    // longer does. The last case shows that the time alone does not stop it, since at 31 minutes
    // it still joins a task that is short.
    const Case cases[] = {
        {"at the start, covered", 0, true, true},
        {"after 30 minutes, covered", 30, true, true},
        {"after 31 minutes, covered", 31, true, false},
        {"after 31 minutes, short", 31, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        world.SetNow(c.minutes);
        ScenForcesToTasksAllocation* allocation =
            Prepare({{3100, 0}, {8000, 0}}, [&](ScenForcesToTasksAllocation& a) {
                // Initialise was given no side and so knows of no enemy; the distance is set by
                // hand to put one near the task.
                Requirement(a, 0)->SetEnemyDistance(1500);
                Requirement(a, 0)->SetRequiredPower(CPodFloat(1));
            });
        if (c.covered) {
            ScenAllocationResource* extra = allocation->NewResource(strong);
            // A resource made by hand is put among the free ones first and assigned from there, as
            // those made from the group are.
            allocation->AddFreeResource(extra);
            allocation->Assign(*extra, *Requirement(*allocation, 0));
            extra->SetLocked(true);
        }
        allocation->PreAssign();
        EXPECT_EQ(TaskOf(*allocation, company), c.joins ? Requirement(*allocation, 0) : nullptr);
        allocation->Delete();
    }
}

// A battery held back under a brigade HQ that is on task A with two of its
// battalions, while one battalion is on task B: A is a candidate 2 + 2
// times, B once, so A is drawn with chance 4/5 by one draw of the generator.
TEST_F(ScenForcesToTasksPassesTest, ABatteryUnderABrigadeFollowsItsCommandByWeight)
{
    ScenRealForce* battalions[3];
    for (ScenRealForce*& battalion : battalions)
        battalion = world.Unit(battalionEstab, "Battalion", {1000, 0}, commander);
    ScenRealForce* battery = world.Unit(gunsEstab, "Battery", {1000, 0}, commander);

    // Sets up the same situation anew, lets Allocate place the battery, and returns whether it
    // went to A. The number of random draws comes back through the parameter. Everything stands at
    // one point, so distance favours neither task.
    const auto place = [&](std::uint64_t& draws) {
        // The tasks ask for battalion HQs but for no Line units: a task that
        // wants them and has none would give every force back at the end.
        ScenForcesToTasksAllocation* allocation =
            Prepare({{1000, 0}, {1000, 0}}, [](ScenForcesToTasksAllocation& prepared) {
                for (std::size_t i = 0; i < 2; ++i) {
                    ScenFTTAllocationRequirement* task = Requirement(prepared, i);
                    // Three battalion headquarters over two equal priorities give 1.5 each, hence
                    // a count of 1. ASSERT may be used here because this inner lambda returns
                    // nothing; place returns a bool, so it has to use EXPECT.
                    ASSERT_EQ(task->GetHeadquartersCount(), 1);
                    task->RemoveCriterion(task->FindCriterion(AllocationCriterion::kCodeLine));
                }
            });
        ScenFTTAllocationRequirement* a = Requirement(*allocation, 0);
        ScenFTTAllocationRequirement* b = Requirement(*allocation, 1);
        for (ScenRealForce* force : {commander, battalions[0], battalions[1]})
            allocation->Assign(*allocation->FindFreeResource(force), *a);
        allocation->Assign(*allocation->FindFreeResource(battalions[2]), *b);
        // The battery is looked up among the free resources and held back only after the
        // headquarters are placed, so its choice depends on where they already are.
        allocation->AddReservedResource(allocation->FindFreeResource(battery));
        // The count is taken right around Allocate, so draws made while setting up are not
        // included.
        const std::uint64_t before = GetRandomDrawCount();
        allocation->Allocate();
        draws = GetRandomDrawCount() - before;
        const bool onA = a->HasAssignedForce(battery);
        EXPECT_TRUE(onA || b->HasAssignedForce(battery));
        allocation->Delete();
        return onA;
    };
    std::int32_t onA = 0;
    // Seeded once for the whole series, so each trial continues the sequence; seeding inside the
    // loop would repeat one and the same draw 200 times.
    SeedRandom(7);
    for (std::int32_t trial = 0; trial < 200; ++trial) {
        std::uint64_t draws = 0;
        onA += place(draws) ? 1 : 0;
        ASSERT_EQ(draws, 1U);
    }
    // At 4/5 the battery goes to A about 160 times in 200, with a standard deviation near 5.7, so
    // the bounds leave about three and a half deviations on either side. An even choice between
    // the tasks would give about 100.
    EXPECT_GT(onA, 140);
    EXPECT_LT(onA, 180);
    // The same seed places it alike, on every machine: pinned.
    std::uint64_t draws = 0;
    std::vector<bool> first;
    std::vector<bool> second;
    for (std::vector<bool>* runs : {&first, &second}) {
        // Seeding before each series makes both start from the same state, whatever the trials
        // above have drawn.
        SeedRandom(5);
        for (std::int32_t trial = 0; trial < 10; ++trial)
            runs->push_back(place(draws));
    }
    EXPECT_EQ(first, second);
    // The comparison of the two series shows only that one build repeats itself; these fixed
    // values also catch a change in the generator, in the order of the candidates or in the number
    // of draws.
    EXPECT_EQ(first, (std::vector<bool>{false, true, true, true, true, true, true, true, true, true}));
}

TEST_F(ScenForcesToTasksPassesTest, TakingForACriterionNeverTakesALockedForceABaseOrOneFarFromTheTasksLead)
{
    // This base has the artillery arm, so it matches the criterion by arm and only its role as a
    // base keeps it from being taken.
    EstabForce* gunBaseEstab = world.Estab(kEstabRoleBase, kEstabArmArtillery, kEstabSizeCompany);
    struct Case
    {
        const char* name;
        EstabForce* estab;
        FPPoint<std::int32_t> at;
        bool locked;
        bool taken;
    };
    // Distance is measured from the lead at the origin and the limit is inclusive: 5000 m is
    // taken, 5001 m is not. The donor task lies 20 km away, so the battery's place is varied
    // independently of it.
    const Case cases[] = {
        {"a free battery near the lead", gunsEstab, {1000, 0}, false, true},
        {"exactly 5000 m from the lead", gunsEstab, {5000, 0}, false, true},
        {"a locked battery", gunsEstab, {1000, 0}, true, false},
        {"a base", gunBaseEstab, {1000, 0}, false, false},
        {"beyond 5000 m of the lead", gunsEstab, {5001, 0}, false, false},
    };
    ScenRealForce* lead = world.Unit(lineEstab, "Lead", {0, 0}, commander);
    ScenRealForce* held = world.Unit(gunsEstab, "Held", {0, 0}, commander);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScenRealForce* battery = world.Unit(c.estab, "Battery", c.at, commander);
        ScenForcesToTasksAllocation* allocation = Prepare({{0, 0}, {20000, 0}});
        ScenFTTAllocationRequirement* needy = Requirement(*allocation, 0);
        ScenFTTAllocationRequirement* donor = Requirement(*allocation, 1);
        allocation->Assign(*allocation->FindFreeResource(lead), *needy);
        ScenAllocationResource* heldResource = allocation->FindFreeResource(held);
        allocation->Assign(*heldResource, *donor);
        // A second artillery unit stays locked with the donor in every case, so the donor always
        // has one, and the needy task must not get it even when the battery itself is refused.
        heldResource->SetLocked(true);
        ScenAllocationResource* resource = allocation->FindFreeResource(battery);
        allocation->Assign(*resource, *donor);
        resource->SetLocked(c.locked);
        const AllocationCriterion artillery{AllocationCriterion::kCodeArtillery, 1, 0, 0, 1};
        EXPECT_EQ(allocation->TakeForCriterion(*needy, artillery, false), c.taken);
        EXPECT_EQ(needy->HasAssignedForce(battery), c.taken);
        EXPECT_FALSE(needy->HasAssignedForce(held));
        allocation->Delete();
        // Each case adds its own battery under the commander. Left there, it would be gathered
        // into the next case's group as a further free artillery unit.
        commander->RemoveSubordinate(battery);
    }
}

// Equal keys fall back on the object ID, so the orders are the same on every
// machine: shortfall ties by ID descending, distance ties by ID ascending.
TEST_F(ScenForcesToTasksPassesTest, TiesInTheRequirementOrdersFallBackOnTheObjectID)
{
    ScenForcesToTasksAllocation* allocation = Prepare({{0, 1000}, {1000, 0}, {0, 3000}, {0, -1000}});
    // A copy, because the sort reorders the allocation's own list and the expected order is
    // written in terms of the order of making.
    const std::vector<ScenAllocationRequirement*> made = allocation->GetRequirements();
    // Nothing assigned and 2, 1, 2, 2 required: three tie on the shortfall.
    for (std::size_t i = 0; i < made.size(); ++i)
        Requirement(*allocation, i)->SetRequiredPower(CPodFloat(i == 1 ? 1 : 2));
    allocation->SortRequirementsByShortfall();
    EXPECT_EQ(allocation->GetRequirements(),
              (std::vector<ScenAllocationRequirement*>{made[3], made[2], made[0], made[1]}));

    ScenForcesToTasksAllocation::FTTRequirementList byDistance;
    // Tasks 0, 1 and 3 all lie 1000 m from the origin and task 2 lies 3000 m away. They are put in
    // as 2, 3, 1, 0, so a stable sort by distance alone would leave the ties as 3, 1, 0 and fail.
    for (std::size_t i : {2U, 3U, 1U, 0U})
        byDistance.push_back(dynamic_cast<ScenFTTAllocationRequirement*>(made[i]));
    ScenForcesToTasksAllocation::SortRequirementsByDistance(byDistance, {0, 0});
    const std::vector<ScenFTTAllocationRequirement*> expected{
        dynamic_cast<ScenFTTAllocationRequirement*>(made[0]), dynamic_cast<ScenFTTAllocationRequirement*>(made[1]),
        dynamic_cast<ScenFTTAllocationRequirement*>(made[3]), dynamic_cast<ScenFTTAllocationRequirement*>(made[2])};
    EXPECT_EQ(byDistance, expected);
}

// Which order a donor's forces are offered in: its own least suitable first
// (true) or those best for the needy task first (false).
TEST_F(ScenForcesToTasksPassesTest, ADonorKeepsItsOwnOrderUnlessTheNeedierOrThreatenedTaskIsShort)
{
    struct Case
    {
        const char* name;
        double needyNeed;
        std::int32_t needyEnemy;
        std::int32_t needyCount;
        std::int32_t donorEnemy;
        std::int32_t donorCount;
        bool keeps;
    };
    // An enemy at 2999 m threatens a task, one at 3000 m does not. Having fewer forces does not
    // always help the needy task: in the third case it holds none, yet the donor keeps its order
    // because it has just one force, and in the last it holds none against three but is not
    // threatened.
    const Case cases[] = {
        {"needier, donor safe", 0.6, 99999, 1, 99999, 2, false},
        {"needier, both threatened, needy fewer", 0.6, 1000, 1, 2999, 2, false},
        {"needier, both threatened, donor holds one", 0.6, 1000, 0, 1000, 1, true},
        {"needier, donor threatened, needy safe", 0.6, 3000, 1, 1000, 2, true},
        {"as needy, needy threatened, donor safe", 0.4, 1000, 2, 3000, 2, false},
        {"as needy, both threatened, needy fewer", 0.4, 1000, 1, 1000, 2, false},
        {"as needy, both threatened, needy as many", 0.4, 1000, 2, 1000, 2, true},
        {"as needy, needy safe", 0.4, 5000, 0, 1000, 3, true},
    };
    ScenRealForce* unit = world.Unit(lineEstab, "Unit", {0, 0});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // KeepsDonorOrder is static and compares just two requirements, so they are made without
        // an allocation, in a store that lasts for one case.
        ScenAllocationStore caseStore;
        const auto make = [&](double need, std::int32_t enemy, std::int32_t count) {
            auto* requirement = caseStore.Create<ScenFTTAllocationRequirement>();
            requirement->SetNeed(CPodFloat(need));
            requirement->SetEnemyDistance(enemy);
            for (std::int32_t i = 0; i < count; ++i) {
                auto* resource = caseStore.Create<ScenAllocationResource>();
                // One unit can stand behind all the resources, since the cases differ in how many
                // a requirement holds and not in which.
                resource->SetForce(unit);
                requirement->AddResource(resource);
            }
            return requirement;
        };
        const ScenFTTAllocationRequirement* needy = make(c.needyNeed, c.needyEnemy, c.needyCount);
        const ScenFTTAllocationRequirement* donor = make(0.4, c.donorEnemy, c.donorCount);
        EXPECT_EQ(ScenForcesToTasksAllocation::KeepsDonorOrder(*donor, *needy), c.keeps);
    }
}

TEST_F(ScenForcesToTasksPassesTest, AWholeRunLeavesEveryForceOnOneTaskOrFreeAndNothingInTheStore)
{
    ScenRealForce* battalion = world.Unit(battalionEstab, "Battalion", {1000, 1000}, commander);
    for (std::int32_t i = 0; i < 3; ++i)
        world.Unit(lineEstab, "Company", {1000 + 500 * i, 1200}, battalion);
    world.Unit(gunsEstab, "Battery", {800, 800}, battalion);
    world.Unit(baseEstab, "Base", {0, 0}, commander);
    group.SetRootForceAndSubordinates(commander);
    const auto run = [&]() {
        auto* allocation = store.Create<ScenForcesToTasksAllocation>();
        allocation->SetResourceGroup(&group);
        allocation->AddTask(world.Task(TaskType::kDefend, {1500, 3000}, CPodFloat(2)));
        allocation->AddTask(world.Task(TaskType::kDefend, {4000, 1000}, CPodFloat(1)));
        allocation->Initialise(nullptr);
        allocation->UpdateNeeds();
        // Seeded directly before Run, so that both runs meet the same random sequence whatever was
        // drawn earlier.
        SeedRandom(3);
        allocation->Run(true);
        std::vector<std::int32_t> placement;
        // Starts from the free forces and adds those of each task. The total must be 7: the
        // brigade, the battalion, three companies, the battery and the base. A force lost or
        // counted twice would change it.
        std::int32_t placed = allocation->GetFreeCount();
        for (const ScenAllocationRequirement* requirement : allocation->GetRequirements()) {
            const auto* task = dynamic_cast<const ScenFTTAllocationRequirement*>(requirement)->GetTask();
            placed += static_cast<std::int32_t>(requirement->GetAssigned().size());
            for (const ScenAllocationResource* resource : requirement->GetAssigned()) {
                placement.push_back(resource->GetForce()->GetObjectID());
                // Applied: the task's group holds its forces.
                EXPECT_TRUE(task->GetForceGroup()->ContainsForce(resource->GetForce()));
            }
            // Marks the end of a task, so that the same forces divided differently between the two
            // tasks give a different list.
            placement.push_back(-1);
        }
        EXPECT_EQ(placed, 7);
        allocation->Delete();
        EXPECT_EQ(store.GetObjectCount(), 0);
        return placement;
    };
    // The forces are the same objects in both runs, so their IDs can be compared, while the tasks
    // and the allocation are made anew and must not influence the placement.
    EXPECT_EQ(run(), run());
}
} // namespace
