// What a unit is ultimately doing, asked up its chain of mission plans and
// along its second superiors: the searches, their order, their bounds, and
// what damaged links (loops) give.

#include "StaffTestWorld.h"

#include "intel/FPRouteOutput.h"
#include "planning/ScenMissionPlan.h"
#include "tasks/ScenTask.h"
#include "tasks/TaskEnumerations.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// The tests build small graphs of tasks and mission plans in a StaffTestWorld, hang them on one
// company through its own task, and ask that company questions whose answers may lie several
// levels up. A unit points at its task, the task at its mission plan, and the plan at a boss task
// that belongs to the next plan up. Chain builds this ladder and the tests then swap objectives,
// missions or roles in place. Links have to be in place before a query is made, and later
// expectations in a test build on the state that earlier steps left behind.
constexpr std::int32_t kRoleAttack = 8;
constexpr std::int32_t kRoleUnspecified = 16;
constexpr std::int32_t kRoleStaticDefend = 20;
constexpr std::int32_t kRoleInterimMove = 26;

class ScenRealForcePlanChainTest : public ::testing::Test
{
protected:
    ScenTask* Task(std::int32_t type, std::int32_t role = kRoleUnspecified, FPPoint<std::int32_t> at = {})
    {
        auto* task = world.Add<ScenTask>();
        task->SetType(type);
        task->SetPlanTaskType(role);
        // A place equal to a default-made point means "no place", and the task then gets no
        // waypoints at all. A test therefore cannot put a task at that point through this helper.
        if (at != FPPoint<std::int32_t>()) {
            CPodVector<FPPoint<std::int32_t>> waypoints;
            waypoints.push_back(at);
            task->SetWaypoints(waypoints);
        }
        return task;
    }

    // Sets no boss task. Serve adds the link upwards, so a plan made here stands alone until then.
    ScenMissionPlan* Plan(ScenTask* objective, ScenTask* mission)
    {
        auto* plan = world.Add<ScenMissionPlan>();
        plan->SetObjectiveTask(objective);
        plan->SetMissionTask(mission);
        return plan;
    }

    // The plan serves a boss task of the type that belongs to the parent.
    static ScenTask* Serve(ScenMissionPlan* plan, ScenMissionPlan* parent, ScenTask* boss)
    {
        // One step up the chain takes both links: plan to boss task, and boss task to the parent
        // plan. Calling this again for the same plan replaces its boss, which the loop and route
        // tests rely on.
        boss->SetMissionPlan(parent);
        plan->SetBossTask(boss);
        return boss;
    }

    // n plans, each serving a Hold of the next, the unit's task in the first;
    // each holds a Move objective and a Hold mission.
    std::vector<ScenMissionPlan*> Chain(std::size_t n)
    {
        // Index 0 is the plan nearest the unit and index n - 1 the top of the chain, so an index
        // is also the number of steps up from the start plan.
        std::vector<ScenMissionPlan*> plans;
        for (std::size_t i = 0; i < n; ++i)
            plans.push_back(Plan(Task(TaskType::kMove), Task(TaskType::kHold)));
        // With n = 3 this links plan 0 to 1 and 1 to 2 and leaves plan 2 without a boss. With n =
        // 1 it does nothing. Writing the test as i + 1 < n avoids n - 1, which would wrap round
        // for an unsigned zero.
        for (std::size_t i = 0; i + 1 < n; ++i)
            Serve(plans[i], plans[i + 1], Task(TaskType::kHold));
        ScenTask* own = Task(TaskType::kMove);
        // Needs n to be at least 1, since front() of an empty vector is undefined.
        own->SetMissionPlan(plans.front());
        unit->SetTask(own);
        return plans;
    }

    // Both points share the same x, so the x of the first point is enough to tell which task's
    // route a search gave back.
    static FPRouteOutput Route(std::int32_t x)
    {
        FPRouteOutput route;
        route.GetPoints().emplace_back(x, 100);
        route.GetPoints().emplace_back(x, 900);
        return route;
    }

    // Must stay above unit: members are initialised in the order they are declared, and the unit
    // is made by this world.
    StaffTestWorld world;
    ScenRealForce* unit = world.Unit(kEstabSizeCompany, kEstabRoleLine);
};

TEST_F(ScenRealForcePlanChainTest, AUnitWithoutATaskServesNoMission)
{
    FPPoint<std::int32_t> point;
    // Starts as true so that the check below proves a failed search clears it, rather than leaving
    // it alone.
    bool waiting = true;
    std::int32_t radius = 0;
    FPRouteOutput route;
    EXPECT_FALSE(unit->IsUnderMissionOfType(TaskType::kBlank, nullptr, nullptr));
    EXPECT_FALSE(unit->FindMissionLocation(point, waiting, nullptr, nullptr, false, false));
    EXPECT_EQ(point, FPNullPoint);
    EXPECT_FALSE(waiting);
    EXPECT_FALSE(unit->FindExitPoint(point, radius, nullptr, nullptr));
    EXPECT_FALSE(unit->FindMissionRoute(route, nullptr, nullptr, nullptr, ScenMissionPlan::kAnyRouteKind));
    EXPECT_FALSE(unit->IsUnderInterimRole(nullptr, nullptr));
    EXPECT_FALSE(unit->IsUnderStaticDefendRole(nullptr, nullptr));
    EXPECT_FALSE(unit->IsChainBunkeringDown(nullptr));
    EXPECT_FALSE(unit->IsInAssaultPhase());
    EXPECT_FALSE(unit->IsAssaultUnderWay(nullptr));
    EXPECT_FALSE(unit->IsOnMissionOfType(TaskType::kHold));
    EXPECT_FALSE(unit->IsHoldingOwnObjective());
}

TEST_F(ScenRealForcePlanChainTest, AChainOfAHundredAndFiftyPlansIsReadToTheNinetyNinthAncestor)
{
    const std::vector<ScenMissionPlan*> plans = Chain(150);
    // The depths stand on both sides of the bound. 0 is the unit's own plan, 99 the last ancestor
    // read, 100 the first one past the limit and 149 the top, so a search reads 100 plans counting
    // the start plan.
    for (const std::size_t at : {std::size_t{0}, std::size_t{1}, std::size_t{99}, std::size_t{100}, std::size_t{149}}) {
        SCOPED_TRACE(at);
        const bool seen = at <= 99;
        ScenTask* exit = Task(TaskType::kExit);
        ScenTask* attack = Task(TaskType::kAttack, kRoleUnspecified, {700, 300});
        // Kept so that the Move objective can go back at the end of the round. Were an exit or
        // attack left at depth 0, the searches at depths 100 and 149 would find it and wrongly
        // succeed.
        ScenTask* kept = plans[at]->GetObjectiveTask();
        plans[at]->SetObjectiveTask(exit);
        EXPECT_EQ(unit->IsUnderMissionOfType(TaskType::kExit, nullptr, nullptr), seen);
        // The place search is given an attack with a waypoint, as the Exit objective set before it
        // has no place to report.
        plans[at]->SetObjectiveTask(attack);
        FPPoint<std::int32_t> point;
        bool waiting = false;
        EXPECT_EQ(unit->FindMissionLocation(point, waiting, nullptr, nullptr, false, false), seen);
        EXPECT_EQ(point, seen ? FPPoint<std::int32_t>(700, 300) : FPNullPoint);
        // The role is put on the mission task here, not on the objective, and is taken off again
        // below for the same reason as the objective.
        plans[at]->GetMissionTask()->SetPlanTaskType(kRoleStaticDefend);
        EXPECT_EQ(unit->IsUnderStaticDefendRole(nullptr, nullptr), seen);
        plans[at]->GetMissionTask()->SetPlanTaskType(kRoleUnspecified);
        plans[at]->SetObjectiveTask(kept);
    }
}

TEST_F(ScenRealForcePlanChainTest, AnAncestorWithoutAMissionTaskCountsAsABlankMission)
{
    const std::vector<ScenMissionPlan*> plans = Chain(3);
    EXPECT_FALSE(unit->IsUnderMissionOfType(TaskType::kBlank, nullptr, nullptr));
    // The top plan is two steps above the start plan, so this is an ancestor's missing mission and
    // not the unit's own.
    plans[2]->SetMissionTask(nullptr);
    EXPECT_TRUE(unit->IsUnderMissionOfType(TaskType::kBlank, nullptr, nullptr));
    EXPECT_FALSE(unit->IsUnderInterimRole(nullptr, nullptr)) << "nor does it take a role";
    // The start plan's own mission task counts only as it is; a given one
    // stands in its place.
    plans[2]->SetMissionTask(Task(TaskType::kHold));
    // The same gap in the start plan does not count as Blank, unlike the gap in an ancestor just
    // above.
    plans[0]->SetMissionTask(nullptr);
    EXPECT_FALSE(unit->IsUnderMissionOfType(TaskType::kBlank, nullptr, nullptr));
    ScenTask* given = Task(TaskType::kWithdraw, kRoleInterimMove);
    EXPECT_TRUE(unit->IsUnderMissionOfType(TaskType::kWithdraw, nullptr, given));
    EXPECT_TRUE(unit->IsUnderInterimRole(nullptr, given));
    // The same question without the given task, which shows that the role came from the argument
    // and was not stored in the plan.
    EXPECT_FALSE(unit->IsUnderInterimRole(nullptr, nullptr));
}

TEST_F(ScenRealForcePlanChainTest, LoopingLinksEndTheWalks)
{
    // A plan serving a task of its own plan, and two units each other's
    // second superior.
    const std::vector<ScenMissionPlan*> plans = Chain(2);
    // Chain already made plan 0 serve plan 1. This makes plan 1 serve plan 0, so a climb goes 0,
    // 1, 0 and so on. The checks that follow are as much about the calls returning at all as about
    // their answers.
    Serve(plans[1], plans[0], Task(TaskType::kHold));
    EXPECT_FALSE(unit->IsUnderMissionOfType(TaskType::kExit, nullptr, nullptr));
    EXPECT_FALSE(unit->IsChainBunkeringDown(nullptr));
    FPRouteOutput route;
    // The loop is built again with Move boss tasks for the route search, the kind of boss it
    // climbs through in TheRouteOfTheHighestMoveMissionIsTaken. With the Hold bosses of Chain the
    // loop might not be entered.
    plans[0]->SetBossTask(Task(TaskType::kMove));
    plans[0]->GetBossTask()->SetMissionPlan(plans[1]);
    plans[1]->SetBossTask(Task(TaskType::kMove));
    plans[1]->GetBossTask()->SetMissionPlan(plans[0]);
    EXPECT_FALSE(unit->FindMissionRoute(route, nullptr, nullptr, nullptr, ScenMissionPlan::kAnyRouteKind));

    ScenRealForce* a = world.Unit(kEstabSizeBattalion);
    ScenRealForce* b = world.Unit(kEstabSizeBattalion);
    a->SetSecondSuperior(b);
    b->SetSecondSuperior(a);
    // With neither of the two on the map, the search for an on-map superior has nothing to stop at
    // and would go round for ever without a bound.
    a->SetStatus(kScenForceReinforcement);
    b->SetStatus(kScenForceReinforcement);
    EXPECT_FALSE(unit->IsInSecondSuperiorChainOf(a));
    EXPECT_EQ(a->FindOnMapSecondSuperior(), nullptr);
    EXPECT_EQ(ScenRealForce::GetStaffLoadOf(*unit, *a), CPodFloat(4)) << "a stranger's load, found in a loop";
    b->SetStatus(kScenForceOnMap);
    // One of the pair on the map is enough: b is the first step up from a, so it is found before
    // the loop closes.
    EXPECT_EQ(a->FindOnMapSecondSuperior(), b);
    EXPECT_TRUE(a->IsInSecondSuperiorChainOf(a)) << "round the loop back to itself";
}

TEST_F(ScenRealForcePlanChainTest, AnAssaultInTheMissionsPlanTasksIsTheAssaultPhase)
{
    ScenTask* own = Task(TaskType::kMove);
    ScenMissionPlan* plan = Plan(Task(TaskType::kAttack), Task(TaskType::kAttack));
    own->SetMissionPlan(plan);
    unit->SetTask(own);
    ScenTask* assault = Task(TaskType::kAssault);
    // An assault that is only planned must not count. The status alone is changed next, so the two
    // checks differ in nothing else.
    assault->SetStatus(TaskStatus::kFuture);
    plan->AddPlanTask(Task(TaskType::kMove));
    plan->AddPlanTask(assault);
    EXPECT_FALSE(unit->IsInAssaultPhase());
    assault->SetStatus(TaskStatus::kCurrent);
    EXPECT_TRUE(unit->IsInAssaultPhase());

    // A current attack of a force is asked of that force: the unit itself
    // here, met again, which ends the search.
    plan->RemovePlanTask(assault);
    // With the assault gone, the one task left is the Move added first. Taking it out as well
    // leaves the attack as the only plan task for the next check.
    plan->RemovePlanTask(plan->GetPlanTasks().front().Get());
    ScenTask* attack = Task(TaskType::kAttack);
    attack->SetStatus(TaskStatus::kCurrent);
    auto* group = world.Add<ScenForceGroup>();
    // The group's root is the unit that is being asked, so following the attack to its force leads
    // straight back to the start.
    group->SetRootForce(unit);
    attack->SetForceGroup(group);
    plan->AddPlanTask(attack);
    EXPECT_FALSE(unit->IsInAssaultPhase());
    // The assault is still current from before. Meeting the unit again through the attack may end
    // that branch only: an assault elsewhere among the plan tasks still has to be seen.
    plan->AddPlanTask(assault);
    EXPECT_TRUE(unit->IsInAssaultPhase());
}

TEST_F(ScenRealForcePlanChainTest, AnAssaultUnderWayAboveTheUnitCountsWhenItsCoreGroupHoldsTheUnit)
{
    ScenRealForce* brigade = world.Unit(kEstabSizeBrigade);
    unit->SetSuperior(brigade);
    std::vector<ScenMissionPlan*> plans = Chain(1);
    // The brigade is tied to the unit twice, as its superior and as the assigner of its objective.
    // The unit's own plan holds no assault, so a yes can only come from the brigade.
    plans[0]->GetObjectiveTask()->SetAssigner(brigade);
    // The brigade's own attack has reached its assault.
    ScenTask* brigadeTask = Task(TaskType::kMove);
    ScenMissionPlan* brigadePlan = Plan(Task(TaskType::kAttack), Task(TaskType::kAttack));
    brigadeTask->SetMissionPlan(brigadePlan);
    brigade->SetTask(brigadeTask);
    ScenTask* assault = Task(TaskType::kAssault);
    assault->SetStatus(TaskStatus::kCurrent);
    brigadePlan->AddPlanTask(assault);
    auto* core = world.Add<ScenForceGroup>();
    // At first the core group holds the brigade alone. The unit joins it further down, when its
    // own group is inserted under the brigade, and that is the only change between the no and the
    // yes.
    core->SetRootForce(brigade);
    brigadePlan->SetCoreForceGroup(core);
    EXPECT_FALSE(unit->IsAssaultUnderWay(nullptr)) << "the unit is not of its core";
    auto* alone = world.Add<ScenForceGroup>();
    alone->SetRootForce(unit);
    core->InsertGroupUnder(brigade, *alone);
    EXPECT_TRUE(unit->IsAssaultUnderWay(nullptr));
    // Not when the brigade's assault is over.
    assault->SetStatus(TaskStatus::kCompleted);
    EXPECT_FALSE(unit->IsAssaultUnderWay(nullptr));
}

TEST_F(ScenRealForcePlanChainTest, TheRouteOfTheHighestMoveMissionIsTaken)
{
    // The company's Move mission and its brigade's, the brigade's plan
    // holding the company's boss task among its unlisted plan tasks.
    std::vector<ScenMissionPlan*> plans = Chain(2);
    ScenTask* lower = Task(TaskType::kMove);
    // The x values 100 and 300 mark the lower and the upper route.
    lower->SetRoute(Route(100));
    plans[0]->SetMissionTask(lower);
    plans[0]->AddPlanTask(Task(TaskType::kMove));
    ScenTask* boss = Task(TaskType::kMove);
    // Replaces the Hold boss that Chain made with a Move, which is also put among the tasks of the
    // upper plan.
    Serve(plans[0], plans[1], boss);
    plans[1]->AddPlanTask(boss);
    ScenTask* upper = Task(TaskType::kMove);
    // Has no route yet. The climb must remember the lower route instead of failing when a higher
    // Move mission has none to offer.
    plans[1]->SetMissionTask(upper);

    FPRouteOutput route;
    ASSERT_TRUE(unit->FindMissionRoute(route, nullptr, nullptr, nullptr, ScenMissionPlan::kAnyRouteKind));
    EXPECT_EQ(route.GetPoints().front().x, 100) << "only the lower level has a route";
    upper->SetRoute(Route(300));
    ASSERT_TRUE(unit->FindMissionRoute(route, nullptr, nullptr, nullptr, ScenMissionPlan::kAnyRouteKind));
    EXPECT_EQ(route.GetPoints().front().x, 300) << "both have: the higher one";

    // The boss task listed in its plan ends the climb; a route kind none of
    // the plan tasks goes by finds nothing.
    plans[1]->AddFirstExtraTask(boss);
    ASSERT_TRUE(unit->FindMissionRoute(route, nullptr, nullptr, nullptr, ScenMissionPlan::kAnyRouteKind));
    EXPECT_EQ(route.GetPoints().front().x, 100);
    EXPECT_FALSE(unit->FindMissionRoute(route, nullptr, nullptr, nullptr, RouteType::kSafest));
}

TEST_F(ScenRealForcePlanChainTest, AnAttackRoleAtTheTopOfTheChainIsFoundWithoutAPlace)
{
    std::vector<ScenMissionPlan*> plans = Chain(3);
    plans[2]->GetObjectiveTask()->SetPlanTaskType(kRoleAttack);
    // Both results start with values that cannot be right, to show that a successful search
    // without a place still resets them.
    FPPoint<std::int32_t> point(1, 1);
    bool waiting = true;
    // The last argument is the one that skips probes: the call further down passes false for it
    // and gets the probe.
    EXPECT_TRUE(unit->FindMissionLocation(point, waiting, nullptr, nullptr, true, true));
    EXPECT_EQ(point, FPNullPoint);
    EXPECT_FALSE(waiting);
    // A probe further down is found first unless probes are skipped.
    plans[1]->SetMissionTask(Task(TaskType::kProbe, kRoleUnspecified, {400, 500}));
    EXPECT_TRUE(unit->FindMissionLocation(point, waiting, nullptr, nullptr, true, false));
    EXPECT_EQ(point, FPPoint<std::int32_t>(400, 500));
}

TEST_F(ScenRealForcePlanChainTest, TheExitIsTheSidesOwnExitNearestTheOneOnTheChain)
{
    std::vector<ScenMissionPlan*> plans = Chain(2);
    // This exit only says roughly where to leave. The point handed back is that of a side task, so
    // without any side exits the search fails.
    plans[1]->SetObjectiveTask(Task(TaskType::kExit, kRoleUnspecified, {9000, 1000}));
    FPPoint<std::int32_t> point;
    std::int32_t radius = 0;
    EXPECT_FALSE(unit->FindExitPoint(point, radius, nullptr, nullptr)) << "the side has no exit of its own";
    ScenTask* near = Task(TaskType::kExit, kRoleUnspecified, {9500, 1200});
    near->SetFrontage(400);
    near->SetDepth(200);
    // Lies 8000 from the chain's exit, while the other is 500 across and 200 up, about 539 away.
    // The far one is added first, so simply taking the first exit would fail the test.
    world.side->AddSideTask(Task(TaskType::kExit, kRoleUnspecified, {1000, 1000}));
    world.side->AddSideTask(near);
    ASSERT_TRUE(unit->FindExitPoint(point, radius, nullptr, nullptr));
    EXPECT_EQ(point, FPPoint<std::int32_t>(9500, 1200));
    // Fits a quarter of frontage plus depth: (400 + 200) / 4 = 150.
    EXPECT_EQ(radius, 150);
}

TEST_F(ScenRealForcePlanChainTest, ABaseHoldingItsHeadquartersOwnObjectiveIsFoundWhenAskedFor)
{
    ScenRealForce* hq = world.Unit(kEstabSizeBattalion);
    ScenRealForce* base = world.Unit(kEstabSizeCompany, kEstabRoleBase);
    hq->AddSubordinate(unit);
    hq->AddSubordinate(base);
    EXPECT_EQ(hq->FindSubordinateBase(false), base);
    // Passing true asks for more than the role: the base must also be holding its own objective,
    // and it has no task yet.
    EXPECT_EQ(hq->FindSubordinateBase(true), nullptr);

    auto* opPlan = world.Add<ScenOpPlan>();
    // The base is made the headquarters of the operation plan, and later the assigner of the
    // objective as well. With only the first of these the objective is not yet its own.
    opPlan->SetHQ(base);
    ScenMissionPlan* plan = Plan(Task(TaskType::kHold), Task(TaskType::kHold));
    plan->SetOpPlan(opPlan);
    // The base's own task is a Defend while its plan's tasks are Holds, so the Hold answer below
    // must come from the plan and not from this task.
    ScenTask* own = Task(TaskType::kDefend);
    own->SetMissionPlan(plan);
    base->SetTask(own);
    EXPECT_FALSE(base->IsHoldingOwnObjective()) << "an objective someone else assigned";
    plan->GetObjectiveTask()->SetAssigner(base);
    EXPECT_TRUE(base->IsHoldingOwnObjective());
    EXPECT_TRUE(base->IsOnMissionOfType(TaskType::kHold));
    EXPECT_EQ(hq->FindSubordinateBase(true), base);
}
} // namespace
