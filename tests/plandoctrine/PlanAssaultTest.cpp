// Assault missions: a subject already on the objective defends there;
// otherwise its own Assault task gets a route from where it stands (the
// mission's stored one only when it starts there) and a route type that is
// never left unspecified. The duration estimate of an assault in a formation
// asks its boss, but not along a chain of command that loops.

#include "forces/StaffTestWorld.h"

#include "intel/RouteTestSupport.h"

#include "allocation/AllocationCriterion.h"
#include "forcegroups/ScenForceGroup.h"
#include "forcegroups/ScenFormationSubGroup.h"
#include "forces/ScenRealForce.h"
#include "intel/FPRouteOutput.h"
#include "intel/ScenRoute.h"
#include "plandoctrine/PlanAssault.h"
#include "planning/ScenMissionPlan.h"
#include "planning/ScenOpPlan.h"
#include "tasks/ScenTask.h"
#include "tasks/TaskEnumerations.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

namespace
{
using Point = FPPoint<std::int32_t>;

// Start and objective share the same y and lie 5000 apart in x, so a direct route runs straight
// along one line and any detour in y stands out.
constexpr Point kStart(1050, 3050);
constexpr Point kAssaultObjective(6050, 3050);
constexpr std::int32_t kRoleAssault = 8;

class PlanAssaultTest : public ::testing::Test
{
protected:
    // The map is set before the intel grids are sized from it, and the company is placed and given
    // its command last. Tests that need the company elsewhere move it afterwards.
    PlanAssaultTest()
    {
        world.scenario->SetMap(ground.map);
        world.side->SizeIntelGrids(*ground.map);
        world.scenario->SetEndTime(Now() + FPDuration::FromMinutes(2 * 1440));
        company = world.Unit(kEstabSizeCompany, kEstabRoleLine);
        company->SetLocation(kStart);
        world.Command(company, {});
    }
    // Detaches the map while both members still exist. The scenario holds a pointer to a map that
    // belongs to the ground member, so it should not keep it into the teardown.
    ~PlanAssaultTest() override { world.scenario->SetMap(nullptr); }

    FPDateTime Now() const { return world.scenario->GetCurrentTime(); }

    // The company's Assault on the objective, still the plan's derived task.
    ScenMissionPlan* Plan(std::int32_t routeType = RouteType::kCovered, bool waypoints = true)
    {
        auto* plan = world.Add<ScenMissionPlan>();
        for (auto setter : {&ScenMissionPlan::SetTotalForceGroup, &ScenMissionPlan::SetCoreForceGroup,
                            &ScenMissionPlan::SetMainForceGroup}) {
            auto* group = world.Add<ScenForceGroup>();
            group->SetRootForce(company);
            (plan->*setter)(group);
        }
        // The member is overwritten at each call, so in a test that loops over cases it refers to
        // the task of the latest plan only.
        mission = world.Add<ScenTask>();
        mission->SetForceGroup(world.Add<ScenForceGroup>());
        // The group is rooted at the company, matching the three groups of the plan itself.
        mission->GetForceGroup()->SetRootForce(company);
        mission->SetForce(company);
        mission->SetType(TaskType::kAssault);
        mission->SetLocation(kAssaultObjective);
        if (waypoints) {
            CPodVector<Point> points;
            points.push_back(kAssaultObjective);
            mission->AssignWaypoints(points);
        }
        mission->SetRouteType(routeType);
        mission->SetStart(Now());
        mission->SetEnd(Now() + FPDuration::FromMinutes(300));
        mission->SetPlanTaskType(kRoleAssault);
        mission->SetMissionPlan(plan);
        plan->SetMissionTask(mission);
        plan->SetObjectiveTask(mission);
        plan->SetPendingMissionTask(mission);
        plan->SetStatus(ScenMissionPlan::kStatusCurrent);
        company->GetOpPlan()->AddMissionPlan(plan);
        plan->SetOpPlan(company->GetOpPlan());
        return plan;
    }

    // Returns the first plan task of the type, or null. The mission task is passed over on
    // purpose: it is an Assault itself and would otherwise be mistaken for the assault that the
    // doctrine is to create.
    static ScenTask* Own(const ScenMissionPlan* plan, std::int32_t type)
    {
        for (const CPodIDPtr<ScenTask>& entry : plan->GetPlanTasks())
            if (ScenTask* task = entry.Get(); task != nullptr && task != plan->GetMissionTask() && task->GetType() == type)
                return task;
        return nullptr;
    }

    // Declared ahead of the world, so it is destroyed after it; the map outlives the scenario that
    // was pointing to it.
    RouteMap ground{100, 60};
    StaffTestWorld world;
    ScenRealForce* company = nullptr;
    ScenTask* mission = nullptr;
};

TEST_F(PlanAssaultTest, ASubjectOnTheObjectiveDefendsThereWithoutAnAssault)
{
    // The company stands exactly on the mission's location before planning starts, which is what
    // turns the assault into a defence.
    company->SetLocation(kAssaultObjective);
    ScenMissionPlan* plan = Plan();
    PlanAssault::GetInstance()->PlanMission(*plan, 1, 0, 0);
    EXPECT_EQ(Own(plan, TaskType::kAssault), nullptr);
    const ScenTask* defend = Own(plan, TaskType::kDefend);
    ASSERT_NE(defend, nullptr);
    EXPECT_EQ(defend->GetLocation(), kAssaultObjective);
    // The other outcomes tested here, a planned assault and an abandoned one, both clear the
    // pending task. Only the defence on the objective leaves it set.
    EXPECT_EQ(plan->GetPendingMissionTask(), mission) << "the defence leaves the derived task";
}

TEST_F(PlanAssaultTest, TheAssaultGoesFromTheSubjectAndAnUnspecifiedRouteTypeBecomesShortest)
{
    const struct
    {
        const char* name;
        std::int32_t given;
        std::int32_t expected;
    } cases[] = {
        {"unspecified", RouteType::kUnspecified, RouteType::kShortest},
        {"covered stays covered", RouteType::kCovered, RouteType::kCovered},
        {"quickest stays quickest", RouteType::kQuickest, RouteType::kQuickest},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The route type under test goes onto the mission. The doctrine copies or replaces it on
        // its own task, and it is the new task that is checked below.
        ScenMissionPlan* plan = Plan(c.given);
        EXPECT_EQ(PlanAssault::GetInstance()->PlanMission(*plan, 1, 0, 0), AbandonReason::kNotAbandoned);
        ScenTask* assault = Own(plan, TaskType::kAssault);
        ASSERT_NE(assault, nullptr);
        EXPECT_EQ(assault->GetPlanTaskType(), kRoleAssault);
        EXPECT_EQ(assault->GetRouteType(), c.expected);
        // Asserted first because front() and back() may not be called on an empty list of points.
        ASSERT_TRUE(assault->HasRoute());
        EXPECT_EQ(assault->GetRoutePoints().front(), kStart);
        EXPECT_EQ(assault->GetRoutePoints().back(), kAssaultObjective);
        EXPECT_EQ(plan->GetPendingMissionTask(), nullptr);
    }
}

TEST_F(PlanAssaultTest, AStoredRouteIsKeptOnlyWhenItStartsAtTheSubject)
{
    // A detour no search over this open ground would take.
    const Point detour(3050, 5050);
    const struct
    {
        const char* name;
        Point from;
        bool kept;
    } cases[] = {
        {"starts at the subject", kStart, true},
        {"starts elsewhere", Point(1050, 1050), false},
    };
    // In the first case the stored route begins at (1050, 3050), where the company stands, and is
    // taken over with its detour. In the second it begins 2000 away, so a new route is searched
    // from the company and the detour is gone.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScenMissionPlan* plan = Plan();
        FPRouteOutput stored;
        stored.GetPoints().push_back(c.from);
        stored.GetPoints().push_back(detour);
        stored.GetPoints().push_back(kAssaultObjective);
        mission->SetRoute(stored);
        ASSERT_EQ(PlanAssault::GetInstance()->PlanMission(*plan, 1, 0, 0), AbandonReason::kNotAbandoned);
        const ScenTask* assault = Own(plan, TaskType::kAssault);
        ASSERT_NE(assault, nullptr);
        ASSERT_TRUE(assault->HasRoute());
        const CPodVector<Point>& points = assault->GetRoutePoints();
        // Holds in both cases, since a kept route starts at the subject by definition and a new
        // one is made to. It is therefore the detour that tells the two apart.
        EXPECT_EQ(points.front(), kStart);
        const bool viaDetour = std::find(points.begin(), points.end(), detour) != points.end();
        EXPECT_EQ(viaDetour, c.kept);
    }
}

TEST_F(PlanAssaultTest, NoRouteToTheObjectiveAbandonsWithNoAssaultTask)
{
    // The objective lies off the map: no route leads there.
    ScenMissionPlan* plan = Plan();
    CPodVector<Point> points;
    // Replaces the objective as the only waypoint, so the search has to find a way to a place it
    // cannot reach.
    points.push_back(Point(30050, 3050));
    mission->AssignWaypoints(points);
    EXPECT_EQ(PlanAssault::GetInstance()->PlanMission(*plan, 1, 0, 0), AbandonReason::kNoValidRoute);
    EXPECT_EQ(Own(plan, TaskType::kAssault), nullptr);
    // The pending task is cleared although the plan failed, so an abandoned mission does not stay
    // pending.
    EXPECT_EQ(plan->GetPendingMissionTask(), nullptr);
}

TEST_F(PlanAssaultTest, InsideAFormationTheAssaultNeedsNoRouteOfItsOwn)
{
    ScenMissionPlan* plan = Plan();
    CPodVector<Point> points;
    // The same unreachable waypoint that abandons the mission in the test above. Here the subgroup
    // alone makes the difference, which shows that no route is asked for inside a formation.
    points.push_back(Point(30050, 3050));
    mission->AssignWaypoints(points);
    mission->SetFormationSubGroup(world.Add<ScenFormationSubGroup>());
    EXPECT_EQ(PlanAssault::GetInstance()->PlanMission(*plan, 1, 0, 0), AbandonReason::kNotAbandoned);
    const ScenTask* assault = Own(plan, TaskType::kAssault);
    ASSERT_NE(assault, nullptr);
    EXPECT_FALSE(assault->HasRoute()) << "the formation's route leads it";
}

TEST_F(PlanAssaultTest, AnEstimateAlongAChainOfCommandThatLoopsStillEnds)
{
    ScenMissionPlan* plan = Plan();
    // Estimates take this by reference and set it to false when the duration is not exact.
    bool exact = true;
    // Taken before the loop is built, this is the answer from the task's own route and the value
    // the looped estimate has to match.
    const FPDuration plain =
        PlanAssault::GetInstance()->EstimateTaskDuration(exact, *mission, RouteType::kCovered, 0, 0, nullptr, nullptr);
    // Rules out an empty duration, with which the equality at the end would hold even if the
    // looped estimate gave up with nothing.
    ASSERT_GT(plain, FPDuration());
    // The assault's plan names the assault itself as its boss task, and its
    // mission is led through a formation: every estimate would ask the boss.
    auto* subGroup = world.Add<ScenFormationSubGroup>();
    // The subgroup is what makes the estimate turn to the boss task. It is added only after the
    // plain estimate, which must not take that path.
    mission->SetFormationSubGroup(subGroup);
    ASSERT_TRUE(plan->TestTaskFlag(mission));
    // Closes the shortest possible loop: mission to plan, plan to boss task, and the boss task is
    // the mission again. Without a limit on how far bosses are asked, the call below would not
    // return.
    plan->SetBossTask(mission);
    const FPDuration looped =
        PlanAssault::GetInstance()->EstimateTaskDuration(exact, *mission, RouteType::kCovered, 0, 0, nullptr, nullptr);
    EXPECT_FALSE(exact);
    EXPECT_EQ(looped, plain) << "the deepest boss asked answers from its route";
}

TEST_F(PlanAssaultTest, TheEstimateIsTheRoutesTravelTimeAndNothingOnTheObjective)
{
    ScenMissionPlan* plan = Plan();
    // Planned in full first, so that the estimate works on the doctrine's own assault with its
    // route and not on the bare mission.
    ASSERT_EQ(PlanAssault::GetInstance()->PlanMission(*plan, 1, 0, 0), AbandonReason::kNotAbandoned);
    ScenTask* assault = Own(plan, TaskType::kAssault);
    ASSERT_NE(assault, nullptr);
    bool exact = true;
    const FPDuration far =
        PlanAssault::GetInstance()->EstimateTaskDuration(exact, *assault, RouteType::kCovered, 0, 0, nullptr, nullptr);
    EXPECT_FALSE(exact);
    EXPECT_GT(far, FPDuration()) << "5 km to go";
    // Only the company moves; the assault task still has the route planned from the start point.
    // That the estimate drops to nothing shows it looks at where the force stands now.
    company->SetLocation(kAssaultObjective);
    EXPECT_EQ(
        PlanAssault::GetInstance()->EstimateTaskDuration(exact, *assault, RouteType::kCovered, 0, 0, nullptr, nullptr),
        FPDuration());
}

TEST_F(PlanAssaultTest, AssaultsWantLineUnitsThatFireAndNoBasesStaticUnitsOrHeadquarters)
{
    using C = AllocationCriterion;
    // One criterion is there already, and with the opposite meaning: static units required. It
    // must be turned to excluded in its place, not joined by a second entry for the same code.
    std::vector<C> criteria(1);
    criteria[0].code = C::kCodeStatic;
    criteria[0].value = C::kRequired;
    PlanAssault::GetInstance()->AddAllocationCriteria(criteria, 0);
    std::vector<std::pair<std::int32_t, std::int32_t>> got;
    for (const C& criterion : criteria)
        got.emplace_back(criterion.code, criterion.value);
    // The full list is compared, so an extra entry, a duplicate or a changed order fails too. The
    // static criterion keeps the first slot it was given, and the other six follow in the order
    // they are appended.
    const std::vector<std::pair<std::int32_t, std::int32_t>> expected = {
        {C::kCodeStatic, C::kExcluded}, {C::kCodeAssault, C::kWanted},        {C::kCodeLine, C::kWanted},
        {C::kCodeBase, C::kExcluded},   {C::kCodeFire, C::kWanted},           {C::kCodeDirectFire, C::kWanted},
        {C::kCodeHeadquarters, C::kExcluded}};
    EXPECT_EQ(got, expected);
}
} // namespace
