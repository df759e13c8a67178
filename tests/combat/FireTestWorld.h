#pragma once

// The world of the fire computation tests: the task event world with a firer
// and a target unit 600 m apart at noon, weapons and vehicles made to order,
// and the road column's spacing that the density of men is judged by.

#include "events/TaskEventTestWorld.h"

#include "combat/ScenFireEvent.h"
#include "estab/EstabAmmo.h"
#include "estab/EstabFireTable.h"
#include "estab/EstabFormationEffects.h"
#include "estab/EstabSampleBuilder.h"
#include "estab/EstabVehicle.h"
#include "estab/EstabWeapon.h"
#include "forces/ScenUnitAmmo.h"
#include "forces/ScenUnitEquipment.h"
#include "tasks/TaskEnumerations.h"

#include <cstdint>
#include <utility>
#include <vector>

class FireTestWorld
{
public:
    using Point = FPPoint<std::int32_t>;

    FireTestWorld()
    {
        // Road column: 5 m a man, so the reference spacing is 100 square metres a man.
        auto* column = new EstabFormationEffects();
        world.estab.database.AddObject(column);
        column->SetFormationType(kEstabFormationRoadColumn);
        column->SetDepthPerMan(CPodFloat(5));
        for (std::int32_t sector = 0; sector < EstabFormationEffects::kSectorCount; ++sector) {
            column->SetFiringFactor(sector, CPodFloat(1));
            column->SetExposureFactor(sector, CPodFloat(1));
        }
        world.fixture.scenario->SetFormationEffects(kEstabFormationRoadColumn, column);

        ammo = builder.AddAmmo("Test rounds", CPodFloat(1), 10);
        firer = Unit(TaskType::kAttack, Point(3000, 3000));
        target = Unit(TaskType::kDefend, Point(3600, 3000));
        event = world.MakeStep<ScenFireEvent>(*firer);
        event->SetTarget(target);
        event->SetTargetPoint(target->GetLocation());
    }

    // A unit of fully middling ratings and men, standing undeployed.
    ScenRealForce* Unit(std::int32_t taskType, Point at)
    {
        ScenRealForce* unit = world.AddUnit(taskType, at);
        unit->SetPersonnel(100);
        unit->SetCohesion(CPodFloat(0.5));
        unit->SetTraining(CPodFloat(0.5));
        unit->SetExperience(CPodFloat(0.5));
        unit->SetFrontage(200);
        unit->SetDepth(100);
        return unit;
    }

    // A weapon of the type whose two direct-fire tables fire the test
    // rounds with the accuracy and penetration at every range up to reach.
    EstabWeapon* Weapon(std::int32_t type, double accuracy, double penetration, std::int32_t reach = 2000,
                        std::int32_t crew = 1, double rate = 1.0, std::int32_t burst = 0)
    {
        EstabWeapon* weapon = builder.AddWeapon("Test weapon", type, kEstabFireAntiArmour, crew, 800, false);
        weapon->SetReliability(CPodFloat(1));
        for (const std::int32_t table : {kEstabTableAntiArmour, kEstabTableAntiPersonnel})
            EstabSampleBuilder::SetFireTable(*weapon, table, ammo, 10, CPodFloat(rate), 0,
                                             table == kEstabTableAntiPersonnel ? burst : 0,
                                             {{0, accuracy, penetration}, {reach, accuracy, penetration}});
        return weapon;
    }

    // A fighting vehicle with the same armour on every face.
    EstabVehicle* Vehicle(double armour, std::int32_t crew = 1)
    {
        EstabVehicle* vehicle = builder.AddVehicle("Test tank", kEstabVehicleTank, crew, CPodFloat(armour), CPodFloat(1));
        for (std::int32_t face = 0; face < 4; ++face)
            vehicle->SetArmour(face, CPodFloat(armour));
        return vehicle;
    }

    static void Equip(ScenRealForce& unit, std::initializer_list<std::pair<EstabEquipment*, std::int32_t>> items)
    {
        CPodVector<ScenUnitEquipment> equipment;
        for (const auto& [item, count] : items)
            equipment.emplace_back(item, count);
        unit.SetEquipment(equipment);
    }

    void GiveRounds(ScenRealForce& unit, std::int32_t rounds)
    {
        CPodVector<ScenUnitAmmo> held;
        held.emplace_back(ammo, rounds);
        unit.SetAmmo(held);
    }

    // One firing-weapon entry of the count, reaching the range against both.
    static ScenFiringWeapon Entry(const EstabWeapon* weapon, std::int32_t count, std::int32_t reach = 2000)
    {
        ScenFiringWeapon entry;
        entry.weapon = weapon;
        entry.count = count;
        entry.vehicleRange = reach;
        entry.personnelRange = reach;
        return entry;
    }

    TaskEventTestWorld world;
    EstabSampleBuilder builder{world.estab.database};
    EstabAmmo* ammo = nullptr;
    ScenRealForce* firer = nullptr;
    ScenRealForce* target = nullptr;
    ScenFireEvent* event = nullptr;
};
