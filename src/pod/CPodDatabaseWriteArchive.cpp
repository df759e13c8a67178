#include "pod/CPodDatabaseWriteArchive.h"

#include "pod/CPodObjectStore.h"
#include "pod/CPodPersistent.h"

#include <cstring>
#include <limits>
#include <new>

CPodDatabaseWriteArchive::CPodDatabaseWriteArchive(CPodObjectStore& database, CPodPersistent& root) noexcept
    : CPodDatabaseArchive(database, root, true)
{
}

CPodDatabaseWriteArchive::~CPodDatabaseWriteArchive() = default;

void CPodDatabaseWriteArchive::Run()
{
    m_buffer = std::make_unique<std::uint8_t[]>(kInitialCapacity);
    m_capacity = kInitialCapacity;
    m_length = 0;
    CPodPersistent& root = GetRootObject();
    root.Serialize(*this);
    // Bytes of a serialisation that failed half-way are never stored.
    if (!HasFailed() &&
        !GetOwnDatabase().WriteObjectData(root.GetClassID(), root.GetObjectID(), m_buffer.get(), m_length))
        SetFailed();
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
    const std::int64_t needed = static_cast<std::int64_t>(m_length) + count;
    if (needed > std::numeric_limits<std::int32_t>::max()) {
        SetFailed();
        return;
    }
    if (needed > m_capacity) {
        std::int64_t capacity = m_capacity;
        while (capacity < needed)
            capacity *= 2;
        if (capacity > std::numeric_limits<std::int32_t>::max())
            capacity = std::numeric_limits<std::int32_t>::max();
        std::unique_ptr<std::uint8_t[]> grown(new (std::nothrow) std::uint8_t[static_cast<std::size_t>(capacity)]);
        if (grown == nullptr) {
            SetFailed();
            return;
        }
        std::memcpy(grown.get(), m_buffer.get(), static_cast<std::size_t>(m_length));
        m_buffer = std::move(grown);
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
