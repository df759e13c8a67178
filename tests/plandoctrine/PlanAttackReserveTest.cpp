// Where an attack's reserve waits and the march that takes the subject
// there: kept where its force stands, an Advance to Reserve only for a
// reserve the subject leads from afar, and that march cut to the reserve's
// time.

#include "HeadquartersMissionTestWorld.h"

#include "forcegroups/ScenForceGroup.h"
#include "forces/ScenRealForce.h"
#include "intel/FPRouteOutput.h"
#include "intel/ScenRoute.h"
#include "plandoctrine/PlanAttack.h"
#include "planning/ScenMissionPlan.h"
#include "tasks/ScenTask.h"
#include "tasks/TaskEnumerations.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace
{
// The subject at column 5 of row 10 and its attack on column 55; the
// reserve's place is set apart from where its force stands.
struct ReserveWorld
{
    // The map is 60 columns by 20 rows, with the headquarters at column 5 of row 10. The argument
    // is only the mission's length, counted from the scenario's current time, so each test decides
    // how many minutes a march to the reserve's place may use.
    explicit ReserveWorld(std::uint32_t missionMinutes) : world(60, 20, 10, 5)
    {
        plan = world.Plan(TaskType::kAttack, {55});
        world.mission->SetStartAtTime(world.Now());
        world.mission->SetEnd(world.Now() + FPDuration::FromMinutes(missionMinutes));
        // The result may be null, and an ASSERT cannot be used in a constructor, so each test
        // checks the pointer itself before it touches the reserve.
        reserve = PlanAttack::CreateReserveTask(*plan, false);
    }

    FPDateTime In(std::uint32_t minutes) const { return world.Now() + FPDuration::FromMinutes(minutes); }

    HeadquartersMissionTestWorld world;
    ScenMissionPlan* plan = nullptr;
    ScenTask* reserve = nullptr;
};

TEST(PlanAttackReserveTest, AReserveInPlaceStaysWhereItsForceStandsWithItsFacingAndNoAdvance)
{
    ReserveWorld w(600);
    ASSERT_NE(w.reserve, nullptr);
    // Forty columns away from the headquarters, so that the location check after the call can only
    // pass if the call moved the reserve back to where its force stands.
    w.reserve->SetLocation(w.world.At(45));
    // Read before the call, because the rule is that the facing is left as it was, not that it has
    // some fixed value.
    const CPodFloat facing = w.reserve->GetFacing();

    PlanAttack::PlanReserveMove(*w.plan, *w.reserve, true);
    EXPECT_EQ(w.reserve->GetLocation(), w.world.hq->GetLocation());
    EXPECT_EQ(w.reserve->GetFacing(), facing);
    EXPECT_TRUE(w.reserve->GetFacingAuto());
    EXPECT_TRUE(w.world.TasksOfRole(PlanAttack::kRoleAdvanceToReserve).empty());
    // At the scenario's first minute the reserve takes the mission's times.
    EXPECT_EQ(w.reserve->GetStartTime(), w.world.mission->GetStartTime());
    EXPECT_EQ(w.reserve->GetEndTime(), w.world.mission->GetEndTime());
}

TEST(PlanAttackReserveTest, OnlyAReserveTheSubjectLeadsFromAfarGetsAnAdvanceToReserve)
{
    // Each later row changes one condition of the first: who leads the reserve, then how far off
    // it is. Only when both hold, the subject leading and the place being away from it, is an
    // advance expected. Column 45 is 40 columns of 100 m from the subject, hence the four
    // kilometres.
    const struct
    {
        const char* name;
        bool ledBySubject;
        std::int32_t column;
        std::size_t advances;
    } cases[] = {
        {"the subject, four kilometres away", true, 45, 1},
        {"another unit, four kilometres away", false, 45, 0},
        {"the subject, already at the place", true, 5, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ReserveWorld w(600);
        ASSERT_NE(w.reserve, nullptr);
        // Both the root of the reserve's group and the force of the task are replaced. Changing
        // only one would leave the headquarters leading the reserve by the other.
        if (!c.ledBySubject) {
            ScenRealForce* other = w.world.Unit(5, kEstabRoleLine, false);
            w.reserve->GetForceGroup()->SetRootForce(other);
            w.reserve->SetForce(other);
        }
        w.reserve->SetLocation(w.world.At(c.column));

        PlanAttack::PlanReserveMove(*w.plan, *w.reserve, false);
        const std::vector<ScenTask*> advances = w.world.TasksOfRole(PlanAttack::kRoleAdvanceToReserve);
        ASSERT_EQ(advances.size(), c.advances);
        // Facing the objective, wherever it waits.
        EXPECT_FALSE(w.reserve->GetFacingAuto());
        // The two cases without an advance are done here, as there is no front element to read.
        if (advances.empty())
            continue;
        const ScenTask* advance = advances.front();
        EXPECT_EQ(advance->GetType(), TaskType::kMove);
        EXPECT_EQ(advance->GetForce(), w.world.hq);
        EXPECT_EQ(advance->GetLocation(), w.reserve->GetLocation());
        EXPECT_TRUE(advance->HasRoute());
        // The reserve begins when the march is over.
        EXPECT_EQ(w.reserve->GetStartTime(), advance->GetEndTime() + FPDuration::FromMinutes(1));
    }
}

TEST(PlanAttackReserveTest, AnAdvanceThatWouldOutlastTheReserveEndsAMinuteBeforeTheReserveEnds)
{
    // Four kilometres take the wheeled headquarters several minutes.
    const struct
    {
        const char* name;
        std::uint32_t missionMinutes;
        bool cut;
    } cases[] = {
        {"the mission ends in four minutes", 4, true},
        {"the mission lasts ten hours", 600, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ReserveWorld w(c.missionMinutes);
        ASSERT_NE(w.reserve, nullptr);
        w.reserve->SetLocation(w.world.At(45));

        PlanAttack::PlanReserveMove(*w.plan, *w.reserve, false);
        const std::vector<ScenTask*> advances = w.world.TasksOfRole(PlanAttack::kRoleAdvanceToReserve);
        ASSERT_EQ(advances.size(), 1U);
        const ScenTask* advance = advances.front();
        // The latest minute at which the advance may end. In the four-minute case that is minute
        // 3, so the reserve starts at minute 4, which is the mission's own end; in the ten-hour
        // case it is minute 599.
        const FPDateTime lastMinute = w.world.mission->GetEndTime() - FPDuration::FromMinutes(1);
        if (c.cut)
            EXPECT_EQ(advance->GetEndTime(), lastMinute);
        else
            EXPECT_LT(advance->GetEndTime(), lastMinute);
        // A lower bound, so that cutting the march down to nothing would fail even though it also
        // ends before the limit.
        EXPECT_GT(advance->GetEndTime(), w.In(1));
        // The start time and the start-at time have to move together with the march; a reserve for
        // which only one of them was shifted fails one of these two checks.
        EXPECT_EQ(w.reserve->GetStartTime(), advance->GetEndTime() + FPDuration::FromMinutes(1));
        EXPECT_EQ(w.reserve->GetStartAtTime(), advance->GetEndTime() + FPDuration::FromMinutes(1));
    }
}

// Calls the creation step directly instead of PlanReserveMove, so only the choice of route and the
// formation are tested, not the timing. The new task is held by the CPtr of the test.
TEST(PlanAttackReserveTest, ASubjectOnTheMissionRouteMarchesAlongItsStretchToTheReserve)
{
    // The mission's route bends south to row 15 and back; the reserve waits
    // on it three kilometres east of the subject. A march of its own would
    // go straight along row 10.
    ReserveWorld w(600);
    ASSERT_NE(w.reserve, nullptr);
    FPRouteOutput route;
    CPodVector<FPPoint<std::int32_t>> points;
    // The four loops lay one unbroken chain of neighbouring cells: down column 5, east along row
    // 15, up column 35, then east along row 10. The half-open bounds of the first two and the
    // start at 36 in the last keep each corner from being entered twice.
    for (std::int32_t row = 10; row < 15; ++row)
        points.push_back(w.world.At(5, row));
    for (std::int32_t column = 5; column < 35; ++column)
        points.push_back(w.world.At(column, 15));
    for (std::int32_t row = 15; row >= 10; --row)
        points.push_back(w.world.At(35, row));
    for (std::int32_t column = 36; column <= 55; ++column)
        points.push_back(w.world.At(column, 10));
    route.GetPoints() = points;
    w.world.mission->SetRoute(route);
    w.reserve->SetLocation(w.world.At(35));

    const CPtr<ScenTask> advance(PlanAttack::CreateAdvanceToReserveTask(*w.plan, *w.reserve));
    ASSERT_NE(advance.Get(), nullptr);
    const CPodVector<FPPoint<std::int32_t>>& marched = advance->GetRoutePoints();
    ASSERT_FALSE(marched.empty());
    EXPECT_EQ(marched.front(), w.world.At(5));
    // The march stops at the reserve, though the mission's route runs on to column 55, so only a
    // stretch of it was taken.
    EXPECT_EQ(marched.back(), w.world.At(35));
    // Column 20 of row 15 is a point of the mission's route five rows south of the straight line
    // from column 5 to column 35. Finding exactly that point shows that the mission's own points
    // were used.
    bool bends = false;
    for (const FPPoint<std::int32_t>& point : marched)
        bends = bends || point == w.world.At(20, 15);
    EXPECT_TRUE(bends);
    EXPECT_EQ(advance->GetFormationType(), 1);
    EXPECT_TRUE(advance->GetFormationFlag());
}

TEST(PlanAttackReserveTest, AReserveFarFromTheMissionRouteGetsARouteOfItsOwn)
{
    ReserveWorld w(600);
    ASSERT_NE(w.reserve, nullptr);
    // This route runs along row 18, eight rows (800 m) from both the subject and the reserve on
    // row 10, too far for the advance to borrow it.
    FPRouteOutput route;
    CPodVector<FPPoint<std::int32_t>> points;
    for (std::int32_t column = 5; column <= 55; ++column)
        points.push_back(w.world.At(column, 18));
    route.GetPoints() = points;
    w.world.mission->SetRoute(route);
    w.reserve->SetLocation(w.world.At(35));

    const CPtr<ScenTask> advance(PlanAttack::CreateAdvanceToReserveTask(*w.plan, *w.reserve));
    ASSERT_NE(advance.Get(), nullptr);
    const CPodVector<FPPoint<std::int32_t>>& marched = advance->GetRoutePoints();
    ASSERT_FALSE(marched.empty());
    EXPECT_EQ(marched.back(), w.world.At(35));
    // Values of y grow with the row, so a single point borrowed from row 18 would break the bound.
    // Setting it at row 15 still lets the march's own route stray a few rows from row 10.
    for (const FPPoint<std::int32_t>& point : marched)
        EXPECT_LT(point.y, w.world.At(35, 15).y);
}
} // namespace
