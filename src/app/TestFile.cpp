/*
 * Keeps a header block and a run of typed entries in one stdio stream, with all traffic passing
 * through Write and Read, where the bytes are substituted and the current limit is applied.
 * BeginWriting or BeginReading starts a new count of position, and the larger operations call them
 * after placing the stream. While reading, the first failure is remembered with its file offset,
 * so header and entry code can read field after field and the outcome is judged once at the end.
 * The substitution tables are shared by all open files and follow the phrase in the settings.
 */
#include "app/TestFile.h"

#include "app/TestFileEntry.h"
#include "app/TestFileHeader.h"
#include "platform/FPSettingsStore.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

namespace
{
// The scramble phrase is a setting, so that a build can change it without a
// new program; this value is what every file so far was written with, and a
// file reads back only under the phrase it was written with.
constexpr const char* kTestFilePhraseSection = "Test Recorder";
constexpr const char* kTestFilePhraseKey = "Scramble Phrase";
constexpr char kTestFileDefaultPhrase[] = "Hedgerow Salient at Dawn!";

// A permutation of the 256 byte values and its inverse. The distinct bytes of the phrase come
// first, then the remaining values in ascending order. The phrase "abca" would map 0, 1 and 2 to
// the codes of a, b and c, 3 to 0, 4 to 1, and so on.
struct TestFileTables
{
    explicit TestFileTables(std::string_view phrase)
    {
        std::array<bool, 256> used{};
        std::size_t next = 0;
        // Repeated characters are skipped. A value placed twice would leave another one out, and
        // the inverse could no longer undo the mapping.
        for (const char c : phrase) {
            // Plain char may be signed, so the cast keeps bytes above 127 from becoming negative
            // indexes.
            const auto byte = static_cast<std::uint8_t>(c);
            if (!used[byte]) {
                used[byte] = true;
                forward[next++] = byte;
            }
        }
        for (std::size_t value = 0; value < 256; ++value) {
            if (!used[value])
                forward[next++] = static_cast<std::uint8_t>(value);
        }
        for (std::size_t i = 0; i < 256; ++i)
            inverse[forward[i]] = static_cast<std::uint8_t>(i);
    }
    std::array<std::uint8_t, 256> forward{};
    std::array<std::uint8_t, 256> inverse{};
};

// The tables of the phrase the settings hold now (an empty one means the
// default). They are rebuilt only when the phrase changes; a caller keeps
// its own reference, so a change while a file is read cannot pull the
// tables from under it.
std::shared_ptr<const TestFileTables> GetTestFileTables()
{
    std::string phrase = FPSettingsStore::Get()
                             .GetString(kTestFilePhraseSection, kTestFilePhraseKey)
                             .value_or(std::string());
    if (phrase.empty())
        phrase = kTestFileDefaultPhrase;
    // The lock guards the remembered phrase and the tables together, so a caller cannot receive
    // tables that belong to another phrase.
    static std::mutex mutex;
    static std::string cachedPhrase;
    static std::shared_ptr<const TestFileTables> cached;
    const std::lock_guard<std::mutex> lock(mutex);
    if (cached == nullptr || phrase != cachedPhrase) {
        cached = std::make_shared<const TestFileTables>(phrase);
        // Stored only after the tables are built. If building them throws, the old phrase and the
        // old tables still match.
        cachedPhrase = std::move(phrase);
    }
    return cached;
}

// The length of the word SaveHeaderBlock pads with; a static_assert there keeps the two in step.
constexpr std::int32_t kTestFilePaddingRepeat = 7;
} // namespace

TestFile::TestFile() = default;

TestFile::~TestFile()
{
    Close();
}

// Looks the tables up on each call, which includes a settings query and a lock. Write and Read
// therefore fetch them once for a whole buffer instead.
std::uint8_t TestFile::Scramble(std::uint8_t byte)
{
    return GetTestFileTables()->forward[byte];
}

std::uint8_t TestFile::Unscramble(std::uint8_t byte)
{
    return GetTestFileTables()->inverse[byte];
}

// The size stays 0 for a file opened this way, so ReadEntry sees its end at once; reading goes
// through OpenForReading. After a failed header write the stream is still open.
bool TestFile::Create(const std::filesystem::path& path, const TestFileHeader& header)
{
    Close();
    // Opened by descriptor because the link and close-on-exec rules are flags of open. O_TRUNC
    // does the emptying, since fdopen does not truncate even in a "w" mode.
    const int descriptor = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (descriptor < 0)
        return false;
    m_file = ::fdopen(descriptor, "w+b");
    // A failed fdopen does not take over the descriptor, so it has to be closed here. On success
    // it belongs to the stream, and fclose closes both.
    if (m_file == nullptr) {
        ::close(descriptor);
        return false;
    }
    SaveHeaderBlock(header);
    return std::ferror(m_file) == 0;
}

bool TestFile::OpenForReading(const std::filesystem::path& path)
{
    Close();
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (descriptor < 0)
        return false;
    m_file = ::fdopen(descriptor, "rb");
    if (m_file == nullptr) {
        ::close(descriptor);
        return false;
    }
    // The size is measured once and then bounds entries and lengths; growth of the file after this
    // is not noticed. If the seek fails, the size stays 0 and the file reads as empty.
    if (std::fseek(m_file, 0, SEEK_END) == 0)
        m_fileSize = std::ftell(m_file);
    std::fseek(m_file, 0, SEEK_SET);
    return true;
}

// The stream reads straight from the caller's bytes without copying them, so they must stay alive
// and unchanged until Close. The mode is read-only, which is why the const_cast is acceptable.
bool TestFile::OpenBytes(const std::uint8_t* data, std::size_t size)
{
    Close();
    if (size == 0) {
        // fmemopen refuses an empty buffer; an empty file reads as one.
        m_file = std::tmpfile();
    } else {
        m_file = ::fmemopen(const_cast<std::uint8_t*>(data), size, "rb");
    }
    m_fileSize = static_cast<std::int64_t>(size);
    return m_file != nullptr;
}

// May be called repeatedly, and each opening method calls it first, so one object can serve
// several files in turn. The last error text and failure record are left in place.
void TestFile::Close()
{
    if (m_file != nullptr) {
        std::fclose(m_file);
        m_file = nullptr;
    }
    m_fileSize = 0;
    m_limit = 0;
    m_position = 0;
}

// Does not move the stream; the caller seeks first. The position counts from wherever the stream
// stands now.
void TestFile::BeginWriting(std::int64_t limit)
{
    m_limit = limit;
    m_position = 0;
}

void TestFile::BeginReading(std::int64_t limit)
{
    m_limit = limit;
    m_position = 0;
    // Kept so that failure offsets can be given from the start of the file rather than from the
    // start of this reader.
    m_start = m_file != nullptr ? std::ftell(m_file) : 0;
    m_firstFailure = kReadComplete;
    m_failureOffset = -1;
}

void TestFile::Write(const void* bytes, std::int64_t n)
{
    if (n <= 0)
        return;
    std::int64_t count = n;
    // With a limit of 10000 and the position at 9995, a write of 7 bytes stores 5 and moves the
    // position to 10002. From then on nothing more is stored.
    if (m_limit != 0 && m_position + n > m_limit)
        count = m_position < m_limit ? m_limit - m_position : 0;
    if (count > 0 && m_file != nullptr) {
        // The substitution works on a copy, since the caller's buffer must not change.
        std::vector<std::uint8_t> copy(static_cast<const std::uint8_t*>(bytes),
                                       static_cast<const std::uint8_t*>(bytes) + count);
        const std::shared_ptr<const TestFileTables> tables = GetTestFileTables();
        for (std::uint8_t& byte : copy)
            byte = tables->forward[byte];
        // The count written is not examined here. Create and AppendEntry ask the stream for its
        // error state after flushing.
        std::fwrite(copy.data(), 1, copy.size(), m_file);
    }
    m_position += n;
}

void TestFile::WriteByte(std::uint8_t value)
{
    Write(&value, 1);
}

void TestFile::WriteInt32(std::int32_t value)
{
    // Lowest byte first whatever the machine's own order: 10000 is 0x2710 and goes out as 10 27 00
    // 00 before substitution.
    const auto bits = static_cast<std::uint32_t>(value);
    const std::uint8_t bytes[4] = {static_cast<std::uint8_t>(bits), static_cast<std::uint8_t>(bits >> 8),
                                   static_cast<std::uint8_t>(bits >> 16), static_cast<std::uint8_t>(bits >> 24)};
    Write(bytes, 4);
}

// The length comes first and no terminator follows, so the text may contain zero bytes. ReadString
// refuses lengths above kMaxStringLength, so text must stay within that.
void TestFile::WriteString(const std::string& text)
{
    WriteInt32(static_cast<std::int32_t>(text.size()));
    Write(text.data(), static_cast<std::int64_t>(text.size()));
}

// Later failures usually follow from the first one, so they must not overwrite the place where the
// trouble began.
void TestFile::NoteFailure(std::int32_t code, std::int64_t offset)
{
    if (m_firstFailure != kReadComplete)
        return;
    m_firstFailure = code;
    m_failureOffset = offset;
}

// A failed read can still have filled the front of the buffer with valid bytes, and the position
// then counts just those.
std::int32_t TestFile::Read(void* bytes, std::int64_t n)
{
    if (n <= 0)
        return kReadComplete;
    const std::int64_t offset = m_start + m_position;
    if (m_file == nullptr) {
        NoteFailure(kReadError, offset);
        return kReadError;
    }
    // With a limit of 10000 and the position at 9998, a read of 4 fetches 2 bytes, then returns
    // kReadLimit and notes the failure 10000 bytes from the reader's start.
    std::int64_t count = n;
    if (m_limit != 0 && m_position + n > m_limit)
        count = m_position < m_limit ? m_limit - m_position : 0;
    if (count == 0) {
        NoteFailure(kReadLimit, offset);
        return kReadLimit;
    }
    auto* out = static_cast<std::uint8_t*>(bytes);
    const std::size_t got = std::fread(out, 1, static_cast<std::size_t>(count), m_file);
    const std::shared_ptr<const TestFileTables> tables = GetTestFileTables();
    for (std::size_t i = 0; i < got; ++i)
        out[i] = tables->inverse[out[i]];
    m_position += static_cast<std::int64_t>(got);
    // Tested before the limit, so a file that ends early is reported as such even when the request
    // was also too long.
    if (static_cast<std::int64_t>(got) < count) {
        const std::int32_t code = std::ferror(m_file) != 0 ? kReadError : kReadEndOfFile;
        NoteFailure(code, offset + static_cast<std::int64_t>(got));
        return code;
    }
    if (count < n) {
        NoteFailure(kReadLimit, offset + count);
        return kReadLimit;
    }
    return kReadComplete;
}

std::int32_t TestFile::ReadByte(std::uint8_t& value)
{
    value = 0;
    return Read(&value, 1);
}

std::int32_t TestFile::ReadInt32(std::int32_t& value)
{
    std::uint8_t bytes[4] = {};
    const std::int32_t code = Read(bytes, 4);
    // A partly read number becomes 0 instead of a value built from some of its bytes.
    value = code == kReadComplete
                ? static_cast<std::int32_t>(static_cast<std::uint32_t>(bytes[0]) |
                                            (static_cast<std::uint32_t>(bytes[1]) << 8) |
                                            (static_cast<std::uint32_t>(bytes[2]) << 16) |
                                            (static_cast<std::uint32_t>(bytes[3]) << 24))
                : 0;
    return code;
}

// Uses the stream's real position, so the answer does not depend on the current limit or on where
// the reader began.
std::int64_t TestFile::RemainingInFile() const
{
    if (m_file == nullptr)
        return 0;
    const std::int64_t here = std::ftell(m_file);
    return here < 0 || here > m_fileSize ? 0 : m_fileSize - here;
}

// In a file of 150 bytes, a length stored at offset 100 leaves 46 bytes after itself: 46 is
// accepted if the cap allows it, while 47 is refused and noted at offset 100.
std::int32_t TestFile::ReadLength(std::int32_t& length, std::int64_t cap)
{
    const std::int64_t offset = m_start + m_position;
    const std::int32_t code = ReadInt32(length);
    if (code != kReadComplete) {
        length = 0;
        return code;
    }
    // Asked before anything is allocated: a length the file cannot hold is
    // damage, not a reason to reserve memory.
    if (length < 0 || length > cap || length > RemainingInFile()) {
        length = 0;
        NoteFailure(kReadError, offset);
        return kReadError;
    }
    return kReadComplete;
}

// Gives the whole text or an empty one, never a fragment. An empty result with kReadComplete is a
// real empty string.
std::int32_t TestFile::ReadString(std::string& text)
{
    text.clear();
    std::int32_t length = 0;
    const std::int32_t code = ReadLength(length, kMaxStringLength);
    if (code != kReadComplete || length == 0)
        return code;
    text.resize(static_cast<std::size_t>(length));
    const std::int32_t body = Read(text.data(), length);
    if (body != kReadComplete)
        text.clear();
    return body;
}

// Writes over the start of the file in place, so it can also renew the header of a file that
// already has entries. The limit stops a long header from running into them.
void TestFile::SaveHeaderBlock(const TestFileHeader& header)
{
    if (m_file == nullptr)
        return;
    std::fseek(m_file, 0, SEEK_SET);
    BeginWriting(kHeaderBlockSize);
    header.Write(*this);
    static const std::string padding = "padding";
    static_assert(sizeof("padding") - 1 == kTestFilePaddingRepeat);
    // Each round takes 11 bytes, a 4-byte length and 7 letters, and the limit cuts the last one.
    // After a 50-byte header, 904 rounds leave 6 bytes, and the 905th fills them with its length
    // and two letters. The loop ends because Write advances the position even past the limit.
    while (m_position < kHeaderBlockSize)
        WriteString(padding);
    std::fseek(m_file, 0, SEEK_END);
    std::fflush(m_file);
    // Lifts the header's limit, which would otherwise cut off later writes.
    BeginWriting(0);
}

// A short read is reported before a wrong signature, because the signature means little when the
// fields did not arrive.
bool TestFile::ReadHeaderBlock(TestFileHeader& header)
{
    m_error.clear();
    if (m_file == nullptr) {
        m_error = "The test file is not open.";
        return false;
    }
    std::fseek(m_file, 0, SEEK_SET);
    BeginReading(kHeaderBlockSize);
    header.Read(*this);
    if (m_firstFailure != kReadComplete) {
        m_error = "The test file's header is cut short at byte " + std::to_string(m_failureOffset) + ".";
        return false;
    }
    if (!header.HasValidSignature()) {
        m_error = "The file is not a beta-test file: its signature is wrong at byte 0.";
        return false;
    }
    // The header's fields can all be present while the padding is not, so the block's full size
    // needs its own test.
    if (m_fileSize < kHeaderBlockSize) {
        m_error = "The test file's header is cut short at byte " + std::to_string(m_fileSize) + ".";
        return false;
    }
    // The header's own reading stops after its last field; this jump passes over the padding.
    std::fseek(m_file, kHeaderBlockSize, SEEK_SET);
    return true;
}

// Seeks to the end first, so earlier reading or a header rewrite does not affect where the entry
// lands. The stream's error state persists, so after one failed write later calls also return
// false until the file is closed.
bool TestFile::AppendEntry(const TestFileEntry& entry)
{
    if (m_file == nullptr)
        return false;
    std::fseek(m_file, 0, SEEK_END);
    BeginWriting(0);
    WriteInt32(entry.GetTypeCode());
    entry.Write(*this);
    std::fflush(m_file);
    return std::ferror(m_file) == 0;
}

// Expects the stream at the start of an entry, where ReadHeaderBlock or the previous call left it.
// Entries carry no overall length, so after a damaged or unknown one there is no way to find the
// next.
std::unique_ptr<TestFileEntry> TestFile::ReadEntry()
{
    m_error.clear();
    if (m_file == nullptr) {
        m_error = "The test file is not open.";
        return nullptr;
    }
    BeginReading(0);
    const std::int64_t offset = m_start;
    if (offset >= m_fileSize)
        return nullptr;
    std::int32_t typeCode = 0;
    if (ReadInt32(typeCode) != kReadComplete) {
        m_error = "The test file's entry is cut short at byte " + std::to_string(m_failureOffset) + ".";
        return nullptr;
    }
    std::unique_ptr<TestFileEntry> entry = TestFileEntry::CreateOfKind(typeCode);
    if (!entry) {
        m_error = "The test file holds an entry of unknown kind " + std::to_string(typeCode) + " at byte " + std::to_string(offset) + ".";
        return nullptr;
    }
    // The returned code is not used. The failure kept by the file covers each field read,
    // including those whose codes the entry itself ignored.
    entry->Read(*this);
    if (m_firstFailure != kReadComplete) {
        m_error = m_firstFailure == kReadError
                      ? "The test file's entry has a bad length at byte " + std::to_string(m_failureOffset) + "."
                      : "The test file's entry is cut short at byte " + std::to_string(m_failureOffset) + ".";
        return nullptr;
    }
    return entry;
}
