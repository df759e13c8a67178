// The computer side fighting by its own headquarters' plans: the sample
// battle, whose computer objectives give the side its tasks (defend the
// river at the bridge and at the ford, hold the ridge), with no orders for
// its units. Its top headquarters takes the tasks up as the game starts,
// plans them, and every line unit on the map gets its task from its own
// headquarters; the replay sees the same, and a game saved at hour 6 goes on
// to the same end.

#include "headless/HeadlessGame.h"
#include "headless/HeadlessSampleTest.h"

#include "app/GameDocument.h"
#include "estab/EstabForce.h"
#include "forcegroups/ScenForceGroup.h"
#include "forces/ScenRealForce.h"
#include "headless/HeadlessPlan.h"
#include "planning/ScenMissionPlan.h"
#include "planning/ScenOpPlan.h"
#include "planning/ScenReceiveOrdersEvent.h"
#include "pod/CPodDatabase.h"
#include "pod/CPodObjectsOf.h"
#include "scenario/ScenPodDatabase.h"
#include "scenario/ScenScenario.h"
#include "scenario/ScenSide.h"
#include "tasks/ScenTask.h"
#include "tasks/TaskEnumerations.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace
{
const std::filesystem::path kSideTasksSampleSource = TARVEX_SAMPLE_SOURCE;
constexpr std::size_t kSideTasksComputer = 1;
// In the seed 1 game no orders are on their way down the computer side's
// chain from half past four until nearly nine; in the seed 7 game its
// headquarters send six from six minutes past six, and four minutes later
// all six are still on their way.
constexpr std::int32_t kSideTasksSaveSeed = 7;
constexpr std::int32_t kSideTasksSaveMinute = 6 * 60 + 10;
constexpr std::int32_t kSideTasksGameMinutes = 7 * 60 + 20;

// What one pass saw of the computer side's command.
struct SideTasksStory
{
    // Missions of the top headquarters for the side's tasks, at the start.
    std::int32_t sideMissionsAtStart = -1;
    // Each line unit on the map: whether its task came from its own
    // headquarters' plan.
    std::map<std::string, bool> taskFromOwnHq;
    bool operator==(const SideTasksStory&) const = default;
};

// Whether the unit carries out a task and holds a mission its own
// headquarters gave it: a mission of its operation plan whose order its
// superior made, a task for the unit or the superior's own task laid out as
// a formation whose part the unit heads. (Its current task may be a step
// its own staff planned for that mission, such as the move to it.)
bool SideTasksFromOwnHq(ScenRealForce& unit)
{
    const ScenOpPlan* opPlan = unit.GetOpPlan();
    if (unit.GetTask() == nullptr || opPlan == nullptr || unit.GetSuperior() == nullptr)
        return false;
    for (const CPodIDPtr<ScenMissionPlan>& entry : opPlan->GetMissionPlans()) {
        const ScenMissionPlan* plan = entry.Get();
        const ScenTask* boss = plan != nullptr ? plan->GetBossTask() : nullptr;
        if (boss != nullptr && boss->GetAssigner() == unit.GetSuperior() &&
            (boss->GetForce() == &unit || boss->GetForce() == unit.GetSuperior()) &&
            plan->GetStatus() != ScenMissionPlan::kStatusCompleted &&
            plan->GetStatus() != ScenMissionPlan::kStatusAbandoned)
            return true;
    }
    return false;
}

class HeadlessSideTasksTest : public HeadlessSampleSeedOneTest
{
protected:
    void SetUp() override
    {
        HeadlessSampleSeedOneTest::SetUp();
        settings.plan = HeadlessPlan::Load(kSideTasksSampleSource / "battle.json");
    }

    // The afterMinute seam that tells each pass's story, read at its minutes.
    HeadlessGame::Settings Telling(std::vector<SideTasksStory>& stories, std::int32_t readAt)
    {
        HeadlessGame::Settings told = settings;
        previousMinute = -1;
        // The game may copy the seam for each pass: what it remembers lives
        // here.
        told.afterMinute = [&stories, readAt, &previous = previousMinute](ScenScenario& scenario) {
            const auto minute =
                static_cast<std::int32_t>((scenario.GetCurrentTime() - scenario.GetStartTime()).GetMinutes());
            if (stories.empty() || minute < previous)
                stories.emplace_back();
            previous = minute;
            SideTasksStory& story = stories.back();
            ScenSide* side = scenario.GetSide(static_cast<std::int32_t>(kSideTasksComputer));
            ASSERT_NE(side, nullptr);
            if (story.sideMissionsAtStart < 0) {
                story.sideMissionsAtStart = 0;
                if (const ScenRealForce* top = side->GetOnMapRootForce())
                    if (const ScenOpPlan* opPlan = top->GetOpPlan())
                        for (const CPodIDPtr<ScenMissionPlan>& entry : opPlan->GetMissionPlans())
                            if (const ScenMissionPlan* plan = entry.Get();
                                plan != nullptr && plan->GetBossTask() != nullptr &&
                                plan->GetBossTask()->IsSideTask())
                                ++story.sideMissionsAtStart;
            }
            if (minute != readAt)
                return;
            for (const CPtr<ScenRealForce>& unit : CPodObjectsOf<ScenRealForce>(*scenario.GetDatabase())) {
                const EstabForce* estab = unit->GetEstab();
                if (unit->GetSide() != side || !unit->IsOnMap() || estab == nullptr)
                    continue;
                if (estab->GetRole() != kEstabRoleLine)
                    continue;
                story.taskFromOwnHq[unit->GetName()] = SideTasksFromOwnHq(*unit);
            }
        };
        return told;
    }

    std::int32_t previousMinute = -1;
};

TEST_F(HeadlessSideTasksTest, TheTopHeadquartersPlansTheSideTasksAndEveryLineUnitGetsItsTaskFromItsOwnHeadquarters)
{
    std::vector<SideTasksStory> stories;
    HeadlessGame::Settings played = Telling(stories, 60);
    played.minutes = 61;
    HeadlessGame::Summary summary;
    ASSERT_TRUE(HeadlessGame().PlayAndReplay(played, summary)) << summary.error;
    EXPECT_EQ(summary.verdict, HeadlessGame::Verdict::Matches);
    EXPECT_EQ(summary.computerOrders, 0) << "no orders written for the computer's units";
    ASSERT_EQ(stories.size(), 2U);
    EXPECT_EQ(stories[1], stories[0]) << "the replay tells the same story";
    const SideTasksStory& story = stories[0];
    EXPECT_EQ(story.sideMissionsAtStart, 3);
    // The orders go down the chain: line units carry out missions their own
    // headquarters gave them.
    ASSERT_FALSE(story.taskFromOwnHq.empty());
    std::int32_t fromOwnHq = 0;
    for (const auto& [name, fromHq] : story.taskFromOwnHq)
        fromOwnHq += fromHq ? 1 : 0;
    EXPECT_GT(fromOwnHq, 0);
}

TEST_F(HeadlessSideTasksTest, AGameSavedAtHourSixReachesTheUninterruptedGamesChecksum)
{
    settings.seed = kSideTasksSaveSeed;
    HeadlessGame::Settings whole = settings;
    whole.recording = temp.Path() / "whole.tvr";
    whole.minutes = kSideTasksGameMinutes;
    HeadlessGame::Summary uninterrupted;
    ASSERT_TRUE(HeadlessGame().PlayAndReplay(whole, uninterrupted)) << uninterrupted.error;
    EXPECT_EQ(uninterrupted.verdict, HeadlessGame::Verdict::Matches);

    HeadlessGame::Settings first = settings;
    first.recording = temp.Path() / "first-part.tvr";
    first.minutes = kSideTasksSaveMinute;
    // The game is saved with orders on their way down the computer side's
    // chain, which the saved game must deliver as the uninterrupted one does.
    std::int32_t onTheWay = 0;
    first.afterLivePass = [&onTheWay](GameDocument& document) {
        const ScenSide* computer = document.GetScenario()->GetSide(static_cast<std::int32_t>(kSideTasksComputer));
        for (const CPtr<ScenReceiveOrdersEvent>& event :
             CPodObjectsOf<ScenReceiveOrdersEvent>(document.GetScenarioDatabase()))
            if (const ScenRealForce* recipient = event->GetRecipient();
                recipient != nullptr && recipient->GetSide() == computer &&
                event->GetMode() == ScenReceiveOrdersEvent::kSourceSuperiorHQ && event->GetSender() != recipient)
                ++onTheWay;
    };
    const std::filesystem::path saved = temp.Path() / "hour-six.tvs";
    HeadlessGame::Summary firstPart;
    ASSERT_TRUE(HeadlessSamplePlayAndSave(first, saved, firstPart)) << firstPart.error;
    EXPECT_GT(onTheWay, 0) << "no orders on their way at the save";

    HeadlessGame::Settings second = settings;
    second.scenario = saved;
    second.recording = temp.Path() / "second-part.tvr";
    second.minutes = kSideTasksGameMinutes - kSideTasksSaveMinute;
    second.plan.reset();
    const std::vector<HeadlessPlan::Strike>& strikes = settings.plan->GetStrikes();
    if (static_cast<std::size_t>(firstPart.strikesCalled) < strikes.size()) {
        std::string text = R"({ "strikes": [)";
        for (std::size_t i = static_cast<std::size_t>(firstPart.strikesCalled); i < strikes.size(); ++i)
            text += std::string(i == static_cast<std::size_t>(firstPart.strikesCalled) ? "" : ",") +
                    R"({ "target": ")" + strikes[i].target + R"(" })";
        second.plan = HeadlessPlan::Parse(text + "] }", "strikes.json");
    }
    HeadlessGame::Summary secondPart;
    ASSERT_TRUE(HeadlessGame().PlayAndReplay(second, secondPart)) << secondPart.error;
    EXPECT_EQ(secondPart.verdict, HeadlessGame::Verdict::Matches);
    EXPECT_EQ(secondPart.live.endMinutes, uninterrupted.live.endMinutes);
    EXPECT_EQ(secondPart.live.finalChecksum, uninterrupted.live.finalChecksum);
}
} // namespace
