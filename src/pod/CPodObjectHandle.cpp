/*
 * Implements a handle that counts as one use of the table entry it names. Construction and copying
 * add a use, moving passes it on, and Reset, which the destructor calls, gives it back. The
 * getters fall back to fixed values when no entry is named, and the setters then do nothing.
 * Changing or clearing the object also restamps the index of its class.
 */
#include "pod/CPodObjectHandle.h"

#include "pod/CPodDatabase.h"
#include "pod/CPodPersistent.h"

#include <utility>

CPodObjectHandle::CPodObjectHandle(CPodEntryTable* table, std::int32_t classID,
                                   CPodClassIndex::Entry* entry) noexcept
    : m_table(table), m_classID(classID), m_entry(entry)
{
    if (NamesEntry())
        m_entry->second.AddUse();
}

CPodObjectHandle CPodObjectHandle::NoEntry(CPodEntryTable* table) noexcept
{
    // The handle keeps its table but names no entry, so no use is added.
    CPodObjectHandle handle;
    handle.m_table = table;
    handle.m_classID = kNoEntryClassID;
    return handle;
}

CPodObjectHandle::CPodObjectHandle(const CPodObjectHandle& other) noexcept
    : m_table(other.m_table), m_classID(other.m_classID), m_entry(other.m_entry)
{
    if (NamesEntry())
        m_entry->second.AddUse();
}

CPodObjectHandle::CPodObjectHandle(CPodObjectHandle&& other) noexcept
    : m_table(std::move(other.m_table)), m_classID(other.m_classID), m_entry(other.m_entry)
{
    // The use moves along with the entry, so the count stays as it is; a source left naming the
    // entry would release that use a second time.
    other.m_classID = kClearedClassID;
    other.m_entry = nullptr;
    other.m_table = nullptr;
}

CPodObjectHandle& CPodObjectHandle::operator=(const CPodObjectHandle& other) noexcept
{
    if (this != &other) {
        // The copy takes its use before this handle gives up its own, so an entry named by both
        // never drops to zero uses in between.
        CPodObjectHandle copy(other);
        *this = std::move(copy);
    }
    return *this;
}

CPodObjectHandle& CPodObjectHandle::operator=(CPodObjectHandle&& other) noexcept
{
    if (this != &other) {
        // Releases the old use while m_table is still the table it belongs to. Without the self
        // check above, this would wipe the handle being moved from.
        Reset();
        m_table = std::move(other.m_table);
        m_classID = other.m_classID;
        m_entry = other.m_entry;
        other.m_classID = kClearedClassID;
        other.m_entry = nullptr;
        other.m_table = nullptr;
    }
    return *this;
}

CPodObjectHandle::~CPodObjectHandle()
{
    Reset();
}

void CPodObjectHandle::Reset() noexcept
{
    // The use goes before the table: the last handle on a detached table
    // frees it.
    if (NamesEntry())
        m_table->ReleaseUse(m_classID, m_entry);
    m_classID = kClearedClassID;
    m_entry = nullptr;
    m_table = nullptr;
}

std::int32_t CPodObjectHandle::GetObjectID() const noexcept
{
    return NamesEntry() ? m_entry->first : CPodPersistent::kNoObjectID;
}

std::int32_t CPodObjectHandle::GetFirstNode() const noexcept
{
    return NamesEntry() ? m_entry->second.GetFirstNode() : -1;
}

void CPodObjectHandle::SetFirstNode(std::int32_t node) noexcept
{
    if (NamesEntry())
        m_entry->second.SetFirstNode(node);
}

CPodPersistent* CPodObjectHandle::GetObject() const noexcept
{
    return NamesEntry() ? m_entry->second.GetObject() : nullptr;
}

void CPodObjectHandle::SetObject(CPodPersistent* object) noexcept
{
    if (!NamesEntry())
        return;
    m_entry->second.SetObject(object);
    Restamp();
}

void CPodObjectHandle::Restamp() const noexcept
{
    // The table may have no index for the class, and then there is nothing to restamp.
    if (CPodClassIndex* index = m_table->ClassMap(m_classID))
        index->Restamp();
}

std::int32_t CPodObjectHandle::GetSavedModificationCount() const noexcept
{
    return NamesEntry() ? m_entry->second.GetSavedModificationCount() : 0;
}

void CPodObjectHandle::SetSavedModificationCount(std::int32_t count) noexcept
{
    if (NamesEntry())
        m_entry->second.SetSavedModificationCount(count);
}

bool CPodObjectHandle::IsEmpty() const noexcept
{
    return !NamesEntry() || m_entry->second.IsEmpty();
}

bool CPodObjectHandle::NeedsSaving() const noexcept
{
    return NamesEntry() && m_entry->second.NeedsSaving();
}

void CPodObjectHandle::Clear() noexcept
{
    if (!NamesEntry())
        return;
    m_entry->second.SetFirstNode(-1);
    // The object may hold handles of its own; let it go only once the entry
    // is consistent.
    CPodPersistent* object = m_entry->second.TakeObject();
    // TakeObject left the reference count alone, so the entry's reference is now held here and the
    // Release below gives it back. An object that was never loaded is null and needs none.
    Restamp();
    if (object != nullptr)
        object->Release();
}
