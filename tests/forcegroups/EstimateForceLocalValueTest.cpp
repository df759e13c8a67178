// What a unit's anti-armour presence is worth at a point against its side's
// picture of the enemy's fire cover there.

#include "scenario/ScenSideTestWorld.h"

#include "estab/EstabSampleBuilder.h"
#include "estab/EstabVehicle.h"
#include "forcegroups/DetermineForceGroupValuesFunction.h"
#include "intel/ScenSideIntel.h"

#include <gtest/gtest.h>

namespace
{
class EstimateForceLocalValueTest : public ScenSideTestWorld
{
protected:
    EstimateForceLocalValueTest() { builder.Build(); }

    // A company of 14 tanks and 4 lorries (80 men at full strength).
    ScenRealForce* Tanks(std::int32_t targetClass, const Point& at, std::int32_t men = 80)
    {
        EstabForce* estab = builder.GetTankCompany();
        estab->SetTargetClass(targetClass);
        ScenRealForce* unit = AddUnit(own, at);
        unit->SetEstab(estab);
        unit->SetPersonnel(men);
        CPodVector<ScenUnitEquipment> equipment;
        equipment.emplace_back(builder.GetTank(), 14);
        equipment.emplace_back(builder.GetTruck(), 4);
        unit->SetEquipment(equipment);
        unit->RecomputeEquipment();
        return unit;
    }

    void Cover(const Point& at, std::uint16_t antiPersonnel, std::uint16_t antiArmour)
    {
        ScenSideIntel& intel = own->GetSideIntel();
        intel.SetLayerValue(ScenSideIntel::kEnemyAntiPersonnelCoverLayer, GridLoc(at), antiPersonnel);
        intel.SetLayerValue(ScenSideIntel::kEnemyAntiArmourCoverLayer, GridLoc(at), antiArmour);
    }

    EstabSampleBuilder builder{estabDatabase};
};

TEST_F(EstimateForceLocalValueTest, ArmourIsWorthTheVehiclesTheCoverCanEngageTimesTheirCrews)
{
    const Point here = Centre(3, 3);
    const Point there = Centre(6, 3);
    Cover(here, 5, 60000);
    Cover(there, 5, 60000);
    ScenRealForce* hard = Tanks(kEstabTargetHard, here);
    ASSERT_EQ(hard->GetAFVCount(), 14);
    ASSERT_EQ(hard->GetOtherVehicleCount(), 4);
    ASSERT_GT(hard->GetAFVArmour(), 0);

    struct Case
    {
        const char* name;
        std::int32_t targetClass;
        Point point;
        std::int32_t men;
        std::uint16_t antiArmourCover;
        std::uint16_t expected;
    };
    const Case cases[] = {
        // Every tank engaged (the cover outweighs their armour), min(10, 80 / 14) men each.
        {"hard: all tanks, five men each", kEstabTargetHard, here, 80, 60000, 14 * 5},
        {"hard: no anti-armour cover", kEstabTargetHard, here, 80, 0, 0},
        // Mixed at its own place: men spread over every vehicle, 80 / 18.
        {"mixed where it stands", kEstabTargetMixed, here, 80, 60000, 14 * 4},
        // Elsewhere: the men it lacks over its vehicles, plus the cover against men.
        {"mixed elsewhere, 20 men short", kEstabTargetMixed, there, 60, 60000, 14 * 1 + 5},
        {"mixed elsewhere, over strength, never below 0", kEstabTargetMixed, there, 120, 60000, 0},
        {"soft: the cover against men", kEstabTargetSoft, here, 80, 60000, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Cover(c.point, 5, c.antiArmourCover);
        ScenRealForce* unit = Tanks(c.targetClass, here, c.men);
        EXPECT_EQ(EstimateForceLocalValue(c.point, *unit), c.expected);
    }
}

TEST_F(EstimateForceLocalValueTest, NothingIsWorthAnythingBeforeTheSidesPictureExists)
{
    const Point here = Centre(3, 3);
    Cover(here, 5, 60000);
    ScenRealForce* hard = Tanks(kEstabTargetHard, here);
    EXPECT_GT(EstimateForceLocalValue(here, *hard), 0);
    // The enemy side's grids were never sized; off the grid there is nothing either.
    hard->SetSide(enemy);
    EXPECT_EQ(EstimateForceLocalValue(here, *hard), 0);
    hard->SetSide(own);
    EXPECT_EQ(EstimateForceLocalValue(Point(-500, 100), *hard), 0);
}
} // namespace
