/*
 * Answers, for the read and write archives built on it, which data version applies and which
 * database references resolve in.
 */
#include "pod/CPodDatabaseArchive.h"

#include "pod/CPodObjectStore.h"

CPodDatabaseArchive::CPodDatabaseArchive(CPodObjectStore& database, CPodPersistent& root,
                                         bool storing) noexcept
    : CPodArchive(storing), m_database(database), m_root(root)
{
}

CPodDatabaseArchive::~CPodDatabaseArchive() = default;

std::int32_t CPodDatabaseArchive::GetVersion() const
{
    return m_database.GetDataVersion();
}

CPodObjectStore* CPodDatabaseArchive::GetObjectStore() const noexcept
{
    CPodObjectStore* reference = GetReferenceDatabase();
    return reference != nullptr ? reference : &m_database;
}

bool CPodDatabaseArchive::ResolvesInOwnDatabase() const noexcept
{
    // A reference database that is the archive's own store counts as own, just like having none
    // set.
    const CPodObjectStore* reference = GetReferenceDatabase();
    return reference == nullptr || reference == &m_database;
}
