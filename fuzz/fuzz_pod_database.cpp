// Opens arbitrary bytes as an object database and uses everything it claims
// to hold: the index (stored, from a first-format ".index" companion, or
// rebuilt from the node headers), every indexed object with what it points
// at, the integrity check, and a save that rewrites every object, deletes one
// and frees its nodes, followed by a second open of the result.
//
// Input: the data file's bytes, optionally followed by "#IDX" and the bytes of
// the companion index file.

#include "pod/CPodAbstractFactoryImp.h"
#include "pod/CPodArchive.h"
#include "pod/CPodBadDataException.h"
#include "pod/CPodClassImp.h"
#include "pod/CPodClassRegistry.h"
#include "pod/CPodDatabase.h"
#include "pod/CPodFactoryImp.h"
#include "pod/CPodIndexFile.h"
#include "pod/CPodPersistent.h"

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

CPodClassRegistry& FuzzRegistry()
{
    static CPodClassRegistry registry;
    return registry;
}

// A record with a number, a name and a reference to another object.
class FuzzRecord : public CPodPersistent
{
public:
    static constexpr std::int32_t GetStaticClassID() { return 10; }
    static constexpr const char* GetStaticClassName() { return "FuzzRecord"; }
    void Serialize(CPodArchive& archive) override
    {
        CPodPersistent::Serialize(archive);
        archive.SerializeInt32(value);
        archive.SerializeString(name);
        if (archive.IsLoading()) {
            // Loading through a reference reads the target in the same run;
            // only its identity is kept, so that deleting it leaves nothing
            // dangling here.
            CPodPersistent* other = nullptr;
            archive.SerializeReference(other);
            otherClassID = other != nullptr ? other->GetClassID() : 0;
            otherObjectID = other != nullptr ? other->GetObjectID() : -1;
        } else {
            archive.SerializeInt32(otherClassID);
            archive.SerializeInt32(otherObjectID);
        }
    }
    const CPodClass& GetClass() const override;

    std::int32_t value = 0;
    std::string name;
    std::int32_t otherClassID = 0;
    std::int32_t otherObjectID = -1;
};

// A counted list of numbers, the count checked against the bytes left.
class FuzzList : public FuzzRecord
{
public:
    static constexpr std::int32_t GetStaticClassID() { return 11; }
    static constexpr const char* GetStaticClassName() { return "FuzzList"; }
    void Serialize(CPodArchive& archive) override
    {
        FuzzRecord::Serialize(archive);
        std::int32_t count = static_cast<std::int32_t>(values.size());
        archive.SerializeInt32(count);
        if (archive.IsLoading()) {
            if (count < 0 || !archive.CanRead(std::int64_t{count} * 4)) {
                archive.SetFailed();
                return;
            }
            values.resize(static_cast<std::size_t>(count));
        }
        for (std::int32_t& value : values)
            archive.SerializeInt32(value);
    }
    const CPodClass& GetClass() const override;

    std::vector<std::int32_t> values;
};

// A class that cannot be made: its objects never load.
class FuzzAbstract : public CPodPersistent
{
public:
    static constexpr std::int32_t GetStaticClassID() { return 12; }
    static constexpr const char* GetStaticClassName() { return "FuzzAbstract"; }
    const CPodClass& GetClass() const override;
};

const CPodClassImp<FuzzRecord, CPodFactoryImp<FuzzRecord>> s_recordClass(CPodPersistent::GetStaticClassID(),
                                                                         FuzzRegistry());
const CPodClassImp<FuzzList, CPodFactoryImp<FuzzList>> s_listClass(FuzzRecord::GetStaticClassID(), FuzzRegistry());
const CPodClassImp<FuzzAbstract, CPodAbstractFactoryImp<FuzzAbstract>> s_abstractClass(
    CPodPersistent::GetStaticClassID(), FuzzRegistry());

const CPodClass& FuzzRecord::GetClass() const { return s_recordClass; }
const CPodClass& FuzzList::GetClass() const { return s_listClass; }
const CPodClass& FuzzAbstract::GetClass() const { return s_abstractClass; }

class FuzzDatabase : public CPodDatabase
{
public:
    FuzzDatabase() : CPodDatabase(&FuzzRegistry()) {}
    void Upgrade(std::int32_t) override {}
    using CPodDatabase::GetFile;
};

const std::string& Folder()
{
    // Never destroyed, so that the clean-up at exit can still use it.
    static const std::string* folder = [] {
        const char* base = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
        auto* path = new std::string(std::string(base) + "/fuzz-pod-database-XXXXXX");
        if (mkdtemp(path->data()) == nullptr)
            std::abort();
        std::atexit([] {
            const std::string input = Folder() + "/input.tvs";
            unlink(input.c_str());
            unlink(CPodIndexFile::PathFor(input).c_str());
            unlink((Folder() + "/saved.tvs").c_str());
            rmdir(Folder().c_str());
        });
        return path;
    }();
    return *folder;
}

void WriteBytes(const std::string& path, const std::uint8_t* bytes, std::size_t size)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes), static_cast<std::streamsize>(size));
}

std::vector<std::pair<std::int32_t, std::int32_t>> IndexedObjects(CPodDatabase& database)
{
    std::vector<std::pair<std::int32_t, std::int32_t>> keys;
    for (std::int32_t classID = CPodClassRegistry::kMinClassID; classID <= CPodClassRegistry::kMaxClassID;
         ++classID) {
        for (const auto& [objectID, entry] : database.GetClassIndex(classID)) {
            if (!entry.IsEmpty())
                keys.emplace_back(classID, objectID);
        }
    }
    return keys;
}

// Loads every indexed object; returns the number that loaded.
int LoadEverything(CPodDatabase& database)
{
    int loaded = 0;
    for (const auto& [classID, objectID] : IndexedObjects(database)) {
        try {
            if (database.GetObject(classID, objectID) != nullptr)
                ++loaded;
        } catch (const CPodBadDataException&) {
            // "Database is corrupt": the one error a damaged object may raise.
        }
    }
    return loaded;
}

void MarkModified(CPodDatabase& database, std::int32_t classID, std::int32_t objectID)
{
    const CPodClassIndex& index = database.GetClassIndex(classID);
    auto entry = index.find(objectID);
    if (entry != index.end() && entry->second.GetObject() != nullptr)
        entry->second.GetObject()->MarkModified();
}

void UseDatabase(const std::string& path)
{
    const std::string saved = Folder() + "/saved.tvs";
    {
        FuzzDatabase database;
        if (!database.Open(path, CPodDatabase::kModeReadWrite))
            return;
        database.CountObjectsOfKind(-1);
        if (LoadEverything(database) == 0) {
            database.CheckIntegrity();
            return;
        }
        database.CheckIntegrity();
        // Rewrite what loaded, drop the first object, then save in place (the
        // current format) or anew (any other).
        const auto keys = IndexedObjects(database);
        if (keys.empty())
            return;
        for (const auto& [classID, objectID] : keys)
            MarkModified(database, classID, objectID);
        database.Delete(keys.front().first, keys.front().second);
        try {
            if (database.IsOpen() && database.GetFile().GetFormatVersion() == kPodFormatCurrent)
                database.Save();
            else
                database.Create(saved, 188, 64);
        } catch (const CPodBadDataException&) {
        }
        if (!database.IsOpen())
            return;
    }
    // Whatever the save left must open and read again.
    FuzzDatabase reopened;
    if (reopened.Open(path, CPodDatabase::kModeReadOnly) || reopened.Open(saved, CPodDatabase::kModeReadOnly))
        LoadEverything(reopened);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::size_t split = input.find("#IDX");
    const std::size_t dataSize = split == std::string_view::npos ? size : split;
    const std::string path = Folder() + "/input.tvs";
    WriteBytes(path, data, dataSize);
    if (split != std::string_view::npos)
        WriteBytes(CPodIndexFile::PathFor(path), data + split + 4, size - split - 4);
    else
        unlink(CPodIndexFile::PathFor(path).c_str());
    unlink((Folder() + "/saved.tvs").c_str());
    UseDatabase(path);
    return 0;
}
