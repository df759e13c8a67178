/*
 * Exercises ScenScenario by building small scenarios, changing them, and checking what survives
 * saving, loading and binding to a map. Stored data takes two routes: the fixture's WriteAndReopen
 * goes through a real file and database, while MapTestArchive serializes straight to a byte vector
 * that tests can measure, cut or edit. Map tests call SetMap, which gives the scenario its own
 * terrain table, a deployment grid and crossing objects in its database, and then bind again to
 * see what is rebuilt. The current scenario and the content root are reached through static calls,
 * so they are shared beyond one object, and the order of constructing, destroying and resetting
 * matters.
 */
#include "scenario/ScenTestSupport.h"

#include "foundation/FPContentFolders.h"
#include "foundation/FPFileIdentity.h"
#include "map/MapTestSupport.h"
#include "estab/EstabForce.h"
#include "estab/EstabFormationEffects.h"
#include "map/MapMovementTable.h"
#include "scenario/ScenCrossingPoint.h"
#include "scenario/ScenSide.h"

#include "platform/TempFolder.h"
#include "pod/CPodObjectIterator.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace
{
// Minutes in a day. Scenario times here are minute counts, so two days after the start is the
// start plus 2880.
constexpr std::int32_t kDay = 1440;
// Midnight of the fixture's start day; the start is 06:00.
constexpr std::int32_t kMidnight = kScenTestStartMinutes - 6 * 60;

// Collects the ids first and fetches the objects afterwards, so the walk over the class index is
// finished before GetObject is called on the database. The result keeps the order of the index,
// which callers rely on when they match crossings by position or take the first or last one.
std::vector<ScenCrossingPoint*> Crossings(CPodDatabase& database)
{
    std::vector<ScenCrossingPoint*> crossings;
    std::vector<std::int32_t> ids;
    for (const auto& [objectID, entry] : database.GetClassIndex(ScenCrossingPoint::GetStaticClassID()))
        ids.push_back(objectID);
    for (const std::int32_t objectID : ids)
        if (auto* crossing = dynamic_cast<ScenCrossingPoint*>(
                database.GetObject(ScenCrossingPoint::GetStaticClassID(), objectID)))
            crossings.push_back(crossing);
    return crossings;
}
} // namespace

TEST(ScenScenarioTest, NewScenarioHasItsInitialValues)
{
    ScenScenario scenario;
    EXPECT_FALSE(scenario.IsGameOver());
    EXPECT_FALSE(scenario.GetCurrentTime().IsSet());
    EXPECT_EQ(scenario.GetDay(), 1);
    EXPECT_EQ(scenario.GetMapStamp(), -1);
    EXPECT_EQ(scenario.GetEstabStamp(), -1);
    EXPECT_EQ(scenario.GetWeatherOption(), ScenScenario::kHistoricalWeather);
    EXPECT_TRUE(scenario.GetEvents().IsEmpty());
    EXPECT_TRUE(scenario.GetDeploymentGrid().empty());
}

// Constructing a scenario makes it current, replacing the one before. There is no stack of earlier
// scenarios: destroying one leaves nothing current instead of going back to another.
TEST(ScenScenarioTest, LastConstructedIsCurrentAndDestroyingClearsIt)
{
    auto first = std::make_unique<ScenScenario>();
    EXPECT_EQ(ScenScenario::GetCurrentScenario(), first.get());
    auto second = std::make_unique<ScenScenario>();
    EXPECT_EQ(ScenScenario::GetCurrentScenario(), second.get());
    // The scenario destroyed here is not the current one, yet the current pointer is expected to
    // become null while the second is still alive. Code that destroys a scenario must therefore
    // set or restore the current one itself if another should stay in use.
    first.reset();
    EXPECT_EQ(ScenScenario::GetCurrentScenario(), nullptr);
    second.reset();
    EXPECT_EQ(ScenScenario::GetCurrentScenario(), nullptr);
}

// The values set differ from the initial ones, such as day 2 instead of 1 and stamp 12 instead of
// -1, so a member that was not stored would show up as its initial value after reopening.
TEST(ScenScenarioTest, SavesAndReopensEveryStoredMember)
{
    ScenTestScenario fixture;
    ScenScenario& scenario = *fixture.scenario;
    scenario.SetBriefing("Hold the bridges.");
    scenario.SetDay(2);
    scenario.SetOrdersDelay(CPodFloat(1.5));
    scenario.SetWeatherOption(ScenScenario::kWorseWeather);
    scenario.SetMaxCombatPower(CPodFloat(40));
    scenario.SetEstabStamp(12);
    auto* side = new ScenSide();
    // The side goes into the database as well as into the scenario's list, so that it is an object
    // of the same database when the scenario is written.
    fixture.database->AddObject(side);
    scenario.AddSide(side);
    ScenTestFile file;
    ASSERT_TRUE(fixture.WriteAndReopen(file.GetPath()));
    // Taken from the fixture again, because reopening supplies the scenario that was read from the
    // file. The earlier reference belongs to the time before the write and is not used from here
    // on.
    ScenScenario& reopened = *fixture.scenario;
    EXPECT_EQ(reopened.GetStoredName(), "Fixture");
    EXPECT_EQ(reopened.GetBriefing(), "Hold the bridges.");
    EXPECT_EQ(reopened.GetMapFileName(), "Fixture.tvp");
    EXPECT_EQ(reopened.GetEstabFileName(), "Fixture.tve");
    EXPECT_EQ(reopened.GetDay(), 2);
    EXPECT_EQ(reopened.GetStartTime(), FPDateTime(kScenTestStartMinutes));
    EXPECT_EQ(reopened.GetEndTime(), FPDateTime(kScenTestStartMinutes + 2 * kDay));
    EXPECT_EQ(reopened.GetOrdersDelay(), CPodFloat(1.5));
    EXPECT_EQ(reopened.GetWeatherOption(), ScenScenario::kWorseWeather);
    EXPECT_EQ(reopened.GetMaxCombatPower(), CPodFloat(40));
    EXPECT_EQ(reopened.GetEstabStamp(), 12);
    ASSERT_EQ(reopened.GetSideCount(), 1);
    EXPECT_NE(reopened.GetSide(0), nullptr);
    // With one side the valid index is 0, and an index just past the end gives null.
    EXPECT_EQ(reopened.GetSide(1), nullptr);
}

TEST(ScenScenarioTest, FileBeforeTheExtraFieldsKeepsTheirInitialValues)
{
    // Written at version 187 the extra texts, option and value are not
    // stored; the scenario then writes them at the current version.
    ScenTestScenario fixture;
    ScenTestFile old;
    ASSERT_TRUE(fixture.WriteAndReopen(old.GetPath(), ScenVersions::kScenVersionScenarioExtraFields - 1));
    EXPECT_EQ(fixture.scenario->GetText7(), "");
    EXPECT_EQ(fixture.scenario->GetOption1(), 0);
    EXPECT_EQ(fixture.scenario->GetValue2(), 0);
    EXPECT_EQ(fixture.scenario->GetStoredName(), "Fixture");
    EXPECT_EQ(fixture.scenario->GetEndTime(), FPDateTime(kScenTestStartMinutes + 2 * kDay));

    // Both archives are written from the same scenario in memory, so the difference in length
    // comes from the version alone. The additions below come to 22 bytes.
    MapTestArchive out(ScenVersions::kScenVersionScenarioExtraFields - 1);
    fixture.scenario->Serialize(out);
    MapTestArchive current(ScenVersions::kScenVersionCurrent);
    fixture.scenario->Serialize(current);
    // Two empty texts (4 bytes each), one byte and one int32 more, the
    // saved random state (an int32 and a byte) and an empty list of the
    // files a saved game names (its count).
    EXPECT_EQ(current.Bytes().size(), out.Bytes().size() + 4 + 4 + 1 + 4 + 4 + 1 + 4);
}

// Writes and reads the state at the current version and at the one just before it was introduced.
// The getter reports through its return value whether a state was saved, so a stored value and a
// missing one can be told apart.
TEST(ScenScenarioTest, ASavedRandomStateIsKeptByTheFileAndAbsentFromOlderOnes)
{
    ScenTestScenario fixture;
    std::int32_t state = 0;
    EXPECT_FALSE(fixture.scenario->GetSavedRandomState(state));
    fixture.scenario->SetSavedRandomState(123456789);
    // The current version has to come first for the last check to mean much. That pass leaves
    // 123456789 in the variable, so the 0 expected in the second pass shows that the getter writes
    // 0 when it returns false, and does not leave the old value there.
    for (const std::int32_t version : {ScenVersions::kScenVersionCurrent, ScenVersions::kScenVersionRandomState - 1}) {
        SCOPED_TRACE(version);
        MapTestArchive out(version);
        fixture.scenario->Serialize(out);
        MapTestArchive in(version, out.Bytes());
        ScenScenario read;
        read.Serialize(in);
        ASSERT_FALSE(in.HasFailed());
        const bool kept = read.GetSavedRandomState(state);
        EXPECT_EQ(kept, version >= ScenVersions::kScenVersionRandomState);
        EXPECT_EQ(state, kept ? 123456789 : 0);
    }
}

// A saved game names the files it was saved with; a file of the version
// before holds none and reads as naming none.
TEST(ScenScenarioTest, TheFilesAGameWasSavedWithAreKeptByTheFileAndAbsentFromOlderOnes)
{
    ScenTestScenario fixture;
    TempFolder folder;
    const std::filesystem::path map = folder.Path() / "Valley.tvp";
    // The stream is a temporary, so it is closed and its bytes are written out at the end of this
    // statement, before the identity is taken from the file.
    std::ofstream(map, std::ios::binary) << "map bytes";
    std::vector<FPFileIdentity> files(1);
    std::string error;
    ASSERT_TRUE(FPFileIdentity::FromFile("map", map, files[0], error)) << error;
    fixture.scenario->SetContentFiles(files);
    for (const std::int32_t version : {ScenVersions::kScenVersionCurrent, ScenVersions::kScenVersionContentFiles - 1}) {
        SCOPED_TRACE(version);
        MapTestArchive out(version);
        fixture.scenario->Serialize(out);
        MapTestArchive in(version, out.Bytes());
        ScenScenario read;
        // The reader starts with a file list already set. Reading the older version must therefore
        // empty the list, not merely leave it alone, to reach the expected size of 0.
        read.SetContentFiles(files);
        read.Serialize(in);
        ASSERT_FALSE(in.HasFailed());
        const bool kept = version >= ScenVersions::kScenVersionContentFiles;
        ASSERT_EQ(read.GetContentFiles().size(), kept ? 1u : 0u);
        if (kept) {
            EXPECT_EQ(read.GetContentFiles()[0].GetName(), "Valley.tvp");
            EXPECT_TRUE(read.GetContentFiles()[0].HasSameContent(files[0]));
        }
    }
}

// Reading must notice a record that ends too early, wherever it is cut: with nothing there, near
// the start, halfway, and one byte short.
TEST(ScenScenarioTest, TruncatedRecordFailsTheArchive)
{
    ScenTestScenario fixture;
    MapTestArchive out(ScenVersions::kScenVersionCurrent);
    fixture.scenario->Serialize(out);
    // Dropping just the last byte cuts into the four-byte count of the file list, which ends the
    // record, so even the final field is checked for missing data.
    for (std::size_t keep : {std::size_t{0}, std::size_t{5}, out.Bytes().size() / 2, out.Bytes().size() - 1}) {
        SCOPED_TRACE(keep);
        std::vector<std::uint8_t> bytes(out.Bytes().begin(), out.Bytes().begin() + static_cast<std::ptrdiff_t>(keep));
        MapTestArchive in(ScenVersions::kScenVersionCurrent, bytes);
        ScenScenario scenario;
        scenario.Serialize(in);
        EXPECT_TRUE(in.HasFailed());
    }
}

TEST(ScenScenarioTest, NameFallsBackToTheFileName)
{
    ScenTestScenario fixture;
    fixture.scenario->SetName("");
    // The process id in the folder name keeps test runs in separate processes from using the same
    // folder.
    const std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                         ("scen-name-" + std::to_string(::getpid())) / "Scenarios";
    std::filesystem::create_directories(folder);
    const std::string path = (folder / "Battle.tvs").string();
    ASSERT_TRUE(fixture.WriteAndReopen(path));
    // With the stored name cleared, the name comes from the file without its folder or extension:
    // Scenarios/Battle.tvs gives Battle. A name set afterwards takes precedence again.
    EXPECT_EQ(fixture.scenario->GetName(), "Battle");
    fixture.scenario->SetName("Arnhem");
    EXPECT_EQ(fixture.scenario->GetName(), "Arnhem");
    // Releases the database before the folder holding its file is removed. The parent path is
    // removed so that the folder with the process id goes too, not only Scenarios.
    fixture.database.reset();
    std::filesystem::remove_all(folder.parent_path());
}

// Days change at midnight, not every 24 hours from the start. The start is 06:00, so day 2 begins
// after only 18 hours, and 05:59 on the start day still counts as day 1.
TEST(ScenScenarioTest, DayNumbersAndDayCount)
{
    ScenTestScenario fixture;
    ScenScenario& scenario = *fixture.scenario;
    struct Case
    {
        std::int32_t minute;
        std::int32_t day;
    };
    // Each boundary is tried on both sides: minute 1439 after the first midnight is day 1 and 1440
    // is day 2, then 2879 is day 2 and 2880 is day 3.
    const Case cases[] = {{kScenTestStartMinutes - 1, 1}, {kMidnight + kDay - 1, 1}, {kMidnight + kDay, 2},
                          {kMidnight + 2 * kDay - 1, 2}, {kMidnight + 2 * kDay, 3}};
    for (const Case& row : cases) {
        SCOPED_TRACE(row.minute);
        EXPECT_EQ(scenario.GetDayNumberAt(FPDateTime(row.minute)), row.day);
    }
    // 06:00 on one day to 18:00 on the next: two days.
    scenario.SetEndTime(FPDateTime(kMidnight + kDay + 18 * 60));
    EXPECT_EQ(scenario.GetDayCount(), 2);
    // An unset end time ends the count at the last representable day.
    scenario.SetEndTime(FPDateTime());
    EXPECT_GT(scenario.GetDayCount(), 2);
}

// A band is the first whose limit is not below the power, so the limits are inclusive: 105 is in
// band 4 and 106 in band 5. Zero power has band 0 to itself. Without a maximum combat power, even
// a power of 1 lands in the top band.
TEST(ScenScenarioTest, CombatPowerBands)
{
    ScenScenario empty;
    EXPECT_EQ(empty.GetCombatPowerBand(0), 0);
    EXPECT_EQ(empty.GetCombatPowerBand(1), 9);

    ScenScenario scenario;
    // Set before the first band query on this object, because a later change of the maximum no
    // longer moves the limits, as the end of the test checks.
    scenario.SetMaxCombatPower(CPodFloat(900));
    // Limits of bands 1-8: int(1.8^i x 10 + 0.5): 18, 32, 58, 105, 189, 340, 612, 1102;
    // anything above the last is band 9.
    struct Case
    {
        std::int32_t power;
        std::int32_t band;
    };
    const Case cases[] = {{0, 0}, {1, 1}, {18, 1}, {19, 2}, {105, 4}, {106, 5}, {612, 7}, {613, 8}, {1102, 8},
                          {1103, 9}};
    for (const Case& row : cases) {
        SCOPED_TRACE(row.power);
        EXPECT_EQ(scenario.GetCombatPowerBand(row.power), row.band);
    }
    // The limits stay once fixed.
    scenario.SetMaxCombatPower(CPodFloat(9));
    EXPECT_EQ(scenario.GetCombatPowerBand(1103), 9);
    EXPECT_EQ(scenario.GetCombatPowerBand(19), 2);
}

// A name resolves only if it stays directly inside the folder for its kind. Parent steps with
// either slash, absolute paths and drive letters give no result, while a difference in letter case
// is accepted.
TEST(ScenScenarioTest, FileNamesResolveOnlyInsideTheirContentFolders)
{
    const std::filesystem::path root =
        std::filesystem::temp_directory_path() / ("scen-content-" + std::to_string(::getpid()));
    std::filesystem::create_directories(root / "Maps");
    std::filesystem::create_directories(root / "Estabs");
    // Only the map folder receives a file. The same name is still expected to resolve in the
    // Estabs folder, so a result there does not mean that the file exists.
    std::ofstream(root / "Maps" / "Valley.tvp") << "x";
    FPContentFolders::SetContentRoot(root);
    ScenScenario scenario;
    struct Case
    {
        const char* name;
        bool resolves;
    };
    const Case cases[] = {{"Valley.tvp", true}, {"valley.TVP", true}, {"..\\Estabs\\Valley.tvp", false},
                          {"../secret.tvp", false}, {"/etc/passwd", false}, {"C:\\Maps\\Valley.tvp", false},
                          {"", false}};
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        scenario.SetMapFileName(row.name);
        scenario.SetEstabFileName(row.name);
        const auto map = scenario.ResolveMapFile();
        const auto estab = scenario.ResolveEstabFile();
        EXPECT_EQ(map.has_value(), row.resolves);
        EXPECT_EQ(estab.has_value(), row.resolves);
        if (map) {
            // The expected folder is made canonical because the temporary directory may itself be
            // reached through a symbolic link, and then the plain path would differ from the
            // resolved one.
            EXPECT_EQ(map->parent_path(), std::filesystem::canonical(root / "Maps"));
            EXPECT_EQ(estab->parent_path().filename(), "Estabs");
        }
    }
    // The content root is shared by the whole process, so it is reset before the folder it points
    // to is deleted. Otherwise later tests would start with a root that no longer exists.
    FPContentFolders::SetContentRoot({});
    std::filesystem::remove_all(root);
}

// Binding gives the scenario a terrain table separate from the map's, a deployment grid with one
// entry for each table cell, the map's stamp, and a crossing for each crossing line of the map.
TEST(ScenScenarioTest, BindingCreatesOneCrossingPerCrossingLine)
{
    ScenTestMap map;
    ScenTestScenario fixture;
    fixture.scenario->SetMap(map.map);
    MapTerrainTable* table = fixture.scenario->GetTerrainTable();
    ASSERT_NE(table, nullptr);
    EXPECT_NE(table, map.map->GetTerrainTable());
    EXPECT_EQ(fixture.scenario->GetDeploymentGrid().GetSize(), table->GetColumnCount() * table->GetRowCount());
    EXPECT_EQ(fixture.scenario->GetMapStamp(), map.database.GetStamp());

    const auto crossings = Crossings(*fixture.database);
    ASSERT_EQ(crossings.size(), 5u);
    // Created in layer order 46, 47, 48, 49, 53.
    const std::int32_t classes[] = {4, 3, 2, 1, 5};
    for (std::size_t i = 0; i < crossings.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(crossings[i]->GetCrossingClass(), classes[i]);
        EXPECT_TRUE(crossings[i]->HasMapLine());
        EXPECT_EQ(crossings[i]->GetDemolitionWork(), 0);
        EXPECT_EQ(crossings[i]->GetBridgingWork(), 0);
    }
    // The crossing's class is drawn into the scenario's own table only.
    const FPPoint<std::int32_t> bridge = crossings[0]->GetLocation();
    EXPECT_EQ(bridge, (FPPoint<std::int32_t>{1460, 2200}));
    const std::int32_t cell = table->GetCellIndexAt(bridge);
    ASSERT_GE(cell, 0);
    // The query point lies 100 units from the bridge along one axis, so the search has to find a
    // crossing near the point and not only one exactly on it.
    EXPECT_EQ(fixture.scenario->FindNearestCrossingPoint({1460, 2300}), crossings[0]);
}

// The map's stamp decides whether binding does any work. Two marks are left after the first bind,
// a deployment value of 4 and a crossing without its line, and they show whether a later bind
// rebuilt anything.
TEST(ScenScenarioTest, BindingAgainToTheSameMapFileChangesNothing)
{
    ScenTestMap map;
    ScenTestScenario fixture;
    fixture.scenario->SetMap(map.map);
    ASSERT_EQ(Crossings(*fixture.database).size(), 5u);
    fixture.scenario->RaiseDeploymentAround({1460, 2200}, 0, 0, 4);
    EXPECT_EQ(fixture.scenario->GetDeploymentAt({1460, 2200}), 4);
    // The first crossing loses its line but stays in the database, so the count is still 5 after
    // the bind that changes nothing.
    Crossings(*fixture.database).front()->SetMapLine(nullptr);

    // Same stamp, grid of the right size: nothing is rebuilt.
    fixture.scenario->BindToMap(map.database);
    EXPECT_EQ(fixture.scenario->GetDeploymentAt({1460, 2200}), 4);
    EXPECT_EQ(Crossings(*fixture.database).size(), 5u);

    // A map saved since: the grid is cleared, the crossing without a line
    // goes and its line gets a new one.
    ScenTestFile mapFile(".tvp");
    ASSERT_TRUE(map.database.Create(mapFile.GetPath(), MapVersions::kMapVersionCurrent, kScenTestNodeDataSize));
    ASSERT_TRUE(map.database.Save());
    // The rebuild below depends on this: with an unchanged stamp the next bind would again do
    // nothing.
    ASSERT_NE(map.database.GetStamp(), fixture.scenario->GetMapStamp());
    fixture.scenario->BindToMap(map.database);
    EXPECT_EQ(fixture.scenario->GetDeploymentAt({1460, 2200}), 0);
    const auto crossings = Crossings(*fixture.database);
    // The count is 5 again because one crossing was removed and one was created. The new one comes
    // last in the index, so it is found at the back although it replaces the one that was at the
    // front.
    ASSERT_EQ(crossings.size(), 5u);
    EXPECT_EQ(crossings.back()->GetCrossingClass(), ScenCrossingPoint::kHeavyRoadBridge);
}

// A matching stamp is not enough to keep a stored grid: its length must also equal the cell count
// of the terrain table. The test edits the serialized bytes to get a grid one cell short while the
// rest of the record stays readable.
TEST(ScenScenarioTest, StoredDeploymentGridOfTheWrongLengthIsNotUsed)
{
    ScenTestMap map;
    ScenTestScenario fixture;
    fixture.scenario->SetMap(map.map);
    fixture.scenario->RaiseDeploymentAround({1460, 2200}, 0, 0, 3);
    // The stored grid loses a byte: same stamp, but it no longer fits.
    MapTestArchive out(ScenVersions::kScenVersionCurrent);
    fixture.scenario->Serialize(out);
    std::vector<std::uint8_t> bytes = out.Bytes();
    const std::int32_t cells = fixture.scenario->GetDeploymentGrid().GetSize();
    // After the grid (count, bytes) come the combat power (int32), the
    // saved random state (int32 and a byte) and the empty list of files (a count).
    const std::size_t countAt = bytes.size() - 4 - 5 - 4 - static_cast<std::size_t>(cells) - 4;
    const std::int32_t shorter = cells - 1;
    // Writes the new count with its lowest byte first, as the archive stores it. A count of 99
    // would become the bytes 99, 0, 0, 0.
    for (int i = 0; i < 4; ++i)
        bytes[countAt + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(shorter >> (8 * i));
    // Removes the first grid byte, just after the count. The count and the data must shrink
    // together, or the fields after the grid would be read one byte out of place.
    bytes.erase(bytes.begin() + static_cast<std::ptrdiff_t>(countAt + 4));
    MapTestArchive in(ScenVersions::kScenVersionCurrent, bytes);
    fixture.scenario->Serialize(in);
    ASSERT_FALSE(in.HasFailed());
    EXPECT_EQ(fixture.scenario->GetDeploymentGrid().GetSize(), shorter);
    fixture.scenario->BindToMap(map.database);
    EXPECT_EQ(fixture.scenario->GetDeploymentGrid().GetSize(), cells);
    EXPECT_EQ(fixture.scenario->GetDeploymentAt({1460, 2200}), 0);
}

// Without a grid the queries give 0 and raising does nothing; it does not create a grid. Once
// bound, positions outside the grid also read as 0, including negative ones.
TEST(ScenScenarioTest, DeploymentQueriesOutsideTheGridOrUnbound)
{
    ScenScenario unbound;
    EXPECT_EQ(unbound.GetDeploymentAt({100, 100}), 0);
    EXPECT_EQ(unbound.GetMaxDeploymentWithin({100, 100}, 500), 0);
    unbound.RaiseDeploymentAround({100, 100}, 50, 50, 3);
    EXPECT_TRUE(unbound.GetDeploymentGrid().empty());

    ScenTestMap map;
    ScenTestScenario fixture;
    fixture.scenario->SetMap(map.map);
    EXPECT_EQ(fixture.scenario->GetDeploymentAt({-5, 100}), 0);
    EXPECT_EQ(fixture.scenario->GetDeploymentAt({100000, 100}), 0);
    fixture.scenario->RaiseDeploymentAround({2050, 2050}, 100, 100, 5);
    EXPECT_EQ(fixture.scenario->GetDeploymentAt({2050, 2050}), 5);
    // The centre of this search is 300 units from the raised position, within the distance of 400.
    // The next search is centred 3000 units away on both axes, so nothing raised is in reach.
    EXPECT_EQ(fixture.scenario->GetMaxDeploymentWithin({2050, 2350}, 400), 5);
    EXPECT_EQ(fixture.scenario->GetMaxDeploymentWithin({5050, 5050}, 300), 0);
    // Lower values never lower a cell.
    fixture.scenario->RaiseDeploymentAround({2050, 2050}, 0, 0, 2);
    EXPECT_EQ(fixture.scenario->GetDeploymentAt({2050, 2050}), 5);
}

// The fixture has no map bound, so no crossings have been created, and the search answers with
// null.
TEST(ScenScenarioTest, NoCrossingWithinTheBound)
{
    ScenTestScenario fixture;
    EXPECT_EQ(fixture.scenario->FindNearestCrossingPoint({100, 100}), nullptr);
}

TEST(ScenScenarioTest, MaxCombatPowerOfTheEstablishmentDatabase)
{
    ScenScenario scenario;
    EstabPodDatabase empty;
    // Starts from a value other than zero, so the next check shows that an empty database resets
    // the maximum instead of leaving the old one. The reset also counts as a modification of the
    // scenario.
    scenario.SetMaxCombatPower(CPodFloat(5));
    const std::int32_t before = scenario.GetModificationCount();
    scenario.ComputeMaxCombatPower(empty);
    EXPECT_EQ(scenario.GetMaxCombatPower(), CPodFloat());
    EXPECT_GT(scenario.GetModificationCount(), before);

    EstabPodDatabase estab;
    EstabSampleBuilder builder(estab);
    builder.Build();
    scenario.ComputeMaxCombatPower(estab);
    CPodFloat expected;
    for (CPodObjectIterator<EstabForce> it(&estab); !it.AtEnd(); it.Next())
        expected = std::max(expected, ScenScenario::GetEstablishmentCombatPower(*it.Current()));
    // Makes sure the sample holds at least one establishment with combat power. Otherwise the
    // comparison below could pass with zero on both sides.
    EXPECT_GT(expected, CPodFloat());
    EXPECT_EQ(scenario.GetMaxCombatPower(), expected);

    // Establishments of type 4 count half.
    EstabForce& battery = *builder.GetArtilleryBattery();
    // Read before the subtype is changed, since the power is worked out from the establishment at
    // each call.
    const CPodFloat full = ScenScenario::GetEstablishmentCombatPower(battery);
    battery.SetSubType(4);
    EXPECT_EQ(ScenScenario::GetEstablishmentCombatPower(battery), full / CPodFloat(2));
}

// Saving records the current scenario under a key, and restoring makes it current again, even
// after another was constructed. The saved scenario must still be alive when it is restored,
// because the same object is expected back.
TEST(ScenScenarioTest, CurrentScenarioIsSavedAndRestoredByName)
{
    ScenScenario first;
    ScenScenario::GlobalPointers pointers;
    ScenScenario::SaveCurrent(pointers);
    {
        ScenScenario second;
        EXPECT_EQ(ScenScenario::GetCurrentScenario(), &second);
        EXPECT_TRUE(ScenScenario::RestoreCurrent(pointers));
        EXPECT_EQ(ScenScenario::GetCurrentScenario(), &first);
        ScenScenario::RestoreCurrent(pointers);
    }
    // Without the key nothing is current.
    EXPECT_FALSE(ScenScenario::RestoreCurrent({}));
    EXPECT_EQ(ScenScenario::GetCurrentScenario(), nullptr);
}

// Types 11 and 12 share the effects stored for type 1. Type 2 has none set and gives null, as does
// a negative type, so callers must be ready for a null result.
TEST(ScenScenarioTest, FormationEffectsOfLaterTypesAreThoseOfTypeOne)
{
    EstabPodDatabase estab;
    auto* line = new EstabFormationEffects();
    auto* column = new EstabFormationEffects();
    estab.AddObject(line);
    estab.AddObject(column);
    // Declared after the database, so it is destroyed first and does not outlive the objects it
    // refers to.
    ScenScenario scenario;
    scenario.SetFormationEffects(0, line);
    scenario.SetFormationEffects(1, column);
    EXPECT_EQ(scenario.GetFormationEffects(0), line);
    EXPECT_EQ(scenario.GetFormationEffects(1), column);
    EXPECT_EQ(scenario.GetFormationEffects(11), column);
    EXPECT_EQ(scenario.GetFormationEffects(12), column);
    EXPECT_EQ(scenario.GetFormationEffects(2), nullptr);
    EXPECT_EQ(scenario.GetFormationEffects(-1), nullptr);
}

// Before a map is set there is no terrain table and the movement factor is zero. Afterwards the
// factor is the movement table's value divided by 100, so a stored 150 would give 1.5.
TEST(ScenScenarioTest, MovementFactorReadsTheScenariosOwnTable)
{
    ScenTestScenario fixture;
    EXPECT_EQ(ScenScenario::GetTerrainTable(), nullptr);
    EXPECT_EQ(fixture.scenario->GetMovementFactorAt(1, {500, 500}), CPodFloat());
    ScenTestMap map;
    fixture.scenario->SetMap(map.map);
    ASSERT_EQ(ScenScenario::GetTerrainTable(), fixture.scenario->GetTerrainTable());
    const CPtr<const MapMovementTable> table = ScenScenario::GetMovementTable(1, 0);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(fixture.scenario->GetMovementFactorAt(1, {500, 500}),
              CPodFloat(table->GetValueAt(FPPoint<std::int32_t>{500, 500})) / CPodFloat(100));
    // A first index with no table gives null, so the result has to be checked before use.
    EXPECT_EQ(ScenScenario::GetMovementTable(9, 0), nullptr);
}
