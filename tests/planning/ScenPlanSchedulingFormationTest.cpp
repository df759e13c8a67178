// Starting a task: the formation a headquarters lays out over its
// subordinates, the orders each of them gets, and the formation a unit
// chooses for itself.

#include "forcegroups/FormationTestWorld.h"
#include "planning/PlanningSideWorld.h"

#include "forcegroups/ScenForceFormation.h"
#include "forcegroups/ScenForceGroupValues.h"
#include "forcegroups/ScenFormationSubGroup.h"
#include "forces/ScenForceTypes.h"
#include "forces/ScenRealForce.h"
#include "planning/ScenMissionPlan.h"
#include "planning/ScenOpPlan.h"
#include "planning/ScenPlanScheduling.h"
#include "planning/ScenReceiveOrdersEvent.h"
#include "pod/CPtr.h"
#include "tasks/ScenTask.h"
#include "tasks/TaskEnumerations.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace
{
using Point = FPPoint<std::int32_t>;
using OrderEvents = ScenPlanScheduling::OrderEvents;

// The first brigade (its battalion and tank company below it) on open
// ground, with a day's battle ahead.
class ScenPlanSchedulingFormationTest : public ::testing::Test
{
protected:
    // Each test gets the same small world: open map, known formation effects, a running battle and
    // every unit in a fixed place. The tests measure distances from these places, so moving a unit
    // here can turn an "elsewhere" case into an "on the spot" one.
    ScenPlanSchedulingFormationTest()
    {
        world.UseMap();
        // The bound is inclusive, so Road Column, All Round Defense and the types between them
        // share the same two effects. A formation chosen in a test is therefore not explained by a
        // difference in these numbers.
        for (std::int32_t type = kScenFormationRoadColumn; type <= kScenFormationAllRoundDefense; ++type)
            world.SetEffects(type, CPodFloat(1), CPodFloat(2));
        // The battle opens at the present moment and runs 1440 minutes, so the 600-minute tasks
        // below end well inside it.
        world.scenario->SetStartTime(Now());
        world.scenario->SetEndTime(Now() + FPDuration::FromMinutes(24 * 60));
        world.division->SetLocation(Point(5000, 3000));
        // The brigade stands at y 5600 with its infantry and tanks about 100 behind it in y, while
        // most task locations lie at y 4000 or less, 1600 or more away.
        world.brigade1->SetLocation(Point(5200, 5600));
        world.brigade2->SetLocation(Point(4800, 5600));
        world.infantry->SetLocation(Point(5200, 5700));
        world.tanks->SetLocation(Point(5300, 5700));
        world.battery->SetLocation(Point(4800, 5800));
    }

    // Read from the scenario at each call, so the times put on tasks follow the scenario's own
    // clock and not a stored copy.
    FPDateTime Now() const { return world.scenario->GetCurrentTime(); }

    // A task of the brigade with its two subordinates, from now on.
    ScenTask* BrigadeTask(std::int32_t type, std::int32_t formationType, const Point& at)
    {
        // The last argument is what brings the subordinates into the task's group; the test of a
        // unit acting alone passes false and so cannot use this helper.
        ScenTask* task = world.NewTask(world.brigade1, type, formationType, true);
        // The brigade is left without a current task, so a test that later finds this task on the
        // brigade knows that PlanFormation put it there.
        world.brigade1->SetTask(nullptr);
        task->SetLocation(at);
        // Start, H-hour and start-at time all coincide, which leaves no waiting time between them
        // to influence the planning.
        task->SetStart(Now());
        task->SetHHour(Now());
        task->SetStartAtTime(Now());
        task->SetEnd(Now() + FPDuration::FromMinutes(600));
        // The status begins as future so that the change to current can be seen as a result of
        // starting the task.
        task->SetStatus(TaskStatus::kFuture);
        return task;
    }

    // The orders posted for the unit among the events; null when none.
    static ScenReceiveOrdersEvent* OrdersFor(const OrderEvents& events, const ScenRealForce* unit)
    {
        // The planner's own search is used, so the tests find a unit's orders just as the planner
        // does when it looks for an event to add to.
        return ScenPlanScheduling::FindPendingOrdersFor(unit, events);
    }

    // Gathers the tasks an orders event refers to as a set, so the order of the entries and
    // repeated entries do not matter. The version stored beside each task is left out of the
    // comparison.
    static std::set<const ScenTask*> BossTasksOf(const ScenReceiveOrdersEvent& orders)
    {
        std::set<const ScenTask*> tasks;
        for (const BossTaskVersion& version : orders.GetBossTaskVersions())
            tasks.insert(version.bossTask.Get());
        return tasks;
    }

    // Most tests start tasks through the brigade's planner; the ones about other units fetch those
    // units' planners themselves.
    ScenPlanScheduling& Brigade() { return world.brigade1->GetPlanScheduling(); }

    FormationTestWorld world;
};

// The expected receivers are read from the layout itself, so the test holds however the formation
// divides the brigade, provided that each head gets one event and no one else does.
TEST_F(ScenPlanSchedulingFormationTest, EachSubordinateOfTheLayoutGetsTheTaskInOrdersFromItsHeadquarters)
{
    ScenTask* task = BrigadeTask(TaskType::kDefend, kScenFormationLine, Point(5200, 4000));
    OrderEvents events;
    // The event list belongs to the caller and is filled by the call. The first number after it is
    // 0 here; the retiming test passes 1 in that place.
    Brigade().PlanFormation(*task, events, 0, 0);

    EXPECT_EQ(task->GetStatus(), TaskStatus::kCurrent);
    EXPECT_EQ(world.brigade1->GetTask(), task);
    ScenForceFormation* formation = task->GetForceFormation();
    ASSERT_NE(formation, nullptr);
    EXPECT_EQ(formation->GetTask(), task);
    EXPECT_EQ(formation->GetType(), kScenFormationLine);
    EXPECT_GE(task->GetPlannerValue(), 6) << "a fresh layout is a change the subordinates must plan for";
    // A set counts a head once even if it leads several sub-groups, which is what makes its size
    // comparable with the number of events. The brigade's own sub-group is skipped because a
    // headquarters sends itself no orders.
    std::set<const ScenRealForce*> heads;
    for (const CPodIDPtr<ScenFormationSubGroup>& entry : formation->GetSubGroupIterator())
        if (entry.Get() != nullptr && entry.Get()->GetHead() != world.brigade1)
            heads.insert(entry.Get()->GetHead());
    // Without this guard an empty layout would pass: zero events would equal zero heads and the
    // loop below would check nothing.
    ASSERT_FALSE(heads.empty());
    EXPECT_EQ(events.size(), heads.size()) << "one event per sub-group head";
    for (const ScenRealForce* head : heads) {
        const ScenReceiveOrdersEvent* orders = OrdersFor(events, head);
        ASSERT_NE(orders, nullptr) << head->GetName();
        EXPECT_EQ(orders->GetSender(), world.brigade1);
        EXPECT_EQ(orders->GetMode(), ScenReceiveOrdersEvent::kSourceSuperiorHQ);
        // Comparing whole sets also rules out a stray second task in the orders.
        EXPECT_EQ(BossTasksOf(*orders), std::set<const ScenTask*>{task});
        EXPECT_FALSE(orders->IsRetimeOnly());
    }
}

// Two starts that share one event list stand for one replan. The planner looks in that list for
// orders already pending for a unit and extends them, so the number of events must not grow with
// the second start.
TEST_F(ScenPlanSchedulingFormationTest, ASubordinateGivenSeveralTasksInOneReplanGetsOneEventListingThemAll)
{
    // Both tasks have the same type, formation and forces and differ in place by 500, so the same
    // subordinates are addressed twice.
    ScenTask* first = BrigadeTask(TaskType::kDefend, kScenFormationLine, Point(5200, 4000));
    ScenTask* second = BrigadeTask(TaskType::kDefend, kScenFormationLine, Point(5200, 3500));
    OrderEvents events;
    Brigade().PlanFormation(*first, events, 0, 0);
    // Taken between the two calls, this count is what the second start must leave unchanged.
    const std::size_t afterFirst = events.size();
    Brigade().PlanFormation(*second, events, 0, 0);

    EXPECT_EQ(events.size(), afterFirst) << "the second start adds to the orders the first posted";
    for (const ScenRealForce* unit : {world.infantry, world.tanks}) {
        const ScenReceiveOrdersEvent* orders = OrdersFor(events, unit);
        ASSERT_NE(orders, nullptr) << unit->GetName();
        // Both tasks must be present: finding just the second would mean that the earlier orders
        // had been overwritten.
        EXPECT_EQ(BossTasksOf(*orders), (std::set<const ScenTask*>{first, second})) << unit->GetName();
    }

    // Starts that share no list post orders of their own.
    OrderEvents apart;
    // The first task is started again, this time into a fresh list. Comparing pointers shows that
    // the infantry's event there is a separate object, so merging depends on the list and not on
    // the task or the unit.
    Brigade().PlanFormation(*first, apart, 0, 0);
    ASSERT_NE(OrdersFor(apart, world.infantry), nullptr);
    EXPECT_NE(OrdersFor(apart, world.infantry), OrdersFor(events, world.infantry));
}

// Retiming is a request and not a promise: the orders stay retime-only just when the subordinates'
// places are unchanged. A first layout or one made anew for execution turns them into full orders.
TEST_F(ScenPlanSchedulingFormationTest, RetimeOnlyOrdersBecomeFullOrdersWhenTheFormationIsLaidOutAnew)
{
    struct Case
    {
        const char* name;
        // True runs PlanFormation once beforehand, so that the tested call finds a formation
        // already in place.
        bool laidOutBefore;
        // Set on the task just before the tested call; it asks for the existing formation to be
        // laid out again.
        bool executionFlag;
        bool retimeOnlyAfter;
    };
    const Case cases[] = {
        {"no formation yet: laid out", false, false, false},
        {"formation kept as it is", true, false, true},
        {"formation laid out again to be carried out", true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScenTask* task = BrigadeTask(TaskType::kDefend, kScenFormationLine, Point(5200, 4000));
        if (c.laidOutBefore) {
            // The first layout's events go into a list of their own. In a shared list the tested
            // call would find those full orders pending and add to them, and the retime-only
            // result could not be seen.
            OrderEvents earlier;
            Brigade().PlanFormation(*task, earlier, 0, 0);
            ASSERT_NE(task->GetForceFormation(), nullptr);
        }
        // This has to follow the earlier layout, since PlanFormation leaves the flag cleared, as
        // the last check of the loop shows; set sooner, it could be used up before the call under
        // test.
        task->SetExecutionFlag(c.executionFlag);
        OrderEvents events;
        // The 1 asks for a retiming. In the first case there is no formation to keep, so the
        // result is still full orders; in the second it is honoured; in the third the execution
        // flag overrides it.
        Brigade().PlanFormation(*task, events, 1, 0);
        const ScenReceiveOrdersEvent* orders = OrdersFor(events, world.infantry);
        ASSERT_NE(orders, nullptr);
        EXPECT_EQ(orders->IsRetimeOnly(), c.retimeOnlyAfter);
        // Both sides are truth values: full orders must commit the current revision and
        // retime-only orders must not. For the second case this reads false == false.
        EXPECT_EQ(task->GetCommittedRevision() == task->GetRevision(), !c.retimeOnlyAfter)
            << "only a retiming leaves the revision provisional";
        // The flag works once. Left standing, it would cause another layout at the next start.
        EXPECT_FALSE(task->GetExecutionFlag());
    }
}

// Move and Assault are the task types tried, each first with the brigade already on its
// destination and then with 2600 to go.
TEST_F(ScenPlanSchedulingFormationTest, AUnitOnItsMoveOrAssaultDestinationSearchesNoRoute)
{
    for (const std::int32_t type : {TaskType::kMove, TaskType::kAssault}) {
        SCOPED_TRACE(type);
        // The destination is copied from the brigade's own position, so the distance is exactly
        // zero.
        ScenTask* there = BrigadeTask(type, kScenFormationLine, world.brigade1->GetLocation());
        OrderEvents events;
        // Having no route must not be taken for a failure to find one: the start still reports
        // that the task was not abandoned.
        EXPECT_EQ(Brigade().PlanFormation(*there, events, 0, 0), AbandonReason::kNotAbandoned);
        EXPECT_FALSE(there->HasRoute());
        EXPECT_NE(there->GetForceFormation(), nullptr) << "the formation is laid out all the same";
        EXPECT_NE(OrdersFor(events, world.infantry), nullptr);

        // A unit elsewhere gets its route before its subordinates' orders.
        ScenTask* away = BrigadeTask(type, kScenFormationLine, Point(5200, 3000));
        // A second list keeps the orders of the two starts apart, although both concern the same
        // subordinates.
        OrderEvents moving;
        EXPECT_EQ(Brigade().PlanFormation(*away, moving, 0, 0), AbandonReason::kNotAbandoned);
        // From y 5600 to y 3000 there is ground to cover, so here a route has to exist; this shows
        // that its absence above comes from standing on the destination.
        EXPECT_TRUE(away->HasRoute());
    }
}

// A task whose group holds no subordinates has nobody to arrange, so a formation left from earlier
// is removed and not merely ignored.
TEST_F(ScenPlanSchedulingFormationTest, AUnitActingAloneLaysOutNoFormationAndPassesNoOrders)
{
    // False as the last argument keeps the battalion and the tank company out of the task,
    // although they still belong to the brigade.
    ScenTask* task = world.NewTask(world.brigade1, TaskType::kDefend, kScenFormationLine, false);
    task->SetLocation(Point(5200, 4000));
    task->SetEnd(Now() + FPDuration::FromMinutes(600));
    ScenForceFormation* stale = world.NewFormation(task, kScenFormationLine);
    // The id is noted while the formation exists. After the call the pointer may refer to a
    // deleted object, so the database is asked by class and id instead.
    const std::int32_t staleId = stale->GetObjectID();
    OrderEvents events;
    Brigade().PlanFormation(*task, events, 0, 0);
    EXPECT_EQ(task->GetForceFormation(), nullptr);
    EXPECT_EQ(world.scenarioDatabase->GetObject(ScenForceFormation::GetStaticClassID(), staleId), nullptr)
        << "the formation it had is deleted";
    EXPECT_TRUE(events.empty());
}

// With the formation type None there are no sub-group heads to address, and the orders follow the
// chain of command instead. The division's two brigades are the receivers, and the infantry below
// the first brigade must be left for that brigade to instruct.
TEST_F(ScenPlanSchedulingFormationTest, WithoutAFormationEachDirectSubordinateGetsTheTask)
{
    ScenTask* task = world.NewTask(world.division, TaskType::kDefend, kScenFormationNone, true);
    task->SetLocation(Point(5000, 4000));
    task->SetEnd(Now() + FPDuration::FromMinutes(600));
    OrderEvents events;
    world.division->GetPlanScheduling().PlanFormation(*task, events, 0, 0);
    EXPECT_EQ(task->GetForceFormation(), nullptr);
    // An exact count, so that a third event to some unit not named below would be noticed.
    ASSERT_EQ(events.size(), 2U);
    for (const ScenRealForce* child : {world.brigade1, world.brigade2}) {
        const ScenReceiveOrdersEvent* orders = OrdersFor(events, child);
        ASSERT_NE(orders, nullptr) << child->GetName();
        EXPECT_EQ(BossTasksOf(*orders), std::set<const ScenTask*>{task});
    }
    EXPECT_EQ(OrdersFor(events, world.infantry), nullptr) << "orders go one level down";
}

// The sizes a formation laid out again takes from its mission task: the
// task's share of the mission's men, except that a column is 20 m wide.
TEST_F(ScenPlanSchedulingFormationTest, AFormationLaidOutAgainTakesItsShareOfTheMissionsSize)
{
    struct Case
    {
        const char* name;
        std::int32_t formationType;
        std::int32_t frontage;
        std::int32_t depth;
    };
    const Case cases[] = {
        {"Line: the mission's size, all its men being the task's", kScenFormationLine, 1200, 600},
        {"Road Column: always 20 m wide", kScenFormationRoadColumn, 20, 600},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Task and mission task are both made for the brigade with its subordinates, so their men
        // are equal and the share is the whole. A Line therefore takes 1200 x 1 by 600 x 1, while
        // the Road Column replaces the 1200 with 20 and keeps the depth of 600.
        ScenTask* task = BrigadeTask(TaskType::kDefend, c.formationType, Point(5200, 4000));
        ScenTask* mission = BrigadeTask(TaskType::kDefend, c.formationType, Point(5200, 4000));
        mission->SetFrontage(1200);
        mission->SetDepth(600);
        ScenMissionPlan* plan = world.Add<ScenMissionPlan>();
        plan->SetMissionTask(mission);
        // The planner reaches the mission's sizes through this link: from the task to its plan,
        // and from the plan to the mission task.
        task->SetMissionPlan(plan);
        // A formation already attached, together with the execution flag, makes this a second
        // layout and not a first one.
        world.NewFormation(task, c.formationType);
        task->SetExecutionFlag(true);
        OrderEvents events;
        Brigade().PlanFormation(*task, events, 0, 0);
        EXPECT_EQ(task->GetFrontage(), c.frontage);
        EXPECT_EQ(task->GetDepth(), c.depth);
        EXPECT_GT(task->GetForceFormation()->GetSubGroupCount(), 0) << "laid out again";
    }
}

// The share is a part of the mission's men, and a mission with none offers nothing to divide by.
// The task must then keep the size the layout measured, without a division by zero and without
// taking over the mission's 1200 by 600.
TEST_F(ScenPlanSchedulingFormationTest, AMissionWithoutMenGivesTheTaskNoShareToResizeBy)
{
    ScenRealForce* empty = world.NewUnit(world.hqEstab, "Empty HQ", 1);
    empty->SetPersonnel(0);
    // The mission task belongs to the empty headquarters alone, so no subordinate brings men into
    // its group.
    ScenTask* mission = world.NewTask(empty, TaskType::kDefend, kScenFormationLine, false);
    mission->SetFrontage(1200);
    mission->SetDepth(600);
    ScenTask* task = BrigadeTask(TaskType::kDefend, kScenFormationLine, Point(5200, 4000));
    ScenMissionPlan* plan = world.Add<ScenMissionPlan>();
    plan->SetMissionTask(mission);
    task->SetMissionPlan(plan);
    world.NewFormation(task, kScenFormationLine);
    task->SetExecutionFlag(true);
    // Confirms the premise: if the group counted any men, the ordinary share would apply and the
    // test would prove nothing about the empty case.
    ASSERT_EQ(mission->GetForceGroupValues(true)->personnel, 0);

    OrderEvents events;
    Brigade().PlanFormation(*task, events, 0, 0);
    const ScenForceFormation* formation = task->GetForceFormation();
    ASSERT_NE(formation, nullptr);
    // The layout measured its own size instead.
    EXPECT_EQ(task->GetFrontage(), formation->GetFrontage());
    EXPECT_EQ(task->GetDepth(), formation->GetDepth());
    // The measured frontage has to lie strictly between 0, which a share of nothing would give,
    // and 1200, the mission's own frontage.
    EXPECT_GT(task->GetFrontage(), 0);
    EXPECT_LT(task->GetFrontage(), 1200);
}

// The unit's own formation for its current task, as a unit chooses it when
// it starts the task or comes near its place.
TEST_F(ScenPlanSchedulingFormationTest, TheUnitChoosesItsOwnFormationForItsTask)
{
    // The choice depends on who the unit is, what its task is, which formation was asked for,
    // which it has now and whether it stands at the task's place; each case varies these.
    struct Case
    {
        const char* name;
        // True tests the brigade, false the infantry.
        bool headquarters;
        std::int32_t taskType;
        std::int32_t asked;
        std::int32_t present;
        // True puts the task on the unit's own position, false puts it far up the map at y 1000.
        bool atTask;
        std::int32_t expected; // -1: anything but Road Column
    };
    const Case cases[] = {
        {"a company asked for Successive Lines takes Line", false, TaskType::kDefend,
         kScenFormationSuccessiveLines, kScenFormationRoadColumn, true, kScenFormationLine},
        {"a headquarters takes Successive Lines", true, TaskType::kDefend, kScenFormationSuccessiveLines,
         kScenFormationRoadColumn, true, kScenFormationSuccessiveLines},
        {"Road Column asked at the task's place is not kept", false, TaskType::kMove, kScenFormationRoadColumn,
         kScenFormationRoadColumn, true, -1},
        {"Road Column asked far from the task's place is taken", false, TaskType::kMove, kScenFormationRoadColumn,
         kScenFormationArrowhead, false, kScenFormationRoadColumn},
        {"a unit on its way to hold a place keeps its formation", false, TaskType::kDefend, kScenFormationLine,
         kScenFormationVee, false, kScenFormationVee},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScenRealForce* unit = c.headquarters ? world.brigade1 : world.infantry;
        // The infantry stands at y 5700, so the distant place is 4700 away along y, far beyond the
        // unit's depth of 200 set below.
        const Point at = c.atTask ? unit->GetLocation() : Point(unit->GetLocation().x, 1000);
        ScenTask* task = world.NewTask(unit, c.taskType, c.asked, false);
        task->SetLocation(at);
        unit->SetDepth(200);
        // Set afresh in each case, because the infantry is used several times and would otherwise
        // carry over the formation chosen in the case before.
        unit->SetFormation(c.present);
        // No task is passed in: the choice is made from the unit's current task, which is the one
        // just created for it.
        unit->GetPlanScheduling().ChooseUnitFormation();
        // A negative expectation leaves the chosen type open and rules out Road Column alone.
        if (c.expected < 0) {
            EXPECT_NE(unit->GetFormation(), kScenFormationRoadColumn);
        } else {
            EXPECT_EQ(unit->GetFormation(), c.expected);
        }
    }
}

// The price is for the change itself, so a unit already in the right formation pays nothing. A
// Reorg is exempt: the formation does change from Vee to Line, but the cohesion stays at 2048.
TEST_F(ScenPlanSchedulingFormationTest, AChangeOfFormationCostsATenthOfTheUnitsCohesion)
{
    struct Case
    {
        const char* name;
        std::int32_t taskType;
        std::int32_t asked;
        std::int32_t present;
        std::int32_t cohesionRaw;
    };
    // 0.5 is 2048 raw; 0.9 is 3686 raw, so a change leaves 2048 x 3686 / 4096.
    const Case cases[] = {
        {"a change", TaskType::kDefend, kScenFormationLine, kScenFormationVee, 1843},
        {"no change", TaskType::kDefend, kScenFormationLine, kScenFormationLine, 2048},
        {"for a Reorg", TaskType::kReorg, kScenFormationLine, kScenFormationVee, 2048},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScenTask* task = world.NewTask(world.infantry, c.taskType, c.asked, false);
        // The task lies where the unit stands, since a unit still on its way to a Defend would
        // keep its formation and there would be no change to pay for.
        task->SetLocation(world.infantry->GetLocation());
        world.infantry->SetFormation(c.present);
        // Restored for each case; otherwise the second would begin with the 1843 that the first
        // leaves behind.
        world.infantry->SetCohesion(CPodFloat::FromRaw(2048));
        world.infantry->GetPlanScheduling().ChooseUnitFormation();
        EXPECT_EQ(world.infantry->GetFormation(), c.asked);
        EXPECT_EQ(world.infantry->GetCohesion().GetRaw(), c.cohesionRaw);
    }
}

// The task's timing factor carries a cohesion cost that is charged when the task starts. Resetting
// the factor to 1 is what prevents a restart of the same task from charging it again.
TEST_F(ScenPlanSchedulingFormationTest, TheDeploymentTheTaskAllowedForCostsCohesionOnce)
{
    ScenTask* task = world.NewTask(world.infantry, TaskType::kDefend, kScenFormationLine, false);
    task->SetLocation(world.infantry->GetLocation());
    task->SetEnd(Now() + FPDuration::FromMinutes(600));
    // The unit is already in the formation asked for, so the tenth lost by a change of formation
    // does not mix with the cost tested here.
    world.infantry->SetFormation(kScenFormationLine);
    world.infantry->SetCohesion(CPodFloat(1));
    // 3072 raw is 0.75, as 4096 raw is 1. Full cohesion times this factor leaves 3072.
    task->SetTimingFactor(CPodFloat::FromRaw(3072));
    // This form takes no event list, which suits a unit that has no subordinates to instruct.
    world.infantry->GetPlanScheduling().PlanFormation(*task, 0);
    EXPECT_EQ(world.infantry->GetCohesion().GetRaw(), 3072);
    EXPECT_EQ(task->GetTimingFactor(), CPodFloat(1));
    // With the factor now 1 the product stays 3072. Had the factor remained at 0.75, the second
    // start would have left 2304.
    world.infantry->GetPlanScheduling().PlanFormation(*task, 0);
    EXPECT_EQ(world.infantry->GetCohesion().GetRaw(), 3072) << "paid once";
}
} // namespace

namespace
{
// The headquarters that orders a unit once it starts a task: the side's top
// headquarters orders no one above it; the one that gave the mission; the top
// headquarters for a unit under its player's orders; else the one that gave
// the mission given up that is next due.
class ScenPlanSchedulingSuperiorTest : public PlanningSideWorld
{
protected:
    // Builds the chain top, battalion headquarters, company. The top one is known by being the
    // root of the side's on-map group, and the company gets an operation plan so that given-up
    // missions can be filed there.
    ScenPlanSchedulingSuperiorTest()
    {
        auto* onMap = Add<ScenForceGroup>();
        onMap->SetRootForce(top);
        own->SetOnMapForceGroup(onMap);
        hq->SetSuperior(top);
        company->SetSuperior(hq);
        auto* opPlan = Add<ScenOpPlan>();
        opPlan->SetHQ(company);
        company->SetOpPlan(opPlan);
    }

    // A Hold of the unit where it stands, in a mission plan of its own
    // whose mission task the assigner gave.
    ScenTask* HoldOf(ScenRealForce* unit, ScenRealForce* assigner)
    {
        // The Hold is placed on the unit itself, so starting it involves no journey.
        ScenTask* task = Task(unit, TaskType::kHold, unit->GetLocation());
        task->SetStatus(TaskStatus::kFuture);
        auto* plan = Add<ScenMissionPlan>();
        ScenTask* mission = Task(unit, TaskType::kHold, unit->GetLocation());
        // The assigner is recorded on the mission task and not on the unit's own task, so the
        // planner has to go through the mission plan to find out who gave the mission.
        mission->SetAssigner(assigner);
        plan->SetMissionTask(mission);
        task->SetMissionPlan(plan);
        return task;
    }

    // A plan of the company's given up, whose objective the assigner gave,
    // starting in the minutes given.
    void GivenUp(ScenRealForce* assigner, std::int32_t startsIn)
    {
        auto* plan = Add<ScenMissionPlan>();
        ScenTask* objective = Task(company, TaskType::kDefend, company->GetLocation(), startsIn);
        // For a plan that was given up, the assigner is put on the objective; such a plan gets no
        // mission task here.
        objective->SetAssigner(assigner);
        plan->SetObjectiveTask(objective);
        plan->SetStatus(ScenMissionPlan::kStatusAbandoned);
        // Relies on the operation plan that the constructor gave the company; there is no other
        // place from which the planner could learn of the plan.
        company->GetOpPlan()->AddMissionPlan(plan);
    }

    // These initialisers run after the base class is built and before this class's constructor
    // body, so the side exists when the units are added and the units exist when the body links
    // them.
    ScenRealForce* top = AddUnit(own, Centre(2, 2));
    ScenRealForce* company = AddUnit(own, Centre(4, 5));
    ScenRealForce* other = AddUnit(own, Centre(6, 5));
};

TEST_F(ScenPlanSchedulingSuperiorTest, StartingATaskSettlesWhichHeadquartersOrdersTheUnit)
{
    struct Case
    {
        const char* name;
        bool playerOrders;
        bool missionFromOther;
        std::int32_t givenUpByOtherIn; // minutes; -1 none
        char expected; // 'o' the other headquarters, 't' the top one, 'h' the battalion's
    };
    // The cases show the ranking. In the first the player's flag is set as well, yet the mission's
    // assigner wins; in the second that assigner is the company itself, so the flag decides; in
    // the last neither applies and the given-up mission names the superior.
    const Case cases[] = {
        {"the mission's assigner", true, true, -1, 'o'},
        {"a player's unit: the top headquarters", true, false, -1, 't'},
        {"nothing to go by: unchanged", false, false, -1, 'h'},
        // Last: the plan given up stays in the company's operation plan.
        {"the assigner of the mission given up that is due next", false, false, 30,
         'o'},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // An earlier case may have replaced the superior, so it is put back to the battalion's
        // headquarters; the 'h' result means that the start left this value alone.
        company->SetSuperior(hq);
        company->SetPlayerOrdersFlag(c.playerOrders);
        if (c.givenUpByOtherIn >= 0)
            GivenUp(other, c.givenUpByOtherIn);
        // Naming the company as its own assigner stands for a mission that no other headquarters
        // gave.
        ScenTask* task = HoldOf(company, c.missionFromOther ? other : company);
        company->GetPlanScheduling().PlanFormation(*task, 0);
        EXPECT_EQ(company->GetSuperior(), c.expected == 'o' ? other : c.expected == 't' ? top : hq);
    }

    // The mission names another headquarters as its assigner, which was enough to win in the first
    // case, so a null superior shows that being the top headquarters outranks it.
    ScenTask* topTask = HoldOf(top, other);
    top->GetPlanScheduling().PlanFormation(*topTask, 0);
    EXPECT_EQ(top->GetSuperior(), nullptr) << "the top headquarters answers to no one";
}
} // namespace
