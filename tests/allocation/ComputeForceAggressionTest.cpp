// The factors that scale a force's decisions: its aggression, how much its
// tasks stretch, how hard the weather is, how much fire it keeps at a
// target's range and the rate at which it fires.

#include "forces/ForceTestWorld.h"

#include "allocation/ChooseRateOfFire.h"
#include "allocation/ComputeForceAggression.h"
#include "allocation/EstimateFireRangeEffect.h"
#include "allocation/EstimateTaskTimeFactor.h"
#include "estab/EstabFireTable.h"
#include "estab/EstabWeapon.h"
#include "events/ScenDailyWeather.h"
#include "events/ScenWeatherRegion.h"
#include "forcegroups/ScenForceGroup.h"
#include "forcegroups/ScenForceGroupValues.h"
#include "forces/ScenForceTypes.h"
#include "forces/ScenUnitAmmo.h"
#include "scenario/ScenCommander.h"
#include "tasks/ScenTask.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// Checks, against exact CPodFloat results, the estimators that scale a force's decisions. The
// fixture joins one battalion, its commander, a force group and a task, all at middling ratings,
// so a test changes only the inputs it is about and any shift in the result comes from them.
// Derived fixtures add the hourly weather, a target at a chosen distance, or an ammunition load
// with a stock held against it. Functions that take only a task reach the battalion through the
// task's group, so what a test sets on the unit counts there too.
class AggressionFactorsTest : public ::testing::Test
{
protected:
    // A battalion of 450 riflemen, every rating and its commander's at 0.5.
    AggressionFactorsTest()
    {
        unit = world.AddUnit(world.builder.GetInfantryBattalion(), 600);
        unit->SetStatus(kScenForceOnMap);
        unit->SetLocation(FPPoint<std::int32_t>(1000, 1000));
        CPodVector<ScenUnitEquipment> rifles;
        rifles.emplace_back(world.builder.GetRifle(), 450);
        unit->SetEquipment(rifles);
        unit->RecomputeEquipment();
        // The five setters share one signature, so a list of member pointers can set every rating
        // alike. A setter with another parameter type would not fit this list.
        for (auto setter : {&ScenBaseForce::SetCohesion, &ScenBaseForce::SetMorale, &ScenBaseForce::SetAggression,
                            &ScenBaseForce::SetTraining, &ScenBaseForce::SetExperience})
            (unit->*setter)(CPodFloat(0.5));
        // No ratings are given here: the halves the tests expect rely on a new commander starting
        // at 0.5 in aggression, determination and leadership.
        commander = world.Add<ScenCommander>();
        unit->SetCommander(commander);
        // This group is the link from task to unit. ChooseRateOfFire is handed the task and no
        // unit, so without the root force it could not see the stock or the frontage set on the
        // battalion.
        auto* group = world.Add<ScenForceGroup>();
        group->SetRootForce(unit);
        task = world.Add<ScenTask>();
        task->SetForceGroup(group);
        task->SetAggro(CPodFloat(0.5));
        task->SetLosses(CPodFloat(0.5));
    }

    // Group values are passed in beside the unit and replace its own ratings where a function
    // reads them. Fatigue is 0 rather than a half, so these values describe a fresh group.
    static ScenForceGroupValues Middling()
    {
        ScenForceGroupValues values;
        values.morale = values.aggression = values.cohesion = values.training = CPodFloat(0.5);
        values.fatigue = CPodFloat(0);
        return values;
    }

    ForceTestWorld world;
    ScenRealForce* unit = nullptr;
    ScenCommander* commander = nullptr;
    ScenTask* task = nullptr;
};

// An average of equal terms does not depend on their number: six halves give 3 / 6 and eight with
// the task give 4 / 8. A term with a wrong weight would still pass here, so the next test moves
// the terms apart.
TEST_F(AggressionFactorsTest, EverythingAtHalfGivesAggressionHalfWithOrWithoutTheTask)
{
    CPodFloat aggression;
    ComputeForceAggression(aggression, unit, task);
    EXPECT_EQ(aggression, CPodFloat(0.5));
    ComputeForceAggression(aggression, unit, nullptr);
    EXPECT_EQ(aggression, CPodFloat(0.5));
    EXPECT_EQ(ComputeGroupAggression(*unit, Middling()), CPodFloat(0.5));
}

// The commander and the task weigh in: the unit's own rating is one term of
// six, or of eight with a task.
TEST_F(AggressionFactorsTest, CommanderAndTaskMoveTheAggression)
{
    // Three commander terms at 1 and three others still at 0.5 sum to 4.5, which over six terms is
    // 0.75.
    commander->SetAggression(CPodFloat(1));
    commander->SetDetermination(CPodFloat(1));
    commander->SetLeadership(CPodFloat(1));
    CPodFloat aggression;
    ComputeForceAggression(aggression, unit, nullptr);
    EXPECT_EQ(aggression, CPodFloat(4.5) / CPodFloat(6.0));
    // Zeros add nothing to the sum, but the task's two terms still count in the divisor: 4.5 / 8
    // is 0.5625, lower than without the task.
    task->SetAggro(CPodFloat(0));
    task->SetLosses(CPodFloat(0));
    ComputeForceAggression(aggression, unit, task);
    EXPECT_EQ(aggression, CPodFloat(4.5) / CPodFloat(8.0));
    // With no unit the output is overwritten with 0, not left at the 0.5625 of the call before,
    // even though a task is given.
    ComputeForceAggression(aggression, nullptr, task);
    EXPECT_EQ(aggression, CPodFloat(0));
}

// A unit whose commander is missing (a damaged file) counts an average one.
TEST_F(AggressionFactorsTest, AMissingCommanderReadsAsAverage)
{
    unit->SetCommander(nullptr);
    // The unit's own 1 and five terms at 0.5 make 3.5 of six, three of those halves standing in
    // for the missing commander.
    unit->SetAggression(CPodFloat(1));
    CPodFloat aggression;
    ComputeForceAggression(aggression, unit, nullptr);
    EXPECT_EQ(aggression, CPodFloat(3.5) / CPodFloat(6.0));
    // The unit's rating is 1 by now, yet the result stays at a half: the group version takes
    // aggression from the values it is given.
    EXPECT_EQ(ComputeGroupAggression(*unit, Middling()), CPodFloat(0.5));
    ScenForceGroupValues spent = Middling();
    spent.fatigue = CPodFloat(1);
    EXPECT_EQ(EstimateTaskTimeFactor(*unit, spent), CPodFloat(2));

}

// The factor is a product of four rating terms and one for fatigue, held between 0.75 and 2. A
// rating term runs from 1.2 at rating 0 to 0.8 at rating 1 and is neutral at a half; the fatigue
// term runs from 0.75 when fresh to 2 when spent. Average ratings therefore show the fatigue term
// alone.
TEST_F(AggressionFactorsTest, TimeFactorStretchesWithFatigueAndHoldsToItsClamps)
{
    struct Case
    {
        const char* name;
        double rating; // determination, training, cohesion and morale alike
        double fatigue;
        CPodFloat factor;
    };
    const Case cases[] = {
        {"average and fresh", 0.5, 0.0, CPodFloat(0.75)},
        {"average and spent", 0.5, 1.0, CPodFloat(2)},
        // 1.2^4 x 2.0 is 4.15: held to 2.0.
        {"worst of all", 0.0, 1.0, CPodFloat(2)},
        // 0.8^4 x 0.75 is 0.31: held to 0.75.
        {"best of all", 1.0, 0.0, CPodFloat(0.75)},
    };
    for (const Case& c : cases) {
        // Determination belongs to the commander while the other three ratings come from the group
        // values, so both places must be set for a case to have one rating throughout.
        commander->SetDetermination(CPodFloat(c.rating));
        ScenForceGroupValues values;
        values.training = values.cohesion = values.morale = CPodFloat(c.rating);
        values.fatigue = CPodFloat(c.fatigue);
        EXPECT_EQ(EstimateTaskTimeFactor(*unit, values), c.factor) << c.name;
    }
}

class AggressionWeatherHardshipTest : public AggressionFactorsTest
{
protected:
    // Every hour of every day the same weather, the days' coldest as given.
    void SetWeather(std::int32_t baseType, std::int32_t strength, std::int32_t temperature, std::int32_t ground,
                    std::int32_t dayMinimum)
    {
        // The region is made on the first call and reused by later cases, so the scenario holds
        // one region however often the weather changes. The start time is moved to the current
        // time, so no scenario time has passed when the weather is looked up.
        if (region == nullptr) {
            region = world.Add<ScenWeatherRegion>();
            world.scenario->GetWeatherRegions().emplace_back(region);
            world.scenario->GetWeatherRegion() = region;
            world.scenario->SetStartTime(world.scenario->GetCurrentTime());
        }
        CPodVector<ScenDailyWeather> days(3);
        for (ScenDailyWeather& day : days) {
            // The maximum is never set below the minimum, even if a caller asks for hours colder
            // than the day's minimum.
            day.SetTemperatures(dayMinimum, std::max(dayMinimum, temperature));
            day.SetGroundType(ground);
            for (int hour = 0; hour < 24; ++hour) {
                ScenWeatherConditions& w = day.GetHour(hour);
                w.baseType = baseType;
                w.strength = strength;
                w.temperature = temperature;
                w.groundType = ground;
            }
        }
        // The days must be in place before the current weather is set, since it is from them that
        // the region takes the conditions of the hour.
        region->SetDays(days);
        region->SetCurrentWeather(world.scenario->GetCurrentTime());
    }

    ScenWeatherRegion* region = nullptr;
};

TEST_F(AggressionWeatherHardshipTest, HardshipMultipliesGroundWeatherAndColdWithinOneToThree)
{
    struct Case
    {
        const char* name;
        std::int32_t baseType;
        std::int32_t strength;
        std::int32_t temperature;
        std::int32_t ground;
        std::int32_t dayMinimum;
        CPodFloat factor;
    };
    // The terms multiply: fog at 8 degrees gives 1.2 x 1.1 x 1.25, or 1.65. Cold alone adds
    // nothing when it is clear on normal ground, as the -30 case shows, and heavy snow on snow is
    // held at 3. Codes outside the known ones count as 1.
    const Case cases[] = {
        {"clear on normal ground at -30", 0, 3, -30, 0, -30, CPodFloat(1)},
        {"clear and mild", 0, 0, 20, 0, 15, CPodFloat(1)},
        {"light rain, mild", 1, 0, 20, 0, 15, CPodFloat(1.33)},
        {"clear on mud, mild", 0, 0, 20, 1, 15, CPodFloat(1.33)},
        {"fog, 8 degrees, night 8", 2, 0, 8, 0, 8, CPodFloat(1.2) * CPodFloat(1.1) * CPodFloat(1.25)},
        {"heavy snow on snow in the cold", 3, 3, -25, 3, -25, CPodFloat(3)},
        {"unknown codes change nothing", 0, 9, 20, 9, 15, CPodFloat(1)},
    };
    for (const Case& c : cases) {
        SetWeather(c.baseType, c.strength, c.temperature, c.ground, c.dayMinimum);
        EXPECT_EQ(EstimateWeatherHardshipFactor(), c.factor) << c.name;
    }
}

// This uses the base fixture, which never gives the scenario a region, so the neutral 1 comes from
// the absence of weather and not from mild weather.
TEST_F(AggressionFactorsTest, WithoutAWeatherRegionTheWeatherIsNoHardship)
{
    EXPECT_EQ(EstimateWeatherHardshipFactor(), CPodFloat(1));
}

class AggressionFireRangeTest : public AggressionFactorsTest
{
protected:
    // The target stands due east of the unit at (1000, 1000), so the distance between them is
    // exactly the number passed in.
    ScenRealForce* Target(EstabForce* estab, std::int32_t deployment, std::int32_t distance)
    {
        ScenRealForce* target = world.AddUnit(estab, 100);
        target->SetLocation(FPPoint<std::int32_t>(1000 + distance, 1000));
        target->SetDeployment(deployment);
        return target;
    }
};

TEST_F(AggressionFireRangeTest, TheKindOfFireFollowsTheTargetsHardnessAndDeployment)
{
    EstabForce* mixed = world.builder.AddForce("Mixed", kEstabArmInfantry, 1, kEstabSizeCompany, kEstabRoleLine, 1, 1,
                                               100, kEstabMoveWheeled, CPodFloat(30), CPodFloat(20));
    mixed->SetTargetClass(kEstabTargetMixed);
    struct Case
    {
        const char* name;
        EstabForce* estab;
        std::int32_t deployment;
        std::int32_t kind;
    };
    // Only a mixed target's deployment decides the kind: undeployed it draws anti-armour fire,
    // deployed anti-personnel fire.
    const Case cases[] = {
        {"soft", world.builder.GetInfantryBattalion(), kScenDeploymentUndeployed, kFireRangeAntiPersonnel},
        {"hard", world.builder.GetTankCompany(), kScenDeploymentDeployed, kFireRangeAntiArmour},
        {"mixed, undeployed", mixed, kScenDeploymentUndeployed, kFireRangeAntiArmour},
        {"mixed, deployed", mixed, kScenDeploymentDeployed, kFireRangeAntiPersonnel},
    };
    for (const Case& c : cases) {
        std::int32_t kind = 0;
        const CPodFloat effect = EstimateFireRangeEffect(*unit, *Target(c.estab, c.deployment, 50), kind);
        EXPECT_EQ(kind, c.kind) << c.name;
        // Riflemen have no anti-armour fire; their anti-personnel fire at
        // 50 m is taken at 100 m, all of it.
        EXPECT_EQ(effect, c.kind == kFireRangeAntiArmour ? CPodFloat(0) : CPodFloat(1)) << c.name;
    }
}

TEST_F(AggressionFireRangeTest, FireFallsAwayWithRangeAndAnUnknownHardnessLeavesTheKind)
{
    std::int32_t kind = 0;
    const CPodFloat far = EstimateFireRangeEffect(*unit, *Target(world.builder.GetInfantryBattalion(), 0, 300), kind);
    EXPECT_GT(far, CPodFloat(0));
    EXPECT_LT(far, CPodFloat(1));
    EXPECT_EQ(EstimateFireRangeEffect(*unit, *Target(world.builder.GetInfantryBattalion(), 0, 5000), kind),
              CPodFloat(0));
    EstabForce* odd = world.builder.AddForce("Odd", kEstabArmInfantry, 1, kEstabSizeCompany, kEstabRoleLine, 1, 1,
                                             100, kEstabMoveFoot, CPodFloat(4), CPodFloat(3));
    odd->SetTargetClass(7);
    // The 42 is a marker that no call would write. An unknown hardness returns 0 and leaves the
    // output alone, so a caller must give the kind a value before the call.
    kind = 42;
    EXPECT_EQ(EstimateFireRangeEffect(*unit, *Target(odd, 0, 50), kind), CPodFloat(0));
    EXPECT_EQ(kind, 42);
}

class AggressionRateOfFireTest : public AggressionFactorsTest
{
protected:
    // 1000 rounds of small-arms ammunition in the basic load of 450 rifles:
    // firing 450 rounds' worth asks for the whole load.
    AggressionRateOfFireTest()
    {
        // The establishment's quantity is the full load and the unit's stock is what it holds. The
        // tests vary the stock against this fixed 1000, so 750 held is three quarters.
        world.builder.GetInfantryBattalion()->SetAmmoQuantity(world.builder.GetSmallArmsAmmo(), 1000);
        CPodVector<ScenUnitAmmo> stock;
        stock.emplace_back(world.builder.GetSmallArmsAmmo(), 1000);
        unit->SetAmmo(stock);
        task->SetROF(1);
        task->SetAmmoLevel(CPodFloat(1));
    }

    std::int32_t Choose(std::int32_t held, const ScenBaseForce* target = nullptr,
                        FPPoint<std::int32_t> point = FPNullPoint)
    {
        // The stock is written anew on each call, so a case never inherits what an earlier one
        // held.
        unit->SetAmmoQuantity(world.builder.GetSmallArmsAmmo(), held);
        return ChooseRateOfFire(task, kEstabTableAntiPersonnel, world.builder.GetRifle(), 450, target, point);
    }
};

TEST_F(AggressionRateOfFireTest, TheTasksRateMovesWithItsAllowanceAndTheStock)
{
    struct Case
    {
        const char* name;
        std::int32_t rate;
        double allowance;
        std::int32_t held;
        std::int32_t level;
    };
    // Levels run from 0, slow, to 2, rapid. A generous allowance lifts a normal order to 2 with
    // 600 of 1000 held, but at 500 the rate drops straight to 0. It does not lift a slow order,
    // and a rate of 9 is brought down to 2.
    const Case cases[] = {
        {"normal, generous, stocked", 1, 2.0, 600, 2},
        {"normal, generous, half stocked", 1, 2.0, 500, 0},
        {"normal, sparing, under three quarters", 1, 0.5, 700, 0},
        {"normal, sparing, three quarters", 1, 0.5, 750, 1},
        {"normal, ordinary", 1, 1.0, 1000, 1},
        {"rapid ordered", 2, 1.0, 1000, 2},
        {"slow ordered", 0, 2.0, 1000, 0},
        {"rapid ordered but short", 2, 1.0, 400, 0},
        {"a damaged rate fires at the nearest level", 9, 1.0, 1000, 2},
    };
    for (const Case& c : cases) {
        task->SetROF(c.rate);
        task->SetAmmoLevel(CPodFloat(c.allowance));
        EXPECT_EQ(Choose(c.held), c.level) << c.name;
    }
}

TEST_F(AggressionRateOfFireTest, AtCloseQuartersTheForceFiresRapidUnlessShort)
{
    unit->SetFrontage(200);
    unit->SetDepth(200);
    ScenRealForce* target = world.AddUnit(world.builder.GetInfantryBattalion(), 100);
    target->SetFrontage(200);
    target->SetDepth(200);
    const FPPoint<std::int32_t> near(1150, 1000); // within the two 100 m radii
    const FPPoint<std::int32_t> far(1300, 1000);
    // With slow fire ordered, any higher level below must come from the close-quarters rule. Only
    // the point differs between near and far: 150 m lies inside the combined 200 m, 300 m outside.
    task->SetROF(0);
    EXPECT_EQ(Choose(1000, target, near), 2);
    // Half a load lowers close-quarters fire by one level, to 1, and not to slow as it does for
    // ordinary fire.
    EXPECT_EQ(Choose(500, target, near), 1);
    EXPECT_EQ(Choose(1000, target, far), 0);
    EXPECT_EQ(Choose(1000, nullptr, near), 0);
    // Bombardment is not close-quarters fire.
    unit->SetAmmoQuantity(world.builder.GetSmallArmsAmmo(), 1000);
    EXPECT_EQ(ChooseRateOfFire(task, kEstabTableBombard, nullptr, 450, target, near), 0);
}

TEST_F(AggressionRateOfFireTest, WithoutAWeaponOrATaskTheStockIsNotWeighed)
{
    // An empty stock would force slow fire if it were weighed. With no weapon it is not, so the
    // generous allowance still lifts the normal order to 2; with no task the rate is the normal 1.
    unit->SetAmmoQuantity(world.builder.GetSmallArmsAmmo(), 0);
    task->SetAmmoLevel(CPodFloat(2));
    EXPECT_EQ(ChooseRateOfFire(task, kEstabTableAntiPersonnel, nullptr, 450, nullptr, FPNullPoint), 2);
    EXPECT_EQ(ChooseRateOfFire(nullptr, kEstabTableAntiPersonnel, world.builder.GetRifle(), 450, nullptr,
                               FPNullPoint),
              1);
    // A task without a force still fires at its own rate.
    ScenTask* forceless = world.Add<ScenTask>();
    forceless->SetROF(0);
    EXPECT_EQ(ChooseRateOfFire(forceless, kEstabTableAntiPersonnel, world.builder.GetRifle(), 450, nullptr,
                               FPNullPoint),
              0);
}
} // namespace
