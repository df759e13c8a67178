#pragma once

#include "estab/Estab.h"
#include "pod/CPodFloat.h"

// A kind of ammunition that weapons fire and unit establishments hold.
class EstabAmmo : public Estab
{
public:
    static constexpr std::int32_t GetStaticClassID() { return 56; }
    static constexpr const char* GetStaticClassName() { return "EstabAmmo"; }

    EstabAmmo() = default;

    // After the name and description: value (raw int32), batch size (int32).
    void Serialize(CPodArchive& archive) override;
    const CPodClass& GetClass() const override;
    // Clears the ammunition from every weapon's fire tables and from every unit
    // establishment's ammunition list, then removes it.
    void Delete() override;

    // An amount per batch, read by the unit ammunition computations.
    CPodFloat GetValue() const noexcept { return m_value; }
    void SetValue(CPodFloat value);
    std::int32_t GetBatchSize() const noexcept { return m_batchSize; }
    void SetBatchSize(std::int32_t size);

private:
    CPodFloat m_value;
    std::int32_t m_batchSize = 0;
};
