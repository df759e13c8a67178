// How badly each mission of a headquarters needs forces, and the weight the
// staff puts on an attack's supporting fire.

#include "PlanningSideWorld.h"

#include "forcegroups/ScenForceGroupValues.h"
#include "forcegroups/ScenStrengthCounts.h"
#include "plandoctrine/ForceRequirement.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
class ScenPlanSchedulingNeedsTest : public PlanningSideWorld
{
protected:
    ScenPlanSchedulingNeedsTest()
    {
        fixture.scenario->SetStartTime(Now(0));
        SetMinute(30);
        reference.group = command;
    }

    // The need of one mission of the type at the point whose objective has
    // the priority, with the ground round it as given.
    ForceRequirement Rate(std::int32_t type, double priority, unsigned char ground, const Point& at = {1550, 550})
    {
        Fill(own, ground);
        for (const CPodIDPtr<ScenMissionPlan>& entry : hq->GetOpPlan()->GetMissionPlans())
            if (entry.Get() != nullptr)
                entry.Get()->SetStatus(ScenMissionPlan::kStatusCompleted);
        ScenMissionPlan* plan = Mission(hq, type, at);
        plan->GetObjectiveTask()->SetPriority(CPodFloat(priority));
        plan->GetObjectiveTask()->SetFrontage(300);
        ScenPlanScheduling::MissionList missions{CPtr<ScenMissionPlan>(plan)};
        std::vector<ForceRequirement> out;
        Planner().RateMissionNeeds(out, missions, reference);
        EXPECT_EQ(out.size(), 1U);
        EXPECT_EQ(out.front().task.Get(), plan->GetObjectiveTask());
        EXPECT_EQ(out.front().group.Get(), plan->GetTotalForceGroup());
        EXPECT_EQ(out.front().location, at);
        return out.front();
    }

    ForceRequirement reference;
};

TEST_F(ScenPlanSchedulingNeedsTest, TheReferencesStrengthGivesFactorsHeldToHalfAndDouble)
{
    struct Case
    {
        double strength;
        double strong;
        double weak;
    };
    // A strength of nothing is as weak as can be, not a division by zero.
    for (const Case c : {Case{0.0, 0.5, 2.0}, Case{0.25, 0.5, 2.0}, Case{1.0, 1.0, 1.0}, Case{1.5625, 1.25, 0.8},
                         Case{16.0, 2.0, 0.5}}) {
        SCOPED_TRACE(c.strength);
        EXPECT_NEAR(ScenPlanScheduling::GetMissionNeedStrongFactor(CPodFloat(c.strength)).ToDouble(), c.strong, 0.002);
        EXPECT_NEAR(ScenPlanScheduling::GetMissionNeedWeakFactor(CPodFloat(c.strength)).ToDouble(), c.weak, 0.005);
    }
}

TEST_F(ScenPlanSchedulingNeedsTest, FarFromAnyKnownEnemyTheDistanceCountsOnlyAfterTheFirstHour)
{
    // The reference faces no enemy at all: it is as strong as can be, so
    // held ground takes the weak factor 0.5 and the enemy's the strong 2.0.
    struct Case
    {
        unsigned char ground;
        // The dominant control read round the objective.
        std::int32_t control;
        double firstHour;
        double later;
    };
    for (const Case c : {Case{ScenSide::kControlHeldNow, 0, 0.5, 0.25}, Case{ScenSide::kControlHeldEarlier, 0, 0.5, 0.25},
                         Case{ScenSide::kControlContested, 4, 2.0, 1.0}, Case{ScenSide::kControlEnemyEarlier, 2, 2.0, 2.0}}) {
        SCOPED_TRACE(static_cast<int>(c.ground));
        SetMinute(60);
        ForceRequirement early = Rate(TaskType::kDefend, 1.0, c.ground);
        EXPECT_EQ(early.orderKey, c.control);
        EXPECT_EQ(early.distanceScale, 10000);
        EXPECT_NEAR(early.score.ToDouble(), c.firstHour, 0.002);
        SetMinute(61);
        EXPECT_NEAR(Rate(TaskType::kDefend, 1.0, c.ground).score.ToDouble(), c.later, 0.002);
    }
}

TEST_F(ScenPlanSchedulingNeedsTest, ANearEnemyRaisesTheNeedOnGroundOfOnesOwn)
{
    const Point at(1550, 550);
    AddPicture(own, {at.x, at.y + 500});
    const ForceRequirement need = Rate(TaskType::kDefend, 1.0, ScenSide::kControlHeldNow, at);
    EXPECT_EQ(need.distanceScale, 500);
    // 0.5 for the strong reference, times 2.5 - 2.0 x 0.05.
    EXPECT_NEAR(need.score.ToDouble(), 0.5 * 2.4, 0.01);
}

TEST_F(ScenPlanSchedulingNeedsTest, AWeakReferenceTakesTheWeakFactorOnContestedGround)
{
    // The reference faces an enemy far stronger than itself.
    reference.opposition = ScenStrengthCounts(5000, 100, 100, 0, 0, 0, 0, 0, 20000, 20000);
    SetMinute(60);
    // On the enemy's ground the strong factor shows the reference is weak.
    EXPECT_NEAR(Rate(TaskType::kDefend, 1.0, ScenSide::kControlEnemyNow).score.ToDouble(), 0.5, 0.002);
    EXPECT_NEAR(Rate(TaskType::kDefend, 1.0, ScenSide::kControlContested).score.ToDouble(), 2.0, 0.002);
    EXPECT_NEAR(Rate(TaskType::kDefend, 1.0, ScenSide::kControlHeldNow).score.ToDouble(), 2.0, 0.002);
}

TEST_F(ScenPlanSchedulingNeedsTest, ARatingStaysWithinOneOfThePriorityAndNeverBelowATenth)
{
    SetMinute(120);
    struct Case
    {
        double priority;
        unsigned char ground;
        double score;
    };
    // 3 x 0.5 x 0.5 = 0.75 is held up to 2; 0.05 x 0.25 to a tenth; 0.2 x
    // 2.0 = 0.4 stays.
    for (const Case c : {Case{3.0, ScenSide::kControlHeldNow, 2.0}, Case{0.05, ScenSide::kControlHeldNow, 0.1},
                         Case{0.2, ScenSide::kControlEnemyNow, 0.4}}) {
        SCOPED_TRACE(c.priority);
        EXPECT_NEAR(Rate(TaskType::kDefend, c.priority, c.ground).score.ToDouble(), c.score, 0.002);
    }
}

TEST_F(ScenPlanSchedulingNeedsTest, AttacksAndMissionsOnTheEnemysGroundAreContestedButNotTheGuns)
{
    struct Case
    {
        std::int32_t type;
        unsigned char ground;
        bool contested;
    };
    for (const Case c : {Case{TaskType::kAttack, ScenSide::kControlHeldNow, true},
                         Case{TaskType::kDelay, ScenSide::kControlHeldNow, true},
                         Case{TaskType::kDefend, ScenSide::kControlHeldEarlier, false},
                         Case{TaskType::kDefend, ScenSide::kControlEnemyEarlier, true},
                         Case{TaskType::kDefend, ScenSide::kControlContested, true},
                         Case{TaskType::kFire, ScenSide::kControlEnemyNow, false},
                         Case{TaskType::kBombard, ScenSide::kControlContested, false}}) {
        SCOPED_TRACE(testing::Message() << c.type << " on " << static_cast<int>(c.ground));
        EXPECT_EQ(Rate(c.type, 1.0, c.ground).needsLineUnits, c.contested);
    }
}

TEST_F(ScenPlanSchedulingNeedsTest, TheAttackWeightIsTheSidesFactorTimesTheAmmunitionForAGroupOfAnyValue)
{
    struct Case
    {
        double value;
        double ammunition;
        double weight;
    };
    for (const Case c : {Case{0.0, 1.0, 0.0}, Case{-1.0, 1.0, 0.0}, Case{0.5, 1.0, 9.0}, Case{5.0, 0.5, 4.5},
                         Case{5.0, 0.0, 0.0}}) {
        SCOPED_TRACE(testing::Message() << c.value << " worth, " << c.ammunition << " ammunition");
        ScenForceGroupValues values;
        values.valueSum = CPodFloat(c.value);
        EXPECT_NEAR(Planner().GetAttackWeight(CPodFloat(c.ammunition), values).ToDouble(), c.weight, 0.001);
    }
}
} // namespace
