// What each task step does to the unit itself: once a game minute its
// suppression recovers, the step's exertion tires or rests it and its morale
// drifts; a unit in action within the last five minutes takes the morale check.

#include "events/TaskEventTestWorld.h"

#include "events/ScenDefendEvent.h"
#include "foundation/Random.h"
#include "tasks/TaskEnumerations.h"

#include <gtest/gtest.h>

namespace
{
constexpr int kUnitMinuteSeed = 2468;

TEST(ScenTaskEventUnitMinuteTest, TheUnitsMinuteRunsOnceAGameMinute)
{
    TaskEventTestWorld world;
    ScenRealForce* unit = world.AddUnit(TaskType::kDefend);
    unit->SetSuppression(CPodFloat(0.5));
    unit->SetFatiguePoints(CPodFloat(400));

    TaskEventTestWorld::Run(*world.MakeStep<ScenDefendEvent>(*unit));
    const CPodFloat suppression = unit->GetSuppression();
    const CPodFloat fatigue = unit->GetFatiguePoints();
    EXPECT_LT(suppression, CPodFloat(0.5));
    EXPECT_NE(fatigue, CPodFloat(400)) << "the step's exertion counts";
    EXPECT_EQ(unit->GetUpdateTime(), world.Now());

    // A second step in the same minute leaves the minute's values alone.
    TaskEventTestWorld::Run(*world.MakeStep<ScenDefendEvent>(*unit));
    EXPECT_EQ(unit->GetSuppression(), suppression);
    EXPECT_EQ(unit->GetFatiguePoints(), fatigue);

    world.SetNow(world.Now() + FPDuration(1));
    TaskEventTestWorld::Run(*world.MakeStep<ScenDefendEvent>(*unit));
    EXPECT_LT(unit->GetSuppression(), suppression);
    EXPECT_NE(unit->GetFatiguePoints(), fatigue);
}

// The draws the morale check of the unit's task cycle takes.
std::uint64_t DrawsOfTheCheck(ScenRealForce& unit)
{
    SeedRandom(kUnitMinuteSeed);
    const std::uint64_t before = GetRandomDrawCount();
    (void)unit.GetPlanScheduling().HoldsUnderFire();
    return GetRandomDrawCount() - before;
}

TEST(ScenTaskEventUnitMinuteTest, OnlyAUnitInActionWithinFiveMinutesTakesTheMoraleCheck)
{
    TaskEventTestWorld world;
    ScenRealForce* unit = world.AddUnit(TaskType::kDefend);
    EXPECT_EQ(DrawsOfTheCheck(*unit), 0u) << "never in action";
    unit->SetLastAntiPersonnelHitTime(world.Now() - FPDuration(4));
    EXPECT_EQ(DrawsOfTheCheck(*unit), 1u);
    unit->SetLastAntiPersonnelHitTime(world.Now() - FPDuration(5));
    EXPECT_EQ(DrawsOfTheCheck(*unit), 0u);

    // A routing unit that has reached where it falls back to is spared.
    unit->SetLastBombardedTime(world.Now());
    unit->SetRoutStatus(kScenRoutRouting);
    unit->SetRetreatDestination(unit->GetLocation());
    EXPECT_EQ(DrawsOfTheCheck(*unit), 0u);
    EXPECT_TRUE(unit->GetPlanScheduling().HoldsUnderFire());
}
} // namespace
