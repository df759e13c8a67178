// The forces-to-tasks allocation's requirements: the tasks' shares of the
// priorities and of the battalion headquarters, their radius, their needs in
// combat power, and what becomes of the forces no task took.

#include "FTTTestWorld.h"

#include "forcegroups/ScenForceGroupValues.h"
#include "planning/EnsureOpPlan.h"
#include "planning/ScenMissionPlan.h"
#include "planning/ScenOpPlan.h"
#include "tasks/TaskEnumerations.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
class ScenForcesToTasksAllocationTest : public ::testing::Test
{
protected:
    ScenForcesToTasksAllocationTest()
    {
        brigadeHQ = world.Estab(kEstabRoleHQ, kEstabArmInfantry, kEstabSizeBrigade);
        battalionHQ = world.Estab(kEstabRoleHQ, kEstabArmInfantry, kEstabSizeBattalion);
        line = world.Estab(kEstabRoleLine, kEstabArmInfantry, kEstabSizeCompany);
        commander = world.Unit(brigadeHQ, "Brigade", {0, 0});
    }

    // An allocation of the commander's group over tasks of the priorities
    // (radius 0 unless given), with the battalion HQs under the commander.
    ScenForcesToTasksAllocation* Allocate(const std::vector<double>& priorities, std::int32_t battalions,
                                          std::int32_t radius = 0)
    {
        for (std::int32_t i = 0; i < battalions; ++i)
            world.Unit(battalionHQ, "Battalion", {100, 100}, commander);
        group.SetRootForceAndSubordinates(commander);
        auto* allocation = store.Create<ScenForcesToTasksAllocation>();
        allocation->SetResourceGroup(&group);
        for (double priority : priorities)
            allocation->AddTask(world.Task(TaskType::kDefend, {2000, 2000}, CPodFloat(priority), radius));
        allocation->Initialise(nullptr);
        return allocation;
    }

    static ScenFTTAllocationRequirement* Requirement(const ScenForcesToTasksAllocation& allocation, std::size_t i)
    {
        return dynamic_cast<ScenFTTAllocationRequirement*>(allocation.GetRequirements().at(i));
    }

    FTTTestWorld world;
    ScenAllocationStore store;
    ScenForceGroup group;
    EstabForce* brigadeHQ = nullptr;
    EstabForce* battalionHQ = nullptr;
    EstabForce* line = nullptr;
    ScenRealForce* commander = nullptr;
};

// The tasks share the battalion HQs by priority; a task whose priority is
// below both the mean per task and the priority per HQ asks for none.
TEST_F(ScenForcesToTasksAllocationTest, TasksShareTheBattalionHeadquartersByPriority)
{
    struct Case
    {
        const char* name;
        std::vector<double> priorities;
        std::int32_t battalions;
        std::vector<std::int32_t> counts;
        std::vector<std::int32_t> limits;
    };
    const Case cases[] = {
        {"3, 1, 1, 1 with 4 HQs", {3, 1, 1, 1}, 4, {2, 0, 0, 0}, {2, 0, 0, 0}},
        {"2, 2, 2 with 4 HQs", {2, 2, 2}, 4, {1, 1, 1}, {2, 2, 2}},
        {"1, 1 with 3 HQs", {1, 1}, 3, {1, 1}, {2, 2}},
        {"no battalion HQs", {3, 1}, 0, {0, 0}, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        group.Clear();
        world.BuildOrderOfBattle();
        commander = world.Unit(brigadeHQ, "Brigade", {0, 0});
        ScenForcesToTasksAllocation* allocation = Allocate(c.priorities, c.battalions);
        ASSERT_EQ(allocation->GetRequirementCount(), static_cast<std::int32_t>(c.priorities.size()));
        for (std::size_t i = 0; i < c.priorities.size(); ++i) {
            SCOPED_TRACE(i);
            const ScenFTTAllocationRequirement* requirement = Requirement(*allocation, i);
            EXPECT_EQ(requirement->GetHeadquartersCount(), c.counts[i]);
            EXPECT_EQ(requirement->GetHeadquartersLimit(), c.limits[i]);
            const AllocationCriterion* hq = requirement->FindCriterion(AllocationCriterion::kCodeHeadquarters);
            const AllocationCriterion* lines = requirement->FindCriterion(AllocationCriterion::kCodeLine);
            if (c.counts[i] == 0) {
                EXPECT_EQ(requirement->GetCriteriaCount(), 0);
                continue;
            }
            ASSERT_NE(hq, nullptr);
            EXPECT_EQ(*hq, (AllocationCriterion{AllocationCriterion::kCodeHeadquarters, 1, c.counts[i], c.limits[i], 1}));
            ASSERT_NE(lines, nullptr);
            EXPECT_EQ(*lines, (AllocationCriterion{AllocationCriterion::kCodeLine, 1, 0, 0, 1}));
        }
        allocation->Delete();
        EXPECT_EQ(store.GetObjectCount(), 0);
    }
}

TEST_F(ScenForcesToTasksAllocationTest, EachTaskNeedsItsShareOfPriorityAndClaimsItsRadiusOrFiveHundredMetres)
{
    ScenForcesToTasksAllocation* allocation = Allocate({3, 1}, 0);
    EXPECT_EQ(Requirement(*allocation, 0)->GetNeed(), CPodFloat(3) / CPodFloat(4));
    EXPECT_EQ(Requirement(*allocation, 1)->GetNeed(), CPodFloat(1) / CPodFloat(4));
    EXPECT_EQ(Requirement(*allocation, 0)->GetTaskRadius(), 500);
    EXPECT_EQ(Requirement(*allocation, 0)->GetTask(), allocation->GetTasks()[0]);
    EXPECT_EQ(Requirement(*allocation, 0)->GetLocation(), FPPoint<std::int32_t>(2000, 2000));
    // Without a side the ground counts as own and no enemy is known.
    EXPECT_EQ(Requirement(*allocation, 0)->GetControlClass(), 0);
    EXPECT_EQ(Requirement(*allocation, 0)->GetEnemyDistance(), 99999);

    ScenForcesToTasksAllocation* wide = Allocate({1}, 0, 300);
    EXPECT_EQ(Requirement(*wide, 0)->GetTaskRadius(), 300);
}

// Tasks that all have priority 0 would divide by zero: they share alike.
TEST_F(ScenForcesToTasksAllocationTest, TasksWithoutPriorityShareAlike)
{
    ScenForcesToTasksAllocation* allocation = Allocate({0, 0, 0, 0}, 2);
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(Requirement(*allocation, i)->GetNeed(), CPodFloat(1) / 4);
        EXPECT_EQ(Requirement(*allocation, i)->GetHeadquartersCount(), 0);
    }
}

TEST_F(ScenForcesToTasksAllocationTest, RequiredPowerIsTheNeedsShareOfTheGroupsPowerButNeverBelowOne)
{
    ScenForcesToTasksAllocation* allocation = Allocate({1, 1, 2}, 0);
    ScenForceGroupValues* values = group.GetValues(true);
    values->combatPower = CPodFloat(0.5);
    allocation->UpdateNeeds();
    EXPECT_EQ(Requirement(*allocation, 0)->GetRequiredPower(), CPodFloat(1));

    values->combatPower = CPodFloat(40);
    allocation->UpdateNeeds();
    EXPECT_EQ(Requirement(*allocation, 0)->GetRequiredPower(), CPodFloat(10));
    EXPECT_EQ(Requirement(*allocation, 2)->GetRequiredPower(), CPodFloat(20));
    // Nothing reserved: the needs stay as they were.
    allocation->UpdateNeedsAfterReservation();
    EXPECT_EQ(Requirement(*allocation, 2)->GetRequiredPower(), CPodFloat(20));
}

TEST_F(ScenForcesToTasksAllocationTest, LeftoversOfASecureMissionJoinTheMissionTasksGroup)
{
    ScenRealForce* company = world.Unit(line, "Company", {500, 500}, commander);
    ScenForcesToTasksAllocation* allocation = Allocate({1}, 0);
    ScenTask* mission = world.Task(TaskType::kSecure, {3000, 3000}, CPodFloat(1));
    auto* plan = world.Add<ScenMissionPlan>();
    plan->SetMissionTask(mission);
    ASSERT_EQ(allocation->GetFreeCount(), 2);
    allocation->DisposeLeftovers(world.scenario->GetCurrentTime(), commander, plan);
    EXPECT_TRUE(mission->GetForceGroup()->ContainsForce(company));
    EXPECT_TRUE(mission->GetForceGroup()->ContainsForce(commander));
    // The forces themselves stay where the allocation had them.
    EXPECT_EQ(allocation->GetFreeCount(), 2);
}

// Forces no mission of the whole command took stand where they are: each
// gets a standing Defend mission of the headquarters there, until the time
// given, which the headquarters hands down with its other missions.
TEST_F(ScenForcesToTasksAllocationTest, LeftoversOfTheWholeCommandDefendWhereTheyStandInMissionsOfTheirOwn)
{
    ScenRealForce* company = world.Unit(line, "Company", {500, 700}, commander);
    ScenForcesToTasksAllocation* allocation = Allocate({1}, 0);
    ScenOpPlan* opPlan = EnsureOpPlan(*commander);
    ASSERT_NE(opPlan, nullptr);
    const FPDateTime until = world.scenario->GetCurrentTime() + FPDuration::FromMinutes(300);
    ASSERT_EQ(allocation->GetFreeCount(), 2);
    allocation->DisposeLeftovers(until, commander, nullptr);

    ASSERT_EQ(opPlan->GetMissionPlans().size(), 2U) << "one standing mission for each force left over";
    for (ScenRealForce* left : {commander, company}) {
        SCOPED_TRACE(left->GetName());
        const ScenMissionPlan* standing = nullptr;
        for (const CPodIDPtr<ScenMissionPlan>& entry : opPlan->GetMissionPlans())
            if (entry.Get() != nullptr && entry.Get()->GetPlanSubject() == left)
                standing = entry.Get();
        ASSERT_NE(standing, nullptr);
        EXPECT_EQ(standing->GetStatus(), ScenMissionPlan::kStatusCurrent);
        const ScenTask* mission = standing->GetMissionTask();
        ASSERT_NE(mission, nullptr);
        EXPECT_EQ(mission->GetType(), TaskType::kDefend);
        EXPECT_EQ(mission->GetLocation(), left->GetLocation());
        EXPECT_EQ(mission->GetEndTime(), until);
        EXPECT_TRUE(standing->GetTotalForceGroup()->ContainsForce(left));
        ASSERT_NE(standing->GetObjectiveTask(), nullptr);
        EXPECT_EQ(standing->GetObjectiveTask()->GetType(), TaskType::kDefend);
    }
    // The company is not in the headquarters' own standing mission.
    for (const CPodIDPtr<ScenMissionPlan>& entry : opPlan->GetMissionPlans())
        if (entry.Get() != nullptr && entry.Get()->GetPlanSubject() == commander) {
            EXPECT_FALSE(entry.Get()->GetTotalForceGroup()->ContainsForce(company));
        }
    allocation->Delete();
}

// A headquarters without an operation plan has no staff to plan for its
// leftovers: they keep what they have.
TEST_F(ScenForcesToTasksAllocationTest, LeftoversOfAHeadquartersWithoutAPlanKeepWhatTheyHave)
{
    world.Unit(line, "Company", {500, 700}, commander);
    ScenForcesToTasksAllocation* allocation = Allocate({1}, 0);
    ASSERT_EQ(commander->GetOpPlan(), nullptr);
    allocation->DisposeLeftovers(world.scenario->GetCurrentTime(), commander, nullptr);
    EXPECT_EQ(commander->GetOpPlan(), nullptr);
    EXPECT_EQ(allocation->GetFreeCount(), 2);
    allocation->Delete();
}
} // namespace
