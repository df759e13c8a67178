// The developers' HTML reports: where they are written, what every file
// begins with, the force-group tree, and names from outside kept inside the
// "Dump" folder and escaped.

#include "app/DeveloperDump.h"

#include "forces/ForceTestWorld.h"

#include "forcegroups/ScenForceGroup.h"
#include "forces/ScenForceTypes.h"
#include "forces/ScenRealForce.h"
#include "foundation/CurrentDirectoryChanger.h"
#include "platform/TempFolder.h"
#include "scenario/ScenScenario.h"
#include "scenario/ScenTestSupport.h"
#include "supply/ScenDepot.h"
#include "supply/ScenDump.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <sstream>

namespace
{
// Binary mode keeps line ends as they were written, so the exact comparisons hold. A missing file
// reads as an empty string, which then fails the comparison instead of throwing.
std::string ReadText(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class DeveloperDumpTest : public ::testing::Test
{
protected:
    // Adds an on-map unit to the fixture's database; a null superior makes it the top of a tree.
    // The link is set at both ends, up through SetSuperior and down through AddSubordinate, since
    // neither call here is relied on to do the other's half.
    ScenRealForce* AddUnit(ScenRealForce* superior, const std::string& name)
    {
        auto* unit = new ScenRealForce();
        fixture.database->AddObject(unit);
        unit->SetName(name);
        unit->SetStatus(kScenForceOnMap);
        if (superior != nullptr) {
            unit->SetSuperior(superior);
            superior->AddSubordinate(unit);
        }
        return unit;
    }

    // The expected opening of a report. The closing html tag belongs to the head, so the report's
    // own text comes after it. The time is read from the scenario at the call, which matches the
    // file as long as the clock has not moved since the file was opened.
    std::string Head() const
    {
        return "<html>\nDump as at: " + fixture.scenario->GetCurrentTime().GetDateTimeText() +
               "<br/>\n<br/>\n</html>\n";
    }

    // The open dump file is program-wide state. A test that stops at a failed assertion would
    // otherwise leave its file open for the next one; after a normal test this is a second close.
    void TearDown() override { CloseDumpFile(); }

    // The order of these members matters. The folder exists before the current directory moves
    // into it, and destruction runs backwards, so the directory is left before the folder is
    // removed.
    TempFolder temp;
    CurrentDirectoryChanger inTemp{temp.Path()};
    ScenTestScenario fixture;
};

// Characters that cannot stand in a file name turn into spaces, then a leading dot turns into an
// underscore: "../../etc/passwd" becomes ".. .. etc passwd" and then "_. .. etc passwd". A name
// with nothing but dots and spaces, or an empty one, becomes "unnamed". The Ü is two bytes in
// UTF-8 and so leaves two spaces.
TEST(DeveloperDumpNameTest, NamesFromOutsideBecomeSafeFileNames)
{
    struct Case
    {
        // A string object rather than a char pointer, because one case holds a null byte. That
        // case gives its length of 14, as the text would otherwise end at the null and lose the x.
        std::string name;
        std::string file;
    } const cases[] = {
        {"1st Company.htm", "1st Company.htm"},
        {"A/B \"Para\".htm", "A B  Para .htm"},
        {"..", "unnamed"},
        {".", "unnamed"},
        {"", "unnamed"},
        {". . .", "unnamed"},
        {"../../etc/passwd", "_. .. etc passwd"},
        {"..\\..\\boot.ini", "_. .. boot.ini"},
        {".hidden.htm", "_hidden.htm"},
        {"C:\\Windows\\x.htm", "C  Windows x.htm"},
        {std::string("tab\there\nnew\0x", 14), "tab here new x"},
        {"Grenadier-Regiment 9 (mot.), I. Btl. & 2'nd #3+.htm", "Grenadier-Regiment 9 (mot.), I. Btl. & 2'nd #3+.htm"},
        {"Übung.htm", "  bung.htm"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(MakeDumpFileName(c.name), c.file);
    }
}

TEST(DeveloperDumpNameTest, ALongNameIsCappedAndKeepsItsExtension)
{
    // 500 letters and the 11 characters of " Player.htm" make 511, over the cap. The cut has to
    // come out of the stem, since the last four characters must still be the extension.
    const std::string file = MakeDumpFileName(std::string(500, 'x') + " Player.htm");
    EXPECT_EQ(file.size(), kMaxDumpFileNameLength);
    EXPECT_EQ(file.substr(file.size() - 4), ".htm");
}

TEST(DeveloperDumpNameTest, TextIsEscaped)
{
    // The ampersand of the input becomes an entity once, while the ampersands of the entities just
    // written are not escaped again.
    EXPECT_EQ(EscapeDumpText("<script>alert('x & \"y\"')</script>"),
              "&lt;script&gt;alert(&#39;x &amp; &quot;y&quot;&#39;)&lt;/script&gt;");
}

TEST_F(DeveloperDumpTest, EveryFileBeginsWithTheHeadAndTheReportFollows)
{
    ScenRealForce* unit = AddUnit(nullptr, "<b>Bold</b>");
    const auto path = GetDumpPath(unit->GetName() + ".htm");
    // Composing the path touches nothing on disk; the folder is made when the file is opened.
    EXPECT_FALSE(std::filesystem::exists(temp.Path() / "Dump"));
    OpenDumpFile(path, fixture.scenario);
    ScenForceGroup group;
    group.SetRootForce(unit);
    DumpForceGroup(&group);
    CloseDumpFile();
    ASSERT_EQ(path, temp.Path() / "Dump" / " b Bold  b .htm");
    const std::string id = std::to_string(unit->GetObjectID());
    // The same unit name is treated in two ways: in the file name its brackets and slash are
    // spaces, in the text they are entities. SetRootForce alone gives a group of one, so the
    // subject is also the single member and no line follows the subordinates heading.
    EXPECT_EQ(ReadText(path), Head() + "Force Group (-1) : 1 Members, Subject:  (" + id + ") &lt;b&gt;Bold&lt;/b&gt;<br/>\n"
                                       "Subordinates<br/>\n"
                                       "Members<br/>\n"
                                       " (" + id + ") &lt;b&gt;Bold&lt;/b&gt;<br/>\n");
}

TEST_F(DeveloperDumpTest, AForceGroupWritesGrandchildrenWithLongerPrefixes)
{
    ScenRealForce* hq = AddUnit(nullptr, "HQ");
    ScenRealForce* company = AddUnit(hq, "Company");
    ScenRealForce* platoon = AddUnit(company, "Platoon");
    ScenRealForce* section = AddUnit(platoon, "Section");
    ScenRealForce* second = AddUnit(hq, "Second");
    ScenForceGroup group;
    group.SetStatus(kScenForceOnMap);
    // Takes in the whole tree below the headquarters: the subject and its four units give the 5
    // members checked at the end.
    group.SetRootForceAndSubordinates(hq);
    const auto id = [](const ScenRealForce* unit) { return " (" + std::to_string(unit->GetObjectID()) + ") "; };
    OpenDumpFile(GetDumpPath("tree.htm"), fixture.scenario);
    DumpForceGroup(&group);
    CloseDumpFile();
    const std::string text = ReadText(temp.Path() / "Dump" / "tree.htm");
    // The walk goes down before it goes across, so Section is written before Second. Direct
    // subordinates have no prefix and each further level adds two dashes: Platoon gets "--" and
    // Section "----".
    const std::string tree = "Subordinates<br/>\n" + id(company) + "Company<br/>\n--" + id(platoon) +
                             "Platoon<br/>\n----" + id(section) + "Section<br/>\n" + id(second) + "Second<br/>\n" +
                             "Members<br/>\n";
    EXPECT_NE(text.find(tree), std::string::npos) << text;
    EXPECT_NE(text.find(": 5 Members, Subject: " + id(hq) + "HQ<br/>\n"), std::string::npos) << text;
}

TEST_F(DeveloperDumpTest, AGroupWithoutASubjectEndsAfterNoSubject)
{
    ScenForceGroup group;
    OpenDumpFile(GetDumpPath("empty.htm"), fixture.scenario);
    DumpForceGroup(&group);
    // A null group writes its own line into the same open file. The group before it has no subject
    // and so ends without the subordinates and members headings.
    DumpForceGroup(nullptr);
    CloseDumpFile();
    EXPECT_EQ(ReadText(temp.Path() / "Dump" / "empty.htm"),
              Head() + "Force Group (-1) : 0 Members, No Subject<br/>\n No ForceGroup<br/>\n");
}

TEST_F(DeveloperDumpTest, ASecondOpenClosesTheFirstFile)
{
    OpenDumpFile(GetDumpPath("first.htm"), fixture.scenario);
    DumpForce(nullptr);
    // No close comes before this call: the open itself has to finish the first file, and later
    // text must land in the second one alone.
    OpenDumpFile(GetDumpPath("second.htm"), fixture.scenario);
    DumpTask(nullptr);
    CloseDumpFile();
    EXPECT_EQ(ReadText(temp.Path() / "Dump" / "first.htm"), Head() + "No Force<br/>\n");
    EXPECT_EQ(ReadText(temp.Path() / "Dump" / "second.htm"), Head() + "No Task<br/>\n");
}

TEST_F(DeveloperDumpTest, TheErrorReportListsEveryMessageEscaped)
{
    fixture.scenario->SetName("../Ridge <1944>");
    // Opens and closes its file by itself, as the text is read back below without a CloseDumpFile
    // call.
    WriteDumpErrorReport(fixture.scenario, {"first", "a <b> line"});
    const auto path = temp.Path() / "Dump" / "_. Ridge  1944  Errors.htm";
    ASSERT_TRUE(std::filesystem::exists(path));
    EXPECT_EQ(ReadText(path), Head() + "<h2>Error Report</h2>Scenario: ../Ridge &lt;1944&gt;<br/>\n<br/>\n"
                                       "<h4>Error Messages:</h4>first\n<br/>\na &lt;b&gt; line\n<br/>\n");
    // Counts the entries of the temporary folder. One means that there is just the "Dump" folder,
    // and the "../" in the scenario's name put nothing beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(temp.Path()), {}), 1);
}

TEST_F(DeveloperDumpTest, ALinkInPlaceOfTheFileOrTheFolderIsNotFollowed)
{
    const auto outside = temp.Path() / "outside";
    // The unnamed stream is destroyed at the end of this statement, so the text is on disk before
    // the link to it is used.
    std::ofstream(outside) << "keep";
    std::filesystem::create_directory(temp.Path() / "Dump");
    std::filesystem::create_symlink(outside, temp.Path() / "Dump" / "linked.htm");
    OpenDumpFile(GetDumpPath("linked.htm"), fixture.scenario);
    DumpForce(nullptr);
    CloseDumpFile();
    EXPECT_EQ(ReadText(outside), "keep");

    // A "Dump" folder that is a link elsewhere gets no report.
    const auto elsewhere = temp.Path() / "elsewhere";
    std::filesystem::create_directory(elsewhere);
    // Removes the link itself and not the file it points to. The name "Dump" has to be free before
    // the folder link can take it.
    std::filesystem::remove_all(temp.Path() / "Dump");
    std::filesystem::create_directory_symlink(elsewhere, temp.Path() / "Dump");
    OpenDumpFile(GetDumpPath("through.htm"), fixture.scenario);
    DumpForce(nullptr);
    CloseDumpFile();
    EXPECT_FALSE(std::filesystem::exists(elsewhere / "through.htm"));
}

TEST_F(DeveloperDumpTest, AReportThatCannotBeWrittenWritesNothingAndSaysNothing)
{
    // A file where the folder should be: the folder cannot be made.
    std::ofstream(temp.Path() / "Dump") << "not a folder";
    // The three calls run as in a normal report. After the failed open there is no file, and the
    // write and the close must then do nothing rather than throw.
    EXPECT_NO_THROW({
        OpenDumpFile(GetDumpPath("x.htm"), fixture.scenario);
        DumpForce(nullptr);
        CloseDumpFile();
    });
    EXPECT_FALSE(IsDumpFileOpen());
    EXPECT_EQ(ReadText(temp.Path() / "Dump"), "not a folder");
    // The next report is written as usual.
    std::filesystem::remove(temp.Path() / "Dump");
    // A failed open leaves no lasting mark: once the folder can be made, reports work again.
    OpenDumpFile(GetDumpPath("y.htm"), fixture.scenario);
    DumpForce(nullptr);
    CloseDumpFile();
    EXPECT_EQ(ReadText(temp.Path() / "Dump" / "y.htm"), Head() + "No Force<br/>\n");
}
// A base's report ends with its depot: levels, its stock, its requests by
// state and the units drawing on it; a unit that is no base has none.
TEST(DeveloperDumpDepotTest, ABasesReportEndsWithItsDepotAndAnotherUnitsHasNone)
{
    // Declared in this order for the same reason as in the fixture above: the directory is left
    // before the folder goes.
    TempFolder temp;
    CurrentDirectoryChanger inTemp{temp.Path()};
    ForceTestWorld world;
    ScenRealForce* base = world.AddUnit(world.builder.GetSupplyBase(), 200);
    ScenRealForce* unit = world.AddUnit(world.builder.GetInfantryBattalion(), 600);
    base->SetName("Depot & Co");
    unit->SetName("1st Bn");
    unit->SetBase(base);
    base->GetDepot().SetBase(base);
    base->GetDepot().AddDrawingUnit(unit);
    ASSERT_NE(base->GetDepot().CreateRequest(unit), nullptr);
    // A reference, so the amounts set below are those of the depot itself.
    ScenDump& stock = base->GetDepot().GetStock();
    stock.SetAmmo(30);
    stock.SetBasics(10);
    stock.SetFuel(20);
    stock.SetLocation(FPPoint<std::int32_t>(1500, 2500));

    OpenDumpFile(GetDumpPath("base.htm"), world.scenario.Get());
    DumpForce(base);
    CloseDumpFile();
    OpenDumpFile(GetDumpPath("unit.htm"), world.scenario.Get());
    DumpForce(unit);
    CloseDumpFile();

    const std::string text = ReadText(temp.Path() / "Dump" / "base.htm");
    const std::size_t depot = text.find("<h4>Depot:</h4>Base: Depot &amp; Co<br/>\n");
    ASSERT_NE(depot, std::string::npos) << text;
    const std::string id = " (" + std::to_string(unit->GetObjectID()) + ") ";
    // Each line in the report's order after the heading.
    const std::vector<std::string> lines = {
        "Initial Ammo Stock Level: ",
        "Time Last Deployed: ",
        "Location: 1500,2500<br/>\nBasics: 10<br/>\nFuel: 20<br/>\nAmmo: 30<br/>\n<br/>\n",
        "Raw Payload Capacity Required: 40<br/>\nEffective Payload Capacity Required: 60<br/>\n",
        "<h5>Requests:</h5>Requests Total: 1<br/>\nRequests Unprocessed: 1<br/>\nRequests Despatched: 0<br/>\n",
        "Requests Suspended No Available Transport: 0<br/>\nRequests No Request: 0<br/>\n",
        "Requests Outstanding: 1<br/>\n",
        "SupplyRuns: 0<br/>\n",
        "<h5>Drawing Units:</h5>Drawing Units Total: 1<br/>\nDrawing SubBases: 0<br/>\n<br/>\n",
        "Base: " + id + " : 1st Bn<br/>\n",
    };
    // Each search starts where the last match ended, so the lines must come in this order. Text
    // between two matches is allowed, such as the value after "Initial Ammo Stock Level: ", which
    // the test does not fix.
    std::size_t at = depot;
    for (const std::string& line : lines) {
        const std::size_t next = text.find(line, at);
        ASSERT_NE(next, std::string::npos) << line << "\n" << text.substr(at);
        at = next + line.size();
    }
    // The last match must end exactly at the end of the file: nothing follows the depot.
    EXPECT_EQ(at, text.size()) << text.substr(at);
    EXPECT_EQ(ReadText(temp.Path() / "Dump" / "unit.htm").find("Depot:"), std::string::npos);
}

TEST(DeveloperDumpDepotTest, AMissingSupplyDumpSaysSo)
{
    TempFolder temp;
    CurrentDirectoryChanger inTemp{temp.Path()};
    ScenTestScenario fixture;
    OpenDumpFile(GetDumpPath("none.htm"), fixture.scenario);
    DumpSupplyDump(nullptr);
    CloseDumpFile();
    const std::string text = ReadText(temp.Path() / "Dump" / "none.htm");
    // Searching with the end of the head in front proves that the line comes first in the report.
    EXPECT_NE(text.find("</html>\nNo Dump<br/>\n"), std::string::npos) << text;
}
} // namespace
