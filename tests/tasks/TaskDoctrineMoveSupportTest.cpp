// What the movement doctrines ask along the way: when a mission may be
// replanned, when the kind of route may change, and when a member too tired
// for the march changes the task.

#include "forces/StaffTestWorld.h"

#include "estab/EstabForce.h"
#include "forcegroups/ScenForceFormation.h"
#include "forcegroups/ScenForceGroup.h"
#include "forcegroups/ScenForceGroupValues.h"
#include "forcegroups/ScenFormationSubGroup.h"
#include "forces/ScenRealForce.h"
#include "foundation/Random.h"
#include "intel/FPRouteOutput.h"
#include "scenario/ScenSide.h"
#include "planning/SOPLastActionedTimes.h"
#include "planning/ScenMissionPlan.h"
#include "tasks/ScenTask.h"
#include "tasks/ScenTaskSituation.h"
#include "tasks/TaskDoctrine.h"
#include "tasks/TaskEnumerations.h"

#include <gtest/gtest.h>

namespace
{
constexpr std::int32_t kProcedureMissionReplan = 6;
constexpr std::int32_t kProcedureFormation = 7;
constexpr std::int32_t kProcedureRouteType = 31;

class TaskDoctrineMoveSupportTest : public ::testing::Test
{
protected:
    TaskDoctrineMoveSupportTest() { world.scenario->SetEndTime(Now() + FPDuration::FromMinutes(600)); }

    FPDateTime Now() const { return world.scenario->GetCurrentTime(); }

    // A unit of the role on a task in a mission of the type, its group
    // judged worth replanning.
    ScenTask* Mission(std::int32_t role, std::int32_t missionType)
    {
        unit = world.Unit(kEstabSizeCompany, role);
        auto* task = world.Add<ScenTask>();
        task->SetForceGroup(world.Add<ScenForceGroup>());
        task->SetForce(unit);
        task->SetType(TaskType::kMove);
        task->SetLocation({5000, 5000});
        task->SetEnd(Now() + FPDuration::FromMinutes(600));
        unit->SetTask(task);
        plan = world.Add<ScenMissionPlan>();
        auto* mission = world.Add<ScenTask>();
        mission->SetForceGroup(world.Add<ScenForceGroup>());
        mission->SetForce(unit);
        mission->SetType(missionType);
        mission->GetForceGroupValues(false)->lineFitCount = 1;
        plan->SetMissionTask(mission);
        plan->SetObjectiveTask(mission);
        task->SetMissionPlan(plan);
        return task;
    }

    StaffTestWorld world;
    ScenRealForce* unit = nullptr;
    ScenMissionPlan* plan = nullptr;
};

TEST_F(TaskDoctrineMoveSupportTest, AMissionIsNeverReplannedInTheLastFourteenMinutesNorForAnAttackOrProbe)
{
    const struct
    {
        const char* name;
        std::int32_t role;
        std::int32_t missionType;
        std::int32_t minutesLeft;
        bool considered;
    } cases[] = {
        // A support unit gets as far as being told it has no capability.
        {"a support unit with time left", kEstabRoleSupport, TaskType::kMove, 20, true},
        // The end minute counts: 13 minutes to go is the last 14 of the game.
        {"the last fourteen minutes", kEstabRoleSupport, TaskType::kMove, 13, false},
        {"fourteen minutes to go", kEstabRoleSupport, TaskType::kMove, 14, true},
        {"at the end", kEstabRoleSupport, TaskType::kMove, 0, false},
        // A line unit gets as far as the re-plan itself, which finds no line
        // units in a plan without a core group to turn on the enemy.
        {"a line unit's move", kEstabRoleLine, TaskType::kMove, 60, true},
        {"an attack", kEstabRoleLine, TaskType::kAttack, 60, false},
        {"a probe", kEstabRoleLine, TaskType::kProbe, 60, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        world.scenario->SetEndTime(Now() + FPDuration::FromMinutes(static_cast<std::uint32_t>(c.minutesLeft)));
        ScenTask* task = Mission(c.role, c.missionType);
        std::int32_t out = -1;
        EXPECT_EQ(TaskDoctrine::ReplanMission(plan, 2, 1, 0, *task, &out, {}), 0);
        EXPECT_EQ(out != -1, c.considered);
        EXPECT_TRUE(unit->GetSOPLastActionedTimes().IsPastHold(kProcedureMissionReplan, Now()));
    }
}

TEST_F(TaskDoctrineMoveSupportTest, ATaskNoPlanDoctrinePlansIsNeverReplanned)
{
    // An establishment from a damaged file that plans its moves as a
    // placeholder type: no doctrine to replan with, so nothing is touched.
    ScenTask* task = Mission(kEstabRoleSupport, TaskType::kMove);
    unit->GetEstab()->GetCapability(TaskType::kMove).SetPlanDoctrineType(18);
    std::int32_t out = -1;
    EXPECT_EQ(TaskDoctrine::ReplanMission(plan, 2, 1, 0, *task, &out, {}), 0);
    EXPECT_EQ(out, -1);
    unit->GetEstab()->GetCapability(TaskType::kMove).SetPlanDoctrineType(TaskType::kMove);
    EXPECT_EQ(TaskDoctrine::ReplanMission(plan, 2, 1, 0, *task, &out, {}), 0);
    EXPECT_NE(out, -1) << "asked as far as its role";
}

TEST_F(TaskDoctrineMoveSupportTest, TheMarchFormationIsThePlanDoctrinesChoice)
{
    // Along a route over enemy ground a company deploys out of its column.
    constexpr std::int32_t kCells = 100;
    CPodVector<unsigned char> grid(static_cast<std::size_t>(kCells * kCells), ScenSide::kControlEnemyNow);
    ASSERT_TRUE(world.side->SetControlGrid(grid, kCells, kCells));
    ScenTask* task = Mission(kEstabRoleLine, TaskType::kMove);
    unit->SetLocation({3000, 5000});
    task->SetFormationType(1);
    // The ground along the route is looked at across the task's frontage.
    task->SetFrontage(500);
    FPRouteOutput route;
    for (std::int32_t x = 3000; x <= 5000; x += 100)
        route.GetPoints().push_back({x, 5000});
    task->SetRoute(route);
    ASSERT_TRUE(task->HasRoute());
    SeedRandom(3);
    EXPECT_EQ(TaskDoctrine::ReviewMoveFormation(*task), 0);
    EXPECT_NE(task->GetFormationType(), 1);
    EXPECT_TRUE(task->GetExecutionFlag()) << "the task is marked changed";
    EXPECT_FALSE(unit->GetSOPLastActionedTimes().IsPastHold(kProcedureFormation, Now()));

    // Over its own ground, with the odds in its favour and nothing pressing,
    // it keeps to the road: nothing changes.
    grid.assign(static_cast<std::size_t>(kCells * kCells), ScenSide::kControlHeldNow);
    ASSERT_TRUE(world.side->SetControlGrid(grid, kCells, kCells));
    ScenTask* own = Mission(kEstabRoleLine, TaskType::kMove);
    own->SetFormationType(1);
    own->SetFrontage(500);
    own->SetRoute(route);
    own->GetSituation(false).strengthRatio = CPodFloat(2.5);
    SeedRandom(3);
    EXPECT_EQ(TaskDoctrine::ReviewMoveFormation(*own), 0);
    EXPECT_EQ(own->GetFormationType(), 1);
    EXPECT_FALSE(own->GetExecutionFlag());
}

TEST_F(TaskDoctrineMoveSupportTest, TheShortestRouteTypeNeverChangesAnything)
{
    ScenTask* task = Mission(kEstabRoleLine, TaskType::kMove);
    task->SetRouteType(RouteType::kQuickest);
    SeedRandom(4);
    const CPodFloat next = Random();
    SeedRandom(4);
    EXPECT_EQ(TaskDoctrine::ReplanRouteType(plan, *task, CPodFloat(1), RouteType::kShortest), 0);
    EXPECT_EQ(task->GetRouteType(), RouteType::kQuickest);
    EXPECT_FALSE(task->GetExecutionFlag());
    EXPECT_TRUE(unit->GetSOPLastActionedTimes().IsPastHold(kProcedureRouteType, Now()));
    EXPECT_EQ(Random(), next) << "nothing was drawn";
    // A procedure not yet due is never reviewed either.
    unit->GetSOPLastActionedTimes().MarkActioned(kProcedureRouteType, Now(), FPDuration::FromMinutes(60));
    SeedRandom(4);
    EXPECT_EQ(TaskDoctrine::ReplanRouteType(plan, *task, CPodFloat(1), RouteType::kSafest), 0);
    EXPECT_EQ(Random(), next) << "nothing was drawn";
}

TEST_F(TaskDoctrineMoveSupportTest, AMemberTooTiredForTheMarchChangesTheTaskUnlessItHoldsItsGround)
{
    const struct
    {
        const char* name;
        std::int32_t formationType;
        CPodFloat memberFatigue;
        std::int32_t expected;
    } cases[] = {
        {"a fresh member", 5, CPodFloat(0.5), 0},
        {"a member far more tired than the group", 5, CPodFloat(0.95), 4},
        {"all round defence", 9, CPodFloat(0.95), 0},
        {"in situ", 10, CPodFloat(0.95), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScenTask* task = Mission(kEstabRoleLine, TaskType::kMove);
        task->SetFormationType(c.formationType);
        unit->SetFatigue(CPodFloat(0.2));
        task->GetForceGroupValues(false)->fatigue = CPodFloat(0.2);
        auto* formation = world.Add<ScenForceFormation>();
        task->SetForceFormation(formation);
        ScenRealForce* member = world.Unit(kEstabSizePlatoon, kEstabRoleLine);
        member->SetFatigue(c.memberFatigue);
        auto* subGroup = world.Add<ScenFormationSubGroup>();
        subGroup->SetRootForce(member);
        formation->AddSubGroup(subGroup);
        EXPECT_EQ(TaskDoctrine::CheckFormationFatigue(*task), c.expected);
        EXPECT_EQ(unit->GetSOPLastActionedTimes().IsPastHold(kProcedureFormation, Now()), c.expected == 0);
    }
}
} // namespace
