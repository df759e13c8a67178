// A night march: two companies on the move when dusk falls halt for the
// night, stand where they halted, and march on when their rest ends at the
// end of the night. The game and its replay see the same.

#include "headless/HeadlessGame.h"

#include "app/GameDocument.h"
#include "content/ContentBuilder.h"
#include "events/ScenWeatherRegion.h"
#include "forcegroups/ScenForceGroup.h"
#include "forces/ScenForceTypes.h"
#include "forces/ScenRealForce.h"
#include "foundation/FPContentFolders.h"
#include "headless/HeadlessPlan.h"
#include "net/GNSinglePlayerGameLink.h"
#include "planning/SOPLastActionedTimes.h"
#include "planning/ScenMissionPlan.h"
#include "platform/TempFolder.h"
#include "pod/CPodDatabase.h"
#include "scenario/ScenScenario.h"
#include "tasks/ScenTask.h"
#include "tasks/TaskEnumerations.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
const std::filesystem::path kNightSampleSource = TARVEX_SAMPLE_SOURCE;
const std::filesystem::path kNightSource = TARVEX_NIGHT_SOURCE;

constexpr const char* kNightUnits[] = {"A Company", "B Company"};
// The game starts at 16:00; the sun sets at 19:00 and rises at 06:00.
constexpr std::int32_t kNightSunsetMinute = 3 * 60;
constexpr std::int32_t kNightSunriseMinute = 14 * 60;
// No halt for the night starts within three hours of dawn.
constexpr std::int32_t kNightLastHaltMinute = kNightSunriseMinute - 3 * 60;
constexpr std::int32_t kNightProcedure = 0;
// A unit on the march is ready this long before dawn.
constexpr std::int32_t kNightReadyMinutes = 30;
// No halt for the night is shorter.
constexpr std::int32_t kNightShortestRest = 60;

ScenRealForce* FindNightUnit(CPodDatabase& database, const std::string& name)
{
    for (const auto& [objectID, entry] : database.GetClassIndex(ScenRealForce::GetStaticClassID()))
        if (auto* unit = dynamic_cast<ScenRealForce*>(database.GetObject(ScenRealForce::GetStaticClassID(), objectID));
            unit != nullptr && unit->GetName() == name)
            return unit;
    return nullptr;
}

// What the headquarters' mission planning will make of a march order: a
// mission of its own, the unit's task its objective, the unit its subject.
// Until it is built the test stands in for it, in the game and its replay.
void GiveMarchAMission(CPodDatabase& database, ScenRealForce& unit, FPDateTime now)
{
    ScenTask* task = unit.GetTask();
    if (task == nullptr || task->GetType() != TaskType::kMove || task->GetMissionPlan() != nullptr)
        return;
    auto* group = new ScenForceGroup();
    database.AddObject(group);
    group->SetRootForce(&unit);
    auto* plan = new ScenMissionPlan();
    database.AddObject(plan);
    plan->SetTotalForceGroup(group);
    plan->SetCoreForceGroup(group);
    plan->SetRetimedAt(now);
    plan->SetStatus(ScenMissionPlan::kStatusCurrent);
    plan->SetMissionTask(task);
    plan->SetObjectiveTask(task);
    task->SetMissionPlan(plan);
}

// The first minute of each thing seen, per unit and pass; -1 when never.
struct NightStory
{
    std::int32_t halted = -1;
    std::int32_t resumed = -1;
    std::int32_t movedOn = -1;
    // The region's next dawn as the unit halted.
    std::int32_t dawn = -1;
    bool movedWhileHalted = false;
    bool nightProcedureMarked = false;
    FPPoint<std::int32_t> haltedAt = FPNullPoint;
    bool operator==(const NightStory&) const = default;
};

class HeadlessNightHaltTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The night march's scenario over the sample's map and establishments.
        const std::filesystem::path source = temp.Path() / "source";
        std::filesystem::create_directories(source);
        for (const char* name : {ContentBuilder::kMapSource, ContentBuilder::kEstabSource})
            std::filesystem::copy_file(kNightSampleSource / name, source / name);
        std::filesystem::copy_file(kNightSource / ContentBuilder::kScenarioSource,
                                   source / ContentBuilder::kScenarioSource);
        const ContentBuilder::Outputs built = ContentBuilder::Build(source, temp.Path() / "content");
        FPContentFolders::SetContentRoot(temp.Path() / "content");
        FPContentFolders::SetUserDataRoot(temp.Path() / "data");
        GNSinglePlayerGameLink::Install();
        settings.scenario = built.scenario;
        settings.recording = temp.Path() / "night.tvr";
        settings.seed = 5;
    }
    void TearDown() override
    {
        GameDocument::SetSinglePlayerOutletMaker({});
        FPContentFolders::SetContentRoot({});
    }

    TempFolder temp;
    HeadlessGame::Settings settings;
};

TEST_F(HeadlessNightHaltTest, CompaniesOnTheMoveHaltAfterDuskAndMarchOnAtTheEndOfTheNight)
{
    // Until 10:00 the next morning.
    settings.minutes = 18 * 60;
    // Back and forth across the west bank, farther than a night's march.
    settings.plan = HeadlessPlan::Parse(
        R"({"orders": [
              {"unit": "A Company", "task": "Move",
               "waypoints": [[4200, 2600], [4200, 3200], [600, 3200], [600, 2700], [4200, 2700], [4200, 3100],
                             [700, 3100], [700, 2900], [4200, 2900]]},
              {"unit": "B Company", "task": "Move",
               "waypoints": [[4200, 5800], [4200, 6400], [600, 6400], [600, 5900], [4200, 5900], [4200, 6300],
                             [700, 6300], [700, 6100], [4200, 6100]]}]})",
        "night.json");
    std::vector<std::vector<NightStory>> passes;
    std::int32_t previous = 0;
    settings.afterMinute = [&passes, &previous](ScenScenario& scenario) {
        CPodDatabase& database = *scenario.GetDatabase();
        const FPDateTime now = scenario.GetCurrentTime();
        const std::int32_t minute = (now - scenario.GetStartTime()).GetMinutes();
        // The clock going back is the replay starting.
        if (passes.empty() || minute < previous)
            passes.emplace_back(std::size(kNightUnits));
        previous = minute;
        for (std::size_t i = 0; i < std::size(kNightUnits); ++i) {
            ScenRealForce* unit = FindNightUnit(database, kNightUnits[i]);
            ASSERT_NE(unit, nullptr);
            GiveMarchAMission(database, *unit, now);
            NightStory& story = passes.back()[i];
            const bool resting = unit->GetReactionStatus() == kScenReactionResting;
            if (story.halted < 0 && resting) {
                story.halted = minute;
                story.nightProcedureMarked = !unit->GetSOPLastActionedTimes().IsPastHold(kNightProcedure, now);
                if (const ScenWeatherRegion* region = scenario.GetWeatherRegion().Get())
                    story.dawn = (region->GetNextDawnTime(now) - scenario.GetStartTime()).GetMinutes();
            } else if (story.halted >= 0 && story.resumed < 0) {
                // The step under way as the unit halted still lands.
                if (minute == story.halted + 1)
                    story.haltedAt = unit->GetLocation();
                if (!resting)
                    story.resumed = minute;
                else if (unit->GetLocation() != story.haltedAt)
                    story.movedWhileHalted = true;
            } else if (story.resumed >= 0 && story.movedOn < 0 && unit->GetLocation() != story.haltedAt) {
                story.movedOn = minute;
            }
        }
    };
    HeadlessGame::Summary summary;
    ASSERT_TRUE(HeadlessGame().PlayAndReplay(settings, summary)) << summary.error;
    EXPECT_TRUE(summary.replayMatched);
    ASSERT_EQ(passes.size(), 2U);
    EXPECT_EQ(passes[1], passes[0]) << "the replay tells the same story";

    for (std::size_t i = 0; i < std::size(kNightUnits); ++i) {
        SCOPED_TRACE(kNightUnits[i]);
        const NightStory& story = passes[0][i];
        // Halted by the night, once the sun was down and well before dawn.
        EXPECT_TRUE(story.nightProcedureMarked);
        EXPECT_GE(story.halted, kNightSunsetMinute);
        EXPECT_LE(story.halted, kNightLastHaltMinute);
        EXPECT_FALSE(story.movedWhileHalted);
        // The rest runs its length, cut short to end half an hour before
        // dawn, ready for the day, and the march goes on. (A Company halts
        // soon after dusk and has had its rest before then; B Company's is
        // cut.)
        EXPECT_GT(story.dawn, kNightLastHaltMinute);
        EXPECT_LE(story.dawn, kNightSunriseMinute);
        EXPECT_GE(story.resumed, story.halted + kNightShortestRest);
        EXPECT_LE(story.resumed, story.dawn - kNightReadyMinutes);
        EXPECT_GE(story.movedOn, story.resumed);
    }
}
} // namespace
