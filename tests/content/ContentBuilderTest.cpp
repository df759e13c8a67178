/*
 * Builds playable map, establishment and scenario files from readable JSON sources and checks them
 * by opening the result as the game would. Each test gets its own copy of the sample sources in a
 * temporary folder, may edit their text, then runs ContentBuilder::Build and either inspects the
 * opened ScenarioDocument or matches the text of the ContentError thrown. Build takes its folders
 * as arguments, but the content root is also set through FPContentFolders, so SetUp must run
 * before a document is opened and TearDown clears it again. The edits are plain text searches, so
 * the tests depend on the exact spelling, spacing and order of fields in the sample files.
 * Expected figures such as unit counts, places and points belong to that sample and change with
 * it.
 */
#include "content/ContentBuilder.h"

#include "app/ScenarioDocument.h"
#include "content/ContentError.h"
#include "estab/EstabForce.h"
#include "estab/EstabFormationEffects.h"
#include "estab/EstabNation.h"
#include "estab/EstabPodDatabase.h"
#include "estab/EstabService.h"
#include "events/ScenDailyAirEvent.h"
#include "events/ScenDailyWeather.h"
#include "events/ScenReinforcement.h"
#include "events/ScenReinforcementSchedule.h"
#include "events/ScenWeatherConditions.h"
#include "events/ScenWeatherRegion.h"
#include "forces/ScenForceTypes.h"
#include "forces/ScenRealForce.h"
#include "foundation/FPContentFolders.h"
#include "intel/ScenIntelEnemyForce.h"
#include "map/Map.h"
#include "map/MapLayerCodes.h"
#include "map/MapPodDatabase.h"
#include "map/MapTerrainTable.h"
#include "platform/TempFolder.h"
#include "pod/CPodObjectIterator.h"
#include "scenario/ScenCommand.h"
#include "scenario/ScenComputerPlayer.h"
#include "scenario/ScenHumanPlayer.h"
#include "scenario/ScenPodDatabase.h"
#include "scenario/ScenScenario.h"
#include "scenario/ScenScenarioHeader.h"
#include "scenario/ScenSide.h"
#include "scenario/ScenVictoryCondition.h"
#include "supply/ScenSupplyEntryPoint.h"
#include "tasks/ScenTask.h"
#include "tasks/TaskEnumerations.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace
{
// The macro has to name a folder that holds the three source files, because SetUp copies them from
// there. Tests edit the copies and leave this folder as it is.
const std::filesystem::path kSampleSource = TARVEX_SAMPLE_SOURCE;

// Returns the whole file as raw bytes; binary mode keeps line ends untouched, which matters for
// the picture's bytes and for searches that contain "\n". A file that cannot be opened gives an
// empty string rather than an error, so callers notice it by a failed search or size check.
std::string ReadText(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Replaces the file's whole content. The stream is a temporary, so it is flushed and closed at the
// end of the statement and a Build called next reads the new text. A failed write is not reported
// here.
void WriteText(const std::filesystem::path& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

// A copy of the sample's source files and a content root to build into.
class ContentBuilderTest : public ::testing::Test
{
protected:
    // Runs before each test on a fresh fixture object, so edits made by one test do not reach
    // another.
    void SetUp() override
    {
        // copy_file does not create missing folders, so the target folder has to exist first.
        std::filesystem::create_directories(Source());
        for (const char* name :
             {ContentBuilder::kMapSource, ContentBuilder::kEstabSource, ContentBuilder::kScenarioSource})
            std::filesystem::copy_file(kSampleSource / name, Source() / name);
        // The root set here is the same folder the tests pass to Build, so the document looks for
        // content where the builder has put it.
        FPContentFolders::SetContentRoot(Root());
        FPContentFolders::SetUserDataRoot(temp.Path() / "data");
    }
    // The root was set through a static call and would outlive the fixture, so it is put back to
    // an empty path. The temporary folder itself goes later, when the fixture's members are
    // destroyed.
    void TearDown() override { FPContentFolders::SetContentRoot({}); }

    std::filesystem::path Source() const { return temp.Path() / "source"; }
    std::filesystem::path Root() const { return temp.Path() / "content"; }

    // Every file under the content root with its bytes.
    std::map<std::string, std::string> Outputs() const
    {
        // Keyed by path relative to the root, so two snapshots compare equal exactly when the same
        // files hold the same bytes. Stray files left behind show up as extra keys, while an empty
        // folder leaves no trace.
        std::map<std::string, std::string> files;
        // The iterator throws on a folder that does not exist. A root not yet created therefore
        // counts as no outputs, which the tests of refused sources rely on.
        if (std::filesystem::exists(Root()))
            for (const auto& entry : std::filesystem::recursive_directory_iterator(Root()))
                if (entry.is_regular_file())
                    files[entry.path().lexically_relative(Root()).string()] = ReadText(entry.path());
        return files;
    }

    // Owns the folder that holds both the sources and the built content; Source() and Root() are
    // paths inside it.
    TempFolder temp;
};

TEST_F(ContentBuilderTest, TheSampleBuildsIntoFilesTheGameOpens)
{
    // The returned paths are checked first, since the rest of the test opens the scenario through
    // them. They show that each kind of content goes to its own folder under the root.
    const ContentBuilder::Outputs outputs = ContentBuilder::Build(Source(), Root());
    EXPECT_EQ(outputs.map, Root() / "Maps" / "Sample.tvp");
    EXPECT_EQ(outputs.estab, Root() / "Estabs" / "Sample.tve");
    EXPECT_EQ(outputs.scenario, Root() / "Scenarios" / "Sample.tvs");

    // The document stays in scope to the end of the test because the scenario, map, sides and
    // units below are all reached through it.
    ScenarioDocument document;
    document.OpenForPlay(outputs.scenario);
    ScenScenario* scenario = document.GetScenario();
    ASSERT_NE(scenario, nullptr);
    EXPECT_EQ(scenario->GetName(), "The Bridge at Vellin");
    ASSERT_EQ(scenario->GetSideCount(), 2);
    // The sample's staffs take their full planning and passing times: its
    // orders reach the units only after the delay the game estimates.
    EXPECT_EQ(scenario->GetOrdersDelay(), CPodFloat(1));

    // The map: its size, and terrain where the readable file put it.
    Map* map = document.GetMap();
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->GetSize().cx, 10000);
    EXPECT_EQ(map->GetSize().cy, 8000);
    MapTerrainTable* terrain = map->GetTerrainTable();
    // The table is asked to build itself before a cell or a height is read from it.
    terrain->EnsureBuilt();
    // The layer numbers are paired with the sample's terrain by position: the first two points lie
    // inside areas the source draws, and the third has to lack the woods layer, so a map covered
    // in woods throughout would not pass.
    EXPECT_TRUE(terrain->GetCellAt({2500, 4050}).HasLayer(18)) << "town";
    EXPECT_TRUE(terrain->GetCellAt({1300, 1200}).HasLayer(13)) << "woods";
    EXPECT_FALSE(terrain->GetCellAt({1300, 5000}).HasLayer(13)) << "open ground";
    // Compares two heights rather than fixing either, so the test holds for any scale of altitude
    // bands as long as the ridge comes out above the low ground.
    EXPECT_GT(terrain->GetHeightAt({8700, 1700}), terrain->GetHeightAt({3000, 1000})) << "the ridge stands higher";

    // The order of battle: each side a tree under one head, one human and
    // one computer player, reinforcements still to come.
    std::map<ScenSide*, int> units;
    int reinforcements = 0;
    for (CPodObjectIterator<ScenRealForce> it(&document.GetScenarioDatabase()); !it.AtEnd(); it.Next()) {
        ScenRealForce* unit = it.Current();
        ++units[unit->GetSide()];
        // Stops the test at the first unit without an establishment or a service, because the next
        // lines dereference both.
        ASSERT_NE(unit->GetEstab(), nullptr) << unit->GetName();
        ASSERT_NE(unit->GetService(), nullptr) << unit->GetName();
        EXPECT_EQ(unit->GetService()->GetPlanningTime(kEstabSizeBrigade), FPDuration::FromMinutes(45));
        // Units enter the scenario at full strength: the personnel equal the figure of their
        // establishment record.
        EXPECT_EQ(unit->GetPersonnel(), unit->GetEstab()->GetFullStrength()) << unit->GetName();
        // Counts units and not arrivals, so a headquarters and the companies that come in with it
        // would each add one.
        if (unit->GetStatus() == kScenForceReinforcement)
            ++reinforcements;
    }
    for (std::int32_t index = 0; index < 2; ++index) {
        ScenSide* side = scenario->GetSide(index);
        // A floor rather than the exact size, so small changes to the sample do not break this
        // test. The test of copies further down fixes the exact number at 24 a side.
        EXPECT_GE(units[side], 20) << index;
        ASSERT_NE(side->GetTopForce(), nullptr) << index;
        EXPECT_GE(side->GetTopForce()->GetSubordinates().GetSize(), 4) << index;
    }
    EXPECT_GE(reinforcements, 2);
    // Each side's supply comes in at an entry point it favours on every day,
    // and its air support opens each day with a daily air event.
    std::int32_t dailyAirEvents = 0;
    // The iterator walks the events stored in the database, while Contains asks whether the
    // scenario lists them. An event that is stored but not listed adds nothing, so a total of two
    // proves both have been stored and listed.
    for (CPodObjectIterator<ScenDailyAirEvent> it(&document.GetScenarioDatabase()); !it.AtEnd(); it.Next())
        dailyAirEvents += scenario->GetEvents().Contains(it.Current()) ? 1 : 0;
    EXPECT_EQ(dailyAirEvents, 2);
    // The attacker has two roads in, the main one favoured three to one.
    const std::vector<std::int32_t> priorities[2] = {{3, 1}, {1}};
    for (std::int32_t index = 0; index < 2; ++index) {
        SCOPED_TRACE(index);
        ScenSide* side = scenario->GetSide(index);
        // Asserted before the inner loop so that indexing the side's list with k stays inside it.
        ASSERT_EQ(side->GetEntryPoints().size(), priorities[index].size());
        for (std::size_t k = 0; k < priorities[index].size(); ++k) {
            const ScenSupplyEntryPoint* entryPoint = side->GetEntryPoints()[k].Get();
            ASSERT_NE(entryPoint, nullptr);
            EXPECT_EQ(entryPoint->GetSide(), side);
            // An entry point has to be known in two ways: in the side's own list, from which it
            // was taken, and through this query on the side.
            EXPECT_TRUE(side->HasInAllEntryPoints(entryPoint));
            // Days are numbered from 1 up to and including the day count, unlike the lists by day,
            // which start at 0.
            for (std::int32_t day = 1; day <= scenario->GetDayCount(); ++day)
                EXPECT_EQ(entryPoint->GetPriorityForDay(day), priorities[index][k]);
        }
        // Supply priorities and air availability hold one entry per day of the scenario, so a
        // change in its length has to carry through to both lists.
        EXPECT_EQ(side->GetDailySupplyPriorities().GetSize(), scenario->GetDayCount());
        ASSERT_EQ(side->GetAirAvailability().GetSize(), scenario->GetDayCount());
        EXPECT_GT(side->GetAirAvailability()[0].types[0].counts[3], 0);
    }
    int humans = 0;
    int computers = 0;
    for (CPodObjectIterator<ScenHumanPlayer> it(&document.GetScenarioDatabase()); !it.AtEnd(); it.Next()) {
        // A player without a command adds nothing, so the totals below count players who really
        // hold one.
        humans += it.Current()->GetCommand() != nullptr ? 1 : 0;
        // Without its plan the player's orders would have nowhere to go.
        EXPECT_NE(it.Current()->GetPlayerPlan(), nullptr);
    }
    for (CPodObjectIterator<ScenComputerPlayer> it(&document.GetScenarioDatabase()); !it.AtEnd(); it.Next())
        computers += it.Current()->GetCommand() != nullptr ? 1 : 0;
    EXPECT_EQ(humans, 1);
    EXPECT_EQ(computers, 1);

    // Every unit has its picture with the other side; the few the scenario
    // names as known stand on the map where they are, the rest unknown.
    std::vector<std::string> known;
    // Goes through the units again, this time for the picture the enemy side keeps of each. Names
    // of units shown on the map are gathered and compared as a whole at the end, so one too many
    // fails as well as one too few.
    for (CPodObjectIterator<ScenRealForce> it(&document.GetScenarioDatabase()); !it.AtEnd(); it.Next()) {
        const ScenRealForce* unit = it.Current();
        const ScenIntelEnemyForce* picture = unit->GetEnemyPicture();
        ASSERT_NE(picture, nullptr) << unit->GetName();
        // The picture belongs to the side that looks, not to the side of the unit it shows.
        EXPECT_EQ(picture->GetOwnerSide(), unit->GetSide()->GetEnemySide()) << unit->GetName();
        if (picture->IsOnMap()) {
            known.push_back(unit->GetName());
            // A known unit is shown where it really stands, so the picture starts without error in
            // the place.
            EXPECT_EQ(picture->GetLocation(), unit->GetLocation());
            EXPECT_GT(picture->GetIntelQuality(), CPodFloat());
            EXPECT_GT(picture->GetPersonnel(), 0);
        }
    }
    // Sorting frees the comparison from the order in which the database yields units. The expected
    // names are written in byte order, where digits come before letters: "1 ...", "2 ...", then "B
    // Company".
    std::sort(known.begin(), known.end());
    EXPECT_EQ(known, (std::vector<std::string>{"1 Anti-Tank Company", "2 Grenadier Company", "B Company"}));
}

// A side's total of victory points is what its objectives are worth, so
// that each objective's share of it is defined and the shares are whole.
TEST_F(ContentBuilderTest, EachSidesVictoryPointsTotalIsWhatItsObjectivesAreWorth)
{
    const ContentBuilder::Outputs outputs = ContentBuilder::Build(Source(), Root());
    ScenarioDocument document;
    document.OpenForPlay(outputs.scenario);
    ScenScenario* scenario = document.GetScenario();
    ASSERT_NE(scenario, nullptr);
    // The sample's objectives: 100 + 20, 50 + 10, 150 + 30 and 0 + 2280;
    // and 100 + 40, 50 + 20, 150 + 40.
    const std::int32_t totals[2] = {2640, 400};
    for (std::int32_t index = 0; index < 2; ++index) {
        SCOPED_TRACE(index);
        ScenSide* side = scenario->GetSide(index);
        // Adds occupation and time points of each condition. The first operand is widened to 64
        // bits, so the addition itself is done in 64 bits.
        std::int64_t worth = 0;
        for (const auto& entry : side->GetVictoryConditions())
            worth += std::int64_t{entry.Get()->GetOccupationPoints()} + entry.Get()->GetTimePoints();
        // One figure is asked for three times: as the sum over the opened conditions, as the
        // side's stored base and as the total in its victory figures. A builder that filled in the
        // conditions but not the base would fail at the second.
        EXPECT_EQ(worth, totals[index]);
        EXPECT_EQ(side->GetPointsBase(), totals[index]);
        EXPECT_EQ(side->GetVictoryFigures().totalPoints, totals[index]);
    }
}

// The objectives that give the side's task become the side's tasks, in the
// objectives' order, each scoring its own objective and held by the side's
// top headquarters; times come from the objective or the scenario.
TEST_F(ContentBuilderTest, ObjectivesWithATaskBecomeTheSidesTasksInTheFilesOrder)
{
    // The sample file is changed before the build so that one task starts later than the scenario;
    // without that, tasks would not differ in start or status.
    const std::filesystem::path path = Source() / ContentBuilder::kScenarioSource;
    std::string text = ReadText(path);
    // The ford held from 09:00 only.
    const std::string ford = "\"description\": \"Hold the ford south of Vellin.\",";
    // The check must come first: adding the length to a failed search would give a position that
    // has nothing to do with the ford.
    ASSERT_NE(text.find(ford), std::string::npos);
    // Replacing zero characters inserts. The search text ends with the comma after the description
    // and the inserted field brings its own comma, so the JSON stays valid.
    text.replace(text.find(ford) + ford.size(), 0, " \"start\": \"17 Sep 1944 09:00\",");
    WriteText(path, text);
    const ContentBuilder::Outputs outputs = ContentBuilder::Build(Source(), Root());
    ScenarioDocument document;
    document.OpenForPlay(outputs.scenario);
    ScenScenario* scenario = document.GetScenario();
    ASSERT_NE(scenario, nullptr);
    // Parsed from the same text as was put into the file, so the test compares dates and does not
    // depend on how they are stored.
    FPDateTime morning;
    ASSERT_TRUE(morning.SetFromText("17 Sep 1944 09:00"));

    // One row per objective of the computer's side, in the order of the file. A task that starts
    // with the scenario is current at once, while the ford, moved to 09:00 in a scenario that
    // starts at 05:00, is still in the future.
    struct Case
    {
        std::int32_t type;
        FPPoint<std::int32_t> at;
        FPDateTime start;
        std::int32_t status;
    } const cases[] = {
        {TaskType::kDefend, {5300, 4000}, scenario->GetStartTime(), TaskStatus::kCurrent},
        {TaskType::kDefend, {5500, 6500}, morning, TaskStatus::kFuture},
        {TaskType::kHold, {8200, 2000}, scenario->GetStartTime(), TaskStatus::kCurrent},
    };
    ScenSide* computer = scenario->GetSide(1);
    const auto& tasks = computer->GetSideTasks();
    const auto& conditions = computer->GetVictoryConditions();
    // The sizes are asserted because the loop indexes both lists with the same i. The conditions
    // are counted in a signed type, hence the casts.
    ASSERT_EQ(tasks.size(), std::size(cases));
    ASSERT_EQ(conditions.GetSize(), static_cast<std::int32_t>(std::size(cases)));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        const Case& c = cases[i];
        ScenTask* task = tasks[i].Get();
        ASSERT_NE(task, nullptr);
        EXPECT_EQ(task->GetType(), c.type);
        EXPECT_EQ(task->GetLocation(), c.at);
        EXPECT_TRUE(task->IsSideTask());
        ASSERT_NE(task->GetForce(), nullptr);
        // The objectives do not say who carries them out; the task falls to the unit at the head
        // of the side's tree.
        EXPECT_EQ(task->GetForce()->GetName(), "Varn Regiment HQ");
        EXPECT_EQ(task->GetStartTime(), c.start);
        // The source gives these objectives no end, so the tasks run to the end of the scenario.
        EXPECT_EQ(task->GetEndTime(), scenario->GetEndTime());
        EXPECT_EQ(task->GetStatus(), c.status);
        // Each scores its own objective.
        EXPECT_EQ(conditions[static_cast<std::int32_t>(i)].Get()->GetObjective().Get(), task);
        // The link is checked from both ends: the condition points to its task and the task points
        // back to the same condition.
        EXPECT_EQ(task->GetVictoryCondition(), conditions[static_cast<std::int32_t>(i)].Get());
    }
    // The human side's objectives give no task of the side; the one held by
    // its headquarters standing on it is that unit's Secure.
    ScenSide* human = scenario->GetSide(0);
    EXPECT_TRUE(human->GetSideTasks().empty());
    // Index 3 is the first side's fourth objective, the one whose "heldBy" names the headquarters.
    // It has a task to score against although the side's own list of tasks is empty.
    const ScenTask* kept = human->GetVictoryConditions()[3].Get()->GetObjective().Get();
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->GetType(), TaskType::kSecure);
    // This flag separates a task given through "heldBy", which belongs to one unit, from the tasks
    // of the side checked above.
    EXPECT_FALSE(kept->IsSideTask());
    ASSERT_NE(kept->GetForce(), nullptr);
    EXPECT_EQ(kept->GetForce()->GetName(), "4th Brigade HQ");
}

// A scenario written before objectives gave tasks builds and opens as it
// did: its objectives score, and its side has no tasks.
TEST_F(ContentBuilderTest, AScenarioWhoseObjectivesGiveNoTasksStillBuilds)
{
    const std::filesystem::path path = Source() / ContentBuilder::kScenarioSource;
    std::string text = ReadText(path);
    // "Defend" stands twice on purpose. Each pass erases the first match, so the second pass finds
    // the next objective with the same task.
    for (const char* task : {"Defend", "Defend", "Hold"}) {
        // The key begins with the comma that ends the field before it. Erasing from there removes
        // the separator together with the task, so no comma is left dangling.
        const std::string key = ",\n     \"task\": \"" + std::string(task) + "\",";
        const std::size_t at = text.find(key);
        ASSERT_NE(at, std::string::npos) << task;
        // The first closing bracket after the task ends the coordinates of its "at" field. Cutting
        // through it takes out task and place together, which is needed because a place without a
        // task is refused.
        const std::size_t close = text.find(']', at);
        text.erase(at, close + 1 - at);
    }
    WriteText(path, text);
    const ContentBuilder::Outputs outputs = ContentBuilder::Build(Source(), Root());
    ScenarioDocument document;
    document.OpenForPlay(outputs.scenario);
    ScenScenario* scenario = document.GetScenario();
    ASSERT_NE(scenario, nullptr);
    ScenSide* computer = scenario->GetSide(1);
    EXPECT_TRUE(computer->GetSideTasks().empty());
    EXPECT_EQ(computer->GetVictoryConditions().GetSize(), 3);
    // The conditions are still there to score, but none of them is tied to a task.
    for (const auto& entry : computer->GetVictoryConditions())
        EXPECT_EQ(entry.Get()->GetObjective().Get(), nullptr);
}

// The header is read on its own from the database and compared with the opened scenario, so the
// two cannot drift apart. The second half decodes the map picture by hand, byte by byte, instead
// of trusting a picture reader.
TEST_F(ContentBuilderTest, TheScenarioHeaderGivesTheChooserItsLengthAndUnitCount)
{
    const ContentBuilder::Outputs outputs = ContentBuilder::Build(Source(), Root());
    ScenarioDocument document;
    document.OpenForPlay(outputs.scenario);
    ScenScenario* scenario = document.GetScenario();
    ASSERT_NE(scenario, nullptr);
    ScenScenarioHeader header;
    ASSERT_TRUE(header.Read(document.GetScenarioDatabase()));
    EXPECT_EQ(header.Name, "The Bridge at Vellin");
    EXPECT_EQ(header.StartTime, scenario->GetStartTime());
    EXPECT_EQ(header.Duration, scenario->GetEndTime() - scenario->GetStartTime());
    // Guards the comparison above, which would also hold if start and end were the same.
    EXPECT_GT(header.Duration.GetMinutes(), 0u);
    // Counted from the database rather than written as a number, so the header is tested against
    // what the scenario really holds, units that arrive later included.
    std::int32_t units = 0;
    for (CPodObjectIterator<ScenRealForce> it(&document.GetScenarioDatabase()); !it.AtEnd(); it.Next())
        ++units;
    EXPECT_GT(units, 0);
    EXPECT_EQ(header.ListNumber, units);

    // The picture of the map it names lies beside it: a 24-bit picture of
    // the map's shape, the town and the woods in their colours where the
    // map has them, and the ridge lighter than the low ground.
    EXPECT_EQ(header.Text1, "Sample.bmp");
    // The header gives a bare file name, resolved against the folder of the scenario file.
    const std::string bmp = ReadText(outputs.scenario.parent_path() / header.Text1);
    // A BMP file starts with a 14-byte file header and a 40-byte info header, 54 bytes in all.
    // Having more than that makes the header reads below stay inside the string.
    ASSERT_GT(bmp.size(), 54u);
    // Reads four bytes, lowest first, as BMP stores its numbers. The cast through unsigned char
    // keeps bytes of 0x80 and above from turning negative and spoiling the higher bits. There is
    // no range check: at + 3 has to lie inside the file.
    const auto word = [&bmp](std::size_t at) {
        return static_cast<std::uint32_t>(static_cast<unsigned char>(bmp[at])) |
               static_cast<std::uint32_t>(static_cast<unsigned char>(bmp[at + 1])) << 8 |
               static_cast<std::uint32_t>(static_cast<unsigned char>(bmp[at + 2])) << 16 |
               static_cast<std::uint32_t>(static_cast<unsigned char>(bmp[at + 3])) << 24;
    };
    EXPECT_EQ(bmp[0], 'B');
    EXPECT_EQ(bmp[1], 'M');
    // The info header keeps width at byte 18 and height at byte 22. The expected 320 by 256 has
    // the same 5 to 4 shape as the map's 10000 by 8000.
    const std::uint32_t width = word(18);
    const std::uint32_t height = word(22);
    EXPECT_EQ(width, 320u);
    EXPECT_EQ(height, 256u);
    // The bit depth fills just two bytes, and the mask drops the two bytes after it, which belong
    // to the next field.
    EXPECT_EQ(word(28) & 0xFFFF, 24u);
    // A row is 320 pixels of 3 bytes, 960 bytes, already a multiple of four, so BMP's row padding
    // adds nothing. With 256 rows the file is 54 + 245760 = 245814 bytes.
    ASSERT_EQ(bmp.size(), 54u + 960u * height);
    // The colour of the pixel over a map point (10000 x 8000 metres).
    const auto pixel = [&](std::int32_t x, std::int32_t y) {
        const std::uint32_t column = static_cast<std::uint32_t>(x) * width / 10000;
        const std::uint32_t row = static_cast<std::uint32_t>(y) * height / 8000;
        // A BMP with positive height stores its bottom row first, so row 129 from the top is
        // stored row 126, and the town's pixel starts at 54 + 960 * 126 + 80 * 3 = 121254. Bytes
        // lie blue, green, red, so the value reads 0xRRGGBB; the mask removes the fourth byte,
        // which belongs to the next pixel.
        return word(54 + 960 * (height - 1 - row) + column * 3) & 0xFFFFFF;
    };
    EXPECT_EQ(pixel(2500, 4050), 0x9C7C78u) << "town";
    EXPECT_EQ(pixel(1300, 1200), 0x3C6E32u) << "woods";
    // Shifting by 16 leaves the red part, which is enough to compare brightness without fixing the
    // shade of either height.
    EXPECT_GT(pixel(8700, 1700) >> 16, pixel(3000, 1000) >> 16) << "the ridge lighter";
}

// Covers both levels at which colours can be given: for the side, and for a single force record,
// which then wins over the side. The inserted colours mix small and capital hex digits, so both
// spellings have to be accepted.
TEST_F(ContentBuilderTest, EachSidesForcesTakeTheSidesIconColoursAndAForceMayGiveItsOwn)
{
    // The field battery gets colours of its own.
    const std::filesystem::path path = Source() / ContentBuilder::kEstabSource;
    std::string text = ReadText(path);
    const std::string batteryRecord = "{ \"name\": \"Field Battery\",";
    const std::size_t at = text.find(batteryRecord);
    ASSERT_NE(at, std::string::npos);
    // Goes in straight after the record's name and ends with a comma, so the fields that follow
    // stay valid. All four colours are given, since a force that names its own set has to name it
    // in full.
    text.insert(at + batteryRecord.size(),
                " \"iconColours\": { \"fill\": \"#ffff80\", \"light\": \"#FFFFFF\", \"dark\": \"#404000\", "
                "\"name\": \"#102030\" },");
    WriteText(path, text);
    const ContentBuilder::Outputs outputs = ContentBuilder::Build(Source(), Root());
    ScenarioDocument document;
    document.OpenForPlay(outputs.scenario);
    ASSERT_NE(document.GetScenario(), nullptr);

    // Colours as the icon keeps them: red in the low byte.
    struct Expected
    {
        const char* side;
        std::uint32_t fill, light, dark, name;
    };
    const Expected allied{"allied", 0xFFE080, 0xFFF6D8, 0x6A4000, 0x000000};
    const Expected enemy{"enemy", 0x8080FF, 0xD8D8FF, 0x00006A, 0x000000};
    const Expected battery{"own colours", 0x80FFFF, 0xFFFFFF, 0x004040, 0x302010};
    // Slots 0 and 1 count units in the first and second side's colours, slot 2 the batteries with
    // their own.
    int checked[3] = {};
    for (CPodObjectIterator<ScenRealForce> it(&document.GetScenarioDatabase()); !it.AtEnd(); it.Next()) {
        const ScenRealForce* unit = it.Current();
        ASSERT_NE(unit->GetEstab(), nullptr);
        // Wrapped in a string so that the names are compared by their text.
        const bool own = std::string(unit->GetEstab()->GetName()) == "Field Battery";
        const bool first = unit->GetSide() == document.GetScenario()->GetSide(0);
        // The force's own colours are tested for first, so a battery is held to them whichever
        // side it fights on.
        const Expected& expected = own ? battery : (first ? allied : enemy);
        SCOPED_TRACE(std::string(unit->GetName()) + ": " + expected.side);
        const EstabForceIcon& icon = unit->GetEstab()->GetIcon();
        EXPECT_EQ(icon.GetColour(0).GetValue(), expected.fill);
        EXPECT_EQ(icon.GetColour(1).GetValue(), expected.light);
        EXPECT_EQ(icon.GetColour(2).GetValue(), expected.dark);
        EXPECT_EQ(icon.GetColour(3).GetValue(), expected.name);
        ++checked[own ? 2 : (first ? 0 : 1)];
    }
    // Without these the test would pass if the loop met no units of a kind, for instance if the
    // record were renamed and no battery recognised.
    EXPECT_GT(checked[0], 0);
    EXPECT_GT(checked[1], 0);
    EXPECT_GT(checked[2], 0);
}

// Every kind of unit in the sample draws the marker of its echelon on its
// symbol, headquarters and bases as much as companies; a force may name its
// own (the regiment's three bars, which no size gives).
TEST_F(ContentBuilderTest, EachOfTheSamplesUnitTypesDrawsTheSizeMarkerOfItsEchelonUnlessItNamesItsOwn)
{
    // The regiment's headquarters is given its marker before the build; the other records are left
    // to take theirs from their size.
    const std::filesystem::path path = Source() / ContentBuilder::kEstabSource;
    std::string text = ReadText(path);
    const std::string regiment = "{ \"name\": \"Regiment HQ\",";
    const std::size_t at = text.find(regiment);
    ASSERT_NE(at, std::string::npos);
    text.insert(at + regiment.size(), " \"sizeMarker\": \"III\",");
    WriteText(path, text);
    const ContentBuilder::Outputs outputs = ContentBuilder::Build(Source(), Root());
    ScenarioDocument document;
    document.OpenForPlay(outputs.scenario);
    ASSERT_NE(document.GetEstabDatabase(), nullptr);

    // The complete list of the establishment's force names. Whole maps are compared, so a force
    // added to the sample without a row here fails just like one with the wrong marker.
    const std::map<std::string, std::string> expected = {
        {"Brigade HQ", "X"},        {"Battalion HQ", "II"},      {"Rifle Company", "I"},
        {"Support Company", "I"},   {"Tank Company", "I"},       {"Armoured HQ", "II"},
        {"Field Battery", "I"},     {"Supply Base", "II"},       {"Regiment HQ", "III"},
        {"Rifle Battalion HQ", "II"}, {"Grenadier Company", "I"}, {"Heavy Weapons Company", "I"},
        {"Armour Company", "I"},    {"Anti-Tank Company", "I"},  {"Gun Battery", "I"},
        {"Supply Depot", "II"},
    };
    std::map<std::string, std::string> drawn;
    // Walks the establishment's database and not the scenario's, so types that no unit uses are
    // covered as well.
    for (CPodObjectIterator<EstabForce> it(document.GetEstabDatabase()); !it.AtEnd(); it.Next())
        drawn[it.Current()->GetName()] =
            GetSizeMarkerName(it.Current()->GetIcon().GetValue(EstabForceIcon::kSizeMarkerValue));
    EXPECT_EQ(drawn, expected);
    // The scenario's units draw their establishment's symbol.
    for (CPodObjectIterator<ScenRealForce> it(&document.GetScenarioDatabase()); !it.AtEnd(); it.Next())
        EXPECT_EQ(it.Current()->GetIcon(), it.Current()->GetEstab()->GetIcon()) << it.Current()->GetName();
}

// Whoever plays a side holds its one command, and every unit of the side's
// tree, however deep, belongs to it; each unit answers to its headquarters
// for good (the chain the force groups and supply follow), the head to none.
TEST_F(ContentBuilderTest, EachSidesWholeTreeIsTheOneCommandItsPlayerHolds)
{
    const ContentBuilder::Outputs outputs = ContentBuilder::Build(Source(), Root());
    ScenarioDocument document;
    document.OpenForPlay(outputs.scenario);
    ScenScenario* scenario = document.GetScenario();
    ASSERT_NE(scenario, nullptr);
    // One command per side and in the order of the sides, since the loop uses the same index for
    // both.
    ASSERT_EQ(scenario->GetCommands().GetSize(), 2);
    for (std::int32_t index = 0; index < 2; ++index) {
        ScenSide* side = scenario->GetSide(index);
        ScenCommand* command = scenario->GetCommands()[index].Get();
        ASSERT_NE(command, nullptr) << index;
        EXPECT_EQ(command->GetSide(), side) << index;
        EXPECT_EQ(command->GetForce(), side->GetTopForce()) << index;
        // Neither a parent nor subcommands: the command stands alone, and the whole depth of the
        // side is in the tree of forces instead.
        EXPECT_EQ(command->GetParent(), nullptr) << index;
        EXPECT_EQ(command->GetSubcommands().GetSize(), 0) << index;
        ScenPlayer* player = command->GetPlayer();
        ASSERT_NE(player, nullptr) << index;
        // Player and command point at each other, so the link is followed in both directions.
        EXPECT_EQ(player->GetCommand(), command) << index;
        // The sample's first side is the person's, the second the computer's.
        const ScenHumanPlayer* person = dynamic_cast<ScenHumanPlayer*>(player);
        EXPECT_EQ(person != nullptr, index == 0) << index;

        std::int32_t units = 0;
        // The side's flat list of forces is walked, which reaches units at any depth without
        // following the tree.
        for (const CPodIDPtr<ScenRealForce>& entry : side->GetForces()) {
            const ScenRealForce* unit = entry.Get();
            ASSERT_NE(unit, nullptr);
            ++units;
            EXPECT_EQ(unit->GetCommand(), command) << unit->GetName();
            EXPECT_EQ(unit->GetHumanPlayer(), person) << unit->GetName();
            EXPECT_EQ(unit->GetSecondName(), unit->GetName());
            // The head has nobody above it, so it is checked for a null second superior and then
            // skipped; the checks after this need a superior.
            if (unit == side->GetTopForce()) {
                EXPECT_EQ(unit->GetSecondSuperior(), nullptr) << unit->GetName();
                continue;
            }
            const ScenRealForce* superior = unit->GetSuperior();
            ASSERT_NE(superior, nullptr) << unit->GetName();
            // Two references to the superior have to agree at the start, the current one and the
            // second one.
            EXPECT_EQ(unit->GetSecondSuperior(), superior) << unit->GetName();
            // The tree is linked both ways: the superior's list of subordinates has to contain the
            // unit that names it.
            const auto& listed = superior->GetSubordinates();
            EXPECT_NE(std::find(listed.begin(), listed.end(), unit), listed.end()) << unit->GetName();
        }
        EXPECT_GE(units, 20) << index;
    }
}

// Runs a table of single faults against sources that are otherwise good. For each it expects a
// ContentError naming the file and the path of the field, and outputs identical to those of the
// last good build, byte for byte.
TEST_F(ContentBuilderTest, ABadSourceNamesFileAndFieldAndLeavesTheOutputsAlone)
{
    // One fault: in the named file the first match of find is swapped for replace, and message
    // must occur somewhere in the error text. The first match decides which record is hit, so the
    // indices in a message follow the order of the sample; the first "role": "Line" belongs to
    // sides[0].forces[2]. The row with 27 copies shows the limit counting both sides: each has 1 +
    // 23 * 27 = 622 units, and 622 + 622 = 1244 passes 1200.
    struct Case
    {
        const char* file;
        const char* find;
        const char* replace;
        // Often just the start or a distinctive part of the text, because it is searched for and
        // not compared in full.
        const char* message;
    } const cases[] = {
        {"map.json", "\"width\": 10000", "\"width\": 10", "map.json: width: 10 is outside 1000..100000"},
        {"map.json", "\"width\": 10000", "\"width\": \"wide\"", "map.json: width: must be a whole number, not a text"},
        {"map.json", "[[5200, 0],", "[[12000, 0],", "map.json: lines[0].points[0]: the point (12000, 0) lies outside"},
        {"map.json", "\"terrain\": \"Town\"", "\"terrain\": \"Metropolis\"",
         "map.json: areas[0].terrain: \"Metropolis\" is no area terrain"},
        {"map.json", "[[7200, 3600], [7800, 3600], [7800, 4200], [7200, 4200]]", "[[7200, 3600], [7800, 3600]]",
         "map.json: areas[1].polygon: has 2 points; 3 to 5000 are allowed"},
        {"map.json", "{ \"band\": 3,", "{ \"band\": 17,", "map.json: altitudes[2].band: 17 is outside 1..16"},
        {"map.json", "\"lines\": [", "\"roads\": [], \"lines\": [", "map.json: roads: unknown field"},
        {"map.json", "\"altitudes\": [", "\"altitudes\": [ ,", "map.json: not valid JSON"},
        {"map.json", "\"width\": 10000", "\"width\": 1e400", "map.json: not valid JSON: number overflow"},
        {"estab.json", "\"batch\": 1000", "\"batch\": -5", "estab.json: ammo[0].batch: -5 is outside"},
        {"estab.json", "{ \"Rifle\": 120, \"Machine Gun\": 4,", "{ \"Rifel\": 120, \"Machine Gun\": 4,",
         "estab.json: sides[0].forces[0].equipment.Rifel: no weapon or vehicle is named \"Rifel\""},
        {"estab.json", "{ \"range\": 300, \"accuracy\": 0.6 }", "{ \"range\": 50, \"accuracy\": 0.6 }",
         "estab.json: weapons[0].tables[0].points[1].range: ranges must rise"},
        {"estab.json", "\"subType\": \"Mot AT\"", "\"subType\": \"Tank\"",
         "estab.json: sides[1].forces[5].subType: \"Tank\" is not one of"},
        {"estab.json", "\"accuracy\": 1.0 }", "\"accuracy\": 1.5 }", "accuracy: 1.5 is outside 0..1"},
        {"estab.json", "\"shellWeight\": 15,", "\"shellWeight\": -1,", "tables[1].shellWeight: -1 is outside"},
        {"estab.json", "\"fill\": \"#80E0FF\"", "\"fill\": \"blue\"",
         "estab.json: sides[0].iconColours.fill: \"blue\" is no colour; write it as \"#RRGGBB\""},
        {"estab.json", "\"fill\": \"#FF8080\"", "\"fill\": \"#FF80G0\"",
         "estab.json: sides[1].iconColours.fill: \"#FF80G0\" is no colour"},
        {"estab.json", "\"light\": \"#D8F6FF\"", "\"light\": \"#D8F6FF0\"",
         "estab.json: sides[0].iconColours.light: \"#D8F6FF0\" is no colour"},
        {"estab.json", "\"name\": \"#000000\" }", "\"name\": \"#80e0ff\" }",
         "estab.json: sides[0].iconColours.name: the name would not show on a fill of the same colour"},
        {"estab.json", "\"dark\": \"#6A0000\"", "\"dark\": \"#FFD8D8\"",
         "estab.json: sides[1].iconColours.dark: the dark edge must differ from the light edge"},
        {"estab.json", "\"iconColours\": { \"fill\": \"#FF8080\",", "\"colours\": { \"fill\": \"#FF8080\",",
         "estab.json: sides[1].colours: unknown field"},
        {"estab.json", "\"name\": \"#000000\" }", "\"text\": \"#000000\" }",
         "estab.json: sides[0].iconColours.text: unknown field"},
        {"estab.json", "\"role\": \"Line\",", "\"role\": \"Line\", \"iconColours\": { \"fill\": \"#FFFFFF\" },",
         "estab.json: sides[0].forces[2].iconColours.light"},
        {"estab.json", "\"role\": \"Line\",", "\"role\": \"Line\", \"sizeMarker\": \"IIII\",",
         "estab.json: sides[0].forces[2].sizeMarker: \"IIII\" is not one of: XXXXX, XXXX, XXX, XX, X, III, II, I,"},
        {"estab.json", "\"role\": \"Line\",", "\"role\": \"Line\", \"sizeMarker\": 7,",
         "estab.json: sides[0].forces[2].sizeMarker: must be a text"},
        {"scenario.json", "\"type\": \"Rifle Company\"", "\"type\": \"Rifle Coy\"",
         "scenario.json: sides[0].units.subordinates[0].subordinates[0].type: no force"},
        {"scenario.json", "\"type\": \"Grenadier Company\"", "\"type\": \"Rifle Company\"",
         "belongs to the other side"},
        {"scenario.json", "\"player\": \"computer\"", "\"player\": \"human\"",
         "scenario.json: sides[1].player: one side is played by a human"},
        {"scenario.json", "\"start\": \"17 Sep 1944 05:00\"", "\"start\": \"the 17th\"",
         "scenario.json: start: \"the 17th\" is no date and time"},
        {"scenario.json", "\"file\": \"Sample.tvs\"", "\"file\": \"../Sample.tvs\"",
         "scenario.json: file: \"../Sample.tvs\" is not a plain file name"},
        {"scenario.json", "\"arrives\": \"17 Sep 1944 11:00\"", "\"arrives\": \"20 Sep 1944 11:00\"",
         "arrives: must lie between the scenario's start and end"},
        {"scenario.json", "\"name\": \"A Company\"", "\"name\": \"B Company\"",
         "\"B Company\" is used twice"},
        {"scenario.json", "\"map\": \"Sample.tvp\"", "\"copies\": 0, \"map\": \"Sample.tvp\"",
         "scenario.json: copies: 0 is outside 1..1200"},
        {"scenario.json", "\"ordersDelay\": 1.0", "\"ordersDelay\": -0.5",
         "scenario.json: ordersDelay: -0.5 is outside 0..10"},
        // 27 copies are 622 units a side: the limit is met inside the second.
        {"scenario.json", "\"map\": \"Sample.tvp\"", "\"copies\": 27, \"map\": \"Sample.tvp\"",
         "scenario.json: sides[1].units.subordinates[0].subordinates[1]: more than 1200 units (copies counted), "
         "the most a scenario holds"},
        {"scenario.json", "\"arrives\": \"17 Sep 1944 11:00\"",
         "\"knownToEnemy\": true, \"arrives\": \"17 Sep 1944 11:00\"",
         "knownToEnemy: a unit that arrives later cannot be known at the start"},
        {"scenario.json", "\"heldBy\": \"4th Brigade HQ\"", "\"heldBy\": \"Varn Regiment HQ\"",
         "scenario.json: sides[0].objectives[3].heldBy: the side has no unit named \"Varn Regiment HQ\""},
        {"scenario.json", "\"heldBy\": \"4th Brigade HQ\"", "\"heldBy\": 4",
         "sides[0].objectives[3].heldBy: must be a text"},
        // The objectives' tasks: each refused naming its field, and, the
        // ridge being the side's last objective, with the others unwritten.
        {"scenario.json", "\"task\": \"Hold\",\n     \"at\": [\n      8200,\n      2000\n     ]", "\"task\": \"Hold\"",
         "scenario.json: sides[1].objectives[2].at: the objective's task needs its place: \"at\" or \"waypoints\""},
        {"scenario.json", "\"task\": \"Hold\",", "\"task\": \"Hold\", \"waypoints\": [[8200, 2000]],",
         "scenario.json: sides[1].objectives[2].waypoints: the objective's task needs its place: \"at\" or "
         "\"waypoints\", not both"},
        {"scenario.json", "\"task\": \"Hold\"", "\"task\": \"Guard\"",
         "scenario.json: sides[1].objectives[2].task: \"Guard\" is no task type"},
        {"scenario.json", "\"task\": \"Hold\"", "\"task\": \"Blank\"",
         "scenario.json: sides[1].objectives[2].task: \"Blank\" is no task type"},
        {"scenario.json", "8200,\n      2000", "8200,\n      9000",
         "scenario.json: sides[1].objectives[2].at: the point (8200, 9000) lies outside the map"},
        {"scenario.json", "\"task\": \"Hold\",",
         "\"task\": \"Hold\", \"start\": \"18 Sep 1944 12:00\", \"end\": \"18 Sep 1944 06:00\",",
         "scenario.json: sides[1].objectives[2].end: must come after the objective's start"},
        {"scenario.json", "\"task\": \"Hold\",", "\"task\": \"Hold\", \"start\": \"16 Sep 1944 12:00\",",
         "scenario.json: sides[1].objectives[2].start: must lie between the scenario's start and end"},
        {"scenario.json", "\"task\": \"Hold\",", "\"task\": \"Hold\", \"end\": \"19 Sep 1944 06:00\",",
         "scenario.json: sides[1].objectives[2].end: must lie between the scenario's start and end"},
        {"scenario.json", "\"task\": \"Hold\",", "\"task\": \"Hold\", \"end\": \"soon\",",
         "scenario.json: sides[1].objectives[2].end: \"soon\" is no date and time"},
        {"scenario.json", "\"heldBy\": \"4th Brigade HQ\"", "\"heldBy\": \"4th Brigade HQ\", \"task\": \"Defend\"",
         "scenario.json: sides[0].objectives[3].task: \"Defend\" disagrees with \"heldBy\""},
        {"scenario.json", "\"timePoints\": 20\n", "\"timePoints\": 20, \"at\": [5000, 4000]\n",
         "scenario.json: sides[0].objectives[0].at: belongs to an objective's \"task\""},
        {"scenario.json", "\"task\": \"Hold\",", "\"task\": \"Hold\", \"heldBy\": \"1 Armour Company\",",
         "scenario.json: sides[1].objectives[2].task: \"Hold\" disagrees with \"heldBy\""},
        {"scenario.json", "\"priority\": 3", "\"priority\": -1",
         "scenario.json: sides[0].entryPoints[0].priority: -1 is outside 0..1000"},
        {"scenario.json", "\"sorties\": 3", "\"sorties\": 99", "scenario.json: sides[0].air.sorties: 99 is outside 0..20"},
        {"scenario.json", "\"weather\": \"late rain\"", "\"weather\": \"drizzle\"",
         "scenario.json: weather.days[0].weather: \"drizzle\" must be \"clear\", \"rain\", \"fog\", \"late rain\" or "
         "\"snow\""},
        {"scenario.json", "\"sunset\": 15", "\"sunset\": 6",
         "scenario.json: weather.days[0].sunset: must come after the sunrise"},
        {"scenario.json", "\"sunrise\": 6", "\"sunrise\": 0",
         "scenario.json: weather.days[0].sunrise: 0 is outside 1..22"},
        {"scenario.json", "\"high\": 15", "\"high\": 2",
         "scenario.json: weather.days[0].high: must not be below the low"},
        {"scenario.json", "\"name\": \"Vellin valley\"", "\"name\": \"Vellin valley\", \"wind\": 3",
         "scenario.json: weather.wind: unknown field"},
    };
    // A good build comes first, so there is something that a failed build could damage.
    ContentBuilder::Build(Source(), Root());
    // Taken once and compared after each case, so harm done by one bad source cannot become the
    // new standard for the next.
    const std::map<std::string, std::string> before = Outputs();
    // The map, the establishment, the scenario and the scenario's picture.
    ASSERT_EQ(before.size(), 4u);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + ": " + c.replace);
        const std::filesystem::path path = Source() / c.file;
        // Kept so that the file can be put back, because other cases break the same file.
        const std::string good = ReadText(path);
        std::string bad = good;
        const std::size_t at = bad.find(c.find);
        // If the sample is reworded, a row no longer finds its text. Stopping here tells that
        // apart from a builder that accepted a bad source.
        ASSERT_NE(at, std::string::npos) << "the sample no longer holds the text to break";
        bad.replace(at, std::string(c.find).size(), c.replace);
        WriteText(path, bad);
        try {
            ContentBuilder::Build(Source(), Root());
            // Reached when Build did not throw. The failure is recorded without leaving the loop,
            // so the good source is still restored and the remaining cases still run.
            ADD_FAILURE() << "built";
        } catch (const ContentError& error) {
            EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << error.what();
        }
        // Restored before the next case; otherwise faults would pile up and a later build could
        // stop at an earlier error.
        WriteText(path, good);
        // Also finds files that a failed build has left beside the real outputs, since the
        // snapshot lists whatever lies under the root.
        EXPECT_EQ(Outputs(), before) << "an output changed or a temporary was left";
    }
}

// The valley's weather: one region of the scenario's days as the source
// gives them, played as they stand.
// The chooser and the set-up name the sides as the establishment does (the
// drop-downs read "Western Allies"): the scenario's texts for the player, its
// description, the sides' briefings and the players' names, name them so
// too, and never by the name of a nation the drop-downs do not show.
TEST_F(ContentBuilderTest, TheSamplesTextsNameTheSidesAsTheSetUpDoes)
{
    const ContentBuilder::Outputs outputs = ContentBuilder::Build(Source(), Root());
    ScenarioDocument document;
    document.OpenForPlay(outputs.scenario);
    ScenScenario* scenario = document.GetScenario();
    ASSERT_NE(scenario, nullptr);
    // The sides' names, to be looked for, are kept apart from the texts in which the nations'
    // names are looked for.
    std::vector<std::string> sides;
    std::vector<std::string> texts = {scenario->GetBriefing()};
    for (std::int32_t index = 0; index < scenario->GetSideCount(); ++index) {
        sides.push_back(scenario->GetSide(index)->GetName());
        texts.push_back(scenario->GetSide(index)->GetBriefing());
    }
    // The names of both kinds of player are added, since these are shown to the player as well.
    for (CPodObjectIterator<ScenHumanPlayer> it(&document.GetScenarioDatabase()); !it.AtEnd(); it.Next())
        texts.push_back(it.Current()->GetName());
    for (CPodObjectIterator<ScenComputerPlayer> it(&document.GetScenarioDatabase()); !it.AtEnd(); it.Next())
        texts.push_back(it.Current()->GetName());
    // The scenario's briefing alone has to name both sides; the other texts just have to avoid the
    // wrong names.
    for (const std::string& side : sides)
        EXPECT_NE(scenario->GetBriefing().find(side), std::string::npos) << side << " in: " << scenario->GetBriefing();
    int nations = 0;
    for (CPodObjectIterator<EstabNation> it(document.GetEstabDatabase()); !it.AtEnd(); it.Next()) {
        const std::string nation = it.Current()->GetName();
        ++nations;
        // A nation that shares its name with a side may be mentioned, because that name is one the
        // player sees.
        if (std::find(sides.begin(), sides.end(), nation) != sides.end())
            continue;
        for (const std::string& text : texts)
            EXPECT_EQ(text.find(nation), std::string::npos) << nation << " in: " << text;
    }
    // Shows that the loop above really met the nations; with none in the database it would have
    // checked nothing.
    EXPECT_EQ(nations, 2);
}

// Reads the weather back from the built scenario, first as the region and its list of days, then
// hour by hour for the first day, to show that the pattern has been spread over the hours.
TEST_F(ContentBuilderTest, TheSamplesWeatherIsOneRegionOfItsDays)
{
    const ContentBuilder::Outputs outputs = ContentBuilder::Build(Source(), Root());
    ScenarioDocument document;
    document.OpenForPlay(outputs.scenario);
    ScenScenario* scenario = document.GetScenario();
    ASSERT_NE(scenario, nullptr);
    EXPECT_EQ(scenario->GetWeatherOption(), ScenScenario::kHistoricalWeather);
    ASSERT_EQ(scenario->GetWeatherRegions().size(), 1U);
    // The region in use and the list's single entry must be the same object and not two equal
    // ones.
    const ScenWeatherRegion* region = scenario->GetWeatherRegion().Get();
    ASSERT_NE(region, nullptr);
    EXPECT_EQ(scenario->GetWeatherRegions()[0].Get(), region);
    EXPECT_EQ(region->GetName(), "Vellin valley");
    // One entry per day of the scenario, which also makes the indices 0 and 1 below valid for a
    // scenario of two days or more.
    ASSERT_EQ(region->GetDayCount(), scenario->GetDayCount());
    const ScenDailyWeather& first = region->GetDays()[0];
    EXPECT_EQ(first.GetPattern(), ScenDailyWeather::kPatternLateRain);
    EXPECT_EQ(first.GetSunriseHour(), 6);
    EXPECT_EQ(first.GetSunsetHour(), 15);
    EXPECT_EQ(first.GetMinTemperature(), 8);
    EXPECT_EQ(first.GetMaxTemperature(), 15);
    // Clear in the morning, rain from the afternoon; dusk the hour after sunset.
    EXPECT_EQ(first.GetHour(9).baseType, ScenWeatherConditions::kBaseClear);
    EXPECT_EQ(first.GetHour(14).baseType, ScenWeatherConditions::kBaseRain);
    EXPECT_EQ(first.GetHour(16).sunState, ScenWeatherConditions::kSunDusk);
    EXPECT_EQ(region->GetDays()[1].GetPattern(), ScenDailyWeather::kPatternFog);
}

// Builds with four copies and checks that the sides multiply under a single head each, then that a
// name clashing with a generated one is refused.
TEST_F(ContentBuilderTest, CopiesSetOutEachSidesForcesUnderItsOneHead)
{
    const std::filesystem::path path = Source() / ContentBuilder::kScenarioSource;
    std::string text = ReadText(path);
    // Inserts in front of the "map" field without replacing anything. If that field were not
    // found, replace would throw and end the test.
    text.replace(text.find("\"map\": "), 0, "\"copies\": 4, ");
    WriteText(path, text);
    const ContentBuilder::Outputs outputs = ContentBuilder::Build(Source(), Root());

    ScenarioDocument document;
    document.OpenForPlay(outputs.scenario);
    // Names can serve as keys because a scenario with the same name twice is refused, generated
    // names included.
    std::map<std::string, ScenRealForce*> byName;
    std::map<ScenSide*, int> units;
    for (CPodObjectIterator<ScenRealForce> it(&document.GetScenarioDatabase()); !it.AtEnd(); it.Next()) {
        byName[it.Current()->GetName()] = it.Current();
        ++units[it.Current()->GetSide()];
    }
    // The sample's sides hold 24 units each: the head once, the rest 4 times.
    ScenScenario* scenario = document.GetScenario();
    // That is 1 + 23 * 4 = 93 units a side.
    for (std::int32_t index = 0; index < 2; ++index)
        EXPECT_EQ(units[scenario->GetSide(index)], 1 + 23 * 4) << index;
    ASSERT_EQ(byName.count("4th Brigade HQ #2"), 0u) << "the head is not copied";
    // Lookups with at throw when a name is missing, so a unit that was not built fails the test at
    // once instead of giving a null pointer.
    ScenRealForce* head = byName.at("4th Brigade HQ");
    // The head's 8 direct subordinates are copied along with the rest, so it now holds 32.
    EXPECT_EQ(head->GetSubordinates().GetSize(), 8 * 4);

    // A copy keeps the tree, the place, the type and the arrival of the first.
    ScenRealForce* first = byName.at("B Company");
    ScenRealForce* copy = byName.at("B Company #4");
    ASSERT_NE(copy->GetSuperior(), nullptr);
    // Copy 4 of a company hangs under copy 4 of its battalion, not under the first battalion. One
    // step further up, the copies meet in the one head.
    EXPECT_EQ(copy->GetSuperior()->GetName(), "1st Battalion HQ #4");
    EXPECT_EQ(copy->GetSuperior()->GetSuperior(), head);
    // No spacing is given here, so the copies stand on the same spot as their first.
    EXPECT_EQ(copy->GetLocation(), first->GetLocation());
    EXPECT_EQ(copy->GetEstab(), first->GetEstab());
    EXPECT_EQ(copy->GetSide(), first->GetSide());
    ScenRealForce* late = byName.at("3rd Tank Company #3");
    EXPECT_EQ(late->GetStatus(), kScenForceReinforcement);
    EXPECT_EQ(late->GetArrivalTime(), byName.at("3rd Tank Company")->GetArrivalTime());

    // A copy's name is the first's with " #k": a unit of that name already is one.
    const std::string good = ReadText(path);
    std::string clash = good;
    // Renaming A Company to "B Company #2" collides with the second copy generated for B Company,
    // though the source itself has no name twice.
    clash.replace(clash.find("\"name\": \"A Company\""), std::string("\"name\": \"A Company\"").size(),
                  "\"name\": \"B Company #2\"");
    WriteText(path, clash);
    try {
        ContentBuilder::Build(Source(), Root());
        ADD_FAILURE() << "built";
    } catch (const ContentError& error) {
        EXPECT_NE(std::string(error.what()).find("\"B Company #2\" is used twice"), std::string::npos) << error.what();
    }
}

// Laid out copies each stand on their own ground: copy k is shifted by its
// place in the rows, its units and its side's entry points alike, and a copy
// that would stand off the map is refused naming it.
TEST_F(ContentBuilderTest, LaidOutCopiesStandOnTheirOwnGround)
{
    const std::filesystem::path path = Source() / ContentBuilder::kScenarioSource;
    const std::string good = ReadText(path);
    std::string text = good;
    // Three columns with 50 m between them and 200 m between rows. Counting copies from 0, the
    // shift is (k % 3) * 50 and (k / 3) * 200.
    text.replace(text.find("\"map\": "), 0, "\"copies\": 4, \"copyColumns\": 3, \"copySpacing\": [50, 200], ");
    WriteText(path, text);
    const ContentBuilder::Outputs outputs = ContentBuilder::Build(Source(), Root());

    ScenarioDocument document;
    document.OpenForPlay(outputs.scenario);
    std::map<std::string, ScenRealForce*> byName;
    for (CPodObjectIterator<ScenRealForce> it(&document.GetScenarioDatabase()); !it.AtEnd(); it.Next())
        byName[it.Current()->GetName()] = it.Current();
    // A copy's name ending and how far it must stand from the first. The same rows serve for
    // units, entry points and tasks, which shows that all three move together.
    struct Case
    {
        const char* name;
        FPPoint<std::int32_t> shift;
    };
    // Three to a row: copies 2 and 3 along the first, copy 4 starts the second.
    const Case cases[] = {{" #2", {50, 0}}, {" #3", {100, 0}}, {" #4", {0, 200}}};
    // Units of both sides are taken, one of them a reinforcement, so the shift is shown to apply
    // to late arrivals too.
    for (const char* unit : {"B Company", "3rd Tank Company", "Regiment Supply Depot"}) {
        const FPPoint<std::int32_t> first = byName.at(unit)->GetLocation();
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(unit) + c.name);
            EXPECT_EQ(byName.at(unit + std::string(c.name))->GetLocation(),
                      FPPoint<std::int32_t>(first.x + c.shift.x, first.y + c.shift.y));
        }
    }
    // The head stands once, where the source puts it.
    EXPECT_EQ(byName.at("4th Brigade HQ")->GetLocation(), FPPoint<std::int32_t>(1500, 4200));
    ScenSide* allies = byName.at("B Company")->GetSide();
    ASSERT_NE(allies, nullptr);
    // Each copy brings both of the side's roads in, in the source's order.
    ASSERT_EQ(allies->GetEntryPoints().size(), 8U);
    const char* const roads[] = {"Western road", "Northern road"};
    for (std::size_t k = 0; k < 2; ++k) {
        const FPPoint<std::int32_t> road = allies->GetEntryPoints()[k].Get()->GetLocation();
        EXPECT_EQ(allies->GetEntryPoints()[k].Get()->GetName(), roads[k]);
        for (std::size_t copy = 1; copy < 4; ++copy) {
            // Entry points are grouped by copy: both roads of the first, then both of the second
            // and so on. Copy 3 with road 1 is index 2 * 3 + 1 = 7, the "Northern road #4".
            const ScenSupplyEntryPoint* entryPoint = allies->GetEntryPoints()[2 * copy + k].Get();
            ASSERT_NE(entryPoint, nullptr);
            // The table leaves out the unshifted first copy, so it runs one behind the copy index.
            const Case& c = cases[copy - 1];
            EXPECT_EQ(entryPoint->GetName(), roads[k] + std::string(c.name));
            EXPECT_EQ(entryPoint->GetLocation(), FPPoint<std::int32_t>(road.x + c.shift.x, road.y + c.shift.y));
        }
    }

    // Each copy's headquarters fights for its own places: the side's tasks
    // come once per copy, shifted with it, each with its own objective.
    ScenSide* varn = byName.at("1 Grenadier Company")->GetSide();
    ASSERT_NE(varn, nullptr);
    ASSERT_EQ(varn->GetSideTasks().size(), 3U * 4U);
    ASSERT_EQ(varn->GetVictoryConditions().GetSize(), 3 * 4);
    // The bridge is the first objective of this side, and its first task is the unshifted one from
    // which the copies are measured.
    const FPPoint<std::int32_t> bridge = varn->GetSideTasks()[0].Get()->GetLocation();
    EXPECT_EQ(bridge, FPPoint<std::int32_t>(5300, 4000));
    for (std::size_t copy = 1; copy < 4; ++copy) {
        const Case& c = cases[copy - 1];
        SCOPED_TRACE(c.name);
        // Tasks are grouped the other way round from the entry points: the four copies of one
        // objective follow each other. Indices 0 to 3 are therefore all the bridge, and the ford
        // would begin at index 4.
        const ScenTask* task = varn->GetSideTasks()[copy].Get();
        ASSERT_NE(task, nullptr);
        EXPECT_EQ(task->GetLocation(), FPPoint<std::int32_t>(bridge.x + c.shift.x, bridge.y + c.shift.y));
        // The conditions lie in the same order as the tasks, so the same index finds the objective
        // belonging to the task.
        ScenVictoryCondition* condition = varn->GetVictoryConditions()[static_cast<std::int32_t>(copy)].Get();
        EXPECT_EQ(condition->GetObjective().Get(), task);
        EXPECT_EQ(condition->GetDescription(), "Hold the road bridge at Vellin." + std::string(c.name));
    }

    // The far side's railhead stands at x = 9900 of 10000: its copy 400 m
    // further east is off the map.
    std::string off = good;
    off.replace(off.find("\"map\": "), 0, "\"copies\": 2, \"copySpacing\": [400, 0], ");
    WriteText(path, off);
    try {
        ContentBuilder::Build(Source(), Root());
        ADD_FAILURE() << "built";
    } catch (const ContentError& error) {
        // The message names the copy and its shifted place, 9900 + 400 = 10300, and a second check
        // looks for the map's size, so the reader can see by how much it is off.
        EXPECT_NE(std::string(error.what()).find("copy #2 stands at (10300, 3500)"), std::string::npos) << error.what();
        EXPECT_NE(std::string(error.what()).find("outside the map (10000 x 8000 m)"), std::string::npos)
            << error.what();
    }
    WriteText(path, good);
}

// Each group of units that arrives together is one arrival on the ground of
// its side's schedule in force, at its head's place and minute; a side whose
// units all start on the map has no schedule.
TEST_F(ContentBuilderTest, TheSamplesLateUnitsAreTheirSidesScheduleOfReinforcements)
{
    // The sample has the company arrive with its battalion's headquarters at 15:00. It is moved to
    // 16:00 here, so that splitting a group by time is tested too.
    std::string text = ReadText(Source() / ContentBuilder::kScenarioSource);
    // A unit arriving with its superior at another minute comes on its own.
    const std::string later = "\"name\": \"12 Heavy Weapons Company\"";
    const std::size_t at = text.find(later);
    ASSERT_NE(at, std::string::npos);
    const std::string atThree = "\"arrives\": \"17 Sep 1944 15:00\"";
    // Searched for from the company's name onwards, because the same time also stands earlier in
    // the file for its superior.
    const std::size_t time = text.find(atThree, at);
    ASSERT_NE(time, std::string::npos);
    text.replace(time, atThree.size(), "\"arrives\": \"17 Sep 1944 16:00\"");
    WriteText(Source() / ContentBuilder::kScenarioSource, text);
    const ContentBuilder::Outputs outputs = ContentBuilder::Build(Source(), Root());
    ScenarioDocument document;
    document.OpenForPlay(outputs.scenario);
    ScenScenario* scenario = document.GetScenario();
    ASSERT_NE(scenario, nullptr);
    // What one entry in a schedule must show: the head of the arriving group, its place and its
    // time as text.
    struct Arrival
    {
        std::string unit;
        std::int32_t x;
        std::int32_t y;
        std::string time;
    };
    // Outer rows are sides, inner rows their arrivals in the order in which the schedule lists
    // them. The battalion of the second side stands for its whole group, while the company moved
    // to 16:00 has a row to itself.
    const std::vector<std::vector<Arrival>> expected = {
        {{"3rd Tank Company", 200, 4100, "17 Sep 1944 11:00"}},
        {{"3 Armour Company", 9900, 3800, "17 Sep 1944 09:00"},
         {"III Battalion HQ", 9800, 6000, "17 Sep 1944 15:00"},
         {"12 Heavy Weapons Company", 9500, 6200, "17 Sep 1944 16:00"}}};
    for (std::int32_t index = 0; index < 2; ++index) {
        SCOPED_TRACE(index);
        ScenSide* side = scenario->GetSide(index);
        ASSERT_EQ(side->GetReinforcementSchedules().size(), 1U);
        // The schedule in force is reached by its own reference and must be the same object as the
        // one in the side's list.
        ScenReinforcementSchedule* schedule = side->GetReinforcementScheduleReference().Get();
        ASSERT_NE(schedule, nullptr);
        EXPECT_EQ(schedule, side->GetReinforcementSchedules()[0].Get());
        // While the schedule is in force the side's supply still comes in
        // where it always did.
        ASSERT_EQ(schedule->GetEntryPoints().size(), side->GetEntryPoints().size());
        for (std::size_t i = 0; i < schedule->GetEntryPoints().size(); ++i)
            EXPECT_EQ(schedule->GetEntryPoints()[i].Get(), side->GetEntryPoints()[i].Get());
        const auto& reinforcements = schedule->GetReinforcements();
        // The equal size shows that units coming in with their head get no entry of their own.
        ASSERT_EQ(reinforcements.size(), expected[static_cast<std::size_t>(index)].size());
        for (std::size_t i = 0; i < reinforcements.size(); ++i) {
            const Arrival& arrival = expected[static_cast<std::size_t>(index)][i];
            const ScenReinforcement* reinforcement = reinforcements[i].Get();
            ASSERT_NE(reinforcement, nullptr);
            ASSERT_NE(reinforcement->GetForce(), nullptr);
            EXPECT_EQ(reinforcement->GetForce()->GetName(), arrival.unit);
            EXPECT_EQ(reinforcement->GetKind(), kScenReinforcementGround);
            EXPECT_EQ(reinforcement->GetArrivalLocation(), FPPoint<std::int32_t>(arrival.x, arrival.y));
            FPDateTime when;
            ASSERT_TRUE(when.SetFromText(arrival.time));
            // Earliest and latest are the same minute, so the arrival is fixed and leaves no span
            // to choose from.
            EXPECT_EQ(reinforcement->GetEarliestArrival(), when);
            EXPECT_EQ(reinforcement->GetLatestArrival(), when);
            EXPECT_EQ(reinforcement->GetEvent(), nullptr);
        }
    }
}

// An establishment may describe its formations: how each spreads its men
// and gives and takes fire by sector. The game then sizes formations by
// them; a record of no type the units take up, or two of one, is refused.
TEST_F(ContentBuilderTest, AnEstablishmentMayDescribeItsFormations)
{
    // Two kinds of sector with different figures. Each formation lists this one first and the
    // flank three times, so a mix-up of sectors would show in the values read back.
    const std::string sector = R"({ "fire": 1.0, "exposure": 0.8, "level": 0 })";
    const std::string flank = R"({ "fire": 0.4, "exposure": 1.2, "level": 2 })";
    // Replaces the opening of the "sides" list in the source and therefore ends with that same
    // opening; the new field ends up in front of it.
    const std::string formations = R"("formations": [
        { "type": "Road Column", "factor": 0.9, "frontagePerMan": 1, "depthPerMan": 5,
          "sectors": [ )" + sector + ", " + flank + ", " + flank + ", " + flank + R"( ] },
        { "type": "Line", "factor": 0.5, "frontagePerMan": 4.5, "depthPerMan": 1.5,
          "sectors": [ )" + sector + ", " + flank + ", " + flank + ", " + flank + R"( ] } ],
      "sides": [)";
    const std::filesystem::path path = Source() / ContentBuilder::kEstabSource;
    const std::string sample = ReadText(path);
    // Writes the source file with the formations added and one text in them changed. It always
    // starts from the untouched sample and the untouched formations, so cases do not build on each
    // other. An empty find writes the formations as they stand. The first match is the one
    // changed, which for texts found in both records means the first record.
    const auto withFormations = [&](const std::string& find, const std::string& replace) {
        std::string text = formations;
        if (!find.empty())
            text.replace(text.find(find), find.size(), replace);
        std::string estab = sample;
        estab.replace(estab.find("\"sides\": ["), std::string("\"sides\": [").size(), text);
        WriteText(path, estab);
    };

    // The unchanged formations have to build before the refusals below mean anything.
    withFormations("", "");
    const ContentBuilder::Outputs outputs = ContentBuilder::Build(Source(), Root());
    ScenarioDocument document;
    document.OpenForPlay(outputs.scenario);
    ScenScenario* scenario = document.GetScenario();
    ASSERT_NE(scenario, nullptr);
    const EstabFormationEffects* line = scenario->GetFormationEffects(kEstabFormationLine);
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->GetFrontagePerMan(), CPodFloat(4.5));
    EXPECT_EQ(line->GetDepthPerMan(), CPodFloat(1.5));
    EXPECT_EQ(line->GetStoredFactor(), CPodFloat(0.5));
    // Sector 0 is the one listed first, with fire 1.0; sector 3 is the last of the three flanks,
    // with exposure 1.2.
    EXPECT_EQ(line->GetFiringFactor(0), CPodFloat(1.0));
    EXPECT_EQ(line->GetExposureFactor(3), CPodFloat(1.2));
    EXPECT_EQ(line->GetSectorLevel(0), 0);
    EXPECT_EQ(line->GetSectorLevel(1), 2);
    // A line of 150 men, loosely spaced: 405 m wide, 135 m deep.
    EXPECT_EQ(line->GetFrontage(150, false).ToInt(), 405);
    EXPECT_EQ(line->GetDepth(150, false).ToInt(), 134);
    // Both lookups must give the same object, so an unspecified formation shares the road column's
    // figures and has no record of its own.
    EXPECT_EQ(scenario->GetFormationEffects(kEstabFormationUnspecified),
              scenario->GetFormationEffects(kEstabFormationRoadColumn))
        << "the open formation is sized as a road column";
    EXPECT_EQ(scenario->GetFormationEffects(kEstabFormationVee), nullptr) << "what is not described has no size";

    // Here find and replace apply to the formations' text alone, so a word that also stands
    // elsewhere in the establishment is not hit.
    struct Case
    {
        const char* find;
        const char* replace;
        const char* message;
    } const cases[] = {
        {"\"type\": \"Line\"", "\"type\": \"Road Column\"",
         "estab.json: formations[1].type: a second record of this formation"},
        {"\"type\": \"Line\"", "\"type\": \"Unspecified\"",
         "estab.json: formations[1].type: \"Unspecified\" is not one of: Mob, Road Column,"},
        {"\"frontagePerMan\": 1,", "\"frontagePerMan\": 0,", "estab.json: formations[0].frontagePerMan: 0 is outside"},
        {"\"level\": 0 }, ", "\"level\": 3 }, ", "estab.json: formations[0].sectors[0].level: 3 is outside 0..2"},
        {"\"exposure\": 0.8", "\"exposure\": -1", "estab.json: formations[0].sectors[0].exposure: -1 is outside"},
        {"\"depthPerMan\": 5,", "\"depthPerMan\": 5, \"width\": 3,", "estab.json: formations[0].width: unknown field"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.replace);
        withFormations(c.find, c.replace);
        try {
            ContentBuilder::Build(Source(), Root());
            ADD_FAILURE() << "built";
        } catch (const ContentError& error) {
            EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << error.what();
        }
    }
    // Four sectors, no fewer.
    std::string estab = sample;
    std::string three = formations;
    // Takes the first sector of the first formation and the two characters ", " after it, which
    // leaves three flanks in a list that is still valid.
    three.replace(three.find(sector + ", "), sector.size() + 2, "");
    estab.replace(estab.find("\"sides\": ["), std::string("\"sides\": [").size(), three);
    WriteText(path, estab);
    try {
        ContentBuilder::Build(Source(), Root());
        ADD_FAILURE() << "built";
    } catch (const ContentError& error) {
        EXPECT_NE(std::string(error.what()).find("estab.json: formations[0].sectors: has 3"), std::string::npos)
            << error.what();
    }
}

// Checks the message and also the order of work: the map's source is present and good, yet no map
// folder may appear, so a build has to find the missing scenario file before it writes its first
// output.
TEST_F(ContentBuilderTest, AMissingSourceFileIsNamed)
{
    std::filesystem::remove(Source() / ContentBuilder::kScenarioSource);
    try {
        ContentBuilder::Build(Source(), Root());
        ADD_FAILURE() << "built";
    } catch (const ContentError& error) {
        EXPECT_NE(std::string(error.what()).find("scenario.json: the file does not exist"), std::string::npos)
            << error.what();
    }
    EXPECT_FALSE(std::filesystem::exists(Root() / "Maps"));
}
} // namespace

namespace
{
// The sample with its weather region given the days here instead.
std::string ContentWeatherScenario(const std::string& sample, const std::string& days)
{
    // Cuts from the "weather" field up to the "sides" field and puts a new region in its place.
    // Both fields have to be there with the weather first, and a field standing between them would
    // be lost.
    std::string text = sample;
    const std::size_t from = text.find("\"weather\": {");
    const std::size_t to = text.find("\"sides\"", from);
    // The days go in as raw text, so a test can pass broken or empty lists. The comma after the
    // region keeps it separated from the "sides" field that follows.
    text.replace(from, to - from, "\"weather\": { \"name\": \"Vellin\", \"days\": [" + days + "] },\n ");
    return text;
}

TEST_F(ContentBuilderTest, AScenarioMayGiveItsWeatherRegionsSunHours)
{
    const std::filesystem::path path = Source() / ContentBuilder::kScenarioSource;
    const std::string sample = ReadText(path);
    // The first day gives both sun hours and the second just a sunset, so given and omitted values
    // are tested in one build.
    WriteText(path, ContentWeatherScenario(sample, "{ \"sunrise\": 5, \"sunset\": 21 }, { \"sunset\": 19 }"));
    const ContentBuilder::Outputs outputs = ContentBuilder::Build(Source(), Root());
    ScenarioDocument document;
    document.OpenForPlay(outputs.scenario);
    ScenScenario* scenario = document.GetScenario();
    ASSERT_NE(scenario, nullptr);
    const ScenWeatherRegion* region = scenario->GetWeatherRegion().Get();
    ASSERT_NE(region, nullptr);
    EXPECT_EQ(region->GetName(), "Vellin");
    ASSERT_EQ(region->GetDays().GetSize(), 2);
    EXPECT_EQ(region->GetDays()[0].GetSunriseHour(), 5);
    EXPECT_EQ(region->GetDays()[0].GetSunsetHour(), 21);
    // A sun hour left out keeps the day's own.
    EXPECT_EQ(region->GetDays()[1].GetSunriseHour(), ScenDailyWeather().GetSunriseHour());
    EXPECT_EQ(region->GetDays()[1].GetSunsetHour(), 19);
    // Night falls in the region: two in the morning of the first day is dark.
    EXPECT_TRUE(region->IsDarkAt(scenario->GetStartTime() + FPDuration::FromMinutes(20 * 60)));
    // The scenario starts at 05:00, so six hours later it is 11:00, between the first day's
    // sunrise at 5 and its sunset at 21.
    EXPECT_FALSE(region->IsDarkAt(scenario->GetStartTime() + FPDuration::FromMinutes(6 * 60)));
}

// Faults in the list of days, tried without a good build beforehand. The content root must
// therefore stay free of files, where the larger table of faults compares with earlier outputs.
TEST_F(ContentBuilderTest, BadWeatherDaysAreNamedAndBuildNothing)
{
    // Equal sunrise and sunset are refused, so the sunset has to be strictly later. An hour of 23
    // lies just past the upper bound of 22, and an empty list of days is an error too.
    const struct
    {
        const char* days;
        const char* message;
    } cases[] = {
        {"{ \"sunrise\": 6, \"sunset\": 6 }", "weather.days[0].sunset: must come after the sunrise"},
        {"{ \"sunset\": 23 }", "weather.days[0].sunset: 23 is outside 1..22"},
        {"", "weather.days"},
        {"{ \"moon\": 3 }", "weather.days[0].moon: unknown field"},
    };
    const std::filesystem::path path = Source() / ContentBuilder::kScenarioSource;
    const std::string sample = ReadText(path);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.days);
        // Made anew from the sample for each case, so nothing has to be restored in between.
        WriteText(path, ContentWeatherScenario(sample, c.days));
        try {
            ContentBuilder::Build(Source(), Root());
            ADD_FAILURE() << "built";
        } catch (const ContentError& error) {
            EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << error.what();
        }
        // Checked after each case, so a file left behind is reported under the days that caused
        // it.
        EXPECT_TRUE(Outputs().empty()) << "an output was left";
    }
}
} // namespace
