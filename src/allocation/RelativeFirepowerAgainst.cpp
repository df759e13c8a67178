#include "allocation/RelativeFirepowerAgainst.h"

#include "estab/EstabForce.h"
#include "forces/ScenForceTypes.h"
#include "forces/ScenRealForce.h"

#include <cstdint>

namespace
{
constexpr std::int32_t kRelativeFireRange = 0;

// The fire table row of the force's posture: deployed or not.
std::int32_t RelativeFireRow(const ScenBaseForce& force)
{
    return force.GetDeployment() >= kScenDeploymentDeployed ? 1 : 0;
}

std::int32_t RelativeTargetClass(const ScenBaseForce& force)
{
    const EstabForce* estab = force.GetEstab();
    return estab != nullptr ? estab->GetTargetClass() : kEstabTargetSoft;
}

// The force's fire against the class, with the kind it uses.
std::int32_t RelativeFireAgainst(const ScenBaseForce& force, std::int32_t targetClass, std::int32_t& kind)
{
    const std::int32_t row = RelativeFireRow(force);
    const std::int32_t armour = force.GetAArmFirepower(row, kRelativeFireRange);
    const std::int32_t personnel = force.GetAPerFirepower(row, kRelativeFireRange);
    if (targetClass == kEstabTargetHard || (targetClass == kEstabTargetMixed && armour > personnel)) {
        kind = kRelativeFireAntiArmour;
        return armour;
    }
    kind = kRelativeFireAntiPersonnel;
    return personnel;
}
} // namespace

CPodFloat RelativeFirepowerAgainst(const ScenRealForce& unit, const ScenBaseForce& target, std::int32_t* kind)
{
    std::int32_t ownKind = kRelativeFireAntiPersonnel;
    std::int32_t theirKind = kRelativeFireAntiPersonnel;
    const std::int64_t own = RelativeFireAgainst(unit, RelativeTargetClass(target), ownKind);
    const std::int64_t theirs = RelativeFireAgainst(target, RelativeTargetClass(unit), theirKind);
    if (kind != nullptr)
        *kind = ownKind;
    if (own <= 0)
        return CPodFloat(0);
    // Both figures are at most 32767: the raw share is worked out in 64 bits.
    const std::int64_t share = own * 4096 / (own + (theirs > 0 ? theirs : 0));
    return CPodFloat::FromRaw(static_cast<std::int32_t>(share));
}
