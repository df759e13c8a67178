// Companies worn down by the fighting halt where they stand to reorganise;
// those the fighting leaves in good order carry on. The game is the sample
// with two field batteries shelling two companies of the computer's side
// from the start, its supply base kept at its depot to bring them rounds;
// every other unit holds where its own staff puts it. The replay sees the
// same.

#include "headless/HeadlessGame.h"
#include "headless/HeadlessSampleTest.h"

#include "forces/ScenForceTypes.h"
#include "forces/ScenRealForce.h"
#include "headless/HeadlessPlan.h"
#include "pod/CPodObjectsOf.h"
#include "scenario/ScenScenario.h"
#include "tasks/ScenTask.h"
#include "tasks/TaskEnumerations.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace
{
constexpr std::int32_t kReorganisationComputer = 1;
constexpr const char* kReorganisationShelled[] = {"2 Grenadier Company", "1 Armour Company"};
constexpr std::int32_t kReorganisationGameMinutes = 90;
// Below half its cohesion a company on a defence or hold is worn enough to
// halt for it.
constexpr CPodFloat kReorganisationWorn = CPodFloat(0.5);
// Under fire the company's task is looked at again soon: well within the
// hour of its wearing down.
constexpr std::int32_t kReorganisationWithin = 60;

// Per company of the computer's side, the first minute it was seen worn and
// the first it was seen halted to reorganise; -1 never.
struct ReorganisationSeen
{
    std::int32_t worn = -1;
    std::int32_t halted = -1;
    bool operator==(const ReorganisationSeen&) const = default;
};
using ReorganisationStory = std::map<std::string, ReorganisationSeen>;

bool ReorganisationIsCompany(const std::string& name)
{
    const std::string suffix = " Company";
    return name.size() > suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0;
}

void ReorganisationLook(ScenScenario& scenario, std::int32_t minute, ReorganisationStory& story)
{
    const ScenSide* computer = scenario.GetSide(kReorganisationComputer);
    for (const CPtr<ScenRealForce>& unit : CPodObjectsOf<ScenRealForce>(*scenario.GetDatabase())) {
        if (unit->GetSide() != computer || !unit->IsOnMap() || !ReorganisationIsCompany(unit->GetName()))
            continue;
        ReorganisationSeen& seen = story[unit->GetName()];
        if (seen.worn < 0 && unit->GetCohesion() < kReorganisationWorn)
            seen.worn = minute;
        const ScenTask* task = unit->GetTask();
        if (seen.halted < 0 && unit->GetReactionStatus() == kScenReactionReorging && task != nullptr &&
            task->GetType() == TaskType::kReorg)
            seen.halted = minute;
    }
}

class HeadlessReorganisationTest : public HeadlessSampleSeedOneTest
{
};

TEST_F(HeadlessReorganisationTest, CompaniesWornByTheShellingHaltToReorganiseAndTheOthersHoldOn)
{
    settings.minutes = kReorganisationGameMinutes;
    settings.plan = HeadlessPlan::Parse(
        R"({"orders": [
              {"unit": "Brigade Supply Base", "task": "Defend", "waypoints": [[300, 4000]]},
              {"unit": "2nd Field Battery", "task": "Bombard", "target": "2 Grenadier Company"},
              {"unit": "3rd Field Battery", "task": "Bombard", "target": "1 Armour Company"}]})",
        "plan.json");
    std::vector<ReorganisationStory> passes;
    std::int32_t previous = -1;
    settings.afterMinute = [&passes, &previous](ScenScenario& scenario) {
        const auto minute =
            static_cast<std::int32_t>((scenario.GetCurrentTime() - scenario.GetStartTime()).GetMinutes());
        // The clock going back is the replay starting.
        if (passes.empty() || minute < previous)
            passes.emplace_back();
        previous = minute;
        ReorganisationLook(scenario, minute, passes.back());
    };
    HeadlessGame::Summary summary;
    ASSERT_TRUE(HeadlessGame().PlayAndReplay(settings, summary)) << summary.error;
    EXPECT_EQ(summary.verdict, HeadlessGame::Verdict::Matches);
    ASSERT_EQ(passes.size(), 2U);
    EXPECT_EQ(passes[1], passes[0]) << "the replay tells the same story";

    const ReorganisationStory& story = passes[0];
    for (const char* name : kReorganisationShelled) {
        SCOPED_TRACE(name);
        const auto found = story.find(name);
        ASSERT_NE(found, story.end());
        const ReorganisationSeen& seen = found->second;
        ASSERT_GE(seen.worn, 0) << "the shelling wears it down";
        EXPECT_GT(seen.halted, seen.worn) << "it halts once it is worn, not before";
        EXPECT_LE(seen.halted, seen.worn + kReorganisationWithin);
    }
    std::int32_t holding = 0;
    for (const auto& [name, seen] : story) {
        if (seen.worn >= 0)
            continue;
        ++holding;
        EXPECT_EQ(seen.halted, -1) << name << " is in good order and carries on";
    }
    EXPECT_GT(holding, 0) << "the companies out of the fire are looked at too";
}
} // namespace
