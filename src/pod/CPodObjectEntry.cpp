/*
 * Moves the entry's counted reference on its object in and out, and compares modification counts
 * to find unsaved changes.
 */
#include "pod/CPodObjectEntry.h"

#include "pod/CPodPersistent.h"

CPodObjectEntry::~CPodObjectEntry()
{
    SetObject(nullptr);
}

void CPodObjectEntry::SetObject(CPodPersistent* object) noexcept
{
    // Counting the new object first keeps it alive when it is the one already held.
    if (object != nullptr)
        object->AddRef();
    CPodPersistent* previous = m_object;
    m_object = object;
    if (previous != nullptr)
        previous->Release();
}

CPodPersistent* CPodObjectEntry::TakeObject() noexcept
{
    CPodPersistent* object = m_object;
    m_object = nullptr;
    return object;
}

bool CPodObjectEntry::NeedsSaving() const noexcept
{
    return !IsEmpty() && m_object != nullptr && m_object->GetModificationCount() != m_savedModificationCount;
}
