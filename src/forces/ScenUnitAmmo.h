#pragma once

#include "pod/CPodIDPtr.h"
#include "pod/CPodStorable.h"

#include <cstdint>

class CPodArchive;
class EstabAmmo;

// One entry of a unit's ammunition list: an ammunition of the establishment
// database and the quantity held. Stored as the reference, then the int32
// quantity; the reference resolves in the establishment database of the
// current document.
class ScenUnitAmmo final : public CPodStorable
{
public:
    // A null reference and an int32.
    static constexpr std::int64_t kMinStoredSize = 8;

    ScenUnitAmmo();
    ScenUnitAmmo(EstabAmmo* ammo, std::int32_t quantity);
    ScenUnitAmmo(const ScenUnitAmmo&) = default;
    ScenUnitAmmo& operator=(const ScenUnitAmmo&) = default;
    ~ScenUnitAmmo() = default;

    void Serialize(CPodArchive& archive) override;

    // Null when the reference is unset or its record cannot be read.
    EstabAmmo* GetAmmo() const;
    const CPodIDPtr<EstabAmmo>& GetReference() const noexcept { return m_ammo; }
    std::int32_t GetQuantity() const noexcept { return m_quantity; }
    void SetQuantity(std::int32_t quantity) noexcept { m_quantity = quantity; }

private:
    CPodIDPtr<EstabAmmo> m_ammo;
    std::int32_t m_quantity = 0;
};
