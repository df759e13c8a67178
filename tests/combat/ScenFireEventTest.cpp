/*
 * Checks fire between two units through the fire event: its static factor helpers, the range and
 * bearing methods of the units, and the marks that firing leaves on firer and target. Tests that
 * need units build a fresh world, so no state passes from one to the next. Some run the whole
 * event; others hand ApplyAftermath a tally filled in by hand, which tests the aftermath without
 * depending on weapons or hits. Many factors are compared by raw value, where 4096 stands for 1,
 * so that a change in rounding shows up too.
 */
#include "events/TaskEventTestWorld.h"

#include "combat/ScenFireEvent.h"
#include "estab/EstabFormationEffects.h"
#include "foundation/Random.h"
#include "scenario/ScenVersions.h"
#include "tasks/TaskEnumerations.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
using FireEventPoint = FPPoint<std::int32_t>;

// A firer and a target 1000 m apart, both with men.
struct FireEventPair
{
    // Both units have to exist before the step is made for the firer and aimed at the target. The
    // target point is a separate setting, filled here from the target's own location, so a test
    // can move the point without moving the unit.
    explicit FireEventPair(TaskEventTestWorld& world)
    {
        firer = world.AddUnit(TaskType::kFire, FireEventPoint(3000, 3000));
        target = world.AddUnit(TaskType::kDefend, FireEventPoint(4000, 3000));
        firer->SetPersonnel(500);
        target->SetPersonnel(400);
        event = world.MakeStep<ScenFireEvent>(*firer);
        event->SetTarget(target);
        event->SetTargetPoint(target->GetLocation());
    }
    ScenRealForce* firer = nullptr;
    ScenRealForce* target = nullptr;
    ScenFireEvent* event = nullptr;
};

// Formation effects of the type whose sector factors are all the value.
void FireEventSetFormation(TaskEventTestWorld& world, std::int32_t type, CPodFloat firing, CPodFloat exposure)
{
    // The object is added to the database first, then filled, then entered in the scenario under
    // the same type number. It is not deleted here because both go on holding the pointer. Equal
    // values in every sector keep a test's result independent of the sector it asks for.
    auto* effects = new EstabFormationEffects();
    world.estab.database.AddObject(effects);
    effects->SetFormationType(type);
    for (std::int32_t sector = 0; sector < EstabFormationEffects::kSectorCount; ++sector) {
        effects->SetFiringFactor(sector, firing);
        effects->SetExposureFactor(sector, exposure);
    }
    world.fixture.scenario->SetFormationEffects(type, effects);
}
} // namespace

TEST(ScenFireEventTest, PersonnelFactorBySize)
{
    const struct
    {
        // From 200 to 1999 men the expected values lie on a line that starts at 4096 for 0 men and
        // would reach 2744 at 2000: 1000 men give 4096 - 1352 / 2 = 3420. Below 200 the factor
        // stays at 4096, and from 2000 on it drops to 2048, so both borders are tested from either
        // side.
        std::int32_t personnel;
        std::int32_t raw;
    } cases[] = {{5000, 2048}, {2000, 2048}, {1999, 2744}, {1000, 3420}, {200, 3960}, {199, 4096}, {0, 4096}};
    for (const auto& c : cases)
        EXPECT_EQ(ScenFireEvent::GetPersonnelFactor(c.personnel).GetRaw(), c.raw) << c.personnel;
}

TEST(ScenFireEventTest, ExertionByRateOfFire)
{
    TaskEventTestWorld world;
    FireEventPair pair(world);
    const struct
    {
        // In raw terms 1843, 2458 and 3072 are about 0.45, 0.6 and 0.75. The rate 7 lies outside
        // the three named cases and is expected to fall back to the value of rate 1.
        std::int32_t rof;
        std::int32_t raw;
    } cases[] = {{0, 1843}, {1, 2458}, {2, 3072}, {7, 2458}};
    for (const auto& c : cases) {
        pair.firer->GetTask()->SetROF(c.rof);
        EXPECT_EQ(pair.event->GetExertionFactor().GetRaw(), c.raw) << c.rof;
    }
}

TEST(ScenFireEventTest, FirerFactorTakesFormationSizeAndRole)
{
    TaskEventTestWorld world;
    // A firing factor of 1 leaves only the size and role factors in the firer's result. The size
    // stays at 1000 men, raw 3420, while the estab is swapped to change the role.
    FireEventSetFormation(world, kEstabFormationLine, CPodFloat(1), CPodFloat(1));
    ScenRealForce* base = world.AddUnit(TaskType::kFire);
    base->SetFormation(kScenFormationLine);
    base->SetPersonnel(1000);
    base->SetEstab(world.AddEstab(kEstabRoleBase));
    // The base role cuts the factor to about a third: 3420 x 1352 / 4096 = 1128, rounded down.
    EXPECT_EQ(ScenFireEvent::GetFirerFactor(*base, 0).GetRaw(), 1128);
    base->SetEstab(world.AddEstab(kEstabRoleSupport));
    // The support role counts about two thirds, raw 2744. The shift by 12 brings the product of
    // two raw values back to scale and drops the remainder, giving 2291.
    EXPECT_EQ(ScenFireEvent::GetFirerFactor(*base, 0).GetRaw(), (3420 * 2744) >> 12);
    base->SetEstab(world.AddEstab(kEstabRoleLine));
    EXPECT_EQ(ScenFireEvent::GetFirerFactor(*base, 0).GetRaw(), 3420);
    // Targets: exposure times the personnel factor.
    FireEventSetFormation(world, kEstabFormationRoadColumn, CPodFloat(1), CPodFloat(1.5));
    base->SetFormation(kScenFormationRoadColumn);
    base->SetPersonnel(100);
    // With 100 men the personnel factor is exactly 1, so the exposure of 1.5 comes through
    // unchanged.
    EXPECT_EQ(ScenFireEvent::GetTargetFactor(*base, 3), CPodFloat(1.5));
}

TEST(ScenFireEventTest, RoutElevationAndRangeHelpers)
{
    EXPECT_EQ(ScenFireEvent::GetRoutVehicleFactor(kScenRoutRouting), CPodFloat(1.2));
    EXPECT_EQ(ScenFireEvent::GetRoutVehicleFactor(kScenRoutRoutRecovery), CPodFloat(1.1));
    EXPECT_EQ(ScenFireEvent::GetRoutVehicleFactor(kScenRoutRetreating), CPodFloat(1));
    // Rout raises only the vehicle factor above; the personnel factor has to stay at 1 for every
    // status below the count.
    for (std::int32_t status = 0; status < kScenRoutStatusCount; ++status)
        EXPECT_EQ(ScenFireEvent::GetRoutPersonnelFactor(status), CPodFloat(1));

    TaskEventTestWorld world;
    // Two equal points have no distance between them, so an angle worked out by dividing by it
    // would fail; the neutral factor is expected instead.
    EXPECT_EQ(ScenFireEvent::GetElevationFactor(FireEventPoint(3000, 3000), FireEventPoint(3000, 3000)), CPodFloat(1));
    // Level ground: no angle.
    EXPECT_EQ(ScenFireEvent::GetElevationFactor(FireEventPoint(3000, 3000), FireEventPoint(3800, 3000)), CPodFloat(1));

    // An empty weapon list is valid input and gives a range of 0.
    EXPECT_EQ(ScenFireEvent::GetMaxVehicleRange({}), 0);
    std::vector<ScenFiringWeapon> list(2);
    list[0].vehicleRange = 800;
    // The two longest ranges sit in different entries, so each maximum has to be searched for
    // separately and cannot be read off one best weapon.
    list[0].personnelRange = -5;
    list[1].vehicleRange = 300;
    list[1].personnelRange = 1200;
    EXPECT_EQ(ScenFireEvent::GetMaxVehicleRange(list), 800);
    EXPECT_EQ(ScenFireEvent::GetMaxPersonnelRange(list), 1200);
    // The comparison puts the higher key first, and the mode picks which key counts. Entry 0 leads
    // on the personnel key and entry 1 on the vehicle key, so a comparison that ignored its mode
    // would fail one of the two checks.
    ScenFiringWeaponCompare byPersonnel{ScenFiringWeaponCompare::kPersonnelMode};
    list[0].personnelKey = CPodFloat(2);
    list[1].vehicleKey = CPodFloat(3);
    EXPECT_TRUE(byPersonnel(list[0], list[1]));
    EXPECT_TRUE(ScenFiringWeaponCompare{}(list[1], list[0]));
}

TEST(ScenFireEventTest, FireRangesAroundTheDistance)
{
    TaskEventTestWorld world;
    ScenRealForce* firer = world.AddUnit(TaskType::kFire, FireEventPoint(3000, 3000));
    firer->SetFrontage(400);
    firer->SetDepth(200);
    const struct
    {
        const char* name;
        // The sector of the target selects the firer's half span h1 and the sector of the firer
        // the target's half span h2: depth for sector 0, frontage for 1 and 2. Units standing
        // apart get d - h1 - h2 and d + h1 + h2, so 1000 with 100 and 150 gives 750 and 1250. Once
        // the spans overlap, the nearest range is 0 and this sum no longer gives the farthest.
        std::int32_t sectorOfTarget, sectorOfFirer, distance, frontage, depth;
        ScenFireRanges expected;
    } cases[] = {
        // h1 = depth / 2 = 100, h2 = 300 / 2 = 150.
        {"apart", 0, 0, 1000, 500, 300, {750, 1000, 1250}},
        // Flanks: h1 = frontage / 2 = 200, h2 = 500 / 2 = 250.
        {"flanks", 1, 2, 1000, 500, 300, {550, 1000, 1450}},
        // Overlapping: d = 100 < h1 + h2; h2 = 600 > d + h1.
        {"inside the target", 0, 1, 100, 1200, 300, {0, 100, 400}},
        {"firer's own span", 1, 0, 50, 100, 100, {0, 50, 100}},
        {"close", 0, 0, 100, 200, 200, {0, 50, 100}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScenFireRanges out;
        firer->GetFireRanges(c.sectorOfTarget, c.sectorOfFirer, FireEventPoint(3000 + c.distance, 3000), c.frontage,
                             c.depth, out);
        EXPECT_EQ(out.nearest, c.expected.nearest);
        EXPECT_EQ(out.typical, c.expected.typical);
        EXPECT_EQ(out.farthest, c.expected.farthest);
    }
}

TEST(ScenFireEventTest, IncomingFireSpreadsToTheNeighbouringOctantsAndIsCapped)
{
    TaskEventTestWorld world;
    ScenRealForce* unit = world.AddUnit(TaskType::kDefend);
    // The octant named takes the full amount and each neighbour a fifth of it. Two calls add up:
    // 100 + 200 would be 300, but the entry stops at 255, while the neighbours reach 20 + 40 = 60.
    unit->AddIncomingAntiArmourFire(0, 100);
    unit->AddIncomingAntiArmourFire(0, 200);
    const auto& vehicles = unit->GetIncomingFireVsVehicles();
    EXPECT_EQ(vehicles[0], 255);
    EXPECT_EQ(vehicles[1], 20 + 40);
    EXPECT_EQ(vehicles[7], 20 + 40) << "wraps round";
    EXPECT_EQ(vehicles[2], 0);
    // Octants run from 0 to 7. An index of 8 has to be ignored altogether, not wrapped to 0, and
    // must not leak a share into octant 7.
    unit->AddIncomingAntiPersonnelFire(8, 50);
    for (std::int16_t entry : unit->GetIncomingFireVsPersonnel())
        EXPECT_EQ(entry, 0) << "no octant 8";
}

TEST(ScenFireEventTest, SectorsAndOctantsBetweenUnits)
{
    TaskEventTestWorld world;
    ScenRealForce* a = world.AddUnit(TaskType::kFire, FireEventPoint(3000, 3000));
    // Off the octants' borders, opposite directions lie four octants apart.
    ScenRealForce* b = world.AddUnit(TaskType::kFire, FireEventPoint(4000, 3300));
    EXPECT_EQ((a->GetDirectionCode(*b) + 4) % 8, b->GetDirectionCode(*a));
    ScenRealForce* same = world.AddUnit(TaskType::kFire, FireEventPoint(3000, 3000));
    // Units on the same spot have no direction between them; code 0 is the agreed answer.
    EXPECT_EQ(a->GetDirectionCode(*same), 0);
    // Turned half round, the other unit moves to the opposite sector pair.
    a->SetFacing(CPodFloat());
    const std::int32_t ahead = a->GetRelativeBearingSector(*b);
    // Facing is an angle in radians, and raw 12868 / 4096 is about 3.1416, half a turn. The check
    // accepts either order of a pair, 0 with 3 or 1 with 2, and so does not depend on which sector
    // the first facing gives.
    a->SetFacing(CPodFloat::FromRaw(12868));
    const std::int32_t behind = a->GetRelativeBearingSector(*b);
    EXPECT_TRUE((ahead == 0 && behind == 3) || (ahead == 3 && behind == 0) || (ahead == 1 && behind == 2) ||
                (ahead == 2 && behind == 1))
        << ahead << " " << behind;
}

TEST(ScenFireEventTest, AFirerWithoutWeaponsFiresNothing)
{
    TaskEventTestWorld world;
    FireEventPair pair(world);
    // Hit times are read before the run because the claim is that they do not change, whatever
    // value they start with.
    const FPDateTime armourHit = pair.target->GetLastAntiArmourHitTime();
    const FPDateTime personnelHit = pair.target->GetLastAntiPersonnelHitTime();
    TaskEventTestWorld::Run(*pair.event);
    // The firer's last fire time is set even though nothing was fired, so it cannot be taken as
    // proof of a shot.
    EXPECT_EQ(pair.firer->GetLastFireTime(), world.Now());
    EXPECT_FALSE(pair.event->GetLastFiring().shown);
    EXPECT_EQ(pair.target->GetLastAntiArmourHitTime(), armourHit);
    EXPECT_EQ(pair.target->GetLastAntiPersonnelHitTime(), personnelHit);
}

TEST(ScenFireEventTest, ATargetOffTheMapIsForgotten)
{
    TaskEventTestWorld world;
    FireEventPair pair(world);
    pair.target->SetStatus(kScenForceReinforcement);
    TaskEventTestWorld::Run(*pair.event);
    EXPECT_EQ(pair.event->GetTarget(), nullptr);
    // Only the link to the unit is dropped; the point aimed at survives it.
    EXPECT_EQ(pair.event->GetTargetPoint(), FireEventPoint(4000, 3000));
}

TEST(ScenFireEventTest, AftermathShowsOneFiringAndMarksTheTarget)
{
    const struct
    {
        const char* name;
        bool vehicles;
        bool personnel;
        std::int32_t kind;
    } cases[] = {
        {"both", true, true, 2}, {"vehicles", true, false, 2}, {"personnel", false, true, 1}, {"neither", false, false, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TaskEventTestWorld world;
        FireEventPair pair(world);
        const FPDateTime armourHit = pair.target->GetLastAntiArmourHitTime();
        const FPDateTime personnelHit = pair.target->GetLastAntiPersonnelHitTime();
        // The tally holds no score or casualties, so the two engaged flags alone decide what is
        // shown and which hit time moves.
        ScenFireTally tally;
        tally.vehiclesEngaged = c.vehicles;
        tally.personnelEngaged = c.personnel;
        // The last two arguments are the kinds for vehicle and personnel fire. When both were
        // engaged the vehicle kind, 2, wins, and only one firing is returned.
        const ScenFireEvent::Firing shown =
            pair.event->ApplyAftermath(*pair.firer, pair.target, tally, CPodFloat(1), ScenFireRanges{0, 1000, 2000}, 2, 1);
        EXPECT_EQ(shown.shown, c.vehicles || c.personnel);
        if (shown.shown) {
            EXPECT_EQ(shown.kind, c.kind);
        }
        EXPECT_EQ(pair.target->GetLastAntiArmourHitTime() != armourHit, c.vehicles);
        EXPECT_EQ(pair.target->GetLastAntiPersonnelHitTime() != personnelHit, c.personnel);
    }
}

TEST(ScenFireEventTest, SuppressionGrowsWithTheEffectAndIsCapped)
{
    TaskEventTestWorld world;
    FireEventPair pair(world);
    ScenFireTally tally;
    tally.effectScore = 400; // 400 / (10 x 400 men) = 0.1 before the target's factors.
    pair.event->ApplyAftermath(*pair.firer, pair.target, tally, CPodFloat(1), ScenFireRanges{}, 2, 1);
    const CPodFloat first = pair.target->GetSuppression();
    EXPECT_GT(first, CPodFloat());
    // The upper bound leaves room for the target's own factors to raise the 0.1 by a quarter at
    // most.
    EXPECT_LE(first, CPodFloat(0.125));
    // The raw effect is now 400000 / (10 x 400) = 100, far beyond full suppression, so the result
    // shows the cap and not the sum.
    tally.effectScore = 400000;
    pair.event->ApplyAftermath(*pair.firer, pair.target, tally, CPodFloat(1), ScenFireRanges{}, 2, 1);
    EXPECT_LE(pair.target->GetSuppression(), CPodFloat(0.9));
    EXPECT_GE(pair.target->GetSuppression(), CPodFloat(0.75));
}

TEST(ScenFireEventTest, LossesOfAUnitWithoutMenOrStrengthDoNotDivideByZero)
{
    TaskEventTestWorld world;
    FireEventPair pair(world);
    // With no men, the divisor of 10 x men used for suppression becomes 0. Casualties and a score
    // are both set so that the code is led towards that division.
    pair.target->SetPersonnel(0);
    ScenFireTally tally;
    tally.casualties = 5;
    tally.effectScore = 10;
    SeedRandom(7);
    pair.event->ApplyAftermath(*pair.firer, pair.target, tally, CPodFloat(1), ScenFireRanges{}, 2, 1);
    // A unit without men is destroyed; no suppression is worked out for it.
    EXPECT_FALSE(pair.target->IsOnMap());
    EXPECT_EQ(pair.target->GetSuppression(), CPodFloat());
}

TEST(ScenFireEventTest, TargetPointAndWeightSurviveAFile)
{
    TaskEventTestWorld world;
    FireEventPair pair(world);
    pair.event->SetWeight(CPodFloat(0.75));
    // The point is moved away from the target's location of (4000, 3000). If loading rebuilt it
    // from the target, the comparison below would fail.
    pair.event->SetTargetPoint(FireEventPoint(4100, 2900));
    // Objects are matched by id after the reopen, since the loaded event and target are looked up
    // afresh and are not the ones held in the pair.
    const std::int32_t eventID = pair.event->GetObjectID();
    const std::int32_t targetID = pair.target->GetObjectID();
    world.fixture.scenario->SetMap(nullptr);
    ScenTestFile file;
    ASSERT_TRUE(world.fixture.WriteAndReopen(file.GetPath(), ScenVersions::kScenVersionCurrent));
    auto* loaded =
        dynamic_cast<ScenFireEvent*>(world.fixture.database->GetObject(ScenFireEvent::GetStaticClassID(), eventID));
    ASSERT_NE(loaded, nullptr);
    ASSERT_NE(loaded->GetTarget(), nullptr);
    EXPECT_EQ(loaded->GetTarget()->GetObjectID(), targetID);
    EXPECT_EQ(loaded->GetTargetPoint(), FireEventPoint(4100, 2900));
    EXPECT_EQ(loaded->GetWeight(), CPodFloat(0.75));
    EXPECT_EQ(loaded->GetEventType(), 7);
    EXPECT_EQ(loaded->GetLastGroupIndex(), 2);
}

TEST(ScenFireEventTest, ATargetWithoutATaskIsSuppressedAllTheSame)
{
    TaskEventTestWorld world;
    FireEventPair pair(world);
    // Working out suppression must not need the target's task, which can be null here.
    pair.target->SetTask(nullptr);
    ScenFireTally tally;
    tally.effectScore = 400;
    tally.personnelEngaged = true;
    pair.event->ApplyAftermath(*pair.firer, pair.target, tally, CPodFloat(1), ScenFireRanges{}, 2, 1);
    EXPECT_GT(pair.target->GetSuppression(), CPodFloat());
}
