// The suitability of a force for each task: the tests that make it
// unsuitable, the distance, time, ground and strength terms of its score,
// and the bonus of following its parent.

#include "FTTTestWorld.h"

#include "forces/ScenForceTestAccess.h"
#include "intel/ScenIntelEnemyForce.h"
#include "intel/ScenUnitThreat.h"
#include "intel/ScenVisibleThreats.h"
#include "tasks/TaskEnumerations.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace
{
// Fixture with a brigade headquarters and one company under it. A test changes the company or the
// tasks, calls Score, and reads the result for a force and a task index through For.
class ScenForcesToTasksScoringTest : public ::testing::Test
{
protected:
    // The commander stands at the origin, over 14 km from the company at (10000, 10000), so the
    // two have very different distances to the same task. Zero frontage and depth reduce the
    // company to a point: a task 500 m east is exactly 500 m away.
    ScenForcesToTasksScoringTest()
    {
        hqEstab = world.Estab(kEstabRoleHQ, kEstabArmInfantry, kEstabSizeBrigade);
        lineEstab = world.Estab(kEstabRoleLine, kEstabArmInfantry, kEstabSizeCompany);
        commander = world.Unit(hqEstab, "Brigade", {0, 0});
        force = world.Unit(lineEstab, "Company", {10000, 10000}, commander);
        force->SetFrontage(0);
        force->SetDepth(0);
    }

    // The allocation over tasks at the given offsets east of the force, with
    // its suitabilities made and scored.
    ScenForcesToTasksAllocation* Score(const std::vector<std::int32_t>& east, ScenTask* mission = nullptr,
                                       const std::function<void(ScenForcesToTasksAllocation&)>& before = {})
    {
        // The group is shared by all calls of Score in a test, so it is emptied and filled again
        // from the commander down. Units put under the commander before the call are thereby
        // included.
        group.Clear();
        group.SetRootForceAndSubordinates(commander);
        auto* allocation = store.Create<ScenForcesToTasksAllocation>();
        allocation->SetResourceGroup(&group);
        allocation->SetMissionTask(mission);
        // A task already in the tasks member is used as it stands and its offset here is ignored,
        // though the number of offsets still decides how many tasks are added. Tasks made here
        // have priority 1 and are not kept in the member, so the next call makes fresh ones.
        for (std::size_t i = 0; i < east.size(); ++i)
            allocation->AddTask(tasks.size() > i ? tasks[i] : world.Task(TaskType::kDefend, {10000 + east[i], 10000},
                                                                        CPodFloat(1)));
        allocation->Initialise(nullptr);
        // The hook has to run here: the requirements it changes must already exist, and a change
        // made after ComputeSuitabilities would come too late for the scores the test reads. The
        // default is an empty function, which tests false and is skipped.
        if (before)
            before(*allocation);
        allocation->ComputeSuitabilities();
        return allocation;
    }

    static const ScenFTTSuitability* For(const ScenForcesToTasksAllocation& allocation, const ScenRealForce* unit,
                                         std::size_t task)
    {
        const ScenAllocationResource* resource = allocation.FindFreeResource(unit);
        // The index is the task's place in the offsets given to Score, as the requirements are
        // read in the order the tasks were added.
        const ScenAllocationRequirement* requirement = allocation.GetRequirements().at(task);
        return resource != nullptr
                   ? dynamic_cast<const ScenFTTSuitability*>(resource->FindSuitability(requirement))
                   : nullptr;
    }

    static ScenFTTAllocationRequirement* Requirement(ScenForcesToTasksAllocation& allocation, std::size_t i)
    {
        return dynamic_cast<ScenFTTAllocationRequirement*>(allocation.GetRequirements().at(i));
    }

    // A threat the force sees at the distance east of it.
    void Threat(std::int32_t east)
    {
        // The enemy is built at the same height as the force, so its distance is simply the
        // offset. The picture takes the enemy's location and has no extent of its own, which keeps
        // that distance exact. The threat stays with the force for the rest of the test.
        ScenRealForce* enemy = world.Unit(lineEstab, "Enemy", {10000 + east, 10000});
        auto* picture = world.Add<ScenIntelEnemyForce>();
        picture->SetRealForce(enemy);
        picture->SetStatus(kScenForceOnMap);
        picture->SetLocation(enemy->GetLocation());
        picture->SetFrontage(0);
        picture->SetDepth(0);
        force->GetVisibleThreats().AddThreat(ScenUnitThreat(force, picture));
    }

    // The distance term over the farthest feasible task's distance.
    static CPodFloat W(std::int32_t effective, std::int32_t farthest)
    {
        // The conversion comes before the division to keep the fraction: 600 / 4000 gives 0.15,
        // where integers would give 0 and a nearer task would score as if it were at the force.
        return CPodFloatLerp(CPodFloat(effective) / farthest, CPodFloat(0.01), CPodFloat(0.9), 1);
    }

    // Members are destroyed in reverse order, so the group and the store go before the world whose
    // units and tasks they were given.
    FTTTestWorld world;
    ScenAllocationStore store;
    ScenForceGroup group;
    EstabForce* hqEstab = nullptr;
    EstabForce* lineEstab = nullptr;
    ScenRealForce* commander = nullptr;
    ScenRealForce* force = nullptr;
    // Filled by tests that need their own priority, plan task type or end time; left empty, Score
    // makes plain tasks from the offsets.
    std::vector<ScenTask*> tasks;
};

TEST_F(ScenForcesToTasksScoringTest, ATaskWithoutPriorityIsUnsuitableForEveryForceAndNothingElseIsTested)
{
    tasks = {world.Task(TaskType::kDefend, {10500, 10000}, CPodFloat()),
             world.Task(TaskType::kDefend, {10500, 10000}, CPodFloat(1))};
    ScenForcesToTasksAllocation* allocation = Score({500, 500}, nullptr, [](ScenForcesToTasksAllocation& a) {
        // Line forces are refused by the second task, not by the first.
        dynamic_cast<ScenFTTAllocationRequirement*>(a.GetRequirements()[1])
            ->AddCriterion({AllocationCriterion::kCodeLine, 0, 0, 0, 1});
    });
    for (const ScenRealForce* unit : {commander, force}) {
        const ScenFTTSuitability* none = For(*allocation, unit, 0);
        ASSERT_NE(none, nullptr);
        EXPECT_FALSE(none->IsFeasible());
        EXPECT_EQ(none->GetReason(), ScenFTTSuitability::kPriorityZero);
        // The task lies 500 m from the company, so a distance of 0 shows that the evaluation
        // stopped before measuring it.
        EXPECT_EQ(none->GetDistance(), 0);
        EXPECT_EQ(none->GetScore(), CPodFloat());
    }
    EXPECT_EQ(For(*allocation, force, 1)->GetReason(), ScenFTTSuitability::kFailsHardCriteria);
    EXPECT_FALSE(For(*allocation, force, 1)->PassesHardCriteria());
    // A force refused by the hard criteria still has its distance, so the measuring comes before
    // that test.
    EXPECT_EQ(For(*allocation, force, 1)->GetDistance(), 500);
    // The same criterion lets the headquarters through, as its role is not Line: the refusal
    // belongs to the pair of force and task, not to the task.
    EXPECT_TRUE(For(*allocation, commander, 1)->IsFeasible());
}

TEST_F(ScenForcesToTasksScoringTest, ARoutingForceInAnAttackSuitsOnlyReserveTasks)
{
    struct Case
    {
        const char* name;
        std::int32_t missionType;
        std::int32_t rout;
        bool suitsFirePosition;
    };
    // The refusal needs both conditions. The first two rows pair an attacking mission with a rout
    // or its recovery; the third weakens the status to retreating and the fourth changes the
    // mission to a defence, and either change lifts it.
    const Case cases[] = {
        {"routing in an attack", TaskType::kAttack, kScenRoutRouting, false},
        {"recovering from a rout in a probe", TaskType::kProbe, kScenRoutRoutRecovery, false},
        {"retreating in an attack", TaskType::kAttack, kScenRoutRetreating, true},
        {"routing in a defence", TaskType::kDefend, kScenRoutRouting, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tasks = {world.Task(TaskType::kDefend, {10500, 10000}, CPodFloat(1)),
                 world.Task(TaskType::kDefend, {10500, 10000}, CPodFloat(1))};
        // The two tasks are alike in place and priority and differ in plan task type alone, so a
        // difference in feasibility can come from nothing else.
        tasks[0]->SetPlanTaskType(5);
        tasks[1]->SetPlanTaskType(1);
        force->SetRoutStatus(c.rout);
        ScenForcesToTasksAllocation* allocation =
            Score({500, 500}, world.Task(c.missionType, {12000, 10000}, CPodFloat(1)));
        EXPECT_TRUE(For(*allocation, force, 0)->IsFeasible());
        EXPECT_EQ(For(*allocation, force, 1)->IsFeasible(), c.suitsFirePosition);
        if (!c.suitsFirePosition) {
            EXPECT_EQ(For(*allocation, force, 1)->GetReason(), ScenFTTSuitability::kRoutingInAttack);
        }
    }
}

// The farthest feasible task is 4000 m away: the distance term runs from 0.9
// for one at the force to 0.01 for one that far; a threat 400 m off makes a
// task 600 m away count as int(600 x 0.33) = 198 m.
TEST_F(ScenForcesToTasksScoringTest, TheDistanceTermShrinksNearDistancesUnderThreatAndStretchesEnemyGround)
{
    // The farthest distance is taken per force: the commander is over 14 km from both tasks, yet
    // the company's score is still scaled by its own 4000 m.
    ScenForcesToTasksAllocation* calm = Score({600, 4000});
    EXPECT_EQ(For(*calm, force, 0)->GetScore(), W(600, 4000));
    EXPECT_EQ(For(*calm, force, 1)->GetScore(), CPodFloat(0.01));
    // With nothing assigned yet there is no parent bonus, so the score equals its base.
    EXPECT_EQ(For(*calm, force, 0)->GetBaseScore(), For(*calm, force, 0)->GetScore());

    // A task 4000 m off in enemy ground counts as 6000 m, held to the
    // farthest (5000 m): the least score.
    ScenForcesToTasksAllocation* enemyGround = Score({4000, 5000}, nullptr, [](ScenForcesToTasksAllocation& a) {
        Requirement(a, 0)->SetControlClass(2);
    });
    EXPECT_EQ(For(*enemyGround, force, 0)->GetScore(), CPodFloat(0.01));

    // An enemy known 2000 m from the task halves a nearer distance.
    ScenForcesToTasksAllocation* enemyNear = Score({1000, 4000}, nullptr, [](ScenForcesToTasksAllocation& a) {
        Requirement(a, 0)->SetEnemyDistance(2000);
    });
    // The halving applies because 1000 m is less than the enemy's 2000 m. The scale stays at 4000
    // m, since the other task is untouched.
    EXPECT_EQ(For(*enemyNear, force, 0)->GetScore(), W(500, 4000));

    // The threat is added last because it cannot be taken back; the scorings above must not see
    // it.
    Threat(400);
    ScenForcesToTasksAllocation* threatened = Score({600, 4000});
    EXPECT_EQ(For(*threatened, force, 0)->GetScore(), W(198, 4000));
    // The calm allocation is still held by the store and can be compared: 198 / 4000 is a smaller
    // share of the scale than 600 / 4000, so the score rises.
    EXPECT_GT(For(*threatened, force, 0)->GetScore(), For(*calm, force, 0)->GetScore());
}

// A vehicle-borne force 20000 m from a task needs 120 + 60 minutes to get
// there; with 90 minutes left the distance term is multiplied by
// 0.01 + 0.49 x 0.5 = 0.255.
TEST_F(ScenForcesToTasksScoringTest, ATaskEndingBeforeTheForceCanArriveScalesTheDistanceTermDown)
{
    EstabForce* lorried = world.builder.AddForce("Lorried", kEstabArmInfantry, 1, kEstabSizeCompany, kEstabRoleLine,
                                                 1, 0, 100, kEstabMoveWheeled, CPodFloat(30), CPodFloat(20));
    force->SetEstab(lorried);
    ScenForceTestAccess::SetAfvCount(*force, 4);
    // The travel time worked out above holds for a vehicle-borne force, so this is checked before
    // any score is read.
    ASSERT_TRUE(force->IsVehicleBorne());
    // These tasks are reused by each Score call below, which is how an end time set on the first
    // one reaches the next allocation.
    tasks = {world.Task(TaskType::kDefend, {30000, 10000}, CPodFloat(1)),
             world.Task(TaskType::kDefend, {50000, 10000}, CPodFloat(1))};
    ScenForcesToTasksAllocation* open = Score({20000, 40000});
    const CPodFloat untimed = For(*open, force, 0)->GetScore();
    EXPECT_EQ(untimed, W(20000, 40000));

    struct Case
    {
        const char* name;
        std::int32_t endAfterNow;
        bool scaled;
    };
    // The minutes left include the last one, so an end 89 minutes after now leaves 90, half of the
    // 180 needed. With 179 the time left equals the time needed, which is enough.
    const Case cases[] = {
        {"90 minutes left", 89, true},
        {"180 minutes left", 179, false},
        {"an end already past compares as a long time", -10, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        world.SetNow(600);
        tasks[0]->SetEnd(FPDateTime::FromMinutes(FTTTestWorld::kStart + 600 + c.endAfterNow));
        ScenForcesToTasksAllocation* timed = Score({20000, 40000});
        const CPodFloat score = For(*timed, force, 0)->GetScore();
        if (c.scaled)
            EXPECT_NEAR(score.ToDouble(), (untimed * CPodFloat(0.255)).ToDouble(), 0.001);
        else
            EXPECT_EQ(score, untimed);
    }
    // With 12 hours or less of the scenario left there is no time term.
    world.SetNow(2 * 24 * 60 - 719);
    // Now is 719 minutes before the end of the second day and the task ends 19 minutes later. That
    // is far too short for the 180 minute journey, so an unscaled score shows that the time term
    // is off.
    tasks[0]->SetEnd(FPDateTime::FromMinutes(FTTTestWorld::kStart + 2 * 24 * 60 - 700));
    EXPECT_EQ(For(*Score({20000, 40000}), force, 0)->GetScore(), untimed);
}

TEST_F(ScenForcesToTasksScoringTest, LeadersInEnemyOrContestedGroundScoreNoLessThanTheFloor)
{
    ScenForcesToTasksAllocation* allocation = Score({0, 100}, nullptr, [](ScenForcesToTasksAllocation& a) {
        Requirement(a, 0)->SetControlClass(4);
    });
    // The commander's two distances are about 14142 m and 14213 m, so its distance term is already
    // close to 0.01. The reduction for a leader would take it lower, and the floor holds it, in
    // the base score too.
    EXPECT_EQ(For(*allocation, commander, 0)->GetScore(), CPodFloat(0.01));
    EXPECT_EQ(For(*allocation, commander, 0)->GetBaseScore(), CPodFloat(0.01));
    // A company at full strength pays nothing there.
    EXPECT_EQ(For(*allocation, force, 0)->GetScore(), W(0, 100));
    // A company at a third of its strength pays up to 0.2.
    force->SetPersonnel(lineEstab->GetFullStrength() / 4);
    // The company now has a quarter of its full personnel, and a new allocation is needed to score
    // it in that state. It stands on the task, so its distance term is still the best one.
    ScenForcesToTasksAllocation* weak = Score({0, 100}, nullptr, [](ScenForcesToTasksAllocation& a) {
        Requirement(a, 0)->SetControlClass(4);
    });
    EXPECT_LT(For(*weak, force, 0)->GetScore(), W(0, 100));
    EXPECT_GT(For(*weak, force, 0)->GetScore(), W(0, 100) - CPodFloat(0.2));
}

TEST_F(ScenForcesToTasksScoringTest, AStaticForceReachesOnlyATaskWhereItStands)
{
    EstabForce* bunker = world.Estab(kEstabRoleStatic, kEstabArmInfantry, kEstabSizeCompany);
    force->SetEstab(bunker);
    force->SetDeployment(kScenDeploymentDugIn);
    // The first task is where the force stands and the second 2500 m away, which separates a task
    // it already holds from one it would have to reach.
    ScenForcesToTasksAllocation* allocation = Score({0, 2500});
    // No fire reach at all: the far task is out of reach.
    EXPECT_EQ(For(*allocation, force, 1)->GetReason(), ScenFTTSuitability::kStaticOutOfReach);
    EXPECT_TRUE(For(*allocation, force, 0)->IsFeasible());
    EXPECT_TRUE(For(*allocation, force, 0)->IsConnected());
    // Half the best distance term, wherever the task is, and dug in where
    // it stands 0.5 more.
    EXPECT_TRUE(For(*allocation, force, 0)->IsNear());
    EXPECT_EQ(For(*allocation, force, 0)->GetScore(), CPodFloat(0.45) + CPodFloat(0.5));
}

TEST_F(ScenForcesToTasksScoringTest, SupportArtilleryFollowsItsBattalionOnTheNextRescoring)
{
    struct Case
    {
        std::int32_t parentSize;
        double alone;
        double artillery;
    };
    // Support artillery adds 1.5, 1.0, 0.5 or 0 to what another force gets, falling as the parent
    // grows: 0.75 + 1.5 = 2.25 for a company, and nothing extra for a division.
    const Case cases[] = {
        {kEstabSizeCompany, 0.75, 2.25},
        {kEstabSizeBattalion, 0.5, 1.5},
        {kEstabSizeBrigade, 0.33, 0.83},
        {kEstabSizeDivision, 0.1, 0.1},
    };
    EstabForce* gunsEstab = world.Estab(kEstabRoleSupport, kEstabArmArtillery, kEstabSizeCompany);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.parentSize);
        ScenRealForce* parent = world.Unit(world.Estab(kEstabRoleHQ, kEstabArmInfantry, c.parentSize), "HQ", {0, 0});
        ScenRealForce* guns = world.Unit(gunsEstab, "Guns", {0, 0}, parent);
        // The parent passed in is not the company's own superior, so the amount follows from the
        // argument and not from the chain of command.
        EXPECT_NEAR(ScenForcesToTasksAllocation::GetParentBonus(parent, *force).ToDouble(), c.alone, 0.001);
        EXPECT_NEAR(ScenForcesToTasksAllocation::GetParentBonus(parent, *guns).ToDouble(), c.artillery, 0.001);
    }

    // A battery assigned where its battalion is gains 0.5 + 1.0 there.
    ScenRealForce* battalion =
        world.Unit(world.Estab(kEstabRoleHQ, kEstabArmInfantry, kEstabSizeBattalion), "Battalion", {10000, 10000},
                   commander);
    ScenRealForce* battery = world.Unit(gunsEstab, "Battery", {10000, 10000}, battalion);
    // The battalion and its battery are created before this call, so the group built from the
    // commander contains both.
    ScenForcesToTasksAllocation* allocation = Score({0, 1000});
    ScenAllocationResource* hq = allocation->FindFreeResource(battalion);
    ScenAllocationResource* guns = allocation->FindFreeResource(battery);
    ScenFTTAllocationRequirement* first = Requirement(*allocation, 0);
    const auto* suitability = dynamic_cast<const ScenFTTSuitability*>(guns->FindSuitability(first));
    // The score is copied because the suitability is updated in place; the same pointer is read
    // again after the assignment.
    const CPodFloat before = suitability->GetScore();
    // ComputeSuitabilities is not called again: assigning the headquarters is enough to rescore
    // its battery for that task. The 1.5 is the battalion row of the table above, and the base
    // score stays without it.
    allocation->Assign(*hq, *first);
    EXPECT_EQ(suitability->GetScore(), suitability->GetBaseScore() + CPodFloat(1.5));
    EXPECT_GT(suitability->GetScore(), before);
    // Elsewhere nothing changed.
    const auto* other = dynamic_cast<const ScenFTTSuitability*>(guns->FindSuitability(Requirement(*allocation, 1)));
    EXPECT_EQ(other->GetScore(), other->GetBaseScore());
    allocation->Delete();
}
} // namespace
