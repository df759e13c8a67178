/*
 * Checks when a scenario database file is refused, upgraded or left alone on opening. Typically a
 * test fills a database in memory, writes it with Create, closes it, and opens the path again,
 * either in a second database through OpenMessage or in the same fixture through WriteAndReopen.
 * Closing first means that the second reader meets a finished file. Refusals are judged by the
 * message text, upgrades by the file names the scenario holds afterwards.
 */
#include "scenario/ScenTestSupport.h"

#include <gtest/gtest.h>

#include <fstream>

namespace
{
// Expects the open to fail and the database to stay closed, then hands back the message for the
// caller to compare. The checks are the non-fatal EXPECT kind, so the message is returned even
// when one of them fails.
std::string OpenMessage(const std::string& path)
{
    ScenPodDatabase database;
    std::string message;
    EXPECT_FALSE(database.OpenScenario(path, CPodDatabase::kModeReadOnly, message));
    EXPECT_FALSE(database.IsOpen());
    return message;
}
} // namespace

TEST(ScenPodDatabaseTest, NewerDataVersionIsRefused)
{
    ScenTestScenario fixture;
    ScenTestFile file;
    ASSERT_TRUE(fixture.database->Create(file.GetPath(), ScenVersions::kScenVersionCurrent + 1, kScenTestNodeDataSize));
    fixture.database->Close();
    EXPECT_EQ(OpenMessage(file.GetPath()), "The Scenario file requires a newer version of Tarvex 2.");
}

TEST(ScenPodDatabaseTest, FileWithoutHeaderIsNotAScenario)
{
    ScenPodDatabase database;
    auto* scenario = new ScenScenario();
    database.AddObject(scenario);
    ScenTestFile file;
    ASSERT_TRUE(database.Create(file.GetPath(), ScenVersions::kScenVersionCurrent, kScenTestNodeDataSize));
    database.Close();
    EXPECT_EQ(OpenMessage(file.GetPath()), ScenPodDatabase::kNotAScenarioMessage);
}

TEST(ScenPodDatabaseTest, HeaderWithoutScenarioIsNotAScenario)
{
    ScenPodDatabase database;
    // Has to go in before Create, which writes out what the database holds by then. The file gets
    // a header but no scenario object.
    ScenScenarioHeader().Write(database);
    ScenTestFile file;
    ASSERT_TRUE(database.Create(file.GetPath(), ScenVersions::kScenVersionCurrent, kScenTestNodeDataSize));
    database.Close();
    EXPECT_EQ(OpenMessage(file.GetPath()), ScenPodDatabase::kNotAScenarioMessage);
}

TEST(ScenPodDatabaseTest, HeaderVersionCheckRefusesTheFile)
{
    ScenTestScenario fixture;
    ScenScenarioHeader header;
    // The data version below stays current, so the refusal comes from this required version.
    header.RequiredVersion = {5, 2, 0};
    header.Write(*fixture.database);
    ScenTestFile file;
    ASSERT_TRUE(fixture.database->Create(file.GetPath(), ScenVersions::kScenVersionCurrent, kScenTestNodeDataSize));
    fixture.database->Close();
    EXPECT_EQ(OpenMessage(file.GetPath()), "Sorry, this scenario requires version 5.2.0 or later of Tarvex 2 to play.");
}

TEST(ScenPodDatabaseTest, DamagedFilesGiveAClearError)
{
    // Only a path: copy_file does not overwrite by default, so the copy further down relies on
    // ScenTestFile not having made a file.
    ScenTestFile missing;
    EXPECT_EQ(OpenMessage(missing.GetPath()), ScenPodDatabase::kNotAScenarioMessage);

    ScenTestFile garbage;
    {
        // The inner block closes the stream, and so flushes the bytes, before the file is opened
        // as a database.
        std::ofstream out(garbage.GetPath(), std::ios::binary);
        for (int i = 0; i < 4096; ++i)
            out.put(static_cast<char>(i * 37));
    }
    EXPECT_EQ(OpenMessage(garbage.GetPath()), ScenPodDatabase::kNotAScenarioMessage);

    // A good file cut at several lengths: refused or opened, never a crash.
    ScenTestScenario fixture;
    fixture.scenario->PostEvent(fixture.AddEvent(5));
    ScenTestFile good;
    ASSERT_TRUE(fixture.database->Create(good.GetPath(), ScenVersions::kScenVersionCurrent, kScenTestNodeDataSize));
    fixture.database->Close();
    const auto size = std::filesystem::file_size(good.GetPath());
    // A file of 4000 bytes would be cut to 1000, 2000 and 3992. Each length gets its own copy,
    // since resize_file shortens the file in place.
    for (const auto keep : {size / 4, size / 2, size - 8}) {
        SCOPED_TRACE(keep);
        ScenTestFile cut;
        std::filesystem::copy_file(good.GetPath(), cut.GetPath());
        std::filesystem::resize_file(cut.GetPath(), keep);
        ScenPodDatabase database;
        std::string message;
        if (!database.OpenScenario(cut.GetPath(), CPodDatabase::kModeReadOnly, message)) {
            EXPECT_FALSE(message.empty());
        }
    }
}

TEST(ScenPodDatabaseTest, PredecessorFileExtensionsAreReplaced)
{
    struct Case
    {
        std::int32_t version;
        const char* map;
        const char* estab;
        const char* expectedMap;
        const char* expectedEstab;
    };
    // Old extensions change only at the end of the name, after a dot and in whatever case:
    // Allied.CVE becomes Allied.tve, while Valley.CVM.bak and a bare cve stay. The third row has
    // the version from which names are kept as they are.
    const Case cases[] = {
        {ScenVersions::kScenVersionFileExtensions - 1, "Valley.cvm", "Allied.CVE", "Valley.tvp", "Allied.tve"},
        {ScenVersions::kScenVersionFileExtensions - 1, "Valley.CVM.bak", "cve", "Valley.CVM.bak", "cve"},
        {ScenVersions::kScenVersionFileExtensions, "Valley.cvm", "Allied.CVE", "Valley.cvm", "Allied.CVE"},
        {ScenVersions::kScenVersionEventList - 1, "Old.CvM", "Old.cve", "Old.tvp", "Old.tve"},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.version);
        SCOPED_TRACE(row.map);
        ScenTestScenario fixture;
        fixture.scenario->SetMapFileName(row.map);
        fixture.scenario->SetEstabFileName(row.estab);
        ScenTestFile file;
        ASSERT_TRUE(fixture.WriteAndReopen(file.GetPath(), row.version));
        EXPECT_EQ(fixture.scenario->GetMapFileName(), row.expectedMap);
        EXPECT_EQ(fixture.scenario->GetEstabFileName(), row.expectedEstab);
    }
}

TEST(ScenPodDatabaseTest, CurrentFileIsLeftAsRead)
{
    ScenTestScenario fixture;
    fixture.scenario->SetMapFileName("Valley.cvm");
    ScenTestFile file;
    ASSERT_TRUE(fixture.WriteAndReopen(file.GetPath()));
    // Taken after the reopening, so that marks set while reading do not count against Upgrade.
    const std::int32_t count = fixture.scenario->GetModificationCount();
    fixture.database->Upgrade(ScenVersions::kScenVersionCurrent);
    EXPECT_EQ(fixture.scenario->GetModificationCount(), count);
    EXPECT_EQ(fixture.scenario->GetMapFileName(), "Valley.cvm");
}
