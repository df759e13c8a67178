// The attack-option record and the attack's three orderings; the criteria an
// attack puts on forces and whether an attack serves a Secure mission.

#include "forces/StaffTestWorld.h"

#include "allocation/AllocationCriterion.h"
#include "foundation/GridLoc.h"
#include "intel/ScenSideIntel.h"
#include "plandoctrine/AttackOption.h"
#include "plandoctrine/AttackOptionLess.h"
#include "plandoctrine/PlanAttack.h"
#include "plandoctrine/SoakOffCellLess.h"
#include "plandoctrine/TaskStrengthLess.h"
#include "planning/ScenMissionPlan.h"
#include "tasks/ScenTask.h"
#include "tasks/TaskEnumerations.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace
{
using Point = FPPoint<std::int32_t>;

// Sets just the three members that the ordering and the viable count are tested on; the rest stay
// as constructed.
AttackOption MakeOption(std::int32_t index, bool rejected, double score)
{
    AttackOption option;
    option.SetIndex(index);
    option.SetRejected(rejected);
    option.SetScore(CPodFloat(score));
    return option;
}

// Takes the options by value, so sorting leaves the caller's table row as it was. The indexes are
// unique within a row, so the returned list identifies the whole order.
std::vector<std::int32_t> SortedIndexes(std::vector<AttackOption> options)
{
    std::sort(options.begin(), options.end(), AttackOptionLess());
    std::vector<std::int32_t> indexes;
    for (const AttackOption& option : options)
        indexes.push_back(option.GetIndex());
    return indexes;
}

// Rows with equal or ignored scores are listed out of index order, because std::sort promises
// nothing about the order of equal elements and the index has to settle it. In the last row,
// option 1 with score 0.1 comes first as the one viable option; options 0 and 2 follow by index.
TEST(AttackOptionTest, OptionsSortViableFirstByScoreThenIndexAndRejectedOnesByIndex)
{
    const struct
    {
        const char* name;
        std::vector<AttackOption> options;
        std::vector<std::int32_t> order;
    } cases[] = {
        {"all rejected, scores ignored",
         {MakeOption(2, true, 0.9), MakeOption(0, true, 0.1), MakeOption(1, true, 0.5)},
         {0, 1, 2}},
        {"equal scores keep their index order",
         {MakeOption(2, false, 0.5), MakeOption(1, false, 0.5), MakeOption(0, false, 0.5)},
         {0, 1, 2}},
        {"the higher score first",
         {MakeOption(0, false, 0.2), MakeOption(1, false, 0.7), MakeOption(2, false, 0.4)},
         {1, 2, 0}},
        {"a viable option before a rejected one of higher score",
         {MakeOption(0, true, 0.9), MakeOption(1, false, 0.1), MakeOption(2, true, 0.8)},
         {1, 0, 2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SortedIndexes(c.options), c.order);
    }
}

// Copy construction and assignment are tried apart, since a class can define them separately. In
// each, the second object is emptied and the source must still hold what it had.
TEST(AttackOptionTest, ACopyIsIndependentOfItsSourceAndResetRestoresEveryMember)
{
    StaffTestWorld world;
    AttackOption source;
    source.AddTask(world.Add<ScenTask>());
    source.AddTask(world.Add<ScenTask>());
    source.GetRoute().GetPoints().push_back({100, 100});

    // Clears both the copy's tasks and its route: sharing either one with the source would bring
    // the source's two tasks or its one point down to zero.
    AttackOption copy(source);
    copy.ClearTasks();
    copy.GetRoute().GetPoints().clear();
    EXPECT_EQ(source.GetTaskCount(), 2);
    EXPECT_EQ(source.GetRoute().GetPointCount(), 1);

    AttackOption assigned;
    assigned = source;
    EXPECT_EQ(assigned.GetTaskCount(), 2);
    assigned.ClearTasks();
    EXPECT_EQ(source.GetTaskCount(), 2);

    // The source still holds its two tasks and its route point here. The other members checked
    // below are moved off their reset values first, so that the expectations cannot pass on a
    // Reset that leaves a member out.
    source.SetStartTime(FPDateTime(1000));
    source.SetFormingUpPoint({5, 5});
    source.SetRouteType(RouteType::kSafest);
    source.SetRejected(true);
    source.SetAssaultTime(FPDateTime(2000));
    source.Reset();
    EXPECT_EQ(source.GetTaskCount(), 0);
    EXPECT_FALSE(source.GetRoute().HasRoute());
    EXPECT_EQ(source.GetStartTime(), FPZeroDateTime);
    EXPECT_EQ(source.GetFormingUpPoint(), FPNullPoint);
    EXPECT_EQ(source.GetRouteType(), RouteType::kAvoidance);
    EXPECT_FALSE(source.IsRejected());
    EXPECT_FALSE(source.GetAssaultTime().IsSet());
}

// The start and the three durations add up in minutes: 1000 + 20 + 45 + 30 = 1095.
TEST(AttackOptionTest, TheReadyTimeAddsOrdersApproachAndReorganisationToTheStart)
{
    AttackOption option;
    option.SetStartTime(FPDateTime(1000));
    option.SetOrdersDuration(FPDuration::FromMinutes(20));
    option.SetApproachDuration(FPDuration::FromMinutes(45));
    option.SetReorgDuration(FPDuration::FromMinutes(30));
    EXPECT_EQ(option.GetReadyTime(), FPDateTime(1095));

    // Every score is zero here, so the count of two rests on the rejected flag alone: a zero score
    // does not make an option unviable.
    std::vector<AttackOption> options = {MakeOption(0, true, 0), MakeOption(1, false, 0), MakeOption(2, false, 0)};
    EXPECT_EQ(CountViableOptions(options), 2);
}

// Each of the two layers is set at one point and weakSouth has neither, so every sort has one
// clear leader and a tie between the other two points that the coordinates must settle.
TEST(AttackOptionTest, SoakOffCellsGoByTheLayerOfTheModeThenXThenY)
{
    StaffTestWorld world;
    ScenSideIntel& intel = world.side->GetSideIntel();
    intel.Resize(20, 20);
    const Point strong(1000, 1000);
    const Point weakWest(200, 3000);
    const Point weakSouth(200, 4000);
    intel.SetLayerValue(7, GridLoc(strong), 50);
    intel.SetLayerValue(8, GridLoc(weakWest), 60);

    // Starts in the reverse of the order expected for mode 0. There strong leads with 50 in layer
    // 7; the other two share x 200, so y 3000 goes before y 4000.
    std::vector<Point> cells = {weakSouth, weakWest, strong};
    std::sort(cells.begin(), cells.end(), SoakOffCellLess{world.side, 0});
    EXPECT_EQ(cells, (std::vector<Point>{strong, weakWest, weakSouth})) << "layer 7 for mode 0";

    // Now weakWest leads with 60 in layer 8. Between the other two, x 200 goes before x 1000
    // although strong has the smaller y, which shows that x is compared before y.
    std::sort(cells.begin(), cells.end(), SoakOffCellLess{world.side, 1});
    EXPECT_EQ(cells, (std::vector<Point>{weakWest, weakSouth, strong}))
        << "layer 8 for mode 1; the two without it by x";
}

// The four tasks get force groups without any force, so their strengths tie and the order rests on
// the tie-break. An order by memory address could differ from one machine to the next; one by
// object ID does not.
TEST(AttackOptionTest, TasksOfEqualStrengthGoByObjectIdSoEveryMachineAgrees)
{
    StaffTestWorld world;
    std::vector<CPtr<ScenTask>> tasks;
    for (int i = 0; i < 4; ++i) {
        auto* task = world.Add<ScenTask>();
        task->SetForceGroup(world.Add<ScenForceGroup>());
        tasks.emplace_back(task);
    }
    // The tasks were made in the order 0 to 3 and are handed over as 2, 0, 3, 1; the sort has to
    // bring back the order in which they were made.
    std::vector<CPtr<ScenTask>> shuffled = {tasks[2], tasks[0], tasks[3], tasks[1]};
    std::sort(shuffled.begin(), shuffled.end(), TaskStrengthLess());
    for (std::size_t i = 0; i < tasks.size(); ++i)
        EXPECT_EQ(shuffled[i].Get(), tasks[i].Get());
}

TEST(AttackOptionTest, AnAttackSwitchesOnCriteriaItFindsAndAppendsTheRest)
{
    std::vector<AllocationCriterion> criteria = {
        {AllocationCriterion::kCodeBombard, AllocationCriterion::kExcluded, 2, 5, 1},
        {AllocationCriterion::kCodeArtillery, AllocationCriterion::kExcluded, 0, 0, 1},
    };
    // Starts with one code that the attack names and one that it does not. The first is changed in
    // place and five more are appended, hence 2 + 5 = 7 entries.
    PlanAttack::GetInstance()->AddAllocationCriteria(criteria, 0);

    ASSERT_EQ(criteria.size(), 7U);
    EXPECT_EQ(criteria[0], (AllocationCriterion{AllocationCriterion::kCodeBombard, 1, 2, 5, 1}))
        << "switched on, bounds and flag kept";
    EXPECT_EQ(criteria[1].value, AllocationCriterion::kExcluded) << "a code the attack does not name is left alone";
    // Guards against a second entry for the same code being appended beside the one that was
    // switched on.
    EXPECT_EQ(std::count_if(criteria.begin(), criteria.end(),
                            [](const AllocationCriterion& c) { return c.code == AllocationCriterion::kCodeBombard; }),
              1);
    // The comparison covers the order of the new entries as well as their fields. The indirect
    // fire entry is the one whose last field is 0 instead of 1.
    const std::vector<AllocationCriterion> appended(criteria.begin() + 2, criteria.end());
    EXPECT_EQ(appended, (std::vector<AllocationCriterion>{
                            {AllocationCriterion::kCodeAssault, 1, 0, 0, 1},
                            {AllocationCriterion::kCodeLine, 1, 0, 0, 1},
                            {AllocationCriterion::kCodeFire, 1, 0, 0, 1},
                            {AllocationCriterion::kCodeDirectFire, 1, 0, 0, 1},
                            {AllocationCriterion::kCodeIndirectFire, 1, 0, 0, 0},
                        }));
}

// The answer depends on a chain: the attack plan's boss task, that task's type, the plan it
// belongs to, that plan's list of tasks and its objective's type. The test completes the chain
// step by step, then breaks one link at a time.
TEST(AttackOptionTest, AnAttackIsPartOfASecureMissionOnlyThroughAListedBossAttack)
{
    StaffTestWorld world;
    auto* secure = world.Add<ScenMissionPlan>();
    auto* objective = world.Add<ScenTask>();
    objective->SetType(TaskType::kSecure);
    secure->SetObjectiveTask(objective);
    auto* boss = world.Add<ScenTask>();
    boss->SetType(TaskType::kAttack);
    boss->SetMissionPlan(secure);
    auto* attack = world.Add<ScenMissionPlan>();

    EXPECT_FALSE(PlanAttack::IsPartOfSecureMission(*attack)) << "no boss task";
    attack->SetBossTask(boss);
    EXPECT_FALSE(PlanAttack::IsPartOfSecureMission(*attack)) << "the boss task is not listed";
    secure->AddFirstExtraTask(boss);
    EXPECT_TRUE(PlanAttack::IsPartOfSecureMission(*attack));
    objective->SetType(TaskType::kDefend);
    EXPECT_FALSE(PlanAttack::IsPartOfSecureMission(*attack)) << "the boss's plan is no Secure";
    // Puts the objective back to Secure, so that the next refusal can come only from the boss
    // task's changed type.
    objective->SetType(TaskType::kSecure);
    boss->SetType(TaskType::kMove);
    EXPECT_FALSE(PlanAttack::IsPartOfSecureMission(*attack)) << "the boss task is no attack";
}
} // namespace
