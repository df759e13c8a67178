/*
 * Checks a recursive file search by pattern on a real folder tree. Every test gets its own folder
 * under the system's temporary directory, fills it with small files and compares the full paths
 * found, order included. The search appends to the caller's list and returns true when that list
 * is empty at the end, so true means nothing was found.
 */
#include "foundation/FindFilesRecursive.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{
class FindFilesRecursiveTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The test's name keeps the folders of different tests apart, and removing the folder
        // first clears what an interrupted run may have left.
        root = std::filesystem::temp_directory_path() /
               ("tarvex-find-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root / "Module B" / "Deep");
        std::filesystem::create_directories(root / "Module A");
    }
    void TearDown() override { std::filesystem::remove_all(root); }

    // The temporary stream closes at the end of the statement, so the file is on disk before the
    // search starts.
    void Touch(const std::filesystem::path& relative) { std::ofstream(root / relative) << "x"; }
    std::string Full(const std::filesystem::path& relative) const { return (root / relative).string(); }

    std::filesystem::path root;
};
} // namespace

TEST_F(FindFilesRecursiveTest, FilesOfAFolderComeBeforeItsSubfoldersInNameOrder)
{
    // Files are created out of order so that the expected order cannot come from creation. The
    // pattern ignores case, which lets a.TVS match.
    Touch("z.tvs");
    Touch("a.TVS");
    Touch("notes.txt");
    Touch("Module B/Deep/deep.tvs");
    Touch("Module B/b.tvs");
    Touch("Module A/a.tvs");
    std::vector<std::string> list;
    EXPECT_FALSE(FindFilesRecursive("*.tvs", root.string(), list));
    const std::vector<std::string> expected = {Full("a.TVS"), Full("z.tvs"), Full("Module A/a.tvs"),
                                               Full("Module B/b.tvs"), Full("Module B/Deep/deep.tvs")};
    EXPECT_EQ(list, expected);
}

TEST_F(FindFilesRecursiveTest, AnswersTrueOnlyWhenTheListStaysEmpty)
{
    std::vector<std::string> list;
    EXPECT_TRUE(FindFilesRecursive("*.tvs", root.string(), list));
    // A missing folder gives the same answer as an empty one and raises no error.
    EXPECT_TRUE(FindFilesRecursive("*.tvs", (root / "missing").string(), list));
    // The list is appended to: an earlier entry makes the answer false.
    list.push_back("earlier");
    EXPECT_FALSE(FindFilesRecursive("*.tvs", root.string(), list));
    EXPECT_EQ(list.size(), 1u);
}

TEST_F(FindFilesRecursiveTest, LinksAreNotFollowed)
{
    Touch("Module A/a.tvs");
    // If the link were followed, a.tvs would be listed a second time under Module B/link.
    std::filesystem::create_directory_symlink(root / "Module A", root / "Module B" / "link");
    std::vector<std::string> list;
    FindFilesRecursive("*.tvs", root.string(), list);
    EXPECT_EQ(list, std::vector<std::string>{Full("Module A/a.tvs")});
}
