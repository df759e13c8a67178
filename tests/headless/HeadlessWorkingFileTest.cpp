/*
 * Creates working files in a temporary folder and checks their names, contents and modes while the
 * objects live, then what remains on disk once they are gone. The paths are copied out of an inner
 * block, so the later checks see the folder as the destructors left it.
 */
#include "headless/HeadlessWorkingFile.h"

#include "headless/HeadlessFiles.h"
#include "platform/TempFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <string>

// Two files of one stem made at once get names of their own, in a folder
// made for them, empty, with the mode asked for; each is removed with its
// partial copy at the end unless it was put elsewhere.
TEST(HeadlessWorkingFileTest, EachFileOfAStemHasANameOfItsOwnAndIsRemovedWithItsPartialCopy)
{
    TempFolder temp;
    const std::filesystem::path folder = temp.Path() / "made" / "here";
    std::filesystem::path first;
    std::filesystem::path second;
    std::filesystem::path kept;
    {
        HeadlessWorkingFile a;
        HeadlessWorkingFile b;
        HeadlessWorkingFile c;
        std::string error;
        ASSERT_TRUE(a.Create(folder, "_work", ".tvs", error)) << error;
        ASSERT_TRUE(b.Create(folder, "_work", ".tvs", error, 0644)) << error;
        ASSERT_TRUE(c.Create(folder, "_work", "", error)) << error;
        first = a.GetPath();
        second = b.GetPath();
        kept = c.GetPath();
        EXPECT_NE(first, second);
        for (const std::filesystem::path& path : {first, second, kept}) {
            SCOPED_TRACE(path.string());
            EXPECT_EQ(path.parent_path(), folder);
            // Looking back from position 0 can match only at the very start, so this is a prefix
            // test.
            EXPECT_EQ(path.filename().string().rfind("_work-", 0), 0U);
            EXPECT_TRUE(std::filesystem::is_regular_file(path));
            EXPECT_EQ(std::filesystem::file_size(path), 0U);
        }
        EXPECT_EQ(first.extension(), ".tvs");
        struct stat status {};
        ASSERT_EQ(::stat(first.c_str(), &status), 0);
        EXPECT_EQ(status.st_mode & 0777U, 0600U);
        ASSERT_EQ(::stat(second.c_str(), &status), 0);
        EXPECT_EQ(status.st_mode & 0777U, 0644U);
        // The unnamed stream closes at the end of this statement, so the partial copy is complete
        // on disk before a is destroyed.
        std::ofstream(HeadlessFiles::GetPartialPath(first)) << "half";
        c.Release();
    }
    EXPECT_FALSE(std::filesystem::exists(first));
    EXPECT_FALSE(std::filesystem::exists(HeadlessFiles::GetPartialPath(first)));
    EXPECT_FALSE(std::filesystem::exists(second));
    EXPECT_TRUE(std::filesystem::exists(kept));
}

TEST(HeadlessWorkingFileTest, AFolderThatCannotBeMadeIsNamedInTheError)
{
    TempFolder temp;
    // A regular file stands where a parent folder is needed, so making the folder below it fails
    // whatever rights the user has.
    const std::filesystem::path blocker = temp.Path() / "file";
    std::ofstream(blocker) << "not a folder";
    HeadlessWorkingFile file;
    std::string error;
    EXPECT_FALSE(file.Create(blocker / "inside", "_work", ".tvs", error));
    EXPECT_NE(error.find((blocker / "inside").string()), std::string::npos) << error;
    // After a failure no path is kept, so an empty path means there is no file.
    EXPECT_TRUE(file.GetPath().empty());
}
