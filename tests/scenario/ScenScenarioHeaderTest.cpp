/*
 * Tests the byte layout of the scenario header and its version check. A current header goes
 * through Write and Read on a database, while older and damaged ones are mostly assembled with
 * HeaderBytes and parsed directly, so their layout does not depend on the writer under test. The
 * version number stands first and decides which fields follow; fields that an old version lacks
 * end up with default values. A cut or inconsistent header has to give false.
 */
#include "scenario/ScenTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Little-endian header bytes, written field by field as an older program did.
class HeaderBytes
{
public:
    // Lowest byte first: 720 becomes D0 02 00 00. The cast to unsigned makes a negative value
    // shift as its bit pattern, so -1 becomes four FF bytes. Returns itself so that calls can be
    // chained in the order of the fields.
    HeaderBytes& Int(std::int32_t value)
    {
        for (int i = 0; i < 4; ++i)
            bytes.push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(value) >> (8 * i)));
        return *this;
    }
    // Byte count first, then the characters without a terminator; an empty string is just four
    // zero bytes.
    HeaderBytes& Text(const std::string& text)
    {
        Int(static_cast<std::int32_t>(text.size()));
        bytes.insert(bytes.end(), text.begin(), text.end());
        return *this;
    }
    std::vector<std::uint8_t> bytes;
};

bool Parse(ScenScenarioHeader& header, const std::vector<std::uint8_t>& bytes)
{
    return header.FromBytes(bytes.data(), bytes.size());
}
} // namespace

TEST(ScenScenarioHeaderTest, CurrentLayoutRoundTripsThroughTheDatabase)
{
    ScenScenarioHeader header;
    header.RequiredVersion = {5, 1, 2};
    header.SavedVersion = {5, 1, 31};
    header.Reserved = 77;
    header.Name = "Arnhem";
    header.Description = "A bridge too far";
    header.StartTime = FPDateTime(kScenTestStartMinutes);
    header.Duration = FPDuration(2 * 1440);
    header.ListNumber = 4;
    header.Text1 = "one";
    header.MapFileName = "Arnhem.tvp";
    header.EstabFileName = "Allied.tve";
    header.ListText = "list";
    header.Value2 = 9;
    header.Hidden = 1;
    // The empty string in the middle checks that an entry of length zero keeps its place.
    header.Texts = {"a", "", "ccc"};

    ScenPodDatabase database;
    ASSERT_TRUE(header.Write(database));
    ScenScenarioHeader read;
    ASSERT_TRUE(read.Read(database));
    EXPECT_EQ(read.RequiredVersion, header.RequiredVersion);
    EXPECT_EQ(read.SavedVersion, header.SavedVersion);
    EXPECT_EQ(read.Reserved, 77);
    EXPECT_EQ(read.Name, "Arnhem");
    EXPECT_EQ(read.Description, "A bridge too far");
    EXPECT_EQ(read.StartTime, header.StartTime);
    EXPECT_EQ(read.Duration.GetMinutes(), 2u * 1440u);
    EXPECT_EQ(read.ListNumber, 4);
    EXPECT_EQ(read.Text1, "one");
    EXPECT_EQ(read.MapFileName, "Arnhem.tvp");
    EXPECT_EQ(read.EstabFileName, "Allied.tve");
    EXPECT_EQ(read.ListText, "list");
    EXPECT_EQ(read.Value2, 9);
    EXPECT_EQ(read.Hidden, 1);
    EXPECT_EQ(read.Texts, header.Texts);
    // The version is stored lowest byte first, so the first byte equals it as long as it is below
    // 256.
    EXPECT_EQ(header.ToBytes().front(), ScenScenarioHeader::kHeaderVersion);
}

TEST(ScenScenarioHeaderTest, VersionThreeHeaderHasTextOneAndTextsOnly)
{
    // The chain yields a reference into a temporary. Plain auto copies the vector before the
    // temporary goes; a reference here would dangle.
    const auto bytes = HeaderBytes()
                           .Int(3)
                           .Int(5).Int(1).Int(0)
                           .Int(5).Int(0).Int(9)
                           .Int(0)
                           .Text("Old")
                           .Text("Description")
                           .Int(720)
                           .Text("t1")
                           .Int(2).Text("x").Text("y")
                           .bytes;
    ScenScenarioHeader header;
    // Set beforehand to show that reading resets a field this version lacks: it must end as 0, not
    // stay 5.
    header.Hidden = 5;
    ASSERT_TRUE(Parse(header, bytes));
    EXPECT_EQ(header.Name, "Old");
    EXPECT_EQ(header.Duration.GetMinutes(), 720u);
    EXPECT_EQ(header.Text1, "t1");
    EXPECT_FALSE(header.StartTime.IsSet());
    EXPECT_EQ(header.MapFileName, "");
    EXPECT_EQ(header.ListText, "");
    EXPECT_EQ(header.Hidden, 0);
    EXPECT_EQ(header.Texts, (std::vector<std::string>{"x", "y"}));
}

TEST(ScenScenarioHeaderTest, UnreadableHeaders)
{
    ScenScenarioHeader good;
    const std::vector<std::uint8_t> bytes = good.ToBytes();
    ScenScenarioHeader header;
    // Every cut short is unreadable.
    for (std::size_t size = 0; size < bytes.size(); ++size) {
        SCOPED_TRACE(size);
        EXPECT_FALSE(header.FromBytes(bytes.data(), size));
    }
    // A string longer than the limit, and a count of texts beyond the bytes.
    const auto longName = HeaderBytes().Int(6).Int(5).Int(1).Int(31).Int(5).Int(1).Int(31).Int(0).Int(0x100000).bytes;
    EXPECT_FALSE(Parse(header, longName));
    // Version 2 goes from the duration straight to the count of texts, without the Text1 string of
    // version 3. The count is then the last value, with no text after it.
    auto hugeCount = HeaderBytes().Int(2).Int(5).Int(1).Int(31).Int(5).Int(1).Int(31).Int(0).Text("").Text("").Int(0);
    hugeCount.Int(0x7fffffff);
    EXPECT_FALSE(Parse(header, hugeCount.bytes));
    // Read as unsigned, -1 would be a huge count, so the sign needs refusing as much as the size
    // does.
    auto negativeCount = HeaderBytes().Int(2).Int(5).Int(1).Int(31).Int(5).Int(1).Int(31).Int(0).Text("").Text("").Int(0);
    negativeCount.Int(-1);
    EXPECT_FALSE(Parse(header, negativeCount.bytes));
    // No record at all.
    ScenPodDatabase empty;
    EXPECT_FALSE(header.Read(empty));
}

TEST(ScenScenarioHeaderTest, VersionCheck)
{
    struct Case
    {
        ScenScenarioHeader::Version saved;
        ScenScenarioHeader::Version required;
        bool accepted;
        const char* message;
    };
    // A required version of 5.1.31 is still accepted, 5.1.32 is not. The saved version takes
    // precedence: in the last row both versions are unacceptable, and the message is the one about
    // an earlier game. Accepted headers leave the message empty.
    const Case cases[] = {
        {{5, 0, 0}, {5, 1, 31}, true, ""},
        {{5, 1, 31}, {1, 0, 0}, true, ""},
        {{5, 0, 0}, {5, 1, 32}, false, "Sorry, this scenario requires version 5.1.32 or later of Tarvex 2 to play."},
        {{5, 0, 0}, {5, 2, 0}, false, "Sorry, this scenario requires version 5.2.0 or later of Tarvex 2 to play."},
        {{4, 9, 99}, {1, 0, 0}, false, "This scenario was made for an earlier game and cannot be run in Tarvex 2."},
        {{4, 9, 99}, {5, 2, 0}, false, "This scenario was made for an earlier game and cannot be run in Tarvex 2."},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.message);
        ScenScenarioHeader header;
        header.SavedVersion = row.saved;
        header.RequiredVersion = row.required;
        std::string message;
        EXPECT_EQ(header.CheckVersion(message), row.accepted);
        EXPECT_EQ(message, row.message);
    }
}
