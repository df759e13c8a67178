/*
 * Saves, restores and prints one event, held as a code byte followed by a 32-bit number. Print
 * picks the wording from the code and uses the number just for a completed scenario and for codes
 * it has no wording for.
 */
#include "app/TestFileEntry_Event.h"

#include "app/TestFile.h"

namespace
{
// The result is the index into the table: 2 gives "Draw", while 5 or -1 gives an empty string.
const char* TestFileResultName(std::int32_t result)
{
    static const char* const names[] = {"Decisive Victory", "Marginal Victory", "Draw", "Marginal Defeat",
                                        "Decisive Defeat"};
    // A result from a damaged file is named by nothing rather than read past
    // the table.
    return result >= 0 && result < 5 ? names[result] : "";
}
} // namespace

TestFileEntry_Event::~TestFileEntry_Event() = default;

std::int32_t TestFileEntry_Event::Read(TestFile& file)
{
    TestFileEntry::Read(file);
    file.ReadByte(m_code);
    file.ReadInt32(m_data);
    return TestFile::kReadComplete;
}

void TestFileEntry_Event::Write(TestFile& file) const
{
    TestFileEntry::Write(file);
    file.WriteByte(m_code);
    file.WriteInt32(m_data);
}

void TestFileEntry_Event::Print(std::FILE* text, const std::filesystem::path& folder) const
{
    TestFileEntry::Print(text, folder);
    switch (m_code) {
    case kNoEvent:
        std::fprintf(text, "No event(?)\n");
        break;
    case kScenarioCompleted:
        std::fprintf(text, "Scenario completed with a %s\n", TestFileResultName(m_data));
        break;
    case kScenarioStopped:
        std::fprintf(text, "Scenario stopped.\n");
        break;
    case kEditorStarted:
        std::fprintf(text, "Fieldsmith started.\n");
        break;
    case kEditorStopped:
        std::fprintf(text, "Fieldsmith stopped.\n");
        break;
    default:
        // A code without a case here is still listed with its raw values, so the entry does not
        // vanish from the text.
        std::fprintf(text, "Event code: %d    Data1: %d\n", static_cast<int>(m_code), static_cast<int>(m_data));
        break;
    }
}
