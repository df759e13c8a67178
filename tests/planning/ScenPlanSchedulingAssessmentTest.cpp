// How a headquarters judges each of its current missions before sharing its
// forces: the share a mission starts with as missions crowd, the reach of
// the nearest other mission, the enemy assumed at an exit no one has seen,
// and how much a commander fears the enemy at a contested objective.

#include "PlanningSideWorld.h"

#include "forcegroups/ScenStrengthCounts.h"
#include "planning/MissionAssessment.h"
#include "scenario/ScenCommander.h"

#include <gtest/gtest.h>

namespace
{
class ScenPlanSchedulingAssessmentTest : public PlanningSideWorld
{
protected:
    // A current mission of the headquarters whose boss task, of the type
    // and priority, stands at the point.
    ScenMissionPlan* Ordered(std::int32_t type, const Point& at, CPodFloat priority = CPodFloat(2))
    {
        ScenMissionPlan* plan = Mission(hq, type, at);
        ScenTask* boss = Task(nullptr, type, at);
        boss->SetPriority(priority);
        plan->SetBossTask(boss);
        return plan;
    }

    MissionAssessments Assess()
    {
        MissionAssessments out;
        Planner().AssessMissions(out, nullptr);
        return out;
    }
};

TEST_F(ScenPlanSchedulingAssessmentTest, MissionsWithoutVictoryPointsStartWithALesserShareOnceMoreThanEightCrowd)
{
    struct Case
    {
        std::int32_t missions;
        double share;
    };
    for (const Case c : {Case{1, 2.0}, Case{8, 2.0}, Case{16, 1.0}}) {
        SCOPED_TRACE(c.missions);
        for (const CPodIDPtr<ScenMissionPlan>& entry : hq->GetOpPlan()->GetMissionPlans())
            if (entry.Get() != nullptr)
                entry.Get()->SetStatus(ScenMissionPlan::kStatusCompleted);
        for (std::int32_t i = 0; i < c.missions; ++i)
            Ordered(TaskType::kDefend, Centre(i % kColumns, 1 + i / kColumns));
        const MissionAssessments records = Assess();
        ASSERT_EQ(static_cast<std::int32_t>(records.size()), c.missions);
        for (const MissionAssessment& record : records) {
            EXPECT_TRUE(record.active);
            EXPECT_FALSE(record.hasVictoryPoints);
            EXPECT_EQ(record.victoryWeight, 0) << "no victory condition, no weight";
            EXPECT_NEAR(record.baseShare.ToDouble(), c.share, 0.001);
            EXPECT_EQ(record.forceShare, record.baseShare);
            EXPECT_EQ(record.priorityScore, record.baseShare);
        }
    }
}

TEST_F(ScenPlanSchedulingAssessmentTest, TheNearestOtherMissionIsLookedForUpTo99999Metres)
{
    ScenPlanScheduling::MissionList missions;
    const Point here(100, 100);
    EXPECT_EQ(ScenPlanScheduling::NearestOtherMissionDistance(missions, here), 99999);
    missions.emplace_back(Ordered(TaskType::kDefend, here));
    EXPECT_EQ(ScenPlanScheduling::NearestOtherMissionDistance(missions, here), 99999)
        << "the mission at the point itself is no other";
    missions.emplace_back(Ordered(TaskType::kDefend, {100, 900}));
    missions.emplace_back(Ordered(TaskType::kDefend, {700, 100}));
    EXPECT_EQ(ScenPlanScheduling::NearestOtherMissionDistance(missions, here), 600);
    // Neighbours within the reach get a circle of a third of their distance,
    // at most half the limit.
    std::vector<MissionNeighbour> neighbours;
    ScenPlanScheduling::CollectNeighbourMissions(missions, *missions[0], 800, 300, neighbours);
    ASSERT_EQ(neighbours.size(), 2U);
    EXPECT_EQ(neighbours[0].centre, Point(100, 900));
    EXPECT_EQ(neighbours[0].radius, 150);
    EXPECT_EQ(neighbours[1].radius, 150);
    neighbours.clear();
    ScenPlanScheduling::CollectNeighbourMissions(missions, *missions[0], 700, 6000, neighbours);
    ASSERT_EQ(neighbours.size(), 1U);
    EXPECT_EQ(neighbours[0].centre, Point(700, 100));
    EXPECT_EQ(neighbours[0].radius, 200);
}

TEST_F(ScenPlanSchedulingAssessmentTest, AnExitWhereNoEnemyIsSeenIsTakenToHoldTheDefaultEnemy)
{
    Fill(own, ScenSide::kControlHeldNow);
    Ordered(TaskType::kExit, Centre(15, 5));
    Ordered(TaskType::kDefend, Centre(3, 5));
    const MissionAssessments records = Assess();
    ASSERT_EQ(records.size(), 2U);
    EXPECT_EQ(records[0].enemyEstimate, ScenStrengthCounts(20, 1, 1, 0, 0, 0, 0, 0, 80, 80));
    EXPECT_GT(records[0].enemyStrength, CPodFloat());
    EXPECT_GT(records[0].riskStrength, CPodFloat());
    // Held ground with no enemy seen: nothing assumed there.
    EXPECT_EQ(records[1].enemyEstimate, ScenStrengthCounts());
    EXPECT_EQ(records[1].riskStrength, CPodFloat());
}

TEST_F(ScenPlanSchedulingAssessmentTest, AtAContestedObjectiveABoldCommanderFearsTheEnemyLess)
{
    Fill(own, ScenSide::kControlContested);
    auto* commander = Add<ScenCommander>();
    hq->SetCommander(commander);
    struct Case
    {
        double rating;
        double multiplier;
    };
    for (const Case c : {Case{1.0, 0.75}, Case{0.0, 1.25}, Case{0.5, 1.0}}) {
        SCOPED_TRACE(c.rating);
        commander->SetAggression(CPodFloat(c.rating));
        for (const CPodIDPtr<ScenMissionPlan>& entry : hq->GetOpPlan()->GetMissionPlans())
            if (entry.Get() != nullptr)
                entry.Get()->SetStatus(ScenMissionPlan::kStatusCompleted);
        Ordered(TaskType::kExit, Centre(15, 5));
        const MissionAssessments records = Assess();
        ASSERT_EQ(records.size(), 1U);
        EXPECT_EQ(records[0].controlClass, ScenSide::kControlContested);
        ASSERT_GT(records[0].enemyStrength, CPodFloat());
        EXPECT_NEAR((records[0].riskStrength / records[0].enemyStrength).ToDouble(), c.multiplier, 0.002);
    }
}
} // namespace
