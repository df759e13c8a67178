// The fallback after a failed mission: the standing defence it leaves the
// headquarters in, where that stands, what the player hears, and which
// mission given up the operation planner falls back from.

#include "PlanningSideWorld.h"

#include "forces/ScenForceTypes.h"
#include "pod/CPtr.h"

#include <gtest/gtest.h>

namespace
{
constexpr std::int32_t kFallbackTestRiver = 10;

class ScenPlanSchedulingFallbackTest : public PlanningSideWorld
{
protected:
    ScenPlanSchedulingFallbackTest() { hq->SetPersonnel(100); }

    // The Current mission plans other than those given.
    std::vector<ScenMissionPlan*> NewPlans(const std::vector<ScenMissionPlan*>& before) const
    {
        std::vector<ScenMissionPlan*> out;
        for (const CPodIDPtr<ScenMissionPlan>& entry : hq->GetOpPlan()->GetMissionPlans())
            if (ScenMissionPlan* plan = entry.Get();
                plan != nullptr && std::find(before.begin(), before.end(), plan) == before.end())
                out.push_back(plan);
        return out;
    }
};

TEST_F(ScenPlanSchedulingFallbackTest, TheStandingDefenceNeverOutlastsTheFailedObjective)
{
    struct Case
    {
        const char* name;
        std::int32_t formation;
        std::int32_t formationAfter;
    };
    const Case cases[] = {
        {"in situ", kScenFormationInSitu, 11},
        {"in line", 2, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScenMissionPlan* failed =
            Mission(hq, TaskType::kDefend, Centre(8, 5), ScenMissionPlan::kStatusAbandoned, true, 20);
        failed->GetObjectiveTask()->SetFormationType(c.formation);
        ScenMissionPlan* made = nullptr;
        Planner().PlanFallback(failed, 1, 0, kScenReactionBunkeringDown, &made, nullptr, FPNullPoint, 0, false);
        ASSERT_NE(made, nullptr);
        EXPECT_NE(made, failed);
        const ScenTask* defence = made->GetObjectiveTask();
        ASSERT_NE(defence, nullptr);
        EXPECT_EQ(defence->GetType(), TaskType::kDefend);
        EXPECT_LE(defence->GetEndTime().GetMinutes(), failed->GetObjectiveTask()->GetEndTime().GetMinutes());
        EXPECT_EQ(failed->GetObjectiveTask()->GetFormationType(), c.formationAfter);
        EXPECT_EQ(hq->GetReactionStatus(), kScenReactionBunkeringDown);
    }
}

TEST_F(ScenPlanSchedulingFallbackTest, APointItsForcesCannotReachGivesWayToWhereTheHeadquartersStands)
{
    terrain.SetEffect(kFallbackTestRiver, 0, 0);
    for (std::int32_t column = 2; column <= 4; ++column)
        for (std::int32_t row = 4; row <= 6; ++row)
            if (column != 3 || row != 5)
                terrain.Put(column, row, kFallbackTestRiver);
    // The scenario plays on its own copy of the map's terrain.
    fixture.scenario->SetMap(nullptr);
    fixture.scenario->SetMap(terrain.map);
    ScenMissionPlan* made = nullptr;
    Planner().PlanFallback(nullptr, 1, 0, kScenReactionBunkeringDown, &made, nullptr, Centre(15, 5), 0, true);
    ASSERT_NE(made, nullptr);
    ASSERT_NE(made->GetObjectiveTask(), nullptr);
    EXPECT_EQ(made->GetObjectiveTask()->GetLocation(), hq->GetLocation());
}

TEST_F(ScenPlanSchedulingFallbackTest, APlayersHeadquartersReportsItBunkersDownOrPullsBack)
{
    PlayedByHuman(*hq);
    struct Case
    {
        bool pullingBack;
        const char* text;
    };
    for (const Case c : {Case{true, "Sir, 'Blue HQ' is pulling back and will bunker down."},
                         Case{false, "Sir, 'Blue HQ' has temporarily bunkered down."}}) {
        SCOPED_TRACE(c.text);
        Planner().PlanFallback(nullptr, 1, 0, kScenReactionBunkeringDown, nullptr, nullptr, FPNullPoint, 0,
                               c.pullingBack);
        const std::vector<std::string> reports = ReportsOf(*hq);
        ASSERT_FALSE(reports.empty());
        EXPECT_EQ(reports.back(), c.text);
    }
}

// The operation planner, its one mission infeasible (a force of no men),
// falls back from the nearest mission given up that is due; of two equally
// near, the first.
TEST_F(ScenPlanSchedulingFallbackTest, AFailedMissionFallsBackFromTheFirstOfTheNearestMissionsGivenUp)
{
    hq->SetPersonnel(0);
    ScenMissionPlan* east = Mission(hq, TaskType::kDefend, Centre(8, 5), ScenMissionPlan::kStatusAbandoned, true, 30);
    ScenMissionPlan* south =
        Mission(hq, TaskType::kDefend, Centre(3, 10), ScenMissionPlan::kStatusAbandoned, true, 60);
    ScenMissionPlan* failing = Mission(hq, TaskType::kDefend, Centre(18, 5));
    // An order from above: given up, the plan stays to be seen.
    failing->GetObjectiveTask()->SetAssigner(nullptr);
    for (ScenMissionPlan* plan : {east, south})
        plan->GetTotalForceGroup()->Clear();
    const ScenPlanScheduling::MissionList filter{CPtr<ScenMissionPlan>(failing)};
    const std::vector<ScenMissionPlan*> before{east, south, failing};
    Planner().BuildOperationPlan(false, 1, nullptr, nullptr, &filter);

    EXPECT_EQ(failing->GetStatus(), ScenMissionPlan::kStatusAbandoned);
    EXPECT_EQ(east->GetPlanSubject(), hq) << "the command falls back with the first of the two";
    EXPECT_EQ(south->GetPlanSubject(), nullptr);
    const std::vector<ScenMissionPlan*> made = NewPlans(before);
    ASSERT_EQ(made.size(), 1U);
    ASSERT_NE(made[0]->GetObjectiveTask(), nullptr);
    EXPECT_EQ(made[0]->GetObjectiveTask()->GetType(), TaskType::kDefend);
    EXPECT_LE(made[0]->GetObjectiveTask()->GetEndTime().GetMinutes(), In(30).GetMinutes());
    EXPECT_EQ(hq->GetReactionStatus(), kScenReactionBunkeringDown);
}

TEST_F(ScenPlanSchedulingFallbackTest, WithNoMissionGivenUpToFallBackFromTheFailedCallEnds)
{
    hq->SetPersonnel(0);
    ScenMissionPlan* failing = Mission(hq, TaskType::kDefend, Centre(18, 5));
    failing->GetObjectiveTask()->SetAssigner(nullptr);
    // Its objective is not yet due: given up, it is no mission to fall back from.
    failing->GetObjectiveTask()->SetStart(In(10));
    Mission(hq, TaskType::kDefend, Centre(8, 5), ScenMissionPlan::kStatusAbandoned, true, 30)
        ->GetObjectiveTask()
        ->SetStart(In(10));
    const ScenPlanScheduling::MissionList filter{CPtr<ScenMissionPlan>(failing)};
    const std::size_t plans = hq->GetOpPlan()->GetMissionPlans().size();
    Planner().BuildOperationPlan(false, 1, nullptr, nullptr, &filter);
    EXPECT_EQ(failing->GetStatus(), ScenMissionPlan::kStatusAbandoned);
    EXPECT_EQ(hq->GetOpPlan()->GetMissionPlans().size(), plans) << "no standing defence";
    EXPECT_EQ(hq->GetReactionStatus(), kScenReactionNone);
}

// A mission the check turns down sends the headquarters back and its
// player hears why, in the words of the reports.
TEST_F(ScenPlanSchedulingFallbackTest, AMissionTurnedDownByItsCheckIsReportedToThePlayerAndFallenBackFrom)
{
    PlayedByHuman(*hq);
    doctrine.answer = AbandonReason::kNoValidRoute;
    Mission(hq, TaskType::kDefend, Centre(8, 5))->GetObjectiveTask()->SetAssigner(nullptr);
    Planner().BuildOperationPlan(false, 1, hq, nullptr, nullptr);
    const std::vector<std::string> reports = ReportsOf(*hq);
    ASSERT_GE(reports.size(), 2U);
    EXPECT_EQ(reports[reports.size() - 2], "Sir, 'Blue HQ' has temporarily bunkered down.");
    EXPECT_EQ(reports.back().rfind("Sir, 'Blue HQ' has abandoned its Defend task - ", 0), 0U) << reports.back();
    EXPECT_EQ(reports.back().back(), '!');
}
} // namespace
