// How far from its objective an attack forms up, how its candidate options
// are scored (and how many random numbers that takes), and how the attack's
// forces are shared among its tasks.

#include "forces/StaffTestWorld.h"

#include "allocation/AllocationCriterion.h"
#include "allocation/GetFormationFrontageDepth.h"
#include "allocation/ScenAllocationStore.h"
#include "allocation/ScenFTTAllocationRequirement.h"
#include "allocation/ScenForcesToTasksAllocation.h"
#include "forcegroups/ScenForceGroup.h"
#include "forcegroups/ScenForceGroupValues.h"
#include "forces/ScenRealForce.h"
#include "foundation/GridLoc.h"
#include "foundation/Random.h"
#include "intel/ScenSideIntel.h"
#include "plandoctrine/AttackOption.h"
#include "plandoctrine/PlanAttack.h"
#include "planning/ScenMissionPlan.h"
#include "scenario/ScenCommander.h"
#include "tasks/ScenTask.h"
#include "tasks/TaskEnumerations.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace
{
using Point = FPPoint<std::int32_t>;

// One point serves as the mission's location, as the place where enemy strength is entered in the
// side's intel and as the location of the allocation requirements, so these all refer to the same
// objective.
constexpr Point kObjective(4000, 4000);
// The plan task type that marks a task as the reserve in the allocation tests. It must stay equal
// to the role PlanAttack gives its reserve, or the moving tasks below would be handled as ordinary
// moves.
constexpr std::int32_t kReserveRole = 5;

class PlanAttackScoringTest : public ::testing::Test
{
protected:
    // Builds the smallest plan that standoff, scoring and allocation can work on: one line company
    // that heads both the mission's group and the plan's total group. Tests then change single
    // values, so a default altered here shifts the expected numbers of several of them.
    PlanAttackScoringTest()
    {
        world.scenario->SetEndTime(world.scenario->GetCurrentTime() + FPDuration::FromMinutes(1440));
        // The intel grid gets its size before a test writes an enemy value at the objective's
        // cell.
        world.side->GetSideIntel().Resize(100, 100);
        hq = world.Unit(kEstabSizeCompany, kEstabRoleLine);
        hq->SetLocation({1000, 1000});
        hq->GetCommander()->SetAggression(CPodFloat(0.5));
        plan = world.Add<ScenMissionPlan>();
        mission = world.Add<ScenTask>();
        mission->SetForceGroup(world.Add<ScenForceGroup>());
        mission->GetForceGroup()->SetRootForce(hq);
        mission->SetForce(hq);
        mission->SetType(TaskType::kAttack);
        mission->SetLocation(kObjective);
        mission->SetMoveRate(1);
        mission->SetMissionPlan(plan);
        plan->SetMissionTask(mission);
        // The same task is both mission and objective, so a test that changes the mission's move
        // rate changes the objective's as well.
        plan->SetObjectiveTask(mission);
        auto* total = world.Add<ScenForceGroup>();
        total->SetRootForce(hq);
        plan->SetTotalForceGroup(total);
    }

    // Sets just the values the scoring tests vary. The score is left at its default, which lets a
    // test see that a rejected option was never given one.
    static AttackOption Option(std::int32_t index, bool rejected, std::int32_t threat, std::uint32_t minutes)
    {
        AttackOption option;
        option.SetIndex(index);
        option.SetRejected(rejected);
        option.SetTotalThreat(threat);
        option.SetTotalDuration(FPDuration::FromMinutes(minutes));
        return option;
    }

    StaffTestWorld world;
    ScenRealForce* hq = nullptr;
    ScenMissionPlan* plan = nullptr;
    ScenTask* mission = nullptr;
};

// ----- Standoff -----

TEST_F(PlanAttackScoringTest, AStandoffIsNeverBelowTheFloorPlusHalfTheOwnDepthPlusTheMargin)
{
    ScenForceGroupValues values;
    values.personnel = 150;
    std::int32_t frontage = 0;
    std::int32_t depth = 0;
    // The depth is worked out for 100 where the group has 150 men: two thirds of the personnel.
    // The armoured test keeps the same ratio, 40 for 60 men.
    GetFormationFrontageDepth(frontage, depth, 8, 100, false);
    // The floor has three parts: 300 as the least radius allowed for the enemy, half the group's
    // own depth, and a margin of 500 for a group without armour. The halving is in whole numbers,
    // so a depth of 75 would add 37.
    const std::int32_t floor = 300 + depth / 2 + 500;
    EXPECT_EQ(PlanAttack::GetAssaultStandoff(*hq, kObjective, values), floor) << "no enemy known";

    // A large enemy known around the objective pushes the point out.
    world.side->GetSideIntel().SetLayerValue(15, GridLoc(kObjective), 5000);
    std::int32_t enemyFrontage = 0;
    std::int32_t enemyDepth = 0;
    GetFormationFrontageDepth(enemyFrontage, enemyDepth, 8, 5000, true);
    // A quarter of the sum is the mean of half the frontage and half the depth. An enemy 400 wide
    // and 200 deep would count as a radius of 150, which lies between 200 and 100.
    const std::int32_t enemyRadius = (enemyFrontage + enemyDepth) / 4;
    // The enemy's radius replaces the 300 when it is larger; it is not added to it. A radius of
    // 250 would therefore leave the standoff at the floor.
    EXPECT_EQ(PlanAttack::GetAssaultStandoff(*hq, kObjective, values),
              std::max(300, enemyRadius) + depth / 2 + 500);
    EXPECT_GE(PlanAttack::GetAssaultStandoff(*hq, kObjective, values), floor);
}

TEST_F(PlanAttackScoringTest, ArmouredGroupsStandFartherOffTheFasterTheyAre)
{
    ScenForceGroupValues values;
    values.personnel = 60;
    values.afvCount = 10;
    // The larger margins below belong to this composition class. If 10 vehicles with 60 men were
    // classed otherwise, the test stops here and not at a puzzling distance.
    ASSERT_EQ(values.GetCompositionClass(), 1);
    std::int32_t frontage = 0;
    std::int32_t depth = 0;
    GetFormationFrontageDepth(frontage, depth, 8, 40, false);
    values.minSpeed[0] = CPodFloat(6);
    // No enemy is known, so the 300 stays and only the margin differs from the test above: 750 at
    // a speed of 6 and 1000 at 20, where an unarmoured group has 500.
    EXPECT_EQ(PlanAttack::GetAssaultStandoff(*hq, kObjective, values), 300 + depth / 2 + 750);
    values.minSpeed[0] = CPodFloat(20);
    EXPECT_EQ(PlanAttack::GetAssaultStandoff(*hq, kObjective, values), 300 + depth / 2 + 1000);
}

TEST_F(PlanAttackScoringTest, TheScoringUnitCountIsVehiclesForArmourAndMenOtherwiseAtLeastOne)
{
    // With 12 vehicles and 60 men the men are ignored, not added. The last row matters because
    // threat is weighed per unit of this count: an empty group counts as one, so there is never a
    // division by zero.
    const struct
    {
        std::int32_t personnel;
        std::int32_t afvs;
        std::int32_t count;
    } cases[] = {{120, 0, 120}, {60, 12, 12}, {0, 0, 1}};
    for (const auto& c : cases) {
        ScenForceGroupValues values;
        values.personnel = c.personnel;
        values.afvCount = c.afvs;
        EXPECT_EQ(PlanAttack::GetScoringUnitCount(values), c.count) << c.personnel << " men, " << c.afvs;
    }
}

// ----- Scoring -----

TEST_F(PlanAttackScoringTest, EveryViableOptionDrawsFiveNumbersAndARejectedOneNone)
{
    ScenForceGroupValues values;
    values.personnel = 100;
    // The expected draws are five for each viable option: two of three make 10, three make 15. The
    // generator is one shared sequence, so a single extra draw, for instance for a rejected
    // option, would shift every random result that follows it.
    const struct
    {
        const char* name;
        std::vector<AttackOption> options;
        std::uint64_t draws;
    } cases[] = {
        {"two viable, one rejected", {Option(0, false, 0, 60), Option(1, true, 0, 60), Option(2, false, 0, 90)}, 10},
        {"three viable", {Option(0, false, 0, 60), Option(1, false, 0, 70), Option(2, false, 0, 90)}, 15},
        {"all rejected", {Option(0, true, 0, 60), Option(1, true, 0, 60)}, 0},
    };
    // Taken by value because scoring writes into the options, while the table of cases is const.
    for (auto c : cases) {
        SCOPED_TRACE(c.name);
        // The counter runs on from case to case, so only its growth across the call says anything.
        const std::uint64_t before = GetRandomDrawCount();
        PlanAttack::ScoreAttackOptions(*plan, c.options, values);
        EXPECT_EQ(GetRandomDrawCount() - before, c.draws);
        for (const AttackOption& option : c.options) {
            if (option.IsRejected()) {
                EXPECT_EQ(option.GetScore(), CPodFloat()) << "a rejected option keeps no score";
            }
        }
    }
}

// The five draws in their order: the chance of the option, the commander's
// dash, then the noise on risk, time and chance.
TEST_F(PlanAttackScoringTest, TheDrawsWeighChanceDashAndNoiseInThatOrder)
{
    ScenForceGroupValues values;
    values.personnel = 100;
    hq->GetCommander()->SetAggression(CPodFloat(0.5));
    hq->GetCommander()->SetJudgement(CPodFloat(0.5));
    std::vector<AttackOption> options = {Option(0, false, 0, 60), Option(1, false, 100, 120)};

    // The generator is seeded, read ten times and seeded again with the same number, so the
    // scoring sees exactly the recorded values: 0 to 4 go to option 0 and 5 to 9 to option 1.
    SeedRandom(7);
    std::vector<double> draws;
    for (int i = 0; i < 10; ++i)
        draws.push_back(Random().ToDouble());
    SeedRandom(7);
    PlanAttack::ScoreAttackOptions(*plan, options, values);

    // Option 0 has no threat and the shortest time; option 1 a threat of one
    // per man (risk factor 0.1) and the longest (time factor 0.5).
    const auto expected = [](const double* r, bool first, double riskFactor, double timeFactor) {
        // Recomputes a score by hand from one option's five draws. The weights are 0.4 for risk,
        // 0.2 for time and 0.4 for chance, and a factor of 1 is the best an option can get here:
        // no threat, or the shortest duration.
        double risk = 0.4 * riskFactor;
        double time = 0.2 * timeFactor;
        // The two options share the range from 0 to 1 between them, the first taking the lower
        // half and the second the upper. A draw of 0.6 gives 0.3 for the first and 0.8 for the
        // second, before the weight of 0.4.
        double chance = 0.4 * (first ? 0.5 * r[0] : 0.5 + 0.5 * r[0]);
        // The dash moves 0.1 from risk to chance after the weights are applied. For option 1 the
        // risk part is only 0.4 * 0.1 = 0.04, so it falls to -0.06; it is not held at zero.
        if (r[1] < 0.5) {
            risk -= 0.1;
            chance += 0.1;
        }
        // Each part has its own noise draw, applied after the dash, so a part is scaled with the
        // 0.1 already moved in or out of it.
        const auto noise = [](double d) { return d < 0.5 ? 0.75 : 1.25; };
        return risk * noise(r[2]) + time * noise(r[3]) + chance * noise(r[4]);
    };
    EXPECT_NEAR(options[0].GetScore().ToDouble(), expected(&draws[0], true, 1.0, 1.0), 0.01);
    // The second option starts at the sixth draw. Its time factor is the shortest duration over
    // its own, 60 / 120 = 0.5.
    EXPECT_NEAR(options[1].GetScore().ToDouble(), expected(&draws[5], false, 0.1, 0.5), 0.01);
}

TEST_F(PlanAttackScoringTest, ATimedOrHastyAttackWeighsTimeMoreThanRisk)
{
    ScenForceGroupValues values;
    values.personnel = 100;
    // Seed 0 draws only zeros: no chance for option 0, the dash taken, the
    // noise at 1 - (1 - 0.5) / 2 = 0.75.
    const auto score = [&](std::int32_t moveRate) {
        mission->SetMoveRate(moveRate);
        // Built anew for each call, as scoring changes the options in place. Option 0 has no
        // threat and the shortest time, so both its factors are 1 and the weights can be read
        // straight from its score.
        std::vector<AttackOption> options = {Option(0, false, 0, 60), Option(1, false, 0, 120)};
        SeedRandom(0);
        PlanAttack::ScoreAttackOptions(*plan, options, values);
        return options[0].GetScore().ToDouble();
    };
    // With the chance drawn as zero, only the dash's 0.1 is left of that part, and its weight
    // cannot show. The sums are 0.6 * 0.75 = 0.45 at move rate 1 and 0.8 * 0.75 = 0.6 at move rate
    // 0, where risk weighs 0.3 and time 0.5.
    EXPECT_NEAR(score(1), (0.4 - 0.1) * 0.75 + 0.2 * 0.75 + 0.1 * 0.75, 0.01);
    EXPECT_NEAR(score(0), (0.3 - 0.1) * 0.75 + 0.5 * 0.75 + 0.1 * 0.75, 0.01);
}

// ----- Sharing the forces -----

TEST_F(PlanAttackScoringTest, AnAggressiveBossOrAThinGroupKeepsNoReserveCount)
{
    auto* boss = world.Add<ScenTask>();
    // Two rules meet here. A boss task that attacks or probes with an aggro of 0.85 or more rules
    // the count out, even when it is to be kept; a defending boss does not, even at 0.95.
    // Otherwise three line units are enough, and fewer pass only with the keep flag set.
    const struct
    {
        const char* name;
        std::int32_t bossType;
        double bossAggro;
        std::int32_t lineUnits;
        bool keep;
        bool counted;
    } cases[] = {
        {"no boss attack, enough line units", TaskType::kDefend, 0.95, 4, false, true},
        {"boss attack at the top band", TaskType::kAttack, 0.85, 6, true, false},
        {"boss probe at the top band", TaskType::kProbe, 0.9, 6, true, false},
        {"boss attack just below", TaskType::kAttack, 0.84, 6, true, true},
        {"two line units", TaskType::kDefend, 0.5, 2, false, false},
        {"two line units, count kept", TaskType::kDefend, 0.5, 2, true, true},
        {"three line units", TaskType::kDefend, 0.5, 3, false, true},
    };
    plan->SetBossTask(boss);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        boss->SetType(c.bossType);
        boss->SetAggro(CPodFloat(c.bossAggro));
        EXPECT_EQ(PlanAttack::IsReserveCounted(*plan, c.lineUnits, c.keep), c.counted);
    }
}

class PlanAttackRequirementTest : public PlanAttackScoringTest
{
protected:
    // Makes a requirement for a new task of the given type and role. The share becomes its need,
    // which SetAttackRequirement multiplies by the strength it is handed to get the required
    // power.
    ScenFTTAllocationRequirement& Requirement(std::int32_t type, std::int32_t role, double share)
    {
        auto* task = world.Add<ScenTask>();
        task->SetType(type);
        task->SetPlanTaskType(role);
        task->SetLocation(kObjective);
        auto* requirement = store.Create<ScenFTTAllocationRequirement>();
        requirement->SetTask(task);
        requirement->SetNeed(CPodFloat(share));
        requirement->SetLocation(kObjective);
        return *requirement;
    }

    // Gives -1 when the requirement has no criterion of that code, which keeps "nothing asked"
    // apart from "excluded"; the tests depend on that difference.
    static std::int32_t Value(const ScenFTTAllocationRequirement& requirement, std::int32_t code)
    {
        const AllocationCriterion* criterion = requirement.FindCriterion(code);
        return criterion != nullptr ? criterion->value : -1;
    }

    ScenAllocationStore store;
};

TEST_F(PlanAttackRequirementTest, FireSupportRequiresBombardingForcesAndDropsAWantedLineCriterion)
{
    for (const std::int32_t lineValue : {AllocationCriterion::kWanted, AllocationCriterion::kRequired}) {
        SCOPED_TRACE(lineValue);
        ScenFTTAllocationRequirement& requirement = Requirement(TaskType::kBombard, 0, 0.25);
        // Put in before the call, to show what happens to a criterion that is already there: a
        // wanted one is removed, a required one survives.
        requirement.AddCriterion({AllocationCriterion::kCodeLine, lineValue, 0, 0, 1});
        // The flags are, in order, whether the reserve is counted, whether the head is a support
        // unit and whether the reserve is in support; the strength comes last. Here 0.25 of 10
        // gives the 2.5 checked below.
        PlanAttack::SetAttackRequirement(requirement, true, false, false, CPodFloat(10));
        EXPECT_EQ(Value(requirement, AllocationCriterion::kCodeBombard), AllocationCriterion::kRequired);
        EXPECT_EQ(Value(requirement, AllocationCriterion::kCodeLine),
                  lineValue == AllocationCriterion::kWanted ? -1 : AllocationCriterion::kRequired);
        EXPECT_EQ(requirement.GetRequiredPower(), CPodFloat(2.5));
    }
}

TEST_F(PlanAttackRequirementTest, TheReserveKeepsItsLineCountAndCommanderByTheGroupAndTheHead)
{
    // The two results depend on different flags. The line criterion follows the count alone: not
    // counted means excluded. The commander is excluded unless the head is a support unit or the
    // reserve is in support; either one makes him wanted.
    const struct
    {
        const char* name;
        bool counted;
        bool supportHead;
        bool inSupport;
        std::int32_t line;
        std::int32_t commander;
    } cases[] = {
        {"counted, line head", true, false, false, -1, AllocationCriterion::kExcluded},
        {"not counted", false, false, false, AllocationCriterion::kExcluded, AllocationCriterion::kExcluded},
        {"support head", true, true, false, -1, AllocationCriterion::kWanted},
        {"reserve in support", false, false, true, AllocationCriterion::kExcluded, AllocationCriterion::kWanted},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A reserve that moves: its doctrine asks nothing of line units.
        ScenFTTAllocationRequirement& requirement = Requirement(TaskType::kMove, kReserveRole, 0.3);
        PlanAttack::SetAttackRequirement(requirement, c.counted, c.supportHead, c.inSupport, CPodFloat(10));
        EXPECT_EQ(Value(requirement, AllocationCriterion::kCodeLine), c.line);
        EXPECT_EQ(Value(requirement, AllocationCriterion::kCodeCommander), c.commander);
    }
}

TEST_F(PlanAttackRequirementTest, AnAssaultWantsLineAndLineSupportButNoHeadquarters)
{
    ScenFTTAllocationRequirement& assault = Requirement(TaskType::kAssault, 3, 0.5);
    // The support-head flag works the other way round here: it makes the reserve want the
    // commander and the assault exclude him, so that he ends up in one place.
    PlanAttack::SetAttackRequirement(assault, false, true, false, CPodFloat(10));
    EXPECT_EQ(Value(assault, AllocationCriterion::kCodeLine), AllocationCriterion::kWanted);
    EXPECT_EQ(Value(assault, AllocationCriterion::kCodeLineSupport), AllocationCriterion::kWanted);
    EXPECT_EQ(Value(assault, AllocationCriterion::kCodeHeadquarters), AllocationCriterion::kExcluded);
    EXPECT_EQ(Value(assault, AllocationCriterion::kCodeCommander), AllocationCriterion::kExcluded)
        << "a support head stays out of the assault";
    EXPECT_EQ(assault.GetRequiredPower(), CPodFloat(5));

    // This differs from the assault in its type and in having no support head, so neither the
    // headquarters nor the commander criterion is set at all.
    ScenFTTAllocationRequirement& attack = Requirement(TaskType::kAttack, 8, 0.5);
    PlanAttack::SetAttackRequirement(attack, false, false, false, CPodFloat(10));
    EXPECT_EQ(Value(attack, AllocationCriterion::kCodeHeadquarters), -1) << "only an assault refuses HQs";
    EXPECT_EQ(Value(attack, AllocationCriterion::kCodeCommander), -1);
}

TEST_F(PlanAttackRequirementTest, ANeededAmountIsNeverBelowOne)
{
    // The amount is share times strength, raised to one when it falls short: 0.5 * 1 = 0.5 becomes
    // 1 and 0 * 50 = 0 becomes 1, while 0.25 * 40 = 10 stays as it is.
    const struct
    {
        double share;
        double strength;
        double needed;
    } cases[] = {{0.5, 1.0, 1.0}, {0.0, 50.0, 1.0}, {0.25, 40.0, 10.0}};
    for (const auto& c : cases) {
        ScenFTTAllocationRequirement& requirement = Requirement(TaskType::kMove, 0, c.share);
        PlanAttack::SetAttackRequirement(requirement, true, false, false, CPodFloat(c.strength));
        EXPECT_EQ(requirement.GetRequiredPower(), CPodFloat(c.needed)) << c.share << " of " << c.strength;
    }
}

TEST_F(PlanAttackScoringTest, AGroupOfItsHeadAloneGoesWhollyToTheAssault)
{
    ScenForceGroup group;
    group.SetRootForce(hq);
    // A group counts as empty when nothing stands under its head, even though the head itself is
    // set. That is the condition this test is about.
    ASSERT_TRUE(group.IsEmpty());
    auto* assault = world.Add<ScenTask>();
    assault->SetType(TaskType::kAssault);
    assault->SetForceGroup(world.Add<ScenForceGroup>());
    auto* reserve = world.Add<ScenTask>();
    reserve->SetType(TaskType::kMove);
    reserve->SetPlanTaskType(kReserveRole);
    reserve->SetForceGroup(world.Add<ScenForceGroup>());
    // The reserve starts with a unit of its own, so that an empty group afterwards proves it was
    // cleared and not merely passed over.
    reserve->GetForceGroup()->SetRootForce(world.Unit(kEstabSizeCompany, kEstabRoleLine));

    // The reserve is listed first, so the assault has to be found by what it is and not by its
    // place in the list.
    PlanAttack::GetInstance()->AllocateForcesToTasks(*plan, {CPtr<ScenTask>(reserve), CPtr<ScenTask>(assault)},
                                                     group, false, false);
    EXPECT_EQ(assault->GetForceGroup()->GetHead(), hq);
    EXPECT_EQ(reserve->GetForceGroup()->GetHead(), nullptr) << "every other task's group is cleared";
}

// With fewer than three line units the reserve may take none: they go to
// the assault, however near the reserve's place they stand.
TEST_F(PlanAttackScoringTest, AThinGroupSendsItsLineUnitsToTheAssaultNotTheReserve)
{
    ScenRealForce* commander = world.Unit(kEstabSizeCompany, kEstabRoleHQ);
    commander->SetLocation({1500, 1500});
    std::vector<ScenRealForce*> platoons;
    for (int i = 0; i < 2; ++i) {
        platoons.push_back(world.Unit(kEstabSizePlatoon, kEstabRoleLine));
        // The first platoon stands exactly on the reserve's place and about 141 m from the
        // assault's; the second is 100 m from both. By distance alone the first would go to the
        // reserve.
        platoons.back()->SetLocation({1500 + 100 * i, 1500});
    }
    ScenForceGroup* group = world.Command(commander, platoons);
    // The fixture made the company the head of the total group. The commander takes its place, so
    // the plan and the group being shared out have the same head.
    plan->GetTotalForceGroup()->SetRootForce(commander);
    const auto task = [&](std::int32_t type, std::int32_t role, Point at, double priority) {
        auto* made = world.Add<ScenTask>();
        made->SetType(type);
        made->SetPlanTaskType(role);
        made->SetLocation(at);
        made->SetPriority(CPodFloat(priority));
        made->SetForceGroup(world.Add<ScenForceGroup>());
        return made;
    };
    ScenTask* assault = task(TaskType::kAssault, 3, {1600, 1600}, 1);
    ScenTask* reserve = task(TaskType::kMove, kReserveRole, {1500, 1500}, 5);

    // Two line units are below the three needed for a counted reserve, so line units are excluded
    // from its requirement, and the assault, which wants them, is the only task left to take the
    // platoons.
    PlanAttack::GetInstance()->AllocateForcesToTasks(*plan, {CPtr<ScenTask>(assault), CPtr<ScenTask>(reserve)},
                                                     *group, false, false);
    // Both groups are checked, since a platoon put into the two at once would satisfy the first
    // test alone.
    for (ScenRealForce* platoon : platoons) {
        EXPECT_TRUE(assault->GetForceGroup()->ContainsForce(platoon));
        EXPECT_FALSE(reserve->GetForceGroup()->ContainsForce(platoon));
    }
}
} // namespace
