/*
 * Checks how stored names and file type numbers become paths on disk. The fixture supplies
 * separate game, data and outside folders, so each test can lay out files and then compare the
 * returned path, or the empty result that stands for a refusal. Content is looked up under the
 * game folder in whatever case it is spelled, while writable folders belong to the data folder.
 */
#include "foundation/FPContentFolders.h"

#include <cstdlib>

#include "ContentFolderFixture.h"

namespace {

namespace fs = std::filesystem;

using FPContentFoldersTest = ContentFolderFixture;

TEST_F(FPContentFoldersTest, StoredNamesResolveInsideTheFolderOnly) {
  const fs::path maps = Root() / "Maps";
  WriteFile(maps / "Normandy" / "Caen.tvp");
  WriteFile(Outside() / "secret.txt");
  struct Case {
    const char* stored;
    const char* expected;  // relative to Maps; null when refused
  };
  // Both slashes separate parts, and the result takes the spelling found on disk. New.tvp resolves
  // although no such file exists, so a result does not prove existence. Normandy\..\..\secret.txt
  // enters one folder and climbs two, ending above Maps. Names that come down to the folder itself
  // are refused too.
  const Case cases[] = {
      {"Normandy\\Caen.tvp", "Normandy/Caen.tvp"},
      {"NORMANDY\\caen.TVP", "Normandy/Caen.tvp"},
      {"normandy/caen.tvp", "Normandy/Caen.tvp"},
      {".\\Normandy\\\\Caen.tvp", "Normandy/Caen.tvp"},
      {"New.tvp", "New.tvp"},
      {"..\\secret.txt", nullptr},
      {"Normandy\\..\\..\\secret.txt", nullptr},
      {"../secret.txt", nullptr},
      {"\\secret.txt", nullptr},
      {"/etc/passwd", nullptr},
      {"C:\\Windows\\win.ini", nullptr},
      {"c:secret.txt", nullptr},
      {"\\\\server\\share\\x", nullptr},
      {"", nullptr},
      {".", nullptr},
      {"\\", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    auto resolved = FPContentFolders::ResolveInFolder(maps, c.stored);
    if (c.expected == nullptr) {
      EXPECT_FALSE(resolved);
    } else {
      ASSERT_TRUE(resolved);
      EXPECT_EQ(*resolved, maps / c.expected);
    }
  }
}

TEST_F(FPContentFoldersTest, ALinkInsideTheFolderCannotLeadOut) {
  const fs::path maps = Root() / "Maps";
  WriteFile(Outside() / "secret" / "key.txt");
  WriteFile(maps / "real" / "Caen.tvp");
  fs::create_directory_symlink(Outside() / "secret", maps / "escape");
  fs::create_directory_symlink(maps / "real", maps / "alias");
  EXPECT_FALSE(FPContentFolders::ResolveInFolder(maps, "escape\\key.txt"));
  // Naming the link itself, in another case, is refused just like a path through it.
  EXPECT_FALSE(FPContentFolders::ResolveInFolder(maps, "Escape"));
  // A link is not refused for being a link: alias leads to a folder that is still inside Maps.
  EXPECT_TRUE(FPContentFolders::ResolveInFolder(maps, "alias\\Caen.tvp"));
}

TEST_F(FPContentFoldersTest, CaseMatchPrefersTheExactNameThenNameOrder) {
  // These are three separate files only on a file system that distinguishes case.
  WriteFile(Root() / "Estabs" / "german.tve");
  WriteFile(Root() / "Estabs" / "German.tve");
  WriteFile(Root() / "Estabs" / "GERMAN.tve");
  EXPECT_EQ(FPContentFolders::FindEntryIgnoringCase(Root() / "Estabs", "german.tve"),
            Root() / "Estabs" / "german.tve");
  // No file has exactly this spelling, so the first in name order wins: capitals sort before small
  // letters, which puts GERMAN.tve ahead of German.tve and german.tve.
  EXPECT_EQ(FPContentFolders::FindEntryIgnoringCase(Root() / "Estabs", "gERMAN.tve"),
            Root() / "Estabs" / "GERMAN.tve");
  EXPECT_FALSE(FPContentFolders::FindEntryIgnoringCase(Root() / "Missing", "x"));
}

TEST_F(FPContentFoldersTest, WritableFoldersLiveInTheDataFolderAndAreCreated) {
  EXPECT_EQ(FPContentFolders::GetFolder("Saved Games"), Data() / "Saved Games");
  EXPECT_TRUE(fs::is_directory(Data() / "Saved Games"));
  EXPECT_EQ(FPContentFolders::GetFileTypeDirectory(6), Data() / "Recordings");
  EXPECT_TRUE(fs::is_directory(Data() / "Recordings"));
  EXPECT_EQ(FPContentFolders::GetFileTypeDirectory(3), Data() / "Saved Games");
  // Content is found in whatever case the installation spells it.
  fs::create_directories(Root() / "MAPS");
  EXPECT_EQ(FPContentFolders::GetFileTypeDirectory(0), Root() / "MAPS");
  // A missing content folder still gets its path, but unlike the writable folders it is not
  // created.
  EXPECT_EQ(FPContentFolders::GetFileTypeDirectory(1), Root() / "Estabs");
  EXPECT_FALSE(fs::exists(Root() / "Estabs"));
  EXPECT_FALSE(FPContentFolders::GetFileTypeDirectory(7));
  EXPECT_FALSE(FPContentFolders::GetFileTypeDirectory(8));
}

TEST_F(FPContentFoldersTest, DataFolderFollowsXdgDataHome) {
  const char* savedData = std::getenv("XDG_DATA_HOME");
  const char* savedHome = std::getenv("HOME");
  // Copied because the setenv calls below may invalidate what getenv returned; afterwards the
  // pointers serve only as null tests.
  std::string keepData = savedData != nullptr ? savedData : "";
  std::string keepHome = savedHome != nullptr ? savedHome : "";

  setenv("XDG_DATA_HOME", "/xdg/data", 1);
  setenv("HOME", "/home/player", 1);
  EXPECT_EQ(FPContentFolders::DefaultUserDataRoot(), fs::path("/xdg/data/Veltrane Studio/Tarvex2"));
  // A relative XDG_DATA_HOME is ignored, as if it were unset.
  setenv("XDG_DATA_HOME", "relative/data", 1);
  EXPECT_EQ(FPContentFolders::DefaultUserDataRoot(),
            fs::path("/home/player/.local/share/Veltrane Studio/Tarvex2"));
  unsetenv("XDG_DATA_HOME");
  EXPECT_EQ(FPContentFolders::DefaultUserDataRoot(),
            fs::path("/home/player/.local/share/Veltrane Studio/Tarvex2"));

  // XDG_DATA_HOME is already unset here, so only HOME needs the else branch.
  if (savedData != nullptr) setenv("XDG_DATA_HOME", keepData.c_str(), 1);
  if (savedHome != nullptr) setenv("HOME", keepHome.c_str(), 1);
  else unsetenv("HOME");
}

}  // namespace
