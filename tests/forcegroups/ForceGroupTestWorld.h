#pragma once

// The six-unit order of battle the force-group tests stand on, in the unit
// tests' world (establishments, current scenario, scenario database):
//
//   division HQ
//     1st brigade HQ          (listed second under the division)
//       infantry battalion
//       tank company
//     2nd brigade HQ          (listed first under the division)
//       field battery
//
// The 2nd brigade is created before the 1st and listed first, so that its
// object ID is lower while its place in the lists is not: a tree sorted by
// object ID then differs from one kept in insertion order.

#include "forces/ForceTestWorld.h"
#include "forcegroups/ScenForceGroup.h"

#include <gtest/gtest.h>

#include <string>

class ForceGroupTestWorld : public ForceTestWorld
{
public:
    ForceGroupTestWorld()
    {
        hqEstab = builder.AddForce("Brigade HQ", kEstabArmInfantry, 1, kEstabSizeBrigade, kEstabRoleHQ, 1, 1, 120,
                                   kEstabMoveWheeled, CPodFloat(30), CPodFloat(20));
        divisionEstab = builder.AddForce("Division HQ", kEstabArmInfantry, 1, kEstabSizeDivision, kEstabRoleHQ, 1, 1,
                                         200, kEstabMoveWheeled, CPodFloat(30), CPodFloat(20));
        baseEstab = builder.AddForce("Supply Base", kEstabArmLogistics, 1, kEstabSizeCompany, kEstabRoleBase, 1, 1,
                                     150, kEstabMoveWheeled, CPodFloat(25), CPodFloat(15));
        BuildOrderOfBattle();
    }

    // A fresh scenario database with the six units in it.
    void BuildOrderOfBattle()
    {
        NewScenario();
        division = NewUnit(divisionEstab, "Division", 200);
        brigade2 = NewUnit(hqEstab, "2nd Brigade", 120);
        battery = NewUnit(builder.GetArtilleryBattery(), "Battery", 100);
        brigade1 = NewUnit(hqEstab, "1st Brigade", 120);
        infantry = NewUnit(builder.GetInfantryBattalion(), "Infantry", 600);
        tanks = NewUnit(builder.GetTankCompany(), "Tanks", 80);
        Subordinate(division, brigade2);
        Subordinate(division, brigade1);
        Subordinate(brigade1, infantry);
        Subordinate(brigade1, tanks);
        Subordinate(brigade2, battery);
    }

    ScenRealForce* NewUnit(EstabForce* estab, const std::string& name, std::int32_t personnel)
    {
        ScenRealForce* unit = AddUnit(estab, personnel);
        unit->SetName(name);
        unit->SetStatus(kScenForceOnMap);
        return unit;
    }

    static void Subordinate(ScenRealForce* superior, ScenRealForce* unit)
    {
        superior->AddSubordinate(unit);
        unit->SetSuperior(superior);
        unit->SetSecondSuperior(superior);
    }

    // A group of the force alone.
    static void Single(ScenForceGroup& group, ScenRealForce* force) { group.SetRootForce(force); }

    // "name(child child ...)" in child order, for readable comparisons.
    static std::string Describe(const ScenForceNode& node)
    {
        std::string text = node.GetForce() != nullptr ? node.GetForce()->GetName() : std::string("-");
        if (node.HasChildren()) {
            text += "(";
            bool first = true;
            node.ForEachChild([&](ScenForceNode& child) {
                text += (first ? "" : " ") + Describe(child);
                first = false;
            });
            text += ")";
        }
        return text;
    }

    EstabForce* hqEstab = nullptr;
    EstabForce* divisionEstab = nullptr;
    EstabForce* baseEstab = nullptr;
    ScenRealForce* division = nullptr;
    ScenRealForce* brigade1 = nullptr;
    ScenRealForce* brigade2 = nullptr;
    ScenRealForce* infantry = nullptr;
    ScenRealForce* tanks = nullptr;
    ScenRealForce* battery = nullptr;
};
