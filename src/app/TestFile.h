#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

class TestFileEntry;
class TestFileHeader;

// A beta-test file: the header block, padded to a fixed size, followed by
// entries. Every byte passes through a substitution table made from a built-in
// pass phrase. That only keeps the file from being read at a glance; it is not
// protection, and nothing secret may ever be written into it.
//
// The file has one current writer or reader at a time: a limit (0 for none)
// and a position counted from where it began.
class TestFile {
public:
    static constexpr std::int32_t kHeaderBlockSize = 10000;
    static constexpr std::int32_t kMaxStringLength = 100000;
    // A game recording carried by a bug report; the file's own length bounds
    // it first.
    static constexpr std::int32_t kMaxRecordingLength = 256 * 1024 * 1024;

    // Result codes of a read.
    static constexpr std::int32_t kReadComplete = 0;
    static constexpr std::int32_t kReadEndOfFile = 2;
    static constexpr std::int32_t kReadLimit = 3;
    static constexpr std::int32_t kReadError = 4;

    TestFile();
    ~TestFile();
    TestFile(const TestFile&) = delete;
    TestFile& operator=(const TestFile&) = delete;

    // A new file (an existing one is replaced, a link at the path is not
    // followed) that begins with the header block.
    bool Create(const std::filesystem::path& path, const TestFileHeader& header);
    // An existing file, for reading its header and entries.
    bool OpenForReading(const std::filesystem::path& path);
    // Over bytes held in memory (the fuzz target reads this way).
    bool OpenBytes(const std::uint8_t* data, std::size_t size);
    bool IsOpen() const { return m_file != nullptr; }
    void Close();

    // The header block at the start of the file; the file stays positioned at
    // its end.
    void SaveHeaderBlock(const TestFileHeader& header);
    // Reads the header block; false, with GetError, when it is short or its
    // signature is wrong. The reader is then at the first entry.
    bool ReadHeaderBlock(TestFileHeader& header);

    // Appends one entry (its type code, then its body) at the end.
    bool AppendEntry(const TestFileEntry& entry);
    // The next entry; null at the clean end of the file (GetError empty) or
    // when the entry is damaged (GetError says at which byte).
    std::unique_ptr<TestFileEntry> ReadEntry();
    const std::string& GetError() const { return m_error; }

    // The current writer or reader.
    void BeginWriting(std::int64_t limit);
    void BeginReading(std::int64_t limit);
    std::int64_t GetPosition() const { return m_position; }
    std::int64_t GetLimit() const { return m_limit; }

    // Writes what fits under the limit; the position grows by n whatever.
    void Write(const void* bytes, std::int64_t n);
    void WriteByte(std::uint8_t value);
    void WriteInt32(std::int32_t value);
    void WriteString(const std::string& text);

    // Each returns a result code; the position grows by what was read. The
    // first failure of the reader is kept (GetFirstFailure) with the file
    // offset where it happened.
    std::int32_t Read(void* bytes, std::int64_t n);
    std::int32_t ReadByte(std::uint8_t& value);
    std::int32_t ReadInt32(std::int32_t& value);
    std::int32_t ReadString(std::string& text);
    // A length read before its bytes: negative, above the cap or beyond the
    // file's end is refused as a read error at the length's own offset.
    std::int32_t ReadLength(std::int32_t& length, std::int64_t cap);
    std::int32_t GetFirstFailure() const { return m_firstFailure; }
    std::int64_t GetFailureOffset() const { return m_failureOffset; }

    static std::uint8_t Scramble(std::uint8_t byte);
    static std::uint8_t Unscramble(std::uint8_t byte);

private:
    void NoteFailure(std::int32_t code, std::int64_t offset);
    std::int64_t RemainingInFile() const;

    std::FILE* m_file = nullptr;
    std::int64_t m_limit = 0;
    std::int64_t m_position = 0;
    std::int64_t m_start = 0;  // file offset where the current reader began
    std::int64_t m_fileSize = 0;
    std::int32_t m_firstFailure = kReadComplete;
    std::int64_t m_failureOffset = -1;
    std::string m_error;
};
