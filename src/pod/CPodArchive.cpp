/*
 * Encodes and decodes primitives, strings and object references in both directions through one
 * virtual Transfer, which moves the raw bytes. Each primitive branches on the archive's direction,
 * so a value's Serialize can serve for loading and storing alike. References travel as ID pairs
 * and are resolved on loading through the object store, which SerializeWithDatabase swaps for the
 * length of one value. Failures collect in a flag instead of stopping the load, except for an
 * overlong string, which throws.
 */
#include "pod/CPodArchive.h"

#include "pod/CPodBadDataException.h"
#include "pod/CPodObjectStore.h"
#include "pod/CPodPersistent.h"
#include "pod/CPodStorable.h"

#include <vector>

namespace
{
// Restores the reference database even when a Serialize throws.
class ReferenceDatabaseScope
{
public:
    // The slot is a reference to the archive's own member. Its old value is saved before the body
    // overwrites it, so nested scopes restore their databases in reverse order.
    ReferenceDatabaseScope(CPodObjectStore*& slot, CPodObjectStore* database) noexcept
        : m_slot(slot), m_saved(slot)
    {
        m_slot = database;
    }
    ~ReferenceDatabaseScope() { m_slot = m_saved; }
    ReferenceDatabaseScope(const ReferenceDatabaseScope&) = delete;
    ReferenceDatabaseScope& operator=(const ReferenceDatabaseScope&) = delete;

private:
    CPodObjectStore*& m_slot;
    CPodObjectStore* m_saved;
};
} // namespace

CPodArchive::CPodArchive(bool storing) noexcept : m_storing(storing)
{
}

CPodArchive::~CPodArchive() = default;

CPodObjectStore* CPodArchive::GetObjectStore() const noexcept
{
    return m_referenceDatabase;
}

CPodDatabase* CPodArchive::GetDatabase() const noexcept
{
    // Goes through the virtual GetObjectStore, so a derived archive that overrides it also decides
    // the database returned here.
    CPodObjectStore* store = GetObjectStore();
    return store != nullptr ? store->AsDatabase() : nullptr;
}

void CPodArchive::SerializeWithDatabase(CPodStorable& value, CPodObjectStore* database)
{
    ReferenceDatabaseScope scope(m_referenceDatabase, database);
    SerializeStorable(value);
}

void CPodArchive::SerializeStorable(CPodStorable& value)
{
    value.Serialize(*this);
}

void CPodArchive::SerializeReference(CPodPersistent*& object)
{
    SerializeReferenceByObjectLookup(object);
}

void CPodArchive::SerializeReferenceByObjectLookup(CPodPersistent*& object)
{
    // The initial values are the null reference: storing a null pointer writes -255, then -1.
    std::int32_t classID = kNullReferenceClassID;
    std::int32_t objectID = kNoObjectID;
    if (IsStoring()) {
        if (object != nullptr) {
            classID = object->GetClassID();
            objectID = object->GetObjectID();
        }
        SerializeInt32(classID);
        SerializeInt32(objectID);
        return;
    }
    SerializeInt32(classID);
    SerializeInt32(objectID);
    object = nullptr;
    // After a short read the IDs are zeros, which would pass for a real object ID, so a failed
    // archive looks nothing up and the reference stays null.
    if (objectID == kNoObjectID || HasFailed())
        return;
    if (CPodObjectStore* database = GetObjectStore())
        object = database->GetObject(classID, objectID);
}

bool CPodArchive::HasFailed() const noexcept
{
    return m_failed;
}

void CPodArchive::SetFailed() noexcept
{
    m_failed = true;
}

std::int64_t CPodArchive::GetRemainingBytes() const
{
    return -1;
}

bool CPodArchive::CanRead(std::int64_t count) const
{
    if (IsStoring())
        return true;
    if (count < 0)
        return false;
    // A negative result means the size is unknown. Every non-negative count then passes, and a
    // shortfall shows only in the transfer itself.
    const std::int64_t remaining = GetRemainingBytes();
    return remaining < 0 || count <= remaining;
}

void CPodArchive::SerializeInt32(std::uint32_t& value)
{
    std::uint8_t bytes[4];
    if (IsStoring()) {
        // Lowest byte first, whatever the machine's byte order: 0x01020304 is stored as 04 03 02
        // 01.
        for (int i = 0; i < 4; ++i)
            bytes[i] = static_cast<std::uint8_t>(value >> (8 * i));
        Transfer(bytes, 4);
        return;
    }
    Transfer(bytes, 4);
    value = static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
            static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
}

void CPodArchive::SerializeInt32(std::int32_t& value)
{
    // The bits pass through the unsigned form unchanged: -255 becomes 0xFFFFFF01, is stored as 01
    // FF FF FF and loads as -255 again.
    std::uint32_t bits = static_cast<std::uint32_t>(value);
    SerializeInt32(bits);
    if (IsLoading())
        value = static_cast<std::int32_t>(bits);
}

void CPodArchive::SerializeShort(std::uint16_t& value)
{
    std::uint8_t bytes[2];
    if (IsStoring()) {
        bytes[0] = static_cast<std::uint8_t>(value);
        bytes[1] = static_cast<std::uint8_t>(value >> 8);
        Transfer(bytes, 2);
        return;
    }
    Transfer(bytes, 2);
    value = static_cast<std::uint16_t>(bytes[0] | bytes[1] << 8);
}

void CPodArchive::SerializeShort(std::int16_t& value)
{
    std::uint16_t bits = static_cast<std::uint16_t>(value);
    SerializeShort(bits);
    if (IsLoading())
        value = static_cast<std::int16_t>(bits);
}

void CPodArchive::SerializeByte(std::uint8_t& value)
{
    Transfer(&value, 1);
}

void CPodArchive::SerializeByte(std::int8_t& value)
{
    Transfer(&value, 1);
}

void CPodArchive::SerializeByte(char& value)
{
    Transfer(&value, 1);
}

void CPodArchive::SerializeByte(bool& value)
{
    // Never load an arbitrary byte into a bool's storage.
    std::uint8_t byte = value ? 1 : 0;
    Transfer(&byte, 1);
    if (IsLoading())
        value = byte != 0;
}

void CPodArchive::SerializeIntAsByte(std::int32_t& value)
{
    // Keeps the low eight bits: 300 is stored as 44 and loads as 44, -1 loads as 255.
    std::uint8_t byte = static_cast<std::uint8_t>(value);
    Transfer(&byte, 1);
    if (IsLoading())
        value = byte;
}

void CPodArchive::SerializeString(std::string& value)
{
    if (IsStoring()) {
        std::uint32_t length = static_cast<std::uint32_t>(value.size());
        SerializeInt32(length);
        if (value.size() > kMaxStringLength)
            throw CPodBadDataException();
        Transfer(value.data(), static_cast<std::int32_t>(length));
        return;
    }
    std::uint32_t length = 0;
    SerializeInt32(length);
    // An archive that has failed already is read no further: a list that
    // refused its count left the bytes that follow unread, and they are no
    // string's length.
    if (HasFailed()) {
        value.clear();
        return;
    }
    // Tested before the remaining size, so an impossible length throws even in truncated data. It
    // also keeps the length within the int32 that Transfer takes.
    if (length > kMaxStringLength)
        throw CPodBadDataException();
    if (!CanRead(length)) {
        // Truncated data: nothing to allocate for, the archive reports the failure.
        SetFailed();
        value.clear();
        return;
    }
    // Where the remaining size is unknown this read can still run short; the string then keeps its
    // full length, with zeros in place of the missing bytes, and the failed flag is set.
    std::vector<char> bytes(length);
    Transfer(bytes.data(), static_cast<std::int32_t>(length));
    value.assign(bytes.data(), bytes.size());
}

void CPodArchive::WriteInt32(std::int32_t value)
{
    // Without this test a loading archive would consume four bytes into the local copy and shift
    // everything read after it.
    if (IsLoading()) {
        SetFailed();
        return;
    }
    SerializeInt32(value);
}

void CPodArchive::WriteShort(std::int16_t value)
{
    if (IsLoading()) {
        SetFailed();
        return;
    }
    SerializeShort(value);
}

void CPodArchive::WriteByte(std::uint8_t value)
{
    if (IsLoading()) {
        SetFailed();
        return;
    }
    Transfer(&value, 1);
}

void CPodArchive::WriteBytes(const void* bytes, std::int32_t count)
{
    if (IsLoading()) {
        SetFailed();
        return;
    }
    // A storing archive only reads from the buffer.
    Transfer(const_cast<void*>(bytes), count);
}
