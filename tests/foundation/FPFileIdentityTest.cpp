// The files a recording or a saved game was made with, and what differs.

#include "foundation/FPFileIdentity.h"

#include "platform/TempFolder.h"
#include "pod/CPodByteArchive.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace
{
// Writes the bytes and takes the identity of the resulting file. The stream is a temporary, closed
// at the end of its statement, so the content is on disk before FromFile reads it. A failure is
// reported but does not stop the test.
FPFileIdentity FPFileIdentityTestOf(const std::filesystem::path& path, const std::string& role, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    FPFileIdentity identity;
    std::string error;
    EXPECT_TRUE(FPFileIdentity::FromFile(role, path, identity, error)) << error;
    return identity;
}

TEST(FPFileIdentityTest, TheFilesThatDifferAreNamedWithBothIdentities)
{
    TempFolder folder;
    const std::vector<FPFileIdentity> madeWith = {
        FPFileIdentityTestOf(folder.Path() / "Sample.tve", "establishment", "establishment bytes"),
        FPFileIdentityTestOf(folder.Path() / "Sample.tvp", "map", "map bytes"),
    };
    // The expected lines are only beginnings of the real ones. One row changes a byte and keeps
    // the length, so size alone cannot reveal it; the next drops the last byte, and its line must
    // also state the new size of 8 bytes.
    struct Case
    {
        const char* name;
        std::string establishment;
        std::string map;
        std::vector<std::string> lines;
    } const cases[] = {
        {"the same files", "establishment bytes", "map bytes", {}},
        {"a byte changed", "establishment bytez", "map bytes",
         {"the establishment file " + (folder.Path() / "now" / "Sample.tve").string()}},
        {"a map cut short", "establishment bytes", "map byte",
         {"the map file " + (folder.Path() / "now" / "Sample.tvp").string() + " (8 bytes"}},
        {"both", "", "", {"the establishment file", "the map file"}},
    };
    // The current files go into their own folder under the same names, so the first set is not
    // overwritten and a difference in name cannot explain a result.
    std::filesystem::create_directory(folder.Path() / "now");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Listed in the opposite order to madeWith, so entries have to be paired by role. The row
        // where both differ still expects the establishment first, which is the order of madeWith.
        const std::vector<FPFileIdentity> current = {
            FPFileIdentityTestOf(folder.Path() / "now" / "Sample.tvp", "map", c.map),
            FPFileIdentityTestOf(folder.Path() / "now" / "Sample.tve", "establishment", c.establishment),
        };
        const std::vector<std::string> lines = FPFileIdentity::DescribeDifferences(madeWith, current, "the recording");
        // Must stop the test on a mismatch, because the loop indexes both lists by the same count.
        ASSERT_EQ(lines.size(), c.lines.size());
        for (std::size_t i = 0; i < lines.size(); ++i) {
            // A result of 0 from rfind with start 0 means that the line begins with the expected
            // text.
            EXPECT_EQ(lines[i].rfind(c.lines[i], 0), 0u) << lines[i];
            // The open-ended name fits both Sample.tve and Sample.tvp.
            EXPECT_NE(lines[i].find("differs from the one the recording was made with (Sample.tv"), std::string::npos)
                << lines[i];
        }
    }
    // A role the game does not read now is not compared.
    EXPECT_TRUE(FPFileIdentity::DescribeDifferences(madeWith, {}, "the recording").empty());
}

TEST(FPFileIdentityTest, AListIsStoredAndReadBackAndADamagedOneLeavesNothing)
{
    TempFolder folder;
    std::vector<FPFileIdentity> list = {FPFileIdentityTestOf(folder.Path() / "Sample.tvp", "map", "map bytes")};
    CPodByteArchive out(0, nullptr);
    // The same function stores and loads; the archive decides which, depending on whether it was
    // built over existing bytes.
    FPFileIdentity::SerializeList(out, list);
    const std::vector<std::uint8_t> good = out.GetBytes();
    std::vector<FPFileIdentity> read;
    CPodByteArchive in(good.data(), good.size(), 0, nullptr);
    FPFileIdentity::SerializeList(in, read);
    // Checked before any entry is touched, since the lines below index the list.
    ASSERT_FALSE(in.HasFailed());
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read[0].GetRole(), "map");
    EXPECT_EQ(read[0].GetName(), "Sample.tvp");
    EXPECT_TRUE(read[0].HasSameContent(list[0]));
    EXPECT_EQ(read[0].Describe(), list[0].Describe());

    // The list begins with its count in four bytes, lowest first. So 2, 0, 0, 0 promises two
    // entries with nothing behind them, the third row claims 65535, and four 0xff bytes read as
    // -1.
    struct Case
    {
        const char* name;
        std::vector<std::uint8_t> bytes;
    } const cases[] = {
        {"cut short", std::vector<std::uint8_t>(good.begin(), good.end() - 1)},
        {"a count beyond the bytes", {2, 0, 0, 0}},
        {"a count far too large", {0xff, 0xff, 0, 0}},
        {"a negative count", {0xff, 0xff, 0xff, 0xff}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts out filled, so an empty list afterwards proves that the failed load cleared it
        // and left no old or partial entries.
        std::vector<FPFileIdentity> damaged = list;
        CPodByteArchive bad(c.bytes.data(), c.bytes.size(), 0, nullptr);
        FPFileIdentity::SerializeList(bad, damaged);
        EXPECT_TRUE(bad.HasFailed());
        EXPECT_TRUE(damaged.empty());
    }
}
} // namespace
