// Sharing a headquarters' forces among its missions: one mission per
// objective several missions score on, each mission's share and rank, the
// victory missions the top headquarters gives up and those the command
// cannot afford, and a force handed to the objective it passes on its way.

#include "PlanningSideWorld.h"

#include "forcegroups/ScenForceGroupValues.h"
#include "foundation/Random.h"
#include "planning/MissionAssessment.h"
#include "scenario/ScenCommander.h"
#include "scenario/ScenVictoryCondition.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>

namespace
{
// A headquarters under a corps, with helpers that build missions, the objectives they score on and
// the assessment records the planner works from. Most tests fill the records by hand and run one
// planning step on them, so each step is checked apart from the assessment that would normally
// feed it.
class ScenPlanSchedulingSharingTest : public PlanningSideWorld
{
protected:
    // The superior gives the headquarters someone above it, so missions can count as ordered from
    // above. The fixed seed makes the steps that draw random numbers repeat from run to run.
    ScenPlanSchedulingSharingTest()
    {
        superior = AddUnit(own, Centre(1, 1));
        superior->SetName("Corps");
        hq->SetSuperior(superior);
        SeedRandom(4242);
    }
    // The generator is shared by the whole program, so the seed set here must not carry over into
    // other tests.
    ~ScenPlanSchedulingSharingTest() override { SeedRandom(0); }

    // A Current mission of the headquarters at the point for the order,
    // which its superior gave: ending it leaves the plan, Abandoned.
    ScenMissionPlan* Given(const Point& at, ScenTask* order = nullptr, std::int32_t type = TaskType::kDefend)
    {
        ScenMissionPlan* plan = Mission(hq, type, at);
        // Wide enough to read the ground of the cells round it.
        plan->GetObjectiveTask()->SetFrontage(300);
        // The assigner decides what happens to a losing mission: one given by the superior stays
        // and is marked Abandoned, one the headquarters gave itself is deleted from the plan.
        plan->GetObjectiveTask()->SetAssigner(superior);
        if (order != nullptr)
            plan->SetBossTask(order);
        return plan;
    }

    // An objective belonging to the side with one victory condition on it. Missions that share it
    // as their boss task compete with each other, whereas an order from the superior does not make
    // them compete even with a condition on it.
    ScenTask* SideTask(const Point& at, std::int32_t points = 100)
    {
        ScenTask* task = Task(nullptr, TaskType::kDefend, at);
        task->SetTaskClass(TaskClass::kSideTask);
        Condition(task, points);
        return task;
    }

    // Each call adds another condition, so calling it for an objective made by SideTask leaves
    // that objective with two.
    ScenVictoryCondition* Condition(ScenTask* objective, std::int32_t points)
    {
        auto* condition = Add<ScenVictoryCondition>();
        condition->SetObjective(objective);
        condition->SetOccupationPoints(points);
        own->AddVictoryCondition(condition);
        return condition;
    }

    // An active record on calm ground. The location is copied from the objective at this moment,
    // so a plan must have its place before its record is made.
    static MissionAssessment Record(ScenMissionPlan* plan, double share = 1.0)
    {
        MissionAssessment record;
        record.plan = plan;
        record.active = true;
        record.location = plan->GetObjectiveTask()->GetLocation();
        record.controlClass = ScenSide::kControlHeldEarlier;
        // The four values start out equal. A test that wants the rank to differ from the share
        // sets it afterwards.
        record.baseShare = record.forceShare = record.spareShare = record.priorityScore = CPodFloat(share);
        return record;
    }

    // Looks for a part of the text, so a report may carry names or times round the words a test
    // asks for.
    static bool Reported(const std::vector<std::string>& reports, const std::string& text)
    {
        return std::any_of(reports.begin(), reports.end(),
                           [&](const std::string& report) { return report.find(text) != std::string::npos; });
    }

    ScenRealForce* superior = nullptr;
};

// ----- Missions scoring on one objective -----

TEST_F(ScenPlanSchedulingSharingTest, OfTwoMissionsOnOneObjectiveOnlyTheBetterRankedGoesOn)
{
    // Reports are read from a headquarters played by a human, so the tests here that check them
    // set this first.
    PlayedByHuman(*hq);
    ScenTask* order = SideTask(Centre(10, 5));
    ScenMissionPlan* first = Given(Centre(10, 5), order);
    ScenMissionPlan* second = Given(Centre(10, 5), order);
    // The larger share goes to the second plan, so a choice made by list order or age would pick
    // the wrong one.
    MissionAssessments records{Record(first, 1.0), Record(second, 2.0)};
    Planner().ResolveSharedObjectives(records, nullptr, nullptr, nullptr);

    // The later plan wins on its larger share, not its place in the list.
    EXPECT_FALSE(records[0].active);
    EXPECT_TRUE(records[1].active);
    EXPECT_EQ(first->GetStatus(), ScenMissionPlan::kStatusAbandoned);
    EXPECT_EQ(second->GetStatus(), ScenMissionPlan::kStatusCurrent);
    EXPECT_TRUE(Reported(ReportsOf(*hq), "unselected linked task"));
}

TEST_F(ScenPlanSchedulingSharingTest, BuildingThePlanPursuesOneOfTwoMissionsOnAnObjective)
{
    PlayedByHuman(*hq);
    ScenTask* order = SideTask(Centre(10, 5));
    ScenMissionPlan* first = Given(Centre(10, 5), order);
    ScenMissionPlan* second = Given(Centre(10, 5), order);
    // Goes through the whole planning run with no records made by hand, so this also shows that
    // the step which settles shared objectives is reached from there.
    Planner().BuildOperationPlan(false, 1, nullptr, nullptr, nullptr);
    // Equal in all else, the older plan is pursued.
    EXPECT_NE(first->GetStatus(), ScenMissionPlan::kStatusAbandoned);
    EXPECT_EQ(second->GetStatus(), ScenMissionPlan::kStatusAbandoned);
    EXPECT_TRUE(Reported(ReportsOf(*hq), "unselected linked task"));
}

TEST_F(ScenPlanSchedulingSharingTest, AMissionTheHeadquartersGaveItselfIsDeletedWhenItLosesAndThePlanGoesOn)
{
    ScenTask* order = SideTask(Centre(10, 5));
    // Made with Mission and not with Given, so the superior is not set as assigner and the
    // missions count as the headquarters' own.
    ScenMissionPlan* first = Mission(hq, TaskType::kDefend, Centre(10, 5));
    ScenMissionPlan* second = Mission(hq, TaskType::kDefend, Centre(10, 5));
    first->SetBossTask(order);
    second->SetBossTask(order);
    // Both plans are held for the length of the test, so the pointers compared below stay good
    // after the loser has left the operation plan.
    const CPtr<ScenMissionPlan> keepFirst(first);
    const CPtr<ScenMissionPlan> keepSecond(second);
    Planner().BuildOperationPlan(false, 1, nullptr, nullptr, nullptr);
    // Compares pointers without looking into the plan, which is enough to tell whether the
    // operation plan still lists it.
    const auto listed = [this](const ScenMissionPlan* plan) {
        for (const CPodIDPtr<ScenMissionPlan>& entry : hq->GetOpPlan()->GetMissionPlans())
            if (entry.Get() == plan)
                return true;
        return false;
    };
    EXPECT_TRUE(listed(first));
    EXPECT_FALSE(listed(second)) << "the loser the headquarters gave itself is gone";
}

TEST_F(ScenPlanSchedulingSharingTest, CompetingMissionsAreScoredByShareDepthAndEnemy)
{
    ScenTask* order = SideTask(Centre(10, 5));
    MissionAssessments records{Record(Given(Centre(10, 5), order), 1.0), Record(Given(Centre(10, 5), order), 1.0)};
    struct Case
    {
        std::int32_t depths[2];
        double enemies[2];
        // 0.33 x (share + depth term + enemy term), each product rounded down.
        double scores[2];
    };
    const CPodFloat third = CPodFloat::FromRaw(1352);
    // In the second case the depths span 1000. The first mission gets nothing for depth and 10/10
    // for the enemy: 0.33 x (1 + 0 + 1) = 0.660. The second gets the whole depth term and 5/10:
    // 0.33 x (1 + 1 + 0.5) = 0.825. More enemy raises the score here, while RankMissions gives its
    // enemy term to the mission that faces none.
    for (const Case c : {Case{{500, 500}, {0, 0}, {0.330, 0.330}}, Case{{-200, 800}, {10, 5}, {0.660, 0.825}}}) {
        for (int i = 0; i < 2; ++i) {
            // The run before dropped one of the two, and an inactive record would not compete
            // again.
            records[i].active = true;
            records[i].controlDepth = c.depths[i];
            records[i].enemyStrength = CPodFloat(c.enemies[i]);
        }
        Planner().ResolveSharedObjectives(records, nullptr, nullptr, nullptr);
        // Equal depths give no depth term at all, whatever the range.
        if (c.depths[0] == c.depths[1]) {
            // Compared exactly, through the same product in the planner's own number type, so even
            // a tiny depth term would show.
            EXPECT_EQ(records[0].priorityScore, third * CPodFloat(1));
            EXPECT_EQ(records[1].priorityScore, third * CPodFloat(1));
        }
        for (int i = 0; i < 2; ++i)
            EXPECT_NEAR(records[i].priorityScore.ToDouble(), c.scores[i], 0.002) << i;
    }
}

TEST_F(ScenPlanSchedulingSharingTest, ALoneMissionOnAnObjectiveKeepsItsRankEvenUnderTwoConditions)
{
    ScenTask* order = SideTask(Centre(10, 5));
    // With two conditions on one objective the same mission can be met twice, once for each, and
    // must still count as one.
    Condition(order, 50);
    ScenMissionPlan* plan = Given(Centre(10, 5), order);
    ScenMissionPlan* other = Given(Centre(14, 5), SideTask(Centre(14, 5)));
    MissionAssessments records{Record(plan, 1.0), Record(other, 1.0)};
    // Unlike the share of 1.0, so a mission that was scored again by mistake would not end up with
    // this value by chance.
    records[0].priorityScore = CPodFloat(0.7);
    Planner().ResolveSharedObjectives(records, nullptr, nullptr, nullptr);
    EXPECT_TRUE(records[0].active) << "two conditions on its objective make it no competitor of itself";
    EXPECT_TRUE(records[1].active);
    EXPECT_EQ(records[0].priorityScore, CPodFloat(0.7));
    EXPECT_EQ(plan->GetStatus(), ScenMissionPlan::kStatusCurrent);
}

TEST_F(ScenPlanSchedulingSharingTest, OrdersNotOfTheSideNeverCompeteAndForcesAlreadyHeldComeFirst)
{
    // Orders from the superior, not the side's own tasks, never compete.
    ScenTask* order = Task(superior, TaskType::kDefend, Centre(10, 5));
    // The order scores points like a side task does, so what keeps these missions from competing
    // is whose order it is, not a lack of points.
    Condition(order, 100);
    MissionAssessments records{Record(Given(Centre(10, 5), order), 1.0), Record(Given(Centre(10, 5), order), 2.0)};
    Planner().ResolveSharedObjectives(records, nullptr, nullptr, nullptr);
    EXPECT_TRUE(records[0].active);
    EXPECT_TRUE(records[1].active);

    // A competitor whose forces the command held before others joined it
    // goes first and stays, however it ranks; the rest stand behind it.
    ScenTask* sideOrder = SideTask(Centre(12, 5));
    ScenMissionPlan* held = Given(Centre(12, 5), sideOrder);
    ScenMissionPlan* fresh = Given(Centre(12, 5), sideOrder);
    ScenRealForce* other = AddUnit(own, Centre(4, 4));
    // Moves the second mission's forces under another unit. The first mission's stay under the
    // headquarters, the same root the remainder group gets below.
    for (ScenForceGroup* group : {fresh->GetTotalForceGroup()})
        group->SetRootForce(other);
    auto* remainder = Add<ScenForceGroup>();
    remainder->SetRootForce(hq);
    // On rank alone the second would win by 2.0 to 0.1. That the first stays shows that forces
    // already held are looked at before the score.
    MissionAssessments competing{Record(held, 0.1), Record(fresh, 2.0)};
    Planner().ResolveSharedObjectives(competing, nullptr, remainder, nullptr);
    EXPECT_TRUE(competing[0].active);
    EXPECT_FALSE(competing[1].active);
}

// ----- Shares -----

TEST_F(ScenPlanSchedulingSharingTest, SharesFollowVictoryRiskAndGround)
{
    struct Case
    {
        const char* what;
        unsigned char ground;
        std::int32_t type;
        // As the enemy's ground lies farther off, calm ground moves weight from victory to risk.
        // The figure for 4000 m fits weights of 0.2 and 0.7: (0.2 x 1/2 + 0.7 x 3/4) x 1.1 x 5 =
        // 3.4375. The one for 6001 m fits 0.1 and 0.8: (0.1 x 1/2 + 0.8 x 3/4) x 1.1 x 5 = 3.575.
        std::int32_t toContested;
        // The distance term compares the missions with each other. At 800 both lie equally far and
        // the first gets the whole 0.1; at 3000 it is the farthest and gets none, which takes 0.1
        // x 5 = 0.5 off its share, from 3.25 to 2.75.
        std::int32_t toClear;
        double forceShare;
    };
    // Two missions of 100 points each on the same ground, the first facing
    // an enemy of 30, the second of 10; the second lies 800 m from held
    // ground. Five times the share is the force share.
    for (const Case c : {
             // An exit keeps its weights: 0.5 x 1/2 + 0.4 x 30/40, both x 1.1.
             Case{"calm exit", ScenSide::kControlHeldEarlier, TaskType::kExit, 4000, 0, 3.025},
             // Calm ground near the enemy's: victory 0.3, risk 0.6, both x 1.1.
             Case{"calm near the enemy", ScenSide::kControlHeldNow, TaskType::kDefend, 2000, 0, 3.3},
             Case{"calm farther", ScenSide::kControlHeldNow, TaskType::kDefend, 4000, 0, 3.4375},
             Case{"calm far", ScenSide::kControlHeldNow, TaskType::kDefend, 6001, 0, 3.575},
             // Contested: 0.5 x 1/2 + 0.4 x 3/4 and the whole distance term
             // 0.1, both lying as far from held ground.
             Case{"contested", ScenSide::kControlContested, TaskType::kDefend, 0, 800, 3.25},
             // The farthest from held ground gets no distance term.
             Case{"contested and farthest", ScenSide::kControlContested, TaskType::kDefend, 0, 3000, 2.75},
         }) {
        SCOPED_TRACE(c.what);
        // The ground of the case is laid on the map, not put in the record, where Record leaves
        // the same control class for each case.
        Fill(own, c.ground);
        ScenMissionPlan* plan = Given(Centre(2, 0), nullptr, c.type);
        ScenMissionPlan* other = Given(Centre(15, 8));
        MissionAssessments records{Record(plan), Record(other)};
        records[0].victoryWeight = 100;
        records[0].riskStrength = CPodFloat(30);
        records[0].distanceToContested = c.toContested;
        records[0].distanceToClear = c.toClear;
        records[1].victoryWeight = 100;
        records[1].riskStrength = CPodFloat(10);
        records[1].distanceToClear = 800;
        Planner().ApportionForces(records);
        EXPECT_NEAR(records[0].forceShare.ToDouble(), c.forceShare, 0.01);
        // The cases share one headquarters, so the missions of this one are ended before the next
        // adds its own.
        for (MissionAssessment& record : records)
            record.plan->SetStatus(ScenMissionPlan::kStatusCompleted);
    }
}

TEST_F(ScenPlanSchedulingSharingTest, ALoneCalmExitWithRiskTakesHalfItsShareFromItsVictoryWeight)
{
    ScenMissionPlan* plan = Given(Centre(2, 2), nullptr, TaskType::kExit);
    MissionAssessments records{Record(plan)};
    // The only mission holds 40 of 40 points and 3 of 3 risk. Both fractions are 1, so the amounts
    // themselves do not matter.
    records[0].victoryWeight = 40;
    records[0].riskStrength = CPodFloat(3);
    Planner().ApportionForces(records);
    // 0.5 x 1.1 = 0.55 of the whole for its victory weight, 0.4 x 1.1 for
    // all the risk; five times that is its share.
    EXPECT_NEAR(records[0].forceShare.ToDouble(), (0.55 + 0.44) * 5, 0.01);
}

TEST_F(ScenPlanSchedulingSharingTest, MissionsOfNoVictoryWeightOrInactiveKeepTheirAssessedShare)
{
    // Three different shares, so a value that was kept can be recognised. The first record never
    // gets a victory weight; the last one has a weight but is inactive, which shows that either
    // reason is enough.
    MissionAssessments records{Record(Given(Centre(2, 2)), 1.5), Record(Given(Centre(6, 2)), 0.5),
                               Record(Given(Centre(9, 2)), 0.25)};
    records[1].victoryWeight = 100;
    records[1].riskStrength = CPodFloat(5);
    records[2].victoryWeight = 100;
    records[2].active = false;
    Planner().ApportionForces(records);
    EXPECT_EQ(records[0].forceShare, CPodFloat(1.5));
    EXPECT_EQ(records[2].forceShare, CPodFloat(0.25));
    // The middle mission is the control: it has both weight and risk, and its share must move, or
    // the two equalities above could hold simply because nothing was worked out.
    EXPECT_NE(records[1].forceShare, CPodFloat(0.5));
}

TEST_F(ScenPlanSchedulingSharingTest, WithoutRiskAnywhereTheVictoryWeightCountsNineTenthsOnContestedGround)
{
    Fill(own, ScenSide::kControlContested);
    MissionAssessments records{Record(Given(Centre(2, 2))), Record(Given(Centre(12, 2)))};
    records[0].victoryWeight = 300;
    records[1].victoryWeight = 100;
    // No clear ground within reach of either: no distance term.
    records[0].distanceToClear = records[1].distanceToClear = 99999;
    Planner().ApportionForces(records);
    // The first holds 300 of 400 points: 0.9 x 0.75 x 5 = 3.375. The second gets 0.9 x 0.25 x 5 =
    // 1.125. With no risk to divide, that weight goes to victory instead of being lost.
    EXPECT_NEAR(records[0].forceShare.ToDouble(), 0.9 * 0.75 * 5, 0.01);
    EXPECT_NEAR(records[1].forceShare.ToDouble(), 0.9 * 0.25 * 5, 0.01);
}

TEST_F(ScenPlanSchedulingSharingTest, AQuietMissionFarFromTheEnemyGetsAUnitsWorthDrawingOnce)
{
    for (int i = 0; i < 3; ++i)
        command->AddForce(AddUnit(own, Centre(4 + i, 6)));
    // Read after the three units have joined, so the count takes them in. The floor checked below
    // is one unit out of this number, and with another count the expected quarter would be wrong.
    const ScenForceGroupValues* values = command->GetValues(true);
    ASSERT_EQ(values->forceCount, 4);
    MissionAssessments records{Record(Given(Centre(2, 2))), Record(Given(Centre(2, 8)))};
    records[0].victoryWeight = 100;
    // The first mission lies 7000 m from contested ground and the second 1500 m. Both end at the
    // same floor, but only the first is far enough to cost a random draw.
    records[0].distanceToContested = 7000;
    records[1].victoryWeight = 100;
    records[1].distanceToContested = 1500;
    SeedRandom(99);
    Random();
    // This is the second number the seed gives. If the step below draws exactly once from the same
    // seed, the next call to Random returns this value; no draw or two draws would return another.
    const CPodFloat afterOne = Random();
    SeedRandom(99);
    Planner().ApportionForces(records);
    // 0.1 x 1.1 x 1/2 x 0.2 is far below a quarter (one of four units).
    EXPECT_NEAR(records[0].forceShare.ToDouble(), 5 * 0.25, 0.001);
    EXPECT_NEAR(records[1].forceShare.ToDouble(), 5 * 0.25, 0.001);
    EXPECT_EQ(Random(), afterOne) << "only the far quiet mission draws";
}

TEST_F(ScenPlanSchedulingSharingTest, AQuietMissionOfACommandWithoutUnitsTakesAWholeShareAtMost)
{
    auto* empty = Add<ScenForceGroup>();
    // Replaces the command's group with an empty one, so there is no unit count to take one unit's
    // part of.
    hq->GetOpPlan()->SetForceGroup(empty);
    MissionAssessments records{Record(Given(Centre(2, 2)))};
    records[0].victoryWeight = 100;
    records[0].distanceToContested = 9000;
    Planner().ApportionForces(records);
    // One whole share times five. The floor must not go beyond the whole, nor fail, when the
    // command counts no units.
    EXPECT_EQ(records[0].forceShare, CPodFloat(5));
}

// ----- Ranks -----

TEST_F(ScenPlanSchedulingSharingTest, RanksAddShareDepthEnemyHeldAndOneDrawEachInOrder)
{
    auto* commander = Add<ScenCommander>();
    hq->SetCommander(commander);
    MissionAssessments records{Record(Given(Centre(2, 2))), Record(Given(Centre(5, 2))),
                               Record(Given(Centre(8, 2)))};
    // The largest share among the active missions is 4, so this one earns 2/4 of 0.3 = 0.15. The
    // depths run from -1000 to 1000, which gives this mission the full 0.3 for depth and the third
    // nothing.
    records[0].forceShare = CPodFloat(2);
    records[0].controlDepth = 1000;
    records[0].enemyStrength = CPodFloat(0);
    records[0].objectiveHeld = true;
    // The inactive mission stands between the two active ones. A draw spent on it would hand the
    // third mission the wrong number and show up in its rank.
    records[1].active = false;
    records[2].forceShare = CPodFloat(4);
    records[2].controlDepth = -1000;
    records[2].enemyStrength = CPodFloat(8);
    struct Case
    {
        double judgement;
        double low;
        double high;
    };
    // A commander of perfect judgement strays by at most 0.05 either way, one with none by up to
    // 0.15.
    for (const Case c : {Case{1.0, -0.05, 0.05}, Case{0.0, -0.15, 0.15}}) {
        SCOPED_TRACE(c.judgement);
        commander->SetJudgement(CPodFloat(c.judgement));
        // The numbers are drawn once to learn them, then the seed is set again so that
        // RankMissions draws the same ones in the same order.
        SeedRandom(7);
        const CPodFloat first = Random();
        const CPodFloat second = Random();
        const CPodFloat third = Random();
        SeedRandom(7);
        records[1].priorityScore = CPodFloat(0.5);
        Planner().RankMissions(records);
        // Maps a draw onto the band in a straight line: with judgement 0, a draw of 0.5 adds
        // nothing and a draw of 0 takes off 0.15.
        const auto band = [&](CPodFloat draw) { return c.low + (c.high - c.low) * draw.ToDouble(); };
        // Half the largest share, the deepest, no enemy, held.
        EXPECT_NEAR(records[0].priorityScore.ToDouble(), 0.15 + 0.3 + 0.3 + 0.1 + band(first), 0.003);
        EXPECT_EQ(records[1].priorityScore, CPodFloat(0.5)) << "an inactive mission is not ranked";
        // The largest share, the shallowest, the strongest enemy.
        EXPECT_NEAR(records[2].priorityScore.ToDouble(), 0.3 + band(second), 0.003);
        EXPECT_EQ(Random(), third) << "one draw for each active mission";
    }
}

// ----- The side's review -----

class ScenPlanSchedulingReviewTest : public ScenPlanSchedulingSharingTest
{
protected:
    // The base class put the headquarters under a corps. Here that link is undone and the
    // headquarters also heads the side's forces on the map, so it stands at the top in both
    // respects.
    ScenPlanSchedulingReviewTest()
    {
        hq->SetSuperior(nullptr);
        TopIs(hq);
        PlayedByHuman(*hq);
        own->SetPointsBase(300);
    }

    // Swaps in a new on-map group headed by the unit. This is how a test changes which
    // headquarters the review takes as the top one.
    void TopIs(ScenRealForce* unit)
    {
        auto* onMap = Add<ScenForceGroup>();
        onMap->SetRootForce(unit);
        own->SetOnMapForceGroup(onMap);
    }

    // Three victory missions of 100 points each on enemy ground.
    MissionAssessments ThreeVictoryMissions()
    {
        MissionAssessments records;
        for (int i = 0; i < 3; ++i) {
            // The missions lie in columns 4, 8 and 12, each on its own side task, so no two of
            // them share an objective.
            ScenMissionPlan* plan = Given(Centre(4 + 4 * i, 6), SideTask(Centre(4 + 4 * i, 6), 100));
            MissionAssessment record = Record(plan);
            record.hasVictoryPoints = true;
            record.victoryScore = 100;
            record.victoryWeight = 100;
            record.controlClass = ScenSide::kControlEnemyNow;
            // Ranks run 0.3, 0.2, 0.1, which makes the last mission of the list the first to go.
            record.priorityScore = CPodFloat(0.1 * (3 - i));
            records.push_back(record);
        }
        return records;
    }

    static std::int32_t Dropped(const MissionAssessments& records)
    {
        return static_cast<std::int32_t>(
            std::count_if(records.begin(), records.end(), [](const MissionAssessment& r) { return !r.active; }));
    }
};

TEST_F(ScenPlanSchedulingReviewTest, OnlyTheTopHeadquartersReviews)
{
    own->SetPointsTotalOverride(100);
    // The same records serve both runs. The first must leave them untouched, so the drop in the
    // second comes from the change of the top headquarters alone.
    MissionAssessments records = ThreeVictoryMissions();
    TopIs(superior);
    Planner().ReviewSideMissions(records, nullptr, nullptr, nullptr);
    EXPECT_EQ(Dropped(records), 0);
    TopIs(hq);
    Planner().ReviewSideMissions(records, nullptr, nullptr, nullptr);
    EXPECT_EQ(Dropped(records), 1);
}

TEST_F(ScenPlanSchedulingReviewTest, AStrongSideChasesItsTargetAndAFifthMoreDroppingTheLowestRankedBeyond)
{
    // Alone on the map the side has every odds (a force ratio of 3.0 or
    // more): it chases its whole target, up to a fifth above it. Three
    // missions of 100 points each are pursued; the lowest-ranked go first.
    struct Case
    {
        const char* what;
        std::int32_t target;
        // The lowest-ranked mission's ground and the enemy it faces.
        unsigned char lowestGround;
        // 40 and 41 stand on either side of the limit up to which held ground is kept. When the
        // lowest-ranked mission is kept for this reason, the next one up is dropped in its place.
        double lowestRisk;
        bool dropped[3];
    };
    // A mission goes only while the excess covers its points. With 100 wanted the ceiling is 120
    // and 300 are pursued: 180 over, one mission goes, and the 80 left is less than the next one's
    // 100. With 10 wanted the ceiling is 12: 288 over, then 188, then 88, so two go.
    for (const Case c : {
             Case{"all wanted", 300, ScenSide::kControlEnemyNow, 0, {false, false, false}},
             Case{"250 wanted: a fifth more covers all 300", 250, ScenSide::kControlEnemyNow, 0,
                  {false, false, false}},
             Case{"100 wanted: 180 over", 100, ScenSide::kControlEnemyNow, 0, {false, false, true}},
             Case{"held ground facing little is kept", 100, ScenSide::kControlHeldNow, 40, {false, true, false}},
             Case{"held ground facing much is not", 100, ScenSide::kControlHeldNow, 41, {false, false, true}},
             Case{"10 wanted: 288 over", 10, ScenSide::kControlEnemyNow, 0, {false, true, true}},
         }) {
        SCOPED_TRACE(c.what);
        own->SetPointsTotalOverride(c.target);
        MissionAssessments records = ThreeVictoryMissions();
        records[2].controlClass = c.lowestGround;
        records[2].riskStrength = CPodFloat(c.lowestRisk);
        // The plans are noted in their first order because the review may sort the records. Each
        // is then looked up by its plan, not by its place in the list.
        std::vector<ScenMissionPlan*> plans;
        for (const MissionAssessment& record : records)
            plans.push_back(record.plan.Get());
        Planner().ReviewSideMissions(records, nullptr, nullptr, nullptr);
        for (std::size_t i = 0; i < plans.size(); ++i) {
            const auto found = std::find_if(records.begin(), records.end(),
                                            [&](const MissionAssessment& r) { return r.plan.Get() == plans[i]; });
            ASSERT_NE(found, records.end());
            EXPECT_EQ(!found->active, c.dropped[i]) << i;
            EXPECT_EQ(plans[i]->GetStatus() == ScenMissionPlan::kStatusAbandoned, c.dropped[i]) << i;
            // Ends the plan before the next case adds three more to the same headquarters.
            plans[i]->SetStatus(ScenMissionPlan::kStatusCompleted);
        }
    }
    EXPECT_TRUE(Reported(ReportsOf(*hq), "unwanted victory mission"));
}

// A side that already holds its ceiling of points (a 100-point target and a
// fifth more) wants no more and drops nothing, however far its missions
// pursue beyond; a point short of it, it drops the lowest-ranked ones.
TEST_F(ScenPlanSchedulingReviewTest, ASideAtItsCeilingOfPointsDropsNothing)
{
    struct Case
    {
        const char* what;
        std::int32_t held;
        std::int32_t dropped;
    };
    // At 119 held one point is still wanted, so 300 pursued is 299 over: two missions go (199,
    // then 99) and the third stays because 99 does not cover it. At 120 nothing is wanted and the
    // review leaves the missions alone.
    for (const Case c : {Case{"a point short", 119, 2}, Case{"at the ceiling", 120, 0}, Case{"beyond it", 200, 0}}) {
        SCOPED_TRACE(c.what);
        own->SetPointsTotalOverride(100);
        // An objective held to its end a minute ago: its points are won.
        ScenTask* won = Task(nullptr, TaskType::kDefend, Centre(2, 2), -60, 59);
        ScenVictoryCondition* condition = Condition(won, c.held);
        // The condition must credit its points before the side adds them up, so the order of this
        // call and the tally matters.
        condition->UpdateHoldScoring(true);
        own->TallyVictoryPoints();
        // Stops the case if the points were not won as meant, since the number of missions dropped
        // depends on this total.
        ASSERT_EQ(own->GetCurrentPoints(), c.held);
        MissionAssessments records = ThreeVictoryMissions();
        Planner().ReviewSideMissions(records, nullptr, nullptr, nullptr);
        EXPECT_EQ(Dropped(records), c.dropped);
        // Without this, the points held in this case would be added to those of the next.
        own->RemoveVictoryCondition(condition);
        for (const MissionAssessment& record : records)
            record.plan->SetStatus(ScenMissionPlan::kStatusCompleted);
    }
}

TEST_F(ScenPlanSchedulingReviewTest, AMissionUsingForcesTheCommandHeldIsNeverDropped)
{
    // The same target drops the two lowest-ranked missions in the test above. Here the
    // lowest-ranked is the one that must survive.
    own->SetPointsTotalOverride(10);
    MissionAssessments records = ThreeVictoryMissions();
    auto* remainder = Add<ScenForceGroup>();
    remainder->SetRootForce(hq);
    ScenRealForce* other = AddUnit(own, Centre(4, 4));
    // The first two missions get forces under another unit. The third keeps the headquarters at
    // its head, like the remainder group, and is protected by that.
    for (std::size_t i = 0; i < 2; ++i)
        records[i].plan->GetTotalForceGroup()->SetRootForce(other);
    Planner().ReviewSideMissions(records, nullptr, remainder, nullptr);
    // Tells the missions apart by the head of their forces, which holds however the review has
    // sorted the records.
    for (const MissionAssessment& record : records)
        EXPECT_EQ(record.active, record.plan->GetTotalForceGroup()->GetHead() == hq);
}

TEST(ScenPlanSchedulingArrivalsTest, StrongArrivalsEmboldenTheReviewEvenWithNothingOnTheMap)
{
    struct Case
    {
        double arriving;
        std::int32_t antiPersonnel;
        double onMap;
        bool decisive;
    };
    // With 100 on the map 15 arriving is not enough and 16 is. The anti-personnel value must be
    // above 50, since 50 fails even with 50 arriving. With nothing on the map a small arrival is
    // decisive, but no arrival at all is not.
    for (const Case c : {Case{20, 51, 100, true}, Case{15, 51, 100, false}, Case{16, 51, 100, true},
                         Case{50, 50, 100, false}, Case{5, 60, 0, true}, Case{0, 60, 0, false}}) {
        SCOPED_TRACE(testing::Message() << c.arriving << " arriving, " << c.onMap << " on the map");
        EXPECT_EQ(ScenPlanScheduling::AreArrivalsDecisive(CPodFloat(c.arriving), c.antiPersonnel, CPodFloat(c.onMap)),
                  c.decisive);
    }
}

// ----- Missions the command cannot afford -----

class ScenPlanSchedulingShedTest : public ScenPlanSchedulingSharingTest
{
protected:
    ScenPlanSchedulingShedTest()
    {
        PlayedByHuman(*hq);
        // The command's power as its values hold it this minute.
        command->GetValues(true)->combatPower = CPodFloat(40);
    }

    // Asks for the values without a refresh, so it reads back the power set in the constructor and
    // not one counted from the units.
    CPodFloat Power() { return command->GetValues(false)->combatPower; }

    // Missions on enemy ground of rising rank, each facing the share of the
    // command's power given.
    MissionAssessments Facing(std::initializer_list<double> shares)
    {
        MissionAssessments records;
        int i = 0;
        for (const double share : shares) {
            MissionAssessment record = Record(Given(Centre(4 + 3 * i, 6)));
            record.controlClass = ScenSide::kControlEnemyNow;
            // With a power of 40, shares of 0.4, 0.3 and 0.5 become enemies of 16, 12 and 20.
            record.riskStrength = Power() * CPodFloat(share);
            // The rank rises with the place in the list, so the first share given belongs to the
            // mission shed first.
            record.priorityScore = CPodFloat(0.1 * (i + 1));
            records.push_back(record);
            ++i;
        }
        return records;
    }
};

TEST_F(ScenPlanSchedulingShedTest, TheLowestRankedAreShedUntilTheRestFitsNineTenthsOfThePower)
{
    MissionAssessments records = Facing({0.4, 0.3, 0.5});
    // The need is 48 against a power of 40. Without the lowest mission it is 32, within the 36
    // that nine tenths allows.
    Planner().ShedUnaffordableMissions(records, nullptr, nullptr);
    // 1.2 of the power: the lowest (0.4) goes, leaving 0.8, which fits
    // within 0.9 of it, so the next (0.3) stays.
    std::int32_t shed = 0;
    for (const MissionAssessment& record : records) {
        // The lowest mission is known by its rank, because shedding may sort the records and its
        // place in the list proves nothing.
        const bool lowest = record.priorityScore == CPodFloat(0.1);
        EXPECT_EQ(record.active, !lowest);
        EXPECT_EQ(record.plan->GetStatus() == ScenMissionPlan::kStatusAbandoned, lowest);
        shed += record.active ? 0 : 1;
    }
    EXPECT_EQ(shed, 1);
    EXPECT_TRUE(Reported(ReportsOf(*hq), "not feasible"));
}

TEST_F(ScenPlanSchedulingShedTest, NothingIsShedWhenThePowerMeetsTheNeedOrTheMissionsCannotBeSpared)
{
    MissionAssessments even = Facing({0.5, 0.5});
    // Taken as the rest of the power and not as a second product, so rounding cannot leave the sum
    // a little off the equality under test.
    even[1].riskStrength = Power() - even[0].riskStrength;
    Planner().ShedUnaffordableMissions(even, nullptr, nullptr);
    EXPECT_TRUE(even[0].active && even[1].active) << "a need equal to the power is met";

    // Victory missions on contested ground, and the lowest using forces
    // the command held: none can be spared, so the walk ends on them.
    MissionAssessments held = Facing({1.0, 1.0});
    held[0].hasVictoryPoints = true;
    held[0].victoryWeight = 50;
    held[0].controlClass = ScenSide::kControlContested;
    // With its forces under another unit, this mission is not protected by the remainder group.
    // What keeps it is its victory points on contested ground; the other mission is the one kept
    // for its forces.
    held[0].plan->GetTotalForceGroup()->SetRootForce(AddUnit(own, Centre(4, 4)));
    auto* remainder = Add<ScenForceGroup>();
    remainder->SetRootForce(hq);
    Planner().ShedUnaffordableMissions(held, nullptr, remainder);
    EXPECT_TRUE(held[0].active && held[1].active);

    // A mission an earlier pass dropped sorts first and ends the walk.
    MissionAssessments dropped = Facing({1.0, 1.0, 1.0});
    // The inactive mission has the highest rank of the three, yet it ends the walk. The two left
    // need twice the power and still stay, so a caller cannot count on shedding once a record is
    // already inactive.
    dropped[2].active = false;
    Planner().ShedUnaffordableMissions(dropped, nullptr, nullptr);
    EXPECT_EQ(std::count_if(dropped.begin(), dropped.end(), [](const MissionAssessment& r) { return r.active; }), 2);
}

// ----- Approaches -----

class ScenPlanSchedulingApproachTest : public ScenPlanSchedulingSharingTest
{
protected:
    // A contested victory mission whose force stands at from.
    MissionAssessment Contested(const Point& from, const Point& objective, std::int32_t personnel = 100)
    {
        // The force stands at the given point, which may be the objective itself. Such a mission
        // has nowhere to go and can only catch others.
        ScenRealForce* force = AddUnit(own, from, personnel);
        ScenMissionPlan* plan = Given(objective);
        ScenTask* task = plan->GetObjectiveTask();
        task->SetForce(force);
        // Emptied before the root is set, so the group holds this one force and a test can tell
        // when another joins or when it leaves.
        task->GetForceGroup()->Clear();
        task->GetForceGroup()->SetRootForce(force);
        MissionAssessment record = Record(plan);
        record.controlClass = ScenSide::kControlEnemyNow;
        record.victoryScore = 100;
        return record;
    }

    static ScenRealForce* ForceOf(const MissionAssessment& record)
    {
        return record.plan->GetObjectiveTask()->GetForce();
    }
};

TEST_F(ScenPlanSchedulingApproachTest, AForcePassingAnotherContestedObjectiveJoinsItByItsSize)
{
    struct Case
    {
        std::int32_t personnel;
        std::int32_t offset;
        bool caught;
    };
    // The larger the force, the farther off its way it is caught. The limit lies between 200 and
    // 350 m for 100 men, between 450 and 700 m for 400, and between 900 and 1150 m for 1200.
    for (const Case c : {Case{100, 200, true}, Case{100, 350, false}, Case{400, 450, true}, Case{400, 700, false},
                         Case{1200, 900, true}, Case{1200, 1150, false}}) {
        SCOPED_TRACE(testing::Message() << c.personnel << " men, " << c.offset << " m off the way");
        // The mover goes straight along y = 150 from x = 150 to 1850. The point passed lies at x =
        // 850, within that stretch, so the offset is its distance from the way.
        const Point passed(850, 150 + c.offset);
        MissionAssessments records{Contested({150, 150}, {1850, 150}, c.personnel), Contested(passed, passed)};
        // Plans, force and group are taken before the call, since the check may sort the records.
        ScenMissionPlan* moving = records[0].plan.Get();
        ScenMissionPlan* catcher = records[1].plan.Get();
        ScenRealForce* force = ForceOf(records[0]);
        ScenForceGroup* caughtGroup = catcher->GetObjectiveTask()->GetForceGroup();
        Planner().CheckApproaches(records, nullptr, nullptr, nullptr);
        EXPECT_EQ(caughtGroup->ContainsForce(force), c.caught);
        // A caught force changes groups: it joins the catcher's and leaves its own mission's
        // without a head, so it is never in both.
        EXPECT_EQ(moving->GetObjectiveTask()->GetForceGroup()->HasHead(), !c.caught);
        // The chain is linked both ways. The mission passed on the way comes first and the mission
        // the force set out for follows it.
        EXPECT_EQ(catcher->GetNextPlan() == moving && moving->GetPrevPlan() == catcher, c.caught);
        for (const MissionAssessment& record : records) {
            // A mission whose force was caught goes inactive, since it has nobody left to carry it
            // out for now.
            if (record.plan.Get() == moving)
                EXPECT_EQ(record.active, !c.caught);
            else
                EXPECT_TRUE(record.active) << "a force standing on its objective is left alone";
            // Ended so that the next case does not find these missions still running under the
            // headquarters.
            record.plan->SetStatus(ScenMissionPlan::kStatusCompleted);
        }
    }
}

TEST_F(ScenPlanSchedulingApproachTest, OnlyTheFirstForceCaughtChainsAndOldChainsGo)
{
    // Lies 200 m from both ways, at y = 150 and y = 550, which is near enough to catch forces of
    // 100 men.
    const Point passed(850, 350);
    MissionAssessments records{Contested({150, 150}, {1850, 150}), Contested({150, 550}, {1850, 550}),
                               Contested(passed, passed)};
    ScenMissionPlan* nearer = records[0].plan.Get();
    ScenMissionPlan* farther = records[1].plan.Get();
    ScenMissionPlan* catcher = records[2].plan.Get();
    // A chain of an earlier run between the two moving missions.
    nearer->SetNextPlan(farther);
    farther->SetPrevPlan(nearer);
    ScenForceGroup* group = catcher->GetObjectiveTask()->GetForceGroup();
    ScenRealForce* first = nearer->GetObjectiveTask()->GetForce();
    ScenRealForce* second = farther->GetObjectiveTask()->GetForce();
    Planner().CheckApproaches(records, nullptr, nullptr, nullptr);
    EXPECT_TRUE(group->ContainsForce(first) && group->ContainsForce(second)) << "both forces join";
    // A plan has one next plan, so the second force joins the group without its mission being
    // chained.
    EXPECT_EQ(catcher->GetNextPlan(), nearer) << "the first force caught in the approach order";
    EXPECT_EQ(nearer->GetPrevPlan(), catcher);
    EXPECT_EQ(farther->GetPrevPlan(), nullptr);
    EXPECT_EQ(nearer->GetNextPlan(), nullptr) << "the old chain went";
}

TEST_F(ScenPlanSchedulingApproachTest, HeldExitAndCalmMissionsNeitherMoveNorCatch)
{
    struct Case
    {
        const char* what;
        bool changeMover;
        unsigned char ground;
        bool held;
        std::int32_t type;
    };
    for (const Case c : {Case{"mover on calm ground", true, ScenSide::kControlHeldEarlier, false, TaskType::kDefend},
                         Case{"mover holds its objective", true, ScenSide::kControlEnemyNow, true, TaskType::kDefend},
                         Case{"mover is an exit", true, ScenSide::kControlEnemyNow, false, TaskType::kExit},
                         Case{"catcher on calm ground", false, ScenSide::kControlHeldNow, false, TaskType::kDefend},
                         Case{"catcher holds its objective", false, ScenSide::kControlEnemyNow, true,
                              TaskType::kDefend}}) {
        SCOPED_TRACE(c.what);
        // Only 100 m off the way, and forces of 100 men are caught at 200 m. If nothing is caught
        // here, it is because of the one thing the case changed.
        const Point passed(850, 250);
        MissionAssessments records{Contested({150, 150}, {1850, 150}), Contested(passed, passed)};
        MissionAssessment& changed = records[c.changeMover ? 0 : 1];
        changed.controlClass = c.ground;
        changed.objectiveHeld = c.held;
        // The catcher cases pass the type the mission already has, so this changes something only
        // for the exit.
        changed.plan->GetObjectiveTask()->SetType(c.type);
        ScenRealForce* force = ForceOf(records[0]);
        ScenMissionPlan* catcher = records[1].plan.Get();
        Planner().CheckApproaches(records, nullptr, nullptr, nullptr);
        EXPECT_FALSE(catcher->GetObjectiveTask()->GetForceGroup()->ContainsForce(force));
        for (const MissionAssessment& record : records) {
            // The missions stay active as well: being left out of the check must not drop them.
            EXPECT_TRUE(record.active);
            record.plan->SetStatus(ScenMissionPlan::kStatusCompleted);
        }
    }
}

TEST_F(ScenPlanSchedulingApproachTest, AMissionWithoutAForceSortsAfterThoseWithOne)
{
    // The mission without a force is put first, so the order checked below can only come from
    // sorting.
    MissionAssessments records{Record(Given(Centre(3, 3))), Contested({150, 150}, {1850, 150})};
    records[0].plan->GetObjectiveTask()->SetForce(nullptr);
    Planner().CheckApproaches(records, nullptr, nullptr, nullptr);
    // The indexes now mean the other missions: the one with a force has moved to the front, 1850 -
    // 150 = 1700 m from its objective. The one without a force gets the largest value there is,
    // which puts it behind any real distance.
    EXPECT_EQ(records[0].forceDistance, 1700);
    EXPECT_EQ(records[1].forceDistance, std::numeric_limits<std::int32_t>::max());
}
} // namespace
