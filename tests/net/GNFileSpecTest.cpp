/*
 * Tests how a scenario file is identified across machines and found again. The host side takes
 * name, path below its folder, size and checksum from a file; the joiner side searches its own
 * folder for a file that agrees with them. CRC17 is tested first, because the search relies on it
 * to tell files apart. The last tests send an identity through the write and read archives and
 * check which names, paths and sizes the reader refuses from a peer.
 */
#include "net/GNFileSpec.h"
#include "net/GNMemoryInputNetReadArchive.h"
#include "net/GNMemoryOutputNetWriteArchive.h"
#include "net/GNMessageRoles.h"
#include "net/GNNoScenarioFileException.h"
#include "net/GNScenarioSearch.h"
#include "net/NetException.h"
#include "foundation/ByteBuffer.h"
#include "platform/TempFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <numeric>
#include <string>
#include <vector>

namespace
{
namespace fs = std::filesystem;

void SpecWrite(const fs::path& path, const std::vector<std::uint8_t>& bytes)
{
    // The parent folders are made first, since an ofstream does not create them.
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

CRC17 SpecDigest(const std::vector<std::uint8_t>& bytes)
{
    CRC17 digest;
    digest.Update(bytes.data(), bytes.size());
    return digest;
}

std::vector<std::uint8_t> SpecBytes(std::size_t count)
{
    std::vector<std::uint8_t> bytes(count);
    // The step 37 is odd, so values repeat only after 256 bytes and any two positions closer than
    // that differ. Bytes 0, 1 and 7 are 11, 48 and 270 - 256 = 14.
    for (std::size_t i = 0; i < count; ++i)
        bytes[i] = static_cast<std::uint8_t>(i * 37 + 11);
    return bytes;
}

TEST(GNFileSpecTest, SwappingTwoBytesChangesTheDigestUnlessTheyLieAMultipleOf17Apart)
{
    struct Case
    {
        std::size_t first;
        std::size_t second;
        bool same;
    };
    // A byte goes to the bucket of its position modulo 17, and the order within a bucket leaves no
    // trace. Positions 3 and 37 both give 3, and 5 and 56 both give 5, so those swaps go unseen.
    // Positions 2 and 18 give 2 and 1, so that swap shows.
    const Case cases[] = {{0, 17, true}, {3, 37, true}, {5, 56, true}, {0, 1, false},
                          {2, 18, false}, {4, 20, false}, {10, 26, false}};
    const std::vector<std::uint8_t> bytes = SpecBytes(64);
    const CRC17 original = SpecDigest(bytes);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.first) + "<->" + std::to_string(c.second));
        std::vector<std::uint8_t> swapped = bytes;
        // Swapping equal bytes would change nothing and make the comparison below meaningless.
        ASSERT_NE(swapped[c.first], swapped[c.second]);
        std::swap(swapped[c.first], swapped[c.second]);
        EXPECT_EQ(SpecDigest(swapped) == original, c.same);
    }
}

TEST(GNFileSpecTest, SeventeenBytesEndAtPositionZeroLikeAnEmptyFileButFillTheBuckets)
{
    const std::vector<std::uint8_t> seventeen = SpecBytes(17);
    const CRC17 full = SpecDigest(seventeen);
    const CRC17 empty = SpecDigest({});
    // The position wraps after 17 bytes, so it cannot tell this input from an empty one; equality
    // has to look at the buckets too.
    EXPECT_EQ(full.GetPosition(), 0);
    EXPECT_EQ(empty.GetPosition(), 0);
    EXPECT_FALSE(full == empty);
    for (std::size_t i = 0; i < CRC17::kBucketCount; ++i)
        EXPECT_EQ(full.GetBuckets()[i], seventeen[i]);
    const CRC17 abc = SpecDigest({0x61, 0x62, 0x63});
    EXPECT_EQ(abc.GetPosition(), 3);
    EXPECT_EQ(abc.GetBuckets()[2], 0x63);
}

// The host's identity of a file, and where a joiner with other folders finds it.
class GNFileSpecLocateTest : public ::testing::Test
{
protected:
    // The file is written before the identity is taken from it. The joiner's folder is not created
    // here, so each test decides what lies in it.
    GNFileSpecLocateTest()
    {
        SpecWrite(host / "Scenarios/Normandy/Sample.tvs", contents);
        spec.SetFromPath(host / "Scenarios/Normandy/Sample.tvs", host);
    }

    TempFolder temp;
    fs::path host = temp.Path() / "host";
    fs::path joiner = temp.Path() / "joiner";
    std::vector<std::uint8_t> contents = SpecBytes(300);
    GNFileSpec spec;
};

TEST_F(GNFileSpecLocateTest, TheIdentityNamesTheFileByItsPathBelowTheFolder)
{
    EXPECT_EQ(spec.name, "Sample.tvs");
    EXPECT_EQ(spec.path, "Scenarios/Normandy/Sample.tvs");
    EXPECT_EQ(spec.size, 300);
    EXPECT_TRUE(spec.checksum == SpecDigest(contents));
    GNFileSpec outside;
    // The file exists but not below the given folder, so it gets an empty path instead of one that
    // climbs out with dots.
    outside.SetFromPath(host / "Scenarios/Normandy/Sample.tvs", joiner);
    EXPECT_EQ(outside.path, "");
    EXPECT_THROW(outside.SetFromPath(host / "Missing.tvs", host), GNNoScenarioFileException);
}

TEST_F(GNFileSpecLocateTest, AJoinerFindsTheSameFileWhereverItLiesBelowItsFolderButNotUnderAnotherName)
{
    std::vector<std::uint8_t> changed = contents;
    // One flipped bit leaves name and size equal, so only the checksum can reject this file.
    changed[100] ^= 1;
    struct Case
    {
        const char* name;
        const char* joinerFile;
        std::vector<std::uint8_t> bytes;
        bool found;
    };
    // The shortened file loses 17 bytes on purpose: 300 and 283 both leave 11 modulo 17, so the
    // digest's position agrees and the size or the buckets must show the difference. The renamed
    // copy is refused although its bytes match.
    const Case cases[] = {
        {"the same relative path", "Scenarios/Normandy/Sample.tvs", contents, true},
        {"elsewhere, found by the search", "Other/Deeper/Sample.tvs", contents, true},
        {"elsewhere, in another letter case", "Other/SAMPLE.TVS", contents, true},
        {"a copy under another name", "Scenarios/Normandy/Copy.tvs", contents, false},
        {"the name with other bytes", "Scenarios/Normandy/Sample.tvs", changed, false},
        {"the name with fewer bytes", "Other/Sample.tvs", std::vector<std::uint8_t>(contents.begin(), contents.end() - 17),
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the previous case's file, which the search could otherwise find instead.
        fs::remove_all(joiner);
        SpecWrite(joiner / c.joinerFile, c.bytes);
        fs::path found;
        EXPECT_EQ(spec.Locate(joiner, found), c.found);
        if (c.found) {
            // Compared only on success; the test makes no demand on found after a failed search.
            EXPECT_EQ(found, joiner / c.joinerFile);
        }
    }
}

TEST_F(GNFileSpecLocateTest, TheRelativePathComesFirstAndTheSearchGoesInNameOrder)
{
    SpecWrite(joiner / "A/Sample.tvs", contents);
    SpecWrite(joiner / "B/Sample.tvs", contents);
    fs::path found;
    ASSERT_TRUE(spec.Locate(joiner, found));
    // Neither copy lies at the host's relative path, so the search decides, and A comes before B
    // whatever order the file system lists them in.
    EXPECT_EQ(found, joiner / "A/Sample.tvs");
    SpecWrite(joiner / "Scenarios/Normandy/Sample.tvs", contents);
    ASSERT_TRUE(spec.Locate(joiner, found));
    // The exact path now wins, although A and B come earlier by name.
    EXPECT_EQ(found, joiner / "Scenarios/Normandy/Sample.tvs");
}

TEST_F(GNFileSpecLocateTest, ALinkOutOfTheFolderIsNeitherFollowedNorFound)
{
    // The link needs an existing folder to stand in, and the fixture makes none for the joiner.
    fs::create_directories(joiner);
    fs::create_directory_symlink(host / "Scenarios", joiner / "Linked");
    fs::path found;
    EXPECT_FALSE(spec.Locate(joiner, found));
    GNFileSpec throughLink = spec;
    // The path goes through the link to the real file with the right bytes. It still must not be
    // found, because the target lies outside the joiner's folder.
    throughLink.path = "Linked/Normandy/Sample.tvs";
    EXPECT_FALSE(throughLink.Locate(joiner, found));
}

TEST(GNFileSpecNamesTest, APeerMayNameOnlyAScenarioOrSavedGameBelowTheFolder)
{
    struct Case
    {
        std::string name;
        std::string path;
        bool accepted;
    };
    // The name must be a bare file name with a known extension in either letter case. The path may
    // be empty, but otherwise it has to be relative, without empty or parent steps, and to end in
    // such a file as well. Backslashes and drive letters are refused too, whatever platform reads
    // them.
    const Case cases[] = {
        {"Sample.tvs", "Scenarios/Sample.tvs", true},
        {"Resumed.TVG", "Saved Games/Resumed.TVG", true},
        {"Sample.tvs", "", true},
        {"Sample.tvs", "/etc/Sample.tvs", false},
        {"Sample.tvs", "\\\\server\\Sample.tvs", false},
        {"Sample.tvs", "C:/Scenarios/Sample.tvs", false},
        {"Sample.tvs", "Scenarios/../../Sample.tvs", false},
        {"Sample.tvs", "Scenarios//Sample.tvs", false},
        {"Sample.tvs", "Scenarios/passwd", false},
        {"passwd", "", false},
        {"..", "", false},
        {"a/Sample.tvs", "", false},
        {"C:Sample.tvs", "", false},
        {"", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name + " at " + c.path);
        GNFileSpec spec;
        spec.name = c.name;
        spec.path = c.path;
        spec.size = 10;
        ByteBuffer buffer;
        {
            GNMemoryOutputNetWriteArchive writer(buffer);
            // Writing happens outside the throw check, so even a bad identity has to be writable:
            // the refusal belongs to the reader, which cannot rely on the peer having checked.
            writer.SerializeStorable(spec);
        }
        GNMemoryInputNetReadArchive reader(buffer, GNMessageRoles::Client());
        GNFileSpec read;
        if (c.accepted) {
            reader.SerializeStorable(read);
            EXPECT_TRUE(read == spec);
        } else {
            EXPECT_THROW(reader.SerializeStorable(read), NetException);
        }
    }
}

TEST(GNFileSpecNamesTest, ANegativeSizeIsRefused)
{
    GNFileSpec spec;
    spec.name = "Sample.tvs";
    // The name is valid and the path is left empty, so the size is the only reason to refuse this
    // identity.
    spec.size = -1;
    ByteBuffer buffer;
    {
        GNMemoryOutputNetWriteArchive writer(buffer);
        writer.SerializeStorable(spec);
    }
    GNMemoryInputNetReadArchive reader(buffer, GNMessageRoles::Client());
    GNFileSpec read;
    EXPECT_THROW(reader.SerializeStorable(read), NetException);
}
} // namespace
