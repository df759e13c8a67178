// The computer side's top headquarters sharing its forces between missions
// of its own: the sample battle, whose computer side must hold the river at
// the road bridge and at the ford and the ridge beyond, each a side task its
// objectives score on, with no orders for its units. As the game starts the
// regiment's staff shares its battalions between the missions; the replay
// shares them the same way.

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

// The units in each of the top headquarters' side-task missions as the
// game starts, by the mission's place.
using SharesStory = std::map<std::int32_t, std::int32_t>;

class HeadlessMissionSharesTest : public HeadlessSampleSeedOneTest
{
protected:
    void SetUp() override
    {
        HeadlessSampleSeedOneTest::SetUp();
        settings.plan = HeadlessPlan::Load(kSharesSampleSource / "battle.json");
    }
};

TEST_F(HeadlessMissionSharesTest, TheRegimentSharesItsBattalionsBetweenTheBridgeTheFordAndTheRidge)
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
    ASSERT_EQ(story.size(), 3U) << "the three missions go on";
    for (const auto& [at, units] : story)
        EXPECT_GT(units, 0) << "the mission at x = " << at << " has forces";
    // As seed 1 shares them, the player's units planning their own standing
    // missions first: three units at the bridge, nine at the ford, six on
    // the ridge.
    EXPECT_EQ(story, (SharesStory{{5300, 3}, {5500, 9}, {8200, 6}}));
}
} // namespace
