// Where an attack goes in, on the sample map: a company west of the river
// attacks the village east of it. Its candidate approaches cross by the road
// bridge or by the ford, form up short of the village and are timed back
// from the deadline; an attack through a given forming-up point is timed to
// its H-hour; a company that already stands close assaults straight away.

#include "HeadlessSampleDocumentTest.h"

#include "forcegroups/ScenForceGroup.h"
#include "forces/ScenRealForce.h"
#include "foundation/Random.h"
#include "intel/FPRouteOutput.h"
#include "intel/RouteAvoidanceGrid.h"
#include "plandoctrine/AttackOption.h"
#include "plandoctrine/AttackOptionLess.h"
#include "plandoctrine/PlanAttack.h"
#include "planning/ScenMissionPlan.h"
#include "pod/CPodByteArchive.h"
#include "scenario/ScenPodDatabase.h"
#include "scenario/ScenScenario.h"
#include "scenario/ScenSide.h"
#include "scenario/ScenVersions.h"
#include "tasks/ScenTask.h"
#include "tasks/TaskEnumerations.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

namespace
{
using Point = FPPoint<std::int32_t>;

constexpr Point kVillage(7500, 3900);
constexpr Point kBridge(4800, 4000);
constexpr Point kFord(5100, 6500);

// How a route crosses the river: by the road bridge, the ford, wading
// across elsewhere (on foot) or not at all.
std::string Crossing(const FPRouteOutput& route)
{
    for (const Point& point : route.GetPoints()) {
        if (point.IsWithinDistance(kBridge, 400))
            return "bridge";
        if (point.IsWithinDistance(kFord, 400))
            return "ford";
        if (point.x > kBridge.x && point.x < kFord.x + 300)
            return "wades at " + std::to_string(point.y);
    }
    return "none";
}

class HeadlessAttackOptionsTest : public HeadlessSampleDocumentTest
{
protected:
    void SetUp() override
    {
        HeadlessSampleDocumentTest::SetUp();
        company = HeadlessSampleFindUnit(*database, "D Company");
        ASSERT_NE(company, nullptr);
    }

    // The company's own Attack on the objective over the next ten hours.
    ScenMissionPlan* AttackPlan(Point objective, std::int32_t type = TaskType::kAttack)
    {
        auto* plan = Add<ScenMissionPlan>();
        auto* total = Add<ScenForceGroup>();
        total->SetRootForce(company);
        plan->SetTotalForceGroup(total);
        mission = Add<ScenTask>();
        mission->SetForceGroup(Add<ScenForceGroup>());
        mission->GetForceGroup()->SetRootForce(company);
        mission->SetForce(company);
        mission->SetType(type);
        mission->SetLocation(objective);
        CPodVector<Point> waypoints;
        waypoints.push_back(objective);
        mission->AssignWaypoints(waypoints);
        mission->SetStart(Now());
        mission->SetEnd(Now() + FPDuration::FromMinutes(600));
        mission->SetStartAtTime(Now());
        mission->SetMoveRate(1);
        mission->SetMissionPlan(plan);
        plan->SetMissionTask(mission);
        plan->SetObjectiveTask(mission);
        return plan;
    }

    ScenRealForce* company = nullptr;
    ScenTask* mission = nullptr;
};

// Each candidate as the planner left it: times in minutes from now.
struct PinnedOption
{
    bool rejected = false;
    std::int32_t reason = 0;
    Point formingUp = FPNullPoint;
    std::string crossing;
    std::int32_t routeType = 0;
    std::uint32_t approachAt = 0;
    std::uint32_t formedUpAt = 0;
    std::uint32_t assaultAt = 0;
    std::uint32_t assaultMinutes = 0;
    bool operator==(const PinnedOption&) const = default;
};

std::ostream& operator<<(std::ostream& out, const PinnedOption& o)
{
    return out << (o.rejected ? "rejected " : "viable ") << o.reason << " at (" << o.formingUp.x << ", "
               << o.formingUp.y << ") " << o.crossing << " type " << o.routeType << ", approach +" << o.approachAt
               << ", formed up +" << o.formedUpAt << ", assault +" << o.assaultAt << " for " << o.assaultMinutes;
}

TEST_F(HeadlessAttackOptionsTest, ACompanyWestOfTheRiverGetsThreeCandidatesTimedBackFromTheDeadline)
{
    ScenMissionPlan* plan = AttackPlan(kVillage);
    SeedRandom(3);
    std::vector<AttackOption> options(PlanAttack::kOptionCount);
    const std::int32_t standoff =
        PlanAttack::GetAssaultStandoff(*company, kVillage, *mission->GetForceGroupValues(false));
    const FPDateTime start = Now() + FPDuration::FromMinutes(1);
    const FPDateTime deadline = Now() + FPDuration::FromMinutes(600);
    ASSERT_EQ(PlanAttack::GetInstance()->BuildAttackOptions(*plan, options, standoff, start, deadline,
                                                            PlanAttack::kAssaultFrontageShare),
              AbandonReason::kNotAbandoned);

    std::vector<PinnedOption> pinned;
    for (const AttackOption& o : options) {
        const auto since = [this](FPDateTime t) { return t.GetMinutes() - Now().GetMinutes(); };
        pinned.push_back({o.IsRejected(), o.GetRejectReason(), o.GetFormingUpPoint(), Crossing(o.GetRoute()),
                          o.GetRouteType(), since(o.GetApproachTime()), since(o.GetFormingUpTime()),
                          since(o.GetAssaultTime()), o.GetAssaultDuration().GetMinutes()});
        if (o.IsRejected())
            continue;
        // The legs meet at the forming-up point and the assault ends at the
        // deadline's last minute.
        EXPECT_EQ(o.GetApproachRoute().GetPoints().back(), o.GetFormingUpPoint());
        EXPECT_EQ(o.GetAssaultRoute().GetPoints().front(), o.GetFormingUpPoint());
        EXPECT_EQ(o.GetAssaultRoute().GetPoints().back(), kVillage);
        EXPECT_EQ(o.GetAssaultTime() + o.GetAssaultDuration(), deadline + FPDuration::FromMinutes(1));
        EXPECT_EQ(o.GetFormingUpTime() + o.GetReorgDuration(), o.GetAssaultTime());
        EXPECT_EQ(o.GetApproachTime() + o.GetOrdersDuration() + o.GetApproachDuration(), o.GetFormingUpTime());
        EXPECT_GE(o.GetAssaultDuration(), FPDuration::FromMinutes(15));
        EXPECT_EQ(o.GetTotalThreat(), o.GetAssaultThreat() + o.GetFormingUpThreat() + o.GetApproachThreat());
    }
    const std::vector<PinnedOption> expected = {
        {false, 0, {6850, 3950}, "bridge", RouteType::kAvoidance, 410, 568, 586, 15},
        {false, 0, {7550, 4650}, "wades at 4750", RouteType::kSafest, 306, 563, 581, 20},
        {false, 0, {6850, 3950}, "bridge", RouteType::kSafest, 410, 568, 586, 15},
    };
    EXPECT_EQ(pinned, expected);
}

// Everything the candidates carry, scored and ranked as the planner ranks
// them: each route point by point (folded into one number per route), the
// forming-up point, threats, times and score. Any change to how the routes
// are searched or the avoidance is stamped that moves a single cell of one
// route shows here.
TEST_F(HeadlessAttackOptionsTest, TheRankedCandidatesOnTheSampleKeepEveryPointAndScore)
{
    ScenMissionPlan* plan = AttackPlan(kVillage);
    SeedRandom(3);
    std::vector<AttackOption> options(PlanAttack::kOptionCount);
    const std::int32_t standoff =
        PlanAttack::GetAssaultStandoff(*company, kVillage, *mission->GetForceGroupValues(false));
    ASSERT_EQ(PlanAttack::GetInstance()->BuildAttackOptions(*plan, options, standoff, Now() + FPDuration::FromMinutes(1),
                                                            Now() + FPDuration::FromMinutes(600),
                                                            PlanAttack::kAssaultFrontageShare),
              AbandonReason::kNotAbandoned);
    PlanAttack::ScoreAttackOptions(*plan, options, *mission->GetForceGroupValues(false));
    std::sort(options.begin(), options.end(), AttackOptionLess());

    const auto fold = [](const FPRouteOutput& route) {
        std::uint64_t hash = 1469598103934665603ULL;
        for (const Point& point : route.GetPoints())
            for (const std::int32_t value : {point.x, point.y}) {
                hash ^= static_cast<std::uint32_t>(value);
                hash *= 1099511628211ULL;
            }
        return hash;
    };
    std::ostringstream out;
    for (const AttackOption& o : options)
        out << o.GetIndex() << " score " << o.GetScore().GetRaw() << " fup " << o.GetFormingUpPoint().x << ","
            << o.GetFormingUpPoint().y << " route " << o.GetRoute().GetPointCount() << ":" << std::hex
            << fold(o.GetRoute()) << " approach " << std::dec << o.GetApproachRoute().GetPointCount() << ":"
            << std::hex << fold(o.GetApproachRoute()) << " assault " << std::dec
            << o.GetAssaultRoute().GetPointCount() << ":" << std::hex << fold(o.GetAssaultRoute()) << std::dec
            << " threat " << o.GetAssaultThreat() << "/" << o.GetFormingUpThreat() << "/" << o.GetApproachThreat()
            << " minutes " << o.GetApproachDuration().GetMinutes() << "/" << o.GetAssaultDuration().GetMinutes()
            << "/" << o.GetTotalDuration().GetMinutes() << "\n";
    EXPECT_EQ(out.str(),
              "2 score 2150 fup 6850,3950 route 37:d2b3bd01e2c34c3 approach 30:3a8f7f500c3c66af "
              "assault 8:77e11b08184e7bab threat 840/0/0 minutes 138/15/171\n"
              "1 score 1574 fup 7550,4650 route 46:eb13ed91944ca413 approach 39:e839c4eee15b821f "
              "assault 8:9af204a6f4c8a54b threat 1291/0/0 minutes 237/20/275\n"
              "0 score 1149 fup 6850,3950 route 37:d2b3bd01e2c34c3 approach 30:3a8f7f500c3c66af "
              "assault 8:77e11b08184e7bab threat 840/0/0 minutes 138/15/171\n");
}

// A company already at the forming-up point the mission names waits there
// for its H-hour: the assault goes in at the H-hour if 15 minutes remain
// before the latest time, else the attack lacks time by the shortfall.
TEST_F(HeadlessAttackOptionsTest, AnAssaultThroughAGivenPointNeedsFifteenMinutesBeforeTheLatestTime)
{
    constexpr Point kFup(6850, 3950);
    company->SetLocation(kFup);
    ScenMissionPlan* plan = AttackPlan(kVillage);
    mission->SetAuxiliaryPoint(kFup);
    const FPDateTime hHour = Now() + FPDuration::FromMinutes(120);
    mission->SetHHour(hHour);
    ASSERT_TRUE(mission->IsWaitingForHHour());
    const struct
    {
        const char* name;
        std::uint32_t latestAfterH;
        std::int32_t result;
        std::uint32_t shortfall;
    } cases[] = {
        {"assault at latest", 0, AbandonReason::kLackOfTime, 31},
        {"a window of 2 minutes", 1, AbandonReason::kLackOfTime, 28},
        {"a window of 15 minutes", 14, AbandonReason::kNotAbandoned, 0},
        {"a long window", 600, AbandonReason::kNotAbandoned, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AttackOption option;
        const FPDateTime latest = hHour + FPDuration::FromMinutes(c.latestAfterH);
        EXPECT_EQ(PlanAttack::GetInstance()->PlanOptionThroughGivenPoint(*plan, option, Now() + FPDuration::FromMinutes(1),
                                                                         latest, PlanAttack::kAssaultFrontageShare),
                  c.result);
        EXPECT_EQ(option.GetAssaultTime(), hHour);
        EXPECT_EQ(option.GetTimeShortfall(), FPDuration::FromMinutes(c.shortfall));
        EXPECT_FALSE(option.GetApproachRoute().HasRoute()) << "no approach from the point itself";
        if (c.result != AbandonReason::kNotAbandoned)
            continue;
        const FPDuration window = latest - hHour + FPDuration::FromMinutes(1);
        EXPECT_GE(option.GetAssaultDuration(), FPDuration::FromMinutes(15));
        EXPECT_LE(option.GetAssaultDuration(), window);
        EXPECT_EQ(option.GetAssaultRoute().GetPoints().front(), kFup);
        EXPECT_EQ(option.GetAssaultRoute().GetPoints().back(), kVillage);
    }
}

TEST_F(HeadlessAttackOptionsTest, AGivenPointAcrossTheRiverIsReachedByAnApproachThatEndsThere)
{
    constexpr Point kFup(6850, 3950);
    ScenMissionPlan* plan = AttackPlan(kVillage);
    mission->SetAuxiliaryPoint(kFup);
    AttackOption option;
    const FPDateTime earliest = Now() + FPDuration::FromMinutes(1);
    ASSERT_EQ(PlanAttack::GetInstance()->PlanOptionThroughGivenPoint(*plan, option, earliest,
                                                                     Now() + FPDuration::FromMinutes(600),
                                                                     PlanAttack::kAssaultFrontageShare),
              AbandonReason::kNotAbandoned);
    EXPECT_EQ(option.GetApproachRoute().GetPoints().front(), company->GetLocation());
    EXPECT_EQ(option.GetApproachRoute().GetPoints().back(), kFup);
    EXPECT_EQ(Crossing(option.GetApproachRoute()), "bridge");
    EXPECT_EQ(option.GetApproachTime(), earliest);
    EXPECT_GT(option.GetApproachDuration(), FPDuration());
    EXPECT_EQ(option.GetAssaultTime(), earliest + option.GetOrdersDuration() + option.GetApproachDuration() +
                                           option.GetReorgDuration());

    // Too little time for the march: refused for lack of time with the
    // overrun and a margin as the shortfall.
    AttackOption late;
    EXPECT_EQ(PlanAttack::GetInstance()->PlanOptionThroughGivenPoint(*plan, late, earliest,
                                                                     Now() + FPDuration::FromMinutes(60),
                                                                     PlanAttack::kAssaultFrontageShare),
              AbandonReason::kLackOfTime);
    EXPECT_TRUE(late.IsRejected());
    EXPECT_GT(late.GetTimeShortfall(), FPDuration::FromMinutes(15));
}

TEST_F(HeadlessAttackOptionsTest, ACompanyWithinItsStandoffAssaultsFromWhereItStandsWithoutADraw)
{
    company->SetLocation({7000, 3950});
    ScenMissionPlan* plan = AttackPlan(kVillage);
    auto* finalReorg = Add<ScenTask>();
    finalReorg->SetStart(Now() + FPDuration::FromMinutes(300));
    finalReorg->SetEnd(Now() + FPDuration::FromMinutes(360));
    CPtr<ScenTask> assault;
    AttackOption option;
    bool fromPosition = false;
    bool drop = false;
    const std::uint64_t draws = GetRandomDrawCount();
    EXPECT_EQ(PlanAttack::GetInstance()->PlanAssaultTask(*plan, assault, *finalReorg, option, fromPosition, drop),
              AbandonReason::kNotAbandoned);
    EXPECT_EQ(GetRandomDrawCount(), draws);
    EXPECT_TRUE(fromPosition);
    EXPECT_EQ(option.GetFormingUpPoint(), company->GetLocation());
    EXPECT_EQ(option.GetAssaultRoute().GetPoints().back(), kVillage);
    EXPECT_GE(option.GetAssaultDuration(), FPDuration::FromMinutes(30));
    EXPECT_EQ(option.GetAssaultTime() + option.GetAssaultDuration(), finalReorg->GetStartTime());
}

// A first waypoint off the map gives the direct assault, which follows the
// mission's waypoints, no route; the candidates, routed to the objective
// itself, are built instead.
TEST_F(HeadlessAttackOptionsTest, ADirectAssaultWithoutARouteFallsBackToTheCandidates)
{
    company->SetLocation({7000, 3950});
    ScenMissionPlan* plan = AttackPlan(kVillage);
    CPodVector<Point> waypoints;
    waypoints.push_back({7000, 20000});
    waypoints.push_back(kVillage);
    mission->AssignWaypoints(waypoints);
    auto* finalReorg = Add<ScenTask>();
    finalReorg->SetStart(Now() + FPDuration::FromMinutes(300));
    finalReorg->SetEnd(Now() + FPDuration::FromMinutes(360));
    CPtr<ScenTask> assault;
    AttackOption option;
    bool fromPosition = true;
    bool drop = false;
    SeedRandom(3);
    EXPECT_EQ(PlanAttack::GetInstance()->PlanAssaultTask(*plan, assault, *finalReorg, option, fromPosition, drop),
              AbandonReason::kNotAbandoned);
    EXPECT_FALSE(fromPosition);
    ASSERT_TRUE(option.GetAssaultRoute().HasRoute());
    EXPECT_EQ(option.GetAssaultRoute().GetPoints().back(), kVillage);
    EXPECT_FALSE(assault->GetFacingAuto()) << "the assault faces along its route";
}

TEST_F(HeadlessAttackOptionsTest, TooLittleTimeRefusesEveryCandidateAndKeepsTheOneMissingByLeast)
{
    ScenMissionPlan* plan = AttackPlan(kVillage);
    auto* finalReorg = Add<ScenTask>();
    finalReorg->SetStart(Now() + FPDuration::FromMinutes(40));
    finalReorg->SetEnd(Now() + FPDuration::FromMinutes(100));
    CPtr<ScenTask> assault;
    AttackOption option;
    bool fromPosition = false;
    bool drop = false;
    SeedRandom(3);
    EXPECT_EQ(PlanAttack::GetInstance()->PlanAssaultTask(*plan, assault, *finalReorg, option, fromPosition, drop),
              AbandonReason::kLackOfTime);
    EXPECT_EQ(option.GetRejectReason(), AbandonReason::kLackOfTime);
    EXPECT_GT(option.GetTimeShortfall(), FPDuration::FromMinutes(15));
    EXPECT_NE(assault.Get(), nullptr) << "the assault task stays in the plan";

    std::vector<AttackOption> options(PlanAttack::kOptionCount);
    SeedRandom(3);
    ASSERT_EQ(PlanAttack::GetInstance()->BuildAttackOptions(*plan, options, 800, Now() + FPDuration::FromMinutes(1),
                                                            Now() + FPDuration::FromMinutes(39),
                                                            PlanAttack::kAssaultFrontageShare),
              AbandonReason::kLackOfTime);
    for (const AttackOption& candidate : options) {
        if (candidate.GetRejectReason() == AbandonReason::kLackOfTime) {
            EXPECT_LE(option.GetTimeShortfall(), candidate.GetTimeShortfall());
        }
    }
}

// A candidate refused before its assault was stamped leaves the grid as it
// found it, so the next one of the same route type asks for the same route
// over the same grid and takes the one found rather than searching again.
// What it takes must be what its own search gives, route or failure, down to
// every figure the route stores.
TEST_F(HeadlessAttackOptionsTest, ACandidateAskingForTheRouteJustSearchedHoldsWhatItsOwnSearchFinds)
{
    const auto stored = [](const FPRouteOutput& route) {
        FPRouteOutput copy = route;
        CPodByteArchive archive(ScenVersions::kScenVersionCurrent, nullptr);
        copy.Serialize(archive);
        return archive.GetBytes();
    };
    struct Case
    {
        const char* name;
        Point objective;
        std::int32_t reason;
    };
    // Too little time refuses every candidate after its route is found; an
    // objective off the map has no route to be found.
    for (const Case& c : {Case{"reachable", kVillage, AbandonReason::kLackOfTime},
                          Case{"unreachable", Point(10600, 3900), AbandonReason::kNoValidRoute}}) {
        SCOPED_TRACE(c.name);
        ScenMissionPlan* plan = AttackPlan(c.objective);
        SeedRandom(3);
        std::vector<AttackOption> options(PlanAttack::kOptionCount);
        ASSERT_EQ(PlanAttack::GetInstance()->BuildAttackOptions(*plan, options, 800, Now() + FPDuration::FromMinutes(1),
                                                                Now() + FPDuration::FromMinutes(39),
                                                                PlanAttack::kAssaultFrontageShare),
                  c.reason);
        ASSERT_GE(options.size(), 3u);
        ASSERT_EQ(options[1].GetRouteType(), options[2].GetRouteType());
        for (std::size_t i = 1; i < options.size(); ++i) {
            ASSERT_TRUE(options[i].IsRejected()) << i;
            EXPECT_EQ(options[i].GetRejectReason(), c.reason) << i;
        }
        EXPECT_EQ(options[2].GetRoute().HasRoute(), c.reason == AbandonReason::kLackOfTime);

        // Each later candidate searched alone over a grid stamped afresh with
        // the side's planned attacks, as nothing was stamped on it since.
        for (std::size_t i = 1; i < options.size(); ++i) {
            std::vector<Point> points;
            const RouteAvoidanceGrid& grid = PlanAttack::PrepareAttackGrid(company->GetSide(), 2000, points);
            AttackOption alone;
            alone.SetIndex(static_cast<std::int32_t>(i));
            alone.SetRouteType(options[i].GetRouteType());
            EXPECT_EQ(PlanAttack::PlanOptionRoute(*mission->GetForceGroup(), c.objective, alone,
                                                  PlanAttack::kAssaultFrontageShare, &grid),
                      c.reason == AbandonReason::kLackOfTime)
                << i;
            EXPECT_EQ(alone.GetRoute().GetPoints(), options[i].GetRoute().GetPoints()) << i;
            EXPECT_EQ(stored(alone.GetRoute()), stored(options[i].GetRoute())) << i;
        }
    }
}

// Under a held share a later call hands its candidates the routes an
// earlier call's candidates searched, as a rescheduled assault plans its
// candidates again. Each must still be what its own search finds: the same
// when nothing changed, searched anew when the side plans another attack in
// between (the avoidance grid is stamped with it).
TEST_F(HeadlessAttackOptionsTest, UnderAHeldShareALaterCallsCandidatesHoldWhatTheirOwnSearchesFind)
{
    ScenMissionPlan* plan = AttackPlan(kVillage);
    ScenSide* side = company->GetSide();
    ASSERT_NE(side, nullptr);
    const auto build = [&](std::int32_t deadlineMinutes) {
        SeedRandom(3);
        std::vector<AttackOption> options(PlanAttack::kOptionCount);
        PlanAttack::GetInstance()->BuildAttackOptions(
            *plan, options, PlanAttack::GetAssaultStandoff(*company, kVillage, *mission->GetForceGroupValues(false)),
            Now() + FPDuration::FromMinutes(1), Now() + FPDuration::FromMinutes(deadlineMinutes),
            PlanAttack::kAssaultFrontageShare);
        std::ostringstream out;
        for (const AttackOption& o : options) {
            FPRouteOutput route = o.GetRoute();
            CPodByteArchive archive(ScenVersions::kScenVersionCurrent, nullptr);
            route.Serialize(archive);
            out << o.GetRejectReason() << " " << o.GetFormingUpPoint().x << "," << o.GetFormingUpPoint().y << " "
                << o.GetAssaultRoute().GetPointCount() << " [";
            for (const std::uint8_t byte : archive.GetBytes())
                out << static_cast<int>(byte) << " ";
            out << "]\n";
        }
        return out.str();
    };
    // An attack the side plans at the bridge, which the first candidate
    // crosses by.
    auto* atTheBridge = Add<ScenTask>();
    atTheBridge->SetLocation(kBridge);

    // Each call alone, as the share would have it.
    const std::string ample = build(600);
    const std::string tight = build(39);
    side->AddOffensiveTask(atTheBridge);
    const std::string bridgeAvoided = build(600);
    side->RemoveOffensiveTask(atTheBridge);
    ASSERT_NE(ample, bridgeAvoided) << "the attack at the bridge must move a candidate for this to tell anything";

    const PlanAttack::CandidateRouteShare share;
    EXPECT_EQ(build(600), ample);
    EXPECT_EQ(build(600), ample) << "again from the kept routes";
    EXPECT_EQ(build(39), tight);
    side->AddOffensiveTask(atTheBridge);
    EXPECT_EQ(build(600), bridgeAvoided);
    side->RemoveOffensiveTask(atTheBridge);
    EXPECT_EQ(build(600), ample);
}

TEST_F(HeadlessAttackOptionsTest, TheAxesOfAnAttackCarryItsTasksButNotItsReserve)
{
    ScenMissionPlan* plan = AttackPlan(kVillage);
    const auto task = [this]() {
        auto* made = Add<ScenTask>();
        made->SetType(TaskType::kAttack);
        made->SetForceGroup(Add<ScenForceGroup>());
        return CPtr<ScenTask>(made);
    };
    const PlanAttack::TaskList tasks = {task(), task(), task()};
    const ScenTask* reserve = tasks[2].Get();
    Point axis1 = FPNullPoint;
    Point axis2 = FPNullPoint;
    PlanAttack::TaskList axis1Tasks;
    PlanAttack::TaskList axis2Tasks;
    std::vector<AttackOption> options;
    bool fromPosition = false;
    SeedRandom(3);
    EXPECT_EQ(PlanAttack::GetInstance()->ChooseAttackAxes(*plan, CPodFloat(0.335), tasks, reserve, nullptr, axis1,
                                                          axis1Tasks, axis2, axis2Tasks, options, fromPosition),
              AbandonReason::kNotAbandoned);
    EXPECT_NE(axis1, FPNullPoint);
    EXPECT_EQ(axis1Tasks.size() + axis2Tasks.size(), 2U);
    for (const CPtr<ScenTask>& entry : tasks) {
        if (entry.Get() == reserve) {
            EXPECT_EQ(entry->GetAuxiliaryPoint(), FPNullPoint);
            continue;
        }
        EXPECT_TRUE(entry->GetAuxiliaryPoint() == axis1 || entry->GetAuxiliaryPoint() == axis2);
        EXPECT_FALSE(entry->GetRoutePoints().empty());
    }
}

// A route with no point the company can stand on leaves the forming-up
// point unset, and the option builder refuses such a route rather than
// splitting it at no point.
TEST_F(HeadlessAttackOptionsTest, ARouteWithoutAPlaceToFormUpGivesNoFormingUpPoint)
{
    AttackPlan(kVillage);
    AttackOption option;
    for (const Point& point : {Point(20000, 1000), Point(20100, 1000), Point(20200, 1000)})
        option.GetRoute().GetPoints().push_back(point);
    EXPECT_FALSE(PlanAttack::ChooseFormingUpPoint(*company, option, *mission->GetForceGroupValues(false), 1,
                                                  CPodFloat(0.01), 100, FPDuration::FromMinutes(20), 800, 1));
    EXPECT_EQ(option.GetFormingUpPoint(), FPNullPoint);
}

// The planner's avoidance grid is kept from call to call on the thread and
// cleared only where discs were stamped. Whatever the last call left on it
// (the candidates' assaults, discs of planned attacks since dropped, another
// radius), the next call must read as a grid built afresh from the side's
// planned attacks.
TEST_F(HeadlessAttackOptionsTest, TheReusedAvoidanceGridReadsAsOneBuiltAfresh)
{
    ScenSide* side = company->GetSide();
    ASSERT_NE(side, nullptr);
    std::vector<Point> points;
    const auto expectFresh = [side, &points](const RouteAvoidanceGrid& reused, std::int32_t radius) {
        std::vector<Point> collected;
        side->CollectTaskPoints(collected);
        EXPECT_EQ(points, collected);
        RouteAvoidanceGrid fresh(reused.GetWidth(), reused.GetHeight(), reused.GetCellSize());
        fresh.AddRoute(collected, radius, 90);
        for (std::int32_t row = 0; row < fresh.GetHeight(); ++row)
            for (std::int32_t column = 0; column < fresh.GetWidth(); ++column)
                ASSERT_EQ(reused.GetValue(column, row), fresh.GetValue(column, row)) << column << "," << row;
    };

    // The candidates stamp their assaults on the grid as they are built.
    ScenMissionPlan* plan = AttackPlan(kVillage);
    SeedRandom(3);
    std::vector<AttackOption> options(PlanAttack::kOptionCount);
    ASSERT_EQ(PlanAttack::GetInstance()->BuildAttackOptions(
                  *plan, options, PlanAttack::GetAssaultStandoff(*company, kVillage, *mission->GetForceGroupValues(false)),
                  Now() + FPDuration::FromMinutes(1), Now() + FPDuration::FromMinutes(600),
                  PlanAttack::kAssaultFrontageShare),
              AbandonReason::kNotAbandoned);
    ASSERT_TRUE(options[0].GetAssaultRoute().HasRoute());
    {
        SCOPED_TRACE("after the candidates");
        const RouteAvoidanceGrid& grid = PlanAttack::PrepareAttackGrid(side, 2000, points);
        ASSERT_FALSE(points.empty()) << "the sample's side plans an attack on the village";
        expectFresh(grid, 2000);
    }

    // Two more planned attacks far from the first, at a smaller radius.
    auto* offensive = Add<ScenTask>();
    offensive->SetLocation({1500, 6500});
    side->AddOffensiveTask(offensive);
    auto* formingUp = Add<ScenTask>();
    formingUp->SetLocation({9000, 7000});
    side->AddFupReorgTask(formingUp);
    {
        SCOPED_TRACE("attacks added");
        const RouteAvoidanceGrid& grid = PlanAttack::PrepareAttackGrid(side, 1000, points);
        ASSERT_EQ(points.size(), 3u);
        expectFresh(grid, 1000);
    }

    // Dropped again: their discs must not outlive them.
    side->RemoveOffensiveTask(offensive);
    side->RemoveFupReorgTask(formingUp);
    {
        SCOPED_TRACE("attacks dropped");
        const RouteAvoidanceGrid& grid = PlanAttack::PrepareAttackGrid(side, 500, points);
        expectFresh(grid, 500);
        EXPECT_EQ(grid.GetValue(15, 65), 0);
        EXPECT_EQ(grid.GetValue(90, 70), 0);
    }
}

TEST_F(HeadlessAttackOptionsTest, WhenOnlyTheReserveIsLeftThereIsNoAxis)
{
    ScenMissionPlan* plan = AttackPlan(kVillage);
    auto* reserve = Add<ScenTask>();
    const PlanAttack::TaskList tasks = {CPtr<ScenTask>(reserve)};
    Point axis1(1, 1);
    Point axis2(1, 1);
    PlanAttack::TaskList axis1Tasks;
    PlanAttack::TaskList axis2Tasks;
    std::vector<AttackOption> options;
    bool fromPosition = false;
    SeedRandom(3);
    EXPECT_EQ(PlanAttack::GetInstance()->ChooseAttackAxes(*plan, PlanAttack::kAssaultFrontageShare, tasks, reserve,
                                                          nullptr, axis1, axis1Tasks, axis2, axis2Tasks, options,
                                                          fromPosition),
              AbandonReason::kNotAbandoned);
    EXPECT_EQ(axis1, FPNullPoint);
    EXPECT_EQ(axis2, FPNullPoint);
    EXPECT_TRUE(axis1Tasks.empty());
    EXPECT_TRUE(axis2Tasks.empty());
}
} // namespace
