#pragma once

#include "pod/CPodDatabaseArchive.h"

#include <cstdint>
#include <vector>

// Reads one object from its node chain and, in the same run, every not yet
// loaded object of the same database that it refers to by counted pointer.
//
// When any object of the run cannot be read, or a Serialize throws, the objects
// this run created for references are taken out of their entries again so that no
// unread instance is left behind as loaded; the database drops the root itself.
class CPodDatabaseReadArchive : public CPodDatabaseArchive
{
public:
    CPodDatabaseReadArchive(CPodObjectStore& database, CPodPersistent& root) noexcept;
    ~CPodDatabaseReadArchive() override;

    void Run() override;
    // Copies from the current object's bytes; past their end the rest reads as
    // zero and the archive fails.
    void Transfer(void* bytes, std::int32_t count) override;
    std::int64_t GetRemainingBytes() const override;
    // In the own database: (class ID, object ID) -> the loaded object, or a new
    // instance read later in this run. A reference to an object the index does not
    // hold (a damaged file) reads as null.
    void SerializeReference(CPodPersistent*& object) override;

private:
    void ReadOneObject(CPodPersistent& object);
    void DropCreatedObjects() noexcept;

    std::vector<std::uint8_t> m_buffer;
    std::size_t m_position = 0;
    // Created while reading references, each holding one reference until the run ends.
    std::vector<CPodPersistent*> m_pending;
};
