// What fire, bombardments and air strikes do to a unit: the strike effects
// on cohesion, morale and experience, the bombardment aftermath, the
// exposure records and the crew losses, with seeded draws of the generator.

#include "forces/ForceTestWorld.h"

#include "allocation/ComputeForceAggression.h"
#include "forces/ScenForceTestAccess.h"

#include "combat/FireTarget.h"
#include "estab/EstabVehicle.h"
#include "estab/EstabWeapon.h"
#include "events/ScenReport.h"
#include "foundation/Random.h"
#include "map/Map.h"
#include "map/MapBuilder.h"
#include "map/MapPodDatabase.h"
#include "map/MapTerrainTable.h"
#include "scenario/ScenCommand.h"
#include "scenario/ScenForceInArea.h"
#include "scenario/ScenHumanPlayer.h"
#include "scenario/ScenSide.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Puts units through strikes, bombardments, exposure counts and crew losses, and compares the
// outcome with values worked out in the tests. The random generator is state shared by the tests
// and the code under test: seeding it again replays the same draws, and the draw count before and
// after a call shows how many it took. CPodFloat is fixed point with 4096 raw units to 1 and is
// mostly compared exactly, so expected values follow the same steps and roundings as the tested
// result. The later fixtures add a map for bombardments and a set of vehicles for exposure, which
// the crew loss tests reuse.
constexpr int kFireTestSeed = 4242;

// The next draw from a seed, without disturbing a test's own sequence.
CPodFloat FirstDrawFrom(int seed)
{
    // Putting the saved seed back makes the peek invisible to the sequence, but it does draw once.
    // Tests that count draws therefore call this before they read the count.
    const int saved = GetRandomSeed();
    SeedRandom(seed);
    const CPodFloat draw = Random();
    SeedRandom(saved);
    return draw;
}

// Cohesion has no input column because the loop starts it at 1. The draws column is 1 where the
// severity is above zero and 0 otherwise.
struct StrikeCase
{
    const char* name;
    CPodFloat severity;
    bool bombardment;
    bool airStrike;
    CPodFloat morale;
    CPodFloat experience;
    CPodFloat expectedCohesion;
    CPodFloat expectedMorale;
    CPodFloat expectedExperience;
    std::uint64_t draws;
};

TEST(ScenRealForceStrikeEffectsTest, CohesionMoraleAndExperienceByCase)
{
    ForceTestWorld world;
    // 0.001 x 4096 is 4.096, which leaves 4 whole raw units.
    const CPodFloat oneStep = CPodFloat::FromRaw(4); // 0.001
    // Experience grows when the draw exceeds it. Several rows start at 0.5, so a lower first draw
    // would fail them for a reason that has nothing to do with strikes.
    ASSERT_GT(FirstDrawFrom(kFireTestSeed), CPodFloat(0.5)) << "the seed must draw above the middle rating";
    // N starts as half the severity, at least 0.01, and is taken from cohesion after x 4 for a
    // bombardment and x 8 for an air strike. Severity 0.5 gives 0.25, so cohesion 0.75 and morale
    // 0.55; as a bombardment N is 1 and cohesion drops to 0. Morale loses half the severity, x 2
    // for a bombardment and x 4 for an air strike. Products are written out because 0.01 has no
    // exact raw value and the factors enlarge its rounding error.
    const StrikeCase cases[] = {
        {"half severity", CPodFloat(0.5), false, false, CPodFloat(0.8), CPodFloat(0.5), CPodFloat(0.75),
         CPodFloat(0.55), CPodFloat(0.5) + oneStep, 1},
        {"half severity bombardment breaks cohesion", CPodFloat(0.5), true, false, CPodFloat(0.8), CPodFloat(0.5),
         CPodFloat(), CPodFloat(0.3), CPodFloat(0.5) + oneStep, 1},
        // N = max(0.01, 0.2 / 2 x 8); morale 0.06 - 0.4 stops at 0.05.
        {"air strike on low morale", CPodFloat(0.2), false, true, CPodFloat(0.06), CPodFloat(0.5),
         CPodFloat(1) - CPodFloat(0.2) / 2 * 8, CPodFloat(0.05), CPodFloat(0.5) + oneStep, 1},
        {"no severity costs one hundredth of cohesion only", CPodFloat(), false, false, CPodFloat(0.8),
         CPodFloat(0.5), CPodFloat(1) - CPodFloat(0.01), CPodFloat(0.8), CPodFloat(0.5), 0},
        {"negative severity alike", CPodFloat(-0.3), false, false, CPodFloat(0.8), CPodFloat(0.5),
         CPodFloat(1) - CPodFloat(0.01), CPodFloat(0.8), CPodFloat(0.5), 0},
        // 0.01 x 4 = 0.04, then x 8.
        {"both flags apply in turn", CPodFloat(), true, true, CPodFloat(0.8), CPodFloat(0.5),
         CPodFloat(1) - CPodFloat(0.01) * 4 * 8, CPodFloat(0.8), CPodFloat(0.5), 0},
        {"full experience never grows", CPodFloat(0.3), false, false, CPodFloat(0.8), CPodFloat(1),
         CPodFloat(1) - CPodFloat(0.3) / 2, CPodFloat(0.8) - CPodFloat(0.3) / 2, CPodFloat(1), 1},
    };
    for (const StrikeCase& row : cases) {
        SCOPED_TRACE(row.name);
        // A new unit for each row, so no loss carries over from the row before.
        ScenRealForce* unit = world.AddUnit(world.builder.GetInfantryBattalion(), 600);
        unit->SetCohesion(CPodFloat(1));
        unit->SetMorale(row.morale);
        unit->SetExperience(row.experience);
        // Seeding inside the loop gives each row the same first draw, the one checked above.
        SeedRandom(kFireTestSeed);
        const std::uint64_t before = GetRandomDrawCount();
        unit->ApplyStrikeEffects(row.severity, row.bombardment, row.airStrike);
        EXPECT_EQ(unit->GetCohesion(), row.expectedCohesion) << unit->GetCohesion();
        EXPECT_EQ(unit->GetMorale(), row.expectedMorale) << unit->GetMorale();
        EXPECT_EQ(unit->GetExperience(), row.expectedExperience) << unit->GetExperience();
        EXPECT_EQ(GetRandomDrawCount() - before, row.draws);
    }
}

TEST(ScenRealForceStrikeEffectsTest, ExperienceGrowsOnlyWhenTheDrawExceedsIt)
{
    ForceTestWorld world;
    ScenRealForce* unit = world.AddUnit(world.builder.GetInfantryBattalion(), 600);
    const CPodFloat draw = FirstDrawFrom(kFireTestSeed);
    // The experience is set to the very number the strike will draw, which tests the boundary:
    // equal is not enough. The severity must be above zero, as otherwise no draw is made and the
    // test would prove nothing.
    unit->SetExperience(draw);
    SeedRandom(kFireTestSeed);
    unit->ApplyStrikeEffects(CPodFloat(0.1), false, false);
    EXPECT_EQ(unit->GetExperience(), draw) << "a draw equal to the experience teaches nothing";
}

// ----- Bombardment -----

class ScenRealForceBombardmentTest : public ::testing::Test
{
protected:
    ScenRealForceBombardmentTest()
    {
        // The default map: open ground everywhere.
        map = MapBuilder(&mapDatabase).BuildNewMap(100, 0);
        // The table must be built before units are bombarded, since the code and the tests both
        // ask it about the ground.
        map->GetTerrainTable()->EnsureBuilt();
        world.scenario->SetMap(map);
    }
    // A destructor's body runs before the members are destroyed, so the scenario lets go of the
    // map while the world and the map database both still exist.
    ~ScenRealForceBombardmentTest() override { world.scenario->SetMap(nullptr); }

    // Full cohesion and morale 0.5 are raw 4096 and 2048, the starting points of the expected
    // values in the tests below. The unit has to be on the map, since one that is still a
    // reinforcement is not destroyed when it has no men.
    ScenRealForce* OnMapUnit(std::int32_t deployment)
    {
        ScenRealForce* unit = world.AddUnit(world.builder.GetInfantryBattalion(), 600);
        unit->SetStatus(kScenForceOnMap);
        unit->SetLocation(FPPoint<std::int32_t>(5000, 5000));
        unit->SetDeployment(deployment);
        unit->SetCohesion(CPodFloat(1));
        unit->SetMorale(CPodFloat(0.5));
        return unit;
    }

    // Declared before the world, so it is destroyed after it.
    MapPodDatabase mapDatabase;
    ForceTestWorld world;
    Map* map = nullptr;
};

struct CountCase
{
    const char* name;
    std::int16_t count;
    CPodFloat intensity;
    std::int32_t mode;
    std::int16_t expected;
};

// The fraction of the intensity is dropped before adding: 10 + 20.9 gives 30. The sum 10 + 300
// stops at 255, and a negative intensity takes nothing away.
TEST_F(ScenRealForceBombardmentTest, BombardmentCountAddsWholeIntensityUpTo255)
{
    const CountCase cases[] = {
        {"whole part added", 10, CPodFloat(20.9), 0, 30},
        {"capped at 255", 10, CPodFloat(300.7), 0, 255},
        {"already at the cap", 255, CPodFloat(1), 0, 255},
        {"a demolition adds nothing", 10, CPodFloat(300.7), ScenRealForce::kDemolitionMode, 10},
        {"no intensity", 10, CPodFloat(), 0, 10},
        {"negative intensity", 10, CPodFloat(-5), 0, 10},
    };
    for (const CountCase& row : cases) {
        SCOPED_TRACE(row.name);
        ScenRealForce* unit = OnMapUnit(kScenDeploymentDeployed);
        ScenForceTestAccess::SetBombardCount(*unit, row.count);
        // A fresh record holds no men, so the strike and the suppression stay out of these rows.
        ScenForceInArea record;
        record.intensity = row.intensity;
        unit->ApplyBombardmentEffects(record, row.mode);
        EXPECT_EQ(unit->GetBombardCount(), row.expected);
    }
}

// Severity is casualties divided by the people in the record, here 7 over 0. The count is still
// raised by 50, but everything after it is left out, including the draw for experience.
TEST_F(ScenRealForceBombardmentTest, NobodyInTheRecordChangesOnlyTheCount)
{
    ScenRealForce* unit = OnMapUnit(kScenDeploymentDeployed);
    ScenForceInArea record;
    record.intensity = CPodFloat(50);
    record.casualties = 7;
    const std::uint64_t before = GetRandomDrawCount();
    unit->ApplyBombardmentEffects(record, 0);
    EXPECT_EQ(unit->GetBombardCount(), 50);
    EXPECT_EQ(unit->GetCohesion(), CPodFloat(1));
    EXPECT_EQ(unit->GetMorale(), CPodFloat(0.5));
    EXPECT_EQ(unit->GetSuppression(), CPodFloat());
    EXPECT_EQ(GetRandomDrawCount(), before);
}

TEST_F(ScenRealForceBombardmentTest, ExposedAndDugInUnitsUnderTheSameFire)
{
    MapTerrainTable* terrain = ScenScenario::GetTerrainTable();
    ASSERT_NE(terrain, nullptr);
    struct Row
    {
        const char* name;
        std::int32_t deployment;
    };
    // Filled in the order of the rows, so index 0 is the unit in the open and index 1 the one dug
    // in.
    CPodFloat suppression[2];
    int index = 0;
    for (const Row& row : {Row{"deployed in the open", kScenDeploymentDeployed}, Row{"dug in", kScenDeploymentDugIn}}) {
        SCOPED_TRACE(row.name);
        ScenRealForce* unit = OnMapUnit(row.deployment);
        ScenForceInArea record;
        // The three groups make 95 people, so 19 casualties are a severity of 0.2.
        record.exposedMen = 80;
        record.openTopOccupants = 10;
        record.closedCrews = 5;
        record.casualties = 19;
        record.intensity = CPodFloat(40);
        SeedRandom(kFireTestSeed);
        unit->ApplyBombardmentEffects(record, 0);

        // Severity 19 / 95 (raw 819): N = raw 409 x 4, morale - raw 409 x 2.
        EXPECT_EQ(unit->GetCohesion(), CPodFloat::FromRaw(4096 - 1636));
        EXPECT_EQ(unit->GetMorale(), CPodFloat::FromRaw(2048 - 818));
        // 40 x 0.8 over 80 + 4 x 10 + 6 x 5 men-weights; the unit's
        // aggression (its own ratings and its commander's, as the strike
        // left them) weighs it by Lerp(1 - a, 0.75, 1.25); the ground by
        // Lerp(e, 0.5, 1).
        const CPodFloat effect =
            terrain->GetEffectAt(1, unit->GetLocation(), row.deployment, unit->GetFormation());
        // The division is done on raw integers and drops the fraction: 32 x 4096 / 150 is 873,
        // about 0.213 for each unit of weight.
        const CPodFloat perMan = CPodFloat::FromRaw((CPodFloat(40) * CPodFloat(0.8)).GetRaw() / 150);
        CPodFloat aggression;
        ComputeForceAggression(aggression, unit, unit->GetTask());
        const CPodFloat keenness = CPodFloatLerp(aggression, CPodFloat(0.75), CPodFloat(1.25), 1);
        // The two weights are multiplied with each other first and then with the share per man.
        // Another order could round differently and break the exact comparison.
        CPodFloat expected = perMan * (keenness * CPodFloatLerp(effect, CPodFloat(0.5), CPodFloat(1), 0));
        const CPodFloat cap = terrain->IsCoveredArea(unit->GetLocation(), 0) ? CPodFloat(0.85) : CPodFloat(1);
        // Clamp changes its middle argument in place, between the lower and the upper bound.
        Clamp(CPodFloat(), expected, cap);
        EXPECT_EQ(unit->GetSuppression(), expected);
        EXPECT_EQ(unit->GetBombardCount(), 40);
        suppression[index++] = unit->GetSuppression();
    }
    EXPECT_LT(suppression[1], suppression[0]) << "digging in shelters from the same fire";
}

// 500 x 0.8 over 10 exposed men is 40 for each, far past the limit. The cap applies to the sum and
// not just to the new part: on covered ground the result would be 0.85, below the 0.9 the unit
// started with.
TEST_F(ScenRealForceBombardmentTest, SuppressionAddsToWhatIsThereAndStopsAtOne)
{
    ScenRealForce* unit = OnMapUnit(kScenDeploymentDeployed);
    unit->SetSuppression(CPodFloat(0.9));
    ScenForceInArea record;
    record.exposedMen = 10;
    record.intensity = CPodFloat(500);
    unit->ApplyBombardmentEffects(record, 0);
    EXPECT_EQ(unit->GetSuppression(),
              ScenScenario::GetTerrainTable()->IsCoveredArea(unit->GetLocation(), 0) ? CPodFloat(0.85) : CPodFloat(1));
}

// Having no personnel is enough to destroy the unit, even with an empty record and no intensity.
// The mode changes the wording of the report and not the outcome.
TEST_F(ScenRealForceBombardmentTest, AUnitWithoutMenIsDestroyedAndItsPlayerTold)
{
    struct Row
    {
        const char* name;
        std::int32_t mode;
        const char* text;
    };
    for (const Row& row : {Row{"bombardment", 0, "Sir, I regret to inform you that 'A Company' has been destroyed "
                                                 "during a bombardment."},
                           Row{"demolition", ScenRealForce::kDemolitionMode,
                               "Sir, I regret to inform you that 'A Company' has been destroyed during a demolition."}}) {
        SCOPED_TRACE(row.name);
        ScenRealForce* unit = OnMapUnit(kScenDeploymentDeployed);
        unit->SetSecondName("A Company");
        auto* command = world.Add<ScenCommand>();
        auto* player = world.Add<ScenHumanPlayer>();
        // The report finds its reader through the command: unit and player share it. Both are new
        // in each row, so exactly one report is expected.
        player->SetCommand(command);
        unit->SetCommand(command);
        unit->SetPersonnel(0);
        ScenForceInArea record;
        unit->ApplyBombardmentEffects(record, row.mode);
        EXPECT_EQ(unit->GetStatus(), kScenForceDestroyed);
        EXPECT_EQ(unit->GetRemovalReason(), kScenRemovalKilled);
        // Stops the test here if the count is wrong, before the first report is read.
        ASSERT_EQ(player->GetReports().GetCount(), 1);
        EXPECT_EQ(player->GetReports().GetReport(0)->GetText(), row.text);
    }

    ScenRealForce* waiting = OnMapUnit(kScenDeploymentDeployed);
    waiting->SetStatus(kScenForceReinforcement);
    waiting->SetPersonnel(0);
    ScenForceInArea record;
    waiting->ApplyBombardmentEffects(record, 0);
    EXPECT_EQ(waiting->GetStatus(), kScenForceReinforcement) << "only a unit on the map is destroyed";
}

// ----- Exposure records -----

class ScenRealForceExposureTest : public ::testing::Test
{
protected:
    ScenRealForceExposureTest()
    {
        EstabSampleBuilder& b = world.builder;
        // Crew 2 and room for 10 riders, so two half-tracks hold 4 men on foot moves and 24 when
        // the unit rides.
        halfTrack = b.AddVehicle("Half-track", kEstabVehicleOther, 2, CPodFloat(10), CPodFloat(10));
        halfTrack->SetOpenTop(true);
        halfTrack->SetTroopCapacity(10);
        halfTrack->SetSize(EstabEquipmentSize(CPodFloat(6), CPodFloat(2), CPodFloat(2), CPodFloat(8000)));
        tank = b.GetTank();
        // Width and depth differ on purpose of the footprint check: it expects 6.5 x 3, the first
        // and third numbers, so using the 2.5 would show.
        tank->SetSize(EstabEquipmentSize(CPodFloat(6.5), CPodFloat(2.5), CPodFloat(3), CPodFloat(30000)));
        mounted = b.AddForce("Panzergrenadier Company", kEstabArmInfantry, 1, kEstabSizeCompany, kEstabRoleLine, 22,
                             14, 150, kEstabMoveHalfTracked, CPodFloat(30), CPodFloat(20));
        mounted->SetTargetClass(kEstabTargetHard);
        onFoot = b.GetInfantryBattalion();
    }

    // Two closed tanks, two open half-tracks, a truck, rifles.
    ScenRealForce* Unit(EstabForce* estab, std::int32_t personnel)
    {
        ScenRealForce* unit = world.AddUnit(estab, personnel);
        // The order of the entries matters, because men are handed out in list order: tanks, then
        // trucks, then half-tracks. When men are short, the later entries go without.
        CPodVector<ScenUnitEquipment> equipment;
        equipment.emplace_back(world.builder.GetRifle(), 50);
        equipment.emplace_back(tank, 2);
        equipment.emplace_back(world.builder.GetTruck(), 3);
        equipment.emplace_back(halfTrack, 2);
        unit->SetEquipment(equipment);
        unit->RecomputeEquipment();
        return unit;
    }

    ForceTestWorld world;
    EstabVehicle* halfTrack = nullptr;
    EstabVehicle* tank = nullptr;
    EstabForce* mounted = nullptr;
    EstabForce* onFoot = nullptr;
};

struct ExposureCase
{
    const char* name;
    bool mounted;
    std::int32_t personnel;
    std::int32_t exposed;
    std::int32_t openTop;
    std::int32_t closed;
    // These two count vehicles, not men, and a vehicle counts once its entry has been reached with
    // men left: with 8 men both tanks count and no half-track does.
    std::int32_t openTopAFVs;
    std::int32_t closedAFVs;
};

// For 100 men riding, 24 are in the half-tracks and 10 in the tanks, which leaves 66 exposed, the
// 3 truck drivers among them. On foot the 20 riders join the exposed, making 86. The three groups
// add up to the personnel in each row.
TEST_F(ScenRealForceExposureTest, StrikeExposureByCase)
{
    // Tanks 2 x 5 crew, trucks 3 x 1 (stay exposed), half-tracks 2 x 2 crew
    // and 2 x 10 riders when the unit moves mounted.
    const ExposureCase cases[] = {
        {"mounted, men enough", true, 100, 100 - 24 - 10, 24, 10, 2, 2},
        {"on foot, riders stay exposed", false, 100, 100 - 4 - 10, 4, 10, 2, 2},
        // 20 men: 10 in the tanks, 3 with the trucks, 4 crew and 3 riders of the half-tracks.
        {"20 men for 30 places", true, 20, 3, 7, 10, 2, 2},
        // 8 men all go to the tanks; nothing is left for later entries.
        {"men run out at the tanks", true, 8, 0, 0, 8, 0, 2},
        {"no men, nothing placed", true, 0, 0, 0, 0, 0, 0},
    };
    for (const ExposureCase& row : cases) {
        SCOPED_TRACE(row.name);
        ScenRealForce* unit = Unit(row.mounted ? mounted : onFoot, row.personnel);
        // The expected numbers hold only if the chosen establishment really can or cannot ride as
        // the row says.
        ASSERT_EQ(unit->CanMoveMounted(), row.mounted);
        ScenForceInArea record;
        unit->FillStrikeExposure(record);
        EXPECT_EQ(record.exposedMen, row.exposed);
        EXPECT_EQ(record.openTopOccupants, row.openTop);
        EXPECT_EQ(record.closedCrews, row.closed);
        EXPECT_EQ(record.openTopAFVs, row.openTopAFVs);
        EXPECT_EQ(record.closedAFVs, row.closedAFVs);
        // 2 x 6.5 x 3 and 2 x 6 x 2 when both entries were reached.
        if (row.openTopAFVs != 0) {
            // 39 for the tanks and 24 for the half-tracks, 63 in all. Rows that do not reach the
            // half-tracks leave the footprint unchecked.
            EXPECT_EQ(record.afvFootprint, CPodFloat(2) * CPodFloat(6.5) * CPodFloat(3) +
                                               CPodFloat(2) * CPodFloat(6) * CPodFloat(2));
        }
    }
}

// The limit is strict: at exactly ten minutes no draw is made, at eleven there is one. A draw
// below 0.5 moves a single man from the closed crews to the open ones, so the two together stay at
// 34.
TEST_F(ScenRealForceExposureTest, FireExposureOpensAHatchOnlyAfterTenQuietMinutes)
{
    const FPDateTime now = world.scenario->GetCurrentTime();
    struct Row
    {
        const char* name;
        std::int32_t minutesSinceHit;
        std::uint64_t draws;
    };
    for (const Row& row : {Row{"hit five minutes ago", 5, 0}, Row{"hit ten minutes ago", 10, 0},
                           Row{"hit eleven minutes ago", 11, 1}}) {
        SCOPED_TRACE(row.name);
        ScenRealForce* unit = Unit(mounted, 100);
        unit->SetLastAntiPersonnelHitTime(now - FPDuration(0, 0, row.minutesSinceHit));
        unit->SetMoveRate(CPodFloat(2.5));
        unit->SetDeployment(kScenDeploymentTakingCover);
        SeedRandom(kFireTestSeed);
        // Works out the expected outcome from the same seed. The peek restores the seed, so the
        // call below meets the same first draw, and it comes before the draw count is read.
        const bool open = row.draws != 0 && FirstDrawFrom(kFireTestSeed) < CPodFloat(0.5);
        FireTarget record;
        const std::uint64_t before = GetRandomDrawCount();
        unit->FillFireExposure(record);
        EXPECT_EQ(GetRandomDrawCount() - before, row.draws);
        EXPECT_EQ(record.openTopOccupants, 24 + (open ? 1 : 0));
        EXPECT_EQ(record.closedCrews, 10 - (open ? 1 : 0));
        EXPECT_EQ(record.exposedMen, 100 - 24 - 10);
        EXPECT_EQ(record.moveRate, CPodFloat(2.5));
        EXPECT_EQ(record.deployment, kScenDeploymentTakingCover);
    }
}

TEST_F(ScenRealForceExposureTest, QuietClosedCrewsOpenAHatchAboutHalfTheTime)
{
    // No hit time is set, and such a unit counts as quiet, so hatches can open from the first
    // trial.
    ScenRealForce* unit = Unit(mounted, 100);
    // Seeded once, outside the loop. Seeding in each trial would repeat one draw 400 times and
    // give 0 or 400.
    SeedRandom(kFireTestSeed);
    int opened = 0;
    constexpr int kTrials = 400;
    for (int trial = 0; trial < kTrials; ++trial) {
        FireTarget record;
        unit->FillFireExposure(record);
        // Adds 1 if the hatch opened and 0 if not, since 24 men ride in the open in any case.
        opened += record.openTopOccupants - 24;
    }
    // Half of 400 is 200, and the bounds allow 161 to 239. The fixed seed makes the result the
    // same on each run.
    EXPECT_GT(opened, kTrials * 4 / 10);
    EXPECT_LT(opened, kTrials * 6 / 10);
}

// ----- Crew casualties -----

class ScenRealForceCrewCasualtiesTest : public ScenRealForceExposureTest
{
protected:
    // The sides are made enemies of each other because losses are credited to the enemy of the
    // unit's side. Each call replaces the side and enemy members, so a test should build one unit
    // if it reads them afterwards.
    ScenRealForce* UnitWith(std::initializer_list<std::pair<EstabEquipment*, std::int32_t>> items)
    {
        ScenRealForce* unit = world.AddUnit(onFoot, 100);
        side = world.Add<ScenSide>();
        enemy = world.Add<ScenSide>();
        side->SetEnemySide(enemy);
        enemy->SetEnemySide(side);
        unit->SetSide(side);
        CPodVector<ScenUnitEquipment> equipment;
        for (const auto& [item, count] : items)
            equipment.emplace_back(item, count);
        unit->SetEquipment(equipment);
        return unit;
    }

    ScenSide* side = nullptr;
    ScenSide* enemy = nullptr;
};

// The men used go 2, 4, 6 and pass the 5 casualties on the third draw. All three draws hit the
// single position, yet the truck is taken off once and the count ends at 0.
TEST_F(ScenRealForceCrewCasualtiesTest, OneTruckIsLostOnceWhateverTheCasualties)
{
    ScenRealForce* unit = UnitWith({{world.builder.GetTruck(), 1}});
    // Crew 2: one position, used up by each draw two men at a time.
    world.builder.GetTruck()->SetCrew(2);
    SeedRandom(kFireTestSeed);
    const std::uint64_t before = GetRandomDrawCount();
    unit->ApplyCrewCasualties(5);
    EXPECT_EQ(GetRandomDrawCount() - before, 3u);
    EXPECT_EQ(unit->GetEquipmentCount(world.builder.GetTruck()), 0);
}

// With no crew, a draw that used up nobody would never bring the loop to its end, so it counts as
// one man: 3 casualties, 3 draws. Draws may hit the same cart again, so between one and three of
// the four are lost.
TEST_F(ScenRealForceCrewCasualtiesTest, AnItemWithoutCrewStillUsesUpAManPerDraw)
{
    EstabVehicle* cart = world.builder.AddVehicle("Hand Cart", kEstabVehicleTruck, 0, CPodFloat(), CPodFloat());
    ScenRealForce* unit = UnitWith({{cart, 4}});
    SeedRandom(kFireTestSeed);
    const std::uint64_t before = GetRandomDrawCount();
    unit->ApplyCrewCasualties(3);
    EXPECT_EQ(GetRandomDrawCount() - before, 3u);
    EXPECT_GE(unit->GetEquipmentCount(cart), 1);
    EXPECT_LE(unit->GetEquipmentCount(cart), 3);
}

// Tanks offer no positions to draw from, so the call has to return before its first draw, however
// high the casualties.
TEST_F(ScenRealForceCrewCasualtiesTest, ArmourIsNeverTakenAndNothingHappensWithoutPositions)
{
    ScenRealForce* unit = UnitWith({{tank, 3}});
    const std::uint64_t before = GetRandomDrawCount();
    unit->ApplyCrewCasualties(50);
    EXPECT_EQ(GetRandomDrawCount(), before);
    EXPECT_EQ(unit->GetEquipmentCount(tank), 3);
}

TEST_F(ScenRealForceCrewCasualtiesTest, DrawsPickPositionsAndEachHitItemIsBookedOnce)
{
    // Machine guns have crew 2 (one position each), the anti-tank gun crew 5
    // (two positions). Positions: MG#0, MG#1, MG#2, AT#0 j0, AT#0 j1.
    EstabWeapon* machineGun = world.builder.GetMachineGun();
    EstabWeapon* antiTank = world.builder.GetAntiTankGun();
    ScenRealForce* unit = UnitWith({{machineGun, 3}, {antiTank, 1}});
    const std::int32_t casualties = 12;

    // The expected losses from the same draws: idx = max(0, RandomInt(5) - 1).
    SeedRandom(kFireTestSeed);
    std::vector<bool> hit(5, false);
    // Repeats the loop under test: a machine gun uses up 2 men and the anti-tank gun 5, until 12
    // are reached. That takes from three draws, all on the gun, to six, all on machine guns. The
    // last draw may overshoot.
    for (std::int32_t used = 0; used < casualties;) {
        // A random result of 0 is held at position 0 instead of becoming -1.
        const int position = std::max(0, RandomInt(5) - 1);
        hit[static_cast<std::size_t>(position)] = true;
        used += position < 3 ? 2 : 5;
    }
    const std::int32_t machineGunsLost = int{hit[0]} + int{hit[1]} + int{hit[2]};
    // The gun has two positions but is one item, so a hit on either or on both costs a single gun.
    const bool antiTankLost = hit[3] || hit[4];
    // With one item hit, the test could not show that several losses are booked separately.
    ASSERT_GT(machineGunsLost + int{antiTankLost}, 1) << "the seed should hit more than one item";

    // The same seed again, so the unit meets the very draws counted above. This works as long as
    // the code draws once per position and makes no other draws first.
    SeedRandom(kFireTestSeed);
    unit->ApplyCrewCasualties(casualties);
    EXPECT_EQ(unit->GetEquipmentCount(machineGun), 3 - machineGunsLost);
    EXPECT_EQ(unit->GetEquipmentCount(antiTank), antiTankLost ? 0 : 1);
    // Guns count as guns; machine guns count nothing. The losses count as
    // inflicted by the enemy side.
    EXPECT_EQ(enemy->GetGunLosses(), antiTankLost ? 1 : 0);
    EXPECT_EQ(side->GetGunLosses(), 0);
}
} // namespace
