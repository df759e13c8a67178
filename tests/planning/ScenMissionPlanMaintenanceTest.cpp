// What changes a mission plan beyond its setters: withholding and restoring
// its tasks, its crossings, its forces and the bulk changes of its tasks.

#include "MissionPlanTestWorld.h"

#include "planning/ScenPlanRoles.h"
#include "scenario/ScenCrossingPoint.h"

#include <gtest/gtest.h>

namespace
{
namespace Role = ScenPlanRole;

class ScenMissionPlanMaintenanceTest : public ::testing::Test
{
protected:
    // Turns a list of ID pointers into plain pointers, so that one comparison checks both the
    // members and their order.
    static std::vector<const ScenTask*> Tasks(const ScenMissionPlan::TaskList& list)
    {
        std::vector<const ScenTask*> tasks;
        for (const CPodIDPtr<ScenTask>& entry : list)
            tasks.push_back(entry.Get());
        return tasks;
    }

    MissionPlanTestWorld w;
};

// Withholding empties the three lists into the vectors; restoring deletes
// what was made in between and puts the withheld tasks back, the support
// tasks in Plan Tasks again too.
TEST_F(ScenMissionPlanMaintenanceTest, WithholdingThenRestoringRebuildsTheListsAndDeletesWhatCameBetween)
{
    ScenRealForce* hq = w.Unit();
    ScenMissionPlan* plan = w.Plan(hq, hq, TaskType::kAttack);
    ScenTask* move = w.PlanTask(plan, hq, TaskType::kMove, Role::kUnspecified);
    ScenTask* apart = w.PlanTask(plan, hq, TaskType::kDefend, 17);
    ScenTask* depot = w.PlanTask(plan, hq, TaskType::kDefend, Role::kDepot);
    // The second task now stands in Plan Tasks and in the second extra list, the depot in Plan
    // Tasks and in the first. All three lists therefore have something to withhold.
    plan->AddListedTask(apart);
    plan->AddFirstExtraTask(depot);

    ScenMissionPlan::TaskRefs planTasks;
    ScenMissionPlan::TaskRefs second;
    ScenMissionPlan::TaskRefs first;
    // The vectors go in as plan tasks, second extra, first extra; RestoreTasks takes them in the
    // same order, and swapping the last two would put tasks back in the wrong list.
    plan->WithholdTasks(planTasks, second, first);
    EXPECT_TRUE(plan->GetPlanTasks().empty());
    EXPECT_TRUE(plan->GetFirstExtraTasks().empty());
    EXPECT_TRUE(plan->GetSecondExtraTasks().empty());
    // Two and not three: the depot is a support task and is handed out through the first extra
    // vector alone.
    ASSERT_EQ(planTasks.size(), 2U);
    EXPECT_EQ(planTasks[0].Get(), move);
    EXPECT_EQ(planTasks[1].Get(), apart);
    ASSERT_EQ(first.size(), 1U);
    // Although the lists are empty, the plan still knows the depot as a withheld support task and
    // finds it, so planning done in between can count on it.
    EXPECT_TRUE(plan->IsWithheldSupportTask(depot));
    EXPECT_EQ(plan->FindDepotTask(nullptr), depot);

    // A trial plan makes tasks of its own, then fails.
    ScenTask* trial = w.PlanTask(plan, hq, TaskType::kAttack, Role::kUnspecified);
    ScenTask* trialSupport = w.PlanTask(plan, hq, TaskType::kDefend, Role::kDepot);
    plan->AddFirstExtraTask(trialSupport);
    // Restoring deletes the trial tasks, so their IDs are kept to look them up afterwards; the
    // pointers would no longer be valid.
    const std::int32_t trialIDs[] = {trial->GetObjectID(), trialSupport->GetObjectID()};

    plan->RestoreTasks(planTasks, second, first);
    // The depot was not in the withheld plan tasks, so its return to this list comes from the
    // first extra vector.
    EXPECT_EQ(Tasks(plan->GetPlanTasks()), (std::vector<const ScenTask*>{move, apart, depot}));
    EXPECT_EQ(Tasks(plan->GetSecondExtraTasks()), std::vector<const ScenTask*>{apart});
    EXPECT_EQ(Tasks(plan->GetFirstExtraTasks()), std::vector<const ScenTask*>{depot});
    EXPECT_FALSE(plan->IsWithheldSupportTask(depot));
    for (std::int32_t id : trialIDs)
        EXPECT_EQ(w.world.Get<ScenTask>(id), nullptr);
}

// Listing a crossing twice lists it once and registers the plan once.
TEST_F(ScenMissionPlanMaintenanceTest, AddingACrossingTwiceListsAndRegistersItOnce)
{
    ScenRealForce* hq = w.Unit();
    ScenMissionPlan* plan = w.Plan(hq, hq, TaskType::kMove);
    auto* crossing = w.world.Add<ScenCrossingPoint>();
    plan->AddCrossingPoint(crossing);
    plan->AddCrossingPoint(crossing);
    EXPECT_EQ(plan->GetCrossingList().size(), 1U);
    // Listing a crossing enters the plan among the crossing's bridging missions, even though this
    // mission is a Move.
    EXPECT_EQ(crossing->GetBridgingMissions().size(), 1U);
    // Listed, it is not the plan's own crossing point.
    EXPECT_EQ(plan->GetCrossingPoint(), nullptr);
    // One removal undoes both additions, on the plan's side and on the crossing's, because the
    // second addition left no entry of its own.
    plan->RemoveCrossingPoint(crossing);
    EXPECT_TRUE(plan->GetCrossingList().empty());
    EXPECT_TRUE(crossing->IsBridgingListEmpty());
}

// A plan registers in its crossing's list by its objective's type.
TEST_F(ScenMissionPlanMaintenanceTest, RegisteringWithTheCrossingGoesByTheObjectivesType)
{
    struct Case
    {
        std::int32_t type;
        // The authored type matters where the type alone does not decide: a Secure mission
        // authored as Deny Crossing registers as denying, while one authored as Secure registers
        // nowhere.
        std::int32_t authored;
        bool holding;
        bool securing;
        // The underscore is needed because using is a C++ keyword.
        bool using_;
    };
    const Case cases[] = {
        {TaskType::kAttack, TaskType::kAttack, false, true, false},
        {TaskType::kSecureCrossing, TaskType::kSecureCrossing, false, true, false},
        {TaskType::kDenyCrossing, TaskType::kDenyCrossing, true, false, false},
        {TaskType::kSecure, TaskType::kDenyCrossing, true, false, false},
        {TaskType::kSecure, TaskType::kSecure, false, false, false},
        {TaskType::kConstructBridge, TaskType::kConstructBridge, false, false, true},
        {TaskType::kMove, TaskType::kMove, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.type) + "/" + std::to_string(c.authored));
        ScenRealForce* hq = w.Unit();
        ScenMissionPlan* plan = w.Plan(hq, hq, c.type, false);
        // Set on the objective task before registering, since that is the task the registration
        // goes by.
        plan->GetObjectiveTask()->SetAuthoredType(c.authored);
        // A new crossing for each row, so the counts start at zero although the rows share one
        // world.
        auto* crossing = w.world.Add<ScenCrossingPoint>();
        crossing->SetCrossingClass(1);
        plan->SetCrossingPoint(crossing);
        plan->RegisterWithCrossingPoint();
        // Registering a second time must add no second entry, so the sizes below stay at 1 or 0.
        plan->RegisterWithCrossingPoint();
        EXPECT_EQ(crossing->GetDenyingMissions().size(), c.holding ? 1U : 0U);
        EXPECT_EQ(crossing->GetCrossingMissions().size(), c.securing ? 1U : 0U);
        EXPECT_EQ(crossing->GetBridgingMissions().size(), c.using_ ? 1U : 0U);
        // Releasing clears the plan's own crossing and takes the plan out of whichever of the
        // three lists it had joined.
        plan->ReleaseCrossingPoint();
        EXPECT_EQ(plan->GetCrossingPoint(), nullptr);
        EXPECT_TRUE(crossing->IsDenyingListEmpty());
        EXPECT_TRUE(crossing->IsCrossingListEmpty());
        EXPECT_TRUE(crossing->IsBridgingListEmpty());
    }
}

// Closing the mission's tasks now: a live task outside the support list
// ends now with all four times now; support and ended tasks stay as they
// were; an overdue task is closed wherever it stands in the list.
TEST_F(ScenMissionPlanMaintenanceTest, ClosingTheTasksNowEndsEveryLiveTaskOfTheTimeLine)
{
    ScenRealForce* hq = w.Unit();
    ScenMissionPlan* plan = w.Plan(hq, hq, TaskType::kAttack);
    // Started 120 minutes ago and planned for 60, so its end lies 60 minutes back while its status
    // is still Current.
    ScenTask* overdue = w.PlanTask(plan, hq, TaskType::kMove, Role::kUnspecified, TaskStatus::kCurrent, -120, 60);
    ScenTask* future = w.PlanTask(plan, hq, TaskType::kAttack, Role::kUnspecified, TaskStatus::kFuture, 60, 120);
    // Start, H-hour, start-at time and end are 60, 70, 80 and 180 minutes ahead. As all four
    // differ from now and from one another, the check shows that each one was moved.
    future->SetHHour(w.In(70));
    future->SetStartAtTime(w.In(80));
    ScenTask* support = w.PlanTask(plan, hq, TaskType::kDefend, Role::kDepot, TaskStatus::kFuture, 60, 120);
    plan->AddFirstExtraTask(support);
    ScenTask* abandoned = w.PlanTask(plan, hq, TaskType::kMove, Role::kUnspecified, TaskStatus::kAbandoned, 60, 60);

    plan->ClosePlanTasksNow();

    EXPECT_EQ(future->GetStatus(), TaskStatus::kCompleted);
    for (FPDateTime time : {future->GetStartTime(), future->GetEndTime(), future->GetHHour(), future->GetStartAtTime()})
        EXPECT_EQ(time, w.Now());
    // The same planner value that ShiftPlanTask leaves on a task it ends; a task that was merely
    // retimed gets 1.
    EXPECT_EQ(future->GetPlannerValue(), 10);
    EXPECT_EQ(future->GetTimestamp(), w.Now());
    EXPECT_EQ(overdue->GetStatus(), TaskStatus::kCompleted);
    // An overdue task is completed without rewriting when it began, unlike the future task, whose
    // start is pulled to now.
    EXPECT_EQ(overdue->GetStartTime(), w.In(-120));
    EXPECT_EQ(support->GetStatus(), TaskStatus::kFuture);
    EXPECT_EQ(support->GetStartTime(), w.In(60));
    EXPECT_EQ(abandoned->GetStatus(), TaskStatus::kAbandoned);
    EXPECT_EQ(abandoned->GetEndTime(), w.In(120));
}

// Releasing a task's only force deletes the task; a force of a larger
// group leaves only the group.
TEST_F(ScenMissionPlanMaintenanceTest, ReleasingATasksOnlyForceDeletesTheTask)
{
    ScenRealForce* hq = w.Unit();
    ScenRealForce* a = w.Unit();
    ScenRealForce* b = w.Unit();
    ScenMissionPlan* plan = w.Plan(hq, hq, TaskType::kAttack);
    // Each unit joins the plan's total group below the headquarters through a group of its own, so
    // that it can be released separately.
    for (ScenRealForce* unit : {a, b}) {
        auto* alone = w.world.Add<ScenForceGroup>();
        alone->SetRootForce(unit);
        plan->GetTotalForceGroup()->InsertGroupUnder(hq, *alone);
    }
    // The unit is this task's only force, so releasing it leaves the task with nobody. The task is
    // also listed as an extra task, to show that the deletion clears that list too.
    ScenTask* lone = w.PlanTask(plan, a, TaskType::kMove, Role::kUnspecified);
    plan->AddListedTask(lone);
    // The headquarters is the root of this task's group and the unit is added below it, so the
    // task still has a force after the release.
    ScenTask* shared = w.PlanTask(plan, hq, TaskType::kMove, Role::kUnspecified);
    auto* alone = w.world.Add<ScenForceGroup>();
    alone->SetRootForce(a);
    shared->GetForceGroup()->InsertGroupUnder(hq, *alone);
    const std::int32_t loneID = lone->GetObjectID();

    plan->ReleaseForce(a);

    EXPECT_EQ(w.world.Get<ScenTask>(loneID), nullptr);
    EXPECT_EQ(Tasks(plan->GetPlanTasks()), std::vector<const ScenTask*>{shared});
    EXPECT_TRUE(plan->GetSecondExtraTasks().empty());
    EXPECT_FALSE(shared->GetForceGroup()->ContainsForce(a));
    EXPECT_FALSE(plan->GetTotalForceGroup()->ContainsForce(a));
    EXPECT_TRUE(plan->GetTotalForceGroup()->ContainsForce(b));

    // Keeping only the headquarters releases b too.
    auto* keep = w.world.Add<ScenForceGroup>();
    keep->SetRootForce(hq);
    plan->KeepOnlyForces(*keep);
    EXPECT_FALSE(plan->GetTotalForceGroup()->ContainsForce(b));
    EXPECT_TRUE(plan->GetTotalForceGroup()->ContainsForce(hq));
}

// The free forces are the total group less those of live tasks that
// overlap the window.
TEST_F(ScenMissionPlanMaintenanceTest, TheFreeForcesLeaveOutThoseBusyInTheWindow)
{
    ScenRealForce* hq = w.Unit();
    ScenRealForce* busy = w.Unit();
    ScenMissionPlan* plan = w.Plan(hq, hq, TaskType::kAttack);
    auto* alone = w.world.Add<ScenForceGroup>();
    alone->SetRootForce(busy);
    plan->GetTotalForceGroup()->InsertGroupUnder(hq, *alone);
    // Busy from minute 60 to minute 120; this is the plan's only plan task, so the headquarters
    // itself is free in every window.
    w.PlanTask(plan, busy, TaskType::kMove, Role::kUnspecified, TaskStatus::kFuture, 60, 60);
    struct Case
    {
        std::int32_t from;
        std::int32_t to;
        bool busyFree;
    };
    // The window 0 to 30 ends before the task starts and 130 to 200 begins after it ends, so the
    // unit is free in both. The window 0 to 90 covers its start and 100 to 200 its last 20
    // minutes; a partial overlap is enough to make it busy.
    for (const Case& c : {Case{0, 30, true}, Case{0, 90, false}, Case{100, 200, false}, Case{130, 200, true}}) {
        SCOPED_TRACE(std::to_string(c.from) + ".." + std::to_string(c.to));
        // A new group for each window, so forces found for an earlier one cannot show up here.
        auto* out = w.world.Add<ScenForceGroup>();
        plan->GetFreeForces(*out, w.In(c.from), w.In(c.to));
        EXPECT_EQ(out->ContainsForce(busy), c.busyFree);
        EXPECT_TRUE(out->ContainsForce(hq));
    }
}

// Only a Current plan puts its forces into the target group.
TEST_F(ScenMissionPlanMaintenanceTest, AFuturePlanLeavesTheForceGroupsAlone)
{
    ScenRealForce* hq = w.Unit();
    ScenRealForce* parent = w.Unit();
    ScenMissionPlan* plan = w.Plan(hq, hq, TaskType::kDefend, false, ScenMissionPlan::kStatusFuture);
    auto* target = w.world.Add<ScenForceGroup>();
    target->SetRootForce(parent);
    // The same call is made twice with the same arguments. The plan's status is the only thing
    // changed in between, so it alone decides whether the headquarters enters the target group.
    plan->UpdateForceGroups(*target, parent);
    EXPECT_FALSE(target->ContainsForce(hq));
    plan->SetStatus(ScenMissionPlan::kStatusCurrent);
    plan->UpdateForceGroups(*target, parent);
    EXPECT_TRUE(target->ContainsForce(hq));
}

// One task shifted: what moves, what stops at the next minute, when a task
// ends and how the change is marked.
TEST_F(ScenMissionPlanMaintenanceTest, ShiftingATaskMovesOnlyTheTimesAhead)
{
    struct Case
    {
        const char* what;
        // The start, the expected start and the expected end are counted in minutes from now,
        // while minutes is the task's length.
        std::int32_t startIn;
        std::int32_t minutes;
        std::int32_t shift;
        bool endNowAllowed;
        bool subordinate;
        // 0 means nothing changed, 1 that the task was changed but goes on, 2 that a subordinate's
        // task was ended and 3 that the headquarters' own was.
        std::int32_t result;
        std::int32_t start;
        std::int32_t end;
        std::int32_t status;
    };
    // A task running from -30 to 30 shifted by 15 keeps its start and ends at 45. One starting at
    // minute 1 keeps that start as well, and its end moves from 61 to 76. Shifted by -200, a task
    // from 30 to 90 would land at -170 and -110; both times stop at 1, or at 0 where ending now is
    // allowed, and then the task is completed.
    const Case cases[] = {
        {"later", 30, 60, 15, false, false, 1, 45, 105, TaskStatus::kFuture},
        {"a shift of 0 changes no time", 30, 60, 0, false, false, 0, 30, 90, TaskStatus::kFuture},
        {"started: only the end moves", -30, 60, 15, false, false, 1, -30, 45, TaskStatus::kFuture},
        {"starting next minute: its start stays", 1, 60, 15, false, false, 1, 1, 76, TaskStatus::kFuture},
        {"earlier, floored at the next minute", 30, 60, -200, false, false, 1, 1, 1, TaskStatus::kFuture},
        {"earlier to now ends the own task", 30, 60, -200, true, false, 3, 0, 0, TaskStatus::kCompleted},
        {"earlier to now ends a subordinate's", 30, 60, -200, true, true, 2, 0, 0, TaskStatus::kCompleted},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScenRealForce* hq = w.Unit();
        ScenMissionPlan* plan = w.Plan(hq, hq, TaskType::kAttack);
        // Whose task it is depends on the force: the headquarters' own, or a new unit's for the
        // subordinate row. That is all that separates result 3 from result 2.
        ScenTask* task = w.PlanTask(plan, c.subordinate ? w.Unit() : hq, TaskType::kMove, Role::kUnspecified,
                                    TaskStatus::kFuture, c.startIn, c.minutes);
        // The task's own rate is passed back in, so the move rate cannot count as a change and the
        // result comes from the shift alone.
        const std::int32_t rate = task->GetMoveRate();
        EXPECT_EQ(plan->ShiftPlanTask(*task, c.shift, rate, c.endNowAllowed, false), c.result);
        EXPECT_EQ(task->GetStartTime(), w.In(c.start));
        EXPECT_EQ(task->GetEndTime(), w.In(c.end));
        EXPECT_EQ(task->GetStatus(), c.status);
        // The planner value records the kind of change: 0 for none, 1 for a retimed task and 10
        // for an ended one, whether its own or a subordinate's.
        EXPECT_EQ(task->GetPlannerValue(), c.result == 0 ? 0 : c.result == 1 ? 1 : 10);
    }
}

// A move rate alone can change a task; an Assault takes only "Max".
TEST_F(ScenMissionPlanMaintenanceTest, AnAssaultTakesTheMissionsMoveRateOnlyWhenItIsMax)
{
    struct Case
    {
        std::int32_t type;
        std::int32_t own;
        std::int32_t mission;
        std::int32_t result;
        std::int32_t after;
    };
    const Case cases[] = {
        {TaskType::kAssault, TaskMoveRate::kNormal, TaskMoveRate::kMax, 1, TaskMoveRate::kMax},
        {TaskType::kAssault, TaskMoveRate::kMax, TaskMoveRate::kNormal, 0, TaskMoveRate::kMax},
        {TaskType::kMove, TaskMoveRate::kMax, TaskMoveRate::kNormal, 1, TaskMoveRate::kNormal},
    };
    for (const Case& c : cases) {
        ScenRealForce* hq = w.Unit();
        ScenMissionPlan* plan = w.Plan(hq, hq, TaskType::kAttack);
        // The rate is set on the mission task, which is where the plan's tasks take it from when
        // they are shifted.
        plan->GetMissionTask()->SetMoveRate(c.mission);
        ScenTask* task = w.PlanTask(plan, hq, c.type, Role::kUnspecified, TaskStatus::kFuture, 30, 60);
        task->SetMoveRate(c.own);
        // With a shift of 0 no time can change, so the result shows the move rate alone: 1 if the
        // task took the mission's rate, 0 if it kept its own.
        EXPECT_EQ(plan->ShiftPlanTasks(0, false, true, false), c.result);
        EXPECT_EQ(task->GetMoveRate(), c.after);
        // The plan notes the time of the shift even in the Assault row that changes no task.
        EXPECT_EQ(plan->GetRetimedAt(), w.Now());
    }
}

// The objective task is the boss task's copy, "blank", of this plan; a side
// task's objective is assigned by the side's top headquarters unless this
// is it. The mission task is the objective's copy for the plan's forces.
TEST_F(ScenMissionPlanMaintenanceTest, TheObjectiveAndMissionTasksAreCopiesOfTheOrder)
{
    ScenRealForce* hq = w.Unit();
    ScenRealForce* superior = w.Unit();
    // Put together by hand because a plan from w.Plan already has its objective and mission tasks.
    // The total group must be set before the mission task is made, as that task takes its forces
    // from it.
    auto* plan = w.world.Add<ScenMissionPlan>();
    auto* total = w.world.Add<ScenForceGroup>();
    total->SetRootForce(hq);
    plan->SetTotalForceGroup(total);
    ScenTask* boss = w.Task(hq, TaskType::kDelay, TaskStatus::kFuture, 30, 90, {4000, 3000});
    // The assigner and the class are set to values the checks can follow: the assigner must carry
    // over to the objective, while the player's class must give way to blank.
    boss->SetAssigner(superior);
    boss->SetTaskClass(TaskClass::kPlayerTask);
    boss->AddWaypoint({3500, 3000});
    plan->SetBossTask(boss);

    plan->CreateObjectiveTask(hq);
    ScenTask* objective = plan->GetObjectiveTask();
    ASSERT_NE(objective, nullptr);
    EXPECT_NE(objective, boss);
    EXPECT_EQ(objective->GetTaskClass(), TaskClass::kBlank);
    EXPECT_EQ(objective->GetType(), TaskType::kDelay);
    EXPECT_EQ(objective->GetMissionPlan(), plan);
    EXPECT_EQ(objective->GetAssigner(), superior);
    EXPECT_EQ(objective->GetStartTime(), boss->GetStartTime());
    // The mark equals the number of waypoints the boss task had when it was copied.
    EXPECT_EQ(objective->GetWaypointMark(), boss->GetWaypointCount());
    // The plan takes its start from the order, 30 minutes ahead, and not from the time at which
    // the objective was made.
    EXPECT_EQ(plan->GetStartTime(), w.In(30));

    // Has to follow CreateObjectiveTask, because the mission task is copied from the objective.
    plan->CreateMissionTask();
    ScenTask* mission = plan->GetMissionTask();
    ASSERT_NE(mission, nullptr);
    EXPECT_EQ(mission->GetTaskClass(), TaskClass::kDerivedMissionTask);
    EXPECT_EQ(mission->GetPlanTaskType(), Role::kUnspecified);
    EXPECT_EQ(mission->GetMissionPlan(), plan);
    // The boss task is still Future, yet the objective is Current by now, so the status is not
    // simply the copied one.
    EXPECT_EQ(objective->GetStatus(), TaskStatus::kCurrent);
    EXPECT_EQ(mission->GetLocation(), objective->GetLocation());
    // Compared by content: the mission task's group holds the same forces as the plan's total
    // group.
    EXPECT_TRUE(mission->GetForceGroup()->IsEqual(*total));
}

// Completed tasks leave every list and the database; the walk misses none
// of two completed tasks in a row.
TEST_F(ScenMissionPlanMaintenanceTest, DeletingCompletedTasksMissesNoneInARow)
{
    ScenRealForce* hq = w.Unit();
    ScenMissionPlan* plan = w.Plan(hq, hq, TaskType::kAttack);
    ScenTask* kept = w.PlanTask(plan, hq, TaskType::kMove, Role::kUnspecified);
    // The two completed tasks are neighbours in Plan Tasks. When the first is removed the second
    // moves into its place, and a walk that simply stepped on would pass it over.
    ScenTask* doneA = w.PlanTask(plan, hq, TaskType::kMove, Role::kUnspecified, TaskStatus::kCompleted);
    ScenTask* doneB = w.PlanTask(plan, hq, TaskType::kDefend, Role::kDepot, TaskStatus::kCompleted);
    // An abandoned task has ended too, but it is not Completed and must stay in the list.
    ScenTask* abandoned = w.PlanTask(plan, hq, TaskType::kMove, Role::kUnspecified, TaskStatus::kAbandoned);
    // Each completed task also stands in one of the extra lists, so the deletion has to clear
    // those as well as Plan Tasks.
    plan->AddFirstExtraTask(doneB);
    plan->AddListedTask(doneA);
    // Taken before the deletion, after which the pointers may no longer be used.
    const std::int32_t ids[] = {doneA->GetObjectID(), doneB->GetObjectID()};
    plan->DeleteCompletedTasks();
    EXPECT_EQ(Tasks(plan->GetPlanTasks()), (std::vector<const ScenTask*>{kept, abandoned}));
    EXPECT_TRUE(plan->GetFirstExtraTasks().empty());
    EXPECT_TRUE(plan->GetSecondExtraTasks().empty());
    for (std::int32_t id : ids)
        EXPECT_EQ(w.world.Get<ScenTask>(id), nullptr);
}

// An attack's waypoints are set back to its objective alone, up through the
// superior's plan; a mission that is no attack is left as it is.
TEST_F(ScenMissionPlanMaintenanceTest, ResettingAttackWaypointsLeavesEachAttackItsLastWaypoint)
{
    ScenRealForce* hq = w.Unit();
    ScenRealForce* sub = w.Unit();
    ScenMissionPlan* above = w.Plan(hq, hq, TaskType::kAttack);
    // The link between the two plans: this task belongs to the superior's plan and is the order
    // from which the lower plan is made, so a walk upwards passes through it.
    ScenTask* boss = w.PlanTask(above, sub, TaskType::kAttack, Role::kUnspecified);
    ScenMissionPlan* plan = w.PlanBelow(boss, TaskType::kAttack);
    for (ScenTask* task : {above->GetMissionTask(), boss, plan->GetMissionTask(), plan->GetObjectiveTask()}) {
        // The last of the three points is the objective and the one expected to remain; the
        // auxiliary point is set so that its clearing can be seen.
        task->SetWaypoints(CPodVector<FPPoint<std::int32_t>>{{100, 100}, {200, 200}, {5000, 5000}});
        task->SetAuxiliaryPoint({300, 300});
    }
    ScenMissionPlan* move = w.Plan(hq, hq, TaskType::kMove, false);
    move->GetMissionTask()->SetWaypoints(CPodVector<FPPoint<std::int32_t>>{{100, 100}, {5000, 5000}});

    // Called on the lower plan alone; the superior's mission task and the boss task are reached
    // from there.
    plan->ResetAttackWaypoints();
    move->ResetAttackWaypoints();

    for (ScenTask* task : {above->GetMissionTask(), boss, plan->GetMissionTask(), plan->GetObjectiveTask()}) {
        EXPECT_EQ(task->GetWaypointCount(), 1);
        // With one waypoint left the location is the old last point, so the attack still heads for
        // the same objective.
        EXPECT_EQ(task->GetLocation(), (FPPoint<std::int32_t>{5000, 5000}));
        EXPECT_EQ(task->GetAuxiliaryPoint(), FPNullPoint);
    }
    // Both waypoints are still there, since the reset passes over a Move mission.
    EXPECT_EQ(move->GetMissionTask()->GetWaypointCount(), 2);
}
} // namespace
