// Companies worn down by the fighting halt where they stand to reorganise;
// one still in good order carries on. The game and its replay see the same.

#include "headless/HeadlessGame.h"
#include "headless/HeadlessSampleTest.h"

#include "forces/ScenForceTypes.h"
#include "forces/ScenRealForce.h"
#include "headless/HeadlessPlan.h"
#include "scenario/ScenScenario.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace
{
constexpr const char* kWornCompany = "G Company";
constexpr const char* kFreshCompany = "H Company";
// Well past the first hour, when a unit new to the battle halts for any
// loss of cohesion.
constexpr std::int32_t kWornMinute = 90;
// Cohesion the fighting left it: below the half a defence needs.
constexpr CPodFloat kWornCohesion = CPodFloat(0.3);

// The first minute each company was seen reorganising, per pass; -1 never.
struct ReorganisationStory
{
    std::int32_t wornHalted = -1;
    std::int32_t freshHalted = -1;
    bool operator==(const ReorganisationStory&) const = default;
};

class HeadlessReorganisationTest : public HeadlessSampleTest
{
};

TEST_F(HeadlessReorganisationTest, ACompanyWornByTheFightingHaltsToReorganiseAndTheReplayAgrees)
{
    settings.minutes = 3 * 60;
    // Both companies hold where they stand, in the rear, out of the enemy's way.
    settings.plan = HeadlessPlan::Parse(
        R"({"orders": [
              {"unit": "G Company", "task": "Defend", "waypoints": [[1200, 2600]]},
              {"unit": "H Company", "task": "Defend", "waypoints": [[1800, 2600]]}]})",
        "plan.json");
    std::vector<ReorganisationStory> passes;
    std::int32_t previous = 0;
    settings.afterMinute = [&passes, &previous](ScenScenario& scenario) {
        ScenRealForce* worn = HeadlessSampleFindUnit(*scenario.GetDatabase(), kWornCompany);
        ScenRealForce* fresh = HeadlessSampleFindUnit(*scenario.GetDatabase(), kFreshCompany);
        ASSERT_NE(worn, nullptr);
        ASSERT_NE(fresh, nullptr);
        const std::int32_t minute = (scenario.GetCurrentTime() - scenario.GetStartTime()).GetMinutes();
        // The clock going back is the replay starting.
        if (passes.empty() || minute < previous)
            passes.emplace_back();
        previous = minute;
        ReorganisationStory& story = passes.back();
        if (minute == kWornMinute) {
            worn->SetCohesion(kWornCohesion);
            return;
        }
        if (minute < kWornMinute)
            return;
        if (story.wornHalted < 0 && worn->GetReactionStatus() == kScenReactionReorging)
            story.wornHalted = minute;
        if (story.freshHalted < 0 && fresh->GetReactionStatus() == kScenReactionReorging)
            story.freshHalted = minute;
    };
    HeadlessGame::Summary summary;
    ASSERT_TRUE(HeadlessGame().PlayAndReplay(settings, summary)) << summary.error;
    EXPECT_TRUE(summary.replayMatched);
    ASSERT_EQ(passes.size(), 2U);
    const ReorganisationStory& live = passes[0];
    EXPECT_EQ(passes[1], live) << "the replay tells the same story";
    // It halts at its next reassessment, within the hour.
    EXPECT_GT(live.wornHalted, kWornMinute);
    EXPECT_LE(live.wornHalted, kWornMinute + 60);
    EXPECT_EQ(live.freshHalted, -1);
}
} // namespace
