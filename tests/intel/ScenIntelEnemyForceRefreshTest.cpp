// How a side's picture of an enemy unit follows the unit: refreshed by
// observations, aged at every fill of the influence map, shown exactly.

#include "intel/ScenIntelEnemyForce.h"

#include "forces/ForceTestWorld.h"
#include "foundation/Random.h"
#include "scenario/ScenSide.h"
#include "tasks/ScenTask.h"

#include <gtest/gtest.h>

namespace
{
// Checks how one side's picture of an enemy unit takes in reports, loses quality with age, is
// forgotten, and is revealed in full. The fixture sets up a real infantry battalion of 500 and a
// picture that wrongly holds it to be a tank company at quality 0.3, both at the same spot. Each
// test changes the real unit, its task or the picture's last seen time, then calls
// RefreshFromRealForce, UpdateAge, RevealFully or Reset and reads the picture back. Ages are made
// by setting the last seen time back from the scenario's current time, so no test has to move the
// clock on.
class ScenIntelEnemyForceRefreshTest : public ::testing::Test
{
protected:
    ScenIntelEnemyForceRefreshTest()
    {
        world.scenario->SetEndTime(FPDateTime(ForceTestWorld::kScenarioMinute + 2000));
        side = world.Add<ScenSide>();
        side->SetEstabSide(world.builder.GetSide());
        real = world.AddUnit(world.builder.GetInfantryBattalion(), 500);
        real->SetSide(side);
        real->SetStatus(kScenForceOnMap);
        real->SetLocation(FPPoint<std::int32_t>(4000, 4000));
        task = world.Add<ScenTask>();
        real->SetTask(task);
        picture = world.Add<ScenIntelEnemyForce>();
        picture->SetRealForce(real);
        picture->SetStatus(kScenForceOnMap);
        // Deliberately not the real unit's type, so a test can tell a fresh estimate, which gives
        // the infantry battalion, from one left alone.
        picture->SetEstab(world.builder.GetTankCompany());
        picture->SetLocation(FPPoint<std::int32_t>(4000, 4000));
        picture->SetLastKnownLocation(FPPoint<std::int32_t>(4000, 4000));
        picture->SetQuality(CPodFloat(0.3));
        // A fixed seed makes the error drawn during a refresh the same on every run.
        SeedRandom(7);
    }

    FPDateTime Now() const { return world.scenario->GetCurrentTime(); }

    ForceTestWorld world;
    ScenSide* side = nullptr;
    ScenRealForce* real = nullptr;
    ScenTask* task = nullptr;
    ScenIntelEnemyForce* picture = nullptr;
};

// Raising the quality from 0.3 to 0.9 makes the picture estimate the unit's type again and draw a
// new error. What it shows is still an interpretation: task type 3 comes out as kind 0, while the
// formation is passed on as it is.
TEST_F(ScenIntelEnemyForceRefreshTest, AMuchBetterReportIsTakenAndReestimatesTheUnit)
{
    task->SetType(3);
    real->SetRoutStatus(kScenRoutRetreatRecovery);
    real->SetFormation(kScenFormationLine);
    // Counted after the setup, so that the difference further down holds only the draws made by
    // the refresh.
    const std::uint64_t draws = GetRandomDrawCount();
    picture->RefreshFromRealForce(CPodFloat(0.9), false);
    EXPECT_EQ(picture->GetIntelQuality(), CPodFloat(0.9));
    EXPECT_EQ(picture->GetEstab(), world.builder.GetInfantryBattalion()) << "re-estimated from 0.3 to 0.9";
    EXPECT_EQ(picture->GetKind(), 0) << "an attack is seen as a move";
    EXPECT_EQ(picture->GetRoutStatus(), kScenRoutHalted) << "retreat recovery shows as halted";
    EXPECT_EQ(picture->GetFormation(), kScenFormationLine);
    EXPECT_EQ(GetRandomDrawCount() - draws, 1U) << "one draw for the error";
    // The error depends on the draw, so only its bounds are checked, 0.3 either way.
    EXPECT_LE(picture->GetError(), CPodFloat(0.3));
    EXPECT_GE(picture->GetError(), -CPodFloat(0.3));
    EXPECT_EQ(picture->GetLastSeenTime(), Now());
}

// Quality and position are taken separately. A report that gains too little leaves the quality and
// the estimated type alone and draws no random number, yet location and facing still follow the
// unit.
TEST_F(ScenIntelEnemyForceRefreshTest, ABarelyBetterReportKeepsTheQualityButMovesThePicture)
{
    task->SetType(7);
    real->SetLocation(FPPoint<std::int32_t>(4300, 4000));
    real->SetFacing(CPodFloat(1.5));
    real->SetRoutStatus(kScenRoutRetreatRecovery);
    const std::uint64_t draws = GetRandomDrawCount();
    picture->RefreshFromRealForce(CPodFloat(0.32), false);
    EXPECT_EQ(picture->GetIntelQuality(), CPodFloat(0.3)) << "0.32 does not exceed 0.3 + 0.05";
    EXPECT_EQ(picture->GetEstab(), world.builder.GetTankCompany());
    EXPECT_EQ(GetRandomDrawCount(), draws);
    EXPECT_EQ(picture->GetLocation(), real->GetLocation());
    EXPECT_EQ(picture->GetFacing(), CPodFloat(1.5));
    EXPECT_EQ(picture->GetKind(), 7) << "an assault shows even in a vague report";
    EXPECT_EQ(picture->GetFormation(), 11);
    // The real unit is in retreat recovery, which the 0.9 report showed as halted; a report this
    // vague shows it as normal.
    EXPECT_EQ(picture->GetRoutStatus(), kScenRoutNormal);
    // Forced, the same report is taken.
    picture->RefreshFromRealForce(CPodFloat(0.32), true);
    EXPECT_EQ(picture->GetIntelQuality(), CPodFloat(0.32));
}

TEST_F(ScenIntelEnemyForceRefreshTest, AFarJumpMovesBothLocationsANearOneOnlyThePicture)
{
    struct Case
    {
        const char* name;
        std::int32_t distance;
        bool lastKnownMoves;
        std::int32_t kind;
    };
    const Case cases[] = {{"1500 m: found anew", 1500, true, 13}, {"800 m: seen moving", 800, false, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const FPPoint<std::int32_t> start(4000, 4000);
        // Both locations are put back because the case before moved them; the quality is not, and
        // carries over from the first case to the second.
        picture->SetLocation(start);
        picture->SetLastKnownLocation(start);
        task->SetType(13);
        real->SetLocation(FPPoint<std::int32_t>(4000 + c.distance, 4000));
        picture->RefreshFromRealForce(CPodFloat(0.5), false);
        EXPECT_EQ(picture->GetLocation(), real->GetLocation());
        // A jump of 1500 m takes the last known location along, while one of 800 m leaves it at
        // the start, so the two locations then differ.
        EXPECT_EQ(picture->GetLastKnownLocation(), c.lastKnownMoves ? real->GetLocation() : start);
        EXPECT_EQ(picture->GetKind(), c.kind);
        // Found anew, the picture takes the unit's own deployment; seen moving, it is undeployed
        // whatever the unit's state and shows kind 0 in place of the task's 13.
        EXPECT_EQ(picture->GetDeployment(), c.lastKnownMoves ? real->GetDeployment() : kScenDeploymentUndeployed);
    }
}

TEST_F(ScenIntelEnemyForceRefreshTest, AHoldIsSeenAsDefenceAndARefreshOfNothingForgets)
{
    task->SetType(12);
    picture->RefreshFromRealForce(CPodFloat(0.5), false);
    EXPECT_EQ(picture->GetKind(), 13);
    // A default quality means nothing was seen: the picture goes inactive and its last seen time
    // is unset, not merely old.
    picture->RefreshFromRealForce(CPodFloat(), false);
    EXPECT_EQ(picture->GetIntelQuality(), CPodFloat());
    EXPECT_EQ(picture->GetStatus(), kScenForceInactive);
    EXPECT_FALSE(picture->GetLastSeenTime().IsSet());
}

TEST_F(ScenIntelEnemyForceRefreshTest, AgeingJustBelowPoorLosesTheIdentification)
{
    picture->SetIdentified(true);
    picture->SetDeployment(kScenDeploymentUndeployed);
    // The loss of 6 raw expected below, twice that of a deployed picture, is for this move type,
    // so the test stops here if the setup did not give it.
    ASSERT_EQ(picture->GetMoveType(), 1);
    picture->SetQuality(CPodFloat::FromRaw(1640));
    // Set to the wrong type just before ageing, so the infantry battalion found afterwards comes
    // from the estimate that UpdateAge makes.
    picture->SetEstab(world.builder.GetTankCompany());
    // Five minutes is old enough to decay, and far short of the 1200 minutes, twice the interval,
    // after which the picture would be forgotten.
    picture->SetLastSeenTime(Now() - FPDuration(5));
    picture->SetReportingInterval(FPDuration(600));
    picture->UpdateAge();
    EXPECT_EQ(picture->GetIntelQuality().GetRaw(), 1634);
    EXPECT_FALSE(picture->IsIdentified());
    EXPECT_EQ(picture->GetEstab(), world.builder.GetInfantryBattalion()) << "re-estimated";
    EXPECT_EQ(picture->GetStatus(), kScenForceOnMap);
    EXPECT_EQ(picture->GetLastKnownLocation(), picture->GetLocation());
}

TEST_F(ScenIntelEnemyForceRefreshTest, AgeingStopsAtATenthAndStaleReportsAreForgotten)
{
    picture->SetDeployment(kScenDeploymentDeployed);
    picture->SetReportingInterval(FPDuration(600));
    picture->SetLastSeenTime(Now() - FPDuration(5));
    struct Case
    {
        std::int32_t before;
        std::int32_t after;
    };
    // Deployed: 3 raw a time; never below 0.1 (raw 410).
    const Case cases[] = {{1000, 997}, {412, 410}, {410, 410}};
    // One ageing for each case: 1000 loses 3 and gives 997, 412 would fall to 409 but is held at
    // 410, and 410 stays where it is.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.before);
        picture->SetQuality(CPodFloat::FromRaw(c.before));
        picture->UpdateAge();
        EXPECT_EQ(picture->GetIntelQuality().GetRaw(), c.after);
    }
    // Seen within the last minute: no decay.
    picture->SetQuality(CPodFloat(0.5));
    picture->SetLastSeenTime(Now() - FPDuration(1));
    picture->UpdateAge();
    EXPECT_EQ(picture->GetIntelQuality(), CPodFloat(0.5));
    // A report older than twice its interval is forgotten.
    picture->SetReportingInterval(FPDuration(2));
    // Twice the interval is 4 minutes, so a report 5 minutes old is past it and both status and
    // quality are cleared.
    picture->SetLastSeenTime(Now() - FPDuration(5));
    picture->UpdateAge();
    EXPECT_EQ(picture->GetStatus(), kScenForceInactive);
    EXPECT_EQ(picture->GetIntelQuality(), CPodFloat());
}

TEST_F(ScenIntelEnemyForceRefreshTest, AgeBandsFollowTheReportingInterval)
{
    picture->SetReportingInterval(FPDuration(120));
    struct Case
    {
        std::int32_t minutesAgo;
        std::int32_t band;
    };
    // The band is the number of whole intervals gone by: 119 minutes of 120 is still band 0, 120
    // starts band 1 and 240 starts band 2.
    const Case cases[] = {{0, 0}, {119, 0}, {120, 1}, {239, 1}, {240, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.minutesAgo);
        picture->SetLastSeenTime(Now() - FPDuration(c.minutesAgo));
        EXPECT_EQ(picture->GetInfoAgeBand(), c.band);
    }
}

TEST_F(ScenIntelEnemyForceRefreshTest, RevealingShowsTheUnitExactly)
{
    task->SetType(14);
    // Away from where the picture was set up, so both of its locations have to change to match.
    real->SetLocation(FPPoint<std::int32_t>(6000, 2000));
    real->SetMorale(CPodFloat(0.35));
    picture->RevealFully();
    EXPECT_EQ(picture->GetIntelQuality(), CPodFloat(1));
    EXPECT_TRUE(picture->IsIdentified());
    EXPECT_EQ(picture->GetEstab(), real->GetEstab());
    EXPECT_EQ(picture->GetLocation(), real->GetLocation());
    EXPECT_EQ(picture->GetLastKnownLocation(), real->GetLocation());
    EXPECT_EQ(picture->GetKind(), 14);
    EXPECT_EQ(picture->GetPersonnel(), 500);
    EXPECT_EQ(picture->GetMorale(), CPodFloat(0.35));
    // With no error left, personnel and morale read as the unit's own 500 and 0.35.
    EXPECT_EQ(picture->GetError(), CPodFloat());
    EXPECT_EQ(picture->GetReportingInterval(), FPDuration(360));
}
} // namespace

// An old sighting is reset again at every minute's ageing. Once forgotten it
// stays unchanged, so the map, which copies a unit afresh at any change, is
// not sent to copy it every minute; the first reset is a change as before.
TEST_F(ScenIntelEnemyForceRefreshTest, ResettingAForgottenPictureChangesNothing)
{
    picture->SetReportingInterval(FPDuration(2));
    picture->SetLastSeenTime(Now() - FPDuration(5));
    const std::int32_t before = picture->GetModificationCount();
    picture->Reset();
    EXPECT_EQ(picture->GetStatus(), kScenForceInactive);
    // Taken after the first reset, as the base for both later checks: a second reset must add
    // nothing to it, and the ageing exactly one.
    const std::int32_t forgotten = picture->GetModificationCount();
    EXPECT_NE(forgotten, before);
    picture->Reset();
    EXPECT_EQ(picture->GetModificationCount(), forgotten);
    // The minute's ageing of the forgotten picture counts only as its age.
    const std::uint32_t aged = picture->GetDisplayChangeCount(ScenBaseForce::kDisplayIntelAge);
    picture->UpdateAge();
    EXPECT_EQ(picture->GetStatus(), kScenForceInactive);
    // One change in all, and the age count below rises by one as well, so the ageing of a
    // forgotten picture touches nothing else that is counted.
    EXPECT_EQ(static_cast<std::uint32_t>(picture->GetModificationCount() - forgotten), 1u);
    EXPECT_EQ(picture->GetDisplayChangeCount(ScenBaseForce::kDisplayIntelAge), aged + 1);
}
