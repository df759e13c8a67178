#include "estab/EstabForce.h"

#include "estab/EstabAmmo.h"
#include "estab/EstabEquipment.h"
#include "estab/EstabRadio.h"
#include "pod/CPodClassImp.h"
#include "pod/CPodClassRegistry.h"
#include "pod/CPodFactoryImp.h"

namespace
{
const CPodClassImp<EstabForce, CPodFactoryImp<EstabForce>> s_class(Estab::GetStaticClassID(),
                                                                   *CPodClassRegistry::Get());

bool IsSlot(std::int32_t slot)
{
    return slot >= 0 && slot < EstabForce::kRadioSlotCount;
}

// One rule for both lists: the first entry naming the record takes the number,
// or leaves the list when the number is 0. True when the list changed.
template <class Entry, class T>
bool SetListNumber(CPodVector<Entry>& list, T* item, std::int32_t number)
{
    for (auto entry = list.begin(); entry != list.end(); ++entry) {
        if (!entry->Names(item))
            continue;
        if (number != 0)
            entry->SetNumber(number);
        else
            list.erase(entry);
        return true;
    }
    if (number == 0)
        return false;
    list.push_back(Entry(item, number));
    return true;
}
} // namespace

const CPodClass& EstabForce::GetClass() const
{
    return s_class;
}

void EstabForce::Serialize(CPodArchive& archive)
{
    Estab::Serialize(archive);
}

std::int32_t EstabForce::GetAmmoQuantity(const EstabAmmo* ammo) const noexcept
{
    for (const EstabUnitAmmo& entry : m_ammunition)
        if (entry.Names(ammo))
            return entry.GetQuantity();
    return 0;
}

void EstabForce::SetAmmoQuantity(EstabAmmo* ammo, std::int32_t quantity)
{
    if (SetListNumber(m_ammunition, ammo, quantity))
        MarkModified();
}

void EstabForce::SetEquipmentCount(EstabEquipment* equipment, std::int32_t count)
{
    if (SetListNumber(m_equipment, equipment, count))
        MarkModified();
}

EstabRadio* EstabForce::GetRadio(std::int32_t slot) const
{
    return IsSlot(slot) ? m_radios[static_cast<std::size_t>(slot)].Get() : nullptr;
}

void EstabForce::SetRadio(std::int32_t slot, EstabRadio* radio)
{
    if (!IsSlot(slot))
        return;
    m_radios[static_cast<std::size_t>(slot)].SetObject(radio);
    MarkModified();
}

bool EstabForce::HoldsRadio(std::int32_t slot, const EstabRadio* radio) const noexcept
{
    return IsSlot(slot) && m_radios[static_cast<std::size_t>(slot)] == radio;
}
