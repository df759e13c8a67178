// A headquarters' mission goes through its doctrine's door: a Move given to
// a battalion headquarters passes the check and becomes the headquarters'
// own task, and a mission due after dark is put off until the dawn. The game
// and its replay see the same.

#include "headless/HeadlessGame.h"
#include "headless/HeadlessSampleTest.h"
#include "headless/HeadlessStaffStandIn.h"

#include "app/GameDocument.h"
#include "content/ContentBuilder.h"
#include "events/ScenWeatherRegion.h"
#include "forcegroups/ScenForceGroup.h"
#include "forces/ScenForceTypes.h"
#include "forces/ScenRealForce.h"
#include "foundation/FPContentFolders.h"
#include "headless/HeadlessPlan.h"
#include "net/GNSinglePlayerGameLink.h"
#include "plandoctrine/PlanDoctrine.h"
#include "planning/ScenMissionPlan.h"
#include "platform/TempFolder.h"
#include "pod/CPodDatabase.h"
#include "scenario/ScenScenario.h"
#include "tasks/ScenTask.h"
#include "tasks/TaskEnumerations.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace
{
const std::filesystem::path kHqPlanSampleSource = TARVEX_SAMPLE_SOURCE;
const std::filesystem::path kHqPlanNightSource = TARVEX_NIGHT_SOURCE;
constexpr const char* kHqPlanBattalion = "1st Battalion HQ";
constexpr const char* kHqPlanBrigade = "4th Brigade HQ";
// Past sunrise, so that no night stands between the order and its planning.
constexpr std::int32_t kHqPlanMinute = 120;

// What the headquarters' mission planning will make of an order to a
// headquarters: a mission of its own, its task the objective and mission
// task, the headquarters its subject. Until it is built the test stands in
// for it, in the game and its replay alike.
ScenMissionPlan* HqPlanMissionFor(CPodDatabase& database, ScenRealForce& hq, ScenTask& order)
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
    plan->SetStatus(ScenMissionPlan::kStatusCurrent);
    plan->SetObjectiveTask(&order);
    plan->SetMissionTask(&order);
    plan->SetPendingMissionTask(&order);
    return plan;
}

// What one pass of the game saw of the headquarters' planning.
struct HqPlanStory
{
    std::int32_t reason = -1;
    bool ownTaskMirrorsOrder = false;
    bool derivedCleared = false;
    bool resting = false;
    std::int32_t restEndsBeforeDawn = -1;
    bool staffPlanned = false;
    bool plannedInTheDark = false;
    bool operator==(const HqPlanStory&) const = default;
};

// One story per pass; the clock going back is the replay starting.
struct HqPlanPasses
{
    std::vector<HqPlanStory> stories;
    std::int32_t previous = 0;

    HqPlanStory* Next(ScenScenario& scenario)
    {
        const std::int32_t minute =
            static_cast<std::int32_t>((scenario.GetCurrentTime() - scenario.GetStartTime()).GetMinutes());
        if (stories.empty() || minute < previous)
            stories.emplace_back();
        previous = minute;
        return &stories.back();
    }
};

using HeadlessHeadquartersPlanTest = HeadlessSampleTest;

TEST_F(HeadlessHeadquartersPlanTest, AMoveOrderedToABattalionHeadquartersPassesTheCheckAsItsOwnTask)
{
    settings.minutes = kHqPlanMinute + 30;
    settings.plan = HeadlessPlan::Parse(
        R"({"orders": [{"unit": "1st Battalion HQ", "task": "Move", "waypoints": [[2200, 4200], [3000, 4400]]}]})",
        "hq.json");
    HqPlanPasses passes;
    settings.afterMinute = [&passes](ScenScenario& scenario) {
        HqPlanStory& story = *passes.Next(scenario);
        if (scenario.GetCurrentTime() != scenario.GetStartTime() + FPDuration::FromMinutes(kHqPlanMinute))
            return;
        ScenRealForce* hq = HeadlessSampleFindUnit(*scenario.GetDatabase(), kHqPlanBattalion);
        ASSERT_NE(hq, nullptr);
        ScenTask* order = hq->GetTask();
        ASSERT_NE(order, nullptr);
        ASSERT_EQ(order->GetType(), TaskType::kMove);
        ScenMissionPlan* plan = HqPlanMissionFor(*scenario.GetDatabase(), *hq, *order);
        PlanDoctrine* doctrine = PlanDoctrine::GetDoctrineForTask(*order);
        ASSERT_NE(doctrine, nullptr);
        story.reason = doctrine->CheckMissionViability(*plan, 1, 0, PlanDoctrine::kHaltKindNone);
        story.derivedCleared = plan->GetPendingMissionTask() == nullptr;
        ASSERT_EQ(plan->CountPlanTasks(), 1);
        const ScenTask* own = plan->GetPlanTasks()[0].Get();
        story.ownTaskMirrorsOrder = own != nullptr && own->GetForce() == hq && own->GetType() == TaskType::kMove &&
                                    own->GetLocation() == order->GetLocation() &&
                                    own->GetEndTime() == order->GetEndTime() && own->GetMissionPlan() == plan;
    };
    HeadlessGame::Summary summary;
    ASSERT_TRUE(HeadlessGame().PlayAndReplay(settings, summary)) << summary.error;
    EXPECT_EQ(summary.verdict, HeadlessGame::Verdict::Matches);
    ASSERT_EQ(passes.stories.size(), 2U);
    EXPECT_EQ(passes.stories[1], passes.stories[0]) << "the replay tells the same story";
    const HqPlanStory& story = passes.stories[0];
    EXPECT_EQ(story.reason, 0);
    EXPECT_TRUE(story.ownTaskMirrorsOrder);
    EXPECT_TRUE(story.derivedCleared);
}

// The night march's scenario, begun at 21:00 in the dark, so that the
// order reaches the brigade after dark.
class HeadlessHeadquartersNightTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const std::filesystem::path source = temp.Path() / "source";
        std::filesystem::create_directories(source);
        for (const char* name : {ContentBuilder::kMapSource, ContentBuilder::kEstabSource})
            std::filesystem::copy_file(kHqPlanSampleSource / name, source / name);
        std::ifstream in(kHqPlanNightSource / ContentBuilder::kScenarioSource);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const std::string from = R"("start": "17 Sep 1944 16:00")";
        const std::size_t at = text.find(from);
        ASSERT_NE(at, std::string::npos);
        text.replace(at, from.size(), R"("start": "17 Sep 1944 21:00")");
        std::ofstream(source / ContentBuilder::kScenarioSource) << text;
        const ContentBuilder::Outputs built = ContentBuilder::Build(source, temp.Path() / "content");
        FPContentFolders::SetContentRoot(temp.Path() / "content");
        FPContentFolders::SetUserDataRoot(temp.Path() / "data");
        GNSinglePlayerGameLink::Install();
        settings.scenario = built.scenario;
        settings.recording = temp.Path() / "night.tvr";
        // The night halt is taken by chance: with this seed the tired staff
        // takes it.
        settings.seed = 2;
    }
    void TearDown() override
    {
        GameDocument::SetSinglePlayerOutletMaker({});
        FPContentFolders::SetContentRoot({});
    }

    TempFolder temp;
    HeadlessGame::Settings settings;
};

TEST_F(HeadlessHeadquartersNightTest, AHeadquartersMissionDueAfterDarkIsPutOffUntilTheDawn)
{
    settings.minutes = 60;
    settings.plan = HeadlessPlan::Parse(
        R"({"orders": [{"unit": "4th Brigade HQ", "task": "Move", "waypoints": [[4200, 4200], [4200, 6400]]}]})",
        "brigade.json");
    HqPlanPasses passes;
    settings.afterMinute = [&passes](ScenScenario& scenario) {
        HqPlanStory& story = *passes.Next(scenario);
        ScenRealForce* hq = HeadlessSampleFindUnit(*scenario.GetDatabase(), kHqPlanBrigade);
        ASSERT_NE(hq, nullptr);
        const ScenWeatherRegion* region = scenario.GetWeatherRegion().Get();
        ASSERT_NE(region, nullptr);
        const FPDateTime now = scenario.GetCurrentTime();
        if (story.staffPlanned)
            return;
        const ScenMissionPlan* plan = HeadlessStaffPlanOfOrder(*hq, TaskType::kMove);
        if (plan == nullptr || plan->CountPlanTasks() == 0) {
            // A long day behind it, until the order comes: the staff would
            // rather rest than march.
            hq->SetFatigue(CPodFloat(0.9));
            return;
        }
        // Read once, on the minute the staff has planned the order.
        story.staffPlanned = true;
        story.plannedInTheDark = region->IsDarkAt(now);
        story.resting = hq->GetReactionStatus() == kScenReactionResting;
        const FPDateTime dawn = region->GetNextDawnTime(now);
        for (const CPodIDPtr<ScenTask>& entry : plan->GetPlanTasks()) {
            const ScenTask* task = entry.Get();
            if (task != nullptr && task->GetType() == TaskType::kRest)
                story.restEndsBeforeDawn = static_cast<std::int32_t>((dawn - task->GetEndTime()).GetMinutes());
            if (task != nullptr && task->GetType() == TaskType::kMove)
                story.ownTaskMirrorsOrder = true;
        }
    };
    HeadlessGame::Summary summary;
    ASSERT_TRUE(HeadlessGame().PlayAndReplay(settings, summary)) << summary.error;
    EXPECT_EQ(summary.verdict, HeadlessGame::Verdict::Matches);
    ASSERT_EQ(passes.stories.size(), 2U);
    EXPECT_EQ(passes.stories[1], passes.stories[0]) << "the replay tells the same story";
    const HqPlanStory& story = passes.stories[0];
    // Planned in the dark and postponed: no own march planned, the staff at
    // rest until shortly before the dawn.
    ASSERT_TRUE(story.staffPlanned) << "the order reaches the brigade's staff";
    EXPECT_TRUE(story.plannedInTheDark);
    EXPECT_FALSE(story.ownTaskMirrorsOrder) << "the march was planned all the same";
    EXPECT_TRUE(story.resting);
    EXPECT_GE(story.restEndsBeforeDawn, 0);
    EXPECT_LE(story.restEndsBeforeDawn, 60);
}
} // namespace
