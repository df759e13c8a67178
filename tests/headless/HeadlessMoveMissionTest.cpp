// A Move ordered to a battalion headquarters of the sample, planned on the
// sample's own valley: over the road bridge the battalion moves to the far
// bank; with the bridge blown, the river too deep to wade and engineers at
// hand, it crosses in stages.

#include "HeadlessSampleDocumentTest.h"
#include "headless/HeadlessStaffStandIn.h"

#include "allocation/GetBridgeCountFunction.h"
#include "allocation/SplitForceByReachabilityAndReasonableRangeFunction.h"
#include "estab/EstabCapability.h"
#include "estab/EstabForce.h"
#include "forcegroups/ScenForceGroup.h"
#include "forcegroups/ScenForceGroupValues.h"
#include "forces/ScenRealForce.h"
#include "intel/FPRouteOutput.h"
#include "map/Map.h"
#include "map/MapRegionLayer.h"
#include "map/MapTerrainTable.h"
#include "plandoctrine/PlanMove.h"
#include "planning/ScenPlanScheduling.h"
#include "planning/ScenMissionPlan.h"
#include "pod/CPodObjectIterator.h"
#include "scenario/ScenCrossingPoint.h"
#include "scenario/ScenPodDatabase.h"
#include "scenario/ScenScenario.h"
#include "tasks/ScenTask.h"
#include "tasks/TaskEnumerations.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
using Point = FPPoint<std::int32_t>;

constexpr const char* kMoveHq = "1st Battalion HQ";
// The battalion's support company, given a bridging train and sappers' skill
// where the fixture needs engineers.
constexpr const char* kMoveSappers = "1st Support Company";
// Field guns that reach well beyond the river.
constexpr const char* kMoveGuns = "1st Field Battery";
constexpr Point kRoadBridge(4800, 4000);
constexpr Point kFarBank(5600, 4000);
constexpr std::int32_t kRoleInitialInterimMove = 25;
constexpr std::int32_t kRoleFinalInterimMove = 27;
constexpr std::int32_t kRoleInterimBridge = 29;
constexpr std::int32_t kRoleInterimDefend = 30;
constexpr std::int32_t kRoleMove = 23;
constexpr std::int32_t kRoleIndependentMove = 33;
constexpr std::int32_t kRoleReachableDefend = 32;
constexpr std::int32_t kRoleUnreachableDefend = 31;
constexpr std::int32_t kRoleFirebase = 0;

class HeadlessMoveMissionTest : public HeadlessSampleTest
{
protected:
    void SetUp() override
    {
        HeadlessSampleTest::SetUp();
        const std::filesystem::path path = temp.Path() / "sample.tvs";
        std::filesystem::copy_file(std::filesystem::path(TARVEX_TEST_CONTENT_ROOT) / HeadlessGame::kSampleScenario,
                                   path);
        document.OpenForPlay(path);
        database = &document.GetScenarioDatabase();
        scenario = ScenScenario::GetCurrentScenario();
        ASSERT_NE(scenario, nullptr);
        hq = HeadlessSampleFindUnit(*database, kMoveHq);
        sappers = HeadlessSampleFindUnit(*database, kMoveSappers);
        ASSERT_NE(hq, nullptr);
        ASSERT_NE(sappers, nullptr);
    }

    FPDateTime Now() const { return scenario->GetCurrentTime(); }
    FPDateTime In(std::uint32_t minutes) const { return Now() + FPDuration::FromMinutes(minutes); }

    // The road bridge down to a bare crossing site, and the river too deep
    // for anyone to wade.
    void BlowRoadBridge() { ASSERT_TRUE(HeadlessSampleBlowRoadBridge(*scenario)); }

    // The support company carries a bridge and has the engineers to lay it.
    void GiveSappersABridge()
    {
        const_cast<EstabForce*>(sappers->GetEstab())->SetEngineerValue(30);
        sappers->SetBridgeCount(1);
        ASSERT_EQ(sappers->GetBridgeCount(), 1);
    }

    ScenTask* Order(const Point& to, std::uint32_t minutes)
    {
        auto* task = Add<ScenTask>();
        task->SetType(TaskType::kMove);
        task->SetForce(hq);
        task->SetLocation(to);
        task->SetStart(Now());
        task->SetStartAtTime(In(1));
        task->SetEnd(In(minutes));
        task->SetPriority(CPodFloat(5));
        auto* group = Add<ScenForceGroup>();
        group->SetRootForceAndSubordinates(hq);
        task->SetForceGroup(group);
        return task;
    }

    // What the staff's mission creation will make of the order: a mission
    // of the headquarters whose subject and core group it is and whose main
    // group is the battalion, the order its objective and mission task.
    ScenMissionPlan* Plan(ScenTask& order)
    {
        auto* plan = Add<ScenMissionPlan>();
        for (auto setter : {&ScenMissionPlan::SetTotalForceGroup, &ScenMissionPlan::SetCoreForceGroup,
                            &ScenMissionPlan::SetMainForceGroup}) {
            auto* group = Add<ScenForceGroup>();
            group->SetRootForce(hq);
            (plan->*setter)(group);
        }
        plan->GetMainForceGroup()->SetRootForceAndSubordinates(hq);
        plan->GetTotalForceGroup()->SetRootForceAndSubordinates(hq);
        plan->SetStatus(ScenMissionPlan::kStatusCurrent);
        plan->SetObjectiveTask(&order);
        plan->SetMissionTask(&order);
        plan->SetPendingMissionTask(&order);
        return plan;
    }

    template <class T>
    T* Add()
    {
        auto* object = new T();
        database->AddObject(object);
        return object;
    }

    static std::vector<ScenTask*> SubTasks(const ScenMissionPlan& plan)
    {
        std::vector<ScenTask*> out;
        for (const CPodIDPtr<ScenTask>& entry : plan.GetPlanTasks())
            if (ScenTask* task = entry.Get(); task != nullptr && task != plan.GetMissionTask())
                out.push_back(task);
        return out;
    }

    static ScenTask* ByRole(const ScenMissionPlan& plan, std::int32_t role)
    {
        for (ScenTask* task : SubTasks(plan))
            if (task->GetPlanTaskType() == role)
                return task;
        return nullptr;
    }

    GameDocument document;
    CPodDatabase* database = nullptr;
    ScenScenario* scenario = nullptr;
    ScenRealForce* hq = nullptr;
    ScenRealForce* sappers = nullptr;
};

// ----- The whole mission -----

TEST_F(HeadlessMoveMissionTest, OverTheRoadBridgeEachGroupMovesAndTheMissionEndsWithTheLastArrival)
{
    ScenTask* order = Order(kFarBank, 600);
    ScenMissionPlan* plan = Plan(*order);
    ASSERT_EQ(PlanMove::GetInstance()->PlanMission(*plan, 1, 0, 0), AbandonReason::kNotAbandoned);
    EXPECT_EQ(plan->GetPendingMissionTask(), nullptr);

    const std::vector<ScenTask*> tasks = SubTasks(*plan);
    ASSERT_FALSE(tasks.empty());
    ScenForceGroup battalion;
    battalion.SetRootForceAndSubordinates(hq);
    FPDateTime lastArrival = FPZeroDateTime;
    for (ScenTask* task : tasks) {
        SCOPED_TRACE(task->GetForce()->GetName());
        EXPECT_EQ(task->GetType(), TaskType::kMove);
        EXPECT_EQ(task->GetPlanTaskType(), task->GetForce() == hq ? kRoleMove : kRoleIndependentMove);
        EXPECT_EQ(task->GetLocation(), kFarBank);
        // A route of its own, from where its group stands.
        ASSERT_TRUE(task->HasRoute());
        EXPECT_EQ(task->GetRoutePoints().front(), task->GetForce()->GetLocation());
        lastArrival = std::max(lastArrival, task->GetEndTime());
    }
    // Every unit of the battalion is in exactly one sub-task.
    for (const std::int32_t id : battalion.GetIndexedForceIDs()) {
        const auto holding = std::count_if(tasks.begin(), tasks.end(), [id](const ScenTask* task) {
            return task->GetForceGroup()->FindNodeByID(id) != nullptr;
        });
        EXPECT_EQ(holding, 1) << id;
    }
    EXPECT_EQ(order->GetEndTime(), lastArrival) << "the plan finishes with the last arrival";
    EXPECT_TRUE(order->HasRoute()) << "the mission task keeps the route";
}

TEST_F(HeadlessMoveMissionTest, AnInnerWaypointEveryGroupReachesGetsNoStageOfItsOwn)
{
    const Point westBank(4300, 3800);
    ScenTask* order = Order(kFarBank, 600);
    CPodVector<Point> waypoints;
    waypoints.push_back(westBank);
    waypoints.push_back(kFarBank);
    order->AssignWaypoints(waypoints);
    ScenMissionPlan* plan = Plan(*order);
    ASSERT_EQ(PlanMove::GetInstance()->PlanMission(*plan, 1, 0, 0), AbandonReason::kNotAbandoned);
    const std::vector<ScenTask*> tasks = SubTasks(*plan);
    ASSERT_FALSE(tasks.empty());
    for (ScenTask* task : tasks) {
        SCOPED_TRACE(task->GetForce()->GetName());
        // Made for the far bank, by way of the inner waypoint.
        EXPECT_EQ(task->GetLocation(), kFarBank);
        ASSERT_EQ(task->GetWaypointCount(), 2);
        EXPECT_EQ(task->GetWaypoint(0), westBank);
    }
}

TEST_F(HeadlessMoveMissionTest, WithTheBridgeBlownTheBattalionCrossesInStagesBehindItsSappers)
{
    BlowRoadBridge();
    GiveSappersABridge();
    ScenTask* order = Order(kFarBank, 4000);
    ScenMissionPlan* plan = Plan(*order);
    ASSERT_EQ(PlanMove::GetInstance()->PlanMission(*plan, 1, 0, 0), AbandonReason::kNotAbandoned);

    ScenTask* interim = ByRole(*plan, kRoleInitialInterimMove);
    ScenTask* bridge = ByRole(*plan, kRoleInterimBridge);
    ScenTask* defend = ByRole(*plan, kRoleInterimDefend);
    ScenTask* onward = ByRole(*plan, kRoleFinalInterimMove);
    ASSERT_NE(interim, nullptr);
    ASSERT_NE(bridge, nullptr);
    ASSERT_NE(defend, nullptr);
    ASSERT_NE(onward, nullptr);
    EXPECT_EQ(SubTasks(*plan).size(), 4U);

    // The whole battalion moves up to the waiting point short of the river.
    EXPECT_EQ(interim->GetType(), TaskType::kMove);
    EXPECT_TRUE(interim->GetForceGroup()->ContainsForce(sappers));
    EXPECT_LT(interim->GetLocation().x, kRoadBridge.x);
    // The sappers bridge the crossing while the rest defend the waiting point.
    EXPECT_EQ(bridge->GetType(), TaskType::kConstructBridge);
    EXPECT_EQ(bridge->GetForce(), sappers);
    EXPECT_EQ(bridge->GetForceGroup()->GetIndexedCount(), 1);
    EXPECT_EQ(bridge->GetCrossingPoint(), scenario->FindNearestCrossingPoint(kRoadBridge));
    EXPECT_EQ(bridge->GetBridgeClass(), 2);
    EXPECT_EQ(bridge->GetFrontage(), 1000);
    EXPECT_FALSE(bridge->GetFacingAuto());
    EXPECT_EQ(defend->GetType(), TaskType::kDefend);
    EXPECT_EQ(defend->GetLocation(), interim->GetLocation());
    EXPECT_FALSE(defend->GetForceGroup()->ContainsForce(sappers));
    EXPECT_TRUE(defend->GetForceGroup()->ContainsForce(hq));
    EXPECT_EQ(defend->GetEndTime(), bridge->GetEndTime());
    EXPECT_TRUE(bridge->HasLinkedTask(defend) && defend->HasLinkedTask(bridge));
    const ScenMissionPlan::CrossingList& crossings = plan->GetCrossingList();
    EXPECT_EQ(crossings.GetSize(), 1);
    // Then on, all together, to the far bank.
    EXPECT_EQ(onward->GetLocation(), kFarBank);
    EXPECT_TRUE(onward->GetForceGroup()->ContainsForce(sappers));

    // Each stage waits for the one before.
    EXPECT_TRUE(bridge->HasPrecedingTask(interim) && defend->HasPrecedingTask(interim));
    EXPECT_TRUE(onward->HasPrecedingTask(bridge) && onward->HasPrecedingTask(defend));
    EXPECT_GT(bridge->GetStartTime(), interim->GetEndTime());
    EXPECT_GT(onward->GetStartTime(), bridge->GetEndTime());
    EXPECT_GE(order->GetEndTime(), onward->GetEndTime());
}

TEST_F(HeadlessMoveMissionTest, ABridgeThatCannotBeBuiltBeforeTheBossEndsFailsForLackOfTime)
{
    BlowRoadBridge();
    GiveSappersABridge();
    // First the times of the staged crossing with time enough.
    ScenTask* order = Order(kFarBank, 4000);
    ScenMissionPlan* first = Plan(*order);
    ASSERT_EQ(PlanMove::GetInstance()->PlanMission(*first, 1, 0, 0), AbandonReason::kNotAbandoned);
    const ScenTask* interim = ByRole(*first, kRoleInitialInterimMove);
    ASSERT_NE(interim, nullptr);
    const FPDateTime arrival = interim->GetEndTime();

    // A boss's side task that ends when the battalion reaches the river:
    // the move up still fits, the bridge does not.
    ScenTask* boss = Add<ScenTask>();
    boss->SetTaskClass(TaskClass::kSideTask);
    boss->SetEnd(arrival);
    ScenTask* second = Order(kFarBank, 4000);
    ScenMissionPlan* late = Plan(*second);
    late->SetBossTask(boss);
    EXPECT_EQ(PlanMove::GetInstance()->PlanMission(*late, 1, 0, 0), AbandonReason::kLackOfTime);
    EXPECT_NE(ByRole(*late, kRoleInitialInterimMove), nullptr) << "what was made before stays";
    EXPECT_EQ(ByRole(*late, kRoleFinalInterimMove), nullptr);
    EXPECT_EQ(late->GetPendingMissionTask(), nullptr);
}

TEST_F(HeadlessMoveMissionTest, ASubjectOnItsDestinationDefendsThereAndKeepsTheDerivedTask)
{
    ScenTask* order = Order(hq->GetLocation(), 600);
    ScenMissionPlan* plan = Plan(*order);
    EXPECT_EQ(PlanMove::GetInstance()->PlanMission(*plan, 1, 0, 0), AbandonReason::kNotAbandoned);
    // The staff's own tasks belong to the plan without being listed among
    // the tasks it hands out.
    std::vector<std::int32_t> made;
    for (CPodObjectIterator<ScenTask> it(database); !it.AtEnd(); it.Next())
        if (const ScenTask* task = it.Current(); task != nullptr && task != order && task->GetMissionPlan() == plan)
            made.push_back(task->GetType());
    EXPECT_EQ(made, std::vector<std::int32_t>{TaskType::kDefend});
    EXPECT_EQ(plan->GetPendingMissionTask(), order);
}

TEST_F(HeadlessMoveMissionTest, ASecondBridgingGroupAtTheSameCrossingJoinsTheFirstGroupsStages)
{
    BlowRoadBridge();
    GiveSappersABridge();
    // C Company far off to the west with the other battalion's support
    // company, which carries a bridge of its own: a second crossing group.
    ScenRealForce* company = HeadlessSampleFindUnit(*database, "C Company");
    ScenRealForce* otherSappers = HeadlessSampleFindUnit(*database, "2nd Support Company");
    ASSERT_NE(company, nullptr);
    ASSERT_NE(otherSappers, nullptr);
    company->SetLocation({1500, 1500});
    otherSappers->SetLocation({1450, 1500});
    otherSappers->SetBridgeCount(1);
    ScenTask* order = Order(kFarBank, 6000);
    ScenMissionPlan* plan = Plan(*order);
    ScenForceGroup attached;
    attached.SetRootForce(otherSappers);
    plan->GetMainForceGroup()->InsertGroupUnder(hq, attached);
    ASSERT_EQ(PlanMove::GetInstance()->PlanMission(*plan, 1, 0, 0), AbandonReason::kNotAbandoned);

    std::vector<ScenTask*> bridges;
    for (ScenTask* task : SubTasks(*plan))
        if (task->GetType() == TaskType::kConstructBridge)
            bridges.push_back(task);
    ASSERT_EQ(bridges.size(), 1U) << "one bridge at the one crossing";
    ScenTask* bridge = bridges[0];
    EXPECT_TRUE(bridge->GetForceGroup()->ContainsForce(sappers));
    EXPECT_TRUE(bridge->GetForceGroup()->ContainsForce(otherSappers)) << "the second group's sappers help build";
    ScenTask* defend = ByRole(*plan, kRoleInterimDefend);
    ASSERT_NE(defend, nullptr);
    EXPECT_TRUE(defend->GetForceGroup()->ContainsForce(company)) << "its rest defends the waiting point too";
    ScenTask* onward = ByRole(*plan, kRoleFinalInterimMove);
    ASSERT_NE(onward, nullptr);
    EXPECT_TRUE(onward->GetForceGroup()->ContainsForce(company) && onward->GetForceGroup()->ContainsForce(hq));
    // The second group's move up to the river is its own, and the bridge
    // waits for it as well.
    std::vector<ScenTask*> approaches;
    for (ScenTask* task : SubTasks(*plan))
        if (task->GetPlanTaskType() == kRoleInitialInterimMove)
            approaches.push_back(task);
    ASSERT_EQ(approaches.size(), 2U);
    for (ScenTask* approach : approaches)
        EXPECT_TRUE(bridge->HasPrecedingTask(approach));
}

TEST_F(HeadlessMoveMissionTest, AWaitingPointForACrossingOffTheRouteIsTakenTowardsTheGroup)
{
    BlowRoadBridge();
    ScenForceGroup rest;
    rest.SetRootForceAndSubordinates(hq);
    FPRouteOutput route;
    ScenTask* order = Order(kFarBank, 4000);
    PlanMove::GetInstance()->EstimateGroupMoveToPoint(*Plan(*order), route, order, rest, kFarBank, FPDateTime());
    ASSERT_TRUE(route.HasRoute());
    // The ford's crossing is not a point of this route: the index search
    // answers past its end, and the point is found by the crossing instead
    // of read beyond the route.
    const Point ford(5100, 6500);
    ASSERT_GE(route.FindPointIndex(ford), route.GetPointCount());
    const Point wait = PlanMove::FindCrossingWaitPoint(rest, ford, route);
    ASSERT_NE(wait, FPNullPoint);
    EXPECT_TRUE(wait.IsWithinDistance(ford, 2000));
}

// ----- Support of the main group -----

// The battalion given a field battery of its own: the long-range guns go to a
// firing position of their own when the mission asks for it, and otherwise
// march with the companies.
TEST_F(HeadlessMoveMissionTest, TheFieldGunsTakeAFirebaseOfTheirOwnOnlyWhenTheMissionAsksForIt)
{
    ScenRealForce* battery = HeadlessSampleFindUnit(*database, kMoveGuns);
    ASSERT_NE(battery, nullptr);
    // Brought up behind the battalion, within reach of the far bank.
    battery->SetLocation({2600, 3800});
    for (const bool asked : {false, true}) {
        SCOPED_TRACE(asked ? "asked" : "not asked");
        ScenTask* order = Order(kFarBank, 600);
        order->SetMainGroupTaskFlag(asked);
        // The guns cover the far bank itself.
        order->SetDirectArtySupportFlag(true);
        ScenMissionPlan* plan = Plan(*order);
        plan->GetCoreForceGroup()->SetRootForceAndSubordinates(hq);
        ScenForceGroup guns;
        guns.SetRootForce(battery);
        for (ScenForceGroup* group : {order->GetForceGroup(), plan->GetMainForceGroup(), plan->GetTotalForceGroup()}) {
            group->InsertGroupUnder(hq, guns);
            group->ResetValues();
        }
        ASSERT_EQ(PlanMove::GetInstance()->PlanMission(*plan, 1, 0, 0), AbandonReason::kNotAbandoned);

        // A firebase stands apart from the move, in the plan's second list.
        ScenTask* firebase = nullptr;
        for (const CPodIDPtr<ScenTask>& entry : plan->GetSecondExtraTasks())
            if (entry.Get() != nullptr && entry.Get()->GetPlanTaskType() == kRoleFirebase)
                firebase = entry.Get();
        ASSERT_EQ(firebase != nullptr, asked);
        bool marching = false;
        for (ScenTask* task : SubTasks(*plan))
            if (task->GetType() == TaskType::kMove && task->GetForceGroup()->ContainsForce(battery))
                marching = true;
        EXPECT_EQ(marching, !asked);
        if (!asked)
            continue;
        EXPECT_EQ(firebase->GetType(), TaskType::kDefend);
        EXPECT_EQ(firebase->GetForce(), battery);
        EXPECT_FALSE(plan->GetMainForceGroup()->ContainsForce(battery)) << "the guns have left the main group";
    }
}

// ----- Route and travel time -----

TEST_F(HeadlessMoveMissionTest, ALateMoveIsEstimatedFasterWhileTheTaskKeepsItsOwnSettings)
{
    const auto estimate = [&](std::int32_t rate, std::int32_t routeType, std::uint32_t minutes, FPRouteOutput& route) {
        ScenTask* order = Order(kFarBank, minutes);
        order->SetMoveRate(rate);
        order->SetRouteType(routeType);
        const FPDuration travel = PlanMove::GetInstance()->EstimateMoveRoute(*Plan(*order), route, nullptr, nullptr);
        EXPECT_EQ(order->GetMoveRate(), rate);
        EXPECT_EQ(order->GetRouteType(), routeType);
        return travel;
    };
    FPRouteOutput route;
    // In time: the task's own rate and route.
    const FPDuration normal = estimate(1, RouteType::kCovered, 3000, route);
    ASSERT_GT(normal, FPDuration());

    // Late however it goes: at Max, then by the Quickest route at Normal,
    // then by that route at Max, which is the answer.
    FPRouteOutput lateRoute;
    const FPDuration late = estimate(1, RouteType::kCovered, 1, lateRoute);
    FPRouteOutput quickest;
    estimate(0, RouteType::kQuickest, 3000, quickest);
    ASSERT_TRUE(lateRoute.HasRoute());
    EXPECT_EQ(lateRoute.GetPoints(), quickest.GetPoints()) << "the last route planned is the quickest";
    ScenForceGroup battalion;
    battalion.SetRootForceAndSubordinates(hq);
    const CPodFloat maxSpeed = battalion.GetValues(true)->minSpeed[0];
    EXPECT_EQ(late, quickest.GetTravelTime(maxSpeed));
    EXPECT_LT(late, normal);

    // Already at Max by the Quickest route: no other try; the estimate is
    // the in-time one.
    FPRouteOutput again;
    EXPECT_EQ(estimate(0, RouteType::kQuickest, 1, again), estimate(0, RouteType::kQuickest, 3000, again));
}

TEST_F(HeadlessMoveMissionTest, ABridgeToRebuildAddsADayAndLetsTheRouteCrossTheRiver)
{
    BlowRoadBridge();
    ScenTask* order = Order(kFarBank, 4000);
    ScenMissionPlan* plan = Plan(*order);
    FPRouteOutput route;
    const FPDuration travel = PlanMove::GetInstance()->EstimateMoveRoute(*plan, route, nullptr, nullptr);
    ASSERT_TRUE(route.HasRoute()) << "the search may use the crossing points";
    EXPECT_GE(travel, FPDuration::FromMinutes(1440));
    EXPECT_FALSE(route.GetCrossingApproaches().empty());

    // The same route's time with the crossing usable, a day less.
    ScenForceGroup battalion;
    battalion.SetRootForceAndSubordinates(hq);
    FPRouteOutput crossing;
    const FPDuration toPoint = PlanMove::GetInstance()->EstimateGroupMoveToPoint(
        *plan, crossing, order, battalion, kFarBank, FPDateTime());
    EXPECT_GE(toPoint, FPDuration::FromMinutes(1440) * CPodFloat(crossing.GetCrossingApproaches().GetSize()))
        << "each crossing on the way costs a day";
}

// ----- Engineers -----

TEST_F(HeadlessMoveMissionTest, ABridgingEngineerJoinsABridgelessCrossingGroupButABuilderDoesNot)
{
    BlowRoadBridge();
    GiveSappersABridge();
    ScenTask* order = Order(kFarBank, 4000);
    ScenMissionPlan* plan = Plan(*order);
    const PlanMove::EngineerList engineers{CPodPtr<ScenRealForce>(sappers)};
    const auto crossingGroups = [&]() {
        PlanMove::GroupList direct;
        PlanMove::GroupList crossing;
        PlanMove::GroupList unreachable;
        SplitForceByReachabilityAndReasonableRange(*plan->GetMainForceGroup(), kFarBank, 2000, engineers, {}, direct,
                                                   crossing, unreachable, plan);
        return crossing;
    };

    PlanMove::GroupList crossing = crossingGroups();
    ASSERT_EQ(crossing.size(), 1U);
    ASSERT_FALSE(GetBridgeCount(*crossing[0]));
    PlanMove::EngineerList left;
    PlanMove::AssignConstructionEngineers(engineers, left, crossing, *plan);
    EXPECT_FALSE(crossing[0]->ContainsForce(sappers)) << "builders help only a group with a bridge to build";
    ASSERT_EQ(left.size(), 1U);

    left.clear();
    PlanMove::AssignBridgingEngineers(engineers, left, crossing, *plan);
    EXPECT_TRUE(crossing[0]->ContainsForce(sappers));
    EXPECT_TRUE(GetBridgeCount(*crossing[0])) << "the group now carries a bridge";
    EXPECT_TRUE(left.empty());
}

TEST_F(HeadlessMoveMissionTest, AnEngineerLeftOverGoesToTheNearestGroupThatReachesTheWaypoint)
{
    GiveSappersABridge();
    ScenTask* order = Order(kFarBank, 600);
    ScenMissionPlan* plan = Plan(*order);
    PlanMove::GroupList direct;
    PlanMove::GroupList crossing;
    PlanMove::GroupList unreachable;
    PlanMove::EngineerList left{CPodPtr<ScenRealForce>(sappers)};
    // No group at all yet: the engineer is a direct group of its own.
    PlanMove::PlaceUnassignedEngineers(left, direct, crossing, unreachable, kFarBank, *plan);
    EXPECT_TRUE(left.empty());
    ASSERT_EQ(direct.size(), 1U);
    EXPECT_EQ(direct[0]->GetHead(), sappers);
    EXPECT_TRUE(crossing.empty() && unreachable.empty());
}

// ----- Direct legs -----

TEST_F(HeadlessMoveMissionTest, AGroupCloseToTheFirstWaypointDefendsThereButAtALaterOneOnlyWhenOnIt)
{
    ScenRealForce* company = HeadlessSampleFindUnit(*database, "A Company");
    ASSERT_NE(company, nullptr);
    const Point near(company->GetLocation().x + 100, company->GetLocation().y);
    const struct
    {
        const char* name;
        std::int32_t index;
        Point waypoint;
        std::int32_t type;
        std::int32_t role;
    } cases[] = {
        {"near the first waypoint", 0, near, TaskType::kDefend, kRoleReachableDefend},
        {"near a later waypoint", 1, near, TaskType::kMove, kRoleIndependentMove},
        {"on a later waypoint", 1, company->GetLocation(), TaskType::kDefend, kRoleReachableDefend},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScenTask* order = Order(kFarBank, 600);
        ScenMissionPlan* plan = Plan(*order);
        CPtr<ScenForceGroup> alone(new ScenForceGroup());
        alone->SetRootForce(company);
        PlanMove::GroupList direct{CPodPtr<ScenForceGroup>(alone.Get())};
        FPRouteOutput missionRoute;
        PlanMove::GetInstance()->PlanDirectMoveLegs(direct, nullptr, *plan, c.waypoint, missionRoute, c.index, false);
        const std::vector<ScenTask*> tasks = SubTasks(*plan);
        ASSERT_EQ(tasks.size(), 1U) << "a lone group is never merged away";
        EXPECT_EQ(tasks[0]->GetType(), c.type);
        EXPECT_EQ(tasks[0]->GetPlanTaskType(), c.role);
    }
}

TEST_F(HeadlessMoveMissionTest, TheLeadKeepsTheMissionRouteOnlyWhenItRunsFromItsPlaceToTheWaypoint)
{
    ScenTask* order = Order(kFarBank, 600);
    ScenMissionPlan* plan = Plan(*order);
    FPRouteOutput missionRoute;
    ASSERT_GT(PlanMove::GetInstance()->EstimateMoveRoute(*plan, missionRoute, nullptr, nullptr), FPDuration());
    ASSERT_EQ(missionRoute.GetPoints().front(), hq->GetLocation());
    ASSERT_EQ(missionRoute.GetPoints().back(), kFarBank);

    const auto plan1 = [&](const Point& waypoint, FPRouteOutput route) {
        ScenMissionPlan* fresh = Plan(*Order(kFarBank, 600));
        CPtr<ScenForceGroup> lead(new ScenForceGroup());
        lead->SetRootForce(hq);
        PlanMove::GroupList direct{CPodPtr<ScenForceGroup>(lead.Get())};
        PlanMove::GetInstance()->PlanDirectMoveLegs(direct, lead.Get(), *fresh, waypoint, route, 1, false);
        const std::vector<ScenTask*> tasks = SubTasks(*fresh);
        EXPECT_EQ(tasks.size(), 1U);
        return tasks.empty() ? nullptr : tasks[0];
    };
    // The route to the waypoint: kept, and the move keeps the mission's end.
    ScenTask* kept = plan1(kFarBank, missionRoute);
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->GetPlanTaskType(), kRoleMove);
    EXPECT_EQ(kept->GetRoutePoints(), missionRoute.GetPoints());
    EXPECT_EQ(kept->GetEndTime(), In(600));

    // A waypoint short of the route's end: a route of its own, timed.
    const Point shortOf(5300, 4000);
    ScenTask* own = plan1(shortOf, missionRoute);
    ASSERT_NE(own, nullptr);
    ASSERT_TRUE(own->HasRoute());
    EXPECT_EQ(own->GetRoutePoints().back(), shortOf);
    EXPECT_LT(own->GetEndTime(), In(600));
}

// ----- Unreachable defends -----

TEST_F(HeadlessMoveMissionTest, AnUnreachableDefendNobodyWaitsForStandsApartFromTheMainBody)
{
    ScenRealForce* company = HeadlessSampleFindUnit(*database, "C Company");
    ScenRealForce* other = HeadlessSampleFindUnit(*database, "B Company");
    ASSERT_NE(company, nullptr);
    ASSERT_NE(other, nullptr);
    ScenMissionPlan* plan = Plan(*Order(kFarBank, 600));
    PlanMove::GroupList unreachable;
    for (ScenRealForce* unit : {company, other}) {
        CPodPtr<ScenForceGroup> group(new ScenForceGroup());
        group->SetRootForce(unit);
        unreachable.push_back(group);
    }
    PlanMove::GetInstance()->PlanUnreachableDefends(unreachable, *plan);
    std::vector<ScenTask*> defends = SubTasks(*plan);
    ASSERT_EQ(defends.size(), 2U);
    for (ScenTask* defend : defends) {
        EXPECT_EQ(defend->GetPlanTaskType(), kRoleUnreachableDefend);
        EXPECT_EQ(defend->GetLocation(), defend->GetForce()->GetLocation());
    }
    // A move waits for the second.
    ScenTask* waiting = PlanMove::GetInstance()->CreateMoveSubTask(*plan, TaskType::kMove, kRoleMove, {kFarBank},
                                                                   {defends[1]}, nullptr);
    ASSERT_NE(waiting, nullptr);

    PlanMove::ReleaseUnreachableDefends(*plan);
    EXPECT_TRUE(plan->IsInSecondExtraTaskList(defends[0]));
    EXPECT_FALSE(plan->GetMainForceGroup()->ContainsForce(defends[0]->GetForce()));
    EXPECT_FALSE(plan->IsInSecondExtraTaskList(defends[1]));
    EXPECT_TRUE(plan->GetMainForceGroup()->ContainsForce(defends[1]->GetForce()));
}
// ----- Played, recorded and replayed -----

// What one pass of a game saw of the mission: the plan the staff made when
// the order reached it, and where the headquarters went.
struct MoveStory
{
    std::int32_t planMinute = -1;
    bool planStands = false;
    std::vector<std::int32_t> roles;
    std::vector<std::string> forces;
    bool chained = false;
    bool endsWithLastArrival = false;
    Point hqAt = FPNullPoint;
    Point hqStartedAt = FPNullPoint;
    Point firstStageAt = FPNullPoint;
    // Each company of a sub-task's group: the sub-task, where it goes,
    // where the company stood when the plan was made and stands now, and
    // whether its own staff took the sub-task up as its orders.
    struct Company
    {
        std::string name;
        std::int32_t subTaskID = 0;
        Point goal = FPNullPoint;
        Point startedAt = FPNullPoint;
        Point at = FPNullPoint;
        bool tookItUp = false;
        bool operator==(const Company&) const = default;
    };
    std::vector<Company> companies;
    bool operator==(const MoveStory&) const = default;
};

// Whether the unit's task comes from its own staff's plan of the task.
bool MoveStoryIsOn(const ScenRealForce& unit, std::int32_t taskID)
{
    const ScenTask* task = unit.GetTask();
    const ScenMissionPlan* plan = task != nullptr ? task->GetMissionPlan() : nullptr;
    return plan != nullptr && plan->GetBossTask() != nullptr && plan->GetBossTask()->GetObjectID() == taskID;
}

std::int64_t MoveStorySquaredDistance(const Point& a, const Point& b)
{
    const std::int64_t dx = std::int64_t{a.x} - b.x;
    const std::int64_t dy = std::int64_t{a.y} - b.y;
    return dx * dx + dy * dy;
}

struct MovePasses
{
    std::vector<MoveStory> stories;
    std::int32_t previous = 0;

    MoveStory& Next(std::int32_t minute)
    {
        if (stories.empty() || minute < previous)
            stories.emplace_back();
        previous = minute;
        return stories.back();
    }
};

// The road bridge blown and the river too deep to wade in the opened
// scenario of each pass alike; the support company carries a bridge and is
// trained to build it, so the staff keeps the far bank as the battalion's
// goal rather than stopping it at the water.
void MoveStoryBlowTheBridge(GameDocument& document)
{
    HeadlessSampleBlowRoadBridge(*ScenScenario::GetCurrentScenario());
    ScenRealForce* sappers = HeadlessSampleFindUnit(document.GetScenarioDatabase(), kMoveSappers);
    auto* estab = const_cast<EstabForce*>(sappers->GetEstab());
    estab->SetEngineerValue(30);
    estab->GetCapability(kEstabTaskConstructBridge).SetEnabled(true);
    sappers->SetBridgeCount(1);
}

class HeadlessMoveMissionGameTest : public HeadlessSampleTest
{
protected:
    // Plays the order to the far bank for four hours and replays it; the
    // staff plans the mission when the order reaches the headquarters, which
    // forms up and sets off on its first stage.
    std::vector<MoveStory> Play(bool blown)
    {
        settings.minutes = 240;
        settings.plan = HeadlessPlan::Parse(
            R"({"orders": [{"unit": "1st Battalion HQ", "task": "Move", "waypoints": [[5600, 4000]]}]})",
            "move.json");
        if (blown)
            settings.beforeStart = MoveStoryBlowTheBridge;
        MovePasses passes;
        settings.afterMinute = [&passes](ScenScenario& scenario) {
            const std::int32_t minute =
                static_cast<std::int32_t>((scenario.GetCurrentTime() - scenario.GetStartTime()).GetMinutes());
            MoveStory& story = passes.Next(minute);
            CPodDatabase& database = *scenario.GetDatabase();
            ScenRealForce* hq = HeadlessSampleFindUnit(database, kMoveHq);
            story.hqAt = hq->GetLocation();
            for (MoveStory::Company& company : story.companies) {
                const ScenRealForce* unit = HeadlessSampleFindUnit(database, company.name.c_str());
                company.at = unit->GetLocation();
                company.tookItUp = company.tookItUp || MoveStoryIsOn(*unit, company.subTaskID);
            }
            const ScenMissionPlan* plan = HeadlessStaffPlanOfOrder(*hq, TaskType::kMove);
            if (story.planMinute >= 0 || plan == nullptr || plan->CountPlanTasks() == 0)
                return;
            story.planMinute = minute;
            story.hqStartedAt = hq->GetLocation();
            story.planStands = plan->GetStatus() == ScenMissionPlan::kStatusCurrent;
            FPDateTime lastArrival = FPZeroDateTime;
            bool chained = true;
            const ScenTask* first = nullptr;
            for (const CPodIDPtr<ScenTask>& entry : plan->GetPlanTasks()) {
                const ScenTask* task = entry.Get();
                if (task == nullptr || task == plan->GetMissionTask())
                    continue;
                story.roles.push_back(task->GetPlanTaskType());
                story.forces.push_back(task->GetForce()->GetName());
                for (const std::int32_t id : task->GetForceGroup()->GetIndexedForceIDs()) {
                    const auto* unit =
                        dynamic_cast<const ScenRealForce*>(database.GetObject(ScenRealForce::GetStaticClassID(), id));
                    if (unit == nullptr || unit == hq)
                        continue;
                    story.companies.push_back({unit->GetName(), task->GetObjectID(), task->GetLocation(),
                                               unit->GetLocation(), unit->GetLocation(), false});
                }
                if (first == nullptr)
                    first = task;
                else
                    chained = chained && !task->HasNoPrecedingTask();
                if (task->GetType() == TaskType::kMove)
                    lastArrival = std::max(lastArrival, task->GetEndTime());
            }
            story.chained = chained;
            story.endsWithLastArrival =
                plan->GetMissionTask() != nullptr && plan->GetMissionTask()->GetEndTime() == lastArrival;
            if (first != nullptr && first->GetForce() == hq)
                story.firstStageAt = first->GetLocation();
        };
        HeadlessGame::Summary summary;
        EXPECT_TRUE(HeadlessGame().PlayAndReplay(settings, summary)) << summary.error;
        EXPECT_EQ(summary.verdict, HeadlessGame::Verdict::Matches);
        return passes.stories;
    }
};

TEST_F(HeadlessMoveMissionGameTest, TheBattalionMovesToTheFarBankByTheRoadBridgeAndTheReplayMatches)
{
    const std::vector<MoveStory> stories = Play(false);
    ASSERT_EQ(stories.size(), 2U);
    EXPECT_EQ(stories[1], stories[0]) << "the replay tells the same story";
    const MoveStory& story = stories[0];
    ASSERT_GE(story.planMinute, 0) << "the staff plans the order";
    EXPECT_TRUE(story.planStands);
    ASSERT_FALSE(story.roles.empty());
    for (std::size_t i = 0; i < story.roles.size(); ++i)
        EXPECT_EQ(story.roles[i], story.forces[i] == kMoveHq ? kRoleMove : kRoleIndependentMove) << story.forces[i];
    EXPECT_TRUE(story.chained);
    EXPECT_TRUE(story.endsWithLastArrival);
    EXPECT_GT(story.hqAt.x, kRoadBridge.x) << "the headquarters is over the river";
    // The rifle companies take their headquarters' orders up as their own
    // staffs' orders and go where they send them.
    std::vector<std::string> onOrders;
    for (const MoveStory::Company& company : story.companies) {
        if (!company.tookItUp)
            continue;
        SCOPED_TRACE(company.name);
        onOrders.push_back(company.name);
        EXPECT_LT(MoveStorySquaredDistance(company.at, company.goal),
                  MoveStorySquaredDistance(company.startedAt, company.goal) / 4)
            << "it has come most of the way";
    }
    for (const char* name : {"A Company", "B Company", "C Company"})
        EXPECT_NE(std::find(onOrders.begin(), onOrders.end(), name), onOrders.end()) << name;
}

TEST_F(HeadlessMoveMissionGameTest, WithTheBridgeBlownTheBattalionStagesItsCrossingAndTheReplayMatches)
{
    const std::vector<MoveStory> stories = Play(true);
    ASSERT_EQ(stories.size(), 2U);
    EXPECT_EQ(stories[1], stories[0]) << "the replay tells the same story";
    const MoveStory& story = stories[0];
    ASSERT_GE(story.planMinute, 0) << "the staff plans the order";
    EXPECT_TRUE(story.planStands);
    const std::vector<std::int32_t> staged = {kRoleInitialInterimMove, kRoleInterimBridge, kRoleInterimDefend,
                                              kRoleFinalInterimMove};
    EXPECT_EQ(story.roles, staged);
    ASSERT_EQ(story.forces.size(), 4U);
    EXPECT_EQ(story.forces[1], kMoveSappers) << "the sappers build";
    EXPECT_EQ(story.forces[2], kMoveHq) << "the rest defends the waiting point";
    EXPECT_TRUE(story.chained);
    EXPECT_LT(story.hqAt.x, kRoadBridge.x) << "the headquarters waits short of the river";
    const auto far = [&story](const Point& from) {
        const std::int64_t dx = from.x - story.firstStageAt.x;
        const std::int64_t dy = from.y - story.firstStageAt.y;
        return dx * dx + dy * dy;
    };
    EXPECT_LT(far(story.hqAt), far(story.hqStartedAt) / 4) << "it has moved up to the waiting point";
}
} // namespace
