#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

class TestFile;

// One entry of a beta-test file: a time stamp (real clock and game clock)
// and a body of its kind. Kinds are made by type code from a registry that
// holds the four kinds of the game from the start.
class TestFileEntry {
public:
    using Factory = std::function<std::unique_ptr<TestFileEntry>()>;

    struct TimeStamp
    {
        // Year - 1900, month 1 to 12, day, hour, minute, second of the real
        // clock; then the game's day, hour and minute (day 0: no game time).
        std::array<std::uint8_t, 9> bytes{};
    };

    TestFileEntry();
    virtual ~TestFileEntry();

    // The entry's body after its type code. Read returns a result code of
    // TestFile; the file keeps the first failure of any field.
    virtual std::int32_t Read(TestFile& file);
    virtual void Write(TestFile& file) const;
    virtual std::int32_t GetTypeCode() const = 0;
    // Prints the entry as text; a bug report writes its recording into the
    // folder.
    virtual void Print(std::FILE* text, const std::filesystem::path& folder) const;

    const TimeStamp& GetTimeStamp() const { return m_timeStamp; }
    void SetTimeStamp(const TimeStamp& stamp) { m_timeStamp = stamp; }
    // The real clock now and the given game time.
    void StampNow(std::int32_t gameDay, std::int32_t gameHour, std::int32_t gameMinute);
    // The time stamp as Print writes it (at most 60 characters).
    std::string GetTimeStampText() const;

    static std::unique_ptr<TestFileEntry> CreateOfKind(std::int32_t typeCode);
    static void RegisterKind(std::int32_t typeCode, Factory factory);

private:
    TimeStamp m_timeStamp;
};
