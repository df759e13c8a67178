/*
 * The tests change the current folder through scoped objects and check it against the folders the
 * fixture makes. The current folder belongs to the thread and starts at the content root, while
 * the process's own working directory stays put. The path helpers tested at the end work on text
 * alone and edit the string they are given.
 */
#include "foundation/CurrentDirectoryChanger.h"

#include <thread>

#include "ContentFolderFixture.h"
#include "foundation/FPFilePath.h"

namespace {

namespace fs = std::filesystem;

using CurrentDirectoryChangerTest = ContentFolderFixture;

TEST_F(CurrentDirectoryChangerTest, ScopedAndNestedWithoutMovingTheProcess) {
  const fs::path process = fs::current_path();
  fs::create_directories(Root() / "Sounds" / "InGame");
  EXPECT_EQ(GetCurrentDirectory(), Root());
  {
    // Backslashes and letter case differ from the folder on disk, yet the result has the spelling
    // on disk.
    CurrentDirectoryChanger sounds("sounds\\INGAME");
    EXPECT_TRUE(sounds.Succeeded());
    EXPECT_EQ(GetCurrentDirectory(), Root() / "Sounds" / "InGame");
    {
      CurrentDirectoryChanger missing("NoSuchFolder");
      EXPECT_FALSE(missing.Succeeded());
      EXPECT_EQ(GetCurrentDirectory(), Root() / "Sounds" / "InGame");
      // The failed change above left the folder at InGame, so going up one leads to Sounds.
      CurrentDirectoryChanger up("..");
      EXPECT_EQ(GetCurrentDirectory(), Root() / "Sounds");
    }
    // Both inner objects are gone, and each put back the folder it had found.
    EXPECT_EQ(GetCurrentDirectory(), Root() / "Sounds" / "InGame");
    EXPECT_EQ(fs::current_path(), process);
  }
  EXPECT_EQ(GetCurrentDirectory(), Root());
}

TEST_F(CurrentDirectoryChangerTest, EachThreadHasItsOwnCurrentFolder) {
  fs::create_directories(Root() / "Maps");
  CurrentDirectoryChanger maps("Maps");
  fs::path seenByOther;
  // The other thread runs while this one is in Maps, yet it sees the content root. Joining it
  // makes the result ready to read.
  std::thread other([&] { seenByOther = GetCurrentDirectory(); });
  other.join();
  EXPECT_EQ(seenByOther, Root());
  EXPECT_EQ(GetCurrentDirectory(), Root() / "Maps");
}

TEST_F(CurrentDirectoryChangerTest, MakeRelativeIgnoresCase) {
  const std::string root = Root().string();
  std::string upper = root;
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  struct Case {
    std::string path;
    bool relative;
    std::string expected;
  };
  // The folder must match as a whole name followed by a separator: root + "x" merely begins with
  // the same letters, and the root alone has nothing after it. Paths that do not match stay
  // unchanged.
  const Case cases[] = {
      {root + "/Maps/Caen.tvp", true, "Maps/Caen.tvp"},
      {upper + "/Maps/Caen.tvp", true, "Maps/Caen.tvp"},
      {root + "x/Caen.tvp", false, root + "x/Caen.tvp"},
      {root, false, root},
      {"/elsewhere/Caen.tvp", false, "/elsewhere/Caen.tvp"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    std::string path = c.path;
    EXPECT_EQ(MakeRelativeToCurrentDirectory(path), c.relative);
    EXPECT_EQ(path, c.expected);
  }
}

TEST(PathText, RemoveFileSpecAndStripPath) {
  struct Case {
    const char* path;
    const char* folder;
    const char* last;
  };
  // A slash at the end stays with the last part, so "/games/maps/" splits into "/games/maps" and
  // "maps/", and a file directly under "/" keeps that slash as its folder.
  const Case cases[] = {
      {"/games/Saved Games/turn1.tvg", "/games/Saved Games", "turn1.tvg"},
      {"Saved Games\\turn1.tvg", "Saved Games", "turn1.tvg"},
      {"/turn1.tvg", "/", "turn1.tvg"},
      {"turn1.tvg", "", "turn1.tvg"},
      {"/games/maps/", "/games/maps", "maps/"},
      {"", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    // Each helper edits its string in place, so each gets its own copy.
    std::string folder = c.path;
    std::string last = c.path;
    EXPECT_TRUE(RemoveFileSpec(folder));
    EXPECT_TRUE(StripPath(last));
    EXPECT_EQ(folder, c.folder);
    EXPECT_EQ(last, c.last);
  }
}

}  // namespace
