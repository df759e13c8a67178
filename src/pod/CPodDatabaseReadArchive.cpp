#include "pod/CPodDatabaseReadArchive.h"

#include "pod/CPodObjectStore.h"
#include "pod/CPodPersistent.h"

#include <cstring>
#include <utility>

namespace {

// One object's stored bytes are read into a buffer kept from the last object
// read on this thread, so that loading many objects does not allocate and
// free a buffer for each. A read nested in another (an object loaded while
// another is being read) finds none kept and allocates its own. A buffer
// larger than this is let go rather than kept.
constexpr std::size_t kPodReadArchiveKeptBufferBytes = std::size_t{1} << 20;

thread_local std::vector<std::uint8_t> s_podReadArchiveSpareBuffer;

} // namespace

CPodDatabaseReadArchive::CPodDatabaseReadArchive(CPodObjectStore& database, CPodPersistent& root) noexcept
    : CPodDatabaseArchive(database, root, false)
{
}

CPodDatabaseReadArchive::~CPodDatabaseReadArchive()
{
    for (CPodPersistent* object : m_pending)
        object->Release();
}

void CPodDatabaseReadArchive::Run()
{
    try {
        ReadOneObject(GetRootObject());
        // Objects met while reading are appended and read in the same pass, so
        // cycles end: each is created, and entered, before it is read.
        for (std::size_t i = 0; i < m_pending.size(); ++i) {
            CPodPersistent* next = m_pending[i];
            ReadOneObject(*next);
        }
    } catch (...) {
        DropCreatedObjects();
        throw;
    }
    if (HasFailed())
        DropCreatedObjects();
}

void CPodDatabaseReadArchive::ReadOneObject(CPodPersistent& object)
{
    std::vector<std::uint8_t> bytes = std::exchange(s_podReadArchiveSpareBuffer, {});
    if (!GetOwnDatabase().ReadObjectData(object.GetClassID(), object.GetObjectID(), bytes)) {
        SetFailed();
        return;
    }
    m_buffer.swap(bytes);
    m_position = 0;
    object.Serialize(*this);
    m_buffer.clear();
    m_position = 0;
    if (m_buffer.capacity() <= kPodReadArchiveKeptBufferBytes &&
        m_buffer.capacity() > s_podReadArchiveSpareBuffer.capacity())
        s_podReadArchiveSpareBuffer.swap(m_buffer);
    m_buffer = {};
}

void CPodDatabaseReadArchive::DropCreatedObjects() noexcept
{
    for (CPodPersistent* object : m_pending)
        GetOwnDatabase().DropObject(object->GetClassID(), object->GetObjectID());
}

void CPodDatabaseReadArchive::Transfer(void* bytes, std::int32_t count)
{
    if (count <= 0) {
        if (count < 0)
            SetFailed();
        return;
    }
    const std::size_t wanted = static_cast<std::size_t>(count);
    const std::size_t available = m_buffer.size() - m_position;
    const std::size_t copied = wanted < available ? wanted : available;
    if (copied > 0)
        std::memcpy(bytes, m_buffer.data() + m_position, copied);
    m_position += copied;
    if (copied < wanted) {
        // A layout that asks for more than the stored chain holds: damaged data or
        // a wrong version gate. Never read outside the buffer.
        std::memset(static_cast<std::uint8_t*>(bytes) + copied, 0, wanted - copied);
        SetFailed();
    }
}

std::int64_t CPodDatabaseReadArchive::GetRemainingBytes() const
{
    return static_cast<std::int64_t>(m_buffer.size() - m_position);
}

void CPodDatabaseReadArchive::SerializeReference(CPodPersistent*& object)
{
    if (!ResolvesInOwnDatabase()) {
        SerializeReferenceByObjectLookup(object);
        return;
    }
    std::int32_t classID = 0;
    std::int32_t objectID = kNoObjectID;
    SerializeInt32(classID);
    SerializeInt32(objectID);
    object = nullptr;
    if (objectID == kNoObjectID || HasFailed())
        return;
    bool isNew = false;
    CPodPersistent* found = GetOwnDatabase().FindOrCreateObject(classID, objectID, isNew);
    if (found != nullptr && isNew) {
        found->AddRef();
        m_pending.push_back(found);
    }
    object = found;
}
