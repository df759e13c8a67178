// The computer side's top headquarters sharing its forces between two
// missions of its own: a copy of the sample battle whose computer side must
// hold the river at the road bridge and the ridge beyond, each a side task
// its objectives score on, with an operation plan for each of its units and
// no orders for them. As the game starts the regiment's staff shares its
// battalions between the two missions; the replay shares them the same way.

#include "headless/HeadlessGame.h"
#include "headless/HeadlessSampleTest.h"

#include "forcegroups/ScenForceGroup.h"
#include "forces/ScenRealForce.h"
#include "headless/HeadlessPlan.h"
#include "planning/ScenMissionPlan.h"
#include "planning/ScenOpPlan.h"
#include "pod/CPodDatabase.h"
#include "pod/CPodObjectsOf.h"
#include "scenario/ScenScenario.h"
#include "scenario/ScenSide.h"
#include "scenario/ScenVictoryCondition.h"
#include "tasks/ScenTask.h"
#include "tasks/TaskEnumerations.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace
{
const std::filesystem::path kSharesSampleSource = TARVEX_SAMPLE_SOURCE;
constexpr std::int32_t kSharesComputer = 1;
constexpr const char* kSharesTopHq = "Varn Regiment HQ";

struct SharesOrder
{
    std::int32_t type;
    FPPoint<std::int32_t> at;
    double priority;
};
// The road bridge and the ridge, in the order of the side's objectives.
const SharesOrder kSharesOrders[] = {
    {TaskType::kDefend, {5300, 4000}, 2.0},
    {TaskType::kHold, {8200, 2000}, 2.0},
};

// The units in each of the top headquarters' side-task missions as the
// game starts, by the mission's place.
using SharesStory = std::map<std::int32_t, std::int32_t>;

class HeadlessMissionSharesTest : public HeadlessSampleSeedOneTest
{
protected:
    void SetUp() override
    {
        HeadlessSampleSeedOneTest::SetUp();
        const std::filesystem::path copy = temp.Path() / "shares.tvs";
        std::filesystem::copy_file(settings.scenario, copy);
        {
            GameDocument document;
            document.OpenForPlay(copy);
            ScenScenario* scenario = document.GetScenario();
            ASSERT_NE(scenario, nullptr);
            ScenSide* side = scenario->GetSide(kSharesComputer);
            ASSERT_NE(side, nullptr);
            CPodDatabase& database = document.GetScenarioDatabase();
            ScenRealForce* top = HeadlessSampleFindUnit(database, kSharesTopHq);
            ASSERT_NE(top, nullptr);
            const auto& conditions = side->GetVictoryConditions();
            ASSERT_EQ(conditions.GetSize(), 2);
            std::size_t index = 0;
            for (const SharesOrder& order : kSharesOrders) {
                auto* task = new ScenTask();
                database.AddObject(task);
                auto* group = new ScenForceGroup();
                database.AddObject(group);
                group->SetRootForce(top);
                task->SetForceGroup(group);
                task->SetForce(top);
                task->SetType(order.type);
                task->SetTaskClass(TaskClass::kSideTask);
                task->SetLocation(order.at);
                task->SetPriority(CPodFloat(order.priority));
                task->SetFrontage(600);
                task->SetDepth(600);
                task->SetStart(scenario->GetStartTime());
                task->SetHHour(scenario->GetStartTime());
                task->SetStartAtTime(scenario->GetStartTime());
                task->SetEnd(scenario->GetEndTime());
                task->SetStatus(TaskStatus::kCurrent);
                side->AddSideTask(task);
                // The objective scores on the place the task holds.
                conditions[index++].Get()->SetObjective(task);
            }
            for (const CPtr<ScenRealForce>& unit : CPodObjectsOf<ScenRealForce>(database)) {
                if (unit->GetSide() != side || unit->GetOpPlan() != nullptr)
                    continue;
                auto* opPlan = new ScenOpPlan();
                database.AddObject(opPlan);
                opPlan->SetHQ(unit.Get());
                unit->SetOpPlan(opPlan);
                auto* group = new ScenForceGroup();
                database.AddObject(group);
                group->SetRootForce(unit.Get());
                opPlan->SetForceGroup(group);
            }
            ASSERT_TRUE(document.Save());
        }
        settings.scenario = copy;
        settings.plan = HeadlessPlan::Load(kSharesSampleSource / "battle.json");
    }
};

TEST_F(HeadlessMissionSharesTest, TheRegimentSharesItsBattalionsBetweenTheBridgeAndTheRidge)
{
    std::vector<SharesStory> stories;
    HeadlessGame::Settings played = settings;
    played.minutes = 2;
    std::int32_t previous = -1;
    // Read after each pass's first minute: the game may copy the seam, so
    // what it remembers lives here.
    played.afterMinute = [&stories, &previous](ScenScenario& scenario) {
        const auto minute =
            static_cast<std::int32_t>((scenario.GetCurrentTime() - scenario.GetStartTime()).GetMinutes());
        const bool first = stories.empty() || minute < previous;
        previous = minute;
        if (!first)
            return;
        SharesStory& story = stories.emplace_back();
        ScenSide* side = scenario.GetSide(kSharesComputer);
        const ScenRealForce* top = side != nullptr ? side->GetOnMapRootForce() : nullptr;
        const ScenOpPlan* opPlan = top != nullptr ? top->GetOpPlan() : nullptr;
        if (opPlan == nullptr)
            return;
        for (const CPodIDPtr<ScenMissionPlan>& entry : opPlan->GetMissionPlans()) {
            const ScenMissionPlan* plan = entry.Get();
            const ScenTask* boss = plan != nullptr ? plan->GetBossTask() : nullptr;
            if (boss == nullptr || !boss->IsSideTask() || plan->GetStatus() != ScenMissionPlan::kStatusCurrent)
                continue;
            const ScenForceGroup* total = plan->GetTotalForceGroup();
            story[boss->GetLocation().x] = total != nullptr ? total->GetIndexedCount() : 0;
        }
    };
    HeadlessGame::Summary summary;
    ASSERT_TRUE(HeadlessGame().PlayAndReplay(played, summary)) << summary.error;
    EXPECT_EQ(summary.verdict, HeadlessGame::Verdict::Matches);
    ASSERT_EQ(stories.size(), 2U);
    EXPECT_EQ(stories[1], stories[0]) << "the replay shares the forces the same way";
    const SharesStory& story = stories[0];
    ASSERT_EQ(story.size(), 2U) << "both missions go on";
    for (const auto& [at, units] : story)
        EXPECT_GT(units, 0) << "the mission at x = " << at << " has forces";
    // As seed 1 shares them, the player's units planning their own standing
    // missions first: seven units at the bridge, eleven on the ridge.
    EXPECT_EQ(story, (SharesStory{{5300, 7}, {8200, 11}}));
}
} // namespace
