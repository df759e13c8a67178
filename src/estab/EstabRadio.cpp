/*
 * Adds net type, frequency type, range and gain to the common equipment record, and names the two
 * types for display. The setters store values unchecked and mark the record modified; the name
 * lookups answer an empty string for a code outside their lists. Deleting a radio first takes it
 * out of the units that carry it.
 */
#include "estab/EstabRadio.h"

#include "estab/EstabForce.h"
#include "pod/CPodArchive.h"
#include "pod/CPodClassImp.h"
#include "pod/CPodClassRegistry.h"
#include "pod/CPodFactoryImp.h"
#include "pod/CPodObjectIterator.h"

#include <array>

namespace
{
const CPodClassImp<EstabRadio, CPodFactoryImp<EstabRadio>> s_estabRadioClass(EstabEquipment::GetStaticClassID(),
                                                                   *CPodClassRegistry::Get());

constexpr std::array<const char*, 3> kNetTypeNames = {"Air", "Land", "Naval"};
constexpr std::array<const char*, 3> kFrequencyTypeNames = {"HF", "VHF", "UNF"};

// Both lookups share this bounds check: index 2 gives the last name, while -1 and 3 give "".
const char* Name(const std::array<const char*, 3>& names, std::int32_t index)
{
    if (index < 0 || index >= static_cast<std::int32_t>(names.size()))
        return "";
    return names[static_cast<std::size_t>(index)];
}
} // namespace

const char* GetRadioNetTypeName(std::int32_t type)
{
    return Name(kNetTypeNames, type);
}

const char* GetRadioFrequencyTypeName(std::int32_t type)
{
    return Name(kFrequencyTypeNames, type);
}

const CPodClass& EstabRadio::GetClass() const
{
    return s_estabRadioClass;
}

void EstabRadio::Serialize(CPodArchive& archive)
{
    EstabEquipment::Serialize(archive);
    archive.SerializeIntAsByte(m_netType);
    archive.SerializeIntAsByte(m_frequencyType);
    archive.SerializeInt32(m_maxRange);
    archive.SerializeFloat(m_gain);
}

void EstabRadio::Delete()
{
    // A radio keeps no list of its carriers, so all units of the database are searched. This has
    // to come before the base class deletes the record, while the radio can still be compared with
    // the slots.
    for (CPodObjectIterator<EstabForce> it(GetDatabase()); !it.AtEnd(); it.Next()) {
        EstabForce* force = it.Current();
        if (force == nullptr)
            continue;
        // The loop goes on after a match, because one unit may hold the same radio in several
        // slots.
        for (std::int32_t slot = 0; slot < EstabForce::kRadioSlotCount; ++slot)
            if (force->HoldsRadio(slot, this))
                force->SetRadio(slot, nullptr);
    }
    EstabEquipment::Delete();
}

void EstabRadio::SetNetType(std::int32_t type)
{
    m_netType = type;
    MarkModified();
}

void EstabRadio::SetFrequencyType(std::int32_t type)
{
    m_frequencyType = type;
    MarkModified();
}

void EstabRadio::SetMaxRange(std::int32_t metres)
{
    m_maxRange = metres;
    MarkModified();
}

void EstabRadio::SetGain(CPodFloat gain)
{
    m_gain = gain;
    MarkModified();
}
