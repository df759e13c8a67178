/*
 * Walks one class's entries in index order, searching the index afresh from the last object ID at
 * each step.
 */
#include "pod/CPodIndexCursor.h"

#include "pod/CPodDatabase.h"

void CPodIndexCursor::Begin(CPodDatabase* database, std::int32_t classID)
{
    m_database = database;
    m_classID = classID;
    SeekLive(true, 0);
}

void CPodIndexCursor::Next()
{
    if (!m_atEnd)
        SeekLive(false, m_objectID);
}

void CPodIndexCursor::SeekLive(bool fromStart, std::int32_t after)
{
    // Set first, so a null database or no live entry left ends the walk, and Next then does
    // nothing until Begin runs again.
    m_atEnd = true;
    if (m_database == nullptr)
        return;
    // With entries 3, 5 and 9, a step from 5 finds 9 even if 5 has been erased meanwhile.
    const CPodClassIndex& classMap = m_database->GetClassIndex(m_classID);
    auto position = fromStart ? classMap.begin() : classMap.upper_bound(after);
    while (position != classMap.end() && position->second.IsEmpty())
        ++position;
    if (position == classMap.end())
        return;
    m_objectID = position->first;
    m_atEnd = false;
}
