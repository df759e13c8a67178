/*
 * Keeps the clock, event list, texts, sides and map binding of one scenario, and reads and writes
 * its stored fields in one Serialize sequence. The constructor makes the object current, and the
 * static lookups for terrain, movement tables and the map database go through that pointer. SetMap
 * copies the map's terrain table, draws the crossings into the copy and then calls BindToMap,
 * which redoes the stored map data when the map file has changed. The deployment grid uses the
 * cell indices of that copy, so its queries need a bound map. The combat power bands are derived
 * from the stored maximum.
 */
#include "scenario/ScenScenario.h"

#include "estab/EstabForce.h"
#include "estab/EstabFormationEffects.h"
#include "events/CoverageOffsetTable.h"
#include "foundation/ControlGridLoc.h"
#include "events/ScenEvent.h"
#include "foundation/FPContentFolders.h"
#include "foundation/FPFileIdentity.h"
#include "foundation/GridLoc.h"
#include "map/Map.h"
#include "map/MapContainer.h"
#include "map/MapLine.h"
#include "map/MapMovementTable.h"
#include "map/MapTerrainTable.h"
#include "pod/CPodArchive.h"
#include "pod/CPodBadDataException.h"
#include "pod/CPodClassImp.h"
#include "pod/CPodClassRegistry.h"
#include "pod/CPodDatabase.h"
#include "pod/CPodFactoryImp.h"
#include "scenario/ScenForceAreaIndex.h"
#include "pod/CPodObjectsOf.h"
#include "pod/CPtr.h"
#include "scenario/ScenCommand.h"
#include "scenario/ScenCrossingPoint.h"
#include "scenario/ScenSide.h"
#include "scenario/ScenVersions.h"

#include <algorithm>
#include <atomic>
#include <set>
#include <vector>

namespace
{
const CPodClassImp<ScenScenario, CPodFactoryImp<ScenScenario>> s_scenScenarioClass(CPodPersistent::GetStaticClassID(),
                                                                                   *CPodClassRegistry::Get());

// Read from every thread, written only while documents are opened or closed.
std::atomic<ScenScenario*> s_scenCurrentScenario{nullptr};
// One switch for the whole program, not one for each scenario.
std::atomic<bool> s_scenCheckEventList{false};

constexpr std::uint32_t kScenMinutesPerDay = 1440;
// The nearest-crossing search starts from this distance and accepts only smaller ones, so a
// crossing 99999 or more away is not found.
constexpr std::int32_t kScenNearestCrossingBound = 99999;

// Crossing layers in the order crossing points are created, with their class.
struct ScenCrossingLayer
{
    std::int32_t layerCode;
    std::int32_t crossingClass;
};
// The order decides the class of a line that stands in two of these layers: the first layer
// creates its crossing point and later ones skip the line.
constexpr ScenCrossingLayer kScenCrossingLayers[] = {
    {46, ScenCrossingPoint::kHeavyRoadBridge}, {47, ScenCrossingPoint::kMediumRoadBridge},
    {48, ScenCrossingPoint::kLightRoadBridge}, {49, ScenCrossingPoint::kFerry},
    {53, ScenCrossingPoint::kRailBridge}};


// The file name without folder and extension, either separator.
std::string ScenScenarioBaseName(const std::string& path)
{
    const std::size_t separator = path.find_last_of("\\/");
    std::string name = separator == std::string::npos ? path : path.substr(separator + 1);
    const std::size_t dot = name.find_last_of('.');
    // Only the last extension goes, so "Maps/River.v2.dat" gives "River.v2". A dot in first place
    // is kept, or a name such as ".dat" would become empty.
    if (dot != std::string::npos && dot > 0)
        name.erase(dot);
    return name;
}
} // namespace

ScenScenario::ScenScenario()
{
    // Replaces whichever scenario was current before. Code that opens a second scenario keeps the
    // first one through SaveCurrent and RestoreCurrent.
    s_scenCurrentScenario.store(this);
}

ScenScenario::~ScenScenario()
{
    // Stores null without comparing the pointer with this object, so a scenario that is to stay
    // current must be put back with RestoreCurrent afterwards.
    s_scenCurrentScenario.store(nullptr);
}

const CPodClass& ScenScenario::GetClass() const
{
    return s_scenScenarioClass;
}

ScenScenario* ScenScenario::GetCurrentScenario() noexcept
{
    return s_scenCurrentScenario.load();
}

void ScenScenario::SaveCurrent(GlobalPointers& pointers)
{
    // Stores a plain pointer that owns nothing; the scenario must still exist when it is restored.
    // With no current scenario the key is still written, holding null.
    pointers["scenario"] = GetCurrentScenario();
}

bool ScenScenario::RestoreCurrent(const GlobalPointers& pointers)
{
    const auto found = pointers.find("scenario");
    // The cast back from void* is valid because SaveCurrent stored a ScenScenario pointer under
    // this key. A key that holds null makes no scenario current, yet the result is true.
    s_scenCurrentScenario.store(found != pointers.end() ? static_cast<ScenScenario*>(found->second) : nullptr);
    return found != pointers.end();
}

// Loading and storing run through the same calls, so their order is the file layout. Moving,
// adding or removing a call shifts every field after it, and a new field needs a version test of
// its own for older files to stay readable.
void ScenScenario::Serialize(CPodArchive& archive)
{
    CPodPersistent::Serialize(archive);
    const std::int32_t version = archive.GetVersion();
    archive.SerializeByte(m_reservedFlag);
    archive.SerializeByte(m_gameOver);
    m_currentTime.Serialize(archive);
    archive.SerializeInt32(m_day);
    // Storing writes the event list whatever the version; the older queue form is only ever read.
    if (version >= ScenVersions::kScenVersionEventList || archive.IsStoring())
        m_events.Serialize(archive);
    else
        m_events.SerializeLegacyQueue(archive);
    archive.SerializeString(m_name);
    archive.SerializeString(m_text2);
    archive.SerializeString(m_briefing);
    archive.SerializeString(m_text4);
    archive.SerializeString(m_mapFileName);
    archive.SerializeInt32(m_mapStamp);
    archive.SerializeString(m_estabFileName);
    archive.SerializeInt32(m_estabStamp);
    // When an older file is loaded these three members are not touched and keep the values they
    // had.
    if (version >= ScenVersions::kScenVersionScenarioExtraFields) {
        archive.SerializeString(m_text7);
        archive.SerializeString(m_text8);
        archive.SerializeIntAsByte(m_option1);
    }
    m_startTime.Serialize(archive);
    m_endTime.Serialize(archive);
    // Belongs to the same version step as the two texts above, but its place in the file is after
    // the end time, so the tests cannot be merged.
    if (version >= ScenVersions::kScenVersionScenarioExtraFields)
        archive.SerializeInt32(m_value2);
    archive.SerializeIntAsByte(m_option2);
    archive.SerializeFloat(m_ordersDelay);
    m_commands.Serialize(archive);
    m_sides.Serialize(archive);
    m_weatherRegions.Serialize(archive);
    m_weatherRegion.Serialize(archive);
    archive.SerializeIntAsByte(m_weatherOption);
    m_deploymentGrid.Serialize(archive);
    archive.SerializeFloat(m_maxCombatPower);
    // For an older file the flag keeps its initial false, which is how GetSavedRandomState reports
    // that no state was stored.
    if (version >= ScenVersions::kScenVersionRandomState) {
        archive.SerializeInt32(m_savedRandomState);
        archive.SerializeByte(m_hasSavedRandomState);
    }
    // Older files hold no list, so loading one empties the member rather than leaving entries from
    // before.
    if (version >= ScenVersions::kScenVersionContentFiles)
        FPFileIdentity::SerializeList(archive, m_contentFiles);
    else if (archive.IsLoading())
        m_contentFiles.clear();
}

// --- Event list ---

void ScenScenario::SetCheckEventList(bool check) noexcept
{
    s_scenCheckEventList.store(check);
}

bool ScenScenario::GetCheckEventList() noexcept
{
    return s_scenCheckEventList.load();
}

void ScenScenario::CheckEventList() const
{
    m_events.CheckEntries();
}

void ScenScenario::CheckEventListIfAsked() const
{
    if (GetCheckEventList())
        CheckEventList();
}

void ScenScenario::PostEvent(ScenEvent* event)
{
    // Checking on both sides of the change tells a list that was already damaged from one that
    // this post damaged. CancelEvent does the same.
    CheckEventListIfAsked();
    m_events.Post(event);
    MarkModified();
    CheckEventListIfAsked();
}

void ScenScenario::CancelEvent(ScenEvent* event)
{
    CheckEventListIfAsked();
    m_events.Cancel(event);
    MarkModified();
    CheckEventListIfAsked();
}

// --- Clock and state ---

void ScenScenario::SetCurrentTime(FPDateTime time)
{
    // The day number is a field of its own and does not follow the clock; it changes through
    // SetDay.
    m_currentTime = time;
    MarkModified();
}

void ScenScenario::SetStartTime(FPDateTime time)
{
    m_startTime = time;
    MarkModified();
}

void ScenScenario::SetEndTime(FPDateTime time)
{
    m_endTime = time;
    MarkModified();
}

void ScenScenario::SetDay(std::int32_t day)
{
    m_day = day;
    MarkModified();
}

// Counts midnights, not spans of 24 hours from the start. With a start at minute 2000 the first
// midnight is (2000 / 1440 + 1) * 1440 = 2880, so minute 2879 is day 1, 2880 is day 2 and 4320 is
// day 3. A time before the start also gives 1.
std::int32_t ScenScenario::GetDayNumberAt(FPDateTime time) const
{
    const std::uint32_t start = m_startTime.GetMinutes();
    // A start exactly at midnight takes the following midnight, so its first day is a full one:
    // start 1440 gives 2880.
    const std::uint32_t firstMidnight = (start / kScenMinutesPerDay + 1) * kScenMinutesPerDay;
    const std::uint32_t minutes = time.GetMinutes();
    if (minutes < firstMidnight)
        return 1;
    const std::uint32_t days = (minutes - firstMidnight) / kScenMinutesPerDay;
    return static_cast<std::int32_t>(std::min<std::uint32_t>(days, INT32_MAX - 2) + 2);
}

// Steps from the midnight that opens the start day to the end time. A start at 2000 and an end at
// 4400 visit 1440, 2880 and 4320, which makes 3 days.
std::int32_t ScenScenario::GetDayCount() const
{
    // Counted in 64 bits: an unset end time must not run for ever.
    std::uint64_t day = m_startTime.GetMinutes() / kScenMinutesPerDay * kScenMinutesPerDay;
    std::int32_t count = 0;
    // An end exactly at midnight counts the day it opens, and an end before the start day gives 0.
    // In 32 bits, day could wrap past an end time near the upper limit and stay below it.
    while (day <= m_endTime.GetMinutes()) {
        ++count;
        day += kScenMinutesPerDay;
    }
    return count;
}

// --- Texts and file references ---

std::string ScenScenario::GetName() const
{
    if (!m_name.empty())
        return m_name;
    // Without a stored name and without a database there is no path to take a name from, and the
    // result is empty.
    if (const CPodDatabase* database = GetDatabase())
        return ScenScenarioBaseName(database->GetPath());
    return {};
}

void ScenScenario::SetName(const std::string& name)
{
    m_name = name;
    MarkModified();
}

void ScenScenario::SetBriefing(const std::string& briefing)
{
    m_briefing = briefing;
    MarkModified();
}

void ScenScenario::SetMapFileName(const std::string& name)
{
    m_mapFileName = name;
    MarkModified();
}

void ScenScenario::SetEstabFileName(const std::string& name)
{
    m_estabFileName = name;
    MarkModified();
}

void ScenScenario::SetEstabStamp(std::int32_t stamp)
{
    m_estabStamp = stamp;
    MarkModified();
}

std::optional<std::filesystem::path> ScenScenario::ResolveMapFile() const
{
    return FPContentFolders::ResolveInFolder(FPContentFolders::GetFolder("Maps"), m_mapFileName);
}

std::optional<std::filesystem::path> ScenScenario::ResolveEstabFile() const
{
    return FPContentFolders::ResolveInFolder(FPContentFolders::GetFolder("Estabs"), m_estabFileName);
}

// --- Game settings ---

void ScenScenario::SetContentFiles(const std::vector<FPFileIdentity>& files)
{
    m_contentFiles = files;
    MarkModified();
}

void ScenScenario::SetSavedRandomState(std::int32_t state)
{
    m_savedRandomState = state;
    // The flag goes with the value because 0 is a possible state and could not serve as a mark for
    // none.
    m_hasSavedRandomState = true;
    MarkModified();
}

void ScenScenario::SetOrdersDelay(CPodFloat factor)
{
    m_ordersDelay = factor;
    MarkModified();
}

void ScenScenario::SetWeatherOption(std::int32_t option)
{
    m_weatherOption = option;
    MarkModified();
}

// --- Sides ---

ScenSide* ScenScenario::GetSide(std::int32_t index) const
{
    // Callers must allow for null even with a good index, since an entry can resolve to no side.
    if (index < 0 || index >= m_sides.GetSize())
        return nullptr;
    return m_sides[static_cast<std::size_t>(index)].Get();
}

void ScenScenario::AddSide(ScenSide* side)
{
    m_sides.emplace_back(side);
    MarkModified();
}

// --- Commands ---

bool ScenScenario::RemoveCommand(const ScenCommand* command)
{
    // Null is turned away before the search, so it neither matches an entry nor marks the scenario
    // modified.
    if (command == nullptr)
        return false;
    const auto found = std::find(m_commands.begin(), m_commands.end(), command);
    if (found == m_commands.end())
        return false;
    m_commands.erase(found);
    MarkModified();
    return true;
}

// --- Map binding ---

Map* ScenScenario::GetMap() const noexcept
{
    return m_map.Get();
}

MapTerrainTable* ScenScenario::GetTerrainTable() noexcept
{
    const ScenScenario* scenario = GetCurrentScenario();
    return scenario != nullptr ? scenario->m_terrainTable.get() : nullptr;
}

CPtr<const MapMovementTable> ScenScenario::GetMovementTable(std::int32_t movementType, std::int32_t variant)
{
    MapTerrainTable* table = GetTerrainTable();
    return table != nullptr ? table->GetMovementTable(movementType, variant) : nullptr;
}

// Reads this scenario's own table, whereas the static GetMovementTable reads that of the current
// scenario.
CPodFloat ScenScenario::GetMovementFactorAt(std::int32_t movementType, const FPPoint<std::int32_t>& point) const
{
    if (m_terrainTable == nullptr)
        return {};
    const CPtr<const MapMovementTable> table = m_terrainTable->GetMovementTable(movementType, 0);
    if (table == nullptr)
        return {};
    // Converted before dividing, so the fraction survives: a table value of 50 gives 0.5, where
    // whole-number division would give 0.
    return CPodFloat(table->GetValueAt(point)) / CPodFloat(100);
}

CPodDatabase* ScenScenario::GetCurrentMapDatabase()
{
    const ScenScenario* scenario = GetCurrentScenario();
    const Map* map = scenario != nullptr ? scenario->GetMap() : nullptr;
    return map != nullptr ? map->GetDatabase() : nullptr;
}

void ScenScenario::SetMap(Map* map)
{
    // Set first because references to crossing lines resolve through GetCurrentMapDatabase, which
    // asks the current scenario for its map. The crossing steps below depend on it.
    m_map = map;
    // Dropped before the test, so unbinding, or a map without a terrain table, does not leave the
    // previous map's copy in use.
    m_terrainTable.reset();
    if (map == nullptr || map->GetTerrainTable() == nullptr)
        return;
    // A copy, because ApplyCrossingStates writes into it and the map's own table must keep the
    // terrain as it was loaded.
    m_terrainTable = std::make_unique<MapTerrainTable>(*map->GetTerrainTable());
    SetTerrainCellSize(m_terrainTable->GetCellSize());
    SetControlGridCellSize(m_terrainTable->GetCellSize());
    ApplyCrossingStates();
    if (CPodDatabase* mapDatabase = map->GetDatabase())
        BindToMap(*mapDatabase);
}

void ScenScenario::ApplyCrossingStates()
{
    CPodDatabase* database = GetDatabase();
    if (database == nullptr || m_terrainTable == nullptr)
        return;
    const auto crossings = CPodObjectsOf<ScenCrossingPoint>(*database);
    // Calls apply for the cell of every point of the line and for every cell the line covers. A
    // cell can come up twice, which does no harm because apply sets a fixed value. The line is not
    // tested here, so callers skip crossings without one.
    const auto forEachCell = [this](const ScenCrossingPoint& crossing, auto&& apply) {
        MapLine* line = crossing.GetMapLine();
        for (std::uint32_t i = 0; i < line->GetPointCount(); ++i) {
            const std::int32_t cell = m_terrainTable->GetCellIndexAt(line->GetPoint(i));
            if (cell >= 0)
                apply(cell);
        }
        // A line longer than a cell also covers the cells between its points:
        // a blown bridge must not stand on in the middle of the river.
        const std::int32_t columns = m_terrainTable->GetColumnCount();
        const std::int32_t rows = m_terrainTable->GetRowCount();
        // Covered cells come as column and row and may lie off the map. Inside it the index is row
        // times columns plus column: with 200 columns, column 5 in row 3 is cell 605.
        for (const FPPoint<std::int32_t>& covered : line->GetCoveredCells())
            if (covered.x >= 0 && covered.x < columns && covered.y >= 0 && covered.y < rows)
                apply(covered.y * columns + covered.x);
    };
    // The first pass clears the old and the current layer of every crossing before anything is
    // drawn. In a single pass, clearing one crossing could wipe out the layer just drawn for a
    // neighbour that shares a cell with it.
    for (const auto& crossing : crossings) {
        if (!crossing->HasMapLine())
            continue;
        forEachCell(*crossing, [&](std::int32_t cell) {
            m_terrainTable->SetCellLayer(cell, crossing->GetPreviousLayerCode(), 0);
            m_terrainTable->SetCellLayer(cell, crossing->GetLayerCode(), 0);
        });
    }
    constexpr std::int32_t kScenCrossingFullCell = 100;
    for (const auto& crossing : crossings) {
        if (!crossing->HasMapLine())
            continue;
        forEachCell(*crossing,
                    [&](std::int32_t cell) { m_terrainTable->SetCellLayer(cell, crossing->GetLayerCode(), kScenCrossingFullCell); });
    }
    // Movement tables obtained earlier reflect the layers before this change, so they are dropped
    // once all cells are written.
    m_terrainTable->DiscardMovementTables();
}

// The coverage offsets and the sides' intel grids are made afresh at every binding. The rest
// changes stored data and runs only when the map stamp differs or the deployment grid has the
// wrong length.
void ScenScenario::BindToMap(CPodDatabase& mapDatabase)
{
    Map* map = GetMap();
    if (map == nullptr || m_terrainTable == nullptr)
        return;
    // The line-of-sight offsets of coverage follow the cell size of the map.
    CoverageOffsetTable::Get().Build(m_terrainTable->GetCellSize(), CoverageOffsetTable::kBindRadius);
    // The influence maps are not stored: they take the map's grid afresh.
    for (const CPodIDPtr<ScenSide>& entry : m_sides)
        if (ScenSide* side = entry.Get())
            side->SizeIntelGrids(*map);
    // Multiplied in 64 bits so that a large grid cannot overflow before it is compared with the
    // stored length.
    const std::int64_t cellCount =
        std::int64_t{m_terrainTable->GetColumnCount()} * std::int64_t{m_terrainTable->GetRowCount()};
    // Bound to this very map file already, unless the stored grid does not
    // fit it: a grid of any other length than columns x rows is not used.
    if (mapDatabase.GetStamp() == m_mapStamp && static_cast<std::int64_t>(m_deploymentGrid.size()) == cellCount)
        return;
    // Every deployment value is lost here: the old cells mean nothing on a changed map.
    m_deploymentGrid.assign(static_cast<std::size_t>(std::max<std::int64_t>(cellCount, 0)), 0);
    RebuildCrossingPoints(*map);
    SnapToEnterableCells();
    SeedSideControlGrids(*map);
    // Recorded after the steps, so if one of them throws on a changed map the stamp still differs
    // and the next binding runs them again.
    m_mapStamp = mapDatabase.GetStamp();
    MarkModified();
}

// Works in two stages: crossing points without a line are deleted and the lines of the others
// noted, then each crossing line not yet noted gets a new point. Points that still have their line
// are kept with their state.
void ScenScenario::RebuildCrossingPoints(Map& map)
{
    CPodDatabase* database = GetDatabase();
    if (database == nullptr)
        return;
    std::set<std::int32_t> linesWithCrossing;
    for (const auto& crossing : CPodObjectsOf<ScenCrossingPoint>(*database)) {
        if (!crossing->HasMapLine())
            crossing->Delete();
        else
            linesWithCrossing.insert(crossing->GetMapLineReference().GetObjectID());
    }
    for (const ScenCrossingLayer& layer : kScenCrossingLayers) {
        const auto* container = dynamic_cast<MapContainer*>(map.GetLayerByCode(layer.layerCode));
        if (container == nullptr)
            continue;
        for (std::size_t i = 0; i < container->GetChildCount(); ++i) {
            auto* line = dynamic_cast<MapLine*>(container->GetChild(i));
            // Skips children that are not lines and lines that already have a crossing point, so
            // running this again adds no duplicates.
            if (line == nullptr || linesWithCrossing.contains(line->GetObjectID()))
                continue;
            auto* crossing = new ScenCrossingPoint();
            database->AddObject(crossing);
            crossing->SetMapLine(line);
            crossing->SetCrossingClass(layer.crossingClass);
            crossing->SetDemolitionWork(0);
            crossing->SetBridgingWork(0);
            // Noted at once, so the same line met again in a later layer does not get a second
            // crossing point.
            linesWithCrossing.insert(line->GetObjectID());
        }
    }
    // Runs last, when the set of crossing points is final; a plan matched earlier could refer to a
    // deleted point or miss a nearer new one.
    FindMissionPlanCrossings();
}

ScenCrossingPoint* ScenScenario::FindNearestCrossingPoint(const FPPoint<std::int32_t>& point) const
{
    CPodDatabase* database = GetDatabase();
    if (database == nullptr)
        return nullptr;
    ScenCrossingPoint* nearest = nullptr;
    std::int32_t best = kScenNearestCrossingBound;
    for (const auto& crossing : CPodObjectsOf<ScenCrossingPoint>(*database)) {
        const std::int32_t distance = point.DistanceTo(crossing->GetLocation());
        // Strictly smaller, so of two crossings at the same distance the first one visited wins.
        if (distance < best) {
            best = distance;
            nearest = crossing.Get();
        }
    }
    return nearest;
}

// --- Deployment grid ---

std::int32_t ScenScenario::DeploymentIndexAt(const FPPoint<std::int32_t>& point) const
{
    if (m_terrainTable == nullptr)
        return -1;
    const std::int32_t index = m_terrainTable->GetCellIndexAt(point);
    // Tested against the grid as well as the table, because the stored grid can be shorter than
    // the terrain table until BindToMap has sized it.
    if (index < 0 || index >= m_deploymentGrid.GetSize())
        return -1;
    return index;
}

std::int32_t ScenScenario::GetDeploymentAt(const FPPoint<std::int32_t>& point) const
{
    const std::int32_t index = DeploymentIndexAt(point);
    // Whether plain char is signed depends on the platform; the cast makes a stored byte read the
    // same everywhere, in the range -128 to 127.
    return index < 0 ? 0 : static_cast<signed char>(m_deploymentGrid[static_cast<std::size_t>(index)]);
}

// Only ever raises: a cell that already holds the value or more stays as it is. The value must fit
// a signed char, so at most 127, since larger ones do not survive the store into a byte.
void ScenScenario::RaiseDeploymentAround(const FPPoint<std::int32_t>& centre, std::int32_t halfWidth,
                                         std::int32_t halfHeight, std::int32_t value)
{
    if (m_terrainTable == nullptr)
        return;
    std::vector<FPPoint<std::int32_t>> points;
    m_terrainTable->GetGridPointsInRect(centre, halfWidth, halfHeight, points);
    for (const auto& point : points) {
        const std::int32_t index = DeploymentIndexAt(point);
        if (index < 0)
            continue;
        char& cell = m_deploymentGrid[static_cast<std::size_t>(index)];
        if (static_cast<signed char>(cell) < value) {
            cell = static_cast<char>(value);
            // Marked only when a cell really changes, so repeating the same raise does not make
            // the scenario count as modified.
            MarkModified();
        }
    }
}

std::int32_t ScenScenario::GetMaxDeploymentWithin(const FPPoint<std::int32_t>& point, std::int32_t radius) const
{
    if (m_terrainTable == nullptr)
        return 0;
    // Asked of every digging-in unit each minute: one list per thread, kept
    // between the calls.
    thread_local std::vector<FPPoint<std::int32_t>> points;
    // The list still holds the points of this thread's previous call.
    points.clear();
    m_terrainTable->GetGridPointsInRadius(point, radius, points);
    // A single point returns its cell as it stands, even when negative. With several points the
    // search starts at 0, so the result is never below that; with no points it is 0.
    if (points.size() == 1)
        return GetDeploymentAt(points.front());
    std::int32_t highest = 0;
    for (const auto& gridPoint : points)
        highest = std::max(highest, GetDeploymentAt(gridPoint));
    return highest;
}

// --- Combat power ---

void ScenScenario::SetMaxCombatPower(CPodFloat value)
{
    m_maxCombatPower = value;
    MarkModified();
}

// Takes the strongest of three firepower figures, scales it by armour and halves it for one
// subtype. Anti-armour 400, anti-personnel 150 and bombard 90 give max(200, 150, 90) = 200 before
// the armour factor.
CPodFloat ScenScenario::GetEstablishmentCombatPower(const EstabForce& force)
{
    constexpr std::int32_t kAllWeapons = 1;
    constexpr std::int32_t kLightArmourLimit = 140;
    constexpr std::int32_t kHeavyArmourLimit = 450;
    const std::int32_t antiArmour = force.GetAArmFirepower(kAllWeapons, 0) / 2;
    const std::int32_t antiPersonnel = force.GetAPerFirepower(kAllWeapons, 0);
    const std::int32_t bombard = force.GetBombardFirepower(kAllWeapons);
    CPodFloat value(std::max({antiArmour, antiPersonnel, bombard}));
    const std::int32_t armour = force.GetArmourValue();
    if (armour != 0) {
        // The factor for armour above 450. Lower armour is interpolated, from 1 to 2 for values up
        // to 140 and from 2 to 3 up to 450; armour 0 skips the scaling altogether.
        CPodFloat factor(3);
        if (armour <= kLightArmourLimit)
            factor = CPodFloatLerp(CPodFloat(armour) / CPodFloat(kLightArmourLimit), CPodFloat(1), CPodFloat(2), 0);
        else if (armour <= kHeavyArmourLimit)
            factor = CPodFloatLerp(CPodFloat(armour) / CPodFloat(kHeavyArmourLimit), CPodFloat(2), CPodFloat(3), 0);
        value = value * factor;
    }
    constexpr std::int32_t kHalvedType = 4;
    if (force.GetSubType() == kHalvedType)
        value = value / CPodFloat(2);
    return value;
}

// Should run before the first GetCombatPowerBand call, because the band limits are worked out from
// this maximum and do not follow later changes.
void ScenScenario::ComputeMaxCombatPower(CPodDatabase& estabDatabase)
{
    constexpr std::int32_t kNegligibleType = 3;
    CPodFloat maximum;
    for (const auto& force : CPodObjectsOf<EstabForce>(estabDatabase)) {
        const CPodFloat value = GetEstablishmentCombatPower(*force);
        if (force->GetSubType() == kNegligibleType && value < CPodFloat(0.01))
            continue;
        maximum = std::max(maximum, value);
    }
    m_maxCombatPower = maximum;
    MarkModified();
}

std::int32_t ScenScenario::GetCombatPowerBand(std::int32_t combatPower)
{
    // A zero limit for band 1 marks the table as not yet filled.
    if (m_combatPowerBands[1] == 0) {
        m_combatPowerBands[0] = 0;
        const CPodFloat step = CPodFloat(1.8);
        CPodFloat power = CPodFloat(1);
        for (std::size_t band = 1; band < m_combatPowerBands.size(); ++band) {
            power = power * step;
            // Each limit is 1.8 times the one before, scaled by the maximum over 90; the added 0.5
            // is for rounding. For a maximum of 90 the limits before rounding begin 1.8, 3.24,
            // 5.832.
            m_combatPowerBands[band] = (power * (m_maxCombatPower / CPodFloat(90)) + CPodFloat(0.5)).ToInt();
        }
    }
    // Limits are inclusive, and a power of 0 or less lands in band 0. The last band is left out of
    // the loop because it takes everything above the limit of band 8.
    for (std::int32_t band = 0; band < kCombatPowerBandCount - 1; ++band)
        if (m_combatPowerBands[static_cast<std::size_t>(band)] >= combatPower)
            return band;
    return kCombatPowerBandCount - 1;
}

EstabFormationEffects* ScenScenario::GetFormationEffects(std::int32_t formationType) const
{
    constexpr std::int32_t kFirstSharedType = 11;
    constexpr std::int32_t kSharedEntry = 1;
    if (formationType < 0)
        return nullptr;
    // Also keeps the index inside the array without an upper test: 10 stays 10, while 11, 12 or
    // 500 become 1.
    const std::int32_t entry = formationType >= kFirstSharedType ? kSharedEntry : formationType;
    return m_formationEffects[static_cast<std::size_t>(entry)].Get();
}

void ScenScenario::SetFormationEffects(std::int32_t formationType, EstabFormationEffects* effects)
{
    if (formationType < 0 || formationType >= kFormationTypeCount)
        return;
    // Does not mark the scenario modified: Serialize does not store these entries.
    m_formationEffects[static_cast<std::size_t>(formationType)] = effects;
}
