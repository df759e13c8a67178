#include "pod/CPodEntryTable.h"

#include "pod/CPodClassRegistry.h"

namespace {

constexpr std::int32_t kClassCount = CPodClassRegistry::kMaxClassID - CPodClassRegistry::kMinClassID + 1;

} // namespace

CPodEntryTable::CPodEntryTable(CPodDatabase* database) : m_database(database)
{
    m_classMaps.reserve(kClassCount);
    for (std::int32_t i = 0; i < kClassCount; ++i)
        m_classMaps.emplace_back(CPodClassIndex::allocator_type(&m_nodePool));
}

CPodClassIndex* CPodEntryTable::ClassMap(std::int32_t classID) noexcept
{
    if (!CPodClassRegistry::IsValidClassID(classID))
        return nullptr;
    return &m_classMaps[static_cast<std::size_t>(classID - CPodClassRegistry::kMinClassID)];
}

void CPodEntryTable::ReleaseUse(std::int32_t classID, CPodClassIndex::iterator entry) noexcept
{
    if (entry->second.ReleaseUse() && entry->second.IsEmpty()) {
        if (CPodClassIndex* classMap = ClassMap(classID))
            classMap->erase(entry);
    }
}
