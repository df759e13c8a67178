/*
 * Keeps a database's entries in one index per class ID, all drawing on a shared node pool. A class
 * ID minus the lowest valid ID gives the slot in both the index list and the list of last-found
 * positions, so the two must stay the same length.
 */
#include "pod/CPodEntryTable.h"

#include "pod/CPodClassRegistry.h"

namespace {

// Both ends of the range count, hence the one added.
constexpr std::int32_t kClassCount = CPodClassRegistry::kMaxClassID - CPodClassRegistry::kMinClassID + 1;

} // namespace

CPodEntryTable::CPodEntryTable(CPodDatabase* database) : m_database(database)
{
    m_classMaps.reserve(kClassCount);
    for (std::int32_t i = 0; i < kClassCount; ++i)
        m_classMaps.emplace_back(&m_nodePool);
    m_lastFound.resize(m_classMaps.size(), 0);
}

CPodClassIndex::Entry* CPodEntryTable::Find(std::int32_t classID, std::int32_t objectID) noexcept
{
    const auto index = static_cast<std::size_t>(classID - CPodClassRegistry::kMinClassID);
    return m_classMaps[index].FindNear(objectID, m_lastFound[index]);
}

CPodClassIndex* CPodEntryTable::ClassMap(std::int32_t classID) noexcept
{
    if (!CPodClassRegistry::IsValidClassID(classID))
        return nullptr;
    return &m_classMaps[static_cast<std::size_t>(classID - CPodClassRegistry::kMinClassID)];
}

void CPodEntryTable::ReleaseUse(std::int32_t classID, CPodClassIndex::Entry* entry) noexcept
{
    // An unused entry that is not empty stays in its index.
    if (entry->second.ReleaseUse() && entry->second.IsEmpty()) {
        if (CPodClassIndex* classMap = ClassMap(classID))
            classMap->erase(entry->first);
    }
}
