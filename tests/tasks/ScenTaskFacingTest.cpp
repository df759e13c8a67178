// The strength a task's force must keep, the weight its routes give threats,
// and the facing it takes.

#include "events/TaskEventTestWorld.h"

#include "forcegroups/ScenForceGroup.h"
#include "foundation/FPMath.h"
#include "foundation/GridLoc.h"
#include "foundation/Random.h"
#include "intel/ScenSideIntel.h"
#include "planning/ScenMissionPlan.h"
#include "scenario/ScenSide.h"
#include "tasks/TaskEnemySuperGrids.h"
#include "tasks/TaskEnumerations.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
using FacePoint = FPPoint<std::int32_t>;
// A route type code of none of the named kinds.
constexpr std::int32_t kOtherRouteType = 9;

// Each test asks a task about an 80 by 80 grid that starts with no enemy ground in it. Whatever
// the task finds there was marked by the test itself, and marks stay until they are set back.
class ScenTaskFacingTest : public ::testing::Test
{
protected:
    ScenTaskFacingTest()
    {
        side = new ScenSide();
        world.fixture.database->AddObject(side);
        world.fixture.scenario->AddSide(side);
        // The intel grid gets the same dimensions as the control grid, so one column and row pair
        // names the same cell in both.
        side->GetSideIntel().Resize(kCells, kCells);
        grid.assign(static_cast<std::size_t>(kCells * kCells), ScenSide::kControlHeldNow);
        // EXPECT and not ASSERT: the fatal form returns from the enclosing function, which a
        // constructor does not allow.
        EXPECT_TRUE(side->SetControlGrid(grid, kCells, kCells));
    }

    // A unit of the side at (3000, 3000) under a task of the type there.
    ScenTask* Task(std::int32_t type)
    {
        ScenRealForce* unit = world.AddUnit(type);
        // The marks go into this side's grid, so the unit must belong to it before its task is
        // asked about ground.
        unit->SetSide(side);
        ScenTask* task = unit->GetTask();
        // A cell is 100 wide, so this point is the corner of cell (30, 30) and not its centre.
        // Tests that need exact bearings move the task or pass a point of their own.
        task->SetLocation({3000, 3000});
        return task;
    }

    // Puts the task under a mission plan whose mission is of the type.
    void UnderMission(ScenTask& task, std::int32_t missionType)
    {
        auto* mission = new ScenTask();
        world.fixture.database->AddObject(mission);
        mission->SetType(missionType);
        mission->SetLocation({6000, 3000});
        auto* plan = new ScenMissionPlan();
        world.fixture.database->AddObject(plan);
        plan->SetMissionTask(mission);
        task.SetMissionPlan(plan);
    }

    // Changes one cell in the kept copy and hands over the whole grid again, so earlier marks
    // survive. Column and row must lie in 0 to 79, since nothing here checks them: (30, 25)
    // becomes index 25 * 80 + 30 = 2030. A failed ASSERT leaves only this helper, and the calling
    // test goes on.
    void MarkCell(std::int32_t column, std::int32_t row, unsigned char code)
    {
        grid[static_cast<std::size_t>(row * kCells + column)] = code;
        ASSERT_TRUE(side->SetControlGrid(grid, kCells, kCells));
    }

    static constexpr std::int32_t kCells = 80;
    TaskEventTestWorld world;
    ScenSide* side = nullptr;
    CPodVector<unsigned char> grid;
};

// The angle between two bearings, 0 to pi.
double FacingApart(CPodFloat a, CPodFloat b)
{
    // Bearings are in radians. A difference beyond half a turn is measured the other way round:
    // 0.1 and 6.2 differ by 6.1, which gives about 0.18.
    double d = std::fmod(std::abs(a.ToDouble() - b.ToDouble()), FPTwoPi.ToDouble());
    return d > FPPi.ToDouble() ? FPTwoPi.ToDouble() - d : d;
}
} // namespace

// The cases at losses 0.5 share a base of 0.3. An attack, as the task or as its mission, raises it
// to 0.5, a delay mission lowers it to 0.1, and under a probe mission even an attack task stays at
// 0.3. The pair 0.2 and 0.21 shows that a row's bound belongs to that row.
TEST_F(ScenTaskFacingTest, TheStrengthToKeepFollowsTheLossesLevelAndTheMission)
{
    struct Case
    {
        const char* name;
        double losses;
        std::int32_t type;
        std::int32_t mission; // -1: no plan
        double expected;
    };
    const Case cases[] = {
        {"few losses accepted", 0.2, TaskType::kMove, -1, 0.5},
        {"just above a row's bound", 0.21, TaskType::kMove, -1, 0.4},
        {"half", 0.5, TaskType::kMove, -1, 0.3},
        {"an attack keeps more", 0.5, TaskType::kAttack, -1, 0.5},
        {"under an attack mission", 0.5, TaskType::kMove, TaskType::kAttack, 0.5},
        {"a delay gives more", 0.5, TaskType::kMove, TaskType::kDelay, 0.1},
        {"a probe holds even an attack task", 0.5, TaskType::kAttack, TaskType::kProbe, 0.3},
        {"all but everything", 1.0, TaskType::kMove, -1, 0.1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new unit and task for each case, so a plan given in one case cannot reach the next.
        ScenTask* task = Task(c.type);
        task->SetLosses(CPodFloat(c.losses));
        if (c.mission >= 0)
            UnderMission(*task, c.mission);
        EXPECT_NEAR(task->GetMinimumStrength().ToDouble(), c.expected, 1e-3);
    }
}

TEST_F(ScenTaskFacingTest, AMoveIntoGroundTheEnemyHoldsKeepsMoreStrength)
{
    ScenTask* task = Task(TaskType::kMove);
    task->SetLosses(CPodFloat(0.5));
    task->SetFrontage(300);
    // Columns and rows 27 to 32 cover 2700 up to 3300 both ways, which is the frontage of 300 to
    // every side of the task at (3000, 3000).
    for (std::int32_t column = 27; column <= 32; ++column)
        for (std::int32_t row = 27; row <= 32; ++row)
            MarkCell(column, row, ScenSide::kControlEnemyNow);
    EXPECT_NEAR(task->GetMinimumStrength().ToDouble(), 0.5, 1e-3);
}

// Aggro picks a base weight, which the route type and mission then change. At 0.1 the base is 3,
// and the safest route makes it 3 * 1.5 = 4.5. At 0.9 it is 0.33, which a covered route lifts to 1
// and a probe mission turns into 0.33 + 1 = 1.33.
TEST_F(ScenTaskFacingTest, TheThreatWeightFollowsAggroAndTheRouteType)
{
    struct Case
    {
        const char* name;
        double aggro;
        std::int32_t routeType;
        std::int32_t mission;
        double expected;
    };
    const Case cases[] = {
        {"bold: strictly above 0.8", 0.81, kOtherRouteType, -1, 0.33},
        {"0.8 is not above 0.8", 0.8, kOtherRouteType, -1, 0.67},
        {"timid", 0.1, kOtherRouteType, -1, 3},
        {"the safest way weighs half as much again", 0.1, RouteType::kSafest, -1, 4.5},
        {"the quickest way ignores threats", 0.1, RouteType::kQuickest, -1, 0},
        {"the shortest way ignores threats", 0.1, RouteType::kShortest, -1, 0},
        {"a covered way weighs at least 1", 0.9, RouteType::kCovered, -1, 1},
        {"unspecified likewise", 0.5, RouteType::kUnspecified, -1, 1},
        {"an attack mission weighs 1 more", 0.5, kOtherRouteType, TaskType::kAttack, 2},
        {"so does a probe", 0.9, RouteType::kAvoidance, TaskType::kProbe, 1.33},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScenTask* task = Task(TaskType::kMove);
        task->SetAggro(CPodFloat(c.aggro));
        if (c.mission >= 0)
            UnderMission(*task, c.mission);
        // The tolerance is tight enough to tell 0.33 from a third and 0.67 from two thirds: both
        // lie about 0.0033 apart.
        EXPECT_NEAR(task->GetThreatWeight(c.routeType).ToDouble(), c.expected, 2e-3);
    }
}

TEST_F(ScenTaskFacingTest, TheNearestEnemyGroundIsFacedAndItsDistanceGiven)
{
    ScenTask* task = Task(TaskType::kDefend);
    // The centre of cell (30, 30). Distances run to the centre of the cell faced, so (40, 30) is
    // 1000 away and (30, 25) is 500.
    const FacePoint from(3050, 3050);
    // Ground the enemy held earlier, near, counts only when no ground is
    // enemy or contested now; a contested cell farther off wins.
    MarkCell(30, 25, ScenSide::kControlEnemyEarlier);
    MarkCell(40, 30, ScenSide::kControlContested);
    std::int32_t distance = -1;
    CPodFloat facing = task->FaceNearestEnemy(from, distance);
    EXPECT_EQ(distance, 1000);
    EXPECT_EQ(facing, from.BearingTo({4050, 3050}));

    // With the contested cell given back, only the ground held earlier is left, and it now counts.
    MarkCell(40, 30, ScenSide::kControlHeldNow);
    facing = task->FaceNearestEnemy(from, distance);
    EXPECT_EQ(distance, 500);
    EXPECT_EQ(facing, CPodFloat()) << "due north";

    // Nothing marked: a random facing, the distance left as it was.
    MarkCell(30, 25, ScenSide::kControlHeldNow);
    // Seeding twice replays the generator: the expected facing is drawn first, then the call must
    // make the same draw as its first one. An extra draw before it would break the match.
    SeedRandom(9);
    const CPodFloat draw = RandomCPodFloat(FPTwoPi);
    SeedRandom(9);
    distance = 77;
    EXPECT_EQ(task->FaceNearestEnemy(from, distance), draw);
    EXPECT_EQ(distance, 77);
}

// No enemy cells are given to the task here, so ComputeFacing must give the same answer as the
// search for the nearest enemy ground.
TEST_F(ScenTaskFacingTest, WithoutKnownEnemyCellsATaskFacesTheNearestEnemyGround)
{
    MarkCell(30, 20, ScenSide::kControlEnemyNow);
    ScenTask* task = Task(TaskType::kDefend);
    // Moved to the centre of cell (30, 30), so that the centre of (30, 20) lies exactly north and
    // exactly 1000 away.
    task->SetLocation({3050, 3050});
    std::int32_t distance = -1;
    EXPECT_EQ(task->ComputeFacing(distance, nullptr), CPodFloat()) << "north, from the task's location";
    EXPECT_EQ(distance, 1000);
}

TEST_F(ScenTaskFacingTest, TheEnemyBehindTurnsADefenceButNeverAMarch)
{
    // The enemy weighs heavily two cells south of the unit's cell.
    side->GetSideIntel().SetLayerValue(7, GridLoc(30, 32), 400);
    const auto facingOf = [this](std::int32_t type, FacePoint location) {
        ScenTask* task = Task(type);
        // A start in the past puts the task under way.
        task->SetStart(world.Now() - FPDuration(10));
        task->SetLocation(location);
        task->GetForce()->SetFacing(CPodFloat());
        // The unit's own cell and the weighted one are handed over as known enemy cells, which
        // keeps ComputeFacing from falling back on the control grid.
        task->GetEnemySuperGrids(false).SetCells({GridLoc(30, 30), GridLoc(30, 32)});
        std::int32_t distance = -1;
        const CPodFloat facing = task->ComputeFacing(distance, nullptr);
        // Tells the two ways apart: with nothing marked on the grid, the search for enemy ground
        // would have left the distance at -1.
        EXPECT_EQ(distance, 0);
        return facing;
    };
    // A Move under way north faces its way.
    EXPECT_EQ(facingOf(TaskType::kMove, {3000, 1000}), CPodFloat());
    // A defence turns toward the rear, whichever of the three heaviest
    // octants the draw picks.
    for (std::int32_t seed = 1; seed <= 8; ++seed) {
        SeedRandom(seed);
        // Due south is pi away from the base facing. The bound of a quarter turn leaves room for
        // the octants beside it but rejects any facing in the northern half.
        EXPECT_GE(FacingApart(facingOf(TaskType::kDefend, {3000, 3000}), CPodFloat()), FPPi.ToDouble() / 2);
    }
    // With no enemy weight anywhere the base facing stands.
    side->GetSideIntel().SetLayerValue(7, GridLoc(30, 32), 0);
    EXPECT_EQ(facingOf(TaskType::kDefend, {3000, 3000}), CPodFloat());
}

TEST_F(ScenTaskFacingTest, AForceComesFromItsLastEarlierTaskInThePlan)
{
    ScenTask* task = Task(TaskType::kMove);
    ScenRealForce* force = task->GetForce();
    UnderMission(*task, TaskType::kAttack);
    task->SetStart(world.Now() + FPDuration(60));
    ScenMissionPlan* plan = task->GetMissionPlan();
    // Adds a task to the same plan, ending the given minutes from now. Its group gets the force as
    // root only when withForce is set, so a task without the force can be tried too.
    const auto earlier = [&](std::int32_t type, std::int32_t endMinutes, FacePoint at, bool withForce) {
        auto* other = new ScenTask();
        world.fixture.database->AddObject(other);
        other->SetType(type);
        other->SetLocation(at);
        auto* group = new ScenForceGroup();
        world.fixture.database->AddObject(group);
        other->SetForceGroup(group);
        if (withForce)
            group->SetRootForce(force);
        other->SetEnd(world.Now() + FPDuration(endMinutes));
        plan->AddFirstExtraTask(other);
        return other;
    };
    // The task starts at minute 60. The one ending at 30 beats the one ending at 10 because it is
    // later. Those ending later still drop out: the bombardment at 40 by its type, the move at 45
    // for lack of the force, and the move at 90 because it ends after the start.
    earlier(TaskType::kMove, 10, {1000, 1000}, true);
    ScenTask* last = earlier(TaskType::kMove, 30, {2000, 2000}, true);
    earlier(TaskType::kBombard, 40, {2500, 2500}, true);
    earlier(TaskType::kMove, 45, {2600, 2600}, false);
    earlier(TaskType::kMove, 90, {2700, 2700}, true);
    EXPECT_EQ(task->FindPreviousTaskOfForce(force), last);
    EXPECT_EQ(task->GetApproachPoint(nullptr), FacePoint(2000, 2000));
    EXPECT_EQ(task->GetStartPoint(), FacePoint(2000, 2000)) << "it starts in an hour";
    // Once the start is no longer ahead, the start point is where the force stands and not the
    // earlier task's place.
    task->SetStart(world.Now());
    EXPECT_EQ(task->GetStartPoint(), force->GetLocation());
    // The plan's own objective approaches from where the force stands.
    EXPECT_EQ(task->GetApproachPoint(task), force->GetLocation());
}

// The rings searched for enemy ground run off the grid at its edges and
// corners: the cells on the grid are still found, the ring nearest holding
// ground the enemy holds or contests now winning over nearer ground it held
// earlier, and the draw picks among every cell of that ring.
TEST_F(ScenTaskFacingTest, EnemyGroundIsFoundFromTheGridsEdgesAndCorners)
{
    // Cell (30, 30) gives (3050, 3050). Both the point searched from and the expected target are
    // centres, so bearing and distance can be compared exactly.
    const auto centreOf = [](GridLoc cell) { return FacePoint(cell.column * 100 + 50, cell.row * 100 + 50); };
    struct Mark
    {
        GridLoc cell;
        unsigned char code;
    };
    struct Case
    {
        const char* name;
        GridLoc from;
        std::vector<Mark> marks;
        GridLoc faced;
    } const cases[] = {
        {"from the first corner, down its edge", {0, 0}, {{{0, 12}, ScenSide::kControlContested}}, {0, 12}},
        {"from the last corner, enemy ground now before nearer earlier ground",
         {79, 79},
         {{{79, 75}, ScenSide::kControlEnemyEarlier}, {{79, 70}, ScenSide::kControlEnemyNow}},
         {79, 70}},
        {"along the first column, the nearer earlier ground",
         {0, 40},
         {{{0, 30}, ScenSide::kControlEnemyEarlier}, {{0, 35}, ScenSide::kControlEnemyEarlier}},
         {0, 35}},
        {"across the whole grid to the opposite corner", {79, 0}, {{{0, 79}, ScenSide::kControlContested}}, {0, 79}},
        {"in a farther row than ground on the centre's own row, yet nearer",
         {30, 30},
         {{{39, 30}, ScenSide::kControlEnemyNow}, {{30, 25}, ScenSide::kControlContested}},
         {30, 25}},
        {"on the centre's own row, the nearer cell to its left",
         {40, 30},
         {{{44, 30}, ScenSide::kControlEnemyNow}, {{37, 30}, ScenSide::kControlEnemyNow}},
         {37, 30}},
        {"on the centre's own row, the nearer cell to its right",
         {40, 30},
         {{{35, 30}, ScenSide::kControlContested}, {{42, 30}, ScenSide::kControlContested}},
         {42, 30}},
    };
    // One task serves all cases, since the point to search from is passed in with each call.
    ScenTask* task = Task(TaskType::kDefend);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const Mark& mark : c.marks)
            MarkCell(mark.cell.column, mark.cell.row, mark.code);
        const FacePoint from = centreOf(c.from);
        std::int32_t distance = -1;
        EXPECT_EQ(task->FaceNearestEnemy(from, distance), from.BearingTo(centreOf(c.faced)));
        EXPECT_EQ(distance, from.DistanceTo(centreOf(c.faced)));
        // The grid outlives the case, so its marks are taken back or they would be found by the
        // next one.
        for (const Mark& mark : c.marks)
            MarkCell(mark.cell.column, mark.cell.row, ScenSide::kControlHeldNow);
    }

    // Three cells of the ring three cells out from the corner, and one
    // beyond it: each of the three is faced after some draw, the fourth never.
    const std::vector<GridLoc> ring = {{3, 0}, {0, 3}, {3, 3}};
    for (const GridLoc& cell : ring)
        MarkCell(cell.column, cell.row, ScenSide::kControlEnemyNow);
    // Rings count the larger of the column and row steps, not the straight distance. This cell is
    // 400 away and (3, 3) about 424, yet (3, 3) is on ring three and this one on ring four, so it
    // must not be faced.
    MarkCell(4, 0, ScenSide::kControlEnemyNow);
    const FacePoint corner = centreOf({0, 0});
    std::vector<bool> faced(ring.size(), false);
    for (std::int32_t seed = 1; seed <= 40; ++seed) {
        SeedRandom(seed);
        std::int32_t distance = -1;
        const CPodFloat facing = task->FaceNearestEnemy(corner, distance);
        bool known = false;
        // The bearing alone is not enough: (3, 0) and (4, 0) both lie due east of the corner, and
        // only the distance, 300 or 400, separates them.
        for (std::size_t i = 0; i < ring.size(); ++i)
            if (facing == corner.BearingTo(centreOf(ring[i])) && distance == corner.DistanceTo(centreOf(ring[i]))) {
                faced[i] = true;
                known = true;
            }
        EXPECT_TRUE(known) << "seed " << seed;
    }
    // The seeds are fixed, so the same cells are picked on each run. A draw that left out one of
    // the three would show here as a false entry.
    EXPECT_EQ(faced, std::vector<bool>(ring.size(), true));
}
