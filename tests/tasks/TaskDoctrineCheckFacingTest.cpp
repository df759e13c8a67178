// An idle defence turns toward the nearest known enemy only when its facing
// is automatic, it has been quiet long enough, the enemy is far enough off
// and the chance weighed by its deployment and formation allows.

#include "forces/StaffTestWorld.h"
#include "tasks/TaskTestBuilders.h"

#include "forcegroups/ScenForceFormation.h"
#include "forcegroups/ScenForceGroup.h"
#include "forces/ScenForceTypes.h"
#include "forces/ScenRealForce.h"
#include "foundation/FPMath.h"
#include "foundation/GridLoc.h"
#include "foundation/Random.h"
#include "intel/ScenSideIntel.h"
#include "planning/ScenMissionPlan.h"
#include "tasks/ScenTask.h"
#include "tasks/TaskDoctrine.h"
#include "tasks/TaskEnumerations.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
// Checks how a defence decides to turn, first in its parts and then as a whole. The quadrant of a
// bearing and the chance of a turn are tested as plain functions, with seeds chosen so that the
// first draw lands exactly on the chance or just above it. The fixture then builds a group of 200
// on an automatic-facing defence and runs TaskDoctrine::CheckDefenceFacing, which returns 4 when
// it turns. As a turn there depends on chance, those tests try up to 400 seeds, undoing the traces
// of each try.
constexpr std::int32_t kLine = 2;
constexpr std::int32_t kAllRound = 9;

TEST(TaskDoctrineFacingChanceTest, BearingsFallIntoTheirQuadrants)
{
    // Octants 0-1, 2-3, 4-5, 6-7 give quadrants 0, 2, 3, 1.
    for (std::int32_t octant = 0; octant < 8; ++octant) {
        // The middle of each octant, so that rounding cannot push a bearing over an edge: octant 0
        // gives 1/16 of a full turn (22.5 degrees) and octant 7 gives 15/16 (337.5 degrees).
        const CPodFloat bearing = FPTwoPi * CPodFloat::FromRatio(2 * octant + 1, 16);
        const FPPoint<CPodFloat> unit(FPPolarCoord<CPodFloat>(bearing, CPodFloat(1)));
        static constexpr std::int32_t kExpected[] = {0, 0, 2, 2, 3, 3, 1, 1};
        // The expected value is looked up by the octant of the point itself, not by the loop
        // counter, so the test follows the point's own numbering of octants.
        EXPECT_EQ(TaskDoctrine::BearingToQuadrant(bearing), kExpected[unit.GetOctant()]) << octant;
    }
}

TEST(TaskDoctrineFacingChanceTest, TheChanceIsDeploymentTimesClosenessTimesFormation)
{
    const CPodFloat north(0);
    const CPodFloat south = FPPi;
    // If both bearings shared a quadrant, the cases below that face away would meet the factor 0
    // instead.
    ASSERT_NE(TaskDoctrine::BearingToQuadrant(north), TaskDoctrine::BearingToQuadrant(south));
    const std::uint32_t zero = SeedDrawingFirst(0);
    const std::uint32_t tiny = SeedDrawingFirst(1);
    // Facing into the threat's quadrant, a Line's factor is 0: only a draw
    // of exactly 0 passes.
    SeedRandom(zero);
    EXPECT_TRUE(TaskDoctrine::DecideFacingChange(north, north, kLine, 0, CPodFloat(1)));
    SeedRandom(tiny);
    EXPECT_FALSE(TaskDoctrine::DecideFacingChange(north, north, kLine, 0, CPodFloat(1)));

    // Facing away: 0.9 at full closeness, undeployed; a fortified group
    // (0.01) and half closeness (0.75) scale it.
    const struct
    {
        std::int32_t deployment;
        CPodFloat closeness;
        std::int32_t formation;
        // Written as products of CPodFloat so that they round as fixed factors do; the checks
        // below are exact to the last raw unit, where a typed-in 0.009 could differ. At closeness
        // 0 half the chance remains: 0.5 * 0.9 = 0.45.
        CPodFloat chance;
    } cases[] = {
        {kScenDeploymentUndeployed, CPodFloat(1), kLine, CPodFloat(0.9)},
        {kScenDeploymentFortified, CPodFloat(1), kLine, CPodFloat(0.01) * CPodFloat(0.9)},
        {kScenDeploymentUndeployed, CPodFloat(0), kLine, CPodFloat(0.5) * CPodFloat(0.9)},
        {kScenDeploymentDeployed, CPodFloat(1), 5, CPodFloat(0.1) * CPodFloat(0.8)},
        {kScenDeploymentUndeployed, CPodFloat(1), kAllRound, CPodFloat(0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.formation * 10 + c.deployment);
        // A draw equal to the chance still turns, and one raw unit more does not. For a chance of
        // 0 that leaves a draw of exactly 0.
        SeedRandom(SeedDrawingFirst(c.chance.GetRaw()));
        EXPECT_TRUE(TaskDoctrine::DecideFacingChange(north, south, c.formation, c.deployment, c.closeness));
        SeedRandom(SeedDrawingFirst(c.chance.GetRaw() + 1));
        EXPECT_FALSE(TaskDoctrine::DecideFacingChange(north, south, c.formation, c.deployment, c.closeness));
    }
}

// The members are public because the case table's functions reach them through a reference to this
// class, which protected access would not allow from a derived test.
class TaskDoctrineCheckFacingTest : public ::testing::Test
{
public:
    TaskDoctrineCheckFacingTest()
    {
        // The end is set before the clock moves on a day, so nine days are left, and times such as
        // 120 minutes ago fall well after the start.
        world.scenario->SetEndTime(Now() + FPDuration::FromMinutes(10 * 1440));
        world.scenario->SetCurrentTime(Now() + FPDuration::FromMinutes(1440));
        // A long command cycle, so that every reassessment may turn.
        for (std::int32_t size = 0; size < EstabService::kSizeClassCount; ++size)
            world.builder.GetService()->SetTime(3, size, FPDuration::FromMinutes(1000));
        world.side->GetSideIntel().Resize(120, 80);
        unit = world.Unit(kEstabSizeCompany, kEstabRoleLine);
        // The middle of cell (30, 30) on a grid of 100 m cells. An enemy in column 75 of the same
        // row is centred at 7550, which is exactly 4500 m away.
        unit->SetLocation({3050, 3050});
        unit->SetPersonnel(100);
        ScenRealForce* platoon = world.Unit(kEstabSizeCompany, kEstabRoleLine);
        platoon->SetPersonnel(100);
        task = world.Add<ScenTask>();
        group = world.Add<ScenForceGroup>();
        task->SetForceGroup(group);
        task->SetForce(unit);
        // Brings the group to 200 men, the size on which the 120 quiet minutes and the small
        // change expected below depend.
        group->AddChild(platoon);
        task->SetType(TaskType::kDefend);
        task->SetLocation(unit->GetLocation());
        task->SetFacingAuto(true);
        task->SetStart(Now());
        task->SetEnd(Now() + FPDuration::FromMinutes(600));
        auto* formation = world.Add<ScenForceFormation>();
        formation->SetFrontage(6000);
        formation->SetDepth(6000);
        task->SetForceFormation(formation);
        task->SetFormationType(kLine);
        unit->SetTask(task);
        auto* plan = world.Add<ScenMissionPlan>();
        auto* objective = world.Add<ScenTask>();
        objective->SetType(TaskType::kDefend);
        plan->SetObjectiveTask(objective);
        plan->SetMissionTask(task);
        plan->SetBossTask(world.Add<ScenTask>());
        task->SetMissionPlan(plan);
    }

    FPDateTime Now() const { return world.scenario->GetCurrentTime(); }

    void EnemyAtColumn(std::int32_t column) { world.side->GetSideIntel().SetLayerValue(16, GridLoc(column, 30), 5); }

    // Runs the check on each seed with the task back as it was, until it
    // turns; the seed, or 0 when none did.
    std::uint32_t FirstTurningSeed()
    {
        for (std::uint32_t seed = 1; seed <= 400; ++seed) {
            Restore();
            SeedRandom(seed);
            // Returns before anything is put back, so the task keeps its new facing and formation
            // for the caller to look at. A caller that wants to run the seed again must call
            // Restore() first.
            if (TaskDoctrine::CheckDefenceFacing(*task) == 4)
                return seed;
        }
        return 0;
    }

    void Restore()
    {
        // Marks these procedures as last done in the distant past with no hold, so that none of
        // them blocks the next try.
        for (std::int32_t kind : {8, 9, 13, 14})
            unit->GetSOPLastActionedTimes().MarkActioned(kind, FPDateTime(1), FPDuration());
        task->SetFacing(CPodFloat(0));
        task->SetFormationType(kLine);
        group->ResetValues();
    }

    StaffTestWorld world;
    ScenRealForce* unit = nullptr;
    ScenTask* task = nullptr;
    ScenForceGroup* group = nullptr;
};

TEST_F(TaskDoctrineCheckFacingTest, AComputerPlayedDefenceTurnsIntoAllRoundDefence)
{
    EnemyAtColumn(75);
    ASSERT_NE(FirstTurningSeed(), 0U);
    EXPECT_EQ(task->GetFormationType(), kAllRound);
    // The holds had run out before the try, so a hold in force now was set by the turn itself.
    EXPECT_FALSE(unit->GetSOPLastActionedTimes().IsPastHold(8, Now()));
    EXPECT_FALSE(unit->GetSOPLastActionedTimes().IsPastHold(13, Now())) << "a group of 200 is a small change";
}

TEST_F(TaskDoctrineCheckFacingTest, NothingTurnsAHandSetFacingARecentlyActiveGroupOrANearEnemy)
{
    const struct
    {
        const char* name;
        std::function<void(TaskDoctrineCheckFacingTest&)> arrange;
        bool turns;
    } cases[] = {
        {"an idle group, the enemy 4500 m off", [](TaskDoctrineCheckFacingTest&) {}, true},
        {"a facing set by hand",
         [](TaskDoctrineCheckFacingTest& t) { t.task->SetFacingAuto(false); }, false},
        // A group of 200 plans in 20 minutes: it must have been quiet for 120.
        {"fired on 119 minutes ago",
         [](TaskDoctrineCheckFacingTest& t) {
             t.unit->SetLastAntiPersonnelHitTime(t.Now() - FPDuration::FromMinutes(119));
         },
         false},
        {"fired on 120 minutes ago",
         [](TaskDoctrineCheckFacingTest& t) {
             t.unit->SetLastAntiPersonnelHitTime(t.Now() - FPDuration::FromMinutes(120));
         },
         true},
        {"the enemy 4499 m off", [](TaskDoctrineCheckFacingTest& t) { t.unit->SetLocation({3051, 3050}); }, false},
        {"the enemy 4200 m off",
         [](TaskDoctrineCheckFacingTest& t) {
             // Moves the enemy rather than adding one: column 72 is centred at 7250, which is 4200
             // m from the unit.
             t.world.side->GetSideIntel().SetLayerValue(16, GridLoc(75, 30), 0);
             t.EnemyAtColumn(72);
         },
         false},
        {"already in all round defence",
         [](TaskDoctrineCheckFacingTest& t) { t.task->SetFormationType(kAllRound); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Set again for each row, because the row with the enemy at 4200 m clears this column.
        EnemyAtColumn(75);
        c.arrange(*this);
        bool turned = false;
        for (std::uint32_t seed = 1; seed <= 400 && !turned; ++seed) {
            // Only part of Restore() is repeated here: resetting the formation as well would undo
            // the row that starts in all round defence. The loop ends at the first turn, so no try
            // starts from a turned task. A row that must not turn has to hold for all 400 seeds.
            for (std::int32_t kind : {8, 9, 13, 14})
                unit->GetSOPLastActionedTimes().MarkActioned(kind, FPDateTime(1), FPDuration());
            group->ResetValues();
            SeedRandom(seed);
            turned = TaskDoctrine::CheckDefenceFacing(*task) == 4;
        }
        EXPECT_EQ(turned, c.turns);
        // Back as it was for the next case.
        task->SetFacingAuto(true);
        task->SetFacing(CPodFloat(0));
        task->SetFormationType(kLine);
        unit->SetLastAntiPersonnelHitTime(FPZeroDateTime);
        unit->SetLocation({3050, 3050});
        // Left in place, the nearer enemy would prevent a turn in the following rows whatever they
        // arrange.
        world.side->GetSideIntel().SetLayerValue(16, GridLoc(72, 30), 0);
    }
}
} // namespace

namespace
{
TEST_F(TaskDoctrineCheckFacingTest, WithoutTheFormationProcedureDueOnlyTheFacingTurns)
{
    EnemyAtColumn(75);
    const std::uint32_t seed = FirstTurningSeed();
    ASSERT_NE(seed, 0U);
    // The search left the task turned. Back at facing 0 and in line, the same seed repeats the
    // same draws, and any change is due to the run below.
    Restore();
    unit->SetRoutStatus(kScenRoutHalted);
    // Kind 8 is now held for 60 minutes from this moment, so the change of formation is not due
    // while the turn of facing still is.
    unit->GetSOPLastActionedTimes().MarkActioned(8, Now(), FPDuration::FromMinutes(60));
    SeedRandom(seed);
    EXPECT_EQ(TaskDoctrine::CheckDefenceFacing(*task), 4);
    EXPECT_NE(task->GetFacing(), CPodFloat(0));
    EXPECT_EQ(task->GetFormationType(), kLine);
    // The halt set above survives, so a turn of the facing alone leaves the unit's rout status as
    // it was.
    EXPECT_EQ(unit->GetRoutStatus(), kScenRoutHalted);
}
} // namespace
