// A Construct Bridge ordered to a battalion headquarters of the sample at
// the ford, its crossing wrecked and the river too deep to wade elsewhere,
// with sappers of its support company by the ford: the staff sets the
// sappers to build while the battalion's companies defend the site, the
// crossing rises to a light road bridge, and a move planned afterwards
// crosses there rather than by the road bridge. Another battalion ordered to
// rest where it stands rests at once. The replay sees the same.

#include "headless/HeadlessGame.h"
#include "headless/HeadlessSampleTest.h"
#include "headless/HeadlessStaffStandIn.h"

#include "estab/EstabForce.h"
#include "forcegroups/ScenForceGroup.h"
#include "forces/ScenRealForce.h"
#include "intel/FPRouteOutput.h"
#include "map/Map.h"
#include "map/MapContainer.h"
#include "map/MapLine.h"
#include "map/MapRegionLayer.h"
#include "map/MapTerrainTable.h"
#include "plandoctrine/PlanDoctrine.h"
#include "planning/ScenMissionPlan.h"
#include "planning/ScenOpPlan.h"
#include "planning/ScenPlanScheduling.h"
#include "pod/CPodDatabase.h"
#include "pod/CPtr.h"
#include "scenario/ScenCrossingPoint.h"
#include "scenario/ScenPodDatabase.h"
#include "scenario/ScenScenario.h"
#include "tasks/ScenTask.h"
#include "tasks/TaskEnumerations.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace
{
using Point = FPPoint<std::int32_t>;

constexpr const char* kBridgeHq = "2nd Battalion HQ";
constexpr const char* kBridgeSappers = "2nd Support Company";
constexpr const char* kBridgeCompanies[] = {"D Company", "E Company", "F Company"};
constexpr const char* kRestingHq = "3rd Battalion HQ";
constexpr Point kBridgeFord(5100, 6500);
constexpr Point kBridgeRoadBridge(4800, 4000);
// Where the sappers wait, on the track short of the ford, and where the
// move planned afterwards goes, over the river from them.
constexpr Point kBridgeSappersAt(4800, 6400);
constexpr Point kBridgeFarBank(5700, 6500);
constexpr std::int32_t kBridgeCrossingPointLayer = 50;
constexpr std::int32_t kBridgeRiverLayer = 55;
// The wrecked crossing keeps most of the work a light bridge over the
// ford's 300 m takes (30000): what is left is a morning's work.
constexpr std::int32_t kBridgeStandingWork = 27000;
constexpr std::int32_t kBridgeRoleConstructBridge = 24;

// The ford's line on the sample map.
MapLine* BridgeFordLine(Map& map)
{
    auto* layer = dynamic_cast<MapContainer*>(map.GetLayerByCode(kBridgeCrossingPointLayer));
    if (layer == nullptr)
        return nullptr;
    for (std::size_t i = 0; i < layer->GetChildCount(); ++i)
        if (auto* line = dynamic_cast<MapLine*>(layer->GetChild(i)); line != nullptr && line->GetPointCount() > 0)
            for (std::uint32_t p = 0; p < line->GetPointCount(); ++p)
                if (line->GetPoint(p).IsWithinDistance(kBridgeFord, 300))
                    return line;
    return nullptr;
}

// The ford's crossing wrecked: a crossing site with most of a light bridge's
// work standing; the river too deep to wade anywhere; the support company a
// sappers' unit with a bridge, waiting by the ford. In each pass alike.
void BridgeDamageTheFord(GameDocument& document)
{
    ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    MapLine* line = BridgeFordLine(*scenario->GetMap());
    ASSERT_NE(line, nullptr);
    auto* crossing = new ScenCrossingPoint();
    document.GetScenarioDatabase().AddObject(crossing);
    crossing->SetMapLine(line);
    crossing->SetCrossingClass(ScenCrossingPoint::kCrossingPoint);
    crossing->SetBridgingWork(kBridgeStandingWork);
    auto* river = dynamic_cast<MapRegionLayer*>(scenario->GetMap()->GetLayerByCode(kBridgeRiverLayer));
    ASSERT_NE(river, nullptr);
    for (int type = 0; type < MapRegionLayer::kMoveEffectCount; ++type)
        river->SetMoveEffect(type, CPodFloat());
    ScenScenario::GetTerrainTable()->Build();
    scenario->ApplyCrossingStates();

    ScenRealForce* sappers = HeadlessSampleFindUnit(document.GetScenarioDatabase(), kBridgeSappers);
    ASSERT_NE(sappers, nullptr);
    auto* estab = const_cast<EstabForce*>(sappers->GetEstab());
    estab->SetEngineerValue(30);
    estab->SetTargetClass(kEstabTargetMixed);
    sappers->SetBridgeCount(1);
    sappers->SetLocation(kBridgeSappersAt);
}

// Whether a move of the unit to the point would go over the river at the
// ford, and whether by the road bridge; planned on a move made for it and
// deleted again.
struct BridgeWayOver
{
    bool found = false;
    bool byFord = false;
    bool byRoadBridge = false;
    bool operator==(const BridgeWayOver&) const = default;
};

BridgeWayOver BridgeMoveOver(ScenRealForce& unit, const Point& to)
{
    BridgeWayOver way;
    ScenTask* made = unit.GetPlanScheduling().CreateTask(&unit, TaskType::kMove, nullptr, TaskClass::kPlanTask);
    if (made == nullptr)
        return way;
    const CPtr<ScenTask> move(made);
    CPodVector<Point> waypoints;
    waypoints.push_back(to);
    move->SetWaypoints(waypoints);
    FPRouteOutput route;
    way.found =
        PlanDoctrine::GetDoctrine(TaskType::kMove)->PlanRouteFromPoint(*move, route, unit.GetLocation()) &&
        route.GetPointCount() > 0;
    for (const Point& point : route.GetPoints()) {
        way.byFord = way.byFord || point.IsWithinDistance(kBridgeFord, 200);
        way.byRoadBridge = way.byRoadBridge || point.IsWithinDistance(kBridgeRoadBridge, 400);
    }
    move->Delete();
    return way;
}

// What one pass of the game saw.
struct BridgeStory
{
    std::int32_t bridgeReason = -1;
    // The headquarters defends the site with its companies; the sappers,
    // alone, build at the ford's crossing to a light bridge.
    bool hqDefendsTheSiteWithItsCompanies = false;
    bool sappersBuildAtTheFord = false;
    BridgeWayOver before;
    std::int32_t mostWorkSeen = 0;
    std::int32_t builtMinute = -1;
    std::int32_t classAtEnd = -1;
    BridgeWayOver after;
    std::int32_t restOrderMinute = -1;
    std::int32_t restReason = -1;
    bool restsAtOnce = false;
    bool restMoves = true;
    bool operator==(const BridgeStory&) const = default;
};

struct BridgePasses
{
    std::vector<BridgeStory> stories;
    std::int32_t previous = 0;

    BridgeStory& Next(std::int32_t minute)
    {
        if (stories.empty() || minute < previous)
            stories.emplace_back();
        previous = minute;
        return stories.back();
    }
};

// What the headquarters' own staff made of the order, read the first minute
// its plan has tasks.
void BridgeReadTheCrossing(CPodDatabase& database, ScenScenario& scenario, BridgeStory& story, ScenRealForce& hq,
                           const ScenMissionPlan& plan)
{
    ScenRealForce* sappers = HeadlessSampleFindUnit(database, kBridgeSappers);
    ASSERT_NE(sappers, nullptr);
    const ScenTask* order = HeadlessStaffOrderOf(plan);
    ASSERT_NE(order, nullptr);
    story.before = BridgeMoveOver(*sappers, kBridgeFarBank);
    ScenCrossingPoint* ford = scenario.FindNearestCrossingPoint(kBridgeFord);
    story.bridgeReason = HeadlessStaffPlanReason(plan);
    const ScenTask* defend = plan.FindTaskByType(TaskType::kDefend, true);
    const ScenTask* bridge = plan.FindTaskByType(TaskType::kConstructBridge, true);
    if (defend != nullptr) {
        bool companies = defend->GetForce() == &hq && !defend->GetForceGroup()->ContainsForce(sappers) &&
                         defend->GetLocation() == order->GetLocation();
        for (const char* name : kBridgeCompanies)
            companies = companies && defend->GetForceGroup()->ContainsForce(HeadlessSampleFindUnit(database, name));
        story.hqDefendsTheSiteWithItsCompanies = companies;
    }
    if (bridge == nullptr)
        return;
    story.sappersBuildAtTheFord = bridge->GetForce() == sappers && bridge->GetForceGroup()->GetIndexedCount() == 1 &&
                                  ford != nullptr && bridge->GetCrossingPoint() == ford &&
                                  bridge->GetBridgeClass() == ScenCrossingPoint::kLightRoadBridge &&
                                  bridge->GetPlanTaskType() == kBridgeRoleConstructBridge;
}

void BridgeReadTheRest(BridgeStory& story, ScenRealForce& hq, const ScenMissionPlan& plan, std::int32_t planMinute,
                       std::int32_t orderMinute)
{
    story.restReason = HeadlessStaffPlanReason(plan);
    const ScenTask* order = HeadlessStaffOrderOf(plan);
    const ScenTask* rest = plan.FindTaskByType(TaskType::kRest, true);
    // At once: the staff plans the rest the minute the order reaches it,
    // to begin no later than the minute after.
    story.restsAtOnce = rest != nullptr && rest != order && rest->GetForce() == &hq && planMinute == orderMinute &&
                        rest->GetStartTime() <= ScenScenario::GetCurrentScenario()->GetCurrentTime() +
                                                    FPDuration::FromMinutes(1);
    story.restMoves = plan.FindTaskByType(TaskType::kMove, true) != nullptr;
}

using HeadlessBridgeMissionTest = HeadlessSampleTest;

TEST_F(HeadlessBridgeMissionTest, SappersBridgeTheWreckedFordWhileTheBattalionDefendsItAndALaterMoveCrossesThere)
{
    // The sappers raise the bridge in the seventh hour (minute 403), and
    // nothing the story reads changes after it: eight hours leave more than
    // an hour to spare.
    settings.minutes = 8 * 60;
    settings.plan = HeadlessPlan::Parse(
        R"({"orders": [{"unit": "2nd Battalion HQ", "task": "Construct Bridge", "waypoints": [[4900, 6500]]},
                       {"unit": "3rd Battalion HQ", "task": "Rest", "waypoints": [[1500, 3000]]}]})",
        "bridge.json");
    settings.beforeStart = BridgeDamageTheFord;
    BridgePasses passes;
    settings.afterMinute = [&passes](ScenScenario& scenario) {
        const std::int32_t minute =
            static_cast<std::int32_t>((scenario.GetCurrentTime() - scenario.GetStartTime()).GetMinutes());
        BridgeStory& story = passes.Next(minute);
        CPodDatabase& database = *scenario.GetDatabase();
        ScenCrossingPoint* ford = scenario.FindNearestCrossingPoint(kBridgeFord);
        ASSERT_NE(ford, nullptr);
        story.mostWorkSeen = std::max(story.mostWorkSeen, ford->GetBridgingWork());
        story.classAtEnd = ford->GetCrossingClass();

        ScenRealForce* hq = HeadlessSampleFindUnit(database, kBridgeHq);
        ScenRealForce* resting = HeadlessSampleFindUnit(database, kRestingHq);
        ASSERT_NE(hq, nullptr);
        ASSERT_NE(resting, nullptr);
        // Each order is read from the plan its headquarters' own staff
        // makes when the order reaches it.
        if (const ScenMissionPlan* plan = HeadlessStaffPlanOfOrder(*hq, TaskType::kConstructBridge);
            story.bridgeReason < 0 && plan != nullptr && plan->CountPlanTasks() > 0)
            BridgeReadTheCrossing(database, scenario, story, *hq, *plan);
        if (const ScenMissionPlan* plan = HeadlessStaffPlanOfOrder(*resting, TaskType::kRest);
            plan != nullptr && story.restOrderMinute < 0)
            story.restOrderMinute = minute;
        if (const ScenMissionPlan* plan = HeadlessStaffPlanOfOrder(*resting, TaskType::kRest);
            story.restReason < 0 && plan != nullptr && plan->CountPlanTasks() > 0)
            BridgeReadTheRest(story, *resting, *plan, minute, story.restOrderMinute);

        if (story.builtMinute < 0 && ford->GetCrossingClass() >= ScenCrossingPoint::kLightRoadBridge) {
            story.builtMinute = minute;
            ScenRealForce* sappers = HeadlessSampleFindUnit(database, kBridgeSappers);
            ASSERT_NE(sappers, nullptr);
            story.after = BridgeMoveOver(*sappers, kBridgeFarBank);
        }
    };
    HeadlessGame::Summary summary;
    ASSERT_TRUE(HeadlessGame().PlayAndReplay(settings, summary)) << summary.error;
    EXPECT_EQ(summary.verdict, HeadlessGame::Verdict::Matches);
    ASSERT_EQ(passes.stories.size(), 2U);
    EXPECT_EQ(passes.stories[1], passes.stories[0]) << "the replay tells the same story";
    const BridgeStory& story = passes.stories[0];

    EXPECT_EQ(story.bridgeReason, AbandonReason::kNotAbandoned);
    EXPECT_TRUE(story.hqDefendsTheSiteWithItsCompanies);
    EXPECT_TRUE(story.sappersBuildAtTheFord);
    EXPECT_TRUE(story.before.found);
    EXPECT_FALSE(story.before.byFord) << "the wrecked ford cannot be crossed";
    EXPECT_TRUE(story.before.byRoadBridge);
    EXPECT_GT(story.mostWorkSeen, kBridgeStandingWork) << "the sappers work on the crossing";
    ASSERT_GE(story.builtMinute, 0) << "the crossing is raised";
    EXPECT_EQ(story.classAtEnd, ScenCrossingPoint::kLightRoadBridge);
    EXPECT_TRUE(story.after.found);
    EXPECT_TRUE(story.after.byFord) << "the move crosses on the new bridge";
    EXPECT_FALSE(story.after.byRoadBridge);

    EXPECT_EQ(story.restReason, AbandonReason::kNotAbandoned);
    EXPECT_TRUE(story.restsAtOnce);
    EXPECT_FALSE(story.restMoves);
}
} // namespace
