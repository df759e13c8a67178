// Values taken from the cache must be the values the group would work out
// itself, and the cache must never hand out values of another tree or time.

#include "ForceGroupTestWorld.h"

#include "forcegroups/ScenForceGroupValues.h"
#include "forcegroups/ScenForceGroupValuesCache.h"

#include <gtest/gtest.h>

namespace
{
// The figures that tell the trees apart: the sums, the depth-dependent
// counts and the slowest speed.
void ExpectSameValues(const ScenForceGroupValues& a, const ScenForceGroupValues& b)
{
    EXPECT_EQ(a.personnel, b.personnel);
    EXPECT_EQ(a.hqCount, b.hqCount);
    EXPECT_EQ(a.subordinateHQCount, b.subordinateHQCount);
    EXPECT_EQ(a.minSpeed, b.minSpeed);
    EXPECT_EQ(a.antiPersonnel, b.antiPersonnel);
    EXPECT_EQ(a.quality, b.quality);
    EXPECT_EQ(a.stamp, b.stamp);
}

class ScenForceGroupValuesCacheTest : public ::testing::Test
{
protected:
    ForceGroupTestWorld world;
};

TEST_F(ScenForceGroupValuesCacheTest, AGroupOfTheSameTreeTakesTheRememberedValues)
{
    ScenForceGroup worked;
    worked.SetRootForceAndSubordinates(world.brigade1);
    worked.GetValues(false);
    ScenForceGroupValuesCache cache;
    cache.Remember(worked);

    ScenForceGroup same;
    worked.CopyTo(same);
    // A force changed after the values were worked out shows whether the
    // copy was taken: the cache is only for steps that change no force.
    world.infantry->SetPersonnel(1);
    const ScenForceGroupValues* taken = cache.GetFreshValues(same);
    ASSERT_NE(taken, nullptr);
    EXPECT_EQ(taken, same.PeekValues());
    ExpectSameValues(*taken, *worked.PeekValues());
    EXPECT_EQ(taken->personnel, 120 + 600 + 80);
}

TEST_F(ScenForceGroupValuesCacheTest, AnotherTreeOrAnotherMinuteIsWorkedOutAfresh)
{
    ScenForceGroup worked;
    worked.SetRootForceAndSubordinates(world.brigade1);
    worked.GetValues(false);

    struct Case
    {
        const char* name;
        void (*make)(ForceGroupTestWorld&, ScenForceGroup&);
        bool laterMinute;
    };
    const Case cases[] = {
        // The same forces under another head: the brigade HQ now counts as
        // a subordinate HQ.
        {"same forces, other shape",
         [](ForceGroupTestWorld& w, ScenForceGroup& g) {
             g.SetRootForce(w.infantry);
             g.AddChild(w.brigade1);
             g.AddChild(w.tanks);
         },
         false},
        {"fewer forces",
         [](ForceGroupTestWorld& w, ScenForceGroup& g) { g.SetRootForceAndSubordinates(w.infantry); }, false},
        {"same tree, a minute later",
         [](ForceGroupTestWorld& w, ScenForceGroup& g) { g.SetRootForceAndSubordinates(w.brigade1); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        world.scenario->SetCurrentTime(FPDateTime(ForceGroupTestWorld::kScenarioMinute));
        ScenForceGroupValuesCache cache;
        cache.Remember(worked);
        ScenForceGroup other;
        c.make(world, other);
        if (c.laterMinute)
            world.scenario->SetCurrentTime(FPDateTime(ForceGroupTestWorld::kScenarioMinute + 1));
        ScenForceGroup reference;
        other.CopyTo(reference);
        const ScenForceGroupValues* taken = cache.GetFreshValues(other);
        ASSERT_NE(taken, nullptr);
        ExpectSameValues(*taken, *reference.GetValues(true));
    }
}
} // namespace
