#include "pod/CPodEntryTable.h"

#include "pod/CPodClassRegistry.h"

#include <iterator>

namespace {

constexpr std::int32_t kClassCount = CPodClassRegistry::kMaxClassID - CPodClassRegistry::kMinClassID + 1;

} // namespace

CPodEntryTable::CPodEntryTable(CPodDatabase* database) : m_database(database)
{
    m_classMaps.reserve(kClassCount);
    for (std::int32_t i = 0; i < kClassCount; ++i)
        m_classMaps.emplace_back(CPodClassIndex::allocator_type(&m_nodePool));
    m_lastFound.resize(m_classMaps.size());
    ForgetFoundEntries();
}

CPodClassIndex::iterator CPodEntryTable::Find(std::int32_t classID, std::int32_t objectID) noexcept
{
    const auto index = static_cast<std::size_t>(classID - CPodClassRegistry::kMinClassID);
    CPodClassIndex& classMap = m_classMaps[index];
    CPodClassIndex::iterator& last = m_lastFound[index];
    if (last != classMap.end()) {
        if (last->first == objectID)
            return last;
        const auto next = std::next(last);
        if (next != classMap.end() && next->first == objectID)
            return last = next;
    }
    const auto found = classMap.find(objectID);
    if (found != classMap.end())
        last = found;
    return found;
}

void CPodEntryTable::ForgetFoundEntries() noexcept
{
    for (std::size_t i = 0; i < m_classMaps.size(); ++i)
        m_lastFound[i] = m_classMaps[i].end();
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
        if (CPodClassIndex* classMap = ClassMap(classID)) {
            CPodClassIndex::iterator& last = m_lastFound[static_cast<std::size_t>(classID - CPodClassRegistry::kMinClassID)];
            if (last == entry)
                last = classMap->end();
            classMap->erase(entry);
        }
    }
}
