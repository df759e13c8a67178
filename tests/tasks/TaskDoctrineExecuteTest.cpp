// The execution step of a force in action: the morale test and what follows
// it, the length of a recovery in place, and a routing force turning away
// from fire that comes from where it runs.

#include "events/TaskEventTestWorld.h"

#include "events/ScenDefendEvent.h"
#include "events/ScenRoutRecoveryEvent.h"
#include "foundation/Random.h"
#include "tasks/TaskDoctrine.h"
#include "tasks/TaskEnumerations.h"

#include <gtest/gtest.h>

namespace
{
class TaskDoctrineExecuteTest : public ::testing::Test
{
protected:
    // A unit of 100 men on a Hold task, mobile (line) or static.
    ScenRealForce* Unit(bool isStatic, CPodFloat morale)
    {
        EstabForce* estab = world.AddEstab(isStatic ? kEstabRoleStatic : kEstabRoleLine);
        ScenRealForce* unit = world.AddUnit(TaskType::kHold);
        unit->SetEstab(estab);
        unit->SetPersonnel(100);
        unit->SetMorale(morale);
        unit->GetTask()->SetLocation(unit->GetLocation());
        return unit;
    }

    // The due time of the unit's pending recovery, or the zero time.
    static FPDateTime RecoveryDue(ScenRealForce& unit)
    {
        for (const CPodIDPtr<ScenEvent>& event : unit.GetEvents())
            if (event.Get() != nullptr && event->IsKindOf(ScenRoutRecoveryEvent::GetStaticClassID()))
                return event->GetTime();
        return FPZeroDateTime;
    }

    TaskEventTestWorld world;
};

TEST_F(TaskDoctrineExecuteTest, TheMoraleTestDecidesWhetherTheForceHoldsOn)
{
    struct Case
    {
        const char* name;
        double aggro;
        double morale;
        std::int32_t threat;
        bool isStatic;
        bool holds;
    } const cases[] = {
        // A faint-hearted task gives ground however steady the men.
        {"Wimp", 0.1, 1.0, 99999, false, false},
        {"Timid", 0.3, 1.0, 99999, false, true},
        // 0.85 x 0.9 + 0.1 > 0.8 even for the lowest factor.
        {"no threat near", 0.5, 0.85, 99999, false, true},
        {"no threat near, just inside 2000 m", 0.5, 0.85, 2000, true, false},
        // In contact 0.8 x 1.1 - 0.1 stays below the steady mark.
        {"in contact", 0.5, 0.8, 0, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Seed 0 draws the lowest factor every time.
        SeedRandom(0);
        ScenRealForce* unit = Unit(c.isStatic, CPodFloat(c.morale));
        unit->GetTask()->SetAggro(CPodFloat(c.aggro));
        TaskDoctrine::Execute(*unit->GetTask(), c.threat, false);
        EXPECT_EQ(unit->GetRoutStatus() == kScenRoutNormal, c.holds);
        if (c.holds) {
            EXPECT_NE(dynamic_cast<ScenDefendEvent*>(unit->GetTask()->GetTaskEvent()), nullptr);
        }
    }
    // In contact no random factor makes morale 0.8 steady.
    for (int seed = 1; seed <= 40; ++seed) {
        SeedRandom(seed);
        ScenRealForce* unit = Unit(true, CPodFloat(0.8));
        TaskDoctrine::Execute(*unit->GetTask(), 0, false);
        EXPECT_EQ(unit->GetRoutStatus(), kScenRoutRetreatRecovery) << "seed " << seed;
    }
}

TEST_F(TaskDoctrineExecuteTest, AStaticForceRecoversInPlaceForLongerTheMoreMenItLostRecently)
{
    struct Case
    {
        const char* name;
        std::int32_t personnel;
        std::int32_t recentLosses;
        std::uint32_t minutes;
    } const cases[] = {
        {"no recent losses", 100, 0, 10},
        {"a tenth lost", 100, 10, 60},
        {"half lost", 100, 50, 260},
        {"more than half lost", 100, 80, 260},
        // Nobody left to count: it takes the longest recovery.
        {"no men", 0, 0, 260},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SeedRandom(0);
        ScenRealForce* unit = Unit(true, CPodFloat(0.5));
        unit->AddRecentLosses(c.recentLosses);
        unit->SetPersonnel(c.personnel);
        TaskDoctrine::Execute(*unit->GetTask(), 1000, false);
        EXPECT_EQ(unit->GetRoutStatus(), kScenRoutRetreatRecovery);
        EXPECT_EQ(RecoveryDue(*unit), world.Now() + FPDuration(c.minutes));
        EXPECT_GT(unit->GetStress(), CPodFloat(0)) << "recovering strains it";
        EXPECT_NE(dynamic_cast<ScenDefendEvent*>(unit->GetTask()->GetTaskEvent()), nullptr);
    }
    // Far gone: a rout recovery.
    SeedRandom(0);
    ScenRealForce* broken = Unit(true, CPodFloat(0.1));
    TaskDoctrine::Execute(*broken->GetTask(), 1000, false);
    EXPECT_EQ(broken->GetRoutStatus(), kScenRoutRoutRecovery);
}

TEST_F(TaskDoctrineExecuteTest, AMobileForceInRecoveryStaysUnlessItIsPressed)
{
    for (const bool pressed : {false, true}) {
        SCOPED_TRACE(pressed ? "pressed" : "left alone");
        SeedRandom(0);
        ScenRealForce* unit = Unit(false, CPodFloat(0.5));
        unit->SetRoutStatus(kScenRoutRetreatRecovery);
        unit->SetRoutStartTime(world.Now() - FPDuration(30));
        if (pressed) {
            // Men lost a minute ago, after the fall back began.
            unit->SetPersonnel(120);
            unit->ApplyPersonnelLosses(20, 1);
            EXPECT_EQ(unit->GetLastPersonnelLossTime(), world.Now());
        }
        TaskDoctrine::Execute(*unit->GetTask(), 1000, false);
        if (pressed) {
            EXPECT_EQ(unit->GetRoutStartTime(), world.Now()) << "it falls back again";
        } else {
            EXPECT_EQ(unit->GetRoutStatus(), kScenRoutRetreatRecovery);
            EXPECT_EQ(unit->GetRoutStartTime(), world.Now() - FPDuration(30));
            EXPECT_NE(dynamic_cast<ScenDefendEvent*>(unit->GetTask()->GetTaskEvent()), nullptr);
        }
    }
}

TEST_F(TaskDoctrineExecuteTest, ARoutingForceUnderFireFromWhereItRunsTurnsAway)
{
    // The destination lies due east; fire from its octant always turns the
    // force, fire from the opposite octant never does.
    const FPPoint<std::int32_t> destination(5000, 3000);
    const std::int32_t toward = GetOctantOfAngle(FPPoint<std::int32_t>(3000, 3000).BearingTo(destination));
    struct Case
    {
        const char* name;
        std::int32_t octant;
        bool turns;
    } const cases[] = {
        {"from the destination", toward, true},
        {"from behind", (toward + 4) % 8, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (int seed = 1; seed <= 20; ++seed) {
            SeedRandom(seed);
            ScenRealForce* unit = Unit(false, CPodFloat(0.5));
            unit->SetRoutStatus(kScenRoutRouting);
            unit->SetRetreatDestination(destination);
            unit->AddIncomingAntiPersonnelFire(c.octant, 50);
            unit->SetLastAntiPersonnelHitTime(world.Now());
            unit->AddRecentLosses(10);
            EXPECT_EQ(TaskDoctrine::CheckRoutDirection(*unit->GetTask()), c.turns) << "seed " << seed;
        }
    }
    // Not under pressure: never.
    ScenRealForce* quiet = Unit(false, CPodFloat(0.5));
    quiet->SetRoutStatus(kScenRoutRouting);
    quiet->SetRetreatDestination(destination);
    quiet->AddIncomingAntiPersonnelFire(toward, 50);
    const std::uint64_t draws = GetRandomDrawCount();
    EXPECT_FALSE(TaskDoctrine::CheckRoutDirection(*quiet->GetTask()));
    EXPECT_EQ(GetRandomDrawCount(), draws);
}
} // namespace
