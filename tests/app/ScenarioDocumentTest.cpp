/*
 * Opens scenarios through ScenarioDocument against real files and checks what a player would get:
 * the loaded objects, the log line, or a GameStartupException with its reason. SetUp writes an
 * establishment, a map and a scenario into a temporary folder, and OpenForPlay then has to find
 * the first two through the content root. Tests that damage files call SetUp again to restore them
 * between cases. The settings tests need no files and work on a bare document. Content folders,
 * the game log, close hooks and the current document are shared by the whole process.
 */
#include "app/ScenarioDocument.h"

#include "app/GameLog.h"
#include "app/GameStartupException.h"
#include "estab/EstabVersions.h"
#include "foundation/FPContentFolders.h"
#include "foundation/FPObserver.h"
#include "map/MapVersions.h"
#include "estab/EstabForce.h"
#include "estab/EstabPodDatabase.h"
#include "platform/TempFolder.h"
#include "pod/CPodObjectIterator.h"
#include "scenario/ScenScenario.h"
#include "scenario/ScenTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>

namespace
{
// Enables itself on construction and keeps the codes in order of arrival, repeats included, so a
// test can compare the whole sequence.
class DocumentCodes : public FPObserver
{
public:
    DocumentCodes() { SetEnabled(true); }
    void Update(std::int32_t code, void*) override { codes.push_back(code); }
    std::vector<std::int32_t> codes;
};

// A scenario file with its establishment and map files in the content folders.
class ScenarioDocumentTest : public ::testing::Test
{
protected:
    // Also called from inside tests to rewrite the three files at the same paths. The folder roots
    // come first, since the log path below is derived from them.
    void SetUp() override
    {
        FPContentFolders::SetContentRoot(temp.Path() / "content");
        FPContentFolders::SetUserDataRoot(temp.Path() / "data");
        // The log is one per process: another test may have opened it elsewhere.
        std::filesystem::create_directories(FPContentFolders::GetFolder(FPContentFolders::kLogsFolder));
        GetGameLog().Open(FPContentFolders::GetFolder(FPContentFolders::kLogsFolder) / "Game.log");
        // The establishment is placed one level down, so opening the scenario succeeds only if
        // sub-folders are searched.
        std::filesystem::create_directories(temp.Path() / "content" / "Estabs" / "Sub");
        std::filesystem::create_directories(temp.Path() / "content" / "Maps");
        {
            // Each support database lives only within its block, so it is gone before a document
            // opens the file it wrote.
            ScenTestEstab estab;
            ASSERT_TRUE(estab.database.Create((temp.Path() / "content" / "Estabs" / "Sub" / "Fixture.tve").string(),
                                              kEstabVersionCurrent, 256));
        }
        {
            ScenTestMap map;
            ASSERT_TRUE(map.database.Create((temp.Path() / "content" / "Maps" / "Fixture.tvp").string(),
                                            MapVersions::kMapVersionCurrent, 256));
        }
        ScenTestScenario scenario;
        scenarioPath = (temp.Path() / "Fixture.tvs").string();
        ASSERT_TRUE(scenario.database->Create(scenarioPath, ScenVersions::kScenVersionCurrent, 256));
    }

    TempFolder temp;
    std::string scenarioPath;
};

TEST_F(ScenarioDocumentTest, OpensAScenarioWithItsEstablishmentAndMapAndLogsTheSteps)
{
    ScenarioDocument document;
    document.OpenForPlay(scenarioPath);
    ASSERT_NE(document.GetScenario(), nullptr);
    // Asking twice must give the same object, not a second copy.
    EXPECT_EQ(document.GetScenario(), document.GetScenario());
    EXPECT_NE(document.GetMap(), nullptr);
    EXPECT_NE(document.GetEstabDatabase(), nullptr);
    // Opening also makes the document's establishments the current ones for code that asks through
    // the global function.
    EXPECT_EQ(GetCurrentEstabDatabase(), document.GetEstabDatabase());
    std::ifstream log(FPContentFolders::GetFolder(FPContentFolders::kLogsFolder) / "Game.log");
    std::string text((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("[STARTUP] All databases were correctly setup"), std::string::npos);
}

TEST_F(ScenarioDocumentTest, RefusalsNameTheirReason)
{
    struct Case
    {
        const char* name;
        // Run after SetUp has restored the files, so each case starts from a complete set with one
        // thing taken away.
        std::function<void()> damage;
        const char* text;
    } const cases[] = {
        {"no establishment folder", [this] { std::filesystem::remove_all(temp.Path() / "content" / "Estabs"); },
         "Couldn't find the Establishment directory"},
        {"no map folder", [this] { std::filesystem::remove_all(temp.Path() / "content" / "Maps"); },
         "Couldn't find the Map directory"},
        {"no map file", [this] { std::filesystem::remove(temp.Path() / "content" / "Maps" / "Fixture.tvp"); },
         "Map database could not be opened"},
        {"no scenario file", [this] { std::filesystem::remove(scenarioPath); }, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Puts back what the previous case removed; without it the second case would still lack
        // its establishment folder and be refused for the wrong reason.
        SetUp();
        c.damage();
        ScenarioDocument document;
        try {
            document.OpenForPlay(scenarioPath);
            // Records a failure without leaving the loop, so the remaining cases still run. An
            // exception of another type is not caught here and ends the test as failed.
            ADD_FAILURE() << "opened";
        } catch (const GameStartupException& error) {
            EXPECT_NE(std::string(error.what()).find(c.text), std::string::npos) << error.what();
        }
    }
}

// Makes the last length-prefixed text of the file (four bytes of length, then
// that many letters) impossibly long; false when the file holds none.
bool DamageLastStoredString(const std::filesystem::path& path)
{
    // Reads the whole file, searches it backwards for something that looks like a stored text, and
    // spoils only the length in front of it. The file size and the other bytes stay as they were.
    std::ifstream in(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    in.close();
    // Starts eight bytes before the end, which leaves room for the length and four letters, and
    // never touches the first 65 bytes. A file shorter than eight bytes starts at 0 and skips the
    // loop.
    for (std::size_t at = bytes.size() >= 8 ? bytes.size() - 8 : 0; at > 64; --at) {
        const auto length = static_cast<std::size_t>(static_cast<unsigned char>(bytes[at]));
        // Accepts lengths from 3 to 255, as the upper three bytes must be zero. The last test
        // keeps the letters inside the file, so the range checked below is valid.
        if (length < 3 || bytes[at + 1] != 0 || bytes[at + 2] != 0 || bytes[at + 3] != 0 ||
            at + 4 + length > bytes.size())
            continue;
        if (!std::all_of(bytes.begin() + static_cast<std::ptrdiff_t>(at + 4),
                         bytes.begin() + static_cast<std::ptrdiff_t>(at + 4 + length),
                         [](char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; }))
            continue;
        // Sets the highest length byte: 05 00 00 00 becomes 05 00 00 7F, a length of 2130706437.
        // The sign bit stays clear, so the number is huge rather than negative even when read as
        // signed.
        bytes[at + 3] = 0x7F;
        // The temporary stream is closed at the end of this statement, so the bytes are written
        // out before the caller opens the file.
        std::ofstream(path, std::ios::binary | std::ios::trunc)
            .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        return true;
    }
    return false;
}

TEST_F(ScenarioDocumentTest, ADamagedEstablishmentOrMapIsRefusedNamingItsFile)
{
    const std::filesystem::path files[] = {temp.Path() / "content" / "Estabs" / "Sub" / "Fixture.tve",
                                           temp.Path() / "content" / "Maps" / "Fixture.tvp"};
    for (const std::filesystem::path& file : files) {
        SCOPED_TRACE(file.filename().string());
        // Restores both files, so the second pass has a good establishment and only the map is
        // damaged.
        SetUp();
        // Without a text to damage, the refusal below would prove nothing, so the test stops here.
        ASSERT_TRUE(DamageLastStoredString(file));
        ScenarioDocument document;
        try {
            document.OpenForPlay(scenarioPath);
            ADD_FAILURE() << "opened";
        } catch (const GameStartupException& error) {
            // The file is checked twice: as a path in the exception, and as the start of its text,
            // where rfind with position 0 matches nowhere but at the beginning.
            EXPECT_EQ(error.GetFile(), file);
            // The text shown as it stands begins with the file.
            EXPECT_EQ(std::string(error.what()).rfind(file.string() + ": ", 0), 0u) << error.what();
        }
    }
}

TEST_F(ScenarioDocumentTest, AResetWeighsTheEstablishmentsSoCombatPowerHasBands)
{
    ScenarioDocument document;
    document.OpenForPlay(scenarioPath);
    ScenScenario* scenario = document.GetScenario();
    ASSERT_NE(scenario, nullptr);
    ASSERT_NE(document.GetEstabDatabase(), nullptr);
    // Clears whatever opening may have set, so the value checked later has to come from Reset.
    scenario->SetMaxCombatPower(CPodFloat());
    document.Reset();
    CPodFloat strongest;
    // Works out the expected maximum independently by walking all establishments.
    for (CPodObjectIterator<EstabForce> it(document.GetEstabDatabase()); !it.AtEnd(); it.Next())
        strongest = std::max(strongest, ScenScenario::GetEstablishmentCombatPower(*it.Current()));
    // Rules out a match of zero with zero, which would pass even if nothing had been weighed.
    ASSERT_GT(strongest, CPodFloat());
    EXPECT_EQ(scenario->GetMaxCombatPower(), strongest);
    // The strongest establishment lands below the top band and a weak unit
    // below it, where an unweighed scenario puts every unit at the top.
    const std::int32_t top = scenario->GetCombatPowerBand(strongest.ToInt());
    EXPECT_LT(top, 9);
    EXPECT_LT(scenario->GetCombatPowerBand(1), top);
}

TEST_F(ScenarioDocumentTest, SaveAsWritesTheScenarioInTheCurrentFormat)
{
    ScenarioDocument document;
    document.OpenForPlay(scenarioPath);
    const std::filesystem::path copy = temp.Path() / "Copy.tvs";
    ASSERT_TRUE(document.SaveAs(copy));
    // A second document reads the copy, so the version checked comes from the file and not from
    // the first document's state.
    ScenarioDocument reopened;
    reopened.OpenForPlay(copy);
    EXPECT_EQ(reopened.GetScenarioDatabase().GetDataVersion(), ScenarioDocument::kSavedDataVersion);
}

TEST(ScenarioDocumentSettingsTest, EverySymbolSetterNotifiesItsCodeEvenWithoutAChange)
{
    ScenarioDocument document;
    DocumentCodes codes;
    document.Attach(&codes);
    document.SetMilitarySymbols(true);
    document.SetUnitInfoMode(3);
    document.SetAutoscaleForceIcons(false);
    document.SetExtendedInfoForceIcons(false);
    document.SetForceIconStyle(0);
    document.SetForceFootprintStyle(0);
    document.Reset();
    // One code per call, in call order. The first two setters share 345102, the icon style gives
    // 345106 and the footprint style 345105, and Reset adds 345101 although no scenario is open.
    EXPECT_EQ(codes.codes, (std::vector<std::int32_t>{345102, 345102, 345103, 345104, 345106, 345105, 345101}));
    // The observer is declared after the document and destroyed before it, so it has to be
    // detached first.
    document.Detach(&codes);
}

TEST(ScenarioDocumentSettingsTest, CloseRunsTheHooksInOrderAndAHookAddedTwiceRunsTwice)
{
    // The hooks live for the process, so they share what they record.
    auto calls = std::make_shared<std::vector<int>>();
    // Each hook holds its own share of the vector, which therefore stays valid for documents
    // closed after this test has ended.
    ScenarioDocument::AddCloseHook([calls] { calls->push_back(1); });
    auto second = [calls] { calls->push_back(2); };
    ScenarioDocument::AddCloseHook(second);
    ScenarioDocument::AddCloseHook(second);
    ScenarioDocument document;
    document.Close();
    EXPECT_EQ(*calls, (std::vector<int>{1, 2, 2}));
}

TEST(ScenarioDocumentSettingsTest, RestoringAnEmptySetClearsTheCurrentDocumentAndScenario)
{
    ScenarioDocument document;
    ScenarioDocument::CurrentObjects saved;
    ScenarioDocument::SaveCurrentObjects(saved);
    // Constructing the document was enough to make it current. A missing entry would make at()
    // throw and fail the test.
    EXPECT_EQ(saved.at("ScenarioDocument"), &document);
    // Entries absent from the set are cleared, not left as they were.
    ScenarioDocument::RestoreCurrentObjects({});
    EXPECT_EQ(GetCurrentDocument(), nullptr);
    EXPECT_EQ(ScenScenario::GetCurrentScenario(), nullptr);
    // Makes the document current again before it is destroyed.
    ScenarioDocument::RestoreCurrentObjects(saved);
    EXPECT_EQ(GetCurrentDocument(), &document);
}
} // namespace

// Of two establishment files of one name the one directly in "Estabs" is
// opened; without it, the first met depth first in name order.
TEST_F(ScenarioDocumentTest, TheEstablishmentDirectlyInItsFolderWinsElseTheFirstDepthFirst)
{
    const std::filesystem::path estabs = temp.Path() / "content" / "Estabs";
    std::filesystem::create_directories(estabs / "A");
    std::filesystem::copy_file(estabs / "Sub" / "Fixture.tve", estabs / "Fixture.tve");
    std::filesystem::copy_file(estabs / "Sub" / "Fixture.tve", estabs / "A" / "Fixture.tve");
    // The cases build on each other and their order matters: the second removes the file the first
    // one opened, leaving the copies in "A" and "Sub", of which "A" comes first by name.
    const struct
    {
        const char* name;
        std::filesystem::path removed;
        std::filesystem::path opened;
    } cases[] = {
        {"one directly in the folder", {}, estabs / "Fixture.tve"},
        {"only in sub-folders", estabs / "Fixture.tve", estabs / "A" / "Fixture.tve"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.removed.empty())
            std::filesystem::remove(c.removed);
        // Lives for one pass only, so it is gone before the next pass removes the file it had
        // open.
        ScenarioDocument document;
        document.OpenForPlay(scenarioPath);
        ASSERT_NE(document.GetEstabDatabase(), nullptr);
        // Compared as paths, so a difference in separators alone does not fail the test.
        EXPECT_EQ(std::filesystem::path(document.GetEstabDatabase()->GetPath()), c.opened);
    }
}
