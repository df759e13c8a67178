// Where long-range guns must cover, whether they must take a new position
// for it, and the position they take.

#include "scenario/ScenSideTestWorld.h"

#include "allocation/FirebaseSearch.h"
#include "forcegroups/ScenForceGroup.h"
#include "forces/ScenForceTestAccess.h"
#include "intel/FPRouteOutput.h"
#include "planning/ScenMissionPlan.h"
#include "tasks/ScenTask.h"
#include "tasks/TaskEnumerations.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
constexpr std::int32_t kFirebaseTestRoad = 42;
constexpr std::int32_t kFirebaseTestUnspecified = 16;
constexpr std::int32_t kFirebaseTestFirebaseRole = 0;
constexpr std::int32_t kFirebaseTestInSitu = 10;

// A battery reaching 1600 m at the west edge of the map, on a Defend task
// of a plan of its own.
class FirebaseSearchTest : public ScenSideTestWorld
{
protected:
    FirebaseSearchTest()
    {
        EstabForce* estab = NewEstab(kEstabArmArtillery);
        estab->SetRole(kEstabRoleSupport);
        estab->GetCapability(TaskType::kBombard).SetEnabled(true);
        guns = AddUnit(own, here);
        guns->SetEstab(estab);
        ScenForceTestAccess::SetBombardFirepower(*guns, 1, 20);
        ScenForceTestAccess::SetBombardRange(*guns, 1, 0, 1600);
        group.SetRootForce(guns);
        plan = Add<ScenMissionPlan>();
        task = Add<ScenTask>();
        task->SetType(TaskType::kDefend);
        task->SetPlanTaskType(kFirebaseTestUnspecified);
        task->SetForce(guns);
        task->SetLocation(here);
        task->SetMissionPlan(plan);
        plan->SetMissionTask(task);
        guns->SetTask(task);
    }
    ~FirebaseSearchTest() override { group.Clear(); }

    template <class T>
    T* Add()
    {
        auto* object = new T();
        fixture.database->AddObject(object);
        return object;
    }

    bool Assess(const Point& threat, CPodFloat bearing, bool timing, BlockingNeed& need)
    {
        group.ResetValues();
        return AssessBlockingNeed(*plan, group, *task, {threat}, timing, bearing, need);
    }

    const Point here = Centre(2, 6);
    ScenRealForce* guns = nullptr;
    ScenForceGroup group;
    ScenMissionPlan* plan = nullptr;
    ScenTask* task = nullptr;
};

TEST_F(FirebaseSearchTest, TheGunsReactWhenTheThreatIsOutOfReachOrAheadOfThem)
{
    const Point far = Centre(17, 6);
    const Point near = Centre(12, 6);
    const CPodFloat ahead = here.BearingTo(near);
    const CPodFloat behind = near.BearingTo(here);
    struct Case
    {
        const char* name;
        Point threat;
        CPodFloat bearing;
        std::int32_t minRange;
        bool react;
    };
    // Half the 1600 m reach plus 500 m is 1300 m.
    const Case cases[] = {
        {"beyond 1300 m, whichever way they face", far, behind, 0, true},
        {"in reach ahead of them", near, ahead, 0, true},
        {"in reach behind them", near, behind, 0, false},
        {"inside their shortest reach", near, behind, 1100, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScenForceTestAccess::SetBombardRange(*guns, 1, c.minRange, 1600);
        BlockingNeed need;
        EXPECT_EQ(Assess(c.threat, c.bearing, false, need), c.react);
        EXPECT_EQ(need.mustMove, c.react);
        EXPECT_EQ(need.halfRange, 800);
        EXPECT_EQ(need.reactionRange, 1500) << "never under 1500 m";
        EXPECT_EQ(need.leadTime, FPDuration());
    }
}

TEST_F(FirebaseSearchTest, HoldingGroundOrEnemyGroundDecidesWithoutAMove)
{
    BlockingNeed need;
    task->SetFormationType(kFirebaseTestInSitu);
    EXPECT_FALSE(Assess(Centre(17, 6), CPodFloat(), true, need)) << "a task held in place";
    EXPECT_FALSE(need.mustMove);
    task->SetFormationType(0);

    // A firebase on ground the enemy holds must be left: at once, with no
    // move to plan and no lead time.
    task->SetPlanTaskType(kFirebaseTestFirebaseRole);
    task->SetFrontage(200);
    Draw(own, 5, 1, {"2222", "2222", "2222"});
    EXPECT_TRUE(Assess(Centre(12, 6), CPodFloat(), true, need));
    EXPECT_FALSE(need.mustMove);
    EXPECT_EQ(need.leadTime, FPDuration());
    EXPECT_EQ(need.reactionRange, 1500);
}

TEST_F(FirebaseSearchTest, WithTimingTheGunsGetAtLeastAQuarterOfAnHour)
{
    // Beyond 1300 m but within the full 1600 m reach: facing the threat the
    // guns still move; with it behind them they may stay where they are.
    const Point threat = Centre(17, 6);
    BlockingNeed need;
    EXPECT_TRUE(Assess(threat, here.BearingTo(threat), true, need));
    EXPECT_TRUE(need.mustMove);
    EXPECT_GE(need.leadTime, FPDuration(15));
    EXPECT_TRUE(Assess(threat, threat.BearingTo(here), true, need));
    EXPECT_FALSE(need.mustMove);
    EXPECT_GE(need.leadTime, FPDuration(15));
    // Out of even the full reach they must move whichever way they face.
    ScenForceTestAccess::SetBombardRange(*guns, 1, 0, 1400);
    EXPECT_TRUE(Assess(threat, threat.BearingTo(here), true, need));
    EXPECT_TRUE(need.mustMove);
}

TEST_F(FirebaseSearchTest, TheGunsTakeARearSiteOffTheEnemysGround)
{
    for (std::int32_t row = 0; row < kRows; ++row)
        for (std::int32_t column = 0; column < kColumns; ++column)
            terrain.Put(column, row, kFirebaseTestRoad);
    fixture.scenario->SetMap(nullptr);
    fixture.scenario->SetMap(terrain.map);
    const std::vector<Point> threats = {Centre(15, 6)};
    const Point site = ChooseBlockingPosition(*plan, *guns, threats, 300, 2000, CPodFloat(), true, FPDuration(), false);
    ASSERT_NE(site, FPNullPoint);
    EXPECT_NE(site, here);
    EXPECT_FALSE(site.IsFartherThan(threats.front(), 2000 * 3 / 2 + 500));

    // With all the ground the enemy's every route is refused.
    Fill(own, ScenSide::kControlEnemyNow);
    EXPECT_EQ(ChooseBlockingPosition(*plan, *guns, threats, 300, 2000, CPodFloat(), true, FPDuration(), false),
              FPNullPoint);
}

TEST_F(FirebaseSearchTest, TheThreatPointsAreThePlansPlacesRankedAndCut)
{
    // The objective, the mission task, then the listed tasks; a firebase is
    // no place to cover, and a withdrawal counts by where its route starts.
    ScenTask* objective = Add<ScenTask>();
    objective->SetType(TaskType::kHold);
    objective->SetPlanTaskType(kFirebaseTestUnspecified);
    objective->SetLocation(Centre(18, 1));
    plan->SetObjectiveTask(objective);
    std::vector<ScenTask*> listed;
    for (std::int32_t i = 0; i < 5; ++i) {
        ScenTask* other = Add<ScenTask>();
        other->SetType(i == 0 ? TaskType::kWithdraw : TaskType::kDefend);
        other->SetPlanTaskType(i == 1 ? kFirebaseTestFirebaseRole : kFirebaseTestUnspecified);
        other->SetLocation(Centre(10 + i, 9));
        plan->AddPlanTask(other);
        listed.push_back(other);
    }
    FPRouteOutput back;
    back.GetPoints().push_back(Centre(1, 1));
    back.GetPoints().push_back(Centre(10, 9));
    listed[0]->SetRoute(back);

    std::vector<Point> points;
    CollectThreatPoints(points, *plan, false);
    // Equal weights: the larger object ID first, the latest made.
    const std::vector<Point> expected = {Centre(14, 9), Centre(13, 9), Centre(12, 9), Centre(1, 1), Centre(18, 1)};
    EXPECT_EQ(points, expected);
    points.clear();
    CollectThreatPoints(points, *plan, true);
    EXPECT_EQ(points, std::vector<Point>(expected.begin(), expected.begin() + 3));
}
} // namespace
