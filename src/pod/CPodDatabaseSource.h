#pragma once

#include "pod/CPodEntryTable.h"
#include "pod/CPtr.h"

#include <cstdint>

class CPodDatabase;

// Where a lazy reference looks its object up: a given database, or a function
// that names the database when asked (members of scenario records that refer
// into the establishment or map database open beside the scenario), or nowhere
// yet (the reference then resolves in the database its owner is read from).
//
// A given database is held through its entry table, so a source that outlives
// its database names none instead of a database that is gone.
class CPodDatabaseSource
{
public:
    using Provider = CPodDatabase* (*)();

    enum class Kind : std::uint8_t
    {
        None,
        Database,
        Provider,
    };

    CPodDatabaseSource() noexcept = default;
    explicit CPodDatabaseSource(Provider provider) noexcept;

    Kind GetSourceKind() const noexcept { return m_kind; }
    // The stored database (null once it has gone), the provider's answer, or
    // null for none.
    CPodDatabase* GetDatabase() const;

    void SetSourceDatabase(CPodDatabase* database) noexcept;
    void SetSourceProvider(Provider provider) noexcept;
    void ClearSource() noexcept;

private:
    CPtr<CPodEntryTable> m_database;
    Provider m_provider = nullptr;
    Kind m_kind = Kind::None;
};
