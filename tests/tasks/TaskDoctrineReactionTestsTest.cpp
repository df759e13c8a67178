// The tests a unit's reactions share: the reaction rolls, turning to face a
// threat and the threat-ahead test.

#include "tasks/ThreatReactionTestWorld.h"

#include "foundation/Random.h"
#include "tasks/TaskDoctrine.h"
#include "tasks/TaskEnumerations.h"

#include <gtest/gtest.h>

namespace
{
// The world lasts for one test; units made by repeated calls of Unit within a test share it.
class TaskDoctrineReactionTestsTest : public ::testing::Test
{
protected:
    ScenRealForce* Unit(std::int32_t taskType) { return w.Unit(taskType, w.Estab()); }

    ThreatReactionTestWorld w;
};

// The bounds fit a chance of about 20 times the share of men lost, times 0.75 in an assault and
// never above 1. So 6.7 percent in an assault gives 1.005 and 6 percent on a move 1.2, both
// certain, while 2.5 percent on a move gives 0.5, about 500 in 1000.
TEST_F(TaskDoctrineReactionTestsTest, AUnitReactsToDirectFireByItsRecentLossesLessSoInAnAssault)
{
    struct Case
    {
        const char* name;
        std::int32_t taskType;
        std::int32_t lostOf1000;
        int lowest;
        int highest;
    } const cases[] = {
        // 20 x 0.05 x 0.75: three times in four.
        {"assault, 5 percent", TaskType::kAssault, 50, 700, 800},
        {"assault, 6.7 percent", TaskType::kAssault, 67, 1000, 1000},
        {"move, 6 percent", TaskType::kMove, 60, 1000, 1000},
        {"move, 2.5 percent", TaskType::kMove, 25, 450, 550},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Seeded again for each case, so that a case gives the same count whatever runs before it.
        SeedRandom(17);
        ScenRealForce* unit = Unit(c.taskType);
        // The losses are taken off the strength as well as recorded, so that men left and men lost
        // add up to 1000.
        unit->SetPersonnel(1000 - c.lostOf1000);
        unit->AddRecentLosses(c.lostOf1000);
        int reacted = 0;
        for (int i = 0; i < 1000; ++i)
            reacted += TaskDoctrine::RollDirectFireReaction(*unit->GetTask(), nullptr) ? 1 : 0;
        EXPECT_GE(reacted, c.lowest);
        EXPECT_LE(reacted, c.highest);
    }
    // The group's ratio, when given, counts instead of the unit's.
    ScenRealForce* unhurt = Unit(TaskType::kMove);
    // The unit has no losses of its own, so a reaction can only come from the ratio handed in.
    const CPodFloat groupRatio(0.05);
    EXPECT_TRUE(TaskDoctrine::RollBombardmentReaction(*unhurt->GetTask(), &groupRatio));
}

TEST_F(TaskDoctrineReactionTestsTest, TurningHaltsTheUnitAndTurnsItOnlyWhenItCan)
{
    struct Case
    {
        const char* name;
        std::int32_t formation;
        std::int32_t deployment;
        bool turns;
    } const cases[] = {
        {"in the open", kScenFormationLine, kScenDeploymentUndeployed, true},
        {"road column", kScenFormationRoadColumn, kScenDeploymentUndeployed, false},
        {"dug in", kScenFormationLine, kScenDeploymentDugIn, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScenRealForce* unit = Unit(TaskType::kHold);
        unit->SetFormation(c.formation);
        unit->SetDeployment(c.deployment);
        unit->SetCohesion(CPodFloat(0.5));
        unit->SetFacing(CPodFloat(0));
        // With automatic facing the bearing passed in decides; the last part of the test shows the
        // opposite setting.
        unit->GetTask()->SetFacingAuto(true);
        TaskDoctrine::TurnToFaceThreat(*unit->GetTask(), true, CPodFloat(1.5));
        EXPECT_EQ(unit->GetRoutStatus(), kScenRoutHalted);
        EXPECT_EQ(unit->GetFacing(), c.turns ? CPodFloat(1.5) : CPodFloat(0));
        // A turn costs a tenth of the cohesion, 0.5 to 0.45, and a unit that only halts pays
        // nothing. The product is written out so that it rounds as CPodFloat does.
        EXPECT_EQ(unit->GetCohesion(), c.turns ? CPodFloat(0.5) * CPodFloat(0.9) : CPodFloat(0.5));
    }
    // Already facing that way: no cost.
    ScenRealForce* facing = Unit(TaskType::kHold);
    facing->SetFacing(CPodFloat(1.5));
    facing->SetCohesion(CPodFloat(0.5));
    facing->GetTask()->SetFacingAuto(true);
    TaskDoctrine::TurnToFaceThreat(*facing->GetTask(), true, CPodFloat(1.5));
    EXPECT_EQ(facing->GetCohesion(), CPodFloat(0.5));

    // A facing set by hand holds once the unit stands at its post.
    ScenRealForce* posted = Unit(TaskType::kHold);
    ScenTask& task = *posted->GetTask();
    task.SetLocation(posted->GetLocation());
    task.SetFacingAuto(false);
    // The task faces 3, the unit 1 and the call passes 0, so the result shows which of them wins.
    task.SetFacing(CPodFloat(3));
    posted->SetFacing(CPodFloat(1));
    posted->AddIncomingAntiPersonnelFire(5, 40);
    TaskDoctrine::TurnToFaceThreat(task, false, CPodFloat(0));
    EXPECT_EQ(posted->GetFacing(), CPodFloat(3));
}

TEST_F(TaskDoctrineReactionTestsTest, TheThreatAheadAtTheUnitsOwnPlaceDrawsNothing)
{
    ScenRealForce* unit = Unit(TaskType::kMove);
    const std::uint64_t draws = GetRandomDrawCount();
    EXPECT_FALSE(TaskDoctrine::ShouldHaltForThreatAhead(*unit->GetTask(), unit->GetLocation()));
    // Ground the side knows no fire over is no reason to stop, and no draw.
    EXPECT_FALSE(TaskDoctrine::ShouldHaltForThreatAhead(*unit->GetTask(), FPPoint<std::int32_t>(3500, 3000)));
    // Compared once after both calls, so a draw in either of them fails the test.
    EXPECT_EQ(GetRandomDrawCount(), draws);
}
} // namespace
