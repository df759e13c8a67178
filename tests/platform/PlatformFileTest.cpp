/*
 * Checks the file operations that a careful save relies on, with real files, links, folders and
 * FIFOs in a temporary folder. Opening accepts regular files only, exclusive creation refuses a
 * name already taken, even by a link, and a temporary file can be written and then put in the
 * target's place. Failures come back as a file that is not open together with an error code, so
 * the tests look at both. The last test shows that an open file is matched with a path by identity
 * and not by name.
 */
#include "platform/PlatformFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <set>

#include "platform/PlatformFileReadBuffer.h"
#include "platform/TempFolder.h"

namespace {

void FileWriteText(const std::filesystem::path& file, std::string_view text) {
  std::ofstream out(file, std::ios::binary);
  out << text;
}

TEST(PlatformFile, OpensOnlyRegularFilesAndNeverBlocksOnAFifo) {
  TempFolder folder;
  const std::string fifo = (folder.Path() / "pipe").string();
  // Nobody opens the other end, so an ordinary blocking open would hang the test instead of
  // failing it.
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  FileWriteText(folder.Path() / "file", "text");
  std::filesystem::create_directory(folder.Path() / "folder");
  struct Case {
    const char* name;
    std::errc expected;
  };
  const Case cases[] = {
      {"pipe", std::errc::not_supported},
      {"folder", std::errc::not_supported},
      {"missing", std::errc::no_such_file_or_directory},
  };
  // The system itself lets a folder be opened for reading but not for writing, yet callers must
  // see the same error code in both passes.
  for (const bool writable : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (writable ? " for writing" : " for reading"));
      std::error_code error;
      PlatformFile file = PlatformFile::OpenRegular((folder.Path() / c.name).string(), writable, error);
      EXPECT_FALSE(file.IsOpen());
      EXPECT_EQ(error, c.expected);
    }
    std::error_code error;
    PlatformFile file = PlatformFile::OpenRegular((folder.Path() / "file").string(), writable, error);
    ASSERT_TRUE(file.IsOpen());
    EXPECT_FALSE(error);
    // Still 4 bytes in the writable pass too, so opening for writing does not empty the file.
    EXPECT_EQ(file.GetSize(), 4);
  }
}

TEST(PlatformFile, ExclusiveCreationNeitherOverwritesNorFollowsALink) {
  TempFolder folder;
  FileWriteText(folder.Path() / "target", "mine");
  const std::string link = (folder.Path() / "link").string();
  ASSERT_EQ(symlink((folder.Path() / "target").c_str(), link.c_str()), 0);
  // An open that followed this link would create nowhere and succeed, which the check after the
  // loop rules out.
  ASSERT_EQ(symlink((folder.Path() / "nowhere").c_str(), (folder.Path() / "dangling").c_str()), 0);
  for (const char* name : {"target", "link", "dangling"}) {
    SCOPED_TRACE(name);
    std::error_code error;
    EXPECT_FALSE(PlatformFile::CreateExclusive((folder.Path() / name).string(), error).IsOpen());
    EXPECT_EQ(error, std::errc::file_exists);
  }
  EXPECT_FALSE(std::filesystem::exists(folder.Path() / "nowhere"));
  std::ifstream in(folder.Path() / "target");
  std::string text;
  in >> text;
  EXPECT_EQ(text, "mine");
}

TEST(PlatformFile, TemporaryFilesGetFreshNamesBesideTheTargetAndReplaceIt) {
  TempFolder folder;
  const std::string target = (folder.Path() / "settings.ini").string();
  FileWriteText(target, "old");
  std::set<std::string> names;
  for (int i = 0; i < 20; ++i) {
    std::string temporary;
    std::error_code error;
    PlatformFile file = PlatformFile::CreateTemporaryBeside(target, temporary, error);
    ASSERT_TRUE(file.IsOpen());
    // A temporary file in the target's folder is on the same file system, as a rename over the
    // target requires.
    EXPECT_EQ(PlatformFile::FolderOf(temporary), folder.Path().string());
    names.insert(temporary);
  }
  // The set drops duplicates, so 20 entries mean that no name came up twice.
  EXPECT_EQ(names.size(), 20u);
  std::string temporary;
  std::error_code error;
  PlatformFile file = PlatformFile::CreateTemporaryBeside(target, temporary, error);
  ASSERT_TRUE(file.WriteAll("new", 3, error));
  // Afterwards the temporary name is gone, and the object that is still open is the file found at
  // the target.
  ASSERT_TRUE(PlatformFile::Replace(file, temporary, target, error));
  EXPECT_FALSE(std::filesystem::exists(temporary));
  EXPECT_TRUE(file.IsFileAt(target));
  PlatformFile reopened = PlatformFile::OpenRegular(target, false, error);
  PlatformFileReadBuffer buffer(reopened);
  std::istream in(&buffer);
  std::string text;
  in >> text;
  EXPECT_EQ(text, "new");
  // A stream shows a read error much like the end of the file, so the buffer is asked separately.
  EXPECT_FALSE(buffer.HasFailed());
}

TEST(PlatformFile, KnowsWhenItsPathNamesAnotherFile) {
  TempFolder folder;
  const std::string path = (folder.Path() / "file").string();
  FileWriteText(path, "a");
  std::error_code error;
  PlatformFile file = PlatformFile::OpenRegular(path, false, error);
  ASSERT_TRUE(file.IsOpen());
  EXPECT_TRUE(file.IsFileAt(path));
  std::filesystem::rename(path, folder.Path() / "moved");
  EXPECT_FALSE(file.IsFileAt(path));
  // The old path now names a new file, where a comparison of names alone would wrongly match.
  FileWriteText(path, "b");
  EXPECT_FALSE(file.IsFileAt(path));
  EXPECT_TRUE(file.IsFileAt((folder.Path() / "moved").string()));
}

}  // namespace
