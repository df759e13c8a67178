#pragma once

// Units with staffs to measure: a service whose staffs plan in chosen times,
// a scenario with an orders delay of 1 whose clock stands at its start, one
// side, and units on the map of it with every personal rating and their
// commander's at the middle of the scale (each factor of the estimates 1),
// riding their trucks when their establishment moves on wheels.

#include "ForceTestWorld.h"

#include "estab/EstabService.h"
#include "forcegroups/ScenForceGroup.h"
#include "planning/ScenOpPlan.h"
#include "scenario/ScenCommander.h"
#include "scenario/ScenSide.h"

#include <array>
#include <string>
#include <vector>

class StaffTestWorld : public ForceTestWorld
{
public:
    // Planning times of the service by size, army group to section.
    static constexpr std::array<std::int32_t, 9> kPlanningMinutes = {400, 300, 200, 120, 60, 40, 20, 10, 6};

    StaffTestWorld()
    {
        for (std::int32_t size = 0; size < EstabService::kSizeClassCount; ++size) {
            const std::int32_t minutes = kPlanningMinutes[static_cast<std::size_t>(size)];
            builder.GetService()->SetTime(6, size, FPDuration::FromMinutes(minutes));
        }
        scenario->SetStartTime(scenario->GetCurrentTime());
        scenario->SetOrdersDelay(CPodFloat(1));
        side = Add<ScenSide>();
    }

    EstabForce* Estab(std::int32_t size, std::int32_t role, std::int32_t moveType = kEstabMoveWheeled,
                      std::int32_t staffCapacity = 10)
    {
        EstabForce* estab = builder.AddForce("Staff " + std::to_string(++m_estabs), kEstabArmInfantry, 1, size, role,
                                             1, 1, 100, moveType, CPodFloat(30), CPodFloat(20));
        estab->SetCommandValue(staffCapacity);
        return estab;
    }

    // On the map, of the side, ratings and commander at 0.5.
    ScenRealForce* Unit(EstabForce* estab)
    {
        ScenRealForce* unit = AddUnit(estab, 100);
        // A unit of a vehicle type rides only with its vehicles.
        if (estab->IsVehicleBorne()) {
            CPodVector<ScenUnitEquipment> trucks;
            trucks.emplace_back(builder.GetTruck(), 3);
            unit->SetEquipment(trucks);
            unit->RecomputeEquipment();
        }
        unit->SetStatus(kScenForceOnMap);
        unit->SetSide(side);
        for (auto setter : {&ScenBaseForce::SetCohesion, &ScenBaseForce::SetFatigue, &ScenBaseForce::SetMorale,
                            &ScenBaseForce::SetExperience, &ScenBaseForce::SetTraining,
                            &ScenBaseForce::SetStaffQuality})
            (unit->*setter)(CPodFloat(0.5));
        auto* commander = Add<ScenCommander>();
        commander->SetEfficiency(CPodFloat(0.5));
        commander->SetJudgement(CPodFloat(0.5));
        unit->SetCommander(commander);
        return unit;
    }

    ScenRealForce* Unit(std::int32_t size, std::int32_t role = kEstabRoleHQ) { return Unit(Estab(size, role)); }

    // The unit heads the side's forces on the map.
    void MakeTop(ScenRealForce* unit)
    {
        auto* group = Add<ScenForceGroup>();
        group->SetRootForce(unit);
        side->SetOnMapForceGroup(group);
    }

    // The headquarters' op plan's force group: the headquarters over the
    // units, each of which has it as second superior unless told otherwise.
    ScenForceGroup* Command(ScenRealForce* hq, const std::vector<ScenRealForce*>& units, bool second = true)
    {
        auto* opPlan = Add<ScenOpPlan>();
        opPlan->SetHQ(hq);
        auto* group = Add<ScenForceGroup>();
        group->SetRootForce(hq);
        for (ScenRealForce* unit : units) {
            group->AddChild(unit);
            if (second)
                unit->SetSecondSuperior(hq);
        }
        opPlan->SetForceGroup(group);
        hq->SetOpPlan(opPlan);
        return group;
    }

    // n units of the size under the headquarters, each a load of 2 on it
    // when no smaller than it.
    ScenForceGroup* CommandOf(ScenRealForce* hq, std::int32_t n, std::int32_t size)
    {
        std::vector<ScenRealForce*> units;
        for (std::int32_t i = 0; i < n; ++i)
            units.push_back(Unit(size, kEstabRoleLine));
        return Command(hq, units);
    }

    ScenSide* side = nullptr;

private:
    std::int32_t m_estabs = 0;
};
