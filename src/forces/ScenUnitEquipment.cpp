/*
 * Builds, stores and resolves one equipment entry; both constructors give the reference
 * GetCurrentEstabDatabase to find its records with, and one Serialize order serves saving and
 * loading.
 */
#include "forces/ScenUnitEquipment.h"

#include "app/ScenarioDocument.h"
#include "estab/EstabEquipment.h"
#include "pod/CPodArchive.h"

ScenUnitEquipment::ScenUnitEquipment() : m_item(&GetCurrentEstabDatabase) {}

ScenUnitEquipment::ScenUnitEquipment(EstabEquipment* item, std::int32_t count)
    : m_item(&GetCurrentEstabDatabase), m_count(count)
{
    m_item = item;
}

void ScenUnitEquipment::Serialize(CPodArchive& archive)
{
    archive.SerializeStorable(m_item);
    archive.SerializeInt32(m_count);
}

EstabEquipment* ScenUnitEquipment::GetItem() const
{
    return m_item.Get();
}
