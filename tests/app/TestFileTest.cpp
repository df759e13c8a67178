// The beta-test file: its writer and reader limits, the header block, the
// entry kinds read back by the file's own reader, and damaged files refused
// with the byte where they went wrong.

#include "app/TestFile.h"
#include "app/TestFileEntry_Bug.h"
#include "app/TestFileEntry_Comment.h"
#include "app/TestFileEntry_Event.h"
#include "app/TestFileEntry_ScenarioSettings.h"
#include "app/TestFileHeader.h"
#include "platform/TempFolder.h"

#include "platform/FPSettingsStore.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>

namespace
{
// Returns the file as it lies on disk, still scrambled; pass the result through Plain before
// reading fields from it. A file that can't be opened gives an empty vector, not an error, so a
// wrong path shows up in the size checks.
std::vector<std::uint8_t> ReadAll(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Works on its own copy, so the caller's scrambled bytes stay as they were. The substitution is
// byte for byte, which keeps every offset, and it uses the phrase in force at the time of the
// call.
std::vector<std::uint8_t> Plain(std::vector<std::uint8_t> bytes)
{
    for (std::uint8_t& byte : bytes)
        byte = TestFile::Unscramble(byte);
    return bytes;
}

// Puts four bytes together, lowest first, from text already unscrambled; the caller makes sure
// that at + 3 is inside the vector. The top byte is widened to unsigned before its shift, so a
// negative value such as -3 comes back whole.
std::int32_t PlainInt32(const std::vector<std::uint8_t>& plain, std::size_t at)
{
    return static_cast<std::int32_t>(plain[at] | (plain[at + 1] << 8) | (plain[at + 2] << 16) |
                                     (static_cast<std::uint32_t>(plain[at + 3]) << 24));
}

// Prints an entry into a string.
std::string PrintEntry(const TestFileEntry& entry, const std::filesystem::path& folder)
{
    char* buffer = nullptr;
    std::size_t size = 0;
    std::FILE* text = ::open_memstream(&buffer, &size);
    entry.Print(text, folder);
    // The stream sets buffer and size for good only when it is closed, so the close has to come
    // before the string is built. The memory then belongs to the caller and is released with free.
    std::fclose(text);
    std::string printed(buffer, size);
    std::free(buffer);
    return printed;
}

// The nine bytes are the year less 1900 (125 is 2025), month from 1, day, hour, minute, second,
// then game day, game hour and game minute. Game day 0 leaves the game time out of the printed
// line; a day of 2 prints "Day 2, 14:03". No weekday is stored.
TestFileEntry::TimeStamp Stamp(std::uint8_t gameDay)
{
    // Tuesday 4 March 2025, 09:05:07.
    return TestFileEntry::TimeStamp{{125, 3, 4, 9, 5, 7, gameDay, 14, 3}};
}

TEST(TestFileTest, SubstitutionTableIsAPermutationLedByThePassPhrase)
{
    // 256 inputs that give 256 different outputs fill the whole byte range, so marking each output
    // once is enough to prove a permutation. The reverse lookup is checked in the same pass.
    std::array<bool, 256> seen{};
    for (int value = 0; value < 256; ++value) {
        const std::uint8_t scrambled = TestFile::Scramble(static_cast<std::uint8_t>(value));
        EXPECT_FALSE(seen[scrambled]) << value;
        seen[scrambled] = true;
        EXPECT_EQ(TestFile::Unscramble(scrambled), value);
    }
    // The table lists the phrase's distinct characters first: byte 0 becomes
    // the phrase's first character, and the second distinct one follows.
    EXPECT_EQ(TestFile::Scramble(0), 'H');
    EXPECT_EQ(TestFile::Scramble(1), 'e');
    EXPECT_EQ(TestFile::Scramble(2), 'd');
}

// The phrase is a setting whose default is the built-in one: a file written
// under another phrase reads back under it and is refused under the default.
TEST(TestFileTest, TheScramblePhraseComesFromTheSettingsAndAFileReadsOnlyUnderItsOwn)
{
    // The settings store is shared by the whole process, so the phrase has to be put back even
    // when an ASSERT leaves the test early. A destructor does that; otherwise the tests after this
    // one would scramble under "Zulu".
    struct PhraseReset
    {
        ~PhraseReset() { FPSettingsStore::Get().PutString("Test Recorder", "Scramble Phrase", ""); }
    } reset;
    TempFolder temp;
    const auto path = temp.Path() / "phrase.bin";
    TestFileHeader header;
    header.AddToValue(3, 77);

    FPSettingsStore::Get().PutString("Test Recorder", "Scramble Phrase", "Zulu");
    EXPECT_EQ(TestFile::Scramble(0), 'Z');
    // Both directions must follow the new phrase, not just the writing one.
    EXPECT_EQ(TestFile::Unscramble('Z'), 0);
    {
        // The inner scope ends the writer's life before the same path is opened for reading.
        TestFile file;
        ASSERT_TRUE(file.Create(path, header));
    }
    TestFile underItsOwn;
    ASSERT_TRUE(underItsOwn.OpenForReading(path));
    TestFileHeader read;
    EXPECT_TRUE(underItsOwn.ReadHeaderBlock(read)) << underItsOwn.GetError();
    EXPECT_EQ(read.GetValue(3), 77);

    FPSettingsStore::Get().PutString("Test Recorder", "Scramble Phrase", "");
    EXPECT_EQ(TestFile::Scramble(0), 'H');
    TestFile underTheDefault;
    // Opening succeeds under the wrong phrase too. The mismatch is noticed only when the header
    // block is read and its signature doesn't unscramble to the expected text.
    ASSERT_TRUE(underTheDefault.OpenForReading(path));
    TestFileHeader misread;
    EXPECT_FALSE(underTheDefault.ReadHeaderBlock(misread));
    EXPECT_EQ(underTheDefault.GetError(), "The file is not a beta-test file: its signature is wrong at byte 0.");
}

TEST(TestFileTest, AStringThroughAWriterWithSixBytesLeftWritesLengthAndTwoCharacters)
{
    TempFolder temp;
    const auto path = temp.Path() / "limit.bin";
    TestFile file;
    ASSERT_TRUE(file.Create(path, TestFileHeader()));
    // Taken while the file is still open, so Create must already have put the header block on
    // disk. The offsets below are counted from here.
    const std::size_t before = ReadAll(path).size();
    file.BeginWriting(6);
    file.WriteString("abcdefghijklmnopqrst");
    // The position counts what was asked for, 4 length bytes + 20 characters = 24, although only 6
    // bytes are stored.
    EXPECT_EQ(file.GetPosition(), 24);
    file.Close();
    const std::vector<std::uint8_t> plain = Plain(ReadAll(path));
    ASSERT_EQ(plain.size(), before + 6);
    // The stored length is that of the whole string, 20, not of the two characters that fitted.
    EXPECT_EQ(PlainInt32(plain, before), 20);
    EXPECT_EQ(plain[before + 4], 'a');
    EXPECT_EQ(plain[before + 5], 'b');
}

TEST(TestFileTest, HeaderBlockIsExactlyTenThousandBytesEndingInACutPadding)
{
    TempFolder temp;
    const auto path = temp.Path() / "header.bin";
    TestFileHeader header;
    header.AddToValue(0, 7);
    // The values start at byte 12, four bytes each, so number 1999 lies at 12 + 7996 = 8008 and
    // ends at 8012, just where the padding begins.
    header.AddToValue(1999, -3);
    TestFile file;
    ASSERT_TRUE(file.Create(path, header));
    file.SaveHeaderBlock(header);  // saved again over the first: still one block
    file.Close();

    const std::vector<std::uint8_t> plain = Plain(ReadAll(path));
    ASSERT_EQ(plain.size(), 10000u);
    EXPECT_EQ(std::string(plain.begin(), plain.begin() + 8), "CoVnBETA");
    EXPECT_EQ(PlainInt32(plain, 12), 7);
    EXPECT_EQ(PlainInt32(plain, 12 + 4 * 1999), -3);
    // 181 "padding" strings follow the 8012 header bytes; the last keeps 8
    // of its 11 bytes.
    EXPECT_EQ(PlainInt32(plain, 8012), 7);
    EXPECT_EQ(std::string(plain.begin() + 8016, plain.begin() + 8023), "padding");
    // Each padding string takes 4 + 7 = 11 bytes, so the 181st starts at 8012 + 1980 = 9992. Eight
    // bytes remain up to 10000: its length, still a full 7, and "padd".
    EXPECT_EQ(PlainInt32(plain, 8012 + 180 * 11), 7);
    EXPECT_EQ(std::string(plain.begin() + 9996, plain.end()), "padd");
}

TEST(TestFileTest, EveryEntryKindReadsBackThroughTheFilesOwnReader)
{
    TempFolder temp;
    const auto path = temp.Path() / "entries.tvb";
    TestFileHeader header;
    header.AddToValue(1132, 5);
    {
        TestFile file;
        ASSERT_TRUE(file.Create(path, header));
        TestFileEntry_Comment comment("Bridge at the mill is not crossable");
        comment.SetTimeStamp(Stamp(0));
        ASSERT_TRUE(file.AppendEntry(comment));
        // The zero in the middle and the 255 show that the recording is carried by its length and
        // isn't ended by a byte value.
        TestFileEntry_Bug bug(9, "Unit froze", {1, 2, 3, 0, 255});
        ASSERT_TRUE(file.AppendEntry(bug));
        ASSERT_TRUE(file.AppendEntry(TestFileEntry_Event(TestFileEntry_Event::kScenarioCompleted, 2)));
        TestFileEntry_ScenarioSettings settings;
        settings.scenarioFile = "Sample.tvs";
        settings.sides[1].name = "Blue";
        settings.sidePlayed = 1;
        ASSERT_TRUE(file.AppendEntry(settings));
    }
    TestFile file;
    ASSERT_TRUE(file.OpenForReading(path));
    TestFileHeader readHeader;
    ASSERT_TRUE(file.ReadHeaderBlock(readHeader)) << file.GetError();
    EXPECT_EQ(readHeader.GetValue(1132), 5);

    auto first = file.ReadEntry();
    // The type is asserted before the static casts below rely on it. A null entry fails here as
    // well, and the reader's error is printed with it.
    ASSERT_NE(dynamic_cast<TestFileEntry_Comment*>(first.get()), nullptr) << file.GetError();
    EXPECT_EQ(static_cast<TestFileEntry_Comment&>(*first).GetComment(), "Bridge at the mill is not crossable");
    EXPECT_EQ(first->GetTimeStamp().bytes, Stamp(0).bytes);
    auto second = file.ReadEntry();
    ASSERT_NE(dynamic_cast<TestFileEntry_Bug*>(second.get()), nullptr) << file.GetError();
    EXPECT_EQ(static_cast<TestFileEntry_Bug&>(*second).GetNumber(), 9);
    EXPECT_EQ(static_cast<TestFileEntry_Bug&>(*second).GetInformation(), "Unit froze");
    EXPECT_EQ(static_cast<TestFileEntry_Bug&>(*second).GetRecording(), (std::vector<std::uint8_t>{1, 2, 3, 0, 255}));
    auto third = file.ReadEntry();
    ASSERT_NE(dynamic_cast<TestFileEntry_Event*>(third.get()), nullptr) << file.GetError();
    EXPECT_EQ(static_cast<TestFileEntry_Event&>(*third).GetData(), 2);
    auto fourth = file.ReadEntry();
    ASSERT_NE(dynamic_cast<TestFileEntry_ScenarioSettings*>(fourth.get()), nullptr) << file.GetError();
    EXPECT_EQ(static_cast<TestFileEntry_ScenarioSettings&>(*fourth).sides[1].name, "Blue");
    // ReadEntry gives null at the end of the file and also for a damaged entry, so the error text
    // has to be checked to tell the two apart.
    EXPECT_EQ(file.ReadEntry(), nullptr);
    EXPECT_EQ(file.GetError(), "");
}

// Bytes of a file with one comment entry, and the byte where each field
// begins (plain offsets are file offsets: the table keeps lengths).
struct CommentFile
{
    // Kept scrambled, as on disk; damage has to be written through the table too.
    std::vector<std::uint8_t> bytes;
    static constexpr std::size_t kTypeAt = 10000;
    // The entry's 4-byte kind and 9-byte stamp come first, so the comment's length lies at 10013
    // and its text at 10017.
    static constexpr std::size_t kLengthAt = kTypeAt + 4 + 9;
};

// The writer's scope closes before the bytes are read back. EXPECT is used because ASSERT can't be
// used in a function that returns a value.
CommentFile MakeCommentFile(const std::filesystem::path& path)
{
    {
        TestFile file;
        EXPECT_TRUE(file.Create(path, TestFileHeader()));
        EXPECT_TRUE(file.AppendEntry(TestFileEntry_Comment("hello")));
    }
    return {ReadAll(path)};
}

// Overwrites four bytes in place, lowest first, scrambled so that the reader sees the value after
// its own unscrambling. Shifting the unsigned form keeps negatives exact: -1 becomes four 0xff
// bytes before scrambling.
void PutPlainInt32(std::vector<std::uint8_t>& bytes, std::size_t at, std::int32_t value)
{
    const auto bits = static_cast<std::uint32_t>(value);
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = TestFile::Scramble(static_cast<std::uint8_t>(bits >> (8 * i)));
}

TEST(TestFileTest, DamagedFilesAreRefusedWithTheByteWhereTheyWentWrong)
{
    TempFolder temp;
    const CommentFile good = MakeCommentFile(temp.Path() / "good.tvb");
    struct Case
    {
        const char* name;
        std::function<void(std::vector<std::uint8_t>&)> damage;
        // Tells at which stage the refusal comes: true stops in ReadHeaderBlock, false lets the
        // header pass and fails in ReadEntry.
        bool headerFails;
        // A cut field is reported at the byte where the data ends, such as 10000 + 7 = 10007. A
        // bad length or kind is reported at the field's own first byte, 10013 or 10000.
        std::string error;
    } const cases[] = {
        {"short header", [](auto& b) { b.resize(5000); }, true, "The test file's header is cut short at byte 5000."},
        {"header only, padding cut", [](auto& b) { b.resize(9000); }, true,
         "The test file's header is cut short at byte 9000."},
        {"wrong signature", [](auto& b) { b[0] = TestFile::Scramble('X'); }, true,
         "The file is not a beta-test file: its signature is wrong at byte 0."},
        {"entry cut in its stamp", [](auto& b) { b.resize(CommentFile::kTypeAt + 7); }, false,
         "The test file's entry is cut short at byte 10007."},
        {"comment cut in its length", [](auto& b) { b.resize(CommentFile::kLengthAt + 2); }, false,
         "The test file's entry is cut short at byte 10015."},
        // The length promises more than the file holds: refused at the length.
        {"comment cut in its text", [](auto& b) { b.resize(b.size() - 2); }, false,
         "The test file's entry has a bad length at byte 10013."},
        {"negative length", [](auto& b) { PutPlainInt32(b, CommentFile::kLengthAt, -1); }, false,
         "The test file's entry has a bad length at byte 10013."},
        {"length above the cap", [](auto& b) { PutPlainInt32(b, CommentFile::kLengthAt, 100001); }, false,
         "The test file's entry has a bad length at byte 10013."},
        {"length beyond the file", [](auto& b) { PutPlainInt32(b, CommentFile::kLengthAt, 6); }, false,
         "The test file's entry has a bad length at byte 10013."},
        {"unknown kind", [](auto& b) { PutPlainInt32(b, CommentFile::kTypeAt, 77); }, false,
         "The test file holds an entry of unknown kind 77 at byte 10000."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case damages a fresh copy, so no damage carries over to the next row.
        std::vector<std::uint8_t> bytes = good.bytes;
        c.damage(bytes);
        TestFile file;
        ASSERT_TRUE(file.OpenBytes(bytes.data(), bytes.size()));
        TestFileHeader header;
        const bool headerRead = file.ReadHeaderBlock(header);
        EXPECT_EQ(headerRead, !c.headerFails);
        // After a refused header no entry is read, so the error compared below is the header's
        // own.
        if (headerRead) {
            EXPECT_EQ(file.ReadEntry(), nullptr);
        }
        EXPECT_EQ(file.GetError(), c.error);
    }
}

TEST(TestFileTest, ABugRecordingLongerThanTheFileIsRefusedBeforeAnythingIsReserved)
{
    TempFolder temp;
    const auto path = temp.Path() / "bug.tvb";
    {
        TestFile file;
        ASSERT_TRUE(file.Create(path, TestFileHeader()));
        ASSERT_TRUE(file.AppendEntry(TestFileEntry_Bug(1, "x", {7, 7})));
    }
    std::vector<std::uint8_t> bytes = ReadAll(path);
    // type 4 + stamp 9 + number 1 + string 4+1 = the recording's length.
    const std::size_t lengthAt = 10000 + 4 + 9 + 1 + 5;
    // The recording now claims 2147483647 bytes where two follow. The error must name the length
    // field itself, byte 10019.
    PutPlainInt32(bytes, lengthAt, 0x7fffffff);
    TestFile file;
    ASSERT_TRUE(file.OpenBytes(bytes.data(), bytes.size()));
    TestFileHeader header;
    ASSERT_TRUE(file.ReadHeaderBlock(header));
    EXPECT_EQ(file.ReadEntry(), nullptr);
    EXPECT_EQ(file.GetError(), "The test file's entry has a bad length at byte " + std::to_string(lengthAt) + ".");
}

TEST(TestFileTest, EventEntriesPrintTheirLine)
{
    // Only code 1 uses the data to pick its words: 0, 2 and 4 name results, while 9 names none and
    // leaves the line with an empty ending. Code 12 has no line of its own and falls back to
    // printing both numbers.
    struct Case
    {
        std::uint8_t code;
        std::int32_t data;
        const char* line;
    } const cases[] = {
        {0, 0, "No event(?)\n"},
        {1, 2, "Scenario completed with a Draw\n"},
        {1, 0, "Scenario completed with a Decisive Victory\n"},
        {1, 4, "Scenario completed with a Decisive Defeat\n"},
        {1, 9, "Scenario completed with a \n"},
        {2, 0, "Scenario stopped.\n"},
        {3, 0, "Fieldsmith started.\n"},
        {4, 0, "Fieldsmith stopped.\n"},
        {12, -5, "Event code: 12    Data1: -5\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        TestFileEntry_Event event(c.code, c.data);
        event.SetTimeStamp(Stamp(0));
        EXPECT_EQ(PrintEntry(event, "."), std::string("Tue Mar 04, 2025  09:05:07: ") + c.line);
    }
}

TEST(TestFileTest, AGameDayAddsTheGameTimeToTheStamp)
{
    TestFileEntry_Comment comment("ok");
    // The game time goes between the clock time and the colon, with its minute padded to two
    // digits.
    comment.SetTimeStamp(Stamp(2));
    EXPECT_EQ(PrintEntry(comment, "."), "Tue Mar 04, 2025  09:05:07 - Day 2, 14:03: User comment:\n\nok\n");
}

TEST(TestFileTest, ScenarioSettingsPrintBothSides)
{
    TestFileEntry_ScenarioSettings settings;
    settings.SetTimeStamp(Stamp(0));
    settings.scenarioFile = "a.tvs";
    settings.scenarioName = "Ridge";
    settings.weatherSetting = "Historical Weather";
    settings.gameKind = 2;
    settings.sides[0] = {"Red", "Standard", "Normal Supply"};
    settings.sides[1] = {"Blue", "Historical", "Less Supply"};
    // An index into sides, so 1 prints the name of the second side, "Blue".
    settings.sidePlayed = 1;
    EXPECT_EQ(PrintEntry(settings, "."), "Tue Mar 04, 2025  09:05:07: Scenario Settings:\n"
                                         "   Type of game: multiplayer\n"
                                         "   Scenario File: a.tvs\n"
                                         "   Scenario Name: Ridge\n"
                                         "   Weather Setting: Historical Weather\n"
                                         "   Played as: Blue\n"
                                         "   Red options:\n"
                                         "      Reinforcements: Standard\n"
                                         "      Supply: Normal Supply\n"
                                         "   Blue options:\n"
                                         "      Reinforcements: Historical\n"
                                         "      Supply: Less Supply\n");
}

TEST(TestFileTest, ABugRecordingIsExportedUnderTheFirstFreeNumber)
{
    TempFolder temp;
    // Each temporary stream is closed at the end of its statement, so all three files are on disk
    // before the export looks for a free number.
    for (const char* taken : {"beta test recording #001.tvr", "beta test recording #002.tvr",
                              "beta test recording #003.tvr"})
        std::ofstream(temp.Path() / taken) << "keep";
    TestFileEntry_Bug bug(3, "Crash on load", {10, 20, 30});
    bug.SetTimeStamp(Stamp(0));
    // Printing a bug also writes its recording into the folder given. The file's number comes from
    // the folder's contents, not from the bug: bug 3 goes to #004.
    EXPECT_EQ(PrintEntry(bug, temp.Path()), "Tue Mar 04, 2025  09:05:07: \nBug: 3.\nInfo: Crash on load\n\n"
                                            "Recording saved as \"beta test recording #004.tvr\".\n");
    // The exported file holds the recording's plain bytes, without scrambling.
    EXPECT_EQ(ReadAll(temp.Path() / "beta test recording #004.tvr"), (std::vector<std::uint8_t>{10, 20, 30}));
    // The earlier files are left alone.
    std::ifstream kept(temp.Path() / "beta test recording #001.tvr");
    std::string word;
    kept >> word;
    EXPECT_EQ(word, "keep");
}

TEST(TestFileTest, ABugRecordingNeverWritesThroughALinkAtAFreeName)
{
    TempFolder temp;
    const auto target = temp.Path() / "elsewhere";
    std::ofstream(target) << "precious";
    // The link takes the first name the export would try. Opening it for writing would follow it
    // and overwrite the target, so the name must count as taken and the export moves on to #002.
    std::filesystem::create_symlink(target, temp.Path() / "beta test recording #001.tvr");
    TestFileEntry_Bug bug(1, "", {1});
    EXPECT_EQ(bug.ExportRecording(temp.Path()), "beta test recording #002.tvr");
    std::ifstream in(target);
    std::string word;
    in >> word;
    EXPECT_EQ(word, "precious");
}

TEST(TestFileTest, BugsWithoutRecordingOrFolderSaySo)
{
    TestFileEntry_Bug none(1, "i", {});
    none.SetTimeStamp(Stamp(0));
    EXPECT_EQ(PrintEntry(none, "."), "Tue Mar 04, 2025  09:05:07: \nBug: 1.\nInfo: i\n\nNo recording available.\n\n");
    // This bug does have a recording, so the export is tried and fails on the missing folder. The
    // rest of the entry is still printed, followed by a message different from the one for an
    // empty recording.
    TestFileEntry_Bug nowhere(1, "i", {1});
    nowhere.SetTimeStamp(Stamp(0));
    EXPECT_EQ(PrintEntry(nowhere, "/nonexistent-folder-for-tests"),
              "Tue Mar 04, 2025  09:05:07: \nBug: 1.\nInfo: i\n\nUnable to write recording to a file.\n");
}
} // namespace
