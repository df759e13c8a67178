/*
 * Records a game as a header followed by tagged records, and plays such a file back while
 * comparing checksums. The header carries the scenario, the file list, the gameplay flags and the
 * settings; after it come, for each tick, that tick's actions and then one checksum. WriteMessage
 * adds actions while recording and ReadNext hands them back during a replay; TickStep then writes
 * or checks the checksum, so actions must be handled before the TickStep of their tick.
 * StopRecording adds a closing record. The first end or damage met in a replay is kept in
 * m_replayEnd, and EndOfRecording decides from it whether the game stops, goes on unrecorded or
 * records onto the same file.
 */
#include "app/GameStateRecorder.h"

#include "app/GameLog.h"
#include "app/GameStateChecksum.h"
#include "foundation/FPContentFolders.h"
#include "pod/CPodByteArchive.h"
#include "scenario/ScenScenario.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
// The game settings are far smaller than this.
constexpr std::size_t kRecorderSettingsWindow = 65536;

// printf-style text into a string of its own (no shared buffer).
__attribute__((format(printf, 1, 2))) std::string RecorderText(const char* format, ...)
{
    // Formats in two passes: the first, with a null buffer, only measures, the second writes. The
    // first pass uses up the list it is given, hence the copy. A formatting error or an empty
    // result gives an empty string.
    va_list arguments;
    va_start(arguments, format);
    va_list copy;
    va_copy(copy, arguments);
    const int length = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string text(length > 0 ? static_cast<std::size_t>(length) : 0, '\0');
    // The size passed on counts the terminating null, which lands on the string's own terminator;
    // without the + 1 the last character would be dropped.
    if (length > 0)
        std::vsnprintf(text.data(), text.size() + 1, format, arguments);
    va_end(arguments);
    return text;
}

// Appends the lowest byte first whatever the machine's byte order, so 258 becomes 02 01 00 00.
// Shifting the unsigned form lets negative values pass unchanged: -1 becomes four FF bytes.
void RecorderAppendInt32(std::vector<std::uint8_t>& bytes, std::int32_t value)
{
    const auto bits = static_cast<std::uint32_t>(value);
    for (int shift = 0; shift < 32; shift += 8)
        bytes.push_back(static_cast<std::uint8_t>(bits >> shift));
}

void RecorderAppendInt64(std::vector<std::uint8_t>& bytes, std::int64_t value)
{
    const auto bits = static_cast<std::uint64_t>(value);
    for (int shift = 0; shift < 64; shift += 8)
        bytes.push_back(static_cast<std::uint8_t>(bits >> shift));
}

// Reverses RecorderAppendInt32. Each byte is widened to unsigned before its shift, since shifting
// a promoted int by 24 could reach the sign bit. The caller must supply four readable bytes.
std::int32_t RecorderDecodeInt32(const std::uint8_t* data)
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(data[0]) |
                                     (static_cast<std::uint32_t>(data[1]) << 8) |
                                     (static_cast<std::uint32_t>(data[2]) << 16) |
                                     (static_cast<std::uint32_t>(data[3]) << 24));
}

// Joins two 32-bit halves, low half first. The low half goes through uint32_t before it is
// widened: for 4294967295 it decodes as -1, and widening that directly would fill the upper half
// with ones as well.
std::int64_t RecorderDecodeInt64(const std::uint8_t* data)
{
    return static_cast<std::int64_t>(static_cast<std::uint64_t>(static_cast<std::uint32_t>(RecorderDecodeInt32(data))) |
                                     (static_cast<std::uint64_t>(static_cast<std::uint32_t>(RecorderDecodeInt32(data + 4)))
                                      << 32));
}

// What a closing record says, its tag and all.
struct RecorderClosing
{
    // Ticks played up to the stop, which is also the number of checksum records in the file.
    std::int64_t ticks = 0;
    // Game time in minutes as it stood after the last recorded tick.
    std::uint32_t minutes = 0;
    // The byte of the file at which the closing record's own tag begins.
    std::int64_t offset = 0;
};

// Expects the bytes after the tag: ticks at 0, minutes at 8 and the offset at 12, 20 bytes in all.
// This must stay in step with the order in which StopRecording appends them.
RecorderClosing RecorderDecodeClosing(const std::uint8_t* body)
{
    return {RecorderDecodeInt64(body), static_cast<std::uint32_t>(RecorderDecodeInt32(body + 8)),
            RecorderDecodeInt64(body + 12)};
}

// Repeats until everything is written, because write() may take only part of the data or be
// interrupted by a signal. A result of zero counts as failure, as retrying it could loop forever.
bool RecorderWriteAll(int fd, const std::uint8_t* data, std::size_t size)
{
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

// Reads a whole regular file, refusing links and anything else.
bool RecorderReadWholeFile(const std::filesystem::path& path, std::vector<std::uint8_t>& bytes)
{
    // O_NONBLOCK keeps the open from hanging on a pipe without a writer; the S_ISREG test below
    // then refuses the pipe. O_NOFOLLOW covers the last part of the path only.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return false;
    struct stat status {};
    bool ok = ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode);
    bytes.clear();
    std::uint8_t chunk[65536];
    while (ok) {
        const ssize_t got = ::read(fd, chunk, sizeof chunk);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            ok = false;
        if (got <= 0)
            break;
        bytes.insert(bytes.end(), chunk, chunk + got);
    }
    ::close(fd);
    // After a failed read the vector still holds what came before it, so callers may use the bytes
    // only when this returns true. An empty file succeeds with no bytes.
    return ok;
}
} // namespace

// The recorder's file: a write buffer flushed in whole appends, reads served
// from a large buffer (a replay reads a few bytes per tick, and one system
// call per read cost more than the game), the size the file had when it was
// opened for reading, and the end of the last whole record met while reading.
// The first failure's reason is kept, with the system's words for it.
class GameStateRecorder::RecordingFile
{
public:
    static constexpr std::size_t kReadBufferSize = 64 * 1024;

    ~RecordingFile() { Close(); }

    bool IsOk() const noexcept { return m_ok; }
    // Makes later reads refuse without recording a system error; NoteReplayEnd uses it once the
    // replay's end is settled.
    void Fail() noexcept { m_ok = false; }
    const std::string& GetError() const noexcept { return m_error; }
    void ClearError() { m_error.clear(); }

    bool OpenForReading(const std::filesystem::path& path)
    {
        Close();
        m_fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
        // The chain stops at its first failure, so the later tests never see a bad descriptor. The
        // shared lock lets several replays read one file while keeping a writer out.
        m_ok = Check(m_fd >= 0) && IsRegular() && Lock(LOCK_SH);
        m_offset = 0;
        m_wholeEnd = 0;
        m_readAt = 0;
        m_readEnd = 0;
        struct stat status {};
        // Taken once, after the lock: GetRemaining and the length checks of the replay all measure
        // against this size.
        m_size = m_ok && ::fstat(m_fd, &status) == 0 ? static_cast<std::uint64_t>(status.st_size) : 0;
        return m_ok;
    }

    // Created when missing, emptied only once the lock is held.
    bool CreateForWriting(const std::filesystem::path& path)
    {
        Close();
        m_fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0644);
        // The file is opened without O_TRUNC because that would empty it before the lock is tried,
        // destroying a recording that another process still holds.
        m_ok = Check(m_fd >= 0) && IsRegular() && Lock(LOCK_EX) && Check(::ftruncate(m_fd, 0) == 0);
        m_buffer.clear();
        m_flushed = 0;
        m_writing = m_ok;
        return m_ok;
    }

    // Cuts what follows the last whole record before anything is appended:
    // a record cut short by a crash would otherwise swallow the next one.
    bool OpenForAppending(const std::filesystem::path& path, std::uint64_t wholeEnd)
    {
        // A replay that turns into a recording still has this file open with a shared lock.
        // flock() ties a lock to the open file, so that descriptor has to be closed before the
        // exclusive lock can be had.
        Close();
        m_fd = ::open(path.c_str(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
        m_ok = Check(m_fd >= 0) && IsRegular() && Lock(LOCK_EX) &&
               Check(::ftruncate(m_fd, static_cast<off_t>(wholeEnd)) == 0) &&
               Check(::lseek(m_fd, 0, SEEK_END) == static_cast<off_t>(wholeEnd));
        m_buffer.clear();
        // Offsets go on from the cut, so GetWriteOffset stays a position in the whole file and the
        // next closing record names its true place.
        m_flushed = wholeEnd;
        m_writing = m_ok;
        return m_ok;
    }

    // Gathers bytes of a record; EndRecord writes them once enough wait.
    void Write(const std::uint8_t* data, std::size_t size)
    {
        if (!m_ok)
            return;
        m_buffer.insert(m_buffer.end(), data, data + size);
    }

    // A record ends here: the buffer is written once it holds its size, so
    // every write ends between two records.
    void EndRecord()
    {
        // The size is a threshold, not a limit: a large record may carry the buffer well past it,
        // and the whole of it then goes out together.
        if (m_buffer.size() >= m_bufferSize)
            Flush();
    }

    void SetBufferSize(std::size_t bytes)
    {
        // At least 1, so that a size of 0 acts like 1 and every finished record is written at
        // once.
        m_bufferSize = std::max<std::size_t>(bytes, 1);
        m_buffer.reserve(m_bufferSize + 64);
    }

    void WriteInt32(std::int32_t value)
    {
        std::uint8_t bytes[4];
        const auto bits = static_cast<std::uint32_t>(value);
        for (int i = 0; i < 4; ++i)
            bytes[i] = static_cast<std::uint8_t>(bits >> (8 * i));
        Write(bytes, sizeof bytes);
    }

    // Hands over whatever is buffered, whether or not it ends a record. After a failure the buffer
    // is still emptied, but nothing more is written and m_ok stays false until the file is closed
    // or opened anew.
    void Flush()
    {
        if (m_ok && !m_buffer.empty()) {
            // The observer runs before the write and gets the offset at which these bytes will
            // begin.
            if (m_writeObserver)
                m_writeObserver(m_flushed);
            m_ok = Check(RecorderWriteAll(m_fd, m_buffer.data(), m_buffer.size()));
            m_flushed += m_buffer.size();
        }
        m_buffer.clear();
    }

    // Where the next byte written will lie in the file.
    std::uint64_t GetWriteOffset() const noexcept { return m_flushed + m_buffer.size(); }
    void SetWriteObserver(std::function<void(std::uint64_t)> observer) { m_writeObserver = std::move(observer); }

    // A short read leaves the file not ok, which also tells the end was met.
    bool Read(std::uint8_t* data, std::size_t size)
    {
        if (!m_ok)
            return false;
        std::size_t done = 0;
        while (done < size) {
            // Refilled only when the buffer is used up, since Fill overwrites it. A request may
            // span several fills: with 3 bytes left, a read of 4 takes 3, refills and takes 1.
            if (m_readAt == m_readEnd && !Fill()) {
                m_ok = false;
                return false;
            }
            const std::size_t take = std::min(size - done, m_readEnd - m_readAt);
            std::copy_n(m_readBuffer.data() + m_readAt, take, data + done);
            m_readAt += take;
            done += take;
        }
        // Moves only after a complete read, so after a short one GetOffset still names the byte
        // where that read began.
        m_offset += size;
        return true;
    }

    bool ReadInt32(std::int32_t& value)
    {
        std::uint8_t bytes[4];
        if (!Read(bytes, 4))
            return false;
        value = RecorderDecodeInt32(bytes);
        return true;
    }

    // Bytes between the read position and the end the file had when opened.
    std::uint64_t GetRemaining() const noexcept { return m_size > m_offset ? m_size - m_offset : 0; }
    std::uint64_t GetOffset() const noexcept { return m_offset; }

    // Reads ahead without moving on; returns how many bytes it got.
    std::size_t Peek(std::uint8_t* data, std::size_t size) const { return PeekAt(m_offset, data, size); }
    // Uses pread(), which leaves the descriptor's position alone, so the buffered reads go on
    // undisturbed. It may return fewer bytes than asked for, and 0 on an error; callers must
    // compare the count.
    std::size_t PeekAt(std::uint64_t offset, std::uint8_t* data, std::size_t size) const
    {
        if (!m_ok || size == 0)
            return 0;
        ++m_readCalls;
        const ssize_t got = ::pread(m_fd, data, size, static_cast<off_t>(offset));
        return got > 0 ? static_cast<std::size_t>(got) : 0;
    }
    // The size the file had when it was opened for reading.
    std::uint64_t GetSize() const noexcept { return m_size; }

    // Called once a record, or the header, has been read and accepted. The position becomes the
    // point up to which the file is kept if recording later goes on in it.
    void MarkWholeRecord() noexcept { m_wholeEnd = m_offset; }
    std::int64_t GetReadCalls() const noexcept { return m_readCalls; }
    std::uint64_t GetWholeEnd() const noexcept { return m_wholeEnd; }

    // A file written to is flushed and its bytes put on the disk before it is
    // closed, so that a recording reported written is there after a crash.
    void Close()
    {
        // The steps run in this order because fsync() can only cover what Flush has already handed
        // to the system. A file opened for reading has nothing buffered and skips the sync.
        if (m_fd >= 0) {
            Flush();
            if (m_writing && m_ok)
                m_ok = Check(::fsync(m_fd) == 0);
            if (::close(m_fd) != 0 && m_writing && m_ok)
                m_ok = Check(false);
        }
        m_fd = -1;
        // The state is reset for the next open, but m_error is kept on purpose: callers close
        // first and then ask GetError why it failed. It stays until ClearError.
        m_ok = true;
        m_writing = false;
        m_buffer.clear();
        m_readAt = 0;
        m_readEnd = 0;
    }

private:
    // Keeps the system's reason of the first failure.
    bool Check(bool succeeded)
    {
        if (!succeeded && m_error.empty())
            m_error = std::strerror(errno);
        return succeeded;
    }

    bool Fill()
    {
        if (m_readBuffer.size() < kReadBufferSize)
            m_readBuffer.resize(kReadBufferSize);
        for (;;) {
            ++m_readCalls;
            const ssize_t got = ::read(m_fd, m_readBuffer.data(), m_readBuffer.size());
            if (got < 0 && errno == EINTR)
                continue;
            if (got < 0)
                Check(false);
            // Zero means the end of the file and leaves m_error empty; a negative result has
            // already stored its reason. Either way Read marks the file not ok.
            if (got <= 0)
                return false;
            m_readAt = 0;
            m_readEnd = static_cast<std::size_t>(got);
            return true;
        }
    }

    bool IsRegular()
    {
        struct stat status {};
        if (!Check(::fstat(m_fd, &status) == 0))
            return false;
        if (!S_ISREG(status.st_mode)) {
            if (m_error.empty())
                m_error = "not a regular file";
            return false;
        }
        return true;
    }

    // Does not wait: with LOCK_NB a file held elsewhere is refused at once instead of stalling the
    // game. The lock goes away when the descriptor is closed.
    bool Lock(int kind)
    {
        if (::flock(m_fd, kind | LOCK_NB) == 0)
            return true;
        if (m_error.empty())
            m_error = errno == EWOULDBLOCK ? "in use by another game" : std::strerror(errno);
        return false;
    }

    int m_fd = -1;
    bool m_ok = true;
    // Set only after a successful open for writing; it decides whether Close syncs the file and
    // whether a failing close() counts.
    bool m_writing = false;
    std::string m_error;
    std::vector<std::uint8_t> m_buffer;
    std::vector<std::uint8_t> m_readBuffer;
    // The unread bytes of m_readBuffer lie from m_readAt up to m_readEnd; equal values mean that
    // it is used up.
    std::size_t m_readAt = 0;
    std::size_t m_readEnd = 0;
    std::uint64_t m_size = 0;
    // The position of the reader, not of the descriptor, which runs ahead by what is still unread
    // in the buffer.
    std::uint64_t m_offset = 0;
    std::uint64_t m_wholeEnd = 0;
    // File offset at which the first byte of m_buffer will be written.
    std::uint64_t m_flushed = 0;
    std::size_t m_bufferSize = kBufferFlushSize;
    std::function<void(std::uint64_t)> m_writeObserver;
    // Mutable because the const PeekAt counts its system calls too.
    mutable std::int64_t m_readCalls = 0;
};

GameStateRecorder::GameStateRecorder() : m_file(std::make_unique<RecordingFile>())
{
    m_checksumSource = [] { return ComputeGameStateChecksum(); };
    SetGameTimeSource({});
}

// An empty source brings back the default, which looks up the current scenario at every call
// rather than holding on to one, and gives a default FPDateTime while there is none.
void GameStateRecorder::SetGameTimeSource(GameTimeSource source)
{
    if (source) {
        m_gameTimeSource = std::move(source);
        return;
    }
    m_gameTimeSource = [] {
        const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
        return scenario != nullptr ? scenario->GetCurrentTime() : FPDateTime();
    };
}

void GameStateRecorder::SetWriteObserver(std::function<void(std::uint64_t)> observer)
{
    m_file->SetWriteObserver(std::move(observer));
}

void GameStateRecorder::SetWriteBufferSize(std::size_t bytes)
{
    m_file->SetBufferSize(bytes);
}

GameStateRecorder::~GameStateRecorder() = default;

std::filesystem::path GameStateRecorder::GetDefaultRecordingPath()
{
    return FPContentFolders::GetFolder(FPContentFolders::kRecordingsFolder) / "game-recording.tvr";
}

std::filesystem::path GameStateRecorder::GetDefaultReplayScenarioPath()
{
    return FPContentFolders::GetUserDataRoot() / "_replay_scenario";
}

void GameStateRecorder::ShowMessage(const std::string& text) const
{
    if (m_messageSink)
        m_messageSink(text);
    else
        GetGameLog().WriteLine("DEBUG: " + text);
}

bool GameStateRecorder::StartRecording(const std::filesystem::path& recordingPath,
                                       const std::filesystem::path& scenarioPath, const GameNetworkLink& network,
                                       const std::vector<FPFileIdentity>& files)
{
    // Finishes a recording still under way, closing record included, or drops a replay, before the
    // shared file object is used again.
    StopRecording();
    m_recordingPath = recordingPath;
    m_tickSteps = 0;
    // A starting value for the closing record, in case the recording is stopped before its first
    // tick.
    m_lastTickMinutes = m_gameTimeSource ? m_gameTimeSource().GetMinutes() : 0;
    m_lastError.clear();
    m_writeError.clear();
    m_file->ClearError();
    std::vector<std::uint8_t> header;
    header.push_back(kFormat);
    RecorderAppendInt32(header, kBuild);
    const std::string pathText = scenarioPath.string();
    std::vector<std::uint8_t> scenario;
    // Both sizes are checked before anything is opened for writing, so a scenario that cannot be
    // read leaves an existing recording untouched. The sizes must also fit the signed 32-bit
    // lengths written below.
    bool ok = pathText.size() <= kMaxPathLength && RecorderReadWholeFile(scenarioPath, scenario) &&
              scenario.size() <= static_cast<std::size_t>(INT32_MAX);
    if (ok) {
        // Variable parts are preceded by their length. With a path of 20 characters the scenario's
        // length begins at byte 1 + 4 + 4 + 20 = 29. OpenReplay reads the parts in this same
        // order, so a change here needs its counterpart there.
        RecorderAppendInt32(header, static_cast<std::int32_t>(pathText.size()));
        header.insert(header.end(), pathText.begin(), pathText.end());
        RecorderAppendInt32(header, static_cast<std::int32_t>(scenario.size()));
        header.insert(header.end(), scenario.begin(), scenario.end());
        CPodByteArchive list(kBuild, nullptr);
        // Lists longer than kMaxListSize are cut to their first entries; the signed type is what
        // iterator arithmetic needs.
        std::vector<FPFileIdentity> listed(files.begin(),
                                           files.begin() + std::min<std::ptrdiff_t>(
                                                               static_cast<std::ptrdiff_t>(files.size()),
                                                               FPFileIdentity::kMaxListSize));
        FPFileIdentity::SerializeList(list, listed);
        RecorderAppendInt32(header, static_cast<std::int32_t>(list.GetBytes().size()));
        header.insert(header.end(), list.GetBytes().begin(), list.GetBytes().end());
        // The gameplay options: their length, then one byte of flags.
        RecorderAppendInt32(header, 1);
        header.push_back(m_gameplayFlags);
        network.WriteGameSettings(header);
        std::error_code ignored;
        std::filesystem::create_directories(recordingPath.parent_path(), ignored);
        ok = m_file->CreateForWriting(recordingPath);
        // When the open failed these two calls write nothing, and IsOk then confirms the result.
        // Flushing at once puts the header in the file and brings a write error out here rather
        // than ticks later.
        m_file->Write(header.data(), header.size());
        m_file->Flush();
        ok = ok && m_file->IsOk();
    }
    if (!ok) {
        m_file->Close();
        m_state = State::Off;
        // Without a system error the cause lies in the tests before the open, which is what the
        // fixed text stands for.
        m_lastError = m_file->GetError().empty() ? "the scenario file cannot be read" : m_file->GetError();
        ShowMessage(RecorderText("Unable to record game to \"%s\"...", recordingPath.c_str()));
        return false;
    }
    m_state = State::Recording;
    return true;
}

// The common way out of a failed open: it keeps the reason, closes the file, shows the text and
// returns false, so that callers can return its result directly.
bool GameStateRecorder::FailReplay(const std::string& text)
{
    m_lastError = text;
    m_file->Close();
    m_state = State::Off;
    ShowMessage(text);
    return false;
}

bool GameStateRecorder::OpenReplay(const std::filesystem::path& recordingPath, GameRecordingCodec& codec,
                                   const std::filesystem::path& replayScenarioPath)
{
    // Comes before the open so that a recording under way is finished and its exclusive lock
    // released; the file just recorded can then be replayed.
    StopRecording();
    m_pendingTag = 0;
    m_mismatch.reset();
    m_replayEnd.reset();
    m_stopRequested = false;
    m_tickSteps = 0;
    m_lastError.clear();
    m_file->ClearError();
    m_checksumRuleOlder = false;
    m_recordedFiles.clear();
    m_recordedGameplayFlags.reset();
    m_recordedEndMinutes.reset();
    m_closingOffset.reset();
    m_recordingPath = recordingPath;
    if (!m_file->OpenForReading(recordingPath))
        return FailReplay(RecorderText("The recording \"%s\" cannot be opened: %s", recordingPath.c_str(),
                                        m_file->GetError().c_str()));

    std::uint8_t format = 0;
    if (!m_file->Read(&format, 1))
        return FailReplay("The recording is empty");
    if (format == 0 || format == 1)
        return FailReplay("This recording is too old to be replayed with this version");
    m_recordedFormat = format;
    // Read before the format is judged, because the refusal below names the build that made the
    // recording.
    if (!m_file->ReadInt32(m_recordedBuild))
        return FailReplay("The recording is cut short in its header");
    if (format != kFormat)
        return FailReplay(RecorderText("This recording was made with build %d and was saved in format %d\nHowever, you "
                                        "are running build %d and can only replay games saved in format %d",
                                        m_recordedBuild, format, kBuild, kFormat));
    if (m_recordedBuild != kBuild) {
        if (!m_acceptOtherBuild)
            return FailReplay(RecorderText("This recording was made with build %d, but you are running build %d",
                                            m_recordedBuild, kBuild));
        ShowMessage(RecorderText("Warning: This recording was made with build %d, but you are running build %d.",
                                 m_recordedBuild, kBuild));
    }
    // Its checksums would all differ from this build's without the game
    // having parted from the recording at all.
    m_checksumRuleOlder = m_recordedBuild < kChecksumRuleBuild;

    std::int32_t pathLength = 0;
    if (!m_file->ReadInt32(pathLength))
        return FailReplay("The recording is cut short in its header");
    // The length comes from the file, so it is held against the limit and the bytes left before
    // memory is allocated for it. A negative value must be refused before the casts to unsigned.
    if (pathLength < 0 || static_cast<std::uint32_t>(pathLength) > kMaxPathLength ||
        static_cast<std::uint64_t>(pathLength) > m_file->GetRemaining())
        return FailReplay(RecorderText("The recording's scenario path length %d is impossible", pathLength));
    std::vector<std::uint8_t> pathBytes(static_cast<std::size_t>(pathLength));
    if (!m_file->Read(pathBytes.data(), pathBytes.size()))
        return FailReplay("The recording is cut short in its scenario path");
    m_recordedScenarioPath.assign(pathBytes.begin(), pathBytes.end());

    std::int32_t scenarioSize = 0;
    if (!m_file->ReadInt32(scenarioSize))
        return FailReplay("The recording is cut short before its scenario");
    if (scenarioSize <= 0)
        return FailReplay("The recording holds no scenario");
    if (static_cast<std::uint64_t>(scenarioSize) > m_file->GetRemaining())
        return FailReplay(RecorderText("The recording's scenario of %d bytes is larger than the file", scenarioSize));
    std::vector<std::uint8_t> scenario(static_cast<std::size_t>(scenarioSize));
    if (!m_file->Read(scenario.data(), scenario.size()))
        return FailReplay("The recording is cut short in its scenario");
    // Recordings from before kContentFilesBuild have no such list; reading one anyway would take
    // the next part's bytes for a length. ReadFileList has already reported its failure, so a
    // plain false is enough here.
    if (m_recordedBuild >= kContentFilesBuild && !ReadFileList())
        return false;
    if (m_recordedBuild >= kGameplayOptionsBuild && !ReadGameplayOptions())
        return false;

    // The settings have no length of their own: the codec reads what it needs
    // from the bytes that follow, and the file is then positioned after them.
    const std::size_t window =
        static_cast<std::size_t>(std::min<std::uint64_t>(m_file->GetRemaining(), kRecorderSettingsWindow));
    std::vector<std::uint8_t> settings(window);
    std::size_t settingsSize = 0;
    try {
        const std::size_t peeked = m_file->Peek(settings.data(), settings.size());
        // Returns how many bytes the settings take up. A count above what was peeked means that
        // the file ended inside them.
        settingsSize = codec.ReadGameSettings(settings.data(), peeked);
        if (settingsSize > peeked)
            return FailReplay("The recording's settings are cut short");
    } catch (const std::exception& error) {
        return FailReplay(std::string("The recording's settings are damaged: ") + error.what());
    }
    // Peek did not move the reader, so the same bytes are now read properly to step past the
    // settings. The check above keeps settingsSize within the buffer.
    if (!m_file->Read(settings.data(), settingsSize))
        return FailReplay("The recording's settings are cut short");
    // The header counts as whole from here on, so a recording cut in its first record can be
    // continued right after it.
    m_file->MarkWholeRecord();
    if (!IsEndUnchecked())
        FindClosingRecord();

    // The working copy replaces whatever is there, and a link there is
    // removed rather than written through.
    std::error_code ignored;
    std::filesystem::create_directories(replayScenarioPath.parent_path(), ignored);
    ::unlink(replayScenarioPath.c_str());
    // O_EXCL makes the open fail if something has appeared at the path since the unlink, so this
    // call writes to a file it has created itself.
    const int scenarioFd =
        ::open(replayScenarioPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    bool written = scenarioFd >= 0 && RecorderWriteAll(scenarioFd, scenario.data(), scenario.size());
    // errno is saved before close() can change it, and a failing close() replaces the reason only
    // when the write had succeeded.
    std::string reason = written ? std::string() : std::string(std::strerror(errno));
    if (scenarioFd >= 0 && ::close(scenarioFd) != 0 && written) {
        written = false;
        reason = std::strerror(errno);
    }
    if (!written)
        return FailReplay(RecorderText("The replay's scenario could not be written to \"%s\": %s",
                                        replayScenarioPath.c_str(), reason.c_str()));
    m_replayScenarioPath = replayScenarioPath;
    // Only the address is kept, and ReadNextAction uses it for every action, so the codec must
    // outlive the replay.
    m_codec = &codec;
    m_state = m_checksumRuleOlder ? State::ReplayingUnverified : State::ReplayingVerified;
    // Zero makes the first tick a verified one, whatever the interval is.
    m_verificationCountdown = 0;
    if (m_checksumRuleOlder)
        ShowMessage(RecorderText("This recording was made with build %d, whose game-state checksums follow an older "
                                 "rule than build %d's: its actions are replayed, its checksums are not compared",
                                 m_recordedBuild, kBuild));
    ShowMessage("Replaying previously recorded game...");
    return true;
}

bool GameStateRecorder::ReadFileList()
{
    std::int32_t length = 0;
    if (!m_file->ReadInt32(length))
        return FailReplay("The recording is cut short before its list of files");
    if (length < 0 || static_cast<std::uint32_t>(length) > kMaxFileListLength ||
        static_cast<std::uint64_t>(length) > m_file->GetRemaining())
        return FailReplay(RecorderText("The recording's list of files of %d bytes is impossible", length));
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(length));
    if (!m_file->Read(bytes.data(), bytes.size()))
        return FailReplay("The recording is cut short in its list of files");
    // The archive is given the recorded build, not this one, so the list is read under the version
    // it was written with.
    CPodByteArchive list(bytes.data(), bytes.size(), m_recordedBuild, nullptr);
    try {
        FPFileIdentity::SerializeList(list, m_recordedFiles);
    } catch (const std::exception&) {
        list.SetFailed();
    }
    // The list has to fill its stated length exactly; bytes left over count as damage just as a
    // failed read does. Entries read before the failure are dropped.
    if (list.HasFailed() || list.GetPosition() != bytes.size()) {
        m_recordedFiles.clear();
        return FailReplay("The recording's list of files is damaged");
    }
    return true;
}

bool GameStateRecorder::ReadGameplayOptions()
{
    std::int32_t length = 0;
    if (!m_file->ReadInt32(length))
        return FailReplay("The recording is cut short before its gameplay options");
    // At least one byte is required, because the flags are taken from the first.
    if (length < 1 || length > kMaxGameplayOptionBytes || static_cast<std::uint64_t>(length) > m_file->GetRemaining())
        return FailReplay(RecorderText("The recording's gameplay options of %d bytes are impossible", length));
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(length));
    if (!m_file->Read(bytes.data(), bytes.size()))
        return FailReplay("The recording is cut short in its gameplay options");
    // Bytes a later build may add after the flags are left to it.
    m_recordedGameplayFlags = bytes[0];
    return true;
}

// A finished recording ends with its closing record, which names the byte it
// begins at: found there, the recording's length is known before it is read.
// Whether it is whole is still checked as the records are read.
void GameStateRecorder::FindClosingRecord()
{
    const std::uint64_t size = m_file->GetSize();
    // Written as a sum so that the unsigned subtraction below cannot wrap in a short file, and so
    // that header bytes are never taken for a closing record.
    if (size < m_file->GetOffset() + kClosingRecordSize)
        return;
    std::uint8_t bytes[kClosingRecordSize];
    const std::uint64_t at = size - kClosingRecordSize;
    if (m_file->PeekAt(at, bytes, sizeof bytes) != sizeof bytes || RecorderDecodeInt32(bytes) != kTagClosing)
        return;
    const RecorderClosing closing = RecorderDecodeClosing(bytes + 4);
    // The tag alone could turn up by chance in other data, so the record must also name its own
    // place. In a file of 1000 bytes the 24-byte record begins at 976 and has to say 976.
    if (closing.offset < 0 || static_cast<std::uint64_t>(closing.offset) != at || closing.ticks < 1)
        return;
    m_closingOffset = at;
    m_recordedEndMinutes = closing.minutes;
}

void GameStateRecorder::StopRecording()
{
    // Remembered first, because the state is Off by the end and both the closing record and the
    // error below concern recordings only.
    const bool recording = m_state == State::Recording;
    // The game was played to where it stopped: the closing record says so,
    // and how far it got. A recording without it was never finished.
    if (recording && m_file->IsOk()) {
        std::vector<std::uint8_t> closing;
        RecorderAppendInt32(closing, kTagClosing);
        RecorderAppendInt64(closing, m_tickSteps);
        RecorderAppendInt32(closing, static_cast<std::int32_t>(m_lastTickMinutes));
        // Taken while the record is still in its own vector, so it is the offset of this record's
        // tag and not of its end. The fields make up 4 + 8 + 4 + 8 = 24 bytes.
        RecorderAppendInt64(closing, static_cast<std::int64_t>(m_file->GetWriteOffset()));
        m_file->Write(closing.data(), closing.size());
        m_file->Flush();
    }
    m_file->Close();
    // Flushing and syncing may fail as late as Close, after the last tick that could have reported
    // it; an earlier write error is kept.
    if (recording && m_writeError.empty())
        m_writeError = m_file->GetError();
    m_state = State::Off;
    m_pendingTag = 0;
}

// Writes the tag, the length and the framed bytes, so 10 framed bytes make a record of 18. Nothing
// is returned: a failed write is noticed and reported by the next TickStep.
void GameStateRecorder::WriteMessage(const GameRecordedAction& action)
{
    if (m_state != State::Recording || !m_file->IsOk())
        return;
    std::vector<std::uint8_t> framed;
    action.WriteFramed(framed);
    m_file->WriteInt32(kTagAction);
    m_file->WriteInt32(static_cast<std::int32_t>(framed.size()));
    m_file->Write(framed.data(), framed.size());
    m_file->EndRecord();
}

std::int64_t GameStateRecorder::GetReadCallCount() const noexcept
{
    return m_file->GetReadCalls();
}

bool GameStateRecorder::IsAtRecordingEnd() const noexcept
{
    // A tag put back by ReadNextAction means that a checksum is still to be read, even though the
    // offset has already passed its tag.
    if (m_pendingTag != 0)
        return false;
    if (IsEndUnchecked())
        return m_file->GetRemaining() == 0;
    // Without a closing record found at the open this stays false, and the end shows only when
    // reading meets it.
    return m_closingOffset && m_file->GetOffset() == *m_closingOffset;
}

void GameStateRecorder::NoteReplayEnd(ReplayEnd::Kind kind, std::uint64_t offset, std::int64_t tick,
                                      const std::string& reason)
{
    // The first reason wins; failures that follow from it must not replace it. Failing the file
    // then stops further reads.
    if (m_replayEnd)
        return;
    m_replayEnd = ReplayEnd{kind, offset, tick, reason};
    m_file->Fail();
}

// Returns true for an action or a checksum. Every false leaves m_replayEnd set, and TickStep
// relies on that to notice the end.
bool GameStateRecorder::ReadTag(std::int32_t& tag, std::int64_t tick)
{
    // Delivers the tag that ReadNextAction put back. m_recordStart still points at that record, so
    // a failure in its body is reported at the right byte.
    if (m_pendingTag != 0) {
        tag = m_pendingTag;
        m_pendingTag = 0;
        return true;
    }
    if (m_replayEnd)
        return false;
    if (!m_file->IsOk()) {
        NoteReplayEnd(ReplayEnd::Kind::Cut, m_file->GetOffset(), tick,
                      "the recording cannot be read: " + m_file->GetError());
        return false;
    }
    m_recordStart = m_file->GetOffset();
    const std::uint64_t remaining = m_file->GetRemaining();
    if (remaining == 0) {
        // The file ends between two records. Without even the starting
        // state's checksum it holds no game: the writer stopped after its
        // header. Without its closing record the game that wrote it never
        // finished it; a build that closed none cannot tell.
        if (tick == 0)
            NoteReplayEnd(ReplayEnd::Kind::Cut, m_recordStart, tick, "the recording ends after its header");
        else if (!IsEndUnchecked())
            NoteReplayEnd(ReplayEnd::Kind::Cut, m_recordStart, tick,
                          "the recording has no closing record: the game writing it stopped before it was over");
        else
            NoteReplayEnd(ReplayEnd::Kind::Whole, m_recordStart, tick, "");
        return false;
    }
    if (!m_file->ReadInt32(tag)) {
        NoteReplayEnd(ReplayEnd::Kind::Cut, m_recordStart, tick, "the recording ends inside a record");
        return false;
    }
    // Whatever it finds, ReadClosingRecord notes an end, so no record is ever handed on from here.
    if (tag == kTagClosing && !IsEndUnchecked()) {
        ReadClosingRecord(tick);
        return false;
    }
    if (tag != kTagAction && tag != kTagChecksum) {
        NoteReplayEnd(ReplayEnd::Kind::Damaged, m_recordStart, tick,
                      RecorderText("the recording holds an unknown record tag %d", tag));
        return false;
    }
    return true;
}

// The closing record must be the last bytes of the file, begin where it
// says, and count the ticks the recording holds.
void GameStateRecorder::ReadClosingRecord(std::int64_t tick)
{
    if (tick == 0) {
        NoteReplayEnd(ReplayEnd::Kind::Cut, m_recordStart, tick, "the recording ends after its header");
        return;
    }
    std::uint8_t body[kClosingRecordSize - 4];
    if (m_file->GetRemaining() < sizeof body || !m_file->Read(body, sizeof body)) {
        NoteReplayEnd(ReplayEnd::Kind::Cut, m_recordStart, tick, "the recording ends inside its closing record");
        return;
    }
    const RecorderClosing closing = RecorderDecodeClosing(body);
    if (closing.offset < 0 || static_cast<std::uint64_t>(closing.offset) != m_recordStart)
        NoteReplayEnd(ReplayEnd::Kind::Damaged, m_recordStart, tick,
                      RecorderText("the recording's closing record names byte %lld as its own",
                                   static_cast<long long>(closing.offset)));
    else if (closing.ticks != tick)
        NoteReplayEnd(ReplayEnd::Kind::Damaged, m_recordStart, tick,
                      RecorderText("the recording's closing record counts %lld ticks, but the recording holds %lld",
                                   static_cast<long long>(closing.ticks), static_cast<long long>(tick)));
    else if (m_file->GetRemaining() != 0)
        NoteReplayEnd(ReplayEnd::Kind::Damaged, m_recordStart, tick,
                      "the recording goes on after its closing record");
    else
        NoteReplayEnd(ReplayEnd::Kind::Whole, m_recordStart, tick, "");
}

std::unique_ptr<GameRecordedAction> GameStateRecorder::ReadNext()
{
    std::unique_ptr<GameRecordedAction> action = ReadNextAction();
    // A replay told to stop at its recording's end stops as it meets it,
    // before the run loop plays the tick whose checksum is missing: the game
    // is left in the last state the recording holds, as the recorded game was.
    if (!action && m_stopAtEnd && m_replayEnd && IsReplaying())
        EndOfRecording();
    return action;
}

std::unique_ptr<GameRecordedAction> GameStateRecorder::ReadNextAction()
{
    if (!IsReplaying())
        return nullptr;
    const std::int64_t tick = m_tickSteps;
    std::int32_t tag = 0;
    if (!ReadTag(tag, tick))
        return nullptr;
    // The tick has no more actions. The checksum's tag is put back for TickStep, which reads the
    // value, and until then further calls return null without moving on in the file.
    if (tag != kTagAction) {
        m_pendingTag = tag;
        return nullptr;
    }
    std::int32_t length = 0;
    if (!m_file->ReadInt32(length)) {
        NoteReplayEnd(ReplayEnd::Kind::Cut, m_recordStart, tick, "the recording ends inside an action record");
        return nullptr;
    }
    // A length beyond the limit is damage, while a possible one that runs past the end of the file
    // is a cut. The difference matters later: EndOfRecording records on after a cut but not after
    // damage.
    if (length < 0 || static_cast<std::uint32_t>(length) > kMaxActionLength) {
        NoteReplayEnd(ReplayEnd::Kind::Damaged, m_recordStart, tick,
                      RecorderText("the recording's action length %d is impossible", length));
        return nullptr;
    }
    if (static_cast<std::uint64_t>(length) > m_file->GetRemaining()) {
        NoteReplayEnd(ReplayEnd::Kind::Cut, m_recordStart, tick, "the recording ends inside an action record");
        return nullptr;
    }
    std::vector<std::uint8_t> framed(static_cast<std::size_t>(length));
    if (!m_file->Read(framed.data(), framed.size())) {
        NoteReplayEnd(ReplayEnd::Kind::Cut, m_recordStart, tick, "the recording ends inside an action record");
        return nullptr;
    }
    std::unique_ptr<GameRecordedAction> action;
    std::string reason = "the recording's action cannot be read";
    try {
        action = m_codec->ReadFramedAction(framed.data(), framed.size());
    } catch (const std::exception& error) {
        // The codec's refusal, or anything else its reading of bad bytes raised.
        reason = RecorderText("the recording's action before tick %lld is damaged: %s", static_cast<long long>(tick),
                              error.what());
    }
    // Covers a codec that returns null as well as one that throws; the first leaves the general
    // reason in place.
    if (!action) {
        NoteReplayEnd(ReplayEnd::Kind::Damaged, m_recordStart, tick, reason);
        return nullptr;
    }
    // Marked only once the action has been decoded, so a bad one lies beyond the part of the file
    // that is kept.
    m_file->MarkWholeRecord();
    return action;
}

void GameStateRecorder::TickStep()
{
    // The local copy numbers the tick being finished, counted from 0, while the member already
    // holds the count of finished ticks.
    const std::int64_t tick = m_tickSteps++;
    if (m_state == State::Recording) {
        if (m_file->IsOk()) {
            m_file->WriteInt32(kTagChecksum);
            m_file->WriteInt32(m_checksumSource());
            m_file->EndRecord();
            // Taken after the checksum record, so the closing record gives the time of the last
            // tick written.
            if (m_gameTimeSource)
                m_lastTickMinutes = m_gameTimeSource().GetMinutes();
        }
        // Also catches failures from WriteMessage since the last tick. Recording ends but the game
        // goes on; the error is copied so that StopRecording finds it in place.
        if (!m_file->IsOk()) {
            m_writeError = m_file->GetError();
            ShowMessage("An error occurred while writing game-state information: " + m_writeError);
            m_file->Close();
            m_state = State::Off;
        }
        return;
    }
    if (!IsReplaying())
        return;
    std::int32_t tag = 0;
    std::int32_t recorded = 0;
    if (ReadTag(tag, tick)) {
        if (tag == kTagAction) {
            // An action where the tick's checksum belongs: the recording and
            // the replay disagree about the tick this action came in.
            NoteReplayEnd(ReplayEnd::Kind::Damaged, m_recordStart, tick,
                          RecorderText("the recording holds an action where the checksum of tick %lld belongs",
                                       static_cast<long long>(tick)));
        } else if (!m_file->ReadInt32(recorded)) {
            NoteReplayEnd(ReplayEnd::Kind::Cut, m_recordStart, tick, "the recording ends inside a checksum record");
        }
    }
    // One test for all the ways the reading above can fail, as each of them has noted an end.
    if (m_replayEnd) {
        EndOfRecording();
        return;
    }
    m_file->MarkWholeRecord();
    // An unverified replay still reads its checksums, which keeps the file in step with the ticks,
    // but compares none.
    if (m_state != State::ReplayingVerified)
        return;
    // With an interval of 3 the countdown goes 0 to -1 at tick 0, which is checked and sets it to
    // 3; ticks 1 and 2 lower it to 2 and 1, and tick 3 reaches 0 and is checked.
    if (--m_verificationCountdown > 0)
        return;
    m_verificationCountdown = m_verificationInterval;
    const std::int32_t computed = m_checksumSource();
    if (computed != recorded) {
        // Put back for the call so that the report and its handler see the tick that differed, not
        // the one after it.
        m_tickSteps = tick;
        ReportMismatch(recorded, computed);
        m_tickSteps = tick + 1;
    }
}

void GameStateRecorder::ReportMismatch(std::int32_t recorded, std::int32_t computed)
{
    // Only the first difference is stored and passed to the handler.
    if (!m_mismatch) {
        m_mismatch = Mismatch{m_tickSteps, recorded, computed};
        if (m_mismatchHandler)
            m_mismatchHandler(*m_mismatch);
    }
    std::string when = RecorderText("tick %lld", static_cast<long long>(m_tickSteps));
    if (m_gameTimeSource) {
        std::string timeText;
        m_gameTimeSource().GetDateTimeText(timeText);
        when += " (" + timeText + ")";
    }
    // The first policy goes on feeding recorded actions to the game, the second ends the replay
    // but lets the game run, and the third also asks for the run to stop.
    switch (m_mismatchPolicy) {
    case MismatchPolicy::ContinueUnverified:
        ShowMessage(RecorderText("The game is out sync on %s!  Continuing replay with validation disabled.", when.c_str()));
        m_state = State::ReplayingUnverified;
        break;
    case MismatchPolicy::StopVerification:
        ShowMessage(RecorderText("The game is out sync on %s!  Verification has now stopped!", when.c_str()));
        m_file->Close();
        m_state = State::Off;
        break;
    case MismatchPolicy::ReportAndStop:
        ShowMessage(RecorderText("The game is out sync on %s: recorded checksum %d, replayed %d. The replay stops.",
                                 when.c_str(), recorded, computed));
        m_file->Close();
        m_state = State::Off;
        m_stopRequested = true;
        break;
    }
}

void GameStateRecorder::EndOfRecording()
{
    const ReplayEnd& end = *m_replayEnd;
    if (end.kind == ReplayEnd::Kind::Whole)
        ShowMessage("Reached end of game recording");
    else
        ShowMessage(RecorderText("The recording %s at byte %llu: %s",
                                 end.kind == ReplayEnd::Kind::Cut ? "ends early" : "is damaged",
                                 static_cast<unsigned long long>(end.offset), end.reason.c_str()));
    // Called while the state is still a replaying one and the file is still open, before it is
    // decided what happens next.
    if (m_endOfRecordingHandler)
        m_endOfRecordingHandler();
    const std::uint64_t wholeEnd = m_file->GetWholeEnd();
    m_file->Close();
    if (m_stopAtEnd) {
        m_state = State::Off;
        m_stopRequested = true;
        return;
    }
    // Once verification is off, the game may have parted from the recording, so nothing is
    // appended to it and the player simply takes over.
    if (m_state == State::ReplayingUnverified) {
        ShowMessage("Continuing game as manually controlled game...");
        m_state = State::Off;
        return;
    }
    // Recording on after damage would cut the damaged rest off the player's
    // file; a recording that merely ends (or was cut by a crash) goes on.
    if (end.kind == ReplayEnd::Kind::Damaged) {
        ShowMessage("Continuing game unrecorded...");
        m_state = State::Off;
        return;
    }
    // The cut also removes a closing record, which is never marked whole. If it began at byte 976,
    // the file is cut to 976, new records follow there, and StopRecording later writes a new
    // closing record.
    if (m_file->OpenForAppending(m_recordingPath, wholeEnd)) {
        ShowMessage("Recording game-state from now on...");
        m_state = State::Recording;
        // The tick under way has been counted but its checksum was not in the file. Taking the
        // count back and running TickStep again, now in the recording state, writes that checksum
        // under the same tick number. It holds because this point is reached only from TickStep;
        // the call in ReadNext has left through m_stopAtEnd.
        --m_tickSteps;
        TickStep();
        return;
    }
    ShowMessage("Unable to start recording game-state information: " + m_file->GetError());
    m_file->Close();
    m_state = State::Off;
}
