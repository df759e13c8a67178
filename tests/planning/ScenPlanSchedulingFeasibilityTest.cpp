// Whether a force can carry a mission out: some missions pass unjudged, a
// force far short of the odds its mission asks always fails and one that
// has them always passes, neither by chance, and a force of no strength
// fails without a sum being worked.

#include "PlanningSideWorld.h"

#include "foundation/GridLoc.h"
#include "foundation/Random.h"
#include "intel/ScenSideIntel.h"
#include "tasks/ScenTaskSituation.h"

#include <gtest/gtest.h>

namespace
{
class ScenPlanSchedulingFeasibilityTest : public PlanningSideWorld
{
protected:
    ScenPlanSchedulingFeasibilityTest() { hq->SetPersonnel(100); }

    // The headquarters' own mission of the type at column 8, row 5.
    ScenMissionPlan* OwnMission(std::int32_t type) { return Mission(hq, type, Centre(8, 5)); }

    // The odds the headquarters' forces see at the objective.
    static void SetOdds(ScenMissionPlan& plan, CPodFloat unopposed, CPodFloat opposed)
    {
        ScenTaskSituation& situation = plan.GetMissionTask()->GetSituation(true);
        situation.strengthRatio = unopposed;
        situation.secondStrengthRatio = opposed;
    }

    // An enemy the side knows of in the objective's cell, with none of its
    // own there.
    void EnemyAt(const Point& at)
    {
        ScenSideIntel& intel = own->GetSideIntel();
        const GridLoc cell(at);
        intel.AddToCell(16, cell.row * own->GetIntelGridWidth() + cell.column, 50);
    }

    bool Assess(ScenMissionPlan* plan, CPodFloat* ratio = nullptr)
    {
        return Planner().AssessMissionFeasibility(plan, hq, ratio, nullptr, false);
    }
};

TEST_F(ScenPlanSchedulingFeasibilityTest, APlayersOwnOrdersAndAttacksOrProbesAbovePassUnjudged)
{
    struct Case
    {
        const char* name;
        bool playerOrders;
        std::int32_t bossMissionType;
        bool feasible;
    };
    const Case cases[] = {
        {"the player's own orders", true, -1, true},
        {"under an Attack", false, TaskType::kAttack, true},
        {"under a Probe", false, TaskType::kProbe, true},
        {"under a Defend, judged", false, TaskType::kDefend, false},
        {"no mission above, judged", false, -1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        hq->SetPlayerOrdersFlag(c.playerOrders);
        ScenMissionPlan* plan = OwnMission(TaskType::kMove);
        // Far short of the odds a move asks: judged, it fails.
        SetOdds(*plan, CPodFloat(0.1), CPodFloat(0.1));
        if (c.bossMissionType >= 0) {
            ScenMissionPlan* above = Mission(hq, c.bossMissionType, Centre(12, 5));
            plan->SetBossTask(above->GetObjectiveTask());
            above->GetObjectiveTask()->SetMissionPlan(above);
        }
        const std::uint64_t draws = GetRandomDrawCount();
        EXPECT_EQ(Assess(plan), c.feasible);
        EXPECT_EQ(GetRandomDrawCount(), draws);
    }
}

TEST_F(ScenPlanSchedulingFeasibilityTest, AQuarterOfTheOddsOrLessFailsAndTheFullOddsPassWithoutADraw)
{
    // A move asks odds of 0.75 whether opposed or not.
    struct Case
    {
        double odds;
        bool feasible;
        double share;
        bool draws;
    };
    const Case cases[] = {
        {0.75 / 4, false, 0.25, false},
        {0.05, false, 0.0667, false},
        {0.75, true, 1.0, false},
        {3.0, true, 1.0, false},
        // In between, a draw decides.
        {0.5, true, 0.667, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.odds);
        ScenMissionPlan* plan = OwnMission(TaskType::kMove);
        SetOdds(*plan, CPodFloat(c.odds), CPodFloat(c.odds));
        CPodFloat share;
        const std::uint64_t draws = GetRandomDrawCount();
        const bool feasible = Assess(plan, &share);
        EXPECT_EQ(GetRandomDrawCount() != draws, c.draws);
        if (!c.draws) {
            EXPECT_EQ(feasible, c.feasible);
        }
        EXPECT_NEAR(share.ToDouble(), c.share, 0.002);
    }
}

TEST_F(ScenPlanSchedulingFeasibilityTest, ARestUnderTheEnemysEyesAsksOddsNoForceHas)
{
    for (const bool opposed : {false, true}) {
        SCOPED_TRACE(opposed);
        ScenMissionPlan* plan = OwnMission(TaskType::kRest);
        if (opposed)
            EnemyAt(Centre(8, 5));
        SetOdds(*plan, CPodFloat(100), CPodFloat(100));
        CPodFloat share;
        EXPECT_EQ(Assess(plan, &share), !opposed);
        EXPECT_NEAR(share.ToDouble(), opposed ? 100.0 / 999.0 : 1.0, 0.002);
    }
}

TEST_F(ScenPlanSchedulingFeasibilityTest, AForceOfNoStrengthFailsAndAMissionTaskMadeForTheJudgementGoes)
{
    hq->SetPersonnel(0);
    ScenMissionPlan* plan = Mission(hq, TaskType::kDefend, Centre(8, 5), ScenMissionPlan::kStatusCurrent, false);
    const std::uint64_t draws = GetRandomDrawCount();
    CPodFloat share = CPodFloat(1);
    EXPECT_FALSE(Assess(plan, &share));
    EXPECT_EQ(share, CPodFloat());
    EXPECT_EQ(GetRandomDrawCount(), draws);
    EXPECT_EQ(plan->GetMissionTask(), nullptr) << "the mission task made to judge by is gone again";
    EXPECT_EQ(plan->GetObjectiveTask()->GetThirdPoint(), FPNullPoint);
}
} // namespace
