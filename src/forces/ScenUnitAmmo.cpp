/*
 * Ties each ammunition entry to the current establishment database and stores its reference before
 * its quantity.
 */
#include "forces/ScenUnitAmmo.h"

#include "app/ScenarioDocument.h"
#include "estab/EstabAmmo.h"
#include "pod/CPodArchive.h"

// Even an empty entry needs the database getter, to resolve a reference set later.
ScenUnitAmmo::ScenUnitAmmo() : m_ammo(&GetCurrentEstabDatabase) {}

ScenUnitAmmo::ScenUnitAmmo(EstabAmmo* ammo, std::int32_t quantity)
    : m_ammo(&GetCurrentEstabDatabase), m_quantity(quantity)
{
    m_ammo = ammo;
}

void ScenUnitAmmo::Serialize(CPodArchive& archive)
{
    archive.SerializeStorable(m_ammo);
    archive.SerializeInt32(m_quantity);
}

EstabAmmo* ScenUnitAmmo::GetAmmo() const
{
    return m_ammo.Get();
}
