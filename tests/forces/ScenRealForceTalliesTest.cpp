// What the battle leaves on a unit: strike and fire tallies, whether its
// recent losses are still bearable, heavy weapons abandoned, and the upkeep
// of its subordinates, queued events, supplies in transit and keyed values.

#include "forces/ForceTestWorld.h"

#include "estab/EstabWeapon.h"
#include "forces/ScenKeyedValue.h"
#include "foundation/Random.h"
#include "planning/ScenAbandonMissionEvent.h"
#include "planning/ScenMissionPlan.h"
#include "scenario/ScenSide.h"
#include "supply/ScenResupplyRequestEvent.h"

#include <gtest/gtest.h>

namespace
{
// Builds a fresh ForceTestWorld for each test that needs units, changes a unit through its setters
// and reads the outcome back through its getters. The tolerance fixture turns a loss figure into a
// unit whose strength and recent losses agree; the other tests on that fixture use just its world.
// Where chance plays a part, the global random generator is reseeded and its draws are replayed,
// so the expected figure follows from whatever sequence this seed gives. The last two tests need
// no world and call the keyed-value functions and the level colours directly.
constexpr int kTalliesSeed = 5150;

TEST(ScenRealForceTalliesTest, FireFromAnOctantSpillsAFifthToEachNeighbour)
{
    ForceTestWorld world;
    ScenRealForce* unit = world.AddUnit(world.builder.GetInfantryBattalion(), 600);
    // The octant hit takes the full 100 and each neighbour a further 100 / 5 = 20. Octants wrap
    // round, so the neighbours of 0 are 7 and 1.
    unit->AddIncomingAntiPersonnelFire(0, 100);
    // Held as a reference, so the later checks see each new call without fetching the tallies
    // again.
    const auto& tallies = unit->GetIncomingFireVsPersonnel();
    EXPECT_EQ(tallies[0], 100);
    EXPECT_EQ(tallies[7], 20);
    EXPECT_EQ(tallies[1], 20);
    EXPECT_EQ(tallies[2], 0);
    unit->AddIncomingAntiPersonnelFire(4, 4);
    EXPECT_EQ(tallies[4], 4);
    EXPECT_EQ(tallies[3], 0) << "a fifth of 4 is nothing";
    EXPECT_EQ(tallies[5], 0);
    // Five more hits bring octant 0 to 600 in sum, which is held at 255. The spill is worked out
    // from each call's 100 and not from the capped tally, so octant 1 goes on growing: 20 + 5 * 20
    // = 120.
    for (int i = 0; i < 5; ++i)
        unit->AddIncomingAntiPersonnelFire(0, 100);
    EXPECT_EQ(tallies[0], 255);
    EXPECT_EQ(tallies[1], 120);

    // 300 strikes in sum stop at 255 instead of wrapping round to 44.
    for (int i = 0; i < 3; ++i)
        unit->AddStrikeCount(100);
    EXPECT_EQ(unit->GetStrikeCount(), 255);
}

class ScenRealForceToleranceTest : public ::testing::Test
{
protected:
    // Takes the losses off the strength and also records them as recent, so the two together give
    // the full strength again and the share lost is simply lost / full strength. The losses must
    // not exceed the full strength of the establishment.
    ScenRealForce* Unit(EstabForce* estab, std::int32_t lost)
    {
        const std::int32_t strength = estab->GetFullStrength();
        ScenRealForce* unit = world.AddUnit(estab, strength - lost);
        unit->AddRecentLosses(lost);
        // Morale, aggression and cohesion at the middle and no commander (an
        // average one): aggression 0.5.
        unit->SetMorale(CPodFloat(0.5));
        unit->SetAggression(CPodFloat(0.5));
        unit->SetCohesion(CPodFloat(0.5));
        return unit;
    }

    ForceTestWorld world;
};

// A share equal to the threshold is already too much: 90 of 600 is 0.15 and passes, 120 of 600 is
// 0.2 and fails. Headquarters, batteries and bases are refused even with no losses at all, so the
// answer for them does not depend on a share.
TEST_F(ScenRealForceToleranceTest, OnlyLineInfantryAndArmourBearLossesUpToTheirThreshold)
{
    struct Row
    {
        const char* name;
        EstabForce* estab;
        std::int32_t lost;
        bool within;
    };
    auto& b = world.builder;
    // Aggression 0.5 leaves the thresholds as they are: 0.2 infantry, 0.5 armour.
    const Row rows[] = {
        {"infantry at 0.15", b.GetInfantryBattalion(), 90, true},
        {"infantry at 0.2", b.GetInfantryBattalion(), 120, false},
        {"infantry without losses", b.GetInfantryBattalion(), 0, true},
        {"armour at 0.45", b.GetTankCompany(), 36, true},
        {"armour at 0.5", b.GetTankCompany(), 40, false},
        {"a headquarters without losses", b.GetHeadquarters(), 0, false},
        {"a battery without losses", b.GetArtilleryBattery(), 0, false},
        {"a base without losses", b.GetSupplyBase(), 0, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Each row gets a unit of its own, so losses do not add up over rows that share an
        // establishment.
        EXPECT_EQ(Unit(row.estab, row.lost)->IsWithinLossTolerance(nullptr), row.within);
    }
}

TEST_F(ScenRealForceToleranceTest, HeavyWeaponsAreAbandonedPieceByPieceAndCountedByTheEnemy)
{
    ScenSide* side = world.Add<ScenSide>();
    ScenSide* enemy = world.Add<ScenSide>();
    // The link is needed because abandoned guns are counted on the enemy of the unit's side.
    side->SetEnemySide(enemy);
    enemy->SetEnemySide(side);
    auto& b = world.builder;
    ScenRealForce* unit = world.AddUnit(b.GetInfantryBattalion(), 600);
    unit->SetSide(side);
    // The 6 mortars and 2 anti-tank guns are the 8 heavy pieces; the rifles and trucks are there
    // to show what must stay.
    unit->SetEquipment({ScenUnitEquipment(b.GetRifle(), 50), ScenUnitEquipment(b.GetMortar(), 6),
                        ScenUnitEquipment(b.GetTruck(), 4), ScenUnitEquipment(b.GetAntiTankGun(), 2)});

    // Chance 0: a piece goes only on a draw of exactly 0.
    SeedRandom(kTalliesSeed);
    // Counts the exact zeros among the next 8 draws. Reseeding afterwards gives the call under
    // test the same 8 draws, so the number of pieces it drops is known beforehand.
    std::int32_t zeros = 0;
    for (int i = 0; i < 8; ++i)
        zeros += Random() == CPodFloat() ? 1 : 0;
    SeedRandom(kTalliesSeed);
    // Read after the replay and compared as a difference, so that the 8 draws made above do not
    // count.
    const std::uint64_t before = GetRandomDrawCount();
    unit->AbandonHeavyWeapons(CPodFloat());
    EXPECT_EQ(GetRandomDrawCount() - before, 8u) << "one draw for each of the 8 heavy pieces";
    EXPECT_EQ(unit->GetEquipmentCount(b.GetMortar()) + unit->GetEquipmentCount(b.GetAntiTankGun()), 8 - zeros);

    // Chance 1 takes whatever the first call left. Both calls together lose zeros + (8 - zeros) =
    // 8 guns, the figure the enemy must show.
    unit->AbandonHeavyWeapons(CPodFloat(1));
    EXPECT_EQ(unit->GetEquipmentCount(b.GetMortar()), 0);
    EXPECT_EQ(unit->GetEquipmentCount(b.GetAntiTankGun()), 0);
    EXPECT_EQ(unit->GetEquipmentCount(b.GetRifle()), 50) << "light weapons stay";
    EXPECT_EQ(unit->GetEquipmentCount(b.GetTruck()), 4) << "vehicles stay";
    EXPECT_EQ(enemy->GetGunLosses(), 8);
    EXPECT_EQ(side->GetGunLosses(), 0);
    // The test makes no recompute call in between, so abandoning has to refresh this count itself.
    EXPECT_EQ(unit->GetHeavyWeaponCount(), 0) << "the aggregate follows";
}

// The flag says whether the company is also taken off the list of its former second superior.
// Adding it twice to the same superior must leave a single entry, or a later removal could leave
// one behind.
TEST_F(ScenRealForceToleranceTest, ASubordinateMovesToItsNewSecondSuperiorOnce)
{
    auto& b = world.builder;
    ScenRealForce* first = world.AddUnit(b.GetHeadquarters(), 150);
    ScenRealForce* second = world.AddUnit(b.GetHeadquarters(), 150);
    ScenRealForce* company = world.AddUnit(b.GetInfantryBattalion(), 600);
    first->AddSubordinate(company, true);
    first->AddSubordinate(company, true);
    EXPECT_EQ(first->GetSubordinates().size(), 1u);
    EXPECT_EQ(company->GetSecondSuperior(), first);

    second->AddSubordinate(company, false);
    EXPECT_EQ(first->GetSubordinates().size(), 1u) << "kept where not asked to remove";
    // First has been given the company three times by now; the empty list after the next call
    // shows that no duplicate survived.
    first->AddSubordinate(company, true);
    second->AddSubordinate(company, true);
    EXPECT_TRUE(first->GetSubordinates().empty());
    EXPECT_EQ(second->GetSubordinates().size(), 1u);
    EXPECT_EQ(company->GetSecondSuperior(), second);
}

TEST_F(ScenRealForceToleranceTest, QueuedAbandonAndResupplyEventsAreCancelledUnlessRunning)
{
    auto& b = world.builder;
    ScenRealForce* unit = world.AddUnit(b.GetInfantryBattalion(), 600);
    ScenRealForce* other = world.AddUnit(b.GetInfantryBattalion(), 600);
    auto* plan = world.Add<ScenMissionPlan>();
    auto* otherPlan = world.Add<ScenMissionPlan>();
    // Setting these links is enough to put the event among the unit's queued events; there is no
    // separate call to queue it.
    const auto abandon = [&](ScenMissionPlan* missionPlan, ScenRealForce* named) {
        auto* event = world.Add<ScenAbandonMissionEvent>();
        event->SetForce(unit);
        event->SetOtherForce(named);
        event->SetMissionPlan(missionPlan);
        return event;
    };
    ScenAbandonMissionEvent* matching = abandon(plan, other);
    ScenAbandonMissionEvent* running = abandon(plan, other);
    // Same plan and same named unit as the matching event, so that its running state alone can
    // save it.
    running->SetExecuting(1);
    ScenAbandonMissionEvent* ofOtherPlan = abandon(otherPlan, other);
    auto* request = world.Add<ScenResupplyRequestEvent>();
    request->SetUnit(unit);
    // Taken before the cancellation, because the pointer may not be used once the event is gone.
    // The check looks the object up by this ID.
    const std::int32_t matchingID = matching->GetObjectID();

    unit->CancelAbandonMissionEvents(plan, other);
    EXPECT_FALSE(unit->HasQueuedEvent(world.Get<ScenEvent>(matchingID)));
    EXPECT_TRUE(unit->HasQueuedEvent(running));
    EXPECT_TRUE(unit->HasQueuedEvent(ofOtherPlan));
    EXPECT_TRUE(unit->HasQueuedEvent(request));

    unit->CancelResupplyRequestEvents();
    // Of four events the matching abandon and the request are gone, which leaves the running one
    // and the one of the other plan.
    EXPECT_EQ(unit->GetEvents().size(), 2u);
    EXPECT_TRUE(unit->HasQueuedEvent(running));
    EXPECT_TRUE(unit->HasQueuedEvent(ofOtherPlan));
    running->SetExecuting(0);
}

TEST_F(ScenRealForceToleranceTest, SuppliesInTransitAreClearedTogether)
{
    ScenRealForce* unit = world.AddUnit(world.builder.GetInfantryBattalion(), 600);
    unit->SetAmmoInTransit(10);
    unit->SetBasicsInTransit(20);
    unit->SetFuelInTransit(30);
    unit->ClearSuppliesInTransit();
    EXPECT_EQ(unit->GetAmmoInTransit() + unit->GetBasicsInTransit() + unit->GetFuelInTransit(), 0);
}

TEST(ScenKeyedValueTest, TheFirstEntryOfTheKeyAnswers)
{
    int a = 0;
    int b = 0;
    int missing = 0;
    // Keys are addresses, so the ints serve as distinct identities and their contents do not
    // matter. The key of a stands twice, to show that reading and writing both stop at its first
    // entry.
    ScenKeyedValueList list = {{&a, 5}, {&b, 7}, {&a, 9}};
    EXPECT_EQ(FindKeyedValue(list, &a), 5);
    EXPECT_EQ(FindKeyedValue(list, &missing), 0);
    EXPECT_TRUE(SetKeyedValue(list, &a, 11));
    EXPECT_EQ(FindKeyedValue(list, &a), 11);
    EXPECT_EQ(list[2].value, 9);
    // Reading a missing key gives 0, just like a stored 0, so this result is what tells the two
    // apart.
    EXPECT_FALSE(SetKeyedValue(list, &missing, 1));
}

TEST(ScenLevelColourTest, EachBandHasADarkAndANormalShade)
{
    struct Row
    {
        std::int32_t band;
        bool dark;
        int red;
        int green;
        int blue;
    };
    // The dark shade is not a plain halving: band 1 keeps red at 255 and lowers green from 190 to
    // 128. Bands on either side of 0 to 2 give black.
    const Row rows[] = {{0, true, 0, 128, 0},   {0, false, 0, 255, 0},   {1, true, 255, 128, 0},
                        {1, false, 255, 190, 0}, {2, true, 128, 0, 0},    {2, false, 255, 0, 0},
                        {3, false, 0, 0, 0},     {-1, true, 0, 0, 0}};
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.band) + (row.dark ? " dark" : " normal"));
        const FPColor colour = GetLevelColour(row.band, row.dark);
        EXPECT_EQ(colour.GetRed(), row.red);
        EXPECT_EQ(colour.GetGreen(), row.green);
        EXPECT_EQ(colour.GetBlue(), row.blue);
    }
}
} // namespace
