// More time for a task whose end has come before its job is done.

#include "MissionPlanTestWorld.h"
#include "RandomStateKept.h"
#include "PlanningSideWorld.h"

#include "forces/ScenForceTypes.h"
#include "intel/FPRouteOutput.h"
#include "planning/ScenMissionPlan.h"
#include "planning/ScenPlanRoles.h"
#include "planning/ScenPlanScheduling.h"
#include "planning/TaskExtensions.h"
#include "pod/CPtr.h"
#include "scenario/ScenCrossingPoint.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
using Point = FPPoint<std::int32_t>;
constexpr std::int32_t kIndependentDefendRole = 17;
constexpr std::int32_t kInterimMoveRole = 26;

class TaskExtensionsTest : public ::testing::Test
{
protected:
    TaskExtensionsTest()
    {
        w.world.scenario->SetStartTime(w.In(-600));
        unit = w.Unit({2000, 2000});
        // A mission the unit gave itself: the plan may run on to the
        // objective's end, 600 minutes away.
        plan = w.Plan(unit, unit, TaskType::kMove, false);
    }

    // The unit's task of the plan, begun 10 minutes ago and ending in the
    // minutes given.
    ScenTask* Ending(std::int32_t type, std::int32_t role, std::int32_t endIn = 1)
    {
        ScenTask* task = w.PlanTask(plan, unit, type, role, TaskStatus::kCurrent, -10, 10 + endIn);
        task->SetLocation({4000, 2000});
        unit->SetTask(task);
        return task;
    }

    RandomStateKept randomState;
    MissionPlanTestWorld w;
    ScenRealForce* unit = nullptr;
    ScenMissionPlan* plan = nullptr;
    std::int32_t result = 0;
};

TEST_F(TaskExtensionsTest, OnlyATaskInItsLastMinuteQualifies)
{
    struct Case
    {
        const char* name;
        std::int32_t startIn;
        std::int32_t endIn;
        bool qualifies;
    };
    const std::vector<Case> cases = {
        {"ending in one minute", -10, 1, true},
        {"ending in two minutes", -10, 2, false},
        {"at its end", -10, 0, false},
        {"started this minute", 0, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScenTask* task = w.Task(unit, TaskType::kMove, TaskStatus::kCurrent, c.startIn, c.endIn - c.startIn);
        EXPECT_EQ(IsTaskInLastMinute(*task), c.qualifies);
    }
    // Nor in the battle's last minute.
    w.world.scenario->SetEndTime(w.Now());
    EXPECT_FALSE(IsTaskInLastMinute(*w.Task(unit, TaskType::kMove, TaskStatus::kCurrent, -10, 11)));
}

TEST_F(TaskExtensionsTest, TheDelayAskedIsTheTimeNeededAtLeastItsFloor)
{
    struct Case
    {
        std::int32_t needed;
        bool withQuarterHour;
        std::int32_t delay;
    };
    const std::vector<Case> cases = {
        {12, true, 15},  // an interim move, an assault, bridge work
        {12, false, 30}, // a plain Move has no quarter-hour floor
        {0, true, 15},   {14, true, 15}, {15, true, 30}, {29, false, 30},
        {30, false, 60}, {59, true, 60}, {60, false, 60}, {75, true, 75},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.needed);
        EXPECT_EQ(GetExtensionDelay(FPDuration::FromMinutes(c.needed), c.withQuarterHour),
                  FPDuration::FromMinutes(c.delay));
    }
}

// Without a boss task the end still moves by the slip, but nothing is
// passed down and the member answers false: the cycle goes on.
TEST_F(TaskExtensionsTest, AnInterimMoveWithoutARouteIsGivenItsFloorAndTheCycleGoesOn)
{
    ScenTask* task = Ending(TaskType::kMove, kInterimMoveRole);
    const FPDateTime end = task->GetEndTime();
    EXPECT_FALSE(ExtendInterimMove(*unit, *task, result));
    EXPECT_EQ(result, 0);
    EXPECT_EQ(task->GetEndTime(), end + FPDuration::FromMinutes(15));
}

// A plan that can take none of the delay (the task runs outside the
// mission's time line) leaves the task as it is.
TEST_F(TaskExtensionsTest, ASlipOfNothingLeavesTheTaskAlone)
{
    ScenTask* task = Ending(TaskType::kMove, kInterimMoveRole);
    plan->AddFirstExtraTask(task);
    const FPDateTime end = task->GetEndTime();
    const std::int32_t revision = task->GetRevision();
    EXPECT_FALSE(ExtendInterimMove(*unit, *task, result));
    EXPECT_EQ(result, 0);
    EXPECT_EQ(task->GetEndTime(), end);
    EXPECT_EQ(task->GetRevision(), revision);
}

// Bridge work ending before the bridge stands is given the time the rest of
// the work takes (at least its floor); a crossing already passable is not
// worked on longer.
TEST_F(TaskExtensionsTest, BridgeWorkGoesOnUntilTheBridgeStands)
{
    struct Case
    {
        const char* name;
        std::int32_t crossingClass;
        bool extended;
    };
    const std::vector<Case> cases = {
        {"no bridge yet", 0, true},
        {"a bridge already standing", 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* crossing = w.world.Add<ScenCrossingPoint>();
        crossing->SetCrossingClass(c.crossingClass);
        ScenTask* task = Ending(TaskType::kConstructBridge, ScenPlanRole::kUnspecified);
        task->SetCrossingPoint(crossing);
        const FPDateTime end = task->GetEndTime();
        const FPDuration wanted = GetExtensionDelay(crossing->GetUpgradeTime(2), true);
        EXPECT_FALSE(ExtendBridgeConstruction(*unit, *task, result)) << "no boss task: nothing passed down";
        EXPECT_EQ(task->GetEndTime(), c.extended ? end + wanted : end);
    }
}

// A task that is not in its last minute, or is not of the member's kind,
// is left alone.
TEST_F(TaskExtensionsTest, TasksOfOtherKindsOrTimesAreLeftAlone)
{
    struct Case
    {
        const char* name;
        std::int32_t type;
        std::int32_t role;
        std::int32_t endIn;
    };
    const std::vector<Case> cases = {
        {"an interim move ending in two minutes", TaskType::kMove, kInterimMoveRole, 2},
        {"a Defend", TaskType::kDefend, ScenPlanRole::kUnspecified, 1},
        {"an independent defence with no attack above", TaskType::kDefend, kIndependentDefendRole, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScenTask* task = Ending(c.type, c.role, c.endIn);
        const FPDateTime end = task->GetEndTime();
        EXPECT_FALSE(ExtendEndingTask(*unit, *task, result));
        EXPECT_EQ(result, 0);
        EXPECT_EQ(task->GetEndTime(), end);
    }
}

// An independent defence holds until the boss's attack is over: its end
// moves to the attack's end, and the new timing is passed down.
TEST_F(TaskExtensionsTest, AnIndependentDefenceLastsAsLongAsTheAttackItCovers)
{
    struct Case
    {
        const char* name;
        std::int32_t attackEndIn;
        std::int32_t endIn;
    };
    const std::vector<Case> cases = {
        {"the attack ends in 90 minutes", 90, 90},
        {"the attack ends with the defence", 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MissionPlanTestWorld& v = w;
        ScenRealForce* superior = v.Unit();
        ScenRealForce* company = v.Unit();
        company->SetStatus(kScenForceOnMap);
        ScenMissionPlan* attackPlan = v.Plan(superior, superior, TaskType::kAttack);
        attackPlan->GetMissionTask()->SetEnd(v.In(c.attackEndIn));
        ScenTask* boss = v.PlanTask(attackPlan, company, TaskType::kDefend, kIndependentDefendRole,
                                    TaskStatus::kCurrent, -10, 300);
        ScenMissionPlan* below = v.PlanBelow(boss, TaskType::kDefend);
        ScenTask* task = v.PlanTask(below, company, TaskType::kDefend, kIndependentDefendRole, TaskStatus::kCurrent,
                                    -10, 11);
        company->SetTask(task);
        std::int32_t answer = 0;
        const bool extended = ExtendIndependentDefend(*company, *task, answer);
        EXPECT_EQ(task->GetEndTime(), v.In(c.endIn));
        // Extended under a boss task, the new timing is passed down; the
        // answer says how that went.
        EXPECT_EQ(extended, c.attackEndIn > 1 && answer == 0);
    }
}

// An assault whose forces stand at an objective free of the enemy is done,
// not late; one still short of it is given time. On the plain map, so that
// the assault has a route ahead of it.
class TaskExtensionsAssaultTest : public PlanningSideWorld
{
protected:
    RandomStateKept randomState;
};

TEST_F(TaskExtensionsAssaultTest, AnAssaultAtAnUnopposedObjectiveIsNotExtended)
{
    struct Case
    {
        const char* name;
        Point other;
        bool extended;
    };
    const std::vector<Case> cases = {
        {"a unit of its group 100 m from the objective", Centre(16, 5) + FPSize<std::int32_t>(100, 0), false},
        {"its group all far from it", Centre(3, 6), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScenMissionPlan* attack = Mission(hq, TaskType::kAttack, Centre(16, 5));
        ScenTask* assault = Task(hq, TaskType::kAssault, Centre(16, 5), -10, 11);
        assault->SetPlanTaskType(ScenPlanRole::kAssault);
        attack->AddPlanTask(assault);
        assault->GetForceGroup()->AddForce(AddUnit(own, c.other));
        FPRouteOutput route;
        route.GetPoints().assign({Centre(3, 5), Centre(10, 5), Centre(16, 5)});
        assault->SetRoute(route);
        hq->SetTask(assault);
        const FPDateTime end = assault->GetEndTime();
        std::int32_t answer = 0;
        ExtendAssault(*hq, *assault, answer);
        EXPECT_EQ(assault->GetEndTime() > end, c.extended);
    }
}

// An assault given more time takes it from the plan's slack before the
// order's end, or from the battle's time left when the headquarters set the
// objective itself, and the legs after it move with it: the final
// reorganisation it leads to starts and ends later by the same minutes, and
// so does the mission. A plan with neither slack nor time left gives
// nothing, and nothing moves.
TEST_F(TaskExtensionsAssaultTest, AnAssaultGivenMoreTimePushesTheLegsAfterIt)
{
    struct Case
    {
        const char* name;
        std::int32_t orderEndIn;
        std::int32_t battleEndIn;
        bool extended;
    };
    const std::vector<Case> cases = {
        {"the order ends ten hours on", 600, 24 * 60, true},
        {"the order ends with the mission, the battle goes on", 31, 24 * 60, true},
        {"the order and the battle end with the mission", 31, 31, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fixture.scenario->SetEndTime(In(c.battleEndIn));
        ScenMissionPlan* attack = Mission(hq, TaskType::kAttack, Centre(16, 5));
        ScenTask* assault = Task(hq, TaskType::kAssault, Centre(16, 5), -10, 11);
        assault->SetPlanTaskType(ScenPlanRole::kAssault);
        attack->AddPlanTask(assault);
        ScenTask* finalReorg = Task(hq, TaskType::kReorg, Centre(16, 5), 2, 30, TaskStatus::kFuture);
        finalReorg->SetPlanTaskType(ScenPlanRole::kFinalReorg);
        attack->AddPlanTask(finalReorg);
        assault->AddFollowingTask(finalReorg);
        finalReorg->AddPrecedingTask(assault);
        attack->GetMissionTask()->SetEnd(finalReorg->GetEndTime());
        attack->GetObjectiveTask()->SetEnd(finalReorg->GetEndTime());
        attack->GetBossTask()->SetEnd(In(c.orderEndIn));
        // Its group far from the village: the assault is short of it.
        assault->GetForceGroup()->AddForce(AddUnit(own, Centre(3, 6)));
        FPRouteOutput route;
        route.GetPoints().assign({Centre(3, 5), Centre(10, 5), Centre(16, 5)});
        assault->SetRoute(route);
        hq->SetTask(assault);
        const FPDateTime assaultEnd = assault->GetEndTime();
        const FPDateTime reorgStart = finalReorg->GetStartTime();
        const FPDateTime reorgEnd = finalReorg->GetEndTime();
        const FPDateTime missionEnd = attack->GetMissionTask()->GetEndTime();
        const FPDateTime orderEnd = attack->GetBossTask()->GetEndTime();
        std::int32_t answer = 0;
        ExtendAssault(*hq, *assault, answer);
        const FPDuration slip = assault->GetEndTime() - assaultEnd;
        EXPECT_EQ(assault->GetEndTime() > assaultEnd, c.extended);
        EXPECT_EQ(finalReorg->GetStartTime(), reorgStart + slip);
        EXPECT_EQ(finalReorg->GetEndTime(), reorgEnd + slip);
        EXPECT_EQ(attack->GetMissionTask()->GetEndTime(), missionEnd + slip);
        EXPECT_EQ(attack->GetBossTask()->GetEndTime(), orderEnd) << "the order above is not moved";
    }
}

// The unit's own task cycle, run by the march's task event, extends the
// march in its last minute; a march ending in two minutes, at its end now,
// or that began this very minute is left as it was (one at its end is
// ended instead).
TEST_F(TaskExtensionsAssaultTest, TheTaskCycleExtendsAMarchInItsLastMinuteOnly)
{
    struct Case
    {
        const char* name;
        std::int32_t startIn;
        std::int32_t endIn;
        bool extended;
    };
    const std::vector<Case> cases = {
        {"ending in one minute", -10, 1, true},
        {"ending in two minutes", -10, 2, false},
        {"at its end", -10, 0, false},
        {"begun this minute, ending in one", 0, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScenRealForce* unit = AddUnit(own, Centre(3, 5));
        unit->SetStatus(kScenForceOnMap);
        ScenMissionPlan* mission = Mission(unit, TaskType::kMove, Centre(16, 5));
        ScenTask* march = Task(unit, TaskType::kMove, Centre(16, 5), c.startIn, c.endIn - c.startIn);
        mission->AddPlanTask(march);
        FPRouteOutput route;
        route.GetPoints().assign({Centre(3, 5), Centre(10, 5), Centre(16, 5)});
        march->SetRoute(route);
        unit->SetTask(march);
        const FPDateTime end = march->GetEndTime();
        // A march ended with its mission goes with the plan the unit gave
        // itself: it is held to be read afterwards.
        const CPtr<ScenTask> held(march);
        unit->GetPlanScheduling().ProcessTask(march, true);
        if (c.extended) {
            EXPECT_GE(march->GetEndTime(), end + FPDuration::FromMinutes(30)) << "a march is given half an hour or more";
            EXPECT_EQ(march->GetStatus(), TaskStatus::kCurrent);
        } else {
            EXPECT_EQ(march->GetEndTime(), end);
        }
    }
}
} // namespace
