/*
 * Exercises an INI-backed settings store against real files in a temporary folder, and its Parse
 * and Format functions on plain text without a file. The round-trip tests write through one store
 * object and read through a second one built on the same path, so a value can only arrive by way
 * of the disk. The failure tests put something at the path that cannot be read or replaced, then
 * check that the store reports an error, keeps the new value in memory and leaves the path as it
 * was. Counting the folder's entries afterwards shows whether a temporary file was left behind.
 */
#include "platform/FPIniSettingsStore.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <iterator>

#include "platform/TempFolder.h"

namespace {

using Sections = FPMemorySettingsStore::Sections;

// Binary mode keeps the bytes as given. The stream closes on return, so the text is on disk before
// a store opens the file.
void WriteText(const std::filesystem::path& file, std::string_view text) {
  std::ofstream out(file, std::ios::binary);
  out << text;
}

TEST(FPIniSettingsStore, MissingFileGivesNoValues) {
  TempFolder folder;
  // The parent folder is missing as well, so the store has to cope with more than an absent file.
  FPIniSettingsStore store(folder.Path() / "absent" / "Tarvex2.ini");
  EXPECT_FALSE(store.GetInt("UI Options", "Orders Dialog Status"));
  EXPECT_FALSE(store.GetBinary("UI Options", "Orders Dialog Pos"));
}

TEST(FPIniSettingsStore, ValuesSurviveAReopen) {
  TempFolder folder;
  // The config folder does not exist yet; saving has to create it for the reopened store to find
  // anything.
  auto file = folder.Path() / "config" / "Tarvex2.ini";
  {
    FPIniSettingsStore store(file);
    store.PutInt("UI Options", "Orders Dialog Status", -7);
    // Quotes, a backslash, a newline and a trailing space would be lost or misread in a line-based
    // format unless they are escaped.
    store.PutString("TCP/IP", "RemoteAddress", "host \"a\"\\b\nc ");
    store.PutBinary("UI Options", "Orders Dialog Pos", {0x01, 0xab, 0x00, 0xff});
  }
  FPIniSettingsStore reopened(file);
  EXPECT_EQ(reopened.GetInt("UI Options", "Orders Dialog Status"), -7);
  EXPECT_EQ(reopened.GetString("TCP/IP", "RemoteAddress"), "host \"a\"\\b\nc ");
  EXPECT_EQ(reopened.GetBinary("UI Options", "Orders Dialog Pos"),
            (std::vector<uint8_t>{0x01, 0xab, 0x00, 0xff}));
  // A value of another kind is absent for the reader that wants an integer.
  EXPECT_FALSE(reopened.GetInt("UI Options", "Orders Dialog Pos"));
}

TEST(FPIniSettingsStore, MalformedLinesAreSkipped) {
  // Two keys survive. orphan comes before any section, and the bracket missing after the first UI
  // Options leaves lost without one too. 99999999999 is above the int32 maximum of 2147483647, abc
  // has an odd number of hex digits, and \q is not an accepted escape. Good ends in a carriage
  // return and line feed, which must not become part of its value.
  const Sections parsed = FPIniSettingsStore::Parse(
      "orphan=1\n"
      "[UI Options\n"
      "lost=2\n"
      "[UI Options]\r\n"
      "Good=12\r\n"
      "NoEquals\n"
      "=5\n"
      "TooBig=99999999999\n"
      "Trailing=12x\n"
      "OddHex=hex:abc\n"
      "BadHex=hex:zz\n"
      "Unclosed=\"text\n"
      "BadEscape=\"a\\qb\"\n"
      "; comment=3\n"
      "Bytes=hex:0102\n");
  ASSERT_EQ(parsed.size(), 1u);
  const auto& section = parsed.at("UI Options");
  EXPECT_EQ(section.size(), 2u);
  EXPECT_EQ(std::get<int32_t>(section.at("Good")), 12);
  EXPECT_EQ(std::get<std::vector<uint8_t>>(section.at("Bytes")), (std::vector<uint8_t>{1, 2}));
}

TEST(FPIniSettingsStore, GarbageFileGivesDefaultsAndIsReplacedOnWrite) {
  TempFolder folder;
  auto file = folder.Path() / "Tarvex2.ini";
  std::string garbage(4096, '\0');
  // A repeatable pattern of 11, 48, 85 and so on, modulo 256. Because 37 is odd, each run of 256
  // bytes holds every byte value once, zero bytes, line ends and brackets included.
  for (size_t i = 0; i < garbage.size(); ++i) garbage[i] = static_cast<char>(i * 37 + 11);
  WriteText(file, garbage);
  FPIniSettingsStore store(file);
  EXPECT_FALSE(store.GetInt("UI Options", "Orders Dialog Status"));
  // Garbage that can be read counts as a file without settings, so a save may replace it. A file
  // that cannot be read at all is treated differently further down.
  store.PutInt("UI Options", "Orders Dialog Status", 1);
  EXPECT_EQ(FPIniSettingsStore(file).GetInt("UI Options", "Orders Dialog Status"), 1);
  EXPECT_FALSE(std::filesystem::exists(folder.Path() / "Tarvex2.ini.new"));
}

TEST(FPIniSettingsStore, NamesThatCannotBeReadBackAreNotWritten) {
  Sections sections;
  // Written out as a=b=1, this line would no longer tell where the key ends.
  sections["Good"]["a=b"] = int32_t{1};
  sections["Good"]["line\nbreak"] = int32_t{2};
  sections["Good"]["[looks like a section"] = int32_t{3};
  sections["Good"]["kept"] = int32_t{4};
  // Here the section name is at fault, so its otherwise plain key x is dropped with it.
  sections["bad]name"]["x"] = int32_t{5};
  const Sections back = FPIniSettingsStore::Parse(FPIniSettingsStore::Format(sections));
  ASSERT_EQ(back.size(), 1u);
  ASSERT_EQ(back.at("Good").size(), 1u);
  EXPECT_EQ(std::get<int32_t>(back.at("Good").at("kept")), 4);
}

// Counts direct entries of any kind, folders and FIFOs included, without descending. The empty
// braces make the end iterator.
size_t FilesIn(const std::filesystem::path& folder) {
  return static_cast<size_t>(std::distance(std::filesystem::directory_iterator(folder), {}));
}

std::string ReadText(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A settings file that is there but cannot be read keeps every setting it
// holds: the store neither reads nor overwrites it, and says why.
TEST(FPIniSettingsStore, AFileThatCannotBeReadIsNeverOverwrittenAndSavesReportFailure) {
  struct Case {
    const char* name;
    void (*make)(const std::filesystem::path&);
  };
  const Case cases[] = {
      {"larger than a settings file",
       [](const std::filesystem::path& file) {
         // The filler alone is 1048577 bytes, one more than 1 << 20. Kept=1 is well formed and
         // comes first, so its absence later shows that the file was refused as a whole.
         WriteText(file, "[UI Options]\nKept=1\n" + std::string((1 << 20) + 1, ';'));
       }},
      {"a folder", [](const std::filesystem::path& file) { std::filesystem::create_directory(file); }},
      {"a FIFO", [](const std::filesystem::path& file) { ASSERT_EQ(mkfifo(file.c_str(), 0600), 0); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder folder;
    const auto file = folder.Path() / "Tarvex2.ini";
    c.make(file);
    const auto before = std::filesystem::status(file).type();
    // Only the regular file is read here, because opening the FIFO would block until some writer
    // opened its other end.
    const std::string text = std::filesystem::is_regular_file(file) ? ReadText(file) : "";
    FPIniSettingsStore store(file);
    EXPECT_TRUE(store.GetReadError());
    EXPECT_FALSE(store.GetInt("UI Options", "Kept"));
    store.PutInt("UI Options", "Orders Dialog Status", 1);
    EXPECT_TRUE(store.GetSaveError());
    // A failed save does not take back the change in memory.
    EXPECT_EQ(store.GetInt("UI Options", "Orders Dialog Status"), 1);
    EXPECT_EQ(std::filesystem::status(file).type(), before);
    if (!text.empty()) {
      EXPECT_EQ(ReadText(file), text);
    }
    EXPECT_EQ(FilesIn(folder.Path()), 1u);
  }
}

TEST(FPIniSettingsStore, ASaveThatCannotReplaceTheFileIsReported) {
  TempFolder folder;
  const auto file = folder.Path() / "Tarvex2.ini";
  FPIniSettingsStore store(file);
  EXPECT_FALSE(store.GetReadError());
  store.PutInt("S", "K", 1);
  // This save works, so the failure below comes from what is put at the path and not from the
  // folder around it.
  EXPECT_FALSE(store.GetSaveError());
  // A folder appears at the path after the file was read.
  std::filesystem::remove(file);
  std::filesystem::create_directory(file);
  store.PutInt("S", "K", 2);
  EXPECT_TRUE(store.GetSaveError());
  EXPECT_TRUE(std::filesystem::is_directory(file));
  EXPECT_EQ(FilesIn(folder.Path()), 1u);
}

TEST(FPIniSettingsStore, TheTemporaryFileNeverOverwritesOrFollowsWhatIsThere) {
  TempFolder folder;
  const auto file = folder.Path() / "Tarvex2.ini";
  WriteText(folder.Path() / "outside.txt", "mine");
  WriteText(folder.Path() / "Tarvex2.ini.new", "mine too");
  // Writing through this link would change outside.txt, which the test compares afterwards.
  ASSERT_EQ(symlink((folder.Path() / "outside.txt").c_str(), (folder.Path() / "Tarvex2.ini.tmp").c_str()), 0);
  FPIniSettingsStore store(file);
  store.PutInt("S", "K", 7);
  EXPECT_FALSE(store.GetSaveError());
  EXPECT_EQ(ReadText(folder.Path() / "outside.txt"), "mine");
  EXPECT_EQ(ReadText(folder.Path() / "Tarvex2.ini.new"), "mine too");
  EXPECT_EQ(FPIniSettingsStore(file).GetInt("S", "K"), 7);
  // outside.txt, the .new file, the .tmp link and the saved settings make four; a fifth entry
  // would be a leftover temporary file.
  EXPECT_EQ(FilesIn(folder.Path()), 4u);
}

// What is read is exactly what a save writes back: a key the writer would
// drop is not taken in the first place.
TEST(FPIniSettingsStore, KeysThatCannotBeWrittenBackAreNotRead) {
  // The carriage return sits inside the key and not at the end of the line, so it cannot pass as
  // part of a line break.
  const Sections parsed = FPIniSettingsStore::Parse("[S]\na\rb=1\nkept=2\n");
  ASSERT_EQ(parsed.size(), 1u);
  EXPECT_EQ(parsed.at("S").size(), 1u);
  EXPECT_EQ(FPIniSettingsStore::Parse(FPIniSettingsStore::Format(parsed)), parsed);
}

TEST(FPSettingsStore, InstallNullPutsBackAnEmptyMemoryStore) {
  FPSettingsStore::Install(std::make_unique<FPMemorySettingsStore>());
  FPSettingsStore::Get().PutInt("S", "K", 3);
  EXPECT_EQ(FPSettingsStore::Get().GetInt("S", "K"), 3);
  // The installed store is shared by the whole process, so this also keeps the value 3 from
  // reaching later tests.
  FPSettingsStore::Install(nullptr);
  EXPECT_FALSE(FPSettingsStore::Get().GetInt("S", "K"));
}

}  // namespace
