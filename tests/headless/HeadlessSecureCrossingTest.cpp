// The 2nd Battalion of the sample ordered to secure the ford, made a
// crossing of its own for the game (the nearest otherwise is the road
// bridge, which the staff would march to). Its staff
// plans the mission when the order reaches it, with the battalion already
// on the ford and dug in and the enemy known over the river, one company of
// it far off: the mission task becomes the main body's Defend at the ford, and
// companies go out as blocking groups on the routes by which the known
// enemy could come, each with a delay line back to the ford. The replay
// sees the same.

#include "headless/HeadlessGame.h"
#include "app/GameDocument.h"
#include "headless/HeadlessSampleTest.h"
#include "headless/HeadlessStaffStandIn.h"

#include "forcegroups/ScenForceGroup.h"
#include "forces/ScenForceTypes.h"
#include "forces/ScenRealForce.h"
#include "headless/HeadlessPlan.h"
#include "intel/FPRouteOutput.h"
#include "intel/ScenIntelEnemyForce.h"
#include "intel/ScenRoute.h"
#include "map/Map.h"
#include "map/MapContainer.h"
#include "map/MapLine.h"
#include "plandoctrine/PlanDoctrine.h"
#include "planning/ScenMissionPlan.h"
#include "pod/CPodDatabase.h"
#include "pod/CPtr.h"
#include "scenario/ScenCrossingPoint.h"
#include "scenario/ScenPodDatabase.h"
#include "scenario/ScenScenario.h"
#include "scenario/ScenSide.h"
#include "tasks/ScenTask.h"
#include "tasks/TaskEnumerations.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace
{
using Point = FPPoint<std::int32_t>;

constexpr const char* kSecuringHq = "2nd Battalion HQ";
constexpr Point kTheFord(5100, 6500);
constexpr const char* kFallingBack = "2 Grenadier Company";
constexpr Point kFallenBackTo(9600, 1200);

struct SecureCrossingStory
{
    bool enemyDrawnBack = false;
    std::int32_t minute = -1;
    bool planStands = false;
    bool hqOnItsOwnPlan = false;
    std::int32_t enemiesKnownOverTheRiver = 0;
    bool missionDefendsTheFord = false;
    bool commanderWithTheMainBody = false;
    std::int32_t delayCount = 0;
    std::int32_t delaysHeld = 0;
    std::int32_t delaysAtTheFord = 0;
    std::int32_t linesFromOverTheRiver = 0;
    std::int32_t linesBackToTheFord = 0;
    std::vector<Point> lineStarts;
    bool operator==(const SecureCrossingStory&) const = default;
};

// The map's layer of fords and crossing sites.
constexpr std::int32_t kCrossingPointLayer = 50;

// The ford made a crossing of the battalion's to secure: the map draws it,
// but only bridges and ferries are crossings of their own from the start.
void MakeTheFordACrossing(GameDocument& document)
{
    ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    auto* layer = dynamic_cast<MapContainer*>(scenario->GetMap()->GetLayerByCode(kCrossingPointLayer));
    ASSERT_NE(layer, nullptr);
    MapLine* ford = nullptr;
    for (std::size_t i = 0; i < layer->GetChildCount() && ford == nullptr; ++i)
        if (auto* line = dynamic_cast<MapLine*>(layer->GetChild(i)); line != nullptr)
            for (std::uint32_t p = 0; p < line->GetPointCount(); ++p)
                if (line->GetPoint(p).IsWithinDistance(kTheFord, 300))
                    ford = line;
    ASSERT_NE(ford, nullptr);
    auto* crossing = new ScenCrossingPoint();
    document.GetScenarioDatabase().AddObject(crossing);
    crossing->SetMapLine(ford);
    crossing->SetCrossingClass(ScenCrossingPoint::kCrossingPoint);
    ASSERT_EQ(crossing->GetLocation(), kTheFord);
}

// The battalion stands dug in on the ford from the start, where it holds
// until the order reaches it.
void HoldTheFord(GameDocument& document)
{
    MakeTheFordACrossing(document);
    ScenRealForce* found = HeadlessSampleFindUnit(document.GetScenarioDatabase(), kSecuringHq);
    ASSERT_NE(found, nullptr);
    ScenRealForce& hq = *found;
    hq.SetLocation(kTheFord);
    hq.SetDeployment(kScenDeploymentDugIn);

}

// The enemy's company the brigade knows of facing the 1st Battalion falls
// back to the far corner of the valley, and the scouts report it there: a
// threat far enough from the ford that a blocking group can meet it on the
// way. The enemy nearer the ford is the main body's to fight.
void DrawTheEnemyBack(CPodDatabase& database)
{
    ScenRealForce* enemy = HeadlessSampleFindUnit(database, kFallingBack);
    ASSERT_NE(enemy, nullptr);
    enemy->SetLocation(kFallenBackTo);
    ASSERT_NE(enemy->GetEnemyPicture(), nullptr);
    enemy->GetEnemyPicture()->SetLocation(kFallenBackTo);
}

// What the staff made of the order, read the minute its plan stands.
void ReadTheSecureCrossing(ScenRealForce& hq, const ScenMissionPlan& plan, SecureCrossingStory& story)
{
    for (const CPodIDPtr<ScenIntelEnemyForce>& entry : hq.GetSide()->GetKnownEnemies())
        if (const ScenIntelEnemyForce* enemy = entry.Get(); enemy != nullptr && enemy->IsOnMap() &&
                                                            enemy->GetLocation().x > kTheFord.x)
            ++story.enemiesKnownOverTheRiver;
    ASSERT_NE(plan.GetMissionTask(), nullptr);
    const ScenTask& mission = *plan.GetMissionTask();
    story.planStands = plan.GetStatus() == ScenMissionPlan::kStatusCurrent;
    story.hqOnItsOwnPlan = hq.GetTask() != nullptr && hq.GetTask()->GetMissionPlan() == &plan;
    story.missionDefendsTheFord = mission.GetType() == TaskType::kDefend && mission.GetLocation() == kTheFord;
    story.commanderWithTheMainBody =
        mission.GetForceGroup() != nullptr && mission.GetForceGroup()->ContainsForce(&hq);
    for (const CPodIDPtr<ScenTask>& entry : plan.GetFirstExtraTasks()) {
        const ScenTask* task = entry.Get();
        if (task == nullptr || task->GetType() != TaskType::kDelay)
            continue;
        ++story.delayCount;
        if (task->GetForce() != nullptr && task->GetForce() != &hq)
            ++story.delaysHeld;
        if (task->GetLocation() == kTheFord)
            ++story.delaysAtTheFord;
        const FPRouteOutput& line = task->GetRoute().GetRoute();
        if (!line.HasRoute())
            continue;
        story.lineStarts.push_back(line.GetPoints()[0]);
        if (line.GetPoints()[0].x > kTheFord.x)
            ++story.linesFromOverTheRiver;
        if (line.PassesWithin(kTheFord, 200))
            ++story.linesBackToTheFord;
    }
}

using HeadlessSecureCrossingTest = HeadlessSampleTest;

TEST_F(HeadlessSecureCrossingTest, TheBattalionOnTheFordHoldsItAndSendsBlockingGroupsOutOnTheEnemysRoutes)
{
    // The defenders stand where the scenario puts them: the known enemy over the river is the
    // one the test places, not the defenders' missions' own moves to the ford.
    settings.scenario = HeadlessSampleWithoutSideTasks(settings.scenario, temp.Path());
    ASSERT_FALSE(settings.scenario.empty());
    // The day's draws decide the story's details; when the rules (or the
    // sample) change what they decide, the story is looked for again among
    // the first seeds: seed 2 holds it.
    settings.seed = 2;
    settings.minutes = 60;
    settings.plan = HeadlessPlan::Parse(
        R"({"orders": [{"unit": "2nd Battalion HQ", "task": "Secure Crossing", "waypoints": [[5100, 6500]]}]})",
        "secure.json");
    settings.beforeStart = HoldTheFord;
    std::vector<SecureCrossingStory> stories;
    std::int32_t previous = 0;
    settings.afterMinute = [&stories, &previous](ScenScenario& scenario) {
        const std::int32_t minute =
            static_cast<std::int32_t>((scenario.GetCurrentTime() - scenario.GetStartTime()).GetMinutes());
        if (stories.empty() || minute < previous)
            stories.emplace_back();
        previous = minute;
        SecureCrossingStory& story = stories.back();
        if (story.minute >= 0)
            return;
        CPodDatabase& database = *scenario.GetDatabase();
        ScenRealForce* hq = HeadlessSampleFindUnit(database, kSecuringHq);
        ASSERT_NE(hq, nullptr);
        // The enemy falls back on the first minute, long before the order
        // reaches the headquarters. The order is the headquarters' own
        // mission, which its staff plans: the headquarters no longer counts
        // as a unit placed by the player's own hand.
        if (!story.enemyDrawnBack) {
            story.enemyDrawnBack = true;
            DrawTheEnemyBack(database);
            hq->SetPlayerOrdersFlag(false);
        }
        const ScenMissionPlan* plan = HeadlessStaffPlanOfOrder(*hq, TaskType::kSecureCrossing);
        if (plan == nullptr || plan->CountPlanTasks() == 0)
            return;
        story.minute = minute;
        ReadTheSecureCrossing(*hq, *plan, story);
    };
    HeadlessGame::Summary summary;
    ASSERT_TRUE(HeadlessGame().PlayAndReplay(settings, summary)) << summary.error;
    EXPECT_EQ(summary.verdict, HeadlessGame::Verdict::Matches);
    ASSERT_EQ(stories.size(), 2U);
    EXPECT_EQ(stories[1], stories[0]) << "the replay tells the same story";
    const SecureCrossingStory& story = stories[0];

    ASSERT_GE(story.minute, 0) << "the order reaches its headquarters and its staff plans it";
    ASSERT_GT(story.enemiesKnownOverTheRiver, 0) << "the battalion knows enemy over the river";
    EXPECT_TRUE(story.planStands);
    EXPECT_TRUE(story.hqOnItsOwnPlan) << "the headquarters carries out its staff's plan";
    EXPECT_TRUE(story.missionDefendsTheFord) << "the mission task is the main body's Defend at the ford";
    EXPECT_TRUE(story.commanderWithTheMainBody);
    ASSERT_GT(story.delayCount, 0) << "blocking groups go out";
    EXPECT_EQ(story.delaysHeld, story.delayCount) << "each with a company of its own";
    EXPECT_EQ(story.delaysAtTheFord, story.delayCount) << "each located at the ford";
    EXPECT_EQ(story.linesFromOverTheRiver, story.delayCount) << "each delay line starts over the river";
    EXPECT_EQ(story.linesBackToTheFord, story.delayCount) << "and leads back to the ford";
}
} // namespace
