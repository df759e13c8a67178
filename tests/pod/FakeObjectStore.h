/*
 * Gives the pod tests records to store and a store to load them from. A test puts bytes under a
 * key and calls GetObject, which creates the object through TestRegistry, enters it in the map and
 * lets a CPodDatabaseReadArchive fill it. Objects belong to the store through one counted
 * reference per entry, so raw pointers handed out stay valid while the entry keeps its object.
 * Counters of reads, writes and drops let tests see how the store was used, and Int32Bytes and
 * TestRecordBytes build stored forms by hand.
 */
#pragma once

// A small in-memory stand-in for the object database: entries keyed by
// (class ID, object ID) holding stored bytes and, once loaded, the object.

#include "pod/CPodAbstractFactoryImp.h"
#include "pod/CPodArchive.h"
#include "pod/CPodClassImp.h"
#include "pod/CPodClassRegistry.h"
#include "pod/CPodDatabaseReadArchive.h"
#include "pod/CPodFactoryImp.h"
#include "pod/CPodObjectStore.h"
#include "pod/CPodPersistent.h"

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

// Test classes live in a registry of their own so they never take an ID that a
// class of the game registers in the process-wide one.
inline CPodClassRegistry& TestRegistry()
{
    // Created on first use, so descriptors in different test files can register themselves without
    // depending on the order of static initialization.
    static CPodClassRegistry registry;
    return registry;
}

// A record with an int, a string and one reference to another record.
class TestRecord : public CPodPersistent
{
public:
    static constexpr std::int32_t GetStaticClassID() { return 10; }
    static constexpr const char* GetStaticClassName() { return "TestRecord"; }

    void Serialize(CPodArchive& archive) override
    {
        // Value, name and reference follow in the layout that TestRecordBytes reproduces; the two
        // must change together.
        CPodPersistent::Serialize(archive);
        archive.SerializeInt32(value);
        archive.SerializeString(name);
        archive.SerializeReference(other);
    }
    const CPodClass& GetClass() const override;

    std::int32_t value = 0;
    std::string name;
    CPodPersistent* other = nullptr; // not counted: the store's entries keep records alive
};

// An abstract class under TestRecord's parent, for the registry's kind tests.
class TestAbstractRecord : public CPodPersistent
{
public:
    static constexpr std::int32_t GetStaticClassID() { return 11; }
    static constexpr const char* GetStaticClassName() { return "TestAbstractRecord"; }
    const CPodClass& GetClass() const override;
};

// The first call registers the class in TestRegistry as a child of CPodPersistent. GetClass goes
// through here too, so it works even before a store exists.
inline const CPodClass& TestRecordClass()
{
    static const CPodClassImp<TestRecord, CPodFactoryImp<TestRecord>> descriptor(
        CPodPersistent::GetStaticClassID(), TestRegistry());
    return descriptor;
}

inline const CPodClass& TestAbstractRecordClass()
{
    // The abstract factory lets the class be registered and looked up by ID, though CreateObject
    // gets no object from its descriptor.
    static const CPodClassImp<TestAbstractRecord, CPodAbstractFactoryImp<TestAbstractRecord>> descriptor(
        CPodPersistent::GetStaticClassID(), TestRegistry());
    return descriptor;
}

inline const CPodClass& TestRecord::GetClass() const
{
    return TestRecordClass();
}

inline const CPodClass& TestAbstractRecord::GetClass() const
{
    return TestAbstractRecordClass();
}

class FakeObjectStore : public CPodObjectStore
{
public:
    using Key = std::pair<std::int32_t, std::int32_t>;
    struct Entry
    {
        std::vector<std::uint8_t> bytes;
        // Set once bytes were put or written. It tells an entry with an empty stored form from one
        // that merely exists in the map, for which ReadObjectData reports failure.
        bool stored = false;
        CPodPersistent* object = nullptr; // holds one reference
    };

    explicit FakeObjectStore(std::int32_t dataVersion = 188) : m_dataVersion(dataVersion)
    {
        // Both calls are made for their side effect: the descriptors must be in TestRegistry
        // before Attach asks it to create an object.
        TestRecordClass();
        TestAbstractRecordClass();
    }
    ~FakeObjectStore() override
    {
        // Gives back the reference each loaded entry holds. An object that a test still references
        // survives this, but its database pointer then refers to a store that is gone.
        for (auto& [key, entry] : entries)
            if (entry.object != nullptr)
                entry.object->Release();
    }
    // A copy would hold the same object pointers without references of its own and release them a
    // second time.
    FakeObjectStore(const FakeObjectStore&) = delete;
    FakeObjectStore& operator=(const FakeObjectStore&) = delete;

    // Replaces the bytes and leaves an object that is already loaded as it is; new bytes take
    // effect at the next load after a drop.
    void Put(std::int32_t classID, std::int32_t objectID, std::vector<std::uint8_t> bytes)
    {
        Entry& entry = entries[{classID, objectID}];
        entry.bytes = std::move(bytes);
        entry.stored = true;
    }

    // Looks without loading, so a test can ask whether an object is present without changing the
    // answer.
    CPodPersistent* Loaded(std::int32_t classID, std::int32_t objectID) const
    {
        auto found = entries.find({classID, objectID});
        return found != entries.end() ? found->second.object : nullptr;
    }

    // An unknown key gets an empty entry through operator[], not marked as stored. The returned
    // reference follows later changes to the bytes.
    const std::vector<std::uint8_t>& StoredBytes(std::int32_t classID, std::int32_t objectID)
    {
        return entries[{classID, objectID}].bytes;
    }

    int ReadCount(std::int32_t classID, std::int32_t objectID) const
    {
        auto found = reads.find({classID, objectID});
        return found != reads.end() ? found->second : 0;
    }

    CPodDatabase* AsDatabase() noexcept override { return nullptr; }
    std::int32_t GetDataVersion() const override { return m_dataVersion; }

    // Returns the object already in the entry, or loads it now. Null means an unknown key, a class
    // the registry cannot create, or data that failed to read. The caller gets no reference of its
    // own and must call AddRef to keep the object beyond a drop.
    CPodPersistent* GetObject(std::int32_t classID, std::int32_t objectID) override
    {
        auto found = entries.find({classID, objectID});
        if (found == entries.end())
            return nullptr;
        if (found->second.object != nullptr)
            return found->second.object;
        // Attaching before reading matters for records that refer to each other: a reference back
        // to this key finds the entry filled and does not start a second load.
        CPodPersistent* object = Attach(found->second, classID, objectID);
        if (object == nullptr)
            return nullptr;
        CPodDatabaseReadArchive archive(*this, *object);
        archive.Run();
        if (archive.HasFailed()) {
            // A partly read object must not stay in the entry, or the next call would return it as
            // if it had loaded.
            DropObject(classID, objectID);
            return nullptr;
        }
        return object;
    }

    // Same lookup as GetObject but without reading: isNew is true when the object was created by
    // this call and its data has yet to be read. It is false whenever null is returned.
    CPodPersistent* FindOrCreateObject(std::int32_t classID, std::int32_t objectID, bool& isNew) override
    {
        isNew = false;
        auto found = entries.find({classID, objectID});
        if (found == entries.end())
            return nullptr;
        if (found->second.object != nullptr)
            return found->second.object;
        CPodPersistent* object = Attach(found->second, classID, objectID);
        isNew = object != nullptr;
        return object;
    }

    void DropObject(std::int32_t classID, std::int32_t objectID) override
    {
        // Counted before the lookup, so a drop of an absent object shows in the total as well.
        ++drops;
        auto found = entries.find({classID, objectID});
        if (found == entries.end() || found->second.object == nullptr)
            return;
        CPodPersistent* object = found->second.object;
        // The entry is cleared before Release, which may delete the object; code run by its
        // destructor then cannot find a dying object in the store.
        found->second.object = nullptr;
        object->Release();
    }

    bool ReadObjectData(std::int32_t classID, std::int32_t objectID, std::vector<std::uint8_t>& bytes) override
    {
        // Attempts are counted, including those for missing data, so ReadCount shows how often a
        // key was asked for rather than how often it succeeded.
        ++reads[{classID, objectID}];
        auto found = entries.find({classID, objectID});
        if (found == entries.end() || !found->second.stored)
            return false;
        bytes = found->second.bytes;
        return true;
    }

    bool WriteObjectData(std::int32_t classID, std::int32_t objectID, const std::uint8_t* bytes,
                         std::int32_t length) override
    {
        // Refused writes count too. With refuseWrites set, the old bytes stay untouched, which
        // lets a test play a failing database.
        ++writes;
        if (refuseWrites)
            return false;
        Entry& entry = entries[{classID, objectID}];
        entry.bytes.assign(bytes, bytes + length);
        entry.stored = true;
        return true;
    }

    std::map<Key, Entry> entries;
    std::map<Key, int> reads;
    int writes = 0;
    int drops = 0;
    bool refuseWrites = false;

private:
    // Creates the object, gives it its identity and hands it to the entry. When creation fails the
    // entry stays without an object, so a later call tries again.
    CPodPersistent* Attach(Entry& entry, std::int32_t classID, std::int32_t objectID)
    {
        CPodPersistent* object = TestRegistry().Create(classID);
        if (object == nullptr)
            return nullptr;
        object->SetObjectID(objectID);
        object->SetDatabase(this);
        // A new object starts at a count of 0; this reference belongs to the entry and is given
        // back by DropObject or the destructor.
        object->AddRef();
        entry.object = object;
        return object;
    }

    std::int32_t m_dataVersion;
};

// Little-endian bytes of int32 values, for building stored forms by hand.
inline std::vector<std::uint8_t> Int32Bytes(std::initializer_list<std::int32_t> values)
{
    std::vector<std::uint8_t> bytes;
    for (std::int32_t value : values) {
        // Shifting the unsigned form takes the two's complement bits apart from the low byte up:
        // -255 is 0xFFFFFF01 and yields 01 FF FF FF on a host of either byte order.
        const auto bits = static_cast<std::uint32_t>(value);
        for (int i = 0; i < 4; ++i)
            bytes.push_back(static_cast<std::uint8_t>(bits >> (8 * i)));
    }
    return bytes;
}

// The stored form of a TestRecord.
inline std::vector<std::uint8_t> TestRecordBytes(std::int32_t value, const std::string& name,
                                                 std::int32_t otherClassID, std::int32_t otherObjectID)
{
    // The name is preceded by its length and has no terminator or padding. Value 5, name "x" and
    // reference (0, -1) take 4 + 4 + 1 + 8 = 17 bytes.
    std::vector<std::uint8_t> bytes = Int32Bytes({value, static_cast<std::int32_t>(name.size())});
    bytes.insert(bytes.end(), name.begin(), name.end());
    const std::vector<std::uint8_t> reference = Int32Bytes({otherClassID, otherObjectID});
    bytes.insert(bytes.end(), reference.begin(), reference.end());
    return bytes;
}
