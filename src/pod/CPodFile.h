#pragma once

#include "pod/CPodFileError.h"
#include "pod/CPodFileHeader.h"
#include "pod/CPodNodeHeader.h"
#include "platform/PlatformFile.h"

#include <cstdint>
#include <fstream>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

class CPodBlob;
class CPodJournal;

// Marker that ends the meta-data area, written where the next key would be.
inline constexpr int32_t kPodMetaDataEndMarker = 0x08000000;

// One Pod file on disk: a 32-byte header, fixed-size nodes that hold the node
// chains of the stored objects, then keyed meta-data records. The file keeps a
// copy of the header in memory; WriteHeader brings the one on disk up to date.
//
// Everything read is checked against the file before it is used: the header's
// sizes and node count must fit the file, node numbers must name a node that
// exists, a meta-data record may not claim more bytes than remain, and every
// offset is computed in 64 bits and refused when it would not fit the format's
// 32-bit offsets. Failures return false and leave a line in PodTrace, and
// GetLastError says why an open, create or save failed.
//
// Only regular files are opened, and a file is created beside its path under
// a fresh name that nothing else had; see PlatformFile.
class CPodFile {
public:
    CPodFile();
    virtual ~CPodFile();
    CPodFile(const CPodFile&) = delete;
    CPodFile& operator=(const CPodFile&) = delete;

    // Starts a new, empty file. Nothing replaces a file already at path until
    // the first complete save is flushed: the new file is written beside it
    // under a fresh name and renamed over it by Flush, after the header has
    // been written.
    bool Create(const std::string& path, int32_t nodeDataSize);
    // A journal left beside the file by an interrupted save is rolled back
    // first. Opened read-only, such a file is refused (kUnfinishedSave). A
    // journal whose file already holds all its save wrote is of a save that
    // completed, and an empty one is of a session that ended without closing:
    // the file opens as it is, and read-write drops the journal. Read-write
    // then creates the session's own empty journal beside the file and keeps
    // it open until Close removes it (read-only creates nothing).
    bool OpenReadWrite(const std::string& path);
    bool OpenReadOnly(const std::string& path);
    bool Close();
    bool IsOpen() const;
    bool IsReadOnly() const { return m_readOnly; }
    // A created file whose first save has not written its header yet: all it
    // holds may be written straight through, with nothing to keep for undoing.
    bool IsAwaitingFirstSave() const { return IsOpen() && !m_createdPath.empty() && !m_headerWritten; }

    bool ReadHeader();
    bool WriteHeader();

    bool SeekNode(int32_t node);
    bool SeekNodeData(int32_t node);
    bool ReadNodeHeader(int32_t node, CPodNodeHeader& header);
    bool WriteNodeHeader(int32_t node, const CPodNodeHeader& header);
    // Reads the header and the node data size bytes of node into buffer, which
    // must hold at least node data size bytes.
    bool ReadNode(int32_t node, CPodNodeHeader& header, std::span<uint8_t> buffer);
    // Writes header and bytes (at most node data size of them). Node count
    // appends a node; its unused data bytes are zeroed.
    bool WriteNode(int32_t node, const CPodNodeHeader& header, std::span<const uint8_t> bytes);

    // Reads count bytes at offset through a read-ahead cache, without moving
    // the stream: node after node of a chain or of a scan costs no system
    // call, and a scattered read fetches little more than it asks for.
    bool ReadAt(int64_t offset, void* bytes, int64_t count);

    // Reads the whole chain of one object from firstNode into bytes (whole
    // nodes). Every node must exist and carry the object's class ID, object ID
    // and its chunk number in order, so a chain that loops, wanders off into
    // another object or leaves the file is refused.
    bool ReadChain(int32_t classID, int32_t objectID, int32_t firstNode, std::vector<uint8_t>& bytes);

    bool SeekMetaData();
    bool ReadMetaRecord(int32_t& key, CPodBlob& blob);
    // Since SeekMetaData, ReadMetaRecord has met the marker that ends the
    // area: every record lay inside the file, and the nodes before them.
    bool HasMetDataEnd() const noexcept { return m_metaDataEndMet; }
    bool WriteMetaRecord(int32_t key, const CPodBlob& blob);
    bool WriteMetaEnd();

    // Bytes written at one offset, as one positioned write.
    struct WriteRun {
        int64_t offset;
        std::vector<uint8_t> bytes;
    };
    // Writes each run at its offset with one positioned write, after every
    // write made through the stream has reached the file. Inside an update
    // the runs join the update's other writes, their bytes taken over.
    bool WriteRuns(std::vector<WriteRun>& runs);

    // Pushes buffered writes to disk; after the first complete save of a
    // created file, also puts the file in place at its path.
    bool Flush();

    // An update makes the writes of one save atomic and durable. A save that
    // would overwrite most of the file instead writes the whole file anew
    // beside it under a fresh name and renames it over the file. From
    // BeginUpdate on, writes are gathered in memory (reads still see the file
    // as it was). CommitUpdate then checks that the path still names the file
    // opened, writes the original bytes of every region the save overwrites
    // to the journal beside the file in one write and flushes it, writes the
    // regions (the header last) and flushes the file, and empties the journal
    // without flushing it: a journal a power cut brings back finds the file
    // holding its save's new bytes and is dropped on open. The journal is the
    // session's, created and its folder flushed once at the open, so that its
    // name survives a power cut; where it could not be created then, each
    // save creates it, flushes it and the folder, and removes it after. When
    // a write fails part-way, the journal's bytes are written back and the
    // file cut to its old length; when that fails too, the error is
    // kRollBackFailed and the journal stays for the next open. RollBackUpdate
    // drops an update not committed and restores the header copy.
    bool BeginUpdate();
    bool CommitUpdate();
    bool RollBackUpdate();
    bool IsUpdating() const { return m_updating; }

    CPodFileError GetLastError() const { return m_lastError; }

    // Bytes written to the file since it was opened or created.
    int64_t GetBytesWritten() const { return m_bytesWritten; }
    // Bytes read from the disk since the file was opened or created.
    int64_t GetBytesRead() const { return m_bytesRead; }
    // What the saves cost the disk since the file was opened or created.
    struct DiskTraffic {
        int64_t fileBytes = 0;     // written to the file by committed updates
        int64_t journalBytes = 0;  // written to journals
        int64_t fileSyncs = 0;     // flushes of the file and of journals
        int64_t folderSyncs = 0;   // flushes of the folder's names
    };
    const DiskTraffic& GetDiskTraffic() const { return m_traffic; }
    // Test seam: after this many more writes every write fails, as on a full
    // disk; -1 (the default) never.
    void FailWritesAfter(int64_t writes) { m_writesBeforeFailure = writes; }
    // Test seam: called before every step an update or a rollback takes on
    // disk (each write, flush, cut and removal of the file, its journal or
    // their folder), numbered from 0 since the hook was set; false fails the
    // step as a failing disk would.
    using DiskStepHook = std::function<bool(int64_t step)>;
    void SetDiskStepHook(DiskStepHook hook);

    // Whether node is a node of the file (0 to node count - 1).
    bool HasNode(int32_t node) const;

    int32_t GetNodeDataSize() const { return m_header.nodeDataSize; }
    int32_t GetFormatVersion() const { return m_header.formatVersion; }
    void SetFormatVersion(int32_t version) { m_header.formatVersion = version; }
    int32_t GetDataVersion() const { return m_header.dataVersion; }
    void SetDataVersion(int32_t version) { m_header.dataVersion = version; }
    int32_t GetStamp() const { return m_header.stamp; }
    void SetStamp(int32_t stamp) { m_header.stamp = stamp; }
    // Adds one to the stamp, as every save does; wraps instead of overflowing.
    void AdvanceStamp();
    int32_t GetNodeCount() const { return m_header.nodeCount; }
    void SetNodeCount(int32_t count) { m_header.nodeCount = count; }
    const CPodFileHeader& GetHeader() const { return m_header; }

    // Stamp of a newly created file: low 15 bits of the time in seconds times
    // 65536 plus a number from 0 to 32767, so never negative.
    static int32_t MakeStamp(int64_t secondsSince1970, int32_t random);
    // MakeStamp of the current time and a draw from a generator private to file
    // stamps, so creating a file never disturbs the game's random sequence.
    static int32_t NewStamp();

protected:
    // lastRecordBytes: bytes of the last node that must lie inside the file for
    // the header's node count to be believed; 0 means the whole node.
    explicit CPodFile(int32_t lastRecordBytes);

    bool ReadInt32s(std::span<int32_t> values);
    bool WriteInt32s(std::span<const int32_t> values);
    // Every read and write of the file goes through these, at the stream's
    // position.
    bool ReadRaw(void* bytes, int64_t count);
    bool WriteRaw(const void* bytes, int64_t count);

private:
    enum class StreamUse : uint8_t { Any, Reading, Writing };

    // Puts the stream at offset. A stream already there is left alone: every
    // seek throws the stream's buffer away, so skipping it lets node after
    // node of a chain, or of a save's appended nodes, go through the buffer.
    bool SeekFor(int64_t offset);
    // Readies the stream for a read or a write at its position.
    bool SwitchTo(StreamUse use);
    // Hands the gathered writes to the stream first: the position is known
    // whenever writes are gathered.
    void ForgetPosition();
    // Writes the gathered bytes at the stream's position.
    bool FlushGathered();
    // The stream's position: the tracked one, or the stream's own answer.
    int64_t CurrentPosition();
    // Opens the stream at m_diskPath with the file's own buffer.
    void OpenStream(std::ios::openmode mode);
    bool OpenExisting(const std::string& path, bool readOnly);
    // Rolls back a journal left beside path by an interrupted save; true when
    // there was none, or it was empty or torn (the file untouched then).
    bool RecoverInterruptedSave(const std::string& path, bool readOnly);
    bool CheckHeaderAgainstFile(int64_t fileSize) const;
    int64_t NodeOffset(int64_t node) const;
    // Asks the system to fetch, in the background, what an open reads next.
    void HintOpeningReads(int64_t metaDataOffset);
    int64_t StreamLength();
    // Refuses a write: a refused write must also stop the rest of a save.
    bool RefuseWrite();
    bool CommitCreatedFile();
    void DiscardCreatedFile();
    // Counts a write against FailWritesAfter; false when it is to fail.
    bool WriteAllowed();
    // Hands writes still buffered by the stream to the system so that ReadAt
    // sees them, and forgets cached bytes that a write may have changed.
    void PrepareForPositionedRead();
    void ForgetReadCache() { m_readCacheLength = 0; }
    bool Fail(CPodFileError error);

    // A write of an update, kept until the update is committed.
    struct PendingWrite {
        int64_t offset;
        std::vector<uint8_t> bytes;
    };
    bool KeepUpdateWrite(const void* bytes, int64_t count);
    // The update's writes as disjoint regions in offset order, later writes
    // over earlier ones; writes a few bytes apart become one region, the
    // bytes between them rewritten as they are. The journal gets the
    // original bytes of every region inside the file's old length.
    bool MergePendingWrites(std::vector<PendingWrite>& regions, CPodJournal& journal);
    // Drops from the regions, and from the journal, the bytes that would be
    // written unchanged: a save of a few objects rewrites the whole index,
    // of which a few entries changed.
    static void DropUnchangedBytes(std::vector<PendingWrite>& regions, CPodJournal& journal,
                                   int64_t originalLength);
    // Writes the file anew beside itself with the regions in place, flushes
    // it and renames it over the file: cheaper than a journal when the save
    // overwrites most of the file.
    bool RewriteWholeFile(const std::vector<PendingWrite>& regions);
    bool WriteRegions(const std::vector<PendingWrite>& regions);
    bool WriteJournal(const CPodJournal& journal, const std::string& journalPath);
    // Creates the session's empty journal beside the file, exclusively, and
    // flushes the folder; false (and no journal) when either fails.
    bool OpenSessionJournal();
    // Closes the session's journal and removes it, unless it holds the only
    // good copy of what a failed save overwrote.
    void CloseSessionJournal();
    // Lets go of the session journal without touching what is on disk.
    void ForgetSessionJournal();
    // Writes the journal's bytes back, cuts the file to its old length and
    // flushes it, then removes the journal file.
    bool ApplyJournal(const CPodJournal& journal, const std::string& journalPath);
    // Empties the session's journal, or removes a journal created for one
    // save, without flushing either.
    bool RemoveJournal(const std::string& journalPath);
    // Whether the file holds every byte and the length the journal's save
    // wrote: that save completed and only the journal's removal was lost.
    bool HoldsCompletedSave(const CPodJournal& journal);
    bool DiskStep();
    void EndUpdate();

    // The stream's buffer, set before every open; it must outlive the stream.
    std::unique_ptr<char[]> m_streamBuffer;
    std::fstream m_stream;
    int64_t m_position = -1;
    StreamUse m_lastUse = StreamUse::Any;
    // Writes at consecutive offsets, gathered to reach the stream in one
    // write: the stream passes every write of 1 KB or more (a node's data, in
    // larger nodes) straight to the system, one call each. They end at
    // m_position; the stream stands where they begin.
    std::vector<uint8_t> m_gathered;
    CPodFileHeader m_header;
    std::string m_diskPath;     // the file the stream has open
    std::string m_createdPath;  // where a created file goes once saved; empty otherwise
    // The file itself, opened before the stream and checked to be a regular
    // file: saves write, flush and compare identities through it.
    PlatformFile m_file;
    bool m_headerWritten = false;
    bool m_readOnly = false;
    int32_t m_lastRecordBytes;
    int64_t m_bytesWritten = 0;
    int64_t m_writesBeforeFailure = -1;
    bool m_updating = false;
    int64_t m_updateLength = 0;
    CPodFileHeader m_updateHeader;
    bool m_updateHeaderWritten = false;
    std::vector<PendingWrite> m_pending;
    CPodFileError m_lastError = CPodFileError::kNone;
    // A rollback failed: the journal on disk is the only good copy of what
    // the save overwrote, and no save may start before it is rolled back.
    bool m_rollBackPending = false;
    DiskTraffic m_traffic;
    // The journal of a read-write session, open from the open to Close;
    // emptied between saves. Not open when it could not be created.
    PlatformFile m_journal;
    std::string m_journalPath;
    DiskStepHook m_diskStepHook;
    int64_t m_diskSteps = 0;

    bool m_streamHasWrites = false;
    std::unique_ptr<uint8_t[]> m_readCache;
    int64_t m_readCacheOffset = 0;
    int64_t m_readCacheLength = 0;
    // Where the last positioned read ended: a read that follows on from it
    // reads ahead, one that jumps reads only about what it asks for.
    int64_t m_readEnd = -1;
    // Where the reads in order since the last jump began, and whether the
    // system has been told that this file is read in order.
    int64_t m_streamStart = 0;
    bool m_sequentialHinted = false;
    int64_t m_bytesRead = 0;
    // Length of the file when the meta-data area was sought, for the checks
    // of the records read from it.
    int64_t m_metaDataFileLength = 0;
    int64_t m_metaDataReadOffset = -1;
    bool m_metaDataEndMet = false;
};
