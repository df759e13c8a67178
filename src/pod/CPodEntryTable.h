#pragma once

#include "pod/CPodClassIndex.h"
#include "pod/CPodNodePool.h"
#include "pod/CReferenceCounter.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

class CPodDatabase;

// The index entries of one database: one class index per class ID of the
// registry's range, their entries taken from one pool. The table is counted apart from its database because every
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

    // The class's index; null for a class ID outside the registry's range.
    CPodClassIndex* ClassMap(std::int32_t classID) noexcept;

    // The entry of the object, or null; the class ID must be in the range.
    // The table remembers where it found an entry last in each class: a
    // lookup of that entry or of the next one costs no search, so that
    // reading a class in order costs no search per object.
    CPodClassIndex::Entry* Find(std::int32_t classID, std::int32_t objectID) noexcept;

    // Drops one use of the entry, and the entry itself when that was its last
    // use and it is empty.
    void ReleaseUse(std::int32_t classID, CPodClassIndex::Entry* entry) noexcept;

private:
    std::atomic<CPodDatabase*> m_database;
    // The entries of every class index; declared first, so that it goes last.
    CPodNodePool m_nodePool;
    std::vector<CPodClassIndex> m_classMaps;
    // Per class index: where Find found an entry last. Only a hint: it is
    // checked against the key before use, so inserts and erases that move the
    // index's entries never make it name the wrong one.
    std::vector<std::size_t> m_lastFound;
};
