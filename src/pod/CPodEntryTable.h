#pragma once

#include "pod/CPodNodePool.h"
#include "pod/CPodObjectEntry.h"
#include "pod/CReferenceCounter.h"

#include <atomic>
#include <cstdint>
#include <vector>

class CPodDatabase;

// The index entries of one database: one ordered map per class ID of the
// registry's range, their nodes taken from one pool. The table is counted apart from its database because every
// handle on an entry keeps it: lazy references in other databases' records may
// outlive the database they point into (a saved game or a failed load tears the
// scenario, establishment and map databases down in any order). When the
// database goes it detaches the table; the entries that handles still use stay,
// empty, and their keys still name the objects they stood for.
class CPodEntryTable final : public CReferenceCounter
{
public:
    explicit CPodEntryTable(CPodDatabase* database);
    CPodEntryTable(const CPodEntryTable&) = delete;
    CPodEntryTable& operator=(const CPodEntryTable&) = delete;

    // The database the entries belong to; null once it has gone.
    CPodDatabase* GetDatabase() const noexcept { return m_database.load(std::memory_order_acquire); }
    void Detach() noexcept { m_database.store(nullptr, std::memory_order_release); }

    // The class's map; null for a class ID outside the registry's range.
    CPodClassIndex* ClassMap(std::int32_t classID) noexcept;

    // The entry of the object in the class's map, or the map's end; the class
    // ID must be in the range. The table remembers the entry found last in
    // each class: a lookup of that entry or of the next one walks no tree, so
    // that reading a class in order costs no search per object.
    CPodClassIndex::iterator Find(std::int32_t classID, std::int32_t objectID) noexcept;
    // Must precede erasing entries other than through ReleaseUse.
    void ForgetFoundEntries() noexcept;

    // Drops one use of the entry, and the entry itself when that was its last
    // use and it is empty.
    void ReleaseUse(std::int32_t classID, CPodClassIndex::iterator entry) noexcept;

private:
    std::atomic<CPodDatabase*> m_database;
    // The nodes of every class map; declared first, so that it goes last.
    CPodNodePool m_nodePool;
    std::vector<CPodClassIndex> m_classMaps;
    // Per class map: the entry Find returned last, or the map's end.
    std::vector<CPodClassIndex::iterator> m_lastFound;
};
