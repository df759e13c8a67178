#include "platform/FPIniSettingsStore.h"

#include <gtest/gtest.h>

#include <fstream>

#include "platform/TempFolder.h"

namespace {

using Sections = FPMemorySettingsStore::Sections;

void WriteText(const std::filesystem::path& file, std::string_view text) {
  std::ofstream out(file, std::ios::binary);
  out << text;
}

TEST(FPIniSettingsStore, MissingFileGivesNoValues) {
  TempFolder folder;
  FPIniSettingsStore store(folder.Path() / "absent" / "Tarvex2.ini");
  EXPECT_FALSE(store.GetInt("UI Options", "Orders Dialog Status"));
  EXPECT_FALSE(store.GetBinary("UI Options", "Orders Dialog Pos"));
}

TEST(FPIniSettingsStore, ValuesSurviveAReopen) {
  TempFolder folder;
  auto file = folder.Path() / "config" / "Tarvex2.ini";
  {
    FPIniSettingsStore store(file);
    store.PutInt("UI Options", "Orders Dialog Status", -7);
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
  for (size_t i = 0; i < garbage.size(); ++i) garbage[i] = static_cast<char>(i * 37 + 11);
  WriteText(file, garbage);
  FPIniSettingsStore store(file);
  EXPECT_FALSE(store.GetInt("UI Options", "Orders Dialog Status"));
  store.PutInt("UI Options", "Orders Dialog Status", 1);
  EXPECT_EQ(FPIniSettingsStore(file).GetInt("UI Options", "Orders Dialog Status"), 1);
  EXPECT_FALSE(std::filesystem::exists(folder.Path() / "Tarvex2.ini.new"));
}

TEST(FPIniSettingsStore, NamesThatCannotBeReadBackAreNotWritten) {
  Sections sections;
  sections["Good"]["a=b"] = int32_t{1};
  sections["Good"]["line\nbreak"] = int32_t{2};
  sections["Good"]["[looks like a section"] = int32_t{3};
  sections["Good"]["kept"] = int32_t{4};
  sections["bad]name"]["x"] = int32_t{5};
  const Sections back = FPIniSettingsStore::Parse(FPIniSettingsStore::Format(sections));
  ASSERT_EQ(back.size(), 1u);
  ASSERT_EQ(back.at("Good").size(), 1u);
  EXPECT_EQ(std::get<int32_t>(back.at("Good").at("kept")), 4);
}

TEST(FPSettingsStore, InstallNullPutsBackAnEmptyMemoryStore) {
  FPSettingsStore::Install(std::make_unique<FPMemorySettingsStore>());
  FPSettingsStore::Get().PutInt("S", "K", 3);
  EXPECT_EQ(FPSettingsStore::Get().GetInt("S", "K"), 3);
  FPSettingsStore::Install(nullptr);
  EXPECT_FALSE(FPSettingsStore::Get().GetInt("S", "K"));
}

}  // namespace
