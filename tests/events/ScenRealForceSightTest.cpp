// Where another unit lies from a unit, how far the unit sees in the light and
// weather of the moment, and the sighting rolls, which draw from the one
// generator of the simulation.

#include "events/TaskEventTestWorld.h"

#include "foundation/Random.h"
#include "tasks/TaskEnumerations.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>

namespace
{
int s_sightDraws = 0;
void CountSightDraw()
{
    ++s_sightDraws;
}

TEST(ScenRealForceSightTest, DirectionsDependOnTheLineNotTheDistance)
{
    TaskEventTestWorld world;
    ScenRealForce* observer = world.AddUnit(TaskType::kDefend, {3000, 3000});
    ScenRealForce* near = world.AddUnit(TaskType::kDefend, {3300, 2800});
    ScenRealForce* far = world.AddUnit(TaskType::kDefend, {3900, 2400});
    ScenRealForce* same = world.AddUnit(TaskType::kDefend, {3000, 3000});
    EXPECT_EQ(observer->GetDirectionCode(*same), 0);
    EXPECT_EQ(observer->GetDirectionCode(*near), observer->GetDirectionCode(*far));
    for (const double facing : {0.0, 1.0, 2.0, 3.1416, 4.5}) {
        SCOPED_TRACE(facing);
        observer->SetFacing(CPodFloat(facing));
        EXPECT_EQ(observer->GetRelativeBearingSector(*near), observer->GetRelativeBearingSector(*far));
    }
    // Turned half round, the other unit lies in the opposite sector.
    observer->SetFacing(CPodFloat(0));
    const std::int32_t ahead = observer->GetRelativeBearingSector(*near);
    observer->SetFacing(CPodFloat(3.1416));
    EXPECT_EQ(observer->GetRelativeBearingSector(*near), 3 - ahead);
}

TEST(ScenRealForceSightTest, AnUnsetRangeIsWorkedOutWhenFirstReadAndKeptAfter)
{
    TaskEventTestWorld world;
    world.SetNow(0, 12);
    ScenRealForce* reference = world.AddUnit(TaskType::kDefend);
    reference->RecomputeVisibilityRange();
    ScenRealForce* unit = world.AddUnit(TaskType::kDefend);
    EXPECT_EQ(unit->GetVisibilityRange(), reference->GetVisibilityRange());
    world.SetNow(0, 23);
    EXPECT_EQ(unit->GetVisibilityRange(), reference->GetVisibilityRange()) << "a range once set is kept";
}

TEST(ScenRealForceSightTest, VisibilityRangeFollowsTheLightButNotInTheEditor)
{
    TaskEventTestWorld world;
    ScenRealForce* unit = world.AddUnit(TaskType::kDefend);
    world.SetNow(0, 12);
    unit->RecomputeVisibilityRange();
    const std::int32_t noon = unit->GetVisibilityRange();
    EXPECT_GT(noon, 0);
    EXPECT_LE(noon, 9999);

    world.SetNow(0, 23);
    unit->RecomputeVisibilityRange();
    const std::int32_t night = unit->GetVisibilityRange();
    EXPECT_LT(night, noon);

    ScenarioDocument editor(ScenarioDocument::Kind::Editor);
    unit->RecomputeVisibilityRange();
    EXPECT_EQ(unit->GetVisibilityRange(), noon) << "the editor shows a clear day";
}

// A roll draws once from the simulation's generator; the probability draws
// nothing.
TEST(ScenRealForceSightTest, RollsDrawOnceFromTheOneGenerator)
{
    TaskEventTestWorld world;
    ScenRealForce* observer = world.AddUnit(TaskType::kDefend, {3000, 3000});
    ScenRealForce* target = world.AddUnit(TaskType::kDefend, {3400, 3000});
    SeedRandom(12345);
    s_sightDraws = 0;
    SetRandomHook(&CountSightDraw);
    const CPodFloat chance = observer->GetSightProbability(*target);
    EXPECT_EQ(s_sightDraws, 0);
    observer->RollCanSeeUnit(*target);
    EXPECT_EQ(s_sightDraws, 1);
    observer->RollCanSeePoint(FPPoint<std::int32_t>(3200, 3100));
    EXPECT_EQ(s_sightDraws, 2);
    SetRandomHook(nullptr);
    EXPECT_GE(chance, CPodFloat(0));
    EXPECT_LE(chance, CPodFloat(1));

    // The same seed gives the same answers.
    SeedRandom(777);
    const bool first = observer->RollCanSeeUnit(*target);
    SeedRandom(777);
    EXPECT_EQ(observer->RollCanSeeUnit(*target), first);
}

// A unit's sight of another is kept from one look to the next; each change
// it depends on gives the chance a unit that never looked works out.
TEST(ScenRealForceSightTest, AKeptSightFollowsEveryChangeItDependsOn)
{
    struct Case
    {
        const char* change;
        std::function<void(TaskEventTestWorld&, ScenRealForce&, ScenRealForce&)> make;
    };
    const Case cases[] = {
        {"the target moves", [](auto&, auto&, ScenRealForce& target) { target.SetLocation({3500, 3000}); }},
        {"the observer moves", [](auto&, ScenRealForce& observer, auto&) { observer.SetLocation({3300, 3000}); }},
        {"night falls", [](TaskEventTestWorld& world, auto&, auto&) { world.SetNow(0, 23); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        TaskEventTestWorld world;
        world.SetNow(0, 12);
        ScenRealForce* observer = world.AddUnit(TaskType::kDefend, {3000, 3000});
        ScenRealForce* target = world.AddUnit(TaskType::kDefend, {3800, 3000});
        const CPodFloat before = observer->GetSightProbability(*target);
        ASSERT_EQ(observer->GetSightProbability(*target), before);
        c.make(world, *observer, *target);
        const CPodFloat kept = observer->GetSightProbability(*target);
        ScenRealForce* fresh = world.AddUnit(TaskType::kDefend, observer->GetLocation());
        EXPECT_EQ(kept, fresh->GetSightProbability(*target));
        EXPECT_NE(kept, before) << "the change counts";
    }
}
} // namespace
