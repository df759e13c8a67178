/*
 * Keeps an object's identity and modification count in step with the change feed of its store.
 * MarkModified raises the count and goes on to NoteChanged, which lists the object once; the
 * destructor and SetDatabase take a listed object off again. Class queries go through the virtual
 * GetClass and the shared registry.
 */
#include "pod/CPodPersistent.h"

#include "pod/CPodAbstractFactoryImp.h"
#include "pod/CPodClassImp.h"
#include "pod/CPodClassRegistry.h"
#include "pod/CPodObjectStore.h"

namespace
{
const CPodClassImp<CPodPersistent, CPodAbstractFactoryImp<CPodPersistent>> s_persistentClass(
    CPodPersistent::kNoParentClassID, *CPodClassRegistry::Get());
} // namespace

// Database, object ID, feed slot and modification count start from their member defaults, not from
// the source.
CPodPersistent::CPodPersistent(const CPodPersistent& other)
    : CPodStorable(other), CReferenceCounter(other)
{
}

CPodPersistent& CPodPersistent::operator=(const CPodPersistent& other)
{
    // The feed slot and modification count stay too, so assigning alone marks nothing modified.
    CPodStorable::operator=(other);
    return *this;
}

CPodPersistent::~CPodPersistent()
{
    if (m_feedSlot >= 0 && m_database != nullptr)
        m_database->GetChangeFeed().Forget(*this);
}

void CPodPersistent::SetDatabase(CPodObjectStore* database) noexcept
{
    if (database == m_database)
        return;
    // The old store has to drop its listing before the pointer to it is overwritten.
    if (m_feedSlot >= 0 && m_database != nullptr)
        m_database->GetChangeFeed().Forget(*this);
    m_database = database;
}

void CPodPersistent::SetObjectID(std::int32_t objectID) noexcept
{
    // An ID set before SetDatabase reports nothing; changing 5 to 7 inside a store does.
    if (objectID != m_objectID && m_database != nullptr)
        m_database->GetChangeFeed().NoteLost();
    m_objectID = objectID;
}

void CPodPersistent::Serialize(CPodArchive& archive)
{
    CPodStorable::Serialize(archive);
}

CPodDatabase* CPodPersistent::GetDatabase() const noexcept
{
    return m_database != nullptr ? m_database->AsDatabase() : nullptr;
}

std::int32_t CPodPersistent::GetClassID() const
{
    return GetClass().GetClassID();
}

bool CPodPersistent::IsKindOf(std::int32_t baseClassID) const
{
    const CPodClassRegistry* registry = CPodClassRegistry::Get();
    return registry->IsKindOf(GetClassID(), baseClassID);
}

void CPodPersistent::MarkModified() noexcept
{
    // Only inequality with the saved count matters, so wrapping is harmless.
    m_modificationCount = static_cast<std::int32_t>(static_cast<std::uint32_t>(m_modificationCount) + 1U);
    NoteChanged();
}

void CPodPersistent::NoteChanged() noexcept
{
    // Once listed, later changes cost nothing more until the list is taken.
    if (m_feedSlot < 0 && m_database != nullptr)
        m_database->GetChangeFeed().NoteChanged(*this);
}
