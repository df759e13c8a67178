#pragma once

#include "estab/Estab.h"
#include "estab/EstabUnitAmmo.h"
#include "estab/EstabUnitEquipment.h"
#include "pod/CPodIDPtr.h"
#include "pod/CPodVector.h"

#include <array>
#include <cstdint>

class EstabAmmo;
class EstabEquipment;
class EstabRadio;

// The establishment of one kind of unit. So far only what the deletion of
// equipment, radios and ammunition works on: the equipment and ammunition
// lists and the four radio slots.
class EstabForce : public Estab
{
public:
    static constexpr std::int32_t GetStaticClassID() { return 48; }
    static constexpr const char* GetStaticClassName() { return "EstabForce"; }

    static constexpr std::int32_t kRadioSlotCount = 4;

    EstabForce() = default;

    // Stores the name and description only: the rest of the record's stored
    // form is not written yet.
    void Serialize(CPodArchive& archive) override;
    const CPodClass& GetClass() const override;

    CPodVectorIterator<EstabUnitAmmo> GetUnitAmmoIterator() { return m_ammunition.GetIterator(); }
    CPodVectorIterator<EstabUnitEquipment> GetUnitEquipmentIterator() { return m_equipment.GetIterator(); }
    const CPodVector<EstabUnitAmmo>& GetAmmoList() const noexcept { return m_ammunition; }
    const CPodVector<EstabUnitEquipment>& GetEquipmentList() const noexcept { return m_equipment; }

    // Quantity of the first entry for the ammunition; 0 when none.
    std::int32_t GetAmmoQuantity(const EstabAmmo* ammo) const noexcept;
    // Sets the number of the first entry for the record; 0 removes the entry,
    // a record not yet listed is appended. Nothing changes (and the record is
    // not marked) for 0 of a record that is not listed.
    void SetAmmoQuantity(EstabAmmo* ammo, std::int32_t quantity);
    void SetEquipmentCount(EstabEquipment* equipment, std::int32_t count);

    // Slot 0..3; another slot answers null and sets nothing.
    EstabRadio* GetRadio(std::int32_t slot) const;
    void SetRadio(std::int32_t slot, EstabRadio* radio);
    // Whether the slot names this radio (without reading it).
    bool HoldsRadio(std::int32_t slot, const EstabRadio* radio) const noexcept;

private:
    CPodVector<EstabUnitAmmo> m_ammunition;
    CPodVector<EstabUnitEquipment> m_equipment;
    std::array<CPodIDPtr<EstabRadio>, kRadioSlotCount> m_radios;
};
