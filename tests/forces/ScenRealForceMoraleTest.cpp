// A unit's nerve and stamina: the effective morale and the chance of failing
// the check, suppression and its recovery, the slow drift of morale, fatigue
// with its weather and supply factors, and the length of a rout.

#include "forces/ForceTestWorld.h"
#include "forces/ScenForceTestAccess.h"

#include "events/ScenDefendEvent.h"
#include "foundation/Random.h"
#include "map/Map.h"
#include "map/MapBuilder.h"
#include "map/MapPodDatabase.h"
#include "map/MapTerrainTable.h"
#include "scenario/ScenCommander.h"
#include "scenario/ScenSide.h"
#include "intel/ScenSideIntel.h"
#include "tasks/ScenTask.h"
#include "tasks/TaskEnumerations.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace
{
// Checks the rules for a unit's morale, suppression, fatigue, recent losses and rout length
// against values worked out by hand. The fixture supplies open ground and a unit with middle
// ratings, and each test changes only the inputs its rule depends on. Random rules are tested in
// two ways: over many draws with wide bounds, or by seeding, predicting the draws, seeding again
// and running the real call. Several tests also read the draw counter, because an extra or missing
// draw would shift every later random result.
constexpr int kMoraleSeed = 9137;

// Holds a scenario with a map of open ground. The map is attached in the constructor and detached
// in the destructor, so a test can ask for terrain effects at any time in between.
class ScenRealForceMoraleTest : public ::testing::Test
{
protected:
    ScenRealForceMoraleTest()
    {
        // Open ground everywhere.
        map = MapBuilder(&mapDatabase).BuildNewMap(100, 0);
        map->GetTerrainTable()->EnsureBuilt();
        world.scenario->SetMap(map);
    }
    // Runs before the members are destroyed. The scenario lets go of the map first; then world is
    // destroyed, and mapDatabase after it, in reverse order of declaration.
    ~ScenRealForceMoraleTest() override { world.scenario->SetMap(nullptr); }

    // Every rating at the middle, full cohesion, no commander, no task.
    ScenRealForce* Unit(std::int32_t deployment = kScenDeploymentUndeployed)
    {
        // 600 men is the base for the loss ratios below, such as 60 of 600.
        ScenRealForce* unit = world.AddUnit(world.builder.GetInfantryBattalion(), 600);
        unit->SetStatus(kScenForceOnMap);
        unit->SetLocation(FPPoint<std::int32_t>(5000, 5000));
        unit->SetDeployment(deployment);
        // Full cohesion is what adds the 0.01 in kSteadyMorale; a test that lowers it has to work
        // out its own baseline.
        unit->SetCohesion(CPodFloat(1));
        unit->SetMorale(CPodFloat(0.5));
        return unit;
    }

    FPDateTime Now() const { return world.scenario->GetCurrentTime(); }

    MapPodDatabase mapDatabase;
    ForceTestWorld world;
    Map* map = nullptr;
};

// Full cohesion adds 0.01; the middle ratings and no commander add nothing.
const CPodFloat kSteadyMorale = CPodFloat(0.5) + CPodFloat(0.01);

TEST_F(ScenRealForceMoraleTest, CoverAddsToMoraleUpToAThird)
{
    MapTerrainTable* terrain = ScenScenario::GetTerrainTable();
    struct Row
    {
        const char* name;
        std::int32_t deployment;
        CPodFloat base;
    };
    // The bases are the cover each deployment gives before terrain is counted. An undeployed unit
    // has none and gets nothing from the ground either.
    const Row rows[] = {{"in the open", kScenDeploymentUndeployed, CPodFloat()},
                        {"deployed", kScenDeploymentDeployed, CPodFloat(0.1)},
                        {"dug in", kScenDeploymentDugIn, CPodFloat(0.15)},
                        {"fortified", kScenDeploymentFortified, CPodFloat(0.25)}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ScenRealForce* unit = Unit(row.deployment);
        CPodFloat cover = row.base;
        if (cover > CPodFloat()) {
            const CPodFloat effect = terrain->GetEffectAt(0, unit->GetLocation(), row.deployment, unit->GetFormation());
            // The terrain can add up to 0.2 to the base, and the sum is then held between 0 and
            // 0.33, in the same order as the expected rule.
            cover += CPodFloatLerp(effect, CPodFloat(0), CPodFloat(0.2), 1);
            Clamp(CPodFloat(), cover, CPodFloat(0.33));
        }
        EXPECT_EQ(unit->GetEffectiveMorale(), kSteadyMorale + cover);
    }
    // On ground that gives full protection a fortified unit would gain
    // 0.25 + 0.2 = 0.45; the cover stops at 0.33.
    ScenRealForce* fortified = Unit(kScenDeploymentFortified);
    fortified->SetMorale(CPodFloat(0.1));
    // Only an upper bound, 0.44, is checked, because this open map does not give the full
    // protection that would reach the limit.
    EXPECT_LE(fortified->GetEffectiveMorale(), CPodFloat(0.1) + CPodFloat(0.01) + CPodFloat(0.33));
}

TEST_F(ScenRealForceMoraleTest, FireJustTakenWeighsOnceByTheTargetKind)
{
    struct Row
    {
        const char* name;
        std::int32_t targetClass;
        bool armourHit;
        bool personnelHit;
        bool penalised;
    };
    // A mixed target suffers from either kind of fire, a soft one only from anti-personnel fire.
    // Being hit by both costs 0.1 once, not 0.2.
    const Row rows[] = {
        {"mixed hit by both", kEstabTargetMixed, true, true, true},
        {"mixed hit by anti-armour fire", kEstabTargetMixed, true, false, true},
        {"soft hit by anti-armour fire", kEstabTargetSoft, true, false, false},
        {"soft hit by anti-personnel fire", kEstabTargetSoft, false, true, true},
        {"hard hit by anti-personnel fire", kEstabTargetHard, false, true, false},
    };
    EstabForce* estab = world.builder.GetInfantryBattalion();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // This changes the shared establishment, so each row sets its class before the unit is
        // built and measured.
        estab->SetTargetClass(row.targetClass);
        ScenRealForce* unit = Unit();
        if (row.armourHit)
            unit->SetLastAntiArmourHitTime(Now());
        // This hit is set slightly in the past to show that the penalty does not need a hit at
        // this very moment.
        if (row.personnelHit)
            unit->SetLastAntiPersonnelHitTime(Now() - FPDuration(1));
        // Middle training and experience weigh the 0.1 by exactly 1.
        EXPECT_EQ(unit->GetEffectiveMorale(), row.penalised ? kSteadyMorale - CPodFloat(0.1) : kSteadyMorale);
    }
}

TEST_F(ScenRealForceMoraleTest, EvenTheSteadiestUnitFailsOneCheckInAHundred)
{
    ScenRealForce* unit = Unit(kScenDeploymentFortified);
    // Morale 1 plus cohesion and cover would go beyond 1; the effective value stops at 0.999, and
    // the chance of failing still does not drop below 0.01.
    unit->SetMorale(CPodFloat(1));
    ASSERT_EQ(unit->GetEffectiveMorale(), CPodFloat(0.999));
    EXPECT_EQ(unit->GetMoraleFailureChance(), CPodFloat(0.01));
    SeedRandom(kMoraleSeed);
    int failures = 0;
    const std::uint64_t before = GetRandomDrawCount();
    // At a chance of 0.01, 4096 checks should fail about 41 times. The bounds of 20 and 70 leave
    // room for chance but would catch a rate of zero or one twice as high.
    for (int i = 0; i < 4096; ++i)
        failures += unit->CheckMorale() ? 0 : 1;
    EXPECT_EQ(GetRandomDrawCount() - before, 4096u) << "one draw a check";
    EXPECT_GT(failures, 20);
    EXPECT_LT(failures, 70);

    // Just rallied from a rout: no check, no draw, for an hour.
    unit->SetRoutStatus(kScenRoutRoutRecovery);
    unit->MarkRoutStart();
    const std::uint64_t rallied = GetRandomDrawCount();
    EXPECT_TRUE(unit->CheckMorale());
    EXPECT_EQ(GetRandomDrawCount(), rallied);
}

TEST_F(ScenRealForceMoraleTest, RecentLossesRaiseTheChanceOfFailing)
{
    ScenRealForce* unit = Unit();
    // Its morale, aggression and cohesion at the middle, and no commander
    // (an average one): aggression 0.5.
    unit->SetCohesion(CPodFloat(0.5));
    // The baseline is taken before any losses, so the later comparison isolates what the losses
    // add.
    const CPodFloat calm = unit->GetMoraleFailureChance();
    // Personnel are lowered by hand because the ratio is losses over the men left plus the losses:
    // 60 / (540 + 60) = 0.1. Over 0.2 this adds 0.5 to the chance of failing.
    unit->SetPersonnel(540);
    unit->AddRecentLosses(60);
    // 60 of 600: 0.1 over the infantry's 0.2 at middle aggression.
    EXPECT_EQ(unit->GetRecentLossRatio(), CPodFloat(60) / CPodFloat(600));
    EXPECT_EQ(unit->GetMoraleFailureChance(), calm + unit->GetRecentLossRatio() * (CPodFloat(1) / CPodFloat(0.2)));

    // With no men left the same sum gives 60 / (0 + 60) = 1, so the divisor is not zero.
    unit->SetPersonnel(0);
    EXPECT_EQ(unit->GetRecentLossRatio(), CPodFloat(1)) << "a unit that lost all its men";
    EXPECT_EQ(Unit()->GetRecentLossRatio(), CPodFloat()) << "no recent losses";
}

TEST_F(ScenRealForceMoraleTest, SuppressionRecoversByAShareOfItself)
{
    struct Row
    {
        const char* name;
        CPodFloat suppression;
        CPodFloat aggression;
        bool struck;
        CPodFloat left;
    };
    // Aggression 1: the rate x 1.5; 0.2 x 1.5 takes 30 %.
    const Row rows[] = {
        {"aggressive, quiet", CPodFloat(0.5), CPodFloat(1), false,
         CPodFloat(0.5) - CPodFloat(0.5) * (CPodFloat(0.2) * CPodFloat(1.5))},
        {"just struck from the air", CPodFloat(0.5), CPodFloat(1), true,
         CPodFloat(0.5) - CPodFloat(0.5) * (CPodFloat(0.025) * CPodFloat(1.5))},
        {"a trace is gone at once", CPodFloat(0.01), CPodFloat(0), false, CPodFloat()},
        {"none stays none", CPodFloat(), CPodFloat(1), false, CPodFloat()},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ScenRealForce* unit = Unit();
        unit->SetSuppression(row.suppression);
        if (row.struck)
            unit->SetLastAirStrikeTime(Now());
        unit->DecaySuppression(row.aggression);
        EXPECT_EQ(unit->GetSuppression(), row.left);
    }

    ScenRealForce* unit = Unit();
    // At full suppression each of the 50 tests has to fail, whatever number is drawn.
    unit->SetSuppression(CPodFloat(1));
    SeedRandom(kMoraleSeed);
    for (int i = 0; i < 50; ++i)
        EXPECT_FALSE(unit->PassesSuppressionTest(CPodFloat(0.5))) << "no draw lies above full suppression";
}

TEST_F(ScenRealForceMoraleTest, MoraleDriftsAtMostOneStepACallAndOnlyWithATaskEvent)
{
    ScenRealForce* unit = Unit();
    // Without a task event the call must leave the random sequence untouched, not merely leave
    // morale as it was.
    const std::uint64_t idle = GetRandomDrawCount();
    unit->UpdateMorale();
    EXPECT_EQ(GetRandomDrawCount(), idle) << "no task event, nothing";

    auto* task = world.Add<ScenTask>();
    task->SetType(TaskType::kRest);
    unit->SetTask(task);
    auto* event = world.Add<ScenDefendEvent>();
    // The event on the task is what switches the drift on; a task alone is not enough.
    task->SetTaskEvent(event);
    // Hungry (loss possible) and below its training (recovery possible).
    unit->SetBasicsLevel(CPodFloat());
    unit->SetTraining(CPodFloat(1));
    unit->SetMorale(CPodFloat(0.45));
    SeedRandom(kMoraleSeed);
    for (int i = 0; i < 300; ++i) {
        // The step is compared in raw units: one call moves morale by at most 4 either way. A loss
        // and a recovery in the same call cancel out.
        const CPodFloat before = unit->GetMorale();
        unit->UpdateMorale();
        EXPECT_LE(std::abs(unit->GetMorale().GetRaw() - before.GetRaw()), 4);
        // Hunger keeps pulling morale down over 300 calls, but it may not fall below 0.05.
        EXPECT_GE(unit->GetMorale(), CPodFloat(0.05));
    }
}

TEST_F(ScenRealForceMoraleTest, FatigueFollowsFitnessHungerAndRestAndStopsAt900)
{
    ScenRealForce* unit = Unit();
    unit->UpdateFatigue(CPodFloat());
    EXPECT_EQ(unit->GetFatiguePoints(), CPodFloat()) << "no change, no effect";

    // By day in mild weather, unfit and starving: 1.25 x 5.
    unit->SetFitness(CPodFloat());
    unit->SetBasicsLevel(CPodFloat());
    // 2 points become 2 x 1.25 x 5 = 12.5, since the fitness and hunger factors multiply.
    unit->UpdateFatigue(CPodFloat(2));
    EXPECT_EQ(unit->GetFatiguePoints(), CPodFloat(2) * CPodFloat(1.25) * CPodFloat(5));
    // 200 calls of 10 points at 6.25 times would add 12500, far beyond the limit of 900.
    for (int i = 0; i < 200; ++i)
        unit->UpdateFatigue(CPodFloat(10));
    EXPECT_EQ(unit->GetFatiguePoints(), CPodFloat(900));

    // Resting, fed, middle fitness, 0.8 tired: recovers 1.3 times as fast.
    ScenRealForce* tired = Unit();
    tired->SetBasicsLevel(CPodFloat(1));
    tired->SetFatiguePoints(CPodFloat(800));
    // Read before the update, because the recovery rate follows from how tired the unit was. 800
    // points are 0.8, (0.8 - 0.5) / 0.5 = 0.6, and 0.6 of the way from 1 to 1.5 is 1.3, so 10
    // points of rest remove 13.
    const CPodFloat fatigue = tired->GetFatigue();
    tired->UpdateFatigue(CPodFloat(-10));
    const CPodFloat recovery =
        CPodFloatLerp((fatigue - CPodFloat(0.5)) / CPodFloat(0.5), CPodFloat(1), CPodFloat(1.5), 0);
    EXPECT_EQ(tired->GetFatiguePoints(), CPodFloat(800) + CPodFloat(-10) * recovery);
}

// Needs no fixture, since the factor is a static function of temperature and two flags.
TEST(ScenRealForceFatigueTest, TemperatureWeighsTiringAndRestingByBand)
{
    struct Row
    {
        std::int32_t temperature;
        CPodFloat tiring;
        CPodFloat builtUp;
        CPodFloat open;
    };
    // The temperatures sit on both sides of band edges: 29 and 30, -1 and 0. Tiring factors above
    // 1 add fatigue faster, and resting factors below 1 slow recovery. Shelter in a built-up area
    // helps in the cold but makes no difference at 30 and above.
    const Row rows[] = {
        {45, CPodFloat(1.5), CPodFloat(0.75), CPodFloat(0.75)},   {40, CPodFloat(1.5), CPodFloat(0.75), CPodFloat(0.75)},
        {30, CPodFloat(1.25), CPodFloat(0.85), CPodFloat(0.85)},  {-20, CPodFloat(1.5), CPodFloat(0.9), CPodFloat(0.7)},
        {-10, CPodFloat(1.5), CPodFloat(0.9), CPodFloat(0.7)},    {-1, CPodFloat(1.35), CPodFloat(0.95), CPodFloat(0.75)},
        {0, CPodFloat(1.25), CPodFloat(1), CPodFloat(0.85)},      {5, CPodFloat(1.25), CPodFloat(1), CPodFloat(0.85)},
        {15, CPodFloat(1), CPodFloat(1), CPodFloat(1)},           {29, CPodFloat(1), CPodFloat(1), CPodFloat(1)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.temperature);
        // The first flag selects tiring or resting, the second a built-up area. The second is
        // tested only for resting.
        EXPECT_EQ(ScenRealForce::GetFatigueTemperatureFactor(row.temperature, true, false), row.tiring);
        EXPECT_EQ(ScenRealForce::GetFatigueTemperatureFactor(row.temperature, false, true), row.builtUp);
        EXPECT_EQ(ScenRealForce::GetFatigueTemperatureFactor(row.temperature, false, false), row.open);
    }
}

TEST_F(ScenRealForceMoraleTest, TheHungerDrawComesBeforeTheRecoveryDraw)
{
    ScenRealForce* unit = Unit();
    auto* task = world.Add<ScenTask>();
    task->SetType(TaskType::kDefend);
    unit->SetTask(task);
    task->SetTaskEvent(world.Add<ScenDefendEvent>());
    unit->SetBasicsLevel(CPodFloat());
    unit->SetTraining(CPodFloat(1));
    // Fatigue 0 and no commander (leadership 0.5): 0.2 x 0.75 and 0.1 x 1.25.
    const CPodFloat lossChance = CPodFloat(0.2) * CPodFloat(0.75) * CPodFloat(1);
    const CPodFloat recoveryChance = CPodFloat(0.1) * CPodFloat(1.25) * CPodFloat(1);
    // A swapped order gives the same result for many seeds, so one seed would prove little; 40
    // give the two orders room to differ.
    for (int seed = 1; seed <= 40; ++seed) {
        SCOPED_TRACE(seed);
        SeedRandom(seed);
        // The first draw belongs to hunger and the second to recovery. Both are taken even when
        // the first one hits.
        const bool lost = Random() <= lossChance;
        const bool recovered = Random() <= recoveryChance;
        unit->SetMorale(CPodFloat(0.45));
        // Rewinds the generator so that UpdateMorale() meets the same two draws that were just
        // predicted.
        SeedRandom(seed);
        unit->UpdateMorale();
        const int expected = (recovered ? 4 : 0) - (lost ? 4 : 0);
        EXPECT_EQ(unit->GetMorale().GetRaw() - CPodFloat(0.45).GetRaw(), expected);
    }
}

TEST_F(ScenRealForceMoraleTest, RecentLossesFade)
{
    ScenRealForce* unit = Unit();
    const std::uint64_t before = GetRandomDrawCount();
    unit->DecayRecentLosses();
    EXPECT_EQ(GetRandomDrawCount(), before) << "nothing to fade";

    unit->AddRecentLosses(10);
    // 10 fades to 9.99, the ordinary small step.
    unit->DecayRecentLosses();
    EXPECT_EQ(unit->GetRecentLosses(), CPodFloat(10) * CPodFloat(0.999));
    EXPECT_EQ(GetRandomDrawCount(), before) << "large losses fade without a draw";

    // A trace of 0.25 vanishes when the one draw is at most 0.75.
    for (int seed = 1; seed <= 20; ++seed) {
        SCOPED_TRACE(seed);
        SeedRandom(seed);
        const bool vanishes = Random() <= CPodFloat(0.75);
        // Writes the fraction directly, so each seed starts again from exactly 0.25.
        ScenForceTestAccess::SetRecentLosses(*unit, CPodFloat(0.25));
        SeedRandom(seed);
        unit->DecayRecentLosses();
        // Either outcome is definite: the trace goes entirely or shrinks by the usual factor.
        // Small remainders therefore end instead of shrinking for ever.
        EXPECT_EQ(unit->GetRecentLosses(), vanishes ? CPodFloat() : CPodFloat(0.25) * CPodFloat(0.999));
    }
}

TEST_F(ScenRealForceMoraleTest, ASuperiorCloseByLendsItsCommandersLeadership)
{
    ScenRealForce* unit = Unit();
    ScenRealForce* superior = world.AddUnit(world.builder.GetHeadquarters(), 150);
    superior->SetLocation(FPPoint<std::int32_t>(5300, 5000));
    auto* commander = world.Add<ScenCommander>();
    commander->SetLeadership(CPodFloat(1));
    superior->SetCommander(commander);
    unit->SetSuperior(superior);
    CPodFloat value(0.5);
    // The bonus is added to the variable passed in, here 0.05 for a leadership of 1, so value must
    // be reset before the second call.
    unit->AddLeaderProximityBonus(value);
    EXPECT_EQ(value, CPodFloat(0.55)) << "300 m is close enough";

    // One metre further the bonus is gone; 300 m itself still counts.
    superior->SetLocation(FPPoint<std::int32_t>(5301, 5000));
    value = CPodFloat(0.5);
    unit->AddLeaderProximityBonus(value);
    EXPECT_EQ(value, CPodFloat(0.5));
}

TEST_F(ScenRealForceMoraleTest, ThreatRiskFollowsTheArmAndTheEnemyFireNearby)
{
    struct Row
    {
        const char* name;
        EstabForce* estab;
        std::uint16_t enemyAntiPersonnel;
        std::uint16_t enemyAntiArmour;
        CPodFloat risk;
    };
    auto& b = world.builder;
    // Middle training and experience and no cover leave the table's risk.
    const Row rows[] = {
        {"infantry under heavy small-arms fire", b.GetInfantryBattalion(), 300, 0, CPodFloat(0.3)},
        {"infantry under a little", b.GetInfantryBattalion(), 5, 0, CPodFloat(0.02)},
        {"infantry under anti-armour fire alone", b.GetInfantryBattalion(), 0, 300, CPodFloat()},
        {"armour under small-arms fire alone", b.GetTankCompany(), 300, 0, CPodFloat()},
        {"armour under anti-armour fire", b.GetTankCompany(), 0, 100, CPodFloat(0.1)},
        {"artillery under both", b.GetArtilleryBattery(), 200, 30, CPodFloat(0.3) + CPodFloat(0.1)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A new side for each row starts with its own intelligence layers, so no fire value
        // carries over from the row before.
        auto* side = world.Add<ScenSide>();
        ScenSideIntel& intel = side->GetSideIntel();
        // The layers get their size before any cell is written.
        intel.Resize(100, 100);
        ScenRealForce* unit = world.AddUnit(row.estab, row.estab->GetFullStrength());
        unit->SetLocation(FPPoint<std::int32_t>(5000, 5000));
        unit->SetDeployment(kScenDeploymentUndeployed);
        unit->SetSide(side);
        // The fire is entered in the unit's own cell, which is the place the risk is asked for.
        const GridLoc cell(unit->GetLocation());
        intel.SetLayerValue(ScenSideIntel::kEnemyAntiPersonnelLayer, cell, row.enemyAntiPersonnel);
        intel.SetLayerValue(ScenSideIntel::kEnemyAntiArmourLayer, cell, row.enemyAntiArmour);
        EXPECT_EQ(unit->GetThreatRisk(unit->GetLocation()), row.risk);
    }
}

TEST_F(ScenRealForceMoraleTest, ARoutLastsLongerWithRecentLossesAndNeedsNoMen)
{
    ScenRealForce* unit = Unit();
    FPDuration out;
    // Without recent losses the factor has nothing to act on, so 0 and 2.5 give the same 10 and 60
    // minutes.
    for (const CPodFloat factor : {CPodFloat(), CPodFloat(2.5)}) {
        unit->EstimateRoutDuration(out, kScenRoutRetreating, factor);
        EXPECT_EQ(out.GetMinutes(), 10u);
        unit->EstimateRoutDuration(out, kScenRoutRouting, factor);
        EXPECT_EQ(out.GetMinutes(), 60u);
    }
    // 10 % lost lately: 5 minutes a percent.
    unit->SetPersonnel(100);
    unit->AddRecentLosses(10);
    unit->EstimateRoutDuration(out, kScenRoutRetreating, CPodFloat());
    EXPECT_EQ(out.GetMinutes(), 60u);
    // No men left: the losses count in full, and nothing divides by zero.
    unit->SetPersonnel(0);
    // The factor is 1 here where the call before passed 0. The losses add 250 minutes to the base
    // of 10.
    unit->EstimateRoutDuration(out, kScenRoutRetreating, CPodFloat(1));
    EXPECT_EQ(out.GetMinutes(), 10u + 250u);
}

TEST_F(ScenRealForceMoraleTest, TiredUnitsMayRefuseAndRestedOnesNeverDo)
{
    ScenRealForce* unit = Unit();
    // At 750 points the check passes without a draw, so the test reads the counter as well as the
    // result.
    unit->SetFatiguePoints(CPodFloat(750));
    const std::uint64_t before = GetRandomDrawCount();
    EXPECT_TRUE(unit->PassesFatigueCheck(CPodFloat(0.5)));
    EXPECT_EQ(GetRandomDrawCount(), before);
    unit->SetFatiguePoints(CPodFloat(900));
    SeedRandom(kMoraleSeed);
    int refusals = 0;
    // At a refusal rate of 0.9 about 900 of 1000 checks should fail; 850 leaves a margin for
    // chance.
    for (int i = 0; i < 1000; ++i)
        refusals += unit->PassesFatigueCheck(CPodFloat(0.5)) ? 0 : 1;
    EXPECT_GT(refusals, 850) << "0.9 tired at a middle factor refuses nine times in ten";
}
} // namespace
