#include "pod/CPodFile.h"

#include "pod/CPodBlob.h"
#include "pod/CPodJournal.h"
#include "pod/PodTrace.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <mutex>
#include <random>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The stream's buffer. With seeks skipped where the stream already stands,
// a chain's nodes are read through it one after another; eight times the
// library's own buffer halves the time of reading large objects.
constexpr size_t kStreamBufferSize = size_t{1} << 16;

// Most bytes gathered from consecutive writes before they go to the stream.
constexpr size_t kGatherLimit = size_t{1} << 20;

// Positioned reads: a read that follows on from the last one (a chain, a scan
// of node headers, the meta-data records) reads this much ahead; one that
// jumps elsewhere reads about a page. A jump forward by less than the gap
// still counts as following on, so a scan of headers reads the nodes between.
constexpr int64_t kReadAheadBytes = int64_t{1} << 18;
constexpr int64_t kScatteredReadBytes = 4096;
constexpr int64_t kReadAheadGap = int64_t{1} << 16;
// A scan that has read on in order for this long tells the system that the
// file is read in order, which widens the system's own read-ahead: it then
// fetches the next stretch in the background, in large pages, while the
// objects already read are being made. (Asking for megabytes ahead
// explicitly was slower: the system reads such a request in small pages,
// on this thread, before the call returns.)
constexpr int64_t kSequentialHintBytes = int64_t{1} << 20;
// Node data of this size or more is read apart from its node's header.
constexpr size_t kPodSeparateHeaderReadBytes = 512;
// At an open, at most this much of the meta-data area, and a quarter of it of
// the first nodes, are asked for ahead (see HintOpeningReads).
constexpr int64_t kOpeningHintBytes = int64_t{4} << 20;

// pread until count bytes or the end of the file; the bytes got, -1 on error.
int64_t PreadFully(int fd, void* bytes, int64_t count, int64_t offset)
{
    int64_t done = 0;
    while (done < count) {
        const ssize_t got = ::pread(fd, static_cast<char*>(bytes) + done, static_cast<size_t>(count - done),
                                    static_cast<off_t>(offset + done));
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            return -1;
        }
        if (got == 0) {
            break;
        }
        done += got;
    }
    return done;
}

// A journal is the regions a save overwrites plus a little per region; one
// far larger than the largest file is not a journal of ours.
constexpr int64_t kPodMaxJournalSize = 2 * kPodMaxFileOffset;

// Writes of one save at most this far apart go to the disk as one, the bytes
// between them rewritten unchanged: one call instead of one per node.
constexpr int64_t kPodBridgedGap = 4096;

// Unchanged bytes between changed ones that a save still writes rather than
// split its write: a few, never a reused node's untouched tail.
constexpr size_t kPodUnchangedBytesWritten = 32;

// The first index in [at, to) where a and b differ, or to. A word at a time:
// a save compares every byte of each object it rewrites with the bytes on
// disk, most of them equal.
size_t PodFileFirstDifference(const uint8_t* a, const uint8_t* b, size_t at, size_t to)
{
    for (; to - at >= sizeof(uint64_t); at += sizeof(uint64_t)) {
        uint64_t left = 0;
        uint64_t right = 0;
        std::memcpy(&left, a + at, sizeof left);
        std::memcpy(&right, b + at, sizeof right);
        if (left != right) {
            break;
        }
    }
    while (at < to && a[at] == b[at]) {
        ++at;
    }
    return at;
}

}  // namespace

CPodFile::CPodFile() : CPodFile(0) {}

CPodFile::CPodFile(int32_t lastRecordBytes) : m_lastRecordBytes(lastRecordBytes) {}

CPodFile::~CPodFile()
{
    if (IsOpen()) {
        Close();
    }
}

bool CPodFile::Create(const std::string& path, int32_t nodeDataSize)
{
    if (IsOpen()) {
        Close();
    }
    m_header = CPodFileHeader{};
    m_header.nodeDataSize = nodeDataSize;
    m_headerWritten = false;
    m_readOnly = false;
    // The first node must be addressable with 32-bit offsets.
    if (nodeDataSize < 1 || kPodHeaderSize + kPodNodeHeaderSize + int64_t{nodeDataSize} > kPodMaxFileOffset) {
        PodTrace("Couldn't create Pod file \"%s\"\n", path.c_str());
        return false;
    }
    m_lastError = CPodFileError::kNone;
    // A fresh name that nothing had: a file or a link already beside the
    // path is never overwritten or followed.
    std::error_code error;
    m_file = PlatformFile::CreateTemporaryBeside(path, m_diskPath, error);
    if (m_file.IsOpen()) {
        OpenStream(std::ios::in | std::ios::out | std::ios::binary);
    }
    if (!m_file.IsOpen() || !m_stream.is_open() || !(m_stream.good() || m_stream.eof()) ||
        !m_file.IsFileAt(m_diskPath)) {
        PodTrace("Couldn't create Pod file \"%s\"\n", path.c_str());
        m_stream.close();
        m_stream.clear();
        if (m_file.IsOpen()) {
            DiscardCreatedFile();
        }
        m_file.Close();
        m_diskPath.clear();
        return Fail(CPodFileError::kFailed);
    }
    m_createdPath = path;
    m_bytesWritten = 0;
    m_traffic = DiskTraffic{};
    m_rollBackPending = false;
    return true;
}

bool CPodFile::OpenReadWrite(const std::string& path)
{
    if (!OpenExisting(path, false)) {
        PodTrace("Couldn't open open Pod file \"%s\" as read/write\n", path.c_str());
        return false;
    }
    if (!ReadHeader()) {
        PodTrace("Couldn't read the file-header\n");
        Close();
        return false;
    }
    return true;
}

bool CPodFile::OpenReadOnly(const std::string& path)
{
    if (!OpenExisting(path, true)) {
        PodTrace("Couldn't open Pod file \"%s\" as read-only\n", path.c_str());
        return false;
    }
    if (!ReadHeader()) {
        PodTrace("Couldn't read the Pod file-header\n");
        Close();
        return false;
    }
    return true;
}

bool CPodFile::OpenExisting(const std::string& path, bool readOnly)
{
    if (IsOpen()) {
        Close();
    }
    m_lastError = CPodFileError::kNone;
    // The file is opened and checked first, without blocking on a FIFO; the
    // stream then opens the same file by name.
    std::error_code error;
    m_file = PlatformFile::OpenRegular(path, !readOnly, error);
    if (!m_file.IsOpen()) {
        return Fail(error == std::errc::not_supported ? CPodFileError::kNotRegularFile : CPodFileError::kFailed);
    }
    m_traffic = DiskTraffic{};
    m_rollBackPending = false;
    if (!RecoverInterruptedSave(path, readOnly)) {
        m_file.Close();
        return false;
    }
    m_diskPath = path;
    OpenStream(readOnly ? (std::ios::in | std::ios::binary) : (std::ios::in | std::ios::out | std::ios::binary));
    if (!m_stream.is_open() || !m_file.IsFileAt(path)) {
        m_stream.close();
        m_stream.clear();
        m_file.Close();
        m_diskPath.clear();
        return Fail(CPodFileError::kFailed);
    }
    m_createdPath.clear();
    m_headerWritten = false;
    m_readOnly = readOnly;
    m_bytesWritten = 0;
    if (!readOnly && !OpenSessionJournal()) {
        PodTrace("Couldn't create the journal beside \"%s\"; each save will create its own\n", path.c_str());
    }
    return true;
}

bool CPodFile::OpenSessionJournal()
{
    const std::string journalPath = CPodJournal::PathFor(m_diskPath);
    std::error_code error;
    // Exclusive: whatever lies there now (another session's journal, a link)
    // is never overwritten or followed.
    PlatformFile journal = PlatformFile::CreateExclusive(journalPath, error);
    if (!journal.IsOpen()) {
        return false;
    }
    // The journal's name must survive a power cut as surely as the bytes
    // every save flushes into it.
    if (!PlatformFile::SyncFolderOf(journalPath)) {
        journal.Close();
        ::unlink(journalPath.c_str());
        return false;
    }
    ++m_traffic.folderSyncs;
    m_journal = std::move(journal);
    m_journalPath = journalPath;
    return true;
}

void CPodFile::CloseSessionJournal()
{
    if (!m_journal.IsOpen()) {
        return;
    }
    // Removed without flushing the folder: an empty journal, or one of a
    // completed save, that a power cut brings back is dropped by the next
    // open. One that holds what a failed save overwrote stays for it.
    if (!m_rollBackPending && m_journal.IsFileAt(m_journalPath)) {
        ::unlink(m_journalPath.c_str());
    }
    ForgetSessionJournal();
}

void CPodFile::ForgetSessionJournal()
{
    m_journal.Close();
    m_journalPath.clear();
}

bool CPodFile::Close()
{
    const bool uncommitted = !m_createdPath.empty();
    if (m_updating) {
        RollBackUpdate();
    }
    if (m_rollBackPending && !m_diskPath.empty()) {
        // A save whose rollback failed: try again, the disk may work now.
        m_rollBackPending = false;
        if (!RecoverInterruptedSave(m_diskPath, false)) {
            m_rollBackPending = true;
        }
    }
    CloseSessionJournal();
    ForgetReadCache();
    // An earlier failure has been reported by its own operation; what counts
    // here is whether the last buffered bytes reach the file.
    m_stream.clear();
    FlushGathered();
    m_stream.close();
    ForgetPosition();
    const bool closed = m_stream.good();
    if (!closed) {
        PodTrace("Failed to close the Pod-file!\n");
    }
    if (uncommitted) {
        // The first save never completed: whatever lies at the path stays.
        DiscardCreatedFile();
    }
    m_file.Close();
    m_stream.clear();
    m_diskPath.clear();
    m_createdPath.clear();
    m_headerWritten = false;
    m_readOnly = false;
    return closed;
}

bool CPodFile::IsOpen() const
{
    return m_stream.is_open();
}

bool CPodFile::ReadHeader()
{
    const int64_t fileSize = StreamLength();
    if (fileSize < 0 || !SeekFor(0)) {
        return false;
    }
    CPodFileHeader header;
    // A short read must not leave an accepted magic behind.
    header.magic[3] = '!';
    int32_t fields[7] = {};
    if (!ReadRaw(header.magic, sizeof header.magic) || !ReadInt32s(fields)) {
        return false;
    }
    if (std::memcmp(header.magic, kPodMagic, sizeof kPodMagic) != 0) {
        return false;
    }
    header.headerSize = fields[0];
    header.nodeHeaderSize = fields[1];
    header.nodeDataSize = fields[2];
    header.formatVersion = fields[3];
    header.dataVersion = fields[4];
    header.stamp = fields[5];
    header.nodeCount = fields[6];
    const CPodFileHeader previous = m_header;
    m_header = header;
    if (!CheckHeaderAgainstFile(fileSize) || !SeekFor(m_header.headerSize)) {
        // A header as files are written, whose nodes would all lie within
        // the format's offsets, over a file too short for them: a file cut
        // short, not one that lies about its sizes.
        const bool cut = m_header.headerSize == kPodHeaderSize && m_header.nodeHeaderSize == kPodNodeHeaderSize &&
                         m_header.nodeDataSize >= 1 && m_header.nodeCount > 0 && fileSize <= kPodMaxFileOffset &&
                         NodeOffset(m_header.nodeCount) <= kPodMaxFileOffset &&
                         NodeOffset(m_header.nodeCount - 1) + kPodNodeHeaderSize > fileSize;
        m_header = previous;
        if (cut) {
            Fail(CPodFileError::kCutShort);
        }
        return false;
    }
    return true;
}

bool CPodFile::CheckHeaderAgainstFile(int64_t fileSize) const
{
    // Files are only ever written with these sizes; anything else would make
    // node headers and data overlap or leave gaps nobody can account for.
    if (m_header.headerSize != kPodHeaderSize || m_header.nodeHeaderSize != kPodNodeHeaderSize) {
        return false;
    }
    if (fileSize > kPodMaxFileOffset || m_header.nodeDataSize < 1 || m_header.nodeCount < 0) {
        return false;
    }
    if (m_header.nodeCount == 0) {
        return true;
    }
    // The last node's header must be there; its data may be cut short, as a
    // copy broken off part-way leaves it: only the object owning that node
    // is then unreadable, and reading it fails at the end of the file.
    // A node larger than the whole file is not a cut-short node but a
    // header that lies about its sizes.
    const int64_t lastNode = NodeOffset(m_header.nodeCount - 1);
    if (m_lastRecordBytes > 0) {
        return lastNode + m_lastRecordBytes <= fileSize;
    }
    const bool whole = lastNode + kPodNodeHeaderSize + m_header.nodeDataSize <= fileSize;
    return lastNode + kPodNodeHeaderSize <= fileSize && (whole || m_header.nodeDataSize < fileSize);
}

bool CPodFile::WriteHeader()
{
    if (m_readOnly) {
        PodTrace("Couldn't write the Pod file-header\n");
        return false;
    }
    m_stream.clear();
    m_header.formatVersion = kPodFormatCurrent;
    const int32_t fields[7] = {m_header.headerSize, m_header.nodeHeaderSize, m_header.nodeDataSize,
                               m_header.formatVersion, m_header.dataVersion, m_header.stamp,
                               m_header.nodeCount};
    if (!SeekFor(0) || !WriteRaw(kPodMagic, sizeof kPodMagic) || !WriteInt32s(fields)) {
        PodTrace("Couldn't write the Pod file-header\n");
        return false;
    }
    m_headerWritten = true;
    return true;
}

int64_t CPodFile::NodeOffset(int64_t node) const
{
    return int64_t{m_header.headerSize} + node * (int64_t{m_header.nodeHeaderSize} + m_header.nodeDataSize);
}

bool CPodFile::HasNode(int32_t node) const
{
    return node >= 0 && node < m_header.nodeCount;
}

bool CPodFile::SeekNode(int32_t node)
{
    // The node count itself is where the next node is appended.
    if (node < 0 || node > m_header.nodeCount || NodeOffset(node) > kPodMaxFileOffset ||
        !SeekFor(NodeOffset(node))) {
        PodTrace("Can't seek to node %d\n", node);
        return false;
    }
    return true;
}

bool CPodFile::SeekNodeData(int32_t node)
{
    const int64_t offset = NodeOffset(node) + m_header.nodeHeaderSize;
    if (node < 0 || node > m_header.nodeCount || offset > kPodMaxFileOffset || !SeekFor(offset)) {
        PodTrace("Can't seek to the data portion of node %d\n", node);
        return false;
    }
    return true;
}

bool CPodFile::ReadNodeHeader(int32_t node, CPodNodeHeader& header)
{
    uint8_t bytes[kPodNodeHeaderSize];
    if (!HasNode(node) || !ReadAt(NodeOffset(node), bytes, sizeof bytes)) {
        PodTrace("Failed reading the node-header of node %d\n", node);
        return false;
    }
    header = CPodNodeHeader::Decode(bytes);
    return true;
}

bool CPodFile::WriteNodeHeader(int32_t node, const CPodNodeHeader& header)
{
    const int32_t fields[4] = {header.classID, header.objectID, header.nextNode, header.chunk};
    if (m_readOnly || !HasNode(node)) {
        PodTrace("Failed writing the node-header of node %d\n", node);
        return RefuseWrite();
    }
    if (!SeekFor(NodeOffset(node)) || !WriteInt32s(fields)) {
        PodTrace("Failed writing the node-header of node %d\n", node);
        return false;
    }
    return true;
}

bool CPodFile::ReadNode(int32_t node, CPodNodeHeader& header, std::span<uint8_t> buffer)
{
    if (buffer.size() < static_cast<size_t>(m_header.nodeDataSize) || !ReadNodeHeader(node, header) ||
        !SeekNodeData(node)) {
        PodTrace("Failed reading node %d from the Pod data-file\n", node);
        return false;
    }
    if (!ReadRaw(buffer.data(), m_header.nodeDataSize)) {
        PodTrace("Failed reading node %d from the Pod data-file\n", node);
        return false;
    }
    return true;
}

bool CPodFile::WriteNode(int32_t node, const CPodNodeHeader& header, std::span<const uint8_t> bytes)
{
    const bool appending = node == m_header.nodeCount;
    const bool fits = node >= 0 && node <= m_header.nodeCount &&
                      bytes.size() <= static_cast<size_t>(m_header.nodeDataSize) &&
                      NodeOffset(int64_t{node} + 1) <= kPodMaxFileOffset;
    if (m_readOnly || !fits) {
        PodTrace("Failed writing node %d to Pod data-file\n", node);
        return RefuseWrite();
    }
    const int32_t fields[4] = {header.classID, header.objectID, header.nextNode, header.chunk};
    if (!SeekFor(NodeOffset(node)) || !WriteInt32s(fields)) {
        PodTrace("Failed writing node %d to Pod data-file\n", node);
        return false;
    }
    bool written = WriteRaw(bytes.data(), static_cast<int64_t>(bytes.size()));
    if (appending) {
        // Zero the rest of a new node in pieces: the node data size comes from
        // the file and may be large.
        static constexpr uint8_t kZeros[4096] = {};
        for (int64_t rest = int64_t{m_header.nodeDataSize} - static_cast<int64_t>(bytes.size());
             written && rest > 0; rest -= static_cast<int64_t>(sizeof kZeros)) {
            written = WriteRaw(kZeros, std::min<int64_t>(rest, sizeof kZeros));
        }
    }
    if (!written || !m_stream.good()) {
        PodTrace("Failed writing node %d to Pod data-file\n", node);
        return false;
    }
    if (appending) {
        ++m_header.nodeCount;
    }
    return true;
}

bool CPodFile::ReadChain(int32_t classID, int32_t objectID, int32_t firstNode, std::vector<uint8_t>& bytes)
{
    bytes.clear();
    const size_t nodeDataSize = static_cast<size_t>(m_header.nodeDataSize);
    const size_t nodeSize = static_cast<size_t>(kPodNodeHeaderSize) + nodeDataSize;
    // Node by node, each header read with its bytes: a chain's nodes usually
    // lie one after the other, so the reads only ever go forward through the
    // read cache and every byte of the file is fetched once. (Reading all
    // headers first and then going back for the bytes made the read cache
    // fetch a long chain twice and more.) A small node comes whole in one
    // read and its bytes move down over its header; a large one comes in two
    // reads, the header apart, so that its bytes are not moved once more.
    // Chunk numbers rise by one per node, so a chain longer than the file has
    // nodes must have come back on itself; the bytes therefore never outgrow
    // the file.
    const bool headerApart = nodeDataSize >= kPodSeparateHeaderReadBytes;
    int32_t node = firstNode;
    for (int32_t chunk = 0; chunk < m_header.nodeCount; ++chunk) {
        const size_t at = bytes.size();
        bytes.resize(at + (headerApart ? nodeDataSize : nodeSize));
        uint8_t headerBytes[kPodNodeHeaderSize];
        uint8_t* const headerAt = headerApart ? headerBytes : bytes.data() + at;
        const bool read = HasNode(node) &&
                          (headerApart ? ReadAt(NodeOffset(node), headerBytes, kPodNodeHeaderSize) &&
                                             ReadAt(NodeOffset(node) + kPodNodeHeaderSize, bytes.data() + at,
                                                    static_cast<int64_t>(nodeDataSize))
                                       : ReadAt(NodeOffset(node), bytes.data() + at, static_cast<int64_t>(nodeSize)));
        if (!read) {
            PodTrace("Failed reading node %d from the Pod data-file\n", node);
            bytes.clear();
            return false;
        }
        const CPodNodeHeader header = CPodNodeHeader::Decode(headerAt);
        if (header.chunk != chunk || header.classID != classID || header.objectID != objectID) {
            PodTrace("Data-node header is not associated with the object being read\n");
            bytes.clear();
            return false;
        }
        if (!headerApart) {
            std::memmove(bytes.data() + at, bytes.data() + at + kPodNodeHeaderSize, nodeDataSize);
            bytes.resize(at + nodeDataSize);
        }
        if (header.nextNode == -1) {
            return true;
        }
        node = header.nextNode;
    }
    PodTrace("Data-node header is not associated with the object being read\n");
    bytes.clear();
    return false;
}

bool CPodFile::SeekMetaData()
{
    if (m_header.formatVersion == kPodFormatSeparateIndexFile) {
        return true;  // the index lives in the companion file; there is no area
    }
    const int64_t offset = NodeOffset(m_header.nodeCount);
    if (offset > kPodMaxFileOffset || !SeekFor(offset)) {
        PodTrace("Can't seek to the start of the meta data\n");
        return false;
    }
    // The records are read at their offsets; their sizes are checked against
    // the file's length as it is now.
    PrepareForPositionedRead();
    m_metaDataFileLength = std::max<int64_t>(m_file.GetSize(), 0);
    m_metaDataReadOffset = offset;
    m_metaDataEndMet = false;
    HintOpeningReads(offset);
    return true;
}

void CPodFile::HintOpeningReads(int64_t metaDataOffset)
{
    // An open reads the whole meta-data area at once, and the index in it
    // before any object; most opens then read objects from the first node on.
    // Asking for both now puts them on the disk's queue together, so that
    // the first objects arrive while the index is being decoded instead of
    // after it. Both are small, so an open that reads little wastes little.
    const int fd = m_file.GetDescriptor();
    const int64_t metaBytes = std::min(m_metaDataFileLength - metaDataOffset, kOpeningHintBytes);
    if (metaBytes > 0) {
        ::posix_fadvise(fd, metaDataOffset, metaBytes, POSIX_FADV_WILLNEED);
    }
    const int64_t nodeBytes = std::min(metaDataOffset - NodeOffset(0), kOpeningHintBytes / 4);
    if (nodeBytes > 0) {
        ::posix_fadvise(fd, NodeOffset(0), nodeBytes, POSIX_FADV_WILLNEED);
    }
}

bool CPodFile::ReadMetaRecord(int32_t& key, CPodBlob& blob)
{
    if (m_header.formatVersion == kPodFormatSeparateIndexFile) {
        return false;
    }
    // Records are read at their offsets, one after the other from where
    // SeekMetaData put the area; the stream's position is left unknown.
    const int64_t offset = m_metaDataReadOffset;
    ForgetPosition();
    uint8_t fields[8];
    if (offset < 0 || !ReadAt(offset, fields, 4)) {
        m_stream.clear();
        return false;
    }
    const int32_t readKey = CPodNodeHeader::DecodeInt32(fields);
    if (readKey == kPodMetaDataEndMarker) {
        // The end of the area, or of the file: either way the file stays usable.
        m_metaDataEndMet = true;
        m_stream.clear();
        return false;
    }
    // A byte count that is negative or runs past the end of the file is
    // refused before anything is allocated for it.
    const bool counted = ReadAt(offset + 4, fields + 4, 4);
    const int32_t size = CPodNodeHeader::DecodeInt32(fields + 4);
    const bool fits = counted && size >= 0 && offset + 8 + int64_t{size} <= m_metaDataFileLength;
    if (!fits || !blob.SetSize(size) || !ReadAt(offset + 8, blob.BeginWrite(), size)) {
        PodTrace("Meta-data record %d does not fit the file\n", readKey);
        blob.EndWrite();
        m_stream.clear();
        return false;
    }
    blob.EndWrite();
    key = readKey;
    m_stream.clear();
    m_metaDataReadOffset = offset + 8 + int64_t{size};
    return true;
}

bool CPodFile::WriteMetaRecord(int32_t key, const CPodBlob& blob)
{
    const int64_t position = CurrentPosition();
    if (m_readOnly || position < 0 || position + 8 + int64_t{blob.GetSize()} > kPodMaxFileOffset) {
        return RefuseWrite();
    }
    // The stored form of a blob: its byte count, then the bytes.
    const int32_t fields[2] = {key, blob.GetSize()};
    const bool written = WriteInt32s(fields) && WriteRaw(blob.BeginRead(), blob.GetSize());
    blob.EndRead();
    return written && m_stream.good();
}

bool CPodFile::WriteMetaEnd()
{
    const int32_t marker[1] = {kPodMetaDataEndMarker};
    const int64_t position = CurrentPosition();
    if (m_readOnly || position < 0 || position + 4 > kPodMaxFileOffset) {
        return RefuseWrite();
    }
    return WriteInt32s(marker);
}

bool CPodFile::Flush()
{
    if (m_readOnly) {
        return m_stream.good();
    }
    FlushGathered();
    m_stream.flush();
    std::error_code error;
    if (!m_stream.good() || !m_file.Sync(error)) {
        return false;
    }
    ++m_traffic.fileSyncs;
    if (!m_createdPath.empty() && m_headerWritten) {
        return CommitCreatedFile();
    }
    return true;
}

bool CPodFile::CommitCreatedFile()
{
    // The new file is complete and on disk: one rename puts it in place, so
    // the path holds either the old file or the whole new one.
    if (std::rename(m_diskPath.c_str(), m_createdPath.c_str()) != 0) {
        return false;
    }
    m_diskPath = m_createdPath;
    m_createdPath.clear();
    PlatformFile::SyncFolderOf(m_diskPath);
    ++m_traffic.folderSyncs;
    return true;
}

void CPodFile::DiscardCreatedFile()
{
    if (!m_diskPath.empty()) {
        std::remove(m_diskPath.c_str());
    }
}

bool CPodFile::RefuseWrite()
{
    // Leave the stream failed as a failed write would, so the rest of a save
    // cannot complete on top of it.
    m_stream.setstate(std::ios::failbit);
    ForgetPosition();
    return false;
}

int64_t CPodFile::StreamLength()
{
    FlushGathered();
    const std::streampos position = m_stream.tellg();
    ForgetPosition();
    if (position < 0 || !m_stream.seekg(0, std::ios::end)) {
        return -1;
    }
    const std::streamoff length = m_stream.tellg();
    if (!m_stream.seekg(position)) {
        return -1;
    }
    m_position = static_cast<int64_t>(std::streamoff{position});
    return length;
}

void CPodFile::AdvanceStamp()
{
    m_header.stamp = static_cast<int32_t>(static_cast<uint32_t>(m_header.stamp) + 1u);
}

int32_t CPodFile::MakeStamp(int64_t secondsSince1970, int32_t random)
{
    return static_cast<int32_t>(((secondsSince1970 & 0x7fff) << 16) | (random & 0x7fff));
}

int32_t CPodFile::NewStamp()
{
    // Stamps only tell files apart; they get their own generator so that
    // creating a file never moves the game's random sequence.
    static std::mutex mutex;
    static std::minstd_rand generator(std::random_device{}() ^ static_cast<unsigned>(std::time(nullptr)));
    int32_t random = 0;
    {
        const std::lock_guard<std::mutex> lock(mutex);
        random = static_cast<int32_t>(generator() >> 8);
    }
    return MakeStamp(static_cast<int64_t>(std::time(nullptr)), random);
}

bool CPodFile::ReadInt32s(std::span<int32_t> values)
{
    // Little-endian, as every number of the file; one read for all of them.
    uint8_t bytes[64];
    for (size_t first = 0; first < values.size(); first += sizeof bytes / 4) {
        const size_t count = std::min(values.size() - first, sizeof bytes / 4);
        const bool read = ReadRaw(bytes, static_cast<int64_t>(count * 4));
        for (size_t i = 0; i < count; ++i) {
            const uint8_t* field = bytes + i * 4;
            values[first + i] = static_cast<int32_t>(uint32_t{field[0]} | uint32_t{field[1]} << 8 |
                                                     uint32_t{field[2]} << 16 | uint32_t{field[3]} << 24);
        }
        if (!read) {
            return false;
        }
    }
    return true;
}

bool CPodFile::ReadRaw(void* bytes, int64_t count)
{
    if (count <= 0) {
        return count == 0 && m_stream.good();
    }
    std::streamsize got = 0;
    if (m_stream.good() && SwitchTo(StreamUse::Reading)) {
        m_stream.read(static_cast<char*>(bytes), static_cast<std::streamsize>(count));
        got = m_stream.gcount();
    }
    if (got < count) {
        // The missing bytes read as zero, never as whatever the buffer held.
        std::memset(static_cast<char*>(bytes) + got, 0, static_cast<size_t>(count - got));
        m_stream.setstate(std::ios::failbit);
        ForgetPosition();
        return false;
    }
    if (m_position >= 0) {
        m_position += count;
    }
    return true;
}

bool CPodFile::SeekFor(int64_t offset)
{
    if (m_stream.fail()) {
        return false;  // as a seek on a failed stream fails
    }
    if (m_position == offset && m_stream.good()) {
        return true;
    }
    ForgetPosition();
    if (!m_stream.seekg(offset)) {
        return false;
    }
    m_position = offset;
    return true;
}

void CPodFile::ForgetPosition()
{
    FlushGathered();
    m_position = -1;
    m_lastUse = StreamUse::Any;
}

bool CPodFile::FlushGathered()
{
    if (m_gathered.empty()) {
        return true;
    }
    m_stream.write(reinterpret_cast<const char*>(m_gathered.data()), static_cast<std::streamsize>(m_gathered.size()));
    m_gathered.clear();
    if (!m_stream.good()) {
        m_position = -1;
        m_lastUse = StreamUse::Any;
        return false;
    }
    return true;
}

bool CPodFile::SwitchTo(StreamUse use)
{
    if (m_lastUse == use || m_lastUse == StreamUse::Any) {
        m_lastUse = use;
        return true;
    }
    // A stream turns from reading to writing or back only through a seek.
    const int64_t position = CurrentPosition();
    ForgetPosition();
    if (position < 0 || !m_stream.seekg(position)) {
        return false;
    }
    m_position = position;
    m_lastUse = use;
    return true;
}

int64_t CPodFile::CurrentPosition()
{
    if (m_position < 0) {
        const std::streamoff position = m_stream.tellp();
        if (position < 0) {
            return -1;
        }
        m_position = position;
    }
    return m_position;
}

void CPodFile::OpenStream(std::ios::openmode mode)
{
    m_stream.clear();
    ForgetPosition();
    if (m_streamBuffer == nullptr) {
        m_streamBuffer = std::make_unique_for_overwrite<char[]>(kStreamBufferSize);
    }
    // Takes effect only on a closed stream, so it is given before each open.
    m_stream.rdbuf()->pubsetbuf(m_streamBuffer.get(), static_cast<std::streamsize>(kStreamBufferSize));
    m_stream.open(m_diskPath, mode);
    m_streamHasWrites = false;
    m_readEnd = -1;
    m_streamStart = 0;
    m_sequentialHinted = false;
    ForgetReadCache();
}

void CPodFile::PrepareForPositionedRead()
{
    if (m_streamHasWrites) {
        FlushGathered();
        m_stream.flush();
        m_streamHasWrites = false;
        ForgetReadCache();
    }
}

bool CPodFile::ReadAt(int64_t offset, void* bytes, int64_t count)
{
    if (count <= 0) {
        return count == 0;
    }
    if (!m_file.IsOpen() || offset < 0) {
        return false;
    }
    PrepareForPositionedRead();
    auto* out = static_cast<uint8_t*>(bytes);
    const bool followsOn = m_readEnd >= 0 && offset >= m_readEnd && offset - m_readEnd <= kReadAheadGap;
    m_readEnd = offset + count;
    if (!followsOn) {
        // A jump starts a new stretch.
        m_streamStart = offset;
    }
    while (count > 0) {
        if (offset >= m_readCacheOffset && offset < m_readCacheOffset + m_readCacheLength) {
            const int64_t piece = std::min(count, m_readCacheOffset + m_readCacheLength - offset);
            std::memcpy(out, m_readCache.get() + (offset - m_readCacheOffset), static_cast<size_t>(piece));
            out += piece;
            offset += piece;
            count -= piece;
            continue;
        }
        if (count >= kReadAheadBytes) {
            // Too large to gain from the cache: straight into the caller's bytes.
            const int64_t got = PreadFully(m_file.GetDescriptor(), out, count, offset);
            m_bytesRead += std::max<int64_t>(got, 0);
            return got == count;
        }
        if (m_readCache == nullptr) {
            m_readCache = std::make_unique_for_overwrite<uint8_t[]>(static_cast<size_t>(kReadAheadBytes));
        }
        const int64_t wanted = followsOn ? kReadAheadBytes : std::max(count, kScatteredReadBytes);
        // Only a long stretch read in order: reading one object, or a few
        // scattered ones, must not widen the read-ahead.
        if (!m_sequentialHinted && followsOn && offset - m_streamStart >= kSequentialHintBytes) {
            m_sequentialHinted = true;
            ::posix_fadvise(m_file.GetDescriptor(), 0, 0, POSIX_FADV_SEQUENTIAL);
        }
        const int64_t got = PreadFully(m_file.GetDescriptor(), m_readCache.get(), wanted, offset);
        m_readCacheOffset = offset;
        m_readCacheLength = std::max<int64_t>(got, 0);
        m_bytesRead += m_readCacheLength;
        if (got < count) {
            // Past the end of the file, or a read error.
            return false;
        }
    }
    return true;
}

bool CPodFile::WriteInt32s(std::span<const int32_t> values)
{
    // Little-endian, as every number of the file; one write for all of them.
    uint8_t bytes[64];
    size_t length = 0;
    for (const int32_t value : values) {
        if (length == sizeof bytes) {
            if (!WriteRaw(bytes, static_cast<int64_t>(length))) {
                return false;
            }
            length = 0;
        }
        const uint32_t bits = static_cast<uint32_t>(value);
        for (int shift = 0; shift < 32; shift += 8) {
            bytes[length++] = static_cast<uint8_t>(bits >> shift);
        }
    }
    return WriteRaw(bytes, static_cast<int64_t>(length)) && m_stream.good();
}

bool CPodFile::WriteRaw(const void* bytes, int64_t count)
{
    if (count <= 0) {
        return count == 0 && m_stream.good();
    }
    if (!WriteAllowed()) {
        return false;
    }
    if (m_updating) {
        return KeepUpdateWrite(bytes, count);
    }
    m_streamHasWrites = true;
    ForgetReadCache();
    if (SwitchTo(StreamUse::Writing)) {
        if (m_position < 0) {
            m_stream.write(static_cast<const char*>(bytes), static_cast<std::streamsize>(count));
        } else if (m_gathered.size() + static_cast<size_t>(count) <= kGatherLimit || FlushGathered()) {
            if (static_cast<size_t>(count) >= kGatherLimit) {
                m_stream.write(static_cast<const char*>(bytes), static_cast<std::streamsize>(count));
            } else {
                const auto* first = static_cast<const uint8_t*>(bytes);
                m_gathered.insert(m_gathered.end(), first, first + count);
            }
        }
    }
    if (!m_stream.good()) {
        ForgetPosition();
        return false;
    }
    if (m_position >= 0) {
        m_position += count;
    }
    m_bytesWritten += count;
    return true;
}

bool CPodFile::WriteAllowed()
{
    if (m_writesBeforeFailure >= 0) {
        if (m_writesBeforeFailure == 0) {
            m_stream.setstate(std::ios::badbit);
            ForgetPosition();
            return false;
        }
        --m_writesBeforeFailure;
    }
    return true;
}

bool CPodFile::WriteRuns(std::vector<WriteRun>& runs)
{
    if (m_readOnly || !m_file.IsOpen()) {
        return RefuseWrite();
    }
    // Writes still in the stream's buffer go first, so that none of them can
    // land later on top of a run; the stream's own view is stale afterwards.
    PrepareForPositionedRead();
    ForgetPosition();
    for (WriteRun& run : runs) {
        const auto count = static_cast<int64_t>(run.bytes.size());
        if (count == 0) {
            continue;
        }
        if (run.offset < 0 || run.offset + count > kPodMaxFileOffset) {
            return RefuseWrite();
        }
        if (!WriteAllowed()) {
            return false;
        }
        if (m_updating) {
            // Kept with the update's other writes for its journal and commit.
            m_pending.push_back({run.offset, std::move(run.bytes)});
            m_bytesWritten += count;
            continue;
        }
        ForgetReadCache();
        std::error_code error;
        if (!DiskStep() || !m_file.WriteAt(run.offset, run.bytes.data(), run.bytes.size(), error)) {
            m_stream.setstate(std::ios::badbit);
            return false;
        }
        m_bytesWritten += count;
    }
    return true;
}

bool CPodFile::Fail(CPodFileError error)
{
    m_lastError = error;
    return false;
}

void CPodFile::SetDiskStepHook(DiskStepHook hook)
{
    m_diskStepHook = std::move(hook);
    m_diskSteps = 0;
}

bool CPodFile::DiskStep()
{
    return !m_diskStepHook || m_diskStepHook(m_diskSteps++);
}

bool CPodFile::KeepUpdateWrite(const void* bytes, int64_t count)
{
    const int64_t position = CurrentPosition();
    if (position < 0 || position + count > kPodMaxFileOffset) {
        m_stream.setstate(std::ios::failbit);
        ForgetPosition();
        return false;
    }
    const auto* first = static_cast<const uint8_t*>(bytes);
    if (!m_pending.empty() &&
        m_pending.back().offset + static_cast<int64_t>(m_pending.back().bytes.size()) == position) {
        m_pending.back().bytes.insert(m_pending.back().bytes.end(), first, first + count);
    } else {
        m_pending.push_back({position, std::vector<uint8_t>(first, first + count)});
    }
    m_position = position + count;
    m_bytesWritten += count;
    return true;
}

bool CPodFile::BeginUpdate()
{
    if (!IsOpen() || m_readOnly || m_updating) {
        return false;
    }
    if (m_rollBackPending) {
        PodTrace("A failed save of the Pod file has not been rolled back yet\n");
        return Fail(CPodFileError::kRollBackFailed);
    }
    m_lastError = CPodFileError::kNone;
    // Everything written before the update reaches the file first, so that
    // the update's view of the file as it was is the file on disk.
    m_stream.clear();
    FlushGathered();
    m_stream.flush();
    const int64_t length = m_file.GetSize();
    if (length < 0 || !m_stream.good()) {
        return Fail(CPodFileError::kFailed);
    }
    m_updateLength = length;
    m_updateHeader = m_header;
    m_updateHeaderWritten = m_headerWritten;
    m_pending.clear();
    m_updating = true;
    return true;
}

void CPodFile::EndUpdate()
{
    m_updating = false;
    ForgetReadCache();
    m_pending.clear();
    m_pending.shrink_to_fit();
    // The file changed under the stream: what it buffered is stale.
    m_stream.clear();
    ForgetPosition();
    if (m_stream.seekg(0)) {
        m_position = 0;
    }
    m_stream.clear();
}

bool CPodFile::MergePendingWrites(std::vector<PendingWrite>& regions, CPodJournal& journal)
{
    std::vector<size_t> order(m_pending.size());
    for (size_t i = 0; i < order.size(); ++i) {
        order[i] = i;
    }
    std::stable_sort(order.begin(), order.end(),
                     [this](size_t a, size_t b) { return m_pending[a].offset < m_pending[b].offset; });
    struct Span {
        int64_t begin;
        int64_t end;
        size_t writes;
    };
    std::vector<Span> spans;
    std::vector<size_t> spanOf(m_pending.size());
    for (const size_t index : order) {
        const PendingWrite& write = m_pending[index];
        const int64_t end = write.offset + static_cast<int64_t>(write.bytes.size());
        // A reused node gets only its header and its object's bytes: bridging
        // the rest of its data makes a save of neighbouring nodes one write.
        const bool bridged = !spans.empty() && write.offset <= spans.back().end + kPodBridgedGap &&
                             (write.offset <= spans.back().end || write.offset <= m_updateLength);
        if (!bridged) {
            spans.push_back({write.offset, end, 0});
        }
        spans.back().end = std::max(spans.back().end, end);
        ++spans.back().writes;
        spanOf[index] = spans.size() - 1;
    }
    regions.assign(spans.size(), PendingWrite{});
    std::error_code error;
    for (size_t i = 0; i < spans.size(); ++i) {
        const Span& span = spans[i];
        regions[i].offset = span.begin;
        if (span.begin >= m_updateLength) {
            continue;  // beyond the old end: cutting the file back undoes it
        }
        CPodJournal::Region original{span.begin, std::vector<uint8_t>(static_cast<size_t>(
                                                     std::min(span.end, m_updateLength) - span.begin))};
        if (!m_file.ReadAt(original.offset, original.bytes.data(), original.bytes.size(), error)) {
            PodTrace("Couldn't read the bytes a save overwrites\n");
            return false;
        }
        if (span.writes > 1) {
            regions[i].bytes = original.bytes;  // the bridged bytes stay as they are
        }
        journal.regions.push_back(std::move(original));
    }
    for (size_t i = 0; i < m_pending.size(); ++i) {
        const Span& span = spans[spanOf[i]];
        PendingWrite& region = regions[spanOf[i]];
        if (span.writes == 1) {
            region.bytes = std::move(m_pending[i].bytes);  // the common case: one run of appended nodes
            continue;
        }
        region.bytes.resize(static_cast<size_t>(span.end - span.begin));
        // In the order written, so a later write wins where two overlap.
        std::memcpy(region.bytes.data() + (m_pending[i].offset - span.begin), m_pending[i].bytes.data(),
                    m_pending[i].bytes.size());
    }
    m_pending.clear();
    return true;
}

void CPodFile::DropUnchangedBytes(std::vector<PendingWrite>& regions, CPodJournal& journal,
                                  int64_t originalLength)
{
    std::vector<PendingWrite> changedRegions;
    CPodJournal::Region* original = journal.regions.data();
    CPodJournal::Region* const lastOriginal = original + journal.regions.size();
    std::vector<CPodJournal::Region> changedOriginals;
    for (PendingWrite& region : regions) {
        if (region.offset >= originalLength || original == lastOriginal || original->offset != region.offset) {
            changedRegions.push_back(std::move(region));
            continue;
        }
        const std::vector<uint8_t>& before = original->bytes;
        const std::vector<uint8_t>& after = region.bytes;
        // The header always goes whole: it tells a journal's file apart.
        const size_t headerEnd =
            region.offset < kPodHeaderSize ? static_cast<size_t>(kPodHeaderSize - region.offset) : 0;
        // The first changed byte in [at, to), or to; bytes past the old end
        // all count as changed.
        const auto nextChanged = [&](size_t at, size_t to) {
            if (at >= to || at < headerEnd) {
                return std::min(at, to);
            }
            const size_t compared = std::min(to, before.size());
            return at >= compared ? at : PodFileFirstDifference(before.data(), after.data(), at, compared);
        };
        // Runs of changed bytes in [from, to), joined across unchanged
        // stretches of at most gap bytes.
        const auto forEachRun = [&](size_t from, size_t to, size_t gap, const auto& take) {
            for (size_t at = nextChanged(from, to); at < to; at = nextChanged(at, to)) {
                const size_t begin = at;
                size_t end = at + 1;
                for (;;) {
                    const size_t reach = std::min(to, end + gap + 1);
                    const size_t next = nextChanged(end, reach);
                    if (next >= reach) {
                        break;
                    }
                    end = next + 1;
                }
                take(begin, end);
                at = end;
            }
        };
        forEachRun(0, after.size(), kPodUnchangedBytesWritten, [&](size_t begin, size_t end) {
            const auto offset = static_cast<std::ptrdiff_t>(begin);
            changedRegions.push_back({region.offset + offset, std::vector<uint8_t>(after.begin() + offset,
                                                                                   after.begin() + static_cast<std::ptrdiff_t>(end))});
            // Bytes written unchanged need no journal: a write cut short by a
            // power cut leaves them as they were either way.
            forEachRun(begin, std::min(end, before.size()), CPodJournal::kRegionHeaderSize, [&](size_t from, size_t to) {
                changedOriginals.push_back({region.offset + static_cast<int64_t>(from),
                                            std::vector<uint8_t>(before.begin() + static_cast<std::ptrdiff_t>(from),
                                                                 before.begin() + static_cast<std::ptrdiff_t>(to)),
                                            CPodJournal::Checksum(std::span(after).subspan(from, to - from))});
            });
        });
        ++original;
    }
    regions = std::move(changedRegions);
    journal.regions = std::move(changedOriginals);
}

bool CPodFile::RewriteWholeFile(const std::vector<PendingWrite>& regions)
{
    std::string temporaryPath;
    std::error_code error;
    PlatformFile temporary = PlatformFile::CreateTemporaryBeside(m_diskPath, temporaryPath, error);
    if (!temporary.IsOpen()) {
        PodTrace("Couldn't create a file beside \"%s\" to save into\n", m_diskPath.c_str());
        return false;
    }
    int64_t newLength = m_updateLength;
    for (const PendingWrite& region : regions) {
        newLength = std::max(newLength, region.offset + static_cast<int64_t>(region.bytes.size()));
    }
    // The old bytes chunk by chunk with the regions laid over them, so every
    // byte is written once.
    constexpr int64_t kChunk = int64_t{1} << 20;
    std::vector<uint8_t> chunk;
    size_t first = 0;
    bool written = true;
    for (int64_t begin = 0; written && begin < newLength; begin += kChunk) {
        const int64_t end = std::min(newLength, begin + kChunk);
        chunk.assign(static_cast<size_t>(end - begin), 0);
        const int64_t oldEnd = std::min(end, m_updateLength);
        if (begin < oldEnd) {
            written = m_file.ReadAt(begin, chunk.data(), static_cast<size_t>(oldEnd - begin), error);
        }
        while (first < regions.size() &&
               regions[first].offset + static_cast<int64_t>(regions[first].bytes.size()) <= begin) {
            ++first;
        }
        for (size_t i = first; written && i < regions.size() && regions[i].offset < end; ++i) {
            const int64_t from = std::max(begin, regions[i].offset);
            const int64_t to = std::min(end, regions[i].offset + static_cast<int64_t>(regions[i].bytes.size()));
            if (from < to) {
                std::memcpy(chunk.data() + (from - begin), regions[i].bytes.data() + (from - regions[i].offset),
                            static_cast<size_t>(to - from));
            }
        }
        written = written && DiskStep() && temporary.WriteAt(begin, chunk.data(), chunk.size(), error);
        if (written) {
            m_traffic.fileBytes += static_cast<int64_t>(chunk.size());
        }
    }
    struct stat status {};
    if (written && ::fstat(m_file.GetDescriptor(), &status) == 0) {
        ::fchmod(temporary.GetDescriptor(), status.st_mode & 07777);  // the file keeps its permissions
    }
    written = written && DiskStep() && temporary.Sync(error);
    if (written) {
        ++m_traffic.fileSyncs;
        written = DiskStep() && std::rename(temporaryPath.c_str(), m_diskPath.c_str()) == 0;
    }
    if (!written) {
        PodTrace("Couldn't save the Pod file \"%s\" anew; it keeps its previous version\n", m_diskPath.c_str());
        temporary.Close();
        ::unlink(temporaryPath.c_str());
        return false;
    }
    if (DiskStep() && PlatformFile::SyncFolderOf(m_diskPath)) {
        ++m_traffic.folderSyncs;
    }
    // The path names the new file now: read and write it from here on.
    m_file = std::move(temporary);
    m_stream.close();
    m_stream.clear();
    OpenStream(std::ios::in | std::ios::out | std::ios::binary);
    return m_stream.is_open();
}

bool CPodFile::WriteRegions(const std::vector<PendingWrite>& regions)
{
    std::error_code error;
    // The header last: a file whose journal went missing is then at worst
    // a file with unreferenced new nodes.
    for (const bool header : {false, true}) {
        for (const PendingWrite& region : regions) {
            if ((region.offset < kPodHeaderSize) != header) {
                continue;
            }
            if (!DiskStep() || !m_file.WriteAt(region.offset, region.bytes.data(), region.bytes.size(), error)) {
                return false;
            }
            m_traffic.fileBytes += static_cast<int64_t>(region.bytes.size());
        }
    }
    return true;
}

bool CPodFile::WriteJournal(const CPodJournal& journal, const std::string& journalPath)
{
    const std::vector<uint8_t> bytes = journal.Encode();
    std::error_code error;
    if (m_journal.IsOpen() && journalPath == m_journalPath && !m_journal.IsFileAt(m_journalPath)) {
        // Removed or replaced while the file was open: a journal no open can
        // find guards nothing. This save creates its own.
        PodTrace("The journal \"%s\" is gone; the save creates a new one\n", journalPath.c_str());
        ForgetSessionJournal();
    }
    if (m_journal.IsOpen() && journalPath == m_journalPath) {
        // The session's journal, emptied between saves: one write from its
        // start and one flush, which also makes its length durable.
        const int64_t length = static_cast<int64_t>(bytes.size());
        bool written = DiskStep() && m_journal.WriteAt(0, bytes.data(), bytes.size(), error);
        if (written) {
            m_traffic.journalBytes += length;
            // A longer journal emptied before this one leaves a tail that
            // would garble this one.
            if (m_journal.GetSize() != length) {
                written = DiskStep() && m_journal.Truncate(length, error);
            }
        }
        if (written) {
            written = DiskStep() && m_journal.Sync(error);
        }
        if (written) {
            ++m_traffic.fileSyncs;
            return true;
        }
        PodTrace("Couldn't write the journal \"%s\" of a save\n", journalPath.c_str());
        // The file has not been touched: a journal left as it is would only
        // write its own bytes back.
        m_journal.Truncate(0, error);
        return false;
    }
    // Exclusive: a journal already there is another save's, or a link.
    PlatformFile file = PlatformFile::CreateExclusive(journalPath, error);
    if (!file.IsOpen()) {
        PodTrace("Couldn't create the journal \"%s\" of a save\n", journalPath.c_str());
        return false;
    }
    bool written = DiskStep() && file.WriteAll(bytes.data(), bytes.size(), error);
    if (written) {
        m_traffic.journalBytes += static_cast<int64_t>(bytes.size());
        written = DiskStep() && file.Sync(error);
    }
    if (written) {
        ++m_traffic.fileSyncs;
        // The journal's name must survive a power cut as surely as its bytes.
        written = DiskStep() && PlatformFile::SyncFolderOf(journalPath);
    }
    if (written) {
        ++m_traffic.folderSyncs;
        return true;
    }
    PodTrace("Couldn't write the journal \"%s\" of a save\n", journalPath.c_str());
    // The file has not been touched: a journal left behind would only write
    // its own bytes back.
    file.Close();
    ::unlink(journalPath.c_str());
    return false;
}

bool CPodFile::ApplyJournal(const CPodJournal& journal, const std::string& journalPath)
{
    ForgetReadCache();
    std::error_code error;
    for (const CPodJournal::Region& region : journal.regions) {
        if (!DiskStep() || !m_file.WriteAt(region.offset, region.bytes.data(), region.bytes.size(), error)) {
            return false;
        }
    }
    if (!DiskStep() || !m_file.Truncate(journal.originalLength, error) || !DiskStep() || !m_file.Sync(error)) {
        return false;
    }
    ++m_traffic.fileSyncs;
    // The file is whole again; a journal that cannot be removed would only
    // write the same bytes once more, but it would stop the next save.
    m_rollBackPending = !RemoveJournal(journalPath);
    return true;
}

bool CPodFile::RemoveJournal(const std::string& journalPath)
{
    // Nothing is flushed: a journal whose bytes a power cut brings back
    // finds its file complete and is dropped (HoldsCompletedSave), or finds
    // it rolled back already and writes the same bytes once more.
    if (m_journal.IsOpen() && journalPath == m_journalPath) {
        // Emptied where it lies, its magic cleared: cutting it to nothing
        // costs the file system a change of length and blocks now, and the
        // next save's flush a commit of that change once more as the journal
        // grows back. Written over in place, a journal of the same length
        // flushes its bytes alone. The next save cuts off any longer tail.
        static constexpr uint8_t kCleared[CPodJournal::kMagicSize] = {};
        std::error_code error;
        return DiskStep() && m_journal.WriteAt(0, kCleared, sizeof kCleared, error);
    }
    return DiskStep() && ::unlink(journalPath.c_str()) == 0;
}

bool CPodFile::HoldsCompletedSave(const CPodJournal& journal)
{
    if (!journal.KnowsNewBytes() || m_file.GetSize() != journal.newLength) {
        return false;
    }
    std::error_code error;
    std::vector<uint8_t> bytes;
    const auto holds = [&](int64_t offset, size_t length, uint64_t checksum) {
        bytes.resize(length);
        return m_file.ReadAt(offset, bytes.data(), length, error) && CPodJournal::Checksum(bytes) == checksum;
    };
    for (const CPodJournal::Region& region : journal.regions) {
        if (!holds(region.offset, region.bytes.size(), region.newChecksum)) {
            return false;
        }
    }
    for (const CPodJournal::Stretch& stretch : journal.appended) {
        if (!holds(stretch.offset, static_cast<size_t>(stretch.length), stretch.checksum)) {
            return false;
        }
    }
    return true;
}

bool CPodFile::CommitUpdate()
{
    if (!m_updating) {
        return false;
    }
    const bool created = !m_createdPath.empty();
    const auto abandon = [this](CPodFileError error) {
        m_header = m_updateHeader;
        m_headerWritten = m_updateHeaderWritten;
        EndUpdate();
        return Fail(error);
    };
    // A save into a file that is no longer at its path would be lost, and
    // undoing it would damage the newcomer.
    if (!created && !m_file.IsFileAt(m_diskPath)) {
        PodTrace("The Pod file \"%s\" was replaced or removed while open; the save wrote nothing\n",
                 m_diskPath.c_str());
        return abandon(CPodFileError::kReplaced);
    }
    std::vector<PendingWrite> regions;
    CPodJournal journal;
    journal.originalLength = m_updateLength;
    journal.savedStamp = m_header.stamp;
    if (!MergePendingWrites(regions, journal)) {
        return abandon(CPodFileError::kFailed);
    }
    DropUnchangedBytes(regions, journal, m_updateLength);
    journal.newLength = m_updateLength;
    for (const PendingWrite& region : regions) {
        journal.newLength = std::max(journal.newLength, region.offset + static_cast<int64_t>(region.bytes.size()));
        journal.AddAppendedBytes(region.offset, region.bytes);
    }
    std::error_code error;
    // A file reached through a symbolic link, or with other names, must be
    // written in place: a new file would take the place of the link or of
    // this one name only.
    struct stat named {};
    const bool renamable = ::lstat(m_diskPath.c_str(), &named) == 0 && S_ISREG(named.st_mode) && named.st_nlink == 1;
    if (!created && renamable) {
        // With a journal every overwritten byte is written twice; anew, every
        // byte of the file once.
        int64_t journaledCost = 0;
        int64_t newLength = m_updateLength;
        for (const PendingWrite& region : regions) {
            journaledCost += static_cast<int64_t>(region.bytes.size());
            newLength = std::max(newLength, region.offset + static_cast<int64_t>(region.bytes.size()));
        }
        for (const CPodJournal::Region& region : journal.regions) {
            journaledCost += static_cast<int64_t>(region.bytes.size() + CPodJournal::kRegionHeaderSize);
        }
        if (newLength < journaledCost) {
            if (!RewriteWholeFile(regions)) {
                return abandon(CPodFileError::kFailed);
            }
            EndUpdate();
            return true;
        }
    }
    const std::string journalPath = CPodJournal::PathFor(m_diskPath);
    const bool journaled = !journal.regions.empty();
    if (journaled && !WriteJournal(journal, journalPath)) {
        return abandon(CPodFileError::kFailed);
    }
    bool written = WriteRegions(regions) && DiskStep() && m_file.Sync(error);
    if (written) {
        ++m_traffic.fileSyncs;
        written = !journaled || RemoveJournal(journalPath);
    }
    if (!written) {
        PodTrace("A save of the Pod file failed part-way; rolling it back\n");
        if (journaled && !ApplyJournal(journal, journalPath)) {
            m_rollBackPending = true;
            PodTrace("Couldn't roll back the failed save; the journal \"%s\" keeps the old bytes\n", journalPath.c_str());
            return abandon(CPodFileError::kRollBackFailed);
        }
        if (!journaled && DiskStep()) {
            m_file.Truncate(m_updateLength, error);  // only appended bytes to take away
        }
        return abandon(CPodFileError::kFailed);
    }
    EndUpdate();
    if (created && m_headerWritten && !CommitCreatedFile()) {
        return Fail(CPodFileError::kFailed);
    }
    return true;
}

bool CPodFile::RollBackUpdate()
{
    if (!m_updating) {
        return !m_rollBackPending;
    }
    // Nothing of the update has reached the file: dropping it is enough.
    m_header = m_updateHeader;
    m_headerWritten = m_updateHeaderWritten;
    EndUpdate();
    return true;
}

bool CPodFile::RecoverInterruptedSave(const std::string& path, bool readOnly)
{
    const std::string journalPath = CPodJournal::PathFor(path);
    struct stat status {};
    if (::lstat(journalPath.c_str(), &status) != 0) {
        if (errno == ENOENT) {
            return true;
        }
        PodTrace("Couldn't look for the journal \"%s\"\n", journalPath.c_str());
        return Fail(CPodFileError::kJournalRefused);
    }
    std::error_code error;
    PlatformFile journalFile;
    if (S_ISREG(status.st_mode)) {
        journalFile = PlatformFile::OpenRegular(journalPath, false, error);
    }
    const int64_t size = journalFile.GetSize();
    if (!journalFile.IsOpen() || size < 0 || size > kPodMaxJournalSize) {
        PodTrace("The journal \"%s\" is not a journal of a Pod file\n", journalPath.c_str());
        return Fail(CPodFileError::kJournalRefused);
    }
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    if (!journalFile.ReadAt(0, bytes.data(), bytes.size(), error)) {
        PodTrace("Couldn't read the journal \"%s\"\n", journalPath.c_str());
        return Fail(CPodFileError::kJournalRefused);
    }
    journalFile.Close();
    CPodJournal journal;
    if (!journal.Decode(bytes) || journal.regions.empty()) {
        // Empty, emptied, cut short or garbled: a session ended between
        // saves, or a save was interrupted while writing its journal, before
        // it touched the file.
        if (!readOnly && !RemoveJournal(journalPath)) {
            PodTrace("Couldn't remove the torn journal \"%s\"\n", journalPath.c_str());
        }
        return true;
    }
    uint8_t header[kPodHeaderSize] = {};
    if (!m_file.ReadAt(0, header, sizeof header, error) || !journal.BelongsTo(header)) {
        PodTrace("The journal \"%s\" does not belong to the Pod file \"%s\"\n", journalPath.c_str(), path.c_str());
        return Fail(CPodFileError::kJournalRefused);
    }
    if (HoldsCompletedSave(journal)) {
        // Only the journal's emptying or removal was lost. The file's new
        // bytes may not have reached the disk if the process died before the
        // save's flush: flush them before the journal goes. Read-only, both
        // stay as they are.
        if (!readOnly) {
            if (!DiskStep() || !m_file.Sync(error)) {
                PodTrace("Couldn't flush the completed save of the Pod file \"%s\"\n", path.c_str());
                return Fail(CPodFileError::kFailed);
            }
            ++m_traffic.fileSyncs;
            if (!RemoveJournal(journalPath)) {
                PodTrace("Couldn't remove the journal \"%s\" of a completed save\n", journalPath.c_str());
            }
        }
        return true;
    }
    if (readOnly) {
        PodTrace("The Pod file \"%s\" has an unfinished save; open it for writing to roll it back\n", path.c_str());
        return Fail(CPodFileError::kUnfinishedSave);
    }
    if (!ApplyJournal(journal, journalPath)) {
        m_rollBackPending = true;
        PodTrace("Couldn't roll back the unfinished save of the Pod file \"%s\"\n", path.c_str());
        return Fail(CPodFileError::kRollBackFailed);
    }
    return true;
}
