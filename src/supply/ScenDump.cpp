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
        archive.SerializeStorable(oldAmmunition);
        if (archive.IsLoading())
            m_ammo = 0;
    }
    archive.SerializeInt32(m_basics);
    archive.SerializeInt32(m_fuel);
    archive.SerializeStorable(m_location);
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

void ScenDump::AddTo(const ScenDump& other) noexcept
{
    m_ammo = ScenDumpSaturate(std::int64_t{m_ammo} + other.m_ammo);
    m_basics = ScenDumpSaturate(std::int64_t{m_basics} + other.m_basics);
    m_fuel = ScenDumpSaturate(std::int64_t{m_fuel} + other.m_fuel);
}

std::int32_t ScenDump::GetTotalStock() const noexcept
{
    return ScenDumpSaturate(std::int64_t{m_ammo} + m_basics + m_fuel);
}
