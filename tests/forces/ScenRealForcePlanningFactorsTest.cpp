// What planners read of a unit before they commit it: its condition factor,
// the fire it is under and where that fire comes from, its last delivery, and
// the reassess event it has or gets.

#include "forces/ForceTestWorld.h"
#include "forces/ScenForceTestAccess.h"

#include "forcegroups/ScenForceQueries.h"
#include "forces/ScenForceTypes.h"
#include "forces/ScenResupplyRecord.h"
#include "planning/ScenReassessTaskEvent.h"
#include "planning/ScenReplanAllEvent.h"
#include "scenario/ScenCommander.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>

namespace
{
// Puts one infantry battalion of 100 men on the map at (1000, 1000), feeds it ratings, supplies,
// incoming fire and resupply records, and checks the figures and events it gives back. Most inputs
// go through the unit's setters, while fire and resupply records go in through
// ScenForceTestAccess. Each test gets a fresh world and unit, but settings pile up within a test,
// so the order of its steps matters.
class ScenRealForcePlanningFactorsTest : public ::testing::Test
{
protected:
    ScenRealForcePlanningFactorsTest()
    {
        unit = world.AddUnit(world.builder.GetInfantryBattalion(), 100);
        unit->SetStatus(kScenForceOnMap);
        unit->SetLocation(FPPoint<std::int32_t>(1000, 1000));
    }

    // Ammunition, basics and fuel move together, so a case has a single supply level and no one of
    // the three can decide the result by itself.
    void SetSupplies(CPodFloat level)
    {
        unit->SetAmmoLevel(level);
        unit->SetBasicsLevel(level);
        unit->SetFuelLevel(level);
    }

    ForceTestWorld world;
    ScenRealForce* unit = nullptr;
};

TEST_F(ScenRealForcePlanningFactorsTest, ConditionFactorGrowsAsTheUnitWeakens)
{
    struct Case
    {
        const char* name;
        double supplies;
        std::int32_t supplyState;
        double want;
    };
    // The wanted values are the product of the four factors: 1.7 * 1.55 * 1.4 * 1.0 = 3.689, and
    // with s = 1 the result is 2.635. Being cut off multiplies the factor only for the hungry
    // unit; at a supply level of 0.5 it changes nothing.
    const Case cases[] = {
        {"well supplied, cut off", 0.5, 2, 1.0},
        {"well supplied, in supply", 0.5, 0, 1.0},
        // e = 1.7, v = 1.55, s = 1.4, t = 1.0.
        {"hungry and cut off", 0.1, 2, 3.69},
        // e = 1.7, v = 1.55, s = 1, t = 1.0.
        {"hungry in supply", 0.1, 0, 2.635},
    };
    // Held at the middle for all the cases, so that only supplies and supply state differ between
    // them.
    unit->SetTraining(CPodFloat(0.5));
    unit->SetExperience(CPodFloat(0.5));
    unit->SetFitness(CPodFloat(0.5));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetSupplies(CPodFloat(c.supplies));
        unit->SetSupplyState(c.supplyState);
        EXPECT_NEAR(unit->GetConditionFactor().ToDouble(), c.want, 0.01);
    }
}

TEST_F(ScenRealForcePlanningFactorsTest, CombatReadinessIsTheMeanOfFourRatings)
{
    auto* commander = world.Add<ScenCommander>();
    commander->SetLeadership(CPodFloat(1));
    unit->SetCommander(commander);
    unit->SetCohesion(CPodFloat(0.5));
    unit->SetStubbornness(CPodFloat(0.5));
    // Suppression counts against the unit, as one minus its value: (1 + 0.5 + 0.5 + 0) / 4 = 0.5.
    // Taken as it stands, it would give 0.75.
    unit->SetSuppression(CPodFloat(1));
    EXPECT_NEAR(unit->GetCombatReadiness().ToDouble(), 0.5, 0.001);
}

TEST_F(ScenRealForcePlanningFactorsTest, FirePressureIsFirePerElement)
{
    const std::array<std::int16_t, 8> none{};
    EXPECT_EQ(unit->GetFirePressure(), CPodFloat(0)) << "no fire";

    unit->SetExperience(CPodFloat(0.5));
    // The octants add up to 20 + 30 + 50 = 100, which is 1 per man. Experience of 0.5 brings that
    // down to 0.7, and none at all gives 0.7 * 1.5 = 1.05.
    ScenForceTestAccess::SetIncomingFire(*unit, {20, 30, 0, 0, 50, 0, 0, 0}, none);
    EXPECT_NEAR(unit->GetFirePressure().ToDouble(), 0.7, 0.01) << "100 fire on 100 men";

    unit->SetExperience(CPodFloat(0));
    EXPECT_NEAR(unit->GetFirePressure().ToDouble(), 1.05, 0.01) << "green troops feel it half again";
    EXPECT_EQ(ScenForceQueries::GetRate(*unit, 0), unit->GetFirePressure()) << "the force groups' first rate";

    // The fire is still set, so the ratio would divide by zero. A unit with nobody left gets the
    // fixed value 20 instead.
    unit->SetPersonnel(0);
    EXPECT_EQ(unit->GetFirePressure(), CPodFloat(20)) << "fire on nobody";
}

TEST_F(ScenRealForcePlanningFactorsTest, HeaviestFireTiesGoToTheFacing)
{
    const std::array<std::int16_t, 8> none{};
    // Octants 2 and 6 tie at 10, and neither has fire beside it to break the tie.
    ScenForceTestAccess::SetIncomingFire(*unit, {0, 0, 10, 0, 0, 0, 10, 0}, none);
    CPodFloat facingSix;
    CPodFloat facingZero;
    bool foundSix = false;
    bool foundZero = false;
    // Steps of 0.1 from 0 to 6.3 go once round the circle in radians. Searching for an angle in
    // each octant spares the test from knowing where the octants begin. The first match is kept.
    for (std::int32_t step = 0; step < 64; ++step) {
        const CPodFloat angle = CPodFloat(step) * CPodFloat(0.1);
        if (!foundSix && GetOctantOfAngle(angle) == 6) {
            facingSix = angle;
            foundSix = true;
        }
        if (!foundZero && GetOctantOfAngle(angle) == 0) {
            facingZero = angle;
            foundZero = true;
        }
    }
    ASSERT_TRUE(foundSix && foundZero);
    unit->SetFacing(facingSix);
    EXPECT_EQ(unit->GetHeaviestFireDirection(), 6);
    // Facing neither: the x coordinate picks, 1001 mod 2 = 1.
    unit->SetFacing(facingZero);
    unit->SetLocation(FPPoint<std::int32_t>(1001, 1000));
    EXPECT_EQ(unit->GetHeaviestFireDirection(), 6);
    // An even x picks the first tied octant, 2, and an odd one the second, 6. The choice is
    // therefore repeatable for a unit that stays where it is.
    unit->SetLocation(FPPoint<std::int32_t>(1000, 1000));
    EXPECT_EQ(unit->GetHeaviestFireDirection(), 2);

    // A clear heaviest octant counts its neighbours' halves.
    ScenForceTestAccess::SetIncomingFire(*unit, {0, 8, 4, 8, 0, 0, 10, 0}, none);
    // Octant 2 scores 4 + 8/2 + 8/2 = 12, against 10 for octant 6 and 8 + 4/2 = 10 for octants 1
    // and 3. It wins although its own fire is the lightest of the four.
    EXPECT_EQ(unit->GetHeaviestFireDirection(), 2);
}

TEST_F(ScenRealForcePlanningFactorsTest, RecentResupplyIsWithinADayAnd500Metres)
{
    const FPDateTime now = world.scenario->GetCurrentTime();
    struct Case
    {
        const char* name;
        std::int32_t minutesAgo;
        std::int32_t metresAway;
        double level;
        std::int32_t amount;
        bool want;
    };
    // Time and distance must both fit, but of level and amount one is enough: half supplied with
    // nothing delivered counts, and so do 5 delivered at a level of 0.1.
    const Case cases[] = {
        {"an hour ago nearby", 60, 100, 0.5, 0, true},
        {"25 hours ago", 25 * 60, 100, 0.5, 0, false},
        {"600 m away", 60, 600, 0.5, 0, false},
        {"a little but something", 60, 100, 0.1, 5, true},
        {"nothing of use", 60, 100, 0.1, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScenResupplyRecord record;
        record.time = now - FPDuration::FromMinutes(static_cast<std::uint32_t>(c.minutesAgo));
        record.location = FPPoint<std::int32_t>(1000 + c.metresAway, 1000);
        record.level = CPodFloat(c.level);
        record.amount = c.amount;
        // The records all go to the same unit. The good one from the first case must not make the
        // later cases true, so it is the newest record that decides.
        ScenForceTestAccess::AddResupplyRecord(*unit, record);
        FPDateTime when = FPZeroDateTime;
        EXPECT_EQ(unit->HasRecentResupply(when), c.want);
        EXPECT_EQ(when, c.want ? record.time : FPZeroDateTime);
    }
}

TEST_F(ScenRealForcePlanningFactorsTest, AReassessEventIsMadeOnlyAfterTheStart)
{
    // Makes the current time the start itself, the last moment at which no event may be made.
    world.scenario->SetStartTime(world.scenario->GetCurrentTime());
    EXPECT_EQ(unit->FindReassessTaskEvent(), nullptr);
    EXPECT_TRUE(unit->GetEvents().empty());

    world.scenario->SetCurrentTime(world.scenario->GetCurrentTime() + FPDuration::FromMinutes(5));
    ScenReassessTaskEvent* made = unit->FindReassessTaskEvent();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetForce(), unit);
    EXPECT_TRUE(unit->HasQueuedEvent(made));
    // The new event is due one minute ahead, not at once.
    EXPECT_EQ(made->GetTime(), world.scenario->GetCurrentTime() + FPDuration::FromMinutes(1));
    EXPECT_EQ(unit->FindReassessTaskEvent(), made) << "the queued one, not a second";
    EXPECT_EQ(unit->GetEvents().size(), 1U);

    EXPECT_FALSE(unit->HasPendingReplanAll());
    ScenReplanAllEvent::Post(unit, world.scenario->GetCurrentTime());
    EXPECT_TRUE(unit->HasPendingReplanAll());
    made->Cancel();
    // The queue held two events, the reassess and the replan. The one that stays is the replan.
    EXPECT_EQ(unit->GetEvents().size(), 1U) << "a cancelled reassess event leaves the queue";
}
} // namespace
