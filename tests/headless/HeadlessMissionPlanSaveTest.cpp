// The mission plans a unit's staff makes when it halts or goes to ground
// come back whole with a saved game: the battle saved at the first minute
// one exists goes on to the state the uninterrupted battle reaches.

#include "headless/HeadlessGame.h"
#include "headless/HeadlessSampleTest.h"

#include "app/GameDocument.h"
#include "forcegroups/ScenForceGroup.h"
#include "headless/HeadlessPlan.h"
#include "planning/ScenMissionPlan.h"
#include "pod/CPodDatabase.h"
#include "pod/CPodObjectsOf.h"
#include "scenario/ScenScenario.h"
#include "tasks/ScenTask.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace
{
const std::filesystem::path kPlanSaveSampleSource = TARVEX_SAMPLE_SOURCE;

using HeadlessMissionPlanSaveTest = HeadlessSampleSeedOneTest;

// A plan with the members a unit's staff gives it.
bool HeadlessPlanSaveIsWhole(const ScenMissionPlan& plan)
{
    return plan.GetStatus() == ScenMissionPlan::kStatusCurrent && plan.GetMissionTask() != nullptr &&
           plan.GetObjectiveTask() != nullptr && plan.GetPlanSubject() != nullptr && !plan.GetPlanTasks().empty();
}

std::int32_t HeadlessPlanSaveCountWhole(CPodDatabase& database)
{
    std::int32_t count = 0;
    for (const CPtr<ScenMissionPlan>& plan : CPodObjectsOf<ScenMissionPlan>(database))
        if (HeadlessPlanSaveIsWhole(*plan))
            ++count;
    return count;
}

TEST_F(HeadlessMissionPlanSaveTest, AGameSavedWhileAStaffPlanLivesReachesTheUninterruptedGamesChecksum)
{
    const HeadlessPlan battle = HeadlessPlan::Load(kPlanSaveSampleSource / "battle.json");
    settings.plan = battle;
    settings.computerPlan = HeadlessPlan::Load(kPlanSaveSampleSource / "computer-plan.json");
    const HeadlessSampleBattle& whole = HeadlessSampleTwelveHourBattle(true);
    const HeadlessGame::Summary& uninterrupted = whole.summary;
    ASSERT_TRUE(whole.played) << uninterrupted.error;

    // The first minute after which a staff plan exists.
    std::int32_t minute = 0;
    std::int32_t firstWithPlan = -1;
    HeadlessGame::Settings scan = settings;
    scan.recording = temp.Path() / "scan.tvr";
    scan.minutes = HeadlessGame::kDefaultMinutes;
    scan.afterMinute = [&](ScenScenario& scenario) {
        ++minute;
        if (firstWithPlan < 0 && minute <= HeadlessGame::kDefaultMinutes &&
            HeadlessPlanSaveCountWhole(*scenario.GetDatabase()) > 0)
            firstWithPlan = minute;
    };
    HeadlessGame::Summary scanned;
    ASSERT_TRUE(HeadlessGame().PlayAndReplay(scan, scanned)) << scanned.error;
    EXPECT_EQ(scanned.live.finalChecksum, uninterrupted.live.finalChecksum);
    ASSERT_GT(firstWithPlan, 0) << "the battle makes no staff plan";
    ASSERT_LT(firstWithPlan, HeadlessGame::kDefaultMinutes);

    settings.minutes = firstWithPlan;
    settings.recording = temp.Path() / "first-part.tvr";
    const std::filesystem::path saved = temp.Path() / "with-plan.tvs";
    HeadlessGame::Summary first;
    ASSERT_TRUE(HeadlessSamplePlayAndSave(settings, saved, first)) << first.error;
    {
        GameDocument reopened;
        reopened.OpenForPlay(saved);
        EXPECT_GT(HeadlessPlanSaveCountWhole(*reopened.GetScenario()->GetDatabase()), 0);
    }

    settings.scenario = saved;
    settings.recording = temp.Path() / "second-part.tvr";
    settings.minutes = HeadlessGame::kDefaultMinutes - firstWithPlan;
    settings.plan.reset();
    settings.computerPlan.reset();
    const std::vector<HeadlessPlan::Strike>& strikes = battle.GetStrikes();
    if (static_cast<std::size_t>(first.strikesCalled) < strikes.size()) {
        std::string text = R"({ "strikes": [)";
        for (std::size_t i = static_cast<std::size_t>(first.strikesCalled); i < strikes.size(); ++i)
            text += std::string(i == static_cast<std::size_t>(first.strikesCalled) ? "" : ",") +
                    R"({ "target": ")" + strikes[i].target + R"(" })";
        settings.plan = HeadlessPlan::Parse(text + "] }", "strikes.json");
    }
    HeadlessGame::Summary second;
    ASSERT_TRUE(HeadlessGame().PlayAndReplay(settings, second)) << second.error;
    EXPECT_EQ(second.verdict, HeadlessGame::Verdict::Matches);
    EXPECT_EQ(second.live.endMinutes, uninterrupted.live.endMinutes);
    EXPECT_EQ(second.live.finalChecksum, uninterrupted.live.finalChecksum);
}
} // namespace
