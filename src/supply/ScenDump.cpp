/*
 * Does the arithmetic on a dump's three quantities and moves them to and from an archive. Sums,
 * differences and shares are formed in 64 bits and narrowed by ScenDumpSaturate, and the setters
 * cut negatives to 0, so results stay between 0 and the int32 maximum. The location takes no part
 * in the arithmetic; it is archived and, on request, copied.
 */
#include "supply/ScenDump.h"

#include "forces/ScenUnitAmmo.h"
#include "pod/CPodArchive.h"
#include "pod/CPodVector.h"
#include "scenario/ScenVersions.h"

#include <algorithm>
#include <limits>

void ScenDump::Serialize(CPodArchive& archive)
{
    if (archive.GetVersion() >= ScenVersions::kScenVersionDumpAmmoQuantity) {
        archive.SerializeInt32(m_ammo);
    } else {
        // Older files held a list of ammunition entries here; it has no
        // counterpart any more and the ammunition stays 0.
        CPodVector<ScenUnitAmmo> oldAmmunition;
        // The old list is still read to its end, because basics, fuel and location follow it in
        // the stream and would otherwise be taken from the wrong place.
        archive.SerializeStorable(oldAmmunition);
        if (archive.IsLoading())
            m_ammo = 0;
    }
    archive.SerializeInt32(m_basics);
    archive.SerializeInt32(m_fuel);
    archive.SerializeStorable(m_location);
    // Archive reads write the fields directly, past the setters, so a negative value in a file is
    // cut to 0 here.
    if (archive.IsLoading()) {
        m_ammo = std::max(0, m_ammo);
        m_basics = std::max(0, m_basics);
        m_fuel = std::max(0, m_fuel);
    }
}

void ScenDump::SetAmmo(std::int32_t value) noexcept
{
    m_ammo = std::max(0, value);
}

void ScenDump::SetBasics(std::int32_t value) noexcept
{
    m_basics = std::max(0, value);
}

void ScenDump::SetFuel(std::int32_t value) noexcept
{
    m_fuel = std::max(0, value);
}

void ScenDump::Clear() noexcept
{
    m_ammo = 0;
    m_basics = 0;
    m_fuel = 0;
}

namespace
{
std::int32_t ScenDumpSaturate(std::int64_t value) noexcept
{
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, 0, std::numeric_limits<std::int32_t>::max()));
}
} // namespace

void ScenDump::Add(const ScenDump& other) noexcept
{
    if (other.m_fuel != 0)
        SetFuel(ScenDumpSaturate(std::int64_t{m_fuel} + other.m_fuel));
    if (other.m_basics != 0)
        SetBasics(ScenDumpSaturate(std::int64_t{m_basics} + other.m_basics));
    if (other.m_ammo != 0)
        SetAmmo(ScenDumpSaturate(std::int64_t{m_ammo} + other.m_ammo));
}

void ScenDump::Subtract(const ScenDump& other) noexcept
{
    if (other.m_fuel != 0)
        SetFuel(ScenDumpSaturate(std::int64_t{m_fuel} - other.m_fuel));
    if (other.m_basics != 0)
        SetBasics(ScenDumpSaturate(std::int64_t{m_basics} - other.m_basics));
    if (other.m_ammo != 0)
        SetAmmo(ScenDumpSaturate(std::int64_t{m_ammo} - other.m_ammo));
}

void ScenDump::CopyTo(ScenDump& destination, bool withLocation) const noexcept
{
    destination.SetAmmo(m_ammo);
    destination.SetFuel(m_fuel);
    destination.SetBasics(m_basics);
    if (withLocation)
        destination.SetLocation(m_location);
}

namespace
{
// floor(value x fraction), formed wide so no product can overflow.
std::int32_t ScenDumpShare(std::int32_t value, CPodFloat fraction) noexcept
{
    // The raw value is the fraction scaled by two to the power kFractionBits, so the shift undoes
    // that scale and drops the remainder: 7 at one half gives 3.
    const std::int64_t product = std::int64_t{value} * fraction.GetRaw();
    return ScenDumpSaturate(product >> CPodFloat::kFractionBits);
}
} // namespace

void ScenDump::Scale(CPodFloat fraction, std::int32_t fuelKept) noexcept
{
    // With 100 fuel, fuelKept 40 and a fraction of one half, 40 stays whole and half of the other
    // 60 is added, giving 70. A fuelKept above the stock leaves the fuel unchanged, and a negative
    // one protects nothing.
    const std::int32_t kept = std::clamp(fuelKept, 0, m_fuel);
    if (m_fuel - kept != 0)
        m_fuel = ScenDumpSaturate(std::int64_t{kept} + ScenDumpShare(m_fuel - kept, fraction));
    m_basics = ScenDumpShare(m_basics, fraction);
    m_ammo = ScenDumpShare(m_ammo, fraction);
}

std::int32_t ScenDump::GetTotalStock() const noexcept
{
    return ScenDumpSaturate(std::int64_t{m_ammo} + m_basics + m_fuel);
}

std::int32_t ScenDump::GetRawPayload() const noexcept
{
    return ScenDumpSaturate(std::int64_t{m_ammo} + m_basics);
}

std::int32_t ScenDump::GetEffectivePayload(std::int32_t fuelAllowance) const noexcept
{
    // An allowance of 80 against 50 fuel gives 0 extra, so unused allowance never reduces the
    // ammunition and basics counted.
    const std::int64_t extraFuel = std::max<std::int64_t>(0, std::int64_t{m_fuel} - fuelAllowance);
    return ScenDumpSaturate(std::int64_t{m_ammo} + m_basics + extraFuel);
}
