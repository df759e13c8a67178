#pragma once

#include "pod/CPodDatabaseArchive.h"

#include <cstdint>
#include <memory>

// Serialises one object into memory and hands the bytes to the database as the
// object's new node chain. Referenced objects are written by their own entries.
class CPodDatabaseWriteArchive : public CPodDatabaseArchive
{
public:
    static constexpr std::int32_t kInitialCapacity = 16;
    // Null reference in a database: (0, -1).
    static constexpr std::int32_t kNullReferenceClassID = 0;

    CPodDatabaseWriteArchive(CPodObjectStore& database, CPodPersistent& root) noexcept;
    ~CPodDatabaseWriteArchive() override;

    void Run() override;
    // Appends, doubling the buffer as needed.
    void Transfer(void* bytes, std::int32_t count) override;
    // (class ID, object ID), or (0, -1) for null. An object not yet in a database
    // is stored as (class ID, -1) and so reads back as null.
    void SerializeReference(CPodPersistent*& object) override;

    // Capacity the buffer reached in the last run (it is freed when the run ends).
    std::int32_t GetCapacity() const noexcept { return m_capacity; }
    std::int32_t GetLength() const noexcept { return m_length; }

private:
    struct FreeBuffer
    {
        void operator()(std::uint8_t* bytes) const noexcept;
    };
    // C allocation so that growth can use realloc, which moves large buffers
    // without copying them.
    std::unique_ptr<std::uint8_t, FreeBuffer> m_buffer;
    std::int32_t m_capacity = 0;
    std::int32_t m_length = 0;
};
