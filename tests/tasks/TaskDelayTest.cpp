// The delay doctrine: when a delaying force gives ground, and its step.

#include "scenario/ScenSideTestWorld.h"

#include "forcegroups/ScenForceGroup.h"
#include "foundation/Random.h"
#include "intel/ScenSideIntel.h"
#include "planning/ScenMissionPlan.h"
#include "scenario/ScenCommander.h"
#include "tasks/ScenTask.h"
#include "tasks/TaskDelay.h"
#include "tasks/TaskDoctrine.h"
#include "tasks/TaskEnumerations.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{
class TaskDelayTest : public ScenSideTestWorld
{
protected:
    TaskDelayTest()
    {
        SetMinute(0);
        unit = AddUnit(own, Centre(5, 5));
        task = Add<ScenTask>();
        auto* group = Add<ScenForceGroup>();
        group->SetRootForce(unit);
        task->SetForceGroup(group);
        task->SetForce(unit);
        task->SetType(TaskType::kDelay);
        task->SetStatus(TaskStatus::kCurrent);
        task->AssignWaypoints(CPodVector<Point>{Centre(5, 5)});
        unit->SetTask(task);
        auto* plan = Add<ScenMissionPlan>();
        objective = Add<ScenTask>();
        objective->SetType(TaskType::kDelay);
        objective->AssignWaypoints(CPodVector<Point>{Centre(1, 5)});
        plan->SetObjectiveTask(objective);
        plan->SetMissionTask(task);
        task->SetMissionPlan(plan);
    }

    template <class T>
    T* Add()
    {
        auto* object = new T();
        fixture.database->AddObject(object);
        return object;
    }

    ScenSideIntel& Intel() { return own->GetSideIntel(); }

    // Whether the force gives ground at the point, with no route and no next
    // task, and how many draws that took.
    bool Decide(const Point& point, std::int32_t& draws)
    {
        // The task's situation of this minute, with draws of its own, is
        // made first.
        task->GetSituation(false);
        SeedRandom(7);
        std::vector<std::int32_t> sequence;
        for (std::int32_t i = 0; i < 4; ++i)
            sequence.push_back(Random().GetRaw());
        SeedRandom(7);
        Point contact = FPNullPoint;
        const bool answer = delay.ShouldGiveGround(point, *task, nullptr, contact, nullptr);
        const std::int32_t next = Random().GetRaw();
        draws = -1;
        for (std::int32_t i = 0; i < 4; ++i)
            if (sequence[static_cast<std::size_t>(i)] == next) {
                draws = i;
                break;
            }
        return answer;
    }

    ScenRealForce* unit = nullptr;
    ScenTask* task = nullptr;
    ScenTask* objective = nullptr;
    TaskDelay& delay = *dynamic_cast<TaskDelay*>(TaskDoctrine::GetDoctrine(TaskType::kDelay));
};

TEST_F(TaskDelayTest, NoGivingGroundAtTheObjectiveItself)
{
    // Enemy all round and none of our own: anywhere else it would go.
    Intel().SetLayerValue(16, GridLoc(Centre(1, 5)), 5);
    std::int32_t draws = -1;
    EXPECT_FALSE(Decide(objective->GetLocation(), draws));
    EXPECT_EQ(draws, 0);
    EXPECT_TRUE(Decide(Centre(2, 5), draws));
}

TEST_F(TaskDelayTest, NoEnemyNearMeansStayingAndEnemyWithNoFriendsMeansGoing)
{
    const Point position = Centre(5, 5);
    std::int32_t draws = -1;
    // An enemy beyond 2000 m is not counted.
    Intel().SetLayerValue(16, GridLoc(Centre(19, 11)), 5);
    Intel().SetLayerValue(6, GridLoc(position), 5);
    EXPECT_FALSE(Decide(position, draws));
    EXPECT_EQ(draws, 0);
    // An enemy within reach and nobody of ours there: at once, no draw.
    Intel().SetLayerValue(16, GridLoc(Centre(8, 5)), 5);
    Intel().SetLayerValue(6, GridLoc(position), 0);
    EXPECT_TRUE(Decide(position, draws));
    EXPECT_EQ(draws, 0);
}

TEST_F(TaskDelayTest, EvenOddsWithoutTroubleHoldWithoutADraw)
{
    const Point position = Centre(12, 5);
    // The same men either side, neither with firepower: even odds or
    // better for the defender.
    Intel().SetLayerValue(16, GridLoc(Centre(14, 5)), 1);
    Intel().SetLayerValue(6, GridLoc(position), 1);
    std::int32_t draws = -1;
    EXPECT_FALSE(Decide(position, draws));
    EXPECT_EQ(draws, 0);
}

TEST_F(TaskDelayTest, TheEnemyOnThePositionsOwnCellMeansGoing)
{
    const Point position = Centre(12, 5);
    // A strong enemy, our own few: the odds are against the force.
    Intel().SetLayerValue(16, GridLoc(position), 40);
    Intel().SetLayerValue(15, GridLoc(position), 4000);
    Intel().SetLayerValue(7, GridLoc(position), 4000);
    Intel().SetLayerValue(6, GridLoc(Centre(13, 5)), 1);
    std::int32_t draws = -1;
    EXPECT_TRUE(Decide(position, draws));
    EXPECT_EQ(draws, 0);
}

TEST_F(TaskDelayTest, PoorOddsAreWeighedWithTwoDrawsTheCommandersSignThenTheDecision)
{
    const Point position = Centre(12, 5);
    // A strong enemy next to the position, our own few on it: the odds are
    // weighed, with the commander's nerve drawn first and the decision
    // second, and with pressure this high the force goes.
    Intel().SetLayerValue(16, GridLoc(Centre(13, 5)), 40);
    Intel().SetLayerValue(15, GridLoc(Centre(13, 5)), 4000);
    Intel().SetLayerValue(7, GridLoc(Centre(13, 5)), 4000);
    Intel().SetLayerValue(6, GridLoc(position), 1);
    std::int32_t draws = -1;
    EXPECT_TRUE(Decide(position, draws));
    EXPECT_EQ(draws, 2);
}

TEST_F(TaskDelayTest, IdlenessRaisesTheOddsTheForceWeighs)
{
    struct Case
    {
        std::int32_t idle;
        CPodFloat factor;
    };
    for (const Case& row : {Case{0, CPodFloat(1)}, Case{5, CPodFloat(1)}, Case{6, CPodFloat(1.25)},
                            Case{11, CPodFloat(1.5)}, Case{16, CPodFloat(2)}}) {
        SCOPED_TRACE(row.idle);
        EXPECT_EQ(TaskDelay::WeighOdds(CPodFloat(0.5), CPodFloat(), row.idle), CPodFloat(0.5) * row.factor);
    }
    // Trouble takes its share off first.
    EXPECT_EQ(TaskDelay::WeighOdds(CPodFloat(1), CPodFloat(0.5), 16), CPodFloat(1));
}

TEST_F(TaskDelayTest, EachStepStandsAndLetsTheRouteGo)
{
    task->AssignWaypoints(CPodVector<Point>{Centre(9, 5)});
    task->PlanRoute();
    unit->SetFuelQuantity(CPodFloat(10));
    delay.ScheduleNextEvent(*task);
    EXPECT_NE(task->GetTaskEvent(), nullptr);
    EXPECT_FALSE(task->HasRoute());
    EXPECT_EQ(unit->GetLocation(), Centre(5, 5));
    EXPECT_TRUE(delay.IsAchieved(*task));
}
// Odds a little against the force: the commander's nerve is drawn first
// (below one half it steadies him, above it shakes him by an eighth for a
// commander of no judgement) and the decision second. So the seeds, split by
// their first draw, each go on second draws below a cut and stay above it,
// and the steadied commander's cut lies below the shaken one's.
TEST_F(TaskDelayTest, TheCommandersNerveIsDrawnBeforeTheDecision)
{
    const Point position = Centre(12, 5);
    auto* commander = Add<ScenCommander>();
    commander->SetJudgement(CPodFloat(0));
    unit->SetCommander(commander);
    Intel().SetLayerValue(16, GridLoc(Centre(13, 5)), 1);
    Intel().SetLayerValue(15, GridLoc(Centre(13, 5)), 100);
    Intel().SetLayerValue(7, GridLoc(Centre(13, 5)), 100);
    Intel().SetLayerValue(6, GridLoc(position), 1);
    Intel().SetLayerValue(5, GridLoc(position), 20);
    Intel().SetLayerValue(0, GridLoc(position), 20);
    task->GetSituation(false);

    struct Cut
    {
        std::int32_t highestGone = -1;
        std::int32_t lowestStayed = 1 << 20;
        std::int32_t gone = 0;
        std::int32_t stayed = 0;
    };
    Cut steadied;
    Cut shaken;
    for (std::uint32_t seed = 1; seed <= 80; ++seed) {
        SeedRandom(seed);
        const CPodFloat first = Random();
        const std::int32_t second = Random().GetRaw();
        SeedRandom(seed);
        const std::uint64_t draws = GetRandomDrawCount();
        Point contact = FPNullPoint;
        const bool goes = delay.ShouldGiveGround(position, *task, nullptr, contact, nullptr);
        ASSERT_EQ(GetRandomDrawCount(), draws + 2) << "seed " << seed;
        Cut& cut = first < CPodFloat(0.5) ? steadied : shaken;
        if (goes) {
            cut.highestGone = std::max(cut.highestGone, second);
            ++cut.gone;
        } else {
            cut.lowestStayed = std::min(cut.lowestStayed, second);
            ++cut.stayed;
        }
    }
    for (const Cut* cut : {&steadied, &shaken}) {
        EXPECT_GT(cut->gone, 0);
        EXPECT_GT(cut->stayed, 0);
        EXPECT_LT(cut->highestGone, cut->lowestStayed) << "the second draw decides";
    }
    EXPECT_LT(steadied.highestGone, shaken.lowestStayed) << "a steadied commander goes on no draw a shaken one stays on";
}
} // namespace
