// Orders down the chain of command: what a headquarters hands a subordinate
// and when the subordinate refuses it, the upkeep of mission-plan statuses on
// a receipt, and the passing of a plan down as receive-orders events.

#include "MissionPlanTestWorld.h"

#include "forces/ScenForceTypes.h"
#include "intel/UnitActionHistory.h"
#include "planning/ScenPlanScheduling.h"
#include "planning/ScenReceiveOrdersEvent.h"
#include "pod/CPtr.h"
#include "scenario/ScenCrossingPoint.h"
#include "scenario/ScenSide.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using MissionList = ScenPlanScheduling::MissionList;

// Each test builds headquarters, plans and tasks through w, calls the scheduling of one unit, and
// reads the outcome back from plan and task statuses or from the events queued for a subordinate.
class ScenPlanSchedulingChainTest : public ::testing::Test
{
protected:
    // The scenario starts a day (24 x 60 minutes) before the present, so tasks that began 100 or
    // 90 minutes ago still lie inside it.
    ScenPlanSchedulingChainTest() { w.world.scenario->SetStartTime(w.In(-24 * 60)); }

    FPDateTime Now() const { return w.Now(); }

    // A test that needs a unit off the map changes the status afterwards, once its plans are set
    // up.
    ScenRealForce* OnMapUnit()
    {
        ScenRealForce* unit = w.Unit();
        unit->SetStatus(kScenForceOnMap);
        return unit;
    }

    // The orders queued for the unit as their recipient.
    static std::vector<ScenReceiveOrdersEvent*> OrdersFor(const ScenRealForce& unit)
    {
        std::vector<ScenReceiveOrdersEvent*> found;
        // The cast gives null for an empty entry and for an event of another type, and the
        // recipient check drops orders the unit holds in another role, such as sender.
        for (const CPodIDPtr<ScenEvent>& entry : unit.GetEvents())
            if (auto* orders = dynamic_cast<ScenReceiveOrdersEvent*>(entry.Get());
                orders != nullptr && orders->GetRecipient() == &unit)
                found.push_back(orders);
        return found;
    }

    // Keeps the order of the event's versions, so the comparisons in the tests check the sequence
    // of the tasks as well as which ones are listed.
    static std::vector<const ScenTask*> BossTasksOf(const ScenReceiveOrdersEvent& orders)
    {
        std::vector<const ScenTask*> tasks;
        for (const BossTaskVersion& version : orders.GetBossTaskVersions())
            tasks.push_back(version.bossTask.Get());
        return tasks;
    }

    // Puts the unit under the group's head.
    void AddUnder(ScenForceGroup& group, ScenRealForce* unit)
    {
        // The unit becomes the root of a group of its own first, because what goes under a head is
        // a group and not a bare unit. The target group must already have a head.
        ScenForceGroup single;
        single.SetRootForce(unit);
        group.InsertGroupUnder(group.GetHead(), single);
    }

    // Gathers the missions anew at each call, so a status changed between two calls of
    // ChooseOwnTask is taken into account.
    MissionList Current(ScenRealForce& hq)
    {
        MissionList missions;
        hq.GetPlanScheduling().CollectCurrentMissions(missions);
        return missions;
    }

    MissionPlanTestWorld w;
};

// ----- What a superior hands down -----

TEST_F(ScenPlanSchedulingChainTest, ASubordinateRefusesOrdersThatClashWithAStaffsOwnOrAnOlderRevisionOfItsBossTask)
{
    enum class Boss
    {
        None,       // the superior's mission has no boss task: a staff began it
        Player,     // it descends from a player's order
        HeldOld,    // its boss task is the subordinate's own, at an older revision
        HeldCurrent // the same, at the current revision
    };
    // One row is one superior's order against one task the subordinate already holds; the fields
    // with defaults describe the plain clash.
    struct Case
    {
        std::string name;
        Boss boss;
        bool heldBySender = false;
        bool subUnderPlayer = false;
        // Minutes from now. The superior's order runs from minute 10 for 300 minutes, so a held
        // task starting at 0 overlaps it and one starting at 700 does not.
        std::int32_t heldStartsIn = 0;
        // The answer expected from CollectOrdersForSubordinate: true when the subordinate accepts.
        bool taken;
    };
    // The first row is the plain refusal. The rows with no boss task that are taken each change
    // one thing about it: who assigned the held task, whether the unit is under a player, or when
    // the held task starts.
    const std::vector<Case> cases = {
        {"staff-owned orders over another HQ's running task", Boss::None, false, false, 0, false},
        {"orders from a player's chain", Boss::Player, false, false, 0, true},
        {"orders built from an older revision", Boss::HeldOld, false, false, 0, false},
        {"orders built from the current revision", Boss::HeldCurrent, false, false, 0, true},
        {"the held task comes from the sender itself", Boss::None, true, false, 0, true},
        {"a unit under a player's orders takes them", Boss::None, false, true, 0, true},
        {"no overlap in time", Boss::None, false, false, 700, true},
    };
    for (const Case& c : cases) {
        // A fresh scenario for each row keeps the plans and events of one case from reaching the
        // next.
        w.world.NewScenario();
        ScenRealForce* superior = OnMapUnit();
        ScenRealForce* other = OnMapUnit();
        ScenRealForce* sub = OnMapUnit();
        sub->SetPlayerOrdersFlag(c.subUnderPlayer);
        ScenMissionPlan* sending = w.Plan(superior, superior, TaskType::kDefend);
        ScenTask* order = w.PlanTask(sending, sub, TaskType::kMove, 1, TaskStatus::kFuture, 10, 300);
        order->SetAssigner(superior);
        order->SetMissionPlan(sending);

        // The subordinate's boss task from another headquarters (or the sender).
        ScenTask* held = w.Task(sub, TaskType::kDefend, TaskStatus::kCurrent, c.heldStartsIn, 600);
        held->SetAssigner(c.heldBySender ? superior : other);
        // Stamped twice on purpose: the committed revision has to reach 2, so that a plan made
        // from revision 1 is out of date while one made from 2 is current.
        held->SetTimestamp(Now(), false);
        held->SetTimestamp(Now(), false);
        ASSERT_EQ(held->GetCommittedRevision(), 2);
        // This plan makes the held task one of the subordinate's boss tasks, which is what
        // CollectBossTasks finds below.
        ScenMissionPlan* subPlan = w.PlanBelow(held, TaskType::kDefend);
        // Belongs to no force; its class alone marks the end of a chain as a player's. With
        // Boss::None it is linked to nothing.
        ScenTask* playerOrder = w.Task(nullptr, TaskType::kDefend);
        playerOrder->SetTaskClass(TaskClass::kPlayerTask);
        switch (c.boss) {
        case Boss::None:
            break;
        case Boss::Player:
            sending->SetBossTask(playerOrder);
            break;
        case Boss::HeldOld:
        case Boss::HeldCurrent:
            // The held task itself descends from the player's order.
            held->SetMissionPlan(w.Plan(other, other, TaskType::kDefend, false));
            // With a player's order above the held task too, the chain cannot be the reason for a
            // refusal, and the two rows differ only in the planning revision.
            held->GetMissionPlan()->SetBossTask(playerOrder);
            sending->SetBossTask(held);
            // The held task stands at revision 2, so 1 makes the superior's plan older than the
            // task it rests on and 2 makes it match.
            sending->SetPlanningRevision(c.boss == Boss::HeldOld ? 1 : 2);
            break;
        }
        std::vector<ScenTask*> heldTasks;
        sub->GetOpPlan()->CollectBossTasks(heldTasks);
        // Stops the test if the setup did not give exactly this one held task, since the answer
        // below would then mean nothing.
        ASSERT_EQ(heldTasks, std::vector<ScenTask*>{held}) << c.name;

        std::vector<ScenTask*> out;
        // The return value is the verdict and the list is filled regardless, so a caller must look
        // at the answer before using the tasks.
        EXPECT_EQ(superior->GetPlanScheduling().CollectOrdersForSubordinate(sub, heldTasks, out), c.taken) << c.name;
        EXPECT_EQ(out, std::vector<ScenTask*>{order}) << c.name << ": the order was gathered either way";

        // A refused receipt leaves the subordinate's plans as they were: its
        // given-up plan is not taken up again. Taken orders drop a held plan
        // whose order they clash with, or the sender's own it no longer
        // gives; one they leave alone is taken up again.
        const CPtr<ScenMissionPlan> keptPlan(subPlan);
        // Giving the plan up beforehand makes the receipt visible: Current afterwards means the
        // upkeep ran, Abandoned means the receipt was refused.
        subPlan->SetStatus(ScenMissionPlan::kStatusAbandoned);
        sub->GetPlanScheduling().ReceiveOrders(ScenPlanScheduling::kOrdersFromSuperior, nullptr, superior, nullptr, 0,
                                               0);
        // 310 is the end of the superior's order, 10 + 300. A held start of 0 clashes and 700 does
        // not, so the last row is taken and still keeps its plan.
        const bool clashes = c.heldStartsIn <= 310;
        if (c.taken && clashes) {
            EXPECT_FALSE(sub->GetOpPlan()->ContainsMissionPlan(keptPlan.Get())) << c.name;
        } else {
            // Reached by the refused rows, where the plan stays Abandoned, and by the row without
            // overlap, where it returns to Current.
            ASSERT_TRUE(sub->GetOpPlan()->ContainsMissionPlan(keptPlan.Get())) << c.name;
            EXPECT_EQ(keptPlan->GetStatus(),
                      c.taken ? ScenMissionPlan::kStatusCurrent : ScenMissionPlan::kStatusAbandoned)
                << c.name;
        }
    }
}

TEST_F(ScenPlanSchedulingChainTest, ASuperiorHandsDownTheLiveTasksOfItsCurrentMissionsForTheSubordinate)
{
    ScenRealForce* superior = OnMapUnit();
    ScenRealForce* sub = OnMapUnit();
    ScenRealForce* sibling = OnMapUnit();
    ScenMissionPlan* plan = w.Plan(superior, superior, TaskType::kDefend);
    // Of the tasks set up from here on, first, second and led are expected. Each other one fails
    // on a single point: the wrong unit, a finished status, an end that has passed, or a start too
    // early to hand down.
    ScenTask* first = w.PlanTask(plan, sub, TaskType::kMove, 1, TaskStatus::kCurrent);
    w.PlanTask(plan, sibling, TaskType::kMove, 1);
    w.PlanTask(plan, sub, TaskType::kMove, 1, TaskStatus::kCompleted);
    w.PlanTask(plan, sub, TaskType::kMove, 1, TaskStatus::kAbandoned);
    // Began 100 minutes ago and lasts 100, so it ends exactly now. That already counts as over,
    // although its status still says Future.
    w.PlanTask(plan, sub, TaskType::kMove, 1, TaskStatus::kFuture, -100, 100); // ended
    ScenTask* second = w.PlanTask(plan, sub, TaskType::kDefend, 1, TaskStatus::kFuture, 60);
    // A task of the superior itself over a group that holds the subordinate,
    // without formation: only while it is current.
    ScenTask* led = w.PlanTask(plan, superior, TaskType::kMove, 1, TaskStatus::kCurrent);
    led->SetFormationType(12);
    AddUnder(*led->GetForceGroup(), sub);
    // Holds the subordinate just as led does and differs in being Future, from minute 30, so its
    // absence from the result shows that the status decides.
    ScenTask* ledLater = w.PlanTask(plan, superior, TaskType::kMove, 1, TaskStatus::kFuture, 30);
    ledLater->SetFormationType(12);
    AddUnder(*ledLater->GetForceGroup(), sub);
    // A Future mission's tasks are not handed down yet.
    ScenMissionPlan* later = w.Plan(superior, superior, TaskType::kDefend, false, ScenMissionPlan::kStatusFuture);
    w.PlanTask(later, sub, TaskType::kMove, 1, TaskStatus::kFuture, 60);

    // The list already holds led before the call. It must come out once, behind first and second,
    // not doubled and not left at the front.
    std::vector<ScenTask*> out{led};
    // No held tasks are passed in, so there is nothing to clash with and the orders are accepted.
    EXPECT_TRUE(superior->GetPlanScheduling().CollectOrdersForSubordinate(sub, {}, out));
    EXPECT_EQ(out, (std::vector<ScenTask*>{first, second, led}));
}

// ----- A receipt's upkeep of the plans -----

TEST_F(ScenPlanSchedulingChainTest, AGivenUpPlanWhoseBossTaskStandsIsTakenUpAgainByItsObjectivesTimes)
{
    struct Case
    {
        std::string name;
        std::int32_t objectiveType;
        std::int32_t crossingClass; // -1: no crossing point
        // Minutes from now to the objective's start; 1 already counts as due and 60 does not.
        std::int32_t startsIn;
        // Passed straight to UpdateMissionStatuses; when set, a given-up plan is left alone even
        // though its objective is due.
        bool keepPlans;
        std::int32_t status;
    };
    // In the crossing rows class 0 stands for a crossing that is gone and 2 for one that still
    // stands. The first two rows differ only in the start, minute 60 against minute 1.
    const std::vector<Case> cases = {
        {"starting later: Future", TaskType::kDefend, -1, 60, false, ScenMissionPlan::kStatusFuture},
        {"starting now: Current", TaskType::kDefend, -1, 1, false, ScenMissionPlan::kStatusCurrent},
        {"kept plans stay given up", TaskType::kDefend, -1, 1, true, ScenMissionPlan::kStatusAbandoned},
        {"a secure crossing that is gone stays", TaskType::kSecureCrossing, 0, 1, false,
         ScenMissionPlan::kStatusAbandoned},
        {"a deny crossing that is gone stays", TaskType::kDenyCrossing, 0, 1, false, ScenMissionPlan::kStatusAbandoned},
        {"a secure crossing that stands returns", TaskType::kSecureCrossing, 2, 60, false,
         ScenMissionPlan::kStatusFuture},
    };
    for (const Case& c : cases) {
        w.world.NewScenario();
        ScenRealForce* superior = OnMapUnit();
        ScenRealForce* hq = OnMapUnit();
        ScenTask* boss = w.Task(hq, c.objectiveType);
        boss->SetAssigner(superior);
        // A second unit makes the boss task's group more than a bare head, so the equality check
        // below shows that the objective took over the whole group.
        AddUnder(*boss->GetForceGroup(), OnMapUnit());
        ScenMissionPlan* plan = w.PlanBelow(boss, c.objectiveType);
        ScenTask* objective = plan->GetObjectiveTask();
        objective->SetStart(w.In(c.startsIn));
        // The objective is given up along with its plan, so a revival has to reset both statuses.
        objective->SetStatus(TaskStatus::kAbandoned);
        if (c.crossingClass >= 0) {
            auto* crossing = w.world.Add<ScenCrossingPoint>();
            crossing->SetCrossingClass(c.crossingClass);
            objective->SetCrossingPoint(crossing);
        }
        plan->SetStatus(ScenMissionPlan::kStatusAbandoned);

        hq->GetPlanScheduling().UpdateMissionStatuses(c.keepPlans, nullptr);
        EXPECT_EQ(plan->GetStatus(), c.status) << c.name;
        // Follows from the expected status: any row that does not end Abandoned was taken up
        // again.
        const bool revived = c.status != ScenMissionPlan::kStatusAbandoned;
        if (revived) {
            EXPECT_EQ(objective->GetStatus(),
                      c.status == ScenMissionPlan::kStatusFuture ? TaskStatus::kFuture : TaskStatus::kCurrent)
                << c.name;
            EXPECT_TRUE(objective->GetForceGroup()->IsEqual(*boss->GetForceGroup())) << c.name;
        }
        // A revived plan must have lost the heads of its total, core and main groups, while one
        // left Abandoned keeps them.
        for (const ScenForceGroup* group :
             {plan->GetTotalForceGroup(), plan->GetCoreForceGroup(), plan->GetMainForceGroup()})
            EXPECT_EQ(group->HasHead(), !revived) << c.name << ": a revived plan gathers its forces anew";
    }
}

TEST_F(ScenPlanSchedulingChainTest, StatusUpkeepStartsDuePlansAndPassesOverAPlanWithoutObjective)
{
    ScenRealForce* hq = OnMapUnit();
    ScenTask* boss = w.Task(hq, TaskType::kDefend);
    ScenMissionPlan* due = w.PlanBelow(boss, TaskType::kDefend);
    due->SetStatus(ScenMissionPlan::kStatusFuture);
    // One minute ahead is the last start that counts as due; the next plan, at two minutes, lies
    // just beyond the limit.
    due->GetObjectiveTask()->SetStart(w.In(1));
    ScenMissionPlan* notYet = w.PlanBelow(boss, TaskType::kDefend);
    notYet->SetStatus(ScenMissionPlan::kStatusFuture);
    notYet->GetObjectiveTask()->SetStart(w.In(2));
    ScenMissionPlan* bare = w.PlanBelow(boss, TaskType::kDefend);
    bare->SetStatus(ScenMissionPlan::kStatusFuture);
    // Without an objective there is no start time to read, so the upkeep must pass over this plan
    // and neither fail nor change it.
    bare->SetObjectiveTask(nullptr);

    hq->GetPlanScheduling().UpdateMissionStatuses(false, nullptr);
    EXPECT_EQ(due->GetStatus(), ScenMissionPlan::kStatusCurrent);
    EXPECT_EQ(notYet->GetStatus(), ScenMissionPlan::kStatusFuture);
    EXPECT_EQ(bare->GetStatus(), ScenMissionPlan::kStatusFuture) << "no objective, no times to go by";
}

// Collecting the side's tasks also repairs their statuses: the call works out each one from start
// and length, then gathers those not yet over.
TEST_F(ScenPlanSchedulingChainTest, AGivenUpSideTaskTakesTheStatusItsTimesGiveWhenSideOrdersAreGathered)
{
    auto* side = w.world.Add<ScenSide>();
    ScenRealForce* root = OnMapUnit();
    root->SetSide(side);
    struct Case
    {
        std::string name;
        std::int32_t startsIn;
        std::int32_t minutes;
        std::int32_t status;
        bool gathered;
    };
    // All four begin Abandoned. The last runs from minute -60 for 60 minutes and so ends at 0, the
    // present minute, which counts as Completed.
    const std::vector<Case> cases = {
        {"starts later", 30, 60, TaskStatus::kFuture, true},
        {"under way", -30, 60, TaskStatus::kCurrent, true},
        {"over", -90, 60, TaskStatus::kCompleted, false},
        {"over this minute", -60, 60, TaskStatus::kCompleted, false},
    };
    // Kept in step with the cases, so the same index finds a task and its expectation.
    std::vector<ScenTask*> tasks;
    for (const Case& c : cases) {
        ScenTask* task = w.Task(nullptr, TaskType::kDefend, TaskStatus::kAbandoned, c.startsIn, c.minutes);
        side->GetSideTasks().emplace_back(task);
        tasks.push_back(task);
    }
    std::vector<ScenTask*> out;
    root->GetPlanScheduling().CollectSideTasks(out);
    // Built in the order of the cases, so the comparison also requires that the side's own order
    // is kept.
    std::vector<ScenTask*> expected;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        EXPECT_EQ(tasks[i]->GetStatus(), cases[i].status) << cases[i].name;
        if (cases[i].gathered)
            expected.push_back(tasks[i]);
    }
    EXPECT_EQ(out, expected);
}

TEST_F(ScenPlanSchedulingChainTest, ARetimingWithNothingGatheredChangesAndPostsNothing)
{
    ScenRealForce* superior = OnMapUnit();
    ScenRealForce* hq = OnMapUnit();
    ScenRealForce* sub = OnMapUnit();
    ScenTask* boss = w.Task(hq, TaskType::kDefend);
    boss->SetAssigner(superior);
    ScenMissionPlan* plan = w.PlanBelow(boss, TaskType::kDefend);
    // A live task for the subordinate: had the plan been passed down, an event would show up for
    // it.
    w.PlanTask(plan, sub, TaskType::kMove, 1);
    ScenMissionPlan* given = w.PlanBelow(boss, TaskType::kDefend);
    given->SetStatus(ScenMissionPlan::kStatusAbandoned);

    // The last two arguments are 1 here, where the receipt in the refusal test passes 0 for both.
    // The superior has no mission, so no task is gathered and everything stays as it was.
    hq->GetPlanScheduling().ReceiveOrders(ScenPlanScheduling::kOrdersFromSuperior, nullptr, superior, nullptr, 1, 1);
    EXPECT_TRUE(OrdersFor(*sub).empty());
    EXPECT_EQ(given->GetStatus(), ScenMissionPlan::kStatusAbandoned);
    EXPECT_EQ(plan->GetStatus(), ScenMissionPlan::kStatusCurrent);
}

TEST_F(ScenPlanSchedulingChainTest, APlayersOrdersAreRecordedOnlyWhenPassingThemDownSucceeded)
{
    // A mission that falls due makes the headquarters plan and pass orders
    // down; its own step answers "unit destroyed" when it is off the map.
    for (const bool onMap : {true, false}) {
        w.world.NewScenario();
        ScenRealForce* hq = OnMapUnit();
        ScenRealForce* sub = OnMapUnit();
        ScenTask* boss = w.Task(hq, TaskType::kDefend);
        boss->SetTaskClass(TaskClass::kPlayerTask);
        // Held from another headquarters: receipts that bring no tasks of
        // its own do not drop it.
        boss->SetAssigner(OnMapUnit());
        ScenMissionPlan* plan = w.PlanBelow(boss, TaskType::kDefend);
        plan->SetStatus(ScenMissionPlan::kStatusFuture);
        // The expected orders list only the task the staff hands down, so this earlier move must
        // not turn up among them.
        w.PlanTask(plan, sub, TaskType::kMove, 1, TaskStatus::kFuture, 20);
        // The headquarters' staff plans the mission by handing a move down.
        MissionPlanHandingDown doctrine(w, sub, TaskType::kMove);
        hq->SetTask(nullptr);
        // Done after the setup, so both passes start from the same plans and differ only in
        // whether the headquarters is on the map.
        if (!onMap)
            hq->SetStatus(kScenForceDestroyed);

        hq->GetPlanScheduling().PlanForNewOrders(ScenPlanScheduling::kOrdersFromPlayer, nullptr, nullptr, 0, 1,
                                                 nullptr);
        EXPECT_EQ(plan->GetStatus(), ScenMissionPlan::kStatusCurrent) << onMap;
        // Orders go out in both passes, even from a destroyed headquarters; only the entry in the
        // action history depends on its own step succeeding.
        const std::vector<ScenReceiveOrdersEvent*> orders = OrdersFor(*sub);
        ASSERT_EQ(orders.size(), 1U) << onMap;
        ASSERT_EQ(doctrine.handed.size(), 1U) << onMap;
        EXPECT_EQ(BossTasksOf(*orders[0]), std::vector<const ScenTask*>{doctrine.handed[0]}) << onMap;
        const UnitActionHistory& history = hq->GetActionHistory();
        EXPECT_EQ(history.GetCount(), onMap ? 1 : 0) << onMap;
        if (onMap) {
            EXPECT_EQ(history.GetEntry(0).code, 12);
        }
    }
}

// The links run first, aboveFirst, second, aboveSecond and back to first. A walk up the chain has
// to notice this and stop, or it would never end.
TEST_F(ScenPlanSchedulingChainTest, AChainOfBossTasksThatLoopsCountsAsAStaffsOwn)
{
    ScenRealForce* a = OnMapUnit();
    ScenRealForce* b = OnMapUnit();
    ScenTask* first = w.Task(a, TaskType::kDefend);
    ScenTask* second = w.Task(b, TaskType::kDefend);
    ScenMissionPlan* aboveFirst = w.Plan(b, b, TaskType::kDefend, false);
    ScenMissionPlan* aboveSecond = w.Plan(a, a, TaskType::kDefend, false);
    first->SetMissionPlan(aboveFirst);
    aboveFirst->SetBossTask(second);
    second->SetMissionPlan(aboveSecond);
    aboveSecond->SetBossTask(first);
    EXPECT_TRUE(ScenPlanScheduling::IsStaffOwnedTaskChain(*first));

    // Broken off by a side's order, the same chain is not a staff's own.
    ScenTask* sideOrder = w.Task(nullptr, TaskType::kDefend);
    sideOrder->SetTaskClass(TaskClass::kSideTask);
    // Replaces the link back to first, so the walk now goes from first over second to the side's
    // order and ends there.
    aboveSecond->SetBossTask(sideOrder);
    EXPECT_FALSE(ScenPlanScheduling::IsStaffOwnedTaskChain(*first));
    // A task that lost the formation sub-group it was made for is.
    first->SetHasFormationSubGroup(true);
    // The chain still ends at the side's order, so the flag alone turns the answer round.
    EXPECT_TRUE(ScenPlanScheduling::IsStaffOwnedTaskChain(*first));
}

// ----- Passing the plan down -----

TEST_F(ScenPlanSchedulingChainTest, EachSubordinateGetsOneEventListingItsLiveTasks)
{
    ScenRealForce* hq = OnMapUnit();
    ScenRealForce* a = OnMapUnit();
    ScenRealForce* b = OnMapUnit();
    ScenMissionPlan* plan = w.Plan(hq, hq, TaskType::kDefend);
    ScenTask* a1 = w.PlanTask(plan, a, TaskType::kMove, 1);
    ScenTask* b1 = w.PlanTask(plan, b, TaskType::kMove, 1);
    ScenTask* a2 = w.PlanTask(plan, a, TaskType::kDefend, 1, TaskStatus::kFuture, 60);
    w.PlanTask(plan, a, TaskType::kMove, 1, TaskStatus::kCompleted);
    w.PlanTask(plan, a, TaskType::kMove, 1, TaskStatus::kAbandoned);
    ScenTask* a3 = w.PlanTask(plan, a, TaskType::kHold, 1, TaskStatus::kFuture, 120);
    // The headquarters' own task is due in a minute and live, yet it must lead to no event.
    w.PlanTask(plan, hq, TaskType::kMove, 1, TaskStatus::kFuture, 1);

    hq->GetPlanScheduling().Replan(0, 1, false);
    const std::vector<ScenReceiveOrdersEvent*> forA = OrdersFor(*a);
    ASSERT_EQ(forA.size(), 1U);
    // The three live tasks share one event, in the order they were added to the plan; the
    // completed and abandoned ones are left out.
    EXPECT_EQ(BossTasksOf(*forA[0]), (std::vector<const ScenTask*>{a1, a2, a3}));
    EXPECT_EQ(forA[0]->GetSender(), hq);
    EXPECT_EQ(forA[0]->GetMode(), ScenReceiveOrdersEvent::kSourceSuperiorHQ);
    EXPECT_FALSE(forA[0]->IsRetimeOnly());
    EXPECT_EQ(a1->GetOrderEvents().GetSize(), 1) << "the boss task knows the orders pending for it";
    const std::vector<ScenReceiveOrdersEvent*> forB = OrdersFor(*b);
    ASSERT_EQ(forB.size(), 1U);
    EXPECT_EQ(BossTasksOf(*forB[0]), std::vector<const ScenTask*>{b1});
    EXPECT_TRUE(OrdersFor(*hq).empty()) << "a headquarters gives itself no orders";

    // Only what was stamped this minute, when asked.
    w.world.scenario->SetCurrentTime(w.In(1));
    a2->SetTimestamp(Now(), false);
    // One minute older than the stamp of a2, which is enough to keep it out of the second event.
    a3->SetTimestamp(Now() - FPDuration(1), false);
    hq->GetPlanScheduling().Replan(1, 0, true);
    const std::vector<ScenReceiveOrdersEvent*> again = OrdersFor(*a);
    // The first event is still queued, so the new one is the second entry. Nothing of the other
    // subordinate was stamped this minute, and its count stays at one.
    ASSERT_EQ(again.size(), 2U);
    EXPECT_EQ(BossTasksOf(*again[1]), std::vector<const ScenTask*>{a2});
    EXPECT_TRUE(again[1]->IsRetimeOnly());
    EXPECT_EQ(OrdersFor(*b).size(), 1U);
}

TEST_F(ScenPlanSchedulingChainTest, AHeadquartersWaitsInPlaceForItsNextTaskTheOrdersDelayLeadAfterItsStart)
{
    struct Case
    {
        CPodFloat factor;
        std::int32_t lead;
    };
    // The lead is 5 minutes times the factor, with the fraction dropped: 0.5 gives 2.5 and so 2.
    // The start-at times are then minutes 6, 3 and 1.
    for (const Case& c : {Case{CPodFloat(1), 5}, Case{CPodFloat(0.5), 2}, Case{CPodFloat(0), 0}}) {
        w.world.NewScenario();
        w.world.scenario->SetOrdersDelay(c.factor);
        ScenRealForce* hq = OnMapUnit();
        hq->SetLocation({2500, 3500});
        ScenMissionPlan* plan = w.Plan(hq, hq, TaskType::kDefend);
        ScenTask* next = w.PlanTask(plan, hq, TaskType::kMove, 1, TaskStatus::kFuture, 30);
        ScenTask* hold = hq->GetPlanScheduling().ChooseOwnTask(Current(*hq));
        ASSERT_NE(hold, nullptr);
        ASSERT_NE(hold, next);
        EXPECT_EQ(hold->GetType(), TaskType::kHold);
        EXPECT_EQ(hold->GetFormationType(), kScenFormationInSitu);
        EXPECT_EQ(hold->GetLocation(), hq->GetLocation());
        EXPECT_EQ(hold->GetForce(), hq);
        EXPECT_EQ(hold->GetMissionPlan(), plan);
        // The wait fills the gap before the move at minute 30: it begins one minute from now and
        // ends one minute before the move, at 29.
        EXPECT_EQ(hold->GetStartTime(), w.In(1));
        EXPECT_EQ(hold->GetEndTime(), w.In(29));
        EXPECT_EQ(hold->GetHHour(), w.In(1));
        EXPECT_EQ(hold->GetStartAtTime(), w.In(1 + c.lead)) << c.lead;
        EXPECT_TRUE(plan->ContainsPlanTask(hold));
        // The wait is part of the plan by now, so a second call must find it again and not add
        // another.
        EXPECT_EQ(hq->GetPlanScheduling().ChooseOwnTask(Current(*hq)), hold) << "the next choice keeps the wait";
    }
}

TEST_F(ScenPlanSchedulingChainTest, AHeadquartersTakesUpATaskDueWithinAMinuteAndWithoutAMissionOfItsOwnNone)
{
    ScenRealForce* hq = OnMapUnit();
    ScenRealForce* sub = OnMapUnit();
    ScenMissionPlan* plan = w.Plan(hq, hq, TaskType::kDefend);
    ScenTask* soon = w.PlanTask(plan, hq, TaskType::kMove, 1, TaskStatus::kFuture, 1);
    // Its end lies a minute in the past, so it must be passed over although it is Future and
    // starts earlier than the other task.
    w.PlanTask(plan, hq, TaskType::kMove, 1, TaskStatus::kFuture, 0, 0)->SetEnd(w.In(-1));
    EXPECT_EQ(hq->GetPlanScheduling().ChooseOwnTask(Current(*hq)), soon);

    // Without a task of its own, a Hold over its own mission's time.
    soon->SetStatus(TaskStatus::kCompleted);
    // The mission began an hour ago, but the Hold may not reach back: it starts now and takes only
    // its end from the mission.
    plan->GetMissionTask()->SetStart(w.In(-60));
    ScenTask* hold = hq->GetPlanScheduling().ChooseOwnTask(Current(*hq));
    ASSERT_NE(hold, nullptr);
    EXPECT_EQ(hold->GetStartTime(), Now());
    EXPECT_EQ(hold->GetEndTime(), plan->GetMissionTask()->GetEndTime());

    // A headquarters whose missions all belong to others has none to take up.
    ScenRealForce* lone = OnMapUnit();
    // The mission belongs to the subordinate though it stands in the plan of the lone unit, so
    // that unit gets no task, not even a Hold.
    ScenMissionPlan* others = w.Plan(lone, sub, TaskType::kDefend, false);
    w.PlanTask(others, sub, TaskType::kMove, 1);
    EXPECT_EQ(lone->GetPlanScheduling().ChooseOwnTask(Current(*lone)), nullptr);
    // Having nothing to do itself is no failure: the call reports no abandonment, and the orders
    // for the subordinate still go out.
    EXPECT_EQ(lone->GetPlanScheduling().Replan(0, 1, false), AbandonReason::kNotAbandoned);
    EXPECT_EQ(lone->GetTask(), nullptr);
    EXPECT_EQ(OrdersFor(*sub).size(), 1U) << "its subordinates still get their orders";
}
} // namespace
