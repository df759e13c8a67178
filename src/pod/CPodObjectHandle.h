#pragma once

#include "pod/CPodClassIndex.h"
#include "pod/CPodEntryTable.h"
#include "pod/CPodObjectEntry.h"
#include "pod/CPtr.h"

#include <cstdint>

class CPodDatabase;
class CPodPersistent;

// A counted reference to one index entry of a database. Lazy references hold
// one, so that an entry outlives the deletion of its object while anybody
// still refers to it. A handle that names no entry holds no use.
//
// The handle keeps the database's entry table, not the database: a handle
// that outlives its database is detached. It still names its entry, whose key
// gives the object ID it was made for, but the entry is empty and the handle
// has no database any more.
class CPodObjectHandle
{
public:
    // Class ID of a handle whose lookup found no entry.
    static constexpr std::int32_t kNoEntryClassID = -255;
    // Class ID of a handle that was cleared on purpose (a null reference).
    static constexpr std::int32_t kClearedClassID = 0;

    CPodObjectHandle() noexcept = default;
    CPodObjectHandle(const CPodObjectHandle& other) noexcept;
    CPodObjectHandle(CPodObjectHandle&& other) noexcept;
    CPodObjectHandle& operator=(const CPodObjectHandle& other) noexcept;
    CPodObjectHandle& operator=(CPodObjectHandle&& other) noexcept;
    ~CPodObjectHandle();

    // Releases the entry and makes this a cleared handle.
    void Reset() noexcept;

    // Null for an unbound handle and for one whose database has gone.
    CPodDatabase* GetDatabase() const noexcept { return m_table.IsNull() ? nullptr : m_table->GetDatabase(); }
    std::int32_t GetClassID() const noexcept { return m_classID; }
    // Whether the handle names an entry (its class ID is neither -255 nor 0).
    bool NamesEntry() const noexcept
    {
        return !m_table.IsNull() && m_classID != kNoEntryClassID && m_classID != kClearedClassID;
    }
    // Names an entry of a database that has gone.
    bool IsDetached() const noexcept { return NamesEntry() && m_table->GetDatabase() == nullptr; }
    // Whether the handle was made by the database that owns this table.
    bool BelongsTo(const CPodEntryTable* table) const noexcept { return m_table.Get() == table; }

    // The entry's key; -1 when the handle names no entry.
    std::int32_t GetObjectID() const noexcept;
    std::int32_t GetFirstNode() const noexcept;
    void SetFirstNode(std::int32_t node) noexcept;
    // The object the entry holds now; never reads it.
    CPodPersistent* GetObject() const noexcept;
    void SetObject(CPodPersistent* object) noexcept;
    std::int32_t GetSavedModificationCount() const noexcept;
    void SetSavedModificationCount(std::int32_t count) noexcept;
    // True also for a handle that names no entry.
    bool IsEmpty() const noexcept;
    bool NeedsSaving() const noexcept;
    // First node -1 and the object dropped: the entry is empty afterwards.
    void Clear() noexcept;

    CPodObjectEntry* GetEntry() const noexcept { return NamesEntry() ? &m_entry->second : nullptr; }
    // The entry's object when the handle names an entry of a database that is
    // still there and the object is in memory: what loading it would give.
    // Null otherwise (the object may still be loadable).
    CPodPersistent* GetLoadedObject() const noexcept
    {
        return NamesEntry() && m_table->GetDatabase() != nullptr ? m_entry->second.GetObject() : nullptr;
    }

private:
    friend class CPodDatabase;
    // Takes one use of the entry.
    CPodObjectHandle(CPodEntryTable* table, std::int32_t classID, CPodClassIndex::Entry* entry) noexcept;
    static CPodObjectHandle NoEntry(CPodEntryTable* table) noexcept;
    // Tells the entry's class index that the entry's object changed.
    void Restamp() const noexcept;

    CPtr<CPodEntryTable> m_table;
    std::int32_t m_classID = kClearedClassID;
    // The entry itself, not a place in its index: inserts and erases of other
    // entries move places, never entries.
    CPodClassIndex::Entry* m_entry = nullptr;
};
