// Making missions: a mission for an order received, the standing mission of
// a headquarters with nothing else to do, a mission handed to the
// subordinate that carries it out, and the mission task made from the
// objective.

#include "MissionPlanTestWorld.h"

#include "forcegroups/ScenForceFormation.h"
#include "forcegroups/ScenFormationSubGroup.h"
#include "forces/ScenForceTypes.h"
#include "plandoctrine/PlanDoctrine.h"
#include "planning/MissionDoctrineLookup.h"
#include "planning/ScenPlanScheduling.h"
#include "pod/CPtr.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
using Point = FPPoint<std::int32_t>;

// A doctrine that answers as told and counts what it was shown.
class AnsweringDoctrine final : public PlanDoctrine
{
public:
    // Stands in for real planning: it makes no change to the plan, ignores the three numbers and
    // just notes the mission task it was handed, so the tests can count the attempts and see where
    // each was meant to go.
    std::int32_t PlanMission(ScenMissionPlan& plan, std::int32_t, std::int32_t, std::int32_t) override
    {
        shown.emplace_back(plan.GetMissionTask());
        return answer;
    }
    // Zero accepts the plan; a test sets another value to have each attempt refused.
    std::int32_t answer = 0;
    // Kept in the order of the calls, so entry 0 is the first attempt and entry 1 the retry.
    std::vector<CPtr<ScenTask>> shown;
};

// The lookup installed by the fixture is a lambda without captures, so it cannot reach the
// fixture's own doctrine and finds it through this pointer.
AnsweringDoctrine* g_missionsDoctrine = nullptr;

class ScenPlanSchedulingMissionsTest : public ::testing::Test
{
protected:
    // Sets up a headquarters that is on the map and commands its own group, in a game already an
    // hour old, with the answering doctrine returned whatever the task.
    ScenPlanSchedulingMissionsTest()
    {
        // With the start in the past the game counts as begun; the test of times before the start
        // moves it and then sets it back to this value.
        w.world.scenario->SetStartTime(w.In(-60));
        g_missionsDoctrine = &doctrine;
        SetMissionDoctrineLookup([](const ScenTask&) -> PlanDoctrine* { return g_missionsDoctrine; });
        hq = w.Unit({1000, 1000});
        hq->SetStatus(kScenForceOnMap);
        auto* command = w.world.Add<ScenForceGroup>();
        command->SetRootForce(hq);
        hq->GetOpPlan()->SetForceGroup(command);
    }
    // The doctrine is a member and dies with the fixture, so the lookup and the pointer are
    // cleared first; a later test would otherwise be led to a destroyed object.
    ~ScenPlanSchedulingMissionsTest() override
    {
        SetMissionDoctrineLookup(nullptr);
        g_missionsDoctrine = nullptr;
    }

    ScenPlanScheduling& Planner() { return hq->GetPlanScheduling(); }

    MissionPlanTestWorld w;
    AnsweringDoctrine doctrine;
    ScenRealForce* hq = nullptr;
};

// ----- Missions for orders -----

TEST_F(ScenPlanSchedulingMissionsTest, AnOrderDueWithinAMinuteIsACurrentMissionALaterOneAFutureOne)
{
    // The limit lies between one and two minutes: starts at 0 and 1 give a current mission, a
    // start at 2 a future one.
    struct Case
    {
        std::int32_t startIn;
        std::int32_t status;
    };
    for (const Case c : {Case{0, ScenMissionPlan::kStatusCurrent}, Case{1, ScenMissionPlan::kStatusCurrent},
                         Case{2, ScenMissionPlan::kStatusFuture}}) {
        SCOPED_TRACE(c.startIn);
        ScenTask* order = w.Task(hq, TaskType::kDefend, TaskStatus::kFuture, c.startIn);
        order->SetTaskClass(TaskClass::kPlayerTask);
        // Gives the order a pending change, so that the zero checked at the end must come from
        // making the mission.
        order->SetPlannerValue(10);
        ScenMissionPlan* plan = Planner().CreateMissionForTask(order);
        ASSERT_NE(plan, nullptr);
        EXPECT_EQ(plan->GetStatus(), c.status);
        EXPECT_EQ(plan->GetBossTask(), order);
        EXPECT_TRUE(hq->GetOpPlan()->ContainsMissionPlan(plan));
        ASSERT_NE(plan->GetObjectiveTask(), nullptr);
        EXPECT_EQ(plan->GetObjectiveTask()->GetType(), TaskType::kDefend);
        EXPECT_EQ(plan->GetPlanSubject(), hq);
        // The plan notes which revision of the order it was timed from, so it agrees with the
        // order when newly made.
        EXPECT_EQ(plan->GetTimingRevision(), order->GetRevision());
        // A player's order taken up has no change pending.
        EXPECT_EQ(order->GetPlannerValue(), 0);
    }
}

// Checks three things in one pass: an order listed twice gives one mission, a plan that answers no
// order is removed, and a repeat of the same list does nothing.
TEST_F(ScenPlanSchedulingMissionsTest, NewOrdersBecomeMissionsOnceAndDropThePlansWithoutOrders)
{
    // The null argument leaves this plan without an order behind it, which is what makes it one to
    // be dropped.
    ScenMissionPlan* standing = Planner().PlanStandingMission(1, 1, 0, nullptr, FPZeroDateTime, TaskType::kHold,
                                                              FPNullPoint);
    ASSERT_NE(standing, nullptr);
    ScenTask* order = w.Task(hq, TaskType::kDefend, TaskStatus::kFuture, 30);
    const std::vector<ScenTask*> orders{order, order};
    EXPECT_TRUE(Planner().AddMissionsForNewTasks(orders));
    // A single plan left means both that the standing one is gone and that the repeated order was
    // not taken up twice.
    ASSERT_EQ(hq->GetOpPlan()->GetMissionPlans().size(), 1U);
    EXPECT_EQ(hq->GetOpPlan()->GetMissionPlans()[0].Get()->GetBossTask(), order);
    // The order has its mission by now, so the call reports that nothing was added.
    EXPECT_FALSE(Planner().AddMissionsForNewTasks(orders));
}

// ----- Standing missions -----

TEST_F(ScenPlanSchedulingMissionsTest, AStandingTaskHoldsInSituForAHoldOrAtTheHeadquarters)
{
    // In situ follows from two separate conditions: the task is a Hold, wherever it is, or its
    // place is that of the headquarters. Just the Defend elsewhere meets neither.
    struct Case
    {
        const char* name;
        std::int32_t type;
        // The null point stands for no place given, and the mission then goes to the headquarters
        // at (1000, 1000).
        Point at;
        bool inSitu;
        Point expected;
    };
    const Case cases[] = {
        {"a Hold where it stands", TaskType::kHold, FPNullPoint, true, {1000, 1000}},
        {"a Hold elsewhere", TaskType::kHold, {4000, 4000}, true, {4000, 4000}},
        {"a Defend at the headquarters", TaskType::kDefend, {1000, 1000}, true, {1000, 1000}},
        {"a Defend elsewhere", TaskType::kDefend, {4000, 4000}, false, {4000, 4000}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The zero time means that no end is given.
        ScenMissionPlan* plan = Planner().CreateStandingMission(nullptr, FPZeroDateTime, c.type, c.at, 0);
        ASSERT_NE(plan, nullptr);
        const ScenTask* mission = plan->GetMissionTask();
        const ScenTask* objective = plan->GetObjectiveTask();
        ASSERT_NE(mission, nullptr);
        ASSERT_NE(objective, nullptr);
        EXPECT_EQ(plan->GetStatus(), ScenMissionPlan::kStatusCurrent);
        // Compares two truth values, so the Defend elsewhere is also checked for not being in
        // situ.
        EXPECT_EQ(mission->GetFormationType() == kScenFormationInSitu, c.inSitu);
        EXPECT_EQ(mission->GetLocation(), c.expected);
        EXPECT_EQ(mission->GetTaskClass(), TaskClass::kTempMissionTask);
        EXPECT_EQ(objective->GetTaskClass(), TaskClass::kTempObjectiveTask);
        EXPECT_EQ(objective->GetLocation(), c.expected);
        // The mission begins with the next minute and not the present one.
        EXPECT_EQ(mission->GetStartTime(), w.In(1));
        EXPECT_EQ(plan->GetPlanSubject(), hq);
    }
}

TEST_F(ScenPlanSchedulingMissionsTest, AStandingTaskWithoutEndRunsUntilAMinuteBeforeTheNextFutureMission)
{
    // With no later mission to make way for, the hold lasts until the scenario ends.
    ScenMissionPlan* first = Planner().CreateStandingMission(nullptr, FPZeroDateTime, TaskType::kHold, FPNullPoint, 0);
    EXPECT_EQ(first->GetMissionTask()->GetEndTime(), w.world.scenario->GetEndTime());

    // An order starting in 300 minutes is a future mission, so the next standing task has to stop
    // at 299 and leave the headquarters free when that order begins.
    ScenTask* order = w.Task(hq, TaskType::kDefend, TaskStatus::kFuture, 300);
    ScenMissionPlan* future = Planner().CreateMissionForTask(order);
    ASSERT_EQ(future->GetStatus(), ScenMissionPlan::kStatusFuture);
    ScenMissionPlan* second =
        Planner().CreateStandingMission(nullptr, FPZeroDateTime, TaskType::kHold, FPNullPoint, 0);
    EXPECT_EQ(second->GetMissionTask()->GetEndTime(), w.In(299));
    // A given end stands.
    ScenMissionPlan* given = Planner().CreateStandingMission(nullptr, w.In(90), TaskType::kHold, FPNullPoint, 0);
    // 90 stays 90 although the future mission would have allowed 299: the limit fills in a missing
    // end and does not replace a given one.
    EXPECT_EQ(given->GetMissionTask()->GetEndTime(), w.In(90));
}

// PlanStandingMission goes further than CreateStandingMission: it also has the doctrine check the
// plan and links it to its neighbour in time.
TEST_F(ScenPlanSchedulingMissionsTest, AStandingMissionIsCheckedAndChainedBeforeTheNextFutureMission)
{
    ScenTask* order = w.Task(hq, TaskType::kDefend, TaskStatus::kFuture, 300);
    ScenMissionPlan* future = Planner().CreateMissionForTask(order);
    ScenMissionPlan* standing =
        Planner().PlanStandingMission(1, 1, 0, nullptr, FPZeroDateTime, TaskType::kHold, FPNullPoint);
    ASSERT_NE(standing, nullptr);
    ASSERT_EQ(doctrine.shown.size(), 1U);
    EXPECT_EQ(doctrine.shown[0].Get(), standing->GetMissionTask());
    EXPECT_EQ(standing->GetMissionTask()->GetEndTime(), w.In(299));
    // The links run backwards in time here: the next plan of the later mission is the standing one
    // that precedes it, and the previous plan of the standing one is the later mission.
    EXPECT_EQ(future->GetNextPlan(), standing);
    EXPECT_EQ(standing->GetPrevPlan(), future);
}

// The doctrine refuses both attempts. The first is made at the place asked for, the second at the
// headquarters, and the second plan is returned although it was refused too, so the headquarters
// is not left without a mission.
TEST_F(ScenPlanSchedulingMissionsTest, AFailedStandingMissionIsTriedOnceMoreWhereTheUnitStands)
{
    doctrine.answer = 22;
    ScenMissionPlan* standing =
        Planner().PlanStandingMission(1, 1, 0, nullptr, FPZeroDateTime, TaskType::kDefend, Point(4000, 4000));
    ASSERT_NE(standing, nullptr);
    // Exactly two: a refusal of the retry must not lead to a third attempt.
    ASSERT_EQ(doctrine.shown.size(), 2U);
    EXPECT_EQ(doctrine.shown[0]->GetLocation(), Point(4000, 4000));
    EXPECT_EQ(doctrine.shown[1]->GetLocation(), hq->GetLocation());
    // The objective has moved along with the mission task, so the plan does not aim at the place
    // that was given up.
    EXPECT_EQ(standing->GetObjectiveTask()->GetLocation(), hq->GetLocation());
}

// ----- Delegation -----

TEST_F(ScenPlanSchedulingMissionsTest, ADelegatedTaskStartsBetweenTheNextMinuteAndItsEnd)
{
    // A start in the past is brought forward to the next minute, while a start still to come is
    // kept.
    struct Case
    {
        const char* name;
        std::int32_t startIn;
        std::int32_t minutes;
        FPDateTime expected;
    };
    const Case cases[] = {
        {"begun already: the next minute", -30, 120, w.In(1)},
        {"still to come: its own start", 45, 120, w.In(45)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh subordinate and plan for each case, so the count of one task below is not
        // disturbed by the case before.
        ScenRealForce* sub = w.Unit({2000, 2000});
        ScenMissionPlan* plan = w.Plan(hq, sub, TaskType::kDefend, false);
        ScenTask* objective = plan->GetObjectiveTask();
        objective->SetStart(w.In(c.startIn));
        // The first case ends at -30 + 120 = 90 minutes from now, the second at 45 + 120 = 165.
        objective->SetEnd(w.In(c.startIn + c.minutes));
        Planner().DelegateMission(plan);
        ASSERT_EQ(plan->GetPlanTasks().size(), 1U);
        const ScenTask* task = plan->GetPlanTasks()[0].Get();
        EXPECT_EQ(task->GetForce(), sub);
        EXPECT_EQ(task->GetTaskClass(), TaskClass::kPlanTask);
        EXPECT_EQ(task->GetStartTime(), c.expected);
        // The end does not shift with the start: the late case runs from minute 1 to minute 90 and
        // so has 89 of its 120 minutes left.
        EXPECT_EQ(task->GetEndTime(), objective->GetEndTime());
        EXPECT_EQ(task->GetLocation(), objective->GetLocation());
        EXPECT_EQ(task->GetFormationType(), kScenFormationUnspecified);
        // Delegating also makes a mission task, and it must be an object of its own, since changes
        // to a shared one would alter the objective.
        ASSERT_NE(plan->GetMissionTask(), nullptr);
        EXPECT_NE(plan->GetMissionTask(), objective);
    }
}

// Both the frontage of 3000 and the depth of 2500 exceed the limit, so each has to be cut
// separately. The test asks for at most 1000, not for exactly 1000.
TEST_F(ScenPlanSchedulingMissionsTest, ADelegatedBridgeNeverSpreadsBeyondAKilometre)
{
    ScenRealForce* sub = w.Unit({2000, 2000});
    ScenMissionPlan* plan = w.Plan(hq, sub, TaskType::kConstructBridge, false);
    plan->GetObjectiveTask()->SetFrontage(3000);
    plan->GetObjectiveTask()->SetDepth(2500);
    Planner().DelegateMission(plan);
    ASSERT_EQ(plan->GetPlanTasks().size(), 1U);
    const ScenTask* task = plan->GetPlanTasks()[0].Get();
    EXPECT_LE(task->GetFrontage(), 1000);
    EXPECT_LE(task->GetDepth(), 1000);
}

// ----- The mission task -----

TEST_F(ScenPlanSchedulingMissionsTest, AMissionTaskMadeBeforeTheStartKeepsTheObjectivesStart)
{
    ScenMissionPlan* plan = w.Plan(hq, hq, TaskType::kDefend, false);
    ScenTask* objective = plan->GetObjectiveTask();
    // The objective's times are moved between the calls while the plan stays the same, so the
    // three mission tasks differ just by the objective's start and by whether the game has begun.
    objective->SetStart(w.In(30));
    objective->SetEnd(w.In(600));
    // The game has not begun.
    w.world.scenario->SetStartTime(w.In(10));
    const ScenTask* before = Planner().MakeMissionTask(plan, 0, true);
    EXPECT_EQ(before->GetStartTime(), w.In(30));
    objective->SetStart(w.In(-30));
    const ScenTask* stillBefore = Planner().MakeMissionTask(plan, 0, true);
    // The start is already 30 minutes past, yet it is kept, because the scenario itself starts ten
    // minutes from now.
    EXPECT_EQ(stillBefore->GetStartTime(), w.In(-30));
    // Once it has, a start passed by becomes the next minute.
    w.world.scenario->SetStartTime(w.In(-60));
    const ScenTask* after = Planner().MakeMissionTask(plan, 0, true);
    // The same objective start of -30 now gives minute 1: the game having begun is the sole
    // difference from the call before.
    EXPECT_EQ(after->GetStartTime(), w.In(1));
    EXPECT_EQ(after->GetTaskClass(), TaskClass::kDerivedMissionTask);
    EXPECT_EQ(after->GetStatus(), TaskStatus::kCurrent);
}

// Start time is when the task begins and start-at time is when the unit sets off; the gap between
// them is the lead for preparing orders. A Move has that gap, an Assault does not.
TEST_F(ScenPlanSchedulingMissionsTest, AnAssaultIsTimedWithoutALeadAndAnUnspecifiedRouteAvoids)
{
    // A full orders delay makes sure that there is a lead to see; without it the Move and the
    // Assault could look alike.
    w.world.scenario->SetOrdersDelay(CPodFloat(1));
    ScenMissionPlan* move = w.Plan(hq, hq, TaskType::kMove, false);
    move->GetObjectiveTask()->SetRouteType(RouteType::kUnspecified);
    const ScenTask* moveTask = Planner().MakeMissionTask(move, 2, true);
    ASSERT_GT(moveTask->GetStartAtTime(), moveTask->GetStartTime());
    // An unspecified route type is settled as avoidance, whereas the Covered route named for the
    // assault below is passed on unchanged.
    EXPECT_EQ(moveTask->GetRouteType(), RouteType::kAvoidance);

    ScenMissionPlan* assault = w.Plan(hq, hq, TaskType::kAssault, false);
    assault->GetObjectiveTask()->SetRouteType(RouteType::kCovered);
    const ScenTask* assaultTask = Planner().MakeMissionTask(assault, 2, true);
    EXPECT_EQ(assaultTask->GetStartAtTime(), assaultTask->GetStartTime());
    EXPECT_EQ(assaultTask->GetRouteType(), RouteType::kCovered);
}

// If the objective's start-at time lies after its start, the mission task takes that time over as
// it is, whether the order is for the headquarters or for a subordinate. With no such wait the
// staff's own lead sets the time.
TEST_F(ScenPlanSchedulingMissionsTest, AnOrderHeldBackHoldsItsMissionTaskBackWithIt)
{
    struct Case
    {
        const char* name;
        bool ownObjective;
        std::int32_t heldFor; // minutes the order waits after its start
    };
    w.world.scenario->SetOrdersDelay(CPodFloat(1));
    ScenRealForce* sub = w.Unit({2000, 2000});
    for (const Case& c : {Case{"the headquarters' own order", true, 240}, Case{"a subordinate's order", false, 240},
                          Case{"an order not held back", true, 0}}) {
        SCOPED_TRACE(c.name);
        ScenMissionPlan* plan = w.Plan(hq, c.ownObjective ? hq : sub, TaskType::kMove, false);
        ScenTask* objective = plan->GetObjectiveTask();
        objective->SetStart(w.In(0));
        objective->SetEnd(w.In(600));
        // Held for 240 minutes, the order starts at minute 240 of a task that ends at 600. With 0
        // the start-at time equals the start, which counts as not held back.
        objective->SetStartAtTime(w.In(c.heldFor));
        const ScenTask* task = Planner().MakeMissionTask(plan, 2, true);
        ASSERT_NE(task, nullptr);
        if (c.heldFor > 0)
            EXPECT_EQ(task->GetStartAtTime(), w.In(c.heldFor));
        else
            EXPECT_GT(task->GetStartAtTime(), task->GetStartTime()) << "the staff's own lead still counts";
    }
}

TEST_F(ScenPlanSchedulingMissionsTest, ASubordinatesHoldStandsAtTheHeadquartersAndItsFireAtTheObjective)
{
    // A Hold leaves the headquarters where it is, while Bombard and Fire have to point at their
    // target, so the type alone decides the place.
    struct Case
    {
        std::int32_t type;
        Point expected;
    };
    // The subordinate stands apart from both expected places, so a task placed on it by mistake
    // would be noticed.
    ScenRealForce* sub = w.Unit({2000, 2000});
    for (const Case& c : {Case{TaskType::kHold, {1000, 1000}}, Case{TaskType::kBombard, {5000, 5000}},
                         Case{TaskType::kFire, {5000, 5000}}}) {
        SCOPED_TRACE(c.type);
        ScenMissionPlan* plan = w.Plan(hq, sub, c.type, false);
        const ScenTask* task = Planner().MakeMissionTask(plan, 2, true);
        ASSERT_NE(task, nullptr);
        // Made by the headquarters, for the subject's forces.
        EXPECT_EQ(task->GetAssigner(), hq);
        EXPECT_EQ(task->GetForce(), sub);
        EXPECT_EQ(task->GetLocation(), c.expected);
    }
}

// A headquarters in the group of an attack that another heads, its superior
// leading the attack itself: where its own mission task goes. With no place
// of its own in the attack's formation it attacks the attack's objective; on
// its own position the attack doctrine would take the objective as reached
// and have it secure ground it never took. In situ, or in any other task,
// it keeps where it stands.
TEST_F(ScenPlanSchedulingMissionsTest, AMemberWithNoPlaceInAnotherHeadsAttackGoesForTheObjective)
{
    // The member goes for the objective if three things hold together: the task is an Attack or a
    // Probe, the formation is not in situ, and the member has no place of its own to guard. The
    // last four cases each break one of these.
    struct Case
    {
        const char* name;
        std::int32_t type;
        std::int32_t formation;
        // False leaves the formation without any sub-group, so the headquarters is not mentioned
        // in it at all.
        bool inFormation;
        std::int32_t role;
        Point expected;
    };
    constexpr Point kObjective(5000, 5000);
    constexpr Point kOwnPlace(1000, 1000);
    const Case cases[] = {
        {"an Attack in no formation", TaskType::kAttack, kScenFormationUnspecified, true, 2, kObjective},
        {"a Probe in no formation", TaskType::kProbe, kScenFormationUnspecified, true, 2, kObjective},
        {"an Attack that gives it no sub-group", TaskType::kAttack, kScenFormationUnspecified, false, 2, kObjective},
        {"an Attack it stands in situ guarding", TaskType::kAttack, kScenFormationUnspecified, true, 6, kOwnPlace},
        {"an Attack from where the units stand", TaskType::kAttack, kScenFormationInSitu, true, 2, kOwnPlace},
        {"a Defend in no formation", TaskType::kDefend, kScenFormationUnspecified, true, 2, kOwnPlace},
        {"a Move that gives it no sub-group", TaskType::kMove, kScenFormationUnspecified, false, 2, kOwnPlace},
    };
    ScenRealForce* superior = w.Unit({800, 1500});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScenMissionPlan* plan = w.Plan(hq, hq, c.type, false);
        ScenTask* objective = plan->GetObjectiveTask();
        // The attack is handed to the superior, which makes the headquarters a member of it and no
        // longer its head.
        objective->SetForce(superior);
        // The plan's own forces are placed under the superior, so the headquarters stays in the
        // attack's group although another unit now leads it.
        objective->GetForceGroup()->InsertGroupUnder(superior, *plan->GetTotalForceGroup());
        // Makes sure that the objective really lies at the place the table expects, away from the
        // headquarters' own.
        ASSERT_EQ(objective->GetLocation(), kObjective);
        auto* formation = w.world.Add<ScenForceFormation>();
        formation->SetType(c.formation);
        if (c.inFormation) {
            auto* sub = w.world.Add<ScenFormationSubGroup>();
            sub->SetRootForce(hq);
            // The two Attacks listed in the formation with an unspecified type differ by this role
            // alone: 2 sends the headquarters to the objective, 6 leaves it where it stands.
            sub->SetRole(c.role);
            formation->AddSubGroup(sub);
        }
        objective->SetForceFormation(formation);
        objective->SetFormationType(c.formation);
        // The attack is made the order above the plan as well, so the planner can find the
        // formation through it.
        plan->SetBossTask(objective);

        const ScenTask* task = Planner().MakeMissionTask(plan, 2, true);
        ASSERT_NE(task, nullptr);
        EXPECT_EQ(task->GetForce(), hq);
        EXPECT_EQ(task->GetLocation(), c.expected);
    }
}

// The same plan is turned into a mission task in two ways. The temporary one keeps the unit that
// has a support task; the ordinary one leaves it out but still holds the headquarters.
TEST_F(ScenPlanSchedulingMissionsTest, ATemporaryMissionTaskKeepsTheSupportForcesIn)
{
    ScenRealForce* support = w.Unit({3000, 3000});
    ScenMissionPlan* plan = w.Plan(hq, hq, TaskType::kDefend, false);
    ScenForceGroup single;
    single.SetRootForce(support);
    // The unit joins both the total and the core group, so its absence from the ordinary mission
    // task cannot come from having been left out of either.
    plan->GetTotalForceGroup()->InsertGroupUnder(hq, single);
    plan->GetCoreForceGroup()->InsertGroupUnder(hq, single);
    ScenTask* depot = w.PlanTask(plan, support, TaskType::kDefend, 19);
    // Listing the task among the plan's extra tasks is what marks its unit as support; merely
    // belonging to the groups would not set it apart.
    plan->AddFirstExtraTask(depot);

    const ScenTask* kept = Planner().MakeTempMissionTask(plan, 2);
    EXPECT_EQ(kept->GetTaskClass(), TaskClass::kTempMissionTask);
    EXPECT_TRUE(kept->GetForceGroup()->ContainsForce(support));
    const ScenTask* without = Planner().MakeMissionTask(plan, 2, true);
    EXPECT_FALSE(without->GetForceGroup()->ContainsForce(support));
    // Shows that the support unit was taken out alone and that the group was not simply emptied.
    EXPECT_TRUE(without->GetForceGroup()->ContainsForce(hq));
}
} // namespace
