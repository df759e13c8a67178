// The mission plan a unit's staff makes when the unit goes to ground comes
// back whole with a saved game: the battle saved while such a plan lives
// goes on to the state the uninterrupted battle reaches.

#include "headless/HeadlessGame.h"
#include "headless/HeadlessSampleTest.h"

#include "app/GameDocument.h"
#include "forcegroups/ScenForceGroup.h"
#include "forces/ScenRealForce.h"
#include "headless/HeadlessPlan.h"
#include "planning/ScenMissionPlan.h"
#include "pod/CPodDatabase.h"
#include "pod/CPodObjectsOf.h"
#include "scenario/ScenScenario.h"
#include "tasks/ScenTask.h"
#include "tasks/TaskDoctrine.h"
#include "tasks/TaskEnumerations.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace
{
const std::filesystem::path kPlanSaveSampleSource = TARVEX_SAMPLE_SOURCE;
// The defender that goes to ground, when, and when the game is saved. Its
// plan ends in the fifth hour: six hours see the game saved with the plan,
// the plan played out after the save and the game go on a while without it.
constexpr const char* kPlanSaveUnit = "1 Grenadier Company";
constexpr std::int32_t kPlanSaveBunkerMinute = 90;
constexpr std::int32_t kPlanSaveMinute = 150;
constexpr std::int32_t kPlanSaveGameMinutes = 6 * 60;

using HeadlessMissionPlanSaveTest = HeadlessSampleSeedOneTest;

// A plan with the members the staff gives it.
bool HeadlessPlanSaveIsWhole(const ScenMissionPlan& plan)
{
    const ScenTask* mission = plan.GetMissionTask();
    return plan.GetStatus() == ScenMissionPlan::kStatusCurrent && mission != nullptr &&
           mission->GetType() == TaskType::kDefend && plan.GetObjectiveTask() == mission &&
           plan.GetPlanSubject() != nullptr && plan.GetPlanSubject()->GetName() == kPlanSaveUnit &&
           plan.GetPlanTasks().size() == 1 && plan.GetPlanTasks()[0].Get() == mission &&
           mission->GetMissionPlan() == &plan;
}

std::int32_t HeadlessPlanSaveCountWhole(CPodDatabase& database)
{
    std::int32_t count = 0;
    for (const CPtr<ScenMissionPlan>& plan : CPodObjectsOf<ScenMissionPlan>(database))
        if (HeadlessPlanSaveIsWhole(*plan))
            ++count;
    return count;
}

// The sample's defenders hold under fire without going to ground: at its
// minute the test has one of them do what its staff does when it does, in
// the game and its replay alike.
void HeadlessPlanSaveBunkerDown(ScenScenario& scenario)
{
    if (scenario.GetCurrentTime() != scenario.GetStartTime() + FPDuration(kPlanSaveBunkerMinute))
        return;
    ScenRealForce* unit = HeadlessSampleFindUnit(*scenario.GetDatabase(), kPlanSaveUnit);
    ScenTask* task = unit != nullptr ? unit->GetTask() : nullptr;
    ASSERT_NE(task, nullptr);
    ScenMissionPlan* plan = nullptr;
    TaskDoctrine::BunkerDown(*task, plan, FPNullPoint, 0, false, true);
    ASSERT_NE(plan, nullptr);
}

TEST_F(HeadlessMissionPlanSaveTest, AGameSavedWhileAStaffPlanLivesReachesTheUninterruptedGamesChecksum)
{
    const HeadlessPlan battle = HeadlessPlan::Load(kPlanSaveSampleSource / "battle.json");
    settings.plan = battle;
    settings.computerPlan = HeadlessPlan::Load(kPlanSaveSampleSource / "computer-plan.json");
    settings.afterMinute = HeadlessPlanSaveBunkerDown;

    // The uninterrupted game; the plan lives past the minute of the save.
    HeadlessGame::Settings whole = settings;
    whole.recording = temp.Path() / "whole.tvr";
    whole.minutes = kPlanSaveGameMinutes;
    bool planAtSave = false;
    whole.afterMinute = [&planAtSave](ScenScenario& scenario) {
        HeadlessPlanSaveBunkerDown(scenario);
        if (scenario.GetCurrentTime() == scenario.GetStartTime() + FPDuration(kPlanSaveMinute))
            planAtSave = HeadlessPlanSaveCountWhole(*scenario.GetDatabase()) == 1;
    };
    HeadlessGame::Summary uninterrupted;
    ASSERT_TRUE(HeadlessGame().PlayAndReplay(whole, uninterrupted)) << uninterrupted.error;
    EXPECT_EQ(uninterrupted.verdict, HeadlessGame::Verdict::Matches);
    ASSERT_TRUE(planAtSave);

    settings.minutes = kPlanSaveMinute;
    settings.recording = temp.Path() / "first-part.tvr";
    const std::filesystem::path saved = temp.Path() / "with-plan.tvs";
    HeadlessGame::Summary first;
    ASSERT_TRUE(HeadlessSamplePlayAndSave(settings, saved, first)) << first.error;
    {
        GameDocument reopened;
        reopened.OpenForPlay(saved);
        ASSERT_NE(reopened.GetScenario(), nullptr);
        EXPECT_EQ(HeadlessPlanSaveCountWhole(*reopened.GetScenario()->GetDatabase()), 1);
    }

    settings.scenario = saved;
    settings.recording = temp.Path() / "second-part.tvr";
    settings.minutes = kPlanSaveGameMinutes - kPlanSaveMinute;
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
    EXPECT_EQ(second.live.startMinutes, first.live.endMinutes);
    EXPECT_EQ(second.live.endMinutes, uninterrupted.live.endMinutes);
    EXPECT_EQ(second.live.finalChecksum, uninterrupted.live.finalChecksum);
}
} // namespace
