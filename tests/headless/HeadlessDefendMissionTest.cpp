// A Defend of the town ordered to a battalion headquarters: once the order
// reaches it and its own staff takes it up (more than its close range from
// the town), the staff plans the core group's move there; once there, the
// Defend itself, with the units short of fuel left to defend where they
// stand. The battalion arrives and digs in, and the replay sees the same.

#include "headless/HeadlessGame.h"
#include "headless/HeadlessSampleTest.h"
#include "headless/HeadlessStaffStandIn.h"

#include "forcegroups/ScenForceGroup.h"
#include "forces/ScenForceTypes.h"
#include "forces/ScenRealForce.h"
#include "headless/HeadlessPlan.h"
#include "plandoctrine/PlanDoctrine.h"
#include "planning/ScenMissionPlan.h"
#include "pod/CPodDatabase.h"
#include "pod/CPodObjectIterator.h"
#include "scenario/ScenScenario.h"
#include "tasks/ScenTask.h"
#include "tasks/TaskEnumerations.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace
{
constexpr const char* kDefendHq = "3rd Battalion HQ";
// The armour attached to the battalion for the day; its tanks have run dry
// whenever the staff plans.
constexpr const char* kDefendDryUnit = "1st Tank Company";
constexpr std::int32_t kDefendRoleMainDefend = 15;
constexpr std::int32_t kDefendRoleIndependentDefend = 17;

// What the headquarters' mission planning will make of the order: a mission
// of its own whose subject and core group are the headquarters and whose main
// group holds the battalion with the attached armour. Until that planning is
// built the test stands in for it, in the game and its replay alike.
ScenMissionPlan* DefendMissionFor(CPodDatabase& database, ScenRealForce& hq, ScenRealForce& dry, ScenTask& order)
{
    auto* plan = new ScenMissionPlan();
    database.AddObject(plan);
    for (auto setter : {&ScenMissionPlan::SetTotalForceGroup, &ScenMissionPlan::SetCoreForceGroup,
                        &ScenMissionPlan::SetMainForceGroup}) {
        auto* group = new ScenForceGroup();
        database.AddObject(group);
        group->SetRootForce(&hq);
        (plan->*setter)(group);
    }
    ScenForceGroup* main = plan->GetMainForceGroup();
    main->SetRootForceAndSubordinates(&hq);
    ScenForceGroup attached;
    attached.SetRootForce(&dry);
    main->InsertGroupUnder(&hq, attached);
    plan->SetStatus(ScenMissionPlan::kStatusCurrent);
    plan->SetObjectiveTask(&order);
    plan->SetMissionTask(&order);
    plan->SetPendingMissionTask(&order);
    return plan;
}

struct DefendStory
{
    std::int32_t firstMinute = -1;
    std::int32_t firstReason = -1;
    bool firstIsCoreMove = false;
    std::int32_t arrivalMinute = -1;
    std::int32_t secondReason = -1;
    bool secondHasMainDefend = false;
    bool dryApartInSitu = false;
    bool dryLeftMainGroup = false;
    std::int32_t finalDeployment = -1;
    bool operator==(const DefendStory&) const = default;
};

struct DefendPasses
{
    std::vector<DefendStory> stories;
    std::int32_t previous = 0;

    DefendStory& Next(std::int32_t minute)
    {
        if (stories.empty() || minute < previous)
            stories.emplace_back();
        previous = minute;
        return stories.back();
    }
};

using HeadlessDefendMissionTest = HeadlessSampleTest;

TEST_F(HeadlessDefendMissionTest, ABattalionOrderedToDefendTheTownMovesThereDefendsAndDigsIn)
{
    // The battalion reaches the town in the ninth hour and has dug in there
    // within twenty minutes.
    settings.minutes = 600;
    settings.plan = HeadlessPlan::Parse(
        R"({"orders": [{"unit": "3rd Battalion HQ", "task": "Defend", "waypoints": [[2900, 4500]]}]})",
        "defend.json");
    DefendPasses passes;
    settings.afterMinute = [&passes](ScenScenario& scenario) {
        const std::int32_t minute =
            static_cast<std::int32_t>((scenario.GetCurrentTime() - scenario.GetStartTime()).GetMinutes());
        DefendStory& story = passes.Next(minute);
        CPodDatabase& database = *scenario.GetDatabase();
        ScenRealForce* hq = HeadlessSampleFindUnit(database, kDefendHq);
        ScenRealForce* dry = HeadlessSampleFindUnit(database, kDefendDryUnit);
        ASSERT_NE(hq, nullptr);
        ASSERT_NE(dry, nullptr);
        story.finalDeployment = hq->GetDeployment();
        // The order counts from the minute it reaches the headquarters and
        // its own staff takes it up.
        const ScenMissionPlan* staffPlan = HeadlessStaffPlanOfOrder(*hq, TaskType::kDefend);
        if (staffPlan == nullptr)
            return;
        ScenTask* order = HeadlessStaffOrderOf(*staffPlan);
        if (order == nullptr)
            return;
        if (story.firstReason < 0) {
            story.firstMinute = minute;
            dry->SetFuelQuantity(CPodFloat());
            ScenMissionPlan* plan = DefendMissionFor(database, *hq, *dry, *order);
            story.firstReason =
                PlanDoctrine::GetDoctrineForTask(*order)->CheckMissionViability(*plan, 1, 0, PlanDoctrine::kHaltKindNone);
            // The staff's own tasks belong to the plan without being listed
            // among the tasks it hands out.
            std::vector<const ScenTask*> made;
            for (CPodObjectIterator<ScenTask> it(&database); !it.AtEnd(); it.Next())
                if (const ScenTask* task = it.Current();
                    task != nullptr && task != order && task->GetMissionPlan() == plan)
                    made.push_back(task);
            const ScenTask* move = made.size() == 1 && made[0]->GetType() == TaskType::kMove ? made[0] : nullptr;
            story.firstIsCoreMove = plan->CountPlanTasks() == 0 && move != nullptr && move->GetForce() == hq &&
                                    move->GetLocation() == order->GetLocation() &&
                                    !move->GetForceGroup()->ContainsForce(dry) &&
                                    move->GetEndTime() <= order->GetEndTime();
            return;
        }
        if (story.arrivalMinute >= 0 || hq->GetLocation() != order->GetLocation())
            return;
        story.arrivalMinute = minute;
        // Its supply came and went again: dry once more.
        dry->SetFuelQuantity(CPodFloat());
        ScenMissionPlan* plan = DefendMissionFor(database, *hq, *dry, *order);
        story.secondReason =
            PlanDoctrine::GetDoctrineForTask(*order)->CheckMissionViability(*plan, 1, 0, PlanDoctrine::kHaltKindNone);
        const ScenTask* own = plan->FindTaskByRole(kDefendRoleMainDefend, true);
        story.secondHasMainDefend = own != nullptr && own->GetForce() == hq && own->GetType() == TaskType::kDefend &&
                                    !own->GetForceGroup()->ContainsForce(dry);
        for (const CPodIDPtr<ScenTask>& entry : plan->GetSecondExtraTasks()) {
            const ScenTask* apart = entry.Get();
            if (apart != nullptr && apart->GetForceGroup()->ContainsForce(dry))
                story.dryApartInSitu = apart->GetPlanTaskType() == kDefendRoleIndependentDefend &&
                                       apart->GetFormationType() == 10 &&
                                       apart->GetLocation() == apart->GetForce()->GetLocation();
        }
        story.dryLeftMainGroup = !plan->GetMainForceGroup()->ContainsForce(dry);
    };
    HeadlessGame::Summary summary;
    ASSERT_TRUE(HeadlessGame().PlayAndReplay(settings, summary)) << summary.error;
    EXPECT_EQ(summary.verdict, HeadlessGame::Verdict::Matches);
    ASSERT_EQ(passes.stories.size(), 2U);
    EXPECT_EQ(passes.stories[1], passes.stories[0]) << "the replay tells the same story";
    const DefendStory& story = passes.stories[0];
    EXPECT_EQ(story.firstReason, AbandonReason::kNotAbandoned);
    EXPECT_TRUE(story.firstIsCoreMove) << "away from the town, the staff moves its core group there first";
    ASSERT_GT(story.arrivalMinute, story.firstMinute) << "the battalion reaches the town";
    EXPECT_EQ(story.secondReason, AbandonReason::kNotAbandoned);
    EXPECT_TRUE(story.secondHasMainDefend);
    EXPECT_TRUE(story.dryApartInSitu) << "the armour out of fuel defends where it stands";
    EXPECT_TRUE(story.dryLeftMainGroup);
    EXPECT_GE(story.finalDeployment, kScenDeploymentDugIn) << "the battalion digs in at the town";
}
} // namespace
