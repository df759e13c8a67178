// The allocation framework: seeding, the preference passes, the greedy pass,
// the leftover pass, the elementary moves with locking and the bridging
// criteria, the orders and the deletion of the whole structure.

#include "AllocationTestKind.h"
#include "forcegroups/ForceGroupTestWorld.h"

#include "allocation/PreAllocateResourcesFunction.h"
#include "allocation/ScenAllocationRequirement.h"
#include "allocation/ScenSuitability.h"
#include "forcegroups/ScenForceGroup.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Checks how free resources are handed to requirements, first one step at a time and then as a
// whole run. A typical test makes requirements with Requirement() and resources with Free(), links
// the two with TestGiveChoices, calls one step of the allocation and reads the free, reserved and
// assigned lists. A resource can only go where its choices lead, so the choices must be in place
// before the step runs. Requirements made by Requirement() write their steps to the shared log,
// while the allocation writes there only in tests that set its own log pointer. Coverage is set by
// hand, as a base plus an amount for each assigned resource, so the outcomes can be worked out on
// paper.
class ScenAllocationTest : public ::testing::Test
{
protected:
    ScenAllocationTest() { allocation = store.Add(new TestAllocation()); }

    // A requirement of the allocation with a need and a base coverage.
    TestRequirement* Requirement(CPodFloat need, CPodFloat coverage = CPodFloat(0),
                                 CPodFloat perResource = CPodFloat(0))
    {
        // The link is made in both directions: the requirement is told its allocation, and the
        // allocation lists the requirement. Requirements are listed in the order of these calls,
        // and their object IDs, which later break ties, rise in the same order.
        auto* requirement = store.Add(new TestRequirement());
        requirement->SetAllocation(allocation);
        requirement->SetNeed(need);
        requirement->coverage = coverage;
        requirement->perResource = perResource;
        requirement->log = &log;
        allocation->AddRequirement(requirement);
        return requirement;
    }

    // A free resource of the force.
    ScenAllocationResource* Free(ScenRealForce* force)
    {
        // Making a resource and listing it as free are separate steps. A test that needs a
        // particular list order calls NewResource alone and adds the resources itself.
        ScenAllocationResource* resource = allocation->NewResource(force);
        allocation->AddFreeResource(resource);
        return resource;
    }

    static bool Holds(const std::vector<ScenAllocationResource*>& list, const ScenAllocationResource* resource)
    {
        return std::find(list.begin(), list.end(), resource) != list.end();
    }

    // Declared before the store, so it is destroyed after it: the forces outlive the resources
    // that point to them.
    ForceGroupTestWorld world;
    ScenAllocationStore store;
    TestAllocation* allocation = nullptr;
    std::vector<std::string> log;
};

TEST_F(ScenAllocationTest, SeedsOneFreeResourcePerForceOfTheGroupInWalkOrderWithItsParent)
{
    // The group takes in the division and everything below it, six forces in all.
    ScenForceGroup group;
    group.SetRootForceAndSubordinates(world.division);
    allocation->SetResourceGroup(&group);
    allocation->log = &log;
    // Seeding uses the resource group set above. The argument only decides whether the allocation
    // counts as initialised from a group, so null still gives six resources.
    EXPECT_TRUE(allocation->Initialise(nullptr));
    EXPECT_FALSE(allocation->IsInitialisedFromGroup());
    const auto& free = allocation->GetFreeResources();
    ASSERT_EQ(free.size(), 6U);
    // The walk goes depth first, each force before its subordinates, and here brigade2's branch
    // comes before brigade1's. The two arrays are read in parallel: forces[2] is the battery and
    // parents[2] its superior, brigade2.
    const ScenRealForce* forces[] = {world.division, world.brigade2, world.battery,
                                     world.brigade1, world.infantry, world.tanks};
    const ScenRealForce* parents[] = {nullptr, world.division, world.brigade2,
                                      world.division, world.brigade1, world.brigade1};
    for (std::size_t i = 0; i < free.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(free[i]->GetForce(), forces[i]);
        EXPECT_EQ(free[i]->GetParentForce(), parents[i]);
        EXPECT_EQ(free[i]->GetAllocation(), allocation);
        // Created one after the other: the IDs rise in walk order.
        if (i > 0) {
            EXPECT_GT(free[i]->GetObjectID(), free[i - 1]->GetObjectID());
        }
    }
    EXPECT_EQ(log, (std::vector<std::string>{"create requirements"}));

    // Given a group with a head, the flag is set and the group kept.
    TestAllocation* second = store.Add(new TestAllocation());
    // The resource group and the initialisation group are set separately, so the same group has to
    // be given twice.
    second->SetResourceGroup(&group);
    second->Initialise(&group);
    EXPECT_TRUE(second->IsInitialisedFromGroup());
    EXPECT_EQ(second->GetInitialisationGroup(), &group);
}

TEST_F(ScenAllocationTest, WithoutAGroupTheForcesListIsSeededInOrder)
{
    // The tanks are listed before the infantry, the reverse of the walk order above, so the result
    // shows that the list's own order is kept.
    allocation->AddForces({world.tanks, world.infantry});
    // A group without a root force counts as no group, both as the source of resources and as the
    // initialisation group, so seeding falls back on the forces list.
    ScenForceGroup headless;
    allocation->SetResourceGroup(&headless);
    allocation->Initialise(&headless);
    EXPECT_FALSE(allocation->IsInitialisedFromGroup());
    ASSERT_EQ(allocation->GetFreeCount(), 2);
    EXPECT_EQ(allocation->GetFreeResources()[0]->GetForce(), world.tanks);
    EXPECT_EQ(allocation->GetFreeResources()[1]->GetForce(), world.infantry);
    // Neither is a base: no parent base.
    EXPECT_EQ(allocation->GetFreeResources()[0]->GetParentForce(), nullptr);
    // The parent force of the allocation is the superior only when listed.
    EXPECT_EQ(allocation->GetParentForce(*world.tanks), nullptr);
    // Once brigade1 is listed the tanks' superior is found, without initialising again: the answer
    // depends on the forces listed at the time of the call.
    allocation->AddForces({world.brigade1});
    EXPECT_EQ(allocation->GetParentForce(*world.tanks), world.brigade1);
}

// A requirement of need 1.0 takes a resource while its coverage is below the
// pass's share of the need: 0.8 (raw 3277) in pass 0, 0.9 (raw 3687) in pass
// 1, the whole need from pass 2 on.
TEST_F(ScenAllocationTest, PreferencePassesGiveARequirementItsChoicesBelowTheRisingShare)
{
    struct Case
    {
        const char* name;
        // Coverage in raw units, where 4096 is 1.0, so that a case can sit exactly one unit to
        // either side of a limit.
        std::int32_t coverageRaw;
        // Where the requirement stands among the resource's choices. Pass n looks only at choice
        // n: with 0.85 as first choice, pass 0 refuses it (3482 is not below 3277), and pass 1,
        // whose limit of 3687 would admit it, is already looking at the second choice.
        std::int32_t choicePosition;
        // The pass that assigns (its index in the reviews), or -1 for none.
        std::int32_t assignedInPass;
    };
    const Case cases[] = {
        {"0.75 in pass 0", 3072, 0, 0},
        {"just below 0.8 in pass 0", 3276, 0, 0},
        {"0.8 is not below 0.8", 3277, 0, -1},
        {"0.85 not in pass 0", 3482, 0, -1},
        {"0.85 in pass 1", 3482, 1, 1},
        {"raw 3686 in pass 1", 3686, 1, 1},
        {"raw 3687 not in pass 1", 3687, 1, -1},
        {"raw 4095 in pass 2", 4095, 2, 2},
        {"the whole need not in pass 2", 4096, 2, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case has its own store and allocation, so nothing assigned in one case can count in
        // the next.
        ScenAllocationStore caseStore;
        auto* caseAllocation = caseStore.Add(new TestAllocation());
        std::vector<TestRequirement*> requirements;
        // Three requirements, so that there is a choice for each of passes 0, 1 and 2.
        for (int i = 0; i < 3; ++i) {
            auto* requirement = caseStore.Add(new TestRequirement());
            requirement->SetAllocation(caseAllocation);
            // The others need nothing: they never take a resource here.
            requirement->SetNeed(i == 0 ? CPodFloat(1) : CPodFloat(0));
            caseAllocation->AddRequirement(requirement);
            requirements.push_back(requirement);
        }
        requirements[0]->coverage = CPodFloat::FromRaw(c.coverageRaw);
        ScenAllocationResource* resource = caseAllocation->NewResource(world.infantry);
        caseAllocation->AddFreeResource(resource);
        std::vector<TestChoice> choices = {{requirements[1]}, {requirements[2]}};
        // The tested requirement is slipped in among the two that need nothing. Position 1, for
        // example, gives the order 1, 0, 2, so it is met in pass 1.
        choices.insert(choices.begin() + c.choicePosition, TestChoice{requirements[0]});
        TestGiveChoices(caseStore, *resource, choices);
        // A resource no requirement may take keeps the passes going.
        ScenAllocationResource* bystander = caseAllocation->NewResource(world.tanks);
        caseAllocation->AddFreeResource(bystander);
        // The bystander's first choice is infeasible and the other two need nothing, so it stays
        // free to the end of every case.
        TestGiveChoices(caseStore, *bystander,
                        {{requirements[0], CPodFloat(0), false}, {requirements[1]}, {requirements[2]}});

        caseAllocation->RunPreferencePasses();
        // Each review notes how many resources the requirement holds at that moment, one entry a
        // pass. Raw 4095 as third choice gives 0, 0, 1, and a case that never assigns gives 0, 0,
        // 0.
        const std::vector<std::int32_t>& reviews = requirements[0]->reviewedAssigned;
        ASSERT_EQ(reviews.size(), 3U);
        for (std::int32_t pass = 0; pass < 3; ++pass)
            EXPECT_EQ(reviews[pass], c.assignedInPass >= 0 && pass >= c.assignedInPass ? 1 : 0) << pass;
        // The bystander is always left, so one free resource means the tested one was assigned and
        // two that it was not.
        EXPECT_EQ(caseAllocation->GetFreeCount(), c.assignedInPass >= 0 ? 1 : 2);
    }
}

TEST_F(ScenAllocationTest, CoverageIsAskedBeforeEachResourceSoOnePassGivesSeveral)
{
    TestRequirement* requirement = Requirement(CPodFloat(1), CPodFloat(0), CPodFloat(0.3));
    // The forces are made free in this order and served in it, so the one left over is the last,
    // brigade1.
    for (ScenRealForce* force : {world.infantry, world.tanks, world.battery, world.brigade1})
        TestGiveChoices(store, *Free(force), {{requirement}});
    allocation->RunPreferencePasses();
    // 0, 0.3 and 0.6 are below 0.8; 0.9 is not.
    EXPECT_EQ(requirement->GetAssigned().size(), 3U);
    EXPECT_EQ(allocation->GetFreeCount(), 1);
    EXPECT_EQ(allocation->GetFreeResources()[0]->GetForce(), world.brigade1);
}

TEST_F(ScenAllocationTest, WhenEveryFreeResourceIsReservedOnlyPassZeroRuns)
{
    // Three requirements with open needs, so three passes would be possible if reservation did not
    // stop them.
    std::vector<TestRequirement*> requirements = {Requirement(CPodFloat(1)), Requirement(CPodFloat(1)),
                                                  Requirement(CPodFloat(1))};
    for (ScenRealForce* force : {world.division, world.brigade1, world.brigade2, world.infantry, world.tanks}) {
        ScenAllocationResource* resource = Free(force);
        TestGiveChoices(store, *resource, {{requirements[0]}, {requirements[1]}, {requirements[2]}});
        // Reserving does not take a resource off the free list: all five are still counted as free
        // below, yet none is assigned, although each has a feasible first choice with no coverage
        // at all.
        allocation->AddReservedResource(resource);
    }
    allocation->RunPreferencePasses();
    EXPECT_EQ(allocation->GetFreeCount(), 5);
    // One review a requirement: pass 1 did not start.
    for (const TestRequirement* requirement : requirements)
        EXPECT_EQ(requirement->reviewedAssigned, (std::vector<std::int32_t>{0}));
}

TEST_F(ScenAllocationTest, ARequirementOfNoNeedTakesNothingButLeftovers)
{
    TestRequirement* none = Requirement(CPodFloat(0));
    ScenAllocationResource* resource = Free(world.infantry);
    TestGiveChoices(store, *resource, {{none, CPodFloat(1)}});
    allocation->RunPreferencePasses();
    // The greedy pass passes over a need of zero just as the preference passes do, even with a
    // feasible resource of score 1 waiting.
    allocation->Allocate();
    EXPECT_TRUE(none->GetAssigned().empty());
    EXPECT_EQ(allocation->GetFreeCount(), 1);
    // Leftovers go by the resource's first choice and do not ask whether anything is still needed.
    allocation->AssignLeftovers();
    EXPECT_EQ(none->GetAssigned(), (ScenAllocationRequirement::ResourceList{resource}));
    EXPECT_EQ(allocation->GetFreeCount(), 0);
}

TEST_F(ScenAllocationTest, AllocateServesTheLeastCoveredFirstWithItsBestFeasibleResources)
{
    // Covered a half and a quarter: the quarter goes first.
    TestRequirement* half = Requirement(CPodFloat(1), CPodFloat(0.5), CPodFloat(0.5));
    TestRequirement* quarter = Requirement(CPodFloat(1), CPodFloat(0.25), CPodFloat(0.5));
    ScenAllocationResource* weak = Free(world.infantry);
    ScenAllocationResource* strong = Free(world.tanks);
    ScenAllocationResource* barred = Free(world.battery);
    TestGiveChoices(store, *weak, {{half, CPodFloat(0.2)}, {quarter, CPodFloat(0.2)}});
    // Both requirements score the strong resource highest among the feasible ones, so who gets it
    // depends only on who is served first.
    TestGiveChoices(store, *strong, {{half, CPodFloat(0.9)}, {quarter, CPodFloat(0.9)}});
    // Infeasible for both: left free for later.
    TestGiveChoices(store, *barred, {{half, CPodFloat(5), false}, {quarter, CPodFloat(5), false}});
    // The quarter starts at 0.25, reaches 0.75 with the first resource, still short of 1, and 1.25
    // with the second. Only the barred resource is then left for the half.
    allocation->Allocate();
    // Allocate reorders the requirement list itself: the quarter was added second and now stands
    // first. Code that relies on the order of creation must not read the list after this step.
    EXPECT_EQ(allocation->GetRequirements()[0], quarter);
    // The quarter takes the better resource and two halves cover it; the
    // half takes what is left.
    EXPECT_EQ(quarter->GetAssigned(), (ScenAllocationRequirement::ResourceList{strong, weak}));
    EXPECT_TRUE(half->GetAssigned().empty());
    EXPECT_EQ(allocation->GetFreeResources(), (ScenAllocation::ResourceList{barred}));
}

TEST_F(ScenAllocationTest, TiesGoInObjectIDOrder)
{
    // Needs of 2 and 4 with coverages of 1 and 2 differ in size but both give the fraction 0.5, so
    // only the ID can separate them when sorting by coverage.
    TestRequirement* first = Requirement(CPodFloat(2), CPodFloat(1));
    TestRequirement* second = Requirement(CPodFloat(4), CPodFloat(2));
    // Listed second-first: equal fractions (a half) are served by ID.
    allocation->SortRequirementsByNeed();
    // Sorting by need puts the larger first, 4 before 2. This start, opposite to ID order, keeps
    // the next check from passing on an order that was already right.
    ASSERT_EQ(allocation->GetRequirements()[0], second);
    allocation->SortRequirementsByCoverage();
    EXPECT_EQ(allocation->GetRequirements(), (ScenAllocation::RequirementList{first, second}));

    ScenAllocationResource* earlier = Free(world.tanks);
    ScenAllocationResource* later = Free(world.infantry);
    TestGiveChoices(store, *later, {{first, CPodFloat(0.5)}});
    TestGiveChoices(store, *earlier, {{first, CPodFloat(0.5)}});
    // Taking the resource out and adding it again moves it behind the later one. The equal scores
    // of 0.5 then leave the ID as the only reason for it to come first.
    allocation->RemoveFreeResource(earlier);
    allocation->AddFreeResource(earlier);
    allocation->SortFreeResourcesForRequirement(*first);
    EXPECT_EQ(allocation->GetFreeResources(), (ScenAllocation::ResourceList{earlier, later}));
}

TEST_F(ScenAllocationTest, TheParentOrderKeepsResourcesEqualInEveryKeyInTheirOrder)
{
    // No parents and no combat power: all keys equal.
    std::vector<ScenAllocationResource*> resources;
    for (ScenRealForce* force : {world.tanks, world.infantry, world.battery})
        resources.push_back(allocation->NewResource(force));
    // Added in reverse, so the list runs against the ID order. A sort that fell back on IDs would
    // turn it round; this one has to be stable.
    for (auto it = resources.rbegin(); it != resources.rend(); ++it)
        allocation->AddFreeResource(*it);
    // A copy, because the sort changes the allocation's own list.
    const ScenAllocation::ResourceList before = allocation->GetFreeResources();
    allocation->SortFreeResourcesByParent();
    EXPECT_EQ(allocation->GetFreeResources(), before);

    // A parent of a smaller unit (larger size class) goes first, then with a
    // parent before without.
    resources[0]->SetParentForce(world.division);
    resources[1]->SetParentForce(world.brigade1);
    allocation->SortFreeResourcesByParent();
    EXPECT_EQ(allocation->GetFreeResources(),
              (ScenAllocation::ResourceList{resources[1], resources[0], resources[2]}));
}

TEST_F(ScenAllocationTest, ALockedResourceNeverMoves)
{
    TestRequirement* from = Requirement(CPodFloat(1));
    TestRequirement* to = Requirement(CPodFloat(1));
    ScenAllocationResource* resource = Free(world.infantry);
    TestGiveChoices(store, *resource, {{from}, {to}});
    // Assigned before it is locked, since a locked resource could not be brought onto the list in
    // the first place.
    allocation->Assign(*resource, *from);
    resource->SetLocked(true);
    // The assignment above has already reported a move. Clearing it leaves the list to show only
    // what the three calls below do.
    allocation->moved.clear();

    // Each of the three moves is tried in turn and does nothing, without any error: the resource
    // stays with its requirement, is not freed and is not reported.
    allocation->Unassign(*resource, *from);
    allocation->Reassign(*resource, *from, *to, false);
    allocation->Assign(*resource, *to);
    EXPECT_EQ(from->GetAssigned(), (ScenAllocationRequirement::ResourceList{resource}));
    EXPECT_TRUE(to->GetAssigned().empty());
    EXPECT_EQ(allocation->GetFreeCount(), 0);
    EXPECT_TRUE(allocation->moved.empty());
}

TEST_F(ScenAllocationTest, TheMovesKeepEveryResourceOnOneListAndReportTheMovedOne)
{
    TestRequirement* from = Requirement(CPodFloat(1));
    TestRequirement* to = Requirement(CPodFloat(1));
    ScenAllocationResource* resource = Free(world.infantry);
    ScenAllocationResource* other = Free(world.tanks);
    TestGiveChoices(store, *resource, {{from}, {to}});
    allocation->AddReservedResource(resource);

    // Assigning takes the resource off the free list and also ends its reservation.
    allocation->Assign(*resource, *from);
    EXPECT_FALSE(allocation->IsReserved(*resource));
    EXPECT_EQ(allocation->GetFreeResources(), (ScenAllocation::ResourceList{other}));
    allocation->Reassign(*resource, *from, *to, false);
    EXPECT_TRUE(from->GetAssigned().empty());
    EXPECT_EQ(to->GetAssigned(), (ScenAllocationRequirement::ResourceList{resource}));
    // An unassigned resource goes to the end of the free list, behind the other one, and its
    // earlier reservation is not restored.
    allocation->Unassign(*resource, *to);
    EXPECT_TRUE(to->GetAssigned().empty());
    EXPECT_EQ(allocation->GetFreeResources(), (ScenAllocation::ResourceList{other, resource}));
    // One report for each of the three moves, all of the same resource. The other resource was
    // never touched and does not appear.
    EXPECT_EQ(allocation->moved, (std::vector<ScenAllocationResource*>{resource, resource, resource}));
}

TEST_F(ScenAllocationTest, ReassignAlreadyRemovedLeavesTheFirstListAlone)
{
    TestRequirement* from = Requirement(CPodFloat(1));
    TestRequirement* to = Requirement(CPodFloat(1));
    ScenAllocationResource* resource = Free(world.infantry);
    TestGiveChoices(store, *resource, {{from}, {to}});
    allocation->Assign(*resource, *from);
    // With the last argument true the removal from the first list is taken as done by the caller.
    // Nobody did it here, so the resource ends on both lists; a real caller must remove it
    // beforehand to keep it on one.
    allocation->Reassign(*resource, *from, *to, true);
    EXPECT_EQ(from->GetAssigned(), (ScenAllocationRequirement::ResourceList{resource}));
    EXPECT_EQ(to->GetAssigned(), (ScenAllocationRequirement::ResourceList{resource}));
}

// A task carries the three bridging criteria while an assigned force can
// reach it only over the second movement network.
TEST_F(ScenAllocationTest, ATaskGainsTheBridgingCriteriaWithAForceThatNeedsABridgeAndLosesThemWithTheLast)
{
    TestRequirement* task = Requirement(CPodFloat(1));
    TestRequirement* elsewhere = Requirement(CPodFloat(1));
    // An engineering record wanted nowhere yet: the last of its code changes.
    task->AddCriterion(AllocationCriterion{AllocationCriterion::kCodeEngineering, AllocationCriterion::kExcluded});
    // The second record of the same code. It is this one that turns into the wanted record of 15
    // below, while the excluded one before it stays as it is.
    task->AddCriterion(AllocationCriterion{AllocationCriterion::kCodeEngineering, AllocationCriterion::kRequired, 3});
    ScenAllocationResource* first = Free(world.infantry);
    ScenAllocationResource* second = Free(world.tanks);
    ScenAllocationResource* onFoot = Free(world.battery);
    // Feasible, not reachable over the normal network, but reachable over the second one: the
    // combination that calls for a bridge.
    const TestChoice needsBridge{task, CPodFloat(0), true, false, true};
    TestGiveChoices(store, *first, {needsBridge, {elsewhere}});
    TestGiveChoices(store, *second, {needsBridge, {elsewhere}});
    TestGiveChoices(store, *onFoot, {{task}, {elsewhere}});

    // A force without that combination comes first, to show that an assignment alone does not make
    // the task a bridging task.
    allocation->Assign(*onFoot, *task);
    EXPECT_FALSE(task->IsBridgingTask());
    allocation->moved.clear();
    allocation->Assign(*first, *task);
    ASSERT_TRUE(task->IsBridgingTask());
    const std::vector<AllocationCriterion> expected = {
        {AllocationCriterion::kCodeEngineering, AllocationCriterion::kExcluded, 0, 0, 1},
        {AllocationCriterion::kCodeEngineering, AllocationCriterion::kWanted, 15, 0, 1},
        {AllocationCriterion::kCodeBridgeBuilding, AllocationCriterion::kWanted, 15, 0, 1},
        {AllocationCriterion::kCodeBridges, AllocationCriterion::kWanted, 1, 0, 1},
    };
    EXPECT_EQ(task->GetCriteria(), expected);
    // The criteria changed: every free resource is looked at again.
    EXPECT_EQ(allocation->moved, (std::vector<ScenAllocationResource*>{second}));

    // A second force that needs a bridge adds no duplicate records.
    allocation->Assign(*second, *task);
    EXPECT_EQ(task->GetCriteria(), expected);
    // One such force is still assigned, so the criteria stay. They go only with the last, which
    // leaves below by Reassign: that move has to check the task it takes from as well.
    allocation->Unassign(*first, *task);
    EXPECT_TRUE(task->IsBridgingTask());
    allocation->Reassign(*second, *task, *elsewhere, false);
    EXPECT_FALSE(task->IsBridgingTask());
    // Only the excluded record is left. The changed engineering record is removed with the others
    // and does not return to its earlier required value of 3.
    EXPECT_EQ(task->GetCriteria(), (std::vector<AllocationCriterion>{expected[0]}));
}

TEST_F(ScenAllocationTest, ForcesOnTheNormalNetworkAndNonTaskKindsLeaveTheCriteriaAlone)
{
    TestRequirement* task = Requirement(CPodFloat(1));
    ScenAllocationResource* connected = Free(world.infantry);
    ScenAllocationResource* cutOff = Free(world.tanks);
    ScenAllocationResource* plain = Free(world.battery);
    // Reachable over both networks, so no bridge is needed.
    TestGiveChoices(store, *connected, {{task, CPodFloat(0), true, true, true}});
    // Reachable over neither network, so bridging would not help and the criteria stay away too.
    TestGiveChoices(store, *cutOff, {{task, CPodFloat(0), true, false, false}});
    // A suitability of the base kind says nothing of networks.
    ScenSuitability* base = store.Create<ScenSuitability>();
    base->SetRequirement(task);
    plain->AddSuitability(base);
    for (ScenAllocationResource* resource : {connected, cutOff, plain})
        allocation->Assign(*resource, *task);
    EXPECT_EQ(task->GetCriteriaCount(), 0);
}

TEST_F(ScenAllocationTest, LeftoversGoToTheirFeasibleFirstChoiceThenTheTasksFinish)
{
    // Need and coverage are both 1, so only the leftover step can still give this requirement a
    // resource.
    TestRequirement* covered = Requirement(CPodFloat(1), CPodFloat(1));
    ScenAllocationResource* wanting = Free(world.infantry);
    ScenAllocationResource* refused = Free(world.tanks);
    TestGiveChoices(store, *wanting, {{covered}});
    TestGiveChoices(store, *refused, {{covered, CPodFloat(0), false}});

    allocation->AssignLeftovers();
    EXPECT_EQ(covered->GetAssigned(), (ScenAllocationRequirement::ResourceList{wanting}));
    EXPECT_EQ(allocation->GetFreeResources(), (ScenAllocation::ResourceList{refused}));
    // With the task finish flag off, only the line mark is cleared.
    EXPECT_EQ(log, (std::vector<std::string>{"line unmarked"}));

    log.clear();
    allocation->SetTaskFinishFlag(true);
    // The refused resource is still free, which is enough for the finishing steps to run again,
    // although nothing is assigned this time.
    allocation->AssignLeftovers();
    EXPECT_EQ(log, (std::vector<std::string>{"bridging unmarked", "line unmarked"}));

    // Nothing free: the finishing steps are skipped too.
    allocation->RemoveFreeResource(refused);
    log.clear();
    allocation->AssignLeftovers();
    EXPECT_TRUE(log.empty());
}

TEST_F(ScenAllocationTest, RunCallsTheStepsInOrderAndAppliesOnlyWhenAsked)
{
    allocation->log = &log;
    Requirement(CPodFloat(0));
    // With nothing free there is no review and no leftover step, and false leaves out the apply
    // step.
    allocation->Run(false);
    // One requirement: one preference pass (no resource, so none at all).
    EXPECT_EQ(log, (std::vector<std::string>{"suitabilities", "pre-assign", "before allocate", "allocate", "finish",
                                             "complete"}));
    log.clear();
    // The resource has no choices, so it is never assigned. Its presence alone adds the review and
    // the clearing of the line mark to the log.
    Free(world.infantry);
    allocation->Run(true);
    EXPECT_EQ(log, (std::vector<std::string>{"suitabilities", "pre-assign", "review", "before allocate",
                                             "allocate", "line unmarked", "finish", "apply", "complete"}));
}

TEST_F(ScenAllocationTest, PreAllocationLocksTheGroupsFreeResourcesAndPassesOverOthers)
{
    TestRequirement* task = Requirement(CPodFloat(1));
    ScenAllocationResource* infantry = Free(world.infantry);
    ScenAllocationResource* tanks = Free(world.tanks);
    TestGiveChoices(store, *infantry, {{task}});
    TestGiveChoices(store, *tanks, {{task}});
    ScenForceGroup group;
    // Brigade1 with its two subordinates, so the group names three forces while only two of them
    // have a resource.
    group.SetRootForceAndSubordinates(world.brigade1);
    // The brigade has no resource at all.
    PreAllocateResources(group, *task, *allocation);
    EXPECT_EQ(task->GetAssigned(), (ScenAllocationRequirement::ResourceList{infantry, tanks}));
    // The lock is what keeps the later passes from moving these resources away from the task
    // again.
    EXPECT_TRUE(infantry->IsLocked());
    EXPECT_TRUE(tanks->IsLocked());
    EXPECT_EQ(allocation->GetPreAllocatedResources(), (ScenAllocation::ResourceList{infantry, tanks}));
    EXPECT_EQ(allocation->FindPreAllocatedResource(world.tanks), tanks);
    EXPECT_EQ(allocation->GetFreeCount(), 0);
}

TEST_F(ScenAllocationTest, DeleteRemovesEveryObjectOnceAndLeavesTheScenarioAsItWas)
{
    // Taken before the allocation is seeded, so that the count after the deletion can be compared
    // with it.
    const std::int32_t scenarioObjects = world.scenarioDatabase->CountObjectsOfKind(-1);
    ScenForceGroup group;
    group.SetRootForceAndSubordinates(world.division);
    allocation->SetResourceGroup(&group);
    allocation->Initialise(nullptr);
    TestRequirement* first = Requirement(CPodFloat(1));
    TestRequirement* second = Requirement(CPodFloat(1));
    // A copy, because the assignments below shorten the free list while its entries are still
    // being used.
    std::vector<ScenAllocationResource*> resources = allocation->GetFreeResources();
    for (ScenAllocationResource* resource : resources)
        TestGiveChoices(store, *resource, {{first}, {second}});
    allocation->Assign(*resources[0], *first);
    allocation->Assign(*resources[1], *second);
    // Resources are now assigned, free, or free and reserved at once. The deletion meets the last
    // kind on two lists and must still delete it only once.
    allocation->AddReservedResource(resources[2]);
    // One allocation, two requirements, six resources with two suitabilities.
    ASSERT_EQ(store.GetObjectCount(), 1 + 2 + 6 + 12);

    // The pointer keeps this resource alive after it has left the store, so that its state can
    // still be read below.
    const CPtr<ScenAllocationResource> watched(resources[3]);
    // The allocation itself leaves the store too, which is why the count falls to 0 and the
    // pointer is not used again in this test.
    allocation->Delete();
    EXPECT_EQ(store.GetObjectCount(), 0);
    EXPECT_EQ(world.scenarioDatabase->CountObjectsOfKind(-1), scenarioObjects);
    EXPECT_EQ(watched->GetObjectStore(), nullptr);
    EXPECT_TRUE(watched->GetSuitabilities().empty());
}

TEST_F(ScenAllocationTest, TheReservedPowerAndSortsOfReservedAndAssignedResources)
{
    TestRequirement* task = Requirement(CPodFloat(1));
    ScenAllocationResource* brigade = Free(world.brigade1);
    ScenAllocationResource* tanks = Free(world.tanks);
    ScenAllocationResource* infantry = Free(world.infantry);
    // Reserved in exactly the reverse of the expected order, so the sort has to move the resources
    // to pass.
    for (ScenAllocationResource* resource : {infantry, tanks, brigade})
        allocation->AddReservedResource(resource);
    EXPECT_EQ(allocation->GetReservedCombatPower(), world.brigade1->GetCombatPower() +
                                                        world.tanks->GetCombatPower() +
                                                        world.infantry->GetCombatPower());
    // HQ first, then the smaller unit (company before battalion).
    allocation->SortReservedResources();
    EXPECT_EQ(allocation->GetReservedResources(), (ScenAllocation::ResourceList{brigade, tanks, infantry}));

    TestGiveChoices(store, *brigade, {{task, CPodFloat(0.7)}});
    TestGiveChoices(store, *tanks, {{task, CPodFloat(0.2), false}});
    TestGiveChoices(store, *infantry, {{task, CPodFloat(0.4)}});
    // Assign does not ask about feasibility: the tanks go on the list although their only choice
    // is marked infeasible.
    for (ScenAllocationResource* resource : {infantry, tanks, brigade})
        allocation->Assign(*resource, *task);
    task->SortResourcesHQFirst();
    EXPECT_EQ(task->GetAssigned(), (ScenAllocationRequirement::ResourceList{brigade, infantry, tanks}));
    // The scores run downwards: 0.7 for the brigade, 0.4 for the infantry, and the infeasible
    // tanks with 0.2 last.
    task->SortResourcesByScore();
    EXPECT_EQ(task->GetAssigned(), (ScenAllocationRequirement::ResourceList{brigade, infantry, tanks}));
    // Company (size 6) before battalion and brigade; then feasible by score ascending.
    task->SortResourcesBySizeThenScore();
    EXPECT_EQ(task->GetAssigned().front(), tanks);
    // Being a superior in the force tree is not enough. The count goes by the parent force set on
    // each resource, and none is set yet.
    EXPECT_EQ(task->CountResourcesUnder(*brigade), 0);
    tanks->SetParentForce(world.brigade1);
    infantry->SetParentForce(world.brigade1);
    EXPECT_EQ(task->CountResourcesUnder(*brigade), 2);
    // Counts the resources that share the given one's parent, itself included: the tanks and the
    // infantry, both under brigade1.
    EXPECT_EQ(task->CountResourcesWithParent(*tanks), 2);
    // The brigade has no parent, and it is the only such resource left, so it counts just itself.
    EXPECT_EQ(task->CountResourcesWithParent(*brigade), 1);
    EXPECT_EQ(task->FindResource(world.infantry), infantry);
}
} // namespace
