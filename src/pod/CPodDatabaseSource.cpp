/*
 * Picks the database a lazy reference looks in, from a stored database or a provider function. The
 * setters replace kind, database and provider together, so no earlier source lingers, and
 * GetDatabase asks afresh on each call.
 */
#include "pod/CPodDatabaseSource.h"

#include "pod/CPodDatabase.h"

CPodDatabaseSource::CPodDatabaseSource(Provider provider) noexcept
{
    SetSourceProvider(provider);
}

CPodDatabase* CPodDatabaseSource::GetDatabase() const
{
    switch (m_kind) {
    case Kind::Database:
        return m_database.IsNull() ? nullptr : m_database->GetDatabase();
    case Kind::Provider:
        return m_provider != nullptr ? m_provider() : nullptr;
    case Kind::None:
        break;
    }
    return nullptr;
}

void CPodDatabaseSource::SetSourceDatabase(CPodDatabase* database) noexcept
{
    // A null database still sets the kind to Database, and GetDatabase then returns null.
    m_database = database != nullptr ? database->GetEntryTable() : nullptr;
    m_provider = nullptr;
    m_kind = Kind::Database;
}

void CPodDatabaseSource::SetSourceProvider(Provider provider) noexcept
{
    m_database = nullptr;
    m_provider = provider;
    m_kind = Kind::Provider;
}

void CPodDatabaseSource::ClearSource() noexcept
{
    m_database = nullptr;
    m_provider = nullptr;
    m_kind = Kind::None;
}
