// A computer unit gives up the mission its headquarters gave it when it
// falls back under fire and defends where it stands: the news reaches the
// headquarters after the unit commander's delay, not before, and the
// headquarters acts on it then. The game is the sample battle, whose
// computer side fights by its own headquarters' plans (side tasks for the
// river and the ridge from its objectives); the replay sees the same.

#include "headless/HeadlessGame.h"
#include "headless/HeadlessSampleTest.h"

#include "app/GameDocument.h"
#include "forcegroups/ScenForceGroup.h"
#include "forces/ScenRealForce.h"
#include "planning/ScenAbandonMissionEvent.h"
#include "planning/ScenMissionPlan.h"
#include "planning/ScenOpPlan.h"
#include "planning/ScenPlanScheduling.h"
#include "pod/CPodDatabase.h"
#include "pod/CPodObjectsOf.h"
#include "scenario/ScenScenario.h"
#include "scenario/ScenSide.h"
#include "tasks/ScenTask.h"
#include "tasks/TaskDoctrine.h"
#include "tasks/TaskEnumerations.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace
{
const std::filesystem::path kMissionEndSampleSource = TARVEX_SAMPLE_SOURCE;
constexpr std::int32_t kMissionEndComputer = 1;
constexpr std::int32_t kMissionEndGameMinutes = 4 * 60;
// "too risky": a unit falling back to defend gives its mission up for it.
constexpr std::int32_t kMissionEndReason = 16;

// What one pass saw; minutes from the game's start, -1 when never.
struct MissionEndStory
{
    std::string unit;
    std::string headquarters;
    std::int32_t gaveUpAt = -1;
    // Whether it fell back to a defence, and its task's type then.
    bool fellBack = false;
    std::int32_t taskAfter = -1;
    // The news: after how long it is due, for what, and to whom.
    std::int32_t delay = -1;
    std::int32_t commanderDelay = -1;
    std::int32_t reason = -1;
    bool toTheHeadquarters = false;
    // The first minute the news is gone and the first minute the order the
    // unit gave up is no longer as it was.
    std::int32_t newsGoneAt = -1;
    std::int32_t orderChangedAt = -1;
    bool operator==(const MissionEndStory&) const = default;
};

// The unit's Current mission that a headquarters above it ordered, the
// order being a task for the unit of one of that headquarters' own mission
// plans; null when it has none. A headquarters may order a unit further
// down than its own subordinates when it shares its forces between its
// missions (the regiment's staff sends a company to the bridge).
ScenMissionPlan* MissionEndOrderedMission(ScenRealForce& unit)
{
    const ScenOpPlan* opPlan = unit.GetOpPlan();
    if (opPlan == nullptr)
        return nullptr;
    for (const CPodIDPtr<ScenMissionPlan>& entry : opPlan->GetMissionPlans()) {
        ScenMissionPlan* plan = entry.Get();
        const ScenTask* order = plan != nullptr ? plan->GetBossTask() : nullptr;
        const ScenRealForce* assigner = order != nullptr ? order->GetAssigner() : nullptr;
        if (order == nullptr || plan->GetStatus() != ScenMissionPlan::kStatusCurrent || order->GetForce() != &unit ||
            assigner == nullptr || assigner == &unit || assigner->GetOpPlan() == nullptr ||
            order->GetMissionPlan() == nullptr || !assigner->GetOpPlan()->ContainsMissionPlan(order->GetMissionPlan()))
            continue;
        for (const ScenRealForce* above = unit.GetSuperior(); above != nullptr && above != above->GetSuperior();
             above = above->GetSuperior())
            if (above == assigner)
                return plan;
    }
    return nullptr;
}

class HeadlessMissionEndTest : public HeadlessSampleSeedOneTest
{
protected:
    void SetUp() override
    {
        HeadlessSampleSeedOneTest::SetUp();
        settings.plan = HeadlessPlan::Load(kMissionEndSampleSource / "battle.json");
        settings.minutes = kMissionEndGameMinutes;
    }
};

// The first unit of the computer's side (in the database's order) seen
// giving ground while it holds a mission its headquarters ordered falls back
// to defend: the test stands in for the chance its doctrine's fall-back
// check draws for a shaken unit giving way, and takes the fall back that
// check would then make. From then on it follows the news.
void MissionEndFollow(ScenScenario& scenario, MissionEndStory& story, std::int32_t minute, std::int32_t& eventID,
                      std::int32_t& orderID, std::int32_t& orderRevision)
{
    CPodDatabase& database = *scenario.GetDatabase();
    if (story.gaveUpAt < 0) {
        const ScenSide* computer = scenario.GetSide(kMissionEndComputer);
        for (const CPtr<ScenRealForce>& unit : CPodObjectsOf<ScenRealForce>(database)) {
            if (unit->GetSide() != computer || !unit->IsOnMap() || unit->GetRoutStatus() < kScenRoutRetreating)
                continue;
            ScenMissionPlan* mission = MissionEndOrderedMission(*unit);
            ScenTask* task = unit->GetTask();
            if (mission == nullptr || task == nullptr || task->GetMissionPlan() != mission)
                continue;
            const ScenTask* order = mission->GetBossTask();
            story.unit = unit->GetName();
            const ScenRealForce* headquarters = order->GetAssigner();
            story.headquarters = headquarters->GetName();
            story.gaveUpAt = minute;
            orderID = order->GetObjectID();
            orderRevision = order->GetRevision();
            story.commanderDelay =
                static_cast<std::int32_t>(ScenPlanScheduling::GetAbandonReportDelay(*unit).GetMinutes());
            ScenMissionPlan* fallBack = nullptr;
            std::int32_t out = 0;
            story.fellBack = TaskDoctrine::FallBackToDefend(*task, fallBack, out) != AbandonReason::kNotAbandoned;
            story.taskAfter = unit->GetTask() != nullptr ? unit->GetTask()->GetType() : -1;
            for (const CPtr<ScenAbandonMissionEvent>& event : CPodObjectsOf<ScenAbandonMissionEvent>(database))
                if (event->GetOtherForce() == unit.Get() && event->GetTask() != nullptr &&
                    event->GetTask()->GetObjectID() == orderID) {
                    eventID = event->GetObjectID();
                    story.delay = static_cast<std::int32_t>((event->GetTime() - scenario.GetCurrentTime()).GetMinutes());
                    story.reason = event->GetReason();
                    story.toTheHeadquarters = event->GetForce() == headquarters;
                }
            return;
        }
        return;
    }
    if (story.newsGoneAt < 0 && database.GetObject(ScenAbandonMissionEvent::GetStaticClassID(), eventID) == nullptr)
        story.newsGoneAt = minute;
    if (story.orderChangedAt < 0) {
        const auto* order = dynamic_cast<ScenTask*>(database.GetObject(ScenTask::GetStaticClassID(), orderID));
        if (order == nullptr || order->GetRevision() != orderRevision)
            story.orderChangedAt = minute;
    }
}

TEST_F(HeadlessMissionEndTest, AUnitFallingBackGivesUpItsMissionAndItsHeadquartersHearsAfterTheCommandersDelay)
{
    std::vector<MissionEndStory> passes;
    std::int32_t previous = -1;
    std::int32_t eventID = 0;
    std::int32_t orderID = 0;
    std::int32_t orderRevision = 0;
    settings.afterMinute = [&](ScenScenario& scenario) {
        const auto minute =
            static_cast<std::int32_t>((scenario.GetCurrentTime() - scenario.GetStartTime()).GetMinutes());
        // The clock going back is the replay starting.
        if (passes.empty() || minute < previous)
            passes.emplace_back();
        previous = minute;
        MissionEndFollow(scenario, passes.back(), minute, eventID, orderID, orderRevision);
    };
    HeadlessGame::Summary summary;
    ASSERT_TRUE(HeadlessGame().PlayAndReplay(settings, summary)) << summary.error;
    EXPECT_EQ(summary.verdict, HeadlessGame::Verdict::Matches);
    ASSERT_EQ(passes.size(), 2U);
    EXPECT_EQ(passes[1], passes[0]) << "the replay tells the same story";

    const MissionEndStory& story = passes[0];
    ASSERT_GE(story.gaveUpAt, 0) << "no unit gave ground while it held a mission of its headquarters";
    EXPECT_TRUE(story.fellBack);
    EXPECT_EQ(story.taskAfter, TaskType::kDefend) << "it defends where it falls back to";
    EXPECT_TRUE(story.toTheHeadquarters) << story.unit << " under " << story.headquarters;
    EXPECT_EQ(story.reason, kMissionEndReason);
    // Between 2 and 22 minutes by the commander's ratings.
    EXPECT_EQ(story.delay, story.commanderDelay);
    EXPECT_GE(story.delay, 2);
    EXPECT_LE(story.delay, 22);
    // The news runs in the game step of its minute, which the seam sees a
    // minute on; until then the headquarters' order stands as it was.
    EXPECT_EQ(story.newsGoneAt, story.gaveUpAt + story.delay + 1);
    EXPECT_EQ(story.orderChangedAt, story.newsGoneAt) << "the headquarters acts on the news when it comes";
}
} // namespace
