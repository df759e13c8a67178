#include "pod/CPodDatabase.h"

#include "pod/CPodBlob.h"
#include "pod/CPodClass.h"
#include "pod/CPodClassRegistry.h"
#include "pod/CPodCycleBreaker.h"
#include "pod/CPodDatabaseReadArchive.h"
#include "pod/CPodDatabaseWriteArchive.h"
#include "pod/CPodIndexFile.h"
#include "pod/CPodPersistent.h"
#include "pod/PodTrace.h"

#include <algorithm>
#include <array>
#include <deque>
#include <cstring>
#include <limits>
#include <memory>
#include <span>
#include <tuple>
#include <utility>

namespace {

// Header a save puts on a node it has handed out but not planned yet, so that
// a damaged free list cannot hand the same node out twice.
constexpr CPodNodeHeader kReservedNode{std::numeric_limits<std::int32_t>::min(),
                                       std::numeric_limits<std::int32_t>::min(), -1, -1};

const CPodClassIndex& EmptyClassIndex()
{
    static const CPodClassIndex empty;
    return empty;
}

} // namespace

// The serialised objects of one save. Small ones are packed into blocks, so
// a save of many small objects makes a few allocations, not one per object;
// a large one gets a buffer of its own.
class CPodDatabase::StagingArea
{
public:
    static constexpr std::size_t kBlockSize = std::size_t{1} << 16;
    static constexpr std::size_t kLargeObject = kBlockSize / 4;

    StagingArea() = default;
    // An area that keeps only the object added last, in one buffer used again
    // and again.
    explicit StagingArea(bool lastObjectOnly) : m_lastObjectOnly(lastObjectOnly) {}

    // Copies the bytes in; they stay where they are until the area goes.
    std::span<const std::uint8_t> Add(const std::uint8_t* bytes, std::size_t length)
    {
        if (m_lastObjectOnly) {
            m_single.assign(bytes, bytes + length);
            last = m_single;
            return last;
        }
        if (length >= kLargeObject) {
            m_large.emplace_back(bytes, bytes + length);
            last = m_large.back();
            return last;
        }
        if (length > m_capacity - m_used) {
            m_capacity = std::max(kBlockSize, length);
            m_blocks.push_back(std::make_unique_for_overwrite<std::uint8_t[]>(m_capacity));
            m_used = 0;
        }
        std::uint8_t* target = m_blocks.empty() ? nullptr : m_blocks.back().get() + m_used;
        if (length > 0)
            std::memcpy(target, bytes, length);
        m_used += length;
        last = std::span<const std::uint8_t>(target, length);
        return last;
    }
    // Gives back the space of the bytes added last.
    void DropLast() noexcept
    {
        if (m_lastObjectOnly) {
            last = {};
            return;
        }
        if (last.size() >= kLargeObject)
            m_large.pop_back();
        else
            m_used -= last.size();
        last = {};
    }

    std::span<const std::uint8_t> last;

private:
    std::vector<std::unique_ptr<std::uint8_t[]>> m_blocks;
    std::vector<std::vector<std::uint8_t>> m_large;
    std::size_t m_used = 0;
    std::size_t m_capacity = 0;
    bool m_lastObjectOnly = false;
    std::vector<std::uint8_t> m_single;
};

// An object serialised into memory at the start of a save.
struct CPodDatabase::StagedObject
{
    std::int32_t classID;
    std::int32_t objectID;
    std::int32_t modificationCount;
    CPodObjectEntry* entry;
    std::span<const std::uint8_t> bytes;
    std::int32_t firstNode = -1;
    // The object's stored chain when the new bytes fill exactly as many
    // nodes: they are then rewritten in place, and neither the index nor the
    // free list changes.
    std::vector<std::int32_t> ownNodes;
};

// The writes of one save, collected in the order planned and turned into
// runs of consecutive bytes: where two writes touch the same bytes the later
// one wins, and writes that meet or overlap become one run. The bytes added
// are not copied until Finish, so they must stay where they are until then;
// node headers are kept here.
class CPodDatabase::RunBuilder
{
public:
    void Add(std::int64_t offset, const std::uint8_t* bytes, std::size_t count)
    {
        if (count > 0)
            m_pieces.push_back({offset, bytes, count});
    }
    void AddHeader(std::int64_t offset, const CPodNodeHeader& header)
    {
        std::array<std::uint8_t, kPodNodeHeaderSize>& bytes = m_headers.emplace_back();
        header.Encode(bytes.data());
        Add(offset, bytes.data(), bytes.size());
    }

    std::vector<CPodFile::WriteRun> Finish() const
    {
        std::vector<std::pair<std::int64_t, std::int64_t>> spans; // offset, end
        spans.reserve(m_pieces.size());
        for (const Piece& piece : m_pieces)
            spans.emplace_back(piece.offset, piece.offset + static_cast<std::int64_t>(piece.count));
        std::sort(spans.begin(), spans.end());
        std::vector<std::pair<std::int64_t, std::int64_t>> joined;
        for (const auto& [offset, end] : spans) {
            if (joined.empty() || offset > joined.back().second)
                joined.emplace_back(offset, end);
            else
                joined.back().second = std::max(joined.back().second, end);
        }
        std::vector<CPodFile::WriteRun> runs(joined.size());
        for (std::size_t i = 0; i < joined.size(); ++i) {
            runs[i].offset = joined[i].first;
            runs[i].bytes.resize(static_cast<std::size_t>(joined[i].second - joined[i].first));
        }
        // Pieces in the order planned, so that the last write of a byte wins.
        for (const Piece& piece : m_pieces) {
            auto run = std::upper_bound(runs.begin(), runs.end(), piece.offset,
                                        [](std::int64_t offset, const CPodFile::WriteRun& r) { return offset < r.offset; });
            --run;
            std::memcpy(run->bytes.data() + (piece.offset - run->offset), piece.bytes, piece.count);
        }
        return runs;
    }

private:
    struct Piece
    {
        std::int64_t offset;
        const std::uint8_t* bytes;
        std::size_t count;
    };
    std::vector<Piece> m_pieces;
    std::deque<std::array<std::uint8_t, kPodNodeHeaderSize>> m_headers;
};

// Everything one save will write, in the order it is written.
struct CPodDatabase::SavePlan
{
    struct NodeWrite
    {
        std::int32_t node;
        CPodNodeHeader header;
        const std::uint8_t* bytes; // null: rewrite the header only
        std::int32_t length;
    };
    std::vector<NodeWrite> writes;
    std::map<std::int32_t, CPodNodeHeader> headers;
    std::vector<PendingChain> unfreedChains;
};

CPodDatabase::CPodDatabase(CPodClassRegistry* registry)
    : m_registry(registry != nullptr ? registry : CPodClassRegistry::Get()), m_entries(new CPodEntryTable(this))
{
    Clear();
}

CPodDatabase::~CPodDatabase()
{
    Close();
    // Handles that outlive the database keep the (now empty) entries they
    // name; from here on they resolve nowhere.
    m_entries->Detach();
}

// ---------------------------------------------------------------------------
// Files

bool CPodDatabase::Open(const std::string& path, std::int32_t mode)
{
    Close();
    m_path = path;
    const bool opened = mode == kModeReadOnly ? m_file.OpenReadOnly(path) : m_file.OpenReadWrite(path);
    if (!opened)
        return false;
    m_nodeDataSize = m_file.GetNodeDataSize();
    m_lastNode = m_file.GetNodeCount() - 1;
    // A meta-data area that cannot be reached is not an open failure: the
    // index is then rebuilt from the node headers when it is first needed.
    // The area lies behind the last node and ends with its marker, so a file
    // that holds the marker holds every node and every object the index names.
    const bool seeking = m_file.SeekMetaData();
    if (seeking) {
        for (;;) {
            auto blob = std::make_unique<CPodBlob>();
            std::int32_t key = 0;
            if (!m_file.ReadMetaRecord(key, *blob))
                break;
            m_metaData[key] = std::move(blob);
        }
    }
    m_cutShort = m_file.GetFormatVersion() != kPodFormatSeparateIndexFile && (!seeking || !m_file.HasMetDataEnd());
    m_indexLoaded = false;
    // Only a save compares with the stored area; a file open for reading
    // never saves.
    if (!m_file.IsReadOnly())
        RememberStoredMetaData();
    if (m_file.GetFormatVersion() == kPodFormatSeparateIndexFile)
        return EnsureIndex();
    return true;
}

bool CPodDatabase::Create(const std::string& path, std::int32_t dataVersion, std::int32_t nodeDataSize)
{
    if (m_file.IsOpen()) {
        if (!EnsureIndex())
            return false;
        std::vector<std::pair<std::int32_t, std::int32_t>> keys;
        for (std::int32_t classID = CPodClassRegistry::kMinClassID; classID <= CPodClassRegistry::kMaxClassID;
             ++classID) {
            for (const auto& [objectID, entry] : *ClassMap(classID)) {
                if (!entry.IsEmpty())
                    keys.emplace_back(classID, objectID);
            }
        }
        // An object that cannot be read would be lost from the new file.
        for (const auto& [classID, objectID] : keys) {
            if (GetObject(classID, objectID) == nullptr) {
                PodTrace("Couldn't read object %d of class %d; the database keeps its file\n", objectID, classID);
                return false;
            }
        }
        for (const auto& [classID, objectID] : keys) {
            CPodObjectEntry* entry = GetEntry(classID, objectID);
            entry->GetObject()->MarkModified();
            entry->SetFirstNode(-1);
        }
        m_pendingChains.clear();
        m_file.Close();
    }
    if (!m_file.Create(path, nodeDataSize) || !m_file.IsOpen())
        return false;
    m_path = path;
    m_nodeDataSize = nodeDataSize;
    m_firstFreeNode = -1;
    m_lastNode = -1;
    m_pendingChains.clear();
    m_storedMetaDataOffset = -1;
    m_indexLoaded = true;
    m_file.SetStamp(CPodFile::NewStamp());
    m_file.SetDataVersion(dataVersion);
    return Save();
}

bool CPodDatabase::Close()
{
    if (m_file.IsOpen()) {
        m_pendingChains.clear();
        m_file.Close(); // a failed close has traced itself
    }
    Clear();
    return true;
}

void CPodDatabase::Clear()
{
    // Every object goes: whatever a reader kept of them is worth nothing.
    GetChangeFeed().NoteLost();
    m_cutShort = false;
    m_metaData.clear();
    m_storedMetaData.clear();
    m_storedMetaDataOffset = -1;
    m_indexLoaded = true;
    // Objects are let go only once the index is consistent: their destructors
    // may release handles, which can remove entries. One walk per class takes
    // each entry's object, tells the object it has left this database, and
    // drops the entries no handle uses. The list of objects grows as it
    // fills: reserved whole while every object is still alive, it would be
    // carved from the top of the heap and give that back to the system when
    // it goes, and the next load would fault every page of it in again.
    std::vector<CPodPersistent*> dropped;
    for (std::int32_t classID = CPodClassRegistry::kMinClassID; classID <= CPodClassRegistry::kMaxClassID;
         ++classID) {
        ClassMap(classID)->EraseIf([&](CPodClassIndex::Entry& item) {
            CPodObjectEntry& entry = item.second;
            entry.SetFirstNode(-1);
            if (CPodPersistent* object = entry.TakeObject()) {
                if (object->GetObjectStore() == this)
                    object->SetDatabase(nullptr);
                dropped.push_back(object);
            }
            return entry.GetUseCount() == 0;
        });
        ClassMap(classID)->Restamp();
    }
    m_pendingChains.clear();
    m_nextObjectID = 1;
    m_firstFreeNode = -1;
    m_lastNode = -1;
    // Records may point at each other in cycles through counted pointers; what
    // only the database kept alive goes now, cycles included.
    CPodCycleBreaker::ReleaseAll(dropped, m_file.GetDataVersion(), this);
}

bool CPodDatabase::IsOpen() const
{
    return m_file.IsOpen();
}

bool CPodDatabase::IsReadOnly() const
{
    return m_file.IsReadOnly();
}

std::int32_t CPodDatabase::GetDataVersion() const
{
    return m_file.GetDataVersion();
}

std::int32_t CPodDatabase::GetStamp() const
{
    return m_file.GetStamp();
}

// ---------------------------------------------------------------------------
// Objects

bool CPodDatabase::IsStorableObjectID(std::int32_t objectID) const noexcept
{
    // -1 means "no ID"; the highest int32 would leave no next object ID.
    return objectID >= 0 && objectID < std::numeric_limits<std::int32_t>::max();
}

void CPodDatabase::RaiseNextObjectID(std::int32_t objectID) noexcept
{
    const std::int64_t next = std::min<std::int64_t>(std::int64_t{objectID} + 1, std::numeric_limits<std::int32_t>::max());
    m_nextObjectID = static_cast<std::int32_t>(std::max<std::int64_t>(m_nextObjectID, next));
}

void CPodDatabase::AddObject(CPodPersistent* object)
{
    if (object == nullptr)
        return;
    const std::int32_t classID = object->GetClassID();
    if (!CPodClassRegistry::IsValidClassID(classID)) {
        PodTrace("Can't add an object of class ID %d to a Pod database\n", classID);
        return;
    }
    EnsureIndex();
    // An object that comes with its own ID may take over an entry that
    // references already name (resolving to nothing until now): a change the
    // change feed cannot follow. A new ID names nothing yet.
    bool takesOverEntry = false;
    if (IsStorableObjectID(object->GetObjectID())) {
        const CPodClassIndex* classMap = ClassMap(classID);
        takesOverEntry = classMap != nullptr && classMap->find(object->GetObjectID()) != classMap->end();
        RaiseNextObjectID(object->GetObjectID());
    } else {
        object->SetObjectID(NextObjectID());
    }
    object->SetDatabase(this);
    CPodObjectHandle handle = CreateEntry(classID, object->GetObjectID());
    // An object that takes over a stored entry replaces it: its old chain is
    // freed rather than left behind unreferenced.
    if (handle.GetFirstNode() != -1)
        QueueChainForFreeing(handle);
    handle.SetObject(object);
    handle.SetSavedModificationCount(CPodObjectEntry::kNeverSaved);
    if (takesOverEntry)
        GetChangeFeed().NoteLost();
    else
        object->NoteChanged();
}

CPodPersistent* CPodDatabase::GetObject(std::int32_t classID, std::int32_t objectID)
{
    // No handle: its counted uses would cost more than the lookup.
    CPodClassIndex::Entry* found = FindIndexEntry(classID, objectID);
    return found != nullptr ? LoadEntry(classID, found) : nullptr;
}

void CPodDatabase::DeleteObject(CPodPersistent* object)
{
    if (object != nullptr)
        Delete(object->GetClassID(), object->GetObjectID());
}

void CPodDatabase::Delete(std::int32_t classID, std::int32_t objectID)
{
    CPodObjectHandle handle = FindEntry(classID, objectID);
    if (!handle.NamesEntry())
        return;
    if (CPodPersistent* object = handle.GetObject()) {
        GetChangeFeed().NoteLeft(*object);
        object->SetDatabase(nullptr);
    }
    if (handle.GetFirstNode() != -1)
        QueueChainForFreeing(handle);
    handle.Clear();
    // Releasing the handle removes the now empty entry unless others use it.
}

bool CPodDatabase::Contains(std::int32_t classID, std::int32_t objectID)
{
    return FindEntry(classID, objectID).NamesEntry();
}

std::int32_t CPodDatabase::NextObjectID()
{
    EnsureIndex();
    const std::int32_t objectID = m_nextObjectID;
    if (m_nextObjectID < std::numeric_limits<std::int32_t>::max())
        ++m_nextObjectID;
    return objectID;
}

std::int32_t CPodDatabase::CountEntries(std::int32_t classID)
{
    return static_cast<std::int32_t>(GetClassIndex(classID).size());
}

std::int32_t CPodDatabase::CountObjectsOfKind(std::int32_t classID)
{
    std::int32_t count = 0;
    for (std::int32_t id = CPodClassRegistry::kMinClassID; id <= CPodClassRegistry::kMaxClassID; ++id) {
        if (m_registry->IsRegistered(id) && m_registry->IsKindOf(id, classID))
            count += CountEntries(id);
    }
    return count;
}

CPodBlob* CPodDatabase::GetMetaData(std::int32_t key)
{
    auto found = m_metaData.find(key);
    return found != m_metaData.end() ? found->second.get() : nullptr;
}

bool CPodDatabase::SetMetaData(std::int32_t key, const CPodBlob& blob)
{
    std::unique_ptr<CPodBlob>& slot = m_metaData[key];
    if (slot == nullptr)
        slot = std::make_unique<CPodBlob>();
    return slot->CopyFrom(blob);
}

// ---------------------------------------------------------------------------
// Index entries and handles

CPodClassIndex* CPodDatabase::ClassMap(std::int32_t classID) noexcept
{
    return m_entries->ClassMap(classID);
}

const CPodClassIndex& CPodDatabase::GetClassIndex(std::int32_t classID)
{
    EnsureIndex();
    const CPodClassIndex* classMap = ClassMap(classID);
    return classMap != nullptr ? *classMap : EmptyClassIndex();
}

CPodClassIndex::Entry* CPodDatabase::FindIndexEntry(std::int32_t classID, std::int32_t objectID)
{
    if (!EnsureIndex() || ClassMap(classID) == nullptr || classID == CPodObjectHandle::kClearedClassID)
        return nullptr;
    return m_entries->Find(classID, objectID);
}

CPodObjectHandle CPodDatabase::FindEntry(std::int32_t classID, std::int32_t objectID)
{
    CPodClassIndex::Entry* found = FindIndexEntry(classID, objectID);
    if (found == nullptr || found->second.IsEmpty())
        return CPodObjectHandle::NoEntry(m_entries.Get());
    return CPodObjectHandle(m_entries.Get(), classID, found);
}

CPodObjectHandle CPodDatabase::CreateEntry(std::int32_t classID, std::int32_t objectID)
{
    EnsureIndex();
    CPodClassIndex* classMap = ClassMap(classID);
    if (classMap == nullptr || classID == CPodObjectHandle::kClearedClassID)
        return CPodObjectHandle::NoEntry(m_entries.Get());
    return CPodObjectHandle(m_entries.Get(), classID, &*classMap->try_emplace(objectID).first);
}

CPodObjectEntry* CPodDatabase::GetEntry(std::int32_t classID, std::int32_t objectID)
{
    CPodClassIndex* classMap = ClassMap(classID);
    return classMap != nullptr ? &classMap->try_emplace(objectID).first->second : nullptr;
}

void CPodDatabase::AddUse(const CPodObjectHandle& handle)
{
    if (!handle.BelongsTo(m_entries.Get()))
        return;
    if (CPodObjectEntry* entry = handle.GetEntry())
        entry->AddUse();
}

void CPodDatabase::ReleaseUse(CPodObjectHandle& handle)
{
    if (!handle.NamesEntry() || !handle.BelongsTo(m_entries.Get()))
        return;
    m_entries->ReleaseUse(handle.m_classID, handle.m_entry);
    handle.m_classID = CPodObjectHandle::kNoEntryClassID;
}

CPodPersistent* CPodDatabase::CreateInstance(CPodObjectEntry& entry, std::int32_t classID, std::int32_t objectID)
{
    CPodPersistent* object = m_registry->Create(classID);
    if (object == nullptr)
        return nullptr;
    object->SetObjectID(objectID);
    object->SetDatabase(this);
    entry.SetObject(object);
    if (CPodClassIndex* classMap = ClassMap(classID))
        classMap->Restamp();
    // An object read in is new to whoever reads the change feed: nothing
    // worked out before can have read it (reading it would have read it in).
    object->NoteChanged();
    return object;
}

CPodPersistent* CPodDatabase::LoadObject(const CPodObjectHandle& handle)
{
    // A handle of another database (or of a database that has gone) names an
    // entry that this one does not own.
    if (!handle.BelongsTo(m_entries.Get()))
        return nullptr;
    // A handle kept across a close names an entry that the index of the file
    // opened since fills when it is loaded.
    if (!EnsureIndex() || !handle.NamesEntry())
        return nullptr;
    return LoadEntry(handle.GetClassID(), handle.m_entry);
}

CPodPersistent* CPodDatabase::LoadEntry(std::int32_t classID, CPodClassIndex::Entry* found)
{
    CPodObjectEntry* entry = &found->second;
    if (entry->IsEmpty())
        return nullptr;
    if (entry->GetObject() != nullptr)
        return entry->GetObject();
    const std::int32_t objectID = found->first;
    // From here on the entry holds the object, so that nothing erases it
    // while it is read, handle or not.
    CPodPersistent* object = CreateInstance(*entry, classID, objectID);
    if (object == nullptr)
        return nullptr;
    CPodDatabaseReadArchive archive(*this, *object);
    m_objectBeingRead = {classID, objectID, entry->GetFirstNode()};
    try {
        archive.Run();
    } catch (...) {
        m_objectBeingRead = {};
        // A half-read object must not pass for a loaded one.
        DropObject(classID, objectID);
        throw;
    }
    m_objectBeingRead = {};
    if (archive.HasFailed()) {
        DropObject(classID, objectID);
        return nullptr;
    }
    return object;
}

CPodPersistent* CPodDatabase::FindOrCreateObject(std::int32_t classID, std::int32_t objectID, bool& isNew)
{
    isNew = false;
    CPodObjectHandle handle = FindEntry(classID, objectID);
    CPodObjectEntry* entry = handle.GetEntry();
    if (entry == nullptr)
        return nullptr;
    if (entry->GetObject() != nullptr)
        return entry->GetObject();
    CPodPersistent* object = CreateInstance(*entry, classID, objectID);
    isNew = object != nullptr;
    return object;
}

void CPodDatabase::DropObject(std::int32_t classID, std::int32_t objectID)
{
    CPodClassIndex* classMap = ClassMap(classID);
    if (classMap == nullptr)
        return;
    auto found = classMap->find(objectID);
    if (found == classMap->end())
        return;
    CPodPersistent* object = found->second.TakeObject();
    classMap->Restamp();
    // What references to it resolve to changes without a change of its own.
    GetChangeFeed().NoteLost();
    if (object != nullptr)
        object->Release();
}

// ---------------------------------------------------------------------------
// Loading the index

bool CPodDatabase::EnsureIndex()
{
    if (m_indexLoaded)
        return true;
    m_indexLoaded = true;
    const bool loaded =
        m_file.GetFormatVersion() == kPodFormatSeparateIndexFile ? LoadIndexFile() : LoadIndexRecord();
    if (loaded)
        return true;
    PodTrace("Couldn't load index - attempting to rebuild it...\n");
    if (RebuildIndex())
        return true;
    Close();
    return false;
}

bool CPodDatabase::LoadIndexRecord()
{
    const CPodBlob* blob = GetMetaData(kPodIndexMetaKey);
    if (blob == nullptr)
        return false;
    const std::size_t size = static_cast<std::size_t>(blob->GetSize());
    if (size < static_cast<std::size_t>(kPodIndexEntrySize)) {
        PodTrace("Not enough space to read the free-node pointer in the index.\n");
        return false;
    }
    std::vector<CPodIndexEntry> entries;
    CPodIndexEntry::DecodeRecord(blob->BeginRead(), kPodIndexEntrySize, entries);
    if (!entries.front().IsFreeListHead()) {
        PodTrace("POD ERROR: Couldn't find the free-node pointer in the index\n");
        return false;
    }
    if (!CPodIndexEntry::DecodeRecord(blob->BeginRead(), size, entries)) {
        PodTrace("POD ERROR: Not a whole number of index entries in the index.\n");
        return false;
    }
    return ApplyIndex(entries);
}

bool CPodDatabase::LoadIndexFile()
{
    const std::string indexPath = CPodIndexFile::PathFor(m_path);
    CPodIndexFile indexFile;
    if (!indexFile.OpenReadOnly(indexPath))
        return false;
    if (!indexFile.BelongsTo(m_file)) {
        PodTrace("Header of Pod index-file %s does not belong to %s Pod data-file\n", indexPath.c_str(),
                 m_path.c_str());
        return false;
    }
    std::vector<CPodIndexEntry> entries(1);
    if (indexFile.GetNodeCount() < 1 || !indexFile.ReadIndexEntry(0, entries.front()) ||
        !entries.front().IsFreeListHead()) {
        PodTrace("Couldn't find the free-node pointer in the Pod index-file \"%s\"\n", indexPath.c_str());
        return false;
    }
    // The index file's node count has been checked against its length.
    entries.resize(static_cast<std::size_t>(indexFile.GetNodeCount()));
    for (std::int32_t record = 1; record < indexFile.GetNodeCount(); ++record) {
        if (!indexFile.ReadIndexEntry(record, entries[static_cast<std::size_t>(record)]))
            return false;
    }
    indexFile.Close();
    return ApplyIndex(entries);
}

bool CPodDatabase::ApplyIndex(const std::vector<CPodIndexEntry>& entries)
{
    // Every entry is checked before any is taken over, so that a damaged
    // index leaves the class index as it was for the rebuild.
    const std::int32_t firstFree = entries.front().firstNode;
    if (firstFree != -1 && !m_file.HasNode(firstFree)) {
        PodTrace("POD ERROR: The index's first free node %d is not a node of the file\n", firstFree);
        return false;
    }
    // Written indexes are in strictly ascending order of key, which rules out
    // a key named twice without a copy of the keys; only another order needs
    // its keys sorted to find one.
    bool strictlyAscending = true;
    for (std::size_t i = 1; i < entries.size(); ++i) {
        const CPodIndexEntry& entry = entries[i];
        if (!m_registry->IsRegistered(entry.classID) || !IsStorableObjectID(entry.objectID) ||
            (entry.firstNode != -1 && !m_file.HasNode(entry.firstNode))) {
            PodTrace("POD ERROR: Index entry (class ID %d, object ID %d, node %d) is invalid\n", entry.classID,
                     entry.objectID, entry.firstNode);
            return false;
        }
        strictlyAscending = strictlyAscending &&
                            (i == 1 || std::pair(entries[i - 1].classID, entries[i - 1].objectID) <
                                           std::pair(entry.classID, entry.objectID));
    }
    // Another order is applied sorted: an index takes its entries in key
    // order at the cost of an append each.
    std::span<const CPodIndexEntry> ordered(entries.begin() + 1, entries.end());
    std::vector<CPodIndexEntry> sorted;
    const auto keyOf = [](const CPodIndexEntry& entry) { return std::pair(entry.classID, entry.objectID); };
    if (!strictlyAscending) {
        sorted.assign(ordered.begin(), ordered.end());
        std::sort(sorted.begin(), sorted.end(),
                  [&](const CPodIndexEntry& a, const CPodIndexEntry& b) { return keyOf(a) < keyOf(b); });
        if (std::adjacent_find(sorted.begin(), sorted.end(), [&](const CPodIndexEntry& a, const CPodIndexEntry& b) {
                return keyOf(a) == keyOf(b);
            }) != sorted.end()) {
            PodTrace("POD ERROR: The index names an object twice\n");
            return false;
        }
        ordered = sorted;
    }
    m_firstFreeNode = firstFree;
    for (std::size_t i = 0; i < ordered.size();) {
        // One class at a time, its index given room for all its entries first.
        const std::int32_t classID = ordered[i].classID;
        std::size_t runEnd = i;
        std::size_t chains = 0;
        for (; runEnd < ordered.size() && ordered[runEnd].classID == classID; ++runEnd)
            chains += ordered[runEnd].firstNode != -1 ? 1 : 0;
        CPodClassIndex* classMap = ClassMap(classID);
        classMap->reserve(classMap->size() + chains);
        for (; i < runEnd; ++i) {
            const CPodIndexEntry& stored = ordered[i];
            RaiseNextObjectID(stored.objectID);
            // An entry without a chain names nothing that is stored.
            if (stored.firstNode == -1)
                continue;
            // Entries come in ascending order: each goes in at the end of its
            // index, unless entries that handles kept across a close lie beyond.
            CPodObjectEntry* entry = &classMap->try_emplace(classMap->end(), stored.objectID)->second;
            entry->SetFirstNode(stored.firstNode);
            if (entry->GetObject() != nullptr)
                GetChangeFeed().NoteLost();
            entry->SetObject(nullptr);
            entry->SetSavedModificationCount(0);
            classMap->Restamp();
        }
    }
    return true;
}

// ---------------------------------------------------------------------------
// Reading and writing node chains

bool CPodDatabase::ReadObjectData(std::int32_t classID, std::int32_t objectID, std::vector<std::uint8_t>& bytes)
{
    if (!m_file.IsOpen())
        return false;
    if (classID == m_objectBeingRead.classID && objectID == m_objectBeingRead.objectID &&
        m_objectBeingRead.firstNode != -1)
        return m_file.ReadChain(classID, objectID, m_objectBeingRead.firstNode, bytes);
    CPodObjectHandle handle = FindEntry(classID, objectID);
    if (handle.GetFirstNode() == -1)
        return false;
    return m_file.ReadChain(classID, objectID, handle.GetFirstNode(), bytes);
}

bool CPodDatabase::WriteObjectData(std::int32_t classID, std::int32_t objectID, const std::uint8_t* bytes,
                                   std::int32_t length)
{
    if (m_staging == nullptr || length < 0 || (length > 0 && bytes == nullptr)) {
        PodTrace("Object %d of class %d can only be written by a save\n", objectID, classID);
        return false;
    }
    m_staging->Add(bytes, static_cast<std::size_t>(length));
    return true;
}

void CPodDatabase::QueueChainForFreeing(CPodObjectHandle& handle)
{
    if (!handle.NamesEntry() || handle.GetFirstNode() == -1)
        return;
    m_pendingChains.push_back({handle.GetClassID(), handle.GetObjectID(), handle.GetFirstNode()});
    handle.SetFirstNode(-1);
}

bool CPodDatabase::ReadPlannedNodeHeader(std::int32_t node, CPodNodeHeader& header)
{
    if (m_plannedHeaders != nullptr) {
        auto planned = m_plannedHeaders->find(node);
        if (planned != m_plannedHeaders->end()) {
            header = planned->second;
            return true;
        }
    }
    return m_file.ReadNodeHeader(node, header);
}

void CPodDatabase::ReserveNode(std::int32_t node)
{
    if (m_plannedHeaders != nullptr)
        (*m_plannedHeaders)[node] = kReservedNode;
}

std::int32_t CPodDatabase::AllocateNode()
{
    EnsureIndex();
    if (m_firstFreeNode != -1) {
        CPodNodeHeader header;
        if (!ReadPlannedNodeHeader(m_firstFreeNode, header)) {
            PodTrace("Couldn't read a node header in a chain of deleted nodes!\n");
        } else if (!header.IsFree()) {
            PodTrace("Node-header of a deleted node is invalid\n");
        } else {
            const std::int32_t node = m_firstFreeNode;
            m_firstFreeNode = header.nextNode;
            ReserveNode(node);
            return node;
        }
    }
    ++m_lastNode;
    ReserveNode(m_lastNode);
    return m_lastNode;
}

// ---------------------------------------------------------------------------
// Saving

bool CPodDatabase::SerialiseChangedObjects(StagingArea& staging, std::vector<StagedObject>& staged)
{
    bool allSerialised = true;
    m_staging = &staging;
    try {
        for (std::int32_t classID = CPodClassRegistry::kMinClassID; classID <= CPodClassRegistry::kMaxClassID;
             ++classID) {
            for (auto& [objectID, entry] : *ClassMap(classID)) {
                if (!entry.NeedsSaving())
                    continue;
                CPodPersistent& object = *entry.GetObject();
                const std::int32_t modificationCount = object.GetModificationCount();
                staging.last = {};
                CPodDatabaseWriteArchive archive(*this, object);
                archive.Run();
                if (archive.HasFailed()) {
                    PodTrace("Couldn't serialise object %d of class %d\n", objectID, classID);
                    staging.DropLast();
                    allSerialised = false;
                    continue;
                }
                staged.push_back({classID, objectID, modificationCount, &entry, staging.last, -1, {}});
            }
        }
    } catch (...) {
        m_staging = nullptr;
        throw;
    }
    m_staging = nullptr;
    return allSerialised;
}

bool CPodDatabase::PlanFreeing(SavePlan& plan)
{
    bool allFreed = true;
    for (const PendingChain& chain : m_pendingChains) {
        // Walk the whole chain before planning any write: a chain that turns
        // out to be damaged is left alone and kept for the next save.
        std::vector<std::int32_t> nodes;
        std::int32_t node = chain.firstNode;
        bool intact = true;
        for (std::int32_t chunk = 0;; ++chunk) {
            CPodNodeHeader header;
            if (chunk >= m_file.GetNodeCount() || !ReadPlannedNodeHeader(node, header)) {
                PodTrace("Couldn't read a supposedly deleted node\n");
                intact = false;
                break;
            }
            if (header.classID != chain.classID || header.objectID != chain.objectID || header.chunk != chunk) {
                PodTrace("Header of a deleted node is not a valid deleted-node header\n");
                intact = false;
                break;
            }
            nodes.push_back(node);
            if (header.nextNode == -1)
                break;
            node = header.nextNode;
        }
        if (!intact) {
            plan.unfreedChains.push_back(chain);
            allFreed = false;
            continue;
        }
        for (std::size_t i = 0; i < nodes.size(); ++i) {
            const std::int32_t next = i + 1 < nodes.size() ? nodes[i + 1] : m_firstFreeNode;
            const CPodNodeHeader header = CPodNodeHeader::Free(next);
            plan.headers[nodes[i]] = header;
            plan.writes.push_back({nodes[i], header, nullptr, 0});
        }
        m_firstFreeNode = nodes.front();
    }
    return allFreed;
}

bool CPodDatabase::TakeOwnChain(StagedObject& object)
{
    const std::size_t nodeDataSize = static_cast<std::size_t>(m_nodeDataSize);
    const std::size_t chunks = std::max<std::size_t>(1, (object.bytes.size() + nodeDataSize - 1) / nodeDataSize);
    object.ownNodes.clear();
    std::int32_t node = object.entry->GetFirstNode();
    for (std::size_t chunk = 0; chunk < chunks; ++chunk) {
        CPodNodeHeader header;
        if (!m_file.ReadNodeHeader(node, header) || header.classID != object.classID ||
            header.objectID != object.objectID || header.chunk != static_cast<std::int32_t>(chunk))
            break;
        object.ownNodes.push_back(node);
        node = header.nextNode;
        if (node == -1)
            break;
    }
    // The whole chain, ending where the new bytes end; anything else is freed
    // and the object written to new nodes.
    if (object.ownNodes.size() != chunks || node != -1)
        object.ownNodes.clear();
    return !object.ownNodes.empty();
}

void CPodDatabase::PlanObjectChain(SavePlan& plan, StagedObject& object)
{
    const std::size_t nodeDataSize = static_cast<std::size_t>(m_nodeDataSize);
    const std::size_t length = object.bytes.size();
    // Even an object with no bytes owns one node, so that it has a chain.
    const std::size_t chunks = std::max<std::size_t>(1, (length + nodeDataSize - 1) / nodeDataSize);
    const bool inPlace = object.ownNodes.size() == chunks;
    object.firstNode = inPlace ? object.ownNodes.front() : AllocateNode();
    std::int32_t node = object.firstNode;
    for (std::size_t chunk = 0; chunk < chunks; ++chunk) {
        const std::int32_t next = chunk + 1 < chunks ? (inPlace ? object.ownNodes[chunk + 1] : AllocateNode()) : -1;
        const CPodNodeHeader header{object.classID, object.objectID, next, static_cast<std::int32_t>(chunk)};
        const std::size_t offset = chunk * nodeDataSize;
        plan.headers[node] = header;
        plan.writes.push_back({node, header, object.bytes.data() + offset,
                               static_cast<std::int32_t>(std::min(nodeDataSize, length - offset))});
        node = next;
    }
}

std::vector<std::uint8_t> CPodDatabase::BuildIndexRecord() const
{
    std::vector<CPodIndexEntry> entries{{0, -1, m_firstFreeNode}};
    for (std::int32_t classID = CPodClassRegistry::kMinClassID; classID <= CPodClassRegistry::kMaxClassID;
         ++classID) {
        for (const auto& [objectID, entry] : *m_entries->ClassMap(classID)) {
            // An object that has never been written has no chain to name.
            if (entry.GetFirstNode() != -1)
                entries.push_back({classID, objectID, entry.GetFirstNode()});
        }
    }
    return CPodIndexEntry::EncodeRecord(entries);
}

std::int64_t CPodDatabase::NodeOffset(std::int32_t node) const
{
    return kPodHeaderSize + std::int64_t{node} * (kPodNodeHeaderSize + std::int64_t{m_nodeDataSize});
}

bool CPodDatabase::WritePlan(const SavePlan& plan)
{
    // Nodes the file did not have yet are written whole, their unused bytes
    // zero; a node rewritten in place gets its header and the new bytes only.
    const std::int32_t storedNodes = m_file.GetNodeCount();
    RunBuilder runs;
    std::vector<std::uint8_t> zeros;
    for (const SavePlan::NodeWrite& write : plan.writes) {
        if (write.node < 0 || write.node > m_lastNode || NodeOffset(write.node + 1) > kPodMaxFileOffset) {
            PodTrace("Failed writing node %d to Pod data-file\n", write.node);
            return false;
        }
        const std::int64_t offset = NodeOffset(write.node);
        runs.AddHeader(offset, write.header);
        if (write.bytes == nullptr)
            continue;
        const auto length = static_cast<std::size_t>(write.length);
        runs.Add(offset + kPodNodeHeaderSize, write.bytes, length);
        if (write.node >= storedNodes && length < static_cast<std::size_t>(m_nodeDataSize)) {
            zeros.resize(static_cast<std::size_t>(m_nodeDataSize));
            runs.Add(offset + kPodNodeHeaderSize + static_cast<std::int64_t>(length), zeros.data(),
                     zeros.size() - length);
        }
    }
    m_file.SetNodeCount(std::max(storedNodes, m_lastNode + 1));
    PlanMetaDataWrites(runs);
    std::vector<CPodFile::WriteRun> finished = runs.Finish();
    if (!m_file.WriteRuns(finished)) {
        PodTrace("POD ERROR: Unable to write the changed nodes and meta-data to the data file.\n");
        return false;
    }
    return m_file.WriteHeader();
}

void CPodDatabase::BuildMetaDataArea(std::vector<std::uint8_t>& area) const
{
    area.clear();
    std::uint8_t field[4];
    for (const auto& [key, blob] : m_metaData) {
        CPodNodeHeader::EncodeInt32(key, field);
        area.insert(area.end(), field, field + 4);
        CPodNodeHeader::EncodeInt32(blob->GetSize(), field);
        area.insert(area.end(), field, field + 4);
        area.insert(area.end(), blob->BeginRead(), blob->BeginRead() + blob->GetSize());
    }
    CPodNodeHeader::EncodeInt32(kPodMetaDataEndMarker, field);
    area.insert(area.end(), field, field + 4);
}

void CPodDatabase::RememberStoredMetaData()
{
    m_storedMetaDataOffset = -1;
    m_storedMetaData.clear();
    if (m_file.GetFormatVersion() != kPodFormatCurrent)
        return;
    std::vector<std::uint8_t> area;
    BuildMetaDataArea(area);
    const std::int64_t offset = NodeOffset(m_file.GetNodeCount());
    m_storedMetaData.resize(area.size());
    if (m_file.ReadAt(offset, m_storedMetaData.data(), static_cast<std::int64_t>(area.size())) &&
        m_storedMetaData == area) {
        m_storedMetaDataOffset = offset;
    } else {
        m_storedMetaData.clear();
    }
}

void CPodDatabase::PlanMetaDataWrites(RunBuilder& runs)
{
    // The area goes directly behind the last node. Where it stays in place,
    // only the bytes that differ from the stored area are written: a save
    // that changes a few objects changes a few index entries.
    BuildMetaDataArea(m_metaDataArea);
    const std::int64_t offset = NodeOffset(m_file.GetNodeCount());
    const std::vector<std::uint8_t>& area = m_metaDataArea;
    if (offset != m_storedMetaDataOffset) {
        runs.Add(offset, area.data(), area.size());
        return;
    }
    // Differences closer than this are written as one, unchanged bytes between.
    constexpr std::size_t kJoinGap = 16;
    const std::size_t common = std::min(area.size(), m_storedMetaData.size());
    std::size_t at = 0;
    while (at < common) {
        if (area[at] == m_storedMetaData[at]) {
            ++at;
            continue;
        }
        const std::size_t start = at;
        std::size_t end = at + 1;
        std::size_t same = 0;
        while (end < common && same <= kJoinGap) {
            same = area[end] == m_storedMetaData[end] ? same + 1 : 0;
            ++end;
        }
        end -= same;
        runs.Add(offset + static_cast<std::int64_t>(start), area.data() + start, end - start);
        at = end;
    }
    if (area.size() > common)
        runs.Add(offset + static_cast<std::int64_t>(common), area.data() + common, area.size() - common);
}

bool CPodDatabase::AppendObjectNodes(const StagedObject& object, std::vector<std::uint8_t>& pending)
{
    const std::size_t nodeDataSize = static_cast<std::size_t>(m_nodeDataSize);
    const std::size_t length = object.bytes.size();
    const std::size_t chunks = std::max<std::size_t>(1, (length + nodeDataSize - 1) / nodeDataSize);
    if (NodeOffset(m_lastNode + 1) + static_cast<std::int64_t>(chunks * (kPodNodeHeaderSize + nodeDataSize)) >
        kPodMaxFileOffset) {
        PodTrace("Failed writing node %d to Pod data-file\n", m_lastNode + 1);
        return false;
    }
    for (std::size_t chunk = 0; chunk < chunks; ++chunk) {
        const std::int32_t node = ++m_lastNode;
        const CPodNodeHeader header{object.classID, object.objectID, chunk + 1 < chunks ? node + 1 : -1,
                                    static_cast<std::int32_t>(chunk)};
        const std::size_t start = pending.size();
        pending.resize(start + kPodNodeHeaderSize + nodeDataSize);
        header.Encode(pending.data() + start);
        const std::size_t offset = chunk * nodeDataSize;
        const std::size_t count = std::min(nodeDataSize, length - std::min(length, offset));
        if (count > 0)
            std::memcpy(pending.data() + start + kPodNodeHeaderSize, object.bytes.data() + offset, count);
        std::memset(pending.data() + start + kPodNodeHeaderSize + count, 0, nodeDataSize - count);
    }
    return true;
}

bool CPodDatabase::WritePendingNodes(std::vector<std::uint8_t>& pending)
{
    if (pending.empty())
        return true;
    const std::int32_t nodes =
        static_cast<std::int32_t>(pending.size() / (kPodNodeHeaderSize + static_cast<std::size_t>(m_nodeDataSize)));
    std::vector<CPodFile::WriteRun> runs(1);
    runs.front().offset = NodeOffset(m_lastNode + 1 - nodes);
    runs.front().bytes.swap(pending);
    const bool written = m_file.WriteRuns(runs);
    pending.swap(runs.front().bytes);
    pending.clear();
    return written;
}

bool CPodDatabase::SaveCreatedFile()
{
    // Nothing of this file is in place yet: a failure leaves whatever lies at
    // its path, and the database as it was, for another try.
    constexpr std::size_t kPendingBytes = std::size_t{1} << 20;
    const std::int32_t stamp = m_file.GetStamp();
    // Entries given a chain, with the modification count that was written.
    std::vector<std::pair<CPodObjectEntry*, std::int32_t>> written;
    std::size_t entryCount = 0;
    for (std::int32_t classID = CPodClassRegistry::kMinClassID; classID <= CPodClassRegistry::kMaxClassID; ++classID)
        entryCount += ClassMap(classID)->size();
    written.reserve(entryCount);
    const auto restore = [&] {
        for (const auto& [entry, modificationCount] : written)
            entry->SetFirstNode(-1);
        m_lastNode = -1;
        m_file.SetNodeCount(0);
        m_file.SetStamp(stamp);
    };
    StagingArea staging(true);
    std::vector<std::uint8_t> pending;
    pending.reserve(kPendingBytes + kPodNodeHeaderSize + static_cast<std::size_t>(m_nodeDataSize));
    bool allSerialised = true;
    bool allWritten = true;
    m_staging = &staging;
    try {
        for (std::int32_t classID = CPodClassRegistry::kMinClassID;
             allWritten && classID <= CPodClassRegistry::kMaxClassID; ++classID) {
            for (auto& [objectID, entry] : *ClassMap(classID)) {
                if (!entry.NeedsSaving())
                    continue;
                CPodPersistent& object = *entry.GetObject();
                StagedObject staged{classID, objectID, object.GetModificationCount(), &entry, {}, m_lastNode + 1, {}};
                staging.last = {};
                CPodDatabaseWriteArchive archive(*this, object);
                archive.Run();
                if (archive.HasFailed()) {
                    PodTrace("Couldn't serialise object %d of class %d\n", objectID, classID);
                    allSerialised = false;
                    continue;
                }
                staged.bytes = staging.last;
                allWritten = AppendObjectNodes(staged, pending) &&
                             (pending.size() < kPendingBytes || WritePendingNodes(pending));
                if (!allWritten)
                    break;
                entry.SetFirstNode(staged.firstNode);
                written.emplace_back(&entry, staged.modificationCount);
            }
        }
    } catch (...) {
        m_staging = nullptr;
        restore();
        throw;
    }
    m_staging = nullptr;
    allWritten = allWritten && WritePendingNodes(pending);
    if (allWritten) {
        m_file.SetNodeCount(m_lastNode + 1);
        const std::vector<std::uint8_t> index = BuildIndexRecord();
        CPodBlob indexBlob;
        indexBlob.SetData(index.data(), static_cast<std::int32_t>(index.size()));
        SetMetaData(kPodIndexMetaKey, indexBlob);
        BuildMetaDataArea(m_metaDataArea);
        m_file.AdvanceStamp();
        std::vector<CPodFile::WriteRun> runs(1);
        runs.front().offset = NodeOffset(m_lastNode + 1);
        runs.front().bytes.swap(m_metaDataArea);
        allWritten = m_file.WriteRuns(runs);
        m_metaDataArea.swap(runs.front().bytes);
        allWritten = allWritten && m_file.WriteHeader() && m_file.Flush();
    }
    if (!allWritten) {
        PodTrace("POD ERROR: The save failed; the file keeps its previous version.\n");
        restore();
        return false;
    }
    m_storedMetaData.swap(m_metaDataArea);
    m_storedMetaDataOffset = NodeOffset(m_file.GetNodeCount());
    // The whole area has been written behind the last node.
    m_cutShort = false;
    for (const auto& [entry, modificationCount] : written)
        entry->SetSavedModificationCount(modificationCount);
    return allSerialised;
}

bool CPodDatabase::Save()
{
    if (!m_file.IsOpen()) {
        PodTrace("POD ERROR: No Pod file is open to save to.\n");
        return false;
    }
    if (m_file.GetFormatVersion() != kPodFormatCurrent) {
        PodTrace("POD ERROR: Can't save Pod files in anything other than the current format.\n");
        return false;
    }
    if (m_file.IsReadOnly()) {
        PodTrace("POD ERROR: Can't save a Pod file opened read-only.\n");
        return false;
    }
    if (!EnsureIndex())
        return false;
    if (m_file.IsAwaitingFirstSave() && m_lastNode == -1 && m_pendingChains.empty())
        return SaveCreatedFile();

    // 1. Serialise first: an exception thrown here has not touched the file.
    StagingArea staging;
    std::vector<StagedObject> staged;
    const bool allSerialised = SerialiseChangedObjects(staging, staged);

    // 2. Plan every write in memory; nothing below can throw but allocation.
    const std::int32_t previousFirstFree = m_firstFreeNode;
    const std::int32_t previousLastNode = m_lastNode;
    const std::vector<PendingChain> previousPending = m_pendingChains;
    std::vector<std::uint8_t> previousIndex;
    const bool hadIndex = GetMetaData(kPodIndexMetaKey) != nullptr;
    if (hadIndex) {
        const CPodBlob& blob = *GetMetaData(kPodIndexMetaKey);
        previousIndex.assign(blob.BeginRead(), blob.BeginRead() + blob.GetSize());
    }
    std::vector<std::int32_t> previousFirstNodes;
    previousFirstNodes.reserve(staged.size());
    for (StagedObject& object : staged) {
        previousFirstNodes.push_back(object.entry->GetFirstNode());
        if (object.entry->GetFirstNode() != -1 && !TakeOwnChain(object)) {
            m_pendingChains.push_back({object.classID, object.objectID, object.entry->GetFirstNode()});
            object.entry->SetFirstNode(-1);
        }
    }

    SavePlan plan;
    m_plannedHeaders = &plan.headers;
    const bool allFreed = PlanFreeing(plan);
    for (StagedObject& object : staged) {
        PlanObjectChain(plan, object);
        object.entry->SetFirstNode(object.firstNode);
    }
    m_plannedHeaders = nullptr;
    const std::vector<std::uint8_t> index = BuildIndexRecord();
    CPodBlob indexBlob;
    indexBlob.SetData(index.data(), static_cast<std::int32_t>(index.size()));
    SetMetaData(kPodIndexMetaKey, indexBlob);

    // 3. Write, and undo every byte of it when any write fails.
    bool written = m_file.BeginUpdate();
    if (written) {
        m_file.AdvanceStamp();
        written = WritePlan(plan) && m_file.CommitUpdate();
        // A file that could not be put back holds what nobody knows.
        if (!written && !m_file.RollBackUpdate())
            m_storedMetaDataOffset = -1;
    }
    if (!written) {
        if (m_file.GetLastError() == CPodFileError::kRollBackFailed)
            PodTrace("POD ERROR: The save failed and could not be undone; the file's journal holds its previous version.\n");
        else
            PodTrace("POD ERROR: The save failed; the file keeps its previous version.\n");
        m_firstFreeNode = previousFirstFree;
        m_lastNode = previousLastNode;
        m_pendingChains = previousPending;
        for (std::size_t i = 0; i < staged.size(); ++i)
            staged[i].entry->SetFirstNode(previousFirstNodes[i]);
        if (hadIndex) {
            GetMetaData(kPodIndexMetaKey)->SetData(previousIndex.data(), static_cast<std::int32_t>(previousIndex.size()));
        } else {
            m_metaData.erase(kPodIndexMetaKey);
        }
        return false;
    }

    m_storedMetaData.swap(m_metaDataArea);
    m_storedMetaDataOffset = NodeOffset(m_file.GetNodeCount());
    // The whole area has been written behind the last node.
    m_cutShort = false;
    m_pendingChains = std::move(plan.unfreedChains);
    for (const StagedObject& object : staged)
        object.entry->SetSavedModificationCount(object.modificationCount);
    return allSerialised && allFreed;
}

// ---------------------------------------------------------------------------
// Index rebuild and integrity check

bool CPodDatabase::ReadAllNodeHeaders(std::vector<CPodNodeHeader>& headers)
{
    headers.clear();
    // The table grows with the headers actually read, and reading stops at
    // the first header that dooms the rebuild (a free node that names an
    // object), so a large file of zeros costs neither its size in memory nor
    // the time to read it all.
    for (std::int32_t node = 0; node <= m_lastNode; ++node) {
        CPodNodeHeader header;
        if (!m_file.ReadNodeHeader(node, header))
            return false;
        headers.push_back(header);
        if (header.classID == 0 && header.objectID != -1)
            break;
    }
    return true;
}

bool CPodDatabase::RebuildIndex()
{
    std::vector<CPodNodeHeader> headers;
    if (!m_file.IsOpen() || !ReadAllNodeHeaders(headers))
        return false;
    m_nextObjectID = 1;
    const std::int32_t nodeCount = static_cast<std::int32_t>(headers.size());
    // The first nodes are taken in key order: each entry then goes in at the
    // end of its class index instead of into the middle.
    struct FirstNode
    {
        std::int32_t classID;
        std::int32_t objectID;
        std::int32_t node;
    };
    std::vector<FirstNode> firstNodes;
    for (std::int32_t node = 0; node < nodeCount; ++node) {
        const CPodNodeHeader& header = headers[static_cast<std::size_t>(node)];
        if (header.classID == 0 || header.chunk != 0)
            continue;
        if (!m_registry->IsRegistered(header.classID)) {
            PodTrace("Found the first node of an object with an unknown class ID of %d\n", header.classID);
            return false;
        }
        if (!IsStorableObjectID(header.objectID)) {
            PodTrace("Found the first node of an object with an invalid object ID of %d\n", header.objectID);
            return false;
        }
        firstNodes.push_back({header.classID, header.objectID, node});
    }
    std::sort(firstNodes.begin(), firstNodes.end(), [](const FirstNode& a, const FirstNode& b) {
        return std::tuple(a.classID, a.objectID, a.node) < std::tuple(b.classID, b.objectID, b.node);
    });
    for (const FirstNode& first : firstNodes) {
        CPodObjectEntry* entry = GetEntry(first.classID, first.objectID);
        if (!entry->IsEmpty()) {
            PodTrace("Found the first node of an object (class ID:%d, object ID:%d) whose first node has already "
                     "been processed\n",
                     first.classID, first.objectID);
            return false;
        }
        RaiseNextObjectID(first.objectID);
        entry->SetFirstNode(first.node);
        entry->SetSavedModificationCount(0);
    }

    // The free list, found backwards from its tail: the lowest free node whose
    // next node is -1, then at each step the lowest free node pointing at the
    // one found. Predecessors are tabled first, so this is linear, and a list
    // that loops stops at the first node met twice.
    constexpr std::int32_t kNone = -1;
    std::int32_t tail = kNone;
    std::vector<std::int32_t> lowestPredecessor(static_cast<std::size_t>(nodeCount), kNone);
    for (std::int32_t node = 0; node < nodeCount; ++node) {
        const CPodNodeHeader& header = headers[static_cast<std::size_t>(node)];
        if (header.classID != 0)
            continue;
        if (header.objectID != -1) {
            PodTrace("Node %d has an ObjectID but no ClassID!\n", node);
            return false;
        }
        if (header.nextNode == -1) {
            if (tail == kNone)
                tail = node;
        } else if (header.nextNode >= 0 && header.nextNode < nodeCount &&
                   lowestPredecessor[static_cast<std::size_t>(header.nextNode)] == kNone) {
            lowestPredecessor[static_cast<std::size_t>(header.nextNode)] = node;
        }
    }
    std::vector<std::uint8_t> visited(static_cast<std::size_t>(nodeCount), 0);
    m_firstFreeNode = -1;
    for (std::int32_t node = tail; node != kNone && visited[static_cast<std::size_t>(node)] == 0;
         node = lowestPredecessor[static_cast<std::size_t>(node)]) {
        visited[static_cast<std::size_t>(node)] = 1;
        m_firstFreeNode = node;
    }
    m_indexLoaded = true;
    return CheckIntegrity();
}

bool CPodDatabase::CheckIntegrity()
{
    if (!EnsureIndex())
        return false;
    bool result = true;
    std::vector<std::uint8_t> seen(static_cast<std::size_t>(m_lastNode + 1), 0);
    for (std::int32_t classID = CPodClassRegistry::kMinClassID; classID <= CPodClassRegistry::kMaxClassID;
         ++classID) {
        for (const auto& [objectID, entry] : *ClassMap(classID)) {
            if (entry.IsEmpty() || entry.GetFirstNode() == -1)
                continue;
            if (!CheckChain(classID, objectID, entry.GetFirstNode(), seen))
                result = false;
        }
    }
    if (!CheckFreeList(seen))
        result = false;
    for (std::int32_t node = 0; node <= m_lastNode; ++node) {
        if (seen[static_cast<std::size_t>(node)] == 0) {
            PodTrace("FAILED INTEGRITY CHECK:\nNode %d is unreferenced in the database\n", node);
            result = false;
        }
    }
    return result;
}

bool CPodDatabase::CheckChain(std::int32_t classID, std::int32_t objectID, std::int32_t firstNode,
                              std::vector<std::uint8_t>& seen)
{
    const CPodClass* descriptor = m_registry->GetClass(classID);
    const char* name = descriptor != nullptr ? descriptor->GetName() : "?";
    bool result = true;
    CPodNodeHeader header;
    std::int32_t node = firstNode;
    for (std::int32_t chunk = 0;; ++chunk) {
        if (node < 0 || node > m_lastNode) {
            PodTrace("FAILED INTEGRITY CHECK:\n   Chunk %d of Object %d, Class ID %d (%s) is an invalid node-number: %d\n",
                     chunk, objectID, classID, name, node);
            return false;
        }
        // A header that cannot be read keeps what was read last; the checks
        // below then report it.
        m_file.ReadNodeHeader(node, header);
        if (!MarkNodeSeen(node, classID, objectID, header, seen))
            return false;
        if (header.classID != classID || header.objectID != objectID) {
            PodTrace("FAILED INTEGRITY CHECK:\n   Object %d of class %d (%s) has an incorrect header in chunk %d (node "
                     "%d):\n      Class ID %d,  Object ID %d\n",
                     objectID, classID, name, chunk, node, header.classID, header.objectID);
            result = false;
        }
        if (header.chunk != chunk) {
            PodTrace("FAILED INTEGRITY CHECK:\n   Object %d of class %d (%s) has an incorrect chunk number in header "
                     "of node %d:\n      Chunk Number %d, should be %d\n",
                     objectID, classID, name, node, header.chunk, chunk);
            result = false;
        }
        node = header.nextNode;
        if (node == -1)
            return result;
    }
}

bool CPodDatabase::CheckFreeList(std::vector<std::uint8_t>& seen)
{
    if (m_firstFreeNode == -1)
        return true;
    bool result = true;
    CPodNodeHeader header;
    std::int32_t node = m_firstFreeNode;
    for (;;) {
        if (node < 0 || node > m_lastNode) {
            PodTrace("FAILED INTEGRITY CHECK:\n   Deleted node has an invalid node-number: %d\n", node);
            return false;
        }
        m_file.ReadNodeHeader(node, header);
        if (!MarkNodeSeen(node, 0, -1, header, seen))
            return false;
        if (header.classID != 0 || header.objectID != -1) {
            PodTrace("FAILED INTEGRITY CHECK\n   Deleted node %d has an incorrect header:\n       Class ID %d,  "
                     "Object ID %d)\n",
                     node, header.classID, header.objectID);
            result = false;
        }
        node = header.nextNode;
        if (node == -1)
            return result;
    }
}

bool CPodDatabase::MarkNodeSeen(std::int32_t node, std::int32_t ownerClassID, std::int32_t ownerObjectID,
                                const CPodNodeHeader& header, std::vector<std::uint8_t>& seen)
{
    if (node < 0 || static_cast<std::size_t>(node) >= seen.size())
        return false;
    std::uint8_t& flag = seen[static_cast<std::size_t>(node)];
    if (flag != 0) {
        PodTrace("FAILED INTEGRITY CHECK:\n   Node %d is a member of two different node-chains!\n   Node thinks it "
                 "belongs to:\n      Object %d, ClassID %d\n   Also belongs to the node-chain of:\n      Object %d, "
                 "ClassID %d\n",
                 node, header.objectID, header.classID, ownerObjectID, ownerClassID);
        return false;
    }
    flag = 1;
    return true;
}
