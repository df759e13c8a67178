// What a unit does when its task has run out: the mission ends (checked
// again, or a standing mission until orders due soon arrive), an early
// assault pulls its follow-on stages forward, moves at the forming-up point
// end with the advance to it, and the next task starts, is brought forward
// or waits behind a Hold.

#include "../planning/PlanningSideWorld.h"

#include "forcegroups/ScenForceFormation.h"
#include "forcegroups/ScenForceGroup.h"
#include "forces/ScenForceTypes.h"
#include "planning/ScenPlanRoles.h"
#include "intel/UnitActionHistory.h"
#include "plandoctrine/PlanAttack.h"
#include "planning/ScenReceiveOrdersEvent.h"
#include "pod/CPtr.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
namespace Role = ScenPlanRole;

class ScenPlanSchedulingAdvanceTest : public PlanningSideWorld
{
protected:
    FPDateTime Now() const { return fixture.scenario->GetCurrentTime(); }

    // A plan task of the headquarters in the plan.
    ScenTask* PlanTask(ScenMissionPlan* plan, std::int32_t type, std::int32_t role, const Point& at,
                       std::int32_t status, std::int32_t startIn, std::int32_t minutes)
    {
        ScenTask* task = Task(hq, type, at, startIn, minutes, status);
        task->SetTaskClass(TaskClass::kPlanTask);
        task->SetPlanTaskType(role);
        plan->AddPlanTask(task);
        return task;
    }

    // The headquarters' Move that has just ended, the unit's current task.
    ScenTask* EndedMove(ScenMissionPlan* plan, std::int32_t role = Role::kUnspecified)
    {
        ScenTask* move = PlanTask(plan, TaskType::kMove, role, Centre(6, 5), TaskStatus::kCompleted, -30, 30);
        hq->SetTask(move);
        return move;
    }

    std::int32_t Advance(ScenTask* task, ScenTask** next, int checkAchieved = 1)
    {
        return Planner().AdvanceToNextTask(task, next, checkAchieved, false);
    }

    // New orders for the headquarters due in the minutes given.
    void OrdersIn(std::int32_t minutes)
    {
        // The superior's current mission holds a new task for the
        // headquarters, which has no plan for it yet.
        ScenRealForce* superior = AddUnit(own, Centre(1, 1));
        auto* opPlan = Add<ScenOpPlan>();
        opPlan->SetHQ(superior);
        superior->SetOpPlan(opPlan);
        auto* plan = Add<ScenMissionPlan>();
        auto* total = Add<ScenForceGroup>();
        total->SetRootForce(superior);
        plan->SetTotalForceGroup(total);
        plan->SetObjectiveTask(Task(superior, TaskType::kHold, Centre(2, 2)));
        plan->SetStatus(ScenMissionPlan::kStatusCurrent);
        opPlan->AddMissionPlan(plan);
        ScenTask* order = Task(hq, TaskType::kHold, Centre(2, 2));
        order->SetAssigner(superior);
        plan->AddPlanTask(order);
        ScenReceiveOrdersEvent* orders =
            ScenReceiveOrdersEvent::Post(ScenReceiveOrdersEvent::kSourceSuperiorHQ, superior, *hq, 0, 0, nullptr);
        ASSERT_NE(orders, nullptr);
        orders->AddBossTask(order);
        orders->Reschedule(In(minutes));
        ASSERT_EQ(hq->FindNewerPendingOrders(), orders);
    }

    std::vector<ScenMissionPlan*> Plans() const
    {
        std::vector<ScenMissionPlan*> plans;
        for (const CPodIDPtr<ScenMissionPlan>& entry : hq->GetOpPlan()->GetMissionPlans())
            plans.push_back(entry.Get());
        return plans;
    }
};

// A temporary mission whose own time has run out is over, next task or
// not: it is checked again and the next task does not start.
TEST_F(ScenPlanSchedulingAdvanceTest, ATemporaryMissionThatRanOutEndsEvenWithANextTask)
{
    for (const bool ranOut : {true, false}) {
        SCOPED_TRACE(ranOut);
        ScenMissionPlan* plan = Mission(hq, TaskType::kMove, Centre(15, 5));
        ScenTask* mission = plan->GetMissionTask();
        mission->SetTaskClass(TaskClass::kTempMissionTask);
        mission->SetEnd(ranOut ? Now() : In(600));
        ScenTask* move = EndedMove(plan);
        ScenTask* next = PlanTask(plan, TaskType::kMove, Role::kUnspecified, Centre(9, 5), TaskStatus::kFuture, 1, 60);
        // Held, so that a task the check makes afterwards cannot take its
        // address and pass for it.
        const CPtr<ScenTask> keepNext(next);
        const std::int32_t asked = doctrine.asked;
        ScenTask* following = nullptr;
        EXPECT_EQ(Advance(move, &following), AbandonReason::kNotAbandoned);
        if (ranOut) {
            EXPECT_GT(doctrine.asked, asked) << "the ended mission is checked again";
            EXPECT_NE(hq->GetTask(), next);
            EXPECT_EQ(following, nullptr);
        } else {
            EXPECT_EQ(doctrine.asked, asked);
            EXPECT_EQ(hq->GetTask(), next);
            EXPECT_EQ(next->GetStatus(), TaskStatus::kCurrent);
            EXPECT_EQ(following, next);
        }
        hq->GetOpPlan()->RemoveMissionPlan(plan);
    }
}

// Orders due within 20 minutes turn the end of a mission into a standing
// mission until they come, unless the mission and its objective have both
// been reached; otherwise the mission is checked again.
TEST_F(ScenPlanSchedulingAdvanceTest, OrdersDueSoonTurnTheMissionsEndIntoAStandingMission)
{
    struct Case
    {
        const char* name;
        std::int32_t ordersIn;
        bool arrived;
        bool standing;
    };
    const std::vector<Case> cases = {
        {"orders in 10 minutes", 10, false, true},
        {"orders in 19 minutes", 19, false, true},
        {"orders in 20 minutes", 20, false, false},
        {"no orders", -1, false, false},
        {"orders in 10 minutes, everything reached", 10, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        hq->CancelQueuedEvents();
        for (ScenMissionPlan* old : Plans())
            hq->GetOpPlan()->RemoveMissionPlan(old);
        const Point objective = Centre(15, 5);
        ScenMissionPlan* plan = Mission(hq, TaskType::kMove, objective);
        // An order from above: the ended mission stays in the op plan.
        plan->GetObjectiveTask()->SetAssigner(nullptr);
        hq->SetLocation(c.arrived ? objective : Centre(3, 5));
        ScenTask* move = EndedMove(plan);
        if (c.ordersIn >= 0)
            OrdersIn(c.ordersIn);
        ScenTask* next = nullptr;
        // A Move mission counts as over at once without the achievement test.
        Advance(move, &next, 0);
        const std::vector<ScenMissionPlan*> plans = Plans();
        if (c.standing) {
            EXPECT_EQ(plan->GetStatus(), ScenMissionPlan::kStatusCompleted);
            ASSERT_EQ(plans.size(), 2U);
            const ScenTask* standingObjective = plans[1]->GetObjectiveTask();
            ASSERT_NE(standingObjective, nullptr);
            EXPECT_EQ(standingObjective->GetType(), TaskType::kHold);
            EXPECT_EQ(standingObjective->GetEndTime(), In(c.ordersIn));
        } else {
            EXPECT_EQ(plan->GetStatus(), ScenMissionPlan::kStatusCurrent);
            EXPECT_EQ(plans.size(), 1U);
        }
    }
}

// An assault done early pulls the final reorganisation and what follows it
// forward by the time gained; one whose reorganisation is due within the
// minute does not, and the reorganisation starts.
TEST_F(ScenPlanSchedulingAdvanceTest, AnEarlyAssaultPullsItsFinalReorganisationForward)
{
    for (const std::int32_t reorgIn : {30, 1}) {
        SCOPED_TRACE(reorgIn);
        const Point objective = Centre(12, 5);
        ScenMissionPlan* plan = Mission(hq, TaskType::kAttack, objective);
        ScenTask* mission = plan->GetMissionTask();
        const FPDateTime missionEnd = mission->GetEndTime();
        hq->SetLocation(objective);
        ScenTask* assault =
            PlanTask(plan, TaskType::kAssault, Role::kAssault, objective, TaskStatus::kCompleted, -20, 20);
        hq->SetTask(assault);
        ScenTask* reorg =
            PlanTask(plan, TaskType::kReorg, Role::kFinalReorg, objective, TaskStatus::kFuture, reorgIn, 30);
        ScenTask* next = nullptr;
        Advance(assault, &next);
        if (reorgIn == 30) {
            // The reorganisation could end 29 minutes earlier.
            EXPECT_EQ(reorg->GetStartTime(), In(1));
            EXPECT_EQ(mission->GetEndTime(), missionEnd - FPDuration(29));
        } else {
            EXPECT_EQ(reorg->GetStartTime(), In(1));
            EXPECT_EQ(mission->GetEndTime(), missionEnd);
            EXPECT_EQ(hq->GetTask(), reorg);
            EXPECT_EQ(next, reorg);
        }
        hq->GetOpPlan()->RemoveMissionPlan(plan);
    }
}

// When the advance to the forming-up point ends, the moves that end within
// 500 m of the FUP Reorg end with it; the advances to the FUP and to the
// reserve never do.
TEST_F(ScenPlanSchedulingAdvanceTest, MovesAtTheFormingUpPointEndWithTheAdvanceToIt)
{
    const Point fup = Centre(10, 5);
    ScenMissionPlan* plan = Mission(hq, TaskType::kAttack, Centre(15, 5));
    ScenTask* advance = EndedMove(plan, Role::kAdvanceToFUP);
    PlanTask(plan, TaskType::kReorg, Role::kFUPReorg, fup, TaskStatus::kFuture, 30, 30);
    ScenRealForce* other = AddUnit(own, Centre(3, 6));
    struct Case
    {
        const char* name;
        std::int32_t role;
        Point at;
        bool ended;
    };
    const std::vector<Case> cases = {
        {"a move 500 m off", Role::kUnspecified, Centre(15, 5), true},
        {"a move at the point", Role::kUnspecified, fup, true},
        {"a move 600 m off", Role::kUnspecified, Centre(16, 5), false},
        {"another advance to the FUP", Role::kAdvanceToFUP, fup, false},
        {"an advance to the reserve", Role::kAdvanceToReserve, fup, false},
    };
    std::vector<ScenTask*> moves;
    for (const Case& c : cases) {
        ScenTask* move = Task(other, TaskType::kMove, c.at, 0, 60, TaskStatus::kCurrent);
        move->SetPlanTaskType(c.role);
        plan->AddPlanTask(move);
        moves.push_back(move);
    }
    ScenTask* next = nullptr;
    Advance(advance, &next);
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        EXPECT_EQ(moves[i]->GetStatus(), cases[i].ended ? TaskStatus::kCompleted : TaskStatus::kCurrent);
    }
}

// A next task not yet due waits behind a Hold where the unit stands until a
// minute before it starts; a Move with nothing before it still running is
// brought forward instead.
TEST_F(ScenPlanSchedulingAdvanceTest, ANextTaskNotYetDueGetsAHoldOrIsBroughtForward)
{
    for (const std::int32_t type : {TaskType::kDefend, TaskType::kMove}) {
        SCOPED_TRACE(type);
        ScenMissionPlan* plan = Mission(hq, TaskType::kMove, Centre(15, 5));
        hq->SetLocation(Centre(4, 5));
        ScenTask* move = EndedMove(plan);
        ScenTask* nextTask = PlanTask(plan, type, Role::kUnspecified, Centre(9, 5), TaskStatus::kFuture, 30, 60);
        ScenTask* next = nullptr;
        EXPECT_EQ(Advance(move, &next), AbandonReason::kNotAbandoned);
        EXPECT_EQ(next, nextTask);
        ScenTask* current = hq->GetTask();
        ASSERT_NE(current, nullptr);
        if (type == TaskType::kDefend) {
            EXPECT_EQ(current->GetType(), TaskType::kHold);
            EXPECT_TRUE(plan->ContainsPlanTask(current));
            EXPECT_EQ(current->GetLocation(), Centre(4, 5));
            EXPECT_EQ(current->GetStartTime(), In(1));
            EXPECT_EQ(current->GetEndTime(), In(29));
            EXPECT_EQ(current->GetForce(), hq);
            EXPECT_EQ(nextTask->GetStartTime(), In(30));
        } else {
            EXPECT_EQ(current, nextTask);
            EXPECT_EQ(nextTask->GetStartTime(), In(1));
        }
        hq->GetOpPlan()->RemoveMissionPlan(plan);
    }
}

// A task done early lets the tasks it leads to run earlier; one that leads
// to none brings nothing forward: its unit waits for its next task.
TEST_F(ScenPlanSchedulingAdvanceTest, OnlyATaskThatLeadsToOthersBringsThemForward)
{
    for (const bool leads : {true, false}) {
        SCOPED_TRACE(leads);
        ScenMissionPlan* plan = Mission(hq, TaskType::kMove, Centre(15, 5));
        hq->SetLocation(Centre(4, 5));
        ScenTask* move = EndedMove(plan);
        ScenTask* nextTask =
            PlanTask(plan, TaskType::kDefend, Role::kUnspecified, Centre(9, 5), TaskStatus::kFuture, 30, 60);
        if (leads)
            move->AddFollowingTask(nextTask);
        ScenTask* next = nullptr;
        Advance(move, &next);
        if (leads) {
            EXPECT_LT(nextTask->GetStartTime(), In(30));
        } else {
            EXPECT_EQ(nextTask->GetStartTime(), In(30));
            ASSERT_NE(hq->GetTask(), nullptr);
            EXPECT_EQ(hq->GetTask()->GetType(), TaskType::kHold);
        }
        hq->GetOpPlan()->RemoveMissionPlan(plan);
    }
}

// An assault that follows a reorganisation of the same forces takes over a
// copy of its formation, to be laid out afresh; an In-Situ reorganisation
// hands nothing over.
TEST_F(ScenPlanSchedulingAdvanceTest, AnAssaultTakesOverTheFormationOfTheReorganisationBeforeIt)
{
    for (const bool inSitu : {false, true}) {
        SCOPED_TRACE(inSitu);
        ScenMissionPlan* plan = Mission(hq, TaskType::kAttack, Centre(15, 5));
        ScenTask* reorg =
            PlanTask(plan, TaskType::kReorg, Role::kFUPReorg, Centre(10, 5), TaskStatus::kCompleted, -30, 30);
        reorg->SetFormationType(inSitu ? kScenFormationInSitu : 2);
        auto* formation = Add<ScenForceFormation>();
        reorg->SetForceFormation(formation);
        hq->SetTask(reorg);
        ScenTask* assault =
            PlanTask(plan, TaskType::kAssault, Role::kAssault, Centre(15, 5), TaskStatus::kFuture, 30, 60);
        assault->SetExecutionFlag(true);
        reorg->AddFollowingTask(assault);
        ScenTask* next = nullptr;
        // With a replan asked for, nothing is brought forward meanwhile: the
        // assault, whose headquarters has no one to lay out, would start at
        // once and act alone, without a formation.
        Planner().AdvanceToNextTask(reorg, &next, 1, true);
        if (inSitu) {
            EXPECT_EQ(assault->GetForceFormation(), nullptr);
        } else {
            ASSERT_NE(assault->GetForceFormation(), nullptr);
            EXPECT_NE(assault->GetForceFormation(), formation);
            EXPECT_EQ(assault->GetFormationType(), 2);
            EXPECT_FALSE(assault->GetExecutionFlag());
        }
        hq->GetOpPlan()->RemoveMissionPlan(plan);
    }
}

// The unit's next own task of a plan: live, its own, not over, the earliest
// start, the first listed of equal starts.
TEST_F(ScenPlanSchedulingAdvanceTest, TheNextOwnPlanTaskIsTheEarliestLiveOneOfTheUnit)
{
    ScenMissionPlan* plan = Mission(hq, TaskType::kMove, Centre(15, 5));
    EXPECT_EQ(Planner().FindNextOwnPlanTask(plan), nullptr);
    ScenRealForce* other = AddUnit(own, Centre(3, 6));
    PlanTask(plan, TaskType::kMove, Role::kUnspecified, Centre(5, 5), TaskStatus::kCompleted, 5, 60);
    PlanTask(plan, TaskType::kMove, Role::kUnspecified, Centre(5, 5), TaskStatus::kCurrent, -60, 50);
    ScenTask* byOther = Task(other, TaskType::kMove, Centre(5, 5), 5, 60, TaskStatus::kFuture);
    plan->AddPlanTask(byOther);
    ScenTask* later = PlanTask(plan, TaskType::kMove, Role::kUnspecified, Centre(5, 5), TaskStatus::kFuture, 40, 60);
    EXPECT_EQ(Planner().FindNextOwnPlanTask(plan), later);
    ScenTask* first = PlanTask(plan, TaskType::kMove, Role::kUnspecified, Centre(5, 5), TaskStatus::kFuture, 20, 60);
    PlanTask(plan, TaskType::kDefend, Role::kUnspecified, Centre(5, 5), TaskStatus::kFuture, 20, 60);
    EXPECT_EQ(Planner().FindNextOwnPlanTask(plan), first);
}

// The task cycle of a unit whose task's time is up takes up the next task
// of its mission rather than standing.
TEST_F(ScenPlanSchedulingAdvanceTest, TheTaskCycleGoesOnToTheNextTaskWhenATasksTimeIsUp)
{
    ScenMissionPlan* plan = Mission(hq, TaskType::kMove, Centre(15, 5));
    hq->SetLocation(Centre(4, 5));
    ScenTask* move = PlanTask(plan, TaskType::kMove, Role::kUnspecified, Centre(4, 5), TaskStatus::kCurrent, -30, 30);
    hq->SetTask(move);
    ScenTask* next = PlanTask(plan, TaskType::kMove, Role::kUnspecified, Centre(9, 5), TaskStatus::kFuture, 1, 60);
    EXPECT_EQ(Planner().ProcessTask(move, true), AbandonReason::kNotAbandoned);
    EXPECT_EQ(move->GetStatus(), TaskStatus::kCompleted);
    EXPECT_EQ(hq->GetTask(), next);
    EXPECT_EQ(next->GetStatus(), TaskStatus::kCurrent);
    EXPECT_NE(next->GetTaskEvent(), nullptr) << "its first step is posted";
}
// An attack whose forces wait at the forming-up point is brought forward by
// the wait when its unit's task cycle runs, and the unit records that.
TEST_F(ScenPlanSchedulingAdvanceTest, TheTaskCycleBringsForwardAnAttackWaitingAtItsFormingUpPoint)
{
    ScenMissionPlan* plan = Mission(hq, TaskType::kAttack, Centre(15, 5));
    PlanTask(plan, TaskType::kMove, Role::kAdvanceToFUP, Centre(10, 5), TaskStatus::kCompleted, -30, 30);
    ScenTask* reorg = PlanTask(plan, TaskType::kReorg, Role::kFUPReorg, Centre(10, 5), TaskStatus::kFuture, 13, 30);
    ScenTask* hold = PlanTask(plan, TaskType::kHold, Role::kUnspecified, Centre(10, 5), TaskStatus::kCurrent, -1, 600);
    hq->SetTask(hold);
    FPDuration wait;
    ASSERT_TRUE(plan->IsWaitingAtFUP(wait, nullptr));
    ASSERT_EQ(wait, FPDuration(12));

    Planner().ProcessTask(hold, true);
    EXPECT_EQ(reorg->GetStartTime(), In(1));
    EXPECT_EQ(hq->GetSOPLastActionedTimes().GetLastActioned(26), Now());
    EXPECT_FALSE(plan->IsWaitingAtFUP(wait, nullptr)) << "nothing is left to gain";
}

// A player's attack that has got to its objective is not checked again: the
// attack doctrine has its force secure the ground it took, and says so.
TEST_F(ScenPlanSchedulingAdvanceTest, APlayersAttackThatGotThereSecuresItsObjective)
{
    PlayedByHuman(*hq);
    hq->SetLocation(Centre(8, 5));
    ScenMissionPlan* plan = Mission(hq, TaskType::kAttack, Centre(8, 5));
    plan->GetBossTask()->SetAuxiliaryPoint(Centre(7, 5));
    SetMissionDoctrineLookup([](const ScenTask& task) -> PlanDoctrine* {
        return task.GetType() == TaskType::kAttack ? static_cast<PlanDoctrine*>(PlanAttack::GetInstance())
                                                   : PlanningSideDoctrine();
    });
    // Its assault went in and ended on the objective.
    PlanTask(plan, TaskType::kAssault, Role::kAssault, Centre(8, 5), TaskStatus::kCompleted, -20, 10);
    ScenTask* move = EndedMove(plan);
    const auto moveID = move->GetObjectID();
    const std::int32_t asked = doctrine.asked;
    ScenTask* following = nullptr;
    Advance(move, &following);
    EXPECT_EQ(plan->GetBossTask()->GetAuxiliaryPoint(), FPNullPoint);
    const UnitActionHistory& history = hq->GetActionHistory();
    ASSERT_GT(history.GetCount(), 0);
    EXPECT_EQ(history.GetEntry(history.GetCount() - 1).code, 20) << "it records that it secures the objective";
    const std::vector<std::string> reports = ReportsOf(*hq);
    ASSERT_FALSE(reports.empty());
    EXPECT_NE(reports.back().find("is now securing the objective"), std::string::npos) << reports.back();
    for (const CPodIDPtr<ScenTask>& entry : plan->GetPlanTasks())
        EXPECT_NE(entry.Get()->GetObjectID(), moveID) << "the attack's own tasks are done with";
    ASSERT_NE(plan->GetMissionTask(), nullptr);
    EXPECT_EQ(plan->GetMissionTask()->GetType(), TaskType::kDefend) << "the staff plans the hold of the ground";
    EXPECT_EQ(plan->GetMissionTask()->GetLocation(), Centre(8, 5));
    EXPECT_EQ(doctrine.asked, asked + 1) << "the hold is planned as a mission of its own, once";
}
} // namespace
