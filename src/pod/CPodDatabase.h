#pragma once

#include "pod/CPodClassIndex.h"
#include "pod/CPodDataFile.h"
#include "pod/CPodEntryTable.h"
#include "pod/CPodIndexEntry.h"
#include "pod/CPodNodeHeader.h"
#include "pod/CPodObjectEntry.h"
#include "pod/CPodObjectHandle.h"
#include "pod/CPodObjectStore.h"
#include "pod/CPtr.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class CPodBlob;
class CPodClassRegistry;
class CPodPersistent;

// The persistent objects of one Pod file. Objects are named by (class ID,
// object ID); opening reads only the header and the meta-data, each object is
// read from its node chain the first time it is asked for, and a save writes
// only the objects that changed, reusing the nodes that deleted and rewritten
// objects gave up, then the index and the other meta-data records behind the
// last node, and the header last. An object whose new bytes fill as many
// nodes as before is rewritten in its own nodes, and of the meta-data only
// the bytes that differ from the file's are written, so a save of a few
// changed objects writes little more than their nodes.
//
// A save either completes or leaves the file as it was, even when the
// process dies part-way: every changed object is serialised into memory
// before the file is touched, and the bytes the save overwrites go to a
// journal beside the file first (CPodFile::CommitUpdate), which a failed
// write or the next open rolls back. The journal is emptied when a save
// completes and removed when the database closes. Everything read from the file (class IDs, object IDs, node numbers,
// chains, counts and sizes) is checked before it is used; a damaged index is
// rebuilt from the node headers, and a file that cannot be made sense of is
// closed.
//
// The class index is ordered by class ID and then object ID; GetClassIndex of
// each class from CPodClassRegistry::kMinClassID upward walks it in that order.
//
// The database takes no lock: entry use counts and reference counts change
// atomically, everything else must be serialised by the callers, lookups
// included (the entry table remembers the entry found last).
class CPodDatabase : public CPodObjectStore
{
public:
    static constexpr std::int32_t kModeReadWrite = 0;
    static constexpr std::int32_t kModeReadOnly = 1;

    // Null means the process-wide registry.
    explicit CPodDatabase(CPodClassRegistry* registry);
    ~CPodDatabase() override;
    CPodDatabase(const CPodDatabase&) = delete;
    CPodDatabase& operator=(const CPodDatabase&) = delete;

    // Brings loaded records up to the current layout after a file of an older
    // data version was opened. The owner of the database calls it once after
    // opening with GetDataVersion; the database never calls it itself.
    virtual void Upgrade(std::int32_t dataVersion) = 0;

    // Opens an existing file (kModeReadWrite or kModeReadOnly). Only the header
    // and the meta-data are read; a first-format file also reads its index
    // file now and fails when neither it nor the node headers give an index.
    bool Open(const std::string& path, std::int32_t mode);
    // The open file ends before the end of its meta-data area (the file was
    // cut short): the nodes and the index it once held may not all be there.
    // It still opens, indexed from its node headers, for a caller that can
    // use what is left; a game's files are refused.
    bool IsCutShort() const noexcept { return m_cutShort; }
    // Writes the whole database to a new file at path in the current format.
    // An open database first reads every object; when one cannot be read the
    // database stays with its old file and nothing is created.
    bool Create(const std::string& path, std::int32_t dataVersion, std::int32_t nodeDataSize);
    // Writes the changes to the open file. False when anything could not be
    // written; the file then still holds its previous version, except that
    // objects which could not be serialised and chains that could not be freed
    // are left for the next save while the others are saved. An exception from
    // an object's Serialize leaves the file untouched and reaches the caller.
    bool Save();
    // Why the last Open, Create or Save failed. kRollBackFailed after a save
    // means the file is damaged until its journal is rolled back; any other
    // failed save left the file exactly as it was.
    CPodFileError GetLastError() const { return m_file.GetLastError(); }
    // Always true. Unsaved changes are lost.
    bool Close();
    bool IsOpen() const;
    bool IsReadOnly() const;
    const std::string& GetPath() const noexcept { return m_path; }
    std::int32_t GetDataVersion() const override;
    std::int32_t GetStamp() const;

    // Takes a new object into the database; it is written at the next save.
    // An object without an ID gets NextObjectID.
    void AddObject(CPodPersistent* object);
    // The object, read on first use with everything it points at through
    // counted pointers; null when there is none or it cannot be read. A
    // string longer than the format allows throws CPodBadDataException.
    CPodPersistent* GetObject(std::int32_t classID, std::int32_t objectID) override;
    void DeleteObject(CPodPersistent* object);
    // Drops the object and queues its nodes for freeing at the next save.
    // Nothing happens for an object the index does not hold.
    void Delete(std::int32_t classID, std::int32_t objectID);
    bool Contains(std::int32_t classID, std::int32_t objectID);
    std::int32_t NextObjectID();
    // Entries of the class, empty ones that handles still use included.
    std::int32_t CountEntries(std::int32_t classID);
    // CountEntries summed over every registered class of the kind; -1 counts all.
    std::int32_t CountObjectsOfKind(std::int32_t classID);
    // Owned by the database; null when there is no record under the key.
    CPodBlob* GetMetaData(std::int32_t key);
    bool SetMetaData(std::int32_t key, const CPodBlob& blob);

    // Index entries and handles.
    bool EnsureIndex();
    // The class's entries in ascending object ID (an empty index for a class
    // ID outside the registry's range). A walk of it may go on through inserts
    // and erases of entries (CPodClassIndex).
    const CPodClassIndex& GetClassIndex(std::int32_t classID);
    // A handle on the entry; one with class ID -255 when it is missing or empty.
    CPodObjectHandle FindEntry(std::int32_t classID, std::int32_t objectID);
    CPodObjectHandle CreateEntry(std::int32_t classID, std::int32_t objectID);
    // The entry, inserted when missing; null for a class ID outside the range.
    CPodObjectEntry* GetEntry(std::int32_t classID, std::int32_t objectID);
    void AddUse(const CPodObjectHandle& handle);
    // Removes the entry when this was its last use and it is empty.
    void ReleaseUse(CPodObjectHandle& handle);
    CPodPersistent* LoadObject(const CPodObjectHandle& handle);

    // Node storage.
    std::int32_t AllocateNode();
    bool ReadObjectData(std::int32_t classID, std::int32_t objectID, std::vector<std::uint8_t>& bytes) override;
    // Takes the serialised bytes of an object during a save; they reach the
    // file once every changed object has been serialised.
    bool WriteObjectData(std::int32_t classID, std::int32_t objectID, const std::uint8_t* bytes,
                         std::int32_t length) override;
    void QueueChainForFreeing(CPodObjectHandle& handle);

    // Index rebuild and integrity check.
    bool RebuildIndex();
    bool ReadAllNodeHeaders(std::vector<CPodNodeHeader>& headers);
    bool CheckIntegrity();
    bool CheckChain(std::int32_t classID, std::int32_t objectID, std::int32_t firstNode,
                    std::vector<std::uint8_t>& seen);
    bool CheckFreeList(std::vector<std::uint8_t>& seen);
    bool MarkNodeSeen(std::int32_t node, std::int32_t ownerClassID, std::int32_t ownerObjectID,
                      const CPodNodeHeader& header, std::vector<std::uint8_t>& seen);

    std::int32_t GetFirstFreeNode() const noexcept { return m_firstFreeNode; }
    std::int32_t GetLastNode() const noexcept { return m_lastNode; }
    std::int32_t GetNodeDataSize() const noexcept { return m_nodeDataSize; }
    CPodClassRegistry& GetClassRegistry() const noexcept { return *m_registry; }
    // What references that must not outlive the database's identity hold.
    CPodEntryTable* GetEntryTable() const noexcept { return m_entries.Get(); }

    // CPodObjectStore
    CPodDatabase* AsDatabase() noexcept override { return this; }
    CPodPersistent* FindOrCreateObject(std::int32_t classID, std::int32_t objectID, bool& isNew) override;
    void DropObject(std::int32_t classID, std::int32_t objectID) override;

protected:
    // The file, for the owners' tools and for tests (bytes written, failures).
    CPodDataFile& GetFile() noexcept { return m_file; }

private:
    struct PendingChain
    {
        std::int32_t classID;
        std::int32_t objectID;
        std::int32_t firstNode;
    };
    class StagingArea;
    struct StagedObject;
    struct SavePlan;
    class RunBuilder;

    void Clear();
    CPodClassIndex* ClassMap(std::int32_t classID) noexcept;
    bool IsStorableObjectID(std::int32_t objectID) const noexcept;
    void RaiseNextObjectID(std::int32_t objectID) noexcept;
    bool LoadIndexRecord();
    bool LoadIndexFile();
    bool ApplyIndex(const std::vector<CPodIndexEntry>& entries);
    CPodPersistent* CreateInstance(CPodObjectEntry& entry, std::int32_t classID, std::int32_t objectID);
    // The entry under the key, empty or not; null for a key no index can
    // hold, or when the index cannot be loaded.
    CPodClassIndex::Entry* FindIndexEntry(std::int32_t classID, std::int32_t objectID);
    // LoadObject of the entry found.
    CPodPersistent* LoadEntry(std::int32_t classID, CPodClassIndex::Entry* found);
    bool ReadPlannedNodeHeader(std::int32_t node, CPodNodeHeader& header);
    void ReserveNode(std::int32_t node);
    bool SerialiseChangedObjects(StagingArea& staging, std::vector<StagedObject>& staged);
    bool PlanFreeing(SavePlan& plan);
    void PlanObjectChain(SavePlan& plan, StagedObject& object);
    std::vector<std::uint8_t> BuildIndexRecord() const;
    bool WritePlan(const SavePlan& plan);
    // The first save of a created file: object by object, serialised and
    // appended through one reused buffer, so the file is never staged whole.
    bool SaveCreatedFile();
    bool AppendObjectNodes(const StagedObject& object, std::vector<std::uint8_t>& pending);
    bool WritePendingNodes(std::vector<std::uint8_t>& pending);
    bool TakeOwnChain(StagedObject& object);
    std::int64_t NodeOffset(std::int32_t node) const;
    // The meta-data area as it is written: the records, then the end marker.
    void BuildMetaDataArea(std::vector<std::uint8_t>& area) const;
    // Remembers the area just read when the file holds exactly what a save
    // would write there, so that a save writes only what differs.
    void RememberStoredMetaData();
    void PlanMetaDataWrites(RunBuilder& runs);

    CPodClassRegistry* m_registry;
    std::vector<PendingChain> m_pendingChains;
    std::map<std::int32_t, std::unique_ptr<CPodBlob>> m_metaData;
    CPodDataFile m_file;
    std::string m_path;
    // Counted apart from the database: handles outlive it (CPodEntryTable).
    CPtr<CPodEntryTable> m_entries;
    bool m_indexLoaded = true;
    bool m_cutShort = false;
    std::int32_t m_firstFreeNode = -1;
    std::int32_t m_lastNode = -1;
    std::int32_t m_nextObjectID = 1;
    std::int32_t m_nodeDataSize = 0;

    // While a save runs: where WriteObjectData puts an object's bytes, and the
    // node headers the save will write, which node allocation must see.
    StagingArea* m_staging = nullptr;
    // The object LoadObject is reading first, so that its chain is found
    // without looking the entry up a second time.
    struct ObjectBeingRead
    {
        std::int32_t classID = 0;
        std::int32_t objectID = -1;
        std::int32_t firstNode = -1;
    } m_objectBeingRead;
    // The meta-data area as it lies in the file at m_storedMetaDataOffset;
    // -1 when unknown. A save writes only the bytes that differ from it.
    std::vector<std::uint8_t> m_storedMetaData;
    std::int64_t m_storedMetaDataOffset = -1;
    std::vector<std::uint8_t> m_metaDataArea;
    std::map<std::int32_t, CPodNodeHeader>* m_plannedHeaders = nullptr;
};
