// The attack doctrine: arrival and achievement of an attack, the attack's
// reassessment with its short checks, its progress checks (failed
// sub-attacks, a stalled assault, an empty objective) and its timing.

#include "scenario/ScenSideTestWorld.h"

#include "allocation/EstimateCombatStrength.h"
#include "events/ScenDailyWeather.h"
#include "events/ScenReport.h"
#include "events/ScenReportList.h"
#include "events/ScenWeatherRegion.h"
#include "map/Map.h"
#include "forcegroups/ScenForceFormation.h"
#include "forcegroups/ScenForceGroup.h"
#include "foundation/Random.h"
#include "intel/FPRouteOutput.h"
#include "intel/ScenSideIntel.h"
#include "planning/SOPLastActionedTimes.h"
#include "planning/ScenMissionPlan.h"
#include "planning/ScenOpPlan.h"
#include "scenario/ScenCommand.h"
#include "scenario/ScenCommander.h"
#include "scenario/ScenHumanPlayer.h"
#include "tasks/ScenTask.h"
#include "tasks/TaskAttack.h"
#include "tasks/TaskDoctrine.h"
#include "tasks/TaskEnumerations.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{
// Names of the doctrine checks in the order they ran. It lives outside the fixture because the
// trace hook is a plain function pointer and can carry no object with it; the fixture's
// constructor empties it for each test.
std::vector<std::string> s_traced;

void RecordTrace(const char* check)
{
    s_traced.emplace_back(check);
}

// A seed whose first draw is exactly the raw value.
std::uint32_t SeedFirstDraw(std::int32_t raw)
{
    // Tries the seeds from 1 upwards and returns the first that fits. The search itself has used
    // up that seed's first draw, so a caller must call SeedRandom with the result before running
    // the check it wants to steer. If nothing fits, the test is marked failed and seed 1 is
    // returned so that it can still run to its end.
    for (std::uint32_t seed = 1; seed < 1000000; ++seed) {
        SeedRandom(seed);
        if (Random().GetRaw() == raw)
            return seed;
    }
    ADD_FAILURE() << "no seed draws " << raw;
    return 1;
}

// Builds plans by hand, task by task, and calls the attack doctrine's checks directly. Plan roles
// are given as bare numbers: in these tests 1 is an advance, 2 the forming up, 3 the assault, 4
// the final reorganisation, 5 a reserve, 8 a sub-attack and 16, the default, the mission itself.
class TaskAttackTest : public ScenSideTestWorld
{
protected:
    TaskAttackTest()
    {
        SetMinute(0);
        // The scenario ends at minute 2000, well after the latest task end used here, minute 600,
        // so its end does not cut into the timings under test.
        fixture.scenario->SetEndTime(Now(2000));
        s_traced.clear();
        TaskDoctrine::SetCheckTrace(&RecordTrace);
    }
    // The hook belongs to the doctrine class and not to one test, so it must be taken off again or
    // later tests would go on writing to the list.
    ~TaskAttackTest() override { TaskDoctrine::SetCheckTrace(nullptr); }

    // Makes an object and registers it with the fixture's database before anything refers to it.
    // The tests keep plain pointers and do not delete them.
    template <class T>
    T* Add()
    {
        auto* object = new T();
        fixture.database->AddObject(object);
        return object;
    }

    // A task of the type and plan role for the force at the point, from now
    // for the minutes, heading a group of its own.
    ScenTask* NewTask(std::int32_t type, ScenRealForce* force, const Point& at, std::int32_t role = 16,
                      std::int32_t status = TaskStatus::kCurrent, std::int32_t minutes = 600)
    {
        auto* task = Add<ScenTask>();
        auto* group = Add<ScenForceGroup>();
        // A null force leaves the group without a root. The objective tasks made by NewPlan are of
        // this kind.
        if (force != nullptr)
            group->SetRootForce(force);
        task->SetForceGroup(group);
        task->SetForce(force);
        task->SetType(type);
        task->SetPlanTaskType(role);
        task->AssignWaypoints(CPodVector<Point>{at});
        task->SetStatus(status);
        // Times are counted from minute 0 and not from the current minute. After SetMinute(60) a
        // new task therefore began an hour ago, and a test that wants a later start has to move
        // the start, the start-at time and the H-hour itself.
        task->SetStart(Now(0));
        task->SetEnd(Now(minutes));
        task->SetHHour(Now(0));
        task->SetStartAtTime(Now(0));
        return task;
    }

    // A Current mission plan of the subject with the mission task (an Attack
    // at the point unless given) and an objective of the type, listed in the
    // subject's op plan.
    ScenMissionPlan* NewPlan(ScenRealForce* subject, ScenTask* mission, std::int32_t objectiveType = TaskType::kAttack)
    {
        auto* plan = Add<ScenMissionPlan>();
        plan->SetStatus(ScenMissionPlan::kStatusCurrent);
        auto* total = Add<ScenForceGroup>();
        total->SetRootForce(subject);
        plan->SetTotalForceGroup(total);
        // The objective is a task apart from the mission task: same place, no force, and not
        // listed among the plan's tasks. Its type can differ from the mission's, as where a Secure
        // objective is served by an Attack.
        ScenTask* objective = NewTask(objectiveType, nullptr, mission->GetLocation());
        plan->SetObjectiveTask(objective);
        plan->SetMissionTask(mission);
        mission->SetMissionPlan(plan);
        mission->SetTaskClass(TaskClass::kDerivedMissionTask);
        ScenOpPlan* opPlan = subject->GetOpPlan();
        // One op plan serves each subject. A second plan for the same force joins the op plan it
        // already has, and the links are set in both directions.
        if (opPlan == nullptr) {
            opPlan = Add<ScenOpPlan>();
            opPlan->SetHQ(subject);
            subject->SetOpPlan(opPlan);
        }
        opPlan->AddMissionPlan(plan);
        plan->SetOpPlan(opPlan);
        return plan;
    }

    // Listing needs both links, the plan's entry for the task and the task's pointer back to its
    // plan; the checks start from a task and reach its plan through that pointer.
    void List(ScenMissionPlan& plan, ScenTask& task)
    {
        plan.AddPlanTask(&task);
        task.SetMissionPlan(&plan);
    }

    TaskAttack& attack = *dynamic_cast<TaskAttack*>(TaskDoctrine::GetDoctrine(TaskType::kAttack));
};

// ----- Reassessment -----

TEST_F(TaskAttackTest, AWithdrawingOrBunkeringUnitIsLeftAloneWithoutAnyCheck)
{
    for (const std::int32_t reaction : {kScenReactionWithdrawing, kScenReactionBunkeringDown}) {
        SCOPED_TRACE(reaction);
        s_traced.clear();
        ScenRealForce* unit = AddUnit(own, Centre(5, 5));
        ScenTask* mission = NewTask(TaskType::kAttack, unit, Centre(10, 5));
        ScenMissionPlan* plan = NewPlan(unit, mission);
        ScenTask* assault = NewTask(TaskType::kAssault, unit, Centre(10, 5), 3);
        List(*plan, *assault);
        unit->SetTask(assault);
        unit->SetReactionStatus(reaction);
        // Starting from -1, a value no check here is expected to return, shows that the method
        // itself wrote the 0.
        std::int32_t reason = -1;
        EXPECT_EQ(attack.ReassessAttack(*assault, reason), TaskAttack::kCarryOn);
        EXPECT_EQ(reason, 0);
        // An empty trace shows more than the result does: the method returned before any traced
        // check ran, not after the checks had found nothing to do.
        EXPECT_TRUE(s_traced.empty());
    }
}

// A plan whose assault force has formed up at its forming-up point: the
// unit's current task is its FUP Reorg, begun an hour ago; the Assault is
// planned to start the minutes ahead.
struct ReadyAssault
{
    ScenRealForce* unit = nullptr;
    ScenTask* mission = nullptr;
    ScenMissionPlan* plan = nullptr;
    ScenTask* reorg = nullptr;
    ScenTask* assault = nullptr;
};

class TaskAttackReadyTest : public TaskAttackTest
{
protected:
    ReadyAssault Build(std::int32_t assaultMinutes)
    {
        ReadyAssault ready;
        // The clock stands at minute 60 and the forming up began at minute 0. The assault is due
        // at 60 plus the argument, so Build(121) puts it at minute 181 and Build(1) at minute 61,
        // the very next minute.
        SetMinute(60);
        ready.unit = AddUnit(own, Centre(5, 5));
        ready.mission = NewTask(TaskType::kAttack, ready.unit, Centre(12, 5), 16, TaskStatus::kCurrent, 300);
        ready.mission->SetHHour(Now(10));
        ready.plan = NewPlan(ready.unit, ready.mission);
        ready.reorg = NewTask(TaskType::kReorg, ready.unit, Centre(5, 5), 2, TaskStatus::kCurrent, 300);
        ready.reorg->SetStart(Now(0));
        List(*ready.plan, *ready.reorg);
        ready.assault = NewTask(TaskType::kAssault, ready.unit, Centre(12, 5), 3, TaskStatus::kFuture, 300);
        // Start, start-at time and H-hour of the assault are kept equal, so whichever of them the
        // doctrine reads gives the same planned minute.
        ready.assault->SetStart(Now(60 + assaultMinutes));
        ready.assault->SetStartAtTime(Now(60 + assaultMinutes));
        ready.assault->SetHHour(Now(60 + assaultMinutes));
        List(*ready.plan, *ready.assault);
        ready.unit->SetTask(ready.reorg);
        return ready;
    }
};

TEST_F(TaskAttackReadyTest, AnAssaultReadyEarlyBringsTheAttackForwardByTheTimeSaved)
{
    struct Case
    {
        const char* name;
        bool formation;
        std::int32_t expected;
    };
    for (const Case& row : {Case{"formation kept", false, TaskAttack::kRetimed},
                            Case{"formation taken over", true, TaskAttack::kRepositioned}}) {
        SCOPED_TRACE(row.name);
        ReadyAssault ready = Build(121);
        // The second row gives the forming-up task a formation to hand on. The time saved is the
        // same in both rows; the result changes from retimed to repositioned because the assault's
        // formation changes as well.
        if (row.formation) {
            auto* formation = Add<ScenForceFormation>();
            ready.reorg->SetForceFormation(formation);
            ready.reorg->SetFormationType(4);
        }
        ASSERT_TRUE(attack.IsReadyForAssault(*ready.reorg));
        std::int32_t reason = -1;
        EXPECT_EQ(attack.ReassessAttack(*ready.reorg, reason), row.expected);
        EXPECT_EQ(reason, 0);
        // 121 minutes ahead, the assault can go in the next minute: 120 saved.
        EXPECT_EQ(ready.mission->GetHHour(), Now(61));
        // The assault moves from minute 181 to 61, and both ends move by the same 120 minutes,
        // from 300 to 180. The assault keeps its length of 119 minutes. The mission's H-hour, set
        // to minute 10 in Build, lands on the assault's new start.
        EXPECT_EQ(ready.mission->GetEndTime(), Now(300 - 120));
        EXPECT_EQ(ready.assault->GetStartTime(), Now(61));
        EXPECT_EQ(ready.assault->GetEndTime(), Now(300 - 120));
        if (row.formation) {
            ASSERT_NE(ready.assault->GetForceFormation(), nullptr);
            // The assault must hold a formation object of its own, since sharing the forming-up
            // task's would let a change to one alter the other. Its formation type has to agree
            // with that new object.
            EXPECT_NE(ready.assault->GetForceFormation(), ready.reorg->GetForceFormation());
            EXPECT_EQ(ready.assault->GetFormationType(), ready.assault->GetForceFormation()->GetType());
        } else {
            EXPECT_EQ(ready.assault->GetForceFormation(), nullptr);
        }
    }
}

TEST_F(TaskAttackReadyTest, AnAssaultDueNextMinuteChangesNoTimes)
{
    // The assault is already due at minute 61, the earliest minute it could be brought forward to,
    // so nothing is saved. The reassessment must then go on to its later checks instead of
    // stopping here.
    ReadyAssault ready = Build(1);
    std::int32_t reason = -1;
    EXPECT_EQ(attack.ReassessAttack(*ready.reorg, reason), TaskAttack::kCarryOn);
    EXPECT_EQ(ready.mission->GetEndTime(), Now(300));
    EXPECT_EQ(ready.assault->GetStartTime(), Now(61));
    // The stall check came next.
    EXPECT_NE(std::find(s_traced.begin(), s_traced.end(), "TaskAttack::CheckAttackStalled"), s_traced.end());
}

TEST_F(TaskAttackReadyTest, AUnitFallingBackOrNotFormingUpIsNotReady)
{
    ReadyAssault ready = Build(121);
    // These units have no staff service: their reorganisation takes no
    // time, and begun now it is done.
    ready.reorg->SetStart(Now(60));
    // Shows first that the unit is ready, so the refusals that follow come from the one thing
    // changed before each of them.
    EXPECT_TRUE(attack.IsReadyForAssault(*ready.reorg));
    ready.unit->SetReactionStatus(kScenReactionWithdrawing);
    ready.unit->SetRoutStatus(kScenRoutRetreating);
    EXPECT_FALSE(attack.IsReadyForAssault(*ready.reorg));
    // Only a Reserve or FUP Reorg task can be ready.
    ready.unit->SetReactionStatus(kScenReactionNone);
    // Both states are put back to normal before the last check, leaving the task's role, the
    // assault's 3, as the only ground for the refusal.
    ready.unit->SetRoutStatus(kScenRoutNormal);
    EXPECT_FALSE(attack.IsReadyForAssault(*ready.assault));
}

// The loop runs: the Reserve's plan has the company's sub-attack, the company's current plan has
// the platoon as its assault force, and the platoon's current task is that same Reserve. The
// question of readiness comes back to where it began, so the search must end by itself and answer
// no. A search without an end would not return to this test.
TEST_F(TaskAttackTest, SubAttacksThatLoopBackOnThemselvesAreNotReady)
{
    // A damaged file: the sub-attack's plan's assault force stands in the
    // Reserve of the first plan again, and so on without end.
    ScenRealForce* hq = AddUnit(own, Centre(1, 1));
    ScenRealForce* company = AddUnit(own, Centre(5, 5));
    ScenRealForce* platoon = AddUnit(own, Centre(5, 6));
    ScenTask* mission = NewTask(TaskType::kAttack, hq, Centre(12, 5));
    ScenMissionPlan* plan = NewPlan(hq, mission);
    ScenTask* reserve = NewTask(TaskType::kDefend, platoon, Centre(5, 6), 5);
    List(*plan, *reserve);
    List(*plan, *NewTask(TaskType::kAttack, company, Centre(12, 5), 8));
    ScenTask* subMission = NewTask(TaskType::kAttack, company, Centre(12, 5));
    ScenMissionPlan* subPlan = NewPlan(company, subMission);
    ScenTask* formUp = NewTask(TaskType::kReorg, company, Centre(5, 5), 2);
    List(*subPlan, *formUp);
    List(*subPlan, *NewTask(TaskType::kAssault, platoon, Centre(12, 5), 3, TaskStatus::kFuture));
    company->SetTask(formUp);
    platoon->SetTask(reserve);
    ASSERT_TRUE(mission->LacksAssaultPhase());
    EXPECT_FALSE(attack.IsReadyForAssault(*reserve));
}

// ----- Arrival and achievement -----

struct ArrivalCase
{
    // The number of sub-attacks in the mission, how many of their units stand on their targets,
    // and whether that makes the mission arrived.
    std::int32_t attacks;
    std::int32_t arrived;
    bool expected;
};

class TaskAttackArrivalTest : public TaskAttackTest, public ::testing::WithParamInterface<ArrivalCase>
{
};

TEST_P(TaskAttackArrivalTest, HalfOfTheSubAttacksArrivedIsArrival)
{
    const ArrivalCase& row = GetParam();
    ScenRealForce* hq = AddUnit(own, Centre(1, 1));
    ScenTask* mission = NewTask(TaskType::kAttack, hq, Centre(15, 5));
    ScenMissionPlan* plan = NewPlan(hq, mission);
    for (std::int32_t i = 0; i < row.attacks; ++i) {
        const Point target = Centre(15, 1 + i);
        // The first units, as many as the row says, are placed on their targets in column 15. The
        // rest wait in column 3, twelve columns short.
        ScenRealForce* unit = AddUnit(own, i < row.arrived ? target : Centre(3, 1 + i));
        // Sub-attacks that answer as a move to their location does.
        List(*plan, *NewTask(TaskType::kMove, unit, target, 8));
    }
    // A listed Attack makes the mission one of independent sub-attacks.
    List(*plan, *NewTask(TaskType::kAttack, nullptr, Centre(15, 9), 16, TaskStatus::kCompleted));
    // The extra Attack has role 16, not 8, and must stay out of the share. If it counted as one
    // more sub-attack not arrived, two of four would become two of five and miss the half; if it
    // counted as arrived, one of three would become two of four and reach it.
    ASSERT_TRUE(mission->LacksAssaultPhase());
    EXPECT_EQ(attack.HasArrived(*mission, true), row.expected);
}

// Two of four is exactly half and is enough, one of three falls below it. A single sub-attack that
// has not arrived gives no arrival, so a lone straggler is not rounded away.
INSTANTIATE_TEST_SUITE_P(Shares, TaskAttackArrivalTest,
                         ::testing::Values(ArrivalCase{4, 2, true}, ArrivalCase{3, 1, false}, ArrivalCase{2, 2, true},
                                           ArrivalCase{1, 0, false}),
                         [](const ::testing::TestParamInfo<ArrivalCase>& info) {
                             return std::to_string(info.param.arrived) + "of" + std::to_string(info.param.attacks);
                         });

// The last field is the answer for the whole row. A row needs both parts to be true: own men at
// the objective, and either no enemy or odds of at least ten to one.
struct AchievedCase
{
    const char* name;
    bool ownThere;
    std::int32_t ownMen;
    std::int32_t enemyMen; // 0: no enemy unit
    bool expected;
};

class TaskAttackAchievedTest : public TaskAttackTest, public ::testing::WithParamInterface<AchievedCase>
{
};

TEST_P(TaskAttackAchievedTest, OwnForcesThereAndTheEnemyGoneOrOutnumberedTenToOne)
{
    const AchievedCase& row = GetParam();
    const Point objective = Centre(10, 5);
    ScenRealForce* unit = AddUnit(own, row.ownThere ? objective : Centre(1, 1), row.ownMen);
    ScenTask* mission = NewTask(TaskType::kAttack, unit, objective);
    NewPlan(unit, mission);
    unit->SetTask(mission);
    if (row.enemyMen > 0) {
        // The defender stands one column beside the objective and still counts, as the row of even
        // odds shows: the attacker is on the spot and yet the attack is not achieved.
        ScenRealForce* defender = AddUnit(enemy, Centre(11, 5), row.enemyMen);
        // The odds the row is about.
        const CPodFloat odds = EstimateForceListsStrength({unit}, {defender});
        // Ties the row to the limit of ten by the strength estimate itself, not by head count. If
        // the estimate changes so that 1000 men against 10 no longer reach ten to one, the row
        // fails here, where the cause is plain, before the doctrine is asked.
        ASSERT_EQ(odds >= CPodFloat(10), row.expected) << odds.ToDouble();
    }
    EXPECT_EQ(attack.IsAchieved(*mission), row.expected);
}

INSTANTIATE_TEST_SUITE_P(Objectives, TaskAttackAchievedTest,
                         ::testing::Values(AchievedCase{"EnemyGone", true, 100, 0, true},
                                           AchievedCase{"EvenOdds", true, 100, 100, false},
                                           AchievedCase{"TenToOneAndMore", true, 1000, 10, true},
                                           AchievedCase{"NobodyThere", false, 100, 0, false}),
                         [](const ::testing::TestParamInfo<AchievedCase>& info) { return info.param.name; });

TEST_F(TaskAttackTest, APlayersAttackNoStaffHasPlannedIsAchievedWhereItsUnitStandsOnAClearObjective)
{
    const Point objective = Centre(10, 5);
    ScenRealForce* unit = AddUnit(own, objective);
    // No plan is made for this order, so the answer has to come from the unit and its own task
    // alone, without a mission plan to read.
    ScenTask* order = NewTask(TaskType::kAttack, unit, objective);
    order->SetTaskClass(TaskClass::kPlayerTask);
    unit->SetTask(order);
    EXPECT_TRUE(attack.IsAchieved(*order));
    ScenRealForce* defender = AddUnit(enemy, Centre(10, 6));
    EXPECT_FALSE(attack.IsAchieved(*order));
    // The enemy is removed before the unit is moved away, so the last refusal is due to the unit's
    // position and not to the defender.
    defender->SetStatus(kScenForceDestroyed);
    unit->SetLocation(Centre(2, 5));
    EXPECT_FALSE(attack.IsAchieved(*order));
}

TEST_F(TaskAttackTest, AnAttackWithinAHigherAttackIsNeverEndedByItsCompletionCheck)
{
    const Point objective = Centre(10, 5);
    ScenRealForce* unit = AddUnit(own, objective);
    ScenRealForce* superior = AddUnit(own, Centre(1, 1));
    ScenTask* mission = NewTask(TaskType::kAttack, unit, objective);
    ScenMissionPlan* plan = NewPlan(unit, mission);
    unit->SetTask(mission);
    // Establishes that the mission counts as achieved. The later results of carrying on therefore
    // come from the order above it and not from an objective still to be won.
    ASSERT_TRUE(attack.IsAchieved(*mission));
    ScenTask* boss = NewTask(TaskType::kAttack, superior, objective);
    plan->SetBossTask(boss);
    std::int32_t reason = -1;
    EXPECT_EQ(attack.CheckAttackCompleted(*mission, reason), TaskAttack::kEndTask);
    EXPECT_EQ(reason, TaskAttack::kReasonCompletedAttack);

    // With the objective assigned by the superior, the force of the boss task, the attack is part
    // of that higher one. The boss task alone was not enough: the check just above ended the task
    // while the same boss was set but no assigner was.
    plan->GetObjectiveTask()->SetAssigner(superior);
    for (const std::int32_t type : {TaskType::kAttack, TaskType::kProbe}) {
        boss->SetType(type);
        EXPECT_EQ(attack.CheckAttackCompleted(*mission, reason), TaskAttack::kCarryOn);
        EXPECT_EQ(reason, 0);
    }
    // Without a boss task there is nothing to complete.
    plan->SetBossTask(nullptr);
    EXPECT_EQ(attack.CheckAttackCompleted(*mission, reason), TaskAttack::kCarryOn);
}

// ----- Advances cut short at contact -----

class TaskAttackContactTest : public TaskAttackTest, public ::testing::WithParamInterface<std::int32_t>
{
};

// The route runs along row 5 from column 2 to 17; the unit stands at its
// start; the side knows an enemy in the column of the parameter.
TEST_P(TaskAttackContactTest, AnAdvanceStopsShortOfTheFirstKnownEnemyOnItsRoute)
{
    const std::int32_t enemyColumn = GetParam();
    // Within five route points of the unit it stops where it stands.
    const bool stopsWhereItStands = enemyColumn - 2 <= 5;
    // Unit, known enemy and route share row 5 with one route point per column, so a distance in
    // columns is also a count of route points. An enemy in column 12 is ten points off and the
    // advance ends five short of it, in column 7.
    ScenRealForce* unit = AddUnit(own, Centre(2, 5));
    ScenTask* mission = NewTask(TaskType::kAttack, unit, Centre(18, 5));
    ScenMissionPlan* plan = NewPlan(unit, mission);
    ScenTask* advance = NewTask(TaskType::kMove, unit, Centre(17, 5), 1);
    List(*plan, *advance);
    ScenTask* formUp = NewTask(TaskType::kReorg, unit, Centre(17, 5), 2, TaskStatus::kFuture);
    List(*plan, *formUp);
    ScenTask* independent =
        NewTask(TaskType::kMove, AddUnit(own, Centre(2, 6)), Centre(17, 6), 7, TaskStatus::kFuture);
    List(*plan, *independent);
    unit->SetTask(advance);
    FPRouteOutput route;
    for (std::int32_t column = 2; column <= 17; ++column)
        route.GetPoints().push_back(Centre(column, 5));
    advance->SetRoute(route);
    own->GetSideIntel().SetLayerValue(16, GridLoc(Centre(enemyColumn, 5)), 5);

    EXPECT_EQ(attack.ShortenAdvanceToFormUp(*mission), TaskAttack::kRepositioned);
    const Point expected = stopsWhereItStands ? Centre(2, 5) : Centre(enemyColumn - 5, 5);
    EXPECT_EQ(advance->GetLocation(), expected);
    EXPECT_EQ(formUp->GetLocation(), expected);
    // The independent advance, role 7, belongs to another unit in row 6 and was bound for another
    // point, yet it is redirected to the same stopping place as the main advance and the forming
    // up.
    EXPECT_EQ(independent->GetLocation(), expected);
    // A unit told to stop where it stands has nowhere left to go, so its route is dropped. In the
    // other rows a route must remain, to the nearer end.
    EXPECT_EQ(advance->HasRoute(), !stopsWhereItStands);
    EXPECT_GE(advance->GetPlannerValue(), 8);
}

// Column 8 is six points off, the first distance at which the unit still moves: it goes to column
// 3. Column 7 is exactly five off and stops it where it stands; both formulas give column 2 there,
// so only the dropped route tells the cases apart. Column 4 lies well inside the limit.
INSTANTIATE_TEST_SUITE_P(EnemyColumns, TaskAttackContactTest, ::testing::Values(12, 8, 7, 4));

// The same advance along the same route as in the test above, but with no enemy entered in the
// side's intelligence. Location and result must both be left as they were.
TEST_F(TaskAttackTest, AnAdvanceWithNoKnownEnemyAheadGoesOn)
{
    ScenRealForce* unit = AddUnit(own, Centre(2, 5));
    ScenTask* mission = NewTask(TaskType::kAttack, unit, Centre(18, 5));
    ScenMissionPlan* plan = NewPlan(unit, mission);
    ScenTask* advance = NewTask(TaskType::kMove, unit, Centre(17, 5), 1);
    List(*plan, *advance);
    ScenTask* formUp = NewTask(TaskType::kReorg, unit, Centre(17, 5), 2, TaskStatus::kFuture);
    List(*plan, *formUp);
    unit->SetTask(advance);
    FPRouteOutput route;
    for (std::int32_t column = 2; column <= 17; ++column)
        route.GetPoints().push_back(Centre(column, 5));
    advance->SetRoute(route);
    EXPECT_EQ(attack.ShortenAdvanceToFormUp(*mission), TaskAttack::kCarryOn);
    EXPECT_EQ(advance->GetLocation(), Centre(17, 5));
}

// ----- Failed sub-attacks -----

class TaskAttackSubAttacksTest : public TaskAttackTest
{
protected:
    // A mission of the given sub-attacks, the first `failed` of them
    // abandoned.
    ScenTask* Build(std::int32_t attacks, std::int32_t failed)
    {
        // A sub-attack counts as failed by its Abandoned status. Each has a unit and a row of its
        // own, so no two share a force or a target.
        hq = AddUnit(own, Centre(1, 1));
        ScenTask* mission = NewTask(TaskType::kAttack, hq, Centre(15, 5));
        ScenMissionPlan* plan = NewPlan(hq, mission);
        for (std::int32_t i = 0; i < attacks; ++i) {
            ScenTask* sub = NewTask(TaskType::kAttack, AddUnit(own, Centre(3, 1 + i)), Centre(15, 1 + i), 8,
                                    i < failed ? TaskStatus::kAbandoned : TaskStatus::kCurrent);
            List(*plan, *sub);
        }
        return mission;
    }
    ScenRealForce* hq = nullptr;
};

// The draw is given as a raw value, and the last field says whether the check should use up a draw
// at all. That matters because an extra draw would shift every later random result in the game.
struct SubAttackCase
{
    const char* name;
    std::int32_t attacks;
    std::int32_t failed;
    std::int32_t firstDraw;
    std::int32_t expected;
    bool drawn;
};

class TaskAttackSubAttackShareTest : public TaskAttackSubAttacksTest,
                                     public ::testing::WithParamInterface<SubAttackCase>
{
};

TEST_P(TaskAttackSubAttackShareTest, FailedSubAttacksGiveTheMissionUpByTheirShare)
{
    const SubAttackCase& row = GetParam();
    ScenTask* mission = Build(row.attacks, row.failed);
    const std::uint32_t seed = SeedFirstDraw(row.firstDraw);
    // Seeding again is needed because the search for the seed has already consumed the draw the
    // row wants.
    SeedRandom(seed);
    std::int32_t reason = -1;
    EXPECT_EQ(attack.CheckSubAttacks(*mission, reason), row.expected);
    // The reason must be cleared to 0 when the mission goes on; it carries a code only along with
    // the end of the task.
    EXPECT_EQ(reason, row.expected == TaskAttack::kEndTask ? TaskAttack::kReasonInactiveSubAttacks : 0);
    // Whether the check drew: the next draw is the seed's first or not.
    const std::int32_t next = Random().GetRaw();
    SeedRandom(seed);
    const std::int32_t first = Random().GetRaw();
    // If the check made no draw, the draw after it is the seed's first; if it made one, it is the
    // second. The comparison relies on those two differing, so a new seed whose first two draws
    // were equal would look as if nothing had been drawn.
    EXPECT_EQ(next != first, row.drawn);
}

// 3 of 4 failed: 0.75 / 2 under a middling commander.
constexpr std::int32_t kThreeOfFourChance = 1536;

// The chance 1536 is 0.375 in 4096ths. A draw equal to it gives up and 1537 carries on, so the
// comparison includes the chance itself. With all failed the mission ends even at 4095, and with
// half failed it goes on even at 0; in neither case is a draw made.
INSTANTIATE_TEST_SUITE_P(
    Shares, TaskAttackSubAttackShareTest,
    ::testing::Values(SubAttackCase{"AllFailed", 2, 2, 4095, TaskAttack::kEndTask, false},
                      SubAttackCase{"HalfFailed", 2, 1, 0, TaskAttack::kCarryOn, false},
                      SubAttackCase{"ThreeOfFourDrawAtTheChance", 4, 3, kThreeOfFourChance, TaskAttack::kEndTask, true},
                      SubAttackCase{"ThreeOfFourDrawAbove", 4, 3, kThreeOfFourChance + 1, TaskAttack::kCarryOn, true}),
    [](const ::testing::TestParamInfo<SubAttackCase>& info) { return info.param.name; });

// Determination of 1 lowers the chance to about 0.251, or some 1029 in 4096ths. The draw of 1536
// used here is exactly the one that gives up under a middling commander, so the result changes
// through the commander alone.
TEST_F(TaskAttackSubAttacksTest, ADeterminedCommanderHoldsOnLonger)
{
    ScenTask* mission = Build(4, 3);
    auto* commander = Add<ScenCommander>();
    commander->SetDetermination(CPodFloat(1));
    hq->SetCommander(commander);
    // 0.375 x 0.67: a draw at 0.375 no longer gives up.
    SeedRandom(SeedFirstDraw(CPodFloat(0.375).GetRaw()));
    std::int32_t reason = -1;
    EXPECT_EQ(attack.CheckSubAttacks(*mission, reason), TaskAttack::kCarryOn);
}

// Both sub-attacks have failed, a case that needs no draw, so luck plays no part in the second
// answer. Nothing else changes between the calls: the difference is the record that the check has
// been actioned.
TEST_F(TaskAttackSubAttacksTest, OnceGivenUpTheCheckWaitsForItsNextTurn)
{
    ScenTask* mission = Build(2, 2);
    std::int32_t reason = -1;
    ASSERT_EQ(attack.CheckSubAttacks(*mission, reason), TaskAttack::kEndTask);
    // Once actioned the check waits until the mission's end.
    EXPECT_EQ(attack.CheckSubAttacks(*mission, reason), TaskAttack::kCarryOn);
}

// ----- A stalled assault -----

class TaskAttackStallTest : public TaskAttackTest
{
protected:
    // The unit's assault, overdue, away from its objective, last moved the
    // minutes ago; the unit halted.
    ScenTask* Build(std::int32_t stillMinutes)
    {
        // At minute 200 the assault, which ended at 190, is ten minutes overdue. The unit stands
        // in column 2, thirteen columns from its objective. An argument of 150 means that it last
        // moved at minute 50.
        SetMinute(200);
        unit = AddUnit(own, Centre(2, 5));
        mission = NewTask(TaskType::kAttack, unit, Centre(15, 5), 16, TaskStatus::kCurrent, 600);
        plan = NewPlan(unit, mission);
        ScenTask* assault = NewTask(TaskType::kAssault, unit, Centre(15, 5), 3, TaskStatus::kCurrent, 190);
        List(*plan, *assault);
        unit->SetTask(assault);
        unit->SetRoutStatus(kScenRoutHalted);
        unit->SetLastMoveTime(Now(200 - stillMinutes));
        return assault;
    }
    ScenRealForce* unit = nullptr;
    ScenTask* mission = nullptr;
    ScenMissionPlan* plan = nullptr;
};

// Minutes since the last move, the raw first draw, and the result the check should give.
struct StallCase
{
    const char* name;
    std::int32_t still;
    std::int32_t draw;
    std::int32_t expected;
};

class TaskAttackStallChanceTest : public TaskAttackStallTest, public ::testing::WithParamInterface<StallCase>
{
};

TEST_P(TaskAttackStallChanceTest, TheStallChanceGrowsWithTheTimeSinceTheLastMove)
{
    const StallCase& row = GetParam();
    ScenTask* assault = Build(row.still);
    // The assault's situation of this minute, with its own draws, is made first.
    assault->GetSituation(false);
    SeedRandom(SeedFirstDraw(row.draw));
    std::int32_t reason = -1;
    EXPECT_EQ(attack.CheckAttackStalled(*assault, reason), row.expected);
    EXPECT_EQ(reason, row.expected == TaskAttack::kEndTask ? TaskAttack::kReasonAttackStalled : 0);
}

// A commander of middling aggression (factor 1), sixty minutes still:
// 0.5 + 0.5 x 30/90.
const std::int32_t kSixtyMinuteChance =
    CPodFloatLerp(CPodFloat(30) / CPodFloat(90), CPodFloat(0.5), CPodFloat(1), 0).GetRaw();

// For sixty minutes the chance is 0.5 + 0.5 / 3, about 0.667, and a draw equal to it still ends
// the attack. At 150 minutes even the draw of 4095 ends it, while at twenty minutes a draw of 0,
// which would pass at any chance, does not.
INSTANTIATE_TEST_SUITE_P(
    Stillness, TaskAttackStallChanceTest,
    ::testing::Values(StallCase{"SixtyMinutesDrawAtTheChance", 60, kSixtyMinuteChance, TaskAttack::kEndTask},
                      StallCase{"SixtyMinutesDrawAbove", 60, kSixtyMinuteChance + 1, TaskAttack::kCarryOn},
                      StallCase{"HundredAndFiftyMinutesAnyDraw", 150, 4095, TaskAttack::kEndTask},
                      StallCase{"TwentyMinutesNotStalled", 20, 0, TaskAttack::kCarryOn}),
    [](const ::testing::TestParamInfo<StallCase>& info) { return info.param.name; });

TEST_F(TaskAttackStallTest, AnAssaultThatHasArrivedOrIsNotOverdueHasNotStalled)
{
    ScenTask* assault = Build(150);
    // Each condition is tested by itself. First the unit is still far off but the assault has
    // until minute 300; then the assault is overdue again but the unit stands on its objective. At
    // 150 minutes of stillness neither result can be put down to a lucky draw.
    assault->SetEnd(Now(300));
    std::int32_t reason = -1;
    EXPECT_EQ(attack.CheckAttackStalled(*assault, reason), TaskAttack::kCarryOn);
    assault->SetEnd(Now(190));
    unit->SetLocation(assault->GetLocation());
    EXPECT_EQ(attack.CheckAttackStalled(*assault, reason), TaskAttack::kCarryOn);
}

TEST_F(TaskAttackStallTest, AHeldUnitsStallIsOnlyReportedAndWithoutABossTaskNotEvenThat)
{
    ScenTask* assault = Build(150);
    // The flag marks the unit as held to its player's orders. The staff may then report a stall
    // but may not end the attack by itself.
    unit->SetPlayerOrdersFlag(true);
    std::int32_t reason = -1;
    // No boss task: nothing to name, nothing reported, nothing read.
    EXPECT_EQ(attack.CheckAttackStalled(*assault, reason), TaskAttack::kCarryOn);
    plan->SetBossTask(NewTask(TaskType::kAttack, AddUnit(own, Centre(1, 1)), Centre(15, 5)));
    EXPECT_EQ(attack.CheckAttackStalled(*assault, reason), TaskAttack::kCarryOn);
    EXPECT_EQ(reason, 0);
    // Left to its staff, the unit's attack ends.
    assault->SetReservedOptionFlag1(true);
    EXPECT_EQ(attack.CheckAttackStalled(*assault, reason), TaskAttack::kEndTask);
}

// The player of a unit held on a short rein hears of the stall in the words
// of the attack it was ordered; with no order above the plan nothing is sent.
TEST_F(TaskAttackStallTest, TheStallReportNamesTheUnitAndItsOrdersTask)
{
    ScenTask* assault = Build(150);
    unit->SetPlayerOrdersFlag(true);
    auto* command = Add<ScenCommand>();
    unit->SetCommand(command);
    auto* player = Add<ScenHumanPlayer>();
    player->SetCommand(command);
    player->SetStaffSupport(ScenHumanPlayer::kNoStaffSupport);
    // The unit finds its player by way of the command they share, so both sides need the link.
    // Without it the counts of reports below would prove nothing.
    ASSERT_EQ(unit->GetHumanPlayer(), player);
    std::int32_t reason = -1;
    EXPECT_EQ(attack.CheckAttackStalled(*assault, reason), TaskAttack::kCarryOn);
    EXPECT_EQ(player->GetReports().GetCount(), 0) << "no boss task, no report";

    plan->SetBossTask(NewTask(TaskType::kAttack, AddUnit(own, Centre(1, 1)), Centre(15, 5)));
    EXPECT_EQ(attack.CheckAttackStalled(*assault, reason), TaskAttack::kCarryOn);
    EXPECT_EQ(reason, 0);
    // Two calls have been made by now and the count is one, so the report comes from the second
    // call, the one with a boss task.
    ASSERT_EQ(player->GetReports().GetCount(), 1);
    const ScenReport* report = player->GetReports().GetReport(0);
    // The task checked is an Assault, but the text speaks of the Attack that was ordered, which is
    // the task the player knows.
    EXPECT_EQ(report->GetText(), "Sir, '" + unit->GetSecondName() + "'s Attack task has stalled.");
    EXPECT_EQ(report->GetSubject(), unit);
}

// ----- An empty objective -----

class TaskAttackObjectiveTest : public TaskAttackTest
{
protected:
    // Sets up every condition for giving up an empty objective: a unit with full cohesion and no
    // fatigue, own forces near the objective, no enemy known there and ten hours left. The tests
    // that follow take away one condition at a time, so a new condition in the check has to be met
    // here first.
    TaskAttackObjectiveTest()
    {
        unit = AddUnit(own, Centre(9, 5));
        unit->SetCohesion(CPodFloat(1));
        unit->SetFatigue(CPodFloat());
        mission = NewTask(TaskType::kAttack, unit, Centre(15, 5), 16, TaskStatus::kCurrent, 600);
        plan = NewPlan(unit, mission, TaskType::kSecure);
        ScenTask* assault = NewTask(TaskType::kAssault, unit, Centre(15, 5), 3);
        List(*plan, *assault);
        unit->SetTask(assault);
        task = assault;
        // The side's own forces near the objective.
        own->GetSideIntel().SetLayerValue(6, GridLoc(Centre(15, 5)), 5);
    }
    ScenRealForce* unit = nullptr;
    ScenTask* mission = nullptr;
    ScenMissionPlan* plan = nullptr;
    ScenTask* task = nullptr;
};

// The unspoilt case. If this one fails, the results of carrying on in the neighbouring tests say
// nothing, since they could have the same cause.
TEST_F(TaskAttackObjectiveTest, AFreshAttackerAtAnEmptyObjectiveEndsItsAttack)
{
    std::int32_t reason = -1;
    EXPECT_EQ(attack.CheckEnemyAtObjective(*task, reason), TaskAttack::kEndTask);
    EXPECT_EQ(reason, TaskAttack::kReasonNoEnemyAtObjective);
}

TEST_F(TaskAttackObjectiveTest, AKnownEnemyAtTheObjectiveOrNoneOfOurOwnThereKeepsTheAttackGoing)
{
    std::int32_t reason = -1;
    own->GetSideIntel().SetLayerValue(16, GridLoc(Centre(15, 5)), 3);
    EXPECT_EQ(attack.CheckEnemyAtObjective(*task, reason), TaskAttack::kCarryOn);
    // The enemy is cleared again before the own forces are taken away, so the second result rests
    // on the missing friends alone.
    own->GetSideIntel().SetLayerValue(16, GridLoc(Centre(15, 5)), 0);
    own->GetSideIntel().SetLayerValue(6, GridLoc(Centre(15, 5)), 0);
    EXPECT_EQ(attack.CheckEnemyAtObjective(*task, reason), TaskAttack::kCarryOn);
}

TEST_F(TaskAttackObjectiveTest, NoObjectiveCheckInTheLastMinutesOfTheMission)
{
    // The clock is at minute 0, so the mission's end is also the time left: with four minutes the
    // check is skipped, with five it runs. The skipped call leaves the check free to act in the
    // next one.
    mission->SetEnd(Now(4));
    std::int32_t reason = -1;
    EXPECT_EQ(attack.CheckEnemyAtObjective(*task, reason), TaskAttack::kCarryOn);
    mission->SetEnd(Now(5));
    EXPECT_EQ(attack.CheckEnemyAtObjective(*task, reason), TaskAttack::kEndTask);
}

// The two shares are multiplied to give the visibility. Light is full unless a row says otherwise,
// so most rows vary the weather alone.
struct SightCase
{
    const char* name;
    double seen;
    std::int32_t expected;
    // The light's share of the sight (the night's is low).
    double light = 1;
};

class TaskAttackSightTest : public TaskAttackObjectiveTest, public ::testing::WithParamInterface<SightCase>
{
};

// Under a sky that lets the side see the share of the row (the dark and fog
// alike cut the scenario's visibility): the map's weather factors make it.
TEST_P(TaskAttackSightTest, NoObjectiveCheckInTheDarkOrInPoorVisibility)
{
    const SightCase& row = GetParam();
    auto* region = Add<ScenWeatherRegion>();
    CPodVector<ScenDailyWeather> days(5);
    for (ScenDailyWeather& day : days)
        day.SetSunHours(7, 19);
    // The sun hours must be applied and the region made the scenario's current one before the
    // weather is set for the present time, because the visibility is read from the scenario and
    // not from this region directly.
    region->SetDays(days);
    region->ApplySunHours();
    fixture.scenario->GetWeatherRegions().emplace_back(region);
    fixture.scenario->GetWeatherRegion() = region;
    region->SetCurrentWeather(fixture.scenario->GetCurrentTime());
    // Every light condition and every weather level gets the same factor. The visibility then does
    // not depend on which of them the clock and the region happen to select.
    for (std::int32_t condition = 0; condition < Map::kLightConditionCount; ++condition)
        terrain.map->SetLightVisibilityFactor(condition, CPodFloat(row.light));
    for (std::int32_t level = 0; level < Map::kWeatherLevelCount; ++level)
        terrain.map->SetWeatherVisibilityFactor(level, CPodFloat(row.seen));
    CPodFloat visibility;
    fixture.scenario->GetVisibilityFactor(visibility);
    // Confirms that the set-up yields the intended product before the doctrine is tried, so a
    // fault in the weather does not pass for one in the check.
    ASSERT_EQ(visibility, CPodFloat(row.seen) * CPodFloat(row.light));

    std::int32_t reason = -1;
    EXPECT_EQ(attack.CheckEnemyAtObjective(*task, reason), row.expected);
}

// The limit lies between 0.85, where the check is left out, and 0.86, where it runs and ends the
// attack. The last row has a clear sky but only 0.3 of the light, showing that darkness by itself
// is enough to put it off.
INSTANTIATE_TEST_SUITE_P(Visibility, TaskAttackSightTest,
                         ::testing::Values(SightCase{"Dark", 0.2, TaskAttack::kCarryOn},
                                           SightCase{"JustTooPoor", 0.85, TaskAttack::kCarryOn},
                                           SightCase{"JustEnough", 0.86, TaskAttack::kEndTask},
                                           SightCase{"NightUnderAClearSky", 1, TaskAttack::kCarryOn, 0.3}),
                         [](const ::testing::TestParamInfo<SightCase>& info) { return info.param.name; });

TEST_F(TaskAttackObjectiveTest, WornAttackersBringTheirFinalReorganisationForward)
{
    ScenTask* finalReorg = NewTask(TaskType::kReorg, unit, Centre(15, 5), 4, TaskStatus::kFuture, 400);
    // The final reorganisation, role 4, is due at minute 100 while the clock stands at 0. All
    // three of its times are moved together, so they agree on how much can be saved.
    finalReorg->SetStart(Now(100));
    finalReorg->SetStartAtTime(Now(100));
    finalReorg->SetHHour(Now(100));
    List(*plan, *finalReorg);
    unit->SetCohesion(CPodFloat(0.3));
    // In its assault.
    ASSERT_TRUE(unit->IsInAssaultPhase());
    std::int32_t reason = -1;
    EXPECT_EQ(attack.CheckEnemyAtObjective(*task, reason), TaskAttack::kRetimed);
    EXPECT_EQ(reason, 0);
    // 99 minutes earlier: it starts in the next minute.
    EXPECT_EQ(finalReorg->GetStartTime(), Now(1));
    // The mission gives up the same 99 minutes as the reorganisation, so it ends at minute 501 and
    // not at 600.
    EXPECT_EQ(mission->GetEndTime(), Now(600 - 99));
}

TEST_F(TaskAttackObjectiveTest, WornAttackersWithNoFinalReorganisationReorganiseWhereTheyStand)
{
    unit->SetCohesion(CPodFloat(0.3));
    ASSERT_TRUE(unit->IsInAssaultPhase());
    std::int32_t reason = -1;
    EXPECT_EQ(attack.CheckEnemyAtObjective(*task, reason), TaskAttack::kReorganise);
    // The assault has to be closed, since the new reorganisation takes its place. With no task of
    // role 4 in the plan there is nothing to bring forward, so one is made on the spot.
    EXPECT_EQ(task->GetStatus(), TaskStatus::kCompleted);
    const ScenTask* reorg = plan->FindTaskByType(TaskType::kReorg, true);
    ASSERT_NE(reorg, nullptr);
    // The new task is placed at the unit's position in column 9 and not at the objective in column
    // 15. It runs from the next minute to the mission's end, so the plan is left without a gap.
    EXPECT_EQ(reorg->GetLocation(), unit->GetLocation());
    EXPECT_EQ(reorg->GetStartTime(), Now(1));
    EXPECT_EQ(reorg->GetEndTime(), mission->GetEndTime());
    EXPECT_EQ(reorg->GetFormationType(), 10);
}

// ----- Timing -----

TEST_F(TaskAttackReadyTest, EstimateGivesNoAssaultTimeForAForceStillAdvancing)
{
    // The assault is planned for minute 100 and the mission's H-hour is set to the plan's own
    // attack time, so the two agree before any estimate is made.
    ReadyAssault ready = Build(40);
    const FPDateTime planned = ready.plan->GetAttackHHour(false, true);
    ready.mission->SetHHour(planned);
    // The estimate goes in and comes out through the same variable. A formed-up force leaves
    // minute 61 untouched; once the current task's role is turned into an advance, the time is
    // wiped to zero, which means that none can be given.
    FPDateTime estimate = Now(61);
    attack.EstimateAssaultTime(*ready.plan, planned, estimate);
    EXPECT_EQ(estimate, Now(61));
    ready.reorg->SetPlanTaskType(1);
    attack.EstimateAssaultTime(*ready.plan, planned, estimate);
    EXPECT_EQ(estimate, FPZeroDateTime);
}

TEST_F(TaskAttackTest, ReadySubAttacksBringTheWholeAttackForward)
{
    // A mission of one sub-attack whose own plan has formed up, 40 minutes
    // before its assault; an Advance to Reserve task of the mission's
    // subject, a Reserve, and the sub-attack itself.
    SetMinute(60);
    ScenRealForce* hq = AddUnit(own, Centre(1, 1));
    ScenTask* mission = NewTask(TaskType::kAttack, hq, Centre(15, 5), 16, TaskStatus::kCurrent, 300);
    ScenMissionPlan* plan = NewPlan(hq, mission);
    // The headquarters is moving to its reserve position until minute 200, where the Reserve
    // begins. These two tasks show how the saving spreads to tasks that take no part in the
    // assault.
    ScenTask* toReserve = NewTask(TaskType::kMove, hq, Centre(3, 1), 6, TaskStatus::kCurrent, 200);
    List(*plan, *toReserve);
    ScenTask* reserve = NewTask(TaskType::kDefend, hq, Centre(3, 1), 5, TaskStatus::kFuture, 300);
    reserve->SetStart(Now(200));
    List(*plan, *reserve);
    hq->SetTask(toReserve);

    ScenRealForce* company = AddUnit(own, Centre(5, 5));
    ScenTask* sub = NewTask(TaskType::kAttack, company, Centre(15, 5), 8, TaskStatus::kCurrent, 300);
    sub->SetHHour(Now(100));
    List(*plan, *sub);
    // The company's own plan for that sub-attack, formed up.
    ScenTask* subMission = NewTask(TaskType::kAttack, company, Centre(15, 5), 16, TaskStatus::kCurrent, 300);
    subMission->SetHHour(Now(100));
    ScenMissionPlan* subPlan = NewPlan(company, subMission);
    // The boss task is the link from the company's plan to the headquarters' sub-attack. Through
    // it the two levels can be timed as one.
    subPlan->SetBossTask(sub);
    ScenTask* formUp = NewTask(TaskType::kReorg, company, Centre(5, 5), 2, TaskStatus::kCurrent, 300);
    formUp->SetStart(Now(0));
    List(*subPlan, *formUp);
    ScenTask* subAssault = NewTask(TaskType::kAssault, company, Centre(15, 5), 3, TaskStatus::kFuture, 300);
    subAssault->SetStartAtTime(Now(100));
    List(*subPlan, *subAssault);
    company->SetTask(formUp);
    mission->SetHHour(Now(100));
    ASSERT_TRUE(mission->LacksAssaultPhase());
    ASSERT_EQ(plan->GetAttackHHour(false, true), Now(100));
    // The starting conditions are confirmed one by one: no assault phase of its own, an attack
    // hour of minute 100 and readiness. If one fails, the fault lies in the set-up and not in the
    // timing.
    ASSERT_TRUE(plan->IsReadyToAssault(true, true));

    EXPECT_EQ(attack.AdvanceAttackTimings(*mission), TaskAttack::kRetimed);
    // 40 minutes ahead, the assault can go in the next minute: 39 saved.
    EXPECT_EQ(mission->GetHHour(), Now(61));
    // From minute 100 to 61 is a saving of 39, and the mission, the sub-attack and the Reserve all
    // end 39 minutes earlier, at 261.
    EXPECT_EQ(mission->GetEndTime(), Now(300 - 39));
    EXPECT_EQ(sub->GetEndTime(), Now(300 - 39));
    EXPECT_EQ(sub->GetHHour(), Now(61));
    EXPECT_EQ(reserve->GetEndTime(), Now(300 - 39));
    // The advance to the reserve ends now.
    EXPECT_EQ(toReserve->GetEndTime(), Now(60));
    EXPECT_EQ(toReserve->GetStatus(), TaskStatus::kCompleted);
    // Done once per interval.
    EXPECT_EQ(attack.AdvanceAttackTimings(*mission), TaskAttack::kCarryOn);
}

// A damaged file: the battalion's sub-attack is planned by the company,
// whose own sub-attack is planned by the battalion again. The estimate ends
// with no time rather than going round for ever.
TEST_F(TaskAttackTest, SubAttacksPlannedRoundInALoopGiveNoAssaultTime)
{
    SetMinute(60);
    ScenRealForce* hq = AddUnit(own, Centre(1, 1));
    ScenRealForce* company = AddUnit(own, Centre(5, 5));
    ScenTask* mission = NewTask(TaskType::kAttack, hq, Centre(15, 5), 16, TaskStatus::kCurrent, 300);
    mission->SetHHour(Now(100));
    // The circle runs from this plan to the company's sub-attack, to the company's plan, to the
    // sub-attack given back to the headquarters, and so to this plan again. The boss tasks set
    // below close it at both ends.
    ScenMissionPlan* plan = NewPlan(hq, mission);
    ScenTask* toCompany = NewTask(TaskType::kAttack, company, Centre(15, 5), 8, TaskStatus::kCurrent, 300);
    List(*plan, *toCompany);
    ScenTask* subMission = NewTask(TaskType::kAttack, company, Centre(15, 5), 16, TaskStatus::kCurrent, 300);
    subMission->SetHHour(Now(100));
    ScenMissionPlan* subPlan = NewPlan(company, subMission);
    subPlan->SetBossTask(toCompany);
    ScenTask* backToHq = NewTask(TaskType::kAttack, hq, Centre(15, 5), 8, TaskStatus::kCurrent, 300);
    List(*subPlan, *backToHq);
    plan->SetBossTask(backToHq);
    ASSERT_TRUE(mission->LacksAssaultPhase());
    ASSERT_TRUE(subMission->LacksAssaultPhase());

    // Starting from a real time shows that the zero at the end was written by the estimate and was
    // not there before.
    FPDateTime estimate = Now(61);
    attack.EstimateAssaultTime(*plan, Now(100), estimate);
    EXPECT_EQ(estimate, FPZeroDateTime);
}

TEST_F(TaskAttackTest, ASubAttackStillAdvancingHoldsTheWholeAttackToItsTime)
{
    SetMinute(60);
    ScenRealForce* hq = AddUnit(own, Centre(1, 1));
    ScenTask* mission = NewTask(TaskType::kAttack, hq, Centre(15, 5), 16, TaskStatus::kCurrent, 300);
    ScenMissionPlan* plan = NewPlan(hq, mission);
    // The headquarters is already in its Reserve, so it gives no cause for delay. The company's
    // advance is the only thing that can hold the attack back.
    ScenTask* hold = NewTask(TaskType::kDefend, hq, Centre(1, 1), 5, TaskStatus::kCurrent, 300);
    List(*plan, *hold);
    hq->SetTask(hold);
    ScenRealForce* company = AddUnit(own, Centre(5, 5));
    ScenTask* sub = NewTask(TaskType::kAttack, company, Centre(15, 5), 8, TaskStatus::kCurrent, 300);
    sub->SetHHour(Now(100));
    List(*plan, *sub);
    ScenTask* subMission = NewTask(TaskType::kAttack, company, Centre(15, 5), 16, TaskStatus::kCurrent, 300);
    subMission->SetHHour(Now(100));
    ScenMissionPlan* subPlan = NewPlan(company, subMission);
    subPlan->SetBossTask(sub);
    ScenTask* advance = NewTask(TaskType::kMove, company, Centre(8, 5), 1, TaskStatus::kCurrent, 300);
    // The company's current task is its advance and its forming up still lies in the future. That
    // is the difference from the test of ready sub-attacks, where the forming up is under way and
    // the same planned hour is brought forward.
    List(*subPlan, *advance);
    ScenTask* formUp = NewTask(TaskType::kReorg, company, Centre(8, 5), 2, TaskStatus::kFuture, 300);
    List(*subPlan, *formUp);
    ScenTask* subAssault = NewTask(TaskType::kAssault, company, Centre(15, 5), 3, TaskStatus::kFuture, 300);
    subAssault->SetStartAtTime(Now(100));
    List(*subPlan, *subAssault);
    company->SetTask(advance);
    mission->SetHHour(Now(100));

    EXPECT_EQ(attack.AdvanceAttackTimings(*mission), TaskAttack::kCarryOn);
    // A refusal must leave no trace: the mission still ends at 300 and the sub-attack keeps its
    // hour of 100, so no part of the attack is moved without the rest.
    EXPECT_EQ(mission->GetEndTime(), Now(300));
    EXPECT_EQ(sub->GetHHour(), Now(100));
}
} // namespace
