// Ratings a unit derives from its states, supply levels and equipment ratios.

#include "estab/EstabForce.h"
#include "forces/ScenBaseForce.h"

// The plain mean of five values, with fatigue counted in reverse. Cohesion 0.8, fatigue 0.4,
// morale 0.6, experience 0.5 and training 0.5 add up to 3.0 and give 0.6.
CPodFloat ScenBaseForce::GetQuality() const
{
    const CPodFloat sum = m_cohesion + (CPodFloat(1) - GetFatigue()) + m_morale + m_experience + m_training;
    return sum / 5;
}

// The position between the two ends comes from GetQuality, not from GetEfficiency.
CPodFloat ScenBaseForce::ScaleByEfficiency(CPodFloat from, CPodFloat to) const
{
    return CPodFloatLerp(GetQuality(), from, to, 0);
}

CPodFloat ScenBaseForce::GetEfficiency() const
{
    const EstabForce* estab = GetEstab();
    if (estab == nullptr)
        return CPodFloat();
    // Fuel weighs in only for an establishment with fuel vehicles: levels of 0.9, 0.6 and 0.3 give
    // 0.6 with fuel and 0.75 without.
    if (estab->GetFuelVehicleCount() != 0)
        return (GetAmmoLevel() + GetBasicsLevel() + m_fuelLevel) / 3;
    return (GetAmmoLevel() + GetBasicsLevel()) / 2;
}

CPodFloat ScenBaseForce::GetMainStrengthRatio() const
{
    // Armour is tested first, so an artillery unit with armoured vehicles is still measured by
    // those.
    if (GetAFVArmour() != 0)
        return m_afvRatio;
    const EstabForce* estab = GetEstab();
    if (estab != nullptr && estab->GetArm() == kEstabArmArtillery)
        return m_heavyWeaponRatio;
    return m_personnelRatio;
}

std::int16_t ScenBaseForce::GetScaledEstabRating() const
{
    const EstabForce* estab = GetEstab();
    return estab != nullptr ? ScaleFigure(estab->GetSecondValue(), m_personnelRatio) : std::int16_t{0};
}

CPodFloat ScenBaseForce::GetScaledEstabCount() const
{
    const EstabForce* estab = GetEstab();
    return estab != nullptr ? CPodFloat(static_cast<int>(estab->GetThirdValue())) * m_personnelRatio : CPodFloat();
}
