#pragma once

#include "pod/CPodIDPtr.h"
#include "pod/CPodStorable.h"

#include <cstdint>

class CPodArchive;
class EstabEquipment;

// One entry of a unit's equipment list: a vehicle or weapon of the
// establishment database and how many the unit holds. Stored as the
// reference, then the int32 count; the reference resolves in the
// establishment database of the current document.
class ScenUnitEquipment final : public CPodStorable
{
public:
    // A null reference and an int32.
    static constexpr std::int64_t kMinStoredSize = 8;

    ScenUnitEquipment();
    ScenUnitEquipment(EstabEquipment* item, std::int32_t count);
    ScenUnitEquipment(const ScenUnitEquipment&) = default;
    ScenUnitEquipment& operator=(const ScenUnitEquipment&) = default;
    ~ScenUnitEquipment() = default;

    void Serialize(CPodArchive& archive) override;

    // Null when the reference is unset or its record cannot be read.
    EstabEquipment* GetItem() const;
    const CPodIDPtr<EstabEquipment>& GetReference() const noexcept { return m_item; }
    std::int32_t GetCount() const noexcept { return m_count; }
    void SetCount(std::int32_t count) noexcept { m_count = count; }

private:
    CPodIDPtr<EstabEquipment> m_item;
    std::int32_t m_count = 0;
};
