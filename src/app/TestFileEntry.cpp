/*
 * Creates entries from the type code found in a file and handles the time stamp they share. A
 * locked registry maps codes to factories, and the base class reads, writes and prints the nine
 * stamp bytes. Real time and game time sit side by side in the stamp, one byte for each part.
 */
#include "app/TestFileEntry.h"

#include "app/TestFile.h"
#include "app/TestFileEntry_Bug.h"
#include "app/TestFileEntry_Comment.h"
#include "app/TestFileEntry_Event.h"
#include "app/TestFileEntry_ScenarioSettings.h"

#include <cstdio>
#include <ctime>
#include <map>
#include <mutex>

namespace
{
struct TestFileEntryRegistry
{
    TestFileEntryRegistry()
    {
        factories[TestFileEntry_Comment::kTypeCode] = [] { return std::make_unique<TestFileEntry_Comment>(); };
        factories[TestFileEntry_Bug::kTypeCode] = [] { return std::make_unique<TestFileEntry_Bug>(); };
        factories[TestFileEntry_Event::kTypeCode] = [] { return std::make_unique<TestFileEntry_Event>(); };
        factories[TestFileEntry_ScenarioSettings::kTypeCode] = [] {
            return std::make_unique<TestFileEntry_ScenarioSettings>();
        };
    }
    std::mutex lock;
    std::map<std::int32_t, TestFileEntry::Factory> factories;
};

// Built on the first call, so a kind may be registered even while other static objects are still
// being initialised.
TestFileEntryRegistry& GetTestFileEntryRegistry()
{
    static TestFileEntryRegistry registry;
    return registry;
}

// Clamps instead of wrapping: a game day of 300 is stored as 255, not 44, and a negative value
// becomes 0.
std::uint8_t TestFileStampByte(std::int32_t value)
{
    return static_cast<std::uint8_t>(value < 0 ? 0 : value > 255 ? 255 : value);
}
} // namespace

TestFileEntry::TestFileEntry() = default;
TestFileEntry::~TestFileEntry() = default;

// The factory runs while the lock is held, so it must not call CreateOfKind or RegisterKind
// itself. An unknown code gives null.
std::unique_ptr<TestFileEntry> TestFileEntry::CreateOfKind(std::int32_t typeCode)
{
    TestFileEntryRegistry& registry = GetTestFileEntryRegistry();
    std::lock_guard<std::mutex> hold(registry.lock);
    const auto found = registry.factories.find(typeCode);
    return found != registry.factories.end() ? found->second() : nullptr;
}

void TestFileEntry::RegisterKind(std::int32_t typeCode, Factory factory)
{
    TestFileEntryRegistry& registry = GetTestFileEntryRegistry();
    std::lock_guard<std::mutex> hold(registry.lock);
    // An existing code is replaced, including those of the four built-in kinds.
    registry.factories[typeCode] = std::move(factory);
}

std::int32_t TestFileEntry::Read(TestFile& file)
{
    // Only the failure the file keeps counts; the stamp's own codes do not.
    file.Read(m_timeStamp.bytes.data(), static_cast<std::int64_t>(m_timeStamp.bytes.size()));
    return TestFile::kReadComplete;
}

void TestFileEntry::Write(TestFile& file) const
{
    file.Write(m_timeStamp.bytes.data(), static_cast<std::int64_t>(m_timeStamp.bytes.size()));
}

void TestFileEntry::Print(std::FILE* text, const std::filesystem::path&) const
{
    std::fprintf(text, "%s: ", GetTimeStampText().c_str());
}

void TestFileEntry::StampNow(std::int32_t gameDay, std::int32_t gameHour, std::int32_t gameMinute)
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    m_timeStamp.bytes = {TestFileStampByte(local.tm_year), TestFileStampByte(local.tm_mon + 1),
                         TestFileStampByte(local.tm_mday), TestFileStampByte(local.tm_hour),
                         TestFileStampByte(local.tm_min),  TestFileStampByte(local.tm_sec),
                         TestFileStampByte(gameDay),       TestFileStampByte(gameHour),
                         TestFileStampByte(gameMinute)};
}

std::string TestFileEntry::GetTimeStampText() const
{
    const auto& b = m_timeStamp.bytes;
    std::tm when{};
    when.tm_year = b[0];
    // A damaged month byte of 0 gives -1 here, which timegm turns into December of the year
    // before. The stamp already holds local time, and timegm applies no time zone that would shift
    // it.
    when.tm_mon = b[1] - 1;
    when.tm_mday = b[2];
    when.tm_hour = b[3];
    when.tm_min = b[4];
    when.tm_sec = b[5];
    // Fills in the weekday (and brings a damaged stamp back into range).
    ::timegm(&when);
    char real[64] = {};
    std::strftime(real, sizeof(real), "%a %b %d, %Y  %H:%M:%S", &when);
    std::string text = real;
    // Game bytes 3, 7 and 5 add " - Day 3, 07:05"; day 0 leaves the real time alone.
    if (b[6] != 0)
    {
        char game[32] = {};
        std::snprintf(game, sizeof(game), " - Day %d, %02d:%02d", b[6], b[7], b[8]);
        text += game;
    }
    // With English names the text is at most 45 characters, so the cut matters only where a locale
    // has longer ones.
    if (text.size() > 60)
        text.resize(60);
    return text;
}
