/*
 * Builds one object's stored bytes in a growing memory buffer. Run allocates the buffer, lets the
 * root serialise itself through Transfer and SerializeReference, and passes the bytes to the
 * database only if nothing failed. Errors collect in the archive's failed flag.
 */
#include "pod/CPodDatabaseWriteArchive.h"

#include "pod/CPodObjectStore.h"
#include "pod/CPodPersistent.h"

#include <cstdlib>
#include <cstring>
#include <limits>

CPodDatabaseWriteArchive::CPodDatabaseWriteArchive(CPodObjectStore& database, CPodPersistent& root) noexcept
    : CPodDatabaseArchive(database, root, true)
{
}

CPodDatabaseWriteArchive::~CPodDatabaseWriteArchive() = default;

void CPodDatabaseWriteArchive::FreeBuffer::operator()(std::uint8_t* bytes) const noexcept
{
    std::free(bytes);
}

void CPodDatabaseWriteArchive::Run()
{
    m_buffer.reset(static_cast<std::uint8_t*>(std::malloc(kInitialCapacity)));
    m_capacity = m_buffer != nullptr ? kInitialCapacity : 0;
    m_length = 0;
    if (m_buffer == nullptr) {
        SetFailed();
        return;
    }
    CPodPersistent& root = GetRootObject();
    root.Serialize(*this);
    // Bytes of a serialisation that failed half-way are never stored.
    if (!HasFailed() &&
        !GetOwnDatabase().WriteObjectData(root.GetClassID(), root.GetObjectID(), m_buffer.get(), m_length))
        SetFailed();
    // Length and capacity keep their values for the getters; a Transfer after this point finds no
    // buffer and fails.
    m_buffer.reset();
}

void CPodDatabaseWriteArchive::Transfer(void* bytes, std::int32_t count)
{
    if (count <= 0) {
        if (count < 0)
            SetFailed();
        return;
    }
    if (m_buffer == nullptr) {
        SetFailed();
        return;
    }
    // Summed in 64 bits, so a length near the int32 limit cannot overflow before the check.
    const std::int64_t needed = static_cast<std::int64_t>(m_length) + count;
    if (needed > std::numeric_limits<std::int32_t>::max()) {
        SetFailed();
        return;
    }
    if (needed > m_capacity) {
        // With capacity 16, length 10 and count 30, 40 bytes are needed and the capacity goes 16,
        // 32, 64.
        std::int64_t capacity = m_capacity;
        while (capacity < needed)
            capacity *= 2;
        // Doubling 2^30 gives 2^31, one above the int32 limit; the clamped size still holds the
        // bytes needed, which were checked above.
        if (capacity > std::numeric_limits<std::int32_t>::max())
            capacity = std::numeric_limits<std::int32_t>::max();
        // If realloc fails, the old block stays valid and owned by m_buffer. If it succeeds, the
        // old pointer is dead, so it is released without being freed.
        void* grown = std::realloc(m_buffer.get(), static_cast<std::size_t>(capacity));
        if (grown == nullptr) {
            SetFailed();
            return;
        }
        (void)m_buffer.release();
        m_buffer.reset(static_cast<std::uint8_t*>(grown));
        m_capacity = static_cast<std::int32_t>(capacity);
    }
    std::memcpy(m_buffer.get() + m_length, bytes, static_cast<std::size_t>(count));
    m_length = static_cast<std::int32_t>(needed);
}

void CPodDatabaseWriteArchive::SerializeReference(CPodPersistent*& object)
{
    std::int32_t classID = kNullReferenceClassID;
    std::int32_t objectID = kNoObjectID;
    if (object != nullptr) {
        classID = object->GetClassID();
        objectID = object->GetObjectID();
    }
    SerializeInt32(classID);
    SerializeInt32(objectID);
}
