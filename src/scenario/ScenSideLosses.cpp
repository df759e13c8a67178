/*
 * Adds up the side's losses in personnel, armoured vehicles and guns, and the kills credited to
 * each weapon. Losses go into a running total and, for personnel and armoured vehicles, also into
 * a counter for their cause, found through a small index function. Every count passes through one
 * add that stops at the int32 limits.
 */
#include "scenario/ScenSide.h"

#include "estab/EstabVehicle.h"
#include "estab/EstabWeapon.h"

#include <algorithm>
#include <limits>

namespace
{
// Personnel causes 0-5 and 7 are counted in that order; vehicle causes 0-5,
// 7 and 6. -1 for a cause that has no counter.
int ScenSideLossPersonnelCauseIndex(std::int32_t cause)
{
    if (cause >= 0 && cause <= 5)
        return cause;
    return cause == 7 ? 6 : -1;
}

// The last two slots are crossed: cause 7 goes to index 6 and cause 6 to index 7. Personnel have
// no slot for cause 6.
int ScenSideLossVehicleCauseIndex(std::int32_t cause)
{
    if (cause >= 0 && cause <= 5)
        return cause;
    if (cause == 7)
        return 6;
    return cause == 6 ? 7 : -1;
}

// Counters of a long game must not wrap: they stop at the int32 limits.
void ScenSideLossAdd(std::int32_t& counter, std::int64_t count)
{
    // The sum is made in 64 bits, so a counter at 2147483647 plus 5 is cut back to the limit
    // instead of wrapping.
    const std::int64_t sum = static_cast<std::int64_t>(counter) + count;
    counter = static_cast<std::int32_t>(std::clamp<std::int64_t>(sum, std::numeric_limits<std::int32_t>::min(),
                                                                 std::numeric_limits<std::int32_t>::max()));
}

bool ScenSideLossIsArmouredVehicle(std::int32_t type)
{
    return type == kEstabVehicleTank || type == kEstabVehicleTankDestroyer || type == kEstabVehicleAssaultGun ||
           type == kEstabVehicleArmouredCar || type == kEstabVehicleOther;
}
} // namespace

void ScenSide::AddEquipmentLosses(const EstabEquipment* equipment, std::int32_t count, std::int32_t cause)
{
    if (const auto* vehicle = dynamic_cast<const EstabVehicle*>(equipment)) {
        const std::int32_t type = vehicle->GetVehicleType();
        if (ScenSideLossIsArmouredVehicle(type)) {
            // The total grows even for a cause without a counter, so the counters by cause can add
            // up to less than it.
            ScenSideLossAdd(m_vehicleLosses, count);
            if (const int index = ScenSideLossVehicleCauseIndex(cause); index >= 0)
                ScenSideLossAdd(m_vehicleLossesByCause[index], count);
        } else if (type == kEstabVehicleSelfPropelledArtillery) {
            // Self-propelled artillery is lost as the guns it carries.
            for (const EstabSubEquipment& carried : vehicle->GetSubEquipment()) {
                // A carried item that is not a weapon casts to null and is passed over. Two
                // vehicles with two guns each add 2 * 2 = 4.
                const auto* weapon = dynamic_cast<const EstabWeapon*>(carried.GetItem());
                if (weapon != nullptr && weapon->IsMortarGunOrRocket())
                    ScenSideLossAdd(m_gunLosses, static_cast<std::int64_t>(count) * carried.GetNumber());
            }
        }
    } else if (const auto* weapon = dynamic_cast<const EstabWeapon*>(equipment)) {
        // Other weapons change no counter.
        if (weapon->IsMortarGunOrRocket())
            ScenSideLossAdd(m_gunLosses, count);
    }
    MarkModified();
}

void ScenSide::AddPersonnelLosses(std::int32_t count, std::int32_t cause)
{
    ScenSideLossAdd(m_personnelLosses, count);
    if (const int index = ScenSideLossPersonnelCauseIndex(cause); index >= 0)
        ScenSideLossAdd(m_personnelLossesByCause[index], count);
    MarkModified();
}

void ScenSide::AddVehicleKill(const EstabWeapon* weapon, std::int32_t count)
{
    if (weapon == nullptr)
        return;
    // Kills are filed under the weapon's name, so weapons of the same name share one tally.
    ScenSideLossAdd(m_weaponKills[weapon->GetName()].vehicleKills, count);
}

void ScenSide::AddPersonnelKills(const EstabWeapon* weapon, std::int32_t count)
{
    if (weapon == nullptr)
        return;
    ScenSideLossAdd(m_weaponKills[weapon->GetName()].personnelKills, count);
}
