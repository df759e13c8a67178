// Where another unit lies from a unit, how far the unit sees in the light and
// weather of the moment, and the sighting rolls, which draw from the one
// generator of the simulation.

#include "events/TaskEventTestWorld.h"

#include "foundation/Random.h"
#include "tasks/TaskEnumerations.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <set>
#include <vector>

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

// Kept sights are filed per observer by target: asked in any order, for
// several observers in turn, with targets added and moved between looks,
// each answer is the one a unit that never looked works out from the same
// place. The targets stand at distances whose chances differ, and at night
// the farther ones stand beyond sight, so an answer filed under the wrong
// target shows.
TEST(ScenRealForceSightTest, KeptSightsOfManyTargetsMatchAFreshLook)
{
    TaskEventTestWorld world;
    world.SetNow(0, 12);
    ScenRealForce* first = world.AddUnit(TaskType::kDefend, {3000, 3000});
    ScenRealForce* second = world.AddUnit(TaskType::kDefend, {3000, 3600});
    std::vector<ScenRealForce*> targets;
    for (const std::int32_t east : {0, 150, 400, 900, 1600, 2500, 3500, 4300, 5000})
        targets.push_back(world.AddUnit(TaskType::kDefend, {3000 + east, 3000}));

    // Every observer's answers this round against a unit of its own place
    // that asks each target once.
    const auto expectFresh = [&world, &targets](ScenRealForce& observer, const std::vector<std::size_t>& order) {
        ScenRealForce* fresh = world.AddUnit(TaskType::kDefend, observer.GetLocation());
        for (const std::size_t i : order) {
            SCOPED_TRACE(i);
            EXPECT_EQ(observer.GetSightProbability(*targets[i]), fresh->GetSightProbability(*targets[i]));
        }
    };
    const std::vector<std::size_t> forward{0, 1, 2, 3, 4, 5, 6, 7, 8};
    const std::vector<std::size_t> backward{8, 7, 6, 5, 4, 3, 2, 1, 0};
    const std::vector<std::size_t> jumbled{4, 0, 8, 2, 6, 1, 7, 3, 5};

    std::set<CPodFloat> chances;
    for (ScenRealForce* target : targets)
        chances.insert(first->GetSightProbability(*target));
    ASSERT_GE(chances.size(), 6U) << "the distances must give different chances";

    expectFresh(*first, backward);
    expectFresh(*second, forward);
    expectFresh(*first, jumbled);
    // A target joins (asked in the middle of a round), then one moves and an
    // observer moves: the others keep their own answers.
    targets.push_back(world.AddUnit(TaskType::kDefend, {3700, 3000}));
    expectFresh(*first, {0, 1, 9, 2, 3, 4, 5, 6, 7, 8});
    targets[3]->SetLocation({5000, 3000});
    expectFresh(*second, jumbled);
    expectFresh(*first, forward);
    first->SetLocation({2500, 3000});
    expectFresh(*second, backward);
    expectFresh(*first, {9, 8, 7, 6, 5, 4, 3, 2, 1, 0});

    // Night shortens every sight to a few hundred metres: the observer back
    // where it stood sees the nearest targets and no farther.
    world.SetNow(0, 23);
    first->SetLocation({3000, 3000});
    expectFresh(*first, jumbled);
    expectFresh(*second, forward);
    EXPECT_GT(first->GetSightProbability(*targets[1]), CPodFloat());
    EXPECT_EQ(first->GetSightProbability(*targets[3]), CPodFloat()) << "beyond the night's sight";
}

} // namespace
