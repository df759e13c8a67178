#pragma once

#include "estab/EstabEquipment.h"

// "Air", "Land", "Naval"; "" outside them.
const char* GetRadioNetTypeName(std::int32_t type);
// "HF", "VHF", "UNF"; "" outside them.
const char* GetRadioFrequencyTypeName(std::int32_t type);

// A radio that unit establishments carry in up to four slots. Its values serve
// data entry only.
class EstabRadio : public EstabEquipment
{
public:
    static constexpr std::int32_t GetStaticClassID() { return 52; }
    static constexpr const char* GetStaticClassName() { return "EstabRadio"; }

    EstabRadio() = default;

    // After the equipment fields: net type and frequency type (one byte each),
    // maximum range (int32 m), gain.
    void Serialize(CPodArchive& archive) override;
    const CPodClass& GetClass() const override;
    // Clears every unit establishment's radio slot that holds it, then does
    // what every item of equipment does.
    void Delete() override;
    const char* GetKindName() const override { return "Radio"; }

    std::int32_t GetNetType() const noexcept { return m_netType; }
    void SetNetType(std::int32_t type);
    std::int32_t GetFrequencyType() const noexcept { return m_frequencyType; }
    void SetFrequencyType(std::int32_t type);
    std::int32_t GetMaxRange() const noexcept { return m_maxRange; }
    void SetMaxRange(std::int32_t metres);
    CPodFloat GetGain() const noexcept { return m_gain; }
    void SetGain(CPodFloat gain);

private:
    std::int32_t m_netType = 1;
    std::int32_t m_frequencyType = 1;
    std::int32_t m_maxRange = 5000;
    CPodFloat m_gain = CPodFloat(30);
};
