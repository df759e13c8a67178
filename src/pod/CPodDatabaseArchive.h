#pragma once

#include "pod/CPodArchive.h"

class CPodPersistent;

// Archive that turns one object of a database into the bytes of its node chain,
// or back. The database makes one per read or write and calls Run.
class CPodDatabaseArchive : public CPodArchive
{
public:
    ~CPodDatabaseArchive() override;

    // The data version of the database's file.
    std::int32_t GetVersion() const override;
    // The reference database when one is set, otherwise the archive's own database.
    CPodObjectStore* GetObjectStore() const noexcept override;

    // Reads or writes the root object and what it pulls in. The failed flag
    // (HasFailed) tells whether everything went well.
    virtual void Run() = 0;

    CPodObjectStore& GetOwnDatabase() const noexcept { return m_database; }
    CPodPersistent& GetRootObject() const noexcept { return m_root; }

protected:
    CPodDatabaseArchive(CPodObjectStore& database, CPodPersistent& root, bool storing) noexcept;

    // Whether references resolve in the archive's own database.
    bool ResolvesInOwnDatabase() const noexcept;

private:
    CPodObjectStore& m_database;
    CPodPersistent& m_root;
};
