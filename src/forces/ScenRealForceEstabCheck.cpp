// The establishment check run for every unit when a scenario is validated,
// and the combat power by which units are compared.

#include "app/GameStartupException.h"
#include "app/ScenarioDocument.h"
#include "estab/EstabForce.h"
#include "estab/EstabUnitAmmo.h"
#include "estab/EstabUnitEquipment.h"
#include "forces/ScenRealForce.h"
#include "foundation/FPSystem.h"
#include "foundation/Random.h"
#include "scenario/ScenScenario.h"
#include "scenario/ScenSide.h"

#include <algorithm>
#include <string>

namespace
{
// The seed a load starts the generator from when nothing seeded it yet, so
// that two loads of one file repair it alike.
constexpr int kEstabCheckLoadSeed = 131313;
// Armour at which the armour factor reaches 2, and 3.
constexpr int kEstabCheckMediumArmour = 140;
constexpr int kEstabCheckHeavyArmour = 450;
} // namespace

// Brings the unit in line with its estab. With an error list a broken unit is repaired and
// reported; with null the first broken unit ends the start-up by an exception.
void ScenRealForce::CheckEstab(std::vector<std::string>* errors)
{
    // One equipment entry that no longer resolves is enough to condemn the whole estab. Ammunition
    // entries are not tested.
    bool broken = IsEstabMissing();
    for (const ScenUnitEquipment& entry : m_equipment) {
        if (broken)
            break;
        broken = entry.GetItem() == nullptr;
    }

    if (broken) {
        // Emptied before the throw and before a substitute is chosen, so no stock of the invalid
        // estab survives on either path.
        SetEstab(nullptr);
        SetBasicsQuantity(CPodFloat());
        SetFuelQuantity(CPodFloat());
        m_equipment.clear();
        m_ammo.clear();
        // The derived counts and tables follow the emptied lists.
        RecomputeEquipment();
        std::string message =
            GetSecondName() + " ( ID = " + std::to_string(GetObjectID()) + " ) had an invalid Estab.";
        if (errors == nullptr) {
            FPBeep();
            throw GameStartupException(message);
        }
        ScenSide* side = GetSide();
        EstabForce* substitute = side != nullptr ? side->ChooseDefaultEstablishment() : nullptr;
        if (substitute != nullptr) {
            SetEstab(substitute);
            message += " Default Estab substituted.";
        }
        errors->push_back(message);
        // Leaves before the restocking below, which is therefore not run for a substituted estab
        // in this call.
        return;
    }

    EstabForce* estab = GetEstab();
    const bool isBase = estab->GetRole() == kEstabRoleBase;
    // Only a base keeps a depot. Levels already present in a base are left as they are.
    if (!isBase && m_depot.HoldsAnything())
        m_depot.Clear();
    else if (isBase && !m_depot.HoldsAnything())
        ResetDepotLevels();

    // The half rounds to the nearest man: 155 at a ratio of 0.5 is 77.5, and 78 after the
    // addition.
    const CPodFloat personnel = CPodFloat(estab->GetFullStrength()) * GetPersonnelRatio() + CPodFloat(0.5);
    SetPersonnel(personnel.ToInt());
    SetBasicsQuantity(estab->GetBasicSupplyNeed());
    SetFuelQuantity(estab->GetFuelNeed());

    // The lists are refilled at the estab's full numbers, so ReconcileWithStrength has to run
    // after this and after the personnel are set.
    m_equipment.clear();
    m_ammo.clear();
    for (const EstabUnitEquipment& entry : estab->GetEquipmentList())
        m_equipment.emplace_back(entry.GetEquipment(), entry.GetCount());
    for (const EstabUnitAmmo& entry : estab->GetAmmoList())
        m_ammo.emplace_back(entry.GetAmmo(), entry.GetQuantity());
    MarkModified();

    // Losses drawn while the file loads must come out alike on every machine.
    const bool inGame = CurrentDocumentIsGame();
    if (inGame) {
        // In a game the seeded generator is used only around the reconciliation and its current
        // sequence is continued. Outside a game it is seeded once and left on, so later units draw
        // on from the first.
        SetRandomSeeded(true);
    } else if (!IsRandomSeeded()) {
        SetRandomSeeded(true);
        SeedRandom(kEstabCheckLoadSeed);
    }
    ReconcileWithStrength();
    if (inGame)
        SetRandomSeeded(false);
}

CPodFloat ScenRealForce::GetCombatPower() const
{
    if (GetPersonnel() == 0)
        return CPodFloat();
    const std::int16_t halfAntiArmour = static_cast<std::int16_t>(GetAArmFirepower(1, 0) / 2);
    const std::int16_t antiPersonnel = GetAPerFirepower(1, 0);
    const std::int16_t bombard = GetBombardFirepower(1);
    // The strongest single kind of fire counts, not the sum: anti-armour 90 is halved to 45 and
    // loses to anti-personnel 60.
    CPodFloat power(static_cast<int>(std::max({halfAntiArmour, antiPersonnel, bombard})));

    const int armour = GetAFVArmour();
    if (armour != 0) {
        // Armour 70 is halfway to the medium mark and multiplies the power by 1.5.
        if (armour <= kEstabCheckMediumArmour)
            power *= CPodFloatLerp(CPodFloat(armour) / CPodFloat(kEstabCheckMediumArmour), CPodFloat(1),
                                   CPodFloat(2), 0);
        else if (armour <= kEstabCheckHeavyArmour)
            power *= CPodFloatLerp(CPodFloat(armour) / CPodFloat(kEstabCheckHeavyArmour), CPodFloat(2),
                                   CPodFloat(3), 0);
        else
            power *= CPodFloat(3);
    }
    if (IsBase())
        power *= CPodFloat(2);
    return power * ScaleByEfficiency(CPodFloat(0.7), CPodFloat(1.2));
}

std::int32_t ScenRealForce::GetCombatPowerBand() const
{
    // Without a current scenario there are no bands to look in, and the result is 0.
    ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    return scenario != nullptr ? scenario->GetCombatPowerBand(GetCombatPower().ToInt()) : 0;
}
