// Reads arbitrary bytes as a mix of primitives: through a stream read archive,
// and the same bytes as the stored form of an object through a database read
// archive. Each step reads one byte that picks the next primitive, so the input
// steers the layout as a damaged file or a wrong version gate would.

#include "pod/CPodAbstractFactoryImp.h"
#include "pod/CPodArchive.h"
#include "pod/CPodBadDataException.h"
#include "pod/CPodBlob.h"
#include "pod/CPodClassImp.h"
#include "pod/CPodClassRegistry.h"
#include "pod/CPodDatabaseReadArchive.h"
#include "pod/CPodFactoryImp.h"
#include "pod/CPodObjectStore.h"
#include "pod/CPodPersistent.h"
#include "pod/CPodStreamReadArchive.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace
{
// Argument type for SerializeFloat in ReadMix. It keeps the raw integer unscaled, so every bit
// pattern is a valid value.
struct Fixed
{
    std::int32_t raw = 0;
    static Fixed FromRaw(int raw)
    {
        Fixed value;
        value.raw = raw;
        return value;
    }
};

// Reads primitives until the data runs out; at most a bounded number of steps.
void ReadMix(CPodArchive& archive)
{
    // Failure is tested only here, so a step whose op byte could not be read may still try one
    // primitive before the loop ends. The cap counts per call, so each record that is read gets
    // its own 4096 steps.
    for (int step = 0; step < 4096 && !archive.HasFailed(); ++step) {
        std::uint8_t op = 0;
        archive.SerializeByte(op);
        // A byte of 23 gives 3 and reads an int stored as a byte; the byte after that value is the
        // next op.
        switch (op % 10) {
        case 0: {
            std::int32_t value = 0;
            archive.SerializeInt32(value);
            break;
        }
        case 1: {
            std::int16_t value = 0;
            archive.SerializeShort(value);
            break;
        }
        case 2: {
            bool value = false;
            archive.SerializeByte(value);
            break;
        }
        case 3: {
            std::int32_t value = 0;
            archive.SerializeIntAsByte(value);
            break;
        }
        case 4: {
            std::string value;
            archive.SerializeString(value);
            break;
        }
        case 5: {
            CPodBlob blob;
            blob.Serialize(archive);
            break;
        }
        case 6: {
            CPodPersistent* object = nullptr;
            archive.SerializeReference(object);
            break;
        }
        case 7: {
            Fixed value;
            archive.SerializeFloat(value);
            break;
        }
        case 8: {
            std::uint8_t bytes[7];
            // The same op byte also sets the length: 8 gives 1 byte, 28 gives 0 and 48 gives 6.
            // The remainder never exceeds 6, so the seven-byte buffer always has room.
            archive.Transfer(bytes, static_cast<std::int32_t>(op % 7));
            break;
        }
        default: {
            // Only remainder 9 lands here; it takes the unsigned overload, where case 0 takes the
            // signed one.
            std::uint32_t value = 0;
            archive.SerializeInt32(value);
            break;
        }
        }
    }
}

CPodClassRegistry& FuzzRegistry()
{
    static CPodClassRegistry registry;
    return registry;
}

class FuzzRecord : public CPodPersistent
{
public:
    static constexpr std::int32_t GetStaticClassID() { return 1; }
    static constexpr const char* GetStaticClassName() { return "FuzzRecord"; }
    void Serialize(CPodArchive& archive) override
    {
        // Whatever the base class reads comes off the front of the bytes; the mix starts after it.
        CPodPersistent::Serialize(archive);
        ReadMix(archive);
    }
    const CPodClass& GetClass() const override
    {
        // Calling FuzzRegistry() here finishes the registry before the descriptor, so at exit the
        // registry is destroyed after it.
        static const CPodClassImp<FuzzRecord, CPodFactoryImp<FuzzRecord>> descriptor(
            CPodPersistent::GetStaticClassID(), FuzzRegistry());
        return descriptor;
    }
};

// Every object of class 1 with an ID from 1 to 4 holds the fuzz input as its bytes.
class FuzzStore : public CPodObjectStore
{
public:
    explicit FuzzStore(std::vector<std::uint8_t> bytes) : m_bytes(std::move(bytes)) {}
    // Gives back the one reference that FindOrCreateObject took for each object still in the map.
    ~FuzzStore() override
    {
        for (auto& [id, object] : m_loaded)
            object->Release();
    }
    FuzzStore(const FuzzStore&) = delete;
    FuzzStore& operator=(const FuzzStore&) = delete;

    CPodDatabase* AsDatabase() noexcept override { return nullptr; }
    std::int32_t GetDataVersion() const override { return 188; }
    // Lookups find nothing here; objects are handed out through FindOrCreateObject alone.
    CPodPersistent* GetObject(std::int32_t, std::int32_t) override { return nullptr; }
    CPodPersistent* FindOrCreateObject(std::int32_t classID, std::int32_t objectID, bool& isNew) override
    {
        isNew = false;
        // The range check comes before the map is touched, so a refused ID such as 0 or 5 leaves
        // no empty slot behind.
        if (classID != FuzzRecord::GetStaticClassID() || objectID < 1 || objectID > 4)
            return nullptr;
        // The first request for ID 2 inserts a null slot, fills it and sets isNew; a second
        // returns the same object with isNew false. After DropObject the ID starts afresh.
        CPodPersistent*& slot = m_loaded[objectID];
        if (slot == nullptr) {
            slot = new FuzzRecord();
            // This reference belongs to m_loaded and keeps the object alive until DropObject or
            // the destructor releases it.
            slot->AddRef();
            slot->SetObjectID(objectID);
            slot->SetDatabase(this);
            isNew = true;
        }
        return slot;
    }
    void DropObject(std::int32_t, std::int32_t objectID) override
    {
        auto found = m_loaded.find(objectID);
        if (found == m_loaded.end())
            return;
        found->second->Release();
        m_loaded.erase(found);
    }
    bool ReadObjectData(std::int32_t, std::int32_t, std::vector<std::uint8_t>& bytes) override
    {
        // The IDs are ignored, so a record reached through a reference reads the same input again
        // and can refer to itself or to the others.
        bytes = m_bytes;
        return true;
    }
    bool WriteObjectData(std::int32_t, std::int32_t, const std::uint8_t*, std::int32_t) override { return false; }

private:
    std::vector<std::uint8_t> m_bytes;
    std::map<std::int32_t, CPodPersistent*> m_loaded;
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    {
        // Built from pointer and length, so zero bytes in the input do not cut it short.
        std::istringstream stream(std::string(reinterpret_cast<const char*>(data), size));
        CPodStreamReadArchive archive(stream);
        try {
            ReadMix(archive);
        } catch (const CPodBadDataException&) {
        }
    }
    {
        // Declared before the root and the archive, which both refer to it, so it is destroyed
        // last.
        FuzzStore store(std::vector<std::uint8_t>(data, data + size));
        // The root lives on the stack and is not in the store's map; asking the store for ID 1
        // creates a second record.
        FuzzRecord root;
        root.SetObjectID(1);
        root.SetDatabase(&store);
        CPodDatabaseReadArchive archive(store, root);
        try {
            // Each pass catches its own bad-data exception, so a refusal in the stream pass does
            // not skip this one. Any other exception escapes and ends the run.
            archive.Run();
        } catch (const CPodBadDataException&) {
        }
    }
    return 0;
}
