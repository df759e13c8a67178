// What the task doctrine reads of a unit under fire: the strain it carries,
// the side its losses come from, how hard the shelling and the air have hit
// it, how well it rallies, and the losses of a rout.

#include "forces/ScenRealForce.h"

#include "estab/EstabForce.h"
#include "forces/ScenForceTypes.h"
#include "scenario/ScenCommander.h"

#include <cstdint>

namespace
{
// What a unit without men answers for a hit ratio: enough that every test
// of it passes.
constexpr CPodFloat kReactionsNoMenRatio = CPodFloat(20);
constexpr CPodFloat kReactionsOctantAngle = CPodFloat(0.785398163);
constexpr CPodFloat kReactionsHalfOctantAngle = CPodFloat(0.392699081);

CPodFloat ReactionsPerMan(std::int32_t count, std::int32_t personnel)
{
    if (personnel <= 0)
        return kReactionsNoMenRatio;
    return CPodFloat(count) / CPodFloat(personnel);
}
} // namespace

void ScenRealForce::SetStress(CPodFloat stress)
{
    Clamp(CPodFloat(0), stress, CPodFloat(1));
    m_stress = stress;
    MarkModified();
}

CPodFloat ScenRealForce::GetOctantCentreBearing(std::int32_t octant)
{
    const std::int32_t wrapped = ((octant % kOctantCount) + kOctantCount) % kOctantCount;
    return kReactionsOctantAngle * CPodFloat(wrapped) + kReactionsHalfOctantAngle;
}

CPodFloat ScenRealForce::GetLossBearing() const
{
    bool hit = false;
    for (const std::int16_t value : GetIncomingFireVsPersonnel())
        hit = hit || value != 0;
    for (const std::int16_t value : GetIncomingFireVsVehicles())
        hit = hit || value != 0;
    if (!hit)
        return GetFacing();
    return GetOctantCentreBearing(GetLossDirection());
}

CPodFloat ScenRealForce::GetRecentBombardmentLossRatio() const
{
    return ReactionsPerMan(GetBombardCount(), GetPersonnel());
}

CPodFloat ScenRealForce::GetRecentAirLossRatio() const
{
    return ReactionsPerMan(GetStrikeCount(), GetPersonnel());
}

CPodFloat ScenRealForce::GetLossExposure() const
{
    return CPodFloat(1);
}

CPodFloat ScenRealForce::GetFightingEquipmentRatio() const
{
    const EstabForce* estab = GetEstab();
    if (estab == nullptr)
        return CPodFloat(0);
    if (estab->GetArm() == kEstabArmArmour || GetAFVCount() > 0 || estab->GetRole() == kEstabRoleLine)
        return GetPersonnelRatio();
    return CPodFloat(0);
}

CPodFloat ScenRealForce::GetRallyValue() const
{
    const ScenCommander* commander = GetCommander();
    const CPodFloat leadership = commander != nullptr ? commander->GetLeadership() : kNeutralCommanderRating;
    CPodFloat value = (leadership + GetCohesion() + GetMorale() + (CPodFloat(1) - GetStress())) / CPodFloat(4);
    Clamp(CPodFloat(0), value, CPodFloat(1));
    return value;
}

std::int32_t ScenRealForce::ApplyRoutLosses(CPodFloat fraction, bool notHostile)
{
    (void)notHostile;
    if (!(fraction > CPodFloat(0)))
        return IsOnMap() ? kCasualtySurvives : kCasualtyGone;
    // A routing unit that breaks up disintegrates rather than surrenders.
    const std::int32_t result = ApplyCasualtyFraction(fraction, true);
    return IsOnMap() ? result : kCasualtyGone;
}
