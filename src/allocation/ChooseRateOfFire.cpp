#include "allocation/ChooseRateOfFire.h"

#include "allocation/EstimateFireRangeEffect.h"
#include "estab/EstabForce.h"
#include "estab/EstabWeapon.h"
#include "forces/ScenRealForce.h"
#include "pod/FPFixed64.h"
#include "tasks/ScenTask.h"

#include <algorithm>

namespace
{
constexpr std::int32_t kChooseRateOfFireSlow = 0;
constexpr std::int32_t kChooseRateOfFireNormal = 1;
constexpr std::int32_t kChooseRateOfFireRapid = 2;
// The fire tables fired at close quarters: anti-personnel and anti-armour.
constexpr std::int32_t kChooseCloseQuartersFirstTable = 1;
constexpr std::int32_t kChooseCloseQuartersLastTable = 2;

// The force's stock of the table's ammunition as a fraction of what `rate`
// rounds of its basic load would need; 1.0 when the establishment carries
// none of it.
FPFixed64 ChooseAmmunitionFraction(const ScenRealForce& force, const EstabWeapon& weapon, std::int32_t table,
                             std::int32_t rate)
{
    const EstabForce* estab = force.GetEstab();
    if (estab == nullptr)
        return FPFixed64(1);
    const EstabAmmo* ammo = weapon.GetTableAmmo(table);
    const std::int32_t held = force.GetAmmoQuantity(ammo);
    const std::int32_t basic = estab->GetAmmoQuantity(ammo);
    const std::int32_t weapons = estab->CountItem(&weapon, true);
    if (basic == 0)
        return FPFixed64(1);
    const FPFixed64 perWeapon = weapons != 0 ? FPFixed64(rate) / FPFixed64(weapons) : FPFixed64(1);
    const std::int32_t needed = std::max(1, (perWeapon * FPFixed64(basic)).ToInt());
    return FPFixed64(held) / FPFixed64(needed);
}
} // namespace

std::int32_t ChooseRateOfFire(const ScenTask* task, std::int32_t table, const EstabWeapon* weapon, std::int32_t rate,
                              const ScenBaseForce* target, const FPPoint<std::int32_t>& point)
{
    if (task == nullptr)
        return kChooseRateOfFireNormal;
    // A task without a force (a damaged file) weighs no stock and no range.
    ScenRealForce* force = task->GetForce();
    FPFixed64 fraction(1);
    // A single-shot weapon keeps no stock of its own to weigh.
    if (force != nullptr && weapon != nullptr && !weapon->IsSingleShot()) {
        fraction = ChooseAmmunitionFraction(*force, *weapon, table, rate);
        if (fraction <= FPFixed64(0.5))
            force->RequestResupply();
    }
    const bool shortOfAmmunition = fraction <= FPFixed64(0.5);
    if (force != nullptr && target != nullptr && point != FPNullPoint && table >= kChooseCloseQuartersFirstTable &&
        table <= kChooseCloseQuartersLastTable &&
        !force->GetLocation().IsFartherThan(point, SumFootprintRadii(*force, *target)))
        return shortOfAmmunition ? kChooseRateOfFireNormal : kChooseRateOfFireRapid;
    if (shortOfAmmunition)
        return kChooseRateOfFireSlow;
    const std::int32_t ordered = task->GetROF();
    // A code outside the three levels (a damaged task) fires at the nearest.
    if (ordered != kChooseRateOfFireNormal)
        return std::clamp(ordered, kChooseRateOfFireSlow, kChooseRateOfFireRapid);
    const CPodFloat allowance = task->GetAmmoLevel();
    if (allowance >= CPodFloat(2.0))
        return kChooseRateOfFireRapid;
    if (allowance <= CPodFloat(0.5) && fraction < FPFixed64(0.75))
        return kChooseRateOfFireSlow;
    return kChooseRateOfFireNormal;
}
