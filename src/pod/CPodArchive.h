#pragma once

#include <concepts>
#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>

class CPodDatabase;
class CPodObjectStore;
class CPodPersistent;
class CPodStorable;

// The archive of one load or store. Every Serialize gets one and loads or stores
// through its primitives according to IsLoading. All encodings are little-endian
// and packed; nothing marks types or field boundaries.
//
// A read past the end of the data never reads outside it: the missing bytes read
// as zero and the archive's failed flag is set.
class CPodArchive
{
public:
    // Null object reference written by archives that do not override SerializeReference.
    static constexpr std::int32_t kNullReferenceClassID = -255;
    static constexpr std::int32_t kNoObjectID = -1;
    // Longest string a file or message may hold; one byte more is corrupt data.
    static constexpr std::uint32_t kMaxStringLength = 0x10000;

    explicit CPodArchive(bool storing) noexcept;
    virtual ~CPodArchive();

    CPodArchive(const CPodArchive&) = delete;
    CPodArchive& operator=(const CPodArchive&) = delete;

    // Data version of the data being read or written.
    virtual std::int32_t GetVersion() const = 0;

    // Writes count bytes from, or reads count bytes into, the buffer. A read that
    // runs short zero-fills the rest of the buffer and sets the failed flag.
    virtual void Transfer(void* bytes, std::int32_t count) = 0;

    // The database references are resolved against: the reference database when
    // one is set. The store form is what the archives use; GetDatabase is the same
    // store seen as the database.
    virtual CPodObjectStore* GetObjectStore() const noexcept;
    CPodDatabase* GetDatabase() const noexcept;

    // Serializes the value with references resolved against the given database
    // (members naming objects of another database than the one being read).
    virtual void SerializeWithDatabase(CPodStorable& value, CPodObjectStore* database);

    // Calls the value's own Serialize with this archive.
    virtual void SerializeStorable(CPodStorable& value);

    // A plain object pointer as (class ID, object ID). Loading gives null when
    // the object ID is -1, whatever the class ID.
    virtual void SerializeReference(CPodPersistent*& object);

    bool IsStoring() const noexcept { return m_storing; }
    bool IsLoading() const noexcept { return !m_storing; }

    // Set by any failure of a transfer or of a value's decoding.
    virtual bool HasFailed() const noexcept;
    virtual void SetFailed() noexcept;

    // Bytes that a load can still deliver, or -1 when the archive cannot tell.
    virtual std::int64_t GetRemainingBytes() const;
    // Whether count more bytes can be loaded: check every count or size read from
    // the data with this before allocating for it. Always true when storing.
    bool CanRead(std::int64_t count) const;

    // Primitives: storing writes the value, loading overwrites it.
    void SerializeInt32(std::int32_t& value);
    void SerializeInt32(std::uint32_t& value);
    void SerializeShort(std::int16_t& value);
    void SerializeShort(std::uint16_t& value);
    void SerializeByte(std::uint8_t& value);
    void SerializeByte(std::int8_t& value);
    void SerializeByte(char& value);
    // Stored as 0 or 1; any other byte loads as true.
    void SerializeByte(bool& value);
    // A small enumeration held in one byte.
    template <class Enum>
        requires std::is_enum_v<Enum> && (sizeof(Enum) == 1)
    void SerializeByte(Enum& value);
    // Storing writes the low byte; loading zero-extends one byte, so values
    // outside 0..255 do not survive.
    void SerializeIntAsByte(std::int32_t& value);
    // int32 length, then the bytes, no terminator. A length above 65536 throws
    // CPodBadDataException (when storing, after the length has been written);
    // an archive that has failed loads an empty string and throws nothing.
    void SerializeString(std::string& value);
    // A fixed-point number as its raw int32 (its only member).
    template <class Fixed>
        requires requires { { Fixed::FromRaw(0) } -> std::same_as<Fixed>; } &&
                 (sizeof(Fixed) == sizeof(std::int32_t)) && std::is_trivially_copyable_v<Fixed>
    void SerializeFloat(Fixed& value);

    // Write-only operations for the file's own structures. On a loading archive
    // they transfer nothing and set the failed flag.
    void WriteInt32(std::int32_t value);
    void WriteShort(std::int16_t value);
    void WriteByte(std::uint8_t value);
    void WriteBytes(const void* bytes, std::int32_t count);

protected:
    // The reference database only, without the override of a derived archive.
    CPodObjectStore* GetReferenceDatabase() const noexcept { return m_referenceDatabase; }

    // The base rule of SerializeReference: null is (-255, -1); loading asks the
    // reference database for the object.
    void SerializeReferenceByObjectLookup(CPodPersistent*& object);

private:
    bool m_storing;
    CPodObjectStore* m_referenceDatabase = nullptr;
    bool m_failed = false;
};

template <class Enum>
    requires std::is_enum_v<Enum> && (sizeof(Enum) == 1)
void CPodArchive::SerializeByte(Enum& value)
{
    std::uint8_t byte = static_cast<std::uint8_t>(value);
    SerializeByte(byte);
    if (IsLoading())
        value = static_cast<Enum>(byte);
}

template <class Fixed>
    requires requires { { Fixed::FromRaw(0) } -> std::same_as<Fixed>; } &&
             (sizeof(Fixed) == sizeof(std::int32_t)) && std::is_trivially_copyable_v<Fixed>
void CPodArchive::SerializeFloat(Fixed& value)
{
    std::int32_t raw;
    std::memcpy(&raw, &value, sizeof raw);
    SerializeInt32(raw);
    if (IsLoading())
        value = Fixed::FromRaw(raw);
}
