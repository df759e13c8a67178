// How fast a group moves: the slowest member's speed slowed by its size in
// its formation, its fatigue and, for a group short of steady line forces,
// its cohesion; and the quick estimate of a straight move.

#include "forces/ForceTestWorld.h"

#include "allocation/EstimateForceGroupMoveRate.h"
#include "estab/EstabFormationEffects.h"
#include "forcegroups/ScenForceGroupValues.h"
#include "forces/ScenForceTypes.h"

#include <gtest/gtest.h>

namespace
{
class GroupMoveRateTest : public ::testing::Test
{
protected:
    // A fresh, cohesive company of ten steady line forces on foot, 20 km/h
    // at most, 10 at its normal rate.
    static ScenForceGroupValues Company()
    {
        ScenForceGroupValues values;
        values.personnel = 100;
        values.forceCount = 10;
        values.lineSteadyCount = 10;
        values.cohesion = CPodFloat(1);
        values.fatigue = CPodFloat(0);
        values.minSpeed = {CPodFloat(20), CPodFloat(10)};
        return values;
    }

    CPodFloat Rate(const ScenForceGroupValues& values, std::int32_t moveRate = 1) const
    {
        const FPDateTime now = world.scenario->GetCurrentTime();
        return EstimateForceGroupMoveRate(values, CPodFloat(1), moveRate, kScenFormationVee, now,
                                          now + FPDuration::FromMinutes(60));
    }

    ForceTestWorld world;
};

TEST_F(GroupMoveRateTest, AFreshSmallGroupMovesAtItsSlowestSpeed)
{
    EXPECT_EQ(Rate(Company(), 1), CPodFloat(10));
    EXPECT_EQ(Rate(Company(), 0), CPodFloat(20));
}

TEST_F(GroupMoveRateTest, ALargeGroupIsSlowerEvenInPerfectConditions)
{
    ScenForceGroupValues division = Company();
    division.personnel = 12000;
    division.motorisedCount = 10;
    const CPodFloat rate = Rate(division);
    EXPECT_LT(rate, CPodFloat(10));
    EXPECT_GE(rate, CPodFloat(7));
    // Only the share of the men that moves counts.
    const FPDateTime now = world.scenario->GetCurrentTime();
    EXPECT_EQ(EstimateForceGroupMoveRate(division, CPodFloat(0.01), 1, kScenFormationVee, now, now),
              CPodFloat(10));
}

TEST_F(GroupMoveRateTest, FatigueSlowsMenOnFootMoreThanVehicles)
{
    ScenForceGroupValues foot = Company();
    foot.fatigue = CPodFloat(1);
    EXPECT_EQ(Rate(foot), CPodFloat(10) * CPodFloat(0.7));
    ScenForceGroupValues motorised = foot;
    motorised.motorisedCount = 1;
    EXPECT_EQ(Rate(motorised), CPodFloat(10) * CPodFloat(0.8));
}

// Cohesion slows a group only when fewer than 70 % of its forces are steady
// line forces: exactly 70 % is enough.
TEST_F(GroupMoveRateTest, CohesionCountsOnlyBelowSeventyPercentSteadyLineForces)
{
    struct Case
    {
        const char* name;
        std::int32_t steady;
        double cohesion;
        CPodFloat rate;
    };
    const Case cases[] = {
        {"70 % steady, no cohesion", 7, 0.0, CPodFloat(10)},
        {"60 % steady, cohesion 0.8", 6, 0.8, CPodFloat(10)},
        {"60 % steady, no cohesion", 6, 0.0, CPodFloat(10) * CPodFloat(0.7)},
        {"none steady, no cohesion", 0, 0.0, CPodFloat(10) * CPodFloat(0.7)},
    };
    for (const Case& c : cases) {
        ScenForceGroupValues values = Company();
        values.lineSteadyCount = c.steady;
        values.cohesion = CPodFloat(c.cohesion);
        EXPECT_EQ(Rate(values), c.rate) << c.name;
    }
    // Worn out and shaken together: 0.7 x 0.7 = 0.49 of the speed.
    ScenForceGroupValues shaken = Company();
    shaken.lineSteadyCount = 0;
    shaken.cohesion = CPodFloat(0);
    shaken.fatigue = CPodFloat(1);
    EXPECT_EQ(Rate(shaken), CPodFloat(10) * (CPodFloat(0.7) * CPodFloat(0.7)));
    // A group without forces has no steady share to judge.
    ScenForceGroupValues empty = Company();
    empty.forceCount = 0;
    empty.lineSteadyCount = 0;
    empty.cohesion = CPodFloat(0);
    EXPECT_EQ(Rate(empty), CPodFloat(10));
}

TEST_F(GroupMoveRateTest, MoveDurationIsTheDistanceAtFortyPercentTruncated)
{
    struct Case
    {
        double speed;
        std::int32_t distance;
        std::uint32_t minutes;
    };
    // 30 km/h: 500 m a minute, 200 m at 40 %.
    const Case cases[] = {
        {30, 4000, 20}, {30, 4190, 20}, {30, 4200, 21}, {30, 0, 0}, {30, -500, 0}, {4, 1000, 37},
    };
    for (const Case& c : cases) {
        ScenForceGroupValues values = Company();
        values.minSpeed[1] = CPodFloat(c.speed);
        EXPECT_EQ(EstimateMoveDuration(values, 1, c.distance).GetMinutes(), c.minutes)
            << c.distance << " m at " << c.speed << " km/h";
    }
    ScenForceGroupValues values = Company();
    values.minSpeed[0] = CPodFloat(30);
    EXPECT_EQ(EstimateMoveDuration(values, 0, 4000).GetMinutes(), 20u);
}

// A speed under a metre a minute never arrives; the "no speed" mark of a
// group without forces (9999 km/h) does not wrap into a slow one.
TEST_F(GroupMoveRateTest, MoveDurationAtTheEdgesOfSpeed)
{
    ScenForceGroupValues stopped = Company();
    stopped.minSpeed[1] = CPodFloat(0);
    EXPECT_EQ(EstimateMoveDuration(stopped, 1, 4000), FPMaximumDuration);
    const ScenForceGroupValues none;
    EXPECT_EQ(EstimateMoveDuration(none, 1, 4000).GetMinutes(), 0u);
}
} // namespace
